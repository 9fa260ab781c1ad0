// The model interface of qvmodel.dll: its exported functions and integer
// flags, and the opaque handle through which callers name model objects.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>

template <class T>
class TIListImp;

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

// Results of the exports that report an int code; each export's comment says
// which it gives. The model's own codes (-100 .. -197) never leave the
// library: they are shown or logged and mapped onto these.
enum {
    RESULT_OK = 0,
    RESULT_NOT_DONE = 1,            // the build, copy and paste exports: failed, or no program
    RESULT_FAILED = -1,             // a refused rename; no such page for the page-type exports
    RESULT_NO_MEMORY = -2,          // out of memory; also an old file's sentences not converted
    RESULT_NO_PROGRAM = -3,         // no current program
    RESULT_REFERENCED = -4,         // the variable is still referenced
    RESULT_NAME_TAKEN = -5,         // by a structure, a custom PowerBlock or another symbol
    RESULT_REFUSED = -6,            // any other refusal of a new variable
    RESULT_RESERVED = -7,           // a reserved name
    RESULT_PROTECTED = -8,          // the symbol may not be deleted
    RESULT_NOT_FOUND = -9,          // not found, or another failure
    RESULT_FILE_FAILED = -10,       // a program file could not be read or written
    RESULT_OPERATION_FAILED = -11,  // a goto, a field value or the palette could not be made
    LOAD_STOPPED = 9754,            // the user stopped at a load or save prompt
    RESULT_HEADER_IN_USE = 1,       // ZelRemoveHeader: a part of the header is referenced
    RESULT_HEADER_NOT_FOUND = 2,    // ZelRemoveHeader: no such header, or it cannot be read
};

#pragma pack(push, 1)
// One block of a program as ZelGetPowerBlockInfo(program) hands it out.
struct ZelBlockIterRecord {
    ZelHandleType Block;
    ZelHandleType NameBlock;  // the same block again
    int16_t FuncType;
    const char* Comment;      // the second name, owned by the block
    int16_t X;
    int16_t Y;
};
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
// export table and the import library alike in both builds. One name serves
// two exports with different arguments; those two have C++ names.
#ifdef QVMODEL_BUILD
#define ZEL_IMPORT
#define ZEL_CPP_EXPORT __declspec(dllexport)
#else
#define ZEL_IMPORT __declspec(dllimport)
#define ZEL_CPP_EXPORT __declspec(dllimport)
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

// A new program for the designer window, made current; with the clipboard
// flag the clipboard's hidden program. 0 when it cannot be made.
ZEL_IMPORT ZelHandleType __cdecl ZelAddProgram(HWND hWindow, int clipboard);
ZEL_IMPORT int __cdecl ZelRemoveProgram(ZelHandleType hProgram);
// 0: no program is current.
ZEL_IMPORT int __cdecl ZelActivateProgram(ZelHandleType hProgram);
// The current program; 0 when none is.
ZEL_IMPORT ZelHandleType __cdecl ZelGetActiveProgram(void);
// Reads the model part of a program file into the current program (cleared
// first). 0; -3 no program; -10 the reader's code shown or logged; -2 an old
// file's voice sentences could not be converted; 9754 the user stopped.
ZEL_IMPORT int __cdecl ZelReadProgram(FILE* pFile, std::fstream* pStream, short reportMode, std::ofstream* pLog);
// 0; -3; -10 with the writer's code shown; 9754.
ZEL_IMPORT int __cdecl ZelWriteProgram(FILE* pFile, std::fstream* pStream, short reportMode);
// 0 success; 1 failure (shown, or logged with a log stream) or no program.
ZEL_IMPORT int __cdecl ZelBuildProgram(const char* path, long customerId, long applicationId, int mode,
                                       std::ofstream* pLog, int trace, int reserved, int stub);
ZEL_IMPORT int __cdecl ZelBuildLibrary(const char* path, int mode, std::ofstream* pLog, int trace, int reserved,
                                       int stub);
