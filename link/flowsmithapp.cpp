// The session's start and end, the open list, the object of an open
// application with its import and permission lists, and the state lookups.
#include "flowsmithapp.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "caos.h"
#include "cldap.h"
#include "ldapreq.h"
#include "linklog.h"
#include "qvlink.h"
#include "session.h"
#include "statetable.h"

namespace {

// The open applications, in the order they were opened.
std::vector<QvFlowsmithApp*> g_OpenList;

// A hit does more than answer: the row it finds becomes the table's current one, so a caller that
// goes on to use the current row depends on this lookup having run last.
bool FindInStateTable(const QvAppState& key)
{
    return QvStateBehaviour::GetInstance()->FindRow(key) != nullptr;
}

// Every lookup of this unit goes through this pointer, which SetStateRowFinder exchanges for the
// whole process.
QvStateRowFinder g_FindStateRow = FindInStateTable;

// The lists own their items through raw pointers, so each item must come from new and stand in one
// list alone. Clearing after the deletes keeps dangling pointers out of the list, which its owner
// goes on using.
template <class Item>
void ClearItems(std::vector<Item*>* pList)
{
    for (Item* item : *pList)
        delete item;
    pList->clear();
}

// Lets a log line tell whether a value was given without writing the value itself; null and empty
// both give "(none)".
const char* Shown(const char* lpszSecret)
{
    return lpszSecret != nullptr && lpszSecret[0] != '\0' ? "(set)" : "(none)";
}

// Converts from the system's ANSI code page. Null and a failed conversion both give an empty
// string.
std::wstring Wide(const char* lpszText)
{
    if (lpszText == nullptr)
        return std::wstring();
    // The length -1 makes the count include the terminating zero: "abc" gives n = 4.
    int n = MultiByteToWideChar(CP_ACP, 0, lpszText, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, lpszText, -1, &wide[0], n);
    // Drops the terminator that was counted in, so "abc" ends with size 3. After a failed
    // conversion the one placeholder character goes and the string is empty.
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace

// Each step needs the one before it: the directory login, the user's directory id found through
// it, the administration client started with that id, then the version manager. An early return
// leaves the client instances in place; termFlowsmith destroys them.
int QvFlowsmithApp::initFlowsmith(int32_t /*unused1*/, int32_t customerId, int32_t stopFlag, const char* lpszServer,
                                  int32_t /*unused2*/, const char* lpszUserId, const char* lpszContextId,
                                  const char* lpszLocationId, const char* lpszPasswordToken, int32_t sslPort,
                                  int32_t sslLevel)
{
    // Null texts become empty here because both values go on to the log, the session and the
    // filter.
    const char* user = lpszUserId ? lpszUserId : "";
    const char* location = lpszLocationId ? lpszLocationId : "";
    LogMessage(LOG_OPERATIONS, "QvFlowsmithApp::initFlowsmith, CustID=%d, ServerIP=%s, UserID=%s, ContextID=%s.\n",
               customerId, lpszServer ? lpszServer : "", user, Shown(lpszContextId));

    // Stored before the first step that can fail, so after a failed start the session already
    // holds the new values.
    g_Session.customerId = customerId;
    g_Session.userId = user;
    g_Session.passwordToken = lpszPasswordToken ? lpszPasswordToken : "";
    g_Session.server = lpszServer ? lpszServer : "";
    g_Session.locationId = location;
    g_Session.smtpAddress.clear();
    g_Session.sslPort = sslPort;
    g_Session.sslLevel = sslLevel;

    CLDAP* ldap = CLDAP::GetInstance();
    // The wide texts live in named locals so that the pointers handed to Init stay valid through
    // the call; the server's text is used again for the administration client.
    std::wstring server = Wide(lpszServer), wideUser = Wide(user), token = Wide(lpszPasswordToken),
                 wideLocation = Wide(location), context = Wide(lpszContextId);
    HRESULT hr = ldap->Init(server.c_str(), wideUser.c_str(), token.c_str(), wideLocation.c_str(), context.c_str());
    if (FAILED(hr)) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::initFlowsmith, Failed init of LDAP server, hr=%x.\n",
                   static_cast<unsigned>(hr));
        return QV_ERR_START;
    }

