// The field tables held in the model: which types have one, the members
// every field of a kind shares, the offset rule and its exceptions, and rows
// singled out.
#include "catalogue/fieldtab.h"

#include <gtest/gtest.h>
#include <qvedit/qvedit.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "model/page.h"
#include "model/pbdef.h"

namespace {

// Returns the length of the first slot run, or 0 when the layout has none, in which case a type
// with slot fields fails the offset test. The layout must be non-null and end in RUN_END, which is
// what stops the walk.
int SlotCount(const LayoutRun* layout)
{
    for (const LayoutRun* r = layout; r->Kind != RUN_END; ++r) {
        if (r->Kind == RUN_SLOTS)
            return r->Length;
    }
    return 0;
}

// Types 1 and 2 start their slots at byte 4, the others at byte 24. The offset test also uses this
// to tell how much room the check boxes have in front of the slots.
int FirstSlot(int typeId)
{
    return typeId == 1 || typeId == 2 ? 4 : 24;
}

// A type gets its table from one of two places: a non-zero FieldTableId means the editor library
// and no model table, while zero means a model table that the type's entry, the model lookup and
// the general lookup all agree on.
TEST(ModelFieldTableTest, TheModelHoldsTheTablesOfTheTypesWithoutAnEditorId)
{
    // Holds pointers, so types that share a table count once in the total of 99.
    std::set<const VerifyField*> distinct;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        SCOPED_TRACE(id);
        const PowerBlockDef& e = BlockTypeTable[id];
        if (e.FieldTableId != 0) {
            EXPECT_EQ(ModelFieldTable(id), nullptr);
            continue;
        }
        ASSERT_NE(e.VerifyTable, nullptr);
        EXPECT_EQ(e.VerifyTable, ModelFieldTable(id));
        EXPECT_EQ(GetTypeVerifyTable(id), e.VerifyTable);
        distinct.insert(e.VerifyTable);
    }
    EXPECT_EQ(distinct.size(), 99u);
}

// Sharing is tested by address: two tables with equal rows would not pass.
TEST(ModelFieldTableTest, SharedTables)
{
    for (int id : {126, 247, 273, 289})
        EXPECT_EQ(ModelFieldTable(id), ModelFieldTable(181)) << id;
    // The table these five types share has no fields, yet it is not null, so callers can walk it
    // like the others.
    EXPECT_EQ(CountVerifyFields(ModelFieldTable(181)), 0);
    EXPECT_EQ(ModelFieldTable(25), ModelFieldTable(155));
    EXPECT_EQ(ModelFieldTable(144), ModelFieldTable(246));
    for (int id : {39, 42, 52, 53, 59, 60, 69, 71, 73, 78, 79, 80, 81, 82, 90, 91, 92, 93, 96})
        EXPECT_EQ(ModelFieldTable(id), ModelFieldTable(38)) << id;
    // Without a pair that must differ, a lookup that returned one empty table for every id would
    // pass all the lines above.
    EXPECT_NE(ModelFieldTable(36), ModelFieldTable(38));
}

// The tables every block of a type shares are constants: nothing a block or
// a form does can change them for the other blocks.
TEST(ModelFieldTableTest, SharedTablesLieInReadOnlyMemory)
{
    // VirtualQuery reports the protection of the pages at the table's address and returns 0 on
    // failure. The ASSERT leaves just this lambda, so the loops go on to the next table.
    auto expectReadOnly = [](const VerifyField* table) {
        MEMORY_BASIC_INFORMATION info{};
        ASSERT_NE(VirtualQuery(table, &info, sizeof info), 0u);
        // Each protection is a separate bit, so one mask catches all four writable forms, the
        // copy-on-write ones included.
        const DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
        EXPECT_EQ(info.Protect & writable, 0u) << "protection " << info.Protect;
    };
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        SCOPED_TRACE(id);
        const VerifyField* table = ModelFieldTable(id);
        // The page library's empty table is a new page's until it gets its own.
        if (table != nullptr && table != SharedEmptyPageTable())
            expectReadOnly(table);
    }
    // The library's tables are held to the same rule; the range takes in the 5.06 definitions,
    // 10294 to 10297.
    for (uint16_t id = 10271; id <= 10297; ++id) {
        SCOPED_TRACE(id);
        expectReadOnly(static_cast<const VerifyField*>(AssignPtrsInDLL1(id, nullptr)));
    }
}

