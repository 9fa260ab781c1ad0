// The goto-line router: candidates, their rank and successors, the open set
// and the index of waiting candidates, and the search with its pool, pump
// and progress on the status line.
#include "route/router.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <ostream>
#include <set>
#include <string>

#include "canvas/displays.h"
#include "canvas/objchild.h"
#include "objects/objstr.h"
#include "objects/pblock.h"
#include "objects/uihelp.h"
#include "qvmsgbox.h"
#include "qvobjblk.h"

namespace {

// Costs of what a step runs into, and of a turn.
constexpr long kObstacleCost = 100;
constexpr long kParallelCost = 150;
constexpr long kBendCost = 50;
// Pops between two pumps of the message queue.
constexpr long kPumpEvery = 201;

bool IsHorizontal(int d)
{
    return d == Segment::RIGHT || d == Segment::LEFT;
}

int Reverse(int d)
{
    switch (d) {
    case Segment::RIGHT:
        return Segment::LEFT;
    case Segment::LEFT:
        return Segment::RIGHT;
    case Segment::DOWN:
        return Segment::UP;
    case Segment::UP:
        return Segment::DOWN;
    default:
        return 0;
    }
}

void TellOutOfMemory()
{
    UIMessageBoxRes(IDS_ROUTE_NOMEM, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// ---- Path ----

Path::Path(RouteContext& context, ObjectChild* pCanvas, Goto* pGoto, long sx, long sy, long tx, long ty,
           const RECT& target)
    : number(1), m_context(context)
{
    context.canvas = pCanvas;
    context.line = pGoto;
    context.sx = sx;
    context.sy = sy;
    context.tx = tx;
    context.ty = ty;
    context.target = {target.left - 4, target.top - 4, target.right + 4, target.bottom + 4};
    context.counter = 1;
    context.minX = std::min({0L, sx, tx});
    context.minY = std::min({0L, sy, ty});
}

Path::Path(const Path& parent, bool straightOn)
    : Sortable(parent), obstacles(parent.obstacles), parallels(parent.parallels), crossings(parent.crossings),
      bends(parent.bends), length(parent.length), estimate(parent.estimate), value(parent.value),
      number(straightOn ? parent.number : ++parent.m_context.counter), steps(parent.steps), head(parent.head),
      m_context(parent.m_context)
{
}

void* Path::operator new(size_t size, OBJECT_BLOCK& pool) noexcept
{
    return pool.Allocate(static_cast<UINT>(size));
}

void Path::printOn(std::ostream& os) const
{
    long x = 0, y = 0;
    HeadPoint(x, y);
    os << "Path " << number << " at " << x << "," << y << " value " << value;
}

void Path::HeadPoint(long& x, long& y) const
{
    x = head != nullptr ? head->x : m_context.sx;
    y = head != nullptr ? head->y : m_context.sy;
}

long Path::DistanceToTarget() const
{
    long x = 0, y = 0;
    HeadPoint(x, y);
    return std::labs(m_context.tx - x) + std::labs(m_context.ty - y);
}

int Path::ComputeValue(long x, long y, int d)
{
    long px = 0, py = 0;
    HeadPoint(px, py);
    void* memory = m_context.pool->Allocate(sizeof(PathSeg));
    if (memory == nullptr)
        return 0;
    head = new (memory) PathSeg{head, x, y, d};
    ++steps;
    expansion = 0;
    const StepCounts counts = Classify(px, py, d);
    if (head->next != nullptr && head->next->direction != d)
        ++bends;
    length += std::labs(head->x - px) + std::labs(head->y - py);
    estimate = Heuristic();
    obstacles += counts.obstacles;
    parallels += counts.parallels;
    crossings += counts.crossings;
    value = kObstacleCost * obstacles + crossings + kParallelCost * parallels + kBendCost * bends + length + estimate;
    return 1;
}

Path::StepCounts Path::Classify(long px, long py, int d)
{
    RouteContext& c = m_context;
    const bool horizontal = IsHorizontal(d);
    bool joined = false;
    for (;;) {
        const long x = head->x, y = head->y;
        // The step widened by 2 across its direction, in the canvas's units,
        // which the displays' rectangles use at every zoom.
        const RECT model = horizontal ? RECT{std::min(px, x), y - 2, std::max(px, x), y + 2}
                                      : RECT{x - 2, std::min(py, y), x + 2, std::max(py, y)};
        const RECT test = {c.canvas->ModelToCanvasX(model.left), c.canvas->ModelToCanvasY(model.top),
                           c.canvas->ModelToCanvasX(model.right), c.canvas->ModelToCanvasY(model.bottom)};
        c.met.clear();
        // The scan is drained to its end, so that the grid's one scan is free
        // again; a display met in several cells counts once.
        while (DisplayObject* pDisplay = c.canvas->FindInRect(test))
            if (std::find(c.met.begin(), c.met.end(), pDisplay) == c.met.end())
                c.met.push_back(pDisplay);

        StepCounts counts;
        bool again = false;
        for (DisplayObject* pDisplay : c.met) {
            switch (pDisplay->isA()) {
            case ID_POWERBLOCKOBJECT:
            case ID_GOTOBLOCKOBJECT:
            case ID_BRANCHOBJECT:
                ++counts.obstacles;
                break;
            case ID_LINELABELOBJECT: {
                auto* pGoto = static_cast<Goto*>(pDisplay->GetObject());
                if (pGoto == nullptr || pGoto == c.line || pGoto->NeedsRouting())
                    break;
                if (horizontal && pGoto->GetFrom() == c.line->GetFrom())
                    break;
                ++counts.obstacles;
                break;
            }
            case ID_LINESEGMENTOBJECT: {
                Goto* pGoto = static_cast<LineSegmentObject*>(pDisplay)->GetGoto();
                auto* pSegment = static_cast<Segment*>(pDisplay->GetObject());
                // The routed line's own old displays are being replaced.
                if (pGoto == nullptr || pSegment == nullptr || pGoto == c.line || pGoto->NeedsRouting())
                    break;
                const bool sameTarget = pGoto->GetTarget() == c.line->GetTarget();
                if (pSegment->IsHorizontal() != horizontal) {
                    if (!sameTarget)
                        ++counts.crossings;
                    break;
                }
                if (!sameTarget || pSegment->Direction() != d) {
                    ++counts.parallels;
                    break;
                }
                // Along a line to the same target, its way: the head joins it
                // at the segment's end, once a step. The segment that enters
                // the target is where every line to it ends; it is neither
                // joined nor charged.
                if (joined || pSegment->IsFirst())
                    break;
                const long to = horizontal ? pSegment->To_X : pSegment->To_Y;
                const long from = horizontal ? px : py;
                const bool ahead = d == Segment::RIGHT || d == Segment::DOWN ? to > from : to < from;
                if (!ahead)
                    break;
                if (horizontal)
                    head->x = to;
                else
                    head->y = to;
                joined = true;
                again = true;
                break;
            }
            default:
                break;
            }
            if (again)
                break;
        }
        if (!again)
            return counts;
    }
}

long Path::Heuristic() const
{
    const RouteContext& c = m_context;
    long hx = 0, hy = 0;
    HeadPoint(hx, hy);
    const long tx = c.tx, ty = c.ty;
    const RECT& t = c.target;
    const int d = HeadDirection();
    long e = std::labs(tx - hx) + std::labs(ty - hy);
    // Right of the target and level with it: the way round its block.
    if (hx > tx && hy > t.top && hy < t.bottom) {
        e += std::min(hy - t.top, t.bottom - hy) + (t.bottom - t.top) / 2;
        e += d == Segment::DOWN || d == Segment::UP ? 50 : 100;
    }
    // The turns still to come, by the head's direction.
    switch (d) {
    case Segment::RIGHT:
        e += hy == ty ? (hx <= tx ? 0 : 50) : (hx > tx ? 100 : 50);
        break;
    case Segment::DOWN:
        e += hx == tx ? (hy <= ty ? 0 : 50) : (hy > ty ? 100 : 50);
        break;
    case Segment::LEFT:
        e += hy == ty ? (hx >= tx ? 0 : 50) : (hx < tx ? 100 : 50);
        break;
    case Segment::UP:
        e += hx == tx ? (hy >= ty ? 0 : 50) : (hy < ty ? 100 : 50);
        break;
    default:
        break;
    }
    return e;
}

int Path::Expand(long& x, long& y, int headDirection)
{
    long hx = 0, hy = 0;
    HeadPoint(hx, hy);
    const long tx = m_context.tx, ty = m_context.ty;
    const long xStep = std::labs(tx - hx) >= 120 ? 40 : 12;
    const long yStep = std::labs(ty - hy) >= 60 ? 20 : 6;
    static constexpr int kOrder[4] = {Segment::UP, Segment::DOWN, Segment::RIGHT, Segment::LEFT};
    while (expansion < 4) {
        const int d = kOrder[expansion++];
        if (headDirection != 0 && d == Reverse(headDirection))
            continue;
        x = hx;
        y = hy;
        switch (d) {
        case Segment::UP:
            // The page's scroll starts at 0: a line above or left of it
            // could be neither seen nor reached. A step goes as far as the
            // edge, or as the line's own end where that lies beyond it.
            if (hy <= m_context.minY)
                continue;
            y = std::max(hy - yStep, m_context.minY);
            break;
        case Segment::DOWN:
            y = hy + yStep;
            break;
        case Segment::RIGHT:
            x = hx + xStep;
            break;
        default:
            if (hx <= m_context.minX)
                continue;
            x = std::max(hx - xStep, m_context.minX);
            break;
        }
        // Within a step of the target's row or column: onto it.
        if (IsHorizontal(d) ? std::labs(x - tx) < xStep : std::labs(y - ty) < yStep) {
            if (IsHorizontal(d))
                x = tx;
            else
                y = ty;
        }
        return d;
    }
    return 0;
}

bool Path::IsLessThan(const Path& other) const
{
    if (value != other.value)
        return value < other.value;
    const long mine = DistanceToTarget();
    const long theirs = other.DistanceToTarget();
    if (mine != theirs)
        return mine < theirs;
    return number < other.number;
}

void Path::MergeCollinear()
{
    for (PathSeg* n = head; n != nullptr;) {
        PathSeg* older = n->next;
        if (older != nullptr && older->direction == n->direction)
            n->next = older->next;
        else
            n = older;
    }
}

// ---- PathPointer ----

void* PathPointer::operator new(size_t size, OBJECT_BLOCK& pool) noexcept
{
    return pool.Allocate(static_cast<UINT>(size));
}

bool PathPointer::isEqual(const Object& test) const
{
    const auto& other = static_cast<const PathPointer&>(test);
    return x == other.x && y == other.y;
}

bool PathPointer::isLessThan(const Object& test) const
{
    const auto& other = static_cast<const PathPointer&>(test);
    return y != other.y ? y < other.y : x < other.x;
}

void PathPointer::printOn(std::ostream& os) const
{
    os << "PathPointer " << x << "," << y;
}

void PathPointer::Add(Path& path)
{
    path.entry = this;
    path.previousAtPoint = nullptr;
    path.nextAtPoint = first;
    if (first != nullptr)
        first->previousAtPoint = &path;
    first = &path;
}

void PathPointer::Remove(Path& path)
{
    if (path.entry != this)
        return;
    if (path.previousAtPoint != nullptr)
        path.previousAtPoint->nextAtPoint = path.nextAtPoint;
    else
        first = path.nextAtPoint;
    if (path.nextAtPoint != nullptr)
        path.nextAtPoint->previousAtPoint = path.previousAtPoint;
    path.entry = nullptr;
    path.nextAtPoint = path.previousAtPoint = nullptr;
}

PathPointer* PathPointerList::Find(long x, long y) const
{
    const PathPointer key(x, y);
    return static_cast<PathPointer*>(findMember(key));
}

// ---- SmartRouter ----

namespace {

// The open set, first by Path::IsLessThan; its records live in the pool.
// Two candidates never rank alike (one chain of straight steps keeps a
// number, and only its newest step waits); the address makes sure of it.
struct PathOrder {
    bool operator()(const Path* a, const Path* b) const
    {
        return a->IsLessThan(*b) || (!b->IsLessThan(*a) && a < b);
    }
};
using OpenSet = std::set<Path*, PathOrder>;

// Offers a ranked candidate to the open set through the index of waiting
// candidates: the better one at a point wins, equal ones wait together.
// False when no index entry can be had.
bool Offer(OpenSet& open, PathPointerList& index, OBJECT_BLOCK& pool, Path& candidate)
{
    long x = 0, y = 0;
    candidate.HeadPoint(x, y);
    PathPointer* pEntry = index.Find(x, y);
    if (pEntry == nullptr) {
        pEntry = new (pool) PathPointer(x, y);
        if (pEntry == nullptr)
            return false;
        index.add(*pEntry);
    }
    if (pEntry->first == nullptr) {
        pEntry->Add(candidate);
        open.insert(&candidate);
    } else if (candidate.IsLessThan(*pEntry->first)) {
        while (Path* pWaiting = pEntry->first) {
            pEntry->Remove(*pWaiting);
            open.erase(pWaiting);
            delete pWaiting;
        }
        pEntry->Add(candidate);
        open.insert(&candidate);
    } else if (!pEntry->first->IsLessThan(candidate)) {
        pEntry->Add(candidate);
        open.insert(&candidate);
    } else {
        delete &candidate;
    }
    return true;
}

}  // namespace

SmartRouter::SmartRouter(ObjectChild& canvas, HelperShellServices& shell) : m_canvas(canvas), m_shell(shell) {}

SmartRouter::~SmartRouter()
{
    delete m_pool;
}

int SmartRouter::RouteGoto(Goto& line, long sx, long sy, long tx, long ty, const RECT& target, Path*& path)
{
    ++m_figures.searches;
    m_figures.pops = 0;
    m_figures.pumps = 0;
    const int found = StartSearch(line, sx, sy, tx, ty, target, path);
    m_figures.totalPops += m_figures.pops;
    if (found == 0)
        ++m_figures.failures;
    return found;
}

int SmartRouter::StartSearch(Goto& line, long sx, long sy, long tx, long ty, const RECT& target, Path*& path)
{
    path = nullptr;
    if (m_pool == nullptr) {
        m_pool = new OBJECT_BLOCK;
        if (m_pool == nullptr) {
            TellOutOfMemory();
            return 0;
        }
    } else {
        m_pool->Reset();
    }
    const long limit = std::clamp(2 * (std::labs(sx - tx) + std::labs(sy - ty)), 250L, 1000L);
    m_context = RouteContext();
    m_context.pool = m_pool;
    Path* pInitial = new (*m_pool) Path(m_context, &m_canvas, &line, sx, sy, tx, ty, target);
    if (pInitial == nullptr) {
        TellOutOfMemory();
        return 0;
    }
    try {
        return Search(m_context, *pInitial, limit, path);
    } catch (const std::bad_alloc&) {
        path = nullptr;
        TellOutOfMemory();
        return 0;
    }
}

int SmartRouter::Search(RouteContext& context, Path& initial, long limit, Path*& path)
{
    // The candidates and the index's entries live in the pool, which is
    // emptied in one piece.
    OpenSet open;
    PathPointerList index;
    OBJECT_BLOCK& pool = *m_pool;
    if (!Offer(open, index, pool, initial)) {
        TellOutOfMemory();
        return 0;
    }

    char base[64] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), IDS_OBJ_ROUTING, base, sizeof base);
    std::string text = base;
    MessagePump pump(m_shell.GetFrameWindow());
    for (long i = 0; i <= limit; ++i) {
        if (i % kPumpEvery == 0) {
            ++m_figures.pumps;
            if (pump.PumpMessages() == 0)
                return 0;
            text += '.';
            m_shell.SetStatusText(text.c_str(), false);
        }
        if (open.empty())
            return 0;
        Path* pPath = *open.begin();
        open.erase(open.begin());
        if (pPath->entry != nullptr)
            pPath->entry->Remove(*pPath);
        ++m_figures.pops;
        long hx = 0, hy = 0;
        pPath->HeadPoint(hx, hy);
        if (hx == context.tx && hy == context.ty) {
            path = pPath;
            return 1;
        }
        const int headDirection = pPath->HeadDirection();
        long x = 0, y = 0;
        while (const int d = pPath->Expand(x, y, headDirection)) {
            Path* pNext = new (pool) Path(*pPath, d == headDirection);
            if (pNext == nullptr || pNext->ComputeValue(x, y, d) == 0 || !Offer(open, index, pool, *pNext)) {
                TellOutOfMemory();
                return 0;
            }
        }
        delete pPath;
    }
    return 0;
}

int SmartRouter::SearchRoute(Goto& line, long sx, long sy, long tx, long ty, const RECT& target,
                             std::vector<POINT>& corners)
{
    Path* pPath = nullptr;
    if (RouteGoto(line, sx, sy, tx, ty, target, pPath) == 0 || pPath == nullptr)
        return 0;
    pPath->MergeCollinear();
    for (const PathSeg* n = pPath->head; n != nullptr; n = n->next)
        corners.push_back({n->x, n->y});
    return 1;
}

void SmartRouter::ReleaseMemory()
{
    if (m_pool != nullptr)
        m_pool->Reset();
}
