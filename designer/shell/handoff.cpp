// The hand-off's reader: values are found as the session finds them (each
// after a " : "), the pipe is read to its two line ends, and nothing of the
// secrets stays in this unit's buffers once it returns.
#include "shell/handoff.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kSeparator[] = " : ";
const size_t kSeparatorLength = sizeof(kSeparator) - 1;
const int kPasswordValue = 12;
const int kContextValue = 14;
const size_t kValueLimit = 64;
// Two lines of at most 64 characters each with their line ends; one byte
// more shows that the writer sent more.
const size_t kPipeLimit = 2 * (kValueLimit + 1);

struct Span {
    size_t begin = 0;
    size_t end = 0;
};

// Value n (1-based) of the line: the text after the n-th " : " up to the
// next one or the line's end. False when the line has fewer values.
bool FindValue(const char* lpszLine, int n, Span& rSpan)
{
    const char* p = lpszLine;
    for (int i = 0; i < n; ++i) {
        p = std::strstr(p, kSeparator);
        if (p == nullptr)
            return false;
        p += kSeparatorLength;
    }
    const char* end = std::strstr(p, kSeparator);
    rSpan.begin = static_cast<size_t>(p - lpszLine);
    rSpan.end = end != nullptr ? static_cast<size_t>(end - lpszLine) : std::strlen(lpszLine);
    return true;
}

bool IsValueChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '_' ||
           c == '-';
}

// "@" and a decimal handle value that fits a handle, without sign or blanks.
bool ParseHandle(const std::string& value, HANDLE& rHandle)
{
    if (value.size() < 2 || value.size() > 21 || value[0] != '@')
        return false;
    uint64_t number = 0;
    for (size_t i = 1; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(value[i] - '0');
        if (number > (UINTPTR_MAX - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    if (number == 0)
        return false;
    rHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(number));
    return true;
}

// Reads the pipe up to its second line end. The writer has written and
// closed its end before the start, so the reads never wait for more; what
// still waits in the pipe after the second line end breaks the rules.
bool ReadTwoLines(HANDLE hPipe, char* pBuffer, size_t& rLength)
{
    rLength = 0;
    int lineEnds = 0;
    while (lineEnds < 2) {
        if (rLength == kPipeLimit)
            return false;
        DWORD got = 0;
        if (!ReadFile(hPipe, pBuffer + rLength, 1, &got, nullptr) || got == 0)
            return false;
        if (pBuffer[rLength++] == '\n')
            ++lineEnds;
    }
    DWORD waiting = 0;
    if (!PeekNamedPipe(hPipe, nullptr, 0, nullptr, &waiting, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE;
    return waiting == 0;
}

// Splits "<a>\n<b>\n" into its two values, each 1-64 allowed characters.
bool SplitLines(const char* pBuffer, size_t length, std::string& rFirst, std::string& rSecond)
{
    std::string* values[2] = {&rFirst, &rSecond};
    size_t start = 0;
    for (std::string* value : values) {
        size_t end = start;
        while (end < length && pBuffer[end] != '\n') {
            if (!IsValueChar(pBuffer[end]))
                return false;
            ++end;
        }
        if (end == length || end == start || end - start > kValueLimit)
            return false;
        value->assign(pBuffer + start, end - start);
        start = end + 1;
    }
    return start == length;
}

void Wipe(std::string& text)
{
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size());
}

}  // namespace

bool TakeLaunchHandOff(char* lpszLine, size_t size)
{
    if (lpszLine == nullptr || size == 0 || std::memchr(lpszLine, '\0', size) == nullptr)
        return false;
    Span password;
    if (!FindValue(lpszLine, kPasswordValue, password) || lpszLine[password.begin] != '@')
        return true;
    Span context;
    if (!FindValue(lpszLine, kContextValue, context) || context.end - context.begin != 1 ||
        lpszLine[context.begin] != '@')
        return false;
    HANDLE hPipe = nullptr;
    if (!ParseHandle(std::string(lpszLine + password.begin, password.end - password.begin), hPipe))
        return false;
    // A number that names no pipe of ours is not closed: it may be a handle
    // the process holds for something else.
    if (GetFileType(hPipe) != FILE_TYPE_PIPE)
        return false;

    char buffer[kPipeLimit];
    size_t length = 0;
    const bool read = ReadTwoLines(hPipe, buffer, length);
    CloseHandle(hPipe);
    std::string token, contextId;
    bool ok = read && SplitLines(buffer, length, token, contextId);
    SecureZeroMemory(buffer, sizeof buffer);
    if (ok) {
        // Reserved whole, so that no smaller copy of the secrets is left
        // behind in freed memory.
        std::string line;
        line.reserve(std::strlen(lpszLine) + token.size() + contextId.size());
        line.assign(lpszLine, password.begin);
        line.append(token);
        line.append(lpszLine + password.end, context.begin - password.end);
        line.append(contextId);
        line.append(lpszLine + context.end);
        ok = line.size() < size;
        if (ok)
            std::memcpy(lpszLine, line.c_str(), line.size() + 1);
        Wipe(line);
    }
    Wipe(token);
    Wipe(contextId);
    return ok;
}
