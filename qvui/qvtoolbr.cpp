/*
 * Implements a bitmap button window class and a tool bar that keeps a strip of such buttons in
 * step with the command flags. Each button's state, rectangles, font and image index sit in a
 * block allocated on WM_CREATE, reached through the window's user data and freed on WM_DESTROY.
 * Mouse messages switch the state, repaint at once and report to the parent by WM_COMMAND. Whether
 * a button holds the mouse is one flag shared by all of them. The class must be registered before
 * a button is created, and the strip must hold its buttons before the tool bar updates.
 */
#include "qvtoolbr.h"

#include <algorithm>

#include "qvcheck.h"
#include "qvimglst.h"
#include "qvmodsrv.h"
#include "qvservice.h"

const char BitButtonClassName[] = "BITBUTTON";

// Each of these must exist as a child of the strip under the same control id, because
// UpdateCommands looks up every one and GetButton checks the window it gets.
const WORD QvToolBar::s_buttonIds[12] = {4130, 4138, 4139, 4140, 4142, 4143, 4135, 4165, 4141, 4202, 4174, 4221};

namespace {

const int kImageWidth = 16;
const int kImageHeight = 15;
const int kMaxText = 79;

// One button at a time holds the mouse.
bool g_bTracking = false;

// The message is sent, not posted, so the parent has handled it when this returns. Callers
// therefore bring the state and the picture up to date first.
void Notify(HWND hWnd, WORD code)
{
    HWND hParent = ::GetParent(hWnd);
    WORD id = static_cast<WORD>(::GetDlgCtrlID(hWnd));
    ::SendMessageA(hParent, WM_COMMAND, MAKEWPARAM(id, code), 0);
}

void Repaint(HWND hWnd)
{
    ::InvalidateRect(hWnd, nullptr, TRUE);
    ::UpdateWindow(hWnd);
}

// A captured mouse can be left of or above the window, so the coordinates must be read as signed:
// -3 arrives as 0xFFFD and would otherwise become 65533. PtInRect leaves out the right and bottom
// edges, so 22 is the last x inside a button 23 wide.
bool Inside(HWND hWnd, LPARAM lParam)
{
    RECT client;
    ::GetClientRect(hWnd, &client);
    POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return ::PtInRect(&client, pt) != 0;
}

// Splits the client area, less 2 pixels on each side, between image and text; tenths is the
// image's share and 0 means half. A client width of 104 leaves 100: with 3 tenths the image ends
// at 102 - 70 = 32 and the text starts at 2 + 30 = 32. With 10 the text part is empty. It runs on
// creation only, so the rectangles keep to the size and text of that moment.
void Layout(HWND hWnd, BitButtonData* pData, int tenths)
{
    double share = tenths ? tenths * 0.1 : 0.5;
    RECT r;
    ::GetClientRect(hWnd, &r);
    ::InflateRect(&r, -2, -2);
    int width = r.right - r.left;
    pData->imageRect = r;
    pData->imageRect.right -= static_cast<int>((1 - share) * width);
    pData->textRect = r;
    pData->textRect.left += static_cast<int>(width * share);

    char text[kMaxText + 1] = "";
    ::GetWindowTextA(hWnd, text, sizeof(text));
    // DT_CALCRECT draws nothing and changes only this copy. Half of the spare height then moves
    // the top down: 26 pixels for a text of 13 give 6.
    RECT measure = pData->textRect;
    HDC hDC = ::GetDC(hWnd);
    HGDIOBJ old = ::SelectObject(hDC, pData->font);
    ::DrawTextA(hDC, text, -1, &measure, DT_CALCRECT | DT_WORDBREAK);
    ::SelectObject(hDC, old);
    ::ReleaseDC(hWnd, hDC);
    int textHeight = measure.bottom - measure.top;
    pData->textRect.top += (pData->textRect.bottom - pData->textRect.top - textHeight) / 2;
}

void Line(HDC hDC, HBRUSH brush, int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    // A window too small for its bevel gives bands without width or height, which are skipped.
    if (r.right > r.left && r.bottom > r.top)
        ::FillRect(hDC, &r, brush);
}

void Paint(HWND hWnd, BitButtonData* pData)
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(hWnd, &ps);
    RECT r;
    ::GetClientRect(hWnd, &r);
    const int w = r.right, h = r.bottom;
    HBRUSH grey = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    // Text and image move right and down together with a pressed face: 1 pixel for a toggle, 2 for
    // a push button.
    int offset = 0;
    const bool toggle = (::GetWindowLongA(hWnd, GWL_STYLE) & BBS_TOGGLE) != 0;
    if (pData->state & BBST_DOWN) {
        if (toggle) {
            ::FillRect(hDC, &r, grey);
            Line(hDC, black, 0, 0, 2, h);
            Line(hDC, black, 0, 0, w, 2);
            Line(hDC, white, w - 1, 1, w, h);
            Line(hDC, white, 1, h - 1, w, h);
            offset = 1;
        } else {
            Line(hDC, white, w - 2, 0, w, h);
            Line(hDC, white, 0, h - 2, w, h);
            Line(hDC, grey, 0, 0, 1, h - 1);
            Line(hDC, grey, 0, 0, w - 1, 1);
            offset = 2;
        }
    } else {
        // The order settles the corners. White comes last but stops one pixel short of the right
        // and bottom edges, so in a button of 23 by 22 the point (0, 20) ends white while (0, 21)
        // stays black.
        Line(hDC, black, w - 1, 0, w, h);
        Line(hDC, black, 0, h - 1, w, h);
        Line(hDC, grey, w - 2, 0, w - 1, h - 1);
        Line(hDC, grey, 0, h - 2, w - 1, h - 1);
        Line(hDC, white, 0, 0, 1, h - 1);
        Line(hDC, white, 0, 0, w - 1, 1);
    }

