// The directory client. So far it holds the kept error list: the entries of
// the directory's latest error collection, which the exports search to turn
// a failure into its "server full" code.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CString;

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

class CLDAP {
public:
    // The one client, created on first use.
    static CLDAP* GetInstance();
    // Deletes it at the end of the session.
    static void DestroyInstance();

    // 1 and the first kept entry with this code copied out; 0 when there is
    // none or no record to copy into.
    int IsLastError(int32_t code, DirectoryErrorRecord* pRecord) const;

    // The kept list's upkeep when a failure's error collection is read:
    // empty it, then keep each entry in the collection's order.
    void ClearLastErrors();
    void KeepLastError(int32_t code, int32_t level, const char* attribute, const char* text1, const char* text2);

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
    CLDAP() = default;
    CLDAP(const CLDAP&) = delete;
    CLDAP& operator=(const CLDAP&) = delete;

    std::vector<DirectoryErrorRecord> m_LastErrors;
    static CLDAP* s_pInstance;
};
