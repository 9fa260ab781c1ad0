// The Menu, Fax Send, Announcement and Thru-Dial forms on fixture tables laid
// out as their templates, over a program folder of their own: item rows
// shown as numbers with their descriptions, stored with their letter, the
// item lists their pick buttons open, a refused OK, the Thru-Dial dialing
// options, and the current folder, which reading descriptions leaves alone.
#include <gtest/gtest.h>

#include <qvedit/fieldrow.h>
#include <qvtest/screenshot.h>
#include <qvvif.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "blocktest.h"
#include "dialogs/vardlgs_test.h"
#include "dialogs/vflistids.h"
#include "forms/graytab_test.h"
#include "forms/ostraforms.h"
#include "model/cvtype.h"
#include "model/dttype.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"
#include "model/state.h"

namespace {

using namespace vardlgtest;
using fieldrow::Field;
using fieldrow::Type;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

using namespace graytest;

// Builds four field tables by hand, runs the matching form over a zeroed block as a real dialog,
// and checks both what the controls showed and what the block holds afterwards. A Shape carries a
// table and its counts, MakeForm turns it into a form, and the fixture's Run drives the dialog
// through handlers while Store and Stored work on the block directly. The tables share one layout
// of the block's data: 20 slots of 18 bytes from offset 24, then 2-byte words from 24 + 20 * 18 =
// 384. ClearBlock must come between two shapes, since they reuse the same offsets.
enum { OSTRA_FIRST_SLOT = 24, OSTRA_SLOT = 18, OSTRA_MAX_SLOTS = 20, OSTRA_FIRST_WORD = OSTRA_FIRST_SLOT + OSTRA_MAX_SLOTS * OSTRA_SLOT };
const char* const kPrompts[] = {"Welcome", "Goodbye", ""};

// An entry row, its slot and its controls share one index: row 9 has its slot at 24 + 9 * 18 =
// 186, its edit at id 601 + 9 and, as an item row, its pick button at 401 + 9.
int Slot(int i) { return OSTRA_FIRST_SLOT + i * OSTRA_SLOT; }
// Check boxes and radio groups number their words apart from the slots: word 3 lies at 384 + 2 * 3
// = 390.
int WordAt(int i) { return OSTRA_FIRST_WORD + 2 * i; }

VerifyField Item(const char* name, int r) { return Field(name, 3, 2, 35, Slot(r)).Accepts(Type(35)).MayBeBlank(); }
VerifyField Count(const char* name, int r)
{
    // The range 0 to 99 is what makes the 500 typed in RefusedOkShowsTheNumbersAgain a refused
    // value.
    return Field(name, 3, 3, 3, Slot(r)).Accepts(Type(3)).InRange(0, 99).MayBeBlank();
}
VerifyField Goto(const char* name, int r)
{
    return Field(name, 3, 2, 3, Slot(r)).Accepts(Type(34)).NewNameOk().Exit(name).MayBeBlank().OptionalExit();
}
VerifyField Box(const char* name, int i) { return Field(name, 1, 1, 2, WordAt(i)).Base(1); }
// The list names the set ParameterSets[kSet], which SetUp fills with kPrompts before a form is
// made.
VerifyField List(const char* name, int r) { return Field(name, 5, 1, 0, Slot(r)).Set(kSet); }
// The word holds the chosen button counted from 0: the last of the 3 Dialing choices is stored as
// 2.
VerifyField Radios(const char* name, int i, int n) { return Field(name, 2, 1, 2, WordAt(i)).Choices(-n); }

// "Fixed length" off disables the pad row; on enables it.
const GrayTabAction kPadOff[] = {RowState(2, 1), kEnd};
const GrayTabAction kPadOn[] = {RowState(2, 0), kEnd};
// The conditions compare the box's value as text, "1" ticked and "0" not, and each leads to a list
// of row states closed by kEnd; kLast closes the conditions. Row 2 is the pad row, whose edit has
// id 603.
const GrayTabCondition kFixedLength[] = {{CHANGE_EQUAL, "1", kPadOn}, {CHANGE_EQUAL, "0", kPadOff}, kLast};

enum FormKind { MENU, FAX, ANNOUNCE, THRUDIAL };

// The table must hold its rows in this order: entries (the rows with an edit), checks, lists,
// radio groups, then one empty VerifyField as the end mark. The three counts cover the first three
// groups and go to the form's constructor, so a row added to a table needs its count changed too.
// The prefix is the letter an item has in the program but not in its row: "v1234" shows as "1234".
struct Shape {
    FormKind kind;
    const char* dialog;
    std::vector<VerifyField> table;
    int entries, checks, lists;
    int itemRow;  // the first item row
    char prefix;
};

Shape MenuShape()
{
    // The 19 entries are 9 keys, 3 item rows, 2 counts and 5 exits. The item rows start at 9,
    // right after the keys.
    Shape s{MENU, "QR_OSTRA_MENU", {}, 19, 0, 0, 9, 'v'};
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int r = 0; r < 9; ++r)
        s.table.push_back(Goto(keys[r], r));
    s.table.push_back(Item("Menu choices", 9));
    s.table.push_back(Item("No response", 10));
    s.table.push_back(Item("Invalid selection", 11));
    s.table.push_back(Count("Max number of no responses", 12));
    // A table's names hold 31 characters: the longer labels of the template
    // are the real table's names here.
    s.table.push_back(Count("Max number of invalid choices", 13));
    const char* exits[] = {"Attendant (0)", "Help (*)", "Cancel (#)", "Max no responses", "Max invalid selections"};
    // The exits follow on from row 13, so they take rows and slots 14 to 18.
    for (int r = 0; r < 5; ++r)
        s.table.push_back(Goto(exits[r], 14 + r));
    s.table.push_back(VerifyField{});
    return s;
}

