// The directory client: wrappers of the directory bean, the kept error list,
// and the lists and queries the exports and sessions ask for.
#include "cldap.h"

#include <voxhaven/vxcom.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "appstate.h"
#include "caos.h"
#include "ldapreq.h"
#include "linkbstr.h"
#include "linklog.h"
#include "qvregkey.h"
#include "session.h"

// Keeps one logged-in directory bean and turns searches, writes and locks into calls on it. Init
// fetches the suffix through CAOS, logs in and remembers its arguments, which Reconnect replays
// after a lost connection. A query builds a filter, runs Search and reads lines with GetNext; the
// typed lists parse those lines and leave through HandOut as a block for FreeList. GetNext takes
// no search handle, so one result is read before the next search starts. LogLastError copies the
// bean's errors into m_LastErrors, which the paging in RetrieveApplicationList and the lookup
// methods consult.
CLDAP* CLDAP::s_pInstance = nullptr;

namespace {

// Lets the log show whether a value was given without showing the value itself.
const char* Redacted(const wchar_t* lpszSecret)
{
    return lpszSecret != nullptr && lpszSecret[0] != L'\0' ? "(set)" : "(none)";
}

// A list array of count elements and a zero one after them.
template <class Entry>
int HandOut(const std::vector<Entry>& entries, Entry** ppEntries)
{
    // calloc supplies the closing zero element, so three entries take four slots and an empty list
    // still yields a valid block. The entries are copied as raw bytes and must hold no pointers of
    // their own. The block belongs to the caller, who returns it through FreeList; when memory
    // runs out, *ppEntries is left as it was.
    Entry* array = static_cast<Entry*>(std::calloc(entries.size() + 1, sizeof(Entry)));
    if (array == nullptr)
        return QV_ERR_NO_MEMORY;
    if (!entries.empty())
        std::memcpy(array, entries.data(), entries.size() * sizeof(Entry));
    *ppEntries = array;
    return QV_OK;
}

QvTime LocalTime(time_t value)
{
    QvTime result = {};
    // A negative time counts as 0, because _localtime64_s refuses negative values. If the
    // conversion fails, the caller gets an all-zero structure. The fields keep the conventions of
    // struct tm: months start at 0 and years count from 1900.
    __time64_t t = static_cast<__time64_t>(value < 0 ? 0 : value);
    struct tm local;
    if (_localtime64_s(&local, &t) != 0)
        return result;
    result.tm_sec = local.tm_sec;
    result.tm_min = local.tm_min;
    result.tm_hour = local.tm_hour;
    result.tm_mday = local.tm_mday;
    result.tm_mon = local.tm_mon;
    result.tm_year = local.tm_year;
    result.tm_wday = local.tm_wday;
    result.tm_yday = local.tm_yday;
    result.tm_isdst = local.tm_isdst;
    return result;
}

}  // namespace

// Creating the instance only tries to create the bean. The directory can be used once Init has
// logged in.
CLDAP* CLDAP::GetInstance()
{
    if (s_pInstance == nullptr)
        s_pInstance = new CLDAP;
    return s_pInstance;
}

// Releases the bean together with the remembered login, so a new instance cannot reconnect until
// Init has succeeded again.
void CLDAP::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// A bean that cannot be created is no failure here: every call says so.
CLDAP::CLDAP()
{
    try {
        CLSID clsid;
        if (SUCCEEDED(CLSIDFromProgID(L"" VX_PROGID_LDAPBEAN, &clsid)))
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVxLDAPBean,
                             reinterpret_cast<void**>(&m_pBean));
    } catch (...) {
        m_pBean = nullptr;
        LogMessage(LOG_ERRORS, "Failed to instantiate CLDAP object, hr = %x\n", static_cast<unsigned>(E_FAIL));
    }
}

CLDAP::~CLDAP()
{
    if (m_pBean != nullptr)
        m_pBean->Release();
    SysFreeString(m_bstrContextID);
    SysFreeString(m_bstrSuffix);
    SysFreeString(m_bstrServer);
}

