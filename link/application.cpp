// The APPLICATION and APPIMP entries.
#include "application.h"

#include <windows.h>

#include <cstdlib>

#include "appprofile.h"
#include "caos.h"
#include "cldap.h"
#include "ldapreq.h"
#include "linklog.h"
#include "qvlink.h"

namespace {

// The directory answers a good lock, add or commit with a failure that holds
// the values; a plain success means that nothing was done.
bool HasAppValues(HRESULT hr, const char* lpszModule)
{
    if (!FAILED(hr))
        return false;
    CLDAP* ldap = CLDAP::GetInstance();
    ldap->LogLastError(lpszModule);
    DirectoryErrorRecord record;
    return ldap->IsLastError(LDAP_APP_VALUES, &record) != 0;
}

// An absent value leaves the text as it was.
void TakeValue(const char* lpszAttribute, std::string* pValue)
{
    DirectoryErrorRecord record;
    if (pValue != nullptr && CLDAP::GetInstance()->FindLastErrorByAttribute(lpszAttribute, &record))
        *pValue = record.text1;
}

}  // namespace

std::string QvApplication::MakeDN(int32_t applicationId, int32_t customerId)
{
    return MakeEntryDn({{"appid", applicationId}, {"customerid", customerId}}, CLDAP::GetInstance()->GetSuffix());
}

int QvApplication::Open(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId, int32_t volumeId,
                        std::string* pCurrentPath, std::string* pNewPath, const char* lpszLockingPc,
                        const char* lpszLockingUser)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::Open, AppID = %d, CustID = %d\n", applicationId, customerId);
    CLdapFilter lock("APPLICATION");
    lock.AddCondition("volumeid", volumeId, LDAP_OP_EQUAL);
    lock.AddCondition("lockingpc", lpszLockingPc != nullptr ? lpszLockingPc : "", LDAP_OP_EQUAL);
    lock.AddCondition("lockinguser", lpszLockingUser != nullptr ? lpszLockingUser : "", LDAP_OP_EQUAL);
    if (lock.IsRefused())
        return QV_ERR_EXCEPTION;
    std::string first, second;
    HRESULT hr = CLDAP::GetInstance()->Lock(customerId, applicationId, lock.GetText(), &first, &second);
    if (!HasAppValues(hr, "QvApplication::Open")) {
        LogMessage(LOG_OPERATIONS, "QvApplication::Open - failed, AppID = %d, CustID = %d\n", applicationId,
                   customerId);
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_OPERATIONS, "QvApplication::Open - Successfully opened, AppID = %d, CustID = %d\n", applicationId,
               customerId);
    TakeValue("currentedfilepath", pCurrentPath);
    TakeValue("newedfilepath", pNewPath);
    std::string versionText;
    int32_t version = -1;
    TakeValue("appvernum", &versionText);
    if (!versionText.empty())
        version = std::atoi(versionText.c_str());
    int result = QvAppProfileInterface::Search(pProfile, customerId, applicationId, version);
    if (result != QV_OK) {
        LogMessage(LOG_ERRORS,
                   "QvApplication::Open - Failed to get latest appprofile for working version:%d, rc = %d.\n", version,
                   result);
        Close(nullptr, customerId, applicationId);
    }
    return result;
}

int QvApplication::Close(const QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::Close, AppID = %d, CustID = %d\n", applicationId, customerId);
    CLdapFilter unlock("APPLICATION");
    unlock.AddCondition("apppreviousvernum", pProfile != nullptr ? pProfile->m_previousVersion : QV_NO_VERSION,
                        LDAP_OP_EQUAL);
    CLDAP* ldap = CLDAP::GetInstance();
    if (FAILED(ldap->Unlock(customerId, applicationId, unlock.GetText()))) {
        ldap->LogLastError("QvApplication::Close");
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_OPERATIONS, "QvApplication::Close - Successfully unlocked, AppID = %d, CustID = %d\n", applicationId,
               customerId);
    CAOS::GetInstance()->CleanUpDeleted();
    return QV_OK;
}

