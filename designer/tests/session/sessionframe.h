// The test frame as the designer's shell for an application's workflow: a
// design file opened into a page window of its "Main" page and the active
// program written to its file, through the real load and save.
#pragma once

#include <memory>
#include <string>

#include <qvtest/sessionservices.h>

#include "editorfixture.h"

class SessionFrame : public EditorFrame, public qvtest::RecordingSessionPart {
public:
    SessionFrame() { RegisterIn(*this); }
    bool OpenProgramFile(const char* lpszPath) override;
    bool SaveActiveProgram() override;
    void AddToRecentList(const char* lpszEntry) override { recent.push_back(lpszEntry); }
    // The active program follows the page window the client activates.
    Program* GetActiveProgram() override;
};

namespace qvtest {
class ScriptedServices;
}
class QvWinApp;

// The frame made and shown with the services and image lists its windows
// need; false when it could not be made.
bool ShowSessionFrame(qvtest::ScriptedServices& rServices, SessionFrame* pFrame);
// The session taken down (ended, unregistered, deleted), then the frame
// with its own services again for its windows' end, and the services; a
// null session or frame (a set-up that stopped early) is skipped, and
// without a frame nothing was registered.
void EndSessionAndFrame(qvtest::ScriptedServices& rServices, std::unique_ptr<QvWinApp>& rSession,
                        SessionFrame* pFrame);
// Closes the active program's first page window by message, as the user
// does; true when it went.
bool CloseActiveProgramWindow(SessionFrame& rFrame);

// The frame at 1000 x 720 and the page window at 900 x 600 in its corner,
// its panes rebuilt from the model, as the screenshots show them.
void LayOutPageWindow(EditorFrame& rFrame, EditMDI& rWindow);
// The frame redrawn whole, its messages handled, and its screenshot saved
// under the name; the file's path, empty when none was saved.
std::string FrameScreenshot(EditorFrame& rFrame, const char* pName);

// The program folder's default design file and the sample, made again
// through the designer's objects and writer.
Program* MakeDefaultProgram(ShellServices& shell, const char* lpszPath);
// The sample application: a main page of connected Announcement blocks
// naming voice items 1-4, a SuperBlock page "Hours" and its link, the
// default blocks and a text note, every block finished so that a save
// builds it. Null when the model refused a step.
Program* MakeSampleProgram(ShellServices& shell, const char* lpszPath);
