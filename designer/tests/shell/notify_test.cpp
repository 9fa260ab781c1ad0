// The frame's answers to the model's notifications (2025), the go-to
// message (2027) and the open-by-path message (2028), and the run and
// debugger commands, on a new local program of the real model with a Main
// page and a SuperBlock page "Sub", in the offline designer.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas/dispobj.h"
#include "canvas/statline.h"
#include "canvas/updcodes.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "editor/palettepanes.h"
#include "file/designfile.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "placeblock.h"
#include "shelltest.h"
#include "zelapi.h"

namespace {

// An ordinary block type with outputs.
constexpr int kNotifiedType = 393;

// Each test starts a fresh designer with one new program: Alpha and Gamma on Main, Beta on Sub.
// Main alone has a window at first; Sub's is opened by OpenSub or by the message under test, which
// is why tests count the page windows. The tests send the frame its messages directly and then
// look at windows, selection, flags and painting.
class FrameMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(run.Frame(), nullptr);
        Frame().NewLocalProgram();
        ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
        mainWindow = Frame().GetPageWindows()[0];
        program = mainWindow->GetProgram();
        mainPage = mainWindow->GetPage();
        // The program is activated before a page is constructed in it; the test that adds a second
        // page keeps the same order.
        program->Activate();
        // The page goes to the program through AddPage. The fixture holds a plain pointer to it
        // and never deletes it.
        sub = new Page(program, "Sub", 1, 0);
        program->AddPage(sub);
        ASSERT_EQ(sub->AddBeginBlocks(1), 1);
        alpha = Block("Alpha", mainPage, 300, 150);
        gamma = Block("Gamma", mainPage, 300, 350);
        beta = Block("Beta", sub, 300, 150);
        Frame().SetActiveProgram(program);
        run.Pump();
    }
    void TearDown() override
    {
        // Clears the modified mark of each open program before the shell exits, programs that a
        // test opened included. Two windows on one program clear it twice, which does no harm; a
        // window without a program is passed over.
        for (EditMDI* pWindow : Frame().GetPageWindows())
            if (pWindow->GetProgram() != nullptr)
                pWindow->GetProgram()->ClearModified();
        run.Exit();
    }

    UIMDIFrame& Frame() { return *run.Frame(); }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // SendMessage returns only after the frame has handled the message, so a test can check
        // the outcome at once and a record on the caller's stack lives long enough.
        return ::SendMessageA(Frame().GetHandle(), message, wParam, lParam);
    }
    void Command(UINT id) { Send(WM_COMMAND, id, 0); }
    PowerBlock* Block(const char* name, Page* pPage, int x, int y)
    {
        return PlaceBlock(run, pPage, kNotifiedType, name, x, y);
    }
    // Goes straight to the frame, not through a message, so tests of the messages can start with
    // both windows open. The pump lets what the opening posted run before the test goes on.
    EditMDI* OpenSub()
    {
        EditMDI* pWindow = Frame().OpenPageWindow(program, sub);
        run.Pump();
        return pWindow;
    }
    static EditChild* Editor(EditMDI* pWindow) { return pWindow->FindPane<EditChild>(); }
    // Looks at the head of the selection only, null when nothing is selected; further selected
    // objects would go unnoticed.
    static UIObject* Selected(EditMDI* pWindow) { return Editor(pWindow)->GetSelection().Head(); }
    // Message 2027 with the name in its field and the mode.
    void ShowBlock(const char* name, uint16_t mode, WPARAM wParam = 0)
    {
        // The zeroed record and the copy of one byte less than the field keep the name ended,
        // however long it is. Tests of an unended name fill a record themselves.
        ShowBlockRecord record = {};
        std::strncpy(record.name, name, sizeof record.name - 1);
        record.mode = mode;
        Send(UM_SHOWBLOCK, wParam, reinterpret_cast<LPARAM>(&record));
        run.Pump();
    }
    // The code travels in wParam and the record or text in lParam. Codes 7 and 9 carry the
    // program's handle itself in lParam, so their tests call Send instead.
    void Notify(int code, const void* record) { Send(UM_MODELNOTIFY, code, reinterpret_cast<LPARAM>(record)); }
    void NotifyBlock(int code, ZelHandleType hProgram, ZelHandleType hBlock)
    {
        ZelEventRecord record = {hProgram, hBlock, 0, 0};
        Notify(code, &record);
    }
    void NotifyPage(int code, ZelHandleType hProgram, const char* name)
    {
        ZelPageRecord record = {};
        record.Program = hProgram;
        std::strncpy(record.PageName, name, sizeof record.PageName - 1);
        Notify(code, &record);
    }
    // Whether the pane was painted, or has something left to paint, since
    // it was last validated: a change may paint at once or leave it to the
    // pump.
    static bool NeedsPaint(EditMDI* pWindow)
    {
        // Two signs are needed: an update region means a paint is still due, the property means
        // one has already run and emptied the region. FALSE asks about the region without erasing
        // the background.
        const HWND h = Editor(pWindow)->GetHandle();
        return ::GetUpdateRect(h, nullptr, FALSE) != 0 || ::GetPropA(h, kPaintedProp) != nullptr;
    }
    // Starts a new observation: call it just before the change, then ask NeedsPaint. Setting the
    // subclass again with the same procedure and id replaces the earlier entry, so repeated calls
    // do not stack up.
    static void Validate(EditMDI* pWindow)
    {
        const HWND h = Editor(pWindow)->GetHandle();
        ::SetWindowSubclass(h, NotePaints, 1, 0);
        ::ValidateRect(h, nullptr);
        ::RemovePropA(h, kPaintedProp);
    }
    static constexpr const char* kPaintedProp = "NotifyTestPainted";
    static LRESULT CALLBACK NotePaints(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
    {
        // The region has to be read before the message is passed on, since the pane's own painting
        // validates it. A WM_PAINT with an empty region leaves no mark.
        if (msg == WM_PAINT && ::GetUpdateRect(h, nullptr, FALSE))
            ::SetPropA(h, kPaintedProp, reinterpret_cast<HANDLE>(1));
        // Property and subclass are taken off while the window handle is still valid; the message
        // then goes on down the chain as usual.
        if (msg == WM_NCDESTROY) {
            ::RemovePropA(h, kPaintedProp);
            ::RemoveWindowSubclass(h, NotePaints, 1);
        }
        return ::DefSubclassProc(h, msg, wParam, lParam);
    }
    const char* StatusText() { return Frame().GetStatusLine()->GetText(); }
    static std::string Text(UINT id)
    {
        // Stays an empty string when the module has no string of that id.
        char text[256] = {};
        ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text);
        return text;
    }
    // Members are built in this order and destroyed in reverse: the dialog driver and the options
    // file scope are in place before the shell starts and outlast it.
    qvtest::DialogDriver driver;
    OptionsFileScope options;
    ShellRun run;
    EditMDI* mainWindow = nullptr;
    Program* program = nullptr;
    Page* mainPage = nullptr;
    Page* sub = nullptr;
    PowerBlock* alpha = nullptr;
    PowerBlock* beta = nullptr;
    PowerBlock* gamma = nullptr;
};

