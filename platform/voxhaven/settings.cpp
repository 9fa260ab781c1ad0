/*
 * Reads a server's mapping from the registry and a few switches from the environment, and writes
 * the trace. ReadMapping fills a ServerMapping from the server's key: a missing required value
 * fails it, while an optional value that is missing or out of range gets a default. The switches
 * are read again at each call, so nothing is cached between calls.
 */
#include "settings.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>

namespace vx {

namespace {

std::string Env(const char* name) {
    char value[1024];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // When the buffer is too small, n is the size needed, not a length, so it must be compared
    // with the buffer. An unset, an empty and an overlong variable all come back as an empty
    // string.
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// Fails, leaving *value alone, when the value is absent, is not a text or does not fit the buffer.
bool ReadString(HKEY key, const char* name, std::string* value) {
    char buffer[1024];
    DWORD size = sizeof buffer;
    if (RegGetValueA(key, nullptr, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;
    *value = buffer;
    return true;
}

bool ReadNumber(HKEY key, const char* name, int* value) {
    DWORD v = 0, size = sizeof v;
    if (RegGetValueA(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &v, &size) != ERROR_SUCCESS)
        return false;
    *value = static_cast<int>(v);
    return true;
}

SRWLOCK g_traceLock = SRWLOCK_INIT;

}  // namespace

bool ParseUri(const std::string& uri, bool* secure, std::string* host, int* port) {
    std::string rest;
    if (uri.compare(0, 7, "ldap://") == 0) {
        *secure = false;
        rest = uri.substr(7);
    } else if (uri.compare(0, 8, "ldaps://") == 0) {
        *secure = true;
        rest = uri.substr(8);
    } else {
        return false;
    }
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    // The last colon separates the port. Text that is no number becomes 0 in atoi and is refused
    // by the range check at the end.
    const std::string::size_type colon = rest.rfind(':');
    if (colon == std::string::npos) {
        *host = rest;
        *port = *secure ? 636 : 389;
    } else {
        *host = rest.substr(0, colon);
        *port = std::atoi(rest.substr(colon + 1).c_str());
    }
    return !host->empty() && *port > 0 && *port < 65536;
}

bool ReadMapping(const std::string& server, ServerMapping* m, std::string* why) {
    // A backslash would lead the registry path into a subkey instead of naming one server.
    if (server.empty() || server.find('\\') != std::string::npos) {
        *why = "no server address";
        return false;
    }
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kServersKey) + "\\" + server).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        *why = "the server " + server + " is not known";
        return false;
    }
    std::string uri, secureUri;
    bool secure = false;
    // The chain stops at the first value that is missing or wrong, so after a failure *m may be
    // partly filled.
    const bool ok = ReadString(key, "LdapUri", &uri) && ParseUri(uri, &secure, &m->ldapHost, &m->ldapPort) &&
                    !secure && ReadNumber(key, "DaemonPort", &m->daemonPort) && ReadString(key, "Suffix", &m->suffix) &&
                    ReadString(key, "ReaderDn", &m->readerDn) &&
                    ReadString(key, "ReaderPasswordFile", &m->readerPasswordFile);
    // The secure address is optional: a bad one only clears ldapsHost, which ParseUri may have
    // written before refusing, and the mapping still succeeds.
    if (ok && ReadString(key, "LdapsUri", &secureUri) && !secureUri.empty()) {
        if (!ParseUri(secureUri, &secure, &m->ldapsHost, &m->ldapsPort) || !secure)
            m->ldapsHost.clear();
    }
    if (!ReadNumber(key, "PageSize", &m->pageSize) || m->pageSize < 0)
        m->pageSize = 0;
    int directoryWait = 0, daemonWait = 0;
    // One value replaces both directory limits: 20 sets connect and search to 20 s, while 0 or 700
    // is ignored and leaves 30 s and 120 s.
    const bool shortDirectory = ReadNumber(key, "DirectoryWait", &directoryWait) && directoryWait >= 1 &&
                                directoryWait <= 600;
    m->directoryConnectSeconds = shortDirectory ? directoryWait : kDirectoryConnectSeconds;
    m->directorySearchSeconds = shortDirectory ? directoryWait : kDirectorySearchSeconds;
    m->daemonSeconds = ReadNumber(key, "DaemonWait", &daemonWait) && daemonWait >= 1 && daemonWait <= 600
                           ? daemonWait
                           : kDaemonSeconds;
    RegCloseKey(key);
    if (!ok)
        *why = "the mapping of the server " + server + " is incomplete";
    return ok;
}

bool ReadFirstLine(const std::string& path, std::string* line) {
    std::ifstream in(path);
    // An empty file fails, but an empty first line succeeds with an empty text.
    if (!in || !std::getline(in, *line))
        return false;
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return true;
}

bool FailsToCreate(const char* progId) {
    // Commas around both the list and the name make only whole entries match: "A,BC" becomes
    // ",A,BC,", which contains ",A," but not ",B,". Blanks in the list are not trimmed.
    const std::string list = "," + Env("QV_VOXHAVEN_FAIL_CREATE") + ",";
    return list.find("," + std::string(progId) + ",") != std::string::npos;
}

bool RepeatFirstPage() {
    return Env("QV_VOXHAVEN_REPEAT_PAGE") == "1";
}

void Trace(const std::string& line) {
    const std::string path = Env("QV_VOXHAVEN_TRACE");
    if (path.empty())
        return;
    AcquireSRWLockExclusive(&g_traceLock);
    {
        // The inner block closes the file, and so flushes the line, before the lock is released;
        // otherwise lines from two threads could mix.
        std::ofstream out(path, std::ios::app);
        out << line << "\n";
    }
    ReleaseSRWLockExclusive(&g_traceLock);
}

// Lets a trace line tell whether a secret was given without showing it.
const char* Shown(const std::string& secret) {
    return secret.empty() ? "(none)" : "(set)";
}

}  // namespace vx
