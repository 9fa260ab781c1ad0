// The printed reports on the test prefix's printer, recorded as metafiles:
// the engine's fonts, line and sheet breaks and footers, the SuperBlock,
// block-details and voice/fax item reports of a new program in the offline
// designer, their commands, and a report sheet on the display.
#include <gmock/gmock.h>
#include <qvbuf/qvbuf.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas/statline.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "pageend.h"
#include "printlines.h"
#include "printrecord.h"
#include "printsetup.h"
#include "shell/printing.h"
#include "shell/reports.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"
#include "zelapi.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// All the texts of a sheet in one string, for searching.
std::string Joined(const qvprint::Sheet& sheet)
{
    std::string all;
    for (const std::string& line : SheetLines(sheet))
        all += line + "\n";
    return all;
}

// Finds the first text that matches in full, or null. The pointer leads into the sheet's own
// texts, so the sheet has to outlive it; the tests keep their job in a local variable for that.
const qvprint::Text* FindText(const qvprint::Sheet& sheet, const std::string& text)
{
    for (const qvprint::Text& t : sheet.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// Compares whole log lines, so a caller has to give the result at the end too, as in "begin_job
// Printing Blocks = 1".
bool LogHas(const std::string& line)
{
    const std::vector<std::string> log = qvprint::Log();
    return std::find(log.begin(), log.end(), line) != log.end();
}

// What the block report handed the model library, recorded in its place.
struct SetupCall {
    int mode;
    // Whether each of the five tables was handed over, in the order of the parameters. A table
    // without entries arrives as a null pointer and is recorded as false.
    bool present[REPORT_TABLE_COUNT];
    std::vector<std::pair<int, std::string>> languages;
};
// Global because the report calls the recorders as plain functions that carry no pointer to a
// test. Reports::SetUp empties both lists, or a test would count the blocks of the one before.
std::vector<SetupCall> g_setups;
std::vector<std::string> g_printed;
// With it set, the recorded settings start a sheet of their own as the
// model library does at a page break, and number it.
bool g_breakSheet = false;

void __cdecl RecordSetup(int mode, ComboStruct* a, ComboStruct* b, ComboStruct* c, ComboStruct* d, ComboStruct* e)
{
    SetupCall call = {mode, {a != nullptr, b != nullptr, c != nullptr, d != nullptr, e != nullptr}, {}};
    // Copies the table up to and including its 0x7FFF entry, the sole thing that ends the walk
    // once it has begun; a null table skips the loop. The texts are copied into strings because
    // the report's tables need not outlive the report.
    for (ComboStruct* p = a; p != nullptr; ++p) {
        call.languages.emplace_back(p->Value, p->Text != nullptr ? p->Text : "(end)");
        if (p->Value == 0x7FFF)
            break;
    }
    g_setups.push_back(call);
}

void __cdecl RecordPrint(const char* name, HDC, void* pState, int* pY, int* pPage)
{
    g_printed.push_back(name);
    if (g_breakSheet) {
        // Ends the sheet and begins another behind the report's back, then passes the new number
        // and position back through the pointers. The result of new_page is not passed on, so
        // after a refusal the report has to find out from the job itself that it cannot go on.
        auto* pJob = static_cast<PrintState*>(pState);
        pJob->end_page();
        pJob->new_page();
        ++*pPage;
        *pY = 1000;
    }
}

// Starts the designer with one new local program and records its print jobs as a metafile. Tests
// add blocks and pages through the model's own classes, print by calling a report function or by
// sending the menu command, and then read the recording back as sheets of texts. The program and
// page pointers are borrowed from the page window.
class Reports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(run.Frame(), nullptr);
        Frame().NewLocalProgram();
        ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
        program = Frame().GetPageWindows()[0]->GetProgram();
        page = Frame().GetPageWindows()[0]->GetPage();
        run.Pump();
        g_setups.clear();
        g_printed.clear();
        g_breakSheet = false;
        qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    }
    void TearDown() override
    {
        // The recording, the refusal and the chosen printer are settings outside the fixture. They
        // are put back here and not just at the end of a test, since a failed ASSERT leaves a test
        // early.
        qvbuf_record_print(QVBUF_RECORD_OFF, nullptr);
        qvbuf_fail_new_page(0);
        qvbuf_use_printer(nullptr);
        // Blocks and pages that a test added may leave the program modified, so the mark is
        // cleared before the designer exits. A test that closes its program sets the pointer to
        // null, and this check relies on that.
        if (program != nullptr)
            program->ClearModified();
        run.Exit();
    }

    UIMDIFrame& Frame() { return *run.Frame(); }
    HWND FrameWindow() { return Frame().GetHandle(); }
    void Command(UINT id) { ::SendMessageA(FrameWindow(), WM_COMMAND, id, 0); }
    static qvprint::Job Recorded() { return qvprint::ReadJob(qvbuf_recorded_metafile()); }

    // The palette's type whose display name is the text.
    int TypeNamed(const char* name)
    {
        for (int type = 0; type <= ZelMaxPowerBlockType(); ++type) {
            // A type may have no icon, an icon no description, and a description no name, so the
            // three are tested in that order before the comparison. The name has to match exactly;
            // callers check for the -1 before they use the type.
            PowerBlockIcon* pIcon = run.app->GetBlockPalette().FindPowerBlockIcon(type);
            if (pIcon != nullptr && pIcon->GetInfo() != nullptr && pIcon->GetInfo()->Name != nullptr &&
                std::strcmp(pIcon->GetInfo()->Name, name) == 0)
                return type;
        }
        return -1;
    }
    // Adds a block of a palette type to the page the way the model expects it, and returns it for
    // further settings. It returns null, with a failure recorded, if the type has no icon; tests
    // that call SetDescription on the result therefore check the type first.
    PowerBlock* Block(int type, const char* name, int x, int y)
    {
        PowerBlockIcon* pIcon = run.app->GetBlockPalette().FindPowerBlockIcon(type);
        EXPECT_NE(pIcon, nullptr) << type;
        if (pIcon == nullptr)
            return nullptr;
        // The program and then the page are made active before the block is created, just as the
        // tests activate the program before they create a Page.
        program->Activate();
        page->Activate();
        int error = 0;
        auto* pBlock = new PowerBlock(page, name, pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
        // A zero handle is how a failed creation shows here; the error value is passed because the
        // constructor wants it and is not looked at.
        EXPECT_NE(pBlock->GetHandle(), 0u) << name;
        page->AddPowerBlock(pBlock);
        return pBlock;
    }

    static ReportApplication Application()
    {
        ReportApplication app;
        app.name = "Orders";
        app.id = 5100;
        // One voice item has a description and one has none, so the item report has to print both
        // the quoted text and "<no description>". The last text is the confirmation description,
        // which is printed for fax items.
        app.voiceItems = {{"Welcome", 1, "Hello there", ""}, {"Goodbye", 2, "", ""}};
        app.faxItems = {{"Brochure", 7, "The brochure", ""}};
        return app;
    }

    // Declared before the run, so the options are set up before the designer starts and put back
    // after it is destroyed. Swapping the two members would reverse that.
    OptionsFileScope options;
    ShellRun run;
    Program* program = nullptr;
    Page* page = nullptr;
};

// ---- the engine ----

TEST(ReportFonts, ThePageHeightChoosesFixedOrScaledSizes)
{
    // The sizes agree with this rule: the height divided by 82 gives the lines, and 74 to 76 keep
    // the fixed sizes. Outside that range the body becomes the height divided by 75, cut to a
    // whole number, and the larger fonts follow it. 6314 is 77 lines, so the body is 6314 / 75 =
    // 84; 5986 is 73 lines and gives 79; 3300 gives 44.
    const struct {
        int height;
        bool scaled;
        ReportFontSizes sizes;
    } cases[] = {
        {6150, true, {121, 98, 82, 82, 82}},   // 75 lines
        {6232, true, {121, 98, 82, 82, 82}},   // 76
        {6068, true, {121, 98, 82, 82, 82}},   // 74
        {6314, true, {123, 100, 84, 84, 84}},  // 77: 84 each, then 100 and 123
        {5986, true, {116, 94, 79, 79, 79}},   // 73
        {3300, true, {64, 52, 44, 44, 44}},    // a small sheet
        {3300, false, {121, 98, 82, 82, 82}},  // the SuperBlock report never scales
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const ReportFontSizes s = ReportFontSizesFor(c.height, c.scaled);
        EXPECT_EQ(s.title, c.sizes.title);
        EXPECT_EQ(s.heading, c.sizes.heading);
        EXPECT_EQ(s.subHeading, c.sizes.subHeading);
        EXPECT_EQ(s.body, c.sizes.body);
        EXPECT_EQ(s.comment, c.sizes.comment);
    }
}

TEST(ReportModes, EachDisplayNameGivesItsMode)
{
    // The match is exact. A trailing blank, another case, an unlisted name and a null pointer all
    // give mode 0.
    const struct {
        const char* name;
        int mode;
    } cases[] = {{"Language Select", 1}, {"Thru-Dial", 2},      {"Announcement", 3}, {"Menu", 4},
                 {"Password Check", 5},  {"Call Transfer", 6},  {"Fax Select", 7},   {"Menu ", 0},
                 {"menu", 0},            {"Play Message", 0},   {"", 0},             {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ReportModeOfType(c.name), c.mode) << (c.name != nullptr ? c.name : "(null)");
}

TEST(ReportTables, EachTableEndsWith7FFFAndAnEmptyListGivesNone)
{
    ReportLists lists;
    lists.tables[REPORT_LANGUAGES] = {{1, "English"}, {3, "French"}};
    lists.tables[REPORT_VOICE_ITEMS] = {{12, "Welcome"}};
    ReportLookupTables tables;
    tables.BuildReportLookupTables(lists);
    ComboStruct* pLanguages = tables.Table(REPORT_LANGUAGES);
    ASSERT_NE(pLanguages, nullptr);
    EXPECT_EQ(pLanguages[0].Value, 1);
    EXPECT_STREQ(pLanguages[1].Text, "French");
    EXPECT_EQ(pLanguages[2].Value, 0x7FFF);
    ASSERT_NE(tables.Table(REPORT_VOICE_ITEMS), nullptr);
    EXPECT_EQ(tables.Table(REPORT_VOICE_ITEMS)[1].Value, 0x7FFF);
    // A list without entries gives a null pointer and not a table holding the end mark alone. The
    // block report passes these pointers on as they are, which is what the recorded `present`
    // flags check.
    for (int empty : {REPORT_SYSTEM_PROMPTS, REPORT_RESPERM_LISTS, REPORT_FAX_ITEMS})
        EXPECT_EQ(tables.Table(empty), nullptr) << empty;
    // The texts are the tables' own.
    lists.tables[REPORT_LANGUAGES][1].text = "changed";
    EXPECT_STREQ(pLanguages[1].Text, "French");
    tables.FreeReportLookupTables();
    // After the release the tables answer null again. pLanguages was fetched before it and must
    // not be read from here on.
    EXPECT_EQ(tables.Table(REPORT_LANGUAGES), nullptr);
}

// Drives ReportJob directly, without a designer running. Tests that read the sheets put the job in
// a block of its own, so that it is destroyed, and its last sheet and the job ended, before the
// recording is read.
class ReportEngine : public ::testing::Test {
protected:
    void SetUp() override { qvbuf_record_print(QVBUF_RECORD_EMF, nullptr); }
    void TearDown() override
    {
        qvbuf_record_print(QVBUF_RECORD_OFF, nullptr);
        qvbuf_fail_new_page(0);
    }
    static std::string Words(int n, const char* word = "word")
    {
        // The words are numbered, "word0 word1 word2", so a word lost, doubled or out of order at
        // a line or sheet break shows when the text is put together again.
        std::string text;
        for (int i = 0; i < n; ++i)
            text += (i == 0 ? "" : " ") + std::string(word) + std::to_string(i);
        return text;
    }
    static std::vector<qvprint::Sheet> Sheets() { return qvprint::ReadJob(qvbuf_recorded_metafile()).sheets; }
    // The texts of a sheet that are not its footer.
    static std::vector<std::string> Body(const qvprint::Sheet& sheet)
    {
        std::vector<std::string> body;
        // Drops the footers by their first word, so a test's own text must not begin with "Page "
        // or it would vanish from the comparison.
        for (const qvprint::Text& t : sheet.texts)
            if (t.text.rfind("Page ", 0) != 0)
                body.push_back(t.text);
        return body;
    }
};

TEST_F(ReportEngine, AWordWiderThanTheColumnIsBrokenByBlanks)
{
    ReportJob job(nullptr, ReportJob::BLOCKS);
    ASSERT_TRUE(job.Printing()) << "the test prefix's printer";
    const int x = job.Top();
    // Top serves as the margin on the left and right as well, so the column is the sheet's width
    // less two margins.
    const int column = ::GetDeviceCaps(job.Context(), HORZRES) - job.Top() - x;
    std::string text = "short " + std::string(400, 'W') + " end";
    job.BreakLongWords(text, x, job.Top());
    std::string joined;
    size_t start = 0;
    int pieces = 0;
    // Cuts the text at its blanks and measures each piece. The condition includes start == size,
    // so a blank at the very end would still give its empty last piece; after the last piece start
    // is size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        SIZE size = {};
        ::GetTextExtentPoint32A(job.Context(), piece.c_str(), static_cast<int>(piece.size()), &size);
        EXPECT_LE(size.cx, column) << piece.size();
        joined += piece;
        ++pieces;
        start = end + 1;
    }
    // Left unbroken, the text would be exactly three pieces: "short", the run of W and "end". More
    // than three means the run was broken, and the comparison below shows that nothing but blanks
    // was put in.
    EXPECT_GT(pieces, 3);
    EXPECT_EQ(joined, "short" + std::string(400, 'W') + "end");

    // A text whose words fit is left as it was.
    std::string fits = "Block Type and Completed?";
    job.BreakLongWords(fits, x, job.Top());
    EXPECT_EQ(fits, "Block Type and Completed?");
}

TEST_F(ReportEngine, AParagraphWithLittleRoomLeftMovesWholeAndWithMoreRoomSplits)
{
    const std::string paragraph = Words(600);
    int firstSheetWords = 0;
    for (int linesLeft : {6, 30}) {
        SCOPED_TRACE(linesLeft);
        qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
        {
            ReportJob job(nullptr, ReportJob::BLOCKS);
            ASSERT_TRUE(job.Printing());
            const int height = ::GetDeviceCaps(job.Context(), VERTRES);
            // Places the text so that linesLeft lines remain above the bottom margin. With 6 the
            // paragraph should move to the next sheet whole, with 30 it should begin here and go
            // on there.
            int y = height - job.Top() - linesLeft * job.LineHeight();
            job.PrintReportText("before", job.Top(), y, RF_BODY, false);
            job.PrintReportText(paragraph, job.Top(), y, RF_BODY, true);
        }
        const std::vector<qvprint::Sheet> sheets = Sheets();
        ASSERT_EQ(sheets.size(), 2u);
        std::string all;
        // Trailing blanks are cut from each recorded text and a single blank joins them, so the
        // result does not depend on where lines and sheets were broken. It has to equal the words
        // as they were passed in.
        for (const auto& sheet : sheets)
            for (const std::string& t : Body(sheet))
                all += (all.empty() ? "" : " ") + t.substr(0, t.find_last_not_of(' ') + 1);
        EXPECT_EQ(all, "before " + paragraph);
        // Counts recorded texts, not words: a text of twenty words counts once. That is why the
        // paragraph moved whole leaves exactly 1, the "before".
        firstSheetWords = static_cast<int>(Body(sheets[0]).size());
        if (linesLeft < 10)
            EXPECT_EQ(firstSheetWords, 1) << "only \"before\"";
        else
            EXPECT_GT(firstSheetWords, 10);
        EXPECT_THAT(Joined(sheets[0]), HasSubstr("Page 1"));
        EXPECT_THAT(Joined(sheets[1]), HasSubstr("Page 2"));
    }
}

TEST_F(ReportEngine, AParagraphOfThreeSheetsWithoutABlankEnds)
{
    {
        ReportJob job(nullptr, ReportJob::BLOCKS);
        ASSERT_TRUE(job.Printing());
        // Lines and characters to a sheet, for a text of two and a half sheets: 70 lines of 90
        // characters would give 70 * 90 * 5 / 2 = 15750. The division uses the font's general
        // character width, and x may be wider or narrower, so three or four sheets are accepted
        // below.
        const int lines = (::GetDeviceCaps(job.Context(), VERTRES) - 2 * job.Top()) / job.LineHeight();
        const int perLine = (::GetDeviceCaps(job.Context(), HORZRES) - 2 * job.Top()) / job.CharWidth();
        int y = job.Top();
        job.PrintReportText(std::string(static_cast<size_t>(lines * perLine * 5 / 2), 'x'), job.Top(), y, RF_BODY,
                            true);
        job.PrintReportText("after", job.Top(), y, RF_BODY, true);
    }
    const std::vector<qvprint::Sheet> sheets = Sheets();
    ASSERT_GE(sheets.size(), 3u);
    ASSERT_LE(sheets.size(), 4u);
    EXPECT_THAT(Body(sheets.back()), Contains("after"));
    for (size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_TRUE(sheets[i].ended);
        EXPECT_THAT(Joined(sheets[i]), HasSubstr("Page " + std::to_string(i + 1)));
    }
}

TEST_F(ReportEngine, ATextThatCannotSplitOnASheetJustBegunIsDrawnClipped)
{
    {
        ReportJob job(nullptr, ReportJob::BLOCKS);
        ASSERT_TRUE(job.Printing());
        // Lines ended by carriage returns alone: neither a line break nor
        // a blank to split at, and more than a sheet holds.
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "line\r";
        int y = job.Top();
        // The text already starts at the top of a sheet, so moving it whole to the next one would
        // gain nothing and could be repeated without end. Exactly two sheets, one for this text
        // and one for "after", show that it was not moved.
        job.PrintReportText(text, job.Top(), y, RF_BODY, true);
        job.PrintReportText("after", job.Top(), y, RF_BODY, true);
    }
    // The text filled the first sheet, clipped; what follows went on.
    const std::vector<qvprint::Sheet> sheets = Sheets();
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_THAT(Body(sheets[0]), Not(Contains("after")));
    EXPECT_FALSE(Body(sheets[0]).empty());
    EXPECT_THAT(Body(sheets[1]), ElementsAre("after"));
}

TEST_F(ReportEngine, ARefusedSheetEndsTheJobWhereItIs)
{
    // The sheet the job begins with is not affected; the refusal meets the first break inside the
    // long paragraph.
    qvbuf_fail_new_page(1);
    {
        ReportJob job(nullptr, ReportJob::BLOCKS);
        ASSERT_TRUE(job.Printing());
        int y = job.Top();
        job.PrintReportText(Words(3000), job.Top(), y, RF_BODY, true);
        // The job turns itself off within PrintReportText. The call after it must draw nothing,
        // which is why "after" may not turn up on the first sheet.
        EXPECT_FALSE(job.Printing());
        job.PrintReportText("after", job.Top(), y, RF_BODY, true);
    }
    const std::vector<qvprint::Sheet> sheets = Sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_THAT(Joined(sheets[0]), HasSubstr("Page 1"));
    EXPECT_THAT(Body(sheets[0]), Not(Contains("after")));
    // The sheet already printed is kept: the job is ended in the ordinary way after the refusal.
    EXPECT_TRUE(LogHas("end_job"));
}

TEST_F(ReportEngine, TheScaledReportsFitTheirFontsToThePrinter)
{
    const struct {
        ReportJob::Kind kind;
        bool scaled;
    } cases[] = {{ReportJob::SUPERBLOCK, false}, {ReportJob::BLOCKS, true}, {ReportJob::VOICE_FAX, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ReportJob job(nullptr, c.kind);
        ASSERT_TRUE(job.Printing());
        // The height comes from the job's own context, so the expected sizes fit whatever paper
        // the test printer has. One unit of difference is allowed below, as the font mapper may
        // round the height.
        const ReportFontSizes expected = ReportFontSizesFor(::GetDeviceCaps(job.Context(), VERTRES), c.scaled);
        EXPECT_EQ(job.Sizes().body, expected.body);
        EXPECT_EQ(job.Sizes().title, expected.title);
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(job.Context(), &tm);
        EXPECT_NEAR(tm.tmHeight, expected.body, 1) << "the body font is selected";
    }
}

TEST_F(ReportEngine, AnEmptyTextMovesOneLineAndDrawsNothing)
{
    {
        ReportJob job(nullptr, ReportJob::BLOCKS);
        ASSERT_TRUE(job.Printing());
        int y = job.Top();
        // The last argument decides whether the position moves down after the text. With false an
        // empty text leaves y alone; with true it moves down by something up to one line height,
        // so blank lines can be made this way.
        job.PrintReportText("", job.Top(), y, RF_BODY, false);
        EXPECT_EQ(y, job.Top());
        job.PrintReportText("", job.Top(), y, RF_BODY, true);
        EXPECT_GT(y, job.Top());
        EXPECT_LE(y, job.Top() + job.LineHeight());
    }
    const std::vector<qvprint::Sheet> sheets = Sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(Body(sheets[0]).empty());
}

TEST_F(ReportEngine, WithoutAPrinterNothingIsPrinted)
{
    qvbuf_use_printer("");
    for (auto kind : {ReportJob::SUPERBLOCK, ReportJob::BLOCKS, ReportJob::VOICE_FAX}) {
        ReportJob job(nullptr, kind);
        EXPECT_FALSE(job.Printing()) << kind;
        int y = 0;
        // Printing into a job that did not start has to be harmless, since the reports may call
        // this without asking first. The kinds are tried in turn because the SuperBlock report
        // starts its job differently from the scaled ones.
        job.PrintReportText("text", 0, y, RF_BODY, true);
    }
    qvbuf_use_printer(nullptr);
    EXPECT_EQ(qvbuf_recorded_metafile(), nullptr);
    // The scaled reports do not even ask for a job.
    for (const std::string& line : qvprint::Log())
        EXPECT_THAT(line, Not(HasSubstr("begin_job Printing Blocks")));
}

// ---- the reports of a program ----

TEST_F(Reports, OnePageWithoutReturnVectorsSaysSo)
{
    PrintSuperBlockReport(FrameWindow(), *program);
    const qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 1u);
    EXPECT_THAT(SheetLines(job.sheets[0]), ElementsAre(std::string(ZelGetProductName()) + " SuperBlock Report",
                                                  "\"Untitled\"", page->GetName(), "No SuperBlock comments",
                                                  "Return Vectors", "None", "Page 1"));
    const qvprint::Sheet& sheet = job.sheets[0];
    EXPECT_GE(FindText(sheet, "Return Vectors")->weight, 400);
    EXPECT_TRUE(FindText(sheet, "Return Vectors")->underline);
    EXPECT_TRUE(FindText(sheet, "No SuperBlock comments")->italic);
    EXPECT_EQ(FindText(sheet, "None")->weight, 400);
    EXPECT_GE(FindText(sheet, page->GetName())->weight, 700);
    EXPECT_TRUE(LogHas("begin_job Printing SuperBlocks = 1"));
    EXPECT_FALSE(program->IsModified());
    // The frame: four thin bars around the sheet, two line heights in.
    ASSERT_EQ(sheet.fills.size(), 4u);
    // Asks for the same printer's context again, because the sheet's size is needed after the
    // report has closed its job.
    const HDC hPrinter = PrintState(nullptr).get_printer_dc(1);
    const int width = ::GetDeviceCaps(hPrinter, HORZRES);
    const int height = ::GetDeviceCaps(hPrinter, VERTRES);
    int left = width, top = height, right = 0, bottom = 0;
    // Works out the rectangle around the four bars, starting from values that the first bar is
    // bound to replace. The frame must be equally far from each edge: on a sheet 4800 wide with
    // left at 160, right has to be 4640.
    for (const qvprint::Fill& f : sheet.fills) {
        left = std::min(left, f.x);
        top = std::min(top, f.y);
        right = std::max(right, f.x + f.cx);
        bottom = std::max(bottom, f.y + f.cy);
    }
    EXPECT_EQ(left, top);
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, width - left);
    EXPECT_EQ(bottom, height - top);
}

