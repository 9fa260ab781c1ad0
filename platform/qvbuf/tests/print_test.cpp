// The print state on the test printer: a real PostScript job, the call log,
// the recorded sheets, no printer, and contexts that outlive their state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qvbuf/qvbuf.h>
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <qvtest/dialogdriver.h>

#include "printpages.h"
#include "printsetup.h"

namespace {

// The printer and the recording are set through free functions and not on a PrintState, so they
// outlast the test's states. TearDown resets both even when an ASSERT leaves a test early;
// otherwise the next test would start with them.
class PrintStateTest : public testing::Test {
protected:
    void TearDown() override
    {
        qvbuf_use_printer(nullptr);
        qvbuf_record_print(QVBUF_RECORD_OFF, nullptr);
    }
};

// Reads in binary so that sizes and line ends stay as they are in the file. A file that can't be
// opened gives an empty string, which callers use to tell that nothing was written.
std::string ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search goes on one character behind the last hit, so overlapping matches count too. The
// colon in "%%Page:" matters to the caller: it keeps a "%%Pages:" line out of the count.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(PrintStateTest, TwoPageJobOnTheTestPrinterGivesPostScriptOfTwoPages)
{
    char path[MAX_PATH];
    GetTempPathA(sizeof path, path);
    strcat_s(path, "qvbuf_twopages.ps");
    DeleteFileA(path);
    qvbuf_record_print(QVBUF_RECORD_PS, path);
    {
        // The state lives in its own block so that the job is over and the state destroyed before
        // the file is read.
        PrintState state(nullptr);
        ASSERT_NE(state.make_printer_dc(0), nullptr);
        ASSERT_EQ(state.m_status, 0);
        ASSERT_NE(state.begin_job("Two pages"), 0);
        HDC dc = state.get_printer_dc(0);
        ASSERT_NE(dc, nullptr);
        TextOutA(dc, 100, 100, "first sheet", 11);
        ASSERT_NE(state.new_page(), 0);
        TextOutA(dc, 100, 100, "second sheet", 12);
        state.end_job();
    }
    std::string ps = ReadAll(path);
    ASSERT_FALSE(ps.empty()) << path;
    EXPECT_EQ(ps.compare(0, 4, "%!PS"), 0);
    // One new_page call makes two pages, because asking for the context with get_printer_dc has
    // already started the first.
    EXPECT_EQ(Count(ps, "%%Page:"), 2);
    EXPECT_NE(ps.find("%%Title: Two pages"), std::string::npos);
    DeleteFileA(path);
}

TEST_F(PrintStateTest, RecordsTheCallsInOrderAndTheSheets)
{
    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    {
        PrintState state(nullptr);
        HDC measure = state.make_printer_dc(0);
        ASSERT_NE(measure, nullptr);
        ASSERT_NE(state.begin_job("Printing Blocks"), 0);
        // Here new_page comes before the context is asked for, so it starts the first sheet itself
        // and get_printer_dc adds none. Two calls of new_page therefore give two sheets.
        ASSERT_NE(state.new_page(), 0);
        HDC dc = state.get_printer_dc(0);
        TextOutA(dc, 10, 20, "one", 3);
        state.end_page();
        ASSERT_NE(state.new_page(), 0);
        // The context stays the same across sheets; it is not asked for again, and the expected
        // log holds a single get_printer_dc.
        TextOutA(dc, 30, 40, "two", 3);
        state.end_page();
        state.end_job();
    }
    // The log includes the constructor and the destructor, so it can only be compared after the
    // block has ended. Calls that return a value are logged with their result, the others by name
    // alone.
    std::vector<std::string> expected = {"PrintState",   "make_printer_dc 0 = dc", "begin_job Printing Blocks = 1",
                                         "new_page = 1",  "get_printer_dc 0 = dc",  "end_page",
                                         "new_page = 1",  "end_page",               "end_job",
                                         "~PrintState"};
    EXPECT_EQ(qvprint::Log(), expected);
    qvprint::Job job = qvprint::ReadJob(qvbuf_recorded_metafile());
    ASSERT_EQ(job.sheets.size(), 2u);
    EXPECT_EQ(job.outside, 0);
    ASSERT_EQ(job.sheets[0].texts.size(), 1u);
    EXPECT_EQ(job.sheets[0].texts[0].text, "one");
    EXPECT_EQ(job.sheets[0].texts[0].x, 10);
    EXPECT_EQ(job.sheets[0].texts[0].y, 20);
    ASSERT_EQ(job.sheets[1].texts.size(), 1u);
    EXPECT_EQ(job.sheets[1].texts[0].text, "two");
    EXPECT_TRUE(job.sheets[1].ended);
}

TEST_F(PrintStateTest, FirstSheetStartsWhenTheJobsContextIsAskedFor)
{
    // The reports draw right after begin_job and never end a sheet.
    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    {
        PrintState state(nullptr);
        ASSERT_NE(state.begin_job("ZEL Printing PB Info"), 0);
        HDC dc = state.get_printer_dc(0);
        TextOutA(dc, 0, 0, "a", 1);
        // No end_page comes before this call: new_page closes the sheet holding "a" by itself, and
        // end_job does the same for the one holding "b".
        ASSERT_NE(state.new_page(), 0);
        TextOutA(dc, 0, 0, "b", 1);
        state.end_job();
    }
    qvprint::Job job = qvprint::ReadJob(qvbuf_recorded_metafile());
    ASSERT_EQ(job.sheets.size(), 2u);
    EXPECT_EQ(qvprint::Texts(job.sheets[0]), std::vector<std::string>{"a"});
    EXPECT_EQ(qvprint::Texts(job.sheets[1]), std::vector<std::string>{"b"});
}

TEST_F(PrintStateTest, JobWithoutASheetPrintsNothing)
{
    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    {
        PrintState state(nullptr);
        // Beginning a job starts no sheet yet. Without get_printer_dc or new_page in between,
        // end_job has nothing to put out.
        ASSERT_NE(state.begin_job("Application flow"), 0);
        state.end_job();
    }
    EXPECT_TRUE(qvprint::ReadJob(qvbuf_recorded_metafile()).sheets.empty());
}

TEST_F(PrintStateTest, NoPrinterGivesNoContextAndSecondWordOne)
{
    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    qvbuf_use_printer("");
    // Declared before the state so that it sees whatever dialog the calls below might open; the
    // last check wants none, as a missing printer is reported through m_status alone.
    qvtest::DialogDriver driver;
    PrintState state(nullptr);
    EXPECT_EQ(state.make_printer_dc(0), nullptr);
    EXPECT_EQ(state.m_status, 1);
    EXPECT_EQ(state.begin_job("Printing Blocks"), 0);
    EXPECT_EQ(state.m_status, 1);
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(state.get_printer_dc(mode), nullptr) << mode;
    EXPECT_EQ(state.new_page(), 0);
    // Both calls are made with no job running, because begin_job was refused. They must return
    // without leaving a recording behind.
    state.end_page();
    state.end_job();
    EXPECT_EQ(qvbuf_recorded_metafile(), nullptr);
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(PrintStateTest, UnknownPrinterCountsAsNone)
{
    qvbuf_use_printer("No Such Printer");
    PrintState state(nullptr);
    EXPECT_EQ(state.make_printer_dc(0), nullptr);
    // A name that matches no printer gives the same status as having no printer; it does not fall
    // back to the default.
    EXPECT_EQ(state.m_status, 1);
}

TEST_F(PrintStateTest, MeasuringContextOutlivesItsState)
{
    // Declared outside the block because the handle is used after the state that gave it out has
    // been destroyed.
    HDC dc;
    {
        PrintState state(nullptr);
        dc = state.get_printer_dc(0);
        ASSERT_NE(dc, nullptr);
    }
    // Still the printer's, and usable for measuring.
    EXPECT_GT(GetDeviceCaps(dc, VERTRES), 1000);
    SIZE size = {};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "Measure", 7, &size));
    EXPECT_GT(size.cx, 0);
    {
        PrintState again(nullptr);
        // A second state gets the very same handle, so the measuring context is shared between
        // states and not owned by one. That is why cleanup has to release it, and why dc must not
        // be used after the next line.
        EXPECT_EQ(again.get_printer_dc(1), dc);
        again.cleanup(0);
    }
    PrintState fresh(nullptr);
    // Only checks that there is a context again. Comparing it with dc would prove nothing, since
    // Windows may hand out a freed handle value a second time.
    EXPECT_NE(fresh.get_printer_dc(0), nullptr);
    fresh.cleanup(0);
}

