// ObjectChild: the canvas pane. Layers, grid, selection, coordinates and
// zoom, painting, updates of displays, scrolling; the mouse lives in
// objmouse.cpp.
#include "canvas/objchild.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "canvas/bands.h"
#include "canvas/canvasshell.h"
#include "canvas/canvstr.h"
#include "objects/objstr.h"
#include "canvas/scrollbar.h"
#include "canvas/updcodes.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

namespace {

// The zoom percent of each step, 1 to 11.
constexpr int kCanvasZoomSteps[12] = {0, 35, 37, 40, 44, 49, 55, 62, 70, 79, 89, 100};

}  // namespace

ObjectChild::ObjectChild(TWindow* pParent, const PaneLayout& entry, ShellServices& shell)
    : ChildWindow(pParent, entry, shell)
{
    SetUnitsFromFont();
}

ObjectChild::~ObjectChild()
{
    // The drag context and the band list outlive this canvas, so whatever names it there is
    // cleared before it goes.
    CanvasProcess& process = GetCanvasProcess();
    if (process.drag.source == this)
        process.drag = DragContext();
    if (GetBandList().GetCanvas() == this)
        GetBandList().Clear();
    // Emptied without redraws, since the canvas is being taken down.
    m_selection.FlushQuietly(0, true);
    ClearDisplays();
    if (m_hMeasureDC != nullptr)
        ::DeleteDC(m_hMeasureDC);
}

void ObjectChild::GetWindowClass(WNDCLASSA& wndClass)
{
    ChildWindow::GetWindowClass(wndClass);
    // CS_DBLCLKS is what makes Windows send the double-click messages that WindowProc handles.
    // CS_OWNDC keeps one context for the window, so the mapping set by SetZoom and the origin set
    // by ApplyOrigin last from one GetDC to the next; without it every later conversion would
    // start from the default mapping.
    wndClass.style |= CS_DBLCLKS | CS_OWNDC;
}

const char* ObjectChild::GetClassName()
{
    return "UIOBJECTCHILD";
}

void ObjectChild::SetupWindow()
{
    ChildWindow::SetupWindow();
}

// ---- fonts, units and zoom ----

void ObjectChild::SetUnitsFromFont()
{
    FontObject* pFont = GetFont();
    // Without a font the cell is taken as 8 by 8, at which model and canvas units are the same
    // size.
    const long width = pFont != nullptr ? pFont->GetAveCharWidth() : 8;
    const long height = pFont != nullptr ? pFont->GetCharHeight() : 8;
    SetScale(width, height);
}

void ObjectChild::SetScale(long charWidth, long charHeight)
{
    // The factors are in 8192ths of a canvas unit per model unit, so one character cell spans 8
    // model units. At a width of 16 the factor is 16384 and 300 model units become 600 canvas
    // units.
    m_sx = charWidth * 1024;
    m_sy = charHeight * 1024;
}

namespace {

// The products of a coordinate and a scale factor exceed 32 bits (a place
// of 300000 model units at a cell of 16 pixels): worked in 64 bits, with
// results beyond a long held at its ends.
long ClampedToLong(long long v)
{
    return v < LONG_MIN ? LONG_MIN : v > LONG_MAX ? LONG_MAX : static_cast<long>(v);
}

long ScaledToCanvas(long v, long scale)
{
    // Adding 4096, half the divisor, rounds values from zero up to the nearest unit: 5 at a
    // character width of 6 is 3.75 and gives 4.
    return ClampedToLong((static_cast<long long>(v) * scale + 4096) / 8192);
}

long ScaledToModel(long v, long scale)
{
    // The inverse of ScaledToCanvas, with half the scale added for rounding: 4 at a character
    // width of 6 goes back to 5. A scale of zero returns the value unchanged rather than dividing
    // by it.
    return scale != 0 ? ClampedToLong((static_cast<long long>(v) * 8192 + scale / 2) / scale) : v;
}

}  // namespace

long ObjectChild::ModelToCanvasX(long x) const
{
    return ScaledToCanvas(x, m_sx);
}

long ObjectChild::ModelToCanvasY(long y) const
{
    return ScaledToCanvas(y, m_sy);
}

long ObjectChild::CanvasToModelX(long x) const
{
    return ScaledToModel(x, m_sx);
}

long ObjectChild::CanvasToModelY(long y) const
{
    return ScaledToModel(y, m_sy);
}

bool ObjectChild::IsSnapOn() const
{
    return Shell().Get<OptionServices>().IsOptionSet(UIOPT_SNAP_TO_GRID);
}

void ObjectChild::SnapToGrid(long& x, long& y) const
{
    const long unit = Shell().Get<OptionServices>().GetGridUnit();
    // Besides meaning no grid, a unit of 1 would make unit / 2 zero and the division for y below
    // fail.
    if (unit <= 1)
        return;
    // Places are cut down to the grid, not rounded to the nearest line, and y uses half the unit
    // of x. With a unit of 8 the point (21, 21) goes to (16, 20).
    x = unit * (x / unit);
    y = (unit / 2) * (y / (unit / 2));
}

