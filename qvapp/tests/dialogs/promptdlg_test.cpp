// The prompt database set-up and the folder chooser, driven by messages over
// a temporary folder tree: the stored paths, "L" and Cancel, walking the
// folders, what OK returns, and the process's current folder afterwards.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/promptdlg.h"
#include "dialogs/promptids.h"
#include "model/define.h"
#include "model/dttype.h"
#include "modeltest.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;
using Lines_t = std::vector<std::string>;

// Compared letter for letter with the caption the driver records, so the spelling has to be the
// one the dialog shows. With any other, the handlers would answer 0 and their steps on the chooser
// would not run.
const char PATH_CAPTION[] = "Location of Promtps";
const char SETUP_CAPTION[] = "Setup Prompt Databases";

// The current folder belongs to the whole process, and listing folders with DlgDirListA can move
// it. The tests take it before a dialog and compare afterwards.
std::string CurrentFolder()
{
    char path[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof path, path);
    return path;
}

class PromptDialogTest : public modeltest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        SetCurrentProgram(m_pProgram);
        // The OK test writes new paths into this global, so the whole struct is copied here and
        // put back in TearDown.
        m_Saved = g_PromptPaths;
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        // GetTempPathA returns a path that ends in a backslash, so none is added. The process id
        // keeps two test runs at the same time out of each other's folders.
        m_Root = std::string(temp) + "qvprompt" + std::to_string(GetCurrentProcessId());
        // The root comes first because CreateDirectoryA makes just the last folder of a path and
        // fails when its parent is absent.
        MakeFolder(m_Root);
        MakeFolder(m_Root + "\\alpha");
        MakeFolder(m_Root + "\\beta");
    }
    void TearDown() override
    {
        // RemoveDirectoryA deletes empty folders only, so the walk goes backwards, children before
        // their parents. Windows also refuses to remove a process's current folder, so a dialog
        // has to have moved back out of the tree by now.
        for (auto i = m_Made.rbegin(); i != m_Made.rend(); ++i)
            RemoveDirectoryA(i->c_str());
        g_PromptPaths = m_Saved;
        ProgramTest::TearDown();
    }
    void MakeFolder(const std::string& path)
    {
        CreateDirectoryA(path.c_str(), nullptr);
        // Recorded whether or not the call made the folder, so one left by an earlier run is
        // removed as well.
        m_Made.push_back(path);
    }
    std::string Value(int row)
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol* p = FindSymbol(PromptDatabaseVariables[row], TYPE_STRING, m_pProgram);
        return p != nullptr && p->Variable != nullptr ? static_cast<const char*>(p->Variable) : "<none>";
    }
    // Runs the chooser on a start path; onPath acts on it.
    int RunPath(char* buffer, int size, DialogDriver& driver, const std::function<int(HWND)>& onPath)
    {
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) { return box.caption == PATH_CAPTION ? onPath(hDlg) : 0; });
        // The buffer works both ways: it holds the start path going in and the chosen folder after
        // OK. After Cancel the tests expect it unchanged.
        TPathDialog dialog(m_pProgram, nullptr, "DIALOG_PATH", buffer, size);
        return dialog.Execute();
    }

    PromptPaths m_Saved{};
    std::string m_Root;
    std::vector<std::string> m_Made;
};

