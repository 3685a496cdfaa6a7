/*
 * Runs import work inside a chain of transactions that commit every size units, and gives the
 * imports their key helpers. begin, unitDone and commit keep open_ true only while a transaction
 * is open. This tells the destructor and run whether anything is left to roll back or commit.
 * keysOf reads the existing keys once, lowered; storedMeanwhile later checks a single key against
 * the database.
 */
#include "inout/ImportBatches.h"

#include "db/Statements.h"
#include "schema/Tables.h"
#include "syslib/Error.h"

#include <QSqlRecord>

namespace gravo::inout {

// Rolls back only a transaction that is still open, and swallows the rollback's error, because a
// destructor must not throw while another exception may be unwinding.
Batches::~Batches() {
    if (open_) {
        try {
            c_.rollback();
        } catch (...) {
        }
    }
}

void Batches::begin() {
    // open_ is cleared first, so a begin that throws leaves nothing to commit or roll back.
    open_ = false;
    if (lock_ == Lock::Run)
        c_.beginRun();
    else
        c_.begin();
    open_ = true;
}

void Batches::unitDone() {
    // With size 20000, the 20000th unit commits and a new batch begins. A size of 0 or less
    // commits after every unit.
    if (++units_ >= size_) {
        commit();
        begin(); // may wait for another import's batch, or give up after the busy timeout
        units_ = 0;
    }
}

void Batches::commit() {
    // open_ is cleared before the commit, so a failing commit is not rolled back again by the
    // destructor.
    open_ = false;
    c_.commit();
}

void Batches::run(const std::function<void()>& work, const std::function<void()>& finish) {
    try {
        work();
    } catch (const DbError&) {
        throw; // the destructor rolls back
    } catch (...) {
        // Any other exception, such as a cancel or a field error, keeps the work done. finish
        // writes what waits in memory, and the batch commits before the exception is rethrown.
        if (open_) { // a batch that could not begin has nothing to keep
            if (finish) finish();
            commit();
        }
        throw;
    }
    if (finish) finish();
    commit();
}

QString tooLong(const QString& value, const char* table, const char* column, const char* what) {
    const int width = schema::charWidth(QLatin1String(table), QLatin1String(column));
    // An empty result means the value fits. For example, 12 characters in a column 10 wide give
    // "holder number longer than 10 characters".
    if (value.size() <= width) return QString();
    return QStringLiteral("%1 longer than %2 characters").arg(QLatin1String(what)).arg(width);
}

QSet<QString> keysOf(const db::Connection& c, const char* table, const char* column) {
    QSet<QString> keys;
    QSqlQuery q = db::OpenTable(c, QLatin1String(table));
    const int at = q.record().indexOf(QLatin1String(column));
    while (db::next(q))
        keys.insert(lowered(q.value(at).toString()));
    return keys;
}

bool storedMeanwhile(const db::Connection& c, const char* table, const char* column,
                     const QString& key, QSet<QString>& known) {
    // An exact-match lookup on the column. A row found means another import stored the key after
    // keysOf read the keys.
    if (!db::next(
            c.run(QStringLiteral("Select %2 From %1 Where %2 = ?")
                      .arg(c.identifier(QLatin1String(table)), c.identifier(QLatin1String(column))),
                  {key})))
        return false;
    known.insert(lowered(key));
    return true;
}

} // namespace gravo::inout
