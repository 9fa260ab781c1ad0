// The block-type catalogue: every type's names, palette group, field table
// (an editor-library id, or MODEL for a table this library holds), data
// layout, form kind, dialog template, bitmap and exit-class labels, one row
// per type in id order. The static registration below fills the block-type
// table from it when the library is loaded. The templates of the table-driven
// forms over this library's tables are named after their fields:
// DIALOG_<entries>_<exits>, then _C<check boxes> and _R<choices> per radio
// group; those of the editor library's older types after the type.
#include <new>

#include "catalogue/fieldtab.h"
#include "catalogue/pbnewtbl.h"
#include "catalogue/vertab2.h"
#include "model/pbdef.h"

namespace {

// Picks the data layout a type is registered with. The enumerators are unscoped so that the rows
// can write a bare LIB or MOD, and LayoutOf() turns them into run lists. A new enumerator needs
// its own case there, otherwise its types are registered with a null layout. The layout is stated
// per row because it doesn't follow from the table column: row 283 pairs editor-library table 5144
// with MOD, and row 273 pairs MODEL with LIB.
enum Layout { LIB, WIDE, MOD, MSG, ENT, NONE };
// Marks a row whose field table comes from ModelFieldTable() instead of the editor library. Zero
// can serve as the mark because the library ids used in the rows start at 5001, so no row needs 0
// as a real id. Define() tests for this value and also passes it on as the table id of such a
// type.
enum { MODEL = 0 };

// One row of the catalogue. It is a plain aggregate filled by position, so the order of the fields
// here must match the column order of kCatalogue. Swapping two neighbouring text fields here
// without swapping their columns would still compile and would register, say, bitmap names as
// dialog names. The initialisers are constants, so the rows are ready before any constructor of a
// static object runs, which CatalogueRegistration depends on.
struct CatalogueRow {
    // Must equal the row's position in kCatalogue. Define() finds the row by index and uses that
    // index to look up the field and exit tables, but it hands this stored value to DefinePB. In a
    // row out of place the two would differ, and a type would be registered under one id with the
    // tables of another.
    int16_t id;
    // Not always the display name with a prefix: row 2 has the code name bVEntry and the display
    // name VEntry, while VEntry is itself the code name of row 180. A lookup must therefore know
    // which of the two names it has been given.
    const char* codeName;
    // Not unique, so it can't serve as a key. "Menu" belongs to types 0 and 402, "Listen" to 218
    // and 363, and "Get Call Info" to 231 and 295.
    const char* displayName;
    // Given per row because it can't be worked out from the code name: FFileRead (30) is filed
    // under "bV", FFileWrite (31) under "bMMB" and FFileCopy (118) under "bMDL". The spelling
    // counts as written, so "bV" and "vB" are two groups, as are "N/A" and "NA".
    const char* group;
    // Has to be written out because the library ids don't run parallel to the type ids. Type 328
    // has table 5195 but type 329 has 5198, since 5196 and 5197 belong to types 100 and 102. The
    // last block is regular: 393 to 415 map to 10271 to 10293, a constant distance of 9878. The
    // largest id fits easily in 16 unsigned bits, and a constant too large for the field would be
    // rejected by the compiler as a narrowing conversion.
    uint16_t table;  // editor-library id, or MODEL
    // Held as an enumerator, not as a pointer to the run list, which keeps the rows short.
    // LayoutOf() resolves it once, while the type is being registered.
    Layout layout;
    // Goes together with the dialog column. The rows with 3 are those whose template name carries
    // radio groups, such as 87 with DIALOG_1_2_R4 and 130 to 132. The field table doesn't settle
    // the value: 339 and 340 have library tables and the LIB layout like their neighbours, yet use
    // 1 where most such rows use 4.
    int16_t form;
    // For a table-driven form the name encodes the shape of the field table, so the two must
    // change together. DIALOG_5_1_C5_R16_R8_R16_R8 of type 130 reads as five entries, one exit,
    // five check boxes and four radio groups of 16, 8, 16 and 8 choices. Types with the same shape
    // share a template: DIALOG_1_2 serves 38, 39, 42 and many more. Names made from the type are
    // in capitals even where the code name is not, as for QVGAM_TEL_GenerateDTMF (14).
    const char* dialog;
    // May be null, as it is for types 1 to 4, and the null goes on to DefinePB unchanged. Several
    // types can name the same picture: ADDFAXCV is used by 152, 154 and 292, and UITEST by a long
    // run of types from 301 on. Renaming or dropping a bitmap therefore means searching the whole
    // column first.
    const char* bitmap;
    // Passed on as it stands, null included, so the default text isn't filled in by this code.
    // Some rows spell out the default: type 13 gives "Completed*" although null stands for the
    // same label. Type 9 shows a real override, "Got Char*".
    const char* success;  // null: "Completed*"
    // Independent of the success label, so one can be given while the other is left null, as in
    // row 0. The usual reason to set it is an outcome other than a plain failure: "Timeout*" for
    // type 17, "Not Found*" for 109 and "Invalid*" for 180.
    const char* failure;  // null: "Failed*"
};

// clang-format off
const CatalogueRow kCatalogue[BLOCK_TYPE_COUNT] = {
//   id  code name  display name  group  table  layout  form  dialog  bitmap  success  failure
    {0, "VMenu", "Menu", "V", 5077, LIB, 4, "DIALOG_VMENU", "VOICEMENU2", nullptr, "Failed*"},
    {1, "VMessage", "VMessage", "bV", MODEL, MSG, 0, "DIALOG_MSG", nullptr, nullptr, nullptr},
    {2, "bVEntry", "VEntry", "bV", MODEL, ENT, 0, "DIALOG_ENTRY", nullptr, nullptr, nullptr},
    {3, "bVRecord", "VRecord", "bV", MODEL, MOD, 0, "DIALOG_REC", nullptr, nullptr, nullptr},
    {4, "VFile", "VFile", "bV", MODEL, MOD, 1, "DIALOG_3_2", nullptr, nullptr, nullptr},
    {5, "TOffHook", "Answer Call", "T", MODEL, MOD, 1, "DIALOG_0_1", "OFFHOOK", nullptr, nullptr},
    {6, "TOnHook", "Disconnect Call", "T", MODEL, MOD, 1, "DIALOG_0_1", "ONHOOK", nullptr, nullptr},
    {7, "TWaitCall", "Wait for Call", "bV", 5071, LIB, 4, "DIALOG_TWAITCALL", "WAITCALL", "Completed*", "Failed*"},
    {8, "KKbdGetString", "Get String", "bV", MODEL, MOD, 1, "DIALOG_2_1", "GETSTRING", nullptr, nullptr},
    {9, "KKbdGetChar", "Get Character", "bV", MODEL, MOD, 1, "DIALOG_2_2_C2", "GETCHARACTER", "Got Char*", "No Char*"},
    {10, "bMMBGetNxtName", "MMBGetNxtName", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {11, "QVGAM_FILE_OPENFILE", "Open File", "F", 5224, LIB, 4, "DIALOG_QVGAM_FILE_OPENFILE", "OPENFILE", nullptr, nullptr},
    {12, "QVGAM_FILE_CLOSEFILE", "Close File", "F", 5225, LIB, 4, "DIALOG_QVGAM_FILE_CLOSEFILE", "CLOSEFILE", nullptr, nullptr},
    {13, "QVGAM_TEL_CALLOUT", "Call Out", "T", 5072, LIB, 4, "DIALOG_QVGAM_TEL_CALLOUT", "CALLOUT", "Completed*", "Failed*"},
    {14, "QVGAM_TEL_GenerateDTMF", "Generate DTMF", "T", 5073, LIB, 4, "DIALOG_QVGAM_TEL_GENERATEDTMF", "DIALNO2", "Completed*", "Failed*"},
    {15, "OLogClear", "Clear Menu Log", "bV", MODEL, MOD, 1, "DIALOG_2_1", "CLEARMENULOG", nullptr, nullptr},
    {16, "UClearVariable", "Clear Variable", "U", MODEL, MOD, 1, "DIALOG_1_1", "CLEARVARIABLES", nullptr, nullptr},
    {17, "VToneGetString", "Get Key String", "V", 5065, LIB, 4, "DIALOG_VTONEGETSTRING", "GETTNESTRING2", "Completed*", "Timeout*"},
    {18, "OLogGetEq", "Get = Menu Log", "bV", MODEL, MOD, 1, "DIALOG_3_2", "GETEQUALMENULOG", nullptr, nullptr},
    {19, "WKillScrnRegion", "Kill Region", "bV", MODEL, MOD, 1, "DIALOG_1_1", "KILLREGION", nullptr, nullptr},
    {20, "VMail", "VMail", "bV", MODEL, MOD, 1, "DIALOG_4_2", nullptr, nullptr, nullptr},
    {21, "bVMultiMail", "VMultiMail", "bV", MODEL, MOD, 0, "DIALOG_MULTI", nullptr, nullptr, nullptr},
    {22, "SWWaitLoopDrop", "Wait for Hangup", "bV", 5076, LIB, 4, "DIALOG_SWWAITLOOPDROP", "WAITHANGUP", "Completed*", "Timeout*"},
    {23, "FUniqueFile", "Get Unique File", "bV", MODEL, MOD, 1, "DIALOG_2_1", "QETUNIQUEFILE", nullptr, nullptr},
    {24, "WClearScrnRegion", "Clear Region", "bV", MODEL, MOD, 1, "DIALOG_1_1", "CLEARREGION", nullptr, nullptr},
    {25, "WClearScreen", "Clear Screen", "bV", MODEL, MOD, 1, "DIALOG_0_1", "CLEARSCREEN", nullptr, nullptr},
    {26, "PCompare", "Compare Values", "P", MODEL, MOD, 0, "DIALOG_2_3", "COMPAREVALUES", nullptr, nullptr},
    {27, "PAssign", "Assign", "P", MODEL, MOD, 0, "DIALOG_2_1", "ASSIGN", nullptr, nullptr},
    {28, "OLogGetFirst", "Get 1st Menu Log", "bV", MODEL, MOD, 1, "DIALOG_2_2", "GET1STMENULOG", nullptr, nullptr},
    {29, "OLogGetNext", "Get Next Menu Log", "bV", MODEL, MOD, 1, "DIALOG_1_2", "GETNEXTMENULOG", nullptr, nullptr},
    {30, "FFileRead", "Read From File", "bV", MODEL, MOD, 1, "DIALOG_4_2", "READFROMFILE2", nullptr, nullptr},
    {31, "FFileWrite", "Write to File", "bMMB", MODEL, MOD, 1, "DIALOG_4_1", "WRITETOFILE2", nullptr, nullptr},
    {32, "SStringAdd", "Add Strings", "S", MODEL, MOD, 1, "DIALOG_2_1", "ADDSTRINGS2", nullptr, nullptr},
    {33, "WWriteScrnRegion", "Write to Trace Window", "bMMB", MODEL, MOD, 1, "DIALOG_2_1_C1", "WRITETOREGION", nullptr, nullptr},
    {34, "bMMailCount", "MMailCount", "bM", MODEL, MOD, 1, "DIALOG_4_1", nullptr, nullptr, nullptr},
    {35, "bMMailCountOwnr", "MMailCountOwnr", "bM", MODEL, MOD, 1, "DIALOG_3_1", nullptr, nullptr, nullptr},
    {36, "bMMailGetFirst", "MMailGetFirst", "bM", MODEL, MOD, 1, "DIALOG_3_2", nullptr, nullptr, nullptr},
    {37, "bMMailGetLast", "MMailGetLast", "bM", MODEL, MOD, 1, "DIALOG_3_2", nullptr, nullptr, nullptr},
    {38, "bMMailGetNext", "MMailGetNext", "bM", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {39, "bMMailGetPrev", "MMailGetPrev", "bM", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {40, "bMMailGetRandom", "MMailGetRandom", "bM", MODEL, MOD, 1, "DIALOG_3_2", nullptr, nullptr, nullptr},
    {41, "bMMailGetFstAftr", "MMailGetFstAftr", "bM", MODEL, MOD, 1, "DIALOG_4_2", nullptr, nullptr, nullptr},
    {42, "bMMailGetNxtAftr", "MMailGetNxtAftr", "bM", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {43, "bMMailDelete", "MMailDelete", "bM", MODEL, MOD, 1, "DIALOG_1_1", nullptr, nullptr, nullptr},
    {44, "bMMailCopy", "MMailCopy", "bM", MODEL, MOD, 1, "DIALOG_3_1", nullptr, nullptr, nullptr},
    {45, "bMMailForward", "MMailForward", "bM", MODEL, MOD, 1, "DIALOG_7_1", nullptr, nullptr, nullptr},
    {46, "bMMailAdd", "MMailAdd", "bM", MODEL, MOD, 1, "DIALOG_7_1", nullptr, nullptr, nullptr},
    {47, "FFileReadLine", "Read a Line", "bMMB", MODEL, MOD, 1, "DIALOG_2_2", "READALINE2", nullptr, nullptr},
    {48, "bMMailUpdate", "MMailUpdate", "bM", MODEL, MOD, 1, "DIALOG_7_1", nullptr, nullptr, nullptr},
    {49, "bMMBGetFstRnge", "MMBGetFstRnge", "bMMB", MODEL, MOD, 1, "DIALOG_13_2", nullptr, nullptr, nullptr},
    {50, "bMMBGetLstRnge", "MMBGetLstRnge", "bMMB", MODEL, MOD, 1, "DIALOG_13_2", nullptr, nullptr, nullptr},
    {51, "bMMBGetRndRnge", "MMBGetRndRnge", "bMMB", MODEL, MOD, 1, "DIALOG_13_2", nullptr, nullptr, nullptr},
    {52, "bMMBGetNxtRnge", "MMBGetNxtRnge", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {53, "bMMBGetPrvRnge", "MMBGetPrvRnge", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {54, "bMMBGetID", "MMBGetID", "bMMB", MODEL, MOD, 1, "DIALOG_2_2", nullptr, nullptr, nullptr},
    {55, "bMMBGetXten", "MMBGetXten", "bMMB", MODEL, MOD, 1, "DIALOG_2_2", nullptr, nullptr, nullptr},
    {56, "bMMBGetFstName", "MMBGetFstName", "bMMB", MODEL, MOD, 1, "DIALOG_2_2", nullptr, nullptr, nullptr},
    {57, "bMMBGetAfter", "MMBGetAfter", "bMMB", MODEL, MOD, 1, "DIALOG_2_2", nullptr, nullptr, nullptr},
    {58, "bMMBGetBefore", "MMBGetBefore", "bMMB", MODEL, MOD, 1, "DIALOG_2_2", nullptr, nullptr, nullptr},
    {59, "bMMBGetPrevTime", "MMBGetPrevTime", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {60, "bMMBGetNextTime", "MMBGetNextTime", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {61, "bMMBGetFstNames", "MMBGetFstNames", "bMMB", MODEL, MOD, 1, "DIALOG_4_2", nullptr, nullptr, nullptr},
    {62, "bMMBGetNxtNames", "MMBGetNxtNames", "bMMB", MODEL, MOD, 1, "DIALOG_3_2", nullptr, nullptr, nullptr},
    {63, "bMPINGet", "MPINGet", "bMPIN", MODEL, MOD, 1, "DIALOG_2_2", nullptr, nullptr, nullptr},
    {64, "bMPINFree", "MPINFree", "bMPIN", MODEL, MOD, 1, "DIALOG_2_1", nullptr, nullptr, nullptr},
    {65, "bMMBAdd", "MMBAdd", "bMMB", MODEL, MOD, 1, "DIALOG_20_1", nullptr, nullptr, nullptr},
    {66, "bMMBUpdate", "MMBUpdate", "bMMB", MODEL, MOD, 1, "DIALOG_20_1", nullptr, nullptr, nullptr},
    {67, "bMMBDelete", "MMBDelete", "bMMB", MODEL, MOD, 1, "DIALOG_1_1", nullptr, nullptr, nullptr},
    {68, "bMDLGetFst", "MDLGetFst", "bMDL", MODEL, MOD, 1, "DIALOG_2_2", nullptr, nullptr, nullptr},
    {69, "bMDLGetNxt", "MDLGetNxt", "bMDL", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {70, "bMDLGetFstMember", "MDLGetFstMember", "bMDL", MODEL, MOD, 1, "DIALOG_3_2", nullptr, nullptr, nullptr},
    {71, "bMDLGetNxtMember", "MDLGetNxtMember", "bMDL", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {72, "bMDLGetFstWith", "MDLGetFstWith", "bMDL", MODEL, MOD, 1, "DIALOG_2_2", nullptr, nullptr, nullptr},
    {73, "bMDLGetNextWith", "MDLGetNextWith", "bMDL", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {74, "bMDLUpdate", "MDLUpdate", "bMDL", MODEL, MOD, 1, "DIALOG_4_1", nullptr, nullptr, nullptr},
    {75, "bMDLAdd", "MDLAdd", "bMDL", MODEL, MOD, 1, "DIALOG_4_1", nullptr, nullptr, nullptr},
    {76, "bMDLDelete", "MDLDelete", "bMDL", MODEL, MOD, 1, "DIALOG_1_1", nullptr, nullptr, nullptr},
    {77, "DDBOpen", "Open Database", "bMMB", MODEL, MOD, 1, "DIALOG_5_1", nullptr, nullptr, nullptr},
    {78, "DDBGetFirst", "Get First", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {79, "DDBGetNext", "Get Next", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {80, "DDBGetLast", "Get Last", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {81, "DDBGetPrev", "Get Previous", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {82, "DDBGetEqual", "Get Equal", "bMMB", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {83, "DDBUpdate", "Update Current", "bMMB", MODEL, MOD, 1, "DIALOG_1_1", nullptr, nullptr, nullptr},
    {84, "DDBInsert", "Insert", "bMDL", MODEL, MOD, 1, "DIALOG_1_1", nullptr, nullptr, nullptr},
    {85, "DDBDelete", "Delete Current", "bMDL", MODEL, MOD, 1, "DIALOG_1_1", nullptr, nullptr, nullptr},
    {86, "DDBSwitchKeys", "New Key Current", "bMDL", MODEL, MOD, 1, "DIALOG_3_1", nullptr, nullptr, nullptr},
    {87, "DDBLock", "Lock Current", "bMDL", MODEL, MOD, 3, "DIALOG_1_2_R4", nullptr, nullptr, nullptr},
    {88, "DDBUnlock", "Unlock Current", "bMDL", MODEL, MOD, 1, "DIALOG_1_1", nullptr, nullptr, nullptr},
    {89, "DDBClose", "Close DB", "bMDL", MODEL, MOD, 1, "DIALOG_1_1", nullptr, nullptr, nullptr},
    {90, "DDBGetGreater", "Get Record >", "bMDL", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {91, "DDBGetLess", "Get Record <", "bMDL", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {92, "DDBGetGreaterEq", "Get Record >=", "bMDL", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {93, "DDBGetLessEq", "Get Record <=", "bMDL", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {94, "DDBNewKey", "New Key", "bMDL", MODEL, MOD, 1, "DIALOG_3_1", nullptr, nullptr, nullptr},
    {95, "bMMailGetLstBef", "MMailGetLstBef", "bM", MODEL, MOD, 1, "DIALOG_4_2", nullptr, nullptr, nullptr},
    {96, "bMMailGetPrevBef", "MMailGetPrevBef", "bM", MODEL, MOD, 1, "DIALOG_1_2", nullptr, nullptr, nullptr},
    {97, "bMMailOpen", "MMailOpen", "bM", MODEL, MOD, 1, "DIALOG_4_1", nullptr, nullptr, nullptr},
    {98, "bMDLOpen", "MDLOpen", "bMDL", MODEL, MOD, 1, "DIALOG_5_1", nullptr, nullptr, nullptr},
    {99, "bMMBOpen", "MMBOpen", "bMMB", MODEL, MOD, 1, "DIALOG_5_1", nullptr, nullptr, nullptr},
    {100, "PChainByID", "Chain by ID", "P", 5196, LIB, 4, "DIALOG_PCHAINBYID", "CHAINBYID", nullptr, nullptr},
    {101, "FFileWriteLine", "Write a Line", "bMDL", MODEL, MOD, 1, "DIALOG_2_1", "WRITEALINE2", nullptr, nullptr},
    {102, "PChainByFile", "Chain by File", "P", 5197, LIB, 4, "DIALOG_PCHAINBYFILE", "CHAINBYFILE", nullptr, nullptr},
    {103, "bPCallPB", "PCallPB", "bP", MODEL, MOD, 1, "DIALOG_0_2", nullptr, nullptr, nullptr},
    {104, "bPReturn", "PReturn", "bP", MODEL, MOD, 1, "DIALOG_1_0", nullptr, nullptr, nullptr},
    {105, "SSubString", "Get Substring", "S", MODEL, MOD, 1, "DIALOG_4_1", "GETSUBSTRING", nullptr, nullptr},
    {106, "SStringLen", "Get String Length", "S", MODEL, MOD, 1, "DIALOG_2_1", "GETSTRGLENGTH", nullptr, nullptr},
    {107, "SStringUpper", "To Uppercase", "S", MODEL, MOD, 1, "DIALOG_1_1", "TOUPPERCASE", nullptr, nullptr},
    {108, "SStringLower", "To Lowercase", "S", MODEL, MOD, 1, "DIALOG_1_1", "TOLOWERCASE", nullptr, nullptr},
    {109, "SStringFind", "Find String", "S", MODEL, MOD, 1, "DIALOG_3_2", "FINDSTRING2", "Found*", "Not Found*"},
    {110, "SStringReplace", "Replace String", "S", MODEL, MOD, 1, "DIALOG_3_2", "REPLACESTRING", "Completed*", "Not Found*"},
    {111, "SStringInsert", "Insert String", "S", MODEL, MOD, 1, "DIALOG_3_1", "INSERTSTRING", nullptr, nullptr},
    {112, "SStringNumComp", "Compare As Number", "S", MODEL, MOD, 1, "DIALOG_2_4", "COMPASNO", nullptr, nullptr},
    {113, "UGetDateNum", "Get Date Number", "U", MODEL, MOD, 1, "DIALOG_1_1", "GETDATENUMB", nullptr, nullptr},
    {114, "UGetDateStr", "Get Date String", "U", MODEL, MOD, 1, "DIALOG_1_1", "GETDATESTRING", nullptr, nullptr},
    {115, "UDateNumToStr", "Date Num to String", "U", MODEL, MOD, 1, "DIALOG_2_1", "DATENUMTOSTRING", nullptr, nullptr},
    {116, "UDateStrToNum", "Date String to Num", "U", MODEL, MOD, 1, "DIALOG_2_1", "DATESTRINGTONUMB", nullptr, nullptr},
    {117, "QVGAM_FILE_DELFILE", "Delete File", "F", MODEL, MOD, 1, "DIALOG_1_2", "DELETEFILE", nullptr, nullptr},
    {118, "FFileCopy", "Copy File", "bMDL", MODEL, MOD, 1, "DIALOG_2_1", "COPYFILE", nullptr, nullptr},
    {119, "QVGAM_FILE_FILEEXISTS", "Does File Exist?", "bF", MODEL, MOD, 1, "DIALOG_1_2", "DOESFILEEXIST", nullptr, nullptr},
    {120, "OStatsGetProg", "Get Program Stats", "bMDL", MODEL, MOD, 1, "DIALOG_7_1", "GETPROGSTATS", nullptr, nullptr},
    {121, "OErrorLogAdd", "Log Error", "O", 5079, LIB, 4, "DIALOG_OERRORLOGADD", "LOGERROR", nullptr, nullptr},
    {122, "PRunProgram", "Run a Program", "bMDL", MODEL, MOD, 1, "DIALOG_1_1", "RUNAPROG", nullptr, nullptr},
    {123, "VBeep", "Play a Beep", "bMDL", MODEL, MOD, 1, "DIALOG_2_1", "PLAYBEEP", nullptr, nullptr},
    {124, "VToneClear", "Clear Keys", "bMDL", MODEL, MOD, 1, "DIALOG_0_1", "CLEARTONES", nullptr, nullptr},
    {125, "VChannelStop", "Stop Channel", "bM", MODEL, MOD, 1, "DIALOG_1_1", "STOPCHAN2", nullptr, nullptr},
    {126, "PEndProgram", "End Program", "P", MODEL, MOD, 1, "DIALOG_0_0", "ENDPROGRAM", nullptr, nullptr},
    {127, "QVGAM_TEL_TransferCall", "Transfer Call", "T", 5075, LIB, 4, "DIALOG_QVGAM_TEL_TRANSFERCALL", "CALLXFER2", "Completed*", "Failed*"},
    {128, "FFileSeek", "Seek to Byte #", "bM", MODEL, MOD, 1, "DIALOG_2_1", "SEEKTOBYTE", nullptr, nullptr},
    {129, "VCallState", "VCallState", "bV", MODEL, MOD, 1, "DIALOG_0_6", nullptr, nullptr, nullptr},
    {130, "WDefScrnRegion", "Define Region", "bM", MODEL, MOD, 3, "DIALOG_5_1_C5_R16_R8_R16_R8", "DEFINEREGION", nullptr, nullptr},
    {131, "WSetScrnRgnAttr", "Region Attributes", "bM", MODEL, MOD, 3, "DIALOG_1_1_C1_R16_R8", "REGIONATTRIBUTES", nullptr, nullptr},
    {132, "WWriteScrnAbs", "Write Absolute", "bM", MODEL, MOD, 3, "DIALOG_3_1_C1_R16_R8", "WRITEABSOLUTE", nullptr, nullptr},
    {133, "VSpeedVolume", "Speed Volume Keys", "bM", 5086, LIB, 4, "DIALOG_VSPEEDVOLUME", "SPDVOLKEYS", nullptr, nullptr},
    {134, "UPauseProgram", "Pause Program", "U", 5100, LIB, 4, "DIALOG_UPAUSEPROGRAM", "PAUSEPROGRAM", nullptr, nullptr},
    {135, "VChannelParms", "VChannelParms", "bV", MODEL, MOD, 1, "DIALOG_21_1", nullptr, nullptr, nullptr},
    {136, "SStringCharIns", "Insert Char", "S", MODEL, MOD, 1, "DIALOG_3_1", "INSERTCHAR", nullptr, nullptr},
    {137, "PAdd", "Add", "P", MODEL, MOD, 0, "DIALOG_3_1", "ADD2", nullptr, nullptr},
    {138, "PSubtract", "Subtract", "P", MODEL, MOD, 0, "DIALOG_3_1", "SUBTRACT", nullptr, nullptr},
    {139, "PMultiply", "Multiply", "P", MODEL, MOD, 1, "DIALOG_3_1", "MULTIPLY2", nullptr, nullptr},
    {140, "PDivide", "Divide", "P", MODEL, MOD, 1, "DIALOG_3_1", "DIVIDE2", nullptr, nullptr},
    {141, "PIncrementAndCmp", "Loop", "P", MODEL, MOD, 1, "DIALOG_2_2", "LOOP", nullptr, nullptr},
    {142, "Start", "Start", "Sys", MODEL, MOD, 1, "DIALOG_0_1", "OSTRA_START", nullptr, nullptr},
    {143, "UHandleEvent", "UHandleEvent", "bU", MODEL, MOD, 1, "DIALOG_10_2", nullptr, nullptr, nullptr},
    {144, "UEndErrProcess", "End Error", "E", MODEL, MOD, 1, "DIALOG_0_1", "UENDERRPROCESS", nullptr, nullptr},
    {145, "DXBaseOpen", "Open XBase DB", "bM", MODEL, MOD, 1, "DIALOG_6_1", nullptr, nullptr, nullptr},
    {146, "DXBaseSwitchTag", "Switch XBase Tag", "bM", MODEL, MOD, 1, "DIALOG_3_1", nullptr, nullptr, nullptr},
    {147, "VParmGet", "Get Voice Parms", "bM", 5104, LIB, 4, "DIALOG_VPARMGET", "GETVCEPARMS", nullptr, nullptr},
    {148, "VParmSet", "Set Voice Parms", "bM", 5103, LIB, 4, "DIALOG_VPARMSET", "SETVCEPARMS", nullptr, nullptr},
    {149, "XFaxAddDocument", "Add Fax Document", "bM", 5001, LIB, 4, "DIALOG_XFAXADDDOCUMENT", "ADDFAX", nullptr, nullptr},
    {150, "XFaxSchedule", "Schedule Fax", "bP", 5002, LIB, 4, "DIALOG_XFAXSCHEDULE", "SCHEDFAX2", nullptr, nullptr},
    {151, "XFaxAddHeader", "Add Fax Header", "bP", 5003, LIB, 4, "DIALOG_XFAXADDHEADER", "ADDFXHD", nullptr, nullptr},
    {152, "XFaxAddCover", "Add Fax Cover", "bP", 5004, WIDE, 4, "DIALOG_XFAXADDCOVER", "ADDFAXCV", nullptr, nullptr},
    {153, "XFaxParmSet", "Set Fax Parms", "bP", 5105, LIB, 4, "DIALOG_XFAXPARMSET", "SETFXPARMS", nullptr, nullptr},
    {154, "XFaxAddCoverFile", "Add Cover File", "bP", 5007, LIB, 4, "DIALOG_XFAXADDCOVERFILE", "ADDFAXCV", nullptr, nullptr},
    {155, "XFaxPutBackReq", "Put Back Request", "bP", MODEL, MOD, 1, "DIALOG_0_1", "PUTBKREQ2", nullptr, nullptr},
    {156, "XFaxDeleteReq", "Delete Request", "bP", 5107, LIB, 4, "DIALOG_XFAXDELETEREQ", "DELETERQST", nullptr, nullptr},
    {157, "XFaxGetAndSend", "Get+Send Request", "bP", 5009, LIB, 4, "DIALOG_XFAXGETANDSEND", "GETSNDFXRQ2", nullptr, nullptr},
    {158, "QVGAM_FAX_SENDFAX", "Send Fax", "X", 5005, LIB, 4, "DIALOG_QVGAM_FAX_SENDFAX", "SENDFAX", nullptr, nullptr},
    {159, "XFaxBcastBegin", "Begin Broadcast", "bP", 5008, LIB, 4, "DIALOG_XFAXBCASTBEGIN", "FAXBEGINBROADCAST", nullptr, nullptr},
    {160, "QVGAM_FAX_RECEIVEFAX", "Receive Fax", "X", 5006, LIB, 4, "DIALOG_QVGAM_FAX_RECEIVEFAX", "RECFAX2", nullptr, nullptr},
    {161, "XFaxGetReq", "Get Fax Request", "bP", 5011, LIB, 4, "DIALOG_XFAXGETREQ", "GETFXREQUEST2", nullptr, nullptr},
    {162, "XFaxChangeDBs", "Change Fax DBs", "bP", 5010, LIB, 4, "DIALOG_XFAXCHANGEDBS", "CHGFAXDBS", nullptr, nullptr},
    {163, "SQLConnect", "Connect to DB", "bP", 5012, LIB, 0, "", "CNNCTTODB", nullptr, nullptr},
    {164, "SQLDefineQuery", "Define Query", "bP", 5013, LIB, 0, "", "DEFQUERY2", nullptr, nullptr},
    {165, "SQLEndStatement", "End SQL", "bP", 5014, LIB, 4, "DIALOG_SQLENDSTATEMENT", "ENDQUERY", nullptr, nullptr},
    {166, "SQLFetchNext", "Fetch Next", "bP", 5015, LIB, 4, "DIALOG_SQLFETCHNEXT", "GETNEXT", nullptr, nullptr},
    {167, "SQLFetchPrev", "Fetch Prev", "bP", 5016, LIB, 4, "DIALOG_SQLFETCHPREV", "GETPREV", nullptr, nullptr},
    {168, "SQLBeginTrans", "Start Transaction", "bP", 5017, LIB, 4, "DIALOG_SQLBEGINTRANS", "STARTTRANS", nullptr, nullptr},
    {169, "SQLEndTrans", "End Transaction", "bP", 5018, LIB, 4, "DIALOG_SQLENDTRANS", "ENDTRANS", nullptr, nullptr},
    {170, "SQLDisconnect", "Disconnect DB", "bP", 5019, LIB, 4, "DIALOG_SQLDISCONNECT", "DISCNNTDB", nullptr, nullptr},
    {171, "SQLRecUpdate", "Update Record", "bP", 5020, LIB, 4, "DIALOG_SQLRECUPDATE", "UPDATEREC2", nullptr, nullptr},
    {172, "SQLRecInsert", "Insert Record", "bP", 5021, LIB, 4, "DIALOG_SQLRECINSERT", "INSERTREC2", nullptr, nullptr},
    {173, "SQLRecDelete", "Delete Record", "bP", 5022, LIB, 4, "DIALOG_SQLRECDELETE", "DELETEREC", nullptr, nullptr},
    {174, "SQLRecLock", "Lock Record", "bP", 5023, LIB, 4, "DIALOG_SQLRECLOCK", "LOCKREC", nullptr, nullptr},
    {175, "SQLDefineUpdate", "Define Update", "bP", 5024, LIB, 0, "", "UPDATE2", nullptr, nullptr},
    {176, "SQLInsert", "Define Insert", "bP", 5025, LIB, 0, "", "INSERT2", nullptr, nullptr},
    {177, "SQLDefineDelete", "Define Delete", "bU", 5026, LIB, 0, "", "ZELDELETE", nullptr, nullptr},
    {178, "QVGAM_VCEPLAY", "Play Voice", "V", 5028, LIB, 4, "DIALOG_QVGAM_VCEPLAY", "PLAYVOICE3", nullptr, nullptr},
    {179, "XFaxMakeDocument", "Make Fax Document", "bU", 5029, LIB, 4, "DIALOG_XFAXMAKEDOCUMENT", "MAKEFXDOCU", nullptr, nullptr},
    {180, "VEntry", "Enter Digits", "V", 5027, LIB, 4, "DIALOG_VENTRY", "ENTERDIGS2", "Valid*", "Invalid*"},
    {181, "PEndBlock", "End Block", "P", MODEL, NONE, 0, "", "ENDPAGE", nullptr, nullptr},
    {182, "MMMailCount", "Count Messages", "bU", 5031, LIB, 4, "DIALOG_MMMAILCOUNT", "COUNTMSSGS", nullptr, nullptr},
    {183, "MMMailChange", "Change Mail", "bU", 5030, LIB, 4, "DIALOG_MMMAILCHANGE", "CHANGEMAIL", nullptr, nullptr},
    {184, "MMMailOutQFlush", "Flush Outgoing", "bU", 5032, LIB, 4, "DIALOG_MMMAILOUTQFLUSH", "FLUSHOUTGO", nullptr, nullptr},
    {185, "MMMailForward", "Forward Mail", "bU", 5033, LIB, 4, "DIALOG_MMMAILFORWARD", "FORWRDMAIL", nullptr, nullptr},
    {186, "MMMailGet", "Get Mail", "bU", 5034, LIB, 4, "DIALOG_MMMAILGET", "GETMAIL", nullptr, nullptr},
    {187, "MMMailReply", "Reply to Mail", "bU", 5035, LIB, 4, "DIALOG_MMMAILREPLY", "REPLYTOMAIL2", nullptr, nullptr},
    {188, "MMMailSend", "Send Mail", "bU", 5036, LIB, 4, "DIALOG_MMMAILSEND", "SENDMAIL", nullptr, nullptr},
    {189, "MMMailDelete", "Delete Mail", "bU", 5037, LIB, 4, "DIALOG_MMMAILDELETE", "DELETEMAIL", nullptr, nullptr},
    {190, "MMMailBoxChange", "Change Mailbox", "bU", 5038, LIB, 4, "DIALOG_MMMAILBOXCHANGE", "CHANGEMB", nullptr, nullptr},
    {191, "MMMailBoxAdd", "Add Mailbox", "bU", 5039, LIB, 4, "DIALOG_MMMAILBOXADD", "ADDMB", nullptr, nullptr},
    {192, "MMMailBoxDelete", "Delete Mailbox", "bU", 5040, LIB, 4, "DIALOG_MMMAILBOXDELETE", "DELETEMB", nullptr, nullptr},
    {193, "MMMailBoxGet", "Get Mailbox", "bU", 5041, LIB, 4, "DIALOG_MMMAILBOXGET", "GETMAILBOX", nullptr, nullptr},
    {194, "MMMailDeliver", "Deliver Mail", "bU", 5148, LIB, 4, "DIALOG_MMMAILDELIVER", "DeliverMail", nullptr, nullptr},
    {195, "MMDLDel", "Delete DL Info", "bU", 5043, LIB, 4, "DIALOG_MMDLDEL", "DELDLINFO", nullptr, nullptr},
    {196, "MMDLGet", "Get Dist List", "bU", 5044, LIB, 4, "DIALOG_MMDLGET", "GETDISLIST", nullptr, nullptr},
    {197, "MMDLAdd", "Add DL Member", "bU", 5045, LIB, 4, "DIALOG_MMDLADD", "ADDDLMEM", nullptr, nullptr},
    {198, "SWConnect", "Connect Devices", "bU", 5046, LIB, 4, "DIALOG_SWCONNECT", "CONNECTDEVICES", nullptr, nullptr},
    {199, "SWDisconnect", "Disconnect Device", "bU", 5047, LIB, 4, "DIALOG_SWDISCONNECT", "DISCNNCTDEVICES", nullptr, nullptr},
    {200, "SWGetDevice", "Get Device", "bU", 5048, LIB, 4, "DIALOG_SWGETDEVICE", "GETDEVICE", nullptr, nullptr},
    {201, "SWDropDevice", "Drop Device", "bU", 5049, LIB, 4, "DIALOG_SWDROPDEVICE", "DROPDEVICE", nullptr, nullptr},
    {202, "SWSetAutoSwitch", "Set Auto-Switch", "bU", 5050, LIB, 4, "DIALOG_SWSETAUTOSWITCH", "SETAUTOSWITCH", nullptr, nullptr},
    {203, "SWGetNewHndl", "Get New Handle", "bU", 5051, LIB, 4, "DIALOG_SWGETNEWHNDL", "GETNEWHANDLE", nullptr, nullptr},
    {204, "CSetSerialParms", "Set Parameters", "bU", 5052, LIB, 4, "DIALOG_CSETSERIALPARMS", "SETPARAMETERS", nullptr, nullptr},
    {205, "CGetSerialParms", "Get Parameters", "bU", 5053, LIB, 4, "DIALOG_CGETSERIALPARMS", "GETPARAMETERS", nullptr, nullptr},
    {206, "CReadSerialPort", "Read From Port", "bU", 5054, LIB, 4, "DIALOG_CREADSERIALPORT", "READFROMPORT", "Completed*", "Timeout*"},
    {207, "CReadSerialPortStr", "Read String", "bU", 5055, LIB, 4, "DIALOG_CREADSERIALPORTSTR", "READSTRING", "Completed*", "Timeout*"},
    {208, "CWrtSerialPort", "Write to Serial", "Sys", 5056, LIB, 4, "DIALOG_CWRTSERIALPORT", "WRITETOSERIAL", "Completed*", "Timeout*"},
    {209, "CWrtSrlPortStr", "Write String", "Sys", 5057, LIB, 4, "DIALOG_CWRTSRLPORTSTR", "WRITESTRING", "Completed*", "Timeout*"},
    {210, "CFlshSerialPort", "Flush Port", "Sys", 5058, LIB, 4, "DIALOG_CFLSHSERIALPORT", "FLUSHPORT", nullptr, nullptr},
    {211, "CDiscSerialPort", "Disconnect Port", "Sys", 5059, LIB, 4, "DIALOG_CDISCSERIALPORT", "DISCNNCTPORT", nullptr, nullptr},
    {212, "CGetSerialSignals", "Get Signals", "Sys", 5060, LIB, 4, "DIALOG_CGETSERIALSIGNALS", "GETSIGNALS", nullptr, nullptr},
    {213, "USemaphoreReq", "Get Semaphore", "U", 5061, LIB, 4, "DIALOG_USEMAPHOREREQ", "GETSEMAPHORE", "Completed*", "Timeout*"},
    {214, "USemaphoreClr", "Clear Semaphore", "U", 5062, LIB, 4, "DIALOG_USEMAPHORECLR", "CLEARSEMAPHORE", nullptr, nullptr},
    {215, "POnEvent", "On Event", "E", 5063, LIB, 4, "DIALOG_PONEVENT", "E_ONEVENT", nullptr, nullptr},
    {216, "URandomRng", "Get Random Num", "U", 5064, LIB, 4, "DIALOG_URANDOMRNG", "GETRANDOMNUMB", nullptr, nullptr},
    {217, "VRecordEdit", "Record Edit", "Sys", 5066, LIB, 4, "DIALOG_VRECORDEDIT", "RECORDEDIT", nullptr, nullptr},
    {218, "TListen", "Listen", "Sys", 5074, LIB, 0, "", "LISTEN2", "Completed*", "Failed*"},
    {219, "TMessageLamp", "Message Lamp", "Sys", 5067, LIB, 4, "DIALOG_TMESSAGELAMP", "MSSGLAMP", nullptr, nullptr},
    {220, "TCallHold", "Call Hold", "Sys", 5068, LIB, 4, "DIALOG_TCALLHOLD", "CALLHOLD", nullptr, nullptr},
    {221, "TCallPickup", "Call Pickup", "Sys", 5069, LIB, 4, "DIALOG_TCALLPICKUP", "CALLPU2", nullptr, nullptr},
    {222, "TCallPark", "Call Park", "Sys", 5070, LIB, 4, "DIALOG_TCALLPARK", "CALLPARK", nullptr, nullptr},
    {223, "OTrace", "Trace", "O", 5078, LIB, 4, "DIALOG_OTRACE", "TRACE", nullptr, nullptr},
    {224, "VReadMail", "Read Voice Mail", "Sys", 5080, LIB, 4, "DIALOG_VREADMAIL", "READVCEMAIL2", "Completed*", "Not Found*"},
    {225, "VReadAllMail", "Read All Mail", "Sys", 5081, LIB, 4, "DIALOG_VREADALLMAIL", "READALLMAIL2", "Completed*", "Failed*"},
    {226, "QVGAM_TEL_CompleteTransfer", "Complete Transfer", "bT", 5082, LIB, 4, "DIALOG_QVGAM_TEL_COMPLETETRANSFER", "COMPLXFER2", nullptr, nullptr},
    {227, "VSetSpeed", "Set Speed", "Sys", 5083, LIB, 4, "DIALOG_VSETSPEED", "SETSPEED", nullptr, nullptr},
    {228, "VDelete", "Delete From File", "Sys", 5084, LIB, 4, "DIALOG_VDELETE", "DELFROMFILE2", nullptr, nullptr},
    {229, "QVGAM_VCERECORD", "Record Voice", "V", 5085, LIB, 4, "DIALOG_QVGAM_VCERECORD", "RECORDVC", nullptr, nullptr},
    {230, "XFaxExists", "Check Fax Exists", "bNotSup2", 5087, LIB, 4, "DIALOG_XFAXEXISTS", "CHKFAXEXIST", nullptr, nullptr},
    {231, "TGetISDNInfo", "Get Call Info", "T", 5088, LIB, 4, "DIALOG_TGETISDNINFO", "GETISDN2", nullptr, nullptr},
    {232, "VGetFilePos", "Get File Position", "bNotSup2", 5089, LIB, 4, "DIALOG_VGETFILEPOS", "GETFLPOS", nullptr, nullptr},
    {233, "VSetFilePos", "Set File Position", "bNotSup", 5090, LIB, 4, "DIALOG_VSETFILEPOS", "SETFILEPOS", nullptr, nullptr},
    {234, "VCloseFile", "Close Voice File", "Sys", 5091, LIB, 4, "DIALOG_VCLOSEFILE", "CLOSEVCFILE", nullptr, nullptr},
    {235, "HTest", "Compare Text", "Sys", 5092, LIB, 4, "DIALOG_HTEST", "COMPARETEXT", "Completed*", "Not Found*"},
    {236, "HSearch", "Search For Text", "Sys", 5093, LIB, 4, "DIALOG_HSEARCH", "SEARCHTEXT", "Completed*", "Not Found*"},
    {237, "HStatus", "Get Status", "Sys", 5094, LIB, 4, "DIALOG_HSTATUS", "GETSTATUS", nullptr, nullptr},
    {238, "HGetCursorPos", "Get Cursor Pos", "Sys", 5095, LIB, 4, "DIALOG_HGETCURSORPOS", "GETCURSORPOS", nullptr, nullptr},
    {239, "HPutCursor", "Set Cursor Pos", "Sys", 5096, LIB, 4, "DIALOG_HPUTCURSOR", "SETCURSORPOS", nullptr, nullptr},
    {240, "HRead", "Read Text", "Sys", 5097, LIB, 4, "DIALOG_HREAD", "READTEXT", nullptr, nullptr},
    {241, "HSend", "Write Text", "Sys", 5098, LIB, 4, "DIALOG_HSEND", "WRITETEXT", "Completed*", "Timeout*"},
    {242, "HCLConf", "Wait For Cursor/Text", "Sys", 5099, LIB, 4, "DIALOG_HCLCONF", "WAITFORCURSOR", "Completed*", "Timeout*"},
    {243, "VSetLanguage", "Set Language", "bNotSup2", 5101, LIB, 4, "DIALOG_VSETLANGUAGE", "SNRLANGUAGE", nullptr, nullptr},
    {244, "VSetVolume", "Set Volume", "bNotSup2", 5102, LIB, 4, "DIALOG_VSETVOLUME", "SETVOL", nullptr, nullptr},
    {245, "XFaxBcastEnd", "End Broadcast", "bNotSup", 5106, LIB, 4, "DIALOG_XFAXBCASTEND", "FAXENDBROADCAST", nullptr, nullptr},
    {246, "UBeginErrProcess", "Begin Error", "E", MODEL, MOD, 1, "DIALOG_0_1", "UENDERRPROCESS", nullptr, nullptr},
    {247, "PReturnEvent", "Return Event", "E", MODEL, MOD, 1, "DIALOG_0_0", "ENDPROGRAM", nullptr, nullptr},
    {248, "SQLExecStatement", "Execute SQL", "bNotSup", 5108, LIB, 4, "DIALOG_SQLEXECSTATEMENT", "EXECSQL", nullptr, nullptr},
    {249, "PExp", "Exponential", "P", 5109, LIB, 4, "DIALOG_PEXP", nullptr, nullptr, nullptr},
    {250, "PMod", "Modulus", "P", 5110, LIB, 4, "DIALOG_PMOD", nullptr, nullptr, nullptr},
    {251, "VRInit", "Init VR", "INVISIBLE", 5111, LIB, 4, "DIALOG_VRINIT", "INITVR", nullptr, nullptr},
    {252, "VREchoFilter", "Set Echo Filter", "bNotSup", 5112, LIB, 4, "DIALOG_VRECHOFILTER", "setechofilter", nullptr, nullptr},
    {253, "VRSetParameter", "Set VR Parms", "bNotSup", 5113, LIB, 4, "DIALOG_VRSETPARAMETER", "setvrparameters", nullptr, nullptr},
    {254, "VRLoadVocabulary", "Load Vocabulary", "bNotSup", 5114, LIB, 4, "DIALOG_VRLOADVOCABULARY", nullptr, nullptr, nullptr},
    {255, "VRYesNo", "VR Yes/No", "VR", 5115, LIB, 4, "DIALOG_VRYESNO", "yesno", nullptr, nullptr},
    {256, "VRVoiceMenu", "VR Menu", "bNotSup", 5116, LIB, 4, "DIALOG_VRVOICEMENU", "voicerecmenu", nullptr, nullptr},
    {257, "VREnterDigits", "VR Enter Digits", "bNotSup", 5117, LIB, 4, "DIALOG_VRENTERDIGITS", "vrenterdigits", nullptr, nullptr},
    {258, "VRGetNextAnswer", "Get Next Answer", "bNotSup", 5118, LIB, 4, "DIALOG_VRGETNEXTANSWER", nullptr, nullptr, nullptr},
    {259, "VRSpeller", "VR Speller", "bNotSup", 5119, LIB, 4, "DIALOG_VRSPELLER", nullptr, nullptr, nullptr},
    {260, "VRLoadSpellDB", "Load Spelling DB", "bNotSup", 5120, LIB, 4, "DIALOG_VRLOADSPELLDB", nullptr, nullptr, nullptr},
    {261, "PMultiCompare", "Multi Compare", "P", 5121, LIB, 4, "DIALOG_PMULTICOMPARE", "MULTICOMP", nullptr, nullptr},
    {262, "MMMailInit", "Mail Initialize", "bNotSup", 5122, LIB, 4, "DIALOG_MMMAILINIT", "MAILINITIALIZE", nullptr, nullptr},
    {263, "MMMailSetup", "Mail Setup", "bNotSup", 5123, LIB, 4, "DIALOG_MMMAILSETUP", "MAILSETUP", nullptr, nullptr},
    {264, "MMMailGetFrag", "Get Mail Frag", "bNotSup", 5124, LIB, 4, "DIALOG_MMMAILGETFRAG", "GETMAILFRAG", nullptr, nullptr},
    {265, "MMMailAttach", "Mail Attach", "bNotSup", 5125, LIB, 4, "DIALOG_MMMAILATTACH", "MAILATTACH", nullptr, nullptr},
    {266, "VInsert", "Insert To File", "bNotSup", 5126, LIB, 4, "DIALOG_VINSERT", "INSERT2", nullptr, nullptr},
    {267, "VDelaySeq", "Set Delay Sequences", "bNotSup", 5128, LIB, 4, "DIALOG_VDELAYSEQ", "DELAYSEQ", nullptr, nullptr},
    {268, "XFaxChangeJob", "Change Job", "bNotSup", 5129, LIB, 4, "DIALOG_XFAXCHANGEJOB", "FAXCHANGEJOB", nullptr, nullptr},
    {269, "XFaxGetDocs", "Get Fax Documents", "bNotSup", 5130, LIB, 4, "DIALOG_XFAXGETDOCS", "FAXGETDOCS", nullptr, nullptr},
    {270, "MMMailBoxSetup", "Mail Box Setup", "bNotSup", 5131, LIB, 4, "DIALOG_MMMAILBOXSETUP", nullptr, nullptr, nullptr},
    {271, "TPostEvent", "Post Event", "E", 5132, LIB, 4, "DIALOG_TPOSTEVENT", "E_POSTEVENT", nullptr, nullptr},
    {272, "TGetEventData", "Get Event Data", "E", 5133, LIB, 4, "DIALOG_TGETEVENTDATA", "E_GETEVENTDATA", nullptr, nullptr},
    {273, "TEventContinue", "Event Continue", "N/A", MODEL, LIB, 4, "DIALOG_TEVENTCONTINUE", "E_EVENTCONTINUE", nullptr, nullptr},
    {274, "TWaitEvent", "Wait Event", "E", 5135, LIB, 4, "DIALOG_TWAITEVENT", "E_WAITFOREVENT", nullptr, nullptr},
    {275, "TPeekEvent", "Peek Event", "N/A", 5136, LIB, 4, "DIALOG_TPEEKEVENT", "E_PEEKEVENT", nullptr, nullptr},
    {276, "TAcceptEvents", "Accept Events", "N/A", 5137, LIB, 4, "DIALOG_TACCEPTEVENTS", "E_ACCEPTEVENTS", nullptr, nullptr},
    {277, "TRefuseEvents", "Refuse Events", "N/A", 5138, LIB, 4, "DIALOG_TREFUSEEVENTS", "E_REFUSEEVENTS", nullptr, nullptr},
    {278, "TPollEvents", "Resume Events", "E", 5139, LIB, 4, "DIALOG_TPOLLEVENTS", "E_POLLEVENTS", nullptr, nullptr},
    {279, "TSuspendEvents", "Suspend Events", "E", 5140, LIB, 4, "DIALOG_TSUSPENDEVENTS", "E_SUSPENDEVENTS", nullptr, nullptr},
    {280, "TEnableEventHandler", "Enable Event Handler", "N/A", 5141, LIB, 4, "DIALOG_TENABLEEVENTHANDLER", "E_HANDLERENABLE", nullptr, nullptr},
    {281, "TDisableEventHandler", "Disable Event Handler", "N/A", 5142, LIB, 4, "DIALOG_TDISABLEEVENTHANDLER", "E_HANDLERDISABLE", nullptr, nullptr},
    {282, "PSetBoolean", "Set Boolean", "P", 5143, LIB, 4, "DIALOG_PSETBOOLEAN", "SET_BOOLEAN", nullptr, nullptr},
    {283, "PTestBoolean", "Test Boolean", "P", 5144, MOD, 1, "DIALOG_PTESTBOOLEAN", "TEST_BOOLEAN", nullptr, nullptr},
    {284, "UMakeDate", "Make Date", "U", 5145, LIB, 4, "DIALOG_UMAKEDATE", "MAKEDATE", nullptr, nullptr},
    {285, "USplitDate", "Split Date", "U", 5146, LIB, 4, "DIALOG_USPLITDATE", "SPLITDATE", nullptr, nullptr},
    {286, "SQLDefineStatement", "Define Statement", "bNotSup", 5147, LIB, 0, "", "SQL_DEFINE_STATEMENT", nullptr, nullptr},
    {287, "TDisplay", "Display", "bNotSup", 5149, LIB, 4, "DIALOG_TDISPLAY", "DISPLAY", nullptr, nullptr},
    {288, "VGetPlayTime", "Get Play Time", "bNotSup", 5150, LIB, 4, "DIALOG_VGETPLAYTIME", "GETPLAYTIME", nullptr, nullptr},
    {289, "PObsolete", "Obsolete", "NA", MODEL, MOD, 1, "DIALOG_0_0", "OSTRA_OBSOLETE", nullptr, nullptr},
    {290, "XMakeFaxDocument", "Make Quillon Doc", "bNotSup", 5151, LIB, 4, "DIALOG_XMAKEFAXDOCUMENT", "MAKE_FAXDOC", nullptr, nullptr},
    {291, "XContinueDocument", "Continue Document", "bNotSup", 5152, LIB, 4, "DIALOG_XCONTINUEDOCUMENT", "CONTINUE_FAXDOC", nullptr, nullptr},
    {292, "XAddQuillonCover", "Add Quillon Cover", "bNotSup", 5153, LIB, 4, "DIALOG_XADDQUILLONCOVER", "ADDFAXCV", nullptr, nullptr},
    {293, "OLECallMethod", "OLE PowerBlock", "bNotSup", 5154, LIB, 4, "DIALOG_OLECALLMETHOD", "OLE", nullptr, nullptr},
    {294, "OLESetEventHandle", "Ole Property", "bNotSup2", 5155, LIB, 4, "DIALOG_OLESETEVENTHANDLE", "OLE", nullptr, nullptr},
    {295, "TGetCallInfo", "Get Call Info", "bNotSup2", 5156, LIB, 4, "DIALOG_TGETCALLINFO", nullptr, nullptr, nullptr},
    {296, "TSetCallInfo", "Set Call Info", "bNotSup2", 5157, LIB, 4, "DIALOG_TSETCALLINFO", nullptr, nullptr, nullptr},
    {297, "TSendEventData", "Send Data", "bNotSup2", 5158, LIB, 4, "DIALOG_TSENDEVENTDATA", "SendEventData", nullptr, nullptr},
    {298, "TUnregisterClientHandler", "Unreg Client Handler", "bNotSup2", 5159, MOD, 1, "DIALOG_TUNREGISTERCLIENTHANDLER", "UnRegisterClientHandler", nullptr, nullptr},
    {299, "TRegisterClientHandler", "Reg Client Handler", "bNotSup2", 5160, LIB, 4, "DIALOG_TREGISTERCLIENTHANDLER", "RegisterClientHandler", nullptr, nullptr},
    {300, "OSetApplicationStatus", "Set App Status", "bNotSup2", 5161, MOD, 1, "DIALOG_OSETAPPLICATIONSTATUS", "SetApplicationStatus", nullptr, nullptr},
    {301, "QVGAM_ADDADR", "Add Address", "A", 5168, LIB, 4, "DIALOG_QVGAM_ADDADR", "UITEST", nullptr, nullptr},
    {302, "QVGAM_RESADR", "Resolve Address", "A", 5169, LIB, 4, "DIALOG_QVGAM_RESADR", "UITEST", nullptr, nullptr},
    {303, "QVGAM_SELADR", "Select Address", "A", 5170, LIB, 4, "DIALOG_QVGAM_SELADR", "UITEST", nullptr, nullptr},
    {304, "QVGAM_ADDBDY", "Add Message Body", "M", 5171, LIB, 4, "DIALOG_QVGAM_ADDBDY", "UITEST", nullptr, nullptr},
    {305, "QVGAM_CLOSE", "Close Mailbox", "MMB", 5172, LIB, 4, "DIALOG_QVGAM_CLOSE", "UITEST", nullptr, nullptr},
    {306, "QVGAM_CREATE", "Create Message", "M", 5173, LIB, 4, "DIALOG_QVGAM_CREATE", "UITEST", nullptr, nullptr},
    {307, "QVGAM_OPEN", "Open Mailbox", "MMB", 5174, LIB, 4, "DIALOG_QVGAM_OPEN", "UITEST", nullptr, nullptr},
    {308, "QVGAM_SUBMIT", "Submit Message", "M", 5175, LIB, 4, "DIALOG_QVGAM_SUBMIT", "UITEST", nullptr, nullptr},
    {309, "QVGAM_OPR_GETPRO", "Get Profile", "O", 5176, LIB, 4, "DIALOG_QVGAM_OPR_GETPRO", "UITEST", nullptr, nullptr},
    {310, "QVGAM_ADRCPYL", "Copy Addresses", "A", 5177, LIB, 4, "DIALOG_QVGAM_ADRCPYL", "UITEST", nullptr, nullptr},
    {311, "QVGAM_ADRDEL", "Delete Address", "A", 5178, LIB, 4, "DIALOG_QVGAM_ADRDEL", "UITEST", nullptr, nullptr},
    {312, "QVGAM_ADRGETNAM", "Get Address by Name", "A", 5179, LIB, 4, "DIALOG_QVGAM_ADRGETNAM", "UITEST", nullptr, nullptr},
    {313, "QVGAM_ADRNAMSRCH", "Name Search", "A", 5180, LIB, 4, "DIALOG_QVGAM_ADRNAMSRCH", "UITEST", nullptr, nullptr},
    {314, "QVGAM_ADRVAL", "Query Address", "A", 5181, LIB, 4, "DIALOG_QVGAM_ADRVAL", "UITEST", nullptr, nullptr},
    {315, "QVGAM_BDL_CPYBDY", "Attach Message", "M", 5182, LIB, 4, "DIALOG_QVGAM_BDL_CPYBDY", "UITEST", nullptr, nullptr},
    {316, "QVGAM_OPR_UPDPRO", "Update Profile", "O", 5183, LIB, 4, "DIALOG_QVGAM_OPR_UPDPRO", "UITEST", nullptr, nullptr},
    {317, "QVGAM_ADL_MAKPDL", "Create Distribution List", "bA", 5184, LIB, 4, "DIALOG_QVGAM_ADL_MAKPDL", "UITEST", nullptr, nullptr},
    {318, "QVGAM_MSG_DELETE", "Delete Message", "M", 5185, LIB, 4, "DIALOG_QVGAM_MSG_DELETE", "UITEST", nullptr, nullptr},
    {319, "QVGAM_MSG_ANNNEW", "Get New Messages", "MMB", 5186, LIB, 4, "DIALOG_QVGAM_MSG_ANNNEW", "UITEST", nullptr, nullptr},
    {320, "QVGAM_MSG_BKMARK", "Mark Message", "M", 5187, LIB, 4, "DIALOG_QVGAM_MSG_BKMARK", "UITEST", nullptr, nullptr},
    {321, "QVGAM_ADL_DELPDL", "Delete Distribution List", "bA", 5188, LIB, 4, "DIALOG_QVGAM_ADL_DELPDL", "UITEST", nullptr, nullptr},
    {322, "QVGAM_MSG_UNDEL", "Restore Message", "M", 5189, LIB, 4, "DIALOG_QVGAM_MSG_UNDEL", "UITEST", nullptr, nullptr},
    {323, "QVGAM_BDL_SELBDY", "Select Message Body", "M", 5190, LIB, 4, "DIALOG_QVGAM_BDL_SELBDY", "UITEST", nullptr, nullptr},
    {324, "QVGAM_MSG_SELMSG", "Select Message", "M", 5191, LIB, 4, "DIALOG_QVGAM_MSG_SELMSG", "UITEST", nullptr, nullptr},
    {325, "QVGAM_MSG_UPDENV", "Update Envelope", "M", 5192, LIB, 4, "DIALOG_QVGAM_MSG_UPDENV", "UITEST", nullptr, nullptr},
    {326, "QVGAM_ADL_SELPDL", "Select Distribution List", "A", 5193, LIB, 4, "DIALOG_QVGAM_ADL_SELPDL", "UITEST", nullptr, nullptr},
    {327, "QVGAM_UTL_CHKPWD", "Check Password", "U", 5194, LIB, 4, "DIALOG_QVGAM_UTL_CHKPWD", "UITEST", nullptr, nullptr},
    {328, "QVGAM_UTL_ENCPWD", "Encode Password", "U", 5195, LIB, 4, "DIALOG_QVGAM_UTL_ENCPWD", "UITEST", nullptr, nullptr},
    {329, "QVGAM_OPR_PEGOM", "Peg OM", "O", 5198, LIB, 4, "DIALOG_QVGAM_OPR_PEGOM", "UITEST", nullptr, nullptr},
    {330, "QVGAM_OPR_REGOM", "Register OM", "bV", 5199, LIB, 4, "DIALOG_QVGAM_OPR_REGOM", "UITEST", nullptr, nullptr},
    {331, "QVGAM_PROG_GETCHAINDATA", "Get Chain Data", "P", 5200, LIB, 4, "DIALOG_QVGAM_PROG_GETCHAINDATA", "UITEST", nullptr, nullptr},
    {332, "QVGAM_UTL_CANTIM", "Cancel Timer", "E", 5201, LIB, 4, "DIALOG_QVGAM_UTL_CANTIM", "UITEST", nullptr, nullptr},
    {333, "QVGAM_UTL_SETTIM", "Set Timer", "E", 5202, LIB, 4, "DIALOG_QVGAM_UTL_SETTIM", "UITEST", nullptr, nullptr},
    {334, "QVGAM_VCE_DLYSEQ", "Set Delay Seq", "V", 5203, LIB, 4, "DIALOG_QVGAM_VCE_DLYSEQ", "UITEST", nullptr, nullptr},
    {335, "QVGAM_VCE_ERRSEQ", "Set ErrDelay Seq", "V", 5204, LIB, 4, "DIALOG_QVGAM_VCE_ERRSEQ", "UITEST", nullptr, nullptr},
    {336, "TFlushEvents", "Flush Events", "E", 5162, LIB, 4, "DIALOG_TFLUSHEVENTS", "FLUSHEVENTS", nullptr, nullptr},
    {337, "OLECreate", "OLE Create", "N/A", 5163, MOD, 1, "DIALOG_OLECREATE", "OLE", nullptr, nullptr},
    {338, "OLEDestory", "OLE Destory", "N/A", 5164, MOD, 1, "DIALOG_OLEDESTORY", "OLE", nullptr, nullptr},
    {339, "OLESetProperties", "OLE Set Properties", "N/A", 5165, LIB, 1, "DIALOG_OLESETPROPERTIES", "OLE", nullptr, nullptr},
    {340, "OLEGetProperties", "OLE Get Properties", "N/A", 5166, LIB, 1, "DIALOG_OLEGETPROPERTIES", "OLE", nullptr, nullptr},
    {341, "QVGAM_ADL_MAKENUMBER", "Make KeyPad String", "A", 5205, LIB, 4, "DIALOG_QVGAM_ADL_MAKENUMBER", "UITEST", nullptr, nullptr},
    {342, "QVGAM_ADL_MAKEDIALDN", "Make Dial DN", "A", 5206, LIB, 4, "DIALOG_QVGAM_ADL_MAKEDIALDN", "UITEST", nullptr, nullptr},
    {343, "QVGAM_ADL_RESTOREPDL", "Restore Address List", "A", 5207, LIB, 4, "DIALOG_QVGAM_ADL_RESTOREPDL", "UITEST", nullptr, nullptr},
    {344, "QVGAM_ADL_SETLOCATION", "Set Location", "A", 5208, LIB, 4, "DIALOG_QVGAM_ADL_SETLOCATION", "UITEST", nullptr, nullptr},
    {345, "QVGAM_ADL_UPDADRLST", "Commit Address List", "A", 5209, LIB, 4, "DIALOG_QVGAM_ADL_UPDADRLST", "UITEST", nullptr, nullptr},
    {346, "QVGAM_ADL_VALIDATEDN", "Validate DN", "A", 5210, LIB, 4, "DIALOG_QVGAM_ADL_VALIDATEDN", "UITEST", nullptr, nullptr},
    {347, "QVGAM_ADL_GETPDL", "Get All Distribution Lists", "A", 5211, LIB, 4, "DIALOG_QVGAM_ADL_GETPDL", "UITEST", nullptr, nullptr},
    {348, "QVGAM_FILE_CHANGEMODE", "Change Mode", "bF", 5212, LIB, 4, "DIALOG_QVGAM_FILE_CHANGEMODE", "UITEST", nullptr, nullptr},
    {349, "QVGAM_FILE_COMMITFILE", "Commit File", "F", 5213, LIB, 4, "DIALOG_QVGAM_FILE_COMMITFILE", "UITEST", nullptr, nullptr},
    {350, "QVGAM_FILE_COPYREC", "Copy Record", "bF", 5214, LIB, 4, "DIALOG_QVGAM_FILE_COPYREC", "UITEST", nullptr, nullptr},
    {351, "QVGAM_FILE_CREATEFILE", "Create File", "F", 5215, LIB, 4, "DIALOG_QVGAM_FILE_CREATEFILE", "UITEST", nullptr, nullptr},
    {352, "QVGAM_FILE_CREATEREC", "Create Record", "F", 5216, LIB, 4, "DIALOG_QVGAM_FILE_CREATEREC", "UITEST", nullptr, nullptr},
    {353, "QVGAM_FILE_DELETEREC", "Delete Record", "F", 5217, LIB, 4, "DIALOG_QVGAM_FILE_DELETEREC", "UITEST", nullptr, nullptr},
    {354, "QVGAM_FILE_SELECTREC", "Select Record", "F", 5218, LIB, 4, "DIALOG_QVGAM_FILE_SELECTREC", "UITEST", nullptr, nullptr},
    {355, "QVGAM_FILE_QUERYFILE", "Query File", "bF", 5219, LIB, 4, "DIALOG_QVGAM_FILE_QUERYFILE", "UITEST", nullptr, nullptr},
    {356, "QVGAM_FILE_QUERYREC", "Query Record", "F", 5220, LIB, 4, "DIALOG_QVGAM_FILE_QUERYREC", "UITEST", nullptr, nullptr},
    {357, "QVGAM_VR_STARTRECOGNITION", "Start Recognition", "VR", 5221, LIB, 4, "DIALOG_QVGAM_VR_STARTRECOGNITION", "UITEST", nullptr, nullptr},
    {358, "QVGAM_ADL_LOCTOLEG", "Location To Legacy", "A", 5222, LIB, 4, "DIALOG_QVGAM_ADL_LOCTOLEG", "UITEST", nullptr, nullptr},
    {359, "QVGAM_ADL_LEGTOLOC", "Legacy To Location", "A", 5223, LIB, 4, "DIALOG_QVGAM_ADL_LEGTOLOC", "UITEST", nullptr, nullptr},
    {360, "QVGAM_FILE_CHANGE_RECID", "Change Record ID", "bF", 5226, LIB, 4, "DIALOG_QVGAM_FILE_CHANGE_RECID", "UITEST", nullptr, nullptr},
    {361, "QVGAM_VCE_SETLANG", "Set Language", "V", 5227, LIB, 4, "DIALOG_QVGAM_VCE_SETLANG", "UITEST", nullptr, nullptr},
    {362, "QVGAM_TEL_CONFCALL", "Conference Call", "T", 5228, LIB, 4, "DIALOG_QVGAM_TEL_CONFCALL", "UITEST", nullptr, nullptr},
    {363, "QVGAM_TEL_LISTEN", "Listen", "T", 5229, LIB, 4, "DIALOG_QVGAM_TEL_LISTEN", "UITEST", nullptr, nullptr},
    {364, "QVGAM_TEL_DispSuppress", "Display Suppression", "T", 5230, LIB, 4, "DIALOG_QVGAM_TEL_DISPSUPPRESS", "UITEST", nullptr, nullptr},
    {365, "QVGAM_VCE_SETSPEED", "Set Speed", "V", 5231, LIB, 4, "DIALOG_QVGAM_VCE_SETSPEED", "UITEST", nullptr, nullptr},
    {366, "QVGAM_VCE_SETVOLUME", "Set Volume", "V", 5232, LIB, 4, "DIALOG_QVGAM_VCE_SETVOLUME", "UITEST", nullptr, nullptr},
    {367, "QVGAM_FILE_ABORTEDIT", "Abort Edit", "F", 5233, LIB, 4, "DIALOG_QVGAM_FILE_ABORTEDIT", "UITEST", nullptr, nullptr},
    {368, "QVGAM_VR_STOPRECOGNITION", "Stop Recognition", "VR", 5234, LIB, 4, "DIALOG_QVGAM_VR_STOPRECOGNITION", "UITEST", nullptr, nullptr},
    {369, "QVGAM_COMMIT", "Commit Message", "M", 5235, LIB, 4, "DIALOG_QVGAM_COMMIT", "UITEST", nullptr, nullptr},
    {370, "QVGAM_VR_STARTDIAGNOSTIC", "Start Utterance Diagnostic", "VR", 5236, LIB, 4, "DIALOG_QVGAM_VR_STARTDIAGNOSTIC", "UITEST", nullptr, nullptr},
    {371, "QVGAM_VR_STOPDIAGNOSTIC", "Stop Utterance Diagnostic", "VR", 5237, LIB, 4, "DIALOG_QVGAM_VR_STOPDIAGNOSTIC", "UITEST", nullptr, nullptr},
    {372, "QVGAM_VR_ENABLEDIAGNOSTIC", "Utterance Diagnostic", "VR", 5238, LIB, 4, "DIALOG_QVGAM_VR_ENABLEDIAGNOSTIC", "UITEST", nullptr, nullptr},
    {373, "QVGAM_BDL_DELBDY", "Delete Message Body", "M", 5239, LIB, 4, "DIALOG_QVGAM_BDL_DELBDY", "UITEST", nullptr, nullptr},
    {374, "QVGAM_FAX_OPENBATCH", "Open Batch", "X", 5240, LIB, 4, "DIALOG_QVGAM_FAX_OPENBATCH", "UITEST", nullptr, nullptr},
    {375, "QVGAM_FAX_INSBATCH", "Insert Batch", "X", 5241, LIB, 4, "DIALOG_QVGAM_FAX_INSBATCH", "UITEST", nullptr, nullptr},
    {376, "QVGAM_FAX_BATCHTOMSG", "Batch To Message", "X", 5242, LIB, 4, "DIALOG_QVGAM_FAX_BATCHTOMSG", "UITEST", nullptr, nullptr},
    {377, "QVGAM_FAX_MSGTOBATCH", "Message To Batch", "X", 5243, LIB, 4, "DIALOG_QVGAM_FAX_MSGTOBATCH", "UITEST", nullptr, nullptr},
    {378, "QVGAM_FAX_CLOSEBATCH", "Close Batch", "X", 5244, LIB, 4, "DIALOG_QVGAM_FAX_CLOSEBATCH", "UITEST", nullptr, nullptr},
    {379, "QVGAM_FAX_DESTROYBATCH", "Destroy Batch", "X", 5245, LIB, 4, "DIALOG_QVGAM_FAX_DESTROYBATCH", "UITEST", nullptr, nullptr},
    {380, "QVGAM_FAX_SETBATCHPAR", "Set Batch Parameters", "X", 5246, LIB, 4, "DIALOG_QVGAM_FAX_SETBATCHPAR", "UITEST", nullptr, nullptr},
    {381, "QVGAM_FAX_SETCPVAR", "Set Cover Page Variables", "X", 5247, LIB, 4, "DIALOG_QVGAM_FAX_SETCPVAR", "UITEST", nullptr, nullptr},
    {382, "QVGAM_MSG_UPDHDRBDY", "Update Header Body", "M", 5248, LIB, 4, "DIALOG_QVGAM_MSG_UPDHDRBDY", "UITEST", nullptr, nullptr},
    {383, "QVGAM_BDL_GETSPBDYINFO", "Get Special Body Info", "M", 5249, LIB, 4, "DIALOG_QVGAM_BDL_GETSPBDYINFO", "UITEST", nullptr, nullptr},
    {384, "QVGAM_ADL_MATCHCLID", "Hacker Monitor", "A", 5250, LIB, 4, "DIALOG_QVGAM_ADL_MATCHCLID", "UITEST", nullptr, nullptr},
    {385, "QVGAM_UTL_GETCLKTYP", "Get Clock Type", "U", 5251, LIB, 4, "DIALOG_QVGAM_UTL_GETCLKTYP", "UITEST", nullptr, nullptr},
    {386, "QVGAM_OPR_CHKFTR", "Check Feature", "O", 5252, LIB, 4, "DIALOG_QVGAM_OPR_CHKFTR", "UITEST", nullptr, nullptr},
    {387, "QVGAM_OPR_CHECKHOLIDAY", "Check Holiday", "O", 5253, LIB, 4, "DIALOG_QVGAM_OPR_CHECKHOLIDAY", "UITEST", nullptr, nullptr},
    {388, "QVGAM_OPR_LOCK", "Lock", "O", 5254, LIB, 4, "DIALOG_QVGAM_OPR_LOCK", "UITEST", nullptr, nullptr},
    {389, "QVGAM_OPR_COMMIT", "Commit", "O", 5255, LIB, 4, "DIALOG_QVGAM_OPR_COMMIT", "UITEST", nullptr, nullptr},
    {390, "QVGAM_OPR_UNLOCK", "Unlock", "O", 5256, LIB, 4, "DIALOG_QVGAM_OPR_UNLOCK", "UITEST", nullptr, nullptr},
    {391, "QVGAM_ASSIGNVSVAR", "Assign VSentVar", "P", 5257, LIB, 4, "DIALOG_QVGAM_ASSIGNVSVAR", "UITEST", nullptr, nullptr},
    {392, "QVGAM_OPR_MESSAGEBOX", "Message Box", "O", 5258, LIB, 4, "DIALOG_QVGAM_OPR_MESSAGEBOX", "UITEST", nullptr, nullptr},
    {393, "OSTRA_vB_ANNOUNCE", "Announcement", "vB", 10271, LIB, 4, "", "OSTRA_ANNOUNCEMENT", nullptr, nullptr},
    {394, "OSTRA_vB_CALLEXT", "Call Transfer", "vB", 10272, LIB, 4, "", "OSTRA_CALLTRANSFER", nullptr, nullptr},
    {395, "OSTRA_vB_DAYSWITCH", "Day Control", "vB", 10273, LIB, 4, "", "OSTRA_DAYCONTROL", nullptr, nullptr},
    {396, "OSTRA_vB_ENDSESSION", "End", "Sys", 10274, LIB, 4, "", "OSTRA_END", nullptr, nullptr},
    {397, "OSTRA_vS_EXPRSMSG", "Express Voice Messaging", "vS", 10275, LIB, 4, "", "OSTRA_EXPRESSMESSAGING", nullptr, nullptr},
    {398, "OSTRA_vB_FAX", "Fax Send", "vB", 10276, LIB, 4, "", "OSTRA_FAXSEND", nullptr, nullptr},
    {399, "OSTRA_vS_FIM", "Fax Item Maintenance", "vS", 10277, LIB, 4, "", "OSTRA_FAXITEMMAINT", nullptr, nullptr},
    {400, "OSTRA_vS_RA", "Remote Activation", "bvS", 10278, LIB, 4, "", "OSTRA_REMOTEACTIVATION", nullptr, nullptr},
    {401, "OSTRA_vB_RETURN", "Continue", "Sys", 10279, LIB, 4, "", "OSTRA_CONTINUE", nullptr, nullptr},
    {402, "OSTRA_vB_MENU", "Menu", "vB", 10280, LIB, 4, "", "OSTRA_MENU", nullptr, nullptr},
    {403, "OSTRA_vB_SETLANG", "Language Select", "vB", 10281, LIB, 4, "", "OSTRA_SETLANGUAGE", nullptr, nullptr},
    {404, "OSTRA_vS_SUBSCRMBX", "Multimedia Messaging", "vS", 10282, LIB, 4, "", "OSTRA_IVFMESSAGING", nullptr, nullptr},
    {405, "OSTRA_vB_THRUDIAL", "Thru-Dial", "vB", 10283, LIB, 4, "", "OSTRA_THRUDIAL", nullptr, nullptr},
    {406, "OSTRA_vB_TIMESWITCH", "Time Control", "vB", 10284, LIB, 4, "", "OSTRA_TIMECONTROL", nullptr, nullptr},
    {407, "OSTRA_vS_VPM", "Voice Item Maintenance", "vS", 10285, LIB, 4, "", "OSTRA_VOICEITEMMAINT", nullptr, nullptr},
    {408, "OSTRA_vB_ROTARY", "Rotary Dial", "Sys", 10286, LIB, 4, "", "OSTRA_ROTARYDIAL", nullptr, nullptr},
    {409, "OSTRA_vS_IMPORT", "Imported Application", "Sys", 10287, LIB, 4, "", "OSTRA_IMPORTEDAPP", nullptr, nullptr},
    {410, "OSTRA_vB_DATECONTROL", "Date Control", "vB", 10288, LIB, 4, "", "OSTRA_DATECONTROL", nullptr, nullptr},
    {411, "OSTRA_vB_CHECKPASSWORD", "Password Check", "vB", 10289, LIB, 4, "", "OSTRA_PASSWORDCHECK", nullptr, nullptr},
    {412, "OSTRA_vS_FAXAUTOATTEND", "Express Fax Messaging", "vS", 10290, LIB, 4, "", "OSTRA_FAXAUTOATTEND", nullptr, nullptr},
    {413, "OSTRA_vB_FAXSELECT", "Fax Select", "vB", 10291, LIB, 4, "", "OSTRA_FAXSELECT", nullptr, nullptr},
    {414, "OSTRA_vS_SRMESSAGING", "SA Messaging", "vS", 10292, LIB, 4, "", "OSTRA_SRMESSAGING", nullptr, nullptr},
    {415, "OSTRA_vS_SRTRAINING", "Custom Commands", "vS", 10293, LIB, 4, "", "OSTRA_SRTRAINING", nullptr, nullptr},
};
// clang-format on

const LayoutRun* LayoutOf(Layout layout)
{
    // There is no default case on purpose of the mapping being complete: a compiler that warns
    // about enumerators missing from a switch can then point here when Layout grows. The result is
    // a pointer to a run list defined elsewhere, shared by the types with the same layout, so a
    // change to one list affects each of those types.
    switch (layout) {
        // The layout of most types with an editor-library table, for example 7 with table 5071 and
        // the block set from 393 to 415. It also serves type 273, whose table is marked MODEL.
        case LIB:
            return LibraryLayout;
        // Used by one row, type 152. It has an editor-library table (5004) like the fax types
        // around it, but not their LIB layout, so it must not be folded into the case above when
        // the rows are tidied.
        case WIDE:
            return WideLibraryLayout;
        // The usual partner of a MODEL table, for example in types 4 to 6. A few types with an
        // editor-library table use it too, among them 283, 298, 300, 337 and 338, so seeing this
        // layout doesn't prove that ModelFieldTable() supplied the fields.
        case MOD:
            return ModelLayout;
        // Used by type 1 alone. Its table comes from ModelFieldTable() as with the types that use
        // ModelLayout, but its data is laid out by a list of its own.
        case MSG:
            return MessageLayout;
        // Used by type 2 alone, which likewise combines a MODEL table with a separate run list.
        case ENT:
            return EntryLayout;
        // Used by type 181 alone. NONE speaks for the layout column only: the row is still marked
        // MODEL, so Define() calls ModelFieldTable(181) for it as for other such rows.
        case NONE:
            return EmptyLayout;
    }
    // Not reached for the six enumerators, since each of their cases returns. It gives the
    // function a result for any other value, and it is what a newly added enumerator would get
    // until it has a case above.
    return nullptr;
}

// Registers the types in the order of the library's four registration units;
// the parameter sets follow the second unit's types.
class CatalogueRegistration {
public:
    // Builds one DefinePB for each id from 0 to 415, with the parameter sets and the block changes
    // registered at fixed points in between. The eight ranges touch without gaps or overlaps once
    // sorted: 0-229, 230-300, 301-335, 336-340, 341-361, 362-367, 368-392 and 393-415. That makes
    // 71 + 5 + 230 + 6 + 35 + 21 + 25 + 23 = 416 objects. A new type must fall into exactly one
    // range, because a missing id is never registered and a repeated one takes an extra slot.
    CatalogueRegistration()
    {
        // Registration doesn't start at id 0. These 71 types take slots 0 to 70, so type 230 sits
        // in slot 0, and a slot number must not be read as a type id.
        Define(230, 300);
        // Takes slots 71 to 75. The jump from 300 to 336 is deliberate in the sequence: 301 to 335
        // are registered after the parameter sets, so closing the gap here would register them
        // twice and run past the end of the slots.
        Define(336, 340);
        // Goes back to the lowest ids, so type 0 lands in slot 76 and type 229 in slot 305. From
        // here on m_count no longer follows the ids at all until the later ranges have filled the
        // gaps.
        Define(0, 229);
        // Slots 306 to 311. This range closes the second unit, so it has to stay ahead of the
        // parameter sets, although its ids are higher than those registered after them.
        Define(362, 367);
        // The parameter sets start with number 1 on its own, because 2, 3 and 4 are not registered
        // here. Starting the loop below at 1 would therefore add three calls that this sequence
        // doesn't make.
        RegisterTypeParameterSets(1, nullptr, nullptr);
        // Both bounds are included, so this makes 34 calls, for 5 to 38. It stops short of 39
        // because the next two numbers are taken in reverse order.
        for (int n = 5; n <= 38; ++n)
            RegisterTypeParameterSets(n, nullptr, nullptr);
        // Number 40 comes before 39. These two single calls are what keeps the sequence from being
        // one loop from 5 to 69: merging them would make the same set of calls but in a different
        // order.
        RegisterTypeParameterSets(40, nullptr, nullptr);
        // Fills in the number passed over above, so that the loop below can carry on at 41 with
        // nothing left out or repeated.
        RegisterTypeParameterSets(39, nullptr, nullptr);
        // The remaining 29 calls. Together with number 1, the 34 of the first loop and the pair 40
        // and 39, that makes 66 calls, with 1 and 5 to 69 each passed once.
        for (int n = 41; n <= 69; ++n)
            RegisterTypeParameterSets(n, nullptr, nullptr);
        // Slots 312 to 346. The range ends at 335 because 336 to 340 have been registered already,
        // near the start.
        Define(301, 335);
        // Slots 347 to 367. It fills the space between two ranges that are already in place, 336
        // to 340 and 362 to 367, so neither bound can move without registering a type twice.
        Define(341, 361);
        // With the ids below 368 done, m_count is 368 at this point, so from here to the end slot
        // number and type id happen to agree. That is a result of the range sizes and not a rule
        // to build on, as it doesn't hold for type 0 in slot 76.
        Define(368, 392);
        // Runs after the types up to 392 have been constructed and before those of the current
        // block set. When types are added or ranges are moved, keep it between the two, since it
        // is part of the registration order and not a closing step.
        RegisterBlockChanges();
        // The 23 types of the current block set, the ones for which CurrentSetExitTable() can
        // return a list. They bring m_count to 416, the number of rows written in kCatalogue.
        Define(393, 415);
    }

    // Needed because the compiler knows nothing of the objects in the raw storage: without it no
    // DefinePB destructor would run. For the static instance it runs at normal program exit or
    // when the library is unloaded, and a pointer to one of the DefinePB objects must not be used
    // after that.
    ~CatalogueRegistration()
    {
        // Goes by m_count and not by the size of the storage, so that only slots holding a
        // constructed object are touched. The objects are destroyed in the order they were built,
        // with type 230 first and type 415 last, unlike array elements, which go in reverse.
        for (int i = 0; i < m_count; ++i)
            Slot(i)->~DefinePB();
    }

    // A member-by-member copy would duplicate the bytes of the DefinePB objects without
    // constructing them, and both copies would then destroy their slots in the destructor.
    CatalogueRegistration(const CatalogueRegistration&) = delete;
    // Assignment is ruled out for the same reason. It would also overwrite live objects in the
    // target without destroying them first.
    CatalogueRegistration& operator=(const CatalogueRegistration&) = delete;

private:
    // Constructs the types first to last, both included, in the next free slots. Both bounds must
    // be valid positions in kCatalogue, because nothing is checked here, and a first above last
    // does nothing. The total over all calls must not exceed BLOCK_TYPE_COUNT, the number of
    // slots. Define(336, 340), for example, is called with m_count at 71 and leaves it at 76.
    void Define(int first, int last)
    {
        // The id does three jobs in the body: it is the row index, the key for ModelFieldTable()
        // and the key for CurrentSetExitTable(). That works as long as the rows stand in id order
        // without gaps.
        for (int id = first; id <= last; ++id) {
            // A reference is enough, as the rows and the string literals they point to live as
            // long as the program or the loaded library. DefinePB can therefore be given the row's
            // text pointers without any of them going out of scope when this function returns.
            const CatalogueRow& r = kCatalogue[id];
            // Only MODEL rows have their field table at hand now. For the others the pointer is
            // null and the table is identified by its library id alone, so this code never needs
            // the editor library itself. Type 4 gets ModelFieldTable(4) with table id 0, and type
            // 7 gets a null pointer with table id 5071.
            const VerifyField* table = r.table == MODEL ? ModelFieldTable(id) : nullptr;
            // Builds the object in place, which is why <new> is included. The counter is raised as
            // the slot is chosen, so the next pass takes the slot after it. Traced for type 393:
            // null field table, table id 10271, LibraryLayout, the list from
            // CurrentSetExitTable(393), form 4 and null for both labels. For a type below 393,
            // such as 7, the exit list is null and the labels come from its row.
            new (Slot(m_count++)) DefinePB(r.id, r.codeName, r.displayName, r.group, table, r.table, LayoutOf(r.layout),
                                           CurrentSetExitTable(id), r.form, r.dialog, r.bitmap, r.success, r.failure);
        }
    }

    // Address of slot i, counted in bytes because the storage is an array of unsigned char. As
    // sizeof(DefinePB) is a multiple of its alignment, an aligned start makes every slot aligned.
    // The index isn't checked and must be from 0 to BLOCK_TYPE_COUNT - 1. Before Define() has
    // filled the slot, the result may serve only as a place to construct in, not as an object.
    DefinePB* Slot(int i) { return reinterpret_cast<DefinePB*>(m_storage + i * sizeof(DefinePB)); }

    // Raw bytes instead of an array of DefinePB, because the objects have to be constructed one at
    // a time, in registration order and with arguments from the catalogue, which a plain array
    // member would not allow. The space is part of the object itself, so the slots need no heap
    // memory and the DefinePB objects never move once built. Without alignas a byte array would
    // guarantee no more than byte alignment.
    alignas(DefinePB) unsigned char m_storage[BLOCK_TYPE_COUNT * sizeof(DefinePB)];
    // The next free slot and, at the same time, the number of objects the destructor has to
    // destroy. It only goes up, and it counts registrations, not ids: after the first range it is
    // 71 although type 300 was the last one built. The initialiser takes effect before the
    // constructor's body, so the first Define() starts at slot 0.
    int m_count = 0;
};

// The instance whose construction does the whole registration; nothing refers to it by name. It
// must stay at namespace scope, since a static inside a function would wait for the first call. It
// stands after kCatalogue, though the constant rows would be ready in any case. C++ doesn't fix
// the order in which objects of different source files are constructed, so the functions called
// from the constructor must not depend on another file's static object having been built by its
// constructor.
CatalogueRegistration s_registration;

}  // namespace
