#include "reports/ReportCatalog.h"

#include "db/Conditions.h"
#include "db/CrossTable.h"
#include "db/DepartmentFilter.h"
#include "inout/ManualPunch.h"
#include "leave/PrintTables.h"
#include "leave/RecordQuery.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportTitle.h"
#include "schema/Tables.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"
#include "syslib/Session.h"

#include <memory>
#include <QHash>
#include <QSet>

namespace gravo::reports {

namespace {

using Texts = QMap<QString, QString>;

// A report being built: its definition and what the user chose.
struct Ctx {
    const Session& s;
    const db::Connection& c;
    const ReportParams& p;
    const ReportDefinition& d;
    QString M(const QString& section, const QString& key) const {
        return s.manager(section, key, QString());
    }
    QString Y() const { return QString::number(p.year); }
    QString Mo() const { return QString::number(p.month); }
    // The period a heading names, with its year: "2026-03".
    QString period() const {
        return QStringLiteral("%1-%2")
            .arg(p.year, 4, 10, QLatin1Char('0'))
            .arg(p.month, 2, 10, QLatin1Char('0'));
    }
    QDateTime d1() const { return dayStart(p.from.isValid() ? p.from : QDate(p.year, p.month, 1)); }
    QDateTime d2() const {
        return dayEnd(p.to.isValid() ? p.to : QDate(p.year, p.month, 1).addMonths(1).addDays(-1));
    }
};

// The leave views: a department (or every department) chosen in the tree lists all
// its records whatever their dates; a search lists a range of days of every department.
leave::RecordFilter recordFilter(const Ctx& x) {
    leave::RecordFilter f;
    f.department = x.p.department;
    f.departmentOrder = !x.p.department.isEmpty() || x.p.allDates;
    if (!f.departmentOrder) {
        f.from = x.d1().date();
        f.to = x.d2().date();
        f.confirm = x.p.confirm;
    }
    return f;
}

// The day report's column of the chosen day.
QString dayColumn(const Ctx& x) {
    const int day = x.p.day;
    if (!QDate(x.p.year, x.p.month, day).isValid())
        throw Error(
            QStringLiteral("Day %1 is not a day of %2-%3").arg(day).arg(x.p.year).arg(x.p.month));
    return QStringLiteral("AttendResult.Day%1").arg(day);
}

void statement(const Ctx& x, ReportRequest& r) {
    const ReportStatement& st = x.d.statement;
    if (st.rows == ReportRows::LeaveRecords || st.rows == ReportRows::OverTimeRecords) {
        const leave::Kind k =
            st.rows == ReportRows::LeaveRecords ? leave::Kind::Leave : leave::Kind::OverTime;
        r.sql = leave::recordStatement(k, recordFilter(x), r.values);
        return;
    }
    db::Conditions where;
    if (x.d.filters.department && st.rows != ReportRows::All) where.department(x.p.department);
    if (st.rows == ReportRows::Month)
        where.add(QStringLiteral("YearStr = :year And MonthStr = :month"),
                  {{QStringLiteral(":year"), x.Y()}, {QStringLiteral(":month"), x.Mo()}});
    else if (st.rows == ReportRows::Range)
        where.add(st.dateColumn + QStringLiteral(" Between :date1 and :date2"),
                  {{QStringLiteral(":date1"), x.d1()}, {QStringLiteral(":date2"), x.d2()}});
    r.sql = (x.d.filters.day ? st.select.arg(dayColumn(x)) : st.select) + where.where();
    if (!st.order.isEmpty()) r.sql += QStringLiteral(" Order By ") + st.order;
    r.values = where.values();
}

QString captionText(const Ctx& x, const ReportCaption& caption, const QString& field) {
    switch (caption.from) {
    case ReportCaption::From::Manager:
        return x.M(caption.section.isEmpty() ? x.d.section : caption.section, caption.key);
    case ReportCaption::From::Common:
        return x.s.common(QStringLiteral("Field"), caption.key, QString());
    case ReportCaption::From::Code:
        return attendName(x.c, caption.key);
    case ReportCaption::From::CodeKey:
        break;
    }
    // The Manager file's key names the code; the caption is the code's name in AttendType.
    const QString code = x.M(x.d.section, field);
    return code.isEmpty() ? QString() : attendName(x.c, code);
}

Texts captions(const Ctx& x) {
    Texts t{{QStringLiteral("ReportName"), x.M(x.d.section, QStringLiteral("ReportName"))}};
    int n = 0;
    for (const ReportCaption& caption : x.d.captions) {
        const QString field = QStringLiteral("ReportField%1").arg(++n);
        t[field] = captionText(x, caption, field);
    }
    return t;
}

QString heading(const Ctx& x) {
    switch (x.d.heading) {
    case ReportHeading::None:
        break;
    case ReportHeading::Period:
        return x.period();
    case ReportHeading::MonthNumber:
        return x.Mo();
    case ReportHeading::Day:
        return x.period() + QStringLiteral("-%1").arg(x.p.day, 2, 10, QLatin1Char('0'));
    case ReportHeading::Records: {
        const leave::RecordFilter f = recordFilter(x);
        return f.departmentOrder ? x.s.common(QStringLiteral("Message"), QStringLiteral("AllDates"),
                                              QStringLiteral("all dates"))
                                 : QStringLiteral("%1 ~ %2").arg(f.from.toString(Qt::ISODate),
                                                                 f.to.toString(Qt::ISODate));
    }
    }
    return {};
}

// The titles of the day columns 29 to 31 (Day29Title …), empty for days the month
// does not have, so that the template leaves those columns out.
void monthDays(const Ctx& x, ReportRequest& r) {
    const QDate first(x.p.year, x.p.month, 1);
    const int days = first.isValid() ? first.daysInMonth() : 31;
    for (int d = 29; d <= 31; ++d)
        r.texts[QStringLiteral("Day%1Title").arg(d)] = d <= days ? QString::number(d) : QString();
}

// The code columns of a statistics print: the codes the window's grid shows (the
// visible codes of the group, of every group when empty, in the grid's order), then
// the other code columns of the print table, which print where a row has a total.
CodeColumns statisticsCodes(const Ctx& x) {
    QHash<QString, QString> names;
    for (QSqlQuery q = x.c.run(QStringLiteral("Select AttendNo, AttendName From AttendType"));
         db::next(q);)
        names.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toString().trimmed());
    CodeColumns out;
    QSet<QString> shown;
    for (const QString& code : leave::visibleCodes(x.c, x.d.codeGroup)) {
        out.shown.append({code, names.value(code.toUpper())});
        shown.insert(code.toUpper());
    }
    for (const schema::Column& col : schema::table(x.d.printTable).columns)
        if (col.type == schema::ColType::Float && !shown.contains(col.name.toUpper()))
            out.spare.append({col.name, names.value(col.name.toUpper())});
    out.nextBandNote =
        x.s.common(QStringLiteral("Field"), QStringLiteral("CodesNextBand"),
                   QStringLiteral("%1 codes did not fit across the page; they are printed in "
                                  "the next band."));
    out.continuedNote = x.s.common(QStringLiteral("Field"), QStringLiteral("CodesContinued"),
                                   QStringLiteral("Continued: codes %1 to %2 of %3"));
    return out;
}

} // namespace

