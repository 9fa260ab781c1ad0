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

#include "qvappsrv.h"
#include "toolservices.h"
#include "qvsoftobj.h"
#include "qvsoftpbv.h"
#include "zelapi.h"

namespace {

class BenchServices : public ToolServices {
public:
    QvSoftRec* GetServerRec(int) override { return nullptr; }
};

class ToolBlock : public QvDesignerBlock {
public:
    ToolBlock(ZelHandleType h, int type) : handle(h), type(type) {}
    char* GetNotes() override { return notes; }
    void SetDescription(const char*) override {}
    const char* GetExitLabel(int n) override { return ZelSDOGetOutputDataName(type, n, handle); }
    BOOL IsOutputShown(int) override { return TRUE; }
    ZelHandleType handle;
    int type;
    char notes[4] = "";
};

const struct {
    int type;
    WORD def;
} kTypes[] = {
    {393, 23002}, {394, 23007}, {395, 23012}, {396, 23022}, {397, 23009}, {398, 23016},
    {399, 23017}, {400, 23019}, {401, 23023}, {402, 23001}, {403, 23005}, {404, 23020},
    {405, 23003}, {406, 23006}, {407, 23018}, {408, 23014}, {142, 23013}, {409, 23015},
    {410, 23008}, {411, 23010}, {412, 23011}, {413, 23004}, {414, 23021}, {415, 23025},
};

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    return double(to.QuadPart - from.QuadPart) / double(freq.QuadPart);
}

}  // namespace

int main()
{
    BenchServices services;
    QvSoftObj::SetWinApp(&services);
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
        const int type = kTypes[i % 24].type;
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
        QvSoftRecPBV record(kTypes[i % 24].def, &b, b.handle, b.type);
        record.PrepareField(0xFFFF);
    }
    ::QueryPerformanceCounter(&t1);
    int finished = 0;
    for (int i = 0; i < kBlocks; ++i) {
        ToolBlock& b = *blocks[i];
        QvSoftRecPBV record(kTypes[i % 24].def, &b, b.handle, b.type);
        finished += record.UpdateFinished();
    }
    ::QueryPerformanceCounter(&t2);
    std::printf("PrepareField   %d blocks: %.3f s (%.1f us each)\n", kBlocks, Seconds(t0, t1),
                Seconds(t0, t1) * 1e6 / kBlocks);
    std::printf("UpdateFinished %d blocks: %.3f s (%.1f us each), %d finished\n", kBlocks, Seconds(t1, t2),
                Seconds(t1, t2) * 1e6 / kBlocks, finished);
    ZelRemoveProgram(program);
    ::DestroyWindow(hWnd);
    QvSoftObj::SetWinApp(nullptr);
    return 0;
}
