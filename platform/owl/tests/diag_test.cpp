// The diagnostic trace: one line per call, to the recorder while one is set,
// and nothing while tracing is off.
#include <gtest/gtest.h>

#include <owl/diag.h>

#include <string>
#include <vector>

namespace {

void Record(void* context, const char* group, const char* text)
{
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(group) + "|" + text);
}

TEST(OwlDiagTest, LinesReachTheRecorderWhileTracingIsOn)
{
    std::vector<std::string> lines;
    OwlSetTraceRecorder(Record, &lines);
    OwlTrace(OWL_DIAG_SOFT, "first\n");
    OwlTraceEnable(false);
    EXPECT_FALSE(OwlTraceEnabled());
    OwlTrace(OWL_DIAG_SOFT, "hidden\n");
    OwlTraceEnable(true);
    OwlTrace(OWL_DIAG_MAIN, nullptr);
    OwlSetTraceRecorder(nullptr, nullptr);
    OwlTrace(OWL_DIAG_SOFT, "to the debugger\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"OwlSoft|first\n", "OwlMain|"}));
}

}  // namespace
