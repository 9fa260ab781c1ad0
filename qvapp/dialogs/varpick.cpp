// The variable picker.
#include "dialogs/varpickdlg.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "clipboard/cutpaste.h"
#include "dialogs/dlgsvc.h"
#include "dialogs/genform.h"
#include "dialogs/setuptab.h"
#include "dialogs/structmem.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varmake.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/state.h"
#include "model/varpick.h"

namespace {

// Tab stops for the list box, measured in dialog units. SetupWindow passes the count 3 by hand, so
// the two must change together.
const int kEntryTabs[] = {120, 160, 246};

const char MUST_SELECT[] = "You must select a variable";
const char INVALID_INDEX[] = "Invalid array index";
const char NO_ARRAY_SETUP[] = "You can not set up an array or a member of an array";

// A '$' divides the page's name from the variable's own name, as in the "page$name" text that
// CmRename builds. A name without one belongs to no single page.
bool NameHasDollar(const Symbol* p) { return std::strchr(p->Name, '$') != nullptr; }

// Values other than 1, 2 and 3 fall through to "Global", so an unexpected scope still yields a
// text.
std::string ScopeText(int scope)
{
    switch (scope) {
    case 1: return "Local";
    case 2: return "Parameter";
    case 3: return "Global(System)";
    default: return "Global";
    }
}

// Type numbers from TYPE_FIRST_USER_STRUCT up are looked up among the program's own structures,
// lower ones in the fixed type names. A structure that is not found gives an empty text.
std::string TypeNameOf(const Symbol* p, TProgram* pProgram)
{
    if (p->Type >= TYPE_FIRST_USER_STRUCT) {
        const StructType* s = FindStructTypeById(p->Type, pProgram);
        return s != nullptr ? s->Name : "";
    }
    return GetTypeName(p->Type);
}

// The size in bytes of one element, not of the whole array: Describe multiplies it by the count
// and DoubleClick uses it as the stride between elements. A user structure that is not found gives
// 0.
int ElementSize(const Symbol* p, TProgram* pProgram)
{
    if (p->Type >= TYPE_FIRST_USER_STRUCT) {
        const StructType* s = FindStructTypeById(p->Type, pProgram);
        return s != nullptr ? GetStructureSize(s, pProgram) : 0;
    }
    return GetSymbolValueSize(p, pProgram);
}

// The picker's adapter for the model's variable selection: a windowless
// form carries the filter and the choice.
int RunVarPickForCarrier(TWindow* pParent, VarPickCarrier* pCarrier, int filterGiven)
{
    // The form must outlive the picker below, which keeps a pointer to it and writes the choice
    // into it.
    TGenericForm form(pCarrier->pProgram, pParent, "FAKE");
    form.Allowed1 = pCarrier->Filter.mask0;
    form.Allowed2 = pCarrier->Filter.mask1;
    form.AddStructs = pCarrier->Filter.mode;
    form.StructNum = pCarrier->Filter.value;
    form.WholeArray = pCarrier->WholeArray;
    form.MinNumber = pCarrier->MinNumber;
    // With a filter given a choice is required. Without one the form is optional, and CanClose
    // then lets OK through without touching the selection, so the carrier gets its own values
    // back.
    form.Optional = filterGiven ? 0 : 1;
    form.pSymbol = pCarrier->pSymbol;
    form.Member = pCarrier->StructMemNum;
    form.Member2 = pCarrier->Struct2MemNum;
    // The caller's index stays the caller's.
    form.ArrayIndex = pCarrier->ArrayIndex;
    form.OwnsIndex = 0;
    int answer = IDCANCEL;
    {
        TVarPick picker(pCarrier->pProgram, pParent, "DIALOG_VAR", &form, filterGiven ? 1 : 0, 0);
        answer = picker.Execute();
    }
    // The carrier is written only on OK; after a cancel it keeps its symbol, members and index.
    if (answer == IDOK) {
        pCarrier->pSymbol = form.pSymbol;
        pCarrier->StructMemNum = static_cast<int16_t>(form.Member);
        pCarrier->Struct2MemNum = static_cast<int16_t>(form.Member2);
        // A new index passes to the caller.
        pCarrier->ArrayIndex = form.ArrayIndex;
        // Ownership has moved to the carrier, so the form must no longer count the handle as its
        // own.
        form.OwnsIndex = 0;
    }
    // Only a handle the form still owns stays in it, such as an index built before a cancel. One
    // that belongs to the carrier is cleared, so the form does not end its life holding it.
    form.ArrayIndex = form.OwnsIndex ? form.ArrayIndex : 0;
    return answer == IDOK ? 1 : 0;
}

// The hook is set during static initialisation, which lets the model start the picker without
// knowing the dialog class. The comma expression does the assignment and then gives the constant
// its value.
const bool s_varPickInstalled = (g_VariableDialogs.RunVarPick = &RunVarPickForCarrier, true);

}  // namespace

