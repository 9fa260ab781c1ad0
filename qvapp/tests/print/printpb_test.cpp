// Block settings printed into the designer's job: the value texts by element
// and print kind, the columns, the page split with its frame and footer.
#include <qvtest/dialogdriver.h>

#include "printtest.h"
#include "zelapi.h"

namespace {

using fieldrow::Field;
using fieldrow::Types;
using printtest::Line;
using printtest::LineTexts;
using printtest::Lines;

// Ends each ComboStruct list here, always with a null text beside it. The lists carry no count, so
// a list built without this entry would have no end for its reader to find.
const int16_t kEnd = 0x7FFF;

ComboStruct kLanguages[] = {{1, "English"}, {2, "French"}, {kEnd, nullptr}};
ComboStruct kPrompts[] = {{16, "Welcome"}, {kEnd, nullptr}};

// Runs the block settings printout against the recording printer. Print plays the part of the
// caller, who owns the job and the first page; Metrics works out independently where the texts
// should land. TextHeight is only meaningful once Metrics has run in the same test.
class BlockSettingsTest : public printtest::PrintTest {
protected:
    // Prints the block as the designer's block report does; the lines of
    // every sheet.
    std::vector<std::vector<std::string>> Print(const char* name, int kind, ComboStruct* languages = nullptr,
                                                ComboStruct* prompts = nullptr, int* pY = nullptr, int* pPage = nullptr)
    {
        // The caller's side of the job has to stand before any block is printed: a device context,
        // a job, and an open page. The printout then works inside that job and moves y and page
        // on.
        PrintState state(nullptr);
        EXPECT_NE(state.make_printer_dc(0), nullptr);
        EXPECT_EQ(state.m_status, 0);
        EXPECT_NE(state.begin_job("Printing Blocks"), 0);
        EXPECT_NE(state.new_page(), 0);
        HDC dc = state.get_printer_dc(0);
        int y = pY != nullptr ? *pY : 0;
        int page = pPage != nullptr ? *pPage : 1;
        // The print kind and its lists go in ahead of the print call, since they are not among its
        // arguments. In this helper only the languages and the prompts can be given; the other
        // three lists stay null.
        ZelSetupComboString(kind, languages, nullptr, nullptr, prompts, nullptr);
        ZelPrintAppPB(name, dc, &state, &y, &page);
        if (pY != nullptr)
            *pY = y;
        if (pPage != nullptr)
            *pPage = page;
        // The printout closes only the pages it fills, so the last one is closed here. The
        // recording is read after the job has ended.
        state.end_page();
        state.end_job();
        std::vector<std::vector<std::string>> sheets;
        for (const qvprint::Sheet& sheet : Recorded().sheets)
            sheets.push_back(LineTexts(sheet));
        return sheets;
    }

