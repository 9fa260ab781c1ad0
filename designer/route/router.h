// The goto-line router: a best-first search for the middle part of a goto
// line, from the end of its lead-out to the start of its lead-in, round the
// page's blocks and across as few other lines as it can. Candidates grow by
// one horizontal or vertical step at a time; each is ranked by what its
// steps run into, its turns and its length, plus an estimate of what is
// left. Candidates and their nodes come from one pool released in one piece.
#pragma once

#include <windows.h>

#include <owl/btree.h>

#include <cstddef>
#include <vector>

#include "objects/goto.h"

class DisplayObject;
class HelperShellServices;
class OBJECT_BLOCK;
class ObjectChild;

// The class codes of the router's records.
enum { ID_PATH = 364, ID_PATHPOINTER = 365 };

// One step of a candidate: the point it reaches, the direction of the step
// that reached it (Segment::RIGHT, DOWN, LEFT, UP) and the previous step
// (none for the first, whose previous point is the start). Candidates share
// their older nodes.
struct PathSeg {
    PathSeg* next;
    long x;
    long y;
    int direction;
};

class Path;
class PathPointer;

// What every candidate of one search reads: the page, the line, the two
// ends, the target block's rectangle grown by 4, the creation counter and
// the pool.
struct RouteContext {
    ObjectChild* canvas = nullptr;
    Goto* line = nullptr;
    long sx = 0, sy = 0;
    long tx = 0, ty = 0;
    RECT target = {0, 0, 0, 0};
    // How far left and up a step may go: the page's edge, or the line's own
    // end beyond it.
    long minX = 0, minY = 0;
    long counter = 0;
    OBJECT_BLOCK* pool = nullptr;
    // The displays met by one step, each once.
    std::vector<DisplayObject*> met;
};

// One candidate route.
class Path : public Sortable {
public:
    // The initial candidate at the start point; sets the search context.
    Path(RouteContext& context, ObjectChild* pCanvas, Goto* pGoto, long sx, long sy, long tx, long ty,
         const RECT& target);
    // A copy of the parent to be extended by one step.
    Path(const Path& parent, bool straightOn);

    // Candidates live in the search's pool; destroying one gives nothing
    // back (the pool is emptied in one piece).
    static void* operator new(size_t size, OBJECT_BLOCK& pool) noexcept;
    static void operator delete(void*, OBJECT_BLOCK&) noexcept {}
    static void operator delete(void*) noexcept {}

    int isA() const override { return ID_PATH; }
    const char* nameOf() const override { return "ZELOBJECT"; }
    unsigned hashValue() const override { return static_cast<unsigned>(number); }
    bool isEqual(const Object& test) const override { return this == &test; }
    bool isLessThan(const Object& test) const override { return IsLessThan(static_cast<const Path&>(test)); }
    void printOn(std::ostream& os) const override;

    // Adds the step to (x, y) in direction d and ranks the candidate; 0 when
    // no node can be had.
    int ComputeValue(long x, long y, int d);
    long Heuristic() const;
    // The next successor of the head (x, y out) and its direction; 0 when
    // every direction has been tried.
    int Expand(long& x, long& y, int headDirection);
    bool IsLessThan(const Path& other) const;
    // Keeps only the last point of each straight run.
    void MergeCollinear();
    void HeadPoint(long& x, long& y) const;
    int HeadDirection() const { return head != nullptr ? head->direction : 0; }
    long DistanceToTarget() const;

    long obstacles = 0;
    long parallels = 0;
    long crossings = 0;
    long bends = 0;
    long length = 0;
    long estimate = 0;
    long value = 0;
    long number = 0;
    long steps = 0;
    int expansion = 0;
    PathSeg* head = nullptr;

    // The candidates waiting at the same head point.
    PathPointer* entry = nullptr;
    Path* nextAtPoint = nullptr;
    Path* previousAtPoint = nullptr;

private:
    struct StepCounts {
        long obstacles = 0;
        long parallels = 0;
        long crossings = 0;
    };
    // Counts what the step from (px, py) to the head meets; may move the
    // head onto a line to the same target, once.
    StepCounts Classify(long px, long py, int d);

    RouteContext& m_context;
};

// A point of the index of waiting candidates, ordered by y, then x.
class PathPointer : public Sortable {
public:
    PathPointer(long px, long py) : x(px), y(py) {}
    static void* operator new(size_t size, OBJECT_BLOCK& pool) noexcept;
    static void operator delete(void*, OBJECT_BLOCK&) noexcept {}
    static void operator delete(void*) noexcept {}

    int isA() const override { return ID_PATHPOINTER; }
    const char* nameOf() const override { return "ZELOBJECT"; }
    unsigned hashValue() const override { return static_cast<unsigned>(x * 31 + y); }
    bool isEqual(const Object& test) const override;
    bool isLessThan(const Object& test) const override;
    void printOn(std::ostream& os) const override;

    void Add(Path& path);
    void Remove(Path& path);

    long x;
    long y;
    Path* first = nullptr;  // not owned
};

// The index of waiting candidates by head point.
class PathPointerList : public Btree {
public:
    PathPointer* Find(long x, long y) const;
};

// The search's figures, for the benchmark and the tests.
struct RouteFigures {
    long pops = 0;      // candidates taken from the open set by the last search
    long pumps = 0;     // pumps made by the last search
    long searches = 0;  // searches since the router was made
    long totalPops = 0; // pops of all of them
    long failures = 0;  // searches that found no route (Esc, limit, memory)
};

// The router of one page canvas: the search with its pool, pump and status
// line progress, offered to the goto lines through GotoRouter.
class SmartRouter : public GotoRouter {
public:
    SmartRouter(ObjectChild& canvas, HelperShellServices& shell);
    ~SmartRouter();
    SmartRouter(const SmartRouter&) = delete;
    SmartRouter& operator=(const SmartRouter&) = delete;

    // The search; on success the candidate that reached the target, which
    // lives in the pool, with the search's context, until the memory is
    // released or the next search starts.
    int RouteGoto(Goto& line, long sx, long sy, long tx, long ty, const RECT& target, Path*& path);

    // GotoRouter
    int SearchRoute(Goto& line, long sx, long sy, long tx, long ty, const RECT& target,
                    std::vector<POINT>& corners) override;
    void ReleaseMemory() override;

    const RouteFigures& GetFigures() const { return m_figures; }
    // The pool, null until the first search.
    const OBJECT_BLOCK* GetPool() const { return m_pool; }

private:
    int Search(RouteContext& context, Path& initial, long limit, Path*& path);
    int StartSearch(Goto& line, long sx, long sy, long tx, long ty, const RECT& target, Path*& path);

    ObjectChild& m_canvas;
    HelperShellServices& m_shell;
    OBJECT_BLOCK* m_pool = nullptr;
    RouteContext m_context;  // what the last search's candidates read
    RouteFigures m_figures;
};
