// Conversions of blocks and values written by older versions: version
// selection, the row kinds, the converters, the registered entries of the
// current block set, refusals, structured-value changes and the 5.06 variants.
#include <qvedit/earlier.h>
#include <qvedit/fieldrow.h>
#include <qvedit/qvedit.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "blocktest.h"
#include "catalogue/pbnewtbl.h"
#include "catalogue/vertab2.h"
#include "model/dttype.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;

// Each test builds an old block and a new one in the same program, runs ApplyBlockChange from the
// first to the second, and reads the outcome through an EntryControl bound to the new block.
// Blocks are released at the end so that reference counts can be checked as well as field texts.
class ConversionTest : public modeltest::BlockTest {
protected:
    // A block with its own copy of the table, so that the table governs it.
    PowerBlockData* MakeBlockWithTable(const char* name, int type, const VerifyField* table)
    {
        PowerBlockData* b = MakeBlock(name, type);
        // The count leaves out the closing empty row, so one more element is allocated and copied.
        // Without it a reader of the table would run past its end.
        const int n = CountVerifyFields(table);
        b->Tab = static_cast<VerifyField*>(std::malloc((n + 1) * sizeof(VerifyField)));
        std::memcpy(b->Tab, table, (n + 1) * sizeof(VerifyField));
        return b;
    }

    // The new block as the reader makes it: zeroed, the old header, the new
    // type's defaults.
    PowerBlockData* NewFrom(PowerBlockData* pOld, const char* name, int type)
    {
        PowerBlockData* b = MakeBlock(name, type);
        EntryControl c = Bind(b);
        // Defaults go in before any conversion, so a field the conversion does not write keeps its
        // default, while a copied field replaces it.
        EXPECT_EQ(ApplyFieldDefaults(&c), 1);
        b->X = pOld->X;
        return b;
    }

    // Builds an entry that a test passes straight to ApplyBlockChange, without registering it.
    // Table and rows are borrowed, not copied, so both must outlive the entry. Null rows leave the
    // work to the converter.
    BlockChange Entry(int type, const VerifyField* oldTable, const ConversionRow* rows, int flags = 0,
                      BlockConverterFn converter = nullptr)
    {
        BlockChange e{};
        e.Type = type;
        // The type stays the same unless the caller overwrites NewType afterwards, as the
        // entry-block test does with 180.
        e.NewType = type;
        e.Version = 1.0f;
        e.Flags = static_cast<uint8_t>(flags);
        e.OldTable = oldTable;
        e.Rows = rows;
        e.OldLayout = LibraryLayout;
        e.Converter = converter;
        return e;
    }
};

// Lists the versions in link order without sorting them, so that a wrongly ordered list stays
// visible. A null list gives an empty vector.
std::vector<float> Versions(const BlockChange* p)
{
    std::vector<float> v;
    for (; p != nullptr; p = p->Next)
        v.push_back(p->Version);
    return v;
}

TEST_F(ConversionTest, RegisteredListsAscendByVersion)
{
    EXPECT_EQ(RegisteredBlockChangeCount(), 131);
    EXPECT_EQ(RegisteredTypeChangeCount(), 9);
    // Summing the lengths of the lists of every block type checks the registered count against
    // what the table really links: an entry counted but not linked would make the two differ.
    int total = 0;
    for (int type = 0; type < BLOCK_TYPE_COUNT; ++type) {
        const std::vector<float> v = Versions(BlockTypeTable[type].ChangeList);
        total += static_cast<int>(v.size());
        // Starts at 1 so that empty and single-entry lists pass. The test is "less or equal"
        // because a version may occur twice in one list, as 3.02 does for type 271.
        for (size_t i = 1; i < v.size(); ++i)
            EXPECT_LE(v[i - 1], v[i]) << type;
    }
    EXPECT_EQ(total, 131);
    EXPECT_EQ(Versions(BlockTypeTable[17].ChangeList), (std::vector<float>{1.5f, 2.03f, 3.12f}));
    // A first entry can also lead to another block type: 2 becomes 180, 159 becomes 150 and 163
    // becomes 159.
    EXPECT_EQ(BlockTypeTable[2].ChangeList->NewType, 180);
    EXPECT_EQ(BlockTypeTable[159].ChangeList->NewType, 150);
    EXPECT_EQ(BlockTypeTable[163].ChangeList->NewType, 159);
}

