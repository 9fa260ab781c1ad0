// The editor library's tables by id: the 5.06 definitions it serves, the
// earlier definitions they lead, and the ids under which it holds nothing.
#include <gtest/gtest.h>
#include <qvedit/earlier.h>
#include <qvedit/qvedit.h>

#include <cstring>
#include <set>
#include <string>

namespace {

int Count(const VerifyField* table)
{
    int n = 0;
    while (table[n].Name[0] != '\0')
        ++n;
    return n;
}

const VerifyField* Find(const VerifyField* table, const char* name)
{
    for (int i = 0; table[i].Name[0] != '\0'; ++i) {
        if (std::strcmp(table[i].Name, name) == 0)
            return &table[i];
    }
    return nullptr;
}

std::string Text(const char* p)
{
    return p != nullptr ? p : "(null)";
}

// Equal members; texts compare by content, as each module has its own copy.
void ExpectSameField(const VerifyField& a, const VerifyField& b)
{
    SCOPED_TRACE(a.Name);
    VerifyField x = a, y = b;
    EXPECT_EQ(Text(x.GotoStrs), Text(y.GotoStrs));
    EXPECT_EQ(Text(x.InitValue), Text(y.InitValue));
    EXPECT_EQ(Text(x.RadioNames), Text(y.RadioNames));
    x.GotoStrs = y.GotoStrs = nullptr;
    x.InitValue = y.InitValue = nullptr;
    x.RadioNames = y.RadioNames = nullptr;
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0);
}

const VerifyField* Table(uint16_t id)
{
    return static_cast<const VerifyField*>(AssignPtrsInDLL1(id, nullptr));
}

// The field of that name; a failure and an empty field when there is none.
const VerifyField& Get(const VerifyField* table, const char* name)
{
    static const VerifyField none{};
    const VerifyField* f = Find(table, name);
    if (f == nullptr) {
        ADD_FAILURE() << "no field " << name;
        return none;
    }
    return *f;
}

TEST(FieldTableIdTest, VariantTablesLeadTheLaterDefinitions)
{
    struct Row {
        uint16_t id;
        const VerifyField* later;  // the 6.07 table, or the table itself
        int fields;
    } rows[] = {
        {10294, earlier::kThruDial607, 10},
        {10295, earlier::kPasswordCheck607, 26},
        {10296, earlier::kFaxSelect506, 6},
        {10297, earlier::kMenu607, 21},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        int16_t count = -1;
        const VerifyField* t = static_cast<const VerifyField*>(AssignPtrsInDLL1(row.id, &count));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(count, row.fields);
        ASSERT_EQ(Count(t), row.fields);
        EXPECT_EQ(Table(row.id), t) << "the same table at every call";
        for (int i = 0; i < row.fields; ++i)
            ExpectSameField(t[i], row.later[i]);
        EXPECT_EQ(Find(t, "Rotary"), nullptr) << "the 5.06 definitions have no Rotary exit";
    }
}

TEST(FieldTableIdTest, LaterDefinitionsEndWithTheRotaryExit)
{
    for (const VerifyField* t : {earlier::kMenu607, earlier::kThruDial607, earlier::kPasswordCheck607}) {
        const VerifyField& last = t[Count(t) - 1];
        SCOPED_TRACE(t[0].Name);
        EXPECT_STREQ(last.Name, "Rotary");
        EXPECT_STREQ(last.GotoStrs, "Rotary");
        EXPECT_STREQ(last.InitValue, "Rotary");
    }
    EXPECT_EQ(Count(earlier::kMenu607), 22);
    EXPECT_EQ(Count(earlier::kThruDial607), 11);
    EXPECT_EQ(Count(earlier::kPasswordCheck607), 27);
    EXPECT_EQ(Count(earlier::kCallTransfer607), 6);
}

