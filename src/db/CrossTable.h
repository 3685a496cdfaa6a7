#pragma once
#include "db/Connection.h"

#include <QMap>
#include <QStringList>

namespace gravo::db {

// One holder's line of a statistics cross table: a total per attendance code.
struct CrossRow {
    QString departmentName, holderNo, holderName;
    QMap<QString, double> totals; // by the code as the code columns spell it
};

// Holders by codes. Built from one grouped query and pivoted here, so that every
// engine gives the same table (no engine-specific cross-table statement).
struct CrossTable {
    QStringList codes; // the code columns, in their order
    QStringList extra; // codes with totals but without a column (e.g. not visible)
    QList<CrossRow> rows;
    // Every code with a total: the columns first, then the extra codes.
    QStringList allCodes() const { return codes + extra; }
    double total(const QString& code) const;
};

// Pivots a query whose rows are DepartmentName, HolderNo, HolderName, AttendNo and a
// total, ordered so that a holder's rows come together. A row whose code is empty
// lists the holder without totals. Codes are matched to the columns ignoring case.
CrossTable pivot(QSqlQuery& q, const QStringList& codes);

} // namespace gravo::db
