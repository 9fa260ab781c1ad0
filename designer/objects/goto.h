// A goto line from one output of a block to the block it leads to, twin of
// the model block's numbered exit, drawn as horizontal and vertical
// segments.
#pragma once

#include <owl/array.h>
#include <owl/pool.h>

#include <vector>

#include "objects/inlinetext.h"
#include "objects/uiobject.h"
#include "zelapi.h"

class Goto;
class PowerBlock;

// An array that can insert at an index; removing an element closes the gap.
class InsertArray : public Array {
public:
    InsertArray(int upper, int lower, int delta) : Array(upper, lower, delta) {}
    void InsertAt(Object& object, int index);
    int Count() const { return getItemsInContainer(); }
};

// One straight piece of a goto line, in page units; pooled, as a program's
// lines have tens of thousands.
class Segment final : public ProgramObject {
public:
    OWL_POOLED_CLASS_NEW(Segment)
    Segment(ProgramObject* pGoto, long fromX, long fromY, long toX, long toY);
    Segment();  // empty, for the design-file readers
    int isA() const override;
    Program* getProgram() const override;
    Page* getPage() const override;
    int writeRecord(DesignFileState& state) override;
    int readRecord(DesignFileState& state) override;
    int readBinary(DesignFileState& state) override;

    enum { RIGHT = 1, DOWN = 2, LEFT = 4, UP = 8 };
    int Direction() const;
    bool IsHorizontal() const { return (Direction() & (RIGHT | LEFT)) != 0; }
    bool IsZeroLength() const;
    bool IsFirst() const;

    long From_X = 0;
    long From_Y = 0;
    long To_X = 0;
    long To_Y = 0;
};

// Goto flags.
enum : unsigned long {
    GF_NO_MODEL = 1,   // no model goto: a group output's, or a clipboard copy
    GF_REROUTE = 2,    // route again before the next drawing
    GF_MANUAL = 4,     // the user shaped the segments
    GF_STUB = 8,       // drawn as a short line from the connector
    GF_LABELLED = 16,  // a stub labelled with its target
    GF_DEFAULT = 32,   // made from a goto the model held for a new block
};

// The smart route's search, which the page canvas offers: it finds its
// obstacles among the canvas's displays.
class GotoRouter {
public:
    // Searches a route for the line from (sx, sy) to (tx, ty) round the
    // page's blocks (target: the target block's bounding rectangle). 1 with
    // the route's corners, collinear ones merged, from the target end back
    // to the start (the start itself not among them); 0 on Esc, at the step
    // limit or without memory, the user told of the last.
    virtual int SearchRoute(Goto& line, long sx, long sy, long tx, long ty, const RECT& target,
                            std::vector<POINT>& corners) = 0;
    // Releases the search's memory.
    virtual void ReleaseMemory() = 0;

protected:
    ~GotoRouter() = default;
};

// What a route needs of the page canvas, in model units.
class GotoGeometry {
public:
    virtual ~GotoGeometry() = default;
    // The centre of the connector's drawn rectangle and half its width.
    virtual void GetOutputPoint(const PowerBlock& block, const char* pOutputName, long& x, long& y,
                                long& halfWidth) = 0;
    // The left edge of the block's drawing at its icon's vertical centre,
    // and how far its name label and its type label reach left of it.
    virtual void GetEntryPoint(const PowerBlock& block, long& x, long& y, long& nameWidth, long& typeWidth) = 0;
    // The bounding rectangle of the block's drawing.
    virtual RECT GetBlockRect(const PowerBlock& block) = 0;
    // The smart route's search; none routes every line the simple way.
    virtual GotoRouter* GetRouter() { return nullptr; }
};

// Pooled, as a program has thousands.
class Goto final : public ProgramObject {
public:
    OWL_POOLED_CLASS_NEW(Goto)
    Goto(PowerBlockExit* pOutput, PowerBlock* pFrom, PowerBlock* pTarget, bool bFromModel);
    explicit Goto(const Goto& other);  // no owner, target, segments or model call
    Goto();                            // empty, for the design-file readers
    ~Goto() override;
    int isA() const override;
    Program* getProgram() const override;
    Page* getPage() const override;
    int writeRecord(DesignFileState& state) override;
    int readRecord(DesignFileState& state) override;
    int readBinary(DesignFileState& state) override;

