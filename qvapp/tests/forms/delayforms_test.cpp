// The delay and error-delay editors and the build options, driven on their
// templates; records are compared byte by byte.
#include <qvtest/screenshot.h>

#include <sstream>

#include "build/codegen.h"
#include "dialogs/vardlgids.h"
#include "fixedform_test.h"
#include "forms/buildopts.h"
#include "forms/delayforms.h"
#include "model/errors.h"

namespace {

using namespace fixedformtest;

// Fixture for the two delay editors and the build options. A form gets the address of a record
// held here and writes into it in place, so a test can copy the record before the dialog runs and
// compare all its bytes afterwards.
class DelayFormTest : public FixedFormTest {
protected:
    void SetUp() override
    {
        FixedFormTest::SetUp();
        Var("Hello", 35);
        // The 0x55 fill makes untouched bytes recognisable. With zeroed records, a form that
        // cleared a gap or padded a short prompt with zeros would still compare equal.
        std::memset(&m_delay, 0x55, sizeof m_delay);
        std::memset(&m_error, 0x55, sizeof m_error);
    }

    // Fills every field of the delay editor with a valid value.
    static void FillDelay(HWND hDlg)
    {
        // Control ids run consecutively from their base, so base plus index reaches each one.
        // Tests call this first and then spoil a single field, which leaves that field as the only
        // possible cause of a refusal.
        for (int i = 0; i < 6; ++i)
            SetText(hDlg, IDC_DELAY_PROMPT + i, "Hello");
        // Numbers 0 to 5 are the timeouts and number 6 is the repeat count.
        for (int i = 0; i < 7; ++i)
            SetText(hDlg, IDC_DELAY_NUMBER + i, "1");
    }

