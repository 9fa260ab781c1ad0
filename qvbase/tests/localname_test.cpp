// The local-name check: names from outside never reach a file outside the
// program folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "qvlocnam.h"

namespace {

TEST(LocalNameTest, NamesByRule)
{
    // The last three rows guard against refusing too much: they begin like device names but are
    // none. "nul.ed" and "LPT9.txt" show the opposite, that an extension doesn't free a device
    // name.
    const struct {
        const char* name;
        int valid;
    } kCases[] = {
        {"Sales", 1},
        {"my app 2", 1},
        {"a.b", 1},
        {"", 0},
        {"..", 0},
        {"a..b", 0},
        {"..\\..\\x", 0},
        {"sub\\x", 0},
        {"sub/x", 0},
        {"c:x", 0},
        {"x*", 0},
        {"x?", 0},
        {"a\"b", 0},
        {"a|b", 0},
        {"tab\there", 0},
        {"ends.", 0},
        {"ends ", 0},
        {"CON", 0},
        {"nul", 0},
        {"nul.ed", 0},
        {"Com1", 0},
        {"LPT9.txt", 0},
        {"CONOUT$", 0},
        {"COM", 1},
        {"console", 1},
        {"COM10", 1},
    };
    for (const auto& c : kCases) {
        // Names the row in a failure message, since all rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QvIsValidLocalName(c.name), c.valid);
    }
    EXPECT_EQ(QvIsValidLocalName(nullptr), 0);
    // The two sides of the length limit: 60 characters pass, 61 don't.
    EXPECT_EQ(QvIsValidLocalName(std::string(60, 'a').c_str()), 1);
    EXPECT_EQ(QvIsValidLocalName(std::string(61, 'a').c_str()), 0);
}

// The folder is given with and without its closing backslash, and both forms must give the same
// kind of path; a null suffix adds nothing.
TEST(LocalNameTest, PathJoinsFolderNameAndSuffix)
{
    char path[MAX_PATH] = "old";
    ASSERT_EQ(QvLocalPath("C:\\prog\\", "Sales", ".ed", path, sizeof(path)), 1);
    EXPECT_STREQ(path, "C:\\prog\\Sales.ed");
    ASSERT_EQ(QvLocalPath("C:\\prog", "Sales", nullptr, path, sizeof(path)), 1);
    EXPECT_STREQ(path, "C:\\prog\\Sales");
}

TEST(LocalNameTest, RefusedPathIsEmptied)
{
    char path[MAX_PATH];
    // The first two rows fail on the name, the third on the backslash in its suffix, and the last
    // two on an empty or null folder.
    const struct {
        const char* folder;
        const char* name;
        const char* suffix;
    } kCases[] = {
        {"C:\\prog\\", "..\\x", ".ed"},
        {"C:\\prog\\", "nul", ".ed"},
        {"C:\\prog\\", "x", "\\..\\..\\y"},
        {"", "x", ".ed"},
        {nullptr, "x", ".ed"},
    };
    for (const auto& c : kCases) {
        // A std::string can't be built from a null pointer, so the null folder gets a printable
        // text here.
        SCOPED_TRACE(std::string(c.folder ? c.folder : "(null)") + "|" + c.name + "|" + c.suffix);
        // Filled anew for each row, so that an empty result proves that the call itself cleared
        // the buffer.
        lstrcpyA(path, "old");
        EXPECT_EQ(QvLocalPath(c.folder, c.name, c.suffix, path, sizeof(path)), 0);
        EXPECT_STREQ(path, "");
    }
    // "C:\prog\Sales.ed" needs 17 bytes with its terminator and the buffer has 8, so the length
    // alone causes this refusal.
    char small[8] = "old";
    EXPECT_EQ(QvLocalPath("C:\\prog\\", "Sales", ".ed", small, sizeof(small)), 0) << "too long for the buffer";
    EXPECT_STREQ(small, "");
}

// A library's name splits at its last dot: an application's name may hold
// dots of its own.
TEST(LocalNameTest, LibraryNamesSplitAtTheLastDot)
{
    // A result of 0 doesn't mean an empty name: "SALES.EU.rll" still yields "SALES.EU", with an ID
    // of 0 because "rll" is no number.
    const struct {
        const char* library;
        const char* name;
        long id;
        int result;
    } kCases[] = {
        {"SALES.1234", "SALES", 1234, 1},
        {"SALES.EU.1234", "SALES.EU", 1234, 1},
        {"A.B.C.7", "A.B.C", 7, 1},
        {"SALES.EU.rll", "SALES.EU", 0, 0},
        {"SALES", "SALES", 0, 0},
        {"SALES.", "SALES", 0, 0},
        {"SALES.12x", "SALES", 0, 0},
        {"", "", 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.library);
        char name[32] = "old";
        // No row expects -5, so a call that left the ID untouched would be noticed.
        long id = -5;
        EXPECT_EQ(QvSplitLibraryName(c.library, name, sizeof name, &id), c.result);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(id, c.id);
    }
    // A name that does not fit is emptied, never cut into another name.
    char small[6] = "old";
    long id = -5;
    // "SALES.EU" needs 9 bytes and the buffer has 6. The ID is 0 although 1234 is a number,
    // because the split ends before reading it.
    EXPECT_EQ(QvSplitLibraryName("SALES.EU.1234", small, sizeof small, &id), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(id, 0);
    // The ID's pointer may be null, and a null library name is refused with the name left empty.
    EXPECT_EQ(QvSplitLibraryName(nullptr, small, sizeof small, nullptr), 0);
    EXPECT_STREQ(small, "");
}

}  // namespace
