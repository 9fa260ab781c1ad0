// Variable creation, naming and resizing.
#include "dialogs/varmake.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "dialogs/genform.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/state.h"
#include "model/varpick.h"

namespace {

// Shared by three refusals: creating a string, resizing a string variable and resizing a string
// member. The bounds in the text are the 2 and 1000 passed to IsWholeNumberInRange in each place,
// so change them together.
const char SIZE_RANGE[] = "Size is not within the acceptable range (2 - 1000)";
// Upper limit for one variable's whole value, element size times element count. Both creation and
// resizing divide it by the element size to get the highest count allowed.
const int MAX_VALUE_BYTES = 64000;

// One row ties a type number to the variable its first value is copied from and to the length of
// that value. The length also serves as the allocation size in InitParmRecordValue, so it must
// cover the whole record.
struct DefaultValue {
    int type;
    const char* name;  // null: zeroed
    int bytes;
};

// Each parameter-record type's default variable (looked up in the tree of
// the same type) and the size of a new value. A MenuKParm value is 4 bytes.
const DefaultValue kDefaults[] = {
    {9, "DefKEntryParm", 38},    {10, "DefSEntryParm", 16},   {11, "DefOEntryParm", 4},
    {13, "DefMsgParm", 12},      {14, "DefEntryParm", 139},   {15, "DefRecordParm", 36},
    {16, "DefMulMailParm", 50},  {23, "DefKMenuParm", 4},     {24, "DefSMenuParm", 18},
    {25, "DefOMenuParm", 4},     {26, "DefFaxSessInfo", 41},  {27, "DefSRResult", 228},
    {28, "DefHeaderParm", 549},  {36, "DefFileParm", 28},     {37, "DefMailParm", 28},
    {39, "DefPathParm", 816},    {42, "DefPlayParm", 18},     {47, "DefRecEditParm", 146},
    {50, "DefRecVoiceParm", 40}, {51, "DefVRecParm", 14},     {54, "DefToneParm", 18},
    {56, "DefAddrFParm", 30},    {57, "DefPlayKParm", 58},    {58, "DefPlaySParm", 24},
    {59, "DefMsgBdyParm", 22},   {60, "DefCurMsgFParm", 699}, {61, "DefMBoxParm", 293},
    {62, "DefCallInfo", 400},    {63, "DefAlarmParm", 448},   {40, nullptr, 356},
    {48, nullptr, 450},          {49, nullptr, 426},
};

// Gives null for a type with no row, which callers take as "nothing to fill in" and not as an
// error.
const DefaultValue* FindDefault(int type)
{
    for (const DefaultValue& d : kDefaults) {
        if (d.type == type)
            return &d;
    }
    return nullptr;
}

// Reads the leading number and drops a fraction: "12abc" and "12.7" both give 12, and text without
// a number gives 0. Where the text itself must be a plain whole number, the callers also test it
// with IsWholeNumberInRange.
int NumberOf(const char* text) { return static_cast<int>(std::strtod(text, nullptr)); }

bool IsUserStruct(int type) { return type >= TYPE_FIRST_USER_STRUCT; }

}  // namespace

// 0 means that the type has no row in kDefaults, not that its value is empty.
int ParmRecordValueBytes(int type)
{
    const DefaultValue* d = FindDefault(type);
    return d != nullptr ? d->bytes : 0;
}

