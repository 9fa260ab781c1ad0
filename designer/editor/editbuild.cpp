// The page editor's displays: a block with its connectors and branch, a
// goto line's segments, handles and label, a text note; the geometry the
// router asks for; Rebuild and the printing build.
#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "canvas/displays.h"
#include "canvas/updcodes.h"
#include "editor/editchild.h"
#include "editor/editorshell.h"
#include "editor/notedisp.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

namespace {

// The scroll range of a page: 250 units of 50 canvas units.
constexpr int kEditScrollUnit = 50;
constexpr int kEditScrollCount = 250;

struct EditFontCell {
    int charHeight;  // without internal leading
    int cellHeight;  // with it
};

EditFontCell EditCellOf(FontObject* pFont)
{
    if (pFont == nullptr)
        return {8, 8};
    return {pFont->GetCharHeight(), pFont->GetCharHeight() + pFont->GetInternalLeading()};
}

int EditTextWidth(HDC hDC, const char* text)
{
    SIZE size = {0, 0};
    if (hDC != nullptr)
        ::GetTextExtentPoint32A(hDC, text, static_cast<int>(std::strlen(text)), &size);
    return size.cx;
}

}  // namespace

bool EditChild::Place(DisplayObject* pDisplay, bool invalidate)
{
    if (pDisplay == nullptr)
        return false;
    AddDisplay(pDisplay);
    if (invalidate)
        InvalidateDisplay(*pDisplay);
    return true;
}

RECT EditChild::GetBlockLayoutRect(const PowerBlock&, long x, long y) const
{
    RECT r;
    r.left = x - (m_labelWidth - m_iconWidth) / 2;
    r.top = y - (m_labelHeight + m_labelGap);
    r.right = r.left + m_labelWidth;
    r.bottom = r.top + 2 * m_labelHeight + m_iconWidth + 2 * m_labelGap;
    return r;
}

EditChild::ConnectorLayout EditChild::LayOutConnectors(PowerBlock& block, long x, long y)
{
    ConnectorLayout layout;
    Array& connectors = block.GetGotoBlocks();
    for (int i = 0; i < connectors.getItemsInContainer(); ++i) {
        auto& connector = static_cast<GotoBlock&>(connectors[i]);
        if (block.IsOptionalOutputShown(connector.GetOutputName()))
            layout.shown.push_back(&connector);
    }
    const int n = static_cast<int>(layout.shown.size());
    // The icon box is W x W at the block's position; the anchor is its
    // right edge at its centre, rounded through model units.
    layout.ax = ModelToCanvasX(CanvasToModelX(x + m_iconWidth));
    layout.ay = ModelToCanvasY(CanvasToModelY(y + m_iconWidth / 2));
    layout.left = layout.ax;
    if (n == 0)
        return layout;

    const EditFontCell cell = EditCellOf(GetFont());
    const int C = cell.cellHeight;
    const int D = n == 1 ? m_branch / 2 : n > 4 ? m_branch / 2 + m_branch : m_branch;
    const int m = (n - 1) / 2;
    const bool odd = n % 2 == 1;
    std::vector<long>& tops = layout.tops;
    tops.resize(n);
    tops[m] = layout.ay - (odd ? C / 2 : C);
    for (int i = m - 1; i >= 0; --i)
        tops[i] = tops[i + 1] - C;
    if (m + 1 < n)
        tops[m + 1] = odd ? layout.ay + C / 2 : layout.ay;
    for (int i = m + 2; i < n; ++i)
        tops[i] = tops[i - 1] + C;

    layout.height = C;
    const bool square = block.GetInfo() == nullptr || block.GetInfo()->ExitCount < 2;
    if (square) {
        int s = cell.charHeight / 2;
        if (s % 2 == 0)
            ++s;
        layout.width = layout.height = s;
        tops[0] = layout.ay - s / 2;
    } else {
        HDC hDC = HWindow != nullptr ? GetMeasuringDC() : nullptr;
        FontObject* pFont = GetFont();
        HGDIOBJ hOld = hDC != nullptr && pFont != nullptr ? ::SelectObject(hDC, pFont->GetFont()) : nullptr;
        for (GotoBlock* pConnector : layout.shown)
            layout.width = std::max<long>(layout.width, EditTextWidth(hDC, pConnector->GetOutputName()));
        if (hOld != nullptr)
            ::SelectObject(hDC, hOld);
        layout.width += 2 * m_padding;
    }
    layout.left = layout.ax + D;
    return layout;
}

