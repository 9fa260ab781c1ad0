// The command states and menus over real page windows of the test frame:
// real selections, the frame's menu bar read back with GetMenuState, a
// block's menu with its default item and its Hide/Show Outputs entries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editchild.h"
#include "editorfixture.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "qvservice.h"
#include <qvtest/importhook.h>
#include <qvtest/screenshot.h>
#include "records/qvfield.h"
#include "session/qvmenu.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "zelapi.h"

namespace {

// These tests drive a real QvWinApp against a real frame and read the outcome back from Win32
// menus. SetUp gives the frame a menu bar holding the ids in QvMainMenu::s_menuIds and registers
// the session. A test then usually calls OpenApplication, changes the selection or the
// application's state, calls UpdateCommands and reads the bar through MenuEnabled. Block menus are
// either built directly and inspected, or opened by ShowBlockMenu, which blocks in the menu's own
// loop. For those a timer callback does the looking, leaves its findings in globals and closes the
// menu.
class SessionWindowTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The frame's menu bar with the table's items.
        HMENU hBar = CreateMenu();
        HMENU hPopup = CreatePopupMenu();
        for (WORD id : QvMainMenu::s_menuIds)
            AppendMenuA(hPopup, MF_STRING, id, "item");
        AppendMenuA(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), "&All");
        // A menu set on a window is destroyed with that window, and the popup with its bar, so
        // neither handle is freed here.
        SetMenu(frame->GetHandle(), hBar);
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
        session->Register();
    }
    void TearDown() override
    {
        // Unregister needs the session alive, so it comes before the reset.
        session->Unregister();
        session.reset();
        // The frame's own services again, for its palette and windows.
        QvServices::Set<QvFrameServices>(frame);
        frame->SetAll<CommandStateServices, MainFrameServices, CanvasMenuServices>(frame);
        EditorTest::TearDown();
    }

    // An application named after the program's file, shown in a page window.
    void OpenApplication()
    {
        program = NewProgram("C:\\apps\\Sample.ed");
        window = frame->OpenPage(program, MainPage(program));
        ASSERT_NE(window, nullptr);
        frame->activeProgram = program;
        editor = window->FindPane<EditChild>();
        ASSERT_NE(editor, nullptr);
        app = new QvUserApp(frame, "Sample");
        app->SetProgram(program);
        session->AddUserApp(app);
        ASSERT_EQ(session->GetActiveUserApp(), app);
    }
    std::vector<PowerBlock*> Blocks()
    {
        // Pointers to the page's own blocks in the order the walk yields them, not copies. Tests
        // rely on that order when they take entries 0 and 1.
        std::vector<PowerBlock*> blocks;
        ForEachIn<PowerBlock>(MainPage(program)->GetBlocks(), [&](PowerBlock& b) { blocks.push_back(&b); });
        return blocks;
    }
    bool MenuEnabled(WORD id)
    {
        // The lookup by command also searches the "&All" popup. For an id in no menu the result is
        // -1, whose set bits include MF_GRAYED, so a missing item would pass for a disabled one;
        // the check below makes that a failure.
        const UINT state = GetMenuState(GetMenu(frame->GetHandle()), id, MF_BYCOMMAND);
        EXPECT_NE(state, static_cast<UINT>(-1)) << id;
        return (state & MF_GRAYED) == 0;
    }
    std::vector<WORD> EnabledMenuItems()
    {
        // The result keeps the order of s_menuIds, so a comparison with an expected list checks
        // order as well as content.
        std::vector<WORD> enabled;
        for (WORD id : QvMainMenu::s_menuIds)
            if (MenuEnabled(id))
                enabled.push_back(id);
        return enabled;
    }

    std::unique_ptr<QvWinApp> session;
    Program* program = nullptr;
    EditMDI* window = nullptr;
    EditChild* editor = nullptr;
    QvUserApp* app = nullptr;
};

TEST_F(SessionWindowTest, NoPageWindowLeavesOnlyPaletteAndFullScreen)
{
    session->UpdateCommands();
    // An exact list rather than single checks: an item enabled beyond these two fails the test
    // too.
    EXPECT_EQ(EnabledMenuItems(), (std::vector<WORD>{4162, 4233}));
    for (WORD id : QvMainMenu::s_menuIds)
        EXPECT_EQ(GetMenuState(GetMenu(frame->GetHandle()), id, MF_BYCOMMAND) & MF_CHECKED, 0u) << id;
}

