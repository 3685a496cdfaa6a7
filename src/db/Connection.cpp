#include "db/Connection.h"

#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <unistd.h>

namespace gravo::db {

static QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("gravo-%1").arg(++counter);
}

// A new database file readable by its owner only. SQLite gives its -wal and -shm
// files the database file's permissions.
static void createPrivateFile(const QString& file) {
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST)
        throw DbError(QStringLiteral("Cannot create the database file %1: %2")
                          .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
}

Connection::Connection() = default;

Connection::~Connection() { close(); }

QSqlDatabase Connection::database() const {
    return name_.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name_, false);
}

bool Connection::isOpen() const { return !name_.isEmpty() && database().isOpen(); }

void Connection::close() {
    if (name_.isEmpty())
        return;
    prepared_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    name_.clear();
}

void Connection::fail(const QString& context, const QString& driverText) const {
    QString text = scrub(driverText.trimmed(), password_);
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    throw DbError(text);
}

QString Connection::errorText(const QString& what) const { return scrub(what, password_); }

void Connection::open(const QString& connString, const QString& baseDir, Mode mode) {
    close();
    const ConnectionString cs(connString);
    if (!cs.problem().isEmpty()) throw DbError(cs.problem());
    engine_ = cs.engine();
    redacted_ = cs.redacted();
    password_ = cs.password();
    const QString name = nextConnectionName();
    QSqlDatabase db;
    switch (engine_) {
    case Engine::SQLite: {
        QString file = cs.value({"Data Source", "Database"});
        if (file.isEmpty())
            throw DbError(QStringLiteral("No database file named in the connection string"));
        if (QDir::isRelativePath(file) && !baseDir.isEmpty())
            file = QDir(baseDir).filePath(file);
        if (!QFileInfo::exists(file)) {
            if (mode != Mode::ReadWrite)
                throw DbError(QStringLiteral("Database file not found: %1").arg(file));
            createPrivateFile(file);
        }
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QString opts = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
        if (mode == Mode::ReadOnly)
            opts += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(opts);
        break;
    }
    case Engine::PostgreSQL: {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(cs.value({"Host", "Server", "Data Source"}, QStringLiteral("localhost")));
        const QString port = cs.value({"Port"});
        if (!port.isEmpty())
            db.setPort(port.toInt());
        db.setDatabaseName(cs.value({"Database", "Initial Catalog"}));
        db.setUserName(cs.value({"User ID", "UID", "User", "Username"}));
        db.setPassword(password_);
        db.setConnectOptions(QStringLiteral("connect_timeout=30"));
        break;
    }
    case Engine::ODBC: {
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        ConnectionString odbc(connString);
        QString dsn = connString;
        if (connString.contains(QLatin1Char('='))) {
            // The driver gets the string without our Provider key.
            QStringList parts;
            for (const QString& p : connString.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!p.trimmed().startsWith(QLatin1String("Provider"), Qt::CaseInsensitive))
                    parts << p;
            dsn = parts.join(QLatin1Char(';'));
        }
        db.setDatabaseName(dsn);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30") +
                             (mode == Mode::ReadOnly ? QStringLiteral(";SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY")
                                                     : QString()));
        break;
    }
    case Engine::Access:
        throw DbError(QStringLiteral("An Access file can only be read by the In/Out import"));
    case Engine::Unknown:
        throw DbError(QStringLiteral("Unknown database provider in the connection string"));
    }
    if (!db.open()) {
        const QString err = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        fail(QStringLiteral("Cannot open the database"), err);
    }
    name_ = name;
    if (engine_ == Engine::PostgreSQL)
        run(QStringLiteral("SET client_min_messages TO warning"));
    if (engine_ == Engine::SQLite && mode != Mode::ReadOnly) {
        // Several copies of the program may share one file: readers do not block
        // the writer, and a locked database is waited for.
        run(QStringLiteral("PRAGMA journal_mode=WAL"));
        run(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
}

QString Connection::test(const QString& connString, const QString& baseDir, Mode mode) {
    Connection c;
    try {
        c.open(connString, baseDir, mode);
        return QString();
    } catch (const DbError& e) {
        return e.text();
    }
}

QString Connection::identifier(const QString& name) const {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch())
        throw Error(QStringLiteral("FieldNameError"), QStringLiteral("Field Name Error!"));
    if (!quoteIdentifiers_)
        return name;
    return database().driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

QVariant bindable(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(civilText(v.toDateTime()));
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
    if (!q.prepare(sql))
        fail(QString(), q.lastError().text());
    return *prepared_.insert(sql, q);
}

QSqlQuery Connection::run(const QString& sql, const Values& values, bool forwardOnly) const {
    if (!values.isEmpty() && writesOnly(sql)) {
        QSqlQuery& q = prepared(sql);
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), bindable(values[i]));
        if (!q.exec()) {
            const QString err = q.lastError().text();
            prepared_.remove(sql);
            fail(QString(), err);
        }
        return q;
    }
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    if (values.isEmpty()) {
        if (!q.exec(sql))
            fail(QString(), q.lastError().text());
        return q;
    }
    if (!q.prepare(sql))
        fail(QString(), q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(bindable(v));
    if (!q.exec())
        fail(QString(), q.lastError().text());
    return q;
}

