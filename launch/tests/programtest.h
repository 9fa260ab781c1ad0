// What the launcher program's tests share: the installed layout of
// LauncherTest with the recorder as the designer in "BinDir", the record it
// leaves, qvlaunch.exe run as a child process with its boxes answered,
// stored systems, and the build's own designer in place of the recorder.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "launchtest.h"

namespace launchtest {

// A box that a child process showed: its caption and text.
struct ChildBox {
    std::string caption, text;
};

// Every wait of these tests ends with what it waits for (a process's end,
// a window, a signal); this limit only ends one that hangs, far beyond what
// a loaded machine needs.
constexpr DWORD kHangMs = 180000;

class ProgramTest : public LauncherTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs qvlaunch.exe with the arguments (none: the program's path alone),
    // answering each box with Yes (or OK); its exit code, or -1 when it did
    // not end in time. Each dialog of the child is first offered to
    // onDialog, which says whether it took it (then it is no box).
    int RunLauncher(const std::string& arguments, std::vector<ChildBox>* boxes,
                    const std::function<bool(HWND)>& onDialog = {}, DWORD* processId = nullptr);
    // The program's own log ("qvlaunch.log") without time stamps.
    std::vector<std::string> ProgramLogLines() const;
    std::string ProgramLogPath() const;

    // Waits until the recorder has finished its record; a failure saying
    // why when it ended, or never ran, without finishing it.
    ::testing::AssertionResult WaitForDesigner();
    // The recorder's lines by name; empty when it did not run.
    std::map<std::string, std::string> Record() const;

    // Stores a system for the login dialog; all others are removed first
    // when alone is set.
    void StoreSystem(const CSystemInfo& system, bool alone = true);
    static void RemoveAllSystems();
    // The names of the stored systems, in the store's order.
    static std::vector<std::string> StoredNames();

    // The build's qvdesk.exe and the libraries beside it in "BinDir" in
    // place of the recorder, a program folder of the test's own, and the
    // prefix's options file set aside until the test's end.
    void InstallDesigner();
    // The designer the launcher started (a child of this process, or of the
    // process parentId), once its frame shows a caption that starts with
    // captionStart; without it, why. One still running at the test's end is
    // ended then.
    struct Designer {
        HANDLE process = nullptr;
        HWND frame = nullptr;
        std::string caption, failure;
    };
    Designer WaitForDesignerFrame(const std::string& captionStart, DWORD parentId = GetCurrentProcessId());
    // Exit through the frame's menu command; the exit code, 259 when it did
    // not end in time (then it is ended).
    static DWORD ExitDesigner(const Designer& designer);
    // The command lines of the machine's processes (as the system lists
    // them) that hold one of the texts.
    static std::vector<std::string> CommandLinesHolding(const std::vector<std::string>& texts);
    std::string DesignerLogPath() const { return m_program + "FlowsmithLog.txt"; }

    std::string m_record;
    HANDLE m_done = nullptr;

private:
    std::vector<HANDLE> m_designers;
    std::string m_program, m_savedProgDir, m_savedOptions;
    bool m_designer = false, m_hadProgDir = false, m_hadOptions = false;
};

// The window text of a dialog's control.
std::string ItemText(HWND hDlg, int id);

}  // namespace launchtest
