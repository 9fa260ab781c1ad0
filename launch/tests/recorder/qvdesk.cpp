// A recorder that stands in for the designer qvdesk.exe in the launcher's
// tests (built with the tests only, in a folder of its own, so that it never
// lies beside the real designer; the tests copy it into their "BinDir"). It reads its
// launch line as the designer's start-up does: the hand-off of the session's
// two secrets when value 12 names a pipe, then the eighteen fields split at
// " : ", and resumes the session through qvlink's QvInitFlowsmith. What it
// saw goes to the file named by QV_DESIGNER_RECORD (qvlink.dll is the one
// named by QV_DESIGNER_LINK), one "name<TAB>value"
// line each (the first, "started", the performance counter at its start;
// "inherited", the handles it inherited, before it reads the hand-off); the
// event named by QV_DESIGNER_DONE is set at the end.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

typedef int(__cdecl* InitFlowsmith)(int, int, int, const char*, const char*, int, const char*, int, int, const char*,
                                    const char*, int, int);
typedef int(__cdecl* SetSystemName)(const char*);
typedef int(__cdecl* TermFlowsmith)();

std::string Variable(const char* name)
{
    char value[MAX_PATH] = "";
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? value : "";
}

// The launch line's fields as the designer takes them: each up to the next
// " : "; without one the field is empty and the rest loses two characters.
std::vector<std::string> Fields(std::string rest)
{
    std::vector<std::string> fields;
    for (int i = 0; i < 18; ++i) {
        const size_t at = rest.find(" : ");
        if (at == std::string::npos) {
            fields.emplace_back();
            rest = rest.size() > 2 ? rest.substr(2) : std::string();
        } else {
            fields.push_back(rest.substr(0, at));
            rest = rest.substr(at + 3);
        }
    }
    return fields;
}

bool HandOffText(const std::string& text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (char c : text)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            return false;
    return true;
}

// The two lines of the pipe named "@<handle>"; false when they break the rules.
bool ReadHandOff(const std::string& value, std::string* password, std::string* context)
{
    HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(std::strtoull(value.c_str() + 1, nullptr, 10)));
    std::string text;
    char buffer[256];
    DWORD got = 0;
    while (text.size() < 200 && ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(pipe);
    const size_t first = text.find('\n');
    if (first == std::string::npos)
        return false;
    const size_t second = text.find('\n', first + 1);
    if (second == std::string::npos || second + 1 != text.size())
        return false;
    *password = text.substr(0, first);
    *context = text.substr(first + 1, second - first - 1);
    return HandOffText(*password) && HandOffText(*context);
}

// The values of the handles this process inherited (they keep their flag),
// but for its standard handles, which every started program is given.
std::string InheritedHandles()
{
    const HANDLE standard[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                               GetStdHandle(STD_ERROR_HANDLE)};
    std::string list;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        const HANDLE h = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (!GetHandleInformation(h, &flags) || !(flags & HANDLE_FLAG_INHERIT))
            continue;
        if (h == standard[0] || h == standard[1] || h == standard[2])
            continue;
        list += (list.empty() ? "@" : " @") + std::to_string(static_cast<unsigned long long>(value));
    }
    return list;
}

// The text of the command line after the program's own name.
std::string AfterProgramName()
{
    const char* p = GetCommandLineA();
    if (*p == '"') {
        ++p;
        while (*p && *p != '"')
            ++p;
        if (*p)
            ++p;
    } else {
        while (*p && *p != ' ')
            ++p;
    }
    while (*p == ' ')
        ++p;
    return p;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // When the designer's code first ran, on the counter every process
    // shares, for the launcher's benchmark.
    LARGE_INTEGER started;
    QueryPerformanceCounter(&started);
    // Before this process opens anything of its own.
    const std::string inherited = InheritedHandles();
    std::ofstream record(Variable("QV_DESIGNER_RECORD"), std::ios::binary | std::ios::app);
    const std::string line = AfterProgramName();
    record << "started\t" << started.QuadPart << "\n";
    record << "line\t" << line << "\n";
    record << "inherited\t" << inherited << "\n";
    std::vector<std::string> fields = Fields(line);
    if (!fields[12].empty() && fields[12][0] == '@') {
        std::string password, context;
        if (!ReadHandOff(fields[12], &password, &context)) {
            record << "handoff\trefused\n";
        } else {
            record << "handoff\tread\n";
            fields[12] = password;
            fields[14] = context;
        }
    }
    record << "token\t" << fields[12] << "\ncontext\t" << fields[14] << "\nlocation\t" << fields[13] << "\n";

    // The test names the build's qvlink.dll, which finds what it needs beside it.
    HMODULE link = LoadLibraryExA(Variable("QV_DESIGNER_LINK").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    InitFlowsmith init =
        link ? reinterpret_cast<InitFlowsmith>(reinterpret_cast<void*>(GetProcAddress(link, "QvInitFlowsmith")))
             : nullptr;
    TermFlowsmith term =
        link ? reinterpret_cast<TermFlowsmith>(reinterpret_cast<void*>(GetProcAddress(link, "QvTermFlowsmith")))
             : nullptr;
    SetSystemName setName =
        link ? reinterpret_cast<SetSystemName>(reinterpret_cast<void*>(GetProcAddress(link, "QvSetSystemName")))
             : nullptr;
    if (!init || !term || !setName) {
        record << "init\tno link\n";
    } else {
        setName(fields[2].c_str());
        auto number = [](const std::string& s) { return std::atoi(s.c_str()); };
        const int result = init(number(fields[6]), number(fields[10]), number(fields[5]), fields[12].c_str(),
                                fields[4].c_str(), number(fields[17]), fields[8].c_str(), 0, 0, fields[14].c_str(),
                                fields[13].c_str(), number(fields[15]), number(fields[16]));
        record << "init\t" << result << "\n";
        if (result == 0)
            record << "term\t" << term() << "\n";
    }
    record << "end\n";
    record.close();
    if (HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, Variable("QV_DESIGNER_DONE").c_str())) {
        SetEvent(done);
        CloseHandle(done);
    }
    return 0;
}
