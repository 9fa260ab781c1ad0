// Voice-sentence components: their types and texts, the prompt databases,
// the list operations, and the conversion that brings the sentences of
// files older than 2.0 to the prompt databases. Every reference that a
// component or item stores counts once on what it names: taken when it is
// stored, given back when it is freed.
#include "model/vsentcomp.h"

#include <bwcc/bwcc.h>
#include <windows.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/pbdata.h"
#include "model/prompts.h"
#include "model/state.h"
#include "model/userdef.h"

// Indexed by a component's type code, 0 to 35. A dot stands for the codes 1 and 17 to 31, which
// ConvertComponent replaces by newer ones. The order is fixed, since the position is the code that
// components store; the empty text at the end takes no code.
const char* const ComponentTypeNames[COMPONENT_TYPE_COUNT + 1] = {"Recording",
                                                                  ".",
                                                                  "Decimal Number",
                                                                  "Number, 1 Decimal",
                                                                  "Number, 2 Decimal",
                                                                  "Number, 3 Decimal",
                                                                  "Number, 4 Decimal",
                                                                  "Digits",
                                                                  "Letters or Digits",
                                                                  "Integer",
                                                                  "Integer, 0 = 'No'",
                                                                  "Money",
                                                                  "Weekday",
                                                                  "Month",
                                                                  "Year",
                                                                  "Day of Month",
                                                                  "Time",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  ".",
                                                                  "Full Path",
                                                                  "Text to Speech",
                                                                  "Text to Speech File",
                                                                  "Text to Speech Comment",
                                                                  ""};

// Type names for codes 0 to 32, used in the conversion's comments and log lines. Entries 17 to 31
// run parallel to 2 to 16: IndexNumber at 17 matches FileNumber at 2, IndexTime at 31 matches
// FileTime at 16. ConvertComponent relies on that distance of 15.
const char* const OldComponentTypeNames[FULL_PATH_COMPONENT + 1] = {
    "FileVoice",    "IndexVoice",     "FileNumber",      "FileNumber1",  "FileNumber2",  "FileNumber3",  "FileNumber4",
    "FileDigits",   "FileLetters",    "FileInteger",     "FileCount",    "FileMoney",    "FileWeekDay",  "FileMonth",
    "FileYear",     "FileDayOfMonth", "FileTime",        "IndexNumber",  "IndexNumber1", "IndexNumber2", "IndexNumber3",
    "IndexNumber4", "IndexDigits",    "IndexLetters",    "IndexInteger", "IndexCount",   "IndexMoney",   "IndexWeekDay",
    "IndexMonth",   "IndexYear",      "IndexDayOfMonth", "IndexTime",    "FullFileVoice"};

// Row i here, in PromptDatabaseNames and in PromptDatabaseLabels is the same database, so the
// three tables must keep one order. Row 0 is also the conversion's fallback. The empty text ends
// the table for loops that look for it.
const char* const PromptDatabaseVariables[PROMPT_DATABASE_ROWS + 1] = {
    "_PR_SYSTEM",    "_PR_USER",      "_PR_DATABASE1", "_PR_DATABASE2", "_PR_DATABASE3", "_PR_DATABASE4",
    "_PR_DATABASE5", "_PR_DATABASE6", "_PR_DATABASE7", "_PR_DATABASE8", "_PR_DATABASE9", ""};
// The short names by row, as the component line and the spoken form show them. DatabaseOf finds
// the row from the variable's name, and that row then picks the entry here.
const char* const PromptDatabaseNames[PROMPT_DATABASE_ROWS + 1] = {"SYSTEM",    "USER",      "DATABASE1", "DATABASE2",
                                                                   "DATABASE3", "DATABASE4", "DATABASE5", "DATABASE6",
                                                                   "DATABASE7", "DATABASE8", "DATABASE9", ""};
const char* const PromptDatabaseLabels[PROMPT_DATABASE_ROWS + 1] = {
    "System",     "User",       "Database 1", "Database 2", "Database 3", "Database 4",
    "Database 5", "Database 6", "Database 7", "Database 8", "Database 9", ""};

