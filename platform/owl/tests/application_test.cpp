// The application object: start-up, the message loop with idle work, and its end.
#include <gtest/gtest.h>

#include <owl/applicat.h>
#include <owl/window.h>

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
            if (++rounds < 3)
                PostMessageA(nullptr, WM_USER, 0, 0);
            else
                PostQuitMessage(7);
        }
        return count < 1;
    }
    std::vector<long> counts;
    int rounds = 0;
};

TEST(ApplicationTest, LoopGivesIdleTimeAndEndsOnQuit)
{
    IdleApp app;
    EXPECT_EQ(GetApplicationObject(), &app);
    EXPECT_STREQ(app.GetCmdLine(), "-x");
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(app.Status, 7);
    EXPECT_EQ(app.counts, (std::vector<long>{0, 1, 0, 1, 0, 1}));
}

class ClosingApp : public TApplication {
public:
    ClosingApp() : TApplication("closing", nullptr, nullptr, nullptr, SW_HIDE) {}
    void InitMainWindow() override { SetMainWindow(new TWindow(static_cast<TWindow*>(nullptr), "main")); }
    bool IdleAction(long) override
    {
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

class NoWindowApp : public TApplication {
public:
    NoWindowApp() : TApplication("none") {}
};

TEST(ApplicationTest, StartUpFailsWithoutAMainWindow)
{
    NoWindowApp app;
    EXPECT_EQ(app.Run(), int(TApplication::InvalidMainWindow));
}

}  // namespace
