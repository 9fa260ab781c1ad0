// What the page editor draws, on the Xvfb display: a page with blocks,
// lines, a labelled stub and a note; a note being edited; the name dialog
// and the comment dialog.
#include <qvtest/screenshot.h>

#include "editfixture.h"
#include "objects/icons.h"
#include "objects/textnote.h"

namespace {

// Draws the editor's states and saves them as images. A test passes when its picture was saved and
// its calls returned what was expected; the pictures themselves are not compared.
class EditScreenshotTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Skipping in SetUp keeps the test body from running. The base part has already run by
        // then.
        if (qvtest::ScreenshotDir().empty())
            GTEST_SKIP() << "no display";
    }
    // Marks the editor for repainting and paints it at once, so that the picture shows the current
    // state without a message loop. The whole frame is captured, not just the editor.
    void Shoot(const char* name)
    {
        ::InvalidateRect(editor->GetHandle(), nullptr, TRUE);
        ::UpdateWindow(editor->GetHandle());
        EXPECT_FALSE(qvtest::SaveScreenshot(name, frame->GetHandle()).empty());
    }
    // The first connector of a block that the model shows.
    const char* FirstOutput(PowerBlock* pBlock)
    {
        std::vector<DisplayObject*> connectors = DisplaysOf(pBlock, ID_GOTOBLOCKOBJECT);
        // An empty name means that the block has no connector on display.
        return connectors.empty() ? "" : static_cast<GotoBlock*>(connectors[0]->GetObject())->GetOutputName();
    }
};

}  // namespace

TEST_F(EditScreenshotTest, APageWithLinesAndANoteScreenshot)
{
    const int type = FindIcon(2, false)->GetInfo()->BlockType;
    PowerBlock* greeting = AddBlock(type, "Greeting", 250, 60);
    PowerBlock* menu = AddBlock(type, "Main_Menu", 480, 200);
    PowerBlock* stubbed = AddBlock(type, "Holiday", 250, 330);
    // FirstOutput searches the editor's displays, so the new blocks are laid out before any line
    // is connected.
    editor->Rebuild();
    Goto* line = greeting->Connect(menu, FirstOutput(greeting), false);
    ASSERT_NE(line, nullptr);
    Goto* stub = stubbed->Connect(menu, FirstOutput(stubbed), false);
    ASSERT_NE(stub, nullptr);
    stub->SetFlags(GF_LABELLED);
    auto* note = new QvTextUI(page, 600, 820, 20, 90, new FontObject("", *frame->GetFonts().Find("default_textnotes")));
    note->GetTextBase().SetText("Callers reach the menu after the greeting.\r\nHolidays jump there too.");
    page->AddTextNote(note);
    // Brings in what changed since the first rebuild: both lines, the label flag and the note.
    editor->Rebuild();
    editor->ClickSelect(menu, true, 1);
    Shoot("editor_page");
}

TEST_F(EditScreenshotTest, ANoteBeingEditedScreenshot)
{
    editor->BeginTextNote();
    Press({420, 120});
    Move({640, 220});
    Release({640, 220});
    HWND hEdit = editor->GetNoteEditControl();
    ASSERT_NE(hEdit, nullptr);
    // Typed one character at a time; the carriage return is what the Enter key sends to an edit
    // control.
    for (const char* p = "Remember to record\rthe holiday greeting."; *p != '\0'; ++p)
        ::SendMessageA(hEdit, WM_CHAR, static_cast<unsigned char>(*p), 0);
    Shoot("editor_note_editing");
    editor->EndTextEdit();
    Shoot("editor_note_done");
}

TEST_F(EditScreenshotTest, TheNameDialogScreenshot)
{
    bool shot = false;
    // The callback runs while the dialog is open, the only time it can be captured. The flag shows
    // afterwards that it ran and saved.
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        ::SetDlgItemTextA(hDlg, 101, "Welcome Menu");
        ::UpdateWindow(hDlg);
        shot = !qvtest::SaveScreenshot("editor_namepb", hDlg).empty();
        return IDOK;
    });
    EXPECT_EQ(editor->AddBlockFromPalette(FindIcon(2, false), POINT{400, 300}), 1);
    EXPECT_TRUE(shot);
    Shoot("editor_new_block");
}

TEST_F(EditScreenshotTest, TheCommentDialogScreenshot)
{
    page->SetComment("This page answers every call.\r\nIt plays the greeting, then the menu.");
    bool shot = false;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        ::UpdateWindow(hDlg);
        shot = !qvtest::SaveScreenshot("editor_comment", hDlg).empty();
        // Cancelling makes the edit return 0, where accepting the name dialog above gave 1.
        return IDCANCEL;
    });
    EXPECT_EQ(editor->EditSuperBlockComment(), 0);
    EXPECT_TRUE(shot);
}
