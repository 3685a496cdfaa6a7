// The self-service pages: the month, requests through the input rules, balances,
// the supervisor's decisions, and what one holder may not see of another.
#include "leave/MonthClose.h"
#include "support/Paths.h"
#include "syslib/CivilTime.h"
#include "syslib/ProfileFile.h"
#include "web/WebFixture.h"

#include <QDir>
#include <QRegularExpression>

using namespace gravo;
using gravo::test::Http;
using gravo::test::scalar;

namespace {

using Fields = QList<QPair<QString, QString>>;

// A one-day request with a whole-hour unit. Field order matters: index 6 is the reason, which
// NamesAreEscaped replaces, and "Dentist" is how rows are found later.
Fields leaveFields(const QString& day, const char* from = "08:00", const char* to = "12:00",
                   const char* code = "SL") {
    return {{"code", code}, {"from", day}, {"fromTime", from},   {"to", day},
            {"toTime", to}, {"unit", "1"}, {"reason", "Dentist"}};
}

// The body of the table with that id: its rows.
int tableRows(const QString& page, const QString& id) {
    // The opening tag must match exactly, with no other attributes, or -1 is returned. Only "<tr"
    // inside the tbody is counted, so header rows are left out.
    const qsizetype start = page.indexOf(QString(R"(<table id="%1">)").arg(id));
    if (start < 0) return -1;
    const qsizetype body = page.indexOf("<tbody>", start);
    const qsizetype end = page.indexOf("</tbody>", body);
    return int(page.mid(body, end - body).count("<tr"));
}

// The row of a table that holds the text.
QString rowWith(const QString& page, const QString& text) {
    // The span runs from the nearest "<tr" before the first occurrence of the text to the next
    // "</tr>". It is empty when the text is absent.
    const qsizetype at = page.indexOf(text);
    if (at < 0) return QString();
    const qsizetype start = page.lastIndexOf("<tr", at);
    return page.mid(start, page.indexOf("</tr>", at) - start);
}

// Reads the language files of the source tree, not the copy in the test folder.
QString resourcesText(const char* file, const char* section, const char* key) {
    return ProfileFile(gravo::test::sourceResources() + "/Language/" + file)
        .readString(section, key);
}

// The highest DataNo is taken as the row just inserted.
qint64 newest(const db::Connection& c, const char* table) {
    return scalar(c, QString("Select Max(DataNo) From %1").arg(table)).toLongLong();
}

} // namespace

// Parameterised by database engine through the INSTANTIATE_TEST_SUITE_P at the end.
class WebPages : public gravo::test::WebTest {};

TEST_P(WebPages, MonthShowsTheHoldersOwnDays) {
    auto b = loggedIn("0001");
    const Http r = b->get("/month?m=2004-05");
    ASSERT_EQ(r.status, 200);
    const QString page = r.text();
    // One row for each of May 2004's 31 days.
    EXPECT_EQ(tableRows(page, "month"), 31);
    EXPECT_TRUE(page.contains(R"(<a id="prev" href="/month?m=2004-04">)"));
    EXPECT_TRUE(page.contains(R"(<a id="next" href="/month?m=2004-06">)"));
    const QString day3 = rowWith(page, "2004-05-03");
    for (const char* part : {"A</span> Day", "V</span> Normal", "07:58 17:02"})
        EXPECT_TRUE(day3.contains(part)) << part << " in " << day3.toStdString();
    EXPECT_TRUE(rowWith(page, "2004-05-04").contains("LA</span> Late"));
    EXPECT_TRUE(rowWith(page, "2004-05-06").contains("Sick Leave 08:00–17:00 8 h"));
    // Cai Lin's punch and late arrival of the 4th are his, not hers.
    EXPECT_FALSE(page.contains("08:11"));
    EXPECT_FALSE(page.contains("Doctor"));
    // An unknown month falls back to this one; the page still answers.
    EXPECT_EQ(tableRows(b->get("/month?m=2004-13").text(), "month"),
              QDate::currentDate().daysInMonth());
}

