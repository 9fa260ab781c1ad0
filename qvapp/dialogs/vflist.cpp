// The voice and fax item lists and their entry forms.
#include "dialogs/vflist.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>
#include <qvvif.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "dialogs/dlgsvc.h"
#include "dialogs/vardlgids.h"
#include "dialogs/vflistids.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/state.h"
#include "model/varpick.h"

namespace {

// Shows a program's numbered voice or fax items in a list where they can be created, edited,
// deleted or picked. An item is a TYPE_VOICE_SENTENCE symbol, while its description is stored
// apart and read again whenever its line is built. The list holds only text, so a command rebuilds
// the name from the selected line and looks the symbol up by it. Create and edit lend two buffers
// to an entry form, which fills them once its checks pass. A picked symbol goes back through
// pSymbol of the form that opened the list.
const int kItemListTabs[] = {52, 212, 276};
const char NONE_SELECTED[] = "No Voice Sentence selected";
const int kItemNameSize = 64;

// Gives null for an empty name, which is what SelectedName returns when no line is selected, so
// callers need only test the result.
Symbol* FindItem(const std::string& name, TProgram* pProgram)
{
    if (pProgram == nullptr || name.empty())
        return nullptr;
    // Must be a named local: it has to live through the lookup on the next line, and a temporary
    // would be gone before it.
    TProgram::DisableSymbolPageCheck off(pProgram);
    return FindSymbol(name.c_str(), TYPE_VOICE_SENTENCE, pProgram);
}

std::string Description(const char* name)
{
    char text[QV_DESCRIPTION_SIZE] = "";
    // A failed read may leave part of a text behind, so the buffer is emptied. The last byte is
    // set to zero afterwards in either case, so the conversion to a string finds an end.
    if (!ReadItemDescription(name, text))
        text[0] = '\0';
    text[QV_DESCRIPTION_SIZE - 1] = '\0';
    return text;
}

void RunItemListForCarrier(TWindow* pParent, const char* dialogName, VarPickCarrier* pCarrier)
{
    // The lists manage items: nothing is chosen, and nothing is required.
    TGenericForm form(pCarrier->pProgram, pParent, "FAKE");
    // With this set, TVFList::CanClose returns before it looks for a selected line, so an empty
    // list can be closed with OK and pSymbol stays untouched.
    form.Optional = 1;
    TVFList list(pCarrier->pProgram, pParent, dialogName, &form);
    list.Execute();
}

// The comma expression stores the function pointer and then yields true, so the hook is set during
// static initialization, without a call from elsewhere.
const bool s_itemListInstalled = (g_VariableDialogs.RunItemList = &RunItemListForCarrier, true);

}  // namespace

// ---- TVFEdit ----

DEFINE_RESPONSE_TABLE1(TVFEdit, TBaseDialog)
    EV_BN_CLICKED(IDC_VFE_RECORD, CmNotImplemented),
    EV_BN_CLICKED(IDC_VFE_IMPORT, CmNotImplemented),
END_RESPONSE_TABLE;

// Both buffers are kept as pointers, not copied, and must outlive the dialog. Create or edit is
// decided here once, so the name that CanClose writes later does not change the mode.
TVFEdit::TVFEdit(TProgram* program, TWindow* parent, char* name, char* description, bool fax)
    : TBaseDialog(program, parent, fax ? "OSTRA_FI_EDIT" : "OSTRA_VF_EDIT", nullptr),
      m_bFax(fax),
      m_bCreate(name == nullptr || name[0] == '\0'),
      m_pName(name),
      m_pDescription(description)
{
}

