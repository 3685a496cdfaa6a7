/*
 * Compares each report's CSV against its checked-in golden file, once for each database engine.
 * For every engine and report pair, the test sets up a database with the schema, resources and
 * small-company data. It writes a GRAVO.ini pointing at that database and runs the command-line
 * tool with arguments chosen from the report's filters. The output is then compared text-for-text
 * with the reference file.
 */
#include "reports/ReportDefinitions.h"
#include "schema/SchemaCheck.h"
#include "support/Cli.h"
#include "support/Fixture.h"
#include "support/Paths.h"
#include "support/TestDb.h"

#include <QFile>

using namespace gravo;

// Each report's CSV, made by gravo-cli on the small company for May 2004, compared
// with its checked-in reference tests/golden/NAME.csv (GRAVO_UPDATE_GOLDEN=1 renews
// them). The day, range and department are given where the report takes them.
class ReportGolden : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {};

namespace {

// Every report gets month 2004-05; day 4 is added only if the report takes a day, the whole of May
// only if it takes a range, and a department only for WorkTime.
QStringList argumentsOf(const reports::ReportDefinition& d) {
    QStringList args{d.name, "--month", "2004-05"};
    if (d.filters.day)
        args << "--day"
             << "4";
    if (d.filters.range)
        args << "--from"
             << "2004-05-01"
             << "--to"
             << "2004-05-31";
    // One report is checked for one department, whose name holds a quote.
    if (d.name == "WorkTime")
        args << "--department"
             << "O'Hara Office";
    return args;
}

// An unreadable file turns into a marker naming its path, so a missing output or reference shows
// up as a readable mismatch instead of two equal empty strings.
QString text(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                       : QStringLiteral("(missing %1)").arg(file);
}

} // namespace

TEST_P(ReportGolden, CsvMatchesTheReferenceFile) {
    const std::string& engine = std::get<0>(GetParam());
    const QString name = QString::fromStdString(std::get<1>(GetParam()));
    test::TestDatabase tdb(engine);
    if (!tdb.available()) GTEST_SKIP() << tdb.skipReason.toStdString();
    db::Connection c;
    c.open(tdb.connString, tdb.dir.path());
    schema::SchemaCheck(c).run();
    test::copyResources(tdb.dir.path());
    test::fillSmallCompany(c);
    const QString dir = tdb.dir.path();
    QFile ini(dir + "/GRAVO.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The command-line tool finds the test database only through this ini file in the directory it
    // is given.
    ini.write(("[Database]\nDBString=" + tdb.connString + "\n").toUtf8());
    ini.close();

    const QString out = dir + "/" + name + ".csv";
    const QStringList args = argumentsOf(*reports::findReport(name));
    const auto r =
        test::runCli(QStringList{"--dir", dir, "report"} + args + QStringList{"--out", out});
    ASSERT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << r.err.toStdString();
    const QString reference = test::goldenDir() + "/" + name + ".csv";
    // When the update variable is set, the fresh output replaces the reference before the
    // comparison, so the check passes and the new file is left to be committed.
    if (qEnvironmentVariableIsSet("GRAVO_UPDATE_GOLDEN")) {
        QFile::remove(reference);
        QFile::copy(out, reference);
    }
    EXPECT_EQ(text(out).toStdString(), text(reference).toStdString());
}

static std::vector<std::string> reportNames() {
    std::vector<std::string> out;
    for (const reports::ReportDefinition& d : reports::reportDefinitions())
        out.push_back(d.name.toStdString());
    return out;
}

// The cases are the cross product of engines and report definitions, named engine_report.
INSTANTIATE_TEST_SUITE_P(Reports, ReportGolden,
                         ::testing::Combine(::testing::ValuesIn(test::engines()),
                                            ::testing::ValuesIn(reportNames())),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param);
                         });
