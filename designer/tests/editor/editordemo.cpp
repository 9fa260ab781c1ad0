// The designer's editing windows to try by hand: a frame with the docked
// block palette, the palette window and a page window of a new program on
// the real model. Run under Wine on a display, it stays open until its
// frame is closed: blocks are dragged from the palette (named in "NAMEPB",
// or automatically with Demo > Auto Name), connected by selecting output
// connectors and clicking a block, moved, and a note is drawn with
// Demo > Create Text Note (Ctrl+T); Demo > Save writes the design file and
// Demo > Open Saved Copy opens it in a second window.
//
// With --script it does all of that by itself with mouse messages, saving
// a screenshot of the frame after each step, and ends with 0 when every
// step did what it should.
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/displays.h"
#include "editor/editchild.h"
#include "editorframe.h"
#include "file/designfile.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/pblock.h"
#include "objects/textnote.h"
#include "qvflthnd.h"
#include "qvimglst.h"
#include "qvintabw.h"

namespace {

enum {
    CM_DEMO_NOTE = 100,
    CM_DEMO_AUTONAME,
    CM_DEMO_SAVE,
    CM_DEMO_OPEN_COPY,
};

// The test frame with a menu of what the designer's frame would offer, the
// palette docked beside the MDI client, and a session save that writes the
// design file.
class DemoFrame : public EditorFrame {
public:
    explicit DemoFrame(std::string path) : m_path(std::move(path))
    {
        Attr.W = 1100;
        Attr.H = 820;
    }

    // The page editor of the active page window, null when none is.
    EditChild* ActiveEditor()
    {
        HWND hActive = reinterpret_cast<HWND>(::SendMessageA(GetClientWindow()->GetHandle(), WM_MDIGETACTIVE, 0, 0));
        for (EditMDI* pWindow : windows)
            if (pWindow->GetHandle() == hActive)
                return pWindow->FindPane<EditChild>();
        return nullptr;
    }
    // The design file of the program written; false with a reason printed.
    bool Save(Program& program)
    {
        program.SetFileName(m_path.c_str());
        if (SaveProgramFile(m_path.c_str(), program, nullptr) != 1) {
            std::printf("the design file %s was not written\n", m_path.c_str());
            return false;
        }
        program.ClearModified();
        return true;
    }
    // The saved file in a window of its own, beside the first one.
    EditMDI* OpenSavedCopy()
    {
        Program* pCopy = LoadProgramFile(*this, m_path.c_str(), nullptr);
        if (pCopy == nullptr)
            return nullptr;
        EditMDI* pWindow = OpenPage(pCopy, pCopy->GetMainPage());
        if (pWindow == nullptr) {
            delete pCopy;
            return nullptr;
        }
        ::MoveWindow(pWindow->GetHandle(), 300, 250, 560, 420, TRUE);
        pWindow->RebuildPanes();
        pCopy->ClearModified();
        return pWindow;
    }
    void ToggleAutoName()
    {
        options ^= UIOPT_AUTO_NAME;
        ::CheckMenuItem(::GetMenu(HWindow), CM_DEMO_AUTONAME,
                        (options & UIOPT_AUTO_NAME) != 0 ? MF_CHECKED : MF_UNCHECKED);
    }
    const std::string& Path() const { return m_path; }

    // The session's save of the active program, asked when a modified
    // program's last window closes.
    bool FileSave() override
    {
        EditorFrame::FileSave();
        Program* pProgram = GetActiveProgram();
        return pProgram != nullptr && Save(*pProgram);
    }

