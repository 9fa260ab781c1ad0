// The splash window of the start: "splash.bmp" of the current directory with
// a progress gauge and a line of text. It captures the mouse and closes
// itself 2000 ms after it was shown. Without the file there is no window,
// and every member does nothing.
#pragma once

#include <windows.h>

#include <string>

class SplashWindow {
public:
    SplashWindow() = default;
    // Closes the window if it is still there.
    ~SplashWindow();
    SplashWindow(const SplashWindow&) = delete;
    SplashWindow& operator=(const SplashWindow&) = delete;

    // Shows the bitmap file (a device-independent bitmap; "splash.bmp" of the
    // current directory by default) in a window of 800 x 600 shrunk to fit
    // it, centred on the screen, text empty and gauge at 5 percent, painted
    // at once. False, and no window, when the file is missing or no bitmap.
    bool ShowIfPresent(HINSTANCE hInstance, const char* lpszFile = "splash.bmp");
    // The gauge in percent (0-100) and the text, painted at once.
    void SetGauge(int percent);
    void SetText(const char* lpszText);
    // Closes the window now.
    void Close();

    bool IsShown() const { return m_hWnd != nullptr; }
    HWND GetHandle() const { return m_hWnd; }
    int GetGauge() const { return m_percent; }
    const std::string& GetText() const { return m_text; }

    // The window's size for a bitmap of that size.
    static SIZE WindowSize(int bitmapWidth, int bitmapHeight);

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC hDC);

    HWND m_hWnd = nullptr;
    HBITMAP m_hBitmap = nullptr;
    SIZE m_bitmapSize = {0, 0};
    int m_percent = 0;
    std::string m_text;
};
