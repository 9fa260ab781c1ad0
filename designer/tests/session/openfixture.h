// The fixture of the session's end-to-end tests against a server of the
// program's own: a test frame with real page windows, the session started
// as designer 7301 of the fixtures, and every box the session shows
// recorded and answered.
#pragma once

#include <gtest/gtest.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/mdiedit.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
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
        services.qvbmp = ::LoadLibraryA("qvbmp.dll");
        services.Register();
        if (m_pResizedIconIL == nullptr)
            CreatePaletteImageLists();
        frame = new SessionFrame;
        ASSERT_TRUE(frame->Create());
        frame->Show(SW_SHOWNORMAL);
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
        session->Register();
        session->StartSession(OpenLaunchLine("7301").c_str());
        driver.OnDialog([this](HWND, const qvtest::BoxRecord& record) -> int {
            std::string text;
            for (char c : record.text)
                if (c != '\r')
                    text += c;
            boxes.push_back(text);
            if (answers.empty())
                return record.buttons.empty() ? IDOK : record.buttons.front();
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        // Windows left open close without their questions.
        for (EditMDI* pWindow : std::vector<EditMDI*>(frame->windows))
            if (::IsWindow(pWindow->GetHandle()) && pWindow->GetProgram() != nullptr)
                pWindow->GetProgram()->ClearModified();
        while (session->GetActiveUserApp() != nullptr && session->FileClose() == 0 && !frame->windows.empty()) {
            const HWND h = frame->windows.back()->GetHandle();
            ::SendMessageA(h, WM_CLOSE, 0, 0);
            if (::IsWindow(h))
                break;
        }
        session->EndSession();
        session->Unregister();
        session.reset();
        // The frame's own services again, for its windows' end.
        QvServices::Set<QvFrameServices>(frame);
        QvServices::Set<QvCanvasMenuServices>(frame);
        QvServices::Set<QvProgramWindowServices>(frame);
        ::ReleaseCapture();
        frame->paletteManager.DestroyPalette();
        delete frame;
        services.Unregister();
        if (services.qvbmp != nullptr)
            ::FreeLibrary(services.qvbmp);
    }

    // A run starts without local files of an earlier one.
    static void CleanProgramFolder()
    {
        const std::string folder = sessionserver::ProgramFolder();
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((folder + "*.*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do {
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && std::strstr(fd.cFileName, ".log") == nullptr)
                DeleteFileA((folder + fd.cFileName).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    std::string Local(const char* name, const char* ext = ".ed")
    {
        return sessionserver::ProgramFolder() + name + ext;
    }
    // Closes the active page window as the user does; true when it went.
    bool CloseWindow()
    {
        Program* pProgram = frame->GetActiveProgram();
        for (EditMDI* pWindow : frame->windows) {
            if (pWindow->GetProgram() == pProgram && ::IsWindow(pWindow->GetHandle())) {
                const HWND h = pWindow->GetHandle();
                ::SendMessageA(h, WM_CLOSE, 0, 0);
                return !::IsWindow(h);
            }
        }
        return false;
    }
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
        QvServices::Set<QvProgramWindowServices>(frame);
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
        session->StartSession(OpenLaunchLine("7301").c_str());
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
