// The page editor's drags and drops: moving blocks, notes and segments,
// the outline feedback, new blocks from the palette with their names, and
// keeping goto lines routed around what moved.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>
#include <vector>

#include "canvas/bands.h"
#include "canvas/displays.h"
#include "canvas/updcodes.h"
#include "dialogs/namepbids.h"
#include "dialogs/namepb.h"
#include "editor/editchild.h"
#include "editor/editstr.h"
#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"

namespace {

// Gives 0 when nothing is dragged or the dragged display has no object. The switches below send
// that to their default branch, so a case that matched an id may use context.dragged->GetObject()
// without testing it again.
int DraggedClass(const DragContext& context)
{
    return context.dragged != nullptr && context.dragged->GetObject() != nullptr ? context.dragged->GetObject()->isA()
                                                                                 : 0;
}

// The blocks and notes a drag moves: the source's selection, or the
// pressed object alone.
std::vector<UIObject*> DraggedObjects(const DragContext& context)
{
    std::vector<UIObject*> objects;
    // Selected objects of other classes are passed over, because the callers treat whatever is not
    // a block as a text note.
    if (context.selection != nullptr)
        for (ListIterator it(*context.selection); it;) {
            auto& object = static_cast<UIObject&>(it++);
            if (object.isA() == ID_POWERBLOCK || object.isA() == ID_TEXTNOTE)
                objects.push_back(&object);
        }
    // The pressed object is taken alone when the selection is missing or yields no block or note,
    // so a drag of an unselected block still moves something.
    if (objects.empty() && context.dragged != nullptr)
        objects.push_back(context.dragged->GetObject());
    return objects;
}

}  // namespace

// Needs a dragged display: context.dragged is read without a test, so callers check the dragged
// class first.
POINT EditChild::DropPoint(const DragContext& context, POINT c) const
{
    const RECT outline = context.dragged->outlineRect();
    // Keeps the grip the user took on the display. With its corner at (100, 50), a press at (110,
    // 60) and the pointer now at (205, 95), the corner lands at (195, 85). Snapping comes last, so
    // it is the corner that meets the grid and not the pointer.
    POINT p = {c.x - (context.start.x - outline.left), c.y - (context.start.y - outline.top)};
    if (IsSnapOn())
        p = SnapToGrid(p);
    return p;
}

int EditChild::QueryDrop(DragContext& context, int, int)
{
    switch (DraggedClass(context)) {
    case ID_POWERBLOCK:
    case ID_POWERBLOCKICON:
    case ID_TEXTNOTE:
        // The page is not looked at here: a block or note from another page is accepted, and
        // MoveObjects then refuses it with a message.
        return DROP_ACCEPTED;
    case ID_SEGMENT: {
        // A segment can be dropped on the page its line belongs to and nowhere else, and lines
        // that pass the stub or labelled test are refused.
        auto* pGoto = static_cast<Goto*>(static_cast<Segment*>(context.dragged->GetObject())->GetOwner());
        return pGoto != nullptr && pGoto->getPage() == m_pPage && !pGoto->TestFlags(GF_STUB | GF_LABELLED)
                   ? DROP_ACCEPTED
                   : DROP_NO_TARGET;
    }
    default:
        return DROP_NO_TARGET;
    }
}

void EditChild::BeginDrag(DragContext& context)
{
    if (DraggedClass(context) != ID_SEGMENT)
        return;
    // The redraw goes to the owning line, not to the pressed segment, so the line is refreshed as
    // a whole. UpdateWindow then paints at once instead of waiting for the message loop.
    UpdateObject(static_cast<Segment*>(context.dragged->GetObject())->GetOwner(), UPDATE_REDRAW, 0);
    if (HWindow != nullptr)
        ::UpdateWindow(HWindow);
}

void EditChild::EndDrag(DragContext& context, bool cancelled)
{
    // Only a cancelled drag needs the redraw here; after a drop, the move and add methods
    // broadcast their own updates.
    if (!cancelled || context.dragged == nullptr || context.dragged->GetObject() == nullptr)
        return;
    UIObject* pOwner = context.dragged->GetObject();
    // A segment is shown as part of its line, so the line is what gets redrawn. Blocks and notes
    // stand for themselves.
    if (pOwner->isA() == ID_SEGMENT)
        pOwner = static_cast<Segment*>(pOwner)->GetOwner();
    UpdateObject(pOwner, UPDATE_REDRAW, 0);
    if (HWindow != nullptr)
        ::UpdateWindow(HWindow);
}

