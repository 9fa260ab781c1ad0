// The designer's dialog base: template look-up, help and centring.
#include "dialogs/basedlg.h"

#include <owl/module.h>
#include <bwcc/bwcc.h>
#include <qvedit/qvedit.h>

#include <cstdio>

#include "qvmsgbox.h"
#include "qvvif.h"

namespace {

// Gives dialogs their template, help and placement. The constructor looks for the template in the
// given module or the executable, then in qvdlg.dll if that is loaded, and records the result;
// Execute relies on that record and ends as Cancel without it. SetHelpTopic stores a context
// number that CmHelp, bound to command 9, opens later. CenterDialog stands apart and works on a
// plain window handle.
bool DialogModuleHolds(HINSTANCE hModule, const char* name)
{
    // FindResource takes a null module as the executable, so a null handle is refused first;
    // otherwise an absent qvdlg.dll could seem to hold the template.
    return hModule != nullptr && FindResourceA(hModule, name, MAKEINTRESOURCEA(5)) != nullptr;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TBaseDialog, TDialog)
    EV_COMMAND(9, CmHelp),
END_RESPONSE_TABLE;

TBaseDialog::TBaseDialog(TWindow* parent, const char* name, TModule* module)
    : TDialog(parent, name, module)
{
    HINSTANCE hOwn = module != nullptr ? module->GetHandle() : GetModuleHandleA(nullptr);
    if (DialogModuleHolds(hOwn, name)) {
        m_bHasTemplate = true;
        return;
    }
    // The dialog module is consulted only when the application loaded it.
    if (HINSTANCE hDialogs = GetModuleHandleA("qvdlg.dll"); DialogModuleHolds(hDialogs, name)) {
        m_pDialogModule = std::make_unique<TModule>("qvdlg.dll", hDialogs);
        // The dialog is given a bare pointer, so the member has to own the wrapper for as long as
        // the dialog uses it.
        SetModule(m_pDialogModule.get());
        m_bHasTemplate = true;
        return;
    }
    BWCCMessageBox(nullptr, "Unable to load dialog.", "Error", MB_OK | MB_ICONEXCLAMATION);
}

int TBaseDialog::Execute()
{
    return m_bHasTemplate ? TDialog::Execute() : IDCANCEL;
}

void TBaseDialog::GetWindowClass(WNDCLASSA& wndClass)
{
    TDialog::GetWindowClass(wndClass);
    wndClass.style &= ~CS_GLOBALCLASS;
}

void TBaseDialog::SetHelpTopic(const char* topic)
{
    const int context = FindHelpID(topic);
    m_helpContext = context > 0 ? static_cast<unsigned long>(context) : 0;
}

void TBaseDialog::CmHelp()
{
    char helpDir[MAX_PATH] = {};
    GetHelpDir(helpDir);
    char path[MAX_PATH + 32];
    // No separator is added, so the directory has to end with one.
    std::snprintf(path, sizeof path, "%sqvdesk.hlp>proc4", helpDir);
    const BOOL ok = m_helpContext != 0 ? WinHelpA(HWindow, path, HELP_CONTEXT, m_helpContext)
                                       : WinHelpA(HWindow, path, HELP_CONTENTS, 0);
    if (!ok)
        UIMessageBox("Could not load WinHelp program.", nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void CenterDialog(HWND hWindow)
{
    RECT rect;
    if (!GetWindowRect(hWindow, &rect))
        return;
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    int x = (sw - w) >> 1;
    int y = (sh - h) >> 1;
    HWND hOwner = reinterpret_cast<HWND>(GetWindowLongPtrA(hWindow, GWLP_HWNDPARENT));
    RECT owner;
    if (hOwner != nullptr && IsWindow(hOwner) && GetWindowRect(hOwner, &owner)) {
        const int cx = owner.left + ((owner.right - owner.left - w) >> 1);
        const int cy = owner.top + ((owner.bottom - owner.top - h) >> 1);
        // A window 400 wide over an owner from 1700 to 2000 gives cx = 1650; 1650 + 400 passes a
        // screen width of 1920, so the screen's middle, x = 760, stands.
        if (cx >= 0 && cy >= 0 && cx + w <= sw && cy + h <= sh) {
            x = cx;
            y = cy;
        }
    }
    SetWindowPos(hWindow, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
