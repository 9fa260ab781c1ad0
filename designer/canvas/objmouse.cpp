// The canvas's mouse: the state machine of presses, moves and releases,
// drags within and across panes, rubber bands, paste placement, new text
// notes, right-click menus and the palette's drop messages.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "canvas/bands.h"
#include "canvas/canvasshell.h"
#include "canvas/canvstr.h"
#include "objects/objstr.h"
#include "canvas/objchild.h"
#include "objects/icons.h"
#include "objects/pblock.h"
#include "objects/uishell.h"
#include "qvimglst.h"
#include "qvintabw.h"

namespace {

// The designer pane under a screen point, or null.
ChildWindow* PaneAtScreenPoint(POINT screen)
{
    // WindowFromPoint also finds child controls and windows that are not panes. For those the cast
    // gives null, so callers have one test for every place that cannot take a drop or a paste.
    HWND hWnd = ::WindowFromPoint(screen);
    return hWnd != nullptr ? dynamic_cast<ChildWindow*>(TWindow::GetWindowPtr(hWnd)) : nullptr;
}

// Brings the pane's program window to the top of the MDI client. A page
// window goes through the frame, which also makes the palette's drag images
// again at that page's zoom.
void ActivateProgramWindowOf(ChildWindow& pane)
{
    TWindow* pProgram = pane.GetParentO();
    HWND hProgram = pProgram != nullptr ? pProgram->GetHandle() : nullptr;
    // WM_MDIACTIVATE means something only for an MDI child, so a program window of another kind,
    // or one not yet created, is left where it stands.
    if (hProgram == nullptr || (::GetWindowLongA(hProgram, GWL_EXSTYLE) & WS_EX_MDICHILD) == 0)
        return;
    auto* pCanvas = dynamic_cast<ObjectChild*>(&pane);
    if (pCanvas != nullptr && pCanvas->IsPageEditor())
        pane.Shell().Get<PageWindowServices>().ActivatePageWindow(pProgram);
    else
        ::SendMessageA(::GetParent(hProgram), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hProgram), 0);
}

// Activating the target's window can rebuild the source pane (the palette
// follows the active program) and free the dragged display: the drop goes on
// with the same object's new display, or with none.
void ActivateForDrop(ChildWindow& target, DragContext& drag)
{
    // Object and display class are read before the activation, since drag.dragged may point to a
    // freed display after it. The pair is what FindDisplay needs to find the new display.
    UIObject* pDragged = drag.dragged != nullptr ? drag.dragged->GetObject() : nullptr;
    const int displayClass = drag.dragged != nullptr ? drag.dragged->isA() : 0;
    ActivateProgramWindowOf(target);
    drag.dragged =
        drag.source != nullptr && pDragged != nullptr ? drag.source->FindDisplay(pDragged, displayClass) : nullptr;
}

bool IsShiftHeld(UINT keys)
{
    return (keys & MK_SHIFT) != 0;
}

}  // namespace

// ---- hooks of the page editor ----

void ObjectChild::EndTextEdit()
{
    // The test on the mode lets this be called at any time without ending a drag, a band or a
    // paste.
    if (m_mode == MODE_NOTE_EDIT) {
        m_mode = MODE_IDLE;
        ReleaseOwnCapture();
    }
}

UIObject* ObjectChild::GetEditedTextNote()
{
    return nullptr;
}

// With null here ForwardToNoteEdit answers false, so a press in the note-edit mode goes on to
// EndTextEdit.
HWND ObjectChild::GetNoteEditControl()
{
    return nullptr;
}

void ObjectChild::TakeNoteEditRects() {}

// Kind 1 asks for a paste at the point; the handlers below pass kind 2 to end the paste mode
// without one. Both kinds release the capture and return to MODE_IDLE, and the answer is 1 for
// kind 1 alone.
int ObjectChild::PasteAt(POINT, int kind)
{
    ReleaseOwnCapture();
    m_mode = MODE_IDLE;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // The page editor pastes; a pane without one has nothing to paste into.
    if (kind == 1)
        SayNothingPasted(IDS_PASTE_NOTHING);
    return kind == 1 ? 1 : 0;
}

int ObjectChild::AddBlockFromPalette(PowerBlockIcon*, POINT)
{
    ::MessageBeep(MB_ICONEXCLAMATION);
    return 0;
}

int ObjectChild::MoveObjects(DragContext&, POINT)
{
    ::MessageBeep(MB_ICONEXCLAMATION);
    return 0;
}