// Works in a fixed order: certificate and SSL, suffix, login, context id, then SSL off unless the
// level is 1. The password token is not used; Login receives a single blank in its place. Only a
// successful run stores the arguments, so after a failed one Reconnect still replays the last
// login that worked.
HRESULT CLDAP::Init(const wchar_t* lpszServer, const wchar_t* lpszUserId, const wchar_t* /*lpszPasswordToken*/,
                    const wchar_t* lpszLocationId, const wchar_t* lpszContextId)
{
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::Init, CLDAP object doesn't exist!\n");
        return E_FAIL;
    }
    // Has to precede the suffix request further down, because CAOS asks CLDAP for the server name
    // when it holds none itself.
    ReplaceBstr(&m_bstrServer, lpszServer);
    LogMessage(LOG_DETAILS, "CLDAP::Init, ContextID: %s\n", Redacted(lpszContextId));

    // A failed step decides the result even when the closing SetSSL succeeds.
    HRESULT failure = S_OK;
    HRESULT hr = S_OK;
    char certFolder[260] = "";
    try {
        if (g_Session.sslLevel > 0) {
            QvReadRegistryFolder(QV_REGISTRY_KEY, "BinDir", certFolder, sizeof(certFolder));
            // Only the certificate installed for this system will do; the
            // component refuses a secure connection without the name.
            if (g_Session.systemName.empty())
                LogMessage(LOG_ERRORS, "CLDAP::Init, no system name: the secure connection will be refused\n");
            CLinkBstr certName{g_Session.systemName};
            // The certificate name is set before SSL is switched on. If it fails, SetSSL(1) is not
            // tried, and the failure also keeps the login below from running.
            hr = m_pBean->SetCertificateName(certName);
            if (FAILED(hr)) {
                LogMessage(LOG_ERRORS, "CLDAP::Init, SetCertificateName failed, hr=%x\n", static_cast<unsigned>(hr));
                failure = hr;
            } else {
                hr = m_pBean->SetSSL(1);
                if (FAILED(hr)) {
                    LogMessage(LOG_ERRORS, "CLDAP::Init, SetSSL(1) failed, hr=%x\n", static_cast<unsigned>(hr));
                    failure = hr;
                }
            }
        }
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::Init, CLDAP COM threw exception!\n");
        return E_FAIL;
    }

    // The suffix is the base that Login, Search and Lock hand to the bean, so there is no point in
    // going on without it.
    if (CAOS::GetInstance()->GetLdapSuffix(&m_bstrSuffix) != QV_OK) {
        LogMessage(LOG_ERRORS, "CLDAP::Init to retrieve LDAP suffix from AOS\n");
        return E_FAIL;
    }

    // When SSL was asked for and could not be set up, no login is attempted, so the login never
    // falls back to an unsecured connection.
    if (failure == S_OK) {
        if (lpszContextId == nullptr || lpszContextId[0] == L'\0') {
            LogMessage(LOG_ERRORS, "CLDAP::Init No Context ID specified!\n");
            failure = hr = E_FAIL;
        } else {
            LogMessage(LOG_ERRORS, "CLDAP::Init Login Info: SSL Port: %d, SSL Level: %d, CertDBPath: %s\n",
                       g_Session.sslPort, g_Session.sslLevel, certFolder);
            CLinkBstr server(lpszServer), folder{std::string(certFolder)}, user(lpszUserId),
                location(lpszLocationId), password(L" "), context(lpszContextId);
            try {
                hr = m_pBean->Login(1, server, 389, g_Session.sslPort, folder, m_bstrSuffix, user, location,
                                    password, context);
            } catch (...) {
                LogMessage(LOG_ERRORS, "CLDAP::Init, CLDAP COM threw exception!\n");
                hr = E_FAIL;
            }
            if (FAILED(hr)) {
                LogMessage(LOG_ERRORS, "CLDAP::Init failed, hr=%x\n", static_cast<unsigned>(hr));
                // The bean's reason, so that a refused login says why.
                LogLastError("CLDAP::Init");
                failure = hr;
            } else {
                try {
                    // The old id is freed and cleared first, because the bean overwrites the
                    // pointer without freeing it. Reconnect comes through here repeatedly and
                    // would leak one string each time.
                    SysFreeString(m_bstrContextID);
                    m_bstrContextID = nullptr;
                    // Later calls use the id the bean reports, while m_loginContext keeps the one
                    // passed in, which is what a new login needs.
                    hr = m_pBean->GetContextID(&m_bstrContextID);
                } catch (...) {
                    LogMessage(LOG_ERRORS, "CLDAP::GetContextID, CLDAP COM threw exception!\n");
                    hr = E_FAIL;
                }
                if (FAILED(hr)) {
                    LogMessage(LOG_ERRORS, "CLDAP::Init failed to get context ID from LDAP COM, hr=%x\n",
                               static_cast<unsigned>(hr));
                    failure = hr;
                }
            }
        }
    }

    // Level 2 keeps the secure connection for the login only.
    if (g_Session.sslLevel != 1) {
        // Level 0 comes here as well as level 2, and so does a login that failed, which is how hr
        // gets overwritten after the real outcome is known.
        try {
            hr = m_pBean->SetSSL(0);
        } catch (...) {
            LogMessage(LOG_ERRORS, "CLDAP::Init, CLDAP COM threw exception!\n");
            hr = E_FAIL;
        }
    }
    // With no earlier failure the last hr decides. A SetSSL(0) that fails therefore makes Init
    // fail, and the login is not remembered even though the bean accepted it.
    const HRESULT result = FAILED(failure) ? failure : hr;
    if (SUCCEEDED(result)) {
        m_loginServer = lpszServer ? lpszServer : L"";
        m_loginUser = lpszUserId ? lpszUserId : L"";
        m_loginLocation = lpszLocationId ? lpszLocationId : L"";
        // Needs no null test, unlike the three above: a null or empty context has already set
        // failure to E_FAIL and cannot reach this block.
        m_loginContext = lpszContextId;
        m_bLoggedIn = true;
        m_bConnectionLost = false;
    }
    return result;
}

