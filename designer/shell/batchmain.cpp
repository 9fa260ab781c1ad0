// qvbatch.exe: the batch mode without windows, for scripts and CI. It takes
// the same switches as qvdesk.exe, prints the status lines that qvdesk.exe
// shows in its dialog, and ends with -1 after a logged failure, else 0.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "objects/program.h"
#include "qvmodsrv.h"
#include "shell/batch.h"
#include "shell/hostsetup.h"
#include "zelapi.h"

namespace {

// The console's host: the designer's module and session services set up as
// qvdesk.exe sets them up, over services without windows.
class ConsoleBatchHost : public BatchHost, public QvModuleServices {
public:
    ConsoleBatchHost() : m_services([this] { m_bBatchError = true; })
    {
        m_hBitmapModule = ::GetModuleHandleA("qvbmp.dll");
        if (m_hBitmapModule == nullptr) {
            m_hBitmapModule = ::LoadLibraryA("qvbmp.dll");
            m_bFreeBitmapModule = m_hBitmapModule != nullptr;
        }
        if (m_hBitmapModule == nullptr)
            std::fprintf(stderr, "The bitmap module qvbmp.dll cannot be loaded.\n");
        m_setup.RegisterModule(*this);
        m_setup.StartSession(::GetModuleHandleA(nullptr), m_services.Services());
    }
    ~ConsoleBatchHost() override
    {
        // The loaded programs release what their blocks hold through the
        // session, which goes after them.
        m_loaded.clear();
        m_setup.EndSession();
        m_setup.UnregisterModule();
        if (m_bFreeBitmapModule)
            ::FreeLibrary(m_hBitmapModule);
    }
    ConsoleBatchHost(const ConsoleBatchHost&) = delete;
    ConsoleBatchHost& operator=(const ConsoleBatchHost&) = delete;

    // ---- QvModuleServices ----
    HINSTANCE GetInstance() override { return ::GetModuleHandleA(nullptr); }
    HINSTANCE GetQvbmpInstance() override { return m_hBitmapModule; }

    // ---- BatchHost ----
    ShellServices& Services() override { return m_services.Services(); }
    void SetCommandLineBuild() override { m_bCommandLineBuild = true; }
    void ShowMainWindow(bool) override {}
    void BeginStatus() override {}
    void ShowStatus(const char* lpszLine) override
    {
        std::printf("Now processing:\n\n%s\n", lpszLine);
        std::fflush(stdout);
    }
    void EndStatus() override {}
    // No windows here: a loaded program is kept until the end.
    bool OpenLoadedProgram(Program* pProgram) override
    {
        m_loaded.emplace_back(pProgram);
        return true;
    }

    bool IsCommandLineBuild() const { return m_bCommandLineBuild; }
    // A load logged an error line, as qvdesk.exe's application records it.
    bool IsBatchError() const { return m_bBatchError; }

private:
    HINSTANCE m_hBitmapModule = nullptr;
    bool m_bFreeBitmapModule = false;
    BatchShell m_services;
    DesignerHostSetup m_setup;
    bool m_bCommandLineBuild = false;
    bool m_bBatchError = false;
    std::vector<std::unique_ptr<Program>> m_loaded;
};

// The command line after the program's own name.
const char* SwitchesOf(const char* lpszWhole)
{
    const char* p = lpszWhole;
    if (*p == '"') {
        for (++p; *p != '\0' && *p != '"'; ++p) {
        }
        if (*p == '"')
            ++p;
    } else {
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

}  // namespace

int main()
{
    const char* lpszLine = SwitchesOf(::GetCommandLineA());
    if (std::strlen(lpszLine) > kMaxBatchListLine) {
        std::fprintf(stderr, "The command line is longer than 511 characters.\n");
        return 2;
    }
    ConsoleBatchHost host;
    BatchDriver driver(host);
    driver.RunCommandLine(lpszLine);
    const bool bFailed =
        driver.IsBuildError() || host.IsBatchError() || (host.IsCommandLineBuild() && _appErrorExists != 0);
    return bFailed ? -1 : 0;
}
