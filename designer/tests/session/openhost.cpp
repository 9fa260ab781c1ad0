// A second designer for the open-server tests, in a process of its own:
//   designer_openhost.exe OUTFILE USER FOLDER STEP...
// It names FOLDER as the program folder (ProgDir: the test names its own
// again afterwards) and starts a session of the fixtures' user USER on the
// tests' server with
// real page windows and runs the steps in order, writing one line per
// step's result and one per box ("box|text", answered with its default
// button) to OUTFILE:
//   open ENTRY   FileOpen of a recent entry ("name|id|volume"): "open RC"
//   blocks       the active program: "blocks N version V modified M"
//   edit NAME    an Announcement block NAME on the active main page
//   local        the active application saved locally only: "local RC"
//   tick         an auto-save tick, as the frame's timer 7 runs it: "tick RC"
//   close        the active page window closed by message: "close N" (N
//                applications left)
//   wait         "ready", then waits until the test kills the process
// The server's name comes from the test's mapping, which the process reads
// as its parent does.
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/moduleservices.h>
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/mdiedit.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "qvvif.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "sessionframe.h"
#include "sessionless/qvsessionless.h"

namespace {

std::string g_out;

void Write(const std::string& line)
{
    if (FILE* f = std::fopen(g_out.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string Flat(const std::string& text)
{
    std::string flat;
    for (char c : text)
        if (c != '\r')
            flat += c == '\n' ? ' ' : c;
    return flat;
}

int CountBlocks(Program* pProgram)
{
    int n = 0;
    ForEachIn<PowerBlock>(pProgram->GetMainPage()->GetBlocks(), [&](PowerBlock&) { ++n; });
    return n;
}

bool CloseActive(SessionFrame& frame)
{
    Program* pProgram = frame.GetActiveProgram();
    for (EditMDI* pWindow : frame.windows) {
        if (pWindow->GetProgram() == pProgram && ::IsWindow(pWindow->GetHandle())) {
            const HWND h = pWindow->GetHandle();
            ::SendMessageA(h, WM_CLOSE, 0, 0);
            return !::IsWindow(h);
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 3;
    g_out = argv[1];
    const std::string user = argv[2];
    // Named without its last backslash, which would quote the next blank.
    const std::string folder = std::string(argv[3]) + "\\";
    CreateDirectoryA(argv[3], nullptr);
    if (RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "ProgDir", REG_SZ, folder.c_str(),
                        static_cast<DWORD>(folder.size() + 1)) != ERROR_SUCCESS)
        return 5;
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    qvtest::ScriptedModuleServices module;
    module.Register();
    QvSessionlessServices sessionless;
    sessionless.Register();
    qvtest::ScriptedServices services;
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    CreatePaletteImageLists();
    auto* frame = new SessionFrame;
    if (!frame->Create())
        return 4;
    frame->Show(SW_SHOWNORMAL);
    auto session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
    session->Register();
    qvtest::DialogDriver driver;
    driver.OnDialog([](HWND, const qvtest::BoxRecord& record) {
        Write("box|" + Flat(record.text));
        return record.buttons.empty() ? IDOK : record.buttons.front();
    });
    const std::string line = "Flowsmith Designer :  : Srv : 0 : sessiontest-server : 0 : 0 : 0 : " + user +
                             " : 0 : 1 : 1 : token-secret : 2 : session-open-" + user + " : 636 : 0 : 10000001";
    session->StartSession(line.c_str());
    for (int i = 4; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "open" && i + 1 < argc) {
            Write("open " + std::to_string(session->FileOpen(argv[++i])));
        } else if (step == "blocks") {
            QvUserApp* pApp = session->GetActiveUserApp();
            if (pApp == nullptr || pApp->GetProgram() == nullptr) {
                Write("blocks none");
                continue;
            }
            Write("blocks " + std::to_string(CountBlocks(pApp->GetProgram())) + " version " +
                  std::to_string(pApp->GetInt(UA_VERSION)) + " modified " + std::to_string(pApp->IsModified()));
        } else if (step == "edit" && i + 1 < argc) {
            const char* pName = argv[++i];
            Program* pProgram = frame->GetActiveProgram();
            PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(393);
            bool bMade = false;
            if (pProgram != nullptr && pIcon != nullptr) {
                Page* pPage = pProgram->GetMainPage();
                pProgram->Activate();
                pPage->Activate();
                int error = 0;
                auto* pBlock = new PowerBlock(pPage, pName, pIcon->GetInfo(), pIcon, 600, 400, &error, 0, 0, nullptr);
                bMade = pBlock->GetHandle() != 0;
                if (bMade) {
                    pPage->AddPowerBlock(pBlock);
                    pProgram->SetModified();
                } else {
                    delete pBlock;
                }
            }
            Write(std::string("edit ") + (bMade ? "1" : "0"));
        } else if (step == "local") {
            QvUserApp* pApp = session->GetActiveUserApp();
            Write("local " + std::to_string(pApp != nullptr ? pApp->Save(0, *session) : -9));
        } else if (step == "tick") {
            Write("tick " + std::to_string(session->AutoSave()));
        } else if (step == "close") {
            CloseActive(*frame);
            Write("close " + std::to_string(session->GetUserAppCount()));
        } else if (step == "wait") {
            Write("ready");
            for (;;)
                ::Sleep(1000);
        }
    }
    // A clean end: what is still open closes without questions.
    while (QvUserApp* pApp = session->GetActiveUserApp()) {
        pApp->GetProgram()->ClearModified();
        if (!CloseActive(*frame))
            break;
    }
    session->EndSession();
    session->Unregister();
    session.reset();
    QvServices::Set<QvFrameServices>(frame);
    frame->SetAll<CommandStateServices, MainFrameServices, CanvasMenuServices, SessionFileServices>(frame);
    frame->paletteManager.DestroyPalette();
    delete frame;
    services.Unregister();
    sessionless.Unregister();
    module.Unregister();
    Write("end");
    return 0;
}
