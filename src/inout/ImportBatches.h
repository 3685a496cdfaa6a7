#pragma once
#include "db/Connection.h"

#include <functional>
#include <QSet>

namespace gravo::inout {

// Commits every `size` units of work and once more at the end. A cancel or a field
// error keeps the units done (after `finish`, which writes what waits in memory);
// a database error rolls back the batch in hand. With Lock::Run each batch holds
// the database's run lock (db::RunTransaction), so that two imports of the same
// keys at once take turns: a batch sees what the other's batches committed.
class Batches {
public:
    enum class Lock { Write, Run };
    Batches(db::Connection& c, int size, Lock lock = Lock::Write)
        : c_(c), size_(size), lock_(lock) {
        begin();
    }
    ~Batches();
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;

    void unitDone();
    // Whether the next unitDone commits: the moment to write what waits in memory.
    bool commitsNext() const { return units_ + 1 >= size_; }
    // The units the batch in hand still takes before it commits.
    int left() const { return size_ - units_; }
    // Runs the work, then finish, and commits.
    void run(const std::function<void()>& work, const std::function<void()>& finish = {});

private:
    void begin();
    void commit();
    db::Connection& c_;
    int size_;
    Lock lock_;
    int units_ = 0;
    bool open_ = true;
};

// Why a value does not fit its attendance column, empty when it fits.
QString tooLong(const QString& value, const char* table, const char* column, const char* what);

// A key as the imports compare it: without case.
inline QString lowered(const QString& s) {
    return s.toLower();
}

// The keys of a column of an attendance table, lowered.
QSet<QString> keysOf(const db::Connection& c, const char* table, const char* column);

// Whether a key not among those read at the start is stored by now (by another
// import at the same time); it is then added to `known`.
bool storedMeanwhile(const db::Connection& c, const char* table, const char* column,
                     const QString& key, QSet<QString>& known);

} // namespace gravo::inout
