// A plain list box for the listing operations, and its lines.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace modeltest {

// Owns the window for as long as the object lives; copying is deleted because two owners would
// both destroy the same handle.
class ListBox {
public:
    ListBox() : m_hWnd(CreateWindowA("LISTBOX", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr)) {}
    ~ListBox() { DestroyWindow(m_hWnd); }
    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;

    HWND Handle() const { return m_hWnd; }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        // An empty box gives 0 and a failed call LB_ERR, which is -1; either way the loop does not
        // run.
        int count = static_cast<int>(SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = "";
            SendMessageA(m_hWnd, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }

private:
    HWND m_hWnd;
};

}  // namespace modeltest
