// Diagnostic trace of the framework: one call per line, written to the
// debugger's output while tracing is on (the default). A test installs a
// recorder that receives the lines instead.
#pragma once

#include <owl/defs.h>

// Framework groups; the designer's soft records trace under OWL_DIAG_SOFT.
#define OWL_DIAG_MAIN "OwlMain"
#define OWL_DIAG_SOFT "OwlSoft"

OWL_API void OwlTrace(const char* group, const char* text);
OWL_API void OwlTraceEnable(bool on);
OWL_API bool OwlTraceEnabled();

// Test seam: while set, every traced line goes to the recorder and not to the
// debugger; null restores the debugger.
typedef void (*OwlTraceRecorder)(void* context, const char* group, const char* text);
OWL_API void OwlSetTraceRecorder(OwlTraceRecorder recorder, void* context);
