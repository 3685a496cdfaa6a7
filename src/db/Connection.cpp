#include "db/Connection.h"

#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>

namespace gravo::db {

static QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("gravo-%1").arg(++counter);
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
        if (mode == Mode::ReadOnly && !QFileInfo::exists(file))
            throw DbError(QStringLiteral("Database file not found: %1").arg(file));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QString opts = QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000");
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
    if (engine_ == Engine::SQLite && mode == Mode::ReadWrite) {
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

QSqlQuery Connection::run(const QString& sql, const Values& values, bool forwardOnly) const {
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
