// Drags on the page as a user makes them in the running designer: a block
// from the palette window's block pane, a stub's label and a block of the
// page, each pressed, moved and let go with the mouse, with the real main
// frame's image drag and the palette manager's drag beside them; and the
// tool strip's divider pen from the start.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "canvas/bands.h"
#include "canvas/displays.h"
#include "canvas/dispobj.h"
#include "canvas/scrollbar.h"
#include "canvas/statline.h"
#include "dialogs/namepbids.h"
#include "editor/editchild.h"
#include "editor/iconbox.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "editor/palettepanes.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvintabw.h"
#include "qvmnfrm.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "placeblock.h"
#include "shelltest.h"
#include "uirsrc.h"

namespace {

constexpr int kAnnouncement = 393;
constexpr int kMenu = 402;

LPARAM PointParam(POINT p)
{
    return MAKELPARAM(p.x, p.y);
}

class PageDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(run.Frame(), nullptr);
        // The name dialog of a new block takes the next name of the list.
        driver.OnDialog([this](HWND hDlg, const qvtest::BoxRecord& record) {
            if (record.caption.rfind("Add ", 0) != 0 || names.empty())
                return 0;
            ::SetDlgItemTextA(hDlg, IDC_NAMEPB_NAME, names.front().c_str());
            names.erase(names.begin());
            return IDOK;
        });
        Frame().NewLocalProgram();
        ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
        window = Frame().GetPageWindows()[0];
        program = window->GetProgram();
        page = window->GetPage();
        editor = window->FindPane<EditChild>();
        ASSERT_NE(editor, nullptr);
        palette = Frame().GetPaletteWindow();
        ASSERT_NE(palette, nullptr);
        blocks = palette->GetBlockPane();
        ASSERT_NE(blocks, nullptr);
        // The palette window on the left, the page window beside it, as a
        // user who drags from the palette has them.
        const HWND hClient = Frame().GetClientWindow()->GetHandle();
        ::SendMessageA(hClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(window->GetHandle()), 0);
        RECT client;
        ::GetClientRect(hClient, &client);
        ::MoveWindow(palette->GetHandle(), 0, 0, 200, client.bottom, TRUE);
        ::MoveWindow(window->GetHandle(), 200, 0, client.right - 200, client.bottom, TRUE);
        Frame().ActivatePageWindow(window);
        ShowGroupOf(kAnnouncement);
        run.Pump();
    }
    void TearDown() override
    {
        if (program != nullptr)
            program->ClearModified();
        run.Exit();
    }

    UIMDIFrame& Frame() { return *run.Frame(); }
    void Command(UINT id)
    {
        ::SendMessageA(Frame().GetHandle(), WM_COMMAND, id, 0);
        run.Pump();
    }
    static int Count(Page* pPage) { return pPage->GetBlocks().getItemsInContainer(); }
    PowerBlock* Named(const char* name) const
    {
        PowerBlock* pFound = nullptr;
        for (ListIterator it(page->GetBlocks()); it;) {
            auto& block = static_cast<PowerBlock&>(it++);
            if (std::string(block.GetName()) == name)
                pFound = &block;
        }
        return pFound;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& record : driver.Records())
            texts.push_back(record.caption + " | " + record.text);
        return texts;
    }
    // The block pane shows the group that holds the type.
    void ShowGroupOf(int type)
    {
        for (ListIterator it(palette->GetGroupPane()->GetGroups()); it;) {
            auto& group = static_cast<GroupIcon&>(it++);
            if (group.FindPowerBlockIcon(type) != nullptr) {
                palette->SelectGroup(&group);
                return;
            }
        }
        ADD_FAILURE() << "no group holds " << type;
    }
    // The centre of the object's display in the pane, in the pane's pixels.
    static POINT CentreOf(ObjectChild& pane, UIObject* pObject, int displayClass)
    {
        DisplayObject* pDisplay = pane.FindDisplay(pObject, displayClass);
        EXPECT_NE(pDisplay, nullptr) << displayClass;
        if (pDisplay == nullptr)
            return {0, 0};
        const RECT r = pane.CanvasToDevice(pDisplay->GetRect());
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The centre of a palette icon's image, where a user presses it.
    static POINT GripOf(ObjectChild& pane, PowerBlockIcon* pIcon)
    {
        DisplayObject* pDisplay = pane.FindDisplay(pIcon, ID_POWERBLOCKICONOBJECT);
        EXPECT_NE(pDisplay, nullptr);
        if (pDisplay == nullptr)
            return {0, 0};
        const RECT r = pane.CanvasToDevice(pDisplay->outlineRect());
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A point of the target pane (its pixels) in the source pane's pixels.
    static POINT Across(ObjectChild& from, ObjectChild& to, POINT p)
    {
        ::ClientToScreen(to.GetHandle(), &p);
        ::ScreenToClient(from.GetHandle(), &p);
        return p;
    }
    // Pressed at the start, moved past the 4-pixel threshold, moved over
    // the target point and let go there, all in the source pane's pixels.
    void Drag(ObjectChild& from, POINT start, POINT end, bool release = true)
    {
        from.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(start));
        from.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, PointParam({start.x + 6, start.y + 2}));
        from.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, PointParam({end.x - 3, end.y}));
        from.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, PointParam(end));
        if (release)
            from.SendMessage(WM_LBUTTONUP, 0, PointParam(end));
        run.Pump();
    }
    // A drag from the docked palette of the palette manager, let go over
    // the palette itself: nothing is added, and the manager's drag item
    // is the first block of its list that is not of the type.
    int PaletteManagerDrag(int notType)
    {
        return PaletteManagerDrag([notType](int type) { return type != notType; }, nullptr, {0, 0});
    }
    // A drag of the first block of the palette manager's list that matches,
    // let go over the palette, or over the target with the icon's top-left
    // corner at the target's point; the block's type, 0 when none matched.
    // With pointerAt, the pointer (not the icon's corner) is let go at the
    // target's point; beforeRelease runs with the mouse over it.
    int PaletteManagerDrag(const std::function<bool(int)>& match, ObjectChild* target, POINT at,
                           bool pointerAt = false, const std::function<void()>& beforeRelease = nullptr)
    {
        auto* pTabs = dynamic_cast<QvInTabWnd*>(Frame().GetPaletteManager().GetInnerWnd());
        EXPECT_NE(pTabs, nullptr);
        if (pTabs == nullptr)
            return 0;
        const HWND hList = pTabs->m_pListCtrl->m_hWnd;
        const int count = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
        int index = -1;
        int type = 0;
        for (int i = 0; i < count && index < 0; ++i) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            ::SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            auto* pIcon = reinterpret_cast<PowerBlockIcon*>(item.lParam);
            if (pIcon != nullptr && match(pIcon->GetInfo()->BlockType)) {
                index = i;
                type = pIcon->GetInfo()->BlockType;
            }
        }
        EXPECT_GE(index, 0) << "the palette manager lists the block";
        if (index < 0)
            return 0;
        POINT pos = {0, 0};
        ::SendMessageA(hList, LVM_GETITEMPOSITION, index, reinterpret_cast<LPARAM>(&pos));
        NMLISTVIEW nm = {};
        nm.hdr.hwndFrom = hList;
        nm.hdr.idFrom = QvInTabWnd::kListId;
        nm.hdr.code = static_cast<UINT>(LVN_BEGINDRAG);
        nm.iItem = index;
        nm.ptAction = {pos.x + 8, pos.y + 8};
        ::SendMessageA(pTabs->m_hWnd, WM_NOTIFY, QvInTabWnd::kListId, reinterpret_cast<LPARAM>(&nm));
        EXPECT_TRUE(pTabs->IsDragging());
        POINT end = {pos.x + 20, pos.y + 8};
        if (target != nullptr) {
            // The frame takes the icon's corner from the mouse less the hot spot.
            POINT hot = {0, 0};
            ::ImageList_GetDragImage(nullptr, &hot);
            end = pointerAt ? at : POINT{at.x + hot.x, at.y + hot.y};
            ::ClientToScreen(target->GetHandle(), &end);
            ::ScreenToClient(pTabs->m_hWnd, &end);
        }
        ::SendMessageA(pTabs->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
        if (beforeRelease)
            beforeRelease();
        ::SendMessageA(pTabs->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
        run.Pump();
        return type;
    }
    // The block pane's "Announcement" (or the type's block) dragged onto
    // the editor's point.
    void DragFromBlockPane(EditChild& target, POINT at, bool release = true, int type = kAnnouncement)
    {
        PowerBlockIcon* pIcon = run.app->GetBlockPalette().FindPowerBlockIcon(type);
        ASSERT_NE(pIcon, nullptr);
        const POINT start = GripOf(*blocks, pIcon);
        Drag(*blocks, start, Across(*blocks, target, at), release);
    }

    // A second window of the page, the two side by side right of the
    // palette window; null when none opened.
    EditMDI* OpenSecondWindowBeside()
    {
        EditMDI* second = Frame().OpenPageWindow(program, page);
        if (second == nullptr)
            return nullptr;
        const HWND hClient = Frame().GetClientWindow()->GetHandle();
        ::SendMessageA(hClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(second->GetHandle()), 0);
        RECT client;
        ::GetClientRect(hClient, &client);
        const int half = (client.right - 200) / 2;
        ::MoveWindow(window->GetHandle(), 200, 0, half, client.bottom, TRUE);
        ::MoveWindow(second->GetHandle(), 200 + half, 0, half, client.bottom, TRUE);
        return second;
    }
    // A point of the block's icon near its top left, where no line of the
    // page crosses it.
    POINT IconGrip(PowerBlock& block)
    {
        auto* pDisplay = static_cast<PowerBlockObject*>(editor->FindDisplay(&block, ID_POWERBLOCKOBJECT));
        EXPECT_NE(pDisplay, nullptr);
        if (pDisplay == nullptr)
            return {0, 0};
        const RECT r = editor->CanvasToDevice(pDisplay->GetIconRect());
        return {r.left + 5, r.top + 5};
    }
    // The block pane scrolled with its bar, as a user does, until the
    // type's icon shows whole.
    void ShowInBlockPane(int type)
    {
        PowerBlockIcon* pIcon = run.app->GetBlockPalette().FindPowerBlockIcon(type);
        ScrollBar* pBar = blocks->GetScrollBarPane(false);
        ASSERT_TRUE(pIcon != nullptr && pBar != nullptr);
        const HWND hControl = pBar->GetControl()->GetHandle();
        RECT client;
        ::GetClientRect(blocks->GetHandle(), &client);
        // An icon knows where its image stands once it is drawn.
        run.Pump();
        for (int i = 0; i < 20 && CentreOf(*blocks, pIcon, ID_POWERBLOCKICONOBJECT).y > client.bottom / 2; ++i) {
            pBar->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(hControl));
            run.Pump();
        }
        ASSERT_GT(GripOf(*blocks, pIcon).y, 0);
        ASSERT_LT(GripOf(*blocks, pIcon).y, client.bottom);
    }
    // The displays of the block in the pane that stand off the page (its
    // canvas left or top below 0: outputs, branch, name label, icon), and
    // how many outputs it shows.
    std::vector<std::string> OffThePage(EditChild& pane, PowerBlock& block, int& outputs) const
    {
        std::vector<std::string> off;
        outputs = 0;
        for (ListIterator it(block.GetDisplays()); it;) {
            auto& display = static_cast<DisplayObject&>(it++);
            if (display.GetCanvas() != &pane)
                continue;
            if (display.isA() == ID_GOTOBLOCKOBJECT)
                ++outputs;
            const RECT& r = display.GetRect();
            // Left of the icon only the labels reach, as a move to the
            // left edge (rule of 20) lets them.
            const long left = display.isA() == ID_POWERBLOCKOBJECT
                                  ? static_cast<PowerBlockObject&>(display).GetIconRect().left
                                  : r.left;
            if (left < 0 || r.top < 0)
                off.push_back(std::to_string(display.isA()) + " at " + std::to_string(r.left) + "," +
                              std::to_string(r.top));
        }
        return off;
    }

    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    std::vector<std::string> names;
    EditMDI* window = nullptr;
    Program* program = nullptr;
    Page* page = nullptr;
    EditChild* editor = nullptr;
    PaletteMDI* palette = nullptr;
    PowerBlockPaletteChild* blocks = nullptr;
};

