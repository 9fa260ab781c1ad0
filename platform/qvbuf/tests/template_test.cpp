// The template engine: substitution, kept and dropped sections, adjacent
// sections, refused keys, overflow and malformed constructs.
#include <gtest/gtest.h>
#include <qvbuf/qvbuf.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Answers from a table: texts for substituted keys, 0/-1 for section keys;
// any key not in the table gets -2. Records each call as "key/flag".
struct Keys {
    std::map<std::string, std::string> texts;
    std::map<std::string, int> sections;
    std::vector<std::string> calls;
};

// Returns the full length of the text even when the copy is cut, as snprintf does, so that the
// engine can tell that a substitution did not fit.
int __cdecl TableKey(void* argument, const char* key, int flag, char* out, int outSize)
{
    Keys* keys = static_cast<Keys*>(argument);
    keys->calls.push_back(std::string(key) + "/" + std::to_string(flag));
    if (flag == QVBUF_KEY_SECTION) {
        auto it = keys->sections.find(key);
        return it == keys->sections.end() ? -2 : it->second;
    }
    auto it = keys->texts.find(key);
    if (it == keys->texts.end())
        return -2;
    // Leaves room for the terminator: "Pg$" with an outSize of 3 copies two characters and still
    // returns 3.
    const int n = static_cast<int>(it->second.size()) < outSize ? static_cast<int>(it->second.size()) : outSize - 1;
    std::memcpy(out, it->second.data(), n);
    out[n] = '\0';
    return static_cast<int>(it->second.size());
}

std::string Expand(const char* text, Keys& keys, int size, int* result)
{
    // Filled with 'x' rather than zeros, so that the string read back below ends where the engine
    // put its terminator and not at a zero that was there before.
    std::vector<char> out(size, 'x');
    *result = instantiate_template(text, out.data(), size, TableKey, &keys);
    return std::string(out.data());
}

// The size of a row counts the terminator. "12345&<A>" gives 5 + 3 characters and a terminator,
// which fits in 9; "123456&<A>" needs 10 and must fail. "123456789" fails in the same way without
// a substitution.
TEST(TemplateTest, ExpandsByTheTable)
{
    struct Row {
        const char* what;
        const char* text;
        int size;
        bool ok;
        const char* expected;
    } rows[] = {
        {"substitution", "&<A>EVENT$$:\n  x := \"&<A>\"\n", 100, true, "Pg$EVENT$$:\n  x := \"Pg$\"\n"},
        {"kept section", "a+<&<ON>kept\n>+b", 100, true, "akept\nb"},
        {"dropped section", "a+<&<OFF>dropped &<NOPE>\n>+b", 100, true, "ab"},
        {"adjacent sections", "+<&<OFF>one>++<&<ON>two &<A>>+end", 100, true, "two Pg$end"},
        {"adjacent sections, first kept", "+<&<ON>one>++<&<OFF>two>+end", 100, true, "oneend"},
        {"plain marks stay text", "a & b > c + d +< e >+ f", 100, true, "a & b > c + d +< e >+ f"},
        {"unknown key", "x &<NOPE> y", 100, false, ""},
        {"unknown section key", "+<&<NOPE>x>+", 100, false, ""},
        {"unclosed kept section", "+<&<ON>x", 100, false, ""},
        {"unclosed dropped section", "+<&<OFF>x", 100, false, ""},
        {"unclosed key", "x &<A", 100, false, ""},
        {"empty key", "x &<> y", 100, false, ""},
        {"exactly fits", "12345&<A>", 9, true, "12345Pg$"},
        {"text over by one character", "123456789", 9, false, ""},
        {"substitution over by one character", "123456&<A>", 9, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Fresh for each row, so that no row sees the calls of another.
        Keys keys;
        keys.texts["A"] = "Pg$";
        keys.sections["ON"] = 0;
        keys.sections["OFF"] = -1;
        int result = 0;
        const std::string out = Expand(row.text, keys, row.size, &result);
        // A success is checked as nonzero, not as a particular value.
        EXPECT_EQ(result != 0, row.ok);
        // For the failing rows this also demands that the text written before the failure is gone:
        // "x &<NOPE> y" must leave "" and not "x ".
        EXPECT_EQ(out, row.expected);
    }
}

TEST(TemplateTest, FlagsTellSectionKeysFromSubstitutedOnes)
{
    Keys keys;
    keys.texts["A"] = "v";
    keys.sections["ON"] = 0;
    keys.sections["OFF"] = -1;
    int result = 0;
    EXPECT_EQ(Expand("+<&<ON>&<A>>++<&<OFF>&<A>>+&<A>", keys, 50, &result), "vv");
    EXPECT_NE(result, 0);
    // Keys inside a dropped section are never asked for.
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"ON/0", "A/1", "OFF/0", "A/1"}));
}

TEST(TemplateTest, AnyOtherSectionAnswerFails)
{
    // Only 0 (kept) and -1 (dropped) are valid for a section; -2, the answer for an unknown key,
    // must fail like the rest.
    for (int answer : {1, 5, -2, -3}) {
        SCOPED_TRACE(answer);
        Keys keys;
        keys.sections["S"] = answer;
        // Starts at 1, so the 0 expected below has to come from the call.
        int result = 1;
        EXPECT_EQ(Expand("a+<&<S>b>+c", keys, 50, &result), "");
        EXPECT_EQ(result, 0);
    }
}

// Stands in for a callback that fails by a C++ exception, which must come back as the result 0.
int __cdecl Throwing(void*, const char*, int, char*, int) { throw 1; }

TEST(TemplateTest, BadArgumentsAndThrowingCallbacksFailCleanly)
{
    // Holds text beforehand, so the empty string expected after the first call shows that the
    // buffer was cleared.
    char out[8] = "zzzzzzz";
    EXPECT_EQ(instantiate_template("a&<K>", out, sizeof out, Throwing, nullptr), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(instantiate_template(nullptr, out, sizeof out, Throwing, nullptr), 0);
    EXPECT_EQ(instantiate_template("a", out, 0, Throwing, nullptr), 0);
    EXPECT_EQ(instantiate_template("a", nullptr, 8, Throwing, nullptr), 0);
    EXPECT_EQ(instantiate_template("abc", out, sizeof out, nullptr, nullptr), 0);
}

}  // namespace