// Checks what every edit keeps true of the current program (each block on a
// live page with its own record, every goto and field naming a live symbol,
// each voice item's use count that of the fields playing it, a save that
// reads back and saves the same): 0 when it holds; 1 with the first broken
// one in the buffer (cut to its size), also without a program. Shows nothing.
ZEL_IMPORT int __cdecl ZelCheckProgramInvariants(char* buffer, int size);
// Kind 1 a page ("Main" is hidden), 2 a Verification Block page; the new
// page becomes current unless it goes to the clipboard. 0 when refused.
ZEL_IMPORT ZelHandleType __cdecl ZelCreatePage(const char* name, int kind, int clipboard);
ZEL_IMPORT void __cdecl ZelRenamePage(ZelHandleType hPage, const char* newName, int kind, int clipboard);
// A page still called stays.
ZEL_IMPORT void __cdecl ZelRemovePage(ZelHandleType hPage, int clipboard);
ZEL_IMPORT void __cdecl ZelActivatePage(ZelHandleType hPage);
ZEL_IMPORT int __cdecl ZelActivateMainPage(void* pFaxDocument);
ZEL_IMPORT ZelHandleType __cdecl ZelFindPage(const char* name);
ZEL_IMPORT int __cdecl ZelPageInUse(ZelHandleType hPage);
// -1 when no page of that name has a record.
ZEL_IMPORT int __cdecl ZelGetPageType(ZelHandleType hProgram, const char* pageName);
ZEL_IMPORT int __cdecl ZelSetPageType(ZelHandleType hProgram, const char* pageName, int type);
// Names of the live pages (texts the library owns), at most `capacity`.
ZEL_IMPORT int __cdecl ZelGetAllPageNames(const char** pNames, short capacity);

// ---- PowerBlocks and gotos ----

// A new block of the type on the current page (second name: the custom
// PowerBlock, the called page, or the imported application), or 0 after the
// reason was shown; *pError is 1 only when the name was refused.
ZEL_IMPORT ZelHandleType __cdecl ZelCreatePowerBlock(int type, const char* name, int* pError, const char* secondName);
// 0; -2 out of memory; -1 refused (*pError 1); -3 without a program.
ZEL_IMPORT int __cdecl ZelRenamePowerBlock(ZelHandleType hBlock, const char* newName, int* pError);
// With the clipboard flag the block of the clipboard's program. 0; -9 when a
// part of it failed (an End Block's exit or an imported application's page
// not found), shown, the block gone all the same; -2 out of memory.
ZEL_IMPORT int __cdecl ZelDeletePowerBlock(ZelHandleType hBlock, int clipboard);
ZEL_IMPORT ZelHandleType __cdecl ZelFindPowerBlock(const char* name, int allPages, int clipboard);
ZEL_IMPORT void __cdecl ZelModifyPowerBlock(ZelHandleType hBlock);
ZEL_IMPORT int __cdecl ZelIsPowerBlockFinished(ZelHandleType hBlock);
// Sets a field by name: check boxes and radio groups from a decimal text.
// 0; -11 refused (the reason shown, the field kept) or out of memory; -3
// without a program. A text that ends in "~," is refused.
ZEL_IMPORT int __cdecl ZelSetPowerBlockEntry(ZelHandleType hBlock, const char* fieldName, const char* value);
// The field's value as text into the buffer (size bytes); the value's place
// in the block, or null for an unknown field or without a program.
ZEL_IMPORT void* __cdecl ZelGetPowerBlockEntry(ZelHandleType hBlock, const char* fieldName, char* buffer, int size);
// Non-zero accepts; with a window the refusal is shown.
ZEL_IMPORT int __cdecl ZelVerifyPowerBlockEntry(ZelHandleType hBlock, const char* fieldName, const char* text,
                                                HWND hWindow);
ZEL_IMPORT int __cdecl ZelExecutePowerBlockChangeTables(ZelHandleType hBlock);
ZEL_IMPORT void __cdecl ZelVerifyPBEntries(ZelHandleType hBlock);
ZEL_IMPORT int __cdecl ZelUpdatePBInfo(ZelHandleType hBlock);
ZEL_IMPORT int __cdecl ZelUsesDefaultPowerBlockInfo(ZelHandleType hBlock);
ZEL_IMPORT void __cdecl ZelSetSQLPBFinished(ZelHandleType hBlock, int value);
ZEL_IMPORT void __cdecl ZelTurnObsoletePBPink(ZelHandleType hBlock);
// Connects exit n to the block of that full name. 0; -11; -3.
ZEL_IMPORT int __cdecl ZelCreateGoto(ZelHandleType hBlock, const char* targetName, int exitIndex);
ZEL_IMPORT void __cdecl ZelDeleteGoto(ZelHandleType hBlock, const char* label);
ZEL_IMPORT ZelHandleType __cdecl ZelGetGotoConnection(ZelHandleType hBlock, int exitIndex);
ZEL_IMPORT int __cdecl ZelGetNumPBs(void);
// The symbol handles of the live blocks, at most `capacity`; their number.
ZEL_IMPORT int __cdecl ZelGetAllPBSymbols(ZelHandleType* pSymbols, int capacity);
ZEL_IMPORT int __cdecl ZelGetPBType(ZelHandleType hSymbol);
ZEL_IMPORT int __cdecl ZelIsPBComplete(ZelHandleType hSymbol);
ZEL_IMPORT const char* __cdecl ZelGetSBName(ZelHandleType hSymbol);
ZEL_IMPORT int __cdecl ZelIsPBInPage(ZelHandleType hSymbol, const char* pageName);
ZEL_IMPORT int __cdecl ZelIsPBUseVariable(ZelHandleType hSymbol, const char* name);
ZEL_IMPORT int __cdecl ZelIsPBUseVSentence(ZelHandleType hSymbol, const char* name);
ZEL_IMPORT int __cdecl ZelItsAReservedPB(const char* name);

