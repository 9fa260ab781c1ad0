// The model's result codes, their one message table, and the two ways a
// failure reaches the user: a message box owned by the designer window of the
// current program, or an "ERROR: " line in the caller's log stream.
#include "model/errors.h"

#include <cstdio>
#include <ostream>

#include "model/app.h"
#include "model/state.h"

namespace {

// Indexed by -code - 100.
const char* const s_messages[ZEL_E_COUNT] = {
    "",  // -100
    "Structure member not found",  // -101
    "Out of memory",  // -102
    "The specified name is not valid.\nPlease reenter the name starting with a letter\nand containing only letters, numbers or the underscore character '_'.",  // -103
    "The specified name is not valid.\nPlease reenter the name starting with a letter\nand containing only letters, numbers or the underscore character '_'.",  // -104
    "You must select a PowerBlock type",  // -105
    "You must select a data type",  // -106
    "Size is not within the acceptable range (2 - 1000)",  // -107
    "You must select a variable",  // -108
    "This variable can not be deleted because its being used in a PowerBlock or Voice Sentence or Quillon document",  // -109
    "This variable can not be deleted because it is a system variable, structure member or PowerBlock",  // -110
    "Structure members may not be deleted",  // -111
    "This structure definition can not be deleted or edited because there are variables of this type",  // -112
    "You must select a structure definition before performing this operation",  // -113
    "Structure member name contains invalid characters",  // -114
    "You must select a structure field",  // -115
    "You can not have a structure which has no fields. Do you want to delete: ",  // -116
    "Structure name is invalid: it either is a keyword, has invalid characters, or the name is in use",  // -117
    "Can not delete this Voice Sentence because it is in use",  // -118
    "No Voice Sentence selected",  // -119
    "You can not select a structure member reference (@Variable); Double-click on it to see the structure members",  // -120
    "The specified directory or file is too long; directories <= 47, files <= 12",  // -121
    "You must end the directory definition with a '\\'",  // -122
    "The specified drive is invalid; (A - Z)",  // -123
    "The specified directory or file is invalid",  // -124
    "You must select a Voice Sentence type and directory",  // -125
    "You must select a prompt",  // -126
    "Prompt specification is invalid or does not exist",  // -127
    "You must have at least one prompt; Do you wish to delete it?",  // -128
    "You must have at least one prompt; Do you wish to delete it?",  // -129
    "You must specify a full filespec for Index and Fullfile types",  // -130
    "Can not delete this structure member because its in use",  // -131
    "Can not exit from a structure with no members; also, the structure can not be deleted because it is being referenced",  // -132
    "Can not exit from an empty Voice Sentence; also, the Voice Sentence can not be deleted because it is being referenced",  // -133
    "The format specified for the number is invalid",  // -134
    "The number specified is out of range or invalid",  // -135
    "To set up structure members, double-click on the selected item",  // -136
    "You can not set up this structure.  If the same variable name exists with a preceding '@', double-click on it to set up the structure members",  // -137
    "You can not set up this structure or symbol type",  // -138
    "Date must be in format: YYYYMMDDHHMMSS, and > 00:00:00 Jan 1, 1980 ",  // -139
    "Warning: editing this structure will erase any setup information for variables of this type; Choose YES to cancel the operation",  // -140
    "A 'FullFileVoice' Voice Sentence can not be edited",  // -141
    "You must select a type and directory before performing this operation",  // -142
    "The value in the entry field must be a constant",  // -143
    "The value in the entry field must be a valid symbol",  // -144
    "The entry field does not contain a valid symbol or constant",  // -145
    "The numeric value in the entry field is not within the acceptable range",  // -146
    "The variable does not exist or is not a valid type",  // -147
    "The variable name is too long; <= 30",  // -148
    "The name can not be used because it is a reserved word or system variable name",  // -149
    "The PowerBlock does not exist yet, do you want to continue?",  // -150
    "The string constant is too long",  // -151
    "The size for the structure member name is too large; <= 29",  // -152
    "The structure member name is in use",  // -153
    "The structure name is too long; <= 29",  // -154
    "The data type specified does not allow constants",  // -155
    "Error writing file, check to see if disk is full or busy",  // -156
    "Internal Error #1, contact the technical support staff",  // -157
    "The (.ED) file is corrupt or invalid",  // -158
    "Warning: VMenu should have at least one goto-on-key",  // -159
    "File exists, overwrite it?",  // -160
    "Are you sure you want to overwrite the file ?",  // -161
    "Error reading file",  // -162
    "No row and column",  // -163
    "Value must be valid digits (0-9)",  // -164
    "Value must be alphanumeric (a-z) or (A-Z) or (0-9)",  // -165
    "The index is out of range",  // -166
    "A structure with this name already exists",  // -167
    "The specified name is either invalid or currently in use.",  // -168
    "File has an invalid version number",  // -169
    "Can not delete this Custom PowerBlock because it is in use",  // -170
    "A Custom PowerBlock with this name already exists",  // -171
    "You must first close the outstanding edit window before performing this operation",  // -172
    "You must first save the document before performing this operation",  // -173
    "There are incomplete PowerBlocks, do you still want to build a program?",  // -174
    "To add a PowerBlock, close windows and choose 'Add' from the PowerBlock Menu",  // -175
    "You must completely specify the voice sentence phrase before inserting or updating",  // -176
    "No File Selected",  // -177
    "This SuperBlock can not be deleted because it is still in use.",  // -178
    "A goto with this name already exists",  // -179
    "Internal Error #2, contact the technical support staff",  // -180
    "A maximum of 10 variables and voice sentences may be set on SuperBlock call",  // -181
    "A maximum of 40 End Block PowerBlocks are allowed in a SuperBlock",  // -182
    "A SuperBlock can not be called from itself",  // -183
    "End Block PowerBlocks may not be added or deleted on verify SuperBlock",  // -184
    "End Block PowerBlocks may not be added to Main",  // -185
    "Use Define|Verification Blocks to create a new Verification Block",  // -186
    "Use Define|Verification Blocks to delete a Verification Block",  // -187
    "PowerBlock %s can not be automatically converted to this version of the product.",  // -188
    "The index is not within the acceptable range (%d - %d).",  // -189
    "You can not set up an array or a member of an array",  // -190
    "Invalid array index",  // -191
    "Date must be in format: YYYYMMDDHHMMSS",  // -192
    "Choose a number between 1-12 for Month",  // -193
    "Choose a number between 1-31 for Day of Month",  // -194
    "Choose a number between 0-23 for Hour",  // -195
    "Choose a number between 0-59 for Minute",  // -196
    "Choose a number between 0-59 for Second",  // -197
    "A text can not end with a tilde followed by a comma (~,)",  // -198
};

}  // namespace

