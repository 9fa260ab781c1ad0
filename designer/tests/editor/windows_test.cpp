// Page windows and the palette window: panes from the layout table,
// numbering, activation, closing with the save question, the program's end
// with its last window, and the arrange messages.
#include <qvtest/importhook.h>

#include "canvas/scrollbar.h"
#include "canvas/updcodes.h"
#include "editor/divider.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "editorfixture.h"
#include "zelapi.h"

namespace {

using WindowsTest = EditorTest;

TEST_F(WindowsTest, APageWindowIsMadeOfTheLayoutsPanes)
{
    Program* program = NewProgram();
    EditMDI* window = frame->OpenPage(program, MainPage(program));
    ASSERT_NE(window, nullptr);
    char className[32] = {};
    ::GetClassNameA(window->GetHandle(), className, sizeof className);
    EXPECT_STREQ(className, "UIMDI");
    WNDCLASSA wc = {};
    ASSERT_TRUE(::GetClassInfoA(::GetModuleHandleA(nullptr), "UIMDI", &wc));
    EXPECT_NE(wc.hIcon, nullptr) << "ZELPAGEICON";
    EXPECT_EQ(window->SendMessage(UM_QUERYDC), QUERYDC_PROGRAM_WINDOW);
    // The scroll bars are panes of their own, so the window must carry neither of the standard
    // scroll styles.
    EXPECT_EQ(::GetWindowLongA(window->GetHandle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);

    // The canvas, then its two scroll bars, each bound to it.
    const std::vector<ChildWindow*> panes = window->GetPanes();
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_EQ(panes[0]->GetPaneType(), PANE_PAGE_CANVAS);
    auto* canvas = dynamic_cast<ObjectChild*>(panes[0]);
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetScrollBarPane(false), nullptr);
    EXPECT_NE(canvas->GetScrollBarPane(true), nullptr);
    // Two panes are scroll bars; the lookup by type has to give the earlier one in pane order.
    EXPECT_EQ(window->FindPane<ScrollBar>(), panes[1]);
    EXPECT_EQ(window->FindPane<Divider>(), nullptr);

    // Resized, each pane follows its entry.
    ::ShowWindow(window->GetHandle(), SW_RESTORE);
    ::MoveWindow(window->GetHandle(), 10, 10, 500, 400, TRUE);
    RECT client = {};
    window->GetClientRect(client);
    for (ChildWindow* pane : panes) {
        int x = 0, y = 0, w = 0, h = 0;
        // The expected place is worked out from the pane's own layout entry and the client size
        // after the move, so the check holds for whatever the table says. GetWindowRect gives
        // screen coordinates, which are mapped to the window's client area before they are
        // compared.
        GetChildLayoutRect(x, y, w, h, SIZE{client.right, client.bottom}, pane->GetLayoutEntry());
        RECT r = {};
        ::GetWindowRect(pane->GetHandle(), &r);
        ::MapWindowPoints(nullptr, window->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
        SCOPED_TRACE(pane->GetPaneType());
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.top, y);
        EXPECT_EQ(r.right - r.left, w);
        EXPECT_EQ(r.bottom - r.top, h);
    }
}

TEST_F(WindowsTest, ClosingWindowOneOfThreeRenumbersTheOthers)
{
    Program* program = NewProgram();
    // The same page is opened three times, and each call must make a window of its own with the
    // next number rather than bring back the one already open.
    for (int i = 0; i < 3; ++i)
        frame->OpenPage(program, MainPage(program));
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(program->openWindows, 3);

    // The windows left are the former 2 and 3, and they must become 1 and 2. The number shown
    // therefore follows the windows still open and does not identify a window for its lifetime.
    EXPECT_TRUE(Close(frame->windows[0]));
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(program->openWindows, 2);
    // A later window takes the next number.
    frame->OpenPage(program, MainPage(program));
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3}));
}