// Every field follows the members of its kind, and names are unique.
TEST(ModelFieldTableTest, FieldsFollowTheRulesOfTheirKind)
{
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        const VerifyField* table = ModelFieldTable(id);
        if (table == nullptr)
            continue;
        // Fields are found by name through FindEntryIndex, so a repeated name would leave one of
        // the two out of reach. The set is per table; different tables may use the same name.
        std::set<std::string> names;
        for (int i = 0; table[i].Name[0] != '\0'; ++i) {
            const VerifyField& f = table[i];
            SCOPED_TRACE(std::to_string(id) + " " + f.Name);
            EXPECT_TRUE(names.insert(f.Name).second) << "names are unique within a table";
            EXPECT_EQ(f.SpecialRange, 0);
            EXPECT_EQ(f.SkipMe, 0);
            EXPECT_EQ(f.GrayTab, nullptr);
            EXPECT_EQ(f.ControlIndex, 0);
            EXPECT_EQ(f.MinNumber, 0);
            // No model table marks an exit as optional, whereas the current set's tables do so
            // with a 1 here.
            EXPECT_EQ(f.ControlPtr, 0u);
            // Exits must be sorted out first, because they have the same UIElement 3 as entry
            // fields and would otherwise be judged by the last branch.
            if (f.GotoStrs != nullptr) {
                EXPECT_EQ(f.UIElement, 3);
                EXPECT_EQ(f.FieldRepresentation, 2);
                EXPECT_EQ(f.Allowed1, 0u);
                // Allowed1 holds a bit for each of types 0 to 31 and Allowed2 for those from 32
                // up, so bit 2 here is type 34, the single type an exit accepts.
                EXPECT_EQ(f.Allowed2, 1u << 2);
                // The call target of type 103 is the one exit whose CanFieldBeWrong is 0.
                bool callTarget = id == 103 && std::strcmp(f.Name, "PowerBlock To Call") == 0;
                EXPECT_EQ(f.CanFieldBeWrong, callTarget ? 0 : 1);
            } else if (f.UIElement == 1 || f.UIElement == 2) {
                EXPECT_EQ(f.ScalarType, 2);
                EXPECT_EQ(f.FieldRepresentation, 1);
                EXPECT_EQ(f.RadioCheckBase, id == 2 ? 0 : 1);
                if (f.UIElement == 2) {
                    ASSERT_NE(f.RadioNames, nullptr);
                    // The labels are separated by bars, so there is one more choice than there are
                    // bars: "None|Range|Database|User Function" has three bars and gives 4.
                    int choices = 1;
                    for (const char* p = f.RadioNames; *p != '\0'; ++p)
                        choices += *p == '|';
                    // The count may be stored as a negative number, such as -4 for the lock type,
                    // so the sign is dropped before comparing.
                    EXPECT_EQ(std::abs(f.NumRadioInArray), choices);
                    EXPECT_NE(f.InitValue, nullptr);
                }
            } else {
                EXPECT_EQ(f.UIElement, 3);
                EXPECT_TRUE(f.FieldRepresentation == 2 || f.FieldRepresentation == 3);
                // An entry field that accepted no type at all could never be filled in.
                EXPECT_TRUE(f.Allowed1 != 0 || f.Allowed2 != 0);
                // Type 35 is bit 3 of Allowed2. Fields that accept it carry 1 in NumRadioInArray
                // although they are not radio groups.
                bool voice = (f.Allowed2 & (1u << (35 - 32))) != 0;
                EXPECT_EQ(f.NumRadioInArray, voice ? 1 : 0);
                if (f.NeedItBeInRange) {
                    EXPECT_LE(f.MinValRange, f.MaxValRange);
                }
            }
        }
    }
}

