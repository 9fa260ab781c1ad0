// Data types and the built-in structure types: the tables by code, the member
// lists with their numbering gaps, and the sizes and offsets derived from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listbox.h"
#include "model/dttype.h"
#include "model/structs.h"
#include "modeltest.h"

namespace {

// Pins down how a numeric type code leads to a name, a size and, for structures, a member list.
// The table tests call lookups that take nothing but a code, so they run without a program. The
// fixture tests pass m_pProgram, because structure types hang on a program's list, with its own
// ahead of the built-in ones. Names and codes are resolved to a StructType there, and sizes,
// offsets and member numbers come from walking its FstMem chain. Expected values are literals, so
// a change to a table or member list has to be matched here.
class DataTypeTest : public modeltest::ProgramTest {};

TEST(DataTypeTableTest, SlotsNamesAndSizesByCode)
{
    // The first columns describe the registered slot, the last three what the lookups by code
    // answer, and the two sides may disagree. Code 23 is registered with 4 bytes but has a byte
    // size of 2, and code 53 has StructFlag 1 yet is not a structured type.
    struct Row {
        int code;
        const char* registered;  // null: empty slot
        int registeredSize, structFlag;
        const char* typeName;
        int byteSize;
        bool structured;
    } rows[] = {
        {0, "struct", 0, 1, "struct", 0, true},
        {5, "*NUMBER", 8, 0, "*NUMBER", 8, false},
        {6, "*STRING", 0, 0, "*STRING", 0, false},
        {9, "EntryKStruct", 38, 1, "EntryKParm", 38, true},
        {10, "EntrySStruct", 16, 1, "EntrySParm", 16, true},
        {17, "bProgramRecord", 408, 1, "bProgramRecord", 408, true},
        {21, "bResPerm", 4, 0, "bMailBox", 4, true},
        {22, "bFileHandle", 12, 1, "bFileHandle", 0, true},
        {23, "MenuKParm", 4, 0, "MenuKParm", 2, false},
        {24, "MenuSStruct", 18, 1, "MenuSParm", 18, true},
        {30, nullptr, 0, 0, "bFaxDocument", 0, false},
        {31, nullptr, 0, 0, "bOLEInfo", 0, true},
        {33, "label", -1, 0, "label", 0, false},
        {38, "bLogFile", -1, 1, "bLogFile", 0, true},
        {43, "Verification Block", 6, 0, "Verification Block", 6, false},
        {44, "bMail", 231, 1, "bMail", 231, true},
        {46, "VSentenceVar", 0, 1, "VSentenceVar", 0, true},
        {48, "DelayStructure", 450, 1, "DelayParms", 450, true},
        {49, "ErrDelayStruct", 426, 1, "ErrDelayParms", 426, true},
        {53, "Boolean", 2, 1, "boolean", 2, false},
        {55, "AddrParms", 1519, 1, "AddrParm", 1519, true},
        {57, "PlayKParms", 58, 1, "PlayKParm", 58, true},
        {58, "PlaySParms", 24, 1, "PlaySParm", 24, true},
        {63, "AlarmStruct", 448, 1, "AlarmStruct", 448, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const DataTypeSlot* slot = GetDataTypeSlot(row.code);
        // An empty slot ends only the slot checks. Code 30 has no slot, but its type name is still
        // "bFaxDocument", so the three lookups below run for every row.
        if (row.registered == nullptr) {
            EXPECT_EQ(slot, nullptr);
        } else {
            // Must be an ASSERT, since the next lines dereference the slot.
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->Number, row.code);
            EXPECT_STREQ(slot->Name, row.registered);
            EXPECT_EQ(slot->Size, row.registeredSize);
            EXPECT_EQ(slot->StructFlag, row.structFlag);
            EXPECT_EQ(slot->Spare, 0u);
        }
        EXPECT_STREQ(GetTypeName(row.code), row.typeName);
        EXPECT_EQ(TypeByteSize(row.code), row.byteSize);
        EXPECT_EQ(IsStructuredType(row.code), row.structured);
    }
}

TEST(DataTypeTableTest, EverySlotCarriesItsOwnCodeAndOnlyTheTenNamesDiffer)
{
    // Codes are visited in ascending order, so the collected list can be compared with a sorted
    // literal. The comparison is case-sensitive, which is why 53 ("Boolean" against "boolean")
    // belongs to it.
    std::vector<int> differing;
    for (int code = 0; code < SYMBOL_TREE_COUNT; ++code) {
        const DataTypeSlot* slot = GetDataTypeSlot(code);
        if (slot == nullptr)
            continue;
        EXPECT_EQ(slot->Number, code);
        if (std::string(slot->Name) != GetTypeName(code))
            differing.push_back(code);
    }
    EXPECT_EQ(differing, (std::vector<int>{9, 10, 21, 24, 48, 49, 53, 55, 57, 58}));
    // Codes just outside the table give null or an empty name instead of reading past it. Code 100
    // is what a program's first own structure gets (see TypeNumberByName): it counts as
    // structured, but its size cannot come from the fixed table, so that answers 0.
    EXPECT_EQ(GetDataTypeSlot(64), nullptr);
    EXPECT_EQ(GetDataTypeSlot(-1), nullptr);
    EXPECT_STREQ(GetTypeName(64), "");
    EXPECT_EQ(TypeByteSize(100), 0);
    EXPECT_TRUE(IsStructuredType(100));
}

TEST(DataTypeTableTest, ScalarSizes)
{
    // Each pair is code and bytes. A string (6) gives 0 because its length belongs to the variable
    // or member, as in "*STRING 48". Code 23 gives 0 here although TypeByteSize says 2, so the two
    // functions are not interchangeable.
    const int sizes[][2] = {{1, 1}, {2, 2},  {53, 2},  {3, 4}, {4, 4}, {19, 4}, {21, 4},
                            {5, 8}, {20, 15}, {35, 5}, {6, 0}, {23, 0}, {0, 0}, {100, 0}};
    for (const auto& row : sizes) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(ScalarTypeSize(row[0]), row[1]);
    }
}