// ---- helpers ----

void ObjectChild::ReleaseOwnCapture()
{
    // ReleaseCapture takes the mouse from whichever window of the thread holds it, so the test
    // keeps this pane from ending another window's capture.
    if (HWindow != nullptr && ::GetCapture() == HWindow)
        ::ReleaseCapture();
}

void ObjectChild::ResetMode()
{
    ReleaseOwnCapture();
    m_mode = MODE_IDLE;
}

// In the note-edit mode the pane holds the capture, so mouse messages meant for the edit control
// arrive here. True means that the point lay in the control and the message was sent on; false
// leaves the press to the caller.
bool ObjectChild::ForwardToNoteEdit(UINT msg, UINT keys, const POINT& p)
{
    HWND hEdit = GetNoteEditControl();
    if (hEdit == nullptr)
        return false;
    // GetWindowRect answers in screen coordinates, while p is in this pane's client area; the
    // mapping brings both into the same system before the test.
    RECT r;
    ::GetWindowRect(hEdit, &r);
    ::MapWindowPoints(nullptr, HWindow, reinterpret_cast<POINT*>(&r), 2);
    if (!::PtInRect(&r, p))
        return false;
    ::SendMessageA(hEdit, msg, keys, MAKELPARAM(p.x, p.y));
    return true;
}

void ObjectChild::DrawOutlineRect(const RECT& rect)
{
    HDC hDC = GetDrawingDC();
    // A black pen in this mode inverts the pixels under it, so drawing the same rectangle a second
    // time erases it. This holds only while nothing has repainted the area in between.
    const int oldRop = ::SetROP2(hDC, R2_NOTXORPEN);
    HGDIOBJ oldPen = ::SelectObject(hDC, ::GetStockObject(BLACK_PEN));
    const POINT corners[5] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom},
        {rect.left, rect.top}};
    ::Polyline(hDC, corners, 5);
    ::SelectObject(hDC, oldPen);
    ::SetROP2(hDC, oldRop);
    ReleaseDrawingDC(hDC);
}

namespace {

// Orders two opposite corners, whichever way the mouse went: (50, 20) and (10, 80) give left 10,
// top 20, right 50, bottom 80.
RECT NormalisedRect(POINT a, POINT b)
{
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y};
}

}  // namespace

// Erases the outline at its old place, then stores and draws the new one. While m_bandPending is
// set nothing is on the screen yet, and the erasing step would leave a stray rectangle. The caller
// clears the flag after the first outline.
void ObjectChild::MoveOutline(RECT& rect, POINT anchor, POINT c)
{
    if (!m_bandPending)
        DrawOutlineRect(rect);
    rect = NormalisedRect(anchor, c);
    DrawOutlineRect(rect);
}

void ObjectChild::SelectByBand()
{
    // Erases the band. This must come before the selecting, whose redraws would change the pixels
    // that the inversion relies on.
    DrawOutlineRect(m_band);
    InsertArray& notes = m_layers.Layer(0);
    InsertArray& blocks = m_layers.Layer(1);
    // Selecting redraws, which never changes the layers.
    for (int i = 0; i < notes.Count(); ++i) {
        // It is enough that a display meets the band; it need not lie inside it. The selection was
        // cleared when the band began, and passing false adds to it, so the notes found here stay
        // selected when the blocks follow.
        auto& display = static_cast<DisplayObject&>(notes[i]);
        if (display.isA() == ID_TEXTDOBJ && DisplayRectsMeet(display.GetRect(), m_band))
            ClickSelect(display.GetObject(), false, 1);
    }
    for (int i = 0; i < blocks.Count(); ++i) {
        auto& display = static_cast<DisplayObject&>(blocks[i]);
        if (display.isA() == ID_POWERBLOCKOBJECT && DisplayRectsMeet(display.GetRect(), m_band))
            ClickSelect(display.GetObject(), false, 1);
    }
}

// ---- left button ----

