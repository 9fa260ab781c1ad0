// Times the model's work on large programs: for each size (blocks; 100 on a
// page, beside 2,000 variables) creating the blocks, writing the model part,
// reading it back and clearing the program, against writing the same text
// line by line with fputs and reading it with fgets. Sizes are the arguments
// (default 1000 5000 20000 50000); one line of the table per size. With the
// argument "constructs" it prints read time against n for single constructs.
// A measuring program, not a test: run it by hand under Wine.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app.h"
#include "disk.h"
#include "qvvlstyp.h"
#include "state.h"
#include "sysvar.h"
#include "zelapi.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0.0;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

void CreateBlocks(int count)
{
    ZelCreatePage("Main", 1, 0);
    for (int v = 0; v < 2000; ++v) {
        char name[32];
        std::snprintf(name, sizeof name, "Var%04d", v);
        ZelAddVariable(name, v % 3 == 0 ? 6 : 3, v % 3 == 0 ? 32 : 1, 3, 1, 0);
        ZelSetupVariable(name, v % 3 == 0 ? "'some text" : "'12345");
    }
    const int pages = (count + 99) / 100;
    for (int p = 0; p < pages; ++p) {
        char page[32];
        std::snprintf(page, sizeof page, "Page%03d", p);
        ZelCreatePage(page, 1, 0);
        int error = 0;
        ZelHandleType previous = 0;
        for (int b = 0; b < 100 && p * 100 + b < count; ++b) {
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
}

// The same text through the C library, one line at a time.
void LineByLine(const std::string& text, double* writeSeconds, double* readSeconds)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    FILE* file = std::tmpfile();
    if (file == nullptr) {
        *writeSeconds = *readSeconds = 0.0;
        return;
    }
    auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines)
        std::fputs(line.c_str(), file);
    std::fflush(file);
    *writeSeconds = Seconds(start);
    std::rewind(file);
    char buffer[4096];
    size_t total = 0;
    start = std::chrono::steady_clock::now();
    while (std::fgets(buffer, sizeof buffer, file) != nullptr)
        total += std::strlen(buffer);
    *readSeconds = Seconds(start);
    std::fclose(file);
    if (total != text.size())
        std::printf("(line-by-line read %zu of %zu bytes)\n", total, text.size());
}

// The time of reading the text into the program; the reader's result in *pResult.
double TimeRead(TProgram* program, const std::string& text, int* pResult)
{
    std::stringstream in(text);
    FILE* file = std::tmpfile();
    const auto start = std::chrono::steady_clock::now();
    *pResult = ReadProgramInto(program, file, &in, REPORT_GO_ON, nullptr);
    const double seconds = Seconds(start);
    if (file != nullptr)
        std::fclose(file);
    ClearProgram(program);
    CreateSystemVariables(program);
    program->m_bPageCheck = 1;
    return seconds;
}

std::string Written(TProgram* program)
{
    std::stringstream stream;
    FILE* file = std::tmpfile();
    WriteProgramModel(program, file, &stream, REPORT_GO_ON);
    if (file != nullptr)
        std::fclose(file);
    ClearProgram(program);
    CreateSystemVariables(program);
    program->m_bPageCheck = 1;
    return stream.str();
}

