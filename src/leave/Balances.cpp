/*
 * Computes leave balances, a holder's ledger, the year-end expiry and carry-over rows, and the
 * balance check of a new entry from the stored entitlement rows and leave records. readYear
 * gathers one year's counted code rules, entitlement rows and leave records converted to days.
 * figuresOf sums them per holder and code as of a date, and dueExpiry adds the expiry of carried
 * days that no row holds yet. balances, ledger and yearEnd all build on that same pair, so a
 * change to how a row counts changes each of them alike. entryBalance reuses balances with the
 * edited record left out.
 */
#include "leave/Balances.h"

#include "db/Conditions.h"
#include "db/TextRows.h"
#include "leave/LeaveDays.h"
#include "syslib/CivilTime.h"
#include "syslib/TextRoutines.h"

#include <algorithm>
#include <cmath>
#include <QHash>
#include <QSet>
#include <vector>

namespace gravo::leave {

namespace {

// Holder and code are trimmed and upper-cased, so " 12" and "12", or "al" and "AL", share one
// figure; yearEnd splits the key back at the '|'.
QString keyOf(const QString& holder, const QString& code) {
    return holder.trimmed().toUpper() + QLatin1Char('|') + code.trimmed().toUpper();
}

// Rounds to hundredths, e.g. 2.666 days becomes 2.67; every figure shown or written passes through
// it.
double rounded(double days) {
    return std::round(days * 100.0) / 100.0;
}

// One leave record; days stays 0 until readYear has loaded the day lengths of its holders.
struct LeaveRow {
    qint64 dataNo = 0;
    QString holderNo, attendNo;
    QDate day;
    double hours = 0, days = 0;
    bool confirmed = false;
};

// The rows of one year that make balances: the counted codes' rules, the
// entitlement rows and the leave records in days.
struct YearRows {
    int year = 0;
    QMap<QString, CodeRule> rules; // counted codes only, by upper-case code
    QList<Entitlement> entitlements;
    std::vector<LeaveRow> leave; // moved, not copied, as it grows
};

// Only counted codes are kept, narrowed to bq.attendNo when it is given; when none are left, no
// entitlement or leave row is read and the lists stay empty.
YearRows readYear(const db::Connection& c, const BalanceQuery& bq) {
    YearRows y;
    y.year = bq.year;
    const QMap<QString, CodeRule> all = codeRules(c);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it->counted && (bq.attendNo.isEmpty() || it.key() == bq.attendNo.trimmed().toUpper()))
            y.rules.insert(it.key(), *it);
    if (y.rules.isEmpty()) return y;
    const QString holder = bq.holderNo.trimmed();
    QSqlQuery e = c.run(
        QStringLiteral("Select DataNo, HolderNo, AttendNo, Days, Source, Note, EntryDate From "
                       "LeaveEntitlement Where YearStr = ?%1 Order By EntryDate, DataNo")
            .arg(holder.isEmpty() ? QString() : QStringLiteral(" And HolderNo = ?")),
        holder.isEmpty() ? QVariantList{QString::number(bq.year)}
                         : QVariantList{QString::number(bq.year), holder});
    while (db::next(e)) {
        const QString code = e.value(2).toString().trimmed();
        // Rows of codes that are not counted, or not the one asked for, are dropped here.
        if (!y.rules.contains(code.toUpper())) continue;
        y.entitlements.append({e.value(0).toLongLong(), e.value(1).toString().trimmed(), bq.year,
                               code, e.value(3).toDouble(), e.value(4).toString().trimmed(),
                               e.value(5).toString(), civilFromValue(e.value(6)).date()});
    }
    DayLengths lengths(bq.year);
    // The year as a half-open range, from 1 January up to but not including the next 1 January, so
    // leave at any time of 31 December still falls in.
    QVariantList values{civil(QDate(bq.year, 1, 1)), civil(QDate(bq.year + 1, 1, 1))};
    if (!holder.isEmpty()) values << holder;
    // A year of leave of many holders: read as plain text.
    db::TextRows l(c,
                   QStringLiteral("Select DataNo, HolderNo, AttendNo, LeaveDate, TotalTime, "
                                  "Confirm From LeaveData Where LeaveDate >= ? And LeaveDate < "
                                  "?%1 Order By LeaveDate, DataNo")
                       .arg(holder.isEmpty() ? QString() : QStringLiteral(" And HolderNo = ?")),
                   values);
    while (l.next()) {
        const qint64 dataNo = l.text(0).toLongLong();
        // The record under edit is left out so its stored days are not counted against its new
        // ones.
        if (dataNo == bq.exceptLeave) continue;
        const QString code = l.text(2).trimmed();
        const auto rule = y.rules.constFind(code.toUpper());
        if (rule == y.rules.cend()) continue;
        LeaveRow r;
        r.dataNo = dataNo;
        r.holderNo = l.text(1).trimmed();
        // The rule's own spelling of the code is kept, so later case-insensitive matches and the
        // figures key agree.
        r.attendNo = rule->attendNo;
        r.day = QDate::fromString(l.text(3).left(10), Qt::ISODate);
        r.hours = l.text(4).toDouble();
        // Only a stored 1 is confirmed; any other value counts as requested.
        r.confirmed = l.text(5).trimmed() == QLatin1String("1");
        // Each holder's days are only noted here and loaded in one go after the loop, so hours()
        // is asked only once load has run, which is why days are filled in a second pass.
        lengths.need(r.holderNo, r.day);
        y.leave.push_back(std::move(r));
    }
    lengths.load(c, holder);
    for (LeaveRow& r : y.leave)
        r.days = leaveDays(r.hours, lengths.hours(r.holderNo, r.day),
                           y.rules.value(r.attendNo.toUpper()).dayHours);
    return y;
}

// A holder's figures of one code, before the expiry that no row holds yet.
struct Figures {
    double entitled = 0, carried = 0, expired = 0, taken = 0, requested = 0;
    double takenByExpiry = 0; // confirmed leave up to the expiry day
    bool expiryWritten = false;
};

QDate lastDay(const BalanceQuery& q) {
    return q.asOf.isValid() ? q.asOf : QDate(q.year, 12, 31);
}

QHash<QString, Figures> figuresOf(const YearRows& y, const QDate& asOf) {
    QHash<QString, Figures> out;
    for (const Entitlement& e : y.entitlements) {
        Figures& f = out[keyOf(e.holderNo, e.attendNo)];
        if (e.source == QLatin1String("expiry")) f.expiryWritten = true;
        // Rows dated after asOf do not count yet, but the expiry flag above is set first, so a
        // later-dated expiry row still stops dueExpiry.
        if (e.date > asOf) continue;
        // Expiry rows hold negative days, so subtracting them makes expired positive; grants,
        // adjustments and any other source count as entitled.
        if (e.source == QLatin1String("carry-over"))
            f.carried += e.days;
        else if (e.source == QLatin1String("expiry"))
            f.expired -= e.days;
        else
            f.entitled += e.days;
    }
    for (const LeaveRow& r : y.leave) {
        Figures& f = out[keyOf(r.holderNo, r.attendNo)];
        // Unconfirmed leave is requested whatever its date, even after asOf.
        if (!r.confirmed) {
            f.requested += r.days;
            continue;
        }
        if (r.day <= asOf) f.taken += r.days;
        // takenByExpiry ignores asOf: every confirmed day up to the expiry day counts as using the
        // carried days first.
        const std::optional<QDate> expiry = y.rules.value(r.attendNo.toUpper()).expiryDate(y.year);
        if (expiry && r.day <= *expiry) f.takenByExpiry += r.days;
    }
    return out;
}

// Carried-over days not taken by the expiry day, once it has passed and no
// year-end has written them.
double dueExpiry(const Figures& f, const CodeRule& rule, int year, const QDate& asOf) {
    const std::optional<QDate> expiry = rule.expiryDate(year);
    // Nothing is due when a row already holds the expiry, the code has no expiry day, asOf is on
    // or before it, or nothing was carried.
    if (f.expiryWritten || !expiry || asOf <= *expiry || f.carried <= 0) return 0;
    // Example: 5 carried and 3 confirmed days up to the expiry give 2 due; 6 taken by then gives
    // 0, never a negative value.
    return rounded(std::max(0.0, f.carried - f.takenByExpiry));
}

} // namespace

