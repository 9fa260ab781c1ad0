// The layout of goto lines and the hand edits of their segments, each
// checked for the invariants of a route.
#include <gmock/gmock.h>

#include <string>

#include "objfixture.h"

namespace {

// Blocks drawn as 40 × 30 rectangles at their position, the connector at
// the right edge 10 below the top (half width 4), the entry at the left
// edge at the same height, labels reaching 6 left of it.
class BoxGeometry : public GotoGeometry {
public:
    void GetOutputPoint(const PowerBlock& b, const char*, long& x, long& y, long& h) override
    {
        x = b.GetX() + 40;
        y = b.GetY() + 10;
        h = 4;
    }
    void GetEntryPoint(const PowerBlock& b, long& x, long& y, long& w1, long& w2) override
    {
        x = b.GetX();
        y = b.GetY() + 10;
        w1 = 6;
        w2 = 0;
    }
    RECT GetBlockRect(const PowerBlock& b) override { return {b.GetX(), b.GetY(), b.GetX() + 40, b.GetY() + 30}; }
};

std::string Dump(Goto& g)
{
    std::string s;
    for (int i = 0; i < g.Segments().Count(); ++i) {
        auto& seg = static_cast<Segment&>(g.Segments()[i]);
        s += "(" + std::to_string(seg.From_X) + "," + std::to_string(seg.From_Y) + ")>(" + std::to_string(seg.To_X) +
             "," + std::to_string(seg.To_Y) + ") ";
    }
    return s;
}

// Orthogonal, each segment ending where the one before starts, element 0
// at the entry, the last at the connector.
void ExpectRoute(Goto& g, BoxGeometry& geo)
{
    SCOPED_TRACE(Dump(g));
    InsertArray& segs = g.Segments();
    ASSERT_GT(segs.Count(), 0);
    for (int i = 0; i < segs.Count(); ++i) {
        auto& s = static_cast<Segment&>(segs[i]);
        EXPECT_TRUE(s.From_X == s.To_X || s.From_Y == s.To_Y) << i;
        if (i > 0) {
            auto& before = static_cast<Segment&>(segs[i - 1]);
            EXPECT_EQ(s.To_X, before.From_X) << i;
            EXPECT_EQ(s.To_Y, before.From_Y) << i;
        }
    }
    long ox, oy, h, tx, ty, w1, w2;
    geo.GetOutputPoint(*g.GetFrom(), g.GetOutputName(), ox, oy, h);
    geo.GetEntryPoint(*g.GetTarget(), tx, ty, w1, w2);
    auto& first = static_cast<Segment&>(segs[0]);
    auto& last = static_cast<Segment&>(segs[segs.Count() - 1]);
    EXPECT_EQ(first.To_X, tx);
    EXPECT_EQ(first.To_Y, ty);
    EXPECT_EQ(last.From_X, ox);
    EXPECT_EQ(last.From_Y, oy);
}

Segment& At(Goto& g, int i)
{
    return static_cast<Segment&>(g.Segments()[i]);
}

}  // namespace

class GotoTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        NewProgram();
        main = program->GetMainPage();
        shell->options = 0x10;  // no smart routing: the simple route
    }
    // A Rotary Dial block (one output, "Done") at the source position and
    // an Announcement block at the target position, connected.
    Goto* Line(int sx, int sy, int tx, int ty)
    {
        const std::string n = std::to_string(++m_n);
        source = AddBlock(*main, 408, ("S" + n).c_str(), sx, sy);
        target = AddBlock(*main, 393, ("T" + n).c_str(), tx, ty);
        return source->Connect(target, "Done", false);
    }

    Page* main = nullptr;
    PowerBlock* source = nullptr;
    PowerBlock* target = nullptr;
    BoxGeometry geo;

private:
    int m_n = 0;
};

