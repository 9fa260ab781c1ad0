// The base of the display objects: its rectangle, its UI object's list of
// displays, and the defaults of the virtual operations.
#include "canvas/dispobj.h"

#include "objects/uiobject.h"

// Ties a display to the UI object it shows: construction enters it in that object's list of
// displays and destruction takes it out again, so a walk of the list does not meet a dead display.
// The virtual operations default to a passive item that draws nothing, consumes no action and
// answers with its whole rectangle.
DisplayObject::DisplayObject(ObjectChild* pCanvas, UIObject* pObject, const RECT& rect)
    : m_rect(rect), m_pCanvas(pCanvas), m_pObject(pObject)
{
    if (m_pObject != nullptr)
        m_pObject->GetDisplays().add(*this);
}

DisplayObject::~DisplayObject()
{
    // The 0 asks the list not to delete the display, whose destructor is already running.
    if (m_pSecond != nullptr)
        m_pSecond->GetDisplays().detach(*this, 0);
    if (m_pObject != nullptr)
        m_pObject->GetDisplays().detach(*this, 0);
}

// Meant for one call per display: m_pSecond holds a single object, and the destructor leaves only
// that one's list.
void DisplayObject::AlsoRegisterWith(UIObject* pObject)
{
    m_pSecond = pObject;
    if (m_pSecond != nullptr)
        m_pSecond->GetDisplays().add(*this);
}

int DisplayObject::isA() const
{
    return ID_ICONOBJECT;
}

const char* DisplayObject::nameOf() const
{
    return "ZELOBJECT";
}

unsigned DisplayObject::hashValue() const
{
    return 0;
}

bool DisplayObject::isEqual(const Object& test) const
{
    return &test == this;
}

void DisplayObject::printOn(std::ostream&) const {}

int DisplayObject::action(int, int, int)
{
    return 0;
}

void DisplayObject::draw(HDC, const RECT*, const RECT*) {}

bool DisplayObject::refersTo(const UIObject* pObject) const
{
    return pObject == m_pObject;
}

bool DisplayObject::intersects(const RECT& rect) const
{
    return DisplayRectsMeet(rect, m_rect);
}

bool DisplayObject::hitTest(int x, int y) const
{
    // All four edges count as hits, unlike PtInRect, which leaves out the right and bottom ones.
    return m_rect.left <= x && x <= m_rect.right && m_rect.top <= y && y <= m_rect.bottom;
}

int DisplayObject::isBlockDisplay() const
{
    return 0;
}

int DisplayObject::layer() const
{
    return 1;
}

RECT DisplayObject::outlineRect() const
{
    return m_rect;
}

std::string DisplayObject::hoverHint() const
{
    return {};
}

std::string DisplayObject::dragHint() const
{
    return {};
}

std::string DisplayObject::selectedHint() const
{
    return {};
}

void DisplayObject::SetRect(int x, int y, int width, int height)
{
    m_rect = {x, y, x + width, y + height};
}

std::string CanvasString(UINT nId)
{
    // The buffer starts empty, so an id without a string gives an empty text; longer strings are
    // cut at 255 characters.
    char text[256] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), nId, text, sizeof text);
    return text;
}
