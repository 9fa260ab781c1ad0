// Measures the goto-line router on four pages (300 blocks with 400 lines, a
// chain, a fan-in of 50 lines to one block, lines mostly backwards) beside
// three references routed through the same page editor: the simple route
// (no search, the floor), an exhaustive search of ours on a 6-unit grid
// with the router's cost weights (slow, the quality to aim at) and a plain
// A* of ours on that grid without the costs of other lines. Per page and
// method: the time of a Rebuild that routes every line, pops, bends,
// crossings between lines to different targets, total length, block
// contacts and fallbacks. Run by
// hand: routebench [rounds] [--scenes DIR] (DIR receives the four scene
// files; with --write DIR they are written with their geometry files, for
// libavoid/route.mjs, and nothing is measured).
//
// Then the connect on the dense page, with "Smart Routing" on and off, as a
// ratio to a full rebuild of the page (every line routed): a connect from
// the oldest, a middle and the newest block, each repeated, and one from
// every block of the page, as the mouse makes it (a click on the output's
// connector, one on the target block); whether a connect changed any other
// line; and whether the page reopened from its design file after the
// connects, a move and a delete shows every line as before. --connect
// measures only this, --routes only the four pages; --no-sweep leaves out
// the connect from every block, --router-only the two grid searches.
#include <windows.h>

#include <qvtest/appservices.h>
#include <qvtest/editorservices.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "canvas/displays.h"
#include "canvas/updcodes.h"
#include "editor/editchild.h"
#include "file/designfile.h"
#include "objects/icons.h"
#include "objects/layout.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvflthnd.h"
#include "route/router.h"
#include "route/scene.h"
#include "routeall.h"
#include "routesbyline.h"
#include "scenegen.h"
#include "uirsrc.h"

namespace {

double BenchNow()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

bool Horizontal(int d)
{
    return d == Segment::RIGHT || d == Segment::LEFT;
}

// The exhaustive reference: the cheapest route on a 6-unit grid through
// both ends (Dijkstra over point and direction), each step costed as the
// router costs it (100 a block met, 150 along a line to another block, 1
// across one, 50 a turn, the length), but without estimate or step limit.
// Without the line costs and with the distance as its estimate it is a
// plain A* on the grid, which stands in for an outside orthogonal router.
class ExhaustiveRouter : public GotoRouter {
public:
    ExhaustiveRouter(ObjectChild& canvas, bool plain) : m_canvas(canvas), m_plain(plain) {}

