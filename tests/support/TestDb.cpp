/*
 * Creates and drops the per-test databases and sets up the parameterized fixtures over them.
 * engines gives the parameter values and engineName turns each into the test name suffix.
 * DbTest::SetUp builds a TestDatabase for the parameter, skips when it is not available, then
 * opens c; SchemaDbTest::SetUp adds the schema on top.
 */
#include "support/TestDb.h"

#include "db/ConnectionString.h"
#include "schema/SchemaCheck.h"
#include "syslib/Error.h"

#include "support/Paths.h"
#include <atomic>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace gravo::test {

std::vector<std::string> engines() {
    return {"SQLite", "PostgreSQL"};
}

std::string engineName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

static QString pgAdminString() {
    return qEnvironmentVariable("GRAVO_TEST_PG");
}

// SQLite needs only a file path in the temporary directory. For PostgreSQL without GRAVO_TEST_PG,
// connString stays empty, so available() is false.
TestDatabase::TestDatabase(const std::string& engine) {
    if (engine == "SQLite") {
        connString = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath("GRAVO.db");
        return;
    }
    const QString admin = pgAdminString();
    if (admin.isEmpty()) {
        skipReason = QStringLiteral("GRAVO_TEST_PG is not set");
        return;
    }
    // The process id and a counter shared by every instance give a name unique within the run and
    // across test processes running at once, e.g. gravo_t_4242_1.
    static std::atomic<int> counter{0};
    pgName_ =
        QStringLiteral("gravo_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    db::Connection a;
    a.open(admin, QString());
    // Copying template0 with UTF8 keeps the new database's encoding independent of template1.
    a.run(QStringLiteral("CREATE DATABASE ") + pgName_ +
          QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
    // The admin string is kept except for the Database key.
    db::ConnectionString cs(admin);
    cs.set(QStringLiteral("Database"), pgName_);
    connString = cs.toString();
}

TestDatabase::~TestDatabase() {
    // Only PostgreSQL databases get a name. FORCE drops the database even with connections still
    // open, and errors are swallowed so the destructor never throws an Error.
    if (pgName_.isEmpty()) return;
    try {
        db::Connection a;
        a.open(pgAdminString(), QString());
        a.run(QStringLiteral("DROP DATABASE IF EXISTS ") + pgName_ +
              QStringLiteral(" WITH (FORCE)"));
    } catch (const Error&) {
    }
}

void DbTest::SetUp() {
    tdb = std::make_unique<TestDatabase>(GetParam());
    // GTEST_SKIP returns from SetUp, so c is never opened.
    if (!tdb->available()) GTEST_SKIP() << tdb->skipReason.toStdString();
    c.open(tdb->connString, tdb->dir.path());
}

void SchemaDbTest::SetUp() {
    DbTest::SetUp();
    if (!IsSkipped()) schema::SchemaCheck(c).run();
}

void copyResources(const QString& workDir, const QStringList& folders) {
    for (const QString& folder : folders) {
        QDir().mkpath(workDir + "/" + folder);
        const QString src = gravo::test::sourceResources() + QStringLiteral("/") + folder + "/";
        // Only plain files are copied, and QFile::copy leaves a file already in the destination as
        // it is.
        for (const QString& f : QDir(src).entryList(QDir::Files))
            QFile::copy(src + f, workDir + "/" + folder + "/" + f);
    }
}

QVariant scalar(const db::Connection& c, const QString& sql, const db::Values& v) {
    QSqlQuery q = c.run(sql, v);
    // A query with no row gives a null QVariant.
    return q.next() ? q.value(0) : QVariant();
}

} // namespace gravo::test
