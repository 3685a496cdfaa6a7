#pragma once
#include "db/Connection.h"

#include <QMap>

namespace gravo::analysis {

// The rule values a new rule row gets from the rule window (its "Default"), which
// differ from the table defaults in a few columns.
const QMap<QString, int>& ruleWindowDefaults();

// The append family: one keyed statement per call, for the working month given.
// Each creates the row when it is missing and leaves an existing one alone.
class AppendFamily {
public:
    AppendFamily(db::Connection& c, int year, int month);

    // Creates the holder's rule with the rule window's defaults when he has none;
    // returns the standard time of his rule (new or found).
    int AppendRuleData(const QString& no);
    void AppendArrangeData(const QString& no);
    void AppendAttendResult(const QString& no);
    // Creates the working-time row with the standard time; with overwrite, an
    // existing row gets that standard time.
    void RefreshWorkTimeData(const QString& no, int standardTime, bool overwrite);

private:
    bool monthRowExists(const QString& table, const QString& no) const;
    db::Connection& c_;
    int year_, month_;
    QString yearStr_, monthStr_;
};

} // namespace gravo::analysis
