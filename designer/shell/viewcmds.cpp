// The frame's commands that change how pages are shown rather than what
// they hold: the option switches, the diagnostics and log levels with their
// pop-ups, zoom, scrolling, rerouting, menu help, help, the tutorial and the
// online documentation.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "canvas/scrollbar.h"
#include "canvas/statline.h"
#include "dialogs/scale.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "qvflthnd.h"
#include "qvhandle.h"
#include "qvmsgbox.h"
#include "qvvif.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"

#include <shellapi.h>

const OptionSwitch kOptionSwitches[kOptionSwitchCount] = {
    {CM_OPT_SMARTROUTING, UIOPT_SMART_ROUTING}, {CM_VIEW_STATUSLINE, UIOPT_STATUS_LINE},
    {CM_VIEW_TOOLBAR, UIOPT_TOOL_BAR},          {CM_OPT_LABELSTUBS, UIOPT_LABEL_STUB_GOTOS},
    {CM_OPT_CONFIRM, UIOPT_CONFIRM_DELETES},    {CM_OPT_AUTONAME, UIOPT_AUTO_NAME},
    {CM_OPT_OLDTYPES, UIOPT_OLD_VARIABLE_TYPES}, {CM_OPT_SNAPGRID, UIOPT_SNAP_TO_GRID},
    {CM_OPT_PRINTFRAME, UIOPT_PRINT_FRAME},     {CM_VIEW_PAGEGRID, UIOPT_PRINT_GRID},
};

namespace {

std::string DefaultPrinterFromWinIni()
{
    char printer[256] = {};
    ::GetProfileStringA("windows", "device", "NONE", printer, sizeof printer);
    return printer;
}

// The pop-ups' items: text, id and the level bit (diagnostics) or value
// (log) that checks them.
struct LevelItem {
    const char* text;
    UINT id;
    int level;
};
const LevelItem kDiagItems[] = {
    {"None", CM_DIAG_NONE, 1}, {"Low", CM_DIAG_LOW, 2}, {"Medium", CM_DIAG_MEDIUM, 4}, {"High", CM_DIAG_HIGH, 8}};
const LevelItem kLogItems[] = {{"Low", CM_LOG_LOW, 1}, {"Medium", CM_LOG_MEDIUM, 2}, {"High", CM_LOG_HIGH, 3}};

void RefillPopup(HMENU hPopup, const LevelItem* pItems, int count, bool (*isChecked)(int level, int current),
                 int current)
{
    while (::GetMenuItemCount(hPopup) > 0)
        ::DeleteMenu(hPopup, 0, MF_BYPOSITION);
    for (int i = 0; i < count; ++i)
        ::AppendMenuA(hPopup, MF_STRING | (isChecked(pItems[i].level, current) ? MF_CHECKED : MF_UNCHECKED),
                      pItems[i].id, pItems[i].text);
}

}  // namespace

// ---- the option switches ----

void UIMDIFrame::CmOptionSwitch(UINT nId)
{
    for (const OptionSwitch& s : kOptionSwitches) {
        if (s.id != nId)
            continue;
        const bool bOn = !m_app.IsOptionSet(s.bit);
        if (nId == CM_VIEW_PAGEGRID) {
            SwitchPageGrid(bOn);
            return;
        }
        // The model's offer turns with the bit, so the two stay in step.
        if (nId == CM_OPT_OLDTYPES)
            m_app.ToggleBackTypes();
        m_app.SetOption(s.bit, bOn);
        CheckCommand(nId, bOn);
        if (nId == CM_VIEW_STATUSLINE && m_pStatusLine != nullptr)
            m_pStatusLine->Show(bOn);
        else if (nId == CM_VIEW_TOOLBAR && m_pToolBar != nullptr)
            m_pToolBar->Show(bOn);
        return;
    }
}

