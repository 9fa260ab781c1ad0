// The messages and tags the design file's load and save share.
#include "file/fileutil.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>

#include "objects/uishell.h"
#include "qvhandle.h"
#include "qvmsgbox.h"

// Builds failure texts from the string table and delivers them to the log, with the batch error
// flag, or without a log in a message box.
const char kCommentsTag[] = "{Comments}";
const char kCommentsEndTag[] = "{EndofComments}";

std::string DesignFileText(UINT id, ...)
{
    char format[256] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, format, sizeof format);
    char text[512];
    va_list args;
    va_start(args, id);
    // Longer text is cut to 511 characters and n is then the uncut length, so only a negative n
    // means failure.
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(text);
}

std::string DesignFileTextWithReason(UINT id, const std::string& reason)
{
    // No arguments follow the id, so its text must hold no conversion such as %d.
    std::string text = DesignFileText(id);
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + ": " + reason + ".";
}

std::string SystemSaid(DWORD error)
{
    return error != ERROR_SUCCESS ? ": " + QvLastErrorText(error) : std::string();
}

void ReportLoadFailure(ShellServices& shell, std::ofstream* log, const std::string& text, UINT icon)
{
    if (log != nullptr) {
        *log << "ERROR: " << text << "\n";
        // Hands the line on at once, so that it does not wait in the stream's buffer.
        log->flush();
        shell.Get<BatchErrorServices>().SetBatchError();
        return;
    }
    UIMessageBoxWhole(text.c_str(), MB_OK | icon);
}
