// Closing several applications at once, logged in to a server of the
// program's own: two modified applications of two page windows each, with
// a note being edited in every window, through File > Exit, the frame's
// close box and the end of the Windows session, for every sequence of
// answers to their questions; and a save with a note being edited in an
// inactive window of the application.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <owl/mdi.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/keys.h>
#include <qvtest/slice.h>
#include <windows.h>
// After <windows.h>, which they need.
#include <commctrl.h>
#include <prsht.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "canvas/dispobj.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "editor/mdichild.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "placeblock.h"
#include "qvregkey.h"
#include "records/qvfield.h"
#include "shellserver.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"
#include "uirsrc.h"

namespace {

// Where the server keeps a file of an application (a profile's path).
std::string ServerFile(std::string serverPath)
{
    for (char& c : serverPath)
        if (c == '/')
            c = '\\';
    return sessionserver::StorePath() + serverPath;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool LocalFileExists(const std::string& name)
{
    return ::GetFileAttributesA((sessionserver::ProgramFolder() + name + ".ed").c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The user whose lock the directory shows on the application, "" when none.
std::string LockHolder(long nId)
{
    const auto rows = sessionserver::Stored("(&(objectclass=APPLICATION)(appid=" + std::to_string(nId) + "))",
                                            {"lockinguser"});
    return rows.empty() ? std::string("?") : rows[0][0];
}

// One page window of an application under test, with the note it edits and
// the text typed into it.
struct EditedWindow {
    EditMDI* window = nullptr;
    QvTextUI* note = nullptr;
    std::string typed;
};

struct OpenedApp {
    const char* name;
    long id;
    std::string serverFile;  // the working version's design file
    std::vector<EditedWindow> windows;
};

class ShellCloseAll : public ShellServer {
protected:
    // Answers the save questions from `answers` in turn and records them;
    // every other box is answered with its first choice.
    void AnswerQuestions(std::vector<int> given)
    {
        answers = given;
        questions.clear();
        others.clear();
        driver.OnDialog([this](HWND, const qvtest::BoxRecord& record) -> int {
            if (record.text.rfind("Save changes to ", 0) == 0) {
                questions.push_back(record.text);
                if (questions.size() > answers.size())
                    return IDCANCEL;
                return answers[questions.size() - 1];
            }
            others.push_back(record.text);
            return record.buttons.empty() ? IDOK : record.buttons.front();
        });
    }
    // A note on the page with its edit opened by a double click on it, and
    // the text typed into the edit, all through the pump.
    EditedWindow EditNote(EditMDI* pWindow, const std::string& typed, bool bPageNote = false)
    {
        EditedWindow edited;
        edited.window = pWindow;
        edited.typed = typed;
        auto* pEditor = pWindow->FindPane<EditChild>();
        EXPECT_NE(pEditor, nullptr);
        if (pEditor == nullptr)
            return edited;
        Page* pPage = pWindow->GetPage();
        // The page's newest note, or a new one.
        edited.note = bPageNote ? static_cast<QvTextUI*>(pPage->GetTextNotes().peekHead()) : nullptr;
        if (edited.note == nullptr) {
            const FontObject* pDefault = run->app->GetFonts().Find("default_textnotes");
            edited.note = new QvTextUI(pPage, 400, 520, 300, 340,
                                       pDefault != nullptr ? new FontObject("", *pDefault) : nullptr);
            pPage->AddTextNote(edited.note);
            Frame().BroadcastUpdate(edited.note, 4, 0);
        }
        run->Pump();
        DisplayObject* pDisplay = pEditor->FindDisplay(edited.note, ID_TEXTDOBJ);
        EXPECT_NE(pDisplay, nullptr);
        if (pDisplay == nullptr)
            return edited;
        const RECT r = pEditor->CanvasToDevice(pDisplay->GetRect());
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        for (const UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            ::PostMessageA(pEditor->GetHandle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        run->Pump();
        const HWND hEdit = pEditor->GetNoteEditControl();
        EXPECT_NE(hEdit, nullptr);
        for (const char c : typed)
            ::PostMessageA(hEdit, WM_CHAR, static_cast<unsigned char>(c), 1);
        run->Pump();
        return edited;
    }
    // The application opened through File > Open, a SuperBlock page of its
    // own in a second window, and a note edited in each window.
    bool OpenWithTwoEditedWindows(OpenedApp& rApp, const std::string& tag, bool bSavedBeforeTyping = false)
    {
        QvUserApp* pApp = Open(rApp.name);
        EXPECT_NE(pApp, nullptr) << rApp.name;
        if (pApp == nullptr)
            return false;
        rApp.serverFile = ServerFile(static_cast<const char*>(pApp->GetText(UA_ED_PATH)));
        Program* pProgram = pApp->GetProgram();
        EditMDI* pMain = Frame().GetActivePageWindow();
        pProgram->Activate();
        auto* pSub = new Page(pProgram, ("S" + tag).c_str(), 1, 0);
        pProgram->AddPage(pSub);
        EXPECT_EQ(pSub->AddBeginBlocks(1), 1);
        EditMDI* pSubWindow = Frame().OpenPageWindow(pProgram, pSub);
        EXPECT_NE(pSubWindow, nullptr);
        if (pMain == nullptr || pSubWindow == nullptr)
            return false;
        run->Pump();
        // The notes and page saved first when asked: then only the typed
        // texts are new.
        if (bSavedBeforeTyping) {
            const FontObject* pDefault = run->app->GetFonts().Find("default_textnotes");
            for (EditMDI* pWindow : {pMain, pSubWindow}) {
                auto* pNote = new QvTextUI(pWindow->GetPage(), 400, 520, 300, 340,
                                           pDefault != nullptr ? new FontObject("", *pDefault) : nullptr);
                pWindow->GetPage()->AddTextNote(pNote);
                Frame().BroadcastUpdate(pNote, 4, 0);
            }
            Frame().ActivatePageWindow(pMain);
            Command(CM_FILE_SAVE);
            if (pApp->IsModified())
                return false;
            // The next save writes the next version's file.
            rApp.serverFile = ServerFile(static_cast<const char*>(pApp->GetText(UA_ED_PATH)));
        }
        rApp.windows.clear();
        // Saved first, the main window's edit is opened and left as it was.
        rApp.windows.push_back(
            EditNote(pMain, bSavedBeforeTyping ? "" : std::string(rApp.name) + "MAIN" + tag, bSavedBeforeTyping));
        rApp.windows.push_back(EditNote(pSubWindow, std::string(rApp.name) + "SUB" + tag, bSavedBeforeTyping));
        for (const EditedWindow& w : rApp.windows)
            if (w.window->FindPane<EditChild>()->GetNoteEditControl() == nullptr)
                return false;
        return pApp->IsModified() != bSavedBeforeTyping;
    }
    // Whether the typed text is in the window's note or in its open edit.
    static bool KeepsTyped(const EditedWindow& w)
    {
        if (std::string(static_cast<const char*>(w.note->GetTextBase().GetText())) == w.typed)
            return true;
        auto* pEditor = w.window->FindPane<EditChild>();
        const HWND hEdit = pEditor != nullptr ? pEditor->GetNoteEditControl() : nullptr;
        char text[256] = {};
        if (hEdit != nullptr)
            ::GetWindowTextA(hEdit, text, sizeof text);
        return w.typed == text;
    }
    size_t WindowsOf(const char* name) const
    {
        size_t count = 0;
        if (run->Frame() == nullptr || run->Frame()->GetHandle() == nullptr)
            return 0;
        for (EditMDI* pWindow : run->Frame()->GetPageWindows()) {
            char base[MAX_PATH] = {};
            GetProgramBaseName(pWindow->GetProgram()->GetFileName(), base, sizeof base);
            if (std::string(base) == name && ::IsWindow(pWindow->GetHandle()))
                ++count;
        }
        return count;
    }
    // A press and release on the page's empty lower right corner, which
    // ends the window's own note edit.
    void ClickAway(EditMDI* pWindow)
    {
        auto* pEditor = pWindow->FindPane<EditChild>();
        RECT client = {};
        ::GetClientRect(pEditor->GetHandle(), &client);
        const LPARAM at = MAKELPARAM(client.right - 8, client.bottom - 8);
        ::PostMessageA(pEditor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(pEditor->GetHandle(), WM_LBUTTONUP, 0, at);
        run->Pump();
    }
    // Takes whatever the round left down without a save, and starts the
    // designer again.
    void Restart()
    {
        if (run->Frame() != nullptr && run->Frame()->GetHandle() != nullptr) {
            AnswerQuestions({IDNO, IDNO});
            run->Exit();
        }
        run.reset();
        AnswerBoxesWith(0);
        run = std::make_unique<ShellRun>(LaunchLine().c_str());
    }

    std::vector<int> answers;
    std::vector<std::string> questions;
    std::vector<std::string> others;
};

enum class CloseAllWay { Exit, CloseBox, SessionEnd };

const struct {
    CloseAllWay way;
    const char* name;
} kCloseAllWays[] = {{CloseAllWay::Exit, "File > Exit"},
                     {CloseAllWay::CloseBox, "the frame's close box"},
                     {CloseAllWay::SessionEnd, "the end of the Windows session"}};

// Every sequence of answers to the two questions of one Exit, close box and
// end of the session. Each answer acts on its own application at once: Yes
// saves it (every window's note text on the server) and closes it, No
// closes it unsaved; both take all its windows, its local files and its
// lock. A Cancel leaves it and the one after it open as they were: their
// windows, local files, locks and typed texts. CTest runs the rounds in
// slices, each process on a server of its own.
TEST_F(ShellCloseAll, EveryAnswerToEveryQuestionActsOnItsOwnApplicationAndLeavesNoWindowBehind)
{
    const std::vector<std::vector<int>> sequences = {
        {IDCANCEL}, {IDYES, IDYES}, {IDYES, IDNO}, {IDYES, IDCANCEL},
        {IDNO, IDYES}, {IDNO, IDNO}, {IDNO, IDCANCEL},
    };
    const qvtest::TestSlice slice = qvtest::TestSlice::OfProcess();
    const size_t rounds = std::size(kCloseAllWays) * sequences.size();
    int round = 0;
    for (const auto& way : kCloseAllWays) {
        for (const std::vector<int>& sequence : sequences) {
            if (!slice.Holds(round++, rounds))
                continue;
            std::string trace = way.name;
            for (int answer : sequence)
                trace += answer == IDYES ? " Yes" : answer == IDNO ? " No" : " Cancel";
            SCOPED_TRACE(trace);
            const std::string tag = std::to_string(round);
            OpenedApp apps[] = {{"ExitA", 5500, {}, {}}, {"ExitB", 5600, {}, {}}};
            AnswerBoxesWith(0);
            ASSERT_TRUE(OpenWithTwoEditedWindows(apps[0], tag)) << (boxes.empty() ? "" : boxes[0]);
            ASSERT_TRUE(OpenWithTwoEditedWindows(apps[1], tag)) << (boxes.empty() ? "" : boxes[0]);
            ASSERT_EQ(Frame().GetPageWindows().size(), 4u);
            const HWND hFrame = Frame().GetHandle();

            AnswerQuestions(sequence);
            bool bCancelled = false;
            for (int answer : sequence)
                bCancelled = bCancelled || answer == IDCANCEL;
            switch (way.way) {
            case CloseAllWay::Exit:
                ::PostMessageA(hFrame, WM_COMMAND, CM_FILE_EXIT, 0);
                run->Pump();
                break;
            case CloseAllWay::CloseBox:
                ::PostMessageA(hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
                run->Pump();
                break;
            case CloseAllWay::SessionEnd: {
                const LRESULT mayEnd = ::SendMessageA(hFrame, WM_QUERYENDSESSION, 0, 0);
                run->Pump();
                EXPECT_EQ(mayEnd != FALSE, !bCancelled);
                // Only asked: the frame stays until the end comes.
                ASSERT_TRUE(::IsWindow(hFrame));
                if (mayEnd != FALSE) {
                    ::SendMessageA(hFrame, WM_ENDSESSION, TRUE, 0);
                    run->Pump();
                }
                break;
            }
            }

            std::vector<std::string> asked;
            for (size_t i = 0; i < sequence.size(); ++i)
                asked.push_back(std::string("Save changes to ") + apps[i].name + "?");
            EXPECT_EQ(questions, asked);
            EXPECT_EQ(::IsWindow(hFrame) != FALSE, bCancelled);
            for (size_t i = 0; i < 2; ++i) {
                const OpenedApp& app = apps[i];
                SCOPED_TRACE(app.name);
                const int answer = i < sequence.size() ? sequence[i] : IDCANCEL;
                const std::string server = ReadWhole(app.serverFile);
                if (answer == IDCANCEL) {
                    ASSERT_TRUE(::IsWindow(hFrame));
                    EXPECT_NE(Session().FindUserAppByName(app.name), nullptr);
                    EXPECT_EQ(WindowsOf(app.name), 2u);
                    for (const EditedWindow& w : app.windows)
                        EXPECT_TRUE(KeepsTyped(w)) << w.typed;
                    EXPECT_TRUE(LocalFileExists(app.name));
                    EXPECT_EQ(LockHolder(app.id), "7301");
                    continue;
                }
                if (::IsWindow(hFrame)) {
                    EXPECT_EQ(Session().FindUserAppByName(app.name), nullptr);
                    EXPECT_EQ(WindowsOf(app.name), 0u);
                }
                EXPECT_FALSE(LocalFileExists(app.name));
                EXPECT_EQ(LockHolder(app.id), "");
                for (const EditedWindow& w : app.windows)
                    EXPECT_EQ(server.find(w.typed) != std::string::npos, answer == IDYES) << w.typed;
            }
            Restart();
        }
    }
}

// The end of the session refused by another program after the designer
// agreed: the designer goes on, without the applications its answers
// closed, and opens them again.
TEST_F(ShellCloseAll, AnEndOfTheSessionRefusedElsewhereLeavesTheDesignerRunning)
{
    OpenedApp app = {"ExitA", 5500, {}, {}};
    ASSERT_TRUE(OpenWithTwoEditedWindows(app, "refused"));
    const HWND hFrame = Frame().GetHandle();
    AnswerQuestions({IDNO});
    EXPECT_NE(::SendMessageA(hFrame, WM_QUERYENDSESSION, 0, 0), FALSE);
    ::SendMessageA(hFrame, WM_ENDSESSION, FALSE, 0);
    run->Pump();
    ASSERT_TRUE(::IsWindow(hFrame));
    EXPECT_EQ(questions, std::vector<std::string>{"Save changes to ExitA?"});
    EXPECT_TRUE(Frame().GetPageWindows().empty());
    EXPECT_EQ(Session().GetUserAppCount(), 0);
    EXPECT_EQ(LockHolder(app.id), "");
    AnswerBoxesWith(0);
    ASSERT_NE(Open("ExitA"), nullptr) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    Command(CM_FILE_CLOSE);
}

// File > Save and Ctrl+S from the application's main window while a note
// is being edited in its SuperBlock page's window: the save takes the
// typed text to the server, the program is left unmodified, and a close
// then asks nothing.
TEST_F(ShellCloseAll, SaveTakesTheTextOfANoteEditedInAnInactiveWindowOfTheApplication)
{
    const struct {
        const char* way;
        bool key;
    } rows[] = {{"File > Save", false}, {"Ctrl+S", true}};
    int round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        OpenedApp app = {"NoteSave", 5700, {}, {}};
        ASSERT_TRUE(OpenWithTwoEditedWindows(app, "save" + std::to_string(++round)));
        // The main window in front, its own edit taken; the SuperBlock
        // window's edit stays open behind it.
        EditMDI* pMain = app.windows[0].window;
        Frame().ActivatePageWindow(pMain);
        ClickAway(pMain);
        ASSERT_EQ(Frame().GetActivePageWindow(), pMain);
        ASSERT_NE(app.windows[1].window->FindPane<EditChild>()->GetNoteEditControl(), nullptr);
        AnswerQuestions({});
        if (row.key)
            qvtest::PressKey(pMain->FindPane<EditChild>()->GetHandle(), 'S', true, [this] { run->Pump(); });
        else
            ::PostMessageA(Frame().GetHandle(), WM_COMMAND, CM_FILE_SAVE, 0);
        run->Pump();
        const std::string server = ReadWhole(app.serverFile);
        for (const EditedWindow& w : app.windows)
            EXPECT_NE(server.find(w.typed), std::string::npos) << w.typed;
        QvUserApp* pApp = Session().FindUserAppByName("NoteSave");
        ASSERT_NE(pApp, nullptr);
        EXPECT_FALSE(pApp->IsModified());
        Command(CM_FILE_EXIT);
        EXPECT_TRUE(questions.empty()) << questions[0];
        Restart();
    }
}

// Text typed into a note of the application's inactive window is its only
// change: File > Exit, the close box and the end of the session each ask
// about it, and Yes takes it to the server.
TEST_F(ShellCloseAll, AnExitAsksAboutTextTypedOnlyIntoAnInactiveWindow)
{
    int round = 0;
    for (const auto& way : kCloseAllWays) {
        SCOPED_TRACE(way.name);
        OpenedApp app = {"NoteSave", 5700, {}, {}};
        ASSERT_TRUE(OpenWithTwoEditedWindows(app, "typed" + std::to_string(++round), true));
        EditMDI* pMain = app.windows[0].window;
        Frame().ActivatePageWindow(pMain);
        ClickAway(pMain);
        QvUserApp* pApp = Session().FindUserAppByName("NoteSave");
        ASSERT_NE(pApp, nullptr);
        ASSERT_EQ(Frame().GetActivePageWindow(), pMain);
        ASSERT_FALSE(pApp->IsModified()) << "the main window's note kept its text";
        ASSERT_NE(app.windows[1].window->FindPane<EditChild>()->GetNoteEditControl(), nullptr);
        AnswerQuestions({IDYES});
        const HWND hFrame = Frame().GetHandle();
        if (way.way == CloseAllWay::Exit)
            ::PostMessageA(hFrame, WM_COMMAND, CM_FILE_EXIT, 0);
        else if (way.way == CloseAllWay::CloseBox)
            ::PostMessageA(hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (::SendMessageA(hFrame, WM_QUERYENDSESSION, 0, 0) != FALSE)
            ::SendMessageA(hFrame, WM_ENDSESSION, TRUE, 0);
        run->Pump();
        EXPECT_EQ(questions, std::vector<std::string>{"Save changes to NoteSave?"});
        EXPECT_FALSE(::IsWindow(hFrame));
        EXPECT_NE(ReadWhole(app.serverFile).find(app.windows[1].typed), std::string::npos);
        EXPECT_EQ(LockHolder(app.id), "");
        Restart();
    }
}

// How the designer's process of a session-end round ended.
enum : UINT {
    kEndedByTheSession = 7,   // killed as soon as WM_ENDSESSION returned
    kEndRefused = 8,          // the designer refused the end
    kNoModalWindow = 10,      // the dialog of the round never came
    kNeverEnded = 11,         // nothing ended it in time
};

// The dialog under which the session ends.
enum class EndLevel { None, Sheet, SheetDialog, SheetBox };

// The program folder the designer was last given: a process of the test
// program gives its own when it starts.
std::string RegisteredProgramFolder()
{
    char folder[MAX_PATH] = {};
    DWORD size = sizeof folder;
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", RRF_RT_REG_SZ, nullptr, folder, &size) !=
        ERROR_SUCCESS)
        return std::string();
    return folder;
}

void RegisterProgramFolder(const std::string& folder)
{
    ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, folder.c_str(),
                      static_cast<DWORD>(folder.size() + 1));
}

// The files a program folder holds (its logs and the default design file's
// folder aside): what the next start would offer to recover.
std::vector<std::string> ProgramFolderFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = fd.cFileName;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && name.find(".log") == std::string::npos &&
            name != "FlowsmithLog.txt")
            names.push_back(name);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return names;
}

// A folder with the files and folders in it.
void RemoveFolder(const std::string& folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "*.*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = fd.cFileName;
            if (name == "." || name == "..")
                continue;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveFolder(folder + name + "\\");
                continue;
            }
            ::SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA((folder + name).c_str());
        } while (::FindNextFileA(h, &fd));
        ::FindClose(h);
    }
    ::RemoveDirectoryA(folder.c_str());
}

// The design file of the application's current version on the server.
std::string CurrentServerFile(long nId)
{
    const auto rows = sessionserver::Stored("(&(objectclass=APPLICATION)(appid=" + std::to_string(nId) + "))",
                                            {"currentedfilepath"});
    return rows.empty() || rows[0][0].empty() ? std::string() : ServerFile(rows[0][0]);
}

class ShellSessionEnd : public ShellCloseAll {
protected:
    // The child process's part: three applications (ExitA modified in two
    // windows, ExitB unmodified, a modified local program), the windows as
    // the row has them, the row's dialog over a block's sheet of ExitA's
    // SuperBlock window; then the end of the session as Windows and Wine
    // send it from outside, and the process ended the moment WM_ENDSESSION
    // returns. It never returns itself.
    void RunUntilTheSessionEnds(EndLevel level, bool bCascaded, int answerA, const std::string& tag)
    {
        // Whatever loop it hangs in, the child ends and says how far it came.
        std::atomic<int> stage{0};
        std::thread([&stage] {
            ::Sleep(180000);
            std::fprintf(stderr, "the child hung at stage %d\n", stage.load());
            std::fflush(stderr);
            ::TerminateProcess(::GetCurrentProcess(), kNeverEnded);
        }).detach();
        OpenedApp exitA = {"ExitA", 5500, {}, {}};
        if (!OpenWithTwoEditedWindows(exitA, tag) || Open("ExitB") == nullptr)
            ::TerminateProcess(::GetCurrentProcess(), kNoModalWindow);
        stage = 1;
        Frame().NewLocalProgram();
        run->Pump();
        Frame().GetActiveProgram()->SetModified();
        const HWND hFrame = Frame().GetHandle();
        if (bCascaded) {
            ::SendMessageA(hFrame, UM_ARRANGE, ARRANGE_CASCADE, 0);
            run->Pump();
        }
        // The sheet is that of a block on ExitA's SuperBlock page, in front.
        EditMDI* pSub = exitA.windows[1].window;
        Frame().ActivatePageWindow(pSub);
        run->Pump();
        PowerBlock* pBlock = PlaceBlock(*run, pSub->GetPage(), kAnnouncementType, "Notice", 200, 120);
        auto* pEditor = pSub->FindPane<EditChild>();
        if (pBlock == nullptr || pEditor == nullptr)
            ::TerminateProcess(::GetCurrentProcess(), kNoModalWindow);
        pEditor->ClearSelection();
        pEditor->ClickSelect(pBlock, false, 1);
        run->Pump();

        stage = 2;
        std::atomic<bool> bEnding{false};
        const auto endTheSession = [&] {
            bEnding = true;
            stage = 3;
            std::thread([hFrame, &stage] {
                if (::SendMessageA(hFrame, WM_QUERYENDSESSION, 0, 0) == FALSE)
                    ::TerminateProcess(::GetCurrentProcess(), kEndRefused);
                stage = 4;
                ::SendMessageA(hFrame, WM_ENDSESSION, TRUE, 0);
                ::TerminateProcess(::GetCurrentProcess(), kEndedByTheSession);
            }).detach();
        };
        int dialogs = 0;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
            std::fprintf(stderr, "dialog \"%s\": %s\n", record.caption.c_str(), record.text.c_str());
            std::fflush(stderr);
            if (record.text == "Save changes to ExitA?")
                return answerA;
            if (record.text.rfind("Save changes to ", 0) == 0)
                return IDNO;
            if (record.text == kBoxOverTheSheet) {
                // The end comes while the box runs over the sheet.
                if (!bEnding)
                    endTheSession();
                return -1;
            }
            if (bEnding)
                return 0;
            ++dialogs;
            if (dialogs == 1 && level == EndLevel::SheetDialog) {
                // "Play custom voice item", "<new voice item>" in its list,
                // and the button beside it: the new item's dialog over the
                // sheet.
                for (int i = 0; i < 8; ++i) {
                    ::SendMessageA(hDlg, PSM_SETCURSEL, i, 0);
                    const HWND hPage = reinterpret_cast<HWND>(::SendMessageA(hDlg, PSM_GETCURRENTPAGEHWND, 0, 0));
                    const HWND hButton = hPage != nullptr ? ::GetDlgItem(hPage, kVoiceItemButton) : nullptr;
                    if (hButton == nullptr)
                        continue;
                    ::SendMessageA(::GetDlgItem(hPage, kPlayVoiceItem), BM_CLICK, 0, 0);
                    const HWND hList = ::GetDlgItem(hPage, kVoiceItemList);
                    const LRESULT entry = ::SendMessageA(hList, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>("<new voice item>"));
                    ::SendMessageA(hList, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
                    ::SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(kVoiceItemList, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(hList));
                    ::PostMessageA(hButton, BM_CLICK, 0, 0);
                    break;
                }
                return -1;
            }
            if (dialogs == 1 && level == EndLevel::SheetBox) {
                ::MessageBoxA(hDlg, kBoxOverTheSheet, "Flowsmith", MB_OKCANCEL | MB_ICONINFORMATION);
                return -1;
            }
            endTheSession();
            return -1;
        });
        if (level == EndLevel::None)
            endTheSession();
        else
            ::PostMessageA(hFrame, WM_COMMAND, CM_BLOCK_PROPERTIES, 0);
        for (;;) {
            run->Pump();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }

