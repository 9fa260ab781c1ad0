// The frame's one command table: every menu item, key, tool-strip button
// and right-click menu entry reaches a handler; the menu as its golden
// text; the commands that still answer "not available".
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/iconbox.h"
#include "session/qvmenu.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"

namespace {

// The Window menu's list of open windows, which the MDI client keeps.
bool IsWindowListItem(HMENU hMenu, int i)
{
    // Windows gives -1 for an item that opens a pop-up and 0 for a separator. As an unsigned
    // number -1 lies above FirstChildId, so without its own test each pop-up would pass for an
    // open window's entry.
    const UINT id = ::GetMenuItemID(hMenu, i);
    // The separator in front of the list comes and goes with the list, so it counts as part of it.
    // The last item has no neighbour and gets 0, which keeps a separator at the menu's end out.
    const UINT next = i + 1 < ::GetMenuItemCount(hMenu) ? ::GetMenuItemID(hMenu, i + 1) : 0;
    return (id >= TMDIClient::FirstChildId && id != static_cast<UINT>(-1)) ||
           (id == 0 && next >= TMDIClient::FirstChildId && next != static_cast<UINT>(-1));
}

// The menu as text: one line per item, nested pop-ups indented.
void DumpMenu(HMENU hMenu, int depth, std::string& out)
{
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // The size goes in before the call, and a text longer than 127 characters would be cut to
        // fit.
        info.cch = sizeof text;
        ::GetMenuItemInfoA(hMenu, i, TRUE, &info);
        // Left out so that the text does not depend on which windows are open.
        if (IsWindowListItem(hMenu, i))
            continue;
        out += std::string(depth * 2, ' ');
        if (info.fType & MFT_SEPARATOR) {
            out += "-\n";
            continue;
        }
        std::string shown(text);
        // The tab between an item's name and its key would be hard to see in the golden file, so
        // Name, tab, Key is written as Name|Key.
        std::replace(shown.begin(), shown.end(), '\t', '|');
        if (info.hSubMenu != nullptr) {
            out += shown + "\n";
            DumpMenu(info.hSubMenu, depth + 1, out);
        } else {
            out += shown + " " + std::to_string(info.wID) + "\n";
        }
    }
}

// Pop-ups are entered and not listed themselves, and separators and the window list are left out,
// so what remains are the commands that a handler must answer.
void CollectIds(HMENU hMenu, std::vector<UINT>& ids)
{
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            CollectIds(hSub, ids);
        else if (const UINT id = ::GetMenuItemID(hMenu, i);
                 id != 0 && id != static_cast<UINT>(-1) && !IsWindowListItem(hMenu, i))
            ids.push_back(id);
    }
}

// Only looks the command up in the window's response table. Nothing is dispatched, so ids that
// would open a dialog or end the program can be asked too.
bool Handled(TWindow& window, UINT id)
{
    TEventInfo info(TEventInfo::Command, 0, id);
    return window.Find(info);
}

class ShellTable : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the options scope and the dialog
    // driver are there before the run starts and outlast it.
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& Frame() { return *run.Frame(); }
    // The frame's table, then the MDI client's (Tile, Cascade, Initial
    // Positions).
    bool Reaches(UINT id) { return Handled(Frame(), id) || Handled(*Frame().GetClientWindow(), id); }
};

TEST_F(ShellTable, EveryMenuItemKeyButtonAndRightClickEntryReachesAHandler)
{
    std::vector<UINT> ids;
    CollectIds(::GetMenu(Frame().GetHandle()), ids);
    HACCEL hKeys = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), "KEYS");
    ASSERT_NE(hKeys, nullptr);
    // At most 64 keys are copied, so a key table that grows beyond that needs a larger array here
    // and in the call below.
    ACCEL keys[64];
    const int nKeys = ::CopyAcceleratorTableA(hKeys, keys, 64);
    for (int i = 0; i < nKeys; ++i)
        ids.push_back(keys[i].cmd);
    const ToolBarTable& strip = GetToolBarTable();
    for (int i = 0; i < strip.count; ++i)
        if (strip.entries[i].type == TBE_BUTTON)
            ids.push_back(strip.entries[i].command);
    QvUserAppCtxtMenu canvasMenu;
    canvasMenu.CreatePopup();
    canvasMenu.Build();
    CollectIds(canvasMenu.GetHandle(), ids);
    // The block menu: its entries and the outputs' ids.
    for (UINT id : {4138u, 4139u, 4141u, 4150u, 4202u, 4124u, 4125u})
        ids.push_back(id);
    for (UINT id = 4300; id <= 4339; ++id)
        ids.push_back(id);
    // EXPECT and not ASSERT, so one run names each id without a handler.
    for (UINT id : ids)
        EXPECT_TRUE(Reaches(id)) << id;
}

TEST_F(ShellTable, TheMenuIsItsGoldenText)
{
    std::string text;
    DumpMenu(::GetMenu(Frame().GetHandle()), 0, text);
    std::ifstream golden(QV_SHELL_TEST_DIR "/mainmenu.golden");
    ASSERT_TRUE(golden.good());
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(text, expected.str());
}

}  // namespace

namespace {

// Texts whose ranges several resource files share.
TEST(ShellTexts, TextsOfSharedRangesAreAllThere)
{
    const struct {
        UINT id;
        const char* text;
    } rows[] = {
        {27, "Out of memory:  unable to create dialog box."},
        {30, "Unable to create child window (type %d)."},
        {48, "Out of memory:  error creating powerblock icon."},
        {52, "Can not move PowerBlocks between pages."},
        {4199, "Reposition all windows to their initial state."},
        {4202, "Display the property sheet of the selected block."},
        {8107, "The import block for AppID = %1 cannot be pasted \nas its ID matches the current application."},
        {8150, "The command line is longer than 511 characters; Flowsmith cannot start."},
    };
    // The buffer starts zeroed, so a text absent from the resources compares as empty and fails
    // under its id. Placeholders such as %1 are compared as they stand.
    for (const auto& row : rows) {
        char text[256] = {};
        ::LoadStringA(::GetModuleHandleA(nullptr), row.id, text, sizeof text);
        EXPECT_STREQ(text, row.text) << row.id;
    }
}

}  // namespace
