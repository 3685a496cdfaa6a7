/*
 * Builds a row of two date pickers joined by "~" and hands both back through the reference
 * parameters so the caller can read and connect them.
 */
#include "ui/DateRangeUi.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace gravo::ui {

QHBoxLayout* dateRange(QWidget* parent, QDateEdit*& picFrom, QDateEdit*& picTo, const QDate& from,
                       const QDate& to) {
    auto* row = new QHBoxLayout;
    picFrom = new QDateEdit(from, parent);
    picTo = new QDateEdit(to, parent);
    // Fixed object names give the pickers keys under which ApplyLanguage can look up their
    // captions and hints.
    picFrom->setObjectName(QStringLiteral("picFrom"));
    picTo->setObjectName(QStringLiteral("picTo"));
    for (QDateEdit* p : {picFrom, picTo}) {
        // The popup calendar and ISO format hold for both pickers alike.
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    row->addWidget(picFrom);
    row->addWidget(new QLabel(QStringLiteral("~"), parent));
    row->addWidget(picTo);
    return row;
}

} // namespace gravo::ui
