// The exports that create, save, save as and delete applications.
#include <windows.h>

#include <cstring>
#include <string>

#include "apprequest.h"
#include "caos.h"
#include "cldap.h"
#include "exportframe.h"
#include "flowsmithapp.h"
#include "qvlink.h"
#include "qvlocnam.h"
#include "qvregkey.h"
#include "statetable.h"

namespace {

// The directory's answer to an add at the server's application limit.
const int32_t kLdapAppLimit = 3;
const int kAppLimit = 72;
const int kUnknownOperation = 30;
const int kExportIncomplete = 32;

// Operation codes of QvFileSave. Each has a complete and an incomplete form, chosen by the
// separate complete argument.
enum { OP_SAVE = 11, OP_EXPORT = 12, OP_UNDO_EXPORT = 13 };

// A new application or a save as at the server's application limit says so.
int MapLimit(int result)
{
    if (result == QV_OK || g_Session.offline)
        return result;
    // The full-disk, full-database and full-multimedia errors are tried first. Only when none of
    // them matches is the limit looked for: a last error of 3 then turns the result into 72.
    int mapped = MapDirectoryErrors(result);
    if (mapped != result)
        return mapped;
    DirectoryErrorRecord record;
    return CLDAP::GetInstance()->IsLastError(kLdapAppLimit, &record) ? kAppLimit : result;
}

// Offline, a new application is a copy of the program folder's default
// design file. A file of that name is never replaced: it may be the
// recovery copy of another application.
int NewOffline(const QvAppRequest* pRequest, QvAppRecord* pRecord)
{
    // Runs before the first return, so the failing paths have passed through it too.
    NameRequested(pRecord, pRequest);
    if (pRequest == nullptr)
        return QV_OPEN_NOT_IN_LIST;
    char folder[MAX_PATH];
    if (QueryProgDir(folder, QV_REGISTRY_KEY) != QV_OK) {
        LogMessage(LOG_ERRORS, "QvFileNew, ProgDir is not named\n");
        return QV_OPEN_NOT_IN_LIST;
    }
    const std::string name = RequestName(pRequest);
    char target[MAX_PATH];
    // The name comes from the request, and QvLocalPath may refuse it; a refusal ends the call
    // before any file is touched.
    if (!QvLocalPath(folder, name.c_str(), ".ed", target, sizeof(target))) {
        LogMessage(LOG_ERRORS, "QvFileNew, refused the local name %s\n", name.c_str());
        return QV_OPEN_NOT_IN_LIST;
    }
    // The text is appended directly, so the folder has to end in a backslash: "C:\Flow\" gives
    // "C:\Flow\default\default.ed".
    const std::string source = std::string(folder) + "default\\default.ed";
    // TRUE makes the copy itself fail when the target exists, so no separate test is needed that
    // another program could slip past.
    if (!CopyFileA(source.c_str(), target, TRUE)) {
        LogMessage(LOG_ERRORS, "QvFileNew, copying %s to %s failed, error %lu\n", source.c_str(), target,
                   static_cast<unsigned long>(GetLastError()));
        return QV_OPEN_NOT_IN_LIST;
    }
    return QV_OK;
}

}  // namespace