// An array "Rt" of 5 elements gives "Rt[5]", a blank and two tabs; its member entry starts with
// "@Rt[5]". SelectFor and CmDelete search by this layout, in which the name is followed at once by
// "[" or a blank, so a change here must be made there too.
std::string VariableEntryText(const Symbol* p, bool member)
{
    std::string text = member ? "@" : "";
    text += p->Name;
    if (p->ArraySize > 1)
        text += "[" + std::to_string(p->ArraySize) + "]";
    text += " \t";
    if (p->IsConst)
        text += "[Constant]";
    text += "\t";
    if (p->Scope == 2)
        text += "[Parameter]";
    return text;
}

// The order of the tests matters: the first letter of the name is read only once the type is known
// to be a built-in one with members.
bool IsOldType(int type)
{
    const char* name = GetTypeName(type);
    return type < SYMBOL_TREE_COUNT && IsStructuredType(type) && name[0] == 'b';
}

DEFINE_RESPONSE_TABLE1(TVarPick, TBaseDialog)
    EV_BN_CLICKED(IDC_VAR_ADD, CmAdd),
    EV_LBN_SELCHANGE(IDC_VAR_LIST, SelectionChanged),
    EV_LBN_DBLCLK(IDC_VAR_LIST, DoubleClick),
    EV_BN_CLICKED(IDC_VAR_DELETE, CmDelete),
    EV_BN_CLICKED(IDC_VAR_SETUP, CmSetup),
    EV_BN_CLICKED(IDC_VAR_INDEX, CmIndex),
    EV_BN_CLICKED(IDC_VAR_RENAME, CmRename),
    EV_BN_CLICKED(IDC_VAR_RESIZE, CmResize),
    EV_BN_CLICKED(IDC_VAR_COPY, CmCopy),
    EV_BN_CLICKED(IDC_VAR_PASTE, CmPaste),
    EV_BN_CLICKED(IDC_VAR_WHOLE_ARRAY, CmWholeArray),
    EV_COMMAND(IDC_VAR_INDEX_EDIT, CmIndexEdit),
END_RESPONSE_TABLE;

// The index mode is recognised by the template's name. A resource may also be given as an integer
// in place of a pointer, so IS_INTRESOURCE has to be tested before strcmp reads the text.
TVarPick::TVarPick(TProgram* program, TWindow* parent, const char* name, TGenericForm* selection, int closeItself, int representation)
    : TBaseDialog(program, parent, name, nullptr),
      m_pSel(selection),
      m_bCloseItself(closeItself),
      m_nRepresentation(representation),
      m_bIndexMode(name != nullptr && !IS_INTRESOURCE(name) && std::strcmp(name, "DIALOG_INDEX") == 0)
{
    SetDialogHelpId(this, "Select Variable");
    // Each control is made only if the one before it was, so m_pResize, the last, is non-null only
    // when all of them exist. SetupWindow and CanClose rely on that single test; a control added
    // later belongs inside the chain, before m_pResize.
    m_pList = new (std::nothrow) TListBox(this, IDC_VAR_LIST);
    if (m_pList != nullptr)
        m_pName = new (std::nothrow) TStatic(this, IDC_VAR_NAME, 64);
    if (m_pName != nullptr)
        m_pType = new (std::nothrow) TStatic(this, IDC_VAR_TYPE, 64);
    if (m_pType != nullptr)
        m_pSize = new (std::nothrow) TStatic(this, IDC_VAR_SIZE, 32);
    if (m_pSize != nullptr)
        m_pScope = new (std::nothrow) TStatic(this, IDC_VAR_SCOPE, 32);
    if (m_pScope != nullptr)
        m_pWholeArray = new (std::nothrow) TCheckBox(this, IDC_VAR_WHOLE_ARRAY);
    if (m_pWholeArray != nullptr)
        m_pIndexEdit = new (std::nothrow) TEdit(this, IDC_VAR_INDEX_EDIT, REF_TEXT_LIMIT);
    if (m_pIndexEdit != nullptr)
        m_pIndexButton = new (std::nothrow) TButton(this, IDC_VAR_INDEX);
    if (m_pIndexButton != nullptr)
        m_pResize = new (std::nothrow) TButton(this, IDC_VAR_RESIZE);
    if (m_pResize == nullptr)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

int TVarPick::Refuse(const char* text) { return BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP); }

// The test compares window handles, so it holds only when the direct parent is the program's own
// window. DoubleClick uses it to decide between setting a variable up and choosing it.
bool TVarPick::ManagementMode() const
{
    TProgram* pProgram = Program();
    return pProgram != nullptr && Parent != nullptr && Parent->HWindow != nullptr &&
           Parent->HWindow == pProgram->GetWindowHandle();
}

void TVarPick::ClearTexts()
{
    m_pName->SetText("");
    m_pType->SetText("");
    m_pSize->SetText("");
    m_pScope->SetText("");
}

