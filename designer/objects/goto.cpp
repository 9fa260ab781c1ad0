// Goto lines and their segments: binding to the model's exits, the simple
// layout, manual routes kept when blocks move, and the hand edits.
#include "objects/goto.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

// Keeps the line from a block's exit to its target block as a chain of horizontal and vertical
// segments, and creates and deletes the matching goto in the model. The chain is stored from the
// target back to the source: segment 0 ends at the target's entry, the last one starts at the
// exit, and each segment starts where the one after it in the array ends. Layout waits until
// GetSegments finds the chain empty or marked GF_REROUTE; Route then tries the adapted manual
// route, the router and the simple layout in that order. MoveSegment, BreakSegment and
// JoinSegments edit the stored chain in place and must keep it joined.
void InsertArray::InsertAt(Object& object, int index)
{
    addAt(object, index);
}

// ---- Segment ----

Segment::Segment(ProgramObject* pGoto, long fromX, long fromY, long toX, long toY)
    : ProgramObject(pGoto), From_X(fromX), From_Y(fromY), To_X(toX), To_Y(toY)
{
}

Segment::Segment() : ProgramObject(nullptr) {}

int Segment::isA() const
{
    return ID_SEGMENT;
}

Program* Segment::getProgram() const
{
    // A segment knows its program and page only through its goto, so one without an owner has
    // neither.
    return GetOwner() ? GetOwner()->getProgram() : nullptr;
}

Page* Segment::getPage() const
{
    return GetOwner() ? GetOwner()->getPage() : nullptr;
}

int Segment::Direction() const
{
    // X is compared before Y, so a slanted piece counts as RIGHT if it gains any X. Y grows
    // downward, and a piece of zero length falls through to UP.
    if (From_X < To_X)
        return RIGHT;
    if (From_Y < To_Y)
        return DOWN;
    if (To_X < From_X)
        return LEFT;
    return UP;
}

bool Segment::IsZeroLength() const
{
    return IsHorizontal() ? From_X == To_X : From_Y == To_Y;
}

bool Segment::IsFirst() const
{
    // The cast is unchecked: a segment's owner must be a Goto. First means index 0, the piece that
    // reaches the target, not the one at the exit.
    auto* pGoto = static_cast<Goto*>(GetOwner());
    return pGoto != nullptr && pGoto->IndexOfSegment(this) == 0;
}

// ---- Goto ----

Goto::Goto(PowerBlockExit* pOutput, PowerBlock* pFrom, PowerBlock* pTarget, bool bFromModel)
    : ProgramObject(pFrom), m_outputName(pOutput != nullptr ? pOutput->Label : nullptr),
      m_flags(GF_REROUTE), m_pTarget(pTarget)
{
    // Ownership is set before anything can be added. GF_REROUTE is on from the start, so the first
    // GetSegments lays the line out, and CreateInModel may still clear the target.
    m_segments.ownsElements(true);
    CreateInModel(pOutput, bFromModel);
}

Goto::Goto(const Goto& other)
    : ProgramObject(nullptr), color(other.color), m_outputName(other.GetOutputName()), m_flags(other.m_flags),
      m_obsoleteBit(other.m_obsoleteBit)
{
    // The copy has no owner, and neither the target nor the segments are taken over. No goto is
    // created in the model for it either.
    m_segments.ownsElements(true);
}

Goto::Goto() : ProgramObject(nullptr)
{
    m_segments.ownsElements(true);
}

Goto::~Goto()
{
    SetID(-1);
    Program* pProgram = getProgram();
    // The model's goto is deleted only if this object can have one: it needs a target, a source
    // block to name it by, and an exit the model knows. A program whose id is -1 is left alone.
    PowerBlock* pFrom = GetFrom();
    if (m_pTarget != nullptr && pFrom != nullptr && pProgram != nullptr && pProgram->PeekID() != -1 &&
        !TestFlags(GF_NO_MODEL))
        ZelDeleteGoto(pFrom->GetHandle(), GetOutputName());
    DestroySegments();
}

int Goto::isA() const
{
    return ID_GOTO;
}

PowerBlock* Goto::GetFrom() const
{
    return static_cast<PowerBlock*>(GetOwner());
}

Program* Goto::getProgram() const
{
    return GetOwner() ? GetOwner()->getProgram() : nullptr;
}

Page* Goto::getPage() const
{
    return GetOwner() ? GetOwner()->getPage() : nullptr;
}

