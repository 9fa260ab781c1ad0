// PaletteMDI: the palette window, its binding to the active program and its
// filling of the palette manager's tabs.
#include "editor/mdipalette.h"

#include <cstring>
#include <new>

#include "canvas/canvasshell.h"
#include "editor/editorshell.h"
#include "editor/palettepanes.h"
#include "objects/icons.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvintabw.h"
#include "qvmnfrm.h"

namespace {

// Null means either that there is no main frame or that the frame has no palette window, and
// callers then send nothing. The window is looked up at each use, so no pointer to it is kept
// here.
QvInnerWnd* PaletteTabWindow(ShellServices& shell)
{
    QvMainFrame* pMainFrame = FindMainFrame(shell);
    return pMainFrame != nullptr ? pMainFrame->GetPaletteWnd() : nullptr;
}

}  // namespace

PaletteMDI::PaletteMDI(TMDIClient& client, const WindowLayout& layout, Icons& palette, const char* title,
                       ShellServices& shell)
    : UIMDIChild(client, layout, title, shell), m_palette(palette)
{
    // The panes can't be made from the base constructor: a virtual call there would still reach
    // UIMDIChild::MakePane, and the null initialisers of m_pGroupPane and m_pBlockPane would run
    // afterwards and wipe the pointers.
    CreatePanes();
}

PaletteMDI::~PaletteMDI()
{
    Shell().Get<PaletteWindowServices>().PaletteClosed(this);
}

ChildWindow* PaletteMDI::MakePane(const PaneLayout& entry)
{
    // A failed allocation leaves the member null as well, which is why the other methods test both
    // pane pointers before using them.
    ChildWindow* pPane = nullptr;
    switch (entry.id) {
    case PANE_GROUP_LIST:
        pPane = m_pGroupPane = new (std::nothrow) GroupPaletteChild(this, entry, Shell(), m_palette);
        break;
    case PANE_BLOCK_LIST:
        pPane = m_pBlockPane = new (std::nothrow) PowerBlockPaletteChild(this, entry, Shell(), nullptr);
        break;
    default:
        return UIMDIChild::MakePane(entry);
    }
    if (pPane == nullptr)
        ReportPaneFailure(entry);
    return pPane;
}

void PaletteMDI::SetProgram(Program* pProgram)
{
    // The program's groups must be stored before SetGroups runs, because it calls back into
    // SelectGroup and RefillPaletteManager on this window, and SelectGroup shows these very
    // pointers.
    m_pCustomGroup = pProgram != nullptr ? pProgram->GetCustomGroup() : nullptr;
    m_pSuperBlockGroup = pProgram != nullptr ? pProgram->GetSuperBlockGroup() : nullptr;
    m_pVerifyBlockGroup = pProgram != nullptr ? pProgram->GetVerifyBlockGroup() : nullptr;
    m_pImportedGroups = pProgram != nullptr ? &pProgram->GetImportedGroups() : nullptr;
    if (m_pGroupPane != nullptr)
        m_pGroupPane->SetGroups(m_palette.GetGroups(), m_pImportedGroups);
    // SelectGroup may just have reset the markers, so they are read only now. Showing again also
    // moves the block pane off the former program's icons when there is no group pane to call
    // back.
    if (m_customShown != 0)
        Show(m_pCustomGroup);
    if (m_pageGroupShown != 0)
        Show(m_pageGroupShown == 1 ? m_pSuperBlockGroup : m_pVerifyBlockGroup);
}

void PaletteMDI::Show(GroupIcon* pGroup)
{
    // With a list, SetItems also refills the palette manager's items, so each call here updates
    // both places.
    if (m_pBlockPane != nullptr)
        m_pBlockPane->SetItems(pGroup != nullptr ? &pGroup->GetIcons() : nullptr);
}

void PaletteMDI::SelectGroup(GroupIcon* pGroup)
{
    m_customShown = 0;
    m_pageGroupShown = 0;
    m_importedShown = 0;
    // A null group or a null name becomes an empty string, which matches none of the names and
    // falls through to the last branch with all markers at 0.
    const char* pName = pGroup != nullptr && pGroup->GetName() != nullptr ? pGroup->GetName() : "";
    // For the three fixed names the passed group only supplies the name; the block pane gets the
    // active program's own group. "Verification Blocks", for example, gives the markers 0, 2, 0.
    if (std::strcmp(pName, "Custom") == 0) {
        m_customShown = 1;
        Show(m_pCustomGroup);
    } else if (std::strcmp(pName, "SuperBlocks") == 0) {
        m_pageGroupShown = 1;
        Show(m_pSuperBlockGroup);
    } else if (std::strcmp(pName, "Verification Blocks") == 0) {
        m_pageGroupShown = 2;
        Show(m_pVerifyBlockGroup);
    } else {
        // The match is case-sensitive and may lie anywhere in the name: "PUMP.RLL" sets 3,
        // "pump.rll" leaves 0. Either way the passed group itself is shown.
        if (std::strstr(pName, ".RLL") != nullptr)
            m_importedShown = 3;
        Show(pGroup);
    }
}

