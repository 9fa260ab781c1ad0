/* A window whose File menu holds the build items; the menu is opened and
   the screen saved as a BMP while it is up.  menushot OUT.bmp [MODE]:
   MODE 0 opens it by TrackPopupMenuEx, 1 by Alt+F, 2 draws the item with
   DrawText beside a bar at its measured width. */
#include <windows.h>
#include <stdio.h>

/* Three timers drive one run from window creation to exit. The first opens the menu or, in the
   drawing mode, just waits; the second saves the screen and posts Escape; the third destroys the
   window, which ends the message loop. The globals carry the menu, output path and mode from main
   to the window procedure, so they are set before the window exists. */
static HMENU g_file;
static const char* g_out;
/* Mode 2 is accepted too and opens no menu; a value other than 0 or 2 takes the Alt+F path. */
static int g_mode; /* 0 popup by TrackPopupMenu, 1 menu bar by Alt+F */

static void SaveScreen(const char* path)
{
    HDC screen = GetDC(NULL);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {0};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    /* A positive height makes the rows run bottom-up, the order a BMP file stores, so the bits can
       be written out unflipped. */
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    /* GDI may batch drawing calls, so the blit has to be flushed before the DIB's memory is read
       directly. */
    GdiFlush();
    /* DIB rows are padded to a multiple of 4 bytes: a width of 1366 gives 4098 bytes of pixels and
       a stride of 4100. */
    int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {0};
    /* Stored little-endian, this puts the letters BM first in the file. */
    fh.bfType = 0x4d42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + stride * h;
    FILE* f = fopen(path, "wb");
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    fwrite(bits, stride * h, 1, f);
    fclose(f);
    /* A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first. */
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
}

static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_TIMER:
        if (wp == 1) {
            KillTimer(hwnd, 1);
            if (g_mode == 0) {
                /* The timer is set before the menu opens because TrackPopupMenuEx does not return
                   until the menu closes. Its own message loop dispatches timer 2 back to this
                   procedure, so the screen is saved while this call is still waiting. */
                SetTimer(hwnd, 2, 700, NULL);
                TrackPopupMenuEx(g_file, TPM_LEFTALIGN, 60, 60, hwnd, NULL);
            } else if (g_mode == 2) {
                SetTimer(hwnd, 2, 300, NULL);
            } else {
                SetTimer(hwnd, 2, 700, NULL);
                /* As Alt+F does: the frame's menu bar, File open. */
                PostMessageA(hwnd, WM_SYSCOMMAND, SC_KEYMENU, 'f');
            }
        } else if (wp == 2) {
            KillTimer(hwnd, 2);
            SaveScreen(g_out);
            PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
            /* The delay gives the posted Escape time to be handled before the window is torn down. */
            SetTimer(hwnd, 3, 300, NULL);
        } else {
            EndMenu();
            DestroyWindow(hwnd);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (g_mode == 2) {
            NONCLIENTMETRICSA ncm = {sizeof ncm};
            SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
            HFONT f = CreateFontIndirectA(&ncm.lfMenuFont);
            HGDIOBJ o = SelectObject(dc, f);
            SetBkMode(dc, TRANSPARENT);
            RECT r = {10, 10, 400, 30};
            /* DrawText takes the ampersand as a prefix and underlines the y, whereas TextOut below
               would print it, so that string has none. Both start at x 10 for comparison. */
            DrawTextA(dc, "Build SuperBlock Librar&y", -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
            TextOutA(dc, 10, 40, "Build SuperBlock Library", 24);
            SIZE s;
            GetTextExtentPoint32A(dc, "Build SuperBlock Librar", 23, &s);
            /* A bar at the measured end of the text before the y. */
            RECT bar = {10 + s.cx, 60, 11 + s.cx, 70};
            FillRect(dc, &bar, (HBRUSH)GetStockObject(BLACK_BRUSH));
            TEXTMETRICA tm;
            GetTextMetricsA(dc, &tm);
            char face[64];
            GetTextFaceA(dc, sizeof face, face);
            printf("font %s height %ld extent(Build SuperBlock Librar)=%ld avg %ld\n", face, ncm.lfMenuFont.lfHeight, s.cx, tm.tmAveCharWidth);
            fflush(stdout);
            SelectObject(dc, o);
            DeleteObject(f);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int main(int argc, char** argv)
{
    g_out = argc > 1 ? argv[1] : "menushot.bmp";
    g_mode = argc > 2 ? atoi(argv[2]) : 0;
    WNDCLASSA wc = {0};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "MenuShot";
    RegisterClassA(&wc);
    HMENU bar = CreateMenu();
    g_file = CreatePopupMenu();
    /* The labels vary where the underlined letter falls: inside a word, last, last before a
       trailing space, or alone. */
    AppendMenuA(g_file, MF_STRING, 101, "&Properties...");
    AppendMenuA(g_file, MF_SEPARATOR, 0, NULL);
    AppendMenuA(g_file, MF_STRING, 4167, "Build Pro&gram");
    AppendMenuA(g_file, MF_STRING, 102, "Build SuperBlock Librar&y");
    AppendMenuA(g_file, MF_STRING, 103, "Build SuperBlock Librar&x");
    AppendMenuA(g_file, MF_STRING, 104, "Build SuperBlock Librar&y ");
    AppendMenuA(g_file, MF_STRING, 105, "Build SuperBlock Libr&ary");
    AppendMenuA(g_file, MF_STRING, 106, "&y");
    AppendMenuA(g_file, MF_STRING, 107, "Print SuperBloc&k Report...");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)g_file, "&File");
    HWND hwnd = CreateWindowA("MenuShot", "Menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420, 320, NULL, bar,
                              wc.hInstance, NULL);
    SetForegroundWindow(hwnd);
    /* Half a second lets the window come up and paint before the chain starts. */
    SetTimer(hwnd, 1, 500, NULL);
    MSG m;
    while (GetMessageA(&m, NULL, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}
