#pragma once
#include "db/Connection.h"
#include "inout/InOutSettings.h"
#include "inout/InOutSource.h"
#include "syslib/Progress.h"

#include <QDate>
#include <functional>

namespace gravo::inout {

// One row of the gate list: number, name and the selection flag "1"/"0".
struct Gate {
    QString number, name, flag;
};

using LogFn = std::function<void(const QString&)>;

struct PunchImportResult {
    int read = 0;       // rows of the range
    int stored = 0;     // AttendData rows written
    int gatesAdded = 0; // ControllerData rows written
};

// The three imports from the In/Out database into the attendance database. Rows
// are committed in batches: a cancel or a bad value keeps what was stored before
// (running again stores only what is missing); a database failure rolls back the
// batch in hand. Errors: gravo::Error "FieldError" for an unreadable table, column
// or value, Cancelled, DbError.
class InOutImport {
public:
    InOutImport(db::Connection& target, InOutSource& source, InOutMapping mapping);

    // The gate list of the kind (or of [GateData]): rows with a non-blank name, the
    // flag from the selection ("1" when a gate has no key there).
    QList<Gate> gates(const QMap<QString, QString>& selection);

    // Punches of the days from..to of the selected gates become AttendData rows.
    PunchImportResult importPunches(const QStringList& selectedGates, const QDate& from,
                                    const QDate& to, Progress& progress, const LogFn& log);
    // New card holders become HolderData rows with their rule and monthly rows of
    // the working month. Returns the number of holders added.
    int importCards(int year, int month, Progress& progress, const LogFn& log);
    // New departments become DepartmentData rows with one DepartmentShift row per
    // shift type. Returns the number added.
    int importDepartments(Progress& progress, const LogFn& log);

    int batchSize = 2000;

private:
    QList<SourceRow> readAll(const QString& table, const QStringList& columns);
    QString gateName(const QString& gateNo);

    db::Connection& c_;
    InOutSource& src_;
    InOutMapping m_;
    bool gateNamesLoaded_ = false;
    QHash<QString, QString> gateNames_;
};

} // namespace gravo::inout
