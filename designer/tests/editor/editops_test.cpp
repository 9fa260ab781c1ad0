// The page editor's operations on real windows: connecting selected
// outputs to a clicked block, moving groups and segments with the lines
// following, and new blocks with their names.
#include <qvtest/importhook.h>

#include <algorithm>
#include <set>
#include <string>

#include "canvas/updcodes.h"
#include "editfixture.h"
#include "objects/icons.h"

namespace {

// Works with blocks of a single palette type that has at least two outputs, found once in SetUp.
// The tests rebuild the editor before they look up displays of blocks made with Block, so
// FirstConnector and IconCentre belong after Rebuild, and display pointers and pixel points are
// taken anew after each later one.
class OpsTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        two = FindIcon(2, false);
        ASSERT_NE(two, nullptr);
    }
    PowerBlock* Block(const char* name, int x, int y) { return AddBlock(two->GetInfo()->BlockType, name, x, y); }
    // The block's first connector display and its output name.
    DisplayObject* FirstConnector(PowerBlock* pBlock)
    {
        std::vector<DisplayObject*> connectors = DisplaysOf(pBlock, ID_GOTOBLOCKOBJECT);
        return connectors.empty() ? nullptr : connectors.front();
    }
    static const char* OutputOf(DisplayObject* pConnector)
    {
        return static_cast<GotoBlock*>(pConnector->GetObject())->GetOutputName();
    }
    POINT IconCentre(PowerBlock* pBlock)
    {
        auto* pDisplay = static_cast<PowerBlockObject*>(DisplaysOf(pBlock, ID_POWERBLOCKOBJECT).at(0));
        const RECT& r = pDisplay->GetIconRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    int CountUpdates(UIObject* pObject, int code) const
    {
        return static_cast<int>(std::count_if(frame->updates.begin(), frame->updates.end(), [&](const auto& update) {
            return update.object == pObject && update.code == code;
        }));
    }
    PowerBlockIcon* two = nullptr;
};

}  // namespace

// ---- connecting ----

TEST_F(OpsTest, ClickingABlockWhileTwoOutputsAreSelectedMakesTwoGotos)
{
    PowerBlock* a = Block("First", 100, 100);
    PowerBlock* b = Block("Second", 100, 300);
    PowerBlock* target = Block("Target", 500, 200);
    editor->Rebuild();
    DisplayObject* ca = FirstConnector(a);
    DisplayObject* cb = FirstConnector(b);
    ASSERT_TRUE(ca != nullptr && cb != nullptr);
    const std::string outA = OutputOf(ca);
    const std::string outB = OutputOf(cb);
    Press(Centre(*ca));
    Release(Centre(*ca));
    Press(Centre(*cb), MK_SHIFT);
    Release(Centre(*cb));
    ASSERT_EQ(editor->GetSelection().getItemsInContainer(), 2);
    frame->updates.clear();
    // One press on the target's icon connects each selected output, so two sources give two gotos,
    // with one UPDATE_ADD for each.
    Press(IconCentre(target));
    Release(IconCentre(target));
    Goto* ga = a->FindGoto(outA.c_str());
    Goto* gb = b->FindGoto(outB.c_str());
    ASSERT_TRUE(ga != nullptr && gb != nullptr);
    EXPECT_EQ(ga->GetTarget(), target);
    EXPECT_EQ(gb->GetTarget(), target);
    EXPECT_FALSE(ga->TestFlags(GF_STUB | GF_LABELLED));
    EXPECT_EQ(CountUpdates(ga, UPDATE_ADD), 1);
    EXPECT_EQ(CountUpdates(gb, UPDATE_ADD), 1);
    EXPECT_FALSE(DisplaysOf(ga, ID_LINESEGMENTOBJECT).empty());
    EXPECT_EQ(editor->GetSelection().getItemsInContainer(), 0);
    EXPECT_EQ(CountBoxes(), 0);
}

