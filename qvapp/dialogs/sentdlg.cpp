// The voice sentence list and the name dialog of its sentences.
#include "dialogs/sentdlg.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "clipboard/cutpaste.h"
#include "dialogs/dlgsvc.h"
#include "dialogs/genform.h"
#include "dialogs/sentedit.h"
#include "dialogs/sentids.h"
#include "dialogs/vardlgids.h"
#include "model/app.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/state.h"
#include "model/varpick.h"
#include "model/vsent.h"

// Shows the voice sentences of a program in a list and lets the user add, edit, rename, delete,
// copy, paste and search them, or pick one. The list holds only text, so a command reads the name
// from the selected line and looks the symbol up again. TSentName asks for a name and scope and
// hands back the full, checked name. A pick goes back through the form's pSymbol, which
// TSent::CanClose sets. The editor is called through this pointer, and a zero result from it
// removes the sentence from the list and the program.
void (*g_pRunSentenceEditor)(TProgram* pProgram, TWindow* pParent, Symbol* pSentence, int* pResult) =
    &RunVoiceSentenceEditor;

namespace {

// One tab stop, in dialog units, for the "[Parameter]" mark that SentenceLineText puts after a
// tab.
const int kLineTabs[] = {146};
const char NONE_SELECTED[] = "No Voice Sentence selected";
const char TOO_LARGE[] = "Comment is Too Large to Display";
// The comments box is an edit control: its text stays within 64K.
const size_t kCommentsRoom = 65536;

// A dollar sign divides the page from the sentence's own part, as in "Menu$Hello"; a name without
// one is global.
bool HasDollar(const char* name) { return std::strchr(name, '$') != nullptr; }

// Sentence lookups in this dialog see every page: Search lists them all.
Symbol* FindSentence(const std::string& name, TProgram* pProgram)
{
    // SelectedName gives an empty name when no line is selected, so callers get null for that case
    // without a test of their own.
    if (pProgram == nullptr || name.empty())
        return nullptr;
    TProgram::DisableSymbolPageCheck off(pProgram);
    return FindSymbol(name.c_str(), TYPE_VOICE_SENTENCE, pProgram);
}

// An empty search text finds the sentences that have any comment.
bool HasComment(const Symbol* p)
{
    for (VoiceComponent* c = FirstVoiceComponent(p); c != nullptr; c = NextVoiceComponent(c)) {
        const char* comment = VoiceComponentComment(c);
        if (comment != nullptr && comment[0] != '\0')
            return true;
    }
    return false;
}

// The page check is off because the list can hold sentences of other pages after a search.
int DropSentence(const std::string& name, TProgram* pProgram)
{
    TProgram::DisableSymbolPageCheck off(pProgram);
    return DeleteSymbolByName(name.c_str(), TYPE_VOICE_SENTENCE, pProgram);
}

// The picker's adapter for the model's sentence choice: a windowless form
// carries the given sentence and the choice.
void RunSentencePickForCarrier(TWindow* pParent, VarPickCarrier* pCarrier)
{
    TGenericForm form(pCarrier->pProgram, pParent, "FAKE");
    form.pSymbol = pCarrier->pSentence;
    // Zero makes TSent::CanClose insist on a selected sentence and store it in the form.
    form.Optional = 0;
    TSent dialog(pCarrier->pProgram, pParent, "VS_VS1", &form);
    // On Cancel the carrier keeps the sentence it came with.
    if (dialog.Execute() == IDOK)
        pCarrier->pSentence = form.pSymbol;
}

// The variable exists for its initializer: the comma expression installs the adapter during static
// initialization and then yields true.
const bool s_sentencePickInstalled = (g_VariableDialogs.RunSentencePick = &RunSentencePickForCarrier, true);

}  // namespace

// The name must come first and the mark after a tab, because SelectedName cuts the line at the tab
// to get the name back.
std::string SentenceLineText(const Symbol* p)
{
    std::string text = p->Name;
    if (p->Scope == 2)
        text += "\t[Parameter]";
    return text;
}

