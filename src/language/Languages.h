#pragma once
#include "db/Connection.h"
#include "syslib/ProfileFile.h"

#include <QList>
#include <QPair>

namespace gravo {
class Session;
}

namespace gravo::language {

// A Manager file value "Caption,Hint": the text before the first comma is the
// caption (empty without a comma), the text after it the hint (the whole value
// without a comma).
QPair<QString, QString> splitCaptionHint(const QString& value);

// A language found in the Language directory.
struct LanguageEntry {
    QString name; // the Common file's [System] Language
    QString code; // characters 7 to 9 of the Common file's name
    QString commonFile;
    QString managerFile;
};
// The Common*.TXT files of the directory, at most ten, in name order.
QList<LanguageEntry> languageList(const QString& languagePath);

// Makes a language the one in force: GRAVO.ini [System] Language and the open files.
void selectLanguage(Session& s, const LanguageEntry& entry);

// Renames the attendance types after the Manager file's [AttendType] section; a code
// it does not name keeps its stored name. Returns how many were renamed.
int RefreshAttendType(const db::Connection& c, const ProfileFile& manager);

} // namespace gravo::language
