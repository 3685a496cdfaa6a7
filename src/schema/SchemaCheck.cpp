#include "schema/SchemaCheck.h"

#include "db/Statements.h"
#include "schema/Ddl.h"
#include "schema/Tables.h"
#include "syslib/Error.h"

namespace gravo::schema {

bool SchemaCheck::tableExists(const QString& table) const {
    // Opening the table is the test, as it always was; "Where 1=0" spares reading
    // a large table's rows. A failed statement on PostgreSQL outside a transaction
    // leaves the session usable.
    try {
        c_.run(QStringLiteral("Select * From ") + c_.identifier(table) +
               QStringLiteral(" Where 1=0"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void SchemaCheck::create(const QString& name) {
    try {
        c_.run(createStatement(table(name), c_.engine()));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("Cannot create table %1: %2").arg(name, e.text()));
    }
}

void SchemaCheck::checkLeaveStaTemp(QStringList& created) {
    const QString name = QStringLiteral("LeaveStaTemp");
    const bool existed = tableExists(name);
    try {
        db::DropTable(c_, name);
        c_.run(createStatement(table(name), c_.engine()));
    } catch (const DbError&) {
        create(name); // an error here ends the check
    }
    if (!existed)
        created << name;
}

QStringList SchemaCheck::run() {
    for (const QString& stmt : preparationStatements(c_.engine()))
        c_.run(stmt);
    QStringList created;
    const auto& all = tables();
    int index = 0;
    for (const Table& t : all) {
        if (onTable)
            onTable(t.name, index, int(all.size()));
        ++index;
        if (t.name == QLatin1String("LeaveStaTemp")) {
            checkLeaveStaTemp(created);
            continue;
        }
        if (tableExists(t.name))
            continue;
        create(t.name);
        created << t.name;
        if (t.name == QLatin1String("GroupData"))
            insertDefaultGroup(c_);
        else if (t.name == QLatin1String("HolderData"))
            insertDefaultHolder(c_);
        if (auto it = fillers_.find(t.name); it != fillers_.end())
            it->second(c_);
    }
    for (const QString& stmt : indexStatements())
        c_.run(stmt);
    return created;
}

void insertDefaultGroup(db::Connection& c) {
    c.run(QStringLiteral("Insert Into GroupData (GroupNo, GroupName, GroupLevel, LanguageSelect) "
                         "Values (?, ?, ?, ?)"),
          {QStringLiteral("0000"), QStringLiteral("admin"), 1, 1});
}

void insertDefaultHolder(db::Connection& c) {
    c.run(QStringLiteral("Insert Into HolderData (HolderNo, HolderName, GroupNo) Values (?, ?, ?)"),
          {QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("0000")});
}

} // namespace gravo::schema