POINT ObjectChild::SnapToGrid(POINT canvas) const
{
    // The grid is defined in model units, so the point is converted there, snapped and converted
    // back.
    long x = CanvasToModelX(canvas.x);
    long y = CanvasToModelY(canvas.y);
    SnapToGrid(x, y);
    return {ModelToCanvasX(x), ModelToCanvasY(y)};
}

int ObjectChild::SnapZoom()
{
    // Values outside the table are pulled to its ends. In between, a step that is already set is
    // trusted as it stands and the percent is left alone; only step 0 starts the search.
    if (m_zoom > 100) {
        m_zoom = 100;
        m_zoomStep = 11;
    } else if (m_zoom <= 35) {
        m_zoom = 35;
        m_zoomStep = 1;
    } else if (m_zoomStep == 0) {
        for (int n = 11; n >= 1; --n) {
            if (m_zoom == kCanvasZoomSteps[n]) {
                m_zoomStep = n;
                break;
            }
            // The test n < 11 comes first because step 11 has no entry above it to compare with.
            if (n < 11 && m_zoom > kCanvasZoomSteps[n] && m_zoom < kCanvasZoomSteps[n + 1]) {
                const int a = kCanvasZoomSteps[n];
                // The gap above step n is n + 1 percent, so (n + 1) / 2 marks its middle. Between
                // 49 (step 5) and 55 the limit is 52: a zoom of 52 goes up to 55, and 51 goes down
                // to 49.
                m_zoomStep = m_zoom >= a + (n + 1) / 2 ? n + 1 : n;
                m_zoom = kCanvasZoomSteps[m_zoomStep];
                break;
            }
        }
    }
    return m_zoomStep;
}

void ObjectChild::SetZoom(int percent, int step)
{
    // The values are kept even without a window, but the mapping is then not set; SetZoom has to
    // run again once the window exists for it to take effect.
    m_zoom = percent;
    m_zoomStep = step;
    if (HWindow == nullptr)
        return;
    // A hundred canvas units are mapped to percent pixels, so at 55 a length of 200 units covers
    // 110 pixels. The setting stays in the window's own context after the release.
    HDC hDC = ::GetDC(HWindow);
    ::SetMapMode(hDC, MM_ANISOTROPIC);
    ::SetWindowExtEx(hDC, 100, 100, nullptr);
    ::SetViewportExtEx(hDC, percent, percent, nullptr);
    ::ReleaseDC(HWindow, hDC);
    Invalidate(true);
}

// ---- contexts and conversions ----

HDC ObjectChild::GetDrawingDC()
{
    // Gives the printer's context when the window's answer to UM_QUERYDC asks for it and there is
    // one, else the window's. Each call needs a matching ReleaseDrawingDC.
    if ((SendMessage(UM_QUERYDC) & QUERYDC_PRINTER) != 0)
        if (HDC hPrinter = Shell().Get<DrawingServices>().GetDefaultPrinterDC())
            return hPrinter;
    return ::GetDC(HWindow);
}

HDC ObjectChild::GetMeasuringDC()
{
    if ((SendMessage(UM_QUERYDC) & QUERYDC_PRINTER) != 0)
        if (HDC hPrinter = Shell().Get<DrawingServices>().GetDefaultPrinterDC())
            return hPrinter;
    // The memory context is made on first use and kept until the destructor. It does not share the
    // window's mapping, so zoom and scrolling do not affect what is measured on it. It must not be
    // passed to ReleaseDrawingDC.
    if (m_hMeasureDC == nullptr)
        m_hMeasureDC = ::CreateCompatibleDC(nullptr);
    return m_hMeasureDC;
}

void ObjectChild::ReleaseDrawingDC(HDC hDC)
{
    // The printer's context belongs to the drawing services and is left alone. The handle is
    // compared as well, because GetDrawingDC falls back to the window's context when there is no
    // printer, and that one has to be released.
    if ((SendMessage(UM_QUERYDC) & QUERYDC_PRINTER) != 0 && hDC == Shell().Get<DrawingServices>().GetDefaultPrinterDC())
        return;
    ::ReleaseDC(HWindow, hDC);
}

POINT ObjectChild::DeviceToCanvas(POINT p)
{
    HDC hDC = GetDrawingDC();
    ::DPtoLP(hDC, &p, 1);
    ReleaseDrawingDC(hDC);
    return p;
}

RECT ObjectChild::DeviceToCanvas(const RECT& r)
{
    RECT result = r;
    // A RECT is laid out as two POINTs, left-top and right-bottom, so both corners are converted
    // in one call.
    HDC hDC = GetDrawingDC();
    ::DPtoLP(hDC, reinterpret_cast<POINT*>(&result), 2);
    ReleaseDrawingDC(hDC);
    return result;
}

POINT ObjectChild::CanvasToDevice(POINT c)
{
    HDC hDC = GetDrawingDC();
    ::LPtoDP(hDC, &c, 1);
    ReleaseDrawingDC(hDC);
    return c;
}