void ObjectChild::EvLButtonDown(UINT keys, const POINT& p)
{
    // p is in client pixels and c in canvas units. Hit tests and the band and note anchors use c;
    // conversions to the screen and the drag threshold use p.
    const POINT c = DeviceToCanvas(p);
    if (m_mode == MODE_PASTE) {
        POINT screen = p;
        ::ClientToScreen(HWindow, &screen);
        // BeginPaste took the capture, so a click over another window arrives here too. The target
        // is therefore looked up from the screen point and may be another page's pane.
        auto* pTarget = dynamic_cast<ObjectChild*>(PaneAtScreenPoint(screen));
        if (pTarget != nullptr && pTarget->IsPageEditor()) {
            POINT at = screen;
            ::ScreenToClient(pTarget->GetHandle(), &at);
            ActivateProgramWindowOf(*pTarget);
            // The page clicked takes the paste, in its own scrolled units;
            // this pane leaves the paste mode.
            if (pTarget != this)
                ResetMode();
            pTarget->PasteAt(pTarget->DeviceToCanvas(at), 1);
        } else {
            PasteAt(c, 2);
            SayNothingPasted(IDS_PASTE_NOT_ON_PAGE);
        }
        return;
    }
    if (m_mode == MODE_NOTE_EDIT) {
        if (ForwardToNoteEdit(WM_LBUTTONDOWN, keys, p))
            return;
        // A press outside the edit control ends the edit and then goes on below as an ordinary
        // click, so one click both closes the note and selects what it hit.
        EndTextEdit();
    } else {
        if (IsPageEditor())
            TakeNoteEditRects();
        if (m_mode == MODE_NOTE_ARMED) {
            // A note cannot start left of or above the canvas origin; such a press gives up the
            // armed note.
            if (c.x < 0 || c.y < 0) {
                ResetMode();
                ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
                return;
            }
            m_mode = MODE_NOTE_RECT;
            ClearSelection();
            m_noteAnchor = c;
            // The flag is set for this one call, because no outline is there to erase. A press at
            // (100, 60) draws the rectangle 100, 60, 101, 61 at once, and the first move then
            // erases it as usual.
            m_bandPending = true;
            MoveOutline(m_noteRect, c, POINT{c.x + 1, c.y + 1});
            m_bandPending = false;
            ::SetCapture(HWindow);
            return;
        }
    }
    // A mode still standing here, such as a press or band whose release did not arrive, is dropped
    // with its capture before the new press is taken.
    if (m_mode != MODE_IDLE)
        ResetMode();
    DisplayObject* pHit = HitTest(c.x, c.y);
    if (pHit == nullptr) {
        SetStatus({});
        // With Shift held, a click on empty canvas keeps the selection and starts no band.
        if (IsShiftHeld(keys))
            return;
        ClearSelection();
        if (IsPageEditor()) {
            m_mode = MODE_BAND;
            m_anchor = c;
            // Unlike the note's rectangle, the band is not drawn at the press. The flag stays set
            // until the first move, and a release before that selects nothing.
            m_bandPending = true;
            ::SetCapture(HWindow);
        }
        return;
    }
    UIObject* pObject = pHit->GetObject();
    // An answer other than 0 means that the display dealt with the press itself, so it is neither
    // selected nor made ready to drag.
    if (pObject == nullptr || pHit->action(c.x, c.y, ACT_LEFT_DOWN) != 0)
        return;
    if (ClickSelect(pObject, !IsShiftHeld(keys), 1) == 0)
        return;
    SetStatus(pHit->selectedHint());
    if (pObject->isMovable()) {
        // The press only prepares a drag; EvMouseMove starts it once the mouse has gone far
        // enough. m_pPressed is used there without a new hit test.
        m_mode = MODE_PRESSED;
        m_pPressed = pHit;
        m_press = p;
        ::SetCapture(HWindow);
    }
}

