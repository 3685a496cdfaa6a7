#pragma once
#include <QMainWindow>

namespace gravo {
class Session;
namespace db {
class Connection;
}

// The main window. For now it shows the program's title and the database in use.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain(Session& session, db::Connection& db, QWidget* parent = nullptr);

private:
    Session& session_;
    db::Connection& db_;
};

} // namespace gravo