TEST_P(WebPages, CodeNamesFollowThePagesLanguageUnlessTheCompanyRenamedThem) {
    // The company's own name for LA must show in both languages, while unrenamed codes such as V
    // and SL follow the page's language.
    c.run("Update AttendType Set AttendName = 'Tardy' Where AttendNo = 'LA'");
    auto b = loggedIn("0001");
    for (const bool chinese : {false, true}) {
        if (chinese) {
            // The client keeps cookies, so the language chosen here holds for its following
            // requests.
            EXPECT_EQ(b->get("/lang?to=CHT").status, 303);
        }
        const QString page = b->get("/month?m=2004-05").text();
        EXPECT_TRUE(
            rowWith(page, "2004-05-03").contains(chinese ? "V</span> 正常" : "V</span> Normal"));
        EXPECT_TRUE(rowWith(page, "2004-05-04").contains("LA</span> Tardy")) << chinese;
        EXPECT_TRUE(rowWith(page, "2004-05-06").contains(chinese ? "病假" : "Sick Leave"));
        EXPECT_TRUE(b->get("/requests").text().contains(chinese ? ">SL 病假<" : ">SL Sick Leave<"));
    }
}

TEST_P(WebPages, RequestsGoThroughTheInputRulesAndCanBeWithdrawn) {
    auto b = loggedIn("0001");
    const Http form = b->get("/requests");
    for (const char* part :
         {R"(<form id="leave-request" method="post" action="/requests/leave")",
          R"(<form id="overtime-request" method="post" action="/requests/overtime")",
          R"(<table id="my-requests">)", R"(<option value="SL")", R"(<option value="AL")",
          R"(<option value="PJ")"})
        EXPECT_TRUE(form.text().contains(part)) << part;
    // Day 10 of next month has shift A (08–12, 13–17), so 08:00–12:00 lies inside it and counts 4
    // h.
    const QString day = nextMonthDay(10);

    const Http saved = b->submit("/requests/leave", leaveFields(day));
    EXPECT_EQ(saved.status, 303);
    EXPECT_EQ(saved.header("Location"), "/requests");
    const Http after = b->get("/requests");
    EXPECT_TRUE(after.text().contains(R"(<p class="done">The request was sent)"));
    EXPECT_TRUE(rowWith(after.text(), day).contains("Waiting for approval"));
    const qint64 leaveNo = newest(c, "LeaveData");
    // Confirm 0 is the state the list shows as "Waiting for approval".
    EXPECT_EQ(scalar(c, "Select Confirm From LeaveData Where DataNo = ?", {leaveNo}).toInt(), 0);
    EXPECT_EQ(scalar(c, "Select TotalTime From LeaveData Where DataNo = ?", {leaveNo}).toDouble(),
              4.0);
    // A request saved through the web is audited with the holder's own number as ChangedBy.
    EXPECT_EQ(scalar(c,
                     "Select ChangedBy From AuditLog Where Action = 'insert' And RecordKey = ? "
                     "And TableName = 'LeaveData'",
                     {QString::number(leaveNo)})
                  .toString(),
              "0001");
    EXPECT_EQ(b->submit("/requests/overtime", {{"code", "PJ"},
                                               {"from", day},
                                               {"fromTime", "18:00"},
                                               {"to", day},
                                               {"toTime", "20:00"},
                                               {"unit", "1"},
                                               {"reason", "Stock"}})
                  .status,
              303);
    EXPECT_EQ(scalar(c, "Select Count(*) From OverTimeData Where HolderNo = '0001'").toInt(), 1);

    // Refusals say what the input windows say, and store nothing.
    c.run("Insert Into LeaveCodeRule (AttendNo, Counted, YearDays, DayHours, RefuseOver) Values "
          "('AL', 1, 0, 8, 1)");
    // In turn: a start before the 08:00 shift, an overlap with the saved 08:00–12:00 leave, hour
    // 25, PJ (moved to group 1 by the fixture) as leave, overtime inside the shift, and overtime
    // spanning two days.
    const struct {
        const char* path;
        Fields fields;
        const char* message;
    } refusals[] = {
        {"/requests/leave", leaveFields(day, "07:00", "12:00"), "Input Time over Arrange!"},
        {"/requests/leave", leaveFields(day, "09:00", "11:00"), "This time overlaps a record"},
        {"/requests/leave", leaveFields(day, "08:00", "25:00"), "Invalid Time!"},
        {"/requests/leave", leaveFields(nextMonthDay(11), "08:00", "12:00", "PJ"),
         "No such attendance code."},
        {"/requests/leave", leaveFields(nextMonthDay(11), "08:00", "12:00", "AL"),
         "This leave of 0.5 days goes past the AL balance"},
        {"/requests/overtime", leaveFields(nextMonthDay(11), "10:00", "11:00", "PJ"),
         "Input Time Overlapping Arrange!"},
        {"/requests/overtime",
         {{"code", "PJ"},
          {"from", day},
          {"fromTime", "18:00"},
          {"to", nextMonthDay(12)},
          {"toTime", "20:00"}},
         "An overtime ends on its own day"},
    };
    for (const auto& r : refusals) {
        // A fresh get before each attempt makes the token that of the request form.
        b->get("/requests");
        const Http refused = b->submit(r.path, r.fields);
        EXPECT_EQ(refused.status, 200) << r.message;
        EXPECT_TRUE(refused.text().contains(QString(R"(<p class="error">)") + r.message))
            << r.message << "\n"
            << refused.text().section("<main>", 1).left(400).toStdString();
    }
    // Two rows: the request sent above and the Sick Leave of 6 May from the company data. No
    // refusal stored anything.
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveData Where HolderNo = '0001'").toInt(), 2);
    EXPECT_EQ(scalar(c, "Select Count(*) From OverTimeData Where HolderNo = '0001'").toInt(), 1);

    // In Chinese, the Chinese message of the same rule.
    b->headers["Accept-Language"] = "zh-TW";
    b->get("/requests");
    const QString chinese = resourcesText("CommonCHT.TXT", "Message", "NotInSche");
    EXPECT_TRUE(
        b->submit("/requests/leave", leaveFields(day, "07:00", "12:00")).text().contains(chinese));
    b->headers.clear();

    b->get("/requests");
    // Withdrawing deletes the row outright and audits it as 'withdraw' by the holder.
    const Http withdrawn =
        b->submit("/requests/withdraw", {{"kind", "leave"}, {"id", QString::number(leaveNo)}});
    EXPECT_EQ(withdrawn.status, 303);
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveData Where DataNo = ?", {leaveNo}).toInt(), 0);
    EXPECT_EQ(scalar(c, "Select ChangedBy From AuditLog Where Action = 'withdraw'").toString(),
              "0001");
    EXPECT_TRUE(b->get("/requests").text().contains("The request was withdrawn."));
}

