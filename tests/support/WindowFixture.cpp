#include "support/WindowFixture.h"

#include "schema/InitialData.h"
#include "schema/SchemaCheck.h"
#include "support/TestDb.h"
#include "ui/Messages.h"

namespace gravo::test {

// Builds the window environment in order: language files, a session on the work date, the SQLite
// database with initial data (which needs the session), the host widget and the context. TearDown
// clears the two global hooks SetUp installs.
void WindowFixture::SetUp() {
    copyResources(dir.path());
    s = std::make_unique<Session>(dir.path());
    s->sys.setWorkDate(workDate_);
    c.open(QStringLiteral("Provider=SQLite;Data Source=GRAVO.db"), dir.path());
    schema::SchemaCheck check(c);
    schema::addInitialData(check, *s);
    check.run();
    host = std::make_unique<QWidget>();
    ctx = std::make_unique<ui::WindowContext>(*s, c, host.get());
    ui::setMessageSession(s.get());
    ui::setBoxHandler([this](ui::BoxKind kind, const QString&, const QString& text) {
        boxes << text;
        kinds << kind;
        // Every box other than OK/Cancel is answered with 1.
        return kind == ui::BoxKind::OkCancel ? answer : 1;
    });
}

void WindowFixture::TearDown() {
    ui::setBoxHandler({});
    ui::setMessageSession(nullptr);
}

} // namespace gravo::test
