#include "db/PostgresStream.h"

#include "db/BoundText.h"
#include "syslib/CivilTime.h"

#include <atomic>
#include <functional>
#include <libpq-fe.h>
#include <optional>
#include <QSqlDriver>

namespace gravo::db {

namespace {

// Type numbers of the catalogue's date and time types.
constexpr Oid DateOid = 1082, TimestampOid = 1114, TimestampTzOid = 1184;

struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* p = nullptr) : r(p) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    void reset(PGresult* p) {
        PQclear(r);
        r = p;
    }
};

// A value in COPY's text form: \\N for NULL, else its text with backslash,
// tab and line ends escaped.
void appendCopyValue(QByteArray& out, const QVariant& value) {
    const qsizetype at = out.size();
    if (!appendBoundText(out, value)) {
        out += "\\N";
        return;
    }
    qsizetype special = at;
    while (special < out.size() && out[special] != '\\' && out[special] != '\t' &&
           out[special] != '\n' && out[special] != '\r')
        ++special;
    if (special == out.size()) return; // the usual case: nothing to escape
    const QByteArray text = out.mid(special);
    out.truncate(special);
    for (const char ch : text) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
}

// Sends rows as COPY data (numbered from 0 in a first column when `numbered`)
// on a connection in COPY IN state and ends the COPY; the server may still be
// storing them.
void sendCopyRows(PGconn* conn, const QList<Values>& rows, bool numbered,
                  const std::function<void()>& lost) {
    QByteArray data;
    data.reserve(64 * 1024);
    const auto send = [&] {
        if (PQputCopyData(conn, data.constData(), int(data.size())) != 1) lost();
        data.clear();
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        bool first = true;
        if (numbered) {
            data += QByteArray::number(i);
            first = false;
        }
        for (const QVariant& v : rows[i]) {
            if (!first) data += '\t';
            first = false;
            appendCopyValue(data, v);
        }
        data += '\n';
        if (data.size() >= 60 * 1024) send();
    }
    if (!data.isEmpty()) send();
    if (PQputCopyEnd(conn, nullptr) != 1) lost();
}

// A value as the server is given it: its bound text in UTF-8; nothing for NULL.
std::optional<QByteArray> boundUtf8(const QVariant& value) {
    const QVariant v = bindable(value);
    const QString s = v.toString();
    if (!v.isValid() || v.isNull() || s.isNull()) return std::nullopt;
    return s.toUtf8();
}

// Waits for the COPY sent and reads its results: the first failed one, or null.
PGresult* copyResult(PGconn* conn) {
    // The COPY's own result, then the end of the command string; the first
    // failure is the one to tell.
    PGresult* failed = nullptr;
    while (PGresult* r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && !failed)
            failed = r;
        else
            PQclear(r);
    }
    return failed;
}

PGresult* copyRows(PGconn* conn, const QList<Values>& rows, bool numbered,
                   const std::function<void()>& lost) {
    sendCopyRows(conn, rows, numbered, lost);
    return copyResult(conn);
}

} // namespace

struct PostgresStream::Private {
    const Connection& c;
    PGconn* conn;
    Result block; // the rows of the cursor's last fetch
    int row = -1; // the current row in block
    int blockRows = 0;
    bool open = false; // a cursor is declared and not read to its end
    bool ended = false;
    QByteArray cursor;     // its name, one per stream: several may be open at once
    bool copying = false;  // rows sent by startCopy, their result not read yet
    bool copyUndo = false; // and a savepoint to undo them by
    // Rows of copyOut: the message in hand, where its next tuple starts, and
    // the current tuple's fields (data, length; null data for NULL).
    bool copyingOut = false;
    bool copyHeaderRead = false;
    char* message = nullptr;
    const char* messageAt = nullptr;
    const char* messageEnd = nullptr;
    std::vector<std::pair<const char*, int>> fields;

    Private(const Connection& connection, PGconn* h) : c(connection), conn(h) {}

    bool nextCopied();

