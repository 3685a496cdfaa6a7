#pragma once
#include "db/Connection.h"

#include <functional>
#include <QSet>

namespace gravo::inout {

// Commits every `size` units of work and once more at the end. A cancel or a field
// error keeps the units done (after `finish`, which writes what waits in memory);
// a database error rolls back the batch in hand.
class Batches {
public:
    Batches(db::Connection& c, int size) : c_(c), size_(size) { c_.begin(); }
    ~Batches();
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;

    void unitDone();
    // Runs the work, then finish, and commits.
    void run(const std::function<void()>& work, const std::function<void()>& finish = {});

private:
    void commit();
    db::Connection& c_;
    int size_;
    int units_ = 0;
    bool open_ = true;
};

// Why a value does not fit its attendance column, empty when it fits.
QString tooLong(const QString& value, const char* table, const char* column, const char* what);

// A key as the imports compare it: without case.
inline QString lowered(const QString& s) { return s.toLower(); }

// The keys of a column of an attendance table, lowered.
QSet<QString> keysOf(const db::Connection& c, const char* table, const char* column);

} // namespace gravo::inout
