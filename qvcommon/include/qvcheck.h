// Contract checks of the foundation library: a failed check stops the process
// with the expression, the source unit and the line. They guard programming
// errors only, never input.
#pragma once

#include <owl/defs.h>

#define QV_CHECK(e) OWL_CHECK(e)