// The order counts: the list is filled before an entry is selected, and Describe reads the
// selected entry. The base call comes first because the child controls need their windows before
// they can be filled.
void TVarPick::SetupWindow()
{
    TBaseDialog::SetupWindow();
    if (m_pResize == nullptr)
        return;
    MemberMode = 0;
    ClearTexts();
    m_pList->ClearList();
    m_pList->SetTabStops(3, kEntryTabs);
    Fill();
    // Hides the array controls before the early return below, so an empty list does not show them.
    ShowArrayControls(nullptr, false);
    if (m_pList->GetCount() == 0)
        return;
    // Without an earlier choice the first entry is selected; otherwise the entry of the caller's
    // variable, its "@" form if a member had been chosen.
    if (m_pSel == nullptr || m_pSel->pSymbol == nullptr)
        m_pList->SetSelIndex(0);
    else
        SelectFor(m_pSel->pSymbol, m_pSel->Member != 0);
    Describe();
    bool member = false;
    Symbol* p = Selected(&member);
    // Brings back the index state for a selected array when the caller does not insist on a single
    // element. No stored index, or a selected variable other than the caller's, is shown as "whole
    // array" with the index controls disabled.
    if (p != nullptr && p->ArraySize >= 2 && m_pSel != nullptr && m_pSel->WholeArray != 0) {
        SymbolRef* pIndex = static_cast<SymbolRef*>(ResolveHandle(m_pSel->ArrayIndex, ZelHandleKind::SymbolRef));
        if (m_pSel->pSymbol != p || pIndex == nullptr) {
            m_pWholeArray->Check();
            m_pIndexEdit->EnableWindow(false);
            m_pIndexButton->EnableWindow(false);
        } else {
            char text[REF_TEXT_LIMIT * 2] = "";
            // A stored index refers either to a variable or to a constant; the symbol is tried
            // first, and the constant's buffer is used only when there is none.
            if (pIndex->SymbolPtr != 0) {
                FormatSymbolRef(text, sizeof text, pIndex, Program());
            } else if (void* pConst = ResolveHandle(pIndex->ConstPtr, ZelHandleKind::Buffer)) {
                FormatConstant(text, sizeof text, pConst, pIndex->ConstType);
            }
            m_pIndexEdit->SetText(text);
        }
    }
}

// Clearing the list loses the selection, so callers must select an entry again and then call
// Describe. Redrawing is off meanwhile to avoid flicker.
void TVarPick::Refresh()
{
    m_pList->SetRedraw(false);
    m_pList->ClearList();
    Fill();
    m_pList->SetRedraw(true);
}

// Decides whether a variable gets an entry, plain or "@" as members tells. It reads m_pSel without
// a test; Fill, which leads here, returns early when that is null.
bool TVarPick::Listed(const Symbol* p, bool members) const
{
    TProgram* pProgram = Program();
    // An invisible variable has no plain entry but may still be reached through its "@" entry.
    if (p->Deleted || (p->Invisible && !members))
        return false;
    const bool onMain = pProgram->m_bOnMain != 0;
    // A page's variable is hidden on the main level and on every page but its own. Even on its own
    // page, types other than power blocks need a page-local mode other than 0, and mode 2 also
    // hides the "@" entries of parameters.
    if (NameHasDollar(p)) {
        if (onMain)
            return false;
        char page[SYMBOL_NAME_SIZE];
        PagePartOfName(p->Name, page);
        if (pProgram->m_pszCurrentPage == nullptr || std::strcmp(page, pProgram->m_pszCurrentPage) != 0)
            return false;
        if (p->Type != TYPE_POWERBLOCK && pProgram->m_nPageLocalMode == 0)
            return false;
        if (members && pProgram->m_nPageLocalMode == 2 && p->Scope == 2)
            return false;
    } else if (p->Type == TYPE_POWERBLOCK && !onMain) {
        return false;
    }
    // WholeArray -1 keeps arrays out and 1 lets only arrays in; with other values both are listed.
    // An ArraySize of 0 or 1 counts as a single variable.
    if (m_pSel->WholeArray == -1 && p->ArraySize > 1)
        return false;
    if (m_pSel->WholeArray == 1 && p->ArraySize < 2)
        return false;
    if (m_nRepresentation == 2 && p->IsConst)
        return false;
    return true;
}

// The symbol's pointer travels as item data, so an entry leads back to its variable wherever the
// list box places it. The plain and the "@" entry of a variable carry the same pointer and differ
// only in their text.
int TVarPick::AddEntry(Symbol* p, bool member)
{
    const int index = m_pList->AddString(VariableEntryText(p, member).c_str());
    if (index >= 0)
        m_pList->SetItemData(index, reinterpret_cast<LPARAM>(p));
    return index;
}