TEST_F(ConversionTest, TheFirstEntryNotBelowTheFileVersionApplies)
{
    BlockChange* list = BlockTypeTable[17].ChangeList;
    struct Row {
        float file;
        float entry;  // 0: none
    } rows[] = {{1.0f, 1.5f}, {1.5f, 1.5f}, {2.0f, 2.03f}, {2.03f, 2.03f}, {3.10f, 3.12f}, {8.02f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const BlockChange* e = FindBlockChangeFrom(list, row.file);
        if (row.entry == 0) {
            EXPECT_EQ(e, nullptr);
        } else {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->Version, row.entry);
        }
    }
}

TEST_F(ConversionTest, AmongEqualVersionsTheLastRegisteredComesFirst)
{
    // The block table is global and the entries below are locals, so the real list is set aside
    // and must be put back before the function returns; otherwise the table would point at dead
    // stack memory. The checks in between are EXPECTs, which do not leave the function, so the
    // restore is reached.
    BlockChange* saved = BlockTypeTable[393].ChangeList;
    BlockTypeTable[393].ChangeList = nullptr;
    BlockChange first{}, second{}, later{};
    // The highest version is registered first, so the expected order second, first, later can come
    // only from sorted insertion with a newcomer placed ahead of its equals.
    AddBlockChange(&later, 393, 0, 4.0f, 0, UnknownOldTable, 0, nullptr, 10, LibraryLayout, nullptr);
    AddBlockChange(&first, 393, 0, 3.02f, 0, UnknownOldTable, 0, nullptr, 10, LibraryLayout, nullptr);
    AddBlockChange(&second, 393, 0, 3.02f, 0, UnknownOldTable, 0, nullptr, 10, LibraryLayout, nullptr);
    EXPECT_EQ(FindBlockChangeFrom(BlockTypeTable[393].ChangeList, 3.0f), &second);
    EXPECT_EQ(second.Next, &first);
    EXPECT_EQ(first.Next, &later);
    BlockTypeTable[393].ChangeList = saved;

    // The registered set has such a pair itself, so the order of registration decides which of the
    // two is found first.
    const std::vector<float> postEvent = Versions(BlockTypeTable[271].ChangeList);
    EXPECT_EQ(postEvent, (std::vector<float>{3.02f, 3.02f}));
}

// A refused conversion returns -188, yet must still release what the old block refers to.
// Otherwise the symbol would keep a count for a block that is gone.
TEST_F(ConversionTest, RefusedBlocksGiveTheirReferencesBack)
{
    Symbol* target = Add("Target", TYPE_POWERBLOCK);
    for (int type = 149; type <= 163; ++type) {
        SCOPED_TRACE(type);
        const BlockChange* e = FindBlockChangeFrom(BlockTypeTable[type].ChangeList, 1.0f);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Version, 1.5f);
        EXPECT_NE(e->Flags & CHANGE_REFUSED, 0);
        PowerBlockData old{};
        old.FuncType = static_cast<int16_t>(type);
        // The layout of the old block tells where its references lie. One slot is filled by hand
        // and its count raised to 1, which gives the refusal exactly one reference to return.
        SymbolRef* slot = SlotAt(&old, e->OldLayout[1].Offset);
        slot->SymbolPtr = HandleOfSymbol(target, m_pProgram);
        AdjustSymbolRefCount(slot, 1, m_pProgram);
        PowerBlockData fresh{};
        EXPECT_EQ(ApplyBlockChange(e, &old, &fresh, m_pProgram), -188);
        // The same target serves every round, so a reference left behind would also upset the
        // counts of the rounds after it.
        EXPECT_EQ(target->RefCnt, 0);
    }
    // Blocks whose old table is not known are refused too.
    const BlockChange* menu15 = FindBlockChangeFrom(BlockTypeTable[0].ChangeList, 1.0f);
    ASSERT_NE(menu15, nullptr);
    PowerBlockData old{}, fresh{};
    EXPECT_EQ(ApplyBlockChange(menu15, &old, &fresh, m_pProgram), -188);
}