TEST_F(Reports, ASuperBlockPageListsItsReturnVectorsWithTheirComments)
{
    program->SetFileName("C:\\apps\\Orders.ed");
    program->Activate();
    auto* pSuper = new Page(program, "Billing", 1, 0);
    program->AddPage(pSuper);
    ASSERT_EQ(pSuper->AddBeginBlocks(1), 1);
    pSuper->SetComment("Takes the payment");
    // A page's end blocks are its return vectors: the block's name and description come out as the
    // line "Paid | the card was charged".
    PowerBlock* pEnd = AddPageEndBlock(*program, pSuper, "Paid", 300, 200);
    ASSERT_NE(pEnd->GetHandle(), 0u);
    pEnd->SetDescription("the card was charged");
    PrintSuperBlockReport(FrameWindow(), *program);
    const qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 1u);
    // Joined ends each line with a line break, so a search text that contains several lines also
    // proves their order and that nothing was printed between them.
    const std::string all = Joined(job.sheets[0]);
    EXPECT_THAT(all, HasSubstr("\"Orders.ed\"\n"));
    EXPECT_THAT(all, HasSubstr("Billing\nTakes the payment\nReturn Vectors\nPaid | the card was charged\n"));
    // The main page has none.
    EXPECT_THAT(all, HasSubstr(std::string(page->GetName()) + "\nNo SuperBlock comments\nReturn Vectors\nNone\n"));
}