// ---- 2027 ----

TEST_F(FrameMessages, AGoToNameReachesOneBlockOrNothing)
{
    // Both windows must be open before the cases run, as each case puts one of them in front and
    // expects the other, or none, to take its place.
    EditMDI* subWindow = OpenSub();
    // The page's window comes to the front even when its block is not found.
    const struct {
        const char* name;
        const char* page;   // null: no page, nothing happens
        const char* block;  // null: nothing selected
    } cases[] = {
        {"Alpha", "Main", "Alpha"},
        {"Main$Alpha", "Main", "Alpha"},
        {"$Alpha", "Main", "Alpha"},
        {"Sub$Beta", "Sub", "Beta"},
        {"Beta", "Main", nullptr},
        {"Main$", "Main", nullptr},
        {"Sub$Alpha", "Sub", nullptr},
        {"Gone$Alpha", nullptr, nullptr},
        {"main$Alpha", nullptr, nullptr},
    };
    // For "Sub$Beta" Main's window starts in front, and Sub's must come forward with Beta
    // selected. For plain "Beta" Sub's starts in front, yet Main's must come forward with nothing
    // selected: a name without a page is looked up on Main, not on the page in front. "main$Alpha"
    // finds no page, as case counts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The other page's window is in front, nothing selected.
        const bool onSub = c.page != nullptr && std::strcmp(c.page, "Sub") == 0;
        Frame().ActivatePageWindow(onSub ? mainWindow : subWindow);
        Editor(mainWindow)->ClearSelection();
        Editor(subWindow)->ClearSelection();
        EditMDI* before = Frame().GetActivePageWindow();
        ShowBlock(c.name, SHOWBLOCK_SELECT);
        // Without a page to go to, the window that was in front must stay there.
        EditMDI* expected = c.page == nullptr ? before : onSub ? subWindow : mainWindow;
        EXPECT_EQ(Frame().GetActivePageWindow(), expected);
        EXPECT_EQ(Selected(expected), c.block != nullptr ? expected->GetPage()->FindPowerBlock(c.block) : nullptr);
        // The window not expected must have no selection, so a block selected on the wrong page
        // fails the case.
        EXPECT_EQ(Selected(expected == mainWindow ? subWindow : mainWindow), nullptr);
    }
    {
        SCOPED_TRACE("a name that fills its field without an end");
        // Left uninitialised on purpose of the case: the memset covers the whole name field, so no
        // zero byte ends it, and only the mode is set besides.
        ShowBlockRecord record;
        std::memset(record.name, 'A', sizeof record.name);
        record.mode = SHOWBLOCK_SELECT;
        Frame().ActivatePageWindow(subWindow);
        Send(UM_SHOWBLOCK, 0, reinterpret_cast<LPARAM>(&record));
        EXPECT_EQ(Frame().GetActivePageWindow(), subWindow);
        // A null record must be ignored like an unusable name, leaving the same window in front.
        Send(UM_SHOWBLOCK, 0, 0);
        EXPECT_EQ(Frame().GetActivePageWindow(), subWindow);
    }
}

