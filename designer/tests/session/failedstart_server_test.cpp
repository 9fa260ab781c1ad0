// A start against a server that does not answer: message 8115, exit code
// 2, and the link's log closed with the failure; the secrets of the launch
// line are in no log line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "hostrun.h"
#include "serverenv.h"

namespace {

std::string ReadLog()
{
    std::ifstream in(sessionserver::ProgramFolder() + "FlowsmithLog.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FailedServerStart, DeadServerShows8115EndsWithCode2AndClosesTheLog)
{
    DeleteFileA((sessionserver::ProgramFolder() + "FlowsmithLog.txt").c_str());
    std::string line = sessionserver::LaunchLine(sessionserver::kDeadServer);
    const std::string context = sessionserver::ContextId();
    const sessionhost::HostRun run = sessionhost::RunHost(line);
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.boxes, "Flowsmith|Server not available.Please check connection.\n");
    const std::string log = ReadLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.find("ServerIP=sessiontest-dead"), std::string::npos) << log;
    // The log ends with the start's failure: nothing was lost when the
    // process ended.
    const size_t last = log.rfind('\n', log.size() - 2);
    EXPECT_NE(log.substr(last + 1).find("Failed"), std::string::npos) << log;
    EXPECT_EQ(log.find(context), std::string::npos) << "the context id is never logged";
    EXPECT_EQ(log.find("token-secret"), std::string::npos) << "the password token is never logged";
}

}  // namespace