void TVarPick::AddVariables(Symbol* root, bool members)
{
    ForEachSymbolNode(root, [&](Symbol* p) {
        if (Listed(p, members))
            AddEntry(p, members);
    });
}

// Fills the list in three passes: variables of user structures, variables of the built-in types in
// the masks, then "@" entries for variables whose members could fit. One variable can therefore
// appear both plain and with "@".
void TVarPick::Fill()
{
    TProgram* pProgram = Program();
    if (pProgram == nullptr || m_pSel == nullptr)
        return;
    const SymbolTypeFilter filter = m_pSel->Filter();
    StructList* pStructs = pProgram->GetStructList();
    StructType* pFirst = pStructs != nullptr ? pStructs->First : nullptr;
    for (StructType* s = pFirst; s != nullptr; s = s->NextDef) {
        if (s->TypeNum < TYPE_FIRST_USER_STRUCT)
            continue;
        bool take = false;
        // Mode -1 takes every user structure, 1 only the one whose number is the filter's value,
        // and 2 those selected by the filter or having exactly that size in bytes. Other modes
        // take none here.
        if (filter.mode == -1)
            take = true;
        else if (filter.mode == 1)
            take = s->TypeNum == filter.value;
        else if (filter.mode == 2)
            take = IsStructSelected(s->TypeNum, filter) || GetStructureSize(s, Program()) == filter.value;
        if (take)
            AddVariables(s->root, false);
    }
    // In mode 2 only whole structures count, so neither built-in types nor "@" entries follow.
    if (filter.mode == 2)
        return;
    // Each type has one bit: types 0 to 31 in mask0, the later ones in mask1. Type 35, for
    // example, is bit 3 of mask1.
    for (int type = 0; type < SYMBOL_TREE_COUNT; ++type) {
        const uint32_t mask = type < 32 ? filter.mask0 : filter.mask1;
        if ((mask >> (type % 32)) & 1u)
            AddVariables(*pProgram->GetTypeRoot(type), false);
    }
    // A structure is taken when its masks share a bit with the filter's. User structures keep
    // their variables under their own root, built-in ones in the program's tree for the type;
    // numbers outside both ranges are skipped.
    for (StructType* s = pFirst; s != nullptr; s = s->NextDef) {
        if ((s->Allowed1 & filter.mask0) == 0 && (s->Allowed2 & filter.mask1) == 0)
            continue;
        if (s->TypeNum >= TYPE_FIRST_USER_STRUCT)
            AddVariables(s->root, true);
        else if (s->TypeNum >= 0 && s->TypeNum < SYMBOL_TREE_COUNT)
            AddVariables(*pProgram->GetTypeRoot(s->TypeNum), true);
    }
}

void TVarPick::SelectFor(Symbol* p, bool member)
{
    const std::string base = (member ? "@" : "") + std::string(p->Name);
    // FindString matches beginnings, so the character after the name is searched for as well: "Rt
    // " does not stop at "Rt2", nor "Rt[" at a single variable. A variable without an entry leads
    // to the first entry instead.
    int index = m_pList->FindString((base + (p->ArraySize > 1 ? "[" : " ")).c_str(), -1);
    if (index < 0)
        index = 0;
    m_pList->SetSelIndex(index);
}

Symbol* TVarPick::Selected(bool* pMember, int* pIndex) const
{
    const int index = m_pList->GetSelIndex();
    if (pIndex != nullptr)
        *pIndex = index;
    if (pMember != nullptr)
        *pMember = false;
    if (index < 0)
        return nullptr;
    char text[128] = "";
    // The length is tested first because GetString is not told the size of the buffer. The text is
    // needed only for the "@", which the item data cannot tell.
    if (m_pList->GetStringLen(index) < static_cast<int>(sizeof text))
        m_pList->GetString(text, index);
    if (pMember != nullptr)
        *pMember = text[0] == '@';
    return reinterpret_cast<Symbol*>(m_pList->GetItemData(index));
}

// Brings the texts and buttons in line with the selected entry. Code that changes the selection
// has to call it, because a list box sends no selection message for changes made by the program.
void TVarPick::Describe()
{
    bool member = false;
    Symbol* p = Selected(&member);
    if (p == nullptr) {
        ClearTexts();
        ShowArrayControls(nullptr, false);
        m_pResize->EnableWindow(false);
        return;
    }
    m_pName->SetText(((member ? "@" : "") + std::string(p->Name)).c_str());
    m_pType->SetText(TypeNameOf(p, Program()).c_str());
    const int count = p->ArraySize > 1 ? p->ArraySize : 1;
    // The size shown covers the whole variable: 5 elements of 8 bytes show 40.
    m_pSize->SetText(std::to_string(ElementSize(p, Program()) * count).c_str());
    m_pScope->SetText(ScopeText(p->Scope).c_str());
    ShowArrayControls(p, false);
    // The same condition as in CmResize: only arrays and strings have something to resize.
    m_pResize->EnableWindow(p->ArraySize > 1 || p->Type == TYPE_STRING);
}

