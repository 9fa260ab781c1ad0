// The Save Application dialog as a real window over a program folder of the
// test's own: the names it refuses, the overwrite question, the list of the
// folder's programs, what the caller gets back, and a screenshot.
#include <gmock/gmock.h>
#include <bwcc/bwcc.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <qvedit/qvedit.h>
#include <winhelp/helplog.h>
#include <qvtest/helprecorder.h>

#include <windows.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/saveprog.h"
#include "shellfolder.h"

using ::testing::ElementsAre;

namespace {

// Drives the modal Save Application dialog over a temporary program folder and checks its result,
// the name and path handed back, the message boxes and the files left on disk. Run gives the
// driver one callback that serves both the dialog and the boxes raised from it, then blocks in
// AskSaveProgramName until the dialog ends. What happened stays in the fixture's fields, which the
// next Run starts afresh, while files in the folder last for the whole test. ProgDir must name
// that folder before the first Run, which SetUp sees to.
const char kCaption[] = "Save application file";

struct Attempt {
    std::string name;  // typed key by key
    std::string description;
};

class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BWCCRegister(GetModuleHandleA(nullptr));
        GetCurrentDirectoryA(MAX_PATH, m_cwd);
        folder = std::make_unique<shelltest::TempFolder>("qvsaveas");
        progDir.Set(folder->Path());
    }
    void TearDown() override
    {
        // Windows does not remove a directory that is a process's current one, so the old
        // directory comes back before the folder goes.
        SetCurrentDirectoryA(m_cwd);
        folder.reset();
    }

    // Runs AskSaveProgramName: the attempts are typed and OK pressed one
    // after the other while the dialog stays open, then Cancel; message
    // boxes are recorded and get the planned answers (OK when none is left).
    int Run(const std::vector<Attempt>& attempts, std::deque<int> answers = {},
            const std::function<void(HWND)>& look = nullptr)
    {
        // The filler shows whether the dialog wrote to the buffers: had it left them alone on
        // Cancel, name would still hold 128 x's instead of the empty string the tests expect.
        name.assign(128, 'x');
        path.assign(QV_PATH_SIZE, 'x');
        boxes.clear();
        openAfter.clear();
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
            // Only the dialog has this caption; whatever else opens is taken for a message box and
            // uses up one planned answer.
            if (record.caption != kCaption) {
                boxes.push_back(record);
                if (answers.empty())
                    return IDOK;
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            }
            if (look)
                look(hDlg);
            for (const Attempt& attempt : attempts) {
                Type(GetDlgItem(hDlg, IDC_SAVEAS_NAME), attempt.name);
                SetDlgItemTextA(hDlg, IDC_SAVEAS_DESCRIPTION, attempt.description.c_str());
                // SendMessage returns once the click is handled, with any message box it raised
                // already answered, so the dialog's state can be read on the next line.
                SendMessageA(GetDlgItem(hDlg, IDOK), BM_CLICK, 0, 0);
                // A dialog that has ended may be hidden but not yet destroyed, so it counts as
                // open only when it both exists and is visible.
                openAfter.push_back(IsWindow(hDlg) && IsWindowVisible(hDlg));
                // An accepted name has closed the dialog: the attempts left are dropped, and no
                // Cancel is asked for.
                if (!openAfter.back())
                    return -1;
            }
            return IDCANCEL;
        });
        const int result = AskSaveProgramName(nullptr, &name[0], &path[0]);
        // Cuts the buffer at the zero byte the dialog wrote, so that the tests can compare it as a
        // plain string.
        name.resize(std::strlen(name.c_str()));
        path.resize(std::strlen(path.c_str()));
        return result;
    }

    // Sends characters one at a time because an edit control applies its length limit to typing
    // but not to SetWindowText. The cast keeps a character above 127 from being sign-extended.
    static void Type(HWND hEdit, const std::string& text)
    {
        SetWindowTextA(hEdit, "");
        for (char c : text)
            SendMessageA(hEdit, WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : boxes)
            texts.push_back(box.text);
        return texts;
    }

    qvtest::DialogDriver driver;
    // Made before SetUp changes the value and destroyed after TearDown, so the machine's own
    // ProgDir is back once the fixture is gone.
    shelltest::SavedValue progDir{"ProgDir"};
    std::unique_ptr<shelltest::TempFolder> folder;
    std::string name, path;
    std::vector<qvtest::BoxRecord> boxes;
    std::vector<bool> openAfter;  // whether the dialog stayed open after each OK

private:
    char m_cwd[MAX_PATH] = {};
};

