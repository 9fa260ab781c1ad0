// Reading, setting and checking a block's fields through the table that
// governs it, the fields' change tables, the completeness check and the
// three operations on exits.
#pragma once

#include <windows.h>

#include <cstdint>

#include "model/graytab.h"
#include "model/pbdata.h"

class TProgram;

enum { EXIT_LABEL_SIZE = 140 };

// One binding of a block to its table for one operation; owns nothing.
struct EntryControl {
    PowerBlockData* block;
    const VerifyField* table;  // replaced by the block's own table when an action changes a descriptor
    int notify;          // descriptor changes notify the designer (code 8)
    int recheck;         // re-check the block after a value is set or a table ran
    int changed;         // an action changed an exit's label or icon flag
    TProgram* program;   // the block's program; null: the current one
};

// A null table binds the block's governing table.
void InitEntryControl(EntryControl* pControl, PowerBlockData* pBlock, int notify, const VerifyField* pTable,
                      int recheck, TProgram* pProgram);
int FindEntryIndex(const EntryControl* pControl, const char* name);

// The value forms: check boxes and radio groups take an int (passed as
// `number`), the others text.
struct EntryValue {
    int number;
    const char* text;
};

// 1 done, 0 refused.
int SetEntryValue(EntryControl* pControl, int i, const EntryValue& value);
int SetEntryValueByName(EntryControl* pControl, const char* name, const EntryValue& value);
// Check boxes and radio groups read the text as a decimal number.
int SetEntryText(EntryControl* pControl, int i, const char* text);
// Why SetEntryText would refuse the text: 0 when it would take it, else the
// model code that verification gives for it (-101 for a bad index).
int EntryTextRefusal(EntryControl* pControl, int i, const char* text);

// The address of the field's value in the data area (its word or its slot),
// null for a bad index. The value goes to *pNumber for check boxes and radio
// groups and as text to `text` (size bytes) for the others.
void* GetEntryValue(EntryControl* pControl, int i, int* pNumber, char* text = nullptr, int size = 0);
void* GetEntryValueByName(EntryControl* pControl, const char* name, int* pNumber, char* text = nullptr, int size = 0);
// Every kind as text; check boxes and radio groups in decimal. False for a bad index.
bool GetEntryText(EntryControl* pControl, int i, char* text, int size);

// Non-zero accepts. With a window the refusals and the question are shown.
int VerifyEntryValue(EntryControl* pControl, int i, const char* text, HWND hWindow);
int VerifyEntryByName(EntryControl* pControl, const char* name, const char* text, HWND hWindow);
// The box verification shows for a refused value: the code's text, the
// field's name and the value.
void ShowEntryRefusal(HWND hWindow, int code, const char* fieldName, const char* text);

// 1, or 0 when memory ran out.
int ApplyFieldDefaults(EntryControl* pControl);
int ExecuteChangeTables(EntryControl* pControl);
int RunFieldChangeTable(EntryControl* pControl, int i);
// Binds the control to the block's own table, a copy of the control's table
// when the block has none yet.
int MakeOwnVerifyTable(EntryControl* pControl);
// Frees the block's own table with the label buffers its change tables gave it.
void FreeOwnVerifyTable(PowerBlockData* pBlock);
// The exit label of a row of a block's own table as a buffer of
// EXIT_LABEL_SIZE bytes that the table's release frees: the row's own when it
// has one, else a new one holding the label's text. Null when memory ran out.
char* OwnExitLabelBuffer(VerifyField& row, TProgram* pProgram);

// 1 incomplete, 0 complete.
int CheckBlockComplete(PowerBlockData* pBlock, TProgram* pProgram);
// Runs before every completeness check; nothing to do.
void UpdateBlockFieldStates(PowerBlockData* pBlock);

// 0 done, -1 when the block has no table or no exit n.
int ConnectExit(const char* name, int n, PowerBlockData* pBlock, TProgram* pProgram);
void DisconnectExit(PowerBlockData* pBlock, int n, TProgram* pProgram);
// Turns exits that keep `name` as text into references to that block. Only
// the blocks recorded as waiting for the name are visited.
void ResolveGotosByName(Symbol* root, const char* name, TProgram* pProgram);
// Records the names that the block's exits keep as text, so that creating a
// block of that name finds them; called wherever an exit may have been given
// a text. A block recorded that no longer waits is skipped when its name comes.
void NoteWaitingGotos(PowerBlockData* pBlock, TProgram* pProgram);
// Drops every record (the program is cleared or destroyed).
void ForgetWaitingGotos(TProgram* pProgram);
