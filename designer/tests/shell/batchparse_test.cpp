// The batch mode's launch line, its list lines and the targets words,
// every log entry against its text with the date masked, and the status
// dialog.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <sstream>
#include <string>

#include "shell/batchlog.h"
#include "shell/batchparse.h"
#include "shell/batchstatus.h"

namespace {

// What a parsed line holds, as one comparable text.
std::string Describe(const BatchSwitches& s)
{
    // Builds the text in a fixed order, whatever the order on the line: "/targets rll /silent
    // /build a.ed" gives "build[a.ed] targets[rll] any". The brackets keep a switch with an empty
    // value apart from one that is absent, so "/resave" with nothing after it shows as "resave[]".
    std::ostringstream out;
    if (s.invalid)
        out << "invalid ";
    if (s.hasBuild)
        out << "build[" << s.build << "] ";
    if (s.hasInput)
        out << "input[" << s.input << "] ";
    if (s.hasLoad)
        out << "load[" << s.load << "] ";
    if (s.hasOutput)
        out << "output[" << s.output << "] ";
    if (s.hasResave)
        out << "resave[" << s.resave << "] ";
    if (s.hasTargets)
        out << "targets[" << s.targets << "] ";
    if (s.noExit)
        out << "no_exit ";
    if (s.voiceNoError)
        out << "voice_noerror ";
    // Comes last and without a space, so a description that lacks it ends in one. That is why the
    // table expects "invalid " and "resave[b.ed] ": a resave alone does not set this flag.
    if (s.anySwitch)
        out << "any";
    return out.str();
}

// The first word is there for either kind of target, so default targets read "run " and not an
// empty text. The last word has no space after it, and the expected texts must match that exactly.
std::string Describe(const BatchTargets& t)
{
    std::string text;
    text += t.library ? "rll " : "run ";
    text += t.logTrace ? "trace " : "";
    text += t.templates ? "templates " : "";
    text += t.stubs ? "stubs " : "";
    text += t.unconditional ? "unconditional" : "";
    return text;
}

// Each row compares the whole description, so a switch that turns up unasked fails the row just as
// a missing one does.
TEST(BatchLine, SwitchesValuesAndFaults)
{
    // One character over the longest value the rows accept: 127 come through whole, while 128 mark
    // the line invalid and leave the value empty, with the switch itself still noted as present.
    const std::string longValue(128, 'a');
    const struct {
        std::string line;
        std::string expected;
    } rows[] = {
        {"/build C:\\Apps\\Sample.ed", "build[C:\\Apps\\Sample.ed] any"},
        // Switch names ignore case; file names keep theirs.
        {"/BUILD Sample.ED /OUTPUT C:\\Log.TXT", "build[Sample.ED] output[C:\\Log.TXT] any"},
        {"/bild x.ed", "invalid "},
        {"/x", "invalid "},
        {"sample.ed", "invalid "},
        {"", ""},
        // f and s are skipped; a t that is not targets ends the line quietly.
        {"/fast /build a.ed", "build[a.ed] any"},
        {"/silent /build a.ed", "build[a.ed] any"},
        // ... also after a value, which ends there.
        {"/build good.ed /silent", "build[good.ed] any"},
        {"/build a.ed /Fast /output log.txt", "build[a.ed] output[log.txt] any"},
        {"/build a.ed /s /resave b.ed /f", "build[a.ed] resave[b.ed] any"},
        {"/targets rll /silent /build a.ed", "build[a.ed] targets[rll] any"},
        {"/tarjets rll /bild /build a.ed", ""},
        // Values end only at " /" and a known or skipped name, trimmed.
        {"/build  C:/apps/a b.ed   /targets RLL Use_Stubs ", "build[C:/apps/a b.ed] targets[rll use_stubs] any"},
        {"/build a.ed /x.ed", "build[a.ed /x.ed] any"},
        {"/build \"Z:\\My Apps\\a.ed\" /output x", "build[Z:\\My Apps\\a.ed] output[x] any"},
        {"/build a.ed/output b", "build[a.ed/output b] any"},
        {"/build a.ed /resave", "build[a.ed] resave[] any"},
        {"/build a.ed /resave b.ed", "build[a.ed] resave[b.ed] any"},
        {"/resave b.ed", "resave[b.ed] "},
        {"/load list.txt /build a.ed", "build[a.ed] load[list.txt] any"},
        {"/input list.txt /no_exit /voice_noerror", "input[list.txt] no_exit voice_noerror any"},
        {"/build " + longValue, "invalid build[] any"},
        {"/build " + std::string(127, 'a'), "build[" + std::string(127, 'a') + "] any"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Describe(ParseBatchLine(row.line.c_str())), row.expected);
    }
}

// The rows fix how words that contain one another are told apart: "no_use_stubs" must not turn
// stubs on, and a later "no_log_trace" does not undo "log_trace". "unconditional" has no such
// negative form, so "no_unconditional" still turns it on.
TEST(BatchLine, TargetsWords)
{
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {
        {"rll no_use_stubs use_templates", "rll templates "},
        {"use_stubs", "run stubs "},
        {"no_use_stubs", "run "},
        {"log_trace no_log_trace", "run trace "},
        {"unconditional", "run unconditional"},
        {"no_unconditional", "run unconditional"},
        {"", "run "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Describe(ParseBatchTargets(row.text)), row.expected);
    }
    // The launch line also turns its targets value into options, whatever the case of the words.
    EXPECT_EQ(Describe(ParseBatchLine("/build a.ed /targets RLL Unconditional").options), "rll unconditional");
}

// The return value tells whether the line is accepted, and the file and targets come back through
// references. A line with only a targets switch is accepted with an empty file name; one of 512
// characters is refused, with the name empty and the targets at their defaults.
TEST(BatchLine, ListLines)
{
    const struct {
        std::string line;
        bool ok;
        const char* file;
        const char* targets;
    } rows[] = {
        {"  C:\\Apps\\Controller.ED  ", true, "C:\\Apps\\Controller.ED", "run "},
        // A name holding "rll" is not a library; the words after the switch are.
        {"C:\\Apps\\Controller.ED /targets RLL unconditional", true, "C:\\Apps\\Controller.ED", "rll unconditional"},
        {"/targets use_stubs", true, "", "run stubs "},
        {std::string(512, 'a'), false, "", "run "},
    };
    for (const auto& row : rows) {
        // Cut to 40 characters so that the 512-character row does not flood a failure message.
        SCOPED_TRACE(row.line.substr(0, 40));
        // Made anew for each row, so that nothing an earlier row left behind can pass for this
        // row's result.
        std::string file;
        BatchTargets targets;
        bool bTargets = false;
        EXPECT_EQ(ParseBatchListLine(row.line.c_str(), file, targets, bTargets), row.ok);
        EXPECT_EQ(file, row.file);
        EXPECT_EQ(Describe(targets), row.targets);
    }
}

// Carries its own line break, as the line from BatchDateLine does, because the writers add none
// after it. Being fixed, it lets whole entries be compared.
const char kDate[] = "Wed Dec 16 08:03:47 2026\n";

TEST(BatchLog, JobEntries)
{
    BatchTargets options;
    options.library = true;
    options.templates = true;
    std::ostringstream build;
    // The last argument decides the "Build Unconditionally" line: it reads "on" here although
    // options.unconditional is still false.
    WriteBatchJobHead(build, kDate, BatchOp::Build, "C:\\a.ed", "", options, true);
    // The last argument says whether the job failed: false gives "is complete", true gives
    // "failed".
    WriteBatchJobTail(build, BatchOp::Build, "C:\\a.ed", false);
    EXPECT_EQ(build.str(),
              "_______________________________________\n"
              "Wed Dec 16 08:03:47 2026\n"
              "Building C:\\a.ed\n"
              "    A .rll file will be generated.\n"
              "    Log to Trace Buffer is off.\n"
              "    Use Prompt Templates is on.\n"
              "    Use PowerBlock Stubs is off.\n"
              "    Build Unconditionally is on.\n\n"
              "\nBuild of C:\\a.ed is complete.\n"
              "---------------------------------------\n\n");
    std::ostringstream resave;
    // A resave's head names both files and leaves out the run file, trace, template and stub
    // lines, so default targets do here.
    WriteBatchJobHead(resave, kDate, BatchOp::Resave, "a.ed", "b.ed", BatchTargets(), false);
    WriteBatchJobTail(resave, BatchOp::Resave, "a.ed", true);
    EXPECT_EQ(resave.str(),
              "_______________________________________\n"
              "Wed Dec 16 08:03:47 2026\n"
              "Resaving a.ed as b.ed\n"
              "    Build Unconditionally is off.\n\n"
              "\nResave of a.ed failed.\n"
              "---------------------------------------\n\n");
    std::ostringstream load;
    // Only the head is written, so the expected text stops at its blank line, without the closing
    // rule.
    WriteBatchJobHead(load, kDate, BatchOp::Load, "a.ed", "", BatchTargets(), false);
    EXPECT_EQ(load.str(),
              "_______________________________________\n"
              "Wed Dec 16 08:03:47 2026\n"
              "Loading a.ed\n"
              "    Build Unconditionally is off.\n\n");
}

TEST(BatchLog, ErrorEntriesHaveTheDateBeforeTheUnderline)
{
    const struct {
        BatchError error;
        const char* line;
    } rows[] = {
        {BatchError::InvalidParameters, "ERROR: Invalid command line parameter(s).  Build aborted.\n"},
        {BatchError::BuildListMissing, "ERROR: Could not open input file.  Build aborted.\n"},
        {BatchError::LoadListMissing, "ERROR: Could not open input file.  Load aborted.\n"},
    };
    for (const auto& row : rows) {
        std::ostringstream log;
        // A single call writes the whole entry, closing rule included; in a job's entry the
        // underline comes before the date instead.
        WriteBatchErrorEntry(log, kDate, row.error);
        EXPECT_EQ(log.str(), std::string(kDate) + "_______________________________________\n\n" + row.line +
                                 "---------------------------------------\n\n");
    }
}

TEST(BatchLog, DateLineIsTheSystemsTwentyFourCharacters)
{
    const std::string line = BatchDateLine(0);
    // Stops the test on a wrong length, since back() on an empty string is undefined.
    ASSERT_EQ(line.size(), 25u);
    EXPECT_EQ(line.back(), '\n');
}

}  // namespace