// Every holder of the department, or the one holder, gets a row for each counted code, with zeros
// when no row of theirs exists; holders missing from HolderData get none even if they have leave.
QList<Balance> balances(const db::Connection& c, const BalanceQuery& bq) {
    const YearRows y = readYear(c, bq);
    QList<Balance> out;
    if (y.rules.isEmpty()) return out;
    const QDate asOf = lastDay(bq);
    const QHash<QString, Figures> figures = figuresOf(y, asOf);
    db::Conditions where;
    where.department(bq.department);
    if (!bq.holderNo.trimmed().isEmpty())
        where.add(QStringLiteral("HolderData.HolderNo = :holder"),
                  {{QStringLiteral(":holder"), bq.holderNo.trimmed()}});
    QSqlQuery h = c.runNamed(
        QStringLiteral("Select HolderData.HolderNo, HolderData.HolderName, "
                       "DepartmentData.DepartmentName From HolderData Left Join DepartmentData On "
                       "DepartmentData.DepartmentNo = HolderData.DepartmentNo") +
            where.where() + QStringLiteral(" Order By HolderData.HolderNo"),
        where.values());
    while (db::next(h)) {
        const QString holder = h.value(0).toString().trimmed();
        // Codes follow the upper-case key order of the rules map.
        for (const CodeRule& rule : y.rules) {
            Balance b{holder, h.value(1).toString().trimmed(), h.value(2).toString().trimmed(),
                      rule.attendNo};
            const auto f = figures.constFind(keyOf(holder, rule.attendNo));
            if (f != figures.cend()) {
                b.entitled = rounded(f->entitled);
                b.carried = rounded(f->carried);
                // Adds the due expiry to the rows already written; dueExpiry returns 0 once an
                // expiry row exists, so nothing is counted twice.
                b.expired = rounded(f->expired + dueExpiry(*f, rule, bq.year, asOf));
                b.taken = rounded(f->taken);
                b.requested = rounded(f->requested);
            }
            out.append(b);
        }
    }
    return out;
}

