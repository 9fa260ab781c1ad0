// The structure editor.
#include "dialogs/structedit.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "clipboard/cutpaste.h"
#include "dialogs/dlgsvc.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varmake.h"
#include "dialogs/varpickdlg.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/state.h"
#include "model/varpick.h"

namespace {

const char SELECT_STRUCTURE[] = "You must select a structure definition before performing this operation";
const char SELECT_FIELD[] = "You must select a structure field";

// The field types offered before those with members.
const char* const kPlainTypes[] = {"boolean",  "character", "smallinteger", "integer",   "smallnumber",
                                   "*NUMBER", "*STRING",   "datenumber",   "datestring"};

// Joins two 32-bit halves, Allowed2 on top: Allowed2 = 1 and Allowed1 = 5 give 0x100000005. The
// cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t MasksOf(const StructType* s) { return (static_cast<uint64_t>(s->Allowed2) << 32) | s->Allowed1; }

void StoreMasks(StructType* s, uint64_t masks)
{
    s->Allowed1 = static_cast<uint32_t>(masks);
    s->Allowed2 = static_cast<uint32_t>(masks >> 32);
}

}  // namespace

// ---- Edit Structures ----

DEFINE_RESPONSE_TABLE1(TStructEdit, TBaseDialog)
    EV_BN_CLICKED(IDC_VAR_ADD, CmAdd),
    EV_BN_CLICKED(IDC_VAR_DELETE, CmDelete),
    EV_BN_CLICKED(IDC_STRUCT_EDIT, CmEdit),
    EV_LBN_DBLCLK(IDC_STRUCT_LIST, CmEdit),
    EV_BN_CLICKED(IDC_VAR_RENAME, CmRename),
    EV_BN_CLICKED(IDC_VAR_COPY, CmCopy),
    EV_BN_CLICKED(IDC_VAR_PASTE, CmPaste),
END_RESPONSE_TABLE;

TStructEdit::TStructEdit(TProgram* program, TWindow* parent, const char* name) : TBaseDialog(program, parent, name, nullptr)
{
    SetDialogHelpId(this, "Edit Structures");
    m_pList = new (std::nothrow) TListBox(this, IDC_STRUCT_LIST);
    // The message has no owner because this dialog's window does not exist yet; SetupWindow skips
    // the filling when the list is null.
    if (m_pList == nullptr)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

int TStructEdit::Refuse(const char* text) { return BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP); }

void TStructEdit::SetupWindow()
{
    // Rebuild fills the list box through its window handle, which exists only after the base class
    // has run.
    TBaseDialog::SetupWindow();
    if (m_pList != nullptr)
        Rebuild();
}

void TStructEdit::Rebuild()
{
    m_pList->ClearList();
    TProgram* pProgram = Program();
    StructList* pStructs = pProgram != nullptr ? pProgram->GetStructList() : nullptr;
    if (pStructs != nullptr)
        ListStructTypes(pStructs->First, m_pList->HWindow);
    if (m_pList->GetCount() > 0)
        m_pList->SetSelIndex(0);
}

// Returns false with an empty buffer when nothing is selected or the name does not fit: 64 bytes
// take 63 characters, and a longer name is refused, not cut short. pIndex, when given, is filled
// in either case.
bool TStructEdit::SelectedName(char* buffer, int size, int* pIndex) const
{
    buffer[0] = '\0';
    const int index = m_pList->GetSelIndex();
    if (pIndex != nullptr)
        *pIndex = index;
    if (index < 0 || m_pList->GetStringLen(index) >= size)
        return false;
    m_pList->GetString(buffer, index);
    return true;
}

