// The least any analysis of a month must do on SQLite, as a yardstick for
// `gravo-cli analyze`: in one write transaction, read what the run reads (holders,
// rules, shifts, the month's roster and result rows, confirmed leave, the
// range's punches of known holders and readers, the events already stored), delete
// the range's unconfirmed events, and write the given events and day codes
// through prepared statements. Plain sqlite3, no Qt.
//
//   gravo-bench-floor --db COPY.db --answers ANALYSED.db --month 2026-03
//
// ANALYSED.db is a copy on which the analysis has run: its unconfirmed events of
// the month and its result rows are what the floor writes. Loading them is not
// timed. Prints the seconds of the timed work and the rows written.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Db {
    sqlite3* h = nullptr;
    explicit Db(const std::string& file) {
        // The file is opened read-write without SQLITE_OPEN_CREATE, so a path that does not exist
        // is an error and no empty database is made.
        if (sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file);
        // A statement that meets another connection's lock retries for up to 15 seconds before
        // failing with SQLITE_BUSY.
        sqlite3_busy_timeout(h, 15000);
    }
    ~Db() { sqlite3_close(h); }
    void exec(const char* sql) const {
        char* err = nullptr;
        // err may stay null on failure, and the message then reads "?". The SQL is added to the
        // message so the failing statement can be named.
        if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string text = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(text + " in: " + sql);
        }
    }
};

// A prepared statement of one connection. db is kept only for its error text, and the statement is
// finalized when the object goes.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    const Db& db;
    Stmt(const Db& d, const std::string& sql) : db(d) {
        if (sqlite3_prepare_v2(d.h, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(d.h)) + " in: " + sql);
    }
    ~Stmt() { sqlite3_finalize(s); }
    // Returns true for each row and false once the statement is done. Any other code throws, so a
    // failed DELETE, INSERT or UPDATE stops the run before COMMIT.
    bool step() {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.h));
        return false;
    }
    void text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the string need not outlive the
        // call.
        sqlite3_bind_text(s, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
    }
    // Resets the statement and clears its bindings, so the next row starts with no value left from
    // the one before.
    void reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Reads every column of every row as the program must (text or number), so no
// read is skipped; returns the rows read.
long readAll(const Db& db, const std::string& sql, const std::vector<std::string>& params,
             size_t& bytes) {
    // Parameters are bound as text from index 1, in the order given.
    Stmt q(db, sql);
    for (size_t i = 0; i < params.size(); ++i)
        q.text(int(i + 1), params[i]);
    long rows = 0;
    const int n = sqlite3_column_count(q.s);
    while (q.step()) {
        ++rows;
        // An integer column adds its low bit and any other column adds its text length, so every
        // value is really fetched. A NULL column gives a null pointer and adds nothing.
        for (int c = 0; c < n; ++c)
            if (sqlite3_column_type(q.s, c) == SQLITE_INTEGER)
                bytes += size_t(sqlite3_column_int64(q.s, c) & 1);
            else if (sqlite3_column_text(q.s, c))
                bytes += size_t(sqlite3_column_bytes(q.s, c));
    }
    // The count of rows the statement gave, used by the caller as the number of punches.
    return rows;
}

// One AbsentData row to write again. hasRec is false when RecDateTime was NULL, and the NULL is
// then bound again.
struct Event {
    std::string holder, sche, code, rec;
    long long delta = 0;
    bool hasRec = false;
};

// One AttendResult row: its DataNo and its day codes from Day1 up. nulls runs beside days, because
// col() turns NULL into "" and only this flag keeps NULL apart from ''.
struct Result {
    long long dataNo = 0;
    std::vector<std::string> days;
    std::vector<bool> nulls;
};

// The length comes from sqlite3_column_bytes rather than from a terminating zero. It is read after
// sqlite3_column_text, so it counts the text form.
std::string col(sqlite3_stmt* s, int i) {
    const auto* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(s, i)))
             : std::string();
}

