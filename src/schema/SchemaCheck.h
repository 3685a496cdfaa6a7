#pragma once
#include "db/Connection.h"

#include <QStringList>
#include <functional>
#include <map>

namespace gravo::schema {

// The start-up check of the attendance database: every table is looked for in a
// fixed order and created when it cannot be opened; the two default rows go into
// GroupData and HolderData only in the start that creates them; LeaveStaTemp is
// replaced at every start. An existing table is never altered. An error while
// creating stops the check at that table (gravo::DbError naming it).
class SchemaCheck {
public:
    explicit SchemaCheck(db::Connection& c) : c_(c) {}

    // Runs after a table was created in this start, to fill its initial rows.
    using Filler = std::function<void(db::Connection&)>;
    void setFiller(const QString& table, Filler f) { fillers_[table] = std::move(f); }

    // Reports each table as it is checked (for a splash or progress line).
    std::function<void(const QString& table, int index, int count)> onTable;

    // Returns the tables it created, in order (LeaveStaTemp only when it was missing).
    QStringList run();

    // Whether a table can be opened.
    bool tableExists(const QString& table) const;

private:
    void create(const QString& table);
    void checkLeaveStaTemp(QStringList& created);

    db::Connection& c_;
    std::map<QString, Filler> fillers_;
};

// The rows a new database starts with: the admin group and the admin holder.
void insertDefaultGroup(db::Connection& c);
void insertDefaultHolder(db::Connection& c);

} // namespace gravo::schema