TEST_F(PageDrag, ABlockDraggedFromTheBlockPaneAddsItsOwnType)
{
    const struct {
        const char* name;
        bool afterManagerDrag;  // a drag from the palette manager came first
    } rows[] = {{"Greeting", false}, {"Welcome", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.afterManagerDrag) {
            ASSERT_NE(PaletteManagerDrag(kAnnouncement), 0);
        }
        driver.Clear();
        names = {row.name};
        const int before = Count(page);
        DragFromBlockPane(*editor, {300, 200});
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Add Announcement Block | Enter block name:"})
            << "only the name is asked";
        ASSERT_EQ(Count(page), before + 1);
        PowerBlock* pAdded = Named(row.name);
        ASSERT_NE(pAdded, nullptr);
        EXPECT_EQ(pAdded->GetType(), kAnnouncement);
        EXPECT_EQ(GetBandList().GetCount(), 0) << "no outline left behind";
        EXPECT_EQ(GetBandList().GetCanvas(), nullptr);
        EXPECT_EQ(blocks->GetMode(), MODE_IDLE);
        EXPECT_NE(::GetCapture(), blocks->GetHandle());
        EXPECT_STRNE(Frame().GetStatusLine()->GetText(), "Dragging new Block...") << "the hint ends with the drag";
    }
}