void EditChild::Drop(DragContext& context, int x, int y)
{
    const POINT c = DeviceToCanvas(POINT{x, y});
    switch (DraggedClass(context)) {
    case ID_POWERBLOCK:
    case ID_TEXTNOTE:
        MoveObjects(context, DropPoint(context, c));
        break;
    case ID_SEGMENT:
        // A segment gets the pointer's own position, with neither press offset nor snapping, which
        // matches the band that Outline draws through the pointer.
        MoveSegment(context, c);
        break;
    case ID_POWERBLOCKICON:
        AddBlockFromPane(context, DropPoint(context, c));
        break;
    default:
        ::MessageBeep(MB_ICONEXCLAMATION);
        break;
    }
}

void EditChild::Outline(DragContext& context, BandList& bands, int x, int y)
{
    const POINT c = DeviceToCanvas(POINT{x, y});
    const int cls = DraggedClass(context);
    if (cls == ID_SEGMENT) {
        auto* pSegment = static_cast<Segment*>(context.dragged->GetObject());
        const long x1 = ModelToCanvasX(pSegment->From_X), y1 = ModelToCanvasY(pSegment->From_Y);
        const long x2 = ModelToCanvasX(pSegment->To_X), y2 = ModelToCanvasY(pSegment->To_Y);
        // The bands are rebuilt on each call because their shape changes with the pointer; the
        // other classes keep a fixed shape that is merely shifted.
        bands.Clear();
        bands.SetCanvas(this, c.x, c.y);
        // A vertical segment slides sideways and its ends stay joined to their old places. From
        // (50, 10) to (50, 90) with the pointer at x = 80, the bands run (50, 10) to (80, 10),
        // down to (80, 90) and back to (50, 90). Other segments do the same up and down, following
        // the pointer's y.
        if (x1 == x2) {
            bands.AddLine(x1, y1, c.x, y1);
            bands.AddLine(c.x, y1, c.x, y2);
            bands.AddLine(c.x, y2, x2, y2);
        } else {
            bands.AddLine(x1, y1, x1, c.y);
            bands.AddLine(x1, c.y, x2, c.y);
            bands.AddLine(x2, c.y, x2, y2);
        }
        bands.Show(true);
        return;
    }
    if (cls != ID_POWERBLOCK && cls != ID_TEXTNOTE && cls != ID_POWERBLOCKICON) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    const POINT p = DropPoint(context, c);
    // Once the bands belong to this canvas they are just moved. The rectangles below are built
    // when the drag comes in from another canvas or starts.
    if (bands.GetCanvas() == this) {
        bands.MoveTo(p.x, p.y);
        return;
    }
    bands.SetCanvas(this, p.x, p.y);
    if (cls == ID_POWERBLOCKICON) {
        bands.AddRect(RECT{p.x, p.y, p.x + m_iconWidth, p.y + m_iconWidth});
    } else {
        // Each dragged object where it lands with the pressed one at p.
        const RECT corner = context.dragged->outlineRect();
        // The shift is taken in canvas units from the pressed display's corner and applied to each
        // dragged object, so the group keeps its layout in the outline.
        const long dx = p.x - corner.left;
        const long dy = p.y - corner.top;
        for (UIObject* pObject : DraggedObjects(context)) {
            if (pObject->isA() == ID_POWERBLOCK) {
                auto* pBlock = static_cast<PowerBlock*>(pObject);
                const long bx = ModelToCanvasX(pBlock->GetX()) + dx;
                const long by = ModelToCanvasY(pBlock->GetY()) + dy;
                // A block is outlined by its icon square alone; its label and outputs are left
                // out.
                bands.AddRect(RECT{bx, by, bx + m_iconWidth, by + m_iconWidth});
            } else {
                long left = 0, right = 0, top = 0, bottom = 0;
                static_cast<QvTextUI*>(pObject)->GetRect(left, right, top, bottom);
                bands.AddRect(RECT{ModelToCanvasX(left) + dx, ModelToCanvasY(top) + dy, ModelToCanvasX(right) + dx,
                                   ModelToCanvasY(bottom) + dy});
            }
        }
    }
    bands.Show(true);
}

// ---- moves ----

