/*
 * Gives each page editor test a real frame, program, page and editor pane, and takes them down
 * again. SetUp builds them in that order because each one needs the one before, and OpenWindow
 * puts each new editor in the frame's list, through which broadcast updates reach it. The mouse
 * helpers send messages straight to the fixture's own editor, so its reaction has run by the time
 * they return. The memory canvas is independent of the fixture.
 */
#include "editfixture.h"

#include <algorithm>

#include "canvas/updcodes.h"
#include "objects/icons.h"
#include "objects/layout.h"
#include "qvimglst.h"

// ---- EditTestFrame ----

EditTestFrame::EditTestFrame() : TestMDIFrame(*new TMDIClient)
{
}

void EditTestFrame::BroadcastUpdate(UIObject* pObject, int nCode, int nFlags)
{
    RecordingEditorServices::BroadcastUpdate(pObject, nCode, nFlags);
    // The list must stay as it is during this loop: a push_back from OpenWindow may move the
    // vector's storage under the iterators.
    for (EditChild* pEditor : editors)
        pEditor->UpdateObject(pObject, nCode, nFlags);
}

void EditTestFrame::SetStatusText(const char* lpszText, bool bError)
{
    RecordingEditorServices::SetStatusText(lpszText, bError);
    if (onStatusText)
        onStatusText(lpszText != nullptr ? lpszText : "");
}

// ---- LoggingEditChild ----

void LoggingEditChild::GetOutputPoint(const PowerBlock& block, const char* pOutputName, long& x, long& y,
                                      long& halfWidth)
{
    log.push_back(std::string("route ") + block.GetName() + " " + pOutputName);
    EditChild::GetOutputPoint(block, pOutputName, x, y, halfWidth);
}

LoggingEditChild::~LoggingEditChild()
{
    if (lastPainted != nullptr)
        ::DeleteObject(lastPainted);
}

void LoggingEditChild::Paint(HDC hDC, bool erase, RECT& rect)
{
    log.push_back("paint");
    // The context's system region is the window's visible part of the
    // update region, in screen pixels.
    if (lastPainted == nullptr)
        lastPainted = ::CreateRectRgn(0, 0, 0, 0);
    // GetRandomRgn returns 1 only when it has filled the region; otherwise the region is emptied
    // so that the area of an earlier painting does not linger. With the client area at screen
    // (200, 150), a left edge of 210 is stored as 10.
    if (::GetRandomRgn(hDC, lastPainted, SYSRGN) == 1) {
        POINT origin = {0, 0};
        ::ClientToScreen(GetHandle(), &origin);
        ::OffsetRgn(lastPainted, -origin.x, -origin.y);
    } else {
        ::SetRectRgn(lastPainted, 0, 0, 0, 0);
    }
    EditChild::Paint(hDC, erase, rect);
}

// ---- EditTest ----

void EditTest::SetUp()
{
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    m_pOldHandler = GetFaultHandler();
    SetFaultHandler(&handler);
    if (m_pResizedIconIL == nullptr)
        CreatePaletteImageLists();
    frame = new EditTestFrame;
    ASSERT_TRUE(frame->Create());
    frame->Show(SW_SHOWNORMAL);
    program = std::make_unique<Program>(*frame, "Untitled", 0);
    page = new Page(program.get(), "Main", 0, 0);
    program->AddPage(page);
    ASSERT_EQ(page->AddDefaultBlocks(), 1);
    editor = OpenWindow();
    ASSERT_NE(editor, nullptr);
}

void EditTest::TearDown()
{
    ::ReleaseCapture();
    // The frame owns the windows, so the editors go before the program whose objects they show. A
    // fatal assertion in SetUp still leads here, and both deletions accept null.
    delete frame;
    program.reset();
    // The handler is a member of this fixture, so it must be out of use before the fixture is
    // destroyed.
    SetFaultHandler(m_pOldHandler);
    services.Unregister();
    if (services.qvbmp != nullptr)
        ::FreeLibrary(services.qvbmp);
}

