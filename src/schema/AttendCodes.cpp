/*
 * Holds the built-in attendance codes with their English and Chinese names and resolves a code's
 * display name by language. initialCodes builds the list once on first use: 26 named codes
 * followed by 20 spare leave codes, D1 to DK. codeNameIn returns a stored name unchanged when it
 * differs from both built-in names. When the stored name is still one of the two built-in names,
 * it returns the built-in name for the requested language instead.
 */
#include "schema/AttendCodes.h"

namespace gravo::schema {

const QList<InitialCode>& initialCodes() {
    // The list is built by a lambda on the first call. A static local is initialised once even
    // under concurrent first calls, and the returned reference stays valid for the program's life.
    static const QList<InitialCode> codes = [] {
        QList<InitialCode> c = {
            {"V", "0", 1, 0, "Normal", "正常"},
            {"X", "0", 1, 1, "Absent", "曠職"},
            {"LA", "0", 1, 1, "Late", "遲到"},
            {"EA", "0", 1, 1, "Leave Early", "早退"},
            {"BA", "0", 1, 1, "Late and Early", "遲到早退"},
            {"PJ", "1", 0, 1, "Weekday Overtime", "平日加班"},
            {"JJ", "1", 0, 1, "Holiday Overtime", "假日加班"},
            {"GJ", "1", 0, 1, "Public Holiday Overtime", "國定假日加班"},
            {"FP", "3", 0, 1, "Family Care Leave", "家庭照顧假"},
            {"XL", "3", 0, 1, "Personal Leave", "事假"},
            {"SL", "3", 0, 1, "Sick Leave", "病假"},
            {"BX", "3", 0, 1, "Compensatory Leave", "補休"},
            {"BT", "3", 0, 1, "Business Trip", "出差"},
            {"SS", "3", 0, 1, "Injury Leave", "公傷假"},
            {"O", "3", 0, 1, "Official Leave", "公假"},
            {"HL", "3", 0, 1, "Home Leave", "探親假"},
            {"AL", "3", 0, 1, "Annual Leave", "特休假"},
            {"WL", "3", 0, 1, "Wedding Leave", "婚假"},
            {"ML", "3", 0, 1, "Maternity Leave", "產假"},
            {"GL", "3", 0, 1, "Funeral Leave", "喪假"},
            {"OJ", "3", 0, 1, "Paternity Leave", "陪產假"},
            {"RS", "3", 0, 1, "Rest Leave", "休養假"},
            {"NG", "3", 0, 1, "Menstrual Leave", "生理假"},
            {"MS", "3", 0, 1, "Prenatal Leave", "產檢假"},
            {"NS", "3", 0, 1, "Unpaid Leave", "無薪假"},
            {"DY", "3", 0, 1, "Duty Leave", "值班補假"},
        };
        // Spare leave kinds for the company's own use, hidden from the statistics.
        static const char* spare[] = {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "DA",
                                      "DB", "DC", "DD", "DE", "DF", "DG", "DH", "DI", "DJ", "DK"};
        static const char* english[] = {
            "Other Leave 1",  "Other Leave 2",  "Other Leave 3",  "Other Leave 4",
            "Other Leave 5",  "Other Leave 6",  "Other Leave 7",  "Other Leave 8",
            "Other Leave 9",  "Other Leave 10", "Other Leave 11", "Other Leave 12",
            "Other Leave 13", "Other Leave 14", "Other Leave 15", "Other Leave 16",
            "Other Leave 17", "Other Leave 18", "Other Leave 19", "Other Leave 20"};
        static const char* chinese[] = {"其他假1",  "其他假2",  "其他假3",  "其他假4",  "其他假5",
                                        "其他假6",  "其他假7",  "其他假8",  "其他假9",  "其他假10",
                                        "其他假11", "其他假12", "其他假13", "其他假14", "其他假15",
                                        "其他假16", "其他假17", "其他假18", "其他假19", "其他假20"};
        // The three arrays are read by the same index, so they must stay aligned and hold at least
        // the loop's 20 entries. The spare entries differ from the named leave codes in the fourth
        // field, 0 instead of 1.
        for (int i = 0; i < 20; ++i)
            c.append({spare[i], "3", 0, 0, english[i], chinese[i]});
        return c;
    }();
    return codes;
}

QString codeNameIn(const QString& attendNo, const QString& storedName, const QString& language) {
    const QString name = storedName.trimmed();
    for (const InitialCode& c : initialCodes()) {
        // The code match is trimmed and ignores case, so " la" finds "LA".
        if (attendNo.trimmed().compare(QLatin1String(c.no), Qt::CaseInsensitive) != 0) continue;
        const QString english = QString::fromUtf8(c.english);
        const QString chinese = QString::fromUtf8(c.chinese);
        // The stored name was trimmed, so a padded built-in name still counts as built-in and is
        // replaced.
        if (name != english && name != chinese) return name;
        // "CHT" in any case selects the Chinese name; any other language, empty included, selects
        // the English one.
        return language.compare(QLatin1String("CHT"), Qt::CaseInsensitive) == 0 ? chinese : english;
    }
    // A code not in the built-in list keeps its stored name, trimmed.
    return name;
}

} // namespace gravo::schema
