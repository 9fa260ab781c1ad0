// A key pressed and let go in a window through the test's own message pump,
// Ctrl held or not: the keyboard state that accelerators read is set for
// the key's time and given back after.
#pragma once

#include <windows.h>

#include <algorithm>

namespace qvtest {

template <class Pump>
void PressKey(HWND hWnd, WORD vk, bool control, Pump&& pump)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE held[256];
    std::copy(keys, keys + 256, held);
    held[VK_CONTROL] = control ? 0x80 : 0;
    ::SetKeyboardState(held);
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, scan | 1);
    ::PostMessageA(hWnd, WM_KEYUP, vk, scan | static_cast<LPARAM>(0xC0000001u));
    pump();
    ::SetKeyboardState(keys);
}

}  // namespace qvtest
