#include "analysis/Provisioning.h"

#include "db/Statements.h"
#include "leave/MonthClose.h"
#include "syslib/Error.h"

#include <QDate>

namespace gravo::analysis {

namespace {
constexpr int TableStandardTime = 176; // AttendRule's default
}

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
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    c.run(QStringLiteral("Insert Into ArrangeData (%1) Values (%2)")
              .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
          values);
}

QString defaultShiftNo(const db::Connection& c) {
    QSqlQuery q = db::OpenTable(c, QStringLiteral("ShiftType"));
    return db::next(q) ? q.value(QStringLiteral("ShiftNo")).toString() : QString();
}

Provisioner::Provisioner(db::Connection& c, int year, int month)
    : c_(c), year_(year), month_(month), yearStr_(QString::number(year)),
      monthStr_(QString::number(month)) {}

QSet<QString> Provisioner::present(const QString& table) const {
    QSet<QString> s;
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
    rules_.clear();
    QSqlQuery q = c_.run(QStringLiteral("Select HolderNo, StandardTime From AttendRule"));
    while (db::next(q))
        rules_.insert(q.value(0).toString().toLower(), q.value(1).toInt());
    defaultShift_ = defaultShiftNo(c_);
}

void Provisioner::add(const QString& table, const QStringList& columns, db::Values row) {
    std::unique_ptr<db::BatchInsert>& insert = inserts_[table];
    // Chunks as large as the card import's: on a server each is one COPY, a
    // round trip and a statement's fixed cost per table and chunk.
    if (!insert)
        insert = std::make_unique<db::BatchInsert>(c_, table, columns, QList<int>{0}, ChunkRows);
    // A month row's month is checked open when its chunk begins: a chunk is
    // written in one transaction under the run lock, in which no close can come.
    if (insert->pending() == 0 && table != QLatin1String("AttendRule"))
        leave::requireOpen(c_, year_, month_);
    insert->add(std::move(row));
    if (insert->full()) insert->flush();
}

void Provisioner::flush() {
    for (auto& [table, insert] : inserts_)
        insert->flush();
}

void Provisioner::insertMonthRow(const QString& table, const QString& no,
                                 const QStringList& extraColumns, const db::Values& extraValues) {
    QStringList cols{QStringLiteral("HolderNo"), QStringLiteral("YearStr"),
                     QStringLiteral("MonthStr")};
    db::Values values{no, yearStr_, monthStr_};
    cols += extraColumns;
    values += extraValues;
    add(table, cols, std::move(values));
}

void Provisioner::CheckRule(const QString& no) {
    if (rules_.contains(no.toLower())) return;
    add(QStringLiteral("AttendRule"), {QStringLiteral("HolderNo")}, {no});
    rules_.insert(no.toLower(), TableStandardTime);
    ++counts.AttendRule;
}

void Provisioner::CheckPatch(const QString& no) {
    if (patch_.contains(no)) return;
    insertMonthRow(QStringLiteral("PatchData"), no);
    patch_.insert(no);
    ++counts.PatchData;
}

void Provisioner::CheckArrangeData(const QString& no) {
    if (arrange_.contains(no)) return;
    QStringList cols;
    db::Values values;
    rosterStartValues(year_, month_, defaultShift_, cols, values);
    insertMonthRow(QStringLiteral("ArrangeData"), no, cols, values);
    arrange_.insert(no);
    ++counts.ArrangeData;
}

void Provisioner::CheckAttendResult(const QString& no) {
    if (result_.contains(no)) return;
    insertMonthRow(QStringLiteral("AttendResult"), no);
    result_.insert(no);
    ++counts.AttendResult;
}

void Provisioner::CheckWorkTimeData(const QString& no) {
    if (worktime_.contains(no)) return;
    // A part-timer's month is as long as his rule says, not the table's 176 hours.
    insertMonthRow(QStringLiteral("WorkTimeData"), no, {QStringLiteral("StandardTime")},
                   {rules_.value(no.toLower(), TableStandardTime)});
    worktime_.insert(no);
    ++counts.WorkTimeData;
}

void Provisioner::provisionHolder(const QString& no) {
    CheckRule(no);
    CheckPatch(no);
    CheckArrangeData(no);
    CheckAttendResult(no);
    CheckWorkTimeData(no);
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
        if (!q.value(QStringLiteral("CardNo")).toString().trimmed().isEmpty())
            holders << q.value(QStringLiteral("HolderNo")).toString();
    }
    progress.setMaximum(int(holders.size()));
    for (const QString& no : holders) {
        p.provisionHolder(no);
        progress.step();
    }
    p.flush();
    t.commit();
    return p.counts;
}

} // namespace gravo::analysis
