// The program's own structure types: numbering, members, sizes and offsets,
// name checks, deletion guards, the listings and the type masks.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "listbox.h"
#include "model/custom.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "modeltest.h"

namespace {

// Each test builds its structures in m_pProgram, the fixture's program, and most go through Make.
// Expected numbers depend on creation order within a test, because the first own type gets 100 and
// the next 101. A type added at the front of a test therefore shifts the literal numbers and mask
// bits further down.
class StructTypeTest : public modeltest::ProgramTest {
protected:
    // A structure with members of the given (name, type, size), in order.
    StructType* Make(const char* name, std::vector<std::tuple<const char*, int, int>> members)
    {
        StructType* s = NewStructureType(name, 0, 0, m_pProgram, 0);
        // The position runs along with the members, so each insert lands at the current end and
        // the list keeps the order of the braces. NewStructMember takes its number from s, which
        // is why the first member made here is 1, the second 2.
        int position = 0;
        for (const auto& m : members)
            InsertMemberAt(position++, &s->FstMem,
                           NewStructMember(std::get<0>(m), std::get<1>(m), std::get<2>(m), s));
        return s;
    }
    // Walks the chain from FstMem and copies the names into strings, so a whole member order can
    // be compared by value in one check.
    std::vector<std::string> MemberNames(const StructType* s)
    {
        std::vector<std::string> names;
        for (const StructMember* m = s->FstMem; m != nullptr; m = m->Next)
            names.push_back(m->Name);
        return names;
    }
};

TEST_F(StructTypeTest, NumbersRiseAndAreNotReusedAfterADelete)
{
    EXPECT_EQ(NewStructureType("First", 0, 0, m_pProgram, 0)->TypeNum, 100);
    EXPECT_EQ(NewStructureType("Second", 0, 0, m_pProgram, 0)->TypeNum, 101);
    // Removes the lowest number, 100, while 101 is still in use. The next type must get 102: a
    // variable or member refers to a structure by its number, and a reused one would tie it to the
    // wrong type.
    EXPECT_EQ(DeleteStructureType("First", m_pProgram), 0);
    StructType* third = NewStructureType("Third", 1, 1, m_pProgram, 1);
    EXPECT_EQ(third->TypeNum, 102);
    EXPECT_EQ(third->NextStructMemNum, 1);
    EXPECT_EQ(third->CantDelete, 1);
    EXPECT_EQ(third->MembersAreInvisible, 1);
    EXPECT_EQ(third->FromHeader, 1);
    EXPECT_EQ(FindStructTypeById(100, m_pProgram), nullptr);
    EXPECT_EQ(FindStructTypeByName("Second", m_pProgram)->TypeNum, 101);
    // Newest first, then the older one, then the built-in chain.
    EXPECT_EQ(m_pProgram->GetStructList()->First, third);
    EXPECT_STREQ(third->NextDef->Name, "Second");
    EXPECT_STREQ(third->NextDef->NextDef->Name, "bMail");
}

// A reader's index of the numbers answers as the list does, and goes when a
// type is made, removed or the types are cleared.
TEST_F(StructTypeTest, TheNumberIndexAnswersAsTheListAndGoesWithAnyChange)
{
    StructType* first = NewStructureType("First", 0, 0, m_pProgram, 0);
    StructType* second = NewStructureType("Second", 0, 0, m_pProgram, 0);
    StructList* list = m_pProgram->GetStructList();
    IndexStructTypes(m_pProgram);
    ASSERT_NE(list->pNumberIndex, nullptr);
    EXPECT_EQ(FindStructTypeById(100, m_pProgram), first);
    EXPECT_EQ(FindStructTypeById(101, m_pProgram), second);
    // Asks for 102 before that type exists. Once Third is made, the same question must find it,
    // which an index kept from before the change could not answer.
    EXPECT_EQ(FindStructTypeById(102, m_pProgram), nullptr);
    EXPECT_EQ(FindStructTypeById(TYPE_CALL_INFO, m_pProgram)->TypeNum, TYPE_CALL_INFO);

    StructType* third = NewStructureType("Third", 0, 0, m_pProgram, 0);
    EXPECT_EQ(list->pNumberIndex, nullptr) << "a new type drops the index";
    EXPECT_EQ(FindStructTypeById(102, m_pProgram), third);

    // The index has to be built again before each change, since the previous change dropped it.
    // Without this the null check after the delete would pass without proving anything.
    IndexStructTypes(m_pProgram);
    ASSERT_EQ(DeleteStructureType("First", m_pProgram), 0);
    EXPECT_EQ(list->pNumberIndex, nullptr) << "a type removed drops the index";
    EXPECT_EQ(FindStructTypeById(100, m_pProgram), nullptr);

    IndexStructTypes(m_pProgram);
    EXPECT_EQ(FindStructTypeById(101, m_pProgram), second);
    // The list object itself outlives the clearing, so the pointer taken at the start of the test
    // can still be read afterwards.
    ClearProgram(m_pProgram);
    EXPECT_EQ(list->pNumberIndex, nullptr) << "clearing the program drops the index";
    EXPECT_EQ(FindStructTypeById(101, m_pProgram), nullptr);

    IndexStructTypes(m_pProgram);
    DropStructTypeIndex(m_pProgram);
    EXPECT_EQ(list->pNumberIndex, nullptr);
}

TEST_F(StructTypeTest, SizeAndOffsetOfMembers)
{
    // Members are packed without padding: "a" takes 4 bytes at 0, "b" 10 characters at 4, "c" 2
    // bytes at 14, which makes 16.
    StructType* s = Make("Sized", {{"a", 3, 1}, {"b", 6, 10}, {"c", 2, 1}});
    EXPECT_EQ(GetDataTypeSize(s->TypeNum, m_pProgram), 16);
    EXPECT_EQ(GetStructureSize(s, m_pProgram), 16);
    // The nested structure starts at offset 1, straight after the one byte of "x". So "in.c" is 1
    // + 14 = 15, "n" follows at 1 + 16 = 17, and "y" at 17 + 8 = 25.
    StructType* outer = Make("Outer", {{"x", 1, 1}, {"in", s->TypeNum, 1}, {"n", 5, 1}, {"y", 53, 1}});
    const struct {
        const StructType* s;
        const char* names;
        int offset;
        const char* found;
    } rows[] = {
        {s, "a", 0, "a"},        {s, "b", 4, "b"},        {s, "c", 14, "c"},
        {s, "d", -1, nullptr},   {outer, "in", 1, "in"},  {outer, "in.c", 15, "c"},
        {outer, "in.z", -1, nullptr}, {outer, "n", 17, "n"}, {outer, "y", 25, "y"},
        {outer, "x.c", 0, "x"},  // a second part after a plain member is ignored
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.names);
        // Starts as null for every row, so a member found by an earlier row cannot pass for the
        // answer to a name that is missing.
        StructMember* found = nullptr;
        EXPECT_EQ(GetMemberOffset(row.s, row.names, &found, m_pProgram), row.offset);
        if (row.found == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            // A null result is turned into an empty string first, so a failed search shows up as a
            // mismatch and does not crash the test.
            EXPECT_STREQ(found != nullptr ? found->Name : "", row.found);
        }
    }
    // The nested member adds its own member sum; expanded, the same bytes.
    EXPECT_EQ(GetStructureSize(outer, m_pProgram), 1 + 16 + 8 + 2);
    int bytes = 0;
    StructByteSize(outer, &bytes, m_pProgram);
    EXPECT_EQ(bytes, 27);
}

