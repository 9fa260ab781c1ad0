// Times the model's work on large programs: for each size (blocks; 100 on a
// page, beside 2,000 variables) creating the blocks, writing the model part,
// reading it back and clearing the program, against writing the same text
// line by line with fputs and reading it with fgets, each through a file in
// text mode as the designer's file stream is; each timed step but the
// creation is the best of five runs. Sizes are the arguments (default 1000
// 5000 20000 50000 and g8000); one line of the table per size. A size
// written "gN" is N simple blocks (Answer Call, no fields), each with a
// goto to the next, on pages of 100 without variables. With the argument
// "constructs" it prints read time against n (the best of five reads) for
// each construct that grows with its content. FILEBENCH_REWRITE=k and
// FILEBENCH_REREAD=k write and read k more times before the timed write and
// read, so that a sampling profiler sees mostly the one. With the argument
// "binary" it prints the read time of older releases' binary files against n:
// a voice sentence of n components, one component of n items, and a file of
// 1.40 whose sentence of n components is converted after the read.
// A measuring program, not a test: run it by hand under Wine.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "file/disk.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/page.h"
#include "model/state.h"
#include "model/sysvar.h"
#include "model/vsent.h"
#include "record/qvvlstyp.h"
#include "zelapi.h"

namespace {

// Each timed step of a size runs this many times and the best time counts:
// the machine is shared, and a run that another program slows down says
// nothing of the step.
const int kRuns = 5;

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

void CreateBlocks(int count, bool simple)
{
    ZelCreatePage("Main", 1, 0);
    for (int v = 0; v < (simple ? 0 : 2000); ++v) {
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
            const int type = simple ? 5 : b % 2 == 0 ? 394 : 393;
            ZelHandleType block = ZelCreatePowerBlock(type, name, &error, nullptr);
            if (type == 394) {
                ZelSetPowerBlockEntry(block, "Extension number for transfer", "'4000");
                ZelSetPowerBlockEntry(block, "Prompt to play before transfer", "Var0000");
            } else if (type == 393) {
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

// A new file of the temporary folder, made empty; "" when none can be made.
std::string TemporaryPath()
{
    char folder[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "qvb", 0, path) == 0)
        return std::string();
    return path;
}

// The same text through the C library, one line at a time, into a file in
// text mode as the model's file stream writes it.
void LineByLine(const std::string& text, double* writeSeconds, double* readSeconds)
{
    *writeSeconds = *readSeconds = 0.0;
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    const std::string path = TemporaryPath();
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "w+");
    if (file == nullptr)
        return;
    size_t total = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::rewind(file);
        auto start = std::chrono::steady_clock::now();
        for (const std::string& line : lines)
            std::fputs(line.c_str(), file);
        std::fflush(file);
        double seconds = Seconds(start);
        *writeSeconds = run == 0 ? seconds : std::min(*writeSeconds, seconds);
        std::rewind(file);
        char buffer[4096];
        total = 0;
        start = std::chrono::steady_clock::now();
        while (std::fgets(buffer, sizeof buffer, file) != nullptr)
            total += std::strlen(buffer);
        seconds = Seconds(start);
        *readSeconds = run == 0 ? seconds : std::min(*readSeconds, seconds);
    }
    std::fclose(file);
    DeleteFileA(path.c_str());
    if (total != text.size())
        std::printf("(line-by-line read %zu of %zu bytes)\n", total, text.size());
}

// The time of reading the text into the program; the reader's result in
// *pResult, and what the check says of the program read (0: as expected).
double TimeRead(TProgram* program, const std::string& text, int* pResult,
                const std::function<int()>& check = nullptr)
{
    std::stringstream in(text);
    FILE* file = std::tmpfile();
    const auto start = std::chrono::steady_clock::now();
    *pResult = ReadProgramInto(program, file, &in, REPORT_GO_ON, nullptr);
    const double seconds = Seconds(start);
    if (file != nullptr)
        std::fclose(file);
    if (*pResult == 0 && check)
        *pResult = check();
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

// The text with the lines put in before the line that begins with the tag,
// or, without that line, in front of everything as a section of their own.
std::string WithLines(const std::string& text, const char* tag, const std::string& lines, const char* begin,
                      const char* end)
{
    const size_t at = text.find(std::string("\n") + tag);
    if (at != std::string::npos)
        return text.substr(0, at + 1) + lines + text.substr(at + 1);
    return std::string(begin) + "\n" + lines + end + "\n" + text;
}

std::string Numbered(const char* format, int i)
{
    char text[64];
    std::snprintf(text, sizeof text, format, i);
    return text;
}

int Missing(bool found) { return found ? 0 : 1; }

// Read time against n for each construct of the file that grows with its
// content; each read is checked for the n-th item.
int Constructs(TProgram* program)
{
    std::printf("%-30s %8s %8s %8s %8s\n", "read seconds, n =", "2000", "8000", "32000", "32k/8k");
    const int sizes[] = {2000, 8000, 32000};
    int status = 0;
    auto row = [&](const char* label, const std::function<std::string(int)>& make,
                   const std::function<int(int)>& check) {
        // FILEBENCH_ROW: only the rows whose label holds it.
        if (const char* only = std::getenv("FILEBENCH_ROW")) {
            if (std::strstr(label, only) == nullptr)
                return;
        }
        std::printf("%-30s", label);
        double times[3] = {};
        int k = 0;
        bool slow = false;
        for (int n : sizes) {
            // A construct that is still slower than linear would run for
            // many minutes at the next size: it is left out there, and at
            // every size after it.
            slow = slow || (k > 0 && times[k - 1] > 3.0);
            if (slow) {
                std::printf(" %8s", "-");
                ++k;
                continue;
            }
            int result = 0;
            const std::string text = make(n);
            for (int run = 0; run < kRuns && result == 0; ++run) {
                const double seconds = TimeRead(program, text, &result, [&] { return check(n); });
                times[k] = run == 0 ? seconds : std::min(times[k], seconds);
            }
            std::printf(" %8.3f", times[k]);
            if (result != 0) {
                std::printf("!");
                status = 2;
            }
            std::fflush(stdout);
            ++k;
        }
        if (times[1] > 0 && times[2] > 0)
            std::printf(" %8.1f", times[2] / times[1]);
        std::printf("\n");
    };
    ZelCreatePage("Main", 1, 0);
    ZelCreatePage("Sub", 1, 0);
    ZelAddVariable("Title", 6, 40, 3, 1, 0);
    ZelSetupVariable("Title", "'Hello");
    const std::string base = Written(program);
    if (std::getenv("FILEBENCH_SHOW") != nullptr)
        std::fputs(base.c_str(), stdout);
    auto symbols = [&](const std::string& lines) {
        return WithLines(base, "{EndofSymbols}", lines, "{Symbols}", "{EndofSymbols}");
    };
    auto symbol = [&](const std::string& name, int type) {
        return Missing(FindSymbol(name.c_str(), type, program) != nullptr);
    };

    row("structure types, 1 member",
        [&](int n) {
            std::string section = "[" + std::to_string(100 + n) + ",]\n";
            for (int i = 0; i < n; ++i) {
                section += "[Type" + std::to_string(i) + "," + std::to_string(100 + i) +
                           ",0,0,3,1,0,0,0,0,0,0,0,0,0,]\n{Members}\n<Number,1,3,1,0,,>\n{LastMember}\n";
            }
            return WithLines(base, "{EndofStructures}", section, "{Structures}", "{EndofStructures}");
        },
        [&](int n) { return Missing(FindStructTypeById(100 + n - 1, program) != nullptr); });
    row("structure types + a variable",
        [&](int n) {
            std::string section = "[" + std::to_string(100 + n) + ",]\n";
            std::string lines;
            for (int i = 0; i < n; ++i) {
                section += "[Type" + std::to_string(i) + "," + std::to_string(100 + i) +
                           ",0,0,3,1,0,0,0,0,0,0,0,0,0,]\n{Members}\n<Number,1,3,1,0,,>\n{LastMember}\n";
                lines += Numbered("[0,Rec%05d,1,", i) + std::to_string(100 + i) + ",1,0,1,0,0,0,0,3,0,0,]\n";
            }
            return WithLines(symbols(lines), "{EndofStructures}", section, "{Structures}", "{EndofStructures}");
        },
        [&](int n) { return symbol(Numbered("Rec%05d", n - 1), 100 + n - 1); });
    row("members of one structure type",
        [&](int n) {
            std::string section = "[101,]\n[Caller,100,0,0," + std::to_string(n + 1) +
                                  ",1,0,0,0,0,0,0,0,0,0,]\n{Members}\n";
            for (int i = 1; i <= n; ++i)
                section += Numbered("<Member%05d,", i) + std::to_string(i) + ",3,1,0,,>\n";
            section += "{LastMember}\n";
            return WithLines(base, "{EndofStructures}", section, "{Structures}", "{EndofStructures}");
        },
        [&](int n) { return Missing(FindMemberNumber(100, Numbered("Member%05d", n).c_str(), program) == n); });
    // A page keeps at most 40 End Blocks: the rest are reported and left out.
    row("End Blocks of a page, 40 kept",
        [&](int n) {
            std::string lines, blocks;
            for (int i = 0; i < n; ++i) {
                lines += Numbered("[0,Sub$End%05d,1,34,0,0,0,0,0,0,1,0,0,0,]\n", i);
                blocks += Numbered("[Sub$End%05d,181,0,0,0,0,0,0,0,", i) + Numbered("Exit%05d,0,0,0,0,]\n", i);
            }
            return WithLines(symbols(lines), "{EndofPowerBlocks}", blocks, "{PowerBlocks}", "{EndofPowerBlocks}");
        },
        [&](int) {
            Symbol* page = FindSymbol("Sub", TYPE_PAGE, program);
            if (page == nullptr)
                return 1;
            PageParmEdit edit;
            InitPageParmEdit(&edit, page);
            return Missing(CountPageExits(&edit) == 40 && ZelGetNumPBs() == 40);
        });
    row("End Blocks, 40 on each page",
        [&](int n) {
            std::string lines, blocks;
            for (int i = 0; i < n; ++i) {
                if (i % 40 == 0)
                    lines += Numbered("[0,Pg%05d,1,41,0,0,0,0,0,0,1,0,0,0,]\n", i / 40);
                const std::string name = Numbered("Pg%05d", i / 40) + Numbered("$End%02d", i % 40);
                lines += "[0," + name + ",1,34,0,0,0,0,0,0,1,0,0,0,]\n";
                blocks += "[" + name + ",181,0,0,0,0,0,0,0," + Numbered("Exit%02d,0,0,0,0,]\n", i % 40);
            }
            return WithLines(symbols(lines), "{EndofPowerBlocks}", blocks, "{PowerBlocks}", "{EndofPowerBlocks}");
        },
        [&](int n) {
            Symbol* page = FindSymbol(Numbered("Pg%05d", (n - 1) / 40).c_str(), TYPE_PAGE, program);
            if (page == nullptr)
                return 1;
            PageParmEdit edit;
            InitPageParmEdit(&edit, page);
            return Missing(CountPageExits(&edit) == 40 && ZelGetNumPBs() == n);
        });
    row("parameters of one page",
        [&](int n) {
            std::string lines;
            for (int i = 0; i < n; ++i)
                lines += Numbered("[0,Sub$P%05d,1,3,0,0,1,0,0,0,0,2,0,0,]\n", i);
            return symbols(lines);
        },
        [&](int n) {
            Symbol* page = FindSymbol("Sub", TYPE_PAGE, program);
            if (page == nullptr)
                return 1;
            PageParmEdit edit;
            InitPageParmEdit(&edit, page);
            return Missing(CountPageParameters(&edit) == n);
        });
    // Each name holds an escaped separator: a comma in the name.
    row("variables named with a comma",
        [&](int n) {
            std::string lines;
            for (int i = 0; i < n; ++i)
                lines += Numbered("[0,Var%05d~,x,1,3,0,0,1,0,0,0,0,3,0,0,]\n", i);
            return symbols(lines);
        },
        [&](int n) { return symbol(Numbered("Var%05d,x", n - 1), 3); });
    // The same variables with plain names, with a letter above 127 (an e
    // with an acute accent) and with a ligature: the three read alike.
    row("variables, plain names",
        [&](int n) {
            std::string lines;
            for (int i = 0; i < n; ++i)
                lines += Numbered("[0,Var%05dex,1,3,0,0,1,0,0,0,0,3,0,0,]\n", i);
            return symbols(lines);
        },
        [&](int n) { return symbol(Numbered("Var%05dex", n - 1), 3); });
    row("variables named above 127",
        [&](int n) {
            std::string lines;
            for (int i = 0; i < n; ++i)
                lines += Numbered("[0,Var%05d\xE9x,1,3,0,0,1,0,0,0,0,3,0,0,]\n", i);
            return symbols(lines);
        },
        [&](int n) { return symbol(Numbered("Var%05d\xE9x", n - 1), 3); });
    // A sharp s, which the comparison takes for "ss": found by its sort key.
    row("variables with a ligature",
        [&](int n) {
            std::string lines;
            for (int i = 0; i < n; ++i)
                lines += Numbered("[0,Var%05d\xDFx,1,3,0,0,1,0,0,0,0,3,0,0,]\n", i);
            return symbols(lines);
        },
        [&](int n) { return symbol(Numbered("Var%05d\xDFx", n - 1), 3); });
    row("pages",
        [&](int n) {
            std::string lines;
            for (int i = 0; i < n; ++i)
                lines += Numbered("[0,Page%05d,1,41,0,0,0,0,0,0,1,0,0,0,]\n", i);
            return symbols(lines);
        },
        [&](int n) { return symbol(Numbered("Page%05d", n - 1), TYPE_PAGE); });
    row("components of one sentence",
        [&](int n) {
            std::string lines = "[0,Greeting,1,35,0,0,1,0,0,0,1,3,0,0,]\n";
            for (int i = 0; i < n; ++i) {
                lines += Numbered("(0,0,0,%d,1,,", i + 1 < n ? 1 : 0) + Numbered("part%05d,)\n", i);
                lines += Numbered("<0,0,0,0,item%05d.vox,0,,0,,>\n", i);
            }
            return symbols(lines);
        },
        [&](int n) { return Missing(ZelGetVoiceSegmentCount(ZelFindSymbol("Greeting")) == n); });
    row("custom PowerBlocks",
        [&](int n) {
            std::string lines;
            for (int i = 0; i < n; ++i)
                lines += Numbered("[Custom%05d,", i) + Numbered("Step(%d)^Enter,]\n", i);
            return WithLines(base, "{EndOfCustomPowerblocks}", lines, "{CustomPowerblocks}",
                             "{EndOfCustomPowerblocks}");
        },
        [&](int n) {
            int count = 0;
            for (CustomBlockName* p = program->m_pCustomNames; p != nullptr; p = p->Next)
                ++count;
            return Missing(count == n);
        });
    // Custom PowerBlock names beside structure types, each section read
    // first; every name is checked against both kinds.
    auto structureSection = [](int n) {
        std::string section = "{Structures}\n[" + std::to_string(100 + n) + ",]\n";
        for (int i = 0; i < n; ++i) {
            section += "[Type" + std::to_string(i) + "," + std::to_string(100 + i) +
                       ",0,0,3,1,0,0,0,0,0,0,0,0,0,]\n{Members}\n<Number,1,3,1,0,,>\n{LastMember}\n";
        }
        return section + "{EndofStructures}\n";
    };
    auto customSection = [](int n) {
        std::string section = "{CustomPowerblocks}\n";
        for (int i = 0; i < n; ++i)
            section += Numbered("[Custom%05d,", i) + Numbered("Step(%d)^Enter,]\n", i);
        return section + "{EndOfCustomPowerblocks}\n";
    };
    auto customCount = [&] {
        int count = 0;
        for (CustomBlockName* p = program->m_pCustomNames; p != nullptr; p = p->Next)
            ++count;
        return count;
    };
    auto bothKinds = [&](int n) {
        return Missing(customCount() == n && FindStructTypeById(100 + n - 1, program) != nullptr &&
                       FindCustomBlockName(program->m_pCustomNames, Numbered("Custom%05d", n - 1).c_str()) !=
                           nullptr);
    };
    row("structure types, then customs", [&](int n) { return structureSection(n) + customSection(n) + base; },
        bothKinds);
    row("customs, then structure types", [&](int n) { return customSection(n) + structureSection(n) + base; },
        bothKinds);
    row("variables beside both",
        [&](int n) {
            std::string lines;
            for (int i = 0; i < n; ++i)
                lines += Numbered("[0,Var%05d,1,3,0,0,1,0,0,0,0,3,0,0,]\n", i);
            return customSection(n) + structureSection(n) + symbols(lines);
        },
        [&](int n) { return bothKinds(n) || symbol(Numbered("Var%05d", n - 1), 3); });
    row("blocks calling customs",
        [&](int n) {
            std::string lines, blocks;
            std::string empty;
            for (int k = 0; k < 25; ++k)
                empty += "<2,0,0,0,0,0,,>\n";
            for (int i = 0; i < n; ++i) {
                lines += Numbered("[0,Call%05d,1,34,0,0,0,0,0,0,1,0,0,0,]\n", i);
                blocks += Numbered("[Call%05d,-100,0,0,0,0,0,0,0,", i) + Numbered("Custom%05d,0,0,0,0,]\n", i) +
                          "(0,0,0,0,0,0,0,0,0,0,0,0,)\n" + empty + "(0,0,0,0,0,0,)\n";
            }
            return customSection(n) + structureSection(n) +
                   WithLines(symbols(lines), "{EndofPowerBlocks}", blocks, "{PowerBlocks}", "{EndofPowerBlocks}");
        },
        [&](int n) {
            const CustomBlockName* p = FindCustomBlockName(program->m_pCustomNames, Numbered("Custom%05d", n - 1).c_str());
            return bothKinds(n) || Missing(ZelGetNumPBs() == n && p != nullptr && p->UseCount == 1);
        });
    row("undeclared customs called",
        [&](int n) {
            std::string lines, blocks;
            std::string empty;
            for (int k = 0; k < 25; ++k)
                empty += "<2,0,0,0,0,0,,>\n";
            for (int i = 0; i < n; ++i) {
                lines += Numbered("[0,Rec%05d,1,", i) + std::to_string(100 + i) + ",1,0,1,0,0,0,0,3,0,0,]\n";
                lines += Numbered("[0,Call%05d,1,34,0,0,0,0,0,0,1,0,0,0,]\n", i);
                blocks += Numbered("[Call%05d,-100,0,0,0,0,0,0,0,", i) + Numbered("Custom%05d,0,0,0,0,]\n", i) +
                          "(0,0,0,0,0,0,0,0,0,0,0,0,)\n" + empty + "(0,0,0,0,0,0,)\n";
            }
            return structureSection(n) +
                   WithLines(symbols(lines), "{EndofPowerBlocks}", blocks, "{PowerBlocks}", "{EndofPowerBlocks}");
        },
        [&](int n) {
            const CustomBlockName* p = FindCustomBlockName(program->m_pCustomNames, Numbered("Custom%05d", n - 1).c_str());
            return Missing(customCount() == n && p != nullptr && p->UseCount == 1 &&
                           FindSymbol(Numbered("Rec%05d", n - 1).c_str(), 100 + n - 1, program) != nullptr);
        });
    std::string commas;
    row("escaped value of 32 n commas",
        [&](int n) {
            std::string text = base;
            const size_t at = text.find("<Hello,>");
            commas.clear();
            for (int i = 0; i < n * 32; ++i)
                commas += "~,";
            text.replace(at, 8, "<Hello" + commas + ",>");
            return text;
        },
        [&](int) { return 0; });
    row("escaped custom text, 32 n",
        [&](int n) {
            commas.clear();
            for (int i = 0; i < n * 32; ++i)
                commas += "~,";
            return WithLines(base, "{EndOfCustomPowerblocks}", "[Custom," + commas + ",]\n", "{CustomPowerblocks}",
                             "{EndOfCustomPowerblocks}");
        },
        [&](int n) {
            const CustomBlockName* p = program->m_pCustomNames;
            return Missing(p != nullptr && p->Text != nullptr &&
                           std::strlen(p->Text) == static_cast<size_t>(n) * 32);
        });
    std::printf("(\"!\": the read failed or missed the n-th item; \"-\": left out after a read of over 3 s;\n"
                " 32k/8k: 4 when linear)\n");
    return status;
}

// A binary model part as an older release wrote it: one voice sentence.
class BinaryFile {
public:
    // 1.40 lays out 64-byte symbol images and 48-byte texts without
    // comments; 2.50 68-byte images, 128-byte texts and comments.
    explicit BinaryFile(bool old) : m_old(old)
    {
        Text(old ? "ZELV1.40" : "ZELV2.50", 8);
        I16(100);
        std::string image(old ? 64 : 68, '\0');
        std::memcpy(&image[10], "Welcome", 7);
        image[42] = 1;   // Size
        image[44] = 35;  // Type: a voice sentence
        image[50] = 1;   // CanDelete
        if (!old)
            image[66] = 1;  // ArraySize
        m_bytes += image;
    }
    void Component(const char* path)
    {
        I16(0);  // Type
        I16(0);  // PathVar
        Text(path, m_old ? 48 : 128);
        if (!m_old)
            I16(0);  // no comment
    }
    void Item(const char* text)
    {
        I16(0);  // ItemVar
        Text(text, m_old ? 48 : 128);
        I16(0);
        I32(0);
        I16(0);
        I32(0);
    }
    void EndItems() { I16(-555); }
    std::string Finish()
    {
        I16(-555);
        I16(0);
        m_bytes += std::string(m_old ? 64 : 68, '\0');  // the end of the symbols
        m_bytes += std::string(134, '\0');              // the end of the blocks
        return m_bytes;
    }

private:
    void I16(int v)
    {
        m_bytes.push_back(static_cast<char>(v & 0xFF));
        m_bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void I32(int32_t v)
    {
        I16(v & 0xFFFF);
        I16((v >> 16) & 0xFFFF);
    }
    void Text(const char* text, size_t size)
    {
        std::string field(size, '\0');
        std::memcpy(&field[0], text, std::min(std::strlen(text), size - 1));
        m_bytes += field;
    }

    bool m_old;
    std::string m_bytes;
};

// Read time against n of the binary reader, the best of the runs; each read
// is checked for the n-th component or item.
int BinaryReads(TProgram* program)
{
    const int sizes[] = {1000, 4000, 16000, 32000};
    std::printf("%-34s %8s %8s %8s %8s %8s\n", "binary read seconds, n =", "1000", "4000", "16000", "32000",
                "32k/16k");
    const std::string path = TemporaryPath();
    // The conversion of 1.40 sentences writes its log in the current folder.
    char folder[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) != 0)
        SetCurrentDirectoryA(folder);
    int status = 0;
    auto row = [&](const char* label, const std::function<std::string(int)>& make, int (*count)(TProgram*)) {
        std::printf("%-34s", label);
        double times[4] = {};
        for (int k = 0; k < 4; ++k) {
            const int n = sizes[k];
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << make(n);
            }
            int result = 0;
            for (int run = 0; run < kRuns; ++run) {
                FILE* file = std::fopen(path.c_str(), "rb");
                std::ostringstream log;
                const auto start = std::chrono::steady_clock::now();
                result = ReadProgramInto(program, file, nullptr, REPORT_GO_ON, &log);
                const double seconds = Seconds(start);
                std::fclose(file);
                times[k] = run == 0 ? seconds : std::min(times[k], seconds);
                if (result != 0 || count(program) != n)
                    break;
            }
            std::printf(" %8.3f", times[k]);
            if (result != 0 || count(program) != n) {
                std::printf("!");
                status = 2;
            }
            std::fflush(stdout);
        }
        std::printf(" %8.1f\n", times[2] > 0 ? times[3] / times[2] : 0.0);
    };
    auto components = [](TProgram* p) {
        int n = 0;
        for (VoiceComponent* c = FirstVoiceComponent(FindSymbol("Welcome", TYPE_VOICE_SENTENCE, p)); c != nullptr;
             c = NextVoiceComponent(c))
            ++n;
        return n;
    };
    // A sentence of n components of one item each, or of one component of n
    // items, in the 2.50 layout or the 1.40 one that the read converts.
    auto manyComponents = [](bool old) {
        return [old](int n) {
            BinaryFile f(old);
            for (int i = 0; i < n; ++i) {
                f.Component("C:\\VOICE\\");
                f.Item("hello");
                f.EndItems();
            }
            return f.Finish();
        };
    };
    auto manyItems = [](bool old) {
        return [old](int n) {
            BinaryFile f(old);
            f.Component("C:\\VOICE\\");
            for (int i = 0; i < n; ++i)
                f.Item("hello");
            f.EndItems();
            return f.Finish();
        };
    };
    row("components of a sentence (2.50)", manyComponents(false), components);
    row("items of a component (2.50)", manyItems(false), [](TProgram* p) {
        int n = 0;
        VoiceComponent* c = FirstVoiceComponent(FindSymbol("Welcome", TYPE_VOICE_SENTENCE, p));
        for (VoiceItem* i = c != nullptr ? FirstVoiceItem(c) : nullptr; i != nullptr; i = NextVoiceItem(i))
            ++n;
        return n;
    });
    row("1.40 components, converted", manyComponents(true), components);
    row("1.40 items of a component, converted", manyItems(true), components);
    std::remove(path.c_str());
    std::printf("(\"!\": the read failed or missed the n-th item; 32k/16k: 2 when linear)\n");
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!StartModelLibrary(GetModuleHandleA(nullptr)))
        return 1;
    g_Model.pszDialogModule = "bwcc.dll";
    // A read writes its log of problems (zellslog.txt) into the current
    // folder: the benchmark's goes to the temporary folder, never into the
    // folder it was started from.
    char temp[MAX_PATH] = "";
    if (GetTempPathA(sizeof temp, temp) == 0 || !SetCurrentDirectoryA(temp))
        std::fprintf(stderr, "filebench: the temporary folder could not be made current; the read's log goes here\n");
    if (argc > 1 && std::strcmp(argv[1], "binary") == 0) {
        TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        SetCurrentProgram(program);
        return BinaryReads(program);
    }
    if (argc > 1 && std::strcmp(argv[1], "constructs") == 0) {
        TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
        return Constructs(program);
    }
    // Simple blocks as negative sizes.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(argv[i][0] == 'g' ? -std::atoi(argv[i] + 1) : std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 5000, 20000, 50000, -8000};