Shape FaxShape()
{
    // The prefix 'f' leads this form to the fax items; the other three shapes use 'v'.
    return {FAX,
            "QR_OSTRA_FAX",
            {Item("Fax item number", 0), Goto("Sent", 1), Goto("Another selection", 2),
             Goto("Attendant requested", 3), Box("Check", 0), VerifyField{}},
            4, 1, 0, 0, 'f'};
}

Shape AnnounceShape()
{
    // Table order and block order differ: the four boxes take words 0 to 3 and the radio group
    // word 4, while the list, placed after the boxes in the table, takes slot 7, next to the
    // entries' slots 0 to 6.
    return {ANNOUNCE,
            "QR_OSTRA_ANNOUNCE",
            {Item("Custom voice file", 0), Count("Number of repetitions", 1),
             Goto("Done playing", 2), Goto("Menu key (1-9)", 3), Goto("Attendant (0)", 4), Goto("Help (*)", 5),
             Goto("Cancel (#)", 6), Box("Accept menu keys (1-9)", 0), Box("Accept attendant key (0)", 1),
             Box("Accept help key (*)", 2), Box("Accept cancel key (#)", 3), List("System prompt", 7),
             Radios("Greeting", 4, 2), VerifyField{}},
            7, 4, 1, 0, 'v'};
}

Shape ThruDialShape()
{
    // Words 0 and 1 belong to the two boxes, word 2 to Greeting and word 3 to Dialing; the dialing
    // test sets and reads words 0 and 3 by these numbers.
    Shape s{THRUDIAL,
            "QR_OSTRA_THRUDIAL",
            {Item("Voice file", 0), Count("Number length", 1), Count("Left pad for fixed length nums", 2),
             Goto("Success", 3), Goto("Attendant requested", 4), Goto("User cancelled", 5),
             Box("Use Fixed Length Numbers", 0), Box("DisableGoto", 1), List("Restriction/permission list", 6),
             Radios("Greeting", 2, 3), Radios("Dialing", 3, 3), VerifyField{}},
            6, 2, 1, 0, 'v'};
    // Index 6 is the first row after the six entries, the box "Use Fixed Length Numbers". An entry
    // added before it would move the box, and this index would have to follow.
    s.table[6].GrayTab = kFixedLength;
    return s;
}

std::vector<Shape> AllShapes() { return {MenuShape(), FaxShape(), AnnounceShape(), ThruDialShape()}; }