TEST_F(FrameMessages, AGoToOpensThePagesWindowAndScrollsAFarBlockIntoView)
{
    // Far from the page's origin, so the new window has to scroll before the block can show.
    PowerBlock* distant = Block("Distant", sub, 3000, 2400);
    ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
    ShowBlock("Sub$Distant", SHOWBLOCK_SELECT);
    ASSERT_EQ(Frame().GetPageWindows().size(), 2u);
    EditMDI* subWindow = Frame().GetActivePageWindow();
    ASSERT_NE(subWindow, nullptr);
    EXPECT_EQ(subWindow->GetPage(), sub);
    EXPECT_EQ(Selected(subWindow), distant);
    // The block's display lies within the pane's client area.
    EditChild* editor = Editor(subWindow);
    DisplayObject* display = editor->FindDisplay(distant, ID_POWERBLOCKOBJECT);
    ASSERT_NE(display, nullptr);
    // The display's rectangle is in canvas coordinates and the client rectangle in device ones;
    // they can be compared only after the conversion, which takes the scrolling into account.
    RECT shown = editor->CanvasToDevice(display->GetRect());
    RECT client;
    ::GetClientRect(editor->GetHandle(), &client);
    RECT both;
    // Any overlap passes, so a block that is only partly in view is enough.
    EXPECT_TRUE(::IntersectRect(&both, &shown, &client));
}

TEST_F(FrameMessages, TheModesHighlightAndMarkOneBlock)
{
    EditMDI* subWindow = OpenSub();
    // Keeps only the two flags the modes deal with, so other flags of the block cannot upset the
    // comparisons.
    const auto flags = [](PowerBlock* p) { return p->GetFlags() & (PBF_BREAKPOINT | PBF_CURRENT); };
    // The highlight modes leave the window in front where it is.
    const struct {
        const char* name;
        uint16_t mode;
        unsigned long alphaFlags;
    } highlights[] = {
        {"Alpha", SHOWBLOCK_TOGGLE, PBF_BREAKPOINT},
        {"Alpha", SHOWBLOCK_TOGGLE, 0},
        {"Main$Alpha", SHOWBLOCK_HIGHLIGHT, PBF_BREAKPOINT},
        {"Main$Alpha", SHOWBLOCK_HIGHLIGHT, PBF_BREAKPOINT},
        {"Alpha", SHOWBLOCK_UNHIGHLIGHT, 0},
    };
    // The rows build on each other and must stay in order: the toggle sets the flag and then
    // clears it, the highlight sets it and sent again leaves it set, and the last row clears it.
    for (const auto& h : highlights) {
        SCOPED_TRACE(std::string(h.name) + " mode " + std::to_string(h.mode));
        ShowBlock(h.name, h.mode);
        EXPECT_EQ(flags(alpha), h.alphaFlags);
        EXPECT_EQ(Frame().GetActivePageWindow(), subWindow);
        EXPECT_EQ(Selected(mainWindow), nullptr);
    }

    // Unlike the highlight modes, a mark brings the block's window to the front; Sub's was there
    // until now.
    ShowBlock("Alpha", SHOWBLOCK_MARK);
    EXPECT_EQ(Frame().GetMarkedBlock(), alpha);
    EXPECT_EQ(flags(alpha), static_cast<unsigned long>(PBF_CURRENT));
    EXPECT_EQ(Frame().GetActivePageWindow(), mainWindow);
    // There is one marked block at a time: marking Gamma takes the flag off Alpha.
    ShowBlock("Gamma", SHOWBLOCK_MARK);
    EXPECT_EQ(Frame().GetMarkedBlock(), gamma);
    EXPECT_EQ(flags(alpha), 0u);
    EXPECT_EQ(flags(gamma), static_cast<unsigned long>(PBF_CURRENT));
    // Marking the same block again must not act as a toggle.
    ShowBlock("Gamma", SHOWBLOCK_MARK);
    EXPECT_EQ(Frame().GetMarkedBlock(), gamma);
    EXPECT_EQ(flags(gamma), static_cast<unsigned long>(PBF_CURRENT));
    // The unmark names Alpha while Gamma is the marked one; it must clear the frame's marked block
    // whichever name it carries.
    ShowBlock("Alpha", SHOWBLOCK_UNMARK);
    EXPECT_EQ(Frame().GetMarkedBlock(), nullptr);
    EXPECT_EQ(flags(gamma), 0u);
    EXPECT_EQ(flags(alpha), 0u);

    // A marked block forgets itself as it goes.
    ShowBlock("Gamma", SHOWBLOCK_MARK);
    ASSERT_EQ(Frame().GetMarkedBlock(), gamma);
    // The windows are told of the removal while the block still exists; only then is it deleted.
    // The fixture's pointer is nulled so that nothing uses it later.
    Frame().BroadcastUpdate(gamma, UPDATE_REMOVE, 3);
    mainPage->DeletePowerBlock(gamma);
    gamma = nullptr;
    EXPECT_EQ(Frame().GetMarkedBlock(), nullptr);
    // With no marked block left, an unmark must go through without touching the block it names.
    ShowBlock("Alpha", SHOWBLOCK_UNMARK);
    EXPECT_EQ(flags(alpha), 0u);
}

