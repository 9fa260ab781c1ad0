// The shell tests' registry values and folders.
#include "shellfolder.h"

#include <fstream>
#include <sstream>

namespace shelltest {

// Ties a registry value and a folder on disk to the lifetime of the objects that hold them. A
// SavedValue reads the value when made and puts it back when destroyed; a TempFolder creates its
// directory and later deletes it with its files.
SavedValue::SavedValue(const char* name) : m_name(name)
{
    char buffer[1024] = {};
    DWORD size = sizeof buffer - 1;
    m_existed = RegGetValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, name, RRF_RT_REG_SZ, nullptr, buffer, &size) ==
                ERROR_SUCCESS;
    m_old = m_existed ? buffer : "";
}

SavedValue::~SavedValue()
{
    if (m_existed)
        Set(m_old);
    else
        Remove();
}

void SavedValue::Set(const std::string& text)
{
    // The size of REG_SZ data includes the terminating zero: "abc" is stored as 4 bytes.
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, m_name.c_str(), REG_SZ, text.c_str(),
                    static_cast<DWORD>(text.size() + 1));
}

void SavedValue::Remove()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, m_name.c_str());
        RegCloseKey(key);
    }
}

TempFolder::TempFolder(const char* stem)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test programs running side by side apart.
    m_path = std::string(temp) + stem + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((m_path + "*.*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            // Also passes over "." and "..", which are directories.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                DeleteFileA((m_path + fd.cFileName).c_str());
        } while (FindNextFileA(hFind, &fd));
        // An open search can hold the directory, so it is closed before the removal.
        FindClose(hFind);
    }
    RemoveDirectoryA(m_path.c_str());
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(PathOf(name), std::ios::binary);
    out << bytes;
}

// A missing file reads as empty; Exists tells the two apart.
std::string TempFolder::Read(const std::string& name) const
{
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempFolder::Exists(const std::string& name) const
{
    return GetFileAttributesA(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace shelltest