namespace {

// A second reference to what the source names, counted; false when it
// names nothing any more or memory ran out.
bool CopyReference(SymbolRef* pOut, SymbolRef* pSource, TProgram* pProgram)
{
    // Clearing first means that a source naming nothing, or a text that does not parse, leaves a
    // zero slot. Callers then set the slot's flag to 0 and have nothing to give back.
    std::memset(pOut, 0, sizeof *pOut);
    // A reference without an index or kept text owns no parts, so its bytes can be copied as they
    // are; only the count further down is needed to make it a second reference.
    if (pSource->ArrayIndex == 0 && pSource->ConstPtr == 0) {
        *pOut = *pSource;
    } else {
        // An index or kept text is the reference's own: made anew from its text.
        char text[REF_TEXT_LIMIT + 1];
        // Copying the bytes here would leave two slots holding the same index or text, and freeing
        // both would release it twice. Going through the text gives the copy parts of its own.
        FormatSymbolRef(text, sizeof text, pSource, pProgram);
        ParseSymbolRef(text, pOut, AllTypesFilter(), nullptr, pProgram);
    }
    // The parse may have made an index or text even though no symbol was found, so those parts are
    // released before reporting failure. No count has been taken at this point.
    if (pOut->SymbolPtr == 0) {
        ReleaseSymbolRefParts(pOut);
        return false;
    }
    // Counted only on success, so the result tells a caller whether the slot holds a reference
    // that has to be given back later.
    AdjustSymbolRefCount(pOut, 1, pProgram);
    return true;
}

// These kinds keep the prompt itself in the path. The others keep it in the first item and use the
// path for the database, and that includes the text-to-speech file kind, which is absent here on
// purpose of that layout.
bool IsPathOnly(int code)
{
    return code == FULL_PATH_COMPONENT || code == TTS_COMPONENT || code == TTS_COMMENT_COMPONENT;
}

// A string variable's value, within its size; null for no value.
const char* StringValue(const Symbol* p)
{
    // The type is checked before the cast because only a string variable's value may be read as
    // characters.
    return p != nullptr && p->Type == TYPE_STRING ? static_cast<const char*>(p->Variable) : nullptr;
}

// A text of at most size - 1 characters of a buffer that need not end.
std::string Bounded(const char* text, size_t size)
{
    if (text == nullptr)
        return std::string();
    // The search stops at size, so a fixed field filled to its last byte is not read beyond its
    // end.
    const void* end = std::memchr(text, '\0', size);
    return std::string(text, end != nullptr ? static_cast<const char*>(end) - text : size);
}

// Cuts the value to size - 1 characters and ends it with a terminator. A size of 0 or less leaves
// the buffer untouched.
void Copy(char* text, int size, const std::string& value)
{
    if (size > 0)
        lstrcpynA(text, value.c_str(), size);
}

// Formats into a fixed buffer, so a result longer than 1023 characters is cut there. This also
// bounds the comments, log parts and spoken forms built with it.
std::string Printf(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The prompt as the line shows it: its text, whether it is a variable, and
// whether the line shows it in quotes.
struct Prompt {
    std::string text;
    // When set, FormatComponentLine shows blanks for size, date and time, because the prompt is a
    // variable's name and not a file's.
    bool variable;
    bool quoted;
};

// Reads no further than the variable's declared size, or one byte when the size is not positive.
// Gives an empty text for a null symbol, another type or a variable without a value.
std::string ValueText(const Symbol* p)
{
    const char* value = StringValue(p);
    return value != nullptr ? Bounded(value, static_cast<size_t>(p->Size > 0 ? p->Size : 1)) : std::string();
}

// The first item's reference or text; for the path kinds the path, its
// variable's value, or the variable's name when it has none.
Prompt PromptOf(const VoiceComponent* c, TProgram* pProgram)
{
    // A component without items keeps this default and is shown as an empty text in quotes.
    Prompt prompt{"", false, true};
    if (VoiceItem* i = FirstVoiceItem(c)) {
        if (i->ItemVar) {
            char text[REF_TEXT_LIMIT + 1];
            FormatSymbolRef(text, sizeof text, &i->Item.Ref, pProgram);
            prompt = {text, true, false};
        } else {
            prompt = {Bounded(i->Item.Text, VOICE_TEXT_SIZE), false, true};
        }
    }
    // For the other kinds the item is the whole prompt; their path names a database and is handled
    // by DatabaseOf.
    if (!IsPathOnly(c->Type))
        return prompt;
    if (c->PathVar) {
        SymbolRef ref = c->Path.Ref;
        const std::string value = ValueText(SlotSymbol(&ref));
        // A variable with a value is shown like a constant path, in quotes, so the line can look
        // up the file. An empty value falls through to the variable's name, unquoted and marked as
        // a variable.
        if (!value.empty())
            return {value, prompt.variable, true};
        char text[REF_TEXT_LIMIT + 1];
        FormatSymbolRef(text, sizeof text, &ref, pProgram);
        return {text, true, false};
    }
    return {Bounded(c->Path.Text, VOICE_TEXT_SIZE), false, true};
}

// The database a component's path names: its row, or -1.
int DatabaseOf(const VoiceComponent* c)
{
    // A path given as text belongs to no database row, and neither does a variable that names
    // nothing. The match goes by the variable's name, so it needs no conversion table.
    if (!c->PathVar)
        return -1;
    const Symbol* p = SlotSymbol(&c->Path.Ref);
    if (p == nullptr)
        return -1;
    for (int i = 0; i < PROMPT_DATABASE_ROWS; ++i) {
        if (std::strcmp(p->Name, PromptDatabaseVariables[i]) == 0)
            return i;
    }
    return -1;
}

// ---- Conversion ----

int FindDatabaseBySymbol(const SentenceConversion* pConversion, const Symbol* p)
{
    // The null test is needed because a row whose variable the program lacks holds a null symbol,
    // and a null argument would match it. All rows are searched, in use or not: a path that
    // already names a database variable is recognized either way.
    for (int i = 0; p != nullptr && i < pConversion->RowCount; ++i) {
        if (pConversion->Rows[i].pSymbol == p)
            return i;
    }
    return -1;
}

// Finds the row that an earlier component gave to the same old variable, so that all its users end
// in one database. Rows given to a folder, or to nothing yet, have an empty old name and are
// passed over.
int FindDatabaseByOldVariable(const SentenceConversion* pConversion, const char* name)
{
    for (int i = 0; i < pConversion->RowCount; ++i) {
        if (pConversion->Rows[i].OldVariable[0] != '\0' && std::strcmp(pConversion->Rows[i].OldVariable, name) == 0)
            return i;
    }
    return -1;
}

// Searches only the rows in use. A later row may already hold a path loaded from the program's
// variable, but it does not count until the conversion has handed that row out. The compare is
// exact, which is why the caller passes its path in upper case.
int FindDatabaseByPath(const SentenceConversion* pConversion, const char* path)
{
    for (int i = 0; i < pConversion->RowsInUse; ++i) {
        if (pConversion->Rows[i].Path[0] != '\0' && std::strcmp(pConversion->Rows[i].Path, path) == 0)
            return i;
    }
    return -1;
}

// Hands out the next row to an old variable, or gives -1 when all are taken. RowsInUse starts at
// 1, so row 0 is not handed out and the first call gives row 1.
int AssignDatabaseVariable(SentenceConversion* pConversion, const char* name)
{
    if (pConversion->RowsInUse >= pConversion->RowCount)
        return -1;
    SentenceConversionRow& row = pConversion->Rows[pConversion->RowsInUse];
    lstrcpynA(row.OldVariable, name, sizeof row.OldVariable);
    // The path loaded from the program's variable is cleared, or a later FindDatabaseByPath could
    // send a constant folder to this row, which now stands for an old variable.
    row.Path[0] = '\0';
    return pConversion->RowsInUse++;
}

// Hands out the next row to a folder and stores the folder as the value of that database's
// variable. Gives the row, -1 when no row can take it, or -2 without memory. RowsInUse moves on
// only at the end, so a failure uses up no row.
int AssignDatabasePath(SentenceConversion* pConversion, const char* path)
{
    if (pConversion->RowsInUse >= pConversion->RowCount)
        return -1;
    SentenceConversionRow& row = pConversion->Rows[pConversion->RowsInUse];
    Symbol* p = row.pSymbol;
    // A database whose variable the program lacks cannot take a folder.
    if (p == nullptr)
        return -1;
    // A variable without a value gets a zero-filled buffer of its declared size, or
    // PROMPT_PATH_SIZE when it declares none. An existing buffer is reused and its text
    // overwritten.
    if (p->Variable == nullptr) {
        p->Variable = ModelCalloc(p->Size > 0 ? static_cast<int>(p->Size) : static_cast<int>(PROMPT_PATH_SIZE), 1);
        if (p->Variable == nullptr)
            return -2;
    }
    // The limit is the smaller of the variable's own size and PROMPT_PATH_SIZE, so the copy stays
    // inside the buffer; a longer folder is cut.
    const int room =
        std::min<int>(p->Size > 0 ? static_cast<int>(p->Size) : static_cast<int>(PROMPT_PATH_SIZE), PROMPT_PATH_SIZE);
    lstrcpynA(static_cast<char*>(p->Variable), path, room);
    // The row keeps its own copy of the folder, which is what FindDatabaseByPath compares for
    // later components.
    lstrcpynA(row.Path, path, sizeof row.Path);
    return pConversion->RowsInUse++;
}

const char* NameOf(int code)
{
    return code >= 0 && code < COMPONENT_TYPE_COUNT ? ComponentTypeNames[code] : "";
}

// Steps of one component; 0 or -102.
int ConvertComponent(SentenceConversion* pConversion, Symbol* pSentence, VoiceComponent* c)
{
    TProgram* pProgram = pConversion->pProgram;
    const char* sentence = pSentence->Name;
    // Types 1 and 17 to 31 are retired. This step comes before the path is handled, so the
    // component has its new type by the time SplitItems copies it.
    if (c->Type == 1 || (c->Type >= 17 && c->Type <= 31)) {
        const char* oldName = OldComponentTypeNames[c->Type];
        // For example, type 17 (IndexNumber) becomes 2 and type 31 (IndexTime) becomes 16; type 1
        // (IndexVoice) becomes 0, a recording.
        const int newType = c->Type == 1 ? 0 : c->Type - 15;
        // The comment is written before the type changes, so running out of memory here leaves the
        // component with its old type.
        if (!SetVoiceComponentComment(
                c, Printf("<Conversion warning:  the original type (%s) is no longer supported.>", oldName).c_str(),
                pProgram))
            return ZEL_E_NO_MEMORY;
        c->Type = static_cast<int16_t>(newType);
        WriteConversionLog(pConversion, "Voice Sentence %s:  Component of type %s converted to type %s.\n", sentence,
                           oldName, NameOf(newType));
    }
    int row = -1;
    // The path already names a prompt database variable, so the reference and its count stay as
    // they are. Without this test it would be taken for an old variable and given a new row.
    if (c->PathVar && (row = FindDatabaseBySymbol(pConversion, SlotSymbol(&c->Path.Ref))) >= 0)
        return 0;
    if (c->PathVar) {
        char name[REF_TEXT_LIMIT + 1];
        // The name has to be formatted before the reference is dropped, since it is read from the
        // symbol that the slot names.
        FormatSymbolRef(name, sizeof name, &c->Path.Ref, pProgram);
        DropSymbolRef(&c->Path.Ref, pProgram);
        // The count has just been given back, so the flag must go too. Otherwise a return without
        // memory below would leave the path marked as a reference, and freeing the component would
        // give it back again.
        c->PathVar = 0;
        row = FindDatabaseByOldVariable(pConversion, name);
        if (row < 0)
            row = AssignDatabaseVariable(pConversion, name);
        std::string comment;
        if (row >= 0) {
            comment = Printf("<Warning:  reference to variable %s changed to prompt database %s.> ", name,
                             pConversion->Rows[row].Variable);
            WriteConversionLog(pConversion,
                               "Voice Sentence %s:  Variable %s converted to prompt database variable %s.\n\n",
                               sentence, name, pConversion->Rows[row].Variable);
        } else {
            // With no row left, the component falls back to row 0, the SYSTEM database, and its
            // comment names the variable that was replaced.
            row = 0;
            comment = Printf("<Error:  reference to variable %s changed to system prompt database.>", name);
            WriteConversionLog(
                pConversion, "Voice Sentence %s:  Prompt directory variable %s replaced with SYSTEM prompt database.\n",
                sentence, name);
        }
        if (!SetVoiceComponentComment(c, comment.c_str(), pProgram))
            return ZEL_E_NO_MEMORY;
    } else {
        // Works on an upper-case copy, so two folders that differ only in case are given one
        // database.
        char path[VOICE_TEXT_SIZE];
        lstrcpynA(path, Bounded(c->Path.Text, VOICE_TEXT_SIZE).c_str(), sizeof path);
        CharUpperA(path);
        row = FindDatabaseByPath(pConversion, path);
        if (row < 0)
            row = AssignDatabasePath(pConversion, path);
        // This test must come before the one for any negative row: -2 is a lack of memory and
        // stops the conversion, while -1 only means falling back to SYSTEM.
        if (row == -2)
            return ZEL_E_NO_MEMORY;
        if (row < 0) {
            row = 0;
            WriteConversionLog(pConversion, "Voice Sentence %s:  Path %s replace by SYSTEM prompt database.\n",
                               sentence, path);
        }
    }
    // The text and the reference share these bytes. Without clearing, what is left of a folder
    // text would be taken for the index or kept text of the new reference.
    std::memset(&c->Path, 0, sizeof c->Path);
    c->PathVar = 0;
    Symbol* pDatabase = pConversion->Rows[row].pSymbol;
    // A program without this database's variable gets an empty text path, and the conversion goes
    // on.
    if (pDatabase == nullptr)
        return 0;
    // The flag is set and the count taken only once there is a handle, so a failure here leaves an
    // empty text path with nothing to give back.
    c->Path.Ref.SymbolPtr = HandleOfSymbol(pDatabase, pProgram);
    if (c->Path.Ref.SymbolPtr == 0)
        return ZEL_E_NO_MEMORY;
    c->PathVar = 1;
    AdjustSymbolRefCount(&c->Path.Ref, 1, pProgram);
    return 0;
}

// One item per component: the items after the first each get a copy of the
// component, linked after it in order. The last component made; on a
// failure the items not yet moved stay with it.
int SplitItems(VoiceComponent* c, VoiceComponent** ppLast, TProgram* pProgram)
{
    *ppLast = c;
    VoiceItem* first = FirstVoiceItem(c);
    VoiceItem* rest = first != nullptr ? NextVoiceItem(first) : nullptr;
    if (rest == nullptr)
        return 0;
    // Cuts the list after the first item. From here on the rest is reachable only through the
    // local pointer, so each way out has to link it somewhere.
    first->Next = 0;
    VoiceComponent* prev = c;
    // Items not yet moved stay with the last component, however this ends.
    struct Keep {
        // Both members are references to the locals, so the destructor sees their values at the
        // moment of leaving: the last component made and the items still waiting. After a full run
        // the rest is null and nothing is appended.
        VoiceComponent*& last;
        VoiceItem*& rest;
        ~Keep()
        {
            if (rest != nullptr)
                AppendVoiceItem(last, rest);
        }
    } keep{prev, rest};
    while (rest != nullptr) {
        VoiceComponent* copy = NewVoiceComponent(c->Type, c->Media, pProgram);
        // A copy without its comment counts as not made. It is still unlinked, so it can be freed
        // alone.
        if (copy != nullptr && !SetVoiceComponentComment(copy, VoiceComponentComment(c), pProgram)) {
            FreeVoiceComponents(copy, pProgram);
            copy = nullptr;
        }
        if (copy == nullptr) {
            *ppLast = prev;
            // Copies linked before the failure stay in the sentence with their items; the waiting
            // ones are appended to the last of them.
            return ZEL_E_NO_MEMORY;
        }
        copy->PathVar = c->PathVar;
        copy->Path = c->Path;
        // Copying the path duplicated its reference, and each component gives one back when it is
        // freed, so each copy has to count once.
        if (c->PathVar)
            AdjustSymbolRefCount(&copy->Path.Ref, 1, pProgram);
        // The following item is read before the link is cleared; clearing it leaves the moved item
        // as the only one of its new component.
        VoiceItem* next = NextVoiceItem(rest);
        rest->Next = 0;
        copy->FirstItem = FindHandle(rest);
        // Linking after the previous copy keeps the order. A component with items A, B and C,
        // followed by X, becomes four components: A, B, C, X.
        copy->Next = prev->Next;
        prev->Next = FindHandle(copy);
        prev = copy;
        rest = next;
    }
    *ppLast = prev;
    return 0;
}

int ConvertSentence(SentenceConversion* pConversion, Symbol* pSentence)
{
    TProgram* pProgram = pConversion->pProgram;
    // NextVoiceComponent runs after the body has moved c to the last copy, so the copies are not
    // converted a second time. They already carry the new type, path and comment.
    for (VoiceComponent* c = FirstVoiceComponent(pSentence); c != nullptr; c = NextVoiceComponent(c)) {
        if (c->Type == FULL_PATH_COMPONENT && FirstVoiceItem(c) == nullptr) {
            // An old full path without items: the path becomes its one item.
            VoiceItem* i = NewVoiceItem(pProgram);
            if (i == nullptr)
                return ZEL_E_NO_MEMORY;
            // A path variable that names nothing any more leaves the item empty.
            if (c->PathVar)
                i->ItemVar = CopyReference(&i->Item.Ref, &c->Path.Ref, pProgram) ? 1 : 0;
            else
                std::memcpy(i->Item.Text, c->Path.Text, VOICE_TEXT_SIZE);
            AppendVoiceItem(c, i);
            continue;
        }
        int result = ConvertComponent(pConversion, pSentence, c);
        VoiceComponent* last = c;
        if (result == 0)
            result = SplitItems(c, &last, pProgram);
        if (result != 0)
            return result;
        c = last;
    }
    return 0;
}

// Visits both subtrees before the node itself, and goes through a deleted node to reach the ones
// below it. The first failure stops the walk; sentences converted until then stay converted.
int ConvertTree(SentenceConversion* pConversion, Symbol* p)
{
    if (p == nullptr)
        return 0;
    int result = ConvertTree(pConversion, p->left);
    if (result == 0)
        result = ConvertTree(pConversion, p->right);
    if (result == 0 && !p->Deleted)
        result = ConvertSentence(pConversion, p);
    return result;
}

// True for a folder of that name as well, which also makes the name unusable for a log.
bool FileExists(const char* name)
{
    return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

// The log's name: the first one free.
bool ChooseLogName(char* name, size_t size)
{
    if (!FileExists("VS_CVT.LOG")) {
        lstrcpynA(name, "VS_CVT.LOG", static_cast<int>(size));
        return true;
    }
    // After VS_CVT.LOG come VS_CVT00.LOG to VS_CVT99.LOG, then VSCVT100.LOG to VSCVT999.LOG.
    // Dropping the underscore keeps the name at eight characters before the extension. False when
    // all are taken.
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, size, i < 100 ? "VS_CVT%.2d.LOG" : "VSCVT%.3d.LOG", i);
        if (!FileExists(name))
            return true;
    }
    return false;
}

// Closes the log and offers it; the viewer's path is quoted, since folders
// may hold blanks.
void OfferLog(SentenceConversion* pConversion)
{
    // Closing first writes out what is still buffered, so the viewer finds the complete log.
    std::fclose(pConversion->pLog);
    pConversion->pLog = nullptr;
    HWND hOwner = pConversion->pProgram != nullptr ? pConversion->pProgram->GetWindowHandle() : nullptr;
    const std::string question =
        Printf("Log file %s contains voice sentence conversion infomation.  Would you like to view this file now?",
               pConversion->LogName);
    // An unattended read must never wait on a box: the question is a line of
    // its log, and no viewer is started.
    if (pConversion->pReport != nullptr) {
        *pConversion->pReport << question << "\n";
        pConversion->pReport->flush();
        return;
    }
    if (BWCCMessageBox(hOwner, question.c_str(), "", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    char full[MAX_PATH];
    // The full path does not depend on the viewer's current folder. If it cannot be had, the plain
    // name is used.
    if (GetFullPathNameA(pConversion->LogName, sizeof full, full, nullptr) == 0)
        lstrcpynA(full, pConversion->LogName, sizeof full);
    const std::string command = std::string("notepad \"") + full + "\"";
    // WinExec reports success with a value above 31; anything else is an error code.
    if (WinExec(command.c_str(), SW_SHOWNORMAL) <= 31) {
        const std::string text = Printf("Unable to start notepad.  Please view the file %s using your favorite editor.",
                                        pConversion->LogName);
        BWCCMessageBox(hOwner, text.c_str(), "Error!", MB_OK | MB_ICONSTOP);
    }
}

}  // namespace

// ---- Lists ----

VoiceComponent* NewComponent(TProgram* pProgram)
{
    return NewVoiceComponent(0, 0, pProgram);
}

VoiceItem* NewItem(TProgram* pProgram)
{
    return NewVoiceItem(pProgram);
}

// Builds an independent chain with its own comments and counted references. Only the first item of
// each component is copied, and the media number of each copy is 0. The result is null for an
// empty source and also after any failure, so a caller cannot tell the two apart by it.
void CopySentenceComponents(VoiceComponent* pSource, VoiceComponent** ppOut, TProgram* pProgram)
{
    VoiceComponent* head = nullptr;
    VoiceComponent* last = nullptr;
    for (VoiceComponent* s = pSource; s != nullptr; s = NextVoiceComponent(s)) {
        VoiceComponent* c = NewVoiceComponent(s->Type, 0, pProgram);
        bool ok = c != nullptr && SetVoiceComponentComment(c, VoiceComponentComment(s), pProgram);
        if (ok) {
            if (s->PathVar) {
                // A path variable that names nothing any more fails the whole copy, not just this
                // component.
                ok = CopyReference(&c->Path.Ref, &s->Path.Ref, pProgram);
                c->PathVar = ok ? 1 : 0;
            } else {
                c->Path = s->Path;
            }
        }
        VoiceItem* from = ok ? FirstVoiceItem(s) : nullptr;
        if (ok && from != nullptr) {
            VoiceItem* i = NewVoiceItem(pProgram);
            ok = i != nullptr;
            if (ok) {
                // The item is linked before its slots are filled, so that freeing the component
                // after a failure also frees the item and the references it has taken so far.
                AppendVoiceItem(c, i);
                if (from->ItemVar) {
                    // The flag follows the result in each of the three slots: it is set only where
                    // a reference was counted, so freeing a half-filled item gives back just what
                    // was taken.
                    ok = CopyReference(&i->Item.Ref, &from->Item.Ref, pProgram);
                    i->ItemVar = ok ? 1 : 0;
                } else {
                    i->Item = from->Item;
                }
                if (ok && from->OffVar) {
                    ok = CopyReference(&i->Off.Ref, &from->Off.Ref, pProgram);
                    i->OffVar = ok ? 1 : 0;
                } else if (ok) {
                    i->Off = from->Off;
                }
                if (ok && from->LenVar) {
                    ok = CopyReference(&i->Len.Ref, &from->Len.Ref, pProgram);
                    i->LenVar = ok ? 1 : 0;
                } else if (ok) {
                    i->Len = from->Len;
                }
            }
        }
        // Even a component that failed halfway is linked, so the one call on the head below frees
        // it together with the finished ones.
        if (c != nullptr) {
            if (last == nullptr)
                head = c;
            else
                last->Next = FindHandle(c);
            last = c;
        }
        if (!ok) {
            FreeVoiceComponents(head, pProgram);
            head = nullptr;
            break;
        }
    }
    *ppOut = head;
}

// Puts the component at position n. In a list of two, n = 2 appends it, while n = 3 links nothing
// and the component stays the caller's. An empty list takes it as the head whatever n is, as long
// as n is not negative.
void InsertComponentAt(int n, VoiceComponent** ppHead, VoiceComponent* pComponent)
{
    if (ppHead == nullptr || pComponent == nullptr || n < 0)
        return;
    if (*ppHead == nullptr) {
        pComponent->Next = 0;
        *ppHead = pComponent;
        return;
    }
    if (n == 0) {
        pComponent->Next = FindHandle(*ppHead);
        *ppHead = pComponent;
        return;
    }
    // Linked in after the component at n - 1, when the list is that long.
    VoiceComponent* prev = ComponentAt(n - 1, *ppHead);
    if (prev == nullptr)
        return;
    pComponent->Next = prev->Next;
    prev->Next = FindHandle(pComponent);
}

// Accepts only position 0 and puts the item in front of the others; for another position nothing
// is linked and the item stays the caller's.
void InsertItemAt(int n, VoiceComponent* pComponent, VoiceItem* pItem)
{
    if (pComponent == nullptr || pItem == nullptr || n != 0)
        return;
    pItem->Next = pComponent->FirstItem;
    pComponent->FirstItem = FindHandle(pItem);
}

// Counts n down along the chain; a negative n or one past the end gives null. InsertComponentAt
// and FreeComponentAt use it to find the neighbour before a position.
VoiceComponent* ComponentAt(int n, VoiceComponent* pHead)
{
    if (n < 0)
        return nullptr;
    VoiceComponent* p = pHead;
    for (; p != nullptr && n > 0; --n)
        p = NextVoiceComponent(p);
    return p;
}

void FreeComponentAt(int n, VoiceComponent** ppHead, TProgram* pProgram)
{
    if (ppHead == nullptr)
        return;
    VoiceComponent* c = ComponentAt(n, *ppHead);
    if (c == nullptr)
        return;
    if (n == 0) {
        *ppHead = NextVoiceComponent(c);
    } else {
        VoiceComponent* prev = ComponentAt(n - 1, *ppHead);
        // The component at n exists, so the one before it does too and needs no null test.
        prev->Next = c->Next;
    }
    // FreeVoiceComponents frees a chain from the given component on. Without this line, everything
    // after position n would go as well, though the list still links to it.
    c->Next = 0;
    FreeVoiceComponents(c, pProgram);
}

// ---- Texts ----

const char* LookupParallelName(const char* text, const char* const* keys, const char* const* values)
{
    // Walks two tables of one order until the empty key. With PromptDatabaseNames as keys and
    // PromptDatabaseVariables as values, "USER" gives "_PR_USER". Case counts, and an unknown text
    // gives null.
    if (text == nullptr)
        return nullptr;
    for (int i = 0; keys[i][0] != '\0'; ++i) {
        if (std::strcmp(keys[i], text) == 0)
            return values[i];
    }
    return nullptr;
}

// The reverse of ComponentTypeName. Built-in names are tried first, so they win over a user type
// of the same name; an unknown name gives -1.
int ComponentTypeCode(const char* name)
{
    if (name == nullptr)
        return -1;
    // Only the part before the first tab counts, so a whole line from FormatComponentLine, which
    // starts with the type, can be passed as it is.
    const char* tab = std::strchr(name, '\t');
    const std::string text = tab != nullptr ? std::string(name, tab - name) : std::string(name);
    for (int i = 0; i < COMPONENT_TYPE_COUNT; ++i) {
        if (text == ComponentTypeNames[i])
            return i;
    }
    const UserSentenceType* types = UserSentenceTypes();
    for (int i = 0; i < UserSentenceTypeCount(); ++i) {
        // A user type's code is FIRST_USER_COMPONENT plus the low 16 bits of its table number;
        // ComponentTypeName subtracts the same base and compares the same bits.
        if (text == types[i].Name)
            return FIRST_USER_COMPONENT + (types[i].LanguageTable & 0xFFFF);
    }
    return -1;
}

void ComponentTypeName(int code, char* text, int size)
{
    if (code < 57) {
        // Codes past the table have the table's empty end name.
        Copy(text, size, code >= 0 && code < COMPONENT_TYPE_COUNT ? ComponentTypeNames[code] : "");
        return;
    }
    // If several user types share the number, the last one gives the name. If none has it, the
    // number itself is shown, so the component still has a readable type.
    const int n = code - FIRST_USER_COMPONENT;
    const UserSentenceType* types = UserSentenceTypes();
    const char* name = nullptr;
    for (int i = 0; i < UserSentenceTypeCount(); ++i) {
        if ((types[i].LanguageTable & 0xFFFF) == n)
            name = types[i].Name;
    }
    Copy(text, size, name != nullptr ? std::string(name) : std::to_string(n));
}

void FormatDosDate(uint16_t date, char* text, int size)
{
    // Two digits of the year, also after 1999.
    const int year = ((date >> 9) + 80) % 100;
    // The month is in bits 5 to 8, the day in bits 0 to 4 and the years since 1980 above them. The
    // value 12903 holds 25, 3 and 7: 25 + 80 is 105, shown as 05, so the text is 03/07/05.
    Copy(text, size, Printf("%2.2d/%02.2d/%02.2d", (date >> 5) & 0x0F, date & 0x1F, year));
}

void FormatDosTime(uint16_t time, char* text, int size)
{
    // The hour is in the top five bits and the minutes in the six below; the seconds are left out.
    // The value 26784 holds 13 and 5 and gives "01:05 pm". Hours 0 and 12 both show as 12, told
    // apart by am and pm.
    const int hour = time >> 11;
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    Copy(text, size, Printf("%2.2d:%02.2d %cm", shown, (time >> 5) & 0x3F, hour < 12 ? 'a' : 'p'));
}

// Builds one line with tabs after the type, the database and the prompt, then the file's length,
// date and time in a single last column. ComponentTypeCode depends on the type standing first,
// before a tab.
void FormatComponentLine(const VoiceComponent* c, char* text, int size, TProgram* pProgram)
{
    char type[USER_TYPE_NAME_SIZE];
    ComponentTypeName(c->Type, type, sizeof type);
    const Prompt prompt = PromptOf(c, pProgram);
    std::string database, shown, file;
    shown = prompt.quoted ? "\"" + prompt.text + "\"" : prompt.text;
    if (IsPathOnly(c->Type)) {
        file = prompt.text;
    } else {
        const int row = DatabaseOf(c);
        if (row >= 0)
            database = PromptDatabaseNames[row];
        // The database's folder and the prompt are joined with nothing between them, so the
        // variable's value has to end with its own separator for the file to be found.
        file = (row >= 0 ? ValueText(SlotSymbol(&c->Path.Ref)) : std::string()) + prompt.text;
    }
    std::string length, date, time;
    if (prompt.variable) {
        length = date = time = " ";
    } else {
        WIN32_FILE_ATTRIBUTE_DATA data;
        // A missing file or a folder leaves length, date and time empty; the line is still
        // written.
        if (!file.empty() && GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            length = std::to_string(static_cast<long>(data.nFileSizeLow));
            FILETIME local;
            WORD dosDate = 0, dosTime = 0;
            // The file system keeps the time in UTC, so it is turned into local time before it is
            // split into the DOS date and time.
            FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
            FileTimeToDosDateTime(&local, &dosDate, &dosTime);
            char d[16], t[16];
            FormatDosDate(dosDate, d, sizeof d);
            FormatDosTime(dosTime, t, sizeof t);
            date = d;
            time = t;
        }
    }
    Copy(text, size, std::string(type) + "\t" + database + "\t" + shown + "\t" + length + "   " + date + " " + time);
}

// Takes the same prompt as the component line but without quotes, since the forms add their own. A
// path outside the databases gives an empty database name.
void FormatSpokenForm(const VoiceComponent* c, char* text, int size, TProgram* pProgram)
{
    const std::string prompt = PromptOf(c, pProgram).text;
    const int row = DatabaseOf(c);
    FormatSpokenText(c->Type, prompt.c_str(), row >= 0 ? PromptDatabaseNames[row] : "", text, size);
}

void FormatSpokenText(int code, const char* prompt, const char* database, char* text, int size)
{
    // Indexed by the type code. The first two entries are null: code 0 has its own branch, which
    // also names the database, and code 1 has no form here. The range test from 2 to 16 below
    // keeps both out and the index inside the table.
    static const char* const kForms[] = {
        nullptr,
        nullptr,
        "<Play \"%s\" as a Floating Point Number>",
        "<Play \"%s\" as a Floating Point Number with 1 Decimal>",
        "<Play \"%s\" as a Floating Point Number with 2 Decimals>",
        "<Play \"%s\" as a Floating Point Number with 3 Decimals>",
        "<Play \"%s\" as a Floating Point Number with 4 Decimals>",
        "<Play \"%s\" as Digits>",
        "<Play \"%s\" as Alpha-Numeric>",
        "<Play \"%s\" as an Integer Number>",
        "<Play \"%s\" as an Integer Number; (0 = 'No')>",
        "<Play \"%s\" as Money>",
        "<Play Day of the Week from \"%s\">",
        "<Play the Month from \"%s\">",
        "<Play the Year from \"%s\">",
        "<Play Day of the Month from \"%s\">",
        "<Play the Time from \"%s\">",
    };
    std::string form;
    if (code == 0)
        form = Printf("<Play speech from Database \"%s\" in File \"%s\">", database, prompt);
    else if (code == TTS_FILE_COMPONENT)
        form = Printf("<Speak text from Database \"%s\" in File \"%s\">", database, prompt);
    else if (code >= 2 && code <= 16)
        form = Printf(kForms[code], prompt);
    else if (code == FULL_PATH_COMPONENT)
        form = Printf("<Play speech from File \"%s\">", prompt);
    else if (code == TTS_COMPONENT || code == TTS_COMMENT_COMPONENT)
        form = Printf("<Speak text from \"%s\">", prompt);
    else {
        // Reached by the codes that no branch above takes, user types among them; the type is then
        // named through ComponentTypeName.
        char type[USER_TYPE_NAME_SIZE];
        ComponentTypeName(code, type, sizeof type);
        form = Printf("<Play \"%s\" as user defined type %s>", prompt, type);
    }
    Copy(text, size, form);
}

// ---- Prompt databases and conversion ----

void GetPromptDatabaseTable(SentenceConversion* pConversion, TProgram* pProgram)
{
    // Clears the whole record, the log and report pointers included, so a caller has to set
    // pReport after this call and not before.
    std::memset(pConversion, 0, sizeof *pConversion);
    pConversion->pProgram = pProgram;
    int i = 0;
    for (; i < PROMPT_DATABASE_ROWS && PromptDatabaseVariables[i][0] != '\0'; ++i) {
        SentenceConversionRow& row = pConversion->Rows[i];
        lstrcpynA(row.Variable, PromptDatabaseVariables[i], sizeof row.Variable);
        // A variable that the program lacks leaves a null symbol. The row still counts, so row
        // numbers stay equal to those of the name tables.
        row.pSymbol = FindSymbol(PromptDatabaseVariables[i], TYPE_STRING, pProgram);
        const char* value = StringValue(row.pSymbol);
        if (value != nullptr)
            lstrcpynA(row.Path, Bounded(value, PROMPT_PATH_SIZE).c_str(), sizeof row.Path);
    }
    pConversion->RowCount = i;
    // Row 0 is in use from the start: it is the fallback for whatever finds no place, and the only
    // row whose loaded path can match at first. That leaves the rows after it for old variables
    // and folders.
    pConversion->RowsInUse = 1;
}

void WriteConversionLog(SentenceConversion* pConversion, const char* format, ...)
{
    // The file is made with the first line written, so a conversion with nothing to report leaves
    // no log and asks no question.
    if (pConversion->pLog == nullptr) {
        // A log that cannot be made is left out; the conversion goes on.
        if (pConversion->LogRefused)
            return;
        if (!ChooseLogName(pConversion->LogName, sizeof pConversion->LogName) ||
            (pConversion->pLog = std::fopen(pConversion->LogName, "w")) == nullptr) {
            // Remembered, so that later lines do not search through the log names again.
            pConversion->LogRefused = true;
            return;
        }
    }
    va_list args;
    va_start(args, format);
    std::vfprintf(pConversion->pLog, format, args);
    va_end(args);
}

int ConvertVoiceSentences(SentenceConversion* pConversion)
{
    TProgram* pProgram = pConversion->pProgram;
    int result = 0;
    try {
        if (pProgram != nullptr)
            result = ConvertTree(pConversion, *pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE));
    } catch (...) {
        // An exception closes the log without offering it and goes on to the caller; clearing the
        // pointer keeps the record from holding a closed file.
        if (pConversion->pLog != nullptr)
            std::fclose(pConversion->pLog);
        pConversion->pLog = nullptr;
        throw;
    }
    // The log is offered after a failed conversion too, since it lists what had been changed by
    // then.
    if (pConversion->pLog != nullptr)
        OfferLog(pConversion);
    return result;
}

int ConvertVoiceSentences(TProgram* pProgram, std::ostream* pLog)
{
    SentenceConversion conversion;
    GetPromptDatabaseTable(&conversion, pProgram);
    // Set after the table is filled, because that call clears the record. With a stream given, the
    // question about the log becomes a line in it and no box is shown.
    conversion.pReport = pLog;
    const int result = ConvertVoiceSentences(&conversion);
    // The error is reported after the log has been closed and offered, and the code is still
    // returned to the caller.
    if (result != 0)
        ReportModelError(result, pLog);
    return result;
}