TEST_F(PrintStateTest, RefusedNewPageEndsThePrinting)
{
    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    // Makes the second new_page call from here the one that is refused; the first still succeeds
    // and leaves m_status at 0.
    qvbuf_fail_new_page(2);
    PrintState state(nullptr);
    ASSERT_NE(state.begin_job("Printing Blocks"), 0);
    EXPECT_NE(state.new_page(), 0);
    EXPECT_EQ(state.m_status, 0);
    EXPECT_EQ(state.new_page(), 0);
    // Whoever else holds the state sees the printing cancelled.
    EXPECT_EQ(state.m_status, 1);
    state.end_job();
    // The sheet printed before the refusal is kept, and the refused one adds none.
    EXPECT_EQ(qvprint::ReadJob(qvbuf_recorded_metafile()).sheets.size(), 1u);
}

TEST_F(PrintStateTest, JobLeftOpenEndsWithItsState)
{
    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    {
        PrintState state(nullptr);
        ASSERT_NE(state.begin_job("ZEL Printing Voice Sentences"), 0);
        // Asking for the context starts the sheet. The block then ends without end_job, which
        // leaves closing the job to the destructor.
        TextOutA(state.get_printer_dc(0), 0, 0, "x", 1);
    }
    ASSERT_NE(qvbuf_recorded_metafile(), nullptr);
    EXPECT_EQ(qvprint::ReadJob(qvbuf_recorded_metafile()).sheets.size(), 1u);
}

