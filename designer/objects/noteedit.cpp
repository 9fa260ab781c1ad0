// The in-place edit of a text note: an EDIT control laid over the note's
// rectangle on its pane, with the note's font at the pane's zoom.
#include <windows.h>

#include <new>
#include <vector>

#include "objects/textnote.h"

// ---- QvEdit ----

QvEdit::~QvEdit()
{
    // Windows destroys a child along with its parent, so the handle may already be dead when this
    // object goes.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

bool QvEdit::Create(DWORD style, const RECT& rect, HWND hParent)
{
    // A second call is refused, since it would overwrite the handle of the first control and leave
    // nobody to destroy it.
    if (m_hWnd != nullptr)
        return false;
    auto hInstance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(hParent, GWLP_HINSTANCE));
    m_hWnd = ::CreateWindowExA(0, "EDIT", "", style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, hParent, nullptr, hInstance, nullptr);
    return m_hWnd != nullptr;
}

void QvEdit::SetText(const char* pText)
{
    ::SetWindowTextA(m_hWnd, pText != nullptr ? pText : "");
}

int QvEdit::GetText(char* pBuffer, int nSize) const
{
    if (pBuffer == nullptr || nSize <= 0)
        return 0;
    // Terminated beforehand, so the buffer holds an empty text if the read fails. Longer text is
    // cut to nSize - 1 characters.
    pBuffer[0] = '\0';
    return ::GetWindowTextA(m_hWnd, pBuffer, nSize);
}

int QvEdit::GetTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}

void QvEdit::LimitText(int nCharacters)
{
    ::SendMessageA(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nCharacters), 0);
}

void QvEdit::SetFont(HFONT hFont, bool redraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), redraw ? TRUE : FALSE);
}

// The window rectangle comes in screen coordinates and is mapped as two points into the parent's
// client area, the system in which Create took its rectangle.
RECT QvEdit::GetRectInParent() const
{
    RECT r = {0, 0, 0, 0};
    ::GetWindowRect(m_hWnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// ---- QvTextBase's edit ----

int QvTextBase::BeginEdit(HWND hParent, const RECT& pixels, int zoom)
{
    // An edit already open is left as it is, with the user's text in it.
    if (m_pEdit != nullptr)
        return 0;
    const int fx = ::GetSystemMetrics(SM_CXFRAME);
    const int fy = ::GetSystemMetrics(SM_CYFRAME);
    // The control has a sizing frame, so its rectangle is grown by the frame's width to keep the
    // frame outside the note. EndEdit takes the same amounts off: with fx = 4, left 100 becomes 96
    // here and 100 again there.
    const RECT r = {pixels.left - fx, pixels.top - fy, pixels.right + fx, pixels.bottom + fy};
    m_pEdit = new (std::nothrow) QvEdit;
    if (m_pEdit == nullptr)
        return 0;
    if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_THICKFRAME | ES_MULTILINE | ES_AUTOVSCROLL, r, hParent)) {
        // Clears m_pEdit as well, as the other methods take a non-null pointer to mean a running
        // edit.
        DropEdit();
        return 0;
    }
    LOGFONTA font;
    if (m_hFont != nullptr && ::GetObjectA(m_hFont, sizeof font, &font) == sizeof font) {
        // The zoom is a percentage, and the sign of the height, which tells character height from
        // cell height, survives: -20 at 150 becomes -30.
        font.lfHeight = font.lfHeight * zoom / 100;
        m_hEditFont = ::CreateFontIndirectA(&font);
        if (m_hEditFont != nullptr)
            m_pEdit->SetFont(m_hEditFont, true);
    }
    // The limit binds what the user enters, not text set by the program, so a longer note still
    // appears whole.
    m_pEdit->LimitText(QV_NOTE_EDIT_LIMIT);
    m_pEdit->SetText(m_text);
    // A press and release in the control give it the focus and a caret.
    const LPARAM at = MAKELPARAM(r.left + 2 * fx, r.top + 2 * fy);
    ::SendMessageA(m_pEdit->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(m_pEdit->GetHandle(), WM_LBUTTONUP, 0, at);
    return 1;
}

bool QvTextBase::EndEdit(RECT& pixels)
{
    if (m_pEdit == nullptr)
        return false;
    // One more than the reported length, for the terminator; an empty control still gives a valid
    // buffer of one character.
    std::vector<char> text(static_cast<size_t>(m_pEdit->GetTextLength()) + 1);
    m_pEdit->GetText(text.data(), static_cast<int>(text.size()));
    m_text = text.data();
    const int fx = ::GetSystemMetrics(SM_CXFRAME);
    const int fy = ::GetSystemMetrics(SM_CYFRAME);
    // Read before DropEdit destroys the window. The sizing frame lets the user change the
    // control's size, and the note takes over the result.
    const RECT r = m_pEdit->GetRectInParent();
    pixels = AtLeastEditMinimum({r.left + fx, r.top + fy, r.right - fx, r.bottom - fy});
    DropEdit();
    return true;
}

RECT QvTextBase::AtLeastEditMinimum(RECT pixels)
{
    const int fx = ::GetSystemMetrics(SM_CXFRAME);
    const int fy = ::GetSystemMetrics(SM_CYFRAME);
    // The left and top edges stay and the note grows to the right and downwards: with fx = 4, a
    // width of 10 becomes 16.
    if (pixels.right - pixels.left < 4 * fx)
        pixels.right = pixels.left + 4 * fx;
    if (pixels.bottom - pixels.top < 4 * fy)
        pixels.bottom = pixels.top + 4 * fy;
    return pixels;
}

bool QvTextBase::HitTestEdit(int x, int y) const
{
    if (m_pEdit == nullptr)
        return false;
    // This is the whole window, so a point on the sizing frame counts as a hit. The point must be
    // in the parent's client coordinates.
    const RECT r = m_pEdit->GetRectInParent();
    const POINT p = {x, y};
    return ::PtInRect(&r, p) != FALSE;
}

void QvTextBase::DropEdit()
{
    // The control goes before its font, because it uses the font without owning it. Both pointers
    // are cleared, so a repeated call does nothing.
    delete m_pEdit;
    m_pEdit = nullptr;
    if (m_hEditFont != nullptr) {
        ::DeleteObject(m_hEditFont);
        m_hEditFont = nullptr;
    }
}