int QvApplication::New(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId, const char* lpszName,
                       int32_t volumeId, std::string* pCurrentPath, std::string* pNewPath, const char* lpszLockingPc,
                       const char* lpszLockingUser)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::New, AppID = %d, CustID = %d\n", applicationId, customerId);
    if (pCurrentPath != nullptr)
        pCurrentPath->clear();
    if (pNewPath != nullptr)
        pNewPath->clear();
    CAttrValList values;
    values.Add("volumeid", volumeId, false);
    values.Add("lockingpc", lpszLockingPc != nullptr ? lpszLockingPc : "", false);
    values.Add("lockinguser", lpszLockingUser != nullptr ? lpszLockingUser : "", false);
    values.Add("appname", lpszName != nullptr ? lpszName : "", true);
    std::string dn = MakeDN(applicationId, customerId);
    if (values.IsRefused() || dn.empty())
        return QV_ERR_EXCEPTION;
    std::string returned;
    HRESULT hr = CLDAP::GetInstance()->Add(dn, values.GetText(), &returned);
    if (!HasAppValues(hr, "QvApplication::New"))
        return QV_ERR_EXCEPTION;
    LogMessage(LOG_OPERATIONS, "QvApplication::New - Successfully added, AppID = %d, CustID = %d\n", applicationId,
               customerId);
    TakeValue("currentedfilepath", pCurrentPath);
    TakeValue("newedfilepath", pNewPath);
    int result = QvAppProfileInterface::Search(pProfile, customerId, applicationId, -1);
    if (result != QV_OK)
        LogMessage(LOG_ERRORS, "QvApplication::New - Failed to get latest appprofile for appid = %d, rc = %d.\n",
                   applicationId, result);
    return result;
}

int QvApplication::Commit(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId,
                          std::string* pCurrentPath, std::string* pNewPath, const char* lpszLockingPc,
                          const char* lpszLockingUser)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::Commit, AppID = %d, CustID = %d\n", applicationId, customerId);
    if (pProfile == nullptr || pCurrentPath == nullptr || pNewPath == nullptr)
        return QV_ERR_EXCEPTION;
    CAttrValList values;
    values.Add("lockinguser", lpszLockingUser != nullptr ? lpszLockingUser : "", false);
    values.Add("lockingpc", lpszLockingPc != nullptr ? lpszLockingPc : "", true);
    std::string dn = MakeDN(applicationId, customerId);
    if (values.IsRefused() || dn.empty())
        return QV_ERR_EXCEPTION;
    HRESULT hr = CLDAP::GetInstance()->Modify(dn, values.GetText());
    if (!HasAppValues(hr, "QvApplication::Commit"))
        return QV_ERR_EXCEPTION;
    LogMessage(LOG_OPERATIONS, "QvApplication::Commit - Successfully committed, AppID = %d, CustID = %d\n",
               applicationId, customerId);
    std::string current = *pCurrentPath, next = *pNewPath;
    TakeValue("currentedfilepath", &current);
    TakeValue("newedfilepath", &next);
    CLdapFilter filter("APPPROFILE");
    filter.AddCondition("appprofid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    filter.AddCondition("visible", 0, LDAP_OP_EQUAL);
    filter.AddCondition("apppreviousvernum", pProfile->m_version, LDAP_OP_EQUAL);
    int result = QvAppProfileInterface::Search(pProfile, filter.GetText());
    if (result != QV_OK) {
        LogMessage(LOG_ERRORS, "QvApplication::Commit - Failed to get latest appprofile for appid = %d, rc = %d.\n",
                   applicationId, result);
        return result;
    }
    *pCurrentPath = current;
    *pNewPath = next;
    return QV_OK;
}

int QvApplication::Delete(int32_t customerId, int32_t applicationId)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::Delete, AppID = %d, CustID = %d\n", applicationId, customerId);
    CLDAP* ldap = CLDAP::GetInstance();
    int result = QV_OK;
    if (FAILED(ldap->Delete(MakeDN(applicationId, customerId)))) {
        ldap->LogLastError("QvApplication::Delete");
        result = QV_ERR_EXCEPTION;
    } else {
        LogMessage(LOG_OPERATIONS, "QvApplication::Delete - Successfully deleted, AppID = %d, CustID = %d\n",
                   applicationId, customerId);
    }
    CAOS::GetInstance()->CleanUpDeleted();
    return result;
}

