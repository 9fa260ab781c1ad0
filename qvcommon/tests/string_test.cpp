// CString: sharing, copy on write, extraction, search, formatting, buffers.
#include <gtest/gtest.h>

#include "qvafx.h"

namespace {

// Checks CString as a counted, shared text: copies point to one block until one of them is written
// to. Ptr gives the address of the text, and comparing addresses shows whether strings share,
// whether a write happened in place or whether the text moved. GetData() leads to the block's
// header, whose nRefs is the number of owners, or -1 for a locked block and for the common empty
// one. Several tests load string resources from the test executable or expect bytes of code page
// 1252. The later tests cover the free functions for substrings, hashing, arrays of strings and
// conversion, and then the contract checks.
const char* Ptr(const CString& s) { return static_cast<const char*>(s); }

TEST(CStringTest, EmptyStringsShareTheEmptyBlock)
{
    CString a;
    CString b(a);
    CString c("");
    CString d('x', 0);
    CString e(static_cast<const char*>(nullptr));
    for (const CString* s : {&a, &b, &c, &d, &e}) {
        EXPECT_EQ(s->GetData(), afxDataNil);
        EXPECT_TRUE(s->IsEmpty());
    }
    // Five strings use the block and the count is still -1, so users of the empty block are not
    // counted.
    EXPECT_EQ(afxDataNil->nRefs, -1);
}

TEST(CStringTest, CopyShares_WriterGetsItsOwnBlock)
{
    CString s1("abc");
    CString s2 = s1;
    EXPECT_EQ(Ptr(s1), Ptr(s2));
    EXPECT_EQ(s1.GetData()->nRefs, 2);
    // Changing s2 gives it a block of its own and takes it off the shared one, so both counts end
    // at 1.
    s2.MakeUpper();
    EXPECT_STREQ(s1, "abc");
    EXPECT_STREQ(s2, "ABC");
    EXPECT_NE(Ptr(s1), Ptr(s2));
    EXPECT_EQ(s1.GetData()->nRefs, 1);
    EXPECT_EQ(s2.GetData()->nRefs, 1);
}

TEST(CStringTest, StringIdBelow0x10000LoadsFromTheExecutable)
{
    // The macro packs the number into a pointer value. The constructor has to recognise it by its
    // size, because reading from such an address would crash.
    CString hello(MAKEINTRESOURCEA(100));
    EXPECT_STREQ(hello, "Hello");
    CString missing(MAKEINTRESOURCEA(999));
    EXPECT_TRUE(missing.IsEmpty());
    CString s;
    // LoadString reports a missing text by its result; the constructor can show it only as an
    // empty string.
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_TRUE(s.LoadString(100));
}

TEST(CStringTest, LongTextsReloadInGrowingBuffers)
{
    CString s253, s254;
    ASSERT_TRUE(s253.LoadString(103));
    ASSERT_TRUE(s254.LoadString(104));
    // 253 characters is the longest text taken from the local buffer, with a block of exactly that
    // size. One character more leads to the reload, where 512 bytes hold 511 characters and the
    // terminator.
    EXPECT_EQ(s253.GetLength(), 253);
    EXPECT_EQ(s253.GetAllocLength(), 253);  // from the local buffer
    EXPECT_EQ(s254.GetLength(), 254);
    EXPECT_EQ(s254.GetAllocLength(), 511);  // loaded again with room for 512
    EXPECT_EQ(s254[253], 'T');
}

TEST(CStringTest, ConstructionForms)
{
    EXPECT_STREQ(CString('z', 3), "zzz");
    // The explicit length makes the NUL an ordinary character; without it the text would end after
    // the first letter.
    CString withNul("a\0b", 3);
    EXPECT_EQ(withNul.GetLength(), 3);
    EXPECT_EQ(withNul.GetAt(2), 'b');
    EXPECT_STREQ(CString(L"w\x00e9ide"), "w\xe9ide");  // code page 1252
    EXPECT_TRUE(CString(L"").IsEmpty());
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
}

struct Slice {
    const char* what;
    CString (*op)(const CString&);
    const char* expected;
};

TEST(CStringTest, ExtractionClampsItsArguments)
{
    // The source has six characters. Mid(-3,2) starts at 0 instead, and Mid(4,10) is cut to the
    // two characters left. In Mid(2147483647,5) the sum of start and count does not fit an int, so
    // clamping must not depend on that sum.
    const Slice cases[] = {
        {"Mid(-3,2)", [](const CString& s) { return s.Mid(-3, 2); }, "uv"},
        {"Mid(4,10)", [](const CString& s) { return s.Mid(4, 10); }, "yz"},
        {"Mid(7,1)", [](const CString& s) { return s.Mid(7, 1); }, ""},
        {"Mid(2,-1)", [](const CString& s) { return s.Mid(2, -1); }, ""},
        {"Mid(3)", [](const CString& s) { return s.Mid(3); }, "xyz"},
        {"Mid(2147483647,5)", [](const CString& s) { return s.Mid(2147483647, 5); }, ""},
        {"Left(-1)", [](const CString& s) { return s.Left(-1); }, ""},
        {"Left(2)", [](const CString& s) { return s.Left(2); }, "uv"},
        {"Right(99)", [](const CString& s) { return s.Right(99); }, "uvwxyz"},
        {"Right(2)", [](const CString& s) { return s.Right(2); }, "yz"},
        {"SpanIncluding(\"\")", [](const CString& s) { return s.SpanIncluding(""); }, ""},
        {"SpanIncluding(\"vu\")", [](const CString& s) { return s.SpanIncluding("vu"); }, "uv"},
        {"SpanExcluding(\"\")", [](const CString& s) { return s.SpanExcluding(""); }, "uvwxyz"},
        {"SpanExcluding(\"x\")", [](const CString& s) { return s.SpanExcluding("x"); }, "uvw"},
    };
    const CString source("uvwxyz");
    for (const Slice& c : cases) {
        SCOPED_TRACE(c.what);
        CString r = c.op(source);
        EXPECT_STREQ(r, c.expected);
        if (r.IsEmpty()) {
            EXPECT_EQ(r.GetData(), afxDataNil);
        } else {
            EXPECT_NE(Ptr(r), Ptr(source));  // a piece never shares, even the whole text
        }
    }
    EXPECT_STREQ(source, "uvwxyz");
}

TEST(CStringTest, Search)
{
    CString s("abcabc");
    EXPECT_EQ(s.Find('c'), 2);
    EXPECT_EQ(s.ReverseFind('c'), 5);
    EXPECT_EQ(s.Find('\0'), 6);  // the terminator is found
    EXPECT_EQ(s.ReverseFind('\0'), 6);
    EXPECT_EQ(s.Find('q'), -1);
    EXPECT_EQ(s.Find("ca"), 2);
    // An empty text is found at once at 0, while an empty set of characters below matches nothing
    // and gives -1.
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("cc"), -1);
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CStringTest, ComparisonIsTheSystemsLocaleOrder)
{
    CString a("apple"), b("Banana");
    EXPECT_TRUE(a < b);  // lstrcmpA ignores case first, unlike strcmp
    EXPECT_TRUE(a == "apple");
    EXPECT_TRUE("apple" == a);
    // Case still decides between texts that are otherwise equal, so only CompareNoCase treats them
    // as the same.
    EXPECT_TRUE(a != "Apple");
    EXPECT_EQ(a.CompareNoCase("APPLE"), 0);
    EXPECT_GT(a.Compare(nullptr), 0);
}

