// The structure member chooser.
#include "dialogs/structmem.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "dialogs/genform.h"
#include "dialogs/setuptab.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/state.h"

namespace {

// Returns a pointer into the given text, not a copy: "@ship" gives "ship" and "city" comes back as
// it is.
const char* WithoutAt(const char* text) { return text[0] == '@' ? text + 1 : text; }

StructMember* MemberNamed(StructType* s, const char* name)
{
    for (StructMember* m = s != nullptr ? s->FstMem : nullptr; m != nullptr; m = m->Next) {
        if (std::strcmp(m->Name, name) == 0)
            return m;
    }
    return nullptr;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TStructMem, TBaseDialog)
    EV_BN_CLICKED(IDC_VAR_SETUP, CmSetup),
    EV_LBN_DBLCLK(IDC_MEM_LIST, DoubleClick),
    EV_LBN_SELCHANGE(IDC_MEM_LIST, SelectionChanged),
END_RESPONSE_TABLE;

TStructMem::TStructMem(TProgram* program, TWindow* parent, const char* name, TVarPick* picker, int level, TStructMem* upper)
    : TBaseDialog(program, parent, name, nullptr), m_nLevel(level), m_pPicker(picker), m_pUpper(upper)
{
    m_pList = new (std::nothrow) TListBox(this, IDC_MEM_LIST);
    if (m_pList != nullptr)
        m_pSetup = new (std::nothrow) TButton(this, IDC_VAR_SETUP);
    // The button is created only after the list, so a set m_pSetup proves that both exist and
    // later checks need test only the button.
    if (m_pSetup == nullptr)
        BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
    // Level 1 takes the variable from the picker. The level below resolves the member named in the
    // upper dialog's m_szMember, which must therefore be filled in before this object is built.
    if (level == 1 && picker != nullptr) {
        m_pVariable = picker->Current();
        m_pStruct = m_pVariable != nullptr ? FindStructTypeById(m_pVariable->Type, Program()) : nullptr;
    } else if (upper != nullptr) {
        // One level down: the upper level's member, within the same variable.
        m_pVariable = upper->m_pVariable;
        StructMember* m = MemberNamed(upper->m_pStruct, upper->m_szMember);
        m_pStruct = m != nullptr ? FindStructTypeById(m->Type, Program()) : nullptr;
    }
}

int TStructMem::Refuse(const char* text) { return BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP); }

// Callers here look at the text and not at the result: it is empty when nothing is selected or the
// entry does not fit.
bool TStructMem::SelectedEntry(char* buffer, int size) const
{
    buffer[0] = '\0';
    const int index = m_pList->GetSelIndex();
    if (index < 0 || m_pList->GetStringLen(index) >= size)
        return false;
    m_pList->GetString(buffer, index);
    return true;
}

void TStructMem::SetupWindow()
{
    TBaseDialog::SetupWindow();
    if (m_pSetup == nullptr || m_pPicker == nullptr || m_pVariable == nullptr)
        return;
    TGenericForm* sel = m_pPicker->Selection();
    Symbol* working = m_pPicker->Working();
    m_pSetup->EnableWindow(working != nullptr && working->Type < TYPE_FIRST_USER_STRUCT);
    // Without a selection form the mask is all ones, so no type bit is left out.
    const uint64_t mask = sel != nullptr ? (static_cast<uint64_t>(sel->Allowed2) << 32) | sel->Allowed1 : ~0ull;
    if (m_pStruct != nullptr)
        ListMembersOfTypes(m_pStruct, m_pList->HWindow, mask, Program());
    // The selection's own reference preselects its member.
    if (sel != nullptr && sel->pSymbol != nullptr) {
        char text[REF_TEXT_LIMIT * 2] = "";
        sel->FormatChoice(text, sizeof text);
        char first[REF_TEXT_LIMIT + 1] = "", second[REF_TEXT_LIMIT + 1] = "", third[REF_TEXT_LIMIT + 1] = "";
        const int parts = SplitDottedName(text, first, second, third);
        // A choice of "order.ship.city" preselects "@ship" at level 1 and "city" at level 2, as a
        // nested member is reached through the "@" entry. "order.ship" wants plain "ship" at level
        // 1 and nothing at level 2, where the first row is taken.
        if (parts > 1) {
            std::string want;
            if (m_nLevel == 1)
                want = parts == 3 ? std::string("@") + second : std::string(second);
            else if (parts == 3)
                want = third;
            const int index = want.empty() ? -1 : m_pList->FindExactString(want.c_str(), -1);
            m_pList->SetSelIndex(index >= 0 ? index : 0);
        }
    }
    if (m_pList->GetSelIndex() < 0 && m_pList->GetCount() > 0)
        m_pList->SetSelIndex(0);
    char caption[160];
    if (m_nLevel == 1)
        std::snprintf(caption, sizeof caption, "Choose StructMember / %s", m_pVariable->Name);
    else
        std::snprintf(caption, sizeof caption, "Choose StructMember / %s.%s", m_pVariable->Name,
                      m_pUpper != nullptr ? m_pUpper->m_szMember : "");
    SetWindowTextA(HWindow, caption);
}