// ---- Block palette and block definitions ----

enum {
    ZEL_MAX_EXITS = 40,           // exit entries of one PowerBlockInfo
    ZEL_GROUP_ITEMS = 30,         // item records of a palette group: at most 29 items and the ending one
    ZEL_PALETTE_GROUP_SLOTS = 30, // group pointers of a palette table: at most 29 groups and the ending null
};

// Exit entry flags.
enum {
    ZEL_EXIT_CLASS = 1,     // the class exit that stands for the members of its class
    ZEL_EXIT_HIDDEN = 2,    // not drawn on the block icon
    ZEL_EXIT_MARK4 = 4,     // drawing flags passed on from the field
    ZEL_EXIT_MARK8 = 8,
    ZEL_EXIT_MARK16 = 16,
};

// Exit classes.
enum { ZEL_CLASS_NONE = 0, ZEL_CLASS_COMPLETED = 1, ZEL_CLASS_FAILED = 2 };

// The records below are byte-packed because the designer reads them field by
// field; their texts are the library's and live as long as what they name
// (the block-type table, a page's table, a custom PowerBlock).
#pragma pack(push, 1)
struct PowerBlockExit {
    const char* Label;  // drawn beside the exit
    uint8_t Flags;      // ZEL_EXIT_* bits
    uint8_t Number;     // 1 completed class, 2 failed class, 5, 6, ... the exits in table order
    uint8_t Class;      // ZEL_CLASS_*
};

// One palette item, and the exits of a block as the designer draws them.
struct PowerBlockInfo {
    const char* Name;    // the block type's display name (a page's or custom PowerBlock's name)
    const char* Label;   // second copy of the name
    const char* Bitmap;  // name of the item's bitmap in the designer's bitmap table
    uint8_t ExitCount;   // entries of Exits in use
    int16_t BlockType;   // 0..415, -100 custom PowerBlock call, -101 SuperBlock call
    PowerBlockExit Exits[ZEL_MAX_EXITS];
};

// One palette group: its items end with one whose Name is null. The groups
// that the program keeps for its pages and custom PowerBlocks may hold more
// items than Items declares; they too end with an item without a name.
struct IconInfoTable {
    const char* Name;
    const char* Code;     // the block types' GroupCode
    const char* Title;
    const char* Bitmap;
    uint8_t SystemGroup;  // 1 for the group "System", which the designer does not show
    PowerBlockInfo Items[ZEL_GROUP_ITEMS];
};
#pragma pack(pop)
static_assert(offsetof(PowerBlockInfo, Exits) == 3 * sizeof(void*) + 3, "exits follow count and type");
static_assert(sizeof(PowerBlockExit) == sizeof(void*) + 3, "exit entry: label and three bytes");
#if !defined(_WIN64)
static_assert(sizeof(PowerBlockExit) == 7, "an exit entry is 7 bytes");
static_assert(sizeof(PowerBlockInfo) == 295, "a PowerBlockInfo is 295 bytes");
static_assert(offsetof(IconInfoTable, Items) == 17, "items follow four texts and the flag");
#endif

