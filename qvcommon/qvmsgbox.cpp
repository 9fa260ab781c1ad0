/*
 * Shows message boxes under the program's fixed name; the caption arguments are ignored. The
 * public functions differ in the owner window and in where the text comes from. ShowRes loads a
 * format from the string resources and hands it to Show, which fills it in and opens the box.
 * UIMessageBoxWhole goes round both.
 */
#include "qvmsgbox.h"

#include <owl/applicat.h>
#include <owl/module.h>
#include <owl/window.h>

#include <cstdarg>
#include <cstdio>

namespace {

const char kProgramName[] = "Flowsmith";

// Gives null while there is no application object or main window, and the box then has no owner.
HWND MainWindowHandle()
{
    TApplication* app = GetApplicationObject();
    TWindow* main = app ? app->GetMainWindow() : nullptr;
    return main ? main->GetHandle() : nullptr;
}

HWND WindowHandle(TWindow* window)
{
    return window ? window->GetHandle() : nullptr;
}

// The texts without a module of their own come from the module of the active
// window, which is the program's own when no window of ours is active.
HINSTANCE TextModule(TModule* module)
{
    if (module)
        return module->GetHandle();
    // Null for a window that is not an OWL one, which leads to the program's own module below.
    TWindow* active = TWindow::GetWindowPtr(::GetActiveWindow());
    if (active && active->GetModule())
        return active->GetModule()->GetHandle();
    return ::GetModuleHandleA(nullptr);
}

int Show(HWND owner, const char* format, UINT type, va_list args)
{
    char text[QV_MSGBOX_TEXT_MAX + 1];
    // A name put into the text may make it longer than the buffer: cut it.
    int n = std::vsnprintf(text, sizeof text, format ? format : "", args);
    // A negative result means the formatting failed, so the box is shown with an empty text.
    if (n < 0)
        text[0] = '\0';
    text[sizeof text - 1] = '\0';
    return ::MessageBoxExA(owner, text, kProgramName, type, 0);
}

int ShowRes(HWND owner, HINSTANCE module, UINT id, UINT type, va_list args)
{
    char format[QV_MSGBOX_TEXT_MAX + 1];
    // A missing or empty string gives -1 and no box, which callers can tell from a button and from
    // the 0 of a box that failed to open.
    if (::LoadStringA(module, id, format, sizeof format) <= 0)
        return -1;
    return Show(owner, format, type, args);
}

}  // namespace

// The arguments after type must match the printf codes in format. A variadic call can't be passed
// on directly, so each of these functions opens its own va_list for Show or ShowRes.
int UIMessageBox(const char* format, const char* /*caption*/, UINT type, ...)
{
    va_list args;
    va_start(args, type);
    int result = Show(MainWindowHandle(), format, type, args);
    va_end(args);
    return result;
}

// The text is shown as it stands: percent signs mean nothing, and it is not cut to
// QV_MSGBOX_TEXT_MAX.
int UIMessageBoxWhole(const char* text, UINT type)
{
    return ::MessageBoxExA(MainWindowHandle(), text != nullptr ? text : "", kProgramName, type, 0);
}

int UIMessageBoxRes(UINT id, const char* /*caption*/, UINT type, ...)
{
    va_list args;
    va_start(args, type);
    int result = ShowRes(MainWindowHandle(), TextModule(nullptr), id, type, args);
    va_end(args);
    return result;
}

int UIMessageBoxWnd(TWindow* window, const char* format, const char* /*caption*/, UINT type, ...)
{
    va_list args;
    va_start(args, type);
    int result = Show(WindowHandle(window), format, type, args);
    va_end(args);
    return result;
}

int UIMessageBoxResWnd(TWindow* window, UINT id, const char* /*caption*/, UINT type, ...)
{
    va_list args;
    va_start(args, type);
    int result = ShowRes(WindowHandle(window), TextModule(nullptr), id, type, args);
    va_end(args);
    return result;
}

// A null module is allowed and falls back to the active window's module, as in the functions that
// take none.
int UIMessageBoxResModule(TWindow* window, TModule* module, UINT id, const char* /*caption*/, UINT type, ...)
{
    va_list args;
    va_start(args, type);
    int result = ShowRes(WindowHandle(window), TextModule(module), id, type, args);
    va_end(args);
    return result;
}
