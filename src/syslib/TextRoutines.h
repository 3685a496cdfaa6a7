#pragma once
#include <QStringList>

namespace gravo {

// The part of text before the first separator; the whole text when there is none.
QString TextBefore(const QString& text, const QString& separator);

// The first item that begins with text; text itself when none does or text is empty.
QString ComboItemFor(const QStringList& items, const QString& text);

// 0 when blank or not a whole number; never fails.
int TextToInt(const QString& text);
// 0 when blank or not a number ('.' is the decimal separator); never fails.
double TextToFloat(const QString& text);

} // namespace gravo
