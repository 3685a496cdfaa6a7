/*
 * Prepares one value for a semicolon-separated file. Text that starts with =, +, -, @, a tab or a
 * carriage return gets a leading single quote, unless it is a plain number. Text holding a
 * semicolon, a quote or a line break is wrapped in double quotes, with inner quotes doubled.
 */
#include "syslib/CsvField.h"

#include <QRegularExpression>

namespace gravo {

namespace {

bool startsLikeFormula(const QString& v) {
    if (v.isEmpty()) return false;
    switch (v.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        break;
    default:
        return false;
    }
    // "-2.5" or "+3" is a number, which the spreadsheet must still read as one.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    return !number.match(v).hasMatch();
}

} // namespace

QString csvField(const QString& v) {
    // For example, =A1;B becomes '=A1;B and then "'=A1;B".
    QString out = startsLikeFormula(v) ? QLatin1Char('\'') + v : v;
    if (out.contains(QLatin1Char(';')) || out.contains(QLatin1Char('"')) ||
        out.contains(QLatin1Char('\n')) || out.contains(QLatin1Char('\r')))
        out = QLatin1Char('"') + out.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
              QLatin1Char('"');
    return out;
}

} // namespace gravo