    void SetupWindow() override
    {
        EditorFrame::SetupWindow();
        HMENU hDemo = ::CreatePopupMenu();
        ::AppendMenuA(hDemo, MF_STRING, CM_DEMO_NOTE, "Create Text &Note\tCtrl+T");
        ::AppendMenuA(hDemo, MF_STRING, CM_DEMO_AUTONAME, "&Auto Name");
        ::AppendMenuA(hDemo, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(hDemo, MF_STRING, CM_DEMO_SAVE, "&Save");
        ::AppendMenuA(hDemo, MF_STRING, CM_DEMO_OPEN_COPY, "&Open Saved Copy");
        HMENU hBar = ::CreateMenu();
        ::AppendMenuA(hBar, MF_POPUP, reinterpret_cast<UINT_PTR>(hDemo), "&Demo");
        ::SetMenu(HWindow, hBar);
    }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_SIZE) {
            const LRESULT result = EditorFrame::WindowProc(msg, wParam, lParam);
            paletteManager.Relayout(LOWORD(lParam), HIWORD(lParam));
            return result;
        }
        if (msg == WM_COMMAND) {
            switch (LOWORD(wParam)) {
            case CM_DEMO_NOTE:
                if (EditChild* pEditor = ActiveEditor())
                    pEditor->BeginTextNote();
                return 0;
            case CM_DEMO_AUTONAME:
                ToggleAutoName();
                return 0;
            case CM_DEMO_SAVE:
                if (Program* pProgram = GetActiveProgram())
                    Save(*pProgram);
                return 0;
            case CM_DEMO_OPEN_COPY:
                OpenSavedCopy();
                return 0;
            default:
                break;
            }
        }
        return EditorFrame::WindowProc(msg, wParam, lParam);
    }

private:
    std::string m_path;
};

// Lets the windows settle: every pending message handled.
void PumpDemoMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