void ObjectChild::EvMouseMove(UINT keys, const POINT& p)
{
    const POINT c = DeviceToCanvas(p);
    switch (m_mode) {
    case MODE_IDLE: {
        DisplayObject* pHit = HitTest(c.x, c.y);
        SetStatus(pHit != nullptr ? pHit->hoverHint() : std::string());
        break;
    }
    case MODE_PASTE:
        SetStatus(CanvasString(IDS_PASTE_PROMPT));
        break;
    case MODE_PRESSED: {
        // Both distances must be under 4 pixels for the press to remain a click. From (100, 100),
        // a move to (103, 97) is still a click and one to (104, 100) starts the drag. Client
        // pixels make the threshold the same at any zoom.
        if (std::abs(p.x - m_press.x) < 4 && std::abs(p.y - m_press.y) < 4)
            break;
        SetStatus(m_pPressed->dragHint());
        GetBandList().Clear();
        m_mode = MODE_DRAGGING;
        // The context belongs to the process and not to the pane, so the release, CancelDrag and
        // the PaletteDrop of another pane all work on the same drag.
        DragContext& drag = GetCanvasProcess().drag;
        drag = {&m_selection, m_pPressed, this, c};
        BeginDrag(drag);
        // What kind of drag this is stays as decided here, for the moves,
        // the release and a cancel alike.
        const int cls = m_pPressed->GetObject()->isA();
        // A goto block's drag goes no further in this state machine: mode, capture and selection
        // end here, and later moves count as hovering. A single power block is dragged as an
        // image; several objects, other kinds, or a block whose image could not be made are
        // dragged as outlines through DragOver.
        if (cls == ID_GOTOBLOCK) {
            ResetMode();
            ClearSelection();
        } else if (cls == ID_POWERBLOCK && m_selection.getItemsInContainer() <= 1 && StartImageDrag(c)) {
            drag.image = true;
        } else {
            DragOver(false, p);
        }
        break;
    }
    case MODE_DRAGGING: {
        POINT screen = p;
        ::ClientToScreen(HWindow, &screen);
        if (GetCanvasProcess().drag.IsImageDrag()) {
            if (QvMainFrame* pFrame = FindMainFrame(Shell()))
                pFrame->DragMove(keys, screen.x, screen.y, this);
        } else {
            // Scrolling comes first, so that the outline is worked out for the view as it stands
            // after the scroll.
            AutoScrollAt(screen);
            DragOver(false, p);
        }
        break;
    }
    case MODE_BAND:
        MoveOutline(m_band, m_anchor, c);
        // From here on an outline is on the screen: the next move erases it, and the release
        // selects by it.
        m_bandPending = false;
        break;
    case MODE_NOTE_RECT:
        MoveOutline(m_noteRect, m_noteAnchor, c);
        break;
    case MODE_NOTE_EDIT:
        ForwardToNoteEdit(WM_MOUSEMOVE, keys, p);
        break;
    default:
        break;
    }
}

void ObjectChild::EvLButtonUp(UINT keys, const POINT& p)
{
    const POINT c = DeviceToCanvas(p);
    switch (m_mode) {
    case MODE_IDLE: {
        DisplayObject* pHit = HitTest(c.x, c.y);
        SetStatus(pHit != nullptr ? pHit->hoverHint() : std::string());
        break;
    }
    case MODE_PRESSED:
        // The mouse stayed within the threshold, so this was a plain click; the selection was
        // already made at the press.
        ResetMode();
        break;
    case MODE_DRAGGING: {
        // The mode ends before the drop, so a CancelDrag that arrives during the drop no longer
        // finds a drag in this pane. The drag context is separate from the mode and can still be
        // read below.
        ResetMode();
        // The drag's hint ends with the drag, whatever the drop says.
        SetStatus(std::string());
        DragContext& drag = GetCanvasProcess().drag;
        if (drag.IsImageDrag()) {
            POINT screen = p;
            ::ClientToScreen(HWindow, &screen);
            if (QvMainFrame* pFrame = FindMainFrame(Shell()))
                pFrame->EndDrag(screen.x, screen.y, FALSE);
            // The image list is destroyed only after the frame has finished its drag with it.
            EndImageDrag();
        } else {
            const int ok = DragOver(true, p);
            // The source learns from the second argument whether the drop failed, which is when
            // DragOver answered 0.
            if (drag.source != nullptr)
                drag.source->EndDrag(drag, ok == 0);
        }
        break;
    }
    case MODE_BAND:
        ResetMode();
        // A pending band was never drawn, so there is nothing to erase and nothing to select.
        if (!m_bandPending)
            SelectByBand();
        m_bandPending = false;
        break;
    case MODE_NOTE_RECT: {
        ResetMode();
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        DrawOutlineRect(m_noteRect);
        UIObject* pNote = CreateTextNote();
        DisplayObject* pDisplay = pNote != nullptr ? FindDisplay(pNote, ID_TEXTDOBJ) : nullptr;
        if (pDisplay != nullptr) {
            ClearSelection();
            ClickSelect(pNote, true, 1);
            // Mode and capture are in place before the double-click action opens the note, so that
            // the pane also receives clicks outside the edit control and can end the edit. If no
            // note or display came about, the pane stays in MODE_IDLE.
            m_mode = MODE_NOTE_EDIT;
            UpdateCommandStates(Shell());
            ::SetCapture(HWindow);
            pDisplay->action(0, 0, ACT_LEFT_DBLCLK);
        }
        break;
    }
    case MODE_NOTE_EDIT:
        ForwardToNoteEdit(WM_LBUTTONUP, keys, p);
        break;
    default:
        break;
    }
}

