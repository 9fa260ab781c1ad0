/*
 * Builds a working canvas for each test from a real frame, child window, pane and program, and
 * turns what happens on it into text that tests can compare. Mouse helpers send messages to the
 * pane, which changes the model or asks the shell; the frame records those requests and passes
 * object updates back to the pane, which may then make displays again. The pane remembers where
 * blocks were placed for that purpose. SetUp creates the windows before the program, and TearDown
 * removes them in the same order, so that no display outlives the blocks it shows. MemoryCanvas
 * lets a single display be drawn and its pixels counted without the screen.
 */
#include "canvasfixture.h"

#include <cstdio>

#include "canvas/updcodes.h"
#include "objects/icons.h"
#include "objects/textnote.h"
#include "qvimglst.h"

// ---- TestFrame ----

TestFrame::TestFrame() : TestMDIFrame(*new TMDIClient)
{
}

void TestFrame::BroadcastUpdate(UIObject* pObject, int nCode, int nFlags)
{
    // Recorded before the pane acts, so updates that the pane's reaction may cause come later in
    // the list. Until SetUp stores the pane, updates are just recorded.
    RecordingCanvasServices::BroadcastUpdate(pObject, nCode, nFlags);
    if (pane != nullptr)
        pane->UpdateObject(pObject, nCode, nFlags);
}

void TestFrame::ShowBlockMenu(UIObject* pBlock, POINT)
{
    // The count in the text lets a test check that commands were updated before the menu appeared,
    // as in "block Dial after 1 updates".
    menus.push_back("block " + NameOfObject(pBlock) + " after " + std::to_string(commandUpdates) + " updates");
}

void TestFrame::ShowPageMenu(POINT)
{
    menus.push_back("page after " + std::to_string(commandUpdates) + " updates");
}

// ---- TestPane ----

TestPane::TestPane(TWindow* pParent, ShellServices& shell)
    : ObjectChild(pParent, *FindLayoutEntry(PANE_PAGE_CANVAS), shell)
{
}

TestPane::TestPane(TWindow* pParent, ShellServices& shell, const PaneLayout& entry)
    : ObjectChild(pParent, entry, shell)
{
}

void TestPane::SetupWindow()
{
    ObjectChild::SetupWindow();
    // Set after the base class has done its own setup, so that tests start from this zoom.
    SetZoom(100, 11);
}

// The one way by which the Show methods put a display on the pane. It returns the same pointer, so
// callers can cast it back to the type they made.
DisplayObject* TestPane::Add(DisplayObject* pDisplay)
{
    AddDisplay(pDisplay);
    InvalidateDisplay(*pDisplay);
    return pDisplay;
}

PowerBlockObject* TestPane::ShowBlock(PowerBlock* pBlock, RECT rect)
{
    // Remembered for AddObjectDisplay. Connectors are not, so after a removal a block comes back
    // and its connector does not. A block shown twice comes back twice.
    m_placed.push_back({pBlock, rect});
    return static_cast<PowerBlockObject*>(Add(new PowerBlockObject(this, pBlock, rect)));
}

GotoBlockObject* TestPane::ShowConnector(PowerBlock* pBlock, int output, RECT rect)
{
    // The index is not checked, so it must be one of the block's outputs. The same output may be
    // shown more than once at different places.
    auto* pConnector = static_cast<GotoBlock*>(&pBlock->GetGotoBlocks()[output]);
    return static_cast<GotoBlockObject*>(Add(new GotoBlockObject(this, pConnector, rect, pBlock)));
}

void TestPane::ShowGoto(Goto* pGoto)
{
    InsertArray& segments = pGoto->Segments();
    for (int i = 0; i < segments.Count(); ++i) {
        auto& s = static_cast<Segment&>(segments[i]);
        const long x1 = ModelToCanvasX(s.From_X), y1 = ModelToCanvasY(s.From_Y);
        const long x2 = ModelToCanvasX(s.To_X), y2 = ModelToCanvasY(s.To_Y);
        // A segment can run in either direction, so its ends are sorted first. One drawn from x =
        // 300 to x = 100 gets a rectangle from 98 to 302.
        const RECT line = {std::min(x1, x2) - 2, std::min(y1, y2) - 2, std::max(x1, x2) + 2, std::max(y1, y2) + 2};
        Add(new LineSegmentObject(this, &s, line, pGoto, s.IsHorizontal()));
        // The handle is a square of 6 around the segment's far end, so a goto has as many handles
        // as segments.
        Add(new LineBlockObject(this, &s, RECT{x2 - 3, y2 - 3, x2 + 3, y2 + 3}, pGoto));
    }
}