RECT EditChild::GetBlockDisplayRect(PowerBlock& block, long x, long y)
{
    RECT r = GetBlockLayoutRect(block, x, y);
    const ConnectorLayout layout = LayOutConnectors(block, x, y);
    if (layout.shown.empty())
        return r;
    r.top = std::min(r.top, layout.tops.front());
    r.bottom = std::max(r.bottom, layout.tops.back() + layout.height);
    r.right = std::max(r.right, layout.left + layout.width);
    return r;
}

bool EditChild::AddBlockDisplays(PowerBlock& block, bool invalidate)
{
    const long x = ModelToCanvasX(block.GetX());
    const long y = ModelToCanvasY(block.GetY());
    if (!Place(new (std::nothrow) PowerBlockObject(this, &block, GetBlockLayoutRect(block, x, y)), invalidate))
        return false;

    const ConnectorLayout layout = LayOutConnectors(block, x, y);
    const long ax = layout.ax, ay = layout.ay;
    const int n = static_cast<int>(layout.shown.size());
    if (n == 0)
        return Place(new (std::nothrow) BranchObject(this, &block, RECT{ax, ay, ax, ay}, POINT{ax, ay}, 0, nullptr),
                     invalidate);
    const std::vector<long>& tops = layout.tops;
    std::vector<POINT> ends(n);
    for (int i = 0; i < n; ++i) {
        const RECT r = {layout.left, tops[i], layout.left + layout.width, tops[i] + layout.height};
        if (!Place(new (std::nothrow) GotoBlockObject(this, layout.shown[i], r, &block), invalidate))
            return false;
        ends[i] = {layout.left, ModelToCanvasY(CanvasToModelY(tops[i] + layout.height / 2))};
    }
    if (n % 2 == 1)
        ends[(n - 1) / 2].y = ay;
    const RECT branch = {ax, tops[0], layout.left, tops[n - 1] + layout.height};
    return Place(new (std::nothrow) BranchObject(this, &block, branch, POINT{ax, ay}, n, ends.data()), invalidate);
}

bool EditChild::AddGotoDisplays(Goto& line, bool invalidate)
{
    // The line's displays are invalidated together, as one region.
    RepaintHold hold(*this);
    return AddGotoDisplaysTo(line, [&](DisplayObject* pDisplay) { return Place(pDisplay, invalidate); });
}

bool EditChild::AddGotoDisplaysTo(Goto& line, const std::function<bool(DisplayObject*)>& place)
{
    // A route made now replaces the segments that other windows of the page
    // may still show: they let go of the line before its segments go, and
    // show it again once it has its new ones.
    const bool routes = line.NeedsRouting() || line.Segments().Count() == 0;
    bool shownElsewhere = false;
    for (ListIterator it(line.GetDisplays()); it && routes && !shownElsewhere;)
        shownElsewhere = static_cast<DisplayObject&>(it++).GetCanvas() != this;
    UpdateServices* pUpdates = shownElsewhere ? Shell().Find<UpdateServices>() : nullptr;
    if (pUpdates != nullptr)
        pUpdates->BroadcastUpdate(&line, UPDATE_REMOVE_QUIETLY, 0);
    InsertArray& segments = line.GetSegments(*this);
    if (pUpdates != nullptr) {
        struct Placing {
            Goto*& rLine;
            Goto* pBefore;
            ~Placing() { rLine = pBefore; }
        } placing{m_pPlacingLine, m_pPlacingLine};
        m_pPlacingLine = &line;
        pUpdates->BroadcastUpdate(&line, UPDATE_ADD_AGAIN, 0);
    }
    const int charHeight = EditCellOf(GetFont()).charHeight;
    const long t = charHeight > 7 ? charHeight / 4 : 2;
    RECT last = {0, 0, 0, 0};
    for (int i = 0; i < segments.Count(); ++i) {
        auto& s = static_cast<Segment&>(segments[i]);
        const long x1 = ModelToCanvasX(s.From_X), y1 = ModelToCanvasY(s.From_Y);
        const long x2 = ModelToCanvasX(s.To_X), y2 = ModelToCanvasY(s.To_Y);
        const bool horizontal = y1 == y2;
        const RECT r = horizontal ? RECT{std::min(x1, x2), y1 - t, std::max(x1, x2), y1 + t}
                                  : RECT{x1 - t, std::min(y1, y2), x1 + t, std::max(y1, y2)};
        if (!place(new (std::nothrow) LineSegmentObject(this, &s, r, &line, horizontal)))
            return false;
        const RECT handle = {x2 - t, y2 - t, x2 + t, y2 + t};
        if (!place(new (std::nothrow) LineBlockObject(this, &s, handle, &line)))
            return false;
        last = r;
    }
    if (!line.TestFlags(GF_LABELLED) || segments.Count() == 0)
        return true;
    const char* name = line.GetTarget() != nullptr ? line.GetTarget()->GetName() : "";
    HDC hDC = HWindow != nullptr ? GetMeasuringDC() : nullptr;
    FontObject* pFont = GetFont();
    HGDIOBJ hOld = hDC != nullptr && pFont != nullptr ? ::SelectObject(hDC, pFont->GetFont()) : nullptr;
    const int width = EditTextWidth(hDC, name);
    if (hOld != nullptr)
        ::SelectObject(hDC, hOld);
    const int height = EditCellOf(pFont).cellHeight;
    const long middle = last.top + (last.bottom - last.top) / 2;
    const RECT label = {last.right, middle - height / 2, last.right + width, middle - height / 2 + height};
    return place(new (std::nothrow) LineLabelObject(this, &line, label));
}

