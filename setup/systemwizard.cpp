// The wizard's only export, CSystemWizard, and the library's registration
// as an extension module, so that the host's resource search finds the
// wizard's templates, strings and bitmap.
#include "wizardsheet.h"

#include <qvtoolkit/qvtoolkit.h>

namespace {

// AfxInitExtensionModule fills this in, and it must outlive the CDynLinkLibrary made from it.
AFX_EXTENSION_MODULE g_setupExtension = {FALSE, nullptr, nullptr};

const char kSetupSettingsKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\Flowsmith";

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_setupExtension, hInstance))
            return FALSE;
        try {
            // The object links itself into MFC's list of modules, which the resource search walks;
            // AfxTermExtensionModule deletes it, so the pointer is not kept. An exception becomes
            // FALSE, which makes the load fail.
            new CDynLinkLibrary(g_setupExtension);
        } catch (...) {
            return FALSE;
        }
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_setupExtension);
    }
    return TRUE;
}

CString QvSetupHelpPath() {
    CString folder;
    // Folder and file name are joined as they are, so HelpDir has to end in a backslash. Without
    // the value the result is the bare file name "qvdesk.hlp".
    CRegistryKey key(HKEY_LOCAL_MACHINE, kSetupSettingsKey, KEY_READ);
    if (!key.getStringValue("HelpDir", folder))
        folder.Empty();
    CString path;
    path.Format("%s%s", static_cast<LPCSTR>(folder), "qvdesk.hlp");
    return path;
}

IMPLEMENT_DYNCREATE(CSystemWizard, CObject)

CSystemWizard::CSystemWizard() = default;

CSystemWizard::~CSystemWizard() = default;

void CSystemWizard::SetHelpPath() {
    m_strHelpPath = QvSetupHelpPath();
}

void CSystemWizard::GetHelpPath(CString& strPath) const {
    strPath = m_strHelpPath;
}

int CSystemWizard::Edit(CSystemInfo& system, TAcceptCallback pfnAccept, void* pUser) {
    try {
        SetHelpPath();
        // An empty system gets the placeholder title and the Back/Next wizard; a stored one gets
        // its own name and a tabbed sheet.
        const BOOL bNew = system.IsEmpty();
        CWizardSheet sheet(bNew ? "[New system]" : static_cast<LPCSTR>(system.m_strName));
        sheet.AddPages(system, pfnAccept, pUser);
        if (bNew)
            sheet.SetWizardMode();
        const INT_PTR result = sheet.DoModal();
        // DoModal gives -1 when the sheet could not be created.
        if (result == -1) {
            AfxMessageBox("The system settings cannot be shown: the wizard's pages are missing.", MB_OK | MB_ICONERROR);
            return 0;
        }
        if (result == IDCANCEL)
            return 0;
        // The caller's system is assigned at this one point, after failure and Cancel have
        // returned 0.
        system = sheet.m_system;
        return 1;
    } catch (...) {
        // Only a lack of memory gets here; the caller's system is untouched.
        AfxMessageBox("The system settings could not be edited: not enough memory.", MB_OK | MB_ICONERROR);
        return 0;
    }
}
