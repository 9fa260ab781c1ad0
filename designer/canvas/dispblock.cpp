// The block display (labels, icon and its finished frame) and the branch
// lines from a block's icon to its output connectors.
#include <cstring>
#include <new>

#include "canvas/canvasshell.h"
#include "canvas/canvstr.h"
#include "canvas/displays.h"
#include "canvas/objchild.h"
#include "canvas/updcodes.h"
#include "objects/icons.h"
#include "objects/objstr.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uihelp.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "uirsrc.h"

namespace {

// The width is that of the font selected in hDC at the time, so the caller selects the display's
// font first. If the measurement fails, the width stays 0.
int BlockTextWidth(HDC hDC, const char* text)
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hDC, text, static_cast<int>(std::strlen(text)), &size);
    return size.cx;
}

// A missing definition or name gives an empty string, never null, because callers hand the result
// straight to strlen and strcmp.
const char* DefinitionNameOf(const PowerBlock& block)
{
    return block.GetInfo() != nullptr && block.GetInfo()->Name != nullptr ? block.GetInfo()->Name : "";
}

}  // namespace

// ---- PowerBlockObject ----

PowerBlockObject::PowerBlockObject(ObjectChild* pCanvas, PowerBlock* pBlock, const RECT& rect)
    : DisplayObject(pCanvas, pBlock, rect)
{
    // Without a canvas window the parts are not measured here; draw lays them out again each time
    // in any case.
    if (pCanvas != nullptr && pCanvas->GetHandle() != nullptr)
        LayOutMeasured();
}

int PowerBlockObject::isA() const
{
    return ID_POWERBLOCKOBJECT;
}

PowerBlock* PowerBlockObject::GetBlock() const
{
    return static_cast<PowerBlock*>(GetObject());
}

// Measures with the canvas's font in the measuring context rather than the one being painted. The
// font object has to stay in scope until Layout has taken both text widths.
void PowerBlockObject::LayOutMeasured()
{
    ObjectChild& canvas = *GetCanvas();
    HDC hMeasure = canvas.GetMeasuringDC();
    FontObject* pFont = canvas.GetFont();
    UseGdiObject font(hMeasure, pFont != nullptr ? pFont->GetFont() : nullptr);
    Layout(hMeasure);
}

// Stacks name, icon and type downwards, each band starting from the bottom of the part fitted
// before it, so the three steps cannot change places. With top 100, label height 12, gap 2 and
// icon width 32, the bands are 100 to 112, 114 to 146 and 148 to 160, provided each fitted part
// keeps its band's height.
void PowerBlockObject::Layout(HDC hDC)
{
    const BlockMetrics m = GetCanvas()->GetBlockMetrics();
    const PowerBlock& block = *GetBlock();
    const RECT r = m_rect;
    RECT band = {r.left, r.top, r.right, r.top + m.labelHeight};
    // The 2 extra units leave one on each side of the text, which draw starts at left + 1.
    ShrinkRectToSize(band, BlockTextWidth(hDC, block.GetName()) + 2, 0, m_name);
    band = {r.left, m_name.bottom + m.labelGap, r.right, m_name.bottom + m.labelGap + m.iconWidth};
    ShrinkRectToSize(band, m.iconWidth, 0, m_icon);
    band = {r.left, m_icon.bottom + m.labelGap, r.right, m_icon.bottom + m.labelGap + m.labelHeight};
    ShrinkRectToSize(band, BlockTextWidth(hDC, DefinitionNameOf(block)) + 2, 0, m_type);
    // The part reaching furthest left is taken as the widest and gives the display both its side
    // edges. This relies on the parts being centred on one axis; top and bottom stay as they were.
    const RECT* pWidest = &m_name;
    if (m_icon.left < pWidest->left)
        pWidest = &m_icon;
    if (m_type.left < pWidest->left)
        pWidest = &m_type;
    m_rect.left = pWidest->left;
    m_rect.right = pWidest->right;
}

