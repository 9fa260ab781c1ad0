// The main frame's response table and the commands it handles itself or
// hands to the session; the frame's open and save of local design files.
#include <cstdio>
#include <cstring>

#include "canvas/statline.h"
#include "dialogs/saveprog.h"
#include "editor/editchild.h"
#include "editor/mdichild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "file/designfile.h"
#include "objects/page.h"
#include "objects/program.h"
#include "qvintabw.h"
#include "qvmsgbox.h"
#include "session/qvmenu.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "zelapi.h"

DEFINE_RESPONSE_TABLE1(UIMDIFrame, TMDIFrame)
    EV_COMMAND_AND_ID(CM_FILE_NEW, CmSessionCommand),
    EV_COMMAND(CM_VIEW_PALETTE, CmPalette),
    EV_COMMAND(CM_FULLSCREEN, CmFullScreen),
    EV_COMMAND(CM_OLD_POWERBLOCKS, CmOldPowerBlocks),
    EV_COMMAND(CM_FILE_EXIT, CmExit),
    EV_COMMAND(CM_FILE_CLOSE, CmFileClose),
    EV_COMMAND_AND_ID(CM_DEFINE_VOICE, CmDefineItems),
    EV_COMMAND_AND_ID(CM_DEFINE_FAX, CmDefineItems),
    EV_COMMAND_AND_ID(CM_IMPORT, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_EXPORT, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_ABOUT, CmSessionCommand),
    EV_COMMAND(CM_FILE_OPEN, CmFileOpen),
    EV_COMMAND_AND_ID(CM_FILE_SAVE, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_FILE_SAVEAS, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_AUTOSAVE_OPTIONS, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_REMOVE_IMPORT, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_UNDO_EXPORT, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_FILE_DELETE, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_FILE_LOCKS, CmSessionCommand),
    EV_COMMAND_AND_ID(CM_FILE_PROPERTIES, CmSessionCommand),
    EV_COMMAND_RANGE(CM_RECENT_FIRST, CM_RECENT_LAST, CmRecent),
    // Viewing, routing, the switches, the levels and help (viewcmds.cpp).
    EV_COMMAND_AND_ID(CM_OPT_SMARTROUTING, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_VIEW_STATUSLINE, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_VIEW_TOOLBAR, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_OPT_LABELSTUBS, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_OPT_CONFIRM, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_OPT_AUTONAME, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_OPT_OLDTYPES, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_OPT_SNAPGRID, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_OPT_PRINTFRAME, CmOptionSwitch),
    EV_COMMAND_AND_ID(CM_VIEW_PAGEGRID, CmOptionSwitch),
    EV_COMMAND_RANGE(CM_DIAG_LOW, CM_DIAG_NONE, CmDiagLevel),
    EV_COMMAND_RANGE(CM_LOG_LOW, CM_LOG_HIGH, CmLogLevel),
    EV_WM_INITMENUPOPUP,
    EV_COMMAND(CM_ZOOM_IN, CmZoomIn),
    EV_COMMAND(CM_ZOOM_OUT, CmZoomOut),
    EV_COMMAND(CM_ZOOM_NORMAL, CmZoomNormal),
    EV_COMMAND(CM_SET_ZOOM, CmSetZoom),
    EV_COMMAND_RANGE(CM_PAGE_UP, CM_SCROLL_TOP, CmScroll),
    EV_WM_MENUSELECT,
    EV_COMMAND_AND_ID(CM_HELP_TOPICS, CmHelp),
    EV_COMMAND_AND_ID(CM_HELP_OVERVIEW, CmHelp),
    EV_COMMAND_AND_ID(CM_HELP_USING, CmHelp),
    EV_COMMAND(CM_TUTORIAL, CmTutorial),
    EV_COMMAND(CM_ONLINE_DOCS, CmOnlineDocs),
    EV_COMMAND(CM_REROUTE_LINE, CmRerouteLine),
    EV_COMMAND(CM_REROUTE_ALL, CmRerouteAll),
    EV_WM_ACTIVATEAPP,
    // Printing a flow and the printer set-up (printflowcmds.cpp).
    EV_COMMAND(CM_PRINT_FLOW, CmPrintFlow),
    EV_COMMAND(CM_PRINT_SETUP, CmPrintSetup),
    // The printed reports (reportcmds.cpp).
    EV_COMMAND_AND_ID(CM_PRINT_BLOCKS, CmPrintReport),
    EV_COMMAND_AND_ID(CM_PRINT_SUPERBLOCKS, CmPrintReport),
    EV_COMMAND_AND_ID(CM_PRINT_ITEMS, CmPrintReport),
    // The build commands (buildcmds.cpp).
    EV_COMMAND(CM_BUILD_PROGRAM, CmBuildProgram),
    EV_COMMAND(CM_BUILD_LIBRARY, CmBuildLibrary),
    // Editing from the frame: Delete, Cut, Copy, Paste, Esc, the label
    // fonts, a block's outputs, notes and comments, the block commands.
    EV_COMMAND(CM_EDIT_DELETE, CmEditDelete),
    EV_COMMAND(CM_EDIT_CUT, CmEditCut),
    EV_COMMAND(CM_EDIT_COPY, CmEditCopy),
    EV_COMMAND(CM_EDIT_PASTE, CmEditPaste),
    EV_COMMAND(CM_PASTE_CANCEL, CmPasteCancel),
    EV_COMMAND_AND_ID(CM_BLOCK_FONT, CmLabelFont),
    EV_COMMAND_AND_ID(CM_PALETTE_FONT, CmLabelFont),
    EV_COMMAND_AND_ID(CM_DEFAULT_NOTE_FONT, CmLabelFont),
    EV_COMMAND_AND_ID(CM_OUTPUTS_NONE, CmOutputs),
    EV_COMMAND_AND_ID(CM_OUTPUTS_SHOW_ALL, CmOutputs),
    EV_COMMAND_AND_ID(CM_OUTPUTS_HIDE_ALL, CmOutputs),
    EV_COMMAND_RANGE(CM_OUTPUT_FIRST, CM_OUTPUT_LAST, CmOutputs),
    EV_COMMAND(CM_CREATE_NOTE, CmCreateTextNote),
    EV_COMMAND(CM_EDIT_NOTE, CmEditTextNote),
    EV_COMMAND(CM_NOTE_FONT, CmTextNoteFont),
    EV_COMMAND(CM_SUPERBLOCK_COMMENT, CmSuperBlockComment),
    EV_COMMAND(CM_PROGRAM_COMMENT, CmProgramComment),
    EV_COMMAND(CM_CONFIGURE, CmConfigure),
    EV_COMMAND(CM_BLOCK_PROPERTIES, CmBlockProperties),
    EV_COMMAND(CM_STUB_LINE, CmStubLine),
    EV_COMMAND(CM_RENAME, CmRename),
    // Find.
    EV_COMMAND(CM_FIND, CmFind),
    // The model's notifications, the go-to and open-by-path messages, Run
    // and the debugger's ids, whose enablers change nothing (notify.cpp).
    EV_MESSAGE(UM_MODELNOTIFY, EvModelNotify),
    EV_MESSAGE(UM_SHOWBLOCK, EvShowBlock),
    EV_MESSAGE(UM_OPENPROGRAMFILE, EvOpenByPath),
    EV_COMMAND(CM_RUN, CmRun),
    EV_COMMAND_AND_ID(CM_RUN_IDLE, CmDebugger),
    EV_COMMAND(CM_DEBUG_NAMES, CmSelectedNames),
    EV_COMMAND_RANGE(CM_DEBUG_FIRST, CM_DEBUG_NAMES - 1, CmDebugger),
    EV_COMMAND_RANGE(CM_DEBUG_NAMES + 1, CM_DEBUG_LAST, CmDebugger),
    EV_COMMAND_ENABLE(4182, CeDebugger),
    EV_COMMAND_ENABLE(4183, CeDebugger),
    EV_COMMAND_ENABLE(4184, CeDebugger),
    EV_COMMAND_ENABLE(4185, CeDebugger),
    EV_COMMAND_ENABLE(4186, CeDebugger),
    EV_COMMAND_ENABLE(4187, CeDebugger),
    EV_COMMAND_ENABLE(4188, CeDebugger),
    EV_COMMAND_ENABLE(4189, CeDebugger),
    EV_COMMAND_ENABLE(4190, CeDebugger),
    EV_COMMAND_ENABLE(4191, CeDebugger),
    EV_COMMAND_ENABLE(4192, CeDebugger),
    // Pages and the model's definition dialogs (pagecmds.cpp).
    EV_COMMAND(CM_NEW_SUPERBLOCK_PAGE, CmNewSuperBlockPage),
    EV_COMMAND_AND_ID(CM_VIEW_SUPERBLOCKS, CmViewPages),
    EV_COMMAND_AND_ID(CM_VIEW_VERIFYBLOCKS, CmViewPages),
    EV_COMMAND_AND_ID(CM_DEFINE_SUPERBLOCKS, CmDefinePages),
    EV_COMMAND_AND_ID(CM_DEFINE_VERIFYBLOCKS, CmDefinePages),
    EV_COMMAND_AND_ID(CM_DEFINE_STRUCTURES, CmDefineModel),
    EV_COMMAND_AND_ID(CM_DEFINE_DLL, CmDefineModel),
    EV_COMMAND_AND_ID(CM_DEFINE_CUSTOM, CmDefineModel),
    EV_WM_TIMER,
    EV_MESSAGE(UM_RELAYOUT, EvRelayout),
    EV_MESSAGE(WM_QUERYENDSESSION, EvQueryEndSession),
    EV_MESSAGE(WM_ENDSESSION, EvEndSession),
    EV_MESSAGE(UM_QUERYDC, EvQueryKind),
    EV_MESSAGE(UM_OBJECTCHANGED, EvAnswerZero),
    EV_MESSAGE(UM_WAITCURSOR, EvAnswerZero),
    EV_MESSAGE(UM_ARRANGE, EvArrange),
    EV_MESSAGE(UM_ANSWER_2126, EvAnswerZero),
    EV_MESSAGE(UM_PALETTE_TABCHANGED, EvPaletteTab),
    EV_MESSAGE(UM_PALETTE_DRAGBEGIN, EvPaletteDrag),
    EV_WM_CLOSE,
    EV_WM_GETMINMAXINFO,
    EV_WM_SIZE,
    EV_WM_NCMOUSEMOVE,
