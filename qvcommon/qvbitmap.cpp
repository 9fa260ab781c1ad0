/*
 * Wraps GDI device contexts, brushes and bitmaps in objects that hold one handle each. A brush or
 * bitmap is filled only while its handle is empty, and its destructor deletes the handle, so it
 * must be out of every DC by then. QvDC deletes only a DC it owns, and returns the object that a
 * selection displaced in a holder which the next selection of that kind reuses.
 */
#include "qvnfc.h"

#include "qvcheck.h"
#include "qvmodsrv.h"
#include "qvservice.h"

// QvDC

QvDC::~QvDC()
{
    QV_CHECK(m_hDC != 0);
    // The holders keep handles that belong to others: drop them only.
    if (m_pBitmapHolder) {
        m_pBitmapHolder->Detach();
        delete m_pBitmapHolder;
    }
    delete m_pObjectHolder;
    if (m_bOwnsDC)
        ::DeleteDC(m_hDC);
}

BOOL QvDC::CreateCompatibleDC(QvDC* pDC)
{
    // Only null is accepted: the memory DC is made compatible with the screen.
    QV_CHECK(pDC == 0);
    QV_CHECK(m_hDC == 0);
    m_hDC = ::CreateCompatibleDC(nullptr);
    QV_CHECK(m_hDC != 0);
    m_bOwnsDC = true;
    return TRUE;
}

COLORREF QvDC::SetBkColor(COLORREF colour)
{
    return ::SetBkColor(m_hDC, colour);
}

COLORREF QvDC::SetTextColor(COLORREF colour)
{
    return ::SetTextColor(m_hDC, colour);
}

QvBitmap* QvDC::SelectBitmap(QvBitmap* bitmap)
{
    QV_CHECK(bitmap != 0);
    // The handle is read before the holder is overwritten, so the holder returned by an earlier
    // call can be passed back to restore the old bitmap.
    HGDIOBJ previous = ::SelectObject(m_hDC, bitmap->m_hObject);
    if (!m_pBitmapHolder)
        m_pBitmapHolder = new QvBitmap;
    m_pBitmapHolder->m_hObject = static_cast<HBITMAP>(previous);
    return m_pBitmapHolder;
}

HGDIOBJ* QvDC::SelectObject(HGDIOBJ* cell)
{
    QV_CHECK(cell != 0);
    HGDIOBJ previous = ::SelectObject(m_hDC, *cell);
    if (!m_pObjectHolder)
        m_pObjectHolder = new HGDIOBJ(nullptr);
    *m_pObjectHolder = previous;
    return m_pObjectHolder;
}

// QvBrush

QvBrush::~QvBrush()
{
    if (m_hObject)
        ::DeleteObject(m_hObject);
}

BOOL QvBrush::CreatePatternBrush(const QvBitmap& bitmap)
{
    QV_CHECK(m_hObject == 0);
    m_hObject = ::CreatePatternBrush(bitmap.m_hObject);
    QV_CHECK(m_hObject != 0);
    return TRUE;
}

// QvBitmap

QvBitmap::~QvBitmap()
{
    if (m_hObject)
        ::DeleteObject(m_hObject);
}

int QvBitmap::GetInfo(BITMAP* info) const
{
    return ::GetObjectA(m_hObject, sizeof(BITMAP), info);
}

int QvBitmap::GetWidth() const
{
    // Zeroed first, so that a failed GetInfo gives a width of 0.
    BITMAP bm{};
    GetInfo(&bm);
    return bm.bmWidth;
}

int QvBitmap::GetHeight() const
{
    BITMAP bm{};
    GetInfo(&bm);
    return bm.bmHeight;
}

int QvBitmap::GetNbBitsPixel() const
{
    BITMAP bm{};
    GetInfo(&bm);
    return bm.bmBitsPixel * bm.bmPlanes;
}

BOOL QvBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    QV_CHECK(m_hObject == 0);
    m_hObject = ::CreateBitmap(width, height, planes, bitsPerPixel, bits);
    QV_CHECK(m_hObject != 0);
    return TRUE;
}

BOOL QvBitmap::CreateCompatibleBitmap(QvDC* pDC, int width, int height)
{
    QV_CHECK(pDC != 0);
    QV_CHECK(m_hObject == 0);
    m_hObject = ::CreateCompatibleBitmap(pDC->m_hDC, width, height);
    QV_CHECK(m_hObject != 0);
    return TRUE;
}

BOOL QvBitmap::Load(UINT resourceId)
{
    QV_CHECK(m_hObject == 0);
    m_hObject = ::LoadBitmapA(QvServices::Get<QvModuleServices>().GetInstance(), MAKEINTRESOURCEA(resourceId));
    QV_CHECK(m_hObject != 0);
    return TRUE;
}

void QvBitmap::Attach(HBITMAP hBitmap)
{
    // Takes the handle over: the destructor deletes it unless Detach gives it up first.
    QV_CHECK(m_hObject == 0);
    m_hObject = hBitmap;
}

HBITMAP QvBitmap::Detach()
{
    HBITMAP hBitmap = m_hObject;
    m_hObject = nullptr;
    return hBitmap;
}

LONG QvBitmap::GetBits(LONG count, void* buffer) const
{
    return ::GetBitmapBits(m_hObject, count, buffer);
}

LONG QvBitmap::SetBits(LONG count, const void* buffer)
{
    return ::SetBitmapBits(m_hObject, count, buffer);
}

void QvBitmap::Draw(QvDC* pDest, int x, int y, DWORD rop) const
{
    QV_CHECK(pDest != 0);
    QV_CHECK(m_hObject != 0);
    HDC hMem = ::CreateCompatibleDC(pDest->m_hDC);
    QV_CHECK(hMem != 0);
    // A bitmap can be in only one DC at a time, so this one must not be selected elsewhere. The
    // old object goes back before DeleteDC, which leaves the bitmap free for its next use.
    HGDIOBJ old = ::SelectObject(hMem, m_hObject);
    ::BitBlt(pDest->m_hDC, x, y, GetWidth(), GetHeight(), hMem, 0, 0, rop);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
}