TEST_F(ConversionTest, Menu607BlocksBecomeCurrentMenus)
{
    // Both target blocks exist before their names are entered in the old menu, so that the
    // reference counts of their symbols can be followed through the conversion.
    PowerBlockData* target = MakeBlock("Target", 408);
    PowerBlockData* rotary = MakeBlock("Rotary", 408);
    (void)target;
    (void)rotary;
    Symbol* targetSymbol = FindSymbol("Target", TYPE_POWERBLOCK, m_pProgram);
    Symbol* rotarySymbol = FindSymbol("Rotary", TYPE_POWERBLOCK, m_pProgram);
    PowerBlockData* old = MakeBlockWithTable("Menu1", 402, earlier::kMenu607);
    EntryControl oc = Bind(old);
    ASSERT_EQ(SetEntryText(&oc, 0, "Target"), 1);
    ASSERT_EQ(SetEntryText(&oc, 21, "Rotary"), 1);
    ASSERT_EQ(SetEntryText(&oc, 17, "'5"), 1);
    ASSERT_EQ(SetEntryValue(&oc, 20, {0, nullptr}), 1);

    const BlockChange* e = FindBlockChangeFrom(BlockTypeTable[402].ChangeList, 6.0f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Version, 6.07f);
    // The new block is a second block beside the old one, under its own name, so both can be
    // inspected and released separately.
    PowerBlockData* now = NewFrom(old, "Menu2", 402);
    EXPECT_EQ(e->OldTable, earlier::kMenu607);
    EXPECT_EQ(e->Flags, 0);
    ASSERT_EQ(ApplyBlockChange(e, old, now, m_pProgram), 0);
    EntryControl nc = Bind(now);
    EXPECT_EQ(Text(nc, 0), "Target");
    EXPECT_EQ(Text(nc, 23), "Rotary") << "the Rotary exit moved to field 23";
    EXPECT_EQ(Text(nc, 17), "'5");
    EXPECT_EQ(Number(nc, 20), 0);
    EXPECT_EQ(Number(nc, 19), 0) << "every field of the old block is copied";
    // The conversion moves the reference rather than adding one. Had the old block kept its own,
    // the count would be 2 here.
    EXPECT_EQ(targetSymbol->RefCnt, 1) << "held by the new block only";
    EXPECT_EQ(rotarySymbol->RefCnt, 1);
    ReleasePowerBlock(now, m_pProgram);
    // Releasing the old block after the new one must not lower the counts again, since its
    // references have moved. The final 0 shows that the books balance.
    ReleasePowerBlock(old, m_pProgram);
    EXPECT_EQ(targetSymbol->RefCnt, 0);
}

// Covers both sources of a converted field: field 2 comes from the old block, while field 6 must
// be filled although no Rotary exit was entered there.
TEST_F(ConversionTest, FaxSelect506BlocksGetTheRotaryExitByDefault)
{
    PowerBlockData* old =
        MakeBlockWithTable("Fax1", 413, static_cast<const VerifyField*>(AssignPtrsInDLL1(10296, nullptr)));
    EntryControl oc = Bind(old);
    // Writing 0 explicitly makes field 2 a value to be carried over, whatever default NewFrom puts
    // in the new block.
    ASSERT_EQ(SetEntryValue(&oc, 2, {0, nullptr}), 1);
    const BlockChange* e = FindBlockChangeFrom(BlockTypeTable[413].ChangeList, 5.0f);
    ASSERT_NE(e, nullptr);
    PowerBlockData* now = NewFrom(old, "Fax2", 413);
    ASSERT_EQ(ApplyBlockChange(e, old, now, m_pProgram), 0);
    EntryControl nc = Bind(now);
    EXPECT_EQ(Number(nc, 2), 0) << "copied from the old block";
    EXPECT_EQ(Text(nc, 6), "Rotary");
    ReleasePowerBlock(now, m_pProgram);
    ReleasePowerBlock(old, m_pProgram);
}

// Fixture tables for the row kinds.
VerifyField kOld[] = {
    Field("Number", 3, 3, 3, 80).Accepts(Types(1, 5)),
    Field("Real", 3, 3, 5, 98).Accepts(Types(1, 5)),
    Field("Mode", 3, 3, 6, 116).Accepts(Type(6)).Size(10),
    Field("Empty", 3, 3, 6, 134).Accepts(Type(6)).Size(10),
    Field("Box", 1, 1, 2, 0).Base(1),
    VerifyField{},
};
VerifyField kNew[] = {
    Field("A", 3, 3, 3, 80).Accepts(Types(1, 5)), Field("B", 3, 3, 5, 98).Accepts(Types(1, 5)),
    Field("C", 3, 3, 6, 116).Size(10),          Field("D", 3, 3, 6, 134).Size(10),
    Field("E", 3, 3, 6, 152).Size(10),          Field("F", 3, 3, 6, 170).Size(10),
    Field("G", 3, 3, 6, 188).Size(10),          Field("H", 3, 3, 6, 206).Size(10),
    Field("I", 3, 3, 6, 224).Size(10),          Field("Box", 1, 1, 2, 2).Base(1),
    VerifyField{},
};