TEST_F(SessionWindowTest, SelectionsDecideTheEditCommands)
{
    OpenApplication();
    const std::vector<PowerBlock*> blocks = Blocks();
    ASSERT_GE(blocks.size(), 2u);
    session->UpdateCommands();
    EXPECT_TRUE(MenuEnabled(4130));
    EXPECT_FALSE(MenuEnabled(4138));
    EXPECT_FALSE(MenuEnabled(4140)) << "nothing clipped";

    editor->GetSelection().add(*blocks[0]);
    session->UpdateCommands();
    for (WORD id : {4138, 4139, 4141, 4150, 4202})
        EXPECT_TRUE(MenuEnabled(id)) << id;

    // This adds to the selection, so two blocks are now selected.
    editor->GetSelection().add(*blocks[1]);
    session->UpdateCommands();
    for (WORD id : {4138, 4139, 4141})
        EXPECT_TRUE(MenuEnabled(id)) << id;
    // 4150 and 4202 were enabled for one block and are grayed for two, while 4138, 4139 and 4141
    // stay enabled.
    EXPECT_FALSE(MenuEnabled(4150));
    EXPECT_FALSE(MenuEnabled(4202));

    // A goto line selected last: Delete and the line commands, not Cut.
    Goto* pLine = nullptr;
    for (PowerBlock* pBlock : blocks)
        ForEachIn<Goto>(pBlock->GetGotos(), [&](Goto& g) {
            // The walk cannot be broken off, so the null check keeps the first line found and
            // ignores later ones.
            if (pLine == nullptr)
                pLine = &g;
        });
    // On a page without lines this part is skipped, not failed. Both blocks are still selected
    // when the line is added.
    if (pLine != nullptr) {
        editor->GetSelection().add(*pLine);
        session->UpdateCommands();
        for (WORD id : {4141, 4154, 4174})
            EXPECT_TRUE(MenuEnabled(id)) << id;
        EXPECT_FALSE(MenuEnabled(4138));
        EXPECT_FALSE(MenuEnabled(4139));
    }
    editor->GetSelection().flush();

    // No UpdateCommands follows: SetBlockClip has to enable 4140 in the menu bar by itself.
    session->SetBlockClip();
    EXPECT_TRUE(MenuEnabled(4140));
}

TEST_F(SessionWindowTest, ExportFollowsCompleteAndExported)
{
    OpenApplication();
    session->UpdateCommands();
    // The expected state is taken from the program, so the test holds whether or not the sample is
    // complete.
    const bool complete = program->IsComplete(0);
    EXPECT_EQ(MenuEnabled(4203), complete);
    EXPECT_FALSE(MenuEnabled(4229));
    // Being exported turns the pair round: 4203 is grayed whatever IsComplete says, and 4229
    // becomes enabled.
    app->SetExported(true);
    session->UpdateCommands();
    EXPECT_FALSE(MenuEnabled(4203));
    EXPECT_TRUE(MenuEnabled(4229));
    EXPECT_FALSE(MenuEnabled(4228)) << "no imports";
}

