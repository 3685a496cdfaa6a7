#pragma once
#include "inout/InOutImport.h"

namespace gravo {
class Session;
}

namespace gravo::inout {

// The mapping of GRAVO.ini as the imports read it (kind "TREVIK" when missing).
InOutMapping configuredMapping(const Session& s);

// Opens the In/Out database of GRAVO.ini. Throws gravo::Error with the key
// "DisConnect" ("Connect Database Error!") when it cannot be opened.
std::unique_ptr<InOutSource> openConfiguredSource(const Session& s, const InOutMapping& m);

// The gate numbers whose flag is "1".
QStringList selectedGates(const QList<Gate>& gates);

} // namespace gravo::inout