// The type-name table is searched before the structure list.
TEST_F(DataTypeTest, TypeNumberByName)
{
    // The first structure a program defines itself gets code 100, which the "Rec" row relies on.
    NewStructureType("Rec", 0, 0, m_pProgram, 0);
    const struct {
        const char* name;
        int code;
    } rows[] = {
        {"bMail", 8},        {"EntryKParm", 9},  {"EntryKStruct", 9}, {"boolean", 53}, {"Boolean", -1},
        {"bOLEInfo", 31},    {"struct", 0},      {"Rec", 100},        {"rec", -1},     {"AlarmStruct", 63},
        {"bMailBoxDef", 0},  {"Mail", 44},       {"", -1},
    };
    // "EntryKParm" is found as a type name and "EntryKStruct" as a structure's name, both giving
    // 9. "Boolean" is only the registered slot name, which is not searched, so it gives -1.
    // "bMail" is also the type name of 44, yet the answer is 8. A result of 0 is a hit, as for
    // "struct" and "bMailBoxDef"; only -1 means not found.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FindTypeNumberByName(row.name, m_pProgram), row.code);
    }
}

TEST_F(DataTypeTest, BuiltInStructuresFollowTheProgramsOwnInTheirOrder)
{
    // The array bound ties the table to the constant: a row too many does not compile, and a row
    // too few leaves a null name that no structure matches.
    const struct {
        const char* name;
        int type, members;
    } order[BUILT_IN_STRUCT_COUNT] = {
        {"bMail", 8, 11},          {"bMailBoxDef", 0, 48},     {"HeaderStruct", 28, 10},  {"bDistList", 29, 3},
        {"bIDNameBuff", 32, 20},   {"ProgramRecord", 17, 13},  {"LogFile", 38, 17},       {"PathStruct", 39, 10},
        {"ApStats", 18, 8},        {"Mail", 44, 19},           {"MailBox", 45, 19},       {"FaxRequest", 52, 40},
        {"EntryParm", 14, 24},     {"FileParm", 36, 8},        {"MailParm", 37, 8},       {"MenuParm", 12, 11},
        {"MsgParm", 13, 5},        {"MulMailParm", 16, 15},    {"PlayParm", 42, 5},       {"ToneParm", 54, 5},
        {"RecEditParm", 47, 47},   {"RecordParm", 15, 20},     {"RecVoiceParm", 50, 14},  {"VRecParm", 51, 6},
        {"AddrFParm", 56, 15},     {"AddrParm", 55, 16},       {"PlayKParm", 57, 15},     {"PlaySParm", 58, 10},
        {"BodyStruct", 59, 7},     {"MsgStruct", 60, 42},      {"MbxStruct", 61, 15},     {"CallInfoStruct", 62, 9},
        {"EntryKStruct", 9, 11},   {"EntrySParm", 10, 6},      {"MenuSParm", 24, 7},      {"DelayStruct", 48, 42},
        {"ErrDelayStruct", 49, 36}, {"FaxSessInfoParm", 26, 6}, {"SRResultParm", 27, 15}, {"AlarmStruct", 63, 6},
    };
    // A program's own structure goes in front of the built-in ones, so the walk below starts at
    // the entry after it.
    StructType* own = NewStructureType("Own", 0, 0, m_pProgram, 0);
    ASSERT_EQ(m_pProgram->GetStructList()->First, own);
    const StructType* p = own->NextDef;
    for (const auto& row : order) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->Name, row.name);
        EXPECT_EQ(p->TypeNum, row.type);
        EXPECT_EQ(p->CantDelete, 1);
        EXPECT_EQ(p->PutInCurListBox, 0);
        // This counts nodes in the chain, not the highest member number. MenuParm has 11 members
        // although its numbers run to 12, because 11 is left out.
        int count = 0;
        for (const StructMember* m = p->FstMem; m != nullptr; m = m->Next)
            ++count;
        EXPECT_EQ(count, row.members);
        p = p->NextDef;
    }
    // Nothing may follow the last built-in structure.
    EXPECT_EQ(p, nullptr);
}