// A program file can name any structure as a member's type: one that holds
// itself, or many members of one another, must still be counted, and soon.
TEST_F(StructTypeTest, ByteSizeOfStructuresThatHoldThemselvesOrEachOther)
{
    StructType* self = Make("Self", {{"a", 3, 1}});
    // Inserting at 1 each time puts the newest member right behind "a", so the chain ends as a,
    // s9, s8 down to s0. All ten have the type of the structure they stand in, and none of them
    // adds to the size: only the 4 bytes of "a" count.
    for (int i = 0; i < 10; ++i)
        InsertMemberAt(1, &self->FstMem, NewStructMember(("s" + std::to_string(i)).c_str(), self->TypeNum, 1, self));
    int bytes = 0;
    StructByteSize(self, &bytes, m_pProgram);
    EXPECT_EQ(bytes, 4);

    // Twelve levels of ten members of the next level: each level counted once.
    StructType* inner = Make("L0", {{"n", 3, 1}});
    // Each level multiplies the size by ten: L1 has 40 bytes, L8 400,000,000, and L9 would have
    // 4,000,000,000, which no longer fits an int. The sum must stay at INT_MAX from there on and
    // not wrap. Walking every path separately would mean 10^12 visits, so the test ends soon only
    // if a level's size is worked out once and used again.
    for (int level = 1; level <= 12; ++level) {
        StructType* outer = Make(("L" + std::to_string(level)).c_str(), {});
        for (int i = 0; i < 10; ++i)
            InsertMemberAt(i, &outer->FstMem, NewStructMember(("m" + std::to_string(i)).c_str(), inner->TypeNum, 1, outer));
        inner = outer;
    }
    bytes = 0;
    StructByteSize(inner, &bytes, m_pProgram);
    EXPECT_EQ(bytes, INT_MAX) << "10^12 times four bytes stops at the largest int";
}