void Goto::CreateInModel(PowerBlockExit* pOutput, bool bFromModel)
{
    // The source block must be present, since it is used without a test. Without a matching exit,
    // or when the model refuses the goto, the target is set to null; Route then draws nothing and
    // the destructor leaves the model alone.
    PowerBlock* pFrom = GetFrom();
    if (pOutput == nullptr)
        pOutput = pFrom->FindOutput(GetOutputName());
    if (pOutput == nullptr) {
        m_pTarget = nullptr;
        return;
    }
    // The target stays set here, so the line is still drawn although the model has no goto for it.
    if ((pOutput->Flags & ZEL_EXIT_CLASS) != 0) {
        SetFlags(GF_NO_MODEL);
        return;
    }
    // The model numbers the exits that are no group outputs.
    const PowerBlockInfo* pInfo = pFrom->GetInfo();
    // With exits A, B and C where B is a group output, C gets number 1. The loop stops only on
    // reaching pOutput, which must therefore be an element of this block's own exit array.
    int nExit = 0;
    for (const PowerBlockExit* e = pInfo->Exits; e != pOutput; ++e)
        if ((e->Flags & ZEL_EXIT_CLASS) == 0)
            ++nExit;
    // A goto that came from the model exists there already; creating it again is left out.
    if (bFromModel || m_pTarget == nullptr)
        return;
    Page* pTargetPage = m_pTarget->getPage();
    const CString name = pTargetPage != nullptr ? pTargetPage->ModelNameOf(*m_pTarget) : CString(m_pTarget->GetName());
    if (ZelCreateGoto(pFrom->GetHandle(), name, nExit) != 0)
        m_pTarget = nullptr;
}

void Goto::DestroySegments()
{
    m_segments.flush(1);
}

InsertArray& Goto::GetSegments(GotoGeometry& geometry)
{
    if (m_segments.Count() == 0 || TestFlags(GF_REROUTE))
        Route(geometry);
    return m_segments;
}

void Goto::AddSegment(long fromX, long fromY, long toX, long toY, int index)
{
    // Unlike PlaceSegment alone, this marks the goto modified, so it serves the hand edits and not
    // the layout.
    PlaceSegment(fromX, fromY, toX, toY, index);
    SetModified();
}

