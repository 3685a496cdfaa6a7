// The holder's own pages: his month, his requests and his leave balances.
#include "leave/Balances.h"
#include "leave/EntryChecks.h"
#include "leave/MonthClose.h"
#include "leave/Requests.h"
#include "masterdata/Lookups.h"
#include "schema/Ddl.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "web/Visit.h"

#include <algorithm>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <vector>

namespace gravo::web {

namespace {

// The locale named in the language's System/Locale entry, en_US when the entry is missing. It is
// used for weekday and month names.
QLocale localeOf(const Visit& v) {
    return QLocale(
        v.lang.common(QStringLiteral("System"), QStringLiteral("Locale"), QStringLiteral("en_US")));
}

// A month row (roster or results) of the holder: the 31 day cells.
QStringList monthCells(const db::Connection& c, const QString& table, const QString& holderNo,
                       const QDate& first) {
    // The year and month are passed as unpadded numbers, for example "2024" and "3". The table
    // name is put into the statement text.
    QSqlQuery q = c.run(QStringLiteral("Select * From %1 Where HolderNo = ? And YearStr = ? And "
                                       "MonthStr = ?")
                            .arg(table),
                        {holderNo, QString::number(first.year()), QString::number(first.month())});
    QStringList cells;
    // Only the first matching row is read. With no row, all 31 cells are empty strings, so callers
    // can index 0 to 30 whatever the month.
    const bool found = db::next(q);
    for (int d = 1; d <= 31; ++d)
        cells << (found ? q.value(QStringLiteral("Day%1").arg(d)).toString().trimmed() : QString());
    return cells;
}

QMap<QString, QString> shiftNames(const db::Connection& c) {
    QMap<QString, QString> names;
    QSqlQuery q = c.run(QStringLiteral("Select ShiftNo, ShiftName From ShiftType"));
    while (db::next(q))
        names[q.value(0).toString().trimmed()] = q.value(1).toString().trimmed();
    return names;
}

QString statusOf(const Visit& v, bool confirmed) {
    // Each text is looked up by its key, with the English default when the language lacks it.
    return confirmed ? v.text("Approved", "Approved") : v.text("Pending", "Waiting for approval");
}

// A leave or overtime record as a line of the month.
mu::data recordItem(const Visit& v, const leave::Request& r) {
    // recordRow fills the common fields; only the approval status is added here.
    mu::data item = recordRow(
        v, {r.kind, r.attendNo, r.attendName, r.date, r.fromTime, r.toTime, r.total, r.reason});
    item.set("status", str(statusOf(v, r.confirmed)));
    return item;
}

// The first day a request may be for: after the last closed month.
QDate firstOpenDay(const db::Connection& c) {
    const QDate today = QDate::currentDate();
    // Looks only at closed months from five years back to one year ahead.
    const QList<leave::MonthState> closed =
        leave::closedMonths(c, today.addYears(-5), today.addYears(1));
    // With no closed month, the invalid date tells callers there is no lower bound.
    if (closed.isEmpty()) return QDate();
    const leave::MonthState& last = closed.last();
    // Takes the last listed month as the latest closed one. For example, March 2024 gives 1 April
    // 2024.
    return QDate(last.year, last.month, 1).addMonths(1);
}

bool inClosedMonth(const db::Connection& c, const QDate& day) {
    return leave::monthState(c, day.year(), day.month()).closed;
}

} // namespace

mu::data recordRow(const Visit& v, const RecordShown& r) {
    // Any kind other than Leave is shown as overtime.
    const bool leave = r.kind == leave::Kind::Leave;
    mu::data row;
    row.set("kind", leave ? "leave" : "overtime");
    row.set("kindName", str(leave ? v.text("Leave", "Leave") : v.text("OverTime", "Overtime")));
    row.set("code", str(r.code));
    // codeName may put the language's name for the code in place of the stored name.
    row.set("name", str(v.codeName(r.code, r.name)));
    row.set("date", str(dayText(r.date)));
    row.set("from", str(r.from));
    row.set("to", str(r.to));
    row.set("hours", str(hoursText(r.total)));
    row.set("reason", str(r.reason));
    return row;
}

QString eventTimeText(const QString& code, const QDateTime& scheduled) {
    // Code X scheduled at midnight counts as a whole-day event and gets no time. Any other code,
    // or X at another time, gets HH:mm.
    if (code.trimmed() == QLatin1String("X") && scheduled.time() == QTime(0, 0)) return QString();
    return scheduled.time().toString(QStringLiteral("HH:mm"));
}

QString dayText(const QDate& d) {
    return d.toString(Qt::ISODate);
}

QString hoursText(double h) {
    // Cuts trailing zeros and a bare point: 7.5 gives "7.50" and then "7.5", 8 gives "8.00" and
    // then "8", and 10 gives "10". Zeros before the point stay.
    return QString::number(h, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

std::optional<leave::Kind> kindOf(const QString& text) {
    // Only the exact texts "leave" and "overtime" map to a kind; anything else gives nullopt.
    if (text == QLatin1String("leave")) return leave::Kind::Leave;
    if (text == QLatin1String("overtime")) return leave::Kind::OverTime;
    return std::nullopt;
}

QDate monthOf(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}$"));
    // The pattern admits only yyyy-MM. A text such as "2024-13" passes it but fails fromString,
    // and years outside 1900–2999 are also turned away.
    if (!form.match(text).hasMatch()) return QDate();
    const QDate d = QDate::fromString(text + QStringLiteral("-01"), Qt::ISODate);
    return d.isValid() && d.year() >= 1900 && d.year() <= 2999 ? d : QDate();
}

Reply monthPage(Visit& v) {
    const QDate today = QDate::currentDate();
    QDate first = monthOf(v.req.param(QStringLiteral("m")));
    // A missing or refused m parameter falls back to the current month.
    if (!first.isValid()) first = QDate(today.year(), today.month(), 1);
    // The first of the next month minus one day, so February 2024 ends on the 29th.
    const QDate last = first.addMonths(1).addDays(-1);
    const QString& no = v.holder.no;

    // Cell n-1 holds day n of the month.
    const QStringList roster = monthCells(v.c, QStringLiteral("ArrangeData"), no, first);
    const QStringList results = monthCells(v.c, QStringLiteral("AttendResult"), no, first);
    const QMap<QString, QString> shifts = shiftNames(v.c);
    const QMap<QString, QString> codes = masterdata::attendTypeNames(v.c);
    auto codeName = [&](const QString& code) {
        // The code names are keyed in lower case, so the code is lowered to look them up.
        return v.codeName(code, codes.value(code.toLower()));
    };

    // Each statement is read to its end in a query of its own: on PostgreSQL a
    // query given a new statement while another's rows are still being fetched
    // loses the rows not yet read.
    QMap<int, QStringList> punches;
    {
        // The holder condition comes from schema::keyEquals for the connection's dialect. dayStart
        // and dayEnd cover the whole month.
        QSqlQuery q =
            v.c.run(QStringLiteral("Select RecDateTime From AttendData Where ") +
                        schema::keyEquals(v.c.dialect(), QStringLiteral("AttendData"),
                                          QStringLiteral("HolderNo")) +
                        QStringLiteral(" And RecDateTime Between ? And ? Order By RecDateTime"),
                    {no, dayStart(first), dayEnd(last)});
        while (db::next(q)) {
            const QDateTime at = civilFromValue(q.value(0));
            // Punches are grouped by day of the month as HH:mm, in the order the query returns
            // them.
            punches[at.date().day()] << at.time().toString(QStringLiteral("HH:mm"));
        }
    }
    QMap<int, mu::data> events;
    {
        QSqlQuery q =
            v.c.run(QStringLiteral("Select AttendNo, ScheDateTime, RecDateTime, DeltaTime "
                                   "From AbsentData Where ") +
                        schema::keyEquals(v.c.dialect(), QStringLiteral("AbsentData"),
                                          QStringLiteral("HolderNo")) +
                        QStringLiteral(" And ScheDateTime Between ? And ? Order By ScheDateTime"),
                    {no, dayStart(first), dayEnd(last)});
        while (db::next(q)) {
            const QDateTime sche = civilFromValue(q.value(1)), rec = civilFromValue(q.value(2));
            mu::data e;
            e.set("name", str(codeName(q.value(0).toString().trimmed())));
            e.set("code", str(q.value(0).toString().trimmed()));
            // Passed the untrimmed code; eventTimeText trims it for the X test itself.
            const QString at = eventTimeText(q.value(0).toString(), sche);
            e.set("scheduled", str(at));
            if (at.isEmpty()) e.set("wholeDay", true);
            // The recorded time is only set when the row has a valid record time.
            if (rec.isValid()) e.set("recorded", str(rec.time().toString(QStringLiteral("HH:mm"))));
            e.set("minutes", str(q.value(3).toString()));
            auto& list = events[sche.date().day()];
            // A default mu::data is not a list, so the list is made on the day's first event.
            if (!list.is_list()) list = mu::data(mu::data::type::list);
            list.push_back(e);
        }
    }
    QMap<int, mu::data> leaves, overtimes;
    // One pass per kind; each request goes into the map of its kind, under its day.
    for (const auto& [kind, target] :
         {std::pair{leave::Kind::Leave, &leaves}, std::pair{leave::Kind::OverTime, &overtimes}})
        for (const leave::Request& r : leave::holderRequests(v.c, kind, no, first, last)) {
            auto& list = (*target)[r.date.day()];
            if (!list.is_list()) list = mu::data(mu::data::type::list);
            list.push_back(recordItem(v, r));
        }

    // A closed month gets no request links.
    const bool closed = leave::monthState(v.c, first.year(), first.month()).closed;
    const QLocale locale = localeOf(v);
    mu::data days(mu::data::type::list);
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const int n = d.day();
        mu::data day;
        day.set("date", str(dayText(d)));
        day.set("weekday", str(locale.dayName(d.dayOfWeek(), QLocale::ShortFormat)));
        // dayOfWeek gives 6 and 7 for Saturday and Sunday.
        if (d.dayOfWeek() >= 6) day.set("weekend", true);
        if (d == today) day.set("today", true);
        // A section shows only what is there: an empty text would count as there.
        if (const QString shift = roster.value(n - 1); !shift.isEmpty()) {
            day.set("shift", str(shift));
            day.set("shiftName", str(shifts.value(shift)));
        }
        if (const QString code = results.value(n - 1); !code.isEmpty()) {
            day.set("code", str(code));
            day.set("codeName", str(codeName(code)));
        }
        // Unlike the sections above, punches are always set, as an empty text when there are none.
        day.set("punches", str(punches.value(n).join(QLatin1Char(' '))));
        if (events.contains(n)) day.set("events", events[n]);
        if (leaves.contains(n)) day.set("leave", leaves[n]);
        if (overtimes.contains(n)) day.set("overtime", overtimes[n]);
        // showRequests moves a day that lies before the first open day forward to it.
        if (!closed) day.set("requestLink", str(QStringLiteral("/requests?day=") + dayText(d)));
        days.push_back(day);
    }
    v.view.set("days", days);
    v.view.set("closed", closed);
    v.view.set("month", str(first.toString(QStringLiteral("yyyy-MM"))));
    v.view.set("monthName", str(locale.toString(first, QStringLiteral("MMMM yyyy"))));
    // The neighbours cross year boundaries: 2024-01 gives prev 2023-12.
    v.view.set("prev", str(first.addMonths(-1).toString(QStringLiteral("yyyy-MM"))));
    v.view.set("next", str(first.addMonths(1).toString(QStringLiteral("yyyy-MM"))));
    v.view.set("title", str(v.text("MyMonth", "My month")));
    return v.page(QStringLiteral("month"));
}

namespace {

mu::data codeList(const Visit& v, const QString& group, const QString& chosen) {
    mu::data list(mu::data::type::list);
    for (const QString& item : masterdata::attendTypeItems(v.c, group)) {
        const QString code = masterdata::codeOfItem(item).trimmed();
        mu::data o;
        o.set("code", str(code));
        // The name is what follows the first '='. An item without '=' gives indexOf -1, so mid(0)
        // returns the whole item.
        o.set("name", str(v.codeName(code, item.mid(item.indexOf(QLatin1Char('=')) + 1))));
        // Marks the code that was posted, so a refused form keeps its choice.
        if (code == chosen) o.set("selected", true);
        list.push_back(o);
    }
    return list;
}

// The form's fields as typed (shown again after a refusal) or their defaults.
mu::data formValues(const Visit& v, bool posted, const QDate& day) {
    mu::data f;
    auto field = [&](const char* name, const QString& def) {
        const QString typed = v.req.field(QString::fromLatin1(name));
        // A posted value is shown as typed, cut to 60 characters; otherwise the default is shown.
        f.set(name, str(posted ? typed.left(60) : def));
    };
    field("code", QString());
    field("from", dayText(day));
    field("fromTime", QString());
    field("to", dayText(day));
    field("toTime", QString());
    field("reason", QString());
    const QString unit = posted ? v.req.field(QStringLiteral("unit")) : QStringLiteral("1");
    // Only "0.5" selects the half unit. Any other posted unit shows as one, and an unposted form
    // defaults to "1".
    f.set(unit == QLatin1String("0.5") ? "unitHalf" : "unitOne", true);
    return f;
}

// Pairs a row with its date, so that requests and rejections can be sorted together.
struct Listed {
    QDate date;
    mu::data row;
};

// posted is "leave", "overtime" or empty and says which form is refilled with the typed values.
// status is passed on to the page.
Reply showRequests(Visit& v, const QString& posted, int status = 200) {
    const QDate today = QDate::currentDate();
    QDate day = QDate::fromString(v.req.param(QStringLiteral("day")), Qt::ISODate);
    if (!day.isValid()) day = today;
    const QDate open = firstOpenDay(v.c);
    // A day before the first open day is moved forward to it, so no form opens on a closed month.
    if (open.isValid() && day < open) day = open;
    if (open.isValid()) v.view.set("minDay", str(dayText(open)));
    const QString code = posted.isEmpty() ? QString() : v.req.field(QStringLiteral("code"));
    // Group 3 lists leave codes and group 1 overtime codes. The posted code is marked only in the
    // form that was sent.
    v.view.set("leaveCodes", codeList(v, QStringLiteral("3"),
                                      posted == QLatin1String("leave") ? code : QString()));
    v.view.set("overtimeCodes", codeList(v, QStringLiteral("1"),
                                         posted == QLatin1String("overtime") ? code : QString()));
    v.view.set("leaveForm", formValues(v, posted == QLatin1String("leave"), day));
    v.view.set("overtimeForm", formValues(v, posted == QLatin1String("overtime"), day));

    // The holder's records from three months back to a year ahead, newest first.
    const QDate from = QDate(today.year(), today.month(), 1).addMonths(-3), to = today.addYears(1);
    std::vector<Listed> listed;
    for (const leave::Kind k : {leave::Kind::Leave, leave::Kind::OverTime})
        for (const leave::Request& r : leave::holderRequests(v.c, k, v.holder.no, from, to)) {
            mu::data row = recordItem(v, r);
            row.set("id", std::to_string(r.dataNo));
            // Only an unconfirmed record outside a closed month can be withdrawn. The month is
            // looked up once for each such record.
            if (!r.confirmed && !inClosedMonth(v.c, r.date)) row.set("withdrawable", true);
            listed.push_back({r.date, std::move(row)});
        }
    for (const leave::Rejection& r : leave::holderRejections(v.c, v.holder.no, from, to)) {
        mu::data row = recordRow(
            v, {r.kind, r.attendNo, r.attendName, r.date, r.fromTime, r.toTime, r.total, r.reason});
        row.set("status", str(v.text("Rejected", "Rejected")));
        row.set("rejected", true);
        row.set("rejectedBy", str(r.rejectedBy));
        listed.push_back({r.date, std::move(row)});
    }
    // Sorted newest first. stable_sort keeps records of the same date in their listed order:
    // leave, then overtime, then rejections.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.date > b.date; });
    mu::data rows(mu::data::type::list);
    for (const Listed& l : listed)
        rows.push_back(l.row);
    v.view.set("requests", rows);
    v.view.set("title", str(v.text("MyRequests", "My requests")));
    return v.page(QStringLiteral("requests"), status);
}

QString refusalText(const Visit& v, const leave::Refusal& r) {
    return leave::describe(r, v.lang);
}

// Whether an overtime's end comes on the next day: it is not after its start.
bool pastMidnight(const leave::Entry& e) {
    const QTime from = QTime::fromString(e.fromTime.trimmed(), QStringLiteral("H:mm"));
    const QTime to = QTime::fromString(e.toTime.trimmed(), QStringLiteral("H:mm"));
    // For example, 22:00 to 06:00 runs past midnight, and so do equal times. An unreadable time
    // gives false.
    return from.isValid() && to.isValid() && to <= from;
}

// Files a request through the rules of the input windows; shows the page again
// with the refusal, or goes back to it saying what was stored.
Reply fileRequest(Visit& v, leave::Kind k) {
    const QString posted =
        k == leave::Kind::Leave ? QStringLiteral("leave") : QStringLiteral("overtime");
    leave::Entry e;
    e.holderNo = v.holder.no;
    e.attendNo = v.req.field(QStringLiteral("code")).trimmed();
    e.date = QDate::fromString(v.req.field(QStringLiteral("from")).trimmed(), Qt::ISODate);
    e.fromTime = v.req.field(QStringLiteral("fromTime"));
    e.toTime = v.req.field(QStringLiteral("toTime"));
    e.unit = v.req.field(QStringLiteral("unit"));
    e.reason = v.req.field(QStringLiteral("reason"));
    const QString toText = v.req.field(QStringLiteral("to")).trimmed();
    // An empty end date means a request for one day.
    const QDate to = toText.isEmpty() ? e.date : QDate::fromString(toText, Qt::ISODate);
    QString note;
    try {
        // Refusals are caught below, and the page is shown again with the text and with the form
        // refilled.
        if (!e.date.isValid() || !to.isValid())
            throw leave::Refusal(QStringLiteral("InvalidDate"), QStringLiteral("Invalid Date"));
        // Only the codes the window offers: leave codes for leave, overtime kinds
        // for overtime.
        const QString group = k == leave::Kind::Leave ? QStringLiteral("3") : QStringLiteral("1");
        bool offered = false;
        // The code must match one offered in its kind's group, as the form's list shows.
        for (const QString& item : masterdata::attendTypeItems(v.c, group))
            offered = offered || masterdata::codeOfItem(item).trimmed() == e.attendNo;
        if (!offered)
            throw leave::Refusal(QStringLiteral("NoSuchAttendType"),
                                 QStringLiteral("No such attendance code."));
        leave::checkUnit(e.unit);
        // Replaces the posted unit with the text unitText gives for it, once checkUnit has let it
        // pass.
        e.unit = *leave::unitText(e.unit);
        leave::checkReason(e.reason);
        if (k == leave::Kind::Leave) {
            // Days are counted inclusively and clamped to 0–99: from the 1st to the 3rd gives 3,
            // and an end before the start gives 0.
            e.days = int(std::clamp<qint64>(e.date.daysTo(to) + 1, 0, 99));
            const leave::Plan plan = leave::planEntry(v.c, k, e);
            const leave::EntryBalance b = leave::entryBalance(v.c, e, plan, std::nullopt);
            // When the balance is exceeded but not refused, the entry is still saved, and the note
            // is added to the confirmation.
            if (b.over() && !b.refuse)
                note = leave::overBalanceText(b, [&v](const QString& key, const QString& def) {
                    return v.lang.common(QStringLiteral("Message"), key, def);
                });
        } else if (to != e.date && !(to == e.date.addDays(1) && pastMidnight(e))) {
            v.error = v.text("OverTimeOneDay", "An overtime ends on its own day, or on the next "
                                               "when it runs past midnight.");
            return showRequests(v, posted);
        }
        const leave::SaveResult saved = leave::saveEntry(v.c, k, e, std::nullopt, v.holder.no);
        QString done = v.text("RequestSaved", "The request was sent; it waits for approval.");
        // Days the plan skipped are named in the confirmation, as ISO dates joined by commas.
        if (!saved.plan.skipped.isEmpty()) {
            QStringList days;
            for (const QDate& d : saved.plan.skipped)
                days << dayText(d);
            done += QLatin1Char(' ') +
                    v.lang.common(QStringLiteral("Message"), QStringLiteral("DaysSkipped"),
                                  QStringLiteral("These days have no shift in the roster; no "
                                                 "leave was written for them:")) +
                    QLatin1Char(' ') + days.join(QStringLiteral(", "));
        }
        if (!note.isEmpty()) done += QLatin1Char(' ') + note;
        // After saving, the reply sends the holder back to /requests with the text.
        return v.doneAndGo(done, QStringLiteral("/requests"));
    } catch (const leave::Refusal& r) {
        v.error = refusalText(v, r);
    } catch (const Error& err) {
        // Database errors are thrown on to the caller. Other Errors become a message on the
        // refilled form.
        if (dynamic_cast<const DbError*>(&err)) throw;
        v.error = v.message(err);
    }
    return showRequests(v, posted);
}

} // namespace

Reply requestsPage(Visit& v) {
    return showRequests(v, QString());
}

Reply postLeaveRequest(Visit& v) {
    return fileRequest(v, leave::Kind::Leave);
}

Reply postOverTimeRequest(Visit& v) {
    return fileRequest(v, leave::Kind::OverTime);
}

Reply postWithdraw(Visit& v) {
    // A missing or unknown kind, or an id that is not a number, gets forbidden.
    const std::optional<leave::Kind> k = kindOf(v.req.field(QStringLiteral("kind")));
    bool ok = false;
    const qint64 id = v.req.field(QStringLiteral("id")).toLongLong(&ok);
    if (!k || !ok) return forbidden(v);
    try {
        // A false return means no such record is left.
        if (!leave::withdrawRequest(v.c, *k, id, v.holder.no)) {
            // Gone, or never there: either way nothing of his to withdraw.
            v.error = v.text("RequestGone", "This request no longer exists.");
            return showRequests(v, QString());
        }
    } catch (const Error& e) {
        // Another holder's record gets forbidden. This is tested before database errors are thrown
        // on.
        if (e.key() == QLatin1String("NotYourRecord")) return forbidden(v);
        if (dynamic_cast<const DbError*>(&e)) throw;
        v.error = v.message(e);
        return showRequests(v, QString());
    }
    return v.doneAndGo(v.text("RequestWithdrawn", "The request was withdrawn."),
                       QStringLiteral("/requests"));
}

Reply balancesPage(Visit& v) {
    bool ok = false;
    int year = v.req.param(QStringLiteral("year")).toInt(&ok);
    // A missing or out-of-range year falls back to the current year.
    if (!ok || year < 1900 || year > 2999) year = QDate::currentDate().year();
    leave::BalanceQuery q;
    q.year = year;
    q.holderNo = v.holder.no;
    const QMap<QString, QString> codes = masterdata::attendTypeNames(v.c);
    mu::data rows(mu::data::type::list);
    for (const leave::Balance& b : leave::balances(v.c, q)) {
        mu::data row;
        row.set("code", str(b.attendNo));
        row.set("name", str(v.codeName(b.attendNo, codes.value(b.attendNo.toLower()))));
        row.set("entitled", str(hoursText(b.entitled)));
        row.set("carried", str(hoursText(b.carried)));
        row.set("expired", str(hoursText(b.expired)));
        row.set("taken", str(hoursText(b.taken)));
        row.set("requested", str(hoursText(b.requested)));
        // The amount left comes from Balance::left(), not from the fields shown above.
        row.set("left", str(hoursText(b.left())));
        rows.push_back(row);
    }
    v.view.set("balances", rows);
    v.view.set("year", std::to_string(year));
    // The neighbouring years feed the page's year navigation.
    v.view.set("prevYear", std::to_string(year - 1));
    v.view.set("nextYear", std::to_string(year + 1));
    v.view.set("title", str(v.text("MyBalances", "My balances")));
    return v.page(QStringLiteral("balances"));
}

} // namespace gravo::web
