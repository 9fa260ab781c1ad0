// Common definitions of the OWL stand-in DLL.
#pragma once

#ifdef OWL_BUILD
#define OWL_API __declspec(dllexport)
#else
#define OWL_API __declspec(dllimport)
#endif

// Stops the process with the expression, the source file and the line:
// the container library's contract checks guard programming errors only.
[[noreturn]] OWL_API void OwlCheckFailed(const char* expr, const char* file, int line);
#define OWL_CHECK(e) ((e) ? (void)0 : OwlCheckFailed("(" #e ")", __FILE__, __LINE__))