// days(1, 3, "Day") gives "Day1, Day2, Day3".
std::string days(int first, int last, const char* prefix) {
    std::string out;
    for (int d = first; d <= last; ++d)
        out += std::string(d > first ? ", " : "") + prefix + std::to_string(d);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::string dbFile, answers, month;
    // Arguments are read in pairs. An unknown flag is skipped together with its value, and a lone
    // last argument is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--db")
            dbFile = argv[i + 1];
        else if (a == "--answers")
            answers = argv[i + 1];
        else if (a == "--month")
            month = argv[i + 1];
    }
    // Only the length of the month is checked: "2026-03" passes.
    if (dbFile.empty() || answers.empty() || month.size() != 7) {
        std::fprintf(stderr, "usage: %s --db COPY.db --answers ANALYSED.db --month YYYY-MM\n",
                     argv[0]);
        return 2;
    }
    try {
        const int year = std::atoi(month.substr(0, 4).c_str()),
                  mon = std::atoi(month.substr(5, 2).c_str());
        // The month lengths of a common year; February gains a day in a leap year. For 2024-02
        // last is 29, and for 1900-02 it is 28, because 1900 is divisible by 100 but not by 400.
        static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int last = lengths[mon - 1] + (mon == 2 && leap ? 1 : 0);
        // For 2026-03 the range is "2026-03-01 00:00:00.000" to "2026-03-31 23:59:59.999", and
        // each BETWEEN below uses it.
        const std::string date1 = month + "-01 00:00:00.000";
        const std::string date2 = month + "-" + std::to_string(last) + " 23:59:59.999";
        // Year and month without leading zeros: March is matched as MonthStr "3".
        const std::string y = std::to_string(year), m = std::to_string(mon);

        // What the analysis wrote, read from the analysed copy (not timed).
        std::vector<Event> events;
        std::vector<Result> results;
        {
            Db a(answers);
            Stmt q(
                a,
                "SELECT HolderNo, ScheDateTime, AttendNo, RecDateTime, DeltaTime FROM AbsentData "
                "WHERE Confirm = 0 AND ScheDateTime BETWEEN ? AND ? ORDER BY DataNo");
            q.text(1, date1);
            q.text(2, date2);
            while (q.step())
                events.push_back({col(q.s, 0), col(q.s, 1), col(q.s, 2), col(q.s, 3),
                                  sqlite3_column_int64(q.s, 4),
                                  sqlite3_column_type(q.s, 3) != SQLITE_NULL});
            // Only Day1 to Day<last> are read, so column d of the row is day d.
            Stmt r(a, "SELECT DataNo, " + days(1, last, "Day") +
                          " FROM AttendResult WHERE YearStr = ? AND MonthStr = ?");
            r.text(1, y);
            r.text(2, m);
            while (r.step()) {
                Result row{sqlite3_column_int64(r.s, 0), {}, {}};
                for (int d = 1; d <= last; ++d) {
                    row.days.push_back(col(r.s, d));
                    row.nulls.push_back(sqlite3_column_type(r.s, d) == SQLITE_NULL);
                }
                results.push_back(std::move(row));
            }
        }

        // Only the work on the copy is timed, including opening and closing its connection.
        const auto start = std::chrono::steady_clock::now();
        size_t bytes = 0;
        long punches = 0;
        {
            Db db(dbFile);
            db.exec("PRAGMA synchronous=NORMAL");
            // BEGIN IMMEDIATE takes the write lock before the first read. All reads, the delete
            // and the writes then run in one transaction, with no upgrade from a read lock later.
            db.exec("BEGIN IMMEDIATE");
            readAll(db, "SELECT HolderNo, HolderName, DepartmentNo, PunchCard FROM HolderData", {},
                    bytes);
            readAll(db,
                    "SELECT HolderNo, EffectiveTime, EarlyTime, LaterLate, LaterAbsent, "
                    "AdvanceEarly, AdvanceAbsent "
                    "FROM AttendRule",
                    {}, bytes);
            readAll(db, "SELECT * FROM ShiftType", {}, bytes);
            readAll(db,
                    "SELECT HolderNo, " + days(1, last, "Day") +
                        " FROM ArrangeData WHERE YearStr = ? AND MonthStr = ?",
                    {y, m}, bytes);
            readAll(db,
                    "SELECT DataNo, HolderNo FROM AttendResult WHERE YearStr = ? AND MonthStr = ? "
                    "ORDER BY HolderNo, DataNo",
                    {y, m}, bytes);
            readAll(db,
                    "SELECT LeaveData.HolderNo, LeaveData.LeaveDate, LeaveData.AttendNo, "
                    "LeaveData.FromTime, "
                    "LeaveData.ToTime FROM LeaveData JOIN HolderData ON LeaveData.HolderNo = "
                    "HolderData.HolderNo "
                    "WHERE LeaveData.Confirm = 1 AND LeaveData.LeaveDate BETWEEN ? AND ?",
                    {date1, date2}, bytes);
            // The count of punch rows read is printed as the punch figure.
            punches =
                readAll(db,
                        "SELECT AttendData.HolderNo, AttendData.RecDateTime FROM AttendData "
                        "WHERE AttendData.HolderNo IN (SELECT HolderNo FROM HolderData) "
                        "AND AttendData.RecDateTime BETWEEN ? AND ? "
                        "AND AttendData.ControllerID IN (SELECT ControllerID FROM ControllerData) "
                        "ORDER BY AttendData.HolderNo, AttendData.RecDateTime",
                        {date1, date2}, bytes);
            // Deletes every unconfirmed event of the range, with no department filter.
            Stmt del(db,
                     "DELETE FROM AbsentData WHERE Confirm = 0 AND ScheDateTime BETWEEN ? AND ?");
            del.text(1, date1);
            del.text(2, date2);
            // A DELETE gives no rows, so step() returns false here or throws.
            del.step();
            // Read after the delete, so only the events that remain are read.
            readAll(db,
                    "SELECT HolderNo, ScheDateTime, AttendNo FROM AbsentData WHERE ScheDateTime "
                    "BETWEEN ? AND ?",
                    {date1, date2}, bytes);

            Stmt ins(
                db,
                "INSERT INTO AbsentData (HolderNo, ScheDateTime, AttendNo, RecDateTime, DeltaTime) "
                "VALUES (?, ?, ?, ?, ?)");
            // Each event is bound in full, stepped once and reset, so one prepared INSERT serves
            // all rows.
            for (const Event& e : events) {
                ins.text(1, e.holder);
                ins.text(2, e.sche);
                ins.text(3, e.code);
                if (e.hasRec)
                    ins.text(4, e.rec);
                else
                    sqlite3_bind_null(ins.s, 4);
                sqlite3_bind_int64(ins.s, 5, e.delta);
                ins.step();
                ins.reset();
            }
            // For last = 3 the SET list is "Day1 = ?, Day2 = ?, Day3 = ?", and DataNo becomes
            // parameter last + 1.
            std::string sets;
            for (int d = 1; d <= last; ++d)
                sets += (d > 1 ? ", Day" : "Day") + std::to_string(d) + " = ?";
            Stmt upd(db, "UPDATE AttendResult SET " + sets + " WHERE DataNo = ?");
            for (const Result& r : results) {
                for (int d = 0; d < last; ++d)
                    if (r.nulls[size_t(d)])
                        sqlite3_bind_null(upd.s, d + 1);
                    else
                        upd.text(d + 1, r.days[size_t(d)]);
                // Each row is written whether or not its codes differ from the copy's.
                sqlite3_bind_int64(upd.s, last + 1, r.dataNo);
                upd.step();
                upd.reset();
            }
            db.exec("COMMIT");
        }
        // The time includes the COMMIT and the closing of the copy at the end of the block above.
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // daycodes counts every cell written: 100 rows of a 31-day month give 3100.
        std::printf("floor %.3f s punches %ld events %zu daycodes %zu\n", secs, punches,
                    events.size(), results.size() * size_t(last));
        // bytes feeds the exit code, so the sum of the column reads is used. Only a sum equal to
        // size_t(-1) would give 1.
        return bytes == size_t(-1) ? 1 : 0;
    } catch (const std::exception& e) {
        // Open, prepare and step failures all end here with their message and exit code 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