void TVarPick::ShowArrayControls(const Symbol* p, bool)
{
    const bool array = p != nullptr && p->ArraySize >= 2;
    const int show = array ? SW_SHOW : SW_HIDE;
    m_pWholeArray->Show(show);
    m_pIndexEdit->Show(show);
    m_pIndexButton->Show(show);
    // With 0 one element must be named, with 1 the whole array is meant, and with other values the
    // user decides by the check box. The box is set even where it is disabled, since BuildIndex
    // and DoubleClick read its state and not WholeArray.
    const int whole = m_pSel != nullptr ? m_pSel->WholeArray : 0;
    if (whole == 0) {
        m_pWholeArray->Uncheck();
        m_pWholeArray->EnableWindow(false);
        m_pIndexEdit->EnableWindow(true);
        m_pIndexButton->EnableWindow(true);
    } else if (whole == 1) {
        m_pWholeArray->Check();
        m_pWholeArray->EnableWindow(false);
        m_pIndexEdit->EnableWindow(false);
        m_pIndexButton->EnableWindow(false);
    } else {
        m_pWholeArray->EnableWindow(true);
        const bool checked = m_pWholeArray->GetCheck() == BST_CHECKED;
        m_pIndexEdit->EnableWindow(!checked);
        m_pIndexButton->EnableWindow(!checked);
    }
}

void TVarPick::SelectionChanged() { Describe(); }

void TVarPick::CmWholeArray()
{
    const bool checked = m_pWholeArray->GetCheck() == BST_CHECKED;
    m_pIndexEdit->EnableWindow(!checked);
    m_pIndexButton->EnableWindow(!checked);
}

bool TVarPick::IndexTextValid(const Symbol* pArray, int* pElement) const
{
    *pElement = -1;
    char text[REF_TEXT_LIMIT + 1] = "";
    m_pIndexEdit->GetText(text, sizeof text);
    // A leading apostrophe is skipped here and in BuildIndex alike, so the text checked is the
    // text parsed.
    const char* t = text[0] == '\'' ? text + 1 : text;
    if (t[0] == '\0')
        return false;
    double number = 0;
    if (TextToReal(t, &number) == 0) {
        // The user counts from 1. In an array of 5, "5" gives element 4, while "0", "6" and "2.5"
        // are refused. The range is tested before the cast, which would be undefined for a number
        // too large for an int.
        if (number < 1 || number > pArray->ArraySize || number != static_cast<int>(number))
            return false;
        *pElement = static_cast<int>(number) - 1;
        return true;
    }
    SymbolRef ref{};
    ParseSymbolRef(t, &ref, AllTypesFilter(), nullptr, Program());
    // The result is read before the parts of the reference are released. The element stays -1,
    // which tells the caller that the index is a variable.
    const bool found = ref.SymbolPtr != 0;
    ReleaseSymbolRefParts(&ref);
    return found;
}

// Turns the index text into an index record in the selection. The text is checked first, and the
// selection's old index is replaced only when a new one has been made, so a failure leaves it as
// it was.
int TVarPick::BuildIndex(Symbol* p)
{
    // A single variable and a whole array need no index, so one left from an earlier choice is
    // dropped.
    if (p == nullptr || p->ArraySize < 2 || m_pWholeArray->GetCheck() == BST_CHECKED) {
        m_pSel->SetIndex(0);
        return 0;
    }
    int element = -1;
    if (!IndexTextValid(p, &element))
        return -1;
    char text[REF_TEXT_LIMIT + 1] = "";
    m_pIndexEdit->GetText(text, sizeof text);
    const char* t = text[0] == '\'' ? text + 1 : text;
    if (element < 0) {
        // A variable index: a plain number variable, or a member named with ".".
        SymbolRef ref{};
        int type = -1;
        ParseSymbolRef(t, &ref, AllTypesFilter(), &type, Program());
        Symbol* pIndex = static_cast<Symbol*>(ResolveHandle(ref.SymbolPtr, ZelHandleKind::Symbol));
        ReleaseSymbolRefParts(&ref);
        const bool plain = pIndex != nullptr && pIndex->Type < SYMBOL_TREE_COUNT && !pIndex->IsStructType;
        if (!plain && std::strchr(t, '.') == nullptr)
            return -1;
    } else {
        // A number must also be one that GuessNumberType accepts; the value it writes is not used.
        char value[16];
        if (GuessNumberType(t, value) == 0)
            return -1;
    }
    // The parser makes the index record of "name[index]".
    const std::string whole = std::string(p->Name) + "[" + t + "]";
    SymbolRef ref{};
    // The guard lives until the function returns, so the parse of the complete text runs under it.
    TProgram::DisableSymbolPageCheck off(Program());
    ParseSymbolRef(whole.c_str(), &ref, AllTypesFilter(), nullptr, Program());
    // The handle is taken out of the reference before its parts are released, because the record
    // must survive to be handed to the selection.
    const ZelHandleType index = ref.ArrayIndex;
    ref.ArrayIndex = 0;
    ReleaseSymbolRefParts(&ref);
    if (index == 0)
        return -1;
    m_pSel->SetIndex(index);
    return 1;
}