void UIMDIFrame::SwitchPageGrid(bool bOn)
{
    if (!bOn) {
        m_app.SetOption(UIOPT_PRINT_GRID, false);
        CheckCommand(CM_VIEW_PAGEGRID, false);
    } else if ((m_pfnDefaultPrinter != nullptr ? m_pfnDefaultPrinter() : DefaultPrinterFromWinIni()) != "NONE") {
        m_app.SetOption(UIOPT_PRINT_GRID, true);
        CheckCommand(CM_VIEW_PAGEGRID, true);
    } else if (QvFaultHandlerObj* pHandler = GetFaultHandler()) {
        QvArgList message(IDS_NO_PAGE_GRID);
        pHandler->ReportFault(1, QV_SEV_EXCLAMATION, QV_BTN_OK, QV_ANS_OK, &message, nullptr, 0, __FILE__, __LINE__);
    }
    RemeasureChildren();
    RefreshChildren();
}

// ---- the levels ----

void UIMDIFrame::CmDiagLevel(UINT nId)
{
    // The items sit in a nested pop-up, which the check-mark test does not
    // search: the level is set every time.
    if (IsCommandChecked(nId))
        return;
    for (const LevelItem& item : kDiagItems)
        if (item.id == nId)
            m_app.SetDiagLevel(item.level);
}

void UIMDIFrame::CmLogLevel(UINT nId)
{
    if (IsCommandChecked(nId))
        return;
    for (const LevelItem& item : kLogItems)
        if (item.id == nId)
            m_app.SetLogLevel(item.level);
}

void UIMDIFrame::EvInitMenuPopup(HMENU hPopup, UINT, bool bSysMenu)
{
    DefaultProcessing();
    if (!bSysMenu && hPopup != nullptr) {
        FillLevelPopup(hPopup);
        FillEditPopup(hPopup);
    }
}

void UIMDIFrame::FillLevelPopup(HMENU hPopup)
{
    // Known by their first item, wherever the Options menu puts them.
    const UINT first = ::GetMenuItemID(hPopup, 0);
    if (first >= CM_DIAG_LOW && first <= CM_DIAG_NONE)
        RefillPopup(
            hPopup, kDiagItems, static_cast<int>(std::size(kDiagItems)),
            [](int level, int current) { return (current & level) != 0; }, m_app.GetDiagLevel());
    else if (first >= CM_LOG_LOW && first <= CM_LOG_HIGH)
        RefillPopup(
            hPopup, kLogItems, static_cast<int>(std::size(kLogItems)),
            [](int level, int current) { return level == current; }, m_app.GetLogLevel());
}

// ---- zoom ----

EditChild* UIMDIFrame::ZoomPaneOrTell(UINT nNoWindowText)
{
    EditChild* pEditor = EditorOrTell(nullptr, nNoWindowText);
    if (pEditor == nullptr)
        return nullptr;
    if (pEditor->GetMode() == MODE_NOTE_EDIT)
        pEditor->EndTextEdit();
    return pEditor;
}

void UIMDIFrame::KeepZoom(int nPercent)
{
    if (QvWinApp* pSession = m_app.GetSession())
        if (QvUserApp* pApp = pSession->GetActiveUserApp())
            pApp->SetZoomLevel(nPercent);
}

void UIMDIFrame::ApplyZoom(EditChild& editor, int nPercent, int nStep)
{
    editor.SetZoom(nPercent, nStep);
    KeepZoom(nPercent);
    RebuildDragImages(editor);
}

// A step is n percent larger than step n - 1, so the next step is the
// current zoom plus n + 1.
void UIMDIFrame::CmZoomIn()
{
    EditChild* pEditor = ZoomPaneOrTell(IDS_SELECT_PROGRAM_WINDOW);
    if (pEditor == nullptr)
        return;
    const int n = pEditor->SnapZoom();
    const int percent = pEditor->GetZoom() + n + 1;
    if (percent > 100)
        ApplyZoom(*pEditor, 100, 11);
    else
        ApplyZoom(*pEditor, percent, n + 1);
}

void UIMDIFrame::CmZoomOut()
{
    EditChild* pEditor = ZoomPaneOrTell(IDS_SELECT_PROGRAM_WINDOW);
    if (pEditor == nullptr)
        return;
    const int n = pEditor->SnapZoom();
    const int percent = pEditor->GetZoom() - n;
    if (percent > 34)
        ApplyZoom(*pEditor, percent, n - 1);
    else
        ApplyZoom(*pEditor, 35, 1);
}

