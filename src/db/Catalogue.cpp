/*
 * Reads every visible table, view and index name in one catalogue query and sorts each into tables
 * or indexes by the query's second column; only PostgreSQL and SQLite catalogues are read.
 */
#include "db/Catalogue.h"

#include "db/Statements.h"

namespace gravo::db {

// The catalogue's rows, read as Dialect::tableExists reads them.
std::optional<CatalogueNames> catalogueNames(const Connection& c) {
    QString sql;
    if (c.engine() == Engine::PostgreSQL)
        sql = QStringLiteral("Select relname, relkind = 'i' From pg_class Where relkind In ('r', "
                             "'p', 'v', 'm', 'f', 'i') And pg_table_is_visible(oid)");
    else if (c.engine() == Engine::SQLite)
        sql = QStringLiteral("Select name, type = 'index' From sqlite_master Where type In "
                             "('table', 'view', 'index')");
    else
        return std::nullopt;
    CatalogueNames names;
    QSqlQuery q = c.run(sql);
    // Names are lower-cased so that a lookup lowered the same way matches any spelling; a name
    // listed twice is kept once.
    while (next(q))
        (q.value(1).toBool() ? names.indexes : names.tables)
            .insert(q.value(0).toString().toLower());
    return names;
}

} // namespace gravo::db
