#pragma once
#include "leave/LeaveRules.h"

#include <QDateTime>

namespace gravo::leave {

// Leave and overtime as holders request them and supervisors decide: a request is
// a record not yet confirmed. Approving it is the confirmation (Confirmations.h);
// withdrawing or rejecting it removes the record, with its audit row.

struct Request {
    Kind kind = Kind::Leave;
    qint64 dataNo = 0;
    QString holderNo, holderName, departmentNo;
    QString attendNo, attendName;
    QDate date;
    QString fromTime, toTime;
    double total = 0;
    QString reason;
    bool confirmed = false;
};

// One record with its holder's name and department; nothing when it is gone.
std::optional<Request> requestOf(const db::Connection& c, Kind k, qint64 dataNo);

// A holder's records dated from..to, newest first.
QList<Request> holderRequests(const db::Connection& c, Kind k, const QString& holderNo,
                              const QDate& from, const QDate& to);

// The records not yet confirmed of the holders of one department (nothing: of
// every holder), oldest first.
QList<Request> pendingRequests(const db::Connection& c, Kind k,
                               const std::optional<QString>& departmentNo);

// Why a request cannot be withdrawn or rejected: it is confirmed, or not the
// holder's own. Thrown as gravo::Error with the message key.
inline constexpr const char* RequestDecidedText =
    "This request was confirmed meanwhile; only HR can change it now.";
inline constexpr const char* NotYourRecordText = "This record is not yours.";

// Removes the holder's own unconfirmed record (audit action "withdraw", the holder
// as changer). False when it no longer exists; throws when it is confirmed, not
// his, or dated in a closed month.
bool withdrawRequest(db::Connection& c, Kind k, qint64 dataNo, const QString& holderNo);

// Turns an unconfirmed record down: it is removed (audit action "reject" with the
// reason) and kept in RequestReject for its holder to read. The reason is required
// and follows the rules of a record's reason. False when the record is gone.
bool rejectRequest(db::Connection& c, Kind k, qint64 dataNo, const QString& rejectedBy,
                   const QString& reason);

struct Rejection {
    Kind kind = Kind::Leave;
    QString attendNo, attendName;
    QDate date;
    QString fromTime, toTime;
    double total = 0;
    QString rejectedBy;
    QDateTime rejectedAt;
    QString reason;
};
// The holder's requests turned down, dated from..to, newest first.
QList<Rejection> holderRejections(const db::Connection& c, const QString& holderNo,
                                  const QDate& from, const QDate& to);

} // namespace gravo::leave