// The form keeps the shape's table: the shape must outlive it.
std::unique_ptr<TOstraItemForm> MakeForm(const Shape& s, PowerBlockData* pBlock, TProgram* pProgram)
{
    // The field count comes back through the second argument; the null ones are counts not wanted
    // here.
    int size = 0;
    CountFieldKinds(s.table.data(), &size, nullptr, nullptr, nullptr);
    switch (s.kind) {
        case MENU:
            return std::make_unique<TOstraMenuForm>(pProgram, nullptr, s.dialog, pBlock, s.table.data(), size,
                                                    s.entries, s.checks, s.lists);
        case FAX:
            return std::make_unique<TFaxForm>(pProgram, nullptr, s.dialog, pBlock, s.table.data(), size, s.entries,
                                              s.checks, s.lists);
        case ANNOUNCE:
            return std::make_unique<TAnnounceForm>(pProgram, nullptr, s.dialog, pBlock, s.table.data(), size, s.entries,
                                                   s.checks, s.lists);
        case THRUDIAL:
            return std::make_unique<TThruDialForm>(pProgram, nullptr, s.dialog, pBlock, s.table.data(), size, s.entries,
                                                   s.checks, s.lists);
    }
    return nullptr;
}

// Owns the block, the program folder and the files in it for one test. The block is emptied before
// the base's TearDown runs, because emptying a slot takes m_pProgram.
class OstraFormTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        g_Model.pszDialogModule = "qvdlg.dll";
        m_block.reset(new PowerBlockData{});
        // ParameterSets outlives the test, so the entry is kept here and put back in TearDown;
        // otherwise later tests would see kPrompts.
        m_wasSet = ParameterSets[kSet];
        ParameterSets[kSet] = ParameterSet{kPrompts, kPrompts};
        if (m_bFolder) {
            char temp[MAX_PATH] = "";
            GetTempPathA(sizeof temp, temp);
            // The process id keeps test processes that run at the same time out of each other's
            // folder. The path ends in a backslash because the names below and in MakeItem are
            // joined straight onto it.
            m_dir = std::string(temp) + "qvostra" + std::to_string(GetCurrentProcessId()) + "\\";
            CreateDirectoryA(m_dir.c_str(), nullptr);
            CreateDirectoryA((m_dir + "Voice").c_str(), nullptr);
            CreateDirectoryA((m_dir + "Fax").c_str(), nullptr);
            SetProgDir(&m_dir);
        }
    }
    void TearDown() override
    {
        ClearBlock();
        ParameterSets[kSet] = m_wasSet;
        if (m_bFolder) {
            // Files first, then the two subfolders, then the folder itself: RemoveDirectoryA fails
            // on a folder that is not empty.
            for (const std::string& name : m_files)
                DeleteFileA(name.c_str());
            RemoveDirectoryA((m_dir + "Voice").c_str());
            RemoveDirectoryA((m_dir + "Fax").c_str());
            RemoveDirectoryA(m_dir.c_str());
            SetProgDir(nullptr);
        }
        VarDialogTest::TearDown();
    }
    void ClearBlock()
    {
        // The slots are emptied before the bytes are zeroed; the other way round, the symbols and
        // kept texts they refer to would be wiped from the slots without being released. The loop
        // covers the 20 slots of the layout, whichever shape was used last.
        for (int i = 0; i < OSTRA_MAX_SLOTS; ++i)
            EmptySlot(SlotAt(m_block.get(), Slot(i)), true, m_pProgram);
        FreeOwnVerifyTable(m_block.get());
        std::memset(m_block->Data, 0, sizeof m_block->Data);
        m_block->JustGotosLeft = 0;
    }

    // An item of the program, with its description file when one is given.
    void MakeItem(const char* name, const char* description = nullptr)
    {
        // Fax items are made with the voice type as well, so in this fixture the first letter of
        // the name is what tells the two kinds apart.
        Var(name, TYPE_VOICE_SENTENCE);
        if (description != nullptr) {
            // A failed ASSERT leaves this helper but not the calling test, which goes on.
            ASSERT_TRUE(WriteItemDescription(name, description));
            // A name that starts with 'f' belongs in Fax, another one in Voice: "v1234" is listed
            // as Voice\v1234.dsc under m_dir, for TearDown to delete.
            m_files.push_back(m_dir + (name[0] == 'f' ? "Fax\\" : "Voice\\") + name + ".dsc");
        }
    }
    // The block's row refers to the item.
    void Store(int row, const char* name)
    {
        // The filter is a set of type bits in 32-bit words. Type 35, the one Item accepts, is bit
        // 35 - 32 = 3 of the second word, value 8; the other words stay 0.
        ParseSymbolRef(name, SlotAt(m_block.get(), Slot(row)), SymbolTypeFilter{0, 1u << (35 - 32), 0, 0}, nullptr,
                       m_pProgram);
        ASSERT_NE(SlotSymbol(SlotAt(m_block.get(), Slot(row))), nullptr) << name;
    }
    // Tells three states of a slot apart: a resolved reference gives the symbol's name, text that
    // is merely kept gives "?" and the text, and a slot with neither gives an empty string. A row
    // left at an unresolved "v55" reads "?v55" and so fails a comparison with "v55".
    std::string Stored(int row)
    {
        const Symbol* p = SlotSymbol(SlotAt(m_block.get(), Slot(row)));
        if (p != nullptr)
            return p->Name;
        const char* kept = SlotKeptText(SlotAt(m_block.get(), Slot(row)));
        return kept != nullptr ? std::string("?") + kept : std::string();
    }

    // Runs the form; `onForm` returns the button that ends it (OK must be
    // taken); `onOther` answers the lists and boxes it opens.
    int Run(TOstraItemForm& form, const std::function<int(HWND)>& onForm,
            const DialogDriver::Handler& onOther = nullptr, bool okMayBeRefused = false)
    {
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // The form is known by its window class and its first description edit, 545; the item
            // lists are ruled out by their list control. What is not the form goes to onOther, or
            // gets 0 when there is no such handler.
            if (box.className != "BORDLG" || GetDlgItem(hDlg, 545) == nullptr ||
                GetDlgItem(hDlg, IDC_VF_LIST) != nullptr)
                return onOther ? onOther(hDlg, box) : 0;
            const int button = onForm(hDlg);
            if (button != IDOK)
                return button;
            // OK is pressed here so that its outcome can be seen: a form that ended is answered
            // with -1, and one still open is cancelled, since Execute would otherwise not return.
            Press(hDlg, IDOK);
            if (Ended(hDlg))
                return -1;
            if (!okMayBeRefused)
                ADD_FAILURE() << "OK was refused: " << ::testing::PrintToString(BoxTexts(m_driver));
            return IDCANCEL;
        });
        EXPECT_TRUE(form.Complete());
        return form.Execute();
    }

    // Read in SetUp and again in TearDown, so a derived fixture must set it before
    // OstraFormTest::SetUp and leave it alone afterwards.
    bool m_bFolder = true;
    std::string m_dir;
    std::vector<std::string> m_files;
    modeltest::BareBlock m_block;
    DialogDriver m_driver;
    ParameterSet m_wasSet{};
};

