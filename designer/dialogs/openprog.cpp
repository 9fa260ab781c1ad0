// The Open Application dialog.
#include "dialogs/openprog.h"

#include <cstdio>
#include <string>

#include "dialogs/saveprog.h"
#include "qvmsgbox.h"
#include "qvvif.h"

// Lets the user pick or type the name of a stored program, and accepts it only when CanClose finds
// it valid and its description file present. The list is filled on the way in by TransferData, and
// a double click copies the line's name into the field and takes the same path as OK.
// AskOpenProgramName wraps this in a modal run and adds the extension.
DEFINE_RESPONSE_TABLE1(TOpenProgramDialog, TBaseDialog)
    EV_LBN_DBLCLK(IDC_OPENPROG_LIST, LbnDblClk),
END_RESPONSE_TABLE;

TOpenProgramDialog::TOpenProgramDialog(TWindow* parent, char* pName)
    : TBaseDialog(parent, IDD_OPENPROG),
      m_pName(pName),
      m_pNameEdit(new TEdit(this, IDC_OPENPROG_NAME)),
      m_pList(new TListBox(this, IDC_OPENPROG_LIST))
{
    m_pNameEdit->DisableTransfer();
    if (m_pName != nullptr)
        m_pName[0] = '\0';
    SetHelpTopic("Open Application");
}

bool TOpenProgramDialog::EvInitDialog(HWND hWndFocus)
{
    const bool result = TBaseDialog::EvInitDialog(hWndFocus);
    CenterDialog(HWindow);
    return result;
}

void TOpenProgramDialog::TransferData(TTransferDirection direction)
{
    if (direction != tdSetData)
        return;
    const int tab = OPENPROG_TAB_STOP;
    m_pList->SetTabStops(1, &tab);
    FillProgramList(*m_pList);
}

void TOpenProgramDialog::LbnDblClk()
{
    const int index = m_pList->GetSelIndex();
    if (index < 0)
        return;
    m_pNameEdit->SetText(ProgramNameOfLine(*m_pList, index).c_str());
    CloseWindow(IDOK);
}

bool TOpenProgramDialog::CanClose()
{
    // Only the field's first characters make the name, however many were typed.
    char name[OPENPROG_NAME_LIMIT + 1] = {};
    // The name reaches the caller's buffer before it is tested, so a refused name may stay there;
    // AskOpenProgramName therefore reads it only after IDOK.
    m_pNameEdit->GetText(name, sizeof name);
    if (m_pName != nullptr)
        std::snprintf(m_pName, OPENPROG_NAME_LIMIT + 1, "%s", name);
    if (!IsValidProgramName(name)) {
        UIMessageBoxWnd(this, "Invalid filename.", nullptr, MB_OK | MB_ICONHAND);
        return false;
    }
    if (!ProgramDescriptionExists(name)) {
        UIMessageBoxWnd(this, "That file does not exist.", nullptr, MB_OK | MB_ICONHAND);
        return false;
    }
    return true;
}

int AskOpenProgramName(TWindow* pOwner, char* lpszName)
{
    lpszName[0] = '\0';
    char name[OPENPROG_NAME_LIMIT + 1] = {};
    TOpenProgramDialog dialog(pOwner, name);
    if (dialog.Execute() != IDOK || name[0] == '\0')
        return 0;
    // The bound is 8 + 4 = 12 bytes: "ABCDEFGH.ed" is 11 characters plus the terminator.
    std::snprintf(lpszName, OPENPROG_NAME_LIMIT + 4, "%s.ed", name);
    return 1;
}
