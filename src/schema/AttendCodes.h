#pragma once
#include <QList>
#include <QString>

namespace gravo::schema {

// The attendance codes a new database starts with: the day codes the analysis
// writes (group "0", built in), the leave kinds (group "3") and the overtime kinds
// (group "1"), with their English and Traditional Chinese names.
struct InitialCode {
    const char* no;
    const char* group;
    int checkMark;
    int visible;
    const char* english;
    const char* chinese;
};
const QList<InitialCode>& initialCodes();

// The name a code is shown with in a language ("ENG", "CHT"): a code still named
// as it was at set-up, in either language, shows that language's name; a code the
// company added or renamed shows the name it was given.
QString codeNameIn(const QString& attendNo, const QString& storedName, const QString& language);

} // namespace gravo::schema