// Gives one line per component, blank where a component has no comment, so that line positions
// match the component order. If no component has a comment, the result is empty and not a run of
// line breaks.
std::string SentenceCommentsText(const Symbol* pSentence)
{
    size_t total = 0;
    size_t count = 1;
    bool any = false;
    for (VoiceComponent* c = FirstVoiceComponent(pSentence); c != nullptr; c = NextVoiceComponent(c)) {
        ++count;
        if (const char* comment = VoiceComponentComment(c)) {
            any = true;
            total += std::strlen(comment) + 4;
        }
    }
    if (!any)
        return "";
    // The estimate is larger than the real text, so it errs towards refusing. Two components with
    // comments of 10 characters count as 2 * 14 + 6 * 3 = 46, while the text built below has 24.
    if (total + 6 * count >= kCommentsRoom)
        return TOO_LARGE;
    std::string text;
    for (VoiceComponent* c = FirstVoiceComponent(pSentence); c != nullptr; c = NextVoiceComponent(c)) {
        if (const char* comment = VoiceComponentComment(c))
            text += comment;
        text += "\r\n";
    }
    return text;
}

// ---- TSentName ----

TSentName::TSentName(TProgram* program, TWindow* parent, const char* name, int* scope, bool rename, char* result, int size,
                     const char* caption, const char* oldName)
    : TBaseDialog(program, parent, name, nullptr),
      m_pScope(scope),
      m_bRename(rename),
      m_pResult(result),
      m_nSize(size),
      m_Caption(caption != nullptr ? caption : ""),
      m_OldName(oldName != nullptr ? oldName : "")
{
    SetDialogHelpId(this, "Voice Sentence Select");
    // Each control is created only if the one before it succeeded, so m_pParameter, the last,
    // stands for all four in the tests below. The limit of 31 matches the name buffer in CanClose:
    // 30 characters and the terminator.
    m_pName = new (std::nothrow) TEdit(this, IDC_SENTNAME_NAME, 31);
    if (m_pName != nullptr)
        m_pGlobal = new (std::nothrow) TRadioButton(this, IDC_SENTNAME_GLOBAL);
    if (m_pGlobal != nullptr)
        m_pLocal = new (std::nothrow) TRadioButton(this, IDC_SENTNAME_LOCAL);
    if (m_pLocal != nullptr)
        m_pParameter = new (std::nothrow) TRadioButton(this, IDC_SENTNAME_PARAMETER);
    if (m_pParameter == nullptr)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

void TSentName::SetupWindow()
{
    TBaseDialog::SetupWindow();
    if (!m_Caption.empty())
        SetWindowTextA(HWindow, m_Caption.c_str());
    if (m_pParameter == nullptr)
        return;
    m_pName->SetText("");
    m_pGlobal->Uncheck();
    m_pLocal->Uncheck();
    m_pParameter->Uncheck();
    // A missing scope, or a value other than 1 and 2, selects Global.
    const int scope = m_pScope != nullptr ? *m_pScope : 0;
    if (scope == 1)
        m_pLocal->Check();
    else if (scope == 2)
        m_pParameter->Check();
    else
        m_pGlobal->Check();
    TProgram* pProgram = Program();
    // Local and parameter names take the current page's name as prefix, so without such a page
    // only Global can be chosen.
    if (pProgram == nullptr || pProgram->m_bOnMain || pProgram->m_pszCurrentPage == nullptr) {
        m_pLocal->EnableWindow(false);
        m_pParameter->EnableWindow(false);
    }
    // The disabled buttons keep their check mark, and CanClose still reads the scope from it.
    if (m_bRename) {
        m_pGlobal->EnableWindow(false);
        m_pLocal->EnableWindow(false);
        m_pParameter->EnableWindow(false);
    }
}

bool TSentName::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    if (m_pParameter == nullptr)
        return true;
    TProgram* pProgram = Program();
    if (pProgram == nullptr)
        return true;
    char name[31] = "";
    m_pName->GetText(name, sizeof name);
    int scope = 0;
    if (m_pLocal->GetCheck() == BST_CHECKED)
        scope = 1;
    else if (m_pParameter->GetCheck() == BST_CHECKED)
        scope = 2;
    // On page "Menu", a local or parameter "Hello" becomes "Menu$Hello"; a global one stays
    // "Hello".
    std::string full = name;
    if ((scope == 1 || scope == 2) && pProgram->m_pszCurrentPage != nullptr)
        full = std::string(pProgram->m_pszCurrentPage) + "$" + name;
    int code = CheckNewSymbolName(full.c_str(), 30, '_', pProgram, nullptr);
    // The prefix can make a name too long although the typed part fits. The full name and its
    // terminator must fit both a symbol's name field and the caller's buffer.
    if (code == 0 && (full.size() >= SYMBOL_NAME_SIZE || static_cast<int>(full.size()) >= m_nSize))
        code = ZEL_E_NAME_TOO_LONG;
    // A new parameter needs room on its page: at most 10, and with the exits
    // no more than a call's slots.
    if (code == 0 && scope == 2 && !m_bRename && pProgram->m_pCurrentPage != nullptr)
        code = CheckRoomForParameter(pProgram->m_pCurrentPage);
    // A refusal keeps the dialog open, with the caller's name and scope still untouched.
    if (code != 0) {
        BWCCMessageBox(HWindow, GetModelMessage(code), "", MB_OK | MB_ICONSTOP);
        return false;
    }
    // Name and scope are written together, after the last check, so the caller sees either both or
    // neither.
    lstrcpynA(m_pResult, full.c_str(), m_nSize);
    if (m_pScope != nullptr)
        *m_pScope = scope;
    return true;
}

