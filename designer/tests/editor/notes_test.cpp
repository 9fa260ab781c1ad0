// Text notes drawn, edited in place and shown on the page editor, and the
// name and comment dialogs, on real windows.
#include <algorithm>
#include <string>

#include "canvas/updcodes.h"
#include "dialogs/namepb.h"
#include "editfixture.h"
#include "editor/notedisp.h"
#include "objects/textnote.h"

namespace {

// Adds to the editor fixture the steps the note tests share: drawing a note with the mouse,
// placing one directly on the page, reading its rectangle, and typing into and leaving the edit
// control.
class NoteTest : public EditTest {
protected:
    // Draws a note from one pane point to another in mode 5.
    QvTextUI* DrawNote(POINT from, POINT to)
    {
        // The count is compared with its value before the drag, not with a fixed number, because a
        // test may draw several notes on the same page.
        const int before = page->GetTextNotes().getItemsInContainer();
        editor->BeginTextNote();
        Press(from);
        Move(to);
        Release(to);
        if (page->GetTextNotes().getItemsInContainer() != before + 1)
            return nullptr;
        // On success the note is still being edited; the caller ends that with PressOutside or
        // EndTextEdit before it checks the stored result.
        return static_cast<QvTextUI*>(editor->GetEditedTextNote());
    }
    // A note on the page with its display.
    QvTextUI* AddNote(long left, long right, long top, long bottom, const char* text)
    {
        auto* pNote = new QvTextUI(page, left, right, top, bottom,
                                   new FontObject("", *frame->GetFonts().Find("default_textnotes")));
        pNote->GetTextBase().SetText(text);
        page->AddTextNote(pNote);
        // Rebuilt last, when the text is set and the page has the note, so that the display is
        // made from the finished note.
        editor->Rebuild();
        return pNote;
    }
    RECT ModelRect(QvTextUI* pNote)
    {
        RECT r;
        long left = 0, right = 0, top = 0, bottom = 0;
        // GetRect gives left, right, top, bottom, while RECT is ordered left, top, right, bottom;
        // the named locals keep the two from being mixed up.
        pNote->GetRect(left, right, top, bottom);
        r = {left, top, right, bottom};
        return r;
    }
    void Type(HWND hEdit, const char* text)
    {
        // The cast to unsigned char keeps characters above 127 from being sign-extended into a
        // wrong WPARAM.
        for (const char* p = text; *p != '\0'; ++p)
            ::SendMessageA(hEdit, WM_CHAR, static_cast<unsigned char>(*p), 0);
    }
    // Ends the edit by a press on empty page.
    void PressOutside() { Press({700, 500}), Release({700, 500}); }
};

}  // namespace

TEST_F(NoteTest, TextTypedIntoTheEditBecomesTheNotesText)
{
    QvTextUI* pNote = DrawNote({300, 300}, {200, 220});
    ASSERT_NE(pNote, nullptr);
    EXPECT_EQ(editor->GetMode(), MODE_NOTE_EDIT);
    HWND hEdit = editor->GetNoteEditControl();
    ASSERT_NE(hEdit, nullptr);
    EXPECT_EQ(::SendMessageA(hEdit, EM_GETLIMITTEXT, 0, 0), 2047);
    // The edit stands in place of the note's display.
    EXPECT_TRUE(DisplaysOf(pNote, ID_TEXTDOBJ).empty());
    // Enter comes as one carriage return.
    Type(hEdit, "Call back\rlater");
    PressOutside();
    EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    EXPECT_FALSE(::IsWindow(hEdit));
    // A multi-line edit control stores the typed carriage return as a CR LF pair, and the note
    // keeps the pair.
    EXPECT_STREQ(pNote->GetTextBase().GetText(), "Call back\r\nlater");
    EXPECT_EQ(DisplaysOf(pNote, ID_TEXTDOBJ).size(), 1u);
    // Drawn from bottom right to top left, kept normalised.
    const RECT r = ModelRect(pNote);
    EXPECT_EQ(r.left, editor->CanvasToModelX(200));
    EXPECT_EQ(r.top, editor->CanvasToModelY(220));
    EXPECT_EQ(r.right, editor->CanvasToModelX(300));
    EXPECT_EQ(r.bottom, editor->CanvasToModelY(300));
    EXPECT_TRUE(program->IsModified());
}

TEST_F(NoteTest, ANoteDrawnAboveTheOriginStartsAtZero)
{
    // The drag goes up from y 100 to y -40, so the top would be negative; it is held at 0 while
    // the left edge still follows the drag.
    QvTextUI* pNote = DrawNote({120, 100}, {200, -40});
    ASSERT_NE(pNote, nullptr);
    PressOutside();
    const RECT r = ModelRect(pNote);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, editor->CanvasToModelX(120));
    EXPECT_GT(r.bottom, 0);
}