    // The printer's line height and value column, as the printout measures.
    void Metrics(int* pH, int* pValueX, int* pWidth, int* pHeight, int* pCharWidth)
    {
        PrintState state(nullptr);
        HDC dc = state.get_printer_dc(1);
        const int v = GetDeviceCaps(dc, VERTRES);
        // Works out the font height from the page height. A page of 6150 units gives 6150 / 82 =
        // 75, inside 74 to 76, so the height is 82; a page of 6600 gives 80, outside that range,
        // so the height is 6600 / 75 = 88. The rounding must agree with the printout's, or every
        // position expected by the tests shifts.
        HFONT font = CreateFontA(v / 82 >= 74 && v / 82 <= 76 ? 82 : v / 75, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0,
                                 0, 0, "Helv");
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm = {};
        GetTextMetricsA(dc, &tm);
        // The old font goes back into the device context first, because a font must not be deleted
        // while it is selected.
        SelectObject(dc, old);
        DeleteObject(font);
        *pH = tm.tmHeight + tm.tmExternalLeading;
        *pValueX = 35 * tm.tmAveCharWidth + 4 * *pH;
        *pWidth = GetDeviceCaps(dc, HORZRES);
        *pHeight = v;
        *pCharWidth = tm.tmAveCharWidth;
        // Kept apart from the line height, as the two differ by the external leading and rows
        // advance by the smaller one.
        m_textHeight = tm.tmHeight;
    }
    // The height of one line as drawn (without the external leading).
    int TextHeight() const { return m_textHeight; }

private:
    int m_textHeight = 0;
};

// One row for each way a value can be shown. The empty row at the end closes the table and prints
// nothing, so a block made from it gives eight lines, and a line's index is its row's index.
const VerifyField kRows[] = {
    Field("Enable logging", 1, 1, 2, 0).Base(1),
    Field("Answer", 2, 1, 2, 2).Choices(2).Base(0).Names("Yes|No"),
    Field("Language", 2, 1, 2, 4).Choices(9).Base(0),
    Field("No response", 3, 3, 3, 80).Accepts(Types(1, 5)),
    Field("Password Entry", 3, 1, 6, 98).Size(20),
    Field("Confirmation Entry", 3, 1, 6, 116).Size(20),
    Field("Counter", 3, 3, 3, 134).Accepts(Types(1, 5)),
    Field("Odd", 4, 1, 6, 152),
    VerifyField{},
};

// One row of the table is set and one line is checked in each case. Which of number and text is
// used depends on the row's element, so the other one is left at 0 or null.
struct ValueCase {
    const char* what;
    int kind;
    ComboStruct* languages;
    ComboStruct* prompts;
    int row;              // the row of kRows whose line is checked
    int number;           // check boxes and radio groups: the stored word
    const char* text;     // entries: the text set
    const char* printed;  // label | value
};

TEST_F(BlockSettingsTest, ValueTextsByElementAndPrintKind)
{
    // A stored word of a radio group counts from 0 here: 1 picks "No" out of "Yes|No", while 5 is
    // past the names and leaves the label alone. A text with a leading quote is a constant and is
    // printed without the quote; one without it is a reference. The codes 0 and 5000 get their
    // special prompt texts in kind 4 only, so the same '5000 under kind 0 prints as the bare
    // number.
    const ValueCase cases[] = {
        {"check box 2", 0, nullptr, nullptr, 0, 2, nullptr, "Enable logging | Enabled"},
        {"check box 0", 0, nullptr, nullptr, 0, 0, nullptr, "Enable logging | Disabled"},
        {"radio choice name", 0, nullptr, nullptr, 1, 1, nullptr, "Answer | No"},
        {"radio beyond its names", 0, nullptr, nullptr, 1, 5, nullptr, "Answer"},
        {"language of code 2", 1, kLanguages, nullptr, 2, 2, nullptr, "Language | French"},
        {"no such language", 1, kLanguages, nullptr, 2, 7, nullptr, "Language | No language selected"},
        {"no language list", 1, nullptr, nullptr, 2, 2, nullptr, "Language | No language selected"},
        {"menu default prompt", 4, nullptr, kPrompts, 3, 0, "'5000", "No response | Default Prompt"},
        {"menu no prompt", 4, nullptr, kPrompts, 3, 0, "'0", "No response | None Selected"},
        {"menu unknown prompt", 4, nullptr, kPrompts, 3, 0, "'17", "No response | 17"},
        {"menu known prompt", 4, nullptr, kPrompts, 3, 0, "'16", "No response | Welcome"},
        {"menu without prompt list", 4, nullptr, nullptr, 3, 0, "'17", "No response"},
        {"prompt row of another kind", 0, nullptr, kPrompts, 3, 0, "'5000", "No response | 5000"},
        {"empty password", 0, nullptr, nullptr, 4, 0, "", "Password Entry"},
        {"set password", 5, nullptr, nullptr, 4, 0, "Secret7", "Password Entry | ******"},
        {"set confirmation", 0, nullptr, nullptr, 5, 0, "Secret7", "Confirmation Entry | ******"},
        {"reference", 0, nullptr, nullptr, 6, 0, "Count", "Counter | Count"},
        {"constant without its quote", 0, nullptr, nullptr, 6, 0, "'42", "Counter | 42"},
        {"other element", 0, nullptr, nullptr, 7, 0, nullptr, "Odd | ????????"},
    };
    // The reference case enters this name without a quote, so the variable must exist before the
    // entry is set.
    Add("Count", 3);
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        PowerBlockData* b = MakeOwnBlock("Block", kRows);
        EntryControl control = Bind(b);
        const VerifyField& row = kRows[c.row];
        if (row.UIElement == 1 || row.UIElement == 2) {
            *FieldWord(b, row) = static_cast<int16_t>(c.number);
        } else if (c.text != nullptr && c.text[0] != '\0') {
            // Empty and null texts skip this call, so those rows print what a freshly made block
            // holds.
            ASSERT_EQ(SetEntryText(&control, c.row, c.text), 1);
        }
        std::vector<std::vector<std::string>> sheets = Print("Block", c.kind, c.languages, c.prompts);
        ASSERT_EQ(sheets.size(), 1u);
        // Checked before the line is picked by row number; a wrapped or dropped line would
        // otherwise compare the wrong row.
        ASSERT_EQ(sheets[0].size(), 8u);
        EXPECT_EQ(sheets[0][static_cast<size_t>(c.row)], c.printed);
        // Looks at all eight lines and not just the password's own, so that the typed text cannot
        // turn up beside another label.
        for (const std::string& line : sheets[0])
            EXPECT_EQ(line.find("Secret7"), std::string::npos) << line;
        // Each round makes its block under the same name, so the one just printed is released
        // first.
        ReleasePowerBlock(b, m_pProgram);
    }
}

