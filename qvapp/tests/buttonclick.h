// A dialog's button clicked as the user clicks it (BM_CLICK), for the
// tests that drive dialogs by messages.
#pragma once

#include <windows.h>

inline void ClickButton(HWND hDlg, int id)
{
    SendMessageA(GetDlgItem(hDlg, id), BM_CLICK, 0, 0);
}
