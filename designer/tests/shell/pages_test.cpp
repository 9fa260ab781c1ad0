// SuperBlock and Verification Block pages through the frame's commands on a
// new local program of the real model in the offline designer: the name,
// view and define dialogs driven as a user would, with the pages, their
// windows, the callers' links and the modified mark checked after, the
// docked palette's scroll bar and the Window menu after a new page; and the
// model's definition dialogs reached from the Define menu.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/importhook.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "canvas/statline.h"
#include "dialogs/conflictids.h"
#include "dialogs/pages.h"
#include "dialogs/pagesids.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "placeblock.h"
#include "qvintabw.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"
#include "zelapi.h"

namespace {

constexpr const char* kTaken = "A Symbol with this name already exists.";

// The define dialog's controls, driven by messages.
void Click(HWND hDlg, int id)
{
    ::SendMessageA(::GetDlgItem(hDlg, id), BM_CLICK, 0, 0);
}

// The line of the page chosen as a click would choose it.
void Choose(HWND hDlg, const char* pageName)
{
    HWND hList = ::GetDlgItem(hDlg, IDC_DEFINEPAGES_LIST);
    const LRESULT index = ::SendMessageA(hList, LB_FINDSTRING, -1, reinterpret_cast<LPARAM>(pageName));
    ASSERT_NE(index, LB_ERR) << pageName;
    ::SendMessageA(hList, LB_SETCURSEL, index, 0);
    ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_DEFINEPAGES_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
}

std::vector<std::string> Lines(HWND hDlg)
{
    HWND hList = ::GetDlgItem(hDlg, IDC_DEFINEPAGES_LIST);
    std::vector<std::string> lines;
    const int count = static_cast<int>(::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        ::SendMessageA(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

bool IsVisible(HWND hDlg, int id)
{
    return (::GetWindowLongA(::GetDlgItem(hDlg, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool IsEnabled(HWND hDlg, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(hDlg, id)) != FALSE;
}

// The model's side of a rename, as when it refuses the name: nothing.
void __cdecl RenameRefused(ZelHandleType, const char*, int, int) {}

// The model's definition dialogs replaced by a count of their calls.
int g_definitionCalls = 0;
void __cdecl DefinitionCalled()
{
    ++g_definitionCalls;
}

class PageCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(run.Frame(), nullptr);
        Frame().NewLocalProgram();
        ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
        window = Frame().GetPageWindows()[0];
        program = window->GetProgram();
        main = window->GetPage();
        run.Pump();
        driver.OnDialog([this](HWND hDlg, const qvtest::BoxRecord& box) { return Answer(hDlg, box); });
    }
    void TearDown() override
    {
        driver.OnDialog(nullptr);
        for (EditMDI* pWindow : Frame().GetPageWindows())
            if (pWindow->GetProgram() != nullptr)
                pWindow->GetProgram()->ClearModified();
        Frame().GetClipboardProgram()->Empty();
        run.Exit();
    }

    UIMDIFrame& Frame() { return *run.Frame(); }
    void Command(UINT id) { ::SendMessageA(Frame().GetHandle(), WM_COMMAND, id, 0); }

    // The dialogs of this file answered by the test's plan; message boxes
    // recorded and answered as planned (or with their default button).
    int Answer(HWND hDlg, const qvtest::BoxRecord& box)
    {
        if (box.caption.rfind("Define ", 0) == 0 || box.caption.rfind("View ", 0) == 0) {
            dialogs.push_back(box.caption);
            if (onList)
                return onList(hDlg);
            return IDOK;
        }
        if (box.caption.rfind("Add New ", 0) == 0) {
            dialogs.push_back(box.caption);
            if (!nameShot.empty())
                qvtest::SaveScreenshot(nameShot, hDlg);
            if (names.empty())
                return IDCANCEL;
            const std::string name = names.front();
            names.pop_front();
            prompts.push_back(qvtest::DialogDriver::WindowText(::GetDlgItem(hDlg, IDC_NAMEPAGE_PROMPT)));
            ::SetDlgItemTextA(hDlg, IDC_NAMEPAGE_NAME, name.c_str());
            return IDOK;
        }
        if (box.caption.rfind("Renaming ", 0) == 0) {
            dialogs.push_back(box.caption);
            startText = qvtest::DialogDriver::WindowText(::GetDlgItem(hDlg, IDC_NAMEPAGE_NAME));
            // Every name but the last is tried and refused with the dialog
            // kept open; the last one ends it with OK, or "" with Cancel
            // when renameCancel is set.
            for (size_t i = 0; i + 1 < renames.size(); ++i) {
                ::SetDlgItemTextA(hDlg, IDC_NAMEPAGE_NAME, renames[i].c_str());
                Click(hDlg, IDOK);
            }
            if (renameCancel)
                return IDCANCEL;
            ::SetDlgItemTextA(hDlg, IDC_NAMEPAGE_NAME, renames.empty() ? "" : renames.back().c_str());
            return IDOK;
        }
        boxes.push_back(box.text);
        return 0;
    }

    // Runs the define dialog of the kind with the actions, then Done.
    void Define(int kind, std::function<void(HWND)> actions)
    {
        onList = [actions](HWND hDlg) {
            actions(hDlg);
            return IsWindow(hDlg) ? IDOK : -1;
        };
        Command(kind == 1 ? CM_DEFINE_SUPERBLOCKS : CM_DEFINE_VERIFYBLOCKS);
        onList = nullptr;
        run.Pump();
    }
    // The page "Sub" made and copied with the define dialog's Copy, then a
    // new program's page window active: the program to paste into.
    Program* CopySubIntoANewProgram()
    {
        EXPECT_NE(NewPage("Sub", 1), nullptr);
        Define(1, [](HWND hDlg) {
            Choose(hDlg, "Sub");
            Click(hDlg, IDC_DEFINEPAGES_COPY);
        });
        EXPECT_TRUE(boxes.empty());
        Frame().NewLocalProgram();
        run.Pump();
        EditMDI* pSecond = Frame().GetActivePageWindow();
        Program* pInto = pSecond != nullptr ? pSecond->GetProgram() : nullptr;
        EXPECT_NE(pInto, program);
        return pInto;
    }
    Page* NewPage(const char* name, int kind)
    {
        program->Activate();
        auto* pPage = new Page(program, name, kind, 0);
        program->AddPage(pPage);
        EXPECT_EQ(pPage->AddBeginBlocks(kind), 1);
        main->Activate();
        return pPage;
    }
    // A block on the page that calls the SuperBlock page of that name.
    PowerBlock* Caller(Program& owner, Page* pOn, const char* pageName, const char* blockName)
    {
        owner.Activate();
        pOn->Activate();
        IconInfoTable* pGroup = ZelGetPagePowerBlocks(owner.GetHandle(), 1);
        if (pGroup == nullptr)
            return nullptr;
        for (int i = 0; i < ZEL_GROUP_ITEMS && pGroup->Items[i].Name != nullptr; ++i) {
            if (std::string(pGroup->Items[i].Name) != pageName)
                continue;
            int error = 0;
            auto* pLink = new PowerBlock(pOn, blockName, &pGroup->Items[i], nullptr, 300, 300, &error, 0, 0, nullptr);
            EXPECT_NE(pLink->GetHandle(), 0u);
            pOn->AddPowerBlock(pLink);
            return pLink;
        }
        ADD_FAILURE() << "no SuperBlock entry " << pageName;
        return nullptr;
    }
    static std::vector<int> TypesOn(Page* pPage)
    {
        std::vector<int> types;
        ForEachIn<PowerBlock>(pPage->GetBlocks(), [&](PowerBlock& block) { types.push_back(block.GetType()); });
        std::sort(types.begin(), types.end());
        return types;
    }
    static std::string Text(UINT id) { return StringText(id); }

    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    EditMDI* window = nullptr;
    Program* program = nullptr;
    Page* main = nullptr;

    std::function<int(HWND)> onList;
    std::deque<std::string> names;
    std::vector<std::string> renames;
    bool renameCancel = false;
    std::string nameShot;  // the name dialog's screenshot, when named
    std::string startText;
    std::vector<std::string> dialogs;
    std::vector<std::string> prompts;
    std::vector<std::string> boxes;
};

TEST_F(PageCommands, TheMessagesHaveTheirTexts)
{
    const struct {
        UINT id;
        const char* text;
    } rows[] = {
        {IDS_PAGE_SELECT_DELETE, "Please select an item to delete."},
        {IDS_PAGE_SELECT_EDIT, "Please select an item to edit."},
        {IDS_PAGE_SELECT_RENAME, "Please select an item to rename."},
        {IDS_PAGE_IN_USE, "This block cannot be delete because it is still in use."},
        {IDS_PAGE_NO_MEMORY, "Out of memory: unable to create new object."},
        {IDS_PAGE_SELECT_VIEW, "Please select a block to view or press Cancel."},
        {CM_DEFINE_SUPERBLOCKS, "Define program SuperBlocks."},
        {CM_VIEW_VERIFYBLOCKS, "Selects Verification Blocks to View or Edit."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Text(row.id), row.text) << row.id;
}

// Add of each kind: its first blocks, its line, the page that was current
// before it current again.
TEST_F(PageCommands, AddGivesEachKindItsFirstBlocksAndRestoresTheCurrentPage)
{
    const struct {
        int kind;
        const char* name;
        std::vector<int> types;
        const char* prompt;
        const char* line;
    } rows[] = {
        {1, "Sub", {PBT_BEGIN}, "Enter new SuperBlock name:", "Sub             \tInternal"},
        {2, "Check", {PBT_BEGIN, PBT_VERIFY_END, PBT_VERIFY_END}, "Enter new Verification Block name:", "Check"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        names = {row.name};
        prompts.clear();
        std::vector<std::string> lines;
        Define(row.kind, [&](HWND hDlg) {
            Click(hDlg, IDC_DEFINEPAGES_ADD);
            lines = Lines(hDlg);
        });
        Page* pPage = program->FindPage(row.name);
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->GetKind(), row.kind);
        EXPECT_EQ(TypesOn(pPage), row.types);
        EXPECT_EQ(lines, std::vector<std::string>{row.line});
        EXPECT_EQ(prompts, std::vector<std::string>{row.prompt});
        // "Begin" unprefixed names the block of the current page: Main's.
        PowerBlock* pBegin = pPage->FindPowerBlock("Begin");
        ASSERT_NE(pBegin, nullptr);
        EXPECT_NE(ZelFindPowerBlock("Begin", 0, 0), pBegin->GetHandle());
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PageCommands, ANameTheModelRefusesIsAskedForAgainAndCancelAddsNothing)
{
    NewPage("Sub", 1);
    program->ClearModified();
    names = {"Sub", "Other"};
    Command(CM_NEW_SUPERBLOCK_PAGE);
    run.Pump();
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Add New SuperBlock", "Add New SuperBlock"}));
    EXPECT_FALSE(boxes.empty()) << "the model says why it refused";
    Page* pOther = program->FindPage("Other");
    ASSERT_NE(pOther, nullptr);
    EXPECT_EQ(TypesOn(pOther), std::vector<int>{PBT_BEGIN});
    ASSERT_NE(Frame().GetActivePageWindow(), nullptr);
    EXPECT_EQ(Frame().GetActivePageWindow()->GetPage(), pOther);

    const size_t pages = program->GetPages().getItemsInContainer();
    names.clear();
    Define(1, [](HWND hDlg) { Click(hDlg, IDC_DEFINEPAGES_ADD); });
    Command(CM_NEW_SUPERBLOCK_PAGE);
    EXPECT_EQ(static_cast<size_t>(program->GetPages().getItemsInContainer()), pages);
}

TEST_F(PageCommands, ALongNameIsPaddedAndExportShowsOnlyForAChosenSuperBlock)
{
    Page* pLong = NewPage("ABCDEFGHIJKLMNO", 1);
    NewPage("Check", 2);
    EXPECT_EQ(FormatPageLine(*pLong), "ABCDEFGHIJKLMNO \tInternal");
    bool visible = false, enabledBefore = true, enabledAfter = false, checked = true;
    std::vector<std::string> lines;
    Define(1, [&](HWND hDlg) {
        visible = IsVisible(hDlg, IDC_DEFINEPAGES_EXPORT);
        enabledBefore = IsEnabled(hDlg, IDC_DEFINEPAGES_EXPORT);
        Choose(hDlg, "ABCDEFGHIJKLMNO");
        enabledAfter = IsEnabled(hDlg, IDC_DEFINEPAGES_EXPORT);
        checked = ::IsDlgButtonChecked(hDlg, IDC_DEFINEPAGES_EXPORT) != 0;
        Click(hDlg, IDC_DEFINEPAGES_EXPORT);
        lines = Lines(hDlg);
    });
    EXPECT_TRUE(visible);
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_FALSE(checked);
    EXPECT_EQ(lines, std::vector<std::string>{"ABCDEFGHIJKLMNO \tExport"});
    EXPECT_EQ(ZelGetPageType(program->GetHandle(), "ABCDEFGHIJKLMNO"), 1);

    Define(2, [&](HWND hDlg) {
        visible = IsVisible(hDlg, IDC_DEFINEPAGES_EXPORT);
        lines = Lines(hDlg);
    });
    EXPECT_FALSE(visible);
    EXPECT_EQ(lines, std::vector<std::string>{"Check"});
    EXPECT_EQ(dialogs, (std::vector<std::string>{"Define SuperBlocks", "Define Verification Blocks"}));
}

TEST_F(PageCommands, WithoutAChosenLineEachButtonSaysWhy)
{
    NewPage("Sub", 1);
    Define(1, [](HWND hDlg) {
        for (int id : {IDC_DEFINEPAGES_DELETE, IDC_DEFINEPAGES_EDIT, IDC_DEFINEPAGES_RENAME, IDC_DEFINEPAGES_COPY,
                       IDC_DEFINEPAGES_PASTE})
            Click(hDlg, id);
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{Text(IDS_PAGE_SELECT_DELETE), Text(IDS_PAGE_SELECT_EDIT),
                                               Text(IDS_PAGE_SELECT_RENAME), "Please select a block to copy.",
                                               "You must first select a superblock or verification block to copy."}));
    EXPECT_NE(program->FindPage("Sub"), nullptr);
}

TEST_F(PageCommands, DeleteRefusesAPageInUseAndClosesTheWindowsOfAnother)
{
    Page* pUsed = NewPage("Used", 1);
    Page* pFree = NewPage("Free", 1);
    ASSERT_NE(Caller(*program, main, "Used", "CallUsed"), nullptr);
    Frame().OpenPageWindow(program, pFree);
    run.Pump();
    ASSERT_NE(Frame().FindPageWindow(pFree), nullptr);

    driver.Answer(IDYES);
    Define(1, [](HWND hDlg) {
        Choose(hDlg, "Used");
        Click(hDlg, IDC_DEFINEPAGES_DELETE);
        Choose(hDlg, "Free");
        Click(hDlg, IDC_DEFINEPAGES_DELETE);
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{Text(IDS_PAGE_IN_USE), "Are you sure you want to delete Free?"}));
    EXPECT_EQ(program->FindPage("Used"), pUsed);
    EXPECT_EQ(program->FindPage("Free"), nullptr);
    EXPECT_EQ(Frame().GetPageWindows().size(), 1u);
    EXPECT_EQ(Frame().GetPageWindows()[0]->GetPage(), main);
}

// Deleting the page of the program's only window: a window on "Main" keeps
// the program.
TEST_F(PageCommands, DeletingThePageOfTheLastWindowOpensMainFirst)
{
    Page* pSub = NewPage("Sub", 1);
    Frame().OpenPageWindow(program, pSub);
    run.Pump();
    ::SendMessageA(Frame().GetClientWindow()->GetHandle(), WM_MDIDESTROY,
                   reinterpret_cast<WPARAM>(window->GetHandle()), 0);
    run.Pump();
    ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
    ASSERT_EQ(Frame().GetPageWindows()[0]->GetPage(), pSub);

    driver.Answer(IDNO);
    driver.Answer(IDYES);
    std::vector<std::string> before;
    Define(1, [&](HWND hDlg) {
        Choose(hDlg, "Sub");
        Click(hDlg, IDC_DEFINEPAGES_DELETE);
        before = Lines(hDlg);
        Click(hDlg, IDC_DEFINEPAGES_DELETE);
    });
    EXPECT_EQ(before.size(), 1u) << "No keeps the page";
    EXPECT_EQ(program->FindPage("Sub"), nullptr);
    ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
    EXPECT_EQ(Frame().GetPageWindows()[0]->GetProgram(), program);
    EXPECT_EQ(Frame().GetPageWindows()[0]->GetPage(), main);
}

TEST_F(PageCommands, RenameRefusesEmptyAndTakenNamesThenRenamesCallsAndCaptions)
{
    Page* pSub = NewPage("Sub", 1);
    Page* pOther = NewPage("Other", 1);
    PowerBlock* pFromMain = Caller(*program, main, "Sub", "CallA");
    PowerBlock* pFromOther = Caller(*program, pOther, "Sub", "CallB");
    ASSERT_TRUE(pFromMain != nullptr && pFromOther != nullptr);
    Frame().OpenPageWindow(program, pSub);
    run.Pump();

    {
        SCOPED_TRACE("cancelled: nothing changes");
        renames = {"Ignored"};
        renameCancel = true;
        Define(1, [](HWND hDlg) {
            Choose(hDlg, "Sub");
            Click(hDlg, IDC_DEFINEPAGES_RENAME);
        });
        EXPECT_EQ(startText, "");
        EXPECT_STREQ(pSub->GetName(), "Sub");
        renameCancel = false;
    }
    {
        SCOPED_TRACE("empty, then taken, then a good name");
        boxes.clear();
        renames = {"", "Other", "Renamed"};
        std::vector<std::string> lines;
        Define(1, [&](HWND hDlg) {
            Choose(hDlg, "Sub");
            Click(hDlg, IDC_DEFINEPAGES_RENAME);
            lines = Lines(hDlg);
        });
        EXPECT_EQ(boxes, (std::vector<std::string>{kTaken, kTaken}));
        EXPECT_STREQ(pSub->GetName(), "Renamed");
        EXPECT_STREQ(ZelGetSymbolName(pSub->GetHandle()), "Renamed");
        EXPECT_STREQ(pFromMain->GetCustomName(), "Renamed");
        EXPECT_STREQ(pFromOther->GetCustomName(), "Renamed");
        EXPECT_EQ(lines, (std::vector<std::string>{"Other           \tInternal", "Renamed         \tInternal"}));
        // The captions name the program; the page's window is still there.
        EXPECT_NE(Frame().FindPageWindow(pSub), nullptr);
    }
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "Renaming Sub."), dialogs.end());
}

// The sample's "Hours" window active, as the user has it when renaming its
// page: the name of a block of Main is taken there too, and the page keeps
// its name.
TEST_F(PageCommands, ANameOfMainIsTakenWithAnotherPageWindowActive)
{
    const std::string path = TempPath("pagesmainname.ed");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/sample.ed", path.c_str(), FALSE));
    ASSERT_TRUE(Frame().OpenProgramFile(path.c_str()));
    run.Pump();
    Program* pSample = Frame().GetActivePageWindow()->GetProgram();
    Page* pHours = pSample->FindPage("Hours");
    ASSERT_NE(pHours, nullptr);
    Frame().OpenPageWindow(pSample, pHours);
    run.Pump();
    ASSERT_EQ(Frame().GetActivePageWindow()->GetPage(), pHours);

    renames = {"Welcome", "Unused"};
    renameCancel = true;
    Define(1, [](HWND hDlg) {
        Choose(hDlg, "Hours");
        Click(hDlg, IDC_DEFINEPAGES_RENAME);
    });
    renameCancel = false;
    EXPECT_EQ(boxes, std::vector<std::string>{kTaken});
    EXPECT_STREQ(pHours->GetName(), "Hours");
    EXPECT_STREQ(ZelGetSymbolName(pHours->GetHandle()), "Hours");

    // The model refuses the name itself, whatever the dialog let through,
    // and says why.
    pSample->Activate();
    boxes.clear();
    ZelRenamePage(pHours->GetHandle(), "Welcome", 1, 0);
    EXPECT_STREQ(ZelGetSymbolName(pHours->GetHandle()), "Hours");
    EXPECT_EQ(boxes, std::vector<std::string>{"The specified name is either invalid or currently in use."});
    ::DeleteFileA(path.c_str());
}

// A new name that would make a name of the page's own longer than a symbol
// holds is refused by the model, which names it; the page, its block and its
// calls keep the old name.
TEST_F(PageCommands, ARenameThatWouldMakeABlocksNameTooLongIsRefused)
{
    Page* pSub = NewPage("Sub", 1);
    PowerBlock* pCall = Caller(*program, main, "Sub", "CallA");
    ASSERT_NE(pCall, nullptr);
    program->Activate();
    pSub->Activate();
    int error = 0;
    ASSERT_NE(ZelCreatePowerBlock(408, "Abcdefghijklmnopqrstuvwxyz1", &error, nullptr), 0u);
    main->Activate();
    renames = {"Subb"};
    std::vector<std::string> lines;
    Define(1, [&](HWND hDlg) {
        Choose(hDlg, "Sub");
        Click(hDlg, IDC_DEFINEPAGES_RENAME);
        lines = Lines(hDlg);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{"The page can not be renamed Subb: the name "
                                              "Subb$Abcdefghijklmnopqrstuvwxyz1 of one of its PowerBlocks or "
                                              "variables would be too long; <= 31"});
    EXPECT_STREQ(pSub->GetName(), "Sub");
    EXPECT_STREQ(ZelGetSymbolName(pSub->GetHandle()), "Sub");
    EXPECT_STREQ(pCall->GetCustomName(), "Sub");
    EXPECT_NE(ZelFindPowerBlock("Sub$Abcdefghijklmnopqrstuvwxyz1", 1, 0), 0u);
    EXPECT_EQ(lines, std::vector<std::string>{"Sub             \tInternal"});
}

// The only way to give a new SuperBlock page an exit, as a designer of
// applications does it: the sample's End block copied from "Hours", a new
// SuperBlock page, Paste and a click on the page. The End block arrives,
// is an exit of the page and an output of the block that calls it.
TEST_F(PageCommands, AnEndBlockPastedOntoANewSuperBlockPageIsItsExitAndItsCallersOutput)
{
    const std::string path = TempPath("pagesendpaste.ed");
    ASSERT_TRUE(::CopyFileA(QV_SAMPLES_DIR "/sample.ed", path.c_str(), FALSE));
    ASSERT_TRUE(Frame().OpenProgramFile(path.c_str()));
    run.Pump();
    EditMDI* pSampleWindow = Frame().GetActivePageWindow();
    Program* pSample = pSampleWindow->GetProgram();
    Page* pSampleMain = pSampleWindow->GetPage();
    Page* pHours = pSample->FindPage("Hours");
    ASSERT_NE(pHours, nullptr);
    EditMDI* pHoursWindow = Frame().OpenPageWindow(pSample, pHours);
    ASSERT_NE(pHoursWindow, nullptr);
    run.Pump();
    PowerBlock* pDone = pHours->FindPowerBlock("Done");
    ASSERT_NE(pDone, nullptr);
    auto* pHoursEditor = pHoursWindow->FindPane<EditChild>();
    pHoursEditor->ClearSelection();
    pHoursEditor->ClickSelect(pDone, true, 1);
    Command(CM_EDIT_COPY);
    ASSERT_TRUE(Frame().GetClipboardProgram()->HoldsEndBlock());

    names = {"Transfer"};
    Command(CM_NEW_SUPERBLOCK_PAGE);
    run.Pump();
    Page* pNew = pSample->FindPage("Transfer");
    ASSERT_NE(pNew, nullptr);
    EditMDI* pNewWindow = Frame().GetActivePageWindow();
    ASSERT_NE(pNewWindow, nullptr);
    ASSERT_EQ(pNewWindow->GetPage(), pNew);
    PowerBlock* pCall = Caller(*pSample, pSampleMain, "Transfer", "CallTransfer");
    ASSERT_NE(pCall, nullptr);
    auto outputs = [&] {
        std::vector<std::string> labels;
        for (int i = 0; i < pCall->GetInfo()->ExitCount; ++i)
            labels.push_back(pCall->GetInfo()->Exits[i].Label);
        return labels;
    };
    auto hasDone = [&] {
        const std::vector<std::string> labels = outputs();
        return std::find(labels.begin(), labels.end(), "Done") != labels.end();
    };
    EXPECT_FALSE(hasDone());

    pNew->Activate();
    Frame().ActivatePageWindow(pNewWindow);
    run.Pump();
    auto* pEditor = pNewWindow->FindPane<EditChild>();
    Command(CM_EDIT_PASTE);
    ASSERT_EQ(pEditor->GetMode(), MODE_PASTE);
    ::PostMessageA(pEditor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
    ::PostMessageA(pEditor->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    run.Pump();
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    PowerBlock* pExit = pNew->FindPowerBlock("Done");
    ASSERT_NE(pExit, nullptr) << "the End block arrived";
    EXPECT_EQ(pExit->GetType(), pDone->GetType());
    EXPECT_TRUE(hasDone()) << "an output of the block that calls the page: " << ::testing::PrintToString(outputs());
    pSample->ClearModified();
    ::DeleteFileA(path.c_str());
}

TEST_F(PageCommands, ANameTheModelDidNotTakeRenamesNothing)
{
    Page* pSub = NewPage("Sub", 1);
    PowerBlock* pCall = Caller(*program, main, "Sub", "CallA");
    ASSERT_NE(pCall, nullptr);
    qvtest::ImportRedirect refuse("qvmodel.dll", "ZelRenamePage", reinterpret_cast<void*>(&RenameRefused));
    renames = {"Renamed"};
    std::vector<std::string> lines;
    Define(1, [&](HWND hDlg) {
        Choose(hDlg, "Sub");
        Click(hDlg, IDC_DEFINEPAGES_RENAME);
        lines = Lines(hDlg);
    });
    EXPECT_STREQ(pSub->GetName(), "Sub");
    EXPECT_STREQ(pCall->GetCustomName(), "Sub");
    EXPECT_EQ(lines, std::vector<std::string>{"Sub             \tInternal"});
}

TEST_F(PageCommands, CopyThenPasteIntoAnotherProgram)
{
    Program* pInto = CopySubIntoANewProgram();
    ASSERT_NE(pInto, nullptr);
    std::vector<std::string> lines;
    Define(1, [&](HWND hDlg) {
        Click(hDlg, IDC_DEFINEPAGES_PASTE);
        lines = Lines(hDlg);
    });
    EXPECT_TRUE(boxes.empty());
    Page* pPasted = pInto->FindPage("Sub");
    ASSERT_NE(pPasted, nullptr);
    EXPECT_EQ(pPasted->GetKind(), 1);
    EXPECT_EQ(TypesOn(pPasted), std::vector<int>{PBT_BEGIN});
    EXPECT_EQ(lines, std::vector<std::string>{"Sub             \tInternal"});
    EXPECT_NE(program->FindPage("Sub"), nullptr) << "the source keeps its page";
}

// Pasted into a program with a page of its name, the page's name is asked
// about (the proposal taken here): the page arrives under the new name and
// the program's own page stays as it was.
TEST_F(PageCommands, APageOfANameTakenIsAskedAboutAndPastedUnderTheNewName)
{
    Program* pInto = CopySubIntoANewProgram();
    ASSERT_NE(pInto, nullptr);
    pInto->Activate();
    auto* pOwn = new Page(pInto, "Sub", 1, 0);
    pInto->AddPage(pOwn);
    ASSERT_EQ(pOwn->AddBeginBlocks(1), 1);
    Frame().GetActivePageWindow()->GetPage()->Activate();
    std::vector<std::string> captions;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& box) {
        if (box.caption.find("conflict (") != std::string::npos) {
            captions.push_back(box.caption + ": " +
                               qvtest::DialogDriver::WindowText(::GetDlgItem(hDlg, IDC_CONFLICT_PROPOSED_NAME)));
            return IDOK;
        }
        return Answer(hDlg, box);
    });
    Define(1, [&](HWND hDlg) { Click(hDlg, IDC_DEFINEPAGES_PASTE); });
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(captions, std::vector<std::string>{"Block Name conflict (1 of 1): Sub1"});
    Page* pPasted = pInto->FindPage("Sub1");
    ASSERT_NE(pPasted, nullptr);
    EXPECT_EQ(TypesOn(pPasted), std::vector<int>{PBT_BEGIN});
    EXPECT_EQ(pInto->FindPage("Sub"), pOwn);
    EXPECT_EQ(TypesOn(pOwn), std::vector<int>{PBT_BEGIN});
    pInto->Activate();
    char fault[512] = {};
    EXPECT_EQ(ZelCheckProgramInvariants(fault, sizeof fault), 0) << fault;
}

TEST_F(PageCommands, DoubleClickOpensThePageAndClosesTheDialog)
{
    Page* pSub = NewPage("Sub", 1);
    // The double click's Edit comes as a posted command: no button is
    // pressed, the dialog closes itself.
    onList = [](HWND hDlg) {
        Choose(hDlg, "Sub");
        HWND hList = ::GetDlgItem(hDlg, IDC_DEFINEPAGES_LIST);
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_DEFINEPAGES_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(hList));
        return -1;
    };
    Command(CM_DEFINE_SUPERBLOCKS);
    onList = nullptr;
    run.Pump();
    ASSERT_NE(Frame().FindPageWindow(pSub), nullptr);
    EXPECT_EQ(Frame().GetActivePageWindow()->GetPage(), pSub);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PageCommands, ViewAsksForALineThenShowsThePageAndKeepsTheProgramUnmodified)
{
    Page* pCheck = NewPage("Check", 2);
    Page* pSub = NewPage("Sub", 1);
    program->ClearModified();
    const struct {
        UINT id;
        const char* page;
        const char* caption;
    } rows[] = {
        {CM_VIEW_VERIFYBLOCKS, "Check", "View Verification Block"},
        {CM_VIEW_SUPERBLOCKS, "Sub", "View SuperBlock"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        boxes.clear();
        dialogs.clear();
        std::vector<std::string> lines;
        onList = [&](HWND hDlg) {
            Click(hDlg, IDOK);
            lines = Lines(hDlg);
            Choose(hDlg, row.page);
            return IDOK;
        };
        Command(row.id);
        onList = nullptr;
        run.Pump();
        EXPECT_EQ(boxes, std::vector<std::string>{Text(IDS_PAGE_SELECT_VIEW)});
        EXPECT_EQ(dialogs, std::vector<std::string>{row.caption});
        EXPECT_EQ(lines.size(), 1u);
        ASSERT_NE(Frame().GetActivePageWindow(), nullptr);
        EXPECT_STREQ(Frame().GetActivePageWindow()->GetPage()->GetName(), row.page);
    }
    EXPECT_FALSE(program->IsModified()) << "after View SuperBlocks";
    EXPECT_NE(Frame().FindPageWindow(pCheck), nullptr);
    EXPECT_NE(Frame().FindPageWindow(pSub), nullptr);
}

// The frame's menu item whose text starts with the words (a pop-up of the
// menu bar named by its own text), chosen as a click on it chooses it.
bool ChooseMenuItem(HWND hFrame, const char* popup, const char* item)
{
    HMENU hBar = ::GetMenu(hFrame);
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i) {
        char name[64] = {};
        ::GetMenuStringA(hBar, i, name, sizeof name, MF_BYPOSITION);
        HMENU hPopup = ::GetSubMenu(hBar, i);
        if (hPopup == nullptr || std::strcmp(name, popup) != 0)
            continue;
        for (int k = 0; k < ::GetMenuItemCount(hPopup); ++k) {
            char text[64] = {};
            ::GetMenuStringA(hPopup, k, text, sizeof text, MF_BYPOSITION);
            if (std::strncmp(text, item, std::strlen(item)) == 0) {
                ::PostMessageA(hFrame, WM_COMMAND, ::GetMenuItemID(hPopup, k), 0);
                return true;
            }
        }
    }
    return false;
}

// The docked palette's tab of that name made current as the arrow keys on
// the tabs move to it (a tab scrolled out of the row cannot be clicked).
void ChoosePaletteTab(QvInTabWnd& tabs, const char* name)
{
    const HWND hTab = tabs.m_pTabCtrl->m_hWnd;
    const int count = static_cast<int>(::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0));
    int wanted = -1;
    for (int t = 0; t < count && wanted < 0; ++t) {
        char text[64] = {};
        TCITEMA tab = {};
        tab.mask = TCIF_TEXT;
        tab.pszText = text;
        tab.cchTextMax = sizeof text;
        ::SendMessageA(hTab, TCM_GETITEMA, t, reinterpret_cast<LPARAM>(&tab));
        if (std::strcmp(text, name) == 0)
            wanted = t;
    }
    ASSERT_GE(wanted, 0) << "no palette tab " << name;
    for (int presses = 0; tabs.GetCurTab() != wanted && presses < count; ++presses)
        ::SendMessageA(hTab, WM_KEYDOWN, tabs.GetCurTab() < wanted ? VK_RIGHT : VK_LEFT, 0);
    ASSERT_EQ(tabs.GetCurTab(), wanted) << name;
}

// What the palette's list shows of its last block: whether the list has a
// vertical scroll bar, and where the last block's cell is once the wheel
// has turned the list as far down as it goes.
struct PaletteEnd {
    bool taller = false;  // the blocks' cells reach below the list's window
    bool bar = false;
    int range = 0;       // the bar's range less its page: what it can scroll
    RECT last = {};      // the last block's cell after the wheel
    RECT client = {};
};

// The paints the palette's tab strip takes while it is watched.
int s_pagesTestTabPaints = 0;
WNDPROC s_pagesTestTabProc = nullptr;

LRESULT CALLBACK CountTabPaints(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT)
        ++s_pagesTestTabPaints;
    return ::CallWindowProcA(s_pagesTestTabProc, hWnd, msg, wParam, lParam);
}

PaletteEnd PaletteListEnd(QvInTabWnd& tabs)
{
    const HWND hList = tabs.m_pListCtrl->m_hWnd;
    PaletteEnd end;
    end.bar = (::GetWindowLongA(hList, GWL_STYLE) & WS_VSCROLL) != 0;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (end.bar && ::GetScrollInfo(hList, SB_VERT, &info))
        end.range = info.nMax - info.nMin + 1 - static_cast<int>(info.nPage);
    ::GetClientRect(hList, &end.client);
    RECT view = {};
    ::SendMessageA(hList, LVM_GETVIEWRECT, 0, reinterpret_cast<LPARAM>(&view));
    end.taller = view.bottom - view.top > end.client.bottom;
    RECT window = {};
    ::GetWindowRect(hList, &window);
    for (int i = 0; i < 40; ++i)
        ::SendMessageA(hList, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                       MAKELPARAM((window.left + window.right) / 2, (window.top + window.bottom) / 2));
    const int count = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    end.last.left = LVIR_BOUNDS;
    ::SendMessageA(hList, LVM_GETITEMRECT, count - 1, reinterpret_cast<LPARAM>(&end.last));
    return end;
}

// With the frame maximized, the palette's list of the Basic blocks is
// taller than the list: after a new SuperBlock page made through the Define
// menu, after the tabs are switched back to Basic and after a zoom, the
// list still has its scroll bar and the wheel brings its last block into
// view.
TEST_F(PageCommands, ThePalettesListKeepsItsScrollBarAfterANewPageATabSwitchAndAZoom)
{
    // The icons at their full size (a zoom of an earlier test stays with
    // the process's image list).
    Command(CM_ZOOM_NORMAL);
    ::SendMessageA(Frame().GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    run.Pump();
    ASSERT_TRUE(::IsZoomed(Frame().GetHandle()));
    auto* pTabs = dynamic_cast<QvInTabWnd*>(Frame().GetPaletteManager().GetInnerWnd());
    ASSERT_NE(pTabs, nullptr);
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const PaletteEnd end = PaletteListEnd(*pTabs);
        ASSERT_TRUE(end.taller) << "the list has room for every block";
        EXPECT_TRUE(end.bar);
        EXPECT_GT(end.range, 0);
        EXPECT_GE(end.last.top, end.client.top);
        EXPECT_LE(end.last.bottom, end.client.bottom);
    };
    ChoosePaletteTab(*pTabs, "Basic");
    run.Pump();
    check("at the start");

    names = {"Sub"};
    ASSERT_TRUE(ChooseMenuItem(Frame().GetHandle(), "&Define", "&New SuperBlock Page"));
    run.Pump();
    ASSERT_NE(program->FindPage("Sub"), nullptr);
    ChoosePaletteTab(*pTabs, "Basic");
    run.Pump();
    check("after the new page");

    ChoosePaletteTab(*pTabs, "SuperBlocks");
    run.Pump();
    ChoosePaletteTab(*pTabs, "Basic");
    run.Pump();
    check("after the tabs were switched back");

    // A zoom step fits the cells to icons of another size, and draws the
    // palette's list again. What the tabs had still to paint as the steps
    // came is painted, not dropped with the palette's drawing turned off.
    const HWND hTabs = pTabs->m_pTabCtrl->m_hWnd;
    ::InvalidateRect(hTabs, nullptr, TRUE);
    s_pagesTestTabPaints = 0;
    s_pagesTestTabProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hTabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountTabPaints)));
    for (int i = 0; i < 10; ++i)
        Command(CM_ZOOM_OUT);
    Command(CM_ZOOM_NORMAL);
    ::SetWindowLongPtrA(hTabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_pagesTestTabProc));
    EXPECT_TRUE(s_pagesTestTabPaints > 0 || ::GetUpdateRect(hTabs, nullptr, FALSE));
    run.Pump();
    check("after zooming out and back");
    EXPECT_TRUE(boxes.empty());
}

