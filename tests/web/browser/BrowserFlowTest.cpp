// The self-service pages in a real browser: Debian's chromium, headless, driven
// by flow.js beside this file (its npm package is installed by install-deps.sh).
#include "support/CliDb.h"
#include "support/Paths.h"
#include "syslib/CivilTime.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace gravo;
using gravo::test::CliResult;

namespace {

// The service started on a free loopback port in a working directory; stopped
// when it goes out of scope.
class WebService {
public:
    // The service starts in the given directory on a free port. base_ stays empty when it fails to
    // start or its first line is not the listening line, and the test checks for that.
    explicit WebService(const QString& dir) {
        process_.setWorkingDirectory(dir);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(test::webPath(), {"--port", "0"});
        if (!process_.waitForStarted(10000)) return;
        // The first line names the address it listens on.
        while (!process_.canReadLine() && process_.waitForReadyRead(15000)) {
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        // 13 is the length of "Listening on ", so base_ keeps only the URL that follows.
        if (line.startsWith("Listening on ")) base_ = line.mid(13);
    }
    // The destructor asks the service to stop, kills it after 5 seconds, then waits again so the
    // process is reaped.
    ~WebService() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    QString base() const { return base_; }
    // stderr is a separate channel, so its text never gets into the listening line read from
    // stdout.
    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
    QProcess process_;
    QString base_;
};

// What the browser and its driver need, or why it cannot run.
QString browserMissing() {
    // GRAVO_CHROMIUM can name another chromium binary. An empty result means everything is in
    // place.
    if (!QFileInfo(qEnvironmentVariable("GRAVO_CHROMIUM", "/usr/bin/chromium")).isExecutable())
        return "chromium is not installed";
    if (QStandardPaths::findExecutable("node").isEmpty()) return "node is not installed";
    if (!QFileInfo::exists(test::browserScripts() + "/node_modules/playwright-core"))
        return "the npm packages of " + test::browserScripts() + " are not installed";
    return {};
}

} // namespace

// Two holders of one department on the day shift, provisioned for last month (the
// pages list requests from three months back): Ann punched every weekday but the
// one she falls ill on; Sam's group may view and confirm leave.
class BrowserFlow : public test::CliDbTest {
protected:
    const QDate today = QDate::currentDate();
    // month is the first day of the month before today, so the punches and the leave lie in the
    // past.
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-1);
    // The first Monday from the 15th on.
    const QDate ill = month.addDays(14 + (8 - month.addDays(14).dayOfWeek()) % 7);
    const QString monthText = month.toString("yyyy-MM");
    const QString illText = ill.toString(Qt::ISODate);

    void SetUp() override {
        CliDbTest::SetUp();
        if (!ready()) return;
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2, StartCheck1, EndCheck1, StartCheck2, EndCheck2) "
              "Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00', 1, 1, 1, 1)");
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
        c.run("Insert Into ControllerData (ControllerID, StationName) Values ('1', 'Main Gate')");
        c.run("Insert Into GroupData (GroupNo, GroupName, LeaveView, OTView) "
              "Values ('SUP', 'Supervisors', 1, 1)");
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard, "
              "GroupNo) Values ('H001', 'Ann Lee', 'D1', 'C001', 1, ''), "
              "('S001', 'Sam Boss', 'D1', 'C002', 1, 'SUP')");
        // The PINs are set through the CLI pin command, which reads each PIN from stdin followed
        // by a newline.
        for (const auto& [holder, pin] : {std::pair{"H001", "ann-4711"}, {"S001", "sam-0815"}}) {
            const CliResult set = test::runCliWithInput(
                {"--dir", tdb->dir.path(), "pin", "--holder", holder}, QByteArray(pin) + "\n");
            ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
        }
        // The month is provisioned before the punches are inserted and analyzed.
        ASSERT_EQ(cli({"provision", "--month", monthText}).exitCode, 0);
        // Each weekday except the ill day gets four punches, just inside each end of the
        // 08:00-12:00 and 13:00-17:00 shift.
        for (QDate d = month; d.month() == month.month(); d = d.addDays(1))
            if (d.dayOfWeek() <= 5 && d != ill)
                for (const QTime t : {QTime(7, 55), QTime(12, 1), QTime(12, 58), QTime(17, 5)})
                    c.run("Insert Into AttendData (ControllerID, CardNo, RecDateTime, HolderNo) "
                          "Values ('1', 'C001', ?, 'H001')",
                          {civil(d, t)});
        // The analysis runs on the punched month, so the pages have results to show.
        const CliResult analyzed = cli({"analyze", "--month", monthText});
        ASSERT_EQ(analyzed.exitCode, 0) << analyzed.err.toStdString();
    }
};