TEST_F(PageDrag, ABlockPaneDragCancelledOverThePageLeavesNoOutline)
{
    const int before = Count(page);
    DragFromBlockPane(*editor, {300, 200}, false);
    ASSERT_EQ(blocks->GetMode(), MODE_DRAGGING);
    EXPECT_EQ(GetBandList().GetCanvas(), editor) << "the outline follows the mouse onto the page";
    ASSERT_STREQ(Frame().GetStatusLine()->GetText(), "Dragging new Block...");
    blocks->CancelDrag();
    EXPECT_EQ(blocks->GetMode(), MODE_IDLE);
    EXPECT_STREQ(Frame().GetStatusLine()->GetText(), "");
    EXPECT_EQ(GetBandList().GetCount(), 0);
    EXPECT_EQ(Count(page), before);
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(PageDrag, AStubsLabelLetGoOnThePageIsRefusedAndAddsNothing)
{
    run.app->SetOption(UIOPT_AUTO_NAME, true);
    run.app->SetOption(UIOPT_LABEL_STUB_GOTOS, true);
    PowerBlock* a = PlaceBlock(run, page, kAnnouncement, "Alpha", 300, 150);
    PowerBlock* b = PlaceBlock(run, page, kAnnouncement, "Bravo", 300, 450);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    Goto* line = a->Connect(b, a->GetInfo()->Exits[0].Label, false);
    ASSERT_NE(line, nullptr);
    Frame().BroadcastUpdate(line, UPDATE_ADD, 0);
    editor->ClearSelection();
    editor->ClickSelect(line, true, 1);
    ::SendMessageA(Frame().GetHandle(), WM_COMMAND, CM_STUB_LINE, 0);
    ASSERT_TRUE(line->TestFlags(GF_LABELLED));
    run.Pump();
    // A drag from the palette manager leaves its item behind it.
    ASSERT_NE(PaletteManagerDrag(0), 0);
    driver.Clear();
    const int before = Count(page);
    const POINT label = CentreOf(*editor, line, ID_LINELABELOBJECT);
    Drag(*editor, label, {label.x + 80, label.y + 60});
    EXPECT_EQ(Count(page), before) << "a label adds no block";
    EXPECT_TRUE(driver.Records().empty());
    EXPECT_TRUE(line->TestFlags(GF_LABELLED));
    EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    EXPECT_EQ(GetBandList().GetCount(), 0);
}

TEST_F(PageDrag, ABlockDraggedOnItsPageMovesThroughTheFramesImageDrag)
{
    PowerBlock* a = PlaceBlock(run, page, kAnnouncement, "Alpha", 300, 150);
    ASSERT_NE(a, nullptr);
    run.Pump();
    ASSERT_NE(PaletteManagerDrag(kAnnouncement), 0);
    driver.Clear();
    const int before = Count(page);
    const long x = a->GetX();
    editor->ClearSelection();
    const POINT icon = CentreOf(*editor, a, ID_POWERBLOCKOBJECT);
    Drag(*editor, icon, {icon.x + 50, icon.y + 30});
    EXPECT_EQ(Count(page), before) << "moved, not added";
    EXPECT_GT(a->GetX(), x);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    EXPECT_EQ(::ImageList_GetDragImage(nullptr, nullptr), nullptr) << "the image drag ended";
}

// The pixels of an image of a list drawn through its mask over a colour no
// image has (the palette's own list would fill the mask with its
// background); the size first.
std::vector<unsigned long> DrawnImage(HIMAGELIST hList, int index)
{
    int cx = 0;
    int cy = 0;
    ::ImageList_GetIconSize(hList, &cx, &cy);
    std::vector<unsigned long> pixels = {static_cast<unsigned long>(cx), static_cast<unsigned long>(cy)};
    if (cx <= 0 || cy <= 0)
        return pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hDC, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    HBRUSH hBack = ::CreateSolidBrush(RGB(1, 254, 3));
    const RECT all = {0, 0, cx, cy};
    ::FillRect(hDC, &all, hBack);
    ::ImageList_Draw(hList, index, hDC, 0, 0, ILD_TRANSPARENT);
    ::GdiFlush();
    const auto* pPixel = static_cast<const DWORD*>(pBits);
    pixels.insert(pixels.end(), pPixel, pPixel + static_cast<size_t>(cx) * cy);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBack);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
    return pixels;
}

