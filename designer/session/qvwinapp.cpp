// The session object: its construction and registration, the start and end
// of the session with the server, the fault handler's caption, the open
// applications and the cursors. Each service it implements lives in the
// file of its work (see qvwinapp.h).
#include "session/qvwinapp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editorshell.h"
#include "editor/mdiedit.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "session/linkapi.h"
#include "qvmnfrm.h"
#include "qvservice.h"
#include "qvvif.h"
#include "records/qvfield.h"
#include "session/qvmenu.h"
#include "session/sessionshell.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"
#include "zelapi.h"

namespace {

// Holds the session's state from launch to exit. StartSession parses the launch line into a local,
// keeps what must last in fixed member buffers through CopyText, which cuts long text and takes
// null as empty, and then opens the link. A failure there ends in FailStart, which does not
// return, so the code after each check may count on success. The open applications sit in one
// owning array: AddUserApp fills it, the Find methods search it from the front, and RemoveUserApp
// and the destructor delete its entries. Registering for services is a separate step from
// construction.
template <size_t N>
void CopyText(char (&buffer)[N], const char* lpszText)
{
    lstrcpynA(buffer, lpszText != nullptr ? lpszText : "", static_cast<int>(N));
}

}  // namespace

// The folder goes first, so that a dot in a folder's name can't cut the text: "C:\a.b\main.v2.ed"
// becomes "main.v2.ed", then "main.v2". Only the last extension is dropped, and ".ed" alone gives
// "".
std::string BaseNameOf(const char* lpszPath)
{
    std::string name(lpszPath != nullptr ? lpszPath : "");
    const size_t slash = name.find_last_of("\\/:");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

QvWinApp::QvWinApp(HINSTANCE hInstance, ShellServices& shell)
    : m_hInstance(hInstance),
      m_shell(shell),
      m_pUserAppArray(std::make_unique<QvObArray>()),
      m_pCommandHandler(std::make_unique<QvCommandHandler>())
{
    // The pointer is static, shared by the menus and whatever else derives from QvCmdInterface,
    // while the handler stays owned by this session.
    QvCmdInterface::m_pCmdHandler = m_pCommandHandler.get();
}

QvWinApp::~QvWinApp()
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i)
        delete m_pUserAppArray->GetAt(i);
    if (m_pUserAppArray->GetSize() > 0)
        m_pUserAppArray->RemoveAt(0, m_pUserAppArray->GetSize());
    delete m_pServerRec;
    // The menu bar belongs to the frame: without Detach, deleting the wrapper would destroy a menu
    // still in use there.
    if (m_pMainMenu != nullptr)
        m_pMainMenu->Detach();
    delete m_pMainMenu;
    // Cleared only while it still points to this session's handler, which is about to be
    // destroyed.
    if (QvCmdInterface::m_pCmdHandler == m_pCommandHandler.get())
        QvCmdInterface::m_pCmdHandler = nullptr;
}

void QvWinApp::Register()
{
    SetFaultHandler(this);
    SetServices(this);
}

void QvWinApp::Unregister()
{
    SetServices(nullptr);
    // A handler that someone else has set in the meantime stays in place.
    if (GetFaultHandler() == this)
        SetFaultHandler(nullptr);
}

// Lists each interface by hand in one of two registries: the process's for the folders below the
// designer, the shell's for the designer's own. An interface added to the class isn't found
// through either until it is named here.
void QvWinApp::SetServices(QvWinApp* pSession)
{
    QvServices::SetAll<QvFrameServices, QvListServices, QvRecordServices, QvDialogServices, QvItemServices,
                       QvBlockRecordServices, QvVirtualValueServices>(pSession);
    m_shell.SetAll<CommandStateServices, MainFrameServices, DesignFileServices, CanvasMenuServices,
                   SessionFileServices, ClipServices>(pSession);
}

void QvWinApp::LoadCaption()
{
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr) {
        QvFaultHandlerObj::LoadCaption();
        return;
    }
    QvArgList caption(IDS_APP_CAPTION, static_cast<const char*>(pApp->GetText(UA_NAME)));
    Caption = caption.GetText();
}

// ---- session ----

void QvWinApp::FailStart(UINT nMessageId)
{
    // StartSession has put up the wait cursor, which would otherwise stay over the message.
    SetArrowCursor();
    SessionMessage(nMessageId, QV_SEV_EXCLAMATION, QV_BTN_OK);
    // Nothing more runs: no destructor, no options written, no session end.
    // The libraries' detach still runs, which closes the link's log.
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    ExitProcess(QV_FAILED_START_EXIT_CODE);
}

