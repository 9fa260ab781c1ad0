// The server link's log "FlowsmithLog.txt": one line per event, written by
// level and flushed every log-interval messages.
#pragma once

#include <cstdint>

// Levels of a message: 1 failures, 2 operations, 3 details.
enum { LOG_ERRORS = 1, LOG_OPERATIONS = 2, LOG_DETAILS = 3 };

// Opens the log in the program folder (the current directory when the
// registry names none), emptied, for a session whose level is above 0, and
// writes its first line. A log that cannot be opened stays off.
void OpenLog(int32_t level, int32_t interval);

// Closes the log at library unload.
void CloseLog();

// Formats a message (cut to 511 characters) and writes it as it stands when
// its level is not above the session's. Every message counts toward the
// next flush, written or not. The result means nothing.
int32_t LogMessage(int32_t level, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
