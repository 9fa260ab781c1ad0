// Rule tables of the rule-driven forms, written out in tests.
#pragma once

#include <cstdint>

#include "model/graytab.h"
#include "model/pbdef.h"

namespace graytest {

// The parameter set the list rows of the gray tables show: the last one.
constexpr int kSet = PARAMETER_SET_COUNT - 1;

// One action row; -1 leaves a state as it is, "^" a text.
constexpr GrayTabAction Act(int target, int kind, int control = -1, int sub = -1, int label = -1,
                            const char* value = "^", const char* caption = "^", int blank = -1, unsigned mask = 0,
                            int icon = 0)
{
    GrayTabAction a{};
    a.Target = static_cast<int16_t>(target);
    a.Kind = static_cast<int16_t>(kind);
    a.ControlState = static_cast<int16_t>(control);
    a.SubState = static_cast<int16_t>(sub);
    a.LabelState = static_cast<int16_t>(label);
    a.Value = value;
    a.Label = caption;
    a.Blank = static_cast<int16_t>(blank);
    a.Mask = static_cast<uint16_t>(mask);
    a.GotoNotOnIcon = static_cast<uint8_t>(icon);
    return a;
}

// Sets a row's control and its sub-control to one state (kind 3).
constexpr GrayTabAction RowState(int target, int control, const char* caption = "^")
{
    return Act(target, 3, control, control, -1, "^", caption);
}

// The row that ends a list of actions: only its target is read.
constexpr GrayTabAction EndOfActions()
{
    GrayTabAction a{};
    a.Target = -1;
    return a;
}
constexpr GrayTabAction kEnd = EndOfActions();
constexpr GrayTabCondition kLast = {CHANGE_END, nullptr, nullptr};

}  // namespace graytest
