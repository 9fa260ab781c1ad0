// The designer's module services as the tests script them: the test program
// is the designer's module unless a test names another.
#pragma once

#include <windows.h>

#include "qvmodsrv.h"
#include "qvservice.h"

namespace qvtest {

class ScriptedModuleServices : public QvModuleServices {
public:
    HINSTANCE GetInstance() override { return instance != nullptr ? instance : ::GetModuleHandleA(nullptr); }
    HINSTANCE GetQvbmpInstance() override { return qvbmp; }

    void Register() { QvServices::Set<QvModuleServices>(this); }
    void Unregister() { QvServices::Set<QvModuleServices>(nullptr); }

    HINSTANCE instance = nullptr;  // null: the test program
    HINSTANCE qvbmp = nullptr;
};

}  // namespace qvtest
