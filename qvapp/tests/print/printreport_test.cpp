// The PowerBlock report and the voice-sentence listing, printed through the
// test printer and read back from the recording.
#include <qvtest/dialogdriver.h>

#include <cstdlib>
#include <sstream>

#include "model/userdef.h"
#include "model/vsent.h"
#include "model/vsentcomp.h"
#include "print/pbreport.h"
#include "printtest.h"
#include "zelapi.h"

namespace {

using fieldrow::Field;
using fieldrow::Type;
using fieldrow::Types;
using printtest::Line;
using printtest::LineTexts;
using printtest::Lines;

// The report runs its whole job by itself, so a test only fills the program with blocks, runs the
// command and reads the recording. The metrics helpers open a printer state of their own, so a
// test that checks the log has to fetch it before calling them.
class ReportTest : public printtest::PrintTest {
protected:
    // The lines of every sheet of the report.
    std::vector<std::vector<std::string>> Report()
    {
        ZelPrintPBInfoCommand();
        std::vector<std::vector<std::string>> sheets;
        for (const qvprint::Sheet& sheet : Recorded().sheets)
            sheets.push_back(LineTexts(sheet));
        return sheets;
    }

    PowerBlockData* FindBlock(const char* name)
    {
        // Lets a block be found by name whichever page is current; the guard ends with the
        // function.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        return BlockOfSymbol(FindSymbol(name, TYPE_POWERBLOCK, m_pProgram));
    }

    // Each call measures the font anew with its own printer state.
    int LineHeight() { return Bold().tmHeight + Bold().tmExternalLeading; }
    int AverageWidth() { return Bold().tmAveCharWidth; }