void PowerBlockObject::draw(HDC hDC, const RECT*, const RECT*)
{
    ObjectChild& canvas = *GetCanvas();
    PowerBlock& block = *GetBlock();
    ShellServices& shell = canvas.Shell();
    FontObject* pFont = canvas.GetFont();
    UseGdiObject font(hDC, pFont != nullptr ? pFont->GetFont() : nullptr);
    // A new name fits at the next drawing, measured as at every zoom.
    LayOutMeasured();

    int mode = TRANSPARENT;
    COLORREF background = ::GetBkColor(hDC);
    COLORREF text = ::GetSysColor(COLOR_CAPTIONTEXT);
    const BrushObject* pMark = nullptr;
    // The current block's mark wins over a breakpoint's, and either wins over the selection
    // colours. If the named brush is not in the table, the block is coloured as if it had no mark.
    if (block.GetFlags() & PBF_CURRENT)
        pMark = shell.Get<DrawingServices>().GetBrushes().Find("powerblock_current");
    else if (block.GetFlags() & PBF_BREAKPOINT)
        pMark = shell.Get<DrawingServices>().GetBrushes().Find("powerblock_breakpoint");
    if (pMark != nullptr) {
        mode = OPAQUE;
        background = pMark->GetColour();
    } else if (canvas.IsSelected(&block)) {
        mode = OPAQUE;
        background = ::GetSysColor(COLOR_ACTIVECAPTION);
    } else {
        // Caption text colour is kept only on a filled background; a plain block is written
        // transparently in the window text colour.
        text = ::GetSysColor(COLOR_WINDOWTEXT);
    }
    const int oldMode = ::SetBkMode(hDC, mode);
    const COLORREF oldBackground = ::SetBkColor(hDC, background);
    const COLORREF oldText = ::SetTextColor(hDC, text);
    const char* name = block.GetName();
    const char* type = DefinitionNameOf(block);
    ::TextOutA(hDC, m_name.left + 1, m_name.top, name, static_cast<int>(std::strlen(name)));
    ::TextOutA(hDC, m_type.left + 1, m_type.top, type, static_cast<int>(std::strlen(type)));
    ::SetTextColor(hDC, oldText);
    ::SetBkColor(hDC, oldBackground);
    ::SetBkMode(hDC, oldMode);

    // A block with a definition of its own and no palette icon (the End
    // block of a SuperBlock or Verification Block page) draws the bitmap
    // its definition names.
    BitmapObject* pBitmap = nullptr;
    // A palette icon takes precedence, and the definition's bitmap is tried only when the block
    // has no icon at all.
    if (Icon* pIcon = block.GetIcon())
        pBitmap = pIcon->GetBitmap(shell.Get<DrawingServices>().GetBitmaps());
    else if (const PowerBlockInfo* pInfo = block.GetInfo())
        if (pInfo->Bitmap != nullptr && pInfo->Bitmap[0] != '\0')
            pBitmap = shell.Get<DrawingServices>().GetBitmaps().Get(pInfo->Bitmap);
    if (pBitmap != nullptr && pBitmap->GetBitmap() != nullptr)
        DrawBitmapWithPalette(hDC, pBitmap->GetBitmap(), m_icon);

    // The finished state is decided now and only stored by the model,
    // which tells nobody: no repaint can follow from here.
    const bool finished = block.UpdateFinished() != 0;
    // Remembers which of the two frames this drawing used, from the same value that picks the pen
    // below.
    m_bDrewFinished = finished;
    const PenObject* pPen = shell.Get<DrawingServices>().GetPens().Find(finished ? "gray_frame" : "pink_frame");
    UseGdiObject pen(hDC, pPen != nullptr ? pPen->GetPen() : nullptr);
    // The frame is drawn after the bitmap so that it lies on top, and the first corner is repeated
    // to close it.
    const POINT frame[5] = {{m_icon.right, m_icon.top},
                            {m_icon.left, m_icon.top},
                            {m_icon.left, m_icon.bottom},
                            {m_icon.right, m_icon.bottom},
                            {m_icon.right, m_icon.top}};
    ::Polyline(hDC, frame, 5);
}

bool PowerBlockObject::hitTest(int x, int y) const
{
    const POINT p = {x, y};
    // The gaps between the labels and the icon, and the space beside a narrow part, do not count
    // as a hit. PtInRect also leaves out the right and bottom edges.
    return ::PtInRect(&m_name, p) || ::PtInRect(&m_icon, p) || ::PtInRect(&m_type, p);
}

bool PowerBlockObject::intersects(const RECT& rect) const
{
    // The whole rectangle is a quick first test. A rectangle lying only in a gap between two parts
    // passes it but meets none of the three, and so does not intersect.
    return DisplayRectsMeet(rect, m_rect) &&
           (DisplayRectsMeet(rect, m_name) || DisplayRectsMeet(rect, m_icon) || DisplayRectsMeet(rect, m_type));
}

int PowerBlockObject::isBlockDisplay() const
{
    return 1;
}

RECT PowerBlockObject::outlineRect() const
{
    return m_icon;
}

