// What the canvas tests share: a test MDI frame that is the designer's
// shell (recorded), the session's frame and menu services and the owner of
// the main frame's wrapper with the palette manager; a page window on its
// client with a test pane that places displays at given rectangles; and a
// program of the real model with blocks to show.
#pragma once

#include <gtest/gtest.h>
#include <owl/mdi.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/canvasservices.h>
#include <qvtest/testframe.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/displays.h"
#include "canvas/objchild.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvflthnd.h"

class TestPane;

class TestFrame : public qvtest::TestMDIFrame<qvtest::RecordingCanvasServices> {
public:
    TestFrame();

    // ShellServices: recorded, and handed to the pane as the frame's
    // broadcast does to every page window.
    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) override;
    // CanvasMenuServices: the menus shown, each with the number of
    // command updates seen before it.
    void ShowBlockMenu(UIObject* pBlock, POINT screen) override;
    void ShowPageMenu(POINT screen) override;

    TestPane* pane = nullptr;
    std::vector<std::string> menus;
};

// A page editor's stand-in: the block metrics, and displays placed where
// the test says.
class TestPane : public ObjectChild {
public:
    TestPane(TWindow* pParent, ShellServices& shell);
    TestPane(TWindow* pParent, ShellServices& shell, const PaneLayout& entry);
    int GetPaneType() override { return PANE_PAGE_CANVAS; }
    int IsEditor() override { return 1; }
    bool IsPageEditor() override { return true; }
    BlockMetrics GetBlockMetrics() override { return metrics; }
    void AddObjectDisplay(UIObject* pObject) override;
    // As the page editor: a segment's click selects its goto.
    int ClickSelect(UIObject* pObject, bool exclusive, int how) override;
    UIObject* CreateTextNote() override;
    int PasteAt(POINT canvas, int kind) override;
    void SetupWindow() override;
    // Drags and drops, logged; QueryDrop answers dropAnswer.
    int QueryDrop(DragContext& context, int x, int y) override;
    void BeginDrag(DragContext& context) override;
    void EndDrag(DragContext& context, bool cancelled) override;
    void Drop(DragContext& context, int x, int y) override;
    void Outline(DragContext& context, BandList& bands, int x, int y) override;
    int AddBlockFromPalette(PowerBlockIcon* pIcon, POINT canvas) override;
    int MoveObjects(DragContext& context, POINT canvas) override;
    int dropAnswer = DROP_NO_TARGET;

    // The scale of a character cell of that size.
    void UseCharCell(int width, int height) { SetScale(width, height); }
    PowerBlockObject* ShowBlock(PowerBlock* pBlock, RECT rect);
    GotoBlockObject* ShowConnector(PowerBlock* pBlock, int output, RECT rect);
    // A goto's segments as displays with their end handles; each segment's
    // rectangle is its line widened by 2 on each side.
    void ShowGoto(Goto* pGoto);
    DisplayObject* Add(DisplayObject* pDisplay);

    BlockMetrics metrics = {32, 14, 2, 4};
    std::vector<std::string> log;

private:
    std::vector<std::pair<UIObject*, RECT>> m_placed;  // what AddObjectDisplay shows again
};

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A block of the palette's type on the main page.
    PowerBlock* AddBlock(int type, const char* name, int x = 100, int y = 100);
    // Mouse messages at a pane point in pixels, with key flags.
    void Press(POINT p, UINT keys = 0);
    void Move(POINT p, UINT keys = MK_LBUTTON);
    void Release(POINT p, UINT keys = 0);
    void RightPress(POINT p, UINT keys = 0);
    void DoubleClick(POINT p, UINT keys = 0);
    bool HasCapture() const { return ::GetCapture() == pane->GetHandle(); }
    std::vector<std::string> Selected() const;

    qvtest::ScriptedServices services;
    QvFaultHandlerObj handler;
    qvtest::DialogDriver driver;
    TestFrame* frame = nullptr;  // owns the windows
    TMDIChild* window = nullptr;
    TestPane* pane = nullptr;
    std::unique_ptr<Program> program;
    Page* page = nullptr;

private:
    QvFaultHandlerObj* m_pOldHandler = nullptr;
};

// A white bitmap to draw displays on, one canvas unit a pixel.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    HDC Get() const { return m_hDC; }
    COLORREF At(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    // How many pixels of the rectangle have the colour.
    int Count(const RECT& area, COLORREF colour) const;

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

// The name of what a display shows.
std::string NameOfObject(const UIObject* pObject);