extern "C" {

// Online, the application is created, looked up again by its two ids and given a first incomplete
// save. Offline, NewOffline only copies a file.
int __cdecl QvFileNew(const QvAppRequest* pRequest, QvAppRecord* pRecord)
{
    return FramedExport(
        Mapping::None, __LINE__, [&]() -> int { return NewOffline(pRequest, pRecord); },
        [&]() -> int {
            // MapLimit reads the directory's last error, so one left by an earlier call would give
            // this call's failure a wrong cause.
            ForgetDirectoryErrors();
            if (pRequest == nullptr || pRecord == nullptr) {
                LogMessage(LOG_ERRORS, "QvFileNew, no request or no record\n");
                return QV_ERR_EXCEPTION;
            }
            const std::string name = RequestName(pRequest);
            int result =
                QvFlowsmithApp::fileNew(pRequest->customerId, pRequest->applicationId, name.c_str(), pRequest->volumeId);
            if (result != QV_OK)
                return MapLimit(result);
            QvFlowsmithApp* app = QvFlowsmithApp::find(pRequest->customerId, pRequest->applicationId);
            if (app == nullptr)
                return static_cast<int>(QV_OPEN_NOT_IN_LIST);
            result = app->fileSaveIncomplete();
            // The record is filled before the result is judged, so the caller also gets it when
            // the first save failed.
            app->FillRecord(pRecord);
            return MapLimit(result);
        });
}

// Finds the open application, runs the save, export or undo of an export that operation and
// complete select, and keeps the application's state key in step with the outcome. On success the
// record is filled; on failure the key is put back and a directory error may replace the result.
int __cdecl QvFileSave(int customerId, int applicationId, int complete, int operation, QvAppRecord* pRecord)
{
    return FramedExport(Mapping::None, __LINE__, OfflineOk, [&]() -> int {
        ForgetDirectoryErrors();
        QvFlowsmithApp* app = QvFlowsmithApp::find(customerId, applicationId);
        if (app == nullptr)
            return static_cast<int>(QV_ERR_NOT_OPEN);
        // The key's flags are forced for the lookup; a save that fails puts
        // them back, so that the key still says what the server holds.
        QvAppState* key = app->getStateKey();
        // Both flags are read before anything below can change them; the failure branch needs the
        // old values.
        const int32_t wasComplete = key->IsComplete(), wasExported = key->IsExported();
        if (complete)
            key->SetComplete();
        int result;
        switch (operation) {
        case OP_SAVE:
            result = complete ? app->fileSaveComplete() : app->fileSaveIncomplete();
            break;
        case OP_EXPORT:
            result = complete ? app->fileExport() : app->fileExportIncomplete();
            break;
        case OP_UNDO_EXPORT:
            result = complete ? app->fileUndoExportComplete() : app->fileUndoExportIncomplete();
            break;
        default:
            // An unknown operation runs no method but still takes the failure branch, so a
            // complete flag set above is undone.
            result = kUnknownOperation;
            break;
        }
        if (result == QV_OK) {
            app->FillRecord(pRecord);
        } else {
            // If an incomplete application is saved with complete set and the server refuses, the
            // flag set above is cleared again here. One that was already complete stays complete.
            wasComplete ? key->SetComplete() : key->ClearComplete();
            wasExported ? key->SetExported() : key->ClearExported();
            LogMessage(LOG_OPERATIONS, "QvFileSave, operation %d (complete %d) gave %d.\n", operation, complete,
                       result);
            int mapped = MapDirectoryErrors(result);
            if (mapped != result)
                return mapped;
        }
        // Reached after a success and after a failure that MapDirectoryErrors left unchanged.
        CAOS::GetInstance()->CleanUpDeleted();
        return result;
    });
}

int __cdecl QvFileSaveAs(int customerId, int applicationId, int complete, int newCustomerId, int newApplicationId,
                         const char* lpszNewName, int newVolumeId, int passed, QvAppRecord* pRecord)
{
    return FramedExport(Mapping::None, __LINE__, OfflineOk, [&]() -> int {
        ForgetDirectoryErrors();
        QvFlowsmithApp* app = QvFlowsmithApp::find(customerId, applicationId);
        if (app == nullptr)
            return static_cast<int>(QV_ERR_NOT_OPEN);
        // A null name is passed on as empty text, in both the complete and the incomplete form.
        const char* name = lpszNewName != nullptr ? lpszNewName : "";
        int result = complete ? app->fileSaveAsComplete(newCustomerId, newApplicationId, name, newVolumeId, passed)
                              : app->fileSaveAsIncomplete(newCustomerId, newApplicationId, name, newVolumeId, passed);
        if (result != QV_OK)
            return MapLimit(result);
        // The record is filled from the object found under the old ids, after the save as has
        // succeeded.
        app->FillRecord(pRecord);
        return QV_OK;
    });
}

int __cdecl QvFileDelete(int customerId, int applicationId, const char* lpszName, int passed)
{
    // The frame is asked to map directory errors, so the body returns the plain result. No open
    // application is looked up: the ids and the name go straight to fileDelete.
    return FramedExport(Mapping::DirectoryErrors, __LINE__, OfflineOk, [&]() -> int {
        ForgetDirectoryErrors();
        return QvFlowsmithApp::fileDelete(customerId, applicationId, lpszName, passed);
    });
}
}
