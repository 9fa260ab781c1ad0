// Dialogs and their controls, driven by messages as a user would drive them.
#include <gtest/gtest.h>

#include <bwcc/bwcc.h>
#include <owl/control.h>
#include <owl/dialog.h>
#include <owl/module.h>

#include <cstring>
#include <string>
#include <vector>

#include "qvtest/dialogdriver.h"
#include "qvtest/screenshot.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Collects, in call order, what the overridden methods and handlers below report while a dialog
// runs, so that a test can compare a whole run with one expected list. The test lambdas run inside
// Execute(), so entries from a nested dialog fall between those of the outer one. It is shared by
// the tests, and the fixture empties it before each of them.
std::vector<std::string> g_events;

// The record copied into the dialog at setup and back on OK. Its one field matches the edit
// control, which is built with the field's size: 20 bytes hold 19 characters and the terminator.
struct TransferBuffer {
    char name[20];
};

// Logs the group's notification together with the button's state at that moment, which shows that
// the button is already checked when the group hears of it.
class GroupProbe : public TGroupBox {
public:
    GroupProbe(TWindow* parent, int id) : TGroupBox(parent, id) {}
    void SelectionChanged(int id) override
    {
        g_events.push_back("SelectionChanged " + std::to_string(id) + " checked " +
                           std::to_string(IsDlgButtonChecked(Parent->GetHandle(), id)));
    }
};

// The dialog of every control kind, bound to its template.
class AllControls : public TDialog {
public:
    AllControls(TWindow* parent = nullptr) : TDialog(parent, "ALLCONTROLS")
    {
        // The controls take this dialog as parent and bind by id to the template's items. The
        // group has to exist before the radio buttons, because its pointer is passed to them.
        edit = new TEdit(this, 101, sizeof(TransferBuffer::name));
        label = new TStatic(this, 102);
        inner = new TButton(this, 103);
        check = new TCheckBox(this, 104);
        group = new GroupProbe(this, 107);
        first = new TRadioButton(this, 105, group);
        second = new TRadioButton(this, 106, group);
        list = new TListBox(this, 108);
        combo = new TComboBox(this, 109);
        scroll = new TScrollBar(this, 110);
    }
    // Reached on OK but not on Cancel. Returning false keeps the dialog open, and the refusal is
    // logged under a different text so that a test can tell the two apart.
    bool CanClose() override
    {
        g_events.push_back(refuse ? "CanClose refused" : "CanClose");
        return !refuse;
    }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Logged before the base class handles the message, so this entry comes ahead of the one
        // from SetupWindow.
        if (msg == WM_INITDIALOG)
            g_events.push_back("WindowProc WM_INITDIALOG");
        return TDialog::WindowProc(msg, wParam, lParam);
    }
    void SetupWindow() override
    {
        // The base call comes first because the scroll bar needs its window before a range can be
        // set on it. With a range of 0 to 100 and a line step of 5, one line down from 0 gives 5.
        TDialog::SetupWindow();
        scroll->SetRange(0, 100);
        scroll->LineMagnitude = 5;
        g_events.push_back("SetupWindow");
    }
    void Inner()
    {
        // Execute() does not return until the inner dialog ends, so the entry is written after
        // everything logged during its run. Ending with IDOK, which is 1, it reads "inner 1".
        TDialog dialog(this, MAKEINTRESOURCEA(200));
        g_events.push_back("inner " + std::to_string(dialog.Execute()));
    }
    LRESULT ClosePicker(WPARAM, LPARAM)
    {
        g_events.push_back("2032");
        return 0;
    }
    void EvVScroll(UINT, UINT, HWND) {}
    void EvHScroll(UINT code, UINT, HWND)
    {
        // Reads the position from the control's object and not from the message, so the entry
        // shows where the thumb stands by the time the dialog is told.
        g_events.push_back("HScroll " + std::to_string(code) + " at " + std::to_string(scroll->GetPosition()));
    }

    TEdit* edit;
    TStatic* label;
    TButton* inner;
    TCheckBox* check;
    GroupProbe* group;
    TRadioButton *first, *second;
    TListBox* list;
    TComboBox* combo;
    TScrollBar* scroll;
    // Read on each CanClose call, so a test can change it while the dialog is running.
    bool refuse = false;

    DECLARE_RESPONSE_TABLE(AllControls);
};

// Routes the button with id 103, message 2032 and horizontal scrolling to the methods above. A
// handler without an entry here is not called through this table.
DEFINE_RESPONSE_TABLE1(AllControls, TDialog)
    EV_COMMAND(103, Inner),
    EV_MESSAGE(2032, ClosePicker),
    EV_WM_HSCROLL,
