// The session object: start and end of the session with the server, the
// open applications, the server record behind the list sources, the
// command states and the services the framework asks of the session.
#include "session/qvwinapp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/qvsoftdlg.h"
#include "dialogs/qvsoftpsh.h"
#include "editor/editorshell.h"
#include "editor/mdiedit.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "session/linkapi.h"
#include "qvmnfrm.h"
#include "qvpalmgr.h"
#include "qvservice.h"
#include "qvtoolbr.h"
#include "qvvif.h"
#include "records/qvfield.h"
#include "session/qvmenu.h"
#include "session/sessionshell.h"
#include "session/sessstr.h"
#include "session/svrrec.h"
#include "session/userapp.h"
#include "zelapi.h"

namespace {

template <size_t N>
void CopyText(char (&buffer)[N], const char* lpszText)
{
    lstrcpynA(buffer, lpszText != nullptr ? lpszText : "", static_cast<int>(N));
}

}  // namespace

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
    QvCmdInterface::m_pCmdHandler = m_pCommandHandler.get();
}

QvWinApp::~QvWinApp()
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i)
        delete m_pUserAppArray->GetAt(i);
    if (m_pUserAppArray->GetSize() > 0)
        m_pUserAppArray->RemoveAt(0, m_pUserAppArray->GetSize());
    delete m_pServerRec;
    if (m_pMainMenu != nullptr)
        m_pMainMenu->Detach();
    delete m_pMainMenu;
    if (QvCmdInterface::m_pCmdHandler == m_pCommandHandler.get())
        QvCmdInterface::m_pCmdHandler = nullptr;
}

void QvWinApp::Register()
{
    SetFaultHandler(this);
    QvServices::SetAll<QvFrameServices, QvListServices, QvRecordServices, QvDialogServices, QvDesignFileServices,
                       QvCanvasMenuServices, QvItemServices, QvBlockRecordServices, QvProgramWindowServices,
                       QvVirtualValueServices, QvClipServices>(this);
}

void QvWinApp::Unregister()
{
    QvServices::SetAll<QvFrameServices, QvListServices, QvRecordServices, QvDialogServices, QvDesignFileServices,
                       QvCanvasMenuServices, QvItemServices, QvBlockRecordServices, QvProgramWindowServices,
                       QvVirtualValueServices, QvClipServices>(static_cast<QvWinApp*>(nullptr));
    if (GetFaultHandler() == this)
        SetFaultHandler(nullptr);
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
    if (HWND hFrame = m_shell.Get<HelperShellServices>().GetFrameWindow())
        SetParent(hFrame);

    int nResult;
    if (m_bOffline) {
        nResult = QvInitFlowsmith(line.nUnused7, line.nCustomer, line.nStopFlag, "", nullptr, line.nClosingMarker,
                                  line.szUserId, m_shell.Get<SessionOptionServices>().GetLogLevel(),
                                  m_shell.Get<SessionOptionServices>().GetLogInterval(), "2", "2", 636, 0);
    } else {
        nResult =
            QvInitFlowsmith(line.nUnused7, line.nCustomer, line.nStopFlag, line.szPasswordToken, line.szServerAddress,
                            line.nClosingMarker, line.szUserId, m_shell.Get<SessionOptionServices>().GetLogLevel(),
                            m_shell.Get<SessionOptionServices>().GetLogInterval(), line.szContextId, line.szLocationId,
                            line.nSslPort, line.nSslLevel);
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
                std::snprintf(text, sizeof text, static_cast<const char*>(format), line.szServerText,
                              m_szServerVersion);
                CopyText(m_szServerText, text);
            }
        }
    }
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
    SetWaitCursor();
    const int nResult = QvTermFlowsmith();
    SetArrowCursor();
    return nResult != 0 ? 1 : 0;
}

// ---- open applications ----

QvUserApp* QvWinApp::GetActiveUserApp()
{
    if (!m_pUserAppArray)
        return nullptr;
    // A host without program windows (a batch host) shows none.
    ProgramWindowServices* pWindows = m_shell.Find<ProgramWindowServices>();
    Program* pProgram = pWindows != nullptr ? pWindows->GetActiveProgram() : nullptr;
    if (pProgram == nullptr)
        return nullptr;
    const std::string name = BaseNameOf(pProgram->GetFileName());
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i) {
        auto* pApp = static_cast<QvUserApp*>(m_pUserAppArray->GetAt(i));
        // An application whose program is gone (its unlock was refused) is
        // no longer the one a page window shows.
        if (pApp->GetProgram() != nullptr && pApp->GetText(UA_NAME).Compare(name.c_str()) == 0)
            return pApp;
    }
    return nullptr;
}

