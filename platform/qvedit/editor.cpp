// Text editor windows: a top-level frame around one multi-line edit control,
// which writes its text back into the caller's C-heap block on request and
// when it closes.
#include <qvedit/qvedit.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "qvhandle.h"

// The linker places this symbol at the start of the module, so its address is the instance handle
// of the module holding this code, whichever program loaded it.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

const char kClassName[] = "QvEditFileWindow";
const int kEditId = 100;
const int kPointSize = 10;
const int kColumns = 80;  // initial client size, in characters of the font
const int kRows = 25;
const int kMargin = 4;  // pixels between the text and the control's edges

// The window's record, kept in its extra bytes.
struct Editor {
    // The caller's variable and not just its block: it is written again when the window closes, so
    // it must live as long as the window. The block it points to may move.
    char** ppText;
    // Set to 1 once the window is open and to 0 when it closes; may be null.
    int* pOpen;
    // Receives the window handle, which callers hand back to CUpdateBuffer and CGotoLine; may be
    // null.
    void** ppEditor;
    HFONT hFont = nullptr;
    // False for the stock font, which must not be deleted.
    bool ownFont = false;
    HWND hEdit = nullptr;
    bool open = false;           // fully opened: closing writes back
    bool ownedByWindow = false;  // deleted with the window once opened
};

// Null until WM_NCCREATE has stored the record and again after WM_NCDESTROY. Messages can arrive
// outside that span, so handlers have to allow for it.
Editor* EditorOf(HWND hWnd)
{
    return reinterpret_cast<Editor*>(GetWindowLongPtrA(hWnd, 0));
}

// Lines end with CR LF in the control; LF, CR LF and a lone CR all end a line
// in the caller's text.
std::string ToControl(const char* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (const char* p = text; *p != '\0'; ++p) {
        // "a\r\n\nb\r" becomes "a\r\n\r\nb\r\n": the pair counts as one line end, the lone LF and
        // the lone CR as one each. Looking at p[1] is allowed because the end mark follows the
        // last character.
        if (*p == '\r') {
            if (p[1] == '\n')
                ++p;
            out += "\r\n";
        } else if (*p == '\n') {
            out += "\r\n";
        } else {
            out += *p;
        }
    }
    return out;
}

