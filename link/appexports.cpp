// The exports that open and close applications and hand over their import
// and permission lists.
#include <cstddef>
#include <cstring>
#include <string>

#include "apprequest.h"
#include "arrayreg.h"
#include "exportframe.h"
#include "flowsmithapp.h"
#include "qvlink.h"

// The records are the interface's: the same offsets at both widths.
static_assert(offsetof(QvAppRecord, mediaType) == 12, "");
// A field that is added, widened or moved shifts those behind it and stops the build here. The
// distance to the next offset is the room a field has: description runs from 16 to 272, which is
// 256 bytes.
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
// The paths follow each other without a gap: 697 - 596 and 798 - 697 leave 101 bytes for each of
// the first two.
static_assert(offsetof(QvAppRecord, runFilePath) == 596, "");
static_assert(offsetof(QvAppRecord, rllFilePath) == 697, "");
static_assert(offsetof(QvAppRecord, misaFilePath) == 798, "");
static_assert(offsetof(QvAppRecord, visible) == 900, "");
static_assert(offsetof(QvAppRecord, modificationNumber) == 904, "");
static_assert(offsetof(QvAppRecord, edFilePath) == 908, "");
static_assert(offsetof(QvAppRequest, name) == 8, "");
static_assert(offsetof(QvAppRequest, volumeId) == 432, "");
// Two profiles of equal room come first, the second from 1012 to 2024. The list handles behind
// them lie four bytes apart, so a pointer in place of a handle would break these offsets in a
// 64-bit build.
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

