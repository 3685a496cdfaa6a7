#pragma once
#include <QDateTime>
#include <QVariant>

namespace gravo {

// Date-times in this system are civil: a calendar date and a clock time with no
// time zone and no daylight-saving shift. They are held as QDateTime in Qt::UTC
// so that no local-time rule can move or refuse them (02:30 on the night the
// clocks go forward is a valid punch), and they travel to and from the databases
// as text "yyyy-MM-dd HH:mm:ss.zzz", never as a driver's own date-time binding.
QDateTime civil(const QDate& date, const QTime& time = QTime(0, 0));
QDateTime civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0);

// The text bound into statements for a civil date-time.
QString civilText(const QDateTime& dt);

// Reads a date-time column value whatever the driver handed back: our text, an
// ISO text, a QDate or a QDateTime (PostgreSQL's driver turns a timestamp into
// the local time of the same instant; the instant is kept, so the civil fields
// are recovered in UTC). Invalid when the value is null or not a date-time.
QDateTime civilFromValue(const QVariant& value);

// The same for a column's text as the engine hands it over (UTF-8, not
// terminated; null: invalid), without a QString for the stored form.
QDateTime civilFromUtf8(const char* text, qsizetype size);

// 00:00:00.000 and 23:59:59.999 of a day: the date1/date2 of day statements.
QDateTime dayStart(const QDate& day);
QDateTime dayEnd(const QDate& day);

} // namespace gravo
