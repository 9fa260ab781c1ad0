// The help recorder, built as "winhlp32.exe" beside the program's own
// executables: Wine's WinHelpA starts the first winhlp32.exe on the search
// path, which begins with the caller's folder. Instead of showing help it
// appends the request to the log named by QV_HELP_LOG and answers TRUE.
// It serves one request and ends, so that every request is logged under the
// environment of the program that made it and no recorder outlives a test.
#include <winhelp/helplog.h>

#include <string>

namespace {

std::string TextAt(const BYTE* packet, DWORD size, uint16_t offset)
{
    if (offset == 0 || offset >= size)
        return std::string();
    const char* text = reinterpret_cast<const char*>(packet + offset);
    size_t n = 0;
    while (offset + n < size && text[n] != '\0')
        ++n;
    return std::string(text, n);
}

// Tabs and line ends would break the log's one-line records.
std::string Clean(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

std::string LogLine(const COPYDATASTRUCT& cds)
{
    const BYTE* bytes = static_cast<const BYTE*>(cds.lpData);
    winhelp::WinHelpPacket packet;
    memcpy(&packet, bytes, sizeof packet);
    std::string file = TextAt(bytes, cds.cbData, packet.ofsFilename);
    std::string window;
    size_t gt = file.find('>');
    if (gt != std::string::npos) {
        window = file.substr(gt + 1);
        file.erase(gt);
    }
    std::string data;
    if (packet.command == HELP_KEY || packet.command == HELP_PARTIALKEY || packet.command == HELP_COMMAND)
        data = TextAt(bytes, cds.cbData, packet.ofsData);
    else
        data = std::to_string(static_cast<uint32_t>(packet.data));
    return Clean(file) + '\t' + Clean(window) + '\t' + winhelp::CommandName(packet.command) + '\t' + Clean(data) +
           '\n';
}

// One write per record, in append mode, so records of recorders started
// side by side never interleave.
bool AppendToLog(const std::string& line)
{
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(winhelp::kLogVariable, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        return true;  // nobody listens: the help was "shown"
    HANDLE h = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == line.size();
}

LRESULT CALLBACK RecorderProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COPYDATA) {
        const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (cds == nullptr || cds->dwData != winhelp::kWinHelpMagic || cds->lpData == nullptr ||
            cds->cbData < sizeof(winhelp::WinHelpPacket))
            return FALSE;
        // No exception may leave a window procedure: a request that cannot
        // be recorded answers FALSE to the caller.
        BOOL ok = FALSE;
        try {
            ok = AppendToLog(LogLine(*cds));
        } catch (...) {
        }
        // Gone before the caller's next FindWindowA, so the next request
        // starts a recorder of its own.
        DestroyWindow(hWnd);
        return ok;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecorderProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = winhelp::kWindowClass;
    if (!RegisterClassA(&wc))
        return 1;
    // A hidden top-level window: FindWindowA does not see message-only ones.
    // It exists before the message loop goes idle, which is when WinExec
    // lets WinHelpA look for it.
    HWND hWnd = CreateWindowA(winhelp::kWindowClass, "Help recorder", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, nullptr,
                              nullptr, hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
