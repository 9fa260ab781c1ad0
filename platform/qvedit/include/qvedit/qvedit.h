// The editor library: help contexts by topic word (more of its surface comes
// with the block catalogue and the custom PowerBlock editor).
#pragma once

#ifdef QVEDIT_BUILD
#define QVEDIT_API __declspec(dllexport)
#else
#define QVEDIT_API __declspec(dllimport)
#endif

extern "C" {

// The help context of a topic word (exact text); 0 for a topic it does not
// know, which shows the help contents.
QVEDIT_API int __cdecl FindHelpID(const char* topic);

}
