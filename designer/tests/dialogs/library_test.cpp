// The library dialog over the exported libraries of a program folder of the
// test's own and a program of the real model: its list, import, removal and
// their refusals; and the library file chooser.
#include <gmock/gmock.h>
#include <owl/listimp.h>
#include <bwcc/bwcc.h>
#include <qvtest/screenshot.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/library.h"
#include "dlgtest.h"
#include "objects/icons.h"
#include "objfixture.h"
#include "shellfolder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char kLibraryCaption[] = "Select application to import";
const std::string kLong31(31, 'L');
const std::string kLong32(32, 'M');

using dlgtest::Action;
using dlgtest::Click;

Action SelectLibrary(const std::string& line) { return dlgtest::SelectIn(IDC_LIBRARY_LIST, {line}); }

}  // namespace

class LibraryTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        BWCCRegister(GetModuleHandleA(nullptr));
        GetCurrentDirectoryA(MAX_PATH, m_cwd);
        folder = std::make_unique<shelltest::TempFolder>("qvlibrary");
        progDir.Set(folder->Path());
        CreateDirectoryA(folder->PathOf("Export").c_str(), nullptr);
        for (const std::string& name : {std::string("ALPHA"), std::string("beta"), kLong31, kLong32})
            folder->Write("Export\\" + name + ".rll", "");
        folder->Write("ALPHA.dsc", "Alpha library\r\nsecond line\r\n");
        NewProgram();
        program->GetMainPage()->Activate();
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(m_cwd);
        for (const std::string& name : {std::string("ALPHA"), std::string("beta"), kLong31, kLong32})
            DeleteFileA(folder->PathOf("Export\\" + name + ".rll").c_str());
        RemoveDirectoryA(folder->PathOf("Export").c_str());
        folder.reset();
        ObjectsTest::TearDown();
    }

    // Runs the dialog over the program: the actions, then the button (-1:
    // none, an action closed it); the lines before and after are kept, and
    // whether the dialog was still open after the actions; boxes get OK.
    int Run(const std::vector<Action>& actions, int button)
    {
        before.clear();
        after.clear();
        openAfter = false;
        driver.Clear();
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
            if (record.caption != kLibraryCaption)
                return IDOK;
            HWND hList = GetDlgItem(hDlg, IDC_LIBRARY_LIST);
            before = dlgtest::Lines(hList);
            for (const Action& action : actions)
                action(hDlg);
            openAfter = IsWindow(hDlg) && IsWindowVisible(hDlg);
            if (openAfter)
                after = dlgtest::Lines(hList);
            return button;
        });
        TLibraryDialog dialog(nullptr, program.get());
        return dialog.Execute();
    }
    std::vector<std::string> Boxes() const { return dlgtest::BoxTexts(driver.Records(), kLibraryCaption); }
    // The libraries the model program imports.
    std::vector<std::string> Imported() const
    {
        TIListImp<char> names;
        names.OwnsElements(false);
        ZelGetRLList(program->GetHandle(), &names);
        std::vector<std::string> result;
        for (TIListIteratorImp<char> it(names); it; it++)
            result.push_back(it.Current());
        std::sort(result.begin(), result.end());
        return result;
    }

    std::unique_ptr<shelltest::TempFolder> folder;
    shelltest::SavedValue progDir{"ProgDir"};
    std::vector<std::string> before, after;
    bool openAfter = false;

private:
    char m_cwd[MAX_PATH] = {};
};

TEST_F(LibraryTest, ListsTheExportedLibrariesWhoseNamesFit)
{
    EXPECT_EQ(Run({}, IDCANCEL), IDCANCEL);
    // Sorted; the 32-character name is left out rather than cut.
    EXPECT_THAT(before, ElementsAre("ALPHA\tAlpha library", "beta\t", kLong31 + "\t"));
    EXPECT_THAT(Imported(), IsEmpty());
}

