#pragma once
#include "support/Cli.h"
#include "support/TestDb.h"
#include "syslib/ProfileFile.h"

#include <gtest/gtest.h>

namespace gravo::test {

// A database made by `gravo-cli init` in the test's working directory (on
// PostgreSQL, GRAVO.ini names the test server first); cli() runs a command there.
// A fixture adds its rows after CliDbTest::SetUp, unless that failed or skipped.
class CliDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        prepareDirectory();
        if (isPg())
            ProfileFile(tdb->dir.filePath("GRAVO.ini"))
                .writeString("Database", "DBString", tdb->connString);
        ASSERT_EQ(cli({"init"}).exitCode, 0);
    }
    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }
    // What the working directory needs before `init` (language files, say).
    virtual void prepareDirectory() {}
    CliResult cli(const QStringList& args) {
        return runCli(QStringList{"--dir", tdb->dir.path()} + args);
    }
};

} // namespace gravo::test