TEST_F(Reports, TheBlockReportHandsTheModelEachBlocksModeAndTheTables)
{
    const int menu = TypeNamed("Menu");
    const int announcement = TypeNamed("Announcement");
    ASSERT_GE(menu, 0);
    ASSERT_GE(announcement, 0);
    // An empty description is printed as "Comments | None", while "Hours" below shows its own
    // text.
    Block(menu, "Choose", 200, 100)->SetDescription("");
    Block(announcement, "Hours", 200, 300)->SetDescription("Opening hours");
    ReportLists lists;
    // Just the first and last tables get entries, so the flags recorded for each block must be
    // true, false, false, false, true. Tables passed in another order would show up here.
    lists.tables[REPORT_LANGUAGES] = {{1, "English"}, {3, "French"}};
    lists.tables[REPORT_FAX_ITEMS] = {{7, "Brochure"}};
    const ReportApplication app = Application();
    PrintBlockReport(FrameWindow(), *program, &app, lists, ReportModel{RecordSetup, RecordPrint});

    // The two lists are matched by index further down: entry i of g_setups is taken to belong to
    // the block named in g_printed[i]. That holds only if each print had one set-up before it.
    ASSERT_EQ(g_printed.size(), g_setups.size());
    int nChoose = -1, nHours = -1;
    for (size_t i = 0; i < g_printed.size(); ++i) {
        if (g_printed[i] == "Choose")
            nChoose = static_cast<int>(i);
        if (g_printed[i] == "Hours")
            nHours = static_cast<int>(i);
    }
    ASSERT_GE(nChoose, 0);
    ASSERT_GE(nHours, 0);
    EXPECT_EQ(g_setups[nChoose].mode, 4);
    EXPECT_EQ(g_setups[nHours].mode, 3);
    for (const SetupCall& call : g_setups) {
        EXPECT_THAT(call.present, ElementsAre(true, false, false, false, true));
        EXPECT_EQ(call.languages, (std::vector<std::pair<int, std::string>>{
                                      {1, "English"}, {3, "French"}, {0x7FFF, "(end)"}}));
    }

    const qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 1u);
    const std::string all = Joined(job.sheets[0]);
    EXPECT_EQ(SheetLines(job.sheets[0])[0], "Flowsmith Block Report \"Orders\" (5100)");
    EXPECT_THAT(all, HasSubstr("Choose\nBlock Type | Menu\nCompleted? | No\nComments | None\nBlock Fields\n"));
    EXPECT_THAT(all, HasSubstr("Hours\nBlock Type | Announcement\nCompleted? | No\nComments | Opening hours\n"));
    EXPECT_TRUE(LogHas("begin_job Printing Blocks = 1"));
}