// Sets a value to its type's default, allocating it first if the symbol has none. With an existing
// value, a blockSize of 0 or more is the room left at that address and caps the bytes written; a
// negative one means the full record fits. Returns 0 only when the allocation fails; a null symbol
// or a type without a row gives 1 and changes nothing.
int InitParmRecordValue(Symbol* pSymbol, TWindow* pOwner, TProgram* pProgram, int blockSize)
{
    if (pSymbol == nullptr)
        return 1;
    // This type has no row in the table; its reset consists of dropping the value.
    if (pSymbol->Type == TYPE_VSENTENCE_VAR) {
        FreeSymbolValue(pSymbol, pProgram);
        return 1;
    }
    const DefaultValue* d = FindDefault(pSymbol->Type);
    if (d == nullptr)
        return 1;
    int bytes = d->bytes;
    if (pSymbol->Variable == nullptr) {
        pSymbol->Variable = ModelCalloc(1, static_cast<size_t>(bytes));
        if (pSymbol->Variable == nullptr) {
            BWCCMessageBox(pOwner != nullptr ? pOwner->HWindow : nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "",
                           MB_OK | MB_ICONSTOP);
            return 0;
        }
    } else if (blockSize >= 0) {
        // With 10 bytes left for an 18-byte record, only 10 are cleared and copied. A block
        // allocated above has the full length and needs no cap.
        bytes = std::min(bytes, blockSize);
    }
    Symbol* pDefault = nullptr;
    if (d->name != nullptr) {
        // The page check is off only while this object exists, so the lookup has to stay inside
        // these braces.
        TProgram::DisableSymbolPageCheck off(pProgram);
        pDefault = FindSymbol(d->name, pSymbol->Type, pProgram);
    }
    // Clearing comes first, so a type without a default variable, or a default shorter than the
    // record, leaves zeros and not old bytes.
    std::memset(pSymbol->Variable, 0, static_cast<size_t>(bytes));
    // When the default variable itself is being reset, its value has just been cleared and there
    // is nothing to copy from, so it stays zeroed. The test also avoids a memcpy of a block onto
    // itself.
    if (pDefault != nullptr && pDefault != pSymbol && pDefault->Variable != nullptr) {
        const int have = std::max(GetSymbolValueSize(pDefault, pProgram), ParmRecordValueBytes(pDefault->Type));
        std::memcpy(pSymbol->Variable, pDefault->Variable, static_cast<size_t>(std::min(bytes, have)));
    }
    return 1;
}

// ---- Create Variable ----

DEFINE_RESPONSE_TABLE1(TVarMake, TBaseDialog)
    EV_LBN_SELCHANGE(IDC_MAKE_TYPES, TypeChanged),
    EV_BN_CLICKED(IDC_MAKE_GLOBAL, ScopeChanged),
    EV_BN_CLICKED(IDC_MAKE_LOCAL, ScopeChanged),
    EV_BN_CLICKED(IDC_MAKE_PARAMETER, ScopeChanged),
    EV_BN_CLICKED(IDC_MAKE_SYSTEM, ScopeChanged),
END_RESPONSE_TABLE;

// The controls are created in one && chain that stops at the first failure. m_pSystem is last, so
// a non-null m_pSystem proves that all the others exist; SetupWindow and CanClose test it alone
// for that reason. A control added here must go before it.
TVarMake::TVarMake(TProgram* program, TWindow* parent, const char* name, VariableSelection* selection)
    : TBaseDialog(program, parent, name, nullptr), m_pSel(selection)
{
    SetDialogHelpId(this, "Create Variable");
    bool ok = (m_pTypes = new (std::nothrow) TListBox(this, IDC_MAKE_TYPES)) != nullptr &&
              (m_pName = new (std::nothrow) TEdit(this, IDC_MAKE_NAME, 31)) != nullptr &&
              (m_pSize = new (std::nothrow) TEdit(this, IDC_MAKE_SIZE, 31)) != nullptr &&
              (m_pCount = new (std::nothrow) TEdit(this, IDC_MAKE_COUNT, 31)) != nullptr &&
              (m_pGlobal = new (std::nothrow) TRadioButton(this, IDC_MAKE_GLOBAL)) != nullptr &&
              (m_pLocal = new (std::nothrow) TRadioButton(this, IDC_MAKE_LOCAL)) != nullptr &&
              (m_pParameter = new (std::nothrow) TRadioButton(this, IDC_MAKE_PARAMETER)) != nullptr &&
              (m_pSystem = new (std::nothrow) TRadioButton(this, IDC_MAKE_SYSTEM)) != nullptr;
    if (!ok)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

int TVarMake::Refuse(const char* text) { return BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP); }

