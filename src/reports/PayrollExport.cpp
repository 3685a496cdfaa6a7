/*
 * Builds a month's payroll figures per holder and writes them as CSV or XLSX, optionally closing
 * the month under the same transaction. payrollTable reads the month's closed state, refreshes
 * attendance, takes the attendance cross table, and reads the working-time and patch listings plus
 * late and early minutes, all keyed by trimmed upper-case holder number. It joins these into one
 * HolderFigures per holder, then lays them out wide or long. exportPayroll summarises the table
 * and writes the file. When closing, it closes the month, writes the file and only then commits.
 * unconfirmedRecords counts unconfirmed leave, overtime and event records.
 */
#include "reports/PayrollExport.h"

#include <optional>

#include "analysis/AttendanceStats.h"
#include "db/Conditions.h"
#include "db/DepartmentFilter.h"
#include "leave/MonthClose.h"
#include "masterdata/PayCodes.h"
#include "reports/ReportCatalog.h"
#include "reports/StatisticsPrint.h"
#include "reports/XlsxExport.h"
#include "syslib/AtomicFile.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"
#include "syslib/Session.h"

#include <optional>
#include <QFileInfo>
#include <QSet>
#include <QSqlRecord>

namespace gravo::reports {

namespace {

const QString Late = QStringLiteral("LA");
const QString Early = QStringLiteral("EA");
const QString Absent = QStringLiteral("X");
// A day's hours where a holder has no shift in the month to tell them.
constexpr double DefaultDayHours = 8;

// For month 4, date1 is the start of the 1st, and first.addMonths(1).addDays(-1) makes date2 the
// end of the 30th.
db::NamedValues monthRange(int year, int month) {
    const QDate first(year, month, 1);
    return {{QStringLiteral(":date1"), dayStart(first)},
            {QStringLiteral(":date2"), dayEnd(first.addMonths(1).addDays(-1))}};
}

// A month listing's numbers by holder (upper case), read by the report's own
// statement after its window's computation; a closed month's as they were frozen.
QHash<QString, QSqlRecord> listing(db::Connection& c, const Session& s, const QString& report,
                                   const ReportParams& p, bool frozen, Progress& progress) {
    // An open month is recomputed before its statement is read. A closed month skips the
    // recomputation, so its stored figures stay as they were.
    if (!frozen) computeStatistics(report, c, p, progress);
    const ReportRequest r = buildReport(report, s, c, p);
    QSqlQuery q = c.runNamed(r.sql, r.values);
    QHash<QString, QSqlRecord> out;
    // Keys are trimmed and upper-cased to match the attendance rows. If a holder appears twice,
    // insert keeps the last record.
    while (db::next(q))
        out.insert(q.value(QStringLiteral("HolderNo")).toString().trimmed().toUpper(), q.record());
    return out;
}

// The minutes of the month's late arrivals and early leavings by holder and code.
QHash<QString, double> eventMinutes(const db::Connection& c, int year, int month) {
    QSqlQuery q = c.runNamed(
        QStringLiteral("Select HolderNo, AttendNo, Sum(DeltaTime) From AbsentData Where "
                       "ScheDateTime Between :date1 And :date2 And AttendNo In ('LA', 'EA') "
                       "Group By HolderNo, AttendNo"),
        monthRange(year, month));
    QHash<QString, double> out;
    while (db::next(q))
        out[q.value(0).toString().trimmed().toUpper() + QLatin1Char('\x1f') +
            q.value(1).toString().trimmed().toUpper()] += q.value(2).toDouble();
    return out;
}

// Whether a code's total counts hours (leave counted in hours, overtime) rather
// than days or events.
QSet<QString> hourCodes(const db::Connection& c) {
    QSet<QString> out;
    // Membership is decided only by the AttendType group and unit conditions in this query. Codes
    // are stored upper-cased, so callers look them up the same way.
    QSqlQuery q = c.run(QStringLiteral(
        "Select AttendNo From AttendType Where AttendGroup = '1' Or (AttendGroup = '3' And "
        "AttendUnit = '0')"));
    while (db::next(q))
        out.insert(q.value(0).toString().trimmed().toUpper());
    return out;
}

QString number(double v) {
    return QString::number(v);
}

double value(const QSqlRecord& r, const char* column) {
    // A holder missing from a listing gets an empty QSqlRecord from QHash::value, so every figure
    // reads as 0.
    return r.isEmpty() ? 0 : r.value(QString::fromLatin1(column)).toDouble();
}

struct HolderFigures {
    const db::CrossRow* row;
    QSqlRecord work, patch;
    double lateMinutes, earlyMinutes;

