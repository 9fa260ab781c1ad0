// The session's tests against a server of the program's own (CTest starts
// it): the mappings that lead the test's server names there, and the
// daemon's test control.
#pragma once

#include <string>
#include <vector>

namespace sessionserver {

// The program's server, and one whose directory and daemon do not answer.
extern const char kServer[];
extern const char kDeadServer[];

// The fixtures' session of user "7001" at location "2".
std::string ContextId();
// A launch line for the server name.
std::string LaunchLine(const char* server);
// The daemon's test control ("STOPDIR", "STARTDIR", ...).
bool Control(const std::vector<std::string>& fields);
// The program folder of the run (the link's log is there).
std::string ProgramFolder();
// The directory's entries under the filter, each as the values of the
// attributes (the first value of each, "" when missing), sorted.
std::vector<std::vector<std::string>> Stored(const std::string& filter, const std::vector<std::string>& attributes);
// The same for the entries of an application's newest version (the
// greatest "appvernum" among them).
std::vector<std::vector<std::string>> Newest(const std::string& filter, const std::vector<std::string>& attributes);
// Replaces an attribute of the entry (its name before the directory's
// suffix) as the server's writer; true when the directory took it.
bool Replace(const std::string& entry, const std::string& attribute, const std::string& value);
// The server's file store, where an application's multimedia records lie.
std::string StorePath();

}  // namespace sessionserver