    // The bold font's metrics on the test printer.
    TEXTMETRICA Bold()
    {
        PrintState state(nullptr);
        HDC dc = state.get_printer_dc(1);
        // Height 0 asks for the font's default height. Weight 700 is the weight that the title and
        // the block headings are checked for.
        HFONT font = CreateFontA(0, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm = {};
        GetTextMetricsA(dc, &tm);
        // A selected font must not be deleted, so the old one is put back first.
        SelectObject(dc, old);
        DeleteObject(font);
        return tm;
    }
};

// One row for each element the report words differently, the last being one it has no wording for.
// The empty row ends the table.
const VerifyField kFields[] = {
    Field("Enable", 1, 1, 2, 0).Base(1),
    Field("Answer", 2, 1, 2, 2).Choices(2).Base(0).Names("Yes|No"),
    Field("Count", 3, 3, 3, 80).Accepts(Types(1, 5)),
    Field("Password Entry", 3, 1, 6, 98).Size(20),
    Field("Odd", 4, 1, 6, 116),
    VerifyField{},
};

// Its single field accepts the name of a block, which makes the block holding it a referrer of the
// one it names.
const VerifyField kTarget[] = {
    Field("Target", 3, 2, 3, 80).Accepts(Type(TYPE_POWERBLOCK)),
    VerifyField{},
};

TEST_F(ReportTest, ProgramWithoutBlocksPrintsOnlyTheTitle)
{
    std::vector<std::vector<std::string>> sheets = Report();
    EXPECT_EQ(sheets, (std::vector<std::vector<std::string>>{{"POWER BLOCK REPORT"}}));
    // Fetched before LineHeight is called below, since measuring creates another PrintState while
    // this list must begin and end with the report's own.
    std::vector<std::string> log = qvprint::Log();
    // Straight from begin_job to end_job: the report never ends a sheet itself.
    EXPECT_EQ(log, (std::vector<std::string>{"PrintState", "begin_job ZEL Printing PB Info = 1",
                                             "get_printer_dc 0 = dc", "end_job", "~PrintState"}));
    qvprint::Job job = Recorded();
    EXPECT_EQ(job.sheets[0].texts[0].weight, 700);
    EXPECT_EQ(job.sheets[0].texts[0].y, 2 * LineHeight());
}

// Prints two blocks of the same fields with different values, one with a comment and one without,
// and compares the full text first and the fonts and tab stops afterwards.
TEST_F(ReportTest, HeadersAndFieldLines)
{
    Add("Total", 3);
    PowerBlockData* a = MakeOwnBlock("Alpha", kFields, CUSTOM_BLOCK_TYPE);
    MakeOwnBlock("Beta", kFields, CUSTOM_BLOCK_TYPE);
    // A block's comment takes the place of "User Defined" in the brackets of its heading.
    ASSERT_TRUE(SetBlockComment(FindBlock("Beta"), "Lookup", BLOCK_COMMENT_SIZE, m_pProgram));
    EntryControl c = Bind(a);
    *FieldWord(a, kFields[1]) = -3;  // reads as -2
    ASSERT_EQ(SetEntryText(&c, 2, "Total"), 1);
    ASSERT_EQ(SetEntryText(&c, 3, "Secret7"), 1);
    PowerBlockData* b = FindBlock("Beta");
    *FieldWord(b, kFields[0]) = 1;
    *FieldWord(b, kFields[1]) = 2;  // reads as 3
    ASSERT_EQ(SetEntryText(&c, 2, "Total"), 1);

    std::vector<std::vector<std::string>> sheets = Report();
    ASSERT_EQ(sheets.size(), 1u);
    // Radio values read as the stored word plus one. The stored -3 reads as -2 and still names the
    // second choice, "No"; the stored 2 reads as 3, which is past "Yes|No", so the number itself
    // is printed. An entry without a value prints no type name either, while the unknown element
    // shows question marks whatever it holds.
    const std::vector<std::string> expected = {
        "POWER BLOCK REPORT",
        "Alpha [User Defined]",
        "Enable :  | unchecked  | check box",
        "Answer :  | No  | radio button",
        "Count :  | Total  | " + std::string(GetTypeName(3)),
        "Password Entry :  | ******  | " + std::string(GetTypeName(6)),
        "Odd :  | ?????  | ",
        "REFERENCES: ",
        "Beta [Lookup]",
        "Enable :  | checked  | check box",
        "Answer :  | 3  | radio button",
        "Count :  |   | ",
        "Password Entry :  |   | ",
        "Odd :  | ?????  | ",
        "REFERENCES: ",
    };
    EXPECT_EQ(sheets[0], expected);
    qvprint::Job job = Recorded();
    std::vector<Line> lines = Lines(job.sheets[0]);
    // Field lines at the tab stops, references light and italic.
    const qvprint::Sheet& s = job.sheets[0];
    // The position checks below run only for texts that are found. This flag makes the test fail
    // if none of them was, for instance after a change of wording.
    bool sawTabs = false;
    for (const qvprint::Text& t : s.texts) {
        // Checked on the single drawn texts, so it also covers a password drawn outside its own
        // field line.
        EXPECT_EQ(t.text.find("Secret7"), std::string::npos);
        if (t.text == "unchecked ") {
            EXPECT_EQ(t.x, 800);
            sawTabs = true;
        }
        if (t.text == "check box") {
            EXPECT_EQ(t.x, 1400);
        }
        if (t.text == "REFERENCES: ") {
            EXPECT_TRUE(t.italic);
            EXPECT_EQ(t.weight, 200);
        }
        if (t.text == "Alpha [User Defined]") {
            EXPECT_EQ(t.weight, 700);
        }
    }
    EXPECT_TRUE(sawTabs);
}

// Four blocks name the same one, which gives a list of references too long for one line.
TEST_F(ReportTest, ReferencesJoinedAndContinued)
{
    const VerifyField none[] = {VerifyField{}};
    MakeOwnBlock("X", none);
    // Each name is 25 characters long. Two of them with ", " between make 52, still under 60, and
    // the third brings the line to 79, so the break comes after the name that passes the limit and
    // the fourth starts a new line.
    const char* names[] = {"ReferrerNumberOne________", "ReferrerNumberTwo________", "ReferrerNumberThree______",
                           "ReferrerNumberFour_______"};
    for (const char* name : names) {
        PowerBlockData* b = MakeOwnBlock(name, kTarget, CUSTOM_BLOCK_TYPE);
        EntryControl c = Bind(b);
        ASSERT_EQ(SetEntryText(&c, 0, "X"), 1);
    }
    std::vector<std::vector<std::string>> sheets = Report();
    ASSERT_EQ(sheets.size(), 1u);
    std::vector<Line> lines = Lines(Recorded().sheets[0]);
    // X sorts after all its referrers, so its heading is searched for instead of being expected at
    // a fixed line.
    size_t at = 0;
    while (at < lines.size() && lines[at].text != "X [" + std::string(GetBlockTypeDisplayName(400)) + "]")
        ++at;
    // Both lines after the heading are read below, so they have to exist.
    ASSERT_LT(at + 2, lines.size());
    // In name order: Four, One, Three make more than 60 characters.
    EXPECT_EQ(lines[at + 1].text, std::string("REFERENCES:  | ") + names[3] + ", " + names[0] + ", " + names[2]);
    EXPECT_EQ(lines[at + 2].text, names[1]);
    // The continuation is indented by 20 average characters and does not repeat the "REFERENCES:"
    // label.
    EXPECT_EQ(lines[at + 2].x, 20 * AverageWidth());
    // The referring blocks themselves are named by no one.
    EXPECT_EQ(lines[1].text, std::string(names[3]) + " [User Defined]");
    EXPECT_EQ(lines[3].text, "REFERENCES: ");
}

TEST_F(ReportTest, LongSqlTextGoesOnOnTheNextPage)
{
    // Room for the whole text: the numbers 1 to 400 take 1092 digits and the 399 line breaks 798
    // characters, 1890 in all.
    const VerifyField sql[] = {Field("SQLStatement", 3, 1, 6, 80).Size(2040), VerifyField{}};
    PowerBlockData* b = MakeOwnBlock("Query", sql, 286);
    std::string text;
    // More lines than a page holds in the report's small font.
    for (int i = 1; i <= 400; ++i)
        text += std::to_string(i) + (i < 400 ? "\r\n" : "");
    EntryControl c = Bind(b);
    ASSERT_EQ(SetEntryText(&c, 0, text.c_str()), 1);
    std::vector<std::vector<std::string>> sheets = Report();
    ASSERT_GE(sheets.size(), 2u);
    // Gathers the value's lines from all sheets. The title, the heading and the references begin
    // with neither a digit nor the field's label, so they drop out.
    std::vector<std::string> all;
    for (const auto& sheet : sheets)
        for (const std::string& line : sheet)
            if ((line[0] >= '0' && line[0] <= '9') || line.rfind("SQLStatement :", 0) == 0)
                all.push_back(line);
    // Exactly 400 shows that the page break neither swallowed a line nor printed one twice; the
    // loop below then checks their order.
    ASSERT_EQ(all.size(), 400u);
    EXPECT_EQ(all[0], "SQLStatement : | '1") << "the value as read, a constant with its quote";
    for (int i = 2; i <= 400; ++i)
        EXPECT_EQ(all[static_cast<size_t>(i - 1)], std::to_string(i));
    // The next page starts at the top.
    EXPECT_EQ(Lines(Recorded().sheets[1]).front().y, 2 * LineHeight());
}

TEST_F(ReportTest, RefusedPageEndsTheReportCleanly)
{
    const VerifyField sql[] = {Field("SQLStatement", 3, 1, 6, 80).Size(2040), VerifyField{}};
    PowerBlockData* b = MakeOwnBlock("Query", sql, 286);
    std::string text;
    for (int i = 1; i <= 400; ++i)
        text += std::to_string(i) + "\r\n";
    EntryControl c = Bind(b);
    ASSERT_EQ(SetEntryText(&c, 0, text.c_str()), 1);
    // The report draws its first page without asking for it, so its first request for a page is
    // the one for the continuation, and that is refused.
    qvbuf_fail_new_page(1);
    qvtest::DialogDriver driver;
    std::vector<std::vector<std::string>> sheets = Report();
    EXPECT_TRUE(driver.Records().empty());
    EXPECT_EQ(sheets.size(), 1u);
    std::vector<std::string> log = qvprint::Log();
    ASSERT_GE(log.size(), 3u);
    // Counted from the end, as the calls before depend on the page's contents. After the refusal
    // nothing else is asked of the printer: the job is ended and the state goes away.
    EXPECT_EQ(log[log.size() - 3], "new_page = 0");
    EXPECT_EQ(log[log.size() - 2], "end_job");
}

TEST_F(ReportTest, NoPrinterPrintsNothingAndSaysNothing)
{
    MakeOwnBlock("Alpha", kFields);
    // The setting holds for both commands and is put back before the checks, so that the tests
    // that follow print as usual.
    qvbuf_use_printer("");
    qvtest::DialogDriver driver;
    ZelPrintPBInfoCommand();
    ZelPrintVoiceSentenceCommand();
    qvbuf_use_printer(nullptr);
    EXPECT_TRUE(driver.Records().empty());
    // Neither command may leave a recording behind, not even one of an empty job.
    EXPECT_EQ(qvbuf_recorded_metafile(), nullptr);
}

// Checks the name lookup on its own. Choices are counted from 1, so of "Yes|No" 1 and 2 have names
// and 0 has none.
TEST_F(ReportTest, RadioChoiceNames)
{
    // A choice count of -3 with only two names: number 3 is a possible choice but has no name, and
    // the lookup has to say so instead of reading past the text.
    const VerifyField row = Field("Answer", 2, 1, 2, 2).Choices(-3).Names("Yes|No");
    const VerifyField unnamed = Field("Answer", 2, 1, 2, 2).Choices(2);
    // Has names but is not a radio group, so they must not be used.
    const VerifyField entry = Field("Count", 3, 3, 3, 80).Names("Yes|No");
    const struct {
        const VerifyField* row;
        int n;
        const char* name;  // null: none
    } cases[] = {
        {&row, 1, "Yes"}, {&row, 2, "No"}, {&row, 3, nullptr}, {&row, 0, nullptr},
        {&row, 4, nullptr}, {&unnamed, 1, nullptr}, {&entry, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        char name[16] = "unchanged";
        // The result alone tells whether there is a name; the buffer is compared only when there
        // is one.
        EXPECT_EQ(RadioChoiceName(*c.row, c.n, name, sizeof name), c.name != nullptr);
        if (c.name != nullptr) {
            EXPECT_STREQ(name, c.name);
        }
    }
}

// Builds voice sentences directly in the program's tree and prints the listing. Components are
// appended in call order, and the listing is expected to keep that order.
class SentenceListingTest : public printtest::PrintTest {
protected:
    Symbol* Sentence(const char* name)
    {
        Symbol record;
        InitSymbol(&record, name, 1, TYPE_VOICE_SENTENCE, 1, 0, 0, 1, 0);
        return AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 0, m_pProgram, nullptr);
    }
    // The path and the comment are set before the component is appended. The pointer returned
    // stays in use after that, so a test can format the same component and compare it with the
    // listing.
    VoiceComponent* Component(Symbol* s, int type, const char* path, const char* comment = nullptr)
    {
        VoiceComponent* c = NewVoiceComponent(type, 0, m_pProgram);
        EXPECT_TRUE(SetVoiceComponentPath(c, path, m_pProgram));
        if (comment != nullptr) {
            EXPECT_TRUE(SetVoiceComponentComment(c, comment, m_pProgram));
        }
        AppendVoiceComponent(s, c);
        return c;
    }
    // Formats a component with the model's own function, so that the expected lines follow it when
    // its wording changes.
    std::string ComponentLine(VoiceComponent* c)
    {
        char text[512];
        FormatComponentLine(c, text, sizeof text, m_pProgram);
        return text;
    }
    std::vector<std::vector<std::string>> Listing()
    {
        ZelPrintVoiceSentenceCommand();
        std::vector<std::vector<std::string>> sheets;
        for (const qvprint::Sheet& sheet : Recorded().sheets)
            sheets.push_back(LineTexts(sheet));
        return sheets;
    }
};

// One sentence without components and one with two, of which only the first has a comment.
TEST_F(SentenceListingTest, HeadingsDatabasesAndSentences)
{
    Sentence("Empty");
    Symbol* greeting = Sentence("Greeting");
    VoiceComponent* c1 = Component(greeting, 0, "hello.vox", "Said at the start");
    VoiceComponent* c2 = Component(greeting, 0, "bye.vox");
    std::vector<std::vector<std::string>> sheets = Listing();
    ASSERT_EQ(sheets.size(), 1u);
    const std::vector<std::string>& lines = sheets[0];
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Printout of Voice Sentences");
    EXPECT_EQ(lines[1], "Prompt Databases");
    // The databases the program has, then the sentences.
    size_t at = 2;
    // How many databases are listed depends on the program, so the lines are run through up to the
    // next heading; each must bear the prefix on the way.
    while (at < lines.size() && lines[at] != "Voice Sentences") {
        EXPECT_EQ(lines[at].rfind("_PR_", 0), 0u) << lines[at];
        ++at;
    }
    // Four lines after the heading are read by index below.
    ASSERT_LT(at + 4, lines.size());
    EXPECT_EQ(lines[at + 1], "Greeting") << "a sentence without components prints nothing";
    std::string first = ComponentLine(c1);
    // Only the part before the first tab is compared, since the printed line has its columns apart
    // and holds no tab. Without a tab the whole text is used.
    EXPECT_NE(lines[at + 2].find(first.substr(0, first.find('\t'))), std::string::npos) << lines[at + 2];
    EXPECT_EQ(lines[at + 3], "<Said at the start>");
    std::string second = ComponentLine(c2);
    EXPECT_NE(lines[at + 4].find(second.substr(0, second.find('\t'))), std::string::npos);
    // The heading, the sentence, two components and one comment: nothing follows them, so the
    // second component has no empty comment line.
    EXPECT_EQ(lines.size(), at + 5);
    const qvprint::Job job = Recorded();
    for (const qvprint::Text& t : job.sheets[0].texts) {
        if (t.text == "<Said at the start>") {
            EXPECT_EQ(t.x, 200);
            EXPECT_TRUE(t.italic);
        }
        if (t.text == "Voice Sentences") {
            EXPECT_TRUE(t.underline);
            EXPECT_EQ(t.weight, 700);
        }
    }
}

// Enough sentences to need a second page, which is then refused; the listing has to end its job
// just as the report does.
TEST_F(SentenceListingTest, RefusedPageEndsTheListingCleanly)
{
    for (int n = 0; n < 300; ++n) {
        char name[16];
        wsprintfA(name, "S%03d", n);
        Component(Sentence(name), 0, "a.vox");
    }
    qvbuf_fail_new_page(1);
    qvtest::DialogDriver driver;
    std::vector<std::vector<std::string>> sheets = Listing();
    EXPECT_TRUE(driver.Records().empty());
    EXPECT_EQ(sheets.size(), 1u);
    std::vector<std::string> log = qvprint::Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "new_page = 0");
    EXPECT_EQ(log[log.size() - 2], "end_job");
}

TEST_F(SentenceListingTest, UserDefinedTypePrintsItsName)
{
    const char section[] = "User Defined Multimedia Sentence Types";
    const char file[] = "TAMBERIX.INI";
    // A null key removes the whole section, so that entries left by an earlier run are not
    // counted. The file name has no path, so the file lies in the Windows folder and outlives the
    // test.
    WritePrivateProfileStringA(section, nullptr, nullptr, file);
    WritePrivateProfileStringA(section, "Number of User Defined Types", "1", file);
    WritePrivateProfileStringA(section, "User Defined Name 1", "Stock Quote", file);
    WritePrivateProfileStringA(section, "User Defined Language Table 1", "3", file);
    ASSERT_EQ(LoadUserDefinedSentenceTypes(), 1);
    Symbol* s = Sentence("Quote");
    // The 3 is the same number as the language table written above; the component is tied to the
    // user's type by it and not by its place in the list.
    Component(s, FIRST_USER_COMPONENT + 3, "quote.vox");
    std::vector<std::vector<std::string>> sheets = Listing();
    // The listing needs the loaded names, so they are freed only after it, but before the checks:
    // a failing ASSERT leaves the test at once and would skip the cleaning up.
    FreeUserDefinedSentenceTypes();
    WritePrivateProfileStringA(section, nullptr, nullptr, file);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_GE(sheets[0].size(), 2u);
    // The sentence is the last one printed, so its name and its only component are the last two
    // lines.
    EXPECT_EQ(sheets[0][sheets[0].size() - 2], "Quote");
    EXPECT_EQ(sheets[0].back().rfind("Stock Quote", 0), 0u) << sheets[0].back();
}

// Builds a page that is about two thirds full and a comment about half a page high. The comment
// would fit on an empty page but not in the third that is left, so it must move as a whole and not
// be split.
TEST_F(SentenceListingTest, CommentTallerThanTheRestOfThePageStartsOnTheNext)
{
    // The printer's measures: the heading font's line, the lowest line, and
    // the comment's height in the comment font.
    PrintState state(nullptr);
    HDC dc = state.get_printer_dc(1);
    // Bold and underlined for the headings, light and italic for the comments. Each height is
    // measured in the font it is printed in, or the estimate of what fits would be off.
    HFONT heading = CreateFontA(0, 0, 0, 0, 700, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    HFONT light = CreateFontA(0, 0, 0, 0, 200, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    HGDIOBJ old = SelectObject(dc, heading);
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    const int L = tm.tmHeight + tm.tmExternalLeading;
    // Two line heights are kept free at the bottom, and two average characters at the right edge
    // below.
    const int lowest = GetDeviceCaps(dc, VERTRES) - 2 * L;
    const int right = GetDeviceCaps(dc, HORZRES) - 2 * tm.tmAveCharWidth;
    SelectObject(dc, light);
    // A comment of about half a page.
    std::string comment;
    int height = 0;
    // Adds 40 words at a time until the wrapped comment is at least half a page high. The inner
    // loop moves i on, so the words are numbered through and the comment's beginning can be told
    // from its middle.
    for (int i = 0; height < lowest / 2;) {
        for (int k = 0; k < 40; ++k, ++i)
            comment += (comment.empty() ? "comment" : " comment") + std::to_string(i);
        RECT r = {200, 0, right, lowest};
        const std::string text = "<" + comment + ">";
        // DT_CALCRECT draws nothing and only sets the rectangle. Its top is 0, so the bottom is
        // the height.
        DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        height = r.bottom;
    }
    // Neither font may still be selected when it is deleted.
    SelectObject(dc, old);
    DeleteObject(heading);
    DeleteObject(light);

    // Sentences down to about two thirds of the page: the title block, the
    // databases, then three lines a sentence.
    int databases = 0;
    // Only the databases that exist in the program take a line; the names end with an empty one.
    for (int i = 0; PromptDatabaseVariables[i][0] != '\0'; ++i)
        databases += FindSymbol(PromptDatabaseVariables[i], TYPE_STRING, m_pProgram) != nullptr ? 1 : 0;
    // The height used before the first sentence, 14 lines and one for each database. With two
    // databases that is 16 L. If the lowest line is at 96 L, two thirds are 64 L, which leaves 48
    // L or 16 sentences of three lines; the comment of 48 L then meets about 32 L of free space.
    const int start = 2 * L + 4 * L + 2 * L + databases * L + 4 * L + 2 * L;
    const int count = (lowest * 2 / 3 - start) / (3 * L);
    // With a single sentence or none the first page would not be filled as the test needs it.
    ASSERT_GT(count, 1);
    for (int n = 0; n < count; ++n) {
        char name[16];
        wsprintfA(name, "S%03d", n);
        Symbol* s = Sentence(name);
        // Only the last sentence gets the comment, so nothing but the comment can end up on the
        // second page.
        Component(s, 0, "a.vox", n == count - 1 ? comment.c_str() : nullptr);
    }
    std::vector<std::vector<std::string>> sheets = Listing();
    qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 2u);
    std::vector<Line> second = Lines(job.sheets[1]);
    ASSERT_FALSE(second.empty());
    // The opening bracket and the first word show that the comment starts here and is not
    // continued from the page before.
    EXPECT_EQ(second.front().text.rfind("<comment0 ", 0), 0u) << second.front().text;
    EXPECT_EQ(second.front().x, 200);
    EXPECT_EQ(second.front().y, 2 * L);
    for (const std::string& line : sheets[0])
        EXPECT_EQ(line.find("comment0"), std::string::npos);
    char last[16];
    wsprintfA(last, "S%03d", count - 1);
    // The sentence's name stays on the first page; only its comment moves on.
    EXPECT_NE(std::find(sheets[0].begin(), sheets[0].end(), last), sheets[0].end());
}

}  // namespace

namespace {

// The glyph names the printer driver shows texts with, other than single
// letters: their characters.
const struct {
    // Digits and marks are looked up here, as their glyph names are words. The no-break space is
    // turned into a plain blank, so that it compares equal to the text as it was given.
    const char* name;
    char c;
} kGlyphNames[] = {
    {"space", ' '},     {"uni00A0", ' '},     {"period", '.'},       {"comma", ','},      {"colon", ':'},
    {"semicolon", ';'}, {"bracketleft", '['}, {"bracketright", ']'}, {"parenleft", '('},  {"parenright", ')'},
    {"hyphen", '-'},    {"underscore", '_'},  {"slash", '/'},        {"backslash", '\\'}, {"quotesingle", '\''},
    {"quotedbl", '"'},  {"asterisk", '*'},    {"dollar", '$'},       {"less", '<'},       {"greater", '>'},
    {"equal", '='},     {"numbersign", '#'},  {"ampersand", '&'},    {"at", '@'},         {"bar", '|'},
    {"exclam", '!'},    {"question", '?'},    {"plus", '+'},         {"percent", '%'},    {"zero", '0'},
    {"one", '1'},       {"two", '2'},         {"three", '3'},        {"four", '4'},       {"five", '5'},
    {"six", '6'},       {"seven", '7'},       {"eight", '8'},        {"nine", '9'},
};

// The three printouts on the test printer as PostScript, kept in the temp
// folder ("qvprint_*.ps") to be looked at.
class PostScriptTest : public printtest::PrintTest {
protected:
    std::string PathOf(const char* name)
    {
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        // GetTempPathA returns the folder with its closing backslash, so the name can follow
        // directly.
        return std::string(folder) + name;
    }
    std::string ReadAll(const std::string& path)
    {
        std::string text;
        FILE* f = std::fopen(path.c_str(), "rb");
        // A file that cannot be opened reads as empty, which Pages reports as -1.
        if (f == nullptr)
            return text;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
        return text;
    }
    int Pages(const std::string& path)
    {
        const std::string text = ReadAll(path);
        // Tells a missing or empty file, -1, from a document without pages, 0.
        if (text.empty())
            return -1;
        int pages = 0;
        // The colon matters: it keeps the document's "%%Pages:" comment from being counted as a
        // page.
        for (size_t at = text.find("%%Page:"); at != std::string::npos; at = text.find("%%Page:", at + 1))
            ++pages;
        return pages;
    }
    // The texts printed on each page, in the order drawn: the driver starts
    // each text at a "moveto" and shows it glyph by glyph by name.
    std::vector<std::vector<std::string>> PrintedTexts(const std::string& path)
    {
        std::vector<std::vector<std::string>> pages;
        std::istringstream in(ReadAll(path));
        std::string line, run;
        // Closes the text collected so far. What was gathered before the first page belongs to the
        // prologue and is dropped.
        auto endRun = [&]() {
            if (!run.empty() && !pages.empty())
                pages.back().push_back(run);
            run.clear();
        };
        const std::string show = " glyphshow", move = " moveto";
        while (std::getline(in, line)) {
            if (line.rfind("%%Page:", 0) == 0) {
                // The last text of a page has no "moveto" after it, so the page mark closes it
                // before the new page is added.
                endRun();
                pages.emplace_back();
            } else if (line.size() > show.size() + 1 && line[0] == '/' &&
                       line.compare(line.size() - show.size(), show.size(), show) == 0) {
                // Cuts the name out between the slash and the operator: "/period glyphshow" has 17
                // characters, less 10 and 1 leaves 6, "period".
                const std::string name = line.substr(1, line.size() - show.size() - 1);
                char c = name.size() == 1 ? name[0] : '\0';
                for (const auto& g : kGlyphNames)
                    if (name == g.name)
                        c = g.c;
                // For names such as "uni0041" the hexadecimal number is the character, here 'A'.
                // The table comes first, so that its own entry for such a name wins.
                if (c == '\0' && name.rfind("uni", 0) == 0)
                    c = static_cast<char>(std::strtol(name.c_str() + 3, nullptr, 16));
                // An unknown glyph is kept as its name in braces, so a comparison fails with a
                // readable text instead of quietly missing a character.
                run += c != '\0' ? std::string(1, c) : "{" + name + "}";
            } else if (line.size() > move.size() && line.find('{') == std::string::npos &&
                       line.compare(line.size() - move.size(), move.size(), move) == 0) {
                endRun();
            }
        }
        // The last text of the file has nothing after it to close it.
        endRun();
        return pages;
    }
};

TEST_F(PostScriptTest, PrintoutsOnTheTestPrinter)
{
    Add("Total", 3);
    PowerBlockData* a = MakeOwnBlock("Alpha", kFields, CUSTOM_BLOCK_TYPE);
    EntryControl c = Bind(a);
    ASSERT_EQ(SetEntryText(&c, 2, "Total"), 1);
    ASSERT_EQ(SetEntryText(&c, 3, "Secret7"), 1);
    // Both blocks name Alpha, which gives it two references joined in one line, while they have
    // none themselves.
    for (const char* name : {"Beta", "Gamma"}) {
        PowerBlockData* b = MakeOwnBlock(name, kTarget, CUSTOM_BLOCK_TYPE);
        EntryControl t = Bind(b);
        ASSERT_EQ(SetEntryText(&t, 0, "Alpha"), 1);
    }
    Symbol record;
    InitSymbol(&record, "Greeting", 1, TYPE_VOICE_SENTENCE, 1, 0, 0, 1, 0);
    Symbol* s = AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 0, m_pProgram, nullptr);
    VoiceComponent* v = NewVoiceComponent(0, 0, m_pProgram);
    SetVoiceComponentPath(v, "hello.vox", m_pProgram);
    SetVoiceComponentComment(v, "Said when the caller is answered, before the menu.", m_pProgram);
    AppendVoiceComponent(s, v);

