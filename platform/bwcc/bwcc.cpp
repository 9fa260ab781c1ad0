// The BWCC stand-in: its classes are superclasses of the system's dialog,
// static and button classes, registered process-wide so that templates of
// every module can name them; "BorShade" draws frames and dividers.
#include <bwcc/bwcc.h>

#include <bwcc/bwccstyles.h>

namespace {

HINSTANCE s_hModule = nullptr;
bool s_registered = false;

struct Superclass {
    const char* name;   // our class
    LPCSTR base;        // the system class it extends
    LONG forcedType;    // button type it always has, or -1
    WNDPROC baseProc;
};

Superclass s_classes[] = {
    {"BORDLG", MAKEINTATOM(0x8002), -1, nullptr},
    {"BorStatic", "Static", -1, nullptr},
    {"BorCheck", "Button", BS_AUTOCHECKBOX, nullptr},
    {"BorRadio", "Button", BS_AUTORADIOBUTTON, nullptr},
    {"BorBtn", "Button", -1, nullptr},
};

Superclass* ClassOf(HWND hWnd)
{
    char name[32];
    GetClassNameA(hWnd, name, sizeof name);
    for (Superclass& c : s_classes)
        if (lstrcmpiA(name, c.name) == 0)
            return &c;
    return nullptr;
}

// No exception leaves a window procedure of these classes: it is logged and
// the message fails (a creation is refused).
template <LRESULT (*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK Guarded(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        return Handle(hWnd, msg, wParam, lParam);
    } catch (...) {
        OutputDebugStringA("bwcc: an exception stopped the handling of a window message\n");
        return msg == WM_CREATE ? -1 : 0;
    }
}

LRESULT SuperMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Superclass* c = ClassOf(hWnd);
    if (c == nullptr)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    // Check boxes and radio buttons behave as automatic ones whatever style
    // their template gives; a push button keeps its default style.
    if (msg == WM_NCCREATE && c->forcedType >= 0) {
        LONG_PTR style = GetWindowLongPtrA(hWnd, GWL_STYLE);
        style = (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | c->forcedType;
        SetWindowLongPtrA(hWnd, GWL_STYLE, style);
        reinterpret_cast<CREATESTRUCTA*>(lParam)->style = static_cast<LONG>(style);
    }
    return CallWindowProcA(c->baseProc, hWnd, msg, wParam, lParam);
}

// A shaded frame or divider: sunken edges along its rectangle.
LRESULT ShadeMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWnd, &ps);
        RECT rc;
        GetClientRect(hWnd, &rc);
        LONG_PTR style = GetWindowLongPtrA(hWnd, GWL_STYLE) & 0xFF;
        if (style == BSS_HDIP) {
            rc.top = (rc.top + rc.bottom) / 2 - 1;
            DrawEdge(hdc, &rc, EDGE_ETCHED, BF_TOP);
        } else if (style == BSS_VDIP) {
            rc.left = (rc.left + rc.right) / 2 - 1;
            DrawEdge(hdc, &rc, EDGE_ETCHED, BF_LEFT);
        } else {
            DrawEdge(hdc, &rc, EDGE_ETCHED, BF_RECT);
        }
        EndPaint(hWnd, &ps);
        return 0;
    }
    if (msg == WM_NCHITTEST)
        return HTTRANSPARENT;
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

bool RegisterAll()
{
    for (Superclass& c : s_classes) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        if (!GetClassInfoExA(nullptr, c.base, &wc))
            return false;
        c.baseProc = wc.lpfnWndProc;
        wc.lpfnWndProc = Guarded<SuperMessage>;
        wc.hInstance = s_hModule;
        wc.lpszClassName = c.name;
        wc.style |= CS_GLOBALCLASS;
        if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }
    WNDCLASSEXA shade = {};
    shade.cbSize = sizeof shade;
    shade.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    shade.lpfnWndProc = Guarded<ShadeMessage>;
    shade.hInstance = s_hModule;
    shade.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    shade.lpszClassName = "BorShade";
    return RegisterClassExA(&shade) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

BOOL WINAPI BWCCRegister(HINSTANCE)
{
    if (!s_registered)
        s_registered = RegisterAll();
    return s_registered;
}

int WINAPI BWCCMessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return MessageBoxA(hWndParent, lpText ? lpText : "", lpCaption ? lpCaption : "", uType);
}

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        s_hModule = hInstance;
        DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}