// ---- TSent ----

DEFINE_RESPONSE_TABLE1(TSent, TBaseDialog)
    EV_BN_CLICKED(IDC_VS1_ADD, CmAdd),
    EV_BN_CLICKED(IDC_VS1_DELETE, CmDelete),
    EV_BN_CLICKED(IDC_VS1_EDIT, CmEdit),
    EV_BN_CLICKED(IDC_VS1_COPY, CmCopy),
    EV_BN_CLICKED(IDC_VS1_PASTE, CmPaste),
    EV_BN_CLICKED(IDC_VS1_RENAME, CmRename),
    EV_BN_CLICKED(IDC_VS1_SEARCH, CmSearch),
    EV_LBN_SELCHANGE(IDC_VS1_LIST, SelectionChanged),
    EV_LBN_DBLCLK(IDC_VS1_LIST, DoubleClick),
END_RESPONSE_TABLE;

TSent::TSent(TProgram* program, TWindow* parent, const char* name, TGenericForm* form) : TBaseDialog(program, parent, name, nullptr), m_pForm(form)
{
    SetDialogHelpId(this, "Voice Sentence Select");
    // The same chain as in TSentName: m_pEdit is created last, so a null m_pEdit tells the
    // handlers below that the controls are incomplete.
    m_pList = new (std::nothrow) TListBox(this, IDC_VS1_LIST);
    if (m_pList != nullptr)
        m_pComments = new (std::nothrow) TEdit(this, IDC_VS1_COMMENTS, 0);
    if (m_pComments != nullptr)
        m_pSearch = new (std::nothrow) TEdit(this, IDC_VS1_SEARCH_TEXT, 129);
    if (m_pSearch != nullptr)
        m_pDelete = new (std::nothrow) TButton(this, IDC_VS1_DELETE);
    if (m_pDelete != nullptr)
        m_pRename = new (std::nothrow) TButton(this, IDC_VS1_RENAME);
    if (m_pRename != nullptr)
        m_pEdit = new (std::nothrow) TButton(this, IDC_VS1_EDIT);
    if (m_pEdit == nullptr)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

int TSent::Refuse(const char* text) { return BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP); }