LoggingEditChild* EditTest::OpenWindow(Page* pPage, Program* pProgram)
{
    if (pPage == nullptr)
        pPage = page;
    if (pProgram == nullptr)
        pProgram = program.get();
    auto* window = new TMDIChild(*frame->GetClientWindow(), pPage->GetName());
    window->Attr.X = 0;
    window->Attr.Y = 0;
    window->Attr.W = 860;
    window->Attr.H = 620;
    if (!window->Create())
        return nullptr;
    auto* pEditor = new LoggingEditChild(window, *FindLayoutEntry(PANE_PAGE_CANVAS), pProgram, pPage, *frame);
    if (!pEditor->Create())
        return nullptr;
    frame->editors.push_back(pEditor);
    // The editor is already in the frame's list, so updates broadcast during the rebuild reach it
    // too. The pending paint is then forced, so that it does not turn up in the log in the middle
    // of a test.
    pEditor->Rebuild();
    ::UpdateWindow(pEditor->GetHandle());
    return pEditor;
}

PowerBlock* EditTest::AddBlock(int type, const char* name, int x, int y, Page* pPage)
{
    if (pPage == nullptr)
        pPage = page;
    PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(type);
    EXPECT_NE(pIcon, nullptr) << type;
    if (pIcon == nullptr)
        return nullptr;
    // The model's create call takes no page, so the right page has to be current before the block
    // is built.
    pPage->Activate();
    int error = 0;
    auto* pBlock = new PowerBlock(pPage, name, pIcon->GetInfo(), pIcon, x, y, &error, 0, 0, nullptr);
    EXPECT_NE(pBlock->GetHandle(), 0u) << name;
    pPage->AddPowerBlock(pBlock);
    return pBlock;
}

PowerBlockIcon* EditTest::FindIcon(int outputs, bool exactly)
{
    // Palette order decides: once pFound is set, later matches are passed over. Asking for 2
    // accepts a definition with 3 exits unless exactly is true.
    PowerBlockIcon* pFound = nullptr;
    ForEachIn<GroupIcon>(frame->GetBlockPalette().GetGroups(), [&](GroupIcon& group) {
        ForEachIn<PowerBlockIcon>(group.GetIcons(), [&](PowerBlockIcon& icon) {
            const int n = icon.GetInfo() != nullptr ? icon.GetInfo()->ExitCount : 0;
            if (pFound == nullptr && icon.GetInfo()->BlockType > 0 && (exactly ? n == outputs : n >= outputs))
                pFound = &icon;
        });
    });
    return pFound;
}

void EditTest::Press(POINT p, UINT keys)
{
    editor->SendMessage(WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

void EditTest::Move(POINT p, UINT keys)
{
    editor->SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y));
}

void EditTest::Release(POINT p, UINT keys)
{
    editor->SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
}

void EditTest::RightPress(POINT p, UINT keys)
{
    editor->SendMessage(WM_RBUTTONDOWN, keys | MK_RBUTTON, MAKELPARAM(p.x, p.y));
}

void EditTest::DoubleClick(POINT p, UINT keys)
{
    editor->SendMessage(WM_LBUTTONDBLCLK, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

std::vector<DisplayObject*> EditTest::DisplaysOf(UIObject* pObject, int displayClass, EditChild* pEditor)
{
    if (pEditor == nullptr)
        pEditor = editor;
    std::vector<DisplayObject*> found;
    DisplayList& layers = pEditor->GetLayers();
    for (int layer = 0; layer < layers.GetCount(); ++layer) {
        InsertArray& displays = layers.Layer(layer);
        for (int i = 0; i < displays.Count(); ++i) {
            auto& display = static_cast<DisplayObject&>(displays[i]);
            // refersTo reaches further than the display's own object: a block also finds its
            // connectors, and a goto its line segments.
            if (display.isA() == displayClass && display.refersTo(pObject))
                found.push_back(&display);
        }
    }
    return found;
}

POINT EditTest::Centre(const DisplayObject& display)
{
    const RECT& r = display.GetRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// ---- EditMemoryCanvas ----

EditMemoryCanvas::EditMemoryCanvas(int width, int height)
{
    HDC hScreen = ::GetDC(nullptr);
    m_hDC = ::CreateCompatibleDC(hScreen);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // would give a bitmap without colours.
    m_hBitmap = ::CreateCompatibleBitmap(hScreen, width, height);
    ::ReleaseDC(nullptr, hScreen);
    m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    RECT all = {0, 0, width, height};
    ::FillRect(m_hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

EditMemoryCanvas::~EditMemoryCanvas()
{
    ::SelectObject(m_hDC, m_hOld);
    ::DeleteObject(m_hBitmap);
    ::DeleteDC(m_hDC);
}