// Fills a palette table of ZEL_PALETTE_GROUP_SLOTS group pointers, ended by
// a null pointer: bOldTypes 0 the groups of the current block set, else those
// of the older types (none). The groups stay the library's for the process.
// 0, or -11 when the groups do not fit (the table is still ended).
ZEL_IMPORT int __cdecl ZelGetPowerBlockList(IconInfoTable** pTable, int bOldTypes);
// The display name of a block type; null for an id outside 0..415.
ZEL_IMPORT const char* __cdecl ZelGetPowerBlockName(int nType);
// The palette group of the program's custom PowerBlocks (0: the current
// program), kept by the program; null without a program.
ZEL_IMPORT IconInfoTable* __cdecl ZelGetCustomPowerBlocks(ZelHandleType hProgram);
// The palette group of the program's pages: kind 0 all, 1 SuperBlock pages,
// 2 Verification Block pages; kept by the program; null without a program or
// for another kind.
ZEL_IMPORT IconInfoTable* __cdecl ZelGetPagePowerBlocks(ZelHandleType hProgram, int nKind);
// The palette group of the pages of one imported library (its file name).
// The library keeps it: it stays valid until the next call for the same
// program and library, or until the program is removed; the caller never
// frees it. Null without a program or without memory.
ZEL_IMPORT IconInfoTable* __cdecl ZelGetRLLPagePowerBlocks(ZelHandleType hProgram, const char* pszLibrary);
// Chooses the program-file format for the server of that version text and
// adapts the block definitions to it.
ZEL_IMPORT void __cdecl ZelUpdatePowerblockDefinitions(const char* pszServerVersion);

// Fills the exit count and exits of the record from the block's table,
// leaving name, label, bitmap and type alone; the record, or null for a
// handle that names no block or without a current program. The name is
// shared with the program form of the block iterator, told apart by the
// arguments, so this form too has its C++ name.
extern "C++" ZEL_CPP_EXPORT PowerBlockInfo* __cdecl ZelGetPowerBlockInfo(ZelHandleType hBlock, PowerBlockInfo* pInfo);

// ---- Variables, symbols and voice sentences ----

class TWindow;

#pragma pack(push, 1)
// What ZelGetVariableInfo tells of a reference; the record and its text are
// the library's and are overwritten by the next call.
struct ZelVariableInfo {
    uint32_t ValueOffset;  // bytes from the start of the value to the member or element named
    const char* Text;      // the reference as text; a constant's text
    int16_t Type;          // data type of what is named; a constant's type
    int16_t Size;          // its size field; -1 for a constant
    ZelHandleType Value;   // the variable's value buffer, 0 when it has none
    int16_t RefCnt;        // the variable's reference count; -1 for a constant
};
// One component of a voice sentence as ZelGetVoiceSegment describes it; the
// texts are the library's and stay valid while the component is unchanged.
struct ZelVoiceSegmentInfo {
    int16_t Type;               // component type number
    int16_t Media;              // 0 voice, 3 fax
    int16_t ItemCount;
    int16_t FirstItemVar;       // 1: the first item is a variable
    const char* Comment;        // "" when none
    const char* FirstItemText;  // "" when there is no item or it is a variable
    ZelHandleType FirstItemRef; // a variable first item's reference, for ZelGetVariableInfo
};
// A voice or fax item's sentence as the caller builds it for ZelAddSymbol
// (type 35), in the caller's own memory: the library copies the chain, its
// items and its texts, and never keeps, changes or frees any of it.
struct ZelVoiceItemRecord {
    int16_t ItemVar;           // 1: Item names a variable; 0: Item is the text
    char Item[128];            // NUL-terminated, at most 127 characters
    ZelVoiceItemRecord* Next;  // the next item, null for the last
};
struct ZelVoiceSegmentRecord {
    int16_t Type;                 // component type number
    int16_t PathVar;              // 1: Path names a string variable; 0: Path is the text
    char Path[128];               // NUL-terminated, at most 127 characters
    ZelVoiceSegmentRecord* Next;  // the next segment, null for the last
    ZelVoiceItemRecord* Items;    // the first item, null for none
    const char* Comment;          // null or empty: none
    int16_t Media;                // 0 voice item, 3 fax item
};
#pragma pack(pop)
#if !defined(_WIN64)
static_assert(sizeof(ZelVariableInfo) == 18, "variable information record is 18 bytes");
static_assert(sizeof(ZelVoiceSegmentRecord) == 146, "a segment record is 146 bytes");
#endif
static_assert(offsetof(ZelVoiceSegmentRecord, Next) == 132, "links after the path");
static_assert(offsetof(ZelVoiceSegmentRecord, Media) == 132 + 3 * sizeof(void*), "media code last");

