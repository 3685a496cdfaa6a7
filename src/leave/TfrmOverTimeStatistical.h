/*
 * The overtime statistics window is the shared statistical window, opened for the overtime kind.
 */
#pragma once
#include "leave/StatisticalUi.h"

namespace gravo {

class TfrmOverTimeStatistical : public StatisticalWindow {
    Q_OBJECT
public:
    explicit TfrmOverTimeStatistical(ui::WindowContext& ctx, QWidget* parent = nullptr)
        : StatisticalWindow(ctx, leave::Kind::OverTime, parent) {}
};

} // namespace gravo
