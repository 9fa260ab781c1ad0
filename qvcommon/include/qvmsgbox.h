// The designer's message boxes: a printf-style text, or a string-table text
// used as the format, always captioned with the program's name. The caller's
// caption text is accepted for its callers' sake and never shown.
#pragma once

#include <windows.h>

class TWindow;
class TModule;

// The longest text a box shows; longer texts are cut.
const int QV_MSGBOX_TEXT_MAX = 127;

// Owned by the application's main window, none while there is none.
int UIMessageBox(const char* format, const char* caption, UINT type, ...);
// The text shown whole, never cut: a reason that names a file and what the
// system said of it. Owned as UIMessageBox.
int UIMessageBoxWhole(const char* text, UINT type);
// -1 and no box when the string table has no text with the id.
int UIMessageBoxRes(UINT id, const char* caption, UINT type, ...);
// Owned by the given window, none for null.
int UIMessageBoxWnd(TWindow* window, const char* format, const char* caption, UINT type, ...);
int UIMessageBoxResWnd(TWindow* window, UINT id, const char* caption, UINT type, ...);
// The text comes from the given module, or as for UIMessageBoxRes without one.
int UIMessageBoxResModule(TWindow* window, TModule* module, UINT id, const char* caption, UINT type, ...);