TEST_F(Reports, PageNumbersRunOnThroughTheSheetsTheModelStarts)
{
    g_breakSheet = true;
    PrintBlockReport(FrameWindow(), *program, nullptr, ReportLists(), ReportModel{RecordSetup, RecordPrint});
    const qvprint::Job job = Recorded();
    // Each recorded block starts one further sheet, so N blocks make N + 1 sheets. The last footer
    // then reads "Page N + 1", provided the report takes over the number the model passed back and
    // does not go on with its own.
    ASSERT_EQ(job.sheets.size(), g_printed.size() + 1);
    EXPECT_EQ(SheetLines(job.sheets[0])[0], "Flowsmith Block Report");
    EXPECT_THAT(Joined(job.sheets.back()), HasSubstr("Page " + std::to_string(job.sheets.size())));
}

TEST_F(Reports, ASheetRefusedWhileTheModelPrintsEndsTheBlockReportThere)
{
    const int announcement = TypeNamed("Announcement");
    ASSERT_GE(announcement, 0);
    // Two blocks, so that after the refusal at the first there is still one that must be left out.
    Block(announcement, "First", 200, 100);
    Block(announcement, "Second", 200, 300);
    g_breakSheet = true;
    qvbuf_fail_new_page(1);
    PrintBlockReport(FrameWindow(), *program, nullptr, ReportLists(), ReportModel{RecordSetup, RecordPrint});
    // The first block's settings asked for a sheet and were refused: no
    // other block is printed and no other sheet asked for.
    EXPECT_EQ(g_printed.size(), 1u);
    const std::vector<std::string> log = qvprint::Log();
    // The refused request is itself in the log. A count of 1 therefore means the report asked for
    // no sheet of its own once the model's had been refused.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.rfind("new_page", 0) == 0; }),
              1);
    EXPECT_TRUE(LogHas("end_job"));
    EXPECT_EQ(Recorded().sheets.size(), 1u);
}

