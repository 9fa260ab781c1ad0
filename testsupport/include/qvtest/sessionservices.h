// The recording services of the page editor with what the session asks
// besides: the frame's design files and recent list, the levels of the
// logs and the About dialog. Used by test programs that link
// designer_session.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "qvtest/editorservices.h"
#include "session/sessionshell.h"

namespace qvtest {

// The session's interfaces alone, for a test frame that has the others.
class RecordingSessionPart : public FrameFileServices, public SessionOptionServices, public AboutServices {
public:
    virtual ~RecordingSessionPart() = default;
    void RegisterIn(ShellServices& services)
    {
        services.SetAll<FrameFileServices, SessionOptionServices, AboutServices>(this);
    }

    bool OpenProgramFile(const char* lpszPath) override
    {
        fileCalls.push_back(std::string("open file ") + lpszPath);
        return openFileAnswer;
    }
    bool SaveActiveProgram() override
    {
        fileCalls.push_back("save active program");
        return saveProgramAnswer;
    }
    void AddToRecentList(const char* lpszEntry) override { recent.push_back(lpszEntry); }
    int GetLogLevel() override { return logLevel; }
    int GetLogInterval() override { return logInterval; }
    int GetDiagLevel() override { return diagLevel; }
    void RunAboutDialog() override { ++aboutRuns; }

    int logLevel = 3;
    int logInterval = 0;
    int diagLevel = 4;
    int aboutRuns = 0;
    bool openFileAnswer = false;  // what OpenProgramFile and SaveActiveProgram answer
    bool saveProgramAnswer = true;
    std::vector<std::string> fileCalls;  // the files opened and saved, in order
    std::vector<std::string> recent;     // the recent entries added, in order
};

class RecordingSessionServices : public RecordingEditorServices, public RecordingSessionPart {
public:
    explicit RecordingSessionServices(HWND hFrame = nullptr) : RecordingEditorServices(hFrame) { RegisterIn(*this); }
};

}  // namespace qvtest
