/*
 * Runs the CLI against broken surroundings and checks that each failure gives a non-zero exit and
 * a message instead of a quiet result. Company builds a temporary SQLite working directory holding
 * the small company of May 2004 and an In/Out setup. The tests then damage a page of its database,
 * send reports to /dev/full, and pass reversed ranges or broken connection strings. They also
 * check the file modes of what init and Session write.
 */
#include "schema/SchemaCheck.h"
#include "support/Cli.h"
#include "support/Fixture.h"
#include "support/InOutFixture.h"
#include "support/TestDb.h"
#include "syslib/ProfileFile.h"
#include "syslib/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace gravo;
using gravo::test::runCli;
using gravo::test::scalar;

namespace {

// Returns the last line of the trimmed text, or the whole text when it has no newline. The tests
// match the final error message by it.
QString lastLine(const QString& text) {
    return text.trimmed().split('\n').last();
}

// Returns only the permission bits, for example 0600 for owner read and write. A failed stat gives
// -1, so a missing file never matches a mode.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A working directory whose GRAVO.db holds the small company of May 2004 and the
// In/Out settings of a TREVIK database.
class Company {
public:
    // SchemaCheck builds the schema in GRAVO.db inside the temporary directory before the company
    // is filled. The connection closes when the constructor ends, so CLI runs find no other open
    // connection.
    Company() {
        gravo::test::writeTrevikInOut(dir.filePath("inout.db"));
        gravo::test::writeTrevikSettings(dir.path());
        db::Connection c;
        c.open("Provider=SQLite;Data Source=GRAVO.db", dir.path());
        schema::SchemaCheck(c).run();
        gravo::test::fillSmallCompany(c);
        // a holder whose card the In/Out database knows
        c.run("Insert Into HolderData (HolderNo, HolderName, CardNo, PunchCard) Values ('H001', "
              "'Ann', 'C001', 1)");
    }
    gravo::test::CliResult cli(const QStringList& args) {
        return runCli(QStringList{"--dir", dir.path()} + args);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // QTemporaryDir removes the directory and everything in it when the Company is destroyed.
    QTemporaryDir dir;
};

} // namespace

// A statement that fails while its rows are read is an error, never an empty
// result: a damaged page of the punch table stops every command that reads it.
TEST(Robustness, DamagedDatabaseFileEndsEveryCommandWithAnError) {
    Company co;
    int page = 0, pageSize = 0;
    {
        db::Connection c;
        c.open("Provider=SQLite;Data Source=GRAVO.db", co.dir.path());
        // SQLite numbers pages from 1, so page p starts at byte (p - 1) * pageSize. For example,
        // root page 3 with 4096-byte pages begins at 8192.
        page = scalar(c, "Select rootpage From sqlite_master Where name = 'AttendData'").toInt();
        pageSize = scalar(c, "PRAGMA page_size").toInt();
    } // the last connection folds the log into the file
    // Page 1 holds the file header and the schema table. The punch table's root must lie beyond it
    // so that only that table is damaged.
    ASSERT_GT(page, 1);
    QFile f(co.path("GRAVO.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(page - 1) * pageSize));
    f.write(QByteArray(pageSize, '\x7f'));
    f.close();

    const QList<QStringList> commands = {
        {"analyze", "--month", "2004-05"},
        {"report", "InOutView", "--month", "2004-05", "--out", co.path("v.csv")},
        {"import", "punches", "--month", "2026-03"},
    };
    // Each command reads AttendData. Each must exit 1 with some text on stderr, and stdout is
    // printed on failure to show any empty result that was reported as success.
    for (const QStringList& args : commands) {
        const auto r = co.cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString() << "\n" << r.out.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(Robustness, ReportToAFullDiskIsAFailure) {
    Company co;
    // Each format is written through a symlink to /dev/full, where every write fails for lack of
    // space.
    for (const char* ext : {"csv", "html", "pdf", "grp"}) {
        const QString out = co.path(QString("full.") + ext);
        ASSERT_TRUE(QFile::link("/dev/full", out));
        const auto r = co.cli({"report", "AttendMonth", "--month", "2004-05", "--out", out});
        EXPECT_EQ(r.exitCode, 1) << ext;
        EXPECT_TRUE(lastLine(r.err).startsWith("Cannot write")) << r.err.toStdString();
    }
    // A normal target afterwards still succeeds, so the earlier failures came from the output
    // device and not from the company.
    EXPECT_EQ(co.cli({"report", "AttendMonth", "--month", "2004-05", "--out", co.path("fine.pdf")})
                  .exitCode,
              0);
}

TEST(Robustness, WrongInputIsRefusedAndOnlyInitCreatesADatabase) {
    Company co;
    // Each pair holds arguments and the expected exit code. A reversed --from/--to range is a
    // usage error (2), while analyze accepts '20' and '10' as arguments and then fails with 1.
    const std::pair<QStringList, int> usage[] = {
        {{"report", "AttendMonth", "--month", "2004-05", "--from", "2004-05-20", "--to",
          "2004-05-10", "--out", co.path("r.csv")},
         2},
        {{"import", "punches", "--month", "2026-03", "--from", "2026-03-20", "--to", "2026-03-10"},
         2},
        {{"analyze", "--month", "2004-05", "--from", "20", "--to", "10"}, 1},
    };
    for (const auto& [args, code] : usage)
        EXPECT_EQ(co.cli(args).exitCode, code) << args.join(' ').toStdString();
    {
        // The refused import must not have added any punch from 2026 onward.
        db::Connection c;
        c.open("Provider=SQLite;Data Source=GRAVO.db", co.dir.path());
        EXPECT_EQ(
            scalar(c, "Select Count(*) From AttendData Where RecDateTime >= '2026-01-01'").toInt(),
            0);
    }

    ProfileFile ini(co.path("GRAVO.ini"));
    // The Data Source value opens a quote that never closes.
    ini.writeString("Database", "DBString", "Provider=SQLite;Data Source=\"GRAVO.db");
    auto quote = co.cli({"analyze", "--month", "2004-05"});
    EXPECT_EQ(quote.exitCode, 1);
    EXPECT_TRUE(lastLine(quote.err).contains("quote")) << quote.err.toStdString();

    // A misspelt file name: every command but init names the missing file.
    ini.writeString("Database", "DBString", "Provider=SQLite;Data Source=GRAVO2.db");
    // None of these commands may create the misspelt file; only init does, as checked after the
    // loop.
    const QList<QStringList> commands = {
        {"analyze", "--month", "2004-05"},
        {"provision", "--month", "2004-05"},
        {"report", "Shift", "--month", "2004-05", "--out", co.path("s.csv")},
        {"import", "punches", "--month", "2026-03"},
    };
    for (const QStringList& args : commands) {
        const auto r = co.cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(lastLine(r.err).contains("GRAVO2.db")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(co.path("GRAVO2.db")));
    }
    EXPECT_EQ(co.cli({"init"}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(co.path("GRAVO2.db")));
}

// Personnel data and PIN hashes are for the owner's eyes only.
TEST(Robustness, DatabaseAndSettingsWithASecretAreOwnerOnly) {
    QTemporaryDir dir;
    ASSERT_EQ(runCli({"--dir", dir.path(), "init"}).exitCode, 0);
    // The WAL and shared-memory files may be gone after init, so only those present are checked;
    // GRAVO.db must exist.
    for (const char* f : {"GRAVO.db", "GRAVO.db-wal", "GRAVO.db-shm"})
        if (QFile::exists(dir.filePath(f))) EXPECT_EQ(modeOf(dir.filePath(f)), 0600) << f;
    EXPECT_EQ(modeOf(dir.filePath("GRAVO.db")), 0600);

    QFile plain(dir.filePath("GRAVO.ini"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("[System]\nLanguage=ENG\n");
    plain.close();
    ::chmod(QFile::encodeName(plain.fileName()).constData(), 0644);
    Session s(dir.path());
    s.SysIni.writeString("InOutData", "TableName", "InOut");
    EXPECT_EQ(modeOf(plain.fileName()), 0644); // nothing secret in it yet
    // Writing a DBString that holds a Password narrows the file to owner-only, and the value still
    // reads back unchanged.
    s.SysIni.writeString("Database", "DBString",
                         "Provider=PostgreSQL;Host=h;User ID=u;Password=Hush");
    EXPECT_EQ(modeOf(plain.fileName()), 0600);
    EXPECT_EQ(s.SysIni.readString("Database", "DBString"),
              "Provider=PostgreSQL;Host=h;User ID=u;Password=Hush");
}
