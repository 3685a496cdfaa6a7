#pragma once
#include "inout/InOutSource.h"

namespace gravo::inout {

// An Access file read with the mdbtools library: tables are read whole, and the
// date filter and the order are applied here. Throws gravo::DbError when the file
// cannot be opened.
std::unique_ptr<InOutSource> openMdbSource(const QString& file, const QString& baseDir);

} // namespace gravo::inout
