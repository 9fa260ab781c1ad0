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
    // The test is the reverse of the usual one: S_OK gives false, and so does a failure with
    // another code. Only a failure that holds LDAP_APP_VALUES gives true.
    if (!FAILED(hr))
        return false;
    // The answer is logged before its code is checked, so a good lock, add or commit leaves an
    // entry in the log as well.
    CLDAP* ldap = CLDAP::GetInstance();
    ldap->LogLastError(lpszModule);
    DirectoryErrorRecord record;
    return ldap->IsLastError(LDAP_APP_VALUES, &record) != 0;
}

// An absent value leaves the text as it was.
void TakeValue(const char* lpszAttribute, std::string* pValue)
{
    // The value is read from the last answer held by the shared CLDAP instance. Callers therefore
    // take all their values before they start another directory request, which could replace that
    // answer.
    DirectoryErrorRecord record;
    if (pValue != nullptr && CLDAP::GetInstance()->FindLastErrorByAttribute(lpszAttribute, &record))
        *pValue = record.text1;
}

// The entries of a version as a whole: all deleted, then the list added.
template <class Interface, class List>
int ReplaceEntries(const char* lpszModule, int32_t customerId, int32_t applicationId, int32_t version,
                   const List& list)
{
    // Interface supplies the static Delete and Add, so one body serves both kinds of entries.
    // Delete and Add are separate requests: if Add stops halfway, the old entries are already
    // gone, and a repeated update first deletes the ones that were added.
    LogMessage(LOG_OPERATIONS, "%s, CustID=%d, AppID=%d, Version=%d\n", lpszModule, customerId, applicationId,
               version);
    int result = Interface::Delete(customerId, applicationId, version);
    // An empty list ends here with the result of Delete, which is how a version's entries are
    // cleared. After a failed Delete nothing is added, so old and new entries are not mixed.
    if (list.empty() || result != QV_OK)
        return result;
    result = Interface::Add(customerId, applicationId, version, list);
    LogMessage(LOG_OPERATIONS, "%s, rc=%d\n", lpszModule, result);
    return result;
}

// Names the step within the method, for example "QvAppImpInterface::Delete (search)", so that the
// failures of one method can be told apart in the log.
void LogLastErrorOf(const char* lpszModule, const char* lpszStep)
{
    CLDAP::GetInstance()->LogLastError((std::string(lpszModule) + " (" + lpszStep + ")").c_str());
}

// Deletes every entry that the search finds, each named from its line by
// nameOf. All names are read first: a delete while the search is still
// being read would start a new request on the bean.
template <class NameOf>
int DeleteEntries(const char* lpszModule, const CLdapFilter& filter, const char* lpszAttributes, NameOf nameOf)
{
    // Works in two passes over the shared CLDAP instance: read the search to its end, then delete.
    // A search that finds nothing gives QV_OK.
    CLDAP* ldap = CLDAP::GetInstance();
    // The order of lpszAttributes is the order of the values in each line, so it must agree with
    // the order in which nameOf parses them.
    if (FAILED(ldap->Search(filter.GetText(), lpszAttributes))) {
        LogLastErrorOf(lpszModule, "search");
        return QV_ERR_EXCEPTION;
    }
    std::vector<std::string> names;
    int result = QV_OK;
    for (;;) {
        std::string line;
        bool got = false;
        // A failed read and the end of the search are different things: the end is a successful
        // call that leaves got false.
        if (FAILED(ldap->GetNext(&line, &got))) {
            LogLastErrorOf(lpszModule, "getNext");
            // The failure code also keeps the delete loop from starting, so a search that was read
            // only in part deletes nothing.
            result = QV_ERR_EXCEPTION;
            break;
        }
        if (!got)
            break;
        std::string dn;
        // nameOf may change the line while it parses. A line it returns false for is passed over
        // and does not alter the result.
        if (nameOf(line, &dn))
            names.push_back(dn);
    }
    // Stops at the first delete that fails; the entries deleted before it stay deleted.
    for (size_t i = 0; result == QV_OK && i < names.size(); ++i) {
        if (FAILED(ldap->Delete(names[i]))) {
            LogLastErrorOf(lpszModule, "deleteDN");
            result = QV_ERR_EXCEPTION;
            break;
        }
        LogMessage(LOG_DETAILS, "%s, DN:%s\n", lpszModule, names[i].c_str());
    }
    LogMessage(LOG_OPERATIONS, "%s, rc=%d\n", lpszModule, result);
    return result;
}