TEST_F(ConversionTest, RowKinds)
{
    PowerBlockData* old = MakeBlockWithTable("Old", 400, kOld);
    EntryControl oc = Bind(old);
    SetEntryText(&oc, 0, "'30");
    SetEntryText(&oc, 1, "'1.5");
    SetEntryText(&oc, 2, "'on");
    SetEntryValue(&oc, 4, {1, nullptr});
    // A row gives its kind, the old field, a factor or constant, the new field, the field tested
    // and the text it is compared with. Conditions look at the old block: in the
    // ROW_SET_WHEN_EQUAL row, old field 2 holds 'on, so new field 6 receives 'eq.
    const ConversionRow rows[] = {
        {ROW_SCALED_COPY, 0, "1000", 0, 0, nullptr, nullptr},
        {ROW_SCALED_COPY, 1, "2", 1, 0, nullptr, nullptr},
        {ROW_COPY_WHEN_EQUAL, 2, nullptr, 2, 2, "'on", nullptr},
        {ROW_COPY_WHEN_EQUAL, 2, nullptr, 3, 2, "'off", nullptr},
        {ROW_COPY_WHEN_EMPTY, 3, nullptr, 4, 0, nullptr, nullptr},
        {ROW_COPY_WHEN_FILLED, 2, nullptr, 5, 2, nullptr, nullptr},
        {ROW_SET_WHEN_EQUAL, 0, "'eq", 6, 2, "'on", nullptr},
        {ROW_SET_WHEN_FILLED, 0, "'fill", 7, 3, nullptr, nullptr},
        {ROW_SET_WHEN_EMPTY, 0, "'none", 8, 3, nullptr, nullptr},
        {ROW_COPY, 4, nullptr, 9, 0, nullptr, nullptr},
        {ROW_SET, 0, nullptr, 2, 0, nullptr, nullptr},  // no value: the field stays as it is
        {ROW_END, 0, nullptr, 0, 0, nullptr, nullptr},
    };
    // Made without NewFrom, so no defaults are applied here and an empty text below means that no
    // row wrote the field.
    PowerBlockData* now = MakeBlockWithTable("New", 400, kNew);
    BlockChange e = Entry(400, kOld, rows);
    ASSERT_EQ(ApplyBlockChange(&e, old, now, m_pProgram), 0);
    EntryControl nc = Bind(now);
    // 30 times 1000 stays a whole number, while 1.5 times 2 in the field of type 5 is written with
    // six decimals.
    EXPECT_EQ(Text(nc, 0), "'30000");
    EXPECT_EQ(Text(nc, 1), "'3.000000");
    // Filled by the row comparing with 'on, and left alone by the final ROW_SET, whose value is
    // null. Field 3 stays empty because 'on is not 'off.
    EXPECT_EQ(Text(nc, 2), "'on");
    EXPECT_EQ(Text(nc, 3), "");
    // The row tests old field 0, which holds '30 and so is not empty; nothing is copied.
    EXPECT_EQ(Text(nc, 4), "");
    EXPECT_EQ(Text(nc, 5), "'on");
    EXPECT_EQ(Text(nc, 6), "'eq");
    // Old field 3 was never filled, so the "filled" row skips field 7 and the "empty" row gives
    // field 8 its constant.
    EXPECT_EQ(Text(nc, 7), "");
    EXPECT_EQ(Text(nc, 8), "'none");
    EXPECT_EQ(Number(nc, 9), 1);
    ReleasePowerBlock(now, m_pProgram);
    ReleasePowerBlock(old, m_pProgram);
}

