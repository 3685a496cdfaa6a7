/*
 * Creates the rows each card holder needs for a working month, inserting only the ones that are
 * missing. Provisioner::load first reads which holders already have rows in each monthly table,
 * plus the rule table. Each Check* call then records a missing holder in those sets, counts it,
 * and queues the holder number per table; the sets keep repeated calls from adding the same row
 * twice. Queued numbers are written in chunks through one lazily built BatchInsert per table.
 * flush sends each table while the next table's rows are built. provisionCardHolders runs load,
 * the checks and flush inside one run transaction, and commits only after flush.
 */
#include "analysis/Provisioning.h"

#include "db/Statements.h"
#include "leave/MonthClose.h"
#include "syslib/Error.h"

#include <QDate>

namespace gravo::analysis {

namespace {
// Standard time given to a holder with no rule row. New rule rows get it, and a work-time row
// falls back to it when no rule is known.
constexpr int TableStandardTime = 176; // AttendRule's default
}

// Appends to whatever the caller passes and keeps columns and values parallel. Dates past the
// month's end fail isValid and are skipped, and dayOfWeek 1..5 is Monday to Friday. Example: in a
// month whose 1st is a Saturday, Day1 and Day2 are left out and Day3 is the first cell filled.
void rosterStartValues(int year, int month, const QString& defaultShift, QStringList& columns,
                       db::Values& values) {
    columns << QStringLiteral("Cycle") << QStringLiteral("Lock");
    values << 7 << 1;
    for (int d = 1; d <= 31; ++d) {
        const QDate date(year, month, d);
        if (date.isValid() && date.dayOfWeek() <= 5) {
            columns << QStringLiteral("Day%1").arg(d);
            values << defaultShift;
        }
    }
}

void appendRosterRow(const db::Connection& c, const QString& holderNo, int year, int month,
                     const QString& defaultShift) {
    QStringList cols{QStringLiteral("HolderNo"), QStringLiteral("YearStr"),
                     QStringLiteral("MonthStr")};
    db::Values values{holderNo, QString::number(year), QString::number(month)};
    rosterStartValues(year, month, defaultShift, cols, values);
    QStringList marks;
    // One placeholder per column, counting HolderNo, YearStr, MonthStr, Cycle, Lock and every
    // weekday column, so the marks match the values one to one.
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    c.run(QStringLiteral("Insert Into ArrangeData (%1) Values (%2)")
              .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
          values);
}

QString defaultShiftNo(const db::Connection& c) {
    QSqlQuery q = db::OpenTable(c, QStringLiteral("ShiftType"));
    // Takes whichever row OpenTable yields first; an empty ShiftType table gives an empty string.
    return db::next(q) ? q.value(QStringLiteral("ShiftNo")).toString() : QString();
}

Provisioner::Provisioner(db::Connection& c, int year, int month)
    : c_(c), year_(year), month_(month), yearStr_(QString::number(year)),
      monthStr_(QString::number(month)) {}

QSet<QString> Provisioner::present(const QString& table) const {
    QSet<QString> s;
    // The table name is passed through identifier, and the year and month are bound as strings.
    // HolderNo matching against the returned set is exact, including letter case.
    QSqlQuery q = c_.run(QStringLiteral("Select HolderNo From ") + c_.identifier(table) +
                             QStringLiteral(" Where YearStr = ? And MonthStr = ?"),
                         {yearStr_, monthStr_});
    while (db::next(q))
        s.insert(q.value(0).toString());
    return s;
}

void Provisioner::load() {
    patch_ = present(QStringLiteral("PatchData"));
    arrange_ = present(QStringLiteral("ArrangeData"));
    result_ = present(QStringLiteral("AttendResult"));
    worktime_ = present(QStringLiteral("WorkTimeData"));
    // Rules are keyed by lower-cased holder number. Two rule rows differing only in case collapse
    // into one entry, and the later row read wins.
    rules_.clear();
    QSqlQuery q = c_.run(QStringLiteral("Select HolderNo, StandardTime From AttendRule"));
    while (db::next(q))
        rules_.insert(q.value(0).toString().toLower(), q.value(1).toInt());
    defaultShift_ = defaultShiftNo(c_);
    rosterColumns_.clear();
    rosterValues_.clear();
    // The roster start values are computed once here and reused for every ArrangeData row, so load
    // must run before any Check call.
    rosterStartValues(year_, month_, defaultShift_, rosterColumns_, rosterValues_);
}

void Provisioner::wait(Table t, const QString& no) {
    waiting_[t] << no;
    // Flushes every table, not just this one. That is why no waiting list can grow past ChunkRows
    // before flush writes it.
    if (waiting_[t].size() >= ChunkRows) flush();
}

// The value order must match the column order that insert builds for the same table.
db::Values Provisioner::row(Table t, const QString& no) const {
    switch (t) {
    case Rule:
        return {no};
    case Arrange: {
        db::Values v;
        v.reserve(3 + rosterValues_.size());
        v << no << yearStr_ << monthStr_;
        v += rosterValues_;
        return v;
    }
    case WorkTime:
        // A part-timer's month is as long as his rule says, not the table's 176 hours.
        return {no, yearStr_, monthStr_, rules_.value(no.toLower(), TableStandardTime)};
    default:
        return {no, yearStr_, monthStr_};
    }
}

db::BatchInsert& Provisioner::insert(Table t) {
    std::unique_ptr<db::BatchInsert>& in = inserts_[t];
    // The insert is created on first use and cached, so its columns, including the roster columns
    // from load, are fixed from then on.
    if (in) return *in;
    // Indexed by the Table enum, so the names must stay in the enum's order.
    static const char* const names[Tables] = {"AttendRule", "ArrangeData", "AttendResult",
                                              "PatchData", "WorkTimeData"};
    QStringList columns{QStringLiteral("HolderNo")};
    if (t != Rule) columns << QStringLiteral("YearStr") << QStringLiteral("MonthStr");
    if (t == Arrange) columns += rosterColumns_;
    if (t == WorkTime) columns << QStringLiteral("StandardTime");
    // Chunks as large as the card import's: on a server each is one COPY, a
    // round trip and a statement's fixed cost per table and chunk.
    in = std::make_unique<db::BatchInsert>(c_, QLatin1String(names[t]), columns, QList<int>{0},
                                           ChunkRows);
    return *in;
}

void Provisioner::flush() {
    // Rule rows alone do not belong to a month, so only the other tables require the month to be
    // open.
    bool monthRows = false, any = false;
    for (int t = 0; t < Tables; ++t) {
        any = any || !waiting_[t].isEmpty();
        monthRows = monthRows || (t != Rule && !waiting_[t].isEmpty());
    }
    if (!any) return;
    // The month is checked open before its rows go: they are written in one
    // transaction under the run lock, in which no close can come.
    if (monthRows) leave::requireOpen(c_, year_, month_);
    // A table's rows (a chunk at most: wait flushes when a list is full) are made
    // while the table before is on its way (on a server, which stores it
    // meanwhile); nothing else uses the connection until it is told.
    db::BatchInsert* onItsWay = nullptr;
    for (int t = 0; t < Tables; ++t) {
        if (waiting_[t].isEmpty()) continue;
        db::BatchInsert& in = insert(Table(t));
        // std::exchange empties the list as it is taken, so a later flush will not send these
        // holders again.
        for (const QString& no : std::exchange(waiting_[t], {}))
            in.add(row(Table(t), no));
        // The previous table's send is collected only after this table's rows are built, so at
        // most one table is in flight. Example with Rule and Arrange queued: send Rule, build
        // Arrange, collect Rule, send Arrange, then collect Arrange after the loop.
        if (onItsWay) onItsWay->collect();
        in.send();
        onItsWay = &in;
    }
    if (onItsWay) onItsWay->collect();
}

void Provisioner::CheckRule(const QString& no) {
    if (rules_.contains(no.toLower())) return;
    // The holder is recorded with the default time, so a second call with different letter case is
    // not queued again.
    rules_.insert(no.toLower(), TableStandardTime);
    ++counts.AttendRule;
    wait(Rule, no);
}

void Provisioner::CheckPatch(const QString& no) {
    if (patch_.contains(no)) return;
    patch_.insert(no);
    ++counts.PatchData;
    wait(Patch, no);
}

void Provisioner::CheckArrangeData(const QString& no) {
    if (arrange_.contains(no)) return;
    arrange_.insert(no);
    ++counts.ArrangeData;
    wait(Arrange, no);
}

void Provisioner::CheckAttendResult(const QString& no) {
    if (result_.contains(no)) return;
    result_.insert(no);
    ++counts.AttendResult;
    wait(Result, no);
}

void Provisioner::CheckWorkTimeData(const QString& no) {
    if (worktime_.contains(no)) return;
    worktime_.insert(no);
    ++counts.WorkTimeData;
    wait(WorkTime, no);
}

void Provisioner::provisionHolder(const QString& no) {
    CheckRule(no);
    CheckPatch(no);
    CheckArrangeData(no);
    CheckAttendResult(no);
    CheckWorkTimeData(no);
    // Counted for every holder visited, even when all five rows already existed.
    ++counts.holders;
}

ProvisionCounts provisionCardHolders(db::Connection& c, int year, int month, Progress& progress) {
    // Two logins at once must not both add a holder's month rows.
    db::RunTransaction t(c);
    Provisioner p(c, year, month);
    p.load();
    QStringList holders;
    QSqlQuery q = db::OpenSql(c, QStringLiteral("Select * From HolderData Where PunchCard=1"));
    while (db::next(q)) {
        // Holders whose CardNo is blank or only spaces are skipped. A HolderNo listed twice is
        // visited twice, but its rows are only queued once.
        if (!q.value(QStringLiteral("CardNo")).toString().trimmed().isEmpty())
            holders << q.value(QStringLiteral("HolderNo")).toString();
    }
    progress.setMaximum(int(holders.size()));
    for (const QString& no : holders) {
        p.provisionHolder(no);
        progress.step();
    }
    // Must come before commit, or rows still waiting would not be in the transaction.
    p.flush();
    t.commit();
    return p.counts;
}

} // namespace gravo::analysis
