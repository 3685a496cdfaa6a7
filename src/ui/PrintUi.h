#pragma once
#include "reports/ReportCatalog.h"

class QWidget;

namespace gravo {
class Session;
class TfrmFastReportView;

// The one preview window of the program (a child window of the main window,
// created on first use and hidden, never destroyed, when closed).
TfrmFastReportView* reportPreview(QWidget* mainWindow, Session& s);

// Puts the preview in front: owned by the modal window in use (so that it takes
// input), centred on its owner and wholly on screen.
void placePreview(TfrmFastReportView* v, QWidget* mainWindow);

// The print sequence of a window: prepares the report and shows it in the preview.
// Errors (a missing template among them) are shown and no preview appears.
void printAndShow(QWidget* mainWindow, Session& s, const db::Connection& c,
                  const reports::ReportRequest& r);

} // namespace gravo