POINT CentreOf(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class DemoScript {
public:
    DemoScript(DemoFrame& frame, Program& program) : m_frame(frame), m_program(program) {}

    int Run();

private:
    // A screenshot of the frame after a step, and the step's verdict.
    void Step(const char* name, bool ok);
    // A screenshot of a dialog of a step, taken while it is open.
    void Shoot(const char* name, HWND hWnd);

    // Mouse messages to a pane at a point of its client area.
    static void Click(ObjectChild& pane, POINT at, UINT keys = 0);
    // A left click at the middle of a pane's display of the object.
    static bool ClickDisplayOf(ObjectChild& pane, UIObject* pObject, int displayClass);
    GroupIcon* GroupOfPalette(const char* pName);
    PowerBlockIcon* IconOfGroup(GroupIcon& group, const char* pName);
    // Drags the palette manager's entry of the icon onto the page editor:
    // a press on the entry and a move in its list start the drag, the moves
    // and the release go to the palette's contents window, which holds the
    // capture, and the main frame drops the block where the image's corner
    // was last. Gives the block made, null when none was, and where the
    // image's corner showed (the editor's client pixels).
    PowerBlock* DragFromPalette(PowerBlockIcon& icon, POINT target, POINT& shown);
    // The new block's icon lies where the drag showed it.
    bool LandedAt(PowerBlock& block, POINT shown);
    // The first shown connector of the block whose output has no goto yet.
    GotoBlock* FreeConnector(PowerBlock& block);
    // Every line into the block ends at its entry point and none waits for
    // a route.
    bool LinesEndAt(PowerBlock& block, int expected);

    bool Drops();
    bool Connect();
    bool Move();
    bool Note();
    bool SaveAndReopen();

    DemoFrame& m_frame;
    Program& m_program;
    EditChild* m_pEditor = nullptr;
    PowerBlock* m_blocks[3] = {};
    bool m_failed = false;
    qvtest::DialogDriver m_driver;
};

void DemoScript::Step(const char* name, bool ok)
{
    PumpDemoMessages();
    ::RedrawWindow(m_frame.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::string path = qvtest::SaveScreenshot(std::string("editor_demo_") + name, m_frame.GetHandle());
    std::printf("%s: %s%s%s\n", name, ok ? "ok" : "FAILED", path.empty() ? "" : ", ", path.c_str());
    m_failed = m_failed || !ok;
}

void DemoScript::Shoot(const char* name, HWND hWnd)
{
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::string path = qvtest::SaveScreenshot(std::string("editor_demo_") + name, m_frame.GetHandle());
    std::printf("%s: shown%s%s\n", name, path.empty() ? "" : ", ", path.c_str());
}

void DemoScript::Click(ObjectChild& pane, POINT at, UINT keys)
{
    pane.SendMessage(WM_MOUSEMOVE, keys, MAKELPARAM(at.x, at.y));
    pane.SendMessage(WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(at.x, at.y));
    pane.SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
}

bool DemoScript::ClickDisplayOf(ObjectChild& pane, UIObject* pObject, int displayClass)
{
    DisplayObject* pDisplay = pane.FindDisplay(pObject, displayClass);
    if (pDisplay == nullptr)
        return false;
    // An icon lays itself out when it is first drawn.
    ::RedrawWindow(pane.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const RECT r = static_cast<IconObject*>(pDisplay)->GetBitmapRect();
    Click(pane, pane.CanvasToDevice(CentreOf(r)));
    return true;
}

GroupIcon* DemoScript::GroupOfPalette(const char* pName)
{
    for (ListIterator it(m_frame.GetBlockPalette().GetGroups()); it;) {
        auto& group = static_cast<GroupIcon&>(it++);
        if (std::strcmp(group.GetName(), pName) == 0)
            return &group;
    }
    return nullptr;
}

PowerBlockIcon* DemoScript::IconOfGroup(GroupIcon& group, const char* pName)
{
    for (ListIterator it(group.GetIcons()); it;) {
        auto& icon = static_cast<PowerBlockIcon&>(it++);
        if (std::strcmp(icon.GetName(), pName) == 0)
            return &icon;
    }
    return nullptr;
}

PowerBlock* DemoScript::DragFromPalette(PowerBlockIcon& icon, POINT target, POINT& shown)
{
    auto* pTabs = static_cast<QvInTabWnd*>(m_frame.mainFrame.GetPaletteWnd());
    if (pTabs == nullptr || m_pEditor == nullptr)
        return nullptr;
    HWND hList = pTabs->m_pListCtrl->m_hWnd;
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(&icon);
    const int item = static_cast<int>(::SendMessageA(hList, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                                     reinterpret_cast<LPARAM>(&find)));
    if (item < 0)
        return nullptr;
    RECT entry = {};
    entry.left = LVIR_ICON;
    ::SendMessageA(hList, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&entry));
    const POINT grip = CentreOf(entry);
    ::SendMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
    ::SendMessageA(hList, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.x + 12, grip.y + 12));
    if (!pTabs->IsDragging()) {
        std::printf("the palette's list started no drag\n");
        ::SendMessageA(hList, WM_LBUTTONUP, 0, MAKELPARAM(grip.x, grip.y));
        return nullptr;
    }
    // The image's corner is offset from the mouse by its grip: one move
    // over the page shows by how much, the next puts the corner on target.
    const HWND hContents = pTabs->m_hWnd;
    auto moveTo = [&](POINT screen) {
        POINT client = screen;
        ::ScreenToClient(hContents, &client);
        ::SendMessageA(hContents, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
        return client;
    };
    POINT aim = target;
    ::ClientToScreen(m_pEditor->GetHandle(), &aim);
    moveTo(aim);
    const POINT corner = m_frame.mainFrame.GetLastDragPoint();
    const POINT mouse = {aim.x + (aim.x - corner.x), aim.y + (aim.y - corner.y)};
    const POINT release = moveTo(mouse);
    shown = m_frame.mainFrame.GetLastDragPoint();
    ::ScreenToClient(m_pEditor->GetHandle(), &shown);
    std::vector<PowerBlock*> before;
    for (ListIterator it(m_pEditor->GetPage()->GetBlocks()); it;)
        before.push_back(&static_cast<PowerBlock&>(it++));
    ::SendMessageA(hContents, WM_LBUTTONUP, 0, MAKELPARAM(release.x, release.y));
    PumpDemoMessages();
    // The new block is the one that was not there before.
    std::vector<PowerBlock*> made;
    for (ListIterator it(m_pEditor->GetPage()->GetBlocks()); it;) {
        auto* pBlock = &static_cast<PowerBlock&>(it++);
        if (std::find(before.begin(), before.end(), pBlock) == before.end())
            made.push_back(pBlock);
    }
    return made.size() == 1 && made[0]->GetIcon() == &icon ? made[0] : nullptr;
}

bool DemoScript::LandedAt(PowerBlock& block, POINT shown)
{
    DisplayObject* pDisplay = m_pEditor->FindDisplay(&block, ID_POWERBLOCKOBJECT);
    if (pDisplay == nullptr)
        return false;
    const RECT icon = pDisplay->outlineRect();
    const POINT at = m_pEditor->CanvasToDevice(POINT{icon.left, icon.top});
    // Through model units a pixel may be lost.
    const bool ok = std::abs(at.x - shown.x) <= 1 && std::abs(at.y - shown.y) <= 1;
    if (!ok)
        std::printf("%s shown at %ld,%ld landed at %ld,%ld\n", block.GetName(), shown.x, shown.y, at.x, at.y);
    return ok;
}

GotoBlock* DemoScript::FreeConnector(PowerBlock& block)
{
    Array& connectors = block.GetGotoBlocks();
    for (int i = 0; i < connectors.getItemsInContainer(); ++i) {
        auto* pConnector = static_cast<GotoBlock*>(&connectors[i]);
        if (m_pEditor->FindDisplay(pConnector, ID_GOTOBLOCKOBJECT) != nullptr &&
            block.FindGoto(pConnector->GetOutputName()) == nullptr)
            return pConnector;
    }
    return nullptr;
}

bool DemoScript::LinesEndAt(PowerBlock& block, int expected)
{
    long x = 0, y = 0, nameWidth = 0, typeWidth = 0;
    m_pEditor->GetBlockEntry(block, x, y, nameWidth, typeWidth);
    int count = 0;
    bool ok = true;
    for (ListIterator pages(m_program.GetPages()); pages;) {
        auto& page = static_cast<Page&>(pages++);
        for (ListIterator blocks(page.GetBlocks()); blocks;) {
            auto& from = static_cast<PowerBlock&>(blocks++);
            for (ListIterator gotos(from.GetGotos()); gotos;) {
                auto& line = static_cast<Goto&>(gotos++);
                if (line.GetTarget() != &block)
                    continue;
                ++count;
                InsertArray& segments = line.Segments();
                const int n = segments.Count();
                // A route is kept from its target back to its output.
                const auto* pLast = n > 0 ? static_cast<Segment*>(&segments[0]) : nullptr;
                const bool ends = pLast != nullptr && !line.NeedsRouting() && pLast->To_X == x && pLast->To_Y == y;
                if (!ends) {
                    std::printf("the line from %s does not end at %s (%ld,%ld)%s:", from.GetName(), block.GetName(), x,
                                y, line.NeedsRouting() ? ", not routed" : "");
                    for (int i = 0; i < n; ++i) {
                        auto& s = static_cast<Segment&>(segments[i]);
                        std::printf(" (%ld,%ld)-(%ld,%ld)", s.From_X, s.From_Y, s.To_X, s.To_Y);
                    }
                    std::printf("\n");
                }
                ok = ok && ends;
            }
        }
    }
    return ok && count == expected;
}

bool DemoScript::Drops()
{
    // The Basic group in the palette manager.
    GroupIcon* pBasic = GroupOfPalette("Basic");
    if (pBasic == nullptr || !ClickDisplayOf(*m_frame.palette->GetGroupPane(), pBasic, ID_POWERBLOCKGROUPICONOBJECT))
        return false;
    struct Drop {
        const char* icon;
        POINT at;
        bool autoName;
        const char* typed;  // in "NAMEPB"
        const char* name;   // of the block made
        const char* step;
    } drops[] = {
        {"Announcement", {170, 50}, true, nullptr, nullptr, "dropped_1"},
        {"Menu", {170, 230}, true, nullptr, nullptr, "dropped_2"},
        {"Call Transfer", {430, 110}, false, "  Front Desk ", "Front_Desk", "dropped_named"},
    };
    int index = 0;
    for (const Drop& drop : drops) {
        PowerBlockIcon* pIcon = IconOfGroup(*pBasic, drop.icon);
        if (pIcon == nullptr) {
            std::printf("the Basic group has no %s\n", drop.icon);
            return false;
        }
        if (((m_frame.options & UIOPT_AUTO_NAME) != 0) != drop.autoName)
            m_frame.ToggleAutoName();
        std::string caption;
        bool asked = false;
        m_driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
            asked = true;
            caption = record.caption;
            ::SetDlgItemTextA(hDlg, 101, drop.typed != nullptr ? drop.typed : "");
            Shoot("namepb", hDlg);
            return IDOK;
        });
        POINT shown = {0, 0};
        PowerBlock* pBlock = DragFromPalette(*pIcon, drop.at, shown);
        m_blocks[index++] = pBlock;
        bool ok = pBlock != nullptr && LandedAt(*pBlock, shown) && asked == !drop.autoName;
        if (ok && drop.name != nullptr)
            ok = std::strcmp(pBlock->GetName(), drop.name) == 0 && caption == std::string("Add ") + drop.icon + " Block";
        if (pBlock != nullptr)
            std::printf("%s block \"%s\"\n", drop.icon, pBlock->GetName());
        Step(drop.step, ok);
        if (!ok)
            return false;
    }
    return true;
}

