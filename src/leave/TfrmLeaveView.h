#pragma once
#include "leave/RecordViewUi.h"

namespace gravo {

// Leave View: the leave records, their confirmation and their print.
class TfrmLeaveView : public RecordView {
    Q_OBJECT
public:
    explicit TfrmLeaveView(ui::WindowContext& ctx, QWidget* parent = nullptr)
        : RecordView(ctx, leave::Kind::Leave, parent) {}
};

} // namespace gravo