void QvWinApp::StartSession(const char* lpszLaunchLine)
{
    SetWaitCursor();
    QvLaunchLine line;
    if (!ParseLaunchLine(lpszLaunchLine, line))
        FailStart(IDS_BAD_LAUNCH_LINE);
    m_bOffline = line.bOffline;
    CopyText(m_szSystemName, line.szSystemName);
    CopyText(m_szServerText, line.szServerText);
    CopyText(m_szServerAddress, line.szServerAddress);
    CopyText(m_szUserId, line.szUserId);
    if (HWND hFrame = m_shell.Get<HelperShellServices>().GetFrameWindow())
        SetParent(hFrame);

    int nResult;
    if (m_bOffline) {
        // Offline, the link is still initialized, but with an empty password token, no server
        // address and fixed values in place of the launch line's context, location and port.
        nResult = QvInitFlowsmith(line.nUnused7, line.nCustomer, line.nStopFlag, "", nullptr, line.nClosingMarker,
                                  line.szUserId, m_shell.Get<SessionOptionServices>().GetLogLevel(),
                                  m_shell.Get<SessionOptionServices>().GetLogInterval(), "2", "2", 636, 0);
    } else {
        // The system's name picks the certificate its secure connections take.
        QvSetSystemName(line.szServerText);
        nResult =
            QvInitFlowsmith(line.nUnused7, line.nCustomer, line.nStopFlag, line.szPasswordToken, line.szServerAddress,
                            line.nClosingMarker, line.szUserId, m_shell.Get<SessionOptionServices>().GetLogLevel(),
                            m_shell.Get<SessionOptionServices>().GetLogInterval(), line.szContextId, line.szLocationId,
                            line.nSslPort, line.nSslLevel);
        // The version is asked for only on an open link. If that query fails the start still
        // succeeds: the version stays empty and the server text remains the launch line's.
        if (nResult == 0) {
            // The link is not told the buffer's size: it gets room to spare,
            // and the text is cut to the 33 characters kept.
            char version[256] = {};
            if (QvGetServerVersion(line.nStopFlag, line.szServerAddress, version) == 0) {
                version[sizeof version - 1] = '\0';
                CopyText(m_szServerVersion, version);
                ZelUpdatePowerblockDefinitions(m_szServerVersion);
                CString format;
                format.LoadString(IDS_SERVER_TEXT);
                char text[sizeof m_szServerText];
                // The string resource must hold two %s, the server text and then the version; the
                // result is cut to 254 characters.
                std::snprintf(text, sizeof text, static_cast<const char*>(format), line.szServerText,
                              m_szServerVersion);
                CopyText(m_szServerText, text);
            }
        }
    }
    // Wiped before the result is checked, because FailStart never comes back here.
    // SecureZeroMemory, unlike a plain memset, is not optimized away for a local that is about to
    // end.
    SecureZeroMemory(line.szPasswordToken, sizeof line.szPasswordToken);
    SecureZeroMemory(line.szContextId, sizeof line.szContextId);
    // 74 would be an unsupported version; the link never answers it.
    if (nResult != 0)
        FailStart(nResult == 74 ? IDS_UNSUPPORTED_VERSION : IDS_SERVER_NOT_AVAILABLE);
    SetArrowCursor();
    UpdateCommands();
}

int QvWinApp::EndSession()
{
    if (m_bSessionEnded)
        return 0;
    // Set before the call, so a failed end is not tried again and a call made meanwhile returns 0.
    m_bSessionEnded = true;
    SetWaitCursor();
    const int nResult = QvTermFlowsmith();
    SetArrowCursor();
    return nResult != 0 ? 1 : 0;
}

// ---- open applications ----


QvUserApp* QvWinApp::FindUserAppByName(const char* lpszName)
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i) {
        auto* pApp = static_cast<QvUserApp*>(m_pUserAppArray->GetAt(i));
        // A null name is compared as "", so it finds an application whose name is empty. The first
        // match in the list wins.
        if (pApp->GetText(UA_NAME).Compare(lpszName != nullptr ? lpszName : "") == 0)
            return pApp;
    }
    return nullptr;
}

QvUserApp* QvWinApp::FindUserAppById(long nId)
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i) {
        auto* pApp = static_cast<QvUserApp*>(m_pUserAppArray->GetAt(i));
        if (pApp->GetInt(UA_ID) == nId)
            return pApp;
    }
    return nullptr;
}

void QvWinApp::AddUserApp(QvUserApp* pApp)
{
    // No check for duplicates: a pointer added twice would be deleted twice by the destructor.
    m_pUserAppArray->Add(pApp);
}

void QvWinApp::RemoveUserApp(QvUserApp* pApp)
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i) {
        if (m_pUserAppArray->GetAt(i) == pApp) {
            // Taken off the list before it is deleted, so no search can meet a dying application.
            // A pointer that isn't listed is left alone, not deleted.
            m_pUserAppArray->RemoveAt(i);
            delete pApp;
            return;
        }
    }
}


void QvWinApp::About()
{
    m_shell.Get<AboutServices>().RunAboutDialog();
}

// ---- cursors ----

void QvWinApp::SetWaitCursor()
{
    // A null instance loads a shared system cursor, which must not be destroyed. It shows until
    // the next SetCursor, which a window's WM_SETCURSOR handling may bring as soon as the mouse
    // moves.
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void QvWinApp::SetArrowCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void QvWinApp::SetCrossCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_CROSS));
}

void QvWinApp::SetNoCursor()
{
    SetCursor(LoadCursor(nullptr, IDC_NO));
}