TEST(CStringTest, FormatReservesItsEstimate)
{
    struct Case {
        const char* what;
        void (*format)(CString&);
        const char* text;
        int alloc;
    };
    // alloc is the room reserved before formatting, often more than the text needs: 42 takes two
    // characters but reserves 32. For %5.2s the width of 5 wins over the precision of 2.
    const Case cases[] = {
        {"two characters", [](CString& s) { s.Format("%c%c", 'a', 'b'); }, "ab", 4},
        {"precision 2", [](CString& s) { s.Format("%.2s", "uvwxyz"); }, "uv", 2},
        {"width 5 precision 2", [](CString& s) { s.Format("%5.2s", "uvwxyz"); }, "   uv", 5},
        {"integer", [](CString& s) { s.Format("%d", 42); }, "42", 32},
        {"literal and %%", [](CString& s) { s.Format("a%%b"); }, "a%b", 3},
        {"width from argument", [](CString& s) { s.Format("%*d", 40, 7); }, nullptr, 40},
        {"floating", [](CString& s) { s.Format("%.2f", 1.5); }, "1.50", 128},
        {"wide text", [](CString& s) { s.Format("%ls", L"wide"); }, "wide", 4},
        {"hash flag", [](CString& s) { s.Format("%#x", 255); }, "0xff", 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new string for each case, since room left over from an earlier one would hide the
        // estimate.
        CString s;
        c.format(s);
        // The case with the width taken from an argument has no text to compare; only its 40
        // reserved characters are checked.
        if (c.text) {
            EXPECT_STREQ(s, c.text);
        }
        EXPECT_EQ(s.GetAllocLength(), c.alloc);
    }
}

TEST(CStringTest, FormatGrowsWhereTheEstimateFallsShort)
{
    CString s;
    s.Format("%s", static_cast<const char*>(nullptr));  // estimated 1
    EXPECT_GE(s.GetAllocLength(), s.GetLength());
    // The result has 201 digits, a point and 6 decimals, 208 characters in all.
    s.Format("%f", 1e200);  // far wider than 128
    EXPECT_GT(s.GetLength(), 128);
    EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(s)));
    // A number as the first argument picks the format from the string table.
    s.Format(102, "List", 3);
    EXPECT_STREQ(s, "List has 3 items");
}

