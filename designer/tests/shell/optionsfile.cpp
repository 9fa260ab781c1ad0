/*
 * Gives each test an options file of its own by saving the real file's bytes, deleting it, and
 * restoring it afterwards. In between, the helpers go through the Windows profile functions, while
 * the fixture handles the file directly, so the profile cache is flushed before each direct
 * access. The rest are helpers for past program entries and for listing a menu as text.
 */
#include "optionsfile.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "shell/options.h"

namespace {

// The profile functions look for a bare file name in the Windows directory; streams and
// DeleteFileA need that path spelled out.
std::string OptionsPath()
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\" + kOptionsFileName;
}

// The profile functions keep the file they read last; this writes it out
// and forgets it, so that what the test does to the file itself is seen.
void FlushProfileCache()
{
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, kOptionsFileName);
}

}  // namespace

void OptionsFileTest::SetUp()
{
    FlushProfileCache();
    std::ifstream in(OptionsPath(), std::ios::binary);
    m_hadFile = in.good();
    if (m_hadFile) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        m_saved = bytes.str();
    }
    // Windows would refuse to delete the file while this stream holds it open.
    in.close();
    DeleteFileA(OptionsPath().c_str());
}

void OptionsFileTest::TearDown()
{
    FlushProfileCache();
    DeleteFileA(OptionsPath().c_str());
    if (m_hadFile) {
        std::ofstream out(OptionsPath(), std::ios::binary);
        out << m_saved;
    }
}

std::string OptionsFileTest::Value(const char* section, const char* key)
{
    char text[512] = {};
    GetPrivateProfileStringA(section, key, "(missing)", text, sizeof text, kOptionsFileName);
    return text;
}

void OptionsFileTest::Write(const char* section, const char* key, const char* value)
{
    WritePrivateProfileStringA(section, key, value, kOptionsFileName);
}

std::vector<std::string> OptionsFileTest::Section(const char* section)
{
    std::vector<char> text(32768);
    DWORD size = GetPrivateProfileSectionA(section, text.data(), static_cast<DWORD>(text.size()), kOptionsFileName);
    std::vector<std::string> lines;
    // The names are packed, each ended by a null: "A=1", "B=2" give size 8 and starts 0 and 4. The
    // step runs after the body, so back() is the line just added.
    for (DWORD i = 0; i < size && text[i] != '\0'; i += static_cast<DWORD>(lines.back().size()) + 1)
        lines.emplace_back(&text[i]);
    return lines;
}

const char kPastPrograms[] = "Flowsmith Past Programs Opened";

std::string StoredPastProgram(int n)
{
    return std::string(1, static_cast<char>('A' + n - 1)) + "|" + std::to_string(n) + "|100";
}

std::vector<std::string> MenuItems(HMENU hMenu, int first)
{
    std::vector<std::string> items;
    for (int i = first < 0 ? 0 : first; i < GetMenuItemCount(hMenu); ++i) {
        char text[256] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        // The call replaces cch with the text's length, so it is set anew for each item.
        info.cch = sizeof text;
        GetMenuItemInfoA(hMenu, i, TRUE, &info);
        items.push_back(info.fType & MFT_SEPARATOR ? "-" : std::to_string(info.wID) + " " + text);
    }
    return items;
}
