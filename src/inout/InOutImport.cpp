/*
 * Copies card holders and departments from an In/Out source into the attendance database, and
 * reads its gate list. Each import reads its whole source table into memory. It compares keys
 * without case against keys read from the database at the start, and skips rows with a blank or
 * too long value, listing why. The rest is stored through Batches under the run lock, so that a
 * concurrent import of the same keys takes turns. The card import writes holders in chunks and
 * provisions each stored holder's month rows in the same batch. The gate table is read once and
 * cached for gates and gateName.
 */
#include "inout/InOutImport.h"

#include "analysis/Provisioning.h"
#include "db/BatchInsert.h"
#include "db/Statements.h"
#include "inout/ImportBatches.h"
#include "masterdata/DepartmentShifts.h"
#include "schema/Tables.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>

namespace gravo::inout {

InOutImport::InOutImport(db::Connection& target, InOutSource& source, InOutMapping mapping)
    : c_(target), src_(source), m_(std::move(mapping)) {}

QList<SourceRow> InOutImport::readAll(const QString& table, const QStringList& columns) {
    QList<SourceRow> rows;
    // All rows are copied into memory before the import starts, which lets the callers size the
    // progress from the row count.
    src_.readTable(table, columns, [&](const SourceRow& r) { rows << r; });
    return rows;
}

const QList<SourceRow>& InOutImport::gateRows() {
    // The gate table is read on the first call only; later calls return the cached rows.
    if (!gatesLoaded_) {
        const GateSource g = m_.gateSource();
        gateRows_ = readAll(g.table, {g.number, g.name});
        for (const SourceRow& r : gateRows_) {
            // Gate numbers are keyed trimmed and lowered. When a number appears twice, the first
            // row's name is kept.
            const QString no = lowered(valueText(r[0]).trimmed());
            if (!gateNames_.contains(no)) gateNames_.insert(no, valueText(r[1]));
        }
        gatesLoaded_ = true;
    }
    return gateRows_;
}

namespace {

// The gate list of a gate table's rows: rows with a non-blank name, in number order.
QList<Gate> gatesOf(const QList<SourceRow>& rows, const QMap<QString, QString>& selection) {
    QList<Gate> list;
    for (const SourceRow& r : rows) {
        const QString name = valueText(r[1]);
        // A gate whose name is blank or only whitespace is left out of the list.
        if (name.trimmed().isEmpty()) continue;
        const QString no = valueText(r[0]);
        // A gate missing from the selection counts as selected, and any value other than "1"
        // becomes "0".
        list.push_back({no, name,
                        selection.value(no, QStringLiteral("1")) == QLatin1String("1")
                            ? QStringLiteral("1")
                            : QStringLiteral("0")});
    }
    // When both numbers parse as integers they compare numerically, so "9" comes before "10".
    // Otherwise they compare as text without case. stable_sort keeps equal numbers in row order.
    std::stable_sort(list.begin(), list.end(), [](const Gate& a, const Gate& b) {
        bool okA = false, okB = false;
        const qint64 x = a.number.toLongLong(&okA), y = b.number.toLongLong(&okB);
        return okA && okB ? x < y : a.number.compare(b.number, Qt::CaseInsensitive) < 0;
    });
    return list;
}

} // namespace

QList<Gate> readGates(InOutSource& source, const InOutMapping& m,
                      const QMap<QString, QString>& selection) {
    const GateSource g = m.gateSource();
    QList<SourceRow> rows;
    // Unlike InOutImport::gates, this reads the table afresh on each call and caches nothing.
    source.readTable(g.table, {g.number, g.name}, [&](const SourceRow& r) { rows << r; });
    return gatesOf(rows, selection);
}

QList<Gate> InOutImport::gates(const QMap<QString, QString>& selection) {
    return gatesOf(gateRows(), selection);
}

QString InOutImport::gateName(const QString& gateNo) {
    // Called only to load gateNames_. An unknown gate number gives an empty name.
    gateRows();
    return gateNames_.value(lowered(gateNo.trimmed()));
}

MasterImportResult InOutImport::importCards(int year, int month, Progress& progress,
                                            const LogFn& log) {
    const QList<SourceRow> rows =
        readAll(m_.cardTable, {m_.cardCard, m_.cardHolderNo, m_.cardHolder, m_.cardDepartment});
    MasterImportResult result;
    result.table = m_.cardTable;
    result.read = int(rows.size());
    progress.setMaximum(result.read);
    // A holder number already in the database is counted as already there and its row is never
    // changed.
    QSet<QString> known = keysOf(c_, "HolderData", "HolderNo");
    const bool qln = m_.isQln47c();
    // Lock::Run makes a second import of the same holders wait for this batch, and then see the
    // rows it committed.
    Batches batches(c_, batchSize, Batches::Lock::Run);
    analysis::Provisioner provisioner(c_, year, month);
    provisioner.load();
    // New holders go in chunks; a number another import stored meanwhile meets
    // the table's key and is not stored. Each chunk fits in the batch in hand, so
    // a batch commits a holder together with his month rows.
    db::BatchInsert holders(c_, QStringLiteral("HolderData"),
                            {QStringLiteral("HolderNo"), QStringLiteral("HolderName"),
                             QStringLiteral("DepartmentNo"), QStringLiteral("CardNo"),
                             QStringLiteral("PunchCard")},
                            {0}, chunkRows);
    QList<QPair<QString, QString>> waiting; // number and log line of the holders in the chunk
    // flush returns one flag per pending row, in the order the rows were added. A false flag means
    // the key was stored meanwhile, so that row counts as already there. Each stored holder is
    // logged, provisioned and counted as one unit. The provisioner is flushed just before the unit
    // that commits, so a holder's month rows go into the same batch.
    const auto write = [&] {
        const QList<bool> stored = holders.flush();
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (!stored[i]) {
                ++result.already;
                continue;
            }
            log(waiting[i].second);
            provisioner.provisionHolder(waiting[i].first);
            ++result.added;
            if (batches.commitsNext()) provisioner.flush();
            batches.unitDone();
        }
        waiting.clear();
    };
    batches.run(
        [&] {
            for (const SourceRow& row : rows) {
                progress.step();
                const QString card = valueText(row[0]).trimmed();
                const QString no = valueText(row[1]).trimmed();
                const QString name = valueText(row[2]).trimmed();
                const QString department = valueText(row[3]).trimmed();
                // When m_.isQln47c() holds, only the four characters after the first are kept:
                // "A1234B" is stored as "1234".
                const QString kept = qln ? card.mid(1, 4) : card;
                // A row without a card, or without a holder number to key it, is no holder.
                QString why;
                // The checks run in this order and the first failing one gives the reason. A known
                // number is counted as already there before any length check.
                if (card.isEmpty())
                    why = QStringLiteral("no card number");
                else if (no.isEmpty())
                    why = QStringLiteral("no holder number");
                else if (known.contains(lowered(no))) {
                    ++result.already;
                    continue;
                } else {
                    why = tooLong(no, "HolderData", "HolderNo", "holder number");
                    if (why.isEmpty()) why = tooLong(name, "HolderData", "HolderName", "name");
                    if (why.isEmpty())
                        why =
                            tooLong(department, "HolderData", "DepartmentNo", "department number");
                    if (why.isEmpty()) why = tooLong(kept, "HolderData", "CardNo", "card");
                }
                if (!why.isEmpty()) {
                    result.skipped.push_back(
                        {QString(), card, no + QStringLiteral("  ") + name, why});
                    continue;
                }
                // PunchCard is stored as 1 for every imported holder.
                holders.add({no, name, department, kept, 1});
                waiting.append({no, no + QStringLiteral("  ") + name});
                // The number is marked known at once, so a later source row with the same number,
                // in any case, counts as already there.
                known.insert(lowered(no));
                // Writes when the chunk is full, or when it would fill the batch in hand. With
                // 5000 per chunk and 3000 units left, it writes at 3000 pending rows, so a chunk
                // never spans a commit.
                if (holders.pending() >= qMin(chunkRows, batches.left())) write();
            }
        },
        [&] {
            // Writes the last partial chunk and the month rows still in memory, before the final
            // commit or the commit kept on a cancel.
            write();
            provisioner.flush();
        });
    // The hint is raised only when holders were added while the provisioner had no default shift.
    result.noShiftType = result.added > 0 && provisioner.defaultShift().isEmpty();
    return result;
}