// The rows that other print kinds read through their lists.
const VerifyField kListRows[] = {
    Field("Restriction/permission list", 3, 3, 3, 80).Accepts(Types(1, 5)),
    Field("Prompt Type Selected", 2, 1, 2, 0).Choices(2).Base(0),
    Field("System prompt", 2, 1, 2, 2).Choices(9).Base(0),
    Field("Fax Item", 3, 3, 3, 98).Accepts(Types(1, 5)),
    VerifyField{},
};

// Code 3 stands here twice on purpose of the case below: the search has to end on the last match,
// "Local calls only", and not on "Local".
ComboStruct kRestrictions[] = {{3, "Local"}, {3, "Local calls only"}, {kEnd, nullptr}};
// The system prompt row picks by position and not by code: a stored 1 gives "Please hold", whose
// code is 41, and a stored 4 is past the end and gives no value.
ComboStruct kSystemPrompts[] = {{40, "Goodbye"}, {41, "Please hold"}, {kEnd, nullptr}};
ComboStruct kFaxes[] = {{9, "Price list"}, {kEnd, nullptr}};

// Covers kinds 2, 3 and 7, whose lists the Print helper cannot pass; that is why the job is run by
// hand in the loop.
TEST_F(BlockSettingsTest, ValueTextsThroughTheOtherLists)
{
    const struct {
        const char* what;
        int kind;
        int row;
        int number;
        const char* text;
        ComboStruct* lists[5];  // languages, system prompts, restrictions, prompts, faxes
        const char* printed;
    } cases[] = {
        {"no restriction", 2, 0, 0, "'0", {nullptr, nullptr, kRestrictions, nullptr, nullptr},
         "Restriction/permission list | None Selected"},
        {"restriction, last match", 2, 0, 0, "'3", {nullptr, nullptr, kRestrictions, nullptr, nullptr},
         "Restriction/permission list | Local calls only"},
        {"unknown restriction", 2, 0, 0, "'4", {nullptr, nullptr, kRestrictions, nullptr, nullptr},
         "Restriction/permission list | 4"},
        {"restriction of another kind", 0, 0, 0, "'0", {nullptr, nullptr, kRestrictions, nullptr, nullptr},
         "Restriction/permission list | 0"},
        {"custom voice file", 3, 1, 0, nullptr, {}, "Prompt Type Selected | Custom voice file"},
        {"system prompt type", 3, 1, 1, nullptr, {}, "Prompt Type Selected | System prompt"},
        {"second system prompt", 3, 2, 1, nullptr, {nullptr, kSystemPrompts, nullptr, nullptr, nullptr},
         "System prompt | Please hold"},
        {"system prompt beyond the list", 3, 2, 4, nullptr, {nullptr, kSystemPrompts, nullptr, nullptr, nullptr},
         "System prompt"},
        {"no fax list", 7, 3, 0, "'9", {}, "Fax Item | No fax selected"},
        {"no fax", 7, 3, 0, "'0", {nullptr, nullptr, nullptr, nullptr, kFaxes}, "Fax Item | No fax selected"},
        {"fax of the list", 7, 3, 0, "'9", {nullptr, nullptr, nullptr, nullptr, kFaxes}, "Fax Item | Price list"},
        {"unknown fax", 7, 3, 0, "'8", {nullptr, nullptr, nullptr, nullptr, kFaxes}, "Fax Item | 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PowerBlockData* b = MakeOwnBlock("Block", kListRows);
        EntryControl control = Bind(b);
        const VerifyField& row = kListRows[c.row];
        if (row.UIElement == 2) {
            *FieldWord(b, row) = static_cast<int16_t>(c.number);
        } else {
            ASSERT_EQ(SetEntryText(&control, c.row, c.text), 1);
        }
        // No page is opened or closed by the caller here, unlike in Print: the text drawn straight
        // after begin_job is expected on sheet 0 all the same.
        PrintState state(nullptr);
        ASSERT_NE(state.begin_job("Printing Blocks"), 0);
        int y = 0, page = 1;
        ZelSetupComboString(c.kind, c.lists[0], c.lists[1], c.lists[2], c.lists[3], c.lists[4]);
        ZelPrintAppPB("Block", state.get_printer_dc(0), &state, &y, &page);
        state.end_job();
        std::vector<std::string> lines = LineTexts(Recorded().sheets.at(0));
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[static_cast<size_t>(c.row)], c.printed);
        ReleasePowerBlock(b, m_pProgram);
    }
}

