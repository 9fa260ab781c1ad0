// The shared helpers: sizes and label splits as tables, a bitmap drawn with
// its own colours, the pump with Esc and timers, the busy main window; and a
// screenshot of frames, labels and split labels drawn with them.
#include "objects/uihelp.h"

#include <gtest/gtest.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "objects/layout.h"
#include "uirsrc.h"

namespace {

// Each direction is handled by itself: a size that is positive and smaller than the rectangle is
// centred, and any other leaves that direction as it was. Width 40 in 100 takes 30 off each side,
// so 10 to 110 becomes 40 to 80.
TEST(UiHelpTest, ShrinkRectToSizeCentresTheSmallerSize)
{
    struct Case {
        const char* name;
        int width, height;
        RECT expected;
    };
    const RECT rect = {10, 20, 110, 70};  // 100 x 50
    const Case cases[] = {
        {"both", 40, 20, {40, 35, 80, 55}},
        {"width 0 keeps the width", 0, 20, {10, 35, 110, 55}},
        {"a larger width keeps the width", 200, 20, {10, 35, 110, 55}},
        {"the same size", 100, 50, {10, 20, 110, 70}},
        {"height 0 and a larger height", 40, 0, {40, 20, 80, 70}},
        {"negative sizes change nothing", -5, -5, {10, 20, 110, 70}},
        // An odd difference: each side moves by half of it, rounded down.
        {"odd difference", 41, 21, {39, 34, 81, 56}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Begins as all zeros, so the cases that change nothing still show that the function
        // writes all four sides.
        RECT r = {};
        ShrinkRectToSize(rect, c.width, c.height, r);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// A split may fall at a space, or at a capital that follows a small letter. Among those the one
// closest to half the length wins: "GoToMenuNow" has 11 characters, middle 5, and of 2, 4 and 8
// the nearest is 4.
TEST(UiHelpTest, FindLabelSplitTakesTheCandidateNearestTheMiddle)
{
    struct Case {
        const char* label;
        // Both parts must be longer than this. "CallTransfer" splits into 4 and 8 characters, so 3
        // still allows it and 4 does not.
        int minPart;
        // The index where the second part starts, or that of the space between the parts; -1 when
        // the label stays whole.
        int expected;
    };
    const Case cases[] = {
        {"CallTransfer", 2, 4},
        {"Call Transfer", 2, 4},
        {"Announcement", 2, -1},        // no candidate
        {"Announcement Queue", 2, 12},  // the space; the capital after it does not count
        {"MultimediaMsg10", 2, 10},
        {"abCdEf", 0, 4},       // two at equal distance: the later one
        {"GoToMenuNow", 0, 4},  // 2, 4 and 8 around the middle 5
        {" leading", 0, -1},    // not the first character
        {"ABCDEF", 0, -1},      // a capital after a capital
        {"CallTransfer", 3, 4},
        {"CallTransfer", 4, -1},  // four characters are not more than four
        {"Call Me", 2, -1},       // "Me" is too short
        {"Call Me", 1, 4},
        {"", 0, -1},
        {"A", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " / " + std::to_string(c.minPart));
        EXPECT_EQ(FindLabelSplit(c.label, c.minPart), c.expected);
    }
}

// A DIB section of 8 bits per pixel with a colour table of its own.
HBITMAP MakeIndexedBitmap(int width, int height, const std::vector<RGBQUAD>& colours, const std::vector<BYTE>& pixels)
{
    // BITMAPINFO declares room for one colour only, so this struct has the same layout with the
    // full 256 entries that 8 bits can address.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top-down
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    // Tells GDI how many entries of the table are filled. Left at 0 it would mean all 256.
    info.header.biClrUsed = static_cast<DWORD>(colours.size());
    std::memcpy(info.colours, colours.data(), colours.size() * sizeof(RGBQUAD));
    void* bits = nullptr;
    HBITMAP h = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (h == nullptr)
        return nullptr;
    // Rows of a DIB start at multiples of four bytes: a width of 2 takes 4 bytes, a width of 16
    // stays 16. The pixels passed in are packed without gaps, hence the copy row by row.
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + y * stride, &pixels[y * width], width);
    // The caller owns the bitmap and must delete it. The pixel memory belongs to the bitmap and
    // goes with it.
    return h;
}

TEST(UiHelpTest, DrawBitmapWithPaletteStretchesTheBitmapInItsOwnColours)
{
    // The fields of RGBQUAD run blue, green, red, so {0, 0, 255, 0} is red. This is the reverse of
    // the RGB macro used for the expected pixels.
    const RGBQUAD red = {0, 0, 255, 0}, blue = {255, 0, 0, 0}, green = {0, 128, 0, 0};
    // One red pixel and one blue one. Green is in the table, but no pixel uses it.
    HBITMAP source = MakeIndexedBitmap(2, 1, {red, blue, green}, {0, 1});
    ASSERT_NE(source, nullptr);

    // The target: 24 bits per pixel, white.
    HDC hDC = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    // The negative height puts the first row at the top, and 24 bits per pixel keep the colours
    // exact, with no palette of the target in between.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP target = ::CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The former bitmap is kept so that it can be selected again at the end; a bitmap should not
    // be deleted while a device context holds it.
    HGDIOBJ old = ::SelectObject(hDC, target);
    ::PatBlt(hDC, 0, 0, 8, 4, WHITENESS);

    // The target is 4 by 2 pixels, so each source pixel becomes a 2 by 2 square: red in columns 2
    // and 3, blue in 4 and 5, on rows 1 and 2.
    EXPECT_TRUE(DrawBitmapWithPalette(hDC, source, {2, 1, 6, 3}));
    ::GdiFlush();
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    // Points just outside are checked as well. Right and bottom edges do not belong to the
    // rectangle, so column 6 and row 3 are still white.
    const Pixel expected[] = {{1, 1, RGB(255, 255, 255)}, {2, 1, RGB(255, 0, 0)}, {3, 2, RGB(255, 0, 0)},
                              {4, 1, RGB(0, 0, 255)},     {5, 2, RGB(0, 0, 255)}, {6, 2, RGB(255, 255, 255)},
                              {3, 3, RGB(255, 255, 255)}};
    for (const Pixel& p : expected) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(::GetPixel(hDC, p.x, p.y), p.colour);
    }
    // The source is free again: it can be drawn a second time.
    EXPECT_TRUE(DrawBitmapWithPalette(hDC, source, {0, 0, 2, 1}));
    // Without a bitmap the helper answers false and the caller needs no check of its own.
    EXPECT_FALSE(DrawBitmapWithPalette(hDC, nullptr, {0, 0, 2, 1}));

    ::SelectObject(hDC, old);
    ::DeleteObject(target);
    ::DeleteDC(hDC);
    ::DeleteObject(source);
}

// A top-level window that records what reaches it.
class RecordingWindow {
public:
    // The object's address is stored only after the window exists, so the messages of its creation
    // find no object and are not recorded. Later instances reuse the class name registered by the
    // first.
    RecordingWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "UiHelpRecording";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowA(wc.lpszClassName, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~RecordingWindow() { ::DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }

    std::vector<std::pair<UINT, WPARAM>> received;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<RecordingWindow*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        // Keeps just what the tests ask about: keys, characters, timers and the range from WM_USER
        // up. Other messages of the system would make the list unpredictable.
        if (self != nullptr && (msg >= WM_USER || msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_TIMER))
            self->received.push_back({msg, wParam});
        return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    }

    HWND m_hWnd;
};

// Takes the queued timer messages off: their ids, in order.
std::vector<WPARAM> TakeTimerMessages()
{
    std::vector<WPARAM> ids;
    MSG msg;
    // The filter lets only WM_TIMER through, so other queued messages stay where they are. The
    // null window takes in the messages of all windows of this thread.
    while (::PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        ids.push_back(msg.wParam);
    return ids;
}

// Looks for the pair anywhere in the list, so the tests do not depend on the order of arrival.
bool Received(const RecordingWindow& w, UINT msg, WPARAM wParam)
{
    for (const auto& r : w.received)
        if (r.first == msg && r.second == wParam)
            return true;
    return false;
}

// An Esc key-down addressed to a window turns the answer to 0, but the pump still empties the
// queue and delivers the key itself. Timer messages are the exception and must outlast the call.
TEST(UiHelpTest, PumpMessagesDispatchesAllButTimersAndAnswersZeroAfterEsc)
{
    RecordingWindow main;
    MessagePump pump(main.Handle());
    struct Case {
        const char* name;
        UINT key;       // a key-down posted to the window first, or 0
        // A thread message has no window to be dispatched to, and the pump does not count an Esc
        // that arrives this way.
        bool toThread;  // the key goes to the thread, not to a window
        int expected;
    };
    const Case cases[] = {
        {"no key", 0, false, 1},
        {"Esc to a window", VK_ESCAPE, false, 0},
        {"another key", VK_RETURN, false, 1},
        {"Esc to no window", VK_ESCAPE, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case with no leftover timer message; the check for exactly one id 7 further
        // down relies on it.
        TakeTimerMessages();
        main.received.clear();
        if (c.key != 0 && c.toThread)
            ::PostThreadMessageA(::GetCurrentThreadId(), WM_KEYDOWN, c.key, 0);
        else if (c.key != 0)
            ::PostMessageA(main.Handle(), WM_KEYDOWN, c.key, 0);
        ::PostMessageA(main.Handle(), WM_TIMER, 7, 0);
        ::PostMessageA(main.Handle(), WM_USER + 1, 0, 0);
        ::PostMessageA(main.Handle(), WM_USER + 2, 0, 0);

        EXPECT_EQ(pump.PumpMessages(), c.expected);
        EXPECT_TRUE(Received(main, WM_USER + 1, 0));
        EXPECT_TRUE(Received(main, WM_USER + 2, 0)) << "messages after the key are still dispatched";
        if (c.key != 0 && !c.toThread) {
            EXPECT_TRUE(Received(main, WM_KEYDOWN, c.key));
        }
        EXPECT_FALSE(Received(main, WM_TIMER, 7));
        // Taking it off here also clears the queue for the check that follows, which accepts no
        // message of any kind.
        EXPECT_EQ(TakeTimerMessages(), std::vector<WPARAM>{7}) << "the timer message stays queued";
        MSG msg;
        EXPECT_FALSE(::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "nothing else is left";
    }
    // A pump with nothing to do goes on.
    EXPECT_EQ(pump.PumpMessages(), 1);
}

// The case above posts its timer message by hand. Here the system makes it, and such a message
// appears only when the queue is asked for one, so the pump could take it in a different way.
TEST(UiHelpTest, PumpMessagesLeavesATickOfARealTimerQueued)
{
    RecordingWindow main;
    MessagePump pump(main.Handle());
    TakeTimerMessages();
    // A period of 10 ms makes the tick due almost at once; the wait of up to 5 seconds is only the
    // limit for a slow machine.
    ASSERT_NE(::SetTimer(main.Handle(), 7, 10, nullptr), 0u);
    // Until the tick is due (a timer message is made when it is asked for).
    ASSERT_EQ(::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_TIMER), WAIT_OBJECT_0);
    ::PostMessageA(main.Handle(), WM_USER + 1, 0, 0);
    EXPECT_EQ(pump.PumpMessages(), 1);
    EXPECT_TRUE(Received(main, WM_USER + 1, 0));
    EXPECT_FALSE(Received(main, WM_TIMER, 7));
    MSG msg;
    // Only looked at, not removed, so the message seen is the one the pump left for others.
    EXPECT_TRUE(::PeekMessageA(&msg, main.Handle(), WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    ::KillTimer(main.Handle(), 7);
    // Stopping a timer does not take back a message already queued, so it is removed here before
    // the next test pumps.
    TakeTimerMessages();
}

// The frame and the application as the helpers see them, recorded.
class RecordingShell : public HelperShellServices {
public:
    explicit RecordingShell(HWND hFrame) : m_hFrame(hFrame) {}
    HWND GetFrameWindow() override { return m_hFrame; }
    // A null text is stored as "(none)", since a std::string cannot be built from null and an
    // empty text should remain distinguishable.
    void SetStatusText(const char* text, bool error) override { status.push_back({text ? text : "(none)", error ? TRUE : FALSE}); }
    // Handed out by reference, so the helpers count on the very object that the test inspects.
    BusyCount& GetBusyCount() override { return busy; }

    std::vector<std::pair<std::string, BOOL>> status;
    BusyCount busy;

private:
    // Only borrowed: the window belongs to the RecordingWindow, which has to outlive this shell.
    HWND m_hFrame;
};

// Busy is a count and not a switch: 1 after the frame is made busy, 2 inside the nested scope, 1
// after it, and 0 once the frame is released. A plain flag would be cleared too early by the inner
// scope.
TEST(UiHelpTest, SetMainWindowBusyDisablesTheFrameAndHoldsTheBusyCount)
{
    RecordingWindow frame;
    RecordingShell shell(frame.Handle());
    ASSERT_TRUE(::IsWindowEnabled(frame.Handle()));

    SetMainWindowBusy(shell, TRUE);
    EXPECT_FALSE(::IsWindowEnabled(frame.Handle()));
    EXPECT_TRUE(shell.busy.IsBusy());
    {
        // A save inside the busy time holds the count too.
        BusyScope saving(shell.busy);
        EXPECT_EQ(shell.busy.Get(), 2);
    }
    EXPECT_EQ(shell.busy.Get(), 1);
    SetMainWindowBusy(shell, FALSE);
    EXPECT_TRUE(::IsWindowEnabled(frame.Handle()));
    EXPECT_FALSE(shell.busy.IsBusy());
}

TEST(UiHelpTest, ShowStatusMessageSetsTheStatusText)
{
    RecordingWindow frame;
    RecordingShell shell(frame.Handle());
    ShowStatusMessage(shell, "Can not move first or last segments in a goto line.", TRUE);
    ShowStatusMessage(shell, "Routing goto lines.", FALSE);
    const std::vector<std::pair<std::string, BOOL>> expected = {
        {"Can not move first or last segments in a goto line.", TRUE}, {"Routing goto lines.", FALSE}};
    // Compares the whole list, so the order, the error flag of each text and the absence of
    // further calls are all checked.
    EXPECT_EQ(shell.status, expected);
    EXPECT_EQ(CursorHook(2, 0, 0), 1);
}

TEST(UiHelpTest, TheDividerPenTakesTheBorderHeight)
{
    Pens pens(StaticPenList);
    // Remembered to show at the end that the pen was changed in its place and not added as another
    // entry.
    const int count = pens.getItemsInContainer();
    SetDividerPenWidth(pens);
    PenObject* divider = pens.Find("divider");
    ASSERT_NE(divider, nullptr);
    LOGPEN lp = {};
    ASSERT_TRUE(::GetObjectA(divider->GetPen(), sizeof lp, &lp));
    // The width of a LOGPEN sits in the x member of a POINT; y is not used.
    EXPECT_EQ(lp.lopnWidth.x, ::GetSystemMetrics(SM_CYBORDER));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
    EXPECT_EQ(pens.getItemsInContainer(), count);
}

// A test window that draws palette-like cells with the helpers: a frame in a
// named pen, a bitmap centred and drawn in its own colours, and the label in
// a named font, split in two lines where the helper says.
class HelperCanvas {
public:
    HelperCanvas() : m_fonts(StaticFontList), m_pens(StaticPenList), m_brushes(StaticBrushList)
    {
        const RGBQUAD colours[] = {{255, 255, 255, 0}, {128, 0, 0, 0}, {0, 160, 255, 0}, {0, 0, 192, 0}};
        std::vector<BYTE> pixels(16 * 16);
        // Draws a border of index 1 around diagonal stripes: inside, x + y modulo 8 chooses index
        // 2 below 4 and index 3 otherwise, so (1,1) gives 2 and (1,3) gives 3. Scaling or colour
        // mistakes are easy to see in such a pattern.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels[y * 16 + x] = static_cast<BYTE>(x == 0 || y == 0 || x == 15 || y == 15 ? 1
                                                       : (x + y) % 8 < 4                      ? 2
                                                                                              : 3);
        // Made before the window, which is created visible and may be asked to paint at any time
        // afterwards.
        m_bitmap = MakeIndexedBitmap(16, 16, std::vector<RGBQUAD>(colours, colours + 4), pixels);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "UiHelpCanvas";
        ::RegisterClassA(&wc);
        // The 2 extra pixels make up for the thin border, leaving three by two cells of 150. The
        // last argument hands this object to Proc.
        m_hWnd = ::CreateWindowA(wc.lpszClassName, "Drawing helpers", WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 40,
                                 3 * kCell + 2, 2 * kCell + 2, nullptr, nullptr, wc.hInstance, this);
    }
    // The window goes first, so no paint can reach the bitmap after it is deleted. The fonts, pens
    // and brushes are members and outlast both.
    ~HelperCanvas()
    {
        ::DestroyWindow(m_hWnd);
        ::DeleteObject(m_bitmap);
    }
    HWND Handle() const { return m_hWnd; }

    static constexpr int kCell = 150;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // WM_NCCREATE brings the pointer given to CreateWindowA, so a paint during creation
        // already finds its object. Messages that arrive even earlier see null and take the
        // default path.
        if (msg == WM_NCCREATE)
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<HelperCanvas*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (msg == WM_PAINT && self != nullptr) {
            PAINTSTRUCT ps;
            // BeginPaint also marks the area as drawn; without it Windows would keep sending
            // WM_PAINT.
            HDC hDC = ::BeginPaint(hWnd, &ps);
            self->Paint(hDC);
            ::EndPaint(hWnd, &ps);
            return 0;
        }
        return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    }

    void Paint(HDC hDC)
    {
        const char* labels[] = {"CallTransfer",    "Announcement", "Call Transfer",
                                "MultimediaMsg10", "Menu",         "Announcement Queue"};
        HGDIOBJ oldFont = ::SelectObject(hDC, m_fonts.Find("icon_label")->GetFont());
        // An empty brush makes Rectangle draw just the outline; otherwise the selection frame
        // would paint over the bitmap.
        HGDIOBJ oldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
        for (int i = 0; i < 6; ++i) {
            // Leaves 6 pixels free on each side. Cell 4 lies in column 1 of row 1 and spans 156 to
            // 294 in both directions.
            const RECT cell = {(i % 3) * kCell + 6, (i / 3) * kCell + 6, (i % 3 + 1) * kCell - 6,
                               (i / 3 + 1) * kCell - 6};
            DrawCell(hDC, cell, labels[i], i == 2);
        }
        ::SelectObject(hDC, oldBrush);
        ::SelectObject(hDC, oldFont);
    }

    void DrawCell(HDC hDC, const RECT& cell, const char* label, bool selected)
    {
        // The pen found in the context is kept until the end of the cell, even when the pink one
        // is selected in between, so that it can be put back.
        HGDIOBJ oldPen = ::SelectObject(hDC, m_pens.Find("gray_frame")->GetPen());
        ::Rectangle(hDC, cell.left, cell.top, cell.right, cell.bottom);
        // The lowest 44 pixels are kept for the label. In the first cell this leaves 6 to 144
        // across and 6 to 100 down, and the icon of 64 is centred at 43, 21.
        RECT upper = {cell.left, cell.top, cell.right, cell.bottom - 44};
        RECT icon = {};
        ShrinkRectToSize(upper, 64, 64, icon);
        DrawBitmapWithPalette(hDC, m_bitmap, icon);
        if (selected) {
            ::SelectObject(hDC, m_pens.Find("pink_frame")->GetPen());
            ::Rectangle(hDC, icon.left - 3, icon.top - 3, icon.right + 3, icon.bottom + 3);
        }
        ::SelectObject(hDC, oldPen);

        // The label: split when it is 9 characters or longer, each line
        // centred, on the label background.
        std::string first = label, second;
        // Shorter labels stay on one line without asking: "Menu" does, while "Announcement" is
        // long enough but has no place to split.
        const int split = std::strlen(label) >= 9 ? FindLabelSplit(label, 2) : -1;
        if (split >= 0) {
            first.assign(label, split);
            // A space at the split belongs to neither line, so "Call Transfer" gives "Call" and
            // "Transfer". A capital there starts the second line and is kept.
            second = label + split + (label[split] == ' ' ? 1 : 0);
        }
        SIZE s1 = {}, s2 = {};
        ::GetTextExtentPoint32A(hDC, first.c_str(), static_cast<int>(first.size()), &s1);
        ::GetTextExtentPoint32A(hDC, second.c_str(), static_cast<int>(second.size()), &s2);
        // The wider line decides, with one pixel spare on each side.
        const int width = std::max(s1.cx, s2.cx) + 2;
        const int centre = (cell.left + cell.right) / 2;
        // The right edge is counted from the left one, so an odd width keeps its size: 51 runs
        // from centre - 25 to centre + 26. The second line adds height only if there is one.
        RECT box = {centre - width / 2, cell.bottom - 40, centre - width / 2 + width,
                    cell.bottom - 40 + s1.cy + (second.empty() ? 0 : s2.cy)};
        ::FillRect(hDC, &box, m_brushes.Find("gotoblock_text_background")->GetBrush());
        ::SetBkMode(hDC, TRANSPARENT);
        ::TextOutA(hDC, box.left + (width - s1.cx) / 2, box.top, first.c_str(), static_cast<int>(first.size()));
        if (!second.empty())
            ::TextOutA(hDC, box.left + (width - s2.cx) / 2, box.top + s1.cy, second.c_str(),
                       static_cast<int>(second.size()));
    }

    Fonts m_fonts;
    Pens m_pens;
    Brushes m_brushes;
    HBITMAP m_bitmap = nullptr;
    HWND m_hWnd = nullptr;
};

TEST(UiHelpTest, FramesLabelsAndSplitLabelsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    HelperCanvas canvas;
    ::UpdateWindow(canvas.Handle());
    // The window was updated just before, so its contents are painted by the time the picture is
    // taken.
    std::string path = qvtest::SaveScreenshot("drawing_helpers", canvas.Handle());
    EXPECT_FALSE(path.empty());
}

}  // namespace