    void CreateInModel(PowerBlockExit* pOutput, bool bFromModel);
    InsertArray& GetSegments(GotoGeometry& geometry);
    InsertArray& Segments() { return m_segments; }
    // Whether a segment of the goto has these ends.
    bool HasSegment(long fromX, long fromY, long toX, long toY) const;
    bool NeedsRouting() const { return TestFlags(GF_REROUTE); }
    // Whether the segments held still run, one orthogonal chain, from the
    // output connector (ox, oy; half width h) to the target's entry (tx, ty)
    // as the line's form lays it out: a stub its one piece, a hidden output
    // or a line without target none.
    bool KeptRouteFits(long ox, long oy, long h, long tx, long ty) const;
    void MarkForReroute() { SetFlags(GF_REROUTE); }
    // Whether the route was read from a design file and no page has judged
    // it yet; taking the question ends that.
    bool TakeReadUnjudged()
    {
        const bool read = m_bReadUnjudged;
        m_bReadUnjudged = false;
        return read;
    }
    // The segments' ends, in the order held, and a route put back from them
    // (laid out, not edited: nothing is marked).
    struct SegmentEnds {
        long fromX, fromY, toX, toY;
        bool operator==(const SegmentEnds& o) const
        {
            return fromX == o.fromX && fromY == o.fromY && toX == o.toX && toY == o.toY;
        }
    };
    std::vector<SegmentEnds> RouteEnds() const;
    void PutRoute(const std::vector<SegmentEnds>& route);
    bool TestFlags(unsigned long bits) const { return (m_flags & bits) != 0; }
    void SetFlags(unsigned long bits) { m_flags |= bits; }
    void ClearFlags(unsigned long bits) { m_flags &= ~bits; }
    unsigned long GetFlags() const { return m_flags; }

    void Route(GotoGeometry& geometry);
    void RouteSimple(GotoGeometry& geometry, long ax, long ay, long cx, long cy);
    // 1 routed round the blocks, 0 not (no router, Esc, the step limit, no
    // memory): the caller then routes the simple way.
    int RouteSmart(GotoGeometry& geometry, long ax, long ay, long cx, long cy);
    int AdaptManualRoute(long ox, long oy, long tx, long ty, long h);
    void TidyEnds();
    // A user's change to the line: the program is modified.
    void AddSegment(long fromX, long fromY, long toX, long toY, int index = -1);
    // A segment of a route the designer works out itself, for showing or
    // printing the page: nothing the user made changes, nothing is marked.
    void PlaceSegment(long fromX, long fromY, long toX, long toY, int index = -1);
    void RemoveSegment(Segment* pSegment);
    int IndexOfSegment(const Segment* pSegment) const;
    void MoveSegment(Segment* pSegment, long x, long y);
    void BreakSegment(Segment* pSegment, long x, long y);
    void JoinSegments(Segment* pSegment);

    const char* GetOutputName() const { return m_outputName.Get(); }
    void SetOutputName(const char* pName) { m_outputName.Set(pName); }
    PowerBlock* GetTarget() const { return m_pTarget; }
    void SetTarget(PowerBlock* pTarget) { m_pTarget = pTarget; }
    PowerBlock* GetFrom() const;
    long color = 0;

private:
    // The steps of reading a goto's record after its fields; 1 go on, 0 stop.
    int BindRead(DesignFileState& state, int nBit, long nStart, long nEnd, bool bBinary);
    void DestroySegments();
    // A refused segment edit: the status line's text with a warning beep.
    void Refuse(UINT nTextId);
    Segment& At(int index) const { return static_cast<Segment&>(m_segments[index]); }

    InlineText m_outputName;
    unsigned long m_flags = 0;
    InsertArray m_segments{-1, 0, 20};  // owning; room made by the first segment
    PowerBlock* m_pTarget = nullptr;
    // The bit number an obsolete goto was read with (its output gone from
    // the definition), written back as it was; -1 for none.
    int m_obsoleteBit = -1;
    // Read from a design file and not yet judged on a page.
    bool m_bReadUnjudged = false;
};
