// The launcher's connection tests: a server of the program's own (CTest
// starts it, with ldaps), the mappings that lead the systems' addresses
// there, and an installed layout per test: "bindir" with install_cer.bat,
// its helper and the certificate database, "datadir" beside it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connection/serverconnection.h"
#include "testserver.h"

namespace launchtest {

// Mapped addresses: the program's server, one that answers nowhere, one
// whose file store does not answer, one whose directory does not answer.
extern const char kServer[];
extern const char kDeadServer[];
extern const char kNoDaemonServer[];
extern const char kNoDirectoryServer[];
// The program's server reached by a name its certificate does not hold.
extern const char kOtherNameServer[];

const qvserver_test::TestServer& Server();
int LdapsPort();
// A user's password of the run (the fixture's user name).
std::string PasswordOf(const char* user);

// Shortens each wait of the components on the mapped server's directory
// ("DirectoryWait") or file store ("DaemonWait") to seconds; false when the
// server is not mapped.
bool ShortenWait(const char* server, const char* which, DWORD seconds);

// The components' trace of this program.
std::string TraceFile();

// A file's bytes ("" when missing).
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A system named by its mapped address.
    CSystemInfo System(const char* address, int sslLevel) const;
    // The log's entries without their time stamps.
    std::vector<std::string> LogLines() const;
    // The components' trace lines that start with prefix.
    std::vector<std::string> TraceLines(const std::string& prefix) const;
    // Fails with the first expected line that does not follow the ones
    // before it in lines.
    static ::testing::AssertionResult InOrder(const std::vector<std::string>& lines,
                                              const std::vector<std::string>& expected);
    // No secret of the run in the log or the trace.
    void ExpectNoSecrets(const std::vector<std::string>& secrets) const;
    void SetDataKey(const char* name, const std::string& value);
    void DeleteDataKeyValue(const char* name);

    std::string m_root, m_bin, m_data;
    CLog* m_log = nullptr;
    CLauncherState* m_state = nullptr;
};

}  // namespace launchtest
