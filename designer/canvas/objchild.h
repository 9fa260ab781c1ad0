// The panes of a program window: ChildWindow, the generic pane made from a
// layout entry, and ObjectChild, the canvas that shows display objects in
// six layers, keeps a selection, maps mouse pixels, canvas units and model
// units under a zoom, scrolls, and turns mouse input into actions,
// selection, drags, rubber bands, paste placement and new text notes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <owl/window.h>

#include "canvas/dispobj.h"
#include "canvas/lists.h"
#include "canvas/objgrid.h"
#include "objects/layout.h"
#include "qvintabw.h"
#include "qvmnfrm.h"

class BandList;
class PowerBlockIcon;
class FontObject;
class ScrollBar;
class ShellServices;
class UIObject;
class ObjectChild;

// Designer window messages.
enum {
    UM_QUERYDC = 2026,  // answers the window's kind bits
    // posted to a canvas whose selection changed: the command states follow
    UM_SELECTIONCHANGED = 2040,
};

// The kind bits UM_QUERYDC answers.
enum {
    QUERYDC_MAIN_FRAME = 0x1,
    QUERYDC_PROGRAM_WINDOW = 0x2,
    QUERYDC_CHILD_WINDOW = 0x4,
    QUERYDC_OBJECT_CHILD = 0x8,
    QUERYDC_PRINTER = 0x10,
};

// Mouse modes of a canvas.
enum {
    MODE_IDLE = 0,
    MODE_PRESSED = 1,
    MODE_DRAGGING = 2,
    MODE_BAND = 3,
    MODE_PASTE = 4,
    MODE_NOTE_ARMED = 5,
    MODE_NOTE_RECT = 6,
    MODE_NOTE_EDIT = 7,
};

// QueryDrop answers.
enum { DROP_NO_TARGET = 0, DROP_REFUSED = 1, DROP_ACCEPTED = 2 };

// The drag in progress, one per process: the source pane's selection, the
// dragged display, the source pane and the start point in its canvas units.
struct DragContext {
    SelectedList* selection = nullptr;
    DisplayObject* dragged = nullptr;
    ObjectChild* source = nullptr;
    POINT start = {0, 0};
    // Decided once, when the drag starts: the main frame drags the block's
    // image (and delivers the drop), else the panes show outline bands.
    bool image = false;
    bool IsImageDrag() const { return image; }
};

// What the canvas shares with every other canvas of the process: the drag
// context (the band list is bands.h's GetBandList).
struct CanvasProcess {
    DragContext drag;
};
CanvasProcess& GetCanvasProcess();

// The designer destroys the windows inside its frame itself, never by a
// close: a WM_CLOSE that reaches one was sent by another program, and is
// refused with a beep (true), modal window or not.
bool RefusedInnerClose(UINT msg);

class ChildWindow : public TWindow {
public:
    ChildWindow(TWindow* pParent, const PaneLayout& entry, ShellServices& shell);

    virtual void SetScrollBar(ScrollBar* pBar, bool horizontal);
    virtual void SetScrollPosition(int position, bool horizontal);
    virtual void Rebuild();
    virtual void Resized();
    virtual void UpdateObject(UIObject* pObject, int code, int flags);
    virtual void ScrollIntoView(UIObject* pObject, bool select);
    virtual void SetUnitsFromFont();
    virtual int QueryDrop(DragContext& context, int x, int y);
    virtual void BeginDrag(DragContext& context);
    virtual void EndDrag(DragContext& context, bool cancelled);
    virtual void Drop(DragContext& context, int x, int y);
    virtual void Outline(DragContext& context, BandList& bands, int x, int y);
    virtual FontObject* GetFont();
    virtual int GetPaneType() = 0;

    const PaneLayout& GetLayoutEntry() const { return m_entry; }
    ShellServices& Shell() const { return m_shell; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    const PaneLayout& m_entry;
    ShellServices& m_shell;
};

class ObjectChild : public ChildWindow, public QvAutoScrollCanvas {
public:
    ObjectChild(TWindow* pParent, const PaneLayout& entry, ShellServices& shell);
    ~ObjectChild() override;

    // ChildWindow
    void SetScrollBar(ScrollBar* pBar, bool horizontal) override;
    void SetScrollPosition(int position, bool horizontal) override;
    void Rebuild() override;
    void Resized() override;
    void UpdateObject(UIObject* pObject, int code, int flags) override;
    void ScrollIntoView(UIObject* pObject, bool select) override;
    void SetUnitsFromFont() override;

    // QvAutoScrollCanvas: one line towards a point outside the pane, in the
    // parent's client pixels.
    void AutoScroll(int x, int y) override;