// ---- 2025 ----

TEST_F(FrameMessages, ABlockChangeBringsTheModelsLinesAndRedrawsOnlyWhenNeeded)
{
    EditMDI* subWindow = OpenSub();
    Frame().ActivatePageWindow(mainWindow);
    run.Pump();
    // This creates the line in the model alone; the designer's own block has it only after the
    // notification.
    ASSERT_EQ(ZelCreateGoto(alpha->GetHandle(), static_cast<const char*>(mainPage->ModelNameOf(*gamma)), 0), 0);
    // Paints still queued from the set-up are run off before Validate, else they would count as
    // the notification's redraw.
    run.Pump();
    Validate(mainWindow);
    Validate(subWindow);
    NotifyBlock(ZEL_NOTIFY_BLOCK_CHANGED, program->GetHandle(), alpha->GetHandle());
    ASSERT_EQ(alpha->GetGotos().getItemsInContainer(), 1);
    auto* line = static_cast<Goto*>(alpha->GetGotos().peekHead());
    EXPECT_EQ(line->GetTarget(), gamma);
    EXPECT_NE(Editor(mainWindow)->FindDisplay(line, ID_LINESEGMENTOBJECT), nullptr);
    EXPECT_TRUE(NeedsPaint(mainWindow));

    // Nothing left to do, an unknown block or program, a clipboard block:
    // nothing is redrawn and the line stays.
    Program* clipboard = Frame().GetClipboardProgram();
    const struct {
        const char* what;
        ZelHandleType hProgram;
        ZelHandleType hBlock;
    } quiet[] = {
        {"in line with the model", program->GetHandle(), alpha->GetHandle()},
        {"unknown block", program->GetHandle(), 0x7fff0001},
        {"unknown program", 0x7fff0002, alpha->GetHandle()},
        {"the clipboard's program", clipboard->GetHandle(), alpha->GetHandle()},
    };
    // Each row starts from a validated pane, so a repaint is put down to the right row.
    for (const auto& q : quiet) {
        SCOPED_TRACE(q.what);
        Validate(mainWindow);
        NotifyBlock(ZEL_NOTIFY_BLOCK_CHANGED, q.hProgram, q.hBlock);
        EXPECT_FALSE(NeedsPaint(mainWindow));
        EXPECT_EQ(alpha->GetGotos().getItemsInContainer(), 1);
    }
    // A null record has nothing to check afterwards; the frame must simply come through it.
    Notify(ZEL_NOTIFY_BLOCK_CHANGED, nullptr);
}

TEST_F(FrameMessages, AFieldChangeReadsTheDefinitionAgainAndBringsTheLines)
{
    ASSERT_EQ(ZelCreateGoto(alpha->GetHandle(), static_cast<const char*>(mainPage->ModelNameOf(*gamma)), 0), 0);
    run.Pump();
    // The flag is taken off by hand so that finding it set again proves the definition was read
    // anew.
    alpha->SetFlags(alpha->GetFlags() & ~static_cast<unsigned long>(PBF_PRIVATE_INFO));
    NotifyBlock(ZEL_NOTIFY_BLOCK_FIELDS_CHANGED, program->GetHandle(), alpha->GetHandle());
    // Re-read: the block holds a definition of its own.
    EXPECT_NE(alpha->GetFlags() & PBF_PRIVATE_INFO, 0u);
    ASSERT_EQ(alpha->GetGotos().getItemsInContainer(), 1);
    EXPECT_EQ(static_cast<Goto*>(alpha->GetGotos().peekHead())->GetTarget(), gamma);
}

