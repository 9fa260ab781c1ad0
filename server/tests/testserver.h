// Where the test program's own server runs: CTest starts it with
// server/serverctl before the program and names its folder in QV_SERVER_DIR.
#ifndef QV_SERVER_TESTSERVER_H
#define QV_SERVER_TESTSERVER_H

#include <map>
#include <string>

namespace qvserver_test {

class TestServer {
public:
    // Reads DIR/server.conf; Ok() is false, with Error() saying why, when
    // there is no server.
    TestServer();

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // A setting of server.conf ("" when absent).
    std::string Setting(const std::string& key) const;
    // A Unix path of the server as Wine's drive Z: names it.
    static std::string WindowsPath(const std::string& unixPath);
    // The first line of a secret file named by a setting.
    std::string Secret(const std::string& key) const;
    int LdapPort() const;
    // Kills the file store daemon, as a crash would, starts it again and
    // reads the settings again (its port changes); false, with why, when the
    // restart cannot be run.
    bool RestartDaemon(std::string* why);

private:
    std::map<std::string, std::string> settings_;
    std::string error_;
};

// filestore::RunServerctl with the script started by the tests' start
// policy: a start that Wine failed is made again, and recorded.
bool RunServerctl(const std::string& serverctl, const std::string& dir, const std::string& command, std::string* why);

// A loopback port that nothing listens on, for servers that cannot be reached.
int DeadLoopbackPort();

// Points the client components' mapping of a server name at this machine's
// ports of `server`: an empty ldapsUri removes the secure address, a page
// size of 0 leaves it unset. False when the key cannot be made.
bool WriteServerMapping(const TestServer& server, const char* name, int ldapPort, int daemonPort,
                        const std::string& ldapsUri = std::string(), int pageSize = 0);

// Wine starts its desktop process with the first window, handing it this
// program's error output; the server's daemon keeps that process alive, so
// CTest would wait for the output until the server stops. This starts the
// desktop with no output of the program's.
void StartDesktopQuietly();

}  // namespace qvserver_test

#endif
