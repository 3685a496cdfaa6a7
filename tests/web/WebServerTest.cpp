// The service's login, sessions and safety, over real HTTP on a loopback port.
#include "support/CliDb.h"
#include "support/Paths.h"
#include "syslib/ProfileFile.h"
#include "web/WebConfig.h"
#include "web/WebFixture.h"

#include <QProcess>
#include <QRegularExpression>

using namespace gravo;
using gravo::test::Http;
using gravo::test::scalar;

namespace {

// Counts the audit rows that record a failed login for the given holder number from the loopback
// address. Because it filters on the holder key, one holder's failures never count for another,
// which the tests below rely on.
int failedLogins(const db::Connection& c, const QString& holder) {
    return scalar(c,
                  "Select Count(*) From AuditLog Where Action = 'login-failed' And RecordKey = ? "
                  "And AfterValue = 'from 127.0.0.1'",
                  {holder})
        .toInt();
}

} // namespace

// Each test runs once per database engine, as instantiated below. browser(), loggedIn(), the
// connection c, the clock now and port all come from WebTest.
class WebLogin : public gravo::test::WebTest {};

// Three wrong PINs for one holder put the next try behind a one-second wait, even when that try
// has the right PIN. Once the clock passes the wait, the login goes through and replaces the
// session token.
TEST_P(WebLogin, WrongPinsAreAuditedAndMakeTheHoldersNextTryWait) {
    auto b = browser();
    const Http page = b->get("/login");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.text().contains(R"(<form id="login" method="post" action="/login")"));
    EXPECT_TRUE(page.text().contains(R"(name="pin" type="password")"));
    // The login form carries a CSRF token, and the submits below send it back.
    EXPECT_FALSE(page.csrf().isEmpty());
    // Plain HTTP on loopback: no Secure, or the browser would drop the cookie.
    const QByteArray cookie = page.header("Set-Cookie");
    EXPECT_TRUE(cookie.startsWith("gravo_session=")) << cookie.toStdString();
    for (const char* part : {"HttpOnly", "SameSite=Strict", "Path=/"})
        EXPECT_TRUE(cookie.contains(part)) << part;
    EXPECT_FALSE(cookie.contains("Secure;") || cookie.endsWith("Secure"));
    // The pre-login token is kept so the test can show that logging in replaces it.
    const QByteArray preLogin = b->cookies.value("gravo_session");

    // Each wrong try answers 200 with the form and an error, not a 401. The count of three is
    // exactly the threshold that triggers the wait.
    for (int i = 0; i < 3; ++i) {
        const Http wrong = b->submit("/login", {{"holder", "0001"}, {"pin", "9876"}});
        EXPECT_EQ(wrong.status, 200);
        EXPECT_TRUE(wrong.text().contains(R"(<p class="error">Wrong holder number or PIN.</p>)"));
        EXPECT_FALSE(wrong.text().contains("9876")); // the PIN is never shown again
    }
    // The third wrong PIN makes the next try wait a second, even with the right PIN.
    const Http waiting = b->submit("/login", {{"holder", "0001"}, {"pin", "1111"}});
    EXPECT_EQ(waiting.status, 429);
    EXPECT_TRUE(waiting.text().contains("Too many wrong PINs: the next one is checked in 1 s."));
    // Only the fixture's clock moves, by the one second the message names; nothing sleeps.
    now += 1000;
    const Http right = b->submit("/login", {{"holder", "0001"}, {"pin", "1111"}});
    EXPECT_EQ(right.status, 303);
    EXPECT_EQ(right.header("Location"), "/month");
    // The login hands out a new token: the one the browser had before ends.
    EXPECT_NE(b->cookies.value("gravo_session"), preLogin);
    // The count is 3, not 4: the try refused with 429 carried the right PIN, so it was never
    // checked and never audited as failed.
    EXPECT_EQ(failedLogins(c, "0001"), 3);

    // Unknown holders and holders without a PIN are refused and audited too (after
    // a quiet quarter of an hour, so that the address does not wait).
    now += 16 * 60 * 1000;
    // Holder 0003 loses its PIN directly in the table, so its submit takes the no-PIN branch
    // instead of the wrong-PIN one.
    c.run("Update HolderData Set HolderPIN = '' Where HolderNo = '0003'");
    // A fresh browser has its own session, and it fetches the login page first so its submits have
    // a form token.
    auto other = browser();
    other->get("/login");
    EXPECT_TRUE(other->submit("/login", {{"holder", "9999"}, {"pin", "1234"}})
                    .text()
                    .contains("Wrong holder number or PIN."));
    EXPECT_TRUE(other->submit("/login", {{"holder", "0003"}, {"pin", "1234"}})
                    .text()
                    .contains("This holder has no PIN yet"));
    // Holder 9999 does not exist, yet it gets its own audit row keyed by the number that was
    // typed.
    EXPECT_EQ(failedLogins(c, "9999"), 1);
    EXPECT_EQ(failedLogins(c, "0003"), 1);
    // Every text column of every audit row is scanned for the wrong PIN typed earlier.
    QSqlQuery audit = c.run("Select ChangedBy, RecordKey, BeforeValue, AfterValue From AuditLog");
    while (db::next(audit))
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(audit.value(i).toString().contains("9876")); // never the PIN
    // The built-in administrator without a PIN cannot come in from the browser.
    c.run("Update HolderData Set HolderPIN = '' Where HolderNo = '0000'");
    EXPECT_TRUE(other->submit("/login", {{"holder", "0000"}, {"pin", "1234"}})
                    .text()
                    .contains("This holder has no PIN yet"));
}