TEST_F(PrintStateTest, MetafileMeasuresAsThePrinter)
{
    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    PrintState state(nullptr);
    HDC printer = state.make_printer_dc(0);
    ASSERT_NE(state.begin_job("Measures"), 0);
    HDC dc = state.get_printer_dc(0);
    // The job's context records into a metafile, yet layout code measures on it. If its size or
    // font metrics differed from the printer's, text laid out on one would not fit on the other.
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), GetDeviceCaps(printer, VERTRES));
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), GetDeviceCaps(printer, HORZRES));
    HFONT font = CreateFontA(82, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    HGDIOBJ old1 = SelectObject(dc, font);
    HGDIOBJ old2 = SelectObject(printer, font);
    TEXTMETRICA a = {}, b = {};
    GetTextMetricsA(dc, &a);
    GetTextMetricsA(printer, &b);
    EXPECT_EQ(a.tmHeight, b.tmHeight);
    EXPECT_EQ(a.tmAveCharWidth, b.tmAveCharWidth);
    // The font must be out of both contexts before DeleteObject, as GDI does not delete an object
    // properly while it is selected. The job's context is restored before end_job, while the job
    // still holds it.
    SelectObject(dc, old1);
    SelectObject(printer, old2);
    state.end_job();
    DeleteObject(font);
}

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    // The pattern is appended directly, so the folder has to end in a backslash. A folder that is
    // missing gives an empty list, not an error.
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Skips subfolders, and with them the entries "." and "..", which Windows lists as
        // directories.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// A job to the test printer's port "FILE:" asks for the file: cancelled, no