    virtual UIObject* CreateTextNote();
    virtual void AddObjectDisplay(UIObject* pObject);
    virtual void EvLButtonDown(UINT keys, const POINT& p);
    virtual void EvLButtonUp(UINT keys, const POINT& p);
    virtual void EvLButtonDblClk(UINT keys, const POINT& p);
    virtual void EvRButtonDown(UINT keys, const POINT& p);
    virtual void EvRButtonDblClk(UINT keys, const POINT& p);
    virtual void EvMouseMove(UINT keys, const POINT& p);
    // Nonzero when the click went on; how 1 left, 2 right.
    virtual int ClickSelect(UIObject* pObject, bool exclusive, int how);
    virtual void Deselect(UIObject* pObject);
    virtual int IsEditor();
    virtual DisplayObject* CreateItemDisplay(UIObject* pItem, const RECT& rect);
    // The page editor's sizes of a block's drawing.
    virtual BlockMetrics GetBlockMetrics();
    virtual List* GetItems();
    // The page editor's: whether the pane is exactly one (notes' edits,
    // rubber bands), its text notes' edit controls, paste.
    virtual bool IsPageEditor() { return false; }
    virtual void EndTextEdit();
    virtual UIObject* GetEditedTextNote();
    // The open note's edit control, or null.
    virtual HWND GetNoteEditControl();
    // Every note whose edit control is open takes the control's rectangle.
    virtual void TakeNoteEditRects();
    virtual int PasteAt(POINT canvas, int kind);
    // The page editor's drops: a new block from the palette, or the dragged
    // objects moved to the point (canvas units).
    virtual int AddBlockFromPalette(PowerBlockIcon* pIcon, POINT canvas);
    virtual int MoveObjects(DragContext& context, POINT canvas);

    // Zoom: percent 35..100 and step 1..11 (0 unknown).
    void SetZoom(int percent, int step);
    int SnapZoom();
    int GetZoom() const { return m_zoom; }
    int GetZoomStep() const { return m_zoomStep; }

    void Scroll(int bar, int direction, int amount);
    void ClearSelection();
    void BeginPaste();
    void BeginTextNote();
    // The in-place editor opened over the note's display, as a double
    // click on it does; false when the note has no display here.
    bool OpenNoteEdit(UIObject* pNote);
    void CancelDrag();
    RECT GetExtent() const;
    // The object joins the selection again (at its head) when this pane
    // shows it and it is not selected.
    void SelectAgain(UIObject* pObject);

    // Conversions between device pixels, canvas units and model units.
    POINT DeviceToCanvas(POINT p);
    RECT DeviceToCanvas(const RECT& r);
    POINT CanvasToDevice(POINT c);
    RECT CanvasToDevice(const RECT& r);
    long CanvasToModelX(long x) const;
    long CanvasToModelY(long y) const;
    long ModelToCanvasX(long x) const;
    long ModelToCanvasY(long y) const;
    void SnapToGrid(long& x, long& y) const;  // model units
    POINT SnapToGrid(POINT canvas) const;     // canvas units
    bool IsSnapOn() const;

    DisplayObject* FindDisplay(UIObject* pObject, int displayClass) const;
    DisplayObject* FindInRect(const RECT& rect) { return m_grid.NextInRect(rect); }
    DisplayObject* HitTest(int x, int y) const { return m_grid.HitTest(x, y); }
    void AddDisplay(DisplayObject* pDisplay);
    void RemoveDisplay(int layer, int index, bool invalidate);
    void InvalidateDisplay(const DisplayObject& display);
    // The rectangle (canvas units) and a margin of two pixels are painted
    // again.
    void InvalidateCanvasRect(const RECT& canvas);
    // While a hold lasts (RepaintHold), what the changes invalidate is
    // gathered, and the window's update is put off; when the last hold
    // ends the gathered area is invalidated as one region in one call, and
    // painted then if an update was asked for meanwhile. A change of many
    // objects then paints once, not once an object.
    void HoldRepaint() { ++m_repaintHolds; }
    void ReleaseRepaint();
    bool IsRepaintHeld() const { return m_repaintHolds > 0; }
    // The window painted now, or as the last hold ends.
    void UpdateNowOrHeld();
    // A display of this pane takes a new rectangle, and the grid follows.
    void MoveDisplay(DisplayObject& display, const RECT& rect);
    void ClearDisplays();

    // The state displays and tests read.
    DisplayList& GetLayers() { return m_layers; }
    SelectedList& GetSelection() { return m_selection; }
    ObjectGrid& GetGrid() { return m_grid; }
    bool IsSelected(const UIObject* pObject) const;
    int GetSecondClick() const { return m_secondClick; }
    int GetMode() const { return m_mode; }
    POINT GetOrigin() const { return m_origin; }
    ScrollBar* GetScrollBarPane(bool horizontal) const { return horizontal ? m_pHorzBar : m_pVertBar; }
    int GetScrollUnit(bool horizontal) const { return horizontal ? m_horzUnit : m_vertUnit; }
    // The context drawing and conversion use: the printer's when the pane
    // answers UM_QUERYDC with the printer bit, else the window's own.
    HDC GetDrawingDC();
    void ReleaseDrawingDC(HDC hDC);
    // The context texts are measured on, in canvas units whatever the zoom:
    // the printer's where the pane draws on it, else the pane's own context
    // of the screen without the zoom's mapping (kept by the pane; nothing to
    // release). Measured on the zoomed context, a text's extent follows the
    // font's size at that zoom, and a layout made then stays narrower.
    HDC GetMeasuringDC();
    void SetStatus(const std::string& text);
    // The end of a paste that placed nothing, said on the status line
    // (kept there over the hover hints for a while).
    void SayNothingPasted(UINT nText);
    // Draws the displays that meet the rectangle (canvas units) and reach
    // the context's clipping region.
    void PaintDisplays(HDC hDC, const RECT& invalid);

