// The session the definition tools run in: this program's module holds the
// designer's resources; there is no bitmap module, and the session's services
// answer as they do where no designer session runs.
#pragma once

#include <windows.h>

#include "qvmodsrv.h"
#include "qvservice.h"
#include "sessionless/qvsessionless.h"

class ToolServices : public QvModuleServices, public QvSessionlessServices {
public:
    HINSTANCE GetInstance() override { return ::GetModuleHandleA(nullptr); }
    HINSTANCE GetQvbmpInstance() override { return nullptr; }

    void Register()
    {
        QvServices::Set<QvModuleServices>(this);
        QvSessionlessServices::Register();
    }
    void Unregister()
    {
        QvServices::Set<QvModuleServices>(nullptr);
        QvSessionlessServices::Unregister();
    }
};