TEST_F(GotoTest, LayoutCases)
{
    const struct Row {
        const char* name;
        int sx, sy, tx, ty;
        unsigned long flags;
        int count;         // segments
        long leadOut;      // length of the last segment
        long leadIn;       // length of element 0
        long corridor;     // y of the backward route's middle segment, 0 none
    } rows[] = {
        {"stub", 100, 100, 400, 300, GF_LABELLED, 1, 22, 22, 0},
        // Entry 20 right of the connector and 10 lower: lead-out h + 4, lead-in 10.
        {"close target", 100, 100, 160, 110, 0, 5, 8, 10, 0},
        {"forward", 100, 100, 400, 300, 0, 5, 14, 14, 0},
        {"backward, target below", 300, 100, 100, 300, 0, 5, 14, 14, 215},
        {"backward, target above", 300, 300, 100, 100, 0, 5, 14, 14, 215},
        {"backward, side by side", 300, 100, 100, 105, 0, 5, 14, 14, 145},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Goto* g = Line(row.sx, row.sy, row.tx, row.ty);
        ASSERT_NE(g, nullptr);
        g->SetFlags(row.flags);
        g->GetSegments(geo);
        EXPECT_FALSE(g->NeedsRouting());
        ASSERT_EQ(g->Segments().Count(), row.count) << Dump(*g);
        auto length = [](Segment& s) { return std::labs(s.To_X - s.From_X) + std::labs(s.To_Y - s.From_Y); };
        EXPECT_EQ(length(At(*g, row.count - 1)), row.leadOut) << Dump(*g);
        EXPECT_EQ(length(At(*g, 0)), row.leadIn) << Dump(*g);
        if (row.flags == 0)
            ExpectRoute(*g, geo);
        if (row.corridor != 0) {
            EXPECT_EQ(At(*g, 2).From_Y, row.corridor) << Dump(*g);
        }
    }
}

// A route the designer works out for showing a page is no change of the
// program; a hand edit of the line is.
TEST_F(GotoTest, RoutingForShowingMarksNothingModified)
{
    Goto* forward = Line(100, 100, 400, 300);
    Goto* backward = Line(300, 100, 100, 300);
    Goto* stub = Line(100, 400, 400, 600);
    ASSERT_TRUE(forward != nullptr && backward != nullptr && stub != nullptr);
    stub->SetFlags(GF_LABELLED);
    program->ClearModified();
    for (Goto* g : {forward, backward, stub}) {
        g->GetSegments(geo);
        EXPECT_GT(g->Segments().Count(), 0);
    }
    EXPECT_FALSE(program->IsModified());
    forward->MoveSegment(&At(*forward, 2), 260, 0);
    EXPECT_TRUE(program->IsModified());
}