    int SearchRoute(Goto& line, long sx, long sy, long tx, long ty, const RECT&, std::vector<POINT>& corners) override
    {
        constexpr long kMargin = 150, kGrid = 6;
        std::vector<long> xs, ys;
        const long x0 = std::min(sx, tx) - kMargin, x1 = std::max(sx, tx) + kMargin;
        const long y0 = std::min(sy, ty) - kMargin, y1 = std::max(sy, ty) + kMargin;
        for (long base : {sx, tx}) {
            for (long x = base; x >= x0; x -= kGrid)
                xs.push_back(x);
            for (long x = base + kGrid; x <= x1; x += kGrid)
                xs.push_back(x);
        }
        for (long base : {sy, ty}) {
            for (long y = base; y >= y0; y -= kGrid)
                ys.push_back(y);
            for (long y = base + kGrid; y <= y1; y += kGrid)
                ys.push_back(y);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        const long nx = static_cast<long>(xs.size()), ny = static_cast<long>(ys.size());
        auto index = [&](long ix, long iy, int k) { return (iy * nx + ix) * 5 + k; };
        const long states = nx * ny * 5;
        std::vector<long> cost(states, -1), from(states, -1);
        const long six = std::lower_bound(xs.begin(), xs.end(), sx) - xs.begin();
        const long siy = std::lower_bound(ys.begin(), ys.end(), sy) - ys.begin();
        const long tix = std::lower_bound(xs.begin(), xs.end(), tx) - xs.begin();
        const long tiy = std::lower_bound(ys.begin(), ys.end(), ty) - ys.begin();
        using Item = std::pair<long, long>;  // cost, state
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        std::vector<char> done(states, 0);
        // The plain search ranks by cost plus the distance left.
        auto rank = [&](long c, long ix, long iy) {
            return m_plain ? c + std::labs(xs[ix] - tx) + std::labs(ys[iy] - ty) : c;
        };
        cost[index(six, siy, 0)] = 0;
        open.push({rank(0, six, siy), index(six, siy, 0)});
        static constexpr int kDirections[4] = {Segment::UP, Segment::DOWN, Segment::RIGHT, Segment::LEFT};
        long goal = -1;
        while (!open.empty()) {
            const long s = open.top().second;
            open.pop();
            if (done[s])
                continue;
            const long c = cost[s];
            done[s] = 1;
            ++pops;
            const long k = s % 5, cell = s / 5, ix = cell % nx, iy = cell / nx;
            if (ix == tix && iy == tiy) {
                goal = s;
                break;
            }
            const int d = k == 0 ? 0 : kDirections[k - 1];
            for (int n = 0; n < 4; ++n) {
                const int nd = kDirections[n];
                if (d != 0 && ((d | nd) == (Segment::UP | Segment::DOWN) || (d | nd) == (Segment::LEFT | Segment::RIGHT)))
                    continue;
                const long jx = ix + (nd == Segment::RIGHT ? 1 : nd == Segment::LEFT ? -1 : 0);
                const long jy = iy + (nd == Segment::DOWN ? 1 : nd == Segment::UP ? -1 : 0);
                if (jx < 0 || jy < 0 || jx >= nx || jy >= ny)
                    continue;
                const long next = index(jx, jy, n + 1);
                if (done[next])
                    continue;
                const long step = StepCost(line, xs[ix], ys[iy], xs[jx], ys[jy], nd) + (d != 0 && d != nd ? 50 : 0);
                if (cost[next] < 0 || c + step < cost[next]) {
                    cost[next] = c + step;
                    from[next] = s;
                    open.push({rank(c + step, jx, jy), next});
                }
            }
        }
        if (goal < 0) {
            ++failures;
            return 0;
        }
        // Corners from the target back, collinear ones merged.
        int lastDirection = -1;
        for (long s = goal; from[s] >= 0; s = from[s]) {
            const long k = s % 5, cell = s / 5;
            if (static_cast<int>(k) != lastDirection)
                corners.push_back({xs[cell % nx], ys[cell / nx]});
            lastDirection = static_cast<int>(k);
        }
        return 1;
    }
    void ReleaseMemory() override {}

    long pops = 0;
    long failures = 0;

private:
    long StepCost(Goto& line, long px, long py, long x, long y, int d)
    {
        const bool horizontal = Horizontal(d);
        const RECT model = horizontal ? RECT{std::min(px, x), y - 2, std::max(px, x), y + 2}
                                      : RECT{x - 2, std::min(py, y), x + 2, std::max(py, y)};
        const RECT test = {m_canvas.ModelToCanvasX(model.left), m_canvas.ModelToCanvasY(model.top),
                           m_canvas.ModelToCanvasX(model.right), m_canvas.ModelToCanvasY(model.bottom)};
        m_met.clear();
        while (DisplayObject* pDisplay = m_canvas.FindInRect(test))
            if (std::find(m_met.begin(), m_met.end(), pDisplay) == m_met.end())
                m_met.push_back(pDisplay);
        long cost = std::labs(x - px) + std::labs(y - py);
        for (DisplayObject* pDisplay : m_met) {
            const int cls = pDisplay->isA();
            if (cls == ID_POWERBLOCKOBJECT || cls == ID_GOTOBLOCKOBJECT || cls == ID_BRANCHOBJECT) {
                cost += 100;
            } else if (cls == ID_LINESEGMENTOBJECT && !m_plain) {
                Goto* pGoto = static_cast<LineSegmentObject*>(pDisplay)->GetGoto();
                auto* pSegment = static_cast<Segment*>(pDisplay->GetObject());
                if (pGoto == &line || pGoto->NeedsRouting() || pGoto->GetTarget() == line.GetTarget())
                    continue;
                cost += pSegment->IsHorizontal() == horizontal ? 150 : 1;
            }
        }
        return cost;
    }

    ObjectChild& m_canvas;
    bool m_plain;
    std::vector<DisplayObject*> m_met;
};

// The page editor with the reference search in place of the router.
class BenchEditChild : public EditChild {
public:
    using EditChild::EditChild;
    GotoRouter* GetRouter() override { return reference != nullptr ? reference : EditChild::GetRouter(); }
    GotoRouter* reference = nullptr;
};

struct Quality {
    long bends = 0;
    long crossings = 0;
    long length = 0;
    long contacts = 0;
};

// The figures of the page's routed lines, counted alike for every method.
Quality Measure(EditChild& canvas, Page& page)
{
    struct Piece {
        long x0, y0, x1, y1;
        PowerBlock* target;
        Goto* line;
    };
    std::vector<Piece> pieces;
    Quality q;
    ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
        ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
            InsertArray& segments = line.Segments();
            int previous = 0;
            for (int i = segments.Count() - 1; i >= 0; --i) {
                const auto& s = static_cast<Segment&>(segments[i]);
                if (s.IsZeroLength())
                    continue;
                const int d = s.Direction();
                if (previous != 0 && d != previous)
                    ++q.bends;
                previous = d;
                q.length += std::labs(s.To_X - s.From_X) + std::labs(s.To_Y - s.From_Y);
                pieces.push_back({std::min(s.From_X, s.To_X), std::min(s.From_Y, s.To_Y), std::max(s.From_X, s.To_X),
                                  std::max(s.From_Y, s.To_Y), line.GetTarget(), &line});
                // Blocks, connectors and branches met, but the line's own
                // connector and its target's entry.
                const RECT r = {canvas.ModelToCanvasX(pieces.back().x0), canvas.ModelToCanvasY(pieces.back().y0),
                                canvas.ModelToCanvasX(pieces.back().x1), canvas.ModelToCanvasY(pieces.back().y1)};
                std::vector<DisplayObject*> met;
                while (DisplayObject* pDisplay = canvas.FindInRect(r))
                    if (std::find(met.begin(), met.end(), pDisplay) == met.end())
                        met.push_back(pDisplay);
                for (DisplayObject* pDisplay : met) {
                    const int cls = pDisplay->isA();
                    if (cls != ID_POWERBLOCKOBJECT && cls != ID_GOTOBLOCKOBJECT && cls != ID_BRANCHOBJECT)
                        continue;
                    if (i == segments.Count() - 1 && pDisplay->GetObject() == block.FindGotoBlock(line.GetOutputName()))
                        continue;
                    if (i == 0 && pDisplay->GetObject() == line.GetTarget())
                        continue;
                    ++q.contacts;
                }
            }
        });
    });
    // Proper crossings of a horizontal and a vertical piece of lines to
    // different targets.
    for (size_t a = 0; a < pieces.size(); ++a) {
        const Piece& h = pieces[a];
        if (h.y0 != h.y1)
            continue;
        for (const Piece& v : pieces) {
            if (v.x0 != v.x1 || v.target == h.target || v.line == h.line)
                continue;
            if (v.x0 > h.x0 && v.x0 < h.x1 && h.y0 > v.y0 && h.y0 < v.y1)
                ++q.crossings;
        }
    }
    return q;
}

