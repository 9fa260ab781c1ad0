// The fixture of the session's end-to-end tests against a server of the
// program's own: a test frame with real page windows, the session started
// as designer 7301 of the fixtures, and every box the session shows
// recorded and answered.
#pragma once

#include <gtest/gtest.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/displays.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "openhost.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "records/qvfield.h"
#include "serverenv.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "sessionframe.h"

namespace openserver {

inline std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The launch line of a designer of the fixtures, whose user id names the
// holder of the locks it takes.
inline std::string OpenLaunchLine(const char* user)
{
    return std::string("Flowsmith Designer :  : Srv : 0 : ") + sessionserver::kServer + " : 0 : 0 : 0 : " + user +
           " : 0 : 1 : 1 : token-secret : 2 : session-open-" + user + " : 636 : 0 : 10000001";
}

class OpenServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CleanProgramFolder();
        frame = new SessionFrame;
        ASSERT_TRUE(ShowSessionFrame(services, frame));
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
        session->Register();
        session->StartSession(LaunchLine().c_str());
        SetUpBoxes();
    }
    // A box's text without its carriage returns.
    static std::string BoxText(const qvtest::BoxRecord& record)
    {
        std::string text;
        for (char c : record.text)
            if (c != '\r')
                text += c;
        return text;
    }
    // Every box recorded (without its carriage returns) and answered from
    // `answers`, its first button when none is left.
    void SetUpBoxes()
    {
        driver.OnDialog([this](HWND, const qvtest::BoxRecord& record) -> int {
            boxes.push_back(BoxText(record));
            if (answers.empty())
                return record.buttons.empty() ? IDOK : record.buttons.front();
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    // The line the session starts from: designer 7301 of the fixtures.
    virtual std::string LaunchLine() { return OpenLaunchLine("7301"); }
    void TearDown() override
    {
        // A set-up that stopped early takes down only what it made: there
        // may be a frame without a session, or nothing.
        if (frame != nullptr && session != nullptr) {
            // Windows left open close without their questions.
            for (EditMDI* pWindow : std::vector<EditMDI*>(frame->windows))
                if (::IsWindow(pWindow->GetHandle()) && pWindow->GetProgram() != nullptr)
                    pWindow->GetProgram()->ClearModified();
            while (session->GetActiveUserApp() != nullptr && session->FileClose() == FileCloseResult::Closed &&
                   !frame->windows.empty()) {
                const HWND h = frame->windows.back()->GetHandle();
                ::SendMessageA(h, WM_CLOSE, 0, 0);
                if (::IsWindow(h))
                    break;
            }
        }
        EndSessionAndFrame(services, session, frame);
        frame = nullptr;
    }

    // A run starts without local files of an earlier one, its own or the
    // second designer's.
    static void CleanProgramFolder()
    {
        for (const std::string& folder : {sessionserver::ProgramFolder(), sessionserver::ProgramFolder() + "second\\"}) {
            WIN32_FIND_DATAA fd;
            HANDLE h = FindFirstFileA((folder + "*.*").c_str(), &fd);
            if (h == INVALID_HANDLE_VALUE)
                continue;
            do {
                if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && std::strstr(fd.cFileName, ".log") == nullptr)
                    DeleteFileA((folder + fd.cFileName).c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
    }
    std::string Local(const char* name, const char* ext = ".ed")
    {
        return sessionserver::ProgramFolder() + name + ext;
    }
    // Closes the active page window as the user does; true when it went.
    bool CloseWindow() { return CloseActiveProgramWindow(*frame); }
    int BlockCount()
    {
        int n = 0;
        ForEachIn<PowerBlock>(frame->GetActiveProgram()->GetMainPage()->GetBlocks(), [&](PowerBlock&) { ++n; });
        return n;
    }

    // The session ends without closing, as a crash would: the page window goes
    // without asking the session, the application record with it.
    void Crash()
    {
        frame->Set<SessionFileServices>(frame);
        while (QvUserApp* pApp = session->GetActiveUserApp()) {
            pApp->GetProgram()->ClearModified();
            ASSERT_TRUE(CloseWindow());
            session->RemoveUserApp(pApp);
        }
        // The next run is a new session of the link.
        session->EndSession();
        session->Unregister();
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
        session->Register();
        session->StartSession(LaunchLine().c_str());
    }
    // The second designer: user 7302 with a program folder of its own.
    static std::string Second(const std::vector<std::string>& steps)
    {
        return openhost::Run("7302", sessionserver::ProgramFolder() + "second", sessionserver::ProgramFolder(),
                             steps);
    }
    // A designer of our own user, killed after it opened each application,
    // added a block "Added" to it and saved it locally.
    static void KilledAfterLocalSaves(std::initializer_list<const char*> entries)
    {
        std::vector<std::string> steps;
        for (const char* entry : entries)
            for (const std::string& step : {std::string("open"), std::string(entry), std::string("edit"),
                                            std::string("Added"), std::string("local")})
                steps.push_back(step);
        steps.push_back("wait");
        const std::string out = openhost::Run("7301", sessionserver::ProgramFolder(), sessionserver::ProgramFolder(),
                                              steps);
        size_t saved = 0;
        for (size_t at = out.find("local 0\n"); at != std::string::npos; at = out.find("local 0\n", at + 1))
            ++saved;
        EXPECT_EQ(saved, entries.size()) << out;
        EXPECT_EQ(out.find("end\n"), std::string::npos) << "killed before its end: " << out;
    }
    int BlocksNamed(const char* pName)
    {
        int n = 0;
        ForEachIn<PowerBlock>(frame->GetActiveProgram()->GetMainPage()->GetBlocks(),
                              [&](PowerBlock& block) { n += std::strcmp(block.GetName(), pName) == 0 ? 1 : 0; });
        return n;
    }
    // The page editor of the active page window.
    EditChild* ActiveEditor()
    {
        Program* pProgram = frame->GetActiveProgram();
        for (EditMDI* pWindow : frame->windows)
            if (pWindow->GetProgram() == pProgram && ::IsWindow(pWindow->GetHandle()))
                return pWindow->FindPane<EditChild>();
        return nullptr;
    }
    // A left click at the middle of the editor's display of the object.
    static bool ClickOn(EditChild& editor, UIObject* pObject, int displayClass)
    {
        ::RedrawWindow(editor.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        DisplayObject* pDisplay = editor.FindDisplay(pObject, displayClass);
        if (pDisplay == nullptr)
            return false;
        const RECT r = displayClass == ID_POWERBLOCKOBJECT ? pDisplay->outlineRect() : pDisplay->GetRect();
        const POINT at = editor.CanvasToDevice(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        editor.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        editor.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        editor.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        return true;
    }
    // A Rotary Dial block dropped from the palette onto the page editor
    // under the name given in the name dialog.
    PowerBlock* DropRotary(EditChild& editor, const char* pName, POINT at)
    {
        return DropBlock(editor, PBT_ROTARY, pName, at);
    }
    // A block of the type dropped so.
    PowerBlock* DropBlock(EditChild& editor, int nType, const char* pName, POINT at)
    {
        PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(nType);
        if (pIcon == nullptr)
            return nullptr;
        std::vector<PowerBlock*> before;
        ForEachIn<PowerBlock>(editor.GetPage()->GetBlocks(), [&](PowerBlock& block) { before.push_back(&block); });
        frame->options |= UIOPT_AUTO_NAME;
        editor.AddBlockFromPalette(pIcon, at);
        frame->options &= ~UIOPT_AUTO_NAME;
        // The automatic name is the page's next free one: the block that
        // was not there is renamed as the user would.
        PowerBlock* pMade = nullptr;
        ForEachIn<PowerBlock>(editor.GetPage()->GetBlocks(), [&](PowerBlock& block) {
            if (std::find(before.begin(), before.end(), &block) == before.end())
                pMade = &block;
        });
        int failure = 0;
        if (pMade != nullptr && pMade->Rename(pName, &failure) != 1)
            return nullptr;
        return pMade;
    }
    // The file of the server's store, from the path its record names.
    static std::string StoreFile(const std::string& serverPath)
    {
        const char* dir = std::getenv("QV_SERVER_DIR");
        std::string path = std::string("Z:") + (dir != nullptr ? dir : "") + "/store" + serverPath;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    std::string Trace()
    {
        std::string text;
        for (const std::string& box : boxes)
            text += "box: " + box + "\n";
        for (const std::string& call : frame->pageCalls)
            text += "call: " + call + "\n";
        std::ifstream log(sessionserver::ProgramFolder() + "FlowsmithLog.txt", std::ios::binary);
        std::ostringstream lines;
        lines << log.rdbuf();
        return text + lines.str();
    }

    qvtest::ScriptedServices services;
    qvtest::DialogDriver driver;
    SessionFrame* frame = nullptr;
    std::unique_ptr<QvWinApp> session;
    std::deque<int> answers;
    std::vector<std::string> boxes;
};

// Types a name and an ID into the New dialog as a user does and presses OK.
inline int TypeNew(HWND h, const char* name, const char* id)
{
    SetFocus(GetDlgItem(h, 102));
    SetWindowTextA(GetDlgItem(h, 102), name);
    SetFocus(GetDlgItem(h, 2009));
    SetWindowTextA(GetDlgItem(h, 2009), id);
    SetFocus(GetDlgItem(h, IDOK));
    return IDOK;
}

}  // namespace openserver