// The Window menu's entries of the open windows ("&1 Untitled *"), in order.
std::vector<std::string> WindowMenuEntries(HWND hFrame)
{
    std::vector<std::string> entries;
    HMENU hBar = ::GetMenu(hFrame);
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i) {
        HMENU hPopup = ::GetSubMenu(hBar, i);
        if (hPopup == nullptr || ::GetMenuState(hPopup, CM_WINDOW_CASCADE, MF_BYCOMMAND) == static_cast<UINT>(-1))
            continue;
        for (int k = 0; k < ::GetMenuItemCount(hPopup); ++k) {
            char text[MAX_PATH] = {};
            ::GetMenuStringA(hPopup, k, text, sizeof text, MF_BYPOSITION);
            if (text[0] == '&' && text[1] >= '1' && text[1] <= '9')
                entries.push_back(text);
        }
    }
    return entries;
}

// A page window opened on a modified program is listed in the Window menu
// by its title as it shows it, with the modified mark, at once.
TEST_F(PageCommands, TheWindowMenuListsANewPageWindowByItsCurrentTitle)
{
    program->ClearModified();
    names = {"Sub"};
    ASSERT_TRUE(ChooseMenuItem(Frame().GetHandle(), "&Define", "&New SuperBlock Page"));
    run.Pump();
    ASSERT_EQ(Frame().GetPageWindows().size(), 2u);
    ASSERT_TRUE(program->IsModified());
    EXPECT_EQ(WindowMenuEntries(Frame().GetHandle()),
              (std::vector<std::string>{"&1 Blocks", "&2 Untitled *", "&3 Untitled *"}));

    // A page shown by View SuperBlocks while the program stays modified.
    NewPage("Other", 1);
    onList = [](HWND hDlg) {
        Choose(hDlg, "Other");
        return IDOK;
    };
    ASSERT_TRUE(ChooseMenuItem(Frame().GetHandle(), "&View", "Super&Blocks"));
    run.Pump();
    onList = nullptr;
    ASSERT_EQ(Frame().GetPageWindows().size(), 3u);
    EXPECT_EQ(WindowMenuEntries(Frame().GetHandle()),
              (std::vector<std::string>{"&1 Blocks", "&2 Untitled *", "&3 Untitled *", "&4 Untitled *"}));
    EXPECT_TRUE(boxes.empty());
}