TEST(CStringTest, FormatMessageInsertsTexts)
{
    CString s;
    // Inserts are numbered, so a text can use its arguments in another order than the call gives
    // them.
    s.FormatMessage("%2 before %1", "one", "two");
    EXPECT_STREQ(s, "two before one");
    s.FormatMessage(101, "x", "y");
    EXPECT_STREQ(s, "Value x and y");
    // The part between the exclamation marks is a printf format. Without it the insert would be
    // taken for a string pointer, and 12 would be read as an address.
    s.FormatMessage("%1!d! items", 12);
    EXPECT_STREQ(s, "12 items");
}

TEST(CStringTest, AppendingBeyondCapacityGrowsGeometrically)
{
    CString s;
    // Leaves an empty string with room for four characters, a known start for the growth checks.
    s.GetBuffer(4);
    s.ReleaseBuffer(0);
    ASSERT_EQ(s.GetAllocLength(), 4);
    for (int i = 0; i < 4; ++i) {
        const char* before = Ptr(s);
        s += 'a';
        EXPECT_EQ(Ptr(s), before) << "within capacity, in place";
    }
    // The fifth character does not fit, so the capacity grows from 4 by half to 6.
    s += 'b';
    EXPECT_EQ(s.GetAllocLength(), 6) << "half as much again";
    // Five characters and 20 more make 25. Half as much again would give only 9, so the needed
    // length decides.
    s += "bbbbbbbbbbbbbbbbbbbb";
    EXPECT_EQ(s.GetAllocLength(), 25) << "never less than the new length";
    EXPECT_STREQ(s, "aaaabbbbbbbbbbbbbbbbbbbbb");
    s += "";
    EXPECT_EQ(s.GetAllocLength(), 25);

    // Many appends in a row move the text only a few dozen times.
    CString grown;
    int moves = 0;
    for (int i = 0; i < 100000; ++i) {
        const char* before = Ptr(grown);
        grown += 'x';
        moves += Ptr(grown) != before;
    }
    EXPECT_EQ(grown.GetLength(), 100000);
    // Growing by half takes about 29 steps from 1 to 100000. Growing by a fixed small amount would
    // move the text thousands of times.
    EXPECT_LT(moves, 40);
}

TEST(CStringTest, ConcatenationAllocatesExactly)
{
    CString a("ab");
    CString b = a + "cd";
    EXPECT_STREQ(b, "abcd");
    // Unlike +=, the + operator reserves no spare room for later appends.
    EXPECT_EQ(b.GetAllocLength(), 4);
    EXPECT_STREQ('x' + a, "xab");
    EXPECT_STREQ(a + 'y', "aby");
    EXPECT_STREQ("pre" + a, "preab");
    EXPECT_STREQ(a + a, "abab");
    EXPECT_EQ((CString() + "").GetData(), afxDataNil);
    CString self("xy");
    // The source is the string's own block, which is too small for the result. Its text must be
    // copied before that block is given up.
    self += self;
    EXPECT_STREQ(self, "xyxy");
}

