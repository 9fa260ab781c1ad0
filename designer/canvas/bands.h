// The outline of a drag in progress: rectangles and lines drawn and erased
// on one canvas with R2_NOTXORPEN. One band list serves the process.
#pragma once

#include <windows.h>

#include <owl/list.h>

#include "objects/uiobject.h"

class ObjectChild;

class BandObject : public UIObject {
public:
    int isA() const override { return 0; }
    // Draws the band once on the canvas's window; a second time erases it.
    virtual void Draw(ObjectChild& canvas) = 0;
    virtual void Offset(int dx, int dy) = 0;
};

class RectBandObject : public BandObject {
public:
    explicit RectBandObject(const RECT& rect) : m_rect(rect) {}
    void Draw(ObjectChild& canvas) override;
    void Offset(int dx, int dy) override;
    const RECT& GetRect() const { return m_rect; }

private:
    RECT m_rect;
};

class LineBandObject : public BandObject {
public:
    LineBandObject(int x1, int y1, int x2, int y2) : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}
    void Draw(ObjectChild& canvas) override;
    void Offset(int dx, int dy) override;

private:
    int m_x1, m_y1, m_x2, m_y2;
};

class BandList {
public:
    BandList();
    ~BandList();
    BandList(const BandList&) = delete;
    BandList& operator=(const BandList&) = delete;

    void SetCanvas(ObjectChild* pCanvas, int x, int y);
    void AddRect(const RECT& rect);
    void AddLine(int x1, int y1, int x2, int y2);
    void Show(bool show);
    void MoveTo(int x, int y);
    void Clear();

    ObjectChild* GetCanvas() const { return m_pCanvas; }
    bool IsShown() const { return m_shown; }
    int GetCount() const { return m_bands.getItemsInContainer(); }
    POINT GetAnchor() const { return m_anchor; }

private:
    void Add(BandObject* pBand);
    void DrawAll();

    List m_bands;  // owning
    ObjectChild* m_pCanvas = nullptr;
    POINT m_anchor = {0, 0};
    bool m_shown = false;
};

// The process's band list, made on first use.
BandList& GetBandList();