// Fills the type list from the caller's filter, user structures first and then built-in types, and
// sets the starting state of the controls. The base call comes first because the controls have no
// windows before it.
void TVarMake::SetupWindow()
{
    TBaseDialog::SetupWindow();
    TProgram* pProgram = Program();
    if (m_pSystem == nullptr || pProgram == nullptr || m_pSel == nullptr)
        return;
    const SymbolTypeFilter filter = m_pSel->Filter();
    StructList* pStructs = pProgram->GetStructList();
    for (StructType* s = pStructs != nullptr ? pStructs->First : nullptr; s != nullptr; s = s->NextDef) {
        if (!IsUserStruct(s->TypeNum))
            continue;
        // Mode -1 offers every user structure, mode 1 only the one whose type number is the filter
        // value, and mode 2 those picked by IsStructSelected or whose size equals the value.
        // Another mode offers none.
        if (filter.mode == -1 || (filter.mode == 1 && s->TypeNum == filter.value) ||
            (filter.mode == 2 && (IsStructSelected(s->TypeNum, filter) || GetStructureSize(s, Program()) == filter.value)))
            m_pTypes->AddString(s->Name);
    }
    // Mode 2 selects among structures only, so the built-in types are left out.
    if (filter.mode != 2) {
        for (int type = 0; type < SYMBOL_TREE_COUNT; ++type) {
            // The two masks hold one bit per type: types 0 to 31 in mask0, the rest in mask1. Type
            // 40, for example, is offered when bit 8 of mask1 is set.
            const uint32_t mask = type < 32 ? filter.mask0 : filter.mask1;
            const char* typeName = GetTypeName(type);
            if (((mask >> (type % 32)) & 1u) == 0 || typeName[0] == '\0')
                continue;
            if (IsOldType(type) && !g_bOfferOldTypes)
                continue;
            m_pTypes->AddString(typeName);
        }
    }
    m_pSize->SetText("1");
    m_pSize->EnableWindow(false);
    m_pCount->SetText("1");
    if (m_pTypes->GetCount() > 0) {
        m_pTypes->SetSelIndex(0);
        // Selecting by code sends no selection-change notification, so the handler is called
        // directly. It enables the size field if the first entry is the string type.
        TypeChanged();
    }
    m_pGlobal->Check();
    // Local variables and parameters belong to a page, so both choices are closed on the main page
    // and when the page local mode is 0. Global, checked above, stays available.
    if (pProgram->m_bOnMain || pProgram->m_nPageLocalMode == 0) {
        m_pLocal->EnableWindow(false);
        m_pParameter->EnableWindow(false);
    }
    if (pProgram->m_pCurrentPage != nullptr && pProgram->m_pCurrentPage->Type == TYPE_VERIFY_PAGE)
        m_pParameter->EnableWindow(false);
}

// Keeps a size field in step with the selected type and returns whether that type is the string
// type. The caller stores the result and passes it back as wasString on the next change, so the
// field is reset only on leaving the string type, not on a move between two other types.
int FollowTypeWithSize(TListBox& types, TEdit& size, int wasString)
{
    char text[64] = "";
    // An entry that would not fit with its terminator is not read; the text stays empty and counts
    // as not a string.
    const int index = types.GetSelIndex();
    if (index >= 0 && types.GetStringLen(index) < static_cast<int>(sizeof text))
        types.GetString(text, index);
    const bool isString = std::strcmp(text, GetTypeName(TYPE_STRING)) == 0;
    if (isString) {
        size.EnableWindow(true);
        size.SetText("64");
    } else if (wasString) {
        size.SetText("1");
        size.EnableWindow(false);
    }
    return isString ? 1 : 0;
}

void TVarMake::TypeChanged()
{
    m_bString = FollowTypeWithSize(*m_pTypes, *m_pSize, m_bString);
}

// CanClose reads the count field even when it is disabled, so the "1" has to be written as well as
// the field closed. Going back to another scope opens the field but leaves the 1 in it.
void TVarMake::ScopeChanged()
{
    if (m_pParameter->GetCheck() == BST_CHECKED) {
        // Page parameters are scalars.
        m_pCount->SetText("1");
        m_pCount->EnableWindow(false);
    } else {
        m_pCount->EnableWindow(true);
    }
}