// True when the dialog was opened directly from the program's own window. DoubleClick then edits
// the sentence instead of accepting it as a choice.
bool TSent::ManagementMode() const
{
    TProgram* pProgram = Program();
    return pProgram != nullptr && Parent != nullptr && Parent->HWindow != nullptr &&
           Parent->HWindow == pProgram->GetWindowHandle();
}

// Covers the buttons that act on a selected line. Add, Paste and Search also work on an empty list
// and are left alone, and CmCopy does its own test.
void TSent::EnableButtons(bool enable)
{
    m_pDelete->EnableWindow(enable);
    m_pRename->EnableWindow(enable);
    m_pEdit->EnableWindow(enable);
}

// Adds to the list without clearing it, so callers clear it first. Global sentences are listed on
// any page, page-local ones only on their own.
void TSent::Fill()
{
    TProgram* pProgram = Program();
    if (pProgram == nullptr)
        return;
    const bool onMain = pProgram->m_bOnMain != 0 || pProgram->m_pszCurrentPage == nullptr;
    ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE), [&](Symbol* p) {
        // Symbols marked deleted can still be in the tree and must not show up as choices.
        if (p->Deleted || p->Invisible)
            return;
        if (HasDollar(p->Name)) {
            if (onMain)
                return;
            char page[SYMBOL_NAME_SIZE];
            // The comparison uses the whole page part: on page "Menu", "Menu$Hello" is listed and
            // "Menu2$Hello" is not.
            PagePartOfName(p->Name, page);
            if (std::strcmp(page, pProgram->m_pszCurrentPage) != 0)
                return;
        }
        m_pList->AddString(SentenceLineText(p).c_str());
    });
}

void TSent::SetupWindow()
{
    TBaseDialog::SetupWindow();
    if (m_pEdit == nullptr)
        return;
    Symbol* pCurrent = m_pForm != nullptr ? m_pForm->pSymbol : nullptr;
    if (pCurrent != nullptr) {
        char caption[96];
        std::snprintf(caption, sizeof caption, "Voice Sentence / ( %s )", pCurrent->Name);
        SetWindowTextA(HWindow, caption);
    } else {
        SetWindowTextA(HWindow, "Voice Sentence Select");
    }
    m_pList->SetTabStops(1, kLineTabs);
    m_pList->ClearList();
    Fill();
    if (pCurrent != nullptr) {
        // The search compares whole lines, so it needs the text with the parameter mark and not
        // the bare name. A sentence that Fill left out, such as one of another page, is not found,
        // and the first line is selected below.
        const int index = m_pList->FindExactString(SentenceLineText(pCurrent).c_str(), -1);
        if (index >= 0)
            m_pList->SetSelIndex(index);
    }
    if (m_pList->GetSelIndex() < 0) {
        if (m_pList->GetCount() > 0)
            m_pList->SetSelIndex(0);
        else
            EnableButtons(false);
    }
    // Comes after the selection is settled, because the comments are those of the selected line.
    ShowComments();
    m_pList->SetFocus();
}