// job starts and nothing is written, in the working folder (where the
// spooler would write a file named after the port) or elsewhere; a file
// chosen gets the job.
TEST_F(PrintStateTest, PrintToFileAsksForTheFileAndACancelWritesNothing)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "qvbuf_printtofile_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(sizeof previous, previous);
    // Makes the new, empty folder the working folder, so that a file written under a relative name
    // would turn up in its listing.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    // The chosen file lies beside the folder and not in it, so the folder's listing must stay
    // unchanged in both rows.
    const std::string chosen = std::string(temp) + "qvbuf_printtofile_" + std::to_string(GetCurrentProcessId()) + ".prn";
    DeleteFileA(chosen.c_str());
    const struct {
        const char* what;
        bool cancel;
    } rows[] = {{"cancelled", true}, {"a file chosen", false}};
    // The cancelled row has to run first: it expects the chosen file to be missing, and the second
    // row creates it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<std::string> before = FilesIn(folder);
        qvtest::DialogDriver driver;
        driver.OnDialog([&](HWND h, const qvtest::BoxRecord&) -> int {
            if (row.cancel)
                return IDCANCEL;
            // The field for the file name can have either of two ids; the first one found in the
            // dialog gets the path.
            for (int id : {0x480, 0x47c}) {
                if (HWND name = GetDlgItem(h, id)) {
                    SetWindowTextA(name, chosen.c_str());
                    break;
                }
            }
            return IDOK;
        });
        {
            PrintState state(nullptr);
            ASSERT_NE(state.make_printer_dc(0), nullptr);
            EXPECT_EQ(state.begin_job("Application flow"), row.cancel ? 0 : 1);
            // Status 2 stands for a cancelled file question, apart from the 1 of a missing
            // printer. The context from make_printer_dc was already there, so the question comes
            // with begin_job.
            EXPECT_EQ(state.m_status, row.cancel ? 2 : 0);
            if (!row.cancel) {
                HDC dc = state.get_printer_dc(0);
                ASSERT_NE(dc, nullptr);
                TextOutA(dc, 100, 100, "to a file", 9);
                state.end_job();
            }
        }
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].caption, "Print to File");
        EXPECT_EQ(FilesIn(folder), before);
        // Asks for the port's name directly as well, in addition to comparing the listings.
        EXPECT_EQ(GetFileAttributesA((folder + "FILE:").c_str()), INVALID_FILE_ATTRIBUTES);
        const std::string ps = ReadAll(chosen.c_str());
        if (row.cancel)
            EXPECT_TRUE(ps.empty());
        else
            EXPECT_EQ(ps.compare(0, 4, "%!PS"), 0) << ps.substr(0, 40);
    }
    // Windows does not remove a folder that is a process's working folder, so the previous one is
    // restored first. The folder must also be empty, hence the loop that deletes its files.
    SetCurrentDirectoryA(previous);
    for (const std::string& name : FilesIn(folder))
        DeleteFileA((folder + name).c_str());
    RemoveDirectoryA(folder.c_str());
    DeleteFileA(chosen.c_str());
}