QStringList reportNames() {
    QStringList out;
    for (const ReportDefinition& d : reportDefinitions())
        out << d.name;
    return out;
}

ReportRequest buildReport(const QString& name, const Session& s, const db::Connection& c,
                          const ReportParams& p) {
    const ReportDefinition* d = findReport(name);
    if (!d)
        throw Error(QStringLiteral("Unknown report '%1'; the reports are: %2")
                        .arg(name, reportNames().join(QStringLiteral(", "))));
    const Ctx x{s, c, p, *d};
    ReportRequest r{d->templateFile(), d->dataSet, {}, {}, captions(x), heading(x)};
    statement(x, r);
    if (r.sql.contains(QLatin1String(":manualGate"))) {
        // A punch typed in by a clerk shows as such, in the language in force.
        r.values.append({QStringLiteral(":manualGate"), QString::fromLatin1(inout::ManualGate)});
        r.values.append({QStringLiteral(":manualName"),
                         s.common(QStringLiteral("Field"), QStringLiteral("ManualPunch"),
                                  QStringLiteral("Manual"))});
    }
    if (d->dayTitles) monthDays(x, r);
    if (!d->printTable.isEmpty()) r.codes = statisticsCodes(x);
    return r;
}

bool takesDepartment(const QString& name) {
    const ReportDefinition* d = findReport(name);
    return d && d->filters.department;
}

QString attendName(const db::Connection& c, const QString& code) {
    QSqlQuery q =
        c.run(QStringLiteral("Select AttendName From AttendType Where AttendNo = ?"), {code});
    return db::next(q) ? q.value(0).toString() : QString();
}

PreparedReport printReport(const ReportRequest& r, const Session& s, const db::Connection& c,
                           bool streamRows) {
    // Holders without a department print under a heading of their own.
    // (The column is known once the statement has run; streamed rows are fixed
    // as they are read, long after this returns.)
    auto dept = std::make_shared<int>(-1);
    const auto fix = [dept, noDepartment = db::noDepartmentCaption(s)](QStringList& row) {
        if (*dept >= 0 && *dept < row.size() && row[*dept].trimmed().isEmpty())
            row[*dept] = noDepartment;
    };
    DataSet data;
    auto fill = [&] {
        if (r.rows) {
            data = *r.rows;
            data.name = r.dataSetName;
        } else if (streamRows) {
            data = DataSet::fromStatement(r.dataSetName, c, r.sql, r.values, fix);
        } else {
            QSqlQuery q = c.runNamed(r.sql, r.values);
            data = DataSet::fromQuery(r.dataSetName, q);
        }
        *dept = data.column(QStringLiteral("DepartmentName"));
        for (QStringList& row : data.rows)
            fix(row);
        // Captions for the spreadsheet's header row: the field captions of the Common file.
        for (const QString& column : data.columns)
            data.captions << s.common(QStringLiteral("Field"), column, column);
    };
    // Streamed rows are read after every other statement of the print: a statement
    // run meanwhile would end the reading on some engines.
    if (!streamRows) fill();
    Texts texts = commonTitleTexts(s);
    for (auto it = r.titleTexts.cbegin(); it != r.titleTexts.cend(); ++it)
        texts[it.key()] = it.value();
    const Texts written = writeReportTitle(c, texts);
    const ReportTemplate t =
        ReportTemplate::load(resourceFile(s.sys.AppPath, QStringLiteral("Report"), r.templateFile));
    ReportInput in;
    // The row as read, with this print's own texts over it: a print at the same
    // time may have written the row since.
    in.title = readReportTitle(c);
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        in.title[it.key()] = it.value();
    in.comment = r.comment;
    in.texts = r.texts;
    in.printDate = QDate::currentDate().toString(Qt::ISODate);
    if (streamRows) fill();
    in.dataSets << data;
    in.mainDataSet = r.dataSetName;
    in.imageDir = s.sys.ImagePath;
    in.codes = r.codes;
    return prepare(t, in);
}

} // namespace gravo::reports