void Goto::PlaceSegment(long fromX, long fromY, long toX, long toY, int index)
{
    Segment* pSegment = new (std::nothrow) Segment(this, fromX, fromY, toX, toY);
    if (pSegment == nullptr) {
        UIMessageBoxRes(IDS_OBJ_NOMEM_SEGMENT, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An index outside the array appends, which is the source end of the chain. The layout code
    // therefore places its pieces from the target backwards.
    if (index < 0 || index >= m_segments.Count())
        m_segments.add(*pSegment);
    else
        m_segments.InsertAt(*pSegment, index);
    // Laying a line out for display or printing changes nothing the user
    // made: the hand edits mark the program themselves.
}

void Goto::RemoveSegment(Segment* pSegment)
{
    m_segments.detach(*pSegment, 0);
    SetModified();
}

std::vector<Goto::SegmentEnds> Goto::RouteEnds() const
{
    // The ends come in stored order, target first, which is the order PutRoute needs to rebuild
    // the same chain.
    std::vector<SegmentEnds> route;
    for (int i = 0; i < m_segments.Count(); ++i) {
        const Segment& s = At(i);
        route.push_back({s.From_X, s.From_Y, s.To_X, s.To_Y});
    }
    return route;
}

void Goto::PutRoute(const std::vector<SegmentEnds>& route)
{
    // The flags stay as they are: with GF_REROUTE still set, the next GetSegments may replace the
    // route put here.
    DestroySegments();
    for (const SegmentEnds& s : route)
        PlaceSegment(s.fromX, s.fromY, s.toX, s.toY);
}

bool Goto::HasSegment(long fromX, long fromY, long toX, long toY) const
{
    for (int i = 0; i < m_segments.Count(); ++i) {
        const Segment& s = At(i);
        // The direction counts: a segment with the same two points the other way round does not
        // match.
        if (s.From_X == fromX && s.From_Y == fromY && s.To_X == toX && s.To_Y == toY)
            return true;
    }
    return false;
}

int Goto::IndexOfSegment(const Segment* pSegment) const
{
    // Compares addresses, not coordinates, so two segments with equal ends stay distinct.
    for (int i = 0; i < m_segments.Count(); ++i)
        if (&m_segments[i] == pSegment)
            return i;
    return -1;
}

bool Goto::KeptRouteFits(long ox, long oy, long h, long tx, long ty) const
{
    // Tells whether the stored chain still joins the exit point (ox, oy) to the entry point (tx,
    // ty), without changing it. A goto that has no line to draw fits only when it has no segments.
    const int n = m_segments.Count();
    const PowerBlock* pFrom = GetFrom();
    if (pFrom == nullptr || m_pTarget == nullptr || !pFrom->IsOptionalOutputShown(GetOutputName()))
        return n == 0;
    if (n == 0)
        return false;
    // A stub must be exactly the one piece Route would make: with ox 100 and h 12 it runs from 100
    // to 130 at height oy.
    if (TestFlags(GF_STUB | GF_LABELLED)) {
        const Segment& s = At(0);
        return n == 1 && s.From_X == ox && s.From_Y == oy && s.To_X == ox + h + 18 && s.To_Y == oy;
    }
    if (At(n - 1).From_X != ox || At(n - 1).From_Y != oy || At(0).To_X != tx || At(0).To_Y != ty)
        return false;
    // Each piece must run along one axis and start where the next one in the array ends; a single
    // gap or slant fails the route.
    for (int i = 0; i < n; ++i) {
        const Segment& s = At(i);
        if (s.From_X != s.To_X && s.From_Y != s.To_Y)
            return false;
        if (i + 1 < n && (At(i + 1).To_X != s.From_X || At(i + 1).To_Y != s.From_Y))
            return false;
    }
    return true;
}

void Goto::Route(GotoGeometry& geometry)
{
    // Cleared before the early returns, so that a line with nothing to draw also counts as laid
    // out.
    ClearFlags(GF_REROUTE);
    PowerBlock* pFrom = GetFrom();
    if (pFrom == nullptr || m_pTarget == nullptr || !pFrom->IsOptionalOutputShown(GetOutputName())) {
        DestroySegments();
        return;
    }
    long ox = 0, oy = 0, h = 0, tx = 0, ty = 0, w1 = 0, w2 = 0;
    geometry.GetOutputPoint(*pFrom, GetOutputName(), ox, oy, h);
    if (TestFlags(GF_STUB | GF_LABELLED)) {
        DestroySegments();
        PlaceSegment(ox, oy, ox + h + 18, oy);
        ClearFlags(GF_MANUAL);
        return;
    }
    geometry.GetEntryPoint(*m_pTarget, tx, ty, w1, w2);
    // A result of 0 may come after pieces were already dropped from the chain, so the rest is
    // destroyed and the line is built anew.
    if (TestFlags(GF_MANUAL) && AdaptManualRoute(ox, oy, tx, ty, h) == 1)
        return;
    DestroySegments();
    const long dx = tx - ox;
    const long dy = std::labs(ty - oy);
    const bool bClose = dy < 24 && dx > 0 && dx < 32;
    // p is the length of the straight piece leaving the exit. It shrinks from h + 10 to h + 4 when
    // the target lies close ahead and the block shows a single optional output.
    const long p = pFrom->CountShownOptionalOutputs() == 1 && bClose ? h + 4 : h + 10;
    // L is the length of the straight piece into the target, at least 10. Entry widths 20 and 14
    // give 28, but with the target 80 ahead and 20 lower it is cut to 10 to leave room for the
    // middle.
    long L = std::max(w1, w2) + 8;
    if (L <= 10 || (dy < 32 && dx > 0 && dx < 96))
        L = 10;
    // The entry piece goes in first, the middle next and the exit piece last, to keep the
    // target-first order. With ox 100, h 6, tx 300 and L 28 the middle runs from x 116 to x 272.
    PlaceSegment(tx - L, ty, tx, ty);
    const bool smart =
        getProgram() != nullptr && getProgram()->Shell().Get<OptionServices>().IsOptionSet(UIOPT_SMART_ROUTING);
    // RouteSmart places its pieces only after a successful search, so on 0 the simple layout does
    // not add to a half-made route.
    if (!smart || RouteSmart(geometry, ox + p, oy, tx - L, ty) == 0)
        RouteSimple(geometry, ox + p, oy, tx - L, ty);
    if (p != 0)
        PlaceSegment(ox, oy, ox + p, oy);
    TidyEnds();
    ClearFlags(GF_MANUAL);
}

int Goto::RouteSmart(GotoGeometry& geometry, long ax, long ay, long cx, long cy)
{
    GotoRouter* pRouter = geometry.GetRouter();
    Program* pProgram = getProgram();
    if (pRouter == nullptr || pProgram == nullptr || m_pTarget == nullptr)
        return 0;
    HelperShellServices& shell = pProgram->Shell().Get<HelperShellServices>();
    // The window comes back, the status line is cleared and the search's
    // memory released on every way out.
    struct Busy {
        HelperShellServices& shell;
        GotoRouter& router;
        // Set only once the routing text is shown, so an earlier way out does not clear what the
        // status line held.
        bool status = false;
        Busy(HelperShellServices& s, GotoRouter& r) : shell(s), router(r) { SetMainWindowBusy(shell, TRUE); }
        ~Busy()
        {
            router.ReleaseMemory();
            if (status)
                shell.SetStatusText(nullptr, false);
            SetMainWindowBusy(shell, FALSE);
        }
    } busy(shell, *pRouter);
    MessagePump pump(shell.GetFrameWindow());
    // Stopping here gives 0, and Route falls back to the simple layout.
    if (pump.PumpMessages() == 0)
        return 0;
    char text[64] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), IDS_OBJ_ROUTING, text, sizeof text);
    shell.SetStatusText(text, false);
    busy.status = true;
    const RECT target = geometry.GetBlockRect(*m_pTarget);
    std::vector<POINT> corners;
    // Running out of memory during the search counts as finding no route.
    try {
        if (pRouter->SearchRoute(*this, ax, ay, cx, cy, target, corners) == 0)
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Target end first: each corner from the one before it toward the start.
    for (size_t i = 0; i < corners.size(); ++i) {
        // From (116,50) with corners (272,90), (200,90), (200,50) the pieces are
        // (200,90)-(272,90), (200,50)-(200,90) and (116,50)-(200,50). The last corner is joined to
        // the start point.
        const POINT from = i + 1 < corners.size() ? corners[i + 1] : POINT{ax, ay};
        PlaceSegment(from.x, from.y, corners[i].x, corners[i].y);
    }
    return 1;
}

void Goto::RouteSimple(GotoGeometry& geometry, long ax, long ay, long cx, long cy)
{
    // With the target ahead the line turns halfway: ax 116 and cx 272 put the vertical piece at
    // 194. At equal heights that piece has zero length.
    if (cx >= ax) {
        const long m = ax + (cx - ax) / 2;
        PlaceSegment(m, cy, cx, cy);
        PlaceSegment(m, ay, m, cy);
        PlaceSegment(ax, ay, m, ay);
        return;
    }
    // The target lies behind, so the line returns along a horizontal at y. It runs midway between
    // the blocks if the gap allows, as at 120 for a source bottom of 100 and a target top of 140,
    // and otherwise 10 below the lower block: bottoms 100 and 120 give 130.
    const RECT S = geometry.GetBlockRect(*GetFrom());
    const RECT T = geometry.GetBlockRect(*m_pTarget);
    long y;
    if (S.bottom + 10 <= T.top)
        y = S.bottom + (T.top - S.bottom) / 2;
    else if (T.bottom + 10 < S.top)
        y = T.bottom + (S.top - T.bottom) / 2;
    else
        y = std::max(S.bottom, T.bottom) + 10;
    PlaceSegment(cx, y, cx, cy);
    PlaceSegment(ax, y, cx, y);
    PlaceSegment(ax, ay, ax, y);
}

void Goto::TidyEnds()
{
    if (m_segments.Count() < 2)
        return;
    auto between = [](long v, long a, long b) { return v > std::min(a, b) && v < std::max(a, b); };
    Segment& q = At(0);
    Segment& r = At(1);
    // Piece 1 doubles back over the entry piece. With piece 1 from 280 to 272 and the entry from
    // 272 to 300, the entry is shortened to 280-300 and piece 1 goes.
    if (r.From_Y == q.From_Y && between(r.From_X, q.From_X, q.To_X)) {
        q.From_X = r.From_X;
        q.From_Y = r.From_Y;
        m_segments.detach(1, 1);
    }
    // Tested again because the step above may have left a single piece.
    if (m_segments.Count() < 2)
        return;
    Segment& s = At(m_segments.Count() - 1);
    Segment& t = At(m_segments.Count() - 2);
    // The same at the exit: 100-116 followed by 116-108 becomes 100-108.
    if (t.To_Y == s.To_Y && between(t.To_X, s.From_X, s.To_X)) {
        s.To_X = t.To_X;
        s.To_Y = t.To_Y;
        m_segments.detach(m_segments.Count() - 2, 1);
    }
}

int Goto::AdaptManualRoute(long ox, long oy, long tx, long ty, long h)
{
    const int n = m_segments.Count();
    if (n == 0)
        return 0;
    // The stored ends tell where the blocks were at the last layout; comparing them with the new
    // points shows which end moved.
    const long sx = At(n - 1).From_X, sy = At(n - 1).From_Y;
    const long ex = At(0).To_X, ey = At(0).To_Y;
    const bool bSourceMoved = ox != sx || oy != sy;
    const bool bTargetMoved = tx != ex || ty != ey;
    if (bSourceMoved && bTargetMoved) {
        for (int i = 0; i < n; ++i) {
            Segment& s = At(i);
            s.From_X += ox - sx;
            s.To_X += ox - sx;
            s.From_Y += oy - sy;
            s.To_Y += oy - sy;
        }
        return 1;
    }
    // When the target has changed sides relative to the source, the old shape no longer suits and
    // a new layout is asked for.
    if (!TestFlags(GF_MANUAL) || (ex < sx && ox < tx) || (sx < ex && tx < ox))
        return 0;
    // A rebuild with both blocks where they were keeps the user's route.
    if (!bSourceMoved && !bTargetMoved)
        return 1;
    // The bounds for a vertical piece: h + 4 beyond the exit and 10 before the entry. With ox 100,
    // h 6 and tx 300 they are 110 and 290.
    const long lo = ox + h + 4;
    const long hi = tx - 10;
    // Whether v lies strictly between the two bounds in the segment's run.
    auto inside = [lo, hi](const Segment& s, long v) {
        return s.Direction() == Segment::RIGHT ? lo < v && v < hi : hi < v && v < lo;
    };
    // The adapted route gets no piece of zero length.
    auto addPiece = [this](long fromX, long fromY, long toX, long toY, int index) {
        if (fromX != toX || fromY != toY)
            PlaceSegment(fromX, fromY, toX, toY, index);
    };
    // The source stayed, so pieces are dropped from the target end until one can carry the new
    // end. The pieces nearer the source keep the user's shape.
    if (!bSourceMoved) {
        bool bFirstLooked = true;
        while (m_segments.Count() > 0) {
            Segment& s = At(0);
            if (!s.IsHorizontal() && s.From_X <= hi) {
                // A vertical piece far enough left is stretched to the new height and a fresh
                // entry piece added: one at x 200 ending at 90 ends at 120 for ty 120, followed by
                // (200,120)-(300,120). x is copied because s may be detached before it is needed.
                const long x = s.To_X;
                s.To_Y = ty;
                if (s.From_Y == s.To_Y && m_segments.Count() > 1)
                    m_segments.detach(0, 1);
                addPiece(x, ty, tx, ty, 0);
                return 1;
            }
            // A horizontal piece is cut or extended to hi, then a vertical and an entry piece
            // follow. The old entry piece itself is passed over by bFirstLooked. Both additions go
            // to index 0, so the later one ends up as the entry.
            if (s.IsHorizontal() && !bFirstLooked && inside(s, s.From_X)) {
                s.To_X = hi;
                addPiece(hi, s.To_Y, hi, ty, 0);
                addPiece(hi, ty, tx, ty, 0);
                return 1;
            }
            bFirstLooked = false;
            m_segments.detach(0, 1);
        }
        // No piece could be used and the chain is now empty; Route builds a new one.
        return 0;
    }
    // The mirror case: the target stayed, so the work starts at the last segment and new pieces
    // are appended with index -1, the exit piece last.
    bool bFirstLooked = true;
    while (m_segments.Count() > 0) {
        const int last = m_segments.Count() - 1;
        Segment& s = At(last);
        if (!s.IsHorizontal() && s.From_X >= lo) {
            const long x = s.From_X;
            s.From_Y = oy;
            if (s.From_Y == s.To_Y && last > 0)
                m_segments.detach(last, 1);
            addPiece(ox, oy, x, oy, -1);
            return 1;
        }
        // The piece now starts at lo, reached by a vertical from the exit's height and a short
        // piece out of the exit.
        if (s.IsHorizontal() && !bFirstLooked && inside(s, s.To_X)) {
            s.From_X = lo;
            addPiece(lo, oy, lo, s.From_Y, -1);
            addPiece(ox, oy, lo, oy, -1);
            return 1;
        }
        bFirstLooked = false;
        m_segments.detach(last, 1);
    }
    return 0;
}

void Goto::Refuse(UINT nTextId)
{
    // The buffer starts empty so that a text that fails to load shows as nothing. Without a
    // program the beep is the only sign.
    char text[128] = "";
    const Program* pProgram = getProgram();
    HINSTANCE hModule = ::GetModuleHandleA(nullptr);
    ::LoadStringA(hModule, nTextId, text, sizeof text);
    if (pProgram != nullptr)
        pProgram->Shell().Get<HelperShellServices>().SetStatusText(text, true);
    ::MessageBeep(MB_ICONEXCLAMATION);
}

void Goto::MoveSegment(Segment* pSegment, long x, long y)
{
    // The two end pieces are tied to the blocks and cannot move, nor can a segment not in this
    // chain (index -1). Only the coordinate across the segment is used: y for a horizontal one, x
    // for a vertical one.
    const int i = IndexOfSegment(pSegment);
    const int n = m_segments.Count();
    if (i <= 0 || i >= n - 1) {
        Refuse(IDS_OBJ_NOMOVE_ENDS);
        return;
    }
    const bool bHorizontal = pSegment->IsHorizontal();
    const long oldFromX = pSegment->From_X, oldFromY = pSegment->From_Y;
    const long oldToX = pSegment->To_X, oldToY = pSegment->To_Y;
    if (bHorizontal) {
        pSegment->From_Y = y;
        pSegment->To_Y = y;
    } else {
        pSegment->From_X = x;
        pSegment->To_X = x;
    }
    // Toward the connector: the next element ends where this one starts.
    Segment& next = At(i + 1);
    // A neighbour at right angles is simply stretched to the new place. A parallel one cannot
    // follow, so a joining piece goes between: moving (100,50)-(200,50) to y 80 adds
    // (100,50)-(100,80). This side comes first because inserting at i + 1 leaves i and i - 1
    // unchanged.
    if (next.IsHorizontal() == bHorizontal) {
        AddSegment(oldFromX, oldFromY, pSegment->From_X, pSegment->From_Y, i + 1);
    } else {
        next.To_X = pSegment->From_X;
        next.To_Y = pSegment->From_Y;
    }
    // Toward the target: the previous element starts where this one ends.
    Segment& prev = At(i - 1);
    // Inserting at i puts the joining piece between the previous element and the moved one, whose
    // own index rises by one.
    if (prev.IsHorizontal() == bHorizontal) {
        AddSegment(pSegment->To_X, pSegment->To_Y, oldToX, oldToY, i);
    } else {
        prev.From_X = pSegment->To_X;
        prev.From_Y = pSegment->To_Y;
    }
    SetFlags(GF_MANUAL);
    SetModified();
}

void Goto::BreakSegment(Segment* pSegment, long x, long y)
{
    const int i = IndexOfSegment(pSegment);
    if (i < 0)
        return;
    // The cut lies on the segment whatever the other coordinate says, but its place along the run
    // is taken unclamped and must lie between the ends.
    const long bx = pSegment->IsHorizontal() ? x : pSegment->From_X;
    const long by = pSegment->IsHorizontal() ? pSegment->From_Y : y;
    const long fx = pSegment->From_X, fy = pSegment->From_Y;
    // The segment keeps the target side and a new piece takes the source side: (100,50)-(200,50)
    // cut at 140 gives 140-200 and 100-140. Both lie on one line, so a later MoveSegment of either
    // adds a joining piece between them.
    pSegment->From_X = bx;
    pSegment->From_Y = by;
    AddSegment(fx, fy, bx, by, i + 1);
    SetFlags(GF_MANUAL);
    SetModified();
}

void Goto::JoinSegments(Segment* pSegment)
{
    int i = IndexOfSegment(pSegment);
    // Pieces of zero length toward the target would hide the real neighbour, so they are dropped
    // first; each removal lowers this segment's index.
    while (i > 0 && At(i - 1).IsZeroLength()) {
        m_segments.detach(i - 1, 1);
        --i;
        SetModified();
    }
    // Either the segment is not in the chain or nothing is left on its target side to join.
    if (i <= 0)
        return;
    Segment& toward = At(i - 1);
    if (toward.Direction() != pSegment->Direction()) {
        Refuse(IDS_OBJ_NOJOIN);
        return;
    }
    // The segment takes over the neighbour's end and the neighbour goes: 140-200 joined with
    // 200-260 becomes 140-260. The start stays, so the link toward the source is unaffected.
    pSegment->To_X = toward.To_X;
    pSegment->To_Y = toward.To_Y;
    m_segments.detach(i - 1, 1);
    SetModified();
}
