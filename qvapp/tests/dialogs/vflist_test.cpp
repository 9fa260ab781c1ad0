// The voice and fax item lists and their entry forms, driven by messages
// over a program folder of their own: creating with a taken ID, editing a
// description, deleting a middle line, the fax list's items, the
// description files under Voice\ and Fax\, and the commands that open them.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>
#include <qvvif.h>

#include <fstream>
#include <string>
#include <vector>

#include "dialogs/genform.h"
#include "dialogs/vflist.h"
#include "dialogs/vflistids.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "vardlgs_test.h"
#include "zelapi.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;
using Lines_t = std::vector<std::string>;

// Drives the voice and fax item lists and their entry forms, and checks the list lines, the
// variables and the description files together. SetUp builds a folder with Voice and Fax below it
// and makes it the program folder; TearDown empties and removes it. Item creates a variable with
// its file, and RunList then opens a list and sends its own dialog to one handler and the dialogs
// opened from it to another. EntryAnswer supplies the handler that fills in and saves an entry
// form. An item's variable name is its ID behind v or f, and that letter decides which list shows
// it.
class VFListTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        // The process ID keeps test programs that run at the same time out of each other's
        // folders. GetTempPathA already ends its result with a backslash, so none is added before
        // the name.
        m_Dir = std::string(temp) + "qvitems" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_Dir.c_str(), nullptr);
        CreateDirectoryA((m_Dir + "Voice").c_str(), nullptr);
        CreateDirectoryA((m_Dir + "Fax").c_str(), nullptr);
        // The address of the member is passed, and TearDown resets it to null before the string is
        // destroyed.
        SetProgDir(&m_Dir);
    }
    void TearDown() override
    {
        for (const char* sub : {"Voice\\", "Fax\\"}) {
            WIN32_FIND_DATAA data;
            const std::string folder = m_Dir + sub;
            HANDLE h = FindFirstFileA((folder + "*.dsc").c_str(), &data);
            // FindFirstFileA reports failure with INVALID_HANDLE_VALUE, not null, and that is the
            // normal result for a folder without description files.
            if (h != INVALID_HANDLE_VALUE) {
                do
                    DeleteFileA((folder + data.cFileName).c_str());
                while (FindNextFileA(h, &data));
                // The search has to be closed and the files deleted before RemoveDirectoryA, which
                // fails on a folder that is in use or not empty.
                FindClose(h);
            }
            RemoveDirectoryA(folder.c_str());
        }
        RemoveDirectoryA(m_Dir.c_str());
        SetProgDir(nullptr);
        VarDialogTest::TearDown();
    }
    // An item with its description file.
    void Item(const char* name, const char* description)
    {
        // Fax items have this type as well, so only the first letter of the name tells the two
        // kinds apart.
        Var(name, TYPE_VOICE_SENTENCE);
        ASSERT_TRUE(WriteItemDescription(name, description));
    }
    int RunList(const char* name, DialogDriver& driver, const std::function<int(HWND)>& onList,
                const DialogDriver::Handler& onOther = nullptr)
    {
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == "Voice File List" || box.caption == "Fax Item List")
                return onList(hDlg);
            return onOther ? onOther(hDlg, box) : 0;
        });
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        form.Optional = 1;
        TVFList list(m_pProgram, nullptr, name, &form);
        return list.Execute();
    }
    // Fills the entry form and saves; Cancel when it refused.
    static DialogDriver::Handler EntryAnswer(const char* id, const char* description, std::string* pCaption = nullptr)
    {
        // The lambda keeps copies of the pointers, not of the texts, because it runs later inside
        // the dialog. What id, description and pCaption point to must therefore outlive the run.
        return [=](HWND hDlg, const BoxRecord& box) {
            // The form is recognised by its description field because its caption differs between
            // creating and editing. A message box has no such control and gets 0.
            if (GetDlgItem(hDlg, IDC_VFE_DESCRIPTION) == nullptr)
                return 0;
            if (pCaption != nullptr)
                *pCaption = box.caption;
            if (id != nullptr)
                SetText(hDlg, IDC_VFE_ID, id);
            SetText(hDlg, IDC_VFE_DESCRIPTION, description);
            Press(hDlg, IDOK);
            return Ended(hDlg) ? -1 : IDCANCEL;
        };
    }
    std::string m_Dir;
};