// A file of this process in the temporary folder.
std::string TempFile(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "qvbuf_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

// One job of n sheets, each with lines of text, on the state's printer.
void PrintJob(const char* title, int sheets)
{
    PrintState state(nullptr);
    // An ASSERT in this helper leaves only the helper; the calling test goes on, and its own
    // checks then report on the output.
    ASSERT_NE(state.begin_job(title), 0) << title;
    HDC dc = state.get_printer_dc(0);
    ASSERT_NE(dc, nullptr);
    // The context has already started sheet 0, so new_page is called one time less than there are
    // sheets: twice for three. The 60 lines on each sheet make the output grow with the sheet
    // count, which the test of replaced files relies on.
    for (int sheet = 0; sheet < sheets; ++sheet) {
        if (sheet > 0) {
            ASSERT_NE(state.new_page(), 0);
        }
        for (int line = 0; line < 60; ++line) {
            const std::string text = std::string(title) + " sheet " + std::to_string(sheet) + " line " +
                                     std::to_string(line);
            TextOutA(dc, 100, 100 + 40 * line, text.c_str(), static_cast<int>(text.size()));
        }
    }
    state.end_job();
}

// Setup's paper and orientation are every job's and every measure's: the
// job's PostScript names them, and the contexts handed out for measuring
// and for the job have the chosen sheet's size. After cleanup the default
// printer's are back.
TEST_F(PrintStateTest, EveryJobAndMeasureTakesThePaperAndOrientationChosenInSetup)
{
    const std::string path = TempFile("setup.ps");
    const struct {
        qvprint::Setup setup;
        const char* orientation;
    } rows[] = {
        {{"A3", true}, "Landscape"},
        {{"A5", true}, "Landscape"},
        {{"A4", false}, "Portrait"},
        {{"A3", false}, "Portrait"},
    };
    // Stays 0 until the A4 row, the third, has run. The A3 row at the top therefore skips the
    // comparison of areas, and the one at the end makes it; reordering the rows can silently drop
    // that check.
    long long a4Area = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.setup.paper) + " " + row.orientation);
        {
            // The state and the dialog driver used for setup are gone before the measuring starts,
            // so the choice has to hold beyond the state it was made on.
            qvtest::DialogDriver driver;
            driver.OnDialog(qvprint::ChooseInSetup(row.setup));
            PrintState state(nullptr);
            ASSERT_EQ(state.setup(), 1);
        }
        PrintState state(nullptr);
        HDC measure = state.make_printer_dc(0);
        ASSERT_NE(measure, nullptr);
        // Modes 0 and 1 both give the handle that make_printer_dc returned, so a measure taken on
        // any of them holds for the others.
        EXPECT_EQ(state.get_printer_dc(1), measure);
        EXPECT_EQ(state.get_printer_dc(0), measure);
        const int width = GetDeviceCaps(measure, HORZRES);
        const int height = GetDeviceCaps(measure, VERTRES);
        EXPECT_EQ(width > height, row.setup.landscape) << width << " x " << height;
        const long long area = static_cast<long long>(width) * height;
        if (std::strcmp(row.setup.paper, "A4") == 0)
            a4Area = area;
        DeleteFileA(path.c_str());
        qvbuf_record_print(QVBUF_RECORD_PS, path.c_str());
        PrintJob("Chosen paper", 1);
        const qvprint::PostScript ps = qvprint::ReadPostScript(path);
        EXPECT_EQ(ps.paper, row.setup.paper);
        EXPECT_EQ(ps.orientation, row.orientation);
        EXPECT_EQ(ps.sheets, 1);
        if (std::strcmp(row.setup.paper, "A3") == 0 && a4Area > 0) {
            // A3 has twice the area of A4. The factor 1.8 leaves room for margins, since HORZRES
            // and VERTRES give only the printable part.
            EXPECT_GT(area, a4Area * 18 / 10);
        }
    }
    // Drops the paper chosen in setup through a temporary state. The recording still points at the
    // same path, so the job after it is read from there with the default printer's settings.
    PrintState(nullptr).cleanup(0);
    DeleteFileA(path.c_str());
    PrintJob("Default paper", 1);
    const qvprint::PostScript ps = qvprint::ReadPostScript(path);
    EXPECT_EQ(ps.orientation, "Portrait");
    EXPECT_EQ(ps.paper, "A4");
    DeleteFileA(path.c_str());
}

// The printer chosen in setup is the job's: a printer on a port that names a
// file, chosen in place of the default on "FILE:", gets the job in its file
// on the chosen paper, and nothing asks where to print.
TEST_F(PrintStateTest, ThePrinterChosenInSetupGetsTheJob)
{
    const std::string path = TempFile("chosen.ps");
    DeleteFileA(path.c_str());
    // No recording is switched on in this test; the output reaches the path only through this
    // printer's port.
    qvprint::FilePortPrinter printer(path);
    ASSERT_TRUE(printer.Added()) << GetLastError();
    {
        qvtest::DialogDriver driver;
        driver.OnDialog(qvprint::ChooseInSetup({"A5", true, printer.Name()}));
        PrintState state(nullptr);
        ASSERT_EQ(state.setup(), 1);
    }
    {
        // A question where to print is not this printer's: cancelled.
        qvtest::DialogDriver driver;
        // Answering with Cancel keeps an unexpected dialog from blocking the run. The message
        // below reads Records()[0] only when the check fails, which is when there is a record.
        driver.OnDialog([](HWND, const qvtest::BoxRecord&) { return IDCANCEL; });
        PrintJob("To the chosen printer", 1);
        EXPECT_TRUE(driver.Records().empty()) << driver.Records()[0].caption;
    }
    PrintState(nullptr).cleanup(0);
    const qvprint::PostScript ps = qvprint::ReadPostScript(path);
    EXPECT_EQ(ps.title, "To the chosen printer");
    EXPECT_EQ(ps.paper, "A5");
    EXPECT_EQ(ps.orientation, "Landscape");
    DeleteFileA(path.c_str());
}