void UIMDIFrame::CmZoomNormal()
{
    if (EditChild* pEditor = ZoomPaneOrTell(IDS_SELECT_SCALE_WINDOW))
        ApplyZoom(*pEditor, 100, 11);
}

void UIMDIFrame::CmSetZoom()
{
    EditChild* pEditor = ZoomPaneOrTell(IDS_SELECT_SCALE_WINDOW);
    if (pEditor == nullptr)
        return;
    int zoom = pEditor->GetZoom();
    TScaleDialog dialog(this, &zoom);
    if (dialog.Execute() == IDOK) {
        // Step 0: the next step in or out snaps the zoom first.
        pEditor->SetZoom(zoom, 0);
        KeepZoom(zoom);
    }
    RebuildDragImages(*pEditor);
}

// ---- scrolling ----

namespace {

// What a scrolling command does to the canvas (bar 0 vertical, 1
// horizontal; direction 2 up or left, 3 down or right; amount 4 a line, 5 a
// page, 6 to the start), and the key it gives a note's edit instead (0:
// nothing moves).
struct ScrollAction {
    UINT id;
    int bar;
    int direction;
    int amount;
    UINT noteKey;
};
const ScrollAction kScrolls[] = {
    {CM_PAGE_UP, 0, 2, 5, 0},         {CM_PAGE_DOWN, 0, 3, 5, 0},      {CM_PAGE_LEFT, 1, 2, 5, 0},
    {CM_PAGE_RIGHT, 1, 3, 5, 0},      {CM_LINE_UP, 0, 2, 4, VK_UP},    {CM_LINE_DOWN, 0, 3, 4, VK_DOWN},
    {CM_LINE_LEFT, 1, 2, 4, VK_LEFT}, {CM_LINE_RIGHT, 1, 3, 4, VK_RIGHT}, {CM_SCROLL_HOME, 0, 2, 6, VK_HOME},
    {CM_SCROLL_TOP, 0, 2, 6, 0},
};

// The bar moves, then the view follows to the bar's new place.
void ScrollCanvas(EditChild& editor, int bar, int direction, int amount)
{
    editor.Scroll(bar, direction, amount);
    if (ScrollBar* pBar = editor.GetScrollBarPane(bar == 1))
        editor.SetScrollPosition(pBar->GetPosition(), bar == 1);
}

}  // namespace

void UIMDIFrame::CmScroll(UINT nId)
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr)
        return;
    for (const ScrollAction& action : kScrolls) {
        if (action.id != nId)
            continue;
        if (pEditor->GetMode() == MODE_NOTE_EDIT) {
            // The keys move the caret in the note being edited.
            if (HWND hEdit = pEditor->GetNoteEditControl(); hEdit != nullptr && action.noteKey != 0) {
                ::SendMessageA(hEdit, WM_KEYDOWN, action.noteKey, 1);
                ::SendMessageA(hEdit, WM_KEYUP, action.noteKey, 0xC0000001);
            }
            return;
        }
        ScrollCanvas(*pEditor, action.bar, action.direction, action.amount);
        if (nId == CM_SCROLL_HOME)
            ScrollCanvas(*pEditor, 1, 2, 6);
        return;
    }
}

// ---- menu help ----

namespace {

// The top-level pop-ups by their own text, so that the system menu of a
// maximized page window in front of File shifts nothing.
struct PopupHelp {
    const char* name;
    UINT text;
};
const PopupHelp kPopupHelp[] = {
    {"File", IDS_MENU_HELP_FIRST},       {"Edit", IDS_MENU_HELP_FIRST + 1},    {"View", IDS_MENU_HELP_FIRST + 2},
    {"Define", IDS_MENU_HELP_FIRST + 3}, {"Options", IDS_MENU_HELP_FIRST + 6}, {"Window", IDS_MENU_HELP_FIRST + 7},
    {"Help", IDS_MENU_HELP_FIRST + 8},
};

}  // namespace

