// Voice and fax items of an open application: their records in the opened
// version's multimedia file, made, deleted, recorded through the voice
// player, imported from WAV and TIFF files, and copied to another
// application.
#include <qbxcd/qbxcd.h>
#include <qvplayer/qvplayer.h>
#include <windows.h>

#include <cstdint>
#include <exception>

#include "caos.h"
#include "cldap.h"
#include "flowsmithapp.h"
#include "ldapreq.h"
#include "linklog.h"
#include "mmfsrecord.h"
#include "qvlink.h"
#include "session.h"

namespace {

// Offsets of a fax item's two records from its id.
const int32_t kFaxPagesOffset = 10000;
// With item ids below 10000 the two offsets keep the records apart: item 12 has pages 10012 and
// confirmation 20012. An id of 10001 would put its pages at 20001, which is also item 1's
// confirmation.
const int32_t kFaxVoiceOffset = 20000;

// The converter's codes of TIFF files of a format it does not take.
const int kTiffUnsupportedFirst = 43828;
// Both ends belong to the range; importItem tells an unsupported format from a damaged file by it.
const int kTiffUnsupportedLast = 43841;

// Record ids are unsigned 16-bit values; an item id with its offset wraps as
// the server's would.
uint16_t RecordId(int32_t itemId, int32_t offset = 0)
{
    // The sum is made in 32 bits and then cut to 16: item 60000 with the pages' offset gives
    // 70000, which becomes record 4464.
    return static_cast<uint16_t>(itemId + offset);
}

bool IsItemMedia(int32_t mediaType)
{
    return mediaType == QV_RECORD_VOICE || mediaType == QV_RECORD_FAX;
}

// A file of the temporary folder under a fresh name, removed with its owner
// on every path.
class TempBlockFile {
public:
    // An object whose constructor failed has an empty path, so Made must be asked before Path is
    // used.
    TempBlockFile()
    {
        char folder[MAX_PATH];
        const DWORD n = GetTempPathA(MAX_PATH, folder);
        // A result of MAX_PATH or more is the size that would have been needed, and the folder
        // text is then not usable.
        if (n == 0 || n >= MAX_PATH) {
            LogMessage(LOG_ERRORS, "QvFlowsmithApp::importItem, no temporary folder, error %lu\n", GetLastError());
            return;
        }
        // The 0 makes Windows choose a unique name and create an empty file under it, so the file
        // exists even before a converter writes to it.
        if (GetTempFileNameA(folder, "VoiceItem", 0, m_path) == 0) {
            LogMessage(LOG_ERRORS, "QvFlowsmithApp::importItem, no temporary file in %s, error %lu\n", folder,
                       GetLastError());
            // An empty path marks the failure, for Made as well as for the destructor.
            m_path[0] = '\0';
        }
    }
    // A file that cannot be deleted is logged and left, because a destructor has no result to
    // give.
    ~TempBlockFile()
    {
        if (m_path[0] != '\0' && !DeleteFileA(m_path))
            LogMessage(LOG_ERRORS, "QvFlowsmithApp::importItem, the temporary file %s stays, error %lu\n", m_path,
                       GetLastError());
    }
    // A copy would be a second owner and delete the same file again.
    TempBlockFile(const TempBlockFile&) = delete;
    TempBlockFile& operator=(const TempBlockFile&) = delete;

    bool Made() const { return m_path[0] != '\0'; }
    const char* Path() const { return m_path; }

private:
    // Empty from the start, so the constructor's early return leaves the object as not made.
    char m_path[MAX_PATH] = "";
};

}  // namespace

// The record goes into the opened version's file, so the opened profile must be filled before this
// is called.
int QvFlowsmithApp::manipulateVoiceItem(int32_t operation, int32_t itemId)
{
    return QvAppMMFSRecord::Apply(operation, RecordId(itemId), QV_RECORD_VOICE, m_opened.GetMisaFilePath());
}

