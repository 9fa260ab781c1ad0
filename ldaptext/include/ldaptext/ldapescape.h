// The directory's two value escapes, one rule each for every program that
// writes a directory request: the server link, the launcher and the
// stand-in server. Each takes and gives bytes: a value's encoding is its
// caller's, so a byte above 127 passes as it is and reaches the directory
// through the caller's conversion as the character it stands for.
#pragma once

#include <string>

namespace ldaptext {

// A value for an LDAP filter's assertion (RFC 4515): "*", "(", ")", "\" and
// the zero byte as "\" and two upper-case hexadecimal digits, so that a
// value can neither widen a match nor close a condition.
std::string EscapeFilterValue(const std::string& value);

// A value of a distinguished name's attribute (RFC 4514): ",", "+", """,
// "\", "<", ">", ";" and "=" anywhere, a blank or "#" at the start and a
// blank at the end after a "\"; the zero byte and the other control bytes
// below 32 as "\" and two upper-case hexadecimal digits.
std::string EscapeDnValue(const std::string& value);

}  // namespace ldaptext
