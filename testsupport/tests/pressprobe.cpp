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

// What the window counts, kept with it.
struct Probe {
    int clicks = 0, drops = 0, closeups = 0;
    bool state = false;
    DWORD busyUntil = 0;
};

void ShowCounts(HWND hWnd, const Probe& p)
{
    char text[128];
    std::snprintf(text, sizeof text, "clicks=%d state=%d drops=%d closeups=%d", p.clicks, p.state ? 1 : 0, p.drops,
                  p.closeups);
    SetWindowTextA(hWnd, text);
}

LRESULT CALLBACK ProbeProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        SetWindowLongPtrA(hWnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    Probe* pProbe = reinterpret_cast<Probe*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (pProbe == nullptr)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    Probe& p = *pProbe;
    switch (msg) {
        case WM_CREATE: {
            CreateWindowA("BUTTON", "Toggle", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 120, 30, hWnd,
                          reinterpret_cast<HMENU>(kToggle), nullptr, nullptr);
            HWND list = CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 20, 80,
                                      160, 200, hWnd, reinterpret_cast<HMENU>(kList), nullptr, nullptr);
            for (const char* item : {"one", "two", "three"})
                SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            ShowCounts(hWnd, p);
            return 0;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kToggle && HIWORD(wParam) == BN_CLICKED) {
                ++p.clicks;
                p.state = !p.state;
            } else if (LOWORD(wParam) == kList && HIWORD(wParam) == CBN_DROPDOWN) {
                ++p.drops;
            } else if (LOWORD(wParam) == kList && HIWORD(wParam) == CBN_CLOSEUP) {
                ++p.closeups;
            } else {
                break;
            }
            ShowCounts(hWnd, p);
            return 0;
        case kBusy:
            p.busyUntil = GetTickCount() + static_cast<DWORD>(wParam);
            PostMessageA(hWnd, kBusyStep, 0, 0);
            return 0;
        case kBusyStep:
            // Posted messages come before input: the input waits until the
            // last step, while sent messages are answered between steps.
            Sleep(10);
            if (static_cast<LONG>(GetTickCount() - p.busyUntil) < 0)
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
    Probe probe;
    HWND hWnd = CreateWindowA("QvPressProbe", "", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 100, 300,
                              240, nullptr, nullptr, hInstance, &probe);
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
