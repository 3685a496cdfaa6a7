/*
 * Gives generic access to one master-data table keyed by a number column: listing, looking up,
 * inserting, updating and deleting rows held as column-to-value maps. Inserts and updates first
 * run checkWidths against the schema's column widths. Number suggestion reads every key.
 * nextFreeNumber then picks the greatest by trailing number and walks successor until it finds a
 * value that is neither taken nor wider than allowed.
 */
#include "masterdata/RecordStore.h"

#include "db/Statements.h"
#include "schema/Tables.h"
#include "syslib/Error.h"

#include <QSet>
#include <QSqlRecord>

namespace gravo::masterdata {

Record recordOf(const QSqlQuery& q) {
    return schema::rowOf(q);
}

RecordStore::RecordStore(db::Connection& c, QString table, QString key, QString listOrder)
    : c_(c), table_(std::move(table)), key_(std::move(key)), order_(std::move(listOrder)) {}

// An empty whereColumn lists the whole table. Otherwise only rows whose column equals whereValue
// as text are listed. Both cases are sorted by the list order given at construction.
QList<Record> RecordStore::list(const QString& whereColumn, const QVariant& whereValue) const {
    QList<Record> out;
    QSqlQuery q = whereColumn.isEmpty() ? db::OpenTableOrdered(c_, table_, order_)
                                        : db::OpenWhereTextOrdered(c_, table_, whereColumn,
                                                                   whereValue.toString(), order_);
    while (db::next(q))
        out << recordOf(q);
    return out;
}

// Takes the first matching row. An empty Record stands for none, so exists relies on a found row
// having at least one column.
Record RecordStore::find(const QString& keyValue) const {
    QSqlQuery q = db::OpenWhereText(c_, table_, key_, keyValue);
    return db::next(q) ? recordOf(q) : Record();
}

bool RecordStore::exists(const QString& keyValue) const {
    return !find(keyValue).isEmpty();
}

namespace {

// The number made of the trailing digits, -1 when there are none.
qint64 trailingNumber(const QString& s) {
    // Walks back over the trailing digits: "H048" gives 48. "ABC" gives -1 because an empty text
    // does not convert, and a digit run too long for qint64 also gives -1.
    int i = int(s.size());
    while (i > 0 && s[i - 1].isDigit())
        --i;
    bool ok = false;
    const qint64 n = s.mid(i).toLongLong(&ok);
    return ok ? n : -1;
}

// The next number after s. With trailing digits: those digits counted up, keeping
// the prefix and the width ("H000048" → "H000049", "99" → "100"). Without: the
// letters counted up like an odometer ("LA" → "LB", "AZ" → "BA"); empty when every
// letter turns over.
QString successor(const QString& s) {
    // Counts the trailing digits. "A9" has one, so the prefix is "A" and 9+1 gives "10", which
    // yields "A10".
    int digits = 0;
    while (digits < s.size() && s[s.size() - 1 - digits].isDigit())
        ++digits;
    if (digits > 0) {
        const QString prefix = s.left(s.size() - digits);
        const QString next = QString::number(s.right(digits).toULongLong() + 1);
        // rightJustified only pads, so a carry past the width lengthens the result rather than
        // cutting it.
        return prefix + next.rightJustified(digits, QLatin1Char('0'));
    }
    QString out = s;
    // Non-letters are skipped and keep their place, so "A-Z" gives "B-A". A text with neither
    // digits nor letters gives an empty result.
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        const QChar ch = out[i];
        const bool upper = ch >= QLatin1Char('A') && ch <= QLatin1Char('Z');
        const bool lower = ch >= QLatin1Char('a') && ch <= QLatin1Char('z');
        if (!upper && !lower) continue;
        if (ch != QLatin1Char('Z') && ch != QLatin1Char('z')) {
            out[i] = QChar(ch.unicode() + 1);
            return out;
        }
        // A Z or z wraps to A or a, and the carry moves one place left.
        out[i] = upper ? QLatin1Char('A') : QLatin1Char('a');
    }
    return QString();
}

} // namespace

namespace {
// The first free number on the successor chain of start that fits width.
QString freeAfter(const QString& start, const QSet<QString>& taken, int width) {
    QString candidate = start;
    // Bounded: after as many steps as there are numbers one of them must be free.
    for (qsizetype step = 0; step <= taken.size() && !candidate.isEmpty(); ++step) {
        candidate = successor(candidate);
        // A candidate that is too wide ends the search at once, because later successors on the
        // chain are never shorter.
        if (candidate.isEmpty() || (width > 0 && candidate.size() > width)) return QString();
        // Taken numbers are stored upper-cased, so "la" counts as taken when "LA" exists.
        if (!taken.contains(candidate.toUpper())) return candidate;
    }
    return QString();
}
} // namespace