// Runs the variable picker over the window for the reference the text gives,
// with the filter that kind and masks give (-1: the masks; 16: a fixed
// filter; else flags 1 strings, 2 numbers, 8 dates, 4 blocks). The handle of
// the chosen reference (one record, overwritten by each call), or 0.
ZEL_IMPORT ZelHandleType __cdecl ZelSelectVariable(const char* text, int kind, LONG mask0, LONG mask1, HWND hWnd);
// The fax-item list over every type.
ZEL_IMPORT void __cdecl ZelDefineVariableCommand(void);
// 0; -2 out of memory; -3 no program; -5 name of a structure, custom
// PowerBlock or symbol; -6 other refusal; -7 reserved name.
ZEL_IMPORT int __cdecl ZelAddVariable(const char* name, int type, int size, int scope, int deletable, int invisible);
// Converts the value text into the named variable's value (made when it has
// none); 1 done, 0 not (no program, no such variable, a bad value). A text
// that ends in "~," cannot be saved as it is: it is refused with a message.
ZEL_IMPORT int __cdecl ZelSetupVariable(const char* name, const char* value);
// A symbol of the current program without a name check (at most 30
// characters) with a copy of the data: a restriction/permission list's 8
// bytes, a voice sentence's (type 35) chain of ZelVoiceSegmentRecord, else
// the value size of the type. The caller keeps and frees its own data. A
// sentence without data starts without components. True and its handle, or
// false (also when a segment's variable names nothing or a text is too long;
// a comment, path or item text that ends in "~," is refused with a message).
ZEL_IMPORT BOOL __cdecl ZelAddSymbol(ZelHandleType& hSymbol, const char* name, int type, int size, int scope,
                                     int deletable, int invisible, const void* data);
// Deletes the symbol of that name and type when it may be deleted; true.
ZEL_IMPORT BOOL __cdecl ZelDeleteSymbol(const char* name, int type);
// The live symbol of that name of any type, or 0.
ZEL_IMPORT ZelHandleType __cdecl ZelFindSymbol(const char* name);
// 0 when the name is free for a new symbol, else the model code.
ZEL_IMPORT int __cdecl ZelIsNameInUse(const char* name);
// 0.
ZEL_IMPORT int __cdecl ZelIsNameUsed(const char* name, int unused);
// The symbol's name; "" for a handle that names no symbol.
ZEL_IMPORT const char* __cdecl ZelGetSymbolName(ZelHandleType hSymbol);
// Stores the handles of the live symbols of a type 0..63 (children before
// their node), at most `capacity`; the number stored.
ZEL_IMPORT int __cdecl ZelGetATypeOfSymbols(ZelHandleType* handles, short type, int capacity);
// The number of live symbols of a type 0..63; 0 for other types.
ZEL_IMPORT int __cdecl ZelGetTreeSize(short type);
// A restriction/permission list symbol (type 21) as the designer's record of
// a used list shows it: its data block {list id, count}, its number and its
// reference count.
struct ZelResPermInfo {
    int32_t ListId;     // the data block's list id; 0 without a block
    int32_t Count;      // the data block's count; 0 without a block
    int16_t Number;     // the symbol's number
    int16_t RefCnt;     // the symbol's reference count
    int16_t HasData;    // 1 when the symbol has its data block
    int16_t NotInCode;  // 1 when the run-time system declares it
};
// Internal, for the designer's used-list records. 0; -3 no program; -9 the
// handle names no live list symbol.
ZEL_IMPORT int __cdecl ZelGetResPermSymbol(ZelHandleType hSymbol, ZelResPermInfo* info);
// Writes the list id and count into the data block (when there is one), the
// number and the reference count (never below 0); the same results.
ZEL_IMPORT int __cdecl ZelSetResPermSymbol(ZelHandleType hSymbol, const ZelResPermInfo* info);
// 0; -1 refused (the model has shown why); -2 out of memory; -3 no program.
ZEL_IMPORT int __cdecl ZelRenameVoiceFaxItem(ZelHandleType hSymbol, const char* newName);
// 1 when a component's comment holds the text (case aside), else 0.
ZEL_IMPORT int __cdecl ZelIsTextInVSentence(ZelHandleType hSentence, const char* text);
// Runs the voice-sentence picker from the sentence of that name; the one
// chosen, the given one after Cancel, 0 without a program.
ZEL_IMPORT ZelHandleType __cdecl ZelPickVoiceSentence(TWindow* parent, const char* name);
// The voice-file list; 0.
ZEL_IMPORT int __cdecl ZelDefineVoiceSentenceCommand(void);
// Switches whether the model's dialogs offer the old data types.
ZEL_IMPORT void __cdecl ZelToggleBackTypes(void);

