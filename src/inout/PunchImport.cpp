#include "inout/InOutImport.h"

#include "db/BatchInsert.h"
#include "db/TextRows.h"
#include "inout/ImportBatches.h"
#include "leave/MonthClose.h"
#include "schema/Ddl.h"
#include "syslib/CivilTime.h"
#include "syslib/Error.h"

#include <deque>
#include <functional>
#include <QHash>
#include <QSet>
#include <vector>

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
    bool closedMonth = false; // dated in a month that is closed
};

// Whether holder a goes before b among holders sharing a card: the lower holder
// number, ignoring case first.
bool goesFirst(const Holder& a, const Holder& b) {
    const int i = a.no.compare(b.no, Qt::CaseInsensitive);
    return i != 0 ? i < 0 : a.no < b.no;
}

// Holders by card. Where holders share a card (ignoring case), the one with the
// lowest holder number is the card's, on every engine and whatever order the rows
// come in (unsorted: a server sorts by a case-insensitive collation slowly).
// A holder without a card (the administrator) is nobody's punch.
QHash<QString, Holder> holdersByCard(const db::Connection& c) {
    QHash<QString, Holder> holders;
    db::TextRows q(c, QStringLiteral("Select HolderNo, HolderName, CardNo From HolderData"), {});
    while (q.next()) {
        Holder h{q.text(0), q.text(1), q.text(2)};
        if (h.card.trimmed().isEmpty()) continue;
        Holder& mapped = holders[lowered(h.card)];
        if (mapped.no.isNull() || goesFirst(h, mapped)) mapped = std::move(h);
    }
    return holders;
}

// One punch import: what it knows of the attendance database, the punches waiting
// to be written, and the holders whose log line waits. Rows come in card order.
class PunchRun {
public:
    PunchRun(db::Connection& c, const InOutMapping& m, const QDate& from, const QDate& to,
             int chunkRows, int batchSize, const LogFn& log,
             std::function<QString(const QString&)> gateName, PunchImportResult& result)
        : c_(c), qln_(m.isQln47c()), from_(from), to_(to), log_(log),
          gateName_(std::move(gateName)), result_(result), holders_(holdersByCard(c)),
          controllers_(keysOf(c, "ControllerData", "ControllerID")),
          // The database's unique punch key settles a punch that another import
          // stored meanwhile: it is not stored twice, nor counted as stored.
          punches_(c, QStringLiteral("AttendData"),
                   {QStringLiteral("ControllerID"), QStringLiteral("CardNo"),
                    QStringLiteral("RecDateTime"), QStringLiteral("HolderNo")},
                   {1, 2}, chunkRows),
          batches_(c, batchSize) {
        for (const leave::MonthState& s : leave::closedMonths(c, from, to))
            closed_.insert(s.year * 100 + s.month);
        loadStamps();
    }

    // Rows still on their way are waited for before the batch in hand is undone.
    ~PunchRun() { punches_.abandon(); }
    PunchRun(const PunchRun&) = delete;
    PunchRun& operator=(const PunchRun&) = delete;

    // The gate list tells a gate switched off from one it does not know.
    void setGates(const QList<Gate>& listed, const QStringList& selected) {
        for (const Gate& g : listed)
            listed_.insert(lowered(g.number.trimmed()));
        for (const QString& g : selected)
            selected_.insert(lowered(g.trimmed()));
    }

    // Runs read, which hands every source row to punch, in commit batches.
    void run(const std::function<void()>& read) {
        batches_.run(read, [this] {
            write(true);
            logHolders(true);
        });
    }

    void punch(const SourceRow& row) {
        const QString card = valueText(row[0]);
        if (card.trimmed().isEmpty()) {
            ++result_.blankCard;
            return;
        }
        if (!holderOf(card)) return;
        const QString gate = valueText(row[1]);
        const QDateTime date = dateOf(row[2]), time = inOutDateTime(row[3]);
        if (!readable(row, card, gate, date, time)) return;
        const QDateTime when = civil(date.date(), time.time());
        const qint64 stamp = when.toMSecsSinceEpoch();
        if (stamps_.contains(stamp)) {
            ++result_.already;
            return;
        }
        if (!gateTaken(gate)) return;
        punches_.add({gate, card, when, tallies_.back().holder.no});
        waiting_.push_back({&tallies_.back(), gate, qln_ ? valueText(row[4]) : QString(),
                            closed_.contains(when.date().year() * 100 + when.date().month())});
        stamps_.insert(stamp);
        if (punches_.full()) write(false);
    }

private:
    // Makes the card's holder the current one; false when no holder has the card.
    bool holderOf(const QString& card) {
        if (!tallies_.empty() &&
            card.compare(tallies_.back().holder.card, Qt::CaseInsensitive) == 0)
            return true;
        const auto it = holders_.constFind(lowered(card));
        if (it == holders_.constEnd()) {
            ++result_.unknownCard;
            return false;
        }
        takeStamps(lowered(card));
        tallies_.push_back({*it, 0});
        return true;
    }

