#pragma once
#include <QDate>

class QDateEdit;
class QHBoxLayout;
class QWidget;

namespace gravo::ui {

// The "from ~ to" pair of date pickers (picFrom, picTo) with a calendar drop-down.
QHBoxLayout* dateRange(QWidget* parent, QDateEdit*& picFrom, QDateEdit*& picTo, const QDate& from,
                       const QDate& to);

} // namespace gravo::ui
