#pragma once
#include "masterdata/RecordStore.h"

namespace gravo::masterdata {

// The rule rows a tree node of the rule window stands for: every holder's (root),
// a department's holders (db::noDepartment(): the holders without one), or every
// holder of a name. Holders without a rule are not among them.
enum class RuleScope { All, Department, HolderName };
QList<Record> ruleRows(const db::Connection& c, RuleScope scope, const QString& text);

// Writes the rule values into every listed holder's rule, in one transaction;
// when the standard time changed, their working-time rows of the working month
// get it too.
void saveRules(db::Connection& c, const QStringList& holderNos, const Record& values,
               bool standardTimeChanged, int workYear, int workMonth);

} // namespace gravo::masterdata
