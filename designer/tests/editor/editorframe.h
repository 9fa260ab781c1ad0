// A test MDI frame that is the designer's shell (recorded) with the
// designer's MDI client, the session's frame, menu and close services and
// the main frame's wrapper with the palette manager. It makes page windows
// and the palette window as the designer's frame does. Used by the program
// window tests and the demonstration program.
#pragma once

#include <owl/mdi.h>
#include <qvtest/editorservices.h>
#include <qvtest/testframe.h>

#include <string>
#include <vector>

#include "canvas/canvasshell.h"
#include "canvas/objchild.h"
#include "editor/editorshell.h"
#include "editor/mdichild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "editor/palettepanes.h"
#include "objects/page.h"
#include "objects/program.h"

class EditorFrame : public qvtest::TestMDIFrame<qvtest::RecordingEditorServices>, public SessionFileServices {
public:
    EditorFrame();
    ~EditorFrame() override;

    // ShellServices: recorded, and done as the designer's frame does.
    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) override;
    void SetActiveProgram(Program* pProgram) override;
    // The page window the MDI client has active.
    TWindow* GetActivePageWindow() override;
    // As the frame does: the MDI client activates the window.
    void ActivatePageWindow(TWindow* pWindow) override;
    void PageWindowClosed(TWindow* pWindow) override;
    void PaletteClosed(TWindow* pWindow) override;
    TWindow* GetPaletteWindow() override { return palette; }
    void CmPalette() override;
    // SessionFileServices: recorded; FileSave answers saveAnswer.
    bool FileSave() override;
    FileCloseResult FileClose() override;
    // CanvasMenuServices: the menus asked for, recorded.
    void ShowBlockMenu(UIObject*, POINT) override { messages.push_back("block menu"); }
    void ShowPageMenu(POINT) override { messages.push_back("page menu"); }

    // A page window of the page, counted in its program, as the frame's
    // OpenPageWindow makes it; null when it could not be made.
    EditMDI* OpenPage(Program* pProgram, Page* pPage);
    // The palette window at its layout place, bound to the active program;
    // null when it could not be made.
    PaletteMDI* OpenPalette();
    // The arrange codes and tab changes the frame received, in order.
    std::vector<std::string> messages;
    std::vector<std::string> session;
    bool saveAnswer = true;
    std::vector<EditMDI*> windows;
    PaletteMDI* palette = nullptr;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

