#include "shelltest.h"

#include <cstdio>

#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "zelapi.h"

OptionsFileScope::OptionsFileScope()
{
    m_saved = Path() + ".test-saved";
    m_had = ::MoveFileExA(Path().c_str(), m_saved.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

OptionsFileScope::~OptionsFileScope()
{
    ::DeleteFileA(Path().c_str());
    if (m_had)
        ::MoveFileExA(m_saved.c_str(), Path().c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string OptionsFileScope::Path()
{
    char folder[MAX_PATH] = {};
    ::GetWindowsDirectoryA(folder, sizeof folder);
    return std::string(folder) + "\\TAMBERIX.INI";
}

ShellRun::ShellRun(const char* lpszLaunchLine, bool bStartSession)
{
    app = std::make_unique<UIApp>(ZelGetProductName(), ::GetModuleHandleA(nullptr), nullptr, lpszLaunchLine, SW_SHOW);
    app->SetStartSession(bStartSession);
    app->SetRecoverAtStart(false);
    app->InitInstance();
    Pump();
}

ShellRun::~ShellRun()
{
    if (Frame() != nullptr && Frame()->GetHandle() != nullptr)
        Exit();
    app.reset();
}

UIMDIFrame* ShellRun::Frame() const
{
    return app ? app->GetMDIFrame() : nullptr;
}

void ShellRun::Pump()
{
    if (app)
        app->PumpWaitingMessages();
}

void ShellRun::Exit()
{
    UIMDIFrame* pFrame = Frame();
    if (pFrame == nullptr || pFrame->GetHandle() == nullptr)
        return;
    ::SendMessageA(pFrame->GetHandle(), WM_COMMAND, CM_FILE_EXIT, 0);
    Pump();
}
