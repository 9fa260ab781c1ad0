// The tool strip on real windows: its buttons' places and images, the
// hover texts on the status line, the commands it hands the frame, and the
// enabled states its tool bar takes from the command table.
#include <qvtest/screenshot.h>

#include <memory>
#include <utility>
#include <vector>

#include "editfixture.h"
#include "editor/editorshell.h"
#include "editor/iconbox.h"
#include "qvcmdint.h"

namespace {

// The frame the strip stands in: the commands and relayouts it receives.
class StripHost : public TWindow {
public:
    // The window is visible and topmost, so its children can be painted and ordinary windows do
    // not cover it in a capture.
    StripHost() : TWindow(nullptr, "Tool strip")
    {
        Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        Attr.ExStyle = WS_EX_TOPMOST;
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 520;
        Attr.H = 110;
    }
    // The wParam and lParam of each command message, in order of arrival.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    int relayouts = 0;

protected:
    // Commands are recorded and go no further. Message 2024 is only counted and still reaches the
    // base class.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_COMMAND) {
            commands.emplace_back(wParam, lParam);
            return 0;
        }
        if (msg == 2024)
            ++relayouts;
        return TWindow::WindowProc(msg, wParam, lParam);
    }
};

// The session's part: it keeps the strip's tool bar and updates it with
// the command states.
class TestToolBarSession : public ToolBarServices {
public:
    // Keeps the pointer without owning the tool bar. The strip passes its bar in when it is
    // created and null when it goes, hence the null check in UpdateCommands.
    void SetToolBar(QvToolBar* pToolBar) override { toolBar = pToolBar; }
    void UpdateCommands()
    {
        if (toolBar != nullptr)
            toolBar->UpdateCommands();
    }
    QvToolBar* toolBar = nullptr;
};

class ToolStripTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        // The services come before the strip: it hands its tool bar to the session while it is
        // being created.
        frame->Set<ToolBarServices>(&session);
        QvCmdInterface::m_pCmdHandler = &handler;
        // Every command starts enabled, so a test sees only the disabled states it sets itself.
        for (int i = 0; i < QvCommandHandler::s_commandCount; ++i)
            handler.SetEnabled(QvCommandHandler::s_commandIds[i], 1);
        host = new StripHost;
        ASSERT_TRUE(host->Create());
        strip = new IconBoxChild(host, GetToolBarTable(), *frame);
        ASSERT_TRUE(strip->Create());
        RECT free = {0, 0, 500, 80};
        strip->Layout(free);
        // Layout cuts the strip's height off the top of the free rectangle, moving its top from 0
        // to 31.
        EXPECT_EQ(free.top, 31);
    }
    // The host goes first, while the session is still registered to take back the tool bar. The
    // global handler pointer and the service are then cleared before the fixture members they
    // point to are destroyed.
    void TearDown() override
    {
        delete host;  // and the strip with it
        EXPECT_EQ(session.toolBar, nullptr) << "the strip takes its tool bar back";
        QvCmdInterface::m_pCmdHandler = nullptr;
        frame->Set<ToolBarServices>(nullptr);
        EditTest::TearDown();
    }
    HWND Button(WORD id) const { return ::GetDlgItem(strip->GetHandle(), id); }
    // Converts the button's screen rectangle to the strip's client coordinates; the rectangle is
    // mapped as two points.
    RECT PlaceOf(WORD id) const
    {
        RECT r;
        ::GetWindowRect(Button(id), &r);
        ::MapWindowPoints(nullptr, strip->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    bool IsDisabled(WORD id) const { return (GetBitButtonData(Button(id))->state & BBST_DISABLED) != 0; }

    QvCommandHandler handler;
    TestToolBarSession session;
    StripHost* host = nullptr;
    IconBoxChild* strip = nullptr;  // the host's child
};

TEST_F(ToolStripTest, ButtonsStandWhereTheTableSaysWithTheirImages)
{
    const WORD order[] = {4128, 4129, 4130, 4135, 4142, 4143, 4165, 4138, 4139, 4140, 4141, 4202, 4174, 4221, 4160};
    // Neighbours are 23 apart, as in 8, 31, 54. A gap adds 8 more: 54 + 23 + 8 = 85.
    const struct {
        WORD id;
        int x;
    } places[] = {{4128, 8}, {4129, 31}, {4130, 54}, {4135, 85}, {4138, 185}, {4141, 262}, {4174, 316}, {4160, 370}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.id);
        ASSERT_NE(Button(place.id), nullptr);
        const RECT r = PlaceOf(place.id);
        EXPECT_EQ(r.left, place.x);
        EXPECT_EQ(r.top, 5);
        EXPECT_EQ(r.right - r.left, 23);
        EXPECT_EQ(r.bottom - r.top, 22);
    }
    // A button's image index is its position in the order above, so 4135, at position 3, has image
    // 3.
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(order[i]);
        ASSERT_NE(GetBitButtonData(Button(order[i])), nullptr);
        EXPECT_EQ(GetBitButtonData(Button(order[i]))->imageIndex, i);
    }
    // The link runs both ways: the session holds the strip's tool bar, and the bar points back to
    // the strip.
    EXPECT_EQ(session.toolBar, &strip->GetToolBar());
    EXPECT_EQ(strip->GetToolBar().m_pToolStrip, strip);
    char name[32] = {};
    ::GetClassNameA(strip->GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "ICONBOX");
}

