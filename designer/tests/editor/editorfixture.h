// What the program-window tests share: a test MDI frame that is the
// designer's shell (recorded) with the designer's MDI client, the session's
// frame and close services, the main frame's wrapper with the palette
// manager; page windows and a palette window made as the frame makes them;
// programs of the real model.
#pragma once

#include <gtest/gtest.h>
#include <owl/mdi.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/shellservices.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/mdichild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "editor/palettepanes.h"
#include "objects/page.h"
#include "objects/program.h"
#include "qvflthnd.h"
#include "qvfrmsrv.h"
#include "qvpalmgr.h"

class EditorFrame : public TMDIFrame,
                    public qvtest::RecordingShellServices,
                    public QvFrameServices,
                    public QvProgramWindowServices,
                    public QvCanvasMenuServices {
public:
    EditorFrame();
    ~EditorFrame() override;

    // UIShellServices: recorded, and done as the designer's frame does.
    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) override;
    HWND GetFrameWindow() override { return HWindow; }
    void SetActiveProgram(Program* pProgram) override;
    void PageWindowClosed(TWindow* pWindow) override;
    void PaletteClosed(TWindow* pWindow) override;
    TWindow* GetPaletteWindow() override { return palette; }
    void CmPalette() override;
    // QvFrameServices
    QvMainFrame* GetMainFrame() override { return &mainFrame; }
    void UpdateCommands() override { ++commandUpdates; }
    // QvProgramWindowServices: recorded; FileSave answers saveAnswer.
    int FileSave() override;
    void FileClose() override;
    // QvCanvasMenuServices: the menus asked for, recorded.
    void ShowBlockMenu(UIObject*, POINT) override { messages.push_back("block menu"); }
    void ShowPageMenu(POINT) override { messages.push_back("page menu"); }

    void SetupWindow() override;

    // A page window of the page, counted in its program, as the frame's
    // OpenPageWindow makes it.
    EditMDI* OpenPage(Program* pProgram, Page* pPage);
    // The palette window at its layout place, bound to the active program.
    PaletteMDI* OpenPalette();
    // The arrange codes and tab changes the frame received, in order.
    std::vector<std::string> messages;
    std::vector<std::string> session;
    int saveAnswer = 0;
    int commandUpdates = 0;
    std::vector<EditMDI*> windows;
    PaletteMDI* palette = nullptr;
    QvMainFrame mainFrame;
    QvTabPaletteMgr paletteManager{&mainFrame};

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A program of the real model with its main page and default blocks;
    // the page windows own it.
    Program* NewProgram(const char* path = "C:\\apps\\Sample.ed");
    static Page* MainPage(Program* pProgram) { return pProgram->GetMainPage(); }
    // The numbers of the frame's page windows, in their order.
    std::vector<int> Numbers() const;
    // Sends WM_CLOSE; true when the window is gone afterwards.
    bool Close(EditMDI* pWindow);

    qvtest::ScriptedServices services;
    QvFaultHandlerObj handler;
    qvtest::DialogDriver driver;
    EditorFrame* frame = nullptr;

private:
    QvFaultHandlerObj* m_pOldHandler = nullptr;
};