RECT ObjectChild::CanvasToDevice(const RECT& r)
{
    RECT result = r;
    HDC hDC = GetDrawingDC();
    ::LPtoDP(hDC, reinterpret_cast<POINT*>(&result), 2);
    ReleaseDrawingDC(hDC);
    return result;
}

// ---- displays ----

void ObjectChild::AddDisplay(DisplayObject* pDisplay)
{
    if (pDisplay == nullptr)
        return;
    // A display is held twice, in its layer and in the grid, and both have to be kept in step.
    // RemoveDisplaysOf clamps the layer in the same way to find it again.
    const int layer = std::clamp(pDisplay->layer(), 0, DISPLAY_LAYERS - 1);
    m_layers.Layer(layer).add(*pDisplay);
    m_grid.Add(*pDisplay);
}

void ObjectChild::RemoveDisplay(int layer, int index, bool invalidate)
{
    InsertArray& displays = m_layers.Layer(layer);
    auto& display = static_cast<DisplayObject&>(displays[index]);
    // The display leaves the grid and the layer before it is deleted, so neither keeps a dangling
    // pointer. Its rectangle is still needed for the invalidation, hence the delete comes last.
    // Later indexes in the layer move down by one.
    m_grid.Remove(display);
    displays.detach(index, 0);
    if (invalidate)
        InvalidateDisplay(display);
    delete &display;
}

void ObjectChild::InvalidateDisplay(const DisplayObject& display)
{
    InvalidateCanvasRect(display.GetRect());
}

void ObjectChild::InvalidateCanvasRect(const RECT& canvas)
{
    if (HWindow == nullptr)
        return;
    if (m_repaintHolds > 0) {
        // Held rectangles stay in canvas units and are converted in ReleaseRepaint, under the
        // mapping in force then.
        m_heldRects.push_back(canvas);
        return;
    }
    RECT r = CanvasToDevice(canvas);
    ::InflateRect(&r, 2, 2);
    ::InvalidateRect(HWindow, &r, TRUE);
}

void ObjectChild::UpdateNowOrHeld()
{
    if (m_repaintHolds > 0)
        m_updateHeld = true;
    else if (HWindow != nullptr)
        ::UpdateWindow(HWindow);
}

void ObjectChild::ReleaseRepaint()
{
    // Holds nest: only the release that brings the count to zero goes on, and one without a hold
    // does nothing.
    if (m_repaintHolds == 0 || --m_repaintHolds > 0)
        return;
    std::vector<RECT> rects;
    // The held state is taken over and reset before any window call, so whatever those calls set
    // off starts with an empty list. It is also dropped when there is no window.
    rects.swap(m_heldRects);
    const bool update = m_updateHeld;
    m_updateHeld = false;
    if (HWindow == nullptr)
        return;
    if (!rects.empty()) {
        // One context for every conversion and one region for the window:
        // each of them costs a round trip to the window system. The region
        // is the displays' own area, not a rectangle around them, which
        // can cover most of the window and have it painted whole.
        HDC hDC = GetDrawingDC();
        HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
        for (RECT r : rects) {
            ::LPtoDP(hDC, reinterpret_cast<POINT*>(&r), 2);
            ::InflateRect(&r, 2, 2);
            if (HRGN hPart = ::CreateRectRgnIndirect(&r)) {
                ::CombineRgn(hRegion, hRegion, hPart, RGN_OR);
                ::DeleteObject(hPart);
            }
        }
        ReleaseDrawingDC(hDC);
        ::InvalidateRgn(HWindow, hRegion, TRUE);
        ::DeleteObject(hRegion);
    }
    // Comes after the invalidation, so that the held areas are painted by this update.
    if (update)
        ::UpdateWindow(HWindow);
}

void ObjectChild::MoveDisplay(DisplayObject& display, const RECT& rect)
{
    const RECT& old = display.GetRect();
    // Whether the display is in the grid is judged by the cell of its old top-left corner. This
    // has to happen before SetRect, because old refers to the display's own rectangle and changes
    // with it.
    GridElement* pCell = m_grid.FindCell(old.left / m_grid.GetCellWidth(), old.top / m_grid.GetCellHeight());
    bool inGrid = false;
    if (pCell != nullptr) {
        const InsertArray& displays = pCell->GetDisplays();
        for (int i = 0; i < displays.Count() && !inGrid; ++i)
            inGrid = &displays[i] == &display;
    }
    if (inGrid)
        m_grid.Remove(display);
    // The rectangle changes only while the display is out of the grid, whose cells are chosen by
    // place. Nothing is invalidated here; a caller that wants the old and new areas repainted must
    // see to it.
    display.SetRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (inGrid)
        m_grid.Add(display);
}

BlockMetrics ObjectChild::GetBlockMetrics()
{
    return {32, 14, 2, 4};
}

void ObjectChild::ClearDisplays()
{
    // The grid is emptied first, because Flush deletes the displays it points to.
    m_grid.Empty();
    m_layers.Flush();
}

