/*
 * Helpers for the language files: splitting a Manager value into caption and hint, listing the
 * languages of a directory, switching the language in force and renaming attendance types from the
 * Manager file.
 */
#include "language/Languages.h"

#include "syslib/Session.h"

#include <QDir>

namespace gravo::language {

QPair<QString, QString> splitCaptionHint(const QString& value) {
    // Only the first comma splits the value: "Save,Save the file, now" gives caption "Save" and
    // hint "Save the file, now".
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    if (comma < 0) return {QString(), value};
    return {value.left(comma), value.mid(comma + 1)};
}

QList<LanguageEntry> languageList(const QString& languagePath) {
    QList<LanguageEntry> out;
    const QStringList files =
        QDir(languagePath).entryList({QStringLiteral("Common*.TXT")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        // The list stops after ten entries in name order, so later files are left out.
        if (out.size() == 10) break;
        LanguageEntry e;
        // Characters 7 to 9 of the file name: CommonCHT.TXT gives code CHT.
        e.code = f.mid(6, 3);
        // languagePath is joined without a separator, so it must already end with one.
        e.commonFile = languagePath + f;
        e.managerFile = languagePath + QStringLiteral("Manager") + e.code + QStringLiteral(".TXT");
        e.name = ProfileFile(e.commonFile)
                     .readString(QStringLiteral("System"), QStringLiteral("Language"));
        out << e;
    }
    return out;
}

void selectLanguage(Session& s, const LanguageEntry& entry) {
    s.WriteSetting(QStringLiteral("System"), QStringLiteral("Language"), entry.code);
    s.openLanguage(entry.code);
}

int RefreshAttendType(const db::Connection& c, const ProfileFile& manager) {
    QStringList codes;
    // All codes are read first, so the updates run only after the select has been fully read.
    QSqlQuery q = c.run(QStringLiteral("select AttendNo from AttendType"));
    while (db::next(q))
        codes << q.value(0).toString();
    int renamed = 0;
    for (const QString& code : codes) {
        const QString name = manager.readString(QStringLiteral("AttendType"), code);
        // An empty or missing name keeps the stored name. Names are cut to 50 characters.
        if (name.isEmpty()) continue;
        c.run(QStringLiteral("Update AttendType Set AttendName = ? Where AttendNo = ?"),
              {name.left(50), code});
        ++renamed;
    }
    return renamed;
}

} // namespace gravo::language