    const std::string report = PathOf("qvprint_pbreport.ps");
    // From here on the printing goes to a PostScript file; each printout below gets its own, set
    // just before it runs.
    qvbuf_record_print(QVBUF_RECORD_PS, report.c_str());
    ZelPrintPBInfoCommand();
    EXPECT_EQ(Pages(report), 1);
    // Here each drawn text stands by itself, not joined into lines as in the tests above, so the
    // blanks after the colons and values show. Alpha's radio word was never set, and it reads as
    // the first choice, "Yes".
    const std::vector<std::string> reported = {"POWER BLOCK REPORT",
                                               "Alpha [User Defined]",
                                               "Enable : ",
                                               "unchecked ",
                                               "check box",
                                               "Answer : ",
                                               "Yes ",
                                               "radio button",
                                               "Count : ",
                                               "Total ",
                                               GetTypeName(3),
                                               "Password Entry : ",
                                               "****** ",
                                               GetTypeName(6),
                                               "Odd : ",
                                               "????? ",
                                               "REFERENCES: ",
                                               "Beta, Gamma",
                                               "Beta [User Defined]",
                                               "Target : ",
                                               "Alpha ",
                                               GetTypeName(TYPE_POWERBLOCK),
                                               "REFERENCES: ",
                                               "Gamma [User Defined]",
                                               "Target : ",
                                               "Alpha ",
                                               GetTypeName(TYPE_POWERBLOCK),
                                               "REFERENCES: "};
    EXPECT_EQ(PrintedTexts(report), std::vector<std::vector<std::string>>{reported});