DisplayObject* ObjectChild::FindDisplay(UIObject* pObject, int displayClass) const
{
    if (pObject == nullptr)
        return nullptr;
    // The object's list covers its displays on all canvases, so the canvas is checked as well as
    // the class. The first match is returned.
    for (ListIterator it(pObject->GetDisplays()); it;) {
        auto& display = static_cast<DisplayObject&>(it++);
        if (display.GetCanvas() == this && display.isA() == displayClass)
            return &display;
    }
    return nullptr;
}

RECT ObjectChild::GetExtent() const
{
    // Starts inside out so that the first display sets all four sides. A canvas without displays
    // returns it in that state, with left greater than right, which callers must expect.
    RECT extent = {INT_MAX, INT_MAX, INT_MIN + 1, INT_MIN + 1};
    for (int layer = 0; layer < m_layers.GetCount(); ++layer) {
        const InsertArray& displays = m_layers.Layer(layer);
        for (int i = 0; i < displays.Count(); ++i) {
            const RECT& r = static_cast<DisplayObject&>(displays[i]).GetRect();
            extent.left = std::min(extent.left, r.left);
            extent.top = std::min(extent.top, r.top);
            extent.right = std::max(extent.right, r.right);
            extent.bottom = std::max(extent.bottom, r.bottom);
        }
    }
    return extent;
}

UIObject* ObjectChild::CreateTextNote()
{
    return nullptr;
}

void ObjectChild::AddObjectDisplay(UIObject*) {}

DisplayObject* ObjectChild::CreateItemDisplay(UIObject*, const RECT&)
{
    return nullptr;
}

List* ObjectChild::GetItems()
{
    // With no list Rebuild leaves the pane empty. A class that returns one must also override
    // CreateItemDisplay, since a null display makes Rebuild report an error and stop.
    return nullptr;
}

int ObjectChild::IsEditor()
{
    return 0;
}

void ObjectChild::UpdateObject(UIObject* pObject, int code, int)
{
    if (pObject == nullptr)
        return;
    switch (code) {
    case UPDATE_REDRAW:
        for (ListIterator it(pObject->GetDisplays()); it;) {
            auto& display = static_cast<DisplayObject&>(it++);
            if (display.GetCanvas() == this)
                InvalidateDisplay(display);
        }
        break;
    case UPDATE_REBUILD:
        // The object is added again only if this canvas had shown it, so a rebuild does not bring
        // it onto canvases where it was absent.
        if (RemoveDisplaysOf(pObject, nullptr) > 0)
            AddObjectDisplay(pObject);
        break;
    case UPDATE_REMOVE: {
        // Collects the other objects whose displays went along with this one's, such as a
        // connector with its block, so that they leave the selection too. The list must not own
        // them: they live on after it.
        List removed;
        removed.ownsElements(false);
        RemoveDisplaysOf(pObject, &removed);
        const int selected = m_selection.getItemsInContainer();
        Deselect(pObject);
        for (ListIterator it(removed); it;)
            Deselect(static_cast<UIObject*>(&it++));
        // Comparing the counts gives one notice for the whole removal, and none if nothing
        // selected was affected.
        if (m_selection.getItemsInContainer() != selected)
            SelectionChanged();
        break;
    }
    case UPDATE_ADD:
    case UPDATE_ADD_AGAIN:
        AddObjectDisplay(pObject);
        break;
    case UPDATE_REMOVE_QUIETLY:
        RemoveDisplaysOf(pObject, nullptr);
        break;
    default:
        break;
    }
}

int ObjectChild::RemoveDisplaysOf(UIObject* pObject, List* pRemovedObjects)
{
    RepaintHold hold(*this);
    // Every display that refers to an object is on the object's own list
    // (a connector's also on its block's, a line's also on its goto's), so
    // the page's other displays are not looked at.
    std::vector<DisplayObject*> mine;
    // Gathered first and removed afterwards, because deleting a display takes it off the very list
    // walked here.
    for (ListIterator it(pObject->GetDisplays()); it;) {
        auto& display = static_cast<DisplayObject&>(it++);
        if (display.GetCanvas() == this && display.refersTo(pObject))
            mine.push_back(&display);
    }
    int count = 0;
    for (DisplayObject* pDisplay : mine) {
        const int layer = std::clamp(pDisplay->layer(), 0, DISPLAY_LAYERS - 1);
        InsertArray& displays = m_layers.Layer(layer);
        int index = displays.Count() - 1;
        while (index >= 0 && &displays[index] != pDisplay)
            --index;
        // A display that is not in its layer was not added to the canvas; it is neither deleted
        // nor counted.
        if (index < 0)
            continue;
        // Read now, since the display is gone after RemoveDisplay.
        UIObject* pShown = pDisplay->GetObject();
        if (pRemovedObjects != nullptr && pShown != nullptr && pShown != pObject) {
            bool known = false;
            for (ListIterator it(*pRemovedObjects); it && !known;)
                known = &it++ == pShown;
            if (!known)
                pRemovedObjects->add(*pShown);
        }
        RemoveDisplay(layer, index, true);
        ++count;
    }
    return count;
}