    if (pData->font) {
        char text[kMaxText + 1] = "";
        ::GetWindowTextA(hWnd, text, sizeof(text));
        RECT textRect = pData->textRect;
        ::OffsetRect(&textRect, offset, offset);
        HGDIOBJ old = ::SelectObject(hDC, pData->font);
        int oldMode = ::SetBkMode(hDC, TRANSPARENT);
        COLORREF oldColour = ::SetTextColor(hDC, RGB(0, 0, 0));
        ::DrawTextA(hDC, text, -1, &textRect, DT_WORDBREAK | DT_NOCLIP);
        ::SetTextColor(hDC, oldColour);
        ::SetBkMode(hDC, oldMode);
        ::SelectObject(hDC, old);
    }

    {
        // The list is loaded for each paint and lives in this block, so it and the QvDC are gone
        // before EndPaint gives up hDC.
        QvImageListEx images;
        images.Load(kToolImagesId, kImageWidth, 10, RGB(192, 192, 192));
        const RECT& ir = pData->imageRect;
        // Centres the image in its part. A button of 23 by 22 with the full share has a part of 19
        // by 18 starting at 2, so the image lands at (3, 3) before the offset.
        int x = ir.left + (ir.right - ir.left - kImageWidth) / 2 + offset;
        int y = ir.top + (ir.bottom - ir.top - kImageHeight) / 2 + offset;
        QvDC dc(hDC);
        if (pData->state & BBST_DISABLED)
            images.DrawEx(&dc, pData->imageIndex, x, y, ILD_TRANSPARENT,
                          QVIL_DISABLED | QVIL_HILITE_DOWN | QVIL_HILITE_RIGHT, nullptr,
                          static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), 0);
        else
            images.Draw(&dc, pData->imageIndex, x, y, ILD_TRANSPARENT);
    }
    ::EndPaint(hWnd, &ps);
}