// The wait is also counted per address: spreading wrong PINs over several holders does not avoid
// it.
TEST_P(WebLogin, WrongPinsFromOneAddressMakeItsNextTryWait) {
    auto b = browser();
    b->get("/login");
    // One wrong PIN each for three holders: no holder's count reaches the wait,
    // the address's does.
    for (const char* holder : {"0001", "0003", "0005"})
        EXPECT_EQ(b->submit("/login", {{"holder", holder}, {"pin", "0000"}}).status, 200);
    // This is the fourth try and holder 0002 has no failures of its own. It waits only because the
    // address has three.
    EXPECT_EQ(b->submit("/login", {{"holder", "0002"}, {"pin", "2222"}}).status, 429);
    now += 1000;
    EXPECT_EQ(b->submit("/login", {{"holder", "0002"}, {"pin", "2222"}}).status, 303);
    // A right PIN does not reset the address: the next wrong one waits at once.
    auto again = browser();
    again->get("/login");
    EXPECT_EQ(again->submit("/login", {{"holder", "0001"}, {"pin", "0000"}}).status, 200);
    EXPECT_EQ(again->submit("/login", {{"holder", "0001"}, {"pin", "1111"}}).status, 429);
    // Fifteen quiet minutes forget it.
    now += 16 * 60 * 1000;
    // After sixteen quiet minutes, one wrong PIN no longer triggers the wait, and the right PIN
    // after it passes.
    EXPECT_EQ(again->submit("/login", {{"holder", "0003"}, {"pin", "0000"}}).status, 200);
    EXPECT_EQ(again->submit("/login", {{"holder", "0001"}, {"pin", "1111"}}).status, 303);
}

// A session survives 19 idle minutes but not 21 more after that last request. Logout ends the
// token on the server, not only in the browser.
TEST_P(WebLogin, SessionEndsWhenIdleAndAtLogout) {
    auto b = loggedIn("0001");
    EXPECT_EQ(b->get("/").header("Location"), "/month");
    EXPECT_EQ(b->get("/month").status, 200);
    now += 19 * 60 * 1000; // used within the idle time: it goes on
    EXPECT_EQ(b->get("/month").status, 200);
    now += 21 * 60 * 1000;
    const Http expired = b->get("/month");
    // An expired session is sent to the login page with a redirect rather than an error status.
    EXPECT_EQ(expired.status, 303);
    EXPECT_EQ(expired.header("Location"), "/login");

    b = loggedIn("0001");
    // The token is copied before logout so it can be replayed afterwards.
    const QByteArray token = b->cookies.value("gravo_session");
    const Http page = b->get("/month");
    EXPECT_TRUE(page.text().contains(R"(<form id="logout" method="post" action="/logout">)"));
    const Http out = b->submit("/logout", {});
    EXPECT_EQ(out.status, 303);
    EXPECT_EQ(out.header("Location"), "/login");
    // The logout answer removes the session cookie from the browser's jar.
    EXPECT_FALSE(b->cookies.contains("gravo_session"));
    // The token kept by someone else is worth nothing now.
    b->cookies["gravo_session"] = token;
    EXPECT_EQ(b->get("/month").header("Location"), "/login");
}