TEST_F(OpsTest, AnExistingGotoToTheClickedBlockBecomesALineOrAStub)
{
    // The left-click row has the label option on as well, which shows that the option counts for
    // the right button only: left gives 0, right gives GF_LABELLED with the option and GF_STUB
    // without.
    struct Row {
        const char* name;
        bool right;
        bool label;
        unsigned long flags;  // the stub flags afterwards
    } rows[] = {
        {"left click", false, true, 0},
        {"right click, labelled", true, true, GF_LABELLED},
        {"right click, unlabelled", true, false, GF_STUB},
    };
    PowerBlock* a = Block("Source", 100, 100);
    PowerBlock* target = Block("Target", 500, 200);
    editor->Rebuild();
    const std::string out = OutputOf(FirstConnector(a));
    Goto* pGoto = a->Connect(target, out.c_str(), false);
    ASSERT_NE(pGoto, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pGoto->SetFlags(GF_STUB);
        frame->options = row.label ? (frame->options | UIOPT_LABEL_STUB_GOTOS) : (frame->options & ~UIOPT_LABEL_STUB_GOTOS);
        editor->Rebuild();
        const POINT c = Centre(*FirstConnector(a));
        Press(c);
        Release(c);
        frame->updates.clear();
        if (row.right)
            RightPress(IconCentre(target));
        else
            Press(IconCentre(target));
        Release(IconCentre(target));
        ASSERT_EQ(a->FindGoto(out.c_str()), pGoto);
        EXPECT_EQ(pGoto->GetTarget(), target);
        EXPECT_EQ(pGoto->GetFlags() & (GF_STUB | GF_LABELLED), row.flags);
        // The goto is changed in place: same object, same target, one UPDATE_REBUILD. No menu may
        // open either, because a right click on a block connects while an output is selected.
        EXPECT_EQ(CountUpdates(pGoto, UPDATE_REBUILD), 1);
        EXPECT_EQ(frame->menus, 0);
    }
}

TEST_F(OpsTest, ADefaultGotoKeepsItsTargetWhenItsOutputIsConnected)
{
    PowerBlock* a = Block("Source", 100, 100);
    PowerBlock* first = Block("Kept", 500, 100);
    PowerBlock* target = Block("Target", 500, 300);
    editor->Rebuild();
    const std::string out = OutputOf(FirstConnector(a));
    Goto* pGoto = a->Connect(first, out.c_str(), false);
    ASSERT_NE(pGoto, nullptr);
    // This flag makes the difference to AGotoToAnotherBlockIsReplaced, which has the same layout:
    // there the click on the lower block brings a new goto, here the old one and its target stay.
    pGoto->SetFlags(GF_DEFAULT);
    editor->Rebuild();
    const POINT c = Centre(*FirstConnector(a));
    Press(c);
    Release(c);
    Press(IconCentre(target));
    Release(IconCentre(target));
    EXPECT_EQ(a->FindGoto(out.c_str()), pGoto);
    EXPECT_EQ(pGoto->GetTarget(), first);
}

TEST_F(OpsTest, AGotoToAnotherBlockIsReplaced)
{
    PowerBlock* a = Block("Source", 100, 100);
    PowerBlock* first = Block("Old", 500, 100);
    PowerBlock* target = Block("New", 500, 300);
    editor->Rebuild();
    const std::string out = OutputOf(FirstConnector(a));
    Goto* pOld = a->Connect(first, out.c_str(), false);
    ASSERT_NE(pOld, nullptr);
    editor->Rebuild();
    frame->updates.clear();
    const POINT c = Centre(*FirstConnector(a));
    Press(c);
    Release(c);
    Press(IconCentre(target));
    Release(IconCentre(target));
    ASSERT_FALSE(frame->updates.empty());
    // The removal must be announced first, before any update about the new goto. pOld serves only
    // as an address here, since the goto may be gone by now.
    EXPECT_EQ(frame->updates.front().object, static_cast<UIObject*>(pOld));
    EXPECT_EQ(frame->updates.front().code, UPDATE_REMOVE);
    Goto* pNew = a->FindGoto(out.c_str());
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetTarget(), target);
}

// ---- moves ----