// Components of a voice sentence, for callers that cannot reach the model's
// records (the designer's item records read and edit descriptions through
// them): each gives -3 without a program and -9 when the handle is no live
// voice sentence or the index no component of it, or, after a message, for a
// comment that ends in "~," (which a saved file cannot give back).
// Appends a component with the comment; its index, or -2 out of memory.
ZEL_IMPORT int __cdecl ZelAddVoiceSegment(ZelHandleType hSentence, int type, int media, const char* comment);
// Replaces a component's comment (null or empty: none); 0 or -2.
ZEL_IMPORT int __cdecl ZelSetVoiceSegmentComment(ZelHandleType hSentence, int index, const char* comment);
// The number of components.
ZEL_IMPORT int __cdecl ZelGetVoiceSegmentCount(ZelHandleType hSentence);
// Describes a component; 0.
ZEL_IMPORT int __cdecl ZelGetVoiceSegment(ZelHandleType hSentence, int index, ZelVoiceSegmentInfo* info);

// What the designer's item records keep in step with a symbol: its number (a
// voice sentence's item ID, a list's ID), its reference count and whether the
// source leaves it out. Each gives 0, -3 without a program, -9 when the
// handle names no live symbol.
struct ZelSymbolState {
    int16_t Type;
    int16_t Number;
    int16_t RefCnt;
    int16_t NotInCode;
};
ZEL_IMPORT int __cdecl ZelGetSymbolState(ZelHandleType hSymbol, ZelSymbolState* state);
ZEL_IMPORT int __cdecl ZelSetSymbolNumber(ZelHandleType hSymbol, int number);
// The count is kept at 0 or above.
ZEL_IMPORT int __cdecl ZelSetSymbolRefCount(ZelHandleType hSymbol, int refCnt);

// These three names each serve two exports: by reference handle and by name.
// 0; -3 no program; -4 still referenced; -8 may not be deleted; -9 not found.
extern "C++" ZEL_CPP_EXPORT int __cdecl ZelDeleteVariable(ZelHandleType hRef, int force);
extern "C++" ZEL_CPP_EXPORT int __cdecl ZelDeleteVariable(const char* name, int force);
// Adds (change non-zero) or removes one reference on what the reference
// names; by name, -1 adds one to the symbol itself.
extern "C++" ZEL_CPP_EXPORT void __cdecl ZelReferenceVariable(ZelHandleType hRef, int change);
extern "C++" ZEL_CPP_EXPORT void __cdecl ZelReferenceVariable(const char* name, int change);
// Null when the reference names neither a variable nor a constant. By name,
// strip cuts a page parameter's text to the part after its last "$".
extern "C++" ZEL_CPP_EXPORT const ZelVariableInfo* __cdecl ZelGetVariableInfo(ZelHandleType hRef);
extern "C++" ZEL_CPP_EXPORT const ZelVariableInfo* __cdecl ZelGetVariableInfo(const char* name, int strip);

// ---- Structured block data for property sheets ----

// State bits of an exit.
enum {
    ZEL_SDO_EXIT_APPLIES = 0x1000,
    ZEL_SDO_EXIT_CONNECTED = 0x0010,
    ZEL_SDO_EXIT_MAY_BE_BLANK = 0x0001,
};

// These work on the field table of a block type (the editor library's for a
// table id, else the type's own) and on a block's data. Without a current
// program each does nothing and returns the value named last. A type
// without a field table answers as one without fields.

