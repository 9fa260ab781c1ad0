// The run's record of retries (QV_TEST_RETRY_DIR) pointed, while a test
// runs, at a folder of its own: the run's record keeps only the retries
// that the tests needed, not the ones a test of the record makes.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace qvtest {

inline const char kRetryDir[] = "QV_TEST_RETRY_DIR";
// How many of the next starts through the policy (other than of death
// tests' children) are made to fail in Wine itself, for a test of the retry.
inline const char kFailStarts[] = "QV_TEST_FAIL_STARTS";

inline std::string EnvironmentValue(const char* name)
{
    char value[MAX_PATH] = "";
    const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? value : "";
}

// The lines of every process's record in a folder.
inline std::vector<std::string> RecordLinesIn(const std::string& folder)
{
    std::vector<std::string> lines;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "\\*.txt").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return lines;
    do {
        std::ifstream in(folder + "\\" + found.cFileName);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    return lines;
}

inline bool HasText(const std::string& line, const std::string& text)
{
    return line.find(text) != std::string::npos;
}

class RetryFolder {
public:
    explicit RetryFolder(const char* name) : m_saved(EnvironmentValue(kRetryDir))
    {
        char temp[MAX_PATH] = "";
        ::GetTempPathA(sizeof temp, temp);
        m_folder = std::string(temp) + name + "-" + std::to_string(::GetCurrentProcessId());
        Clear();
        ::SetEnvironmentVariableA(kRetryDir, m_folder.c_str());
    }
    ~RetryFolder()
    {
        ::SetEnvironmentVariableA(kRetryDir, m_saved.empty() ? nullptr : m_saved.c_str());
        Clear();
    }
    RetryFolder(const RetryFolder&) = delete;
    RetryFolder& operator=(const RetryFolder&) = delete;

    const std::string& Path() const { return m_folder; }
    std::vector<std::string> Lines() const { return RecordLinesIn(m_folder); }

private:
    void Clear() const
    {
        WIN32_FIND_DATAA found;
        HANDLE find = ::FindFirstFileA((m_folder + "\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do
                ::DeleteFileA((m_folder + "\\" + found.cFileName).c_str());
            while (::FindNextFileA(find, &found));
            ::FindClose(find);
        }
        ::RemoveDirectoryA(m_folder.c_str());
    }

    std::string m_folder;
    std::string m_saved;
};

}  // namespace qvtest
