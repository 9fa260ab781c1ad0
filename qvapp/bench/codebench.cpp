// Times the source generator and the compiler on large programs: for each
// size (blocks spread over 50 pages beside 2,000 variables) the time to
// generate the source, the size of the file, the time to compile it with the
// include files beside the program (bin/include), and a whole ZelBuildProgram
// (mode 0: generate and compile). Sizes are the arguments (default 1000 2500
// 5000); one line per size, with the time per block and the compile time per
// megabyte, which stay flat while the work grows linearly. A measuring
// program, not a test: run it by hand under Wine. It names the include folder
// in IncludeDir for the build and puts the old value back.
#include <qvcpl/qvcpl.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "build/codegen.h"
#include "model/app.h"
#include "model/state.h"
#include "qvvif.h"
#include "zelapi.h"

namespace {

// Main comes on top of these fifty and holds only its own Begin, End and Continue.
const int kPages = 50;

// Creates the key when it is absent and does nothing when it cannot be opened for writing. The
// stored size counts the closing null, which a REG_SZ value has to include.
void SetIncludeDir(const std::string& value)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != 0)
        return;
    RegSetValueExA(key, "IncludeDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

// Opens the key instead of creating it, so an absent key stays absent, and removes only the one
// value.
void DeleteIncludeDir()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, KEY_SET_VALUE, &key) == 0) {
        RegDeleteValueA(key, "IncludeDir");
        RegCloseKey(key);
    }
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The Zel calls here take no program argument, so the caller makes the TProgram first. Each page
// is one chain from Begin through its blocks to End, and the blocks' side exits go straight to
// End.
void CreateProgram(int count)
{
    ZelCreatePage("Main", 1, 0);
    int error = 0;
    ZelHandleType mainBegin = ZelCreatePowerBlock(142, "Begin", &error, nullptr);
    ZelCreatePowerBlock(396, "End", &error, nullptr);
    ZelCreatePowerBlock(401, "Continue", &error, nullptr);
    // Every exit leads somewhere, so that the program builds.
    ZelCreateGoto(mainBegin, "End", 0);
    // Every third variable, starting with Var0000, holds text and the others hold digits. The
    // blocks below refer to Var0000 and Var0001 by name, so both kinds are in use and must exist
    // before the pages are built.
    for (int v = 0; v < 2000; ++v) {
        char name[32];
        std::snprintf(name, sizeof name, "Var%04d", v);
        ZelAddVariable(name, v % 3 == 0 ? 6 : 3, v % 3 == 0 ? 32 : 1, 3, 1, 0);
        ZelSetupVariable(name, v % 3 == 0 ? "'some text" : "'12345");
    }
    // Rounded up, so the last pages may be short or empty: 1010 blocks give 21 a page, which fills
    // 48 pages, leaves 2 blocks for the next and none for the last.
    const int perPage = (count + kPages - 1) / kPages;
    for (int p = 0; p < kPages; ++p) {
        char page[32];
        std::snprintf(page, sizeof page, "Page%02d", p);
        ZelCreatePage(page, 1, 0);
        ZelHandleType begin = ZelCreatePowerBlock(142, "Begin", &error, nullptr);
        ZelCreatePowerBlock(396, "End", &error, nullptr);
        ZelCreatePowerBlock(401, "Continue", &error, nullptr);
        // Block names repeat from page to page, so a target carries its page in front, as in
        // Page07$End.
        char end[40];
        std::snprintf(end, sizeof end, "%s$End", page);
        ZelCreateGoto(begin, end, 0);
        ZelHandleType previous = begin;
        // The second condition stops at the requested total when the pages' rounded-up shares come
        // to more.
        for (int b = 0; b < perPage && p * perPage + b < count; ++b) {
            char name[32];
            std::snprintf(name, sizeof name, "Block%03d", b);
            // The four types take turns from the start of each page, so 20 blocks on a page are
            // five of each.
            static const int kTypes[4] = {394, 393, 402, 406};
            const int type = kTypes[b % 4];
            ZelHandleType block = ZelCreatePowerBlock(type, name, &error, nullptr);
            if (type == 394) {
                ZelCreateGoto(block, end, 1);
                ZelCreateGoto(block, end, 2);
                ZelSetPowerBlockEntry(block, "Extension number for transfer", "'4000");
                ZelSetPowerBlockEntry(block, "Prompt to play before transfer", "Var0000");
            } else if (type == 393) {
                ZelSetPowerBlockEntry(block, "Number of repetitions", "Var0001");
            } else if (type == 402) {
                ZelSetPowerBlockEntry(block, "Rotary", end);
            } else if (type == 406) {
                ZelCreateGoto(block, end, 1);
                ZelSetPowerBlockEntry(block, "Time period 1 - From", "'9:00");
                ZelSetPowerBlockEntry(block, "Time period 1 - To", "'17:30");
            }
            char target[64];
            std::snprintf(target, sizeof target, "%s$%s", page, name);
            // Exit 0 of the block before is linked only now, because its target has to exist
            // first.
            ZelCreateGoto(previous, target, 0);
            previous = block;
        }
        // Closes the chain at End. On a page without blocks previous is still begin, whose goto to
        // End was made above.
        if (previous != begin)
            ZelCreateGoto(previous, end, 0);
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
    const std::string design = std::string(folder) + "qvcodebench.ed";
    const std::string source = std::string(folder) + "qvcodebench.tsl";
    const std::string output = std::string(folder) + "qvcodebench.run";
    const std::string buildLog = std::string(folder) + "qvcodebench.log";
    char module[MAX_PATH];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string includes = module;
    // Keeps the last backslash, so C:\qv\bin\bench.exe gives C:\qv\bin\include\, to which file
    // names are appended directly.
    includes = includes.substr(0, includes.find_last_of('\\') + 1) + "include\\";
    char savedIncludeDir[MAX_PATH] = "";
    // Read before the value is overwritten. The flag tells an absent value from a present one, so
    // that the end of the run can restore either state.
    const bool hadIncludeDir = GetIncludeDir(savedIncludeDir) != FALSE;
    SetIncludeDir(includes);

    // The rates are derived: 1.5 s to compile 3145728 bytes is 0.5 s per MB, and a 2 s build of
    // 1000 blocks is 2000 us per block.
    std::printf("%7s %7s %9s %10s %9s %9s %10s %9s %12s\n", "blocks", "in all", "variables", "bytes", "generate",
                "compile", "s per MB", "build", "us per block");
    int status = 0;
    for (int n : sizes) {
        // A new program for each size, deleted at the end of the pass. Filling it is left out of
        // the times.
        TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        CreateProgram(n);
        auto start = std::chrono::steady_clock::now();
        SourceGeneration gen(program, GetBuildFlags(), GetStubFlag());
        const int result = GenerateProgramSource(source.c_str(), 1, 2, 0, nullptr, gen);
        const double generate = Seconds(start);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExA(source.c_str(), GetFileExInfoStandard, &data);
        // The size comes in two 32-bit halves. With data zeroed beforehand, a file that was not
        // written counts as 0 bytes, and the row then divides by 1.
        const unsigned long long bytes =
            (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        const std::string first = includes + "ostrainc.tsl", second = includes + "ostrafunc.tsl";
        // The generated source stands between the two include files, and an empty string ends the
        // list. The pointers borrow from strings that must outlive the Compile call.
        const char* list[] = {first.c_str(), source.c_str(), second.c_str(), ""};
        start = std::chrono::steady_clock::now();
        const int compiled = Compile(output.c_str(), "", list, 0, 1, 1, 0);
        const double compile = Seconds(start);
        start = std::chrono::steady_clock::now();
        // The inner scope closes the log, so its text is on disk before it is read back below.
        int built;
        {
            // A failure is logged, never shown in a box nobody answers.
            std::ofstream log(buildLog);
            built = ZelBuildProgram(design.c_str(), 1, 2, 0, &log, 0, 0, 0);
        }
        const double build = Seconds(start);
        // "In all" counts each page's Begin, End and Continue blocks too.
        std::printf("%7d %7d %9d %10llu %9.3f %9.3f %10.3f %9.3f %12.1f\n", n, ZelGetNumPBs(), 2000, bytes, generate,
                    compile, compile * 1048576.0 / static_cast<double>(bytes ? bytes : 1), build, build * 1e6 / n);
        // A failure does not stop the run: the remaining sizes are still measured, and the exit
        // code stays 2.
        if (result != 0) {
            std::printf("  generation failed: %d %s\n", result, gen.FailureText());
            status = 2;
        }
        // When only the build failed, the compile code prints as 0 and the copied log lines carry
        // the build's own messages.
        if (compiled != 0 || built != 0) {
            char file[128], location[128], message[128];
            uint16_t line = 0, locationLine = 0;
            GetErrorLocInfo(file, &line, location, &locationLine);
            UErrorMess(compiled, message, sizeof message);
            std::printf("  compile failed: %d at %s:%u (%s +%u): %s; build %d\n", compiled, file, line, location,
                        locationLine, message, built);
            std::ifstream logged(buildLog);
            for (std::string text; std::getline(logged, text);)
                std::printf("  %s\n", text.c_str());
            status = 2;
        }
        // Shows each row as soon as its size is done, even when the output goes to a file.
        std::fflush(stdout);
        delete program;
    }
    // A value that did not exist before is deleted, not left behind empty.
    if (hadIncludeDir)
        SetIncludeDir(savedIncludeDir);
    else
        DeleteIncludeDir();
    for (const std::string& path : {source, output, buildLog})
        DeleteFileA(path.c_str());
    return status;
}
