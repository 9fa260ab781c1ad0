// The shared drawing and window helpers.
#include "objects/uihelp.h"

#include <cstdlib>
#include <cstring>

#include "qvcheck.h"
#include "qvhandle.h"
#include "qvnfc.h"
#include "uirsrc.h"

void BusyCount::Lower()
{
    QV_CHECK(m_count > 0);
    --m_count;
}

void ShrinkRectToSize(const RECT& rect, int width, int height, RECT& result)
{
    result = rect;
    const int w = rect.right - rect.left;
    if (width > 0 && width < w) {
        result.left += (w - width) / 2;
        result.right -= (w - width) / 2;
    }
    const int h = rect.bottom - rect.top;
    if (height > 0 && height < h) {
        result.top += (h - height) / 2;
        result.bottom -= (h - height) / 2;
    }
}

BOOL DrawBitmapWithPalette(HDC hDC, HBITMAP hBitmap, const RECT& rect)
{
    BITMAP bm = {};
    if (hBitmap == nullptr || !::GetObjectA(hBitmap, sizeof bm, &bm))
        return FALSE;
    QvDC source;
    source.CreateCompatibleDC(nullptr);
    HGDIOBJ bitmap = hBitmap;
    HGDIOBJ* previous = source.SelectObject(&bitmap);
    if (*previous == nullptr)
        return FALSE;  // selected into another DC

    // Only a bitmap of 8 bits or fewer has a colour table of its own.
    RGBQUAD colours[256];
    const UINT count = ::GetDIBColorTable(source, 0, 256, colours);
    QvGdiObject palette;
    HPALETTE hOldPalette = nullptr;
    if (count > 0) {
        struct {
            LOGPALETTE head;
            PALETTEENTRY more[255];
        } lp = {};
        lp.head.palVersion = 0x300;
        lp.head.palNumEntries = static_cast<WORD>(count);
        for (UINT i = 0; i < count; ++i)
            lp.head.palPalEntry[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, 0};
        palette.reset(::CreatePalette(&lp.head));
        if (palette) {
            hOldPalette = ::SelectPalette(hDC, static_cast<HPALETTE>(palette.get()), FALSE);
            ::RealizePalette(hDC);
        }
    }
    const int oldMode = ::SetStretchBltMode(hDC, COLORONCOLOR);
    const BOOL drawn = ::StretchBlt(hDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0,
                                    0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    ::SetStretchBltMode(hDC, oldMode);
    if (hOldPalette)
        ::SelectPalette(hDC, hOldPalette, FALSE);
    source.SelectObject(previous);
    return drawn;
}

void ShowStatusMessage(HelperShellServices& shell, const char* text, BOOL error)
{
    shell.SetStatusText(text, error != FALSE);
    if (error)
        ::MessageBeep(MB_ICONWARNING);
}

int CursorHook(int, int, int)
{
    return 1;
}

int FindLabelSplit(const char* label, int minPart)
{
    const int length = static_cast<int>(std::strlen(label));
    const int middle = length / 2;
    int best = -1;
    for (int i = 1; i < length; ++i) {
        const bool candidate = label[i] == ' ' || (::IsCharUpperA(label[i]) && ::IsCharLowerA(label[i - 1]));
        if (candidate && (best < 0 || std::abs(i - middle) <= std::abs(best - middle)))
            best = i;
    }
    if (best < 0)
        return -1;
    const int second = length - best - (label[best] == ' ' ? 1 : 0);
    return best > minPart && second > minPart ? best : -1;
}

void SetMainWindowBusy(HelperShellServices& shell, BOOL busy)
{
    if (busy) {
        shell.GetBusyCount().Raise();
        // The window system's events that came so far are taken while the
        // frame can still be activated: a window manager hands the focus
        // back after a dialog closes by asking the frame to take it, and a
        // disabled frame refuses, which leaves the keys with no window of
        // ours until the user clicks. The wait dispatches no message.
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
        ::EnableWindow(shell.GetFrameWindow(), FALSE);
    } else {
        ::EnableWindow(shell.GetFrameWindow(), TRUE);
        shell.GetBusyCount().Lower();
    }
}

MessagePump::MessagePump(HWND hMainWindow) : m_thread(::GetWindowThreadProcessId(hMainWindow, nullptr)) {}

int MessagePump::PumpMessages()
{
    int answer = 1;
    MSG msg;
    // Two ranges around WM_TIMER, so that the timer messages stay queued.
    while (::PeekMessageA(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
           ::PeekMessageA(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && msg.hwnd != nullptr &&
            ::GetWindowThreadProcessId(msg.hwnd, nullptr) == m_thread)
            answer = 0;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return answer;
}

void SetDividerPenWidth(Pens& pens)
{
    PenObject* old = pens.Find("divider");
    QV_CHECK(old != 0);
    LOGPEN lp = {};
    ::GetObjectA(old->GetPen(), sizeof lp, &lp);
    // The name is the static list's text, which outlives both pens.
    PenObject* pen =
        new PenObject(old->GetName(), static_cast<int>(lp.lopnStyle), ::GetSystemMetrics(SM_CYBORDER), lp.lopnColor);
    pens.detach(*old, 1);
    pens.add(*pen);
}
