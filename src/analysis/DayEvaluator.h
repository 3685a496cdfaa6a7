#pragma once
#include "syslib/ShiftClock.h"

#include <array>
#include <QDateTime>
#include <QList>
#include <QString>

namespace gravo::analysis {

// The holder's rule tolerances, whole minutes.
struct Tolerances {
    int EffectiveTime = 0, EarlyTime = 0, LaterLate = 0, LaterAbsent = 0, AdvanceEarly = 0,
        AdvanceAbsent = 0;
};

struct HolderStruct {
    QString HolderNo, HolderName, DepartmentNo;
    bool PunchCard = false;
    Tolerances rule;
};

// A ShiftType row as stored; found is false for a number that names no shift.
struct ShiftRow {
    bool found = false;
    QString ShiftNo, ShiftName;
    std::array<QString, 6> StartTime, EndTime;
    std::array<bool, 6> StartCheck{}, EndCheck{};
};

struct SectionStruct {
    QString startText, endText;
    quint8 startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
    bool startCheck = false, endCheck = false;
};

struct ShiftStruct {
    QString ShiftNo, ShiftName;
    std::array<SectionStruct, 6> section;
    int inUse = 0;    // sections in use: those before the first blank start time
    ShiftClock clock; // the sections laid on their day: a night section ends the next day
    QDate day;        // the day the sections are laid on
    QDateTime windowStart, windowEnd; // the punch window of the day
};

struct SlotStruct {
    QString code, from = QStringLiteral("00:00"), to = QStringLiteral("00:00"), name;
};

struct ResultStruct {
    std::array<QString, 6> start, end, startName, endName;
    std::array<SlotStruct, 2> leave, overtime;
    QString day, dayName;
};

struct EarlyDataStruct {
    QString HolderNo, code;
    QDateTime punch, scheduled;
    QDate day;
};

// An event waiting to be written into AbsentData.
struct AbsentEvent {
    QString HolderNo, code;
    QDateTime scheduled, punch; // punch invalid: none
    QDate day; // the day judged: a night's events may be scheduled on the next date
};

} // namespace gravo::analysis

// Moved as bytes when a queue grows.
Q_DECLARE_TYPEINFO(gravo::analysis::AbsentEvent, Q_RELOCATABLE_TYPE);

namespace gravo::analysis {

// Judges one holder's day against his shift and tolerances: classifies each punch
// against the section starts and ends, applies the leaves and derives the day
// code, and queues the late, early and both-late-and-early events. The caller
// decides when a holder, a shift or a day starts; the state stays in between.
class DayEvaluator {
public:
    void setWorkMonth(int year, int month) {
        year_ = year;
        month_ = month;
    }

    void LoadHolder(const HolderStruct& h);
    // Loads the shift laid on the date of d.
    void LoadShift(const ShiftRow& row, const QDateTime& d);
    // Lays the loaded shift on another day (the same shift on the next day of a run).
    void setDay(const QDate& day);
    void ResetResult();
    void AnalyzePunch(const QDateTime& t);
    void DecideResult(bool queueEvents, int day);
    static bool IsLeaveTime(const QString& from, const QString& to, const QString& t);
    void QueueAbsent(const QString& holder, const QString& code, const QDateTime& scheduled,
                     const QDateTime& punch = QDateTime(), const QDate& day = QDate());

    void setLeave(int slot, const QString& code, const QString& from, const QString& to);
    void clearLeaves();

    // The hour (characters 1-2) and minute (4-5) of a time text, 0 when not a number.
    static int hourOf(const QString& text);
    static int minuteOf(const QString& text);
    // Whether every time of the sections in use is a clock time (the editor takes any text).
    bool shiftTimesValid() const;

    HolderStruct holder;
    ShiftStruct shift;
    ResultStruct result;
    EarlyDataStruct early;
    QList<AbsentEvent> queue;

    // When section i starts and ends on the day the shift is laid on.
    QDateTime startAt(int i) const;
    QDateTime endAt(int i) const;

private:
    int year_ = 0, month_ = 0;
};

} // namespace gravo::analysis
