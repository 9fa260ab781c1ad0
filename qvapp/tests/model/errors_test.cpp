// The model's message table, its boxes and its "ERROR: " log lines.
#include <gtest/gtest.h>

#include <sstream>

#include "model/errors.h"
#include "modeltest.h"
#include "qvtest/dialogdriver.h"

namespace {

using qvtest::DialogDriver;

// EXPECT_STREQ compares content and tells a null pointer from an empty string, so code -100 has to
// answer a real "" and not null. The entries with %s and %d are expected with their placeholders
// still in them: GetModelMessage hands out the raw format, and filling it is left to the caller.
TEST(MessageTableTest, TextsByCode)
{
    struct Row {
        int code;
        const char* text;
    } rows[] = {
        {-100, ""},
        {-101, "Structure member not found"},
        {-102, "Out of memory"},
        {-103,
         "The specified name is not valid.\nPlease reenter the name starting with a letter\nand containing only "
         "letters, numbers or the underscore character '_'."},
        {-109,
         "This variable can not be deleted because its being used in a PowerBlock or Voice Sentence or Quillon "
         "document"},
        {-110, "This variable can not be deleted because it is a system variable, structure member or PowerBlock"},
        {-122, "You must end the directory definition with a '\\'"},
        {-139, "Date must be in format: YYYYMMDDHHMMSS, and > 00:00:00 Jan 1, 1980 "},
        {-148, "The variable name is too long; <= 30"},
        {-149, "The name can not be used because it is a reserved word or system variable name"},
        {-152, "The size for the structure member name is too large; <= 29"},
        {-154, "The structure name is too long; <= 29"},
        {-157, "Internal Error #1, contact the technical support staff"},
        {-168, "The specified name is either invalid or currently in use."},
        {-181, "A maximum of 10 variables and voice sentences may be set on SuperBlock call"},
        {-188, "PowerBlock %s can not be automatically converted to this version of the product."},
        {-189, "The index is not within the acceptable range (%d - %d)."},
        {-197, "Choose a number between 0-59 for Second"},
        // The one text that a saved file could not give back as it was typed.
        {-198, "A text can not end with a tilde followed by a comma (~,)"},
    };
    for (const Row& row : rows) {
        // Every row fails on the same source line, so the trace adds the code that tells which row
        // it was.
        SCOPED_TRACE(row.code);
        EXPECT_STREQ(GetModelMessage(row.code), row.text);
    }
}

// Pins the edges of the table. Codes -101 down to -198, both included, each have a text, which
// makes 98 codes; the neighbours -99 and -199, zero and positive numbers answer "".
TEST(MessageTableTest, PairsShareTheirTextAndEveryCodeHasOne)
{
    EXPECT_STREQ(GetModelMessage(-103), GetModelMessage(-104));
    EXPECT_STREQ(GetModelMessage(-128), GetModelMessage(-129));
    EXPECT_STREQ(GetModelMessage(-128), "You must have at least one prompt; Do you wish to delete it?");
    // Codes are negative, so the loop counts down and the end test is >=.
    for (int code = -101; code >= -198; --code) {
        SCOPED_TRACE(code);
        EXPECT_STRNE(GetModelMessage(code), "");
    }
    // -99 and -199 sit one step outside each end and would catch an index that is off by one;
    // -1000 and 100 lie far out on both sides.
    for (int code : {0, -1, -99, -199, -1000, 100}) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(GetModelMessage(code), "");
    }
}

// One line per failure on a stream, and both flags set for good.
TEST(LogLineTest, ErrorLinesSetBothFlagsForGood)
{
    // Both flags are globals that outlive a test, so they are cleared first; otherwise the 1s
    // expected below could be left from an earlier one.
    _appErrorExists = 0;
    _clbFailure = 0;
    std::ostringstream log;
    // No answer is queued here, because the three calls with a stream must not open a box; the
    // empty record list below confirms it.
    DialogDriver driver;
    ReportModelError(-158, &log);
    EXPECT_EQ(_appErrorExists, 1);
    EXPECT_EQ(_clbFailure, 1);
    // The flags are not cleared between the calls, and the stream keeps collecting, so a single
    // comparison at the end checks all three lines.
    ReportModelError(-102, &log);
    // Takes finished text instead of a code: this is the text of -188 with Menu1 already in place
    // of %s. The icon leaves no trace in the logged line.
    ReportModelText("PowerBlock Menu1 can not be automatically converted to this version of the product.",
                    MB_ICONEXCLAMATION, &log);
    // Comparing the whole string checks the order, the prefix and the single newline after each
    // message at once.
    EXPECT_EQ(log.str(),
              "ERROR: The (.ED) file is corrupt or invalid\n"
              "ERROR: Out of memory\n"
              "ERROR: PowerBlock Menu1 can not be automatically converted to this version of the product.\n");
    EXPECT_TRUE(driver.Records().empty());
    // Shown in a box instead, the flags stay as they are.
    driver.Answer(IDOK);
    // A null stream selects the box. The flags are still 1 from the logged errors, so this shows
    // only that a box does not clear them; the next test starts from 0 to show that it does not
    // set them.
    ReportModelError(-109, nullptr);
    EXPECT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(_appErrorExists, 1);
    EXPECT_EQ(_clbFailure, 1);
}

// Uses -158 again, the code logged in the test before, so the null stream is the only thing that
// can make the flags behave differently.
TEST(LogLineTest, BoxesDoNotSetTheFlags)
{
    _appErrorExists = 0;
    _clbFailure = 0;
    DialogDriver driver;
    driver.Answer(IDOK);
    ReportModelError(-158, nullptr);
    EXPECT_EQ(_appErrorExists, 0);
    EXPECT_EQ(_clbFailure, 0);
}

class ModelBoxTest : public modeltest::ProgramTest {};

// Refusals warn, lack of memory and internal errors stop; every box carries
// the product name and belongs to the current program's designer window.
TEST_F(ModelBoxTest, IconAndOwnerByCode)
{
    // Lives outside the loop, so one window is the expected owner for all rows.
    modeltest::MessageSink designer;
    m_pProgram->m_hWnd = designer.Handle();
    struct Row {
        int code;
        UINT icon;
    } rows[] = {{-109, MB_ICONEXCLAMATION}, {-149, MB_ICONEXCLAMATION}, {-102, MB_ICONHAND},
                {-157, MB_ICONHAND},        {-180, MB_ICONHAND}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // A new driver for each row keeps Records()[0] the box of that row.
        DialogDriver driver;
        HWND owner = nullptr;
        // The owner can be asked for only while the box window exists, so it is read inside the
        // callback. The IDOK returned there is the answer that ShowModelMessage must pass on.
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
            owner = GetWindow(hDlg, GW_OWNER);
            return IDOK;
        });
        EXPECT_EQ(ShowModelMessage(row.code), IDOK);
        // Stops the test here when no box came up, since the next line indexes the first record.
        ASSERT_EQ(driver.Records().size(), 1u);
        const qvtest::BoxRecord& box = driver.Records()[0];
        EXPECT_EQ(box.caption, "Flowsmith");
        EXPECT_EQ(box.text, GetModelMessage(row.code));
        EXPECT_EQ(box.icon, row.icon);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        EXPECT_EQ(owner, designer.Handle());
    }
}

}  // namespace