QList<LedgerLine> ledger(const db::Connection& c, const QString& holderNo, int year,
                         const QDate& asOfIn) {
    // attendNo stays empty, so every counted code gets its lines, in the rules map's order.
    BalanceQuery bq;
    bq.year = year;
    bq.asOf = asOfIn;
    bq.holderNo = holderNo;
    const YearRows y = readYear(c, bq);
    const QDate asOf = lastDay(bq);
    const QHash<QString, Figures> figures = figuresOf(y, asOf);
    QList<LedgerLine> out;
    for (const CodeRule& rule : y.rules) {
        QList<LedgerLine> lines;
        // Entitlement rows count up to asOf; requested leave shows whatever its date, and
        // confirmed leave only up to asOf.
        for (const Entitlement& e : y.entitlements)
            if (e.attendNo.compare(rule.attendNo, Qt::CaseInsensitive) == 0 && e.date <= asOf)
                lines.append({rule.attendNo, e.date, e.source, e.days, 0, e.note});
        for (const LeaveRow& r : y.leave)
            if (r.attendNo.compare(rule.attendNo, Qt::CaseInsensitive) == 0 &&
                (!r.confirmed || r.day <= asOf))
                lines.append({rule.attendNo, r.day,
                              r.confirmed ? QStringLiteral("taken") : QStringLiteral("requested"),
                              -r.days, r.hours, QString()});
        // The due expiry line is dated on the code's expiry day, which dueExpiry only allows when
        // that day exists.
        const auto f = figures.constFind(keyOf(holderNo, rule.attendNo));
        if (f != figures.cend())
            if (const double due = dueExpiry(*f, rule, year, asOf); due > 0)
                lines.append({rule.attendNo, *rule.expiryDate(year), QStringLiteral("expiry"), -due,
                              0, QStringLiteral("carried days not taken (due)")});
        // A day's lines in the order they count: what is carried, granted, adjusted
        // and expired, then leave.
        static const QStringList order{QStringLiteral("carry-over"), QStringLiteral("grant"),
                                       QStringLiteral("adjustment"), QStringLiteral("expiry")};
        // Leave lines, taken or requested, rank after the four entitlement sources on the same
        // day.
        const auto rank = [](const LedgerLine& l) {
            const int i = order.indexOf(l.source);
            return i < 0 ? int(order.size()) : i;
        };
        // stable_sort keeps the reading order within one day and rank: entitlements by EntryDate
        // and DataNo, then leave by date and DataNo.
        std::stable_sort(lines.begin(), lines.end(), [&](const LedgerLine& a, const LedgerLine& b) {
            return a.date != b.date ? a.date < b.date : rank(a) < rank(b);
        });
        // Running balance; requested lines show it but leave it unchanged. Example: carry-over 3
        // and grant 20 on 1 January, then 1 day taken on 5 January, give left 3, 23 and 22.
        double left = 0;
        for (LedgerLine& l : lines) {
            if (l.source != QLatin1String("requested")) left += l.days;
            l.left = rounded(left);
        }
        out += lines;
    }
    return out;
}

