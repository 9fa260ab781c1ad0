// The exports of voice and fax items: made, deleted, recorded, imported and
// copied between applications, each on an application open in this session.
#include <memory>

#include "exportframe.h"
#include "flowsmithapp.h"
#include "linklog.h"
#include "mmfsrecord.h"
#include "qvlink.h"

namespace {

// Only the server's refusals are mapped to its "full" codes: no directory
// error that an earlier call left behind stands in for a conversion's refusal.
int MapServerErrors(int result)
{
    return result == QV_OK || result == kBadFile || result == kUnsupportedFile ? result : MapDirectoryErrors(result);
}

// The open application of an item call: 0 with it, 48 when it is not open,
// 60 without an item record.
int FindForItem(int customerId, int applicationId, const QvItemRecord* pItem, const char* lpszExport,
                QvFlowsmithApp** ppApp)
{
    *ppApp = nullptr;
    if (pItem == nullptr) {
        LogMessage(LOG_ERRORS, "%s, no item record\n", lpszExport);
        return QV_ERR_EXCEPTION;
    }
    *ppApp = QvFlowsmithApp::find(customerId, applicationId);
    return *ppApp != nullptr ? static_cast<int>(QV_OK) : static_cast<int>(QV_ERR_NOT_OPEN);
}

// The frame of an item export. The voice player and the converter are no
// directory requests: a refusal kept from an earlier call must not stand in
// for their failures, nor for a call on an application that is not open.
template <class Body>
int ItemExport(Mapping mapping, int line, Body body)
{
    return FramedExport(mapping, line, OfflineOk, [&]() -> int {
        ForgetDirectoryErrors();
        return body();
    });
}

}  // namespace

extern "C" {

int __cdecl QvManipulateItem(int customerId, int applicationId, int operation, const QvItemRecord* pItem)
{
    return ItemExport(Mapping::DirectoryErrors, __LINE__, [&]() -> int {
        QvFlowsmithApp* app = nullptr;
        int result = FindForItem(customerId, applicationId, pItem, "QvManipulateItem", &app);
        if (result != QV_OK)
            return result;
        switch (pItem->mediaType) {
            case QV_RECORD_VOICE:
                return app->manipulateVoiceItem(operation, pItem->itemId);
            case QV_RECORD_FAX:
                return app->manipulateFaxItem(operation, pItem->itemId);
            default:
                LogMessage(LOG_ERRORS, "QvManipulateItem, media type %d has no records\n", pItem->mediaType);
                return kNoMediaType;
        }
    });
}

int __cdecl QvRecordVoiceItem(int customerId, int applicationId, const QvItemRecord* pItem)
{
    return ItemExport(Mapping::None, __LINE__, [&]() -> int {
        QvFlowsmithApp* app = nullptr;
        int result = FindForItem(customerId, applicationId, pItem, "QvRecordVoiceItem", &app);
        return MapServerErrors(result != QV_OK ? result : app->recordVoice(pItem->itemId, pItem->mediaType));
    });
}

int __cdecl QvImportVoiceItem(int customerId, int applicationId, const QvItemRecord* pItem, const char* lpszWavPath)
{
    return ItemExport(Mapping::None, __LINE__, [&]() -> int {
        QvFlowsmithApp* app = nullptr;
        int result = FindForItem(customerId, applicationId, pItem, "QvImportVoiceItem", &app);
        return MapServerErrors(
            result != QV_OK ? result : app->importItem(QV_IMPORT_WAV, pItem->itemId, pItem->mediaType, lpszWavPath));
    });
}

int __cdecl QvImportFaxItem(int customerId, int applicationId, const QvItemRecord* pItem, const char* lpszTiffPath)
{
    return ItemExport(Mapping::None, __LINE__, [&]() -> int {
        QvFlowsmithApp* app = nullptr;
        int result = FindForItem(customerId, applicationId, pItem, "QvImportFaxItem", &app);
        return MapServerErrors(
            result != QV_OK ? result : app->importItem(QV_IMPORT_TIFF, pItem->itemId, pItem->mediaType, lpszTiffPath));
    });
}

int __cdecl QvCutCopyPasteItem(int operation, int sourceCustomerId, int sourceApplicationId,
                               const QvItemRecord* pSourceItem, int targetCustomerId, int targetApplicationId,
                               const QvItemRecord* pTargetItem)
{
    return ItemExport(Mapping::DirectoryErrors, __LINE__, [&]() -> int {
        QvFlowsmithApp* source = QvFlowsmithApp::find(sourceCustomerId, sourceApplicationId);
        // A source that is not open is read for this call alone, outside the
        // open list.
        std::unique_ptr<QvFlowsmithApp> unopened;
        if (source == nullptr) {
            unopened.reset(new QvFlowsmithApp(sourceCustomerId, sourceApplicationId, ""));
            int result = unopened->readCurrentProfile();
            if (result != QV_OK)
                return result;
            source = unopened.get();
        }
        return source->cutCopyPasteItem(operation, targetCustomerId, targetApplicationId, pSourceItem, pTargetItem);
    });
}
}