// Asks the bean directly and leaves m_LastErrors alone, so Search can test for a lost connection
// without disturbing the errors kept for callers. An error list that cannot be read counts as not
// holding the code.
bool CLDAP::LastErrorHolds(long code)
{
    IVxErrorCollection* errors = nullptr;
    if (FAILED(GetLastError(&errors)) || errors == nullptr)
        return false;
    bool found = false;
    long count = 0;
    if (SUCCEEDED(errors->get_Count(&count))) {
        for (long i = 0; i < count && !found; ++i) {
            IVxErrorEntry* entry = nullptr;
            // An entry that cannot be fetched is passed over, so one bad entry does not hide the
            // code in a later one.
            if (FAILED(errors->Item(i, &entry)) || entry == nullptr)
                continue;
            long entryCode = 0;
            found = SUCCEEDED(entry->get_Code(&entryCode)) && entryCode == code;
            entry->Release();
        }
    }
    errors->Release();
    return found;
}

// A restarted directory leaves the bean's connection dead: the session's own
// login makes a new one. A failed attempt leaves the bean without a session,
// so the next call tries again instead of failing for good.
bool CLDAP::Reconnect()
{
    // Before the first successful Init there are no remembered arguments to replay.
    if (!m_bLoggedIn)
        return false;
    // Init assigns these same members when it succeeds, so it is given pointers into copies and
    // not into the strings it is about to change.
    const std::wstring server = m_loginServer, user = m_loginUser, location = m_loginLocation,
                       context = m_loginContext;
    LogMessage(LOG_ERRORS, "CLDAP::Reconnect, the directory connection was lost; logging in again\n");
    // Init discards its password parameter, so the empty text here changes nothing.
    m_bConnectionLost = FAILED(Init(server.c_str(), user.c_str(), L"", location.c_str(), context.c_str()));
    if (m_bConnectionLost)
        LogMessage(LOG_ERRORS, "CLDAP::Reconnect, the directory is still unreachable\n");
    return !m_bConnectionLost;
}

// Acts only when an earlier Reconnect failed, which is what sets the flag. Add, Modify, Delete,
// Lock and Unlock call it before their own request, but they do not repeat a request that fails.
// Its result is not checked, so if the directory is still away the request itself reports the
// failure.
void CLDAP::ReconnectIfLost()
{
    if (m_bConnectionLost)
        Reconnect();
}

HRESULT CLDAP::Add(const std::string& dn, const std::string& attrValList, std::string* pReturned)
{
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::Add, CLDAP object doesn't exist!");
        return E_FAIL;
    }
    ReconnectIfLost();
    CLinkBstr bstrDn(dn), list(attrValList), returned;
    try {
        HRESULT hr = m_pBean->Add(m_bstrContextID, bstrDn, list, returned.Out());
        // The returned text is copied out whatever hr says, so the caller must check the result
        // before using it.
        if (pReturned != nullptr)
            *pReturned = returned.Ansi();
        return hr;
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::Add, CLDAP COM threw exception!\n");
        return E_FAIL;
    }
}

// A search only reads, so one that met a lost connection is made again once
// over a new one.
HRESULT CLDAP::Search(const std::string& filter, const char* lpszAttrList, const char* lpszOrderBy, long nScope,
                      short nFlag)
{
    HRESULT hr = SearchOnce(filter, lpszAttrList, lpszOrderBy, nScope, nFlag);
    // The order of the tests matters. The flag spares a query of the bean's errors when the loss
    // is already known, and Reconnect stands last so that it runs only for a lost connection.
    // Other failures, such as a size limit, go back unchanged, and their lines can still be read.
    // If the login fails, the first search's hr is returned.
    if (FAILED(hr) && m_pBean != nullptr && (m_bConnectionLost || LastErrorHolds(VX_CODE_SERVER_DOWN)) &&
        Reconnect())
        hr = SearchOnce(filter, lpszAttrList, lpszOrderBy, nScope, nFlag);
    return hr;
}

// Makes a single attempt with the suffix as the search base. Null attribute or order texts are
// sent as empty strings.
HRESULT CLDAP::SearchOnce(const std::string& filter, const char* lpszAttrList, const char* lpszOrderBy,
                          long nScope, short nFlag)
{
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::Search, CLDAP object doesn't exist!\n");
        return E_FAIL;
    }
    CLinkBstr bstrFilter(filter), attributes(std::string(lpszAttrList ? lpszAttrList : "")),
        order(std::string(lpszOrderBy ? lpszOrderBy : ""));
    try {
        return m_pBean->Search(m_bstrSuffix, nScope, bstrFilter, attributes, nFlag, order, 0, m_bstrContextID);
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::Search, CLDAP COM threw exception!\n");
        return E_FAIL;
    }
}

