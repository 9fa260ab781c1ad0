// Argument and exit lists of the current block set. Each list holds the
// call's arguments, an end mark, the exits in the order their tests are
// written, and another end mark; field numbers index the type's field table
// as the editor library serves it.
#include "catalogue/pbnewtbl.h"

// Describes, per block type, what a call passes and which exit field each completion code leads
// to, and hands these lists out by type id. CurrentSetExitTable indexes an array of list pointers,
// VariantExitTable picks the list for four types by a switch, and IsEndCompletionCode tells the
// closing codes of the lists from the others. A caller gets a bare pointer without a length, so
// the two end marks in each list are its only bounds. The lists are constant and static, so a
// returned pointer stays valid and is not the caller's to free. The assert stops the build if one
// of six codes is renumbered.
static_assert(D_ANN_ATTENDANT == 115 && D_XFR_SUCCESS == 121 && D_DYC_MONDAY == 128 && D_PWD_PASSWORD1 == 145 &&
                  D_STL_DONE == 156 && D_SRT_DONE == 166,
              "completion codes are numbered as the run time answers them");

namespace {

// The mark sits in the second member, where other entries hold a field number; its kind is 0.
constexpr ExitTableEntry kEndOfExits{0, EXIT_LIST_END};

// Leaving out the field stores 0, which is also a real field number: A(D_DYC_END) and
// A(D_DYC_MONDAY, 0) both hold 0. The kind therefore has to tell whether the field means anything.
constexpr ExitTableEntry A(int kind, int field = 0)
{
    // Braces refuse to narrow an int parameter to int16_t, hence the casts. They also silence the
    // range check: a kind of 40000 would be stored as -25536, so codes and fields must stay within
    // 32767.
    return ExitTableEntry{static_cast<int16_t>(kind), static_cast<int16_t>(field)};
}

// The exit tests every call ends with.
constexpr ExitTableEntry HandleError = A(ARG_HANDLE_ERROR);

// Arguments stand in call order, not field order: the flags run 5, 2, 7, 9, 11. Sorting them by
// field number would change what the call is given.
const ExitTableEntry kAnnouncement[] = {
    A(ARG_MISAFID), A(ARG_NUMBER, 0), A(ARG_FLAG, 5), A(ARG_FLAG, 2), A(ARG_FLAG, 7), A(ARG_FLAG, 9),
    A(ARG_FLAG, 11), A(ARG_WORD, 14), A(ARG_VALUE, 1), A(ARG_FLAG, 12), A(ARG_WORD_5100, 13), kEndOfExits,
    A(D_ANN_DONE, 3), A(D_ANN_MENUKEY, 4), A(D_ANN_ATTENDANT, 6), A(D_ANN_HELP, 8), A(D_ANN_CANCEL, 10),
    A(D_ANN_END), HandleError, kEndOfExits,
};

// Arguments and exits share one field numbering, so they interleave: 0, 1 and 4 are passed, while
// 2, 3 and 5 are exits.
const ExitTableEntry kCallTransfer[] = {
    A(ARG_VALUE, 1), A(ARG_MISAFID), A(ARG_NUMBER, 0), A(ARG_FLAG, 4), kEndOfExits,
    A(D_XFR_SUCCESS, 2), A(D_XFR_FAILED, 3), A(D_XFR_BUSY, 5), A(D_XFR_END), HandleError, kEndOfExits,
};

// Here the exits take the low fields, 0 for Monday up to 7 for the holiday, and the single
// argument comes after them as field 8.
const ExitTableEntry kDayControl[] = {
    A(ARG_FLAG, 8), kEndOfExits,
    A(D_DYC_MONDAY, 0), A(D_DYC_TUESDAY, 1), A(D_DYC_WEDNESDAY, 2), A(D_DYC_THURSDAY, 3), A(D_DYC_FRIDAY, 4),
    A(D_DYC_SATURDAY, 5), A(D_DYC_SUNDAY, 6), A(D_DYC_HOLIDAY, 7), A(D_DYC_END), HandleError, kEndOfExits,
};

const ExitTableEntry kExpressVoiceMessaging[] = {
    A(ARG_WORD, 2), A(ARG_VALUE, 0), kEndOfExits, A(D_EXP_DONE, 1), A(D_EXP_END), HandleError, kEndOfExits,
};

// The leading end mark is an empty argument list. Without it the exits would stand where arguments
// are expected.
const ExitTableEntry kFaxSend[] = {
    kEndOfExits, A(D_FSN_SENT, 0), A(D_FSN_NONESELECTED, 1), A(D_FSN_END), HandleError, kEndOfExits,
};

const ExitTableEntry kFaxItemMaintenance[] = {
    kEndOfExits, A(D_FIM_DONE, 0), A(D_FIM_END), HandleError, kEndOfExits,
};

// The call takes no argument (the entry writes nothing) and the block then
// jumps along its exit.
const ExitTableEntry kRemoteActivation[] = {
    A(ARG_GOTO), kEndOfExits, A(ARG_GOTO, 1), kEndOfExits,
};

// The presence and exits entries carry no field number, and no completion code is listed, so the
// exits of a menu cannot be read from this list alone.
const ExitTableEntry kMenu[] = {
    A(ARG_MISAFID), A(ARG_NUMBER, 14), A(ARG_FLAG, 19), A(ARG_MISAFID), A(ARG_NUMBER, 15), A(ARG_FLAG, 20),
    A(ARG_MISAFID), A(ARG_NUMBER, 16), A(ARG_VALUE, 17), A(ARG_VALUE, 18), A(ARG_MENU_PRESENCE),
    A(ARG_FLAG, 21), A(ARG_FLAG, 22), kEndOfExits,
    A(ARG_MENU_EXITS), HandleError, kEndOfExits,
};

const ExitTableEntry kLanguageSelect[] = {
    A(ARG_WORD, 1), kEndOfExits, A(D_STL_DONE, 0), A(D_STL_END), HandleError, kEndOfExits,
};

const ExitTableEntry kMultimediaMessaging[] = {
    kEndOfExits, A(D_IVF_DONE, 0), A(D_IVF_END), HandleError, kEndOfExits,
};

const ExitTableEntry kThruDial[] = {
    A(ARG_VALUE, 1), A(ARG_WORD, 9), A(ARG_MISAFID), A(ARG_NUMBER, 0), A(ARG_VALUE, 2), A(ARG_VALUE, 7),
    A(ARG_FLAG, 8), kEndOfExits,
    A(D_TDL_SUCCESS, 3), A(D_TDL_ATTENDANT, 4), A(D_TDL_CANCEL, 5), A(D_TDL_NORESPONSE, 6), A(D_TDL_ROTARY, 10),
    A(D_TDL_END), HandleError, kEndOfExits,
};

// Five periods: whether each is used, then the two numbers of its start and
// of its end.
#define QV_PERIOD(set, high, low, i) A(set, i), A(high, i), A(low, i), A(high, (i) + 5), A(low, (i) + 5)

// Fields 0-4 serve both as the used test and as the start of a period, and 5-9 as its end. Period
// 2 thus expands to fields 2, 2, 2, 7, 7. The exits follow at 10 and 11.
const ExitTableEntry kTimeControl[] = {
    QV_PERIOD(ARG_IS_SET, ARG_HOURS, ARG_MINUTES, 0),
    QV_PERIOD(ARG_IS_SET, ARG_HOURS, ARG_MINUTES, 1),
    QV_PERIOD(ARG_IS_SET, ARG_HOURS, ARG_MINUTES, 2),
    QV_PERIOD(ARG_IS_SET, ARG_HOURS, ARG_MINUTES, 3),
    QV_PERIOD(ARG_IS_SET, ARG_HOURS, ARG_MINUTES, 4),
    kEndOfExits, A(D_TMC_INSIDE, 10), A(D_TMC_OUTSIDE, 11), A(D_TMC_END), HandleError, kEndOfExits,
};

const ExitTableEntry kDateControl[] = {
    QV_PERIOD(ARG_IS_SET2, ARG_MONTH, ARG_DAY, 0),
    QV_PERIOD(ARG_IS_SET2, ARG_MONTH, ARG_DAY, 1),
    QV_PERIOD(ARG_IS_SET2, ARG_MONTH, ARG_DAY, 2),
    QV_PERIOD(ARG_IS_SET2, ARG_MONTH, ARG_DAY, 3),
    QV_PERIOD(ARG_IS_SET2, ARG_MONTH, ARG_DAY, 4),
    kEndOfExits, A(D_DTC_INSIDE, 10), A(D_DTC_OUTSIDE, 11), A(D_DTC_END), HandleError, kEndOfExits,
};

#undef QV_PERIOD

const ExitTableEntry kVoiceItemMaintenance[] = {
    kEndOfExits, A(D_VIM_DONE, 0), A(D_VIM_END), HandleError, kEndOfExits,
};

// Unlike the similar short lists, this one has no END code between its DONE exit and the error
// test.
const ExitTableEntry kRotaryDial[] = {
    kEndOfExits, A(D_ROT_DONE, 0), HandleError, kEndOfExits,
};

// Its statements come from its own template: no argument, no exit.
const ExitTableEntry kImportedApplication[] = {
    kEndOfExits, kEndOfExits,
};

// The five passwords follow one pattern: password n has its value in field 2n-1, its exit in 2n+9
// and its flag in 2n+10. For the third that gives 5, 15 and 16. Each flag is passed just before
// its password.
const ExitTableEntry kPasswordCheck[] = {
    A(ARG_VALUE, 21), A(ARG_FLAG, 12), A(ARG_PASSWORD, 1), A(ARG_FLAG, 14), A(ARG_PASSWORD, 3), A(ARG_FLAG, 16),
    A(ARG_PASSWORD, 5), A(ARG_FLAG, 18), A(ARG_PASSWORD, 7), A(ARG_FLAG, 20), A(ARG_PASSWORD, 9),
    A(ARG_MISAFID), A(ARG_NUMBER, 0), kEndOfExits,
    A(D_PWD_PASSWORD1, 11), A(D_PWD_PASSWORD2, 13), A(D_PWD_PASSWORD3, 15), A(D_PWD_PASSWORD4, 17),
    A(D_PWD_PASSWORD5, 19), A(D_PWD_MAXINVALID, 24), A(D_PWD_MAXSESINVALID, 25), A(D_PWD_CANCEL, 22),
    A(D_PWD_NORESPONSE, 23), A(D_PWD_ROTARY, 26), A(D_PWD_END), HandleError, kEndOfExits,
};

const ExitTableEntry kExpressFaxMessaging[] = {
    A(ARG_WORD, 2), A(ARG_VALUE, 0), kEndOfExits, A(D_FXA_DONE, 1), A(D_FXA_END), HandleError, kEndOfExits,
};

// Field 0 is passed twice, as two different kinds of number, each after its own ARG_MISAFID entry;
// the repeat is not a duplicate to drop.
const ExitTableEntry kFaxSelect[] = {
    A(ARG_FLAG, 2), A(ARG_MISAFID), A(ARG_NUMBER_20000, 0), A(ARG_MISAFID), A(ARG_NUMBER_10000, 0), kEndOfExits,
    A(D_FSL_ATTENDANT, 1), A(D_FSL_DONE, 3), A(D_FSL_MAXSELECT, 4), A(D_FSL_NORESPONSE, 5), A(D_FSL_ROTARY, 6),
    A(D_FSL_END), HandleError, kEndOfExits,
};

const ExitTableEntry kSaMessaging[] = {
    A(ARG_FLAG, 1), kEndOfExits, A(D_SRM_DONE, 0), A(D_SRM_END), HandleError, kEndOfExits,
};

// D_SRT_DONE has no exit field and stands where other lists have their END code;
// IsEndCompletionCode counts it as one.
const ExitTableEntry kCustomCommands[] = {
    kEndOfExits, A(D_SRT_DONE), HandleError, kEndOfExits,
};

// The 5.06 definitions have no Rotary exit field: their lists give the Rotary
// completion with field 0, and the generator then always jumps to "Rotary".
const ExitTableEntry kThruDial506[] = {
    A(ARG_VALUE, 1), A(ARG_WORD, 9), A(ARG_MISAFID), A(ARG_NUMBER, 0), A(ARG_VALUE, 2), A(ARG_VALUE, 7),
    A(ARG_FLAG, 8), kEndOfExits,
    A(D_TDL_SUCCESS, 3), A(D_TDL_ATTENDANT, 4), A(D_TDL_CANCEL, 5), A(D_TDL_NORESPONSE, 6), A(D_TDL_ROTARY, 0),
    A(D_TDL_END), HandleError, kEndOfExits,
};

// Same as kPasswordCheck except for the Rotary field, 0 instead of 26, so a change to the
// arguments or other exits belongs in both lists.
const ExitTableEntry kPasswordCheck506[] = {
    A(ARG_VALUE, 21), A(ARG_FLAG, 12), A(ARG_PASSWORD, 1), A(ARG_FLAG, 14), A(ARG_PASSWORD, 3), A(ARG_FLAG, 16),
    A(ARG_PASSWORD, 5), A(ARG_FLAG, 18), A(ARG_PASSWORD, 7), A(ARG_FLAG, 20), A(ARG_PASSWORD, 9),
    A(ARG_MISAFID), A(ARG_NUMBER, 0), kEndOfExits,
    A(D_PWD_PASSWORD1, 11), A(D_PWD_PASSWORD2, 13), A(D_PWD_PASSWORD3, 15), A(D_PWD_PASSWORD4, 17),
    A(D_PWD_PASSWORD5, 19), A(D_PWD_MAXINVALID, 24), A(D_PWD_MAXSESINVALID, 25), A(D_PWD_CANCEL, 22),
    A(D_PWD_NORESPONSE, 23), A(D_PWD_ROTARY, 0), A(D_PWD_END), HandleError, kEndOfExits,
};

// Differs from kFaxSelect in the Rotary field alone, 0 instead of 6.
const ExitTableEntry kFaxSelect506[] = {
    A(ARG_FLAG, 2), A(ARG_MISAFID), A(ARG_NUMBER_20000, 0), A(ARG_MISAFID), A(ARG_NUMBER_10000, 0), kEndOfExits,
    A(D_FSL_ATTENDANT, 1), A(D_FSL_DONE, 3), A(D_FSL_MAXSELECT, 4), A(D_FSL_NORESPONSE, 5), A(D_FSL_ROTARY, 0),
    A(D_FSL_END), HandleError, kEndOfExits,
};

// By type id from 393; kEndOfExits (396) and Continue (401) generate nothing.
const ExitTableEntry* const kLists[] = {
    kAnnouncement,        kCallTransfer,   kDayControl,          nullptr,
    kExpressVoiceMessaging, kFaxSend,      kFaxItemMaintenance,  kRemoteActivation,
    nullptr,              kMenu,           kLanguageSelect,      kMultimediaMessaging,
    kThruDial,            kTimeControl,    kVoiceItemMaintenance, kRotaryDial,
    kImportedApplication, kDateControl,    kPasswordCheck,       kExpressFaxMessaging,
    kFaxSelect,           kSaMessaging,    kCustomCommands,
};

// This checks the count, not the order. A list put in the wrong place still compiles and shifts
// types onto each other's lists, so a new type goes at the end, together with the upper bound in
// CurrentSetExitTable.
static_assert(sizeof kLists / sizeof kLists[0] == 23, "one list per type 393-415");

}  // namespace