// Allocates and fills the value of a new structure or record variable, all array elements in one
// block. Other types return true untouched, so false means only that memory ran out; CanClose then
// removes the variable.
bool TVarMake::GiveValue(Symbol* p)
{
    TProgram* pProgram = Program();
    const bool user = IsUserStruct(p->Type);
    if (!(user || p->IsStructType) || p->Type == TYPE_VSENTENCE_VAR)
        return true;
    const int count = std::max<int>(p->ArraySize, 1);
    const StructType* s = FindStructTypeById(p->Type, pProgram);
    // User structures and these two types are filled member by member from their structure
    // definition. The remaining record types are filled as a whole from their default variable.
    const bool byMembers = user || p->Type == TYPE_DB_INFO || p->Type == 22;
    const int element = byMembers ? (s != nullptr ? GetStructureSize(s, pProgram) : 0)
                                  : GetDataTypeSize(p->Type, pProgram);
    // With no known size there is nothing to allocate; the variable is kept without a value.
    if (element <= 0)
        return true;
    char* pBlock = static_cast<char*>(ModelCalloc(static_cast<size_t>(count), static_cast<size_t>(element)));
    if (pBlock == nullptr)
        return false;
    p->Variable = pBlock;
    for (int i = 0; i < count; ++i) {
        char* pElement = pBlock + static_cast<size_t>(element) * i;
        if (!byMembers) {
            // The block comes zeroed from ModelCalloc, and the table names no default variable for
            // this type, so the element is already in its starting state.
            if (p->Type == 40)
                continue;
            // A temporary symbol pointing into the block makes InitParmRecordValue fill the
            // element in place, since it allocates only when Variable is null. The element size
            // keeps it from writing into the next element.
            Symbol scratch{};
            scratch.Type = p->Type;
            scratch.Variable = pElement;
            InitParmRecordValue(&scratch, this, Program(), element);
            continue;
        }
        for (StructMember* m = s != nullptr ? s->FstMem : nullptr; m != nullptr; m = m->Next) {
            if (m->Type == 40)
                continue;
            StructMember* pFound = nullptr;
            const int offset = GetMemberOffset(s, m->Name, &pFound, pProgram);
            // A member whose offset can't be found keeps the zeros of the block.
            if (offset < 0)
                continue;
            Symbol scratch{};
            scratch.Type = m->Type;
            scratch.Variable = pElement + offset;
            // The room runs from the member to the end of its element. In a 50-byte element, an
            // 18-byte record at offset 40 gets at most 10 bytes.
            InitParmRecordValue(&scratch, this, Program(), element - offset);
        }
    }
    return true;
}