// A converter asked first may keep the old block as it was.
VerifyField kOldEntry[] = {
    Field("Number Of Digits", 3, 3, 2, 4).Accepts(Types(1, 5)),
    Field("Verification", 2, 1, 2, 0).Choices(4).Base(0),
    Field("F2", 3, 3, 2, 22), Field("F3", 3, 3, 2, 40), Field("F4", 3, 3, 2, 58),
    Field("Digits Entered (Number)", 3, 2, 3, 76).Accepts(Types(1, 5)),
    VerifyField{},
};

TEST_F(ConversionTest, EntryBlocksThatCannotChangeTypeStayAsTheyWere)
{
    struct Row {
        int verification;
        const char* digits;
        int result;
    } rows[] = {{4, "", CONVERT_KEEP_OLD_TYPE}, {2, "", CONVERT_GO_ON}, {2, "Digits", CONVERT_KEEP_OLD_TYPE}};
    // Verification 2 with no digits is the one case here that may go on to the new type.
    // Verification 4, or a filled digits field, keeps the old one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.verification);
        PowerBlockData* old = MakeBlockWithTable("Old", 2, kOldEntry);
        EntryControl oc = Bind(old);
        SetEntryValue(&oc, 1, {row.verification, nullptr});
        SetEntryText(&oc, 5, row.digits);
        BlockChange e = Entry(2, kOldEntry, nullptr, CHANGE_ASK_CONVERTER, DecideEntryConversion);
        e.NewType = 180;
        // The converter is asked directly, without a new block, so its decision must rest on the
        // old block alone.
        EXPECT_EQ(DecideEntryConversion(old, nullptr, &e, m_pProgram), row.result);
        ReleasePowerBlock(old, m_pProgram);
    }

    // Kept: the data moves over whole and the type stays.
    Add("Digits");
    PowerBlockData* old = MakeBlockWithTable("Old", 2, kOldEntry);
    EntryControl oc = Bind(old);
    SetEntryValue(&oc, 1, {4, nullptr});
    SetEntryText(&oc, 5, "Digits");
    // The new block starts as type 180 but carries the old table, so that field 5 can be read at
    // its old place once the data has moved over.
    PowerBlockData* now = MakeBlockWithTable("New", 180, kOldEntry);
    BlockChange e = Entry(2, kOldEntry, nullptr, CHANGE_ASK_CONVERTER, DecideEntryConversion);
    e.NewType = 180;
    // Keeping the old type counts as success: the result is 0, and FuncType of the new block goes
    // back from 180 to 2.
    ASSERT_EQ(ApplyBlockChange(&e, old, now, m_pProgram), 0);
    EXPECT_EQ(now->FuncType, 2);
    EntryControl nc = Bind(now);
    EXPECT_EQ(Text(nc, 5), "Digits");
    // Offset 76 is where field 5 of the old table keeps its reference. It has to be cleared, or
    // releasing both blocks would give the one reference back twice.
    EXPECT_EQ(SlotAt(old, 76)->SymbolPtr, 0u) << "the old block owns nothing afterwards";
    EXPECT_EQ(FindSymbol("Digits", 3, m_pProgram)->RefCnt, 1);
    ReleasePowerBlock(now, m_pProgram);
    ReleasePowerBlock(old, m_pProgram);
}

// Old Get Key String: twelve key check boxes from field 6.
std::vector<VerifyField> KeyBoxes()
{
    // Six filler fields take indexes 0 to 5, so key j sits at index 6 + j: "1" is field 6, "0" is
    // 15, "*" is 16 and "#" is 17. The table must outlive any change entry that points at it.
    std::vector<VerifyField> t;
    for (int i = 0; i < 6; ++i)
        t.push_back(Field(("Field" + std::to_string(i)).c_str(), 3, 3, 3, 80 + 18 * i));
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "*", "#"};
    for (int j = 0; j < 12; ++j)
        t.push_back(Field(keys[j], 1, 1, 2, 2 * j).Base(1));
    t.push_back(VerifyField{});
    return t;
}

// The new form has a single field, which takes a variable of type 54 in place of the separate
// check boxes.
VerifyField kParameters[] = {
    Field("Parameters", 3, 2, 54, 80).Accepts(Type(54)),
    VerifyField{},
};

