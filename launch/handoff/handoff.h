// The start of the designer with the session's two secrets (the encoded
// password and the context id) handed over through a pipe instead of its
// command line: one way for the launcher and for the run helper. The pipe's
// reading end is the one handle the designer inherits, so nothing else of
// the starter (the directory connection's sockets, its files) reaches it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace handoff {

// A launch line is split at " : ": a value that holds it, or ends in " :"
// (whose colon would pair with the next separator's blank), would shift
// every value after it.
bool BreaksLaunchLine(const char* value);

// Value 12 of the launch line for a pipe: "@" and the handle's number.
std::string PipeValue(HANDLE pipe);

// Writes "<password>\n<context id>\n" into a new pipe, closes its writing
// end, and starts program with the command line that makeLine builds from
// value 12 (PipeValue of the reading end), the reading end inherited and
// nothing else. The secrets are wiped from every buffer of the hand-off on
// every path. False with the system's error code; the caller owns the
// started process's handles.
bool StartWithHandOff(const std::string& program, const char* password, const char* contextId,
                      const std::function<std::string(const std::string& pipeValue)>& makeLine,
                      PROCESS_INFORMATION* started, DWORD* error);

}  // namespace handoff
