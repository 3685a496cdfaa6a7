// Prints one of the shipped report templates with a made-up data set of a given
// number of rows to a file, to time the report engine alone (no database):
//   gravo-bench-report --template resources/Report/InOutView.frf --rows 10000 --out x.pdf
// The rows hold what the template's own tags ask for: holder numbers and names,
// date-times, day codes, department names (50 holders a department).
#include "reports/PreparedReport.h"
#include "reports/ReportTemplate.h"
#include "syslib/Error.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

using namespace gravo::reports;

namespace {
QString valueFor(const QString& column, int row) {
    const int holder = row / 8;
    if (column == QLatin1String("DepartmentName"))
        return QStringLiteral("Department %1").arg(holder / 50 + 1);
    if (column.startsWith(QLatin1String("Holder")) && column.endsWith(QLatin1String("No")))
        return QStringLiteral("H%1").arg(holder, 6, 10, QLatin1Char('0'));
    if (column == QLatin1String("HolderName")) return QStringLiteral("Holder %1 Lee").arg(holder);
    if (column.endsWith(QLatin1String("DateTime")))
        return QDateTime(QDate(2026, 3, 1 + row % 28), QTime(7 + row % 10, row % 60))
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    static const QRegularExpression day(QStringLiteral("^Day\\d+$"));
    if (day.match(column).hasMatch()) return row % 5 ? QStringLiteral("V") : QStringLiteral("X");
    if (column == QLatin1String("StationName")) return QStringLiteral("Gate %1").arg(row % 4 + 1);
    if (column == QLatin1String("AttendName")) return QStringLiteral("Late");
    if (column == QLatin1String("Confirm")) return QStringLiteral("0");
    return QString::number(row % 9);
}

// The memory the process holds now (resident), in MB.
long residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the PDF
    CLI::App cli("Times a report template printed with N made-up rows");
    std::string templ, out;
    int rows = 1000;
    cli.add_option("--template", templ,
                   "Report template, e.g. --template resources/Report/InOutView.frf")
        ->required();
    cli.add_option("--rows", rows, "Rows of the main data set, e.g. --rows 10000")
        ->check(CLI::Range(0, 10000000));
    std::string codes;
    cli.add_option("--codes", codes,
                   "Code columns of a statistics print, e.g. --codes \"LA=Late,BX=Compensatory "
                   "Leave\"");
    cli.add_option("--out", out, "Output file; its extension picks the format, e.g. --out x.pdf")
        ->required();
    CLI11_PARSE(cli, argc, argv);
    try {
        const ReportTemplate t = ReportTemplate::load(QString::fromStdString(templ));
        // The columns are the row tags of the body.
        QStringList columns;
        static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?([A-Za-z][A-Za-z0-9_]*)\\}"));
        for (auto m = tag.globalMatch(t.body); m.hasNext();) {
            const QString c = m.next().captured(1);
            if (!c.startsWith(QLatin1String("Report")) && c != QLatin1String("key") &&
                c != QLatin1String("Comment") && !columns.contains(c))
                columns << c;
        }
        if (!t.groupBy.isEmpty() && !columns.contains(t.groupBy)) columns << t.groupBy;
        ReportInput in;
        for (const QString& c :
             QString::fromStdString(codes).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString no = c.section(QLatin1Char('='), 0, 0).trimmed();
            in.codes.shown << CodeColumn{no, c.section(QLatin1Char('='), 1).trimmed()};
            columns << no;
        }
        DataSet d{t.mainDataSet, columns, {}, {}};
        d.rows.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            for (const QString& c : columns)
                row << valueFor(c, r);
            d.rows << row;
        }
        in.title[QStringLiteral("ReportCorp")] = QStringLiteral("Bench Works");
        in.title[QStringLiteral("ReportName")] =
            QFileInfo(QString::fromStdString(templ)).baseName();
        for (int i = 1; i <= 9; ++i)
            in.title[QStringLiteral("ReportField%1").arg(i)] = QStringLiteral("Field %1").arg(i);
        in.dataSets << d;
        d = DataSet();
        const long dataMb = residentMb();
        QElapsedTimer clock;
        clock.start();
        const PreparedReport report = prepare(t, in);
        const qint64 prepared = clock.elapsed();
        const bool pdf =
            QString::fromStdString(out).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
        const int pages = pdf ? report.pageCount() : 0; // laid out apart, to time it
        const qint64 laidOut = clock.elapsed();
        report.exportByExtension(QString::fromStdString(out));
        std::printf("%d rows%s, prepared in %.2f s, laid out in %.2f s, written in %.2f s; "
                    "%ld MB in use with the rows made\n",
                    rows, pdf ? qPrintable(QStringLiteral(", %1 pages").arg(pages)) : "",
                    prepared / 1000.0, (laidOut - prepared) / 1000.0,
                    (clock.elapsed() - laidOut) / 1000.0, dataMb);
        return 0;
    } catch (const gravo::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
}