// The converter creates a variable, fills its masks from the check boxes and enters its name in
// the new block.
TEST_F(ConversionTest, TerminatorKeysBecomeAToneParmsVariable)
{
    std::vector<VerifyField> keys = KeyBoxes();
    PowerBlockData* old = MakeBlockWithTable("Old", 17, keys.data());
    EntryControl oc = Bind(old);
    SetEntryValue(&oc, 16, {1, nullptr});  // "*"
    SetEntryValue(&oc, 17, {1, nullptr});  // "#"
    PowerBlockData* now = MakeBlockWithTable("New", 17, kParameters);
    BlockChange e = Entry(17, keys.data(), nullptr, 0, ConvertTerminatorKeys);
    ASSERT_EQ(ApplyBlockChange(&e, old, now, m_pProgram), 0);

    Symbol* variable = FindSymbol("DefToneParm1", 54, m_pProgram);
    ASSERT_NE(variable, nullptr);
    ASSERT_NE(variable->Variable, nullptr);
    StructType* tone = FindStructTypeById(54, m_pProgram);
    // Finds the member by name, so the test does not depend on a fixed offset, and copies the four
    // bytes out because they need not be aligned.
    auto member = [&](const char* name) {
        uint32_t v = 0;
        std::memcpy(&v, static_cast<uint8_t*>(variable->Variable) + GetMemberOffset(tone, name, nullptr, m_pProgram),
                    4);
        return v;
    };
    // Box j sets bit j + 1, so "*" (j = 10) gives bit 11 and "#" (j = 11) bit 12. With bit 16 the
    // mask is 0x11800.
    EXPECT_EQ(member("TermMask"), (1u << 11) | (1u << 12) | (1u << 16));
    // The complement within 17 bits is 0x0E7FF; bit 16 is then put back, giving 0x1E7FF. Bit 16 is
    // therefore set in both masks.
    EXPECT_EQ(member("Accept"), (((1u << 11) | (1u << 12) | (1u << 16)) ^ 0x1FFFFu) | 0x10000u);
    EntryControl nc = Bind(now);
    EXPECT_EQ(Text(nc, 0), "DefToneParm1");

    // The next conversion takes the next free number.
    PowerBlockData* now2 = MakeBlockWithTable("New2", 17, kParameters);
    // The old block can be converted again because its check boxes are plain values that the first
    // run leaves in place.
    ASSERT_EQ(ApplyBlockChange(&e, old, now2, m_pProgram), 0);
    EXPECT_NE(FindSymbol("DefToneParm2", 54, m_pProgram), nullptr);
    ReleasePowerBlock(now2, m_pProgram);
    ReleasePowerBlock(now, m_pProgram);
    ReleasePowerBlock(old, m_pProgram);
}

TEST_F(ConversionTest, TerminatorKeysWithEveryNameTakenAreRefused)
{
    // Fills every number from 1 to 999. These symbols are not added as type 54, so a name counts
    // as taken whatever the type of its owner.
    for (int n = 1; n <= 999; ++n)
        Add(("DefToneParm" + std::to_string(n)).c_str());
    std::vector<VerifyField> keys = KeyBoxes();
    PowerBlockData* old = MakeBlockWithTable("Old", 17, keys.data());
    PowerBlockData* now = MakeBlockWithTable("New", 17, kParameters);
    BlockChange e = Entry(17, keys.data(), nullptr, 0, ConvertTerminatorKeys);
    // Running out of names gives the same -188 as a refused entry; no number above 999 is tried.
    EXPECT_EQ(ApplyBlockChange(&e, old, now, m_pProgram), -188);
    EntryControl nc = Bind(now);
    EXPECT_EQ(Text(nc, 0), "") << "never pointed at a variable of somebody else";
    ReleasePowerBlock(now, m_pProgram);
    ReleasePowerBlock(old, m_pProgram);
}