std::string QvAppImpInterface::MakeDN(int32_t applicationId, int32_t customerId, int32_t version, int32_t importedAppId,
                                      int32_t importedCustomerId)
{
    return MakeEntryDn({{"appimpid", applicationId},
                        {"customerid", customerId},
                        {"appvernum", version},
                        {"impedappid", importedAppId},
                        {"impedcustid", importedCustomerId}},
                       CLDAP::GetInstance()->GetSuffix());
}

int QvAppImpInterface::Update(int32_t customerId, int32_t applicationId, int32_t version, const QvImportedAppList& list)
{
    LogMessage(LOG_OPERATIONS, "QvAppImpInterface::Update, CustID=%d, AppID=%d, Version=%d\n", customerId,
               applicationId, version);
    int result = Delete(customerId, applicationId, version);
    if (list.empty() || result != QV_OK)
        return result;
    result = Add(customerId, applicationId, version, list);
    LogMessage(LOG_OPERATIONS, "QvAppImpInterface::Update, rc = %d\n", result);
    return result;
}

// Each entry is deleted by the imported customer id it holds, so that an
// import from another customer goes too.
int QvAppImpInterface::Delete(int32_t customerId, int32_t applicationId, int32_t version)
{
    LogMessage(LOG_OPERATIONS, "QvAppImpInterface::Delete, CustID=%d, AppID=%d, Version=%d\n", customerId,
               applicationId, version);
    CLDAP* ldap = CLDAP::GetInstance();
    CLdapFilter filter("APPIMP");
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    filter.AddCondition("appimpid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("appvernum", version, LDAP_OP_EQUAL);
    if (FAILED(ldap->Search(filter.GetText(), "impedappid,impedcustid"))) {
        ldap->LogLastError("QvAppImpInterface::Delete (Search)");
        return QV_ERR_EXCEPTION;
    }
    // Read every name first: deleting while the search is still being read
    // would start a new request on the bean.
    std::vector<std::string> names;
    for (;;) {
        std::string line;
        bool got = false;
        if (FAILED(ldap->GetNext(&line, &got))) {
            ldap->LogLastError("QvAppImpInterface::Delete (getNext)");
            return QV_ERR_EXCEPTION;
        }
        if (!got)
            break;
        std::string rest = line;
        int32_t importedApp = 0, importedCustomer = 0;
        if (CLDAP::ParseInt(rest, &importedApp)) {
            if (!CLDAP::ParseInt(rest, &importedCustomer) || importedCustomer == 0)
                importedCustomer = 1;
            names.push_back(MakeDN(applicationId, customerId, version, importedApp, importedCustomer));
        }
    }
    int result = QV_OK;
    for (const std::string& dn : names) {
        if (FAILED(ldap->Delete(dn))) {
            ldap->LogLastError("QvAppImpInterface::Delete (deleteDN)");
            result = QV_ERR_EXCEPTION;
            break;
        }
        LogMessage(LOG_DETAILS, "QvAppImpInterface::Delete, DeleteDN:%s\n", dn.c_str());
    }
    LogMessage(LOG_OPERATIONS, "QvAppImpInterface::Delete, rc=%d\n", result);
    return result;
}

int QvAppImpInterface::Add(int32_t customerId, int32_t applicationId, int32_t version, const QvImportedAppList& list)
{
    LogMessage(LOG_OPERATIONS, "QvAppImpInterface::Add, AppID=%d,CustomerId=%d,AppVerNum=%d\n", applicationId,
               customerId, version);
    CLDAP* ldap = CLDAP::GetInstance();
    int result = QV_OK;
    for (const QvImportedApp* item : list) {
        if (item == nullptr)
            continue;
        CAttrValList values;
        values.Add("appimpid", applicationId, false);
        values.Add("customerid", customerId, false);
        values.Add("appvernum", version, false);
        values.Add("impedappid", item->GetApplicationId(), false);
        values.Add("impedcustid", item->GetCustomerId(), true);
        std::string dn = MakeDN(applicationId, customerId, version, item->GetApplicationId(), item->GetCustomerId());
        std::string returned;
        if (dn.empty() || values.IsRefused() || FAILED(ldap->Add(dn, values.GetText(), &returned))) {
            if (!dn.empty() && !values.IsRefused())
                ldap->LogLastError("QvAppImpInterface::Add");
            result = QV_ERR_EXCEPTION;
            break;
        }
        LogMessage(LOG_DETAILS, "QvAppImpInterface::Add, \n\tDN:%s\n", dn.c_str());
    }
    LogMessage(LOG_OPERATIONS, "QvAppImpInterface::Add, rc=%d\n", result);
    return result;
}

std::string QvAppRPLInterface::MakeDN(int32_t rplId, int32_t applicationId, int32_t customerId, int32_t version)
{
    return MakeEntryDn(
        {{"rplid", rplId}, {"apprplid", applicationId}, {"customerid", customerId}, {"appvernum", version}},
        CLDAP::GetInstance()->GetSuffix());
}

int QvAppRPLInterface::Update(int32_t customerId, int32_t applicationId, int32_t version, const QvAppRPLList& list)
{
    LogMessage(LOG_OPERATIONS, "QvAppRPLInterface::Update, AppID=%d, CustID=%d, Version=%d\n", applicationId,
               customerId, version);
    int result = Delete(customerId, applicationId, version);
    if (list.empty() || result != QV_OK)
        return result;
    result = Add(customerId, applicationId, version, list);
    LogMessage(LOG_OPERATIONS, "QvAppRPLInterface::Update, rc=%d\n", result);
    return result;
}

int QvAppRPLInterface::Delete(int32_t customerId, int32_t applicationId, int32_t version)
{
    LogMessage(LOG_OPERATIONS, "QvAppRPLInterface::Delete, CustID=%d, AppID=%d, Version=%d\n", customerId,
               applicationId, version);
    CLDAP* ldap = CLDAP::GetInstance();
    CLdapFilter filter("APPRPL");
    filter.AddCondition("apprplid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    filter.AddCondition("appvernum", version, LDAP_OP_EQUAL);
    if (FAILED(ldap->Search(filter.GetText(), "rplid"))) {
        ldap->LogLastError("QvAppRPLInterface::Delete (search)");
        return QV_ERR_EXCEPTION;
    }
    // All names first, then the deletes, so that no delete interrupts the
    // reading of the search.
    std::vector<std::string> names;
    int result = QV_OK;
    for (;;) {
        std::string line;
        bool got = false;
        if (FAILED(ldap->GetNext(&line, &got))) {
            ldap->LogLastError("QvAppRPLInterface::Delete (getNext)");
            result = QV_ERR_EXCEPTION;
            break;
        }
        if (!got)
            break;
        std::string rest = line;
        int32_t rplId = 0;
        if (CLDAP::ParseInt(rest, &rplId))
            names.push_back(MakeDN(rplId, applicationId, customerId, version));
    }
    for (size_t i = 0; result == QV_OK && i < names.size(); ++i) {
        if (FAILED(ldap->Delete(names[i]))) {
            ldap->LogLastError("QvAppRPLInterface::Delete (deleteDN)");
            result = QV_ERR_EXCEPTION;
            break;
        }
        LogMessage(LOG_DETAILS, "QvAppRPLInterface::Delete, DN:%s\n", names[i].c_str());
    }
    LogMessage(LOG_OPERATIONS, "QvAppRPLInterface::Delete, rc=%d\n", result);
    return result;
}

int QvAppRPLInterface::Add(int32_t customerId, int32_t applicationId, int32_t version, const QvAppRPLList& list)
{
    LogMessage(LOG_OPERATIONS, "QvAppRPLInterface::Add, AppID=%d,CustomerId=%d,AppVerNum=%d\n", applicationId,
               customerId, version);
    CLDAP* ldap = CLDAP::GetInstance();
    int result = QV_OK;
    for (const QvAppRPLItem* item : list) {
        if (item == nullptr)
            continue;
        CAttrValList values;
        values.Add("count", item->GetCount(), true);
        std::string dn = MakeDN(item->GetRplId(), applicationId, customerId, version);
        std::string returned;
        if (dn.empty() || values.IsRefused() || FAILED(ldap->Add(dn, values.GetText(), &returned))) {
            if (!dn.empty() && !values.IsRefused())
                ldap->LogLastError("QvAppRPLInterface::Add");
            result = QV_ERR_EXCEPTION;
            break;
        }
        LogMessage(LOG_DETAILS, "QvAppRPLInterface::Add, \n\tDN:%s\n", dn.c_str());
    }
    LogMessage(LOG_OPERATIONS, "QvAppRPLInterface::Add, rc=%d\n", result);
    return result;
}