TEST_F(WindowsTest, TheLastWindowDeletesTheProgramOnce)
{
    Program* program = NewProgram();
    EditMDI* first = frame->OpenPage(program, MainPage(program));
    EditMDI* second = frame->OpenPage(program, MainPage(program));
    // Sent to a child window, WM_MDIACTIVATE names the window gaining activation in lParam. The
    // window's own handle there makes it take the part of the newly activated one.
    second->SendMessage(WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(second->GetHandle()));
    EXPECT_EQ(frame->activeProgram, program);
    // Counting starts once both windows are open, so the calls seen come from the two closes
    // alone.
    qvtest::CountedImport<decltype(ZelRemoveProgram)> removes("qvmodel.dll", "ZelRemoveProgram");
    EXPECT_TRUE(Close(first));
    // One of the two windows is still open, so the model keeps the program and the frame keeps it
    // as the active one.
    EXPECT_EQ(removes.Calls(), 0);
    EXPECT_EQ(frame->activeProgram, program);
    EXPECT_TRUE(Close(second));
    EXPECT_EQ(removes.Calls(), 1);
    // The program is gone by now, so the frame must not hold on to its pointer; the test too makes
    // no further use of its own.
    EXPECT_EQ(frame->activeProgram, nullptr) << "the frame forgets the program";
    EXPECT_TRUE(frame->windows.empty());
    // Only the last window closes the application.
    EXPECT_EQ(frame->session, (std::vector<std::string>{"FileClose"}));
}

TEST_F(WindowsTest, AModifiedProgramAsksWhetherToSave)
{
    struct Case {
        const char* name;
        int answer;
        // What the frame's save reports back. It matters only after Yes: the No and Cancel rows
        // expect no FileSave in the session, so their value is never asked for.
        bool saveAnswer;
        bool closes;
        std::vector<std::string> session;
    };
    const Case cases[] = {
        {"Yes, saved", IDYES, true, true, {"FileSave", "FileClose"}},
        {"Yes, save failed", IDYES, false, false, {"FileSave"}},
        {"No", IDNO, true, true, {"FileClose"}},
        {"Cancel", IDCANCEL, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program* program = NewProgram("C:\\apps\\Reception.ed");
        EditMDI* window = frame->OpenPage(program, MainPage(program));
        program->SetModified();
        // Opening the window may already have left entries, so the session is emptied to hold just
        // what the close does.
        frame->session.clear();
        frame->saveAnswer = c.saveAnswer;
        driver.Clear();
        driver.Answer(c.answer);
        qvtest::CountedImport<decltype(ZelRemoveProgram)> removes("qvmodel.dll", "ZelRemoveProgram");
        // Yes with a failed save must refuse the close just as Cancel does, or the changes would
        // be lost. The two differ in the session: the failed save leaves FileSave there, while
        // Cancel leaves nothing.
        EXPECT_EQ(Close(window), c.closes);
        EXPECT_EQ(frame->session, c.session);
        ASSERT_EQ(driver.Records().size(), 1u);
        const qvtest::BoxRecord& box = driver.Records()[0];
        // The question names the program without its folder and extension: C:\apps\Reception.ed
        // becomes Reception.
        EXPECT_EQ(box.text, "Save changes to Reception?");
        EXPECT_EQ(box.caption, "Flowsmith");
        EXPECT_EQ(box.icon, static_cast<UINT>(MB_ICONQUESTION));
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
        EXPECT_TRUE(box.topmost) << "system modal";
        EXPECT_EQ(removes.Calls(), c.closes ? 1 : 0);
        if (!c.closes) {
            // Everything stays as it was.
            EXPECT_EQ(frame->windows.size(), 1u);
            EXPECT_TRUE(program->IsModified());
            EXPECT_EQ(program->openWindows, 1);
            EXPECT_NE(program->GetMainPage(), nullptr);
            // A window that stayed open would be counted in the next case, which expects one
            // window at most. Clearing the modified mark lets this close go through without the
            // save question.
            program->ClearModified();
            EXPECT_TRUE(Close(window));
        }
    }
}

// A window of a modified program closed while another of its windows stays
// open closes nothing else: no question, nothing of the session, the
// program still modified; the last window then asks, and No closes it.
TEST_F(WindowsTest, ClosingOneOfTwoWindowsOfAModifiedProgramAsksNothing)
{
    // Both orders are tried, so that neither the first nor the second window is special. With
    // closedFirst 0, windows[0] closes quietly and windows[1] asks; with 1 it is the other way
    // round.
    for (const int closedFirst : {0, 1}) {
        SCOPED_TRACE(closedFirst == 0 ? "the first window" : "the second window");
        Program* program = NewProgram("C:\\apps\\Reception.ed");
        EditMDI* windows[] = {frame->OpenPage(program, MainPage(program)), frame->OpenPage(program, MainPage(program))};
        program->SetModified();
        frame->session.clear();
        driver.Clear();
        EXPECT_TRUE(Close(windows[closedFirst]));
        // The text after << is evaluated only when the check fails, which is when a record exists,
        // so the index never reaches into an empty list.
        EXPECT_TRUE(driver.Records().empty()) << driver.Records()[0].text;
        EXPECT_TRUE(frame->session.empty());
        EXPECT_TRUE(program->IsModified());
        EXPECT_EQ(program->openWindows, 1);
        // The answer is given only now, since the first close must show no box that could use it
        // up.
        driver.Answer(IDNO);
        EXPECT_TRUE(Close(windows[1 - closedFirst]));
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "Save changes to Reception?");
        EXPECT_EQ(frame->session, (std::vector<std::string>{"FileClose"}));
        EXPECT_TRUE(frame->windows.empty());
    }
}

