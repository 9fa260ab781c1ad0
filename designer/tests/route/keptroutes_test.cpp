// Lines connected, made stubs, moved and deleted on a generated page, in
// random orders from old and new blocks: each edit leaves every other line
// on the route the page showed, and a save, a close and a reopen through
// the design file show every line on that route again.
#include <windows.h>

#include <qvtest/importhook.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "canvas/updcodes.h"
#include "file/designfile.h"
#include "objects/icons.h"
#include "routefixture.h"
#include "routesbyline.h"

namespace {

class KeptRoutesTest : public RouteTest {
protected:
    void TearDown() override
    {
        // The windows go first: their editors show the reopened pages.
        ::ReleaseCapture();
        delete frame;
        frame = nullptr;
        reopened.clear();
        RouteTest::TearDown();
    }

    // The program saved to a design file in the temp folder, the file read
    // into a program of its own and the scene's page opened from it in a
    // window; the page's routes as that window shows them.
    std::string ReopenedRoutes()
    {
        char dir[MAX_PATH] = "";
        ::GetTempPathA(sizeof dir, dir);
        const std::string path = std::string(dir) + "keptroutes" + std::to_string(::GetCurrentProcessId()) + ".ed";
        EXPECT_EQ(SaveProgramFile(path.c_str(), *program, nullptr), 1);
        Program* pProgram = LoadProgramFile(*frame, path.c_str(), nullptr);
        // A save keeps the file it replaces under the same name with ".BAK".
        const std::string backup = path.substr(0, path.rfind('.')) + ".BAK";
        ::DeleteFileA(path.c_str());
        ::DeleteFileA(backup.c_str());
        if (pProgram == nullptr) {
            ADD_FAILURE() << "the design file was not read";
            return "";
        }
        reopened.emplace_back(pProgram);
        Page* pPage = pProgram->FindPage(scene->GetName());
        if (pPage == nullptr) {
            ADD_FAILURE() << "the reopened program lacks the page";
            return "";
        }
        LoggingEditChild* pEditor = OpenWindow(pPage, pProgram);
        reopenedEditor = pEditor;
        if (pEditor == nullptr) {
            ADD_FAILURE() << "no window for the reopened page";
            return "";
        }
        // Edits of the first program are no business of this window's.
        frame->editors.erase(std::find(frame->editors.begin(), frame->editors.end(), pEditor));
        ExpectShown(*pEditor, *pPage);
        // Showing the page marks nothing.
        EXPECT_FALSE(pProgram->IsModified());
        const std::string routes = RoutesByLine(*pPage);
        // The first program's window is the active one again.
        program->Activate();
        scene->Activate();
        return routes;
    }

    // Every segment of every line of the page has its one display in the
    // editor: the segments are what the page shows.
    void ExpectShown(EditChild& canvas, Page& page)
    {
        ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
            ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
                for (int i = 0; i < line.Segments().Count(); ++i)
                    EXPECT_EQ(DisplaysOf(static_cast<Segment*>(&line.Segments()[i]), ID_LINESEGMENTOBJECT, &canvas).size(), 1u)
                        << block.GetName() << "/" << line.GetOutputName() << " segment " << i;
            });
        });
    }

    // The page's routes but the lines named, which the edit made, changed
    // or removed.
    std::map<std::string, std::string> RoutesBut(const std::vector<std::string>& keys)
    {
        std::map<std::string, std::string> routes = RoutesByLineMap(*scene);
        for (const std::string& key : keys)
            routes.erase(key);
        return routes;
    }

    static std::string KeyOf(Goto& line)
    {
        return std::string(line.GetFrom()->GetName()) + "/" + line.GetOutputName() + ">" + line.GetTarget()->GetName();
    }

    std::vector<std::unique_ptr<Program>> reopened;
    // The window of the last reopened page.
    LoggingEditChild* reopenedEditor = nullptr;
};