// ---- painting ----

void ObjectChild::Paint(HDC hDC, bool, RECT& rect)
{
    // The system's cursors are shared and live as long as the process:
    // each is loaded once, not at every paint (a load looks it up again).
    static const HCURSOR kWaitCursor = ::LoadCursor(nullptr, IDC_WAIT);
    static const HCURSOR kArrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
    HCURSOR hOld = ::SetCursor(kWaitCursor);
    // The context's clip box is the area to paint in canvas units already:
    // the paint rectangle comes in canvas units from some systems and in
    // pixels from others, and converting canvas units once more missed
    // what was to be drawn at any zoom but 100.
    RECT invalid;
    if (::GetClipBox(hDC, &invalid) == ERROR) {
        invalid = rect;
        ::DPtoLP(hDC, reinterpret_cast<POINT*>(&invalid), 2);
    }
    PaintDisplays(hDC, invalid);
    ::SetCursor(hOld != nullptr ? hOld : kArrowCursor);
}

void ObjectChild::PaintDisplays(HDC hDC, const RECT& invalid)
{
    // The clip box bounds every part of the area to paint: a moved block
    // and a long line into it make one box over most of the window. A
    // display is drawn only where its rectangle, with the two pixels every
    // invalidation adds, reaches a part of the area itself.
    POINT slack[2] = {{0, 0}, {3, 3}};
    ::DPtoLP(hDC, slack, 2);
    // Three pixels are converted to canvas units, and one unit is added for rounding: 4 units at
    // 100 percent. Taking the difference of two points cancels the scroll origin.
    const long sx = std::abs(slack[1].x - slack[0].x) + 1;
    const long sy = std::abs(slack[1].y - slack[0].y) + 1;
    auto reached = [&](const DisplayObject& display) {
        RECT r = display.GetRect();
        ::InflateRect(&r, sx, sy);
        // RectVisible tests against the clip region itself, not its bounding box.
        return ::RectVisible(hDC, &r) != FALSE;
    };
    // For a small area, under five cells, the grid finds the displays; for a larger one all layers
    // are walked instead.
    if (m_grid.CountCells(invalid) < 5) {
        while (DisplayObject* pDisplay = m_grid.CollectInRect(invalid))
            if (reached(*pDisplay))
                pDisplay->draw(hDC, nullptr, nullptr);
        return;
    }
    // Layers are drawn from 0 up, so a display on a higher layer covers those below it.
    for (int layer = 0; layer < m_layers.GetCount(); ++layer) {
        InsertArray& displays = m_layers.Layer(layer);
        for (int i = 0; i < displays.Count(); ++i) {
            auto& display = static_cast<DisplayObject&>(displays[i]);
            if (DisplayRectsMeet(display.GetRect(), invalid) && reached(display))
                display.draw(hDC, nullptr, nullptr);
        }
    }
}

// ---- selection ----

bool ObjectChild::IsSelected(const UIObject* pObject) const
{
    for (ListIterator it(m_selection); it;)
        if (&it++ == pObject)
            return true;
    return false;
}

void ObjectChild::ClearSelection()
{
    m_selection.flush(0);
    m_secondClick = 0;
    UpdateCommandStates(Shell());
}

void ObjectChild::SelectionChanged()
{
    if (m_selectionChangePosted || HWindow == nullptr)
        return;
    // Posting lets a run of selection changes end in a single update of the command states: the
    // flag blocks further posts until WindowProc handles the message. If the post fails, the
    // update is made at once.
    m_selectionChangePosted = ::PostMessageA(HWindow, UM_SELECTIONCHANGED, 0, 0) != 0;
    if (!m_selectionChangePosted)
        UpdateCommandStates(Shell());
}

void ObjectChild::SelectAgain(UIObject* pObject)
{
    if (pObject == nullptr || IsSelected(pObject))
        return;
    // An object without a display here is not selected, as nothing on this canvas would show it.
    bool shown = false;
    for (ListIterator it(pObject->GetDisplays()); it && !shown;)
        shown = static_cast<DisplayObject&>(it++).GetCanvas() == this;
    if (!shown)
        return;
    m_selection.add(*pObject);
    SelectionChanged();
}

namespace {

std::vector<ObjectChild*> ObjChildCanvasesShowing(UIObject* pObject)
{
    std::vector<ObjectChild*> canvases;
    for (ListIterator it(pObject->GetDisplays()); it;) {
        ObjectChild* pCanvas = static_cast<DisplayObject&>(it++).GetCanvas();
        // An object can have several displays on one canvas; the canvas is listed once.
        if (pCanvas != nullptr && std::find(canvases.begin(), canvases.end(), pCanvas) == canvases.end())
            canvases.push_back(pCanvas);
    }
    return canvases;
}

}  // namespace