// Every state-changing POST, logout included, is refused with 403 unless it carries this session's
// own CSRF token.
TEST_P(WebLogin, PostsWithoutTheSessionsTokenAreRefused) {
    auto b = loggedIn("0001");
    auto other = loggedIn("0003");
    b->get("/requests");
    const QString leave = nextMonthDay(10);
    // The fields are complete for every path, so a refusal can only come from the token and not
    // from a missing field.
    const QList<QPair<QString, QString>> fields = {
        {"code", "SL"},    {"from", leave},     {"fromTime", "08:00"},
        {"to", leave},     {"toTime", "12:00"}, {"unit", "1"},
        {"kind", "leave"}, {"id", "1"},         {"decision", "approve"}};
    // There are four variants: no csrf field at all, an empty one, 64 'a' characters, and a token
    // that is valid but belongs to the other logged-in holder.
    const struct {
        const char* name;
        QString csrf;
        bool send;
    } tokens[] = {{"none", QString(), false},
                  {"empty", QString(), true},
                  {"wrong", QString(64, QLatin1Char('a')), true},
                  {"another session's", other->lastCsrf, true}};
    for (const char* path :
         {"/requests/leave", "/requests/overtime", "/requests/withdraw", "/approve", "/logout"})
        for (const auto& t : tokens) {
            // Each pass copies the fields, so a csrf field from one variant never leaks into the
            // next.
            auto f = fields;
            if (t.send) f.append({"csrf", t.csrf});
            EXPECT_EQ(b->post(path, f).status, 403) << path << " with " << t.name << " token";
        }
    // LeaveData still has only the two rows it started with, so none of the twenty refused posts
    // wrote anything.
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveData").toInt(), 2);
    EXPECT_EQ(b->get("/month").status, 200); // still logged in
    // The login form's own token is checked as well.
    auto fresh = browser();
    fresh->get("/login");
    // post sends only the fields it is given. Without the login form's token, even the right PIN
    // is refused with 403.
    EXPECT_EQ(fresh->post("/login", {{"holder", "0001"}, {"pin", "1111"}}).status, 403);
}

// Pages, the stylesheet, an unknown path and a malformed month query all carry the same policy
// headers.
TEST_P(WebLogin, EveryAnswerCarriesTheSecurityHeaders) {
    auto b = loggedIn("0002");
    for (const char* path : {"/login", "/month", "/requests", "/balances", "/approve", "/absent",
                             "/static/style.css", "/nowhere", "/month?m=1999-13"}) {
        const Http r = b->get(path);
        EXPECT_EQ(r.header("Content-Security-Policy"),
                  "default-src 'self'; script-src 'self'; style-src 'self'; form-action 'self'; "
                  "frame-ancestors 'none'")
            << path;
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff") << path;
        EXPECT_EQ(r.header("Referrer-Policy"), "same-origin") << path;
        // The stylesheet is exempt from no-store and the inline-code check, because it is not an
        // HTML page.
        if (QByteArray(path) == "/static/style.css") {
            EXPECT_EQ(r.status, 200);
            EXPECT_TRUE(r.header("Content-Type").startsWith("text/css"));
            continue;
        }
        EXPECT_EQ(r.header("Cache-Control"), "no-store") << path;
        // No inline script or style for the policy to allow.
        static const QRegularExpression inlineCode(R"re(<script|<style|\sstyle=|\son[a-z]+=)re");
        EXPECT_FALSE(inlineCode.match(r.text()).hasMatch()) << path;
    }
    // The unknown path still gets the headers checked above, and it answers 404.
    EXPECT_EQ(b->get("/nowhere").status, 404);
}

// HEAD gives the same status and headers as GET with an empty body. The favicon is served without
// a login.
TEST_P(WebLogin, HeadAnswersAsGetWithoutTheBodyAndTheIconIsServed) {
    auto b = loggedIn("0001");
    for (const char* path : {"/month", "/login", "/static/style.css"}) {
        // HEAD is sent through the raw send call with an empty body.
        const Http get = b->get(path), head = b->send("HEAD", path, QByteArray(), QByteArray());
        EXPECT_EQ(head.status, get.status) << path;
        EXPECT_TRUE(head.body.isEmpty()) << path;
        EXPECT_EQ(head.header("Content-Type"), get.header("Content-Type")) << path;
        EXPECT_EQ(head.header("Content-Security-Policy"), get.header("Content-Security-Policy"));
    }
    // HEAD's Content-Length equals the byte size of GET's body for the same file.
    EXPECT_EQ(b->send("HEAD", "/static/style.css", QByteArray(), QByteArray())
                  .header("Content-Length")
                  .toInt(),
              b->get("/static/style.css").body.size());
    EXPECT_EQ(b->get("/month").status, 200); // the connection still answers after a HEAD
    // A new browser with no session still gets the icon. The check reads the PNG signature at the
    // start of the body.
    const Http icon = browser()->get("/favicon.ico");
    EXPECT_EQ(icon.status, 200);
    EXPECT_EQ(icon.header("Content-Type"), "image/png");
    EXPECT_TRUE(icon.body.startsWith("\x89PNG"));
}

