// The test program's module (its resources are the designer's) and the
// session's services while no session object is registered.
#include <gtest/gtest.h>
#include <qvtest/moduleservices.h>

#include "unbuilt/qvunbuilt.h"

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        module.Register();
        unbuilt.Register();
    }
    void TearDown() override
    {
        unbuilt.Unregister();
        module.Unregister();
    }

    qvtest::ScriptedModuleServices module;
    QvUnbuiltServices unbuilt;
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace
