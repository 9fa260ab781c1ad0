// qvbatch.exe: the batch mode without windows, for scripts and CI. It takes
// the same switches as qvdesk.exe, prints the status lines that qvdesk.exe
// shows in its dialog, and ends with -1 after a logged failure, else 0.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "objects/program.h"
#include "shell/batch.h"
#include "zelapi.h"

namespace {

class ConsoleBatchHost : public BatchHost {
public:
    ConsoleBatchHost() : m_services([] {}) {}

    UIShellServices& Services() override { return m_services; }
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

private:
    BatchShell m_services;
    bool m_bCommandLineBuild = false;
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
    const bool bFailed = driver.IsBuildError() || (host.IsCommandLineBuild() && _appErrorExists != 0);
    return bFailed ? -1 : 0;
}