    [[noreturn]] void fail(const PGresult* r) const {
        const char* text = r ? PQresultErrorMessage(r) : nullptr;
        c.fail(QString(), QString::fromUtf8(text && *text ? text : PQerrorMessage(conn)));
    }

    // Runs sql, expecting status; throws with the server's message otherwise.
    void exec(Result& res, const QString& sql, ExecStatusType status) {
        res.reset(PQexec(conn, sql.toUtf8().constData()));
        if (PQresultStatus(res.r) != status) fail(res.r);
    }
};

PostgresStream::PostgresStream(std::unique_ptr<Private> d) : d_(std::move(d)) {}

PostgresStream::~PostgresStream() {
    // Rows still on their way are waited for (the transaction they belong to is
    // about to be rolled back, or goes on with them as any stored rows).
    if (d_->copying) {
        PGresult* failed = copyResult(d_->conn);
        if (d_->copyUndo)
            PQclear(PQexec(d_->conn, failed ? "ROLLBACK TO SAVEPOINT gravo_copy; RELEASE SAVEPOINT "
                                              "gravo_copy"
                                            : "RELEASE SAVEPOINT gravo_copy"));
        PQclear(failed);
    }
    // A copy left before its end is read to it: the connection takes nothing else before.
    if (d_->copyingOut) {
        char* buf = nullptr;
        while (PQgetCopyData(d_->conn, &buf, 0) > 0)
            PQfreemem(buf);
        while (PGresult* r = PQgetResult(d_->conn))
            PQclear(r);
    }
    PQfreemem(d_->message);
    // A cursor left before its end is closed; a failed transaction has closed it.
    if (d_->open && PQtransactionStatus(d_->conn) == PQTRANS_INTRANS)
        PQclear(PQexec(d_->conn, "CLOSE " + d_->cursor));
}

std::unique_ptr<PostgresStream> PostgresStream::open(const Connection& c) {
    if (c.engine() != Engine::PostgreSQL || !c.isOpen()) return nullptr;
    const QVariant h = c.database().driver()->handle();
    // The driver's handle is libpq's connection, named by its struct or its typedef.
    if (!h.isValid() ||
        (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    PGconn* conn = *static_cast<PGconn* const*>(h.constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK) return nullptr;
    // The driver leaves the end of its last statement unread until its next one,
    // where it discards whatever is left; so is it here.
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
    return std::unique_ptr<PostgresStream>(new PostgresStream(std::make_unique<Private>(c, conn)));
}

void PostgresStream::fill(const QString& scratch, const QString& table, const QStringList& columns,
                          const QList<Values>& rows) {
    const QString& name = scratch;
    const QString cols = columns.join(QStringLiteral(", "));
    // Kept for the session: made once with every column of the table (callers
    // fill different ones), emptied before each use (truncated: rows deleted
    // would stay behind as dead rows that every later use reads again).
    Result res;
    d_->exec(res,
             QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 AS SELECT 0 AS gravo_row, * "
                            "FROM %3 WITH NO DATA; TRUNCATE %1; COPY %1 (gravo_row, %2) "
                            "FROM STDIN")
                 .arg(name, cols, table),
             PGRES_COPY_IN);
    Result failed(copyRows(d_->conn, rows, true, [this] { d_->fail(nullptr); }));
    if (failed.r) d_->fail(failed.r);
}

bool PostgresStream::copyInto(const QString& table, const QStringList& columns,
                              const QList<Values>& rows) {
    startCopy(table, columns, rows);
    return finishCopy();
}

void PostgresStream::startCopy(const QString& table, const QStringList& columns,
                               const QList<Values>& rows) {
    // Inside a transaction a savepoint undoes the rows of a COPY that fails.
    const bool undo = inTransaction();
    Result res;
    d_->exec(res,
             (undo ? QStringLiteral("SAVEPOINT gravo_copy; ") : QString()) +
                 QStringLiteral("COPY %1 (%2) FROM STDIN")
                     .arg(table, columns.join(QStringLiteral(", "))),
             PGRES_COPY_IN);
    d_->copying = true;
    d_->copyUndo = undo;
    sendCopyRows(d_->conn, rows, false, [this] {
        d_->copying = false;
        d_->fail(nullptr);
    });
}

bool PostgresStream::finishCopy() {
    if (!d_->copying) return true;
    d_->copying = false;
    const bool undo = d_->copyUndo;
    Result res;
    Result failed(copyResult(d_->conn));
    if (undo)
        d_->exec(res,
                 failed.r ? QStringLiteral("ROLLBACK TO SAVEPOINT gravo_copy; RELEASE SAVEPOINT "
                                           "gravo_copy")
                          : QStringLiteral("RELEASE SAVEPOINT gravo_copy"),
                 PGRES_COMMAND_OK);
    if (!failed.r) return true;
    const char* state = PQresultErrorField(failed.r, PG_DIAG_SQLSTATE);
    if (state && qstrcmp(state, "23505") == 0) return false; // unique_violation
    d_->fail(failed.r);
}

QList<Values> PostgresStream::rows(const QString& sql) {
    Result res;
    res.reset(PQexec(d_->conn, sql.toUtf8().constData()));
    const ExecStatusType status = PQresultStatus(res.r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) d_->fail(res.r);
    QList<Values> out;
    const int n = PQntuples(res.r), cols = PQnfields(res.r);
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        Values row;
        row.reserve(cols);
        for (int k = 0; k < cols; ++k) {
            if (PQgetisnull(res.r, i, k)) {
                row << QVariant();
                continue;
            }
            const QString text =
                QString::fromUtf8(PQgetvalue(res.r, i, k), PQgetlength(res.r, i, k));
            const Oid type = PQftype(res.r, k);
            if (type == TimestampOid || type == TimestampTzOid || type == DateOid)
                row << civilFromValue(text);
            else
                row << text;
        }
        out << row;
    }
    return out;
}

