/*
 * Reads Report1 upward from the frmReportList section and splits each value with splitCaptionHint.
 * A missing key reads as "0", which gives a name too short to pass and so ends the list.
 */
#include "reports/ReportList.h"

#include "language/Languages.h"

namespace gravo::reports {

QList<QPair<QString, QString>> reportList(const ProfileFile& manager) {
    QList<QPair<QString, QString>> out;
    for (int i = 1; i <= 99; ++i) {
        const QString value =
            manager.readString(QStringLiteral("frmReportList"), QStringLiteral("Report%1").arg(i),
                               QStringLiteral("0"));
        const auto [name, file] = language::splitCaptionHint(value);
        if (name.size() < 3) break;
        out.append({name, file});
    }
    return out;
}

} // namespace gravo::reports
