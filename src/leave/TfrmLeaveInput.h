#pragma once
#include "leave/RecordInputUi.h"

namespace gravo {

// Leave input: a holder's leave of one or more days, its hours worked out from his roster.
class TfrmLeaveInput : public RecordInput {
    Q_OBJECT
public:
    explicit TfrmLeaveInput(ui::WindowContext& ctx, QWidget* parent = nullptr)
        : RecordInput(ctx, leave::Kind::Leave, parent) {}
};

} // namespace gravo
