// The designer's message boxes, answered through the dialog driver.
#include <gtest/gtest.h>

#include <owl/module.h>
#include <owl/window.h>

#include <cstring>
#include <string>

#include "qvmsgbox.h"
#include "qvtest/dialogdriver.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// A plain top-level window to own boxes.
class OwnerWindow {
public:
    OwnerWindow()
    {
        // Created without WS_VISIBLE, so the owner stays hidden while its boxes come and go.
        m_hWnd = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
        m_window = new TWindow(m_hWnd);
    }
    ~OwnerWindow()
    {
        // The wrapper goes first, while the window handle it was built on still exists.
        delete m_window;
        ::DestroyWindow(m_hWnd);
    }
    TWindow* Window() const { return m_window; }
    HWND Handle() const { return m_hWnd; }

private:
    HWND m_hWnd;
    TWindow* m_window;
};

// Every helper shows the program's name as caption, formats its text, answers
// with the button pressed and leaves the caller's caption as it was.
TEST(MessageBoxTest, EveryHelperShowsTheProgramNameAndAnswersTheButton)
{
    OwnerWindow owner;
    TModule module("test", ::GetModuleHandleA(nullptr));
    // A writable array rather than a literal, so that the check after each call can tell whether a
    // helper changed the caller's text.
    char caption[] = "Error!";
    struct Case {
        const char* name;
        // Lambdas that capture nothing convert to plain function pointers. This gives the five
        // helpers, whose parameters differ, one signature for the table.
        int (*show)(TWindow*, TModule*, char*);
        bool owned;  // by the owner window rather than none
    };
    const Case cases[] = {
        {"UIMessageBox",
         [](TWindow*, TModule*, char* c) { return UIMessageBox("%s has %d items", c, MB_YESNO, "List", 3); },
         false},
        {"UIMessageBoxRes",
         [](TWindow*, TModule*, char* c) { return UIMessageBoxRes(102, c, MB_YESNO, "List", 3); }, false},
        {"UIMessageBoxWnd",
         [](TWindow* w, TModule*, char* c) { return UIMessageBoxWnd(w, "%s has %d items", c, MB_YESNO, "List", 3); },
         true},
        {"UIMessageBoxResWnd",
         [](TWindow* w, TModule*, char* c) { return UIMessageBoxResWnd(w, 102, c, MB_YESNO, "List", 3); }, true},
        {"UIMessageBoxResModule",
         [](TWindow* w, TModule* m, char* c) { return UIMessageBoxResModule(w, m, 102, c, MB_YESNO, "List", 3); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pressing both buttons rules out a helper that answers with a fixed value.
        for (int press : {IDYES, IDNO}) {
            // A new driver for each press keeps Records() down to the one box just shown.
            DialogDriver driver;
            HWND ownerSeen = nullptr;
            // Runs while the box is open, the only time its owner can still be asked for. The
            // value it returns is the button the driver presses.
            driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
                ownerSeen = ::GetWindow(hDlg, GW_OWNER);
                return press;
            });
            EXPECT_EQ(c.show(owner.Window(), &module, caption), press);
            ASSERT_EQ(driver.Records().size(), 1u);
            // The caption passed in was "Error!", so this proves that the helper replaced it for
            // display.
            EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");
            EXPECT_EQ(driver.Records()[0].text, "List has 3 items");
            // The first two helpers take no window, so their boxes must have no owner at all.
            EXPECT_EQ(ownerSeen, c.owned ? owner.Handle() : nullptr);
            EXPECT_STREQ(caption, "Error!");
        }
    }
}

TEST(MessageBoxTest, MissingTextShowsNothingAndAnswersMinusOne)
{
    // The driver is in place although no box is expected: one shown by mistake would be recorded
    // and fail the last check.
    DialogDriver driver;
    TModule module("test", ::GetModuleHandleA(nullptr));
    // -1 cannot be mistaken for a button, since the button identifiers are positive.
    EXPECT_EQ(UIMessageBoxRes(999, "Error!", MB_OK), -1);
    EXPECT_EQ(UIMessageBoxResWnd(nullptr, 999, "Error!", MB_OK), -1);
    EXPECT_EQ(UIMessageBoxResModule(nullptr, &module, 999, "Error!", MB_OK), -1);
    EXPECT_TRUE(driver.Records().empty());
}

// A long name inserted into a text cuts the text to what a box holds.
TEST(MessageBoxTest, LongTextIsCutAt127Characters)
{
    const std::string name(300, 'n');
    // The fixed part takes 22 characters, so a limit of 127 leaves room for 105 of the 300
    // letters.
    const std::string expected = ("Unable to create font " + name).substr(0, QV_MSGBOX_TEXT_MAX);
    struct Case {
        const char* helper;
        int (*show)(const char*);
    };
    // The text reaches the helpers in two ways, as a format in the code and as a string resource,
    // and both must be cut at the same place.
    const Case cases[] = {
        {"format", [](const char* n) { return UIMessageBox("Unable to create font %s", "Error!", MB_OK, n); }},
        {"string table", [](const char* n) { return UIMessageBoxRes(105, "Error!", MB_OK, n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helper);
        DialogDriver driver;
        EXPECT_EQ(c.show(name.c_str()), IDOK);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, expected);
    }
}

}  // namespace