// Member sums against the byte-size column: five built-in structures disagree.
TEST_F(DataTypeTest, MemberSumsAgainstTheByteSizes)
{
    // For these codes GetDataTypeSize follows the members and not the table: 17 sums to 350 where
    // the table says 408, and 0 sums to 472 where it says 0.
    const struct {
        int code, sum;
    } differing[] = {{15, 70}, {17, 350}, {18, 28}, {38, 124}, {0, 472}};
    for (const auto& row : differing) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(GetDataTypeSize(row.code, m_pProgram), row.sum);
        EXPECT_NE(TypeByteSize(row.code), row.sum);
    }
    // Every other structure on the list must give one size by all three routes, so a built-in
    // structure added later is checked without a new row.
    for (const StructType* p = m_pProgram->GetStructList()->First; p != nullptr; p = p->NextDef) {
        bool listed = false;
        for (const auto& row : differing)
            listed = listed || row.code == p->TypeNum;
        if (listed)
            continue;
        SCOPED_TRACE(p->Name);
        EXPECT_EQ(GetDataTypeSize(p->TypeNum, m_pProgram), TypeByteSize(p->TypeNum));
        EXPECT_EQ(GetStructureSize(p, m_pProgram), TypeByteSize(p->TypeNum));
        int bytes = 0;
        StructByteSize(p, &bytes, m_pProgram);
        EXPECT_EQ(bytes, TypeByteSize(p->TypeNum));
    }
    // A structured code without a structure type keeps its byte size.
    EXPECT_EQ(GetDataTypeSize(7, m_pProgram), 260);
    // The 0 is the byte-size column; the registered slot of code 22 says 12, which is not used
    // here.
    EXPECT_EQ(GetDataTypeSize(22, m_pProgram), 0);
}

TEST_F(DataTypeTest, MemberOffsetsInBuiltInStructures)
{
    // Members are packed without alignment padding: Accept is a 4-byte type at offset 2, and MsgID
    // an 8-byte type at 541. For a string, size is its length in bytes, so TransfdToDN ends at 387
    // + 61 = 448, the whole AlarmStruct. A lone scalar has size 1 whatever its width.
    const struct {
        int code;
        const char* member;
        int offset, type, size;
    } rows[] = {
        {8, "MailLoc", 0, 6, 48},          {8, "CreatorFile", 116, 6, 48},
        {28, "MsgID", 541, 5, 1},          {57, "ClearTypeAhead", 32, 2, 1},
        {54, "Accept", 2, 3, 1},           {54, "TermMask", 10, 3, 1},
        {50, "WarnToneLength", 22, 3, 1},  {50, "TrmSilenceTime", 28, 3, 1},
        {59, "Level", 12, 2, 1},           {56, "LocLocatBroad", 28, 53, 1},
        {38, "Value8", 96, 3, 1},          {44, "TimeCreated", 152, 20, 1},
        {44, "ForwardFlag", 167, 6, 4},    {60, "TextRead ", 685, 53, 1},
        {60, "TextRead", -1, 0, 0},        {9, "TermAndSave", -1, 0, 0},
        {9, "TermAndSave ", 12, 3, 1},     {63, "TransfdToDN", 387, 6, 61},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " " + row.member);
        // Starts at null for each row, so a pointer from an earlier hit cannot pass for this one's
        // result.
        StructMember* found = nullptr;
        int offset = GetMemberOffset(FindStructTypeById(row.code, m_pProgram), row.member, &found, m_pProgram);
        EXPECT_EQ(offset, row.offset);
        // A missing name gives offset -1 and no member, so type and size have nothing to be
        // compared with. Names match exactly: "TextRead" misses where "TextRead " is found at 685.
        if (row.offset < 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->Name, row.member);
        EXPECT_EQ(found->Type, row.type);
        EXPECT_EQ(found->Size, row.size);
    }
}