TEST_F(Reports, TheModelPrintsEachBlocksSettings)
{
    // No recorders are passed, so the settings come from the model library and not from
    // RecordPrint, which draws nothing.
    PrintBlockReport(FrameWindow(), *program, nullptr, ReportLists());
    const qvprint::Job job = Recorded();
    ASSERT_GE(job.sheets.size(), 1u);
    const std::vector<std::string> lines = SheetLines(job.sheets[0]);
    // The footer is a sheet's last text. If the model had printed nothing, "Page 1" would stand
    // directly after the "Block Fields" heading, and that is what is ruled out below.
    const auto fields = std::find(lines.begin(), lines.end(), "Block Fields");
    ASSERT_NE(fields, lines.end());
    ASSERT_NE(fields + 1, lines.end());
    // A line of the model library's: a setting or "None".
    EXPECT_NE(*(fields + 1), "Page 1");
    EXPECT_FALSE(program->IsModified());
}

TEST_F(Reports, TheItemReportPrintsVoiceItemsThenFaxItemsOnANewSheet)
{
    const ReportApplication app = Application();
    PrintVoiceFaxReport(FrameWindow(), &app);
    const qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 2u);
    EXPECT_THAT(SheetLines(job.sheets[0]),
                ElementsAre("Flowsmith Voice Items (Orders/5100)", "Welcome/1",
                            "Voice Item Description: | \"Hello there\"", "Goodbye/2",
                            "Voice Item Description: | <no description>", "Page 1"));
    EXPECT_THAT(SheetLines(job.sheets[1]),
                ElementsAre("Flowsmith Fax Items (Orders/5100)", "Brochure/7",
                            "Fax Item Description: | \"The brochure\"",
                            "Fax Confirmation Description: | <no description>", "Page 2"));
    EXPECT_TRUE(FindText(job.sheets[0], "\"Hello there\"")->italic);
    EXPECT_TRUE(LogHas("begin_job Printing Voice and Fax Script = 1"));
}

TEST_F(Reports, WithoutAnApplicationTheItemReportPrintsItsTwoEmptySections)
{
    PrintVoiceFaxReport(FrameWindow(), nullptr);
    const qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 2u);
    EXPECT_THAT(SheetLines(job.sheets[0]), ElementsAre("Flowsmith Voice Items", "No voice items", "Page 1"));
    EXPECT_THAT(SheetLines(job.sheets[1]), ElementsAre("Flowsmith Fax Items", "No fax items", "Page 2"));
}

TEST_F(Reports, ARefusedSecondSheetEndsTheItemReportAfterTheVoiceItems)
{
    // The fax section begins on a sheet of its own. When that is refused, its heading must not
    // land on the voice items' sheet, which still gets its footer.
    qvbuf_fail_new_page(1);
    PrintVoiceFaxReport(FrameWindow(), nullptr);
    const qvprint::Job job = Recorded();
    ASSERT_EQ(job.sheets.size(), 1u);
    EXPECT_THAT(SheetLines(job.sheets[0]), ElementsAre("Flowsmith Voice Items", "No voice items", "Page 1"));
}

// ---- the commands ----

