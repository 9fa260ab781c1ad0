// The session the definition tools run in: this program's module holds the
// designer's resources; there is no main frame and no bitmap module.
#pragma once

#include <windows.h>

#include "qvappsrv.h"

class ToolServices : public QvAppServices {
public:
    HINSTANCE GetInstance() override { return ::GetModuleHandleA(nullptr); }
    void UpdateCommands() override {}
    HINSTANCE GetQvbmpInstance() override { return nullptr; }
    QvMainFrame* GetMainFrame() override { return nullptr; }
};
