/*
 * Reads the AttendRule rows for one node of the rule window and writes one set of rule values into
 * many holders' rules. ruleRows joins rules to holders, so only holders that have a rule appear.
 * saveRules updates each listed holder through a RecordStore keyed by HolderNo. When the standard
 * time changed, it also refreshes their working-time rows through analysis::AppendFamily, all in
 * one transaction.
 */
#include "masterdata/Rules.h"

#include "analysis/AppendFamily.h"
#include "db/Conditions.h"
#include "leave/MonthClose.h"

namespace gravo::masterdata {

QList<Record> ruleRows(const db::Connection& c, RuleScope scope, const QString& text) {
    QString sql = QStringLiteral(
        "SELECT AttendRule.*,HolderData.HolderName FROM (HolderData LEFT JOIN DepartmentData ON "
        "DepartmentData.DepartmentNo = HolderData.DepartmentNo) INNER JOIN AttendRule ON "
        "HolderData.HolderNo = "
        "AttendRule.HolderNo");
    db::Conditions where;
    // RuleScope::All adds no condition, so every holder that has a rule is listed.
    if (scope == RuleScope::Department)
        where.department(text);
    else if (scope == RuleScope::HolderName)
        where.add(QStringLiteral("HolderName = :name"), {{QStringLiteral(":name"), text}});
    QList<Record> out;
    QSqlQuery q = c.runNamed(sql + where.where() + QStringLiteral(" Order By AttendRule.HolderNo"),
                             where.values());
    while (db::next(q))
        out << recordOf(q);
    return out;
}

void saveRules(db::Connection& c, const QStringList& holderNos, const Record& values,
               bool standardTimeChanged, int workYear, int workMonth) {
    const RecordStore rules(c, QStringLiteral("AttendRule"), QStringLiteral("HolderNo"),
                            QStringLiteral("HolderNo"));
    analysis::AppendFamily family(c, workYear, workMonth);
    // toInt gives 0 when values holds no StandardTime entry.
    const int standard = values.value(QStringLiteral("StandardTime")).toInt();
    db::Transaction t(c);
    // The month is checked only when working-time rows will be rewritten. A rule change alone is
    // allowed in a closed month.
    if (standardTimeChanged) leave::requireOpen(c, workYear, workMonth);
    for (const QString& no : holderNos) {
        // A holder number without a rule row updates nothing. An over-long text makes update
        // throw, and the transaction is then left uncommitted.
        rules.update(no, values);
        if (standardTimeChanged) family.RefreshWorkTimeData(no, standard, true);
    }
    t.commit();
}

} // namespace gravo::masterdata
