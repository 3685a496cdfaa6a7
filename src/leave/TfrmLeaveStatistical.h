/*
 * Declares the leave form of StatisticalWindow, fixed to Kind::Leave at construction.
 */
#pragma once
#include "leave/StatisticalUi.h"

namespace gravo {

class TfrmLeaveStatistical : public StatisticalWindow {
    Q_OBJECT
public:
    explicit TfrmLeaveStatistical(ui::WindowContext& ctx, QWidget* parent = nullptr)
        : StatisticalWindow(ctx, leave::Kind::Leave, parent) {}
};

} // namespace gravo
