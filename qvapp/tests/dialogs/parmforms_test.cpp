// The parameter-record editors: opened from the picker with a new record's
// defaults, each control written to its bytes, refusals keeping the editor
// open, and Cancel and read-only writing nothing.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>

#include <cstring>
#include <functional>

#include "errors.h"
#include "genform.h"
#include "parmformids.h"
#include "parmforms.h"
#include "setuptab.h"
#include "vardlgids.h"
#include "vardlgs_test.h"
#include "varpickdlg.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

const int kMenuChecks[] = {IDC_MENUPARM_WRONGRESETS,    IDC_MENUPARM_TOSSTYPEAHEAD,     IDC_MENUPARM_IGNOREFILEERROR,
                           IDC_MENUPARM_INTERRUPTMAIN, IDC_MENUPARM_INTERRUPTERRORS, IDC_MENUPARM_NOREPPROMPT};

class ParmFormTest : public VarDialogTest {
protected:
    // The menu editor's template comes from the dialog resource module.
    void SetUp() override
    {
        VarDialogTest::SetUp();
        g_Model.pszDialogModule = "qvdlg.dll";
        delete m_pProgram;
        m_pProgram = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
        ASSERT_NE(m_pProgram->m_pDialogModule, nullptr);
        SetCurrentProgram(m_pProgram);
    }

    // Runs the menu editor over the record; the handler acts on the open
    // editor and returns the button to press.
    void RunMenu(MenuParmsRecord* pRecord, bool readOnly, DialogDriver& driver,
                 const std::function<int(HWND)>& handler)
    {
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Menu Parameters")
                return 0;
            return handler(hDlg);
        });
        TMenuParmForm form(nullptr, "DIALOG_MENUPARMS_NA2", pRecord, readOnly);
        ASSERT_TRUE(form.Complete());
        form.Execute();
    }
    static MenuParmsRecord Sample()
    {
        MenuParmsRecord r{};
        r.IntroPause = 0x1234;
        r.NumNoAnswers = 3;
        r.NumWrongAnswers = 4;
        r.TimeBetween = 4000;
        r.WrongAnsResetsNoAns = 1;
        r.OnlyOne = 0x55;
        r.NoRepPrompt = 1;
        return r;
    }
};

TEST_F(ParmFormTest, MenuEditorRoundTripsEveryControl)
{
    MenuParmsRecord record = Sample();
    DialogDriver driver;
    std::vector<std::string> shown;
    std::vector<bool> checked;
    RunMenu(&record, false, driver, [&](HWND hDlg) {
        for (int id : {IDC_MENUPARM_NOANSWERS, IDC_MENUPARM_TIMEBETWEEN, IDC_MENUPARM_WRONGANSWERS})
            shown.push_back(Text(hDlg, id));
        for (int id : kMenuChecks)
            checked.push_back(IsDlgButtonChecked(hDlg, id) == BST_CHECKED);
        SetText(hDlg, IDC_MENUPARM_NOANSWERS, "-1");
        SetText(hDlg, IDC_MENUPARM_TIMEBETWEEN, "2147483647");
        SetText(hDlg, IDC_MENUPARM_WRONGANSWERS, "");
        for (int id : kMenuChecks)
            CheckDlgButton(hDlg, id, id == IDC_MENUPARM_NOREPPROMPT ? BST_UNCHECKED : BST_CHECKED);
        return IDOK;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "4000", "4"}));
    EXPECT_EQ(checked, (std::vector<bool>{true, false, false, false, false, true}));
    MenuParmsRecord expected{};
    expected.IntroPause = 0x1234;
    expected.NumNoAnswers = -1;
    expected.NumWrongAnswers = 0;
    expected.TimeBetween = 2147483647;
    expected.WrongAnsResetsNoAns = 1;
    expected.IgnoreMainFileError = 1;
    expected.InterruptErrorMsgs = 1;
    expected.InterruptMainMsg = 1;
    expected.OnlyOne = 0x55;
    expected.TossTypeAhead = 1;
    expected.NoRepPrompt = 0;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    EXPECT_TRUE(BoxTexts(driver).empty());
}

