// What a rule's action does to its target's descriptor: one rule for the
// model's entry control and the rule-driven forms, so that a value set
// through the model and the same value typed into a form leave the block
// with the same table.
#include "model/graytab.h"

#include <windows.h>

#include <cctype>
#include <cstring>

#include "model/cvtype.h"
#include "model/sscntrl.h"
#include "model/symbol.h"

namespace {

// Together the bits make 0x1FF, and GrayActionChangesDescriptor tests against this union, while
// ApplyGrayProperties walks from the lowest bit to the highest by shifting. A new bit therefore
// has to enter this list and the range and switch of that loop.
enum { CHANGE_ALL = CHANGE_FILTER | CHANGE_RANGE | CHANGE_STRSIZE | CHANGE_SCALAR_TYPE | CHANGE_SPECIAL_RANGE |
                    CHANGE_ICON_FLAGS | CHANGE_REPRESENTATION | CHANGE_LABEL | CHANGE_FOLLOW_TYPE };

// True for an empty text as well, since the loop then finds nothing to object to.
bool OnlyWhiteSpace(const char* text)
{
    for (; *text != '\0'; ++text) {
        // The cast keeps bytes above 127 from reaching isspace as negative values, for which its
        // behaviour is undefined.
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    }
    return true;
}

// The exit label takes the firing text; white space only empties it.
// False when no buffer could be had.
bool TakeLabel(const char* firingText, GrayTarget& target)
{
    char* label = target.LabelBuffer();
    if (label == nullptr)
        return false;
    char text[EXIT_LABEL_SIZE];
    // Cuts the text to EXIT_LABEL_SIZE - 1 characters and ends it with a null before the
    // comparison below, so an overlong text already stored in its cut form counts as unchanged.
    lstrcpynA(text, firingText, sizeof text);
    if (OnlyWhiteSpace(text))
        text[0] = '\0';
    if (std::strcmp(text, label) != 0) {
        lstrcpynA(label, text, EXIT_LABEL_SIZE);
        target.ExitsChanged();
    }
    return true;
}

// The target's scalar type and accepted types become those of the variable
// the firing text names.
void FollowType(VerifyField& t, const GrayFiring& firing, TProgram* pProgram)
{
    int type = -1;
    bool found = false;
    // An empty text is not parsed; it goes straight to the default filter below.
    if (firing.text[0] != '\0') {
        // The look-up uses the filter of the field whose rule fired, not that of the target `t`,
        // which is about to be rewritten.
        const VerifyField& source = *firing.field;
        SymbolRef ref{};
        ParseSymbolRef(firing.text, &ref,
                       SymbolTypeFilter{source.Allowed1, source.Allowed2, source.AddStructs, source.StructNum}, &type,
                       pProgram);
        // Read before the release; only this flag and `type` are used afterwards, so the parts are
        // released whether or not a symbol was found.
        found = ref.SymbolPtr != 0;
        ReleaseSymbolRefParts(&ref);
    }
    if (!found) {
        // Numbers, strings, the two date types and Boolean.
        t.Allowed1 = 0x18007E;
        t.Allowed2 = 0x200000;
        return;
    }
    t.ScalarType = static_cast<int16_t>(type);
    if ((type >= TYPE_CHARACTER && type <= TYPE_NUMBER) || type == TYPE_RES_PERM_LIST) {
        t.Allowed1 = 0x3E;
        t.Allowed2 = 0;
    } else if (type == TYPE_STRING || type == TYPE_DATESTRING) {
        t.Allowed1 = 0x100040;
        t.Allowed2 = 0;
    } else if (type == TYPE_DATENUMBER) {
        // The mask of the first branch plus bit 19. The widening goes one way: a target following
        // one of the first branch's types gets 0x3E, without bit 19.
        t.Allowed1 = 0x8003E;
        t.Allowed2 = 0;
    } else if (type == TYPE_BOOLEAN) {
        t.Allowed1 = 0;
        t.Allowed2 = 0x200000;
    } else if (type >= 0 && type < 32) {
        // Type n is bit n of Allowed1, and from 32 on bit n - 32 of Allowed2: type 40 gives
        // Allowed2 = 1 << 8 = 0x100. The split also keeps each shift below the 32-bit width.
        t.Allowed1 = 1u << type;
        t.Allowed2 = 0;
    } else if (type >= 32 && type < 64) {
        t.Allowed1 = 0;
        t.Allowed2 = 1u << (type - 32);
    } else if (type >= TYPE_FIRST_USER_STRUCT) {
        // The one structure of that number, and no built-in type.
        t.Allowed1 = 0;
        t.Allowed2 = 0;
        t.AddStructs = 1;
        t.StructNum = static_cast<int16_t>(type);
    }
}

}  // namespace

