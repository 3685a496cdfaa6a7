#pragma once
#include "support/Fixture.h"
#include "support/TestDb.h"
#include "syslib/Session.h"
#include "web/WebClient.h"
#include "web/WebServer.h"

#include <memory>

namespace gravo::test {

// The service on a loopback port over the small company, with PINs and groups:
// 0001 Ann Lee (Assembly), 0002 Bob O'Neil (Assembly, the supervisors' group with
// Leave View and OverTime View), 0003 Cai Lin (O'Hara Office), 0005 a holder named
// <script>alert(1)</script> (Assembly). Each holder's PIN is his number's last
// digit four times ("1111" for 0001). The roster puts the day shift (08-12, 13-17)
// on every day of this month and the next two. The service's clock is `now`.
class WebTest : public SchemaDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

    // A browser logged in as the holder (the login asserted).
    std::unique_ptr<WebClient> loggedIn(const QString& holderNo);
    std::unique_ptr<WebClient> browser() { return std::make_unique<WebClient>(port); }
    // A day of next month ("2026-01-10"), which the roster covers.
    static QString nextMonthDay(int day);

    std::unique_ptr<Session> session;
    std::unique_ptr<web::WebServer> server;
    quint16 port = 0;
    qint64 now = 1000000;
};

} // namespace gravo::test
