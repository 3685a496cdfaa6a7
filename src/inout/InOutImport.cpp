#include "inout/InOutImport.h"

#include "analysis/Provisioning.h"
#include "db/Statements.h"
#include "masterdata/DepartmentShifts.h"
#include "schema/Tables.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>

namespace gravo::inout {

namespace {

// Commits every `size` units of work and once more at the end. A cancel or a field
// error keeps the units done; a database error rolls back the batch in hand.
class Batches {
public:
    Batches(db::Connection& c, int size) : c_(c), size_(size) { c_.begin(); }
    ~Batches() {
        if (open_) {
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
    void unitDone() {
        if (++units_ >= size_) {
            c_.commit();
            c_.begin();
            units_ = 0;
        }
    }
    void commit() {
        open_ = false;
        c_.commit();
    }
    template <typename Fn> void run(Fn&& fn) {
        try {
            fn();
        } catch (const DbError&) {
            throw; // the destructor rolls back
        } catch (...) {
            commit();
            throw;
        }
        commit();
    }

private:
    db::Connection& c_;
    int size_;
    int units_ = 0;
    bool open_ = true;
};

// Why a value does not fit its attendance column, empty when it fits.
QString tooLong(const QString& value, const char* table, const char* column, const char* what) {
    const int width = schema::charWidth(QLatin1String(table), QLatin1String(column));
    if (value.size() <= width) return QString();
    return QStringLiteral("%1 longer than %2 characters").arg(QLatin1String(what)).arg(width);
}

QString lowered(const QString& s) {
    return s.toLower();
}

QSet<QString> keysOf(const db::Connection& c, const char* table, const char* column) {
    QSet<QString> keys;
    QSqlQuery q = db::OpenTable(c, QLatin1String(table));
    const int at = q.record().indexOf(QLatin1String(column));
    while (db::next(q))
        keys.insert(lowered(q.value(at).toString()));
    return keys;
}

struct Holder {
    QString no, name, card;
};

} // namespace

InOutImport::InOutImport(db::Connection& target, InOutSource& source, InOutMapping mapping)
    : c_(target), src_(source), m_(std::move(mapping)) {}

QList<SourceRow> InOutImport::readAll(const QString& table, const QStringList& columns) {
    QList<SourceRow> rows;
    src_.readTable(table, columns, [&](const SourceRow& r) { rows << r; });
    return rows;
}

const QList<SourceRow>& InOutImport::gateRows() {
    if (!gatesLoaded_) {
        const GateSource g = m_.gateSource();
        gateRows_ = readAll(g.table, {g.number, g.name});
        for (const SourceRow& r : gateRows_) {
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
        if (name.trimmed().isEmpty()) continue;
        const QString no = valueText(r[0]);
        list.push_back({no, name,
                        selection.value(no, QStringLiteral("1")) == QLatin1String("1")
                            ? QStringLiteral("1")
                            : QStringLiteral("0")});
    }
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
    source.readTable(g.table, {g.number, g.name}, [&](const SourceRow& r) { rows << r; });
    return gatesOf(rows, selection);
}

QList<Gate> InOutImport::gates(const QMap<QString, QString>& selection) {
    return gatesOf(gateRows(), selection);
}

QString InOutImport::gateName(const QString& gateNo) {
    gateRows();
    return gateNames_.value(lowered(gateNo.trimmed()));
}

PunchImportResult InOutImport::importPunches(const QStringList& selectedGates, const QDate& from,
                                             const QDate& to, Progress& progress,
                                             const LogFn& log) {
    const bool qln = m_.isQln47c();
    QStringList columns{m_.punchCard, m_.punchGateNo, m_.punchDate, m_.punchTime};
    if (qln) columns << m_.punchGateName;
    PunchImportResult result;
    result.table = m_.punchTable;
    result.gateTable = m_.gateSource().table;
    result.from = from;
    result.to = to;
    // The gate list tells a gate switched off from one it does not know.
    QSet<QString> listed;
    for (const Gate& g : gates({}))
        listed.insert(lowered(g.number.trimmed()));
    const QList<SourceRow> rows =
        src_.readBetween(m_.punchTable, columns, m_.punchDate, dayStart(from), dayEnd(to),
                         {m_.punchCard, m_.punchDate});
    result.read = int(rows.size());
    result.unreadable = src_.unreadable();
    progress.setMaximum(result.read);

    QSet<QString> selected;
    for (const QString& g : selectedGates)
        selected.insert(lowered(g.trimmed()));
    // Holders by card, first one in card order winning, as the ordered search did.
    // A holder without a card (the administrator) is nobody's punch.
    QHash<QString, Holder> holders;
    {
        QSqlQuery q =
            db::OpenTableOrdered(c_, QStringLiteral("HolderData"), QStringLiteral("CardNo"));
        while (db::next(q)) {
            const QString card = q.value(QStringLiteral("CardNo")).toString();
            const QString key = lowered(card);
            if (!card.trimmed().isEmpty() && !holders.contains(key))
                holders.insert(key, {q.value(QStringLiteral("HolderNo")).toString(),
                                     q.value(QStringLiteral("HolderName")).toString(), card});
        }
    }
    QSet<QString> controllers = keysOf(c_, "ControllerData", "ControllerID");

    Holder current;
    bool haveHolder = false;
    int count = 0;
    QSet<qint64> stamps; // RecDateTime of the current card's stored punches
    const auto flushLog = [&] {
        if (haveHolder && count > 0)
            log(current.no + QStringLiteral("  ") + current.name + QStringLiteral(" --> ") +
                QString::number(count));
    };
    db::Prepared stampsOfCard(c_,
                              QStringLiteral("Select RecDateTime From AttendData Where CardNo = ? "
                                             "And RecDateTime Between ? And ?"));
    // The database's unique punch key settles a punch that another import stored
    // meanwhile: it is not stored twice, nor counted as stored.
    db::Prepared insertPunch(
        c_, QStringLiteral("Insert Into AttendData (ControllerID, CardNo, RecDateTime, "
                           "HolderNo) Values (?, ?, ?, ?) On Conflict Do Nothing"));
    const auto loadStamps = [&] {
        stamps.clear();
        QSqlQuery& q = stampsOfCard.exec({current.card.trimmed(), dayStart(from), dayEnd(to)});
        while (db::next(q))
            stamps.insert(civilFromValue(q.value(0)).toMSecsSinceEpoch());
    };
    const auto unreadable = [&](const QString& card, const QVariant& value, const QString& why) {
        result.unreadable.push_back({QString(), card, valueText(value), why});
    };

    Batches batches(c_, batchSize);
    batches.run([&] {
        for (const SourceRow& row : rows) {
            progress.step();
            const QString card = valueText(row[0]);
            if (card.trimmed().isEmpty()) {
                ++result.blankCard;
                continue;
            }
            if (!haveHolder || card.compare(current.card, Qt::CaseInsensitive) != 0) {
                const auto it = holders.constFind(lowered(card));
                if (it == holders.constEnd()) {
                    ++result.unknownCard;
                    continue;
                }
                flushLog();
                current = *it;
                haveHolder = true;
                count = 0;
                loadStamps();
            }
            const QString gate = valueText(row[1]);
            // One unreadable value costs its row, not the rest of the import: the
            // source belongs to another program and cannot be mended from here.
            if (!inOutDateTime(row[2]).isValid()) {
                unreadable(card, row[2],
                           row[2].isNull() ? QStringLiteral("no date")
                                           : QStringLiteral("not a date"));
                continue;
            }
            if (!inOutDateTime(row[3]).isValid()) {
                unreadable(card, row[3],
                           row[3].isNull() ? QStringLiteral("no time")
                                           : QStringLiteral("not a time"));
                continue;
            }
            QString why = tooLong(card, "AttendData", "CardNo", "card");
            if (why.isEmpty()) why = tooLong(gate, "AttendData", "ControllerID", "gate");
            if (!why.isEmpty()) {
                unreadable(card,
                           why.startsWith(QLatin1String("card")) ? QVariant(card) : QVariant(gate),
                           why);
                continue;
            }
            const QDateTime when = punchTime(row[2], row[3]);
            const qint64 stamp = when.toMSecsSinceEpoch();
            if (stamps.contains(stamp)) {
                ++result.already;
                continue;
            }
            if (gate.trimmed().isEmpty()) {
                ++result.blankGate;
                continue;
            }
            const QString key =
                lowered(qln ? QString::number(gate.left(2).toInt()) : gate.trimmed());
            if (!listed.contains(key)) {
                ++result.notListed[key];
                continue;
            }
            if (!selected.contains(key)) {
                ++result.notSelected;
                continue;
            }
            const bool stored =
                insertPunch.exec({gate, card, when, current.no}).numRowsAffected() > 0;
            stamps.insert(stamp);
            if (!stored) {
                ++result.already; // another import stored it meanwhile
                continue;
            }
            ++count;
            ++result.stored;
            if (!controllers.contains(lowered(gate))) {
                const QString name = qln ? valueText(row[4]) : gateName(gate);
                c_.run(QStringLiteral("Insert Into ControllerData (ControllerID, StationName) "
                                      "Values (?, ?) On Conflict Do Nothing"),
                       {gate, name.left(schema::charWidth(QStringLiteral("ControllerData"),
                                                          QStringLiteral("StationName")))});
                controllers.insert(lowered(gate));
                ++result.gatesAdded;
            }
            batches.unitDone();
        }
        flushLog();
    });
    return result;
}

MasterImportResult InOutImport::importCards(int year, int month, Progress& progress,
                                            const LogFn& log) {
    const QList<SourceRow> rows =
        readAll(m_.cardTable, {m_.cardCard, m_.cardHolderNo, m_.cardHolder, m_.cardDepartment});
    MasterImportResult result;
    result.table = m_.cardTable;
    result.read = int(rows.size());
    progress.setMaximum(result.read);
    QSet<QString> known = keysOf(c_, "HolderData", "HolderNo");
    const bool qln = m_.isQln47c();
    Batches batches(c_, batchSize);
    analysis::Provisioner provisioner(c_, year, month);
    provisioner.load();
    batches.run([&] {
        for (const SourceRow& row : rows) {
            progress.step();
            const QString card = valueText(row[0]).trimmed();
            const QString no = valueText(row[1]).trimmed();
            const QString name = valueText(row[2]).trimmed();
            const QString department = valueText(row[3]).trimmed();
            const QString kept = qln ? card.mid(1, 4) : card;
            // A row without a card, or without a holder number to key it, is no holder.
            QString why;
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
                    why = tooLong(department, "HolderData", "DepartmentNo", "department number");
                if (why.isEmpty()) why = tooLong(kept, "HolderData", "CardNo", "card");
            }
            if (!why.isEmpty()) {
                result.skipped.push_back({QString(), card, no + QStringLiteral("  ") + name, why});
                continue;
            }
            log(no + QStringLiteral("  ") + name);
            c_.run(QStringLiteral("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, "
                                  "CardNo, PunchCard) Values (?, ?, ?, ?, 1)"),
                   {no, name, department, kept});
            provisioner.provisionHolder(no);
            known.insert(lowered(no));
            ++result.added;
            batches.unitDone();
        }
    });
    result.noShiftType = result.added > 0 && provisioner.defaultShift().isEmpty();
    return result;
}

MasterImportResult InOutImport::importDepartments(Progress& progress, const LogFn& log) {
    const QList<SourceRow> rows = readAll(m_.departTable, {m_.departNo, m_.departName});
    MasterImportResult result;
    result.table = m_.departTable;
    result.read = int(rows.size());
    progress.setMaximum(result.read);
    QSet<QString> known = keysOf(c_, "DepartmentData", "DepartmentNo");
    Batches batches(c_, batchSize);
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
            log(no + QStringLiteral("  ") + name);
            c_.run(QStringLiteral("Insert Into DepartmentData (DepartmentNo, DepartmentName) "
                                  "Values (?, ?)"),
                   {no.trimmed(), name.trimmed()});
            masterdata::addDepartmentShifts(c_, masterdata::departmentSide(), no.trimmed());
            known.insert(lowered(no.trimmed()));
            ++result.added;
            batches.unitDone();
        }
    });
    return result;
}

} // namespace gravo::inout
