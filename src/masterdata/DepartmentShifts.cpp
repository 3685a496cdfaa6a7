/*
 * Keeps the DepartmentShift pairings in step when a department or shift type is saved or deleted.
 * Each call runs in one transaction that commits only after every step succeeds.
 */
#include "masterdata/DepartmentShifts.h"

#include "syslib/DuplicateKey.h"

namespace gravo::masterdata {

void saveWithDepartmentShifts(const RecordStore& store, const DepartmentShiftSide& side,
                              const Record& r, bool isNew, const QString& originalKey) {
    db::Connection& c = store.connection();
    const QString no = r.value(store.key()).toString();
    db::Transaction t(c);
    // An existing record is only updated: its pairing rows are left as they are, even when its key
    // changes.
    if (!isNew) {
        store.update(originalKey.isEmpty() ? no : originalKey, r);
        t.commit();
        return;
    }
    // A key already taken throws before anything is written, so the transaction never commits.
    if (store.exists(no)) throw DuplicateKey(store.key());
    store.insert(r);
    addDepartmentShifts(c, side, no);
    t.commit();
}

void addDepartmentShifts(const db::Connection& c, const DepartmentShiftSide& side,
                         const QString& key) {
    // The other side's keys are read in full first, then one pairing row is inserted per key. One
    // connection runs one statement at a time.
    QStringList others;
    QSqlQuery q = c.run(QStringLiteral("Select %1 From %2 Order By %1")
                            .arg(c.identifier(side.otherKey), c.identifier(side.otherTable)));
    while (db::next(q))
        others << q.value(0).toString();
    const QString insert = QStringLiteral("Insert Into DepartmentShift (%1, %2) Values (?, ?)")
                               .arg(c.identifier(side.column), c.identifier(side.otherKey));
    for (const QString& other : others)
        c.run(insert, {key, other});
}

void deleteWithDepartmentShifts(const RecordStore& store, const DepartmentShiftSide& side,
                                const QString& key, const std::function<void()>& alsoInside) {
    db::Connection& c = store.connection();
    db::Transaction t(c);
    // The caller's extra work runs first, before the pairing rows and the record itself are
    // removed.
    if (alsoInside) alsoInside();
    c.run(QStringLiteral("Delete From DepartmentShift Where %1 = ?").arg(c.identifier(side.column)),
          {key});
    store.remove(key);
    t.commit();
}

} // namespace gravo::masterdata