// Library layout: slots at 80 + 18k below the raw words from 980, check-box
// words from 0, radio words from 980; exits take only blocks.
void ExpectLibraryLayout(const VerifyField* t)
{
    std::set<int> offsets;
    std::set<std::string> names;
    for (int i = 0; t[i].Name[0] != '\0'; ++i) {
        const VerifyField& f = t[i];
        SCOPED_TRACE(std::string(t[0].Name) + " / " + f.Name);
        EXPECT_TRUE(names.insert(f.Name).second);
        EXPECT_TRUE(offsets.insert(f.FieldOffset).second);
        if (f.UIElement == 1) {
            EXPECT_EQ(f.FieldOffset % 2, 0);
            EXPECT_LT(f.FieldOffset, 80);
        } else if (f.UIElement == 2) {
            EXPECT_GE(f.FieldOffset, 980);
            EXPECT_EQ(f.FieldOffset % 2, 0);
            EXPECT_NE(f.NumRadioInArray, 0);
        } else {
            EXPECT_GE(f.FieldOffset, 80);
            EXPECT_LT(f.FieldOffset, 80 + 40 * 18);
            EXPECT_EQ((f.FieldOffset - 80) % 18, 0);
        }
        if (f.GotoStrs != nullptr) {
            EXPECT_EQ(f.Allowed1, 0u);
            EXPECT_EQ(f.Allowed2, 1u << 2);
        }
    }
}

TEST(FieldTableIdTest, EarlierTablesUseTheLibraryLayout)
{
    for (const VerifyField* t : {earlier::kCallTransfer607, earlier::kMenu607, earlier::kThruDial607,
                                 earlier::kPasswordCheck607, earlier::kFaxSelect506})
        ExpectLibraryLayout(t);
}

TEST(FieldTableIdTest, ListedFields)
{
    const VerifyField& dialing = Get(earlier::kThruDial607, "Dialing options");
    EXPECT_EQ(dialing.NumRadioInArray, -3);
    EXPECT_STREQ(dialing.RadioNames, "Number Only|Name Only|Number Or Name");
    EXPECT_STREQ(dialing.InitValue, "1");
    const VerifyField& length = Get(earlier::kThruDial607, "Number length");
    EXPECT_EQ(length.Allowed1, 0x3Eu) << "a number length accepts the numeric types";
    EXPECT_EQ(length.Allowed2, 0u);
    const VerifyField& pad = Get(earlier::kThruDial607, "Left pad for fixed length nums");
    EXPECT_EQ(pad.Allowed1, (1u << 6) | (1u << 20));
    EXPECT_EQ(pad.SpecialRange, 5);

    const VerifyField& attendant = Get(earlier::kFaxSelect506, "Attendant");
    EXPECT_EQ(attendant.ControlPtr, 1u) << "an exit that may stay unconnected";
    const VerifyField& allow = Get(earlier::kFaxSelect506, "Allow transfer to an attendant");
    EXPECT_EQ(allow.UIElement, 1);
    EXPECT_EQ(allow.FieldOffset, 0);
    EXPECT_STREQ(allow.InitValue, "1");

    const VerifyField& password = Get(earlier::kPasswordCheck607, "Password Entry 3");
    EXPECT_EQ(password.StrSize, 17);
    EXPECT_EQ(password.ScalarType, 6);
    EXPECT_EQ(Get(earlier::kPasswordCheck607, "Password Voice Item").FieldOffset, 350);

    const VerifyField& one = Get(earlier::kMenu607, "1");
    EXPECT_EQ(one.CanFieldBeBlank, 0);
    EXPECT_EQ(Get(earlier::kMenu607, "2").CanFieldBeBlank, 1);
    EXPECT_STREQ(Get(earlier::kMenu607, "Max number of no responses").InitValue, "'3");
}

