// Fixtures of the server link's tests: a session in a known state, and a
// program folder of the test's own that holds the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Online with an empty kept error list, no log and no password-library fault;
// the same again after the test.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void GoOnline();
    static void GoOffline();
    // Replaces the directory client's kept error list by entries of these codes.
    static void KeepErrors(const std::vector<int>& codes);
};

// A fresh folder named by the registry's "ProgDir" for the test's length.
class LogFolderTest : public LinkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string LogPath() const { return m_dir + "FlowsmithLog.txt"; }
    // The log's content as it is on disk now.
    std::string LogText() const;

    std::string m_dir;
};