// Byte offset of the named field's value in the data area; -1 for an unknown
// field (0).
ZEL_IMPORT int __cdecl ZelSDOGetSymbolOffset(int nType, const char* pszField);
// The field's data type (255, also for an unknown field).
ZEL_IMPORT BYTE __cdecl ZelSDOGetSymbolType(int nType, const char* pszField);
// Where the field's value lies: in the data area for a check box or radio
// group, the value buffer of an entry field (null until it has one); null
// for an offset outside the data area (null).
ZEL_IMPORT void* __cdecl ZelSDOGetSymbolPtr(int nType, const char* pszField, ZelHandleType hBlock, int nOffset);
// Gives an entry field a new zeroed value buffer of the field's value size
// and returns it; the buffer it had is freed. Without memory the old buffer
// stays and the result is null (null).
ZEL_IMPORT void* __cdecl ZelSDOAllocateMem(int nType, const char* pszField, ZelHandleType hBlock, int nOffset);
// The size of the value buffer ZelSDOAllocateMem gives the field (its
// declared size for a string); 0 for a field without one (0). Internal: the
// designer bounds the texts it copies into a buffer by it.
ZEL_IMPORT int __cdecl ZelSDOGetSymbolSize(int nType, const char* pszField);
// The label of exit n (from 0), or null (null).
ZEL_IMPORT const char* __cdecl ZelSDOGetOutputDataName(int nType, int nExit, ZelHandleType hBlock);
// The name of the block that exit n leads to, "<not connected>", or null
// when there is no exit n (null).
ZEL_IMPORT const char* __cdecl ZelSDOGetOutputDataConnection(int nType, int nExit, ZelHandleType hBlock);
// Exit n's "may stay unconnected" byte in the block's own table copy, made
// first when the block has none; null when there is no exit n (null).
ZEL_IMPORT BYTE* __cdecl ZelSDOGetOutputDataRequired(int nType, int nExit, ZelHandleType hBlock);
// Sets that byte; nothing when the block has no own table copy or no exit n.
ZEL_IMPORT void __cdecl ZelSDOSetOutputDataRequired(int nType, int nExit, ZelHandleType hBlock, BYTE value);
// ZEL_SDO_EXIT_* bits of the exit with that label; 0 for an unknown label
// (0xffff).
ZEL_IMPORT int __cdecl ZelSDOIsOutputOptionalApplicable(int nType, ZelHandleType hBlock, const char* pszLabel);
// Stores whether every entry holds a value and returns the completeness
// check: 1 incomplete, 0 complete (-3; also -9 for a handle that names no
// block).
ZEL_IMPORT int __cdecl ZelSDOIsPBUnfinished(ZelHandleType hBlock, int value);
// Stores the block's icon-finished state.
ZEL_IMPORT void __cdecl ZelSDOSetIconFinished(ZelHandleType hBlock, int value);

// ---- Library and header imports ----

// The name of the library's page (the library recorded upper-cased), or
// null when it could not be recorded (reported).
ZEL_IMPORT const char* __cdecl ZelImportRLL(ZelHandleType hProgram, const char* name, std::ofstream* pLog);
// 1 done; 0 stopped at a library that could not be recorded (batch).
ZEL_IMPORT int __cdecl ZelImportAllRLLs(ZelHandleType hProgram, std::ofstream* pLog);
// Removes the library, its page and the pages named "<library>." on.
ZEL_IMPORT int __cdecl ZelRemoveRLL(ZelHandleType hProgram, const char* name);
ZEL_IMPORT int __cdecl ZelRLLInUse(ZelHandleType hProgram, const char* name);
// The list is flushed without deleting its texts, then holds the names
// (texts the library owns).
ZEL_IMPORT void __cdecl ZelGetRLList(ZelHandleType hProgram, TIListImp<char>* pList);
ZEL_IMPORT void __cdecl ZelGetHeaderList(ZelHandleType hProgram, TIListImp<char>* pList);
// The scratch program is a second program of the caller's, cleared again
// before each call returns. 1 imported, 0 not.
ZEL_IMPORT int __cdecl ZelImportHeader(ZelHandleType hProgram, ZelHandleType hScratch, const char* name,
                                       std::ofstream* pLog);
ZEL_IMPORT int __cdecl ZelImportAllHeaders(ZelHandleType hProgram, ZelHandleType hScratch, std::ofstream* pLog);
// 0 removed, 1 in use, 2 not found.
ZEL_IMPORT int __cdecl ZelRemoveHeader(ZelHandleType hProgram, ZelHandleType hScratch, const char* name);

// ---- Commands, custom PowerBlocks, DLL prototypes and printing ----

#pragma pack(push, 1)
// One entry of a table of texts by value, ended by the value 0x7FFF.
struct ComboStruct {
    int16_t Value;
    const char* Text;
};
#pragma pack(pop)