// A current table served so far keeps its earlier definition as leading
// fields, holds every field its generated call reads as an exit where the
// call takes an exit, and every member name the designer binds.
TEST(FieldTableIdTest, CurrentTablesServed)
{
    struct Row {
        uint16_t id;
        const VerifyField* earlier;
        int earlierFields;
        int fields;
        std::initializer_list<int> exits;          // exit fields of the generated call
        std::initializer_list<const char*> names;  // members the property sheets bind
    } rows[] = {
        {10272,
         earlier::kCallTransfer607,
         6,
         6,
         {2, 3, 5},
         {"Prompt to play before transfer", "Transfer to", "Extension number for transfer"}},
        {10283,
         earlier::kThruDial607,
         11,
         11,
         {3, 4, 5, 6, 10},
         {"Thru-Dial greeting", "Dialing options", "Use Fixed Length Numbers", "Number length",
          "Left pad for fixed length nums", "Restriction/permission list"}},
        {10289,
         earlier::kPasswordCheck607,
         27,
         27,
         {11, 13, 15, 17, 19, 24, 25, 22, 23, 26},
         {"Password Voice Item", "Maximum Password Entries", "Password Check 1", "Password Entry 1",
          "Confirmation Entry 1", "Password Check 5", "Password Entry 5", "Confirmation Entry 5"}},
        {10291, earlier::kFaxSelect506, 6, 7, {1, 3, 4, 5, 6}, {"Fax Item", "Allow transfer to an attendant"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        int16_t count = 0;
        const VerifyField* t = static_cast<const VerifyField*>(AssignPtrsInDLL1(row.id, &count));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(count, row.fields);
        for (int i = 0; i < row.earlierFields; ++i)
            ExpectSameField(t[i], row.earlier[i]);
        for (int i : row.exits)
            EXPECT_NE(t[i].GotoStrs, nullptr) << t[i].Name;
        for (const char* name : row.names)
            EXPECT_NE(Find(t, name), nullptr) << name;
        ExpectLibraryLayout(t);
    }
    const VerifyField* faxSelect = Table(10291);
    EXPECT_STREQ(faxSelect[6].Name, "Rotary");
    EXPECT_STREQ(faxSelect[6].GotoStrs, "Rotary");
    EXPECT_STREQ(faxSelect[6].InitValue, "Rotary");
    EXPECT_EQ(faxSelect[6].FieldOffset, 170) << "the slot after the last exit";
}

// Current tables with no earlier definition: at least the fields their
// generated calls read, each exit at the position its completion code names,
// in the library layout.
TEST(FieldTableIdTest, CurrentTablesWithoutEarlierDefinition)
{
    struct Exit {
        int field;
        const char* name;
        const char* label;
    };
    struct Row {
        uint16_t id;
        int minFields;
        std::initializer_list<Exit> exits;
    } rows[] = {
        {10273,
         9,
         {{0, "Monday", "Monday"},
          {1, "Tuesday", "Tuesday"},
          {2, "Wednesday", "Wednesday"},
          {3, "Thursday", "Thursday"},
          {4, "Friday", "Friday"},
          {5, "Saturday", "Saturday"},
          {6, "Sunday", "Sunday"}}},                                          // Day Control
        {10275, 3, {{1, "Done", "Done"}}},                                    // Express Voice Messaging
        {10277, 1, {{0, "Done", "Done"}}},                                    // Fax Item Maintenance
        {10282, 1, {{0, "Done", "Done"}}},                                    // Multimedia Messaging
        {10285, 1, {{0, "Done", "Done"}}},                                    // Voice Item Maintenance
        {10286, 1, {{0, "Done", "Done"}}},                                    // Rotary Dial
        {10288, 12, {{10, "Inside", "Inside"}, {11, "Outside", "Outside"}}},  // Date Control
        {10290, 3, {{1, "Done", "Done"}}},                                    // Express Fax Messaging
        {10292, 2, {{0, "Done", "Done"}}},                                    // SA Messaging
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        int16_t count = 0;
        const VerifyField* t = static_cast<const VerifyField*>(AssignPtrsInDLL1(row.id, &count));
        ASSERT_NE(t, nullptr);
        ASSERT_GE(count, row.minFields);
        EXPECT_EQ(Count(t), count);
        EXPECT_EQ(Table(row.id), t) << "the same table at every call";
        for (const Exit& e : row.exits) {
            ASSERT_LT(e.field, count);
            const VerifyField& f = t[e.field];
            EXPECT_STREQ(f.Name, e.name);
            EXPECT_EQ(Text(f.GotoStrs), e.label);
            EXPECT_EQ(f.UIElement, 3);
            EXPECT_EQ(f.ControlPtr, 0u) << "a connected exit";
        }
        ExpectLibraryLayout(t);
    }

    // Passed as 0 or 1 from its slot, and bound by the property sheet by name.
    const VerifyField& paced = Table(10292)[1];
    EXPECT_STREQ(paced.Name, "Use paced speech recognition");
    EXPECT_EQ(paced.UIElement, 1);
    EXPECT_EQ(paced.RadioCheckBase, 1);
    EXPECT_EQ(paced.GotoStrs, nullptr);

    // The mailbox number is passed as field 0 and the radio word of field 2
    // as the choice, counted from 0; the number may stay blank.
    for (uint16_t id : {10275, 10290}) {
        SCOPED_TRACE(id);
        const VerifyField* express = Table(id);
        EXPECT_STREQ(express[0].Name, "Mailbox number");
        EXPECT_EQ(express[0].CanFieldBeBlank, 1);
        EXPECT_EQ(express[0].Allowed1, 0x3Eu) << "the numeric types";
        EXPECT_STREQ(express[2].Name, "Mailbox selection options");
        EXPECT_EQ(express[2].UIElement, 2);
        EXPECT_EQ(express[2].NumRadioInArray, -2);
        EXPECT_STREQ(express[2].RadioNames, "Allow caller to specify mailbox number|Use specific mailbox");
    }
    EXPECT_NE(Table(10275), Table(10290)) << "a table of its own for each type";

    // The holiday exit is optional, as its output is shown only with the
    // check box ticked; the check box is passed from its word.
    const VerifyField* day = Table(10273);
    EXPECT_STREQ(day[7].Name, "Holiday");
    EXPECT_STREQ(day[7].GotoStrs, "Holiday");
    EXPECT_EQ(day[7].ControlPtr, 1u);
    EXPECT_STREQ(day[8].Name, "Check for holidays");
    EXPECT_EQ(day[8].UIElement, 1);
    EXPECT_EQ(day[8].RadioCheckBase, 1);

    // Each period's "From" is field i and its "To" field i + 5; the call
    // splits their constant texts.
    struct Periods {
        uint16_t id;
        const char* word;
    } periods[] = {{10288, "Date"}, {10284, "Time"}};
    for (const Periods& p : periods) {
        const VerifyField* t = Table(p.id);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::to_string(p.id) + " / " + std::to_string(i));
            const std::string period = std::string(p.word) + " period " + std::to_string(i + 1);
            EXPECT_EQ(std::string(t[i].Name), period + " - From");
            EXPECT_EQ(std::string(t[i + 5].Name), period + " - To");
            for (const VerifyField* f : {&t[i], &t[i + 5]}) {
                EXPECT_EQ(f->FieldRepresentation, 1);
                EXPECT_EQ(f->ScalarType, 6);
                EXPECT_EQ(f->CanFieldBeBlank, 1);
                EXPECT_EQ(f->GotoStrs, nullptr);
            }
        }
    }
}

