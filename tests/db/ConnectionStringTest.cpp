/*
 * Tests how connection strings are parsed, written back, redacted and assembled from paths and
 * user text. The parsing and redaction come from ConnectionString, Connection::test reports
 * failures, and the In/Out and database setup windows build their strings through
 * sourceConnection, connectionFromField and buildString. Most tests build a string, parse it again
 * and check the engine, the keys and the password. Values holding semicolons, quotes or text
 * shaped like options must come back as one value. They must never add keys such as Host or change
 * the engine.
 */
#include "db/ConnectionString.h"
#include "db/Connection.h"
#include "inout/InOutSettings.h"
#include "setup/DatabaseSetup.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace gravo::db;

// Keys are matched without regard to case or the spaces around them. value() takes a list of
// alternative key names and answers with the first one present, here "Database" or "Initial
// Catalog". The double-quoted password keeps its ";" inside the value instead of ending the pair
// there, and redacted() drops the secret while keeping the other pairs.
TEST(ConnectionString, ParsesKeysCaseInsensitivelyAndHidesPasswords) {
    ConnectionString cs("provider=PostgreSQL; Host = db1 ;Port=5433;Initial Catalog=att;"
                        "User ID=clerk;Password=\"s;cret\"");
    EXPECT_EQ(cs.engine(), Engine::PostgreSQL);
    EXPECT_EQ(cs.value({"HOST"}), "db1");
    EXPECT_EQ(cs.value({"Database", "Initial Catalog"}), "att");
    EXPECT_EQ(cs.password(), "s;cret");
    EXPECT_FALSE(cs.redacted().contains("cret"));
    EXPECT_TRUE(cs.redacted().contains("User ID=clerk"));

    // The engine follows the Provider key. SQLite and the Jet provider map to their engines, and
    // MSDASQL counts as ODBC. A bare word with no "=" at all is also taken as ODBC, and an
    // unrecognised provider gives Unknown.
    EXPECT_EQ(ConnectionString("Provider=SQLite;Data Source=GRAVO.db").engine(), Engine::SQLite);
    EXPECT_EQ(ConnectionString("TREVIK").engine(), Engine::ODBC);
    EXPECT_EQ(ConnectionString("Provider=MSDASQL.1;DSN=x").engine(), Engine::ODBC);
    EXPECT_EQ(ConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb").engine(),
              Engine::Access);
    EXPECT_EQ(ConnectionString("Provider=Nope").engine(), Engine::Unknown);
}