TEST_F(WindowsTest, WithoutASessionAPageWindowStaysOpen)
{
    Program* program = NewProgram();
    EditMDI* window = frame->OpenPage(program, MainPage(program));
    // With no session service to carry out the close, the window must refuse it even though the
    // program is unmodified. Once the frame is set again, the same window closes, so the refusal
    // has left it usable.
    frame->Set<SessionFileServices>(nullptr);
    EXPECT_FALSE(Close(window));
    frame->Set<SessionFileServices>(frame);
    EXPECT_TRUE(Close(window));
}

TEST_F(WindowsTest, ClosingAllActivatesEachWindowFirst)
{
    Program* program = NewProgram();
    EditMDI* window = frame->OpenPage(program, MainPage(program));
    frame->closingAll = true;
    // Opening the page may have recorded calls too; they are dropped so that entry 0 is the first
    // call made by the close.
    frame->pageCalls.clear();
    EXPECT_TRUE(Close(window));
    ASSERT_FALSE(frame->pageCalls.empty());
    EXPECT_EQ(frame->pageCalls[0], "activate");
}

TEST_F(WindowsTest, CodeThreeOnThePageClosesItsWindowOtherCodesRebuild)
{
    Program* program = NewProgram();
    auto* superPage = new Page(program, "Sub", 1, 0);
    program->AddPage(superPage);
    EditMDI* main = frame->OpenPage(program, MainPage(program));
    EditMDI* sub = frame->OpenPage(program, superPage);
    // Another page's update and a rebuild leave both windows.
    frame->BroadcastUpdate(superPage, UPDATE_REBUILD, 0);
    frame->BroadcastUpdate(MainPage(program), UPDATE_REDRAW, 0);
    EXPECT_EQ(frame->windows.size(), 2u);
    // The handle is taken beforehand because the window object must not be used after the removal
    // has closed its window.
    const HWND hSub = sub->GetHandle();
    frame->BroadcastUpdate(superPage, UPDATE_REMOVE, 0);
    EXPECT_FALSE(::IsWindow(hSub));
    ASSERT_EQ(frame->windows.size(), 1u);
    EXPECT_EQ(frame->windows[0], main);
    // The window closed through the update and not through Close, yet the program's count has to
    // fall from 2 to 1 all the same.
    EXPECT_EQ(program->openWindows, 1);
}

TEST_F(WindowsTest, ActivationMakesTheProgramAndPageCurrent)
{
    Program* first = NewProgram("C:\\apps\\First.ed");
    Program* second = NewProgram("C:\\apps\\Second.ed");
    EditMDI* a = frame->OpenPage(first, MainPage(first));
    EditMDI* b = frame->OpenPage(second, MainPage(second));
    PowerBlock* firstRotary = MainPage(first)->FindPowerBlock("Rotary");
    PowerBlock* secondRotary = MainPage(second)->FindPowerBlock("Rotary");
    ASSERT_TRUE(firstRotary != nullptr && secondRotary != nullptr);
    // Both programs have a block named Rotary, with different handles. Looking the name up in the
    // model therefore tells which program is current there.
    ASSERT_NE(firstRotary->GetHandle(), secondRotary->GetHandle());
    // The second program is made current first, so that finding the first one's Rotary later can
    // only come from the activation.
    second->Activate();
    ASSERT_EQ(ZelFindPowerBlock("Rotary", 0, 0), secondRotary->GetHandle());
    frame->pageCalls.clear();
    const int updates = frame->commandUpdates;
    ::SendMessageA(frame->GetClientWindow()->GetHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->GetHandle()), 0);
    EXPECT_EQ(frame->activeProgram, first);
    EXPECT_EQ(frame->pageCalls, (std::vector<std::string>{"set active program", "set active page"}));
    EXPECT_GT(frame->commandUpdates, updates);
    // Made current in the model: the model's Rotary is the first program's.
    EXPECT_EQ(ZelFindPowerBlock("Rotary", 0, 0), firstRotary->GetHandle());

    // A message about two other windows is reported and changes nothing.
    driver.Clear();
    driver.Answer(IDOK);
    // The two handles are those of the frame and its client window, so neither names b, the window
    // that receives the message.
    b->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame->GetHandle()),
                   reinterpret_cast<LPARAM>(frame->GetClientWindow()->GetHandle()));
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Unexpected error:  MDI activate message references unknown window.");
    EXPECT_EQ(frame->activeProgram, first);
}