// Adds an entry per item, its values and name from entryOf, and stops at the
// first that cannot be added, keeping those added.
template <class List, class EntryOf>
int AddEntries(const char* lpszModule, const List& list, EntryOf entryOf)
{
    // For these entries a plain success of Add is the good answer, unlike the application entry,
    // whose answer goes through HasAppValues.
    CLDAP* ldap = CLDAP::GetInstance();
    int result = QV_OK;
    for (const auto* item : list) {
        // Null items are passed over, so a list that is empty or holds only nulls gives QV_OK
        // without a request.
        if (item == nullptr)
            continue;
        CAttrValList values;
        const std::string dn = entryOf(*item, &values);
        std::string returned;
        // The order matters: an empty name or refused values end the loop before anything is sent
        // to the directory.
        if (dn.empty() || values.IsRefused() || FAILED(ldap->Add(dn, values.GetText(), &returned))) {
            // The last error is logged only if the request was really sent. Otherwise it would
            // belong to an earlier request and mislead the reader of the log.
            if (!dn.empty() && !values.IsRefused())
                ldap->LogLastError(lpszModule);
            result = QV_ERR_EXCEPTION;
            break;
        }
        LogMessage(LOG_DETAILS, "%s, \n\tDN:%s\n", lpszModule, dn.c_str());
    }
    LogMessage(LOG_OPERATIONS, "%s, rc=%d\n", lpszModule, result);
    return result;
}

}  // namespace

// The application id comes first here, while Open, Close and Delete take the customer id first.
// Both are int32_t, so the compiler does not notice a swap. New and Commit take an empty name as a
// refusal.
std::string QvApplication::MakeDN(int32_t applicationId, int32_t customerId)
{
    return MakeEntryDn({{"appid", applicationId}, {"customerid", customerId}}, CLDAP::GetInstance()->GetSuffix());
}

// Runs in a fixed order: lock, take the values from the lock's answer, then read the profile of
// the version it named.
int QvApplication::Open(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId, int32_t volumeId,
                        std::string* pCurrentPath, std::string* pNewPath, const char* lpszLockingPc,
                        const char* lpszLockingUser)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::Open, AppID = %d, CustID = %d\n", applicationId, customerId);
    // The filter is not used for a search here; its text carries the volume and the user's names
    // to Lock.
    CLdapFilter lock("APPLICATION");
    lock.AddCondition("volumeid", volumeId, LDAP_OP_EQUAL);
    lock.AddCondition("lockingpc", lpszLockingPc != nullptr ? lpszLockingPc : "", LDAP_OP_EQUAL);
    lock.AddCondition("lockinguser", lpszLockingUser != nullptr ? lpszLockingUser : "", LDAP_OP_EQUAL);
    // Checked before the request, so refused values leave nothing locked.
    if (lock.IsRefused())
        return QV_ERR_EXCEPTION;
    std::string first, second;
    HRESULT hr = CLDAP::GetInstance()->Lock(customerId, applicationId, lock.GetText(), &first, &second);
    // The two strings that Lock fills are not used. What counts is the error record, from which
    // the paths and the version are taken below.
    if (!HasAppValues(hr, "QvApplication::Open")) {
        LogMessage(LOG_OPERATIONS, "QvApplication::Open - failed, AppID = %d, CustID = %d\n", applicationId,
                   customerId);
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_OPERATIONS, "QvApplication::Open - Successfully opened, AppID = %d, CustID = %d\n", applicationId,
               customerId);
    // These come before the profile search because they read the lock's answer. An attribute that
    // is absent leaves the caller's path as it was.
    TakeValue("currentedfilepath", pCurrentPath);
    TakeValue("newedfilepath", pNewPath);
    std::string versionText;
    // -1 asks for the newest profile, as in New, and stays when the answer has no appvernum. With
    // the text "12" the search is for version 12.
    int32_t version = -1;
    TakeValue("appvernum", &versionText);
    if (!versionText.empty())
        version = std::atoi(versionText.c_str());
    int result = QvAppProfileInterface::Search(pProfile, customerId, applicationId, version);
    if (result != QV_OK) {
        LogMessage(LOG_ERRORS,
                   "QvApplication::Open - Failed to get latest appprofile for working version:%d, rc = %d.\n", version,
                   result);
        // The caller is told that the open failed and so has no reason to close, which makes this
        // the place to release the lock. The result of Close is dropped so that the caller gets
        // the code of the read.
        Close(nullptr, customerId, applicationId);
    }
    return result;
}