// A block dragged on its page shows its type's palette image at the page's
// zoom, as the palette draws it, at every zoom.
TEST_F(PageDrag, ABlockDraggedOnItsPageShowsItsTypesImageAtThePagesZoom)
{
    const struct {
        int type;
        int zoom;
        int step;
    } cases[] = {{kMenu, 100, 11}, {kAnnouncement, 100, 11}, {kMenu, 49, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.zoom);
        editor->SetZoom(c.zoom, c.step);
        Frame().ActivatePageWindow(window);
        PowerBlock* pBlock = PlaceBlock(run, page, c.type, ("Dragged" + std::to_string(c.zoom) + "_" +
                                                            std::to_string(c.type)).c_str(), 200, 150);
        ASSERT_NE(pBlock, nullptr);
        run.Pump();
        editor->ClearSelection();
        const POINT icon = CentreOf(*editor, pBlock, ID_POWERBLOCKOBJECT);
        const POINT end = {icon.x + 40, icon.y + 30};
        Drag(*editor, icon, end, false);
        HIMAGELIST hDragged = ::ImageList_GetDragImage(nullptr, nullptr);
        ASSERT_NE(hDragged, nullptr) << "no image drag";
        const std::vector<unsigned long> shown = DrawnImage(hDragged, 0);
        const std::vector<unsigned long> palette =
            DrawnImage(m_pResizedIconIL->m_hImageList, BlockImageIndex(pBlock->GetType()));
        editor->SendMessage(WM_LBUTTONUP, 0, PointParam(end));
        run.Pump();
        ASSERT_GT(palette.size(), 2u);
        EXPECT_EQ(palette[0], static_cast<unsigned long>(40 * c.zoom / 100));
        EXPECT_TRUE(shown == palette) << "the drag shows another image than the palette's";
        EXPECT_EQ(::ImageList_GetDragImage(nullptr, nullptr), nullptr) << "the image drag ended";
    }
}

// The palette manager's drag, let go over the palette, is over: an image
// drag's move and end that reach the frame after it without a begin of
// their own, over the page, drop nothing of it (no block of its item, no
// name asked).
TEST_F(PageDrag, AnImageDragsEndAfterAPaletteManagerDragDropsNothingOfIt)
{
    ASSERT_NE(PaletteManagerDrag(0), 0);
    driver.Clear();
    names = {"Stale"};
    const int before = Count(page);
    POINT at = {300, 200};
    ::ClientToScreen(editor->GetHandle(), &at);
    ASSERT_EQ(::WindowFromPoint(at), editor->GetHandle());
    Frame().GetMainFrame().DragMove(0, at.x, at.y, nullptr);
    Frame().GetMainFrame().EndDrag(at.x, at.y, FALSE);
    run.Pump();
    EXPECT_EQ(Count(page), before);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_FALSE(program->IsModified());
}

TEST_F(PageDrag, ADropOnAnotherWindowMakesTheDragImagesAtItsZoom)
{
    EditMDI* second = OpenSecondWindowBeside();
    ASSERT_NE(second, nullptr);
    auto* other = second->FindPane<EditChild>();
    ASSERT_NE(other, nullptr);
    other->SetZoom(49, 5);
    Frame().ActivatePageWindow(window);
    run.Pump();
    auto iconSize = [] {
        int cx = 0;
        int cy = 0;
        ::ImageList_GetIconSize(m_pResizedIconIL->m_hImageList, &cx, &cy);
        return cx;
    };
    ASSERT_EQ(iconSize(), 40) << "at the first window's zoom";
    names = {"Zoomed"};
    DragFromBlockPane(*other, {60, 80});
    ASSERT_NE(Named("Zoomed"), nullptr);
    EXPECT_EQ(Frame().GetActivePageWindow(), second);
    EXPECT_EQ(iconSize(), 40 * 49 / 100);
}

// Ends the test program, saying what hung, when the guarded work has not
// returned within its limit: a hang fails the program (no summary) instead
// of holding the whole run. The limit is far above what the work takes.
class HangGuard {
public:
    HangGuard(const char* what, DWORD seconds) : m_what(what), m_ms(seconds * 1000)
    {
        m_done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_thread = ::CreateThread(nullptr, 0, &HangGuard::Watch, this, 0, nullptr);
    }
    ~HangGuard()
    {
        ::SetEvent(m_done);
        ::WaitForSingleObject(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        ::CloseHandle(m_done);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static DWORD WINAPI Watch(void* pParam)
    {
        auto* self = static_cast<HangGuard*>(pParam);
        if (::WaitForSingleObject(self->m_done, self->m_ms) == WAIT_OBJECT_0)
            return 0;
        std::fprintf(stderr, "HANG: %s did not return within %lu s\n", self->m_what, self->m_ms / 1000);
        std::fflush(stderr);
        ::TerminateProcess(::GetCurrentProcess(), 3);
        return 0;
    }
    const char* m_what;
    DWORD m_ms;
    HANDLE m_done = nullptr;
    HANDLE m_thread = nullptr;
};

// Two windows of one page, the other one zoomed out and rebuilt: a block
// dropped from the block pane onto either is added on its page, at each
// zoom step of the other window and at the page's top edge too.
TEST_F(PageDrag, ADropBesideAnotherWindowZoomedOutAndRebuiltEnds)
{
    EditMDI* second = OpenSecondWindowBeside();
    ASSERT_NE(second, nullptr);
    auto* other = second->FindPane<EditChild>();
    ASSERT_NE(other, nullptr);
    run.Pump();
    const struct {
        EditMDI* zoomed;  // zoomed out and rebuilt
        EditChild* target;
        long y;  // where the icon's top is let go
        int type;
        bool snap;
    } rows[] = {
        {second, editor, 200, kAnnouncement, true}, {second, other, 200, kAnnouncement, true},
        {window, other, 0, kMenu, true},            {second, editor, 0, kMenu, false},
        {second, other, 0, kMenu, false},
    };
    int n = 0;
    for (const auto& row : rows) {
        run.app->SetOption(UIOPT_SNAP_TO_GRID, row.snap);
        ShowGroupOf(row.type);
        ShowInBlockPane(row.type);
        for (const int outs : {1, 4, 7, 10}) {
            const std::string name = "Probe" + std::to_string(++n);
            SCOPED_TRACE(name);
            Frame().ActivatePageWindow(row.zoomed);
            Command(CM_ZOOM_NORMAL);
            for (int i = 0; i < outs; ++i)
                Command(CM_ZOOM_OUT);
            row.zoomed->RebuildPanes();
            run.Pump();
            names = {name};
            const int before = Count(page);
            {
                HangGuard guard("a drop beside a window zoomed out and rebuilt", 120);
                DragFromBlockPane(*row.target, {30 + 6 * outs, row.y}, true, row.type);
            }
            ASSERT_EQ(Count(page), before + 1) << ::testing::PrintToString(Boxes());
            PowerBlock* pAdded = Named(name.c_str());
            ASSERT_NE(pAdded, nullptr);
            int outputs = 0;
            EXPECT_EQ(OffThePage(*row.target, *pAdded, outputs), std::vector<std::string>{});
        }
    }
}

// A Menu block let go at the page's top edge, from the block pane, from the
// palette manager or moved there on its page, shows its icon, its labels
// and every output on the page: before, outputs stood above the page's top,
// out of reach of a click and of the scroll bar.
class TopEdgeDrop : public PageDrag {
protected:
    enum How { FromPane, FromPalette, Moved };

    // The block named, dropped with its icon's top at the page's top edge.
    PowerBlock* DropAtTop(How how, const char* name, long x)
    {
        // The name is asked, so the block has the one given.
        run.app->SetOption(UIOPT_AUTO_NAME, false);
        ShowGroupOf(kMenu);
        run.Pump();
        names = {name};
        switch (how) {
            case FromPane:
                ShowInBlockPane(kMenu);
                DragFromBlockPane(*editor, {x, 0}, true, kMenu);
                break;
            case FromPalette:
                EXPECT_EQ(PaletteManagerDrag([](int type) { return type == kMenu; }, editor, {x, 0}), kMenu);
                break;
            case Moved: {
                PowerBlock* pBlock = PlaceBlock(run, page, kMenu, name, x, 400);
                if (pBlock == nullptr)
                    return nullptr;
                // Every output it has shown, as a Menu of a new
                // application shows them.
                Array& connectors = pBlock->GetGotoBlocks();
                for (int i = 0; i < connectors.getItemsInContainer(); ++i)
                    static_cast<GotoBlock&>(connectors[i]).shown = 1;
                Frame().BroadcastUpdate(pBlock, UPDATE_REBUILD, 0);
                run.Pump();
                editor->ClearSelection();
                const POINT icon = CentreOf(*editor, pBlock, ID_POWERBLOCKOBJECT);
                Drag(*editor, icon, {icon.x, 0});
                break;
            }
        }
        return Named(name);
    }
};

TEST_F(TopEdgeDrop, EveryOutputOfABlockLetGoAtThePagesTopStaysOnThePage)
{
    const struct {
        How how;
        const char* name;
    } rows[] = {{FromPane, "FromPane"}, {FromPalette, "FromPalette"}, {Moved, "Moved"}};
    RECT client;
    ::GetClientRect(editor->GetHandle(), &client);
    long x = 20;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Side by side across the page.
        x += client.right / 4;
        PowerBlock* pBlock = DropAtTop(row.how, row.name, x - 60);
        ASSERT_NE(pBlock, nullptr);
        EXPECT_EQ(pBlock->GetType(), kMenu);
        int outputs = 0;
        EXPECT_EQ(OffThePage(*editor, *pBlock, outputs), std::vector<std::string>{});
        EXPECT_GE(outputs, 3) << "a Menu block shows its outputs";
        // Within reach: the page is not scrolled, and the block stands near
        // its top rather than anywhere lower.
        EXPECT_LT(CentreOf(*editor, pBlock, ID_POWERBLOCKOBJECT).y, 200);
    }
}

TEST_F(TopEdgeDrop, ScreenshotOfAMenuBlockLetGoAtThePagesTop)
{
    RECT client;
    ::GetClientRect(editor->GetHandle(), &client);
    PowerBlock* pBlock = DropAtTop(FromPalette, "Menu1", client.right / 3);
    ASSERT_NE(pBlock, nullptr);
    int outputs = 0;
    EXPECT_EQ(OffThePage(*editor, *pBlock, outputs), std::vector<std::string>{});
    run.Pump();
    qvtest::SaveScreenshot("shell_menu_dropped_at_top", Frame().GetHandle());
}

// Esc pressed through the frame's pump, as a user presses it during a drag.
void PressEscape(ShellRun& run, HWND hFallback)
{
    HWND hFocus = ::GetFocus();
    const HWND hTo = hFocus != nullptr ? hFocus : hFallback;
    ::PostMessageA(hTo, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageA(hTo, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    run.Pump();
}

// A block let go at every height of the page's top band, where the pointer
// is on the page and the image's top above it, from the palette manager or
// moved on its page: it is added (or moved) on the page under the pointer,
// whole, and its image leaves the screen. Let go just above the page, the
// drop is refused, said so on the status line, and leaves no image.
TEST_F(TopEdgeDrop, ADropAtEveryHeightOfTheTopBandGoesWhereThePointerIs)
{
    run.app->SetOption(UIOPT_AUTO_NAME, false);
    ShowGroupOf(kMenu);
    run.Pump();
    RECT client;
    ::GetClientRect(editor->GetHandle(), &client);
    // The image's hot spot: how far the pointer stands below the image's top.
    POINT hot = {0, 0};
    PaletteManagerDrag([](int type) { return type == kMenu; }, editor, {client.right / 2, 200}, true, [&] {
        ::ImageList_GetDragImage(nullptr, &hot);
        PressEscape(run, Frame().GetHandle());
    });
    ASSERT_GT(hot.y, 4) << "the image reaches above the pointer";
    const std::string refused = "The block was let go outside the page: nothing was added or moved.";
    // A block of the page moved there, its image dragged by the frame.
    PowerBlock* pMoved = PlaceBlock(run, page, kMenu, "Moved", 500, 600);
    ASSERT_NE(pMoved, nullptr);
    run.Pump();
    for (const int y : {-3, 0, 3}) {
        SCOPED_TRACE("moved, pointer at " + std::to_string(y));
        editor->ClearSelection();
        driver.Clear();
        Frame().GetStatusLine()->SetText(3, "", false);
        const long oldY = pMoved->GetY();
        const POINT icon = IconGrip(*pMoved);
        Drag(*editor, icon, {icon.x, y}, false);
        EXPECT_EQ(editor->GetMode(), MODE_DRAGGING);
        EXPECT_TRUE(GetCanvasProcess().drag.IsImageDrag());
        editor->SendMessage(WM_LBUTTONUP, 0, PointParam({icon.x, y}));
        run.Pump();
        EXPECT_EQ(::ImageList_GetDragImage(nullptr, nullptr), nullptr);
        if (y < 0) {
            // Off its page's editor a block of the page is told why.
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Flowsmith | Can not move PowerBlocks between pages."});
            EXPECT_EQ(pMoved->GetY(), oldY);
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{});
            int outputs = 0;
            EXPECT_EQ(OffThePage(*editor, *pMoved, outputs), std::vector<std::string>{});
            EXPECT_LT(CentreOf(*editor, pMoved, ID_POWERBLOCKOBJECT).y, 200);
            Drag(*editor, IconGrip(*pMoved), {icon.x, 400});
        }
    }
    int n = 0;
    long x = 40;
    for (int y = -3; y <= hot.y + 2; ++y) {
        const std::string name = "Top" + std::to_string(++n);
        SCOPED_TRACE(name + " pointer at " + std::to_string(y) + ", image top at " + std::to_string(y - hot.y));
        x = x + 36 > client.right - 80 ? 40 : x + 36;
        names = {name};
        driver.Clear();
        Frame().GetStatusLine()->SetText(3, "", false);
        const int before = Count(page);
        EXPECT_EQ(PaletteManagerDrag([](int type) { return type == kMenu; }, editor, {x, y}, true), kMenu);
        EXPECT_EQ(::ImageList_GetDragImage(nullptr, nullptr), nullptr) << "the image is gone";
        if (y < 0) {
            EXPECT_EQ(Count(page), before);
            EXPECT_EQ(Boxes(), std::vector<std::string>{});
            EXPECT_EQ(std::string(Frame().GetStatusLine()->GetText()), refused);
            names.clear();
            continue;
        }
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Add Menu Block | Enter block name:"});
        ASSERT_EQ(Count(page), before + 1);
        PowerBlock* pBlock = Named(name.c_str());
        ASSERT_NE(pBlock, nullptr);
        int outputs = 0;
        EXPECT_EQ(OffThePage(*editor, *pBlock, outputs), std::vector<std::string>{});
        // Under the pointer's column: the icon's left edge within the image.
        const POINT icon = CentreOf(*editor, pBlock, ID_POWERBLOCKOBJECT);
        EXPECT_LT(std::abs(icon.x - x), 60);
        EXPECT_LT(icon.y, 200);
    }
}

// Esc through the frame's pump ends each kind of drag the frame runs: the
// palette manager's, the block pane's and a block's on its page. The
// release that follows adds and moves nothing, and no image or outline
// stays.
TEST_F(TopEdgeDrop, EscEndsEveryDragAndTheReleaseDropsNothing)
{
    run.app->SetOption(UIOPT_AUTO_NAME, false);
    PowerBlock* pBlock = PlaceBlock(run, page, kMenu, "Stays", 300, 300);
    ASSERT_NE(pBlock, nullptr);
    ShowGroupOf(kMenu);
    ShowInBlockPane(kMenu);
    run.Pump();
    const long x = pBlock->GetX();
    const long y = pBlock->GetY();
    for (const How how : {FromPalette, FromPane, Moved}) {
        SCOPED_TRACE(how);
        names = {"Dropped"};
        driver.Clear();
        const int before = Count(page);
        switch (how) {
        case FromPalette: {
            auto* pTabs = dynamic_cast<QvInTabWnd*>(Frame().GetPaletteManager().GetInnerWnd());
            ASSERT_NE(pTabs, nullptr);
            PaletteManagerDrag([](int type) { return type == kMenu; }, editor, {120, 120}, true, [&] {
                ASSERT_TRUE(pTabs->IsDragging());
                PressEscape(run, Frame().GetHandle());
                EXPECT_FALSE(pTabs->IsDragging());
                EXPECT_NE(::GetCapture(), pTabs->m_hWnd);
            });
            break;
        }
        case FromPane:
            DragFromBlockPane(*editor, {120, 120}, false, kMenu);
            ASSERT_EQ(blocks->GetMode(), MODE_DRAGGING);
            PressEscape(run, Frame().GetHandle());
            EXPECT_EQ(blocks->GetMode(), MODE_IDLE);
            blocks->SendMessage(WM_LBUTTONUP, 0, PointParam(Across(*blocks, *editor, {120, 120})));
            break;
        case Moved: {
            editor->ClearSelection();
            const POINT icon = IconGrip(*pBlock);
            Drag(*editor, icon, {icon.x + 120, icon.y + 80}, false);
            ASSERT_EQ(editor->GetMode(), MODE_DRAGGING);
            PressEscape(run, Frame().GetHandle());
            EXPECT_EQ(editor->GetMode(), MODE_IDLE);
            editor->SendMessage(WM_LBUTTONUP, 0, PointParam({icon.x + 120, icon.y + 80}));
            break;
        }
        }
        run.Pump();
        EXPECT_EQ(Count(page), before);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        EXPECT_EQ(pBlock->GetX(), x);
        EXPECT_EQ(pBlock->GetY(), y);
        EXPECT_EQ(::ImageList_GetDragImage(nullptr, nullptr), nullptr);
        EXPECT_FALSE(Frame().GetMainFrame().IsDragging());
        EXPECT_EQ(GetBandList().GetCount(), 0);
    }
}

// The screen where a block was let go in the top band, and where one was
// refused above the page: nothing of the drag image stays. The screen as
// left by the drop equals the screen after everything is drawn again (the
// status line apart, whose text changes colour on its own timer).
TEST_F(TopEdgeDrop, ScreenshotOfTheTopBandAfterADropShowsNoImageLeft)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "nothing is drawn without a display";
    run.app->SetOption(UIOPT_AUTO_NAME, true);
    ShowGroupOf(kMenu);
    run.Pump();
    RECT frame;
    ::GetWindowRect(Frame().GetHandle(), &frame);
    // The frame's pixels as the screen shows them, down to the status line:
    // the refusal's text there is drawn red while its 4 s last and black
    // when it is drawn again after them, which a loaded machine reached
    // between the two pictures; the drag's image never comes near it.
    RECT status;
    ::GetWindowRect(Frame().GetStatusLine()->GetHandle(), &status);
    ASSERT_GT(status.top, frame.top + 200);
    RECT above = frame;
    above.bottom = status.top;
    auto shown = [&] { return qvtest::ScreenPixels(above); };
    POINT hot = {0, 0};
    for (const int y : {-3, 4}) {
        SCOPED_TRACE(y);
        PaletteManagerDrag([](int type) { return type == kMenu; }, editor, {200, y}, true,
                           [&] { ::ImageList_GetDragImage(nullptr, &hot); });
        run.Pump();
        ::RedrawWindow(Frame().GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const std::vector<unsigned long> left = shown();
        qvtest::SaveScreenshot(y < 0 ? "shell_top_band_refused" : "shell_top_band_dropped", Frame().GetHandle());
        ::RedrawWindow(Frame().GetHandle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        run.Pump();
        EXPECT_TRUE(left == shown()) << "a drawing of the drag stayed on the screen";
    }
    EXPECT_GT(hot.y, 0);
}

// A block moved with lines into and out of it, and a line running past
// it: the page as the drop leaves it on the screen equals the page drawn
// again from nothing, so no part of the block or of a line is left where
// it was, and nothing where it went is missing.
TEST_F(PageDrag, ScreenshotOfABlockMovedWithItsLinesEqualsThePageDrawnAgain)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "nothing is drawn without a display";
    PowerBlock* from = PlaceBlock(run, page, kMenu, "From", 250, 30);
    PowerBlock* moved = PlaceBlock(run, page, kMenu, "Moved", 260, 200);
    PowerBlock* to = PlaceBlock(run, page, kMenu, "To", 480, 210);
    PowerBlock* past = PlaceBlock(run, page, kMenu, "Past", 40, 230);
    ASSERT_TRUE(from != nullptr && moved != nullptr && to != nullptr && past != nullptr);
    const PowerBlockInfo* pInfo = moved->GetInfo();
    ASSERT_GE(pInfo->ExitCount, 2);
    ASSERT_NE(from->Connect(moved, pInfo->Exits[0].Label, false), nullptr);
    ASSERT_NE(moved->Connect(to, pInfo->Exits[0].Label, false), nullptr);
    ASSERT_NE(moved->Connect(from, pInfo->Exits[1].Label, false), nullptr);
    ASSERT_NE(past->Connect(to, pInfo->Exits[0].Label, false), nullptr);
    editor->Rebuild();
    run.Pump();
    editor->ClearSelection();
    const long x = moved->GetX();
    const POINT icon = CentreOf(*editor, moved, ID_POWERBLOCKOBJECT);
    Drag(*editor, icon, {icon.x + 70, icon.y + 50});
    ASSERT_GT(moved->GetX(), x);
    RECT shownRect;
    ::GetWindowRect(editor->GetHandle(), &shownRect);
    ::RedrawWindow(Frame().GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::vector<unsigned long> left = qvtest::ScreenPixels(shownRect);
    qvtest::SaveScreenshot("shell_block_moved_with_lines", Frame().GetHandle());
    ::RedrawWindow(editor->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    run.Pump();
    EXPECT_TRUE(left == qvtest::ScreenPixels(shownRect)) << "the drop left the page drawn otherwise than it is";
}

// Two windows of one page: a block moved three times in one of them
// re-routes its lines, and each window shows every line once, one display
// per segment, whichever of the two routed it.
TEST_F(PageDrag, ABlockMovedInOneWindowShowsItsLinesOnceInBoth)
{
    PowerBlock* from = PlaceBlock(run, page, kMenu, "From", 40, 30);
    PowerBlock* moved = PlaceBlock(run, page, kMenu, "Moved", 50, 180);
    PowerBlock* to = PlaceBlock(run, page, kMenu, "To", 220, 200);
    ASSERT_TRUE(from != nullptr && moved != nullptr && to != nullptr);
    const PowerBlockInfo* pInfo = moved->GetInfo();
    ASSERT_GE(pInfo->ExitCount, 2);
    ASSERT_NE(from->Connect(moved, pInfo->Exits[0].Label, false), nullptr);
    ASSERT_NE(moved->Connect(to, pInfo->Exits[0].Label, false), nullptr);
    ASSERT_NE(moved->Connect(from, pInfo->Exits[1].Label, false), nullptr);
    EditMDI* second = OpenSecondWindowBeside();
    ASSERT_NE(second, nullptr);
    auto* other = second->FindPane<EditChild>();
    ASSERT_NE(other, nullptr);
    editor->Rebuild();
    other->Rebuild();
    run.Pump();
    // Per window, the line displays beyond one per live segment.
    const auto extra = [&](EditChild& pane) {
        std::string text;
        ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& block) {
            ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
                int shown = 0;
                for (ListIterator it(line.GetDisplays()); it;) {
                    auto& display = static_cast<DisplayObject&>(it++);
                    if (display.GetCanvas() == &pane && display.isA() == ID_LINESEGMENTOBJECT)
                        ++shown;
                }
                if (shown != line.Segments().Count())
                    text += std::string(block.GetName()) + ": " + std::to_string(shown) + " shown for " +
                            std::to_string(line.Segments().Count()) + " segments; ";
            });
        });
        return text;
    };
    ASSERT_EQ(extra(*editor), "");
    ASSERT_EQ(extra(*other), "");
    for (int move = 1; move <= 3; ++move) {
        SCOPED_TRACE(move);
        Frame().ActivatePageWindow(window);
        editor->ClearSelection();
        const long x = moved->GetX();
        const POINT icon = CentreOf(*editor, moved, ID_POWERBLOCKOBJECT);
        // Right, back left, right again: the block stays in the narrow
        // window.
        const int dx = move == 2 ? -30 : 30;
        RECT client = {};
        ::GetClientRect(editor->GetHandle(), &client);
        ASSERT_LT(icon.x + dx, client.right) << "the block shows in its window";
        Drag(*editor, icon, {icon.x + dx, icon.y + 20});
        run.Pump();
        ASSERT_NE(moved->GetX(), x);
        EXPECT_EQ(extra(*editor), "") << "the window of the move";
        EXPECT_EQ(extra(*other), "") << "the other window";
    }
}