// Member2 belonged to the member chosen before, so a new row at level 1 clears it. CanClose reads
// 0 as a choice without a nested part. At level 2 there is nothing deeper to clear.
void TStructMem::SelectionChanged()
{
    if (m_nLevel == 1 && m_pPicker != nullptr && m_pPicker->Selection() != nullptr)
        m_pPicker->Selection()->Member2 = 0;
}

bool TStructMem::CanClose()
{
    if (!TBaseDialog::CanClose())
        return false;
    if (m_pSetup == nullptr || m_pPicker == nullptr || m_pPicker->Selection() == nullptr)
        return true;
    TGenericForm* sel = m_pPicker->Selection();
    char entry[128];
    SelectedEntry(entry, sizeof entry);
    if (entry[0] == '\0') {
        Refuse("You must select a structure member");
        return false;
    }
    // An "@" entry names a nested structure and is no answer in itself. It passes only after
    // MemberSetup has seen the lower dialog end with OK and set m_bNestedChoice.
    if (entry[0] == '@' && !m_bNestedChoice) {
        Refuse(MEMBER_ENTRY);
        return false;
    }
    lstrcpynA(m_szMember, WithoutAt(entry), sizeof m_szMember);
    StructMember* m = MemberNamed(m_pStruct, m_szMember);
    sel->pSymbol = m_pVariable;
    if (m_nLevel == 1) {
        m_pPicker->MemberMode = 1;
        if (m != nullptr) {
            sel->Member = m->ElemNum;
            // With a nested choice the lower dialog has already stored its own member's type here,
            // which must not be replaced by the type of the structure around it.
            if (sel->Member2 == 0)
                m_nMemberType = m->Type;
        }
    } else if (m != nullptr) {
        sel->Member2 = m->ElemNum;
        m_nMemberType = m->Type;
        if (m_pUpper != nullptr)
            m_pUpper->m_nMemberType = m->Type;
    }
    if (m_nMemberType == 40 && m_pVariable != nullptr && m_pVariable->Variable == nullptr)
        MemberSetup();
    return true;
}

void TStructMem::DoubleClick()
{
    if (m_pPicker == nullptr)
        return;
    if (m_nLevel == 1 && m_pPicker->Selection() != nullptr)
        m_pPicker->Selection()->Member2 = 0;
    char entry[128];
    SelectedEntry(entry, sizeof entry);
    if (entry[0] == '\0')
        return;
    if (!m_pPicker->ManagementMode() && entry[0] != '@') {
        CmOk();
        return;
    }
    // An "@" entry opens the level below; a plain one is set up where the
    // variable's type is a built-in structure.
    Symbol* working = m_pPicker->Working();
    if (entry[0] == '@' || (working != nullptr && working->Type < TYPE_FIRST_USER_STRUCT))
        MemberSetup();
}

void TStructMem::CmSetup() { MemberSetup(); }