    static constexpr int kAnnouncementType = 393;
    static constexpr char kBoxOverTheSheet[] = "A box over the sheet.";
    // The announcement's Parameters page.
    static constexpr int kPlayVoiceItem = 301;
    static constexpr int kVoiceItemList = 305;
    static constexpr int kVoiceItemButton = 307;
};

// The end of the Windows session with the designer's dialogs open at every
// depth over a block's sheet, its windows maximized and cascaded: the
// process is ended the moment WM_ENDSESSION returns, as the session's end
// does. Afterwards the server shows no lock, the application answered Yes
// has its typed texts there (No: not), the program folder holds nothing to
// recover, and the next start offers no recovery.
TEST_F(ShellSessionEnd, TheEndOfTheSessionUnderAnyDialogLeavesNoLockAndNothingToRecover)
{
    const struct {
        const char* name;
        EndLevel level;
    } levels[] = {{"no dialog", EndLevel::None},
                  {"a block's sheet", EndLevel::Sheet},
                  {"a dialog from the sheet's button", EndLevel::SheetDialog},
                  {"a box over the sheet", EndLevel::SheetBox}};
    const qvtest::TestSlice slice = qvtest::TestSlice::OfProcess();
    const size_t rounds = std::size(levels) * 2;
    int round = 0;
    for (const auto& level : levels) {
        for (const bool bCascaded : {false, true}) {
            const bool bRows = slice.Holds(round, rounds);
            const int answerA = round % 2 == 0 ? IDYES : IDNO;
            const std::string tag = "end" + std::to_string(round++);
            if (!bRows)
                continue;
            SCOPED_TRACE(std::string(level.name) + (bCascaded ? ", cascaded" : ", maximized") +
                         (answerA == IDYES ? ", Yes" : ", No"));
            EXPECT_EXIT(RunUntilTheSessionEnds(level.level, bCascaded, answerA, tag),
                        ::testing::ExitedWithCode(kEndedByTheSession), "");
            // The child passes the rows before its own without their checks.
            if (std::strstr(::GetCommandLineA(), "--gtest_internal_run_death_test") != nullptr)
                continue;
            EXPECT_EQ(LockHolder(5500), "");
            EXPECT_EQ(LockHolder(5600), "");
            const std::string server = ReadWhole(CurrentServerFile(5500));
            for (const char* window : {"MAIN", "SUB"}) {
                const std::string typed = std::string("ExitA") + window + tag;
                EXPECT_EQ(server.find(typed) != std::string::npos, answerA == IDYES) << typed;
            }
            // The ended process's program folder, where the next start
            // looks: nothing in it, and nothing offered to recover.
            const std::string folder = RegisteredProgramFolder();
            ASSERT_NE(folder, sessionserver::ProgramFolder()) << "the child's own program folder";
            EXPECT_EQ(ProgramFolderFiles(folder), std::vector<std::string>{});
            AnswerBoxesWith(IDNO);
            boxes.clear();
            Session().RecoverApplications();
            EXPECT_EQ(boxes, std::vector<std::string>{});
            RegisterProgramFolder(sessionserver::ProgramFolder());
            RemoveFolder(folder);
        }
    }
}

// The end of the session without its question (as a forced log-off sends
// it), and the end after a change made once it had asked (ExitA opened
// after the question): ExitA, modified
// by the notes typed into its windows, stays locked for the recovery at
// the next start, and the process is ended the moment WM_ENDSESSION
// returns. The recovery then offered brings back the notes as typed.
TEST_F(ShellSessionEnd, AnEndWithoutTheQuestionLeavesTheTypedNotesToRecover)
{
    const struct {
        const char* name;
        bool asked;  // the question came before the notes were typed
        std::vector<std::string> typed;
    } rows[] = {{"no question", false, {"ExitAMAINunasked", "ExitASUBunasked"}},
                {"a change after the question", true, {"ExitAMAINafter"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto endUnasked = [&] {
            std::thread([] {
                ::Sleep(180000);
                std::fprintf(stderr, "the child never ended\n");
                std::fflush(stderr);
                ::TerminateProcess(::GetCurrentProcess(), kNeverEnded);
            }).detach();
            if (row.asked) {
                // The question closes what it finds; the application is
                // opened and changed after it.
                if (::SendMessageA(Frame().GetHandle(), WM_QUERYENDSESSION, 0, 0) == FALSE)
                    ::TerminateProcess(::GetCurrentProcess(), kEndRefused);
                run->Pump();
                if (Open("ExitA") == nullptr)
                    ::TerminateProcess(::GetCurrentProcess(), kNoModalWindow);
                const EditedWindow edited = EditNote(Frame().GetActivePageWindow(), row.typed[0]);
                if (edited.note == nullptr || !Session().FindUserAppByName("ExitA")->IsModified())
                    ::TerminateProcess(::GetCurrentProcess(), kNoModalWindow);
            } else {
                OpenedApp exitA = {"ExitA", 5500, {}, {}};
                if (!OpenWithTwoEditedWindows(exitA, "unasked"))
                    ::TerminateProcess(::GetCurrentProcess(), kNoModalWindow);
            }
            const HWND hFrame = Frame().GetHandle();
            std::thread([hFrame] {
                ::SendMessageA(hFrame, WM_ENDSESSION, TRUE, 0);
                ::TerminateProcess(::GetCurrentProcess(), kEndedByTheSession);
            }).detach();
            for (;;) {
                run->Pump();
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            }
        };
        EXPECT_EXIT(endUnasked(), ::testing::ExitedWithCode(kEndedByTheSession), "");
        // The child passes the rows before its own without their checks.
        if (std::strstr(::GetCommandLineA(), "--gtest_internal_run_death_test") != nullptr)
            continue;
        EXPECT_EQ(LockHolder(5500), "7301");
        const std::string folder = RegisteredProgramFolder();
        ASSERT_NE(folder, sessionserver::ProgramFolder()) << "the child's own program folder";

        AnswerBoxesWith(IDYES);
        boxes.clear();
        Session().RecoverApplications();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("A recovery version of the application 'ExitA' was found."), std::string::npos)
            << boxes[0];
        QvUserApp* pApp = Session().FindUserAppByName("ExitA");
        ASSERT_NE(pApp, nullptr);
        std::vector<std::string> notes;
        for (ListIterator pages(pApp->GetProgram()->GetPages()); pages;) {
            Page& page = static_cast<Page&>(pages++);
            for (ListIterator it(page.GetTextNotes()); it;)
                notes.push_back(static_cast<const char*>(static_cast<QvTextUI&>(it++).GetTextBase().GetText()));
        }
        for (const std::string& typed : row.typed)
            EXPECT_THAT(notes, ::testing::Contains(typed));
        AnswerQuestions({IDNO});
        Command(CM_FILE_CLOSE);
        EXPECT_EQ(LockHolder(5500), "");
        RegisterProgramFolder(sessionserver::ProgramFolder());
        RemoveFolder(folder);
    }
}

// The frame's caption, which names the maximized window in front.
std::string FrameCaption(HWND hFrame)
{
    char caption[512] = {};
    ::GetWindowTextA(hFrame, caption, sizeof caption);
    return caption;
}

// The ids of the Window menu's entries of the open windows, in order.
std::vector<UINT> WindowEntryIds(HWND hFrame)
{
    std::vector<UINT> ids;
    HMENU hBar = ::GetMenu(hFrame);
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i)
        if (HMENU hPopup = ::GetSubMenu(hBar, i))
            for (int k = 0; k < ::GetMenuItemCount(hPopup); ++k)
                if (::GetMenuItemID(hPopup, k) >= TMDIClient::FirstChildId &&
                    ::GetMenuItemID(hPopup, k) != static_cast<UINT>(-1))
                    ids.push_back(::GetMenuItemID(hPopup, k));
    return ids;
}

// Page windows of two applications, one application with a second window
// on a SuperBlock page whose note is being edited: after each switch
// through the Window menu the frame's caption names the maximized window in
// front by its title as it is then.
TEST_F(ShellCloseAll, TheCaptionNamesTheWindowChosenInTheWindowMenu)
{
    OpenedApp app = {"ExitA", 5500, {}, {}};
    ASSERT_TRUE(OpenWithTwoEditedWindows(app, "caption", true));
    ASSERT_NE(Open("ExitB"), nullptr) << (boxes.empty() ? "" : boxes[0]);
    boxes.clear();
    const HWND hFrame = Frame().GetHandle();
    const HWND hClient = Frame().GetClientWindow()->GetHandle();
    // "Blocks" and the three page windows.
    const std::vector<UINT> ids = WindowEntryIds(hFrame);
    ASSERT_EQ(ids.size(), 4u);
    // Each page window in turn, from the first one on and back.
    for (const size_t pick : {1u, 2u, 3u, 2u, 1u, 3u}) {
        SCOPED_TRACE(pick);
        ::PostMessageA(hFrame, WM_COMMAND, ids[pick], 0);
        run->Pump();
        BOOL bMaximized = FALSE;
        const HWND hActive =
            reinterpret_cast<HWND>(::SendMessageA(hClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized)));
        char title[MAX_PATH] = {};
        ::GetWindowTextA(hActive, title, sizeof title);
        ASSERT_TRUE(bMaximized);
        const std::string caption = FrameCaption(hFrame);
        const std::string shown = std::string(" - [") + title + "]";
        EXPECT_TRUE(caption.size() > shown.size() &&
                    caption.compare(caption.size() - shown.size(), shown.size(), shown) == 0)
            << caption << " in front: " << title;
    }
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

}  // namespace
