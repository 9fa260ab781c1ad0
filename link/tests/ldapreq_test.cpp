// The texts of directory requests and the parsing of result lines.
#include "ldapreq.h"

#include <mfc/afx.h>

#include <cstring>
#include <string>

#include "cldap.h"
#include "linklog.h"
#include "linktest.h"

namespace {

using RequestTextTest = LogFolderTest;

TEST_F(RequestTextTest, AttributeValueListJoinsItemsWithTheirSeparators)
{
    CAttrValList one;
    one.Add("appname", "Sales", true);
    EXPECT_EQ(one.GetText(), "appname~{value}~Sales");

    CAttrValList list;
    // The casts choose the overload for each type. The last argument tells whether the item ends
    // the list: false adds "~{attrib}~" behind it, true adds nothing.
    list.Add("volumeid", int32_t(3), false);
    list.Add("lockinguser", std::string("U1"), false);
    list.Add("flag", int16_t(-1), false);
    // This time is above 2,147,483,647, so a detour through a signed 32-bit number would spoil it.
    list.Add("lockingdatetime", time_t(4102444800LL), false);
    list.Add("appname", "Sales", true);
    EXPECT_EQ(list.GetText(),
              "volumeid~{value}~3~{attrib}~lockinguser~{value}~U1~{attrib}~flag~{value}~-1~{attrib}~"
              "lockingdatetime~{value}~4102444800~{attrib}~appname~{value}~Sales");
    EXPECT_FALSE(list.IsRefused());
}

// A value that contained a separator would be read as further attributes, so "~{" alone is enough
// for a refusal. The length limit covers the whole item: "appdescr~{value}~" has 17 characters, so
// 494 more make 511, which passes, and 495 make 512, which does not.
TEST_F(RequestTextTest, ValueHoldingASeparatorOrTooLongIsRefusedNamingOnlyTheAttribute)
{
    OpenLog(LOG_ERRORS, 0);
    const struct {
        const char* label;
        std::string value;
        bool refused;
    } kCases[] = {
        {"separator", "x~{attrib}~visible~{value}~1", true},
        {"opening only", "a~{b", true},
        {"tilde alone", "a~b{c", false},
        {"item of 511", std::string(511 - std::strlen("appdescr~{value}~"), 'v'), false},
        {"item of 512", std::string(512 - std::strlen("appdescr~{value}~"), 'v'), true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        CAttrValList list;
        list.Add("appname", "Sales", false);
        list.Add("appdescr", c.value, true);
        EXPECT_EQ(list.IsRefused(), c.refused);
        if (c.refused) {
            EXPECT_EQ(list.RefusedAttribute(), "appdescr");
            // A refused value leaves no trace in the text, so the caller has to ask IsRefused
            // before sending.
            EXPECT_EQ(list.GetText().find(c.value), std::string::npos);
        }
    }
    CloseLog();
    std::string log = LogText();
    EXPECT_NE(log.find("CAttrValList::Add - refused the value of attribute: appdescr\n"), std::string::npos);
    // "visible" occurs only in the first refused value, which makes it a marker for a leak into
    // the log.
    EXPECT_EQ(log.find("visible"), std::string::npos) << "the value is never logged";
}

TEST_F(RequestTextTest, AttributeListReplacesItselfAndDropsNamesThatDoNotFit)
{
    CAttrList list;
    // The first argument is the number of names that follow and has to agree with them. This form
    // starts the list anew on each call.
    list.Add(3, "a", "b", "c");
    EXPECT_STREQ(list.GetBuffer(), "a,b,c");
    list.Add(2, "appprofid", "appname");
    EXPECT_STREQ(list.GetBuffer(), "appprofid,appname");
    list.Add("more", true);
    EXPECT_STREQ(list.GetBuffer(), "appprofid,appnamemore") << "the one-name form appends as told";

    OpenLog(LOG_ERRORS, 0);
    // Names of 127 characters: seven with their commas and an eighth make
    // 1,023 characters exactly.
    std::string n(127, 'x');
    const char* p = n.c_str();
    // 8 names of 127 characters and 7 commas are 1,016 + 7 = 1,023.
    list.Add(8, p, p, p, p, p, p, p, p);
    EXPECT_EQ(std::strlen(list.GetBuffer()), 1023u);
    list.Add("z", true);
    EXPECT_EQ(std::strlen(list.GetBuffer()), 1023u) << "a name that does not fit is dropped";
    CAttrList dropped;
    // As the eighth of nine, the name needs 128 characters with its comma, and 7 * 128 + 128 =
    // 1,024 is one too many. What stays is 896 characters, the comma after the seventh name
    // included.
    dropped.Add(9, p, p, p, p, p, p, p, p, "last");
    EXPECT_EQ(std::strlen(dropped.GetBuffer()), 7u * 128u)
        << "the eighth name needs its comma, so it and those after it are dropped";
    CAttrList longName;
    // "b" would fit by itself but is dropped too, because the adding stops at the first name that
    // does not fit.
    longName.Add(2, std::string(128, 'y').c_str(), "b");
    EXPECT_STREQ(longName.GetBuffer(), "") << "a name over 127 characters does not fit";
    CloseLog();
    EXPECT_NE(LogText().find("CAttrList::Add - could not add attribute: z to list\n"), std::string::npos);
    EXPECT_NE(LogText().find("CAttrList::Add - could not add attribute: " + n + " to list\n"), std::string::npos);
}

TEST_F(RequestTextTest, FilterConditionsByOperator)
{
    CLdapFilter filter("APPIMP");
    EXPECT_EQ(filter.GetText(), "(&(objectclass=APPIMP))");
    filter.AddCondition("customerid", 1, LDAP_OP_EQUAL);
    // LDAP filters have no strict comparison, so "greater than 5" is sent as "not less than or
    // equal to 5". LDAP_OP_LESS is turned round in the same way.
    filter.AddCondition("appvernum", 5, LDAP_OP_GREATER);
    EXPECT_EQ(filter.GetText(), "(&(objectclass=APPIMP)(customerid=1)(!(appvernum<=5)))");

    filter.Reset("APPPROFILE");
    filter.AddCondition("a", 2, LDAP_OP_GREATER_OR_EQUAL);
    filter.AddCondition("b", -3, LDAP_OP_LESS_OR_EQUAL);
    filter.AddCondition("c", "x", LDAP_OP_LESS);
    filter.AddCondition("d", "y", LDAP_OP_EQUAL);
    EXPECT_EQ(filter.GetText(), "(&(objectclass=APPPROFILE)(a>=2)(b<=-3)(!(c>=x))(d=y))");
    EXPECT_FALSE(filter.IsRefused());
    // Reset without a class leaves no text at all, not even the enclosing "(&".
    filter.Reset();
    EXPECT_EQ(filter.GetText(), "");
}

TEST_F(RequestTextTest, FilterTextValuesAreEscaped)
{
    // Each special character becomes a backslash and its two hex digits. Sent as it is, the first
    // value would close its condition and begin another one.
    const struct {
        const char* value;
        const char* sent;
    } kCases[] = {
        {"*)(x=*", "\\2A\\29\\28x=\\2A"},
        {"a(b", "a\\28b"},
        {"C:\\x", "C:\\5Cx"},
        {"plain", "plain"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        CLdapFilter filter("APPPROFILE");
        filter.AddCondition("appname", c.value, LDAP_OP_EQUAL);
        EXPECT_EQ(filter.GetText(), std::string("(&(objectclass=APPPROFILE)(appname=") + c.sent + "))");
    }
}

TEST_F(RequestTextTest, OverlongConditionOrUnknownOperatorIsRefused)
{
    CLdapFilter filter("APPPROFILE");
    filter.AddCondition("appname", std::string(1020, 'n').c_str(), LDAP_OP_EQUAL);
    EXPECT_TRUE(filter.IsRefused());
    EXPECT_EQ(filter.RefusedAttribute(), "appname");
    // The refused condition is missing, but what remains is a valid filter that matches every
    // entry of the class. Callers must therefore check IsRefused before they search.
    EXPECT_EQ(filter.GetText(), "(&(objectclass=APPPROFILE))");

    CLdapFilter unknown("APPPROFILE");
    // 6 is not among the known operators, and the condition is refused instead of being sent with
    // a guessed comparison.
    unknown.AddCondition("appid", 1, 6);
    EXPECT_TRUE(unknown.IsRefused());
    // A refusal lasts until the next Reset, so a filter object can be used again after one.
    unknown.Reset("APPPROFILE");
    EXPECT_FALSE(unknown.IsRefused());
}

TEST_F(RequestTextTest, DistinguishedNames)
{
    // The pairs form one name component joined by "+", in the order given, and the wide base name
    // follows after a comma.
    EXPECT_EQ(MakeEntryDn({{"appid", 12}, {"customerid", 1}}, L"o=quorvane"), "appid=12+customerid=1,o=quorvane");
    EXPECT_EQ(MakeEntryDn({{"appimpid", 1}, {"customerid", 1}, {"appvernum", 2}, {"impedappid", 3},
                           {"impedcustid", 4}},
                          L"dc=x"),
              "appimpid=1+customerid=1+appvernum=2+impedappid=3+impedcustid=4,dc=x");
    // A name too long for its buffer gives an empty string, not a shortened name that might denote
    // another entry.
    EXPECT_EQ(MakeEntryDn({{"appid", 1}}, std::wstring(1100, L's').c_str()), "");
}

TEST_F(RequestTextTest, ParsersTakeOneValueEachAndShortenTheRest)
{
    // Each parser removes its value and the separator behind it from the text, so calls must
    // follow the order of the attributes. After the last value the text is empty and the answer is
    // 0.
    std::string rest = "12~{value}~abc";
    int32_t number = 0;
    std::string text = "old";
    EXPECT_EQ(CLDAP::ParseInt(rest, &number), 1);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(CLDAP::ParseString(rest, &text), 1);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(CLDAP::ParseString(rest, &text), 0);
    EXPECT_EQ(text, "abc") << "nothing changes after 0";

    // Two separators in a row enclose an empty value. It counts as a value and gives 1, so the
    // positions of the later ones do not shift.
    rest = "a~{value}~~{value}~c";
    CString s1, s2, s3, s4 = "kept";
    EXPECT_EQ(CLDAP::ParseCString(rest, &s1), 1);
    EXPECT_EQ(CLDAP::ParseCString(rest, &s2), 1);
    EXPECT_EQ(CLDAP::ParseCString(rest, &s3), 1);
    EXPECT_EQ(CLDAP::ParseCString(rest, &s4), 0);
    EXPECT_STREQ(s1, "a");
    EXPECT_STREQ(s2, "");
    EXPECT_STREQ(s3, "c");
    EXPECT_STREQ(s4, "kept");

    rest = " -7x~{value}~junk~{value}~4102444800~{value}~-1";
    int32_t a = 0, b = 5;
    time_t t = 0, u = 0;
    EXPECT_EQ(CLDAP::ParseInt(rest, &a), 1);
    // Text without a number still counts as a value: the answer is 1 and the 5 becomes 0.
    EXPECT_EQ(CLDAP::ParseInt(rest, &b), 1);
    EXPECT_EQ(CLDAP::ParseTime(rest, &t), 1);
    // The null target consumes nothing, since the next call still finds the -1.
    EXPECT_EQ(CLDAP::ParseInt(rest, nullptr), 0);
    EXPECT_EQ(CLDAP::ParseTime(rest, &u), 1);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(static_cast<long long>(t), 4102444800LL);
    EXPECT_EQ(u, -1);
}

TEST_F(RequestTextTest, MultiValuesSplitAtTheirOwnSeparator)
{
    std::string line = "Vol_F1~{mv}~Vol_F11~{value}~next";
    std::string first;
    // The outer separator has to be split first. The "~{mv}~" inside the value is left for the MV
    // parsers, which then work on the extracted text.
    ASSERT_EQ(CLDAP::ParseString(line, &first), 1);
    EXPECT_EQ(line, "next");
    std::string part;
    int32_t n = 0;
    EXPECT_EQ(CLDAP::ParseStringMV(first, &part), 1);
    EXPECT_EQ(part, "Vol_F1");
    std::string numbers = "3~{mv}~4";
    EXPECT_EQ(CLDAP::ParseIntMV(numbers, &n), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(CLDAP::ParseIntMV(numbers, &n), 1);
    EXPECT_EQ(n, 4);
    CString c;
    std::string mv = "x~{mv}~y";
    EXPECT_EQ(CLDAP::ParseCStringMV(mv, &c), 1);
    EXPECT_STREQ(c, "x");
    char buffer[4] = {};
    // The count of 3 leaves the last of the four zeroed bytes alone, so the buffer stays
    // terminated.
    EXPECT_EQ(CLDAP::ParseCharsMV(mv, buffer, 3), 1);
    EXPECT_STREQ(buffer, "y");
}

TEST_F(RequestTextTest, ParseCharsCopiesAtMostNAndPadsWithZeros)
{
    char buffer[8];
    std::memset(buffer, 'Q', sizeof(buffer));
    // The value has eight characters but only five are copied. The remaining "fgh" is consumed
    // with it, so the next call starts at "ab".
    std::string rest = "abcdefgh~{value}~ab";
    EXPECT_EQ(CLDAP::ParseChars(rest, buffer, 5), 1);
    EXPECT_EQ(std::string(buffer, 6), "abcdeQ") << "no terminator when the value has n characters or more";
    EXPECT_EQ(CLDAP::ParseChars(rest, buffer, 5), 1);
    // The 5 bytes are filled up with zeros after "ab", and the sixth still holds its 'Q'.
    EXPECT_EQ(std::string(buffer, 6), std::string("ab\0\0\0Q", 6));
    EXPECT_EQ(CLDAP::ParseChars(rest, buffer, 5), 0);
    EXPECT_EQ(CLDAP::ParseChars(rest, nullptr, 5), 0);
}

TEST_F(RequestTextTest, HexForms)
{
    const unsigned char bytes[] = {0x0A, 0xFF};
    char text[5];
    HexEncode(bytes, text, 2);
    EXPECT_STREQ(text, "0AFF");
    unsigned char decoded[3] = {1, 1, 1};
    // The count is in hex digits, so 4 gives two bytes plus a zero behind them, for which the
    // buffer needs room. Lower case digits are accepted.
    EXPECT_EQ(HexDecode("0aff", decoded, 4), 1);
    EXPECT_EQ(decoded[0], 0x0A);
    EXPECT_EQ(decoded[1], 0xFF);
    EXPECT_EQ(decoded[2], 0);

    unsigned char eight[17];
    std::memset(eight, 0xEE, sizeof(eight));
    // The text ends after 16 of the 32 digits announced. The call fails, but the eight bytes
    // decoded up to there are already in the buffer, so its content means nothing after a 0.
    EXPECT_EQ(HexDecode("0011223344556677", eight, 32), 0);
    EXPECT_EQ(eight[7], 0x77);
    EXPECT_EQ(eight[8], 0xEE) << "no terminator after a failure";

    EXPECT_EQ(HexDecode("0G", decoded, 2), 0);
    EXPECT_EQ(HexDecode("00", decoded, 3), 0) << "an odd count";
    EXPECT_EQ(HexDecode("00", decoded, 0), 0);
}

}  // namespace