// Opens an existing note by the same double-click action that a new note gets. Without a display
// of the note on this canvas it answers false and leaves the mode as it was.
bool ObjectChild::OpenNoteEdit(UIObject* pNote)
{
    DisplayObject* pDisplay = FindDisplay(pNote, ID_TEXTDOBJ);
    if (pDisplay == nullptr)
        return false;
    UpdateCommandStates(Shell());
    m_mode = MODE_NOTE_EDIT;
    ::SetCapture(HWindow);
    pDisplay->action(0, 0, ACT_LEFT_DBLCLK);
    return true;
}

void ObjectChild::EvLButtonDblClk(UINT keys, const POINT& p)
{
    if (m_mode == MODE_NOTE_EDIT && ForwardToNoteEdit(WM_LBUTTONDBLCLK, keys, p))
        return;
    const POINT c = DeviceToCanvas(p);
    DisplayObject* pHit = HitTest(c.x, c.y);
    if (pHit == nullptr)
        return;
    if (pHit->isA() == ID_TEXTDOBJ) {
        ClearSelection();
        ClickSelect(pHit->GetObject(), true, 1);
        m_mode = MODE_NOTE_EDIT;
        UpdateCommandStates(Shell());
        ::SetCapture(HWindow);
    }
    // For a text note the mode is already MODE_NOTE_EDIT when its action runs below, as in
    // OpenNoteEdit.
    const int kind = (keys & MK_CONTROL) != 0 ? ACT_CTRL_LEFT_DBLCLK : ACT_LEFT_DBLCLK;
    // The action may delete the display (a broken goto line is redrawn).
    const std::string hint = pHit->selectedHint();
    if (pHit->action(c.x, c.y, kind) == 0)
        SetStatus(hint);
}

// ---- right button ----

void ObjectChild::EvRButtonDown(UINT keys, const POINT& p)
{
    const POINT c = DeviceToCanvas(p);
    // The right button does not disturb a band; the left button's release still ends it.
    if (m_mode == MODE_BAND)
        return;
    if (m_mode == MODE_PASTE) {
        PasteAt(c, 2);
        SayNothingPasted(IDS_PASTE_CANCELLED);
        return;
    }
    if (IsPageEditor() && m_mode != MODE_NOTE_EDIT)
        TakeNoteEditRects();
    if (m_mode == MODE_NOTE_ARMED || m_mode == MODE_NOTE_RECT) {
        // Only MODE_NOTE_RECT has an outline on the screen. In the armed mode this call would draw
        // one instead of erasing it.
        if (m_mode == MODE_NOTE_RECT)
            DrawOutlineRect(m_noteRect);
        ResetMode();
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        ClearSelection();
        return;
    }
    if (m_mode == MODE_NOTE_EDIT) {
        if (ForwardToNoteEdit(WM_RBUTTONDOWN, keys, p))
            return;
        EndTextEdit();
    }
    if (m_mode != MODE_IDLE)
        ResetMode();
    const bool exclusive = !IsShiftHeld(keys);
    DisplayObject* pHit = HitTest(c.x, c.y);
    UIObject* pHead = m_selection.Head();
    POINT screen = p;
    ::ClientToScreen(HWindow, &screen);
    // With a goto block at the head of the selection no menu is shown, and the press goes straight
    // to the right-button action at the end.
    if (pHead == nullptr || pHead->isA() != ID_GOTOBLOCK) {
        CanvasMenuServices& menus = Shell().Get<CanvasMenuServices>();
        if (pHit == nullptr) {
            menus.ShowPageMenu(screen);
        } else if (pHit->GetObject() != nullptr && pHit->GetObject()->isA() == ID_POWERBLOCK) {
            // The block is first offered the press as a left one; if it deals with that itself,
            // there is no selection and no menu. The command states are updated after the
            // selection and before the menu, so that they match the block clicked.
            if (pHit->action(c.x, c.y, ACT_LEFT_DOWN) == 0) {
                ClickSelect(pHit->GetObject(), exclusive, 1);
                UpdateCommandStates(Shell());
                menus.ShowBlockMenu(pHit->GetObject(), screen);
            }
        } else if (pHit->GetObject() != nullptr && pHit->GetObject()->isA() == ID_TEXTNOTE) {
            ClickSelect(pHit->GetObject(), exclusive, 1);
            UpdateCommandStates(Shell());
            menus.ShowPageMenu(screen);
        }
    }
    // A menu command may have removed what was under the mouse.
    pHit = HitTest(c.x, c.y);
    if (pHit != nullptr && pHit->GetObject() != nullptr && pHit->action(c.x, c.y, ACT_RIGHT_DOWN) == 0)
        ClickSelect(pHit->GetObject(), exclusive, 2);
}