TEST_F(LibraryTest, ImportAndRemove)
{
    const std::string alpha = "ALPHA\tAlpha library";
    const struct Row {
        const char* what;
        std::vector<std::string> importedFirst;  // and, for ALPHA, used by a block
        std::vector<Action> actions;
        int button;
        std::vector<std::string> boxes;
        std::vector<std::string> imported;
        std::vector<std::string> linesAfter;  // when it stayed open
    } rows[] = {
        {"OK without a selection imports nothing and closes", {}, {}, IDOK, {}, {}, {}},
        {"OK imports the selected library and closes", {}, {SelectLibrary(alpha)}, IDOK, {}, {"ALPHA"}, {}},
        {"Import imports and stays open", {}, {SelectLibrary("beta\t"), Click(IDC_LIBRARY_IMPORT)}, IDCANCEL,
         {}, {"BETA"}, {alpha, "beta\t", kLong31 + "\t"}},
        {"Remove without a selection", {"beta"}, {Click(IDC_LIBRARY_REMOVE)}, IDCANCEL,
         {"Please select an item to delete."}, {"BETA"}, {alpha, "beta\t", kLong31 + "\t"}},
        {"Remove a library still in use keeps it and its line", {"ALPHA"}, {SelectLibrary(alpha), Click(IDC_LIBRARY_REMOVE)},
         IDCANCEL, {"This RLL cannot be deleted because it is still in use."}, {"ALPHA"},
         {alpha, "beta\t", kLong31 + "\t"}},
        {"Remove a library no block uses", {"beta"}, {SelectLibrary("beta\t"), Click(IDC_LIBRARY_REMOVE)}, IDCANCEL, {}, {}, {alpha, kLong31 + "\t"}},
        {"Remove a library the program never imported says so and changes nothing", {"beta"},
         {SelectLibrary(alpha), Click(IDC_LIBRARY_REMOVE)}, IDCANCEL,
         {"This RLL cannot be deleted because the application does not import it."}, {"BETA"},
         {alpha, "beta\t", kLong31 + "\t"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NewProgram();
        Page* main = program->GetMainPage();
        main->Activate();
        for (const std::string& name : row.importedFirst) {
            const char* page = ZelImportRLL(program->GetHandle(), name.c_str(), nullptr);
            ASSERT_NE(page, nullptr);
            program->AddImportedApplication(name.c_str());
            if (name == "ALPHA") {
                int error = 0;
                ASSERT_NE(ZelCreatePowerBlock(PBT_IMPORTED, "UsesAlpha", &error, page), 0u) << error;
            }
        }
        program->ClearModified();
        EXPECT_EQ(Run(row.actions, row.button), row.button);
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(Boxes(), row.boxes);
        EXPECT_EQ(Imported(), row.imported);
        // The palette's group of imported applications follows the model.
        EXPECT_EQ(program->GetImportedGroups().isEmpty(), row.imported.empty());
        EXPECT_EQ(program->IsModified(), row.imported.size() != row.importedFirst.size());
        if (row.button != IDOK) {
            EXPECT_EQ(after, row.linesAfter);
        }
    }
}

// A library is named as a page is, whatever the case: its import beside a
// page of its name is refused, the model saying why over the dialog, and its
// removal takes its own page alone, not the user's page named in another case.
TEST_F(LibraryTest, ALibraryIsNeverTakenForAPageOfItsNameInAnotherCase)
{
    program->Activate();
    ASSERT_NE(ZelCreatePage("Beta", 1, 0), 0u);
    program->GetMainPage()->Activate();
    program->ClearModified();
    EXPECT_EQ(Run({SelectLibrary("beta\t"), Click(IDC_LIBRARY_IMPORT)}, IDCANCEL), IDCANCEL);
    EXPECT_THAT(Boxes(), ElementsAre("The application BETA can not be imported: the page Beta has its name."));
    EXPECT_THAT(Imported(), IsEmpty());
    EXPECT_FALSE(program->IsModified());

    // Imported first, a page of its name in another case made after it.
    program->Activate();
    ASSERT_NE(ZelImportRLL(program->GetHandle(), "ALPHA", nullptr), nullptr);
    program->AddImportedApplication("ALPHA");
    ASSERT_NE(ZelCreatePage("Alpha", 1, 0), 0u);
    int error = 0;
    ASSERT_NE(ZelCreatePowerBlock(408, "Menu", &error, nullptr), 0u);
    program->GetMainPage()->Activate();
    EXPECT_EQ(Run({SelectLibrary("ALPHA\tAlpha library"), Click(IDC_LIBRARY_REMOVE)}, IDCANCEL), IDCANCEL);
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(Imported(), IsEmpty());
    EXPECT_NE(ZelFindPage("Alpha"), 0u);
    EXPECT_NE(ZelFindPowerBlock("Alpha$Menu", 1, 0), 0u);
}

// The exported library of a dotted application name is listed under that
// whole name with its own description, and imported under it.
TEST_F(LibraryTest, ADottedApplicationsLibraryIsListedAndImportedWhole)
{
    folder->Write("Export\\SALES.EU.rll", "");
    folder->Write("SALES.EU.dsc", "Sales in Europe\r\n");
    folder->Write("SALES.dsc", "Sales at home\r\n");
    const std::string line = "SALES.EU\tSales in Europe";
    EXPECT_EQ(Run({SelectLibrary(line), Click(IDC_LIBRARY_IMPORT)}, IDCANCEL), IDCANCEL);
    EXPECT_THAT(before, ElementsAre("ALPHA\tAlpha library", "beta\t", kLong31 + "\t", line));
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_THAT(Imported(), ElementsAre("SALES.EU"));
    DeleteFileA(folder->PathOf("Export\\SALES.EU.rll").c_str());
}

TEST_F(LibraryTest, ANameThatIsNoLibraryNameIsRefused)
{
    // A line the folder could not have given: the list is the dialog's.
    const std::string bad = "..\\x\tElsewhere";
    EXPECT_EQ(Run({[&](HWND hDlg) {
                       SendDlgItemMessageA(hDlg, IDC_LIBRARY_LIST, LB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(bad.c_str()));
                   },
                   SelectLibrary(bad), Click(IDC_LIBRARY_IMPORT)},
                  IDCANCEL),
              IDCANCEL);
    EXPECT_THAT(Boxes(), ElementsAre("Invalid filename."));
    EXPECT_THAT(Imported(), IsEmpty());
}

TEST_F(LibraryTest, ChooseLibraryFile)
{
    const std::string chosen = folder->PathOf("Export\\ALPHA.rll");
    const struct Row {
        const char* what;
        std::string typed;  // empty: Cancel
        int result;
        std::string path;
    } rows[] = {
        {"cancelled", "", 0, ""},
        {"a library chosen", chosen, 1, chosen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string caption;
        driver.Clear();
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
            caption = record.caption;
            if (row.typed.empty())
                return IDCANCEL;
            // The file name field of the system's dialog.
            HWND hName = GetDlgItem(hDlg, 0x47c);
            if (hName == nullptr)
                hName = GetDlgItem(hDlg, 0x480);
            SetWindowTextA(hName, row.typed.c_str());
            return IDOK;
        });
        char path[128];
        std::fill(path, path + sizeof path, 'x');
        EXPECT_EQ(ChooseLibraryFile(m_hFrame, path), row.result);
        EXPECT_EQ(caption, "Open Program");
        EXPECT_EQ(_stricmp(path, row.path.c_str()), 0) << path;
    }
}

TEST_F(LibraryTest, ScreenshotOfTheLibraryDialog)
{
    std::string shot;
    EXPECT_EQ(Run({SelectLibrary("ALPHA\tAlpha library"),
                   [&](HWND hDlg) {
                       UpdateWindow(hDlg);
                       shot = qvtest::SaveScreenshot("dialogs_library", hDlg);
                   }},
                  IDCANCEL),
              IDCANCEL);
    if (!qvtest::ScreenshotDir().empty()) {
        EXPECT_FALSE(shot.empty());
    }
}
