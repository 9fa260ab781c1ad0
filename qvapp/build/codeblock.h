// Block statements of the generated source: the generic routine call of a
// block type with its arguments and its exits by completion code, the textual
// form of field values, and the statement templates of the types that write
// their own (codetmpl.cpp).
#pragma once

#include <qvedit/verifyfield.h>

#include <string>
#include <vector>

class SourceGeneration;
class TProgram;
struct PowerBlockData;
struct Symbol;

// Result bits of a generator hook.
enum { HOOK_SKIP_CALL = 1, HOOK_SKIP_EVENT_CHECK = 2, HOOK_SKIP_EXITS = 4, HOOK_NOTHING = 8 };

// The name of completion code 0-166; null outside.
const char* CompletionCodeName(int code);

// Whether blocks of the type generate statements in a build; any other type
// stops the build naming the block.
bool IsGeneratedBlockType(int type);

// The text of one field: a constant by the entry's type ("'" before a number
// with the quote flag, strings in double quotes), else the reference text,
// else "!VALUE!" ("NotDefined" for a blank-able field of type 285). A name
// kept for a block or variable not made yet reads as it was typed.
std::string FormatFieldValue(PowerBlockData* pBlock, const VerifyField& entry, bool quote,
                             TProgram* pProgram);

// The data type of a field's value: the entry's type for a constant, the
// variable's or member's type for a reference, 0 for an empty field. A
// member that is gone is reported (message 8052) and reads as 6.
int FieldDataType(PowerBlockData* pBlock, const VerifyField& entry, TProgram* pProgram);

// A copy of the block's table, end entry included, with the changes a few
// types need before their statements are written.
std::vector<VerifyField> AdjustVerifyTable(const VerifyField* pTable, int type, PowerBlockData* pBlock,
                                           TProgram* pProgram);

// One pass of a block's statements appended to out: 0 when out holds
// statements to write, 1 when the pass writes nothing, or a model code when
// the block cannot be written (its text is the generation's FailureText()).
int GenerateBlockStatements(PowerBlockData* pBlock, Symbol* pPage, std::string& out, int pass,
                            SourceGeneration& gen);

// One argument of a call, and the statements of one exit, by kind and field
// index, as the generic call writes them for the block.
std::string ArgumentText(PowerBlockData* pBlock, int kind, int field, SourceGeneration& gen);
std::string ExitText(PowerBlockData* pBlock, int kind, int field, SourceGeneration& gen);

// The two key groups a mailbox-range block sets before its call, each on
// its own scratch structure; 0 or the code of a refused text.
int MailboxRangeKeys(PowerBlockData* pBlock, std::string& out, SourceGeneration& gen);

// ---- Shared with the templates ----

struct FieldTextCheck;
// The label a jump to the target named by the field goes to; a name the
// source cannot hold is marked in the check.
std::string JumpLabel(PowerBlockData* pBlock, const VerifyField& entry, TProgram* pProgram,
                      FieldTextCheck* check = nullptr);
// The label of a block name: "UserApp$" and the name; the End and Continue
// blocks of a page jump to the page function's own "UserApp$End" and
// "UserApp$Continue".
std::string JumpLabelOfName(const std::string& name, TProgram* pProgram);

// Statements of a type with a template or a hook, for the call part of a
// pass; -1 when the type has none. Templates answer 0 (written) or 1
// (nothing in this pass); hooks answer their result bits; a failure code
// below -1.
int GenerateTemplate(PowerBlockData* pBlock, Symbol* pPage, const std::vector<VerifyField>& table, std::string& out,
                     int pass, bool* isHook, SourceGeneration& gen);

// Set when a field's text cannot be written into the source; the first one
// names the block.
struct FieldTextCheck {
    bool refused = false;
};
std::string FieldValue(PowerBlockData* pBlock, const std::vector<VerifyField>& table, int i, TProgram* pProgram,
                       FieldTextCheck* check = nullptr);
// The 16-bit word of a field (check box, radio group, or a slot's first word).
int FieldWordValue(PowerBlockData* pBlock, const VerifyField& entry);
// The choice code of a field read through its list (argument kind -293).
std::string ChoiceText(PowerBlockData* pBlock, const VerifyField& entry, int type, TProgram* pProgram);
// The build error of a text the source cannot hold, naming the block.
int RefuseFieldText(PowerBlockData* pBlock, SourceGeneration& gen);
