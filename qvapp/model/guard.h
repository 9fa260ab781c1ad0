// The library's boundary for C++ exceptions. No exception may leave an
// export or a window procedure: the 32-bit build unwinds with tables that
// cannot pass the system's frames, so a throw there would end the process.
//
// Out-of-memory policy. Inside the library an allocation fails in one of two
// ways (alloc.h): with null (new (std::nothrow), ModelMalloc, ModelCalloc),
// which the caller tests and answers with -102; or by throwing (std::bad_alloc
// from plain new and the standard containers, QvXMem from the foundation),
// which unwinds to the boundary. There both exceptions are -102 "Out of memory"; any other
// exception is -157, the internal-error text. The text is shown in the
// model's stop box, or written as an "ERROR: " line when the caller passed a
// log stream, and the export returns its failure value: the code its
// interface gives for failure, null for pointers and handles; a void export
// returns after the report. Work that unwinds leaves the program whole: what
// it made but has not linked into the program yet is freed on the way out
// (the file reader's pending symbol data and blocks), and an object is linked
// only once everything it needs exists.
//
// Every export's body is a function try block, so that the guard adds two
// lines and leaves the body as it is:
//
//   int __cdecl ZelSomething(...)
//   try {
//       ...
//   } catch (...) {
//       return ExportFailed(RESULT_NOT_FOUND);
//   }
//
// Bodies that only return or store a constant cannot throw and have none.
// Window procedures of the framework report through ReportCaughtException,
// which the library installs on its module at start-up.
#pragma once

#include <windows.h>

#include <iosfwd>

#include "model/errors.h"

// Inside a handler: shows or logs the text of the exception being handled
// and returns its model code, -102 or -157. Throws nothing.
int ReportCaughtException(std::ostream* log = nullptr) noexcept;

// The same for a window's message; the owner of the box is the window.
void ReportWindowException(HWND hWnd) noexcept;

// Inside an export's handler: reports, then gives the export's failure value.
template <typename T>
T ExportFailed(T value, std::ostream* log = nullptr) noexcept
{
    ReportCaughtException(log);
    return value;
}

inline void ExportFailed(std::ostream* log = nullptr) noexcept { ReportCaughtException(log); }

// For exports whose interface has a code of its own for lack of memory.
inline int ExportCodeFailed(int noMemory, int other, std::ostream* log = nullptr) noexcept
{
    return ReportCaughtException(log) == ZEL_E_NO_MEMORY ? noMemory : other;
}
