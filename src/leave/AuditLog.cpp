/*
 * Writes and reads rows of AuditLog and builds the text stored for a record's values. Each text
 * written is cut to its column's width from the schema and ends in an ellipsis when cut. Reading
 * filters on whole days and orders by time, then DataNo.
 */
#include "leave/AuditLog.h"

#include "db/Conditions.h"
#include "schema/Tables.h"
#include "syslib/CivilTime.h"

#include <pwd.h>
#include <QSqlField>
#include <unistd.h>

namespace gravo::leave {

namespace {
QString fitted(const QString& text, const char* column) {
    const int width = schema::charWidth(QStringLiteral("AuditLog"), QString::fromLatin1(column));
    // Example: with width 10, a 14-character text becomes its first 9 characters plus '…'. A width
    // of 0 or less leaves the text whole.
    return width > 0 && text.size() > width ? text.left(width - 1) + QChar(0x2026) : text;
}
} // namespace

void writeAudit(const db::Connection& c, const AuditEntry& e) {
    // An entry without a valid time is stamped with the current time.
    const QDateTime when = e.when.isValid() ? e.when : QDateTime::currentDateTime();
    c.run(QStringLiteral("Insert Into AuditLog (AuditTime, ChangedBy, TableName, RecordKey, "
                         "Action, BeforeValue, "
                         "AfterValue) Values (?, ?, ?, ?, ?, ?, ?)"),
          {civil(when.date(), when.time()), fitted(e.changedBy, "ChangedBy"),
           fitted(e.table, "TableName"), fitted(e.recordKey, "RecordKey"),
           fitted(e.action, "Action"), fitted(e.before, "BeforeValue"),
           fitted(e.after, "AfterValue")});
}

QList<AuditEntry> auditEntries(const db::Connection& c, const QDate& from, const QDate& to) {
    QString sql = QStringLiteral(
        "Select AuditTime, ChangedBy, TableName, RecordKey, Action, BeforeValue, AfterValue "
        "From AuditLog");
    db::Conditions where;
    // Either bound may be invalid, which leaves that side open. Valid bounds cover whole days,
    // from dayStart(from) to dayEnd(to).
    if (from.isValid())
        where.add(QStringLiteral("AuditTime >= :from"),
                  {{QStringLiteral(":from"), dayStart(from)}});
    if (to.isValid())
        where.add(QStringLiteral("AuditTime <= :to"), {{QStringLiteral(":to"), dayEnd(to)}});
    // DataNo orders rows that share the same AuditTime.
    sql += where.where() + QStringLiteral(" Order By AuditTime, DataNo");
    QSqlQuery q = c.runNamed(sql, where.values());
    QList<AuditEntry> out;
    while (db::next(q))
        out.append({civilFromValue(q.value(0)), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                    q.value(6).toString()});
    return out;
}

QString auditText(const QSqlRecord& r, const QStringList& columns) {
    QStringList parts;
    for (const QString& col : columns) {
        // Columns absent from the record are skipped rather than written as empty.
        const int i = r.indexOf(col);
        if (i < 0) continue;
        const QVariant v = r.value(i);
        QString text;
        if (v.isNull())
            text = QString();
        else if (v.metaType().id() == QMetaType::QDateTime || col.endsWith(QLatin1String("Date")) ||
                 col.endsWith(QLatin1String("DateTime")))
            text = civilText(civilFromValue(v)).left(16);
        else
            text = v.toString().trimmed();
        // Each part reads Column=value, and the parts are joined by "; ". A null value gives
        // "Column=".
        parts << col + QLatin1Char('=') + text;
    }
    // The whole text is fitted to the AfterValue width, whichever column it is later stored in.
    return fitted(parts.join(QStringLiteral("; ")), "AfterValue");
}

QString commandLineUser() {
    // The effective user's account name is used first, then USER, then the numeric uid, each with
    // the os: prefix.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QStringLiteral("os:") + QString::fromLocal8Bit(pw->pw_name);
    const QString env = qEnvironmentVariable("USER");
    return QStringLiteral("os:") + (env.isEmpty() ? QString::number(geteuid()) : env);
}

} // namespace gravo::leave