// There are three outcomes: a failed HRESULT, success with *pGot true and a line, or success with
// *pGot false at the end of the result. Loops must test both, since success alone does not mean
// that *pLine was written.
HRESULT CLDAP::GetNext(std::string* pLine, bool* pGot)
{
    *pGot = false;
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::GetNext, CLDAP object doesn't exist!");
        return E_FAIL;
    }
    CLinkBstr line;
    try {
        HRESULT hr = m_pBean->GetNext(line.Out());
        // A null string marks the end of the result. An empty but non-null line still counts as a
        // line.
        if (SUCCEEDED(hr) && !line.IsNull()) {
            *pLine = line.Ansi();
            *pGot = true;
        }
        return hr;
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::GetNext, CLDAP COM threw exception!\n");
        return E_FAIL;
    }
}

// Reconnects beforehand if a loss is known, but does not look for a lost connection after a
// failure as Search does. The caller sees the bean's HRESULT and can fetch the reason through
// LogLastError.
HRESULT CLDAP::Modify(const std::string& dn, const std::string& attrValList)
{
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::Modify CLDAP object doesn't exist!");
        return E_FAIL;
    }
    ReconnectIfLost();
    CLinkBstr bstrDn(dn), list(attrValList);
    try {
        return m_pBean->Modify(bstrDn, list, m_bstrContextID);
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::Modify, CLDAP COM threw exception!\n");
        return E_FAIL;
    }
}

HRESULT CLDAP::Delete(const std::string& dn)
{
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::Delete, CLDAP object doesn't exist!");
        return E_FAIL;
    }
    ReconnectIfLost();
    CLinkBstr bstrDn(dn);
    try {
        return m_pBean->Delete(bstrDn, m_bstrContextID);
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::Delete, CLDAP COM threw exception!\n");
        return E_FAIL;
    }
}

// Takes the lock and then reads one result line that carries two paths. Both path pointers may be
// null when the caller has no use for them.
HRESULT CLDAP::Lock(int32_t customerId, int32_t applicationId, const std::string& lockText, std::string* pFirstPath,
                    std::string* pSecondPath)
{
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::Lock, CLDAP object doesn't exist!");
        return E_FAIL;
    }
    ReconnectIfLost();
    CLinkBstr text(lockText);
    HRESULT hr;
    try {
        // The 0 before the context id is what sets this call apart from Unlock, which sends 1 to
        // the same bean method.
        hr = m_pBean->Lock(m_bstrSuffix, 2, customerId, applicationId, text, 0, m_bstrContextID);
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::Lock, CLDAP COM threw exception!\n");
        return E_FAIL;
    }
    if (FAILED(hr))
        return hr;
    std::string line;
    bool got = false;
    HRESULT next = GetNext(&line, &got);
    if (FAILED(next)) {
        LogMessage(LOG_ERRORS, "CLDAP::Lock, Could not retrieve NewEDPath + OldEDPath");
        return next;
    }
    // Success without a line is accepted, and both path strings then stay as the caller left them.
    // Callers should clear them beforehand if they need to notice this.
    if (!got)
        return hr;
    LogMessage(LOG_DETAILS, "CLDAP::Lock, Returned -> %s\n", line.c_str());
    std::string first, second;
    // The two parts are taken from the line in turn and held in locals, so the caller's strings
    // change together or not at all.
    if (ParseString(line, &first) && ParseString(line, &second)) {
        LogMessage(LOG_DETAILS,
                   "CLDAP::Lock, Successfully parsed LDAP search results -> NewEDPath:%s  OldEDPath:%s",
                   first.c_str(), second.c_str());
        if (pFirstPath != nullptr)
            *pFirstPath = first;
        if (pSecondPath != nullptr)
            *pSecondPath = second;
        return hr;
    }
    LogMessage(LOG_ERRORS, "CLDAP::Lock, Could not parse LDAP search results for NewEDPath + OldEDPath");
    return E_FAIL;
}

HRESULT CLDAP::Unlock(int32_t customerId, int32_t applicationId, const std::string& lockText)
{
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::Unlock, CLDAP object doesn't exist!");
        return E_FAIL;
    }
    ReconnectIfLost();
    CLinkBstr text(lockText);
    try {
        return m_pBean->Lock(m_bstrSuffix, 2, customerId, applicationId, text, 1, m_bstrContextID);
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::Unlock, CLDAP COM threw exception!\n");
        return E_FAIL;
    }
}

// Inside this class the plain name GetLastError means this method and not the Windows function,
// which would need a leading "::". The caller releases the collection.
HRESULT CLDAP::GetLastError(IVxErrorCollection** ppErrors)
{
    if (m_pBean == nullptr) {
        LogMessage(LOG_ERRORS, "CLDAP::GetLastError, CLDAP object doesn't exist!");
        return E_FAIL;
    }
    try {
        return m_pBean->GetLastError(ppErrors);
    } catch (...) {
        LogMessage(LOG_ERRORS, "CLDAP::GetLastError, CLDAP COM threw exception!\n");
        return E_FAIL;
    }
}

