// Times a save and a reload of a large program: 5,000 blocks on 50 pages with
// 2,000 variables. Prints the time of each half and the size of the text.
// A measuring program, not a test: run it by hand under Wine.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "app.h"
#include "disk.h"
#include "qvvlstyp.h"
#include "state.h"
#include "zelapi.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main()
{
    if (!StartModelLibrary(GetModuleHandleA(nullptr)))
        return 1;
    g_Model.pszDialogModule = "bwcc.dll";
    TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    ZelCreatePage("Main", 1, 0);
    for (int v = 0; v < 2000; ++v) {
        char name[32];
        std::snprintf(name, sizeof name, "Var%04d", v);
        ZelAddVariable(name, v % 3 == 0 ? 6 : 3, v % 3 == 0 ? 32 : 1, 3, 1, 0);
        ZelSetupVariable(name, v % 3 == 0 ? "'some text" : "'12345");
    }
    for (int p = 0; p < 50; ++p) {
        char page[32];
        std::snprintf(page, sizeof page, "Page%02d", p);
        ZelCreatePage(page, 1, 0);
        int error = 0;
        ZelHandleType previous = 0;
        for (int b = 0; b < 100; ++b) {
            char name[32];
            std::snprintf(name, sizeof name, "Block%03d", b);
            const int type = b % 2 == 0 ? 394 : 393;
            ZelHandleType block = ZelCreatePowerBlock(type, name, &error, nullptr);
            if (type == 394) {
                ZelSetPowerBlockEntry(block, "Extension number for transfer", "'4000");
                ZelSetPowerBlockEntry(block, "Prompt to play before transfer", "Var0000");
            } else {
                ZelSetPowerBlockEntry(block, "Number of repetitions", "Var0001");
            }
            if (previous != 0) {
                char target[64];
                std::snprintf(target, sizeof target, "%s$%s", page, name);
                ZelCreateGoto(previous, target, 0);
            }
            previous = block;
        }
    }
    std::printf("blocks %d\n", ZelGetNumPBs());

    std::stringstream stream;
    FILE* file = std::tmpfile();
    auto start = std::chrono::steady_clock::now();
    const int written = WriteProgramModel(program, file, &stream, REPORT_GO_ON);
    const double writeSeconds = Seconds(start);
    const std::string text = stream.str();

    std::stringstream in(text);
    start = std::chrono::steady_clock::now();
    const int read = ReadProgramInto(program, file, &in, REPORT_GO_ON, nullptr);
    const double readSeconds = Seconds(start);
    std::fclose(file);

    std::printf("write %d: %.3f s\nread %d: %.3f s\nsize %zu bytes\nblocks after reading %d\n", written, writeSeconds,
                read, readSeconds, text.size(), ZelGetNumPBs());
    return written == 0 && read == 0 ? 0 : 2;
}
