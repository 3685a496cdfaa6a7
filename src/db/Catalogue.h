#pragma once
#include "db/Connection.h"

#include <optional>
#include <QSet>

namespace gravo::db {

// The names of the tables and views of a database and of its indexes, in lower
// case, as its catalogue lists them.
struct CatalogueNames {
    QSet<QString> tables, indexes;
};

// One question to the catalogue instead of one per name; nothing for an engine
// whose catalogue is not read here (ask Dialect::tableExists for each name then).
std::optional<CatalogueNames> catalogueNames(const Connection& c);

} // namespace gravo::db
