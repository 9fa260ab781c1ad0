// The bean's error collection and its entries, and the error information
// that the administration clients leave on the thread.
#pragma once

#include "comobject.h"

#include <string>
#include <vector>

namespace vx {

struct ErrorRecord {
    long code = 0;
    long level = 1;
    std::string attribute;
    std::string text1;
    std::string text2;
};

// A new collection holding a copy of the records.
IVxErrorCollection* NewErrorCollection(const std::vector<ErrorRecord>& records);

// Sets the thread's error information to the description; the source is the
// component's ProgID.
void SetComError(const IID& iid, const char* progId, const std::string& description);
// Clears it, so that a success leaves no stale description behind.
void ClearComError();

// An HRESULT as the trace and the error texts show it: "0x8007000e".
std::string Hr(HRESULT hr);

}  // namespace vx
