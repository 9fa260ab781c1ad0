// The value syntax: references with indexes and members, typed constants at
// both ends of their ranges, date-time texts and the field checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/cvtype.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "modeltest.h"

namespace {

// Gives the reference tests a program with scalars, two arrays and a nested structure. The tests
// write its type numbers as literals: Inner is 100 and Outer is 101, so creating another structure
// type ahead of them in SetUp would break the expected values.
class ReferenceTest : public modeltest::ProgramTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the Add and NewStructureType calls below work on the
        // program held by the base fixture.
        modeltest::ProgramTest::SetUp();
        m_pArray = Add("A");
        // Indexes count from 1, so A[1] to A[5] name elements while A[0] and A[6] must be refused.
        m_pArray->ArraySize = 5;
        Add("i", 2);
        Add("s", 6);
        Add("big", 5);
        // Inner has to exist before Outer, whose member "in" takes its type from inner->TypeNum.
        StructType* inner = NewStructureType("Inner", 0, 0, m_pProgram, 0);
        InsertMemberAt(0, &inner->FstMem, NewStructMember("n", 2, 1, inner));
        StructType* outer = NewStructureType("Outer", 0, 0, m_pProgram, 0);
        InsertMemberAt(0, &outer->FstMem, NewStructMember("m", 3, 1, outer));
        // The insert position counts from 0 but member numbers in a SymbolRef count from 1: "in"
        // goes in at position 1 and S.in is then expected as StructMemNum 2.
        InsertMemberAt(1, &outer->FstMem, NewStructMember("in", inner->TypeNum, 1, outer));
        // The 20 is the text's size in bytes. It comes back as the size of S.txt and as part of
        // the 24 bytes cleared for type 101.
        InsertMemberAt(2, &outer->FstMem, NewStructMember("txt", 6, 20, outer));
        Add("S", outer->TypeNum);
        Add("SA", outer->TypeNum)->ArraySize = 2;
        Add("T", 54);
    }

    // Turns a symbol handle into a name for comparison. A handle that resolves to no symbol gives
    // "", which is why the tables use "" for a reference that names nothing.
    std::string NameOf(ZelHandleType h)
    {
        Symbol* p = static_cast<Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol));
        return p != nullptr ? p->Name : "";
    }

    Symbol* m_pArray = nullptr;
};

