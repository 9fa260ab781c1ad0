// What the page editor's tests share: a test MDI frame that is the
// designer's shell (recorded, its broadcasts handed to every page editor
// it holds), the session's frame and menu services and the main frame's
// wrapper with the palette manager; page windows with a page editor each;
// and a program of the real model.
#pragma once

#include <gtest/gtest.h>
#include <owl/mdi.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/editorservices.h>
#include <qvtest/testframe.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "canvas/displays.h"
#include "editor/editchild.h"
#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvflthnd.h"

class EditTestFrame : public qvtest::TestMDIFrame<qvtest::RecordingEditorServices> {
public:
    EditTestFrame();

    // Recorded, then handed to every page editor, as the frame's broadcast.
    void BroadcastUpdate(UIObject* pObject, int nCode, int nFlags) override;
    // Recorded, then handed to the test's hook when it has one.
    void SetStatusText(const char* lpszText, bool bError) override;
    void ShowBlockMenu(UIObject*, POINT) override { ++menus; }
    void ShowPageMenu(POINT) override { ++menus; }

    std::vector<EditChild*> editors;
    std::function<void(const char*)> onStatusText;
    int menus = 0;
};

// The editor with the order of its paintings and routings written down.
class LoggingEditChild : public EditChild {
public:
    using EditChild::EditChild;
    void GetOutputPoint(const PowerBlock& block, const char* pOutputName, long& x, long& y,
                        long& halfWidth) override;
    void PaintOn(HDC hDC, RECT rect) { Paint(hDC, true, rect); }
    ~LoggingEditChild() override;
    std::vector<std::string> log;
    // The area the last painting had to paint, in the pane's pixels.
    HRGN lastPainted = nullptr;

protected:
    void Paint(HDC hDC, bool erase, RECT& rect) override;
};

class EditTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A page window with an editor of the page (the program's main page
    // when none is given) of the program (the test's when none is given);
    // the editor is rebuilt.
    LoggingEditChild* OpenWindow(Page* pPage = nullptr, Program* pProgram = nullptr);
    // A block of the palette's type on the main page.
    PowerBlock* AddBlock(int type, const char* name, int x = 100, int y = 100, Page* pPage = nullptr);
    // A palette entry whose definition has at least (or, exactly) that many
    // outputs; null when the catalogue has none.
    PowerBlockIcon* FindIcon(int outputs, bool exactly);
    // Mouse messages at a pane point in pixels.
    void Press(POINT p, UINT keys = 0);
    void Move(POINT p, UINT keys = MK_LBUTTON);
    void Release(POINT p, UINT keys = 0);
    void RightPress(POINT p, UINT keys = 0);
    void DoubleClick(POINT p, UINT keys = 0);
    // The displays of a class that refer to the object in the editor.
    std::vector<DisplayObject*> DisplaysOf(UIObject* pObject, int displayClass, EditChild* pEditor = nullptr);
    // The pixel centre of a display.
    static POINT Centre(const DisplayObject& display);
    int CountBoxes() const { return static_cast<int>(driver.Records().size()); }

    qvtest::ScriptedServices services;
    QvFaultHandlerObj handler;
    qvtest::DialogDriver driver;
    EditTestFrame* frame = nullptr;  // owns the windows
    LoggingEditChild* editor = nullptr;
    std::unique_ptr<Program> program;
    Page* page = nullptr;

private:
    QvFaultHandlerObj* m_pOldHandler = nullptr;
};

// A white bitmap to draw on, one canvas unit a pixel.
class EditMemoryCanvas {
public:
    EditMemoryCanvas(int width, int height);
    ~EditMemoryCanvas();
    EditMemoryCanvas(const EditMemoryCanvas&) = delete;
    EditMemoryCanvas& operator=(const EditMemoryCanvas&) = delete;
    HDC Get() const { return m_hDC; }
    COLORREF At(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};
