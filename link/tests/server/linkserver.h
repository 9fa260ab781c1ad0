// The server link's tests against a server of the program's own (CTest
// starts it): the mappings that lead the tests' addresses there, and a
// session fixture with a log in a program folder of its own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "linktest.h"

namespace linkserver {

// The program's server; the same directory with a daemon that does not
// answer.
extern const char kServer[];
extern const char kNoDaemonServer[];
extern const wchar_t kServerW[];
extern const wchar_t kNoDaemonServerW[];

// The fixtures' session of the user "7001" at location "2".
std::string ContextId();
std::wstring Wide(const std::string& text);
// The store's root folder, a Windows path without a trailing backslash.
std::string StorePath();
// The daemon's test control.
bool Control(const std::vector<std::string>& fields);
// The server's file store as a Windows path: a server path appended to it
// names the stored file.
std::string StoreFolder();
// The two numbers of each entry the directory finds for the filter, read in
// the order of the attributes named, sorted.
std::vector<std::pair<int32_t, int32_t>> StoredPairs(const std::string& filter, const char* attributes);

}  // namespace linkserver

// Each test starts with a fresh directory client and administration client,
// a program folder of its own holding the log, and no bean trace.
class ServerTest : public LogFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // CLDAP::Init against the program's server in the fixtures' session.
    long LogIn(const wchar_t* server = linkserver::kServerW);
    // A bean trace for the rest of the test; Trace() reads it.
    void StartTrace();
    std::string Trace() const;

    std::string m_trace;
};

// Logged in as the designer with the log open at its details; a failed
// test prints the log.
class LoggedServerTest : public ServerTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