TEST_F(FrameMessages, TheStatusTextGivesWayOnlyToAnErrorStillShowing)
{
    Notify(ZEL_NOTIFY_STATUS_TEXT, "Reading the program");
    EXPECT_STREQ(StatusText(), "Reading the program");
    Notify(ZEL_NOTIFY_STATUS_TEXT, nullptr);
    EXPECT_STREQ(StatusText(), "");
    // The second argument marks the text as an error. From here on neither a new text nor the
    // clearing null may replace it.
    Frame().SetStatusText("Something went wrong", true);
    Notify(ZEL_NOTIFY_STATUS_TEXT, "Reading the program");
    EXPECT_STREQ(StatusText(), "Something went wrong");
    Notify(ZEL_NOTIFY_STATUS_TEXT, nullptr);
    EXPECT_STREQ(StatusText(), "Something went wrong");
    // Codes 3 and 4 and a code nobody sends change nothing.
    for (int code : std::vector<int>{ZEL_NOTIFY_BUSY_BEGIN, ZEL_NOTIFY_BUSY_END, 2, 12, -1})
        Notify(code, nullptr);
    EXPECT_STREQ(StatusText(), "Something went wrong");
}

TEST_F(FrameMessages, APagesChangeRebindsThePaletteOfAnOpenProgramOnly)
{
    PaletteMDI* palette = Frame().GetPaletteWindow();
    ASSERT_NE(palette, nullptr);
    // The rebound palette starts over on its third group; the SuperBlocks
    // group, chosen again, shows the program's pages. Each notification
    // makes the groups anew, so the group is looked up each time.
    const auto superBlockIcons = [&] {
        // The two failures give different numbers: -2 when the palette has no such group, -1 when
        // the block pane has no list. Neither can be taken for a count of icons.
        GroupIcon* superBlocks = nullptr;
        ForEachIn<GroupIcon>(palette->GetGroupPane()->GetGroups(), [&](GroupIcon& group) {
            if (group.GetName() != nullptr && std::strcmp(group.GetName(), "SuperBlocks") == 0)
                superBlocks = &group;
        });
        if (superBlocks == nullptr)
            return -2;
        palette->SelectGroup(superBlocks);
        List* pItems = palette->GetBlockPane()->GetItems();
        return pItems != nullptr ? pItems->getItemsInContainer() : -1;
    };
    ZelEventRecord record = {program->GetHandle(), 0, 0, 1};
    Notify(ZEL_NOTIFY_PAGES_CHANGED, &record);
    EXPECT_EQ(superBlockIcons(), 1);  // "Sub"

    // A page added through the model; the notification rebuilds the group.
    program->Activate();
    auto* second = new Page(program, "Second", 1, 0);
    program->AddPage(second);
    ASSERT_EQ(second->AddBeginBlocks(1), 1);
    Notify(ZEL_NOTIFY_PAGES_CHANGED, &record);
    // The marker is 0 after the rebinding and 1 once superBlockIcons has chosen the group. The 1
    // expected further down therefore shows that the palette was not rebound.
    EXPECT_EQ(palette->GetPageGroupMarker(), 0);
    EXPECT_EQ(superBlockIcons(), 2);

    // A program without windows (as one whose windows were closed) leaves
    // the palette and its groups alone.
    Program closed(run.app->Services(), "Untitled", 0);
    ASSERT_NE(closed.GetHandle(), 0u);
    // The group and the item list are compared by address: one rebuilt with equal contents would
    // still fail.
    GroupIcon* itsGroup = closed.GetSuperBlockGroup();
    List* items = palette->GetBlockPane()->GetItems();
    ZelEventRecord other = {closed.GetHandle(), 0, 0, 1};
    Notify(ZEL_NOTIFY_PAGES_CHANGED, &other);
    EXPECT_EQ(palette->GetPageGroupMarker(), 1);
    EXPECT_EQ(palette->GetBlockPane()->GetItems(), items);
    EXPECT_EQ(closed.GetSuperBlockGroup(), itsGroup);
    program->Activate();
}

TEST_F(FrameMessages, ARefreshRepaintsTheProgramsWindows)
{
    EditMDI* subWindow = OpenSub();
    // The unknown handle comes first and must repaint neither window; the program's own handle
    // must repaint both, not just the one in front.
    for (const auto& [hProgram, repainted] :
         std::vector<std::pair<ZelHandleType, bool>>{{0x7fff0003, false}, {program->GetHandle(), true}}) {
        Validate(mainWindow);
        Validate(subWindow);
        // This code takes the program's handle directly in lParam, not a pointer to a record.
        Send(UM_MODELNOTIFY, 7, static_cast<LPARAM>(hProgram));
        EXPECT_EQ(NeedsPaint(mainWindow), repainted);
        EXPECT_EQ(NeedsPaint(subWindow), repainted);
    }
}