// Checks the entries, then adds the variable, gives it a value and, for a parameter, registers it
// with the page. The tests come before AddSymbolNode so that a refusal leaves nothing to undo; the
// later failures delete the new symbol again. Returning false keeps the dialog open.
bool TVarMake::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    TProgram* pProgram = Program();
    if (m_pSystem == nullptr || pProgram == nullptr)
        return true;
    char typeName[64] = "", name[31] = "", sizeText[7] = "", countText[7] = "";
    const int index = m_pTypes->GetSelIndex();
    if (index >= 0 && m_pTypes->GetStringLen(index) < static_cast<int>(sizeof typeName))
        m_pTypes->GetString(typeName, index);
    m_pName->GetText(name, sizeof name);
    m_pSize->GetText(sizeText, sizeof sizeText);
    m_pCount->GetText(countText, sizeof countText);
    // -1 stands for no selection or an unknown name. It is refused only after the name tests, so a
    // bad name is reported first.
    const int type = typeName[0] != '\0' ? FindTypeNumberByName(typeName, pProgram) : -1;
    int size = NumberOf(sizeText);
    int count = NumberOf(countText);
    int scope = 0;
    if (m_pLocal->GetCheck() == BST_CHECKED)
        scope = 1;
    else if (m_pParameter->GetCheck() == BST_CHECKED)
        scope = 2;
    else if (m_pSystem->GetCheck() == BST_CHECKED)
        scope = 3;

    if (type == TYPE_VSENTENCE_VAR) {
        Refuse("VSentenceVar variables are not yet supported!");
        return false;
    }
    if (type == TYPE_VOICE_SENTENCE) {
        Refuse("Voice sentences cannot be added from a PowerBlock field.  Use the Define Voice Sentence dialog "
               "instead.");
        return false;
    }
    std::string full = name;
    // Locals and parameters carry their page's name: "Total" on page "Main" becomes "Main$Total".
    // The name tests below run on this full form, and its length is tested again because the
    // prefix adds to what the user typed.
    if ((scope == 1 || scope == 2) && pProgram->m_pszCurrentPage != nullptr)
        full = std::string(pProgram->m_pszCurrentPage) + "$" + name;
    if (const int code = CheckNewSymbolName(full.c_str(), 30, '_', pProgram, nullptr)) {
        Refuse(GetModelMessage(code));
        return false;
    }
    if (const int code = CheckSystemVariableName(full.c_str(), type, pProgram)) {
        Refuse(GetModelMessage(code));
        return false;
    }
    if (full.size() >= SYMBOL_NAME_SIZE) {
        Refuse(GetModelMessage(ZEL_E_NAME_TOO_LONG));
        return false;
    }
    if (type < 0) {
        Refuse("You must select a data type");
        return false;
    }
    if (type == TYPE_STRING) {
        if (!IsWholeNumberInRange(sizeText, 2, 1000)) {
            Refuse(SIZE_RANGE);
            return false;
        }
    } else {
        // Size has a meaning only for strings here; whatever the field holds is ignored for other
        // types.
        size = 1;
    }
    // The caller may need an array of a certain length; without such a demand one element is
    // enough.
    const int least = m_pSel != nullptr && m_pSel->MinNumber > 0 ? m_pSel->MinNumber : 1;
    int element = 0;
    if (IsUserStruct(type)) {
        const StructType* s = FindStructTypeById(type, pProgram);
        element = s != nullptr ? GetStructureSize(s, pProgram) : 0;
    } else if (type == TYPE_STRING) {
        element = size;
    } else {
        element = GetDataTypeSize(type, pProgram);
    }
    // A string of size 64 allows 64000 / 64 = 1000 elements. An unknown structure has element size
    // 0, and the lower bound of 1 prevents a division by zero.
    const int most = MAX_VALUE_BYTES / std::max(element, 1);
    if (count < least || count > most) {
        char text[96];
        std::snprintf(text, sizeof text, "The index is not within the acceptable range (%d - %d).", least, most);
        Refuse(text);
        return false;
    }

    Symbol record;
    InitSymbol(&record, full.c_str(), size, type, 1, 0, scope, count, 0);
    SetSymbolStructFlag(&record, type);
    Symbol* pNew = AddSymbolNode(&record, type, 1, pProgram, nullptr);
    if (pNew == nullptr) {
        Refuse(GetModelMessage(ZEL_E_NO_MEMORY));
        return false;
    }
    // A variable that cannot hold its value does not stay.
    if (!GiveValue(pNew)) {
        Refuse(GetModelMessage(ZEL_E_NO_MEMORY));
        pProgram->DeleteSymbol(pNew, true, false);
        return false;
    }
    // Registration comes last, so the page never gets a parameter whose value could not be
    // allocated.
    if (scope == 2) {
        if (const int code = AddParameterSymbol(pNew, pProgram)) {
            Refuse(GetModelMessage(code));
            pProgram->DeleteSymbol(pNew, true, false);
            return false;
        }
    }
    // Set only after every step has succeeded, so it never points to a symbol deleted above.
    m_pCreated = pNew;
    return true;
}

// ---- Name dialogs ----