bool DemoScript::Connect()
{
    // The two new blocks' free outputs selected, then the third clicked.
    GotoBlock* pFirst = FreeConnector(*m_blocks[0]);
    GotoBlock* pSecond = FreeConnector(*m_blocks[1]);
    if (pFirst == nullptr || pSecond == nullptr) {
        std::printf("a block shows no free connector\n");
        return false;
    }
    const int gotosBefore = m_blocks[0]->GetGotos().getItemsInContainer() + m_blocks[1]->GetGotos().getItemsInContainer();
    const RECT a = m_pEditor->FindDisplay(pFirst, ID_GOTOBLOCKOBJECT)->GetRect();
    const RECT b = m_pEditor->FindDisplay(pSecond, ID_GOTOBLOCKOBJECT)->GetRect();
    Click(*m_pEditor, m_pEditor->CanvasToDevice(CentreOf(a)));
    Click(*m_pEditor, m_pEditor->CanvasToDevice(CentreOf(b)), MK_SHIFT);
    const bool selected = m_pEditor->GetSelection().getItemsInContainer() == 2;
    Step("connectors_selected", selected);
    const RECT target = m_pEditor->FindDisplay(m_blocks[2], ID_POWERBLOCKOBJECT)->outlineRect();
    Click(*m_pEditor, m_pEditor->CanvasToDevice(CentreOf(target)));
    Goto* pOne = m_blocks[0]->FindGoto(pFirst->GetOutputName());
    Goto* pTwo = m_blocks[1]->FindGoto(pSecond->GetOutputName());
    const int gotosAfter = m_blocks[0]->GetGotos().getItemsInContainer() + m_blocks[1]->GetGotos().getItemsInContainer();
    const bool ok = selected && pOne != nullptr && pTwo != nullptr && pOne->GetTarget() == m_blocks[2] &&
                    pTwo->GetTarget() == m_blocks[2] && gotosAfter == gotosBefore + 2 && LinesEndAt(*m_blocks[2], 2);
    Step("connected", ok);
    return ok;
}

bool DemoScript::Move()
{
    // The named block pressed and dragged down and right: its lines follow.
    PowerBlock& block = *m_blocks[2];
    const int x = block.GetX();
    const int y = block.GetY();
    const RECT icon = m_pEditor->FindDisplay(&block, ID_POWERBLOCKOBJECT)->outlineRect();
    POINT at = m_pEditor->CanvasToDevice(CentreOf(icon));
    m_pEditor->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    m_pEditor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    for (int i = 0; i < 10; ++i) {
        at.x += 6;
        at.y += 12;
        m_pEditor->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
    m_pEditor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    PumpDemoMessages();
    const bool moved = block.GetX() > x && block.GetY() > y;
    if (!moved)
        std::printf("%s stayed at %d,%d\n", block.GetName(), block.GetX(), block.GetY());
    const bool ok = moved && LinesEndAt(block, 2);
    Step("moved", ok);
    return ok;
}

bool DemoScript::Note()
{
    // Drawn with the note command, typed into its edit, ended by a click
    // beside it.
    const char kText[] = "Callers hear the announcement,\r\nthen choose in the menu.";
    const int notesBefore = m_pEditor->GetPage()->GetTextNotes().getItemsInContainer();
    m_frame.SendMessage(WM_COMMAND, CM_DEMO_NOTE, 0);
    const POINT from = {440, 8}, to = {615, 78};
    m_pEditor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    m_pEditor->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    m_pEditor->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    m_pEditor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    HWND hEdit = m_pEditor->GetNoteEditControl();
    if (hEdit == nullptr) {
        Step("note_typed", false);
        return false;
    }
    for (const char* p = kText; *p != '\0'; ++p)
        if (*p != '\n')
            ::SendMessageA(hEdit, WM_CHAR, static_cast<unsigned char>(*p), 0);
    Step("note_typed", true);
    const POINT beside = {340, 20};
    m_pEditor->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(beside.x, beside.y));
    m_pEditor->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(beside.x, beside.y));
    PumpDemoMessages();
    List& notes = m_pEditor->GetPage()->GetTextNotes();
    const bool added = notes.getItemsInContainer() == notesBefore + 1;
    QvTextUI* pNote = added ? static_cast<QvTextUI*>(notes.peekHead()) : nullptr;
    for (ListIterator it(notes); it;) {
        auto& note = static_cast<QvTextUI&>(it++);
        if (std::strcmp(note.GetTextBase().GetText(), kText) == 0)
            pNote = &note;
    }
    const bool ok = added && pNote != nullptr && std::strcmp(pNote->GetTextBase().GetText(), kText) == 0 &&
                    m_pEditor->GetNoteEditControl() == nullptr &&
                    m_pEditor->FindDisplay(pNote, ID_TEXTDOBJ) != nullptr;
    Step("note", ok);
    return ok;
}