    // Makes the card's stamps the current ones. Only the current card's are held:
    // the source hands on each card's rows together, so the memory held does not
    // grow with the punches imported.
    void takeStamps(const QString& key) {
        stamps_.clear();
        if (!met_.contains(key)) {
            met_.insert(key);
            const auto it = stored_.find(key);
            if (it != stored_.end()) {
                stamps_.reserve(qsizetype(it->size()));
                for (const qint64 s : *it)
                    stamps_.insert(s);
                stored_.erase(it);
            }
            return;
        }
        // A card met again (the source orders cards with another case rule than
        // ours): what this run took for it before is stored by now.
        write(true);
        db::TextRows q(c_,
                       QStringLiteral("Select Cast(RecDateTime As Text) From AttendData Where ") +
                           schema::keyEquals(c_.dialect(), QStringLiteral("AttendData"),
                                             QStringLiteral("CardNo")) +
                           QStringLiteral(" And RecDateTime Between ? And ?"),
                       {key, dayStart(from_), dayEnd(to_)});
        while (q.next())
            stamps_.insert(civilFromValue(q.text(0)).toMSecsSinceEpoch());
    }

    // The date column's value as a date-time; the same text as the row before
    // (a day's punches of a card) is not read again.
    QDateTime dateOf(const QVariant& v) {
        if (v.metaType().id() != QMetaType::QString) return inOutDateTime(v);
        const QString& text = *static_cast<const QString*>(v.constData());
        if (!lastDateText_.isNull() && text == lastDateText_) return lastDate_;
        lastDateText_ = text;
        lastDate_ = inOutDateTime(v);
        return lastDate_;
    }

    // One unreadable value costs its row, not the rest of the import: the source
    // belongs to another program and cannot be mended from here.
    bool readable(const SourceRow& row, const QString& card, const QString& gate,
                  const QDateTime& date, const QDateTime& time) {
        if (!date.isValid()) {
            unreadable(card, row[2],
                       row[2].isNull() ? QStringLiteral("no date") : QStringLiteral("not a date"));
            return false;
        }
        if (!time.isValid()) {
            unreadable(card, row[3],
                       row[3].isNull() ? QStringLiteral("no time") : QStringLiteral("not a time"));
            return false;
        }
        // Widths looked up once: this runs for every punch.
        static const int cardWidth = schema::charWidth(QStringLiteral("AttendData"),
                                                       QStringLiteral("CardNo")),
                         gateWidth = schema::charWidth(QStringLiteral("AttendData"),
                                                       QStringLiteral("ControllerID"));
        if (card.size() <= cardWidth && gate.size() <= gateWidth) return true;
        QString why = tooLong(card, "AttendData", "CardNo", "card");
        if (why.isEmpty()) why = tooLong(gate, "AttendData", "ControllerID", "gate");
        if (why.isEmpty()) return true;
        unreadable(card, why.startsWith(QLatin1String("card")) ? QVariant(card) : QVariant(gate),
                   why);
        return false;
    }

    void unreadable(const QString& card, const QVariant& value, const QString& why) {
        result_.unreadable.push_back({QString(), card, valueText(value), why});
    }

    // Whether the gate is on the gate list and selected; counts the punch skipped if not.
    bool gateTaken(const QString& gate) {
        if (gate.trimmed().isEmpty()) {
            ++result_.blankGate;
            return false;
        }
        const QString key = lowered(qln_ ? QString::number(gate.left(2).toInt()) : gate.trimmed());
        if (!listed_.contains(key)) {
            ++result_.notListed[key];
            return false;
        }
        if (!selected_.contains(key)) {
            ++result_.notSelected;
            return false;
        }
        return true;
    }

    // The stored punches of the range, by card, read at once: one query for the
    // range instead of one per card. Only the holders' cards are punches of the
    // run, and each is sought in the card index: the months stored besides the
    // range are not read.
    void loadStamps() {
        const db::Dialect& d = c_.dialect();
        const auto cardKey = [&d](const QString& expression) {
            return schema::keyColumn(d, QStringLiteral("AttendData"), QStringLiteral("CardNo"),
                                     expression);
        };
        db::TextRows q(
            c_,
            QStringLiteral("Select CardNo, Cast(RecDateTime As Text) From AttendData "
                           "Where ") +
                d.inSelected(cardKey(QString()), QStringLiteral("Select ") +
                                                     cardKey(QStringLiteral("HolderData.CardNo")) +
                                                     QStringLiteral(" From HolderData")) +
                QStringLiteral(" And RecDateTime Between ? And ?"),
            {dayStart(from_), dayEnd(to_)});
        QString card;
        std::vector<qint64>* stamps = nullptr;
        while (q.next()) {
            // The rows of one card mostly follow one another: its list is looked up once.
            const QString c = q.text(0);
            if (!stamps || c != card) {
                card = c;
                stamps = &stored_[lowered(card)];
            }
            stamps->push_back(civilFromValue(q.text(1)).toMSecsSinceEpoch());
        }
    }

