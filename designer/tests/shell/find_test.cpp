// Find: the name matching and the history as tables, and the dialog opened
// from Edit > Find on a program of three pages made through the editor, with
// every kind of search, both scopes, going to a block, its settings kept
// over Done, and the pages beyond 250.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/keys.h>
#include <qvtest/screenshot.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/find.h"
#include "dialogs/findids.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "placeblock.h"
#include "shelltest.h"
#include "zelapi.h"

namespace {

using Names = std::vector<std::string>;

// The table fixes the pattern's rules: the first "*" parts a prefix from the rest, a "*" at the
// very end leaves the tail open, and the parts must follow each other without overlap. So "ab*cd"
// takes "ABCD", where the star stands for nothing, but not "ABC", and "ab*cd*" refuses "CDAB".
TEST(FindMatch, MatchBlockNameTable)
{
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } rows[] = {
        {"*", "ANY", true},
        {"*", "", true},
        {"*", "PAGE$ANY", true},
        {"AB*", "abc", true},
        {"AB*", "AB", true},
        {"AB*", "XAB", false},
        {"AB*", "A", false},
        {"ab*cd", "ABxxCD", true},
        {"ab*cd", "ABCD", true},
        {"ab*cd", "ABC", false},
        {"ab*cd", "ABCDX", false},
        {"ab*cd", "ABCDXCD", true},  // the suffix found at the end, not where it first occurs
        {"ab*cd*", "ABxCDy", true},
        {"ab*cd*", "ABCD", true},
        {"ab*cd*", "CDAB", false},
        {"ab*cd*", "ABC", false},
        {"", "", true},
        {"", "A", false},
        {"a*b*c", "AXB*C", true},  // a second "*" is an ordinary character
        {"a*b*c", "AXBYC", false},
        {"AB*", "PAGE$ABC", true},  // the page's part is not tested
        {"PAGE*", "PAGE$ABC", false},
        {"ABC", "P$Q$ABC", false},  // after the first "$" only
        {"Q$ABC", "P$Q$ABC", true},
        {"A?", "AB", false},
        {"A?", "A?", true},
        {"\xe9*", "\xc9X", false},  // only a to z fold
    };
    for (const auto& row : rows) {
        // Names the row in a failure's output, since the rows share one EXPECT.
        SCOPED_TRACE(std::string(row.pattern) + " / " + row.name);
        EXPECT_EQ(MatchBlockName(row.pattern, row.name), row.match);
    }
}

// The newest entry stands at index 0, and an eleventh text pushes out the one at index 9.
// AddHistory returns true only when it adds a text.
TEST(FindMatch, HistoryKeepsOneEntryPerTextAndTenAtMost)
{
    TPBSearchInfo info;
    EXPECT_TRUE(AddHistory(info, "A*"));
    EXPECT_FALSE(AddHistory(info, "A*"));
    EXPECT_TRUE(AddHistory(info, "a*")) << "texts compare with case";
    EXPECT_EQ(info.HistoryCount, 2);
    EXPECT_STREQ(info.History[0], "a*");
    // Twelve different texts have been offered after this loop: "A*", "a*" and T0 to T9. Ten stay,
    // so T9 is first and T0 last.
    for (int i = 0; i < 10; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "T%d", i);
        AddHistory(info, text);
    }
    EXPECT_EQ(info.HistoryCount, 10);
    EXPECT_STREQ(info.History[0], "T9");
    EXPECT_STREQ(info.History[9], "T0") << "the two oldest dropped";
    EXPECT_FALSE(AddHistory(info, "T0"));
    // Shows that the refused T0 was not moved to the front. Left at index 9, it is the one dropped
    // now, and T1 takes its place; had it moved up, T2 would stand there.
    EXPECT_TRUE(AddHistory(info, "A*"));
    EXPECT_STREQ(info.History[9], "T1");
}

// The messages 2027 that the frame receives.
std::vector<std::pair<std::string, int>>* g_pGotos = nullptr;
// A hook procedure has no parameter for the test's own data, so the fixture passes the frame's
// handle and its list through these globals.
HWND g_hFrame = nullptr;

// A WH_CALLWNDPROC hook sees a sent message before the window's procedure gets it, so the request
// is recorded whatever the frame then does with it. Posted messages don't come through here.
LRESULT CALLBACK RecordGotos(int nCode, WPARAM wParam, LPARAM lParam)
{
    const auto* pMsg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && g_pGotos != nullptr && pMsg->hwnd == g_hFrame && pMsg->message == UM_SHOWBLOCK &&
        pMsg->wParam == 0 && pMsg->lParam != 0) {
        const auto* pRecord = reinterpret_cast<const ShowBlockRecord*>(pMsg->lParam);
        // The name is copied at once, because the record belongs to the sender of the message. The
        // length is bounded by the field's size, so a name that fills it without a closing zero is
        // read correctly.
        g_pGotos->emplace_back(std::string(pRecord->name, strnlen(pRecord->name, sizeof pRecord->name)),
                               pRecord->mode);
    }
    // Reached for every message, recorded or not, so that other hooks in the chain still get it.
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

