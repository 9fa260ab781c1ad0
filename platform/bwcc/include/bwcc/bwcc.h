// The BWCC custom controls: the dialog class "BORDLG", the control classes
// "BorShade", "BorStatic", "BorCheck", "BorRadio", "BorBtn", and the message box.
#pragma once

#include <windows.h>

#ifdef BWCC_BUILD
#define BWCC_API __declspec(dllexport)
#else
#define BWCC_API __declspec(dllimport)
#endif

extern "C" {

// Registers the classes once per process; any module handle, null included.
BWCC_API BOOL WINAPI BWCCRegister(HINSTANCE hInstance);

// A message box with MessageBox's styles and answers.
BWCC_API int WINAPI BWCCMessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

}