// What an outside router needs of a routed page, beside its scene file:
// the displays that lines avoid (a block's name, icon and type label, the
// connectors, the branches) in canvas units, and each line's ends and
// route in model units, so that its figures can be counted as Measure
// counts them. Lines are written with the route they have.
//
//   scale <canvas units per 8192 model units, x> <y>
//   block <id> <left> <top> <right> <bottom>      the block display's bounds
//   part <id> <left> <top> <right> <bottom>       its name, icon, type label
//   connector <id> <left> <top> <right> <bottom> <block id>
//   branch <id> <left> <top> <right> <bottom> <block id>
//   goto <connector id> <target id> <fixed> <x> <y> <x> <y> ...
//
// <fixed> is 1 for a stub or labelled line, which is not routed; the points
// run from the connector to the target's entry.
std::string DumpGeometry(EditChild& canvas, Page& page)
{
    std::string out = "# displays in canvas units, points in model units\n";
    char line[160];
    std::snprintf(line, sizeof line, "scale %ld %ld\n", canvas.ModelToCanvasX(8192), canvas.ModelToCanvasY(8192));
    out += line;
    std::vector<const UIObject*> ids;
    auto idOf = [&](const UIObject* pObject) {
        const auto it = std::find(ids.begin(), ids.end(), pObject);
        if (it != ids.end())
            return static_cast<long>(it - ids.begin());
        ids.push_back(pObject);
        return static_cast<long>(ids.size() - 1);
    };
    auto rect = [&](const char* kind, long id, const RECT& r, long block = -1) {
        std::snprintf(line, sizeof line, "%s %ld %ld %ld %ld %ld", kind, id, r.left, r.top, r.right, r.bottom);
        out += line;
        if (block >= 0) {
            std::snprintf(line, sizeof line, " %ld", block);
            out += line;
        }
        out += '\n';
    };
    DisplayList& layers = canvas.GetLayers();
    long branches = 0;
    for (int l = 0; l < layers.GetCount(); ++l) {
        InsertArray& displays = layers.Layer(l);
        for (int i = 0; i < displays.Count(); ++i) {
            auto& display = static_cast<DisplayObject&>(displays[i]);
            switch (display.isA()) {
            case ID_POWERBLOCKOBJECT: {
                const auto& block = static_cast<PowerBlockObject&>(display);
                const long id = idOf(display.GetObject());
                rect("block", id, display.GetRect());
                for (const RECT& r : {block.GetNameRect(), block.GetIconRect(), block.GetTypeRect()})
                    if (r.right > r.left || r.bottom > r.top)
                        rect("part", id, r);
                break;
            }
            case ID_GOTOBLOCKOBJECT:
                rect("connector", idOf(display.GetObject()), display.GetRect(), idOf(static_cast<GotoBlock*>(display.GetObject())->GetOwner()));
                break;
            case ID_BRANCHOBJECT:
                rect("branch", branches++, display.GetRect(), idOf(display.GetObject()));
                break;
            default:
                break;
            }
        }
    }
    ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) {
        ForEachIn<Goto>(block.GetGotos(), [&](Goto& g) {
            InsertArray& segments = g.Segments();
            if (segments.Count() == 0)
                return;
            std::snprintf(line, sizeof line, "goto %ld %ld %d", idOf(block.FindGotoBlock(g.GetOutputName())),
                          idOf(g.GetTarget()), g.TestFlags(GF_STUB | GF_LABELLED) ? 1 : 0);
            out += line;
            const auto& first = static_cast<Segment&>(segments[segments.Count() - 1]);
            std::snprintf(line, sizeof line, " %ld %ld", first.From_X, first.From_Y);
            out += line;
            for (int i = segments.Count() - 1; i >= 0; --i) {
                const auto& s = static_cast<Segment&>(segments[i]);
                std::snprintf(line, sizeof line, " %ld %ld", s.To_X, s.To_Y);
                out += line;
            }
            out += '\n';
        });
    });
    return out;
}

