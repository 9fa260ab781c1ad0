// The set-up dialogs of a variable's initial value.
#include "dialogs/setupdlg.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "dialogs/setupdlgids.h"
#include "model/alloc.h"
#include "model/cvtype.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/symbol.h"

namespace {

// Lets the user type or tick the initial value of a variable, or of one member of a structure
// variable, and writes it into the symbol's value buffer. In each dialog SetupWindow shows the
// current bytes and CanClose stores the new ones, and both get offset, type and size from Locate.
// Only CanClose goes through Destination, so opening a dialog never creates a buffer. Between the
// two calls the edited value exists only in the controls.
enum { SETUP_TEXT_LIMIT = 512 };

void ShowNoMemory(HWND hOwner) { BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP); }

}  // namespace

TSetupBase::TSetupBase(TProgram* program, TWindow* parent, const char* name, Symbol* pSymbol, const char* member)
    : TBaseDialog(program, parent, name, nullptr), m_pSymbol(pSymbol)
{
    // A copy is kept, cut to 139 characters and the terminator; an empty string stands for "no
    // member" in the methods below.
    lstrcpynA(m_szMember, member != nullptr ? member : "", sizeof m_szMember);
}

void TSetupBase::SetupWindow()
{
    TBaseDialog::SetupWindow();
    char caption[256];
    const char* name = m_pSymbol != nullptr ? m_pSymbol->Name : "";
    if (m_szMember[0] != '\0')
        std::snprintf(caption, sizeof caption, "Setup variable %s.%s", name, m_szMember);
    else
        std::snprintf(caption, sizeof caption, "Setup variable %s", name);
    SetCaption(caption);
    SetDialogHelpId(this, "Setup Variable");
}

bool TSetupBase::Locate(int* pOffset, int* pType, int* pSize) const
{
    if (m_pSymbol == nullptr)
        return false;
    if (m_szMember[0] == '\0') {
        *pOffset = 0;
        *pType = m_pSymbol->Type;
        *pSize = m_pSymbol->Size;
        return true;
    }
    StructMember* pMember = nullptr;
    const StructType* pStruct = FindStructTypeById(m_pSymbol->Type, Program());
    // GetMemberOffset works on the structure's definition, so the member can be placed even while
    // the variable has no buffer yet.
    const int offset = pStruct != nullptr ? GetMemberOffset(pStruct, m_szMember, &pMember, Program()) : -1;
    if (offset < 0 || pMember == nullptr)
        return false;
    *pOffset = offset;
    *pType = pMember->Type;
    *pSize = pMember->Size;
    return true;
}

char* TSetupBase::Destination(int offset)
{
    if (m_pSymbol->Variable == nullptr) {
        int size;
        if (m_szMember[0] != '\0') {
            // The buffer covers the whole structure even when one member is edited, because offset
            // counts from the structure's start and later set-ups of other members share it.
            size = GetStructureSize(FindStructTypeById(m_pSymbol->Type, Program()), Program());
        } else {
            // A string's length belongs to the variable, not to its type, so its size comes from
            // the symbol.
            size = m_pSymbol->Type == TYPE_STRING ? m_pSymbol->Size : GetDataTypeSize(m_pSymbol->Type, Program());
        }
        m_pSymbol->Variable = ModelCalloc(1, size > 0 ? static_cast<size_t>(size) : 1);
        if (m_pSymbol->Variable == nullptr) {
            ShowNoMemory(HWindow);
            return nullptr;
        }
    }
    return static_cast<char*>(m_pSymbol->Variable) + offset;
}

// ---- TSetup ----

TSetup::TSetup(TProgram* program, TWindow* parent, const char* name, Symbol* pSymbol, const char* member)
    : TSetupBase(program, parent, name, pSymbol, member)
{
    m_pEdit = new (std::nothrow) TEdit(this, IDC_SETUP_VALUE, SETUP_TEXT_LIMIT);
    // The button is made only after the edit field, so the single null check below covers a
    // failure of either.
    m_pDone = m_pEdit != nullptr ? new (std::nothrow) TButton(this, IDOK) : nullptr;
    if (m_pDone == nullptr)
        ShowNoMemory(nullptr);
}

void TSetup::SetupWindow()
{
    TSetupBase::SetupWindow();
    int offset = 0, type = 0, size = 0;
    if (m_pEdit == nullptr || m_pSymbol == nullptr || m_pSymbol->Variable == nullptr || !Locate(&offset, &type, &size))
        return;
    char text[SETUP_TEXT_LIMIT + 8] = "";
    // When the stored value cannot be formatted, the field stays blank.
    if (FormatConstant(text, sizeof text, static_cast<const char*>(m_pSymbol->Variable) + offset, type) == 0)
        m_pEdit->SetText(text);
}

bool TSetup::CanClose()
{
    int offset = 0, type = 0, size = 0;
    if (m_pEdit == nullptr || !Locate(&offset, &type, &size))
        return true;
    char text[SETUP_TEXT_LIMIT];
    m_pEdit->GetText(text, sizeof text);
    // The buffer comes first: it stays even when the text is refused.
    char* pValue = Destination(offset);
    if (pValue == nullptr)
        return false;
    int err = 0;
    // Blank text resets the value by its type and does not go through ParseConstant, so it cannot
    // be refused here.
    if (text[0] == '\0')
        ClearTypedValue(pValue, type, Program());
    else
        err = ParseConstant(text, pValue, type, size, true);
    if (err != 0) {
        // Returning false after the message keeps the dialog open with the text still in the
        // field.
        BWCCMessageBox(HWindow, GetModelMessage(err), "", MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

// ---- TSetupBoolean ----

TSetupBoolean::TSetupBoolean(TProgram* program, TWindow* parent, const char* name, Symbol* pSymbol, const char* member)
    : TSetupBase(program, parent, name, pSymbol, member)
{
    m_pDone = new (std::nothrow) TButton(this, IDOK);
    if (m_pDone == nullptr)
        ShowNoMemory(nullptr);
}

void TSetupBoolean::SetupWindow()
{
    TSetupBase::SetupWindow();
    int offset = 0, type = 0, size = 0;
    bool value = false;
    if (m_pSymbol != nullptr && m_pSymbol->Variable != nullptr && Locate(&offset, &type, &size)) {
        int16_t word;
        // The Boolean is a 16-bit word that may lie at any offset of a structure, so it is copied
        // out instead of read through a cast pointer.
        std::memcpy(&word, static_cast<const char*>(m_pSymbol->Variable) + offset, sizeof word);
        value = word != 0;
    }
    // Without a stored value False is marked. The call clears the whole id range first, which
    // needs the two ids to be neighbours (701 and 702).
    CheckRadioButton(HWindow, IDC_SETUP_TRUE, IDC_SETUP_FALSE, value ? IDC_SETUP_TRUE : IDC_SETUP_FALSE);
}

bool TSetupBoolean::CanClose()
{
    int offset = 0, type = 0, size = 0;
    if (!Locate(&offset, &type, &size))
        return true;
    // Any nonzero word is shown as True but stored as 1, so a 5 in the buffer becomes 1 when the
    // dialog closes this way.
    const int16_t word = IsDlgButtonChecked(HWindow, IDC_SETUP_TRUE) == BST_CHECKED ? 1 : 0;
    char* pValue = Destination(offset);
    if (pValue == nullptr)
        return false;
    std::memcpy(pValue, &word, sizeof word);
    return true;
}
