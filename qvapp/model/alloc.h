// The model's allocations and their test seam. The C blocks the model keeps
// come from ModelMalloc and ModelCalloc: they stay blocks of the C heap (freed
// with std::free, measured with _msize), and a failure gives null, which the
// caller tests. Objects come from operator new, which this module supplies:
// its failure throws std::bad_alloc, which unwinds to the export's guard
// (guard.h) unless the caller asked for std::nothrow.
#pragma once

#include <cstddef>

// QvCPtr owns a block of these until it is handed over.
#include "qvhandle.h"

void* ModelMalloc(size_t size) noexcept;
void* ModelCalloc(size_t count, size_t size) noexcept;
// One allocation step for memory the caller keeps of its own (a program's
// item stores): false when it is the step planned to fail.
bool CountModelAllocation() noexcept;

// Test seam: the nth allocation from now (1: the next), of ModelMalloc,
// ModelCalloc, CountModelAllocation or this module's operator new, fails
// once; 0 switches the plan off. Tests walk an operation through every
// allocation it makes this way.
void FailNthAllocation(unsigned n);
// Whether the planned failure has happened since FailNthAllocation.
bool PlannedAllocationFailed();