END_RESPONSE_TABLE;

// ---- the frame's own commands ----

void UIMDIFrame::CmPalette()
{
    if (m_paletteManager.GetPalette() != nullptr) {
        m_paletteManager.DestroyPalette();
    } else {
        m_paletteManager.CreatePalette();
        if (m_pPaletteWindow != nullptr)
            m_pPaletteWindow->FillPaletteManager();
    }
    LayoutClient();
    // The command's check mark follows the palette.
    if (QvWinApp* pSession = m_app.GetSession())
        pSession->UpdateCommands();
}

void UIMDIFrame::CmFullScreen()
{
    m_mainFrame.ToggleFullScreen();
}

void UIMDIFrame::CmOldPowerBlocks()
{
    OpenPaletteWindow(m_app.GetOldBlockPalette(), false);
}

void UIMDIFrame::CmExit()
{
    EndNoteEditing();
    ::SendMessageA(HWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void UIMDIFrame::CmFileClose()
{
    EndNoteEditing();
    TMDIChild* pActive = GetClientWindow()->GetActiveMDIChild();
    if (pActive == nullptr || dynamic_cast<PaletteMDI*>(pActive) != nullptr)
        return;
    ::SendMessageA(pActive->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

// ---- the session's commands ----

// The commands that the session carries out with its own checks and
// messages; the frame only hands them over.
void UIMDIFrame::CmSessionCommand(UINT nId)
{
    static const struct {
        UINT id;
        void (*run)(QvWinApp&);
    } commands[] = {
        {CM_FILE_NEW, [](QvWinApp& s) { s.FileNew(); }},
        {CM_FILE_SAVE, [](QvWinApp& s) { s.FileSave(); }},
        {CM_FILE_SAVEAS, [](QvWinApp& s) { s.FileSaveAs(); }},
        {CM_IMPORT, [](QvWinApp& s) { s.FileImport(); }},
        {CM_REMOVE_IMPORT, [](QvWinApp& s) { s.FileRemoveImport(); }},
        {CM_EXPORT, [](QvWinApp& s) { s.FileExport(); }},
        {CM_UNDO_EXPORT, [](QvWinApp& s) { s.FileUndoExport(); }},
        {CM_FILE_DELETE, [](QvWinApp& s) { s.FileDelete(); }},
        {CM_FILE_LOCKS, [](QvWinApp& s) { s.FileLocks(); }},
        {CM_FILE_PROPERTIES, [](QvWinApp& s) { s.FileProperties(); }},
        {CM_AUTOSAVE_OPTIONS, [](QvWinApp& s) { s.AutoSaveOptions(); }},
        {CM_ABOUT, [](QvWinApp& s) { s.About(); }},
    };
    QvWinApp* pSession = m_app.GetSession();
    if (pSession == nullptr)
        return;
    for (const auto& command : commands)
        if (command.id == nId)
            command.run(*pSession);
}

void UIMDIFrame::CmFileOpen()
{
    QvWinApp* pSession = m_app.GetSession();
    if (pSession == nullptr || pSession->FileOpen(nullptr) != 0)
        return;
    ShowAtStoredZoom();
}

void UIMDIFrame::ShowAtStoredZoom()
{
    EditChild* pEditor = EditorOrTell();
    if (pEditor == nullptr)
        return;
    // The stored percent need not be a step: step 0 lets the next Zoom In
    // or Out snap it first.
    if (QvUserApp* pApp = m_app.GetSession()->GetActiveUserApp())
        pEditor->SetZoom(pApp->GetZoomLevel(), 0);
    RebuildDragImages(*pEditor);
}

void UIMDIFrame::CmDefineItems(UINT nId)
{
    if (PageWindowOrTell() == nullptr)
        return;
    EndNoteEditing();
    if (nId == CM_DEFINE_VOICE)
        m_app.GetSession()->DefineVoiceItems();
    else
        m_app.GetSession()->DefineFaxItems();
}

void UIMDIFrame::CmRecent(UINT nId)
{
    QvWinApp* pSession = m_app.GetSession();
    if (pSession == nullptr)
        return;
    // A past program that cannot be opened leaves the list; the open told why.
    const bool bOpened =
        m_recent.Choose(RecentMenu(), static_cast<int>(nId) - RecentList::kCommandBase,
                        [pSession](const char* lpszEntry) { return pSession->FileOpen(lpszEntry); });
    if (bOpened)
        ShowAtStoredZoom();
}

HMENU UIMDIFrame::RecentMenu()
{
    return RecentFileMenu(HWindow, GetClientWindow() != nullptr ? GetClientWindow()->GetHandle() : nullptr);
}

void UIMDIFrame::AddToRecentList(const char* lpszEntry)
{
    if (lpszEntry == nullptr)
        m_recent.Build(RecentMenu());
    else
        m_recent.Add(RecentMenu(), lpszEntry);
}

// ---- local design files ----

void UIMDIFrame::ActivateMainPageWindow(Program& rProgram)
{
    if (Page* pMain = rProgram.FindPage("Main"))
        if (EditMDI* pMainWindow = FindPageWindow(pMain))
            ActivatePageWindow(pMainWindow);
}

bool UIMDIFrame::OpenProgramFile(const char* lpszPath)
{
    // A program already open by that path is shown, not loaded again.
    for (EditMDI* pWindow : m_pageWindows) {
        Program* pProgram = pWindow->GetProgram();
        if (pProgram == nullptr || std::strcmp(pProgram->GetFileName(), lpszPath) != 0)
            continue;
        SetActiveProgram(pProgram);
        ActivateMainPageWindow(*pProgram);
        return true;
    }
    Program* pProgram = LoadProgramFile(m_app.Services(), lpszPath, nullptr);
    if (pProgram == nullptr) {
        if (EditMDI* pActive = GetActivePageWindow())
            if (pActive->GetProgram() != nullptr)
                pActive->GetProgram()->Activate();
        return false;
    }
    // What the load left stands (a model-only file is modified); the
    // window's opening changes nothing the user made.
    const bool bLoadedModified = pProgram->IsModified();
    ::SetFocus(HWindow);
    EditMDI* pWindow = OpenPageWindow(pProgram, pProgram->GetMainPage());
    if (pWindow == nullptr) {
        delete pProgram;
        return false;
    }
    if (bLoadedModified)
        pProgram->SetModified();
    else
        pProgram->ClearModified();
    ZelImportAllRLLs(pProgram->GetHandle(), nullptr);
    // The new window's activation bound the palette to the groups the load
    // made, which this makes anew.
    RemakePaletteGroups(pProgram, [pProgram] { pProgram->LoadImportedApplications(); });
    SetActiveProgram(pProgram);
    ActivateMainPageWindow(*pProgram);
    return true;
}

namespace {

// Whether a file that exists may be written over.
bool IsReadOnlyFile(const char* lpszPath)
{
    const DWORD attributes = ::GetFileAttributesA(lpszPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The box of a read-only design file, under the caller's caption.
void TellReadOnly(HINSTANCE hInstance, HWND hOwner, const char* lpszCaption)
{
    char text[128] = {};
    ::LoadStringA(hInstance, IDS_READ_ONLY_PROGRAM, text, sizeof text);
    ::MessageBoxA(hOwner, text, lpszCaption, MB_ICONSTOP | MB_OK);
}

}  // namespace

void UIMDIFrame::SetProgramFolderOnce()
{
    // Kept for older habits; every path the designer writes is whole.
    if (m_bProgramFolderSet)
        return;
    m_bProgramFolderSet = true;
    char zel[MAX_PATH] = {};
    if (::GetEnvironmentVariableA("ZEL", zel, sizeof zel) == 0 || std::strlen(zel) >= sizeof zel - 8)
        std::strcpy(zel, "\\ZEL");
    char folder[MAX_PATH + 8];
    std::snprintf(folder, sizeof folder, "%s\\UPROG", zel);
    ::SetCurrentDirectoryA(folder);
}

bool UIMDIFrame::SaveActiveProgram()
{
    EditMDI* pWindow = PageWindowOrTell();
    if (pWindow == nullptr || pWindow->GetProgram() == nullptr)
        return false;
    // What is typed into a note of any of the program's windows is saved.
    pWindow->EndProgramNoteEdits();
    Program* pProgram = pWindow->GetProgram();
    SetProgramFolderOnce();
    if (std::strcmp(pProgram->GetFileName(), "Untitled") == 0) {
        // Saved at its full path in the program folder, where the dialog
        // listed the programs and wrote the description.
        char name[128] = {};
        char path[MAX_PATH] = {};
        if (AskSaveProgramName(this, name, path) == 0)
            return false;
        pProgram->SetFileName(path);
        UpdateWindowTitles();
    } else if (IsReadOnlyFile(pProgram->GetFileName())) {
        TellReadOnly(m_app.GetHandle(), HWindow, "Error!");
        return false;
    }
    return SaveProgramFile(pProgram->GetFileName(), *pProgram, nullptr) == 1;
}

int UIMDIFrame::AutoSaveByName(const char* lpszPath)
{
    for (EditMDI* pWindow : m_pageWindows) {
        Program* pProgram = pWindow->GetProgram();
        if (pProgram == nullptr || std::strcmp(pProgram->GetFileName(), lpszPath) != 0 || !pProgram->IsModified())
            continue;
        if (auto* pEditor = pWindow->FindPane<EditChild>())
            if (pEditor->GetMode() == MODE_NOTE_EDIT)
                pEditor->EndTextEdit();
        SetProgramFolderOnce();
        if (IsReadOnlyFile(lpszPath))
            TellReadOnly(m_app.GetHandle(), nullptr, "Auto Save Error!");
        else if (SaveProgramFile(lpszPath, *pProgram, nullptr) == 1)
            ::MessageBoxA(nullptr, lpszPath, "AutoSave", MB_OK);
    }
    return 1;
}
