// Owners of GDI objects for the window layer, the image lists, the buttons
// and the drag images: device contexts, a pattern brush, and bitmaps that
// make masks, stretched copies and the embossed disabled look of an image.
// Each class deletes what it made; Detach gives a handle up.
#pragma once

#include <windows.h>

class QvBitmap;

// The common base of objects that own GDI resources.
class QvGDIRez {
public:
    virtual ~QvGDIRez() = default;
};

// A device context: one that this object made (deleted with it), or one it
// only wraps (a window's DC, a DC handed to a paint routine), never deleted.
class QvDC {
public:
    explicit QvDC(HDC hDC = nullptr) : m_hDC(hDC) {}
    // Asserts that there is a DC. Virtual, so that a paint DC deleted as a
    // QvDC still ends its painting.
    virtual ~QvDC();
    QvDC(const QvDC&) = delete;
    QvDC& operator=(const QvDC&) = delete;

    // A memory DC compatible with the screen, owned by this object; pDC must
    // be null and this object empty.
    virtual BOOL CreateCompatibleDC(QvDC* pDC);
    virtual COLORREF SetBkColor(COLORREF colour);
    virtual COLORREF SetTextColor(COLORREF colour);

    // Selects the bitmap; the answer holds the bitmap it replaced, so that
    // selecting the answer again restores the earlier selection.
    QvBitmap* SelectBitmap(QvBitmap* bitmap);
    // The same for any GDI object, through a cell holding its handle.
    HGDIOBJ* SelectObject(HGDIOBJ* cell);

    operator HDC() const { return m_hDC; }

private:
    QvBitmap* m_pBitmapHolder = nullptr;
    HGDIOBJ* m_pObjectHolder = nullptr;

public:
    HDC m_hDC;

private:
    bool m_bOwnsDC = false;
};

class QvBrush {
public:
    QvBrush() = default;
    ~QvBrush();
    QvBrush(const QvBrush&) = delete;
    QvBrush& operator=(const QvBrush&) = delete;

    BOOL CreatePatternBrush(const QvBitmap& bitmap);

    HBRUSH m_hObject = nullptr;
};

class QvBitmap {
public:
    QvBitmap() = default;
    virtual ~QvBitmap();
    QvBitmap(const QvBitmap&) = delete;
    QvBitmap& operator=(const QvBitmap&) = delete;

    int GetInfo(BITMAP* info) const;
    int GetWidth() const;
    int GetHeight() const;
    // Bits per pixel times planes.
    int GetNbBitsPixel() const;

    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateCompatibleBitmap(QvDC* pDC, int width, int height);
    // From the designer's module.
    BOOL Load(UINT resourceId);
    void Attach(HBITMAP hBitmap);
    HBITMAP Detach();

    LONG GetBits(LONG count, void* buffer) const;
    LONG SetBits(LONG count, const void* buffer);
    // The whole bitmap at (x, y) of the destination.
    void Draw(QvDC* pDest, int x, int y, DWORD rop) const;

    HBITMAP m_hObject = nullptr;
};

// What CreateFrom does.
enum : UINT {
    QVBM_COPY = 0x001,
    QVBM_DISABLED = 0x002,
    QVBM_HILITE_DOWN = 0x004,
    QVBM_HILITE_UP = 0x008,
    QVBM_HILITE_RIGHT = 0x010,
    QVBM_HILITE_LEFT = 0x020,
    QVBM_STRETCH_BLACKONWHITE = 0x040,
    QVBM_STRETCH_WHITEONBLACK = 0x080,
    QVBM_STRETCH_CURRENT = 0x100,
    QVBM_STRETCH_HALFTONE = 0x200,
    QVBM_STRETCH = 0x3C0,
};

// Dither patterns of CreateMask: the share of the image that stays opaque.
enum : UINT {
    QVBM_DITHER_NONE = 0x02,
    QVBM_DITHER_2 = 0x04,
    QVBM_DITHER_8 = 0x08,
    QVBM_DITHER_HALF = 0x10,
    QVBM_DITHER_56 = 0x20,
    QVBM_DITHER_ALL = 0x40,
    QVBM_DITHER = 0x7E,
};

class QvBitmapEx : public QvBitmap {
public:
    ~QvBitmapEx() override;

    // Fills this existing bitmap from the source: a copy (QVBM_COPY, no
    // rectangles) or a stretch (one QVBM_STRETCH_* mode; null rectangles
    // are the whole bitmaps).
    virtual void CreateFrom(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect);

    BYTE* m_pbBits = nullptr;

    // Cell i of the source (srcCell wide, from x = i * srcCell.cx) stretched
    // into cell i of this bitmap, for count cells in a row: one context and
    // mode for all of them.
    void StretchCells(QvBitmap* pSrcBitmap, UINT flags, SIZE srcCell, SIZE destCell, int count);

protected:
    void Stretch(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect);

private:
    void StretchRects(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDest, const RECT* pSrc, int count,
                      bool cellOrigins);
};

// Always 1 plane of 1 bit per pixel.
class QvBitmapBW : public QvBitmapEx {
public:
    BOOL Create(int width, int height, const void* bits);
    using QvBitmap::Load;
    void Fill(bool white);
    // Reads the bitmap's own rows (GetBitmapBits) into m_pbBits.
    void LockBits();
    void UnlockBits(bool writeBack);
    // Pixel (x, y) of the locked bits to bit 0 of value.
    void SetPixel(int x, int y, int value);
    // Pixel (x, y) of the locked bits.
    int GetPixel(int x, int y) const;

    // The disabled look is not made for monochrome bitmaps.
    void CreateFrom(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect) override;
    // 1 (transparent) where the source has its mask colour, then thinned out
    // by one of the QVBM_DITHER_* patterns.
    void CreateMask(QvBitmap* pSrcBitmap, UINT flags);

private:
    int m_widthBytes = 0;
};

class QvBitmapColor : public QvBitmapEx {
public:
    static constexpr COLORREF kNoMask = static_cast<COLORREF>(-1);

    BOOL Create(QvDC* pDC, int width, int height, COLORREF mask);
    BOOL Load(UINT resourceId, COLORREF mask);

    COLORREF GetMaskColor() const;
    // -1 keeps a colour as it is.
    void SetEffectColours(COLORREF shadow, COLORREF highlight);

    // A 24-bit top-down copy of the pixels, rows rounded up to 4 bytes.
    void LockBits();
    void UnlockBits(bool writeBack);
    void GetRGB(int x, int y, BYTE& red, BYTE& green, BYTE& blue) const;
    bool IsMaskColour(int x, int y, COLORREF colour) const;
    // 0.30 red + 0.59 green + 0.11 blue, truncated.
    int GetLuminance(int x, int y) const;
    void FillWithColour(BYTE red, BYTE green, BYTE blue);

    // As QvBitmapEx, taking the source's mask colour; with QVBM_DISABLED the
    // image's dark strokes in the shadow colour with a one-pixel highlight
    // on the side the QVBM_HILITE_* bits give, all else the mask colour.
    void CreateFrom(QvBitmap* pSrcBitmap, UINT flags, const RECT* pDestRect, const RECT* pSrcRect) override;

    COLORREF m_crMask = kNoMask;
    COLORREF m_crShadow = 0x02808080;
    COLORREF m_crHighlight = 0x02FFFFFF;

private:
    const BYTE* PixelAt(int x, int y) const;
    void MakeDisabled(QvBitmapColor* pSrc, UINT flags);

    int m_width = 0, m_height = 0, m_rowBytes = 0;
};