constexpr int kPlain = 393;
constexpr int kTransfer = 394;  // with a variable field and a prompt

// Runs the real shell with one new program. A test usually fills it with ThreePages, opens the
// dialog with Find and stores the handle in dialog, which Item, Click, Type, Choose and GoTo then
// work on; before that they have no window. Requests to show a block end up in gotos through the
// hook.
class FindDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(run.Frame(), nullptr);
        // The Find dialog stays open; other boxes get the planned answer
        // or their default button.
        driver.OnDialog([](HWND, const qvtest::BoxRecord& box) {
            // Only the start of the caption is compared, because the program's file name follows
            // it.
            return box.caption.rfind("Find Power Block", 0) == 0 ? -1 : 0;
        });
        Frame().NewLocalProgram();
        ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
        window = Frame().GetPageWindows()[0];
        program = window->GetProgram();
        main = window->GetPage();
        g_pGotos = &gotos;
        g_hFrame = Frame().GetHandle();
        // Set for this thread only, and after both globals are filled.
        hook = SetWindowsHookExA(WH_CALLWNDPROC, RecordGotos, nullptr, GetCurrentThreadId());
        run.Pump();
    }
    // Googletest calls this even when an ASSERT in SetUp or in the test has failed, so program may
    // be null here. A test that closes its program must set program to null, or ClearModified
    // would be called on a program that is gone.
    void TearDown() override
    {
        UnhookWindowsHookEx(hook);
        // The list is a member of the fixture, so the global must not outlast it.
        g_pGotos = nullptr;
        if (program != nullptr)
            program->ClearModified();
        run.Exit();
    }

    UIMDIFrame& Frame() { return *run.Frame(); }
    // Places the block in the next of five columns, by the number already on the page: with 7
    // blocks there, 7 % 5 is 2 and x is 280. The height is fixed, so the sixth block gets the
    // first column's place again.
    PowerBlock* Block(Page* pPage, int type, const char* name, PowerBlockIcon* pIcon = nullptr)
    {
        const int x = 40 + 120 * (pPage->GetBlocks().getItemsInContainer() % 5);
        return PlaceBlock(run, pPage, type, name, x, 200, pIcon);
    }
    // Kind 1 makes a SuperBlock page and kind 2 a Verification Block page. The check is an EXPECT
    // because ASSERT macros can't be used in a function that returns a value.
    Page* NewPage(const char* name, int kind)
    {
        program->Activate();
        auto* pPage = new Page(program, name, kind, 0);
        program->AddPage(pPage);
        EXPECT_EQ(pPage->AddBeginBlocks(kind), 1) << name;
        return pPage;
    }
    // Main: AX1, B2, AXT (type 394 using "Extension" and "vGreet"), AXCALL
    // (calling P1); SuperBlock page P1: AX3, C4; Verification Block page V1:
    // AX5.
    void ThreePages()
    {
        Page* p1 = NewPage("P1", 1);
        Page* v1 = NewPage("V1", 2);
        // Done once the pages exist and before the palette entry for calling P1 is looked up
        // below.
        program->UpdatePaletteGroups();
        Block(p1, kPlain, "AX3");
        Block(p1, kPlain, "C4");
        Block(v1, kPlain, "AX5");
        Block(main, kPlain, "AX1");
        Block(main, kPlain, "B2");
        program->Activate();
        main->Activate();
        // The variable and the sentence must exist before the transfer block's entries name them.
        // These calls report success differently: ZelAddVariable and ZelSetPowerBlockEntry with 0,
        // ZelAddSymbol with a value that is not 0. A failed ASSERT leaves only this helper, and
        // the test goes on.
        ASSERT_EQ(ZelAddVariable("Extension", 6, 20, 3, 1, 0), 0);
        ZelHandleType hSentence = 0;
        ASSERT_TRUE(ZelAddSymbol(hSentence, "vGreet", 35, 0, 3, 1, 0, nullptr));
        PowerBlock* pTransfer = Block(main, kTransfer, "AXT");
        ASSERT_NE(pTransfer, nullptr);
        ASSERT_EQ(ZelSetPowerBlockEntry(pTransfer->GetHandle(), "Extension number for transfer", "Extension"), 0);
        ASSERT_EQ(ZelSetPowerBlockEntry(pTransfer->GetHandle(), "Prompt to play before transfer", "vGreet"), 0);
        ASSERT_NE(program->GetSuperBlockGroup(), nullptr);
        PowerBlockIcon* pCall = program->GetSuperBlockGroup()->FindPowerBlockIcon("P1");
        ASSERT_NE(pCall, nullptr);
        // The type comes from the palette entry, not from a constant, and the entry itself is
        // passed on to the block.
        Block(main, pCall->GetInfo()->BlockType, "AXCALL", pCall);
        ActivateMain();
    }
    // Goes through the MDI client, so the frame sees a real change of window and an open Find
    // dialog can follow it.
    void ActivateMain()
    {
        ::SendMessageA(Frame().GetClientWindow()->GetHandle(), WM_MDIACTIVATE,
                       reinterpret_cast<WPARAM>(window->GetHandle()), 0);
        run.Pump();
    }

    // Runs the command as the menu would and returns the open dialog's handle, or null if none is
    // open. It doesn't set dialog; the test does.
    HWND Find()
    {
        ::SendMessageA(Frame().GetHandle(), WM_COMMAND, CM_FIND, 0);
        run.Pump();
        TFindPBDialog* pDialog = Frame().GetSearchInfo().pFindDialog;
        return pDialog != nullptr ? pDialog->GetHandle() : nullptr;
    }
    HWND Item(int id) const { return ::GetDlgItem(dialog, id); }
    // The search text is a combo box; keys and selections belong to the edit control inside it.
    HWND SearchTextEdit() const { return ::FindWindowExA(Item(IDC_FIND_TEXT), nullptr, "Edit", nullptr); }
    // A key pressed and let go in the window through the application's
    // pump, Ctrl held or not.
    void KeyInto(HWND hWnd, WORD vk, bool control)
    {
        qvtest::PressKey(hWnd, vk, control, [this] { run.Pump(); });
    }
    // A hidden radio button is checked as its group would check it, since
    // no click can reach it.
    void Click(int id)
    {
        // BM_CLICK makes a visible button check itself and notify the dialog, so nothing more is
        // needed.
        if (::IsWindowVisible(Item(id))) {
            ::SendMessageA(Item(id), BM_CLICK, 0, 0);
            return;
        }
        // CheckDlgButton sends no notification, so the dialog hears of the choice only through the
        // BN_CLICKED sent after the loop.
        for (int radio : {IDC_FIND_ALL, IDC_FIND_INCOMPLETE, IDC_FIND_OFTYPE, IDC_FIND_USESVAR, IDC_FIND_USESVS,
                          IDC_FIND_CALLING})
            ::CheckDlgButton(dialog, radio, radio == id ? BST_CHECKED : BST_UNCHECKED);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    }
    void Type(int id, const char* text) { ::SetWindowTextA(Item(id), text); }
    // CB_SELECTSTRING takes the first line that begins with the text, ignoring case, and doesn't
    // notify the dialog. A search with the new choice needs a Click afterwards.
    void Choose(int id, const char* text)
    {
        ASSERT_NE(::SendMessageA(Item(id), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text)),
                  CB_ERR)
            << text;
    }
    void Search(const char* pattern)
    {
        Type(IDC_FIND_TEXT, pattern);
        Click(IDC_FIND_SEARCH);
    }
    Names Results() const { return Lines(Item(IDC_FIND_RESULTS), LB_GETCOUNT, LB_GETTEXT); }
    Names ComboLines(int id) const { return Lines(Item(id), CB_GETCOUNT, CB_GETLBTEXT); }
    // Serves list boxes and combo boxes alike, since their count and text messages take the same
    // parameters. An error count of -1 gives no lines.
    static Names Lines(HWND hList, UINT count, UINT get)
    {
        Names lines;
        const LRESULT n = ::SendMessageA(hList, count, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char line[512] = {};
            ::SendMessageA(hList, get, i, reinterpret_cast<LPARAM>(line));
            lines.emplace_back(line);
        }
        return lines;
    }
    std::string Text(int id) const { return qvtest::DialogDriver::WindowText(Item(id)); }
    bool Checked(int id) const { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    // Double click on the result line.
    void GoTo(const char* line)
    {
        // The whole line must match, so "AX3" does not find "P1$AX3". Selecting by message sends
        // no notification; the double click is therefore sent separately, after the selection it
        // refers to.
        const LRESULT index =
            ::SendMessageA(Item(IDC_FIND_RESULTS), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(line));
        ASSERT_NE(index, LB_ERR) << line;
        ::SendMessageA(Item(IDC_FIND_RESULTS), LB_SETCURSEL, index, 0);
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_RESULTS, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(Item(IDC_FIND_RESULTS)));
    }

    // Members are destroyed in reverse order: run goes before the driver that answers its boxes
    // and before the options scope.
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    EditMDI* window = nullptr;
    // Null once a test has closed the program; TearDown depends on this.
    Program* program = nullptr;
    Page* main = nullptr;
    HWND dialog = nullptr;
    HHOOK hook = nullptr;
    // The name and mode of each request, in the order sent.
    std::vector<std::pair<std::string, int>> gotos;
};