// The outcome comes back in m_nKeep and not in the dialog's result: callers preset it, and
// TStruct::CanClose overwrites it when it lets the dialog close. m_szName must name the structure
// beforehand, because TStruct looks it up from there.
void TStructEdit::EditFields(int listIndex)
{
    {
        // The block ends the field dialog's life before the structure can be deleted below, as
        // that dialog holds a pointer to it.
        TStruct fields(Program(), this, "DIALOG_STRUCT", 0);
        fields.Execute();
    }
    if (m_nKeep == 0) {
        if (listIndex >= 0)
            m_pList->DeleteString(listIndex);
        DeleteStructureType(m_szName, Program());
    }
    if (m_pList->GetCount() > 0)
        m_pList->SetSelIndex(0);
}

void TStructEdit::CmAdd()
{
    char name[64] = "";
    {
        TStructName dialog(Program(), this, "DIALOG_STRUCTNAME", name, sizeof name, "", "");
        if (dialog.Execute() != IDOK)
            return;
    }
    lstrcpynA(m_szName, name, sizeof m_szName);
    if (NewStructureType(m_szName, 0, 0, Program(), 0) == nullptr) {
        Refuse(GetModelMessage(ZEL_E_NO_MEMORY));
        return;
    }
    const int index = m_pList->AddString(m_szName);
    // List box errors are negative. The structure made above is taken out again, so that no type
    // is left without a row to reach it by.
    if (index < 0) {
        Refuse(GetModelMessage(ZEL_E_NO_MEMORY));
        DeleteStructureType(m_szName, Program());
        return;
    }
    m_pList->SetSelIndex(index);
    // Starts at 0 so that leaving the field editor without an accepted close removes the new
    // structure; CmEdit starts at 1 so that an existing one survives the same exit.
    m_nKeep = 0;
    EditFields(index);
}

void TStructEdit::CmEdit()
{
    int index = -1;
    if (!SelectedName(m_szName, sizeof m_szName, &index)) {
        Refuse(SELECT_STRUCTURE);
        return;
    }
    m_nKeep = 1;
    EditFields(index);
}