// A long job and then a short one leave the short job alone in the file,
// wherever the file comes from: the recording's, a printer's port that names
// a file, or the file asked for at the port "FILE:" (its replacement
// confirmed).
TEST_F(PrintStateTest, EachJobReplacesItsOutputFileWhole)
{
    const std::string path = TempFile("replaced.ps");
    for (const char* way : {"the recording's file", "a port that names a file", "the file asked for"}) {
        SCOPED_TRACE(way);
        DeleteFileA(path.c_str());
        const std::string w(way);
        // Only the first way records. The other two have the recording off, so their file must
        // come from the port or from the dialog.
        qvbuf_record_print(w == "the recording's file" ? QVBUF_RECORD_PS : QVBUF_RECORD_OFF, path.c_str());
        qvprint::FilePortPrinter portPrinter(path);
        if (w == "a port that names a file") {
            ASSERT_TRUE(portPrinter.Added()) << GetLastError();
            qvbuf_use_printer(portPrinter.Name());
        }
        qvtest::DialogDriver driver;
        // The file dialog gets the path; anything else is taken for the question whether to
        // replace the file and is answered with Yes. The short job needs this, as the long one has
        // left a file there.
        driver.OnDialog([&path](HWND h, const qvtest::BoxRecord& record) -> int {
            if (record.caption != "Print to File")
                return IDYES;
            for (int id : {0x480, 0x47c}) {
                if (HWND name = GetDlgItem(h, id)) {
                    SetWindowTextA(name, path.c_str());
                    break;
                }
            }
            return IDOK;
        });
        PrintJob("Long", 3);
        const qvprint::PostScript first = qvprint::ReadPostScript(path);
        EXPECT_EQ(first.sheets, 3);
        EXPECT_EQ(first.ends, 1);
        PrintJob("Short", 1);
        const qvprint::PostScript second = qvprint::ReadPostScript(path);
        EXPECT_EQ(second.title, "Short");
        EXPECT_EQ(second.sheets, 1);
        EXPECT_EQ(second.ends, 1);
        // Three sheets against one: a short job appended to the long one would show two ends, and
        // one written over its beginning would keep the long file's size.
        EXPECT_LT(second.size, first.size / 2);
        // Lets go of the port printer by name before portPrinter is destroyed at the end of this
        // round.
        qvbuf_use_printer(nullptr);
    }
    DeleteFileA(path.c_str());
}