// Notes the canvases on which the object is selected, and the destructor selects it there again
// after its displays have been removed and rebuilt in between. The object must outlive this one,
// since the destructor reads its list of displays.
KeepSelected::KeepSelected(UIObject* pObject) : m_pObject(pObject)
{
    if (m_pObject == nullptr)
        return;
    for (ObjectChild* pCanvas : ObjChildCanvasesShowing(m_pObject))
        if (pCanvas->IsSelected(m_pObject))
            m_canvases.push_back(pCanvas);
}

KeepSelected::~KeepSelected()
{
    if (m_pObject == nullptr || m_canvases.empty())
        return;
    // Only canvases that still show the object are reached, so none that
    // went meanwhile.
    for (ObjectChild* pCanvas : ObjChildCanvasesShowing(m_pObject))
        if (std::find(m_canvases.begin(), m_canvases.end(), pCanvas) != m_canvases.end())
            pCanvas->SelectAgain(m_pObject);
}

void ObjectChild::Deselect(UIObject* pObject)
{
    if (pObject != nullptr && IsSelected(pObject)) {
        // Deselecting also ends the second-click state. The command states are left to the caller,
        // as UPDATE_REMOVE does with SelectionChanged.
        m_selection.detach(*pObject, 0);
        m_secondClick = 0;
    }
}

// Returns 1 when the object is selected afterwards and 0 when it is not or the click did not
// count.
int ObjectChild::ClickSelect(UIObject* pObject, bool exclusive, int how)
{
    if (how != 1 || pObject == nullptr)
        return 0;
    UIObject* pHead = m_selection.Head();
    const int cls = pObject->isA();
    const int headCls = pHead != nullptr ? pHead->isA() : -1;
    // The selection may grow only with objects that go together: the same class in an editor, or
    // blocks and text notes mixed. With nothing selected headCls is -1, and the selection is
    // cleared.
    const bool keep = (IsEditor() == 1 && headCls == cls) || (cls == ID_POWERBLOCK && headCls == ID_TEXTNOTE) ||
                      (cls == ID_TEXTNOTE && headCls == ID_POWERBLOCK);
    if (!keep)
        ClearSelection();
    if (!pObject->isSelectable())
        return 0;
    if (!IsSelected(pObject)) {
        // A selection cleared just above would only have the same command
        // states computed again.
        if (exclusive && keep)
            ClearSelection();
        // One object is selected and a second is about to join it, so the second-click state of
        // the first ends and it is redrawn to show that.
        if (m_selection.getItemsInContainer() == 1) {
            m_secondClick = 0;
            UpdateObject(m_selection.Head(), UPDATE_REDRAW, 0);
        }
        m_selection.add(*pObject);
        return 1;
    }
    // A non-exclusive click on a selected object takes it out again.
    if (!exclusive) {
        Deselect(pObject);
        return 0;
    }
    // An exclusive click on the only selected object sets the second-click state. If several are
    // selected they all stay so, and 1 is returned.
    if (m_selection.getItemsInContainer() == 1) {
        m_secondClick = 1;
        UpdateObject(pObject, UPDATE_REDRAW, 0);
    }
    return 1;
}

// ---- scrolling ----

void ObjectChild::SetScrollBar(ScrollBar* pBar, bool horizontal)
{
    (horizontal ? m_pHorzBar : m_pVertBar) = pBar;
}

void ObjectChild::ApplyOrigin()
{
    if (HWindow == nullptr)
        return;
    HDC hDC = ::GetDC(HWindow);
    ::SetWindowOrgEx(hDC, m_origin.x, m_origin.y, nullptr);
    ::ReleaseDC(HWindow, hDC);
}

void ObjectChild::SetScrollPosition(int position, bool horizontal)
{
    // A note being edited is finished before the canvas moves under it.
    if (m_mode == MODE_NOTE_EDIT)
        EndTextEdit();
    // Positions count in scroll units: position 3 at a unit of 40 puts the origin at 120.
    if (horizontal)
        m_origin.x = position * m_horzUnit;
    else
        m_origin.y = position * m_vertUnit;
    ApplyOrigin();
    Invalidate(true);
}

void ObjectChild::SetScrollRange(bool horizontal, int unit, int count)
{
    // The unit is a divisor below and in ScrollIntoView, so it is kept at 1 or more.
    if (unit <= 0)
        unit = 1;
    (horizontal ? m_horzUnit : m_vertUnit) = unit;
    ScrollBar* pBar = horizontal ? m_pHorzBar : m_pVertBar;
    if (pBar == nullptr)
        return;
    RECT client = {0, 0, 0, 0};
    if (HWindow != nullptr)
        GetClientRect(client);
    // The page is the number of whole units the pane shows: 300 pixels at a unit of 40 give 7.
    // Without a window it is 0.
    pBar->SetRange(0, count, 1, (horizontal ? client.right : client.bottom) / unit);
}