bool EditChild::AddNoteDisplay(QvTextUI& note, bool invalidate)
{
    return Place(new (std::nothrow) QvTextDObj(this, &note, NoteCanvasRect(note)), invalidate);
}

// ---- the router's geometry ----

void EditChild::GetConnectorPoint(const PowerBlock& block, const char* pOutputName, long& x, long& y,
                                  long& halfWidth)
{
    x = y = halfWidth = 0;
    DisplayObject* pDisplay = FindDisplay(block.FindGotoBlock(pOutputName), ID_GOTOBLOCKOBJECT);
    if (pDisplay == nullptr)
        return;
    const RECT& r = pDisplay->GetRect();
    x = CanvasToModelX(r.left + (r.right - r.left) / 2);
    y = CanvasToModelY(r.top + (r.bottom - r.top) / 2);
    halfWidth = CanvasToModelX((r.right - r.left) / 2);
}

void EditChild::GetBlockEntry(const PowerBlock& block, long& x, long& y, long& nameWidth, long& typeWidth)
{
    x = y = nameWidth = typeWidth = 0;
    auto* pDisplay =
        static_cast<PowerBlockObject*>(FindDisplay(const_cast<PowerBlock*>(&block), ID_POWERBLOCKOBJECT));
    if (pDisplay == nullptr)
        return;
    const RECT& icon = pDisplay->GetIconRect();
    x = CanvasToModelX(icon.left);
    y = CanvasToModelY(icon.top + (icon.bottom - icon.top) / 2);
    nameWidth = std::max(0L, CanvasToModelX(icon.left - pDisplay->GetNameRect().left));
    typeWidth = std::max(0L, CanvasToModelX(icon.left - pDisplay->GetTypeRect().left));
}

void EditChild::GetOutputPoint(const PowerBlock& block, const char* pOutputName, long& x, long& y, long& halfWidth)
{
    GetConnectorPoint(block, pOutputName, x, y, halfWidth);
}

void EditChild::GetEntryPoint(const PowerBlock& block, long& x, long& y, long& nameWidth, long& typeWidth)
{
    GetBlockEntry(block, x, y, nameWidth, typeWidth);
}

RECT EditChild::GetBlockRect(const PowerBlock& block)
{
    const RECT r = GetBlockLayoutRect(block, ModelToCanvasX(block.GetX()), ModelToCanvasY(block.GetY()));
    return {CanvasToModelX(r.left), CanvasToModelY(r.top), CanvasToModelX(r.right), CanvasToModelY(r.bottom)};
}

bool EditChild::KeptRouteFits(Goto& line)
{
    if (line.NeedsRouting())
        return false;
    long ox = 0, oy = 0, h = 0, tx = 0, ty = 0, nameWidth = 0, typeWidth = 0;
    if (line.GetFrom() != nullptr && line.GetTarget() != nullptr) {
        GetConnectorPoint(*line.GetFrom(), line.GetOutputName(), ox, oy, h);
        GetBlockEntry(*line.GetTarget(), tx, ty, nameWidth, typeWidth);
    }
    return line.KeptRouteFits(ox, oy, h, tx, ty);
}