TEST_F(Reports, EachCommandPrintsItsReportOfTheActiveProgram)
{
    const struct {
        UINT id;
        const char* job;
        const char* first;
    } cases[] = {
        {CM_PRINT_BLOCKS, "begin_job Printing Blocks = 1", "Flowsmith Block Report"},
        {CM_PRINT_SUPERBLOCKS, "begin_job Printing SuperBlocks = 1", "SuperBlock Report"},
        {CM_PRINT_ITEMS, "begin_job Printing Voice and Fax Script = 1", "Flowsmith Voice Items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Started afresh for each command, so that the first sheet read below is this command's
        // and not the one before's.
        qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
        Command(c.id);
        EXPECT_TRUE(LogHas(c.job));
        const qvprint::Job job = Recorded();
        ASSERT_GE(job.sheets.size(), 1u);
        EXPECT_THAT(SheetLines(job.sheets[0])[0], HasSubstr(c.first));
    }
    EXPECT_FALSE(program->IsModified());
}

// Print Setup's paper and orientation are every print command's: each job's
// PostScript names them, and its sheets follow them. The page whose blocks
// need two A4 Portrait sheets fits on one A3 Landscape sheet; the SuperBlock
// report, in fixed sizes, needs more A5 Landscape sheets than A4 ones.
TEST_F(Reports, EveryPrintCommandPrintsOnThePaperAndOrientationChosenInPrintSetup)
{
    EditChild* pEditor = Frame().GetPageWindows()[0]->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    // A sheet's drawing area on the default A4 Portrait, in the page's units.
    int columns = 0, rows = 0;
    // Puts the size of an A4 Portrait sheet into columns and rows, so the blocks can be placed by
    // sheets and not by fixed coordinates.
    GetPrintPageSize(nullptr, pEditor, columns, rows, 0);
    ASSERT_GT(columns, 100);
    const int announcement = TypeNamed("Announcement");
    ASSERT_GE(announcement, 0);
    Block(announcement, "Left", columns / 2, rows / 2);
    // The blocks stand in the middle of the first and of the second sheet across: with 600
    // columns, at 300 and 900. A4 Portrait needs two sheets for that. A3 Landscape is twice as
    // wide, 420 mm against 210 mm, and takes both on one.
    Block(announcement, "Right", 3 * columns / 2, rows / 2);
    // Makes the SuperBlock report long enough to tell papers apart. Its fonts keep their size, so
    // on A5 Landscape, half as high as A4 Portrait, it has to run over more sheets.
    for (int i = 0; i < 8; ++i) {
        program->Activate();
        auto* pSuper = new Page(program, ("Super" + std::to_string(i)).c_str(), 1, 0);
        program->AddPage(pSuper);
        ASSERT_EQ(pSuper->AddBeginBlocks(1), 1);
        pSuper->SetComment("A SuperBlock page of the report");
    }
    // Creating the SuperBlock pages changed what is active. Print Flow prints the active page, so
    // the one with the two blocks has to be made active again.
    page->Activate();
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + "reports_setup_" + std::to_string(::GetCurrentProcessId()) + ".ps";
    const struct {
        const char* way;
        UINT id;
    } commands[] = {
        {"Print Flow", CM_PRINT_FLOW},
        {"Print Block Details", CM_PRINT_BLOCKS},
        {"Print SuperBlock Report", CM_PRINT_SUPERBLOCKS},
        {"Print Voice/Fax Items", CM_PRINT_ITEMS},
    };
    const struct {
        qvprint::Setup setup;
        const char* orientation;
    } setups[] = {
        {{"A4", false}, "Portrait"},
        {{"A3", true}, "Landscape"},
        {{"A5", true}, "Landscape"},
    };
    // Building the pages and blocks marks the program modified. The mark is cleared here so that
    // the check at the end speaks of printing alone.
    program->ClearModified();
    std::map<std::string, int> sheets;
    qvtest::DialogDriver driver;
    for (const auto& row : setups) {
        const std::string setup = std::string(row.setup.paper) + " " + row.orientation;
        SCOPED_TRACE(setup);
        driver.Clear();
        // The answer has to be in place before the command is sent: SendMessage does not return
        // until the modal set-up dialog has been closed.
        driver.OnDialog(qvprint::ChooseInSetup(row.setup));
        Command(CM_PRINT_SETUP);
        ASSERT_EQ(driver.Records().size(), 1u);
        ASSERT_EQ(driver.Records()[0].pressed, IDOK) << "no paper " << row.setup.paper << " in the list";
        for (const auto& command : commands) {
            SCOPED_TRACE(command.way);
            ::DeleteFileA(path.c_str());
            // The file of the previous command was deleted just before, so a command that writes
            // nothing cannot pass on the output of another.
            qvbuf_record_print(QVBUF_RECORD_PS, path.c_str());
            Command(command.id);
            run.Pump();
            const qvprint::PostScript ps = qvprint::ReadPostScript(path);
            EXPECT_EQ(ps.paper, row.setup.paper);
            EXPECT_EQ(ps.orientation, row.orientation);
            EXPECT_EQ(ps.ends, 1);
            EXPECT_GE(ps.sheets, 1);
            sheets[setup + " " + command.way] = ps.sheets;
        }
    }
    // The records were cleared before the last set-up, so the one record is its dialog. A box from
    // one of the four print commands would make it two.
    EXPECT_EQ(driver.Records().size(), 1u) << "no box but the set-up dialog";
    EXPECT_EQ(sheets["A4 Portrait Print Flow"], 2);
    EXPECT_EQ(sheets["A3 Landscape Print Flow"], 1);
    EXPECT_GT(sheets["A5 Landscape Print SuperBlock Report"], sheets["A4 Portrait Print SuperBlock Report"]);
    EXPECT_EQ(sheets["A4 Portrait Print Voice/Fax Items"], 2);
    EXPECT_FALSE(program->IsModified());
    ::DeleteFileA(path.c_str());
}

// Each job replaces the printout that a printer on a file's port (a run's
// printout.ps) writes: the two sheets of the item report and then the one
// of the SuperBlock report leave that report alone in the file.
TEST_F(Reports, EachPrintJobReplacesThePrintoutOfAPrinterOnAFilesPort)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + "reports_printout_" + std::to_string(::GetCurrentProcessId()) + ".ps";
    ::DeleteFileA(path.c_str());
    qvprint::FilePortPrinter printer(path);
    ASSERT_TRUE(printer.Added()) << ::GetLastError();
    qvbuf_use_printer(printer.Name());
    // The base fixture turned the recording on. It has to be off here, or the job would go into a
    // metafile and not through the printer to the file.
    qvbuf_record_print(QVBUF_RECORD_OFF, nullptr);
    Command(CM_PRINT_ITEMS);
    const qvprint::PostScript first = qvprint::ReadPostScript(path);
    EXPECT_EQ(first.title, "Printing Voice and Fax Script");
    EXPECT_EQ(first.sheets, 2);
    Command(CM_PRINT_SUPERBLOCKS);
    const qvprint::PostScript second = qvprint::ReadPostScript(path);
    EXPECT_EQ(second.title, "Printing SuperBlocks");
    EXPECT_EQ(second.sheets, 1);
    EXPECT_EQ(second.ends, 1);
    // The second report is shorter than the first. Had it been added to the file, or written over
    // its beginning alone, the file could not have become smaller; the single end mark above says
    // the same.
    EXPECT_LT(second.size, first.size);
    qvbuf_use_printer(nullptr);
    ::DeleteFileA(path.c_str());
}

// The printers of the test's prefix changed while the designer runs, and a
// print command then: the job goes to the printer the rule gives (the one
// chosen in Print Setup while it is installed, else the default now), on
// its paper, and replaces that printer's file alone; every other file stays
// as it was, byte for byte; a chosen printer that is gone, no printer at
// all and a file that cannot be written are said in a box.
class PrintersChange : public Reports {
protected:
    void SetUp() override
    {
        Reports::SetUp();
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof temp, temp);
        // Ends in a backslash because the file names are simply added to it. The process ID keeps
        // two runs at the same time out of each other's files.
        folder = std::string(temp) + "printers_change_" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        // These tests judge the files that the printers write, so the recording begun by the base
        // fixture is turned off.
        qvbuf_record_print(QVBUF_RECORD_OFF, nullptr);
        const int announcement = TypeNamed("Announcement");
        ASSERT_GE(announcement, 0);
        Block(announcement, "Welcome", 200, 200);
        page->Activate();
        program->ClearModified();
    }
    void TearDown() override
    {
        // Lets go of the printer the designer has found, so that the next test does not go on with
        // one that belonged to this one.
        PrintState(nullptr).cleanup(0);
        // DeleteFile refuses a read-only file, so the attribute is cleared first. The files go
        // before the folder, since RemoveDirectory takes away empty folders only.
        for (const char* name : {"a.ps", "b.ps", "r.ps", "h.ps"}) {
            ::SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA((folder + name).c_str());
        }
        ::RemoveDirectoryA((folder + "missing").c_str());
        ::RemoveDirectoryA(folder.c_str());
        Reports::TearDown();
    }

    // The contents of the test's files now.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const char* name : {"a.ps", "b.ps", "r.ps"})
            files[name] = qvprint::ReadFile(folder + name);
        return files;
    }
    void Write(const char* name, const std::string& content) const
    {
        // The stream is a temporary and closes at the end of the statement, so the content is in
        // the file before the next step. Binary mode keeps the bytes as given, which the
        // comparisons need.
        std::ofstream(folder + name, std::ios::binary) << content;
    }
    // Print Setup, choosing a printer, paper and orientation.
    void ChooseInPrintSetup(qvprint::Setup setup)
    {
        // This driver lives as long as the function, so its answer to the set-up dialog does not
        // reach the boxes of the command under test, which get a driver of their own.
        qvtest::DialogDriver driver;
        driver.OnDialog(qvprint::ChooseInSetup(setup));
        Command(CM_PRINT_SETUP);
        // A failed ASSERT leaves just this function. Callers that must not go on have to ask
        // HasFatalFailure, as the table test does after its steps.
        ASSERT_EQ(driver.Records().size(), 1u);
        ASSERT_EQ(driver.Records()[0].pressed, IDOK) << setup.paper;
    }

    std::string folder;
};