// Null comes back both for an id outside the range and for 396 and 401, whose slots are empty, so
// callers must test the result before reading entries.
const ExitTableEntry* CurrentSetExitTable(int typeId)
{
    if (typeId < 393 || typeId > 415)
        return nullptr;
    // The index is the distance from 393: type 411 gives 18, which is kPasswordCheck.
    return kLists[typeId - 393];
}

// Null means only that no list is chosen here for the type; 393, for one, gets null although
// CurrentSetExitTable has a list for it.
const ExitTableEntry* VariantExitTable(int typeId)
{
    switch (typeId) {
        case 402:
            return kMenu;  // its arguments past the 5.06 table are the generator's to fill
        case 405:
            return kThruDial506;
        case 411:
            return kPasswordCheck506;
        case 413:
            return kFaxSelect506;
        default:
            return nullptr;
    }
}

// Names the codes that close an exit list and carry no exit field of their own. A new list with
// its own END code needs a case here too, or that code is taken for an ordinary completion.
bool IsEndCompletionCode(int code)
{
    switch (code) {
        case D_TDL_END:
        case D_FSN_END:
        case D_FSL_END:
        case D_ANN_END:
        case D_XFR_END:
        case D_DTC_END:
        case D_DYC_END:
        case D_EXP_END:
        case D_FXA_END:
        case D_FIM_END:
        case D_IVF_END:
        case D_PWD_END:
        case D_STL_END:
        case D_SRM_END:
        case D_TMC_END:
        case D_VIM_END:
        // The one DONE code in this group. The other DONE codes in the lists come with an exit
        // field and must stay out.
        case D_SRT_DONE:
            return true;
        default:
            return false;
    }
}