TEST_F(ConversionTest, SpeedVolumeKeys)
{
    std::vector<VerifyField> oldTable = {Field("Other", 3, 3, 3, 80)};
    const char* groups[] = {"Raise Rate", "Lower Rate", "Raise Gain", "Lower Gain"};
    for (int k = 0; k < 4; ++k)
        oldTable.push_back(Field(groups[k], 2, 1, 2, 980 + 2 * k).Choices(-13));
    oldTable.push_back(VerifyField{});
    std::vector<VerifyField> newTable;
    // Twenty-nine fields give indexes 0 to 28, enough for the highest field checked below.
    for (int i = 0; i < 29; ++i)
        newTable.push_back(Field(("N" + std::to_string(i)).c_str(), 3, 1, 2, 80 + 18 * i));
    newTable.push_back(VerifyField{});

    PowerBlockData* old = MakeBlockWithTable("Old", 133, oldTable.data());
    EntryControl oc = Bind(old);
    SetEntryValue(&oc, 1, {2, nullptr});   // Raise Rate on key 2
    SetEntryValue(&oc, 2, {13, nullptr});  // the others on none
    SetEntryValue(&oc, 3, {13, nullptr});
    SetEntryValue(&oc, 4, {13, nullptr});
    PowerBlockData* now = MakeBlockWithTable("New", 133, newTable.data());
    BlockChange e = Entry(133, oldTable.data(), nullptr, 0, ConvertSpeedVolumeKeys);
    ASSERT_EQ(ApplyBlockChange(&e, old, now, m_pProgram), 0);
    EntryControl nc = Bind(now);
    // The single chosen key fills several fields: 7, 13, 14 and 28. Fields 8 and 10 stay empty
    // because their groups are set to 13, which stands for no key.
    EXPECT_EQ(Text(nc, 7), "'0");
    EXPECT_EQ(Text(nc, 14), "'1");
    EXPECT_EQ(Text(nc, 13), "'7");
    EXPECT_EQ(Text(nc, 28), "'7");
    EXPECT_EQ(Text(nc, 10), "") << "no key chosen for Lower Gain";
    EXPECT_EQ(Text(nc, 8), "");
    ReleasePowerBlock(now, m_pProgram);
    ReleasePowerBlock(old, m_pProgram);
}

// Follows the same rule as for blocks: the first change not below the given version, or null when
// the file is newer than the last one.
const TypeChange* TypeChangeOf(int type, float version)
{
    return FindTypeChangeFrom(GetDataTypeSlot(type)->Changes, version);
}

TEST_F(ConversionTest, StructuredValues)
{
    // bEntryParms of 1.5: the timeout in seconds becomes milliseconds.
    const TypeChange* entry15 = TypeChangeOf(14, 1.0f);
    ASSERT_NE(entry15, nullptr);
    EXPECT_EQ(entry15->Version, 1.5f);
    // The old value holds the timeout as 16 bits at offset 18; the new one holds 32 bits at the
    // same offset. From 33 seconds upwards the milliseconds would no longer fit a signed 16-bit
    // number.
    std::vector<uint8_t> old(80, 0);
    old[0] = 7;
    int16_t timeout = 30;
    std::memcpy(&old[18], &timeout, 2);
    const int size = GetDataTypeSize(14, m_pProgram);
    // The 0xEE filling exposes any byte the conversion fails to write, such as byte 53, which must
    // become 0.
    std::vector<uint8_t> now(size, 0xEE);
    // Success is 1 here, unlike ApplyBlockChange, which returns 0.
    ASSERT_EQ(ApplyTypeChange(entry15, old.data(), static_cast<int>(old.size()), now.data(), size, m_pProgram), 1);
    int32_t ms = 0;
    std::memcpy(&ms, &now[18], 4);
    EXPECT_EQ(ms, 30000);
    EXPECT_EQ(now[0], 7);
    EXPECT_EQ(now[52], '*');
    EXPECT_EQ(now[53], 0);

    EXPECT_EQ(TypeChangeOf(14, 2.0f)->Version, 2.03f);
    EXPECT_EQ(TypeChangeOf(14, 3.0f)->Version, 3.0f);
    EXPECT_EQ(TypeChangeOf(14, 3.01f), nullptr);

    // PlayParms of 2.03 keeps the bytes its current size holds; nothing is
    // written past them.
    const TypeChange* play = TypeChangeOf(42, 2.0f);
    ASSERT_NE(play, nullptr);
    // Byte i holds i + 1, so a lost or shifted byte shows at once. The comparison below relies on
    // the current size being no more than these 70 bytes.
    std::vector<uint8_t> oldPlay(70);
    for (size_t i = 0; i < oldPlay.size(); ++i)
        oldPlay[i] = static_cast<uint8_t>(i + 1);
    const int playSize = GetDataTypeSize(42, m_pProgram);
    // Eight guard bytes follow the value; the conversion is told only playSize, so they must keep
    // their 0xEE.
    std::vector<uint8_t> newPlay(playSize + 8, 0xEE);
    ApplyTypeChange(play, oldPlay.data(), 70, newPlay.data(), playSize, m_pProgram);
    for (int i = 0; i < playSize; ++i)
        EXPECT_EQ(newPlay[i], i + 1);
    for (int i = playSize; i < playSize + 8; ++i)
        EXPECT_EQ(newPlay[i], 0xEE) << "beyond the value";
}

