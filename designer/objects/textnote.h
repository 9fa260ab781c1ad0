// The data of a text note on a page: the note as a program object
// (QvTextUI) and its rectangle, text and font (QvTextBase). The in-place
// edit and the note's display come with the page editor.
#pragma once

#include <windows.h>

#include "objects/uiobject.h"
#include "qvafx.h"

class FontObject;

class QvTextBase {
public:
    QvTextBase(long left, long right, long top, long bottom, const char* pText, HFONT hFont);
    virtual ~QvTextBase() = default;
    // The rectangle in model units, in the order left, right, top, bottom.
    void GetRect(long& left, long& right, long& top, long& bottom) const;
    void SetRect(long left, long right, long top, long bottom);
    const CString& GetText() const { return m_text; }
    void SetText(const char* pText) { m_text = pText != nullptr ? pText : ""; }
    HFONT GetFont() const { return m_hFont; }
    void SetFont(HFONT hFont) { m_hFont = hFont; }

private:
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