// Checks the choice and writes it into the caller's selection. A refusal shows its message and
// keeps the dialog open.
bool TVarPick::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    // Without a selection or a full set of controls there is nothing to check, and the dialog must
    // still be able to close.
    if (m_pSel == nullptr || m_pResize == nullptr)
        return true;
    // After the member chooser only the index is still to be built. It belongs to m_pCurrent, the
    // variable that was double-clicked.
    if (MemberMode) {
        if (BuildIndex(m_pCurrent) < 0) {
            Refuse(INVALID_INDEX);
            return false;
        }
        return true;
    }
    // An optional choice closes without any check, and the selection keeps what it held.
    if (m_pSel->Optional)
        return true;
    bool member = false;
    Symbol* p = Selected(&member);
    if (p == nullptr) {
        Refuse(MUST_SELECT);
        return false;
    }
    if (member) {
        Refuse(MEMBER_ENTRY);
        return false;
    }
    // The member numbers are cleared because the variable itself is chosen; values from an earlier
    // member choice would otherwise stay with it.
    m_pSel->pSymbol = p;
    m_pSel->Member = 0;
    m_pSel->Member2 = 0;
    if (BuildIndex(p) < 0) {
        Refuse(INVALID_INDEX);
        return false;
    }
    return true;
}

// On a plain entry a double click sets the variable up in management mode and otherwise acts as
// OK. On an "@" entry it opens the member chooser for the variable.
void TVarPick::DoubleClick()
{
    Describe();
    bool member = false;
    Symbol* p = Selected(&member);
    if (p == nullptr)
        return;
    if (!member) {
        if (ManagementMode())
            CmSetup();
        else
            CmOk();
        return;
    }
    m_nElement = -1;
    // A member can be chosen only within one element, so the index has to be valid and "whole
    // array" unchecked. With a variable as index m_nElement stays -1 and the array itself remains
    // the working symbol.
    if (p->ArraySize > 1) {
        if (ManagementMode()) {
            Refuse(NO_ARRAY_SETUP);
            return;
        }
        int element = -1;
        if (m_pWholeArray->GetCheck() == BST_CHECKED || !IndexTextValid(p, &element)) {
            Refuse(INVALID_INDEX);
            return;
        }
        m_nElement = element;
    }
    m_pCurrent = p;
    m_pWorking = p;
    if (p->ArraySize > 1 && m_nElement >= 0) {
        // Members of one element are set up through a scratch copy whose
        // value lies inside the array's block.
        const int size = ElementSize(p, Program());
        // The scratch copy needs an address inside the array's block, so an array without a value
        // gets a zeroed block first. The block belongs to the array and stays even if the chooser
        // is cancelled.
        if (p->Variable == nullptr) {
            p->Variable = ModelCalloc(static_cast<size_t>(p->ArraySize), static_cast<size_t>(size));
            if (p->Variable == nullptr) {
                Refuse(GetModelMessage(ZEL_E_NO_MEMORY));
                return;
            }
        }
        // The copy passes for a single variable outside any tree: no neighbours, and size 1. With
        // elements of 8 bytes, element 3 starts at byte 24 of the block. Its Variable is only
        // borrowed and must not be freed through the copy.
        m_Scratch = *p;
        m_Scratch.left = m_Scratch.right = nullptr;
        m_Scratch.ArraySize = 1;
        m_Scratch.Variable = static_cast<char*>(p->Variable) + static_cast<size_t>(size) * m_nElement;
        m_pWorking = &m_Scratch;
    }
    MemberMode = 0;
    TStructMem chooser(Program(), this, "DIALOG_MEM", this, 1);
    if (chooser.Execute() != IDOK)
        return;
    // Closing with IDOK goes through CanClose, which builds the index. A picker that does not
    // close itself asks its parent by a posted message, which is handled only after this method
    // has returned.
    if (m_bCloseItself)
        CloseWindow(IDOK);
    else if (Parent != nullptr && Parent->HWindow != nullptr)
        ::PostMessageA(Parent->HWindow, WM_QV_CLOSE_PICKER, 1, 0);
}

// Current and Working are the same symbol here; they differ only when DoubleClick works on one
// element of an array.
void TVarPick::CmSetup()
{
    bool member = false;
    Symbol* p = Selected(&member);
    if (p == nullptr) {
        Refuse(MUST_SELECT);
        return;
    }
    if (member) {
        Refuse("To set up structure members, double-click on the selected item");
        return;
    }
    m_pCurrent = p;
    m_pWorking = p;
    RunVariableSetup(this, p);
}

