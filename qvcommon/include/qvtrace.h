// Trace output of the designer. Its texts go nowhere: the lines stay in the
// code as a record of what each step announces.
#pragma once

inline void DebugTrace(const char* /*format*/, ...) {}
