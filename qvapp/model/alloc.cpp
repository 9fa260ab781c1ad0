// The model's allocation functions and the module's operator new, with the
// count that lets a test fail any one of them.
#include "model/alloc.h"

#include <cstdlib>
#include <new>

namespace {

unsigned s_untilFailure = 0;  // allocations left before the planned failure; 0: none planned
bool s_failed = false;

// Counts one allocation; true when it is the one planned to fail.
bool PlannedFailure() noexcept
{
    if (s_untilFailure == 0 || --s_untilFailure != 0)
        return false;
    s_failed = true;
    return true;
}

void* NewBlock(size_t size) noexcept
{
    return PlannedFailure() ? nullptr : std::malloc(size != 0 ? size : 1);
}

}  // namespace

void* ModelMalloc(size_t size) noexcept
{
    return PlannedFailure() ? nullptr : std::malloc(size);
}

void* ModelCalloc(size_t count, size_t size) noexcept
{
    return PlannedFailure() ? nullptr : std::calloc(count, size);
}

bool CountModelAllocation() noexcept
{
    return !PlannedFailure();
}

void FailNthAllocation(unsigned n)
{
    s_untilFailure = n;
    s_failed = false;
}

bool PlannedAllocationFailed()
{
    return s_failed;
}

// The module's own operator new and delete, on the C heap as the library's
// run time has them, so that the seam reaches every object the module makes.
void* operator new(size_t size)
{
    void* p = NewBlock(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewBlock(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewBlock(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