POINT EditChild::OntoPageOffset(PowerBlock& block, long x, long y)
{
    // With snapping on, a step is one grid unit across and half a unit down, and at least 1, which
    // also keeps the division in steps from dividing by zero.
    const long unit = IsSnapOn() ? Shell().Get<OptionServices>().GetGridUnit() : 1;
    const long stepX = std::max(unit, 1L);
    const long stepY = std::max(unit / 2, 1L);
    // Whole steps, so that a block on the grid stays on it.
    auto steps = [](long units, long step) { return (units + step - 1) / step * step; };
    POINT offset = {0, 0};
    POINT last = {LONG_MIN, LONG_MIN};
    // A step covers what is missing, rounded up: one or two suffice. At a
    // scale where a step moves nothing the block stays where it is put.
    for (int pass = 0; pass < 8; ++pass) {
        // Outputs stand right of the icon, the name label and outputs above
        // it; left of it only the labels, centred as wide as their texts,
        // which the move's rule of 20 lets reach the edge: the icon keeps
        // the left edge.
        const long left = ModelToCanvasX(x + offset.x);
        // The rectangle is measured again on each pass at the shifted point, so the next decision
        // rests on where the block would really stand.
        const RECT r = GetBlockDisplayRect(block, left, ModelToCanvasY(y + offset.y));
        if (left >= 0 && r.top >= 0)
            break;
        // Neither edge moved since the last pass, so further steps would change nothing and the
        // loop gives up.
        if (left == last.x && r.top == last.y)
            break;
        last = {left, r.top};
        // The extra 1 makes the step positive even when the distance converts to 0 model units. At
        // a scale of one to one with a grid unit of 10, a top of -7 asks for 8 units, which rounds
        // up to 10 in vertical steps of 5.
        if (left < 0)
            offset.x += steps(CanvasToModelX(-left) + 1, stepX);
        if (r.top < 0)
            offset.y += steps(CanvasToModelY(-r.top) + 1, stepY);
    }
    return offset;
}

// Works out one shift for the whole group, corrects it until the group fits on the page, then
// moves the objects and routes lines. Returns 0 when nothing was moved and 1 otherwise.
int EditChild::MoveObjects(DragContext& context, POINT canvas)
{
    if (context.dragged == nullptr || context.dragged->GetObject() == nullptr || m_pPage == nullptr)
        return 0;
    UIObject* pPressed = context.dragged->GetObject();
    if ((pPressed->isA() == ID_POWERBLOCK || pPressed->isA() == ID_TEXTNOTE) &&
        static_cast<ProgramObject*>(pPressed)->getPage() != m_pPage) {
        UIMessageBoxRes(IDS_EDIT_NOMOVE_PAGES, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const RECT corner = context.dragged->outlineRect();
    // Both corners are converted to model units before subtracting, so the shift is the difference
    // of two model positions.
    long dx = CanvasToModelX(canvas.x) - CanvasToModelX(corner.left);
    long dy = CanvasToModelY(canvas.y) - CanvasToModelY(corner.top);
    const std::vector<UIObject*> objects = DraggedObjects(context);
    // The leftmost and topmost of the dragged objects: nothing may leave
    // the page, so the group lands at 20 instead.
    long minX = LONG_MAX;
    long minY = LONG_MAX;
    for (UIObject* pObject : objects) {
        long x = 0, y = 0;
        if (pObject->isA() == ID_POWERBLOCK) {
            x = static_cast<PowerBlock*>(pObject)->GetX();
            y = static_cast<PowerBlock*>(pObject)->GetY();
        } else {
            long right = 0, bottom = 0;
            static_cast<QvTextUI*>(pObject)->GetRect(x, right, y, bottom);
        }
        minX = std::min(minX, x);
        minY = std::min(minY, y);
    }
    // The group's leftmost edge is put at 20 and the others keep their distance to it. With minX =
    // 30 and dx = -50 the edge would land at -20, so dx becomes -10.
    if (minX + dx < 1)
        dx = 20 - minX;
    if (minY + dy < 1)
        dy = 20 - minY;
    // A block's name label and outputs reach above its icon: the group goes
    // further down (and right, for an icon left of the page) until each
    // block shows them on the page.
    POINT further = {0, 0};
    for (UIObject* pObject : objects) {
        if (pObject->isA() != ID_POWERBLOCK)
            continue;
        auto* pBlock = static_cast<PowerBlock*>(pObject);
        const POINT offset = OntoPageOffset(*pBlock, pBlock->GetX() + dx, pBlock->GetY() + dy);
        // The largest offset on each axis is applied to the whole group, so the objects keep their
        // places relative to one another. The offsets are zero or positive, so meeting one block's
        // need does not push another off the top or left.
        further = {std::max(further.x, offset.x), std::max(further.y, offset.y)};
    }
    dx += further.x;
    dy += further.y;
    // The objects, their lines and the lines they cross are painted once,
    // when all of them are laid out again.
    RepaintHold hold(*this);
    ShellServices& shell = Shell();
    std::vector<PowerBlock*> moved;
    for (UIObject* pObject : objects) {
        if (pObject->isA() == ID_POWERBLOCK) {
            auto* pBlock = static_cast<PowerBlock*>(pObject);
            pBlock->MoveTo(static_cast<int>(pBlock->GetX() + dx), static_cast<int>(pBlock->GetY() + dy));
            moved.push_back(pBlock);
        } else {
            auto* pNote = static_cast<QvTextUI*>(pObject);
            long left = 0, right = 0, top = 0, bottom = 0;
            pNote->GetRect(left, right, top, bottom);
            pNote->SetRect(left + dx, right + dx, top + dy, bottom + dy);
        }
        shell.Get<UpdateServices>().BroadcastUpdate(pObject, UPDATE_REBUILD, 0);
    }
    // Comes after the loop, so marked lines are routed with the dragged blocks at their final
    // places and not around a half-moved group. Lines that merely cross a moved block follow.
    RouteMarkedGotos();
    for (PowerBlock* pBlock : moved)
        RerouteCrossedGotos(pBlock);
    return 1;
}

int EditChild::MoveSegment(DragContext& context, POINT canvas)
{
    if (DraggedClass(context) != ID_SEGMENT)
        return 0;
    auto* pSegment = static_cast<Segment*>(context.dragged->GetObject());
    auto* pGoto = static_cast<Goto*>(pSegment->GetOwner());
    if (pGoto == nullptr)
        return 0;
    // The line itself works out the new course from the point; this method converts the units and
    // has the result shown.
    pGoto->MoveSegment(pSegment, CanvasToModelX(canvas.x), CanvasToModelY(canvas.y));
    Shell().Get<UpdateServices>().BroadcastUpdate(pGoto, UPDATE_REBUILD, 0);
    return 1;
}

void EditChild::RouteMarkedGotos()
{
    if (m_pPage == nullptr)
        return;
    // The lines are gathered first and broadcast afterwards, so the walk over the page's lists is
    // over before any rebuild runs.
    std::vector<Goto*> order;
    ForEachIn<PowerBlock>(m_pPage->GetBlocks(), [&](PowerBlock& block) {
        // Two passes over each block's lines. If block A has a plain line a1 and a stub a2, and
        // block B a stub b1, the order is a2, a1, b1.
        for (const bool stubs : {true, false})
            ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
                if (line.NeedsRouting() && line.TestFlags(GF_STUB | GF_LABELLED) == stubs)
                    order.push_back(&line);
            });
    });
    for (Goto* pGoto : order)
        Shell().Get<UpdateServices>().BroadcastUpdate(pGoto, UPDATE_REBUILD, 0);
}

