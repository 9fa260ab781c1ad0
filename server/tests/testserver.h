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

// A loopback port that nothing listens on, for servers that cannot be reached.
int DeadLoopbackPort();

}  // namespace qvserver_test

#endif