TEST_F(StructTypeTest, MemberNumbersStayWithTheirMembers)
{
    StructType* s = Make("Numbered", {{"one", 3, 1}, {"two", 3, 1}});
    // The number comes from the order of creation and not from the place in the list: this member
    // is inserted at the front and still keeps number 3.
    StructMember* three = NewStructMember("three", 2, 1, s);
    EXPECT_EQ(three->ElemNum, 3);
    EXPECT_EQ(InsertMemberAt(0, &s->FstMem, three), 0);
    EXPECT_EQ(MemberNames(s), (std::vector<std::string>{"three", "one", "two"}));
    EXPECT_EQ(GetMemberAt(0, s)->ElemNum, 3);

    struct Row {
        const char* what;
        int result;
        std::vector<std::string> names;
    };
    // The edits run while the rows are being built, each on the list the previous one left, so
    // their order matters. The loop below only looks at saved results, and by then the list is in
    // its final state.
    std::vector<Row> rows;
    // A refused member stays its caller's.
    StructMember* pFar = NewStructMember("far", 3, 1, s);
    // This takes number 5, after 4 for "far". The next two members made are therefore "four" with
    // 6 and "last" with 7.
    StructMember* pX = NewStructMember("x", 3, 1, s);
    // The list has three members here, so positions 0 to 3 are accepted, 3 meaning append, and 4
    // is refused with -1.
    rows.push_back({"insert past the end", InsertMemberAt(4, &s->FstMem, pFar),
                    {"three", "one", "two"}});
    rows.push_back({"insert after 1", InsertMemberAfter(1, &s->FstMem, NewStructMember("four", 3, 1, s)),
                    {"three", "one", "four", "two"}});
    rows.push_back({"insert after a missing member", InsertMemberAfter(4, &s->FstMem, pX),
                    {"three", "one", "four", "two"}});
    rows.push_back({"remove the last", RemoveMemberAt(3, &s->FstMem), {"three", "one", "four"}});
    // The same position as in the row before, but that removal left only three members, at 0 to 2,
    // so now it is past the end.
    rows.push_back({"remove past the end", RemoveMemberAt(3, &s->FstMem), {"three", "one", "four"}});
    rows.push_back({"append at the count", InsertMemberAt(3, &s->FstMem, NewStructMember("last", 3, 1, s)),
                    {"three", "one", "four", "last"}});
    const int expected[] = {-1, 0, -1, 0, -1, 0};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(rows[i].result, expected[i]);
    }
    EXPECT_EQ(MemberNames(s), rows.back().names);
    // Numbers were handed out for the refused members too and never come back.
    EXPECT_EQ(FindMemberNumber(s->TypeNum, "four", m_pProgram), 6);
    EXPECT_EQ(FindMemberNumber(s->TypeNum, "last", m_pProgram), 7);
    // Neither insert succeeded, so the list does not own these two and nothing else would free
    // them.
    delete pFar;
    delete pX;
    EXPECT_EQ(GetMemberAt(4, s), nullptr);
    StructType* empty = NewStructureType("Empty", 0, 0, m_pProgram, 0);
    EXPECT_EQ(RemoveMemberAt(0, &empty->FstMem), -1);
    // In an empty list the member goes in as the first although 7 names no predecessor. In a list
    // that has members, a missing predecessor is refused with -1, as the row above shows.
    EXPECT_EQ(InsertMemberAfter(7, &empty->FstMem, NewStructMember("only", 3, 1, empty)), 0);
    EXPECT_EQ(MemberNames(empty), (std::vector<std::string>{"only"}));
}

