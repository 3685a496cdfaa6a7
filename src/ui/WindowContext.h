#pragma once
#include <QObject>

class QWidget;

namespace gravo {
class Session;
namespace db {
class Connection;
}
} // namespace gravo

namespace gravo::ui {

// What a window of the desktop works with: the session (settings, texts, the working
// month, the holder logged in), the attendance connection, and the main window,
// under which a preview stays open after the window that printed it has closed.
// A window that changed data says so through changed(); the main window listens
// and shows it again.
class WindowContext : public QObject {
    Q_OBJECT
public:
    // What a window changed: the rows the main window's grids show, or the lists
    // its filters offer (departments, occupation types and titles).
    enum class Change { Rows, Lists };

    WindowContext(Session& s, db::Connection& c, QWidget* mainWindow = nullptr);

    Session& session() const { return s_; }
    db::Connection& connection() const { return c_; }
    QWidget* mainWindow() const { return mainWindow_; }

    void changed(Change what) { Q_EMIT dataChanged(what); }

Q_SIGNALS:
    void dataChanged(gravo::ui::WindowContext::Change what);

private:
    Session& s_;
    db::Connection& c_;
    QWidget* mainWindow_;
};

} // namespace gravo::ui