// Slots in table order from the layout's first slot, check boxes from word 0,
// radio groups from word 474 (type 2: word 2), except the listed exits.
TEST(ModelFieldTableTest, OffsetsFollowTheLayoutRuleExceptForListedExits)
{
    // The key is type and name together, since "Goto" is listed for three types. Types 144 and 246
    // share one table but are visited separately, so each needs its own entry.
    const std::map<std::pair<int, std::string>, int> exceptions = {
        {{10, "Goto if Found"}, 60}, {{10, "Goto if Not Found"}, 78}, {{23, "Goto"}, 78}, {{144, "Goto"}, 60},
        {{246, "Goto"}, 60},
    };
    // Counts the exceptions actually met, so an entry whose type or name no longer matches a field
    // shows up in the total.
    int departures = 0;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        const VerifyField* table = ModelFieldTable(id);
        if (table == nullptr)
            continue;
        // Three separate running offsets, started afresh for each table: slots, check boxes and
        // radio groups each advance independently of how the kinds are mixed in the table.
        int slot = FirstSlot(id), word = 0, radio = id == 2 ? 2 : 474, slots = 0;
        for (int i = 0; table[i].Name[0] != '\0'; ++i) {
            const VerifyField& f = table[i];
            SCOPED_TRACE(std::to_string(id) + " " + f.Name);
            int expected;
            if (f.UIElement == 1) {
                expected = word;
                word += 2;
            } else if (f.UIElement == 2) {
                expected = radio;
                radio += 2;
            } else {
                expected = slot;
                slot += FIELD_SLOT_SIZE;
                ++slots;
            }
            // The slot has already been counted at this point, so a listed exit still uses up its
            // place in the order and the fields after it keep their regular offsets.
            auto it = exceptions.find({id, f.Name});
            if (it != exceptions.end()) {
                // A listed exit must really depart from the rule; once its offset matches, the
                // entry has to go.
                EXPECT_NE(f.FieldOffset, expected);
                EXPECT_EQ(f.FieldOffset, it->second);
                ++departures;
            } else {
                EXPECT_EQ(f.FieldOffset, expected);
            }
        }
        SCOPED_TRACE(id);
        EXPECT_LE(slots, SlotCount(BlockTypeTable[id].DataLayout)) << "the layout stores every slot field";
        // Check boxes take 2 bytes each, so 24 bytes hold at most 12. Where slots start at 4 there
        // is room for one, because type 2 puts its radio groups at byte 2.
        EXPECT_LE(word, FirstSlot(id) == 4 ? 2 : 24) << "check boxes stay in the leading bytes";
        if (id != 2) {
            // From 474 to 486 there is room for six radio groups of 2 bytes. Type 2 is exempt
            // because its groups start at 2.
            EXPECT_LE(radio, 486);
        }
    }
    // Two exits of type 10, one of type 23, and the one exit of 144 and 246.
    EXPECT_EQ(departures, 5);
}

// The template of a table-driven form over a model table is named after its
// fields; the Begin type's "DIALOG_0_1" follows the same rule.
TEST(ModelFieldTableTest, GenericFormTemplatesNameTheirFields)
{
    int named = 0;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        const PowerBlockDef& e = BlockTypeTable[id];
        // Types served by the editor library and forms of other kinds do not follow the naming
        // rule.
        if (e.FieldTableId != 0 || (e.FormKind != FORM_GEN && e.FormKind != FORM_WHOLE_TAB))
            continue;
        SCOPED_TRACE(id);
        int entries = 0, exits = 0, checks = 0;
        // Radio groups are not summed like the other kinds: each adds its own suffix with its
        // number of choices, in table order.
        std::string radios;
        for (const VerifyField* f = e.VerifyTable; f->Name[0] != '\0'; ++f) {
            if (f->GotoStrs != nullptr)
                ++exits;
            else if (f->UIElement == 1)
                ++checks;
            else if (f->UIElement == 2)
                radios += "_R" + std::to_string(std::abs(f->NumRadioInArray));
            else
                ++entries;
        }
        // The entry and exit counts are written even when zero, while the check box part is left
        // out when there are none. One entry, two exits and a four-way radio group give
        // "DIALOG_1_2_R4".
        std::string expected = "DIALOG_" + std::to_string(entries) + "_" + std::to_string(exits);
        if (checks > 0)
            expected += "_C" + std::to_string(checks);
        EXPECT_EQ(e.DialogName, expected + radios);
        ++named;
    }
    // Fixing the total keeps the loop from passing merely because the filter above skipped too
    // much.
    EXPECT_EQ(named, 125 + 4);
    EXPECT_STREQ(BlockTypeTable[87].DialogName, "DIALOG_1_2_R4");
    EXPECT_STREQ(BlockTypeTable[9].DialogName, "DIALOG_2_2_C2");
}

