#pragma once
#include "leave/RecordViewUi.h"

namespace gravo {

// Over Time View: the overtime records, their confirmation and their print.
class TfrmOverTimeView : public RecordView {
    Q_OBJECT
public:
    explicit TfrmOverTimeView(TfrmMain& main, QWidget* parent = nullptr) : RecordView(main, leave::Kind::OverTime, parent) {}
};

} // namespace gravo