// Call it right after a failed request, while the bean still holds that request's errors. The kept
// list is cleared first, so IsLastError and FindLastErrorByAttribute answer for the latest logged
// failure only. If the bean's errors cannot be read, the list stays empty.
void CLDAP::LogLastError(const char* lpszModule)
{
    m_LastErrors.clear();
    IVxErrorCollection* errors = nullptr;
    if (FAILED(GetLastError(&errors)) || errors == nullptr)
        return;
    long count = 0;
    if (SUCCEEDED(errors->get_Count(&count))) {
        for (long i = 0; i < count; ++i) {
            IVxErrorEntry* entry = nullptr;
            if (FAILED(errors->Item(i, &entry)) || entry == nullptr)
                continue;
            long code = 0, level = 0;
            CLinkBstr attribute, text1, text2;
            entry->get_Code(&code);
            entry->get_Level(&level);
            entry->get_Attribute(attribute.Out());
            entry->get_Text1(text1.Out());
            entry->get_Text2(text2.Out());
            entry->Release();
            std::string a = attribute.Ansi(), t1 = text1.Ansi(), t2 = text2.Ansi();
            if (lpszModule != nullptr)
                LogMessage(LOG_ERRORS, "Module: %s Code: %ld, Level:%ld, Attribute:%s, Text1:%s, Text2:%s.\n",
                           lpszModule, code, level, a.c_str(), t1.c_str(), t2.c_str());
            else
                LogMessage(LOG_ERRORS, "LDAP COM Error: Code: %ld, Level:%ld, Attribute:%s, Text1:%s, Text2:%s.\n",
                           code, level, a.c_str(), t1.c_str(), t2.c_str());
            KeepLastError(static_cast<int32_t>(code), static_cast<int32_t>(level), a.c_str(), t1.c_str(),
                          t2.c_str());
        }
    }
    errors->Release();
}

// Returns the first kept error with this code, in the order the bean listed them. *pRecord is
// written only when the result is 1.
int CLDAP::IsLastError(int32_t code, DirectoryErrorRecord* pRecord) const
{
    if (pRecord == nullptr)
        return 0;
    for (const DirectoryErrorRecord& kept : m_LastErrors) {
        if (kept.code == code) {
            *pRecord = kept;
            return 1;
        }
    }
    return 0;
}

// The comparison respects case and runs against the kept copy, which KeepLastError may have
// shortened; an attribute name longer than that field never matches.
int CLDAP::FindLastErrorByAttribute(const char* lpszAttribute, DirectoryErrorRecord* pRecord) const
{
    if (pRecord == nullptr || lpszAttribute == nullptr)
        return 0;
    for (const DirectoryErrorRecord& kept : m_LastErrors) {
        if (std::strcmp(kept.attribute, lpszAttribute) == 0) {
            *pRecord = kept;
            return 1;
        }
    }
    return 0;
}

void CLDAP::ClearLastErrors()
{
    m_LastErrors.clear();
}

void CLDAP::KeepLastError(int32_t code, int32_t level, const char* attribute, const char* text1, const char* text2)
{
    DirectoryErrorRecord record = {};
    record.code = code;
    record.level = level;
    // lstrcpynA copies at most one character fewer than the field holds and always terminates it,
    // so long texts are cut and do not overflow.
    lstrcpynA(record.attribute, attribute ? attribute : "", sizeof(record.attribute));
    lstrcpynA(record.text1, text1 ? text1 : "", sizeof(record.text1));
    lstrcpynA(record.text2, text2 ? text2 : "", sizeof(record.text2));
    m_LastErrors.push_back(record);
}

// Collects the whole result before any parsing starts. If reading breaks off, the lines gathered
// so far remain in *pLines, so the caller must go by the return code.
int CLDAP::SearchAll(const char* lpszModule, const std::string& filter, const char* lpszAttrList,
                     std::vector<std::string>* pLines)
{
    pLines->clear();
    if (FAILED(Search(filter, lpszAttrList))) {
        LogLastError(lpszModule);
        return QV_ERR_NO_BEAN;
    }
    for (;;) {
        std::string line;
        bool got = false;
        if (FAILED(GetNext(&line, &got))) {
            LogMessage(LOG_ERRORS, "%s, could not read a result line\n", lpszModule);
            return QV_ERR_NO_BEAN;
        }
        if (!got)
            return QV_OK;
        pLines->push_back(line);
    }
}

// Reads at most one line. Finding nothing is a success with *pFound false. The caller chooses the
// code for a failed search, while a failed read is always QV_ERR_EXCEPTION.
int CLDAP::SearchFirst(const char* lpszModule, const std::string& filter, const char* lpszAttrList,
                       std::string* pLine, bool* pFound, int searchFailure)
{
    *pFound = false;
    if (FAILED(Search(filter, lpszAttrList))) {
        LogLastError(lpszModule);
        return searchFailure;
    }
    if (FAILED(GetNext(pLine, pFound))) {
        LogMessage(LOG_ERRORS, "%s, could not read a result line\n", lpszModule);
        return QV_ERR_EXCEPTION;
    }
    return QV_OK;
}