// Device names count only as a whole and in either case: "con" and "CON" are refused, "console"
// passes. A space is allowed, a dot is not.
TEST(ProgramNameTest, RefusesWhatTheFolderCannotTakeAndDeviceNames)
{
    struct Row {
        const char* name;
        bool valid;
    } rows[] = {
        {"a.b", false}, {"", false},      {"con", false},     {"CON", false},   {"lpt1", false}, {"aux", false},
        {"a*b", false}, {"a+b", false},   {"a,b", false},     {"a/b", false},   {"a:b", false},  {"a;b", false},
        {"a<b", false}, {"a=b", false},   {"a>b", false},     {"a?b", false},   {"a\\b", false}, {"a|b", false},
        {"a\"b", false}, {"a b", true},   {"main", true},     {"console", true}, {"x1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsValidProgramName(row.name), row.valid);
    }
    EXPECT_FALSE(IsValidProgramName(nullptr));
}

TEST_F(SaveDialogTest, RefusedNamesSayInvalidFilenameAndKeepTheDialogOpen)
{
    for (const char* refused : {"a.b", "", "con"}) {
        SCOPED_TRACE(refused);
        // The refused OK leaves the dialog up, so it is Run's Cancel that ends it with 0 and two
        // empty strings.
        EXPECT_EQ(Run({{refused, "Refused"}}), 0);
        EXPECT_THAT(openAfter, ElementsAre(true));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Invalid filename.");
        EXPECT_EQ(boxes[0].caption, "Flowsmith");
        EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONHAND));
        EXPECT_EQ(name, "");
        EXPECT_EQ(path, "");
    }
    // Nothing was written for any of them.
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(folder->PathOf("*.dsc").c_str(), &fd);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE);
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
}

TEST_F(SaveDialogTest, AcceptedNamesGiveTheFileNameThePathAndTheDescription)
{
    struct Row {
        const char* typed;
        const char* saved;  // the edit takes eight characters
    } rows[] = {{"a b", "a b"}, {"abcdefghi", "abcdefgh"}, {"Main", "Main"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(Run({{row.typed, "What it does"}}), 1);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(name, std::string(row.saved) + ".ed");
        EXPECT_EQ(path, folder->PathOf(std::string(row.saved) + ".ed"));
        // The description and its terminating zero byte.
        EXPECT_EQ(folder->Read(std::string(row.saved) + ".dsc"), std::string("What it does") + '\0');
    }
}

TEST_F(SaveDialogTest, TheOverwriteQuestionYesReplacesNoAsksAgainCancelCancels)
{
    struct Row {
        const char* answer;
        int button;
        int result;
        const char* savedName;
        const char* oldDescription;  // what old.dsc holds afterwards
        // Stands for old.ed as well as old.bak: the two are kept or deleted together.
        bool oldBackupKept;
    } rows[] = {
        {"Yes", IDYES, 1, "old.ed", "New text", false},
        {"No, then another name", IDNO, 1, "fresh.ed", "Old text", true},
        {"Cancel", IDCANCEL, 0, "", "Old text", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        // The rows share one folder, so what an earlier row left under "fresh" is cleared and
        // old's files are made again.
        DeleteApplicationFiles("fresh");
        // Begins like old's own files, so a delete by a pattern such as "old.*" would take it too.
        folder->Write("old.x.ed", "other");
        folder->Write("old.x.BAK", "other");
        folder->Write("old.ed", "design");
        folder->Write("old.bak", "backup");
        DeleteFileA(folder->PathOf("old.dsc").c_str());
        ASSERT_TRUE(CreateProgramDescription("old", "Old text"));
        std::vector<Attempt> attempts = {{"old", "New text"}};
        // The No row types twice: "old" raises the question and the dialog stays open, then
        // "fresh" is accepted without a second box, which gives result 1 and "fresh.ed".
        if (row.button == IDNO)
            attempts.push_back({"fresh", "Fresh text"});
        EXPECT_EQ(Run(attempts, {row.button}), row.result);
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "That file already exists. Do you wish to overwrite it?");
        EXPECT_EQ(boxes[0].caption, "Warning");
        EXPECT_THAT(boxes[0].buttons, ElementsAre(IDYES, IDNO, IDCANCEL));
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(openAfter.front(), row.button == IDNO);
        EXPECT_EQ(name, row.savedName);
        EXPECT_EQ(folder->Read("old.dsc"), std::string(row.oldDescription) + '\0');
        EXPECT_EQ(folder->Exists("old.bak"), row.oldBackupKept);
        EXPECT_EQ(folder->Exists("old.ed"), row.oldBackupKept);
        // Another application's files, named "old.x", are never old's.
        EXPECT_EQ(folder->Read("old.x.ed"), "other");
        EXPECT_EQ(folder->Read("old.x.BAK"), "other");
    }
}

// The design file alone is enough to raise the question, and Cancel leaves it as it was without
// making a description.
TEST_F(SaveDialogTest, ADesignFileWithoutItsDescriptionIsNotReplacedUnasked)
{
    folder->Write("bare.ed", "design");
    EXPECT_EQ(Run({{"bare", "New text"}}, {IDCANCEL}), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "That file already exists. Do you wish to overwrite it?");
    EXPECT_EQ(folder->Read("bare.ed"), "design");
    EXPECT_FALSE(folder->Exists("bare.dsc"));
    EXPECT_EQ(Run({{"bare", "New text"}}, {IDYES}), 1);
    // Yes deletes the old design and writes only the description, so bare.ed is absent when the
    // dialog returns its path.
    EXPECT_FALSE(folder->Exists("bare.ed"));
    EXPECT_EQ(folder->Read("bare.dsc"), std::string("New text") + '\0');
}

TEST_F(SaveDialogTest, TheListShowsEachProgramWithItsDescriptionAndADoubleClickTakesTheName)
{
    folder->Write("alpha.ed", "design");
    ASSERT_TRUE(CreateProgramDescription("alpha", "First line"));
    folder->Write("beta.ed", "design");  // no description
    folder->Write("gamma.ed", "design");
    ASSERT_TRUE(CreateProgramDescription("gamma", std::string(90, 'g').c_str()));
    folder->Write("notes.txt", "not a program");
    std::vector<std::string> lines;
    std::string taken;
    Run({}, {}, [&](HWND hDlg) {
        HWND hList = GetDlgItem(hDlg, IDC_SAVEAS_LIST);
        const int count = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // LB_GETTEXT is not told the buffer's size, so it must hold the longest line: here
            // "gamma", a tab, 79 characters and the zero byte, 86 in all.
            char line[256] = {};
            SendMessageA(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
            lines.push_back(line);
        }
        // Index 2 is gamma. LB_SETCURSEL notifies nobody, so the double click is sent to the
        // dialog by hand, as the list would send it.
        SendMessageA(hList, LB_SETCURSEL, 2, 0);
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_SAVEAS_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(hList));
        taken = qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, IDC_SAVEAS_NAME));
        EXPECT_TRUE(IsWindowVisible(hDlg));
    });
    // A tab parts name and description and stays when there is none, as for beta. Gamma's 90
    // characters are cut to 79, and notes.txt is not listed.
    EXPECT_THAT(lines, ElementsAre("alpha\tFirst line", "beta\t", "gamma\t" + std::string(79, 'g')));
    EXPECT_EQ(taken, "gamma");
}

