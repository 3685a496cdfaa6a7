#pragma once
#include "leave/StatisticalUi.h"

namespace gravo {

class TfrmOverTimeStatistical : public StatisticalWindow {
    Q_OBJECT
public:
    explicit TfrmOverTimeStatistical(TfrmMain& main, QWidget* parent = nullptr)
        : StatisticalWindow(main, leave::Kind::OverTime, parent) {}
};

} // namespace gravo