// The bench's shell: a broadcast reaches every editor, as the frame's does.
class BenchServices : public qvtest::RecordingEditorServices {
public:
    using RecordingEditorServices::RecordingEditorServices;
    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) override
    {
        for (EditChild* pEditor : editors)
            pEditor->UpdateObject(pObject, nCode, nFlags);
    }
    // The search's dots are not kept: a sweep routes thousands of lines.
    void SetStatusText(const char*, bool) override {}
    std::vector<EditChild*> editors;
};

// Every line of the page marked for routing, then the page built: the
// rebuild that routes every line, which the connect is measured against.
double FullRebuild(EditChild& editor, Page& page)
{
    MarkEveryLineForRouting(page);
    const double t0 = BenchNow();
    editor.Rebuild();
    return BenchNow() - t0;
}

// A connect as the mouse makes it: the output's connector clicked, then
// the target block.
double Connect(EditChild& editor, PowerBlock& from, const std::string& output, PowerBlock& target)
{
    const double t0 = BenchNow();
    editor.ClickSelect(from.FindGotoBlock(output.c_str()), true, 1);
    editor.ClickSelect(&target, true, 1);
    return BenchNow() - t0;
}

// The block's line from the output back as it was: to its old target, or
// none, as the Delete command removes a line.
void Restore(BenchServices& shell, EditChild& editor, PowerBlock& from, const std::string& output, PowerBlock* pOld)
{
    if (pOld != nullptr) {
        Connect(editor, from, output, *pOld);
        return;
    }
    if (Goto* pGoto = from.FindGoto(output.c_str())) {
        shell.BroadcastUpdate(pGoto, UPDATE_REMOVE, 0);
        from.DeleteGoto(pGoto);
    }
}

