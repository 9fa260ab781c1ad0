// The server link's session start alone, in a process of its own as the
// designer's is: QvInitFlowsmith timed from inside, then QvTermFlowsmith.
//
//   startbench_link SERVER USER
//
// The encoded password and the context id come on standard input, one a
// line, as the designer's hand-off brings them (never on a command line).
// Prints "<start ms> <end ms>" and ends with the start's result.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "benchtime.h"
#include "qvlink.h"

namespace {

// One line of standard input without its end.
std::string ReadLine()
{
    char buffer[128] = {};
    if (std::fgets(buffer, sizeof buffer, stdin) == nullptr)
        return std::string();
    buffer[std::strcspn(buffer, "\r\n")] = '\0';
    return buffer;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: startbench_link SERVER USER\n");
        return 2;
    }
    std::string token = ReadLine();
    std::string context = ReadLine();
    // The designer's launch line: customer 1, location 2, closing marker
    // 10000001; the log at the options file's default level.
    int result = 0;
    const double start = benchtime::Timed([&] {
        result = QvInitFlowsmith(0, 1, 0, token.c_str(), argv[1], 10000001, argv[2], 3, 0, context.c_str(), "2", 636, 0);
    });
    SecureZeroMemory(&token[0], token.size());
    SecureZeroMemory(&context[0], context.size());
    const double end = benchtime::Timed([] { QvTermFlowsmith(); });
    std::printf("%.3f %.3f\n", start * 1000, end * 1000);
    return result;
}