END_RESPONSE_TABLE;

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BWCCRegister(nullptr);
        g_events.clear();
    }
};

std::string Text(HWND h) { return DialogDriver::WindowText(h); }

TEST_F(DialogTest, TransferInAndOutOnOk)
{
    AllControls dialog;
    TransferBuffer buffer;
    std::strcpy(buffer.name, "initial");
    dialog.SetTransferBuffer(&buffer);
    DialogDriver driver;
    std::string seen;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        // Read while the window exists, since the handle is gone once Execute() returns. It proves
        // that the buffer was copied in before the driver got the dialog.
        seen = Text(GetDlgItem(hDlg, 101));
        SetDlgItemTextA(hDlg, 101, "a name far longer than the buffer");
        return IDOK;
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(seen, "initial");
    // 19 characters survive, the last being the "t" of "than", which leaves the 20th byte for the
    // terminator.
    EXPECT_STREQ(buffer.name, "a name far longer t") << "cut to the text limit";
    EXPECT_EQ(dialog.GetHandle(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"WindowProc WM_INITDIALOG", "SetupWindow", "CanClose"}));
}

TEST_F(DialogTest, CancelDiscards)
{
    AllControls dialog;
    TransferBuffer buffer;
    std::strcpy(buffer.name, "kept");
    dialog.SetTransferBuffer(&buffer);
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        SetDlgItemTextA(hDlg, 101, "typed");
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_STREQ(buffer.name, "kept");
    EXPECT_EQ(g_events, (std::vector<std::string>{"WindowProc WM_INITDIALOG", "SetupWindow"})) << "Cancel asks nobody";
}

TEST_F(DialogTest, RefusedCanCloseKeepsTheDialogOpen)
{
    AllControls dialog;
    dialog.refuse = true;
    DialogDriver driver;
    bool stillOpen = false;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        // The click is sent, not posted, so CanClose has already refused when the next line looks
        // at the window.
        SendDlgItemMessageA(hDlg, IDOK, BM_CLICK, 0, 0);
        stillOpen = IsWindowVisible(hDlg) && TWindow::GetWindowPtr(hDlg) == &dialog;
        // Lets the IDOK returned below close the dialog; that second attempt logs the plain
        // "CanClose".
        dialog.refuse = false;
        return IDOK;
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(g_events, (std::vector<std::string>{"WindowProc WM_INITDIALOG", "SetupWindow", "CanClose refused", "CanClose"}));
}

TEST_F(DialogTest, ModalInsideModalWithAPostedMessageToTheOuter)
{
    AllControls dialog;
    DialogDriver driver;
    // Called for both dialogs, which the caption tells apart. The call for the outer one is still
    // waiting in its click when the call for the inner one begins.
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == "All controls") {
            SendDlgItemMessageA(hDlg, 103, BM_CLICK, 0, 0);  // runs the inner dialog to its end
            g_events.push_back("outer again");
            return IDCANCEL;
        }
        // The inner dialog's loop delivers what is posted to the outer one,
        // before its own OK, which is posted after it.
        PostMessageA(GetParent(hDlg), 2032, 0, 0);
        // Ends the inner dialog through its own message queue, so the handler returns -1 instead
        // of a button id.
        PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
        return -1;
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_EQ(driver.Records()[0].caption, "Inner") << "recorded when answered: the inner one first";
    EXPECT_EQ(g_events, (std::vector<std::string>{"WindowProc WM_INITDIALOG", "SetupWindow", "2032", "inner 1", "outer again"}));
}

