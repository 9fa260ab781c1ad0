// Auto-save in an offline session on real page windows: timer 7 of the
// frame (its SetTimer and KillTimer calls recorded through the test
// program's import table), the options read from and written to the options
// file, the options dialog driven by messages, and ticks posted to the frame.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/importhook.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/updcodes.h"
#include "editor/mdiedit.h"
#include "file/designfile.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "qvvif.h"
#include "records/qvfield.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "sessionframe.h"

namespace {

// A bare name, so Windows keeps the file in its own directory and not in the test's folder. That
// is why the fixture removes the two options before and after each test.
const char kOptions[] = "TAMBERIX.INI";

// The frame of the designer as far as auto-save sees it: its handler of
// timer 7 ticks the session; the test looks into its saves and status texts.
class TickFrame : public SessionFrame {
public:
    // The hook runs ahead of the write, while the session is still inside its save. A test can
    // send a tick from there to see what the session does when it is busy.
    bool SaveActiveProgram() override
    {
        if (onSave)
            onSave();
        return SessionFrame::SaveActiveProgram();
    }
    void SetStatusText(const char* lpszText, bool bError) override
    {
        SessionFrame::SetStatusText(lpszText, bError);
        if (onStatus && lpszText != nullptr)
            onStatus(lpszText);
    }
    // Counts over the whole of pageCalls, so a test that wants the saves of one step clears that
    // list first.
    int Saves() const
    {
        int n = 0;
        for (const std::string& call : pageCalls)
            n += call == "save active program";
        return n;
    }

    // Set once the session has started and cleared before it ends. While it is null, timer
    // messages go to the base class.
    QvWinApp* session = nullptr;
    std::function<void()> onSave;
    std::function<void(const std::string&)> onStatus;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // The tick goes straight to the session and does not reach the base's handler. This holds
        // for posted and for sent messages alike.
        if (msg == WM_TIMER && wParam == QV_AUTOSAVE_TIMER && session != nullptr) {
            session->AutoSave();
            return 0;
        }
        return SessionFrame::WindowProc(msg, wParam, lParam);
    }
};

// The frame's timer 7 calls, as "set N" (the period) and "kill".
std::vector<std::string>* g_timerCalls = nullptr;
// Only calls for this window and for the auto-save timer are recorded. Other timers of the program
// pass through unnoted.
HWND g_timerWindow = nullptr;
UINT_PTR(WINAPI* g_realSetTimer)(HWND, UINT_PTR, UINT, TIMERPROC) = nullptr;
BOOL(WINAPI* g_realKillTimer)(HWND, UINT_PTR) = nullptr;

// The call is noted and then made, so the timer really exists and the program sees the true
// result. The period is in milliseconds: "set 180000" is three minutes.
UINT_PTR WINAPI RecordSetTimer(HWND hWnd, UINT_PTR id, UINT period, TIMERPROC proc)
{
    if (hWnd == g_timerWindow && id == QV_AUTOSAVE_TIMER)
        g_timerCalls->push_back("set " + std::to_string(period));
    return g_realSetTimer(hWnd, id, period, proc);
}

BOOL WINAPI RecordKillTimer(HWND hWnd, UINT_PTR id)
{
    if (hWnd == g_timerWindow && id == QV_AUTOSAVE_TIMER)
        g_timerCalls->push_back("kill");
    return g_realKillTimer(hWnd, id);
}

