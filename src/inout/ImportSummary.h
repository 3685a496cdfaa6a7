#pragma once
#include "inout/InOutImport.h"

#include <functional>

namespace gravo {
class Session;
}

namespace gravo::inout {

// A text of the Manager file's [frmInOutRead] section, or its English default.
using Texts = std::function<QString(const QString& key, const QString& def)>;
// The English defaults themselves.
QString englishText(const QString& key, const QString& def);
// The texts of a session's language.
Texts sessionTexts(const Session& s);

// The lines that close an import's log, in the window and on the command line:
// rows read, stored, already there, and skipped per cause with what to change.
QStringList punchSummary(const PunchImportResult& r, const Texts& t = englishText);
QStringList cardSummary(const MasterImportResult& r, const Texts& t = englishText);
QStringList departmentSummary(const MasterImportResult& r, const Texts& t = englishText);
// Said when holders get their monthly rows while no shift type exists.
QString noShiftTypeHint(const Texts& t = englishText);

} // namespace gravo::inout