TEST_F(PromptDialogTest, PathsAreStoredWithTheirTrailingBackslash)
{
    // An empty field is stored as a lone backslash, and a path that already ends in one gets no
    // second. Row 10 checks a field far from the first.
    const struct {
        int row;
        const char* typed;
        const char* stored;
    } rows[] = {
        {0, "C:\\VOICE", "C:\\VOICE\\"},
        {1, "C:\\USER\\", "C:\\USER\\"},
        {2, "", "\\"},
        {10, "D:\\LAST", "D:\\LAST\\"},
    };
    DialogDriver driver;
    std::vector<std::string> shown;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != SETUP_CAPTION)
            return 0;
        // The edit fields' ids are two apart, so row 10 is at IDC_PRDBS_FIRST_EDIT + 20.
        for (const auto& row : rows)
            SetText(hDlg, IDC_PRDBS_FIRST_EDIT + 2 * row.row, row.typed);
        // OK is pressed inside the handler so that the fields can still be read afterwards, with
        // the backslash added. The dialog has ended by then, hence the -1 instead of a button.
        Press(hDlg, IDOK);
        for (const auto& row : rows)
            shown.push_back(Text(hDlg, IDC_PRDBS_FIRST_EDIT + 2 * row.row));
        return -1;
    });
    TPromptDialog dialog(m_pProgram, nullptr, "DIALOG_PRDBS");
    EXPECT_EQ(dialog.Execute(), IDOK);
    // Stops the test here if the handler never ran, since the loop below indexes shown.
    ASSERT_EQ(shown.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].typed);
        EXPECT_EQ(shown[i], rows[i].stored);
        EXPECT_EQ(Value(rows[i].row), rows[i].stored);
        EXPECT_STREQ(g_PromptPaths.Path[rows[i].row], rows[i].stored);
    }
}

TEST_F(PromptDialogTest, ChooserThenCancelChangesNothing)
{
    const std::string before = Value(0);
    const std::string folder = CurrentFolder();
    DialogDriver driver;
    std::string shown;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == SETUP_CAPTION) {
            SetText(hDlg, IDC_PRDBS_FIRST_EDIT, (m_Root + "\\").c_str());
            // The chooser runs inside this press and comes back through the same handler under its
            // own caption. The edit field read next therefore already holds the chosen folder.
            Press(hDlg, IDC_PRDBS_FIRST_BUTTON);
            shown = Text(hDlg, IDC_PRDBS_FIRST_EDIT);
            return IDCANCEL;
        }
        if (box.caption == PATH_CAPTION) {
            Select(hDlg, IDC_PATH_LIST, "[alpha]");
            DoubleClick(hDlg, IDC_PATH_LIST);
            return IDOK;
        }
        return 0;
    });
    TPromptDialog dialog(m_pProgram, nullptr, "DIALOG_PRDBS");
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    // The tail is six characters, the backslash and "alpha". Comparing just that leaves out how
    // the temporary path in front is spelled.
    EXPECT_EQ(shown.substr(shown.size() - 6), "\\alpha");
    // The field showed the new folder, yet the stored value is the old one: the choice reaches the
    // program with the set-up dialog's OK, not with the chooser's.
    EXPECT_EQ(Value(0), before);
    EXPECT_EQ(CurrentFolder(), folder);
}

TEST_F(PromptDialogTest, ChooserWalksFoldersAndReturnsTheOneShown)
{
    const std::string folder = CurrentFolder();
    char start[PROMPT_PATH_SIZE];
    // The start path ends in a file pattern, which the chooser has to strip before returning a
    // folder. lstrcpynA cuts at the buffer's size, so the root and pattern must fit in
    // PROMPT_PATH_SIZE.
    lstrcpynA(start, (m_Root + "\\*.*").c_str(), sizeof start);
    // "[beta]" then "[..]" goes from the root to beta and back, so OK returns the root. Cancel
    // after entering beta returns the start text itself, pattern included.
    const struct {
        const char* what;
        std::vector<const char*> doubleClicks;
        int button;
        std::string returned;
    } rows[] = {
        {"single click then OK", {}, IDOK, m_Root},
        {"into a folder", {"[beta]"}, IDOK, m_Root + "\\beta"},
        {"into a folder and back up", {"[beta]", "[..]"}, IDOK, m_Root},
        {"Cancel", {"[beta]"}, IDCANCEL, start},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        char buffer[PROMPT_PATH_SIZE];
        // Copied anew for each row, because OK overwrites the buffer.
        lstrcpynA(buffer, start, sizeof buffer);
        DialogDriver driver;
        Lines_t lines;
        std::string opened;
        RunPath(buffer, sizeof buffer, driver, [&](HWND hDlg) {
            lines = Lines(hDlg, IDC_PATH_LIST);
            opened = Text(hDlg, IDC_PATH_CURRENT);
            for (const char* entry : row.doubleClicks) {
                // The second entry of a row is looked up in the list as the first double click
                // refilled it, so "[..]" here is the one inside beta.
                EXPECT_TRUE(Select(hDlg, IDC_PATH_LIST, entry)) << entry;
                DoubleClick(hDlg, IDC_PATH_LIST);
            }
            // A single click only selects.
            Select(hDlg, IDC_PATH_LIST, "[alpha]");
            return row.button;
        });
        // Windows folder names don't depend on case, so the paths are compared without it.
        EXPECT_STRCASEEQ(opened.c_str(), m_Root.c_str());
        for (const char* entry : {"[..]", "[alpha]", "[beta]", "[-c-]"})
            EXPECT_NE(std::find(lines.begin(), lines.end(), entry), lines.end()) << entry;
        EXPECT_STRCASEEQ(buffer, row.returned.c_str());
        EXPECT_EQ(CurrentFolder(), folder);
    }
}

