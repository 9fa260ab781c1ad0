// The displays of the page editor (blocks, their branches, output
// connectors, goto-line segments, their handles and labels) and of the
// palette icons.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "canvas/dispobj.h"

class Goto;
class GotoBlock;
class Icon;
class PowerBlock;
class Segment;

// Selects a GDI object into a context for a scope and puts the previous
// one back at its end.
class UseGdiObject {
public:
    UseGdiObject(HDC hDC, HGDIOBJ hObject) : m_hDC(hDC), m_hOld(hObject ? ::SelectObject(hDC, hObject) : nullptr) {}
    ~UseGdiObject()
    {
        if (m_hOld != nullptr)
            ::SelectObject(m_hDC, m_hOld);
    }
    UseGdiObject(const UseGdiObject&) = delete;
    UseGdiObject& operator=(const UseGdiObject&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

class PowerBlockObject : public DisplayObject {
public:
    PowerBlockObject(ObjectChild* pCanvas, PowerBlock* pBlock, const RECT& rect);
    int isA() const override;
    int action(int x, int y, int kind) override;
    void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip) override;
    bool intersects(const RECT& rect) const override;
    bool hitTest(int x, int y) const override;
    int isBlockDisplay() const override;
    RECT outlineRect() const override;
    std::string hoverHint() const override;
    std::string dragHint() const override;
    std::string selectedHint() const override;

    // Narrows the label, icon and type rectangles to what they show.
    void Layout(HDC hDC);
    // The same, measured on the canvas's measuring context in its font.
    void LayOutMeasured();
    PowerBlock* GetBlock() const;
    const RECT& GetNameRect() const { return m_name; }
    const RECT& GetIconRect() const { return m_icon; }
    const RECT& GetTypeRect() const { return m_type; }
    // The finished state the last drawing showed (grey frame), or false
    // before any drawing.
    bool DrewFinished() const { return m_bDrewFinished; }

private:
    RECT m_name = {0, 0, 0, 0};
    RECT m_icon = {0, 0, 0, 0};
    RECT m_type = {0, 0, 0, 0};
    bool m_bDrewFinished = false;
};

class BranchObject : public DisplayObject {
public:
    // The start point and the end points, top to bottom; the display keeps
    // a copy of them.
    BranchObject(ObjectChild* pCanvas, PowerBlock* pBlock, const RECT& rect, POINT start, int count,
                 const POINT* pEnds);
    ~BranchObject() override;
    int isA() const override;
    void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip) override;
    bool hitTest(int x, int y) const override;

    POINT GetStart() const { return m_start; }
    int GetCount() const { return m_count; }
    POINT GetEnd(int i) const { return m_pEnds[i]; }

private:
    POINT m_start;
    int m_count = 0;
    POINT* m_pEnds = nullptr;  // owned
};

class GotoBlockObject : public DisplayObject {
public:
    GotoBlockObject(ObjectChild* pCanvas, GotoBlock* pConnector, const RECT& rect, PowerBlock* pBlock);
    int isA() const override;
    int layer() const override;
    void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip) override;
    bool refersTo(const UIObject* pObject) const override;
    std::string hoverHint() const override;
    std::string selectedHint() const override;

private:
    PowerBlock* m_pBlock;
};

// What the two goto-line displays share: the goto, its stub state and the
// canvas's selection of it.
class GotoLineDisplay : public DisplayObject {
public:
    GotoLineDisplay(ObjectChild* pCanvas, Segment* pSegment, const RECT& rect, Goto* pGoto);
    bool refersTo(const UIObject* pObject) const override;
    Goto* GetGoto() const { return m_pGoto; }

protected:
    bool IsStub() const;
    bool IsGotoSelected() const;
    bool IsCanvasDragging() const;
    // The goto's displays removed quietly around an edit of its segments
    // and added again; the status text is cleared.
    template <class Edit>
    int EditSegments(Edit edit);

private:
    Goto* m_pGoto;
};

class LineSegmentObject : public GotoLineDisplay {
public:
    LineSegmentObject(ObjectChild* pCanvas, Segment* pSegment, const RECT& rect, Goto* pGoto, bool horizontal);
    int isA() const override;
    int layer() const override;
    int action(int x, int y, int kind) override;
    void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip) override;
    std::string hoverHint() const override;
    std::string dragHint() const override;
    std::string selectedHint() const override;

private:
    bool m_horizontal;
};

class LineBlockObject : public GotoLineDisplay {
public:
    LineBlockObject(ObjectChild* pCanvas, Segment* pSegment, const RECT& rect, Goto* pGoto);
    int isA() const override;
    int layer() const override;
    int action(int x, int y, int kind) override;
    void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip) override;
    std::string hoverHint() const override;
    std::string selectedHint() const override;
};

class LineLabelObject : public DisplayObject {
public:
    LineLabelObject(ObjectChild* pCanvas, Goto* pGoto, const RECT& rect);
    int isA() const override;
    int layer() const override;
    void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip) override;
};

class IconObject : public DisplayObject {
public:
    IconObject(ObjectChild* pCanvas, Icon* pIcon, const RECT& rect, int bitmapWidth, int bitmapHeight);
    void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip) override;
    bool hitTest(int x, int y) const override;
    RECT outlineRect() const override;

    void Layout(HDC hDC);
    const RECT& GetLabelRect() const { return m_label; }
    const RECT& GetBitmapRect() const { return m_bitmap; }
    const std::string& GetLine(int n) const { return n == 0 ? m_line1 : m_line2; }

private:
    bool m_laidOut = false;
    RECT m_bitmap = {0, 0, 0, 0};
    RECT m_label = {0, 0, 0, 0};
    std::string m_line1;
    std::string m_line2;
    int m_offset1 = 0;
    int m_offset2 = 0;
    int m_bitmapWidth;
    int m_bitmapHeight;
};
