// Timing of the block-data record, run by hand (not a test):
//   scripts/wine-run --prefix build/x86_64/wine build/x86_64/bin/pbvbench.exe
// Makes 5,000 blocks of the 24 current types in a program of the model
// library, then times PrepareField and UpdateFinished over all of them, each
// on a new record as the designer makes one after every change of a flow.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchtools.h"
#include "blockrecord/qvsoftpbv.h"
#include "definitions/qvsoftobj.h"
#include "toolblock.h"
#include "toolservices.h"
#include "zelapi.h"

namespace {

using benchtools::Seconds;

class BenchServices : public ToolServices {
public:
    QvSoftRec* GetServerRec(int) override { return nullptr; }
};

}  // namespace

int main()
{
    BenchServices services;
    services.Register();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "PbvBench";
    ::RegisterClassA(&wc);
    HWND hWnd = ::CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                nullptr);
    ZelHandleType program = ZelAddProgram(hWnd, 0);
    ZelCreatePage("LIB.App", 1, 0);
    ZelCreatePage("Main", 1, 0);

    const int kBlocks = 5000;
    std::vector<std::unique_ptr<ToolBlock>> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        const int type = kToolBlockTypes[i % 24].type;
        int error = 0;
        const std::string name = "B" + std::to_string(i);
        ZelHandleType h = ZelCreatePowerBlock(type, name.c_str(), &error, type == 409 ? "LIB.App" : nullptr);
        if (h == 0) {
            std::printf("block %d of type %d refused (%d)\n", i, type, error);
            return 1;
        }
        blocks.emplace_back(new ToolBlock(h, type));
    }

    LARGE_INTEGER t0, t1, t2;
    ::QueryPerformanceCounter(&t0);
    for (int i = 0; i < kBlocks; ++i) {
        ToolBlock& b = *blocks[i];
        QvSoftRecPBV record(kToolBlockTypes[i % 24].def, &b, b.handle, b.type);
        record.PrepareField(0xFFFF);
    }
    ::QueryPerformanceCounter(&t1);
    int finished = 0;
    for (int i = 0; i < kBlocks; ++i) {
        ToolBlock& b = *blocks[i];
        QvSoftRecPBV record(kToolBlockTypes[i % 24].def, &b, b.handle, b.type);
        finished += record.UpdateFinished();
    }
    ::QueryPerformanceCounter(&t2);
    std::printf("PrepareField   %d blocks: %.3f s (%.1f us each)\n", kBlocks, Seconds(t0, t1),
                Seconds(t0, t1) * 1e6 / kBlocks);
    std::printf("UpdateFinished %d blocks: %.3f s (%.1f us each), %d finished\n", kBlocks, Seconds(t1, t2),
                Seconds(t1, t2) * 1e6 / kBlocks, finished);
    ZelRemoveProgram(program);
    ::DestroyWindow(hWnd);
    services.Unregister();
    return 0;
}
