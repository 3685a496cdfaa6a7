#include "inout/LogFileSource.h"

#include "db/ConnectionString.h"
#include "inout/SortedRows.h"
#include "syslib/CivilTime.h"
#include "syslib/DetailedError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace gravo::inout {

namespace {

const QStringList PunchColumns{QStringLiteral("USERID"), QStringLiteral("CHECKTIME"),
                               QStringLiteral("GATE"),   QStringLiteral("STATUS"),
                               QStringLiteral("VERIFY"), QStringLiteral("WORKCODE")};
const QStringList GateColumns{QStringLiteral("NUMBER"), QStringLiteral("NAME")};

// One usable line of a log.
struct Punch {
    QString where;      // "1_attlog.dat line 12"
    QStringList fields; // in the order of PunchColumns
    QDateTime time;
};

// The printable part of a raw line, short enough for a log line.
QString shown(const QByteArray& raw) {
    QString s;
    for (const char ch : raw.left(60))
        s += (ch >= 0x20 && ch < 0x7f) ? QChar::fromLatin1(ch) : QChar(u'?');
    return s;
}

class LogFileSource final : public InOutSource {
public:
    LogFileSource(const QStringList& files, const QString& defaultGate) {
        static const QRegularExpression gateOfName(QStringLiteral("^(\\d+)_attlog"),
                                                   QRegularExpression::CaseInsensitiveOption);
        for (const QString& f : files) {
            const auto m = gateOfName.match(QFileInfo(f).fileName());
            read(f, m.hasMatch() ? QString::number(m.captured(1).toLongLong()) : defaultGate);
        }
    }

    int readTable(const QString& table, const QStringList& columns, const RowFn& fn) override {
        if (isTable(table, "TERMINALS")) {
            const QList<int> at = positions(table, columns, GateColumns);
            for (const QString& g : gates_) {
                const QStringList values{g, QStringLiteral("Terminal ") + g};
                fn(pick(values, at));
            }
            return int(gates_.size());
        }
        const QList<int> at = positions(table, columns, punchTable(table));
        for (const Punch& p : punches_)
            fn(pick(p.fields, at));
        return int(punches_.size());
    }

    int readBetween(const QString& table, const QStringList& columns, const QString& dateColumn,
                    const QDateTime& from, const QDateTime& to, const QStringList& order,
                    const CountFn& total, const RowFn& fn) override {
        const QStringList& all = punchTable(table);
        const QList<int> at = positions(table, columns, all);
        // The log has one date-time: any other filter column is a wrong name.
        if (positions(table, {dateColumn}, all).first() != 1)
            fieldError(
                QStringLiteral("table %1: %2 is not a date-time column").arg(table, dateColumn));
        const QList<int> orderAt = positions(table, order, all);
        SortedRows kept;
        reported_ = unreadable_;
        for (const Punch& p : punches_) {
            if (p.time < from || p.time > to) continue;
            // The log repeats punches: a line equal to an earlier one is no new punch.
            const QString same =
                p.fields[0] + QLatin1Char('\t') + p.fields[1] + QLatin1Char('\t') + p.fields[2];
            const auto first = firstLine_.constFind(same);
            if (first != firstLine_.constEnd() && first.value() != p.where) {
                reported_.push_back({p.where, p.fields[0], p.fields[1],
                                     QStringLiteral("repeats ") + first.value()});
                continue;
            }
            QStringList key;
            for (int i : orderAt)
                key << p.fields[i];
            kept.add(std::move(key), pick(p.fields, at));
        }
        return kept.handOn(total, fn);
    }

