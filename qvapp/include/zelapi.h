// The model interface of qvmodel.dll: its exported functions and integer
// flags, and the opaque handle through which callers name model objects.
#pragma once

#include <windows.h>

#include <cstdint>

// A program, a symbol, a block's data or a variable reference, as the caller
// sees it: 0 is none, any other value is an entry of qvmodel's handle table.
// It is 32 bits wide in every build so that stored slots keep their layout.
typedef uint32_t ZelHandleType;

// Notification codes: wParam of the notification message that the library
// sends to a program's designer window.
enum {
    ZEL_NOTIFY_BLOCK_CHANGED = 1,         // event record {program, block}
    ZEL_NOTIFY_BUSY_BEGIN = 3,            // lParam 0
    ZEL_NOTIFY_BUSY_END = 4,              // lParam 0
    ZEL_NOTIFY_STATUS_TEXT = 5,           // a text, or 0
    ZEL_NOTIFY_PAGES_CHANGED = 6,         // event record {program, value = page kind}
    ZEL_NOTIFY_BLOCK_FIELDS_CHANGED = 8,  // event record {program, block}
    ZEL_NOTIFY_SHOW_PAGE = 10,            // page record
};

// Sent with wParam 0 and lParam 1 after a block was created or its property
// form accepted.
enum { ZEL_MSG_BLOCK_DONE = 2029 };

#pragma pack(push, 1)
// lParam of codes 1, 6 and 8; valid only during the call.
struct ZelEventRecord {
    ZelHandleType Program;
    ZelHandleType Block;
    uint16_t Unused;
    uint16_t Value;
};
// lParam of code 10: the page name is NUL-terminated, at most 30 characters.
struct ZelPageRecord {
    ZelHandleType Program;
    char PageName[88];
};
#pragma pack(pop)
static_assert(sizeof(ZelEventRecord) == 12, "event record is 12 bytes");
static_assert(sizeof(ZelPageRecord) == 92, "page record is 92 bytes");

// The exports use the C calling convention: their plain names serve the
// export table and the import library alike in both builds.
#ifdef QVMODEL_BUILD
#define ZEL_IMPORT
#else
#define ZEL_IMPORT __declspec(dllimport)
#endif

extern "C" {

// Set to 1 whenever the library writes an "ERROR: " line into a caller's log
// stream; never reset by the library.
ZEL_IMPORT extern int _appErrorExists;
// Set to 1 together with _appErrorExists; never reset by the library.
ZEL_IMPORT extern int _clbFailure;
// Kept for the designer's batch mode; the library does not consult it.
ZEL_IMPORT extern int _IgnoreVoiceSentenceError;
// Non-zero: re-imports of libraries and headers go on after a failure.
ZEL_IMPORT extern int _UnconditionalBuild;

// Stores the window-message number of notifications and returns it; 0 means
// "not set", and nothing is sent until it is set.
ZEL_IMPORT UINT __cdecl ZelSetNotificationMessage(UINT nMessage);
// The interface version: 512.
ZEL_IMPORT int __cdecl ZelGetVersion(void);
// The program's long name "Flowsmith", in a text that the library owns.
ZEL_IMPORT const char* __cdecl ZelGetProductName(void);
// The voice type "Brindlewave".
ZEL_IMPORT const char* __cdecl ZelGetVoiceType(void);
// The number of block types: 416 (ids 0..415).
ZEL_IMPORT int __cdecl ZelMaxPowerBlockType(void);
// The block type id of a custom PowerBlock call: -100.
ZEL_IMPORT int __cdecl ZelCustomPowerBlockType(void);
// Closes the open fax-document editors of a program (0: the current one);
// always true.
ZEL_IMPORT BOOL __cdecl ZelCloseGFaxEditor(ZelHandleType hProgram);
// Passes an idle count to every open fax-document editor; always 0.
ZEL_IMPORT int __cdecl ZelIdleAction(LONG nIdleCount);

// ---- Programs, program files and pages ----

// ---- PowerBlocks and gotos ----

// ---- Block palette and block definitions ----

// ---- Variables, symbols and voice sentences ----

// ---- Structured block data for property sheets ----

// ---- Library and header imports ----

// ---- Commands, custom PowerBlocks, DLL prototypes and printing ----

// ---- Clipboard ----

}