TEST_P(WebPages, ClosedMonthIsReadOnly) {
    const QDate next = QDate::fromString(nextMonthDay(1), Qt::ISODate);
    // Closes next month, so a request for it must be refused with the closer's name.
    leave::closeMonth(c, next.year(), next.month(), "os:clerk", "payroll");
    auto b = loggedIn("0001");
    const QString month = b->get("/month?m=" + next.toString("yyyy-MM")).text();
    EXPECT_TRUE(month.contains(R"(<p class="note">This month is closed)"));
    // A closed month shows no per-day request links.
    EXPECT_FALSE(month.contains("/requests?day="));
    EXPECT_TRUE(b->get("/month").text().contains("/requests?day=")); // this month is open
    const QString form = b->get("/requests?day=" + nextMonthDay(5)).text();
    // The form's from date starts at, and may not go before, the first day after the closed month.
    const QString firstOpen = next.addMonths(1).toString(Qt::ISODate);
    EXPECT_TRUE(
        form.contains(QString(R"(name="from" type="date" value="%1" min="%1")").arg(firstOpen)))
        << form.toStdString();
    const Http refused = b->submit("/requests/leave", leaveFields(nextMonthDay(5)));
    EXPECT_TRUE(refused.text().contains(
        QString("Month %1 was closed by os:clerk").arg(next.toString("yyyy-MM"))));
    // Only the two rows of the company data remain, so the refused request stored nothing.
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveData").toInt(), 2);
}

