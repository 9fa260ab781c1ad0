// The process-wide registry through which the designer hands the arrays of a
// recovery or list record to the library: the records hold 32-bit handles,
// so their layouts are the same at both widths.
#pragma once

#include "qvlink.h"

// The array a handle names, or null for 0, a released or an unknown handle.
const void* ResolveArray(QvArrayHandle handle);
// How many arrays are registered now.
size_t RegisteredArrayCount();