// Prints once with a kind and a list, then again without setting them, to show that a setup serves
// a single print call.
TEST_F(BlockSettingsTest, LabelAndValueColumnsAndThePrintKindResets)
{
    int h, valueX, width, height, cw;
    Metrics(&h, &valueX, &width, &height, &cw);
    MakeOwnBlock("Page1$Block", kRows);
    // Another page is current while the block of Page1 is printed by its full name, so the
    // printout must find it across pages.
    GoToPage("Main");
    int y = 10 * h;
    int page = 3;
    Print("Page1$Block", 1, kLanguages, nullptr, &y, &page);
    qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 1u);
    std::vector<qvprint::Text> texts = job.sheets[0].texts;
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Enable logging");
    EXPECT_EQ(texts[0].x, 4 * h);
    EXPECT_EQ(texts[0].y, 10 * h);
    EXPECT_EQ(texts[0].weight, 400);
    EXPECT_EQ(texts[1].text, "Disabled");
    EXPECT_EQ(texts[1].x, valueX);
    EXPECT_EQ(texts[1].y, 10 * h);
    // Eight rows were printed, each moving y by the text height alone, without the external
    // leading that h includes.
    EXPECT_EQ(y, 10 * h + 8 * TextHeight()) << "below the last value";
    EXPECT_EQ(page, 3) << "no page finished";

    // The kind went back to 0: the language row is an unnamed radio group now.
    PowerBlockData* b;
    {
        // The page check is off only within these braces: the lookup of a block on another page
        // needs it, and the print call further down has to do without it.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        b = BlockOfSymbol(FindSymbol("Page1$Block", TYPE_POWERBLOCK, m_pProgram));
    }
    ASSERT_NE(b, nullptr);
    *FieldWord(b, kRows[2]) = 0;
    PrintState state(nullptr);
    state.begin_job("Printing Blocks");
    state.new_page();
    y = 0;
    // No setup call comes before this one. Had kind 1 and its list stayed in force, the stored 0,
    // which is no code of the list, would print "No language selected" after the label.
    ZelPrintAppPB("Page1$Block", state.get_printer_dc(0), &state, &y, &page);
    state.end_job();
    EXPECT_EQ(LineTexts(Recorded().sheets[0])[2], "Language");
}

TEST_F(BlockSettingsTest, UnknownBlockAndEmptyTable)
{
    const VerifyField none[] = {VerifyField{}};
    MakeOwnBlock("Empty", none);
    int y = 0;
    // A name that is not found and a block without rows are told apart by their texts. In the
    // first case y must stay where the caller put it.
    EXPECT_EQ(Print("Nobody", 0, nullptr, nullptr, &y), (std::vector<std::vector<std::string>>{{"Unknown"}}));
    EXPECT_EQ(y, 0) << "Unknown does not advance";
    EXPECT_EQ(Print("Empty", 0), (std::vector<std::vector<std::string>>{{"None"}}));
}

TEST_F(BlockSettingsTest, TextWithoutBlanksIsPrintedInPiecesOfL)
{
    int h, valueX, width, height, cw;
    Metrics(&h, &valueX, &width, &height, &cw);
    // The number of characters in a piece, from the page width less 8 line heights and a reserve
    // of 10. With a width of 4800, h of 100 and cw of 40 this is 4000 / 40 - 10 = 90, so 300
    // characters come out as 90, 90, 90 and 30.
    const int L = (width - 8 * h) / cw - 10;
    const VerifyField rows[] = {Field("Long", 3, 1, 6, 80).Size(400), VerifyField{}};
    PowerBlockData* b = MakeOwnBlock("Block", rows);
    std::string value;
    for (int i = 0; i < 300; ++i)
        value += static_cast<char>('a' + i % 26);
    EntryControl control = Bind(b);
    ASSERT_EQ(SetEntryText(&control, 0, value.c_str()), 1);
    std::vector<std::vector<std::string>> sheets = Print("Block", 0);
    ASSERT_EQ(sheets.size(), 1u);
    std::vector<std::string> expected = {"Long | " + value.substr(0, static_cast<size_t>(L))};
    for (size_t at = static_cast<size_t>(L); at < value.size(); at += static_cast<size_t>(L))
        expected.push_back(value.substr(at, static_cast<size_t>(L)));
    // DrawText may wrap a piece that is wider than the column once more;
    // joined, the pieces give the value back in order.
    std::string joined;
    // Only the first line carries the label, and "Long | " is 7 characters long.
    for (size_t i = 0; i < sheets[0].size(); ++i)
        joined += i == 0 ? sheets[0][i].substr(7) : sheets[0][i];
    EXPECT_EQ(joined, value);
    EXPECT_EQ(sheets[0], expected);
}

