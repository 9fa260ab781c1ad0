// The directory's value escapes, byte by byte: what a filter and a name
// give a meaning is escaped, everything else passes as it is.
#include "ldaptext/ldapescape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string value;
    std::string escaped;
};

TEST(LdapEscape, AFilterValueEscapesWhatAFilterGivesAMeaning)
{
    const Case kCases[] = {
        {"", ""},
        {"plain 123", "plain 123"},
        {"*", "\\2A"},
        {"(", "\\28"},
        {")", "\\29"},
        {"\\", "\\5C"},
        {std::string("\0", 1), "\\00"},
        {std::string("n\0l", 3), "n\\00l"},
        // A value that would otherwise add a condition or match everything.
        {"*)(x=*", "\\2A\\29\\28x=\\2A"},
        {"C:\\x", "C:\\5Cx"},
        // What only a name gives a meaning, and blanks at either end.
        {",+\"<>;=#", ",+\"<>;=#"},
        {" # lead and trail ", " # lead and trail "},
        {"tab\tline\n", "tab\tline\n"},
        // Bytes above 127 pass as they are, also beside an escape.
        {"caf\xE9", "caf\xE9"},
        {"\xFF*\x80", "\xFF\\2A\x80"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("value \"" + c.value + "\"");
        EXPECT_EQ(ldaptext::EscapeFilterValue(c.value), c.escaped);
    }
}

TEST(LdapEscape, ANameValueEscapesWhatANameGivesAMeaning)
{
    const Case kCases[] = {
        {"", ""},
        {"plain 123", "plain 123"},
        {",", "\\,"},
        {"+", "\\+"},
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"<", "\\<"},
        {">", "\\>"},
        {";", "\\;"},
        {"=", "\\="},
        {"a,b+c", "a\\,b\\+c"},
        {"q\"<>;=\\", "q\\\"\\<\\>\\;\\=\\\\"},
        {"\\mmfs\\c1", "\\\\mmfs\\\\c1"},
        // Blanks at either end and "#" at the start; inside they are plain.
        {" ", "\\ "},
        {"  ", "\\ \\ "},
        {" lead and trail ", "\\ lead and trail\\ "},
        {"#first", "\\#first"},
        {"#", "\\#"},
        {"in#side #", "in#side #"},
        {"# a ", "\\# a\\ "},
        // The zero byte and the other control bytes as hexadecimal pairs.
        {std::string("\0", 1), "\\00"},
        {std::string("n\0l", 3), "n\\00l"},
        {"tab\tline\n\x1F", "tab\\09line\\0A\\1F"},
        // What only a filter gives a meaning.
        {"*()", "*()"},
        // Bytes above 127 pass as they are, also at either end and beside
        // an escape.
        {"\xE9t\xE9", "\xE9t\xE9"},
        {"\xA0,\xFF", "\xA0\\,\xFF"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("value \"" + c.value + "\"");
        EXPECT_EQ(ldaptext::EscapeDnValue(c.value), c.escaped);
    }
}

}  // namespace