TEST_P(WebPages, SupervisorApprovesAndRejectsInHisDepartment) {
    const QString day = nextMonthDay(10);
    auto ann = loggedIn("0001");
    ann->get("/requests");
    ASSERT_EQ(ann->submit("/requests/leave", leaveFields(day)).status, 303);
    const qint64 leaveNo = newest(c, "LeaveData");
    ann->get("/requests");
    // The same fields reused for overtime: PJ from 18:00 to 20:00, after the shift.
    ASSERT_EQ(ann->submit("/requests/overtime", leaveFields(day, "18:00", "20:00", "PJ")).status,
              303);
    const qint64 overtimeNo = newest(c, "OverTimeData");
    // Ann's EMP group has neither Leave View nor OverTime View, so both supervisor pages answer
    // 403.
    EXPECT_EQ(ann->get("/approve").status, 403);
    EXPECT_EQ(ann->get("/absent").status, 403);
    EXPECT_FALSE(ann->get("/month").text().contains(R"(href="/approve")"));

    auto bob = loggedIn("0002");
    const QString pending = bob->get("/approve").text();
    EXPECT_TRUE(pending.contains(R"(<a href="/approve">)"));
    EXPECT_EQ(tableRows(pending, "pending"), 2); // Cai Lin's leave is another department's
    EXPECT_FALSE(pending.contains("Doctor"));
    EXPECT_TRUE(pending.contains(R"(<button type="submit" name="decision" value="approve">)"));

    const Http approved = bob->submit(
        "/approve", {{"kind", "leave"}, {"id", QString::number(leaveNo)}, {"decision", "approve"}});
    EXPECT_EQ(approved.status, 303);
    // Another connection (the desktop) sees it at once.
    db::Connection desktop;
    // A separate connection to the same database proves the web's write is committed, not held in
    // c.
    desktop.open(tdb->connString, tdb->dir.path());
    EXPECT_EQ(scalar(desktop, "Select Confirm From LeaveData Where DataNo = ?", {leaveNo}).toInt(),
              1);
    EXPECT_EQ(scalar(desktop,
                     "Select ChangedBy From AuditLog Where Action = 'confirm' And RecordKey = ?",
                     {QString::number(leaveNo)})
                  .toString(),
              "0002");
    EXPECT_TRUE(rowWith(ann->get("/requests").text(), "Dentist").contains("Approved"));
    ann->get("/requests");
    // Once confirmed, a withdrawal is refused with this message instead of deleting.
    EXPECT_TRUE(
        ann->submit("/requests/withdraw", {{"kind", "leave"}, {"id", QString::number(leaveNo)}})
            .text()
            .contains("This request was confirmed meanwhile"));

    bob->get("/approve");
    const Fields reject = {
        {"kind", "overtime"}, {"id", QString::number(overtimeNo)}, {"decision", "reject"}};
    // A rejection without a reason is refused and deletes nothing: both overtime rows remain.
    EXPECT_TRUE(bob->submit("/approve", reject).text().contains("Please give a reason!"));
    EXPECT_EQ(scalar(c, "Select Count(*) From OverTimeData").toInt(), 2);
    Fields withReason = reject;
    withReason.append(qMakePair(QString("reason"), QString("Not this week")));
    // With a reason, rejecting deletes the request and audits the reason in AfterValue.
    EXPECT_EQ(bob->submit("/approve", withReason).status, 303);
    EXPECT_EQ(
        scalar(desktop, "Select Count(*) From OverTimeData Where DataNo = ?", {overtimeNo}).toInt(),
        0);
    EXPECT_EQ(scalar(desktop, "Select AfterValue From AuditLog Where Action = 'reject' And "
                              "ChangedBy = '0002'")
                  .toString(),
              "Reason=Not this week");
    // The rejected request still appears in Ann's list with the decider's number, though its row
    // is gone.
    const QString mine = rowWith(ann->get("/requests").text(), "Not this week");
    EXPECT_TRUE(mine.contains("Rejected")) << mine.toStdString();
    EXPECT_TRUE(mine.contains("0002"));
    EXPECT_EQ(tableRows(bob->get("/approve").text(), "pending"), 0);

    // The day's absent list: the events and leave of his department only.
    c.run("Insert Into AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, DeltaTime) "
          "Values ('0001', ?, ?, 'LA', 20)",
          {civil(2004, 5, 4, 8, 20), civil(2004, 5, 4, 8, 0)});
    const QString absent = bob->get("/absent?day=2004-05-04").text();
    // Only Ann's event is listed. The holder of another department is left out.
    EXPECT_EQ(tableRows(absent, "absent"), 1);
    EXPECT_TRUE(rowWith(absent, "Ann Lee").contains("08:00 → 08:20"));
    // Ann's approved leave on that day puts her on the day's absent list.
    EXPECT_TRUE(bob->get("/absent?day=" + day).text().contains("Ann Lee")); // on leave
    // A whole day's absence is recorded at the day's start: shown as the whole day.
    c.run("Insert Into AbsentData (HolderNo, ScheDateTime, AttendNo, DeltaTime) "
          "Values ('0001', ?, 'X', 0)",
          {civil(2004, 5, 7, 0, 0)});
    const QString wholeDay = rowWith(bob->get("/absent?day=2004-05-07").text(), "Ann Lee");
    // A row at 00:00 with DeltaTime 0 is shown as "Whole day", never as a time.
    EXPECT_TRUE(wholeDay.contains("Whole day")) << wholeDay.toStdString();
    EXPECT_FALSE(wholeDay.contains("00:00"));
    const QString own = rowWith(ann->get("/month?m=2004-05").text(), "2004-05-07");
    EXPECT_TRUE(own.contains("Absent Whole day")) << own.toStdString();
}