// Read time against n for single constructs that grow: structure types of
// one member, pages, and one escaped text of n commas.
int Constructs(TProgram* program)
{
    std::printf("%-28s %8s %8s %8s\n", "read seconds, n =", "2000", "8000", "32000");
    const int sizes[] = {2000, 8000, 32000};
    int status = 0;
    auto row = [&](const char* label, const std::function<std::string(int)>& make) {
        std::printf("%-28s", label);
        double last = 0.0;
        for (int n : sizes) {
            // A construct that is still slower than linear would run for
            // many minutes at the next size: it is left out there.
            if (last > 3.0) {
                std::printf(" %8s", "-");
                continue;
            }
            int result = 0;
            const std::string text = make(n);
            last = TimeRead(program, text, &result);
            std::printf(" %8.3f", last);
            if (result != 0)
                status = 2;
            std::fflush(stdout);
        }
        std::printf("\n");
    };
    ZelCreatePage("Main", 1, 0);
    ZelAddVariable("Title", 6, 40, 3, 1, 0);
    ZelSetupVariable("Title", "'Hello");
    const std::string base = Written(program);
    if (std::getenv("FILEBENCH_SHOW") != nullptr)
        std::fputs(base.c_str(), stdout);
    row("structure types, 1 member", [&](int n) {
        std::string section = "{Structures}\n[" + std::to_string(100 + n) + ",]\n";
        for (int i = 0; i < n; ++i) {
            section += "[Type" + std::to_string(i) + "," + std::to_string(100 + i) +
                       ",0,0,3,1,0,0,0,0,0,0,0,0,0,]\n{Members}\n<Number,1,3,1,0,,>\n{LastMember}\n";
        }
        const size_t from = base.find("{Structures}\n");
        const size_t to = base.find("{EndofStructures}");
        if (from == std::string::npos || to == std::string::npos)
            return section + "{EndofStructures}\n" + base;
        return base.substr(0, from) + section + base.substr(to);
    });
    row("pages", [&](int n) {
        for (int i = 0; i < n; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Page%05d", i);
            ZelCreatePage(name, 1, 0);
        }
        return Written(program);
    });
    row("escaped text of n commas", [&](int n) {
        std::string text = base;
        const size_t at = text.find("<Hello,>");
        std::string commas;
        for (int i = 0; i < n * 32; ++i)
            commas += "~,";
        text.replace(at, 8, "<Hello" + commas + ",>");
        return text;
    });
    std::printf("(the escaped text holds 32 n commas; \"-\": left out after a read of over 3 s)\n");
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!StartModelLibrary(GetModuleHandleA(nullptr)))
        return 1;
    g_Model.pszDialogModule = "bwcc.dll";
    if (argc > 1 && std::strcmp(argv[1], "constructs") == 0) {
        TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        return Constructs(program);
    }
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 5000, 20000, 50000};

    TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    std::printf("peak memory with an empty program: %.1f MB\n", PeakMegabytes());
    std::printf("%7s %9s %8s %8s %8s %9s %8s %8s %7s %7s %8s\n", "blocks", "bytes", "create", "write", "read",
                "clear", "fputs", "fgets", "w/fputs", "r/fgets", "peak MB");
    int status = 0;
    for (int n : sizes) {
        auto start = std::chrono::steady_clock::now();
        CreateBlocks(n);
        const double createSeconds = Seconds(start);
        const int created = ZelGetNumPBs();

        std::stringstream stream;
        FILE* file = std::tmpfile();
        start = std::chrono::steady_clock::now();
        const int written = WriteProgramModel(program, file, &stream, REPORT_GO_ON);
        const double writeSeconds = Seconds(start);
        const std::string text = stream.str();

        std::stringstream in(text);
        start = std::chrono::steady_clock::now();
        const int read = ReadProgramInto(program, file, &in, REPORT_GO_ON, nullptr);
        const double readSeconds = Seconds(start);
        if (file != nullptr)
            std::fclose(file);
        const int readBlocks = ZelGetNumPBs();

        start = std::chrono::steady_clock::now();
        ClearProgram(program);
        const double clearSeconds = Seconds(start);
        // Back to an empty program, as a reading leaves it, for the next size.
        CreateSystemVariables(program);
        program->m_bPageCheck = 1;

        double fputsSeconds = 0.0;
        double fgetsSeconds = 0.0;
        LineByLine(text, &fputsSeconds, &fgetsSeconds);
        std::printf("%7d %9zu %8.3f %8.3f %8.3f %9.3f %8.4f %8.4f %7.1f %7.1f %8.1f\n", n, text.size(), createSeconds,
                    writeSeconds, readSeconds, clearSeconds, fputsSeconds, fgetsSeconds,
                    fputsSeconds > 0 ? writeSeconds / fputsSeconds : 0.0,
                    fgetsSeconds > 0 ? readSeconds / fgetsSeconds : 0.0, PeakMegabytes());
        if (written != 0 || read != 0 || created != n || readBlocks != n) {
            std::printf("  write %d, read %d, blocks created %d, read back %d\n", written, read, created, readBlocks);
            status = 2;
        }
        std::fflush(stdout);
    }
    return status;
}