YearEndResult yearEnd(db::Connection& c, int year, const QString& changedBy) {
    YearEndResult r;
    db::RunTransaction tx(c);
    BalanceQuery bq;
    bq.year = year;
    const YearRows y = readYear(c, bq);
    // Every balance is taken at 31 December; the next year's carry-over rows and the known holders
    // are read once, before any row is written.
    const QDate asOf = QDate(year, 12, 31);
    const QHash<QString, Figures> figures = figuresOf(y, asOf);
    QSet<QString> carried, holders;
    QSqlQuery n = c.run(QStringLiteral("Select HolderNo, AttendNo From LeaveEntitlement Where "
                                       "YearStr = ? And Source = 'carry-over'"),
                        {QString::number(year + 1)});
    while (db::next(n))
        carried.insert(keyOf(n.value(0).toString(), n.value(1).toString()));
    QSqlQuery h = c.run(QStringLiteral("Select HolderNo From HolderData"));
    while (db::next(h))
        holders.insert(h.value(0).toString().trimmed().toUpper());
    // Sorted so that each run writes its rows in the same holder and code order.
    QStringList keys = figures.keys();
    keys.sort();
    for (const QString& key : keys) {
        const QString holder = key.section(QLatin1Char('|'), 0, 0);
        // Figures of holders no longer in HolderData get no rows.
        if (!holders.contains(holder)) continue;
        // Always found: figures only hold codes of y.rules, keyed in upper case like the map.
        const CodeRule& rule = *y.rules.constFind(key.section(QLatin1Char('|'), 1));
        const Figures& f = figures[key];
        const double due = dueExpiry(f, rule, year, asOf);
        // The expiry row holds the due days as a negative number dated on the closing year's
        // expiry day, so the next figuresOf counts it as expired and marks it written.
        if (due > 0) {
            addEntitlement(c,
                           {0, holder, year, rule.attendNo, -due, QStringLiteral("expiry"),
                            QStringLiteral("carried days not taken by %1")
                                .arg(rule.expiryDate(year)->toString(Qt::ISODate)),
                            *rule.expiryDate(year)},
                           changedBy, true);
            ++r.expiryRows;
            r.expiredDays += due;
        }
        // Example: 20 entitled, 5 carried with 3 taken by the expiry, 18 taken in all, give 2 due
        // and 20 + 5 − 0 − 2 − 18 = 5 left; a cap of 3 then carries 3.
        const double left = rounded(f.entitled + f.carried - f.expired - due - f.taken);
        // No carry when the code has no cap, nothing is left, or the holder and code already has a
        // carry-over row in the next year, which keeps a second run from writing again.
        if (rule.carryCap <= 0 || left <= 0 || carried.contains(key)) continue;
        const double carry = std::min(rule.carryCap, left);
        addEntitlement(
            c,
            {0, holder, year + 1, rule.attendNo, carry, QStringLiteral("carry-over"),
             QStringLiteral("from %1: %2 left, cap %3").arg(year).arg(left).arg(rule.carryCap),
             QDate(year + 1, 1, 1)},
            changedBy, true);
        ++r.carryRows;
        r.carriedDays += carry;
    }
    // Commit is reached only after every row has been written.
    tx.commit();
    return r;
}

