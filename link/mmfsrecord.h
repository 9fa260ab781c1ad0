// The multimedia record entries: a voice item, a fax item's two records and
// the spoken name live as records of an application version's multimedia
// file. Adding, deleting or changing such an entry asks the server to make,
// remove or copy the stored record.
#pragma once

#include <cstdint>
#include <string>

// Item operations of the server interface.
enum {
    QV_ITEM_ADD = 21,
    QV_ITEM_DELETE = 23,
    QV_ITEM_REPLACE = 25,
};

// Import operations: a WAV recording, a fax TIFF.
enum {
    QV_IMPORT_WAV = 22,
    QV_IMPORT_TIFF = 24,
};

// Record types of the multimedia records.
enum : uint16_t {
    QV_RECORD_VOICE = 14,
    QV_RECORD_FAX = 15,
};

class QvAppMMFSRecord {
public:
    // "mmfsfileid=<file id>+mmfsrecid=<id>+mmfsrectype=<type>,<suffix>",
    // the file id escaped as a name's value; empty when the file id is
    // missing or the name would be over 1023 characters.
    static std::string MakeDN(const char* lpszFileId, uint16_t recordId, uint16_t recordType);

    // Each answers 0, or 60 when refused (logged with its context).
    static int New(uint16_t recordId, uint16_t recordType, const char* lpszFileId);
    static int Delete(uint16_t recordId, uint16_t recordType, const char* lpszFileId);
    // Copies a record into another file under another id; the source is
    // named with record type 0, as the server expects.
    static int Modify(int32_t operation, const char* lpszSourceFileId, const char* lpszTargetFileId,
                      uint16_t sourceRecordId, uint16_t targetRecordId);
    // 21 New, 23 Delete; any other operation gives 60 and sends nothing.
    static int Apply(int32_t operation, uint16_t recordId, uint16_t recordType, const char* lpszFileId);
};
