// The past-programs list on a real File menu: read from and written to the
// options file, its items built, entries added, moved to the top, chosen
// and removed after a failed open.
#include "shell/recent.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "optionsfile.h"

namespace {

// Runs RecentList against a popup menu and an options file. Load writes the largest number and the
// stored entries to the file and has the list read them; a test then calls Build to put the items
// into the menu and adds, chooses or removes entries. What came of it is read back from two sides:
// Items gives the menu's texts and Slots the names the list holds, hidden ones included. Load has
// to come before Build, because the items follow from what was read. The menu belongs to the
// fixture and is handed to the list with each call.
class RecentTest : public OptionsFileTest {
protected:
    void SetUp() override
    {
        OptionsFileTest::SetUp();
        menu = CreatePopupMenu();
        // Stands at position 0. Items reads from position 1 and the table test deletes from
        // position 1, so both depend on exactly one item being in front of the list's.
        AppendMenuA(menu, MF_STRING, 4100, "E&xit");
    }
    void TearDown() override
    {
        DestroyMenu(menu);
        OptionsFileTest::TearDown();
    }

    // A list loaded from a file holding the largest number (none: no key)
    // and the first `stored` entries.
    void Load(const char* largest, int stored)
    {
        Write(kPastPrograms, "Number of Past Programs Opened", largest);
        // The tests repeat stored entries as literals, such as "A|1|100" for slot 1 and "D|4|100"
        // for slot 4. They have to equal what StoredPastProgram gives, or the rows about adding an
        // entry again would add a new one.
        for (int n = 1; n <= stored; ++n)
            Write(kPastPrograms, ("Last Opened " + std::to_string(n)).c_str(), StoredPastProgram(n).c_str());
        list.Load();
    }

    // The menu's items after Exit.
    std::vector<std::string> Items() const { return MenuItems(menu, 1); }
    // The names of slots 1-10 ("" for an empty one).
    std::vector<std::string> Slots() const
    {
        std::vector<std::string> slots;
        for (int n = 1; n <= RecentList::kSlots; ++n) {
            std::string entry = list.Entry(n);
            // The name ends at the first bar: "A|1|100" gives "A". Without a bar find returns npos
            // and substr keeps the whole entry, so an empty slot stays empty.
            slots.push_back(entry.substr(0, entry.find('|')));
        }
        return slots;
    }

