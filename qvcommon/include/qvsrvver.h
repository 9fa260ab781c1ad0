// The one reading of a server's version text, shared by the model library
// (the format it writes for the server) and the designer (the version of
// the design file it writes).
#pragma once

// The current program-file version.
constexpr float CURRENT_FILE_VERSION = 8.03f;

// The format that a server of that version text needs: 8.03, 6.07 or 5.06,
// read from the first number of the text (digits, a ".", digits ...): major
// 1 with "1.07" gives 6.07, with "1.06" or "1.0" 5.06; no number and any
// other gives the current version.
float ServerFileVersion(const char* versionText);
