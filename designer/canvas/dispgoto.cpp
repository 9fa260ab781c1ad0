// The displays of goto lines and output connectors: a connector's box with
// its output's state, a line's segments, the handles at their ends and the
// label of a labelled stub.
#include <cstdio>
#include <cstring>

#include "canvas/canvasshell.h"
#include "canvas/canvstr.h"
#include "canvas/displays.h"
#include "canvas/objchild.h"
#include "canvas/updcodes.h"
#include "objects/goto.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "uirsrc.h"

namespace {

// Gives the target block's own name, or its definition's name when definition is true. A missing
// target or name gives an empty string, so callers can measure or format the result without a
// test.
const char* GotoTargetName(const Goto& line, bool definition)
{
    const PowerBlock* pTarget = line.GetTarget();
    if (pTarget == nullptr)
        return "";
    if (!definition)
        return pTarget->GetName();
    return pTarget->GetInfo() != nullptr && pTarget->GetInfo()->Name != nullptr ? pTarget->GetInfo()->Name : "";
}

// The brush is borrowed, either from the application's table or from the stock objects, so the
// caller must not delete it. An unknown name still draws, in black.
HBRUSH GotoNamedBrush(ObjectChild& canvas, const char* name)
{
    const BrushObject* pBrush = canvas.Shell().Get<DrawingServices>().GetBrushes().Find(name);
    return pBrush != nullptr ? pBrush->GetBrush() : static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
}

// Borrowed in the same way as the brush, with the stock black pen for an unknown name.
HPEN GotoNamedPen(ObjectChild& canvas, const char* name)
{
    const PenObject* pPen = canvas.Shell().Get<DrawingServices>().GetPens().Find(name);
    return pPen != nullptr ? pPen->GetPen() : static_cast<HPEN>(::GetStockObject(BLACK_PEN));
}

}  // namespace

// ---- GotoBlockObject ----

GotoBlockObject::GotoBlockObject(ObjectChild* pCanvas, GotoBlock* pConnector, const RECT& rect, PowerBlock* pBlock)
    : DisplayObject(pCanvas, pConnector, rect), m_pBlock(pBlock)
{
    // The display stands for the connector but depends on the block too, so it is registered with
    // both; refersTo answers for the same two objects.
    AlsoRegisterWith(pBlock);
}

int GotoBlockObject::isA() const
{
    return ID_GOTOBLOCKOBJECT;
}

int GotoBlockObject::layer() const
{
    // Shares the number 5 with the handles of a line, while segments have 4 and labels 3.
    return 5;
}

bool GotoBlockObject::refersTo(const UIObject* pObject) const
{
    return pObject == GetObject() || pObject == m_pBlock;
}

