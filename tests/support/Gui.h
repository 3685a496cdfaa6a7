#pragma once
#include <functional>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace gravo::test {

// Runs fn on the next modal window of type T as soon as it is shown (modal
// windows block the test's own code until they close).
template <typename T> void onModal(std::function<void(T*)> fn, int timeoutMs = 10000) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, started, timeoutMs] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Processes events until cond holds or the time runs out.
inline bool waitFor(const std::function<bool()>& cond, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The child of a window that bears the object name given, as a T (the window's
// controls are its own; tests reach them by the names the language files use).
// A missing one fails the test that asked for it.
template <typename T> T* named(const QObject* window, const char* name) {
    if (T* child = window->findChild<T*>(QString::fromLatin1(name))) return child;
    throw std::logic_error(std::string("no control named ") + name);
}
template <typename T, typename W> T* named(const std::unique_ptr<W>& window, const char* name) {
    return named<T>(window.get(), name);
}

} // namespace gravo::test
