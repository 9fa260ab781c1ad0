// The text of a Windows error for reports.
#include "qvhandle.h"

std::string QvLastErrorText(DWORD error)
{
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result;
    if (n != 0 && text != nullptr) {
        result.assign(text, n);
        // The system's texts end with a line break and often a full stop.
        while (!result.empty() && (result.back() == '\r' || result.back() == '\n' || result.back() == ' ' ||
                                   result.back() == '.'))
            result.pop_back();
    }
    LocalFree(text);
    if (result.empty())
        return "Error " + std::to_string(error);
    return result + " (" + std::to_string(error) + ")";
}