TStructName::TStructName(TProgram* program, TWindow* parent, const char* name, char* result, int size, const char* caption,
                         const char*)
    : TBaseDialog(program, parent, name, nullptr), m_pResult(result), m_nSize(size)
{
    // The caption is copied, with null taken as empty, so the caller's text need not outlive the
    // constructor. The result buffer is kept as a pointer and must last until the dialog closes.
    lstrcpynA(m_szCaption, caption != nullptr ? caption : "", sizeof m_szCaption);
    m_pName = new (std::nothrow) TEdit(this, IDC_STRUCT_NAME, 31);
    if (m_pName == nullptr)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

void TStructName::SetupWindow()
{
    TBaseDialog::SetupWindow();
    // An empty caption keeps the title from the dialog template.
    if (m_szCaption[0] != '\0')
        SetWindowTextA(HWindow, m_szCaption);
    if (m_pName != nullptr)
        m_pName->SetText("");
}

int TStructName::CheckName(const char* name) { return CheckStructureName(name, Program()); }

// Passes the same arguments as TVarMake::CanClose, but tests the text as typed, with no page
// prefix added.
int TSymName::CheckName(const char* name) { return CheckNewSymbolName(name, 30, '_', Program(), nullptr); }

// The result buffer is written only once the name has passed CheckName, so a refused or cancelled
// dialog leaves the caller's text as it was.
bool TStructName::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    if (m_pName == nullptr)
        return true;
    char name[31] = "";
    m_pName->GetText(name, sizeof name);
    if (const int code = CheckName(name)) {
        BWCCMessageBox(HWindow, GetModelMessage(code), "", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (m_pResult != nullptr && m_nSize > 0)
        lstrcpynA(m_pResult, name, m_nSize);
    return true;
}

// ---- Resize Variable ----

TResizeDialog::TResizeDialog(TProgram* program, TWindow* parent, Symbol* pSymbol, StructMember* pMember)
    : TBaseDialog(program, parent, "DIALOG_RESIZE", nullptr), m_pSymbol(pSymbol), m_pMember(pSymbol ? nullptr : pMember)
{
    SetDialogHelpId(this, "Resize");
    const int ids[8] = {IDC_RESIZE_NAME,     IDC_RESIZE_TYPE,     IDC_RESIZE_STR_LABEL,     IDC_RESIZE_STR_SIZE,
                        IDC_RESIZE_ARR_LABEL, IDC_RESIZE_ARR_SIZE, IDC_RESIZE_NEW_STR_LABEL, IDC_RESIZE_NEW_ARR_LABEL};
    const UINT limits[8] = {64, 64, 32, 12, 32, 12, 32, 32};
    for (int i = 0; i < 8; ++i)
        m_pTexts[i] = new (std::nothrow) TStatic(this, ids[i], limits[i]);
    m_pNewSize = new (std::nothrow) TEdit(this, IDC_RESIZE_NEW_STR, 12);
    m_pNewCount = new (std::nothrow) TEdit(this, IDC_RESIZE_NEW_ARR, 12);
}

// Puts the user back in the field to correct; a null focus is for failures that no field can mend,
// such as lack of memory.
int TResizeDialog::Refuse(const char* text, TEdit* focus)
{
    const int answer = BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP);
    if (focus != nullptr && focus->HWindow != nullptr)
        ::SetFocus(focus->HWindow);
    return answer;
}

// Shows the present sizes, repeats them as the proposed new ones, and disables the controls for a
// dimension the variable lacks. An array of strings keeps both groups enabled.
void TResizeDialog::SetupWindow()
{
    TBaseDialog::SetupWindow();
    auto enable = [&](int id, bool on) { ::EnableWindow(GetDlgItem(HWindow, id), on); };
    auto stringControls = [&](bool on) {
        for (int id : {IDC_RESIZE_STR_LABEL, IDC_RESIZE_STR_SIZE, IDC_RESIZE_NEW_STR_LABEL, IDC_RESIZE_NEW_STR})
            enable(id, on);
    };
    auto arrayControls = [&](bool on) {
        for (int id : {IDC_RESIZE_ARR_LABEL, IDC_RESIZE_ARR_SIZE, IDC_RESIZE_NEW_ARR_LABEL, IDC_RESIZE_NEW_ARR})
            enable(id, on);
    };
    if (m_pSymbol != nullptr) {
        Symbol* p = m_pSymbol;
        SetDlgItemTextA(HWindow, IDC_RESIZE_NAME, p->Name);
        if (p->Type == TYPE_STRING) {
            SetDlgItemInt(HWindow, IDC_RESIZE_STR_SIZE, p->Size, TRUE);
            SetDlgItemInt(HWindow, IDC_RESIZE_NEW_STR, p->Size, TRUE);
            // A string array gets its type text from the array branch below instead.
            if (p->ArraySize < 2)
                SetDlgItemTextA(HWindow, IDC_RESIZE_TYPE, GetTypeName(TYPE_STRING));
        } else {
            stringControls(false);
        }
        if (p->ArraySize < 2) {
            arrayControls(false);
        } else {
            std::string typeName;
            if (p->Type >= 64) {
                const StructType* s = FindStructTypeById(p->Type, Program());
                typeName = s != nullptr ? s->Name : "";
            } else {
                typeName = GetTypeName(p->Type);
            }
            char text[64];
            if (typeName.empty())
                lstrcpynA(text, "Array of Structures", sizeof text);
            else
                std::snprintf(text, sizeof text, "Array of %s's", typeName.c_str());
            SetDlgItemTextA(HWindow, IDC_RESIZE_TYPE, text);
            SetDlgItemInt(HWindow, IDC_RESIZE_ARR_SIZE, p->ArraySize, TRUE);
            SetDlgItemInt(HWindow, IDC_RESIZE_NEW_ARR, p->ArraySize, TRUE);
        }
    } else if (m_pMember != nullptr) {
        // A member is handled as a single string, so only its string size can be changed.
        arrayControls(false);
        SetDlgItemTextA(HWindow, IDC_RESIZE_TYPE, GetTypeName(TYPE_STRING));
        SetDlgItemTextA(HWindow, IDC_RESIZE_NAME, m_pMember->Name);
        SetDlgItemInt(HWindow, IDC_RESIZE_STR_SIZE, m_pMember->Size, TRUE);
        SetDlgItemInt(HWindow, IDC_RESIZE_NEW_STR, m_pMember->Size, TRUE);
    }
}

// Moves the value into a new block with another element size or count. The old block is freed only
// after the copy, so a failed allocation leaves the variable as it was. The sizes are passed in
// and the symbol's own fields left alone; the caller updates them after success. Without a value
// there is nothing to move and the result is true.
bool TResizeDialog::Reshape(int oldCount, int oldElement, int newCount, int newElement)
{
    Symbol* p = m_pSymbol;
    if (p->Variable == nullptr)
        return true;
    // A string keeps room for its terminator.
    const int extra = p->Type == TYPE_STRING && newCount <= 1 ? 1 : 0;
    char* pNew = static_cast<char*>(
        ModelCalloc(static_cast<size_t>(newCount), static_cast<size_t>(newElement) + static_cast<size_t>(extra)));
    if (pNew == nullptr)
        return false;
    const char* pOld = static_cast<const char*>(p->Variable);
    const int keep = std::min(oldElement, newElement);
    // Each element moves from its old stride to its new one. Going from 3 elements of 10 bytes to
    // 5 of 20, element 2 goes from byte 20 to byte 40, and elements 3 and 4 stay zeroed.
    for (int i = 0; i < std::min(oldCount, newCount); ++i)
        std::memcpy(pNew + static_cast<size_t>(newElement) * i, pOld + static_cast<size_t>(oldElement) * i,
                    static_cast<size_t>(keep));
    // Shrinking elements from 10 to 4 bytes copies "ABCD" of "ABCDEF" and then overwrites byte 3,
    // leaving "ABC". A single string needs no such step, as its extra byte is still zero from the
    // allocation.
    if (p->Type == TYPE_STRING && newCount > 1) {
        // Each element stays a terminated text.
        for (int i = 0; i < newCount; ++i)
            pNew[static_cast<size_t>(newElement) * i + newElement - 1] = '\0';
    }
    FreeSymbolValue(p, Program());
    p->Variable = pNew;
    return true;
}

// Handles four cases in turn: a structure member, a single string, an array of strings and an
// array of another type. A single variable of another type has nothing to resize and just closes.
bool TResizeDialog::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    char sizeText[13] = "", countText[13] = "";
    if (m_pNewSize != nullptr)
        m_pNewSize->GetText(sizeText, sizeof sizeText);
    if (m_pNewCount != nullptr)
        m_pNewCount->GetText(countText, sizeof countText);
    if (m_pSymbol == nullptr) {
        if (m_pMember == nullptr)
            return true;
        if (!IsWholeNumberInRange(sizeText, 2, 1000)) {
            Refuse(SIZE_RANGE, m_pNewSize);
            return false;
        }
        // Only the definition changes here; no value is reshaped. The range test above ensures
        // that the number fits 16 bits.
        m_pMember->Size = static_cast<int16_t>(NumberOf(sizeText));
        return true;
    }
    Symbol* p = m_pSymbol;
    TProgram* pProgram = Program();
    if (p->Type == TYPE_STRING && p->ArraySize < 2) {
        if (!IsWholeNumberInRange(sizeText, 2, 1000)) {
            Refuse(SIZE_RANGE, m_pNewSize);
            return false;
        }
        const int size = NumberOf(sizeText);
        // Must run before p->Size changes, because the old size tells how many bytes to copy.
        if (!Reshape(1, p->Size, 1, size)) {
            Refuse(GetModelMessage(ZEL_E_NO_MEMORY), nullptr);
            return false;
        }
        p->Size = static_cast<int16_t>(size);
        // The page keeps its own record of a parameter's size, which has to follow the variable's.
        // It is addressed by the part of the name after the "$", so "Main$Total" is passed as
        // "Total".
        if (p->Scope == 2) {
            if (Symbol* pPage = PageOfParameter(p, pProgram)) {
                PageParmEdit edit{};
                InitPageParmEdit(&edit, pPage);
                if (const int code = SetPageParameterSize(&edit, std::strchr(p->Name, '$') + 1, size))
                    Refuse(GetModelMessage(code), nullptr);
            }
        }
        return true;
    }
    if (p->Type == TYPE_STRING) {
        const int size = NumberOf(sizeText);
        const int count = NumberOf(countText);
        // The order matters: the product is formed only after both numbers have passed their
        // ranges, so it is at most 64000 * 1000 = 64,000,000 and can't overflow an int.
        if (!IsWholeNumberInRange(sizeText, 2, 1000) || !IsWholeNumberInRange(countText, 2, MAX_VALUE_BYTES) ||
            count * size > MAX_VALUE_BYTES) {
            Refuse(SIZE_RANGE, m_pNewSize);
            return false;
        }
        if (!Reshape(p->ArraySize, p->Size, count, size)) {
            Refuse(GetModelMessage(ZEL_E_NO_MEMORY), nullptr);
            return false;
        }
        p->Size = static_cast<int16_t>(size);
        p->ArraySize = static_cast<int16_t>(count);
        return true;
    }
    if (p->ArraySize >= 2) {
        int element = 0;
        if (p->Type >= 64) {
            const StructType* s = FindStructTypeById(p->Type, pProgram);
            element = s != nullptr ? GetStructureSize(s, pProgram) : 0;
        } else {
            element = GetSymbolValueSize(p, pProgram);
        }
        // An unknown structure gives 0; counting it as one byte keeps the division below valid.
        element = std::max(element, 1);
        const int most = MAX_VALUE_BYTES / element;
        const int count = NumberOf(countText);
        if (!IsWholeNumberInRange(countText, 2, most)) {
            char text[80];
            std::snprintf(text, sizeof text, "Invalid Array Size:  Value must be between 2 and %d", most);
            Refuse(text, m_pNewCount);
            return false;
        }
        // Only the count changes, so the same element size is passed twice and elements are kept
        // whole, up to the smaller count.
        if (!Reshape(p->ArraySize, element, count, element)) {
            Refuse(GetModelMessage(ZEL_E_NO_MEMORY), nullptr);
            return false;
        }
        p->ArraySize = static_cast<int16_t>(count);
    }
    return true;
}