// Each way of showing a page lays its lines out in a new window; neither
// that nor closing the window again is an edit of the program. (The define
// dialog marks the program whatever its buttons did.)
TEST_F(PageCommands, ShowingAndClosingAPageOfLinesLeavesTheProgramUnmodified)
{
    const struct {
        const char* how;
        const char* page;
        int kind;
    } rows[] = {
        {"View SuperBlocks", "Sub", 1},
        {"View Verification Blocks", "Check", 2},
        {"the model's show-page notification", "Shown", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        Page* pPage = NewPage(row.page, row.kind);
        PowerBlock* pFrom = PlaceBlock(run, pPage, 393, "From", 100, 100);
        PowerBlock* pTo = PlaceBlock(run, pPage, 393, "To", 400, 300);
        ASSERT_TRUE(pFrom != nullptr && pTo != nullptr);
        Goto* pLine = pFrom->Connect(pTo, pFrom->GetInfo()->Exits[0].Label, false);
        ASSERT_NE(pLine, nullptr);
        ASSERT_EQ(pLine->Segments().getItemsInContainer(), 0) << "laid out only when shown";
        program->ClearModified();
        main->Activate();
        boxes.clear();
        switch (&row - rows) {
            case 0:
            case 1:
                onList = [&](HWND hDlg) {
                    Choose(hDlg, row.page);
                    return IDOK;
                };
                Command(row.kind == 1 ? CM_VIEW_SUPERBLOCKS : CM_VIEW_VERIFYBLOCKS);
                break;
            default: {
                ZelPageRecord record = {};
                record.Program = program->GetHandle();
                std::strncpy(record.PageName, row.page, sizeof record.PageName - 1);
                ::SendMessageA(Frame().GetHandle(), UM_MODELNOTIFY, ZEL_NOTIFY_SHOW_PAGE,
                               reinterpret_cast<LPARAM>(&record));
                break;
            }
        }
        onList = nullptr;
        run.Pump();
        EditMDI* pWindow = Frame().FindPageWindow(pPage);
        ASSERT_NE(pWindow, nullptr);
        EXPECT_GT(pLine->Segments().getItemsInContainer(), 0) << "the line is shown";
        EXPECT_FALSE(program->IsModified()) << "after showing";
        pWindow->CloseWindow();
        run.Pump();
        EXPECT_EQ(Frame().FindPageWindow(pPage), nullptr);
        EXPECT_FALSE(program->IsModified()) << "after closing";
    }
}

// Each button of the define dialogs acts at once: a page added and the
// dialog then cancelled leaves the program modified; opened and cancelled
// (or closed with OK) with nothing done, the program stays unmodified.
TEST_F(PageCommands, DefineClosedWithCancelMarksTheProgramModifiedOnlyAfterAChange)
{
    for (UINT id : {CM_DEFINE_SUPERBLOCKS, CM_DEFINE_VERIFYBLOCKS}) {
        SCOPED_TRACE(id);
        for (const int button : {IDCANCEL, IDOK}) {
            program->ClearModified();
            onList = [button](HWND) { return button; };
            Command(id);
            EXPECT_FALSE(program->IsModified()) << "nothing done, closed with " << button;
        }
        names = {id == CM_DEFINE_SUPERBLOCKS ? "Added" : "Checked"};
        onList = [](HWND hDlg) {
            Click(hDlg, IDC_DEFINEPAGES_ADD);
            return IDCANCEL;
        };
        Command(id);
        onList = nullptr;
        EXPECT_NE(program->FindPage(id == CM_DEFINE_SUPERBLOCKS ? "Added" : "Checked"), nullptr);
        EXPECT_TRUE(program->IsModified()) << "a page added, then Cancel";
    }
}

// Structures, DLL Functions and Custom PowerBlocks: the model's dialog once,
// the program modified; only Custom PowerBlocks makes the palette's groups
// again: an icon slipped into the custom group before a command is still
// there after the others and gone after it.
TEST_F(PageCommands, TheModelsDefinitionDialogsMarkTheProgramModified)
{
    ASSERT_NE(Frame().GetPaletteWindow(), nullptr);
    const struct {
        UINT id;
        const char* function;
        const char* page;  // a page the palette's groups show afterwards
        bool remakesGroups;
    } rows[] = {
        {CM_DEFINE_STRUCTURES, "ZelDefineStructureCommand", "Structures", false},
        {CM_DEFINE_DLL, "ZelDefineDLLProtoCommand", "Functions", false},
        {CM_DEFINE_CUSTOM, "ZelCustomPowerBlockCommand", "Customs", true},
    };
    PowerBlockInfo marker{};
    marker.Name = "Marker";
    marker.Label = "Marker";
    marker.BlockType = -100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.function);
        NewPage(row.page, 1);
        ASSERT_NE(program->GetCustomGroup(), nullptr);
        if (program->GetCustomGroup()->FindPowerBlockIcon("Marker") == nullptr)
            program->GetCustomGroup()->GetIcons().add(*new PowerBlockIcon(&marker));  // the group owns it
        program->ClearModified();
        g_definitionCalls = 0;
        qvtest::ImportRedirect stub("qvmodel.dll", row.function, reinterpret_cast<void*>(&DefinitionCalled));
        Command(row.id);
        EXPECT_EQ(g_definitionCalls, 1);
        EXPECT_TRUE(program->IsModified());
        ASSERT_NE(program->GetCustomGroup(), nullptr);
        EXPECT_EQ(program->GetCustomGroup()->FindPowerBlockIcon("Marker") == nullptr, row.remakesGroups);
    }
    GroupIcon* pGroup = program->GetSuperBlockGroup();
    ASSERT_NE(pGroup, nullptr);
    EXPECT_NE(pGroup->FindPowerBlockIcon("Customs"), nullptr) << "the groups as the pages are";
    EXPECT_TRUE(boxes.empty());
}

