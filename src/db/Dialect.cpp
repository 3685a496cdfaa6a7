/*
 * Supplies the engine-neutral defaults of Dialect and picks each engine's dialect. Transactions go
 * through Qt's QSqlDatabase, and a failure goes to Connection::fail with the step's name. The
 * catalogue defaults try a statement or answer nothing, and two helpers write SQL fragments.
 * Dialect::of maps an Engine to SQLite's or PostgreSQL's dialect, to a read-only ODBC dialect, or
 * to a dialect whose add always throws, for Access files and unknown providers.
 */
#include "db/Dialect.h"

#include "syslib/Error.h"

#include <QDir>
#include <QSqlError>

namespace gravo::db {

// Binds name as the statement's only value, so sql must hold one placeholder. No row, or a first
// value of 0, gives false.
bool Dialect::counted(const Connection& c, const QString& sql, const QString& name) {
    QSqlQuery q = c.run(sql, {name});
    return next(q) && q.value(0).toInt() > 0;
}

void Dialect::runInProgress() {
    throw Error(
        QStringLiteral("RunInProgress"),
        QStringLiteral(
            "Another run is in progress on this database; try again when it has finished."));
}

// The base dialect runs nothing after opening.
void Dialect::prepare(const Connection&, Connection::Mode) const {}

void Dialect::begin(Connection& c) const {
    if (!c.database().transaction())
        c.fail(QStringLiteral("Cannot begin a transaction"), c.database().lastError().text());
}

// The base run is a plain transaction: no run lock is taken here.
void Dialect::beginRun(Connection& c) const {
    begin(c);
}

void Dialect::commit(Connection& c) const {
    if (!c.database().commit())
        c.fail(QStringLiteral("Cannot commit"), c.database().lastError().text());
}

void Dialect::rollback(Connection& c) const {
    if (!c.database().rollback())
        c.fail(QStringLiteral("Cannot roll back"), c.database().lastError().text());
}

// Without a catalogue to ask, the table is tried.
bool Dialect::tableExists(const Connection& c, const QString& table) const {
    // Where 1=0 checks that the name resolves without reading rows. Any DbError counts as absent,
    // whatever its cause.
    try {
        c.run(QStringLiteral("Select * From ") + c.identifier(table) +
              QStringLiteral(" Where 1=0"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Without a catalogue the base dialect reports no index.
bool Dialect::indexExists(const Connection&, const QString&) const {
    return false;
}

QStringList Dialect::preparation(const Connection&) const {
    return {};
}

// Takes no conflict target, so a clash on any unique key skips the row.
QString Dialect::skipExisting(const QStringList&) const {
    return QStringLiteral(" On Conflict Do Nothing");
}

// For example ("d", "Depts", "id") gives "d In (Select id From Depts)".
QString Dialect::inKeysOf(const QString& column, const QString& table, const QString& key) const {
    return QStringLiteral("%1 In (Select %2 From %3)").arg(column, key, table);
}

QString Dialect::inSelected(const QString& expression, const QString& select) const {
    return QStringLiteral("%1 In (%2)").arg(expression, select);
}

std::optional<Dialect::CatalogueNames> Dialect::catalogueNames(const Connection&) const {
    return std::nullopt;
}

// Names and whether each is an index, from a statement that selects the two.
Dialect::CatalogueNames Dialect::namesOf(const Connection& c, const QString& sql) {
    CatalogueNames names;
    QSqlQuery q = c.run(sql);
    // Column 1 chooses the set: true files the lower-cased name under indexes, else under tables.
    // Names differing only in case collapse into one entry.
    while (next(q))
        (q.value(1).toBool() ? names.indexes : names.tables)
            .insert(q.value(0).toString().toLower());
    return names;
}

std::optional<Dialect::Streamed> Dialect::insertStreamed(const Connection&, const QString&,
                                                         const QStringList&, const QStringList&,
                                                         const QList<Values>&) const {
    // No bulk path: callers fall back to INSERT statements.
    return std::nullopt;
}

namespace {

// A data source of another program, through ODBC: read only, as the In/Out import does.
class OdbcDialect : public Dialect {
public:
    QSqlDatabase add(const ConnectionString& cs, const QString&, Connection::Mode mode,
                     const QString& name) const override {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        const QString& text = cs.text();
        QString dsn = text;
        // A text with '=' is read as key=value pairs, and any other text is a bare DSN name. For
        // example "Provider=X;DSN=att;;UID=u" becomes "DSN=att;UID=u": empty parts and every part
        // whose key starts with Provider are dropped.
        if (text.contains(QLatin1Char('='))) {
            // The driver gets the string without our Provider key.
            QStringList parts;
            for (const QString& p : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!p.trimmed().startsWith(QLatin1String("Provider"), Qt::CaseInsensitive))
                    parts << p;
            dsn = parts.join(QLatin1Char(';'));
        }
        db.setDatabaseName(dsn);
        // The 30-second login timeout is always set. The driver's read-only access mode is added
        // only for Mode::ReadOnly.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=30") +
                             (mode == Connection::Mode::ReadOnly
                                  ? QStringLiteral(";SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY")
                                  : QString()));
        return db;
    }
    ColumnSql column(ColumnType type, const QString& name, int width) const override {
        // Columns are declared in PostgreSQL's words.
        return postgresDialect().column(type, name, width);
    }
    // The source's own catalogue is not known; it is asked as SQLite's is.
    bool indexExists(const Connection& c, const QString& index) const override {
        return sqliteDialect().indexExists(c, index);
    }
};

// A provider no driver opens: an Access file (read whole by the In/Out import)
// or one this program does not know.
class UnopenedDialect : public Dialect {
public:
    // why is the message of the DbError that every add throws.
    explicit UnopenedDialect(QString why) : why_(std::move(why)) {}
    QSqlDatabase add(const ConnectionString&, const QString&, Connection::Mode,
                     const QString&) const override {
        throw DbError(why_);
    }
    ColumnSql column(ColumnType type, const QString& name, int width) const override {
        return postgresDialect().column(type, name, width);
    }

private:
    QString why_;
};

class AccessDialect : public UnopenedDialect {
public:
    AccessDialect()
        : UnopenedDialect(QStringLiteral("An Access file can only be read by the In/Out import")) {}
    QList<EngineFile> files(const ConnectionString& cs, const QString& baseDir) const override {
        // A relative path is joined to baseDir, so "att.mdb" under "/data" gives "/data/att.mdb".
        // An empty path stays empty. The one file is neither a companion nor held open.
        QString file = cs.value({"Data Source", "Database"}).trimmed();
        if (!file.isEmpty() && QDir::isRelativePath(file)) file = QDir(baseDir).filePath(file);
        return {{file, false, false}};
    }
    bool runsStatements() const override { return false; }
};

} // namespace

// The statics are built on the first call and shared by every later one. Engine::Unknown falls
// through to the unknown dialect, as does any value the switch does not name.
const Dialect& Dialect::of(Engine engine) {
    static const OdbcDialect odbc;
    static const AccessDialect access;
    static const UnopenedDialect unknown(
        QStringLiteral("Unknown database provider in the connection string"));
    switch (engine) {
    case Engine::SQLite:
        return sqliteDialect();
    case Engine::PostgreSQL:
        return postgresDialect();
    case Engine::ODBC:
        return odbc;
    case Engine::Access:
        return access;
    case Engine::Unknown:
        break;
    }
    return unknown;
}

} // namespace gravo::db
