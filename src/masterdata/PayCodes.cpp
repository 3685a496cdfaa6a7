/*
 * Converts pay units to and from their stored text, and reads and writes the PayCode table, which
 * maps an attendance code to a payroll code and unit. Reads trim the stored texts and fall back to
 * hours for an unknown unit. setPayCode replaces an attendance code's row by a delete followed by
 * an optional insert.
 */
#include "masterdata/PayCodes.h"

#include "syslib/Error.h"

namespace gravo::masterdata {

QString payUnitText(PayUnit u) {
    return u == PayUnit::Days ? QStringLiteral("days") : QStringLiteral("hours");
}

// Trimmed and lower-cased first, so " Days " and "DAYS" both give Days.
std::optional<PayUnit> payUnitOf(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("hours")) return PayUnit::Hours;
    if (t == QLatin1String("days")) return PayUnit::Days;
    return std::nullopt;
}

namespace {
// Expects the columns in the order AttendNo, PayCode, PayUnit, as both selects list them.
PayCode fromRow(const QSqlQuery& q) {
    return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
            payUnitOf(q.value(2).toString()).value_or(PayUnit::Hours)};
}
} // namespace

QHash<QString, PayCode> payCodes(const db::Connection& c) {
    QHash<QString, PayCode> out;
    QSqlQuery q = c.run(QStringLiteral("Select AttendNo, PayCode, PayUnit From PayCode"));
    while (db::next(q)) {
        const PayCode p = fromRow(q);
        // Rows with an empty pay code are left out. Keys are upper-cased so lookups ignore case,
        // and a later row with the same upper-cased code replaces an earlier one.
        if (!p.code.isEmpty()) out.insert(p.attendNo.toUpper(), p);
    }
    return out;
}

PayCode payCodeOf(const db::Connection& c, const QString& attendNo) {
    QSqlQuery q =
        c.run(QStringLiteral("Select AttendNo, PayCode, PayUnit From PayCode Where AttendNo = ?"),
              {attendNo.trimmed()});
    // With no stored row, the trimmed attendance code comes back with an empty code and hours.
    return db::next(q) ? fromRow(q) : PayCode{attendNo.trimmed(), {}, PayUnit::Hours};
}

void setPayCode(db::Connection& c, const PayCode& p) {
    const QString no = p.attendNo.trimmed();
    const bool removing = p.code.trimmed().isEmpty();
    QSqlQuery known =
        c.run(QStringLiteral("Select Count(*) From AttendType Where AttendNo = ?"), {no});
    // Existence is checked only when a code is to be stored, so a removal goes through even for an
    // attendance code missing from AttendType.
    if (!removing && (!db::next(known) || known.value(0).toInt() == 0))
        throw Error(QStringLiteral("NoSuchAttendType"), QStringLiteral("No such attendance code."));
    // Delete and insert run inside one transaction, which is committed only after both statements
    // have run.
    db::Transaction tx(c);
    c.run(QStringLiteral("Delete From PayCode Where AttendNo = ?"), {no});
    if (!removing)
        c.run(QStringLiteral("Insert Into PayCode (AttendNo, PayCode, PayUnit) Values (?, ?, ?)"),
              {no, p.code.trimmed(), payUnitText(p.unit)});
    tx.commit();
}

} // namespace gravo::masterdata
