// Builders of directory request texts.
#include "ldapreq.h"

#include <ldaptext/ldapescape.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "linklog.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Gives -1 for any other character, the terminating zero included, which HexDecode relies on to
// stop at the end of a short text.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Narrow(const wchar_t* lpszWide)
{
    if (lpszWide == nullptr || lpszWide[0] == L'\0')
        return std::string();
    // Length -1 makes the size count the terminating zero; it is cut off again after the
    // conversion, so the text can be joined to others.
    int size = WideCharToMultiByte(CP_ACP, 0, lpszWide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, lpszWide, -1, &text[0], size, nullptr, nullptr);
    text.resize(static_cast<size_t>(size - 1));
    return text;
}

}  // namespace

void CAttrValList::AddItem(const char* lpszName, const std::string& value, bool bLast)
{
    std::string name = lpszName ? lpszName : "";
    std::string item = name + LDAP_SEP_VALUE + value;
    // All three separators begin with "~{", so one search covers them. The limit counts name and
    // separator too: a 2-character name and the 9 characters of "~{value}~" leave 500 for the
    // value.
    if (value.find("~{") != std::string::npos || item.size() > LDAP_MAX_ITEM) {
        LogMessage(LOG_ERRORS, "CAttrValList::Add - refused the value of attribute: %s\n", name.c_str());
        // A non-empty m_refused is what marks the list refused, so an item without a name needs a
        // placeholder. The first refusal is kept.
        if (m_refused.empty())
            m_refused = name.empty() ? "(unnamed)" : name;
        return;
    }
    m_text += item;
    // Items are joined only by this separator, so bLast must be true for the final item and false
    // for those before it.
    if (!bLast)
        m_text += LDAP_SEP_ATTRIB;
}

void CAttrValList::Add(const char* lpszName, const std::string& value, bool bLast)
{
    AddItem(lpszName, value, bLast);
}

void CAttrValList::Add(const char* lpszName, const char* lpszValue, bool bLast)
{
    AddItem(lpszName, lpszValue ? lpszValue : "", bLast);
}

void CAttrValList::Add(const char* lpszName, int32_t nValue, bool bLast)
{
    AddItem(lpszName, std::to_string(nValue), bLast);
}

void CAttrValList::Add(const char* lpszName, int16_t nValue, bool bLast)
{
    AddItem(lpszName, std::to_string(static_cast<int32_t>(nValue)), bLast);
}

// The whole value is written: a time past 2038 is not cut to 32 bits.
void CAttrValList::Add(const char* lpszName, time_t tValue, bool bLast)
{
    AddItem(lpszName, std::to_string(static_cast<long long>(tValue)), bLast);
}

CAttrList::CAttrList()
{
    // Append finds the end of the list with strlen and writes no terminator, so the buffer has to
    // start as zeros.
    std::memset(m_szList, 0, sizeof(m_szList));
}

void CAttrList::Add(int nCount, ...)
{
    std::memset(m_szList, 0, sizeof(m_szList));
    va_list args;
    va_start(args, nCount);
    for (int i = 0; i < nCount; ++i) {
        // Nothing checks the variable arguments: the caller must pass exactly nCount pointers to
        // char.
        const char* name = va_arg(args, const char*);
        if (!Append(name, i == nCount - 1))
            break;
    }
    va_end(args);
}

void CAttrList::Add(const char* lpszName, bool bLast)
{
    // Unlike the counted form, this one keeps the names already in the list.
    Append(lpszName, bLast);
}

bool CAttrList::Append(const char* lpszName, bool bLast)
{
    const char* name = lpszName ? lpszName : "";
    size_t used = std::strlen(m_szList);
    size_t length = std::strlen(name);
    size_t needed = length + (bLast ? 0 : 1);
    // One byte stays free for the terminator. With 1000 characters used, a 22-character name and
    // its comma just fit; a 23-character name fits only as the last.
    if (length > 127 || used + needed > sizeof(m_szList) - 1) {
        LogMessage(LOG_ERRORS, "CAttrList::Add - could not add attribute: %s to list\n", name);
        return false;
    }
    std::memcpy(m_szList + used, name, length);
    if (!bLast)
        m_szList[used + length] = ',';
    return true;
}

CLdapFilter::CLdapFilter(const char* lpszObjectClass)
{
    Reset(lpszObjectClass);
}

