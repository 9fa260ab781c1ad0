// The directory client: qvlink's only road to the server's directory, through
// the directory bean. Thin wrappers hand the bean its texts by slot and
// return its HRESULT; the list and query operations on top of them build a
// request, read every result line and answer qvlink result codes. The kept
// error list holds the bean's latest error collection, which callers search
// by code or by attribute.
#pragma once

#include <oaidl.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "qvlink.h"

class CString;
class QvAppState;
struct IVxLDAPBean;
struct IVxErrorCollection;

// One entry of the kept error list; texts are cut to fit and stay terminated.
struct DirectoryErrorRecord {
    int32_t code;
    int32_t level;
    char attribute[64];
    char text1[256];
    char text2[256];
};

// Directory error codes that the exports map to their own results.
enum {
    LDAP_ERR_DATABASE_FULL = 60656,
    LDAP_ERR_DISK_FULL = 60657,
    LDAP_ERR_MULTIMEDIA_FULL = 60658,
};

// The mode of the application list that lists what can be imported.
const int32_t LDAP_LIST_IMPORTABLE = 4;

class CLDAP {
public:
    // The one client, created on first use.
    static CLDAP* GetInstance();
    // Deletes it at the end of the session.
    static void DestroyInstance();

    BSTR GetServer() const { return m_bstrServer; }
    BSTR GetContextID() const { return m_bstrContextID; }
    BSTR GetSuffix() const { return m_bstrSuffix; }
    bool HasBean() const { return m_pBean != nullptr; }

    // Wrappers: the bean's HRESULT, or E_FAIL without a bean or when the
    // call raised an exception.
    HRESULT Init(const wchar_t* lpszServer, const wchar_t* lpszUserId, const wchar_t* lpszPasswordToken,
                 const wchar_t* lpszLocationId, const wchar_t* lpszContextId);
    HRESULT Add(const std::string& dn, const std::string& attrValList, std::string* pReturned);
    HRESULT Search(const std::string& filter, const char* lpszAttrList, const char* lpszOrderBy = "",
                   long nScope = 2, short nFlag = 0);
    // *pGot is false after the last line.
    HRESULT GetNext(std::string* pLine, bool* pGot);
    HRESULT Modify(const std::string& dn, const std::string& attrValList);
    HRESULT Delete(const std::string& dn);
    HRESULT Lock(int32_t customerId, int32_t applicationId, const std::string& lockText, std::string* pFirstPath,
                 std::string* pSecondPath);
    HRESULT Unlock(int32_t customerId, int32_t applicationId, const std::string& lockText);
    HRESULT GetLastError(IVxErrorCollection** ppErrors);

    // Replaces the kept error list by the bean's latest error collection,
    // logging each entry under the module name (or as a bean error).
    void LogLastError(const char* lpszModule);
    // 1 and the first kept entry with this code copied out; 0 when there is
    // none or no record to copy into.
    int IsLastError(int32_t code, DirectoryErrorRecord* pRecord) const;
    // The same by attribute name, exactly.
    int FindLastErrorByAttribute(const char* lpszAttribute, DirectoryErrorRecord* pRecord) const;
    void ClearLastErrors();
    void KeepLastError(int32_t code, int32_t level, const char* attribute, const char* text1, const char* text2);

    // Lists and queries; qvlink result codes. Lists are calloc'ed arrays with
    // a zero element at the end, released by FreeList.
    int RetrieveLanguageList(QvLanguageEntry** ppEntries);
    int RetrieveVolumeList(QvVolumeEntry** ppEntries);
    int RetrieveResPermList(QvResPermListEntry** ppEntries);
    int RetrieveInUseState(int32_t customerId, int32_t applicationId, int32_t unused, QvAppState* pState);
    int RetrieveApplicationList(QvAppListEntry** ppEntries, int32_t mode, int32_t customerId,
                                int32_t applicationId);
    int QueryApplicationExists(int32_t customerId, int32_t applicationId, int32_t* pVersion, const char* lpszName);
    static int FreeList(void* pEntries);

    // Parsers of a result line: each takes the next value off the rest of the
    // line (up to "~{value}~", or "~{mv}~" for the MV forms), shortens the
    // rest and converts the value. 1 when a value was taken; 0, with nothing
    // changed, when the rest is empty or the destination is null.
    static int ParseInt(std::string& rest, int32_t* pValue);
    static int ParseIntMV(std::string& rest, int32_t* pValue);
    static int ParseTime(std::string& rest, time_t* pValue);
    static int ParseString(std::string& rest, std::string* pValue);
    static int ParseStringMV(std::string& rest, std::string* pValue);
    static int ParseCString(std::string& rest, CString* pValue);
    static int ParseCStringMV(std::string& rest, CString* pValue);
    // At most n characters copied and the rest of the n zero-filled; no
    // terminator when the value has n or more characters, so callers give
    // n+1 zeroed bytes.
    static int ParseChars(std::string& rest, char* pBuffer, int n);
    static int ParseCharsMV(std::string& rest, char* pBuffer, int n);

private:
    CLDAP();
    ~CLDAP();
    CLDAP(const CLDAP&) = delete;
    CLDAP& operator=(const CLDAP&) = delete;

    // Search, then every line; lines are collected as they stand. 36 for a
    // failed search (after LogLastError with the module) or a failed line.
    int SearchAll(const char* lpszModule, const std::string& filter, const char* lpszAttrList,
                  std::vector<std::string>* pLines);
    // The first line of a search: 0 with *pFound, 36 for a failed search,
    // 60 for a failed line.
    int SearchFirst(const char* lpszModule, const std::string& filter, const char* lpszAttrList,
                    std::string* pLine, bool* pFound, int searchFailure);
    HRESULT SearchOnce(const std::string& filter, const char* lpszAttrList, const char* lpszOrderBy, long nScope,
                       short nFlag);
    // Whether the bean's latest error collection holds this code.
    bool LastErrorHolds(long code);
    // Logs in again with the session's own login, once per call; false when
    // there is none or the directory is still unreachable.
    bool Reconnect();
    // Before a call that must not be sent twice: a session whose connection
    // was lost and not yet made again tries once more first.
    void ReconnectIfLost();

    IVxLDAPBean* m_pBean = nullptr;
    BSTR m_bstrContextID = nullptr;
    BSTR m_bstrSuffix = nullptr;
    BSTR m_bstrServer = nullptr;
    std::vector<DirectoryErrorRecord> m_LastErrors;
    // The session's login, to make it again after the directory restarted;
    // it holds no password (a login resumes the session's context).
    bool m_bLoggedIn = false;
    bool m_bConnectionLost = false;
    std::wstring m_loginServer, m_loginUser, m_loginLocation, m_loginContext;
    static CLDAP* s_pInstance;
};