void TStructMem::MemberSetup()
{
    TGenericForm* sel = m_pPicker != nullptr ? m_pPicker->Selection() : nullptr;
    if (sel == nullptr || m_pVariable == nullptr)
        return;
    char entry[128];
    SelectedEntry(entry, sizeof entry);
    if (entry[0] == '\0')
        return;
    const bool atEntry = entry[0] == '@';
    const char* member = WithoutAt(entry);
    char refText[REF_TEXT_LIMIT * 2];
    if (m_nLevel == 1)
        std::snprintf(refText, sizeof refText, "%s.%s", m_pVariable->Name, member);
    else
        std::snprintf(refText, sizeof refText, "%s.%s.%s", m_pVariable->Name,
                      m_pUpper != nullptr ? m_pUpper->m_szMember : "", member);
    SymbolRef ref{};
    {
        TProgram::DisableSymbolPageCheck off(Program());
        ParseSymbolRef(refText, &ref, AllTypesFilter(), nullptr, Program());
    }
    int size = 0;
    const int type = ref.SymbolPtr != 0 ? GetSymbolRefType(&ref, &size, Program()) : -1;
    // Type and member numbers are read out before ReleaseSymbolRefParts gives up the parts of ref.
    // A name that did not resolve leaves type at -1, which skips the structured branch below.
    sel->Member = ref.StructMemNum;
    sel->Member2 = ref.Struct2MemNum;
    ReleaseSymbolRefParts(&ref);
    m_nMemberType = type;

    if (m_nLevel == 1 && type >= 0 && IsStructuredType(type)) {
        // The lower dialog's constructor and caption both read m_szMember, so it is set before
        // that dialog is built.
        lstrcpynA(m_szMember, member, sizeof m_szMember);
        if (atEntry) {
            TStructMem lower(Program(), this, "DIALOG_MEM", m_pPicker, 2, this);
            if (lower.Execute() == IDOK) {
                // The flag must be set first: CloseWindow runs CanClose, which turns away the "@"
                // entry while it is 0. Cancelling the lower dialog leaves this one open.
                m_bNestedChoice = 1;
                CloseWindow(IDOK);
            }
            return;
        }
        // The member's place within the variable's value (and element).
        Symbol* p = m_pVariable;
        StructType* s = FindStructTypeById(p->Type, Program());
        StructMember* pFound = nullptr;
        int offset = s != nullptr ? GetMemberOffset(s, member, &pFound, Program()) : -1;
        if (offset < 0)
            return;
        const int structSize = s != nullptr ? GetStructureSize(s, Program()) : 0;
        char scratchName[SYMBOL_NAME_SIZE * 4];
        const int element = m_pPicker->ElementIndex();
        // Elements count from 0 here and from 1 in the name shown. With a 20-byte structure, a
        // member at offset 8 and element 2, the offset becomes 48 and the name "order[3].ship".
        // With a negative element the offset stays within the first one.
        if (element >= 0) {
            offset += structSize * element;
            std::snprintf(scratchName, sizeof scratchName, "%s[%d].%s", p->Name, element + 1, member);
        } else {
            lstrcpynA(scratchName, refText, sizeof scratchName);
        }
        // The whole variable gets its storage, not just this member, since the address below is an
        // offset into one block: five elements of 20 bytes take 100.
        if (p->Variable == nullptr) {
            const int count = p->ArraySize > 1 ? p->ArraySize : 1;
            p->Variable = ModelCalloc(static_cast<size_t>(count), static_cast<size_t>(structSize));
            if (p->Variable == nullptr)
                return;
        }
        // A temporary symbol stands in for the member, so that a setup editor can be run on it as
        // on a variable. Its Variable points into the middle of m_pVariable's block, so it must
        // not be freed through scratch, which itself ends with this call.
        Symbol scratch{};
        lstrcpynA(scratch.Name, scratchName, sizeof scratch.Name);
        scratch.Type = static_cast<int16_t>(type);
        scratch.Size = static_cast<int16_t>(pFound != nullptr ? pFound->Size : 1);
        scratch.Variable = static_cast<char*>(p->Variable) + offset;
        if (type == TYPE_FAX_DOCUMENT) {
            // A document lives in its own record, which a member's bytes do
            // not hold yet.
            ReportNotAvailable("Editing a fax document member");
            return;
        }
        if (type == TYPE_VSENTENCE_VAR)
            return;
        if (const SetupRow* row = FindMemberSetupRow(type))
            RunSetupEditor(Program(), this, *row, &scratch, scratchName);
        return;
    }
    // A plain member, or any member one level down.
    const char* notThisType = "You can not set up this structure or symbol type";
    Symbol* current = m_pPicker->Current();
    // Scope 2 is refused at both levels. The array test applies at level 1 only, on the working
    // symbol.
    if (m_nLevel == 2) {
        if (current != nullptr && current->Scope == 2) {
            Refuse(notThisType);
            return;
        }
    } else {
        Symbol* working = m_pPicker->Working();
        if (working != nullptr && working->ArraySize > 1) {
            Refuse("You can not set up an array or a member of an array");
            return;
        }
        if (current != nullptr && current->Scope == 2) {
            Refuse(notThisType);
            return;
        }
    }
    // The row is made up on the spot, with the boolean dialog for booleans and the general one for
    // the rest, so RunSetupEditor can be used without looking up a table entry.
    SetupRow row{type, SETUP_EDITOR, type == TYPE_BOOLEAN ? "TSetupBoolean" : "TSetup",
                 type == TYPE_BOOLEAN ? "DIALOG_SETUP_BOOLEAN" : "DIALOG_SETUP", 0, nullptr, nullptr, nullptr, true};
    // One level down the path names the upper member too.
    char path[REF_TEXT_LIMIT * 2];
    if (m_nLevel == 2 && m_pUpper != nullptr)
        std::snprintf(path, sizeof path, "%s.%s", m_pUpper->m_szMember, member);
    else
        lstrcpynA(path, member, sizeof path);
    // The variable's name is not in path because the working symbol is passed beside it: the path
    // reads "city" at level 1 and "ship.city" at level 2.
    RunSetupEditor(Program(), m_pPicker, row, m_pPicker->Working(), path);
}
