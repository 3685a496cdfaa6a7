#pragma once
#include "syslib/ProfileFile.h"

#include <QList>
#include <QPair>

namespace gravo::reports {

// The reports the Manager file lists in [frmReportList] Report1..Report99, as
// (display name, template file). The list ends at the first entry whose name is
// shorter than three characters (a missing key, or one without a comma).
QList<QPair<QString, QString>> reportList(const ProfileFile& manager);

} // namespace gravo::reports