TEST_F(BlockSettingsTest, LongValueNearTheBottomGoesOnOnTheNextPage)
{
    int h, valueX, width, height, cw;
    Metrics(&h, &valueX, &width, &height, &cw);
    const VerifyField rows[] = {Field("Notes", 3, 1, 6, 80).Size(1600), VerifyField{}};
    PowerBlockData* b = MakeOwnBlock("Block", rows);
    std::string value;
    // The words are numbered so that a lost or repeated one shows in the comparison. Together they
    // take 1489 characters, within the field's 1600.
    for (int i = 0; i < 200; ++i)
        value += "word" + std::to_string(i) + " ";
    value.pop_back();
    EntryControl control = Bind(b);
    ASSERT_EQ(SetEntryText(&control, 0, value.c_str()), 1);
    // Twelve lines above the limit: the text is split rather than moved whole.
    int y = height - 4 * h - 12 * h;
    int page = 1;
    Print("Block", 0, nullptr, nullptr, &y, &page);
    qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 2u);
    std::vector<Line> first = Lines(job.sheets[0]);
    std::vector<Line> second = Lines(job.sheets[1]);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The frame and the footer of the finished page.
    EXPECT_EQ(first.back().text, "Page 1");
    // The page number belongs below the text area, which ends 4 line heights above the bottom.
    EXPECT_GE(first.back().y, height - 3 * h);
    EXPECT_FALSE(job.sheets[0].fills.empty()) << "the frame";
    // The frame lies 2 line heights inside the page; one unit is allowed for rounding.
    for (const qvprint::Fill& f : job.sheets[0].fills) {
        EXPECT_GE(f.x, 2 * h - 1);
        EXPECT_GE(f.y, 2 * h - 1);
    }
    EXPECT_EQ(page, 2);
    // The tail at 4h on the next page, and nothing lost or doubled.
    EXPECT_EQ(second.front().y, 4 * h);
    EXPECT_EQ(second.front().x, valueX);
    std::string printed;
    // A line broken at a blank may keep that blank at its end. Stripping it and joining with a
    // single one rebuilds the value whichever way the wrap treats it.
    auto add = [&printed](std::string text) {
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        printed += (printed.empty() ? "" : " ") + text;
    };
    // Stops one short of the end, because the last line of the first page is its page number and
    // no part of the value.
    for (size_t i = 0; i + 1 < first.size(); ++i)
        add(i == 0 ? first[i].text.substr(std::string("Notes | ").size()) : first[i].text);
    for (const Line& l : second)
        add(l.text);
    EXPECT_EQ(printed, value);
    EXPECT_LE(first[first.size() - 2].y + h, height - 4 * h) << "the head fits";
}

TEST_F(BlockSettingsTest, NoNewPageDropsTheRestCleanly)
{
    int h, valueX, width, height, cw;
    Metrics(&h, &valueX, &width, &height, &cw);
    PowerBlockData* b = MakeOwnBlock("Block", kRows);
    (void)b;
    // Print opens the first page itself, so the second request is the one made by the printout
    // when it runs out of room.
    qvbuf_fail_new_page(2);
    // Half a line above the limit, so that not even the first row fits and the page has to be
    // changed at once.
    int y = height - 4 * h - h / 2;
    int page = 1;
    qvtest::DialogDriver driver;
    std::vector<std::vector<std::string>> sheets = Print("Block", 0, nullptr, nullptr, &y, &page);
    EXPECT_TRUE(driver.Records().empty());
    ASSERT_EQ(sheets.size(), 1u);
    // The full page is finished with its number before the next one is asked for, so the footer is
    // there although the new page was refused.
    EXPECT_EQ(sheets[0].back(), "Page 1");
}

}  // namespace