int QvApplication::Close(const QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::Close, AppID = %d, CustID = %d\n", applicationId, customerId);
    CLdapFilter unlock("APPLICATION");
    // The condition is sent even without a profile, with QV_NO_VERSION in place of a version, as
    // when Open gives up.
    unlock.AddCondition("apppreviousvernum", pProfile != nullptr ? pProfile->m_previousVersion : QV_NO_VERSION,
                        LDAP_OP_EQUAL);
    CLDAP* ldap = CLDAP::GetInstance();
    // A failed unlock returns here, before the clean-up below.
    if (FAILED(ldap->Unlock(customerId, applicationId, unlock.GetText()))) {
        ldap->LogLastError("QvApplication::Close");
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_OPERATIONS, "QvApplication::Close - Successfully unlocked, AppID = %d, CustID = %d\n", applicationId,
               customerId);
    // Runs once the lock is released. Nothing it does changes the result, which is already settled
    // as QV_OK.
    CAOS::GetInstance()->CleanUpDeleted();
    return QV_OK;
}

// The lock is part of the add: the locking names are values of the new entry, so no separate Lock
// call follows.
int QvApplication::New(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId, const char* lpszName,
                       int32_t volumeId, std::string* pCurrentPath, std::string* pNewPath, const char* lpszLockingPc,
                       const char* lpszLockingUser)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::New, AppID = %d, CustID = %d\n", applicationId, customerId);
    // TakeValue leaves a path alone if its attribute is absent. Clearing first keeps a path from
    // an earlier application from passing as an answer for this one.
    if (pCurrentPath != nullptr)
        pCurrentPath->clear();
    if (pNewPath != nullptr)
        pNewPath->clear();
    CAttrValList values;
    // The last argument is false for each value but the final one, here and in the other lists
    // below. A further value must therefore go in before appname, or the true must move with the
    // end.
    values.Add("volumeid", volumeId, false);
    values.Add("lockingpc", lpszLockingPc != nullptr ? lpszLockingPc : "", false);
    values.Add("lockinguser", lpszLockingUser != nullptr ? lpszLockingUser : "", false);
    values.Add("appname", lpszName != nullptr ? lpszName : "", true);
    std::string dn = MakeDN(applicationId, customerId);
    if (values.IsRefused() || dn.empty())
        return QV_ERR_EXCEPTION;
    std::string returned;
    HRESULT hr = CLDAP::GetInstance()->Add(dn, values.GetText(), &returned);
    // A success code without values counts as a failure here, since the paths are read from the
    // error record.
    if (!HasAppValues(hr, "QvApplication::New"))
        return QV_ERR_EXCEPTION;
    LogMessage(LOG_OPERATIONS, "QvApplication::New - Successfully added, AppID = %d, CustID = %d\n", applicationId,
               customerId);
    TakeValue("currentedfilepath", pCurrentPath);
    TakeValue("newedfilepath", pNewPath);
    // The add's answer is not asked for a version number; -1 takes the newest profile instead.
    int result = QvAppProfileInterface::Search(pProfile, customerId, applicationId, -1);
    if (result != QV_OK)
        LogMessage(LOG_ERRORS, "QvApplication::New - Failed to get latest appprofile for appid = %d, rc = %d.\n",
                   applicationId, result);
    return result;
}

