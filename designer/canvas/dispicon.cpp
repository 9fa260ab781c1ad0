// The palette icon display: the icon's bitmap over its label of one or two
// centred lines.
#include <cstring>

#include "canvas/canvasshell.h"
#include "canvas/displays.h"
#include "canvas/objchild.h"
#include "objects/icons.h"
#include "objects/uihelp.h"
#include "objects/uishell.h"
#include "uirsrc.h"

// Shows one icon as a bitmap above a label of one or two centred lines. The constructor only
// stores the bitmap size; Layout works out the lines, their offsets and the two rectangles, and
// draw runs it first if it has not run yet. Hit-testing and the outline read those rectangles, so
// until a layout they are empty and no point hits.
IconObject::IconObject(ObjectChild* pCanvas, Icon* pIcon, const RECT& rect, int bitmapWidth, int bitmapHeight)
    : DisplayObject(pCanvas, pIcon, rect), m_bitmapWidth(bitmapWidth), m_bitmapHeight(bitmapHeight)
{
}

void IconObject::Layout(HDC hDC)
{
    m_laidOut = true;
    const char* pName = static_cast<Icon*>(GetObject())->GetName();
    std::string label = pName != nullptr ? pName : "";
    // Only the first dot becomes a space: "a.b.c" turns into "a b.c".
    const size_t dot = label.find('.');
    if (dot != std::string::npos)
        label[dot] = ' ';
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hDC, &tm);
    // Room for two lines is kept even for a one-line label, so the bitmap's height in the
    // rectangle does not depend on the label.
    const int lines = 2 * tm.tmHeight;
    m_line1 = label;
    m_line2.clear();
    // Labels of up to eight characters stay on one line, as does a longer one when no split above
    // 0 is found. A space at the split is dropped: "Power Supply" split at 5 gives "Power" and
    // "Supply".
    if (label.size() >= 9) {
        const int split = FindLabelSplit(label.c_str(), 0);
        if (split > 0) {
            m_line1 = label.substr(0, split);
            m_line2 = label.substr(label[split] == ' ' ? split + 1 : split);
        }
    }
    SIZE size1 = {0, 0};
    SIZE size2 = {0, 0};
    ::GetTextExtentPoint32A(hDC, m_line1.c_str(), static_cast<int>(m_line1.size()), &size1);
    if (!m_line2.empty())
        ::GetTextExtentPoint32A(hDC, m_line2.c_str(), static_cast<int>(m_line2.size()), &size2);
    const int width = (size1.cx > size2.cx ? size1.cx : size2.cx) + 2;
    const RECT labelBand = {m_rect.left, m_rect.bottom - lines, m_rect.right, m_rect.bottom};
    ShrinkRectToSize(labelBand, width, 0, m_label);
    const int labelWidth = m_label.right - m_label.left;
    m_offset1 = (labelWidth - size1.cx) / 2;
    m_offset2 = (labelWidth - size2.cx) / 2;
    // The bitmap ends one unit above the label band: with a bottom of 100 and a text height of 13,
    // at 73.
    const long bottom = m_rect.bottom - lines - 1;
    const RECT bitmapBand = {m_rect.left, bottom - m_bitmapHeight, m_rect.right, bottom};
    ShrinkRectToSize(bitmapBand, m_bitmapWidth, 0, m_bitmap);
}

void IconObject::draw(HDC hDC, const RECT*, const RECT*)
{
    ObjectChild& canvas = *GetCanvas();
    auto* pIcon = static_cast<Icon*>(GetObject());
    FontObject* pFont = canvas.GetFont();
    UseGdiObject font(hDC, pFont != nullptr ? pFont->GetFont() : nullptr);
    // The font is selected by now, so the text is measured in the font it is drawn in.
    if (!m_laidOut)
        Layout(hDC);
    const bool selected = canvas.IsSelected(pIcon);
    const int oldMode = ::SetBkMode(hDC, selected ? OPAQUE : TRANSPARENT);
    const COLORREF oldBack = ::SetBkColor(hDC, ::GetSysColor(COLOR_ACTIVECAPTION));
    const COLORREF oldText = ::SetTextColor(hDC, ::GetSysColor(selected ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    ::ExtTextOutA(hDC, m_label.left + m_offset1, m_label.top, ETO_CLIPPED, &m_label, m_line1.c_str(),
                  static_cast<UINT>(m_line1.size()), nullptr);
    if (!m_line2.empty()) {
        // The second line starts below the first by the first line's measured height.
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(hDC, m_line1.c_str(), static_cast<int>(m_line1.size()), &size);
        ::ExtTextOutA(hDC, m_label.left + m_offset2, m_label.top + size.cy, ETO_CLIPPED, &m_label, m_line2.c_str(),
                      static_cast<UINT>(m_line2.size()), nullptr);
    }
    ::SetTextColor(hDC, oldText);
    ::SetBkColor(hDC, oldBack);
    ::SetBkMode(hDC, oldMode);
    if (BitmapObject* pBitmap = pIcon->GetBitmap(canvas.Shell().Get<DrawingServices>().GetBitmaps()))
        if (pBitmap->GetBitmap() != nullptr)
            DrawBitmapWithPalette(hDC, pBitmap->GetBitmap(), m_bitmap);
}

bool IconObject::hitTest(int x, int y) const
{
    const POINT p = {x, y};
    return ::PtInRect(&m_bitmap, p) || ::PtInRect(&m_label, p);
}

RECT IconObject::outlineRect() const
{
    return m_bitmap;
}