// The first output the block shows.
std::string FirstOutput(PowerBlock& block)
{
    Array& connectors = block.GetGotoBlocks();
    for (int i = 0; i < connectors.getItemsInContainer(); ++i) {
        const char* output = static_cast<GotoBlock&>(connectors[i]).GetOutputName();
        if (block.IsOptionalOutputShown(output))
            return output;
    }
    return "";
}

// The lines whose routes differ between two pictures of a page, but the
// one named.
int ChangedLines(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after,
                 const std::string& except)
{
    int changed = 0;
    for (const auto& line : after)
        if (line.first != except) {
            const auto it = before.find(line.first);
            changed += it == before.end() || it->second != line.second ? 1 : 0;
        }
    for (const auto& line : before)
        changed += line.first != except && after.count(line.first) == 0 ? 1 : 0;
    return changed;
}

// The connect figures of the dense page; false when something could not
// be made.
bool MeasureConnects(BenchServices& shell, TWindow& frame, Program& program, const SceneTypes& types, int rounds,
                     bool sweep)
{
    Page* page = new Page(&program, "connect", 1, 0);
    program.AddPage(page);
    std::string error;
    if (!LoadScene(DenseScene(types), *page, error)) {
        std::printf("connect: %s\n", error.c_str());
        return false;
    }
    auto editor = std::make_unique<BenchEditChild>(&frame, *FindLayoutEntry(PANE_PAGE_CANVAS), &program, page, shell);
    editor->Create();
    shell.editors = {editor.get()};
    std::vector<PowerBlock*> blocks(300, nullptr);
    ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& block) {
        const int i = std::atoi(block.GetName() + 1);
        if (i >= 0 && i < 300)
            blocks[i] = &block;
    });
    if (std::find(blocks.begin(), blocks.end(), nullptr) != blocks.end()) {
        std::printf("connect: the dense page lacks a block\n");
        return false;
    }
    // A block two columns right and a row down (in the page's 20 columns).
    auto targetOf = [&](int i, PowerBlock* pOld) {
        PowerBlock* pTarget = blocks[(i + 22) % 300];
        return pTarget == pOld ? blocks[(i + 23) % 300] : pTarget;
    };
    std::printf("\nconnect on the dense page, as a ratio to a full rebuild (every line routed), best of %d\n",
                rounds);
    std::printf("%-6s %-12s %10s %10s %8s %8s\n", "smart", "connect", "best ms", "worst ms", "ratio", "worst");
    bool ok = true;
    for (const bool smart : {true, false}) {
        shell.options = smart ? UIOPT_LABEL_STUB_GOTOS | UIOPT_SMART_ROUTING : UIOPT_LABEL_STUB_GOTOS;
        double rebuild = 1e9;
        for (int r = 0; r < rounds; ++r)
            rebuild = std::min(rebuild, FullRebuild(*editor, *page));
        std::printf("%-6s %-12s %10.1f %10s\n", smart ? "on" : "off", "rebuild", rebuild * 1e3, "");
        const struct {
            const char* name;
            int block;
        } kRows[] = {{"oldest", 0}, {"middle", 150}, {"newest", 299}};
        for (const auto& row : kRows) {
            PowerBlock& from = *blocks[row.block];
            const std::string output = FirstOutput(from);
            Goto* pLine = from.FindGoto(output.c_str());
            PowerBlock* pOld = pLine != nullptr ? pLine->GetTarget() : nullptr;
            double best = 1e9, worst = 0;
            for (int r = 0; r < std::max(rounds, 5); ++r) {
                const double t = Connect(*editor, from, output, *targetOf(row.block, pOld));
                best = std::min(best, t);
                worst = std::max(worst, t);
                Restore(shell, *editor, from, output, pOld);
            }
            std::printf("%-6s %-12s %10.2f %10.2f %8.3f %8.3f\n", smart ? "on" : "off", row.name, best * 1e3,
                        worst * 1e3, best / rebuild, worst / rebuild);
            std::fflush(stdout);
        }
        if (!sweep)
            continue;
        // Every block once: the worst connect of the page, and any other
        // line a connect changed.
        std::vector<double> times;
        std::vector<std::pair<double, int>> slowest;
        int changedOthers = 0;
        for (int i = 0; i < 300; ++i) {
            PowerBlock& from = *blocks[i];
            const std::string output = FirstOutput(from);
            Goto* pLine = from.FindGoto(output.c_str());
            PowerBlock* pOld = pLine != nullptr ? pLine->GetTarget() : nullptr;
            PowerBlock& target = *targetOf(i, pOld);
            const auto before = RoutesByLineMap(*page);
            times.push_back(Connect(*editor, from, output, target));
            slowest.emplace_back(times.back(), i);
            const std::string made = std::string(from.GetName()) + "/" + output + ">" + target.GetName();
            const std::string replaced =
                pOld != nullptr ? std::string(from.GetName()) + "/" + output + ">" + pOld->GetName() : made;
            auto after = RoutesByLineMap(*page);
            after.erase(made);
            changedOthers += ChangedLines(before, after, replaced) > 0 ? 1 : 0;
            Restore(shell, *editor, from, output, pOld);
        }
        // A block over a tenth is connected twice more: one that stays over
        // costs that much, one that does not met a pause of the machine.
        int stillOver = 0;
        for (const auto& [t, i] : slowest) {
            if (t <= 0.1 * rebuild)
                continue;
            PowerBlock& from = *blocks[i];
            const std::string output = FirstOutput(from);
            Goto* pLine = from.FindGoto(output.c_str());
            PowerBlock* pOld = pLine != nullptr ? pLine->GetTarget() : nullptr;
            double best = t;
            for (int r = 0; r < 2; ++r) {
                best = std::min(best, Connect(*editor, from, output, *targetOf(i, pOld)));
                Restore(shell, *editor, from, output, pOld);
            }
            stillOver += best > 0.1 * rebuild ? 1 : 0;
        }
        std::sort(times.begin(), times.end());
        std::sort(slowest.rbegin(), slowest.rend());
        const long over = std::count_if(times.begin(), times.end(), [&](double t) { return t > 0.1 * rebuild; });
        std::printf("%-6s %-12s %10.2f %10.2f %8.3f %8.3f  (median %.2f ms; %ld of 300 over 0.1 at the first try, "
                    "%d of them still over after two more tries; the slowest from B%d, B%d, B%d; %d changed another "
                    "line)\n",
                    smart ? "on" : "off", "every block", times.front() * 1e3, times.back() * 1e3,
                    times.front() / rebuild, times.back() / rebuild, times[times.size() / 2] * 1e3, over, stillOver,
                    slowest[0].second, slowest[1].second, slowest[2].second, changedOthers);
        std::fflush(stdout);
        ok = ok && changedOthers == 0;
    }

    // A move and a delete after the connects, then the page saved and
    // opened again from its file.
    shell.options = UIOPT_LABEL_STUB_GOTOS | UIOPT_SMART_ROUTING;
    for (int i = 0; i < 20; ++i)
        Connect(*editor, *blocks[240 + i], FirstOutput(*blocks[240 + i]), *blocks[(i * 37) % 240]);
    PowerBlock& moved = *blocks[150];
    DisplayObject* pPressed = editor->FindDisplay(&moved, ID_POWERBLOCKOBJECT);
    const RECT corner = pPressed->outlineRect();
    editor->ClickSelect(&moved, true, 1);
    DragContext context{&editor->GetSelection(), pPressed, editor.get(), {corner.left, corner.top}};
    editor->MoveObjects(context, POINT{corner.left + editor->ModelToCanvasX(115), corner.top + editor->ModelToCanvasY(75)});
    editor->ClearSelection();
    shell.BroadcastUpdate(blocks[77], UPDATE_REMOVE, 3);
    page->DeletePowerBlock(blocks[77]);
    const auto shown = RoutesByLineMap(*page);
    char dir[MAX_PATH] = "";
    ::GetTempPathA(sizeof dir, dir);
    const std::string path = std::string(dir) + "routebench" + std::to_string(::GetCurrentProcessId()) + ".ed";
    if (SaveProgramFile(path.c_str(), program, nullptr) != 1) {
        std::printf("connect: the program could not be saved to %s\n", path.c_str());
        return false;
    }
    const std::string logPath = path + ".log";
    std::unique_ptr<Program> reopened;
    {
        std::ofstream log(logPath);
        reopened.reset(LoadProgramFile(shell, path.c_str(), &log));
    }
    {
        std::ifstream in(logPath);
        std::string line;
        while (std::getline(in, line))
            std::printf("load: %s\n", line.c_str());
    }
    ::DeleteFileA(logPath.c_str());
    // A save keeps the file it replaces under the same name with ".BAK".
    const std::string backup = path.substr(0, path.rfind('.')) + ".BAK";
    ::DeleteFileA(path.c_str());
    ::DeleteFileA(backup.c_str());
    Page* pReopened = reopened != nullptr ? reopened->FindPage("connect") : nullptr;
    if (pReopened == nullptr) {
        std::printf("connect: the saved program could not be read again\n");
        return false;
    }
    {
        BenchEditChild again(&frame, *FindLayoutEntry(PANE_PAGE_CANVAS), reopened.get(), pReopened, shell);
        again.Create();
        const double t0 = BenchNow();
        again.Rebuild();
        const double build = BenchNow() - t0;
        const int differ = ChangedLines(shown, RoutesByLineMap(*pReopened), "");
        std::printf("after the connects, a move and a delete, the page reopened from its file (built in %.1f ms): "
                    "%d of %zu lines differ\n",
                    build * 1e3, differ, shown.size());
        ok = ok && differ == 0;
    }
    reopened.reset();
    program.Activate();
    shell.editors.clear();
    return ok;
}