std::string FileBytes(const std::string& path)
{
    // Opened as binary so that line ends stay as written and two readings can be compared byte for
    // byte. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Option(const char* key)
{
    char text[128] = {};
    // The default text tells a key that is absent from one that is there with an empty value.
    GetPrivateProfileStringA("Main", key, "(missing)", text, sizeof text, kOptions);
    return text;
}

void SetOption(const char* key, const char* value)
{
    // A null value deletes the key, which the tests use for an option that was never written.
    WritePrivateProfileStringA("Main", key, value, kOptions);
}

// Runs each test in a folder of its own, with the program directory in the registry pointed at it
// while the test lasts. Frame and session are made anew every time. Boxes are answered and
// collected by the driver, so a test can check both what was shown and that nothing was.
class AutoSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process ID keeps two runs at the same time apart. The trailing backslash lets file
        // names be appended directly.
        folder = std::string(temp) + "qvautosave" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        // The present value is kept so that TearDown can put it back. This has to come before the
        // value is overwritten below.
        DWORD size = sizeof oldProgDir;
        if (RegGetValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", RRF_RT_REG_SZ, nullptr, oldProgDir, &size) !=
            ERROR_SUCCESS)
            oldProgDir[0] = '\0';
        // The size of a registry string includes its closing null, hence the 1 added to the
        // length.
        ASSERT_EQ(RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, folder.c_str(),
                                  static_cast<DWORD>(folder.size() + 1)),
                  ERROR_SUCCESS);
        SetOption("Auto Save Enabled", nullptr);
        SetOption("Auto Save Interval", nullptr);

        frame = new TickFrame;
        ASSERT_TRUE(ShowSessionFrame(services, frame));
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
        session->Register();
        session->StartSession("");
        frame->session = session.get();
        g_timerCalls = &timerCalls;
        g_timerWindow = frame->GetHandle();
        g_realSetTimer = reinterpret_cast<decltype(g_realSetTimer)>(setTimer.Original());
        g_realKillTimer = reinterpret_cast<decltype(g_realKillTimer)>(killTimer.Original());
        // Control 103 is the minutes field, so a dialog that has it is the options dialog and goes
        // to the test's own function. Anything else counts as a message box: its text is kept and
        // its first button pressed, or OK if it lists none.
        driver.OnDialog([this](HWND h, const qvtest::BoxRecord& record) -> int {
            if (onDialog && GetDlgItem(h, 103) != nullptr)
                return onDialog(h);
            boxes.push_back(record.text);
            return record.buttons.empty() ? IDOK : record.buttons.front();
        });
    }
    void TearDown() override
    {
        // A set-up that stopped early made no frame, or no session.
        if (frame != nullptr) {
            // The hooks may refer to local variables of a test that has already returned, for
            // instance after a failed assertion. Closing the windows below could call them, so
            // they go first.
            frame->onSave = nullptr;
            frame->onStatus = nullptr;
            // Each close is expected to take the window out of the list. One that survives its
            // WM_CLOSE ends the loop, which would otherwise try the same window forever. The
            // modified mark is cleared first so that leftover edits do not hold up the close.
            while (!frame->windows.empty()) {
                EditMDI* pWindow = frame->windows.back();
                if (pWindow->GetProgram() != nullptr)
                    pWindow->GetProgram()->ClearModified();
                const HWND h = pWindow->GetHandle();
                ::SendMessageA(h, WM_CLOSE, 0, 0);
                if (::IsWindow(h))
                    break;
            }
            // Cleared before the session is destroyed, so a late timer message cannot reach it
            // through the frame.
            frame->session = nullptr;
        }
        g_timerCalls = nullptr;
        EndSessionAndFrame(services, session, frame);
        frame = nullptr;
        SetOption("Auto Save Enabled", nullptr);
        SetOption("Auto Save Interval", nullptr);
        RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, oldProgDir,
                        static_cast<DWORD>(std::strlen(oldProgDir) + 1));
        // The folder can only be removed once it is empty. It may hold directories as well as
        // files, because one test puts a directory in the writer's way.
        WIN32_FIND_DATAA fd;
        HANDLE hFind = FindFirstFileA((folder + "*.*").c_str(), &fd);
        if (hFind != INVALID_HANDLE_VALUE) {
            do {
                if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                    RemoveDirectoryA((folder + fd.cFileName).c_str());
                else
                    DeleteFileA((folder + fd.cFileName).c_str());
            } while (FindNextFileA(hFind, &fd));
            // An open search would keep the folder in use, so it is closed before the folder is
            // removed.
            FindClose(hFind);
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string Local(const char* name, const char* ext = ".ed") { return folder + name + ext; }
    // The application's local design file made, then opened from the
    // recent entry as the user does; the application, or null.
    QvUserApp* OpenApplication(const char* name, long id)
    {
        // Written by a program of the test's own, which is freed before the session opens the file
        // and loads its own. The entry has the form name, ID and a 1 with bars between, such as
        // "Ticked|1700|1". A failed save or open gives null.
        std::unique_ptr<Program> pProgram(MakeDefaultProgram(*frame, Local(name).c_str()));
        if (SaveProgramFile(Local(name).c_str(), *pProgram, nullptr) != 1)
            return nullptr;
        pProgram.reset();
        const std::string entry = std::string(name) + "|" + std::to_string(id) + "|1";
        if (session->FileOpen(entry.c_str()) != 0)
            return nullptr;
        return session->GetActiveUserApp();
    }
    void Activate(QvUserApp* pApp)
    {
        // The message is sent, not posted, so the switch is done when the check below runs. A
        // failed check is reported, but the caller goes on.
        for (EditMDI* pWindow : frame->windows)
            if (pWindow->GetProgram() == pApp->GetProgram())
                ::SendMessageA(frame->GetClientWindow()->GetHandle(), WM_MDIACTIVATE,
                               reinterpret_cast<WPARAM>(pWindow->GetHandle()), 0);
        EXPECT_EQ(session->GetActiveUserApp(), pApp);
    }
    // Closes the application's page window as the user does.
    bool CloseApplication(QvUserApp* pApp)
    {
        // The session closes the active application.
        Activate(pApp);
        for (EditMDI* pWindow : frame->windows) {
            if (pWindow->GetProgram() == pApp->GetProgram()) {
                // The edits are dropped on purpose, so the close has nothing left to save.
                pApp->GetProgram()->ClearModified();
                // The handle is copied first, as the window object may be gone after the close.
                // The function also returns right away, because the close changes the list this
                // loop is walking through.
                const HWND h = pWindow->GetHandle();
                ::SendMessageA(h, WM_CLOSE, 0, 0);
                return !::IsWindow(h);
            }
        }
        return false;
    }
    // A tick posted to the frame and delivered.
    void Tick()
    {
        ::PostMessageA(frame->GetHandle(), WM_TIMER, QV_AUTOSAVE_TIMER, 0);
        // The filter takes timer messages of the frame only and leaves the rest queued. The posted
        // lParam is 0 because DispatchMessage would call any other value as a timer procedure
        // instead of the window.
        MSG msg;
        while (::PeekMessageA(&msg, frame->GetHandle(), WM_TIMER, WM_TIMER, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }
    // Sets the text in the record and applies it. Tests that need the application modified call
    // MarkModified themselves and do not rely on this.
    static void SetDescription(QvUserApp* pApp, const char* text)
    {
        QvFieldValue(UA_DESCRIPTION, pApp).AssignText(text);
        pApp->VerifyAndApply();
    }

    std::string folder;
    char oldProgDir[MAX_PATH] = {};
    qvtest::ScriptedServices services;
    qvtest::DialogDriver driver;
    TickFrame* frame = nullptr;
    std::unique_ptr<QvWinApp> session;
    std::vector<std::string> timerCalls;
    std::vector<std::string> boxes;
    // Returns the button to press in the options dialog. While it is empty, that dialog is treated
    // like any other box.
    std::function<int(HWND)> onDialog;
    // These two last as long as the fixture, so TearDown still runs with the calls redirected.
    qvtest::ImportRedirect setTimer{"user32.dll", "SetTimer", reinterpret_cast<void*>(&RecordSetTimer)};
    qvtest::ImportRedirect killTimer{"user32.dll", "KillTimer", reinterpret_cast<void*>(&RecordKillTimer)};
};

TEST_F(AutoSaveTest, TheOptionsDecideWhetherALoadSetsTimer7AndTheLastCloseKillsIt)
{
    struct Row {
        const char* enabled;  // null: missing
        const char* minutes;
        std::vector<std::string> atLoad;
    };
    // Upper and lower case both turn auto-save on, but "yes" does not. Minutes become
    // milliseconds, so 3 gives 3 * 60000 = 180000. With both options missing it is on with 10
    // minutes, or 600000.
    const Row rows[] = {
        {nullptr, nullptr, {"set 600000"}},
        {"true", "3", {"set 180000"}},
        {"TRUE", "60", {"set 3600000"}},
        {"yes", "3", {}},
        {"FALSE", "3", {}},
        // A hand-edited interval outside 1 to 60 is the default's.
        {"TRUE", "0", {"set 600000"}},
        {"TRUE", "-5", {"set 600000"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.enabled ? row.enabled : "(missing)") + " " + (row.minutes ? row.minutes : ""));
        SetOption("Auto Save Enabled", row.enabled);
        SetOption("Auto Save Interval", row.minutes);
        timerCalls.clear();
        QvUserApp* pApp = OpenApplication("Ticked", 1700);
        ASSERT_NE(pApp, nullptr);
        EXPECT_EQ(timerCalls, row.atLoad);
        timerCalls.clear();
        ASSERT_TRUE(CloseApplication(pApp));
        EXPECT_EQ(session->GetUserAppCount(), 0);
        // The last close kills the timer even in the rows where the load set none.
        EXPECT_EQ(timerCalls, std::vector<std::string>{"kill"});
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoSaveTest, ClosingOneOfTwoApplicationsKeepsTheTimerAndTheLastKillsIt)
{
    QvUserApp* pFirst = OpenApplication("First", 1701);
    QvUserApp* pSecond = OpenApplication("Second", 1702);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // Each load sets it again.
    EXPECT_EQ(timerCalls, (std::vector<std::string>{"set 600000", "set 600000"}));
    timerCalls.clear();
    ASSERT_TRUE(CloseApplication(pFirst));
    // The second application still needs the timer, so the first close must not touch it.
    EXPECT_TRUE(timerCalls.empty());
    ASSERT_TRUE(CloseApplication(pSecond));
    EXPECT_EQ(timerCalls, std::vector<std::string>{"kill"});
}

// Types into the options dialog as a user does and presses OK.
int TypeOptions(HWND h, bool on, const char* minutes)
{
    const HWND check = GetDlgItem(h, 101);
    // Clicks only when the box is not yet as wanted, since a click toggles it. BM_CLICK also
    // notifies the dialog as a user's click does, which setting the check directly would not.
    if ((SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED) != on)
        SendMessageA(check, BM_CLICK, 0, 0);
    if (minutes != nullptr) {
        SetFocus(GetDlgItem(h, 103));
        SetWindowTextA(GetDlgItem(h, 103), minutes);
    }
    // Moving the focus makes the minutes field lose it, as it would for a user. The function
    // itself presses nothing: its return value names the button for the driver.
    SetFocus(GetDlgItem(h, IDOK));
    return IDOK;
}

TEST_F(AutoSaveTest, TheOptionsDialogRefusesZeroAndRestartsTheTimerWithTwoApplicationsOpen)
{
    ASSERT_NE(OpenApplication("First", 1701), nullptr);
    ASSERT_NE(OpenApplication("Second", 1702), nullptr);
    struct Row {
        const char* name;
        // One function for each time the options dialog asks for an answer. A refused value needs
        // two, as the dialog stays open.
        std::vector<std::function<int(HWND)>> rounds;
        const char* enabled;
        const char* minutes;
        std::vector<std::string> timer;
        std::vector<std::string> boxes;
    };
    const char k8118[] = "The save interval must be between 1 and 60 minutes.";
    // The rows build on each other, so their order matters: "turned off" still finds the 5 of the
    // first row. In the first round TypeOptions sits inside the arguments of SendMessage, so the 0
    // is typed before OK is clicked. Multiplying its result by 0 gives the lParam of 0 that
    // BM_CLICK wants.
    const Row rows[] = {
        {"0 refused, then 5",
         {[](HWND h) {
             // OK with 0 is refused in a box over the dialog, which stays.
             SendMessageA(GetDlgItem(h, IDOK), BM_CLICK, 0, TypeOptions(h, true, "0") * 0);
             EXPECT_TRUE(IsWindow(h));
             return TypeOptions(h, true, "5");
         }},
         "TRUE",
         "5",
         {"set 300000"},
         {k8118}},
        {"turned off", {[](HWND h) { return TypeOptions(h, false, nullptr); }}, "FALSE", "5", {"kill"}, {}},
        // Cancel writes back the options as they were read.
        {"cancelled while off", {[](HWND) { return IDCANCEL; }}, "FALSE", "5", {}, {}},
        {"on again with 7", {[](HWND h) { return TypeOptions(h, true, "7"); }}, "TRUE", "7", {"set 420000"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        timerCalls.clear();
        boxes.clear();
        size_t round = 0;
        // The counter moves on before the function is called. The refusal box that opens inside
        // the first round has no control 103, so it does not use up a round. When the rounds run
        // out the dialog is cancelled, so a test cannot hang in it.
        onDialog = [&](HWND h) { return round < row.rounds.size() ? row.rounds[round++](h) : IDCANCEL; };
        session->AutoSaveOptions();
        // The function refers to round and row, which end with this pass of the loop.
        onDialog = nullptr;
        EXPECT_EQ(round, row.rounds.size());
        EXPECT_EQ(Option("Auto Save Enabled"), row.enabled);
        EXPECT_EQ(Option("Auto Save Interval"), row.minutes);
        // Two applications are open, yet one "set" is expected: they share a single timer.
        EXPECT_EQ(timerCalls, row.timer);
        EXPECT_EQ(boxes, row.boxes);
    }
}

TEST_F(AutoSaveTest, TurningAutoSaveOnWithNothingOpenStartsNoTimerUntilTheNextLoad)
{
    SetOption("Auto Save Enabled", "FALSE");
    onDialog = [](HWND h) { return TypeOptions(h, true, "2"); };
    session->AutoSaveOptions();
    EXPECT_EQ(Option("Auto Save Enabled"), "TRUE");
    // The option is stored, but with no application open there is nothing to time. The load below
    // then reads it and sets 2 * 60000 = 120000.
    EXPECT_TRUE(timerCalls.empty());
    ASSERT_NE(OpenApplication("Ticked", 1700), nullptr);
    EXPECT_EQ(timerCalls, std::vector<std::string>{"set 120000"});
}

TEST_F(AutoSaveTest, APostedTickWritesOnlyAModifiedActiveApplicationAndLeavesItModified)
{
    // Without a page window there is nothing to save.
    EXPECT_EQ(session->AutoSave(), -1);
    QvUserApp* pFirst = OpenApplication("First", 1701);
    QvUserApp* pSecond = OpenApplication("Second", 1702);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    ASSERT_EQ(session->GetActiveUserApp(), pSecond);
    // Both files are read before any edit, so an unwanted write to either shows as a difference.
    const std::string firstBefore = FileBytes(Local("First"));
    const std::string secondBefore = FileBytes(Local("Second"));

    // Unmodified: nothing written.
    frame->pageCalls.clear();
    Tick();
    EXPECT_EQ(frame->Saves(), 0);
    EXPECT_EQ(FileBytes(Local("Second")), secondBefore);

    // Both modified, the second active: only the second is written, with
    // the record's fields, and stays modified.
    SetDescription(pFirst, "first edited");
    SetDescription(pSecond, "second edited");
    pFirst->MarkModified();
    pSecond->MarkModified();
    const int updates = frame->commandUpdates;
    Tick();
    EXPECT_EQ(frame->Saves(), 1);
    // The description stands in the design file as plain text, so it can be searched for in the
    // bytes.
    EXPECT_NE(FileBytes(Local("Second")).find("second edited"), std::string::npos);
    EXPECT_EQ(FileBytes(Local("First")), firstBefore);
    EXPECT_TRUE(pSecond->IsModified());
    EXPECT_TRUE(pFirst->IsModified());
    EXPECT_GE(frame->commandUpdates, updates);

    Activate(pFirst);
    Tick();
    // The count goes on from the tick before, so 2 means one more save, now of the first
    // application.
    EXPECT_EQ(frame->Saves(), 2);
    EXPECT_NE(FileBytes(Local("First")).find("first edited"), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoSaveTest, ATickDuringASaveOrARouteDoesNothing)
{
    QvUserApp* pApp = OpenApplication("Busy", 1703);
    ASSERT_NE(pApp, nullptr);
    // Inside the save of File Save: a tick there would write again and
    // mark the saved application modified.
    pApp->MarkModified();
    frame->pageCalls.clear();
    // A sent message is handled at once, so the session gets the tick while FileSave is still
    // running. If it saved again, the hook would run again as well and the count below would be
    // more than 1.
    frame->onSave = [this] { ::SendMessageA(frame->GetHandle(), WM_TIMER, QV_AUTOSAVE_TIMER, 0); };
    EXPECT_TRUE(session->FileSave());
    frame->onSave = nullptr;
    // Boxes that File Save may have shown are not the subject here. The check at the end is left
    // with those that come after it.
    boxes.clear();
    EXPECT_EQ(frame->Saves(), 1);
    EXPECT_FALSE(pApp->IsModified());

    // Inside a route of the page's goto line.
    pApp->MarkModified();
    frame->pageCalls.clear();
    bool routed = false;
    frame->onStatus = [&](const std::string& text) {
        // Only the first routing text sends the ticks. Later ones of the same route would add more
        // to the queue, and the end of the test counts on a single save.
        if (text.rfind("Routing goto lines", 0) == 0 && !routed) {
            routed = true;
            ::SendMessageA(frame->GetHandle(), WM_TIMER, QV_AUTOSAVE_TIMER, 0);
            // The route's pump leaves a waiting tick queued.
            ::PostMessageA(frame->GetHandle(), WM_TIMER, QV_AUTOSAVE_TIMER, 0);
        }
    };
    // A new block's line to the attendant, routed by the page editor.
    Page* pPage = pApp->GetProgram()->GetMainPage();
    PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(PBT_ROTARY);
    ASSERT_NE(pIcon, nullptr);
    int error = 0;
    auto* pFrom = new PowerBlock(pPage, "Router", pIcon->GetInfo(), pIcon, 400, 100, &error, 0, 0, nullptr);
    pPage->AddPowerBlock(pFrom);
    ASSERT_EQ(error, 0);
    Goto* pLine = pFrom->Connect(pPage->FindPowerBlock("Attendant"), "Done", false);
    ASSERT_NE(pLine, nullptr);
    // The routing option has to be on before the updates are sent. The block is announced before
    // its line, so the editor knows both ends when the line is routed.
    frame->options |= UIOPT_SMART_ROUTING;
    frame->BroadcastUpdate(pFrom, UPDATE_ADD, 0);
    // Marked before its update goes out, so that this update routes the line and brings up the
    // status text the hook waits for.
    pLine->MarkForReroute();
    frame->BroadcastUpdate(pLine, UPDATE_ADD, 0);
    frame->onStatus = nullptr;
    EXPECT_TRUE(routed);
    // Neither the sent tick nor the posted one has saved anything so far.
    EXPECT_EQ(frame->Saves(), 0);
    EXPECT_GE(frame->statusTexts.size(), 3u) << "the route pumped after the tick was posted";
    // Outside the busy work the queued tick writes.
    MSG msg;
    // Finding the message proves that the route did not swallow the posted tick. Nothing is
    // running now, so dispatching it must save once.
    ASSERT_TRUE(::PeekMessageA(&msg, frame->GetHandle(), WM_TIMER, WM_TIMER, PM_REMOVE));
    ::DispatchMessageA(&msg);
    EXPECT_EQ(frame->Saves(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoSaveTest, AFailedWriteMarksNothingSavedAndShowsOnlyTheWritersMessage)
{
    QvUserApp* pApp = OpenApplication("Blocked", 1704);
    ASSERT_NE(pApp, nullptr);
    const std::string before = FileBytes(Local("Blocked"));
    SetDescription(pApp, "not written");
    pApp->MarkModified();
    // The writer's new file cannot be made where a folder of its name is.
    ASSERT_TRUE(CreateDirectoryA(Local("Blocked", ".new").c_str(), nullptr));
    Tick();
    // One box only: the writer has told the user, and the session adds no message of its own.
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start of the text is compared. The reason after the last colon is left out of the
    // check.
    EXPECT_EQ(boxes[0].rfind("Error opening selected file: " + Local("Blocked", ".new") + " cannot be created: ", 0), 0u)
        << boxes[0];
    // The old design file must survive a failed write unchanged, and the application must still
    // count as modified so that a later tick tries again.
    EXPECT_EQ(FileBytes(Local("Blocked")), before);
    EXPECT_TRUE(pApp->IsModified());
    // The next tick, with the way clear, writes.
    ASSERT_TRUE(RemoveDirectoryA(Local("Blocked", ".new").c_str()));
    boxes.clear();
    Tick();
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(FileBytes(Local("Blocked")).find("not written"), std::string::npos);
    EXPECT_TRUE(pApp->IsModified());
}

TEST_F(AutoSaveTest, AutoSaveOptionsDialogScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    std::string shot;
    onDialog = [&](HWND h) {
        // Repaints the dialog with its controls before the call returns, so the picture taken next
        // is complete.
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        shot = qvtest::SaveScreenshot("session_autosave_options", h);
        // Cancel ends the dialog once the picture is taken, as only its look matters here.
        return IDCANCEL;
    };
    session->AutoSaveOptions();
    EXPECT_FALSE(shot.empty());
}

}  // namespace
