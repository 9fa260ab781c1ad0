// The application object: start-up, the message loop with idle work, and its end.
#include <gtest/gtest.h>

#include <owl/applicat.h>
#include <owl/window.h>

#include <string>
#include <vector>

namespace {

class IdleApp : public TApplication {
public:
    IdleApp() : TApplication("idle", nullptr, nullptr, "-x", SW_HIDE) {}
    void InitMainWindow() override { SetMainWindow(new TWindow(static_cast<TWindow*>(nullptr), "main")); }
    // Asks for one more round, then sleeps: a message wakes it and the
    // count starts again; the third time it quits.
    bool IdleAction(long count) override
    {
        counts.push_back(count);
        if (count == 1) {
            // Rounds 1 and 2 post a message without a window, which wakes the sleeping loop; round
            // 3 ends it with code 7.
            if (++rounds < 3)
                PostMessageA(nullptr, WM_USER, 0, 0);
            else
                PostQuitMessage(7);
        }
        // Count 0 answers true and gets another call; count 1 answers false and lets the loop
        // wait.
        return count < 1;
    }
    std::vector<long> counts;
    int rounds = 0;
};

TEST(ApplicationTest, LoopGivesIdleTimeAndEndsOnQuit)
{
    IdleApp app;
    // The constructor alone makes the object known; Run has not been called yet.
    EXPECT_EQ(GetApplicationObject(), &app);
    EXPECT_STREQ(app.GetCmdLine(), "-x");
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(app.Status, 7);
    // Three rounds of two calls each: the count goes back to 0 after each posted message.
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 0, 1, 0, 1}));
}

class ClosingApp : public TApplication {
public:
    ClosingApp() : TApplication("closing", nullptr, nullptr, nullptr, SW_HIDE) {}
    void InitMainWindow() override { SetMainWindow(new TWindow(static_cast<TWindow*>(nullptr), "main")); }
    bool IdleAction(long) override
    {
        // The window is closed from idle time, so the loop is already running when its main window
        // goes.
        GetMainWindow()->SendMessage(WM_CLOSE);
        return false;
    }
};

TEST(ApplicationTest, DestroyingTheMainWindowEndsTheLoop)
{
    ClosingApp app;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.GetMainWindow()->GetHandle(), nullptr);
}

// Records the commands and messages that reach it, and swallows one message
// before dispatch, as a modeless dialog swallows its keys.
class KeyWindow : public TWindow {
public:
    KeyWindow() : TWindow(static_cast<TWindow*>(nullptr), "keys") {}
    bool PreProcessMsg(MSG& msg) override
    {
        // Other messages, the F1 key press among them, go on to accelerator translation and
        // dispatch.
        if (msg.message != WM_USER + 1)
            return false;
        seen.push_back("PreProcessMsg");
        return true;
    }
    LRESULT EvUser(WPARAM, LPARAM)
    {
        seen.push_back("dispatched");
        return 0;
    }
    void CmHelp() { seen.push_back("CmHelp"); }
    std::vector<std::string> seen;
    DECLARE_RESPONSE_TABLE(KeyWindow);
};
DEFINE_RESPONSE_TABLE1(KeyWindow, TWindow)
    EV_MESSAGE(WM_USER + 1, EvUser),
    EV_COMMAND(4160, CmHelp),
END_RESPONSE_TABLE;

class KeyApp : public TApplication {
public:
    KeyApp() : TApplication("keys", nullptr, nullptr, nullptr, SW_HIDE) {}
    void InitMainWindow() override
    {
        window = new KeyWindow;
        SetMainWindow(window);
        // F1 without modifiers becomes command 4160, which KeyWindow's response table sends to
        // CmHelp.
        ACCEL f1 = {FVIRTKEY, VK_F1, 4160};
        SetAccelerators(CreateAcceleratorTable(&f1, 1));
    }
    bool IdleAction(long) override
    {
        // The first idle call posts both messages. The next comes after they have been handled, so
        // quitting then loses neither.
        if (++rounds == 1) {
            window->PostMessage(WM_KEYDOWN, VK_F1, 1);
            window->PostMessage(WM_USER + 1);
        } else {
            PostQuitMessage(0);
        }
        return false;
    }
    KeyWindow* window = nullptr;
    int rounds = 0;
};

TEST(ApplicationTest, LoopTranslatesAcceleratorsAndLetsWindowsPreProcess)
{
    KeyApp app;
    EXPECT_EQ(app.Run(), 0);
    // CmHelp shows that the key became a command. The absence of "dispatched" shows that a message
    // answered true by PreProcessMsg does not reach EvUser.
    EXPECT_EQ(app.window->seen, (std::vector<std::string>{"CmHelp", "PreProcessMsg"}));
    DestroyAcceleratorTable(app.HAccTable);
}

class NoWindowApp : public TApplication {
public:
    NoWindowApp() : TApplication("none") {}
};

TEST(ApplicationTest, StartUpFailsWithoutAMainWindow)
{
    NoWindowApp app;
    // NoWindowApp does not override InitMainWindow, so no main window is set and Run returns the
    // start-up status instead of entering a loop that nothing would end.
    EXPECT_EQ(app.Run(), int(TApplication::InvalidMainWindow));
}

}  // namespace
