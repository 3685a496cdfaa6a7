/*
 * Creates the rows a holder needs for a working month, each only when it is missing. Those rows
 * are his AttendRule row, filled from ruleWindowDefaults, and his month's roster, result and
 * working-time rows. The month rows are keyed by YearStr, MonthStr and HolderNo, so the
 * constructor turns year and month into text once, and monthRowExists is the shared check before
 * each insert. AppendRuleData returns a standard time that a caller can pass on to
 * RefreshWorkTimeData.
 */
#include "analysis/AppendFamily.h"

#include "analysis/Provisioning.h"

#include <QDate>

namespace gravo::analysis {

// The map is a function-local static built on the first call. Its keys are the column names that
// AppendRuleData inserts, and since QMap iterates in key order, the insert lists its columns
// alphabetically.
const QMap<QString, int>& ruleWindowDefaults() {
    static const QMap<QString, int> d = {
        {"LaterLate", 5},       {"LaterAbsent", 10},     {"AdvanceEarly", 5},
        {"AdvanceAbsent", 10},  {"LaterTimes", 3},       {"AdvanceTimes", 3},
        {"BothTimes", 3},       {"CountUnit", 0},        {"DeLateOneTimes", 0},
        {"DeEarlyOneTimes", 0}, {"DeAbsentOneTimes", 0}, {"HoArrange", 1},
        {"HoMonday", 0},        {"HoTuesday", 0},        {"HoWednesday", 0},
        {"HoThursday", 0},      {"HoFriday", 0},         {"HoSaturday", 1},
        {"HoSunday", 1},        {"OtNormal", 1},         {"OtHoliday", 1},
        {"OtHoAct", 0},         {"OtHoActRat", 1},       {"OtPublicHo", 0},
        {"OtPublicHoAct", 0},   {"OtPublicHoActRat", 1}, {"BecomePatch", 0},
        {"SmallShiftAct", 0},   {"BigShiftAct", 0},      {"NtRule", 0},
        {"NtUnit", 0},          {"RefreshSche", 0},      {"RefreshScheCycle", 1},
        {"KeepSche", 1},        {"StartCtr", 0},         {"EffectiveTime", 30},
        {"EarlyTime", 30},      {"MarryHo", 10},         {"MarryObt", 0},
        {"MarryMale", 0},       {"MarryFemale", 0},      {"MournLin", 8},
        {"MournCol", 6},        {"StandardTime", 176},
    };
    return d;
}

AppendFamily::AppendFamily(db::Connection& c, int year, int month)
    : c_(c), year_(year), month_(month), yearStr_(QString::number(year)),
      monthStr_(QString::number(month)) {}

// Only the table name is spliced in, quoted by identifier(); the three key values are bound. Any
// matching row makes this true.
bool AppendFamily::monthRowExists(const QString& table, const QString& no) const {
    QSqlQuery q = c_.run(QStringLiteral("Select HolderNo From ") + c_.identifier(table) +
                             QStringLiteral(" Where YearStr = ? And MonthStr = ? And HolderNo = ?"),
                         {yearStr_, monthStr_, no});
    return db::next(q);
}

// A holder who already has a rule keeps it unchanged and gets its stored StandardTime back.
// Otherwise one row is inserted with HolderNo plus every default column.
int AppendFamily::AppendRuleData(const QString& no) {
    QSqlQuery q =
        c_.run(QStringLiteral("Select StandardTime From AttendRule Where HolderNo = ?"), {no});
    if (db::next(q)) return q.value(0).toInt();
    QStringList cols{QStringLiteral("HolderNo")}, marks{QStringLiteral("?")};
    db::Values values{no};
    const auto& d = ruleWindowDefaults();
    // The columns, the "?" marks and the values grow together in the same key order, so the nth
    // column always meets the nth value.
    for (auto it = d.cbegin(); it != d.cend(); ++it) {
        cols << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    c_.run(QStringLiteral("Insert Into AttendRule (%1) Values (%2)")
               .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           values);
    // The inserted row is not read back; the returned value is the map's own StandardTime default.
    return d.value(QStringLiteral("StandardTime"));
}

void AppendFamily::AppendArrangeData(const QString& no) {
    if (monthRowExists(QStringLiteral("ArrangeData"), no)) return;
    // The roster row starts with the engine's default shift number from defaultShiftNo.
    appendRosterRow(c_, no, year_, month_, defaultShiftNo(c_));
}

void AppendFamily::AppendAttendResult(const QString& no) {
    if (monthRowExists(QStringLiteral("AttendResult"), no)) return;
    // Only the three keys are given; every other column takes its table default.
    c_.run(
        QStringLiteral("Insert Into AttendResult (HolderNo, YearStr, MonthStr) Values (?, ?, ?)"),
        {no, yearStr_, monthStr_});
}

// Without overwrite, an existing working-time row keeps whatever standard time it already has.
void AppendFamily::RefreshWorkTimeData(const QString& no, int standardTime, bool overwrite) {
    if (!monthRowExists(QStringLiteral("WorkTimeData"), no)) {
        c_.run(QStringLiteral("Insert Into WorkTimeData (HolderNo, YearStr, MonthStr, "
                              "StandardTime) Values (?, ?, ?, ?)"),
               {no, yearStr_, monthStr_, standardTime});
    } else if (overwrite) {
        c_.run(QStringLiteral("Update WorkTimeData Set StandardTime = ? Where YearStr = ? And "
                              "MonthStr = ? And HolderNo = ?"),
               {standardTime, yearStr_, monthStr_, no});
    }
}

} // namespace gravo::analysis