// Parses each text, compares the parts of the resulting SymbolRef, then gives the parts back. The
// handle count at the end proves that neither accepted nor refused texts leave an index or
// constant behind.
TEST_F(ReferenceTest, ParseNamesElementsMembersAndIndexes)
{
    // The rows pin some less obvious results. A further member after a plain one is dropped, so
    // S.m.n reads as S.m, while an unknown name after a structure member refuses the whole text.
    // "S." stands for the whole structure, type 101. SA[7].m keeps index 7 although SA has 2
    // elements, so the bounds applied to A[6] do not apply there.
    const struct {
        const char* text;
        const char* symbol;  // "" names nothing
        // Member numbers of 0 mean that no member is named. A type of -1 marks a text that was
        // refused.
        int member, member2, type;
        const char* index;   // "" none; "=N" a constant N; else the index variable
    } rows[] = {
        {"A", "A", 0, 0, 3, ""},
        {"A[3]", "A", 0, 0, 3, "=3"},
        {"A[1]", "A", 0, 0, 3, "=1"},
        {"A[5]", "A", 0, 0, 3, "=5"},
        {"A[0]", "", 0, 0, -1, ""},
        {"A[6]", "", 0, 0, -1, ""},
        {"A[99999]", "", 0, 0, -1, ""},
        {"A[i]", "A", 0, 0, 3, "i"},
        {"A[big]", "A", 0, 0, 3, "big"},
        {"A[s]", "", 0, 0, -1, ""},
        {"A[S]", "", 0, 0, -1, ""},
        {"A[x1]", "", 0, 0, -1, ""},
        {"A[]", "", 0, 0, -1, ""},
        {"S.m", "S", 1, 0, 3, ""},
        {"S.in.n", "S", 2, 1, 2, ""},
        {"S.m.n", "S", 1, 0, 3, ""},
        {"S.in.zz", "", 0, 0, -1, ""},
        {"S.zz", "", 0, 0, -1, ""},
        {"S.in.n.x", "", 0, 0, -1, ""},
        {"A.m", "", 0, 0, -1, ""},
        {"T.Accept", "T", 2, 0, 3, ""},
        {"SA[7].m", "SA", 1, 0, 3, "=7"},
        {"SA[2].in.n", "SA", 2, 1, 2, "=2"},
        {"", "", 0, 0, -1, ""},
        {"Nope", "", 0, 0, -1, ""},
        {"S.", "S", 0, 0, 101, ""},
    };
    // Taken after SetUp, so the count compared at the end covers just what the loop created.
    size_t baseline = LiveHandleCount();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        SymbolRef ref = {};
        // No row expects 99, so a call that failed to write the type would show up as a mismatch.
        int type = 99;
        ParseSymbolRef(row.text, &ref, AllTypesFilter(), &type, m_pProgram);
        EXPECT_EQ(NameOf(ref.SymbolPtr), row.symbol);
        EXPECT_EQ(ref.StructMemNum, row.member);
        EXPECT_EQ(ref.Struct2MemNum, row.member2);
        // The reference itself holds no constant. A constant index such as the 3 in A[3] sits in a
        // second SymbolRef, reached through ArrayIndex.
        EXPECT_EQ(ref.ConstPtr, 0u);
        EXPECT_EQ(ref.ConstType, 0);
        EXPECT_EQ(type, row.type);
        SymbolRef* index = static_cast<SymbolRef*>(ResolveHandle(ref.ArrayIndex, ZelHandleKind::SymbolRef));
        if (row.index[0] == '\0') {
            EXPECT_EQ(index, nullptr);
        } else if (row.index[0] == '=') {
            // A fatal check, because the lines after it dereference the index. If it fails, the
            // remaining rows are not run.
            ASSERT_NE(index, nullptr);
            EXPECT_EQ(index->SymbolPtr, 0u);
            // A constant index is stored as type 2, a 16-bit number, whatever the type of the
            // array; hence the two-byte copy below.
            EXPECT_EQ(index->ConstType, 2);
            int16_t value = 0;
            std::memcpy(&value, ResolveHandle(index->ConstPtr, ZelHandleKind::Buffer), 2);
            // The text after "=" is the expected number: "=3" gives 3.
            EXPECT_EQ(value, std::stoi(row.index + 1));
        } else {
            ASSERT_NE(index, nullptr);
            EXPECT_EQ(NameOf(index->SymbolPtr), row.index);
        }
        // Gives back the index reference and its constant buffer. Without this the count after the
        // loop would grow with each indexed row.
        ReleaseSymbolRefParts(&ref);
    }
    // Symbols keep their handles; no index or constant is left behind.
    std::vector<const char*> names = {"A", "i", "big", "S", "SA", "T"};
    // The list holds the symbols that some row names successfully, each adding one handle however
    // often it is parsed. The symbol s is missing on purpose: A[s] is refused and must not leave a
    // handle for s.
    EXPECT_EQ(LiveHandleCount(), baseline + names.size());
}

TEST_F(ReferenceTest, FilterAndLimits)
{
    SymbolRef ref = {};
    int type = 0;
    // Bit n of the first word admits type n, so 1 << 6 lets the text variable s through and
    // refuses A, which has type 3.
    SymbolTypeFilter strings = {1u << 6, 0, 0, 0};
    ParseSymbolRef("A", &ref, strings, &type, m_pProgram);
    EXPECT_EQ(ref.SymbolPtr, 0u);
    EXPECT_EQ(type, -1);
    ParseSymbolRef("s", &ref, strings, &type, m_pProgram);
    EXPECT_EQ(NameOf(ref.SymbolPtr), "s");
    // Members are found with every type, whatever the filter.
    ParseSymbolRef("S.m", &ref, strings, &type, m_pProgram);
    EXPECT_EQ(NameOf(ref.SymbolPtr), "S");
    // The text is cut to 140 characters: a closing bracket beyond them is
    // never read.
    std::string fits = "A[" + std::string(136, '0') + "3]";
    // Guards the arithmetic of the limit: 2 characters for "A[", 136 zeros and 2 for "3]" make
    // exactly 140. The leading zeros leave the index value at 3, inside the array's bounds.
    ASSERT_EQ(fits.size(), 140u);
    ParseSymbolRef(fits.c_str(), &ref, AllTypesFilter(), &type, m_pProgram);
    EXPECT_EQ(NameOf(ref.SymbolPtr), "A");
    // The same ref is parsed into again below, so its index must be given back first or its
    // handles would be lost.
    ReleaseSymbolRefParts(&ref);
    std::string cut = "A[" + std::string(137, '0') + "3]";
    ParseSymbolRef(cut.c_str(), &ref, AllTypesFilter(), &type, m_pProgram);
    // With 137 zeros the text has 141 characters and loses its bracket. The whole reference is
    // then refused, and no half-built index may remain in ArrayIndex.
    EXPECT_EQ(ref.SymbolPtr, 0u);
    EXPECT_EQ(ref.ArrayIndex, 0u);
    // An 87-character name that no symbol has. The reference must come out empty, although ref was
    // not reset since the previous call.
    std::string longBase(87, 'B');
    ParseSymbolRef(longBase.c_str(), &ref, AllTypesFilter(), &type, m_pProgram);
    EXPECT_EQ(ref.SymbolPtr, 0u);
}