TEST_F(OpsTest, AGroupDraggedPastTheLeftEdgeLandsWithItsLeftmostBlockAt20)
{
    PowerBlock* a = Block("Left", 100, 200);
    PowerBlock* b = Block("Right", 300, 260);
    editor->Rebuild();
    editor->ClickSelect(a, true, 1);
    editor->ClickSelect(b, false, 1);
    auto* pPressed = DisplaysOf(a, ID_POWERBLOCKOBJECT).at(0);
    const RECT corner = pPressed->outlineRect();
    // The grab point is the outline's own corner, so the drop point is where that corner should
    // land.
    DragContext context{&editor->GetSelection(), pPressed, editor, {corner.left, corner.top}};
    // The pressed block would come to x = -5, 30 units higher.
    const long dropX = corner.left - editor->ModelToCanvasX(105);
    const long dropY = corner.top - editor->ModelToCanvasY(30);
    EXPECT_EQ(editor->MoveObjects(context, POINT{dropX, dropY}), 1);
    // The shift of -105 would put the block at 100 - 105 = -5, so the whole group is moved by -80
    // instead: 100 becomes 20 and 300 becomes 220. Limiting each block by itself would give 195
    // for the second one and change their distance.
    EXPECT_EQ(a->GetX(), 20);
    EXPECT_EQ(b->GetX(), 220);
    EXPECT_EQ(b->GetY() - a->GetY(), 60);
    EXPECT_NEAR(a->GetY(), 170, 2);
    // The displays moved with them.
    auto* pDisplay = static_cast<PowerBlockObject*>(DisplaysOf(a, ID_POWERBLOCKOBJECT).at(0));
    EXPECT_EQ(pDisplay->GetIconRect().left, editor->ModelToCanvasX(20));
}

TEST_F(OpsTest, ABlockOfAnotherPageMovesNothing)
{
    Page* other = new Page(program.get(), "Other", 1, 0);
    program->AddPage(other);
    ASSERT_NE(other->GetHandle(), 0u);
    PowerBlock* a = Block("Here", 100, 200);
    editor->Rebuild();
    LoggingEditChild* pOther = OpenWindow(other);
    ASSERT_NE(pOther, nullptr);
    auto* pPressed = DisplaysOf(a, ID_POWERBLOCKOBJECT).at(0);
    // The context names the first editor as the source while MoveObjects runs on the second one,
    // which is how a drag between two windows looks to it.
    DragContext context{&editor->GetSelection(), pPressed, editor, {0, 0}};
    // The answer has to be waiting before the call, because the message box is modal and returns
    // only once it is answered.
    driver.Answer(IDOK);
    EXPECT_EQ(pOther->MoveObjects(context, POINT{300, 300}), 0);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Can not move PowerBlocks between pages.");
    EXPECT_EQ(a->GetX(), 100);
    EXPECT_EQ(a->GetY(), 200);
}

TEST_F(OpsTest, ADraggedMiddleSegmentMakesAManualRoute)
{
    PowerBlock* a = Block("From", 100, 100);
    PowerBlock* target = Block("To", 600, 400);
    editor->Rebuild();
    Goto* pGoto = a->Connect(target, OutputOf(FirstConnector(a)), false);
    ASSERT_NE(pGoto, nullptr);
    editor->Rebuild();
    InsertArray& segments = pGoto->Segments();
    ASSERT_GE(segments.Count(), 3);
    Segment* pMiddle = nullptr;
    // The first and last segments are left out because they touch the blocks. With three segments
    // only index 1 is tried, the vertical run that joins the heights of the two blocks.
    for (int i = 1; i + 1 < segments.Count() && pMiddle == nullptr; ++i)
        if (!static_cast<Segment&>(segments[i]).IsHorizontal())
            pMiddle = &static_cast<Segment&>(segments[i]);
    ASSERT_NE(pMiddle, nullptr);
    const long oldX = pMiddle->From_X;
    DisplayObject* pDisplay = nullptr;
    for (DisplayObject* d : DisplaysOf(pGoto, ID_LINESEGMENTOBJECT))
        if (d->GetObject() == pMiddle)
            pDisplay = d;
    ASSERT_NE(pDisplay, nullptr);
    const POINT from = Centre(*pDisplay);
    const POINT to = {from.x + 60, from.y};
    Press(from);
    // A short first move starts the drag, so that the mode can be checked before the line goes to
    // its final place.
    Move({from.x + 10, from.y});
    ASSERT_EQ(editor->GetMode(), MODE_DRAGGING);
    Move(to);
    Release(to);
    EXPECT_TRUE(pGoto->TestFlags(GF_MANUAL));
    bool moved = false;
    for (int i = 0; i < pGoto->Segments().Count(); ++i) {
        const auto& s = static_cast<Segment&>(pGoto->Segments()[i]);
        // The segments are read again from the goto, as rerouting may have replaced pMiddle; the
        // dragged run has to stand exactly where the pointer's x converts to.
        moved = moved || (!s.IsHorizontal() && s.From_X == editor->CanvasToModelX(to.x));
    }
    EXPECT_TRUE(moved) << oldX;
    EXPECT_FALSE(DisplaysOf(pGoto, ID_LINESEGMENTOBJECT).empty());
}