// Oversized form bodies are refused before anything is stored, and a burst of requests from one
// session is throttled.
TEST_P(WebLogin, LargeBodiesAndTooManyRequestsAreRefused) {
    auto b = loggedIn("0001");
    b->get("/requests");
    // A 20 KiB reason gets a 413 answer.
    const Http big = b->submit("/requests/leave", {{"reason", QString(20 * 1024, 'x')}});
    EXPECT_EQ(big.status, 413);
    // Far beyond: the connection is dropped while the body comes in.
    EXPECT_EQ(b->submit("/requests/leave", {{"reason", QString(400 * 1024, 'x')}}).status, 0);
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveData").toInt(), 2);
    int refused = 0;
    // Of 125 quick requests, between 5 and 8 come back 429. The spread allows for the requests
    // this test already made.
    for (int i = 0; i < 125; ++i)
        if (b->get("/static/style.css").status == 429) ++refused;
    EXPECT_GE(refused, 5);
    EXPECT_LE(refused, 8); // the login and the pages above counted too
    // Sixty-one seconds later the throttle has cleared and a page loads again.
    now += 61 * 1000;
    EXPECT_EQ(b->get("/month").status, 200);
}

// The browser's Accept-Language picks the page language, and the lang switch overrides it with a
// cookie. The redirect stays on this site.
TEST_P(WebLogin, LanguageFollowsTheBrowserAndTheSwitch) {
    gravo::test::WebClient zh(port, "zh-TW,zh;q=0.9,en;q=0.8");
    const Http chinese = zh.get("/login");
    EXPECT_TRUE(chinese.text().contains(R"(<html lang="zh-Hant">)"));
    EXPECT_TRUE(chinese.text().contains("持卡人編號"));
    // Error messages follow the chosen language too.
    const Http wrong = zh.submit("/login", {{"holder", "0001"}, {"pin", "0000"}});
    EXPECT_TRUE(wrong.text().contains("持卡人編號或密碼錯誤。"));

    // The switch sets the cookie and goes back to the page it was clicked on, never
    // to another site.
    const struct {
        const char* referer;
        const char* back;
    } backs[] = {{"", "/"},
                 {"http://127.0.0.1/month?m=2004-05", "/month?m=2004-05"},
                 {"https://elsewhere.example/steal", "/"},
                 {"//elsewhere.example/month", "/month"}};
    for (const auto& back : backs) {
        zh.headers["Referer"] = back.referer;
        const Http sw = zh.get("/lang?to=ENG");
        EXPECT_EQ(sw.status, 303);
        EXPECT_EQ(sw.header("Location"), back.back) << back.referer;
        EXPECT_TRUE(sw.header("Set-Cookie").startsWith("lang=ENG"));
    }
    zh.headers.clear();
    // With the lang cookie from the switch, the login page is English.
    EXPECT_TRUE(zh.get("/login").text().contains(R"(<html lang="en">)"));
    // An unknown language code is refused with 400 instead of being stored.
    EXPECT_EQ(zh.get("/lang?to=XYZ").status, 400);
}

