// The BITBUTTON class and the tool strip as real windows driven by mouse
// messages; the parent records the notifications, the bevels are read back
// from the buttons' window DCs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qvtest/moduleservices.h"
#include "qvtest/screenshot.h"
#include "qvtoolbr.h"

namespace {

using ScriptedServices = qvtest::ScriptedModuleServices;

// Notifications that reached the strip, as (id, code).
std::vector<std::pair<int, int>> g_commands;
// WM_PAINTs that reached each button.
std::map<HWND, int> g_paints;
// The procedure each counted button had before Count replaced it; CountingProc passes every
// message on to it.
std::map<HWND, WNDPROC> g_buttonProcs;

// Plays the parent of the buttons. Notify sends its message directly, so an entry is in the list
// as soon as the mouse message that caused it returns.
LRESULT CALLBACK StripProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) {
        g_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return 0;
    }
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Serves only buttons handed to Count, since it needs their former procedure from the map. Sizes,
// state and drawing stay with the real class.
LRESULT CALLBACK CountingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT)
        ++g_paints[hWnd];
    return ::CallWindowProcA(g_buttonProcs[hWnd], hWnd, msg, wParam, lParam);
}

// The casts to WORD keep negative positions in their 16 bits, so -3 becomes 0xFFFD as in a real
// mouse message.
LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// Gives each test a fresh strip window as parent and empty records. Buttons are children of the
// strip and are destroyed with it, so tests do not clean them up.
class ToolBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The services come first because registering the button class asks them for the module
        // instance.
        m_services.Register();
        ASSERT_NE(RegisterBitButtonClass(), 0);
        WNDCLASSA wc = {};
        // The strip's class outlives a test, so registering it again in a later one fails; the
        // result is not checked, and the creation of the window below shows whether the class is
        // there.
        wc.lpfnWndProc = StripProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = "QvTestStrip";
        ::RegisterClassA(&wc);
        // Topmost: the bevels are read back from the screen, which other
        // test programs share.
        m_hStrip = ::CreateWindowExA(WS_EX_TOPMOST, "QvTestStrip", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, 420, 31,
                                     nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(m_hStrip, nullptr);
        // The records are globals that outlive a test, and Windows may give an old handle to a new
        // window.
        g_commands.clear();
        g_paints.clear();
        g_buttonProcs.clear();
    }
    void TearDown() override
    {
        ::DestroyWindow(m_hStrip);
        // Messages still queued are taken out here so that none is left for the next test. The
        // services go last, after the windows are gone.
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        m_services.Unregister();
    }
    // Every button is 23 by 22 pixels, the size the coordinates in the tests rely on. By default
    // the image takes the whole width. The check is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    HWND AddButton(int id, int image, int x, DWORD style = 0, int tenths = 10, const char* text = "",
                   HFONT font = nullptr)
    {
        BitButtonCreate param = {image, font, tenths};
        HWND hWnd = ::CreateWindowExA(0, BitButtonClassName, text, WS_CHILD | WS_VISIBLE | style, x, 5, 23, 22,
                                      m_hStrip, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      ::GetModuleHandleA(nullptr), &param);
        EXPECT_NE(hWnd, nullptr);
        return hWnd;
    }
    // Call it once the button has been painted, so that the first WM_PAINT is not counted.
    // GetBitButtonData still finds the data afterwards, as it goes by the class name and not by
    // the procedure.
    void Count(HWND hButton)
    {
        g_buttonProcs[hButton] = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hButton, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
    }
    // Reads the whole state word, so comparing it with BBST_UP alone also shows that the button is
    // not disabled.
    static WORD State(HWND hButton) { return GetBitButtonData(hButton)->state; }

    ScriptedServices m_services;
    HWND m_hStrip = nullptr;
};

