#include "db/Attendance.h"
#include "schema/SchemaCheck.h"
#include "support/Cli.h"
#include "support/Fixture.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/TfrmFastReportView.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace gravo;
using gravo::test::scalar;

namespace {

// The POSIX locks this process holds on a file, as the kernel lists them.
int locksHeld(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(st.st_ino);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // "1: POSIX ADVISORY READ PID MAJ:MIN:INODE START END"
        if (f.size() >= 6 && f[1] == "POSIX" && f[4].toLongLong() == ::getpid() &&
            QString::fromLatin1(f[5]) == file)
            ++n;
    }
    return n;
}

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        test::copyResources(dir.path(), {"Language", "Report"});
        ASSERT_EQ(test::runCli({"--dir", dir.path(), "init"}).exitCode, 0);
        session = std::make_unique<Session>(dir.path());
        db::openAttendance(c, *session, QStringLiteral("Provider=SQLite;Data Source=GRAVO.db"));
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2) "
              "Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00')");
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
        for (const char* no : {"0001", "0002"})
            c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
                  "Values (?, 'Holder', 'D1', ?, 1)",
                  {QString::fromLatin1(no), QStringLiteral("C") + QLatin1String(no)});
        ASSERT_EQ(test::runCli({"--dir", dir.path(), "provision", "--month", "2004-05"}).exitCode,
                  0);
        ui::setBoxHandler([this](ui::BoxKind, const QString&, const QString& t) {
            boxes << t;
            return 1;
        });
    }
    void TearDown() override { ui::setBoxHandler({}); }
    int databaseLocks() const {
        return locksHeld(dir.filePath("GRAVO.db")) + locksHeld(dir.filePath("GRAVO.db-shm"));
    }
    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    db::Connection c;
    QStringList boxes;
};

} // namespace

// The preview's Save lists the working folder. A dialog that opens the database
// files to tell their type drops this process's locks on them when it closes
// them; another program then takes the database for unused, and what it writes
// is undone when this process writes and closes.
TEST_F(FileDialogs, ListingTheWorkingFolderKeepsTheDatabaseLocksAndAnotherProgramsWrite) {
    ASSERT_GT(scalar(c, "Select Count(*) From HolderData").toInt(),
              0); // this process reads, as the desktop does
    const int locks = databaseLocks();
    ASSERT_GT(locks, 0);

    TfrmFastReportView view(*session);
    bool listed = false;
    test::onModal<QFileDialog>([&](QFileDialog* d) {
        // Long enough for the folder's files to be looked at, or for the locks to go.
        test::waitFor([&] { return databaseLocks() < locks; }, 1500);
        listed = true;
        d->reject();
    });
    QTest::mouseClick(view.button(QStringLiteral("btnSave")), Qt::LeftButton);
    ASSERT_TRUE(listed);
    EXPECT_EQ(databaseLocks(), locks);

    const auto add =
        test::runCli({"--dir", dir.path(), "leave", "add", "--holder", "0001", "--code", "SL",
                      "--date", "2004-05-03", "--from", "08:00", "--to", "12:00"});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    // This process writes too, and ends as the desktop program does.
    c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, "
          "Confirm) "
          "Values ('0002', 'SL', '2004-05-04 00:00:00.000', '08:00', '12:00', 4, 0)");
    c.close();

    db::Connection after;
    after.open(QStringLiteral("Provider=SQLite;Data Source=GRAVO.db"), dir.path());
    EXPECT_EQ(scalar(after, "Select Count(*) From LeaveData Where HolderNo = '0001'").toInt(), 1);
    EXPECT_EQ(scalar(after, "Select Count(*) From LeaveData Where HolderNo = '0002'").toInt(), 1);
    EXPECT_EQ(scalar(after, "Select Count(*) From AuditLog").toInt(), 1);
    EXPECT_EQ(scalar(after, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

// A file the open dialog hands out is read by the window; the database's own
// files are refused before anything reads them.
// Disabled: the test's watcher does not always find the open dialog of a window
// that is not shown, and the run then waits for ever (seen after the merge of the
// language-aware dialogs); to be made reliable before it runs again.
TEST_F(FileDialogs, DISABLED_TheOpenDialogRefusesTheDatabaseFiles) {
    const int locks = databaseLocks();
    TfrmFastReportView view(*session);
    for (const char* name : {"GRAVO.db", "GRAVO.db-wal"}) {
        boxes.clear();
        test::onModal<QFileDialog>([&](QFileDialog* d) {
            d->selectFile(dir.filePath(QLatin1String(name)));
            static_cast<QDialog*>(d)->accept(); // QFileDialog makes its own protected
        });
        QTest::mouseClick(view.button(QStringLiteral("btnLoad")), Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1) << name;
        EXPECT_TRUE(boxes[0].contains("in use")) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("the attendance database")) << boxes[0].toStdString();
    }
    EXPECT_EQ(databaseLocks(), locks);
}