void TestPane::AddObjectDisplay(UIObject* pObject)
{
    // Logged before any choice is made, so a null object or one that was not placed still leaves a
    // line, "add -" for null.
    log.push_back("add " + NameOfObject(pObject));
    if (pObject != nullptr && pObject->isA() == ID_GOTO) {
        // Built from the segments as they are now, so a goto that was broken into more pieces gets
        // a display for each.
        ShowGoto(static_cast<Goto*>(pObject));
        return;
    }
    // Uses Add and not ShowBlock, which would append to the list being walked and break the loop.
    // The cast to a block holds because ShowBlock alone fills this list.
    for (const auto& placed : m_placed)
        if (placed.first == pObject)
            Add(new PowerBlockObject(this, static_cast<PowerBlock*>(pObject), placed.second));
}

int TestPane::ClickSelect(UIObject* pObject, bool exclusive, int how)
{
    // Exchanged before the base class sees it, so the selection holds the goto and Selected gives
    // "goto Done" whichever segment was clicked.
    if (pObject != nullptr && pObject->isA() == ID_SEGMENT)
        pObject = static_cast<Segment*>(pObject)->GetOwner();
    return ObjectChild::ClickSelect(pObject, exclusive, how);
}

UIObject* TestPane::CreateTextNote()
{
    log.push_back("create note");
    return nullptr;
}

int TestPane::PasteAt(POINT canvas, int kind)
{
    log.push_back("paste " + std::to_string(kind) + " at " + std::to_string(canvas.x) + "," +
                  std::to_string(canvas.y));
    // Unlike the drop handlers below, this one goes on to the real work after logging.
    return ObjectChild::PasteAt(canvas, kind);
}

