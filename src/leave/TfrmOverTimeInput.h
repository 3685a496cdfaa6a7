#pragma once
#include "leave/RecordInputUi.h"

namespace gravo {

// Over Time Input: a holder's overtime outside his working periods.
class TfrmOverTimeInput : public RecordInput {
    Q_OBJECT
public:
    explicit TfrmOverTimeInput(ui::WindowContext& ctx, QWidget* parent = nullptr)
        : RecordInput(ctx, leave::Kind::OverTime, parent) {}
};

} // namespace gravo
