#pragma once
#include "db/Connection.h"

#include <functional>
#include <map>
#include <QStringList>

namespace gravo::schema {

// The start-up check of the attendance database: every table is looked for in a
// fixed order and created when missing; the two default rows go into GroupData and
// HolderData only in the start that creates them. A scratch table (LeaveStaTemp)
// is re-created when its columns are not the ones it must have; any other
// existing table is never altered. The indexes follow the tables.
//
// The check first only looks. When nothing is missing it writes nothing, so that
// any number of desktops and commands may start at once on one database; else it
// does the work in one run transaction (see db::RunTransaction), looking again
// under the lock: a copy that started at the same time may have done it already.
// An error while creating ends the check with gravo::DbError naming the table and
// leaves the database as it was.
class SchemaCheck {
public:
    explicit SchemaCheck(db::Connection& c) : c_(c) {}

    // Runs after a table was created in this start, to fill its initial rows.
    using Filler = std::function<void(db::Connection&)>;
    void setFiller(const QString& table, Filler f) { fillers_[table] = std::move(f); }

    // Reports each table as it is checked (for a splash or progress line).
    std::function<void(const QString& table, int index, int count)> onTable;

    // Returns the tables it created, in order (a re-created scratch table is not
    // among them).
    QStringList run();

    // What the check repaired beyond creating tables, one line each (rows removed
    // so that a unique index could be made), for the user to read.
    const QStringList& notes() const { return notes_; }

    // Whether a table is there.
    bool tableExists(const QString& table) const;

private:
    struct Work {
        QStringList preparation; // what the engine needs before tables are made
        QStringList tables;      // missing
        QStringList scratch;     // present with other columns
        QStringList indexes;     // missing
        bool empty() const {
            return preparation.isEmpty() && tables.isEmpty() && scratch.isEmpty() &&
                   indexes.isEmpty();
        }
    };
    Work survey() const;
    QStringList apply(const Work& w);
    bool columnsMatch(const QString& table) const;
    void create(const QString& table);
    void createIndex(const QString& name);

    db::Connection& c_;
    std::map<QString, Filler> fillers_;
    QStringList notes_;
};

// The rows a new database starts with: the admin group and the admin holder.
void insertDefaultGroup(db::Connection& c);
void insertDefaultHolder(db::Connection& c);

} // namespace gravo::schema
