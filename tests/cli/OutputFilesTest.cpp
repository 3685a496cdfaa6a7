#include "schema/SchemaCheck.h"
#include "support/Cli.h"
#include "support/InOutFixture.h"
#include "support/TestDb.h"
#include "syslib/ProfileFile.h"

#include "support/Paths.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace gravo;
using gravo::test::CliResult;
using gravo::test::scalar;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Which file a name stands for and when it last changed, without opening it: this
// process holds the database open, and a descriptor closed would drop its locks.
QString fingerprint(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3.%4")
        .arg(st.st_ino)
        .arg(st.st_size)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec);
}

// A small filesystem of its own (root only), unmounted again at the end.
class SmallDisk {
public:
    explicit SmallDisk(const QString& dir) : dir_(dir) {
        QDir().mkpath(dir);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs",
                                               0, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount(QFile::encodeName(dir_).constData());
    }
    bool mounted() const { return mounted_; }
    // Fills the disk up to `free` bytes.
    void fillLeaving(qint64 free) {
        QFile f(dir_ + "/filler");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024 - free, 'f'));
        f.close();
    }
    void empty() { QFile::remove(dir_ + "/filler"); }
    QStringList files() const { return QDir(dir_).entryList(QDir::Files | QDir::Hidden); }

private:
    QString dir_;
    bool mounted_ = false;
};

// A working directory made by `gravo-cli init` on either engine, with 600 holders
// provisioned for May 2004 (so that a
// report is tens of kilobytes), the In/Out settings of an SQLite source and the resource folders.
class OutputFiles : public gravo::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        test::copyResources(tdb->dir.path(), {"Language", "Report"});
        test::writeTrevikInOut(path("inout.db"));
        test::writeTrevikSettings(tdb->dir.path(), isPg() ? tdb->connString : QString());
        ASSERT_EQ(cli({"init"}).exitCode, 0);
        c.run(
            "Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
        c.run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, "
              "EndTime2) "
              "Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00')");
        db::Transaction t(c);
        for (int i = 0; i < 600; ++i)
            c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
                  "Values (?, ?, 'D1', ?, 1)",
                  {QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("Holder with a long name %1").arg(i),
                   QStringLiteral("K%1").arg(i)});
        t.commit();
        ASSERT_EQ(cli({"provision", "--month", "2004-05"}).exitCode, 0);
    }
    CliResult cli(const QStringList& args) {
        return gravo::test::runCli(QStringList{"--dir", tdb->dir.path()} + args);
    }
    // Runs a command with its standard output going to a file.
    CliResult cliTo(const QStringList& args, const QString& stdoutFile) {
        QProcess p;
        p.setStandardOutputFile(stdoutFile);
        p.start(gravo::test::cliPath(), QStringList{"--dir", tdb->dir.path()} + args);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString(),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString path(const QString& name) const { return tdb->dir.filePath(name); }
    int holders() { return scalar(c, "Select Count(*) From HolderData").toInt(); }
};

const QStringList exports = {"report Holder --month 2004-05 --out",
                             "stats patch --month 2004-05 --out"};

QStringList command(const QString& line, const QString& out) {
    return line.split(' ') << out;
}

} // namespace

