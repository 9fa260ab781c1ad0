// The editor library: help contexts by topic word, static tables by id, and
// the text editor windows of custom PowerBlocks and DLL prototypes.
#pragma once

#include <cstdint>

// The window handle type as <windows.h> declares it, so that callers need not
// include it for this header.
struct HWND__;
typedef HWND__* HWND;

#ifdef QVEDIT_BUILD
#define QVEDIT_API __declspec(dllexport)
#else
#define QVEDIT_API __declspec(dllimport)
#endif

extern "C" {

// The help context of a topic word (exact text); 0 for a topic it does not
// know, which shows the help contents.
QVEDIT_API int __cdecl FindHelpID(const char* topic);

// The static table held under an id: a field table (a VerifyField array
// ended by an empty name) for a field-table id, or a text list ended by an
// empty text for a parameter-set number n (display names) or n + 1000 (code
// names); null when the library holds nothing under the id. The second
// argument receives the number of entries before the end mark, when given.
// The tables are constants; callers only read them.
QVEDIT_API const void* __cdecl AssignPtrsInDLL1(uint16_t id, int16_t* pCount);

// Editor windows. The editor window value is the HWND of the editor's
// top-level window, handed out as void*: callers keep it only to pass it back
// here, to give the window the focus, or to close it with WM_CLOSE.
//
// Conventions shared by the three functions:
// - Lines are 1-based: line 1 is the first line of the text. A line below 1
//   goes to the first line, one past the end to the last line.
// - The caller's text ends its lines with a single LF (any CR LF or lone CR
//   it holds also counts as a line end). The window shows CR LF, and every
//   text it writes back ends each line with a single LF.
// - The text is a C-heap block (malloc) owned by the caller. Writing back
//   resizes that block with realloc, so its address may change; an empty
//   editor writes back a null pointer (no text). Every module shares one C
//   runtime (msvcrt.dll), so the caller frees the result with free.

// Opens a resizable top-level editor window, owned by hOwner when given,
// with the caption and the text *ppText (null: empty), and puts the caret at
// the start of the line. While it is open *pOpen is 1 and *ppEditor names the
// window; when it closes (or its owner is destroyed) the edited text is
// written back through ppText, then *pOpen becomes 0 and *ppEditor null (if
// it still names this window). pOpen and ppEditor may be null. The addresses
// must stay valid while the window is open. Returns 0 when the window was
// opened; non-zero when ppText is null or the window cannot be created, and
// then nothing is changed.
QVEDIT_API int __cdecl MakeFileWindow(HWND hOwner, const char* caption, char** ppText, int* pOpen, void** ppEditor,
                                      int line);

// Writes the editor's current text back through its text address now; the
// window stays open. Returns 0 when written, non-zero for a value that names
// no open editor window or when memory runs out (the old text then stays).
QVEDIT_API int __cdecl CUpdateBuffer(void* editor);

// Puts the editor's caret at the start of a line and scrolls it into view.
// Returns 0, or non-zero for a value that names no open editor window.
QVEDIT_API int __cdecl CGotoLine(void* editor, int line);
}
