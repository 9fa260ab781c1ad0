// The texts of write requests: DNs and attribute/value lists.
#include "request.h"

#include <gtest/gtest.h>
#include <ldaptext/ldapescape.h>

namespace filestore {
namespace {

// A plus sign joins pairs within one Rdn and a comma starts the next, so the first text gives two
// parts of three pairs and one pair. ParseDn replaces what dn held: the second text leaves 4
// parts, not 6.
TEST(RequestTest, DnsAreReadAsRfc4514WritesThem) {
    std::vector<Rdn> dn;
    ASSERT_TRUE(ParseDn("appprofid=12+customerid=1+appvernum=50101,o=vxtest", &dn));
    ASSERT_EQ(2u, dn.size());
    EXPECT_EQ((Rdn{{"appprofid", "12"}, {"customerid", "1"}, {"appvernum", "50101"}}), dn[0]);
    EXPECT_EQ((Rdn{{"o", "vxtest"}}), dn[1]);

    // \5C is the hex escape of a backslash, and names come back in lower case while values keep
    // theirs.
    ASSERT_TRUE(ParseDn("mmfsfileid=\\5Cmmfs\\5Cc1,AppProfId=12 , appvernum=50100,o=vxtest", &dn));
    ASSERT_EQ(4u, dn.size());
    EXPECT_EQ((Rdn{{"mmfsfileid", "\\mmfs\\c1"}}), dn[0]);
    EXPECT_EQ((Rdn{{"appprofid", "12 "}}), dn[1]) << "a blank before the comma belongs to the value";

    ASSERT_TRUE(ParseDn("cn=a\\,b\\+c\\\\d,o=x", &dn));
    EXPECT_EQ("a,b+c\\d", dn[0][0].second);

    // An empty name or value, a dangling separator or backslash, a bad hex pair and an unescaped
    // quote or semicolon each fail the whole text.
    const char* const bad[] = {"", "o", "=x", "a=", "a=1,", "a=1+,o=x", "a=\"q\",o=x", "a=1\\", "a=\\zz,o=x", "a=1;b=2"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseDn(text, &dn));
    }
}

TEST(RequestTest, ValuesEscapedForADnReadBackTheSame) {
    // The length 5 keeps the NUL, which would otherwise end the string after "n".
    for (const std::string& value :
         {std::string("\\mmfs\\c1\\a12\\v50101"), std::string(" lead"), std::string("#x"), std::string("trail "),
          std::string("a,b+c=d;e<f>\"g\""), std::string("n\0l\tx", 5), std::string("caf\xE9 #")}) {
        SCOPED_TRACE(value);
        std::vector<Rdn> dn;
        ASSERT_TRUE(ParseDn("mmfsfileid=" + ldaptext::EscapeDnValue(value) + ",o=vxtest", &dn));
        EXPECT_EQ(value, dn[0][0].second);
    }
}

TEST(RequestTest, ListsSplitCleanlyOrAreRefused) {
    std::vector<Item> items;
    // {attrib} parts the items, {value} a name from its values and {mv} one value from the next.
    ASSERT_TRUE(ParseList("AppName~{value}~Sales~{attrib}~volumenum~{value}~A_F1~{mv}~B_F2~{attrib}~appdescr~{value}~", &items));
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("appname", items[0].name);
    EXPECT_EQ(std::vector<std::string>{"Sales"}, items[0].values);
    EXPECT_EQ((std::vector<std::string>{"A_F1", "B_F2"}), items[1].values);
    EXPECT_EQ(std::vector<std::string>{""}, items[2].values) << "an empty value is kept as one";

    // A second {value} in one item is refused, not read as another value.
    const char* const bad[] = {"appname", "appname~{value}~a~{value}~b", "~{value}~a", "a~{value}~x~{y",
                               "a~{value}~x~{attrib}~", "a~{x~{value}~1"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseList(text, &items));
    }
}

}  // namespace
}  // namespace filestore