void GotoBlockObject::draw(HDC hDC, const RECT*, const RECT* pClip)
{
    ObjectChild& canvas = *GetCanvas();
    auto* pConnector = static_cast<GotoBlock*>(GetObject());
    const bool selected = canvas.IsSelected(pConnector);
    FontObject* pFont = canvas.GetFont();
    UseGdiObject font(hDC, pFont != nullptr ? pFont->GetFont() : nullptr);
    const RECT& r = m_rect;
    // A square rectangle selects the small form: one filled box that shows only whether it is
    // selected. It returns before the block is asked about its output, so m_pBlock is needed only
    // for the wide form.
    if (r.right - r.left == r.bottom - r.top) {
        ::FillRect(hDC, &r, GotoNamedBrush(canvas, selected ? "selected_gotoblock" : "normal_gotoblock"));
        return;
    }
    const char* output = pConnector->GetOutputName();
    int state = 0;
    {
        // The block's program is made the current one just for this query, and the scope ends
        // before any drawing starts.
        ModelProgramScope asked(m_pBlock->getProgram());
        state = ZelSDOIsOutputOptionalApplicable(m_pBlock->GetType(), m_pBlock->GetHandle(), output);
    }
    // Either flag alone is enough for the plain face colour: the output may be left blank, or it
    // is already connected.
    if (state & (ZEL_SDO_EXIT_MAY_BE_BLANK | ZEL_SDO_EXIT_CONNECTED)) {
        ::FillRect(hDC, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    } else {
        // A required output still open: a magenta checkerboard.
        static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        HBITMAP hPattern = ::CreateBitmap(8, 8, 1, 1, kChecker);
        HBRUSH hChecker = ::CreatePatternBrush(hPattern);
        // GDI paints the 0 bits of a monochrome pattern in the text colour and the 1 bits in the
        // background colour, so both are set before the fill and put back after it.
        const COLORREF oldText = ::SetTextColor(hDC, RGB(255, 0, 255));
        const COLORREF oldBack = ::SetBkColor(hDC, ::GetSysColor(COLOR_BTNFACE));
        ::FillRect(hDC, &r, hChecker);
        ::SetTextColor(hDC, oldText);
        ::SetBkColor(hDC, oldBack);
        ::DeleteObject(hChecker);
        ::DeleteObject(hPattern);
    }
    // One pen draws the bottom and right edges, the other the top and left, and selection swaps
    // them. Both are created outside the inner block so that the block's end takes them out of the
    // context before they are deleted.
    HPEN hLight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN hDark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    {
        // Raised, or sunken while selected.
        UseGdiObject pen(hDC, selected ? hLight : hDark);
        ::MoveToEx(hDC, r.left, r.bottom - 1, nullptr);
        ::LineTo(hDC, r.right - 1, r.bottom - 1);
        ::LineTo(hDC, r.right - 1, r.top);
        ::SelectObject(hDC, selected ? hDark : hLight);
        ::LineTo(hDC, r.left, r.top);
        ::LineTo(hDC, r.left, r.bottom - 1);
    }
    ::DeleteObject(hLight);
    ::DeleteObject(hDark);
    // An output without a name keeps its box and edge but has no text to write.
    if (*output == '\0')
        return;
    // The text is held to the part of the box inside pClip. When the two do not meet,
    // IntersectRect leaves an empty rectangle and no text appears.
    RECT clip = r;
    if (pClip != nullptr)
        ::IntersectRect(&clip, &r, pClip);
    const int padding = canvas.GetBlockMetrics().connectorPadding;
    // With right alignment the x coordinate is where the text ends: right edge 200 and padding 4
    // end it at 196. A name too long for the box therefore loses its beginning, not its end.
    const UINT oldAlign = ::SetTextAlign(hDC, TA_RIGHT | TA_TOP);
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF oldText = ::SetTextColor(hDC, ::GetSysColor(COLOR_WINDOWTEXT));
    ::ExtTextOutA(hDC, r.right - padding, r.top, ETO_CLIPPED, &clip, output, static_cast<UINT>(std::strlen(output)),
                  nullptr);
    ::SetTextColor(hDC, oldText);
    ::SetBkMode(hDC, oldMode);
    ::SetTextAlign(hDC, oldAlign);
}

std::string GotoBlockObject::hoverHint() const
{
    return CanvasString(GetCanvas()->GetSelection().Head() == GetObject() ? IDS_HINT_SELECT_TARGET
                                                                          : IDS_HINT_CONNECT_OUTPUT);
}

std::string GotoBlockObject::selectedHint() const
{
    return CanvasString(IDS_HINT_SELECT_TARGET);
}

// ---- GotoLineDisplay ----

GotoLineDisplay::GotoLineDisplay(ObjectChild* pCanvas, Segment* pSegment, const RECT& rect, Goto* pGoto)
    : DisplayObject(pCanvas, pSegment, rect), m_pGoto(pGoto)
{
    // Registering with the goto as well as the segment lets one update sent for the goto reach the
    // displays of all its segments, which EditSegments depends on.
    AlsoRegisterWith(pGoto);
}

bool GotoLineDisplay::refersTo(const UIObject* pObject) const
{
    return pObject == GetObject() || pObject == m_pGoto;
}

bool GotoLineDisplay::IsStub() const
{
    // The actions and the editing hints test this first, since a stub's segments are not broken or
    // joined by hand.
    return m_pGoto->TestFlags(GF_STUB | GF_LABELLED);
}

bool GotoLineDisplay::IsGotoSelected() const
{
    return GetCanvas()->IsSelected(m_pGoto);
}

bool GotoLineDisplay::IsCanvasDragging() const
{
    return GetCanvas()->GetMode() == MODE_DRAGGING;
}

// Runs one change to the goto's segments between removing its displays and adding them again, so
// that no display is left holding a segment the edit has done away with. The caller's edit must
// not use the display, which is gone by then; it gets the goto and the segment as arguments and
// captures other values by copy.
template <class Edit>
int GotoLineDisplay::EditSegments(Edit edit)
{
    // Removing the goto's displays deletes this one: keep what is needed.
    Goto* pGoto = m_pGoto;
    auto* pSegment = static_cast<Segment*>(GetObject());
    ShellServices& shell = GetCanvas()->Shell();
    shell.Get<UpdateServices>().BroadcastUpdate(pGoto, UPDATE_REMOVE_QUIETLY, 0);
    edit(*pGoto, pSegment);
    shell.Get<UpdateServices>().BroadcastUpdate(pGoto, UPDATE_ADD_AGAIN, 0);
    // The hint on the status line belonged to a display that has been removed, so it is cleared.
    shell.Get<HelperShellServices>().SetStatusText("", false);
    return 1;
}

// ---- LineSegmentObject ----

LineSegmentObject::LineSegmentObject(ObjectChild* pCanvas, Segment* pSegment, const RECT& rect, Goto* pGoto,
                                     bool horizontal)
    : GotoLineDisplay(pCanvas, pSegment, rect, pGoto), m_horizontal(horizontal)
{
}

int LineSegmentObject::isA() const
{
    return ID_LINESEGMENTOBJECT;
}

int LineSegmentObject::layer() const
{
    return 4;
}

void LineSegmentObject::draw(HDC hDC, const RECT*, const RECT*)
{
    ObjectChild& canvas = *GetCanvas();
    // During a drag a selected line goes back to its ordinary pen.
    const bool selectedPen = IsGotoSelected() && !IsCanvasDragging();
    const char* pen = selectedPen ? "selected_goto" : IsStub() ? "stub_goto" : "normal_goto";
    UseGdiObject use(hDC, GotoNamedPen(canvas, pen));
    // In transparent mode the gaps of a broken pen style show what lies beneath instead of being
    // filled.
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    const RECT& r = m_rect;
    if (m_horizontal) {
        // The line runs along the middle of its rectangle: top 20 and bottom 25 give y = 20 + 5 /
        // 2 = 22.
        const long y = r.top + (r.bottom - r.top) / 2;
        ::MoveToEx(hDC, r.left, y, nullptr);
        ::LineTo(hDC, selectedPen ? r.right : r.right + 1, y);
    } else {
        const long x = r.left + (r.right - r.left) / 2;
        ::MoveToEx(hDC, x, r.top, nullptr);
        ::LineTo(hDC, x, r.bottom);
    }
    ::SetBkMode(hDC, oldMode);
}

int LineSegmentObject::action(int x, int y, int kind)
{
    if (kind != ACT_LEFT_DBLCLK || IsStub())
        return 0;
    ObjectChild& canvas = *GetCanvas();
    // Until the canvas reports a second click, a double-click only selects the goto and returns 0;
    // breaking the segment takes a double-click after that.
    if (canvas.GetSecondClick() != 1) {
        canvas.ClickSelect(GetGoto(), false, 3);
        return 0;
    }
    // The click is converted to model coordinates while the canvas can still be reached through
    // this display, and the lambda carries the two numbers by value.
    const long mx = canvas.CanvasToModelX(x);
    const long my = canvas.CanvasToModelY(y);
    return EditSegments([mx, my](Goto& line, Segment* pSegment) { line.BreakSegment(pSegment, mx, my); });
}

std::string LineSegmentObject::hoverHint() const
{
    ObjectChild& canvas = *GetCanvas();
    if (!IsGotoSelected() || IsStub()) {
        char text[300];
        // The format comes from the string table and takes the target's definition name first and
        // its own name second. A longer text is cut to 299 characters and stays terminated.
        std::snprintf(text, sizeof text, CanvasString(IDS_HINT_CONNECTED_TO).c_str(), GotoTargetName(*GetGoto(), true),
                      GotoTargetName(*GetGoto(), false));
        return text;
    }
    if (canvas.GetSecondClick() == 1)
        return CanvasString(IDS_HINT_BREAK_DBLCLK);
    // The offer to break the line is made only while the goto is the sole selected object.
    if (canvas.GetSelection().getItemsInContainer() == 1)
        return CanvasString(IDS_HINT_BREAK_CLICK);
    return {};
}

std::string LineSegmentObject::selectedHint() const
{
    if (IsStub())
        return {};
    return CanvasString(GetCanvas()->GetSecondClick() == 1 ? IDS_HINT_BREAK_DBLCLK : IDS_HINT_BREAK_CLICK);
}

std::string LineSegmentObject::dragHint() const
{
    return CanvasString(IDS_HINT_REROUTING);
}

// ---- LineBlockObject ----

LineBlockObject::LineBlockObject(ObjectChild* pCanvas, Segment* pSegment, const RECT& rect, Goto* pGoto)
    : GotoLineDisplay(pCanvas, pSegment, rect, pGoto)
{
}

int LineBlockObject::isA() const
{
    return ID_LINEBLOCKOBJECT;
}

int LineBlockObject::layer() const
{
    return 5;
}

void LineBlockObject::draw(HDC hDC, const RECT*, const RECT*)
{
    ObjectChild& canvas = *GetCanvas();
    // The handle is visible only in the state in which a double-click on it would join segments,
    // and it disappears for the length of a drag.
    if (IsGotoSelected() && !IsStub() && canvas.GetSecondClick() == 1 && !IsCanvasDragging())
        ::FillRect(hDC, &m_rect, GotoNamedBrush(canvas, "goto_line_block"));
}

int LineBlockObject::action(int, int, int kind)
{
    if (kind != ACT_LEFT_DBLCLK || IsStub())
        return 0;
    ObjectChild& canvas = *GetCanvas();
    // Follows the same two steps as a line segment: select first, edit on a later double-click.
    if (canvas.GetSecondClick() != 1) {
        canvas.ClickSelect(GetGoto(), false, 3);
        return 0;
    }
    // The segment passed to the edit is the one this handle was made for, so the handle decides
    // where the line is joined.
    return EditSegments([](Goto& line, Segment* pSegment) { line.JoinSegments(pSegment); });
}

std::string LineBlockObject::hoverHint() const
{
    ObjectChild& canvas = *GetCanvas();
    if (!IsGotoSelected() || IsStub())
        return {};
    // These tests mirror those in action, so the hint promises a join only when a double-click
    // would perform it.
    if (canvas.GetSecondClick() == 1)
        return CanvasString(IDS_HINT_JOIN_DBLCLK);
    if (canvas.GetSelection().getItemsInContainer() == 1)
        return CanvasString(IDS_HINT_SEGMENTS_CLICK);
    return {};
}

std::string LineBlockObject::selectedHint() const
{
    if (IsStub())
        return {};
    return CanvasString(GetCanvas()->GetSecondClick() == 1 ? IDS_HINT_JOIN_DBLCLK : IDS_HINT_BREAK_CLICK);
}

// ---- LineLabelObject ----

LineLabelObject::LineLabelObject(ObjectChild* pCanvas, Goto* pGoto, const RECT& rect)
    : DisplayObject(pCanvas, pGoto, rect)
{
}

int LineLabelObject::isA() const
{
    return ID_LINELABELOBJECT;
}

int LineLabelObject::layer() const
{
    return 3;
}

void LineLabelObject::draw(HDC hDC, const RECT*, const RECT* pClip)
{
    ObjectChild& canvas = *GetCanvas();
    FontObject* pFont = canvas.GetFont();
    UseGdiObject font(hDC, pFont != nullptr ? pFont->GetFont() : nullptr);
    // The label shows the target block's own name; without a target the text is empty and its
    // width is 0.
    const char* text = GotoTargetName(*static_cast<Goto*>(GetObject()), false);
    const int length = static_cast<int>(std::strlen(text));
    SIZE size = {0, 0};
    {
        // The paint context may be scaled, so the width comes from the measuring context with the
        // same font. A text 45 wide on a label starting at 30 puts the right edge at 75.
        HDC hMeasure = canvas.GetMeasuringDC();
        UseGdiObject measured(hMeasure, pFont != nullptr ? pFont->GetFont() : nullptr);
        ::GetTextExtentPoint32A(hMeasure, text, length, &size);
    }
    // The label fits its text at every drawing, as wide at every zoom; the
    // grid follows it.
    if (m_rect.right != m_rect.left + size.cx)
        canvas.MoveDisplay(*this, RECT{m_rect.left, m_rect.top, m_rect.left + size.cx, m_rect.bottom});
    ::FillRect(hDC, &m_rect, GotoNamedBrush(canvas, "goto_label_background"));
    // Taken after the label has been fitted to its text, so the clip starts from the new width and
    // not the old one.
    RECT clip = m_rect;
    UINT options = ETO_CLIPPED;
    RECT common;
    // The clip is narrowed only when pClip really overlaps the label; otherwise the label's whole
    // rectangle remains the limit.
    if (pClip != nullptr && ::IntersectRect(&common, &m_rect, pClip)) {
        clip = common;
        options |= ETO_OPAQUE;
    }
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF oldText = ::SetTextColor(hDC, ::GetSysColor(COLOR_WINDOWTEXT));
    ::ExtTextOutA(hDC, m_rect.left, m_rect.top, options, &clip, text, static_cast<UINT>(length), nullptr);
    ::SetTextColor(hDC, oldText);
    ::SetBkMode(hDC, oldMode);
}