bool DemoScript::SaveAndReopen()
{
    const bool saved = m_frame.Save(m_program) && !m_program.IsModified();
    EditMDI* pSecond = saved ? m_frame.OpenSavedCopy() : nullptr;
    bool same = false;
    if (pSecond != nullptr) {
        // The copy holds what the first window shows.
        Page* pPage = pSecond->GetPage();
        PowerBlock* pNamed = pPage->FindPowerBlock("Front_Desk");
        same = pPage->GetBlocks().getItemsInContainer() == m_pEditor->GetPage()->GetBlocks().getItemsInContainer() &&
               pPage->GetTextNotes().getItemsInContainer() == 1 && pNamed != nullptr &&
               pNamed->GetX() == m_blocks[2]->GetX() && pNamed->GetY() == m_blocks[2]->GetY();
        for (int i = 0; i < 2 && same; ++i) {
            PowerBlock* pFrom = pPage->FindPowerBlock(m_blocks[i]->GetName());
            int intoNamed = 0;
            if (pFrom != nullptr)
                for (ListIterator it(pFrom->GetGotos()); it;)
                    intoNamed += static_cast<Goto&>(it++).GetTarget() == pNamed ? 1 : 0;
            same = intoNamed == 1;
        }
    }
    Step("reopened", pSecond != nullptr && same && m_frame.windows.size() == 2);
    return pSecond != nullptr;
}