EntryBalance entryBalance(const db::Connection& c, const Entry& e, const Plan& plan,
                          std::optional<qint64> dataNo) {
    EntryBalance b;
    // Only the part before '=' of attendNo and holderNo is used as the code and the holder number.
    const std::optional<CodeRule> rule =
        codeRule(c, TextBefore(e.attendNo, QStringLiteral("=")).trimmed());
    // A code without a counted rule, or an empty plan, gives counted false: no balance line and no
    // refusal.
    if (!rule || !rule->counted || plan.rows.isEmpty()) return b;
    const QString holder = TextBefore(e.holderNo, QStringLiteral("=")).trimmed();
    // The year of the plan's first day decides which balance the whole plan counts against.
    const int year = plan.rows.first().day.year();
    DayLengths lengths(year);
    for (const DayRow& row : plan.rows)
        lengths.need(holder, row.day);
    lengths.load(c, holder);
    for (const DayRow& row : plan.rows)
        b.days += leaveDays(row.total, lengths.hours(holder, row.day), rule->dayHours);
    b.days = rounded(b.days);
    BalanceQuery bq;
    bq.year = year;
    bq.holderNo = holder;
    bq.attendNo = rule->attendNo;
    // The edited record is left out so its stored days are not subtracted twice; a new entry
    // passes no dataNo, so 0.
    bq.exceptLeave = dataNo.value_or(0);
    const QList<Balance> found = balances(c, bq);
    // Empty when the holder is not in HolderData; counted then stays false.
    if (found.isEmpty()) return b;
    b.counted = true;
    b.attendNo = rule->attendNo;
    b.refuse = rule->refuseOver;
    // Example: 12.5 left, 2 requested by other records and 3 days in this plan give before 10.5
    // and after 7.5.
    b.before = rounded(found.first().left() - found.first().requested);
    b.after = rounded(b.before - b.days);
    return b;
}

QString balanceLine(const EntryBalance& b, const TextOf& text) {
    // An uncounted code has no balance line, so callers get empty text.
    if (!b.counted) return QString();
    return text(QStringLiteral("BalanceLine"),
                QStringLiteral("%1: %2 days left, %3 after this leave"))
        .arg(b.attendNo, QString::number(b.before), QString::number(b.after));
}

QString overBalanceText(const EntryBalance& b, const TextOf& text) {
    return text(QStringLiteral("OverBalance"),
                QStringLiteral("This leave of %1 days goes past the %2 balance: %3 days left, %4 "
                               "after it."))
        .arg(QString::number(b.days), b.attendNo, QString::number(b.before),
             QString::number(b.after));
}

void refuseOverBalance(const db::Connection& c, const Entry& e, const Plan& plan,
                       std::optional<qint64> dataNo) {
    const EntryBalance b = entryBalance(c, e, plan, dataNo);
    // Nothing is thrown unless the entry goes below zero and its code is set to refuse that.
    if (!b.over() || !b.refuse) return;
    // The windows refuse it before saving, in the user's language; this is the
    // writers' own guard (the command line), in English.
    throw Refusal(QString(),
                  overBalanceText(b, [](const QString&, const QString& def) { return def; }));
}

} // namespace gravo::leave