void EditChild::AddMovedEnds(Goto& line, std::set<const PowerBlock*>& moved)
{
    PowerBlock* pFrom = line.GetFrom();
    PowerBlock* pTarget = line.GetTarget();
    const std::vector<Goto::SegmentEnds> route = line.RouteEnds();
    if (line.NeedsRouting() || route.empty() || pFrom == nullptr || pTarget == nullptr ||
        !pFrom->IsOptionalOutputShown(line.GetOutputName()))
        return;
    long ox = 0, oy = 0, h = 0, tx = 0, ty = 0, nameWidth = 0, typeWidth = 0;
    GetConnectorPoint(*pFrom, line.GetOutputName(), ox, oy, h);
    GetBlockEntry(*pTarget, tx, ty, nameWidth, typeWidth);
    if (route.back().fromX != ox || route.back().fromY != oy)
        moved.insert(pFrom);
    if (!line.TestFlags(GF_STUB | GF_LABELLED) && (route.front().toX != tx || route.front().toY != ty))
        moved.insert(pTarget);
}

bool EditChild::RouteLooksBroken(Goto& line, const std::set<const PowerBlock*>& moved)
{
    const std::vector<Goto::SegmentEnds> route = line.RouteEnds();
    for (const Goto::SegmentEnds& s : route)
        if (s.fromX < 0 || s.fromY < 0 || s.toX < 0 || s.toY < 0)
            return true;
    if (moved.empty())
        return false;
    for (const Goto::SegmentEnds& s : route) {
        const long left = ModelToCanvasX(std::min(s.fromX, s.toX)), right = ModelToCanvasX(std::max(s.fromX, s.toX));
        const long top = ModelToCanvasY(std::min(s.fromY, s.toY)), bottom = ModelToCanvasY(std::max(s.fromY, s.toY));
        bool met = false;
        // The scan is drained to its end, so that the grid's one scan is
        // free again.
        while (DisplayObject* pDisplay = FindInRect(RECT{left, top, right + 1, bottom + 1})) {
            if (met || pDisplay->isA() != ID_POWERBLOCKOBJECT)
                continue;
            auto* pBlockDisplay = static_cast<PowerBlockObject*>(pDisplay);
            const PowerBlock* pBlock = pBlockDisplay->GetBlock();
            if (pBlock == line.GetFrom() || pBlock == line.GetTarget() || moved.count(pBlock) == 0)
                continue;
            // Through the icon's inside: along its edge is clear of it.
            const RECT& icon = pBlockDisplay->GetIconRect();
            met = left < icon.right && right > icon.left && top < icon.bottom && bottom > icon.top;
        }
        if (met)
            return true;
    }
    return false;
}

// ---- rebuilding ----

bool EditChild::IsOnPrinter()
{
    return HWindow != nullptr && (SendMessage(UM_QUERYDC) & QUERYDC_PRINTER) != 0;
}

void EditChild::MarkRoutesThatNoLongerFit()
{
    if (m_pPage == nullptr)
        return;
    ClearDisplays();
    try {
        ForEachIn<PowerBlock>(m_pPage->GetBlocks(), [&](PowerBlock& block) {
            if (!AddBlockDisplays(block, false))
                throw std::bad_alloc();
        });
        ForEachIn<PowerBlock>(m_pPage->GetBlocks(), [&](PowerBlock& block) {
            ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
                if (!KeptRouteFits(line))
                    line.MarkForReroute();
            });
        });
    } catch (const std::bad_alloc&) {
        UIMessageBoxRes(IDS_CANVAS_NOMEM_DISPLAY, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    ClearDisplays();
}

int EditChild::BuildDisplays(bool printing, bool paintBeforeLines, bool judgeRoutes)
{
    ForEachIn<QvTextUI>(m_pPage->GetTextNotes(), [&](QvTextUI& note) {
        if (printing) {
            const char* text = note.GetTextBase().GetText();
            if (text[std::strspn(text, " ")] == '\0')
                return;
        }
        if (!AddNoteDisplay(note, false))
            throw std::bad_alloc();
    });
    ForEachIn<PowerBlock>(m_pPage->GetBlocks(), [&](PowerBlock& block) {
        if (!AddBlockDisplays(block, false))
            throw std::bad_alloc();
    });
    std::vector<Goto*> deferred;
    // The lines read from a design file, and the blocks their saved routes
    // no longer meet: blocks moved in the file (or whose outputs changed).
    std::vector<Goto*> read;
    std::set<const PowerBlock*> moved;
    ForEachIn<PowerBlock>(m_pPage->GetBlocks(), [&](PowerBlock& block) {
        ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
            // A line keeps the route it was shown, saved and read with while
            // that route still joins its blocks: the page built again, or
            // opened from its file, shows what the user saw, and a build
            // routes only lines that have no fitting route.
            if (judgeRoutes) {
                const bool fromFile = !printing && line.TakeReadUnjudged();
                if (!KeptRouteFits(line)) {
                    if (fromFile)
                        AddMovedEnds(line, moved);
                    line.MarkForReroute();
                } else if (fromFile && !line.TestFlags(GF_STUB | GF_LABELLED | GF_MANUAL)) {
                    read.push_back(&line);
                }
            }
            deferred.push_back(&line);
        });
    });
    // A fitting route read that stands off the page, or runs through the
    // icon of a block moved in the file, as an edit by hand leaves it (a
    // move on the page routes the lines a block lands on), with the route
    // it was read with.
    std::map<Goto*, std::vector<Goto::SegmentEnds>> suspects;
    for (Goto* pLine : read)
        if (RouteLooksBroken(*pLine, moved)) {
            suspects.emplace(pLine, pLine->RouteEnds());
            pLine->MarkForReroute();
        }
    if (paintBeforeLines) {
        SetScrollRange(false, kEditScrollUnit, kEditScrollCount);
        SetScrollRange(true, kEditScrollUnit, kEditScrollCount);
        m_pageExtent.cy = kEditScrollCount * GetScrollUnit(false) + 1750;
        m_pageExtent.cx = kEditScrollCount * GetScrollUnit(true) + 2250;
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        if (HWindow != nullptr && !IsOnPrinter()) {
            Invalidate(true);
            ::UpdateWindow(HWindow);
        }
    }
    for (Goto* pGoto : deferred) {
        const auto suspect = suspects.find(pGoto);
        if (suspect != suspects.end()) {
            // The new route is taken only where it mends the read one: a
            // route the router laid through a block, finding nothing better,
            // is shown again as it was saved.
            pGoto->GetSegments(*this);
            if (!KeptRouteFits(*pGoto) || RouteLooksBroken(*pGoto, moved))
                pGoto->PutRoute(suspect->second);
        }
        if (!AddGotoDisplays(*pGoto, !printing))
            throw std::bad_alloc();
    }
    return 1;
}