QvUserApp* QvWinApp::FindUserAppByName(const char* lpszName)
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i) {
        auto* pApp = static_cast<QvUserApp*>(m_pUserAppArray->GetAt(i));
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
    m_pUserAppArray->Add(pApp);
}

void QvWinApp::RemoveUserApp(QvUserApp* pApp)
{
    for (int i = 0; i < m_pUserAppArray->GetSize(); ++i) {
        if (m_pUserAppArray->GetAt(i) == pApp) {
            m_pUserAppArray->RemoveAt(i);
            delete pApp;
            return;
        }
    }
}

// ---- server record and lists ----

QvServerRec* QvWinApp::GetServerRec(int nFilter)
{
    if (m_pServerRec == nullptr)
        m_pServerRec = new QvServerRec(nFilter);
    return m_pServerRec;
}

void QvWinApp::ReleaseServerRec()
{
    delete m_pServerRec;
    m_pServerRec = nullptr;
}

namespace {

int FilterOf(WORD wListCode)
{
    switch (wListCode) {
    case LS_APPS_NEW: return 2;
    case LS_APPS_OPEN: return 1;
    case LS_APPS_SAVEAS: return 6;
    case LS_APPS_DELETE: return 3;
    case LS_APPS_IMPORT: return 4;
    case LS_APPS_LOCKS: return 5;
    default: return -1;
    }
}

}  // namespace

BOOL QvWinApp::GetListData(WORD wListCode, QvFieldValue& rValue)
{
    switch (wListCode) {
    case LS_FUNCTIONS:
    case LS_VOICE_ITEMS:
    case LS_FAX_ITEMS:
    case LS_IMPORTS:
    case LS_USED_RESPERM: {
        static const struct {
            WORD code, field;
        } kAppFields[] = {{LS_FUNCTIONS, UA_FUNCTIONS}, {LS_VOICE_ITEMS, UA_VOICE_ITEMS},
                          {LS_FAX_ITEMS, UA_FAX_ITEMS}, {LS_IMPORTS, UA_IMPORTS},
                          {LS_USED_RESPERM, UA_RESPERM_LISTS}};
        WORD wField = 0;
        for (const auto& entry : kAppFields)
            if (entry.code == wListCode)
                wField = entry.field;
        rValue.SetFieldID(wField);
        rValue.SetSoftRec(GetActiveUserApp());
        return rValue.GetSoftRec() != nullptr;
    }
    case LS_APPS_NEW:
    case LS_APPS_OPEN:
    case LS_APPS_SAVEAS:
    case LS_APPS_DELETE:
    case LS_APPS_IMPORT:
    case LS_APPS_LOCKS:
        rValue.SetSoftRec(GetServerRec(FilterOf(wListCode)));
        rValue.SetFieldID(SR_APPLICATIONS);
        return TRUE;
    case LS_PROMPTS:
    case LS_RESPERM_LISTS:
    case LS_LANGUAGES:
    case LS_VOLUMES: {
        const WORD wField = wListCode == LS_PROMPTS         ? SR_PROMPTS
                            : wListCode == LS_RESPERM_LISTS ? SR_RESPERM_LISTS
                            : wListCode == LS_LANGUAGES     ? SR_LANGUAGES
                                                            : SR_VOLUMES;
        rValue.SetSoftRec(GetServerRec(-1));
        rValue.SetFieldID(wField);
        return TRUE;
    }
    }
    QV_CHECK(!"a list source code");
    return FALSE;
}

int QvWinApp::FindResPermList(long lListId)
{
    return GetServerRec(-1)->FindResPermList(lListId);
}

int QvWinApp::FindLanguage(long lLanguageId)
{
    return GetServerRec(-1)->FindLanguage(lLanguageId);
}

void QvWinApp::RefreshListData(WORD wListCode)
{
    if (wListCode == LS_IMPORTS)
        return;
    QV_CHECK(wListCode>=LS_APPS_NEW && wListCode<=LS_APPS_LOCKS);
    ReleaseServerRec();
    QvUserApp* pActive = GetActiveUserApp();
    GetServerRec(FilterOf(wListCode))->FillApplications(pActive != nullptr ? pActive->GetInt(UA_ID) : 0);
}

void QvWinApp::PumpListData(WORD wListCode, void* pPayload)
{
    if (wListCode == LS_IMPORTS)
        return;
    QV_CHECK(wListCode>=LS_APPS_NEW && wListCode<=LS_APPS_LOCKS);
    // The notification's payload carries the insertion position.
    const int nPosition = static_cast<int>(reinterpret_cast<INT_PTR>(pPayload));
    GetServerRec(-1)->FillApplicationsFrom(nPosition);
}

// ---- commands and menus ----

bool QvWinApp::IsPaletteShown()
{
    // The Palette command shows and hides the frame's docked palette.
    QvPaletteManager* pManager = m_pMainFrame != nullptr ? m_pMainFrame->GetPaletteManager() : nullptr;
    return pManager != nullptr && pManager->GetPalette() != nullptr;
}