TEST_P(WebPages, AnotherHoldersDataIsRefused) {
    // Holder 0003's leave, used to try actions on another holder's record.
    const qint64 caisLeave =
        scalar(c, "Select DataNo From LeaveData Where HolderNo = '0003'").toLongLong();
    auto ann = loggedIn("0001");
    // Ann may not read another holder's data through a holder parameter, nor open the supervisor
    // pages.
    for (const char* path : {"/month?m=2004-05&holder=0003", "/requests?holder=0003",
                             "/balances?holder=0003", "/approve", "/absent?day=2004-05-04"})
        EXPECT_EQ(ann->get(path).status, 403) << path;
    // One token serves all three posts below.
    ann->get("/requests");
    Fields forCai = leaveFields(nextMonthDay(10));
    forCai.append(qMakePair(QString("holder"), QString("0003")));
    const struct {
        const char* path;
        Fields fields;
    } posts[] = {
        {"/requests/leave", forCai},
        {"/requests/withdraw", {{"kind", "leave"}, {"id", QString::number(caisLeave)}}},
        {"/approve",
         {{"kind", "leave"}, {"id", QString::number(caisLeave)}, {"decision", "approve"}}},
    };
    for (const auto& p : posts)
        EXPECT_EQ(ann->submit(p.path, p.fields).status, 403) << p.path;

    // The supervisor of Assembly may not decide on the O'Hara Office, nor on his own.
    c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, "
          "Confirm) Values ('0002', 'SL', ?, '08:00', '12:00', 4, 0)",
          {civil(QDate::fromString(nextMonthDay(3), Qt::ISODate))});
    const qint64 bobsLeave = newest(c, "LeaveData");
    auto bob = loggedIn("0002");
    EXPECT_EQ(tableRows(bob->get("/approve").text(), "pending"), 0);
    // Each try carries a reason, so a missing reason cannot be what causes the 403.
    for (const qint64 id : {caisLeave, bobsLeave})
        for (const char* decision : {"approve", "reject"})
            EXPECT_EQ(bob->submit("/approve", {{"kind", "leave"},
                                               {"id", QString::number(id)},
                                               {"decision", decision},
                                               {"reason", "no"}})
                          .status,
                      403)
                << id << " " << decision;
    EXPECT_EQ(bob->get("/absent?day=2004-05-04&holder=0003").status, 403);
    // Bob's own leave and 0003's leave both stay unconfirmed.
    EXPECT_EQ(scalar(c, "Select Count(*) From LeaveData Where Confirm = 0").toInt(), 2);
    // With the administrators' level his group sees every department.
    c.run("Update GroupData Set GroupLevel = 1 Where GroupNo = 'SUP'");
    // After the level change the pending count goes from 0 to 1.
    EXPECT_EQ(tableRows(bob->get("/approve").text(), "pending"), 1);
}

