// Device contexts, bitmaps and the wait cursor.
#include <mfc/afxwin.h>

#include <commctrl.h>

// Wraps GDI bitmaps, device contexts and the wait cursor in objects whose destructors give the
// resource back. CBitmap loads through the module that holds the resource, and CDC selects that
// bitmap, remembering the one it displaced so that it can be put back before the context is
// deleted. CPaintDC instead pairs BeginPaint with EndPaint over its own lifetime.
CGdiObject::~CGdiObject() {
    DeleteObject();
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    const BOOL ok = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return ok;
}

BOOL CBitmap::LoadMappedBitmap(UINT nIDBitmap, UINT nFlags, LPCOLORMAP lpColorMap, int nMapSize) {
    // The old bitmap goes first, so a failed load leaves the object empty.
    DeleteObject();
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCEA(nIDBitmap), MAKEINTRESOURCEA(2));
    if (!hInst)
        return FALSE;
    m_hObject = ::CreateMappedBitmap(hInst, static_cast<INT_PTR>(nIDBitmap), nFlags, lpColorMap, nMapSize);
    return m_hObject != nullptr;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const {
    return ::GetObjectA(m_hObject, sizeof(BITMAP), pBitMap);
}

CDC::CDC() : m_hDC(nullptr), m_hOriginalBitmap(nullptr) {}

CDC::~CDC() {
    DeleteDC();
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    DeleteDC();
    m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    // A bitmap still selected into a context cannot be deleted, so the original returns first.
    if (m_hOriginalBitmap)
        ::SelectObject(m_hDC, m_hOriginalBitmap);
    m_hOriginalBitmap = nullptr;
    const BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    return ok;
}

HGDIOBJ CDC::SelectObject(CBitmap* pBitmap) {
    HGDIOBJ previous = ::SelectObject(m_hDC, pBitmap->m_hObject);
    // Only the first displaced bitmap is kept; later selections displace the caller's own.
    if (!m_hOriginalBitmap)
        m_hOriginalBitmap = previous;
    return previous;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC() {
    // The paint DC is released by EndPaint, not deleted.
    m_hDC = nullptr;
    ::EndPaint(m_hWnd, &m_ps);
}

CWaitCursor::CWaitCursor() : m_hPrevious(::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)))), m_bActive(true) {}

CWaitCursor::~CWaitCursor() {
    Restore();
}

void CWaitCursor::Restore() {
    // An explicit Restore makes the destructor's call do nothing.
    if (!m_bActive)
        return;
    m_bActive = false;
    ::SetCursor(m_hPrevious ? m_hPrevious : ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
}
