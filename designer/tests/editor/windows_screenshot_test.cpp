// The palette window and a page window on the Xvfb display.
#include <qvtest/screenshot.h>

#include "editorfixture.h"

namespace {

using EditorScreenshotTest = EditorTest;

TEST_F(EditorScreenshotTest, PaletteAndPageWindowsScreenshot)
{
    // A missing screenshot directory has to end the test here, because an empty path from
    // SaveScreenshot counts as a failure at the end.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    Program* program = NewProgram();
    EditMDI* page = frame->OpenPage(program, MainPage(program));
    ASSERT_NE(page, nullptr);
    ::ShowWindow(page->GetHandle(), SW_RESTORE);
    ::MoveWindow(page->GetHandle(), 210, 0, 600, 450, TRUE);
    PaletteMDI* palette = frame->OpenPalette();
    ASSERT_NE(palette, nullptr);
    ::RedrawWindow(frame->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW has the frame and its children painted before RedrawWindow returns, so the
    // capture needs no message loop.
    EXPECT_FALSE(qvtest::SaveScreenshot("editor_palette_and_page", frame->GetHandle()).empty());
}

}  // namespace