TEST_F(OpsTest, SmartRoutingClearsTheManualFlagOfTheCrossedLineOnly)
{
    for (const bool smart : {true, false}) {
        SCOPED_TRACE(smart ? "smart routing" : "plain");
        frame->options = smart ? (frame->options | UIOPT_SMART_ROUTING) : (frame->options & ~UIOPT_SMART_ROUTING);
        const std::string suffix = smart ? "S" : "P";
        // Both rounds share one page, so the second is 900 units lower and its blocks have names
        // of their own. The connected blocks stand at y = 100 and 400 in the first round, 1000 and
        // 1300 in the second.
        const int y0 = smart ? 100 : 1000;
        PowerBlock* a = Block(("A" + suffix).c_str(), 100, y0);
        PowerBlock* t = Block(("T" + suffix).c_str(), 900, y0);
        PowerBlock* b = Block(("B" + suffix).c_str(), 100, y0 + 300);
        PowerBlock* u = Block(("U" + suffix).c_str(), 900, y0 + 300);
        PowerBlock* mover = Block(("M" + suffix).c_str(), 500, y0 + 600);
        editor->Rebuild();
        Goto* crossed = a->Connect(t, OutputOf(FirstConnector(a)), false);
        Goto* other = b->Connect(u, OutputOf(FirstConnector(b)), false);
        ASSERT_TRUE(crossed != nullptr && other != nullptr);
        editor->Rebuild();
        crossed->SetFlags(GF_MANUAL);
        other->SetFlags(GF_MANUAL);
        // The mover lands on the crossed line's horizontal run.
        const auto& run = static_cast<Segment&>(crossed->Segments()[0]);
        auto* pPressed = DisplaysOf(mover, ID_POWERBLOCKOBJECT).at(0);
        const RECT corner = pPressed->outlineRect();
        editor->ClickSelect(mover, true, 1);
        DragContext context{&editor->GetSelection(), pPressed, editor, {corner.left, corner.top}};
        frame->updates.clear();
        const long landX = 480;
        // The grabbed corner lands 20 units above the run and at x = 480, between the source at
        // 100 and the target at 900, so the block lies across the line. run is read before the
        // move, which may replace the segments.
        const long landY = run.From_Y - 20;
        ASSERT_EQ(editor->MoveObjects(context, POINT{editor->ModelToCanvasX(landX), editor->ModelToCanvasY(landY)}), 1);
        EXPECT_EQ(crossed->TestFlags(GF_MANUAL), !smart);
        EXPECT_TRUE(other->TestFlags(GF_MANUAL));
        EXPECT_EQ(CountUpdates(crossed, UPDATE_REBUILD), smart ? 1 : 0);
        EXPECT_EQ(CountUpdates(other, UPDATE_REBUILD), 0);
    }
}

// ---- new blocks ----

namespace {

// Stands in for the model's create function so that a chosen call can be made to fail. Stub is a
// plain function without an object, so it finds the counter through Active(), and one must be
// alive while the hook is in place.
struct CreateBlockCounter
    : qvtest::importhook::Counted<CreateBlockCounter, decltype(ZelCreatePowerBlock),
                                  ZelHandleType, int, const char*, int*, const char*> {
    CreateBlockCounter() : Counted("qvmodel.dll", "ZelCreatePowerBlock") {}
    static ZelHandleType __stdcall Stub(int type, const char* name, int* error, const char* definition)
    {
        CreateBlockCounter& self = *Active();
        // m_calls does not yet include this call, hence the + 1: after FailCall(1, 0) the first
        // call sees 0 + 1 == 1 and reports an error along with its result.
        if (self.m_calls + 1 == self.m_failAt && error != nullptr)
            *error = 1;
        return self.Call(type, name, error, definition);
    }
};

}  // namespace

TEST_F(OpsTest, AutoNameAddsTheBlockWithoutADialog)
{
    frame->options |= UIOPT_AUTO_NAME;
    const int before = page->GetBlocks().getItemsInContainer();
    EXPECT_EQ(editor->AddBlockFromPalette(two, POINT{400, 300}), 1);
    EXPECT_EQ(page->GetBlocks().getItemsInContainer(), before + 1);
    EXPECT_EQ(CountBoxes(), 0);
    PowerBlock* pNew = nullptr;
    ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& block) {
        if (block.GetX() == editor->CanvasToModelX(400))
            pNew = &block;
    });
    ASSERT_NE(pNew, nullptr);
    char expected[20] = {};
    // The next automatic name is now another one.
    two->MakeAutoName(expected);
    EXPECT_STRNE(pNew->GetName(), expected);
    // No Rebuild is called here, so the editor itself must have added the display, and just once.
    EXPECT_EQ(DisplaysOf(pNew, ID_POWERBLOCKOBJECT).size(), 1u);
}