void EditChild::RerouteCrossedGotos(PowerBlock* pBlock)
{
    // Without smart routing, lines that cross the block are left as they are.
    if (pBlock == nullptr || !Shell().Get<OptionServices>().IsOptionSet(UIOPT_SMART_ROUTING))
        return;
    const RECT area = GetBlockLayoutRect(*pBlock, ModelToCanvasX(pBlock->GetX()), ModelToCanvasY(pBlock->GetY()));
    std::vector<Goto*> crossed;
    // Each call hands out the next display found in the area, and null ends the scan. The lines
    // are rebuilt after it, since a rebuild changes the displays being searched.
    while (DisplayObject* pDisplay = FindInRect(area)) {
        if (pDisplay->isA() != ID_LINESEGMENTOBJECT || !pDisplay->intersects(area))
            continue;
        Goto* pGoto = static_cast<LineSegmentObject*>(pDisplay)->GetGoto();
        // The block's own lines start or end at it, so meeting its area is no reason to reroute
        // them.
        if (pGoto->GetFrom() == pBlock || pGoto->GetTarget() == pBlock)
            continue;
        // A line may cross the area with several segments, yet it is to be rerouted once.
        if (std::find(crossed.begin(), crossed.end(), pGoto) == crossed.end())
            crossed.push_back(pGoto);
    }
    for (Goto* pGoto : crossed) {
        pGoto->MarkForReroute();
        // The manual flag goes too, so a line laid by hand gives way to the block like the others.
        pGoto->ClearFlags(GF_MANUAL);
        Shell().Get<UpdateServices>().BroadcastUpdate(pGoto, UPDATE_REBUILD, 0);
    }
}

// ---- new blocks ----

