/*
 * Stores the session, the connection and the main window pointer that its accessors hand out.
 */
#include "ui/WindowContext.h"

namespace gravo::ui {

WindowContext::WindowContext(Session& s, db::Connection& c, QWidget* mainWindow)
    : s_(s), c_(c), mainWindow_(mainWindow) {}

} // namespace gravo::ui