// An export onto a file the program has in use is refused before anything is
// opened or computed, however the file is named.
TEST_P(OutputFiles, AnOutputOntoAFileInUseIsRefusedAndNothingIsTouched) {
    ASSERT_TRUE(QFile::link(path("GRAVO.ini"), path("settings.csv")));
    ASSERT_EQ(::link(QFile::encodeName(path("GRAVO.ini")).constData(),
                     QFile::encodeName(path("ini-copy.pdf")).constData()),
              0);
    struct Case {
        QString target, what;
        bool sqliteOnly;
    };
    const QList<Case> cases = {
        {path("GRAVO.db"), "the attendance database", true},
        {path("GRAVO.db-wal"), "a file of the attendance database", true},
        {path("GRAVO.db-shm"), "a file of the attendance database", true},
        {path("GRAVO.db-journal"), "a file of the attendance database", true},
        {path("GRAVO.ini"), "the settings file", false},
        {path("Report/../GRAVO.ini"), "the settings file", false},
        {path("settings.csv"), "the settings file", false},
        {path("ini-copy.pdf"), "the settings file", false},
        {path("inout.db"), "the In/Out database", false},
        {path("Language/CommonENG.TXT"), "a language file", false},
        {path("Report/Holder.frf"), "a report template", false},
    };
    const int holdersBefore = holders();
    for (const Case& k : cases) {
        if (k.sqliteOnly && isPg()) continue;
        const QString before = fingerprint(k.target);
        for (const QString& line : exports) {
            const CliResult r = cli(command(line, k.target));
            EXPECT_EQ(r.exitCode, 2) << line.toStdString() << " " << k.target.toStdString();
            EXPECT_TRUE(r.err.contains("in use") && r.err.contains(k.what))
                << k.target.toStdString() << ": " << r.err.toStdString();
            EXPECT_EQ(fingerprint(k.target), before) << k.target.toStdString();
        }
    }
    EXPECT_EQ(holders(), holdersBefore);
    EXPECT_EQ(cli({"stats", "attendance", "--month", "2004-05"}).exitCode, 0);
}

// Output that cannot be written fails the command, naming what and why; a
// listing on standard output included.
TEST_P(OutputFiles, StandardOutputOnAFullDeviceFails) {
    for (const QStringList& args :
         {QStringList{"leave", "list"}, QStringList{"audit"},
          QStringList{"stats", "attendance", "--month", "2004-05"},
          QStringList{"report", "Holder", "--month", "2004-05", "--out", "/dev/full"}}) {
        const CliResult r = cliTo(args, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("No space left on device")) << r.err.toStdString();
    }
}

// On a full disk every export fails with the system's reason, and the earlier
// file of that name is kept whole.
TEST_P(OutputFiles, AFullDiskFailsTheExportAndKeepsTheEarlierFile) {
    const QString dir = path("small");
    SmallDisk disk(dir);
    if (!disk.mounted()) GTEST_SKIP() << "a small filesystem needs root";
    const QStringList targets = {dir + "/holders.csv",  dir + "/holders.pdf", dir + "/holders.xlsx",
                                 dir + "/holders.html", dir + "/holders.grp", dir + "/stats.csv"};
    for (const QString& target : targets) {
        const QString line = target.endsWith("stats.csv") ? exports[1] : exports[0];
        {
            QFile earlier(target);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier\n");
        }
        disk.fillLeaving(4 * 1024); // that page is the earlier file's: the disk is full
        const CliResult r = cli(command(line, target));
        EXPECT_EQ(r.exitCode, 1) << target.toStdString();
        EXPECT_TRUE(r.err.contains(target) && r.err.contains("No space left on device"))
            << r.err.toStdString();
        EXPECT_EQ(contents(target), QByteArray("earlier\n")) << target.toStdString();
        EXPECT_EQ(disk.files(), QStringList({"filler", QFileInfo(target).fileName()}));
        disk.empty();
        QFile::remove(target);
    }
}

// A kill at any moment of an export leaves the earlier file, never a part of the
// new one.
TEST_P(OutputFiles, AKillDuringAnExportLeavesTheEarlierFile) {
    const QString target = path("holders.pdf");
    {
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\n");
    }
    for (int ms : {30, 120, 300, 600, 900, 1400}) {
        QProcess p;
        p.start(gravo::test::cliPath(), {"--dir", tdb->dir.path(), "report", "Holder", "--month",
                                         "2004-05", "--out", target});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(ms);
        p.kill();
        p.waitForFinished();
        const QByteArray now = contents(target);
        if (now != "earlier\n") // the run had already finished: then the whole report
            EXPECT_TRUE(now.startsWith("%PDF") && now.trimmed().endsWith("%%EOF")) << ms;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OutputFiles, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
