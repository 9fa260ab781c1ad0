// The server link's log: where it goes, what it writes, and when it flushes.
#include "linklog.h"

#include <windows.h>

#include <string>

#include "linktest.h"
#include "qvregkey.h"

namespace {

using LinkLogTest = LogFolderTest;

// The fixture's folder is emptied before each test, so a log file found here could come from this
// session alone.
TEST_F(LinkLogTest, LevelZeroWritesNoFile)
{
    OpenLog(0, 10);
    LogMessage(LOG_ERRORS, "nothing\n");
    EXPECT_EQ(GetFileAttributesA(LogPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LinkLogTest, WritesMessagesUpToTheSessionsLevelAsTheyStand)
{
    // Level 2 lets levels 1 and 2 through. The details message in the middle must leave no trace,
    // not even a blank line.
    OpenLog(LOG_OPERATIONS, 10);
    LogMessage(LOG_ERRORS, "CLDAP::Lock, appid=%d\n", 7);
    LogMessage(LOG_DETAILS, "COM libraries initialized.\n");
    // The argument holds a %d of its own, which must come out unchanged: message text is formatted
    // once and is not used as a format again.
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::fileOpen, path=%s\n", "C:\\100%d\\x.ed");
    LogMessage(LOG_ERRORS, "runs on ");
    LogMessage(LOG_ERRORS, "into the next line\n");
    CloseLog();
    EXPECT_EQ(LogText(),
              "Start Logging -> Log Level:2 LogInterval:10\n"
              "CLDAP::Lock, appid=7\n"
              "QvFlowsmithApp::fileOpen, path=C:\\100%d\\x.ed\n"
              "runs on into the next line\n");
}

TEST_F(LinkLogTest, LongMessageIsCutTo511Characters)
{
    OpenLog(LOG_ERRORS, 10);
    // The opening line has no x, so the first x found marks the start of the message. Of 600
    // characters 511 remain, with nothing after them.
    std::string text(600, 'x');
    LogMessage(LOG_ERRORS, "%s", text.c_str());
    CloseLog();
    std::string log = LogText();
    EXPECT_EQ(log.substr(log.find('x')), std::string(511, 'x'));
}

TEST_F(LinkLogTest, EachSessionStartEmptiesTheLog)
{
    OpenLog(LOG_ERRORS, 10);
    LogMessage(LOG_ERRORS, "first session\n");
    // The second session opens without a CloseLog before it, so OpenLog itself has to end the
    // first one.
    OpenLog(LOG_DETAILS, 0);
    CloseLog();
    EXPECT_EQ(LogText(), "Start Logging -> Log Level:3 LogInterval:0\n");
}

// With interval N the (N+1)-th message flushes, the opening line and
// messages above the session's level included.
TEST_F(LinkLogTest, FlushesEveryIntervalMessagesWrittenOrNot)
{
    OpenLog(LOG_ERRORS, 2);
    LogMessage(LOG_DETAILS, "not written\n");
    // Two messages are counted by now, the opening line and the details one, and both are still
    // unflushed.
    EXPECT_EQ(LogText(), "");
    LogMessage(LOG_ERRORS, "third\n");
    EXPECT_EQ(LogText(), "Start Logging -> Log Level:1 LogInterval:2\nthird\n");
}

TEST_F(LinkLogTest, WithoutAProgramFolderTheLogGoesToTheCurrentDirectory)
{
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir");
    char saved[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(m_dir.c_str()));
    OpenLog(LOG_ERRORS, 0);
    // The directory is put back before the log closes: the file was placed when it was opened, and
    // Windows cannot remove a folder that is the current directory.
    SetCurrentDirectoryA(saved);
    CloseLog();
    EXPECT_EQ(LogText(), "Start Logging -> Log Level:1 LogInterval:0\n");
}

}  // namespace