TEST_P(WebPages, NamesAndReasonsAreEscaped) {
    auto odd = loggedIn("0005");
    const QString page = odd->get("/month").text();
    // Either form of escaping the '/' is accepted, as long as the tag characters are escaped.
    EXPECT_TRUE(page.contains("0005 &lt;script&gt;alert(1)&lt;&#x2F;script&gt;") ||
                page.contains("0005 &lt;script&gt;alert(1)&lt;/script&gt;"))
        << page.section("<header>", 1).left(600).toStdString();
    EXPECT_FALSE(page.contains("<script>alert(1)"));
    odd->get("/requests");
    Fields f = leaveFields(nextMonthDay(10));
    // The reason tries to close an attribute and open a tag, and must come back as text.
    f[6].second = R"("><img src=x onerror=alert(2)>)";
    ASSERT_EQ(odd->submit("/requests/leave", f).status, 303);
    const QString mine = odd->get("/requests").text();
    EXPECT_FALSE(mine.contains("<img src=x"));
    EXPECT_TRUE(mine.contains("&quot;&gt;&lt;img src=x onerror=alert(2)&gt;"));
    // The supervisor's page shows holder 0005's name and request escaped as well.
    const QString pending = loggedIn("0002")->get("/approve").text();
    EXPECT_FALSE(pending.contains("<script>alert(1)"));
    EXPECT_FALSE(pending.contains("<img src=x"));
    EXPECT_TRUE(pending.contains("&lt;script&gt;alert(1)"));
}

TEST_P(WebPages, BalancesShowTheHoldersYear) {
    const int year = QDate::currentDate().year();
    // AL is counted with YearDays 0, so only the entitlement grants make a balance: 10 days for
    // Ann and 7 for holder 0003, which must not reach Ann's page.
    c.run("Insert Into LeaveCodeRule (AttendNo, Counted, YearDays, DayHours) Values ('AL', 1, 0, "
          "8)");
    for (const auto& [holder, days] : {std::pair{"0001", 10.0}, std::pair{"0003", 7.0}})
        c.run("Insert Into LeaveEntitlement (HolderNo, YearStr, AttendNo, Days, Source, "
              "EntryDate) Values (?, ?, 'AL', ?, 'grant', ?)",
              {holder, QString::number(year), days, civil(QDate(year, 1, 1))});
    auto ann = loggedIn("0001");
    const QString page = ann->get("/balances").text();
    // Only AL has a rule, so there is one balance row.
    EXPECT_EQ(tableRows(page, "balances"), 1);
    const QString row = rowWith(page, "Annual Leave");
    EXPECT_TRUE(row.contains(R"(data-label="Entitled">10<)")) << row.toStdString();
    EXPECT_TRUE(row.contains(R"(data-label="Left"><strong>10<)"));
    const QString before = ann->get(QString("/balances?year=%1").arg(year - 1)).text();
    // Last year has no grant, so it shows 0 entitled.
    EXPECT_TRUE(rowWith(before, "Annual Leave").contains(R"(data-label="Entitled">0<)"));
}

// Each WebPages test runs once per engine from engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, WebPages, ::testing::ValuesIn(gravo::test::engines()),
                         gravo::test::engineName);

// Every text a page template names is in both languages, and no template holds
// script or style of its own (the content security policy allows neither inline).
TEST(WebTemplates, NameOnlyTextsOfBothLanguagesAndNoInlineCode) {
    const QDir web(gravo::test::sourceResources() + "/Web");
    const QDir lang(gravo::test::sourceResources() + "/Language");
    // {{t.Key}} must exist in the Manager file's Web section and {{f.Key}} in the Common file's
    // Field section.
    static const QRegularExpression text(R"(\{\{([tf])\.([A-Za-z]+)\}\})");
    // Matches script and style tags, style attributes and on...= handler attributes.
    static const QRegularExpression inlineCode(R"re(<script|<style|\sstyle=|\son[a-z]+=)re");
    const QStringList pages = web.entryList({"*.html"}, QDir::Files);
    // Adding or removing a page template must change this count.
    EXPECT_EQ(pages.size(), 8);
    for (const QString& name : pages) {
        QFile f(web.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString source = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(inlineCode.match(source).hasMatch()) << name.toStdString();
        for (const char* code : {"ENG", "CHT"}) {
            const ProfileFile manager(lang.filePath(QString("Manager%1.TXT").arg(code)));
            const ProfileFile common(lang.filePath(QString("Common%1.TXT").arg(code)));
            for (auto it = text.globalMatch(source); it.hasNext();) {
                const auto m = it.next();
                // Checked for ENG and CHT alike, so a key missing in either language fails.
                const bool found = m.captured(1) == "t" ? manager.hasKey("Web", m.captured(2))
                                                        : common.hasKey("Field", m.captured(2));
                EXPECT_TRUE(found)
                    << code << " " << name.toStdString() << " " << m.captured(0).toStdString();
            }
        }
    }
}