TEST_F(DialogTest, ControlsWorkThroughTheirObjects)
{
    AllControls dialog;
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        dialog.label->SetText("Label");
        EXPECT_EQ(Text(GetDlgItem(hDlg, 102)), "Label");
        dialog.check->Check();
        EXPECT_EQ(dialog.check->GetCheck(), UINT(BST_CHECKED));
        dialog.check->Toggle();
        EXPECT_EQ(dialog.check->GetCheck(), UINT(BST_UNCHECKED));

        // A real click, unlike the Check() call above, to exercise the path from the radio button
        // to its group's SelectionChanged.
        SendDlgItemMessageA(hDlg, 106, BM_CLICK, 0, 0);

        for (const char* s : {"Alpha", "Beta", "Betamax"})
            dialog.list->AddString(s);
        dialog.list->SetItemData(1, 42);
        // A prefix search that stops at the first match, so "Bet" gives Beta at 1 and not Betamax
        // at 2.
        EXPECT_EQ(dialog.list->FindString("Bet"), 1);
        EXPECT_EQ(dialog.list->FindExactString("Betamax"), 2);
        EXPECT_EQ(dialog.list->GetItemData(1), 42);
        dialog.list->SetSelIndex(2);
        char item[32];
        dialog.list->GetString(item, dialog.list->GetSelIndex());
        EXPECT_STREQ(item, "Betamax");

        dialog.combo->AddString("Low");
        dialog.combo->AddString("Medium");
        // Selects by prefix and returns the index; the text read back is the whole item.
        EXPECT_EQ(dialog.combo->SetSelString("Med"), 1);
        char text[32];
        dialog.combo->GetText(text, sizeof text);
        EXPECT_STREQ(text, "Medium");

        dialog.edit->SetText("line one");
        char line[4];
        // Four bytes take three characters and a terminator, so "line one" comes back as "lin" and
        // the count is 3.
        EXPECT_EQ(dialog.edit->GetLine(line, sizeof line, 0), 3);
        EXPECT_STREQ(line, "lin");

        // The bar moves its thumb before the dialog's handler sees the request.
        SendMessageA(hDlg, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, 110)));
        // The range's upper end, 100, becomes the position. The two requests are logged with their
        // codes, SB_LINEDOWN as 1 and SB_BOTTOM as 7.
        SendMessageA(hDlg, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, 110)));
        return IDCANCEL;
    });
    dialog.Execute();
    EXPECT_EQ(g_events, (std::vector<std::string>{"WindowProc WM_INITDIALOG", "SetupWindow", "SelectionChanged 106 checked 1", "HScroll 1 at 5",
                                                  "HScroll 7 at 100"}));
}

TEST_F(DialogTest, ModuleRunsADialogAndLeavesTheObjectToTheCaller)
{
    TModule module("tests", GetModuleHandleA(nullptr));
    // Allocated on the heap to show that ExecDialog destroys the window but not the object, which
    // is still read afterwards and deleted here.
    auto* dialog = new AllControls;
    TransferBuffer buffer;
    std::strcpy(buffer.name, "x");
    dialog->SetTransferBuffer(&buffer);
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        SetDlgItemTextA(hDlg, 101, "kept after the run");
        return IDOK;
    });
    EXPECT_EQ(module.ExecDialog(dialog), IDOK);
    EXPECT_STREQ(buffer.name, "kept after the run");
    EXPECT_EQ(dialog->GetHandle(), nullptr);
    delete dialog;
    // A null dialog gives -1, the same result as a dialog that could not be run.
    EXPECT_EQ(module.ExecDialog(nullptr), -1);
}

TEST_F(DialogTest, MissingTemplateRunsNothing)
{
    DialogDriver driver;
    TDialog dialog(nullptr, "NO_SUCH_TEMPLATE");
    EXPECT_EQ(dialog.Execute(), -1);
    EXPECT_FALSE(dialog.Create());
    // No dialog reached the driver, so neither attempt put a window up.
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(DialogTest, ModelessDialogByNumericIdFromAModule)
{
    TModule module("tests", GetModuleHandleA(nullptr));
    TDialog dialog(nullptr, MAKEINTRESOURCEA(200), &module);
    ASSERT_TRUE(dialog.Create());
    ASSERT_NE(dialog.GetHandle(), nullptr);
    EXPECT_FALSE(dialog.IsModal());
    // Built by hand because no message loop runs in this test; the Tab key is passed straight to
    // the dialog.
    MSG tab = {dialog.GetHandle(), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(dialog.PreProcessMsg(tab)) << "its keys are the dialog manager's";
    // Sent directly, so the window is destroyed before the call returns and the handle can be
    // checked at once.
    dialog.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(dialog.GetHandle(), nullptr);
}

TEST_F(DialogTest, AllControlsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    AllControls dialog;
    TransferBuffer buffer;
    std::strcpy(buffer.name, "Main menu");
    dialog.SetTransferBuffer(&buffer);
    DialogDriver driver;
    std::string path;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        dialog.label->SetText("Name:");
        dialog.check->Check();
        dialog.first->Check();
        for (const char* s : {"Announcement", "Menu", "Transfer"})
            dialog.list->AddString(s);
        dialog.list->SetSelIndex(1);
        dialog.combo->AddString("English");
        dialog.combo->SetSelIndex(0);
        dialog.scroll->SetPosition(30);
        // Taken inside the handler, while the filled dialog is still on screen. The path is
        // checked after the run, and an empty one fails the test.
        path = qvtest::SaveScreenshot("owl_all_controls", hDlg);
        return IDCANCEL;
    });
    dialog.Execute();
    EXPECT_FALSE(path.empty());
}

}  // namespace
