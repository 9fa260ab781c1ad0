// Measures the batch build of a 1,000-block design file beside its parts in
// the same run: the design file's load alone and ZelBuildProgram alone on
// the loaded program. Run by hand: batchbench [rounds] (goal: the batch
// job within 1.2x the sum of its parts). The blocks are a chain of call
// transfers on the main page beside the new program's own blocks, every
// exit connected, so the program is complete and builds.
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/sessionservices.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchtime.h"
#include "file/designfile.h"
#include "includescope.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "shell/batch.h"
#include "zelapi.h"

namespace {

const int kBlocks = ::GetEnvironmentVariableA("QV_BENCH_BLOCKS", nullptr, 0) > 0 ? 100 : 1000;
constexpr int kType = 394;  // a call transfer: finished once its exits lead somewhere

void MakeDesignFile(qvtest::RecordingSessionServices& shell, const std::string& path)
{
    Program program(shell, path.c_str(), 0);
    Page* pMain = new Page(&program, "Main", 0, 0);
    program.AddPage(pMain);
    pMain->AddDefaultBlocks();
    PowerBlockIcon* pIcon = shell.GetBlockPalette().FindPowerBlockIcon(kType);
    std::vector<PowerBlock*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        int error = 0;
        const std::string name = "B" + std::to_string(i);
        auto* pBlock = new PowerBlock(pMain, name.c_str(), pIcon->GetInfo(), pIcon, 600 + 102 * (i % 20),
                                      68 * (i / 20), &error, 0, 0, nullptr);
        pMain->AddPowerBlock(pBlock);
        blocks.push_back(pBlock);
    }
    // Every exit leads to the next block of the chain, the last ones and
    // the program's own blocks to themselves.
    std::vector<PowerBlock*> all;
    ForEachIn<PowerBlock>(pMain->GetBlocks(), [&](PowerBlock& block) { all.push_back(&block); });
    for (PowerBlock* pBlock : all) {
        PowerBlock* pNext = pBlock;
        for (size_t i = 0; i + 1 < blocks.size(); ++i)
            if (blocks[i] == pBlock)
                pNext = blocks[i + 1];
        for (int e = 0; e < pBlock->GetInfo()->ExitCount; ++e)
            pBlock->Connect(pNext, pBlock->GetInfo()->Exits[e].Label, false);
        pBlock->UpdateFinished();
    }
    if (!program.IsComplete(0))
        std::printf("the program is not complete: the builds stop at the warning\n");
    if (SaveProgramFile(path.c_str(), program, nullptr) != 1)
        std::printf("the design file was not written\n");
}

class QuietHost : public BatchHost {
public:
    ShellServices& Services() override { return services; }
    void SetCommandLineBuild() override {}
    void ShowMainWindow(bool) override {}
    void BeginStatus() override {}
    void ShowStatus(const char*) override {}
    void EndStatus() override {}
    bool OpenLoadedProgram(Program*) override { return false; }

    qvtest::RecordingSessionServices services;
};

}  // namespace

int main(int argc, char** argv)
{
    using benchtime::Now;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    IncludeFolderScope includes;
    qvtest::ScriptedServices services;
    services.Register();
    // A box would wait for a person: the default button answers it, and
    // what it said is printed at the end.
    qvtest::DialogDriver boxes;
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + "qvbatchbench.ed";
    const std::string logPath = std::string(temp) + "qvbatchbench.log";
    QuietHost host;
    // Lines are drawn straight: no router runs while the file is made.
    host.services.options = 0;
    double t0 = Now();
    MakeDesignFile(host.services, path);
    std::printf("the design file made in %.1f s\n", Now() - t0);
    std::fflush(stdout);
    BatchTargets options;
    std::vector<double> loads, builds, jobs;
    int built = -1, job = -1;
    for (int r = 0; r < rounds; ++r) {
        std::ofstream log(logPath, std::ios::app);
        t0 = Now();
        std::unique_ptr<Program> pProgram(LoadProgramFile(host.services, path.c_str(), &log));
        loads.push_back(Now() - t0);
        if (pProgram == nullptr) {
            std::printf("the load failed\n");
            return 1;
        }
        pProgram->Activate();
        t0 = Now();
        built = ZelBuildProgram(path.c_str(), 0, 0, 0, &log, 0, 0, 0);
        builds.push_back(Now() - t0);
        pProgram.reset();
        log.close();

        BatchDriver driver(host);
        t0 = Now();
        job = driver.CommandLineJob(path, logPath, "", BatchOp::Build, options);
        jobs.push_back(Now() - t0);
    }
    const double load = benchtime::Best(loads), build = benchtime::Best(builds), whole = benchtime::Best(jobs);
    std::printf("%d blocks, best of %d: load %.1f ms, ZelBuildProgram %.1f ms (result %d), sum %.1f ms; "
                "batch job %.1f ms (result %d): %.2fx the sum\n",
                kBlocks, rounds, load * 1e3, build * 1e3, built, (load + build) * 1e3, whole * 1e3, job,
                whole / (load + build));
    for (const auto& box : boxes.Records())
        std::printf("box: %s\n", box.text.c_str());
    if (built != 0 || job != 1) {
        std::ifstream in(logPath);
        std::string line;
        for (int n = 0; n < 40 && std::getline(in, line); ++n)
            std::printf("%s\n", line.c_str());
    }
    for (const char* ext : {".ed", ".run", ".tsl", ".BAK", ".log"})
        ::DeleteFileA((path.substr(0, path.size() - 3) + ext).c_str());
    ::DeleteFileA(logPath.c_str());
    return 0;
}