TEST(CStringTest, LockedBuffersAreCopiedNotShared)
{
    CString s1("locked");
    // While the buffer is locked, both assignment and the copy constructor must make a real copy,
    // because the holder of the pointer may write to it directly.
    s1.LockBuffer();
    CString s2;
    s2 = s1;
    EXPECT_NE(Ptr(s1), Ptr(s2));
    CString s3(s1);
    EXPECT_NE(Ptr(s1), Ptr(s3));
    s1.UnlockBuffer();
    // Once unlocked, the block can be shared again.
    s2 = s1;
    EXPECT_EQ(Ptr(s1), Ptr(s2));
}

TEST(CStringTest, EmptyKeepsALockedBuffer)
{
    CString s("twelve chars");
    char* p = s.LockBuffer();
    // The caller still holds p, so only the length drops to 0; the block and its 12 characters of
    // room stay.
    s.Empty();
    EXPECT_EQ(Ptr(s), p);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetAllocLength(), 12);
    s.UnlockBuffer();
    s.Empty();
    EXPECT_EQ(s.GetData(), afxDataNil);
}

TEST(CStringTest, AssigningIntoALockedBufferKeepsItLocked)
{
    CString s("twelve chars");
    char* p = s.LockBuffer();
    // Five characters fit into the room for twelve, so they are written in place and the lock mark
    // of -1 remains.
    s = "short";
    EXPECT_EQ(Ptr(s), p);
    EXPECT_EQ(s.GetData()->nRefs, -1);
    // After this the lock is gone and p no longer points to the string's text.
    s = "much longer than twelve";  // does not fit: an ordinary new block
    EXPECT_EQ(s.GetData()->nRefs, 1);
}

TEST(CStringTest, BuffersAndRelease)
{
    CString s("abc");
    CString shared = s;
    char* p = s.GetBuffer(10);
    EXPECT_NE(p, Ptr(shared));  // a shared block is never written
    EXPECT_EQ(s.GetLength(), 3);
    strcpy(p, "abcdefgh");
    // Without an argument the new length is found by looking for the terminator, so the text
    // written through p must end in one. Until this call the string still reports its old length
    // of 3.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 8);
    EXPECT_EQ(s.GetAllocLength(), 10);
    s.ReleaseBuffer(2);
    EXPECT_STREQ(s, "ab");
    // The cut to two characters kept the room for 10; this gives the spare part back.
    s.FreeExtra();
    EXPECT_EQ(s.GetAllocLength(), 2);
    EXPECT_STREQ(shared, "abc");
    char* q = s.GetBufferSetLength(5);
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(q[5], '\0');
}

TEST(CStringTest, Trimming)
{
    CString spaces("  ");
    spaces.TrimRight();
    EXPECT_STREQ(spaces, "");
    EXPECT_EQ(spaces.GetLength(), 0);
    CString uv("uv");
    const char* before = Ptr(uv);
    uv.TrimLeft();
    EXPECT_STREQ(uv, "uv");
    // With nothing to trim, the text must not move.
    EXPECT_EQ(Ptr(uv), before);
    CString both(" \t a b \r\n");
    both.TrimLeft();
    both.TrimRight();
    EXPECT_STREQ(both, "a b");
    EXPECT_EQ(both.GetLength(), 3);
    CString high("\xa0x\xa0");  // characters above 127 are never white space
    high.TrimLeft();
    high.TrimRight();
    EXPECT_EQ(high.GetLength(), 3);
}

TEST(CStringTest, CaseReverseAndSetAt)
{
    CString s("Abc\xe9");
    s.MakeUpper();
    // In code page 1252 the accented letter has the codes 0xE9 and 0xC9, so the change of case
    // must go beyond plain ASCII.
    EXPECT_STREQ(s, "ABC\xc9");
    s.MakeLower();
    EXPECT_STREQ(s, "abc\xe9");
    s.MakeReverse();
    // The literal is split because c, b and a are hex digits and would otherwise be read as part
    // of the escape.
    EXPECT_STREQ(s, "\xe9" "cba");
    CString t = s;
    t.SetAt(0, 'z');
    EXPECT_STREQ(t, "zcba");
    EXPECT_STREQ(s, "\xe9" "cba");
    CString empty;
    // Changing an empty string must not write to the block that all empty strings share.
    empty.MakeUpper();
    empty.MakeReverse();
    EXPECT_EQ(empty.GetData(), afxDataNil);
}

