// The model's result codes -100 .. -198 and their message table; how a
// failure is shown (a box captioned "Flowsmith") or logged ("ERROR: " lines).
#pragma once

#include <windows.h>

#include <iosfwd>

// The program's long name: the caption of the model's boxes.
#define ZEL_PRODUCT_NAME "Flowsmith"

// The model codes, one name each, after the meaning of the code's text.
// ZEL_E_FIRST and ZEL_E_LAST bound the table; -100 has no text.
enum {
    ZEL_E_FIRST = -100,
    ZEL_E_MEMBER_NOT_FOUND = -101,
    ZEL_E_NO_MEMORY = -102,
    ZEL_E_INVALID_NAME = -103,
    ZEL_E_INVALID_NAME2 = -104,  // the text of -103
    ZEL_E_NO_BLOCK_TYPE = -105,
    ZEL_E_NO_DATA_TYPE = -106,
    ZEL_E_SIZE_RANGE = -107,
    ZEL_E_NO_VARIABLE = -108,
    ZEL_E_IN_USE = -109,
    ZEL_E_CANT_DELETE = -110,
    ZEL_E_MEMBER_NOT_DELETABLE = -111,
    ZEL_E_STRUCT_HAS_VARIABLES = -112,
    ZEL_E_NO_STRUCT_SELECTED = -113,
    ZEL_E_MEMBER_NAME_INVALID = -114,
    ZEL_E_NO_MEMBER_SELECTED = -115,
    ZEL_E_STRUCT_WITHOUT_MEMBERS = -116,
    ZEL_E_STRUCT_NAME_INVALID = -117,
    ZEL_E_SENTENCE_IN_USE = -118,
    ZEL_E_NO_SENTENCE_SELECTED = -119,
    ZEL_E_MEMBER_REFERENCE = -120,
    ZEL_E_PATH_TOO_LONG = -121,
    ZEL_E_DIRECTORY_END = -122,
    ZEL_E_BAD_DRIVE = -123,
    ZEL_E_BAD_PATH = -124,
    ZEL_E_NO_SENTENCE_TYPE = -125,
    ZEL_E_NO_PROMPT = -126,
    ZEL_E_BAD_PROMPT = -127,
    ZEL_E_LAST_PROMPT = -128,
    ZEL_E_LAST_PROMPT2 = -129,  // the text of -128
    ZEL_E_FULL_FILESPEC = -130,
    ZEL_E_MEMBER_IN_USE = -131,
    ZEL_E_EMPTY_STRUCT = -132,
    ZEL_E_EMPTY_SENTENCE = -133,
    ZEL_E_NUMBER_FORMAT = -134,
    ZEL_E_OUT_OF_RANGE = -135,
    ZEL_E_SET_UP_MEMBERS = -136,
    ZEL_E_SET_UP_AT_NAME = -137,
    ZEL_E_CANT_SET_UP = -138,
    ZEL_E_BEFORE_1980 = -139,
    ZEL_E_EDIT_STRUCT_WARNING = -140,
    ZEL_E_FULLFILE_SENTENCE = -141,
    ZEL_E_NO_TYPE_AND_DIRECTORY = -142,
    ZEL_E_NOT_CONSTANT = -143,
    ZEL_E_NOT_SYMBOL = -144,
    ZEL_E_NOT_SYMBOL_OR_CONSTANT = -145,
    ZEL_E_CHAR_RANGE = -146,
    ZEL_E_NO_SUCH_VARIABLE = -147,
    ZEL_E_NAME_TOO_LONG = -148,
    ZEL_E_RESERVED_NAME = -149,
    ZEL_E_BLOCK_NOT_YET = -150,
    ZEL_E_STRING_TOO_LONG = -151,
    ZEL_E_MEMBER_NAME_TOO_LONG = -152,
    ZEL_E_MEMBER_NAME_IN_USE = -153,
    ZEL_E_STRUCT_NAME_TOO_LONG = -154,
    ZEL_E_NO_CONSTANTS = -155,
    ZEL_E_WRITE_FILE = -156,
    ZEL_E_INTERNAL1 = -157,
    ZEL_E_BAD_FILE = -158,
    ZEL_E_VMENU_WITHOUT_GOTO = -159,
    ZEL_E_FILE_EXISTS = -160,
    ZEL_E_CONFIRM_OVERWRITE = -161,
    ZEL_E_READ_FILE = -162,
    ZEL_E_NO_ROW_AND_COLUMN = -163,
    ZEL_E_NOT_DIGITS = -164,
    ZEL_E_NOT_ALNUM = -165,
    ZEL_E_INDEX_RANGE = -166,
    ZEL_E_STRUCT_EXISTS = -167,
    ZEL_E_NAME_IN_USE = -168,
    ZEL_E_BAD_VERSION = -169,
    ZEL_E_CUSTOM_IN_USE = -170,
    ZEL_E_CUSTOM_EXISTS = -171,
    ZEL_E_EDITOR_OPEN = -172,
    ZEL_E_NOT_SAVED = -173,
    ZEL_E_INCOMPLETE_BLOCKS = -174,
    ZEL_E_ADD_FROM_MENU = -175,
    ZEL_E_INCOMPLETE_PHRASE = -176,
    ZEL_E_NO_FILE_SELECTED = -177,
    ZEL_E_SUPERBLOCK_IN_USE = -178,
    ZEL_E_GOTO_EXISTS = -179,
    ZEL_E_INTERNAL2 = -180,
    ZEL_E_TOO_MANY_PARAMETERS = -181,
    ZEL_E_TOO_MANY_EXITS = -182,
    ZEL_E_SELF_CALL = -183,
    ZEL_E_VERIFY_EXITS = -184,
    ZEL_E_EXIT_ON_MAIN = -185,
    ZEL_E_CREATE_VERIFY_BLOCK = -186,
    ZEL_E_DELETE_VERIFY_BLOCK = -187,
    ZEL_E_CANNOT_CONVERT = -188,  // a format text: the block's name
    ZEL_E_INDEX_BOUNDS = -189,    // a format text: the two bounds
    ZEL_E_ARRAY_SET_UP = -190,
    ZEL_E_ARRAY_INDEX = -191,
    ZEL_E_DATE_FORMAT = -192,
    ZEL_E_MONTH = -193,
    ZEL_E_DAY = -194,
    ZEL_E_HOUR = -195,
    ZEL_E_MINUTE = -196,
    ZEL_E_SECOND = -197,
    ZEL_E_TEXT_TAIL = -198,
    ZEL_E_LAST = -198,
    ZEL_E_COUNT = 99,
};

// The table text of a model code; "" outside -100 .. -198.
const char* GetModelMessage(int code);
// The refusal of a block that may stand on any page but Main.
extern const char NOT_ON_MAIN_TEXT[];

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