// Every line end comes back as a single LF, so a caller's text that had CR LF is changed by the
// round trip even when the user typed nothing.
std::string FromControl(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Replaces the caller's text with the control's, reusing its block; the old
// text stays when memory runs out.
bool WriteBack(const Editor& e)
{
    try {
        int length = GetWindowTextLengthA(e.hEdit);
        std::string buffer(static_cast<size_t>(length) + 1, '\0');
        // The length asked for may be larger than what is copied, so the string is cut to the
        // number of characters really received. That also drops the end mark.
        buffer.resize(static_cast<size_t>(GetWindowTextA(e.hEdit, &buffer[0], length + 1)));
        std::string text = FromControl(buffer);
        char* old = *e.ppText;
        // An empty text is handed back as a null pointer and not as an empty block.
        if (text.empty()) {
            std::free(old);
            *e.ppText = nullptr;
            return true;
        }
        // An unchanged text keeps its block, and the caller's pointers into it stay valid.
        if (old != nullptr && text == old)
            return true;
        // A failed realloc leaves the old block alive, so *ppText is changed only after success.
        // The block may move, so callers must read *ppText again after a write-back.
        char* block = static_cast<char*>(std::realloc(old, text.size() + 1));
        if (block == nullptr)
            return false;
        std::memcpy(block, text.c_str(), text.size() + 1);
        *e.ppText = block;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void GotoLine(HWND hEdit, int line)
{
    LRESULT count = SendMessageA(hEdit, EM_GETLINECOUNT, 0, 0);
    // Lines are 1-based for the caller and 0-based in the control. With 10 lines, 0 gives index 0,
    // 3 gives 2 and 99 gives 9.
    LRESULT index = line < 1 ? 0 : std::min<LRESULT>(line, count) - 1;
    LRESULT start = SendMessageA(hEdit, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
    // Equal start and end place the caret without selecting anything.
    SendMessageA(hEdit, EM_SETSEL, static_cast<WPARAM>(start), start);
    SendMessageA(hEdit, EM_SCROLLCARET, 0, 0);
}

LRESULT EditorMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Editor* e = EditorOf(hWnd);
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
            // The record arrives as the creation parameter. It is stored here because WM_CREATE,
            // which follows, already needs it.
            SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
            break;
        }
        case WM_CREATE:
            e->hEdit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                       WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                           ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
                                       0, 0, 0, 0, hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                       reinterpret_cast<HINSTANCE>(&__ImageBase), nullptr);
            // Returning -1 makes the system destroy the window, and CreateWindowExA gives null to
            // MakeFileWindow.
            if (e->hEdit == nullptr)
                return -1;
            SendMessageA(e->hEdit, WM_SETFONT, reinterpret_cast<WPARAM>(e->hFont), FALSE);
            SendMessageA(e->hEdit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(kMargin, kMargin));
            // Zero raises the limit to the control's maximum; with the default limit typing would
            // stop in a long text.
            SendMessageA(e->hEdit, EM_SETLIMITTEXT, 0, 0);
            return 0;
        case WM_SIZE:
            if (e != nullptr && e->hEdit != nullptr)
                MoveWindow(e->hEdit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            // The frame takes no text itself, so the focus is passed on to the edit control.
            if (e != nullptr && e->hEdit != nullptr)
                SetFocus(e->hEdit);
            return 0;
        case WM_DESTROY:
            // Also reached when the owner goes: the edit control still exists here.
            if (e != nullptr && e->open) {
                // Writing back comes first, while the record is still marked open. Clearing the
                // mark then makes Resolve refuse the window for the rest of its destruction.
                WriteBack(*e);
                e->open = false;
                if (e->pOpen != nullptr)
                    *e->pOpen = 0;
                // The caller may have reused the variable for another editor in the meantime, so
                // it is cleared only if it still names this window.
                if (e->ppEditor != nullptr && *e->ppEditor == hWnd)
                    *e->ppEditor = nullptr;
            }
            return 0;
        case WM_NCDESTROY:
            // The slot is emptied before the record is deleted, so that a later message finds null
            // and not freed memory.
            SetWindowLongPtrA(hWnd, 0, 0);
            // When opening failed, the record and font still belong to MakeFileWindow, and
            // deleting them here would free them twice.
            if (e != nullptr && e->ownedByWindow) {
                if (e->ownFont)
                    DeleteObject(e->hFont);
                delete e;
            }
            break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// No exception leaves the window procedure: it is logged and the message
// fails (a creation is refused).
LRESULT CALLBACK EditorProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        return EditorMessage(hWnd, msg, wParam, lParam);
    } catch (...) {
        OutputDebugStringA("qvedit: an exception stopped the handling of a window message\n");
        // The two values differ because WM_CREATE refuses with -1, while for WM_NCCREATE a 0
        // refuses.
        return msg == WM_CREATE ? -1 : 0;
    }
}

ATOM EditorClass()
{
    static ATOM atom = 0;
    // The class is registered on first use. A failed registration leaves 0, so the next call tries
    // again.
    if (atom != 0)
        return atom;
    HINSTANCE hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = EditorProc;
    wc.cbWndExtra = sizeof(Editor*);
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    atom = RegisterClassExA(&wc);
    return atom;
}

// The record of a value that names an open editor window of this process.
Editor* Resolve(void* editor)
{
    HWND hWnd = static_cast<HWND>(editor);
    if (hWnd == nullptr || !IsWindow(hWnd))
        return nullptr;
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    // The class is compared before the extra bytes are read, because in a window of another class
    // they would not hold an Editor pointer.
    if (pid != GetCurrentProcessId() || EditorClass() == 0 ||
        GetClassLongPtrA(hWnd, GCW_ATOM) != static_cast<ULONG_PTR>(EditorClass()))
        return nullptr;
    Editor* e = EditorOf(hWnd);
    return e != nullptr && e->open ? e : nullptr;
}

// A fixed-pitch font of kPointSize points; the stock fixed font if none.
void CreateEditorFont(Editor& e)
{
    HDC hdc = GetDC(nullptr);
    int dpi = hdc != nullptr ? GetDeviceCaps(hdc, LOGPIXELSY) : 96;
    if (hdc != nullptr)
        ReleaseDC(nullptr, hdc);
    LOGFONTA lf = {};
    // A negative height asks for the character height without the internal leading. At 96 dpi, 10
    // points give 10 * 96 / 72, rounded to 13 pixels.
    lf.lfHeight = -MulDiv(kPointSize, dpi, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(lf.lfFaceName, "Courier New", LF_FACESIZE);
    e.hFont = CreateFontIndirectA(&lf);
    e.ownFont = e.hFont != nullptr;
    if (e.hFont == nullptr)
        e.hFont = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
}

// The outer size that gives kColumns by kRows characters of the font.
SIZE WindowSize(HFONT hFont, DWORD style, DWORD exStyle)
{
    TEXTMETRICA tm = {};
    // These values stand in if no device context can be had: 80 columns of 8 and 25 rows of 16
    // pixels make a text area of 640 by 400.
    tm.tmAveCharWidth = 8;
    tm.tmHeight = 16;
    if (HDC hdc = GetDC(nullptr)) {
        HGDIOBJ old = SelectObject(hdc, hFont);
        GetTextMetricsA(hdc, &tm);
        SelectObject(hdc, old);
        ReleaseDC(nullptr, hdc);
    }
    RECT rc = {
        0, 0,
        kColumns * tm.tmAveCharWidth + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE) + 2 * kMargin,
        kRows * tm.tmHeight + GetSystemMetrics(SM_CYHSCROLL) + 2 * GetSystemMetrics(SM_CYEDGE)};
    // Up to here the rectangle is the client area; this adds the frame and the caption.
    AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

}  // namespace

extern "C" {

// Returns 0 once the window is shown and 1 on failure. A failure leaves the caller's text and both
// output variables untouched, since they are written only after the last step that can fail.
int __cdecl MakeFileWindow(HWND hOwner, const char* caption, char** ppText, int* pOpen, void** ppEditor, int line)
{
    if (ppText == nullptr || EditorClass() == 0)
        return 1;
    std::unique_ptr<Editor> e(new (std::nothrow) Editor{ppText, pOpen, ppEditor});
    if (!e)
        return 1;
    CreateEditorFont(*e);
    // Holds the font for the early returns. It gets null for the stock font, so that one is not
    // deleted.
    QvGdiObject font(e->ownFont ? e->hFont : nullptr);

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = 0;
    SIZE size = WindowSize(e->hFont, style, exStyle);
    HWND hWnd =
        CreateWindowExA(exStyle, kClassName, caption != nullptr ? caption : "", style, CW_USEDEFAULT, CW_USEDEFAULT,
                        size.cx, size.cy, hOwner, nullptr, reinterpret_cast<HINSTANCE>(&__ImageBase), e.get());
    if (hWnd == nullptr)
        return 1;
    try {
        std::string text = ToControl(*ppText);
        if (!SetWindowTextA(e->hEdit, text.c_str())) {
            // The record is not yet marked open, so WM_DESTROY writes nothing back and the
            // caller's text survives. The record itself is freed when this function returns.
            DestroyWindow(hWnd);
            return 1;
        }
    } catch (const std::bad_alloc&) {
        DestroyWindow(hWnd);
        return 1;
    }
    SendMessageA(e->hEdit, EM_SETMODIFY, FALSE, 0);
    GotoLine(e->hEdit, line);

    // From here the window owns its record and font.
    e->open = true;
    // Set together with the two releases below: from here WM_NCDESTROY deletes the record and
    // font, and the local owners must let go of them.
    e->ownedByWindow = true;
    font.release();
    e.release();
    if (pOpen != nullptr)
        *pOpen = 1;
    if (ppEditor != nullptr)
        *ppEditor = hWnd;
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    return 0;
}

// Copies the current text to the caller while the window stays open. The result is 1 both for a
// value that names no open editor and for a write-back that ran out of memory.
int __cdecl CUpdateBuffer(void* editor)
{
    Editor* e = Resolve(editor);
    if (e == nullptr)
        return 1;
    return WriteBack(*e) ? 0 : 1;
}

int __cdecl CGotoLine(void* editor, int line)
{
    // A handle kept after its window has closed gives null here, so the call returns 1 and does
    // nothing.
    Editor* e = Resolve(editor);
    if (e == nullptr)
        return 1;
    GotoLine(e->hEdit, line);
    return 0;
}

}  // extern "C"
