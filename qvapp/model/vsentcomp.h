// Voice-sentence components as the sentence dialogs and the program file
// see them: the component types and their names, the prompt databases, the
// list operations with their reference counts, the texts of a component,
// and the conversion of the sentences of files older than 2.0.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iosfwd>

#include "model/symbol.h"
#include "model/vsent.h"

class TProgram;

enum {
    COMPONENT_TYPE_COUNT = 36,  // codes 0-35
    FULL_PATH_COMPONENT = 32,
    TTS_COMPONENT = 33,
    TTS_FILE_COMPONENT = 34,
    TTS_COMMENT_COMPONENT = 35,
    FIRST_USER_COMPONENT = 100,  // 100 + a user-defined type's language table
    PROMPT_DATABASE_ROWS = 11,
    PROMPT_PATH_SIZE = 48,  // a database's folder: 47 characters
};

// Display names of codes 0-35 and the empty name after them; codes 1 and
// 17-31 read "." and are never offered.
extern const char* const ComponentTypeNames[COMPONENT_TYPE_COUNT + 1];
// The names of files older than 2.0, by their old code (0-32).
extern const char* const OldComponentTypeNames[FULL_PATH_COMPONENT + 1];
// The prompt-database variables, their display names and their labels in
// the set-up dialog: parallel lists, each ended by an empty name.
extern const char* const PromptDatabaseVariables[PROMPT_DATABASE_ROWS + 1];
extern const char* const PromptDatabaseNames[PROMPT_DATABASE_ROWS + 1];
extern const char* const PromptDatabaseLabels[PROMPT_DATABASE_ROWS + 1];

// ---- Lists (a list is given by the address of its head) ----

VoiceComponent* NewComponent(TProgram* pProgram);
VoiceItem* NewItem(TProgram* pProgram);
// A deep copy for editing: type, path, comment and the first item of each
// component, every reference counted again; no media. Out of memory: the
// partial copy is freed and the copy is empty.
void CopySentenceComponents(VoiceComponent* pSource, VoiceComponent** ppOut, TProgram* pProgram);
void InsertComponentAt(int n, VoiceComponent** ppHead, VoiceComponent* pComponent);
void InsertItemAt(int n, VoiceComponent* pComponent, VoiceItem* pItem);
VoiceComponent* ComponentAt(int n, VoiceComponent* pHead);
// Unlinks and frees the component at n with the references it holds;
// nothing when there is none.
void FreeComponentAt(int n, VoiceComponent** ppHead, TProgram* pProgram);

// ---- Texts ----

// The value at the position of the first key equal to the text; null when absent.
const char* LookupParallelName(const char* text, const char* const* keys, const char* const* values);
// The text up to the first tab as a component type: 0-35, 100 + a user
// type's language table, or -1.
int ComponentTypeCode(const char* name);
// The name of a code: the table's, a user type's, or the number of the
// language table as text.
void ComponentTypeName(int code, char* text, int size);
// "type\tdatabase\tprompt\tsize   date time", as the sentence list shows it.
void FormatComponentLine(const VoiceComponent* pComponent, char* text, int size, TProgram* pProgram);
// The spoken form that describes the component.
void FormatSpokenForm(const VoiceComponent* pComponent, char* text, int size, TProgram* pProgram);
// The spoken form of a component of the code over a prompt text and a
// database's display name.
void FormatSpokenText(int code, const char* prompt, const char* database, char* text, int size);
// "mm/dd/yy" and "hh:mm am" of a file's date and time words.
void FormatDosDate(uint16_t date, char* text, int size);
void FormatDosTime(uint16_t time, char* text, int size);

// ---- Prompt databases and the conversion of old sentences ----

struct SentenceConversionRow {
    char Variable[SYMBOL_NAME_SIZE];     // the database's variable
    char OldVariable[SYMBOL_NAME_SIZE];  // the old variable that took it, "" none
    char Path[PROMPT_PATH_SIZE];         // its folder for path matching, "" once dropped
    Symbol* pSymbol;
};

struct SentenceConversion {
    SentenceConversionRow Rows[PROMPT_DATABASE_ROWS];
    int RowCount;
    int RowsInUse;  // rows 0 .. RowsInUse - 1 are taken; SYSTEM always
    FILE* pLog;     // opened at the first line
    char LogName[32];
    bool LogRefused;  // the log could not be made: no line is written
    TProgram* pProgram;
    std::ostream* pReport;  // a batch read's log: the offer is a line there, not a box
};

void GetPromptDatabaseTable(SentenceConversion* pConversion, TProgram* pProgram);
// Converts every live sentence of the program: 0, or -102 (the sentences
// converted so far stay converted). The log, when one was written, is
// closed and offered for viewing.
int ConvertVoiceSentences(SentenceConversion* pConversion);
// One line of the log, made on the first line; a log that cannot be made is
// left out.
void WriteConversionLog(SentenceConversion* pConversion, const char* format, ...);