// Press, move out (up), move in (down), release: one click when released
// inside, none outside.
TEST_F(ToolBarTest, PushButtonClicksOnlyWhenReleasedInside)
{
    // At(40, 5) lies beyond the width of 23 and so counts as outside.
    HWND hButton = AddButton(4130, 2, 8);
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        g_commands.clear();
        ::SendMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        EXPECT_EQ(::SendMessageA(hButton, BM_GETSTATE, 0, 0), 1);
        EXPECT_EQ(::GetCapture(), hButton);
        ::SendMessageA(hButton, WM_MOUSEMOVE, MK_LBUTTON, At(40, 5));
        EXPECT_EQ(State(hButton), BBST_UP);
        ::SendMessageA(hButton, WM_MOUSEMOVE, MK_LBUTTON, At(6, 6));
        EXPECT_EQ(State(hButton), BBST_DOWN);
        ::SendMessageA(hButton, WM_LBUTTONUP, 0, inside ? At(6, 6) : At(-3, 6));
        EXPECT_EQ(State(hButton), BBST_UP);
        EXPECT_NE(::GetCapture(), hButton);
        // The moves made while the button was held must leave no hover entries, so the list is
        // either one click or empty.
        std::vector<std::pair<int, int>> expected;
        if (inside)
            expected.emplace_back(4130, BBN_CLICKED);
        EXPECT_EQ(g_commands, expected);
    }
}

