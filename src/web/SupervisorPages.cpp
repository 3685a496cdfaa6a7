// The supervisor's pages: the requests of his department waiting for a decision,
// and who is absent or on leave on a day.
#include "leave/Confirmations.h"
#include "leave/Requests.h"
#include "syslib/CivilTime.h"
#include "syslib/Session.h"
#include "web/Visit.h"

namespace gravo::web {

namespace {

// Leave decisions need the group's leaveView right; overtime decisions need overTimeView.
bool mayDecide(const Holder& h, leave::Kind k) {
    return k == leave::Kind::Leave ? h.leaveView : h.overTimeView;
}

// Whose records the supervisor sees: his department's, every one for the
// administrators' group.
std::optional<QString> departmentSeen(const Holder& h) {
    // nullopt means no department filter, so administrators see every department's records.
    if (h.admin) return std::nullopt;
    return h.departmentNo;
}

// A row of the absent list from a statement whose first columns are the holder's
// number and name, the code and its name.
mu::data absentRow(const Visit& v, const QSqlQuery& q) {
    mu::data row;
    row.set("holderNo", str(q.value(0).toString().trimmed()));
    row.set("holderName", str(q.value(1).toString().trimmed()));
    row.set("code", str(q.value(2).toString().trimmed()));
    // The stored name comes from a Left Join and may be null when the code has no AttendType row.
    row.set("name", str(v.codeName(q.value(2).toString(), q.value(3).toString())));
    return row;
}

// Builds one list of pending requests from both kinds the holder may decide on. Each row carries
// its id and kind so that the page's form can post them back to postDecision.
Reply showPending(Visit& v, int status = 200) {
    mu::data rows(mu::data::type::list);
    for (const leave::Kind k : {leave::Kind::Leave, leave::Kind::OverTime}) {
        if (!mayDecide(v.holder, k)) continue;
        // A non-administrator without a department is skipped, because departmentSeen would
        // otherwise filter on an empty department number.
        if (!v.holder.admin && v.holder.departmentNo.isEmpty()) continue;
        for (const leave::Request& r : leave::pendingRequests(v.c, k, departmentSeen(v.holder))) {
            // The holder's own requests are left out here, and postDecision refuses them too.
            if (r.holderNo.compare(v.holder.no, Qt::CaseInsensitive) == 0) continue; // not his own
            mu::data row = recordRow(
                v, {k, r.attendNo, r.attendName, r.date, r.fromTime, r.toTime, r.total, r.reason});
            row.set("id", std::to_string(r.dataNo));
            row.set("holderNo", str(r.holderNo));
            row.set("holderName", str(r.holderName));
            rows.push_back(row);
        }
    }
    v.view.set("pending", rows);
    v.view.set("title", str(v.text("Approve", "Approvals")));
    return v.page(QStringLiteral("approve"), status);
}

} // namespace

Reply approvePage(Visit& v) {
    return showPending(v);
}

Reply postDecision(Visit& v) {
    // Every form field is checked before the database is touched. An unknown kind, a non-numeric
    // id, a missing right or a decision other than approve or reject each give forbidden.
    const std::optional<leave::Kind> k = kindOf(v.req.field(QStringLiteral("kind")));
    bool ok = false;
    const qint64 id = v.req.field(QStringLiteral("id")).toLongLong(&ok);
    const QString decision = v.req.field(QStringLiteral("decision"));
    if (!k || !ok || !mayDecide(v.holder, *k) ||
        (decision != QLatin1String("approve") && decision != QLatin1String("reject")))
        return forbidden(v);
    // A request that vanished since the page was shown is not a refusal: the list is shown again
    // with a message.
    const std::optional<leave::Request> r = leave::requestOf(v.c, *k, id);
    if (!r) {
        v.error = v.text("RequestGone", "This request no longer exists.");
        return showPending(v);
    }
    // Department and ownership are checked against the stored record, not the form. A forged id
    // belonging to another department, or to the holder himself, is therefore refused.
    if (!v.holder.oversees(r->departmentNo) ||
        r->holderNo.compare(v.holder.no, Qt::CaseInsensitive) == 0)
        return forbidden(v);
    try {
        if (decision == QLatin1String("approve")) {
            const leave::Confirmable t =
                *k == leave::Kind::Leave ? leave::Confirmable::Leave : leave::Confirmable::OverTime;
            // Only Done redirects. Changed and Missing set an error and fall through to showing
            // the list again.
            switch (leave::setConfirm(v.c, t, id, 0, 1, v.holder.no)) {
            case leave::ConfirmOutcome::Done:
                return v.doneAndGo(v.text("ApprovedDone", "The request was approved."),
                                   QStringLiteral("/approve"));
            case leave::ConfirmOutcome::Changed:
                v.error = v.lang.common(QStringLiteral("Message"), QStringLiteral("RequestDecided"),
                                        QString::fromLatin1(leave::RequestDecidedText));
                break;
            case leave::ConfirmOutcome::Missing:
                v.error = v.text("RequestGone", "This request no longer exists.");
                break;
            }
            return showPending(v);
        }
        // rejectRequest returning false means the record is gone. The reason comes straight from
        // the form.
        if (!leave::rejectRequest(v.c, *k, id, v.holder.no, v.req.field(QStringLiteral("reason"))))
            v.error = v.text("RequestGone", "This request no longer exists.");
        else
            return v.doneAndGo(v.text("RejectedDone", "The request was rejected."),
                               QStringLiteral("/approve"));
    } catch (const leave::Refusal& refusal) {
        v.error = leave::describe(refusal, v.lang);
    } catch (const Error& e) {
        // Database errors go up to the caller. Any other gravo::Error is shown on the list in the
        // page's language.
        if (dynamic_cast<const DbError*>(&e)) throw;
        v.error = v.message(e);
    }
    return showPending(v);
}

Reply absentPage(Visit& v) {
    // A missing or malformed day parameter falls back to today.
    QDate day = QDate::fromString(v.req.param(QStringLiteral("day")), Qt::ISODate);
    if (!day.isValid()) day = QDate::currentDate();
    const std::optional<QString> department = departmentSeen(v.holder);
    mu::data rows(mu::data::type::list);
    // A supervisor outside every department sees no one.
    const bool none = !v.holder.admin && v.holder.departmentNo.isEmpty();
    // The filter is appended through %1, and values adds the department as the last bind value to
    // match the trailing '?'. For a holder of department D1 the binds are dayStart, dayEnd, then
    // D1; for an administrator they are only the two dates.
    const QString where = department ? QStringLiteral(" And h.DepartmentNo = ?") : QString();
    auto values = [&](db::Values v0) {
        if (department) v0 << *department;
        return v0;
    };
    if (!none) {
        QSqlQuery events = v.c.run(
            QStringLiteral("Select a.HolderNo, h.HolderName, a.AttendNo, t.AttendName, "
                           "a.ScheDateTime, a.RecDateTime From AbsentData a Inner Join "
                           "HolderData h On h.HolderNo = a.HolderNo Left Join AttendType t On "
                           "t.AttendNo = a.AttendNo Where a.ScheDateTime Between ? And ?%1 "
                           "Order By a.HolderNo, a.ScheDateTime")
                .arg(where),
            values({dayStart(day), dayEnd(day)}));
        while (db::next(events)) {
            mu::data row = absentRow(v, events);
            const QString at =
                eventTimeText(events.value(2).toString(), civilFromValue(events.value(4)));
            row.set("scheduled", str(at));
            // An empty time from eventTimeText marks a whole day's absence.
            if (at.isEmpty()) row.set("wholeDay", true);
            const QDateTime rec = civilFromValue(events.value(5));
            if (rec.isValid()) row.set("recorded", str(rec.time().toString("HH:mm")));
            rows.push_back(row);
        }
        // The first statement is finished before the second one runs on the same connection.
        events.finish();
        QSqlQuery q =
            v.c.run(QStringLiteral("Select l.HolderNo, h.HolderName, l.AttendNo, t.AttendName, "
                                   "l.FromTime, l.ToTime, l.Confirm From LeaveData l Inner Join "
                                   "HolderData h On h.HolderNo = l.HolderNo Left Join AttendType t "
                                   "On t.AttendNo = l.AttendNo Where l.LeaveDate Between ? And ?%1 "
                                   "Order By l.HolderNo, l.FromTime")
                        .arg(where),
                    values({dayStart(day), dayEnd(day)}));
        while (db::next(q)) {
            mu::data row = absentRow(v, q);
            // From and to are joined with an en dash, e.g. "09:00–12:00".
            row.set("scheduled", str(q.value(4).toString().trimmed() + QStringLiteral("–") +
                                     q.value(5).toString().trimmed()));
            row.set("leave", true);
            // Any Confirm value other than 1 marks the leave as pending.
            if (q.value(6).toInt() != 1) row.set("pending", true);
            rows.push_back(row);
        }
    }
    v.view.set("absent", rows);
    v.view.set("day", str(dayText(day)));
    // The previous and next days let the page step through the calendar.
    v.view.set("prevDay", str(dayText(day.addDays(-1))));
    v.view.set("nextDay", str(dayText(day.addDays(1))));
    v.view.set("title", str(v.text("Absent", "Absent")));
    return v.page(QStringLiteral("absent"));
}

} // namespace gravo::web
