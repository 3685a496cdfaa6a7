#pragma once
#include "db/Connection.h"
#include "syslib/Progress.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

namespace gravo::test {

// A working directory with the shipped language files, an SQLite database with its
// initial data, a session on the working date given, and the context the windows
// take, with a stand-in for the main window that previews stay open under.
// Message boxes are recorded; OK/Cancel questions get `answer`.
class WindowFixture : public ::testing::Test {
protected:
    explicit WindowFixture(const QDate& workDate) : workDate_(workDate) {}
    void SetUp() override;
    void TearDown() override;

    QTemporaryDir dir;
    std::unique_ptr<Session> s;
    db::Connection c;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<ui::WindowContext> ctx;
    QStringList boxes;
    QList<ui::BoxKind> kinds; // the icon of each box, in step with `boxes`
    int answer = 1;

private:
    QDate workDate_;
};

// A progress that asks to stop once `limit` steps were taken.
class CancelAfter : public NullProgress {
public:
    explicit CancelAfter(int limit) : limit_(limit) {}
    bool cancelled() const override { return value_ >= limit_; }

private:
    int limit_;
};

} // namespace gravo::test
