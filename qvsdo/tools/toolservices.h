// The session the definition tools run in: this program's module holds the
// designer's resources; there is no bitmap module, and the session's services
// answer as the unbuilt session does.
#pragma once

#include <windows.h>

#include "qvmodsrv.h"
#include "qvservice.h"
#include "unbuilt/qvunbuilt.h"

class ToolServices : public QvModuleServices, public QvUnbuiltServices {
public:
    HINSTANCE GetInstance() override { return ::GetModuleHandleA(nullptr); }
    HINSTANCE GetQvbmpInstance() override { return nullptr; }

    void Register()
    {
        QvServices::Set<QvModuleServices>(this);
        QvUnbuiltServices::Register();
    }
    void Unregister()
    {
        QvServices::Set<QvModuleServices>(nullptr);
        QvUnbuiltServices::Unregister();
    }
};
