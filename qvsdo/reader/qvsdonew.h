// Allocation inside the soft framework: a failure raises QvXMem with the id
// of the thing being made.
#pragma once

#include <new>
#include <utility>

#include "qvx.h"

template <class T, class... A>
T* SdoNew(UINT nDescr, int nLine, A&&... args)
{
    try {
        return new T(std::forward<A>(args)...);
    } catch (const std::bad_alloc&) {
        throw QvXMem(nDescr, __FILE__, nLine);
    }
}