const char* FormName(FormKind k)
{
    // In the order of FormKind, whose value is the index.
    const char* names[] = {"Menu", "Fax", "Announcement", "Thru-Dial"};
    return names[k];
}

TEST_F(OstraFormTest, ItemRowsShowTheNumberAndTheDescriptionAndStoreTheItemAgain)
{
    // Both kinds get the number 1234, so a form that looked under the wrong letter would show the
    // other description.
    MakeItem("v1234", "Opening hours");
    MakeItem("f1234", "Price list");
    MakeItem("v99");  // no description file
    // More than the description edit holds.
    MakeItem("v7", std::string(80, 'x').c_str());
    for (const Shape& s : AllShapes()) {
        SCOPED_TRACE(FormName(s.kind));
        ClearBlock();
        const std::string item = std::string(1, s.prefix) + "1234";
        Store(s.itemRow, item.c_str());
        if (s.kind == MENU) {
            // The Menu's item rows are 9, 10 and 11; these two fill the second and third, shown in
            // edits 611 and 612 with descriptions in 546 and 547.
            Store(10, "v99");
            Store(11, "v7");
        }
        auto form = MakeForm(s, m_block.get(), m_pProgram);
        std::vector<std::string> shown, descriptions;
        bool descriptionEnabled = true;
        EXPECT_EQ(Run(*form, [&](HWND hDlg) {
            for (int i = 0; i < (s.kind == MENU ? 3 : 1); ++i) {
                shown.push_back(Text(hDlg, 601 + s.itemRow + i));
                descriptions.push_back(Text(hDlg, 545 + i));
                descriptionEnabled = descriptionEnabled && Enabled(hDlg, 545 + i);
            }
            return IDOK;
        }), IDOK);
        // The first elements are read next, which must not happen when the form did not open and
        // the handler left the lists empty.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], "1234");
        EXPECT_EQ(descriptions[0], s.prefix == 'f' ? "Price list" : "Opening hours");
        if (s.kind == MENU) {
            EXPECT_EQ(shown[1], "99");
            EXPECT_EQ(descriptions[1], "") << "no description file";
            EXPECT_EQ(shown[2], "7");
            // 80 characters were written and 65 come back, as much as the edit holds.
            EXPECT_EQ(descriptions[2], std::string(65, 'x'));
        }
        EXPECT_FALSE(descriptionEnabled);
        EXPECT_EQ(Stored(s.itemRow), item) << "OK gives the item its letter back";
        if (s.kind == MENU) {
            EXPECT_EQ(Stored(10), "v99");
            EXPECT_EQ(Stored(11), "v7");
        }
    }
}

