// The designer's side of the secrets' hand-off. Whoever starts the designer
// (the launcher, the run helper) keeps the encoded password and the context
// id off the command line: value 12 of the launch line is "@" and the
// decimal value of an inherited pipe handle, value 14 is "@", and the pipe
// holds "<encoded password>\n<context id>\n". Start-up reads them before it
// hands the line to the session.
#pragma once

#include <cstddef>

// The launch line's buffer: the longest line taken (511) and its end.
enum { QV_HANDOFF_LINE_SIZE = 512 };

// lpszLine is the text after the program's path (what the session is given),
// zero-terminated in a buffer of size bytes. When its value 12 starts with
// "@", reads the two secrets from the pipe it names, closes the pipe and
// puts them in the line as values 12 and 14; a line whose value 12 does not
// start with "@" is left as it is. False when the hand-off cannot be read or
// breaks its rules (value 14 not "@", not a pipe, not exactly two lines of
// 1-64 letters, digits, ".", "_" or "-", a line too long for the buffer);
// the line is then unchanged and the start ends as for a malformed line.
// On success the line holds the secrets: wipe it once the session has it.
bool TakeLaunchHandOff(char* lpszLine, size_t size);