// Blocks on Main are listed by their bare name and others with their page in front; a search of
// one page leaves the page's name out. AXCALL comes before AXT although it was placed later, so
// the list is not in order of placement.
TEST_F(FindDialog, EveryKindOfSearchOnBothScopes)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_EQ(qvtest::DialogDriver::WindowText(dialog), std::string("Find Power Block : ") + program->GetFileName());
    // Asked of the model, so the test doesn't depend on the wording of the type's name.
    const std::string typeName = ZelGetPowerBlockName(kTransfer);
    const struct {
        int mode;  // the radio
        int scope;
        const char* page;  // of scope 1, or the called SuperBlock
        const char* pattern;
        Names listed;
    } rows[] = {
        {IDC_FIND_ALL, IDC_FIND_ALLPAGES, nullptr, "AX*", {"AX1", "AXCALL", "AXT", "P1$AX3", "V1$AX5"}},
        {IDC_FIND_ALL, IDC_FIND_ALLPAGES, nullptr, "ax*", {"AX1", "AXCALL", "AXT", "P1$AX3", "V1$AX5"}},
        {IDC_FIND_ALL, IDC_FIND_ALLPAGES, nullptr, "*X*", {"AX1", "AXCALL", "AXT", "P1$AX3", "V1$AX5"}},
        {IDC_FIND_ALL, IDC_FIND_ALLPAGES, nullptr, "C4", {"P1$C4"}},
        {IDC_FIND_ALL, IDC_FIND_ONEPAGE, "P1", "*4", {"C4"}},
        {IDC_FIND_ALL, IDC_FIND_ONEPAGE, "Main", "AX*", {"AX1", "AXCALL", "AXT"}},
        {IDC_FIND_OFTYPE, IDC_FIND_ALLPAGES, nullptr, "AX*", {"AXT"}},
        {IDC_FIND_USESVAR, IDC_FIND_ALLPAGES, nullptr, "AX*", {"AXT"}},
        {IDC_FIND_USESVS, IDC_FIND_ALLPAGES, nullptr, "AX*", {"AXT"}},
        {IDC_FIND_CALLING, IDC_FIND_ALLPAGES, nullptr, "AX*", {}},  // no SuperBlock chosen
        {IDC_FIND_CALLING, IDC_FIND_ALLPAGES, "P1", "AX*", {"AXCALL"}},
    };
    // Typed once for the whole table, as the rows don't change these two fields. The choices in
    // the combo boxes carry over as well, so the calling row without a SuperBlock must come before
    // the one that chooses P1.
    Type(IDC_FIND_VARIABLE, "Extension");
    Type(IDC_FIND_VSENTENCE, "vGreet");
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.mode) + " " + std::to_string(row.scope) + " " +
                     (row.page ? row.page : "") + " " + row.pattern);
        Type(IDC_FIND_TEXT, row.pattern);
        if (row.mode == IDC_FIND_OFTYPE)
            Choose(IDC_FIND_TYPE, typeName.c_str());
        if (row.mode == IDC_FIND_CALLING && row.page != nullptr)
            Choose(IDC_FIND_CALLED, row.page);
        if (row.scope == IDC_FIND_ONEPAGE && row.mode != IDC_FIND_CALLING)
            Choose(IDC_FIND_PAGE, row.page);
        // Both clicks search. The results read below are those of the second, when mode and scope
        // are both set.
        Click(row.mode);
        Click(row.scope);
        EXPECT_TRUE(Checked(row.mode));
        EXPECT_EQ(Results(), row.listed);
    }
    // The rows' controls follow the mode.
    Click(IDC_FIND_OFTYPE);
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_FIND_TYPE)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_FIND_CALLED)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_FIND_VARIABLE)));
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_FIND_CALLING))) << "the mode stands hidden";
    EXPECT_EQ(ComboLines(IDC_FIND_CALLED), (Names{"P1"})) << "the SuperBlock pages but Main";
    EXPECT_EQ(ComboLines(IDC_FIND_PAGE), (Names{"P1", "Main"})) << "in the model's order";
}