TEST_P(BrowserFlow, AnEmployeeRequestsLeaveInTheBrowserAndHisSupervisorApprovesIt) {
    if (!ready()) return;
    const QString missing = browserMissing();
    // Missing tools fail the test rather than skip it, and the message names the script that
    // installs them.
    ASSERT_TRUE(missing.isEmpty()) << missing.toStdString() << " (bash scripts/install-deps.sh)";
    WebService web(tdb->dir.path());
    ASSERT_FALSE(web.base().isEmpty()) << "gravo-web did not start: " << web.errors().toStdString();

    // flow.js takes the whole plan as one compact JSON argument: where to log in, who acts, and
    // which leave to request.
    const QJsonObject plan{{"base", web.base()},
                           {"employee", QJsonObject{{"holder", "H001"}, {"pin", "ann-4711"}}},
                           {"supervisor", QJsonObject{{"holder", "S001"}, {"pin", "sam-0815"}}},
                           {"month", monthText},
                           {"punch", "07:55"},
                           {"leave", QJsonObject{{"code", "SL"},
                                                 {"from", illText},
                                                 {"fromTime", "08:00"},
                                                 {"to", illText},
                                                 {"toTime", "17:00"},
                                                 {"unit", "1"},
                                                 {"reason", "Flu"}}}};
    QProcess browser;
    browser.setWorkingDirectory(test::browserScripts());
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(
        QStandardPaths::findExecutable("node"),
        {"flow.js", QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact))});
    // The browser gets three minutes. Its merged output is shown together with the service's
    // stderr on failure.
    const bool finished = browser.waitForFinished(180000);
    const std::string said = QString::fromUtf8(browser.readAll()).toStdString();
    ASSERT_TRUE(finished) << "the browser did not finish:\n" << said;
    ASSERT_EQ(browser.exitCode(), 0) << said << "\ngravo-web said:\n" << web.errors().toStdString();

    // The desktop's tools see the approved leave, and who approved it.
    const CliResult confirmed = cli({"leave", "list", "--confirmed"});
    ASSERT_EQ(confirmed.exitCode, 0) << confirmed.err.toStdString();
    const QStringList rows = confirmed.out.trimmed().split('\n');
    // The list is a header line plus exactly one confirmed leave row.
    ASSERT_EQ(rows.size(), 2) << confirmed.out.toStdString();
    EXPECT_TRUE(
        rows[1].contains(";H001;Ann Lee;Works;" + illText + " 08:00;08:00;17:00;8;SL;Flu;1"))
        << rows[1].toStdString();
    const CliResult audit = cli({"audit"});
    ASSERT_EQ(audit.exitCode, 0) << audit.err.toStdString();
    bool approvedBySam = false;
    for (const QString& line : audit.out.split('\n')) {
        const QStringList f = line.split(';');
        // The flag is overwritten on every matching line, so the last LeaveData confirm line in
        // the audit decides whether it names S001.
        if (f.size() >= 5 && f[2] == "LeaveData" && f[4] == "confirm")
            approvedBySam = f[1].contains("S001");
    }
    EXPECT_TRUE(approvedBySam) << audit.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, BrowserFlow, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
