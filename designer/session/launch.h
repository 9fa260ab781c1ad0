// The designer's launch line: the text after the program's name, 18 fields
// that the launcher joins with " : ". The parse is bounded: a field of text
// longer than it can hold, or a line longer than the start-up keeps, is
// refused as malformed.
#pragma once

#include <cstddef>

// Longest text field and launch line taken.
enum { QV_LAUNCH_FIELD_MAX = 254, QV_LAUNCH_LINE_MAX = 511 };

struct QvLaunchLine {
    bool bOffline = false;                          // the line was empty
    char szLongName[QV_LAUNCH_FIELD_MAX + 1] = {};  // 1, not used
    char szSystemName[QV_LAUNCH_FIELD_MAX + 1] = {};  // 2, the stored system's location
    char szServerText[QV_LAUNCH_FIELD_MAX + 1] = {};  // 3, the server's name
    char szServerAddress[QV_LAUNCH_FIELD_MAX + 1] = {};  // 5
    int nStopFlag = 0;                               // 6
    int nUnused7 = 0;                                // 7, passed through
    char szUserId[QV_LAUNCH_FIELD_MAX + 1] = {};     // 9
    int nCustomer = 0;                               // 11
    char szPasswordToken[QV_LAUNCH_FIELD_MAX + 1] = {};  // 13, never logged or shown
    char szLocationId[QV_LAUNCH_FIELD_MAX + 1] = {};     // 14
    char szContextId[QV_LAUNCH_FIELD_MAX + 1] = {};      // 15, never logged or shown
    int nSslPort = 0;                                // 16
    int nSslLevel = 0;                               // 17
    int nClosingMarker = 0;                          // 18, always 0: no separator follows it
};

// Splits the line into rLine. False when it is malformed (over-long line
// or field); rLine is then partly filled and must not be used.
bool ParseLaunchLine(const char* lpszText, QvLaunchLine& rLine);