TEST(ModelFieldTableTest, ListedFields)
{
    const VerifyField* entry = ModelFieldTable(2);
    ASSERT_EQ(CountVerifyFields(entry), 18);
    int v = FindEntryIndex(entry, "Verification");
    // Asserted because the index is used to read the table in the lines that follow.
    ASSERT_EQ(v, 1);
    EXPECT_EQ(entry[v].UIElement, 2);
    EXPECT_EQ(entry[v].NumRadioInArray, 4);
    EXPECT_EQ(entry[v].RadioCheckBase, 0);
    EXPECT_STREQ(entry[v].RadioNames, "None|Range|Database|User Function");
    EXPECT_STREQ(entry[v].InitValue, "1");
    // Type 2 keeps its radio groups from byte 2, not 474, so its first group lies here.
    EXPECT_EQ(entry[v].FieldOffset, 2);
    int digits = FindEntryIndex(entry, "Number Of Digits");
    EXPECT_EQ(entry[digits].FieldRepresentation, 3);
    EXPECT_EQ(entry[digits].ScalarType, 2);
    EXPECT_EQ(entry[digits].Allowed1, 0x3Eu) << "types 1-5";
    EXPECT_EQ(entry[digits].NeedItBeInRange, 1);
    EXPECT_EQ(entry[digits].MinValRange, 1.0);
    EXPECT_EQ(entry[digits].MaxValRange, 33.0);
    int maxVal = FindEntryIndex(entry, "Verify Range Max Val");
    // This limit is above 2147483647, the largest signed 32-bit number, so it must not pass
    // through a signed 32-bit integer. A double holds it exactly.
    EXPECT_EQ(entry[maxVal].MaxValRange, 2764472319.0);
    EXPECT_EQ(entry[maxVal].CanFieldBeBlank, 1);

    const VerifyField* lock = ModelFieldTable(87);
    int lockType = FindEntryIndex(lock, "Database Lock Type");
    ASSERT_GE(lockType, 0);
    EXPECT_EQ(lock[lockType].NumRadioInArray, -4);
    // The first radio group of a type other than 2 starts at 474.
    EXPECT_EQ(lock[lockType].FieldOffset, 474);

    for (int id : {130, 131, 132}) {
        SCOPED_TRACE(id);
        const VerifyField* t = ModelFieldTable(id);
        int fg = FindEntryIndex(t, "Text Foreground");
        int bg = FindEntryIndex(t, "Text Background");
        ASSERT_GE(fg, 0);
        ASSERT_GE(bg, 0);
        // Both colour groups store their count as a negative number, 16 choices for the foreground
        // and 8 for the background.
        EXPECT_EQ(t[fg].NumRadioInArray, -16);
        EXPECT_STREQ(t[fg].InitValue, "1");
        EXPECT_EQ(t[bg].NumRadioInArray, -8);
        EXPECT_STREQ(t[bg].InitValue, "8");
    }

    const VerifyField* multi = ModelFieldTable(21);
    EXPECT_STREQ(multi[FindEntryIndex(multi, "Call on User Def Key1")].GotoStrs, "User1");
    EXPECT_STREQ(multi[FindEntryIndex(multi, "Call on User Def Key2")].GotoStrs, "User2");

    const VerifyField* clear = ModelFieldTable(16);
    EXPECT_EQ(clear[0].WholeArray, 1);
    EXPECT_EQ(clear[0].AddStructs, -1) << "every structure type is accepted too";
    // Types 0, 7 and 22 must not be accepted.
    EXPECT_EQ(clear[0].Allowed1 & ((1u << 0) | (1u << 7) | (1u << 22)), 0u);
    // Bits of Allowed2 count from type 32, so these are types 33, 34, 35, 40, 41 and 43; the exit
    // type 34 and the voice type 35 are thus among those refused.
    EXPECT_EQ(clear[0].Allowed2 & ((1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) | (1u << 9) | (1u << 11)), 0u);

    const VerifyField* getChar = ModelFieldTable(9);
    const VerifyField* noChar = GetExitField(getChar, 1);
    ASSERT_NE(noChar, nullptr);
    EXPECT_STREQ(noChar->GotoStrs, "No Char");
    // 6 sets bits 1 and 2 but not bit 0, the bit that the current set's test reads as keeping an
    // exit off the icon.
    EXPECT_EQ(noChar->GotoNotOnIcon, 6);
    // Check boxes start at byte 0 and take 2 bytes each, so offset 2 makes this the second one.
    EXPECT_EQ(getChar[FindEntryIndex(getChar, "Echo Key")].FieldOffset, 2);

    const VerifyField* message = ModelFieldTable(1);
    EXPECT_EQ(message[0].NumRadioInArray, 1) << "voice sentence fields carry 1";
    // The first slot field of type 1 sits at byte 4 instead of the usual 24.
    EXPECT_EQ(message[0].FieldOffset, 4);
}

}  // namespace
