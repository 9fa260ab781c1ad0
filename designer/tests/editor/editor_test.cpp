// The page editor on a real window: its displays and their geometry, the
// rebuild's order and the printed-page grid.
#include "editfixture.h"

#include "canvas/updcodes.h"
#include "objects/icons.h"
#include "objects/textnote.h"

TEST_F(EditTest, ARebuildShowsEveryBlockWithItsConnectorsAndLines)
{
    int blocks = 0;
    int gotos = 0;
    ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& block) {
        ++blocks;
        gotos += block.GetGotos().getItemsInContainer();
        EXPECT_EQ(DisplaysOf(&block, ID_POWERBLOCKOBJECT).size(), 1u) << block.GetName();
        EXPECT_EQ(DisplaysOf(&block, ID_BRANCHOBJECT).size(), 1u) << block.GetName();
    });
    EXPECT_EQ(blocks, 4);
    EXPECT_GE(gotos, 1);
    EXPECT_EQ(editor->GetPaneType(), PANE_PAGE_CANVAS);
    EXPECT_EQ(editor->GetFirstRebuild(), 0);
    const SIZE extent = editor->GetPageExtent();
    EXPECT_EQ(extent.cx, 250 * 50 + 2250);
    EXPECT_EQ(extent.cy, 250 * 50 + 1750);
}
