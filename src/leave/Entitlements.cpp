/*
 * Keeps the per-code leave rules and the holders' service dates, writes entitlement rows, and
 * grants a year's days to many holders at once. Rules and service dates are read, checked, and
 * saved only when they differ from what is stored, each save in one transaction with its audit
 * row. addEntitlement writes one entitlement row and its audit row. grant reads the known holders
 * and existing grants once, then calls addEntitlement per holder, scaling the days by
 * serviceMonths and proRataDays when the code is pro rata.
 */
#include "leave/Entitlements.h"

#include "db/Conditions.h"
#include "leave/AuditLog.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <cmath>
#include <QSet>
#include <QSqlRecord>

namespace gravo::leave {

namespace {

// Column order must match the indexes ruleOf reads.
const QString RuleColumns = QStringLiteral(
    "AttendNo, Counted, YearDays, CarryCap, ExpiryDay, ProRata, DayHours, RefuseOver");

// Any non-zero flag counts as true.
CodeRule ruleOf(const QSqlQuery& q) {
    CodeRule r;
    r.attendNo = q.value(0).toString().trimmed();
    r.counted = q.value(1).toInt() != 0;
    r.yearDays = q.value(2).toDouble();
    r.carryCap = q.value(3).toDouble();
    r.expiryDay = q.value(4).toString().trimmed();
    r.proRata = q.value(5).toInt() != 0;
    r.dayHours = q.value(6).toDouble();
    r.refuseOver = q.value(7).toInt() != 0;
    return r;
}

// Serves both as the audit text and, in saveCodeRule, to tell whether anything changed; the code
// itself is not part of it.
QString ruleText(const CodeRule& r) {
    return QStringLiteral("Counted=%1; YearDays=%2; CarryCap=%3; ExpiryDay=%4; ProRata=%5; "
                          "DayHours=%6; RefuseOver=%7")
        .arg(int(r.counted))
        .arg(r.yearDays)
        .arg(r.carryCap)
        .arg(r.expiryDay)
        .arg(int(r.proRata))
        .arg(r.dayHours)
        .arg(int(r.refuseOver));
}

// True when the query returns any row.
bool exists(const db::Connection& c, const QString& sql, const QString& value) {
    return db::next(c.run(sql, {value}));
}

} // namespace

// Reads ExpiryDay as MM-DD; empty or malformed text, or a month outside 1–12, gives no date. A day
// past the month's end is cut to it: 02-30 gives 28 February in 2023 and 29 February in 2024.
std::optional<QDate> CodeRule::expiryDate(int year) const {
    const QStringList parts = expiryDay.split(QLatin1Char('-'));
    if (parts.size() != 2) return std::nullopt;
    bool okMonth = false, okDay = false;
    const int month = parts[0].toInt(&okMonth), day = parts[1].toInt(&okDay);
    if (!okMonth || !okDay || month < 1 || month > 12 || day < 1) return std::nullopt;
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

QMap<QString, CodeRule> codeRules(const db::Connection& c) {
    QMap<QString, CodeRule> out;
    QSqlQuery q = c.run(QStringLiteral("Select %1 From LeaveCodeRule").arg(RuleColumns));
    while (db::next(q)) {
        const CodeRule r = ruleOf(q);
        out.insert(r.attendNo.toUpper(), r);
    }
    return out;
}

std::optional<CodeRule> codeRule(const db::Connection& c, const QString& attendNo) {
    QSqlQuery q =
        c.run(QStringLiteral("Select %1 From LeaveCodeRule Where AttendNo = ?").arg(RuleColumns),
              {attendNo.trimmed()});
    if (!db::next(q)) return std::nullopt;
    return ruleOf(q);
}

void checkCodeRule(const CodeRule& r) {
    // The year 2001 only tests the format; a year changes nothing but the clamping of the day.
    if (!r.expiryDay.isEmpty() && !r.expiryDate(2001))
        throw Error(QStringLiteral("ExpiryDayInvalid"),
                    QStringLiteral("The expiry day must be written as MM-DD, e.g. 03-31."));
    // A day length must lie in (0, 24], because leave hours are turned into days with it.
    if (r.yearDays < 0 || r.carryCap < 0 || r.dayHours <= 0 || r.dayHours > 24)
        throw Error(QStringLiteral("CodeRuleInvalid"),
                    QStringLiteral("Days may not be negative; a day has more than 0 and at most "
                                   "24 hours."));
}

void saveCodeRule(db::Connection& c, const CodeRule& r, const QString& changedBy) {
    checkCodeRule(r);
    // The code must already exist in AttendType.
    if (!exists(c, QStringLiteral("Select AttendNo From AttendType Where AttendNo = ?"),
                r.attendNo))
        throw Error(QStringLiteral("%1 is not an attendance code.").arg(r.attendNo));
    db::Transaction tx(c);
    const std::optional<CodeRule> before = codeRule(c, r.attendNo);
    // An unchanged rule returns inside the transaction without commit and writes no audit row.
    if (before && ruleText(*before) == ruleText(r)) return; // nothing to change or audit
    // AttendNo comes last in both statements, so one value list serves both update and insert.
    const QVariantList values{int(r.counted), r.yearDays, r.carryCap,        r.expiryDay,
                              int(r.proRata), r.dayHours, int(r.refuseOver), r.attendNo.trimmed()};
    c.run(before ? QStringLiteral("Update LeaveCodeRule Set Counted = ?, YearDays = ?, CarryCap = "
                                  "?, ExpiryDay = ?, ProRata = ?, DayHours = ?, RefuseOver = ? "
                                  "Where AttendNo = ?")
                 : QStringLiteral("Insert Into LeaveCodeRule (Counted, YearDays, CarryCap, "
                                  "ExpiryDay, ProRata, DayHours, RefuseOver, AttendNo) Values (?, "
                                  "?, ?, ?, ?, ?, ?, ?)"),
          values);
    writeAudit(c, {{},
                   changedBy,
                   QStringLiteral("LeaveCodeRule"),
                   r.attendNo.trimmed(),
                   before ? QStringLiteral("edit") : QStringLiteral("insert"),
                   before ? ruleText(*before) : QString(),
                   ruleText(r)});
    tx.commit();
}

void removeCodeRule(db::Connection& c, const QString& attendNo, const QString& changedBy) {
    db::Transaction tx(c);
    const std::optional<CodeRule> before = codeRule(c, attendNo);
    // An absent rule returns without deleting or auditing anything.
    if (!before) return;
    c.run(QStringLiteral("Delete From LeaveCodeRule Where AttendNo = ?"), {attendNo.trimmed()});
    writeAudit(c, {{},
                   changedBy,
                   QStringLiteral("LeaveCodeRule"),
                   attendNo.trimmed(),
                   QStringLiteral("delete"),
                   ruleText(*before),
                   QString()});
    tx.commit();
}

Service holderService(const db::Connection& c, const QString& holderNo) {
    QSqlQuery q =
        c.run(QStringLiteral("Select JoinDate, LeaveDate From HolderService Where HolderNo = ?"),
              {holderNo.trimmed()});
    // Without a row the Service is empty, so both dates are invalid.
    if (!db::next(q)) return {};
    return {civilFromValue(q.value(0)).date(), civilFromValue(q.value(1)).date()};
}

void checkService(const Service& s) {
    if (s.joined.isValid() && s.left.isValid() && s.left < s.joined)
        throw Error(QStringLiteral("ServiceDates"),
                    QStringLiteral("A holder cannot leave before he joins."));
}

void setHolderService(db::Connection& c, const QString& holderNo, const Service& s,
                      const QString& changedBy) {
    const QString holder = holderNo.trimmed();
    if (!exists(c, QStringLiteral("Select HolderNo From HolderData Where HolderNo = ?"), holder))
        throw Error(QStringLiteral("HolderNotExists"), QStringLiteral("This 'No' is not exists!"));
    checkService(s);
    db::Transaction tx(c);
    const auto text = [](const Service& v) {
        return QStringLiteral("JoinDate=%1; LeaveDate=%2")
            .arg(v.joined.toString(Qt::ISODate), v.left.toString(Qt::ISODate));
    };
    // had is asked separately because holderService returns an empty Service for a missing row, so
    // before alone cannot choose between update and insert.
    const bool had =
        exists(c, QStringLiteral("Select HolderNo From HolderService Where HolderNo = ?"), holder);
    const Service before = holderService(c, holder);
    // Unchanged dates return without commit or audit.
    if (before.joined == s.joined && before.left == s.left) return; // nothing to change or audit
    // An invalid date is stored as null.
    const QVariant joined = s.joined.isValid() ? QVariant(civil(s.joined)) : QVariant();
    const QVariant left = s.left.isValid() ? QVariant(civil(s.left)) : QVariant();
    c.run(had ? QStringLiteral(
                    "Update HolderService Set JoinDate = ?, LeaveDate = ? Where HolderNo = ?")
              : QStringLiteral(
                    "Insert Into HolderService (JoinDate, LeaveDate, HolderNo) Values (?, ?, ?)"),
          {joined, left, holder});
    writeAudit(c, {{},
                   changedBy,
                   QStringLiteral("HolderService"),
                   holder,
                   had ? QStringLiteral("edit") : QStringLiteral("insert"),
                   had ? text(before) : QString(),
                   text(s)});
    tx.commit();
}

// Counts the months whose 15th lies within service. Example: joined 20 March and never left leaves
// out March, so April–December give 9; leaving on 15 June still counts June.
int serviceMonths(const Service& s, int year) {
    int months = 0;
    for (int m = 1; m <= 12; ++m) {
        const QDate mid(year, m, 15);
        if (s.joined.isValid() && s.joined > mid) continue;
        if (s.left.isValid() && s.left < mid) continue;
        ++months;
    }
    return months;
}

// Rounds to half days: 25 days × 9/12 = 18.75, doubled 37.5, rounded 38, halved 19.
double proRataDays(double yearDays, int months) {
    return std::round(yearDays * months / 12.0 * 2.0) / 2.0;
}

const QStringList& entitlementSources() {
    static const QStringList all{QStringLiteral("grant"), QStringLiteral("carry-over"),
                                 QStringLiteral("adjustment"), QStringLiteral("expiry")};
    return all;
}

qint64 addEntitlement(const db::Connection& c, const Entitlement& e, const QString& changedBy,
                      bool holderKnown) {
    if (!entitlementSources().contains(e.source))
        throw Error(QStringLiteral("Unknown entitlement source: %1").arg(e.source));
    // holderKnown lets callers that have already checked the holder skip this lookup.
    if (!holderKnown &&
        !exists(c, QStringLiteral("Select HolderNo From HolderData Where HolderNo = ?"),
                e.holderNo))
        throw Error(QStringLiteral("HolderNotExists"), QStringLiteral("This 'No' is not exists!"));
    // Without a date the row is dated 1 January of its year.
    const QDate date = e.date.isValid() ? e.date : QDate(e.year, 1, 1);
    // The note is cut to 50 characters, and Returning DataNo gives the new key for the audit row.
    QSqlQuery q = c.run(QStringLiteral("Insert Into LeaveEntitlement (HolderNo, YearStr, AttendNo, "
                                       "Days, Source, Note, EntryDate) Values (?, ?, ?, ?, ?, ?, "
                                       "?) Returning DataNo"),
                        {e.holderNo.trimmed(), QString::number(e.year), e.attendNo.trimmed(),
                         e.days, e.source, e.note.left(50), civil(date)});
    if (!db::next(q)) throw Error(QStringLiteral("The new LeaveEntitlement row has no key."));
    const qint64 key = q.value(0).toLongLong();
    writeAudit(c, {{},
                   changedBy,
                   QStringLiteral("LeaveEntitlement"),
                   QString::number(key),
                   QStringLiteral("insert"),
                   QString(),
                   QStringLiteral("HolderNo=%1; YearStr=%2; AttendNo=%3; Days=%4; Source=%5; "
                                  "Note=%6; EntryDate=%7")
                       .arg(e.holderNo.trimmed())
                       .arg(e.year)
                       .arg(e.attendNo.trimmed())
                       .arg(e.days)
                       .arg(e.source, e.note.left(50), date.toString(Qt::ISODate))});
    return key;
}

GrantResult grant(db::Connection& c, const QStringList& holders, const QString& attendNo, int year,
                  std::optional<double> days, const QString& note, bool adjustment,
                  const QString& changedBy) {
    const std::optional<CodeRule> rule = codeRule(c, attendNo);
    // Only a counted code can be granted; adjustments also need a note and their days, whereas
    // grants fall back to the code's yearDays.
    if (!rule || !rule->counted)
        throw Error(QStringLiteral("CodeNotCounted"),
                    QStringLiteral("%1 has no balance: set it to be counted first.").arg(attendNo));
    if (adjustment && note.trimmed().isEmpty())
        throw Error(QStringLiteral("AdjustmentNote"),
                    QStringLiteral("An adjustment needs a note that says why."));
    if (adjustment && !days)
        throw Error(QStringLiteral("AdjustmentDays"),
                    QStringLiteral("An adjustment needs its days."));
    GrantResult r;
    db::Transaction tx(c);
    const auto column = [&c](const QString& sql, const db::Values& v) {
        QSet<QString> out;
        QSqlQuery q = c.run(sql, v);
        while (db::next(q))
            out.insert(q.value(0).toString().trimmed().toUpper());
        return out;
    };
    // Known holders and earlier grants are read once, upper-cased, before any row is written.
    const QSet<QString> known = column(QStringLiteral("Select HolderNo From HolderData"), {});
    const QSet<QString> granted = column(QStringLiteral("Select HolderNo From LeaveEntitlement "
                                                        "Where YearStr = ? And AttendNo = ? And "
                                                        "Source = 'grant'"),
                                         {QString::number(year), rule->attendNo});
    for (const QString& holder : holders) {
        // An unknown holder throws before commit, so rows already written for earlier holders in
        // the list are not committed.
        if (!known.contains(holder.trimmed().toUpper()))
            throw Error(QStringLiteral("HolderNotExists"),
                        QStringLiteral("This 'No' is not exists!") + QLatin1Char(' ') + holder);
        Entitlement e{0,
                      holder,
                      year,
                      rule->attendNo,
                      days.value_or(rule->yearDays),
                      adjustment ? QStringLiteral("adjustment") : QStringLiteral("grant"),
                      note,
                      QDate(year, 1, 1)};
        // Adjustments skip both the already-granted check and the pro-rata scaling.
        if (!adjustment) {
            // A grant stored before this call counts the holder as already granted and writes
            // nothing for them.
            if (granted.contains(holder.trimmed().toUpper())) {
                ++r.alreadyGranted;
                continue;
            }
            if (rule->proRata) {
                const Service s = holderService(c, holder);
                const int months = serviceMonths(s, year);
                // A holder with no month of service in the year gets no row.
                if (months == 0) {
                    ++r.outOfService;
                    continue;
                }
                if (months < 12) {
                    e.days = proRataDays(e.days, months);
                    e.note = (QStringLiteral("pro rata %1/12 ").arg(months) + note).trimmed();
                    // A holder who joined during the year has the grant dated on the join date
                    // instead of 1 January.
                    if (s.joined.isValid() && s.joined.year() == year) e.date = s.joined;
                }
            }
        }
        addEntitlement(c, e, changedBy, true);
        ++r.written;
        r.days += e.days;
    }
    tx.commit();
    return r;
}

// Holder numbers of a department, or of all holders as db::Conditions::department decides, trimmed
// and ordered by number.
QStringList holdersOf(const db::Connection& c, const QString& department) {
    db::Conditions where;
    where.department(department);
    QSqlQuery q = c.runNamed(
        QStringLiteral("Select HolderData.HolderNo From HolderData Left Join DepartmentData On "
                       "DepartmentData.DepartmentNo = HolderData.DepartmentNo") +
            where.where() + QStringLiteral(" Order By HolderData.HolderNo"),
        where.values());
    QStringList out;
    while (db::next(q))
        out << q.value(0).toString().trimmed();
    return out;
}

} // namespace gravo::leave
