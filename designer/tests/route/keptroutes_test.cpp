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