TEST_F(OpsTest, AutoNameOnASuperBlockPageGivesEachDropANameOfItsOwn)
{
    frame->options |= UIOPT_AUTO_NAME;
    program->Activate();
    auto* sub = new Page(program.get(), "Sub", 1, 0);
    program->AddPage(sub);
    ASSERT_EQ(sub->AddBeginBlocks(1), 1);
    // The main page holds the first automatic name already: a page's blocks
    // have names of their own, so the drop on "Sub" may still take it.
    Block("Block1", 40, 40);
    // Adding Block1 has made the main page current again, so the drops below also show that new
    // blocks go to the window's own page.
    LoggingEditChild* subWindow = OpenWindow(sub);
    ASSERT_NE(subWindow, nullptr);
    const int before = sub->GetBlocks().getItemsInContainer();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(subWindow->AddBlockFromPalette(two, POINT{200 + 150 * i, 300}), 1) << "drop " << i;
    EXPECT_EQ(sub->GetBlocks().getItemsInContainer(), before + 3);
    EXPECT_EQ(CountBoxes(), 0);
    std::set<std::string> names;
    ForEachIn<PowerBlock>(sub->GetBlocks(), [&](PowerBlock& block) { names.insert(block.GetName()); });
    // A set drops duplicates, so this size is reached only when the begin blocks and the three new
    // ones all have different names.
    EXPECT_EQ(names.size(), static_cast<size_t>(before + 3));
}

TEST_F(OpsTest, AnAutomaticNameTheModelRefusesAddsNothing)
{
    frame->options |= UIOPT_AUTO_NAME;
    const int before = page->GetBlocks().getItemsInContainer();
    // Made only after SetUp has created the default blocks, so call 1 is the one for this drop.
    CreateBlockCounter counter;
    counter.FailCall(1, 0);
    EXPECT_EQ(editor->AddBlockFromPalette(two, POINT{400, 300}), 0);
    EXPECT_EQ(counter.Calls(), 1);
    EXPECT_EQ(page->GetBlocks().getItemsInContainer(), before);
    EXPECT_EQ(CountBoxes(), 0);
}

TEST_F(OpsTest, TheNameDialogAsksAgainWithTheTypedNameUntilTheModelTakesIt)
{
    std::vector<std::string> shown;
    // The first name is refused and comes back trimmed, as "Begin"; the second is taken and
    // becomes "My_block", with its outer spaces cut and the inner one turned into an underscore.
    std::vector<std::string> typed = {"  Begin ", " My block  "};
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
        // Boxes with another caption must not count in shown, whose size picks the next typed
        // text.
        if (record.caption.rfind("Add ", 0) != 0)
            return 0;
        // Read before the new text is set, so it is what the dialog opened with. A third name
        // dialog would make at() below throw.
        shown.push_back(qvtest::DialogDriver::WindowText(::GetDlgItem(hDlg, 101)));
        const std::string text = typed.at(shown.size() - 1);
        ::SetDlgItemTextA(hDlg, 101, text.c_str());
        return IDOK;
    });
    const int before = page->GetBlocks().getItemsInContainer();
    EXPECT_EQ(editor->AddBlockFromPalette(two, POINT{400, 300}), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"", "Begin"}));
    EXPECT_EQ(page->GetBlocks().getItemsInContainer(), before + 1);
    EXPECT_NE(page->FindPowerBlock("My_block"), nullptr);
    std::string caption;
    for (const auto& record : driver.Records())
        if (record.caption.rfind("Add ", 0) == 0)
            caption = record.caption;
    EXPECT_EQ(caption, std::string("Add ") + two->GetName() + " Block");
}

TEST_F(OpsTest, CancelInTheNameDialogAddsNothing)
{
    driver.Answer(IDCANCEL);
    const int before = page->GetBlocks().getItemsInContainer();
    EXPECT_EQ(editor->AddBlockFromPalette(two, POINT{400, 300}), 0);
    EXPECT_EQ(page->GetBlocks().getItemsInContainer(), before);
    // One box only: Cancel is final and does not lead to another question.
    ASSERT_EQ(CountBoxes(), 1);
    EXPECT_EQ(driver.Records()[0].pressed, IDCANCEL);
}