void CLdapFilter::Reset(const char* lpszObjectClass)
{
    m_text.clear();
    m_refused.clear();
    // Without a class the text stays empty, and Append refuses conditions until a Reset names one.
    if (lpszObjectClass == nullptr)
        return;
    std::string text = std::string("(&(objectclass=") + ldaptext::EscapeFilterValue(lpszObjectClass) + "))";
    if (text.size() > LDAP_MAX_CONDITION) {
        LogMessage(LOG_ERRORS, "CLdapFilter - refused the object class\n");
        m_refused = "objectclass";
        return;
    }
    m_text = text;
}

void CLdapFilter::AddCondition(const char* lpszName, int32_t nValue, int nOperator)
{
    Append(lpszName, std::to_string(nValue), nOperator);
}

void CLdapFilter::AddCondition(const char* lpszName, const char* lpszValue, int nOperator)
{
    Append(lpszName, ldaptext::EscapeFilterValue(lpszValue ? lpszValue : ""), nOperator);
}

// Keeps m_text a complete filter after each condition: the final ")" is taken off and the
// condition brings a new one. "(&(objectclass=a))" with n equal to 5 becomes
// "(&(objectclass=a)(n=5))".
void CLdapFilter::Append(const char* lpszName, const std::string& value, int nOperator)
{
    std::string name = lpszName ? lpszName : "";
    std::string condition;
    switch (nOperator) {
    case LDAP_OP_EQUAL:
        condition = "(" + name + "=" + value + "))";
        break;
    case LDAP_OP_GREATER_OR_EQUAL:
        condition = "(" + name + ">=" + value + "))";
        break;
    case LDAP_OP_LESS_OR_EQUAL:
        condition = "(" + name + "<=" + value + "))";
        break;
    case LDAP_OP_LESS:
        // Filter strings have no strict comparison, so "less than 5" is written as not "5 or
        // more": "(!(n>=5))". The last parenthesis here closes the whole filter.
        condition = "(!(" + name + ">=" + value + ")))";
        break;
    case LDAP_OP_GREATER:
        condition = "(!(" + name + "<=" + value + ")))";
        break;
    default:
        break;
    }
    // An unknown operator leaves the condition empty. The test for an empty m_text also protects
    // pop_back below, which needs a character to remove.
    if (condition.empty() || condition.size() > LDAP_MAX_CONDITION || m_text.empty()) {
        LogMessage(LOG_ERRORS, "CLdapFilter::AddCondition - refused the condition on attribute: %s\n", name.c_str());
        if (m_refused.empty())
            m_refused = name.empty() ? "(unnamed)" : name;
        return;
    }
    m_text.pop_back();
    m_text += condition;
}

// Parts a=1 and b=2 with the suffix "o=x" give "a=1+b=2,o=x". Callers must test for an empty
// result before using the name.
std::string MakeEntryDn(std::initializer_list<DnPart> parts, const wchar_t* lpszSuffix)
{
    std::string dn;
    for (const DnPart& part : parts) {
        if (!dn.empty())
            dn += '+';
        dn += std::string(part.name) + "=" + std::to_string(part.value);
    }
    dn += ",";
    dn += Narrow(lpszSuffix);
    if (dn.size() > LDAP_MAX_DN) {
        LogMessage(LOG_ERRORS, "MakeEntryDn - the entry's name is too long\n");
        return std::string();
    }
    return dn;
}

void HexEncode(const unsigned char* pBytes, char* lpszOut, int n)
{
    for (int i = 0; i < n; ++i) {
        lpszOut[2 * i] = kHexDigits[pBytes[i] >> 4];
        lpszOut[2 * i + 1] = kHexDigits[pBytes[i] & 15];
    }
    // A count of 0 or less still yields an empty string.
    lpszOut[2 * (n > 0 ? n : 0)] = '\0';
}

// n counts digits, not bytes, and pBytes needs n/2 + 1 bytes: 16 digits fill 8 bytes and the zero
// after them.
int HexDecode(const char* lpszText, unsigned char* pBytes, int n)
{
    if (lpszText == nullptr || pBytes == nullptr || n <= 0 || n % 2 != 0)
        return 0;
    for (int i = 0; i < n; i += 2) {
        int high = HexValue(lpszText[i]);
        // The high digit is tested before the low one is read, so a text shorter than n fails at
        // its terminator and nothing beyond it is touched.
        if (high < 0)
            return 0;
        int low = HexValue(lpszText[i + 1]);
        if (low < 0)
            return 0;
        pBytes[i / 2] = static_cast<unsigned char>(high * 16 + low);
    }
    pBytes[n / 2] = 0;
    return 1;
}