TEST_F(ToolStripTest, HoverShowsTheCommandsTextAndTheBareStripClearsIt)
{
    frame->statusTexts.clear();
    ::SendMessageA(Button(4130), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(frame->statusTexts.size(), 1u);
    EXPECT_EQ(frame->statusTexts[0], "Save the current application.");
    EXPECT_FALSE(frame->statusErrors[0]) << "priority 0";
    ::SendMessageA(strip->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    ASSERT_EQ(frame->statusTexts.size(), 2u);
    // The point (2, 2) lies left of the first button at x 8, so the strip itself got the move and
    // cleared the text.
    EXPECT_EQ(frame->statusTexts[1], "");
    EXPECT_TRUE(host->commands.empty()) << "hovering runs no command";
}

TEST_F(ToolStripTest, AClickReachesTheFrameAsACommand)
{
    ::SendMessageA(Button(4139), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageA(Button(4139), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(host->commands.size(), 1u);
    EXPECT_EQ(host->commands[0].first, 4139u);
    // The second value is 1, not the button's window handle.
    EXPECT_EQ(host->commands[0].second, 1);
    strip->Show(false);
    EXPECT_FALSE(strip->IsVisible());
    // Hiding the strip asks the host once for a new layout, so the room can be given back.
    EXPECT_EQ(host->relayouts, 1);
    RECT free = {0, 0, 500, 80};
    strip->Layout(free);
    EXPECT_EQ(free.top, 0) << "a hidden strip takes no room";
}

TEST_F(ToolStripTest, ButtonsFollowTheCommandTableAfterTheSessionsUpdate)
{
    const WORD disabled[] = {4138, 4139, 4140, 4141, 4202};
    for (WORD id : disabled)
        handler.SetEnabled(id, 0);
    // Changing the handler does not touch the buttons by itself; this passes the states on to
    // them.
    session.UpdateCommands();
    // Goes through every button, so those left enabled are checked as well as the five disabled
    // ones.
    for (WORD id : QvToolBar::s_buttonIds) {
        SCOPED_TRACE(id);
        const bool off = std::find(std::begin(disabled), std::end(disabled), id) != std::end(disabled);
        EXPECT_EQ(IsDisabled(id), off);
    }
    ::SendMessageA(Button(4139), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageA(Button(4139), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(host->commands.empty()) << "a disabled button sends nothing";
}

TEST_F(ToolStripTest, AStripWithDisabledButtonsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // 4174 is disabled here too, unlike in the test above.
    for (WORD id : {4138, 4139, 4140, 4141, 4202, 4174})
        handler.SetEnabled(id, 0);
    session.UpdateCommands();
    ::InvalidateRect(host->GetHandle(), nullptr, TRUE);
    ::UpdateWindow(host->GetHandle());
    ::RedrawWindow(strip->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The calls above paint at once, so the capture needs no message loop to have run.
    EXPECT_FALSE(qvtest::SaveScreenshot("toolstrip", host->GetHandle()).empty());
}

}  // namespace