void ObjectChild::EvRButtonDblClk(UINT, const POINT& p)
{
    const POINT c = DeviceToCanvas(p);
    if (DisplayObject* pHit = HitTest(c.x, c.y))
        pHit->action(c.x, c.y, ACT_RIGHT_DBLCLK);
}

// ---- modes started by the frame ----

void ObjectChild::BeginPaste()
{
    ::SetCapture(HWindow);
    ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    // The mode lasts until a click or a right press ends it, through PasteAt or, when another page
    // takes the paste, through ResetMode.
    m_mode = MODE_PASTE;
    // Said over what an earlier paste's end left on the status line.
    Shell().Get<HelperShellServices>().SetStatusText(CanvasString(IDS_PASTE_PROMPT).c_str(), true);
}

// Starts the sequence for a new note: armed here, the next press fixes the anchor and enters
// MODE_NOTE_RECT, moves stretch the outline, and the release creates the note and enters
// MODE_NOTE_EDIT.
void ObjectChild::BeginTextNote()
{
    ::SetCapture(HWindow);
    ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    m_mode = MODE_NOTE_ARMED;
}

void ObjectChild::CancelDrag()
{
    DragContext& drag = GetCanvasProcess().drag;
    if (m_mode == MODE_DRAGGING) {
        ResetMode();
        SetStatus(std::string());
        if (drag.dragged != nullptr) {
            if (!drag.IsImageDrag())
                GetBandList().Clear();
            else
                EndImageDrag();
        }
    }
    // This part runs whatever the pane's mode is, so a drag started in the palette is cancelled as
    // well.
    if (QvMainFrame* pFrame = FindMainFrame(Shell())) {
        if (auto* pPalette = dynamic_cast<QvInTabWnd*>(pFrame->GetPaletteWnd()))
            pPalette->CancelDrag();
        // The frame's drag of this pane's block image ends with it: a later
        // end drops nothing.
        if (pFrame->IsDragging())
            pFrame->CancelDrag();
    }
}

// ---- drags ----

bool ObjectChild::StartImageDrag(const POINT& c)
{
    ::SetCapture(HWindow);
    // Ends any earlier image drag first; m_hDragImage is overwritten below, and the old list would
    // be lost undestroyed.
    EndImageDrag();
    auto* pBlock = static_cast<PowerBlock*>(m_pPressed->GetObject());
    const int index = BlockImageIndex(pBlock->GetType());
    if (m_pResizedIconIL != nullptr && m_pResizedIconIL->m_hImageList != nullptr) {
        HIMAGELIST hSource = m_pResizedIconIL->m_hImageList;
        // The image and its mask copied into a list of their own: the
        // image laid over itself through its mask is the image, and the
        // copy stays with the drawing system (an icon made and destroyed
        // on the way costs round trips to the window server).
        m_hDragImage = ::ImageList_Merge(hSource, index, hSource, index, 0, 0);
        if (m_hDragImage == nullptr) {
            int cx = 0;
            int cy = 0;
            ::ImageList_GetIconSize(hSource, &cx, &cy);
            m_hDragImage = ::ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, 1, 0);
        }
    }
    // With snapping on, the image starts at a grid point. The point is snapped in canvas units,
    // then turned back into client pixels and finally into screen coordinates for the frame.
    POINT start = IsSnapOn() ? SnapToGrid(c) : c;
    start = CanvasToDevice(start);
    ::ClientToScreen(HWindow, &start);
    QvMainFrame* pFrame = FindMainFrame(Shell());
    // False tells EvMouseMove to drag an outline instead; whatever was made of the image is
    // released first.
    if (pFrame == nullptr || m_hDragImage == nullptr) {
        EndImageDrag();
        return false;
    }
    pFrame->BeginDrag(m_hDragImage, start.x, start.y, 0, nullptr, 1);
    return true;
}