    // Outline feedback and drops across panes, in pixels of this pane.
    int DragOver(bool dropping, POINT p);

protected:
    void GetWindowClass(WNDCLASSA& wndClass) override;
    const char* GetClassName() override;
    void Paint(HDC hDC, bool erase, RECT& rect) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void SetupWindow() override;

    // The model-unit scale from a character cell.
    void SetScale(long charWidth, long charHeight);
    // Removes every display that refers to the object (code 5); the other
    // objects whose displays went with them are added to the list.
    int RemoveDisplaysOf(UIObject* pObject, List* pRemovedObjects);
    void AutoScrollAt(POINT screen);
    // Scroll ranges of the default layout.
    void SetScrollRange(bool horizontal, int unit, int count);
    // The rectangle of a new text note as drawn, normalised (canvas units).
    const RECT& GetNoteRect() const { return m_noteRect; }
    // Leaves a mode whose press was not expected: mode 0, capture released.
    void ResetMode();
    void ReleaseOwnCapture();
    bool ForwardToNoteEdit(UINT msg, UINT keys, const POINT& p);
    void ApplyOrigin();
    void DrawOutlineRect(const RECT& rect);
    // Erases the outline (unless none is drawn yet) and draws it anew.
    void MoveOutline(RECT& rect, POINT anchor, POINT c);
    void EndImageDrag();
    // The command states follow the selection once the changes in hand are
    // done (one recomputation for many objects taken out).
    void SelectionChanged();
    void SelectByBand();
    LRESULT PaletteDrop(WPARAM wParam, LPARAM lParam);
    LRESULT PaletteDragOver(LPARAM lParam);
    // False when no image could be dragged (the drag then shows outlines).
    bool StartImageDrag(const POINT& c);

private:
    DisplayList m_layers{DISPLAY_LAYERS};
    SelectedList m_selection{this};
    int m_secondClick = 0;
    int m_zoom = 100;
    int m_zoomStep = 11;
    long m_sy = 0;
    long m_sx = 0;
    POINT m_origin = {0, 0};
    ScrollBar* m_pVertBar = nullptr;
    ScrollBar* m_pHorzBar = nullptr;
    int m_vertUnit = 1;
    int m_horzUnit = 1;
    DisplayObject* m_pPressed = nullptr;
    POINT m_press = {0, 0};
    POINT m_anchor = {0, 0};
    POINT m_lastScreen = {0, 0};
    int m_mode = MODE_IDLE;
    ObjectGrid m_grid{this, 240, 120};
    bool m_bandPending = false;
    RECT m_band = {0, 0, 0, 0};
    RECT m_noteRect = {0, 0, 0, 0};
    POINT m_noteAnchor = {0, 0};
    HIMAGELIST m_hDragImage = nullptr;  // the block image of a drag in progress
    bool m_selectionChangePosted = false;
    HDC m_hMeasureDC = nullptr;  // owned
    int m_repaintHolds = 0;
    std::vector<RECT> m_heldRects;  // canvas units, invalidated as the holds end
    bool m_updateHeld = false;      // an update asked for under a hold
};

// Holds the canvas's repaint for the keeper's life (see HoldRepaint).
class RepaintHold {
public:
    explicit RepaintHold(ObjectChild& canvas) : m_canvas(canvas) { m_canvas.HoldRepaint(); }
    ~RepaintHold() { m_canvas.ReleaseRepaint(); }
    RepaintHold(const RepaintHold&) = delete;
    RepaintHold& operator=(const RepaintHold&) = delete;

private:
    ObjectChild& m_canvas;
};

// An object selected in some canvases is selected there again after a
// change that takes its displays out and puts them back (a block's sheet
// confirmed): the canvases it is selected in are noted now and, when
// the keeper goes, each that shows the object again selects it again.
class KeepSelected {
public:
    explicit KeepSelected(UIObject* pObject);
    ~KeepSelected();
    KeepSelected(const KeepSelected&) = delete;
    KeepSelected& operator=(const KeepSelected&) = delete;

private:
    UIObject* m_pObject;
    std::vector<ObjectChild*> m_canvases;  // compared only until found shown
};

// The palette image of a block type (the generic image 24 for a type the
// table does not list).
int BlockImageIndex(int nType);
