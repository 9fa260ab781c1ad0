// "Custom PowerBlocks" as the user drives it through ZelCustomPowerBlockCommand:
// adding names (and the names it refuses), deleting, and picking the one to
// edit, which opens the editor.
#include "dialogs/addpb.h"

#include <qvedit/qvedit.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blocktest.h"
#include "buttonclick.h"
#include "dialogs/addpbids.h"
#include "model/custom.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/state.h"
#include "zelapi.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Reads the entries through the list box itself, so the result has the order the user sees.
std::vector<std::string> ListLines(HWND hDlg)
{
    HWND list = GetDlgItem(hDlg, IDC_ADDPB_LIST);
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is given no buffer size, so the array must hold the longest entry and its
        // terminator; the longest name these tests add has 15 characters.
        char text[64] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

// LB_GETCURSEL gives LB_ERR (-1) when nothing is selected, so a caller that uses the result as an
// index needs a selection first.
int SelectedAddPBLine(HWND hDlg)
{
    return static_cast<int>(SendDlgItemMessageA(hDlg, IDC_ADDPB_LIST, LB_GETCURSEL, 0, 0));
}

void AddName(HWND hDlg, const char* name)
{
    SetDlgItemTextA(hDlg, IDC_ADDPB_NAME, name);
    ClickButton(hDlg, IDC_ADDPB_ADD);
}

// LB_SELECTSTRING matches by prefix and ignores case; -1 makes it search from the top. "Audit" and
// "Billing" differ in their first letter, so the match is unambiguous.
void SelectAddPBName(HWND hDlg, const char* name)
{
    SendDlgItemMessageA(hDlg, IDC_ADDPB_LIST, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
}

class AddPBTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // Billing goes in before Audit, so a list that reads Audit, Billing is not simply in the
        // order of insertion.
        ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Billing", m_pProgram, nullptr), 0);
        ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Audit", m_pProgram, nullptr), 0);
    }
    void TearDown() override
    {
        // The editor can outlive the command that opened it. SendMessage returns only after
        // WM_CLOSE is handled, so the window gets the message before the base teardown starts.
        if (m_pProgram->m_bCustomEditorOpen)
            SendMessageA(static_cast<HWND>(g_Model.pCustomBlockEditor), WM_CLOSE, 0, 0);
        BlockTest::TearDown();
    }
    // Looks the name up afresh on each call; null means the program has no such entry, which is
    // how the tests check a deletion.
    CustomBlockName* Entry(const char* name) { return FindCustomBlockName(m_pProgram->m_pCustomNames, name); }
};

// All rows are tried in one run of the dialog. Refusals collect in boxes in row order, and the
// same table is walked again afterwards to match them.
TEST_F(AddPBTest, NamesAreAddedOrRefusedWithTheModelsText)
{
    Add("Count");  // a variable
    ASSERT_NE(NewStructureType("Point", 0, 0, m_pProgram, 0), nullptr);
    struct Row {
        const char* name;
        int code;  // 0: added
    };
    // The two long names sit on either side of the limit: 15 characters are accepted, 16 refused.
    // The invalid name comes last, after the one that succeeds, so the handler can check that a
    // refusal keeps both the selection and the typed text.
    const Row rows[] = {
        {"Count", ZEL_E_NAME_IN_USE},     {"Point", ZEL_E_STRUCT_EXISTS},
        {"Billing", ZEL_E_CUSTOM_EXISTS}, {"Sixteen_letters_", ZEL_E_NAME_TOO_LONG},
        {"Fifteen_letters", 0},           {"Not valid", ZEL_E_INVALID_NAME},
    };
    std::vector<std::string> before, after;
    std::vector<BoxRecord> boxes;
    DialogDriver driver;
    // The handler is called for the dialog and for the message boxes it raises; the caption tells
    // them apart.
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Custom PowerBlocks") {
            boxes.push_back(box);
            return 0;
        }
        before = ListLines(hDlg);
        EXPECT_EQ(SelectedAddPBLine(hDlg), 0);
        for (const Row& row : rows)
            AddName(hDlg, row.name);
        after = ListLines(hDlg);
        EXPECT_EQ(after[static_cast<size_t>(SelectedAddPBLine(hDlg))], "Fifteen_letters") << "the name added is selected";
        EXPECT_EQ(DialogDriver::WindowText(GetDlgItem(hDlg, IDC_ADDPB_NAME)), "Not valid") << "kept when refused";
        return IDOK;
    });
    ZelCustomPowerBlockCommand();
    EXPECT_EQ(before, (std::vector<std::string>{"Audit", "Billing"}));
    EXPECT_EQ(after, (std::vector<std::string>{"Audit", "Billing", "Fifteen_letters"}));
    // Six rows less the accepted one leave five boxes. The loop below indexes boxes, so a wrong
    // count has to stop the test here.
    ASSERT_EQ(boxes.size(), 5u);
    size_t box = 0;
    for (const Row& row : rows) {
        // An accepted name raised no box, so the box index must not move for it.
        if (row.code == 0)
            continue;
        SCOPED_TRACE(row.name);
        EXPECT_EQ(boxes[box].text, GetModelMessage(row.code));
        EXPECT_EQ(boxes[box].caption, "");
        EXPECT_EQ(boxes[box].icon, static_cast<UINT>(MB_ICONHAND));
        ++box;
    }
    EXPECT_NE(Entry("Fifteen_letters"), nullptr);
    EXPECT_EQ(m_pProgram->m_bCustomEditorOpen, 0) << "Done picks nothing: no editor";
    EXPECT_EQ(g_Model.pEditedCustomBlock, nullptr);
}

