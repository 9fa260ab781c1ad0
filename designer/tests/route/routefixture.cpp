/*
 * Loads scene text into a fresh page, opens an editor on it and checks the resulting line segments
 * against the canvas. SetUp must succeed first, as it resolves the scene types from the block
 * palette. OpenScene then makes its page the current one, which Gotos and SegmentsText read when
 * given no page. ExpectRouteInvariants checks a line's end points and chain, and leaves collisions
 * to CountContacts.
 */
#include "routefixture.h"

#include <algorithm>
#include <cstdio>

#include "canvas/displays.h"

void RouteTest::SetUp()
{
    EditTest::SetUp();
    types = FindSceneTypes(frame->GetBlockPalette(), *page);
    ASSERT_TRUE(types.ok);
}

LoggingEditChild* RouteTest::OpenScene(const std::string& text)
{
    // The counter is raised first, so one test's pages are named Scene1, Scene2 and so on.
    const std::string name = "Scene" + std::to_string(++pages);
    scene = new Page(program.get(), name.c_str(), 1, 0);
    program->AddPage(scene);
    EXPECT_NE(scene->GetHandle(), 0u);
    std::string error;
    // The scene has to be loaded before the window opens, since building the window routes the
    // lines.
    EXPECT_TRUE(LoadScene(text, *scene, error)) << error;
    return OpenWindow(scene);
}

std::vector<Goto*> RouteTest::Gotos(Page* pPage)
{
    std::vector<Goto*> lines;
    ForEachIn<PowerBlock>((pPage != nullptr ? pPage : scene)->GetBlocks(), [&](PowerBlock& block) {
        ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) { lines.push_back(&line); });
    });
    return lines;
}

std::string RouteTest::SegmentsText(Page* pPage)
{
    std::string text;
    char line[120];
    for (Goto* pGoto : Gotos(pPage)) {
        text += std::string(pGoto->GetFrom()->GetName()) + ":";
        for (int i = 0; i < pGoto->Segments().Count(); ++i) {
            const auto& s = static_cast<Segment&>(pGoto->Segments()[i]);
            // Four 64-bit longs of up to 20 characters plus five separators need 85, so the
            // 120-byte buffer cannot truncate.
            std::snprintf(line, sizeof line, " %ld,%ld-%ld,%ld", s.From_X, s.From_Y, s.To_X, s.To_Y);
            text += line;
        }
        text += "\n";
    }
    return text;
}

int RouteTest::CountContacts(EditChild& canvas, Goto& line, int index)
{
    const auto& s = static_cast<Segment&>(line.Segments()[index]);
    // Sorting the ends keeps left <= right and top <= bottom in model terms: a segment from 50,20
    // to 10,20 gives x 10 to 50 and y 20 to 20.
    const RECT r = {canvas.ModelToCanvasX(std::min(s.From_X, s.To_X)), canvas.ModelToCanvasY(std::min(s.From_Y, s.To_Y)),
                    canvas.ModelToCanvasX(std::max(s.From_X, s.To_X)), canvas.ModelToCanvasY(std::max(s.From_Y, s.To_Y))};
    std::vector<DisplayObject*> met;
    // The same rectangle is queried until null comes back; an object returned twice is kept once.
    while (DisplayObject* pDisplay = canvas.FindInRect(r))
        if (std::find(met.begin(), met.end(), pDisplay) == met.end())
            met.push_back(pDisplay);
    int contacts = 0;
    const int last = line.Segments().Count() - 1;
    for (DisplayObject* pDisplay : met) {
        const int cls = pDisplay->isA();
        if (cls != ID_POWERBLOCKOBJECT && cls != ID_GOTOBLOCKOBJECT && cls != ID_BRANCHOBJECT)
            continue;
        UIObject* pShown = pDisplay->GetObject();
        // Segments are stored from target back to source, so the last one may touch its own
        // connector and segment 0 its target. A single-segment line gets both exemptions.
        if (index == last && pShown == line.GetFrom()->FindGotoBlock(line.GetOutputName()))
            continue;
        if (index == 0 && pShown == line.GetTarget())
            continue;
        ++contacts;
    }
    return contacts;
}

void RouteTest::ExpectRouteInvariants(EditChild& canvas, Goto& line, bool clear)
{
    SCOPED_TRACE(std::string("line from ") + line.GetFrom()->GetName() + " " + line.GetOutputName() + " to " +
                 line.GetTarget()->GetName());
    InsertArray& segments = line.Segments();
    // Stops here on an unrouted line, because index Count() - 1 would be -1 below.
    ASSERT_GT(segments.Count(), 0);
    long ox = 0, oy = 0, h = 0, tx = 0, ty = 0, w1 = 0, w2 = 0;
    canvas.GetOutputPoint(*line.GetFrom(), line.GetOutputName(), ox, oy, h);
    canvas.GetEntryPoint(*line.GetTarget(), tx, ty, w1, w2);
    const auto& first = static_cast<Segment&>(segments[0]);
    const auto& last = static_cast<Segment&>(segments[segments.Count() - 1]);
    EXPECT_EQ(first.To_X, tx);
    EXPECT_EQ(first.To_Y, ty);
    EXPECT_EQ(last.From_X, ox);
    EXPECT_EQ(last.From_Y, oy);
    for (int i = 0; i < segments.Count(); ++i) {
        const auto& s = static_cast<Segment&>(segments[i]);
        EXPECT_TRUE(s.From_X == s.To_X || s.From_Y == s.To_Y) << "segment " << i;
        if (i + 1 < segments.Count()) {
            const auto& before = static_cast<Segment&>(segments[i + 1]);
            // Segment i + 1 comes earlier along the line, so its end must be the start of segment
            // i.
            EXPECT_TRUE(before.To_X == s.From_X && before.To_Y == s.From_Y) << "segment " << i << " is cut off";
        }
        if (clear) {
            EXPECT_EQ(CountContacts(canvas, line, i), 0) << "segment " << i;
        }
    }
}
