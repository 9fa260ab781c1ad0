// Module objects.
#include <owl/module.h>

#include <owl/dialog.h>
#include <owl/window.h>

#include <cstdio>

TModule::TModule(const char* name, HINSTANCE hInstance) : Status(0), m_hInstance(hInstance)
{
    // A null name becomes an empty one, and a name too long for m_name is cut and still
    // terminated.
    std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

TModule::~TModule() = default;

int TModule::LoadString(UINT id, char* buffer, int size) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    // Leaves an empty string, not the buffer's old content, when the id has no string.
    buffer[0] = '\0';
    return ::LoadStringA(m_hInstance, id, buffer, size);
}

TWindow* TModule::GetParentObject(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    TWindow* window = TWindow::GetWindowPtr(hWnd);
    // A handle without an object gets a new one made for it, with this module.
    return window ? window : new TWindow(hWnd, this);
}

int TModule::ExecDialog(TDialog* dialog) { return dialog ? dialog->Execute() : -1; }
