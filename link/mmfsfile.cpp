// The MMFS file entry.
#include "mmfsfile.h"

#include <ldaptext/ldapescape.h>
#include <windows.h>

#include "cldap.h"
#include "ldapreq.h"
#include "linkbstr.h"
#include "linklog.h"
#include "qvlink.h"

namespace {

// The application and version of the name a delete gives: the file id alone
// names the file.
const int32_t kDeleteApplicationId = 1000;
const int32_t kDeleteVersion = 0;

}  // namespace

// The file id is a server path: its "\" and any "," or "+" it holds are
// escaped, so that it stays one value of the name.
std::string QvAppMMFSFile::MakeDN(const char* lpszFileId, int32_t applicationId, int32_t version)
{
    // For file id F, application 1000 and version 0 this gives
    // "mmfsfileid=F,appprofid=1000,appvernum=0," and then the suffix. The suffix is kept as a BSTR
    // and is converted here because names are ANSI up to the call.
    std::string dn = "mmfsfileid=" + ldaptext::EscapeDnValue(lpszFileId != nullptr ? lpszFileId : "") +
                     ",appprofid=" + std::to_string(applicationId) + ",appvernum=" + std::to_string(version) + "," +
                     CLinkBstr::ToAnsi(CLDAP::GetInstance()->GetSuffix());
    // The length is taken after escaping, so an id with many escaped characters reaches the limit
    // sooner. The empty text is the failure signal that Modify and Delete test before they send
    // anything.
    if (dn.size() > LDAP_MAX_DN) {
        LogMessage(LOG_ERRORS, "QvAppMMFSFile::MakeDN - the entry's name is too long\n");
        return std::string();
    }
    return dn;
}

int QvAppMMFSFile::Modify(const char* lpszSourceFileId, const char* lpszTargetFileId, int32_t sourceApplicationId,
                          int32_t sourceVersion, int32_t targetApplicationId, int32_t targetVersion)
{
    // Null ids become empty texts, because they go to "%s" in the log lines.
    const char* source = lpszSourceFileId != nullptr ? lpszSourceFileId : "";
    const char* target = lpszTargetFileId != nullptr ? lpszTargetFileId : "";
    LogMessage(LOG_OPERATIONS,
               "QvAppMMFSFile::Modify, SourceMISA: %s, SourceAppID: %d, SourceVersion: %d, TargetMISA: %s, "
               "TargetAppID: %d, TargetVersion:%d.\n",
               source, sourceApplicationId, sourceVersion, target, targetApplicationId, targetVersion);
    std::string dn = MakeDN(source, sourceApplicationId, sourceVersion);
    CAttrValList values;
    // In this list only the last value passes true; a value added at the end has to take that
    // over.
    values.Add("mmfsfileid", source, false);
    values.Add("appprofid", sourceApplicationId, false);
    values.Add("appvernum", sourceVersion, false);
    values.Add("destmmfsfileid", target, false);
    values.Add("destappprofid", targetApplicationId, false);
    values.Add("destappvernum", targetVersion, true);
    // A refused value and an overlong name are tested together, so neither leads to a request.
    if (values.IsRefused() || dn.empty()) {
        LogMessage(LOG_ERRORS, "QvAppMMFSFile::Modify, the copy cannot be sent.\n");
        return QV_ERR_EXCEPTION;
    }
    CLDAP* ldap = CLDAP::GetInstance();
    if (FAILED(ldap->Modify(dn, values.GetText()))) {
        ldap->LogLastError("QvAppMMFSFile::Modify");
        return QV_ERR_EXCEPTION;
    }
    // LogMessage cuts a line at 511 characters, so long file ids can push the numbers at the end
    // out of it.
    LogMessage(LOG_OPERATIONS,
               "QvAppMMFSFile::Modify - Successful -> SourceMISA: %s, SourceAppID: %d, SourceVersion: %d, "
               "TargetMISA: %s, TargetAppID: %d, TargetVersion:%d\n",
               source, sourceApplicationId, sourceVersion, target, targetApplicationId, targetVersion);
    return QV_OK;
}

int QvAppMMFSFile::Delete(const char* lpszFileId)
{
    const char* fileId = lpszFileId != nullptr ? lpszFileId : "";
    LogMessage(LOG_OPERATIONS, "QvAppMMFSFile::Delete, MMFS FID: %s\n", fileId);
    std::string dn = MakeDN(fileId, kDeleteApplicationId, kDeleteVersion);
    // MakeDN has already logged why the name is empty, so no second line is written.
    if (dn.empty())
        return QV_ERR_EXCEPTION;
    CLDAP* ldap = CLDAP::GetInstance();
    if (FAILED(ldap->Delete(dn))) {
        ldap->LogLastError("QvAppMMFSFile::Delete");
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_OPERATIONS, "QvAppMMFSFile::Delete - Successfully deleted, MMFS FID: %s\n", fileId);
    return QV_OK;
}