// Built-in types are shared by every program: never freed by name. Every
// entry of the list is examined, the last one included.
TEST_F(StructTypeTest, DeletionGuards)
{
    NewStructureType("Oldest", 0, 0, m_pProgram, 0);
    NewStructureType("Used", 0, 0, m_pProgram, 0);
    // 101 is the number of "Used", the second type made, so this variable is what keeps that type
    // from being deleted.
    Symbol* v = Add("Holder", 101);
    ASSERT_NE(v, nullptr);
    // The rows run in order on the same program: "Oldest" can be deleted once, and the second try
    // gives -1, the same answer as for a name that never existed.
    const struct {
        const char* name;
        int result;
    } rows[] = {
        {"Used", ZEL_E_STRUCT_HAS_VARIABLES}, {"bMail", ZEL_E_CANT_DELETE}, {"AlarmStruct", ZEL_E_CANT_DELETE},
        {"Missing", -1},                      {"Oldest", 0},                {"Oldest", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DeleteStructureType(row.name, m_pProgram), row.result);
    }
    EXPECT_NE(FindStructTypeByName("bMail", m_pProgram), nullptr);
    EXPECT_NE(FindStructTypeByName("AlarmStruct", m_pProgram), nullptr);
    EXPECT_NE(FindStructTypeByName("Used", m_pProgram), nullptr);

    // Once its last variable is deleted, the type goes, and the tombstone's
    // handle resolves to nothing.
    ZelHandleType hv = HandleOfSymbol(v, m_pProgram);
    EXPECT_EQ(DeleteSymbolByName("Holder", 101, m_pProgram), 0);
    EXPECT_EQ(DeleteStructureType("Used", m_pProgram), 0);
    EXPECT_EQ(ResolveHandle(hv, ZelHandleKind::Symbol), nullptr);
    // With both own types gone the head of the list is the first built-in type again, so the
    // removals have relinked the chain correctly.
    EXPECT_STREQ(m_pProgram->GetStructList()->First->Name, "bMail");
}

TEST_F(StructTypeTest, RenameTakesTheFirstOfTheName)
{
    NewStructureType("Old", 0, 0, m_pProgram, 0);
    EXPECT_EQ(RenameStructureType("Old", "New", m_pProgram), 0);
    EXPECT_EQ(FindStructTypeByName("Old", m_pProgram), nullptr);
    // The number stays 100 under the new name, so whatever refers to the type by number is not
    // affected by a rename.
    EXPECT_EQ(FindStructTypeByName("New", m_pProgram)->TypeNum, 100);
    // No type is called "Old" any more, and that is answered with 1, not with a negative code.
    EXPECT_EQ(RenameStructureType("Old", "Other", m_pProgram), 1);
}

TEST_F(StructTypeTest, StructureNameChecks)
{
    NewStructureType("Taken", 0, 0, m_pProgram, 0);
    // Structure names must also differ from custom block names. This one has to be registered
    // first for the "Custom1" row to give -171.
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Custom1", m_pProgram, nullptr), 0);
    // The two long names mark the limit: 30 characters are refused, 29 pass. A lone underscore is
    // no name, though one may start a name. In "\xC4pfel" the escape ends before the "p", which is
    // no hex digit.
    const struct {
        const char* name;
        int result;
    } rows[] = {
        {"", -117},
        {"_", -117},
        {"9lives", -117},
        {"a-b", -117},
        {"a b", -117},
        {"\xC4pfel", -117},  // letters of the code page are no identifier letters
        {"_ok", 0},
        {"A23456789012345678901234567890", -154},
        {"A2345678901234567890123456789", 0},
        {"while", -149},
        {"HUNGUP", -149},
        {"Custom1", -171},
        {"Taken", -167},
        {"bMail", -167},
        {"Error", -168},
        {"Fresh", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckStructureName(row.name, m_pProgram), row.result);
    }
    EXPECT_STREQ(GetModelMessage(-154), "The structure name is too long; <= 29");
}

TEST_F(StructTypeTest, MemberNameChecks)
{
    StructType* s = Make("Members", {{"Present", 3, 1}});
    // Names are compared with case, so "present" is free beside "Present". A dot has to be refused
    // because GetMemberOffset reads it as the step into a nested structure, as in "in.c".
    const struct {
        const char* name;
        int result;
    } rows[] = {
        {"", -114},       {"_", -114},  {"\xC4pfel", -114},  {"1st", -114},    {"has.dot", -114},
        {"A23456789012345678901234567890", -152},          {"A2345678901234567890123456789", 0},
        {"Present", -153}, {"present", 0}, {"goto", -149}, {"_x1", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckMemberName(row.name, s), row.result);
    }
    EXPECT_STREQ(GetModelMessage(-152), "The size for the structure member name is too large; <= 29");
}