bool QvWinApp::IsFullScreen()
{
    return m_pMainFrame != nullptr && m_pMainFrame->IsFullScreen();
}

void QvWinApp::GetCommandConditions(QvCommandConditions& c)
{
    c = QvCommandConditions();
    c.bPalette = IsPaletteShown();
    c.bFullScreen = IsFullScreen();
    QvUserApp* pApp = GetActiveUserApp();
    if (pApp == nullptr)
        return;
    c.bActive = true;
    c.bComplete = pApp->IsComplete();
    c.bExported = pApp->IsExported();
    c.bImports = pApp->GetImportCount() > 0;
    c.nKind = pApp->GetSelectionKind();
    c.nCount = pApp->GetSelectionCount();
    c.bBlockClip = !IsBlockClipEmpty();
    c.bEditingNote = pApp->IsEditingTextNote();
}

void QvWinApp::UpdateCommands()
{
    m_pCommandHandler->Update(*this);
    if (m_pMainMenu == nullptr) {
        HWND hFrame = m_shell.Get<HelperShellServices>().GetFrameWindow();
        HMENU hMenuBar = hFrame != nullptr ? GetMenu(hFrame) : nullptr;
        if (hMenuBar != nullptr) {
            m_pMainMenu = new QvMainMenu;
            m_pMainMenu->Attach(hMenuBar);
        }
    }
    if (m_pMainMenu != nullptr) {
        m_pMainMenu->Update();
        HWND hFrame = m_shell.Get<HelperShellServices>().GetFrameWindow();
        if (hFrame != nullptr && m_pMainMenu->Changed())
            DrawMenuBar(hFrame);
    }
    if (m_pToolBar != nullptr)
        m_pToolBar->Update();
}

void QvWinApp::ShowBlockMenu(UIObject* pObject, POINT screen)
{
    auto* pBlock = dynamic_cast<PowerBlock*>(pObject);
    QV_CHECK(pBlock!=nullptr);
    // The block was selected by the right click: its menu shows the states
    // of that selection.
    UpdateCommands();
    QvPBCtxtMenu menu(pBlock);
    menu.CreatePopup();
    menu.Build();
    menu.Update();
    menu.TrackPopup(TPM_RIGHTBUTTON, screen.x, screen.y, m_shell.Get<HelperShellServices>().GetFrameWindow());
}

void QvWinApp::ShowPageMenu(POINT screen)
{
    UpdateCommands();
    QvUserAppCtxtMenu menu;
    menu.CreatePopup();
    menu.Build();
    menu.Update();
    menu.TrackPopup(TPM_RIGHTBUTTON, screen.x, screen.y, m_shell.Get<HelperShellServices>().GetFrameWindow());
}


// ---- records, help and view ----

int QvWinApp::GetMinPasswordLength()
{
    if (m_bOffline)
        return 0;
    int16_t nLength = 0;
    return QvGetCustProf(0, &nLength) == 0 ? nLength : 0;
}

QvSoftRecDataLink* QvWinApp::MakeUserApp(const char* lpszName)
{
    return new QvUserApp(&m_shell, lpszName);
}

int QvWinApp::EditInDialog(QvSoftRec& rRecord, WORD wDlgDefId, WORD wHelpId)
{
    return QvEditInDialog(rRecord, wDlgDefId, wHelpId);
}

int QvWinApp::EditInPropertySheet(QvSoftRec& rRecord) { return QvEditInPropertySheet(rRecord); }

void QvWinApp::ShowHelp(WORD wHelpId)
{
    char dir[MAX_PATH] = {};
    if (!GetHelpDir(dir))
        dir[0] = '\0';
    const std::string path = std::string(dir) + "qvdesk.hlp>proc4";
    HWND hOwner = m_shell.Get<HelperShellServices>().GetFrameWindow();
    if (wHelpId == 0)
        WinHelpA(hOwner, path.c_str(), HELP_CONTENTS, 0);
    else
        WinHelpA(hOwner, path.c_str(), HELP_CONTEXT, wHelpId);
}

void QvWinApp::AttachView(HWND hWnd)
{
    if (m_hAttachedView != nullptr)
        DetachView(m_hAttachedView);
    m_hAttachedView = nullptr;
    QvAttachView(hWnd);
    m_hAttachedView = hWnd;
}

void QvWinApp::DetachView(HWND hWnd)
{
    if (QvDetachView(hWnd) == 0)
        m_hAttachedView = nullptr;
}

void QvWinApp::About()
{
    m_shell.Get<AboutServices>().RunAboutDialog();
}

// ---- cursors ----

void QvWinApp::SetWaitCursor()
{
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
