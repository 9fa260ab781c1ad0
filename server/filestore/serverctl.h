// Runs the server's Unix script "serverctl COMMAND DIR" from a Windows
// program: the daemon stops and starts its directory with it, and the tests
// restart the daemon.
#ifndef QV_FILESTORE_SERVERCTL_H
#define QV_FILESTORE_SERVERCTL_H

#include <windows.h>

#include <functional>
#include <string>

namespace filestore {

// How the script is started: CreateProcessA's answer for its command line
// (the tests pass their start policy, which starts again what Wine failed
// to start); the system's own by default.
using ScriptStart = std::function<BOOL(LPSTR commandLine, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info)>;

// serverctl and dir are Unix paths. Wine starts the script but tells nothing
// of how it ended: the script writes its process id to
// DIR/serverctl.COMMAND.pid as it starts and leaves DIR/serverctl.COMMAND.done
// when it is done. False, with why, when the script does not start, ends
// without the done file, or runs past a limit of ten minutes.
bool RunServerctl(const std::string& serverctl, const std::string& dir, const std::string& command, std::string* why,
                  const ScriptStart& start = ScriptStart());

// A Unix path as Wine's drive Z: names it.
std::string ZPath(const std::string& unixPath);

}  // namespace filestore

#endif
