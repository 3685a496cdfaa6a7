// Pictures of the statistics windows, each with its chart, as a user sees them
// after opening it (and, for the department windows, choosing the first department):
//   gravo-shots WORKDIR YYYY-MM OUTPREFIX [ENG|CHT]
// writes OUTPREFIX-<window>.png. Runs on any Qt platform (offscreen works).
// GRAVO_SHOT_DARK=1 shows them on a dark theme.
#include "analysis/TfrmAttendance.h"
#include "db/Attendance.h"
#include "leave/TfrmLeaveStatistical.h"
#include "leave/TfrmOverTimeStatistical.h"
#include "leave/TfrmPatch.h"
#include "reports/TfrmAbsentView.h"
#include "reports/TfrmWorkTime.h"
#include "syslib/Session.h"
#include "ui/DarkPalette.h"
#include "ui/Messages.h"
#include "ui/WindowContext.h"

#include <cstdio>
#include <functional>
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTreeWidget>

using namespace gravo;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Fusion gives the pictures the same style on every platform.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: gravo-shots WORKDIR YYYY-MM OUTPREFIX [ENG|CHT]\n");
        return 2;
    }
    if (!qEnvironmentVariableIsEmpty("GRAVO_SHOT_DARK"))
        QApplication::setPalette(ui::darkPalette());
    // The output prefix is made absolute before the working directory changes, so a relative
    // prefix names a place under the starting directory.
    const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[3]));
    // The session and the database are opened after this, from WORKDIR.
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    const QDate month =
        QDate::fromString(QString::fromLocal8Bit(argv[2]) + QStringLiteral("-01"), Qt::ISODate);
    try {
        Session s;
        if (argc == 5) s.openLanguage(QString::fromLocal8Bit(argv[4]));
        ui::setMessageSession(&s);
        // Each message box is written to stderr and answered with 1 at once, so no shot waits on a
        // modal box.
        ui::setBoxHandler([](ui::BoxKind, const QString&, const QString& text) {
            std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
            return 1;
        });
        db::Connection c;
        db::openAttendance(c, s, db::storedAttendanceString(s));
        s.sys.setWorkDate(month);
        QWidget host; // the main window's place: previews stay open under it
        ui::WindowContext ctx(s, c, &host);
        // Shows the window, picks the first department if asked, lets pending events run so the
        // window is laid out and filled, then saves its picture and prints the file name.
        const auto shoot = [&](const char* name, ui::ListWindow& w, bool chooseFirst) {
            w.show();
            auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("tvwDepartment"));
            // A department is chosen only when the first top-level item has children.
            if (chooseFirst && tree->topLevelItem(0)->childCount() > 0) {
                QTreeWidgetItem* first = tree->topLevelItem(0)->child(0);
                tree->setCurrentItem(first);
                // setCurrentItem does not emit itemClicked, so the click is emitted by hand and
                // the window reacts as it does to a user's click.
                Q_EMIT tree->itemClicked(first, 0);
            }
            app.processEvents();
            const QString file =
                out + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png");
            w.grab().save(file);
            std::printf("%s\n", file.toLocal8Bit().constData());
        };
        {
            TfrmAttendance w(ctx);
            shoot("attendance", w, false);
        }
        {
            TfrmAttendance w(ctx);
            shoot("attendance-department", w, true);
        }
        {
            TfrmLeaveStatistical w(ctx);
            shoot("leave", w, false);
        }
        {
            TfrmOverTimeStatistical w(ctx);
            shoot("overtime", w, false);
        }
        {
            TfrmPatch w(ctx);
            shoot("patch", w, false);
        }
        {
            TfrmWorkTime w(ctx);
            shoot("worktime", w, false);
        }
        {
            TfrmWorkTime w(ctx);
            shoot("worktime-department", w, true);
        }
        {
            TfrmAbsentView w(ctx);
            shoot("absent", w, false);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
