// The test program's module (its resources are the designer's) and the
// session's services while no session object is registered.
#include <gtest/gtest.h>
#include <qvtest/moduleservices.h>

#include "sessionless/qvsessionless.h"

namespace {

// A fixture's scripted services take the registry's slots back when its test
// ends, so each test starts with these registered again: the outcome must not
// depend on which suites ran before (the order follows how the build grouped
// the units).
class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Register();
        ::testing::UnitTest::GetInstance()->listeners().Append(new Reregister(*this));
    }
    void Register()
    {
        module.Register();
        sessionless.Register();
    }
    void TearDown() override
    {
        sessionless.Unregister();
        module.Unregister();
    }

    struct Reregister : ::testing::EmptyTestEventListener {
        explicit Reregister(Environment& rEnvironment) : environment(rEnvironment) {}
        void OnTestStart(const ::testing::TestInfo&) override { environment.Register(); }
        Environment& environment;
    };

    qvtest::ScriptedModuleServices module;
    QvSessionlessServices sessionless;
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace
