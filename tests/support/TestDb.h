#pragma once
#include "db/Connection.h"

#include <gtest/gtest.h>
#include <memory>
#include <QTemporaryDir>
#include <string>

namespace gravo::test {

// The engines every database test runs on. PostgreSQL runs when GRAVO_TEST_PG holds
// a connection string of a user who may create databases; otherwise it is skipped.
std::vector<std::string> engines();
std::string engineName(const ::testing::TestParamInfo<std::string>& info);

// A fresh, empty attendance database: an SQLite file in a temporary directory, or a
// new PostgreSQL database dropped again at the end.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& engine);
    ~TestDatabase();
    bool available() const { return !connString.isEmpty(); }

    QTemporaryDir dir;  // also the working directory of the test
    QString connString; // empty when the engine is not configured
    QString skipReason;

private:
    QString pgName_;
};

// A test on one engine: a fresh database, opened, schema not yet created.
class DbTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    std::unique_ptr<TestDatabase> tdb;
    db::Connection c;
    bool isPg() const { return GetParam() == "PostgreSQL"; }
};

// The same with the attendance tables created.
class SchemaDbTest : public DbTest {
protected:
    void SetUp() override;
};

// Copies the shipped resource folders ("Language", "Report") into a working directory.
void copyResources(const QString& workDir, const QStringList& folders = {"Language"});

// Runs a statement and returns the first column of the first row.
QVariant scalar(const db::Connection& c, const QString& sql, const db::Values& v = {});

} // namespace gravo::test
