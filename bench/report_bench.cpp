// Prints one of the shipped report templates with a made-up data set of a given
// number of rows to a file, to time the report engine alone (no database). The
// rows are made as the report reads them, as a statement's rows are read (with
// --held: made first and held, as a statement read whole):
//   gravo-bench-report --template resources/Report/InOutView.frf --rows 10000 --out x.pdf
// The rows hold what the template's own tags ask for: holder numbers and names,
// date-times, day codes, department names (50 holders a department).
#include "reports/PreparedReport.h"
#include "reports/ReportTemplate.h"
#include "syslib/Error.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

using namespace gravo::reports;

namespace {
// What a column holds, found once from its name.
enum class Kind {
    Department,
    HolderNo,
    HolderName,
    DateTime,
    Day,
    Station,
    Attend,
    Confirm,
    Other
};

Kind kindOf(const QString& column) {
    static const QRegularExpression day(QStringLiteral("^Day\\d+$"));
    if (column == QLatin1String("DepartmentName")) return Kind::Department;
    if (column.startsWith(QLatin1String("Holder")) && column.endsWith(QLatin1String("No")))
        return Kind::HolderNo;
    if (column == QLatin1String("HolderName")) return Kind::HolderName;
    if (column.endsWith(QLatin1String("DateTime"))) return Kind::DateTime;
    if (day.match(column).hasMatch()) return Kind::Day;
    if (column == QLatin1String("StationName")) return Kind::Station;
    if (column == QLatin1String("AttendName")) return Kind::Attend;
    if (column == QLatin1String("Confirm")) return Kind::Confirm;
    return Kind::Other;
}

QString valueFor(Kind kind, int row) {
    const int holder = row / 8;
    switch (kind) {
    case Kind::Department:
        return QStringLiteral("Department %1").arg(holder / 50 + 1);
    case Kind::HolderNo:
        return QStringLiteral("H%1").arg(holder, 6, 10, QLatin1Char('0'));
    case Kind::HolderName:
        return QStringLiteral("Holder %1 Lee").arg(holder);
    case Kind::DateTime: // as a statement's date-time prints, without a formatter's cost
        return QString::asprintf("2026-03-%02d %02d:%02d:00", 1 + row % 28, 7 + row % 10, row % 60);
    case Kind::Day:
        return row % 5 ? QStringLiteral("V") : QStringLiteral("X");
    case Kind::Station:
        return QStringLiteral("Gate %1").arg(row % 4 + 1);
    case Kind::Attend:
        return QStringLiteral("Late");
    case Kind::Confirm:
        return QStringLiteral("0");
    case Kind::Other:
        break;
    }
    return QString::number(row % 9);
}

// The made-up rows, made each time they are read, as a statement's rows are.
class MadeUpRows : public RowSource {
public:
    MadeUpRows(const QStringList& columns, int rows) : rows_(rows) {
        for (const QString& c : columns)
            kinds_.push_back(kindOf(c));
    }
    bool next(QStringList& row) override {
        if (at_ >= rows_) return false;
        row.clear();
        for (Kind k : kinds_)
            row << valueFor(k, at_);
        ++at_;
        return true;
    }

protected:
    void restart() override { at_ = 0; }

private:
    std::vector<Kind> kinds_;
    int rows_, at_ = 0;
};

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
    bool held = false;
    cli.add_flag("--held", held,
                 "Make the rows before printing and hold them all, instead of making them "
                 "each time they are read");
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
        DataSet d{t.mainDataSet, columns, {}, {}, std::make_shared<MadeUpRows>(columns, rows)};
        if (held) d = d.held();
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
