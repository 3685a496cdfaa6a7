/*
 * Wraps one registered QSqlDatabase per Connection: open parses the string and lets the dialect
 * register and prepare the driver, and close unregisters it again. Statements run through run,
 * runNamed or Prepared, all bind through bindable, and all throw DbError with the password
 * scrubbed; write statements are cached by their text in prepared_. begin, beginRun, commit and
 * rollback share depth_ and use savepoints for every level below the outermost.
 */
#include "db/Connection.h"

#include "db/Dialect.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <atomic>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

namespace gravo::db {

static QString nextConnectionName() {
    // Qt registers connections by name across the whole process, so each Connection takes a fresh
    // name ("gravo-1", "gravo-2", …) from an atomic counter that works across threads.
    static std::atomic<int> counter{0};
    return QStringLiteral("gravo-%1").arg(++counter);
}

// Points at the Unknown dialect so that dialect() has something to return before open.
Connection::Connection() : dialect_(&Dialect::of(Engine::Unknown)) {}

Connection::~Connection() {
    close();
}

QSqlDatabase Connection::database() const {
    return name_.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name_, false);
}

bool Connection::isOpen() const {
    return !name_.isEmpty() && database().isOpen();
}

void Connection::close() {
    if (name_.isEmpty()) return;
    prepared_.clear();
    {
        // This copy must go out of scope before removeDatabase, which expects no handle to the
        // connection to be alive.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

void Connection::fail(const QString& context, const QString& driverText) const {
    QString text = scrub(driverText.trimmed(), password_);
    if (!context.isEmpty()) text = context + QStringLiteral(": ") + text;
    throw DbError(text);
}

QString Connection::errorText(const QString& what) const {
    return scrub(what, password_);
}

void Connection::open(const QString& connString, const QString& baseDir, Mode mode) {
    close();
    const ConnectionString cs(connString);
    if (!cs.problem().isEmpty()) throw DbError(cs.problem());
    engine_ = cs.engine();
    dialect_ = &Dialect::of(engine_);
    redacted_ = cs.redacted();
    password_ = cs.password();
    const QString name = nextConnectionName();
    QSqlDatabase db = dialect_->add(cs, baseDir, mode, name);
    // On failure the name is unregistered and name_ stays empty, so the object is left closed
    // rather than half open.
    if (!db.open()) {
        const QString err = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        fail(QStringLiteral("Cannot open the database"), err);
    }
    name_ = name;
    dialect_->prepare(*this, mode);
}

QString Connection::test(const QString& connString, const QString& baseDir, Mode mode) {
    Connection c;
    try {
        c.open(connString, baseDir, mode);
        return QString();
    } catch (const DbError& e) {
        // The local connection is closed by its destructor on either path.
        return e.text();
    }
}

QString Connection::identifier(const QString& name) const {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw Error(QStringLiteral("FieldNameError"), QStringLiteral("Field Name Error!"));
    if (!quoteIdentifiers_) return name;
    return database().driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

QVariant bindable(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        // A null date-time becomes a null QString variant, which is bound as NULL.
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(civilText(v.toDateTime()));
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(civilText(dayStart(v.toDate())));
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    default:
        return v;
    }
}

// A statement that writes rows and returns none: worth keeping prepared, and safe
// to run again while a caller still holds the query of its last run.
static bool writesOnly(const QString& sql) {
    const QStringView s = QStringView(sql).trimmed();
    // Each verb needs its trailing space. "Insert Into T Values (?)" is cached; "Delete From T
    // Returning id" is not, because the next run would overwrite the rows it returns.
    for (const char* verb : {"insert ", "update ", "delete "})
        if (s.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return !s.contains(QLatin1String("returning"), Qt::CaseInsensitive);
    return false;
}

QSqlQuery& Connection::prepared(const QString& sql) const {
    auto it = prepared_.find(sql);
    if (it != prepared_.end()) return *it;
    // Statement texts are few and fixed; a caller that builds many keeps them
    // from growing without end.
    if (prepared_.size() >= 256) prepared_.clear();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) fail(QString(), q.lastError().text());
    return *prepared_.insert(sql, q);
}

QSqlQuery Connection::run(const QString& sql, const Values& values, bool forwardOnly) const {
    if (!values.isEmpty() && writesOnly(sql)) {
        QSqlQuery& q = prepared(sql);
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), bindable(values[i]));
        if (!q.exec()) {
            const QString err = q.lastError().text();
            // The failed statement is dropped from the cache so that the next run prepares it
            // afresh.
            prepared_.remove(sql);
            fail(QString(), err);
        }
        return q;
    }
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    if (values.isEmpty()) {
        if (!q.exec(sql)) fail(QString(), q.lastError().text());
        return q;
    }
    if (!q.prepare(sql)) fail(QString(), q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(bindable(v));
    if (!q.exec()) fail(QString(), q.lastError().text());
    return q;
}

QSqlQuery Connection::runNamed(const QString& sql, const NamedValues& values,
                               bool forwardOnly) const {
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql)) fail(QString(), q.lastError().text());
    for (const auto& [name, v] : values)
        q.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name,
                    bindable(v));
    if (!q.exec()) fail(QString(), q.lastError().text());
    return q;
}

Prepared::Prepared(const Connection& c, const QString& sql) : c_(c), q_(c.database()) {
    q_.setForwardOnly(true);
    if (!q_.prepare(sql)) throw DbError(c_.errorText(q_.lastError().text()));
}

QSqlQuery& Prepared::exec(const Values& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        q_.bindValue(int(i), bindable(values[i]));
    if (!q_.exec()) throw DbError(c_.errorText(q_.lastError().text()));
    return q_;
}

namespace {

QString savepointName(int depth) {
    return QStringLiteral("gravo_nested_%1").arg(depth);
}

} // namespace

void Connection::begin() {
    if (depth_ > 0) {
        // The savepoint is named after the depth before the increment: begin at depth 1 makes
        // gravo_nested_1. depth_ grows only after the statement succeeds, so a failed begin leaves
        // it as it was.
        run(QStringLiteral("SAVEPOINT ") + savepointName(depth_));
    } else {
        dialect_->begin(*this);
    }
    ++depth_;
}

void Connection::beginRun() {
    if (depth_ > 0) {
        run(QStringLiteral("SAVEPOINT ") + savepointName(depth_));
        // depth_ grows before the lock is taken so that rollback finds this savepoint. Starting
        // from depth 1, a failure rolls back to gravo_nested_1 and releases it, which leaves depth
        // 1 again.
        ++depth_;
        try {
            dialect_->takeRunLock(*this);
        } catch (...) {
            rollback();
            throw;
        }
        return;
    }
    dialect_->beginRun(*this);
    ++depth_;
}

bool next(QSqlQuery& q) {
    if (q.next()) return true;
    if (q.lastError().isValid()) throw DbError(q.lastError().text());
    return false;
}

void Connection::commit() {
    if (depth_ > 1) {
        // At depth 2 this releases gravo_nested_1, the savepoint that begin made at depth 1.
        run(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(depth_ - 1));
        --depth_;
        return;
    }
    // A failed commit leaves the transaction open for the rollback that follows.
    dialect_->commit(*this);
    depth_ = 0;
}

void Connection::rollback() {
    if (depth_ > 1) {
        --depth_;
        run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(depth_));
        run(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(depth_));
        return;
    }
    // depth_ is cleared before the dialect's rollback, so the count is reset even when that
    // rollback throws.
    depth_ = 0;
    dialect_->rollback(*this);
}

} // namespace gravo::db