int CLDAP::RetrieveLanguageList(QvLanguageEntry** ppEntries)
{
    std::vector<QvLanguageEntry> entries;
    // Without a directory a fixed list stands in, in the same form as a real one, so callers and
    // FreeList need not tell them apart.
    if (g_Session.offline) {
        static const struct {
            int32_t id;
            const char* name;
        } kBuiltIn[] = {{3, "English"}, {5, "French"}, {7, "Polish"}};
        for (const auto& b : kBuiltIn) {
            QvLanguageEntry e = {};
            e.promptLanguageId = e.localLanguageId = b.id;
            e.customerId = 1;
            lstrcpynA(e.name, b.name, sizeof(e.name));
            e.modificationNumber = 1;
            entries.push_back(e);
        }
        return HandOut(entries, ppEntries);
    }
    CLdapFilter filter("LOCALLANGUAGE");
    filter.AddCondition("customerid", 1, LDAP_OP_EQUAL);
    filter.AddCondition("vpromptlangid", 1, LDAP_OP_GREATER_OR_EQUAL);
    CAttrList attributes;
    // The leading number counts the names that follow, so the two have to change together. The
    // order also fixes the order of the parsing below.
    attributes.Add(5, "vpromptlangid", "locallangid", "customerid", "locallangname", "modnum");
    std::vector<std::string> lines;
    int result = SearchAll("CLDAP::RetrieveLanguageList", filter.GetText(), attributes.GetBuffer(), &lines);
    if (result != QV_OK)
        return result;
    for (std::string& rest : lines) {
        QvLanguageEntry e = {};
        // Each parse takes the next field off the front of rest, so the chain must follow the
        // attribute list exactly. A line that fails at any field is dropped and the others are
        // kept.
        if (ParseInt(rest, &e.promptLanguageId) && ParseInt(rest, &e.localLanguageId) &&
            ParseInt(rest, &e.customerId) && ParseChars(rest, e.name, 30) && ParseInt(rest, &e.modificationNumber))
            entries.push_back(e);
    }
    return HandOut(entries, ppEntries);
}

int CLDAP::RetrieveVolumeList(QvVolumeEntry** ppEntries)
{
    std::vector<QvVolumeEntry> entries;
    if (g_Session.offline) {
        for (int32_t number : {1, 2, 11}) {
            QvVolumeEntry e = {};
            e.volumeNumber = number;
            lstrcpynA(e.text, std::to_string(number).c_str(), 5);
            entries.push_back(e);
        }
        return HandOut(entries, ppEntries);
    }
    CLdapFilter filter("MMFSVOLUME");
    CAttrList attributes;
    attributes.Add(1, "volumenum");
    std::vector<std::string> lines;
    int result = SearchAll("CLDAP::RetrieveVolumeList", filter.GetText(), attributes.GetBuffer(), &lines);
    if (result != QV_OK)
        return result;
    for (std::string& rest : lines) {
        std::string values;
        if (!ParseString(rest, &values))
            continue;
        std::string value;
        // One result line can carry several values of the attribute, and each value may give a
        // volume. Nothing removes duplicates, so a volume named by two values is listed twice.
        while (ParseStringMV(values, &value)) {
            // A value without "_F", or without a number after it, names no
            // volume; taking it would invent one (or end the list at 0).
            size_t at = value.find("_F");
            if (at == std::string::npos) {
                LogMessage(LOG_DETAILS, "CLDAP::RetrieveVolumeList, skipped the value %s\n", value.c_str());
                continue;
            }
            // Takes what follows the first "_F": "X_F12" gives "12", volume 12 and the text "12".
            // atoi stops at the first character that is no digit, so "X_F7a" gives volume 7 with
            // the text "7a".
            std::string after = value.substr(at + 2);
            QvVolumeEntry e = {};
            e.volumeNumber = std::atoi(after.c_str());
            if (e.volumeNumber <= 0) {
                LogMessage(LOG_DETAILS, "CLDAP::RetrieveVolumeList, skipped the value %s\n", value.c_str());
                continue;
            }
            // The limit of 5 includes the terminator, so the text keeps four characters at most;
            // the number above is read from the uncut string.
            lstrcpynA(e.text, after.c_str(), 5);
            entries.push_back(e);
        }
    }
    return HandOut(entries, ppEntries);
}

int CLDAP::RetrieveResPermList(QvResPermListEntry** ppEntries)
{
    std::vector<QvResPermListEntry> entries;
    if (g_Session.offline) {
        static const struct {
            int32_t id;
            const char* name;
        } kBuiltIn[] = {{6, "RPL 1"}, {4, "RPL 2"}};
        for (const auto& b : kBuiltIn) {
            QvResPermListEntry e = {};
            e.listId = b.id;
            lstrcpynA(e.name, b.name, sizeof(e.name));
            entries.push_back(e);
        }
        return HandOut(entries, ppEntries);
    }
    CLdapFilter filter("RESTRICTIONPERMISSION");
    CAttrList attributes;
    attributes.Add(2, "rplname", "rplid");
    std::vector<std::string> lines;
    int result = SearchAll("CLDAP::RetrieveResPermList", filter.GetText(), attributes.GetBuffer(), &lines);
    if (result != QV_OK)
        return result;
    for (std::string& rest : lines) {
        QvResPermListEntry e = {};
        // The name comes before the id here, as in the attribute list, although listId is the
        // first field filled for the built-in entries.
        if (ParseChars(rest, e.name, 25) && ParseInt(rest, &e.listId))
            entries.push_back(e);
    }
    return HandOut(entries, ppEntries);
}