// The system prompt and the language are chosen from lists the server
// offers: the word keeps the chosen number, -1 while none is chosen, and the
// call passes it as it stands.
TEST(FieldTableIdTest, ServerChoicesKeepTheirWord)
{
    for (uint16_t id : {10271, 10281}) {
        SCOPED_TRACE(id);
        const VerifyField& prompt = Get(Table(id), "System prompt");
        EXPECT_EQ(prompt.UIElement, 2);
        EXPECT_GT(prompt.NumRadioInArray, 0) << "positive: no shift of the stored word";
        EXPECT_EQ(prompt.RadioCheckBase, 0);
        EXPECT_STREQ(prompt.InitValue, "-1");
        EXPECT_EQ(prompt.RadioNames, nullptr);
    }
    const VerifyField& type = Get(Table(10271), "Prompt Type Selected");
    EXPECT_EQ(type.NumRadioInArray, -2);
    EXPECT_STREQ(type.RadioNames, "Custom voice file|System prompt");
}

// Announcement: the key exits apply only while their key is accepted.
TEST(FieldTableIdTest, AnnouncementKeyExits)
{
    const VerifyField* t = Table(10271);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(Count(t), 15);
    struct Key {
        int exit;
        const char* label;
        const char* box;
    } keys[] = {{4, "1-9 (Menu key)", "Accept menu keys (1-9)"},
                {6, "0 (Attendant)", "Accept attendant key (0)"},
                {8, "* (Help)", "Accept help key (*)"},
                {10, "# (Cancel)", "Accept cancel key (#)"}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(Text(t[k.exit].GotoStrs), k.label);
        EXPECT_EQ(t[k.exit].ControlPtr, 1u);
        EXPECT_STREQ(t[k.exit + 1].Name, k.box);
    }
    EXPECT_STREQ(t[3].GotoStrs, "Done");
    EXPECT_EQ(t[3].ControlPtr, 0u) << "the exit after playing is always taken";
    const VerifyField& times = Get(t, "Number of repetitions");
    EXPECT_EQ(times.NeedItBeInRange, 1);
    EXPECT_EQ(times.MinValRange, 1);
    EXPECT_EQ(times.MaxValRange, 10);
}