TEST_F(FrameMessages, ShowPageOpensAWindowAndShowMainBringsMainsBack)
{
    ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
    const struct {
        const char* what;
        ZelHandleType hProgram;
        const char* name;
    } nothing[] = {
        {"a page that does not exist", program->GetHandle(), "Nowhere"},
        {"an unknown program", 0x7fff0004, "Sub"},
    };
    for (const auto& n : nothing) {
        SCOPED_TRACE(n.what);
        NotifyPage(ZEL_NOTIFY_SHOW_PAGE, n.hProgram, n.name);
        EXPECT_EQ(Frame().GetPageWindows().size(), 1u);
    }
    {
        SCOPED_TRACE("a name that fills its field without an end");
        // Only the program and the name are filled in; the name takes up its whole field without a
        // zero byte, so no page may be found for it.
        ZelPageRecord record;
        record.Program = program->GetHandle();
        std::memset(record.PageName, 'S', sizeof record.PageName);
        Notify(ZEL_NOTIFY_SHOW_PAGE, &record);
        EXPECT_EQ(Frame().GetPageWindows().size(), 1u);
    }
    NotifyPage(ZEL_NOTIFY_SHOW_PAGE, program->GetHandle(), "Sub");
    ASSERT_EQ(Frame().GetPageWindows().size(), 2u);
    EditMDI* subWindow = Frame().GetActivePageWindow();
    ASSERT_NE(subWindow, nullptr);
    EXPECT_EQ(subWindow->GetPage(), sub);

    Send(UM_MODELNOTIFY, 9, static_cast<LPARAM>(program->GetHandle()));
    run.Pump();
    EXPECT_EQ(Frame().GetActivePageWindow(), mainWindow);
    // Sub's window is already open, so it is brought forward and the count stays at 2.
    NotifyPage(ZEL_NOTIFY_SHOW_PAGE, program->GetHandle(), "Sub");
    EXPECT_EQ(Frame().GetActivePageWindow(), subWindow);
    EXPECT_EQ(Frame().GetPageWindows().size(), 2u);
}

TEST_F(FrameMessages, AnImportsChangeRebuildsTheNamedProgramsGroup)
{
    ClipboardProgram* clipboard = Frame().GetClipboardProgram();
    // Both programs get an imported group that the model knows nothing of. A rebuild from the
    // model drops it, so the count falling from 1 to 0 tells which program was rebuilt.
    for (Program* pProgram : {program, static_cast<Program*>(clipboard)}) {
        pProgram->AddImportedApplication("Stale");
        ASSERT_EQ(pProgram->GetImportedGroups().getItemsInContainer(), 1);
    }
    // The model lists no imported application for either.
    ZelEventRecord record = {program->GetHandle(), 0, 0, 0};
    Notify(11, &record);
    EXPECT_EQ(program->GetImportedGroups().getItemsInContainer(), 0);
    EXPECT_EQ(clipboard->GetImportedGroups().getItemsInContainer(), 1);
    record.Program = clipboard->GetHandle();
    Notify(11, &record);
    EXPECT_EQ(clipboard->GetImportedGroups().getItemsInContainer(), 0);
}

// The palette showing the program's imported group takes the groups the
// notification made instead: it keeps none that is gone.
TEST_F(FrameMessages, AnImportsChangeLeavesThePaletteOnlyTheNewGroups)
{
    PaletteMDI* palette = Frame().GetPaletteWindow();
    ASSERT_NE(palette, nullptr);
    Frame().SetActiveProgram(program);
    // Unbinding the palette and binding it again after the group is added makes it take the group
    // in, so the count before includes "Stale" and the count after must be one less.
    palette->SetProgram(nullptr);
    program->AddImportedApplication("Stale");
    palette->SetProgram(program);
    const auto shown = [&] { return palette->GetGroupPane()->GetGroups().getItemsInContainer(); };
    const int before = shown();
    ZelEventRecord record = {program->GetHandle(), 0, 0, 0};
    Notify(11, &record);
    ASSERT_EQ(program->GetImportedGroups().getItemsInContainer(), 0);
    EXPECT_EQ(shown(), before - 1);
}