// The rows share one program and folder, so the row that succeeds comes last: once 7 exists, each
// later list would have two lines. BoxTexts covers message boxes and not dialogs, which is why
// that row expects none.
TEST_F(VFListTest, CreateRefusesATakenIdAndWritesTheDescription)
{
    Item("v12", "twelve");
    const struct {
        const char* id;
        Lines_t lines;
        Lines_t boxes;
    } rows[] = {
        {"12", {"12\ttwelve\tNo"}, {"The specified name is either invalid or currently in use."}},
        {"", {"12\ttwelve\tNo"}, {"ID must not be blank."}},
        {"1a", {"12\ttwelve\tNo"}, {"ID must be numeric."}},
        {"7", {"12\ttwelve\tNo", "7\tseven\tNo"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        DialogDriver driver;
        Lines_t lines;
        std::string caption;
        RunList("OSTRA_VOICE_FILE", driver, [&](HWND hDlg) {
            Press(hDlg, IDC_VF_CREATE);
            lines = Lines(hDlg, IDC_VF_LIST);
            return IDCANCEL;
        }, EntryAnswer(row.id, "seven", &caption));
        EXPECT_EQ(caption, "Create Voice File");
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(BoxTexts(driver), row.boxes);
    }
    EXPECT_TRUE(Exists(m_Dir + "Voice\\v7.dsc"));
    char text[QV_DESCRIPTION_SIZE] = "";
    EXPECT_TRUE(ReadItemDescription("v7", text));
    EXPECT_STREQ(text, "seven");
}

TEST_F(VFListTest, EditChangesOnlyTheDescriptionAndResortsTheLine)
{
    Item("v1", "aaa");
    Item("v2", "bbb");
    Item("v3", "ccc");
    DialogDriver driver;
    Lines_t lines;
    std::string selected, caption;
    // Starts as true so that the check below also fails when the entry form never opens.
    bool idEnabled = true;
    RunList("OSTRA_VOICE_FILE", driver, [&](HWND hDlg) {
        // The tab ends the ID column, so the text would match ID 1 but not an ID such as 12.
        EXPECT_TRUE(Select(hDlg, IDC_VF_LIST, "1\t"));
        Press(hDlg, IDC_VF_EDIT);
        lines = Lines(hDlg, IDC_VF_LIST);
        selected = SelectedText(hDlg, IDC_VF_LIST);
        return IDCANCEL;
    }, [&](HWND hDlg, const BoxRecord& box) {
        if (GetDlgItem(hDlg, IDC_VFE_DESCRIPTION) == nullptr)
            return 0;
        idEnabled = Enabled(hDlg, IDC_VFE_ID);
        EXPECT_EQ(Text(hDlg, IDC_VFE_ID), "1");
        EXPECT_EQ(Text(hDlg, IDC_VFE_DESCRIPTION), "aaa");
        // A null id leaves the ID field alone, which is disabled while editing. The handler is
        // built and run at once for this form.
        return EntryAnswer(nullptr, "zzz", &caption)(hDlg, box);
    });
    EXPECT_EQ(caption, "Edit Voice File");
    EXPECT_FALSE(idEnabled);
    // Lines are ordered by ID and not by description: item 1 stays first although zzz sorts after
    // bbb and ccc.
    EXPECT_EQ(lines, (Lines_t{"1\tzzz\tNo", "2\tbbb\tNo", "3\tccc\tNo"}));
    EXPECT_EQ(selected, "1\tzzz\tNo");
    EXPECT_NE(Find("v1", TYPE_VOICE_SENTENCE), nullptr);
    char text[QV_DESCRIPTION_SIZE] = "";
    EXPECT_TRUE(ReadItemDescription("v1", text));
    EXPECT_STREQ(text, "zzz");
}

// v9 has the same variable type as the fax items but must not appear in the fax list. The
// confirmation names the item by its ID, 2, without the letter.
TEST_F(VFListTest, DeletingAMiddleLineRemovesThatLineAndItsFile)
{
    Item("f1", "one");
    Item("f2", "two");
    Item("f3", "three");
    Item("v9", "voice");
    DialogDriver driver;
    Lines_t before, after;
    RunList("OSTRA_FAX_FILE", driver, [&](HWND hDlg) {
        before = Lines(hDlg, IDC_VF_LIST);
        EXPECT_TRUE(Select(hDlg, IDC_VF_LIST, "2\t"));
        Press(hDlg, IDC_VF_DELETE);
        after = Lines(hDlg, IDC_VF_LIST);
        return IDCANCEL;
    }, [](HWND, const BoxRecord& box) { return box.text == "Are you sure you want to delete 2?" ? IDOK : 0; });
    EXPECT_EQ(before, (Lines_t{"1\tone\tNo\tNo", "2\ttwo\tNo\tNo", "3\tthree\tNo\tNo"}));
    EXPECT_EQ(after, (Lines_t{"1\tone\tNo\tNo", "3\tthree\tNo\tNo"}));
    EXPECT_EQ(Find("f2", TYPE_VOICE_SENTENCE), nullptr);
    EXPECT_FALSE(Exists(m_Dir + "Fax\\f2.dsc"));
    EXPECT_TRUE(Exists(m_Dir + "Fax\\f1.dsc"));
}

// Three levels are nested here: the list opens the entry form, whose Record button opens the box.
// Each Press returns only after the inner dialog has closed, so notImplemented is filled before
// the command returns.
TEST_F(VFListTest, CommandsOpenTheirListsAndTheNotImplementedBox)
{
    const struct {
        void (*run)();
        const char* caption;
    } rows[] = {
        {[] { EXPECT_EQ(ZelDefineVoiceSentenceCommand(), 0); }, "Voice File List"},
        {[] { ZelDefineVariableCommand(); }, "Fax Item List"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        DialogDriver driver;
        std::string notImplemented;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == row.caption) {
                Press(hDlg, IDC_VF_CREATE);
                return IDCANCEL;
            }
            if (GetDlgItem(hDlg, IDC_VFE_DESCRIPTION) != nullptr) {
                Press(hDlg, IDC_VFE_RECORD);
                return IDCANCEL;
            }
            // Whatever is neither the list nor the entry form ends up here. The button's caption
            // is joined to the text so that one comparison checks both.
            notImplemented = DialogDriver::WindowText(GetDlgItem(hDlg, IDOK)) + ":" + box.text;
            return IDOK;
        });
        row.run();
        EXPECT_EQ(notImplemented, "OK:That function is not implemented.");
    }
}

