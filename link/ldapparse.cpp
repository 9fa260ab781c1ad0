// Parsers of the directory's result lines.
#include <mfc/afx.h>

#include <cstdlib>
#include <cstring>

#include "cldap.h"
#include "ldapreq.h"

namespace {

// Takes the next value off the rest; false when the rest is empty.
bool NextValue(std::string& rest, const char* separator, std::string& value)
{
    // A separator at the very end leaves nothing behind it, so "5~{value}~" yields "5" and then
    // false: an empty last value reads as the end of the line.
    if (rest.empty())
        return false;
    size_t at = rest.find(separator);
    if (at == std::string::npos) {
        // The swap moves the old contents of value into rest, so rest must be cleared for the next
        // call to see the end.
        value.swap(rest);
        rest.clear();
    } else {
        value = rest.substr(0, at);
        rest.erase(0, at + std::strlen(separator));
    }
    return true;
}

// Text that does not start with a number stores 0 and still returns 1; the result tells only
// whether a value was there.
int ParseIntBy(std::string& rest, int32_t* pValue, const char* separator)
{
    std::string value;
    if (pValue == nullptr || !NextValue(rest, separator, value))
        return 0;
    *pValue = std::atoi(value.c_str());
    return 1;
}

int ParseStringBy(std::string& rest, std::string* pValue, const char* separator)
{
    std::string value;
    // The null test comes first, so a call without a target leaves rest untouched.
    if (pValue == nullptr || !NextValue(rest, separator, value))
        return 0;
    pValue->swap(value);
    return 1;
}

int ParseCStringBy(std::string& rest, CString* pValue, const char* separator)
{
    std::string value;
    if (pValue == nullptr || !NextValue(rest, separator, value))
        return 0;
    *pValue = value.c_str();
    return 1;
}

// Fills all n bytes, padding with zeros. With n = 4, "ab" gives two letters and two zeros, while
// "abcdef" gives "abcd" with no terminator, so a caller that wants a string needs one byte more
// than n.
int ParseCharsBy(std::string& rest, char* pBuffer, int n, const char* separator)
{
    std::string value;
    if (pBuffer == nullptr || n < 0 || !NextValue(rest, separator, value))
        return 0;
    size_t count = value.size() < static_cast<size_t>(n) ? value.size() : static_cast<size_t>(n);
    std::memcpy(pBuffer, value.data(), count);
    std::memset(pBuffer + count, 0, static_cast<size_t>(n) - count);
    return 1;
}

}  // namespace

int CLDAP::ParseInt(std::string& rest, int32_t* pValue)
{
    return ParseIntBy(rest, pValue, LDAP_SEP_VALUE);
}

// Splits at the inner separator alone. On "1~{mv}~2" it stores 1 and leaves "2", whereas ParseInt
// would take the whole text and lose the 2.
int CLDAP::ParseIntMV(std::string& rest, int32_t* pValue)
{
    return ParseIntBy(rest, pValue, LDAP_SEP_MV);
}

// Read whole, so that a time past 2038 is not cut to 32 bits.
int CLDAP::ParseTime(std::string& rest, time_t* pValue)
{
    std::string value;
    if (pValue == nullptr || !NextValue(rest, LDAP_SEP_VALUE, value))
        return 0;
    *pValue = static_cast<time_t>(std::strtoll(value.c_str(), nullptr, 10));
    return 1;
}

int CLDAP::ParseString(std::string& rest, std::string* pValue)
{
    return ParseStringBy(rest, pValue, LDAP_SEP_VALUE);
}

int CLDAP::ParseStringMV(std::string& rest, std::string* pValue)
{
    return ParseStringBy(rest, pValue, LDAP_SEP_MV);
}

int CLDAP::ParseCString(std::string& rest, CString* pValue)
{
    return ParseCStringBy(rest, pValue, LDAP_SEP_VALUE);
}

int CLDAP::ParseCStringMV(std::string& rest, CString* pValue)
{
    return ParseCStringBy(rest, pValue, LDAP_SEP_MV);
}

int CLDAP::ParseChars(std::string& rest, char* pBuffer, int n)
{
    return ParseCharsBy(rest, pBuffer, n, LDAP_SEP_VALUE);
}

int CLDAP::ParseCharsMV(std::string& rest, char* pBuffer, int n)
{
    return ParseCharsBy(rest, pBuffer, n, LDAP_SEP_MV);
}