TEST_F(OstraFormTest, TypedNumbersAreStoredWithTheFormsLetterAndEmptyRowsStayEmpty)
{
    // Since v55 and f55 both exist, the typed "55" is resolved by the form's letter alone.
    MakeItem("v55");
    MakeItem("f55");
    Var("Greeting", TYPE_VOICE_SENTENCE);
    for (const Shape& s : AllShapes()) {
        SCOPED_TRACE(FormName(s.kind));
        ClearBlock();
        auto form = MakeForm(s, m_block.get(), m_pProgram);
        std::string atOpen;
        EXPECT_EQ(Run(*form, [&](HWND hDlg) {
            atOpen = Text(hDlg, 601 + s.itemRow);
            SetText(hDlg, 601 + s.itemRow, "55");
            // The Menu has two more item rows to try: row 10 gets a name that is not a number, and
            // row 11 is left empty.
            if (s.kind == MENU)
                SetText(hDlg, 611, "Greeting");  // not an item: kept as typed
            return IDOK;
        }), IDOK);
        EXPECT_EQ(atOpen, "");
        EXPECT_EQ(Stored(s.itemRow), std::string(1, s.prefix) + "55");
        if (s.kind == MENU) {
            EXPECT_EQ(Stored(10), "Greeting");
            EXPECT_EQ(Stored(11), "") << "an empty row gets no letter";
        }
    }
}

TEST_F(OstraFormTest, PickOpensTheFormsItemListAndCancelKeepsTheRow)
{
    MakeItem("v1234", "Opening hours");
    MakeItem("v55", "Holidays");
    MakeItem("f1234", "Price list");
    MakeItem("f55", "Order form");
    for (const Shape& s : AllShapes()) {
        for (int answer : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::string(FormName(s.kind)) + (answer == IDOK ? " chosen" : " cancelled"));
            ClearBlock();
            const std::string item = std::string(1, s.prefix) + "1234";
            Store(s.itemRow, item.c_str());
            auto form = MakeForm(s, m_block.get(), m_pProgram);
            std::string listCaption, rowAtList, shown, description;
            std::vector<std::string> lines;
            Run(*form,
                [&](HWND hDlg) {
                    // The list runs inside this press: its handler below has answered before Press
                    // returns, so the row and its description can be read at once.
                    Press(hDlg, 401 + s.itemRow);
                    shown = Text(hDlg, 601 + s.itemRow);
                    description = Text(hDlg, 545);
                    return IDOK;
                },
                [&](HWND hList, const BoxRecord& box) {
                    if (GetDlgItem(hList, IDC_VF_LIST) == nullptr)
                        return 0;
                    listCaption = box.caption;
                    lines = Lines(hList, IDC_VF_LIST);
                    // The form is still open behind the list and is reached as its parent.
                    rowAtList = Text(GetParent(hList) != nullptr ? GetParent(hList) : hList, 601 + s.itemRow);
                    if (answer == IDCANCEL)
                        return IDCANCEL;
                    // The tab ends the number, so a line whose number merely begins with 55 is not
                    // taken.
                    EXPECT_TRUE(Select(hList, IDC_VF_LIST, "55\t"));
                    Press(hList, IDOK);
                    // A list that did not take OK is cancelled, so the test fails on its checks
                    // instead of waiting.
                    return Ended(hList) ? -1 : IDCANCEL;
                });
            EXPECT_EQ(listCaption, s.prefix == 'f' ? "Fax Item List" : "Voice File List");
            EXPECT_EQ(lines.size(), 2u) << "only the form's kind of item";
            EXPECT_EQ(rowAtList, item) << "the row holds the item's name while the list is open";
            EXPECT_EQ(shown, answer == IDOK ? "55" : "1234");
            // Number, description and stored item go together: choosing changes the three, Cancel
            // leaves the three.
            const char* expected = s.prefix == 'f' ? (answer == IDOK ? "Order form" : "Price list")
                                                   : (answer == IDOK ? "Holidays" : "Opening hours");
            EXPECT_EQ(description, expected);
            EXPECT_EQ(Stored(s.itemRow), std::string(1, s.prefix) + (answer == IDOK ? "55" : "1234"));
        }
    }
}

