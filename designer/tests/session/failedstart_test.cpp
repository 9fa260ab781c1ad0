// Starts that fail end the process with exit code 2 after their box: run
// in the session host, a process of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "hostrun.h"

namespace {

using sessionhost::HostRun;
using sessionhost::RunHost;

TEST(FailedStart, UnknownServerShows8115AndEndsWithCode2)
{
    const HostRun run = RunHost(
        "Flowsmith : Loc : Srv : 0 : nosuch.invalid : 0 : 0 : 0 : 7001 : 0 : 1 : 1 : TOKEN : 2 : CTX : 636 : 0 : 1");
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.boxes, "Flowsmith|Server not available.Please check connection.\n");
}

TEST(FailedStart, OverLongFieldShows8144AndEndsWithCode2)
{
    const HostRun run = RunHost("Flowsmith : " + std::string(300, 'x') + " : Srv");
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.boxes, "Flowsmith|The designer's command line is not valid.\n");
}

// Every code but 0 fails the start: 74, which the link never answers,
// would name an unsupported version.
TEST(FailedStart, EveryResultCodeOfTheStartAsTable)
{
    struct Row {
        const char* code;
        DWORD exitCode;
        const char* boxes;
    } rows[] = {
        {"73", 2u, "Flowsmith|Server not available.Please check connection.\n"},
        {"35", 2u, "Flowsmith|Server not available.Please check connection.\n"},
        {"60", 2u, "Flowsmith|Server not available.Please check connection.\n"},
        {"74", 2u, "Flowsmith|Unsupported server version.\n"},
        {"0", 0u, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        SetEnvironmentVariableA("QV_SESSIONHOST_INIT", row.code);
        const HostRun run = RunHost("");
        SetEnvironmentVariableA("QV_SESSIONHOST_INIT", nullptr);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.boxes, row.boxes);
    }
}

TEST(FailedStart, OfflineStartGoesOn)
{
    const HostRun run = RunHost("");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.boxes, "");
}

// An unknown list source is a programming error: the check stops the
// process (abort's exit code 3) without a box.
TEST(ListSources, CodeWithoutAListStopsTheProgram)
{
    struct Row {
        const char* code;
        DWORD exitCode;
    } rows[] = {{"2304", 3u}, {"2300", 3u}, {"2311", 0u}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        SetEnvironmentVariableA("QV_SESSIONHOST_LIST", row.code);
        const HostRun run = RunHost("");
        SetEnvironmentVariableA("QV_SESSIONHOST_LIST", nullptr);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.boxes, "");
    }
}

}  // namespace