    QList<SkippedRow> unreadable() const override { return reported_; }
    bool holdsCardsAndDepartments() const override { return false; }

private:
    static bool isTable(const QString& name, const char* table) {
        return name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
    }
    static const QStringList& punchTable(const QString& table) {
        if (!isTable(table, "ATTLOG"))
            fieldError(
                QStringLiteral(
                    "a terminal log file holds the tables ATTLOG and TERMINALS only, no table %1")
                    .arg(table));
        return PunchColumns;
    }
    static QList<int> positions(const QString& table, const QStringList& columns,
                                const QStringList& all) {
        QList<int> at;
        for (const QString& c : columns) {
            const int i = int(all.indexOf(c.toUpper()));
            if (i < 0) fieldError(QStringLiteral("table %1 has no column %2").arg(table, c));
            at << i;
        }
        return at;
    }
    static SourceRow pick(const QStringList& values, const QList<int>& at) {
        SourceRow row;
        for (int i : at)
            row << QVariant(values[i]);
        return row;
    }

    void read(const QString& path, const QString& gate) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Log file cannot be read: %1").arg(path));
        if (!gates_.contains(gate)) gates_ << gate;
        const QString name = QFileInfo(path).fileName();
        static const QRegularExpression dateTime(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
        int lineNo = 0;
        while (!f.atEnd()) {
            QByteArray raw = f.readLine();
            ++lineNo;
            while (raw.endsWith('\n') || raw.endsWith('\r'))
                raw.chop(1);
            const QString where = QStringLiteral("%1 line %2").arg(name).arg(lineNo);
            if (raw.trimmed().isEmpty()) continue;
            QList<QByteArray> parts = raw.split('\t');
            const QString user = QString::fromLatin1(parts.value(0).trimmed());
            const QString when = QString::fromLatin1(parts.value(1).trimmed());
            bool printable = true;
            for (const char ch : raw)
                printable = printable && (ch == '\t' || (ch >= 0x20 && ch < 0x7f));
            if (!printable || parts.size() < 2 || user.isEmpty() ||
                !dateTime.match(when).hasMatch()) {
                unreadable_.push_back(
                    {where, QString(), shown(raw), QStringLiteral("not a punch line")});
                continue;
            }
            const QDateTime t = civilFromValue(QVariant(when));
            if (!t.isValid()) {
                unreadable_.push_back({where, user, when, QStringLiteral("not a date")});
                continue;
            }
            Punch p{where,
                    {user, when, gate, QString::fromLatin1(parts.value(2).trimmed()),
                     QString::fromLatin1(parts.value(3).trimmed()),
                     QString::fromLatin1(parts.value(4).trimmed())},
                    t};
            const QString same = user + QLatin1Char('\t') + when + QLatin1Char('\t') + gate;
            if (!firstLine_.contains(same)) firstLine_.insert(same, where);
            punches_.push_back(std::move(p));
        }
        reported_ = unreadable_;
    }

    QStringList gates_;
    QList<Punch> punches_;
    QHash<QString, QString> firstLine_; // user, time, gate -> the line that first held it
    QList<SkippedRow> unreadable_;      // lines that are no punch
    QList<SkippedRow> reported_;        // and the repeats of the last read
};

} // namespace

std::unique_ptr<InOutSource> openLogFileSource(const QString& connString, const QString& baseDir) {
    const db::ConnectionString cs(connString);
    QString path = cs.value({"Data Source"}).trimmed();
    if (QDir::isRelativePath(path) && !baseDir.isEmpty()) path = QDir(baseDir).filePath(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw DbError(QStringLiteral("Log file or folder not found: %1").arg(path));
    if (!info.isReadable())
        throw DbError(
            QStringLiteral("Log file or folder cannot be read (no permission): %1").arg(path));
    QStringList files;
    if (info.isDir()) {
        const QDir dir(path);
        for (const QString& f :
             dir.entryList({QStringLiteral("*_attlog.dat")}, QDir::Files, QDir::Name))
            files << dir.filePath(f);
        if (files.isEmpty())
            throw DbError(QStringLiteral("No *_attlog.dat file in the folder %1").arg(path));
    } else {
        files << path;
    }
    const QString gate = cs.value({"Gate"}, QStringLiteral("1")).trimmed();
    return std::make_unique<LogFileSource>(files, gate.isEmpty() ? QStringLiteral("1") : gate);
}

} // namespace gravo::inout
