// QvFrameServices: what the palette, its drag and the main frame's wrapper
// ask of the designer's application: the frame a drag runs over, and the
// command states shown again after the palette or the frame changed.
#pragma once

class QvMainFrame;

class QvFrameServices {
public:
    virtual ~QvFrameServices() = default;
    // The wrapper of the designer's main frame, null before it exists.
    virtual QvMainFrame* GetMainFrame() = 0;
    // Recomputes the command states and shows them in the menu and tool strip.
    virtual void UpdateCommands() = 0;
    // Says on the status line, as an error, why a drag's drop was refused.
    virtual void ShowDropRefusal(const char* text) = 0;
};
