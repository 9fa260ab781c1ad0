// A pane of a program window that cannot be allocated: message 30 with its
// layout type, and the window goes on without it.
#include <cstdlib>
#include <new>

#include "canvas/scrollbar.h"
#include "editor/divider.h"
#include "editor/editchild.h"
#include "editorfixture.h"
#include "objects/pblock.h"
#include "objects/uishell.h"

namespace {

// The size of the one nothrow allocation that is to fail, after as many of
// that size as g_failingAfter says; 0 when none is. Panes are made with
// nothrow new, so this is how a test runs out of memory for one pane and no
// other.
std::size_t g_failingSize = 0;
int g_failingAfter = 0;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_failingSize != 0 && size == g_failingSize && g_failingAfter-- == 0) {
        g_failingSize = 0;
        return nullptr;
    }
    return std::malloc(size != 0 ? size : 1);
}

namespace {

using PaneFailureTest = EditorTest;

TEST_F(PaneFailureTest, APaneThatCannotBeAllocatedIsReportedAndLeftOut)
{
    struct Row {
        const char* name;
        bool pageWindow;
        std::size_t size;  // of the pane that fails
        int passed;        // allocations of that size let through before it
        int type;
        std::vector<int> made;  // the pane types the window has
    } rows[] = {
        {"page editor", true, sizeof(EditChild), 0, PANE_PAGE_CANVAS, {PANE_VERT_SCROLL, PANE_HORZ_SCROLL}},
        {"page scroll bar", true, sizeof(ScrollBar), 0, PANE_VERT_SCROLL, {PANE_PAGE_CANVAS, PANE_HORZ_SCROLL}},
        {"group pane", false, sizeof(GroupPaletteChild), 0, PANE_GROUP_LIST,
         {PANE_BLOCK_LIST, PANE_VERT_SCROLL, PANE_DIVIDER}},
        {"block pane", false, sizeof(PowerBlockPaletteChild), 0, PANE_BLOCK_LIST,
         {PANE_GROUP_LIST, PANE_VERT_SCROLL, PANE_DIVIDER}},
        // The scroll bar's control before it may be of the divider's size.
        {"divider", false, sizeof(Divider), sizeof(Divider) == sizeof(TScrollBar) ? 1 : 0, PANE_DIVIDER, {PANE_GROUP_LIST, PANE_BLOCK_LIST, PANE_VERT_SCROLL}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        driver.Clear();
        driver.Answer(IDOK);
        Program* program = row.pageWindow ? NewProgram() : nullptr;
        UIMDIChild* window = nullptr;
        g_failingSize = row.size;
        g_failingAfter = row.passed;
        if (row.pageWindow)
            window = frame->OpenPage(program, MainPage(program));
        else
            window = frame->OpenPalette();
        g_failingSize = 0;
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "Unable to create child window (type " + std::to_string(row.type) + ").");
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        std::vector<int> made;
        for (ChildWindow* pane : window->GetPanes())
            made.push_back(pane->GetLayoutEntry().id);
        EXPECT_EQ(made, row.made);

        // The window works without the pane: it is laid out, rebuilt,
        // updated and closed like any other.
        ::ShowWindow(window->GetHandle(), SW_RESTORE);
        ::MoveWindow(window->GetHandle(), 10, 10, 420, 320, TRUE);
        window->RebuildPanes();
        if (row.pageWindow) {
            PowerBlock* block = MainPage(program)->FindPowerBlock("Rotary");
            ASSERT_NE(block, nullptr);
            frame->BroadcastUpdate(block, 1, 0);
            // The first routing of the default lines marks the program.
            program->ClearModified();
            ASSERT_TRUE(Close(static_cast<EditMDI*>(window)));
        } else {
            frame->palette->SetProgram(nullptr);
            ::SendMessageA(window->GetHandle(), WM_CLOSE, 0, 0);
            EXPECT_EQ(frame->palette, nullptr);
        }
        EXPECT_EQ(driver.Records().size(), 1u) << "nothing else reported";
    }
}

}  // namespace
