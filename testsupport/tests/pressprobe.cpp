// A window for the desktop driver's own test: a push button that toggles a
// state, a drop-down list, and a way to keep the window's thread busy with
// messages it posts itself, during which it still answers what is sent to
// it but takes no input (as a program busy with its own work does). The
// window's caption counts what came: "clicks=N state=S drops=N closeups=N".
#include <windows.h>

#include <cstdio>
#include <initializer_list>

namespace {

const UINT kBusy = WM_APP;           // wParam: how long, ms
const UINT kBusyStep = WM_APP + 1;
const int kToggle = 101;
const int kList = 102;

int g_clicks = 0, g_drops = 0, g_closeups = 0;
bool g_state = false;
DWORD g_busyUntil = 0;

void ShowCounts(HWND hWnd)
{
    char text[128];
    std::snprintf(text, sizeof text, "clicks=%d state=%d drops=%d closeups=%d", g_clicks, g_state ? 1 : 0, g_drops,
                  g_closeups);
    SetWindowTextA(hWnd, text);
}

LRESULT CALLBACK ProbeProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
        case WM_CREATE: {
            CreateWindowA("BUTTON", "Toggle", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 120, 30, hWnd,
                          reinterpret_cast<HMENU>(kToggle), nullptr, nullptr);
            HWND list = CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 20, 80,
                                      160, 200, hWnd, reinterpret_cast<HMENU>(kList), nullptr, nullptr);
            for (const char* item : {"one", "two", "three"})
                SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            ShowCounts(hWnd);
            return 0;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kToggle && HIWORD(wParam) == BN_CLICKED) {
                ++g_clicks;
                g_state = !g_state;
            } else if (LOWORD(wParam) == kList && HIWORD(wParam) == CBN_DROPDOWN) {
                ++g_drops;
            } else if (LOWORD(wParam) == kList && HIWORD(wParam) == CBN_CLOSEUP) {
                ++g_closeups;
            } else {
                break;
            }
            ShowCounts(hWnd);
            return 0;
        case kBusy:
            g_busyUntil = GetTickCount() + static_cast<DWORD>(wParam);
            PostMessageA(hWnd, kBusyStep, 0, 0);
            return 0;
        case kBusyStep:
            // Posted messages come before input: the input waits until the
            // last step, while sent messages are answered between steps.
            Sleep(10);
            if (static_cast<LONG>(GetTickCount() - g_busyUntil) < 0)
                PostMessageA(hWnd, kBusyStep, 0, 0);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "QvPressProbe";
    if (!RegisterClassA(&wc))
        return 1;
    HWND hWnd = CreateWindowA("QvPressProbe", "", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 300,
                              240, nullptr, nullptr, hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    SetForegroundWindow(hWnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
