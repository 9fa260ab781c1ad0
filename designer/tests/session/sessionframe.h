// The test frame as the designer's shell for an application's workflow: a
// design file opened into a page window of its "Main" page and the active
// program written to its file, through the real load and save.
#pragma once

#include "editorfixture.h"

class SessionFrame : public EditorFrame {
public:
    int OpenProgramFile(const char* lpszPath) override;
    int SaveActiveProgram() override;
    void AddToRecentList(const char* lpszEntry) override { recent.push_back(lpszEntry); }
    // The active program follows the page window the client activates.
    Program* GetActiveProgram() override;
};

// The program folder's default design file and the sample, made again
// through the designer's objects and writer.
Program* MakeDefaultProgram(UIShellServices& shell, const char* lpszPath);
// The sample application: a main page of connected Announcement blocks
// naming voice items 1-4, a SuperBlock page "Hours" and its link, the
// default blocks and a text note, every block finished so that a save
// builds it. Null when the model refused a step.
Program* MakeSampleProgram(UIShellServices& shell, const char* lpszPath);
