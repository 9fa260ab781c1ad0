// The builds' include files for the length of a test.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "qvvif.h"

// The builds find their include files beside the test program: the
// installation's folder for programs, the variable for libraries. The
// prefix's value comes back at the end.
class IncludeFolderScope {
public:
    IncludeFolderScope()
    {
        DWORD size = sizeof m_saved;
        m_had = ::RegGetValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", RRF_RT_REG_SZ, nullptr, m_saved,
                               &size) == ERROR_SUCCESS;
        char module[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, module, MAX_PATH);
        std::string folder(module);
        folder = folder.substr(0, folder.find_last_of('\\') + 1) + "include";
        ::SetEnvironmentVariableA("PELLOR_INCLUDE", folder.c_str());
        folder += "\\";
        ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", REG_SZ, folder.c_str(),
                          static_cast<DWORD>(folder.size() + 1));
    }
    ~IncludeFolderScope()
    {
        ::SetEnvironmentVariableA("PELLOR_INCLUDE", nullptr);
        if (m_had)
            ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir", REG_SZ, m_saved,
                              static_cast<DWORD>(std::strlen(m_saved) + 1));
        else
            ::RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, QV_REGISTRY_KEY, "IncludeDir");
    }

private:
    char m_saved[MAX_PATH] = {};
    bool m_had = false;
};
