// The help recorder's protocol and log. Wine's WinHelpA finds the top-level
// window of class "MS_WINHELP" (starting "winhlp32.exe -x" when there is
// none, looked up in the caller's folder first) and sends it WM_COPYDATA
// tagged kWinHelpMagic whose data is a WinHelpPacket followed by the help
// file name and, for the commands that carry text, that text. The recorder
// appends one line per request to the file named by QV_HELP_LOG:
//   <file> TAB <window> TAB <command> TAB <data> LF
// file and window are the two halves of "file>window"; command is the
// HELP_ name; data is the text of HELP_KEY, HELP_PARTIALKEY and HELP_COMMAND,
// otherwise the 32-bit data as an unsigned decimal number.
#pragma once

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace winhelp {

constexpr char kWindowClass[] = "MS_WINHELP";
constexpr char kLogVariable[] = "QV_HELP_LOG";
constexpr ULONG_PTR kWinHelpMagic = 0xA1DE505;

#pragma pack(push, 1)
struct WinHelpPacket {
    uint16_t size;         // bytes of the whole packet, names included
    uint16_t command;      // HELP_ command
    int32_t data;          // the caller's data, cut to 32 bits
    int32_t reserved;      // not set by the sender
    uint16_t ofsFilename;  // offset of the help file name, 0 when none
    uint16_t ofsData;      // offset of the command's text, 0 when none
};
#pragma pack(pop)
static_assert(sizeof(WinHelpPacket) == 16, "packet header is 16 bytes");

struct HelpRequest {
    std::string file;
    std::string window;
    std::string command;
    std::string data;
    bool operator==(const HelpRequest& o) const
    {
        return file == o.file && window == o.window && command == o.command && data == o.data;
    }
};

// The name the log gives a HELP_ command.
inline std::string CommandName(unsigned command)
{
    switch (command) {
    case HELP_CONTEXT: return "HELP_CONTEXT";
    case HELP_QUIT: return "HELP_QUIT";
    case HELP_CONTENTS: return "HELP_CONTENTS";
    case HELP_HELPONHELP: return "HELP_HELPONHELP";
    case HELP_SETCONTENTS: return "HELP_SETCONTENTS";
    case HELP_CONTEXTPOPUP: return "HELP_CONTEXTPOPUP";
    case HELP_FORCEFILE: return "HELP_FORCEFILE";
    case HELP_FINDER: return "HELP_FINDER";
    case HELP_KEY: return "HELP_KEY";
    case HELP_COMMAND: return "HELP_COMMAND";
    case HELP_PARTIALKEY: return "HELP_PARTIALKEY";
    case HELP_MULTIKEY: return "HELP_MULTIKEY";
    case HELP_SETWINPOS: return "HELP_SETWINPOS";
    default: return std::to_string(command);
    }
}

// Reads every request of a log; an absent log holds none.
inline std::vector<HelpRequest> ReadHelpLog(const std::string& path)
{
    std::vector<HelpRequest> requests;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        HelpRequest r;
        std::string* fields[] = {&r.file, &r.window, &r.command, &r.data};
        size_t start = 0;
        for (size_t i = 0; i < 4; ++i) {
            size_t tab = i < 3 ? line.find('\t', start) : std::string::npos;
            *fields[i] = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        requests.push_back(r);
    }
    return requests;
}

}  // namespace winhelp
