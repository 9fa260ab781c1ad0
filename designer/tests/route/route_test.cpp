// The goto-line router on real pages: the invariants of every routed line,
// the successors and costs of a step, Esc, lack of memory and the lines a
// placed block crosses.
#include <qvtest/importhook.h>

#include <cstdio>
#include <memory>

#include "canvas/updcodes.h"
#include "qvobjblk.h"
#include "routefixture.h"
#include "routesbyline.h"
#include "qvtest/childstart.h"

namespace {

// The middle horizontal segment of a line that has one longer than 100.
const Segment* LongHorizontal(Goto& line)
{
    for (int i = 0; i < line.Segments().Count(); ++i) {
        const auto& s = static_cast<Segment&>(line.Segments()[i]);
        if (s.From_Y == s.To_Y && std::labs(s.To_X - s.From_X) > 100)
            return &s;
    }
    return nullptr;
}

// A line that must cross or go round a wall of blocks without a gap: a
// search of many pops.
std::string WallScene(const SceneTypes& types)
{
    std::string text = SceneBlock(types.single, "From", 100, 400) + SceneBlock(types.single, "To", 1400, 400);
    for (int i = 0; i < 20; ++i)
        text += SceneBlock(types.single, ("Wall" + std::to_string(i)).c_str(), 700, 20 + i * 45);
    return text + SceneGoto("From", types.singleOutput, "To");
}

// One step of a candidate of the routed line from (px, py) to (x, y) in
// direction d, ranked against the page: the candidate after the step, in a
// pool of its own.
class OneStep {
public:
    OneStep(EditChild* pCanvas, Goto* pRouted, long px, long py, long x, long y, int d)
        : m_pool(new OBJECT_BLOCK), m_start(MakeContext(), pCanvas, pRouted, px, py, 2000, 2000, RECT{0, 0, 0, 0}),
          step(m_start, false)
    {
        ranked = step.ComputeValue(x, y, d);
    }
    ~OneStep() { delete m_pool; }
    OneStep(const OneStep&) = delete;
    OneStep& operator=(const OneStep&) = delete;

private:
    RouteContext& MakeContext()
    {
        m_context.pool = m_pool;
        return m_context;
    }
    OBJECT_BLOCK* m_pool;
    RouteContext m_context;
    Path m_start;

public:
    Path step;
    int ranked = 0;
};

}  // namespace

