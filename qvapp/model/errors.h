// The model's result codes -100 .. -197 and their message table; how a
// failure is shown (a box captioned "Flowsmith") or logged ("ERROR: " lines).
#pragma once

#include <windows.h>

#include <iosfwd>

// The program's long name: the caption of the model's boxes.
#define ZEL_PRODUCT_NAME "Flowsmith"

// Model codes that the code refers to by name; every code has its text.
enum {
    ZEL_E_FIRST = -100,
    ZEL_E_MEMBER_NOT_FOUND = -101,
    ZEL_E_NO_MEMORY = -102,
    ZEL_E_INVALID_NAME = -103,
    ZEL_E_IN_USE = -109,
    ZEL_E_CANT_DELETE = -110,
    ZEL_E_STRUCT_HAS_VARIABLES = -112,
    ZEL_E_MEMBER_NAME_INVALID = -114,
    ZEL_E_STRUCT_NAME_INVALID = -117,
    ZEL_E_PATH_TOO_LONG = -121,
    ZEL_E_DIRECTORY_END = -122,
    ZEL_E_BAD_DRIVE = -123,
    ZEL_E_BAD_PATH = -124,
    ZEL_E_BAD_PROMPT = -127,
    ZEL_E_FULL_FILESPEC = -130,
    ZEL_E_NUMBER_FORMAT = -134,
    ZEL_E_OUT_OF_RANGE = -135,
    ZEL_E_BEFORE_1980 = -139,
    ZEL_E_NOT_SYMBOL_OR_CONSTANT = -145,
    ZEL_E_CHAR_RANGE = -146,
    ZEL_E_NAME_TOO_LONG = -148,
    ZEL_E_RESERVED_NAME = -149,
    ZEL_E_STRING_TOO_LONG = -151,
    ZEL_E_MEMBER_NAME_TOO_LONG = -152,
    ZEL_E_MEMBER_NAME_IN_USE = -153,
    ZEL_E_STRUCT_NAME_TOO_LONG = -154,
    ZEL_E_NO_CONSTANTS = -155,
    ZEL_E_INTERNAL1 = -157,
    ZEL_E_NOT_DIGITS = -164,
    ZEL_E_NOT_ALNUM = -165,
    ZEL_E_INDEX_RANGE = -166,
    ZEL_E_STRUCT_EXISTS = -167,
    ZEL_E_NAME_IN_USE = -168,
    ZEL_E_CUSTOM_IN_USE = -170,
    ZEL_E_CUSTOM_EXISTS = -171,
    ZEL_E_GOTO_EXISTS = -179,
    ZEL_E_INTERNAL2 = -180,
    ZEL_E_DATE_FORMAT = -192,
    ZEL_E_MONTH = -193,
    ZEL_E_DAY = -194,
    ZEL_E_HOUR = -195,
    ZEL_E_MINUTE = -196,
    ZEL_E_SECOND = -197,
    ZEL_E_LAST = -197,
    ZEL_E_COUNT = 98,
};

// The table text of a model code; "" outside -100 .. -197.
const char* GetModelMessage(int code);

// Stop icon for lack of memory and internal errors, warning icon for refusals.
UINT ModelMessageIcon(int code);

// The designer window of the current program, or none.
HWND ModelMessageOwner();

// A box owned by the current program's designer window, captioned "Flowsmith";
// returns the button pressed.
int ShowModelText(const char* text, UINT style);

// The text of a model code in such a box with the code's icon.
int ShowModelMessage(int code, UINT buttons = MB_OK);

// Writes "ERROR: " + text + "\n" and sets _appErrorExists and _clbFailure.
void WriteErrorLine(std::ostream& log, const char* text);

// A failure of batch-capable work: a log line when the caller passed a log
// stream, else an OK box with the icon.
void ReportModelText(const char* text, UINT icon, std::ostream* log);
void ReportModelError(int code, std::ostream* log);

// Work whose part is not built yet says so, never failing silently or as an
// internal error: "<what> is not available in this version." in an
// information box, or as an "ERROR: " line when the caller passed a log.
void ReportNotAvailable(const char* what, std::ostream* log = nullptr);