// Returns the name on the selected line, without the parameter mark: "Menu$Who", a tab and
// "[Parameter]" give "Menu$Who". Without a selection the name is empty and the index negative.
std::string TSent::SelectedName(int* pIndex) const
{
    const int index = m_pList->GetSelIndex();
    if (pIndex != nullptr)
        *pIndex = index;
    if (index < 0)
        return "";
    const int length = m_pList->GetStringLen(index);
    if (length < 0)
        return "";
    // The extra byte takes the terminator that GetString writes; the string is then cut back to
    // the characters before it.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    m_pList->GetString(&text[0], index);
    text.resize(std::strlen(text.c_str()));
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

void TSent::ShowComments()
{
    int index = -1;
    const std::string name = SelectedName(&index);
    Symbol* p = FindSentence(name, Program());
    // Parameter lines have no components to show.
    if (p == nullptr || p->Scope == 2) {
        m_pComments->SetText("");
        return;
    }
    m_pComments->SetText(SentenceCommentsText(p).c_str());
}

void TSent::SelectionChanged() { ShowComments(); }

// CmOk goes through CanClose, which looks up the selected sentence and stores it in the form.
void TSent::DoubleClick()
{
    if (ManagementMode())
        CmEdit();
    else
        CmOk();
}

bool TSent::RunEditor(Symbol* pSentence)
{
    // Cleared before the call, so an editor that never sets a result counts as false and an
    // earlier run's result cannot leak in. If the pointer is null, the built-in editor runs.
    EditResult = 0;
    (g_pRunSentenceEditor != nullptr ? g_pRunSentenceEditor : &RunVoiceSentenceEditor)(Program(), this, pSentence, &EditResult);
    return EditResult != 0;
}

// Creates the symbol first and lets the editor fill it, so the later steps must undo the creation
// when they fail. A failed parameter registration deletes the symbol; a zero editor result deletes
// both the symbol and its line.
void TSent::CmAdd()
{
    if (m_pEdit == nullptr)
        return;
    TProgram* pProgram = Program();
    if (pProgram == nullptr)
        return;
    int scope = 0;
    char name[SYMBOL_NAME_SIZE * 2] = "";
    TSentName dialog(Program(), this, "DIALOG_SENTNAME", &scope, false, name, sizeof name);
    if (dialog.Execute() != IDOK)
        return;
    Symbol record;
    InitSymbol(&record, name, 1, TYPE_VOICE_SENTENCE, 1, 0, scope, 0, 0);
    int error = 0;
    Symbol* pNew = nullptr;
    {
        TProgram::DisableSymbolPageCheck off(pProgram);
        pNew = AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 1, pProgram, &error);
    }
    // A missing node without an error code is reported as lack of memory too.
    if (pNew == nullptr) {
        Refuse(error == ZEL_E_NO_MEMORY || error == 0 ? "Out of memory" : GetModelMessage(error));
        return;
    }
    if (scope == 2) {
        // A parameter must also be entered with its page. If that fails, the new symbol is removed
        // before a line for it reaches the list.
        if (const int code = AddParameterSymbol(pNew, pProgram)) {
            Refuse(GetModelMessage(code));
            DropSentence(name, Program());
            return;
        }
    }
    const int index = m_pList->AddString(SentenceLineText(pNew).c_str());
    m_pList->SetSelIndex(index);
    // A parameter gets its sentence from the call; it has no components.
    if (scope != 2 && !RunEditor(pNew)) {
        // The line is found by its text, not by the index from before the editor ran. The bare
        // name is the whole line here, because parameters, which carry a mark, do not get this
        // far.
        const int at = m_pList->FindExactString(name, -1);
        if (at >= 0)
            m_pList->DeleteString(at);
        DropSentence(name, Program());
        if (m_pList->GetCount() > 0)
            m_pList->SetSelIndex(0);
    }
    // The first sentence in an empty list turns the buttons on; an undone one that leaves the list
    // empty turns them off.
    EnableButtons(m_pList->GetCount() > 0);
    ShowComments();
}

void TSent::CmEdit()
{
    if (m_pEdit == nullptr)
        return;
    int index = -1;
    const std::string name = SelectedName(&index);
    if (index < 0) {
        Refuse(NONE_SELECTED);
        return;
    }
    Symbol* p = FindSentence(name, Program());
    if (p == nullptr)
        return;
    // A parameter has no components of its own to edit, so it is refused before the editor opens.
    if (p->Scope == 2) {
        Refuse("You can not set up this structure or symbol type");
        return;
    }
    // A false result removes the sentence here as well, though it existed before the edit. The
    // name was copied from the list earlier, so it is still valid for the removal.
    if (!RunEditor(p)) {
        m_pList->DeleteString(index);
        DropSentence(name, Program());
        if (m_pList->GetCount() > 0)
            m_pList->SetSelIndex(0);
    }
    ShowComments();
}