void TVFEdit::SetupWindow()
{
    TBaseDialog::SetupWindow();
    const char* caption = m_bFax ? (m_bCreate ? "Create Fax Item" : "Edit Fax Item")
                                 : (m_bCreate ? "Create Voice File" : "Edit Voice File");
    SetWindowTextA(HWindow, caption);
    SetDialogHelpId(this, caption);
    SetDlgItemTextA(HWindow, IDC_VFE_ID_LABEL, m_bFax ? "Fax Item ID" : "Voice File ID");
    SetDlgItemTextA(HWindow, IDC_VFE_DESC_LABEL, "Description");
    SetDlgItemTextA(HWindow, IDC_VFE_RECORDED_LABEL, m_bFax ? "Confirmation prompt recorded" : "File recorded");
    SetDlgItemTextA(HWindow, IDC_VFE_RECORD, "Record voice...");
    SetDlgItemTextA(HWindow, IDC_VFE_RECORDED, "No");
    // Both limits match the buffers in CanClose: 8 digits and a zero make the 9 read there, and 59
    // characters and a zero fill its 60 bytes.
    SendDlgItemMessageA(HWindow, IDC_VFE_ID, EM_LIMITTEXT, 8, 0);
    SendDlgItemMessageA(HWindow, IDC_VFE_DESCRIPTION, EM_LIMITTEXT, 59, 0);
    ::EnableWindow(GetDlgItem(HWindow, IDC_VFE_RECORDED), FALSE);
    if (m_bFax) {
        SetDlgItemTextA(HWindow, IDC_VFE_SCANNED_LABEL, "Fax imported");
        SetDlgItemTextA(HWindow, IDC_VFE_IMPORT, "Import fax...");
        SetDlgItemTextA(HWindow, IDC_VFE_SCANNED, "No");
        ::EnableWindow(GetDlgItem(HWindow, IDC_VFE_SCANNED), FALSE);
    }
    if (!m_bCreate) {
        // Skips the prefix, so "v12" shows as 12. The ID is then disabled: CmEdit keeps the symbol
        // it found before the form opened and counts on the name staying the same.
        SetDlgItemTextA(HWindow, IDC_VFE_ID, m_pName + 1);
        ::EnableWindow(GetDlgItem(HWindow, IDC_VFE_ID), FALSE);
        SetDlgItemTextA(HWindow, IDC_VFE_DESCRIPTION, m_pDescription != nullptr ? m_pDescription : "");
    }
}

void TVFEdit::CmNotImplemented()
{
    TBaseDialog box(Program(), this, "OSTRA_VF_IMPORT");
    box.Execute();
}