TEST_F(NoteTest, AtHalfZoomTheEditFontIsHalfAndTheSizeIsKept)
{
    QvTextUI* pNote = AddNote(200, 400, 100, 200, "Half");
    editor->SetZoom(50, 6);
    const RECT before = ModelRect(pNote);
    auto displays = DisplaysOf(pNote, ID_TEXTDOBJ);
    ASSERT_EQ(displays.size(), 1u);
    // Displays are placed in canvas coordinates but the mouse helpers take device ones. The two
    // differ once the zoom is not 100, so the centre is converted before the double click.
    const POINT c = editor->CanvasToDevice(Centre(*displays[0]));
    DoubleClick(c);
    HWND hEdit = editor->GetNoteEditControl();
    ASSERT_NE(hEdit, nullptr);
    LOGFONTA noteFont;
    LOGFONTA editFont;
    ASSERT_EQ(::GetObjectA(pNote->GetTextBase().GetFont(), sizeof noteFont, &noteFont), int(sizeof noteFont));
    auto hEditFont = reinterpret_cast<HFONT>(::SendMessageA(hEdit, WM_GETFONT, 0, 0));
    ASSERT_NE(hEditFont, nullptr);
    ASSERT_EQ(::GetObjectA(hEditFont, sizeof editFont, &editFont), int(sizeof editFont));
    // Integer arithmetic cuts towards zero: a note font height of -13 gives -650 / 100 = -6 for
    // the edit.
    EXPECT_EQ(editFont.lfHeight, noteFont.lfHeight * 50 / 100);
    editor->EndTextEdit();
    const RECT after = ModelRect(pNote);
    // The size passes through pixels at half scale and back, so a rounding difference of up to 2
    // units is accepted.
    EXPECT_NEAR(after.right - after.left, before.right - before.left, 2);
    EXPECT_NEAR(after.bottom - after.top, before.bottom - before.top, 2);
}

TEST_F(NoteTest, AnEditMadeSmallKeepsFourFrameSizes)
{
    const int fx = ::GetSystemMetrics(SM_CXFRAME);
    const int fy = ::GetSystemMetrics(SM_CYFRAME);
    // Each expected size is the control's size less a frame on both sides, but at least four
    // frames. With a frame of 4, a width of 160 gives 152, while the narrow row's 12 would give 4
    // and is raised to 16.
    struct Row {
        const char* name;
        int width, height;  // the control's window size
        int expectWidth, expectHeight;  // the note's, in pixels at 100 %
    } rows[] = {
        {"tiny", 2, 2, 4 * fx, 4 * fy},
        {"narrow", 3 * fx, 200, 4 * fx, 200 - 2 * fy},
        {"flat", 200, 3 * fy, 200 - 2 * fx, 4 * fy},
        {"ample", 160, 120, 160 - 2 * fx, 120 - 2 * fy},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QvTextUI* pNote = DrawNote({100, 100}, {200, 180});
        ASSERT_NE(pNote, nullptr);
        HWND hEdit = editor->GetNoteEditControl();
        ASSERT_NE(hEdit, nullptr);
        ::MoveWindow(hEdit, 50, 60, row.width, row.height, TRUE);
        PressOutside();
        const RECT r = ModelRect(pNote);
        // Pixels to model units and back may lose one.
        EXPECT_NEAR(editor->ModelToCanvasX(r.right - r.left), row.expectWidth, 1);
        EXPECT_NEAR(editor->ModelToCanvasY(r.bottom - r.top), row.expectHeight, 1);
        // The control was moved to x 50, and the note's left edge lies inside its frame, one frame
        // width further in.
        EXPECT_NEAR(editor->ModelToCanvasX(r.left), 50 + fx, 1);
    }
}

