// The data of a text note on a page: the note as a program object
// (QvTextUI) and its rectangle, text and font (QvTextBase). The in-place
// edit and the note's display come with the page editor.
#pragma once

#include <windows.h>

#include "objects/uiobject.h"
#include "qvafx.h"

class FontObject;

// A thin owner of one Win32 EDIT control: destroying it destroys the window.
class QvEdit {
public:
    QvEdit() = default;
    ~QvEdit();
    QvEdit(const QvEdit&) = delete;
    QvEdit& operator=(const QvEdit&) = delete;

    // Makes the control as a child of the parent, with the parent's module
    // instance, when none exists yet.
    bool Create(DWORD style, const RECT& rect, HWND hParent);
    void SetText(const char* pText);
    int GetText(char* pBuffer, int nSize) const;
    int GetTextLength() const;
    void LimitText(int nCharacters);
    void SetFont(HFONT hFont, bool redraw);
    // The control's window rectangle in its parent's client coordinates.
    RECT GetRectInParent() const;
    HWND GetHandle() const { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};

// What the in-place edit of a note holds: what the file's text field keeps.
enum { QV_NOTE_EDIT_LIMIT = 2047 };

class QvTextBase {
public:
    QvTextBase(long left, long right, long top, long bottom, const char* pText, HFONT hFont);
    virtual ~QvTextBase();
    QvTextBase(const QvTextBase&) = delete;
    QvTextBase& operator=(const QvTextBase&) = delete;
    // The rectangle in model units, in the order left, right, top, bottom.
    void GetRect(long& left, long& right, long& top, long& bottom) const;
    void SetRect(long left, long right, long top, long bottom);
    const CString& GetText() const { return m_text; }
    void SetText(const char* pText) { m_text = pText != nullptr ? pText : ""; }
    HFONT GetFont() const { return m_hFont; }
    void SetFont(HFONT hFont) { m_hFont = hFont; }

    // The in-place edit over the note's rectangle (pixels of the parent) at
    // the pane's zoom; 1 when the control was made.
    int BeginEdit(HWND hParent, const RECT& pixels, int zoom);
    // Takes the control's text and gives its inner rectangle in pixels of
    // the parent, at least four frame widths wide and high; false and
    // nothing changed while not editing.
    bool EndEdit(RECT& pixels);
    // A rectangle as EndEdit gives it: at least four frame widths wide and
    // high.
    static RECT AtLeastEditMinimum(RECT pixels);
    bool HitTestEdit(int x, int y) const;
    HWND GetEditWindow() const { return m_pEdit != nullptr ? m_pEdit->GetHandle() : nullptr; }

private:
    void DropEdit();

    QvEdit* m_pEdit = nullptr;     // owned; only while editing
    HFONT m_hEditFont = nullptr;   // owned; the note's font at the zoom
    CString m_text;
    long m_left;
    long m_right;
    long m_top;
    long m_bottom;
    HFONT m_hFont;  // the note's font object's; not owned
};

class QvTextUI : public ProgramObject {
public:
    QvTextUI();  // empty, for the design-file reader
    // A note with an empty text; it takes the font object.
    QvTextUI(Page* pPage, long left, long right, long top, long bottom, FontObject* pFont);
    ~QvTextUI() override;
    int isA() const override;
    Program* getProgram() const override;
    Page* getPage() const override;
    int writeRecord(DesignFileState& state) override;
    int readRecord(DesignFileState& state) override;

    void GetRect(long& left, long& right, long& top, long& bottom) const;
    void SetRect(long left, long right, long top, long bottom);
    QvTextBase& GetTextBase() { return *m_pBase; }
    FontObject* GetFontObject() const { return m_pFont; }
    // Replaces the font object (owned) and draws with its font.
    void SetFontObject(FontObject* pFont);

private:
    QvTextBase* m_pBase;  // owned
    FontObject* m_pFont;  // owned; none in a note built empty
};