TEST_F(OstraFormTest, RefusedOkShowsTheNumbersAgain)
{
    MakeItem("v1234", "Opening hours");
    Store(0, "v1234");
    const Shape s = AnnounceShape();
    auto form = MakeForm(s, m_block.get(), m_pProgram);
    std::string afterRefusal, descriptionAfter;
    bool open = false;
    // The handler presses OK itself and returns IDCANCEL, so Run's own OK step and its failure
    // report are not reached. The message box of the refusal goes to the second handler, which
    // answers it with OK.
    Run(*form,
        [&](HWND hDlg) {
            SetText(hDlg, 602, "500");  // out of the row's range
            Press(hDlg, IDOK);
            open = !Ended(hDlg);
            // Read with the form still open: the row must show the bare "1234" and not the item's
            // name "v1234".
            afterRefusal = Text(hDlg, 601);
            descriptionAfter = Text(hDlg, 545);
            return IDCANCEL;
        },
        [](HWND, const BoxRecord&) { return IDOK; });
    // The flag starts as false, so a form that did not open fails here.
    EXPECT_TRUE(open);
    EXPECT_EQ(BoxTexts(m_driver).size(), 1u);
    EXPECT_EQ(afterRefusal, "1234");
    EXPECT_EQ(descriptionAfter, "Opening hours");
    EXPECT_EQ(Stored(0), "v1234") << "Cancel leaves the block";
}

TEST_F(OstraFormTest, DialingByNameUnticksAndDisablesFixedLengthAndRunsItsRules)
{
    // Fixed-length numbers are offered at opening only for dialing by number
    // (choices stored from 0).
    for (int stored : {0, 1, 2}) {
        SCOPED_TRACE(stored);
        ClearBlock();
        // Set after ClearBlock, which zeroes the words. Stored 0 must open with the box enabled, 1
        // and 2 with it disabled.
        SetWord(m_block.get(), WordAt(3), static_cast<int16_t>(stored));
        const Shape shape = ThruDialShape();
        auto form = MakeForm(shape, m_block.get(), m_pProgram);
        bool atOpen = false;
        Run(*form, [&](HWND hDlg) {
            atOpen = Enabled(hDlg, TThruDialForm::FIXED_LENGTH);
            return IDCANCEL;
        });
        EXPECT_EQ(atOpen, stored == 0);
    }

    // By number with the box ticked: the pad row is enabled by its rule.
    ClearBlock();
    SetWord(m_block.get(), WordAt(0), 1);
    // The steps run on one open form and build on each other. BY_NAME unticks the box, and the
    // box's rule then disables the pad row. Back at BY_NUMBER the box is enabled but stays
    // unticked, so the pad row stays disabled until FIXED_LENGTH is clicked. BY_EITHER acts as
    // BY_NAME does. A click of 0 just reads the state at opening.
    const struct {
        int click;
        bool ticked, enabled, padEnabled;
    } steps[] = {
        {0, true, true, true},
        {TThruDialForm::BY_NAME, false, false, false},
        {TThruDialForm::BY_NUMBER, false, true, false},
        {TThruDialForm::FIXED_LENGTH, true, true, true},
        {TThruDialForm::BY_EITHER, false, false, false},
    };
    const Shape shape = ThruDialShape();
    auto form = MakeForm(shape, m_block.get(), m_pProgram);
    std::vector<std::vector<bool>> seen;
    Run(*form, [&](HWND hDlg) {
        for (const auto& step : steps) {
            if (step.click != 0)
                SendMessageA(GetDlgItem(hDlg, step.click), BM_CLICK, 0, 0);
            // In the order of the step's flags; 603 is the edit of the pad row, 601 + 2.
            seen.push_back({IsDlgButtonChecked(hDlg, TThruDialForm::FIXED_LENGTH) == BST_CHECKED,
                            Enabled(hDlg, TThruDialForm::FIXED_LENGTH), Enabled(hDlg, 603)});
        }
        return IDOK;
    });
    // The loop uses the index of seen for steps too, so the sizes must match first.
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(steps[i].click);
        EXPECT_EQ(seen[i], (std::vector<bool>{steps[i].ticked, steps[i].enabled, steps[i].padEnabled}));
    }
    // The block began with 1 here; the last step, BY_EITHER, unticked the box before OK.
    EXPECT_EQ(Word(m_block.get(), WordAt(0)), 0) << "OK stores the box unticked";
    EXPECT_EQ(Word(m_block.get(), WordAt(3)), 2) << "and the last dialing option";
}