// References store member numbers; the numbering gaps and the names with a
// trailing blank are the run-time system's.
TEST_F(DataTypeTest, MemberNumbersGapsAndTrailingBlanks)
{
    // Two different failures are kept apart: 0 means the structure has no such member, as numbers
    // start at 1, while -1 means the code has no structure type at all, as with 7.
    const struct {
        int code;
        const char* name;
        int number;
    } rows[] = {
        {44, "BeenRead", 16},   {44, "HowSent", 18},       {44, "FwdOrRepliedID", 19}, {44, "Reserved1", 20},
        {12, "Circular", 0},    {12, "TossTypeAhead", 10}, {12, "NoRepPrompt", 12},    {60, "TextRead ", 38},
        {60, "TextRead", 0},    {60, "AutoDelTime", 42},   {9, "TermAndSave ", 4},     {9, "TermAndSave", 0},
        {9, "TermAndAppnd", 11}, {8, "MailLoc", 1},        {0, "MsgExpireOld", 48},    {7, "Anything", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " " + row.name);
        EXPECT_EQ(FindMemberNumber(row.code, row.name, m_pProgram), row.number);
    }
    // A number in a gap must give null and not the neighbouring member; Mail goes from 16 to 18.
    EXPECT_EQ(FindMemberByNumber(44, 17, m_pProgram), nullptr);
    EXPECT_EQ(FindMemberByNumber(12, 11, m_pProgram), nullptr);
    ASSERT_NE(FindMemberByNumber(12, 12, m_pProgram), nullptr);
    EXPECT_STREQ(FindMemberByNumber(12, 12, m_pProgram)->Name, "NoRepPrompt");
}

TEST_F(DataTypeTest, MemberListingLines)
{
    // The printed prefix is the position in the chain, not the member number: HowSent is listed as
    // 017 but its number is 18. The two blanks in "TextRead  boolean" are the name's own trailing
    // blank plus the separator.
    const struct {
        int code;
        size_t line;
        const char* text;
    } rows[] = {
        {8, 0, "001: MailLoc *STRING 48"},     {8, 1, "002: ForwardFlag integer 1"},
        {38, 9, "010: Value7 integer 48"},     {44, 16, "017: HowSent integer 1"},
        {44, 11, "012: TimeCreated datestring 1"}, {56, 0, "001: AllowLocal boolean 1"},
        {60, 37, "038: TextRead  boolean 1"},  {28, 9, "010: MsgID *NUMBER 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // A fresh list box for each row keeps the line index counting from the first member.
        modeltest::ListBox list;
        ListStructMembers(FindStructTypeById(row.code, m_pProgram), list.Handle(), m_pProgram);
        std::vector<std::string> lines = list.Lines();
        // Stops before the index below could run past the lines.
        ASSERT_GT(lines.size(), row.line);
        EXPECT_EQ(lines[row.line], row.text);
    }
}

// The built-in member lists are whole again in every new program.
TEST_F(DataTypeTest, BuiltInChainIsRestoredForEachProgram)
{
    StructType* tone = FindStructTypeById(54, m_pProgram);
    ASSERT_NE(tone, nullptr);
    // Cuts the list after its first member and does not repair it here. Were the chain left as it
    // is, the new program would count that member alone and miss the full 18 bytes.
    tone->FstMem->Next = nullptr;
    TProgram other(nullptr, nullptr, g_Model.pModelModule, false);
    EXPECT_EQ(GetDataTypeSize(54, &other), 18);
    // Makes the fixture's program current again before the local one is destroyed at the end of
    // the scope.
    SetCurrentProgram(m_pProgram);
}

}  // namespace
