// The shell's fixture against a server of the program's own: the designer
// logged in as user 7301 of the fixtures, the Open dialog answered with a
// typed name, and the other boxes recorded.
#pragma once

#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "serverenv.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"


// A run starts without local files of an earlier one.
inline void CleanProgramFolder()
{
    const std::string folder = sessionserver::ProgramFolder();
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "*.*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && std::strstr(fd.cFileName, ".log") == nullptr) {
            ::SetFileAttributesA((folder + fd.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA((folder + fd.cFileName).c_str());
        }
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
}

class ShellServer : public ::testing::Test {
protected:
    ShellServer()
    {
        CleanProgramFolder();
        AnswerBoxesWith(0);
        run = std::make_unique<ShellRun>(LaunchLine().c_str());
    }
    // The Open dialog gets `typed` as a user types it; every other box is
    // recorded and answered with `answer`.
    void AnswerBoxesWith(int answer)
    {
        driver.OnDialog([this, answer](HWND h, const qvtest::BoxRecord& record) -> int {
            if (record.caption == "Open") {
                ::SetFocus(::GetDlgItem(h, 102));
                ::SetWindowTextA(::GetDlgItem(h, 102), typed.c_str());
                ::SetFocus(::GetDlgItem(h, IDOK));
                return IDOK;
            }
            boxes.push_back(record.text);
            return answer;
        });
    }
    // Designer 7301 of the fixtures, whose session may hold locks.
    static std::string LaunchLine()
    {
        return std::string("Flowsmith Designer :  : Srv : 0 : ") + sessionserver::kServer +
               " : 0 : 0 : 0 : 7301 : 0 : 1 : 1 : token-secret : 2 : session-open-7301 : 636 : 0 : 10000001";
    }
    ~ShellServer() override
    {
        run.reset();
    }
    UIMDIFrame& Frame() { return *run->Frame(); }
    QvWinApp& Session() { return *run->app->GetSession(); }
    void Command(UINT id)
    {
        ::SendMessageA(Frame().GetHandle(), WM_COMMAND, id, 0);
        run->Pump();
    }
    // Opens the application through File > Open; its user application.
    QvUserApp* Open(const char* name)
    {
        typed = name;
        Command(CM_FILE_OPEN);
        return Session().GetActiveUserApp();
    }

    OptionsFileScope options;
    qvtest::DialogDriver driver;
    std::string typed;
    std::vector<std::string> boxes;
    std::unique_ptr<ShellRun> run;
};