    // A code the holder has no total for counts as 0.
    double total(const QString& code) const { return row->totals.value(code, 0); }
    // The hours of a day worked: the month's arranged hours per day with a shift.
    double dayHours() const {
        const double days = value(work, "StandardDay");
        // For example, ArrangeTime 160 over StandardDay 20 gives 8 hours a day. With zero or no
        // days, DefaultDayHours is used.
        return days > 0 ? value(work, "ArrangeTime") / days : DefaultDayHours;
    }
};

// The order matches the values wideTable appends for each row. The WorkedDays column is filled
// from ActualDay. exportPayroll subtracts the size of this list to count the code columns.
const QStringList FixedColumns = {QStringLiteral("HolderNo"),       QStringLiteral("HolderName"),
                                  QStringLiteral("DepartmentName"), QStringLiteral("StandardTime"),
                                  QStringLiteral("ArrangeTime"),    QStringLiteral("ActualTime"),
                                  QStringLiteral("WorkedDays"),     QStringLiteral("LateCount"),
                                  QStringLiteral("LateMinutes"),    QStringLiteral("EarlyCount"),
                                  QStringLiteral("EarlyMinutes"),   QStringLiteral("AbsentDays")};

DataSet wideTable(const Session& s, const QList<HolderFigures>& holders, const QStringList& codes) {
    DataSet d;
    d.name = QStringLiteral("Payroll");
    // Code columns go between the fixed columns and the final PatchDays column.
    d.columns = FixedColumns + codes + QStringList{QStringLiteral("PatchDays")};
    for (const HolderFigures& h : holders) {
        QStringList row{h.row->holderNo, h.row->holderName,
                        db::departmentShown(s, h.row->departmentName)};
        for (const char* col : {"StandardTime", "ArrangeTime", "ActualTime", "ActualDay"})
            row << number(value(h.work, col));
        row << number(h.total(Late)) << number(h.lateMinutes) << number(h.total(Early))
            << number(h.earlyMinutes) << number(h.total(Absent));
        for (const QString& code : codes)
            row << number(h.total(code));
        row << number(value(h.patch, "PatchDays"));
        d.rows << row;
    }
    return d;
}

// A code's figure in the pay code's unit: hours or days as the code counts them,
// late and early as their minutes in hours or their number of days, converted
// with the holder's hours of a day where the units differ.
double quantity(const HolderFigures& h, const QString& code, bool countsHours,
                masterdata::PayUnit unit) {
    const bool hours = unit == masterdata::PayUnit::Hours;
    if (code == Late || code == Early) {
        // In a day unit, late and early give their total from the attendance row instead of
        // minutes.
        if (!hours) return h.total(code);
        return (code == Late ? h.lateMinutes : h.earlyMinutes) / 60.0;
    }
    const double v = h.total(code);
    // A day-counted code in an hour unit is multiplied by the holder's day hours: 2 days at 7.5
    // hours gives 15. The opposite direction divides.
    if (countsHours == hours) return v;
    return hours ? v * h.dayHours() : v / h.dayHours();
}

DataSet longTable(const Session& s, const db::Connection& c, const QList<HolderFigures>& holders,
                  const QStringList& codes) {
    const QHash<QString, masterdata::PayCode> pay = masterdata::payCodes(c);
    const QSet<QString> inHours = hourCodes(c);
    const QString company =
        s.ReadSetting(QStringLiteral("System"), QStringLiteral("CompanyName"), QString());
    DataSet d;
    d.name = QStringLiteral("Payroll");
    d.columns = QStringList{QStringLiteral("Company"), QStringLiteral("HolderNo"),
                            QStringLiteral("PayCode"), QStringLiteral("Quantity")};
    for (const HolderFigures& h : holders)
        for (const QString& code : codes) {
            // Codes without a pay code are left out of the long table.
            const auto p = pay.constFind(code.toUpper());
            if (p == pay.cend()) continue;
            const double q = quantity(h, code, inHours.contains(code.toUpper()), p->unit);
            // Quantities that print as 0.00 are skipped: 0.004 gives qRound64(0.4) = 0 and is
            // dropped, while 0.01 is kept.
            if (qRound64(q * 100) == 0) continue;
            d.rows << QStringList{company, h.row->holderNo, p->code, QString::number(q, 'f', 2)};
        }
    return d;
}

void writeCsv(const DataSet& d, const QString& path, bool byteOrderMark) {
    QByteArray bytes = d.csv().toUtf8();
    // These three bytes are the UTF-8 byte order mark.
    if (byteOrderMark) bytes.prepend("\xEF\xBB\xBF");
    AtomicFile::write(path, bytes);
}

void writeFile(const DataSet& d, const PayrollRequest& r) {
    // An .xlsx suffix in any case writes a workbook titled with a zero-padded month, for example
    // "Payroll 2025-03" for year 2025, month 3. Any other suffix writes CSV.
    if (QFileInfo(r.path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        exportXlsx(
            d, QString(),
            QStringLiteral("Payroll %1-%2").arg(r.year).arg(r.month, 2, 10, QLatin1Char('0')),
            r.path);
    else
        writeCsv(d, r.path, r.byteOrderMark);
}

} // namespace

std::optional<PayrollLayout> payrollLayoutOf(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("wide")) return PayrollLayout::Wide;
    if (n == QLatin1String("long")) return PayrollLayout::Long;
    return std::nullopt;
}

bool isPayrollFile(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("csv") || ext == QLatin1String("xlsx");
}

DataSet payrollTable(db::Connection& c, const Session& s, const PayrollRequest& r,
                     Progress& progress) {
    ReportParams p;
    p.year = r.year;
    p.month = r.month;
    p.department = r.department;
    // The closed state is read before any refresh, and it decides whether the listings are
    // recomputed or read as frozen.
    const bool frozen = leave::monthState(c, r.year, r.month).closed;
    analysis::refreshAttendance(c, r.year, r.month);
    const db::CrossTable att = analysis::attendanceStatistics(c, r.department);
    const QHash<QString, QSqlRecord> work =
        listing(c, s, QStringLiteral("WorkTime"), p, frozen, progress);
    const QHash<QString, QSqlRecord> patch =
        listing(c, s, QStringLiteral("PatchSta"), p, frozen, progress);
    const QHash<QString, double> minutes = eventMinutes(c, r.year, r.month);

    QList<HolderFigures> holders;
    for (const db::CrossRow& row : att.rows) {
        if (row.holderNo.trimmed().isEmpty()) continue; // a department without holders
        const QString key = row.holderNo.trimmed().toUpper();
        // HolderFigures keeps a pointer into att.rows. That is valid only while att lives, which
        // is until the table below is built.
        holders.append({&row, work.value(key), patch.value(key),
                        minutes.value(key + QLatin1Char('\x1f') + Late),
                        minutes.value(key + QLatin1Char('\x1f') + Early)});
    }
    // The long layout keeps LA, EA and X among its codes, because quantity converts them like any
    // other code.
    if (r.layout == PayrollLayout::Long) return longTable(s, c, holders, att.allCodes());
    QStringList codes;
    // The wide layout drops LA, EA and X, which already have fixed columns; the comparison ignores
    // case.
    for (const QString& code : att.allCodes())
        if (code.compare(Late, Qt::CaseInsensitive) != 0 &&
            code.compare(Early, Qt::CaseInsensitive) != 0 &&
            code.compare(Absent, Qt::CaseInsensitive) != 0)
            codes << code;
    return wideTable(s, holders, codes);
}

PayrollSummary exportPayroll(db::Connection& c, const Session& s, const PayrollRequest& r,
                             Progress& progress, const MonthCloser& closeMonth) {
    // The extension is checked before any computation or locking.
    if (!isPayrollFile(r.path))
        throw Error(QStringLiteral("PayrollFileType"),
                    QStringLiteral("Choose a file ending in .csv or .xlsx."));
    // Closing: the figures are computed under the run lock that closes the month,
    // so no analysis or import elsewhere can change them between the file and the
    // close.
    std::optional<db::RunTransaction> tx;
    // A transaction is opened only when closing, so the figures and the close share one run lock.
    if (closeMonth) tx.emplace(c);
    const DataSet d = payrollTable(c, s, r, progress);
    PayrollSummary sum;
    sum.path = r.path;
    sum.rows = int(d.rows.size());
    QSet<QString> holders, codes;
    const int holderColumn = d.column(QStringLiteral("HolderNo"));
    for (const QStringList& row : d.rows)
        holders.insert(row.value(holderColumn).toUpper());
    sum.holders = int(holders.size());
    if (r.layout == PayrollLayout::Long) {
        for (const QStringList& row : d.rows)
            codes.insert(row.value(2));
        sum.codes = int(codes.size());
    } else {
        // The wide layout's code columns are all columns minus the twelve fixed ones and the final
        // PatchDays.
        sum.codes = int(d.columns.size() - FixedColumns.size() - 1);
    }
    if (!closeMonth) {
        writeFile(d, r);
        return sum;
    }
    // Closing comes before the write and the commit. If closeMonth or writeFile throws, the
    // function leaves before the commit.
    closeMonth(c);
    writeFile(d, r);
    try {
        tx->commit();
    } catch (...) {
        QFile::remove(r.path); // a file for a month left open would claim otherwise
        throw;
    }
    // closed is set only after the commit succeeds.
    sum.closed = true;
    return sum;
}

Unconfirmed unconfirmedRecords(const db::Connection& c, int year, int month,
                               const QString& department) {
    // The holder and department joins let the department condition filter each table. Only rows
    // with Confirm = 0 inside the month's range are counted.
    const auto count = [&](const QString& table, const QString& dateColumn) {
        db::Conditions where;
        where.department(department);
        where.add(QStringLiteral("%1.%2 Between :date1 And :date2 And %1.Confirm = 0")
                      .arg(table, dateColumn),
                  monthRange(year, month));
        QSqlQuery q = c.runNamed(
            QStringLiteral("Select Count(*) From %1 Inner Join (HolderData Left Join "
                           "DepartmentData On DepartmentData.DepartmentNo = "
                           "HolderData.DepartmentNo) On HolderData.HolderNo = %1.HolderNo")
                    .arg(table) +
                where.where(),
            where.values());
        // A query that returns no row counts as 0.
        return db::next(q) ? q.value(0).toInt() : 0;
    };
    // The order matches Unconfirmed's fields: leave, overTime, events.
    return {count(QStringLiteral("LeaveData"), QStringLiteral("LeaveDate")),
            count(QStringLiteral("OverTimeData"), QStringLiteral("OverTimeDate")),
            count(QStringLiteral("AbsentData"), QStringLiteral("ScheDateTime"))};
}

} // namespace gravo::reports