// The expected names come from asking the model about each block, so the test needn't know which
// blocks count as incomplete.
TEST_F(FindDialog, IncompleteBlocksOnly)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    Type(IDC_FIND_TEXT, "*");
    Click(IDC_FIND_INCOMPLETE);
    Names expected;
    std::vector<ZelHandleType> blocks(static_cast<size_t>(ZelGetNumPBs()));
    // Cut down to the number of handles really delivered, so that no unfilled one is asked about.
    blocks.resize(static_cast<size_t>(ZelGetAllPBSymbols(blocks.data(), static_cast<int>(blocks.size()))));
    size_t complete = 0;
    for (ZelHandleType h : blocks) {
        if (ZelIsPBComplete(h))
            ++complete;
        else
            expected.emplace_back(ZelGetSymbolName(h));
    }
    // Both sorts must be present: without a complete block the test would pass even if the mode
    // filtered nothing.
    ASSERT_GT(complete, 0u) << "the pages' Begin blocks are complete";
    ASSERT_FALSE(expected.empty());
    Names listed = Results();
    // Only the set of names matters here, so both sides are sorted first.
    std::sort(expected.begin(), expected.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
}

TEST_F(FindDialog, GoingToABlockSendsItsFullName)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    Search("AX*");
    GoTo("P1$AX3");
    run.Pump();
    ASSERT_NE(Frame().GetActivePage(), nullptr);
    EXPECT_STREQ(Frame().GetActivePage()->GetName(), "P1") << "the frame opened the block's page";
    EXPECT_TRUE(::IsWindow(dialog));
    // With one page searched, the lines lose their page name. The request must still carry it: the
    // line "AX1" is sent as "Main$AX1".
    Choose(IDC_FIND_PAGE, "Main");
    Click(IDC_FIND_ONEPAGE);
    ASSERT_EQ(Results(), (Names{"AX1", "AXCALL", "AXT"}));
    GoTo("AX1");
    run.Pump();
    EXPECT_STREQ(Frame().GetActivePage()->GetName(), "Main");
    Choose(IDC_FIND_PAGE, "P1");
    // Choosing a page in the combo box by message starts no search, so the button is clicked
    // before AX3 can be in the list.
    Click(IDC_FIND_SEARCH);
    GoTo("AX3");
    const std::vector<std::pair<std::string, int>> sent = {{"P1$AX3", 1}, {"Main$AX1", 1}, {"P1$AX3", 1}};
    EXPECT_EQ(gotos, sent);
    // The dialog gives back the line as listed, not the full name that was sent.
    EXPECT_STREQ(Frame().GetSearchInfo().pFindDialog->GetSelectedResult(), "AX3");
    // Nothing selected: nothing sent.
    ::SendMessageA(Item(IDC_FIND_RESULTS), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_RESULTS, LBN_DBLCLK), 0);
    EXPECT_EQ(gotos.size(), 3u);
}

