#pragma once
#include <QByteArray>
#include <QVariant>

namespace gravo::db {

// Appends to out the UTF-8 text a value is bound as (see bindable: a date-time as
// its civil text, a number as its digits) and returns true; returns false and
// appends nothing for a value bound as NULL. Written without a QString in
// between for the values bulk writes carry: plain text and date-times.
bool appendBoundText(QByteArray& out, const QVariant& value);

} // namespace gravo::db
