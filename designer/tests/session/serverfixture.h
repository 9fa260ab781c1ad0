// The fixture of the session's tests against the program's own server: a
// designer session started from a launch line over the page windows of the
// test frame, taken down with its applications closed, in a program folder
// emptied of an earlier test's local files.
#pragma once

#include <gtest/gtest.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/mdiedit.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "serverenv.h"
#include "session/qvwinapp.h"
#include "sessionframe.h"

class SessionServerFixture : public ::testing::Test {
protected:
    // Each test's SetUp starts its session so, then plans its dialogs.
    void StartSessionFrom(const std::string& launchLine)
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
        session->StartSession(launchLine.c_str());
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

    qvtest::ScriptedServices services;
    qvtest::DialogDriver driver;
    SessionFrame* frame = nullptr;
    std::unique_ptr<QvWinApp> session;
};