TEST_F(FindDialog, ASecondFindFocusesAndSearchesAgain)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    Search("AX*");
    // Added after the first search, so it can only be listed if the second Find really searches
    // again.
    Block(main, kPlain, "AXNEW");
    ActivateMain();
    Type(IDC_FIND_TEXT, "AXN*");
    EXPECT_EQ(Find(), dialog) << "the same window";
    EXPECT_EQ(Results(), (Names{"AXNEW"}));
    // The second Find searched with the text just typed and put it in front of the older one.
    EXPECT_EQ(ComboLines(IDC_FIND_TEXT), (Names{"AXN*", "AX*"}));
}

TEST_F(FindDialog, SettingsSurviveDoneAndCancelStoresNothing)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    const std::string typeName = ZelGetPowerBlockName(kTransfer);
    // The type is chosen before its mode is clicked, and the page before its scope, because each
    // click searches at once with what is chosen by then.
    Choose(IDC_FIND_TYPE, typeName.c_str());
    Click(IDC_FIND_OFTYPE);
    Choose(IDC_FIND_PAGE, "Main");
    Click(IDC_FIND_ONEPAGE);
    Type(IDC_FIND_VARIABLE, "Extension");
    // The second "A*" is already in the history, so it adds nothing and stays behind "B*".
    for (const char* text : {"A*", "B*", "A*"})
        Search(text);
    Type(IDC_FIND_TEXT, "AX*");
    Click(IDOK);
    run.Pump();
    EXPECT_FALSE(::IsWindow(dialog));
    // A reference to the frame's own record, which outlives the dialog; it is read again after the
    // second dialog has closed.
    const TPBSearchInfo& info = Frame().GetSearchInfo();
    EXPECT_STREQ(info.Pattern, "AX*") << "Done keeps the text";
    // The four are "*", "A*", "B*" and, from Done, "AX*".
    EXPECT_EQ(info.HistoryCount, 4) << "the clicks searched for \"*\"";

    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(IDC_FIND_TEXT), "AX*");
    EXPECT_EQ(ComboLines(IDC_FIND_TEXT), (Names{"AX*", "B*", "A*", "*"}));
    EXPECT_TRUE(Checked(IDC_FIND_OFTYPE));
    EXPECT_TRUE(Checked(IDC_FIND_ONEPAGE));
    EXPECT_FALSE(Checked(IDC_FIND_ALLPAGES));
    EXPECT_EQ(Text(IDC_FIND_TYPE), typeName);
    EXPECT_EQ(Text(IDC_FIND_PAGE), "Main");
    EXPECT_EQ(Text(IDC_FIND_VARIABLE), "Extension");
    // Nothing was clicked in the new dialog: opening it searched with the restored settings, and
    // AXT is the one transfer block on Main.
    EXPECT_EQ(Results(), (Names{"AXT"}));

    // Esc closes without keeping the text.
    Type(IDC_FIND_TEXT, "ZZ*");
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_STREQ(info.Pattern, "AX*");
}