// Returns 1 when the click has been dealt with and 0 when it has not. A right double-click counts
// as dealt with although nothing happens.
int PowerBlockObject::action(int, int, int kind)
{
    PowerBlock* pBlock = GetBlock();
    // The block and the shell are fetched while this display surely exists; after EditProperties
    // only these locals may be used, not the members.
    ShellServices& shell = GetCanvas()->Shell();
    if (kind == ACT_RIGHT_DBLCLK)
        return 1;
    if (kind == ACT_CTRL_LEFT_DBLCLK && pBlock->GetType() == PBT_PAGE_LINK) {
        Program* pProgram = pBlock->getProgram();
        const char* pPageName = DefinitionNameOf(*pBlock);
        Page* pPage = nullptr;
        if (pProgram != nullptr)
            for (ListIterator it(pProgram->GetPages()); it && pPage == nullptr;) {
                // The link is resolved by comparing names with case, and the first page in the
                // list that matches ends the search.
                Page& page = static_cast<Page&>(it++);
                if (std::strcmp(page.GetName(), pPageName) == 0)
                    pPage = &page;
            }
        if (pPage != nullptr) {
            // A page already on show has its window brought forward; a second window is not opened
            // for it.
            if (TWindow* pWindow = shell.Get<PageWindowServices>().FindPageWindow(pPage)) {
                shell.Get<PageWindowServices>().SetActivePage(pPage);
                shell.Get<PageWindowServices>().ActivatePageWindow(pWindow);
            } else {
                shell.Get<PageWindowServices>().OpenPageWindow(pPage);
            }
            return 1;
        }
        // A link whose page was not found acts like a plain double-click, so its properties open
        // instead.
        kind = ACT_LEFT_DBLCLK;
    }
    if (kind == ACT_CTRL_LEFT_DBLCLK && pBlock->GetType() == PBT_CUSTOM)
        return ZelOpenCustomPB(DefinitionNameOf(*pBlock));
    if (kind != ACT_LEFT_DBLCLK && kind != ACT_CTRL_LEFT_DBLCLK)
        return 0;
    // The sheet's OK removes and adds the block's displays everywhere and
    // brings its gotos in line with the model; this display may be gone.
    bool changed = false;
    {
        // Confirmed as cancelled, the block stays selected.
        KeepSelected keep(pBlock);
        pBlock->EditProperties(&changed);
    }
    // A changed block has already had its displays replaced by the sheet, so only an unchanged one
    // is redrawn here.
    if (!changed)
        shell.Get<UpdateServices>().BroadcastUpdate(pBlock, UPDATE_REDRAW, 0);
    return 1;
}

std::string PowerBlockObject::hoverHint() const
{
    // With an output connector at the head of the selection, the hint speaks of connecting to this
    // block instead of describing it.
    const UIObject* pHead = GetCanvas()->GetSelection().Head();
    if (pHead != nullptr && pHead->isA() == ID_GOTOBLOCK)
        return CanvasString(IDS_HINT_CONNECT_TO_BLOCK);
    const char* pText = GetBlock()->GetDescription();
    if (pText == nullptr)
        return {};
    // At most 127 characters are read, then the text is cut at its first line end: "Ramp\r\nHolds"
    // gives "Ramp". Without a carriage return, find gives npos and the whole piece is kept.
    std::string hint(pText, ::strnlen(pText, 127));
    return hint.substr(0, hint.find('\r'));
}

std::string PowerBlockObject::dragHint() const
{
    return CanvasString(IDS_HINT_BLOCK_DRAG);
}

std::string PowerBlockObject::selectedHint() const
{
    return CanvasString(IDS_HINT_BLOCK_SELECTED);
}

// ---- BranchObject ----

