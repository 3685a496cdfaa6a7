#pragma once
#include "db/Connection.h"

#include <memory>
#include <QDateTime>

namespace gravo::db {

class PostgresStream;

// Reads (holder number, punch time) rows of a statement in order, as the
// analysis's punch pass needs them: hundreds of thousands of rows a month. On
// SQLite the rows come straight from the engine's handle of the same connection
// (and transaction), without the per-value conversions of the generic query;
// on PostgreSQL streamed by the server (COPY … TO STDOUT) on the driver's own connection;
// elsewhere through the query. All give the same rows.
class PunchReader {
public:
    PunchReader(const Connection& c, const QString& sql, const Values& values);
    ~PunchReader();
    PunchReader(const PunchReader&) = delete;
    PunchReader& operator=(const PunchReader&) = delete;

    // Moves to the next row; false after the last. Throws DbError.
    bool next();
    // The row's holder number (shared with the previous row's when it is the same).
    const QString& holderNo() const { return holderNo_; }
    // The row's time; invalid when the stored value is no date and time.
    const QDateTime& time() const { return time_; }

private:
    struct Native;
    void setHolder(const char* h, int length);
    bool end() {
        ended_ = true;
        return false;
    }
    const Connection& c_;
    std::unique_ptr<Native> native_;
    std::unique_ptr<PostgresStream> server_;
    std::unique_ptr<QSqlQuery> query_;
    QByteArray lastHolder_;
    QString holderNo_;
    QDateTime time_;
    QString indexOrderOff_; // undoes what made the server follow the index
    bool ended_ = false;
};

} // namespace gravo::db
