// The daemon's own LDAP reading: whole messages taken from a stream that
// arrives in pieces, and answers that are not LDAP refused without reading
// past what came.
#include "ldapwire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using filestore::DirEntry;
using filestore::LdapWire;

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

// A search's entry "uid=a,o=t" with uid: a and two values of cn, inside a
// message of id 7, its length in the long form.
std::string EntryMessage() {
    const std::string dn = Bytes({0x04, 9}) + "uid=a,o=t";
    const std::string uid = Bytes({0x30, 10, 0x04, 3}) + "UID" + Bytes({0x31, 3, 0x04, 1}) + "a";
    const std::string cn = Bytes({0x30, 13, 0x04, 2}) + "cn" + Bytes({0x31, 7, 0x04, 2}) + "x1" + Bytes({0x04, 1}) + "y";
    const std::string attrs = Bytes({0x30, static_cast<int>(uid.size() + cn.size())}) + uid + cn;
    const std::string op = Bytes({0x64, static_cast<int>(dn.size() + attrs.size())}) + dn + attrs;
    const std::string body = Bytes({0x02, 1, 7}) + op;
    return Bytes({0x30, 0x81, static_cast<int>(body.size())}) + body;
}

TEST(LdapWire, AMessageIsTakenOnlyOnceWholeAndItsEntryRead) {
    const std::string message = EntryMessage();
    const std::string done = Bytes({0x30, 12, 0x02, 1, 7, 0x65, 7, 0x0a, 1, 0, 0x04, 0, 0x04, 0});
    std::string stream;
    int id = 0;
    unsigned char tag = 0;
    std::string content;
    // Byte by byte, as a slow connection may give it.
    for (size_t i = 0; i + 1 < message.size(); ++i) {
        stream += message[i];
        ASSERT_EQ(LdapWire::TakeMessage(&stream, &id, &tag, &content), 0) << i;
    }
    stream += message.back();
    stream += done;
    ASSERT_EQ(LdapWire::TakeMessage(&stream, &id, &tag, &content), 1);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(tag, 0x64);
    EXPECT_EQ(stream, done);
    DirEntry entry;
    ASSERT_TRUE(LdapWire::ParseEntry(content, &entry));
    EXPECT_EQ(entry.dn, "uid=a,o=t");
    EXPECT_EQ(entry.Get("uid"), "a");  // names in lower case
    EXPECT_EQ(entry.attributes["cn"], (std::vector<std::string>{"x1", "y"}));
    ASSERT_EQ(LdapWire::TakeMessage(&stream, &id, &tag, &content), 1);
    EXPECT_EQ(tag, 0x65);
    EXPECT_TRUE(stream.empty());
}

TEST(LdapWire, WhatIsNotAMessageIsRefused) {
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"not a sequence", Bytes({0x31, 3, 0x02, 1, 1})},
        {"an indefinite length", Bytes({0x30, 0x80, 0x02, 1, 1})},
        {"a length of five bytes", Bytes({0x30, 0x85, 1, 0, 0, 0, 0})},
        {"a length past the cap", Bytes({0x30, 0x84, 0x7f, 0xff, 0xff, 0xff})},
        {"no message id", Bytes({0x30, 3, 0x04, 1, 'a'})},
        {"an operation longer than its message", Bytes({0x30, 5, 0x02, 1, 1, 0x65, 9})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string stream = row.bytes;
        int id = 0;
        unsigned char tag = 0;
        std::string content;
        EXPECT_EQ(LdapWire::TakeMessage(&stream, &id, &tag, &content), -1);
    }
    // An entry whose inner lengths run past it.
    const std::string bad[] = {Bytes({0x04, 9}) + "uid=a", Bytes({0x04, 1}) + "a" + Bytes({0x30, 4, 0x30, 9, 0x04, 1}),
                               Bytes({0x04, 1}) + "a" + Bytes({0x30, 5, 0x30, 3, 0x04, 1}) + "c"};
    for (const std::string& content : bad) {
        DirEntry entry;
        EXPECT_FALSE(LdapWire::ParseEntry(content, &entry));
    }
}

}  // namespace