TEST_F(WindowsTest, ThePaletteWindowReportsMovesButNotMinimizing)
{
    PaletteMDI* palette = frame->OpenPalette();
    ASSERT_NE(palette, nullptr);
    // WS_CAPTION is made of two style bits, border and dialog frame; a result of 0 means that both
    // are absent.
    EXPECT_EQ(::GetWindowLongA(palette->GetHandle(), GWL_STYLE) & WS_CAPTION, 0) << "\"Blocks\" has no caption";
    frame->messages.clear();
    ::ShowWindow(palette->GetHandle(), SW_MINIMIZE);
    EXPECT_EQ(frame->messages, std::vector<std::string>{});
    ::ShowWindow(palette->GetHandle(), SW_RESTORE);
    ASSERT_FALSE(frame->messages.empty());
    // Restoring may report more than one move or size change, so the kind of each message is
    // checked and not their number. The plain move below must report exactly once.
    for (const std::string& message : frame->messages)
        EXPECT_EQ(message, "arrange 3");
    frame->messages.clear();
    ::SetWindowPos(palette->GetHandle(), nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(frame->messages, std::vector<std::string>{"arrange 3"});
}

TEST_F(WindowsTest, TheClientsCommandsArrangeThroughTheFrame)
{
    HWND hClient = frame->GetClientWindow()->GetHandle();
    struct Case {
        UINT command;
        const char* arranged;
    };
    for (const Case& c : {Case{24362, "arrange 0"}, Case{24361, "arrange 1"}}) {
        SCOPED_TRACE(c.command);
        frame->messages.clear();
        ::SendMessageA(frame->GetHandle(), WM_COMMAND, c.command, 0);
        EXPECT_EQ(frame->messages, std::vector<std::string>{c.arranged});
    }

    // Without a palette window the frame's palette command shows it.
    frame->messages.clear();
    ::SendMessageA(hClient, WM_COMMAND, CM_REPOSITION_WINDOWS, 0);
    ASSERT_NE(frame->palette, nullptr);
    // Placing the palette can itself report "arrange 3" on the way, so only the last message is
    // compared.
    EXPECT_EQ(frame->messages.back(), "arrange 2");

    // A palette moved away and minimized comes back to its layout place.
    ::SetWindowPos(frame->palette->GetHandle(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(frame->palette->GetHandle(), SW_MINIMIZE);
    frame->messages.clear();
    ::SendMessageA(hClient, WM_COMMAND, CM_REPOSITION_WINDOWS, 0);
    EXPECT_FALSE(::IsIconic(frame->palette->GetHandle()));
    RECT expected = {};
    // The expected place is computed from the first layout's frame entry and the client window.
    // The palette's screen rectangle is then mapped to that client, so that both are in the same
    // coordinates.
    GetChildFrameRect(expected, hClient, PaneLayoutTable.layouts[0].frame);
    RECT r = {};
    ::GetWindowRect(frame->palette->GetHandle(), &r);
    ::MapWindowPoints(nullptr, hClient, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
    EXPECT_EQ(frame->messages.back(), "arrange 2");

    // The mouse over the client clears the status text.
    frame->statusTexts.clear();
    ::SendMessageA(hClient, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(frame->statusTexts, std::vector<std::string>{""});
}

TEST_F(WindowsTest, ProgramBaseNames)
{
    struct Case {
        const char* path;
        const char* name;
    };
    // Only the last dot after the last separator starts the extension: D:a.b\My.App.ed gives
    // My.App, untouched by the dot in the folder. A forward slash separates as well, so C:/x/y
    // gives y, and an empty path gives an empty name.
    for (const Case& c : {Case{"C:\\apps\\Sample.ed", "Sample"}, Case{"Untitled", "Untitled"},
                          Case{"D:a.b\\My.App.ed", "My.App"}, Case{"", ""}, Case{"C:/x/y", "y"}}) {
        SCOPED_TRACE(c.path);
        char name[MAX_PATH];
        GetProgramBaseName(c.path, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
}

}  // namespace