bool PostgresStream::inTransaction() const {
    return PQtransactionStatus(d_->conn) == PQTRANS_INTRANS;
}

void PostgresStream::declare(const QString& sql, const Values& values, int block) {
    static std::atomic<int> cursors{0};
    d_->cursor = "gravo_cursor_" + QByteArray::number(++cursors);
    std::vector<QByteArray> texts;
    texts.reserve(size_t(values.size()));
    std::vector<const char*> params;
    for (const QVariant& value : values) {
        std::optional<QByteArray> text = boundUtf8(value);
        texts.push_back(text.value_or(QByteArray()));
        params.push_back(text ? texts.back().constData() : nullptr);
    }
    // Placeholders "?" in order become $1, $2 …
    QString text;
    int n = 0;
    for (const QChar ch : sql)
        text += ch == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(ch);
    const QByteArray declare = "DECLARE " + d_->cursor + " NO SCROLL CURSOR FOR " + text.toUtf8();
    Result res(PQexecParams(d_->conn, declare.constData(), int(params.size()), nullptr,
                            params.data(), nullptr, nullptr, 0));
    if (PQresultStatus(res.r) != PGRES_COMMAND_OK) d_->fail(res.r);
    d_->open = true;
    d_->ended = false;
    d_->blockRows = block;
    d_->row = -1;
    d_->block.reset(nullptr);
}

namespace {

qint32 bigEndian32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return qint32((quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) |
                  quint32(u[3]));
}

qint16 bigEndian16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return qint16((quint16(u[0]) << 8) | quint16(u[1]));
}

} // namespace