// The array a record's handle names. A handle that names nothing, where one
// was given, is the caller's fault and is said.
bool ResolveGiven(QvArrayHandle handle, const void** ppArray, const char* lpszExport)
{
    *ppArray = ResolveArray(handle);
    // Handle 0 stands for no list and passes without a message. *ppArray is written before the
    // check, so it is null after a false return.
    if (handle != 0 && *ppArray == nullptr) {
        LogMessage(LOG_ERRORS, "%s, the array handle %u names no array\n", lpszExport, static_cast<unsigned>(handle));
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

// Opens the application the request names and fills pRecord from the opened object. The record is
// filled only after both the open and the lookup succeeded; a failure in the body returns its code
// and leaves the record alone.
int __cdecl QvFileOpen(const QvAppRequest* pRequest, QvAppRecord* pRecord)
{
    return FramedExport(
        Mapping::DirectoryErrors, __LINE__,
        [&]() -> int {
            // This callback stands where the other exports pass OfflineOk. It calls NameRequested
            // as well, since the caller of this export gets its answer in the record and not only
            // in the return code.
            NameRequested(pRecord, pRequest);
            return QV_OK;
        },
        [&]() -> int {
            // Both pointers are needed below, the request for its ids and the record for the
            // answer, so this check must stay ahead of RequestName and fileOpen.
            if (pRequest == nullptr || pRecord == nullptr) {
                LogMessage(LOG_ERRORS, "QvFileOpen, no request or no record\n");
                return QV_ERR_EXCEPTION;
            }
            std::string name = RequestName(pRequest);
            int result = QvFlowsmithApp::fileOpen(pRequest->customerId, pRequest->applicationId, name.c_str(),
                                                  pRequest->volumeId);
            if (result != QV_OK)
                return result;
            // fileOpen hands back only a code, so the object is looked up by the same two ids. An
            // open that succeeded but left nothing to find has its own code, QV_OPEN_NOT_IN_LIST.
            QvFlowsmithApp* app = QvFlowsmithApp::find(pRequest->customerId, pRequest->applicationId);
            if (app == nullptr)
                return static_cast<int>(QV_OPEN_NOT_IN_LIST);
            app->FillRecord(pRecord);
            return QV_OK;
        });
}

// Takes up an application again from a recovery record, with its opened and working profiles and
// its saved and edited import lists. Without a record there is nothing to recover, which is logged
// and answered with QV_OK.
int __cdecl QvFileOpenOnRecovery(const QvRecoveryRecord* pRecovery)
{
    return FramedExport(Mapping::None, __LINE__, OfflineOk, [&]() -> int {
        if (pRecovery == nullptr) {
            LogMessage(LOG_ERRORS, "QvFileOpenOnRecovery, no record\n");
            return QV_OK;
        }
        // The records' first bytes are application records; the rest of a
        // whole record is read as empty.
        QvAppRecord opened, working;
        // Both records are cleared before the copy because a recovery profile may be shorter than
        // QvAppRecord; fields behind its end then read as zero.
        std::memset(&opened, 0, sizeof(opened));
        std::memset(&working, 0, sizeof(working));
        // QV_RECOVERY_PROFILE_BYTES must not exceed the size of QvAppRecord, or these copies would
        // write past the two locals.
        std::memcpy(&opened, pRecovery->openedProfile, QV_RECOVERY_PROFILE_BYTES);
        std::memcpy(&working, pRecovery->workingProfile, QV_RECOVERY_PROFILE_BYTES);
        const void* saved = nullptr;
        const void* edited = nullptr;
        // The results are not looked at: a handle that names no array is logged, its list stays
        // null and the recovery goes on.
        ResolveGiven(pRecovery->savedImports, &saved, "QvFileOpenOnRecovery");
        ResolveGiven(pRecovery->workingImports, &edited, "QvFileOpenOnRecovery");
        // The name may fill its field with no zero at the end. strnlen stops at the field's size,
        // and the string supplies the terminator that c_str() needs.
        std::string name(opened.name, strnlen(opened.name, sizeof(opened.name)));
        return QvFlowsmithApp::fileOpenOnRecovery(opened.customerId, opened.applicationId, name.c_str(), &opened,
                                                  &working, static_cast<const QvImportEntry*>(saved),
                                                  static_cast<const QvImportEntry*>(edited), nullptr, nullptr);
    });
}

// The ids must name an application that is open; otherwise the answer is QV_ERR_NOT_OPEN and
// nothing is closed.
int __cdecl QvFileClose(int customerId, int applicationId)
{
    return FramedExport(Mapping::DirectoryErrors, __LINE__, OfflineOk, [&]() -> int {
        QvFlowsmithApp* app = QvFlowsmithApp::find(customerId, applicationId);
        return app == nullptr ? static_cast<int>(QV_ERR_NOT_OPEN) : app->fileClose();
    });
}

// Sets the import list of an open application and writes it. A null pList is answered like an
// application that is not open, with QV_ERR_NOT_OPEN.
int __cdecl QvFileImport(const QvAppListRecord* pList)
{
    return FramedExport(Mapping::DirectoryErrors, __LINE__, OfflineOk, [&]() -> int {
        QvFlowsmithApp* app =
            pList != nullptr ? QvFlowsmithApp::find(pList->customerId, pList->applicationId) : nullptr;
        if (app == nullptr)
            return static_cast<int>(QV_ERR_NOT_OPEN);
        const void* imports = nullptr;
        // The handle is resolved before the application is touched, so a wrong one leaves its
        // lists as they were.
        if (!ResolveGiven(pList->imports, &imports, "QvFileImport"))
            return static_cast<int>(QV_ERR_EXCEPTION);
        // writeImportList takes no list, so the new one must be set on the application first.
        app->setImportLists(nullptr, static_cast<const QvImportEntry*>(imports));
        return app->writeImportList();
    });
}

// Does the work of QvFileImport and then makes the written list the saved one too. An application
// that is not open is no error here: the answer is QV_OK and nothing is written.
int __cdecl QvGetDataFromFS(const QvAppListRecord* pList)
{
    return FramedExport(Mapping::None, __LINE__, OfflineOk, [&]() -> int {
        QvFlowsmithApp* app =
            pList != nullptr ? QvFlowsmithApp::find(pList->customerId, pList->applicationId) : nullptr;
        if (app == nullptr)
            return static_cast<int>(QV_OK);
        const void* imports = nullptr;
        if (!ResolveGiven(pList->imports, &imports, "QvGetDataFromFS"))
            return static_cast<int>(QV_ERR_EXCEPTION);
        app->setImportLists(nullptr, static_cast<const QvImportEntry*>(imports));
        int result = app->writeImportList();
        if (result != QV_OK)
            return result;
        // This comes only after a successful write, so the saved list does not run ahead of what
        // was written.
        app->copyImportList(QvFlowsmithApp::ListCopy::WorkingToSaved);
        return static_cast<int>(QV_OK);
    });
}

// The application is found by the two id arguments; the ids inside pList are not consulted. The
// list record supplies only the permissions handle.
int __cdecl QvResPermUsed(int customerId, int applicationId, const QvAppListRecord* pList)
{
    return FramedExport(Mapping::DirectoryErrors, __LINE__, OfflineOk, [&]() -> int {
        QvFlowsmithApp* app = QvFlowsmithApp::find(customerId, applicationId);
        if (app == nullptr)
            return static_cast<int>(QV_ERR_NOT_OPEN);
        const void* permissions = nullptr;
        // pList may be null. permissions then keeps its null and is set and written in that state,
        // whereas a handle that names no array ends the call before anything is set.
        if (pList != nullptr && !ResolveGiven(pList->permissions, &permissions, "QvResPermUsed"))
            return static_cast<int>(QV_ERR_EXCEPTION);
        app->setResPermLists(nullptr, static_cast<const QvResPermEntry*>(permissions));
        return app->writeResPermList();
    });
}

// The counterpart of QvGetDataFromFS for permissions. The entries arrive as a plain pointer, so no
// handle is resolved, and an application that is not open again gives QV_OK.
int __cdecl QvGetResPermDataFromFS(int customerId, int applicationId, const QvResPermEntry* pEntries)
{
    return FramedExport(Mapping::None, __LINE__, OfflineOk, [&]() -> int {
        QvFlowsmithApp* app = QvFlowsmithApp::find(customerId, applicationId);
        if (app == nullptr)
            return static_cast<int>(QV_OK);
        app->setResPermLists(nullptr, pEntries);
        int result = app->writeResPermList();
        if (result != QV_OK)
            return result;
        // As with the imports, the working list becomes the saved one only once it has been
        // written.
        app->copyResPermList(QvFlowsmithApp::ListCopy::WorkingToSaved);
        return static_cast<int>(QV_OK);
    });
}

// The record both names the application, by its two ids, and carries the properties to set, so the
// ids must be filled in by the caller.
int __cdecl QvFileProperties(QvAppRecord* pRecord)
{
    return FramedExport(Mapping::DirectoryErrors, __LINE__, OfflineOk, [&]() -> int {
        QvFlowsmithApp* app =
            pRecord != nullptr ? QvFlowsmithApp::find(pRecord->customerId, pRecord->applicationId) : nullptr;
        return app == nullptr ? static_cast<int>(QV_ERR_NOT_OPEN) : app->setProperties(pRecord);
    });
}
}