void PaletteMDI::AddTabs(HWND hTabs, bool takeFirstAsCurrent)
{
    if (m_pGroupPane == nullptr)
        return;
    for (ListIterator it(m_pGroupPane->GetGroups()); it;) {
        auto& group = static_cast<GroupIcon&>(it++);
        if (!group.isShown())
            continue;
        ::SendMessageA(hTabs, UM_PALETTE_ADDTAB, reinterpret_cast<WPARAM>(group.GetName()),
                       reinterpret_cast<LPARAM>(&group));
        // Only a missing current group is filled in. If the first group is hidden and the next two
        // are shown, the second becomes current and the third leaves it alone.
        if (takeFirstAsCurrent && m_pGroupPane->GetCurrentGroup() == nullptr)
            m_pGroupPane->SetCurrentGroup(&group);
    }
}

void PaletteMDI::FillPaletteManager()
{
    // Forgetting first lets AddTabs take the first shown group as current, in step with tab 0
    // being selected below.
    if (m_pGroupPane != nullptr)
        m_pGroupPane->ForgetCurrentGroup();
    QvInnerWnd* pTabs = PaletteTabWindow(Shell());
    if (pTabs == nullptr)
        return;
    AddTabs(pTabs->m_hWnd, true);
    ::SendMessageA(pTabs->m_hWnd, UM_PALETTE_SELECTTAB, 0, 0);
    // This stays null when there is no group pane or no group is shown; the frame is told all the
    // same.
    GroupIcon* pCurrent = m_pGroupPane != nullptr ? m_pGroupPane->GetCurrentGroup() : nullptr;
    ::SendMessageA(GetFrame(), UM_PALETTE_TABCHANGED, 0, reinterpret_cast<LPARAM>(pCurrent));
    ::InvalidateRect(pTabs->m_hWnd, nullptr, TRUE);
}

void PaletteMDI::ReloadPaletteManager(int tab)
{
    QvInnerWnd* pTabs = PaletteTabWindow(Shell());
    if (HWindow == nullptr || pTabs == nullptr)
        return;
    ::SendMessageA(pTabs->m_hWnd, UM_PALETTE_CLEARALL, 0, 0);
    // The current group was not forgotten here, unlike in FillPaletteManager, so a reload keeps
    // it.
    AddTabs(pTabs->m_hWnd, true);
    ::SendMessageA(pTabs->m_hWnd, UM_PALETTE_SELECTTAB, static_cast<WPARAM>(tab), 0);
    if (auto* pTabWindow = dynamic_cast<QvInTabWnd*>(pTabs))
        pTabWindow->OnTabSelChange();
}

void PaletteMDI::RefitPaletteManager()
{
    // The block pane reuses the label width it measured last and does a full rebuild only when it
    // has none or finds no list.
    if (m_pBlockPane != nullptr)
        m_pBlockPane->RefitPaletteCells();
}

void PaletteMDI::RefillPaletteManager()
{
    QvInnerWnd* pTabs = PaletteTabWindow(Shell());
    if (HWindow == nullptr || pTabs == nullptr)
        return;
    ::SendMessageA(pTabs->m_hWnd, UM_PALETTE_CLEARALL, 0, 0);
    // FillPaletteManager only adds tabs, so without the clearing before it every shown group would
    // appear twice.
    FillPaletteManager();
}

LRESULT PaletteMDI::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CHILDACTIVATE:
        // The page window stays the active one.
        return 0;
    case WM_SIZE: {
        // The base class handles the new size first, so the frame arranges its windows after this
        // one has dealt with it.
        const LRESULT result = UIMDIChild::WindowProc(msg, wParam, lParam);
        if (wParam != SIZE_MINIMIZED && wParam != SIZE_MAXIMIZED)
            ::SendMessageA(GetFrame(), UM_ARRANGE, ARRANGE_PALETTE_MOVED, 0);
        return result;
    }
    case WM_MOVE: {
        const LRESULT result = UIMDIChild::WindowProc(msg, wParam, lParam);
        // WM_MOVE carries no show state, unlike the wParam of WM_SIZE, so the window itself is
        // asked.
        if (!::IsIconic(HWindow) && !::IsZoomed(HWindow))
            ::SendMessageA(GetFrame(), UM_ARRANGE, ARRANGE_PALETTE_MOVED, 0);
        return result;
    }
    default:
        return UIMDIChild::WindowProc(msg, wParam, lParam);
    }
}
