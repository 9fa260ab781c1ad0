// The local design file: a program saved to and loaded from "<name>.ed", in
// the tagged text layout this version writes, or read from an older binary
// design file or a file that holds only a model part.
#pragma once

#include <cstddef>
#include <iosfwd>

class Program;
class ShellServices;

// Writes the program to the path: a new file beside it, flushed, then the
// old file copied over the backup ("<name>.BAK") and the new one moved over
// the path, so that the path always holds a whole old or new file. 1 on
// success; 0 with the message shown (or, with a log stream, logged) and
// the file and its backup as they were.
int SaveProgramFile(const char* path, Program& program, std::ofstream* log);

// A new program read from the file, owned by the caller; null with the
// message shown or logged, and nothing of the program left behind.
Program* LoadProgramFile(ShellServices& shell, const char* path, std::ofstream* log);

// The version text the next save writes, "V9.01" or "V9.00", from the
// version text of the host's server (offline: "V9.01").
void GetFileVersionText(ShellServices& shell, char* buffer, size_t size);

// The number after the first "V" of a version text; -1 without a "V" and
// digits after it.
double FileVersionNumber(const char* versionText);
