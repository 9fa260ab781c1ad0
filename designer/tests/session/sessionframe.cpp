#include "sessionframe.h"

#include "editor/mdiedit.h"
#include "file/designfile.h"
#include "objects/page.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "session/qvwinapp.h"

int SessionFrame::OpenProgramFile(const char* lpszPath)
{
    pageCalls.push_back(std::string("open file ") + lpszPath);
    for (EditMDI* pWindow : windows) {
        Program* pProgram = pWindow->GetProgram();
        if (pProgram != nullptr && lstrcmpiA(pProgram->GetFileName(), lpszPath) == 0) {
            ::SendMessageA(GetClientWindow()->GetHandle(), WM_MDIACTIVATE,
                           reinterpret_cast<WPARAM>(pWindow->GetHandle()), 0);
            activeProgram = pProgram;
            return 1;
        }
    }
    Program* pProgram = LoadProgramFile(*this, lpszPath, nullptr);
    if (pProgram == nullptr)
        return 0;
    EditMDI* pWindow = OpenPage(pProgram, pProgram->GetMainPage());
    if (pWindow == nullptr) {
        delete pProgram;
        return 0;
    }
    activeProgram = pProgram;
    return 1;
}

int SessionFrame::SaveActiveProgram()
{
    pageCalls.push_back("save active program");
    Program* pProgram = GetActiveProgram();
    if (pProgram == nullptr)
        return 0;
    return SaveProgramFile(pProgram->GetFileName(), *pProgram, nullptr);
}

Program* SessionFrame::GetActiveProgram()
{
    // No page window, no program: a closed window's program is gone.
    auto* pWindow = dynamic_cast<EditMDI*>(GetActivePageWindow());
    activeProgram = pWindow != nullptr ? pWindow->GetProgram() : nullptr;
    return activeProgram;
}

Program* MakeDefaultProgram(UIShellServices& shell, const char* lpszPath)
{
    auto* pProgram = new Program(shell, lpszPath, 0);
    auto* pPage = new Page(pProgram, "Main", 0, 0);
    pProgram->AddPage(pPage);
    pPage->AddDefaultBlocks();
    pProgram->ClearModified();
    return pProgram;
}

bool ShowSessionFrame(qvtest::ScriptedServices& rServices, SessionFrame* pFrame)
{
    rServices.qvbmp = ::LoadLibraryA("qvbmp.dll");
    rServices.Register();
    if (m_pResizedIconIL == nullptr)
        CreatePaletteImageLists();
    if (!pFrame->Create())
        return false;
    pFrame->Show(SW_SHOWNORMAL);
    return true;
}

void EndSessionAndFrame(qvtest::ScriptedServices& rServices, std::unique_ptr<QvWinApp>& rSession,
                        SessionFrame* pFrame)
{
    rSession->EndSession();
    rSession->Unregister();
    rSession.reset();
    QvServices::Set<QvFrameServices>(pFrame);
    QvServices::Set<QvCanvasMenuServices>(pFrame);
    QvServices::Set<QvProgramWindowServices>(pFrame);
    ::ReleaseCapture();
    pFrame->paletteManager.DestroyPalette();
    delete pFrame;
    rServices.Unregister();
    if (rServices.qvbmp != nullptr)
        ::FreeLibrary(rServices.qvbmp);
}

bool CloseActiveProgramWindow(SessionFrame& rFrame)
{
    Program* pProgram = rFrame.GetActiveProgram();
    for (EditMDI* pWindow : rFrame.windows) {
        if (pWindow->GetProgram() == pProgram && ::IsWindow(pWindow->GetHandle())) {
            const HWND h = pWindow->GetHandle();
            ::SendMessageA(h, WM_CLOSE, 0, 0);
            return !::IsWindow(h);
        }
    }
    return false;
}
