/*
 * Escapes text so that an LDAP search filter or a distinguished name reads it as plain data; both
 * functions share one hexadecimal form.
 */
#include "ldaptext/ldapescape.h"

#include <cstring>

namespace ldaptext {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHexPair(std::string& out, unsigned char byte)
{
    // The high half comes first: '*' is 0x2A, so digits 2 and 10 give \2A.
    out += '\\';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
}

}  // namespace

std::string EscapeFilterValue(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        if (c == '*' || c == '(' || c == ')' || c == '\\' || c == '\0')
            AppendHexPair(escaped, static_cast<unsigned char>(c));
        else
            escaped += c;
    }
    return escaped;
}

std::string EscapeDnValue(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const unsigned char byte = static_cast<unsigned char>(c);
        // Control bytes go first: strchr would also match a zero byte, at the end of its own list.
        if (byte < 0x20) {
            AppendHexPair(escaped, byte);
            continue;
        }
        // A blank needs escaping only at either end, '#' only at the start.
        const bool special = std::strchr(",+\"\\<>;=", c) != nullptr || (i == 0 && (c == ' ' || c == '#')) ||
                             (i + 1 == value.size() && c == ' ');
        if (special)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace ldaptext