TEST_F(ConversionTest, RecordEditTerminatorMasks)
{
    const TypeChange* e = TypeChangeOf(47, 2.0f);
    ASSERT_NE(e, nullptr);
    StructType* s = FindStructTypeById(47, m_pProgram);
    const int size = GetDataTypeSize(47, m_pProgram);
    const int term = GetMemberOffset(s, "TermMask", nullptr, m_pProgram);
    const int accept = GetMemberOffset(s, "AcceptMask", nullptr, m_pProgram);
    const int keep = GetMemberOffset(s, "TermKeepMask", nullptr, m_pProgram);
    ASSERT_GE(term, 0);
    ASSERT_LT(term + 4, 130) << "read from the copied part";
    struct Row {
        // A terminator mask of 0xFFFFF is turned into 0, with all 17 bits set in the keep mask. An
        // ordinary mask of 0x800 is kept, and its accept mask becomes 0x1F7FF, the 17-bit
        // complement with bit 16 set.
        uint32_t term, accept, keep, newTerm;
    } rows[] = {{0xFFFFFu, 0, 0x1FFFFu, 0}, {0x800u, (0x800u ^ 0x1FFFFu) | 0x10000u, 0, 0x800u}};
    for (const Row& row : rows) {
        std::vector<uint8_t> old(size, 0), now(size, 0);
        std::memcpy(&old[term], &row.term, 4);
        ApplyTypeChange(e, old.data(), size, now.data(), size, m_pProgram);
        uint32_t v;
        std::memcpy(&v, &now[term], 4);
        EXPECT_EQ(v, row.newTerm);
        // The accept and keep masks are compared only when the member was found and lies wholly
        // inside the value, which keeps the read within the buffer.
        if (accept >= 0 && accept + 4 <= size) {
            std::memcpy(&v, &now[accept], 4);
            EXPECT_EQ(v, row.accept);
        }
        if (keep >= 0 && keep + 4 <= size) {
            std::memcpy(&v, &now[keep], 4);
            EXPECT_EQ(v, row.keep);
        }
    }
}

TEST_F(ConversionTest, VariantsForServersOf506)
{
    // Applying a variant overwrites the global table entry, so the whole entry is saved and put
    // back at the end for the tests that follow. The ASSERT below comes before the change, so
    // leaving there needs no restore.
    const PowerBlockDef saved = BlockTypeTable[405];
    const BlockVariant* v = FindBlockVariantFrom(BlockTypeTable[405].VariantList, 5.06f);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(FindBlockVariantFrom(BlockTypeTable[405].VariantList, 6.07f), nullptr);
    ApplyBlockVariant(v);
    EXPECT_EQ(BlockTypeTable[405].FieldTableId, 10294);
    // The table number and the table pointer have to change together, or the block would be
    // checked against a table other than the one its number names.
    EXPECT_EQ(BlockTypeTable[405].VerifyTable, AssignPtrsInDLL1(10294, nullptr));
    EXPECT_STREQ(BlockTypeTable[405].DialogName, "OSTRA_THRUDIAL");
    const ExitTableEntry* list = BlockTypeTable[405].ExitTable;
    int i = 0;
    while (list[i].FieldIndex != EXIT_LIST_END)
        ++i;
    bool rotary = false;
    // The exit table holds two lists back to back, each closed by EXIT_LIST_END. The first loop
    // stops at the end of the first list, and the increment here steps over that mark into the
    // second.
    for (++i; list[i].FieldIndex != EXIT_LIST_END; ++i) {
        if (list[i].Kind == D_TDL_ROTARY) {
            rotary = true;
            EXPECT_EQ(list[i].FieldIndex, 0) << "no Rotary field in the 5.06 table";
        }
        // An exit must not point past the shorter 5.06 field table, so each index in this list has
        // to stay below 10.
        EXPECT_LT(list[i].FieldIndex, 10);
    }
    EXPECT_TRUE(rotary);
    BlockTypeTable[405] = saved;
    for (int type : {402, 411, 413})
        EXPECT_NE(BlockTypeTable[type].VariantList, nullptr) << type;
}

}  // namespace