void PostgresStream::copyOut(const QString& sql, const Values& values) {
    QByteArray text;
    qsizetype next = 0;
    const QByteArray utf8 = sql.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '?') {
            text += utf8[i];
            continue;
        }
        if (next >= values.size()) d_->c.fail(sql, QStringLiteral("A value is missing."));
        const std::optional<QByteArray> value = boundUtf8(values[next++]);
        if (!value) {
            text += "NULL";
            continue;
        }
        char* quoted = PQescapeLiteral(d_->conn, value->constData(), size_t(value->size()));
        if (!quoted) d_->fail(nullptr);
        text += quoted;
        PQfreemem(quoted);
    }
    Result res;
    d_->exec(res,
             QStringLiteral("COPY (%1) TO STDOUT (FORMAT binary)").arg(QString::fromUtf8(text)),
             PGRES_COPY_OUT);
    d_->copyingOut = true;
    d_->copyHeaderRead = false;
    d_->ended = true; // no cursor to fetch from after the copy's last row
    d_->block.reset(nullptr);
}

// The next tuple of the binary copy: a field count, then each field's length
// (-1: NULL) and bytes. The first message begins with the format's header; a
// count of -1 ends the rows.
bool PostgresStream::Private::nextCopied() {
    for (;;) {
        if (messageAt == messageEnd) {
            PQfreemem(message);
            message = nullptr;
            messageAt = messageEnd = nullptr;
            const int n = PQgetCopyData(conn, &message, 0);
            if (n == -1) {
                copyingOut = false;
                Result end(PQgetResult(conn));
                while (PGresult* r = PQgetResult(conn))
                    PQclear(r);
                if (PQresultStatus(end.r) != PGRES_COMMAND_OK) fail(end.r);
                return false;
            }
            if (n < 0) {
                copyingOut = false;
                fail(nullptr);
            }
            messageAt = message;
            messageEnd = message + n;
        }
        const auto need = [this](qsizetype bytes) {
            if (messageEnd - messageAt < bytes)
                c.fail(QString(), QStringLiteral("The server's copy of the rows is cut short."));
        };
        if (!copyHeaderRead) {
            static const char signature[] = "PGCOPY\n\377\r\n";
            need(19);
            if (memcmp(messageAt, signature, 11) != 0)
                c.fail(QString(), QStringLiteral("The server's copy of the rows has no header."));
            const qint32 extension = bigEndian32(messageAt + 15);
            messageAt += 19;
            need(extension);
            messageAt += extension;
            copyHeaderRead = true;
        }
        if (messageAt == messageEnd) continue;
        need(2);
        const qint16 count = bigEndian16(messageAt);
        messageAt += 2;
        if (count < 0) {
            messageAt = messageEnd; // the trailer: what follows is the end of the copy
            continue;
        }
        fields.clear();
        for (qint16 i = 0; i < count; ++i) {
            need(4);
            const qint32 length = bigEndian32(messageAt);
            messageAt += 4;
            if (length < 0) {
                fields.emplace_back(nullptr, 0);
                continue;
            }
            need(length);
            fields.emplace_back(messageAt, length);
            messageAt += length;
        }
        return true;
    }
}

bool PostgresStream::fetch() {
    if (d_->copyingOut) return d_->nextCopied();
    if (d_->block.r && d_->row + 1 < PQntuples(d_->block.r)) {
        ++d_->row;
        return true;
    }
    if (d_->ended) return false;
    d_->exec(d_->block,
             QStringLiteral("FETCH FORWARD %1 FROM ").arg(d_->blockRows) +
                 QString::fromLatin1(d_->cursor),
             PGRES_TUPLES_OK);
    d_->row = 0;
    if (PQntuples(d_->block.r) < d_->blockRows) {
        d_->ended = true;
        Result res;
        d_->exec(res, QStringLiteral("CLOSE ") + QString::fromLatin1(d_->cursor), PGRES_COMMAND_OK);
        d_->open = false;
    }
    return PQntuples(d_->block.r) > 0;
}

const char* PostgresStream::value(int column, int* length) const {
    if (d_->message) {
        const auto& [data, size] = d_->fields[size_t(column)];
        *length = size;
        return data;
    }
    const PGresult* r = d_->block.r;
    if (PQgetisnull(r, d_->row, column)) {
        *length = 0;
        return nullptr;
    }
    *length = PQgetlength(r, d_->row, column);
    return PQgetvalue(r, d_->row, column);
}

} // namespace gravo::db