void TVarPick::CmAdd()
{
    if (m_pSel == nullptr)
        return;
    // Allowed2 holds the types from 32 up, hence the subtraction. Power blocks and verification
    // blocks are created elsewhere, so a picker that asks for them refuses before the dialog
    // opens.
    if (m_pSel->Allowed2 & (1u << (TYPE_POWERBLOCK - 32))) {
        Refuse("To add a PowerBlock, close windows and choose 'Add' from the PowerBlock Menu");
        return;
    }
    if (m_pSel->Allowed2 & (1u << (TYPE_VERIFY_PAGE - 32))) {
        Refuse("Use Define|Verification Blocks to create a new Verification Block");
        return;
    }
    TVarMake make(Program(), this, "DIALOG_MAKEVAR", m_pSel);
    if (make.Execute() != IDOK || make.Created() == nullptr)
        return;
    m_pCurrent = make.Created();
    // The list is rebuilt, not just extended, so the new variable passes the same filter as the
    // others. If it does not fit, SelectFor falls back to the first entry.
    Refresh();
    SelectFor(m_pCurrent, false);
    Describe();
}

// The refusals come first, from the kind of entry to the variable's use, so the question is asked
// only for a variable that may go.
void TVarPick::CmDelete()
{
    bool member = false;
    int index = -1;
    Symbol* p = Selected(&member, &index);
    if (p == nullptr) {
        Refuse(MUST_SELECT);
        return;
    }
    if (member) {
        Refuse("Structure members may not be deleted");
        return;
    }
    if (p->IsConst) {
        Refuse("Cannot delete constants.");
        return;
    }
    if (p->Type == TYPE_VERIFY_PAGE) {
        Refuse(GetModelMessage(ZEL_E_DELETE_VERIFY_BLOCK));
        return;
    }
    // A count that the blocks do not account for is still a reference
    // somewhere: deleting would leave it dangling.
    if (p->RefCnt > 0) {
        Refuse(GetModelMessage(ZEL_E_IN_USE));
        return;
    }
    if (p->CanDelete == 0) {
        Refuse(GetModelMessage(ZEL_E_CANT_DELETE));
        return;
    }
    char question[96];
    std::snprintf(question, sizeof question, "Delete %s ?", p->Name);
    // The name is copied because the symbol may no longer be read once the deletion has gone
    // through, while its "@" entries are still to be found.
    const std::string name = p->Name;
    if (!ConfirmDeleteSymbol(this, Program(), p, question))
        return;
    m_pList->DeleteString(index);
    const std::string prefix = "@" + name + " ";
    // The list is walked from the end, so removing an entry does not shift those still to be
    // visited. The blank at the end of the prefix keeps "@Rt " from matching "@Rt2".
    for (int i = m_pList->GetCount() - 1; i >= 0; --i) {
        char text[128] = "";
        if (m_pList->GetStringLen(i) < static_cast<int>(sizeof text))
            m_pList->GetString(text, i);
        if (std::strncmp(text, prefix.c_str(), prefix.size()) == 0)
            m_pList->DeleteString(i);
    }
    if (m_pList->GetCount() > 0)
        m_pList->SetSelIndex(0);
    Describe();
}

void TVarPick::CmRename()
{
    bool member = false;
    Symbol* p = Selected(&member);
    if (p == nullptr) {
        Refuse(MUST_SELECT);
        return;
    }
    if (member) {
        Refuse(MEMBER_ENTRY);
        return;
    }
    if (p->IsConst) {
        Refuse("Cannot rename constants.");
        return;
    }
    // CanDelete also guards the name: a variable that may not be deleted may not be renamed
    // either.
    if (p->CanDelete == 0) {
        Refuse("System variables can not be renamed!");
        return;
    }
    char caption[64];
    std::snprintf(caption, sizeof caption, "Renaming %s.", p->Name);
    char newName[SYMBOL_NAME_SIZE] = "";
    TSymName dialog(Program(), this, "DIALOG_STRUCTNAME", newName, sizeof newName, caption, p->Name);
    if (dialog.Execute() != IDOK)
        return;
    TProgram* pProgram = Program();
    std::string full = newName;
    // A page's variable keeps its page when the user types only the new name: "Rt" on page "P1"
    // becomes "P1$Rt". A name typed with its own '$' is used as it stands.
    if (NameHasDollar(p) && std::strchr(newName, '$') == nullptr && pProgram->m_pszCurrentPage != nullptr)
        full = std::string(pProgram->m_pszCurrentPage) + "$" + newName;
    // The limit includes the closing zero, so the full name may have at most SYMBOL_NAME_SIZE - 1
    // characters, page part counted.
    if (full.size() >= SYMBOL_NAME_SIZE) {
        Refuse(GetModelMessage(ZEL_E_NAME_TOO_LONG));
        return;
    }
    // Page and old name must be fetched before RenameSymbol changes the symbol, because the step
    // after it needs both.
    Symbol* pPage = PageOfParameter(p, pProgram);
    const std::string oldName = p->Name;
    if (RenameSymbol(p, full.c_str(), pProgram) != 0)
        return;
    if (pPage != nullptr) {
        // The page is told about the new name of its parameter as well. It is given the names
        // without their page part, hence the step past the '$'.
        PageParmEdit edit{};
        InitPageParmEdit(&edit, pPage);
        const int code = RenamePageParameter(&edit, std::strchr(oldName.c_str(), '$') + 1,
                                             std::strchr(p->Name, '$') + 1, pProgram);
        if (code != 0)
            Refuse(GetModelMessage(code));
    }
    Refresh();
    SelectFor(p, false);
    Describe();
}