TEST_F(SessionWindowTest, BlockMenuHasPropertiesAsDefaultAndTheSelectionsStates)
{
    OpenApplication();
    PowerBlock* pBlock = Blocks()[0];
    editor->GetSelection().add(*pBlock);
    session->UpdateCommands();
    QvPBCtxtMenu menu(pBlock);
    menu.CreatePopup();
    menu.Build();
    menu.Update();
    HMENU h = menu.GetHandle();
    EXPECT_EQ(GetMenuItemCount(h), 8);
    // FALSE asks for the item's id instead of its position. With flags of 0 a disabled default
    // item is not reported, so this also needs 4202 to be enabled.
    EXPECT_EQ(GetMenuDefaultItem(h, FALSE, 0), 4202u);
    for (WORD id : {4138, 4139, 4141, 4150, 4202})
        EXPECT_EQ(GetMenuState(h, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    // Positions count from zero, so this is the sixth of the eight entries.
    EXPECT_NE(GetSubMenu(h, 5), nullptr) << "the outputs popup";
}

// Stands in for the import, so its parameters and calling convention must match the real
// function's. The result 0 lacks the 0x1000 bit that the tests read as optional, so each output
// counts as required.
int __cdecl AnswerRequired(int, ZelHandleType, const char*)
{
    return 0;
}

// The first palette block of each kind: no outputs, only required ones,
// and three or more optional ones that apply.
struct OutputKinds {
    PowerBlock* none = nullptr;
    PowerBlock* required = nullptr;
    PowerBlock* optional = nullptr;
};

TEST_F(SessionWindowTest, HideShowOutputsEntries)
{
    OpenApplication();
    OutputKinds kinds;
    Page* pPage = MainPage(program);
    int n = 0;
    ForEachIn<GroupIcon>(frame->GetBlockPalette().GetGroups(), [&](GroupIcon& group) {
        ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
            PowerBlockInfo* pInfo = icon.GetInfo();
            // Once all three kinds are found the remaining icons are passed over, as returning
            // only ends the visit of one icon.
            if (pInfo == nullptr || pInfo->BlockType <= 0 || (kinds.none && kinds.required && kinds.optional))
                return;
            pPage->Activate();
            int error = 0;
            // The number rises for each attempt, failed ones included, so no two blocks get the
            // same name.
            const std::string name = "K" + std::to_string(++n);
            auto* pBlock = new PowerBlock(pPage, name.c_str(), pInfo, &icon, 100, 100, &error, 0, 0, nullptr);
            // A handle of 0 means the block was not made. It is deleted here because it has not
            // been handed to the page yet.
            if (pBlock->GetHandle() == 0) {
                delete pBlock;
                return;
            }
            pPage->AddPowerBlock(pBlock);
            int optional = 0;
            for (int i = 0; i < pInfo->ExitCount; ++i)
                if (ZelSDOIsOutputOptionalApplicable(pBlock->GetType(), pBlock->GetHandle(), pInfo->Exits[i].Label) &
                    0x1000)
                    ++optional;
            // A block with five exits of which three answer with 0x1000 fits the last case. One
            // with only one or two such exits fits none of the cases, but stays on the page.
            if (pInfo->ExitCount == 0 && kinds.none == nullptr)
                kinds.none = pBlock;
            else if (pInfo->ExitCount > 0 && optional == 0 && kinds.required == nullptr)
                kinds.required = pBlock;
            else if (optional >= 3 && kinds.optional == nullptr)
                kinds.optional = pBlock;
        });
    });
    // Texts and states are copied out because the menu lives only as long as this call.
    auto entries = [](PowerBlock* pBlock, std::vector<std::string>& texts, std::vector<UINT>& states) {
        QvGotoMenu menu(pBlock);
        menu.CreatePopup();
        menu.Build();
        HMENU h = menu.GetHandle();
        for (int i = 0; i < GetMenuItemCount(h); ++i) {
            // A separator has no text and leaves this empty, so "" in the expected lists below
            // stands for a separator.
            char text[64] = {};
            GetMenuStringA(h, i, text, sizeof text, MF_BYPOSITION);
            texts.push_back(text);
            states.push_back(GetMenuState(h, i, MF_BYPOSITION));
        }
    };
    if (kinds.none != nullptr) {
        std::vector<std::string> texts;
        std::vector<UINT> states;
        entries(kinds.none, texts, states);
        EXPECT_EQ(texts, (std::vector<std::string>{"(No outputs)", "", "&Show all", "&Hide all"}));
        EXPECT_TRUE(states[0] & MF_GRAYED);
        EXPECT_TRUE(states[2] & MF_GRAYED);
        EXPECT_TRUE(states[3] & MF_GRAYED);
    } else {
        ADD_FAILURE() << "no block type without outputs";
    }
    // Both remaining parts use this block, so the test cannot go on without it.
    ASSERT_NE(kinds.optional, nullptr);
    if (kinds.required == nullptr) {
        // The catalogue may have no block whose outputs are all required:
        // the model then answers "required" for every output of one.
        qvtest::ImportRedirect required("qvmodel.dll", "ZelSDOIsOutputOptionalApplicable",
                                        reinterpret_cast<void*>(&AnswerRequired));
        std::vector<std::string> texts;
        std::vector<UINT> states;
        // The block with optional outputs serves as one with required outputs while the redirect
        // is in scope. The last part needs the real answers, so the redirect must stay local to
        // this branch.
        entries(kinds.optional, texts, states);
        EXPECT_EQ(texts, (std::vector<std::string>{"", "&Show all", "&Hide all"}));
        EXPECT_FALSE(states[1] & MF_GRAYED);
        EXPECT_TRUE(states[2] & MF_GRAYED);
    } else {
        std::vector<std::string> texts;
        std::vector<UINT> states;
        entries(kinds.required, texts, states);
        EXPECT_EQ(texts, (std::vector<std::string>{"", "&Show all", "&Hide all"}));
        EXPECT_FALSE(states[1] & MF_GRAYED);
        EXPECT_TRUE(states[2] & MF_GRAYED);
    }
    {
        // Two of the optional outputs shown, the others hidden.
        PowerBlockInfo* pInfo = kinds.optional->GetInfo();
        int optional = 0;
        std::vector<int> ids;
        for (int i = 0; i < pInfo->ExitCount; ++i) {
            if (!(ZelSDOIsOutputOptionalApplicable(kinds.optional->GetType(), kinds.optional->GetHandle(),
                                                   pInfo->Exits[i].Label) &
                  0x1000))
                continue;
            GotoBlock* pConnector = kinds.optional->FindGotoBlock(pInfo->Exits[i].Label);
            ASSERT_NE(pConnector, nullptr);
            // The first two are shown and the rest hidden: four optional outputs get 1, 1, 0, 0.
            // As there are at least three, one or more is hidden, which leaves work for both Show
            // all and Hide all.
            pConnector->shown = optional < 2 ? 1 : 0;
            // The id follows the exit's index, not the count of optional ones: if exits 0, 2 and 3
            // are optional, the ids are CM_OUTPUT_FIRST plus 0, 2 and 3.
            ids.push_back(CM_OUTPUT_FIRST + i);
            ++optional;
        }
        QvGotoMenu menu(kinds.optional);
        menu.CreatePopup();
        menu.Build();
        HMENU h = menu.GetHandle();
        // The three extra entries are the separator, Show all and Hide all.
        ASSERT_EQ(GetMenuItemCount(h), optional + 3);
        int checked = 0;
        for (int id : ids)
            if (GetMenuState(h, id, MF_BYCOMMAND) & MF_CHECKED)
                ++checked;
        EXPECT_EQ(checked, 2);
        EXPECT_EQ(GetMenuState(h, CM_OUTPUTS_SHOW_ALL, MF_BYCOMMAND) & MF_GRAYED, 0u);
        EXPECT_EQ(GetMenuState(h, CM_OUTPUTS_HIDE_ALL, MF_BYCOMMAND) & MF_GRAYED, 0u);
    }
}

}  // namespace

