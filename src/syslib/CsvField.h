#pragma once
#include <QString>

namespace gravo {

// One field of a ';'-separated line, as every CSV this program writes has it:
// quoted when it holds ';', '"' or a line break. A text that a spreadsheet would
// take for a formula (it begins with = + - @, a tab or a carriage return) gets a
// leading ' so that it opens as the text it is; numbers stay numbers.
QString csvField(const QString& v);

} // namespace gravo