// Menu: the 5.06 fields, the two replay check boxes the call passes as
// fields 21 and 22, and the Rotary exit read as field 23.
TEST(FieldTableIdTest, MenuReplayAndRotary)
{
    const VerifyField* t = Table(10280);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(Count(t), 24);
    for (int i = 0; i < earlier::MENU_506_FIELDS; ++i)
        ExpectSameField(t[i], earlier::kMenu607[i]);
    EXPECT_STREQ(t[21].Name, "Replay main after no response");
    EXPECT_STREQ(t[22].Name, "Replay main after invalid");
    for (int i : {21, 22}) {
        EXPECT_EQ(t[i].UIElement, 1);
        EXPECT_EQ(t[i].RadioCheckBase, 1);
    }
    ExpectSameField(t[23], earlier::kMenu607[21]);
}

// Exits the code never waits on (the session's end) are neither drawn nor
// need connecting; the exits it jumps along must be connected.
TEST(FieldTableIdTest, ExitsToTheSessionEnd)
{
    struct Row {
        uint16_t id;
        int hidden;
        int taken;  // -1: none
        const char* takenLabel;
    } rows[] = {{10278, 0, 1, "Done"}, {10287, 0, 1, "Continue"}, {10293, 0, -1, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const VerifyField* t = Table(row.id);
        ASSERT_NE(t, nullptr);
        ExpectLibraryLayout(t);
        const VerifyField& hidden = t[row.hidden];
        EXPECT_NE(hidden.GotoStrs, nullptr);
        EXPECT_EQ(hidden.GotoNotOnIcon & 1, 1);
        EXPECT_EQ(hidden.CanFieldBeBlank, 1);
        EXPECT_STREQ(hidden.InitValue, "End");
        if (row.taken >= 0) {
            EXPECT_STREQ(t[row.taken].GotoStrs, row.takenLabel);
            EXPECT_EQ(t[row.taken].CanFieldBeBlank, 0);
            EXPECT_EQ(t[row.taken].GotoNotOnIcon & 1, 0);
        }
    }
    for (uint16_t id : {10274, 10279}) {
        SCOPED_TRACE(id);
        int16_t count = -1;
        ASSERT_NE(AssignPtrsInDLL1(id, &count), nullptr) << "End and Continue have a table, and it is empty";
        EXPECT_EQ(count, 0);
    }
}

TEST(FieldTableIdTest, EveryCurrentTableUsesTheLibraryLayout)
{
    for (uint16_t id = 10271; id <= 10293; ++id) {
        SCOPED_TRACE(id);
        const VerifyField* t = Table(id);
        ASSERT_NE(t, nullptr);
        ExpectLibraryLayout(t);
    }
}

TEST(FieldTableIdTest, NothingIsHeldUnderUnknownIds)
{
    for (uint16_t id : {0, 1, 5, 69, 1001, 1005, 1069, 5001, 5077, 5258, 10270, 10298}) {
        SCOPED_TRACE(id);
        int16_t count = -1;
        EXPECT_EQ(AssignPtrsInDLL1(id, &count), nullptr);
        EXPECT_EQ(count, 0);
    }
}

}  // namespace
