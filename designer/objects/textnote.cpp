// The data of a text note.
#include "objects/textnote.h"

#include "objects/page.h"
#include "uirsrc.h"

// Keeps a note's rectangle, text and font handle in a QvTextBase, wrapped by a QvTextUI that ties
// it to its page and program. The note owns the font object while the base borrows its HFONT, so
// both must change together. Geometry calls on the note forward to the base.
QvTextBase::QvTextBase(long left, long right, long top, long bottom, const char* pText, HFONT hFont)
    : m_text(pText != nullptr ? pText : ""), m_left(left), m_right(right), m_top(top), m_bottom(bottom), m_hFont(hFont)
{
}

QvTextBase::~QvTextBase()
{
    DropEdit();
}

void QvTextBase::GetRect(long& left, long& right, long& top, long& bottom) const
{
    left = m_left;
    right = m_right;
    top = m_top;
    bottom = m_bottom;
}

void QvTextBase::SetRect(long left, long right, long top, long bottom)
{
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

QvTextUI::QvTextUI() : ProgramObject(nullptr), m_pBase(new QvTextBase(0, 0, 0, 0, "", nullptr)), m_pFont(nullptr) {}

QvTextUI::QvTextUI(Page* pPage, long left, long right, long top, long bottom, FontObject* pFont)
    : ProgramObject(pPage),
      m_pBase(new QvTextBase(left, right, top, bottom, "", pFont != nullptr ? pFont->GetFont() : nullptr)),
      m_pFont(pFont)
{
}

QvTextUI::~QvTextUI()
{
    delete m_pBase;
    delete m_pFont;
    GetDisplays().flush(0);
}

int QvTextUI::isA() const
{
    return ID_TEXTNOTE;
}

Program* QvTextUI::getProgram() const
{
    Page* pPage = getPage();
    return pPage != nullptr ? pPage->getProgram() : nullptr;
}

Page* QvTextUI::getPage() const
{
    // The cast is unchecked, so a note's owner must be a Page or null.
    return static_cast<Page*>(GetOwner());
}

void QvTextUI::GetRect(long& left, long& right, long& top, long& bottom) const
{
    m_pBase->GetRect(left, right, top, bottom);
}

void QvTextUI::SetRect(long left, long right, long top, long bottom)
{
    m_pBase->SetRect(left, right, top, bottom);
    // Marks the program even for an unchanged rectangle; SetRect through GetTextBase() marks
    // nothing.
    SetModified();
}

void QvTextUI::SetFontObject(FontObject* pFont)
{
    delete m_pFont;
    m_pFont = pFont;
    // Until this line the base still holds the handle taken from the deleted font object.
    m_pBase->SetFont(pFont != nullptr ? pFont->GetFont() : nullptr);
}