    HMENU menu = nullptr;
    RecentList list;
};

using Strings = std::vector<std::string>;

TEST_F(RecentTest, TheLargestNumberIsClamped)
{
    // The number is held between 0 and kSlots: 25 becomes 10, -3 becomes 0, and no key counts as
    // 10. One list loads the rows in turn, so a load must also replace the number of the row
    // before.
    const struct {
        const char* value;
        int largest;
    } rows[] = {{nullptr, 10}, {"25", 10}, {"-3", 0}, {"0", 0}, {"3", 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value : "no key");
        Write(kPastPrograms, "Number of Past Programs Opened", row.value);
        list.Load();
        EXPECT_EQ(list.GetLargest(), row.largest);
    }
}

// The list's behaviour as a table: the file it starts from, what is done,
// the items after Exit and the ten slots' names.
TEST_F(RecentTest, AddingMovingAndChoosing)
{
    struct Row {
        const char* name;
        const char* largest;
        int stored;
        std::function<void(RecentList&, HMENU)> act;
        Strings items;
        Strings slots;
    };
    // The closure keeps the bare pointer, which holds because the rows pass string literals; a
    // temporary string's text would be gone by the time act runs.
    auto add = [](const char* entry) { return [entry](RecentList& list, HMENU menu) { list.Add(menu, entry); }; };
    // The session's FileOpen answers: 0 opened, 1 failed, -1 cancelled.
    auto opened = [](const char*) { return 0; };
    const Strings stored = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    const Row rows[] = {
        {"largest 0 shows nothing and adds nothing", "0", 10, add("N|20|1"), {}, stored},
        {"largest 3 shows three of ten", "3", 10, nullptr, {"-", "4211 &1 A", "4212 &2 B", "4213 &3 C"}, stored},
        {"largest 3: a new entry shifts all ten",
         "3",
         10,
         add("N|20|1"),
         {"-", "4211 &1 N", "4212 &2 A", "4213 &3 B"},
         {"N", "A", "B", "C", "D", "E", "F", "G", "H", "I"}},
        {"the first empty slot ends the items",
         nullptr,
         2,
         nullptr,
         {"-", "4211 &1 A", "4212 &2 B"},
         {"A", "B", "", "", "", "", "", "", "", ""}},
        {"a new entry adds an item",
         nullptr,
         2,
         add("N|20|1"),
         {"-", "4211 &1 N", "4212 &2 A", "4213 &3 B"},
         {"N", "A", "B", "", "", "", "", "", "", ""}},
        {"a first entry brings the separator",
         nullptr,
         0,
         add("N|20|1"),
         {"-", "4211 &1 N"},
         {"N", "", "", "", "", "", "", "", "", ""}},
        {"slot 1 again changes nothing",
         nullptr,
         4,
         add("A|1|100"),
         {"-", "4211 &1 A", "4212 &2 B", "4213 &3 C", "4214 &4 D"},
         {"A", "B", "C", "D", "", "", "", "", "", ""}},
        {"slot 4 again moves to the top",
         nullptr,
         4,
         add("D|4|100"),
         {"-", "4211 &1 D", "4212 &2 A", "4213 &3 B", "4214 &4 C"},
         {"D", "A", "B", "C", "", "", "", "", "", ""}},
        {"entries differ by case",
         nullptr,
         2,
         add("a|1|100"),
         {"-", "4211 &1 a", "4212 &2 A", "4213 &3 B"},
         {"a", "A", "B", "", "", "", "", "", "", ""}},
        {"a hidden slot's entry is new",
         "2",
         4,
         add("C|3|100"),
         {"-", "4211 &1 C", "4212 &2 A"},
         {"C", "A", "B", "C", "D", "", "", "", "", ""}},
        {"item 10 of a full list chosen",
         nullptr,
         10,
         [&](RecentList& list, HMENU menu) { EXPECT_TRUE(list.Choose(menu, 10, opened)); },
         {"-", "4211 &1 J", "4212 &2 A", "4213 &3 B", "4214 &4 C", "4215 &5 D", "4216 &6 E", "4217 &7 F", "4218 &8 G",
          "4219 &9 H", "4220 1&0 I"},
         {"J", "A", "B", "C", "D", "E", "F", "G", "H", "I"}},
        {"a failed open removes the item, the rest move up",
         nullptr,
         5,
         [](RecentList& list, HMENU menu) { EXPECT_FALSE(list.Choose(menu, 2, [](const char*) { return 1; })); },
         {"-", "4211 &1 A", "4212 &2 C", "4213 &3 D", "4214 &4 E"},
         {"A", "C", "D", "E", "", "", "", "", "", ""}},
        // A question cancelled opened nothing: the entry stays where it is.
        {"a cancelled open leaves the list as it was",
         nullptr,
         5,
         [](RecentList& list, HMENU menu) { EXPECT_FALSE(list.Choose(menu, 3, [](const char*) { return -1; })); },
         {"-", "4211 &1 A", "4212 &2 B", "4213 &3 C", "4214 &4 D", "4215 &5 E"},
         {"A", "B", "C", "D", "E", "", "", "", "", ""}},
        {"removed to none and added again: one separator",
         nullptr,
         1,
         [](RecentList& list, HMENU menu) {
             // Removing the last entry has to take the separator along. If it stayed, the Add that
             // follows would leave two of them in the menu.
             EXPECT_TRUE(list.Remove(menu, "A|1|100"));
             list.Add(menu, "N|20|1");
         },
         {"-", "4211 &1 N"},
         {"N", "", "", "", "", "", "", "", "", ""}},
        {"an entry not shown is not removed",
         "2",
         4,
         [](RecentList& list, HMENU menu) { EXPECT_FALSE(list.Remove(menu, "C|3|100")); },
         {"-", "4211 &1 A", "4212 &2 B"},
         {"A", "B", "C", "D", "", "", "", "", "", ""}},
        // The session adds what it opens before the command does.
        {"an open that adds the entry itself",
         nullptr,
         3,
         [](RecentList& list, HMENU menu) {
             // The entry is already in slot 1 when Choose gets its 0 back. Moving it up a second
             // time must change nothing, so C appears once and A and B follow it.
             EXPECT_TRUE(list.Choose(menu, 3, [&](const char* entry) {
                 list.Add(menu, entry);
                 return 0;
             }));
         },
         {"-", "4211 &1 C", "4212 &2 A", "4213 &3 B"},
         {"C", "A", "B", "", "", "", "", "", "", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Load writes just the first `stored` entries. A row with 2 after a row with 10 expects
        // slots 3 to 10 to be empty, so what earlier rows wrote has to go first.
        Write(kPastPrograms, nullptr, nullptr);
        // Deleting position 1 moves the next item into its place, so the same position serves
        // until Exit is left alone.
        while (GetMenuItemCount(menu) > 1)
            DeleteMenu(menu, 1, MF_BYPOSITION);
        list = RecentList();
        Load(row.largest, row.stored);
        list.Build(menu);
        if (row.act)
            row.act(list, menu);
        EXPECT_EQ(Items(), row.items);
        EXPECT_EQ(Slots(), row.slots);
        // GetCount counts entries, not menu items, so the separator is taken off: "-" and three
        // entries are 4 items and a count of 3. With no entries there is no separator either, and
        // the count is 0.
        EXPECT_EQ(list.GetCount(), static_cast<int>(row.items.size()) - (row.items.empty() ? 0 : 1));
    }
}

TEST_F(RecentTest, ChoosingAnItemNotShownOpensNothing)
{
    Load("3", 10);
    list.Build(menu);
    int opens = 0;
    // Item 4 is stored but hidden by the largest number 3, and 0 lies below the first item. Were
    // the callback run, it would count itself and answer 0 for opened, so both the result and the
    // counter would show it.
    EXPECT_FALSE(list.Choose(menu, 4, [&](const char*) { return ++opens > 0 ? 0 : 1; }));
    EXPECT_FALSE(list.Choose(menu, 0, [&](const char*) { return ++opens > 0 ? 0 : 1; }));
    EXPECT_EQ(opens, 0);
}

TEST_F(RecentTest, ItemTextsTakeTheNameOnly)
{
    const struct {
        int n;
        const char* entry;
        const char* text;
    } rows[] = {
        {1, "Main Menu|1234|7", "&1 Main Menu"},
        {9, "NoBars", "&9 NoBars"},
        {10, "Ten|10|1", "1&0 Ten"},
        {2, "|5|1", "&2 "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        // Leaves room for the number in front of the name, which takes up to four characters in
        // these rows, as in "1&0 ".
        char text[RecentList::kSlotSize + 8];
        RecentList::ItemText(row.n, row.entry, text, sizeof text);
        EXPECT_STREQ(text, row.text);
    }
}

// The slots go back to the file with the largest number, all ten of them;
// a longer entry is cut to 127 characters.
TEST_F(RecentTest, SavedSlotsLoadBackTheSame)
{
    Load("3", 10);
    list.Build(menu);
    // With "|1|1" the entry has 204 characters. The cut at 127 falls inside the name, so the bars
    // and numbers are lost and the slot holds nothing but x.
    std::string longName(200, 'x');
    list.Add(menu, (longName + "|1|1").c_str());
    EXPECT_EQ(std::string(list.Entry(1)), longName.substr(0, 127));
    list.Save();
    EXPECT_EQ(Value(kPastPrograms, "Number of Past Programs Opened"), "3");
    // The added entry pushed the ninth stored one into slot 10. It is saved although the menu
    // shows three, so lowering the largest number loses no entries.
    EXPECT_EQ(Value(kPastPrograms, "Last Opened 10"), StoredPastProgram(9));

    RecentList again;
    again.Load();
    EXPECT_EQ(again.GetLargest(), 3);
    for (int n = 1; n <= RecentList::kSlots; ++n)
        EXPECT_STREQ(again.Entry(n), list.Entry(n)) << n;
}

}  // namespace