    // The user is looked up by mailbox number and location together; what comes back is the
    // directory's own id for that user, which the administration client needs.
    CLdapFilter filter("VOXHAVENUSER");
    filter.AddCondition("usermailboxnum", user, LDAP_OP_EQUAL);
    filter.AddCondition("locationid", location, LDAP_OP_EQUAL);
    // Asked after both conditions were added and before the filter's text is used, so a user or
    // location the filter refuses stops the start without a search.
    if (filter.IsRefused()) {
        LogMessage(LOG_ERRORS, "CAOS::Init - the user or location cannot be sent.\n");
        return QV_ERR_START;
    }
    hr = ldap->Search(filter.GetText(), "userid,usersmtpmailadr");
    if (FAILED(hr)) {
        ldap->LogLastError("QvFlowsmithApp::initFlowsmith");
        LogMessage(LOG_ERRORS, "CAOS::Init - failed to query UUID for User: %s at location: %s, hr = %x.\n", user,
                   location, static_cast<unsigned>(hr));
        return QV_ERR_START;
    }
    std::string line;
    bool got = false;
    hr = ldap->GetNext(&line, &got);
    // A search that worked but found nobody also fails the start; the logged hr is then a success
    // code.
    if (FAILED(hr) || !got) {
        LogMessage(LOG_ERRORS, "CAOS::Init - failed to GetNext UUID for User: %s at location: %s, hr = %x.\n", user,
                   location, static_cast<unsigned>(hr));
        return QV_ERR_START;
    }
    // Read the search to its end, so that the bean's next request starts
    // afresh; only the first line counts.
    for (std::string rest; SUCCEEDED(ldap->GetNext(&rest, &got)) && got;) {
    }
    std::string directoryId, smtp;
    // The fields are taken in the order in which the search asked for them, userid first. A line
    // with an empty id is as useless as none, since the next login is made with it.
    if (!CLDAP::ParseString(line, &directoryId) || directoryId.empty()) {
        LogMessage(LOG_ERRORS, "CAOS::Init - failed to GetNext UUID for User: %s at location: %s, hr = %x.\n", user,
                   location, static_cast<unsigned>(E_FAIL));
        return QV_ERR_START;
    }
    // The mail address is optional, so the result is not checked. An empty one is replaced by the
    // user id given to the start, not by the directory id.
    CLDAP::ParseString(line, &smtp);
    g_Session.smtpAddress = smtp.empty() ? g_Session.userId : smtp;
    LogMessage(LOG_DETAILS, "CAOS::Init Retrieved UserID: %s and SMTPAddr = %s.\n", directoryId.c_str(),
               g_Session.smtpAddress.c_str());

    std::wstring wideDirectoryId = Wide(directoryId.c_str());
    // The context id comes from the directory client rather than from the parameter, which is why
    // that client has to be initialised first.
    int rc = CAOS::GetInstance()->Init(server.c_str(), ldap->GetContextID(), wideDirectoryId.c_str());
    if (rc != QV_OK) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::initFlowsmith, Failed init of AOS server, rc=%d.\n", rc);
        return QV_ERR_START;
    }
    rc = CAOS::GetInstance()->StartVersionManager();
    if (rc != QV_OK) {
        LogMessage(LOG_ERRORS, "QvFlowsmithApp::initFlowsmith, Failed to start Version Manager, rc=%d.\n", rc);
        return QV_ERR_START;
    }
    // The stop flag changes nothing but the result: by now both clients are up and the version
    // manager has been started.
    return stopFlag != 0 ? QV_ERR_STOPPED : QV_OK;
}

// The open list and the session values are left as they are; open objects have to be closed
// separately.
int QvFlowsmithApp::termFlowsmith()
{
    CLDAP::DestroyInstance();
    CAOS::DestroyInstance();
    return QV_OK;
}

int QvFlowsmithApp::getUnusedID(int32_t* pId)
{
    return CAOS::GetInstance()->GetUnusedAppID(1, pId);
}

// A new object has empty lists and is not yet in the open list; addOpen makes it visible to find.
QvFlowsmithApp::QvFlowsmithApp(int32_t customerId, int32_t applicationId, const char* lpszName)
    : m_customerId(customerId), m_applicationId(applicationId), m_name(lpszName != nullptr ? lpszName : "")
{
}

