#include "schema/SchemaCheck.h"

#include "db/Dialect.h"
#include "db/Statements.h"
#include "schema/Ddl.h"
#include "schema/Tables.h"
#include "syslib/Error.h"

#include <QSqlRecord>

namespace gravo::schema {

namespace {

// Tables whose rows are a print's working copy: one with the wrong columns is
// replaced, since nothing is lost with its rows.
bool isScratch(const QString& table) {
    return table == QLatin1String("LeaveStaTemp");
}

} // namespace

// The catalogue is asked rather than the table opened: a failed statement would
// end the transaction that PostgreSQL runs the repair in.
bool SchemaCheck::tableExists(const QString& table) const {
    return c_.dialect().tableExists(c_, table);
}

// Column names in order, compared without case (PostgreSQL folds them).
bool SchemaCheck::columnsMatch(const QString& name) const {
    const QSqlRecord r = c_.run(QStringLiteral("Select * From ") + c_.identifier(name) +
                                QStringLiteral(" Where 1=0"))
                             .record();
    const Table& t = table(name);
    if (r.count() != int(t.columns.size())) return false;
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(t.columns[size_t(i)].name, Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

SchemaCheck::Work SchemaCheck::survey() const {
    Work w;
    w.preparation = c_.dialect().preparation(c_);
    // One question to the catalogue where the engine allows, else one per name.
    const std::optional<db::Dialect::CatalogueNames> present = c_.dialect().catalogueNames(c_);
    const auto there = [&](const QString& name, bool index) {
        if (present) return (index ? present->indexes : present->tables).contains(name.toLower());
        return index ? c_.dialect().indexExists(c_, name) : tableExists(name);
    };
    for (const Table& t : tables()) {
        if (!there(t.name, false))
            w.tables << t.name;
        else if (isScratch(t.name) && !columnsMatch(t.name))
            w.scratch << t.name;
    }
    for (const Index& i : indexes())
        if (!there(i.name, true)) w.indexes << i.name;
    return w;
}

void SchemaCheck::create(const QString& name) {
    try {
        c_.run(createStatement(table(name), c_.engine()));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("Cannot create table %1: %2").arg(name, e.text()));
    }
}

// A unique index over rows that already repeat its key (stored before the index
// guarded it, e.g. by two imports at once) keeps the first stored of each.
void SchemaCheck::createIndex(const QString& name) {
    for (const Index& i : indexes()) {
        if (i.name != name) continue;
        if (i.unique) {
            const QString key = table(i.table).key;
            QStringList present;
            for (const QString& col : i.columns)
                present << col + QStringLiteral(" Is Not Null");
            const QString where = present.join(QStringLiteral(" And "));
            // Rows repeat a key as the index compares it.
            const QString grouped = indexedColumns(i, c_.dialect()).join(QStringLiteral(", "));
            const int removed =
                c_.run(QStringLiteral(
                           "Delete From %1 Where %2 And %3 Not In (Select Min(%3) From %1 "
                           "Where %2 Group By %4)")
                           .arg(i.table, where, key, grouped))
                    .numRowsAffected();
            if (removed > 0)
                notes_ << QStringLiteral(
                              "%1: %2 rows stored twice (same %3) removed, the first stored kept")
                              .arg(i.table)
                              .arg(removed)
                              .arg(i.columns.join(QStringLiteral(", ")));
        }
        for (const QString& older : i.replaces)
            c_.run(QStringLiteral("DROP INDEX IF EXISTS ") + older);
        c_.run(createIndexStatement(i, c_.dialect()));
    }
}

QStringList SchemaCheck::apply(const Work& w) {
    for (const QString& stmt : w.preparation)
        c_.run(stmt);
    QStringList created;
    const auto& all = tables();
    int index = 0;
    for (const Table& t : all) {
        if (onTable) onTable(t.name, index, int(all.size()));
        ++index;
        if (w.scratch.contains(t.name)) {
            db::DropTable(c_, t.name);
            create(t.name);
            continue;
        }
        if (!w.tables.contains(t.name)) continue;
        create(t.name);
        created << t.name;
        if (t.name == QLatin1String("GroupData"))
            insertDefaultGroup(c_);
        else if (t.name == QLatin1String("HolderData"))
            insertDefaultHolder(c_);
        if (auto it = fillers_.find(t.name); it != fillers_.end()) it->second(c_);
    }
    for (const QString& i : w.indexes)
        createIndex(i);
    return created;
}

QStringList SchemaCheck::run() {
    notes_.clear();
    if (survey().empty()) return {};
    db::RunTransaction t(c_);
    const QStringList created = apply(survey());
    t.commit();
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
