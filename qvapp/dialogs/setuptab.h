// The Setup command of the variable picker and the member set-up of the
// member chooser: which editor a variable's value opens by data type, on
// which template, with which caption and help word, the value block it gets
// when it has none, or why it cannot be set up.
#pragma once

#include <cstdint>

class TProgram;
struct Symbol;
class TWindow;
class TVarPick;
class TBaseDialog;

enum SetupAction {
    SETUP_EDITOR,    // an editor on a template
    SETUP_REFUSED,   // a message instead
    SETUP_NOTHING,   // nothing happens
};

// One initial value written into a new value block.
struct SetupInit {
    int16_t offset;
    int8_t width;   // 2 int16, 4 int32, 0 text
    int32_t value;
    const char* text;
};

struct SetupRow {
    int type;
    SetupAction action;
    const char* editor;      // the editor's class name
    const char* templateName;
    int valueBytes;          // 0: the editor is given no value block
    const SetupInit* inits;  // ends at a null text with width 0 and offset -1
    const char* caption;     // "%s" takes the variable's name
    const char* helpWord;
    bool readOnlyForConst;   // a constant opens the editor read-only
};

// The row of a data type for the picker's Setup; null where Setup is refused
// by the general rules (see RunVariableSetup).
const SetupRow* FindSetupRow(int type);
// The row of a member type for the member chooser; null when nothing is shown.
const SetupRow* FindMemberSetupRow(int type);

// Gives a variable without a value the row's zeroed block with its initial
// values; false when the block cannot be allocated. A variable with a value
// keeps it.
bool GiveSetupValue(Symbol* pSymbol, const SetupRow& row);

// The picker's Setup of a variable, after its selection checks: the
// refusals by type and scope, then the editor of the type's row.
void RunVariableSetup(TVarPick* pPicker, Symbol* pSymbol);
// Runs a row's editor over the window for the variable named in the caption.
// The editors come with their own dialogs; until one exists it says so and
// changes nothing. The editor's answer (IDCANCEL when none ran).
int RunSetupEditor(TProgram* pProgram, TWindow* pParent, const SetupRow& row, Symbol* pSymbol, const char* name);
// Gives an editor the row's caption, with the name for "%s", and its help
// context.
void PrepareSetupEditor(TBaseDialog* pForm, const SetupRow& row, const char* name);
