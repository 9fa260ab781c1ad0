// An exception thrown while a window or dialog handles a message stops at the
// framework's window procedure: the module reports it, the message gets a
// result, and the window goes on.
#include <gtest/gtest.h>

#include <bwcc/bwcc.h>
#include <owl/dialog.h>
#include <owl/module.h>
#include <owl/window.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "qvtest/dialogdriver.h"

namespace {

using qvtest::DialogDriver;

// WM_APP and above is left to applications, so neither message can arrive from the system: the
// windows here throw only when a test asks. MSG_ECHO is sent after a throw to show that the same
// window still dispatches and returns results.
enum { MSG_THROW = WM_APP + 1, MSG_ECHO = WM_APP + 2 };

// Reporter receives nothing but the window handle, so what it saw is kept at file scope. One
// report adds one entry to each vector, and equal indexes belong to the same exception.
std::vector<HWND> g_reported;
std::vector<std::string> g_kinds;

void Reporter(HWND hWnd)
{
    g_reported.push_back(hWnd);
    try {
        // A bare throw rethrows the exception being handled, so Reporter must be called from
        // inside a catch block; elsewhere it would end the program. bad_alloc has to be caught
        // before std::exception, its base, and is logged by a fixed name because its what() text
        // varies between libraries.
        throw;
    } catch (const std::bad_alloc&) {
        g_kinds.push_back("bad_alloc");
    } catch (const std::exception& e) {
        g_kinds.push_back(e.what());
    }
}

class Thrower : public TWindow {
public:
    explicit Thrower(TModule* module) : TWindow(static_cast<TWindow*>(nullptr), "thrower", module)
    {
        Attr.Style = WS_OVERLAPPEDWINDOW;
    }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == MSG_THROW) {
            // wParam chooses the exception: 0 gives runtime_error "window", and a nonzero value
            // gives bad_alloc.
            if (wParam)
                throw std::bad_alloc();
            throw std::runtime_error("window");
        }
        if (msg == MSG_ECHO)
            return 42;
        return TWindow::WindowProc(msg, wParam, lParam);
    }
};

class ThrowingDialog : public TDialog {
public:
    ThrowingDialog(TModule* module, bool inSetup) : TDialog(nullptr, MAKEINTRESOURCEA(200), module), m_inSetup(inSetup)
    {
    }
    void SetupWindow() override
    {
        // The base set-up runs to its end first, so the exception leaves a dialog that is already
        // set up.
        TDialog::SetupWindow();
        if (m_inSetup)
            throw std::runtime_error("setup");
    }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == MSG_THROW)
            throw std::runtime_error("dialog");
        return TDialog::WindowProc(msg, wParam, lParam);
    }

private:
    bool m_inSetup;
};

class ExceptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reported.clear();
        g_kinds.clear();
        BWCCRegister(GetModuleHandleA(nullptr));  // the templates' dialog class
        m_module.SetExceptionReporter(Reporter);
    }
    TModule m_module{"test", GetModuleHandleA(nullptr)};
};

TEST_F(ExceptionTest, WindowReportsThroughItsModuleAndGoesOn)
{
    Thrower window(&m_module);
    ASSERT_TRUE(window.Create());
    // The result 0 belongs to the message that threw; the exception itself does not reach this
    // caller.
    EXPECT_EQ(window.SendMessage(MSG_THROW, 0), 0);
    EXPECT_EQ(window.SendMessage(MSG_THROW, 1), 0);
    EXPECT_EQ(g_reported, (std::vector<HWND>{window.GetHandle(), window.GetHandle()}));
    EXPECT_EQ(g_kinds, (std::vector<std::string>{"window", "bad_alloc"}));
    EXPECT_EQ(window.SendMessage(MSG_ECHO), 42);
    DestroyWindow(window.GetHandle());
}

TEST_F(ExceptionTest, WithoutReporterTheFrameworkShowsAStopBox)
{
    TModule plain("plain", GetModuleHandleA(nullptr));
    Thrower window(&plain);
    ASSERT_TRUE(window.Create());
    // The message box is modal, so the driver has to be in place before the throw, or SendMessage
    // would wait for a user.
    DialogDriver driver;
    EXPECT_EQ(window.SendMessage(MSG_THROW, 0), 0);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(driver.Records()[0].caption, "plain");
    EXPECT_EQ(window.SendMessage(MSG_ECHO), 42);
    DestroyWindow(window.GetHandle());
}

TEST_F(ExceptionTest, DialogWhoseSetUpThrowsEndsAsCancelled)
{
    ThrowingDialog dialog(&m_module, true);
    // No driver is needed, because the exception ends the dialog before anyone has to press a
    // button.
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(g_kinds, (std::vector<std::string>{"setup"}));
}

TEST_F(ExceptionTest, DialogStaysOpenAfterAMessageThrows)
{
    ThrowingDialog dialog(&m_module, false);
    DialogDriver driver;
    // The callback sends the throwing message while the dialog is up and then answers IDOK. Had
    // the exception ended the dialog, Execute would give IDCANCEL, as in the test above.
    driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord&) {
        SendMessageA(hDlg, MSG_THROW, 0, 0);
        return IDOK;
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(g_kinds, (std::vector<std::string>{"dialog"}));
}

}  // namespace