// Checks the ID and hands over the results. The caller's buffers are written only after the last
// check, so a refused ID leaves them as they were.
bool TVFEdit::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    char id[16] = "";
    GetDlgItemTextA(HWindow, IDC_VFE_ID, id, 9);
    if (id[0] == '\0') {
        BWCCMessageBox(HWindow, "ID must not be blank.", "", MB_OK | MB_ICONSTOP);
        return false;
    }
    // Only the digits 0 to 9 pass, so "12a" is refused. Leading zeros are kept, which makes 7 and
    // 007 two different items.
    for (const char* c = id; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            BWCCMessageBox(HWindow, "ID must be numeric.", "", MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    char name[kItemNameSize];
    // The prefix keeps the two kinds apart: ID 12 becomes "v12" or "f12", and both can exist in
    // one program.
    std::snprintf(name, sizeof name, "%c%s", m_bFax ? 'f' : 'v', id);
    // Only a new name is checked, since an edited item's name is already its own. A result other
    // than 0 is the code of the message to show.
    if (m_bCreate) {
        TProgram* pProgram = Program();
        TProgram::DisableSymbolPageCheck off(pProgram);
        if (const int code = CheckNewSymbolName(name, 30, '_', pProgram, nullptr)) {
            BWCCMessageBox(HWindow, GetModelMessage(code), "", MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    lstrcpynA(m_pName, name, kItemNameSize);
    char description[60] = "";
    GetDlgItemTextA(HWindow, IDC_VFE_DESCRIPTION, description, sizeof description);
    lstrcpynA(m_pDescription, description, QV_DESCRIPTION_SIZE);
    return true;
}

// ---- TVFList ----

DEFINE_RESPONSE_TABLE1(TVFList, TGenericForm)
    EV_BN_CLICKED(IDC_VF_CREATE, CmCreate),
    EV_BN_CLICKED(IDC_VF_DELETE, CmDelete),
    EV_BN_CLICKED(IDC_VF_EDIT, CmEdit),
    EV_LBN_DBLCLK(IDC_VF_LIST, DoubleClick),
    EV_BN_CLICKED(IDC_VF_COPY, CmNothing),
    EV_BN_CLICKED(IDC_VF_PASTE, CmNothing),
    EV_BN_CLICKED(IDC_VF_RENAME, CmNothing),
    EV_BN_CLICKED(IDC_VF_SEARCH, CmNothing),
END_RESPONSE_TABLE;

// Only the exact name "OSTRA_VOICE_FILE" gives the voice list; a null name, a numeric resource or
// another text gives the fax list. The numeric test must come before strcmp, because such a value
// does not point to text.
TVFList::TVFList(TProgram* program, TWindow* parent, const char* name, TGenericForm* form)
    : TGenericForm(program, parent, name),
      m_bFax(name == nullptr || IS_INTRESOURCE(name) || std::strcmp(name, "OSTRA_VOICE_FILE") != 0),
      m_pForm(form)
{
    // After a failed allocation the pointer stays null and the commands return at once.
    // SelectedName does not test it and relies on its callers having done so.
    m_pList = new (std::nothrow) TListBox(this, IDC_VF_LIST);
    if (m_pList == nullptr)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

int TVFList::Refuse(const char* text) { return BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP); }

bool TVFList::ManagementMode() const
{
    TProgram* pProgram = Program();
    return pProgram != nullptr && Parent != nullptr && Parent->HWindow != nullptr &&
           Parent->HWindow == pProgram->GetWindowHandle();
}

// Builds the tabbed line: "v12" described as "Hello" becomes 12, Hello, No, with one more No for a
// fax item. SelectedName and the search in SetupWindow both depend on the ID standing first with a
// tab after it.
std::string TVFList::LineText(const Symbol* p) const
{
    std::string text = std::string(p->Name + 1) + "\t" + Description(p->Name) + "\tNo";
    if (m_bFax)
        text += "\tNo";
    return text;
}

void TVFList::EnableButtons(bool enable)
{
    ::EnableWindow(GetDlgItem(HWindow, IDC_VF_DELETE), enable);
    ::EnableWindow(GetDlgItem(HWindow, IDC_VF_EDIT), enable);
}

void TVFList::SetupWindow()
{
    TGenericForm::SetupWindow();
    const char* caption = m_bFax ? "Fax Item List" : "Voice File List";
    SetWindowTextA(HWindow, caption);
    SetDialogHelpId(this, caption);
    if (m_pList == nullptr)
        return;
    Symbol* pCurrent = m_pForm != nullptr ? m_pForm->pSymbol : nullptr;
    SetDlgItemTextA(HWindow, IDOK, pCurrent != nullptr ? "Done" : "Select");
    m_pList->SetTabStops(3, kItemListTabs);
    TProgram* pProgram = Program();
    if (pProgram != nullptr) {
        const char prefix = m_bFax ? 'f' : 'v';
        // Voice and fax items share one symbol tree, so the first letter of the name decides which
        // list shows them. Deleted and invisible symbols are left out.
        ForEachSymbolNode(*pProgram->GetTypeRoot(TYPE_VOICE_SENTENCE), [&](Symbol* p) {
            if (!p->Deleted && !p->Invisible && p->Name[0] == prefix)
                m_pList->AddString(LineText(p).c_str());
        });
    }
    if (pCurrent != nullptr && pCurrent->Name[0] != '\0') {
        // FindString matches the start of a line. The tab ends the ID, so looking for 12 does not
        // stop at 123.
        const int index = m_pList->FindString((std::string(pCurrent->Name + 1) + "\t").c_str(), -1);
        if (index >= 0)
            m_pList->SetSelIndex(index);
    }
    // Without a current item the first line is selected. An empty list turns Delete and Edit off
    // until CmCreate adds a line.
    if (m_pList->GetSelIndex() < 0) {
        if (m_pList->GetCount() > 0)
            m_pList->SetSelIndex(0);
        else
            EnableButtons(false);
    }
    m_pList->SetFocus();
}

// Reverses LineText: cuts the line at its first tab and puts the prefix back, so 12 in the voice
// list gives "v12". The index is stored even when it is -1, which is how callers notice that
// nothing is selected.
std::string TVFList::SelectedName(int* pIndex) const
{
    const int index = m_pList->GetSelIndex();
    if (pIndex != nullptr)
        *pIndex = index;
    if (index < 0)
        return "";
    const int length = m_pList->GetStringLen(index);
    if (length < 0)
        return "";
    std::string text(static_cast<size_t>(length) + 1, '\0');
    m_pList->GetString(&text[0], index);
    text.resize(std::strlen(text.c_str()));
    const size_t tab = text.find('\t');
    return std::string(1, m_bFax ? 'f' : 'v') + (tab == std::string::npos ? text : text.substr(0, tab));
}

void TVFList::CmCreate()
{
    if (m_pList == nullptr)
        return;
    // The empty name is what puts the entry form into create mode.
    char name[kItemNameSize] = "";
    char description[QV_DESCRIPTION_SIZE] = "";
    TVFEdit edit(Program(), this, name, description, m_bFax);
    if (edit.Execute() != IDOK)
        return;
    TProgram* pProgram = Program();
    if (pProgram == nullptr)
        return;
    Symbol record;
    InitSymbol(&record, name, 1, TYPE_VOICE_SENTENCE, 1, 0, 0, 0, 0);
    Symbol* pNew = nullptr;
    {
        // The inner braces end this guard as soon as the node is added, before a message box can
        // open.
        TProgram::DisableSymbolPageCheck off(pProgram);
        pNew = AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 1, pProgram, nullptr);
    }
    if (pNew == nullptr) {
        Refuse("Out of memory");
        return;
    }
    // A failed write is reported but the new item stays. Its line shows the description as read
    // back, not as typed.
    if (!WriteItemDescription(name, description))
        Refuse("Failed to create description file.");
    // AddString returns the place the line got, so the new item is selected even if the box sorts
    // its lines.
    m_pList->SetSelIndex(m_pList->AddString(LineText(pNew).c_str()));
    EnableButtons(true);
}

void TVFList::CmDelete()
{
    if (m_pList == nullptr)
        return;
    int index = -1;
    const std::string name = SelectedName(&index);
    if (index < 0) {
        Refuse(NONE_SELECTED);
        return;
    }
    Symbol* p = FindItem(name, Program());
    if (p == nullptr)
        return;
    // An item still referred to, or marked as not deletable, is refused before the user is asked
    // anything.
    if (p->RefCnt != 0 || p->CanDelete == 0) {
        Refuse("Can not delete this Voice Sentence because it is in use");
        return;
    }
    char question[96];
    std::snprintf(question, sizeof question, "Are you sure you want to delete %s?", name.c_str() + 1);
    // Nothing below uses p again; the remaining steps work with the copied name and the index.
    if (!ConfirmDeleteSymbol(this, Program(), p, question))
        return;
    DeleteItemDescription(name.c_str());
    m_pList->DeleteString(index);
    if (m_pList->GetCount() > 0)
        m_pList->SetSelIndex(0);
    EnableButtons(m_pList->GetSelIndex() >= 0);
}

void TVFList::CmEdit()
{
    if (m_pList == nullptr)
        return;
    int index = -1;
    const std::string selected = SelectedName(&index);
    if (index < 0) {
        Refuse(NONE_SELECTED);
        return;
    }
    Symbol* p = FindItem(selected, Program());
    if (p == nullptr)
        return;
    char name[kItemNameSize];
    lstrcpynA(name, selected.c_str(), sizeof name);
    char description[QV_DESCRIPTION_SIZE];
    lstrcpynA(description, Description(name).c_str(), sizeof description);
    TVFEdit edit(Program(), this, name, description, m_bFax);
    if (edit.Execute() != IDOK)
        return;
    // The plain write is tried only when the replacement fails, and the message appears only when
    // both do.
    if (!ReplaceItemDescription(name, description) && !WriteItemDescription(name, description))
        Refuse("Failed to update description file.");
    // A list box line cannot be changed in place, so it is removed and added again. That can move
    // it, hence the new selection.
    m_pList->DeleteString(index);
    m_pList->SetSelIndex(m_pList->AddString(LineText(p).c_str()));
}

// In a list opened from the program's own window there is nothing to pick, so a double click edits
// the item; elsewhere it acts as OK.
void TVFList::DoubleClick()
{
    if (ManagementMode())
        CmEdit();
    else
        CmOk();
}

bool TVFList::CanClose()
{
    if (!TGenericForm::CanClose())
        return false;
    // An optional form is closed without looking at the selection, and its pSymbol is not written.
    if (m_pForm == nullptr || m_pList == nullptr || m_pForm->Optional)
        return true;
    Symbol* p = FindItem(SelectedName(), Program());
    if (p == nullptr) {
        Refuse(NONE_SELECTED);
        return false;
    }
    // Reached only with a symbol just found, so a refused close leaves the form's earlier choice
    // in place.
    m_pForm->pSymbol = p;
    return true;
}