// Only the existence of a match matters, so each search reads one line and its content is ignored.
// If either search fails, the state is not touched.
int CLDAP::RetrieveInUseState(int32_t customerId, int32_t applicationId, int32_t /*unused*/, QvAppState* pState)
{
    CLdapFilter imports("APPIMP");
    imports.AddCondition("impedappid", applicationId, LDAP_OP_EQUAL);
    imports.AddCondition("impedcustid", customerId, LDAP_OP_EQUAL);
    std::string line;
    bool imported = false;
    int result = SearchFirst("CLDAP::RetrieveInUseState (AppImp)", imports.GetText(), "appimpid", &line, &imported,
                             QV_ERR_NO_BEAN);
    if (result != QV_OK)
        return result;

    CLdapFilter services("APPSERVICEPROFILE");
    services.AddCondition("appid", applicationId, LDAP_OP_EQUAL);
    services.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    bool assigned = false;
    result = SearchFirst("CLDAP::RetrieveInUseState (AppServiceProfile)", services.GetText(), "serviceacdn", &line,
                         &assigned, QV_ERR_NO_BEAN);
    if (result != QV_OK)
        return result;
    if (pState != nullptr)
        pState->SetUsage((imported ? QV_USAGE_IMPORTED : 0) | (assigned ? QV_USAGE_ASSIGNED : 0));
    return QV_OK;
}