TEST(ShellStart, TheToolStripsDividerIsTheBorderHeightAndFollowsItsPen)
{
    OptionsFileScope options;
    ShellRun run;
    ASSERT_NE(run.Frame(), nullptr);
    Pens& pens = run.app->GetPens();
    PenObject* pDivider = pens.Find("divider");
    ASSERT_NE(pDivider, nullptr);
    LOGPEN lp = {};
    ASSERT_TRUE(::GetObjectA(pDivider->GetPen(), sizeof lp, &lp));
    EXPECT_EQ(lp.lopnWidth.x, ::GetSystemMetrics(SM_CYBORDER)) << "set at start-up";
    // A pen replaced in the table (the old one deleted) is the one drawn.
    auto* pRed = new PenObject(pDivider->GetName(), PS_SOLID, 1, RGB(255, 0, 0));
    pens.detach(*pDivider, 1);
    pens.add(*pRed);
    IconBoxChild* strip = run.Frame()->GetToolBar();
    ASSERT_NE(strip, nullptr);
    HDC hScreen = ::GetDC(nullptr);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 100, 40);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    RECT all = {0, 0, 100, 40};
    ::FillRect(hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    strip->DrawDividers(hDC, 100, 30);
    EXPECT_EQ(::GetPixel(hDC, 50, 30), RGB(255, 0, 0)) << "the bottom line";
    EXPECT_EQ(::GetPixel(hDC, 50, 0), RGB(255, 0, 0)) << "the top line";
    EXPECT_EQ(::GetPixel(hDC, 50, 1), RGB(255, 255, 255));
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
}

}  // namespace

