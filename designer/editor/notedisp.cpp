// The text note's display and its in-place edit on the page canvas.
#include "editor/notedisp.h"

#include <cstring>

#include "canvas/canvasshell.h"
#include "canvas/objchild.h"
#include "canvas/updcodes.h"
#include "editor/editstr.h"
#include "objects/textnote.h"
#include "objects/uishell.h"
#include "uirsrc.h"

// Draws a text note on the page canvas and gives way to an in-place edit on a double click. The
// display keeps no copy of the text or font: drawing and the hover hint read them from the note
// each time. Starting an edit ends this display, as action has the canvas remove it once the edit
// is open.
QvTextDObj::QvTextDObj(ObjectChild* pCanvas, QvTextUI* pNote, const RECT& rect)
    : DisplayObject(pCanvas, pNote, rect)
{
}

int QvTextDObj::isA() const
{
    return ID_TEXTDOBJ;
}

int QvTextDObj::layer() const
{
    return 0;
}

QvTextUI* QvTextDObj::GetNote() const
{
    // The cast holds because the constructor accepts nothing but a QvTextUI as the displayed
    // object.
    return static_cast<QvTextUI*>(GetObject());
}

int QvTextDObj::action(int, int, int kind)
{
    if (kind != ACT_LEFT_DBLCLK && kind != ACT_CTRL_LEFT_DBLCLK)
        return 0;
    ObjectChild& canvas = *GetCanvas();
    QvTextUI* pNote = GetNote();
    // The edit is placed in device pixels, while m_rect is in canvas units. It is converted now,
    // while this display still exists.
    const RECT pixels = canvas.CanvasToDevice(m_rect);
    pNote->GetTextBase().BeginEdit(canvas.GetHandle(), pixels, canvas.GetZoom());
    // The edit stands in the display's place; this display goes now.
    canvas.UpdateObject(pNote, UPDATE_REMOVE_QUIETLY, 0);
    // The display may be gone by this point, so no member may be used after the update.
    return 1;
}

void QvTextDObj::draw(HDC hDC, const RECT*, const RECT*)
{
    ObjectChild& canvas = *GetCanvas();
    QvTextUI* pNote = GetNote();
    QvTextBase& base = pNote->GetTextBase();
    // A note without a font is drawn in the font already selected; hOldFont then stays null and
    // nothing is restored.
    HGDIOBJ hOldFont = base.GetFont() != nullptr ? ::SelectObject(hDC, base.GetFont()) : nullptr;
    const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    if (canvas.IsSelected(pNote))
        if (const BrushObject* pBrush = canvas.Shell().Get<DrawingServices>().GetBrushes().Find("text_note"))
            ::FrameRect(hDC, &m_rect, pBrush->GetBrush());
    const COLORREF oldText = ::SetTextColor(hDC, ::GetSysColor(COLOR_WINDOWTEXT));
    RECT r = m_rect;
    // DT_EDITCONTROL lays lines out as a multiline edit control does, and DT_NOPREFIX keeps an
    // ampersand as a plain character.
    const char* text = base.GetText();
    ::DrawTextA(hDC, text, static_cast<int>(std::strlen(text)), &r,
                DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
    ::SetTextColor(hDC, oldText);
    ::SetBkMode(hDC, oldMode);
    if (hOldFont != nullptr)
        ::SelectObject(hDC, hOldFont);
}

std::string NoteHintText(const char* pText)
{
    std::string hint = pText != nullptr ? pText : "";
    for (size_t i = 0; i < hint.size(); ++i) {
        if (hint[i] == '\t') {
            hint[i] = ' ';
        } else if (hint[i] == '\n') {
            hint[i] = ' ';
            // The character before is blanked whatever it is: "a\r\nb" becomes "a", two blanks,
            // "b", and "ab\ncd" loses its "b". The length never changes, so the index stays valid.
            if (i > 0)
                hint[i - 1] = ' ';
        }
    }
    if (hint.size() > QV_NOTE_EDIT_LIMIT)
        hint.resize(QV_NOTE_EDIT_LIMIT);
    return hint;
}

std::string QvTextDObj::hoverHint() const
{
    return NoteHintText(GetNote()->GetTextBase().GetText());
}

std::string QvTextDObj::dragHint() const
{
    return CanvasString(IDS_NOTE_MOVING);
}

std::string QvTextDObj::selectedHint() const
{
    return CanvasString(IDS_NOTE_SELECTED);
}
