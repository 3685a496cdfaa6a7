#include "inout/LogFileSource.h"

#include "db/ConnectionString.h"
#include "inout/SortedRows.h"
#include "syslib/CivilTime.h"
#include "syslib/DetailedError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace gravo::inout {

namespace {

const QStringList PunchColumns{QStringLiteral("USERID"), QStringLiteral("CHECKTIME"),
                               QStringLiteral("GATE"),   QStringLiteral("STATUS"),
                               QStringLiteral("VERIFY"), QStringLiteral("WORKCODE")};
const QStringList GateColumns{QStringLiteral("NUMBER"), QStringLiteral("NAME")};

// A terminal writes lines of some 40 characters; a longer one is no punch, and is
// never read whole (a damaged file may be one line of a gigabyte).
constexpr qint64 MaxLineBytes = 1024;
// Skipped lines listed one by one; beyond them a last row counts the rest.
constexpr int MaxListedLines = 10000;

// One usable line of a log.
struct Punch {
    int file = 0;
    int line = 0;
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

// The lines of a log, read one at a time, so that memory does not grow with the
// file. Reading ends the file at any length; a line longer than MaxLineBytes is
// skipped without being held.
class LineReader {
public:
    explicit LineReader(const QString& path) : f_(path) {
        if (!f_.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Log file cannot be read: %1").arg(path));
    }
    // False at the end. tooLong tells a line cut off (raw then holds its start).
    bool next(QByteArray& raw, bool& tooLong) {
        if (f_.atEnd()) return false;
        raw = f_.readLine(MaxLineBytes + 1);
        if (raw.isEmpty() && f_.error() != QFileDevice::NoError)
            throw DbError(QStringLiteral("Log file cannot be read: %1").arg(f_.fileName()));
        tooLong = !raw.endsWith('\n') && !f_.atEnd();
        while (!raw.endsWith('\n') && !f_.atEnd()) {
            const QByteArray rest = f_.readLine(64 * 1024);
            if (rest.isEmpty()) break;
            if (rest.endsWith('\n')) break;
        }
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        return true;
    }

private:
    QFile f_;
};

class LogFileSource final : public InOutSource {
public:
    LogFileSource(const QStringList& files, const QString& defaultGate) : files_(files) {
        static const QRegularExpression gateOfName(QStringLiteral("^(\\d+)_attlog"),
                                                   QRegularExpression::CaseInsensitiveOption);
        for (const QString& f : files) {
            const auto m = gateOfName.match(QFileInfo(f).fileName());
            const QString gate =
                m.hasMatch() ? QString::number(m.captured(1).toLongLong()) : defaultGate;
            fileGates_ << gate;
            if (!gates_.contains(gate)) gates_ << gate;
            LineReader check(f); // unreadable files fail at once, not at the first read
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
        int n = 0;
        readPunches([&](Punch& p) {
            fn(pick(p.fields, at));
            ++n;
        });
        return n;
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
        // The order, then user, time and gate (so that a line repeating another
        // comes right after it), then the place in the files.
        SortedRows kept;
        readPunches([&](Punch& p) {
            if (p.time < from || p.time > to) return;
            QStringList key;
            for (int i : orderAt)
                key << p.fields[i];
            key << p.fields[0] << p.fields[1] << p.fields[2] << QString::number(p.file)
                << QString::number(p.line);
            kept.add(std::move(key), pick(p.fields, at));
        });
        QStringList last;
        QString lastWhere;
        int handed = 0;
        kept.handOn(total, [&](const QStringList& key, const SourceRow& row) {
            const qsizetype k = key.size() - 5;
            const QStringList same = key.mid(k, 3);
            const QString where = whereOf(key[k + 3].toInt(), key[k + 4].toInt());
            // The log repeats punches: a line equal to an earlier one is no new punch.
            if (same == last) {
                skip({where, same[0], same[1], QStringLiteral("repeats ") + lastWhere});
                return;
            }
            last = same;
            lastWhere = where;
            ++handed;
            fn(row);
        });
        if (unlisted_ > 0)
            reported_.push_back(
                {QString(), QString(), QString(),
                 QStringLiteral("and %1 more lines skipped, not listed").arg(unlisted_)});
        return handed;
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
    QString whereOf(int file, int line) const {
        return QStringLiteral("%1 line %2").arg(QFileInfo(files_.value(file)).fileName()).arg(line);
    }
    void skip(SkippedRow row) {
        if (reported_.size() < MaxListedLines)
            reported_.push_back(std::move(row));
        else
            ++unlisted_;
    }

    // Every punch line of the files, in file and line order; the lines that are
    // no punch go to the skipped rows of this read.
    void readPunches(const std::function<void(Punch&)>& fn) {
        reported_.clear();
        unlisted_ = 0;
        static const QRegularExpression dateTime(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
        for (int file = 0; file < files_.size(); ++file) {
            LineReader in(files_[file]);
            QByteArray raw;
            bool tooLong = false;
            Punch p;
            p.file = file;
            for (int lineNo = 1; in.next(raw, tooLong); ++lineNo) {
                if (tooLong) {
                    skip({whereOf(file, lineNo), QString(), shown(raw),
                          QStringLiteral("longer than %1 characters").arg(MaxLineBytes)});
                    continue;
                }
                if (raw.trimmed().isEmpty()) continue;
                const QList<QByteArray> parts = raw.split('\t');
                const QString user = QString::fromLatin1(parts.value(0).trimmed());
                const QString when = QString::fromLatin1(parts.value(1).trimmed());
                bool printable = true;
                for (const char ch : raw)
                    printable = printable && (ch == '\t' || (ch >= 0x20 && ch < 0x7f));
                if (!printable || parts.size() < 2 || user.isEmpty() ||
                    !dateTime.match(when).hasMatch()) {
                    skip({whereOf(file, lineNo), QString(), shown(raw),
                          QStringLiteral("not a punch line")});
                    continue;
                }
                p.time = civilFromValue(QVariant(when));
                if (!p.time.isValid()) {
                    skip({whereOf(file, lineNo), user, when, QStringLiteral("not a date")});
                    continue;
                }
                p.line = lineNo;
                p.fields = {user,
                            when,
                            fileGates_[file],
                            QString::fromLatin1(parts.value(2).trimmed()),
                            QString::fromLatin1(parts.value(3).trimmed()),
                            QString::fromLatin1(parts.value(4).trimmed())};
                fn(p);
            }
        }
    }

    QStringList files_;
    QStringList fileGates_;      // the gate of each file
    QStringList gates_;          // each gate once
    QList<SkippedRow> reported_; // the lines of the last read that are no punch, and the repeats
    qint64 unlisted_ = 0;        // skipped beyond those listed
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
