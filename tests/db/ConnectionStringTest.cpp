#include "db/Connection.h"
#include "db/ConnectionString.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gravo::db;

TEST(ConnectionString, ParsesKeysCaseInsensitivelyAndHidesPasswords) {
    ConnectionString cs("provider=PostgreSQL; Host = db1 ;Port=5433;Initial Catalog=att;"
                        "User ID=clerk;Password=\"s;cret\"");
    EXPECT_EQ(cs.engine(), Engine::PostgreSQL);
    EXPECT_EQ(cs.value({"HOST"}), "db1");
    EXPECT_EQ(cs.value({"Database", "Initial Catalog"}), "att");
    EXPECT_EQ(cs.password(), "s;cret");
    EXPECT_FALSE(cs.redacted().contains("cret"));
    EXPECT_TRUE(cs.redacted().contains("User ID=clerk"));

    EXPECT_EQ(ConnectionString("Provider=SQLite;Data Source=GRAVO.db").engine(), Engine::SQLite);
    EXPECT_EQ(ConnectionString("TREVIK").engine(), Engine::ODBC);
    EXPECT_EQ(ConnectionString("Provider=MSDASQL.1;DSN=x").engine(), Engine::ODBC);
    EXPECT_EQ(ConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb").engine(),
              Engine::Access);
    EXPECT_EQ(ConnectionString("Provider=Nope").engine(), Engine::Unknown);
}

TEST(Connection, FailedOpenReportsWithoutThrowingOrShowingThePassword) {
    QTemporaryDir dir;
    const QString msg = Connection::test(
        "Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=x;User ID=u;Password=TopSecret77",
        dir.path());
    EXPECT_FALSE(msg.isEmpty());
    EXPECT_FALSE(msg.contains("TopSecret77")) << msg.toStdString();

    EXPECT_FALSE(Connection::test("Provider=SQLite;Data Source=missing.db", dir.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db"))); // a test creates nothing
    EXPECT_FALSE(Connection::test("Provider=Whatever", dir.path()).isEmpty());
}
