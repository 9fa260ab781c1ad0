// Test seam of the password library: lets a test make the next calls of
// QBss_PwdEncrypt fail or throw, as a broken installation would.
#pragma once

#include <qbss/qbss.h>

enum QBssFault {
    QBSS_FAULT_NONE = 0,
    QBSS_FAULT_FAIL = 1,   // QBss_PwdEncrypt returns QBSS_E_FAULT
    QBSS_FAULT_THROW = 2,  // QBss_PwdEncrypt throws std::runtime_error
};

extern "C" {

// Sets the fault of every later call until it is set back to none.
QBSS_API void __cdecl QBss_SetFault(int fault);
}
