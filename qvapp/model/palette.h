// The designer's block palettes and block definitions as the model builds
// them: palette groups from the block-type table, the exits of a block or
// type as the designer draws them, the program's groups of pages and custom
// PowerBlocks, and the target version that adapts the definitions to the
// server.
#pragma once

#include "qvsrvver.h"  // CURRENT_FILE_VERSION, ServerFileVersion
#include "zelapi.h"

struct PowerBlockData;
struct Symbol;
class TProgram;

// One row of the group definitions.
struct PaletteGroupRow {
    const char* Code;
    const char* Name;
    const char* Title;
    const char* Bitmap;
};

// The row of that code, or null.
const PaletteGroupRow* FindPaletteGroupRow(const char* code);

// Fills a table of ZEL_PALETTE_GROUP_SLOTS group pointers; 0 or -11.
int FillPowerBlockList(IconInfoTable** pTable, int bOldTypes);

// Fills the exit count and exits of the record for a block type, or for a
// block with the table that governs it (a block's own copy, a called page's
// parameters, the custom call's table). Without a table nothing changes.
void BuildPowerBlockInfo(PowerBlockInfo* pInfo, int type, const PowerBlockData* pBlock, TProgram* pProgram);

// The items of a group record, however many it was made for.
PowerBlockInfo* GroupItems(IconInfoTable* pGroup);

// Page palette items: one per live visible page of the tree (or per live
// hidden page of the library, Main and pages left out of the code excepted),
// in name order, written at the cursor and the cursor moved on; nothing is
// written at or past pLimit.
void ListPagesAsPaletteItems(Symbol* root, PowerBlockInfo** ppCursor, const char* bitmap, PowerBlockInfo* pLimit);
void ListLibraryPagesAsPaletteItems(Symbol* root, PowerBlockInfo** ppCursor, const char* bitmap,
                                    const char* libraryFileName, PowerBlockInfo* pLimit);

// The program's cached groups (it frees them); null without memory.
IconInfoTable* GetCustomBlockGroup(TProgram* pProgram);
// kind 0 all pages, 1 SuperBlock pages, 2 Verification Block pages.
IconInfoTable* GetPageBlockGroup(TProgram* pProgram, int kind);
// The group of one imported library's pages, kept by the library per program
// and library until the next such call or the program's end.
IconInfoTable* GetRLLPageGroup(TProgram* pProgram, const char* libraryFileName);

// ---- Target version ----

enum { TARGET_MODE_NONE = 0, TARGET_MODE_CURRENT = 1, TARGET_MODE_OLDER = 2 };

// Sets the target version and mode for the server and adapts the block
// definitions: the current ones, or each type's variant for an older format.
void UpdateBlockDefinitions(const char* versionText);
// Puts back the current definitions of every type that has variants.
void RestoreCurrentBlockDefinitions();
// The state at load: current definitions, no target.
void ResetTargetVersion();

// 0 until a server was announced, then 8.03, 6.07 or 5.06.
float GetTargetVersion();
// TARGET_MODE_*.
int GetTargetMode();
