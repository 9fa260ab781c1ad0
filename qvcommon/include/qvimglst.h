// Wrappers of the common-control image lists, and the effect engine that
// draws their images resized, in the disabled look, thinned out by a dither
// pattern or faded in: the block palette's icons, the block drag image and
// the tool strip's buttons.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "qvnfc.h"

class QvImageList : public QvGDIRez {
public:
    QvImageList() = default;
    // Destroys the list when there is one.
    ~QvImageList() override;
    QvImageList(const QvImageList&) = delete;
    QvImageList& operator=(const QvImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // The new image's index, -1 when it could not be added.
    int Add(QvBitmapColor* pImage, QvBitmapBW* pMask);
    BOOL Draw(QvDC* pDC, int index, int x, int y, UINT style);
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    BOOL GetImageInfo(int index, IMAGEINFO* pInfo) const;
    BOOL Remove(int index);
    int GetImageCount() const;

    HIMAGELIST m_hImageList = nullptr;
};

// The effect flags of DrawEx, CreateFrom and ApplyEffect.
enum : DWORD {
    QVIL_DISABLED = 0x00002,
    QVIL_HILITE_DOWN = 0x00004,
    QVIL_HILITE_UP = 0x00008,
    QVIL_HILITE_RIGHT = 0x00010,
    QVIL_HILITE_LEFT = 0x00020,
    QVIL_HILITE = 0x0003C,
    QVIL_RESIZE_CURRENT = 0x00040,
    QVIL_RESIZE_HALFTONE = 0x00080,
    QVIL_RESIZE_BLACKONWHITE = 0x00100,
    QVIL_RESIZE_WHITEONBLACK = 0x00200,
    QVIL_RESIZE = 0x003C0,
    QVIL_DITHER_NONE = 0x00400,
    QVIL_DITHER_2 = 0x00800,
    QVIL_DITHER_8 = 0x01000,
    QVIL_DITHER_HALF = 0x02000,
    QVIL_DITHER_56 = 0x04000,
    QVIL_DITHER_ALL = 0x08000,
    QVIL_DITHER = 0x0FC00,
    QVIL_FADE_IN = 0x10000,
    QVIL_SILHOUETTE = 0x20000,
};

// The bitmap flag of QvBitmapEx::CreateFrom for one resize bit, 0 for none.
UINT QvMapResizeFlag(DWORD dwExStyle);
// The mask pattern of QvBitmapBW::CreateMask for one dither bit, 0 for none.
UINT QvMapDitherFlag(DWORD dwExStyle);

class QvImageListEx : public QvImageList {
public:
    // From a bitmap of the designer's module cut into images of the width.
    BOOL Load(UINT nBitmapID, int width, int grow, COLORREF mask);
    BOOL Init(int cx, int cy, UINT flags, int initial, int grow);
    SIZE GetImageSize() const;

    void DrawImageInto(QvBitmapColor* pImage, int index, UINT style);
    void DrawMaskInto(QvBitmapBW* pMask, int index);
    // Always 1. A non-zero step pause makes the fades visible.
    int DrawEx(QvDC* pDC, int index, int x, int y, UINT style, DWORD dwExStyle, const SIZE* pDestSize,
               COLORREF shadow, COLORREF highlight, DWORD pauseMs);
    // Every image of the source, transformed, at the destination size.
    void CreateFrom(QvImageListEx* pSource, DWORD dwExStyle, SIZE destSize, COLORREF shadow, COLORREF highlight);
    void ApplyEffect(QvDC* pDC, DWORD dwExStyle, SIZE srcSize, const SIZE* pDestSize, QvBitmapColor* pSrcImage,
                     QvBitmapBW* pSrcMask, QvBitmapColor* pDestImage, QvBitmapBW* pDestMask, COLORREF shadow,
                     COLORREF highlight);

    COLORREF m_crMask = CLR_NONE;
    int m_cx = 0;
    int m_cy = 0;

private:
    // CreateFrom's resize alone, for every image at once.
    void ResizeAll(QvDC* pDC, QvImageListEx* pSource, DWORD dwExStyle, SIZE destSize);
};

// The block palette's icons as loaded, and the same resized to the page's
// zoom (the frame replaces the second one when the zoom changes). Both live
// from start-up to the end of the process.
extern QvImageListEx* m_pPaletteIconIL;
extern QvImageListEx* m_pResizedIconIL;

// Builds the two palette lists at start-up.
void CreatePaletteImageLists();
// A new list of the palette icons at ResizedIconSide(zoom) pixels square;
// the caller owns it.
QvImageListEx* CreateResizedIconList(int zoom);
// The side of the palette icons at the zoom: 40 * zoom / 100 pixels.
int ResizedIconSide(int zoom);
