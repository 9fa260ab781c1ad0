/*
 * Brings the process-wide state of the link to a known point around each test. The base fixture
 * runs the same reset before and after, so a test neither inherits nor leaves clients, a log or a
 * fault. The log fixture adds a folder and points the registry at it; its teardown closes the log
 * before deleting that folder.
 */
#include "linktest.h"

#include <qbss/qbssseam.h>
#include <windows.h>

#include <fstream>
#include <sstream>

#include "caos.h"
#include "cldap.h"
#include "linklog.h"
#include "qvregkey.h"
#include "session.h"

namespace {

void ResetLink()
{
    StoreServerAddress("127.0.0.1");
    CLDAP::DestroyInstance();
    CAOS::DestroyInstance();
    CloseLog();
    QBss_SetFault(QBSS_FAULT_NONE);
}

void RemoveFolder(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        // The "." and ".." entries come up too; deleting them fails and is ignored.
        do
            DeleteFileA((dir + fd.cFileName).c_str());
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

}  // namespace

void LinkTest::SetUp()
{
    ResetLink();
}
void LinkTest::TearDown()
{
    ResetLink();
}

void LinkTest::GoOnline()
{
    StoreServerAddress("127.0.0.1");
}
void LinkTest::GoOffline()
{
    StoreServerAddress(nullptr);
}

void LinkTest::KeepErrors(const std::vector<int>& codes)
{
    CLDAP* ldap = CLDAP::GetInstance();
    ldap->ClearLastErrors();
    for (int code : codes)
        ldap->KeepLastError(code, 1, "", "", "");
}

void LogFolderTest::SetUp()
{
    LinkTest::SetUp();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The closing backslash is required, since file names are appended directly. The process id
    // keeps parallel runs apart.
    m_dir = std::string(temp) + "qvlinklog" + std::to_string(GetCurrentProcessId()) + "\\";
    RemoveFolder(m_dir);
    ASSERT_TRUE(CreateDirectoryA(m_dir.c_str(), nullptr));
    // The size of a REG_SZ value includes its terminator, hence the added one.
    ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, m_dir.c_str(),
                              static_cast<DWORD>(m_dir.size() + 1)),
              ERROR_SUCCESS);
}

void LogFolderTest::TearDown()
{
    LinkTest::TearDown();
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir");
    RemoveFolder(m_dir);
}

std::string LogFolderTest::LogText() const
{
    std::ifstream in(LogPath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