int QvFlowsmithApp::manipulateFaxItem(int32_t operation, int32_t itemId)
{
    const char* misa = m_opened.GetMisaFilePath();
    const uint16_t voice = RecordId(itemId, kFaxVoiceOffset);
    if (operation == QV_ITEM_REPLACE) {
        // The old confirmation is deleted first and the new one is made under the same record id.
        // If the delete fails, nothing new is made and its code is returned; the pages' record is
        // not touched either way.
        int result = QvAppMMFSRecord::Delete(voice, QV_RECORD_VOICE, misa);
        return result != QV_OK ? result : QvAppMMFSRecord::New(voice, QV_RECORD_VOICE, misa);
    }
    // Pages first: when their record fails, the confirmation is left untouched and the pages' code
    // is returned.
    int result = QvAppMMFSRecord::Apply(operation, RecordId(itemId, kFaxPagesOffset), QV_RECORD_FAX, misa);
    return result != QV_OK ? result : QvAppMMFSRecord::Apply(operation, voice, QV_RECORD_VOICE, misa);
}

int QvFlowsmithApp::recordVoice(int32_t itemId, int32_t mediaType)
{
    // What is recorded for a fax is its confirmation, so item 12 becomes record 20012. This
    // happens before the log line, which therefore shows the record's number, not the item's.
    if (mediaType == QV_RECORD_FAX)
        itemId += kFaxVoiceOffset;
    LogMessage(LOG_OPERATIONS,
               "QvFlowsmithApp::recordVoice, itemID=%d, mediaType=%d, MMFSPath=%s, UserID=%s, "
               "ServerIP=%s.\n",
               itemId, mediaType, m_opened.GetMisaFilePath(), g_Session.userId.c_str(), g_Session.server.c_str());
    // Other media types stop here, before the player is called.
    if (!IsItemMedia(mediaType)) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::recordVoice, media type %d has no voice record\n", mediaType);
        return kNoMediaType;
    }
    try {
        // The player takes signed 16-bit numbers. A record id above 32767 keeps its bits but
        // arrives negative: 40000 is passed as -25536.
        const int result =
            QvfsdPlayer_RecordVoice(static_cast<int16_t>(RecordId(itemId)), static_cast<int16_t>(mediaType),
                                    m_opened.GetMisaFilePath(), g_Session.server.c_str(), g_Session.userId.c_str(),
                                    g_Session.passwordToken.c_str(), g_Session.smtpAddress.c_str());
        // The designer's box blames the connection for every failure; the
        // log says what the player meant.
        if (result != QV_OK)
            LogMessage(LOG_ERRORS, "QvFlowsmithApp::recordVoice, the voice player did not record the item: %d (%s)\n",
                       result,
                       result == kUnsupportedFile ? "the recording's format is not taken"
                       : result == kBadFile       ? "the recording is missing, unreadable or damaged"
                                                  : "the record could not be written on the server");
        return result;
    } catch (...) {
        // Keeps a C++ exception of the player from passing to the caller, who gets a plain result
        // code instead.
        LogMessage(LOG_OPERATIONS, "QvfsdPlayer_RecordVoice threw an exception.\n");
        return QV_ERR_EXCEPTION;
    }
}

// The checks come first, then the conversion into a block file, then the sending; a refused
// operation or media type leaves no file behind and sends nothing.
int QvFlowsmithApp::importItem(int32_t operation, int32_t itemId, int32_t mediaType, const char* lpszFileToImport)
{
    const char* file = lpszFileToImport != nullptr ? lpszFileToImport : "";
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::importItem, itemID=%d, mediaType=%d, MMFSPath=%s, fileToImport=%s.\n",
               itemId, mediaType, m_opened.GetMisaFilePath(), file);
    if (operation != QV_IMPORT_WAV && operation != QV_IMPORT_TIFF) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::importItem, operation %d is no import\n", operation);
        return QV_ERR_EXCEPTION;
    }
    // A WAV file is a voice item or a fax item's confirmation; the pages of
    // a fax come only from a TIFF, for a fax item, so that a record's kind
    // always matches what it holds.
    if (operation == QV_IMPORT_WAV ? !IsItemMedia(mediaType) : mediaType != QV_RECORD_FAX) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::importItem, operation %d does not import items of media type %d\n",
                   operation, mediaType);
        return kNoMediaType;
    }
    // Declared after the checks so that refused calls create no file. From here on every return
    // removes it.
    TempBlockFile block;
    if (!block.Made())
        return QV_ERR_EXCEPTION;
    if (operation == QV_IMPORT_WAV) {
        const int converted = QBxcdWavToVoiceblk(file, block.Path(), QBXCD_ENCODING_MULAW, -18.0, QBXCD_BLOCK_VERSION);
        if (converted != QBXCD_OK) {
            LogMessage(LOG_ERRORS, "QvFlowsmithApp::importItem, the WAV file was not converted, rc=%d\n", converted);
            // One converter code means a format not taken; every other failure, an unreadable file
            // included, counts as a bad file.
            return converted == QBXCD_WAV_UNSUPPORTED ? kUnsupportedFile : kBadFile;
        }
        // A fax item's confirmation is sent as a voice record: item 5 of media fax becomes record
        // 20005 of media voice.
        if (mediaType == QV_RECORD_FAX) {
            itemId += kFaxVoiceOffset;
            mediaType = QV_RECORD_VOICE;
        }
    } else {
        const int converted = QBxcdTiff2Faxblk(file, block.Path(), QBXCD_BLOCK_VERSION);
        if (converted != QBXCD_OK) {
            LogMessage(LOG_ERRORS, "QvFlowsmithApp::importItem, the TIFF file was not converted, rc=%d\n", converted);
            // For example, code 43830 lies in the range and gives kUnsupportedFile, while 43842
            // lies just past it and gives kBadFile.
            return converted >= kTiffUnsupportedFirst && converted <= kTiffUnsupportedLast ? kUnsupportedFile
                                                                                           : kBadFile;
        }
        // The media type stays fax here, so item 5 is sent as record 10005 with its pages.
        itemId += kFaxPagesOffset;
    }
    // The send finishes before the block file's owner is destroyed, so the file is still there
    // while it is read.
    return CAOS::GetInstance()->SendMMFSRecord(block.Path(), m_opened.GetMisaFilePath(), mediaType, RecordId(itemId));
}