TEST_F(PromptDialogTest, FolderLongerThanTheBufferIsRefusedNotCut)
{
    std::string deep = m_Root;
    // Each turn adds seven characters and makes that level as its own folder, until the path is
    // longer than PROMPT_PATH_SIZE.
    while (deep.size() <= PROMPT_PATH_SIZE) {
        deep += "\\deeper";
        MakeFolder(deep);
    }
    char buffer[PROMPT_PATH_SIZE] = "C:\\KEEP\\";
    DialogDriver driver;
    bool open = false;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != PATH_CAPTION)
            return 0;
        // The start path is longer than the caller's buffer: the list is
        // moved there as a walk down would.
        SetCurrentDirectoryA(deep.c_str());
        // DlgDirListA edits the path it is given, so the pattern needs a writable array and not a
        // literal.
        char pattern[MAX_PATH] = "*.*";
        DlgDirListA(hDlg, pattern, IDC_PATH_LIST, IDC_PATH_CURRENT, DDL_DRIVES | DDL_DIRECTORY | DDL_EXCLUSIVE);
        Press(hDlg, IDOK);
        // The refused OK must leave the chooser open. The IDCANCEL returned next is what closes
        // it, and the buffer keeps its old text.
        open = !Ended(hDlg);
        return IDCANCEL;
    });
    TPathDialog dialog(m_pProgram, nullptr, "DIALOG_PATH", buffer, sizeof buffer);
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(BoxTexts(driver),
              Lines_t{"The folder's path is too long: at most 47 characters can be kept."});
    EXPECT_STREQ(buffer, "C:\\KEEP\\");
}

TEST_F(PromptDialogTest, DialogsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    int shots = 0;
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption == SETUP_CAPTION) {
            // Two ids per row make + 4 the third row, for the edit field here and for its button
            // below.
            SetText(hDlg, IDC_PRDBS_FIRST_EDIT + 4, (m_Root + "\\").c_str());
            EXPECT_FALSE(qvtest::SaveScreenshot("prompt_databases", hDlg).empty());
            ++shots;
            Press(hDlg, IDC_PRDBS_FIRST_BUTTON + 4);
            return IDCANCEL;
        }
        if (box.caption == PATH_CAPTION) {
            Select(hDlg, IDC_PATH_LIST, "[alpha]");
            EXPECT_FALSE(qvtest::SaveScreenshot("path_chooser", hDlg).empty());
            ++shots;
            return IDCANCEL;
        }
        return 0;
    });
    TPromptDialog dialog(m_pProgram, nullptr, "DIALOG_PRDBS");
    dialog.Execute();
    // The chooser is opened from the set-up dialog's handler, so a count of 2 shows that both
    // dialogs came up.
    EXPECT_EQ(shots, 2);
}

}  // namespace
