// What the exports that open and make applications take of the designer's
// request.
#pragma once

#include <cstring>
#include <string>

#include "qvlink.h"

// The request's name may fill its array; the name taken keeps what fits
// with its terminator.
inline std::string RequestName(const QvAppRequest* pRequest, size_t most = sizeof(QvAppRequest::name))
{
    size_t length = strnlen(pRequest->name, sizeof(pRequest->name));
    return std::string(pRequest->name, length < most ? length : most);
}

// A record that names the requested application and holds nothing else, as
// the designer is given it where nothing was opened from the server.
inline void NameRequested(QvAppRecord* pRecord, const QvAppRequest* pRequest)
{
    if (pRecord == nullptr)
        return;
    std::memset(pRecord, 0, sizeof(*pRecord));
    if (pRequest != nullptr) {
        pRecord->applicationId = pRequest->applicationId;
        std::string name = RequestName(pRequest, sizeof(pRecord->name) - 1);
        std::memcpy(pRecord->name, name.data(), name.size());
    }
}