void TVarPick::CmResize()
{
    bool member = false;
    int index = -1;
    Symbol* p = Selected(&member, &index);
    if (p == nullptr) {
        Refuse(MUST_SELECT);
        return;
    }
    if (member) {
        Refuse(MEMBER_ENTRY);
        return;
    }
    // Nothing to resize; no message is needed, since Describe disables the button for such a
    // variable.
    if (p->Type != TYPE_STRING && p->ArraySize < 2)
        return;
    if (p->IsConst) {
        Refuse("Cannot resize constants.");
        return;
    }
    TResizeDialog dialog(Program(), this, p, nullptr);
    if (dialog.Execute() != IDOK)
        return;
    // The entry's text contains the array size, so the entry is replaced. AddString may give it
    // another position, and the new entry needs its item data set again before Describe can read
    // it.
    m_pList->DeleteString(index);
    const int at = m_pList->AddString(VariableEntryText(p, false).c_str());
    m_pList->SetItemData(at, reinterpret_cast<LPARAM>(p));
    m_pList->SetSelIndex(at);
    Describe();
}

void TVarPick::CmCopy()
{
    bool member = false;
    Symbol* p = Selected(&member);
    if (p == nullptr) {
        Refuse(MUST_SELECT);
        return;
    }
    if (member) {
        Refuse(MEMBER_ENTRY);
        return;
    }
    if (p->Type == TYPE_POWERBLOCK || p->Type == TYPE_PAGE || p->Type == TYPE_VERIFY_PAGE) {
        Refuse("To copy a powerblock, select it with the mouse and choose copy from the main menu.");
        return;
    }
    TZelClipboard* pClip = g_Model.pClipboard;
    TProgram* pProgram = Program();
    if (pClip == nullptr || pClip->GetClipProgram() == nullptr || pProgram == nullptr)
        return;
    // The old contents go first, then source and kind are noted, and only then is the symbol
    // copied. CmPaste asks for this same kind, CLIP_VARIABLE.
    pClip->Empty();
    pClip->GetClipProgram()->m_bPageCheck = 0;
    pClip->m_nSourceSerial = pProgram->m_nSerial;
    pClip->m_nClipType = CLIP_VARIABLE;
    // A failed copy empties the clipboard again, so no partial copy is left to paste.
    if (pClip->CopySymbol(p, p->Name, pProgram, nullptr, 0) != 0) {
        BWCCMessageBox(HWindow, "The variable could not be copied to the clipboard.", "Error", MB_OK | MB_ICONSTOP);
        pClip->Empty();
    }
}

void TVarPick::CmPaste()
{
    if (!PasteClipboardKind(this, Program(), CLIP_VARIABLE, "The Last Cut/Copy Operation Was Not A Variable!",
                            "The variable could not be pasted.", PasteClipboardSymbols))
        return;
    Refresh();
    // Refresh has dropped the selection, so the first entry is selected for Describe to have
    // something to show.
    if (m_pList->GetCount() > 0 && m_pList->GetSelIndex() < 0)
        m_pList->SetSelIndex(0);
    Describe();
}

void TVarPick::CmIndex()
{
    // The picker for an index does not open another one for an index of its own.
    if (m_bIndexMode)
        return;
    TGenericForm form(Program(), this, "FAKE");
    // Bits 1 to 5 are set, so Fill offers the built-in types 1 to 5. AddStructs 0 leaves out whole
    // user structures, though variables with a fitting member still get "@" entries, and
    // WholeArray -1 keeps arrays out.
    form.Allowed1 = 0x3E;
    form.Allowed2 = 0;
    form.AddStructs = 0;
    form.WholeArray = -1;
    form.Optional = 0;
    // The present text of the edit is read into the form first, so the picker starts from it. The
    // picker is only constructed here and then handed to WriteSlotText together with the edit.
    form.ReadSlotText(m_pIndexEdit, form.Filter());
    TVarPick picker(Program(), this, "DIALOG_INDEX", &form, 1, 0);
    form.WriteSlotText(m_pIndexEdit, &picker);
}
