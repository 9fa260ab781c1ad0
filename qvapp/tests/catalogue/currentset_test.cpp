// The current block set: its field tables (served by the editor library) and
// the argument and exit lists of its generated calls must agree. Every field
// a list reads exists and has the kind the argument form needs, every exit
// test names an exit field, every field the designer's property sheets bind
// by name is there, and the 5.06 definitions lead the current tables.
#include <gtest/gtest.h>
#include <qvedit/qvedit.h>

#include <cstring>
#include <set>
#include <string>

#include "catalogue/pbnewtbl.h"
#include "model/pbdef.h"

namespace {

// Asks the editor library for a table by its own numeric id instead of going through a block type.
// The library hands back an untyped pointer, so the cast is right only for ids that name field
// tables, such as 10294 to 10297 used below.
const VerifyField* Served(uint16_t id)
{
    return static_cast<const VerifyField*>(AssignPtrsInDLL1(id, nullptr));
}

// FindEntryIndex gives a position, and position 0 is a valid hit, so the test is for zero or more
// rather than for non-zero.
bool Has(const VerifyField* table, const char* name)
{
    return FindEntryIndex(table, name) >= 0;
}

struct CurrentType {
    // Serves both as the index into BlockTypeTable and as the argument of GetTypeVerifyTable and
    // CurrentSetExitTable.
    int id;
    int minFields;  // the positions the call or its template reads
    // An initializer_list only points at its strings' array. The braces in kTypes keep those
    // arrays alive as long as kTypes itself, so a copied row must not outlive the table it came
    // from.
    std::initializer_list<const char*> bound;  // members the property sheet binds
};

// One row for each id from 393 to 415. The minimum is a lower bound, not the exact size, and must
// exceed the highest position the call reads: 402 needs 24 because Rotary is read as field 23. The
// types that also have a 5.06 table ask for more than that table holds, for instance 11 against 10
// for type 405.
const CurrentType kTypes[] = {
    {393, 15,
     {"Custom voice file", "Prompt Type Selected", "Accept menu keys (1-9)", "Accept attendant key (0)",
      "Accept help key (*)", "Accept cancel key (#)", "Store key in buffer", "System prompt",
      "Number of repetitions", "Keep standard pause"}},
    {394, 6, {"Prompt to play before transfer", "Transfer to", "Extension number for transfer"}},
    {395, 9, {"Check for holidays"}},
    {396, 0, {}},
    {397, 3, {"Mailbox selection options", "Mailbox number"}},
    {398, 2, {}},
    {399, 1, {}},
    {400, 2, {}},
    {401, 0, {}},
    {402, 24,
     {"Menu choices", "Max no responses", "Max number of no responses", "No response", "Max invalid choices",
      "Max number of invalid choices", "Invalid choice", "Replay main after no response",
      "Replay main after invalid"}},
    {403, 2, {"System prompt"}},
    {404, 1, {}},
    {405, 11,
     {"Thru-Dial greeting", "Dialing options", "Use Fixed Length Numbers", "Number length",
      "Left pad for fixed length nums", "Restriction/permission list"}},
    {406, 12,
     {"Time period 1 - From", "Time period 1 - To", "Time period 2 - From", "Time period 2 - To",
      "Time period 3 - From", "Time period 3 - To", "Time period 4 - From", "Time period 4 - To",
      "Time period 5 - From", "Time period 5 - To"}},
    {407, 1, {}},
    {408, 1, {}},
    {409, 2, {}},
    {410, 12,
     {"Date period 1 - From", "Date period 1 - To", "Date period 2 - From", "Date period 2 - To",
      "Date period 3 - From", "Date period 3 - To", "Date period 4 - From", "Date period 4 - To",
      "Date period 5 - From", "Date period 5 - To"}},
    {411, 27,
     {"Password Voice Item", "Maximum Password Entries", "Password Check 1", "Password Entry 1",
      "Confirmation Entry 1", "Password Check 2", "Password Entry 2", "Confirmation Entry 2", "Password Check 3",
      "Password Entry 3", "Confirmation Entry 3", "Password Check 4", "Password Entry 4", "Confirmation Entry 4",
      "Password Check 5", "Password Entry 5", "Confirmation Entry 5"}},
    {412, 3, {"Mailbox selection options", "Mailbox number"}},
    {413, 7, {"Fax Item", "Allow transfer to an attendant"}},
    {414, 2, {"Use paced speech recognition"}},
    {415, 1, {}},
};

// What an argument of the given kind needs of its field; empty when it is
// right.
std::string ArgumentProblem(int kind, const VerifyField& f)
{
    // Exits carry UIElement 3 as well, so this alone does not tell a value field from an exit;
    // ARG_VALUE therefore looks at GotoStrs too.
    const bool entry = f.UIElement == 3;
    switch (kind) {
        case ARG_VALUE:
            return entry && f.GotoStrs == nullptr ? "" : "a value needs an entry field that is not an exit";
        case ARG_FLAG:
        case ARG_WORD:
        case ARG_WORD_5100:
            return f.UIElement == 1 || f.UIElement == 2 ? "" : "a word needs a check box or a radio group";
        case ARG_NUMBER:
        case ARG_NUMBER_10000:
        case ARG_NUMBER_20000:
            return entry && f.ScalarType == 35 ? "" : "an item number needs a voice or fax item field";
        case ARG_IS_SET:
        case ARG_IS_SET2:
        case ARG_HOURS:
        case ARG_MINUTES:
        case ARG_MONTH:
        case ARG_DAY:
            return entry && f.ScalarType == 6 && f.FieldRepresentation == 1 ? "" : "a period needs a text constant";
        case ARG_PASSWORD:
            // Unlike the period kinds, this one leaves FieldRepresentation unjudged and pins the
            // size instead.
            return entry && f.ScalarType == 6 && f.StrSize == 17 ? "" : "a password needs a 17-byte text";
        default:
            // Kinds not listed above put no demand on their field and pass; the caller still
            // checks their index.
            return "";
    }
}

// A list has two halves, arguments and then exits, each closed by its own EXIT_LIST_END entry. The
// test walks both with one running index, then goes the other way, from the table's drawn exits
// back to the list. A failed ASSERT leaves the whole test, so later types are not looked at after
// one.
TEST(CurrentBlockSetTest, ListsReadFieldsOfTheRightKind)
{
    for (const CurrentType& type : kTypes) {
        SCOPED_TRACE(type.id);
        const VerifyField* table = GetTypeVerifyTable(type.id);
        ASSERT_NE(table, nullptr);
        const int count = CountVerifyFields(table);
        EXPECT_GE(count, type.minFields);

        const ExitTableEntry* list = BlockTypeTable[type.id].ExitTable;
        // Pointers are compared, so the type's entry must hold the very list the lookup returns,
        // not an equal copy.
        EXPECT_EQ(list, CurrentSetExitTable(type.id));
        // These two rows have a minimum of 0, which any count would meet, so emptiness is checked
        // here. The continue keeps them away from the list walk, which needs a non-null list.
        if (type.id == 396 || type.id == 401) {
            EXPECT_EQ(list, nullptr) << "End and Continue generate nothing";
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_NE(list, nullptr);

        // Declared outside the loop because the exit half starts from where the argument half
        // stops.
        int i = 0;
        for (; list[i].FieldIndex != EXIT_LIST_END; ++i) {
            const ExitTableEntry& a = list[i];
            SCOPED_TRACE("argument " + std::to_string(i));
            ASSERT_GE(a.FieldIndex, 0);
            // The bounds are asserted, not just expected, because the next step uses the index to
            // read the table.
            ASSERT_LT(a.FieldIndex, count);
            EXPECT_EQ(ArgumentProblem(a.Kind, table[a.FieldIndex]), "") << table[a.FieldIndex].Name;
        }
        // Collects the exit fields the list tests, first to catch repeats and then to match them
        // with the exits that are drawn.
        std::set<int> tested;
        // The first ++i steps over the terminator of the arguments. In type 394's list, entries 0
        // to 3 are arguments, 4 closes them, 5 to 9 are exits and 10 closes the list.
        for (++i; list[i].FieldIndex != EXIT_LIST_END; ++i) {
            const ExitTableEntry& e = list[i];
            SCOPED_TRACE("exit " + std::to_string(i));
            ASSERT_GE(e.FieldIndex, 0);
            ASSERT_LT(e.FieldIndex, count);
            // Non-negative kinds are completion codes, and the end codes among them jump to no
            // field. Their FieldIndex must still be in range but need not name an exit.
            const bool readsField = e.Kind == ARG_GOTO || (e.Kind >= 0 && !IsEndCompletionCode(e.Kind));
            if (readsField) {
                EXPECT_NE(table[e.FieldIndex].GotoStrs, nullptr) << table[e.FieldIndex].Name;
                EXPECT_TRUE(tested.insert(e.FieldIndex).second) << "each exit is tested once";
            }
        }

        // Every exit that is drawn is one the code can take.
        for (int f = 0; f < count; ++f) {
            // Bit 0 of GotoNotOnIcon keeps an exit off the icon. Other bits do not matter here: a
            // value of 6 leaves bit 0 clear, so that exit would still be checked.
            if (table[f].GotoStrs == nullptr || (table[f].GotoNotOnIcon & 1) != 0)
                continue;
            SCOPED_TRACE(table[f].Name);
            // For types 402 and 409 the drawn exits are held to fixed positions instead of being
            // looked up among the tested ones.
            if (type.id == 402)
                EXPECT_TRUE(f <= 13 || f == 23) << "the menu's exits are its keys, timeout, invalid and rotary";
            else if (type.id == 409)
                EXPECT_EQ(f, 1) << "the template's one jump";
            else
                EXPECT_EQ(tested.count(f), 1u);
        }
    }
}

// Names are looked up as literal text, so renaming a field in the table without its sheet fails
// here. Rows with no bound names just need a table.
TEST(CurrentBlockSetTest, PropertySheetsFindTheirFields)
{
    for (const CurrentType& type : kTypes) {
        SCOPED_TRACE(type.id);
        const VerifyField* table = GetTypeVerifyTable(type.id);
        ASSERT_NE(table, nullptr);
        for (const char* name : type.bound)
            EXPECT_TRUE(Has(table, name)) << name;
    }
}

// The designer learns whether an optional exit applies from the check box
// right after it.
TEST(CurrentBlockSetTest, OptionalExitsAreFollowedByTheirCheckBox)
{
    for (const CurrentType& type : kTypes) {
        const VerifyField* table = GetTypeVerifyTable(type.id);
        for (int f = 0; table[f].Name[0] != '\0'; ++f) {
            // A ControlPtr of 1 marks an exit as optional; the other exits need no check box.
            if (table[f].GotoStrs == nullptr || table[f].ControlPtr != 1)
                continue;
            SCOPED_TRACE(std::to_string(type.id) + " / " + table[f].Name);
            // Reading f + 1 stays inside the table, because f is a named row and at worst the next
            // one is the row with the empty name that ends it.
            EXPECT_EQ(table[f + 1].UIElement, 1);
        }
    }
}

TEST(CurrentBlockSetTest, EarlierDefinitionsLeadTheCurrentTables)
{
    // Pairs a current type with the library id of its 5.06 table and that table's exact number of
    // fields.
    struct Variant {
        int type;
        uint16_t id;
        int fields;
    } variants[] = {{405, 10294, 10}, {411, 10295, 26}, {413, 10296, 6}, {402, 10297, 21}};
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.type);
        const VerifyField* old = Served(v.id);
        const VerifyField* current = GetTypeVerifyTable(v.type);
        ASSERT_NE(old, nullptr);
        ASSERT_NE(current, nullptr);
        // Asserted before the loop, since v.fields then bounds the index into the old table.
        ASSERT_EQ(CountVerifyFields(old), v.fields);
        for (int f = 0; f < v.fields; ++f) {
            SCOPED_TRACE(old[f].Name);
            // Old fields must keep their position as well as their offset, so a new field may be
            // added after them but not between them.
            EXPECT_STREQ(current[f].Name, old[f].Name);
            EXPECT_EQ(current[f].UIElement, old[f].UIElement);
            EXPECT_EQ(current[f].ScalarType, old[f].ScalarType);
            EXPECT_EQ(current[f].FieldOffset, old[f].FieldOffset) << "old data keeps its place";
        }
    }
    // The Rotary exit that 6.07 Menu blocks hold at field 21 keeps its data
    // slot in the current table, where the call reads it as field 23.
    const VerifyField* menu = GetTypeVerifyTable(402);
    // The 5.06 comparison covers fields 0 to 20 of the menu, so Rotary needs a check of its own.
    EXPECT_STREQ(menu[23].Name, "Rotary");
    EXPECT_EQ(menu[23].FieldOffset, 422);
}