TEST_F(PrintersChange, EachJobGoesToThePrinterAndPaperTheRuleGivesAndEmptiesOnlyItsOwnFile)
{
    const std::string older(144000, '%');
    using Step = std::function<void(qvprint::FilePortPrinter& a, qvprint::FilePortPrinter& b)>;
    struct Row {
        const char* what;
        bool startOnB;  // the default when the designer first finds its printer: B, else A
        // What the designer did before, and the change of the printers.
        Step before;
        Step change;
        UINT command;
        int answer;             // the button pressed in a box of the command
        const char* box;        // a part of the box's text, or null for no box
        const char* printedTo;  // the file that holds the job afterwards, or null
        const char* paper;
        const char* orientation;
        const char* title;
    };
    // Leaves A chosen with A3 Landscape while B is the default, and one job already in A's file.
    // The job makes the designer use A before the printers are changed.
    const Step chooseAThenPrintFlow = [&](qvprint::FilePortPrinter& a, qvprint::FilePortPrinter&) {
        ChooseInPrintSetup({"A3", true, a.Name()});
        Command(CM_PRINT_FLOW);
    };
    // The A3 Landscape chosen for A goes with it: the row that then prints on the default expects
    // A4 Portrait in b.ps.
    const Step removeA = [](qvprint::FilePortPrinter& a, qvprint::FilePortPrinter&) { a.Remove(); };
    const Step removeAll = [](qvprint::FilePortPrinter&, qvprint::FilePortPrinter&) {
        ASSERT_TRUE(qvprint::PrintersKept::RemoveAll());
    };
    const Row rows[] = {
        {"the default changed", false,
         [&](qvprint::FilePortPrinter&, qvprint::FilePortPrinter&) { Command(CM_PRINT_BLOCKS); },
         [](qvprint::FilePortPrinter&, qvprint::FilePortPrinter& b) { ASSERT_TRUE(b.MakeDefault()); },
         CM_PRINT_SUPERBLOCKS, 0, nullptr, "b.ps", "A4", "Portrait", "Printing SuperBlocks"},
        {"the chosen printer removed, printed on the default", true, chooseAThenPrintFlow, removeA, CM_PRINT_ITEMS,
         IDOK, "is no longer installed", "b.ps", "A4", "Portrait", "Printing Voice and Fax Script"},
        {"the chosen printer removed, cancelled", true, chooseAThenPrintFlow, removeA, CM_PRINT_BLOCKS, IDCANCEL,
         "is no longer installed", nullptr, nullptr, nullptr, nullptr},
        {"the chosen printer removed, another chosen", true, chooseAThenPrintFlow,
         [&](qvprint::FilePortPrinter& a, qvprint::FilePortPrinter&) {
             // The new choice names no printer, so the dialog's own is taken and the job is
             // expected in b.ps. Choosing again also settles the question of the removed printer,
             // hence no box in this row.
             a.Remove();
             ChooseInPrintSetup({"A5", true});
         },
         CM_PRINT_FLOW, 0, nullptr, "b.ps", "A5", "Landscape", "Application flow"},
        {"every printer removed, Print Flow", true, chooseAThenPrintFlow, removeAll, CM_PRINT_FLOW, IDOK, kNoPrinterBox,
         nullptr, nullptr, nullptr, nullptr},
        {"every printer removed, Print Voice/Fax Items", false,
         [&](qvprint::FilePortPrinter&, qvprint::FilePortPrinter&) { Command(CM_PRINT_ITEMS); }, removeAll,
         CM_PRINT_ITEMS, IDOK, kNoPrinterBox, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Created before the two printers and so destroyed after them, in each row anew, so that a
        // row which removes printers or changes the default does not decide where the next one
        // prints.
        qvprint::PrintersKept kept;
        Write("a.ps", older);
        Write("b.ps", older);
        qvprint::FilePortPrinter a(folder + "a.ps", "A");
        qvprint::FilePortPrinter b(folder + "b.ps", "B");
        ASSERT_TRUE(a.Added() && b.Added()) << ::GetLastError();
        // The default has to be set before the designer's printer is let go below, because the
        // next look for a printer is what picks it up.
        ASSERT_TRUE((row.startOnB ? b : a).MakeDefault());
        // The designer finds its printer afresh, as one started now.
        PrintState(nullptr).cleanup(0);
        row.before(a, b);
        // A failed ASSERT inside a step ends the step's function and not the test, so the test
        // asks for itself before it builds on the result.
        if (::testing::Test::HasFatalFailure())
            return;
        // Taken after the first step, whose own job may have filled a file. From here on a
        // difference comes from the change of printers or from the command being tested.
        const std::map<std::string, std::string> before = Files();
        row.change(a, b);
        if (::testing::Test::HasFatalFailure())
            return;
        qvtest::DialogDriver driver;
        driver.Answer(row.answer);
        Command(row.command);
        run.Pump();
        if (row.box == nullptr) {
            // The message is put together only when the check fails, that is when there is a
            // record, so the index is not used on an empty list.
            EXPECT_TRUE(driver.Records().empty()) << driver.Records()[0].text;
        } else {
            EXPECT_EQ(driver.Records().size(), 1u);
            // EXPECT goes on after a failure, so the list may still be empty here and has to be
            // asked before its first record is read.
            if (!driver.Records().empty()) {
                EXPECT_THAT(driver.Records()[0].text, HasSubstr(row.box));
            }
        }
        const std::map<std::string, std::string> after = Files();
        for (const auto& file : before) {
            SCOPED_TRACE(file.first);
            if (row.printedTo != nullptr && file.first == row.printedTo) {
                const qvprint::PostScript ps = qvprint::ReadPostScript(folder + file.first);
                EXPECT_EQ(ps.title, row.title);
                EXPECT_EQ(ps.paper, row.paper);
                EXPECT_EQ(ps.orientation, row.orientation);
                // One end mark means the file holds this job alone: neither the older content nor
                // an earlier job is left beside it.
                EXPECT_EQ(ps.ends, 1);
                EXPECT_GE(ps.sheets, 1);
            } else {
                // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both contents, 144000
                // characters and more, on a failure. The sizes are enough to see what happened.
                EXPECT_TRUE(after.at(file.first) == file.second)
                    << "changed from " << file.second.size() << " to " << after.at(file.first).size() << " bytes";
            }
        }
    }
    EXPECT_FALSE(program->IsModified());
}

// A printer whose file cannot be written: the job does not start and a box
// says why; the file, and a folder that is missing, stay as they were.
TEST_F(PrintersChange, AJobWhoseFileCannotBeWrittenSaysWhyAndWritesNothing)
{
    const struct {
        const char* what;
        const char* port;
        const char* why;
    } rows[] = {
        {"a read-only port file", "r.ps", "it is read-only"},
        {"a port file another program holds open", "h.ps", "another program may hold it open"},
        {"a port in a missing folder", "missing\\m.ps", "its folder does not exist"},
    };
    Write("r.ps", "an older printout");
    Write("h.ps", "an older printout");
    ASSERT_TRUE(::SetFileAttributesA((folder + "r.ps").c_str(), FILE_ATTRIBUTE_READONLY));
    // Open without sharing its writing, as a viewer may hold a printout.
    const HANDLE hHeld = ::CreateFileA((folder + "h.ps").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    // Closes the file however the test ends, a failed ASSERT included, and before TearDown. While
    // the handle is open without delete sharing, TearDown could not delete h.ps or the folder.
    const std::unique_ptr<void, decltype(&::CloseHandle)> held(hHeld, &::CloseHandle);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        qvprint::PrintersKept kept;
        qvprint::FilePortPrinter printer(folder + row.port, "R");
        ASSERT_TRUE(printer.Added()) << ::GetLastError();
        ASSERT_TRUE(printer.MakeDefault());
        // One command prints the page and the other a report, so both ways of starting a job are
        // tried against the same unwritable file.
        for (UINT id : {CM_PRINT_FLOW, CM_PRINT_SUPERBLOCKS}) {
            SCOPED_TRACE(id);
            qvtest::DialogDriver driver;
            Command(id);
            run.Pump();
            ASSERT_EQ(driver.Records().size(), 1u);
            EXPECT_THAT(driver.Records()[0].text, HasSubstr(folder + row.port));
            EXPECT_THAT(driver.Records()[0].text, HasSubstr(row.why));
            for (const char* name : {"r.ps", "h.ps"})
                EXPECT_EQ(qvprint::ReadFile(folder + name), "an older printout") << name;
            // The folder must not be created to make the port work; the box is the one result
            // expected in that row.
            EXPECT_EQ(::GetFileAttributesA((folder + "missing").c_str()), INVALID_FILE_ATTRIBUTES);
        }
    }
}

// The boxes a print command shows when the printer chosen in Print Setup is
// gone and when the printer's file cannot be written.
TEST_F(PrintersChange, ScreenshotOfTheBoxesOfAPrinterGoneAndAFileThatCannotBeWritten)
{
    qvprint::PrintersKept kept;
    qvprint::FilePortPrinter a(folder + "a.ps", "A");
    qvprint::FilePortPrinter missing(folder + "missing\\m.ps", "M");
    ASSERT_TRUE(a.Added() && missing.Added()) << ::GetLastError();
    ASSERT_TRUE(missing.MakeDefault());
    // A is chosen while the default points into a folder that does not exist. With A removed, a
    // single command runs into both boxes: OK in the first sends the job to the default, whose
    // file cannot be written.
    ChooseInPrintSetup({"A4", false, a.Name()});
    a.Remove();
    qvtest::DialogDriver driver;
    int shown = 0;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        // The counter tells the two boxes apart by their order, so the picture names rely on the
        // box about the chosen printer coming first. The records checked below confirm that order.
        qvtest::SaveScreenshot(++shown == 1 ? "print_chosen_printer_gone" : "print_file_cannot_be_written", hDlg);
        return IDOK;
    });
    Command(CM_PRINT_SUPERBLOCKS);
    run.Pump();
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_THAT(driver.Records()[0].text, HasSubstr("is no longer installed"));
    EXPECT_THAT(driver.Records()[1].text, HasSubstr("its folder does not exist"));
}

