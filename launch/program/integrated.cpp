// Integrated mode. The command line is another tool's interface: its tokens
// are taken as they are, but it is never logged, since it holds the session's
// secrets.
#include "program/integrated.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "connection/serverconnection.h"
#include "program/launchline.h"

namespace {

// In the order of Token: the entry at index n is the message for a line that ends after n tokens,
// so five tokens report the missing location ID.
const char* const kMissing[] = {
    "User ID not specified in command line!",          "Customer number not specified in command line!",
    "Server name not specified in command line!",      "Server address not specified in command line!",
    "Context ID not specified in command line!",       "Location ID not specified in command line!",
    "Encoded password not specified in command line!", "SSL port not specified in command line!",
    "SSL level not specified in command line!",
};
// Taken from the table, so the messages, the Token values and the number of required tokens have
// to change together.
const size_t kTokenCount = sizeof kMissing / sizeof kMissing[0];

enum Token { kUserId, kCustomer, kServerName, kServerAddress, kContextId, kLocationId, kPassword, kPort, kLevel };

// The tokens separated by runs of blanks, the first kTokenCount of them.
std::vector<std::string> Tokens(LPCSTR line)
{
    std::vector<std::string> tokens;
    // Stops after nine tokens; whatever follows on the line is ignored. "  a  b " gives "a" and
    // "b", so an empty value cannot be expressed and later ones would move up.
    for (const char* p = line; *p && tokens.size() < kTokenCount;) {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        // Blanks at the end of the line leave nothing between start and p, and must not count as a
        // token.
        if (p > start)
            tokens.emplace_back(start, p);
    }
    return tokens;
}

// A decimal number from low to high, all digits; -1 otherwise.
int Number(const std::string& text, int high)
{
    // Five digits at most keep atoi far from overflow. With a high of 65535, "443" gives 443,
    // while "65536", "-1" and an empty text give -1.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int value = std::atoi(text.c_str());
    return value <= high ? value : -1;
}

}  // namespace

void RunIntegrated(CLauncherState& launcher, LPCSTR lpszCommandLine)
{
    launcher.LogText("Starting Flowsmith in integrated mode...");
    const std::vector<std::string> tokens = Tokens(lpszCommandLine);
    if (tokens.size() < kTokenCount) {
        // The index is in range because fewer tokens than messages were found. The text names the
        // value but never shows the line.
        launcher.LogText(kMissing[tokens.size()]);
        return;
    }
    const int port = Number(tokens[kPort], 65535);
    if (port < 0) {
        launcher.LogText("SSL port is not a number in command line!");
        return;
    }
    const int level = Number(tokens[kLevel], 2);
    if (level < 0) {
        launcher.LogText("SSL level is not a number in command line!");
        return;
    }
    // Level 0 needs no certificate, so no connection is made and the designer is started directly.
    if (level != 0) {
        CSystemInfo system;
        system.m_strName = tokens[kServerName].c_str();
        system.m_strServerAddress = tokens[kServerName].c_str();
        system.m_nSSLLevel = level;
        system.m_nSSLPort = port;
        // Used for the certificate check alone: the session already exists, so Login is not
        // called. The object ends with this block, before the designer starts.
        CServerConnection connection(system, CLoginData(tokens[kUserId].c_str(), "", ""), launcher);
        if (!connection.Initialize())
            return;
        connection.DialUp();
        if (!connection.CheckSSLCertificate(tokens[kServerName].c_str(), TRUE)) {
            launcher.LogText("SSL certificate could not be initialized.");
            return;
        }
        launcher.LogText("SSL certificate exists and is installed.");
    }
    // Not interactive, so a failure is logged without a message box. The first value, the system,
    // stays empty and still takes its place in the launch line.
    LaunchDesigner(launcher, false, "", tokens[kServerName].c_str(), tokens[kServerAddress].c_str(),
                   tokens[kUserId].c_str(), tokens[kCustomer].c_str(), tokens[kContextId].c_str(),
                   tokens[kLocationId].c_str(), tokens[kPassword].c_str(), level, port);
}
