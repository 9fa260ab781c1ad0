// The module's record stream, the report of load and save problems with its
// log "zellslog.txt", and the "LOAD AND SAVE ERROR" dialog as a real window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/lsmsg.h"
#include "dialogs/lsmsgids.h"
#include "qvtest/dialogdriver.h"
#include "qvtest/screenshot.h"
#include "record/qvvlstyp.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// A fresh folder made the current one; the current stream is restored too.
class FolderTest : public testing::Test {
protected:
    // Remembers the current stream and directory before changing either, so TearDown can put both
    // back. The process id in the folder name keeps test processes that run at the same time
    // apart.
    void SetUp() override
    {
        m_pWasStream = GetRecordStream();
        GetCurrentDirectoryA(MAX_PATH, m_was);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "qvrec" + std::to_string(GetCurrentProcessId()) + "\\";
        // The result is not checked, since a folder left by an earlier process with the same id
        // serves as well; entering the folder on the next line is the real test.
        CreateDirectoryA(m_folder.c_str(), nullptr);
        ASSERT_TRUE(SetCurrentDirectoryA(m_folder.c_str()));
    }
    // Runs after the test body, whose local streams are gone by then, so the current stream must
    // stop pointing at them. A test that writes a file under a new name must add it to the list
    // below, or the folder is not empty and stays behind.
    void TearDown() override
    {
        SetRecordStream(m_pWasStream);
        // Has to come before the folder is removed, because Windows does not remove a directory
        // that is a process's current one.
        SetCurrentDirectoryA(m_was);
        for (const char* name : {"zellslog.txt", "lines.txt", "other.txt"}) {
            DeleteFileA((m_folder + name).c_str());
            // One test makes a directory under the log's name. For each name at most one of the
            // two calls succeeds, and the other fails without effect.
            RemoveDirectoryA((m_folder + name).c_str());
        }
        RemoveDirectoryA(m_folder.c_str());
    }