TEST_F(RouteTest, EveryLineOfEverySceneKeepsTheInvariants)
{
    struct Row {
        const char* name;
        std::string text;
        bool clear;  // the scene leaves a free corridor for every line
    };
    const Row rows[] = {
        {"chain", ChainScene(types), true},
        // The lead-outs of the right-hand columns start beside the labels
        // of the blocks below them.
        {"fan-in", FanInScene(types), false},
        {"backward", BackwardScene(types), false},
        // Far beyond the step limit, off the page's left and top, and onto
        // itself: a route or the simple one, never a hang.
        {"far", SceneBlock(types.single, "Near", 100, 100) + SceneBlock(types.single, "Far", 900000, 700000) +
                    SceneBlock(types.single, "Off", -4000, -3000) + SceneBlock(types.multi, "Self", 400, 400) +
                    SceneGoto("Near", types.singleOutput, "Far") + SceneGoto("Far", types.singleOutput, "Off") +
                    SceneGoto("Off", types.singleOutput, "Near") + SceneGoto("Self", types.multiOutputs[0], "Self"),
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoggingEditChild* pEditor = OpenScene(row.text);
        ASSERT_NE(pEditor, nullptr);
        if (row.clear && ::GetEnvironmentVariableA("QV_ROUTE_DUMP", nullptr, 0) != 0)
            std::printf("%s\n%s", DumpScene(*scene).c_str(), SegmentsText().c_str());
        for (Goto* pGoto : Gotos())
            ExpectRouteInvariants(*pEditor, *pGoto, row.clear);
        EXPECT_TRUE(PoolIsEmpty(pEditor->GetSmartRouter()));
    }
}

TEST_F(RouteTest, TheSameSceneRoutedTwiceGivesTheSameSegments)
{
    const std::string text = BackwardScene(types);
    OpenScene(text);
    Page* first = scene;
    const std::string once = SegmentsText(first);
    editor = static_cast<LoggingEditChild*>(frame->editors.back());
    editor->Rebuild();
    EXPECT_EQ(SegmentsText(first), once);
    // Zoomed, the lines are routed again against the same displays: the
    // connectors' text widths may round differently, the lines still keep
    // their invariants.
    editor->SetZoom(55, 6);
    editor->Rebuild();
    for (Goto* pGoto : Gotos(first))
        ExpectRouteInvariants(*editor, *pGoto, false);
    editor->SetZoom(100, 11);
    editor->Rebuild();
    OpenScene(text);
    EXPECT_EQ(SegmentsText(scene), once);
}

namespace {

// Runs this test program again with one test and the variable set; its exit
// code, or -1 when it could not be started.
int RunChild(const char* filter, const char* variable, const std::string& value)
{
    char exe[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string command = std::string("\"") + exe + "\" --gtest_filter=" + filter;
    ::SetEnvironmentVariableA(variable, value.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL started = qvtest::StartProcess("a child of the route test", nullptr, &command[0], nullptr, nullptr,
                                              FALSE, 0, nullptr, nullptr, &startup, &process);
    ::SetEnvironmentVariableA(variable, nullptr);
    if (!started)
        return -1;
    ::WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

std::string ReadText(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

// The child half of the next test: writes the routed scene's segments.
TEST_F(RouteTest, WritesTheBackwardScenesSegmentsForItsParent)
{
    char path[MAX_PATH] = "";
    if (::GetEnvironmentVariableA("QV_ROUTE_SEGMENTS", path, sizeof path) == 0)
        GTEST_SKIP() << "run by the test below";
    OpenScene(BackwardScene(types));
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    const std::string text = SegmentsText();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST_F(RouteTest, AnotherProcessRoutesTheSceneToTheSameSegments)
{
    OpenScene(BackwardScene(types));
    const std::string here = SegmentsText();
    char folder[MAX_PATH] = "";
    ::GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "qv_route_segments_" + std::to_string(::GetCurrentProcessId());
    ASSERT_EQ(RunChild("RouteTest.WritesTheBackwardScenesSegmentsForItsParent", "QV_ROUTE_SEGMENTS", path), 0);
    EXPECT_EQ(ReadText(path), here);
    ::DeleteFileA(path.c_str());
}

TEST_F(RouteTest, TheStepLimitIsTwiceTheDistanceWithin250And1000Pops)
{
    // The target point stands inside its block, so every way in costs and
    // the search runs to its limit.
    LoggingEditChild* pEditor = OpenScene(WallScene(types));
    Goto* pGoto = Gotos().at(0);
    const RECT to = pEditor->GetBlockRect(*scene->FindPowerBlock("To"));
    const long tx = (to.left + to.right) / 2, ty = (to.top + to.bottom) / 2;
    SmartRouter& router = pEditor->GetSmartRouter();
    struct Row {
        long sx;
        long pops;
    };
    // 10 apart: 250; 300 apart: 600; 1,200 apart: 1,000.
    for (const Row& row : {Row{tx - 10, 251}, Row{tx - 300, 601}, Row{tx - 1200, 1001}}) {
        SCOPED_TRACE(row.sx);
        Path* pPath = nullptr;
        const int found = router.RouteGoto(*pGoto, row.sx, ty, tx, ty, to, pPath);
        router.ReleaseMemory();
        if (found == 1)
            EXPECT_LE(router.GetFigures().pops, row.pops);
        else
            EXPECT_EQ(router.GetFigures().pops, row.pops);
    }
}

TEST_F(RouteTest, SuccessorsLandOnTheTargetsAxisWithinOneStep)
{
    struct Row {
        long hx, hy, tx, ty;
        int direction;  // of the successor asked for
        long x, y;
    };
    // Steps of 40 and 20 far from the target, 12 and 6 near it.
    const Row rows[] = {
        {0, 0, 500, 500, Segment::RIGHT, 40, 0},   {0, 0, 500, 500, Segment::DOWN, 0, 20},
        {0, 0, 100, 500, Segment::RIGHT, 12, 0},   {0, 0, 500, 50, Segment::DOWN, 0, 6},
        {0, 0, 10, 500, Segment::RIGHT, 10, 0},    {0, 0, 500, 5, Segment::DOWN, 0, 5},
        {0, 0, 130, 500, Segment::RIGHT, 40, 0},   {100, 0, 90, 500, Segment::LEFT, 90, 0},
        {0, 100, 500, 95, Segment::UP, 0, 95},     {0, 0, 12, 500, Segment::RIGHT, 12, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.hx) + "," + std::to_string(row.hy) + " to " + std::to_string(row.tx) + "," +
                     std::to_string(row.ty));
        RouteContext context;
        Path path(context, editor, nullptr, row.hx, row.hy, row.tx, row.ty, RECT{0, 0, 0, 0});
        long x = 0, y = 0;
        int d = 0;
        while ((d = path.Expand(x, y, 0)) != 0 && d != row.direction) {
        }
        ASSERT_EQ(d, row.direction);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
    }
    // The reverse of the head's direction is never tried.
    RouteContext context;
    Path path(context, editor, nullptr, 100, 100, 500, 500, RECT{0, 0, 0, 0});
    std::vector<int> tried;
    long x = 0, y = 0;
    while (const int d = path.Expand(x, y, Segment::RIGHT))
        tried.push_back(d);
    EXPECT_EQ(tried, (std::vector<int>{Segment::UP, Segment::DOWN, Segment::RIGHT}));

    // No step leaves the page left or up, where no one could see or reach
    // the line, but to the line's own end beyond the edge: a step stops at
    // the edge, and at the edge none is tried.
    const struct {
        long hx, hy, tx, ty;
        std::vector<std::pair<int, POINT>> steps;
    } edges[] = {
        {0, 0, 500, 500, {{Segment::DOWN, {0, 20}}, {Segment::RIGHT, {40, 0}}}},
        {10, 100, 500, 500, {{Segment::UP, {10, 80}}, {Segment::DOWN, {10, 120}}, {Segment::RIGHT, {50, 100}},
                             {Segment::LEFT, {0, 100}}}},
        {100, 5, 500, 500, {{Segment::UP, {100, 0}}, {Segment::DOWN, {100, 25}}, {Segment::RIGHT, {140, 5}},
                            {Segment::LEFT, {60, 5}}}},
        {4, 300, -8, 300, {{Segment::UP, {4, 294}}, {Segment::DOWN, {4, 306}}, {Segment::RIGHT, {16, 300}},
                           {Segment::LEFT, {-8, 300}}}},
    };
    for (const auto& row : edges) {
        SCOPED_TRACE("from " + std::to_string(row.hx) + "," + std::to_string(row.hy));
        RouteContext at;
        Path from(at, editor, nullptr, row.hx, row.hy, row.tx, row.ty, RECT{0, 0, 0, 0});
        std::vector<std::pair<int, POINT>> steps;
        while (const int d = from.Expand(x, y, 0))
            steps.push_back({d, POINT{x, y}});
        ASSERT_EQ(steps.size(), row.steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].first, row.steps[i].first) << i;
            EXPECT_EQ(steps[i].second.x, row.steps[i].second.x) << i;
            EXPECT_EQ(steps[i].second.y, row.steps[i].second.y) << i;
        }
    }
}

TEST_F(RouteTest, AFreeStraightLineIsFoundAtOnce)
{
    LoggingEditChild* pEditor = OpenScene(SceneBlock(types.single, "From", 100, 100) +
                                          SceneBlock(types.single, "To", 900, 100) +
                                          SceneGoto("From", types.singleOutput, "To"));
    Goto* pGoto = Gotos().at(0);
    SmartRouter& router = pEditor->GetSmartRouter();
    // Far below the blocks: 10 units, then 600.
    Path* pPath = nullptr;
    ASSERT_EQ(router.RouteGoto(*pGoto, 100, 900, 110, 900, RECT{200, 880, 260, 920}, pPath), 1);
    EXPECT_LE(router.GetFigures().pops, 2);
    ASSERT_NE(pPath, nullptr);
    pPath->MergeCollinear();
    EXPECT_EQ(pPath->head->next, nullptr);
    EXPECT_EQ(pPath->bends, 0);
    ASSERT_EQ(router.RouteGoto(*pGoto, 100, 900, 700, 900, RECT{800, 880, 860, 920}, pPath), 1);
    EXPECT_LE(router.GetFigures().pops, 20);
    EXPECT_EQ(pPath->bends, 0);
    EXPECT_EQ(pPath->length, 600);
    router.ReleaseMemory();
}

TEST_F(RouteTest, EachStepPaysForWhatItRunsInto)
{
    // P's line runs right to Q; R leads to another block, and S to Q too.
    LoggingEditChild* pEditor = OpenScene(
        SceneBlock(types.single, "P", 100, 100) + SceneBlock(types.single, "Q", 900, 100) +
        SceneBlock(types.single, "R", 100, 500) + SceneBlock(types.single, "Elsewhere", 900, 500) +
        SceneBlock(types.single, "S", 100, 700) + SceneGoto("P", types.singleOutput, "Q") +
        SceneGoto("R", types.singleOutput, "Elsewhere") + SceneGoto("S", types.singleOutput, "Q"));
    Goto* pLine = scene->FindPowerBlock("P")->FindGoto(types.singleOutput.c_str());
    Goto* pOther = scene->FindPowerBlock("R")->FindGoto(types.singleOutput.c_str());
    Goto* pSame = scene->FindPowerBlock("S")->FindGoto(types.singleOutput.c_str());
    ASSERT_TRUE(pLine != nullptr && pOther != nullptr && pSame != nullptr);
    const Segment* pRun = LongHorizontal(*pLine);
    ASSERT_NE(pRun, nullptr);
    const long x = (pRun->From_X + pRun->To_X) / 2;
    const long y = pRun->From_Y;
    const RECT block = pEditor->GetBlockRect(*scene->FindPowerBlock("Q"));
    const long bx = (block.left + block.right) / 2;

    struct Row {
        const char* name;
        Goto* routed;
        long px, py, x, y;
        int d;
        long obstacles, parallels, crossings;
    };
    const Row rows[] = {
        {"across a line to another block", pOther, x, y - 30, x, y + 30, Segment::DOWN, 0, 0, 1},
        {"across a line to the same block", pSame, x, y - 30, x, y + 30, Segment::DOWN, 0, 0, 0},
        {"along a line to another block", pOther, x - 20, y, x + 20, y, Segment::RIGHT, 0, 1, 0},
        {"into a block", pOther, bx, block.top - 40, bx, block.top + 10, Segment::DOWN, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OneStep one(pEditor, row.routed, row.px, row.py, row.x, row.y, row.d);
        const Path& step = one.step;
        ASSERT_EQ(one.ranked, 1);
        EXPECT_EQ(step.obstacles, row.obstacles);
        EXPECT_EQ(step.parallels, row.parallels);
        EXPECT_EQ(step.crossings, row.crossings);
        EXPECT_EQ(step.value, 100 * row.obstacles + row.crossings + 150 * row.parallels + step.length + step.estimate);
    }
    {
        SCOPED_TRACE("along a line to the same block, its way");
        OneStep one(pEditor, pSame, x - 20, y, x + 20, y, Segment::RIGHT);
        const Path& step = one.step;
        ASSERT_EQ(one.ranked, 1);
        EXPECT_EQ(step.parallels, 0);
        EXPECT_EQ(step.head->x, pRun->To_X);
        EXPECT_EQ(step.head->y, y);
    }
    {
        SCOPED_TRACE("across a line waiting to be routed again");
        pLine->MarkForReroute();
        OneStep one(pEditor, pOther, x, y - 30, x, y + 30, Segment::DOWN);
        ASSERT_EQ(one.ranked, 1);
        EXPECT_EQ(one.step.crossings, 0);
    }
}

TEST_F(RouteTest, AGotoLabelIsAnObstacleButAcrossTheRoutedLinesOwnBlock)
{
    LoggingEditChild* pEditor = OpenScene(
        SceneBlock(types.multi, "M", 100, 100) + SceneBlock(types.single, "T", 900, 400) +
        SceneBlock(types.single, "R", 100, 700) + SceneGoto("M", types.multiOutputs[0], "T") +
        SceneGoto("M", types.multiOutputs[1], "T") + SceneGoto("R", types.singleOutput, "T"));
    Goto* pStub = scene->FindPowerBlock("M")->FindGoto(types.multiOutputs[0].c_str());
    Goto* pSibling = scene->FindPowerBlock("M")->FindGoto(types.multiOutputs[1].c_str());
    Goto* pOther = scene->FindPowerBlock("R")->FindGoto(types.singleOutput.c_str());
    pStub->SetFlags(GF_LABELLED);
    pStub->MarkForReroute();
    frame->BroadcastUpdate(pStub, UPDATE_REBUILD, 0);
    const std::vector<DisplayObject*> labels = DisplaysOf(pStub, ID_LINELABELOBJECT, pEditor);
    ASSERT_EQ(labels.size(), 1u);
    const RECT& r = labels[0]->GetRect();
    const long x = pEditor->CanvasToModelX((r.left + r.right) / 2), y = pEditor->CanvasToModelY((r.top + r.bottom) / 2);
    struct Row {
        const char* name;
        Goto* routed;
        bool horizontal;
        long obstacles;
    };
    const Row rows[] = {
        {"across, from another block", pOther, true, 1},
        {"down, from another block", pOther, false, 1},
        {"across, from the same block", pSibling, true, 0},
        {"down, from the same block", pSibling, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const long dx = row.horizontal ? 8 : 0, dy = row.horizontal ? 0 : 8;
        OneStep one(pEditor, row.routed, x - dx, y - dy, x + dx, y + dy, row.horizontal ? Segment::RIGHT : Segment::DOWN);
        ASSERT_EQ(one.ranked, 1);
        EXPECT_EQ(one.step.obstacles, row.obstacles);
    }
}

TEST_F(RouteTest, ALineBesideALineToTheSameBlockMergesIntoIt)
{
    // Two blocks above the target, one under the other: the upper one's
    // line comes down the lower one's column and ends on it.
    LoggingEditChild* pEditor = OpenScene(
        SceneBlock(types.single, "Lower", 100, 260) + SceneBlock(types.single, "Upper", 100, 100) +
        SceneBlock(types.single, "Target", 800, 500) + SceneGoto("Lower", types.singleOutput, "Target") +
        SceneGoto("Upper", types.singleOutput, "Target"));
    Goto* pLower = scene->FindPowerBlock("Lower")->FindGoto(types.singleOutput.c_str());
    Goto* pUpper = scene->FindPowerBlock("Upper")->FindGoto(types.singleOutput.c_str());
    ExpectRouteInvariants(*pEditor, *pLower, true);
    ExpectRouteInvariants(*pEditor, *pUpper, true);
    // Some vertical segment of the upper line lies on one of the lower's.
    bool shared = false;
    for (int i = 0; i < pUpper->Segments().Count(); ++i) {
        const auto& u = static_cast<Segment&>(pUpper->Segments()[i]);
        for (int j = 1; j < pLower->Segments().Count(); ++j) {
            const auto& l = static_cast<Segment&>(pLower->Segments()[j]);
            if (u.From_X == u.To_X && l.From_X == l.To_X && std::labs(u.From_X - l.From_X) <= 2 && u.To_Y == l.To_Y)
                shared = true;
        }
    }
    EXPECT_TRUE(shared) << SegmentsText();
    // Neither ends on the other's entering segment: each enters the target
    // through a whole lead-in of its own, the same piece for both.
    const auto& upperIn = static_cast<Segment&>(pUpper->Segments()[0]);
    const auto& lowerIn = static_cast<Segment&>(pLower->Segments()[0]);
    for (const Segment* pIn : {&upperIn, &lowerIn}) {
        EXPECT_EQ(pIn->Direction(), Segment::RIGHT);
        EXPECT_EQ(pIn->From_Y, pIn->To_Y);
    }
    EXPECT_EQ(upperIn.From_X, lowerIn.From_X) << SegmentsText();
    EXPECT_EQ(upperIn.From_Y, lowerIn.From_Y) << SegmentsText();
    EXPECT_EQ(upperIn.To_X, lowerIn.To_X);
    EXPECT_EQ(upperIn.To_Y, lowerIn.To_Y);
}

// ---- the order lines are made in ----

// Lines connected by mouse in any order keep their routes when the page is
// built again, as it is when it is opened again.
TEST_F(RouteTest, LinesConnectedInAnyOrderKeepTheirRoutesThroughAPageBuild)
{
    // Three outputs of one block led back to three blocks on its left, and
    // a line into one of those from a block below: lines that run beside
    // and across each other.
    const std::string blocks = SceneBlock(types.multi, "Menu", 700, 240) + SceneBlock(types.single, "Top", 100, 60) +
                               SceneBlock(types.single, "Middle", 120, 260) +
                               SceneBlock(types.single, "Bottom", 100, 460) +
                               SceneBlock(types.single, "Below", 500, 520);
    const struct {
        const char* from;
        std::string output;
        const char* target;
    } kLines[] = {{"Menu", types.multiOutputs[0], "Bottom"},
                  {"Menu", types.multiOutputs[1], "Top"},
                  {"Menu", types.multiOutputs[2], "Middle"},
                  {"Below", types.singleOutput, "Top"}};
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}};
    for (const std::vector<int>& order : orders) {
        SCOPED_TRACE("connected in the order " + std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]) + std::to_string(order[3]));
        LoggingEditChild* pEditor = OpenScene(blocks);
        for (int i : order) {
            PowerBlock* pFrom = scene->FindPowerBlock(kLines[i].from);
            pEditor->ClickSelect(pFrom->FindGotoBlock(kLines[i].output.c_str()), true, 1);
            pEditor->ClickSelect(scene->FindPowerBlock(kLines[i].target), true, 1);
            ASSERT_NE(pFrom->FindGoto(kLines[i].output.c_str()), nullptr);
        }
        const std::string connected = RoutesByLine(*scene);
        pEditor->Rebuild();
        EXPECT_EQ(RoutesByLine(*scene), connected);
    }
}

// ---- Esc, lack of memory ----

namespace {

class FallbackTest : public RouteTest {
protected:
    // The wall scene with its line routed the simple way, whose segments
    // are given back; smart routing is on again afterwards.
    LoggingEditChild* OpenWallScene(std::string& simple)
    {
        frame->options &= ~UIOPT_SMART_ROUTING;
        LoggingEditChild* pEditor = OpenScene(WallScene(types));
        simple = SegmentsText();
        frame->options |= UIOPT_SMART_ROUTING;
        return pEditor;
    }
};

}  // namespace

TEST_F(FallbackTest, EscBeforeOrDuringASearchGivesTheSimpleRoute)
{
    std::string simple;
    LoggingEditChild* pEditor = OpenWallScene(simple);
    Goto* pGoto = Gotos().at(0);
    SmartRouter& router = pEditor->GetSmartRouter();

    for (const bool during : {false, true}) {
        SCOPED_TRACE(during ? "during" : "before");
        int dots = 0;
        int busyInside = -1;
        bool enabledInside = true;
        frame->onStatusText = [&](const char* text) {
            if (std::string(text) == "Routing goto lines.") {
                busyInside = frame->GetBusyCount().Get();
                enabledInside = ::IsWindowEnabled(frame->GetHandle()) != FALSE;
            }
            // The first pump of the search appends the first dot.
            if (during && std::string(text) == "Routing goto lines.." && ++dots == 1)
                ::PostMessageA(pEditor->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
        };
        if (!during)
            ::PostMessageA(pEditor->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
        pGoto->MarkForReroute();
        frame->BroadcastUpdate(pGoto, UPDATE_REBUILD, 0);
        frame->onStatusText = nullptr;
        EXPECT_EQ(SegmentsText(), simple) << router.GetFigures().searches << " " << router.GetFigures().pumps << " "
                                          << router.GetFigures().pops << " statuses " << frame->statusTexts.size();
        EXPECT_TRUE(::IsWindowEnabled(frame->GetHandle()));
        EXPECT_EQ(frame->GetBusyCount().Get(), 0);
        EXPECT_TRUE(PoolIsEmpty(router));
        if (during) {
            // The route held the busy count with the main window disabled.
            EXPECT_EQ(busyInside, 1);
            EXPECT_FALSE(enabledInside);
            EXPECT_EQ(dots, 1);
            EXPECT_EQ(router.GetFigures().pumps, 2);
            EXPECT_EQ(router.GetFigures().pops, 201);
        }
    }
    // Without Esc the search goes on past the second pump.
    pGoto->MarkForReroute();
    frame->BroadcastUpdate(pGoto, UPDATE_REBUILD, 0);
    EXPECT_GT(router.GetFigures().pops, 201);
    ExpectRouteInvariants(*pEditor, *pGoto, false);
    EXPECT_EQ(CountBoxes(), 0);
}

TEST_F(FallbackTest, APoolBlockThatCannotBeHadGivesBothMessagesAndTheSimpleRoute)
{
    std::string simple;
    LoggingEditChild* pEditor = OpenWallScene(simple);
    Goto* pGoto = Gotos().at(0);
    SmartRouter& router = pEditor->GetSmartRouter();
    // The first search makes the pool; the second grows it.
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        std::unique_ptr<OBJECT_BLOCK> keep;
        driver.Clear();
        {
            qvtest::CountedImport<decltype(GlobalAlloc)> allocs("kernel32.dll", "GlobalAlloc");
            allocs.FailCall(failing, nullptr);
            pGoto->MarkForReroute();
            frame->BroadcastUpdate(pGoto, UPDATE_REBUILD, 0);
            EXPECT_GE(allocs.Calls(), failing);
        }
        ASSERT_EQ(CountBoxes(), 2);
        EXPECT_EQ(driver.Records()[0].text, "Error allocating memory.");
        EXPECT_EQ(driver.Records()[1].text, "Out of memory while routing goto.  Goto line may be drawn incompletely.");
        EXPECT_EQ(SegmentsText(), simple);
        EXPECT_TRUE(::IsWindowEnabled(frame->GetHandle()));
        EXPECT_EQ(frame->GetBusyCount().Get(), 0);
        EXPECT_TRUE(PoolIsEmpty(router));
    }
}

// ---- lines crossed by a placed block ----

TEST_F(RouteTest, ABlockDroppedOntoThreeLinesReroutesThoseThreeOnly)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const std::string from = "From" + std::to_string(i), to = "To" + std::to_string(i);
        text += SceneBlock(types.single, from.c_str(), 100 + 230 * i, 100 + 170 * i) +
                SceneBlock(types.single, to.c_str(), 1500, 900 + 170 * i);
        text += SceneGoto(from.c_str(), types.singleOutput, to.c_str());
    }
    text += SceneBlock(types.single, "Mover", 1800, 60);
    LoggingEditChild* pEditor = OpenScene(text);
    editor = pEditor;
    std::vector<Goto*> lines;
    for (int i = 0; i < 4; ++i)
        lines.push_back(scene->FindPowerBlock(("From" + std::to_string(i)).c_str())->FindGoto(types.singleOutput.c_str()));
    PowerBlock* mover = scene->FindPowerBlock("Mover");
    const RECT start =
        pEditor->GetBlockLayoutRect(*mover, pEditor->ModelToCanvasX(mover->GetX()), pEditor->ModelToCanvasY(mover->GetY()));
    // The lines whose displays a block rectangle meets; -1 when it meets a
    // block, a connector or a branch.
    auto crossed = [&](const RECT& r) {
        std::vector<Goto*> met;
        while (DisplayObject* pDisplay = pEditor->FindInRect(r)) {
            const int cls = pDisplay->isA();
            if (cls == ID_POWERBLOCKOBJECT || cls == ID_GOTOBLOCKOBJECT || cls == ID_BRANCHOBJECT)
                met.push_back(nullptr);
            if (cls != ID_LINESEGMENTOBJECT)
                continue;
            Goto* pGoto = static_cast<LineSegmentObject*>(pDisplay)->GetGoto();
            if (std::find(met.begin(), met.end(), pGoto) == met.end())
                met.push_back(pGoto);
        }
        return met;
    };
    // A place on the page where the block would meet three lines only.
    POINT shift = {0, 0};
    bool found = false;
    for (long y = 0; y < 1600 && !found; y += 8) {
        for (long x = 0; x < 1500 && !found; x += 8) {
            const RECT r = {x, y, x + (start.right - start.left), y + (start.bottom - start.top)};
            const std::vector<Goto*> met = crossed(r);
            if (met.size() == 3 && std::find(met.begin(), met.end(), nullptr) == met.end()) {
                shift = {x - start.left, y - start.top};
                found = true;
            }
        }
    }
    ASSERT_TRUE(found) << SegmentsText();
    const std::vector<Goto*> expected =
        crossed(RECT{start.left + shift.x, start.top + shift.y, start.right + shift.x, start.bottom + shift.y});
    auto* pPressed = DisplaysOf(mover, ID_POWERBLOCKOBJECT).at(0);
    const RECT corner = pPressed->outlineRect();
    pEditor->ClickSelect(mover, true, 1);
    DragContext context{&pEditor->GetSelection(), pPressed, pEditor, {corner.left, corner.top}};
    frame->updates.clear();
    ASSERT_EQ(pEditor->MoveObjects(context, POINT{corner.left + shift.x, corner.top + shift.y}), 1);
    for (Goto* pGoto : lines) {
        const int updates = static_cast<int>(std::count_if(frame->updates.begin(), frame->updates.end(), [&](auto& u) {
            return u.object == pGoto && u.code == UPDATE_REBUILD;
        }));
        const bool wasCrossed = std::find(expected.begin(), expected.end(), pGoto) != expected.end();
        EXPECT_EQ(updates, wasCrossed ? 1 : 0) << pGoto->GetFrom()->GetName();
    }
}
