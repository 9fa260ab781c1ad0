// The test program's module (its resources are the designer's) and the
// session's services while no session object is registered.
#include <gtest/gtest.h>
#include <qvtest/moduleservices.h>

#include "sessionless/qvsessionless.h"

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        module.Register();
        sessionless.Register();
    }
    void TearDown() override
    {
        sessionless.Unregister();
        module.Unregister();
    }

    qvtest::ScriptedModuleServices module;
    QvSessionlessServices sessionless;
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace
