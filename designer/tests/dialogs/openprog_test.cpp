// The Open Application dialog over a program folder of the test's own: the
// names it takes and refuses, the list's double click, and what the caller
// gets back.
#include <gmock/gmock.h>
#include <bwcc/bwcc.h>
#include <qvtest/dialogdriver.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/openprog.h"
#include "dlgtest.h"
#include "shellfolder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The caption tells the dialog itself from the message boxes it raises: the driver's callback
// answers a window with another caption with OK, and the last test picks the boxes out the same
// way.
const char kOpenCaption[] = "Open an application file";

class OpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BWCCRegister(GetModuleHandleA(nullptr));
        GetCurrentDirectoryA(MAX_PATH, m_cwd);
        folder = std::make_unique<shelltest::TempFolder>("qvopen");
        progDir.Set(folder->Path());
        // Each of these gets both files, so the list shows "SALES", a tab and "SALES line".
        // ABCDEFGH has exactly eight characters, the length a longer typed name is cut to.
        for (const char* name : {"SALES", "ABCDEFGH"}) {
            folder->Write(std::string(name) + ".ed", "");
            folder->Write(std::string(name) + ".dsc", std::string(name) + " line\r\n");
        }
        // A design file whose description file is gone.
        folder->Write("NODESC.ed", "");
    }
    void TearDown() override
    {
        // Goes back before the folder is released, as Windows does not remove a directory that is
        // a process's current one.
        SetCurrentDirectoryA(m_cwd);
        folder.reset();
    }

    // Runs AskOpenProgramName: the actions act on the dialog one after the
    // other while it stays open (whether it did is kept after each), then
    // Cancel; message boxes are recorded and answered with OK.
    int Run(const std::vector<std::function<void(HWND)>>& actions)
    {
        // The buffer starts full of 'x', so an empty name after Cancel shows that the dialog wrote
        // the terminator itself. The resize below cuts the string at that terminator.
        name.assign(32, 'x');
        openAfter.clear();
        lines.clear();
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
            if (record.caption != kOpenCaption)
                return IDOK;
            lines = dlgtest::Lines(GetDlgItem(hDlg, IDC_OPENPROG_LIST));
            // The first action that closes the dialog ends the run: its false is kept, the later
            // actions are not run on a dead window, and -1 is returned in place of a button.
            for (const auto& action : actions) {
                action(hDlg);
                openAfter.push_back(IsWindow(hDlg) && IsWindowVisible(hDlg));
                if (!openAfter.back())
                    return -1;
            }
            return IDCANCEL;
        });
        const int result = AskOpenProgramName(nullptr, &name[0]);
        name.resize(std::strlen(name.c_str()));
        return result;
    }

    static std::function<void(HWND)> TypeAndOk(const std::string& text)
    {
        // The click is sent, not posted, so OK and any message box it raises are over when the
        // action returns and Run can look whether the dialog is still open.
        return [text](HWND hDlg) {
            dlgtest::Type(GetDlgItem(hDlg, IDC_OPENPROG_NAME), text);
            SendMessageA(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
        };
    }
    static std::function<void(HWND)> DoubleClick(const std::string& line)
    {
        return [line](HWND hDlg) { dlgtest::DoubleClickLine(hDlg, IDC_OPENPROG_LIST, line); };
    }
    std::vector<std::string> Boxes() const { return dlgtest::BoxTexts(driver.Records(), kOpenCaption); }

    qvtest::DialogDriver driver;
    shelltest::SavedValue progDir{"ProgDir"};
    std::unique_ptr<shelltest::TempFolder> folder;
    std::string name;
    std::vector<bool> openAfter;
    std::vector<std::string> lines;

private:
    char m_cwd[MAX_PATH] = {};
};

}  // namespace

TEST_F(OpenDialogTest, ListsTheFolderAsTheSaveDialogDoes)
{
    // With no actions Run goes straight to Cancel: the result is 0 and the name comes back empty.
    EXPECT_EQ(Run({}), 0);
    // The lines come sorted by name, though SALES was written first. NODESC keeps its tab with
    // nothing after it.
    EXPECT_THAT(lines, ElementsAre("ABCDEFGH\tABCDEFGH line", "NODESC\t", "SALES\tSALES line"));
    EXPECT_EQ(name, "");
}

TEST_F(OpenDialogTest, NamesAndLinesTheDialogTakesOrRefuses)
{
    // openAfter holds one entry for each action that ran. The NODESC row has true for the refusal,
    // which also gives the one box, then false for SALES, which closes the dialog with 1.
    const struct Row {
        const char* what;
        std::vector<std::function<void(HWND)>> actions;
        std::vector<bool> openAfter;
        std::vector<std::string> boxes;
        int result;
        const char* name;
    } rows[] = {
        {"a typed name", {TypeAndOk("sales")}, {false}, {}, 1, "sales.ed"},
        {"ten characters typed: the first eight", {TypeAndOk("ABCDEFGHIJ")}, {false}, {}, 1, "ABCDEFGH.ed"},
        {"no description file, then another name",
         {TypeAndOk("NODESC"), TypeAndOk("SALES")},
         {true, false},
         {"That file does not exist."},
         1,
         "SALES.ed"},
        {"unknown, then Cancel", {TypeAndOk("nothere")}, {true}, {"That file does not exist."}, 0, ""},
        {"refused names", {TypeAndOk("con"), TypeAndOk("a.b"), TypeAndOk(""), TypeAndOk("..\\x")},
         {true, true, true, true},
         {"Invalid filename.", "Invalid filename.", "Invalid filename.", "Invalid filename."},
         0,
         ""},
        {"double click on a program with its description", {DoubleClick("SALES\tSALES line")}, {false}, {}, 1,
         "SALES.ed"},
        {"double click on a program without one", {DoubleClick("NODESC\t")}, {true}, {"That file does not exist."},
         0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Run resets the name, the lines and openAfter, but not the driver's records: without this
        // a row would also see the boxes of the rows before it.
        driver.Clear();
        EXPECT_EQ(Run(row.actions), row.result);
        EXPECT_EQ(openAfter, row.openAfter);
        EXPECT_EQ(Boxes(), row.boxes);
        EXPECT_EQ(name, row.name);
    }
}

TEST_F(OpenDialogTest, RefusalsShowTheErrorIconOverTheDialog)
{
    EXPECT_EQ(Run({TypeAndOk("nothere")}), 0);
    std::vector<qvtest::BoxRecord> boxes;
    for (const auto& record : driver.Records())
        if (record.caption != kOpenCaption)
            boxes.push_back(record);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(boxes[0].caption, "Flowsmith");
    EXPECT_THAT(boxes[0].buttons, ElementsAre(IDOK));
}
