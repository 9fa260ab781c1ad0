// Where a server address leads, and the process-local switches and trace.
//
// The mapping lies under HKLM "SOFTWARE\Quorvane\Voxhaven\StandIn\Servers",
// one key per server address: LdapUri ("ldap://host:port"), LdapsUri (optional),
// DaemonPort (DWORD), Suffix, ReaderDn, ReaderPasswordFile (the file whose
// first line is the reader's password), PageSize (DWORD, the size limit of
// an ordered search), and optionally DirectoryWait and DaemonWait (DWORD
// seconds, 1-600): the limit of each wait on that server's directory
// (connect, handshake, bind, search) and on its daemon (connect, a frame),
// in place of the built-in ones of netwait.h, for a server that tests stand
// in front of a silent peer.
//
// Environment of the calling process (parallel test programs share the
// prefix's registry, never their environment):
//   QV_VOXHAVEN_FAIL_CREATE  comma list of ProgIDs that fail to create
//   QV_VOXHAVEN_REPEAT_PAGE  "1": every ordered search serves the first
//                            ordered search's filter again
//   QV_VOXHAVEN_TRACE        a file to which each call and its result is
//                            appended, and the loopback port each
//                            directory connection goes through; context
//                            ids and passwords appear only as "(set)" or
//                            "(none)"
#pragma once

#include <string>

#include "netwait.h"

namespace vx {

constexpr char kServersKey[] = "SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers";

struct ServerMapping {
    std::string ldapHost;
    int ldapPort = 0;
    std::string ldapsHost;  // empty: no ldaps URI
    int ldapsPort = 0;
    int daemonPort = 0;
    std::string suffix;
    std::string readerDn;
    std::string readerPasswordFile;
    int pageSize = 0;
    int directoryConnectSeconds = kDirectoryConnectSeconds;  // connect, handshake, bind
    int directorySearchSeconds = kDirectorySearchSeconds;
    int daemonSeconds = kDaemonSeconds;
};

// False, with the reason, when the address has no usable mapping.
bool ReadMapping(const std::string& server, ServerMapping* mapping, std::string* why);
// "ldap://host:port" or "ldaps://host:port", with an optional trailing "/".
bool ParseUri(const std::string& uri, bool* secure, std::string* host, int* port);
// The first line of a file, or false.
bool ReadFirstLine(const std::string& path, std::string* line);

bool FailsToCreate(const char* progId);
bool RepeatFirstPage();
void Trace(const std::string& line);
// "(set)" or "(none)": how a secret or a context id appears in the trace.
const char* Shown(const std::string& secret);

}  // namespace vx