// Port 1 on the loopback address makes the open fail. Connection::test returns the failure as a
// message instead of throwing, and the message must not contain the password from the string.
TEST(Connection, FailedOpenReportsWithoutThrowingOrShowingThePassword) {
    QTemporaryDir dir;
    const QString msg = Connection::test(
        "Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=x;User ID=u;Password=TopSecret77",
        dir.path());
    EXPECT_FALSE(msg.isEmpty());
    EXPECT_FALSE(msg.contains("TopSecret77")) << msg.toStdString();

    // Testing a SQLite file that is absent fails with a message and must leave no new file in the
    // folder. An unknown provider also yields a non-empty message.
    EXPECT_FALSE(Connection::test("Provider=SQLite;Data Source=missing.db", dir.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db"))); // a test creates nothing
    EXPECT_FALSE(Connection::test("Provider=Whatever", dir.path()).isEmpty());
}

// Each value is written with set() and toString(), then parsed again, and must come back unchanged
// as both Password and User ID. Host must still read db1, which shows that the value carrying
// ";Provider=...;Host=..." added no keys. problem() must be empty, and this includes the empty
// value.
TEST(ConnectionString, AnyValueIsWrittenSoThatItReadsBackTheSame) {
    const QString values[] = {
        "plain",   "s;cret", " padded ", "it's",  "say \"hi\"",
        "a;\"b'c", "'",      "\"\"",     ";\"';", "x.db;Provider=PostgreSQL;Host=evil",
        ""};
    for (const QString& v : values) {
        ConnectionString cs("Provider=PostgreSQL;Host=db1");
        cs.set("Password", v);
        cs.set("User ID", v);
        const ConnectionString back(cs.toString());
        EXPECT_EQ(back.password(), v) << cs.toString().toStdString();
        EXPECT_EQ(back.value({"User ID"}), v) << cs.toString().toStdString();
        EXPECT_EQ(back.value({"Host"}), "db1") << cs.toString().toStdString();
        EXPECT_TRUE(back.problem().isEmpty());
        // connectionValue quotes a value for placing after a key by hand. The value is read back
        // whole, and the Provider it contains does not switch the engine away from SQLite.
        const QString text = "Provider=SQLite;Data Source=" + connectionValue(v);
        EXPECT_EQ(ConnectionString(text).value({"Data Source"}), v) << text.toStdString();
        EXPECT_EQ(ConnectionString(text).engine(), Engine::SQLite) << text.toStdString();
    }
    // Typed by hand: the enclosing quote doubled stands for itself.
    const ConnectionString typed("Provider=PostgreSQL;Password=\"a;\"\"b'c\";User ID='it''s'");
    // Inside double quotes, a doubled "" stands for one double quote, so a;"b'c comes back. The
    // single-quoted 'it''s' likewise comes back as it's.
    EXPECT_EQ(typed.password(), "a;\"b'c");
    EXPECT_EQ(typed.value({"User ID"}), "it's");
    EXPECT_FALSE(typed.redacted().contains("b'c"));
}

// sourceConnection turns a path into a connection string and sets the type code. An existing
// folder becomes a LogFile provider with type "3". An existing file becomes SQLite with type "0".
// Text that begins with an option is passed through unchanged with type "1". The folder and file
// names are made to look like options on purpose, to prove they stay paths.
TEST(ConnectionString, PathsFromTheSetupWindowsAndTheCommandLineNeverBecomeOptions) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("logs;Provider=PostgreSQL;Host=evil");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = dir.filePath("it's \"x\";Provider=PostgreSQL.db");
    QFile touch(file);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();

    QString type;
    ConnectionString cs(gravo::inout::sourceConnection(folder, type));
    EXPECT_EQ(type, "3");
    EXPECT_EQ(cs.value({"Provider"}), "LogFile");
    EXPECT_EQ(cs.value({"Data Source"}), folder);
    EXPECT_FALSE(cs.has("Host"));
    cs = ConnectionString(gravo::inout::sourceConnection(file, type));
    EXPECT_EQ(type, "0");
    EXPECT_EQ(cs.engine(), Engine::SQLite);
    EXPECT_EQ(cs.value({"Data Source"}), file);
    // A name that is no file is still a path, unless it begins with an option.
    cs = ConnectionString(gravo::inout::sourceConnection("x.db;Provider=PostgreSQL", type));
    EXPECT_EQ(cs.engine(), Engine::SQLite);
    EXPECT_EQ(cs.value({"Data Source"}), "x.db;Provider=PostgreSQL");
    EXPECT_EQ(gravo::inout::sourceConnection("Provider=PostgreSQL;Host=db1", type),
              "Provider=PostgreSQL;Host=db1");
    EXPECT_EQ(type, "1");

    // The In/Out window's field: a path, quoted once; shown and built again unchanged.
    for (const auto& [kind, path] :
         {std::pair{QString("3"), folder}, std::pair{QString("0"), file}}) {
        // Building from the In/Out field and then asking connectionField for the field of the
        // result must give back a field that builds the identical string. The path must survive as
        // Data Source with no Host key.
        const QString built = gravo::inout::connectionFromField(kind, path);
        EXPECT_EQ(ConnectionString(built).value({"Data Source"}), path) << built.toStdString();
        EXPECT_FALSE(ConnectionString(built).has("Host"));
        EXPECT_EQ(
            gravo::inout::connectionFromField(kind, gravo::inout::connectionField(kind, built)),
            built);
    }
    // The Access sample: a path, then its options.
    const QString access = gravo::inout::connectionFromField(
        "0", connectionValue(dir.filePath("a;b.mdb")) + ";Jet OLEDB:Database Password=p;w");
    // The path quoted with connectionValue is followed by options. The semicolon in "a;b.mdb"
    // stays inside the quoted path, and the Jet provider is chosen, so the engine is Access.
    EXPECT_EQ(ConnectionString(access).engine(), Engine::Access);
    EXPECT_EQ(ConnectionString(access).value({"Data Source"}), dir.filePath("a;b.mdb"));

    // The database setup window: a file's name is quoted; a server's options are the user's.
    using gravo::setup::DbType;
    // buildString quotes a SQLite file's name only when needed, so a plain GRAVO.db is written
    // bare. editTextFor gives back the text that rebuilds the same string.
    const QString sqlite = gravo::setup::buildString(DbType::SQLite, file);
    EXPECT_EQ(ConnectionString(sqlite).engine(), Engine::SQLite);
    EXPECT_EQ(ConnectionString(sqlite).value({"Data Source"}), file);
    EXPECT_EQ(gravo::setup::buildString(DbType::SQLite,
                                        gravo::setup::editTextFor(sqlite, DbType::SQLite)),
              sqlite);
    EXPECT_EQ(gravo::setup::buildString(DbType::SQLite, "GRAVO.db"),
              "Provider=SQLite;Data Source=GRAVO.db");
    // For a server, the options are kept as the user typed them. The password therefore has to be
    // quoted by the caller, here through connectionValue, to parse back whole.
    const QString server = gravo::setup::buildString(
        DbType::PostgreSQL, "Host=db1;User ID=hr;Password=" + connectionValue("a;\"b'c"));
    EXPECT_EQ(ConnectionString(server).password(), "a;\"b'c");
}