int DemoScript::Run()
{
    PaletteMDI* pPalette = m_frame.palette;
    EditMDI* pWindow = m_frame.windows.empty() ? nullptr : m_frame.windows.front();
    m_pEditor = pWindow != nullptr ? pWindow->FindPane<EditChild>() : nullptr;
    Step("start", pPalette != nullptr && m_pEditor != nullptr && m_frame.mainFrame.GetPaletteWnd() != nullptr);
    if (pPalette == nullptr || m_pEditor == nullptr)
        return 1;

    // A group chosen in the palette window lists its blocks.
    GroupIcon* pSystem = GroupOfPalette("System ");
    const bool clicked =
        pSystem != nullptr && ClickDisplayOf(*pPalette->GetGroupPane(), pSystem, ID_POWERBLOCKGROUPICONOBJECT);
    auto* pTabs = static_cast<QvInTabWnd*>(m_frame.mainFrame.GetPaletteWnd());
    const int listed = static_cast<int>(::SendMessageA(pTabs->m_pListCtrl->m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    Step("group_chosen", clicked && pPalette->GetGroupPane()->GetCurrentGroup() == pSystem &&
                             listed == pSystem->GetIcons().getItemsInContainer());

    if (Drops() && Connect() && Move() && Note())
        SaveAndReopen();
    // The name dialog is the one window the steps open.
    if (m_driver.Records().size() != 1) {
        std::printf("%d dialogs or boxes came up:", static_cast<int>(m_driver.Records().size()));
        for (const qvtest::BoxRecord& record : m_driver.Records())
            std::printf(" \"%s\"", record.caption.c_str());
        std::printf("\n");
        m_failed = true;
    }
    return m_failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool scripted = argc > 1 && std::strcmp(argv[1], "--script") == 0;
    qvtest::ScriptedServices services;
    services.qvbmp = ::LoadLibraryA("qvbmp.dll");
    services.Register();
    QvFaultHandlerObj handler;
    SetFaultHandler(&handler);
    CreatePaletteImageLists();

    char folder[MAX_PATH] = {};
    ::GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "EditorDemo.ed";
    auto* pFrame = new DemoFrame(path);
    int result = 1;
    if (pFrame->Create()) {
        pFrame->Show(SW_SHOWNORMAL);
        pFrame->paletteManager.CreatePalette();
        RECT client = {};
        pFrame->GetClientRect(client);
        pFrame->paletteManager.Relayout(client.right, client.bottom);
        // A new program as the designer's frame makes it: its main page with
        // the first blocks, in a page window, not modified.
        auto* pProgram = new Program(*pFrame, path.c_str(), 0);
        auto* pPage = new Page(pProgram, "Main", 0, 0);
        pProgram->AddPage(pPage);
        pPage->AddDefaultBlocks();
        pFrame->OpenPalette();
        EditMDI* pWindow = pFrame->OpenPage(pProgram, pPage);
        if (pWindow != nullptr) {
            ::MoveWindow(pWindow->GetHandle(), 215, 0, 640, 520, TRUE);
            // The page window on top, so that drops from the palette reach it.
            ::SendMessageA(pFrame->GetClientWindow()->GetHandle(), WM_MDIACTIVATE,
                           reinterpret_cast<WPARAM>(pWindow->GetHandle()), 0);
            pWindow->RebuildPanes();
        }
        pProgram->ClearModified();
        if (scripted) {
            DemoScript script(*pFrame, *pProgram);
            result = script.Run();
        } else {
            ACCEL note = {FCONTROL | FVIRTKEY, 'T', CM_DEMO_NOTE};
            HACCEL hAccel = ::CreateAcceleratorTableA(&note, 1);
            const HWND hFrame = pFrame->GetHandle();
            MSG msg;
            while (::IsWindow(hFrame) && ::GetMessageA(&msg, nullptr, 0, 0) > 0) {
                if (::TranslateAcceleratorA(hFrame, hAccel, &msg))
                    continue;
                if (!pFrame->PreProcessMsg(msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
            }
            ::DestroyAcceleratorTable(hAccel);
            result = 0;
        }
        pFrame->paletteManager.DestroyPalette();
    }
    delete pFrame;
    if (scripted) {
        ::DeleteFileA(path.c_str());
        ::DeleteFileA((path.substr(0, path.size() - 3) + ".BAK").c_str());
    }
    SetFaultHandler(nullptr);
    services.Unregister();
    return result;
}