// Every line of the block and every line that leads to it, by its key.
std::vector<std::string> LinesAt(Page& page, PowerBlock& block)
{
    std::vector<std::string> keys;
    ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& from) {
        ForEachIn<Goto>(from.GetGotos(), [&](Goto& line) {
            if (&from == &block || line.GetTarget() == &block)
                keys.push_back(std::string(from.GetName()) + "/" + line.GetOutputName() + ">" +
                               line.GetTarget()->GetName());
        });
    });
    return keys;
}

}  // namespace

TEST_F(KeptRoutesTest, EditsInRandomOrdersKeepEveryOtherLineAndAReopenShowsEveryRoute)
{
    const struct {
        unsigned seed;
        bool smart;
    } rows[] = {{1, true}, {2, true}, {3, false}};
    PowerBlockIcon* pSingle = frame->GetBlockPalette().FindPowerBlockIcon(types.single);
    PowerBlockIcon* pMulti = frame->GetBlockPalette().FindPowerBlockIcon(types.multi);
    ASSERT_NE(pSingle, nullptr);
    ASSERT_NE(pMulti, nullptr);
    frame->options |= UIOPT_AUTO_NAME;
    for (const auto& row : rows) {
        SCOPED_TRACE("seed " + std::to_string(row.seed) + (row.smart ? ", smart routing" : ", simple routing"));
        if (row.smart)
            frame->options |= UIOPT_SMART_ROUTING;
        else
            frame->options &= ~static_cast<unsigned>(UIOPT_SMART_ROUTING);
        std::mt19937 random(row.seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        // Four rows of six blocks, every third with three outputs, and ten
        // lines among them, routed as the page's window is built.
        std::string text;
        std::vector<std::string> names;
        for (int i = 0; i < 24; ++i) {
            names.push_back("B" + std::to_string(i));
            text += SceneBlock(i % 3 == 0 ? types.multi : types.single, names.back().c_str(), 40 + (i % 6) * 230,
                               40 + (i / 6) * 150);
        }
        for (int i = 0; i < 10; ++i) {
            const int from = 3 * static_cast<int>(pick(8)) + 1;
            text += SceneGoto(names[from].c_str(), types.singleOutput, names[(from + 1 + pick(23)) % 24].c_str());
        }
        LoggingEditChild* pEditor = OpenScene(text);
        ASSERT_NE(pEditor, nullptr);
        frame->editors = {pEditor};
        // Two new blocks dropped below, the newest in the page's list (of
        // two types: a second automatic name of a type is refused on a
        // SuperBlock page).
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(pEditor->AddBlockFromPalette(i == 1 ? pSingle : pMulti,
                                                   POINT{pEditor->ModelToCanvasX(80 + 460 * i),
                                                         pEditor->ModelToCanvasY(660 + 40 * i)}),
                      1);

        // Outputs without a line, of old blocks and new, in a random order.
        std::vector<std::pair<PowerBlock*, std::string>> free;
        std::vector<PowerBlock*> blocks;
        ForEachIn<PowerBlock>(scene->GetBlocks(), [&](PowerBlock& block) {
            blocks.push_back(&block);
            Array& connectors = block.GetGotoBlocks();
            for (int i = 0; i < connectors.getItemsInContainer(); ++i) {
                const char* output = static_cast<GotoBlock&>(connectors[i]).GetOutputName();
                if (block.IsOptionalOutputShown(output) && block.FindGoto(output) == nullptr)
                    free.emplace_back(&block, output);
            }
        });
        std::shuffle(free.begin(), free.end(), random);
        free.resize(std::min<size_t>(free.size(), 14));
        for (const auto& [pFrom, output] : free) {
            PowerBlock* pTarget = blocks[pick(blocks.size())];
            if (pTarget == pFrom)
                continue;
            const auto before = RoutesByLineMap(*scene);
            pEditor->ClickSelect(pFrom->FindGotoBlock(output.c_str()), true, 1);
            pEditor->ClickSelect(pTarget, true, 1);
            Goto* pGoto = pFrom->FindGoto(output.c_str());
            ASSERT_NE(pGoto, nullptr) << pFrom->GetName() << "/" << output;
            SCOPED_TRACE("connected " + KeyOf(*pGoto));
            EXPECT_EQ(RoutesBut({KeyOf(*pGoto)}), before);
            ExpectRouteInvariants(*pEditor, *pGoto, false);
        }
        ExpectShown(*pEditor, *scene);
        EXPECT_EQ(ReopenedRoutes(), RoutesByLine(*scene)) << "after the connects";

        // A line made a stub by a right click on its target, and back.
        std::vector<Goto*> lines = Gotos();
        std::vector<Goto*> changeable;
        for (Goto* pGoto : lines)
            if (pGoto->GetFrom()->CanDeleteGoto(pGoto))
                changeable.push_back(pGoto);
        ASSERT_FALSE(changeable.empty());
        Goto* pStub = changeable[pick(changeable.size())];
        for (const int how : {2, 1}) {
            const auto before = RoutesBut({KeyOf(*pStub)});
            pEditor->ClickSelect(pStub->GetFrom()->FindGotoBlock(pStub->GetOutputName()), true, 1);
            pEditor->ClickSelect(pStub->GetTarget(), true, how);
            EXPECT_EQ(pStub->TestFlags(GF_STUB | GF_LABELLED), how == 2);
            EXPECT_EQ(RoutesBut({KeyOf(*pStub)}), before) << "stub " << how;
            EXPECT_EQ(ReopenedRoutes(), RoutesByLine(*scene)) << "after the stub toggle " << how;
        }

        // A block with lines moved down and right.
        PowerBlock* pMoved = lines[pick(lines.size())]->GetFrom();
        auto* pPressed = DisplaysOf(pMoved, ID_POWERBLOCKOBJECT, pEditor).at(0);
        const RECT corner = pPressed->outlineRect();
        pEditor->ClickSelect(pMoved, true, 1);
        DragContext context{&pEditor->GetSelection(), pPressed, pEditor, {corner.left, corner.top}};
        ASSERT_EQ(pEditor->MoveObjects(context, POINT{corner.left + pEditor->ModelToCanvasX(115),
                                                      corner.top + pEditor->ModelToCanvasY(75)}),
                  1);
        pEditor->ClearSelection();
        ExpectShown(*pEditor, *scene);
        EXPECT_EQ(ReopenedRoutes(), RoutesByLine(*scene)) << "after moving " << pMoved->GetName();

        // A block with lines deleted as the Delete command does: no other
        // line changes.
        lines = Gotos();
        PowerBlock* pDeleted = lines[pick(lines.size())]->GetTarget();
        const auto before = RoutesBut(LinesAt(*scene, *pDeleted));
        frame->BroadcastUpdate(pDeleted, UPDATE_REMOVE, 3);
        scene->DeletePowerBlock(pDeleted);
        EXPECT_EQ(RoutesByLineMap(*scene), before);
        ExpectShown(*pEditor, *scene);
        EXPECT_EQ(ReopenedRoutes(), RoutesByLine(*scene)) << "after the delete";
    }
}

namespace {

// Routes read from a design file that still join their blocks: one edited
// off the page, or with a block moved onto it in the file, is routed again
// as the page opens; one that routing again cannot better is shown as it
// was read, and every other line as it was saved.
class ReadRoutesTest : public KeptRoutesTest {
protected:
    void SetUp() override
    {
        KeptRoutesTest::SetUp();
        frame->options |= UIOPT_SMART_ROUTING;
    }

    void SetSmart(bool smart)
    {
        if (smart)
            frame->options |= UIOPT_SMART_ROUTING;
        else
            frame->options &= ~static_cast<unsigned>(UIOPT_SMART_ROUTING);
    }

    // D's line to E runs down and right; F's line to G straight on, far from
    // both; H's line goes up to G.
    LoggingEditChild* OpenPage()
    {
        const std::string text = SceneBlock(types.single, "D", 300, 450) + SceneBlock(types.single, "E", 900, 560) +
                                 SceneBlock(types.single, "F", 40, 900) + SceneBlock(types.single, "G", 900, 900) +
                                 SceneBlock(types.single, "H", 500, 1200) + SceneGoto("D", types.singleOutput, "E") +
                                 SceneGoto("F", types.singleOutput, "G") + SceneGoto("H", types.singleOutput, "G");
        LoggingEditChild* pEditor = OpenScene(text);
        if (pEditor != nullptr)
            frame->editors = {pEditor};
        return pEditor;
    }

    Goto* Line(Page& page, const char* from) const
    {
        PowerBlock* pFrom = page.FindPowerBlock(from);
        return pFrom != nullptr ? pFrom->FindGoto(types.singleOutput.c_str()) : nullptr;
    }

    static Segment& At(Goto& line, int i) { return static_cast<Segment&>(line.Segments()[i]); }

    // The line's first vertical segment between its lead-in and lead-out;
    // -1 for none.
    static int MiddleVertical(Goto& line)
    {
        for (int i = 1; i + 1 < line.Segments().Count(); ++i)
            if (At(line, i).From_X == At(line, i).To_X && At(line, i).From_Y != At(line, i).To_Y)
                return i;
        return -1;
    }

    // The vertical segment moved to x, the two beside it following, as a
    // file edited by hand may hold the line: it still joins its blocks.
    static void ShiftVertical(Goto& line, int i, long x)
    {
        At(line, i).From_X = At(line, i).To_X = x;
        At(line, i - 1).From_X = x;
        At(line, i + 1).To_X = x;
    }

    // H moved in the model only, as an edit of the file moves it, with its
    // icon's centre onto the middle of D's vertical segment; its own line
    // keeps the route it had. H's icon where it now stands, in model units.
    RECT PutHOnD(EditChild& editor, Goto& line, int vertical)
    {
        PowerBlock& block = *scene->FindPowerBlock("H");
        auto* pDisplay = static_cast<PowerBlockObject*>(DisplaysOf(&block, ID_POWERBLOCKOBJECT, &editor).at(0));
        const RECT& icon = pDisplay->GetIconRect();
        const RECT was = {editor.CanvasToModelX(icon.left), editor.CanvasToModelY(icon.top),
                          editor.CanvasToModelX(icon.right), editor.CanvasToModelY(icon.bottom)};
        const Segment& v = At(line, vertical);
        const long dx = v.From_X - (was.left + was.right) / 2;
        const long dy = (v.From_Y + v.To_Y) / 2 - (was.top + was.bottom) / 2;
        block.MoveTo(static_cast<int>(block.GetX() + dx), static_cast<int>(block.GetY() + dy));
        Line(*scene, "H")->ClearFlags(GF_REROUTE);
        return {was.left + dx, was.top + dy, was.right + dx, was.bottom + dy};
    }

    // Whether the vertical segment runs through the rectangle's inside.
    static bool Crosses(const Segment& v, const RECT& r)
    {
        return r.left < v.From_X && v.From_X < r.right && std::min(v.From_Y, v.To_Y) < r.bottom &&
               std::max(v.From_Y, v.To_Y) > r.top;
    }

    // The reopened page's line from the block; the routes of its lines by
    // key in shown.
    Goto* Reopen(const char* from, std::map<std::string, std::string>& shown)
    {
        ReopenedRoutes();
        Page* pPage = reopened.empty() ? nullptr : reopened.back()->FindPage(scene->GetName());
        if (pPage == nullptr || reopenedEditor == nullptr)
            return nullptr;
        shown = RoutesByLineMap(*pPage);
        return Line(*pPage, from);
    }

    void CheckRouteLeftOfThePage(bool smart)
    {
        SetSmart(smart);
        ASSERT_NE(OpenPage(), nullptr);
        Goto* pLeft = Line(*scene, "D");
        Goto* pKept = Line(*scene, "F");
        ASSERT_TRUE(pLeft != nullptr && pKept != nullptr);
        const int vertical = MiddleVertical(*pLeft);
        ASSERT_GT(vertical, 0);
        ShiftVertical(*pLeft, vertical, -30);
        const std::map<std::string, std::string> saved = RoutesByLineMap(*scene);

        std::map<std::string, std::string> shown;
        Goto* pRead = Reopen("D", shown);
        ASSERT_NE(pRead, nullptr);
        EXPECT_EQ(shown.at(KeyOf(*pKept)), saved.at(KeyOf(*pKept)));
        EXPECT_NE(shown.at(KeyOf(*pLeft)), saved.at(KeyOf(*pLeft)));
        ASSERT_GT(pRead->Segments().Count(), 0);
        for (int i = 0; i < pRead->Segments().Count(); ++i) {
            EXPECT_GE(std::min(At(*pRead, i).From_X, At(*pRead, i).To_X), 0) << "segment " << i;
            EXPECT_GE(std::min(At(*pRead, i).From_Y, At(*pRead, i).To_Y), 0) << "segment " << i;
        }
        ExpectRouteInvariants(*reopenedEditor, *pRead, false);
        EXPECT_FALSE(reopenedEditor->RouteLooksBroken(*pRead, {}));
    }
};

TEST_F(ReadRoutesTest, ARouteLeftOfThePageIsRoutedAgainOnOpenSmart)
{
    CheckRouteLeftOfThePage(true);
}

TEST_F(ReadRoutesTest, ARouteLeftOfThePageIsRoutedAgainOnOpenSimple)
{
    CheckRouteLeftOfThePage(false);
}

TEST_F(ReadRoutesTest, ARouteABlockWasMovedOntoInTheFileIsRoutedAgainOnOpen)
{
    LoggingEditChild* pEditor = OpenPage();
    ASSERT_NE(pEditor, nullptr);
    Goto* pCrossed = Line(*scene, "D");
    Goto* pKept = Line(*scene, "F");
    ASSERT_TRUE(pCrossed != nullptr && pKept != nullptr);
    const int vertical = MiddleVertical(*pCrossed);
    ASSERT_GT(vertical, 0);
    const std::map<std::string, std::string> saved = RoutesByLineMap(*scene);
    ASSERT_TRUE(Crosses(At(*pCrossed, vertical), PutHOnD(*pEditor, *pCrossed, vertical)));
    ASSERT_EQ(RoutesByLineMap(*scene), saved);

    std::map<std::string, std::string> shown;
    Goto* pRead = Reopen("D", shown);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(shown.at(KeyOf(*pKept)), saved.at(KeyOf(*pKept)));
    EXPECT_NE(shown.at(KeyOf(*pCrossed)), saved.at(KeyOf(*pCrossed)));
    ExpectRouteInvariants(*reopenedEditor, *pRead, true);
    const PowerBlock* pMoved = pRead->getPage()->FindPowerBlock("H");
    EXPECT_FALSE(reopenedEditor->RouteLooksBroken(*pRead, {pMoved}));
    // H's own line is routed again from where H now stands.
    EXPECT_NE(shown.at("H/" + types.singleOutput + ">G"), saved.at("H/" + types.singleOutput + ">G"));
}

// With Smart Routing off the route made again runs through the block too:
// the route read is kept, though another one would have been as bad.
TEST_F(ReadRoutesTest, ARouteThatRoutingAgainCannotBetterIsKeptOnOpen)
{
    SetSmart(false);
    LoggingEditChild* pEditor = OpenPage();
    ASSERT_NE(pEditor, nullptr);
    Goto* pCrossed = Line(*scene, "D");
    ASSERT_NE(pCrossed, nullptr);
    const int vertical = MiddleVertical(*pCrossed);
    ASSERT_GT(vertical, 0);
    const RECT icon = PutHOnD(*pEditor, *pCrossed, vertical);
    ShiftVertical(*pCrossed, vertical, At(*pCrossed, vertical).From_X + 4);
    ASSERT_TRUE(Crosses(At(*pCrossed, vertical), icon));
    std::map<std::string, std::string> saved = RoutesByLineMap(*scene);

    std::map<std::string, std::string> shown;
    ASSERT_NE(Reopen("D", shown), nullptr);
    // All but H's own line, which no longer meets H, as read.
    const std::string moved = "H/" + types.singleOutput + ">G";
    EXPECT_NE(shown.at(moved), saved.at(moved));
    shown.erase(moved);
    saved.erase(moved);
    EXPECT_EQ(shown, saved);
}

}  // namespace
