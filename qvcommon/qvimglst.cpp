/*
 * Owns one common controls image list: Create makes it, once per object, the destructor destroys
 * it, and the other methods check that it exists and pass the call on.
 */
#include "qvimglst.h"

#include "qvcheck.h"

QvImageList::~QvImageList()
{
    if (m_hImageList)
        ::ImageList_Destroy(m_hImageList);
}

BOOL QvImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    QV_CHECK(m_hImageList == 0);
    m_hImageList = ::ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

// The list copies the pixels, so the caller keeps both bitmaps. A bitmap several images wide adds
// them all and gives the index of the first; -1 means failure.
int QvImageList::Add(QvBitmapColor* pImage, QvBitmapBW* pMask)
{
    QV_CHECK(m_hImageList != 0);
    QV_CHECK(pImage != 0);
    return ::ImageList_Add(m_hImageList, pImage->m_hObject, pMask ? pMask->m_hObject : nullptr);
}

BOOL QvImageList::Draw(QvDC* pDC, int index, int x, int y, UINT style)
{
    QV_CHECK(m_hImageList != 0);
    QV_CHECK(pDC != 0);
    return ::ImageList_Draw(m_hImageList, index, pDC->m_hDC, x, y, style);
}

COLORREF QvImageList::SetBkColor(COLORREF colour)
{
    QV_CHECK(m_hImageList != 0);
    return ::ImageList_SetBkColor(m_hImageList, colour);
}

COLORREF QvImageList::GetBkColor() const
{
    QV_CHECK(m_hImageList != 0);
    return ::ImageList_GetBkColor(m_hImageList);
}

BOOL QvImageList::GetImageInfo(int index, IMAGEINFO* pInfo) const
{
    QV_CHECK(m_hImageList != 0);
    return ::ImageList_GetImageInfo(m_hImageList, index, pInfo);
}

// The images behind the removed one move down by one index.
BOOL QvImageList::Remove(int index)
{
    QV_CHECK(m_hImageList != 0);
    return ::ImageList_Remove(m_hImageList, index);
}

int QvImageList::GetImageCount() const
{
    QV_CHECK(m_hImageList != 0);
    return ::ImageList_GetImageCount(m_hImageList);
}
