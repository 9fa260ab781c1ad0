// The menu wrappers and the menus that read the command table. A menu only
// shows the table's states; the session recomputes them before a menu is
// built (QvFrameServices::UpdateCommands, QvCommandConditionServices and
// CanvasMenuServices, at the end of this file).
#include "session/qvmenu.h"

#include "objects/pblock.h"
#include "objects/uihelp.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "qvmnfrm.h"
#include "qvpalmgr.h"
#include "qvtoolbr.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "zelapi.h"

// Carries the states of the command table into Win32 menus and the toolbar. UpdateCommands hands
// the session to the command handler first, then refreshes the menu bar and the toolbar from the
// result. The right-click menus are made anew for each click after that same refresh, in the order
// CreatePopup, Build, Update, TrackPopup, and are gone when the function returns. QvMenu holds one
// HMENU, and its ApplyState turns a command id into a grayed or checked item for the derived
// menus. The outputs menu is the exception: it takes its check marks from the block itself.
const WORD QvMainMenu::s_menuIds[35] = {
    4132, 4131, 101,  4232, 4136, 4135, 51,   4178, 4221, 4145, 4146, 4162, 4233, 4142, 4143, 4165, 4144, 4130,
    4228, 4203, 4229, 4138, 4139, 4141, 4140, 4150, 4202, 4154, 4174, 4222, 4237, 4238, 4239, 4240, 4249,
};

QvMenu::~QvMenu()
{
    // Windows destroys a menu bar with its window and a submenu with its parent, so the handle may
    // already be dead here.
    if (m_hMenu != nullptr && IsMenu(m_hMenu))
        DestroyMenu(m_hMenu);
}

void QvMenu::CreatePopup()
{
    // A wrapper takes one handle at a time: overwriting a held one would leave a menu that nothing
    // destroys.
    QV_CHECK(m_hMenu==nullptr);
    m_hMenu = CreatePopupMenu();
    QV_CHECK(m_hMenu!=nullptr);
}

void QvMenu::Attach(HMENU hMenu)
{
    QV_CHECK(m_hMenu==nullptr);
    m_hMenu = hMenu;
}

// Gives up the handle together with the duty to destroy it: the wrapper is empty afterwards and
// its destructor does nothing.
HMENU QvMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    m_hMenu = nullptr;
    return hMenu;
}

void QvMenu::Append(UINT nFlags, UINT_PTR nId, const char* lpszText)
{
    QV_CHECK(m_hMenu!=nullptr && IsMenu(m_hMenu));
    AppendMenuA(m_hMenu, nFlags, nId, lpszText);
}

void QvMenu::EnableItem(UINT nId, UINT nFlags)
{
    QV_CHECK(m_hMenu!=nullptr);
    EnableMenuItem(m_hMenu, nId, nFlags);
}

void QvMenu::CheckItem(UINT nId, UINT nFlags)
{
    QV_CHECK(m_hMenu!=nullptr);
    CheckMenuItem(m_hMenu, nId, nFlags);
}

void QvMenu::TrackPopup(UINT nFlags, int x, int y, HWND hOwner)
{
    QV_CHECK(m_hMenu!=nullptr);
    TrackPopupMenu(m_hMenu, nFlags, x, y, 0, hOwner, nullptr);
}

// Finds a change by reading the item's flags before and after. An unchecked item whose command is
// now checked goes from MF_UNCHECKED to MF_CHECKED, which gives true. An id that this menu lacks
// reads as 0xFFFFFFFF both times and counts as unchanged.
bool QvMenu::ApplyState(WORD id)
{
    const UINT before = ::GetMenuState(m_hMenu, id, MF_BYCOMMAND);
    EnableItem(id, MF_BYCOMMAND | (QvCmdInterface::IsEnabled(id) == 1 ? MF_ENABLED : MF_GRAYED));
    CheckItem(id, MF_BYCOMMAND | (QvCmdInterface::IsChecked(id) == 1 ? MF_CHECKED : MF_UNCHECKED));
    return ::GetMenuState(m_hMenu, id, MF_BYCOMMAND) != before;
}

void QvMainMenu::Update()
{
    m_bChanged = false;
    if (m_hMenu == nullptr)
        return;
    // ApplyState has to stand first: with m_bChanged in front, the short circuit would leave the
    // items after the first change without their update.
    for (WORD id : s_menuIds)
        m_bChanged = ApplyState(id) || m_bChanged;
}

QvGotoMenu::QvGotoMenu(PowerBlock* pBlock) : m_pBlock(pBlock)
{
    QV_CHECK(m_pBlock!=nullptr);
}