// This text has no result code, so GetModelMessage can't return it. Code that needs it passes the
// string itself to one of the functions that take text, such as ReportModelText.
const char NOT_ON_MAIN_TEXT[] = "This powerblock may not be added to the Main page";

// Turns a result code into its table text. The pointer refers to a string literal, so callers must
// neither free nor change it, and it stays valid for the whole run. The texts for -188 and -189
// come back with their %s and %d unfilled; a caller with values to show has to format them first
// and hand the result to a function that takes text.
const char* GetModelMessage(int code)
{
    // Codes are negative and count downwards, so "greater than the first" means before the table
    // and "less than the last" means past its end. The test has to come before the lookup: -99,
    // for example, would give index -1.
    if (code > ZEL_E_FIRST || code < ZEL_E_LAST)
        return "";
    // Negating the code and taking off 100 gives the position: -102 becomes index 2, "Out of
    // memory". An entry inserted or removed in the middle of the table would shift the text of
    // every later code.
    return s_messages[-code - 100];
}

// Picks the icon from the code alone. Codes not listed in the switch, including ones without a
// message, get the exclamation mark.
UINT ModelMessageIcon(int code)
{
    switch (code) {
    case ZEL_E_NO_MEMORY:
    case ZEL_E_INTERNAL1:
    case ZEL_E_INTERNAL2:
        return MB_ICONHAND;
    }
    return MB_ICONEXCLAMATION;
}

// Asks for the current program at each call instead of keeping a handle, so the owner follows a
// change of program. With no current program the result is null, which MessageBoxA accepts as "no
// owner"; messages can therefore be shown before a program is open.
HWND ModelMessageOwner()
{
    TProgram* pProgram = GetCurrentProgram();
    return pProgram != nullptr ? pProgram->GetWindowHandle() : nullptr;
}

// Blocks until the user answers, and returns MessageBoxA's result: the ID of the pressed button,
// such as IDYES, or 0 if the box could not be shown.
int ShowModelText(const char* text, UINT style)
{
    return MessageBoxA(ModelMessageOwner(), text, ZEL_PRODUCT_NAME, style);
}

// For messages that ask a question, the caller passes the button set and compares the return value
// with the button IDs. Only button flags belong in the argument, because the icon is ORed in here:
// the icon flags share bits, so MB_ICONQUESTION (0x20) with MB_ICONHAND (0x10) would turn into
// MB_ICONEXCLAMATION (0x30).
int ShowModelMessage(int code, UINT buttons)
{
    return ShowModelText(GetModelMessage(code), buttons | ModelMessageIcon(code));
}

// The text must not be null, as it is streamed directly. Only its first line gets the prefix: the
// message for -103 contains two line breaks and so takes up three lines in the log.
void WriteErrorLine(std::ostream& log, const char* text)
{
    log << "ERROR: " << text << "\n";
    // Pushes the line out at once, so that it isn't left in the stream's buffer if the run ends
    // soon after the failure.
    log.flush();
    // Both flags are only ever set here, not counted or reset, so one error line marks the run as
    // failed until other code clears them.
    _appErrorExists = 1;
    _clbFailure = 1;
}

// The log pointer selects the route. With a log, nothing waits for the user, the icon is dropped
// and the error flags are set; without one, a box with a single OK button appears and the flags
// stay as they were.
void ReportModelText(const char* text, UINT icon, std::ostream* log)
{
    if (log != nullptr)
        WriteErrorLine(*log, text);
    else
        ShowModelText(text, MB_OK | icon);
}

// Call it only for a real failure: a code outside the table has empty text but is still reported,
// as a bare "ERROR: " line or an empty box.
void ReportModelError(int code, std::ostream* log)
{
    ReportModelText(GetModelMessage(code), ModelMessageIcon(code), log);
}

// Although the box carries the information icon, the log route treats this like any other error
// and sets the error flags.
void ReportNotAvailable(const char* what, std::ostream* log)
{
    char text[256];
    // The fixed part takes 34 characters and the terminator one, so names of up to 221 characters
    // fit. For longer ones snprintf cuts the end of the sentence and still terminates the string.
    std::snprintf(text, sizeof text, "%s is not available in this version.", what);
    ReportModelText(text, MB_ICONINFORMATION, log);
}
