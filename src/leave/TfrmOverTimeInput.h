#pragma once
#include "leave/RecordInputUi.h"

namespace gravo {

// Over Time Input: a holder's overtime outside his working periods.
class TfrmOverTimeInput : public RecordInput {
    Q_OBJECT
public:
    explicit TfrmOverTimeInput(TfrmMain& main, QWidget* parent = nullptr) : RecordInput(main, leave::Kind::OverTime, parent) {}
};

} // namespace gravo