TEST_F(AddPBTest, DeleteAsksAndRefusesANameInUse)
{
    // Setting the count by hand puts Billing in use without building a block that refers to it.
    Entry("Billing")->UseCount = 1;
    std::vector<BoxRecord> boxes;
    std::vector<std::string> after;
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Custom PowerBlocks") {
            boxes.push_back(box);
            // The current box is already in the vector, so size 2 means the first question, after
            // the in-use refusal. It is answered No; the repeated question arrives at size 3 and
            // gets 0, which works as Yes, since Audit is gone afterwards.
            return box.text == "Delete Audit ?" && boxes.size() == 2 ? IDNO : 0;
        }
        SelectAddPBName(hDlg, "Billing");
        ClickButton(hDlg, IDC_ADDPB_DELETE);  // in use
        SelectAddPBName(hDlg, "Audit");
        ClickButton(hDlg, IDC_ADDPB_DELETE);  // answered No
        // No selection is made before this click: after a No, Audit must still be the selected
        // line.
        ClickButton(hDlg, IDC_ADDPB_DELETE);  // answered Yes
        after = ListLines(hDlg);
        EXPECT_EQ(SelectedAddPBLine(hDlg), 0);
        // Index -1 clears the selection, so Delete and Setup must both answer with the "must
        // select" message.
        SendDlgItemMessageA(hDlg, IDC_ADDPB_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        ClickButton(hDlg, IDC_ADDPB_DELETE);  // nothing selected
        ClickButton(hDlg, IDC_ADDPB_SETUP);   // nothing selected
        return IDOK;
    });
    ZelCustomPowerBlockCommand();
    EXPECT_EQ(after, std::vector<std::string>{"Billing"});
    // One refusal, two questions and two "must select" messages, in the order of the clicks.
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].text, "Can not delete this Custom PowerBlock because it is in use");
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(boxes[1].text, "Delete Audit ?");
    EXPECT_EQ(boxes[1].icon, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(boxes[1].buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(boxes[2].text, "Delete Audit ?");
    EXPECT_EQ(boxes[3].text, "You must select a PowerBlock type");
    EXPECT_EQ(boxes[4].text, "You must select a PowerBlock type");
    EXPECT_EQ(Entry("Audit"), nullptr);
    EXPECT_NE(Entry("Billing"), nullptr);
}

// Setup picks the selected name; the editor opens on it once the list is closed.
TEST_F(AddPBTest, SetupOpensTheEditorOnThePickedName)
{
    // The entry keeps this malloc block and the test does not free it. OTrace("bill") has 14
    // characters, so 16 bytes hold it with its terminator.
    Entry("Billing")->Text = static_cast<char*>(std::malloc(16));
    std::strcpy(Entry("Billing")->Text, "OTrace(\"bill\")");
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        EXPECT_EQ(box.caption, "Custom PowerBlocks");
        SelectAddPBName(hDlg, "Billing");
        ClickButton(hDlg, IDC_ADDPB_SETUP);
        // No button id is returned here, because the Setup click is what ends the dialog.
        return -1;
    });
    ZelCustomPowerBlockCommand();
    // The checks below use the editor's window handle, so they make sense only if it opened.
    ASSERT_EQ(m_pProgram->m_bCustomEditorOpen, 1);
    EXPECT_EQ(g_Model.pEditedCustomBlock, Entry("Billing"));
    HWND editor = static_cast<HWND>(g_Model.pCustomBlockEditor);
    char caption[64];
    GetWindowTextA(editor, caption, sizeof caption);
    EXPECT_STREQ(caption, "Custom PowerBlock / Billing");
    EXPECT_EQ(DialogDriver::WindowText(FindWindowExA(editor, nullptr, "Edit", nullptr)), "OTrace(\"bill\")");
    // While it is open the list is refused.
    driver.OnDialog(nullptr);
    ZelCustomPowerBlockCommand();
    // Records accumulate across both commands: index 0 is the list from the first, index 1 the
    // refusal from the second.
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_EQ(driver.Records()[1].text,
              "You must first close the outstanding edit window before performing this operation");
}

TEST_F(AddPBTest, TheHelpContextIsTheListsTopic)
{
    // The dialog is only constructed, not run, so the context must be set by then.
    TAddPB dialog(nullptr, m_pProgram, g_Model.pModelModule);
    // Without this check, the comparison below would also pass if both sides were 0.
    EXPECT_GT(dialog.HelpContext, 0);
    EXPECT_EQ(dialog.HelpContext, FindHelpID("Custom PowerBlocks"));
}

TEST_F(AddPBTest, ListAndEditorScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // The three lines take 49 characters with their newlines, 50 bytes with the terminator.
    Entry("Billing")->Text = static_cast<char*>(std::malloc(64));
    std::strcpy(Entry("Billing")->Text, "Count := Count + 1\nOTrace(\"billed\")\nOTrace(1,,2)\n");
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        // The name is typed but not added, so the picture shows a filled entry field while the
        // list stays as it was.
        SetDlgItemTextA(hDlg, IDC_ADDPB_NAME, "Refund");
        SelectAddPBName(hDlg, "Billing");
        EXPECT_FALSE(qvtest::SaveScreenshot("custom_powerblocks", hDlg).empty());
        ClickButton(hDlg, IDC_ADDPB_SETUP);
        return -1;
    });
    ZelCustomPowerBlockCommand();
    ASSERT_EQ(m_pProgram->m_bCustomEditorOpen, 1);
    HWND editor = static_cast<HWND>(g_Model.pCustomBlockEditor);
    CGotoLine(editor, 3);
    // Paints any pending update at once, as no message loop runs here before the picture is taken.
    UpdateWindow(editor);
    EXPECT_FALSE(qvtest::SaveScreenshot("custom_powerblock_editor", editor).empty());
}

}  // namespace
