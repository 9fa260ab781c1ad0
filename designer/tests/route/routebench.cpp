// Measures the goto-line router on four pages (300 blocks with 400 lines, a
// chain, a fan-in of 50 lines to one block, lines mostly backwards) beside
// three references routed through the same page editor: the simple route
// (no search, the floor), an exhaustive search of ours on a 6-unit grid
// with the router's cost weights (slow, the quality to aim at) and a plain
// A* of ours on that grid without the costs of other lines. Per page and
// method: the time of a Rebuild, pops, bends, crossings between lines to
// different targets, total length, block contacts and fallbacks. Run by
// hand: routebench [rounds] [--scenes DIR] (DIR receives the four scene
// files; with --write DIR they are written with their geometry files, for
// libavoid/route.mjs, and nothing is measured).
#include <windows.h>

#include <qvtest/appservices.h>
#include <qvtest/editorservices.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "canvas/displays.h"
#include "editor/editchild.h"
#include "objects/icons.h"
#include "objects/layout.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvflthnd.h"
#include "route/router.h"
#include "route/scene.h"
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
    for (int i = 1; i < argc; ++i) {
        if ((std::strcmp(argv[i], "--scenes") == 0 || std::strcmp(argv[i], "--write") == 0) && i + 1 < argc) {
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
    qvtest::RecordingEditorServices shell(frame.GetHandle());
    auto pProgram = std::make_unique<Program>(shell, "Untitled", 0);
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
            pEditor->Rebuild();
            if (!WriteText(std::string(sceneDir) + "\\" + scene.name + ".geometry", DumpGeometry(*pEditor, *page)))
                return 1;
            continue;
        }
        ExhaustiveRouter exhaustive(*pEditor, false);
        ExhaustiveRouter plain(*pEditor, true);
        const char* methods[4] = {"simple", "router", "exhaustive", "plain A*"};
        for (int m = 0; m < 4; ++m) {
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
                const double t0 = BenchNow();
                pEditor->Rebuild();
                best = std::min(best, BenchNow() - t0);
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
    for (EditChild* pEditor : editors)
        delete pEditor;
    pProgram.reset();
    ::DestroyWindow(frame.GetHandle());
    services.Unregister();
    return 0;
}
