#pragma once
#include "db/Connection.h"
#include "leave/LeaveRules.h"
#include "web/HttpParts.h"
#include "web/PageRenderer.h"
#include "web/WebSessions.h"

namespace gravo {
class Session;
}

namespace gravo::web {

// The logged-in holder as the pages need him, read afresh with every request (a
// right withdrawn on the desktop counts at once).
struct Holder {
    QString no, name, departmentNo;
    bool leaveView = false;    // his group may see (and confirm) leave
    bool overTimeView = false; // … overtime
    bool admin = false;        // his group has the administrators' level: every department
    bool supervisor() const { return leaveView || overTimeView; }
    // Whether a holder of that department is his to decide on.
    bool oversees(const QString& otherDepartmentNo) const {
        return admin || (!departmentNo.isEmpty() && otherDepartmentNo == departmentNo);
    }
};

// One request being answered: what came in, the database, the language chosen,
// the holder logged in, and the view the page is rendered with (the texts, the
// holder, the CSRF token).
struct Visit {
    const WebRequest& req;
    db::Connection& c;
    const Session& lang;
    const PageRenderer& pages;
    WebSession* session = nullptr;
    Holder holder;
    mu::data view;
    QString error, done;

    // A text of the Manager file's [Web] section, or the English default.
    QString text(const char* key, const char* def) const;
    // A code's name as the page's language shows it (see schema::codeNameIn).
    QString codeName(const QString& attendNo, const QString& storedName) const;
    // The message of an error in the language chosen.
    QString message(const Error& e) const;
    // Renders a page with the error or done message of the visit.
    Reply page(const QString& name, int status = 200);
    // Says what was done on the page after the redirect to `to`.
    Reply doneAndGo(const QString& doneText, const QString& to);
    // Whether the POST carries the session's CSRF token.
    bool csrfValid() const;
};

// The pages (each answers GET; the POST handlers redirect on success and show the
// page again with the refusal).
Reply monthPage(Visit& v);
Reply requestsPage(Visit& v);
Reply postLeaveRequest(Visit& v);
Reply postOverTimeRequest(Visit& v);
Reply postWithdraw(Visit& v);
Reply balancesPage(Visit& v);
Reply approvePage(Visit& v);
Reply postDecision(Visit& v);
Reply absentPage(Visit& v);

// A refusal of a record or page the holder may not see.
Reply forbidden(Visit& v);

// A text as template data.
inline std::string str(const QString& s) {
    return s.toStdString();
}

// A leave or overtime record as a row of the pages' tables: kind, kindName, code,
// name, date, from, to, hours, reason.
struct RecordShown {
    leave::Kind kind = leave::Kind::Leave;
    QString code, name;
    QDate date;
    QString from, to;
    double total = 0;
    QString reason;
};
mu::data recordRow(const Visit& v, const RecordShown& r);

// The time an event is shown at: none for a whole day's absence, which the
// analysis records at the day's start.
QString eventTimeText(const QString& code, const QDateTime& scheduled);
// Form values as the pages show them.
QString dayText(const QDate& d);
QString hoursText(double h);
// "leave" or "overtime" as a form names the kind of a record.
std::optional<leave::Kind> kindOf(const QString& text);
// "2026-03" → its first day; invalid for anything else.
QDate monthOf(const QString& text);

} // namespace gravo::web