// "AX*" was searched for and is kept; "Q*" was only typed and must be gone when the dialog closes
// along with the last page window.
TEST_F(FindDialog, WithoutAPageWindowItBeepsAndClosesStoringNothing)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    Search("AX*");
    Type(IDC_FIND_TEXT, "Q*");
    // The program's only window closes: the frame is told there is no
    // active program.
    program->ClearModified();
    ::SendMessageA(Frame().GetHandle(), WM_COMMAND, CM_FILE_CLOSE, 0);
    run.Pump();
    // The program went with its window, so TearDown must not touch it.
    program = nullptr;
    ASSERT_EQ(Frame().GetActivePageWindow(), nullptr);
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_STREQ(Frame().GetSearchInfo().Pattern, "AX*");
    // The one entry is "AX*": neither opening the dialog nor typing adds any.
    EXPECT_EQ(Frame().GetSearchInfo().HistoryCount, 1);
    EXPECT_EQ(Find(), nullptr) << "Find itself needs a page window";
}

// The program named in the caption is closed with the dialog; the next Find,
// on a new program (which may stand where the old one stood), names the new
// one.
TEST_F(FindDialog, FindAfterItsProgramClosedNamesTheNewProgram)
{
    // Gives the first program a caption that can't be taken for the new one's "Untitled".
    program->SetFileName("C:\\Apps\\alpha.ed");
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(qvtest::DialogDriver::WindowText(dialog), "Find Power Block : C:\\Apps\\alpha.ed");
    program->ClearModified();
    ::SendMessageA(Frame().GetHandle(), WM_COMMAND, CM_FILE_CLOSE, 0);
    run.Pump();
    // Null until the new program is known, in case an ASSERT in between ends the test. The members
    // window and main still refer to the closed window, so ActivateMain must not be used from here
    // on.
    program = nullptr;
    ASSERT_FALSE(::IsWindow(dialog));

    Frame().NewLocalProgram();
    run.Pump();
    ASSERT_NE(Frame().GetActivePageWindow(), nullptr);
    program = Frame().GetActivePageWindow()->GetProgram();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    // The caption is checked as well as the pointer: a new program at the old one's address would
    // pass a comparison of pointers alone.
    EXPECT_EQ(qvtest::DialogDriver::WindowText(dialog), "Find Power Block : Untitled");
    EXPECT_EQ(Frame().GetSearchInfo().pFindDialog->GetProgram(), program);
}

TEST_F(FindDialog, AnotherProgramsWindowTakesTheOpenDialog)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    Search("AX*");
    Program* first = program;
    // Opening the program makes its window the active one, and the open dialog moves to it without
    // a new Find.
    Frame().NewLocalProgram();
    run.Pump();
    EditMDI* second = Frame().GetActivePageWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetProgram(), first);
    TFindPBDialog* pDialog = Frame().GetSearchInfo().pFindDialog;
    ASSERT_TRUE(::IsWindow(dialog)) << "a page window opening keeps Find open";
    EXPECT_EQ(pDialog->GetProgram(), second->GetProgram()) << "activating searched again";
    // The new program has no block that fits "AX*", so an old list left standing would show here.
    EXPECT_EQ(Results(), Names{});
    ActivateMain();
    EXPECT_EQ(pDialog->GetProgram(), first);
    EXPECT_EQ(Results(), (Names{"AX1", "AXCALL", "AXT", "P1$AX3", "V1$AX5"}));
    // Retitling takes the active program and searches nothing.
    Block(main, kPlain, "AXNEW");
    ::SendMessageA(Frame().GetClientWindow()->GetHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second->GetHandle()),
                   0);
    Frame().RetitleFindDialog();
    EXPECT_EQ(pDialog->GetProgram(), second->GetProgram());
    // TearDown looks after the first program only.
    second->GetProgram()->ClearModified();
}