TEST_F(FrameMessages, APastedCallBringsItsPageWhoseGroupFollowsTheNotifications)
{
    ZelEventRecord record = {program->GetHandle(), 0, 0, 1};
    // The notification makes the SuperBlocks group, from which the icon for a call of Sub is taken
    // below.
    Notify(ZEL_NOTIFY_PAGES_CHANGED, &record);
    ASSERT_NE(program->GetSuperBlockGroup(), nullptr);
    PowerBlockIcon* pIcon = program->GetSuperBlockGroup()->FindPowerBlockIcon("Sub");
    ASSERT_NE(pIcon, nullptr);
    program->Activate();
    mainPage->Activate();
    int error = 0;
    // A call block is built from the icon of the page it calls. It is then added to its page and
    // announced to the windows, since constructing it does neither for the test.
    auto* call = new PowerBlock(mainPage, "ToSub", pIcon->GetInfo(), pIcon, 500, 150, &error, 0, 0, nullptr);
    ASSERT_NE(call->GetHandle(), 0u);
    mainPage->AddPowerBlock(call);
    Frame().BroadcastUpdate(call, UPDATE_ADD, 0);
    // Starts from an empty selection, so nothing selected earlier gets into the copy.
    Editor(mainWindow)->ClearSelection();
    Editor(mainWindow)->ClickSelect(call, false, 1);
    Editor(mainWindow)->ClickSelect(alpha, false, 1);
    Command(CM_EDIT_COPY);

    Frame().NewLocalProgram();
    ASSERT_EQ(Frame().GetPageWindows().size(), 2u);
    // The new program's window is at index 1, after Main's window of the first program.
    EditMDI* second = Frame().GetPageWindows()[1];
    Program* target = second->GetProgram();
    run.Pump();
    Command(CM_EDIT_PASTE);
    EditChild* editor = Editor(second);
    // The paste command only puts the pane into paste mode; the press and release of the button
    // that follow place the blocks.
    ASSERT_EQ(editor->GetMode(), MODE_PASTE);
    editor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
    editor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    run.Pump();
    ASSERT_NE(target->FindPage("Sub"), nullptr);
    EXPECT_NE(target->FindPage("Sub")->FindPowerBlock("Beta"), nullptr);
    PowerBlock* pasted = second->GetPage()->FindPowerBlock("ToSub");
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(target->GetSuperBlockGroup(), nullptr);
    // The pasted call must use the icon of the target program's own group, not the one it was
    // built with in the source program.
    EXPECT_EQ(pasted->GetIcon(), target->GetSuperBlockGroup()->FindPowerBlockIcon("Sub"));
    Frame().GetClipboardProgram()->Empty();
}

// ---- 2028 ----

TEST_F(FrameMessages, OpenByPathShowsTheProgramOfTheSameNameOrLoadsTheFile)
{
    EditMDI* subWindow = OpenSub();
    // Only the name is set and no such file is written: the match is made against the names of
    // open programs. The second file is saved under another name so that it cannot match and has
    // to be loaded.
    program->SetFileName(TempPath("Notified.ed").c_str());
    const std::string other = TempPath("NotifiedOther.ed");
    ::DeleteFileA(other.c_str());
    ASSERT_EQ(SaveProgramFile(other.c_str(), *program, nullptr), 1);
    Frame().ActivatePageWindow(subWindow);

    // The same name in another folder and case: shown, not loaded.
    Send(UM_OPENPROGRAMFILE, 0, reinterpret_cast<LPARAM>("C:\\elsewhere\\NOTIFIED.ED"));
    run.Pump();
    EXPECT_EQ(Frame().GetActivePageWindow(), mainWindow);
    EXPECT_EQ(Frame().GetPageWindows().size(), 2u);

    Send(UM_OPENPROGRAMFILE, 0, reinterpret_cast<LPARAM>(other.c_str()));
    run.Pump();
    ASSERT_EQ(Frame().GetPageWindows().size(), 3u);
    EditMDI* loaded = Frame().GetActivePageWindow();
    ASSERT_NE(loaded, nullptr);
    // The file was saved from this very program, so its blocks look alike; the different object
    // proves that it was loaded.
    EXPECT_NE(loaded->GetProgram(), program);
    EXPECT_STREQ(loaded->GetPage()->GetName(), "Main");
    EXPECT_NE(loaded->GetPage()->FindPowerBlock("Alpha"), nullptr);
    EXPECT_TRUE(driver.Records().empty());
    ::DeleteFileA(other.c_str());
}

// ---- Run, 4189 and the debugger ----

// A file's last write time set a day before or after now.
void SetWriteTimeDays(const std::string& path, int days)
{
    // OPEN_ALWAYS creates an empty file when there is none. That is enough here, since the test
    // needs the file's time and not its contents.
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // File times count units of 100 nanoseconds, so a day is 24 * 3600 * 10,000,000 =
    // 864,000,000,000 of them. With -1 the unsigned sum wraps round to the time one day earlier.
    t.QuadPart += static_cast<long long>(days) * 24 * 3600 * 10000000LL;
    FILETIME when = {t.LowPart, t.HighPart};
    ::SetFileTime(h, nullptr, nullptr, &when);
    ::CloseHandle(h);
}

TEST_F(FrameMessages, RunOnAnUntitledProgramStopsWhenTheSaveIsCancelled)
{
    // Answers are used in the order given: OK for the message box, then Cancel for the save
    // dialog. Two records mean that nothing was asked after the cancel.
    driver.Answer(IDOK);
    driver.Answer(IDCANCEL);
    Command(CM_RUN);
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_EQ(driver.Records()[0].text, "You need to save and build the program before you run it.");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_STREQ(program->GetFileName(), "Untitled");
}

