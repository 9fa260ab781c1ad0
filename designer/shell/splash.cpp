// The splash window of the start.
#include "shell/splash.h"

#include <algorithm>
#include <cstdlib>

#include "qvhandle.h"

namespace {

const char kSplashClass[] = "QvSplash";
const int kMaxWidth = 800;
const int kMaxHeight = 600;
const UINT_PTR kCloseTimer = 1;
const UINT kCloseAfter = 2000;  // ms
// The gauge's band at the bottom of the window, and the text's above it.
const int kMargin = 8;
// With a client height of 300 the gauge runs from 300 - 8 - 12 = 280 to 292, and the text line
// from 262 to 278.
const int kGaugeHeight = 12;
const int kTextHeight = 16;

// A class name can be registered only once per module, so a later splash window finds the class
// here and counts that as success.
bool RegisterSplashClass(HINSTANCE hInstance, WNDPROC proc)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(hInstance, kSplashClass, &wc))
        return true;
    wc.lpfnWndProc = proc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kSplashClass;
    return RegisterClassA(&wc) != 0;
}

}  // namespace

// The window keeps a raw pointer to this object, so it must be gone before the object is.
SplashWindow::~SplashWindow()
{
    Close();
}

SIZE SplashWindow::WindowSize(int bitmapWidth, int bitmapHeight)
{
    // Each side is limited on its own, so the proportions may change: 1600 x 300 gives 800 x 300,
    // and a zero side becomes 1.
    return {std::min(kMaxWidth, std::max(bitmapWidth, 1)), std::min(kMaxHeight, std::max(bitmapHeight, 1))};
}

bool SplashWindow::ShowIfPresent(HINSTANCE hInstance, const char* lpszFile)
{
    // A second call while the window is up changes nothing and reports true.
    if (m_hWnd != nullptr || lpszFile == nullptr)
        return m_hWnd != nullptr;
    const DWORD attributes = GetFileAttributesA(lpszFile);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    // The wrapper holds the bitmap until the window exists, so m_hBitmap stays null on every
    // failure path below.
    QvGdiObject bitmap(LoadImageA(nullptr, lpszFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    BITMAP bm = {};
    if (!bitmap || GetObjectA(bitmap.get(), sizeof bm, &bm) == 0 || !RegisterSplashClass(hInstance, WndProc))
        return false;
    m_bitmapSize = {bm.bmWidth, std::abs(bm.bmHeight)};
    const SIZE size = WindowSize(m_bitmapSize.cx, m_bitmapSize.cy);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2;
    // The last argument reaches WndProc in WM_NCCREATE, which ties the window to this object.
    m_hWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSplashClass, "", WS_POPUP | WS_BORDER, x, y, size.cx,
                             size.cy, nullptr, nullptr, hInstance, this);
    if (m_hWnd == nullptr)
        return false;
    // From here the window owns the bitmap: it goes with the window.
    m_hBitmap = static_cast<HBITMAP>(bitmap.release());
    m_text.clear();
    m_percent = 5;
    // WM_TIMER arrives only when the thread fetches messages, so a start that is busy for longer
    // keeps the window up beyond the 2000 ms.
    SetTimer(m_hWnd, kCloseTimer, kCloseAfter, nullptr);
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    SetCapture(m_hWnd);
    // Sends WM_PAINT straight to WndProc, because no message loop need be running yet.
    UpdateWindow(m_hWnd);
    return true;
}

void SplashWindow::SetGauge(int percent)
{
    if (m_hWnd == nullptr)
        return;
    // Keeps the filled part inside the frame: 150 counts as 100 and -5 as 0.
    m_percent = std::clamp(percent, 0, 100);
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

void SplashWindow::SetText(const char* lpszText)
{
    if (m_hWnd == nullptr)
        return;
    m_text = lpszText != nullptr ? lpszText : "";
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

void SplashWindow::Close()
{
    // DestroyWindow sends WM_NCDESTROY before it returns, and that clears m_hWnd, so a second
    // Close does nothing. It must run on the thread that made the window.
    if (m_hWnd != nullptr)
        DestroyWindow(m_hWnd);
}

void SplashWindow::Paint(HDC hDC)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Without a memory DC the picture is left out, but the gauge and text are still drawn.
    if (HDC hMem = CreateCompatibleDC(hDC)) {
        HGDIOBJ old = SelectObject(hMem, m_hBitmap);
        // A bitmap larger than the window is shrunk into it.
        SetStretchBltMode(hDC, HALFTONE);
        StretchBlt(hDC, 0, 0, client.right, client.bottom, hMem, 0, 0, m_bitmapSize.cx, m_bitmapSize.cy, SRCCOPY);
        // The bitmap must be out of the DC before the DC goes, or it could not be deleted later.
        SelectObject(hMem, old);
        DeleteDC(hMem);
    }
    RECT gauge = {kMargin, client.bottom - kMargin - kGaugeHeight, client.right - kMargin, client.bottom - kMargin};
    FrameRect(hDC, &gauge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inner = {gauge.left + 1, gauge.top + 1, gauge.right - 1, gauge.bottom - 1};
    RECT done = inner;
    // Multiplying first keeps the precision: an inner width of 398 at 35 percent gives 13930 / 100
    // = 139 pixels. At 100 percent the rest is empty.
    done.right = inner.left + (inner.right - inner.left) * m_percent / 100;
    RECT rest = inner;
    rest.left = done.right;
    HBRUSH hDone = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(hDC, &done, hDone);
    DeleteObject(hDone);
    FillRect(hDC, &rest, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!m_text.empty()) {
        RECT line = {kMargin, gauge.top - kTextHeight - 2, client.right - kMargin, gauge.top - 2};
        SetBkMode(hDC, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(hDC, GetStockObject(DEFAULT_GUI_FONT));
        // DT_NOPREFIX draws an "&" as it is, and text too long for the line ends in an ellipsis.
        DrawTextA(hDC, m_text.c_str(), static_cast<int>(m_text.size()), &line,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(hDC, oldFont);
    }
}

LRESULT CALLBACK SplashWindow::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages that come before this one find a null self and go to DefWindowProcA.
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<SplashWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    switch (msg) {
    case WM_PAINT:
        if (self != nullptr) {
            PAINTSTRUCT ps;
            HDC hDC = BeginPaint(hWnd, &ps);
            self->Paint(hDC);
            EndPaint(hWnd, &ps);
            return 0;
        }
        break;
    // Claims the erasing as done, since Paint covers the client area; a white flash before each
    // gauge step is avoided.
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wParam == kCloseTimer) {
            DestroyWindow(hWnd);
            return 0;
        }
        break;
    case WM_DESTROY:
        KillTimer(hWnd, kCloseTimer);
        if (GetCapture() == hWnd)
            ReleaseCapture();
        break;
    case WM_NCDESTROY:
        // Both ways of closing, Close and the timer, end here. The null m_hWnd turns later
        // SetGauge and SetText calls into no-ops.
        if (self != nullptr) {
            self->m_hWnd = nullptr;
            if (self->m_hBitmap != nullptr)
                DeleteObject(self->m_hBitmap);
            self->m_hBitmap = nullptr;
            SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}