void TSent::CmDelete()
{
    if (m_pEdit == nullptr)
        return;
    int index = -1;
    const std::string name = SelectedName(&index);
    if (index < 0) {
        Refuse(NONE_SELECTED);
        return;
    }
    Symbol* p = FindSentence(name, Program());
    if (p == nullptr)
        return;
    // A sentence that is referenced elsewhere, or marked as not deletable, is refused before the
    // user is asked.
    if (p->RefCnt != 0 || p->CanDelete == 0) {
        Refuse("Can not delete this Voice Sentence because it is in use");
        return;
    }
    char question[96];
    std::snprintf(question, sizeof question, "Delete %s ?", name.c_str());
    // The symbol itself is left to ConfirmDeleteSymbol; after a yes, only the list line remains to
    // be removed here.
    if (!ConfirmDeleteSymbol(this, Program(), p, question))
        return;
    m_pList->DeleteString(index);
    if (m_pList->GetCount() > 0)
        m_pList->SetSelIndex(0);
    else
        EnableButtons(false);
    ShowComments();
}

void TSent::CmRename()
{
    if (m_pEdit == nullptr)
        return;
    int index = -1;
    const std::string name = SelectedName(&index);
    if (index < 0) {
        Refuse(NONE_SELECTED);
        return;
    }
    Symbol* p = FindSentence(name, Program());
    if (p == nullptr)
        return;
    TProgram* pProgram = Program();
    // Points into the buffer of name, so name must not change while dollar is in use further down.
    const char* dollar = std::strchr(name.c_str(), '$');
    const std::string shortName = dollar != nullptr ? dollar + 1 : name;
    char caption[96];
    std::snprintf(caption, sizeof caption, "Renaming %s.", name.c_str());
    // A page-local name stays on its page; the scope cannot change.
    int scope = dollar != nullptr ? (p->Scope == 2 ? 2 : 1) : 0;
    char newName[SYMBOL_NAME_SIZE * 2] = "";
    TSentName dialog(Program(), this, "DIALOG_SENTNAME", &scope, true, newName, sizeof newName, caption, shortName.c_str());
    if (dialog.Execute() != IDOK)
        return;
    // A page-local sentence keeps its own page, also when Search listed it
    // from another one.
    std::string full = newName;
    int code = 0;
    if (dollar != nullptr) {
        // The name dialog prefixes the page that is current, which may not be the sentence's own.
        // Renaming "Menu$Old" to "New" while on "Other" returns "Other$New", and this turns it
        // into "Menu$New". On the main page the result has no prefix and is taken whole.
        const char* newDollar = std::strchr(newName, '$');
        full = name.substr(0, static_cast<size_t>(dollar - name.c_str()) + 1) + (newDollar != nullptr ? newDollar + 1 : newName);
        // The name dialog checked the own part; a taken name is RenameSymbol's refusal.
        if (full.size() > 30)
            code = ZEL_E_NAME_TOO_LONG;
    }
    // Looked up while p still has its old name, since the rename below changes it.
    Symbol* pPage = PageOfParameter(p, pProgram);
    if (code == 0) {
        TProgram::DisableSymbolPageCheck off(pProgram);
        code = RenameSymbol(p, full.c_str(), pProgram);
    }
    if (code != 0) {
        Refuse(GetModelMessage(code));
        return;
    }
    // The page keeps its parameters by their own part, without the page prefix, so that entry is
    // renamed from "Old" to "New" as a second step after the symbol.
    if (pPage != nullptr) {
        PageParmEdit edit{};
        InitPageParmEdit(&edit, pPage);
        const char* newDollar = std::strchr(p->Name, '$');
        if (const int parmCode = RenamePageParameter(&edit, shortName.c_str(),
                                                     newDollar != nullptr ? newDollar + 1 : p->Name, pProgram))
            Refuse(GetModelMessage(parmCode));
    }
    // The line is replaced rather than changed, and the index AddString returns is selected, since
    // the new name may land elsewhere in the list.
    m_pList->DeleteString(index);
    m_pList->SetSelIndex(m_pList->AddString(SentenceLineText(p).c_str()));
    ShowComments();
}