TEST_F(FrameMessages, RunAsksOnlyWhenTheRunFileIsOlderThenAsksAboutIncompleteBlocks)
{
    const std::string design = TempPath("RunCheck.ed");
    const std::string runFile = TempPath("RunCheck.run");
    program->SetFileName(design.c_str());
    SetWriteTimeDays(design, 0);
    // Compared character for character with the box's text, so a change of wording in the program
    // has to be made here as well.
    const std::string warning = "The Run File You Requested To Run, " + runFile +
                                ", Is Older Than Its Coresponding Ed File, " + design +
                                ".Would You Like To Rebuild The Program?";
    const struct {
        const char* what;
        int runDays;  // 0: no run file
        std::vector<int> answers;
        std::vector<std::string> boxes;
    } cases[] = {
        {"a newer run file", 1, {}, {}},
        {"an older one, not rebuilt", -1, {IDNO}, {warning}},
        {"an older one, rebuilt", -1, {IDYES, IDNO}, {warning, Text(IDS_BUILD_INCOMPLETE)}},
        {"none yet", 0, {IDYES, IDYES}, {warning, Text(IDS_BUILD_INCOMPLETE)}},
    };
    // The second box depends on this: it is about incomplete blocks, and the rebuilding cases
    // expect it.
    ASSERT_FALSE(program->IsComplete(0));
    // A newer run file asks nothing. An older one asks about rebuilding; No ends it there, Yes
    // leads to the box about incomplete blocks. A missing run file gets the same question as an
    // older one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileA(runFile.c_str());
        if (c.runDays != 0)
            SetWriteTimeDays(runFile, c.runDays);
        driver.Clear();
        for (int answer : c.answers)
            driver.Answer(answer);
        Command(CM_RUN);
        std::vector<std::string> texts;
        for (const auto& r : driver.Records())
            texts.push_back(r.text);
        // Comparing whole lists checks the number and the order of the boxes along with their
        // texts.
        EXPECT_EQ(texts, c.boxes);
        if (!driver.Records().empty()) {
            EXPECT_EQ(driver.Records()[0].caption, "Warning!");
        }
    }
    ::DeleteFileA(runFile.c_str());
    ::DeleteFileA(design.c_str());
}

TEST_F(FrameMessages, TheDebuggerIdsAndTheirEnablersDoNothing)
{
    // A block is selected first, so that a command working on the selection would have something
    // to work on.
    Editor(mainWindow)->ClickSelect(alpha, true, 1);
    Command(CM_DEBUG_NAMES);
    // CM_RUN lies within the range but is left out, as it may open boxes; CM_DEBUG_NAMES was sent
    // just before.
    for (UINT id = CM_DEBUG_FIRST; id <= CM_RUN_IDLE; ++id)
        if (id != CM_RUN && id != CM_DEBUG_NAMES)
            Command(id);
    EXPECT_TRUE(driver.Records().empty());
    EXPECT_STREQ(StatusText(), "");

    // Their enablers leave an item's state as it was.
    HMENU hMenu = ::CreatePopupMenu();
    // Odd ids are grayed and multiples of 3 checked, so six ids in a row cover the four
    // combinations: remainder 0 is checked only, 3 is both, 1 and 5 are grayed only, 2 and 4 are
    // neither. An enabler that set either state would be noticed.
    for (UINT id = CM_DEBUG_FIRST; id <= CM_DEBUG_LAST; ++id)
        ::AppendMenuA(hMenu, MF_STRING | (id % 2 ? MF_GRAYED : 0) | (id % 3 ? 0 : MF_CHECKED), id, "x");
    Frame().EnableMenuCommands(hMenu);
    for (UINT id = CM_DEBUG_FIRST; id <= CM_DEBUG_LAST; ++id) {
        const UINT state = ::GetMenuState(hMenu, id, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_GRAYED) != 0, id % 2 != 0) << id;
        EXPECT_EQ((state & MF_CHECKED) != 0, id % 3 == 0) << id;
    }
    ::DestroyMenu(hMenu);
    // The frame answers for each, so nothing further is asked.
    for (UINT id = CM_DEBUG_FIRST; id <= CM_DEBUG_LAST; ++id) {
        TEventInfo query(TEventInfo::Enable, WM_COMMAND_ENABLE, id);
        EXPECT_TRUE(Frame().Find(query)) << id;
    }
}

// Does without the fixture, whose set-up opens a program and with it a page window.
TEST(FrameWithoutAPageWindow, RunAndNamesSayWhichWindowInTheStatusLine)
{
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    ASSERT_EQ(frame.GetActivePageWindow(), nullptr);
    for (UINT id : {CM_RUN, CM_DEBUG_NAMES}) {
        SCOPED_TRACE(id);
        // Clears the line before each command, so the text left by the first cannot pass for the
        // second's.
        frame.GetStatusLine()->ClearText(3);
        ::SendMessageA(frame.GetHandle(), WM_COMMAND, id, 0);
        EXPECT_STREQ(frame.GetStatusLine()->GetText(),
                     "Select window containing a program before executing this command.");
    }
    EXPECT_TRUE(driver.Records().empty());
    run.Exit();
}

}  // namespace