int QvFlowsmithApp::cutCopyPasteItem(int32_t operation, int32_t targetCustomerId, int32_t targetApplicationId,
                                     const QvItemRecord* pSourceItem, const QvItemRecord* pTargetItem)
{
    // The target has to be in the open list because its file path is taken from its own opened
    // profile. It may be this same application, in which case source and destination are one file.
    QvFlowsmithApp* target = find(targetCustomerId, targetApplicationId);
    if (target == nullptr)
        return QV_ERR_NOT_OPEN;
    if (pSourceItem == nullptr || pTargetItem == nullptr) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::cutCopyPasteItem, no source or no target item\n");
        return QV_ERR_EXCEPTION;
    }
    const char* source = m_opened.GetMisaFilePath();
    const char* destination = target->m_opened.GetMisaFilePath();
    const int32_t from = pSourceItem->itemId, to = pTargetItem->itemId;
    // The source item's media type alone decides which records are copied; the target item gives
    // nothing but its id.
    switch (pSourceItem->mediaType) {
        case QV_RECORD_VOICE:
            return QvAppMMFSRecord::Modify(operation, source, destination, RecordId(from), RecordId(to));
        case QV_RECORD_FAX: {
            // Each record keeps its role under the new id: copying fax item 3 to 8 takes 10003 to
            // 10008, then 20003 to 20008. If the pages fail, the confirmation is not tried.
            int result = QvAppMMFSRecord::Modify(operation, source, destination, RecordId(from, kFaxPagesOffset),
                                                 RecordId(to, kFaxPagesOffset));
            return result != QV_OK
                       ? result
                       : QvAppMMFSRecord::Modify(operation, source, destination, RecordId(from, kFaxVoiceOffset),
                                                 RecordId(to, kFaxVoiceOffset));
        }
        default:
            // Such an item has no records in the multimedia file, so there is nothing to copy and
            // that counts as success.
            return QV_OK;
    }
}

// Writes into the opened profile, which the item operations take their file path from. The working
// profile and the lists are not changed.
int QvFlowsmithApp::readCurrentProfile()
{
    CLdapFilter filter("APPPROFILE");
    filter.AddCondition("appprofid", m_applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("customerid", m_customerId, LDAP_OP_EQUAL);
    // Restricts the search to the visible version; a save hides the previous one, so this picks
    // the current version.
    filter.AddCondition("visible", 1, LDAP_OP_EQUAL);
    const int result = QvAppProfileInterface::Search(&m_opened, filter.GetText());
    // A good result alone is not enough: the profile must also carry this application's id, so one
    // that was not filled for it is refused.
    if (result != QV_OK || m_opened.GetApplicationId() != m_applicationId) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::readCurrentProfile, no current profile of custID=%d, appID=%d, rc=%d\n",
                   m_customerId, m_applicationId, result);
        return QV_ERR_NOT_OPEN;
    }
    return QV_OK;
}