// Up and down are separate bits of which one is set at a time. Each change clears one and sets the
// other, leaving BBST_DISABLED as it was.
LRESULT OnMouse(HWND hWnd, UINT msg, LPARAM lParam, BitButtonData* pData)
{
    const bool disabled = (pData->state & BBST_DISABLED) != 0;
    const bool toggle = (::GetWindowLongA(hWnd, GWL_STYLE) & BBS_TOGGLE) != 0;
    switch (msg) {
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick presses arrives as a double click; it has to count
    // as a press or it would be lost.
    case WM_LBUTTONDBLCLK:
        if (disabled)
            break;
        // A toggle changes on the press itself and takes no capture, so its release finds nothing
        // to do.
        if (toggle) {
            if (pData->state & BBST_DOWN) {
                pData->state = static_cast<WORD>((pData->state & ~BBST_DOWN) | BBST_UP);
                Repaint(hWnd);
                Notify(hWnd, BBN_TOGGLEUP);
            } else {
                pData->state = static_cast<WORD>((pData->state & ~BBST_UP) | BBST_DOWN);
                Repaint(hWnd);
                Notify(hWnd, BBN_TOGGLEDOWN);
            }
        } else {
            pData->state = static_cast<WORD>((pData->state & ~BBST_UP) | BBST_DOWN);
            Repaint(hWnd);
            g_bTracking = true;
            ::SetCapture(hWnd);
        }
        break;
    case WM_MOUSEMOVE:
        // Hovering is reported for disabled buttons too, but not while any button holds the mouse.
        if (!g_bTracking) {
            Notify(hWnd, BBN_HOVER);
        } else if (!disabled) {
            bool inside = Inside(hWnd, lParam);
            // Testing the present state limits the repaint to the moment the mouse crosses the
            // edge.
            if (inside && (pData->state & BBST_UP)) {
                pData->state = static_cast<WORD>((pData->state & ~BBST_UP) | BBST_DOWN);
                Repaint(hWnd);
            } else if (!inside && (pData->state & BBST_DOWN)) {
                pData->state = static_cast<WORD>((pData->state & ~BBST_DOWN) | BBST_UP);
                Repaint(hWnd);
            }
        }
        break;
    case WM_LBUTTONUP:
        // A button disabled while it held the mouse still lets it go.
        if (g_bTracking && disabled && ::GetCapture() == hWnd) {
            ::ReleaseCapture();
            g_bTracking = false;
        } else if (g_bTracking && !disabled) {
            if (pData->state & BBST_DOWN) {
                pData->state = static_cast<WORD>((pData->state & ~BBST_DOWN) | BBST_UP);
                Repaint(hWnd);
            }
            ::ReleaseCapture();
            g_bTracking = false;
            // The mouse is let go before the parent hears of the click, so its handler is free to
            // open a window or take the capture. A release outside gives no click.
            if (Inside(hWnd, lParam))
                Notify(hWnd, BBN_CLICKED);
        }
        break;
    }
    return 0;
}

LRESULT BitButtonMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that come before WM_CREATE or after WM_DESTROY, hence the tests of pData
    // below.
    BitButtonData* pData = GetBitButtonData(hWnd);
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCTA* pCreate = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const BitButtonCreate* pParam = static_cast<const BitButtonCreate*>(pCreate->lpCreateParams);
        // LPTR zeroes the block, so hSecondBitmap starts out null. Returning -1 makes the creation
        // fail.
        pData = static_cast<BitButtonData*>(::LocalAlloc(LPTR, sizeof(BitButtonData)));
        if (!pData)
            return -1;
        ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pData));
        pData->imageIndex = pParam ? pParam->imageIndex : 0;
        pData->state = BBST_UP;
        // The font is only borrowed: WM_DESTROY does not delete it, so a caller's font must
        // outlive the button.
        pData->font = (pParam && pParam->font) ? pParam->font : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
        Layout(hWnd, pData, pParam ? pParam->shareOfWidth : 0);
        break;
    }
    case WM_DESTROY:
        // The second bitmap belongs to the button and goes with it. Clearing the user data keeps
        // later messages such as WM_NCDESTROY from reaching the freed block.
        if (pData) {
            if (pData->hSecondBitmap)
                ::DeleteObject(pData->hSecondBitmap);
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
            ::LocalFree(pData);
        }
        break;
    case WM_PAINT:
        if (pData) {
            Paint(hWnd, pData);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (pData)
            OnMouse(hWnd, msg, lParam, pData);
        break;
    case BM_GETSTATE:
        return (pData && (pData->state & BBST_DOWN)) ? 1 : 0;
    // Moves the button without telling the parent, even when it is disabled, and repaints only on
    // a real change.
    case BM_SETSTATE:
        if (pData) {
            WORD was = pData->state;
            if (wParam)
                pData->state = static_cast<WORD>((pData->state & ~BBST_UP) | BBST_DOWN);
            else
                pData->state = static_cast<WORD>((pData->state & ~BBST_DOWN) | BBST_UP);
            if (pData->state != was)
                Repaint(hWnd);
        }
        return 1;
    }
    return ::DefWindowProcA(hWnd, msg, wParam, lParam);
}

