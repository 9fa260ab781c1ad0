// What the timing programs share: the seconds between two counter readings,
// and a thread timer that cancels the next dialog this thread shows.
#pragma once

#include <windows.h>

namespace benchtools {

inline double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    return double(to.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

// How many dialogs the timer has cancelled: a count below the dialogs opened
// means a message box took a cancel.
inline int g_nCancelled = 0;

inline BOOL CALLBACK CancelDialog(HWND hWnd, LPARAM lParam)
{
    char name[16] = "";
    ::GetClassNameA(hWnd, name, sizeof name);
    if (::IsWindowVisible(hWnd) && ::lstrcmpA(name, "#32770") == 0) {
        ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        *reinterpret_cast<bool*>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}

// A dialog is shown once its loop first runs idle: until then the timer keeps
// looking.
inline void CALLBACK PressCancel(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    bool bPressed = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), CancelDialog, reinterpret_cast<LPARAM>(&bPressed));
    if (bPressed) {
        ++g_nCancelled;
        ::KillTimer(nullptr, idEvent);
    }
}

// Call before the dialog's loop starts.
inline void CancelNextDialog() { ::SetTimer(nullptr, 0, 0, PressCancel); }

}  // namespace benchtools
