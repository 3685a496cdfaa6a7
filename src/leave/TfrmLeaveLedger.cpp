/*
 * Shows one holder's ledger lines for a year as of a day in a modal dialog: a heading, a read-only
 * grid that selects whole rows, and a Close button. The grid is filled once, in the constructor,
 * from leave::ledger. Column titles and source names are looked up in the frmLeaveLedger section,
 * with English defaults.
 */
#include "leave/TfrmLeaveLedger.h"

#include "leave/Balances.h"
#include "syslib/Session.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gravo {

TfrmLeaveLedger::TfrmLeaveLedger(Session& s, const db::Connection& c, const QString& holderNo,
                                 const QString& holderName, int year, const QDate& asOf,
                                 QWidget* parent)
    : GravoDialog(s, "frmLeaveLedger", QStringLiteral("Leave Ledger"), parent) {
    auto* lay = new QVBoxLayout(this);
    auto* heading =
        new QLabel(QStringLiteral("%1 %2, %3").arg(holderNo, holderName).arg(year), this);
    heading->setObjectName(QStringLiteral("pnlHolder"));
    lay->addWidget(heading);
    grdLedger = new QTableWidget(this);
    grdLedger->setObjectName(QStringLiteral("grdLedger"));
    grdLedger->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLedger->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLedger->verticalHeader()->hide();
    lay->addWidget(grdLedger, 1);
    auto* close = button("btnClose", QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    lay->addLayout(buttons);

    const auto text = [&s](const char* key, const char* def) {
        return s.manager(QStringLiteral("frmLeaveLedger"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    // Seven titles here and seven cells per line below; the two lists must stay in the same order.
    grdLedger->setColumnCount(7);
    grdLedger->setHorizontalHeaderLabels(
        {text("Code", "Code"), text("Date", "Date"), text("Source", "Source"), text("Days", "Days"),
         text("Hours", "Hours"), text("Left", "Left"), text("Note", "Note")});
    // On an error the message is shown and the grid stays empty under its titles.
    QList<leave::LedgerLine> lines;
    try {
        lines = leave::ledger(c, holderNo, year, asOf);
    } catch (const Error& e) {
        ui::showError(e, this);
    }
    grdLedger->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const leave::LedgerLine& l = lines[i];
        // The source as the language file names it (grant, carry-over … taken, requested).
        const QStringList cells{
            l.attendNo,
            l.date.toString(Qt::ISODate),
            text(l.source.toLatin1().constData(), l.source.toLatin1().constData()),
            QString::number(l.days),
            l.hours > 0 ? QString::number(l.hours) : QString(),
            l.source == QLatin1String("requested") ? QString() : QString::number(l.left),
            l.note};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Days, Hours and Left (columns 3 to 5) are right-aligned.
            if (col >= 3 && col <= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdLedger->setItem(i, col, item);
        }
    }
    grdLedger->resizeColumnsToContents();
    grdLedger->horizontalHeader()->setStretchLastSection(true);
    resize(720, 420);
}

void TfrmLeaveLedger::showEvent(QShowEvent* e) {
    GravoDialog::showEvent(e);
    grdLedger->resizeColumnsToContents();
}

} // namespace gravo
