/*
 * Reads leave and overtime requests together with their holder's and type's names, either one by
 * one, by holder and date range, or the unconfirmed ones of a department. Withdrawing and
 * rejecting both go through deleteRecord, with a Removal whose before hook checks the stored
 * record first. A rejection also writes a RequestReject row, which holderRejections reads back.
 * Every list query goes through requestSelect and readRequests, which must agree on the column
 * order.
 */
#include "leave/Requests.h"

#include "leave/AuditLog.h"
#include "leave/EntryChecks.h"
#include "syslib/CivilTime.h"

namespace gravo::leave {

namespace {

// The columns of a request, the record's as r, its holder's as h, its code's as t.
QString requestSelect(Kind k) {
    // The columns run in a fixed order from 0 to 11, which readRequests reads by position. The
    // inner join drops records whose holder is missing. The left join keeps records whose type is
    // unknown, with an empty type name.
    return QStringLiteral("Select r.DataNo, r.HolderNo, h.HolderName, h.DepartmentNo, r.AttendNo, "
                          "t.AttendName, r.%2, r.FromTime, r.ToTime, r.TotalTime, r.Reason, "
                          "r.Confirm From %1 r Inner Join HolderData h On h.HolderNo = r.HolderNo "
                          "Left Join AttendType t On t.AttendNo = r.AttendNo ")
        .arg(tableOf(k), dateColumnOf(k));
}

QList<Request> readRequests(Kind k, QSqlQuery q) {
    QList<Request> out;
    // Each string is trimmed, and a request counts as confirmed only when Confirm is exactly 1.
    while (db::next(q)) {
        Request r;
        r.kind = k;
        r.dataNo = q.value(0).toLongLong();
        r.holderNo = q.value(1).toString().trimmed();
        r.holderName = q.value(2).toString().trimmed();
        r.departmentNo = q.value(3).toString().trimmed();
        r.attendNo = q.value(4).toString().trimmed();
        r.attendName = q.value(5).toString().trimmed();
        r.date = civilFromValue(q.value(6)).date();
        r.fromTime = q.value(7).toString().trimmed();
        r.toTime = q.value(8).toString().trimmed();
        r.total = q.value(9).toDouble();
        r.reason = q.value(10).toString().trimmed();
        r.confirmed = q.value(11).toInt() == 1;
        out.append(r);
    }
    return out;
}

bool sameHolder(const QVariant& stored, const QString& holderNo) {
    // Trimmed and case-blind, so " a01" matches "A01".
    return stored.toString().trimmed().compare(holderNo.trimmed(), Qt::CaseInsensitive) == 0;
}

void refuseConfirmed(const QSqlRecord& stored) {
    // A confirmed record can be neither withdrawn nor rejected.
    if (stored.value(QStringLiteral("Confirm")).toInt() == 1)
        throw Error(QStringLiteral("RequestDecided"), QString::fromLatin1(RequestDecidedText));
}

} // namespace

std::optional<Request> requestOf(const db::Connection& c, Kind k, qint64 dataNo) {
    const QList<Request> found =
        readRequests(k, c.run(requestSelect(k) + QStringLiteral("Where r.DataNo = ?"), {dataNo}));
    // No matching row gives nullopt rather than an empty request.
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

QList<Request> holderRequests(const db::Connection& c, Kind k, const QString& holderNo,
                              const QDate& from, const QDate& to) {
    // The range covers whole days from the start of from to the end of to. The newest requests
    // come first.
    return readRequests(
        k, c.run(requestSelect(k) +
                     QStringLiteral("Where r.HolderNo = ? And r.%1 Between ? And ? Order By r.%1 "
                                    "Desc, r.DataNo Desc")
                         .arg(dateColumnOf(k)),
                 {holderNo, dayStart(from), dayEnd(to)}));
}

QList<Request> pendingRequests(const db::Connection& c, Kind k,
                               const std::optional<QString>& departmentNo) {
    QString sql = requestSelect(k);
    db::Values v;
    // Without a department, every unconfirmed request is listed.
    if (departmentNo) {
        // One department's: through its holders and their own records. The unary
        // plus keeps the planner off the index of every holder's unconfirmed ones.
        sql += QStringLiteral("Where +r.Confirm = 0 And h.DepartmentNo = ?");
        v << *departmentNo;
    } else {
        sql += QStringLiteral("Where r.Confirm = 0");
    }
    sql += QStringLiteral(" Order By r.%1, r.DataNo").arg(dateColumnOf(k));
    return readRequests(k, c.run(sql, v));
}

bool withdrawRequest(db::Connection& c, Kind k, qint64 dataNo, const QString& holderNo) {
    Removal how;
    how.action = QStringLiteral("withdraw");
    // The stored record must belong to the holder withdrawing it and must still be unconfirmed.
    how.before = [&](const QSqlRecord& stored) {
        if (!sameHolder(stored.value(QStringLiteral("HolderNo")), holderNo))
            throw Error(QStringLiteral("NotYourRecord"), QString::fromLatin1(NotYourRecordText));
        refuseConfirmed(stored);
    };
    return deleteRecord(c, k, dataNo, holderNo, how);
}

bool rejectRequest(db::Connection& c, Kind k, qint64 dataNo, const QString& rejectedBy,
                   const QString& reason) {
    const QString why = reason.trimmed();
    // A blank reason is refused, and the reason is checked against the rules, before the database
    // is touched.
    if (why.isEmpty())
        throw Refusal(QStringLiteral("ReasonRequired"), QStringLiteral("Please give a reason!"));
    checkReason(why);
    Removal how;
    how.action = QStringLiteral("reject");
    how.after = QStringLiteral("Reason=") + why;
    // This runs against the stored record before it is deleted, so the RequestReject row keeps the
    // rejected values. rejectedBy is cut to 50 characters.
    how.before = [&](const QSqlRecord& stored) {
        refuseConfirmed(stored);
        const QDateTime now = QDateTime::currentDateTime();
        auto val = [&stored](const char* column) {
            return stored.value(QString::fromLatin1(column));
        };
        c.run(QStringLiteral("Insert Into RequestReject (TableName, RecordKey, HolderNo, "
                             "AttendNo, RequestDate, FromTime, ToTime, TotalTime, RejectedBy, "
                             "RejectedAt, Reason) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {tableOf(k), QString::number(dataNo), val("HolderNo"), val("AttendNo"),
               civilFromValue(stored.value(dateColumnOf(k))), val("FromTime"), val("ToTime"),
               val("TotalTime"), rejectedBy.left(50), civil(now.date(), now.time()), why});
    };
    return deleteRecord(c, k, dataNo, rejectedBy, how);
}

QList<Rejection> holderRejections(const db::Connection& c, const QString& holderNo,
                                  const QDate& from, const QDate& to) {
    QSqlQuery q = c.run(
        QStringLiteral("Select r.TableName, r.AttendNo, t.AttendName, r.RequestDate, r.FromTime, "
                       "r.ToTime, r.TotalTime, r.RejectedBy, r.RejectedAt, r.Reason From "
                       "RequestReject r Left Join AttendType t On t.AttendNo = r.AttendNo Where "
                       "r.HolderNo = ? And r.RequestDate Between ? And ? Order By r.RequestDate "
                       "Desc, r.DataNo Desc"),
        {holderNo, dayStart(from), dayEnd(to)});
    QList<Rejection> out;
    while (db::next(q)) {
        Rejection r;
        // Only the overtime table's name maps to overtime. Any other table name is read as leave.
        r.kind = q.value(0).toString().trimmed() == tableOf(Kind::OverTime) ? Kind::OverTime
                                                                            : Kind::Leave;
        r.attendNo = q.value(1).toString().trimmed();
        r.attendName = q.value(2).toString().trimmed();
        r.date = civilFromValue(q.value(3)).date();
        r.fromTime = q.value(4).toString().trimmed();
        r.toTime = q.value(5).toString().trimmed();
        r.total = q.value(6).toDouble();
        r.rejectedBy = q.value(7).toString().trimmed();
        r.rejectedAt = civilFromValue(q.value(8));
        r.reason = q.value(9).toString().trimmed();
        out.append(r);
    }
    return out;
}

} // namespace gravo::leave
