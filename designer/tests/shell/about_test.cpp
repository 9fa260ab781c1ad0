// The About box as a real window: the version line with and without the
// registry's value, its pictures, and a screenshot.
#include <gmock/gmock.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/about.h"
#include "dialogs/aboutids.h"
#include "shellfolder.h"

using ::testing::ElementsAre;

namespace {

// What a test wants to know of the box, copied while it is open because its windows are gone once
// RunAbout returns. RunAbout fills it from the dialog driver's callback, and the tests compare it
// with the line expected for a given state of the registry.
struct Shown {
    std::string caption;
    std::string version;
    std::vector<int> buttons;
    bool icon = false;
    int iconWidth = 0;
    bool logo = false;
};

// Runs the box and reads it; look, when given, sees it before OK.
Shown RunAbout(const std::function<void(HWND)>& look = nullptr, const char* key = nullptr)
{
    Shown shown;
    qvtest::DialogDriver driver;
    // Runs while the box is open; the value returned at its end is the button that closes it.
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
        shown.caption = record.caption;
        shown.buttons = record.buttons;
        shown.version = qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, IDC_ABOUT_VERSION));
        for (HWND h = GetWindow(hDlg, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
            // These bits name a static control's kind only for the Static class. Other classes use
            // them differently, hence the class check before they are trusted.
            const LONG_PTR type = GetWindowLongPtrA(h, GWL_STYLE) & SS_TYPEMASK;
            if (qvtest::DialogDriver::ClassName(h) != "Static")
                continue;
            if (type == SS_ICON) {
                ICONINFO info = {};
                const HICON hIcon = reinterpret_cast<HICON>(SendMessageA(h, STM_GETICON, 0, 0));
                // GetIconInfo makes new bitmaps that the caller must delete. A monochrome icon has
                // no colour bitmap, so the width is taken from the mask, which is always there.
                if (hIcon != nullptr && GetIconInfo(hIcon, &info)) {
                    shown.icon = true;
                    BITMAP bm = {};
                    GetObjectA(info.hbmMask, sizeof bm, &bm);
                    shown.iconWidth = bm.bmWidth;
                    DeleteObject(info.hbmMask);
                    if (info.hbmColor != nullptr)
                        DeleteObject(info.hbmColor);
                }
            }
            if (type == SS_BITMAP && SendMessageA(h, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0)
                shown.logo = true;
        }
        if (look)
            look(hDlg);
        return IDOK;
    });
    // Only a direct TAboutDialog takes another registry key; the other branch goes through
    // RunAboutDialog, as a caller without a key would.
    if (key != nullptr) {
        TAboutDialog dialog(nullptr, key);
        EXPECT_EQ(dialog.Execute(), IDOK);
    } else {
        RunAboutDialog(nullptr);
    }
    return shown;
}

TEST(AboutTest, TheVersionLineComesFromTheRegistryValue)
{
    shelltest::SavedValue version(ABOUT_VERSION_VALUE);
    // The last two rows mark the limit: 31 characters, 32 bytes with the closing zero, are shown
    // in full, while 32 characters give the same line as no value.
    struct Row {
        const char* name;
        const char* value;  // null: no value
        const char* line;
    } rows[] = {
        {"the value", "5.2.117", "Flowsmith for Voxhaven (Build 5.2.117)"},
        {"no value", nullptr, "Flowsmith for Voxhaven (Build )"},
        {"31 characters", "1234567890123456789012345678901", "Flowsmith for Voxhaven (Build 1234567890123456789012345678901)"},
        {"a value too long", "12345678901234567890123456789012", "Flowsmith for Voxhaven (Build )"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.value != nullptr)
            version.Set(row.value);
        else
            version.Remove();
        const Shown shown = RunAbout();
        EXPECT_EQ(shown.caption, "About Flowsmith");
        EXPECT_EQ(shown.version, row.line);
        EXPECT_THAT(shown.buttons, ElementsAre(IDOK));
        EXPECT_TRUE(shown.icon);
        EXPECT_EQ(shown.iconWidth, 32);
        EXPECT_TRUE(shown.logo);
    }
    // The box only reads the registry.
    version.Set("7.0");
    RunAbout();
    char value[64] = {};
    // Holds the buffer's size in bytes on entry and is overwritten with the size of the data.
    DWORD size = sizeof value;
    ASSERT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, ABOUT_VERSION_VALUE, RRF_RT_REG_SZ, nullptr, value,
                           &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "7.0");
}

TEST(AboutTest, WithoutTheKeyTheTemplatesVersionLineStays)
{
    // A missing key differs from a missing value: the line keeps the template's text instead of
    // becoming "(Build )".
    const Shown shown = RunAbout(nullptr, "SOFTWARE\\Quorvane\\Voxhaven\\NoSuchProduct");
    EXPECT_EQ(shown.caption, "About Flowsmith");
    EXPECT_EQ(shown.version, "Voxhaven Version 2.0");
    EXPECT_TRUE(shown.logo);
}

TEST(AboutTest, ScreenshotOfAbout)
{
    shelltest::SavedValue version(ABOUT_VERSION_VALUE);
    version.Set("2.0.1405");
    std::string shot;
    // The shot is taken inside the callback, the only time the box's window exists.
    RunAbout([&](HWND hDlg) { shot = qvtest::SaveScreenshot("shell_about", hDlg); });
    // Without a screenshot folder an empty result is accepted.
    if (!qvtest::ScreenshotDir().empty()) {
        EXPECT_FALSE(shot.empty());
    }
}

}  // namespace
