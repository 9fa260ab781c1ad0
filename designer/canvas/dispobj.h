// The display objects: what a canvas draws, hit-tests and sends mouse
// actions to. Each shows one UI object on one canvas and is listed in that
// object's displays, so that updates of the object find it.
#pragma once

#include <windows.h>

#include <owl/object.h>

#include <string>

class ObjectChild;
class UIObject;

// The class codes (isA) of the displays.
enum {
    ID_ICONOBJECT = 0,
    ID_POWERBLOCKOBJECT = 308,
    ID_GOTOBLOCKOBJECT = 309,
    ID_LINESEGMENTOBJECT = 310,
    ID_LINELABELOBJECT = 311,
    ID_LINEBLOCKOBJECT = 312,
    ID_BRANCHOBJECT = 313,
    ID_TEXTDOBJ = 314,
};

// The kinds of mouse action a canvas offers a display.
enum {
    ACT_LEFT_DOWN = 1,
    ACT_RIGHT_DOWN = 2,
    ACT_LEFT_DBLCLK = 3,
    ACT_RIGHT_DBLCLK = 4,
    ACT_CTRL_LEFT_DBLCLK = 7,
};

// The block metrics the page editor gives its block displays, in canvas
// units: icon width W, label height H, label gap V, connector padding P.
struct BlockMetrics {
    int iconWidth;
    int labelHeight;
    int labelGap;
    int connectorPadding;
};

// The canvas layers.
enum { DISPLAY_LAYERS = 6 };

class DisplayObject : public Object {
public:
    DisplayObject(ObjectChild* pCanvas, UIObject* pObject, const RECT& rect);
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    int isA() const override;
    const char* nameOf() const override;
    unsigned hashValue() const override;
    bool isEqual(const Object& test) const override;
    void printOn(std::ostream& os) const override;

    // 1 when the display consumed the action; x and y in canvas units.
    virtual int action(int x, int y, int kind);
    // The placement is null when the canvas paints, the clip likewise.
    virtual void draw(HDC hDC, const RECT* pPlacement, const RECT* pClip);
    virtual bool refersTo(const UIObject* pObject) const;
    virtual bool intersects(const RECT& rect) const;
    virtual bool hitTest(int x, int y) const;
    virtual int isBlockDisplay() const;
    virtual int layer() const;
    virtual RECT outlineRect() const;
    // Status-line texts; empty for none.
    virtual std::string hoverHint() const;
    virtual std::string dragHint() const;
    virtual std::string selectedHint() const;

    void SetRect(int x, int y, int width, int height);
    const RECT& GetRect() const { return m_rect; }
    UIObject* GetObject() const { return m_pObject; }
    ObjectChild* GetCanvas() const { return m_pCanvas; }

protected:
    // Registers the display with a second object, which forgets it again
    // when the display goes.
    void AlsoRegisterWith(UIObject* pObject);
    RECT m_rect;

private:
    ObjectChild* m_pCanvas;  // not owned
    UIObject* m_pObject;     // not owned
    UIObject* m_pSecond = nullptr;
};

// Whether two rectangles share any point, edges included.
inline bool DisplayRectsMeet(const RECT& a, const RECT& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A string of the module's string table.
std::string CanvasString(UINT nId);