namespace {

std::string PointText(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

int TestPane::QueryDrop(DragContext&, int, int)
{
    // The test sets the answer beforehand, whatever is dragged and wherever it is.
    return dropAnswer;
}

void TestPane::BeginDrag(DragContext& context)
{
    log.push_back("begin drag of " + NameOfObject(context.dragged->GetObject()));
}

void TestPane::EndDrag(DragContext&, bool cancelled)
{
    log.push_back(cancelled ? "end drag cancelled" : "end drag");
}

void TestPane::Drop(DragContext&, int x, int y)
{
    log.push_back("drop at " + PointText(x, y));
}

void TestPane::Outline(DragContext&, BandList&, int x, int y)
{
    log.push_back("outline at " + PointText(x, y));
}

int TestPane::AddBlockFromPalette(PowerBlockIcon* pIcon, POINT canvas)
{
    log.push_back(std::string("add ") + pIcon->GetName() + " at " + PointText(canvas.x, canvas.y));
    // Reports success without making a block, so tests see the request and the model stays
    // unchanged. MoveObjects does the same.
    return 1;
}

int TestPane::MoveObjects(DragContext& context, POINT canvas)
{
    log.push_back("move " + NameOfObject(context.dragged->GetObject()) + " to " + PointText(canvas.x, canvas.y));
    return 1;
}

// ---- CanvasTest ----

void CanvasTest::SetUp()
{
    // The block icons' bitmaps live in the bitmap module.
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    // The handler is global to the process and the fixture's own one dies with the fixture, so the
    // old one is kept for TearDown.
    m_pOldHandler = GetFaultHandler();
    SetFaultHandler(&handler);
    // The image lists are global and outlast a test, so the first test creates them and later ones
    // find them.
    if (m_pResizedIconIL == nullptr)
        CreatePaletteImageLists();
    frame = new TestFrame;
    // A failed assertion here skips the test's body, but TearDown still runs. The pointers start
    // as null so that it can cope with a half-built fixture.
    ASSERT_TRUE(frame->Create());
    frame->Show(SW_SHOWNORMAL);
    window = new TMDIChild(*frame->GetClientWindow(), "Main");
    window->Attr.X = 0;
    window->Attr.Y = 0;
    window->Attr.W = 800;
    window->Attr.H = 600;
    ASSERT_TRUE(window->Create());
    pane = new TestPane(window, *frame);
    ASSERT_TRUE(pane->Create());
    // Connected before the program is made, so the pane also hears updates sent while the page is
    // filled.
    frame->pane = pane;
    program = std::make_unique<Program>(*frame, "Untitled", 0);
    page = new Page(program.get(), "Main", 0, 0);
    program->AddPage(page);
    ASSERT_EQ(page->AddDefaultBlocks(), 1);
}

void CanvasTest::TearDown()
{
    ::ReleaseCapture();
    // Takes the pane and its displays with it. They point to blocks of the program, which is why
    // the program goes after the frame.
    delete frame;
    program.reset();
    SetFaultHandler(m_pOldHandler);
    services.Unregister();
    if (services.qvbmp != nullptr)
        ::FreeLibrary(services.qvbmp);
}

// Returns null for a type the palette lacks. The checks are EXPECT because the fatal kind needs a
// void function, so a block without a handle is reported as a failure but still added and
// returned.
PowerBlock* CanvasTest::AddBlock(int type, const char* name, int x, int y)
{
    PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(type);
    EXPECT_NE(pIcon, nullptr) << type;
    if (pIcon == nullptr)
        return nullptr;
    page->Activate();
    int error = 0;
    auto* pBlock = new PowerBlock(page, name, pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
    EXPECT_NE(pBlock->GetHandle(), 0u) << name;
    page->AddPowerBlock(pBlock);
    return pBlock;
}

void CanvasTest::Press(POINT p, UINT keys)
{
    // SendMessage returns after the pane has handled the message, so a test can check the result
    // on its next line.
    pane->SendMessage(WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

void CanvasTest::Move(POINT p, UINT keys)
{
    // The default is a drag with the left button down; pass 0 to hover.
    pane->SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y));
}

void CanvasTest::Release(POINT p, UINT keys)
{
    // No button flag is added, as Windows reports the left button as already up in this message.
    pane->SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
}

void CanvasTest::RightPress(POINT p, UINT keys)
{
    pane->SendMessage(WM_RBUTTONDOWN, keys | MK_RBUTTON, MAKELPARAM(p.x, p.y));
}

void CanvasTest::DoubleClick(POINT p, UINT keys)
{
    // Sends the double-click message alone, without the press and release that Windows would send
    // before it. Tests rely on that to keep the number of earlier clicks exact.
    pane->SendMessage(WM_LBUTTONDBLCLK, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

std::vector<std::string> CanvasTest::Selected() const
{
    std::vector<std::string> names;
    for (ListIterator it(pane->GetSelection()); it;)
        names.push_back(NameOfObject(static_cast<UIObject*>(&it++)));
    return names;
}

// These texts are what tests compare, so a change here alters expected values. Types without a
// case, segments among them, give "object" and their number.
std::string NameOfObject(const UIObject* pObject)
{
    if (pObject == nullptr)
        return "-";
    switch (pObject->isA()) {
    case ID_POWERBLOCK:
        return static_cast<const PowerBlock*>(pObject)->GetName();
    case ID_GOTO:
        return std::string("goto ") + static_cast<const Goto*>(pObject)->GetOutputName();
    case ID_GOTOBLOCK:
        return std::string("output ") + static_cast<const GotoBlock*>(pObject)->GetOutputName();
    case ID_TEXTNOTE:
        return "note";
    default:
        return "object " + std::to_string(pObject->isA());
    }
}

// ---- MemoryCanvas ----

MemoryCanvas::MemoryCanvas(int width, int height)
{
    HDC hScreen = ::GetDC(nullptr);
    m_hDC = ::CreateCompatibleDC(hScreen);
    m_hBitmap = ::CreateCompatibleBitmap(hScreen, width, height);
    ::ReleaseDC(nullptr, hScreen);
    m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    // The contents of a new bitmap are undefined, so it is filled to make every pixel that a
    // display leaves alone read as white.
    RECT all = {0, 0, width, height};
    ::FillRect(m_hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

MemoryCanvas::~MemoryCanvas()
{
    ::SelectObject(m_hDC, m_hOld);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hDC);
}

// The right and bottom edges are excluded, so a rectangle from 22 to 30 covers 8 pixels a side. An
// empty one gives 0, and points outside the bitmap match no real colour. The match is exact, with
// no tolerance.
int MemoryCanvas::Count(const RECT& area, COLORREF colour) const
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += At(x, y) == colour ? 1 : 0;
    return n;
}