// Keys typed into the search text go through the application's own message
// pump to the dialog: they edit the text, and none of them runs the frame's
// command of the same key on the page behind it.
TEST_F(FindDialog, KeysTypedIntoTheSearchTextStayInTheDialog)
{
    PowerBlock* pBlock = Block(main, kPlain, "AX1");
    ASSERT_NE(pBlock, nullptr);
    ActivateMain();
    auto* editor = window->FindPane<EditChild>();
    ASSERT_NE(editor, nullptr);
    ::SendMessageA(Frame().GetHandle(), WM_COMMAND, CM_PAGE_DOWN, 0);
    ::SendMessageA(Frame().GetHandle(), WM_COMMAND, CM_PAGE_RIGHT, 0);
    // The page is scrolled down and right first, so that a Home or arrow key reaching it would
    // change the origin. At the origin 0 such a key could go unnoticed.
    const POINT origin = editor->GetOrigin();
    ASSERT_GT(origin.y, 0);
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    editor->ClearSelection();
    // A block is selected so that a Delete, Cut or Copy that got through to the page would have
    // something to act on.
    editor->ClickSelect(pBlock, true, 1);
    const int blocks = main->GetBlocks().getItemsInContainer();
    const HWND hEdit = SearchTextEdit();
    ASSERT_NE(hEdit, nullptr);
    ::SetWindowTextA(hEdit, "AX*");
    auto key = [&](WORD vk, bool control) { KeyInto(hEdit, vk, control); };
    // Gives the start of the selection, which is the caret's place when nothing is selected. After
    // Ctrl+C the text stays selected from 0 to 2, so that row expects 0.
    auto caret = [&] {
        DWORD start = 0;
        ::SendMessageA(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        return static_cast<int>(start);
    };
    // The rows build on each other: each sets only the selection and takes the text as the row
    // before left it. Delete turns "AX*" into "X*", Ctrl+X empties the field, and Ctrl+V brings
    // "X*" back from the Windows clipboard with the caret behind it.
    const struct {
        const char* name;
        WORD vk;
        bool control;
        int selStart, selEnd;  // before the key
        const char* text;      // after it
        int caret;
    } rows[] = {
        {"Delete", VK_DELETE, false, 0, 0, "X*", 0},
        {"Right", VK_RIGHT, false, 0, 0, "X*", 1},
        {"Home", VK_HOME, false, 2, 2, "X*", 0},
        {"Left", VK_LEFT, false, 2, 2, "X*", 1},
        {"Ctrl+C", 'C', true, 0, 2, "X*", 0},
        {"Ctrl+X", 'X', true, 0, 2, "", 0},
        {"Ctrl+V", 'V', true, 0, 0, "X*", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::SendMessageA(hEdit, EM_SETSEL, row.selStart, row.selEnd);
        key(row.vk, row.control);
        EXPECT_EQ(qvtest::DialogDriver::WindowText(hEdit), row.text);
        EXPECT_EQ(caret(), row.caret);
        EXPECT_EQ(main->GetBlocks().getItemsInContainer(), blocks) << "no block deleted or cut";
        EXPECT_TRUE(editor->IsSelected(pBlock));
        EXPECT_EQ(editor->GetOrigin().x, origin.x) << "the page did not scroll";
        EXPECT_EQ(editor->GetOrigin().y, origin.y);
        EXPECT_TRUE(Frame().GetClipboardProgram()->IsEmpty()) << "nothing copied into the block clipboard";
        EXPECT_EQ(editor->GetMode(), MODE_IDLE) << "no paste begun";
    }
    // Esc takes the same way through the pump as the other keys, so this also shows that the
    // dialog gets it.
    key(VK_ESCAPE, false);
    EXPECT_FALSE(::IsWindow(dialog)) << "Esc closes Find";
    EXPECT_EQ(main->GetBlocks().getItemsInContainer(), blocks);
}

// On an application's program, with "Confirm PB Deletes" off, Edit >
// Delete is enabled and would delete the selected block at once: Delete
// typed into the search text deletes a character of it, and no block.
TEST_F(FindDialog, DeleteTypedIntoTheSearchTextOfAnApplicationsProgramDeletesNoBlock)
{
    PowerBlock* pBlock = Block(main, kPlain, "AX1");
    ASSERT_NE(pBlock, nullptr);
    QvWinApp* pSession = run.app->GetSession();
    ASSERT_NE(pSession, nullptr);
    // Ties the program to an application for the length of the test body; the scope ends before
    // TearDown runs.
    LocalApplicationScope application(*run.app, program);
    ASSERT_NE(application.Get(), nullptr);
    run.app->SetOption(UIOPT_CONFIRM_DELETES, false);
    ActivateMain();
    ASSERT_EQ(pSession->GetActiveUserApp(), application.Get());
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    auto* editor = window->FindPane<EditChild>();
    ASSERT_NE(editor, nullptr);
    editor->ClearSelection();
    editor->ClickSelect(pBlock, true, 1);
    // Brings the menu up to date with the selection just made, before its state is read.
    pSession->UpdateCommands();
    // If Delete were grayed, the test would pass without proving anything. An item that isn't in
    // the menu gives -1, which has the MF_GRAYED bit set, and so fails here too.
    ASSERT_EQ(::GetMenuState(::GetMenu(Frame().GetHandle()), CM_EDIT_DELETE, MF_BYCOMMAND) & MF_GRAYED, 0u)
        << "Delete is enabled";
    const int blocks = main->GetBlocks().getItemsInContainer();
    const HWND hEdit = SearchTextEdit();
    ASSERT_NE(hEdit, nullptr);
    ::SetWindowTextA(hEdit, "AX*");
    ::SendMessageA(hEdit, EM_SETSEL, 0, 0);
    // Sent through the application's pump and not straight to the edit control, since it is in the
    // pump that a key could be turned into the frame's command.
    KeyInto(hEdit, VK_DELETE, false);
    EXPECT_EQ(qvtest::DialogDriver::WindowText(hEdit), "X*");
    EXPECT_EQ(main->GetBlocks().getItemsInContainer(), blocks) << "no block deleted";
    EXPECT_TRUE(editor->IsSelected(pBlock));
}

TEST_F(FindDialog, PickersCancelledLeaveTheNames)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    Click(IDC_FIND_USESVAR);
    Type(IDC_FIND_VARIABLE, "Extension");
    Type(IDC_FIND_VSENTENCE, "vGreet");
    // Drops the record of the Find dialog itself, so that the two counted below are the pickers.
    // One Cancel is planned for each.
    driver.Clear();
    driver.Answer(IDCANCEL);
    driver.Answer(IDCANCEL);
    for (int picker : {IDC_FIND_PICKVAR, IDC_FIND_PICKVS})
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(picker, BN_CLICKED), reinterpret_cast<LPARAM>(Item(picker)));
    ASSERT_EQ(driver.Records().size(), 2u) << "both pickers shown";
    EXPECT_EQ(driver.Records()[0].pressed, IDCANCEL);
    EXPECT_STREQ(Frame().GetSearchInfo().VariableName, "Extension");
    EXPECT_STREQ(Frame().GetSearchInfo().VSentenceName, "vGreet");
    EXPECT_EQ(Text(IDC_FIND_VARIABLE), "Extension");
}

