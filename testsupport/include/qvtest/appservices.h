// The designer's session services as the tests of its modules script them:
// the test program is the designer's module, and each answer is a member a
// test may set.
#pragma once

#include <windows.h>

#include "qvappsrv.h"

namespace qvtest {

class ScriptedServices : public QvAppServices {
public:
    HINSTANCE GetInstance() override { return instance != nullptr ? instance : ::GetModuleHandleA(nullptr); }
    void UpdateCommands() override { ++updates; }
    HINSTANCE GetQvbmpInstance() override { return qvbmp; }
    QvMainFrame* GetMainFrame() override { return frame; }

    HINSTANCE instance = nullptr;  // null: the test program
    HINSTANCE qvbmp = nullptr;
    QvMainFrame* frame = nullptr;
    int updates = 0;  // UpdateCommands calls
};

}  // namespace qvtest