TEST_F(ReferenceTest, FormatGivesTheTextBack)
{
    // Formatting rebuilds the text from what the reference kept, not from what was typed. S.m.n
    // therefore comes back as S.m, and the unknown name as an empty text.
    const struct {
        const char* text;
        const char* formatted;
    } rows[] = {
        {"A", "A"},         {"A[3]", "A[3]"},         {"A[i]", "A[i]"},     {"S.in.n", "S.in.n"},
        {"S.m.n", "S.m"},   {"T.Accept", "T.Accept"}, {"SA[2].m", "SA[2].m"}, {"Nope", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        SymbolRef ref = {};
        // The type result is optional: a null pointer is passed when the caller does not need it.
        ParseSymbolRef(row.text, &ref, AllTypesFilter(), nullptr, m_pProgram);
        char buffer[REF_TEXT_LIMIT + 1];
        FormatSymbolRef(buffer, sizeof buffer, &ref, m_pProgram);
        EXPECT_STREQ(buffer, row.formatted);
        ReleaseSymbolRefParts(&ref);
    }
    // A small buffer is never overrun.
    SymbolRef ref = {};
    ParseSymbolRef("S.in.n", &ref, AllTypesFilter(), nullptr, m_pProgram);
    // Room for three characters and the terminator, so S.in.n is cut to "S.i".
    char small[4];
    FormatSymbolRef(small, sizeof small, &ref, m_pProgram);
    EXPECT_STREQ(small, "S.i");
    // A symbol whose record is gone clears the reference.
    Symbol* gone = Add("Gone");
    ref = {};
    ref.SymbolPtr = HandleOfSymbol(gone, m_pProgram);
    // The handle number stays in ref but no longer resolves. FormatSymbolRef has to notice this
    // and reset SymbolPtr, so it can modify the reference it is given.
    ReleaseHandle(gone);
    // Starts with a character so that the empty result proves the buffer was written.
    char buffer[32] = "x";
    FormatSymbolRef(buffer, sizeof buffer, &ref, m_pProgram);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ref.SymbolPtr, 0u);
}

