// The reading of a server's version text.
#include "qvsrvver.h"

#include <cstdlib>
#include <cstring>

float ServerFileVersion(const char* versionText)
{
    if (versionText == nullptr)
        return CURRENT_FILE_VERSION;
    // The first number: digits, a ".", a digit.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = versionText;
    // In "build 12, 1.07" the 12 is skipped, since no "." and digit follow it, and the scan stops
    // at 1.07.
    while (*p != '\0') {
        if (!digit(*p)) {
            ++p;
            continue;
        }
        const char* q = p;
        while (digit(*q))
            ++q;
        if (q[0] == '.' && digit(q[1]))
            break;
        p = q;
    }
    if (*p == '\0')
        return CURRENT_FILE_VERSION;
    const long major = std::strtol(p, nullptr, 10);
    if (major != 1)
        return CURRENT_FILE_VERSION;
    // This test has to come before the next one, whose "1.0" would also match 1.07. A 1.05 yields
    // 5.06 there, while 1.10 falls through to the current version.
    if (std::strncmp(p, "1.07", 4) == 0)
        return 6.07f;
    if (std::strncmp(p, "1.06", 4) == 0 || std::strncmp(p, "1.0", 3) == 0)
        return 5.06f;
    return CURRENT_FILE_VERSION;
}