    const std::string sentences = PathOf("qvprint_sentences.ps");
    qvbuf_record_print(QVBUF_RECORD_PS, sentences.c_str());
    ZelPrintVoiceSentenceCommand();
    EXPECT_EQ(Pages(sentences), 1);
    std::vector<std::string> listed = {"Printout of Voice Sentences", "Prompt Databases"};
    // Each database gives two texts, its name with four blanks and then the variable's value, so
    // this list requires every one of them in the program.
    for (int i = 0; PromptDatabaseVariables[i][0] != '\0'; ++i) {
        listed.push_back(std::string(PromptDatabaseVariables[i]) + "    ");
        listed.push_back(
            static_cast<const char*>(FindSymbol(PromptDatabaseVariables[i], TYPE_STRING, m_pProgram)->Variable));
    }
    for (const char* text : {"Voice Sentences", "Greeting", "Recording", "\"\"", "    ",
                             "<Said when the caller is answered, before the menu.>"})
        listed.push_back(text);
    EXPECT_EQ(PrintedTexts(sentences), std::vector<std::vector<std::string>>{listed});

    // The block settings as the designer's report prints them, over two
    // pages: the first finished by the printout, the last by the caller.
    const std::string blocks = PathOf("qvprint_blocks.ps");
    qvbuf_record_print(QVBUF_RECORD_PS, blocks.c_str());
    {
        // The braces end the printer state before the file is read.
        PrintState state(nullptr);
        HDC measure = state.make_printer_dc(0);
        ASSERT_NE(state.begin_job("Printing Blocks"), 0);
        ASSERT_NE(state.new_page(), 0);
        HDC dc = state.get_printer_dc(0);
        // Starting two thirds down the page makes the blocks below run over onto a second one.
        int y = GetDeviceCaps(measure, VERTRES) * 2 / 3;
        int page = 1;
        ZelSetupComboString(0, nullptr, nullptr, nullptr, nullptr, nullptr);
        ZelPrintAppPB("Alpha", dc, &state, &y, &page);
        // Alternates Beta and Alpha, eight of each. With the first Alpha and the last Gamma that
        // makes 5 + 8 + 40 + 1 = 54 rows.
        for (int i = 0; i < 16; ++i)
            ZelPrintAppPB(i % 2 == 0 ? "Beta" : "Alpha", dc, &state, &y, &page);
        ZelPrintAppPB("Gamma", dc, &state, &y, &page);
        state.end_page();
        state.end_job();
    }
    EXPECT_EQ(Pages(blocks), 2);
    // Each block's settings in the order printed, the first page closed by
    // its number; the second, finished by the caller, has none.
    const std::vector<std::string> alpha = {"Enable", "Disabled",       "Answer", "Yes", "Count",
                                            "Total",  "Password Entry", "******", "Odd", "????????"};
    const std::vector<std::string> target = {"Target", "Alpha"};
    std::vector<std::string> settings = alpha;
    // Repeats the order of the print calls above, so the two loops have to be changed together.
    for (int i = 0; i < 16; ++i)
        settings.insert(settings.end(), (i % 2 == 0 ? target : alpha).begin(), (i % 2 == 0 ? target : alpha).end());
    settings.insert(settings.end(), target.begin(), target.end());
    const std::vector<std::vector<std::string>> pages = PrintedTexts(blocks);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_FALSE(pages[0].empty());
    EXPECT_EQ(pages[0].back(), "Page 1");
    // Leaves out the page number. The two pages are then joined, so the check does not depend on
    // which block the page break falls at.
    std::vector<std::string> printed(pages[0].begin(), pages[0].end() - 1);
    printed.insert(printed.end(), pages[1].begin(), pages[1].end());
    EXPECT_EQ(printed, settings);

    // The password is printed masked in every printout, never as typed.
    for (const std::string& path : {report, sentences, blocks}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ReadAll(path).find("Secret7"), std::string::npos);
        // The search of the raw file is not enough by itself: the text is shown glyph by glyph, so
        // a printed password would only appear once the glyphs are put together again.
        for (const auto& page : PrintedTexts(path))
            for (const std::string& text : page)
                EXPECT_EQ(text.find("Secret7"), std::string::npos) << text;
    }
}

}  // namespace