    TProgram* program = new TProgram(nullptr, nullptr, g_Model.pModelModule);
    std::printf("peak memory with an empty program: %.1f MB\n", PeakMegabytes());
    std::printf("%7s %9s %8s %8s %8s %9s %8s %8s %7s %7s %8s\n", "blocks", "bytes", "create", "write", "read",
                "clear", "fputs", "fgets", "w/fputs", "r/fgets", "peak MB");
    int status = 0;
    for (int size : sizes) {
        const bool simple = size < 0;
        const int n = simple ? -size : size;
        auto start = std::chrono::steady_clock::now();
        CreateBlocks(n, simple);
        const double createSeconds = Seconds(start);
        const int created = ZelGetNumPBs();

        // Written to and read from a file stream in text mode, as the
        // designer's file stream is opened.
        const std::string path = TemporaryPath();
        FILE* file = std::tmpfile();
        if (const char* again = std::getenv("FILEBENCH_REWRITE")) {
            for (int k = 0; k < std::atoi(again); ++k) {
                std::fstream out(path, std::ios::out | std::ios::trunc);
                WriteProgramModel(program, file, &out, REPORT_GO_ON);
            }
        }
        int written = 0;
        double writeSeconds = 0.0;
        for (int run = 0; run < kRuns; ++run) {
            std::fstream stream(path, std::ios::out | std::ios::trunc);
            start = std::chrono::steady_clock::now();
            int result = WriteProgramModel(program, file, &stream, REPORT_GO_ON);
            if (stream.flush().fail())
                result = -1;
            const double seconds = Seconds(start);
            writeSeconds = run == 0 ? seconds : std::min(writeSeconds, seconds);
            written = written != 0 ? written : result;
        }
        std::string text;
        {
            std::ifstream back(path);
            text.assign(std::istreambuf_iterator<char>(back), std::istreambuf_iterator<char>());
        }

        if (const char* again = std::getenv("FILEBENCH_REREAD")) {
            for (int k = 0; k < std::atoi(again); ++k) {
                std::fstream in(path, std::ios::in);
                ReadProgramInto(program, file, &in, REPORT_GO_ON, nullptr);
            }
        }
        // Read into an empty program, as a program opened is: the clearing
        // of the one created is timed on its own below.
        int read = 0;
        double readSeconds = 0.0;
        for (int run = 0; run < kRuns; ++run) {
            ClearProgram(program);
            std::fstream in(path, std::ios::in);
            start = std::chrono::steady_clock::now();
            const int result = ReadProgramInto(program, file, &in, REPORT_GO_ON, nullptr);
            const double seconds = Seconds(start);
            readSeconds = run == 0 ? seconds : std::min(readSeconds, seconds);
            read = read != 0 ? read : result;
        }
        DeleteFileA(path.c_str());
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
        std::printf("%6d%c %9zu %8.3f %8.3f %8.4f %9.3f %8.4f %8.4f %7.1f %7.1f %8.1f\n", n, simple ? 'g' : ' ', text.size(), createSeconds,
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