ZEL_IMPORT void __cdecl ZelDefineStructureCommand(void);
// Refused while a custom PowerBlock is being edited.
ZEL_IMPORT void __cdecl ZelCustomPowerBlockCommand(void);
// 1 when the editor opened on the custom PowerBlock of that name.
ZEL_IMPORT int __cdecl ZelOpenCustomPB(const char* name);
// Opens the DLL prototype editor, or brings the open one forward.
ZEL_IMPORT void __cdecl ZelDefineDLLProtoCommand(void);
ZEL_IMPORT void __cdecl ZelPrintVoiceSentenceCommand(void);
ZEL_IMPORT void __cdecl ZelPrintPBInfoCommand(void);
ZEL_IMPORT void __cdecl ZelPrintAppPB(const char* text, HDC hdc, void* pPrintState, int* pLine, int* pPage);
// The tables are the caller's and must stay valid until the next
// ZelPrintAppPB has returned.
ZEL_IMPORT void __cdecl ZelSetupComboString(int mode, ComboStruct* pLanguages, ComboStruct* pSystemPrompts,
                                            ComboStruct* pRestrictionLists, ComboStruct* pPrompts,
                                            ComboStruct* pFaxItems);
// The number of user-defined sentence types read.
ZEL_IMPORT int __cdecl ZelLoadUserDefINI(void);
ZEL_IMPORT void __cdecl ZelFreeUserDefINI(void);

// ---- Clipboard ----

#pragma pack(push, 1)
// One item of the model clipboard: what was copied, and the user's choice
// for it before a paste. The conflict exports hand out the clipboard's own
// items: a caller's choices land in the clipboard, and the caller's list
// never owns them.
struct TClipInfo {
    char Name[128];         // the name in the clipboard's program
    int16_t Kind;           // 1 block, 2 page, 3 voice sentence, 4 other symbol, 5 structure, 6 fax document
    int16_t PageLocal;      // 1: copied with its page, and its name holds "$"
    int16_t Dependent;      // 1: copied because something else uses it, or with its page
    int16_t DontCopy;       // the choice "Don't Copy"
    int16_t UseExisting;    // the choice "Use Existing Symbol"
    char NewName[128];      // the name chosen; empty for none
    int32_t SentenceNumber; // a voice sentence's number, else -1
    int32_t Reserved1;      // -1
    int32_t SentenceMedia;  // a voice sentence's first component's media, else -1
    uint8_t FromOtherPage;  // 1: a block copied from another page than the current one
};
#pragma pack(pop)
static_assert(sizeof(TClipInfo) == 279, "a clipboard item is 279 bytes");

// The clip type before.
ZEL_IMPORT int __cdecl ZelSetClipType(int clipType);
// What 0 blocks, 1 a page: 1 when the clipboard holds that kind.
ZEL_IMPORT int __cdecl ZelCanIPaste(int what);
ZEL_IMPORT int __cdecl ZelEmptyClipboard(void);
// 0 copied, 1 not.
ZEL_IMPORT int __cdecl ZelCopyPowerblocks(const char* name);
ZEL_IMPORT int __cdecl ZelAddSymToClipboard(const char* name);
ZEL_IMPORT int __cdecl ZelPageToCopy(const char* name, short flag);
// 1 and the page's name in the buffer (size bytes) when the block refers to a
// Verification Block page.
ZEL_IMPORT int __cdecl ZelCheckForSuperVerInCopy(const char* name, char* buffer, int size);
// 1 when the name exists in the current program; the buffer then holds the
// new name, empty when the user kept the name.
ZEL_IMPORT int __cdecl ZelCheckSuperVerBlockForConf(const char* name, char* buffer, int size);
ZEL_IMPORT ZelHandleType __cdecl ZelSetupPasteSuperVerBlock(int mode);
ZEL_IMPORT int __cdecl ZelGetAllNameConflicts(TIListImp<TClipInfo>* pList);
// 1 when the user cancelled the conflict dialog.
ZEL_IMPORT int __cdecl ZelResolveNameConflicts(void);
// The name an item will be pasted under, empty when it is not copied.
ZEL_IMPORT int __cdecl ZelWhatIsNewName(const char* name, char* buffer, int size);
ZEL_IMPORT int __cdecl ZelIsSuperBeingPasted(const char* pageName);
// 0 done, 1 failed.
ZEL_IMPORT short __cdecl ZelPastePowerblocks(int parameterMode, long applicationId);
ZEL_IMPORT int __cdecl ZelUpdateParmsAfterPaste(int useClipProgram);
ZEL_IMPORT int __cdecl ZelDisplayClipboard(void);

}

// The program's blocks one per call, the record overwritten each time; null
// after the last. Another program than the last call's starts again.
ZEL_CPP_EXPORT const ZelBlockIterRecord* __cdecl ZelGetPowerBlockInfo(ZelHandleType hProgram);