// The destructor does not take the object off the open list. Call removeOpen before deleting an
// open object, or find would read freed memory.
QvFlowsmithApp::~QvFlowsmithApp()
{
    ClearItems(&m_savedResPerms);
    ClearItems(&m_workingResPerms);
    ClearItems(&m_savedImports);
    ClearItems(&m_workingImports);
}

// Both ids must match, since the same application id may occur under another customer. The pointer
// returned is the open object itself, not a copy.
QvFlowsmithApp* QvFlowsmithApp::find(int32_t customerId, int32_t applicationId)
{
    for (QvFlowsmithApp* app : g_OpenList)
        if (app->m_customerId == customerId && app->m_applicationId == applicationId)
            return app;
    return nullptr;
}

// The pair of ids is not checked for an entry already there; with two of the same pair, find gives
// the one opened first.
void QvFlowsmithApp::addOpen(QvFlowsmithApp* pApp)
{
    if (pApp != nullptr)
        g_OpenList.push_back(pApp);
}

// Compares the pointers, not the ids. An object that is not in the list is no error.
void QvFlowsmithApp::removeOpen(QvFlowsmithApp* pApp)
{
    auto it = std::find(g_OpenList.begin(), g_OpenList.end(), pApp);
    if (it != g_OpenList.end())
        g_OpenList.erase(it);
}

size_t QvFlowsmithApp::openCount()
{
    return g_OpenList.size();
}

// A null array leaves its list alone, while an array that begins with its end element empties it.
// Every array needs an end element, as no length is passed.
void QvFlowsmithApp::setImportLists(const QvImportEntry* pSaved, const QvImportEntry* pWorking)
{
    if (pSaved != nullptr) {
        ClearItems(&m_savedImports);
        // Version 0 ends the saved list but not the working one: the element {7, 100, 0} stops
        // this loop, yet becomes an item in the loop below.
        for (const QvImportEntry* e = pSaved; e->customerId != 0 && e->applicationId != 0 && e->version != 0; ++e)
            m_savedImports.push_back(new QvImportedApp(e->customerId, e->applicationId, e->version));
    }
    if (pWorking != nullptr) {
        ClearItems(&m_workingImports);
        for (const QvImportEntry* e = pWorking; e->customerId != 0 && e->applicationId != 0; ++e)
            m_workingImports.push_back(new QvImportedApp(e->customerId, e->applicationId, e->version));
    }
}

// Ends its arrays by the same rules as setImportLists; a list id or count of 0 does not end them.
void QvFlowsmithApp::setResPermLists(const QvResPermEntry* pSaved, const QvResPermEntry* pWorking)
{
    if (pSaved != nullptr) {
        ClearItems(&m_savedResPerms);
        for (const QvResPermEntry* e = pSaved; e->customerId != 0 && e->applicationId != 0 && e->version != 0; ++e)
            m_savedResPerms.push_back(
                new QvAppRPLItem(e->customerId, e->applicationId, e->version, e->listId, e->count));
    }
    if (pWorking != nullptr) {
        ClearItems(&m_workingResPerms);
        for (const QvResPermEntry* e = pWorking; e->customerId != 0 && e->applicationId != 0; ++e)
            m_workingResPerms.push_back(
                new QvAppRPLItem(e->customerId, e->applicationId, e->version, e->listId, e->count));
    }
}

int QvFlowsmithApp::writeImportList()
{
    return QvAppImpInterface::Update(m_customerId, m_applicationId, m_opened.m_version, m_workingImports);
}

int QvFlowsmithApp::writeResPermList()
{
    return QvAppRPLInterface::Update(m_customerId, m_applicationId, m_opened.m_version, m_workingResPerms);
}

