// The editor library: help contexts by topic word and static tables by id
// (the custom PowerBlock editor comes later).
#pragma once

#include <cstdint>

#ifdef QVEDIT_BUILD
#define QVEDIT_API __declspec(dllexport)
#else
#define QVEDIT_API __declspec(dllimport)
#endif

extern "C" {

// The help context of a topic word (exact text); 0 for a topic it does not
// know, which shows the help contents.
QVEDIT_API int __cdecl FindHelpID(const char* topic);

// The static table held under an id: a field table (a VerifyField array
// ended by an empty name) for a field-table id, or a text list ended by an
// empty text for a parameter-set number n (display names) or n + 1000 (code
// names); null when the library holds nothing under the id. The second
// argument receives the number of entries before the end mark, when given.
QVEDIT_API void* __cdecl AssignPtrsInDLL1(uint16_t id, int16_t* pCount);

}
