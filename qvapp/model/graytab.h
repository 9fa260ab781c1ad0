// The rows of a field's rule table (its GrayTab). The block catalogue gives
// them as static tables; the model runs them when a value is set through an
// entry control, and the rule-driven form runs them as the user edits. Both
// read this one declaration; the form alone reads the three states and the
// label.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

struct GrayTabAction {
    int16_t Target;         // 0-based row of the target field; -1 ends the rows
    int16_t Kind;           // target kind: 1 check box, 2 radio group, 3 entry, 5 list (the value is a number for 1, 2)
    int16_t ControlState;   // the target's control(s): GRAY_* state, other values leave it
    int16_t SubState;       // radio group: the button it applies to (-1 all); entry: the pick button's state
    int16_t LabelState;     // entry, list: the label's state; radio group: the window titled as the field
    const char* Value;      // value to set; "^" leaves it
    const char* Label;      // caption or label to set; "^" leaves it
    int16_t Blank;          // 0 or 1: CanFieldBeBlank; other values leave it
    uint16_t Mask;          // CHANGE_* bits: which of the values below go into the target
    uint32_t Allowed1;      // the 16-byte filter, as in a field descriptor
    uint32_t Allowed2;
    int16_t AddStructs;
    int16_t StructNum;
    int16_t WholeArray;
    int16_t MinNumber;
    double MinValRange;
    double MaxValRange;
    int16_t StrSize;
    int16_t ScalarType;
    uint8_t SpecialRange;
    uint8_t FieldRepresentation;
    uint8_t GotoNotOnIcon;
};

struct GrayTabCondition {
    int16_t Op;             // CHANGE_EQUAL (and any value not named), CHANGE_DIFFERENT, CHANGE_OTHERWISE; CHANGE_END ends
    const char* Value;      // compared with the field's value
    const GrayTabAction* Actions;
};

#pragma pack(pop)

#if !defined(_WIN64)
static_assert(sizeof(GrayTabAction) == 61, "an action row is 61 bytes");
static_assert(sizeof(GrayTabCondition) == 10, "a condition row is 10 bytes");
#endif

enum { CHANGE_END = -1, CHANGE_DIFFERENT = 0, CHANGE_EQUAL = 1, CHANGE_OTHERWISE = 2 };

enum {
    CHANGE_FILTER = 1,
    CHANGE_RANGE = 2,
    CHANGE_STRSIZE = 4,
    CHANGE_SCALAR_TYPE = 8,
    CHANGE_SPECIAL_RANGE = 16,
    CHANGE_ICON_FLAGS = 32,
    CHANGE_REPRESENTATION = 64,
    CHANGE_LABEL = 128,
    CHANGE_FOLLOW_TYPE = 256,
};

// States a form's rule gives a window.
enum { GRAY_ENABLE = 0, GRAY_DISABLE = 1, GRAY_HIDE = 2, GRAY_SHOW = 3 };
