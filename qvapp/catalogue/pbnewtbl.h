// Argument and exit lists of the generated calls of the current block set.
#pragma once

#include "model/pbdef.h"

// Argument kinds: how a field becomes an argument of the call.
enum {
    ARG_VALUE = 0,           // the field's value as it stands
    ARG_GOTO = -100,         // (exit) a plain jump to the field's target
    ARG_MENU_PRESENCE = -276,
    ARG_MENU_EXITS = -277,   // (exit) the menu's key exits
    ARG_HANDLE_ERROR = -278, // (exit) the error and event jumps every call ends with
    ARG_FLAG = -270,         // "1" when the field's word is non-zero
    ARG_WORD = -284,         // the field's word
    ARG_MISAFID = -299,
    ARG_NUMBER = -300,       // the field's text read as a number
    ARG_NUMBER_10000 = -301,
    ARG_NUMBER_20000 = -302,
    ARG_WORD_5100 = -303,
    ARG_IS_SET = -309,
    ARG_IS_SET2 = -310,
    ARG_HOURS = -311,
    ARG_MINUTES = -312,
    ARG_MONTH = -313,
    ARG_DAY = -314,
    ARG_PASSWORD = -315,
};

// The completion codes the current block set's calls answer with.
enum {
    D_TDL_SUCCESS = 100, D_TDL_CANCEL, D_TDL_ATTENDANT, D_TDL_ROTARY, D_TDL_NORESPONSE, D_TDL_END,
    D_FSN_SENT, D_FSN_NONESELECTED, D_FSN_END,
    D_FSL_ATTENDANT, D_FSL_DONE, D_FSL_END, D_FSL_MAXSELECT, D_FSL_NORESPONSE, D_FSL_ROTARY,
    D_ANN_ATTENDANT, D_ANN_CANCEL, D_ANN_DONE, D_ANN_END, D_ANN_HELP, D_ANN_MENUKEY,
    D_XFR_SUCCESS, D_XFR_FAILED, D_XFR_BUSY, D_XFR_END,
    D_DTC_INSIDE, D_DTC_OUTSIDE, D_DTC_END,
    D_DYC_MONDAY, D_DYC_TUESDAY, D_DYC_WEDNESDAY, D_DYC_THURSDAY, D_DYC_FRIDAY, D_DYC_SATURDAY, D_DYC_SUNDAY,
    D_DYC_HOLIDAY, D_DYC_END,
    D_EXP_DONE, D_EXP_END,
    D_FXA_DONE, D_FXA_END,
    D_FIM_DONE, D_FIM_END,
    D_IVF_DONE, D_IVF_END,
    D_PWD_PASSWORD1, D_PWD_PASSWORD2, D_PWD_PASSWORD3, D_PWD_PASSWORD4, D_PWD_PASSWORD5,
    D_PWD_MAXINVALID, D_PWD_MAXSESINVALID, D_PWD_CANCEL, D_PWD_NORESPONSE, D_PWD_END, D_PWD_ROTARY,
    D_STL_DONE, D_STL_END,
    D_SRM_DONE, D_SRM_END,
    D_TMC_INSIDE, D_TMC_OUTSIDE, D_TMC_END,
    D_VIM_DONE, D_VIM_END,
    D_ROT_DONE,
    D_SRT_DONE,
};

// The list of a type of the current block set (393-415), or null for the
// types that generate no call statement.
const ExitTableEntry* CurrentSetExitTable(int typeId);

// The list of a type's 5.06 definition (Menu, Thru-Dial, Password Check, Fax
// Select), or null.
const ExitTableEntry* VariantExitTable(int typeId);

// Whether a completion code always leads to the session's end, whatever its
// exit field holds.
bool IsEndCompletionCode(int code);
