// QvAppServices: what the window and drawing layer asks of the designer's
// session and application objects. The session derives from it; test
// programs supply a scripted one. One per process, set at start-up.
#pragma once

#include <windows.h>

class QvMainFrame;

class QvAppServices {
public:
    virtual ~QvAppServices() = default;

    // The designer's own module: resources are loaded from it first.
    virtual HINSTANCE GetInstance() = 0;
    // Recomputes the command states and shows them in the menu and tool strip.
    virtual void UpdateCommands() = 0;
    // The bitmap module loaded at start-up, null when it is missing.
    virtual HINSTANCE GetQvbmpInstance() = 0;
    // The wrapper of the designer's main frame, null before it exists.
    virtual QvMainFrame* GetMainFrame() = 0;

    // The process's services; the caller keeps ownership. Null detaches.
    static void Set(QvAppServices* services);
    // Asserts that the services were set.
    static QvAppServices& Get();
    static bool IsSet();
};