TEST_F(Reports, WithoutAnActiveProgramTheCommandsSaySoAndPrintNothing)
{
    program->ClearModified();
    ::SendMessageA(Frame().GetPageWindows()[0]->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    run.Pump();
    ASSERT_TRUE(Frame().GetPageWindows().empty());
    // Closing the window ended the program, so the pointer is dropped; TearDown would otherwise
    // call ClearModified through it.
    program = nullptr;
    ASSERT_EQ(Frame().GetActiveProgram(), nullptr);
    for (UINT id : {CM_PRINT_BLOCKS, CM_PRINT_SUPERBLOCKS, CM_PRINT_ITEMS}) {
        qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
        // Emptied before each command, so that the message found afterwards was set by this
        // command and not left by the one before.
        Frame().SetStatusText("", false);
        Command(id);
        for (const std::string& line : qvprint::Log())
            EXPECT_THAT(line, Not(HasSubstr("begin_job"))) << id;
        char expected[256] = {};
        ::LoadStringA(::GetModuleHandleA(nullptr), IDS_SELECT_PROGRAM_WINDOW, expected, sizeof expected);
        EXPECT_STREQ(Frame().GetStatusLine()->GetText(), expected) << id;
    }
}

// A report sheet drawn from its metafile on the display.
TEST_F(Reports, ScreenshotOfAReportSheet)
{
    program->SetFileName("C:\\apps\\Orders.ed");
    program->Activate();
    auto* pSuper = new Page(program, "Billing", 1, 0);
    program->AddPage(pSuper);
    ASSERT_EQ(pSuper->AddBeginBlocks(1), 1);
    pSuper->SetComment("Takes the payment by card or by invoice, and tells the caller how it went.");
    AddPageEndBlock(*program, pSuper, "Paid", 300, 200)->SetDescription("the card was charged");
    AddPageEndBlock(*program, pSuper, "Refused", 300, 300)->SetDescription("the bank said no");
    PrintSuperBlockReport(FrameWindow(), *program);
    HENHMETAFILE hMeta = qvbuf_recorded_metafile();
    ASSERT_NE(hMeta, nullptr) << ::testing::PrintToString(qvprint::Log());
    ASSERT_EQ(Recorded().sheets.size(), 1u);
    ENHMETAHEADER header = {};
    ::GetEnhMetaFileHeader(hMeta, sizeof header, &header);
    const int height = 900;
    // Keeps the sheet's proportions: a frame of 21000 by 29700 gives 900 * 21000 / 29700 = 636.
    // The product is worked out in 64 bits so that a large frame cannot overflow, and max keeps an
    // empty frame from dividing by zero.
    const int width = static_cast<int>(static_cast<long long>(height) * (header.rclFrame.right - header.rclFrame.left) /
                                       std::max<LONG>(1, header.rclFrame.bottom - header.rclFrame.top));
    // The sheet played into a bitmap that a picture control shows.
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    // Made to match the screen and not hMem: a new memory context holds a monochrome bitmap, and a
    // bitmap made to match it would have no colours.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, width, height);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    // A metafile draws the texts and bars but no paper, and a new bitmap has no defined
    // background, so the area is painted white first.
    RECT area = {0, 0, width, height};
    ::FillRect(hMem, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetStretchBltMode(hMem, HALFTONE);
    ::PlayEnhMetaFile(hMem, hMeta, &area);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    // Topmost and without a frame, so that no other window covers the sheet in the picture. The
    // bitmap was taken out of the memory context before, and it stays the test's own: it is
    // deleted after the window that shows it.
    HWND hWnd = ::CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_BITMAP, 10, 10, width,
                                  height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    ::SendMessageA(hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap));
    ::UpdateWindow(hWnd);
    run.Pump();
    qvtest::SaveScreenshot("report_sheet", hWnd);
    ::DestroyWindow(hWnd);
    ::DeleteObject(hBitmap);
}

}  // namespace