TEST_F(NoteTest, TheHoverHintJoinsLinesWithTwoBlanks)
{
    // Every row fits one blank for each control character: CR LF gives two, a tab or a lone line
    // feed gives one. Blanks at the start are kept.
    struct Row {
        const char* text;
        const char* hint;
    } rows[] = {
        {"first\r\nsecond", "first  second"},
        {"a\tb", "a b"},
        {"\nstart", " start"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(NoteHintText(row.text), row.hint);
    }
    // Long text is cut to 2047 characters, the same length the edit control accepts.
    EXPECT_EQ(NoteHintText(std::string(3000, 'x').c_str()).size(), 2047u);
    QvTextUI* pNote = AddNote(300, 500, 300, 400, "Line one\r\nLine two");
    auto displays = DisplaysOf(pNote, ID_TEXTDOBJ);
    ASSERT_EQ(displays.size(), 1u);
    // Emptied first, so that the text found afterwards must come from this mouse move.
    frame->statusTexts.clear();
    Move(Centre(*displays[0]), 0);
    ASSERT_FALSE(frame->statusTexts.empty());
    EXPECT_EQ(frame->statusTexts.back(), "Line one  Line two");
}

TEST_F(NoteTest, ABlankNoteIsNotBuiltForPrinting)
{
    QvTextUI* pShown = AddNote(100, 200, 100, 200, "Shown");
    // Three blanks count as no text. The note stays on the page, but the build for printing gives
    // it no display, while the shown note and the Begin block get theirs.
    QvTextUI* pBlank = AddNote(300, 400, 100, 200, "   ");
    editor->BuildDisplayInto();
    EXPECT_EQ(DisplaysOf(pShown, ID_TEXTDOBJ).size(), 1u);
    EXPECT_TRUE(DisplaysOf(pBlank, ID_TEXTDOBJ).empty());
    EXPECT_FALSE(DisplaysOf(page->FindPowerBlock("Begin"), ID_POWERBLOCKOBJECT).empty());
}

// ---- the dialogs ----

TEST_F(EditTest, TheNameDialogTrimsAndJoinsTheName)
{
    // Blanks at the ends are dropped and each inner blank becomes an underscore, so two in a row
    // give two. A name of blanks alone ends up empty, and the dialog still returns IDOK.
    struct Row {
        const char* typed;
        const char* name;
    } rows[] = {
        {"  my block  ", "my_block"},
        {"a b  c", "a_b__c"},
        {"Plain", "Plain"},
        {"   ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Room for 30 characters and the terminator, matching the limit checked below. The buffer
        // goes both ways: its text is shown first and then replaced by the typed name.
        char name[31] = "Shown";
        std::string shown;
        LRESULT limit = 0;
        // Set before Execute, because the handler runs while the dialog is open and its return
        // value is the button that ends it. What it sees is kept in locals and checked after the
        // dialog has closed.
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
            shown = qvtest::DialogDriver::WindowText(::GetDlgItem(hDlg, 101));
            limit = ::SendDlgItemMessageA(hDlg, 101, EM_GETLIMITTEXT, 0, 0);
            ::SetDlgItemTextA(hDlg, 101, row.typed);
            return IDOK;
        });
        TNamePBDialog dialog(frame, name, "Add Test Block", false);
        EXPECT_EQ(dialog.Execute(), IDOK);
        EXPECT_EQ(shown, "Shown");
        EXPECT_EQ(limit, 30);
        EXPECT_STREQ(name, row.name);
        EXPECT_EQ(driver.Records().back().caption, "Add Test Block");
    }
}

TEST_F(EditTest, TheCommentDialogCopiesBackOnDoneOnly)
{
    // A text of 40000 characters is kept only up to 32766. It is set by SetDlgItemTextA, which an
    // edit control's typing limit does not stop. After Cancel the length is 3, that of "old".
    struct Row {
        const char* name;
        int button;
        size_t typed;
        size_t kept;  // the comment's length afterwards
        int result;
    } rows[] = {
        {"done", IDOK, 40000, 32766, 1},
        {"short", IDOK, 12, 12, 1},
        {"cancel", IDCANCEL, 500, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        page->SetComment("old");
        std::string shown;
        std::string caption;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
            shown = qvtest::DialogDriver::WindowText(::GetDlgItem(hDlg, 101));
            caption = record.caption;
            ::SetDlgItemTextA(hDlg, 101, std::string(row.typed, 'c').c_str());
            return row.button;
        });
        // The call returns 1 for a dialog ended with IDOK and 0 for a cancelled one, not the
        // button's own code.
        EXPECT_EQ(editor->EditSuperBlockComment(), row.result);
        EXPECT_EQ(shown, "old");
        EXPECT_EQ(caption, "SuperBlock Comment");
        EXPECT_EQ(static_cast<size_t>(page->GetComment().GetLength()), row.kept);
    }
    program->SetComment("program text");
    std::string caption;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
        caption = record.caption;
        ::SetDlgItemTextA(hDlg, 101, "changed");
        return IDOK;
    });
    EXPECT_EQ(editor->EditProgramComment(), 1);
    EXPECT_EQ(caption, "Program Comment");
    EXPECT_STREQ(program->GetComment(), "changed");
}

// An edited comment must not be lost without the save question: a changed
// text marks the program modified; Cancel or the same text leaves it alone.
TEST_F(EditTest, AChangedCommentMarksTheProgramModified)
{
    struct Row {
        const char* name;
        bool programComment;
        int button;
        const char* typed;
        bool modified;
    } rows[] = {
        {"page, changed", false, IDOK, "new text", true},
        {"page, the same text", false, IDOK, "old", false},
        {"page, cancelled", false, IDCANCEL, "new text", false},
        {"program, changed", true, IDOK, "new text", true},
        {"program, the same text", true, IDOK, "old", false},
        {"program, cancelled", true, IDCANCEL, "new text", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both comments are reset before ClearModified, so the flag read at the end reflects the
        // dialog alone and not this preparation or an earlier row.
        page->SetComment("old");
        program->SetComment("old");
        program->ClearModified();
        // The same-text rows still write "old" into the control and press OK, so the outcome must
        // rest on comparing the texts, not on the control having been written to.
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
            ::SetDlgItemTextA(hDlg, 101, row.typed);
            return row.button;
        });
        if (row.programComment)
            editor->EditProgramComment();
        else
            editor->EditSuperBlockComment();
        EXPECT_EQ(program->IsModified(), row.modified);
    }
}