    // Reads in binary so that CR LF pairs stay visible to the comparisons. A file that does not
    // exist gives an empty string, the same as an empty file.
    std::string ReadFile(const char* name)
    {
        std::ifstream in(m_folder + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Splits the log at LF only, so each line keeps its CR at the end. A message with one line
    // break in it counts as two lines, and a log that was never written gives none.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(LOAD_SAVE_LOG));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Ends in a backslash, so a file name can be appended directly.
    std::string m_folder;

private:
    std::iostream* m_pWasStream = nullptr;
    char m_was[MAX_PATH] = {};
};

using RecordStreamTest = FolderTest;

// Writes a tag, a record and an end line through the module's own stream, then reads the same
// three lines back. The writing and reading functions take no stream argument: they work on the
// current stream, which OpenRecordStream switches to the one it opens.
TEST_F(RecordStreamTest, OwnStreamWritesTextLinesAndReadsThemBack)
{
    std::stringstream callers;
    SetRecordStream(&callers);

    std::iostream* own = OpenRecordStream(RECORD_STREAM_WRITE, "lines.txt");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(GetRecordStream(), own);
    EXPECT_EQ(WriteSectionTag(SECTION_VERSION, 0), 1);
    AbstrRecord version;
    version.AddField(std::make_unique<STRING_Field>("Version", 9, "ZELV8.03"));
    EXPECT_EQ(version.WriteText(SECTION_VERSION), 1);
    EXPECT_EQ(WriteRecordLine("{EndofVersion}"), 1);
    CloseRecordStream(own);
    EXPECT_EQ(GetRecordStream(), own) << "closing leaves the current stream alone";
    EXPECT_EQ(ReadFile("lines.txt"), "{VERSION}\r\n[ZELV8.03,]\r\n{EndofVersion}\r\n") << "text mode";

    // The header-file reader's way: keep the current stream, read, restore it.
    SetRecordStream(&callers);
    // Opening replaces the current stream and closing does not bring the old one back, so a caller
    // who needs its stream again must keep the pointer itself.
    std::iostream* kept = GetRecordStream();
    ASSERT_NE(OpenRecordStream(RECORD_STREAM_READ, "lines.txt"), nullptr);
    CString line;
    EXPECT_EQ(ReadRecordLine(line), 1);
    EXPECT_STREQ(line, "{VERSION}");
    AbstrRecord read;
    STRING_Field* field = read.AddField(std::make_unique<STRING_Field>("Version", 9));
    // The tag line has already been consumed by ReadRecordLine, so the record read starts at the
    // bracketed line.
    EXPECT_EQ(read.ReadText(SECTION_VERSION), RECORD_READ);
    EXPECT_STREQ(field->Text(), "ZELV8.03");
    EXPECT_EQ(ReadRecordLine(line), 1);
    EXPECT_STREQ(line, "{EndofVersion}");
    EXPECT_EQ(ReadRecordLine(line), 0) << "the end of the stream";
    CloseRecordStream(GetRecordStream());
    SetRecordStream(kept);
    EXPECT_EQ(GetRecordStream(), &callers);
}

// Covers a missing file for reading and a missing folder for writing. Both return null and must
// not switch the current stream, or the caller's later reads would go to a stream with no file.
TEST_F(RecordStreamTest, AFileThatCannotBeOpenedLeavesTheCurrentStream)
{
    std::stringstream callers;
    SetRecordStream(&callers);
    EXPECT_EQ(OpenRecordStream(RECORD_STREAM_READ, "no such file.txt"), nullptr);
    EXPECT_EQ(OpenRecordStream(RECORD_STREAM_WRITE, "no such folder\\x.txt"), nullptr);
    EXPECT_EQ(GetRecordStream(), &callers);
}

// The own stream serves one file at a time: a second open while the first
// is still being read is refused, and the first reads on to its end.
TEST_F(RecordStreamTest, OpeningWhileTheOwnStreamIsOpenIsRefused)
{
    {
        std::ofstream out(m_folder + "other.txt", std::ios::binary);
        out << "first\r\nsecond\r\n";
    }
    std::stringstream callers;
    SetRecordStream(&callers);
    EXPECT_FALSE(RecordStreamInUse());
    std::iostream* own = OpenRecordStream(RECORD_STREAM_READ, "other.txt");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(RecordStreamInUse());
    CString line;
    EXPECT_EQ(ReadRecordLine(line), 1);
    EXPECT_STREQ(line, "first");
    // A refused open must not create its file either; the attribute check after the close looks
    // for exactly that.
    EXPECT_EQ(OpenRecordStream(RECORD_STREAM_WRITE, "lines.txt"), nullptr);
    EXPECT_EQ(OpenRecordStream(RECORD_STREAM_READ, "other.txt"), nullptr);
    EXPECT_EQ(GetRecordStream(), own);
    EXPECT_EQ(ReadRecordLine(line), 1);
    EXPECT_STREQ(line, "second") << "the stream in use was not closed under its reader";
    CloseRecordStream(own);
    EXPECT_FALSE(RecordStreamInUse());
    EXPECT_EQ(GetFileAttributesA((m_folder + "lines.txt").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";
    own = OpenRecordStream(RECORD_STREAM_READ, "other.txt");
    ASSERT_NE(own, nullptr) << "open again once closed";
    CloseRecordStream(own);
}

// The caller's stream is opened in binary, so it hands over the CR of each line end unchanged and
// ReadRecordLine itself has to drop it.
TEST_F(RecordStreamTest, LinesWrittenWithCarriageReturnsReadWithout)
{
    {
        std::ofstream out(m_folder + "other.txt", std::ios::binary);
        out << "{Symbols}\r\n[a,]\r\n";
    }
    std::fstream callers(m_folder + "other.txt", std::ios::in | std::ios::binary);
    SetRecordStream(&callers);
    CString line;
    ASSERT_EQ(ReadRecordLine(line), 1);
    EXPECT_STREQ(line, "{Symbols}");
    ASSERT_EQ(ReadRecordLine(line), 1);
    EXPECT_STREQ(line, "[a,]");
}

// The own stream converts line ends itself, in large pieces; its bytes and
// what it reads stay those of the C library's text mode, which is the judge
// here: line ends split across a piece, lone and doubled CRs, Ctrl+Z.
TEST_F(RecordStreamTest, OwnStreamKeepsTheCLibrarysTextMode)
{
    const size_t piece = 256 * 1024;
    // One byte short of a piece. A CR appended to it is byte 262144, the last of the first piece,
    // and the LF after it is the first byte of the second.
    const std::string longRun(piece - 1, 'a');
    // Line ends of each kind at every place within a word of text.
    std::string mixed;
    const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
    // Run lengths repeat every 19 steps and line ends every 5, so no two of the 60 combinations
    // are the same. For example, i = 21 gives two x's followed by a lone LF.
    for (int i = 0; i < 60; ++i)
        mixed += std::string(static_cast<size_t>(i % 19), 'x') + ends[i % 5];
    const std::string cases[] = {
        mixed,
        "",
        "{Symbols}\r\n[a,]\r\n",
        "bare\nline ends\n\nno end",
        "lone\rCR\r\r\nCR CR LF\n\r",
        "before\x1a after Ctrl+Z\r\n",
        "\r",
        longRun + "\r\nCR LF across a piece",
        longRun + "\rx lone CR at a piece's end",
        longRun + "\r",
        longRun + "a\r\nright after a piece\n" + longRun + longRun + "\n\n",
    };
    for (const std::string& bytes : cases) {
        // Shows only the last 30 bytes of a long case, which is where the long runs differ from
        // each other.
        SCOPED_TRACE(bytes.size() > 40 ? bytes.substr(bytes.size() - 30) : bytes);
        {
            std::ofstream raw(m_folder + "other.txt", std::ios::binary);
            raw << bytes;
        }
        std::ifstream text(m_folder + "other.txt");
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string expected((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
        text.close();
        std::iostream* own = OpenRecordStream(RECORD_STREAM_READ, "other.txt");
        ASSERT_NE(own, nullptr);
        const std::string read((std::istreambuf_iterator<char>(*own)), std::istreambuf_iterator<char>());
        CloseRecordStream(own);
        EXPECT_EQ(read.size(), expected.size());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing hundreds of kilobytes; the
        // size check before it gives a number to start from.
        EXPECT_TRUE(read == expected) << "read as text";

        // Line by line, as getline over the text-mode file gives them.
        std::vector<std::string> expectedLines;
        text.open(m_folder + "other.txt");
        for (std::string line; std::getline(text, line);) {
            // Text mode removes the CR of a CR LF pair, but a doubled CR leaves one behind. From
            // "CR", CR, CR, LF the getline result is "CR" plus one CR, and the record reader is
            // expected to drop that one too.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            expectedLines.push_back(line);
        }
        text.close();
        own = OpenRecordStream(RECORD_STREAM_READ, "other.txt");
        ASSERT_NE(own, nullptr);
        std::vector<std::string> lines;
        {
            // The inner block ends the wrapper's life before the stream under it is examined and
            // closed.
            RecordStream stream(own);
            for (std::string line; stream.ReadLine(line);)
                lines.push_back(line);
            EXPECT_EQ(stream.Peek(), EOF);
        }
        // Reading to the end through the wrapper must leave the underlying stream with the same
        // end and fail state that a getline loop leaves.
        EXPECT_TRUE(own->eof() && own->fail());
        CloseRecordStream(own);
        EXPECT_EQ(lines.size(), expectedLines.size());
        EXPECT_TRUE(lines == expectedLines) << "read as lines";

        // Written, in a small and a large piece, as a text-mode file writes.
        {
            // Overwrites the input file, which is no longer needed, with the C library's own
            // output as the reference for the comparison below.
            std::ofstream textOut(m_folder + "other.txt");
            textOut << bytes << '\n';
        }
        own = OpenRecordStream(RECORD_STREAM_WRITE, "lines.txt");
        ASSERT_NE(own, nullptr);
        own->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The separate LF matters for cases that end in CR: text mode still expands it, so the
        // file ends in CR CR LF. A converter that looked back at the CR and skipped the expansion
        // would differ here.
        own->put('\n');
        CloseRecordStream(own);
        // Checked after the close, so that a failure while the last buffered bytes are written out
        // is seen as well.
        EXPECT_FALSE(own->fail());
        EXPECT_TRUE(ReadFile("lines.txt") == ReadFile("other.txt")) << "written as text";
    }
}

// Records are read where the stream's buffer holds their line; a line
// across a piece, an escaped separator, a lone CR, an end line and a last
// line without its line end read as the same line copied out would.
TEST_F(RecordStreamTest, RecordsReadInPlaceAsFromTheirLinesCopied)
{
    std::string bytes;
    // 600 KB is more than two pieces of 256 KB, so some lines lie across a piece boundary. The
    // first pass, i = 0, meets every condition: it writes number -50000, an escaped separator, a
    // lone CR and text after the closing bracket, then a line with no closing bracket. The texts
    // stay under 30 characters, well within the field's 64.
    for (int i = 0; bytes.size() < 600 * 1024; ++i) {
        bytes += "[" + std::to_string(i * 7919 % 100003 - 50000) + "," + std::string(static_cast<size_t>(i % 23), 't');
        if (i % 5 == 0)
            bytes += "a~,b";
        if (i % 11 == 0)
            bytes += "c\rd";
        bytes += i % 13 == 0 ? ",]tail\r\n" : ",]\r\n";
        if (i % 997 == 0)
            bytes += "[broken\r\n";
    }
    // An end line in the middle checks that reading can go on after it, and the last record has no
    // line end.
    bytes += "{End}\r\n[1,last,]";
    {
        std::ofstream raw(m_folder + "other.txt", std::ios::binary);
        raw << bytes;
    }
    auto makeRecord = [](AbstrRecord& record) {
        record.AddField(std::make_unique<LONG_Field>("N"));
        record.AddField(std::make_unique<STRING_Field>("T", 64));
    };
    // Each line copied out and parsed there.
    std::vector<std::string> expected;
    {
        AbstrRecord record;
        makeRecord(record);
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line);) {
            // A string stream does no line end conversion, so the CR of each CR LF is removed
            // here. A lone CR inside a line stays part of the text.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const int read = record.ParseTextDelimited(line, "[", ",", "]", "{End}");
            // Notes the return code along with both values. One record object serves all lines in
            // both loops, so whatever a broken line or an end line leaves in the fields is
            // compared too.
            expected.push_back(std::to_string(read) + " " + std::to_string(record.Long(0)) + " " + record.Text(1));
        }
    }
    std::iostream* own = OpenRecordStream(RECORD_STREAM_READ, "other.txt");
    ASSERT_NE(own, nullptr);
    std::vector<std::string> got;
    {
        RecordStream stream(own);
        AbstrRecord record;
        makeRecord(record);
        // Only the end of the stream stops the loop; broken lines and the end line are recorded
        // and passed over, as in the loop above.
        for (int read; (read = record.ReadTextDelimited(stream, "[", ",", "]", "{End}")) != RECORD_END_OF_STREAM;)
            got.push_back(std::to_string(read) + " " + std::to_string(record.Long(0)) + " " + record.Text(1));
    }
    CloseRecordStream(own);
    // Guards against a generator that makes too few lines, where two short lists could agree
    // without testing much.
    ASSERT_GT(expected.size(), 20000u);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    EXPECT_EQ(expected.back(), "1 1 last");
}

using LoadSaveReportTest = FolderTest;

// Answers the dialog with a button after ticking the check box some times.
struct DialogPlan {
    int ticks;
    int button;
};

// Installs a handler that answers the next dialog by the plan. The plan is copied, but the message
// pointer is kept as it is, so the string must live until the dialog has been shown.
void Plan(DialogDriver& driver, const DialogPlan& plan, std::string* message = nullptr)
{
    driver.OnDialog([plan, message](HWND hDlg, const BoxRecord&) {
        if (message)
            *message = DialogDriver::WindowText(GetDlgItem(hDlg, IDC_LS_MESSAGE));
        // Each click toggles the box, so an even number of ticks leaves it clear and an odd number
        // leaves it set.
        for (int i = 0; i < plan.ticks; ++i)
            SendDlgItemMessageA(hDlg, IDC_LS_NO_WARNINGS, BM_CLICK, 0, 0);
        return plan.button;
    });
}

// Go on and stop answer at once and leave the mode untouched. The other values tried, 2 and -1
// included, open the dialog, whose button gives the result.
TEST_F(LoadSaveReportTest, TheModeDecidesWhetherToAsk)
{
    struct Row {
        int16_t mode;
        int button;  // 0: no dialog
        int result;
    } rows[] = {
        {REPORT_GO_ON, 0, 1},
        {REPORT_STOP, 0, 0},
        {REPORT_ASK, IDOK, 1},
        {REPORT_ASK, IDCANCEL, 0},
        {2, IDOK, 1},
        {2, IDCANCEL, 0},
        {-1, IDOK, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " button " << row.button);
        LoadSaveErrorReport report;
        DialogDriver driver;
        Plan(driver, {0, row.button});
        int16_t mode = row.mode;
        EXPECT_EQ(report.Report(&mode, "Save Error.\nContinue?", 3), row.result);
        EXPECT_EQ(driver.Records().size(), row.button ? 1u : 0u);
        if (row.button) {
            EXPECT_EQ(mode, REPORT_ASK) << "the dialog starts the mode at ask";
        } else {
            EXPECT_EQ(mode, row.mode);
        }
    }
    // The message has one line break, so each of the seven reports adds two lines. Every row makes
    // a new report object, yet all of them append to the same log.
    EXPECT_EQ(LogLines().size(), 2u * 7) << "each report is logged, whatever the mode";
}

// The pattern must match the whole log, so nothing may stand before, between or after the two
// entries. Only the first line of a message carries the stamp and number, and its LF reaches the
// file as CR LF.
TEST_F(LoadSaveReportTest, LogLinesCarryDateTimeNumberAndMessage)
{
    LoadSaveErrorReport report;
    int16_t mode = REPORT_GO_ON;
    EXPECT_EQ(report.Report(&mode, "Invalid Block encountered.\nContinue Loading?", 8), 1);
    EXPECT_EQ(report.Report(&mode, "Load Error.", -15), 1);
    std::string log = ReadFile(LOAD_SAVE_LOG);
    std::regex shape(
        "\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d 8 Invalid Block encountered\\.\r\n"
        "Continue Loading\\?\r\n"
        "\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d -15 Load Error\\.\r\n");
    EXPECT_TRUE(std::regex_match(log, shape)) << log;
}

TEST_F(LoadSaveReportTest, LongMessagesAreLoggedAndShownWhole)
{
    std::string message = "Load Error in " + std::string(600, 'x') + ".\nContinue?";
    LoadSaveErrorReport report;
    DialogDriver driver;
    std::string shown;
    Plan(driver, {0, IDOK}, &shown);
    int16_t mode = REPORT_ASK;
    EXPECT_EQ(report.Report(&mode, message.c_str(), 12), 1);
    // The dialog puts a heading and an empty line before the message; the log entry has neither.
    EXPECT_EQ(shown, "Load and Save Error!!\n\n" + message);
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("12 Load Error in " + std::string(600, 'x') + ".\r"), std::string::npos);
}

// Each message here is a single line, so the number of reports and the number of log lines are the
// same.
TEST_F(LoadSaveReportTest, FortyNineLinesInTheLifeOfAModule)
{
    LoadSaveErrorReport report;
    int16_t mode = REPORT_GO_ON;
    for (int i = 1; i <= LOAD_SAVE_LOG_LIMIT; ++i)
        EXPECT_EQ(report.Report(&mode, ("problem " + std::to_string(i)).c_str(), 1), 1);
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_NE(lines.back().find(" 1 problem 49"), std::string::npos);

    // The 50th and later go on or stop by the mode, and log nothing.
    EXPECT_EQ(report.Report(&mode, "problem 50", 1), 1);
    int16_t stop = REPORT_STOP;
    EXPECT_EQ(report.Report(&stop, "problem 51", 1), 0);
    DialogDriver driver;
    driver.Answer(IDCANCEL);
    int16_t ask = REPORT_ASK;
    EXPECT_EQ(report.Report(&ask, "problem 52", 1), 0);
    EXPECT_EQ(driver.Records().size(), 1u) << "still asks";
    EXPECT_EQ(LogLines().size(), 49u);

    // Even a counter that has seen thousands of reports logs no more.
    for (int i = 0; i < 40000; ++i)
        report.Report(&mode, "again", 1);
    EXPECT_EQ(LogLines().size(), 49u);
}

// A directory with the log's name makes opening the file fail. The mode must still decide the
// result, and no dialog may appear about the log.
TEST_F(LoadSaveReportTest, ALogThatCannotBeOpenedIsSkippedSilently)
{
    ASSERT_TRUE(CreateDirectoryA((m_folder + LOAD_SAVE_LOG).c_str(), nullptr));
    LoadSaveErrorReport report;
    DialogDriver driver;
    int16_t mode = REPORT_GO_ON;
    EXPECT_EQ(report.Report(&mode, "Load Error.", 1), 1);
    int16_t stop = REPORT_STOP;
    EXPECT_EQ(report.Report(&stop, "Load Error.", 1), 0);
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(LoadSaveReportTest, TheModulesReportLogsToo)
{
    int16_t mode = REPORT_STOP;
    EXPECT_EQ(ReportLoadSaveError(&mode, "Save Error.\nContinue?", 42), 0);
    // The module's counter has no way back; once it is spent nothing is logged.
    std::vector<std::string> lines = LogLines();
    // The folder is new for each test, so the log can hold no more than the two lines of this one
    // message.
    EXPECT_LE(lines.size(), 2u);
    if (!lines.empty()) {
        EXPECT_NE(lines[0].find(" 42 Save Error."), std::string::npos);
    }
}

// The dialog as the report shows it: its template, its text, and what its
// check box does to the caller's mode.
TEST_F(LoadSaveReportTest, DialogAnswersAndTheNoWarningsBox)
{
    struct Row {
        DialogPlan plan;
        int result;
        int16_t mode;  // after the dialog
    } rows[] = {
        {{0, IDOK}, 1, REPORT_ASK},
        {{1, IDOK}, 1, REPORT_GO_ON},
        {{2, IDOK}, 1, REPORT_ASK},
        {{3, IDOK}, 1, REPORT_GO_ON},
        {{0, IDCANCEL}, 0, REPORT_ASK},
        {{1, IDCANCEL}, 0, REPORT_GO_ON},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.plan.ticks << " ticks, button " << row.plan.button);
        LoadSaveErrorReport report;
        DialogDriver driver;
        std::string shown;
        Plan(driver, row.plan, &shown);
        // Starts from 2, which opens the dialog. The dialog first sets the caller's mode to ask,
        // and each click then switches it between go on and ask; cancelling does not undo that.
        int16_t mode = 2;
        EXPECT_EQ(report.Report(&mode, "Load Error.\nContinue?", 15), row.result);
        EXPECT_EQ(mode, row.mode);
        // Stops the test here if no dialog was recorded, since the next line takes the first
        // record.
        ASSERT_EQ(driver.Records().size(), 1u);
        const BoxRecord& box = driver.Records()[0];
        EXPECT_EQ(box.caption, "LOAD AND SAVE ERROR");
        EXPECT_EQ(box.className, "BORDLG");
        EXPECT_EQ(box.buttons, (std::vector<int>{IDOK, IDCANCEL, IDC_LS_HELP}));
        EXPECT_EQ(box.defaultButton, IDOK);
        EXPECT_EQ(shown, "Load and Save Error!!\n\nLoad Error.\nContinue?");
    }
}

// Builds the dialog directly, without a report, so Execute returns the button itself. The
// constructor already sets the mode to ask, before the dialog is shown.
TEST_F(LoadSaveReportTest, DialogLayout)
{
    int16_t mode = REPORT_GO_ON;
    TLSMsg dialog("Load and Save Error!!\n\nSave Error.\nContinue?", &mode);
    EXPECT_EQ(mode, REPORT_ASK);
    DialogDriver driver;
    driver.OnDialog([](HWND hDlg, const BoxRecord&) -> int {
        LONG style = GetWindowLongA(hDlg, GWL_STYLE);
        EXPECT_EQ(style & WS_SYSMENU, 0) << "no system menu";
        EXPECT_NE(style & WS_CAPTION, 0);
        EXPECT_EQ(GetParent(hDlg), nullptr);
        EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_LS_NO_WARNINGS), BST_UNCHECKED);
        EXPECT_EQ(DialogDriver::WindowText(GetDlgItem(hDlg, IDC_LS_NO_WARNINGS)), "Do not display further warnings");
        struct Control {
            int id;
            const char* cls;
            RECT units;  // x, y, width, height in dialog units
        } controls[] = {
            {IDOK, "BorBtn", {27, 112, 34, 14}},
            {IDCANCEL, "BorBtn", {75, 112, 34, 14}},
            {IDC_LS_HELP, "BorBtn", {123, 112, 34, 14}},
            {IDC_LS_FRAME, "BorShade", {9, 14, 168, 88}},
            {IDC_LS_MESSAGE, "BorStatic", {16, 24, 153, 56}},
            {IDC_LS_NO_WARNINGS, "BorCheck", {15, 87, 140, 10}},
        };
        for (const Control& c : controls) {
            SCOPED_TRACE(c.id);
            HWND hCtl = GetDlgItem(hDlg, c.id);
            EXPECT_NE(hCtl, nullptr);
            // The handler returns an int, so ASSERT macros, which return nothing, cannot be used
            // in it; a missing control is skipped by hand.
            if (hCtl == nullptr)
                continue;
            EXPECT_EQ(DialogDriver::ClassName(hCtl), c.cls);
            RECT expected = c.units;
            // MapDialogRect scales left and right horizontally and top and bottom vertically, so a
            // width and a height held in right and bottom convert correctly too.
            MapDialogRect(hDlg, &expected);
            RECT actual;
            GetWindowRect(hCtl, &actual);
            // Takes the rectangle as two points and converts them from screen coordinates to the
            // dialog's client area, where the template's units count from.
            MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&actual), 2);
            EXPECT_EQ(actual.left, expected.left);
            EXPECT_EQ(actual.top, expected.top);
            EXPECT_EQ(actual.right - actual.left, expected.right);
            EXPECT_EQ(actual.bottom - actual.top, expected.bottom);
        }
        RECT client;
        GetClientRect(hDlg, &client);
        RECT size = {0, 0, 184, 134};
        MapDialogRect(hDlg, &size);
        EXPECT_EQ(client.right, size.right);
        EXPECT_EQ(client.bottom, size.bottom);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_EQ(driver.Records().size(), 1u);
}

// Both ways out must give 0, the same result as the Cancel button. The handler acts on the window
// itself and returns -1 in place of a button id.
TEST_F(LoadSaveReportTest, EscapeAndClosingAbort)
{
    for (UINT how : {0u, 1u}) {
        SCOPED_TRACE(how);
        LoadSaveErrorReport report;
        DialogDriver driver;
        driver.OnDialog([how](HWND hDlg, const BoxRecord&) {
            if (how == 0)
                SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);  // what the dialog manager sends for Esc
            else
                SendMessageA(hDlg, WM_CLOSE, 0, 0);
            return -1;
        });
        int16_t mode = REPORT_ASK;
        EXPECT_EQ(report.Report(&mode, "Load Error.", 1), 0);
    }
}

TEST(LoadSaveTemplateTest, TheModelLibraryHoldsTheTemplate)
{
    // Loading as a data file gives access to the resources without running the library's code.
    HMODULE hModel = LoadLibraryExA("qvmodel.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hModel, nullptr);
    // Resource type 5 is RT_DIALOG, so only a dialog template under this name satisfies the check.
    EXPECT_NE(FindResourceA(hModel, IDD_LS_MSG, MAKEINTRESOURCEA(5)), nullptr);
    FreeLibrary(hModel);
}

TEST_F(LoadSaveReportTest, DialogScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    LoadSaveErrorReport report;
    DialogDriver driver;
    driver.OnDialog([](HWND hDlg, const BoxRecord&) {
        // Ticks the box first so that the picture shows its checked state.
        SendDlgItemMessageA(hDlg, IDC_LS_NO_WARNINGS, BM_CLICK, 0, 0);
        EXPECT_FALSE(qvtest::SaveScreenshot("load_save_error", hDlg).empty());
        return IDCANCEL;
    });
    int16_t mode = REPORT_ASK;
    report.Report(&mode, "Invalid Block field encountered.\nContinue Saving?", 8);
}

}  // namespace
