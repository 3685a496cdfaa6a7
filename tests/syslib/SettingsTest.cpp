/*
 * Tests ProfileFile, Session and SysStruct. Each test makes a QTemporaryDir, writes a GRAVO.ini
 * into it with writeFile, and then builds the object over that folder and checks what it reads.
 * Section and key names match regardless of case, and values come back trimmed. A missing key or a
 * missing file yields the default given.
 */
#include "syslib/Session.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace gravo;

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open leaves the file
// unwritten and the calling test goes on to its own checks.
static void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

TEST(ProfileFile, ReadsLikeAWindowsProfileFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("GRAVO.ini");
    // This one file holds a ';' comment, a lower-case section, spaces around '=', trailing spaces,
    // a quoted value with a comma and an empty value. Each read below exercises one of these.
    writeFile(path, "; comment\n[database]\ndbstring =  Provider=SQLite;Data Source=x.db  \n"
                    "[System]\nCompanyName=\"Acme, Inc.\"\nLanguage=\n");
    ProfileFile ini(path);
    EXPECT_EQ(ini.readString("Database", "DBString"), "Provider=SQLite;Data Source=x.db");
    EXPECT_EQ(ini.readString("SYSTEM", "companyname"), "Acme, Inc.");
    // An empty value that is present in the file wins over the default: "ENG" is not returned.
    EXPECT_EQ(ini.readString("System", "Language", "ENG"), "");
    EXPECT_EQ(ini.readString("System", "Missing", "dflt"), "dflt");
    // A file that does not exist reads like an empty one.
    EXPECT_EQ(ProfileFile(dir.filePath("none.ini")).readString("A", "B", "d"), "d");
}

TEST(ProfileFile, WritesAtOnceAndSeesOtherWriters) {
    QTemporaryDir dir;
    const QString path = dir.filePath("GRAVO.ini");
    ProfileFile ini(path);
    ini.setPrivate(true);
    ASSERT_TRUE(ini.writeString("Database", "DBString", "Provider=SQLite;Data Source=a.db"));
    // setPrivate(true) must leave the written file without group and other read bits.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // A second object on the same path sees the first one's write, and ini then sees other's two
    // writes. Neither object may keep file content between calls.
    ProfileFile other(path);
    EXPECT_EQ(other.readString("database", "DBSTRING"), "Provider=SQLite;Data Source=a.db");
    ASSERT_TRUE(other.writeString("System", "Language", "CHT"));
    ASSERT_TRUE(other.writeString("Database", "DBString", "changed"));
    EXPECT_EQ(ini.readString("System", "Language"), "CHT");
    EXPECT_EQ(ini.readString("Database", "DBString"), "changed");
}

TEST(Session, DerivesPathsAndLanguageFromTheWorkingDirectory) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("Language");
    writeFile(dir.filePath("GRAVO.ini"), "[System]\nLanguage=   \n");
    Session s(dir.path());
    // Every derived folder path ends with '/'.
    EXPECT_EQ(s.sys.AppPath, dir.path() + "/");
    EXPECT_EQ(s.sys.IniFileName, dir.path() + "/GRAVO.ini");
    EXPECT_EQ(s.sys.LanguagePath, dir.path() + "/Language/");
    // A Language value of only spaces counts as empty and gives the ENG file names.
    EXPECT_EQ(s.sys.CommonFile, dir.path() + "/Language/CommonENG.TXT");
    EXPECT_EQ(s.sys.ManagerFile, dir.path() + "/Language/ManagerENG.TXT");
    // ManagerENG.TXT was never written, so the flag is false while the name is still derived.
    EXPECT_FALSE(s.sys.ManagerFileExists);

    writeFile(dir.filePath("GRAVO.ini"), "[System]\nLanguage=CHT\n");
    writeFile(dir.filePath("Language/ManagerCHT.TXT"), "[frmMain]\nCaption=X\n");
    Session cht(dir.path());
    EXPECT_EQ(cht.sys.CommonFile, dir.path() + "/Language/CommonCHT.TXT");
    EXPECT_TRUE(cht.sys.ManagerFileExists);
    // manager() looks up the Manager language file, matching section and key regardless of case.
    EXPECT_EQ(cht.manager("FRMMAIN", "caption", "d"), "X");
}

TEST(Session, ResourceFoldersFallBackToTheInstalledOnes) {
    QTemporaryDir dir;
    Session s(dir.path());
    // No Report folder in the working directory: another one that exists is used.
    EXPECT_NE(s.sys.ReportPath, dir.path() + "/Report/");
    EXPECT_TRUE(QFileInfo(s.sys.ReportPath).isDir());
}

TEST(Session, ReadSettingCutsLongValues) {
    QTemporaryDir dir;
    writeFile(dir.filePath("GRAVO.ini"), "[Database]\nDBString=" + QByteArray(600, 'x') + "\n");
    Session s(dir.path());
    // A 600-character value comes back from ReadSetting cut to 499 characters.
    EXPECT_EQ(s.ReadSetting("Database", "DBString", "").size(), 499);
    EXPECT_EQ(s.ReadSetting("Database", "Other", "d"), "d");
}

TEST(SysStruct, WorkDateSetsTheWorkingMonth) {
    SysStruct s;
    // 2004 is a leap year, so the month's last moment is the 29th at 23:59:59.999. MonthStr has no
    // leading zero.
    s.setWorkDate(QDate(2004, 2, 10));
    EXPECT_EQ(s.YearStr, "2004");
    EXPECT_EQ(s.MonthStr, "2");
    EXPECT_EQ(s.WorkDay, 10);
    EXPECT_EQ(s.MonthFirst.toString("yyyy-MM-dd HH:mm:ss.zzz"), "2004-02-01 00:00:00.000");
    EXPECT_EQ(s.MonthLast.toString("yyyy-MM-dd HH:mm:ss.zzz"), "2004-02-29 23:59:59.999");
}
