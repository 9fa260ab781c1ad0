// The exports that open and close applications and hand over their import
// and permission lists. The open list is not built in this version: no
// application is ever open, so the calls on an open application answer "not
// open", and opening says that it is not available.
#include <cstddef>
#include <cstring>

#include "arrayreg.h"
#include "exportframe.h"
#include "qvlink.h"

// The records are the interface's: the same offsets at both widths.
static_assert(offsetof(QvAppRecord, mediaType) == 12, "");
static_assert(offsetof(QvAppRecord, description) == 16, "");
static_assert(offsetof(QvAppRecord, name) == 272, "");
static_assert(offsetof(QvAppRecord, spokenNameRecorded) == 336, "");
static_assert(offsetof(QvAppRecord, spokenName) == 340, "");
static_assert(offsetof(QvAppRecord, verfFaxNumber) == 371, "");
static_assert(offsetof(QvAppRecord, verfFaxNumberModifiable) == 392, "");
static_assert(offsetof(QvAppRecord, verfContact) == 396, "");
static_assert(offsetof(QvAppRecord, passwordNeeded) == 428, "");
static_assert(offsetof(QvAppRecord, password) == 432, "");
static_assert(offsetof(QvAppRecord, monitorThruDial) == 440, "");
static_assert(offsetof(QvAppRecord, expansionDigits) == 444, "");
static_assert(offsetof(QvAppRecord, enforceDial) == 464, "");
static_assert(offsetof(QvAppRecord, exported) == 468, "");
static_assert(offsetof(QvAppRecord, complete) == 472, "");
static_assert(offsetof(QvAppRecord, faxConfirmModifiable) == 476, "");
static_assert(offsetof(QvAppRecord, lockingPc) == 480, "");
static_assert(offsetof(QvAppRecord, lockingUser) == 511, "");
static_assert(offsetof(QvAppRecord, lockingTime) == 552, "");
static_assert(offsetof(QvAppRecord, volumeId) == 588, "");
static_assert(offsetof(QvAppRecord, previousVersion) == 592, "");
static_assert(offsetof(QvAppRecord, runFilePath) == 596, "");
static_assert(offsetof(QvAppRecord, rllFilePath) == 697, "");
static_assert(offsetof(QvAppRecord, misaFilePath) == 798, "");
static_assert(offsetof(QvAppRecord, visible) == 900, "");
static_assert(offsetof(QvAppRecord, modificationNumber) == 904, "");
static_assert(offsetof(QvAppRecord, edFilePath) == 908, "");
static_assert(offsetof(QvAppRequest, name) == 8, "");
static_assert(offsetof(QvAppRequest, volumeId) == 432, "");
static_assert(offsetof(QvRecoveryRecord, workingProfile) == 1012, "");
static_assert(offsetof(QvRecoveryRecord, reserved) == 2024, "");
static_assert(offsetof(QvRecoveryRecord, savedImports) == 2028, "");
static_assert(offsetof(QvRecoveryRecord, workingImports) == 2032, "");
static_assert(offsetof(QvRecoveryRecord, savedPermissions) == 2036, "");
static_assert(offsetof(QvRecoveryRecord, workingPermissions) == 2040, "");
static_assert(offsetof(QvAppListRecord, imports) == 8, "");
static_assert(offsetof(QvAppListRecord, permissions) == 12, "");
static_assert(offsetof(QvResPermEntry, listId) == 12, "");
static_assert(offsetof(QvResPermEntry, count) == 16, "");

namespace {

int NotAvailable(const char* lpszExport)
{
    LogMessage(LOG_ERRORS, "%s is not available in this version\n", lpszExport);
    return QV_ERR_EXCEPTION;
}

int Offline()
{
    return QV_OK;
}

}  // namespace

extern "C" {

int __cdecl QvFileOpen(const QvAppRequest* pRequest, QvAppRecord* pRecord)
{
    return FramedExport(
        Mapping::DirectoryErrors, __LINE__,
        [&] {
            if (pRecord == nullptr)
                return QV_OK;
            std::memset(pRecord, 0, sizeof(*pRecord));
            if (pRequest != nullptr) {
                pRecord->applicationId = pRequest->applicationId;
                // The request's name may fill its array; the record keeps
                // what fits with its terminator.
                size_t length = strnlen(pRequest->name, sizeof(pRequest->name));
                if (length >= sizeof(pRecord->name))
                    length = sizeof(pRecord->name) - 1;
                std::memcpy(pRecord->name, pRequest->name, length);
            }
            return QV_OK;
        },
        [] { return NotAvailable("QvFileOpen"); });
}

int __cdecl QvFileOpenOnRecovery(const QvRecoveryRecord* /*pRecovery*/)
{
    return FramedExport(Mapping::None, __LINE__, Offline, [] { return NotAvailable("QvFileOpenOnRecovery"); });
}

int __cdecl QvFileClose(int /*customerId*/, int /*applicationId*/)
{
    return FramedExport(Mapping::DirectoryErrors, __LINE__, Offline, [] { return QV_ERR_NOT_OPEN; });
}

int __cdecl QvFileImport(const QvAppListRecord* /*pList*/)
{
    return FramedExport(Mapping::DirectoryErrors, __LINE__, Offline, [] { return QV_ERR_NOT_OPEN; });
}

int __cdecl QvGetDataFromFS(const QvAppListRecord* /*pList*/)
{
    return FramedExport(Mapping::None, __LINE__, Offline, [] { return QV_OK; });
}

int __cdecl QvResPermUsed(int /*customerId*/, int /*applicationId*/, const QvAppListRecord* /*pList*/)
{
    return FramedExport(Mapping::DirectoryErrors, __LINE__, Offline, [] { return QV_ERR_NOT_OPEN; });
}

int __cdecl QvGetResPermDataFromFS(int /*customerId*/, int /*applicationId*/, const QvResPermEntry* /*pEntries*/)
{
    return FramedExport(Mapping::None, __LINE__, Offline, [] { return QV_OK; });
}

int __cdecl QvFileProperties(QvAppRecord* /*pRecord*/)
{
    return FramedExport(Mapping::DirectoryErrors, __LINE__, Offline, [] { return QV_ERR_NOT_OPEN; });
}
}
