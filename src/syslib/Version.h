#pragma once
#include <QString>

namespace gravo {

// The program's version: `git describe` of the sources it was built from (see
// packaging/Version.cmake), e.g. "1.2" or "0.1+g84a20b2".
QString gravoVersion();

} // namespace gravo
