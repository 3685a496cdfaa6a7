#pragma once
#include "leave/StatisticalUi.h"

namespace gravo {

class TfrmLeaveStatistical : public StatisticalWindow {
    Q_OBJECT
public:
    explicit TfrmLeaveStatistical(TfrmMain& main, QWidget* parent = nullptr)
        : StatisticalWindow(main, leave::Kind::Leave, parent) {}
};

} // namespace gravo