int CLDAP::RetrieveApplicationList(QvAppListEntry** ppEntries, int32_t mode, int32_t customerId,
                                   int32_t applicationId)
{
    std::vector<QvAppListEntry> entries;
    if (g_Session.offline) {
        char folder[260];
        // A missing program folder gives an empty list and not an error.
        if (QueryProgDir(folder, QV_REGISTRY_KEY) != QV_OK)
            return HandOut(entries, ppEntries);
        WIN32_FIND_DATAA found;
        // The pattern is appended as it is, so the folder text has to end in a backslash already.
        HANDLE search = FindFirstFileA((std::string(folder) + "*.ed").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                std::string name = found.cFileName;
                size_t dot = name.rfind('.');
                // The pattern's short names also match ".edx"; only ".ed" is a design file.
                if (dot == std::string::npos || lstrcmpiA(name.c_str() + dot, ".ed") != 0)
                    continue;
                QvAppListEntry e = {};
                e.customerId = 1;
                e.applicationId = 1;
                // Cuts at the last dot, so "a.b.ed" is listed as "a.b". The comparison above
                // ignores case, so "PLAN.ED" is accepted too. Offline entries share the ids 1, and
                // only the name tells them apart.
                lstrcpynA(e.name, name.substr(0, dot).c_str(), sizeof(e.name));
                e.volumeId = 1;
                entries.push_back(e);
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        return HandOut(entries, ppEntries);
    }

    CAttrList attributes;
    attributes.Add(11, "appprofid", "customerid", "appname", "appdescr", "lockingpc", "lockinguser",
                   "lockingdatetime", "volumeid", "importable", "compiledok", "appvernum");
    CLdapFilter filter("APPPROFILE");
    filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    filter.AddCondition("visible", 1, LDAP_OP_EQUAL);
    int32_t lastId = -1;
    for (;;) {
        bool morePages = false;
        // Sorting by appprofid is what makes paging work, because the next page asks for ids above
        // the highest one seen. If page one ends at id 9 with the size limit reached, page two is
        // filtered to ids greater than 9.
        if (FAILED(Search(filter.GetText(), attributes.GetBuffer(), "appprofid"))) {
            LogLastError("CLDAP::RetrieveApplicationList");
            DirectoryErrorRecord record;
            // Relies on LogLastError having just refilled the kept errors. A size limit is
            // reported as a failed search, but its lines can still be read; any other failure ends
            // the call and drops what was collected.
            if (!IsLastError(VX_CODE_SIZE_LIMIT, &record))
                return QV_ERR_NO_BEAN;
            morePages = true;
        }
        // Only lines past the last id seen count, so a page the directory
        // repeats adds nothing and ends the paging.
        int32_t pageStart = lastId;
        bool progress = false;
        for (;;) {
            std::string rest;
            bool got = false;
            if (FAILED(GetNext(&rest, &got))) {
                LogMessage(LOG_ERRORS, "CLDAP::RetrieveApplicationList, could not read a result line\n");
                return QV_ERR_NO_BEAN;
            }
            if (!got)
                break;
            QvAppListEntry e = {};
            time_t locked = 0;
            int32_t importable = 0, compiled = 0, version = 0;
            if (!(ParseInt(rest, &e.applicationId) && ParseInt(rest, &e.customerId) && ParseChars(rest, e.name, 60) &&
                  ParseChars(rest, e.description, 255) && ParseChars(rest, e.lockingPc, 30) &&
                  ParseChars(rest, e.lockingUser, 39) && ParseTime(rest, &locked) && ParseInt(rest, &e.volumeId) &&
                  ParseInt(rest, &importable) && ParseInt(rest, &compiled) && ParseInt(rest, &version)))
                continue;
            // Compares with the value from the start of the page and not with the moving lastId,
            // so lines arriving out of order within one page, such as 7 and then 5, are both kept.
            if (e.applicationId <= pageStart)
                continue;
            // Progress and lastId are updated before the importable filter. A page whose lines are
            // all filtered out must still move the paging forward, or the list would end too
            // early.
            progress = true;
            if (e.applicationId > lastId)
                lastId = e.applicationId;
            // The importable list leaves out applications not marked importable and also the
            // asking application itself, which is recognised by customer and application id
            // together.
            if (mode == LDAP_LIST_IMPORTABLE &&
                (importable == 0 || (e.customerId == customerId && e.applicationId == applicationId)))
                continue;
            e.lockingTime = LocalTime(locked == -1 ? 0 : locked);
            entries.push_back(e);
        }
        if (!morePages)
            break;
        if (!progress) {
            LogMessage(LOG_ERRORS, "CLDAP::RetrieveApplicationList, a page brought no new line; the list ends\n");
            break;
        }
        // The conditions are rebuilt from nothing for each page; adding to the old filter would
        // pile up one lower bound per page.
        filter.Reset("APPPROFILE");
        filter.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
        filter.AddCondition("visible", 1, LDAP_OP_EQUAL);
        filter.AddCondition("appprofid", lastId, LDAP_OP_GREATER);
    }
    return HandOut(entries, ppEntries);
}

// Looks the application up by id and by name and compares the answers. Both searches demand the
// same customer and a visible entry. *pVersion is written only for QV_APP_FOUND.
int CLDAP::QueryApplicationExists(int32_t customerId, int32_t applicationId, int32_t* pVersion,
                                  const char* lpszName)
{
    CLdapFilter byId("APPPROFILE");
    byId.AddCondition("appprofid", applicationId, LDAP_OP_EQUAL);
    byId.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    byId.AddCondition("visible", 1, LDAP_OP_EQUAL);
    CLdapFilter byName("APPPROFILE");
    byName.AddCondition("customerid", customerId, LDAP_OP_EQUAL);
    byName.AddCondition("appname", lpszName ? lpszName : "", LDAP_OP_EQUAL);
    byName.AddCondition("visible", 1, LDAP_OP_EQUAL);
    // Tested before either search, so a name that cannot be put into a filter causes no directory
    // traffic at all.
    if (byName.IsRefused()) {
        LogMessage(LOG_ERRORS, "CLDAP::QueryApplicationExists, the name cannot be sent\n");
        return QV_ERR_EXCEPTION;
    }
    const char* attributes = "appprofid,appvernum";

    std::string idLine, nameLine;
    bool foundById = false, foundByName = false;
    int result = SearchFirst("CLDAP::QueryApplicationExists (Id)", byId.GetText(), attributes, &idLine, &foundById,
                             QV_ERR_QUERY);
    if (result != QV_OK)
        return result;
    result = SearchFirst("CLDAP::QueryApplicationExists (Name)", byName.GetText(), attributes, &nameLine,
                         &foundByName, QV_ERR_QUERY);
    if (result != QV_OK)
        return result;
    int32_t idApp = 0, idVersion = 0, nameApp = 0, nameVersion = 0;
    // A line that does not parse counts as not found, which can turn the outcome into a conflict
    // or QV_APP_NOT_FOUND.
    if (foundById && !(ParseInt(idLine, &idApp) && ParseInt(idLine, &idVersion)))
        foundById = false;
    if (foundByName && !(ParseInt(nameLine, &nameApp) && ParseInt(nameLine, &nameVersion)))
        foundByName = false;
    if (!foundById && !foundByName)
        return QV_APP_NOT_FOUND;
    // Both searches must lead to the same application and version. If the id leads to 12 and the
    // name to 15, the answer falls through to QV_APP_ID_CONFLICT.
    if (foundById && foundByName && idApp == nameApp && idVersion == nameVersion) {
        if (pVersion != nullptr)
            *pVersion = idVersion;
        return QV_APP_FOUND;
    }
    // Here only the name was found, so it belongs to an application with another id. An id that is
    // found without the name, or with a differing match, gives the id conflict below.
    if (!foundById)
        return QV_APP_NAME_CONFLICT;
    return QV_APP_ID_CONFLICT;
}

int CLDAP::FreeList(void* pEntries)
{
    // Pairs with the calloc in HandOut and takes null without harm. One call frees the whole list,
    // since the entries lie in a single block.
    std::free(pEntries);
    return QV_OK;
}
