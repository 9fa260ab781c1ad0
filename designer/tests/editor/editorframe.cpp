/*
 * Plays the designer's shell for the tests: calls are noted in the recording base class or in this
 * frame's own lists, and many are then carried out on real MDI windows. OpenPage adds to windows
 * and OpenPalette sets palette; PageWindowClosed and PaletteClosed take the entries out again.
 * Broadcasts, sibling notices and the search for the active window all work from these two
 * members, so they depend on closing windows reporting back.
 */
#include "editorframe.h"

#include <algorithm>

#include "objects/layout.h"
#include "qvintabw.h"

EditorFrame::EditorFrame() : TestMDIFrame(*new UIMDIClient(*this))
{
    SetAll<SessionFileServices>(this);
}

EditorFrame::~EditorFrame()
{
    // The windows tell the frame when they go: while it is still whole.
    if (HWindow != nullptr)
        GetClientWindow()->DestroyChildren();
}

void EditorFrame::BroadcastUpdate(UIObject* pObject, int nCode, int nFlags)
{
    RecordingEditorServices::BroadcastUpdate(pObject, nCode, nFlags);
    // A window may close itself on the update: walk a copy.
    std::vector<UIMDIChild*> targets(windows.begin(), windows.end());
    if (palette != nullptr)
        targets.push_back(palette);
    for (UIMDIChild* pWindow : targets) {
        // The palette is checked against the member that PaletteClosed clears, and a page window
        // against the live list. A window closed by an earlier target in this loop is thus skipped
        // by comparing its pointer alone, without touching the object.
        const bool alive = pWindow == palette || std::find(windows.begin(), windows.end(), pWindow) != windows.end();
        if (alive)
            pWindow->UpdateObject(pObject, nCode, nFlags);
    }
}

void EditorFrame::ActivatePageWindow(TWindow* pWindow)
{
    pageCalls.push_back("activate");
    if (pWindow != nullptr && GetClientWindow() != nullptr && GetClientWindow()->GetHandle() != nullptr)
        ::SendMessageA(GetClientWindow()->GetHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWindow->GetHandle()), 0);
}

TWindow* EditorFrame::GetActivePageWindow()
{
    if (GetClientWindow() == nullptr || GetClientWindow()->GetHandle() == nullptr)
        return nullptr;
    // The palette can be the active MDI child too; it is not in windows, so the result is then
    // null.
    HWND hActive = reinterpret_cast<HWND>(::SendMessageA(GetClientWindow()->GetHandle(), WM_MDIGETACTIVE, 0, 0));
    for (EditMDI* pWindow : windows)
        if (pWindow->GetHandle() == hActive)
            return pWindow;
    return nullptr;
}

void EditorFrame::SetActiveProgram(Program* pProgram)
{
    // Compared before the base call, since that call may store the new program and make the two
    // equal, and the palette would then keep the old one.
    const bool changed = pProgram != activeProgram;
    RecordingEditorServices::SetActiveProgram(pProgram);
    if (changed && palette != nullptr)
        palette->SetProgram(pProgram);
}

void EditorFrame::PageWindowClosed(TWindow* pWindow)
{
    RecordingEditorServices::PageWindowClosed(pWindow);
    auto* pClosed = static_cast<EditMDI*>(pWindow);
    windows.erase(std::remove(windows.begin(), windows.end(), pClosed), windows.end());
    // The closed window has already left the list, so it gets no notice of itself. With windows 1,
    // 2 and 3 on one program, closing 2 calls SiblingClosed(2) on 1 and 3; a closed window without
    // a program is reported to all the others.
    for (EditMDI* pOther : windows)
        if (pOther->GetProgram() == pClosed->GetProgram() || pClosed->GetProgram() == nullptr)
            pOther->SiblingClosed(pClosed->GetNumber());
    UpdateWindowTitles();
}

void EditorFrame::PaletteClosed(TWindow* pWindow)
{
    RecordingEditorServices::PaletteClosed(pWindow);
    if (pWindow == palette)
        palette = nullptr;
}

void EditorFrame::CmPalette()
{
    RecordingEditorServices::CmPalette();
    if (palette == nullptr)
        OpenPalette();
}

bool EditorFrame::FileSave()
{
    session.push_back("FileSave");
    return saveAnswer;
}

FileCloseResult EditorFrame::FileClose()
{
    session.push_back("FileClose");
    return FileCloseResult::Closed;
}

EditMDI* EditorFrame::OpenPage(Program* pProgram, Page* pPage)
{
    char title[MAX_PATH];
    GetProgramBaseName(pProgram->GetFileName(), title, sizeof title);
    auto* pWindow = new EditMDI(*GetClientWindow(), PaneLayoutTable.layouts[1], pProgram, pPage, title, *this);
    pWindow->Attr.X = pWindow->Attr.Y = pWindow->Attr.W = pWindow->Attr.H = CW_USEDEFAULT;
    if (!pWindow->Create()) {
        delete pWindow;
        return nullptr;
    }
    // Counted and listed only after Create succeeded, so a failed window leaves no trace in either
    // place.
    ++pProgram->openWindows;
    windows.push_back(pWindow);
    return pWindow;
}

PaletteMDI* EditorFrame::OpenPalette()
{
    auto* pWindow = new PaletteMDI(*GetClientWindow(), PaneLayoutTable.layouts[0], GetBlockPalette(), "Blocks", *this);
    if (!pWindow->Create()) {
        delete pWindow;
        return nullptr;
    }
    palette = pWindow;
    // SetActiveProgram passes over a palette that is not open, so a new one must be given the
    // current program here.
    palette->SetProgram(activeProgram);
    return palette;
}

LRESULT EditorFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case UM_ARRANGE:
        messages.push_back("arrange " + std::to_string(wParam));
        return 0;
    case UM_PALETTE_TABCHANGED: {
        // As the designer's frame: the chosen tab's group is shown.
        auto* pGroup = reinterpret_cast<GroupIcon*>(lParam);
        messages.push_back(std::string("tab ") + (pGroup != nullptr ? pGroup->GetName() : "-"));
        if (palette != nullptr)
            palette->SelectGroup(pGroup);
        return 0;
    }
    default:
        return TMDIFrame::WindowProc(msg, wParam, lParam);
    }
}