int EditChild::AddBlockFromPalette(PowerBlockIcon* pIcon, POINT canvas)
{
    // The point is used as given, with no press offset or snapping applied here, and the automatic
    // name is allowed.
    return AddNewBlock(pIcon, CanvasToModelX(canvas.x), CanvasToModelY(canvas.y), true);
}

int EditChild::AddBlockFromPane(DragContext& context, POINT canvas)
{
    if (DraggedClass(context) != ID_POWERBLOCKICON)
        return 0;
    // Drop has already turned the pointer into the icon's corner and snapped it. This path asks
    // for a name whatever the automatic name option says.
    return AddNewBlock(static_cast<PowerBlockIcon*>(context.dragged->GetObject()), CanvasToModelX(canvas.x),
                       CanvasToModelY(canvas.y), false);
}

// Names and builds the block, shifts it onto the page, hands it to the page and then updates
// displays and lines. Returns 1 when the block was added, and 0 on a cancel or failure.
int EditChild::AddNewBlock(PowerBlockIcon* pIcon, long x, long y, bool allowAutoName)
{
    if (pIcon == nullptr || m_pPage == nullptr)
        return 0;
    char caption[80];
    // The name is cut at 50 characters: with "Add ", " Block" and the end mark that makes at most
    // 61 bytes, well inside the buffer.
    std::snprintf(caption, sizeof caption, "Add %.50s Block", pIcon->GetName() != nullptr ? pIcon->GetName() : "");
    const bool autoName = allowAutoName && Shell().Get<OptionServices>().IsOptionSet(UIOPT_AUTO_NAME);
    char name[NAMEPB_NAME_LIMIT + 1] = {};
    PowerBlock* pBlock = nullptr;
    // Runs again when the block reports an error. The name buffer lives outside the loop, so the
    // dialog reopens with the name from the last try.
    for (;;) {
        if (autoName) {
            char automatic[20] = {};
            m_pPage->Activate();
            pIcon->MakeAutoName(automatic, m_pPage->GetKind() != 0 ? m_pPage->GetName() : nullptr);
            std::snprintf(name, sizeof name, "%s", automatic);
        } else {
            auto* pDialog = new (std::nothrow) TNamePBDialog(this, name, caption, false);
            if (pDialog == nullptr) {
                UIMessageBoxRes(IDS_EDIT_NOMEM_DIALOG, nullptr, MB_OK | MB_ICONEXCLAMATION);
                return 0;
            }
            const int answer = pDialog->Execute();
            delete pDialog;
            if (answer != IDOK)
                return 0;
        }
        // The page is made active before the block is built on it; when the dialog asked for the
        // name, this is the first activation.
        m_pPage->Activate();
        int error = 0;
        pBlock = new (std::nothrow) PowerBlock(m_pPage, name, pIcon->GetInfo(), pIcon, static_cast<int>(x),
                                               static_cast<int>(y), &error, 0, 0, nullptr);
        if (pBlock == nullptr) {
            UIMessageBoxRes(IDS_EDIT_NOMEM_BLOCK, nullptr, MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        if (error == 0)
            break;
        delete pBlock;
        pBlock = nullptr;
        // An automatic name gets a single try, because there is no user input that could change
        // the outcome of another.
        if (autoName)
            return 0;
    }
    // Until AddPowerBlock is called this method owns the block, so each early exit has to delete
    // it.
    if (pBlock->GetHandle() == 0) {
        delete pBlock;
        return 0;
    }
    // Has to wait for the finished block, since the measuring lays out its label and outputs. The
    // shift is made before the block is added, so its first display is already in the right place.
    const POINT offset = OntoPageOffset(*pBlock, x, y);
    if (offset.x != 0 || offset.y != 0)
        pBlock->MoveTo(static_cast<int>(x + offset.x), static_cast<int>(y + offset.y));
    ShellServices& shell = Shell();
    m_pPage->AddPowerBlock(pBlock);
    shell.Get<UpdateServices>().BroadcastUpdate(pBlock, UPDATE_ADD, 0);
    // Uses the block's final position, so it must follow the MoveTo above.
    RerouteCrossedGotos(pBlock);
    // The two broadcasts with flag 2 enclose UpdateGotos, one removing before it and one adding
    // after it; keep the three in this order.
    shell.Get<UpdateServices>().BroadcastUpdate(pBlock, UPDATE_REMOVE, 2);
    pBlock->UpdateGotos(false, true, false);
    shell.Get<UpdateServices>().BroadcastUpdate(pBlock, UPDATE_ADD, 2);
    return 1;
}