TEST_F(VFListTest, DialogsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    Item("v100", "Welcome greeting");
    Item("v2001", "Closed for the holidays");
    Item("f5", "Price list");
    int shots = 0;
    for (const char* name : {"OSTRA_VOICE_FILE", "OSTRA_FAX_FILE"}) {
        DialogDriver driver;
        const std::string tag = std::string(name) == "OSTRA_FAX_FILE" ? "fax" : "voice";
        RunList(name, driver, [&](HWND hDlg) {
            EXPECT_FALSE(qvtest::SaveScreenshot((tag + "_item_list").c_str(), hDlg).empty());
            ++shots;
            // Edit is pressed without selecting a line first, so the list must open with an item
            // already selected for the form to appear.
            Press(hDlg, IDC_VF_EDIT);
            return IDCANCEL;
        }, [&](HWND hDlg, const BoxRecord&) {
            if (GetDlgItem(hDlg, IDC_VFE_DESCRIPTION) == nullptr)
                return 0;
            EXPECT_FALSE(qvtest::SaveScreenshot((tag + "_item_edit").c_str(), hDlg).empty());
            ++shots;
            return IDCANCEL;
        });
    }
    // The box of what is not implemented.
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
        EXPECT_FALSE(qvtest::SaveScreenshot("item_not_implemented", hDlg).empty());
        ++shots;
        return IDOK;
    });
    TBaseDialog box(m_pProgram, nullptr, "OSTRA_VF_IMPORT");
    box.Execute();
    // Two lists, two entry forms and one box make 5. The count catches a dialog that never opened,
    // since its checks would not have run.
    EXPECT_EQ(shots, 5);
}

}  // namespace