QString nextFreeNumber(const QStringList& numbers, int width) {
    QString greatest, greatestText;
    // Starts below the -1 that codes without digits get, so even a first code without digits
    // becomes the greatest.
    qint64 greatestNumber = -2;
    QSet<QString> taken;
    for (const QString& raw : numbers) {
        const QString n = raw.trimmed();
        if (n.isEmpty()) continue;
        taken.insert(n.toUpper()); // numbers compare without case
        const qint64 t = trailingNumber(n);
        // Ties on the trailing number go to the greater text, ignoring case: of "A5" and "B5",
        // "B5" wins.
        if (t > greatestNumber ||
            (t == greatestNumber && n.compare(greatest, Qt::CaseInsensitive) > 0)) {
            greatest = n;
            greatestNumber = t;
        }
        if (n.compare(greatestText, Qt::CaseInsensitive) > 0) greatestText = n;
    }
    // Empty or blank-only input gives no suggestion.
    if (greatest.isEmpty()) return QString();
    // When the greatest number's successor no longer fits (codes "D1".."D9" in two
    // characters), the next free one after the greatest code by text.
    const QString next = freeAfter(greatest, taken, width);
    // With {"D9","X"} and width 2, greatest is "D9", whose successor "D10" is too wide.
    // greatestText is "X", so the result is "Y".
    return next.isEmpty() && greatestText != greatest ? freeAfter(greatestText, taken, width)
                                                      : next;
}

// Reads every key of the table, so the cost grows with the table's size.
QString RecordStore::suggestNumber(int maxWidth) const {
    QStringList numbers;
    QSqlQuery q =
        c_.run(QStringLiteral("Select %1 From %2").arg(c_.identifier(key_), c_.identifier(table_)));
    while (db::next(q))
        numbers << q.value(0).toString();
    int width = schema::charWidth(table_, key_);
    // The narrower of the column width and maxWidth wins. A column with no known width takes
    // maxWidth, and maxWidth 0 keeps the column's width: column 10 with maxWidth 6 gives 6.
    if (maxWidth > 0 && (width <= 0 || maxWidth < width)) width = maxWidth;
    return nextFreeNumber(numbers, width);
}

QString RecordStore::suggestNumber() const {
    return suggestNumber(0);
}

int RecordStore::countWhere(const QString& table, const QString& column,
                            const QString& keyValue) const {
    // The count is 0 when the query yields no row.
    QSqlQuery q = c_.run(QStringLiteral("Select Count(*) From %1 Where %2 = ?")
                             .arg(c_.identifier(table), c_.identifier(column)),
                         {keyValue});
    return db::next(q) ? q.value(0).toInt() : 0;
}

// Checks every field before any statement runs. Columns with no known width (0 or less) are not
// checked.
void RecordStore::checkWidths(const Record& r) const {
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        const int width = schema::charWidth(table_, it.key());
        if (width > 0 && it.value().toString().size() > width)
            throw Error(QStringLiteral("TextTooLong"),
                        QStringLiteral("%1 may hold at most %2 characters; \"%3\" has %4.")
                            .arg(it.key())
                            .arg(width)
                            .arg(it.value().toString())
                            .arg(it.value().toString().size()));
    }
}

void RecordStore::insert(const Record& r) const {
    checkWidths(r);
    QStringList cols, marks;
    db::Values values;
    // Columns, placeholders and values are built in the same iteration, so the i-th placeholder
    // binds the i-th column.
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        cols << c_.identifier(it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    c_.run(
        QStringLiteral("Insert Into %1 (%2) Values (%3)")
            .arg(c_.identifier(table_), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        values);
}

void RecordStore::update(const QString& keyValue, const Record& r) const {
    checkWidths(r);
    QStringList sets;
    db::Values values;
    for (auto it = r.cbegin(); it != r.cend(); ++it) {
        sets << c_.identifier(it.key()) + QStringLiteral(" = ?");
        values << it.value();
    }
    // An empty Record issues no statement at all.
    if (sets.isEmpty()) return;
    // The key value is bound last, matching the Where placeholder that follows all the Set
    // placeholders.
    values << keyValue;
    c_.run(QStringLiteral("Update %1 Set %2 Where %3 = ?")
               .arg(c_.identifier(table_), sets.join(QStringLiteral(", ")), c_.identifier(key_)),
           values);
}

void RecordStore::remove(const QString& keyValue) const {
    c_.run(QStringLiteral("Delete From %1 Where %2 = ?")
               .arg(c_.identifier(table_), c_.identifier(key_)),
           {keyValue});
}

} // namespace gravo::masterdata
