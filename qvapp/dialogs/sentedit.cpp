// The voice sentence editor.
#include "dialogs/sentedit.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "dialogs/promptdlg.h"
#include "dialogs/senteditids.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "dialogs/viewdesc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/pbdata.h"
#include "model/prompts.h"
#include "model/state.h"
#include "model/userdef.h"
#include "model/vsent.h"
#include "model/vsentcomp.h"

namespace {

// Tab stops for the four columns after the first in a list line. SetupWindow passes the count 4 by
// hand, so it must change with this array.
const int kSentEditTabs[] = {66, 138, 206, 282};
const int kLineExtent = 1100;
// The blank last row of the list stands for "after the last component". It has no component behind
// it, and inserting with it selected appends.
const char END_LINE[] = " ";
const char OUT_OF_MEMORY[] = "Out of memory";
// The edit control is made with one more than this, and CommentText reads into a buffer of 502, so
// 501 characters and the terminator fit.
const int kCommentLimit = 501;
// One more than the 127 characters a stored text holds, which leaves room for the leading quote of
// a constant.
const int kPromptLimit = 128;
// New prompt numbers stay below this one.
const int kLastPromptNumber = 30000;

// Each filter has one bit per type code, so a type can take part only if its code is below 32.
const uint32_t kDateFilter = (1u << TYPE_DATENUMBER) | (1u << TYPE_DATESTRING);
const uint32_t kGeneralFilter = (1u << TYPE_CHARACTER) | (1u << TYPE_SMALLINTEGER) | (1u << TYPE_INTEGER) |
                                (1u << TYPE_SMALLNUMBER) | (1u << TYPE_NUMBER) | (1u << TYPE_STRING) |
                                (1u << TYPE_DATESTRING);
const uint32_t kStringFilter = (1u << TYPE_STRING) | (1u << TYPE_DATESTRING);

// These kinds use no prompt database. Their Path holds the prompt itself, as text or as a
// reference, and Store puts the same prompt into the item too.
bool IsPathOnly(int code)
{
    return code == FULL_PATH_COMPONENT || code == TTS_COMPONENT || code == TTS_COMMENT_COMPONENT;
}

// These kinds name a file in a prompt database's folder, so they are the ones that use the Files
// and Next buttons, the number counter and the description files.
bool IsRecorded(int code) { return code == 0 || code == TTS_FILE_COMPONENT; }

// Decides whether Store remembers the database as the last one for values. Store tests IsRecorded
// first, so a recorded kind does not get this far.
bool IsSpokenValue(int code) { return (code >= 2 && code <= 16) || code >= FIRST_USER_COMPONENT; }

// The variables a prompt of the code may name; "L" narrows the path kinds
// to texts.
uint32_t FilterOf(int code, bool picking)
{
    // The date kinds come first because their narrower filter holds for picking and for checking
    // alike. The picking flag makes a difference only for the path kinds.
    if (code >= 12 && code <= 16)
        return kDateFilter;
    if (picking && IsPathOnly(code))
        return kStringFilter;
    return kGeneralFilter;
}

SymbolTypeFilter MaskFilter(uint32_t mask) { return SymbolTypeFilter{mask, 0, 0, 0}; }

// Separates constants from variable names. 'Hello is a constant because of its quote, 12 because
// it reads as a number, and Total is taken as a reference.
bool IsConstantPrompt(const std::string& prompt)
{
    double number = 0;
    return (!prompt.empty() && prompt[0] == '\'') || ParseNumberText(prompt.c_str(), &number);
}

std::string WithoutQuote(const std::string& prompt)
{
    return !prompt.empty() && prompt[0] == '\'' ? prompt.substr(1) : prompt;
}

// The number the text starts with, as an unsigned 32-bit value; a leading
// quote reads as 0.
uint32_t LeadingNumber(const std::string& text)
{
    // Text that does not start with a number gives 0, and 12abc gives 12. A value too large for 32
    // bits comes back as 4294967295, which Store then leaves out of the counter.
    if (!text.empty() && text[0] == '\'')
        return 0;
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// A reference parsed from the text with the mask; false (and nothing kept)
// when it names nothing.
bool ParseReference(const std::string& text, uint32_t mask, SymbolRef* pRef, TProgram* pProgram)
{
    // On success the caller owns the parts of the reference: CheckPrompt releases them at once,
    // Store keeps them in the component. On failure the reference is all zero again, so a
    // component holding it can still be freed.
    std::memset(pRef, 0, sizeof *pRef);
    ParseSymbolRef(text.c_str(), pRef, MaskFilter(mask), nullptr, pProgram);
    if (pRef->SymbolPtr != 0)
        return true;
    ReleaseSymbolRefParts(pRef);
    std::memset(pRef, 0, sizeof *pRef);
    return false;
}

Symbol* FindDatabase(int row, TProgram* pProgram)
{
    if (pProgram == nullptr || row < 0 || row >= PROMPT_DATABASE_ROWS)
        return nullptr;
    // The page check stays off until this function returns, so the lookup does not depend on which
    // page is current.
    TProgram::DisableSymbolPageCheck off(pProgram);
    return FindSymbol(PromptDatabaseVariables[row], TYPE_STRING, pProgram);
}

// A database's folder as its variable holds it (ending in "\").
std::string DatabaseValue(int row, TProgram* pProgram)
{
    Symbol* p = FindDatabase(row, pProgram);
    if (p == nullptr || p->Variable == nullptr || p->Size <= 0)
        return "";
    const char* value = static_cast<const char*>(p->Variable);
    // The search for the terminator stops at the variable's size. A value that fills its whole
    // buffer is taken up to that size and not read past it.
    const void* end = std::memchr(value, '\0', static_cast<size_t>(p->Size));
    return std::string(value, end != nullptr ? static_cast<const char*>(end) - value : p->Size);
}

// The folder without its trailing character (the "\").
std::string DatabaseFolder(int row, TProgram* pProgram)
{
    std::string folder = DatabaseValue(row, pProgram);
    if (!folder.empty())
        folder.pop_back();
    return folder;
}

// The prompt-database row a reference names, or -1.
int RowOfReference(const SymbolRef* pRef)
{
    // The match is by variable name, so a reference to some other variable gives -1 as well.
    // ShowDatabase ignores -1 and leaves the current choice standing.
    const Symbol* p = SlotSymbol(pRef);
    if (p == nullptr)
        return -1;
    for (int i = 0; i < PROMPT_DATABASE_ROWS; ++i) {
        if (std::strcmp(p->Name, PromptDatabaseVariables[i]) == 0)
            return i;
    }
    return -1;
}

// The databases last used for recorded and for spoken-value components: the
// program keeps them among its voice paths.
SymbolRef* LastRecordingDatabase(TProgram* pProgram) { return &pProgram->m_VoicePaths[VOICE_PATH_PROMPT]; }
SymbolRef* LastValueDatabase(TProgram* pProgram) { return &pProgram->m_VoicePaths[VOICE_PATH_VOICE]; }

// Points a remembered database at a database variable. The constant it held
// is the program's own text and stays with the program.
void BindDatabase(SymbolRef* pRef, Symbol* pDatabase, TProgram* pProgram)
{
    // Without a database or a handle for it the old choice stays. Otherwise the whole slot is
    // cleared first, so that no bytes of a former constant remain beside the new handle.
    if (pDatabase == nullptr)
        return;
    const ZelHandleType handle = HandleOfSymbol(pDatabase, pProgram);
    if (handle == 0)
        return;
    std::memset(pRef, 0, sizeof *pRef);
    pRef->SymbolPtr = handle;
}

bool CanOpen(const std::string& path)
{
    // Sharing both reading and writing means that a file another program is writing to does not
    // fail the test for that reason alone.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// SetupWindow and Store both build their list lines here, so a stored component looks the same as
// one that was loaded. A line is limited to the 512-byte buffer.
std::string ComponentLine(const VoiceComponent* c, TProgram* pProgram)
{
    char line[512] = "";
    FormatComponentLine(c, line, sizeof line, pProgram);
    return line;
}

}  // namespace

// The sentence goes to the dialog by name, and the constructor looks it up again. A null sentence
// gives an empty name and an editor with nothing to store into. pResult must point at an int,
// since it is written before the dialog exists.
void RunVoiceSentenceEditor(TProgram* pProgram, TWindow* pParent, Symbol* pSentence, int* pResult)
{
    *pResult = FirstVoiceComponent(pSentence) != nullptr ? 1 : 0;
    VS2 editor(pProgram, pParent, "VS_VS2", pResult, pSentence != nullptr ? pSentence->Name : "");
    editor.Execute();
}

// ---- VS2 ----

DEFINE_RESPONSE_TABLE1(VS2, TGenericForm)
    EV_CBN_SELCHANGE(IDC_VS2_TYPE, TypeChanged),
    EV_LBN_SELCHANGE(IDC_VS2_LIST, LineChanged),
    EV_BN_CLICKED(IDC_VS2_PICK, CmPick),
    EV_BN_CLICKED(IDC_VS2_GENERATE, CmGenerate),
    EV_BN_CLICKED(IDC_VS2_INSERT, CmInsert),
    EV_BN_CLICKED(IDC_VS2_REPLACE, CmReplace),
    EV_BN_CLICKED(IDC_VS2_DELETE, CmDelete),
    EV_BN_CLICKED(IDC_VS2_FILES, CmFiles),
    EV_BN_CLICKED(IDC_VS2_SETUP, CmSetup),
    EV_BN_CLICKED(IDC_VS2_NEXT, CmNext),
    EV_BN_CLICKED(IDC_VS2_RECORD, CmRecord),
END_RESPONSE_TABLE;

VS2::VS2(TProgram* program, TWindow* parent, const char* name, int* result, const char* sentence)
    : TGenericForm(program, parent, name), m_Name(sentence != nullptr ? sentence : ""), m_pResult(result)
{
    // A run that ends before Done or Cancel leaves the sentence as it is.
    SetDialogHelpId(this, "Voice Sentence Edit");
    // Each control is made only if the one before it was, and the prompt box comes last. A null
    // m_pPrompt therefore means that some control is missing, and this is the one test the
    // handlers make before they touch the controls.
    m_pList = new (std::nothrow) TListBox(this, IDC_VS2_LIST);
    if (m_pList != nullptr)
        m_pComment = new (std::nothrow) TEdit(this, IDC_VS2_COMMENT, kCommentLimit + 1);
    if (m_pComment != nullptr)
        m_pType = new (std::nothrow) TComboBox(this, IDC_VS2_TYPE);
    if (m_pType != nullptr)
        m_pDatabase = new (std::nothrow) TComboBox(this, IDC_VS2_DATABASE);
    if (m_pDatabase != nullptr)
        m_pPrompt = new (std::nothrow) TEdit(this, IDC_VS2_PROMPT, kPromptLimit + 1);
    if (m_pPrompt == nullptr)
        BWCCMessageBox(nullptr, OUT_OF_MEMORY, "", MB_OK | MB_ICONSTOP);

    TProgram* pProgram = Program();
    if (pProgram == nullptr)
        return;
    {
        // The block limits how long the page check is off: it covers the lookup and ends before
        // the rest of the constructor runs.
        TProgram::DisableSymbolPageCheck off(pProgram);
        if (!m_Name.empty())
            m_pSentence = FindSymbol(m_Name.c_str(), TYPE_VOICE_SENTENCE, pProgram);
    }
    if (m_pResult != nullptr)
        *m_pResult = FirstVoiceComponent(m_pSentence) != nullptr ? 1 : 0;
    // Until the editor first runs on a program it remembers the constant
    // folders the program started with.
    if (LastRecordingDatabase(pProgram)->SymbolPtr == 0) {
        // Row 1 becomes the first choice for recorded prompts and row 0 for spoken values. Both
        // are bound together, on the test of the recording slot alone.
        BindDatabase(LastRecordingDatabase(pProgram), FindDatabase(1, Program()), Program());
        BindDatabase(LastValueDatabase(pProgram), FindDatabase(0, Program()), Program());
    }
}

// After Done or Cancel m_pWorking is already null and nothing is left to free. Both handlers must
// keep clearing it, or the components would be freed a second time here.
VS2::~VS2()
{
    // A run that never got its window leaves the copy here.
    FreeVoiceComponents(m_pWorking, Program());
}

void VS2::SetupWindow()
{
    // The base call comes first because the window and its controls must exist before the caption
    // is set and the lists are filled.
    TGenericForm::SetupWindow();
    if (!m_Name.empty()) {
        char caption[96];
        std::snprintf(caption, sizeof caption, "Voice Sentence / %s", m_Name.c_str());
        SetWindowTextA(HWindow, caption);
    } else {
        SetWindowTextA(HWindow, "Voice Sentence Edit");
    }
    if (m_pPrompt == nullptr)
        return;
    // Codes named "." are not offered. A position in the box is therefore not a type code, and
    // TypeCode has to go by the name instead.
    for (int code = 0; code < COMPONENT_TYPE_COUNT; ++code) {
        if (std::strcmp(ComponentTypeNames[code], ".") != 0)
            m_pType->AddString(ComponentTypeNames[code]);
    }
    const UserSentenceType* types = UserSentenceTypes();
    for (int i = 0; i < UserSentenceTypeCount(); ++i) {
        if (types[i].Media == 0)
            m_pType->AddString(types[i].Name);
    }
    for (int row = 0; row < PROMPT_DATABASE_ROWS; ++row)
        m_pDatabase->AddString(PromptDatabaseNames[row]);

    m_pList->SetTabStops(4, kSentEditTabs);
    m_pList->SetHorizontalExtent(kLineExtent);
    m_pList->ClearList();
    // All editing is done on this copy. The sentence keeps its own components until CanClose swaps
    // the copy in, which is what lets Cancel drop every change.
    if (m_pSentence != nullptr) {
        CopySentenceComponents(FirstVoiceComponent(m_pSentence), &m_pWorking, Program());
        // An empty copy of a sentence that has components would offer to
        // delete it on Done: the editor ends instead.
        if (m_pWorking == nullptr && FirstVoiceComponent(m_pSentence) != nullptr) {
            Refuse(OUT_OF_MEMORY);
            Destroy(IDCANCEL);
            return;
        }
        for (VoiceComponent* c = m_pWorking; c != nullptr; c = NextVoiceComponent(c))
            m_pList->AddString(ComponentLine(c, Program()).c_str());
    }
    // Must come after the component lines, because EndLine takes the last row of the list to be
    // this one.
    m_pList->AddString(END_LINE);
    SelectEnd();
    m_pType->SetSelIndex(m_pType->FindExactString(ComponentTypeNames[0]));
    // Row 1 is also what DatabaseIndex falls back to when nothing is selected.
    ShowDatabase(1);
    Enable(IDC_VS2_DELETE, false);
    m_pType->SetFocus();
}

void VS2::Enable(int id, bool enable) { ::EnableWindow(GetDlgItem(HWindow, id), enable ? TRUE : FALSE); }

void VS2::Refuse(const std::string& text) { BWCCMessageBox(HWindow, text.c_str(), "", MB_OK | MB_ICONSTOP); }

int VS2::TypeCode() const
{
    // Goes from the selected position to the name and from the name to the code. Nothing selected,
    // or a name that cannot be read, gives -1, which Store refuses.
    const int index = m_pType->GetSelIndex();
    if (index < 0)
        return -1;
    char name[USER_TYPE_NAME_SIZE + 8] = "";
    if (m_pType->GetString(name, index) < 0)
        return -1;
    return ComponentTypeCode(name);
}

int VS2::DatabaseIndex() const
{
    const int index = m_pDatabase->GetSelIndex();
    return index >= 0 && index < PROMPT_DATABASE_ROWS ? index : 1;
}

void VS2::ShowDatabase(int row)
{
    if (row >= 0 && row < PROMPT_DATABASE_ROWS)
        m_pDatabase->SetSelIndex(m_pDatabase->FindExactString(PromptDatabaseNames[row]));
}

int VS2::RowOfComponent(const VoiceComponent* c) const
{
    // Path holds either text or a reference, and PathVar tells which. It must be tested before
    // Path.Ref is read, or plain text would be taken for a reference.
    return c != nullptr && c->PathVar ? RowOfReference(&c->Path.Ref) : -1;
}

int VS2::SelectedLine() const { return m_pList->GetSelIndex(); }
// List line n shows component n of m_pWorking, and the blank row follows them. With three
// components the lines are 0 to 2 and this returns 3. Every change must be made to the chain and
// the list at the same position.
int VS2::EndLine() const { return m_pList->GetCount() - 1; }

void VS2::SelectEnd() { m_pList->SetSelIndex(EndLine()); }

std::string VS2::PromptText() const
{
    char text[kPromptLimit + 2] = "";
    m_pPrompt->GetText(text, sizeof text);
    return text;
}

void VS2::SetPrompt(const char* text) { m_pPrompt->SetText(text); }

std::string VS2::CommentText() const
{
    char text[kCommentLimit + 1] = "";
    m_pComment->GetText(text, sizeof text);
    return text;
}

void VS2::SetComment(const char* text) { m_pComment->SetText(text); }

// Sets the controls a type can use. The path kinds lose the database controls, the comment kind
// loses the prompt controls too, and only the recorded kinds keep Files and Next.
void VS2::EnableFor(int code)
{
    const bool database = !IsPathOnly(code);
    Enable(IDC_VS2_DATABASE, database);
    Enable(IDC_VS2_DATABASE_LABEL, database);
    Enable(IDC_VS2_SETUP, database);
    const bool prompt = code != TTS_COMMENT_COMPONENT;
    Enable(IDC_VS2_PICK, prompt);
    Enable(IDC_VS2_GENERATE, prompt);
    Enable(IDC_VS2_PROMPT_LABEL, prompt);
    Enable(IDC_VS2_PROMPT, prompt);
    // The comment kind has no prompt of its own, but CheckPrompt refuses an empty one. This quoted
    // constant fills the disabled box so that the component can be stored.
    if (!prompt)
        SetPrompt("'Use Comment");
    const bool files = IsRecorded(code);
    Enable(IDC_VS2_FILES, files);
    Enable(IDC_VS2_NEXT, files);
}

void VS2::TypeChanged()
{
    const int code = TypeCode();
    EnableFor(code);
    TProgram* pProgram = Program();
    const int line = SelectedLine();
    // The blank last row and no selection both give no component, and the last used database is
    // then shown.
    const VoiceComponent* c = line >= 0 && line < EndLine() ? ComponentAt(line, m_pWorking) : nullptr;
    // A selected component of the same kind decides the database, so that changing the type and
    // replacing it keeps its folder. Otherwise the one last stored with is offered.
    if (IsRecorded(code)) {
        if (c != nullptr && IsRecorded(c->Type))
            ShowDatabase(RowOfComponent(c));
        else if (pProgram != nullptr)
            ShowDatabase(RowOfReference(LastRecordingDatabase(pProgram)));
    } else if (!IsPathOnly(code)) {
        if (c != nullptr && c->Type != 0 && !IsPathOnly(c->Type))
            ShowDatabase(RowOfComponent(c));
        else if (pProgram != nullptr)
            ShowDatabase(RowOfReference(LastValueDatabase(pProgram)));
    }
}

void VS2::LineChanged()
{
    const int line = SelectedLine();
    if (line < 0 || line >= EndLine()) {
        SetComment("");
        const int code = TypeCode();
        // The two speech kinds keep their prompt. For the comment kind it is the fixed text that
        // EnableFor wrote, which the user cannot type again because the box is disabled.
        if (code != TTS_COMPONENT && code != TTS_COMMENT_COMPONENT)
            SetPrompt("");
        Enable(IDC_VS2_DELETE, false);
        return;
    }
    const VoiceComponent* c = ComponentAt(line, m_pWorking);
    if (c == nullptr)
        return;
    // Has to run before the prompt is set below, because for the comment kind it writes its own
    // text into the prompt box and would overwrite the stored one.
    EnableFor(c->Type);
    Enable(IDC_VS2_DELETE, true);
    char type[USER_TYPE_NAME_SIZE] = "";
    ComponentTypeName(c->Type, type, sizeof type);
    // Selecting by code sends no change notice, so TypeChanged does not run. The call to EnableFor
    // above and the database choice below do its work for the selected component.
    m_pType->SetSelIndex(m_pType->FindExactString(type));
    if (!IsPathOnly(c->Type))
        ShowDatabase(RowOfComponent(c));
    std::string prompt;
    if (VoiceItem* i = FirstVoiceItem(c)) {
        if (i->ItemVar) {
            char text[REF_TEXT_LIMIT + 1] = "";
            SymbolRef ref = i->Item.Ref;
            FormatSymbolRef(text, sizeof text, &ref, Program());
            prompt = text;
        } else {
            // The buffer is zeroed and one byte longer than the stored text, so a text that fills
            // all its bytes is still terminated.
            char text[VOICE_TEXT_SIZE + 1] = "";
            std::memcpy(text, i->Item.Text, VOICE_TEXT_SIZE);
            double number = 0;
            // Sentences left incomplete by a conversion show a blank.
            if (std::strcmp(text, "IncompleteSent1") == 0 || std::strcmp(text, "IncompleteSent") == 0)
                prompt = " ";
            else if (ParseNumberText(text, &number))
                prompt = text;
            else
                prompt = std::string("'") + text;
        }
    }
    // The prompt is shown in the form Store reads back: a stored 12 appears as 12, a stored Hello
    // as 'Hello, and a reference as its name without a quote. Replacing an untouched line so keeps
    // a constant a constant.
    SetPrompt(prompt.c_str());
    const char* comment = VoiceComponentComment(c);
    SetComment(comment != nullptr ? comment : "");
}

// Returns 0 for a usable prompt, else a model error code, and tells the caller whether it is a
// constant. It changes nothing: references are parsed only to see that they resolve, and released
// again.
int VS2::CheckPrompt(int code, const std::string& prompt, bool* pConstant)
{
    *pConstant = false;
    if (prompt.empty() || IsBlankText(prompt.c_str()))
        return ZEL_E_INCOMPLETE_PHRASE;
    if (IsConstantPrompt(prompt)) {
        *pConstant = true;
        // The stored text holds 127 characters; a longer one is not cut.
        const std::string text = WithoutQuote(prompt);
        // The size is measured without the quote, so 'a followed by 126 more characters still
        // fits.
        if (text.size() >= VOICE_TEXT_SIZE)
            return ZEL_E_BAD_PROMPT;
        return CheckSentenceComponentValue(text.c_str(), code);
    }
    SymbolRef ref;
    if (!ParseReference(prompt, FilterOf(code, false), &ref, Program()))
        return ZEL_E_BAD_PROMPT;
    ReleaseSymbolRefParts(&ref);
    // The general filter above also lets number variables through. A path kind must therefore
    // resolve a second time, as a string.
    if (IsPathOnly(code)) {
        if (!ParseReference(prompt, 1u << TYPE_STRING, &ref, Program()))
            return ZEL_E_BAD_PROMPT;
        ReleaseSymbolRefParts(&ref);
    }
    return 0;
}

void VS2::CmInsert() { Store(false); }
void VS2::CmReplace() { Store(true); }

// Insert and Replace share this. It checks the prompt, builds a complete component, changes the
// working chain and the list together, and last updates the counter, the description file and the
// remembered database.
void VS2::Store(bool replace)
{
    if (m_pPrompt == nullptr)
        return;
    TProgram* pProgram = Program();
    if (pProgram == nullptr)
        return;
    const int code = TypeCode();
    if (code < 0)
        return;
    const std::string prompt = PromptText();
    bool constant = false;
    if (const int error = CheckPrompt(code, prompt, &constant)) {
        Refuse(GetModelMessage(error));
        return;
    }
    const std::string text = constant ? WithoutQuote(prompt) : prompt;
    const int row = DatabaseIndex();
    // The path kinds need no database. For the others a missing database variable is refused here,
    // before anything is allocated.
    Symbol* pDatabase = IsPathOnly(code) ? nullptr : FindDatabase(row, Program());
    if (!IsPathOnly(code) && pDatabase == nullptr) {
        Refuse(GetModelMessage(ZEL_E_BAD_PROMPT));
        return;
    }
    const std::string comment = CommentText();

    // The component is made whole before the list changes, so that a
    // failure leaves everything as it was.
    VoiceComponent* c = NewComponent(Program());
    std::string line;
    bool ok = c != nullptr;
    try {
        VoiceItem* item = ok ? NewItem(Program()) : nullptr;
        ok = item != nullptr;
        if (ok) {
            c->Type = static_cast<int16_t>(code);
            // The item joins the component before any step that can fail, so that freeing the
            // component on failure frees the item with it.
            InsertItemAt(0, c, item);
            if (IsPathOnly(code)) {
                if (constant) {
                    lstrcpynA(c->Path.Text, text.c_str(), VOICE_TEXT_SIZE);
                } else {
                    // Path and item each parse the prompt for themselves, so that each owns its
                    // parts and has its own count on the symbol. PathVar is set only after the
                    // parse succeeded; until then the zeroed field reads as empty text.
                    ok = ParseReference(prompt, FilterOf(code, false), &c->Path.Ref, Program());
                    if (ok) {
                        c->PathVar = 1;
                        AdjustSymbolRefCount(&c->Path.Ref, 1, Program());
                    }
                }
            } else {
                c->Path.Ref.SymbolPtr = HandleOfSymbol(pDatabase, Program());
                ok = c->Path.Ref.SymbolPtr != 0;
                if (ok) {
                    c->PathVar = 1;
                    AdjustSymbolRefCount(&c->Path.Ref, 1, Program());
                }
            }
        }
        if (ok) {
            if (constant) {
                // CheckPrompt has already refused a text that would not fit, so the copy does not
                // cut anything.
                lstrcpynA(item->Item.Text, text.c_str(), VOICE_TEXT_SIZE);
            } else {
                ok = ParseReference(prompt, FilterOf(code, false), &item->Item.Ref, Program());
                if (ok) {
                    item->ItemVar = 1;
                    AdjustSymbolRefCount(&item->Item.Ref, 1, Program());
                }
            }
        }
        if (ok)
            ok = SetVoiceComponentComment(c, comment.empty() ? nullptr : comment.c_str(), Program());
        // The line is made here, inside the try block, because building it can run out of memory
        // and the working chain has not been touched yet.
        if (ok)
            line = ComponentLine(c, Program());
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        if (c != nullptr)
            FreeVoiceComponents(c, Program());
        Refuse(OUT_OF_MEMORY);
        return;
    }

    int position = SelectedLine();
    if (position < 0 || position > EndLine())
        position = EndLine();
    if (replace && position != EndLine()) {
        FreeComponentAt(position, &m_pWorking, Program());
        m_pList->DeleteString(position);
    }
    InsertComponentAt(position, &m_pWorking, c);
    m_pList->InsertString(line.c_str(), position);

    if (IsRecorded(code)) {
        // Numbers past what the counter holds are left out, so that "Next
        // Number" never starts below 0.
        const uint32_t number = LeadingNumber(prompt);
        // The counter only moves up: with 200 stored, a prompt of 250 makes it 250 and a prompt of
        // 150 leaves it. A negative counter compares as a very large unsigned value and is left
        // alone.
        const int counter = GetNextPromptNumber(row);
        if (static_cast<uint32_t>(counter) < number && number <= static_cast<uint32_t>(INT32_MAX))
            SetNextPromptNumber(row, static_cast<int>(number));
        // A description file stays inside its database's folder.
        if (!comment.empty() && CheckFileNameText(text.c_str()) == 0)
            WriteDescriptionFile(WithExtension(DatabaseValue(row, Program()) + text, ".dsc"), comment);
        // From now on TypeChanged offers this database for recorded kinds when no component of
        // that kind is selected.
        BindDatabase(LastRecordingDatabase(pProgram), pDatabase, Program());
    } else if (IsSpokenValue(code)) {
        BindDatabase(LastValueDatabase(pProgram), pDatabase, Program());
    }

    SetComment("");
    // Back on the blank row, so that one Insert after another appends in the order typed.
    SelectEnd();
    Enable(IDC_VS2_DELETE, false);
    if (code != TTS_COMPONENT && code != TTS_COMMENT_COMPONENT)
        SetPrompt("");
}

void VS2::CmDelete()
{
    const int line = SelectedLine();
    if (line < 0 || line >= EndLine())
        return;
    // Only the working copy loses the component, so no question is asked and Cancel still brings
    // it back.
    FreeComponentAt(line, &m_pWorking, Program());
    m_pList->DeleteString(line);
    SetComment("");
    SelectEnd();
    Enable(IDC_VS2_DELETE, false);
    SetPrompt("");
}

void VS2::CmPick()
{
    if (m_pPrompt == nullptr)
        return;
    TProgram* pProgram = Program();
    if (pProgram == nullptr)
        return;
    // These fields describe what may be chosen and must be set before Filter() is used below. The
    // picking form of the filter offers only texts for the path kinds.
    Allowed1 = FilterOf(TypeCode(), true);
    Allowed2 = 0;
    AddStructs = 0;
    StructNum = 0;
    WholeArray = 0;
    MinNumber = 1;
    ReadSlotText(m_pPrompt, Filter());
    std::unique_ptr<TVarPick> picker(new (std::nothrow) TVarPick(Program(), this, "DIALOG_VAR", this, 0, 0));
    if (picker == nullptr) {
        Refuse(OUT_OF_MEMORY);
        return;
    }
    // A local sentence sees its page's variables but not the page's
    // parameters among members; a global one sees no page's variables.
    const int was = pProgram->m_nPageLocalMode;
    pProgram->m_nPageLocalMode = m_pSentence != nullptr && (m_pSentence->Scope == 1 || m_pSentence->Scope == 2) ? 2 : 0;
    // pPicker is set only while the picker is in use. It is cleared before the function returns,
    // because the unique_ptr then deletes the dialog it points to.
    pPicker = picker.get();
    WriteSlotText(m_pPrompt, pPicker);
    pProgram->m_nPageLocalMode = was;
    pPicker = nullptr;
}

void VS2::CmGenerate()
{
    if (m_pPrompt == nullptr)
        return;
    const int code = TypeCode();
    const std::string prompt = PromptText();
    bool constant = false;
    if (const int error = CheckPrompt(code, prompt, &constant)) {
        Refuse(std::string("Unable to generate Comment: ") + GetModelMessage(error));
        return;
    }
    const int row = DatabaseIndex();
    // A constant prompt that names a file may already have a description, and that is preferred to
    // a made-up text. Recorded kinds need the database's folder in front of the name; a full path
    // already has one.
    if (constant && (IsRecorded(code) || code == FULL_PATH_COMPONENT)) {
        std::string file = WithoutQuote(prompt);
        if (IsRecorded(code))
            file = DatabaseValue(row, Program()) + file;
        std::string text;
        if (ReadDescriptionFile(WithExtension(file, ".DSC"), kCommentLimit, &text)) {
            SetComment(WithoutDoubleReturns(text).c_str());
            return;
        }
    }
    // Reached for references, for other kinds, and when no description could be read. The
    // database's name goes into the text only for recorded kinds.
    char text[1024] = "";
    FormatSpokenText(code, prompt.c_str(), IsRecorded(code) ? PromptDatabaseNames[row] : "", text, sizeof text);
    SetComment(text);
}

void VS2::CmFiles()
{
    if (m_pPrompt == nullptr)
        return;
    // The buffer is a member and may still hold the choice of an earlier run.
    m_Comment[0] = '\0';
    ViewDesc chooser(this, "DIALOG_VIEWDESC", DatabaseFolder(DatabaseIndex(), Program()).c_str(), ".DSC", m_Comment,
                     sizeof m_Comment);
    if (chooser.Execute() != IDOK)
        return;
    const std::string result = m_Comment;
    // The chooser returns the name, a tab and the description. "12\tWelcome" sets the prompt to 12
    // and the comment to Welcome. Without a tab the whole text is the name and the comment box
    // stays as it is.
    const size_t tab = result.find('\t');
    const std::string name = result.substr(0, tab);
    const std::string description = tab != std::string::npos ? result.substr(tab + 1) : std::string();
    double number = 0;
    // A name that is not a number gets the quote, since without it the prompt would be read as a
    // variable.
    SetPrompt((ParseNumberText(name.c_str(), &number) ? name : "'" + name).c_str());
    if (!description.empty())
        SetComment(description.c_str());
}

void VS2::CmSetup()
{
    // Folders are read from their variables at each use, so nothing here has to be refreshed after
    // the dialog closes.
    TPromptDialog setup(Program(), this, "DIALOG_PRDBS");
    setup.Execute();
}

void VS2::CmNext()
{
    if (m_pPrompt == nullptr)
        return;
    const int row = DatabaseIndex();
    const std::string folder = DatabaseFolder(row, Program());
    const int counter = GetNextPromptNumber(row);
    // Looks for the first number without a file, starting after the counter. With a counter of 41
    // it tries 42, then 43 if a file named 42 opens. A negative counter starts at 1, and if no
    // number below the limit is free the prompt stays. The counter itself moves only when Store
    // runs.
    for (int n = counter < 0 ? 1 : counter + 1; n < kLastPromptNumber; ++n) {
        if (!CanOpen(folder + "\\" + std::to_string(n))) {
            SetPrompt(std::to_string(n).c_str());
            return;
        }
    }
}

void VS2::CmRecord()
{
    if (m_pPrompt == nullptr)
        return;
    const std::string prompt = PromptText();
    // The quote is taken off first, so '12 counts as 12 here. Text without a leading number reads
    // as 0 and is refused.
    if (LeadingNumber(WithoutQuote(prompt)) == 0) {
        Refuse("Please choose a valid number for this prompt.");
        return;
    }
    ReportNotAvailable(PROMPT_RECORDING);
}

bool VS2::CanClose()
{
    if (!TGenericForm::CanClose())
        return false;
    // Without its controls the dialog never loaded a copy. It closes here at once, since going on
    // would replace the sentence's components with nothing.
    if (m_pPrompt == nullptr)
        return true;
    // An empty sentence may be left only if nothing refers to it and the user agrees. The result
    // then becomes 0, which tells the caller that no components remain.
    if (m_pWorking == nullptr) {
        if (m_pSentence != nullptr && m_pSentence->RefCnt != 0) {
            Refuse("Can not exit from an empty Voice Sentence; also, the Voice Sentence can not be deleted because "
                   "it is being referenced");
            return false;
        }
        if (BWCCMessageBox(HWindow, "You must have at least one prompt; Do you wish to delete it?", "",
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    if (m_pSentence != nullptr) {
        // The old components are freed first, then the sentence takes over the working chain.
        // Without a sentence nobody can take it, so it is freed.
        FreeVoiceSentenceData(m_pSentence, Program());
        m_pSentence->Variable = m_pWorking;
    } else {
        FreeVoiceComponents(m_pWorking, Program());
    }
    // The chain now belongs to the sentence. Clearing the pointer keeps the destructor from
    // freeing it.
    m_pWorking = nullptr;
    if (m_pResult != nullptr)
        *m_pResult = FirstVoiceComponent(m_pSentence) != nullptr ? 1 : 0;
    return true;
}

void VS2::CmCancel()
{
    // Drops the copy and leaves the sentence as it was. The result is therefore read from the
    // sentence's own components and not from the edited ones.
    FreeVoiceComponents(m_pWorking, Program());
    m_pWorking = nullptr;
    if (m_pResult != nullptr)
        *m_pResult = FirstVoiceComponent(m_pSentence) != nullptr ? 1 : 0;
    TGenericForm::CmCancel();
}
