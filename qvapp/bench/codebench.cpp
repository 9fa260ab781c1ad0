// Times the source generator on large programs: for each size (blocks spread
// over 50 pages beside 2,000 variables) the time to generate the source and
// the size of the file. Sizes are the arguments (default 1000 2500 5000);
// one line per size, with the time per block, which stays flat while the
// generation grows linearly. A measuring program, not a test: run it by hand
// under Wine.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app.h"
#include "codegen.h"
#include "state.h"
#include "zelapi.h"

namespace {

const int kPages = 50;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void CreateProgram(int count)
{
    ZelCreatePage("Main", 1, 0);
    int error = 0;
    ZelCreatePowerBlock(142, "Begin", &error, nullptr);
    ZelCreatePowerBlock(396, "End", &error, nullptr);
    ZelCreatePowerBlock(401, "Continue", &error, nullptr);
    for (int v = 0; v < 2000; ++v) {
        char name[32];
        std::snprintf(name, sizeof name, "Var%04d", v);
        ZelAddVariable(name, v % 3 == 0 ? 6 : 3, v % 3 == 0 ? 32 : 1, 3, 1, 0);
        ZelSetupVariable(name, v % 3 == 0 ? "'some text" : "'12345");
    }
    const int perPage = (count + kPages - 1) / kPages;
    for (int p = 0; p < kPages; ++p) {
        char page[32];
        std::snprintf(page, sizeof page, "Page%02d", p);
        ZelCreatePage(page, 1, 0);
        ZelHandleType begin = ZelCreatePowerBlock(142, "Begin", &error, nullptr);
        ZelCreatePowerBlock(396, "End", &error, nullptr);
        ZelCreatePowerBlock(401, "Continue", &error, nullptr);
        ZelHandleType previous = begin;
        for (int b = 0; b < perPage && p * perPage + b < count; ++b) {
            char name[32];
            std::snprintf(name, sizeof name, "Block%03d", b);
            static const int kTypes[4] = {394, 393, 402, 406};
            const int type = kTypes[b % 4];
            ZelHandleType block = ZelCreatePowerBlock(type, name, &error, nullptr);
            if (type == 394) {
                ZelSetPowerBlockEntry(block, "Extension number for transfer", "'4000");
                ZelSetPowerBlockEntry(block, "Prompt to play before transfer", "Var0000");
            } else if (type == 393) {
                ZelSetPowerBlockEntry(block, "Number of repetitions", "Var0001");
            } else if (type == 406) {
                ZelSetPowerBlockEntry(block, "Time period 1 - From", "'9:00");
                ZelSetPowerBlockEntry(block, "Time period 1 - To", "'17:30");
            }
            char target[64];
            std::snprintf(target, sizeof target, "%s$%s", page, name);
            ZelCreateGoto(previous, target, 0);
            previous = block;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!StartModelLibrary(GetModuleHandleA(nullptr)))
        return 1;
    g_Model.pszDialogModule = "bwcc.dll";
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 2500, 5000};
    char folder[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0)
        return 1;
    const std::string source = std::string(folder) + "qvcodebench.tsl";

    std::printf("%7s %7s %6s %9s %10s %9s %12s\n", "blocks", "in all", "pages", "variables", "bytes", "seconds",
                "us per block");
    int status = 0;
    for (int n : sizes) {
        TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        CreateProgram(n);
        const auto start = std::chrono::steady_clock::now();
        const int result = GenerateProgramSource(source.c_str(), 1, 2, 0, nullptr, program);
        const double seconds = Seconds(start);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(source.c_str(), GetFileExInfoStandard, &data);
        const unsigned long long bytes =
            (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        // "In all" counts each page's Begin, End and Continue blocks too.
        std::printf("%7d %7d %6d %9d %10llu %9.3f %12.1f\n", n, ZelGetNumPBs(), kPages, 2000, bytes, seconds,
                    seconds * 1e6 / n);
        if (result != 0) {
            std::printf("  generation failed: %d %s\n", result, GenerationFailureText());
            status = 2;
        }
        std::fflush(stdout);
        delete program;
    }
    DeleteFileA(source.c_str());
    return status;
}