TEST_F(OstraFormTest, ReadingDescriptionsLeavesTheCurrentFolder)
{
    MakeItem("v1234", "Opening hours");
    Store(0, "v1234");
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    char before[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof before, before);
    ASSERT_TRUE(SetCurrentDirectoryA(temp));
    char atStart[MAX_PATH] = "", during[MAX_PATH] = "", after[MAX_PATH] = "";
    // The folder is read back instead of being compared with temp: GetTempPathA ends its path with
    // a backslash, which GetCurrentDirectoryA leaves off except for a root.
    GetCurrentDirectoryA(sizeof atStart, atStart);
    const Shape shape = AnnounceShape();
    auto announce = MakeForm(shape, m_block.get(), m_pProgram);
    std::string description;
    Run(*announce, [&](HWND hDlg) {
        description = Text(hDlg, 545);
        // The description is filled by now, so a folder changed for the reading and not put back
        // would show here; the reading after Run covers OK as well.
        GetCurrentDirectoryA(sizeof during, during);
        return IDOK;
    });
    GetCurrentDirectoryA(sizeof after, after);
    // Put back before the checks, because the current folder belongs to the whole process.
    SetCurrentDirectoryA(before);
    EXPECT_EQ(description, "Opening hours");
    EXPECT_STREQ(during, atStart);
    EXPECT_STREQ(after, atStart);
}

// The texts of a dialog's controls that do not show whole in their control
// with its font: a label may wrap at blanks onto the lines it is tall enough
// for; a check box, a radio button, a group box and a push button keep their
// text on one line beside their box or inside their frame.
std::vector<std::string> CutTexts(HWND hDlg)
{
    std::vector<std::string> cut;
    for (HWND h = GetWindow(hDlg, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        char text[256] = "", cls[64] = "";
        GetWindowTextA(h, text, sizeof text);
        GetClassNameA(h, cls, sizeof cls);
        const std::string name(cls);
        if (text[0] == '\0' || name == "Edit" || name == "ComboBox")
            continue;
        const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
        RECT client = {};
        GetClientRect(h, &client);
        HDC dc = GetDC(h);
        // A fresh DC has the system font; without the control's own font the text would be
        // measured in the wrong one.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)));
        // With DT_CALCRECT nothing is drawn and the size is written into need. Under DT_WORDBREAK
        // the width is the limit to wrap at and the height grows with the lines, though a single
        // word wider than that still widens need. Under DT_SINGLELINE the width grows instead.
        RECT need = {0, 0, client.right, 0};
        int room = client.right;
        if (name == "BorStatic" || name == "Static") {
            DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        } else {
            DrawTextA(dc, text, -1, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            const LONG_PTR type = style & BS_TYPEMASK;
            // In a control 100 pixels wide, a check box leaves 100 - 19 = 81 for its text, a group
            // box 84 and a push button 96.
            if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON ||
                type == BS_RADIOBUTTON || type == BS_AUTO3STATE || type == BS_3STATE)
                room -= 13 + 6;  // the box and the gap before the text
            else if (type == BS_GROUPBOX)
                room -= 16;  // the frame's corners on both sides
            else
                room -= 4;  // the button's edges
        }
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        // Too wide or too high both count as cut. The entry carries the sizes, as in "Help (90x13
        // in 81x13)", so a failure tells by how much.
        if (need.right > room || need.bottom > client.bottom)
            cut.push_back(std::string(text) + " (" + std::to_string(need.right) + "x" + std::to_string(need.bottom) +
                          " in " + std::to_string(room) + "x" + std::to_string(client.bottom) + ")");
    }
    return cut;
}

INT_PTR CALLBACK BareDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    // FALSE leaves the message to the dialog manager, so the template's texts stay as they were
    // loaded.
    return FALSE;
}