namespace {

// The status dialog as an input list shows it: its caption, its text and
// its size, and a screenshot.
TEST(BatchStatus, ScreenshotOfTheStatusDialog)
{
    // The dialog stays up on its own: nothing is pressed.
    qvtest::DialogDriver driver;
    driver.OnDialog([](HWND, const qvtest::BoxRecord&) { return -1; });
    BatchStatusDialog status;
    // Everything below works on the dialog's window, so a failed creation ends the test here, with
    // the system's error code.
    ASSERT_TRUE(status.Create(::GetModuleHandleA(nullptr), nullptr)) << ::GetLastError();
    status.Show("C:\\APPS\\Controller.ed");
    const HWND hDialog = status.GetHandle();
    char text[256] = {};
    ::GetWindowTextA(hDialog, text, sizeof text);
    // The one Show call has to reach both places: the caption here and the text of control 1
    // below.
    EXPECT_STREQ(text, "Command Line Build - C:\\APPS\\Controller.ed");
    ::GetDlgItemTextA(hDialog, 1, text, sizeof text);
    EXPECT_STREQ(text, "Now processing:\n\nC:\\APPS\\Controller.ed");
    // The size is in dialog units, which MapDialogRect turns into pixels by the dialog's font.
    // With base units of 8 by 16, 497 by 76 becomes 994 by 152, so the check does not depend on
    // one font or screen scaling.
    RECT units = {0, 0, 497, 76};
    ::MapDialogRect(hDialog, &units);
    RECT client = {};
    ::GetClientRect(hDialog, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height, without
    // caption and frame.
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    const std::string shot = qvtest::SaveScreenshot("shell_batch_status", hDialog);
    // An empty result counts as a failure only when a screenshot folder is set; without one the
    // checks above still stand.
    if (!qvtest::ScreenshotDir().empty()) {
        EXPECT_FALSE(shot.empty());
    }
}

}  // namespace