namespace {

// The copy is a new object because both lists delete their items; sharing one pointer would delete
// it twice.
QvImportedApp* Clone(const QvImportedApp& item)
{
    return new QvImportedApp(item.GetCustomerId(), item.GetApplicationId(), item.GetVersion());
}

QvAppRPLItem* Clone(const QvAppRPLItem& item)
{
    return new QvAppRPLItem(item.GetCustomerId(), item.GetApplicationId(), item.GetVersion(), item.GetRplId(),
                            item.GetCount());
}

template <class Item>
void CopyItems(const std::vector<Item*>& from, std::vector<Item*>* pTo)
{
    // Without this, copying a list onto itself would delete the items before they were read.
    if (&from == pTo)
        return;
    ClearItems(pTo);
    for (const Item* item : from)
        pTo->push_back(Clone(*item));
}

// Equal counts, and every item of the first list has an equal in the second.
template <class Item>
bool ListsDiffer(const std::vector<Item*>& saved, const std::vector<Item*>& working)
{
    // The loop below looks from the saved side alone, so an item added to the working list would
    // go unnoticed without this comparison.
    if (saved.size() != working.size())
        return true;
    // Order does not count: saved {A, B} against working {B, A} is no change, while {A, B} against
    // {A, C} is one, because B finds no equal.
    for (const Item* s : saved) {
        bool found = false;
        for (const Item* w : working)
            found = found || s->Equals(*w);
        if (!found)
            return true;
    }
    return false;
}

}  // namespace

// The target list is replaced as a whole and gets copies, so later changes to one list do not
// reach the other.
void QvFlowsmithApp::copyImportList(ListCopy direction)
{
    if (direction == ListCopy::WorkingToSaved)
        CopyItems(m_workingImports, &m_savedImports);
    else
        CopyItems(m_savedImports, &m_workingImports);
}

void QvFlowsmithApp::copyResPermList(ListCopy direction)
{
    if (direction == ListCopy::WorkingToSaved)
        CopyItems(m_workingResPerms, &m_savedResPerms);
    else
        CopyItems(m_savedResPerms, &m_workingResPerms);
}

bool QvFlowsmithApp::importListChanged() const
{
    return ListsDiffer(m_savedImports, m_workingImports);
}

bool QvFlowsmithApp::resPermListChanged() const
{
    return ListsDiffer(m_savedResPerms, m_workingResPerms);
}

// Null puts the table's own lookup back.
void QvFlowsmithApp::SetStateRowFinder(QvStateRowFinder finder)
{
    g_FindStateRow = finder != nullptr ? finder : FindInStateTable;
}

namespace {

int FindStateRow(const QvAppState& key)
{
    return g_FindStateRow(key) ? static_cast<int>(QV_OK) : static_cast<int>(QV_STATE_NO_ROW);
}

}  // namespace

int QvFlowsmithApp::getState()
{
    // The usage has to be refreshed before the row is looked up, because the key it is written
    // into decides which row matches.
    int result = CLDAP::GetInstance()->RetrieveInUseState(m_customerId, m_applicationId, 0, &m_state);
    if (result != QV_OK)
        return result;
    return FindStateRow(m_state);
}

// Reads none of this object's members, so the target need not be open. The profile search fills
// the key for the session's user, then the usage is refreshed in it, and the completed key is
// looked up.
int QvFlowsmithApp::getTargetState(int32_t customerId, int32_t applicationId, int32_t version, QvAppState* pKey)
{
    if (pKey == nullptr)
        return QV_ERR_EXCEPTION;
    int result = QvAppProfileInterface::SearchAppProfileState(customerId, applicationId, version, pKey,
                                                              g_Session.userId.c_str());
    if (result != QV_OK)
        return result;
    result = CLDAP::GetInstance()->RetrieveInUseState(customerId, applicationId, 0, pKey);
    if (result != QV_OK)
        return result;
    return FindStateRow(*pKey);
}

void QvFlowsmithApp::FillRecord(QvAppRecord* pRecord) const
{
    if (pRecord == nullptr)
        return;
    // Clears what the caller's record held before, so that bytes the profile does not set go out
    // as zero.
    std::memset(pRecord, 0, sizeof(*pRecord));
    m_opened.CopyToExport(pRecord);
    // Comes after the export so that the next design file's path is the one that stands. A path
    // too long for the field is cut, and the field still ends with a zero.
    lstrcpynA(pRecord->edFilePath, m_newEdPath.c_str(), static_cast<int>(sizeof(pRecord->edFilePath)));
}
