/*
 * Builds the content of the statistics windows from one cross table and runs their print.
 * crossBars turns the table into bar categories and series. showCross computes the table, names
 * its columns, fills the grid and gives the chart capped bars built from a copy with the shown
 * department names. printCross runs a fill inside a progress window and builds and prints the
 * report only when that fill succeeded.
 */
#include "ui/CrossWindow.h"

#include "db/DepartmentFilter.h"
#include "syslib/Session.h"
#include "ui/Messages.h"
#include "ui/PrintUi.h"
#include "ui/TfrmProgress.h"
#include "ui/WindowContext.h"

#include <QHash>

namespace gravo::ui {

BarData crossBars(const db::CrossTable& t, bool perDepartment) {
    BarData d;
    if (perDepartment) {
        // at maps each department name to its bar's index in order of first appearance, so rows of
        // the same department share one bar.
        QHash<QString, int> at;
        for (const db::CrossRow& r : t.rows)
            if (!at.contains(r.departmentName)) {
                at.insert(r.departmentName, int(d.categories.size()));
                d.categories << r.departmentName;
            }
        for (const QString& code : t.codes) {
            // There is one series per code with one value per department. Rows of the same
            // department add up, so two rows with totals 3 and 2 for a code give 5.
            QVector<double> v(d.categories.size(), 0.0);
            for (const db::CrossRow& r : t.rows)
                v[at.value(r.departmentName)] += r.totals.value(code);
            d.series.append({code, v});
        }
    } else {
        QVector<double> v;
        for (const QString& code : t.codes) {
            d.categories << code;
            // For one department each code becomes a category and its value is the table's total
            // for that code.
            v << t.total(code);
        }
        // The single series is named after the first row's department, and has an empty name when
        // there are no rows.
        d.series.append({t.rows.isEmpty() ? QString() : t.rows.first().departmentName, v});
    }
    return d;
}

CrossWindow::CrossWindow(ui::WindowContext& ctx, const char* name, const QString& caption,
                         const char* gridName, QWidget* parent)
    : ListWindow(ctx, name, caption, gridName, parent) {
    chart = new StatChart(this, &s_);
    setBeside(chart);
}

void CrossWindow::showCross(const std::function<db::CrossTable()>& compute, int codeWidth) {
    try {
        cross_ = compute();
    } catch (const Error& e) {
        // A failed computation leaves an empty table, so the grid and chart below show nothing
        // rather than the rows from before.
        cross_ = {};
        showError(e, this);
    }
    // Column titles: the codes' names.
    QStringList titles;
    for (const QString& code : cross_.codes) {
        const QString name = reports::attendName(ctx_.connection(), code);
        // A code with no attendance name is titled by the code itself.
        titles << (name.isEmpty() ? code : name);
    }
    fillCross(cross_, titles, codeWidth);
    // The chart's subtitle names the chosen department, or the Common file's all-departments label
    // when none is chosen.
    chart->setTitle(s_.manager(objectName(), QStringLiteral("Title"), windowTitle()), period(),
                    department_.isEmpty()
                        ? s_.common(QStringLiteral("Field"), QStringLiteral("AllDepartment"),
                                    QStringLiteral("ALL Department"))
                        : db::departmentShown(s_, department_));
    // Holders without a department make a bar of their own, named as their group.
    db::CrossTable named = cross_;
    // Only this copy is renamed for the bars; cross_ keeps the names as computed.
    for (db::CrossRow& r : named.rows)
        r.departmentName = db::departmentShown(s_, r.departmentName);
    // Across departments the ones past the first fourteen make one bar of their
    // average, which stands beside the others rather than dwarfing them.
    const bool perDepartment = department_.isEmpty();
    // Reads the labels of the combined bar from the Common file's [Field] section, with English
    // defaults.
    const auto field = [this](const char* key, const char* def) {
        return s_.common(QStringLiteral("Field"), QString::fromLatin1(key),
                         QString::fromLatin1(def));
    };
    // The average label keeps its %1 for capBars to fill in.
    chart->showBars(capBars(crossBars(named, perDepartment), 15, 8, field("Other", "Other"),
                            perDepartment, field("OtherAverage", "Other (average of %1)")),
                    true);
}

bool CrossWindow::printCross(const std::function<void(Progress&)>& fill,
                             const reports::ReportParams& p, const QString& report) {
    TfrmProgress progress(
        s_,
        messageText(QStringLiteral("actPrint"),
                    QStringLiteral("System Operational Anaylzing.Please Wait...")),
        fill, this);
    // A failed or cancelled fill prints nothing; a cancel is the user's choice, so only a failure
    // shows a message.
    if (!progress.run()) {
        if (!progress.wasCancelled()) showError(progress.error(), this);
        return false;
    }
    try {
        // The report is built only after the fill has returned successfully, and a build or print
        // error is shown and reported as false.
        printAndShow(ctx_.mainWindow(), s_, ctx_.connection(),
                     reports::buildReport(report, s_, ctx_.connection(), p));
    } catch (const Error& e) {
        showError(e, this);
        return false;
    }
    return true;
}

} // namespace gravo::ui
