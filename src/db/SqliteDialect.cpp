#include "db/Dialect.h"

#include "syslib/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <unistd.h>

namespace gravo::db {

namespace {

QString fileNamed(const ConnectionString& cs, const QString& baseDir) {
    QString file = cs.value({"Data Source", "Database"});
    if (QDir::isRelativePath(file) && !baseDir.isEmpty()) file = QDir(baseDir).filePath(file);
    return file;
}

// A new database file readable by its owner only. SQLite gives its -wal and -shm
// files the database file's permissions.
void createPrivateFile(const QString& file) {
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

class SqliteDialect : public Dialect {
public:
    QSqlDatabase add(const ConnectionString& cs, const QString& baseDir, Connection::Mode mode,
                     const QString& name) const override {
        if (cs.value({"Data Source", "Database"}).isEmpty())
            throw DbError(QStringLiteral("No database file named in the connection string"));
        const QString file = fileNamed(cs, baseDir);
        if (!QFileInfo::exists(file)) {
            if (mode != Connection::Mode::ReadWrite)
                throw DbError(QStringLiteral("Database file not found: %1").arg(file));
            createPrivateFile(file);
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QString opts = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs);
        if (mode == Connection::Mode::ReadOnly) opts += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(opts);
        return db;
    }

    void prepare(const Connection& c, Connection::Mode mode) const override {
        if (mode == Connection::Mode::ReadOnly) return;
        // Several copies of the program may share one file: readers do not block
        // the writer, and a locked database is waited for.
        c.run(QStringLiteral("PRAGMA journal_mode=WAL"));
        c.run(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }

    // Takes the write lock at once, so that another copy's commit cannot turn
    // this transaction's first write into a busy error.
    void begin(Connection& c) const override { c.run(QStringLiteral("BEGIN IMMEDIATE")); }

    void beginRun(Connection& c) const override {
        QSqlQuery q(c.database());
        if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return;
        if (q.lastError().nativeErrorCode() == QLatin1String("5")) // SQLITE_BUSY after the timeout
            runInProgress();
        c.fail(QString(), q.lastError().text());
    }

    void commit(Connection& c) const override { c.run(QStringLiteral("COMMIT")); }
    void rollback(Connection& c) const override { c.run(QStringLiteral("ROLLBACK")); }

    bool tableExists(const Connection& c, const QString& table) const override {
        return counted(
            c,
            QStringLiteral("Select Count(*) From sqlite_master Where type In ('table', 'view') "
                           "And name = ? Collate NoCase"),
            table);
    }

    bool indexExists(const Connection& c, const QString& index) const override {
        return counted(c,
                       QStringLiteral("Select Count(*) From sqlite_master Where type = 'index' "
                                      "And name = ? Collate NoCase"),
                       index);
    }

    std::optional<CatalogueNames> catalogueNames(const Connection& c) const override {
        return namesOf(c, QStringLiteral("Select name, type = 'index' From sqlite_master Where "
                                         "type In ('table', 'view', 'index')"));
    }

    // Text compares without case (COLLATE NOCASE) and refuses more than its width;
    // SMALLINT keeps its range, which SQLite's types do not.
    ColumnSql column(ColumnType type, const QString& name, int width) const override {
        switch (type) {
        case ColumnType::Identity:
            return {QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), {}};
        case ColumnType::Char:
            return {QStringLiteral("CHAR(%1) COLLATE NOCASE").arg(width),
                    QStringLiteral(" CHECK(length(%1)<=%2)").arg(name).arg(width)};
        case ColumnType::SmallInt:
            return {QStringLiteral("SMALLINT"),
                    QStringLiteral(" CHECK(%1 BETWEEN -32768 AND 32767)").arg(name)};
        case ColumnType::Float:
            return {QStringLiteral("FLOAT"), {}};
        case ColumnType::DateTime:
            // Our civil text, never a time zone's.
            return {QStringLiteral("DATETIME"), {}};
        }
        return {};
    }
    bool keyOnIdentityColumn() const override { return true; }

    // Nothing crosses a network: each row is one run of a prepared single-row
    // statement, SQLite's fastest path.
    int batchRows() const override { return 1; }

    sqlite3* sqliteHandle(const Connection& c) const override {
        const QVariant h = c.database().driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
        return *static_cast<sqlite3* const*>(h.constData());
    }

    // The database file with its -wal, -shm and -journal files, all kept open.
    QList<EngineFile> files(const ConnectionString& cs, const QString& baseDir) const override {
        QString file = cs.value({"Data Source", "Database"}).trimmed();
        if (file.isEmpty()) return {};
        if (QDir::isRelativePath(file)) file = QDir(baseDir).filePath(file);
        QList<EngineFile> out{{file, false, true}};
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            out.append({file + QLatin1String(suffix), true, true});
        return out;
    }

    // Says which of the two it is: a file that is not there, or one we may not read.
    void checkReadable(const ConnectionString& cs, const QString& baseDir) const override {
        const QString file = fileNamed(cs, baseDir);
        if (QFileInfo(file).isFile() && !QFileInfo(file).isReadable())
            throw DbError(
                QStringLiteral("Database file cannot be read (no permission): %1").arg(file));
    }
};

} // namespace

const Dialect& sqliteDialect() {
    static const SqliteDialect d;
    return d;
}

} // namespace gravo::db
