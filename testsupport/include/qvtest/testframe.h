// A test MDI frame that stands in for the designer's main frame: the
// recording shell (RecordingCanvasServices or RecordingEditorServices), the
// session's frame, command-state and main-frame services, and the main
// frame's wrapper with the palette manager. The test's frame derives from
// it and adds the menus, the broadcast to its windows and what else its
// tests record. Used by test programs that link designer_canvas.
#pragma once

#include <owl/mdi.h>

#include <string>
#include <vector>

#include "canvas/canvasshell.h"
#include "qvfrmsrv.h"
#include "qvmnfrm.h"
#include "qvpalmgr.h"
#include "qvservice.h"

namespace qvtest {

template <class Recording>
class TestMDIFrame : public TMDIFrame,
                     public Recording,
                     public QvFrameServices,
                     public CommandStateServices,
                     public MainFrameServices,
                     public CanvasMenuServices {
public:
    // The frame owns the client window, as TMDIFrame does.
    explicit TestMDIFrame(TMDIClient& client) : TMDIFrame("Designer", nullptr, client)
    {
        Attr.X = 0;
        Attr.Y = 0;
        Attr.W = 900;
        Attr.H = 700;
        // Drops find their pane by the window under a screen point: other
        // test programs' windows on the same desktop must not cover this
        // frame.
        Attr.ExStyle |= WS_EX_TOPMOST;
        QvServices::Set<QvFrameServices>(this);
        this->template SetAll<CommandStateServices, MainFrameServices, CanvasMenuServices>(this);
    }
    ~TestMDIFrame() override
    {
        mainFrame.m_hWnd = nullptr;
        QvServices::Set<QvFrameServices>(nullptr);
    }
    TestMDIFrame(const TestMDIFrame&) = delete;
    TestMDIFrame& operator=(const TestMDIFrame&) = delete;

    HWND GetFrameWindow() override { return HWindow; }
    // QvFrameServices, and the same for CommandStateServices and
    // MainFrameServices
    QvMainFrame* GetMainFrame() override { return &mainFrame; }
    void UpdateCommands() override { ++commandUpdates; }
    void ShowDropRefusal(const char* text) override { dropRefusals.push_back(text); }

    void SetupWindow() override
    {
        TMDIFrame::SetupWindow();
        this->frame = HWindow;
        mainFrame.m_hWnd = HWindow;
        mainFrame.SetMDIClient(GetClientWindow()->GetHandle());
        mainFrame.SetPaletteManager(&paletteManager);
    }

    QvMainFrame mainFrame;
    QvTabPaletteMgr paletteManager{&mainFrame};
    int commandUpdates = 0;
    std::vector<std::string> dropRefusals;
};

}  // namespace qvtest