void TStructEdit::CmDelete()
{
    char name[64];
    int index = -1;
    if (!SelectedName(name, sizeof name, &index)) {
        Refuse(SELECT_STRUCTURE);
        return;
    }
    StructType* s = FindStructTypeByName(name, Program());
    // A structure still referenced or marked CantDelete stays, and a name that is not found gets
    // the same message.
    if (s == nullptr || s->RefCnt != 0 || s->CantDelete != 0) {
        Refuse("This structure definition can not be deleted or edited because there are variables of this type");
        return;
    }
    char question[96];
    std::snprintf(question, sizeof question, "Delete %s ?", name);
    if (BWCCMessageBox(HWindow, question, "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteStructureType(name, Program());
    m_pList->DeleteString(index);
    if (m_pList->GetCount() > 0)
        m_pList->SetSelIndex(0);
}

void TStructEdit::CmRename()
{
    char oldName[64];
    int index = -1;
    if (!SelectedName(oldName, sizeof oldName, &index)) {
        Refuse(SELECT_STRUCTURE);
        return;
    }
    char caption[96];
    std::snprintf(caption, sizeof caption, "Renaming %s.", oldName);
    char newName[64] = "";
    {
        TStructName dialog(Program(), this, "DIALOG_STRUCTNAME", newName, sizeof newName, caption, oldName);
        if (dialog.Execute() != IDOK)
            return;
    }
    // The list changes only once the rename has succeeded. A list box cannot alter a row's text,
    // so the old row is deleted and a new one added, and the selection follows the index AddString
    // reports.
    if (RenameStructureType(oldName, newName, Program()) != 0)
        return;
    m_pList->DeleteString(index);
    m_pList->SetSelIndex(m_pList->AddString(newName));
}

void TStructEdit::CmCopy()
{
    char name[64];
    if (!SelectedName(name, sizeof name)) {
        Refuse(SELECT_STRUCTURE);
        return;
    }
    TZelClipboard* pClip = g_Model.pClipboard;
    TProgram* pProgram = Program();
    StructType* s = FindStructTypeByName(name, Program());
    // Everything is checked before Empty, so a copy that cannot start leaves the previous
    // clipboard contents alone.
    if (pClip == nullptr || pClip->GetClipProgram() == nullptr || pProgram == nullptr || s == nullptr)
        return;
    pClip->Empty();
    pClip->GetClipProgram()->m_bPageCheck = 0;
    pClip->m_nSourceSerial = pProgram->m_nSerial;
    pClip->m_nClipType = CLIP_STRUCTURE;
    if (pClip->CopyStructureDefinition(s, pProgram, nullptr, 0) != 0) {
        BWCCMessageBox(HWindow, "The structure definition could not be copied to the clipboard.", "Error",
                       MB_OK | MB_ICONSTOP);
        // A copy may fail part way; emptying again keeps a partial definition from being pasted
        // later.
        pClip->Empty();
    }
}

void TStructEdit::CmPaste()
{
    if (!PasteClipboardKind(
            this, Program(), CLIP_STRUCTURE, "The Last Cut/Copy Operation Was Not A Structure Defn!",
            "The structure definition could not be pasted.",
            [](TZelClipboard* pClip, TProgram* pProgram) { return pClip->PasteStructureDefinitions(pProgram); }))
        return;
    Rebuild();
}

// ---- Edit Structure Fields ----

DEFINE_RESPONSE_TABLE1(TStruct, TBaseDialog)
    EV_BN_CLICKED(IDC_STRUCT_ADD_AFTER, CmAddAfter),
    EV_BN_CLICKED(IDC_STRUCT_ADD_BEFORE, CmAddBefore),
    EV_BN_CLICKED(IDC_VAR_RESIZE, CmResize),
    EV_BN_CLICKED(IDC_VAR_DELETE, CmDelete),
    EV_LBN_SELCHANGE(IDC_STRUCT_FIELD_TYPES, TypeChanged),
END_RESPONSE_TABLE;

TStruct::TStruct(TProgram* program, TWindow* parent, const char* name, int)
    : TBaseDialog(program, parent, name, nullptr), m_pEditor(dynamic_cast<TStructEdit*>(parent))
{
    SetDialogHelpId(this, "Edit Structure Fields");
    // The chain stops at the first failed allocation and leaves the later pointers null, so a set
    // m_pFields proves that all four controls exist. SetupWindow relies on this and tests
    // m_pFields only.
    bool ok = (m_pName = new (std::nothrow) TEdit(this, IDC_STRUCT_FIELD_NAME, 128)) != nullptr &&
              (m_pTypes = new (std::nothrow) TListBox(this, IDC_STRUCT_FIELD_TYPES)) != nullptr &&
              (m_pSize = new (std::nothrow) TEdit(this, IDC_STRUCT_FIELD_SIZE, 7)) != nullptr &&
              (m_pFields = new (std::nothrow) TListBox(this, IDC_STRUCT_FIELDS)) != nullptr;
    if (!ok)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

int TStruct::Refuse(const char* text) { return BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP); }

void TStruct::SetupWindow()
{
    TBaseDialog::SetupWindow();
    if (m_pFields == nullptr || m_pEditor == nullptr)
        return;
    m_pStruct = FindStructTypeByName(m_pEditor->m_szName, Program());
    if (m_pStruct == nullptr)
        return;
    char caption[96];
    std::snprintf(caption, sizeof caption, "Edit Structure Fields / %s", m_pStruct->Name);
    SetWindowTextA(HWindow, caption);
    for (const char* t : kPlainTypes)
        m_pTypes->AddString(t);
    for (int type = 1; type < SYMBOL_TREE_COUNT; ++type) {
        if (!IsStructuredType(type) || GetTypeName(type)[0] == '\0')
            continue;
        if (IsOldType(type) && !g_bOfferOldTypes)
            continue;
        m_pTypes->AddString(GetTypeName(type));
    }
    m_pTypes->SetSelIndex(0);
    m_pSize->SetText("1");
    m_pSize->EnableWindow(false);
    Rebuild(-1);
    // An empty structure has no layout that a value could depend on, so it may be edited without
    // the warning in Confirm.
    m_bEditsAllowed = m_pStruct->FstMem == nullptr ? 1 : 0;
}

// Rows must stay in the order of the member chain, because the commands use the selected row as
// the member's position. A select outside the rows picks the last one: of three fields, 1 selects
// the second, while -1 or 3 selects the third.
void TStruct::Rebuild(int select)
{
    m_pFields->ClearList();
    ListStructMembers(m_pStruct, m_pFields->HWindow, Program());
    const int count = m_pFields->GetCount();
    if (count > 0)
        m_pFields->SetSelIndex(select >= 0 && select < count ? select : count - 1);
}

// YES means cancel here, so it returns false; NO allows the edit and sets m_bEditsAllowed. The
// answer holds until the dialog closes, even if the edit itself is then dropped, and it makes
// CanClose reset the values of this type.
bool TStruct::Confirm()
{
    if (m_bEditsAllowed)
        return true;
    if (BWCCMessageBox(HWindow,
                       "Warning: editing this structure will erase any setup information for variables of this "
                       "type; Choose YES to cancel the operation",
                       "", MB_YESNO | MB_ICONQUESTION) == IDYES)
        return false;
    m_bEditsAllowed = 1;
    return true;
}

void TStruct::TypeChanged()
{
    m_bString = FollowTypeWithSize(*m_pTypes, *m_pSize, m_bString);
}

// The checks run in a fixed order and each depends on code still being 0, so the user sees the
// first problem only. The field chain and the masks are untouched until all have passed.
void TStruct::AddMember(bool after)
{
    if (m_pStruct == nullptr || !Confirm())
        return;
    char name[128] = "", typeName[64] = "", sizeText[7] = "";
    m_pName->GetText(name, sizeof name);
    m_pSize->GetText(sizeText, sizeof sizeText);
    const int typeIndex = m_pTypes->GetSelIndex();
    if (typeIndex >= 0 && m_pTypes->GetStringLen(typeIndex) < static_cast<int>(sizeof typeName))
        m_pTypes->GetString(typeName, typeIndex);
    int code = CheckMemberName(name, m_pStruct);
    const int type = typeName[0] != '\0' ? FindTypeNumberByName(typeName, Program()) : -1;
    int size = 1;
    if (code == 0 && type < 0)
        code = ZEL_E_NO_DATA_TYPE;
    if (code == 0 && type == TYPE_VSENTENCE_VAR) {
        Refuse("Voice sentence variables are not yet supported in structures");
        return;
    }
    // Strings take their size from the box: "80" gives 80, while "1" and "1001" are refused. Other
    // types keep 1. The range test comes first, so the conversion to int cannot overflow.
    if (code == 0 && type == TYPE_STRING) {
        if (IsWholeNumberInRange(sizeText, 2, 1000))
            size = static_cast<int>(std::strtod(sizeText, nullptr));
        else
            code = ZEL_E_SIZE_RANGE;
    }
    // The first field needs no selected row; later ones do, as the row says where they go.
    const int position = m_pFields->GetSelIndex();
    if (code == 0 && position < 0 && m_pStruct->FstMem != nullptr)
        code = ZEL_E_NO_MEMBER_SELECTED;
    if (code != 0) {
        Refuse(GetModelMessage(code));
        return;
    }
    StructMember* m = NewStructMember(name, type, size, m_pStruct);
    if (m == nullptr) {
        Refuse(GetModelMessage(ZEL_E_NO_MEMORY));
        return;
    }
    uint64_t masks = MasksOf(m_pStruct);
    AddTypeToMask(&masks, type, Program());
    StoreMasks(m_pStruct, masks);
    if (m_pStruct->FstMem == nullptr)
        InsertMemberAt(0, &m_pStruct->FstMem, m);
    else if (after)
        InsertMemberAfter(position, &m_pStruct->FstMem, m);
    else
        InsertMemberAt(position, &m_pStruct->FstMem, m);
    // Selecting the last row makes repeated use of Add After append in order.
    Rebuild(-1);
    m_pName->SetText("");
}

void TStruct::CmDelete()
{
    if (m_pStruct == nullptr)
        return;
    const int position = m_pFields->GetSelIndex();
    if (position < 0) {
        Refuse(SELECT_FIELD);
        return;
    }
    if (!Confirm())
        return;
    StructMember* m = GetMemberAt(position, m_pStruct);
    if (m == nullptr)
        return;
    char question[96];
    std::snprintf(question, sizeof question, "Delete %s ?", m->Name);
    if (BWCCMessageBox(HWindow, question, "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (m->RefCnt != 0) {
        Refuse("Can not delete this structure member because its in use");
        return;
    }
    const int type = m->Type;
    // The field leaves the chain before the mask is worked out: RemoveTypeFromMask gets the
    // remaining fields, and another one may still use the same type.
    RemoveMemberAt(position, &m_pStruct->FstMem);
    uint64_t masks = MasksOf(m_pStruct);
    RemoveTypeFromMask(&masks, type, m_pStruct->FstMem);
    StoreMasks(m_pStruct, masks);
    Rebuild(-1);
}

void TStruct::CmResize()
{
    if (m_pStruct == nullptr)
        return;
    const int position = m_pFields->GetSelIndex();
    if (position < 0) {
        Refuse(SELECT_FIELD);
        return;
    }
    // The warning applies here too, because a new string length changes the layout as much as
    // adding or deleting does.
    if (!Confirm())
        return;
    StructMember* m = GetMemberAt(position, m_pStruct);
    if (m == nullptr || m->Type != TYPE_STRING) {
        Refuse("Only String Members Can Be Resized");
        return;
    }
    TResizeDialog dialog(Program(), this, nullptr, m);
    if (dialog.Execute() == IDOK)
        Rebuild(position);
}

// With fields the structure is kept. Without fields the dialog stays open if the structure is
// referenced, and otherwise closes for deletion if the user agrees. EditFields does the deleting
// after this dialog is gone.
bool TStruct::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    if (m_pStruct == nullptr || m_pEditor == nullptr)
        return false;
    if (m_pStruct->FstMem != nullptr) {
        if (m_bEditsAllowed) {
            // The layout may have changed: every value of the type starts again from zero.
            const size_t size = static_cast<size_t>(GetStructureSize(m_pStruct, Program()));
            ForEachSymbolNode(m_pStruct->root, [&](Symbol* p) {
                if (p->Deleted || p->Variable == nullptr)
                    return;
                // An ArraySize of 0 or 1 counts as one value: with a 12-byte structure, ArraySize
                // 5 takes 60 bytes and 0 takes 12.
                const size_t count = p->ArraySize > 1 ? static_cast<size_t>(p->ArraySize) : 1;
                // The old value has to be freed before Variable is overwritten, or its block would
                // be lost.
                FreeSymbolValue(p, Program());
                p->Variable = size > 0 ? ModelCalloc(count, size) : nullptr;
            });
        }
        m_pEditor->m_nKeep = 1;
        return true;
    }
    if (m_pStruct->RefCnt != 0) {
        Refuse("Can not exit from a structure with no members; also, the structure can not be deleted because it is "
               "being referenced");
        return false;
    }
    const std::string question =
        std::string("You can not have a structure which has no fields. Do you want to delete: ") + m_pStruct->Name +
        " ?";
    if (BWCCMessageBox(HWindow, question.c_str(), "", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    m_pEditor->m_nKeep = 0;
    return true;
}

int RunStructureEditor(TProgram* pProgram, TWindow* pParent)
{
    TStructEdit editor(pProgram, pParent, "DIALOG_STRUCTEDIT");
    return editor.Execute();
}
