#pragma once
#include "db/Connection.h"

#include <optional>
#include <QList>
#include <QSet>
#include <QStringList>

struct sqlite3;

namespace gravo::db {

// The kinds of column the attendance tables are made of.
enum class ColumnType { Identity, Char, SmallInt, Float, DateTime };

// A column's declaration in one engine's words: its type, and a check that the
// type alone does not make (a text's width on SQLite), empty when none.
struct ColumnSql {
    QString type;
    QString check;
};

// A file an engine opens for a connection string.
struct EngineFile {
    QString path;
    bool companion = false; // beside the database file (SQLite's -wal, -shm, -journal)
    bool heldOpen = false;  // kept open and locked by the engine: no one else may read it
};

// Everything the engines do differently, in one place: how a connection opens,
// how transactions and the run lock are taken, what the catalogue is asked, how
// columns are declared, how rows that may be stored already are inserted, and
// which files belong to a database. The rest of the program asks the dialect of
// its connection and never names an engine.
class Dialect {
public:
    static const Dialect& of(Engine engine);
    virtual ~Dialect() = default;

    // Adds the driver's connection under name, set up from the string; the caller
    // opens it. Throws DbError when the engine cannot be opened here.
    virtual QSqlDatabase add(const ConnectionString& cs, const QString& baseDir,
                             Connection::Mode mode, const QString& name) const = 0;
    // Statements run once the connection is open.
    virtual void prepare(const Connection& c, Connection::Mode mode) const;

    virtual void begin(Connection& c) const;
    // Begins a transaction holding the database's run lock (see RunTransaction).
    virtual void beginRun(Connection& c) const;
    // Takes the run lock inside a transaction already open (a run nested in
    // another transaction). Nothing where the open transaction holds it already.
    virtual void takeRunLock(Connection&) const {}
    virtual void commit(Connection& c) const;
    virtual void rollback(Connection& c) const;

    // Whether a table or view, or an index, of that name exists (compared without
    // case). Asked of the catalogue, so that no failed statement ends a transaction.
    virtual bool tableExists(const Connection& c, const QString& table) const;
    virtual bool indexExists(const Connection& c, const QString& index) const;
    // The names of every table and view and of every index, in lower case: one
    // question to the catalogue instead of one per name. Nothing where the
    // catalogue is not read so (ask tableExists and indexExists for each name).
    struct CatalogueNames {
        QSet<QString> tables, indexes;
    };
    virtual std::optional<CatalogueNames> catalogueNames(const Connection& c) const;

    virtual ColumnSql column(ColumnType type, const QString& name, int width) const = 0;
    // The condition "column In (Select key From table)" as the columns compare
    // (without case); for a table of a few keys met by many rows.
    virtual QString inKeysOf(const QString& column, const QString& table, const QString& key) const;
    // The condition "expression In (select)" where select gives keys to look up
    // in the index of a large table that leads with expression: each key is
    // sought in the index, whatever else the table holds (other months).
    virtual QString inSelected(const QString& expression, const QString& select) const;
    // Statements that make the transaction's reads follow an index in its order
    // rather than gather the rows and sort them (a planner misjudges how many
    // rows a list of keys finds), and that undo it; empty where not needed.
    struct Setting {
        QString on, off;
    };
    virtual Setting indexOrder() const { return {}; }
    // A text key as the indexes of the large tables (punches, events) hold it,
    // and as a lookup through such an index must write both of its sides: the
    // expression itself where the column's own comparison indexes fast enough,
    // else folded to one case (letters A to Z, as the embedded engine compares).
    virtual QString foldedKey(const QString& expression) const { return expression; }
    // Whether an auto-numbered key is declared on its column rather than as a
    // separate PRIMARY KEY clause.
    virtual bool keyOnIdentityColumn() const { return false; }
    // Statements the database needs once before its tables are created; empty
    // when it has what they make.
    virtual QStringList preparation(const Connection& c) const;

    // What ends an INSERT of rows that may meet a row with the same unique key,
    // so that such a row is skipped. Where returnsStoredKeys(), the statement
    // also hands back the keys of the rows it stored, and many rows go in one
    // statement; else each row is a run of its own.
    virtual QString skipExisting(const QStringList& keyColumns) const;
    virtual bool returnsStoredKeys() const { return false; }
    // What a streamed insert did: stored every row, or stored the rows whose keys
    // it hands back.
    struct Streamed {
        bool allStored = false;
        QList<Values> storedKeys;
    };
    // The rows inserted as one statement ending in skipExisting(keyColumns) would
    // insert them, in order, where the engine streams rows in bulk. Nothing where
    // the engine has no such path, or cannot take it now. Throws DbError.
    virtual std::optional<Streamed> insertStreamed(const Connection& c, const QString& table,
                                                   const QStringList& columns,
                                                   const QStringList& keyColumns,
                                                   const QList<Values>& rows) const;
    // Rows a batch writer puts in one statement when its caller does not say.
    virtual int batchRows() const { return 200; }

    // The engine's own handle under the connection, when it is SQLite.
    virtual sqlite3* sqliteHandle(const Connection&) const { return nullptr; }

    // The files the connection string's database consists of; none on a server.
    virtual QList<EngineFile> files(const ConnectionString&, const QString&) const { return {}; }
    // Refuses, with the reason, a database file that is there but cannot be read.
    virtual void checkReadable(const ConnectionString&, const QString&) const {}
    // Whether the database is read through a driver's statements (false: an
    // Access file, which only the In/Out import reads, whole).
    virtual bool runsStatements() const { return true; }

protected:
    // Whether the first column of sql's first row, run with name, is above 0.
    static bool counted(const Connection& c, const QString& sql, const QString& name);
    // The catalogue's names from a statement selecting (name, whether an index).
    static CatalogueNames namesOf(const Connection& c, const QString& sql);
    // What a run that waited for the run lock in vain ends with.
    [[noreturn]] static void runInProgress();
};

const Dialect& sqliteDialect();
const Dialect& postgresDialect();

} // namespace gravo::db