TEST_F(GotoTest, ManualRoutes)
{
    const struct Row {
        const char* name;
        int dsx, dsy, dtx, dty;  // how far source and target move
        bool manual;             // still manual afterwards
    } rows[] = {
        {"both ends move: shifted", 30, 40, 30, 40, true},
        {"target moves down: new lead-in", 0, 0, 0, 60, true},
        {"target moves up: new lead-in", 0, 0, 0, -50, true},
        {"source moves: new lead-out", 0, 50, 0, 0, true},
        {"target moves to the left of the source: laid out again", 0, 0, -400, 0, false},
        {"nothing moves: kept as it is", 0, 0, 0, 0, true},
        {"target moves right on its own level", 0, 0, 50, 0, true},
        {"source moves right on its own level", 30, 0, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Goto* g = Line(100, 100, 400, 300);
        g->GetSegments(geo);
        // Shape it by hand: the middle vertical segment moves right.
        g->MoveSegment(&At(*g, 2), 260, 0);
        ASSERT_TRUE(g->TestFlags(GF_MANUAL));
        ExpectRoute(*g, geo);
        const std::string shaped = Dump(*g);
        source->MoveTo(source->GetX() + row.dsx, source->GetY() + row.dsy);
        target->MoveTo(target->GetX() + row.dtx, target->GetY() + row.dty);
        g->MarkForReroute();
        // Laying the line out again is no edit of the program.
        program->ClearModified();
        g->GetSegments(geo);
        EXPECT_FALSE(program->IsModified());
        ExpectRoute(*g, geo);
        EXPECT_EQ(g->TestFlags(GF_MANUAL), row.manual);
        for (int i = 0; i < g->Segments().Count(); ++i)
            EXPECT_FALSE(At(*g, i).IsZeroLength()) << i << ": " << Dump(*g);
        if (row.dsx == 0 && row.dsy == 0 && row.dtx == 0 && row.dty == 0) {
            EXPECT_EQ(Dump(*g), shaped);
        }
        if (row.dsx == row.dtx && row.dsy == row.dty && row.dsx != 0) {
            // Shifted whole: the vertical segment moved along.
            bool found = false;
            for (int i = 0; i < g->Segments().Count(); ++i)
                found |= At(*g, i).From_X == 290 && At(*g, i).To_X == 290;
            EXPECT_TRUE(found) << Dump(*g);
        }
    }
}

TEST_F(GotoTest, SegmentEdits)
{
    Goto* g = Line(100, 100, 400, 300);
    g->GetSegments(geo);
    const int n = g->Segments().Count();
    // The first and last segments stay put.
    const std::string before = Dump(*g);
    g->MoveSegment(&At(*g, 0), 0, 200);
    g->MoveSegment(&At(*g, n - 1), 0, 200);
    EXPECT_EQ(Dump(*g), before);
    ASSERT_EQ(shell->statusTexts.size(), 2u);
    EXPECT_EQ(shell->statusTexts[0], "Can not move first or last segments in a goto line.");
    EXPECT_TRUE(shell->statusErrors[0]);
    // A middle vertical segment moves and stretches its neighbours.
    g->MoveSegment(&At(*g, 2), 200, 0);
    EXPECT_EQ(g->Segments().Count(), n);
    EXPECT_EQ(At(*g, 2).From_X, 200);
    ExpectRoute(*g, geo);
    // Break the vertical segment, then join it back: hand edits, each
    // marking the program.
    Segment& vertical = At(*g, 2);
    program->ClearModified();
    g->BreakSegment(&vertical, 999, 200);
    EXPECT_TRUE(program->IsModified());
    EXPECT_EQ(g->Segments().Count(), n + 1);
    ExpectRoute(*g, geo);
    g->JoinSegments(&At(*g, 3));
    EXPECT_EQ(g->Segments().Count(), n);
    ExpectRoute(*g, geo);
    // Joining at right angles is refused; element 0 joins with nothing.
    shell->statusTexts.clear();
    g->JoinSegments(&At(*g, 2));
    EXPECT_EQ(g->Segments().Count(), n);
    ASSERT_EQ(shell->statusTexts.size(), 1u);
    EXPECT_EQ(shell->statusTexts[0], "Segments must be in same direction and aligned before they can be joined.");
    g->JoinSegments(&At(*g, 0));
    EXPECT_EQ(g->Segments().Count(), n);
    ExpectRoute(*g, geo);
}

TEST_F(GotoTest, JoinRemovesZeroLengthSegmentsBetweenAlignedOnes)
{
    Goto* g = Line(100, 100, 400, 300);
    g->GetSegments(geo);
    Segment& vertical = At(*g, 2);
    const long x = vertical.From_X, y0 = vertical.From_Y, y1 = vertical.To_Y;
    // Split the vertical in two with a zero-length piece between.
    g->BreakSegment(&vertical, 0, (y0 + y1) / 2);
    g->AddSegment(x, (y0 + y1) / 2, x, (y0 + y1) / 2, 3);
    const int n = g->Segments().Count();
    g->JoinSegments(&At(*g, 4));
    EXPECT_EQ(g->Segments().Count(), n - 2);
    ExpectRoute(*g, geo);
}

TEST_F(GotoTest, AHiddenOutputHasNoLine)
{
    Goto* g = Line(100, 100, 400, 300);
    source->FindGotoBlock("Done")->shown = 0;
    g->MarkForReroute();
    EXPECT_EQ(g->GetSegments(geo).Count(), 0);
}
