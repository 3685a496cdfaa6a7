/*
 * WebTest::SetUp extends SchemaDbTest's database. It fills the small company, regroups attendance
 * codes, adds user groups and a holder with markup in his name, sets PINs, and writes a day-shift
 * roster for this month and the next two. It then starts a WebServer on a free loopback port whose
 * clock reads the fixture's now. loggedIn and nextMonthDay depend on that data: each PIN is the
 * holder number's last digit four times, and next month is always rostered.
 */
#include "web/WebFixture.h"

#include "frame/Login.h"

namespace gravo::test {

void WebTest::SetUp() {
    SchemaDbTest::SetUp();
    // When the base set-up skipped the test, no data is added and no server starts.
    if (IsSkipped()) return;
    fillSmallCompany(c);
    c.run("Update AttendType Set AttendGroup = '3' Where AttendNo = 'SL'");
    c.run("Update AttendType Set AttendGroup = '1' Where AttendNo In ('PJ', 'JJ')");
    c.run("Insert Into AttendType (AttendNo, AttendName, AttendGroup, Visible) Values ('AL', "
          "'Annual Leave', '3', 1)");
    c.run("Insert Into GroupData (GroupNo, GroupName) Values ('EMP', 'Staff')");
    c.run("Insert Into GroupData (GroupNo, GroupName, LeaveView, OTView) Values ('SUP', "
          "'Supervisors', 1, 1)");
    c.run("Update HolderData Set GroupNo = 'EMP'");
    c.run("Update HolderData Set GroupNo = 'SUP' Where HolderNo = '0002'");
    c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, GroupNo) Values ('0005', "
          "'<script>alert(1)</script>', 'D1', 'EMP')");
    for (const char* no : {"0001", "0002", "0003", "0005"})
        frame::setHolderPin(c, no, QString(4, QLatin1Char(no[3])));
    // m runs 0..2 from the first of the current month, so nextMonthDay always falls in a rostered
    // month.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    for (const char* no : {"0001", "0002", "0003", "0005"})
        for (int m = 0; m < 3; ++m) {
            const QDate month = first.addMonths(m);
            // The column list covers only the month's real days, Day1..Day28 or Day29 for
            // February, each set to shift 'A'.
            QString sql = "Insert Into ArrangeData (HolderNo, YearStr, MonthStr";
            QString values = "Values (?, ?, ?";
            for (int d = 1; d <= month.daysInMonth(); ++d) {
                sql += QString(", Day%1").arg(d);
                values += ", 'A'";
            }
            // Year and month go in as unpadded numbers, "5" rather than "05".
            c.run(sql + ") " + values + ")",
                  {no, QString::number(month.year()), QString::number(month.month())});
        }
    session = std::make_unique<Session>(tdb->dir.path());
    web::WebConfig config;
    // Port 0 lets start() choose a free port and return it, and a result of 0 fails ASSERT_GT.
    config.port = 0;
    server = std::make_unique<web::WebServer>(*session, c, config);
    // The lambda reads now at each call, so a test that changes now moves the server's time.
    server->setClock([this] { return now; });
    port = server->start();
    ASSERT_GT(port, 0);
}

void WebTest::TearDown() {
    // The server was given c and *session, so it is destroyed before the base tears the database
    // down.
    server.reset();
    SchemaDbTest::TearDown();
}

// The get of /login comes first so that submit carries that page's csrf token.
std::unique_ptr<WebClient> WebTest::loggedIn(const QString& holderNo) {
    auto b = browser();
    b->get("/login");
    const Http r =
        b->submit("/login", {{"holder", holderNo}, {"pin", QString(4, holderNo.back())}});
    EXPECT_EQ(r.status, 303) << holderNo.toStdString() << ": " << r.text().toStdString();
    EXPECT_EQ(r.header("Location"), "/month");
    return b;
}

QString WebTest::nextMonthDay(int day) {
    const QDate d = QDate::currentDate().addMonths(1);
    // Only days that exist in every month may be passed; a day past the month's end makes an
    // invalid date, which gives an empty string.
    return QDate(d.year(), d.month(), day).toString(Qt::ISODate);
}

} // namespace gravo::test