MasterImportResult InOutImport::importDepartments(Progress& progress, const LogFn& log) {
    const QList<SourceRow> rows = readAll(m_.departTable, {m_.departNo, m_.departName});
    MasterImportResult result;
    result.table = m_.departTable;
    result.read = int(rows.size());
    progress.setMaximum(result.read);
    // Unlike holders, departments are inserted one at a time, and each one is a unit of the batch.
    QSet<QString> known = keysOf(c_, "DepartmentData", "DepartmentNo");
    Batches batches(c_, batchSize, Batches::Lock::Run);
    batches.run([&] {
        for (const SourceRow& row : rows) {
            progress.step();
            const QString no = valueText(row[0]);
            const QString name = valueText(row[1]);
            // Compared trimmed, as stored: " D1" is the department D1, not a second key.
            if (known.contains(lowered(no.trimmed()))) {
                ++result.already;
                continue;
            }
            // A blank number is skipped with its reason; the length checks use the trimmed values,
            // as they are stored.
            QString why = no.trimmed().isEmpty() ? QStringLiteral("no department number")
                                                 : tooLong(no.trimmed(), "DepartmentData",
                                                           "DepartmentNo", "department number");
            if (why.isEmpty())
                why = tooLong(name.trimmed(), "DepartmentData", "DepartmentName", "name");
            if (!why.isEmpty()) {
                result.skipped.push_back(
                    {QString(), QString(), no + QStringLiteral("  ") + name, why});
                continue;
            }
            // Only a key that passes every check is looked up again, in case another import stored
            // it after keysOf ran.
            if (storedMeanwhile(c_, "DepartmentData", "DepartmentNo", no.trimmed(), known)) {
                ++result.already;
                continue;
            }
            log(no + QStringLiteral("  ") + name);
            c_.run(QStringLiteral("Insert Into DepartmentData (DepartmentNo, DepartmentName) "
                                  "Values (?, ?)"),
                   {no.trimmed(), name.trimmed()});
            // Each new department gets its DepartmentShift rows in the same batch as its own row.
            masterdata::addDepartmentShifts(c_, masterdata::departmentSide(), no.trimmed());
            known.insert(lowered(no.trimmed()));
            ++result.added;
            // The unit is counted only after the shift rows are written, so a commit never
            // separates a department from its shift rows.
            batches.unitDone();
        }
    });
    return result;
}

} // namespace gravo::inout
