// The rows of a field's rule table (its GrayTab), and what an action does to
// its target's descriptor. The block catalogue gives the rows as static
// tables; the model runs them when a value is set through an entry control,
// and the rule-driven form runs them as the user edits. Both read this one
// declaration and change a descriptor through ApplyGrayProperties; the form
// alone reads the three states and the label.
#pragma once

#include <cstdint>

class TProgram;
struct VerifyField;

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

// Bits 0x80 and 0x100 read the field whose rule fired: its descriptor (whose
// filter looks its text up) and its current text. Both null when that field
// gives no text, and the two bits then change nothing.
struct GrayFiring {
    const VerifyField* field;
    const char* text;
};

// What applying an action asks of the one that applies it to one target:
// the model's entry control keeps the block's own table, a form its table
// copy.
class GrayTarget {
public:
    // The target's exit-label buffer of EXIT_LABEL_SIZE bytes, its own to
    // write; null when memory ran out.
    virtual char* LabelBuffer() = 0;
    // The target's exit placement or exit label changed.
    virtual void ExitsChanged() = 0;

protected:
    ~GrayTarget() = default;
};

struct GrayApplied {
    bool changed;      // the blank switch or a property bit was applied
    bool noMemory;     // the label bit was skipped: no buffer could be had
};

// Whether the action changes its target's descriptor at all (its blank
// switch or a property bit), beyond a value or a control.
bool GrayActionChangesDescriptor(const GrayTabAction& action);

// The action's blank switch, then its property bits in rising order, on the
// target's descriptor `t`. A label of white space only is an empty label; a
// type followed from a variable of a user structure accepts that structure
// alone; a text that names nothing accepts numbers, strings, the two date
// types and Boolean, and leaves the scalar type.
GrayApplied ApplyGrayProperties(VerifyField& t, const GrayTabAction& action, const GrayFiring& firing,
                                TProgram* pProgram, GrayTarget& target);