TEST(PageCommandsAlone, WithoutAPageWindowTheCommandsSaySoInTheStatusLineAndShowNothing)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    ASSERT_NE(frame.GetStatusLine(), nullptr);
    for (UINT id : {CM_NEW_SUPERBLOCK_PAGE, CM_VIEW_SUPERBLOCKS, CM_VIEW_VERIFYBLOCKS, CM_DEFINE_SUPERBLOCKS,
                    CM_DEFINE_VERIFYBLOCKS, CM_DEFINE_STRUCTURES, CM_DEFINE_DLL, CM_DEFINE_CUSTOM}) {
        frame.SetStatusText(nullptr, false);
        ::SendMessageA(frame.GetHandle(), WM_COMMAND, id, 0);
        EXPECT_STREQ(frame.GetStatusLine()->GetText(),
                     "Select window containing a program before executing this command.")
            << id;
    }
    EXPECT_TRUE(driver.Records().empty());
    run.Exit();
}

TEST_F(PageCommands, DefineSuperBlocksScreenshot)
{
    NewPage("Greeting", 1);
    Page* pExported = NewPage("Transfer", 1);
    NewPage("Voicemail", 1);
    ZelSetPageType(program->GetHandle(), pExported->GetName(), 1);
    Define(1, [](HWND hDlg) {
        Choose(hDlg, "Transfer");
        ::RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        qvtest::SaveScreenshot("pages_define_superblocks", hDlg);
    });
    nameShot = "pages_name_verification_block";
    Define(2, [](HWND hDlg) { Click(hDlg, IDC_DEFINEPAGES_ADD); });
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