TEST_F(ParmFormTest, MenuEditorRefusesOutOfRangeValues)
{
    const struct {
        int id;
        const char* typed;
        int code;
        const char* field;
    } rows[] = {
        {IDC_MENUPARM_NOANSWERS, "32768", ZEL_E_OUT_OF_RANGE, "No Ans Repeat"},
        {IDC_MENUPARM_TIMEBETWEEN, "-2", ZEL_E_CHAR_RANGE, "Time Between Prompt"},
        {IDC_MENUPARM_WRONGANSWERS, "abc", ZEL_E_NUMBER_FORMAT, "Wrong Ans Repeat"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        MenuParmsRecord record = Sample();
        const MenuParmsRecord before = record;
        DialogDriver driver;
        bool open = false;
        HWND focus = nullptr, control = nullptr;
        RunMenu(&record, false, driver, [&](HWND hDlg) {
            SetText(hDlg, row.id, row.typed);
            CheckDlgButton(hDlg, IDC_MENUPARM_TOSSTYPEAHEAD, BST_CHECKED);
            Press(hDlg, IDOK);
            open = !Ended(hDlg);
            focus = GetFocus();
            control = GetDlgItem(hDlg, row.id);
            return IDCANCEL;
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(focus, control);
        const std::string expected =
            std::string(GetModelMessage(row.code)) + "\n Field: " + row.field + " Value: '" + row.typed;
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{expected});
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

TEST_F(ParmFormTest, MenuEditorCancelAndReadOnlyWriteNothing)
{
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        MenuParmsRecord record = Sample();
        const MenuParmsRecord before = record;
        DialogDriver driver;
        bool doneEnabled = true;
        RunMenu(&record, readOnly, driver, [&](HWND hDlg) {
            doneEnabled = Enabled(hDlg, IDOK);
            SetText(hDlg, IDC_MENUPARM_NOANSWERS, "9");
            CheckDlgButton(hDlg, IDC_MENUPARM_INTERRUPTMAIN, BST_CHECKED);
            if (readOnly) {
                Press(hDlg, IDOK);
                return Ended(hDlg) ? -1 : IDCANCEL;
            }
            return IDCANCEL;
        });
        EXPECT_EQ(doneEnabled, !readOnly);
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    }
}

// The picker's Setup gives a new variable its record with the defaults and
// opens the editor captioned with its name.
TEST_F(ParmFormTest, PickerSetupOpensTheMenuEditorOnANewRecord)
{
    Symbol* p = Var("Menu", 12);
    TGenericForm form(nullptr, "FAKE");
    form.Allowed1 = 1u << 12;
    form.Allowed2 = 0;
    form.AddStructs = 0;
    form.WholeArray = -1;
    DialogDriver driver;
    std::string caption;
    std::vector<std::string> shown;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == "Select Next Block") {
            EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "Menu"));
            Press(hDlg, IDC_VAR_SETUP);
            return IDCANCEL;
        }
        if (box.caption.rfind("Setup MenuParms", 0) == 0) {
            caption = box.caption;
            for (int id : {IDC_MENUPARM_NOANSWERS, IDC_MENUPARM_TIMEBETWEEN, IDC_MENUPARM_WRONGANSWERS})
                shown.push_back(Text(hDlg, id));
            SetText(hDlg, IDC_MENUPARM_WRONGANSWERS, "5");
            return IDOK;
        }
        return 0;
    });
    TVarPick picker(nullptr, "DIALOG_VAR", &form, 1, 0);
    picker.Execute();
    EXPECT_EQ(caption, "Setup MenuParms / Menu");
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "4000", "3"}));
    ASSERT_NE(p->Variable, nullptr);
    MenuParmsRecord record;
    std::memcpy(&record, p->Variable, sizeof record);
    EXPECT_EQ(record.NumNoAnswers, 3);
    EXPECT_EQ(record.NumWrongAnswers, 5);
    EXPECT_EQ(record.TimeBetween, 4000);
}

class ParmFormsScreenshotTest : public ParmFormTest {};

TEST_F(ParmFormsScreenshotTest, MenuTemplatesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    for (const char* name : {"DIALOG_MENUPARMS_NA2", "DIALOG_MENUPARMS"}) {
        MenuParmsRecord record = Sample();
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Menu Parameters")
                return 0;
            EXPECT_FALSE(qvtest::SaveScreenshot(name, hDlg).empty());
            return IDCANCEL;
        });
        TMenuParmForm form(nullptr, name, &record, false);
        form.Execute();
    }
}

}  // namespace