// A job finds its printer once, when it asks for the context to lay its
// page out on: a default changed before the job begins changes neither its
// printer nor the file it replaces, and the next measure finds the new
// default while the context handed out before still measures. A chosen
// printer that is gone is asked about once per job; Cancel gives no context,
// the second word 3 and no job.
TEST_F(PrintStateTest, AJobFindsItsPrinterOnceAndAGoneChoiceIsAskedAbout)
{
    // Contexts and setup choices outlive the states, so the test first drops whatever an earlier
    // one left.
    PrintState(nullptr).cleanup(0);
    const std::string a = TempFile("once_a.ps"), b = TempFile("once_b.ps");
    // Both files start with the same 5000 bytes of filler. Afterwards A must hold the job, and B
    // must still hold exactly these bytes, which shows that no job touched it.
    const std::string older(5000, '%');
    for (const std::string* path : {&a, &b})
        std::ofstream(*path, std::ios::binary) << older;
    {
        // Declared ahead of the two printers, so it is destroyed after them.
        qvprint::PrintersKept kept;
        qvprint::FilePortPrinter printerA(a, "A"), printerB(b, "B");
        ASSERT_TRUE(printerA.Added() && printerB.Added()) << GetLastError();
        ASSERT_TRUE(printerA.MakeDefault());
        {
            PrintState state(nullptr);
            HDC laidOut = state.make_printer_dc(0);
            ASSERT_NE(laidOut, nullptr);
            // The default changes between the measure and the job. begin_job must keep to the
            // context already handed out, or the page would be laid out for one printer and
            // printed on another.
            ASSERT_TRUE(printerB.MakeDefault());
            ASSERT_NE(state.begin_job("Laid out on A"), 0);
            EXPECT_EQ(state.get_printer_dc(0), laidOut);
            TextOutA(laidOut, 100, 100, "on A", 4);
            state.end_job();
            // This state is a temporary and gone after the statement. It finds B and gets a
            // context of its own, while the one for A goes on working.
            HDC measure = PrintState(nullptr).get_printer_dc(1);
            EXPECT_NE(measure, laidOut);
            EXPECT_GT(GetDeviceCaps(laidOut, VERTRES), 1000);
        }
        EXPECT_EQ(qvprint::ReadPostScript(a).title, "Laid out on A");
        EXPECT_EQ(qvprint::ReadFile(b), older);

        {
            qvtest::DialogDriver driver;
            driver.OnDialog(qvprint::ChooseInSetup({"A4", false, printerA.Name()}));
            ASSERT_EQ(PrintState(nullptr).setup(), 1);
        }
        // The choice made in setup still names this printer, so the next state looks for one that
        // no longer exists.
        printerA.Remove();
        qvtest::DialogDriver driver;
        driver.Answer(IDCANCEL);
        PrintState state(nullptr);
        EXPECT_EQ(state.make_printer_dc(0), nullptr);
        EXPECT_EQ(state.m_status, 3);
        EXPECT_EQ(state.begin_job("Not printed"), 0);
        EXPECT_EQ(state.m_status, 3);
        // Two calls, one question: begin_job reuses the answer given to make_printer_dc and does
        // not ask again. The text has to name both the printer that is gone and the present
        // default.
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_THAT(driver.Records()[0].text, testing::HasSubstr(printerA.Name()));
        EXPECT_THAT(driver.Records()[0].text, testing::HasSubstr(printerB.Name()));
        state.cleanup(0);
    }
    EXPECT_EQ(qvprint::ReadPostScript(a).title, "Laid out on A");
    EXPECT_EQ(qvprint::ReadFile(b), older);
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
}

TEST_F(PrintStateTest, SetupChoosesThePrinterAgainOrIsCancelled)
{
    qvbuf_record_print(QVBUF_RECORD_EMF, nullptr);
    {
        qvtest::DialogDriver driver;
        driver.Answer(IDCANCEL);
        PrintState state(nullptr);
        EXPECT_EQ(state.setup(), 0);
        EXPECT_EQ(state.m_status, 1);
        ASSERT_EQ(driver.Records().size(), 1u);
    }
    {
        qvtest::DialogDriver driver;
        driver.Answer(IDOK);
        PrintState state(nullptr);
        EXPECT_EQ(state.setup(), 1);
        EXPECT_EQ(state.m_status, 0);
        // Mode 2 gives the context of the printer picked in setup, and mode 1 must agree with it,
        // so measuring follows the choice at once.
        HDC chosen = state.get_printer_dc(2);
        ASSERT_NE(chosen, nullptr);
        EXPECT_GT(GetDeviceCaps(chosen, VERTRES), 1000);
        EXPECT_EQ(state.get_printer_dc(1), chosen) << "the current printer is the one chosen";
        state.cleanup(0);
    }
    std::vector<std::string> log = qvprint::Log();
    // Each block's state logs its constructor first. Entries 0 to 2 are the constructor, the
    // cancelled setup and the destructor; entry 3 is the second constructor, which puts the
    // accepted setup at 4.
    EXPECT_EQ(log[1], "setup = 0");
    EXPECT_EQ(log[4], "setup = 1");
}

}  // namespace