void ObjectChild::Scroll(int bar, int direction, int amount)
{
    ScrollBar* pPane = bar == 1 ? m_pHorzBar : m_pVertBar;
    if (pPane == nullptr || pPane->GetControl() == nullptr)
        return;
    TScrollBar& control = *pPane->GetControl();
    // An amount of 6 or 7 goes to an end whatever the direction. Otherwise direction 2 moves back
    // and 3 forward, by a page if the amount is 5 and by a line for other amounts.
    if (amount == 6)
        control.SBTop();
    else if (amount == 7)
        control.SBBottom();
    else if (direction == 2)
        amount == 5 ? control.SBPageUp() : control.SBLineUp();
    else if (direction == 3)
        amount == 5 ? control.SBPageDown() : control.SBLineDown();
}

void ObjectChild::AutoScroll(int x, int y)
{
    // The point comes in the parent's client pixels; compare on the screen.
    POINT screen = {x, y};
    if (Parent != nullptr)
        ::ClientToScreen(Parent->GetHandle(), &screen);
    AutoScrollAt(screen);
}

void ObjectChild::AutoScrollAt(POINT screen)
{
    // The last point is replaced on every call, scrolled or not, so the tests below compare with
    // the previous call.
    const POINT last = m_lastScreen;
    m_lastScreen = screen;
    RECT window;
    ::GetWindowRect(HWindow, &window);
    auto lineOf = [this](bool horizontal, bool down) {
        ScrollBar* pBar = horizontal ? m_pHorzBar : m_pVertBar;
        if (pBar == nullptr || pBar->GetControl() == nullptr)
            return;
        const int before = pBar->GetPosition();
        down ? pBar->GetControl()->SBLineDown() : pBar->GetControl()->SBLineUp();
        // At the end of the range the position does not change, and the repaint is spared.
        if (pBar->GetPosition() != before)
            SetScrollPosition(pBar->GetPosition(), horizontal);
    };
    // Scrolls only while the pointer is beyond an edge and resting or moving further out; once it
    // turns back towards the pane, scrolling stops. Both axes are tested, so a corner scrolls both
    // ways.
    if (screen.y >= window.bottom && screen.y >= last.y)
        lineOf(false, true);
    else if (screen.y < window.top && screen.y <= last.y)
        lineOf(false, false);
    if (screen.x >= window.right && screen.x >= last.x)
        lineOf(true, true);
    else if (screen.x < window.left && screen.x <= last.x)
        lineOf(true, false);
}

void ObjectChild::ScrollIntoView(UIObject* pObject, bool select)
{
    DisplayObject* pDisplay = FindDisplay(pObject, ID_POWERBLOCKOBJECT);
    if (pDisplay == nullptr)
        return;
    RECT client;
    GetClientRect(client);
    const int hPos = m_pHorzBar != nullptr ? m_pHorzBar->GetPosition() : 0;
    const int vPos = m_pVertBar != nullptr ? m_pVertBar->GetPosition() : 0;
    RECT test = {hPos * m_horzUnit, vPos * m_vertUnit, hPos * m_horzUnit + client.right,
                 vPos * m_vertUnit + client.bottom};
    const RECT& r = pDisplay->GetRect();
    const POINT topLeft = {r.left, r.top};
    const POINT bottomRight = {r.right, r.bottom};
    if (::PtInRect(&test, topLeft) && ::PtInRect(&test, bottomRight)) {
        if (select)
            ClickSelect(pObject, true, 1);
        return;
    }
    // The client size is converted to canvas units, so that centring holds at any zoom; the
    // subtraction below removes the origin from both corners.
    RECT size = {0, 0, client.right, client.bottom};
    HDC hDC = GetDrawingDC();
    ::DPtoLP(hDC, reinterpret_cast<POINT*>(&size), 2);
    ReleaseDrawingDC(hDC);
    const int width = size.right - size.left;
    const int height = size.bottom - size.top;
    // Centres the block but never goes below 0. With 400 units visible and a block from 500 to 532
    // the origin becomes 500 - (400 - 32) / 2 = 316.
    m_origin.x = std::max(0L, r.left - (width - (r.right - r.left)) / 2);
    m_origin.y = std::max(0L, r.top - (height - (r.bottom - r.top)) / 2);
    ApplyOrigin();
    // The bar takes the whole unit at or below the origin, while the origin itself keeps its exact
    // value.
    if (m_pHorzBar != nullptr && m_pHorzBar->GetControl() != nullptr)
        m_pHorzBar->GetControl()->SetPosition(m_origin.x / m_horzUnit);
    if (m_pVertBar != nullptr && m_pVertBar->GetControl() != nullptr)
        m_pVertBar->GetControl()->SetPosition(m_origin.y / m_vertUnit);
    if (select)
        ClickSelect(pObject, true, 1);
    Invalidate(true);
}

// ---- the default layout of item lists ----

void ObjectChild::Resized()
{
    // Where rows and columns break depends on the client size, so the items are laid out anew.
    Rebuild();
}