// Every text of the four forms shows whole at 96 dpi: the templates' own
// texts, and the forms as they run, whose row labels are the table's names,
// each shown whole.
TEST_F(OstraFormTest, EveryTextOfTheFormsShowsWhole)
{
    HDC screen = GetDC(nullptr);
    // CutTexts works in pixels, and its 13 for the box of a check box holds at 96 dpi.
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    ReleaseDC(nullptr, screen);
    for (const Shape& s : AllShapes()) {
        SCOPED_TRACE(s.dialog);
        HWND hTemplate = CreateDialogParamA(GetModuleHandleA(nullptr), s.dialog, nullptr, BareDialogProc, 0);
        ASSERT_NE(hTemplate, nullptr);
        EXPECT_EQ(CutTexts(hTemplate), std::vector<std::string>{}) << "the template";
        std::vector<std::string> written;
        // Label ids run parallel to the entry rows, so r means the same row here, in the running
        // form and in s.table.
        for (int r = 0; r < s.entries; ++r) {
            char text[64] = "";
            GetDlgItemTextA(hTemplate, IDC_FORM_LABEL + r, text, sizeof text);
            written.push_back(text);
        }
        DestroyWindow(hTemplate);

        ClearBlock();
        auto form = MakeForm(s, m_block.get(), m_pProgram);
        // The start value makes a form that did not open fail the check for an empty list.
        std::vector<std::string> cut = {"not shown"}, labels, names;
        Run(*form, [&](HWND hDlg) {
            cut = CutTexts(hDlg);
            for (int r = 0; r < s.entries; ++r) {
                char text[64] = "";
                GetDlgItemTextA(hDlg, IDC_FORM_LABEL + r, text, sizeof text);
                labels.push_back(text);
            }
            return IDCANCEL;
        });
        EXPECT_EQ(cut, std::vector<std::string>{});
        ASSERT_EQ(labels.size(), static_cast<size_t>(s.entries));
        for (int r = 0; r < s.entries; ++r) {
            // The check below fails when the label is a proper beginning of the template's text:
            // "Max number of" against "Max number of no responses" fails, while equal texts or
            // quite different ones pass.
            names.push_back(s.table[static_cast<size_t>(r)].Name);
            // A label the table's name cut short of the template's text.
            EXPECT_FALSE(labels[static_cast<size_t>(r)].size() < written[static_cast<size_t>(r)].size() &&
                         written[static_cast<size_t>(r)].compare(0, labels[static_cast<size_t>(r)].size(),
                                                                 labels[static_cast<size_t>(r)]) == 0)
                << labels[static_cast<size_t>(r)] << " of " << written[static_cast<size_t>(r)];
        }
        EXPECT_EQ(labels, names);
    }
}

class OstraFormScreenshotTest : public OstraFormTest {
protected:
    void SetUp() override
    {
        // The registry stays as it is: the screenshots show no descriptions.
        m_bFolder = false;
        OstraFormTest::SetUp();
    }
};

TEST_F(OstraFormScreenshotTest, OstraFormsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // Made without descriptions, since this fixture sets up no folder to write them to.
    MakeItem("v1234");
    MakeItem("f1234");
    for (const Shape& s : AllShapes()) {
        ClearBlock();
        Store(s.itemRow, (std::string(1, s.prefix) + "1234").c_str());
        auto form = MakeForm(s, m_block.get(), m_pProgram);
        Run(*form, [&](HWND hDlg) {
            EXPECT_FALSE(qvtest::SaveScreenshot(s.dialog, hDlg).empty());
            return IDCANCEL;
        });
    }
}

}  // namespace