TEST(CurrentBlockSetTest, OnlyTheCurrentSetHasLists)
{
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        // The current types are covered by the list test above.
        if (id >= 393)
            continue;
        SCOPED_TRACE(id);
        EXPECT_EQ(BlockTypeTable[id].ExitTable, nullptr);
    }
    // 392 and 416 are the ids just outside the range 393 to 415, so the lookup must refuse both
    // neighbours.
    EXPECT_EQ(CurrentSetExitTable(392), nullptr);
    EXPECT_EQ(CurrentSetExitTable(416), nullptr);
}

// A spot check of one list as the call writes it.
TEST(CurrentBlockSetTest, CallTransferList)
{
    // Each pair is the kind, then the field index. The two {0, -101} pairs are the terminators;
    // having them in the comparison fixes the length of both halves as well as their contents.
    const ExitTableEntry expected[] = {{0, 1},    {-299, 0}, {-300, 0}, {-270, 4}, {0, -101}, {121, 2},
                                       {122, 3},  {123, 5},  {124, 0},  {-278, 0}, {0, -101}};
    const ExitTableEntry* list = BlockTypeTable[394].ExitTable;
    ASSERT_NE(list, nullptr);
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].Kind, expected[i].Kind);
        EXPECT_EQ(list[i].FieldIndex, expected[i].FieldIndex);
    }
}

}  // namespace
