#pragma once
#include "db/Connection.h"
#include "inout/InOutSettings.h"
#include "inout/InOutSource.h"
#include "syslib/Progress.h"

#include <functional>
#include <QDate>
#include <QMap>

namespace gravo::inout {

// One row of the gate list: number, name and the selection flag "1"/"0".
struct Gate {
    QString number, name, flag;
};

using LogFn = std::function<void(const QString&)>;

// The gate list of a source (its kind's gate table, or [GateData]): rows with a
// non-blank name in number order, the flag from the selection ("1" when a gate
// has no key there).
QList<Gate> readGates(InOutSource& source, const InOutMapping& m,
                      const QMap<QString, QString>& selection);

// What a punch import did, for its summary: every row read is stored, already
// there, or skipped for one cause.
struct PunchImportResult {
    int read = 0;          // rows of the range
    int stored = 0;        // AttendData rows written
    int inClosedMonth = 0; // of them, dated in a closed month: stored, never analysed
    int already = 0;       // punches stored before (or read twice)
    int gatesAdded = 0;    // ControllerData rows written
    int blankCard = 0;     // no card number
    int unknownCard = 0;   // no holder has the card
    int blankGate = 0;
    int notSelected = 0;          // the gate's flag is "0"
    QMap<QString, int> notListed; // gate number -> punches; the gate list lacks it
    QList<SkippedRow> unreadable; // a value that is no date, no time or too long
    QString table, gateTable;     // where punches and the gate list were read
    QDate from, to;
};

// What a card or department import did.
struct MasterImportResult {
    int read = 0;
    int added = 0;
    int already = 0; // the number is known: never changed
    QList<SkippedRow> skipped;
    QString table;
    bool noShiftType = false; // new holders got empty rosters: no shift type exists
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
    // A row with an unreadable value is skipped and listed; a wrong table or column
    // name ends the import.
    PunchImportResult importPunches(const QStringList& selectedGates, const QDate& from,
                                    const QDate& to, Progress& progress, const LogFn& log);
    // New card holders become HolderData rows with their rule and monthly rows of
    // the working month.
    MasterImportResult importCards(int year, int month, Progress& progress, const LogFn& log);
    // New departments become DepartmentData rows with one DepartmentShift row per
    // shift type.
    MasterImportResult importDepartments(Progress& progress, const LogFn& log);

    // Stored rows per commit.
    int batchSize = 20000;
    // Rows written at once: one COPY on PostgreSQL (the server stores a chunk
    // while the next is read), multi-row statements on SQLite.
    int chunkRows = 5000;

private:
    QList<SourceRow> readAll(const QString& table, const QStringList& columns);
    // The gate table's rows (number, name), read once.
    const QList<SourceRow>& gateRows();
    QString gateName(const QString& gateNo);

    db::Connection& c_;
    InOutSource& src_;
    InOutMapping m_;
    bool gatesLoaded_ = false;
    QList<SourceRow> gateRows_;
    QHash<QString, QString> gateNames_;
};

} // namespace gravo::inout
