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

// A value refused by its attendance column's width ends the import.
const QString& fits(const QString& value, const char* table, const char* column) {
    if (value.size() > schema::charWidth(QLatin1String(table), QLatin1String(column)))
        fieldError();
    return value;
}

QString lowered(const QString& s) { return s.toLower(); }

QSet<QString> keysOf(const db::Connection& c, const char* table, const char* column) {
    QSet<QString> keys;
    QSqlQuery q = db::OpenTable(c, QLatin1String(table));
    const int at = q.record().indexOf(QLatin1String(column));
    while (q.next())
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

QList<Gate> InOutImport::gates(const QMap<QString, QString>& selection) {
    const GateSource g = m_.gateSource();
    QList<Gate> list;
    for (const SourceRow& r : readAll(g.table, {g.number, g.name})) {
        const QString name = valueText(r[1]);
        if (name.trimmed().isEmpty())
            continue;
        const QString no = valueText(r[0]);
        list.push_back({no, name, selection.value(no, QStringLiteral("1")) == QLatin1String("1")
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

QString InOutImport::gateName(const QString& gateNo) {
    if (!gateNamesLoaded_) {
        const GateSource g = m_.gateSource();
        for (const SourceRow& r : readAll(g.table, {g.number, g.name})) {
            const QString no = lowered(valueText(r[0]).trimmed());
            if (!gateNames_.contains(no))
                gateNames_.insert(no, valueText(r[1]));
        }
        gateNamesLoaded_ = true;
    }
    return gateNames_.value(lowered(gateNo.trimmed()));
}

PunchImportResult InOutImport::importPunches(const QStringList& selectedGates, const QDate& from,
                                             const QDate& to, Progress& progress, const LogFn& log) {
    const bool qln = m_.isQln47c();
    QStringList columns{m_.punchCard, m_.punchGateNo, m_.punchDate, m_.punchTime};
    if (qln)
        columns << m_.punchGateName;
    const QList<SourceRow> rows = src_.readBetween(m_.punchTable, columns, m_.punchDate,
                                                   dayStart(from), dayEnd(to),
                                                   {m_.punchCard, m_.punchDate});
    PunchImportResult result;
    result.read = int(rows.size());
    progress.setMaximum(result.read);

    QSet<QString> selected;
    for (const QString& g : selectedGates)
        selected.insert(lowered(g.trimmed()));
    // Holders by card, first one in card order winning, as the ordered search did.
    QHash<QString, Holder> holders;
    {
        QSqlQuery q = db::OpenTableOrdered(c_, QStringLiteral("HolderData"), QStringLiteral("CardNo"));
        while (q.next()) {
            const QString card = q.value(QStringLiteral("CardNo")).toString();
            const QString key = lowered(card);
            if (!holders.contains(key))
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
    db::Prepared stampsOfCard(c_, QStringLiteral("Select RecDateTime From AttendData Where CardNo = ? "
                                                 "And RecDateTime Between ? And ?"));
    // The database's unique punch key settles a punch that another import stored
    // meanwhile: it is not stored twice, nor counted.
    db::Prepared insertPunch(
        c_, QStringLiteral("Insert Into AttendData (ControllerID, CardNo, RecDateTime, "
                           "HolderNo) Values (?, ?, ?, ?) On Conflict Do Nothing"));
    const auto loadStamps = [&] {
        stamps.clear();
        QSqlQuery& q = stampsOfCard.exec({current.card.trimmed(), dayStart(from), dayEnd(to)});
        while (q.next())
            stamps.insert(civilFromValue(q.value(0)).toMSecsSinceEpoch());
    };

    Batches batches(c_, batchSize);
    batches.run([&] {
        for (const SourceRow& row : rows) {
            progress.step();
            const QString card = valueText(row[0]);
            if (!haveHolder || card.compare(current.card, Qt::CaseInsensitive) != 0) {
                const auto it = holders.constFind(lowered(card));
                if (it == holders.constEnd())
                    continue;
                flushLog();
                current = *it;
                haveHolder = true;
                count = 0;
                loadStamps();
            }
            const QString gate = valueText(row[1]);
            const QDateTime when = punchTime(row[2], row[3]);
            const qint64 stamp = when.toMSecsSinceEpoch();
            if (stamps.contains(stamp))
                continue;
            const QString key = qln ? QString::number(gate.left(2).toInt()) : gate.trimmed();
            if (!selected.contains(lowered(key)))
                continue;
            const bool stored = insertPunch
                                    .exec({fits(gate, "AttendData", "ControllerID"),
                                           fits(card, "AttendData", "CardNo"), when, current.no})
                                    .numRowsAffected() > 0;
            stamps.insert(stamp);
            if (!stored) continue;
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

int InOutImport::importCards(int year, int month, Progress& progress, const LogFn& log) {
    const QList<SourceRow> rows =
        readAll(m_.cardTable, {m_.cardCard, m_.cardHolderNo, m_.cardHolder, m_.cardDepartment});
    progress.setMaximum(int(rows.size()));
    QSet<QString> known = keysOf(c_, "HolderData", "HolderNo");
    const bool qln = m_.isQln47c();
    int added = 0;
    Batches batches(c_, batchSize);
    analysis::Provisioner provisioner(c_, year, month);
    provisioner.load();
    batches.run([&] {
        for (const SourceRow& row : rows) {
            progress.step();
            const QString card = valueText(row[0]).trimmed();
            const QString no = valueText(row[1]).trimmed();
            const QString name = valueText(row[2]).trimmed();
            // A row without a card, or without a holder number to key it, is no holder.
            if (card.isEmpty() || no.isEmpty() || known.contains(lowered(no)))
                continue;
            log(no + QStringLiteral("  ") + name);
            c_.run(QStringLiteral("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, "
                                  "CardNo, PunchCard) Values (?, ?, ?, ?, 1)"),
                   {fits(no, "HolderData", "HolderNo"), fits(name, "HolderData", "HolderName"),
                    fits(valueText(row[3]).trimmed(), "HolderData", "DepartmentNo"),
                    fits(qln ? card.mid(1, 4) : card, "HolderData", "CardNo")});
            provisioner.provisionHolder(no);
            known.insert(lowered(no));
            ++added;
            batches.unitDone();
        }
    });
    return added;
}

int InOutImport::importDepartments(Progress& progress, const LogFn& log) {
    const QList<SourceRow> rows = readAll(m_.departTable, {m_.departNo, m_.departName});
    progress.setMaximum(int(rows.size()));
    QSet<QString> known = keysOf(c_, "DepartmentData", "DepartmentNo");
    int added = 0;
    Batches batches(c_, batchSize);
    batches.run([&] {
        for (const SourceRow& row : rows) {
            progress.step();
            const QString no = valueText(row[0]);
            const QString name = valueText(row[1]);
            // Compared trimmed, as stored: " D1" is the department D1, not a second key.
            if (no.trimmed().isEmpty() || known.contains(lowered(no.trimmed())))
                continue;
            log(no + QStringLiteral("  ") + name);
            c_.run(QStringLiteral("Insert Into DepartmentData (DepartmentNo, DepartmentName) "
                                  "Values (?, ?)"),
                   {fits(no.trimmed(), "DepartmentData", "DepartmentNo"),
                    fits(name.trimmed(), "DepartmentData", "DepartmentName")});
            masterdata::addDepartmentShifts(c_, masterdata::departmentSide(), no.trimmed());
            known.insert(lowered(no.trimmed()));
            ++added;
            batches.unitDone();
        }
    });
    return added;
}

} // namespace gravo::inout
