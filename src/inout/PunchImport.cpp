#include "inout/InOutImport.h"

#include "db/BatchInsert.h"
#include "db/Statements.h"
#include "inout/ImportBatches.h"
#include "schema/Tables.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <deque>
#include <QHash>
#include <QSet>

namespace gravo::inout {

namespace {

struct Holder {
    QString no, name, card;
};

// A holder met in the source and the punches stored for him. His log line waits
// until the chunk holding his last punch is written.
struct Tally {
    Holder holder;
    int count = 0;
};

// A punch waiting in the chunk, with what the import needs once it is written.
struct Waiting {
    Tally* tally;
    QString gate, gateName;
};

// Holders by card, first one in card order winning, as the ordered search did.
// A holder without a card (the administrator) is nobody's punch.
QHash<QString, Holder> holdersByCard(const db::Connection& c) {
    QHash<QString, Holder> holders;
    QSqlQuery q = db::OpenTableOrdered(c, QStringLiteral("HolderData"), QStringLiteral("CardNo"));
    while (db::next(q)) {
        const QString card = q.value(QStringLiteral("CardNo")).toString();
        const QString key = lowered(card);
        if (!card.trimmed().isEmpty() && !holders.contains(key))
            holders.insert(key, {q.value(QStringLiteral("HolderNo")).toString(),
                                 q.value(QStringLiteral("HolderName")).toString(), card});
    }
    return holders;
}

} // namespace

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
    QSet<QString> selected;
    for (const QString& g : selectedGates)
        selected.insert(lowered(g.trimmed()));
    const QHash<QString, Holder> holders = holdersByCard(c_);
    QSet<QString> controllers = keysOf(c_, "ControllerData", "ControllerID");

    // Holders whose log line waits; the last one is the holder of the rows read now.
    std::deque<Tally> tallies;
    QSet<qint64> stamps;    // RecDateTime of the current card's stored punches
    QSet<QString> seenCards; // cards whose stored punches were looked up
    db::Prepared stampsOfCard(c_,
                              QStringLiteral("Select RecDateTime From AttendData Where CardNo = ? "
                                             "And RecDateTime Between ? And ?"));
    // The database's unique punch key settles a punch that another import stored
    // meanwhile: it is not stored twice, nor counted as stored.
    db::BatchInsert punches(c_, QStringLiteral("AttendData"),
                            {QStringLiteral("ControllerID"), QStringLiteral("CardNo"),
                             QStringLiteral("RecDateTime"), QStringLiteral("HolderNo")},
                            {1, 2}, chunkRows);
    std::vector<Waiting> waiting;
    Batches batches(c_, batchSize);

    const auto logHolders = [&](size_t keep) {
        while (tallies.size() > keep) {
            const Tally& t = tallies.front();
            if (t.count > 0)
                log(t.holder.no + QStringLiteral("  ") + t.holder.name + QStringLiteral(" --> ") +
                    QString::number(t.count));
            tallies.pop_front();
        }
    };
    // Writes the waiting punches; every holder before the current one is complete.
    const auto write = [&] {
        const QList<bool> stored = punches.flush();
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const Waiting& w = waiting[size_t(i)];
            if (!stored[i]) {
                ++result.already; // another import stored it meanwhile
                continue;
            }
            ++w.tally->count;
            ++result.stored;
            if (!controllers.contains(lowered(w.gate))) {
                const QString name = qln ? w.gateName : gateName(w.gate);
                c_.run(QStringLiteral("Insert Into ControllerData (ControllerID, StationName) "
                                      "Values (?, ?) On Conflict Do Nothing"),
                       {w.gate, name.left(schema::charWidth(QStringLiteral("ControllerData"),
                                                          QStringLiteral("StationName")))});
                controllers.insert(lowered(w.gate));
                ++result.gatesAdded;
            }
            batches.unitDone();
        }
        waiting.clear();
        logHolders(1);
    };
    const auto loadStamps = [&](const Holder& h) {
        // A card met again (the source orders cards with another case rule than
        // ours): its waiting punches must be in the database before they are looked up.
        const QString seen = lowered(h.card.trimmed());
        if (seenCards.contains(seen))
            write();
        else
            seenCards.insert(seen);
        stamps.clear();
        QSqlQuery& q = stampsOfCard.exec({h.card.trimmed(), dayStart(from), dayEnd(to)});
        while (db::next(q))
            stamps.insert(civilFromValue(q.value(0)).toMSecsSinceEpoch());
    };
    const auto unreadable = [&](const QString& card, const QVariant& value, const QString& why) {
        result.unreadable.push_back({QString(), card, valueText(value), why});
    };

    const auto punch = [&](const SourceRow& row) {
        progress.step();
        const QString card = valueText(row[0]);
        if (card.trimmed().isEmpty()) {
            ++result.blankCard;
            return;
        }
        if (tallies.empty() || card.compare(tallies.back().holder.card, Qt::CaseInsensitive) != 0) {
            const auto it = holders.constFind(lowered(card));
            if (it == holders.constEnd()) {
                ++result.unknownCard;
                return;
            }
            tallies.push_back({*it, 0});
            loadStamps(*it);
        }
        const Holder& current = tallies.back().holder;
        const QString gate = valueText(row[1]);
        // One unreadable value costs its row, not the rest of the import: the
        // source belongs to another program and cannot be mended from here.
        if (!inOutDateTime(row[2]).isValid()) {
            unreadable(card, row[2],
                       row[2].isNull() ? QStringLiteral("no date") : QStringLiteral("not a date"));
            return;
        }
        if (!inOutDateTime(row[3]).isValid()) {
            unreadable(card, row[3],
                       row[3].isNull() ? QStringLiteral("no time") : QStringLiteral("not a time"));
            return;
        }
        QString why = tooLong(card, "AttendData", "CardNo", "card");
        if (why.isEmpty()) why = tooLong(gate, "AttendData", "ControllerID", "gate");
        if (!why.isEmpty()) {
            unreadable(card, why.startsWith(QLatin1String("card")) ? QVariant(card) : QVariant(gate),
                       why);
            return;
        }
        const QDateTime when = punchTime(row[2], row[3]);
        const qint64 stamp = when.toMSecsSinceEpoch();
        if (stamps.contains(stamp)) {
            ++result.already;
            return;
        }
        if (gate.trimmed().isEmpty()) {
            ++result.blankGate;
            return;
        }
        const QString key = lowered(qln ? QString::number(gate.left(2).toInt()) : gate.trimmed());
        if (!listed.contains(key)) {
            ++result.notListed[key];
            return;
        }
        if (!selected.contains(key)) {
            ++result.notSelected;
            return;
        }
        punches.add({gate, card, when, current.no});
        waiting.push_back({&tallies.back(), gate, qln ? valueText(row[4]) : QString()});
        stamps.insert(stamp);
        if (punches.full()) write();
    };

    batches.run(
        [&] {
            // The source's rows stream through: only a chunk of punches is held.
            result.read = src_.readBetween(
                m_.punchTable, columns, m_.punchDate, dayStart(from), dayEnd(to),
                {m_.punchCard, m_.punchDate}, [&](int n) { progress.setMaximum(n); }, punch);
        },
        [&] {
            write();
            logHolders(0);
        });
    // The source's own unreadable lines (a log file's) come first, as they were met first.
    result.unreadable = src_.unreadable() + result.unreadable;
    return result;
}

} // namespace gravo::inout