INSTANTIATE_TEST_SUITE_P(Engines, WebLogin, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

// bindRefusal returns an empty text when the bind is allowed. Loopback names pass, while wildcard
// and LAN addresses pass only with TLS or insecureLan. An unparsable address is refused even with
// insecureLan.
TEST(WebBind, BeyondLoopbackOnlyWithTlsOrWhenTold) {
    const struct {
        const char* bind;
        bool tls, insecureLan, allowed;
    } cases[] = {
        {"127.0.0.1", false, false, true},    {"::1", false, false, true},
        {"localhost", false, false, true},    {"0.0.0.0", false, false, false},
        {"192.168.1.5", false, false, false}, {"0.0.0.0", false, true, true},
        {"192.168.1.5", true, false, true},   {"not-an-address", false, true, false},
    };
    for (const auto& c : cases) {
        web::WebConfig config;
        config.bind = c.bind;
        config.insecureLan = c.insecureLan;
        // The TLS cases set both the certificate and the key.
        if (c.tls) config.certificate = config.key = "x.pem";
        EXPECT_EQ(web::bindRefusal(config).isEmpty(), c.allowed) << c.bind;
    }
}

// The program itself: the working directory's database, the port it bound on
// the first line, and the refusal to go beyond loopback without TLS.
class WebProgram : public gravo::test::CliDbTest {};

// The test does nothing when ready() is false.
TEST_P(WebProgram, ListensOnTheFreePortItNamesAndRefusesTheLanWithoutTls) {
    if (!ready()) return;
    QProcess refused;
    refused.start(gravo::test::webPath(), {"--dir", tdb->dir.path(), "--bind", "0.0.0.0"});
    ASSERT_TRUE(refused.waitForFinished(30000));
    EXPECT_EQ(refused.exitCode(), 1);
    EXPECT_TRUE(refused.readAllStandardError().contains("without TLS"));

    QProcess web;
    // Port 0 leaves the choice to the system. The chosen port is read back from the first stdout
    // line.
    web.start(gravo::test::webPath(), {"--dir", tdb->dir.path(), "--port", "0"});
    ASSERT_TRUE(web.waitForReadyRead(30000)) << web.readAllStandardError().toStdString();
    const QString first = QString::fromUtf8(web.readLine()).trimmed();
    const QRegularExpression line(R"(^Listening on http://127\.0\.0\.1:(\d+)/$)");
    const auto m = line.match(first);
    ASSERT_TRUE(m.hasMatch()) << first.toStdString();
    gravo::test::WebClient b(quint16(m.captured(1).toUInt()));
    const Http page = b.get("/login");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.text().contains(R"(<form id="login")"));
    // terminate sends a termination signal. A normal exit with code 0 shows the program ended its
    // loop instead of being killed.
    web.terminate();
    EXPECT_TRUE(web.waitForFinished(10000));
    EXPECT_EQ(web.exitStatus(), QProcess::NormalExit); // the signal ends the loop
    EXPECT_EQ(web.exitCode(), 0);
}

// The program reads a certificate and key from GRAVO.ini and serves HTTPS only, marking its
// session cookie Secure.
TEST_P(WebProgram, ServesHttpsWithSecureCookiesAndNoPlainHttp) {
    if (!ready()) return;
    const QString cert = tdb->dir.filePath("web.crt"), key = tdb->dir.filePath("web.key");
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    ProfileFile ini(tdb->dir.filePath("GRAVO.ini"));
    ini.writeString("Web", "Certificate", "web.crt"); // beside GRAVO.ini
    // The key is given as an absolute path, while the certificate line uses a relative one.
    ini.writeString("Web", "Key", key);

    QProcess web;
    web.start(gravo::test::webPath(), {"--dir", tdb->dir.path(), "--port", "0"});
    ASSERT_TRUE(web.waitForReadyRead(30000)) << web.readAllStandardError().toStdString();
    const QString first = QString::fromUtf8(web.readLine()).trimmed();
    const auto m = QRegularExpression(R"(^Listening on https://127\.0\.0\.1:(\d+)/$)").match(first);
    ASSERT_TRUE(m.hasMatch()) << first.toStdString();
    const quint16 port = quint16(m.captured(1).toUInt());

    gravo::test::WebClient b(port);
    b.tls = true;
    // The client trusts exactly this certificate.
    b.trusted = QSslCertificate::fromPath(cert);
    const Http page = b.get("/login");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.text().contains(R"(<form id="login")"));
    const QByteArray cookie = page.header("Set-Cookie");
    EXPECT_TRUE(cookie.contains("; Secure")) << cookie.toStdString();
    EXPECT_TRUE(cookie.contains("HttpOnly"));

    // Plain HTTP on the TLS port gets no HTTP answer, so the status stays 0.
    gravo::test::WebClient plain(port); // the same port without TLS: no answer
    EXPECT_EQ(plain.get("/login").status, 0);
    gravo::test::WebClient stranger(port); // a certificate it was not told to trust
    stranger.tls = true;
    // A TLS client without the generated certificate fails verification and gets status 0.
    EXPECT_EQ(stranger.get("/login").status, 0);
    web.terminate();
    EXPECT_TRUE(web.waitForFinished(10000));
}

// Each program test also runs once per database engine.
INSTANTIATE_TEST_SUITE_P(Engines, WebProgram, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);