bool WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr && std::fputs(text.c_str(), f) >= 0;
    if (f != nullptr && std::fclose(f) != 0)
        ok = false;
    if (!ok)
        std::printf("cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    const char* sceneDir = nullptr;
    bool writeOnly = false;
    bool routes = true, connects = true, sweep = true, routerOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--connect") == 0) {
            routes = false;
        } else if (std::strcmp(argv[i], "--router-only") == 0) {
            routerOnly = true;
        } else if (std::strcmp(argv[i], "--no-sweep") == 0) {
            sweep = false;
        } else if (std::strcmp(argv[i], "--routes") == 0) {
            connects = false;
        } else if ((std::strcmp(argv[i], "--scenes") == 0 || std::strcmp(argv[i], "--write") == 0) && i + 1 < argc) {
            writeOnly = std::strcmp(argv[i], "--write") == 0;
            sceneDir = argv[++i];
        } else {
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }
    qvtest::ScriptedServices services;
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    QvFaultHandlerObj handler;
    SetFaultHandler(&handler);
    TWindow frame(static_cast<TWindow*>(nullptr), "Router bench");
    frame.Attr.Style = WS_OVERLAPPEDWINDOW;
    frame.Attr.W = 1200;
    frame.Attr.H = 900;
    frame.Create();
    BenchServices shell(frame.GetHandle());
    auto pProgram = std::make_unique<Program>(shell, "Untitled", 0);
    // A main page, which a design file must have.
    pProgram->AddPage(new Page(pProgram.get(), "Main", 0, 0));
    Page* scratch = new Page(pProgram.get(), "Scratch", 1, 0);
    pProgram->AddPage(scratch);
    const SceneTypes types = FindSceneTypes(shell.GetBlockPalette(), *scratch);
    if (!types.ok) {
        std::printf("the palette lacks the scenes' block types\n");
        return 1;
    }
    struct Scene {
        const char* name;
        std::string text;
    };
    const Scene scenes[] = {{"dense", DenseScene(types)},
                            {"chain", ChainScene(types)},
                            {"fanin", FanInScene(types)},
                            {"backward", BackwardScene(types)}};
    if (!routes && !writeOnly) {
        const bool ok = MeasureConnects(shell, frame, *pProgram, types, rounds, sweep);
        pProgram.reset();
        ::DestroyWindow(frame.GetHandle());
        services.Unregister();
        return ok ? 0 : 1;
    }
    std::printf("best of %d rounds (the grid searches once)\n", rounds);
    std::fflush(stdout);
    std::printf("%-9s %-10s %10s %8s %6s %6s %8s %8s %6s\n", "page", "method", "time ms", "pops", "bends", "cross",
                "length", "contacts", "falls");
    std::vector<EditChild*> editors;
    for (const Scene& scene : scenes) {
        if (sceneDir != nullptr) {
            const std::string path = std::string(sceneDir) + "\\" + scene.name + ".scene";
            if (!WriteText(path, scene.text))
                return 1;
        }
        Page* page = new Page(pProgram.get(), scene.name, 1, 0);
        pProgram->AddPage(page);
        std::string error;
        if (!LoadScene(scene.text, *page, error)) {
            std::printf("%s: %s\n", scene.name, error.c_str());
            return 1;
        }
        auto* pEditor = new BenchEditChild(&frame, *FindLayoutEntry(PANE_PAGE_CANVAS), pProgram.get(), page, shell);
        pEditor->Create();
        editors.push_back(pEditor);
        if (writeOnly) {
            // The simple route, so that the outside router's figures can be
            // checked against this program's for the same lines.
            shell.options = UIOPT_LABEL_STUB_GOTOS;
            FullRebuild(*pEditor, *page);
            if (!WriteText(std::string(sceneDir) + "\\" + scene.name + ".geometry", DumpGeometry(*pEditor, *page)))
                return 1;
            continue;
        }
        ExhaustiveRouter exhaustive(*pEditor, false);
        ExhaustiveRouter plain(*pEditor, true);
        const char* methods[4] = {"simple", "router", "exhaustive", "plain A*"};
        for (int m = 0; m < (routerOnly ? 2 : 4); ++m) {
            ExhaustiveRouter* pReference = m == 2 ? &exhaustive : m == 3 ? &plain : nullptr;
            shell.options = m == 0 ? UIOPT_LABEL_STUB_GOTOS : UIOPT_LABEL_STUB_GOTOS | UIOPT_SMART_ROUTING;
            pEditor->reference = pReference;
            std::fprintf(stderr, "%s %s\n", scene.name, methods[m]);
            SmartRouter& router = pEditor->GetSmartRouter();
            double best = 1e9;
            long pops = 0, falls = 0;
            for (int r = 0; r < (pReference != nullptr ? 1 : rounds); ++r) {
                const RouteFigures before = router.GetFigures();
                if (pReference != nullptr)
                    pReference->pops = pReference->failures = 0;
                best = std::min(best, FullRebuild(*pEditor, *page));
                pops = pReference != nullptr ? pReference->pops : router.GetFigures().totalPops - before.totalPops;
                falls = pReference != nullptr ? pReference->failures : router.GetFigures().failures - before.failures;
            }
            const Quality q = Measure(*pEditor, *page);
            std::printf("%-9s %-10s %10.1f %8ld %6ld %6ld %8ld %8ld %6ld\n", scene.name, methods[m], best * 1e3, pops,
                        q.bends, q.crossings, q.length, q.contacts, falls);
            std::fflush(stdout);
        }
        pEditor->reference = nullptr;
    }
    bool ok = true;
    if (connects && !writeOnly)
        ok = MeasureConnects(shell, frame, *pProgram, types, rounds, sweep);
    for (EditChild* pEditor : editors)
        delete pEditor;
    pProgram.reset();
    ::DestroyWindow(frame.GetHandle());
    services.Unregister();
    return ok ? 0 : 1;
}
