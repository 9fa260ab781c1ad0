// Measures the design file's save and load of 5,000 blocks on 50 pages with
// 5,000 gotos and 20,000 segments beside the model part alone and a plain
// copy of the file's bytes, all in one run. Run by hand:
// filebench [rounds] [phase] (goals: the whole file within 2x the model
// part's time and within 5x the copy). A phase (save, load, model-write,
// model-read, copy) runs that one alone every round, for a profiler.
#include <qvtest/appservices.h>
#include <qvtest/shellservices.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchtime.h"
#include "file/designfile.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvflthnd.h"
#include "record/qvvlstyp.h"

namespace {

constexpr int kPages = 50;
constexpr int kBlocksPerPage = 100;
constexpr int kType = 393;  // Announcement: its first exit "Done"

using benchtime::Now;

std::unique_ptr<Program> MakeProgram(qvtest::RecordingShellServices& shell)
{
    auto pProgram = std::make_unique<Program>(shell, "bench.ed", 0);
    PowerBlockIcon* pIcon = shell.GetBlockPalette().FindPowerBlockIcon(kType);
    std::vector<PowerBlock*> blocks;
    for (int p = 0; p < kPages; ++p) {
        const std::string pageName = p == 0 ? "Main" : "P" + std::to_string(p);
        Page* pPage = new Page(pProgram.get(), pageName.c_str(), p == 0 ? 0 : 1, 0);
        pProgram->AddPage(pPage);
        blocks.clear();
        for (int i = 0; i < kBlocksPerPage; ++i) {
            int error = 0;
            const std::string name = "B" + std::to_string(p) + "_" + std::to_string(i);
            auto* pBlock = new PowerBlock(pPage, name.c_str(), pIcon->GetInfo(), pIcon, 34 * (i % 10), 68 * (i / 10),
                                          &error, 0, 0, nullptr);
            pPage->AddPowerBlock(pBlock);
            blocks.push_back(pBlock);
        }
        for (int i = 0; i < kBlocksPerPage; ++i) {
            Goto* pGoto = blocks[i]->Connect(blocks[(i + 1) % kBlocksPerPage], "Done", false);
            for (int s = 0; pGoto != nullptr && s < 4; ++s)
                pGoto->AddSegment(10 * s, 20, 10 * s + 10, 20);
        }
    }
    return pProgram;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string only = argc > 2 ? argv[2] : "";
    // The phase runs when it is the one asked for or none is; what a phase
    // reads is written once before.
    auto runs = [&](const char* phase, int round) {
        if (only.empty() || only == phase)
            return true;
        const bool saveFirst = (only == "load" || only == "copy") && std::strcmp(phase, "save") == 0;
        const bool writeFirst = only == "model-read" && std::strcmp(phase, "model-write") == 0;
        return round == 0 && (saveFirst || writeFirst);
    };
    qvtest::ScriptedServices services;
    services.Register();
    QvFaultHandlerObj handler;
    SetFaultHandler(&handler);
    qvtest::RecordingShellServices shell(nullptr);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + "qvfilebench.ed";
    const std::string model = std::string(temp) + "qvfilebench.model";
    const std::string copy = std::string(temp) + "qvfilebench.copy";
    std::unique_ptr<Program> pProgram = MakeProgram(shell);
    double save = 1e9, load = 1e9, modelWrite = 1e9, modelRead = 1e9, copyTime = 1e9;
    for (int r = 0; r < rounds; ++r) {
        double t0 = 0;
        if (runs("save", r)) {
            t0 = Now();
            if (SaveProgramFile(path.c_str(), *pProgram, nullptr) != 1)
                std::printf("the save failed\n");
            save = std::min(save, Now() - t0);
        }

        if (runs("load", r)) {
            t0 = Now();
            std::unique_ptr<Program> pLoaded(LoadProgramFile(shell, path.c_str(), nullptr));
            load = std::min(load, Now() - t0);
            if (pLoaded == nullptr)
                std::printf("the load failed\n");
        }

        // The model part alone, through the record stream's file as the
        // design file's.
        if (runs("model-write", r)) {
            pProgram->Activate();
            t0 = Now();
            auto* stream = dynamic_cast<std::fstream*>(OpenRecordStream(RECORD_STREAM_WRITE, model.c_str()));
            FILE* file = std::fopen(model.c_str(), "rb");
            ZelWriteProgram(file, stream, REPORT_ASK);
            CloseRecordStream(stream);
            std::fclose(file);
            modelWrite = std::min(modelWrite, Now() - t0);
        }
        if (runs("model-read", r)) {
            Program reader(shell, "reader.ed", 0);
            reader.Activate();
            t0 = Now();
            auto* stream = dynamic_cast<std::fstream*>(OpenRecordStream(RECORD_STREAM_READ, model.c_str()));
            FILE* file = std::fopen(model.c_str(), "rb");
            if (ZelReadProgram(file, stream, REPORT_STOP, nullptr) != 0)
                std::printf("the model part could not be read\n");
            CloseRecordStream(stream);
            std::fclose(file);
            modelRead = std::min(modelRead, Now() - t0);
        }

        if (runs("copy", r)) {
            t0 = Now();
            CopyFileA(path.c_str(), copy.c_str(), FALSE);
            copyTime = std::min(copyTime, Now() - t0);
        }
    }
    std::printf("best of %d rounds, seconds\n", rounds);
    std::printf("save %.4f  model part written %.4f  ratio %.2f\n", save, modelWrite, save / modelWrite);
    std::printf("load %.4f  model part read    %.4f  ratio %.2f\n", load, modelRead, load / modelRead);
    std::printf("copy of the file's bytes %.4f  save/copy %.2f  load/copy %.2f\n", copyTime, save / copyTime,
                load / copyTime);
    for (const std::string& p : {path, model, copy})
        DeleteFileA(p.c_str());
    pProgram.reset();
    services.Unregister();
    return 0;
}
