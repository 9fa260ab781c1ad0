// The designer's module and frame services as the tests of the palette and
// the main frame script them: the frame is the test's, the command updates
// are counted.
#pragma once

#include <string>
#include <vector>

#include "qvfrmsrv.h"
#include "qvtest/moduleservices.h"

namespace qvtest {

class ScriptedFrameServices : public ScriptedModuleServices, public QvFrameServices {
public:
    QvMainFrame* GetMainFrame() override { return frame; }
    void UpdateCommands() override { ++updates; }
    void ShowDropRefusal(const char* text) override { refusals.push_back(text); }

    void Register()
    {
        ScriptedModuleServices::Register();
        QvServices::Set<QvFrameServices>(this);
    }
    void Unregister()
    {
        ScriptedModuleServices::Unregister();
        QvServices::Set<QvFrameServices>(nullptr);
    }

    QvMainFrame* frame = nullptr;
    int updates = 0;  // UpdateCommands calls
    std::vector<std::string> refusals;  // ShowDropRefusal texts
};

}  // namespace qvtest
