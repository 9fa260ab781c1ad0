// The About box.
#include "dialogs/about.h"

#include <bwcc/bwcc.h>

#include <cstdio>
#include <cstring>

#include "dialogs/aboutids.h"
#include "dialogs/basedlg.h"
#include "qvhandle.h"
#include "qvvif.h"

// Shows the About box with a version line built from the registry. The constructor ties a static
// control to the template and picks the registry key, SetupWindow reads the build text from that
// key and writes the line, and EvInitDialog centres the window. RunAboutDialog runs it modally and
// shows a message if it cannot be opened.
TAboutDialog::TAboutDialog(TWindow* parent, const char* lpszKey)
    : TDialog(parent, IDD_ABOUT),
      m_pVersion(new TStatic(this, IDC_ABOUT_VERSION, ABOUT_VERSION_LIMIT)),
      m_pKey(lpszKey != nullptr ? lpszKey : QV_REGISTRY_KEY)
{
    m_pVersion->DisableTransfer();
}

bool TAboutDialog::EvInitDialog(HWND hWndFocus)
{
    const bool result = TDialog::EvInitDialog(hWndFocus);
    CenterDialog(HWindow);
    return result;
}

void TAboutDialog::SetupWindow()
{
    TDialog::SetupWindow();
    QvRegKey key;
    // Without the key the line keeps the template's own text.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, m_pKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return;
    // A value that is missing, no text or too long gives an empty build.
    char build[ABOUT_BUILD_SIZE + 1] = {};
    DWORD type = 0;
    // One byte less than the zeroed buffer, so a value stored without its terminator still ends
    // there.
    DWORD size = ABOUT_BUILD_SIZE;
    if (RegQueryValueExA(key.get(), ABOUT_VERSION_VALUE, nullptr, &type, reinterpret_cast<BYTE*>(build), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || std::strlen(build) >= ABOUT_BUILD_SIZE)
        build[0] = '\0';
    char line[ABOUT_VERSION_LIMIT];
    std::snprintf(line, sizeof line, "Flowsmith for Voxhaven (Build %s)", build);
    m_pVersion->SetText(line);
}

void RunAboutDialog(TWindow* pOwner)
{
    TAboutDialog dialog(pOwner);
    if (dialog.Execute() == -1)
        BWCCMessageBox(pOwner != nullptr ? pOwner->GetHandle() : nullptr, "Unable to load dialog.", "Error",
                       MB_OK | MB_ICONEXCLAMATION);
}