TEST_F(ReferenceTest, TypeOfWhatAReferenceDesignates)
{
    // Size is the declared length for a text member, 20 for S.txt, and 1 in the other rows. S.in
    // stops at the nested structure, so its own type number 100 is the answer.
    const struct {
        const char* text;
        int type, size;
    } rows[] = {{"A", 3, 1}, {"s", 6, 1}, {"S.txt", 6, 20}, {"S.in.n", 2, 1}, {"S.in", 100, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        SymbolRef ref = {};
        ParseSymbolRef(row.text, &ref, AllTypesFilter(), nullptr, m_pProgram);
        int size = 0;
        EXPECT_EQ(GetSymbolRefType(&ref, &size, m_pProgram), row.type);
        EXPECT_EQ(size, row.size);
        ReleaseSymbolRefParts(&ref);
    }
    SymbolRef constant = {};
    // With no symbol set, the type comes from ConstType and the size is 1.
    constant.ConstType = 5;
    int size = 0;
    EXPECT_EQ(GetSymbolRefType(&constant, &size, m_pProgram), 5);
    EXPECT_EQ(size, 1);
    SymbolRef missing = {};
    missing.SymbolPtr = HandleOfSymbol(FindSymbol("S", 101, m_pProgram), m_pProgram);
    // Outer has three members, so number 9 designates nothing and the type must be -1.
    missing.StructMemNum = 9;
    EXPECT_EQ(GetSymbolRefType(&missing, &size, m_pProgram), -1);

    // The text needs a leading "@" followed by the name of a structure variable. "S" lacks the
    // prefix and A is not a structure, so both give null.
    EXPECT_EQ(FindStructTypeOfRef("@S", m_pProgram), FindStructTypeById(101, m_pProgram));
    EXPECT_EQ(FindStructTypeOfRef("@T", m_pProgram), FindStructTypeById(54, m_pProgram));
    EXPECT_EQ(FindStructTypeOfRef("S", m_pProgram), nullptr);
    EXPECT_EQ(FindStructTypeOfRef("@A", m_pProgram), nullptr);
}

TEST(ValueSyntaxTest, SplitDottedName)
{
    // At most two dots split the text, and whatever follows the second stays together: a.b.c.d
    // gives "c.d" as its third part. Empty parts count too, so a..c has three.
    const struct {
        const char* text;
        int count;
        const char *first, *second, *third;
    } rows[] = {
        {"", 0, "", "", ""},          {"a", 1, "a", "", ""},          {"a.b", 2, "a", "b", ""},
        {"a.b.c", 3, "a", "b", "c"},  {"a.b.c.d", 3, "a", "b", "c.d"}, {"a..c", 3, "a", "", "c"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        char a[REF_TEXT_LIMIT], b[REF_TEXT_LIMIT], c[REF_TEXT_LIMIT];
        EXPECT_EQ(SplitDottedName(row.text, a, b, c), row.count);
        EXPECT_STREQ(a, row.first);
        EXPECT_STREQ(b, row.second);
        EXPECT_STREQ(c, row.third);
    }
    char a[REF_TEXT_LIMIT], b[REF_TEXT_LIMIT], c[REF_TEXT_LIMIT];
    std::string longText(300, 'x');
    EXPECT_EQ(SplitDottedName(longText.c_str(), a, b, c), 1);
    // A part is cut to 139 characters, which with the terminator fills 140 bytes.
    EXPECT_EQ(std::strlen(a), 139u);
}

TEST(ValueSyntaxTest, NumbersAtBothEndsOfEachType)
{
    // Three refusals are told apart: -134 for a text that is no number of the kind, -135 for a
    // value the type cannot hold, -155 for types that are not numeric. Range is tested before the
    // fraction, so 40000.5 gives -135 for type 2 while 2.5 gives -134. Type 4 must hold the value
    // exactly: 0.5 passes, but 0.1 and 16777217, which is 2^24 + 1, do not.
    const struct {
        int type;
        const char* text;
        int result;
        // A double holds the 32-bit whole numbers and the floats of this table exactly, so one
        // column and a plain equality test serve for the numeric types.
        double stored;
    } rows[] = {
        {1, "-128", 0, -128},        {1, "127", 0, 127},           {1, "128", -135, 0},
        {1, "-129", -135, 0},        {1, "1.5", -134, 0},
        {2, "-32768", 0, -32768},    {2, "32767", 0, 32767},       {2, "32768", -135, 0},
        {2, "-32769", -135, 0},      {2, "2.5", -134, 0},          {2, "40000.5", -135, 0},
        {53, "-32768", 0, -32768},   {53, "32768", -135, 0},
        {3, "-2147483648", 0, -2147483648.0}, {3, "2147483647", 0, 2147483647.0},
        {3, "2147483648", -135, 0},  {3, "-2147483649", -135, 0},  {3, "1e3", 0, 1000},
        {21, "2147483647", 0, 2147483647.0}, {21, "-2147483649", -135, 0},
        {4, "0.5", 0, 0.5},          {4, "0.1", -135, 0},          {4, "16777216", 0, 16777216},
        {4, "16777217", -135, 0},    {4, "-3.4028234663852886e38", 0, -3.4028234663852886e38},
        {4, "1e39", -135, 0},
        {5, "0.1", 0, 0.1},          {5, "-1.7976931348623157e308", 0, -1.7976931348623157e308},
        {5, "1e309", -135, 0},
        {2, "", 0, 0},               {2, " 7", 0, 7},              {2, "7 ", -134, 0},
        {2, "abc", -134, 0},         {2, "1e", -134, 0},           {2, "inf", -134, 0},
        {5, "nan", -134, 0},         {3, "0x10", -134, 0},         {2, "-", -134, 0},
        {6, "1", -155, 0},           {7, "1", -155, 0},            {19, "1", -155, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " \"" + row.text + "\"");
        // Eight bytes fit the widest type, the double of type 5.
        unsigned char value[8] = {};
        EXPECT_EQ(ParseNumberOfType(row.text, value, row.type), row.result);
        if (row.result != 0)
            continue;
        double stored = 0;
        // Reads the bytes back in the width and sign of the type. memcpy is used because the byte
        // buffer need not be aligned for the wider types.
        switch (row.type) {
        case 1: stored = static_cast<int8_t>(value[0]); break;
        case 2:
        case 53: { int16_t v; std::memcpy(&v, value, 2); stored = v; break; }
        case 3:
        case 21: { int32_t v; std::memcpy(&v, value, 4); stored = v; break; }
        case 4: { float v; std::memcpy(&v, value, 4); stored = v; break; }
        case 5: std::memcpy(&stored, value, 8); break;
        }
        EXPECT_EQ(stored, row.stored);
    }
}

TEST(ValueSyntaxTest, ConstantsByType)
{
    // The first apostrophe marks a value and is dropped, just one of them: ''x stores 'x. A double
    // quote introduces a single character, so "A and '65 both store the byte 65. Sizes include the
    // terminator: abcde fits in 6 bytes and gives -151 in 5. For type 19 the text becomes a
    // four-byte number, refused before 1980 with -139 and past the 32-bit limit with -135.
    const struct {
        const char* text;
        int type, size, result;
        const char* stored;  // bytes as text for strings and characters; null: not compared
    } rows[] = {
        {"'300", 1, 1, -146, nullptr},  {"\"A", 1, 1, 0, "A"},        {"\"AB", 1, 1, -145, nullptr},
        {"\"", 1, 1, -145, nullptr},    {"'65", 1, 1, 0, "A"},        {"'x", 1, 1, -134, nullptr},
        {"'1.5", 1, 1, -134, nullptr},  {"65", 1, 1, 0, "A"},
        {"'abcde", 6, 6, 0, "abcde"},   {"'abcde", 6, 5, -151, nullptr}, {"abcde", 6, 6, 0, "abcde"},
        {"''x", 6, 6, 0, "'x"},
        {"'0.1", 4, 4, -135, nullptr},  {"'0.5", 4, 4, 0, nullptr},
        {"'19791231235959", 20, 15, 0, "19791231235959"},
        {"'2024", 20, 15, -192, nullptr},
        {"'19800101000000", 19, 4, 0, nullptr},
        {"'19791231235959", 19, 4, -139, nullptr},
        {"'20380120000000", 19, 4, -135, nullptr},
        {"'1", 7, 260, -155, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + row.text);
        char value[300];
        // The filler shows whether the call wrote anything, since no stored text in the table
        // begins with '#'.
        std::memset(value, '#', sizeof value);
        EXPECT_EQ(ParseConstant(row.text, value, row.type, row.size, false), row.result);
        EXPECT_EQ(value[0], '#');  // only checked
        // The same call with storing switched on must report the same result, so a caller can
        // check first and store afterwards.
        EXPECT_EQ(ParseConstant(row.text, value, row.type, row.size, true), row.result);
        if (row.stored != nullptr) {
            EXPECT_EQ(std::string(value, std::strlen(row.stored)), row.stored);
            // Type 1 is a single byte with no terminator; the text types must end in a zero byte.
            if (row.type != 1) {
                EXPECT_EQ(value[std::strlen(row.stored)], '\0');
            }
        }
    }
}

TEST(ValueSyntaxTest, GuessedNumberTypes)
{
    // The guess takes the first of types 2, 3, 4 and 5 that holds the number exactly. -32769 is
    // one below the 16-bit range and goes to 3. 3000000000 exceeds 32 bits but is exact as a
    // float, so it gives 4, while 0.1 is not and gives 5. An empty text reads as 0, hence 2; a
    // result of 0 means no number.
    const struct {
        const char* text;
        int type;
    } rows[] = {{"5", 2},   {"'5", 2},   {"-32769", 3},   {"40000", 3},  {"3000000000", 4}, {"1.5", 4},
                {"0.1", 5}, {"\"A", 1},  {"abc", 0},      {"", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        unsigned char value[8];
        EXPECT_EQ(GuessNumberType(row.text, value), row.type);
    }
}

TEST(ValueSyntaxTest, FormattedConstants)
{
    int8_t c = -5;
    int16_t h = -32768;
    int32_t i = 2147483647;
    float f = 0.5f;
    double d = 2.25;
    int32_t zero = 0;
    char text[] = "abc";
    // Formatted values carry the leading apostrophe that ParseConstant expects. A type 19 value of
    // 0 is shown as the first day of 1980, and a type that cannot be formatted returns -1 and
    // leaves the buffer empty.
    const struct {
        const void* value;
        int type;
        int result;
        const char* formatted;
    } rows[] = {
        {&c, 1, 0, "'-5"},     {&h, 2, 0, "'-32768"},      {&h, 53, 0, "'-32768"}, {&i, 3, 0, "'2147483647"},
        {&i, 21, 0, "'2147483647"}, {&f, 4, 0, "'0.500000"}, {&d, 5, 0, "'2.250000"}, {text, 6, 0, "'abc"},
        {text, 20, 0, "'abc"}, {&zero, 19, 0, "'19800101000000"}, {&i, 7, -1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.formatted);
        char buffer[64] = "";
        EXPECT_EQ(FormatConstant(buffer, sizeof buffer, row.value, row.type), row.result);
        EXPECT_STREQ(buffer, row.formatted);
    }
    // A date number goes back to its text.
    int32_t time = 0;
    // 29 February 2024 exists, so the date survives the trip to a number and back unchanged. The
    // check is fatal because formatting an unparsed time would prove nothing.
    ASSERT_EQ(ParseConstant("'20240229123456", &time, 19, 4, true), 0);
    char buffer[32];
    FormatConstant(buffer, sizeof buffer, &time, 19);
    EXPECT_STREQ(buffer, "'20240229123456");
}

TEST(ValueSyntaxTest, DateTimeTexts)
{
    // The parts are checked from left to right, each with its own code: -192 for length or a
    // non-digit, then -193 month, -194 day, -195 hour, -196 minute, -197 second. 00001399999999
    // has several bad parts and reports the month. The day is held to 1 to 31 without regard to
    // the month, so 20240231 passes.
    const struct {
        const char* text;
        bool from1980;
        int result;
    } rows[] = {
        {"20240131235959", true, 0},   {"2024013123595", false, -192},  {"202401312359590", false, -192},
        {"2024013123595x", false, -192}, {"", false, -192},            {"20241301000000", false, -193},
        {"20240001000000", false, -193}, {"20240132000000", false, -194}, {"20240100000000", false, -194},
        {"20240231000000", false, 0},   {"20240131240000", false, -195}, {"20240131236000", false, -196},
        {"20240131235960", false, -197}, {"19791231235959", false, 0},   {"19791231235959", true, -139},
        {"19800101000000", true, 0},    {"00001399999999", false, -193},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + (row.from1980 ? " from 1980" : ""));
        EXPECT_EQ(CheckDateTimeText(row.text, row.from1980), row.result);
    }
}

// The date number holds seconds from 1970 in 32 bits: later dates are refused
// instead of wrapping round to 1901.
TEST(ValueSyntaxTest, DateNumbersAndTheirLimit)
{
    // The signed 32-bit limit falls early on 19 January 2038 UTC. The dates on the 18th and 20th
    // lie on either side of it in whatever time zone the conversion uses. 20380119031460 reports
    // its bad second, -197, so the text is checked before the limit.
    const struct {
        const char* text;
        int result;
    } rows[] = {
        {"19800101000000", 0}, {"20240229123456", 0}, {"20380118000000", 0},
        {"20380120000000", -135}, {"20991231235959", -135}, {"19791231235959", -139}, {"20380119031460", -197},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // A refused text must leave the caller's variable alone; -7 is the mark that proves it.
        int32_t time = -7;
        EXPECT_EQ(DateTimeTextToTime(row.text, &time), row.result);
        if (row.result != 0) {
            EXPECT_EQ(time, -7);
            continue;
        }
        char back[DATE_TEXT_SIZE];
        TimeToDateTimeText(time, back);
        EXPECT_STREQ(back, row.text);
    }
    char text[DATE_TEXT_SIZE];
    // A negative time gives a fixed text with day 00, which no accepted date text can equal.
    TimeToDateTimeText(-1, text);
    EXPECT_STREQ(text, "19000100000000");
}

TEST(ValueSyntaxTest, CharacterClassChecks)
{
    using Check = int (*)(const char*);
    // The checks share one signature, so a single table drives them. Most take one leading
    // apostrophe, and a second counts as content: ''4 fails the digits check. Weekdays go by name
    // or short name in either case, or by number up to 7. Day of month refuses 031 for its length,
    // although 31 passes.
    const struct {
        const char* name;
        Check check;
        const char* text;
        int result;
    } rows[] = {
        {"digits", CheckDigitsText, "0123", 0},      {"digits", CheckDigitsText, "'42", 0},
        {"digits", CheckDigitsText, "'", 0},         {"digits", CheckDigitsText, "", -135},
        {"digits", CheckDigitsText, "4a", -135},     {"digits", CheckDigitsText, "''4", -135},
        {"letters", CheckLettersText, "abcXYZ", 0},  {"letters", CheckLettersText, "'ab", 0},
        {"letters", CheckLettersText, "ab1", -135},  {"letters", CheckLettersText, "", -135},
        {"alnum", CheckAlnumText, "ab12", 0},        {"alnum", CheckAlnumText, "ab_1", -135},
        {"month-day", CheckMonthDayText, "1231", 0}, {"month-day", CheckMonthDayText, "'0101", 0},
        {"month-day", CheckMonthDayText, "1301", -135}, {"month-day", CheckMonthDayText, "0132", -135},
        {"month-day", CheckMonthDayText, "0100", -135}, {"month-day", CheckMonthDayText, "123", -135},
        {"month-day", CheckMonthDayText, "1 31", -135},
        {"month-day-year", CheckMonthDayYearText, "123199", 0},
        {"month-day-year", CheckMonthDayYearText, "133199", -135},
        {"month-day-year", CheckMonthDayYearText, "12319", -135},
        {"weekday", CheckWeekdayText, "sunday", 0},  {"weekday", CheckWeekdayText, "SUNDAYS", -135},
        {"weekday", CheckWeekdayText, "'Sat", 0},    {"weekday", CheckWeekdayText, "7", 0},
        {"weekday", CheckWeekdayText, "8", -135},    {"weekday", CheckWeekdayText, "WedNesDay", 0},
        {"day of month", CheckDayOfMonthText, "31", 0}, {"day of month", CheckDayOfMonthText, "'1", 0},
        {"day of month", CheckDayOfMonthText, "0", -135}, {"day of month", CheckDayOfMonthText, "32", -135},
        {"day of month", CheckDayOfMonthText, "031", -135}, {"day of month", CheckDayOfMonthText, "", -135},
        {"year", CheckYearText, "xy", 0},            {"year", CheckYearText, "1900", 0},
        {"year", CheckYearText, "2100", 0},          {"year", CheckYearText, "2101", -135},
        {"year", CheckYearText, "1899", -135},       {"year", CheckYearText, "199", -135},
        {"file name", CheckFileNameText, "HELLO.VOX", 0},
        {"file name", CheckFileNameText, "", -127},
        {"file name", CheckFileNameText, "A\\B", -127},
        {"file name", CheckFileNameText, "A+B", -127},
        {"file name", CheckFileNameText, "A|B", -127},
        {"character", CheckCharConstant, "'127", 0}, {"character", CheckCharConstant, "'-128", 0},
        {"character", CheckCharConstant, "'128", -146}, {"character", CheckCharConstant, "'a", -134},
        {"character", CheckCharConstant, "\"a", 0},  {"character", CheckCharConstant, "\"ab", -145},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " \"" + row.text + "\"");
        EXPECT_EQ(row.check(row.text), row.result);
    }
}

// "." and ".." are accepted as components and the rest is still checked.
TEST(ValueSyntaxTest, PathTexts)
{
    // Names follow the 8.3 form: ABCDEFGH passes, nine characters give -124 and thirteen give
    // -121. A directory must end in a backslash, else -122, and a file must not, else -130. The
    // whole path is limited too: "C:\" with four 9-character components and one of 8 makes 47 and
    // passes, while 48 gives -121.
    const struct {
        const char* text;
        bool directory;
        int result;
    } rows[] = {
        {"C:\\TEMP\\", true, 0},            {"C:\\TEMP", false, 0},
        {"C:\\TEMP", true, -122},           {"C:\\TEMP\\", false, -130},
        {"C:\\ABCDEFGHIJKLM\\", true, -121}, {"C:\\ABCDEFGHI\\", true, -124},
        {"C:\\ABCDEFGH\\", true, 0},        {"", true, 0},
        {"1:\\TEMP\\", true, -123},         {"\\TEMP\\", true, 0},
        {"TEMP\\SUB\\", true, 0},           {"C:\\A\\\\B\\", true, -124},
        {"FILE.TXT", false, 0},             {"FILE.TEXT", false, -124},
        {"FILENAME.T", false, 0},           {"FILENAME9.T", false, -124},
        {"A.B.C", false, -124},             {"NAME.", false, -124},
        {"C:\\[X]\\", true, -124},          {"C:\\A;B\\", true, -124},
        {"..\\TEMP\\", true, 0},            {".\\TEMP\\FILE.VOX", false, 0},
        {"..\\BAD*NAME\\", true, -124},     {"C:\\.\\ABCDEFGHIJKLM\\", true, -121},
        {"..\\..\\A.B.C", false, -124},     {"..\\", true, 0},
        {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFG\\", true, 0},    // 47 characters
        {"C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\", true, -121},  // 48
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + (row.directory ? " (directory)" : " (file)"));
        EXPECT_EQ(CheckPathText(row.text, row.directory), row.result);
    }
}

TEST(ValueSyntaxTest, NumberTexts)
{
    double value = -1;
    EXPECT_EQ(TextToReal("2.5e1", &value), 0);
    EXPECT_EQ(value, 25);
    // An empty text counts as zero. value held 25 from the call before, so the 0 shows it was
    // written.
    EXPECT_EQ(TextToReal("", &value), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(TextToReal("2.5x", &value), -134);

    // Both bounds belong to the range. 9.5 lies in its range but is not whole, and 3000000000
    // fails the whole-number check although it lies between the bounds, since it exceeds 32 bits.
    const struct {
        const char* text;
        double low, high;
        bool inRange, wholeInRange;
    } rows[] = {
        {"5", 1, 9, true, true},       {"1", 1, 9, true, true},         {"9", 1, 9, true, true},
        {"0", 1, 9, false, false},     {"9.5", 1, 10, true, false},     {"x", 1, 9, false, false},
        {"3000000000", 0, 4e9, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsNumberInRange(row.text, row.low, row.high), row.inRange);
        EXPECT_EQ(IsWholeNumberInRange(row.text, row.low, row.high), row.wholeInRange);
    }

    // Unlike TextToReal, this parser accepts trailing characters: '12abc gives 12. A zero counts
    // as read just when nothing follows it, so "0" succeeds and "0abc" fails. The failing rows set
    // the value to 0.
    const struct {
        const char* text;
        bool result;
        double value;
    } prefixes[] = {{"'12abc", true, 12}, {"0abc", false, 0}, {"0", true, 0}, {"'", true, 0}, {"abc", false, 0}};
    for (const auto& row : prefixes) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseNumberText(row.text, &value), row.result);
        EXPECT_EQ(value, row.value);
    }
    EXPECT_TRUE(IsBlankText(""));
    EXPECT_TRUE(IsBlankText(" \t\r\n"));
    EXPECT_FALSE(IsBlankText(" x "));
}

TEST(ValueSyntaxTest, SentenceComponents)
{
    // Names must match in case, and the position found is the type number that
    // CheckSentenceComponentValue takes. Unknown and empty names give -1.
    const struct {
        const char* name;
        int index;
    } names[] = {{"FileVoice", 0}, {"IndexVoice", 1}, {"FileNumber4", 6}, {"FileTime", 16},
                 {"IndexNumber", 17}, {"IndexTime", 31}, {"FullFileVoice", 32}, {"filevoice", -1}, {"", -1}};
    for (const auto& row : names) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindSentenceComponentType(row.name), row.index);
    }

    // Types fall into groups that share a check and a code, such as 7 and 22 for digits with -164,
    // or 8 and 23 for letters and digits with -165. An index must be a whole number from 1 to
    // 9999. A text that is no number gives -135 here, not the -134 of the number parser. Types 32
    // and 40 accept the text unchecked.
    const struct {
        int type;
        const char* text;
        int result;
    } rows[] = {
        {0, "GREET.VOX", 0},   {0, "A:B", -127},      {0, "", -127},
        {1, "1", 0},           {1, "9999", 0},        {1, "0", -166},      {1, "10000", -166},  {1, "1.5", -166},
        {2, "12.75", 0},       {11, "-3", 0},         {26, "x", -135},     {21, "1e999", -135},
        {7, "0042", 0},        {22, "4a", -164},      {8, "Ab1", 0},       {23, "A b", -165},
        {9, "2147483647", 0},  {10, "2147483648", -135}, {24, "-2147483648", 0}, {25, "1.5", -135},
        {12, "20240131000000", 0}, {16, "20240131240000", -195}, {31, "2024", -192},
        {14, "19000101000000", 0},
        {32, "anything", 0},   {40, "anything", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " \"" + row.text + "\"");
        EXPECT_EQ(CheckSentenceComponentValue(row.text, row.type), row.result);
    }
}

TEST_F(ReferenceTest, ClearAndCopyValues)
{
    unsigned char record[32];
    // Every byte starts non-zero, so the byte just past the cleared part shows whether the call
    // went too far.
    std::memset(record, 0xAB, sizeof record);
    ClearTypedValue(record, 54, m_pProgram);  // ToneParms: 18 bytes
    EXPECT_EQ(record[17], 0);
    EXPECT_EQ(record[18], 0xAB);
    std::memset(record, 0xAB, sizeof record);
    // For a text variable one zero byte is enough to empty it, and the bytes after it keep their
    // old content.
    ClearTypedValue(record, 6, m_pProgram);
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(record[1], 0xAB);
    std::memset(record, 0xAB, sizeof record);
    ClearTypedValue(record, 101, m_pProgram);  // Outer: 4 + 20; the nested member adds nothing
    EXPECT_EQ(record[23], 0);
    EXPECT_EQ(record[24], 0xAB);

    char text[6];
    // The size includes the terminator: six bytes take the first five characters of abcdefgh.
    CopyStringValue(text, "abcdefgh", sizeof text);
    EXPECT_STREQ(text, "abcde");
    CopyStringValue(text, "ab", sizeof text);
    EXPECT_STREQ(text, "ab");
}

}  // namespace
