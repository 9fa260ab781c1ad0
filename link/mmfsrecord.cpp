// The multimedia record entries.
#include "mmfsrecord.h"

#include <ldaptext/ldapescape.h>
#include <windows.h>

#include "cldap.h"
#include "ldapreq.h"
#include "linkbstr.h"
#include "linklog.h"
#include "qvlink.h"

// Turns operations on multimedia records into directory requests. Apply chooses New or Delete from
// an operation code, while Modify is called directly. New, Delete and Modify each build the
// entry's name with MakeDN and send one request through the shared CLDAP object; an empty name
// stops them before anything is sent. The parts joined by "+" form one name component, so file id,
// record id and type identify a record together: file F, record 5, type 14 gives
// "mmfsfileid=F+mmfsrecid=5+mmfsrectype=14," and then the suffix.
std::string QvAppMMFSRecord::MakeDN(const char* lpszFileId, uint16_t recordId, uint16_t recordType)
{
    if (lpszFileId == nullptr || lpszFileId[0] == '\0')
        return std::string();
    std::string dn = "mmfsfileid=" + ldaptext::EscapeDnValue(lpszFileId) + "+mmfsrecid=" + std::to_string(recordId) +
                     "+mmfsrectype=" + std::to_string(recordType) + "," +
                     CLinkBstr::ToAnsi(CLDAP::GetInstance()->GetSuffix());
    return dn.size() > LDAP_MAX_DN ? std::string() : dn;
}

int QvAppMMFSRecord::New(uint16_t recordId, uint16_t recordType, const char* lpszFileId)
{
    // The replacement for null is only for the log lines. MakeDN gets the caller's pointer and
    // answers a null or empty id with an empty name.
    const char* fileId = lpszFileId != nullptr ? lpszFileId : "";
    LogMessage(LOG_OPERATIONS, "QvAppMMFSRecord::New, ItemID = %d, MediaType = %d, MMFSFID: %s\n", recordId,
               recordType, fileId);
    CAttrValList values;
    values.Add("mmfsoperationtype", int32_t{0}, true);
    if (values.IsRefused())
        return QV_ERR_EXCEPTION;
    const std::string dn = MakeDN(lpszFileId, recordId, recordType);
    if (dn.empty()) {
        LogMessage(LOG_ERRORS, "QvAppMMFSRecord::New, no name for the record of the file %s\n", fileId);
        return QV_ERR_EXCEPTION;
    }
    CLDAP* ldap = CLDAP::GetInstance();
    std::string returned;
    // The text handed back in returned is not read; the result code alone decides.
    if (FAILED(ldap->Add(dn, values.GetText(), &returned))) {
        ldap->LogLastError("QvAppMMFSRecord::New");
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_OPERATIONS, "QvAppMMFSRecord::New - Successfully added, ItemID = %d, MediaType = %d, MMFSFID: %s\n",
               recordId, recordType, fileId);
    return QV_OK;
}

// Needs the same file id, record id and type that New was given, since all three are part of the
// entry's name.
int QvAppMMFSRecord::Delete(uint16_t recordId, uint16_t recordType, const char* lpszFileId)
{
    const char* fileId = lpszFileId != nullptr ? lpszFileId : "";
    LogMessage(LOG_OPERATIONS, "QvAppMMFSRecord::Delete, ItemID =%d, MediaType: %d, MMFS FID: %s\n", recordId,
               recordType, fileId);
    const std::string dn = MakeDN(lpszFileId, recordId, recordType);
    if (dn.empty()) {
        LogMessage(LOG_ERRORS, "QvAppMMFSRecord::Delete, no name for the record of the file %s\n", fileId);
        return QV_ERR_EXCEPTION;
    }
    CLDAP* ldap = CLDAP::GetInstance();
    if (FAILED(ldap->Delete(dn))) {
        ldap->LogLastError("QvAppMMFSRecord::Delete");
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_OPERATIONS,
               "QvAppMMFSRecord::Delete - Successfully deleted, ItemID =%d, MediaType: %d, MMFS FID: %s\n", recordId,
               recordType, fileId);
    return QV_OK;
}

int QvAppMMFSRecord::Modify(int32_t operation, const char* lpszSourceFileId, const char* lpszTargetFileId,
                            uint16_t sourceRecordId, uint16_t targetRecordId)
{
    const char* source = lpszSourceFileId != nullptr ? lpszSourceFileId : "";
    const char* target = lpszTargetFileId != nullptr ? lpszTargetFileId : "";
    LogMessage(LOG_OPERATIONS,
               "QvAppMMFSRecord::Modify, Operation: %d, SourceMISA: %s, SourceItemID: %d, TargetMISA: %s, "
               "TargetItemID: %d\n",
               operation, source, sourceRecordId, target, targetRecordId);
    CAttrValList values;
    values.Add("mmfsfileid", source, false);
    // The braces widen the 16-bit id without loss, so 65535 stays 65535.
    values.Add("mmfsrecid", int32_t{sourceRecordId}, false);
    values.Add("destmmfsfileid", target, false);
    values.Add("destmmfsrecid", int32_t{targetRecordId}, false);
    values.Add("mmfsoperationtype", operation, true);
    if (values.IsRefused())
        return QV_ERR_EXCEPTION;
    // Record 7 of file F is named here with "mmfsrecid=7+mmfsrectype=0", whatever type it was
    // added with.
    const std::string dn = MakeDN(lpszSourceFileId, sourceRecordId, 0);
    // MakeDN checks only the source id, so an empty target has to be caught separately.
    if (dn.empty() || target[0] == '\0') {
        LogMessage(LOG_ERRORS, "QvAppMMFSRecord::Modify, no name for the record of the file %s or no target\n",
                   source);
        return QV_ERR_EXCEPTION;
    }
    CLDAP* ldap = CLDAP::GetInstance();
    if (FAILED(ldap->Modify(dn, values.GetText()))) {
        ldap->LogLastError("QvAppMMFSRecord::Modify");
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_OPERATIONS,
               "QvAppMMFSRecord::Modify - Successful -> Operation: %d, SourceMISA: %s, SourceItemID: %d, "
               "TargetMISA: %s, TargetItemID: %d\n",
               operation, source, sourceRecordId, target, targetRecordId);
    return QV_OK;
}

// Only add and delete are routed. QV_ITEM_REPLACE (25) falls into the default branch as well, so a
// caller cannot replace a record through this method.
int QvAppMMFSRecord::Apply(int32_t operation, uint16_t recordId, uint16_t recordType, const char* lpszFileId)
{
    switch (operation) {
    case QV_ITEM_ADD:
        return New(recordId, recordType, lpszFileId);
    case QV_ITEM_DELETE:
        return Delete(recordId, recordType, lpszFileId);
    default:
        LogMessage(LOG_ERRORS, "QvAppMMFSRecord::Apply, operation %d is no record operation\n", operation);
        return QV_ERR_EXCEPTION;
    }
}