QSqlQuery Connection::runNamed(const QString& sql, const NamedValues& values,
                               bool forwardOnly) const {
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql))
        fail(QString(), q.lastError().text());
    for (const auto& [name, v] : values)
        q.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name,
                    bindable(v));
    if (!q.exec())
        fail(QString(), q.lastError().text());
    return q;
}

Prepared::Prepared(const Connection& c, const QString& sql) : c_(c), q_(c.database()) {
    q_.setForwardOnly(true);
    if (!q_.prepare(sql))
        throw DbError(c_.errorText(q_.lastError().text()));
}

QSqlQuery& Prepared::exec(const Values& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        q_.bindValue(int(i), bindable(values[i]));
    if (!q_.exec())
        throw DbError(c_.errorText(q_.lastError().text()));
    return q_;
}

void Connection::begin() {
    if (engine_ == Engine::SQLite) {
        // Take the write lock at once, so that another copy's commit cannot turn
        // this transaction's first write into a busy error.
        run(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!database().transaction()) {
        fail(QStringLiteral("Cannot begin a transaction"), database().lastError().text());
    }
}

static Error runInProgress() {
    return Error(
        QStringLiteral("RunInProgress"),
        QStringLiteral(
            "Another run is in progress on this database; try again when it has finished."));
}

void Connection::beginRun() {
    if (engine_ == Engine::SQLite) {
        QSqlQuery q(database());
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return;
        if (q.lastError().nativeErrorCode() == QLatin1String("5")) // SQLITE_BUSY after the timeout
            throw runInProgress();
        fail(QString(), q.lastError().text());
    }
    begin();
    if (engine_ != Engine::PostgreSQL) return;
    try {
        run(QStringLiteral("SET LOCAL lock_timeout = %1").arg(BusyTimeoutMs));
        QSqlQuery q(database());
        // One key for every run of this program on the database.
        if (!q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(4711002)"))) {
            if (q.lastError().nativeErrorCode() == QLatin1String("55P03")) // lock_not_available
                throw runInProgress();
            fail(QString(), q.lastError().text());
        }
        run(QStringLiteral("SET LOCAL lock_timeout TO DEFAULT"));
    } catch (...) {
        database().rollback();
        throw;
    }
}

bool next(QSqlQuery& q) {
    if (q.next()) return true;
    if (q.lastError().isValid()) throw DbError(q.lastError().text());
    return false;
}

void Connection::commit() {
    if (engine_ == Engine::SQLite)
        run(QStringLiteral("COMMIT"));
    else if (!database().commit())
        fail(QStringLiteral("Cannot commit"), database().lastError().text());
}

void Connection::rollback() {
    if (engine_ == Engine::SQLite)
        run(QStringLiteral("ROLLBACK"));
    else if (!database().rollback())
        fail(QStringLiteral("Cannot roll back"), database().lastError().text());
}

} // namespace gravo::db