namespace {

// Written by ShootMenu while the menu is open and read by the test once ShowBlockMenu has
// returned.
bool g_menuShown = false;
bool g_menuPainted = false;

// Shoots the open menu from a timer of the menu's loop, then closes it.
void CALLBACK ShootMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    // A Windows timer repeats until it is killed, and each tick here must run once.
    KillTimer(nullptr, id);
    // The first tick paints the menu; the menu's loop then hands what it
    // drew to the display, and the second tick shoots.
    if (!g_menuPainted) {
        g_menuPainted = true;
        for (HWND hMenu = FindWindowA("#32768", nullptr); hMenu != nullptr;
             hMenu = FindWindowExA(nullptr, hMenu, "#32768", nullptr))
            RedrawWindow(hMenu, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        SetTimer(nullptr, 0, 300, &ShootMenu);
        return;
    }
    // Noted before EndMenu below, after which there is no menu window to find.
    g_menuShown = FindWindowA("#32768", nullptr) != nullptr && IsWindowVisible(FindWindowA("#32768", nullptr));
    // The popup menus' windows, painted before the shot.
    for (HWND hMenu = FindWindowA("#32768", nullptr); hMenu != nullptr;
         hMenu = FindWindowExA(nullptr, hMenu, "#32768", nullptr))
        RedrawWindow(hMenu, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // The display read back leaves out the menu's own window here: its
    // picture is copied onto the desktop at its place for the shot.
    for (HWND hMenu = FindWindowA("#32768", nullptr); hMenu != nullptr;
         hMenu = FindWindowExA(nullptr, hMenu, "#32768", nullptr)) {
        if (!IsWindowVisible(hMenu))
            continue;
        RECT r;
        GetWindowRect(hMenu, &r);
        HDC hScreen = GetDC(nullptr);
        HDC hMem = CreateCompatibleDC(hScreen);
        // Made compatible with the screen, not with hMem: a new memory context holds a monochrome
        // bitmap, and one compatible with it would lose the colours.
        HBITMAP hBmp = CreateCompatibleBitmap(hScreen, r.right - r.left, r.bottom - r.top);
        HGDIOBJ hOld = SelectObject(hMem, hBmp);
        PrintWindow(hMenu, hMem, 0);
        BitBlt(hScreen, r.left, r.top, r.right - r.left, r.bottom - r.top, hMem, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(hMem, hOld);
        DeleteObject(hBmp);
        DeleteDC(hMem);
        ReleaseDC(nullptr, hScreen);
    }
    qvtest::SaveScreenshot("session_block_menu");
    // Ends the menu's loop; without it ShowBlockMenu would not return to the test.
    EndMenu();
}

TEST_F(SessionWindowTest, BlockMenuScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    OpenApplication();
    PowerBlock* pBlock = Blocks()[0];
    ::ShowWindow(window->GetHandle(), SW_MAXIMIZE);
    editor->Rebuild();
    editor->GetSelection().add(*pBlock);
    RedrawWindow(frame->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT r;
    GetWindowRect(editor->GetHandle(), &r);
    SetForegroundWindow(frame->GetHandle());
    // Set before the menu opens, because the next call returns only when the menu is closed.
    SetTimer(nullptr, 0, 700, &ShootMenu);
    // The point is in screen coordinates: with the editor's corner at 10,50 the menu opens at
    // 130,130.
    session->ShowBlockMenu(pBlock, POINT{r.left + 120, r.top + 80});
    EXPECT_TRUE(g_menuShown);
}

// The states of the open popup's items, read from a timer of the menu's
// loop, which then closes it.
std::vector<UINT> g_popupStates;

void CALLBACK ReadMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    // If no menu window is found, nothing is recorded and the test's size check fails.
    if (HWND hPopup = FindWindowA("#32768", nullptr)) {
        auto hMenu = reinterpret_cast<HMENU>(SendMessageA(hPopup, MN_GETHMENU, 0, 0));
        for (WORD command : {4138, 4139, 4141, 4150, 4202})
            g_popupStates.push_back(GetMenuState(hMenu, command, MF_BYCOMMAND));
    }
    // Outside the condition, so that the menu's loop is ended even when its window was not found.
    EndMenu();
}

// The right click selects the block without a refresh: the menu refreshes
// the states first, so the block's commands are not grayed.
TEST_F(SessionWindowTest, BlockMenuShowsTheStatesOfTheRightClicksSelection)
{
    OpenApplication();
    PowerBlock* pBlock = Blocks()[0];
    // Brings the states up to date with nothing selected, so that the selection made next is one
    // the menu bar does not know of yet.
    session->UpdateCommands();
    editor->GetSelection().add(*pBlock);
    g_popupStates.clear();
    SetForegroundWindow(frame->GetHandle());
    SetTimer(nullptr, 0, 200, &ReadMenu);
    RECT r;
    GetWindowRect(editor->GetHandle(), &r);
    session->ShowBlockMenu(pBlock, POINT{r.left + 120, r.top + 80});
    // Checked first, since the loop below would pass on an empty list.
    ASSERT_EQ(g_popupStates.size(), 5u);
    for (UINT state : g_popupStates)
        EXPECT_EQ(state & MF_GRAYED, 0u);
}

}  // namespace
