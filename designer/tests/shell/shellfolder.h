// What the shell's dialog tests share: a program folder of the test's own,
// named by the registry's "ProgDir" for the test's length (the value the
// machine had is put back), and the files in it.
#pragma once

#include <windows.h>

#include <string>

#include "qvvif.h"

namespace shelltest {

// A registry value of the designer's key: saved when made, put back (or
// removed again) when destroyed.
class SavedValue {
public:
    explicit SavedValue(const char* name);
    ~SavedValue();
    SavedValue(const SavedValue&) = delete;
    SavedValue& operator=(const SavedValue&) = delete;

    void Set(const std::string& text);
    void Remove();

private:
    std::string m_name;
    std::string m_old;
    bool m_existed = false;
};

// A fresh folder, emptied and removed at the end.
class TempFolder {
public:
    explicit TempFolder(const char* stem);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }  // ends in a backslash
    std::string PathOf(const std::string& name) const { return m_path + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string m_path;
};

}  // namespace shelltest
