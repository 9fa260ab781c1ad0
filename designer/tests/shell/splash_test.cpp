// The splash window: absent without "splash.bmp", shown over it with its
// gauge and text, closed by its timer, and a screenshot.
#include <gtest/gtest.h>
#include <qvtest/screenshot.h>

#include <windows.h>

#include <memory>
#include <string>

#include "shell/splash.h"
#include "shellfolder.h"

namespace {

// A 24-bit bitmap file of the size: a blue field with a white band.
void WriteBitmap(const std::string& path, int width, int height)
{
    // Bitmap rows are padded to a multiple of four bytes: a width of 320 gives 960, already even,
    // while 321 gives 963, rounded up to 964.
    const int rowBytes = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(rowBytes * height);
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly, 14 + 40 = 54 bytes in, so a 320 by 200 file is
    // 54 + 192000 bytes long.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<size_t>(rowBytes), '\0');
        // For a height of 200 the band is rows 101 to 124. A positive height stores rows
        // bottom-up, so it lies just above the middle of the picture.
        const bool band = y > height / 2 && y < height / 2 + height / 8;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<char>(band ? 255 : 160);      // blue
            row[x * 3 + 1] = static_cast<char>(band ? 255 : 64);   // green
            row[x * 3 + 2] = static_cast<char>(band ? 255 : 16);   // red
        }
        bytes += row;
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCurrentDirectoryA(MAX_PATH, m_cwd);
        folder = std::make_unique<shelltest::TempFolder>("qvsplash");
        // The tests that pass no file name rely on this: the splash file is then looked for in the
        // current folder.
        SetCurrentDirectoryA(folder->Path().c_str());
    }
    void TearDown() override
    {
        // The current folder moves back first, because Windows does not remove a folder that is a
        // process's current one.
        SetCurrentDirectoryA(m_cwd);
        folder.reset();
    }

    std::unique_ptr<shelltest::TempFolder> folder;

private:
    char m_cwd[MAX_PATH] = {};
};

// Covers a missing file and one that starts like a bitmap but cannot be loaded. In both cases the
// gauge stays 0 and the text empty, although both were set.
TEST_F(SplashTest, WithoutTheFileThereIsNoWindowAndEveryStepDoesNothing)
{
    folder->Write("splash.txt", "not the file");
    folder->Write("broken.bmp", "BM but not a bitmap");
    for (const char* file : {"splash.bmp", "broken.bmp"}) {
        SCOPED_TRACE(file);
        SplashWindow splash;
        EXPECT_FALSE(splash.ShowIfPresent(GetModuleHandleA(nullptr), file));
        EXPECT_FALSE(splash.IsShown());
        splash.SetGauge(35);
        splash.SetText("Loading");
        splash.Close();
        EXPECT_EQ(splash.GetGauge(), 0);
        EXPECT_EQ(splash.GetText(), "");
        EXPECT_EQ(splash.GetHandle(), nullptr);
    }
}

TEST_F(SplashTest, TheWindowIs800By600ShrunkToTheBitmap)
{
    // Each side is limited on its own, without keeping the proportions: 1000 by 100 becomes 800 by
    // 100, and 100 by 900 becomes 100 by 600.
    struct Row {
        int w, h, cx, cy;
    } rows[] = {{320, 200, 320, 200}, {1024, 768, 800, 600}, {1000, 100, 800, 100}, {100, 900, 100, 600}};
    for (const Row& row : rows) {
        const SIZE size = SplashWindow::WindowSize(row.w, row.h);
        EXPECT_EQ(size.cx, row.cx) << row.w << "x" << row.h;
        EXPECT_EQ(size.cy, row.cy) << row.w << "x" << row.h;
    }
}

TEST_F(SplashTest, ShownOverTheFileWithGaugeAndTextUntilItsTimerCloses)
{
    WriteBitmap(folder->PathOf("splash.bmp"), 320, 200);
    SplashWindow splash;
    ASSERT_TRUE(splash.ShowIfPresent(GetModuleHandleA(nullptr)));
    // Kept in a variable because the checks after closing still need the old handle.
    const HWND hWnd = splash.GetHandle();
    ASSERT_TRUE(IsWindow(hWnd));
    EXPECT_TRUE(IsWindowVisible(hWnd));
    RECT rect;
    GetWindowRect(hWnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 320);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(GetCapture(), hWnd);
    // A shown splash starts at 5, not at the 0 of one that never came up.
    EXPECT_EQ(splash.GetGauge(), 5);
    EXPECT_EQ(splash.GetText(), "");

    splash.SetGauge(35);
    splash.SetText("Loading the block set");
    EXPECT_EQ(splash.GetGauge(), 35);
    EXPECT_EQ(splash.GetText(), "Loading the block set");
    // Values above 100 are cut to 100, which is also what the gauge still reports after the window
    // has closed and 55 was refused.
    splash.SetGauge(140);
    EXPECT_EQ(splash.GetGauge(), 100);

    // Its close timer's tick ends it; the steps after do nothing.
    SendMessageA(hWnd, WM_TIMER, 1, 0);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(splash.IsShown());
    EXPECT_NE(GetCapture(), hWnd);
    splash.SetGauge(55);
    EXPECT_EQ(splash.GetGauge(), 100);
}

TEST_F(SplashTest, ScreenshotOfTheSplash)
{
    WriteBitmap(folder->PathOf("splash.bmp"), 480, 300);
    SplashWindow splash;
    ASSERT_TRUE(splash.ShowIfPresent(GetModuleHandleA(nullptr)));
    splash.SetGauge(55);
    splash.SetText("Reading the options");
    MSG msg;
    // Handles the messages already waiting, paints among them, so that the window is drawn before
    // it is captured; the loop ends when the queue is empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    const std::string shot = qvtest::SaveScreenshot("shell_splash", splash.GetHandle());
    // A saved file is expected just when a screenshot folder is set; otherwise the test still runs
    // the drawing.
    if (!qvtest::ScreenshotDir().empty()) {
        EXPECT_FALSE(shot.empty());
    }
}

}  // namespace
