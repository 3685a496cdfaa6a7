#include "frame/TfrmMain.h"

#include "db/Connection.h"
#include "syslib/Session.h"

#include <QLabel>
#include <QStatusBar>

namespace gravo {

TfrmMain::TfrmMain(Session& session, db::Connection& db, QWidget* parent)
    : QMainWindow(parent), session_(session), db_(db) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("DALVO Time Attendance Management System"));
    resize(1024, 700);
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    statusBar()->showMessage(db_.redactedString());
}

} // namespace gravo