BranchObject::BranchObject(ObjectChild* pCanvas, PowerBlock* pBlock, const RECT& rect, POINT start, int count,
                           const POINT* pEnds)
    : DisplayObject(pCanvas, pBlock, rect), m_start(start)
{
    // With no ends to copy the object stays without branches, and draw then returns at once.
    if (count <= 0 || pEnds == nullptr)
        return;
    m_pEnds = new (std::nothrow) POINT[count];
    if (m_pEnds == nullptr) {
        UIMessageBoxRes(IDS_CANVAS_NOMEM_BRANCHES, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The ends are copied, so the caller's array need not outlive the constructor. The count is
    // set last, so that it never promises points that could not be allocated.
    std::memcpy(m_pEnds, pEnds, sizeof(POINT) * count);
    m_count = count;
}

BranchObject::~BranchObject()
{
    delete[] m_pEnds;
}

int BranchObject::isA() const
{
    return ID_BRANCHOBJECT;
}

bool BranchObject::hitTest(int, int) const
{
    // Branch lines cannot be picked with the mouse.
    return false;
}

namespace {

void BranchLine(HDC hDC, long x1, long y1, long x2, long y2)
{
    ::MoveToEx(hDC, x1, y1, nullptr);
    ::LineTo(hDC, x2, y2);
}

}  // namespace

void BranchObject::draw(HDC hDC, const RECT* pPlacement, const RECT*)
{
    if (m_count == 0)
        return;
    POINT* pEnds = new (std::nothrow) POINT[m_count];
    if (pEnds == nullptr) {
        UIMessageBoxRes(IDS_CANVAS_NOMEM_BRANCHES, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // A placement shifts the points, so the work is done on a copy and m_pEnds stays as it was for
    // the next drawing.
    std::memcpy(pEnds, m_pEnds, sizeof(POINT) * m_count);
    POINT s = m_start;
    if (pPlacement != nullptr) {
        const long dx = pPlacement->right / 2 - pPlacement->left;
        const long dy = pPlacement->bottom / 2 - pPlacement->top;
        s.x += dx;
        s.y += dy;
        for (int i = 0; i < m_count; ++i) {
            pEnds[i].x += dx;
            pEnds[i].y += dy;
        }
    }
    // The trunk runs down the middle of the display's rectangle: left 40 and right 61 give 40 + 21
    // / 2 = 50.
    const long m = m_rect.left + (m_rect.right - m_rect.left) / 2;
    // The trunk spans the first to the last end, so the ends have to be in vertical order for it
    // to reach every branch.
    const long firstY = pEnds[0].y;
    const long lastY = pEnds[m_count - 1].y;
    HPEN hFace = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    HPEN hLight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN hDark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    // Each pass selects one pen and overdraws the passes before it: shadow below and to the right,
    // highlight above and to the left, then the face colour. The old pen must be selected again
    // before the three are deleted, because GDI does not delete a pen in use by a context.
    HGDIOBJ hOld = ::SelectObject(hDC, hDark);
    BranchLine(hDC, s.x + 1, s.y + 1, m - 1, s.y + 1);
    BranchLine(hDC, m + 1, firstY + 1, m + 1, lastY - 1);
    for (int i = 0; i < m_count; ++i)
        BranchLine(hDC, m + 1, pEnds[i].y + 1, pEnds[i].x + 1, pEnds[i].y + 1);
    ::SelectObject(hDC, hLight);
    BranchLine(hDC, s.x + 1, s.y - 1, m - 1, s.y - 1);
    BranchLine(hDC, m - 1, firstY - 2, m - 1, lastY + 2);
    for (int i = 0; i < m_count; ++i)
        BranchLine(hDC, m + 1, pEnds[i].y - 1, pEnds[i].x + 1, pEnds[i].y - 1);
    ::SelectObject(hDC, hFace);
    BranchLine(hDC, s.x + 1, s.y - 2, m - 1, s.y - 2);
    BranchLine(hDC, m - 2, firstY - 2, m - 2, lastY + 2);
    // Caps the trunk's top edge in the face colour, joining its left side to the first branch.
    BranchLine(hDC, m - 2, firstY - 2, m + 1, firstY - 2);
    for (int i = 0; i < m_count; ++i)
        BranchLine(hDC, m + 1, pEnds[i].y - 2, pEnds[i].x + 1, pEnds[i].y - 2);
    // The centre lines come after the shadow and highlight, so they cover those where the stem and
    // the branches meet the trunk.
    BranchLine(hDC, s.x + 1, s.y, m - 2, s.y);
    // LineTo leaves out its end point, so the trunk stops one pixel short of lastY; the last
    // branch starts at m and fills that pixel.
    BranchLine(hDC, m, firstY, m, lastY);
    for (int i = 0; i < m_count; ++i)
        BranchLine(hDC, m, pEnds[i].y, pEnds[i].x, pEnds[i].y);
    ::SelectObject(hDC, hDark);
    // Closes the foot of the trunk with shadow, drawn last so that it covers the ends of the
    // vertical lines.
    BranchLine(hDC, m - 2, lastY + 1, m + 1, lastY + 1);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hFace);
    ::DeleteObject(hLight);
    ::DeleteObject(hDark);
    delete[] pEnds;
}
