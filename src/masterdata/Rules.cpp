#include "masterdata/Rules.h"

#include "analysis/AppendFamily.h"
#include "db/DepartmentFilter.h"

namespace gravo::masterdata {

QList<Record> ruleRows(const db::Connection& c, RuleScope scope, const QString& text) {
    QString sql = QStringLiteral(
        "SELECT AttendRule.*,HolderData.HolderName FROM (HolderData LEFT JOIN DepartmentData ON "
        "DepartmentData.DepartmentNo = HolderData.DepartmentNo) INNER JOIN AttendRule ON HolderData.HolderNo = "
        "AttendRule.HolderNo");
    db::NamedValues values;
    if (scope == RuleScope::Department) {
        const QString chosen = db::departmentCondition(text, values);
        if (!chosen.isEmpty())
            sql += QStringLiteral(" Where ") + chosen;
    } else if (scope == RuleScope::HolderName) {
        sql += QStringLiteral(" Where HolderName = :name");
        values.append({QStringLiteral(":name"), text});
    }
    QList<Record> out;
    QSqlQuery q = c.runNamed(sql + QStringLiteral(" Order By AttendRule.HolderNo"), values);
    while (db::next(q))
        out << recordOf(q);
    return out;
}

void saveRules(db::Connection& c, const QStringList& holderNos, const Record& values, bool standardTimeChanged,
               int workYear, int workMonth) {
    const RecordStore rules(c, QStringLiteral("AttendRule"), QStringLiteral("HolderNo"), QStringLiteral("HolderNo"));
    analysis::AppendFamily family(c, workYear, workMonth);
    const int standard = values.value(QStringLiteral("StandardTime")).toInt();
    db::Transaction t(c);
    for (const QString& no : holderNos) {
        rules.update(no, values);
        if (standardTimeChanged)
            family.RefreshWorkTimeData(no, standard, true);
    }
    t.commit();
}

} // namespace gravo::masterdata