void UIMDIFrame::EvMenuSelect(UINT nItem, UINT nFlags, HMENU hMenu)
{
    DefaultProcessing();
    ShowMenuHelp(nItem, nFlags, hMenu);
}

void UIMDIFrame::ShowMenuHelp(UINT nItem, UINT nFlags, HMENU hMenu)
{
    if (nFlags == 0xFFFF && hMenu == nullptr) {
        SetStatusText(nullptr, false);
        return;
    }
    if ((nFlags & MF_POPUP) != 0) {
        // Only the menu bar's own pop-ups have a text; a nested one changes
        // nothing.
        if (hMenu == nullptr || hMenu != ::GetMenu(HWindow))
            return;
        char name[32] = {};
        ::GetMenuStringA(hMenu, nItem, name, sizeof name, MF_BYPOSITION);
        std::string shown;
        for (const char* p = name; *p != '\0'; ++p)
            if (*p != '&')
                shown += *p;
        for (const PopupHelp& popup : kPopupHelp)
            if (shown == popup.name) {
                SetStatusTextId(popup.text, false);
                return;
            }
        return;
    }
    char text[128] = {};
    if (nItem != 0 && ::LoadStringA(m_app.GetHandle(), nItem, text, sizeof text) > 0)
        SetStatusText(text, false);
    else
        SetStatusText(nullptr, false);
}

// ---- help, tutorial and online documentation ----

