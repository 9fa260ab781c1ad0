// EditMDI: the page window, its numbering, activation, closing and the end
// of its program with the last window.
#include "editor/mdiedit.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "canvas/canvasshell.h"
#include "editor/editchild.h"
#include "editor/editorshell.h"
#include "editor/editpane.h"
#include "editor/mdistr.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "canvas/updcodes.h"
#include "qvmsgbox.h"

void GetProgramBaseName(const char* pPath, char* pBuffer, size_t size)
{
    if (size == 0)
        return;
    const char* pName = pPath != nullptr ? pPath : "";
    for (const char* p = pName; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            pName = p + 1;
    const char* pDot = std::strrchr(pName, '.');
    const size_t length = pDot != nullptr ? static_cast<size_t>(pDot - pName) : std::strlen(pName);
    std::snprintf(pBuffer, size, "%.*s", static_cast<int>(length), pName);
}

EditMDI::EditMDI(TMDIClient& client, const WindowLayout& layout, Program* pProgram, Page* pPage, const char* title,
                 ShellServices& shell)
    : UIMDIChild(client, layout, title, shell), m_pProgram(pProgram), m_pPage(pPage),
      m_number(pProgram != nullptr ? pProgram->openWindows + 1 : 1)
{
    CreatePanes();
}

EditMDI::~EditMDI()
{
    if (m_pProgram != nullptr && --m_pProgram->openWindows <= 0) {
        if (Shell().Get<ProgramWindowServices>().GetActiveProgram() == m_pProgram)
            Shell().Get<ProgramWindowServices>().SetActiveProgram(nullptr);
        // The panes show the program's objects: they go first.
        DestroyPanes();
        delete m_pProgram;
        m_pProgram = nullptr;
        m_pPage = nullptr;
    }
    Shell().Get<ProgramWindowServices>().PageWindowClosed(this);
}

ChildWindow* EditMDI::MakePane(const PaneLayout& entry)
{
    if (entry.id != PANE_PAGE_CANVAS)
        return UIMDIChild::MakePane(entry);
    ChildWindow* pPane = CreatePageEditorPane(this, entry, Shell(), m_pProgram, m_pPage);
    if (pPane == nullptr)
        ReportPaneFailure(entry);
    return pPane;
}

void EditMDI::SiblingClosed(int number)
{
    if (number < m_number)
        --m_number;
}

void EditMDI::UpdateObject(UIObject* pObject, int code, int flags)
{
    if (pObject == nullptr || !pObject->isProgramObject())
        return;
    auto* pProgramObject = static_cast<ProgramObject*>(pObject);
    if (pProgramObject->getPage() != m_pPage)
        return;
    if (pObject == m_pPage) {
        if (code == UPDATE_REMOVE) {
            // The window goes with the page; nothing of it may be touched after.
            Destroy();
            return;
        }
        RebuildPanes();
        return;
    }
    UIMDIChild::UpdateObject(pObject, code, flags);
}

bool EditMDI::CanClose()
{
    // Under a running modal window only the frame's own close of all its
    // windows (the end of the session's) may ask: any other close would
    // take the program from under the dialog's caller.
    const HWND hFrame = HWindow != nullptr ? ::GetAncestor(HWindow, GA_ROOT) : nullptr;
    if (hFrame != nullptr && !::IsWindowEnabled(hFrame) && !Shell().Get<ProgramWindowServices>().IsClosingAll())
        return false;
    // Text typed into a note lives in its edit control until the edit ends:
    // every way of closing takes it into the note. A window that closes
    // while another window of its program stays open closes nothing else:
    // it asks nothing.
    if (!ClosesApplication()) {
        EndNoteEdit();
        return true;
    }
    // A close that saves or closes the application takes the text from each
    // window of the program, the inactive ones too, so that nothing typed
    // comes after the save or outlives the application.
    EndProgramNoteEdits();
    // The session saves and closes the active application: this window's
    // program must be it, whoever sent the close.
    if (Shell().Get<ProgramWindowServices>().IsClosingAll() ||
        Shell().Get<ProgramWindowServices>().GetActivePageWindow() != this)
        Shell().Get<PageWindowServices>().ActivatePageWindow(this);
    auto* pSession = Shell().Find<SessionFileServices>();
    if (pSession == nullptr)
        return false;
    if (m_pProgram != nullptr && m_pProgram->IsModified()) {
        char name[MAX_PATH];
        GetProgramBaseName(m_pProgram->GetFileName(), name, sizeof name);
        const bool bOnlyCopy = pSession->IsOnlyCopy();
        const int answer =
            UIMessageBoxRes(bOnlyCopy ? IDS_MDI_SAVE_ONLY_COPY : IDS_MDI_SAVE_CHANGES, "Flowsmith",
                            MB_SYSTEMMODAL | (bOnlyCopy ? MB_ICONWARNING : MB_ICONQUESTION) | MB_YESNOCANCEL, name);
        if (answer == IDYES) {
            if (!pSession->FileSave())
                return false;
        } else if (answer != IDNO) {
            return false;
        }
    }
    // During an Exit the frame closes the program's other windows with the
    // application, unasked; under a running modal window's caller, only
    // those windows wait for it to return: the application closes now, as
    // the end of the session may end the process at any moment.
    pSession->FileClose();
    return true;
}

bool EditMDI::ClosesApplication()
{
    return Shell().Get<ProgramWindowServices>().IsClosingAll() || m_pProgram == nullptr ||
           m_pProgram->openWindows <= 1;
}

void EditMDI::EndNoteEdit()
{
    if (auto* pEditor = FindPane<EditChild>())
        if (pEditor->GetMode() == MODE_NOTE_EDIT || pEditor->GetEditedTextNote() != nullptr)
            pEditor->EndTextEdit();
}

void EditMDI::EndProgramNoteEdits()
{
    // The program's windows are the MDI client's children that show it.
    std::vector<EditMDI*> windows;
    const HWND hClient = HWindow != nullptr ? ::GetParent(HWindow) : nullptr;
    for (HWND hChild = hClient != nullptr ? ::GetWindow(hClient, GW_CHILD) : nullptr; hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (auto* pWindow = dynamic_cast<EditMDI*>(TWindow::GetWindowPtr(hChild)))
            if (pWindow == this || (m_pProgram != nullptr && pWindow->m_pProgram == m_pProgram))
                windows.push_back(pWindow);
    for (EditMDI* pWindow : windows)
        pWindow->EndNoteEdit();
}

void EditMDI::Activated(HWND hActivated, HWND hDeactivated)
{
    if (hActivated == HWindow) {
        if (m_pProgram != nullptr)
            m_pProgram->Activate();
        if (m_pPage != nullptr)
            m_pPage->Activate();
        Shell().Get<ProgramWindowServices>().SetActiveProgram(m_pProgram);
        Shell().Get<PageWindowServices>().SetActivePage(m_pPage);
    } else if (hDeactivated != HWindow) {
        UIMessageBoxRes(IDS_MDI_UNKNOWN_ACTIVATE, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    UpdateCommandStates(Shell());
}

LRESULT EditMDI::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MDIACTIVATE)
        Activated(reinterpret_cast<HWND>(lParam), reinterpret_cast<HWND>(wParam));
    return UIMDIChild::WindowProc(msg, wParam, lParam);
}