// Commits through a Modify of the application entry, then looks for the working copy that follows
// the committed version.
int QvApplication::Commit(QvAppProfileRec* pProfile, int32_t customerId, int32_t applicationId,
                          std::string* pCurrentPath, std::string* pNewPath, const char* lpszLockingPc,
                          const char* lpszLockingUser)
{
    LogMessage(LOG_OPERATIONS, "QvApplication::Commit, AppID = %d, CustID = %d\n", applicationId, customerId);
    // All three are input as well as output: the profile gives the version that was committed, and
    // the paths are kept where the answer has none.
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
    // The answer goes into copies that start from the caller's paths. An absent attribute thus
    // keeps the old path, and a failed search below leaves both of the caller's strings untouched.
    std::string current = *pCurrentPath, next = *pNewPath;
    TakeValue("currentedfilepath", &current);
    TakeValue("newedfilepath", &next);
    CLdapFilter filter("APPPROFILE");
    filter.AddCondition("appprofid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    // The next working copy is the profile that is not visible and names the committed version as
    // its previous one. If version 7 was committed, the search asks for visible 0 and
    // apppreviousvernum 7.
    filter.AddCondition("visible", 0, LDAP_OP_EQUAL);
    // m_version is read into the filter before Search is given the same profile to fill;
    // afterwards it could be the version of the new copy.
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

// A delete carries no values back, so its result is judged by FAILED alone and not by
// HasAppValues.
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
    // Unlike in Close, the clean-up runs after a failure too, and the result of the delete is
    // still what is returned.
    CAOS::GetInstance()->CleanUpDeleted();
    return result;
}

// All five numbers make up the name, so the same application imported from two customers gives two
// entries. The version is that of the importing application; two items that differ only in
// GetVersion() share one name.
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

// The customer, application and version are those of the importing side; the list holds the
// imported side.
int QvAppImpInterface::Update(int32_t customerId, int32_t applicationId, int32_t version, const QvImportedAppList& list)
{
    return ReplaceEntries<QvAppImpInterface>("QvAppImpInterface::Update", customerId, applicationId, version, list);
}

// Each entry is deleted by the imported customer id it holds, so that an
// import from another customer goes too.
int QvAppImpInterface::Delete(int32_t customerId, int32_t applicationId, int32_t version)
{
    LogMessage(LOG_OPERATIONS, "QvAppImpInterface::Delete, CustID=%d, AppID=%d, Version=%d\n", customerId,
               applicationId, version);
    // The filter fixes the importing side, three of the name's five numbers. The search has to
    // supply only the other two.
    CLdapFilter filter("APPIMP");
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    filter.AddCondition("appimpid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("appvernum", version, LDAP_OP_EQUAL);
    return DeleteEntries("QvAppImpInterface::Delete", filter, "impedappid,impedcustid",
                         [&](std::string& rest, std::string* pDn) {
                             int32_t importedApp = 0, importedCustomer = 0;
                             // ParseInt takes the numbers from the same text in turn, so the
                             // application must be read before the customer. Without an
                             // application id no name can be made and the line is passed over.
                             if (!CLDAP::ParseInt(rest, &importedApp))
                                 return false;
                             // An entry whose imported customer is absent or 0 is named with
                             // customer 1. A line with application 42 and no customer gives
                             // impedappid 42 and impedcustid 1.
                             if (!CLDAP::ParseInt(rest, &importedCustomer) || importedCustomer == 0)
                                 importedCustomer = 1;
                             *pDn = MakeDN(applicationId, customerId, version, importedApp, importedCustomer);
                             return true;
                         });
}

int QvAppImpInterface::Add(int32_t customerId, int32_t applicationId, int32_t version, const QvImportedAppList& list)
{
    LogMessage(LOG_OPERATIONS, "QvAppImpInterface::Add, AppID=%d,CustomerId=%d,AppVerNum=%d\n", applicationId,
               customerId, version);
    return AddEntries("QvAppImpInterface::Add", list, [&](const QvImportedApp& item, CAttrValList* pValues) {
        // The first three values are the ones Delete filters by, and the last two are the ones it
        // reads back to rebuild the name, so the values and the name must be made from the same
        // numbers.
        pValues->Add("appimpid", applicationId, false);
        pValues->Add("customerid", customerId, false);
        pValues->Add("appvernum", version, false);
        pValues->Add("impedappid", item.GetApplicationId(), false);
        pValues->Add("impedcustid", item.GetCustomerId(), true);
        return MakeDN(applicationId, customerId, version, item.GetApplicationId(), item.GetCustomerId());
    });
}

// Here the list id leads, ahead of the application and customer ids. All four are int32_t, so a
// wrong order compiles.
std::string QvAppRPLInterface::MakeDN(int32_t rplId, int32_t applicationId, int32_t customerId, int32_t version)
{
    return MakeEntryDn(
        {{"rplid", rplId}, {"apprplid", applicationId}, {"customerid", customerId}, {"appvernum", version}},
        CLDAP::GetInstance()->GetSuffix());
}

// The same replacement as for the imports, with this class's own Delete and Add.
int QvAppRPLInterface::Update(int32_t customerId, int32_t applicationId, int32_t version, const QvAppRPLList& list)
{
    return ReplaceEntries<QvAppRPLInterface>("QvAppRPLInterface::Update", customerId, applicationId, version, list);
}

int QvAppRPLInterface::Delete(int32_t customerId, int32_t applicationId, int32_t version)
{
    LogMessage(LOG_OPERATIONS, "QvAppRPLInterface::Delete, CustID=%d, AppID=%d, Version=%d\n", customerId,
               applicationId, version);
    // Application, customer and version are fixed by the filter, so rplid is the only part of the
    // name still to be read from each line.
    CLdapFilter filter("APPRPL");
    filter.AddCondition("apprplid", applicationId, LDAP_OP_EQUAL);
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    filter.AddCondition("appvernum", version, LDAP_OP_EQUAL);
    return DeleteEntries("QvAppRPLInterface::Delete", filter, "rplid", [&](std::string& rest, std::string* pDn) {
        int32_t rplId = 0;
        // A line without a readable list id cannot be named and is passed over.
        if (!CLDAP::ParseInt(rest, &rplId))
            return false;
        *pDn = MakeDN(rplId, applicationId, customerId, version);
        return true;
    });
}

int QvAppRPLInterface::Add(int32_t customerId, int32_t applicationId, int32_t version, const QvAppRPLList& list)
{
    LogMessage(LOG_OPERATIONS, "QvAppRPLInterface::Add, AppID=%d,CustomerId=%d,AppVerNum=%d\n", applicationId,
               customerId, version);
    return AddEntries("QvAppRPLInterface::Add", list, [&](const QvAppRPLItem& item, CAttrValList* pValues) {
        // Only the count is sent as a value; the ids are given in the name. The count is not part
        // of the name, so two items with the same list id name the same entry whatever their
        // counts.
        pValues->Add("count", item.GetCount(), true);
        // Customer, application and version come from the arguments, not from the item, so the
        // entries belong to the version being written even if an item holds other numbers.
        return MakeDN(item.GetRplId(), applicationId, customerId, version);
    });
}