TEST_F(StructTypeTest, FilterAndSizeSelection)
{
    // All three structures are 4 bytes long, by different routes: one 4-byte member, two of 2
    // bytes, and four characters.
    Make("S100", {{"a", 3, 1}});
    Make("S101", {{"a", 2, 1}, {"b", 2, 1}});
    Make("S102", {{"a", 6, 4}});
    // Bit n of the first mask stands for type 100 + n, so bit 2 selects 102. The second mask
    // continues at 132, and both together end at 163, which is why 164 is not selected even with
    // every bit set.
    SymbolTypeFilter filter = {1u << 2, 0, 2, 0};
    EXPECT_EQ(FindStructTypeByFilter(filter, m_pProgram)->TypeNum, 102);
    filter.mask0 = 0;
    EXPECT_EQ(FindStructTypeByFilter(filter, m_pProgram), nullptr);
    EXPECT_TRUE(IsStructSelected(131, SymbolTypeFilter{1u << 31, 0, 2, 0}));
    EXPECT_TRUE(IsStructSelected(132, SymbolTypeFilter{0, 1u, 2, 0}));
    EXPECT_FALSE(IsStructSelected(164, SymbolTypeFilter{~0u, ~0u, 2, 0}));

    uint32_t m0 = 0, m1 = 0;
    SelectStructsBySize(&m0, &m1, 4, m_pProgram);
    // Bits 0, 1 and 2 stand for types 100, 101 and 102, all of the size asked for.
    EXPECT_EQ(m0, 0x7u);
    EXPECT_EQ(m1, 0u);
    m0 = 0;
    SelectStructsBySize(&m0, &m1, 18, m_pProgram);  // built-in ToneParm has 18: not a user type
    EXPECT_EQ(m0, 0u);
}

TEST_F(StructTypeTest, ListingsAndMasks)
{
    StructType* inner = Make("Inner", {{"num", 3, 1}, {"txt", 6, 12}});
    // No structure has number 160. Such a member must still be listed, with an empty type name,
    // which leaves two spaces in its line.
    StructType* outer = Make("Outer", {{"flag", 53, 1}, {"in", inner->TypeNum, 1}, {"lost", 160, 1}});
    {
        modeltest::ListBox list;
        ListStructTypes(m_pProgram->GetStructList()->First, list.Handle());
        EXPECT_EQ(list.Lines(), (std::vector<std::string>{"Outer", "Inner"}));
    }
    {
        modeltest::ListBox list;
        ListStructMembers(outer, list.Handle(), m_pProgram);
        EXPECT_EQ(list.Lines(),
                  (std::vector<std::string>{"001: flag boolean 1", "002: in Inner 1", "003: lost  1"}));
    }
    // "in" is listed for integers because its structure holds one in "num", and is left out for
    // booleans because it holds none. "lost", whose type cannot be looked up, appears under every
    // mask here, even the empty one. The masks are shifted as 64-bit values since bit 53 lies
    // beyond an int.
    const struct {
        const char* what;
        uint64_t mask;
        std::vector<std::string> lines;
    } rows[] = {
        {"integers", uint64_t(1) << 3, {"@in", "in", "lost"}},
        {"booleans", uint64_t(1) << 53, {"flag", "lost"}},
        {"nothing", 0, {"lost"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        modeltest::ListBox list;
        ListMembersOfTypes(outer, list.Handle(), row.mask, m_pProgram);
        EXPECT_EQ(list.Lines(), row.lines);
    }

    uint64_t mask = 0;
    // A structure has no bit of its own here: its members' types are added instead, 3 for "num"
    // and 6 for "txt".
    EXPECT_EQ(AddTypeToMask(&mask, inner->TypeNum, m_pProgram), 0);
    EXPECT_EQ(mask, (uint64_t(1) << 3) | (uint64_t(1) << 6));
    EXPECT_EQ(AddTypeToMask(&mask, 53, m_pProgram), 0);
    EXPECT_EQ(AddTypeToMask(&mask, -1, m_pProgram), -1);
    // Returns 0 although the bit stays: a type is only cleared when no member in the given chain
    // still has it.
    EXPECT_EQ(RemoveTypeFromMask(&mask, 53, outer->FstMem), 0);
    EXPECT_NE(mask & (uint64_t(1) << 53), 0u);  // "flag" still has it
    // Only the direct members are looked at. Inner's "txt" has type 6, but no member of Outer
    // itself does, so the bit is cleared.
    EXPECT_EQ(RemoveTypeFromMask(&mask, 6, outer->FstMem), 0);
    EXPECT_EQ(mask & (uint64_t(1) << 6), 0u);
    EXPECT_EQ(RemoveTypeFromMask(&mask, -2, outer->FstMem), -1);
}

}  // namespace
