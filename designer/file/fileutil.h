// What the design file's load and save share: how a failure of the whole
// operation is told, and the tags of the comments section.
#pragma once

#include <windows.h>

#include <iosfwd>
#include <string>

class ShellServices;

// The string-table text of the id, formatted with the arguments.
std::string DesignFileText(UINT id, ...);

// The text of the id with the reason after it: "<text>: <reason>." (the
// text's own full stop dropped).
std::string DesignFileTextWithReason(UINT id, const std::string& reason);

// What the system said of a failed call, to follow a reason: ": <text>
// (<code>)", or nothing for ERROR_SUCCESS.
std::string SystemSaid(DWORD error);

// A failure of a load: a box with the text and icon, or with a log stream
// the line "ERROR: " + text, and the batch run's error flag.
void ReportLoadFailure(ShellServices& shell, std::ofstream* log, const std::string& text, UINT icon);

// The comments section that follows the id counter when some comment is
// not empty: one record per commented page, then the program's.
extern const char kCommentsTag[];
extern const char kCommentsEndTag[];
const int kCommentsNumber = 24;