void ObjectChild::EndImageDrag()
{
    // The drag ends before its image list is destroyed. Clearing the handle makes a second call
    // harmless to the list, which matters because StartImageDrag and CancelDrag call this as well.
    QvEndImageDrag();
    if (m_hDragImage != nullptr) {
        ::ImageList_Destroy(m_hDragImage);
        m_hDragImage = nullptr;
    }
}

// Serves both the moves and the release of an outline drag. A move answers 1 in all cases; a
// release answers 0, with a beep, if the target refused, the dragged display was lost or no pane
// took the drop.
int ObjectChild::DragOver(bool dropping, POINT p)
{
    DragContext& drag = GetCanvasProcess().drag;
    BandList& bands = GetBandList();
    POINT screen = p;
    ::ClientToScreen(HWindow, &screen);
    ChildWindow* pTarget = PaneAtScreenPoint(screen);
    POINT at = screen;
    int answer = DROP_NO_TARGET;
    if (pTarget != nullptr) {
        ::ScreenToClient(pTarget->GetHandle(), &at);
        answer = pTarget->QueryDrop(drag, at.x, at.y);
    }
    // During a move a refusing pane still gets its outline; the refusal counts only at the
    // release.
    if (answer == DROP_ACCEPTED || answer == DROP_REFUSED) {
        if (!dropping) {
            pTarget->Outline(drag, bands, at.x, at.y);
            return 1;
        }
        bands.Clear();
        if (answer == DROP_REFUSED) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            return 0;
        }
        ActivateForDrop(*pTarget, drag);
        // The activation may have rebuilt the source pane without a display for this object, and
        // then there is nothing left to drop.
        if (drag.dragged == nullptr) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            return 0;
        }
        pTarget->Drop(drag, at.x, at.y);
        return 1;
    }
    // An answer above DROP_ACCEPTED ends the call as a success, without an outline or a Drop call,
    // and leaves the bands as they are.
    if (answer > DROP_ACCEPTED)
        return 1;
    bands.Clear();
    if (!dropping)
        return 1;
    ::MessageBeep(MB_ICONEXCLAMATION);
    return 0;
}

LRESULT ObjectChild::PaletteDrop(WPARAM wParam, LPARAM lParam)
{
    // The halves are read as signed numbers, because screen coordinates can be negative on a
    // monitor left of or above the main one: a low word of 0xFFF6 is -10, not 65526.
    const POINT screen = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // The frame sends the drop to the pane under the pointer; the point is
    // where the image's icon stood, which may reach above or left of it.
    ObjectChild* pTarget = this;
    POINT at = screen;
    ::ScreenToClient(pTarget->GetHandle(), &at);
    if (auto* pIcon = reinterpret_cast<PowerBlockIcon*>(wParam)) {
        ActivateProgramWindowOf(*pTarget);
        pTarget->AddBlockFromPalette(pIcon, pTarget->DeviceToCanvas(at));
        ClickSelect(pIcon, false, 1);
        return 0;
    }
    // Without an icon the drop ends this process's image drag of a block.
    DragContext& drag = GetCanvasProcess().drag;
    if (drag.IsImageDrag())
        ActivateForDrop(*pTarget, drag);
    else
        ActivateProgramWindowOf(*pTarget);
    const POINT c = pTarget->DeviceToCanvas(at);
    // The class is read after the activation, from the display found again. It stays 0 if that is
    // gone or no image drag is running, and the drop then ends in a beep.
    const int cls = drag.IsImageDrag() && drag.dragged != nullptr && drag.dragged->GetObject() != nullptr
                        ? drag.dragged->GetObject()->isA()
                        : 0;
    if (cls == ID_POWERBLOCK || cls == ID_TEXTNOTE)
        pTarget->MoveObjects(drag, c);
    else
        ::MessageBeep(MB_ICONEXCLAMATION);
    return 0;
}

LRESULT ObjectChild::PaletteDragOver(LPARAM lParam)
{
    // lParam points to the caller's own point, in this pane's client pixels, which is changed in
    // place so that the drag image jumps from grid point to grid point. With snapping off it stays
    // as it came.
    auto* pPoint = reinterpret_cast<POINT*>(lParam);
    if (pPoint != nullptr && IsSnapOn())
        *pPoint = CanvasToDevice(SnapToGrid(DeviceToCanvas(*pPoint)));
    return 0;
}