void TSent::CmCopy()
{
    if (m_pEdit == nullptr)
        return;
    const std::string name = SelectedName();
    Symbol* p = FindSentence(name, Program());
    if (p == nullptr) {
        Refuse("Select the voice sentences you wish to copy.");
        return;
    }
    TZelClipboard* pClip = g_Model.pClipboard;
    TProgram* pProgram = Program();
    if (pClip == nullptr || pClip->GetClipProgram() == nullptr || pProgram == nullptr)
        return;
    // The old contents go first, so they are lost even if the copy fails. The kind set below is
    // what a later paste is checked against, and the serial records which program the sentence
    // came from.
    pClip->Empty();
    pClip->GetClipProgram()->m_bPageCheck = 0;
    pClip->m_nSourceSerial = pProgram->m_nSerial;
    pClip->m_nClipType = CLIP_SENTENCE;
    if (pClip->CopySymbol(p, p->Name, pProgram, nullptr, 0) != 0) {
        BWCCMessageBox(HWindow, "The voice sentence could not be copied to the clipboard.", "Error",
                       MB_OK | MB_ICONSTOP);
        // A failed copy may have left part of the sentence behind, so the clipboard is emptied
        // again.
        pClip->Empty();
    }
}

void TSent::CmPaste()
{
    if (m_pEdit == nullptr ||
        !PasteClipboardKind(this, Program(), CLIP_SENTENCE, "The Last Cut/Copy Operation Was Not A Voice Sentence!",
                            "The voice sentence could not be pasted.", PasteClipboardSymbols))
        return;
    // The list is rebuilt from the program, which brings in the pasted sentences and replaces
    // search results with the normal view of the page.
    m_pList->ClearList();
    Fill();
    if (m_pList->GetCount() > 0 && m_pList->GetSelIndex() < 0)
        m_pList->SetSelIndex(0);
    EnableButtons(m_pList->GetCount() > 0);
    ShowComments();
}

// Replaces the list with the matches from all pages, so lines can name sentences that Fill would
// leave out. The lines hold bare names without the parameter mark; the handlers read the scope
// from the symbol, so they work on these lines too.
void TSent::CmSearch()
{
    if (m_pEdit == nullptr)
        return;
    TProgram* pProgram = Program();
    if (pProgram == nullptr)
        return;
    char text[65] = "";
    m_pSearch->GetText(text, sizeof text);
    m_pList->ClearList();
    ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE), [&](Symbol* p) {
        if (!p->Deleted && !p->Invisible && (text[0] != '\0' ? VoiceSentenceHasText(p, text) : HasComment(p)))
            m_pList->AddString(p->Name);
    });
    if (m_pList->GetSelIndex() < 0 && m_pList->GetCount() > 0)
        m_pList->SetSelIndex(0);
    EnableButtons(m_pList->GetCount() > 0);
    ShowComments();
    m_pList->SetFocus();
}

bool TSent::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    // Without a form there is nowhere to put a choice, and an Optional form closes without one
    // being stored.
    if (m_pForm == nullptr || m_pEdit == nullptr || m_pForm->Optional)
        return true;
    // Looked up across pages, so a sentence found by Search can be chosen as well. An empty list
    // or a name no longer in the program keeps the dialog open.
    Symbol* p = FindSentence(SelectedName(), Program());
    if (p == nullptr) {
        Refuse(NONE_SELECTED);
        return false;
    }
    m_pForm->pSymbol = p;
    return true;
}
