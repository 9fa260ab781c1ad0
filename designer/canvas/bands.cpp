// The outline bands of a drag, drawn with R2_NOTXORPEN so that drawing a
// band again erases it.
#include "canvas/bands.h"

#include <new>

#include "canvas/canvstr.h"
#include "objects/objstr.h"
#include "canvas/objchild.h"
#include "qvmsgbox.h"

namespace {

// A context of the band canvas's window in its mapping, set to XOR the
// current pen; released with the raster operation restored.
class BandDC {
public:
    // The context is taken in the constructor and given back in the destructor, so a band's Draw
    // holds it only for its own few GDI calls.
    explicit BandDC(ObjectChild& canvas) : m_canvas(canvas), m_hDC(canvas.GetDrawingDC())
    {
        m_oldRop = ::SetROP2(m_hDC, R2_NOTXORPEN);
    }
    ~BandDC()
    {
        ::SetROP2(m_hDC, m_oldRop);
        m_canvas.ReleaseDrawingDC(m_hDC);
    }
    BandDC(const BandDC&) = delete;
    BandDC& operator=(const BandDC&) = delete;
    HDC Get() const { return m_hDC; }

private:
    ObjectChild& m_canvas;
    HDC m_hDC;
    int m_oldRop;
};

}  // namespace

void RectBandObject::Draw(ObjectChild& canvas)
{
    BandDC dc(canvas);
    // Polyline does not close a figure by itself, so the first corner is repeated as the fifth
    // point.
    const POINT corners[5] = {{m_rect.left, m_rect.top},
                              {m_rect.right, m_rect.top},
                              {m_rect.right, m_rect.bottom},
                              {m_rect.left, m_rect.bottom},
                              {m_rect.left, m_rect.top}};
    ::Polyline(dc.Get(), corners, 5);
}

void RectBandObject::Offset(int dx, int dy)
{
    ::OffsetRect(&m_rect, dx, dy);
}

void LineBandObject::Draw(ObjectChild& canvas)
{
    BandDC dc(canvas);
    ::MoveToEx(dc.Get(), m_x1, m_y1, nullptr);
    ::LineTo(dc.Get(), m_x2, m_y2);
}

void LineBandObject::Offset(int dx, int dy)
{
    m_x1 += dx;
    m_x2 += dx;
    m_y1 += dy;
    m_y2 += dy;
}

BandList::BandList()
{
    m_bands.ownsElements(true);
}

BandList::~BandList()
{
    m_bands.flush(1);
}

void BandList::DrawAll()
{
    // Without a canvas or its window nothing is drawn, and callers need not test for that first.
    if (m_pCanvas == nullptr || m_pCanvas->GetHandle() == nullptr)
        return;
    for (ListIterator it(m_bands); it;)
        static_cast<BandObject&>(it++).Draw(*m_pCanvas);
}

void BandList::SetCanvas(ObjectChild* pCanvas, int x, int y)
{
    // Naming the current canvas again keeps its bands and its anchor. Another canvas first has the
    // old outline erased by Clear, which still needs the old pointer.
    if (pCanvas == m_pCanvas)
        return;
    Clear();
    m_pCanvas = pCanvas;
    m_anchor = {x, y};
}

void BandList::Add(BandObject* pBand)
{
    if (pBand == nullptr) {
        UIMessageBoxRes(IDS_CANVAS_NOMEM_BAND, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_bands.add(*pBand);
    // While the list is shown, a new band must be drawn at once. Otherwise the next DrawAll, meant
    // to erase, would draw this band for the first time and leave it on the screen.
    if (m_shown && m_pCanvas != nullptr && m_pCanvas->GetHandle() != nullptr)
        pBand->Draw(*m_pCanvas);
}

void BandList::AddRect(const RECT& rect)
{
    Add(new (std::nothrow) RectBandObject(rect));
}

void BandList::AddLine(int x1, int y1, int x2, int y2)
{
    Add(new (std::nothrow) LineBandObject(x1, y1, x2, y2));
}

void BandList::Show(bool show)
{
    // DrawAll only toggles, so a repeated Show(true) would erase the outline; this test keeps
    // m_shown in step with the screen.
    if (show == m_shown)
        return;
    DrawAll();
    m_shown = show;
}

void BandList::MoveTo(int x, int y)
{
    const bool wasShown = m_shown;
    // The bands must be erased at their old coordinates before Offset changes them. With the
    // anchor at (10, 10), MoveTo(14, 9) shifts every band by (4, -1), and the anchor then becomes
    // (14, 9).
    Show(false);
    const int dx = x - m_anchor.x;
    const int dy = y - m_anchor.y;
    for (ListIterator it(m_bands); it;)
        static_cast<BandObject&>(it++).Offset(dx, dy);
    Show(wasShown);
    m_anchor.x += dx;
    m_anchor.y += dy;
}

void BandList::Clear()
{
    // Erasing needs both the bands and the canvas, so it comes before the flush and the null
    // pointer.
    Show(false);
    m_bands.flush(1);
    m_pCanvas = nullptr;
}

BandList& GetBandList()
{
    // One outline is drawn at a time in the process; it lives until exit.
    static BandList bands;
    return bands;
}