bool GrayActionChangesDescriptor(const GrayTabAction& action)
{
    // True does not promise that ApplyGrayProperties will report a change: a label or follow-type
    // bit counts here even when the firing field gives no text.
    return action.Blank == 0 || action.Blank == 1 || (action.Mask & CHANGE_ALL) != 0;
}

GrayApplied ApplyGrayProperties(VerifyField& t, const GrayTabAction& action, const GrayFiring& firing,
                                TProgram* pProgram, GrayTarget& target)
{
    GrayApplied result{false, false};
    if (action.Blank == 0 || action.Blank == 1) {
        t.CanFieldBeBlank = static_cast<uint8_t>(action.Blank);
        result.changed = true;
    }
    const bool hasText = firing.field != nullptr && firing.text != nullptr;
    // Rising order matters where bits write the same members. With mask 0x101 the filter is copied
    // first, then FollowType overwrites Allowed1 and Allowed2, while WholeArray and MinNumber keep
    // the action's values.
    for (unsigned bit = CHANGE_FILTER; bit <= CHANGE_FOLLOW_TYPE; bit <<= 1) {
        if ((action.Mask & bit) == 0)
            continue;
        switch (bit) {
            case CHANGE_FILTER:
                t.Allowed1 = action.Allowed1;
                t.Allowed2 = action.Allowed2;
                t.AddStructs = action.AddStructs;
                t.StructNum = action.StructNum;
                t.WholeArray = action.WholeArray;
                t.MinNumber = action.MinNumber;
                break;
            case CHANGE_RANGE:
                t.MinValRange = action.MinValRange;
                t.MaxValRange = action.MaxValRange;
                // New limits also switch the range check on; no bit handled here switches it off.
                t.NeedItBeInRange = 1;
                break;
            case CHANGE_STRSIZE:
                t.StrSize = action.StrSize;
                break;
            case CHANGE_SCALAR_TYPE:
                t.ScalarType = action.ScalarType;
                t.NumRadioInArray = action.ScalarType == TYPE_VOICE_SENTENCE ? 1 : 0;
                break;
            case CHANGE_SPECIAL_RANGE:
                t.SpecialRange = action.SpecialRange;
                break;
            case CHANGE_ICON_FLAGS:
                // ExitsChanged is called only for a real difference, yet `changed` is set below
                // even when the flag already had this value.
                if (t.GotoNotOnIcon != action.GotoNotOnIcon) {
                    t.GotoNotOnIcon = action.GotoNotOnIcon;
                    target.ExitsChanged();
                }
                break;
            case CHANGE_REPRESENTATION:
                t.FieldRepresentation = action.FieldRepresentation;
                break;
            case CHANGE_LABEL:
                if (!hasText)
                    continue;
                if (!TakeLabel(firing.text, target)) {
                    // `continue` goes to the next bit without setting `changed`, whereas `break`
                    // leads to the line that sets it. Lack of memory costs only the label; a
                    // follow-type bit is still applied.
                    result.noMemory = true;
                    continue;
                }
                break;
            case CHANGE_FOLLOW_TYPE:
                if (!hasText)
                    continue;
                FollowType(t, firing, pProgram);
                break;
        }
        result.changed = true;
    }
    return result;
}