// A disabled button neither changes nor tells on clicks; hovering still
// reports code 3 when no button holds the mouse.
TEST_F(ToolBarTest, DisabledButtonOnlyReportsHovering)
{
    HWND hButton = AddButton(4138, 7, 8);
    // The bit is set directly in the button's data, as UpdateButton does, because the class has no
    // message for it.
    GetBitButtonData(hButton)->state |= BBST_DISABLED;
    ::SendMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    ::SendMessageA(hButton, WM_LBUTTONUP, 0, At(5, 5));
    ::SendMessageA(hButton, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
    // Up is still set beside disabled: had one of the presses got through, the down bit would have
    // taken its place.
    EXPECT_EQ(State(hButton), BBST_UP | BBST_DISABLED);
    EXPECT_NE(::GetCapture(), hButton);
    ::SendMessageA(hButton, WM_MOUSEMOVE, 0, At(5, 5));
    std::vector<std::pair<int, int>> expected = {{4138, BBN_HOVER}};
    EXPECT_EQ(g_commands, expected);
}

// While one button holds the mouse, moves are not hovering.
TEST_F(ToolBarTest, HoverIsReportedOnlyWhileNoButtonTracks)
{
    // SendMessageA delivers to the second button whoever holds the capture, so the silence that
    // follows comes from the shared tracking flag alone.
    HWND hFirst = AddButton(4139, 8, 8);
    HWND hSecond = AddButton(4140, 9, 31);
    ::SendMessageA(hFirst, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    ::SendMessageA(hSecond, WM_MOUSEMOVE, 0, At(5, 5));
    EXPECT_TRUE(g_commands.empty());
    ::SendMessageA(hFirst, WM_LBUTTONUP, 0, At(50, 5));
    ::SendMessageA(hSecond, WM_MOUSEMOVE, 0, At(5, 5));
    // The first button was released at x = 50, outside its width, so it adds no click ahead of the
    // hover.
    std::vector<std::pair<int, int>> expected = {{4140, BBN_HOVER}};
    EXPECT_EQ(g_commands, expected);
}

// The release between the two presses must change nothing, since a toggle takes no capture. The
// second press comes as a double click and has to switch it back.
TEST_F(ToolBarTest, ToggleButtonGoesDownThenUp)
{
    HWND hButton = AddButton(300, 0, 8, BBS_TOGGLE);
    ::SendMessageA(hButton, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    ::SendMessageA(hButton, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(::SendMessageA(hButton, BM_GETSTATE, 0, 0), 1);
    EXPECT_NE(::GetCapture(), hButton);
    ::SendMessageA(hButton, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(::SendMessageA(hButton, BM_GETSTATE, 0, 0), 0);
    std::vector<std::pair<int, int>> expected = {{300, BBN_TOGGLEDOWN}, {300, BBN_TOGGLEUP}};
    EXPECT_EQ(g_commands, expected);
}

TEST_F(ToolBarTest, SetStateMovesTheButtonAndRepaintsOnlyOnAChange)
{
    HWND hButton = AddButton(4142, 4, 8);
    ::UpdateWindow(m_hStrip);
    ::UpdateWindow(hButton);
    // The strip and the button have just been painted, so the count starts at 0 and each later
    // paint comes from a BM_SETSTATE.
    Count(hButton);
    EXPECT_EQ(::SendMessageA(hButton, BM_SETSTATE, TRUE, 0), 1);
    EXPECT_EQ(::SendMessageA(hButton, BM_GETSTATE, 0, 0), 1);
    EXPECT_EQ(g_paints[hButton], 1);
    // The button is already down, so the answer is still 1 but the paint count stays put.
    EXPECT_EQ(::SendMessageA(hButton, BM_SETSTATE, TRUE, 0), 1);
    EXPECT_EQ(g_paints[hButton], 1);
    EXPECT_EQ(::SendMessageA(hButton, BM_SETSTATE, FALSE, 0), 1);
    EXPECT_EQ(::SendMessageA(hButton, BM_GETSTATE, 0, 0), 0);
    EXPECT_EQ(State(hButton), BBST_UP);
    EXPECT_EQ(g_paints[hButton], 2);
}

// The client rectangle less 2 on each side, split by the image's share;
// the text centred vertically in its part.
TEST_F(ToolBarTest, LayoutSplitsTheWidthByTheImagesShare)
{
    // Taking 2 off each side of 23 by 22 leaves 2 to 21 across and 2 to 20 down. With ten tenths
    // the text would start at 2 + 19 = 21, its own right edge, so its rectangle is empty.
    HWND hTool = AddButton(1, 0, 8, 0, 10);
    const BitButtonData* pData = GetBitButtonData(hTool);
    EXPECT_EQ(pData->imageRect.left, 2);
    EXPECT_EQ(pData->imageRect.right, 21);
    EXPECT_EQ(pData->imageRect.top, 2);
    EXPECT_EQ(pData->imageRect.bottom, 20);
    EXPECT_TRUE(::IsRectEmpty(&pData->textRect));

    HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    // A share of 0 falls back to half: of the 100 pixels left from 104, the image takes 50 and the
    // text begins at 52.
    BitButtonCreate param = {1, font, 0};
    HWND hWide = ::CreateWindowExA(0, BitButtonClassName, "Go", WS_CHILD | WS_VISIBLE, 40, 0, 104, 30, m_hStrip,
                                   reinterpret_cast<HMENU>(2), ::GetModuleHandleA(nullptr), &param);
    ASSERT_NE(hWide, nullptr);
    pData = GetBitButtonData(hWide);
    EXPECT_EQ(pData->font, font);
    EXPECT_EQ(pData->imageRect.right, 2 + 50);
    EXPECT_EQ(pData->textRect.left, 2 + 50);
    EXPECT_EQ(pData->textRect.right, 102);
    HDC hDC = ::GetDC(hWide);
    HGDIOBJ old = ::SelectObject(hDC, font);
    TEXTMETRICA tm;
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, old);
    ::ReleaseDC(hWide, hDC);
    // The inner height is 30 - 4 = 26, and the text is short enough to fill a single line of
    // tmHeight.
    EXPECT_EQ(pData->textRect.top, 2 + (26 - tm.tmHeight) / 2);

    // Three tenths for the image leave 70 of the 100 pixels to the text, so the image ends at 32.
    // This button is never shown, which does not matter because the layout is made on creation.
    BitButtonCreate noFont = {1, nullptr, 3};
    HWND hSystem = ::CreateWindowExA(0, BitButtonClassName, "", WS_CHILD, 150, 0, 104, 30, m_hStrip,
                                     reinterpret_cast<HMENU>(3), ::GetModuleHandleA(nullptr), &noFont);
    pData = GetBitButtonData(hSystem);
    EXPECT_EQ(pData->font, static_cast<HFONT>(::GetStockObject(SYSTEM_FONT)));
    EXPECT_EQ(pData->imageRect.right, 102 - 70);
}

// The twelve buttons follow the command table; only the ones whose state
// changed are repainted.
TEST_F(ToolBarTest, UpdateCommandsRepaintsOnlyChangedButtons)
{
    std::vector<HWND> buttons;
    for (int i = 0; i < 12; ++i)
        buttons.push_back(AddButton(QvToolBar::s_buttonIds[i], i, 8 + 24 * i));
    ::UpdateWindow(m_hStrip);
    // Painting everything before counting keeps the first paints out of the figures.
    for (HWND hButton : buttons) {
        ::UpdateWindow(hButton);
        Count(hButton);
    }
    // New buttons start enabled while the handler starts with every command off. Enabling all
    // twelve makes both sides agree, so the first update has nothing to repaint.
    QvCommandHandler handler;
    QvCmdInterface::m_pCmdHandler = &handler;
    for (WORD id : QvToolBar::s_buttonIds)
        handler.SetEnabled(id, 1);
    TWindow strip(m_hStrip);
    std::unique_ptr<QvToolBar> toolBar(new QvToolBar);
    toolBar->m_pToolStrip = &strip;
    // 4141 is the ninth entry of s_buttonIds, hence index 8.
    EXPECT_EQ(toolBar->GetButton(4141), buttons[8]);

    // Called through the base class, to show that a show's own Update is reached and not the base
    // version with its failing check.
    QvCmdInterface* pShow = toolBar.get();
    pShow->Update();
    for (HWND hButton : buttons)
        EXPECT_EQ(g_paints[hButton], 0);

    handler.SetEnabled(4138, 0);
    handler.SetEnabled(4202, 0);
    toolBar->UpdateCommands();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // These two are entries 1 and 9 of s_buttonIds; the other ten must keep a count of 0.
        bool off = QvToolBar::s_buttonIds[i] == 4138 || QvToolBar::s_buttonIds[i] == 4202;
        EXPECT_EQ(g_paints[buttons[i]], off ? 1 : 0);
        EXPECT_EQ((State(buttons[i]) & BBST_DISABLED) != 0, off);
    }
    handler.SetEnabled(4138, 1);
    toolBar->UpdateCommands();
    // Button 1 was repainted once when it went off and once when it came back. Button 9 stayed off
    // through the second update and keeps its single paint.
    EXPECT_EQ(g_paints[buttons[1]], 2);
    EXPECT_EQ(g_paints[buttons[9]], 1);
    EXPECT_EQ(State(buttons[1]), BBST_UP);
    // The handler is a local, so the static pointer must be cleared before it goes out of scope.
    QvCmdInterface::m_pCmdHandler = nullptr;
}

TEST(CommandTableTest, HoldsFortyOneCommandsAllOffAtFirst)
{
    QvCommandHandler handler;
    EXPECT_EQ(QvCommandHandler::s_commandCount, 41);
    EXPECT_EQ(handler.m_pCommandMap->GetCount(), 41);
    for (int i = 0; i < QvCommandHandler::s_commandCount; ++i) {
        WORD id = QvCommandHandler::s_commandIds[i];
        SCOPED_TRACE(id);
        EXPECT_EQ(handler.IsEnabled(id), 0);
        EXPECT_EQ(handler.IsChecked(id), 0);
        handler.SetEnabled(id, 1);
        // Any value other than 0 is stored as 1, which the read below confirms.
        handler.SetChecked(id, 5);
        EXPECT_EQ(handler.IsEnabled(id), 1);
        EXPECT_EQ(handler.IsChecked(id), 1);
    }
    // Not in the table: nothing stored, always 0.
    handler.SetEnabled(4128, 1);
    EXPECT_EQ(handler.IsEnabled(4128), 0);
    EXPECT_EQ(handler.m_pCommandMap->GetCount(), 41);
}

TEST(CommandTableTest, ShowsReadTheSessionsHandler)
{
    // Tests share this static pointer, so the case without a handler sets it to null itself.
    QvCmdInterface::m_pCmdHandler = nullptr;
    EXPECT_EQ(QvCmdInterface::IsEnabled(4130), 0);
    QvCommandHandler handler;
    handler.SetEnabled(4130, 1);
    handler.SetChecked(4162, 1);
    QvCmdInterface::m_pCmdHandler = &handler;
    EXPECT_EQ(QvCmdInterface::IsEnabled(4130), 1);
    EXPECT_EQ(QvCmdInterface::IsChecked(4162), 1);
    EXPECT_EQ(QvCmdInterface::IsChecked(4130), 0);
    QvCmdInterface::m_pCmdHandler = nullptr;
}

// Bevels of an up, a pressed and a disabled button read back from the
// screen: white top-left, grey and black bottom-right when up; white
// bands bottom-right and a grey line top-left when pressed; a disabled image
// only in grey and white.
TEST_F(ToolBarTest, BevelsReadBackFromTheWindow)
{
    // The four stand edge to edge in steps of 23 pixels. The last two carry the same image, so
    // they show it disabled and enabled.
    HWND hUp = AddButton(4130, 2, 8);
    HWND hDown = AddButton(4138, 7, 31);
    HWND hOff = AddButton(4139, 8, 54);
    HWND hOn = AddButton(4140, 8, 77);
    GetBitButtonData(hOff)->state |= BBST_DISABLED;
    ::SendMessageA(hDown, BM_SETSTATE, TRUE, 0);
    ::UpdateWindow(m_hStrip);
    for (HWND h : {hUp, hDown, hOff, hOn}) {
        ::InvalidateRect(h, nullptr, TRUE);
        ::UpdateWindow(h);
    }
    const COLORREF white = RGB(255, 255, 255), grey = RGB(128, 128, 128), black = RGB(0, 0, 0);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Coordinates are relative to the button's client area, and a window without border has its
    // client origin at its corner.
    auto pixel = [](HWND h, int x, int y) {
        HDC hDC = ::GetDC(h);
        COLORREF c = ::GetPixel(hDC, x, y);
        ::ReleaseDC(h, hDC);
        return c;
    };
    // One failed reading is taken to mean that no pixel can be read, and the test is skipped
    // instead of failing on every colour.
    if (pixel(hUp, 0, 5) == CLR_INVALID)
        GTEST_SKIP() << "window pixels cannot be read without a display";
    struct Case {
        HWND hWnd;
        int x, y;
        COLORREF colour;
    };
    // In a button of 23 by 22 the outermost column is 22 and the outermost row 21. The corners (0,
    // 21) and (22, 0) are black because the white lines stop one pixel short. Column 1 of the
    // pressed button shows the face colour, so its grey line is a single pixel wide.
    const Case cases[] = {
        {hUp, 22, 5, black},   {hUp, 21, 5, grey},    {hUp, 5, 21, black},   {hUp, 5, 20, grey},
        {hUp, 0, 5, white},    {hUp, 5, 0, white},    {hUp, 0, 21, black},   {hUp, 22, 0, black},
        {hDown, 22, 5, white}, {hDown, 21, 5, white}, {hDown, 5, 21, white}, {hDown, 5, 20, white},
        {hDown, 0, 5, grey},   {hDown, 5, 0, grey},   {hDown, 1, 5, face},   {hOff, 0, 5, white},
        {hOff, 22, 5, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(pixel(c.hWnd, c.x, c.y), c.colour);
    }
    int shadow = 0, other = 0, imageOn = 0;
    // The ranges cover exactly the image of 16 by 15, which starts at (3, 3) in an unpressed
    // button of this size, so no bevel pixel is counted.
    for (int y = 3; y < 18; ++y)
        for (int x = 3; x < 19; ++x) {
            COLORREF c = pixel(hOff, x, y);
            shadow += c == grey;
            other += c != grey && c != white && c != face;
            imageOn += pixel(hOn, x, y) != face;
        }
    // The lower bounds only prove that something was drawn; the strict part is that the disabled
    // image has no colour besides grey, white and the face.
    EXPECT_GT(shadow, 10);
    EXPECT_EQ(other, 0);
    EXPECT_GT(imageOn, 10);
}

// The strip with six of fifteen buttons disabled and one pressed.
TEST_F(ToolBarTest, ToolStripScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    std::vector<HWND> buttons;
    for (int i = 0; i < 15; ++i) {
        // Buttons stand in threes with 8 extra pixels between the groups. The last one starts at 8
        // + 322 + 32 = 362 and ends at 385, within the strip's 420.
        buttons.push_back(AddButton(5000 + i, i, 8 + 23 * i + (i / 3) * 8));
        // Disables 1, 3, 6, 8, 11 and 13, which leaves number 4 enabled to be shown pressed.
        if (i % 5 == 1 || i % 5 == 3)
            GetBitButtonData(buttons.back())->state |= BBST_DISABLED;
    }
    ::SendMessageA(buttons[4], BM_SETSTATE, TRUE, 0);
    ::UpdateWindow(m_hStrip);
    for (HWND h : buttons)
        ::UpdateWindow(h);
    std::string path = qvtest::SaveScreenshot("toolstrip", m_hStrip);
    EXPECT_FALSE(path.empty());
}

}  // namespace
