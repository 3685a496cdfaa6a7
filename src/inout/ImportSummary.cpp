/*
 * Builds the summary lines that end an import's log from its result counts. Each line's wording
 * comes from a Texts function, either the English defaults or the session language's frmInOutRead
 * texts; its %-placeholders are filled here. A count of zero gives no line. Skipped rows go
 * through listRows, which caps the listing and, when it does, first counts the rows per reason.
 * The punch, card and department summaries share these helpers.
 */
#include "inout/ImportSummary.h"

#include "syslib/Session.h"

#include <QHash>

namespace gravo::inout {

// Ignores the key and returns the default, so a summary can be made in English without a session.
QString englishText(const QString&, const QString& def) {
    return def;
}

Texts sessionTexts(const Session& s) {
    // The lambda holds a reference to the session, so the returned Texts must not outlive it.
    return [&s](const QString& key, const QString& def) {
        return s.manager(QStringLiteral("frmInOutRead"), key, def);
    };
}

namespace {

QString text(const Texts& t, const char* key, const char* def) {
    // The defaults are read as UTF-8 because some contain the ellipsis character.
    return t(QLatin1String(key), QString::fromUtf8(def));
}

// "card 1001: \"25:61:00\" not a time", with the place of a log line first.
QString skippedLine(const SkippedRow& s) {
    // The place and the card are each left out when empty, and the colon follows only when one of
    // them is present. The value is cut to 60 characters.
    QStringList parts;
    if (!s.where.isEmpty()) parts << s.where;
    if (!s.card.isEmpty()) parts << QStringLiteral("card ") + s.card;
    QString line = QStringLiteral("  ") + parts.join(QStringLiteral(", "));
    if (!parts.isEmpty()) line += QStringLiteral(": ");
    return line + QLatin1Char('"') + s.value.left(60) + QStringLiteral("\" ") + s.why;
}

// At most this many skipped rows are listed one by one; the count says the rest.
constexpr int ListedRows = 20;

void listRows(QStringList& lines, const QList<SkippedRow>& rows, const Texts& t) {
    // Too many to list: first how many of each reason, in the order met.
    if (rows.size() > ListedRows) {
        // Example: with 25 rows, 22 "not a time" and 3 starting with "repeats ", the first line
        // reads "not a time: 22, repeats an earlier line: 3". Then 20 rows are listed, followed by
        // "… and 5 more".
        QStringList reasons;
        QHash<QString, int> counts;
        for (const SkippedRow& r : rows) {
            // Every reason that starts with "repeats " is counted under one shared reason.
            const QString reason = r.why.startsWith(QLatin1String("repeats "))
                                       ? QStringLiteral("repeats an earlier line")
                                       : r.why;
            // reasons keeps the order in which each reason was first met, which the QHash alone
            // does not keep.
            if (!counts.contains(reason)) reasons << reason;
            ++counts[reason];
        }
        QStringList parts;
        for (const QString& reason : reasons)
            parts << QStringLiteral("%1: %2").arg(reason).arg(counts.value(reason));
        lines << QStringLiteral("  ") + parts.join(QStringLiteral(", "));
    }
    // Only the first ListedRows rows are listed, however many were skipped.
    for (qsizetype i = 0; i < rows.size() && i < ListedRows; ++i)
        lines << skippedLine(rows[i]);
    if (rows.size() > ListedRows)
        lines << QStringLiteral("  ") +
                     text(t, "SumMore", "… and %1 more").arg(rows.size() - ListedRows);
}

void count(QStringList& lines, int n, const QString& caption) {
    // A count of zero or less gives no line, so the summary names only what happened.
    if (n > 0) lines << caption.arg(n);
}

} // namespace

QStringList punchSummary(const PunchImportResult& r, const Texts& t) {
    QStringList lines;
    // The first line is always present, with the rows read and the date range in ISO form.
    lines << text(t, "SumPunchRead", "Punches read: %1 (table %2, %3 .. %4)")
                 .arg(r.read)
                 .arg(r.table, r.from.toString(Qt::ISODate), r.to.toString(Qt::ISODate));
    lines << text(t, "SumStored", "Stored: %1").arg(r.stored);
    count(lines, r.inClosedMonth,
          text(t, "SumClosedMonth",
               "Stored in a closed month: %1; those days will not be analysed again"));
    count(lines, r.already, text(t, "SumAlready", "Already there: %1"));
    count(lines, r.unknownCard, text(t, "SumUnknownCard", "Skipped, no holder has the card: %1"));
    count(lines, r.blankCard, text(t, "SumBlankCard", "Skipped, blank card: %1"));
    count(lines, r.blankGate, text(t, "SumBlankGate", "Skipped, blank gate: %1"));
    count(lines, r.notSelected, text(t, "SumNotSelected", "Skipped, gate not selected: %1"));
    if (!r.notListed.isEmpty()) {
        int n = 0;
        QStringList gates;
        // Sums the punches over every unlisted gate and names each gate with its count, in the
        // map's key order. For example, gates 7 (3) and 9 (2) give 5 and "7 (3), 9 (2)".
        for (auto it = r.notListed.cbegin(); it != r.notListed.cend(); ++it) {
            n += it.value();
            gates << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
        }
        lines << text(t, "SumNotListed", "Skipped, gate not in the gate list: %1, gates %2")
                     .arg(n)
                     .arg(gates.join(QStringLiteral(", ")));
        // The indent is ours: the language files' values are trimmed.
        lines
            << QStringLiteral("  ") +
                   text(
                       t, "SumNotListedHint",
                       "The gate list is read from table %1 and does not know these gates. Name "
                       "the "
                       "terminals' table in In/Out Database Setup (Gate Table, Gate No, Gate Name; "
                       "GRAVO.ini [GateData] TableName, GateNo, GateName) or give the gates a name "
                       "there.")
                       .arg(r.gateTable);
    }
    if (!r.unreadable.isEmpty()) {
        lines << text(t, "SumUnreadable", "Skipped rows, each with its reason: %1")
                     .arg(r.unreadable.size());
        listRows(lines, r.unreadable, t);
    }
    // When nothing was stored, an empty range (nothing read and nothing unreadable) is told apart
    // from rows that are all accounted for in the lines above.
    if (r.stored == 0) {
        if (r.read == 0 && r.unreadable.isEmpty())
            lines << text(t, "SumNoPunch",
                          "Nothing stored: no punch of table %1 lies between %2 and %3.")
                         .arg(r.table, r.from.toString(Qt::ISODate), r.to.toString(Qt::ISODate));
        else
            lines << text(t, "SumNothing", "Nothing stored: every punch read is counted above.");
    }
    return lines;
}

namespace {

QStringList masterSummary(const MasterImportResult& r, const Texts& t, const char* readKey,
                          const char* readDefault) {
    QStringList lines;
    // The key and default of the read line differ per import; both take the count and then the
    // table.
    lines << text(t, readKey, readDefault).arg(r.read).arg(r.table);
    lines << text(t, "SumAdded", "Added: %1").arg(r.added);
    count(lines, r.already, text(t, "SumKnown", "Already there (never changed): %1"));
    if (!r.skipped.isEmpty()) {
        lines << text(t, "SumSkipped", "Skipped: %1").arg(r.skipped.size());
        listRows(lines, r.skipped, t);
    }
    return lines;
}

} // namespace

QString noShiftTypeHint(const Texts& t) {
    return text(t, "SumNoShiftType",
                "No shift type exists: the new holders' rosters are created empty. Create a shift "
                "type (Shift Type), then fill the rosters (Shift Arrangement) before analysing.");
}

QStringList cardSummary(const MasterImportResult& r, const Texts& t) {
    QStringList lines = masterSummary(r, t, "SumCardRead", "Cards read: %1 (table %2)");
    // The shift-type hint is added only for card imports, and only when the result sets
    // noShiftType.
    if (r.noShiftType) lines << noShiftTypeHint(t);
    return lines;
}

QStringList departmentSummary(const MasterImportResult& r, const Texts& t) {
    return masterSummary(r, t, "SumDepartRead", "Departments read: %1 (table %2)");
}

} // namespace gravo::inout
