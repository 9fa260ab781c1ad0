// The texts of directory requests: the attribute/value list of an add or
// modify, the attribute list of a search, the search filter, the names of
// entries, and the hexadecimal form of raw bytes. The separators below are
// the protocol's own and cannot be escaped, so a value that holds one is
// refused rather than sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <string>

#define LDAP_SEP_VALUE "~{value}~"
#define LDAP_SEP_ATTRIB "~{attrib}~"
#define LDAP_SEP_MV "~{mv}~"

// An item of an attribute/value list and a filter condition are at most
// these lengths; longer ones are refused.
const size_t LDAP_MAX_ITEM = 511;
const size_t LDAP_MAX_CONDITION = 1023;
const size_t LDAP_MAX_DN = 1023;

// The attribute/value list of an add or modify. A refused item (a value
// holding "~{", or an item over 511 characters) is logged with its attribute
// name, never its value, and marks the whole list refused: the operation
// must then send nothing.
class CAttrValList {
public:
    void Add(const char* lpszName, const std::string& value, bool bLast);
    void Add(const char* lpszName, const char* lpszValue, bool bLast);
    void Add(const char* lpszName, int32_t nValue, bool bLast);
    void Add(const char* lpszName, int16_t nValue, bool bLast);
    void Add(const char* lpszName, time_t tValue, bool bLast);

    const std::string& GetText() const { return m_text; }
    bool IsRefused() const { return !m_refused.empty(); }
    // The first refused item's attribute name.
    const std::string& RefusedAttribute() const { return m_refused; }

private:
    void AddItem(const char* lpszName, const std::string& value, bool bLast);

    std::string m_text;
    std::string m_refused;
};

// The comma list of attribute names of a search. Names that do not fit in
// 1023 characters are dropped with a logged line; the search goes on with
// the shorter list.
class CAttrList {
public:
    CAttrList();
    // Empties the list, then appends the names in order, the last without
    // a comma.
    void Add(int nCount, ...);
    void Add(const char* lpszName, bool bLast);

    const char* GetBuffer() const { return m_szList; }

private:
    bool Append(const char* lpszName, bool bLast);

    char m_szList[1024];
};

// Condition operators of a filter.
enum {
    LDAP_OP_EQUAL = 1,
    LDAP_OP_GREATER_OR_EQUAL = 2,
    LDAP_OP_LESS_OR_EQUAL = 3,
    LDAP_OP_LESS = 4,
    LDAP_OP_GREATER = 5,
};

// A search filter "(&(objectclass=<class>)<conditions>)". Text values are
// escaped as filter strings require. A refused condition (over 1023
// characters, or an unknown operator) is logged with its attribute name and
// marks the filter refused: the search must then not be made.
class CLdapFilter {
public:
    explicit CLdapFilter(const char* lpszObjectClass);
    // Restarts the filter: empty without a class, else as a new one.
    void Reset(const char* lpszObjectClass = nullptr);
    void AddCondition(const char* lpszName, int32_t nValue, int nOperator);
    void AddCondition(const char* lpszName, const char* lpszValue, int nOperator);

    const std::string& GetText() const { return m_text; }
    bool IsRefused() const { return !m_refused.empty(); }
    const std::string& RefusedAttribute() const { return m_refused; }

private:
    void Append(const char* lpszName, const std::string& value, int nOperator);

    std::string m_text;
    std::string m_refused;
};

// One attribute=integer part of an entry's name.
struct DnPart {
    const char* name;
    int32_t value;
};

// The parts joined by "+", then "," and the suffix (converted from its wide
// form). Empty when the name would be over 1023 characters.
std::string MakeEntryDn(std::initializer_list<DnPart> parts, const wchar_t* lpszSuffix);

// Two upper-case hexadecimal digits per byte, high nibble first, and a
// terminating zero: lpszOut holds 2n+1 characters.
void HexEncode(const unsigned char* pBytes, char* lpszOut, int n);

// Decodes n digits (even, above 0) into n/2 bytes and a zero byte after
// them; 1 on success. A character that is not a hexadecimal digit gives 0,
// with the bytes decoded so far in place and no terminator.
int HexDecode(const char* lpszText, unsigned char* pBytes, int n);