// No exception leaves the window procedure: it is logged and the message
// fails (a creation is refused).
LRESULT CALLBACK BitButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        return BitButtonMessage(hWnd, msg, wParam, lParam);
    } catch (...) {
        OutputDebugStringA("BitButtonProc: an exception stopped the handling of a window message\n");
        return msg == WM_CREATE ? -1 : 0;
    }
}

}  // namespace

// The class name is compared first because another window's user data would be misread as a
// pointer. A name too long for the buffer is cut to 15 characters and so cannot match the 9 of
// BITBUTTON. The result is also null before creation and after destruction.
BitButtonData* GetBitButtonData(HWND hWnd)
{
    char name[16] = "";
    if (!::GetClassNameA(hWnd, name, sizeof(name)) || lstrcmpiA(name, BitButtonClassName) != 0)
        return nullptr;
    return reinterpret_cast<BitButtonData*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
}

// May be called repeatedly: a class already registered is found and its atom returned.
// QvModuleServices must be set beforehand, as the instance comes from there.
ATOM RegisterBitButtonClass()
{
    HINSTANCE hInstance = QvServices::Get<QvModuleServices>().GetInstance();
    WNDCLASSA wc = {};
    ATOM existing = static_cast<ATOM>(::GetClassInfoA(hInstance, BitButtonClassName, &wc));
    if (existing)
        return existing;
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = BitButtonProc;
    wc.cbWndExtra = 2;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // A system colour used as a class brush is passed as its index plus one, which keeps index 0
    // apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = BitButtonClassName;
    ATOM atom = ::RegisterClassA(&wc);
    QV_CHECK(atom != 0);
    return atom;
}

int InitFirstInstance()
{
    return 1;
}

void QvToolBar::Update()
{
    UpdateCommands();
}

void QvToolBar::UpdateCommands()
{
    for (WORD id : s_buttonIds)
        UpdateButton(id);
}

// A button that already agrees with its command is left alone, so frequent updates do not flicker.
// Without a command handler IsEnabled gives 0 and the button goes disabled.
void QvToolBar::UpdateButton(WORD id)
{
    HWND hButton = GetButton(id);
    BitButtonData* pData = GetBitButtonData(hButton);
    QV_CHECK(pData != 0);
    bool enabled = IsEnabled(id) == 1;
    bool shown = (pData->state & BBST_DISABLED) == 0;
    if (enabled == shown)
        return;
    if (enabled)
        pData->state = static_cast<WORD>(pData->state & ~BBST_DISABLED);
    else
        pData->state = static_cast<WORD>(pData->state | BBST_DISABLED);
    ::InvalidateRect(hButton, nullptr, TRUE);
    ::UpdateWindow(hButton);
}

HWND QvToolBar::GetButton(WORD id) const
{
    QV_CHECK(m_pToolStrip != 0);
    HWND hWnd = m_pToolStrip->GetHandle();
    QV_CHECK((::IsWindow(hWnd)));
    hWnd = ::GetDlgItem(hWnd, id);
    QV_CHECK((::IsWindow(hWnd)));
    return hWnd;
}