    // Writes the waiting punches: all of them, waiting until they are stored
    // (`all`), or the chunk in hand sent on its way while the next one is read
    // (on a server that stores rows meanwhile) once the chunk sent before is told.
    void write(bool all) {
        tell(all ? punches_.flush() : punches_.collect());
        if (!all) tell(punches_.send()); // nothing to tell where the rows are on their way
        logHolders(false);
    }

    // The outcome of the oldest waiting punches. May commit a batch: nothing may
    // be on its way then.
    void tell(const QList<bool>& stored) {
        for (const bool isStored : stored) {
            const Waiting w = std::move(waiting_.front());
            waiting_.pop_front();
            if (!isStored) {
                ++result_.already; // another import stored it meanwhile
                continue;
            }
            ++w.tally->count;
            ++result_.stored;
            if (w.closedMonth) ++result_.inClosedMonth;
            if (!controllers_.contains(lowered(w.gate))) addGate(w);
            batches_.unitDone();
        }
    }

    void addGate(const Waiting& w) {
        const QString name = qln_ ? w.gateName : gateName_(w.gate);
        c_.run(QStringLiteral("Insert Into ControllerData (ControllerID, StationName) "
                              "Values (?, ?) On Conflict Do Nothing"),
               {w.gate, name.left(schema::charWidth(QStringLiteral("ControllerData"),
                                                    QStringLiteral("StationName")))});
        controllers_.insert(lowered(w.gate));
        ++result_.gatesAdded;
    }

    // Logs the complete holders: those before the current one (all of them at
    // the end) whose punches are all told.
    void logHolders(bool end) {
        while (!tallies_.empty() && (end || tallies_.size() > 1) &&
               (waiting_.empty() || waiting_.front().tally != &tallies_.front())) {
            const Tally& t = tallies_.front();
            if (t.count > 0)
                log_(t.holder.no + QStringLiteral("  ") + t.holder.name + QStringLiteral(" --> ") +
                     QString::number(t.count));
            tallies_.pop_front();
        }
    }

    db::Connection& c_;
    const bool qln_;
    const QDate from_, to_;
    const LogFn& log_;
    std::function<QString(const QString&)> gateName_;
    PunchImportResult& result_;
    QSet<QString> listed_, selected_;
    const QHash<QString, Holder> holders_;
    QSet<QString> controllers_;
    QSet<int> closed_; // year * 100 + month of the closed months in the range
    // Holders whose log line waits; the last one is the holder of the rows read now.
    std::deque<Tally> tallies_;
    // RecDateTime (ms) of the punches stored in the range before the run, by
    // lowered card, until the card is met.
    QHash<QString, std::vector<qint64>> stored_;
    QSet<QString> met_; // lowered cards met so far
    // RecDateTime of the current card's punches, stored before or taken in this run.
    QSet<qint64> stamps_;
    QString lastDateText_;
    QDateTime lastDate_;
    db::BatchInsert punches_;
    std::deque<Waiting> waiting_; // sent or to be sent, in order
    Batches batches_;
};

} // namespace

PunchImportResult InOutImport::importPunches(const QStringList& selectedGates, const QDate& from,
                                             const QDate& to, Progress& progress,
                                             const LogFn& log) {
    QStringList columns{m_.punchCard, m_.punchGateNo, m_.punchDate, m_.punchTime};
    if (m_.isQln47c()) columns << m_.punchGateName;
    PunchImportResult result;
    result.table = m_.punchTable;
    result.gateTable = m_.gateSource().table;
    result.from = from;
    result.to = to;
    const QList<Gate> listed = gates({});
    PunchRun run(
        c_, m_, from, to, chunkRows, batchSize, log,
        [this](const QString& gate) { return gateName(gate); }, result);
    run.setGates(listed, selectedGates);
    run.run([&] {
        // The source's rows stream through: only a chunk of punches is held.
        result.read = src_.readBetween(
            m_.punchTable, columns, m_.punchDate, dayStart(from), dayEnd(to),
            {m_.punchCard, m_.punchDate}, [&](int n) { progress.setMaximum(n); },
            [&](const SourceRow& row) {
                progress.step();
                run.punch(row);
            });
    });
    // The source's own unreadable lines (a log file's) come first, as they were met first.
    result.unreadable = src_.unreadable() + result.unreadable;
    return result;
}

} // namespace gravo::inout