    DelayRecord m_delay;
    ErrDelayRecord m_error;
};

TEST_F(DelayFormTest, NumberRule)
{
    // One to three digits and nothing else is accepted: no sign, no blank, no letter, not empty.
    // Leading zeros count towards the length but not the value, so "007" gives 7. The value column
    // of a refused row is not compared.
    const struct {
        const char* text;
        bool valid;
        int value;
    } cases[] = {
        {"000", true, 0}, {"0", true, 0},    {"007", true, 7},   {"12", true, 12},  {"999", true, 999},
        {"1234", false, 0}, {"-5", false, 0}, {"+5", false, 0}, {"5x", false, 0}, {"", false, 0},
        {"abc", false, 0}, {" 5", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at -1 lets the "0" and "000" rows prove that a zero was really stored.
        int value = -1;
        EXPECT_EQ(ReadDelayNumber(c.text, &value), c.valid);
        if (c.valid) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// Done writes the prompts, the six timeouts and the repeat count and no
// other byte.
TEST_F(DelayFormTest, DoneWritesExactlyTheFields)
{
    DelayRecord expected = m_delay;
    const char* const timeouts[] = {"000", "0", "007", "12", "999", "5"};
    const int values[] = {0, 0, 7, 12, 999, 5};
    TDelaySequence form(m_pProgram, nullptr, "DIALOG_DELAYSEQUENCE", &m_delay);
    Run(form, "Delay Sequence", [&](HWND hDlg) {
        FillDelay(hDlg);
        // An empty prompt is valid, unlike an empty number.
        SetText(hDlg, IDC_DELAY_PROMPT + 5, "");
        for (int i = 0; i < 6; ++i)
            SetText(hDlg, IDC_DELAY_NUMBER + i, timeouts[i]);
        SetText(hDlg, IDC_DELAY_NUMBER + 6, "3");
        return IDOK;
    });
    EXPECT_TRUE(BoxTexts(m_driver).empty());
    for (int i = 0; i < 6; ++i) {
        expected.Timeout[i] = values[i];
        // lstrcpynA writes the text and one terminator without padding. "Hello" therefore changes
        // 6 of the 50 bytes and the empty sixth prompt changes one; the rest must still hold 0x55
        // for the comparison to pass.
        lstrcpynA(expected.Prompt[i], i < 5 ? "Hello" : "", 50);
    }
    expected.Repeat[0] = 3;
    EXPECT_EQ(std::memcmp(&m_delay, &expected, sizeof expected), 0);
    int16_t repeat;
    // Reading at raw offsets pins the record layout apart from the member names: the prompts start
    // at 48, and six of 50 bytes end at 48 + 300 = 348, where the 16-bit repeat count sits.
    std::memcpy(&repeat, reinterpret_cast<const char*>(&m_delay) + 348, 2);
    EXPECT_EQ(repeat, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m_delay) + 48), "Hello");
}

// A refused number leaves the whole record untouched and the editor open.
TEST_F(DelayFormTest, RefusedNumberWritesNothing)
{
    const struct {
        int field;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "1234", "Invalid Timeout1 Entry"}, {1, "-5", "Invalid Timeout2 Entry"},
        {2, "5x", "Invalid Timeout3 Entry"},   {3, "", "Invalid Timeout4 Entry"},
        {5, "abc", "Invalid Timeout6 Entry"},  {6, "1000", "Invalid Repeat1 Entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The copy is taken anew for each case, after the form of the case before has closed.
        const DelayRecord before = m_delay;
        // These starting values are ones the checks reject. If the callback never ran or no box
        // carried the message, the test fails; an empty caption and icon 0 are the expected
        // results, so they could not serve as defaults.
        bool ended = true;
        std::string boxCaption = "?";
        UINT boxIcon = 99;
        std::vector<int> boxButtons;
        TDelaySequence form(m_pProgram, nullptr, "DIALOG_DELAYSEQUENCE", &m_delay);
        Run(form, "Delay Sequence", [&](HWND hDlg) {
            FillDelay(hDlg);
            SetText(hDlg, IDC_DELAY_NUMBER + c.field, c.text);
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            for (const BoxRecord& r : m_driver.Records()) {
                if (r.text == c.message) {
                    boxCaption = r.caption;
                    boxIcon = r.icon;
                    boxButtons = r.buttons;
                }
            }
            // The refused OK left the editor open, so it has to be cancelled for Run to return.
            return IDCANCEL;
        });
        EXPECT_FALSE(ended);
        EXPECT_EQ(BoxTexts(m_driver), std::vector<std::string>{c.message});
        EXPECT_EQ(boxCaption, "");
        EXPECT_EQ(boxIcon, 0u);
        EXPECT_EQ(boxButtons, std::vector<int>{IDOK});
        EXPECT_EQ(std::memcmp(&m_delay, &before, sizeof before), 0);
    }
}

TEST_F(DelayFormTest, PromptOverItsSizeIsRefused)
{
    const DelayRecord before = m_delay;
    bool ended = true;
    TDelaySequence form(m_pProgram, nullptr, "DIALOG_DELAYSEQUENCE", &m_delay);
    Run(form, "Delay Sequence", [&](HWND hDlg) {
        FillDelay(hDlg);
        // 60 characters cannot fit the 50-byte slot. Index 2 is the third prompt, which is why the
        // message must contain "3rd ".
        SetText(hDlg, IDC_DELAY_PROMPT + 2, std::string(60, 'p').c_str());
        Press(hDlg, IDOK);
        ended = Ended(hDlg);
        return IDCANCEL;
    });
    EXPECT_FALSE(ended);
    const std::vector<std::string> boxes = BoxTexts(m_driver);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests for a prefix: the box opens with the model's own message text,
    // and the field name is looked for separately.
    EXPECT_EQ(boxes[0].rfind(GetModelMessage(-151), 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("Field: 3rd "), std::string::npos) << boxes[0];
    EXPECT_EQ(std::memcmp(&m_delay, &before, sizeof before), 0);
}

// The error delay: prompts at 24 + 50 k, the repeat count at 324.
TEST_F(DelayFormTest, ErrorDelayWritesItsPromptsAndRepeatCount)
{
    // Offset 74 is 24 + 50 * 1, the second prompt. The six bytes copied include the terminator
    // that ends the text before the 0x55 fill.
    std::memcpy(reinterpret_cast<char*>(&m_error) + 74, "Shown\0", 6);
    const int16_t stored = 42;
    std::memcpy(reinterpret_cast<char*>(&m_error) + 324, &stored, 2);
    ErrDelayRecord expected = m_error;
    std::vector<std::string> shown;
    TErrDelaySequence form(m_pProgram, nullptr, "DIALOG_ERRDELAYSEQUENCE", &m_error);
    Run(form, "Error Delay Sequence", [&](HWND hDlg) {
        // Read before anything is typed, so these texts can only have come from the record.
        shown = {Text(hDlg, IDC_DELAY_PROMPT + 1), Text(hDlg, IDC_DELAY_NUMBER)};
        for (int i = 0; i < 6; ++i)
            SetText(hDlg, IDC_DELAY_PROMPT + i, i == 3 ? "Hello" : "");
        SetText(hDlg, IDC_DELAY_NUMBER, "2");
        return IDOK;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Shown", "42"}));
    char* bytes = reinterpret_cast<char*>(&expected);
    for (int k = 0; k < 6; ++k)
        lstrcpynA(bytes + 24 + 50 * k, k == 3 ? "Hello" : "", 50);
    const int16_t repeat = 2;
    std::memcpy(bytes + 324, &repeat, 2);
    EXPECT_EQ(std::memcmp(&m_error, &expected, sizeof expected), 0);
}

// The prompt buttons offer voice sentences and their variables.
TEST_F(DelayFormTest, PromptPickWritesTheSentence)
{
    uint32_t allowed2 = 0;
    std::string written;
    TErrDelaySequence form(m_pProgram, nullptr, "DIALOG_ERRDELAYSEQUENCE", &m_error);
    Run(form, "Error Delay Sequence",
        [&](HWND hDlg) {
            Press(hDlg, IDC_DELAY_PICK + 4);
            written = Text(hDlg, IDC_DELAY_PROMPT + 4);
            // The second callback answers the box that the button opens, so by the time Press
            // returns the choice is already in the prompt. The text is read from the control,
            // which makes cancelling the editor harmless.
            return IDCANCEL;
        },
        [&](HWND hDlg, const BoxRecord& box) {
            EXPECT_EQ(box.caption, "Select Next Block");
            // Taken while the selection box is open, when the form's mask is the one in force for
            // this pick.
            allowed2 = form.Allowed2;
            EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Hello"));
            return IDOK;
        });
    EXPECT_EQ(allowed2, 0x4008u);
    EXPECT_EQ(written, "Hello");
}

// The options word is 4 plus the ticked boxes; the stub flag is the third
// box, cleared when the dialog is made; the next build sets both again.
TEST_F(DelayFormTest, BuildOptions)
{
    // Trace adds 1 and log adds 2 to the fixed 4: both give 7, log alone gives 6. The stub box
    // changes only its own flag. On cancel the flags column is not compared.
    const struct {
        bool trace, log, stubs;
        int answer;
        int flags, stub;
    } cases[] = {
        {true, true, false, IDOK, 7, 0},  {false, false, false, IDOK, 4, 0}, {false, true, true, IDOK, 6, 1},
        {true, false, true, IDCANCEL, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The stub flag is set beforehand so that its clearing by the constructor can be seen.
        SetBuildFlags(0, 1);
        std::vector<bool> shown;
        TBuildOpts dialog(nullptr, "DIALOG_BUILD_OPTS");
        EXPECT_EQ(GetStubFlag(), 0);
        // Set after construction, yet the dialog must show trace and log ticked: it reads the
        // flags when it is executed, not when it is made. A cancel must leave this 3 as it is,
        // without the added 4.
        SetBuildFlags(3, 0);
        m_driver.Clear();
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Build Options")
                return 0;
            for (int id : {IDC_BUILD_TRACE, IDC_BUILD_LOG, IDC_BUILD_STUBS})
                shown.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
            CheckDlgButton(hDlg, IDC_BUILD_TRACE, c.trace ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(hDlg, IDC_BUILD_LOG, c.log ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(hDlg, IDC_BUILD_STUBS, c.stubs ? BST_CHECKED : BST_UNCHECKED);
            return c.answer;
        });
        EXPECT_EQ(dialog.Execute(), c.answer);
        EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
        EXPECT_EQ(GetBuildFlags(), c.answer == IDOK ? c.flags : 3);
        EXPECT_EQ(GetStubFlag(), c.stub);
    }
    // A build starts from its own arguments.
    std::ostringstream log;
    // The last case was cancelled and left the flags at 3, so the 4 read below must come from
    // Build.
    EXPECT_EQ(m_pProgram->Build("noextension", 0, 0, 0, 1, &log, 0, 0, 0), 1);
    EXPECT_EQ(GetBuildFlags(), 4);
    EXPECT_EQ(GetStubFlag(), 0);
}

TEST_F(DelayFormTest, BuildOptionsWithoutTheirTemplateSayWhy)
{
    m_driver.Clear();
    // The driver answers OK to the error box, so the IDCANCEL expected from Execute is its own
    // result for a failed load and not the box's answer passed on.
    m_driver.OnDialog([](HWND, const BoxRecord&) { return IDOK; });
    TBuildOpts dialog(nullptr, "DIALOG_BUILD_OPTS_MISSING");
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    ASSERT_EQ(m_driver.Records().size(), 1u);
    EXPECT_EQ(m_driver.Records()[0].text, "Unable to load dialog.");
    EXPECT_EQ(m_driver.Records()[0].caption, "Error");
    EXPECT_EQ(m_driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
}

// A fixture name of its own puts the screenshots in a separate suite that a test filter can pick
// or leave out.
class DelayFormScreenshotTest : public DelayFormTest {};

TEST_F(DelayFormScreenshotTest, DelayAndBuildOptionsScreenshot)
{
    // GTEST_SKIP returns from the test, so no form is opened without a screenshot directory.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // The editors show what the record holds, and 0x55 is the letter U. Zeroed records leave the
    // prompts that are not filled in blank in the pictures.
    std::memset(&m_delay, 0, sizeof m_delay);
    std::memset(&m_error, 0, sizeof m_error);
    TDelaySequence delay(m_pProgram, nullptr, "DIALOG_DELAYSEQUENCE", &m_delay);
    Run(delay, "Delay Sequence", [&](HWND hDlg) {
        FillDelay(hDlg);
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_DELAYSEQUENCE", hDlg).empty());
        return IDCANCEL;
    });
    TErrDelaySequence error(m_pProgram, nullptr, "DIALOG_ERRDELAYSEQUENCE", &m_error);
    Run(error, "Error Delay Sequence", [&](HWND hDlg) {
        SetText(hDlg, IDC_DELAY_PROMPT, "Hello");
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_ERRDELAYSEQUENCE", hDlg).empty());
        return IDCANCEL;
    });
    TBuildOpts options(nullptr, "DIALOG_BUILD_OPTS");
    m_driver.Clear();
    // The handler has to be in place before Execute, which runs the dialog and returns only once
    // it has been answered.
    m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Build Options")
            return 0;
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_BUILD_OPTS", hDlg).empty());
        return IDCANCEL;
    });
    options.Execute();
}

}  // namespace
