#pragma once
#include "leave/RecordViewUi.h"

namespace gravo {

// Over Time View: the overtime records, their confirmation and their print.
class TfrmOverTimeView : public RecordView {
    Q_OBJECT
public:
    explicit TfrmOverTimeView(ui::WindowContext& ctx, QWidget* parent = nullptr)
        : RecordView(ctx, leave::Kind::OverTime, parent) {}
};

} // namespace gravo
