// Diagnostic trace.
#include <owl/diag.h>

#include <windows.h>

#include <string>

namespace {

// Routes each trace line to an installed recorder, or to the debugger when there is none, through
// three variables that the functions here share.
bool s_on = true;
OwlTraceRecorder s_recorder = nullptr;
void* s_context = nullptr;

}  // namespace

void OwlTrace(const char* group, const char* text)
{
    if (!s_on)
        return;
    if (group == nullptr)
        group = "";
    if (text == nullptr)
        text = "";
    if (s_recorder != nullptr) {
        s_recorder(s_context, group, text);
        return;
    }
    // Group "OwlSoft" and text "saved" come out as "OwlSoft: saved".
    std::string line = std::string(group) + ": " + text;
    ::OutputDebugStringA(line.c_str());
}

void OwlTraceEnable(bool on)
{
    s_on = on;
}

bool OwlTraceEnabled()
{
    return s_on;
}

void OwlSetTraceRecorder(OwlTraceRecorder recorder, void* context)
{
    s_recorder = recorder;
    s_context = recorder != nullptr ? context : nullptr;
}