TEST(CStringTest, ExtractSubString)
{
    CString r("untouched");
    // A null source fails without touching the result, while an index past the last field fails
    // and empties it, as seen at the end.
    EXPECT_FALSE(ExtractSubString(r, nullptr, 0, ','));
    EXPECT_STREQ(r, "untouched");
    // Fields count from 0, and the empty one between the two commas is a valid field, so the
    // answer is true with an empty text.
    EXPECT_TRUE(ExtractSubString(r, "u,,w", 1, ','));
    EXPECT_STREQ(r, "");
    EXPECT_TRUE(ExtractSubString(r, "u,,w", 2, ','));
    EXPECT_STREQ(r, "w");
    EXPECT_FALSE(ExtractSubString(r, "u,,w", 3, ','));
    EXPECT_STREQ(r, "");
}

TEST(CStringTest, HashTakesCharactersAsSigned)
{
    EXPECT_EQ(HashString(""), 0u);
    // Each step multiplies the value so far by 33 and adds the next character: 97 * 33 + 98 =
    // 3299.
    EXPECT_EQ(HashString("ab"), 97u * 33u + 98u);
    // As a signed character 0xFF is -1, which becomes 0xFFFFFFFF; taken as unsigned it would give
    // 255.
    EXPECT_EQ(HashString("\xff"), 0xFFFFFFFFu);
}

TEST(CStringTest, RunsOfStrings)
{
    // Raw memory has no constructors or destructors of its own, so ConstructStrings must run
    // before the copy and DestroyStrings before the memory goes away.
    alignas(CString) unsigned char raw[3 * sizeof(CString)];
    auto* run = reinterpret_cast<CString*>(raw);
    ConstructStrings(run, 3);
    CString src[3] = {"a", "b", "c"};
    CopyStrings(run, src, 3);
    EXPECT_STREQ(run[2], "c");
    // The copies share their blocks with the sources. The count is back at 1 after DestroyStrings,
    // which shows that the run gave up its share.
    EXPECT_EQ(run[1].GetData(), src[1].GetData());
    DestroyStrings(run, 3);
    EXPECT_EQ(src[1].GetData()->nRefs, 1);
}

TEST(CStringTest, CodePageConversions)
{
    char narrow[8];
    // The result counts the terminator: two letters and the NUL make 3. A target size of 0 gives
    // 0.
    EXPECT_EQ(ConvertWideToAnsi(narrow, L"h\x00e9", 8), 3);
    EXPECT_STREQ(narrow, "h\xe9");
    EXPECT_EQ(ConvertWideToAnsi(narrow, L"h", 0), 0);
    wchar_t wide[8];
    EXPECT_EQ(ConvertAnsiToWide(wide, "ab", 8), 3);
    EXPECT_EQ(std::wstring(wide), L"ab");
    // A null text gives null instead of the buffer. Otherwise the buffer itself is returned, so
    // the call can stand directly inside an expression.
    EXPECT_EQ(AnsiToWide(wide, nullptr, 8), nullptr);
    EXPECT_EQ(AnsiToWide(wide, "xy", 8), wide);
    EXPECT_EQ(std::wstring(wide), L"xy");
    EXPECT_STREQ(WideToAnsi(narrow, L"q", 8), "q");
}

using CStringDeathTest = ::testing::Test;

TEST_F(CStringDeathTest, ContractChecksNameTheExpression)
{
    CString s("ab");
    // The length is 2, so index 2 is the terminator, which SetAt must not overwrite.
    EXPECT_DEATH(s.SetAt(2, 'x'), "nIndex < GetData\\(\\)->nDataLength");
    EXPECT_DEATH(s.GetBuffer(-1), "nMinBufLength >= 0");
    // Only a locked block, with a count of -1, may be unlocked, and s was never locked.
    EXPECT_DEATH(s.UnlockBuffer(), "GetData\\(\\)->nRefs == -1");
    EXPECT_DEATH(s.Format("%q"), "\\(0\\)");
}

}  // namespace