void ObjectChild::Rebuild()
{
    ClearDisplays();
    List* pItems = GetItems();
    if (pItems == nullptr) {
        Invalidate(true);
        return;
    }
    const PaneLayout& entry = GetLayoutEntry();
    const int w = ModelToCanvasX(entry.Metric(3));
    const int h = ModelToCanvasY(entry.Metric(4));
    const int sx = ModelToCanvasX(entry.Metric(1));
    const int sy = ModelToCanvasY(entry.Metric(2));
    const bool columns = (entry.flags & PANE_COLUMN_FLOW) != 0;
    RECT client = {0, 0, 0, 0};
    if (HWindow != nullptr)
        GetClientRect(client);
    // A negative gap makes items overlap, but the first one still starts at 0 and not outside the
    // pane.
    int x = std::max(sx, 0);
    int y = std::max(sy, 0);
    int firstRun = 0;  // items in the first column or row
    int breaks = 0;
    bool inFirstRun = true;
    // The list walks newest first; the items show in the list's order.
    for (ListIterator it(*pItems); it;) {
        auto& item = static_cast<UIObject&>(it++);
        // Hidden items take up no place, so the next one closes the gap.
        if (!item.isShown())
            continue;
        DisplayObject* pDisplay = CreateItemDisplay(&item, RECT{x, y, x + w, y + h});
        if (pDisplay == nullptr) {
            UIMessageBoxRes(IDS_CANVAS_NOMEM_DISPLAY, nullptr, MB_OK | MB_ICONEXCLAMATION);
            break;
        }
        AddDisplay(pDisplay);
        if (inFirstRun)
            ++firstRun;
        if (columns) {
            y += h + sy;
            // Tested after an item is placed, so each column has at least one even in a pane too
            // small for it. With a height of 20, a gap of 5 and 60 pixels, items go at 5 and 30;
            // the next would end at 75, so a new column starts.
            if (y + h + std::min(sy, 0) > client.bottom) {
                y = std::max(sy, 0);
                x += w + sx;
                ++breaks;
                inFirstRun = false;
            }
        } else {
            x += w + sx;
            if (x + w + std::min(sx, 0) > client.right) {
                x = std::max(sx, 0);
                y += h + sy;
                ++breaks;
                inFirstRun = false;
            }
        }
    }
    // Along the flow the range is the items of the first run, across it the number of breaks. Five
    // items at two a column give a range of 2 down and 2 across.
    if (columns) {
        SetScrollRange(false, h + sy, firstRun);
        SetScrollRange(true, w + sx, breaks);
    } else {
        SetScrollRange(false, h + sy, breaks);
        SetScrollRange(true, w + sx, firstRun);
    }
    Invalidate(true);
}

// ---- window messages ----

LRESULT ObjectChild::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The halves are read as signed, because a captured mouse left of or above the window gives
    // negative coordinates: 0xFFF6 is -10, not 65526.
    const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const UINT keys = static_cast<UINT>(wParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        EvLButtonDown(keys, p);
        return 0;
    case WM_LBUTTONUP:
        EvLButtonUp(keys, p);
        return 0;
    case WM_LBUTTONDBLCLK:
        EvLButtonDblClk(keys, p);
        return 0;
    case WM_RBUTTONDOWN:
        EvRButtonDown(keys, p);
        return 0;
    case WM_RBUTTONDBLCLK:
        EvRButtonDblClk(keys, p);
        return 0;
    case WM_MOUSEMOVE:
        EvMouseMove(keys, p);
        return 0;
    case UM_PALETTE_DROP:
        return PaletteDrop(wParam, lParam);
    case UM_PALETTE_DRAGOVER:
        return PaletteDragOver(lParam);
    case UM_QUERYDC:
        return QUERYDC_CHILD_WINDOW | QUERYDC_OBJECT_CHILD;
    case UM_SELECTIONCHANGED:
        // Cleared before the update, so a change of selection made during it can post again.
        m_selectionChangePosted = false;
        UpdateCommandStates(Shell());
        return 0;
    default:
        return ChildWindow::WindowProc(msg, wParam, lParam);
    }
}

void ObjectChild::SetStatus(const std::string& text)
{
    Shell().Get<HelperShellServices>().SetStatusText(text.c_str(), false);
}

void ObjectChild::SayNothingPasted(UINT nText)
{
    Shell().Get<HelperShellServices>().SetStatusText(CanvasString(nText).c_str(), true);
}

int BlockImageIndex(int nType)
{
    static const struct {
        int type;
        int image;
    } kImages[] = {{393, 0},  {394, 1},  {395, 4},  {396, 5},  {397, 6},  {398, 10}, {399, 8},
                   {400, 15}, {401, 2},  {402, 13}, {403, 17}, {404, 12}, {405, 20}, {406, 21},
                   {407, 22}, {408, 16}, {142, 19}, {409, 11}, {410, 3},  {411, 14}, {412, 7},
                   {413, 9},  {414, 18}, {415, 23}, {289, 24}};
    for (const auto& entry : kImages)
        if (entry.type == nType)
            return entry.image;
    // Types not in the table get the same image as 289.
    return 24;
}