TEST_F(FindDialog, MoreThan250PagesAreWarnedAbout)
{
    // Makes 249 pages, S001 to S249, which with Main are exactly 250. They are of kind 1 because
    // Verification Block pages don't appear in these lists.
    for (int i = 1; i < 250; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "S%03d", i);
        NewPage(name, 1);
    }
    ActivateMain();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ComboLines(IDC_FIND_PAGE).size(), 250u);
    // The single record is the Find dialog itself.
    EXPECT_EQ(driver.Records().size(), 1u) << "250 pages: no warning";
    NewPage("S250", 1);
    ActivateMain();
    // The search fills the page lists again, and with 251 pages now the warning appears as the
    // second record.
    Click(IDC_FIND_SEARCH);
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_EQ(driver.Records()[1].text, "More than 250 Super Blocks exist only 250 will be displayed");
    EXPECT_EQ(driver.Records()[1].caption, "Error");
    EXPECT_EQ(driver.Records()[1].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(ComboLines(IDC_FIND_PAGE).size(), 250u);
    // One fewer than the page list, because Main is not offered as a SuperBlock to call.
    EXPECT_EQ(ComboLines(IDC_FIND_CALLED).size(), 249u);
}

TEST_F(FindDialog, ScreenshotWithResults)
{
    ThreePages();
    dialog = Find();
    ASSERT_NE(dialog, nullptr);
    Search("AX*");
    ::SendMessageA(Item(IDC_FIND_RESULTS), LB_SETCURSEL, 1, 0);
    run.Pump();
    ::UpdateWindow(dialog);
    // Taken after the pump and UpdateWindow, so that pending painting is done first.
    qvtest::SaveScreenshot("find_results", dialog);
}

}  // namespace
