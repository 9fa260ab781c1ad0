// The open file that the program-file exports take beside their stream. The
// model part goes through the stream; the file only has to be open. One file
// serves a whole test process: std::tmpfile makes its files where test
// programs running side by side can meet, and opening one per load is slow
// under Wine.
#pragma once

#include <windows.h>

#include <cstdio>

namespace qvtest {

// Open for the life of the process, removed when the process ends; never
// closed by the caller.
inline FILE* DesignFile()
{
    static FILE* s_file = [] {
        char folder[MAX_PATH], path[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        // The name is made unique by creating the file.
        if (GetTempFileNameA(folder, "qvd", 0, path) == 0)
            return static_cast<FILE*>(nullptr);
        // "D": deleted when the last handle goes.
        return std::fopen(path, "w+bD");
    }();
    return s_file;
}

}  // namespace qvtest