TEST_F(SaveDialogTest, HelpAsksForTheSaveApplicationTopic)
{
    char logPath[MAX_PATH];
    GetTempPathA(MAX_PATH, logPath);
    lstrcatA(logPath, "qvsaveas_help.log");
    // Requests logged by an earlier run would spoil the count of one below.
    DeleteFileA(logPath);
    SetEnvironmentVariableA(winhelp::kLogVariable, logPath);
    Run({}, {}, [](HWND hDlg) {
        // The recorder has to be running before the Help button is pressed.
        EXPECT_TRUE(qvtest::StartHelpRecorder());
        SendMessageA(GetDlgItem(hDlg, IDC_SAVEAS_HELP), BM_CLICK, 0, 0);
        EXPECT_TRUE(IsWindowVisible(hDlg));
    });
    const std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(logPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].window, "proc4");
    EXPECT_EQ(requests[0].command, "HELP_CONTEXT");
    // Without this, an unknown topic could pass the next comparison with 0 on both sides.
    EXPECT_NE(FindHelpID("Save Application"), 0);
    EXPECT_EQ(requests[0].data, std::to_string(FindHelpID("Save Application")));
    // The variable belongs to the whole process, so it is removed before other tests run.
    SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    DeleteFileA(logPath);
}

TEST_F(SaveDialogTest, ScreenshotOfSaveApplication)
{
    folder->Write("main.ed", "design");
    ASSERT_TRUE(CreateProgramDescription("main", "The main menu of the voice mail"));
    folder->Write("holiday.ed", "design");
    ASSERT_TRUE(CreateProgramDescription("holiday", "Closed for the holidays"));
    std::string shot;
    Run({}, {}, [&](HWND hDlg) {
        Type(GetDlgItem(hDlg, IDC_SAVEAS_NAME), "orders");
        SetDlgItemTextA(hDlg, IDC_SAVEAS_DESCRIPTION, "Takes orders by phone");
        // Paints the dialog and its controls before returning, so the picture shows the text just
        // entered.
        RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        shot = qvtest::SaveScreenshot("shell_save_application", hDlg);
    });
    // A picture is demanded only where a screenshot folder is set.
    if (!qvtest::ScreenshotDir().empty()) {
        EXPECT_FALSE(shot.empty());
    }
}

}  // namespace