void UIMDIFrame::CmHelp(UINT nId)
{
    const struct {
        UINT id;
        const char* file;
        UINT command;
        ULONG_PTR data;
    } topics[] = {{CM_HELP_TOPICS, "qvdesk.hlp", HELP_FINDER, 0},
                  {CM_HELP_OVERVIEW, "qvdesk.hlp>proc4", HELP_CONTEXT, 10020},
                  {CM_HELP_USING, "qvdesk.hlp>proc4", HELP_HELPONHELP, 0}};
    char dir[QV_PATH_SIZE] = {};
    if (!GetHelpDir(dir))
        dir[0] = '\0';
    for (const auto& topic : topics) {
        if (topic.id != nId)
            continue;
        // HelpDir as stored, the file name behind it; a path that does not
        // fit is not asked for.
        char path[QV_PATH_SIZE];
        const int n = std::snprintf(path, sizeof path, "%s%s", dir, topic.file);
        if (n <= 0 || n >= static_cast<int>(sizeof path)) {
            UIMessageBox("The help folder's path is too long for help to be shown.", nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Without its file the viewer would show nothing, or ask where the
        // file is: a missing file is said as such. ">window" is no part of
        // the file's name.
        std::string file(path);
        const size_t window = file.find('>');
        if (window != std::string::npos)
            file.erase(window);
        const DWORD attributes = ::GetFileAttributesA(file.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            UIMessageBox("No help file is installed: %s was not found.", nullptr, MB_OK | MB_ICONINFORMATION,
                         file.c_str());
            return;
        }
        if (!::WinHelpA(HWindow, path, topic.command, topic.data))
            UIMessageBox("The help viewer could not show %s.", nullptr, MB_OK | MB_ICONEXCLAMATION, file.c_str());
        return;
    }
}

void UIMDIFrame::CmTutorial()
{
    char dir[QV_PATH_SIZE] = {};
    if (!GetHelpDir(dir))
        dir[0] = '\0';
    if (std::strlen(dir) >= _MAX_DIR) {
        UIMessageBox("The help folder's path is too long for the tutorial to be started.", nullptr,
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    char drive[_MAX_DRIVE] = {};
    char folder[_MAX_DIR] = {};
    _splitpath(dir, drive, folder, nullptr, nullptr);
    // Without a folder the name would be looked up in the current one,
    // which holds files from the server.
    if (drive[0] == '\0' && folder[0] == '\0') {
        UIMessageBox("No tutorial is installed: no help folder is set in which to find fstutor.EXE.", nullptr,
                     MB_OK | MB_ICONINFORMATION);
        return;
    }
    char path[QV_PATH_SIZE] = {};
    const int n = std::snprintf(path, sizeof path, "%s%sfstutor.EXE", drive, folder);
    if (n <= 0 || n >= static_cast<int>(sizeof path)) {
        UIMessageBox("The help folder's path is too long for the tutorial to be started.", nullptr,
                     MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        const std::string text = std::string("No tutorial is installed: ") + path + " was not found.";
        UIMessageBoxWhole(text.c_str(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The program path and two empty texts as its arguments.
    char commandLine[QV_PATH_SIZE + 16];
    std::snprintf(commandLine, sizeof commandLine, "\"%s\" \"\" \"\"", path);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(path, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        const std::string text =
            std::string("The tutorial ") + path + " could not be started: " + QvLastErrorText() + ".";
        UIMessageBoxWhole(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

std::string OnlineDocsAddress(const char* host)
{
    // The server's address came with the launch line: a character that no
    // host name holds (a quote, a blank) is percent-encoded, so that it can
    // never end the address in the browser's command line.
    std::string address = "http://";
    for (const char* p = host; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) != 0 || std::strchr("-._~:[]", c) != nullptr) {
            address += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address + "/vxmgr/vxaa/en-us/default.asp";
}

void UIMDIFrame::CmOnlineDocs()
{
    QvWinApp* pSession = m_app.GetSession();
    const char* host = pSession != nullptr && !pSession->IsOffline() && pSession->GetServerAddress()[0] != '\0'
                           ? pSession->GetServerAddress()
                           : "localhost";
    const std::string address = OnlineDocsAddress(host);
    if (address.size() >= QV_PATH_SIZE) {
        UIMessageBoxWhole(("The online documentation cannot be opened: its address is too long (" +
                           std::to_string(address.size()) + " characters).")
                              .c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32)
        return;
    UIMessageBoxWhole(("The online documentation " + address + " could not be opened: " + OnlineDocsFailure(result) +
                       ".")
                          .c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
}

std::string OnlineDocsFailure(INT_PTR result)
{
    switch (result) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
        return "no web browser is set up to open web addresses";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "the web browser set up to open web addresses was not found";
    case ERROR_BAD_FORMAT:
        return "the web browser set up to open web addresses is not a program";
    case 0:
    case SE_ERR_OOM:
        return "the system is out of memory";
    case SE_ERR_ACCESSDENIED:
        return "the web browser set up to open web addresses may not be started";
    default:
        return "the system could not start the web browser (error " + std::to_string(result) + ")";
    }
}

// ---- rerouting ----

void UIMDIFrame::CmRerouteLine()
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr)
        return;
    int marked = 0;
    for (ListIterator it(pEditor->GetSelection()); it;)
        if (auto* pGoto = dynamic_cast<Goto*>(&it++)) {
            pGoto->ClearFlags(GF_MANUAL);
            pGoto->MarkForReroute();
            ++marked;
        }
    if (marked == 0) {
        UIMessageBoxRes(IDS_SELECT_GOTO, nullptr, MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    // The user's new route replaces the one kept: a change of the program,
    // where a route worked out for showing the page is none.
    if (Page* pPage = pEditor->GetPage())
        pPage->SetModified();
    pEditor->RouteMarkedGotos();
}

void UIMDIFrame::CmRerouteAll()
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr || pEditor->GetPage() == nullptr)
        return;
    for (ListIterator blocks(pEditor->GetPage()->GetBlocks()); blocks;)
        for (ListIterator gotos(static_cast<PowerBlock&>(blocks++).GetGotos()); gotos;) {
            Goto& line = static_cast<Goto&>(gotos++);
            line.ClearFlags(GF_MANUAL);
            line.MarkForReroute();
        }
    // The user's new routes replace the ones kept: a change of the program.
    pEditor->GetPage()->SetModified();
    pEditor->RouteMarkedGotos();
}

// ---- the application's activation ----

void UIMDIFrame::EvActivateApp(bool bActive, DWORD)
{
    DefaultProcessing();
    // A drag cannot end well once another program has the mouse.
    if (bActive)
        return;
    CancelDrags();
}