void EditChild::Rebuild()
{
    if (m_pPage == nullptr) {
        UIMessageBoxRes(IDS_EDIT_UNDEFINED, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MeasurePrintCell();
    ClearDisplays();
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    try {
        BuildDisplays(false, true, true);
    } catch (const std::bad_alloc&) {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        UIMessageBoxRes(IDS_CANVAS_NOMEM_DISPLAY, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
}

void EditChild::MeasurePrintCell()
{
    ShellServices& shell = Shell();
    if (shell.Get<OptionServices>().IsOptionSet(UIOPT_PRINT_GRID)) {
        int width = 0;
        int height = 0;
        shell.Get<PrintPageServices>().GetPrintPageCache(width, height);
        if (width <= 0 || height <= 0) {
            shell.Get<PrintPageServices>().GetPrintPageSize(this, width, height, m_firstRebuild);
            shell.Get<PrintPageServices>().SetPrintPageCache(width, height);
        }
        m_printCell = {ModelToCanvasX(width), ModelToCanvasY(height)};
    }
    m_firstRebuild = 0;
}

void EditChild::BuildDisplayInto(bool judgeRoutes)
{
    if (m_pPage == nullptr) {
        UIMessageBoxRes(IDS_EDIT_UNDEFINED, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ClearDisplays();
    try {
        BuildDisplays(true, false, judgeRoutes);
    } catch (const std::bad_alloc&) {
        UIMessageBoxRes(IDS_CANVAS_NOMEM_DISPLAY, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
}

void EditChild::AddObjectDisplay(UIObject* pObject)
{
    if (pObject == nullptr || !pObject->isProgramObject() ||
        static_cast<ProgramObject*>(pObject)->getPage() != m_pPage || m_pPage == nullptr)
        return;
    // An object shown already keeps its displays.
    for (ListIterator it(pObject->GetDisplays()); it;)
        if (static_cast<DisplayObject&>(it++).GetCanvas() == this)
            return;
    bool made = true;
    {
        RepaintHold hold(*this);
        switch (pObject->isA()) {
        case ID_POWERBLOCK:
            made = AddBlockDisplays(*static_cast<PowerBlock*>(pObject), true);
            break;
        case ID_GOTO:
            made = AddGotoDisplays(*static_cast<Goto*>(pObject), true);
            break;
        case ID_TEXTNOTE:
            made = AddNoteDisplay(*static_cast<QvTextUI*>(pObject), true);
            break;
        default:
            return;
        }
    }
    if (!made)
        UIMessageBoxRes(IDS_CANVAS_NOMEM_DISPLAY, nullptr, MB_OK | MB_ICONEXCLAMATION);
    // Under a hold the paint comes once, as the hold ends.
    UpdateNowOrHeld();
}