void QvGotoMenu::Build()
{
    QV_CHECK(m_hMenu!=nullptr);
    PowerBlockInfo* pInfo = m_pBlock->GetInfo();
    const int nOutputs = pInfo != nullptr ? pInfo->ExitCount : 0;
    int nShown = 0;
    // At most 40 outputs are looked at: n = 39 gives id 4339, the last of the range.
    for (int n = 0; n < nOutputs && n <= CM_OUTPUT_LAST - CM_OUTPUT_FIRST; ++n) {
        const char* lpszLabel = pInfo->Exits[n].Label != nullptr ? pInfo->Exits[n].Label : "";
        const int state = ZelSDOIsOutputOptionalApplicable(m_pBlock->GetType(), m_pBlock->GetHandle(), lpszLabel);
        if ((state & 0x1000) == 0)
            continue;
        const bool shown = m_pBlock->IsOptionalOutputShown(lpszLabel);
        if (shown)
            ++nShown;
        // The id follows the index in Exits, not the place in the menu: when output 1 is skipped,
        // output 2 still gets 4302.
        Append(MF_STRING | (shown ? MF_CHECKED : MF_UNCHECKED), CM_OUTPUT_FIRST + n, lpszLabel);
    }
    if (nOutputs == 0)
        Append(MF_STRING | MF_GRAYED, 0, "(No outputs)");
    Append(MF_SEPARATOR, 0, nullptr);
    // Without outputs both counts are 0, so this entry and the next are grayed. With three outputs
    // that all apply and one of them shown, both are enabled.
    Append(MF_STRING | (nShown == nOutputs ? MF_GRAYED : MF_ENABLED), CM_OUTPUTS_SHOW_ALL, "&Show all");
    Append(MF_STRING | (nShown == 0 ? MF_GRAYED : MF_ENABLED), CM_OUTPUTS_HIDE_ALL, "&Hide all");
}

QvPBCtxtMenu::QvPBCtxtMenu(PowerBlock* pBlock) : m_pBlock(pBlock)
{
    QV_CHECK(m_pBlock!=nullptr);
}

QvPBCtxtMenu::~QvPBCtxtMenu()
{
    // The outputs popup belongs to this menu once appended: destroying this
    // menu destroys it, so its wrapper lets it go first.
    if (m_pGotoMenu != nullptr)
        m_pGotoMenu->Detach();
    // Frees only the empty wrapper; the popup itself goes with its parent in ~QvMenu, which runs
    // after this body.
    delete m_pGotoMenu;
}

// Meant to run once per object, after CreatePopup: a second call would overwrite m_pGotoMenu and
// lose the first wrapper.
void QvPBCtxtMenu::Build()
{
    QV_CHECK(m_hMenu!=nullptr);
    m_pGotoMenu = new QvGotoMenu(m_pBlock);
    m_pGotoMenu->CreatePopup();
    m_pGotoMenu->Build();
    Append(MF_STRING, 4138, "Cu&t");
    Append(MF_STRING, 4139, "&Copy");
    Append(MF_STRING, 4141, "&Delete");
    Append(MF_STRING, 4150, "&Rename");
    Append(MF_SEPARATOR, 0, nullptr);
    // With MF_POPUP the id argument is the submenu's handle, and from here on this menu owns that
    // submenu.
    Append(MF_POPUP, reinterpret_cast<UINT_PTR>(m_pGotoMenu->GetHandle()), "Hide/Show Outputs");
    Append(MF_SEPARATOR, 0, nullptr);
    Append(MF_STRING, 4202, "P&roperties");
    SetMenuDefaultItem(m_hMenu, 4202, FALSE);
}

void QvPBCtxtMenu::Update()
{
    for (WORD id : {4138, 4139, 4141, 4150, 4202})
        ApplyState(id);
}

void QvUserAppCtxtMenu::Build()
{
    QV_CHECK(m_hMenu!=nullptr);
    Append(MF_STRING, 4130, "Save");
    Append(MF_SEPARATOR, 0, nullptr);
    Append(MF_STRING, 4142, "Zoom In");
    Append(MF_STRING, 4143, "Zoom Out");
    Append(MF_STRING, 4165, "Zoom Normal");
    Append(MF_SEPARATOR, 0, nullptr);
    Append(MF_STRING, 4140, "Paste");
    Append(MF_SEPARATOR, 0, nullptr);
    Append(MF_STRING, 4221, "Create Text Note");
    Append(MF_STRING, 4249, "Edit Text Note");
}

void QvUserAppCtxtMenu::Update()
{
    for (WORD id : {4130, 4140, 4142, 4143, 4165, 4249})
        ApplyState(id);
    // Enabled whatever the table says of 4221, whereas the menu bar's item of that id follows the
    // table.
    EnableItem(4221, MF_BYCOMMAND | MF_ENABLED);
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
    // The reset comes first because the function leaves early without an active application: the
    // fields below must then hold their defaults, not an earlier answer.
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
    // The frame or its menu bar may not exist yet; a later call then makes the wrapper, which is
    // kept from then on.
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

void QvWinApp::ShowDropRefusal(const char* text)
{
    ShowStatusMessage(m_shell.Get<HelperShellServices>(), text, TRUE);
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
    // Without TPM_RETURNCMD Windows posts the chosen id to the frame as WM_COMMAND, so the menu
    // object may go before the command is handled.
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
