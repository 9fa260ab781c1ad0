// Measures the common user actions on the router's dense page (300 blocks,
// 400 lines, designer_routebench's page) in a page window of the running
// designer, each made as the mouse makes it and timed until the window is
// painted, beside a full rebuild of the same page (every line routed: a
// plain Rebuild keeps the routes that still fit), with "Smart Routing" on
// and then off: a connect (a click on an output connector, a click on a
// block) from the oldest, a middle and the newest block, a block
// dragged and let go, a block deleted, three blocks pasted (Paste and a
// click on the page), a zoom step, a block's sheet opened by a double click
// and closed with OK, and a block renamed. Commands go to the frame as its
// menu sends them: a program of no application has its menu grayed, which
// would swallow their keys. The time a dialog waits for a person is left
// out. A dialog costs the same on any page, and Wine's own dialog manager
// alone costs more than a tenth of a rebuild with Smart Routing off; so does
// nearly the frame's image drag alone. The move, the sheet and the rename
// are shown beside the same on a small page and beside Wine's bare drag
// and dialogs, and their goal is what this page adds. Run by hand:
// actionbench [rounds] [--only connect|move|delete|paste|zoom|sheet|rename],
// the second to time one kind of action (with the rebuild) over many
// rounds; 5 rounds unless given, the fewest that its verdicts need.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <qvimglst.h>
#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "benchtime.h"
#include "canvas/displays.h"
#include "dialogs/namepbids.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "route/scene.h"
#include "route/scenegen.h"
#include "routeall.h"
#include "shell/options.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"
#include "uirsrc.h"
#include "zelapi.h"

namespace {

using benchtime::Now;
using benchtime::Timed;

// The next modal dialog of the thread, answered as soon as it is shown and
// painted: its activation, as it is shown, posts a message to a window of
// ours, which the dialog's own loop hands on; that paints the dialog, notes
// the time and answers. So neither the time a dialog waits for a person nor
// a timer's delay is counted. Any other box is left to the dialog driver.
// The hook is a CBT one, called only as windows are made or activated: a
// hook on sent messages would be called, through the server, for every
// message the designer sends itself, and make each action dearer than it
// is for a user.
class DialogAnswerer {
public:
    DialogAnswerer()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ActionBenchAnswerer";
        ::RegisterClassA(&wc);
        m_hWnd = ::CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        m_hook = ::SetWindowsHookExA(WH_CBT, Shown, nullptr, ::GetCurrentThreadId());
        s_pAnswerer = this;
    }
    ~DialogAnswerer()
    {
        s_pAnswerer = nullptr;
        ::UnhookWindowsHookEx(m_hook);
        ::DestroyWindow(m_hWnd);
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // The next window shown that is the one expected gets this answer;
    // shown and answered are then set.
    void Expect(std::function<bool(HWND)> which, std::function<void(HWND)> answer)
    {
        m_which = std::move(which);
        m_answer = std::move(answer);
        m_posted = false;
        shown = answered = 0;
    }
    double shown = 0;
    double answered = 0;

private:
    static constexpr UINT kAnswer = WM_APP + 1;

    static LRESULT CALLBACK Shown(int code, WPARAM wParam, LPARAM lParam)
    {
        DialogAnswerer* self = s_pAnswerer;
        if (self != nullptr && code == HCBT_ACTIVATE && self->m_answer && !self->m_posted) {
            const auto hWnd = reinterpret_cast<HWND>(wParam);
            if ((::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) == 0 && self->m_which(hWnd)) {
                self->m_posted = true;
                ::PostMessageA(self->m_hWnd, kAnswer, 0, reinterpret_cast<LPARAM>(hWnd));
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        DialogAnswerer* self = s_pAnswerer;
        if (msg != kAnswer || self == nullptr || !self->m_answer)
            return ::DefWindowProcA(hWnd, msg, wParam, lParam);
        const auto hDlg = reinterpret_cast<HWND>(lParam);
        if (!::IsWindow(hDlg))
            return 0;
        ::RedrawWindow(hDlg, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        self->shown = Now();
        const std::function<void(HWND)> answer = std::move(self->m_answer);
        self->m_answer = nullptr;
        self->answered = Now();
        answer(hDlg);
        return 0;
    }

    static DialogAnswerer* s_pAnswerer;
    HWND m_hWnd = nullptr;
    HHOOK m_hook = nullptr;
    std::function<bool(HWND)> m_which;
    std::function<void(HWND)> m_answer;
    bool m_posted = false;
};

DialogAnswerer* DialogAnswerer::s_pAnswerer = nullptr;

// The machine's load average, read through Wine's drive of the root.
std::string LoadAverage()
{
    std::string text;
    if (FILE* f = std::fopen("Z:\\proc\\loadavg", "r")) {
        char line[128] = {};
        if (std::fgets(line, sizeof line, f) != nullptr)
            text = line;
        std::fclose(f);
    }
    const size_t end = text.find(' ', text.find(' ', text.find(' ') + 1) + 1);
    return end != std::string::npos ? text.substr(0, end) : "unknown";
}

double Median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// How far the rounds spread: their interquartile range (of 5 rounds, the
// second to the fourth).
double Spread(std::vector<double> times)
{
    if (times.size() < 2)
        return 0;
    std::sort(times.begin(), times.end());
    const size_t n = times.size() - 1;
    return times[std::min(n, (3 * n + 3) / 4)] - times[n / 4];
}

// Fewer rounds give medians and spreads too rough for a verdict.
const int kJudgedRounds = 5;

enum Action {
    REBUILD,
    CONNECT_OLDEST,
    CONNECT_MIDDLE,
    CONNECT_NEWEST,
    MOVE,
    SMALL_MOVE,
    BARE_DRAG,
    DELETE_BLOCK,
    PASTE,
    MODEL_PASTE,
    ZOOM,
    SHEET,
    SMALL_SHEET,
    BARE_SHEET,
    RENAME,
    SMALL_RENAME,
    BARE_DIALOG,
    ACTIONS
};

const char* const kActionNames[ACTIONS] = {
    "full rebuild and repaint",          "connect from the oldest block",     "connect from a middle block",
    "connect from the newest block",     "move a block (drag, let go)",       "  the same on a page of 8 blocks",
    "  the frame's drag image alone",    "delete a block (Delete)",
    "paste three blocks (Paste, click)", "  the model's paste of them alone", "zoom step (Zoom Out, Zoom In)",
    "open and close a block's sheet",    "  the same on a page of 8 blocks",  "  Wine's: a sheet of one empty page",
    "rename a block",                    "  the same on a page of 8 blocks",  "  Wine's: the name dialog, bare",
};

struct Samples {
    std::vector<double> times[ACTIONS];
    // Parts of some actions: the drop of a move; a dialog's opening and
    // its closing after the answer.
    std::vector<double> drop, sheetOpen, sheetClose, renameOpen, renameClose;
};

// One pass over a new copy of the page, with "Smart Routing" as given.
class ActionPass {
public:
    ActionPass(ShellRun& run, bool smart, std::string only)
        : m_run(run), m_frame(*run.Frame()), m_smart(smart), m_only(std::move(only))
    {
    }

    bool Prepare();
    bool Round(int round, Samples& s);
    void Close();

private:
    PowerBlock* Block(const std::string& name) const
    {
        PowerBlock* pFound = nullptr;
        ForEachIn<PowerBlock>(m_page->GetBlocks(), [&](PowerBlock& b) {
            if (name == b.GetName())
                pFound = &b;
        });
        return pFound;
    }
    // A point of an object's display where a click meets it first (a line
    // may run across a block), in the editor's pixels, scrolled into view
    // first when it is not in the window; {-1, -1} when there is none.
    POINT Grip(UIObject* pObject, int displayClass, bool scroll = true)
    {
        DisplayObject* pDisplay = m_editor->FindDisplay(pObject, displayClass);
        if (pDisplay == nullptr)
            return {-1, -1};
        const RECT r = displayClass == ID_POWERBLOCKOBJECT ? pDisplay->outlineRect() : pDisplay->GetRect();
        RECT client = {};
        ::GetClientRect(m_editor->GetHandle(), &client);
        const RECT shown = m_editor->CanvasToDevice(r);
        const POINT centre = {(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2};
        if (scroll && !::PtInRect(&client, centre)) {
            auto* pBlock = displayClass == ID_POWERBLOCKOBJECT
                               ? static_cast<PowerBlock*>(pObject)
                               : static_cast<PowerBlock*>(static_cast<GotoBlock*>(pObject)->GetOwner());
            m_editor->ScrollIntoView(pBlock, false);
            Settle();
            return Grip(pObject, displayClass, false);
        }
        // From the middle outwards.
        const long w = r.right - r.left, h = r.bottom - r.top;
        for (int ring = 0; ring <= 4; ++ring)
            for (int i = -ring; i <= ring; ++i)
                for (int j = -ring; j <= ring; ++j) {
                    if (std::max(std::abs(i), std::abs(j)) != ring)
                        continue;
                    const long x = r.left + w / 2 + i * w / 10, y = r.top + h / 2 + j * h / 10;
                    DisplayObject* pHit = m_editor->HitTest(x, y);
                    if (pHit == pDisplay)
                        return m_editor->CanvasToDevice(POINT{x, y});
                }
        return {-1, -1};
    }
    static bool Reached(POINT p, const std::string& what)
    {
        if (p.x < 0)
            std::printf("actionbench: no point of %s is free for a click\n", what.c_str());
        return p.x >= 0;
    }
    void Click(POINT p, bool twice = false)
    {
        const HWND h = m_editor->GetHandle();
        const LPARAM at = MAKELPARAM(p.x, p.y);
        ::PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(h, WM_LBUTTONUP, 0, at);
        if (twice) {
            ::PostMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            ::PostMessageA(h, WM_LBUTTONUP, 0, at);
        }
        m_run.Pump();
    }
    // Every waiting message handled and the page window painted.
    void Settle()
    {
        m_run.Pump();
        ::UpdateWindow(m_editor->GetHandle());
    }
    // What a click at the point meets first, for the messages.
    std::string Hit(POINT p)
    {
        const POINT c = m_editor->DeviceToCanvas(p);
        DisplayObject* pDisplay = m_editor->HitTest(c.x, c.y);
        return pDisplay != nullptr ? "it meets a display of class " + std::to_string(pDisplay->isA())
                                   : "it meets nothing";
    }
    void Command(UINT id) { ::SendMessageA(m_frame.GetHandle(), WM_COMMAND, id, 0); }
    // The line from the output deleted through the frame, when there is one.
    void Disconnect(PowerBlock& from, const std::string& output)
    {
        if (Goto* pLine = from.FindGoto(output.c_str())) {
            m_editor->ClearSelection();
            m_editor->ClickSelect(pLine, false, 1);
            Command(CM_EDIT_DELETE);
            Settle();
        }
    }
    bool Connect(int action, Samples& s);
    bool Move(int round, Samples& s);
    bool SmallMove(int round, Samples& s);
    bool DragBlock(PowerBlock& block, int round, std::vector<double>& times, std::vector<double>* pDrops);
    bool BareDrag(Samples& s);
    bool Delete(int round, Samples& s);
    bool Paste(Samples& s);
    bool ModelPaste(Samples& s);
    bool Sheet(Samples& s);
    bool SmallSheet(Samples& s);
    bool OpenSheet(PowerBlock& block, std::vector<double>& open, std::vector<double>& close, std::vector<double>& both);
    bool BareSheet(Samples& s);
    bool BareDialog(Samples& s);
    bool Rename(int round, Samples& s);
    bool SmallRename(int round, Samples& s);
    bool RenameBlock(PowerBlock& block, const std::string& name, std::vector<double>& open, std::vector<double>& close,
                     std::vector<double>& both);
    // The action in the window of the small page of the blocks to paste.
    bool OnSmallPage(const std::function<bool()>& action);
    bool TimeDialog(const std::function<void()>& action, std::vector<double>& open, std::vector<double>& close,
                    std::vector<double>& both);

    // The actions of the kind, or of every kind when none is given.
    bool Runs(const char* kind) const { return m_only.empty() || m_only == kind; }

    ShellRun& m_run;
    UIMDIFrame& m_frame;
    bool m_smart;
    std::string m_only;
    SceneTypes m_types;
    Program* m_program = nullptr;
    Page* m_page = nullptr;
    EditMDI* m_window = nullptr;
    EditChild* m_editor = nullptr;
    Program* m_source = nullptr;  // the three blocks that are pasted
    EditMDI* m_sourceWindow = nullptr;
    EditChild* m_sourceEditor = nullptr;
    PowerBlock* m_lone = nullptr;  // its block whose sheet is opened and which is renamed
    DialogAnswerer m_answerer;
    // Per connect action: the block, its output and the block it leads to.
    struct Link {
        std::string from, output, to;
    } m_links[3];
    std::string m_moved, m_renamed;
    std::vector<std::string> m_deletable;
};

bool ActionPass::Prepare()
{
    m_run.app->SetOption(UIOPT_SMART_ROUTING, m_smart);
    m_run.app->SetOption(UIOPT_CONFIRM_DELETES, false);
    m_run.app->SetOption(UIOPT_SNAP_TO_GRID, false);
    m_run.app->SetOption(UIOPT_AUTO_NAME, false);

    // The three blocks to paste, joined by two lines, copied from a program
    // of their own.
    m_frame.NewLocalProgram();
    EditMDI* pSourceWindow = m_frame.GetPageWindows().back();
    m_sourceWindow = pSourceWindow;
    m_source = pSourceWindow->GetProgram();
    Page* pSourcePage = pSourceWindow->GetPage();
    m_types = FindSceneTypes(m_run.app->GetBlockPalette(), *pSourcePage);
    if (!m_types.ok) {
        std::printf("actionbench: the palette lacks the scene's block types\n");
        return false;
    }
    std::string clip;
    for (int i = 0; i < 3; ++i)
        clip += SceneBlock(m_types.single, ("Pasted" + std::to_string(i)).c_str(), 600 + i * 230, 700);
    clip += SceneGoto("Pasted0", m_types.singleOutput, "Pasted1");
    clip += SceneGoto("Pasted1", m_types.singleOutput, "Pasted2");
    // Beside them, a block of the type whose sheet is opened on the dense page.
    clip += SceneBlock(m_types.single, "Lone", 600, 350);
    std::string error;
    if (!LoadScene(clip, *pSourcePage, error)) {
        std::printf("actionbench: the blocks to paste: %s\n", error.c_str());
        return false;
    }
    EditChild* pSourceEditor = pSourceWindow->FindPane<EditChild>();
    m_sourceEditor = pSourceEditor;
    pSourceEditor->Rebuild();
    m_run.Pump();
    pSourceEditor->ClearSelection();
    ForEachIn<PowerBlock>(pSourcePage->GetBlocks(), [&](PowerBlock& b) {
        if (std::string(b.GetName()) == "Lone")
            m_lone = &b;
        if (std::string(b.GetName()).rfind("Pasted", 0) == 0)
            pSourceEditor->ClickSelect(&b, false, 1);
    });
    Command(CM_EDIT_COPY);
    if (m_lone == nullptr || m_frame.GetClipboardProgram()->IsEmpty()) {
        std::printf("actionbench: the small page lacks its block, or Copy copied nothing\n");
        return false;
    }

    // The dense page on a page of its own, as the router's benchmark has
    // it, in a maximized page window.
    m_frame.NewLocalProgram();
    m_program = m_frame.GetPageWindows().back()->GetProgram();
    m_page = new Page(m_program, "Dense", 1, 0);
    m_program->AddPage(m_page);
    if (!LoadScene(DenseScene(m_types), *m_page, error)) {
        std::printf("actionbench: the dense page: %s\n", error.c_str());
        return false;
    }
    m_window = m_frame.OpenPageWindow(m_program, m_page);
    if (m_window == nullptr) {
        std::printf("actionbench: no page window for the dense page\n");
        return false;
    }
    ::ShowWindow(m_window->GetHandle(), SW_MAXIMIZE);
    m_frame.ActivatePageWindow(m_window);
    m_editor = m_window->FindPane<EditChild>();
    m_editor->Rebuild();
    Settle();

    // The oldest block, a middle one and the newest, each by its first
    // output: the two older ones lead to the blocks the page gives them,
    // the newest has no line and gets one to the block above it.
    const std::string outputOf[3] = {m_types.multiOutputs[0], m_types.multiOutputs[0], m_types.singleOutput};
    const char* from[3] = {"B0", "B150", "B299"};
    for (int i = 0; i < 3; ++i) {
        PowerBlock* pFrom = Block(from[i]);
        if (pFrom == nullptr)
            return false;
        Goto* pLine = pFrom->FindGoto(outputOf[i].c_str());
        m_links[i] = {from[i], outputOf[i],
                      pLine != nullptr && pLine->GetTarget() != nullptr ? pLine->GetTarget()->GetName() : "B279"};
    }
    if (Block(m_links[2].to) == nullptr || Block(m_links[2].from)->FindGoto(m_links[2].output.c_str()) != nullptr) {
        std::printf("actionbench: the newest block is not as the page was made\n");
        return false;
    }
    m_moved = "B151";
    m_renamed = "B152";
    // Blocks to delete, one a round, none of those above.
    std::set<std::string> used = {m_moved, m_renamed};
    for (const Link& link : m_links)
        used.insert({link.from, link.to});
    for (int i = 200; i < 240; ++i)
        if (used.count("B" + std::to_string(i)) == 0)
            m_deletable.push_back("B" + std::to_string(i));
    return true;
}

bool ActionPass::Connect(int action, Samples& s)
{
    const Link& link = m_links[action - CONNECT_OLDEST];
    PowerBlock* pFrom = Block(link.from);
    PowerBlock* pTo = Block(link.to);
    Disconnect(*pFrom, link.output);
    GotoBlock* pConnector = pFrom->FindGotoBlock(link.output.c_str());
    // Both ends in view before the first click, where they fit.
    m_editor->ScrollIntoView(pFrom, false);
    Settle();
    double t = 0;
    const POINT connector = Grip(pConnector, ID_GOTOBLOCKOBJECT);
    if (!Reached(connector, link.from + "'s connector"))
        return false;
    t += Timed([&] { Click(connector); });
    const POINT target = Grip(pTo, ID_POWERBLOCKOBJECT);
    if (!Reached(target, link.to))
        return false;
    t += Timed([&] {
        Click(target);
        Settle();
    });
    Goto* pLine = pFrom->FindGoto(link.output.c_str());
    if (pLine == nullptr || pLine->GetTarget() != pTo) {
        std::printf(
            "actionbench: %s by %s to %s was not connected (the connector at %ld,%ld: %s; the block at "
            "%ld,%ld: %s)\n",
            link.from.c_str(), link.output.c_str(), link.to.c_str(), connector.x, connector.y, Hit(connector).c_str(),
            target.x, target.y, Hit(target).c_str());
        return false;
    }
    s.times[action].push_back(t);
    return true;
}

bool ActionPass::Move(int round, Samples& s)
{
    return DragBlock(*Block(m_moved), round, s.times[MOVE], &s.drop);
}

// The same block type dragged as far on the small page of the blocks to
// paste.
bool ActionPass::SmallMove(int round, Samples& s)
{
    return OnSmallPage([&] { return DragBlock(*m_lone, round, s.times[SMALL_MOVE], nullptr); });
}

bool ActionPass::DragBlock(PowerBlock& block, int round, std::vector<double>& times, std::vector<double>* pDrops)
{
    m_editor->ClearSelection();
    const POINT start = Grip(&block, ID_POWERBLOCKOBJECT);
    if (!Reached(start, block.GetName()))
        return false;
    // The image is dragged with its corner at the pointer, where the block
    // lands: its corner goes right and down on even rounds, back on odd ones.
    const int sign = round % 2 == 0 ? 1 : -1;
    const RECT shown = m_editor->CanvasToDevice(m_editor->FindDisplay(&block, ID_POWERBLOCKOBJECT)->outlineRect());
    const POINT end = {shown.left + sign * 40, shown.top + sign * 20};
    const long x = block.GetX();
    const HWND h = m_editor->GetHandle();
    auto at = [](POINT p) { return MAKELPARAM(p.x, p.y); };
    double drop = 0;
    const double t = Timed([&] {
        ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at(start));
        ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, at({start.x + 6, start.y + 2}));
        ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, at({end.x - 3, end.y}));
        ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, at(end));
        drop = Timed([&] {
            ::SendMessageA(h, WM_LBUTTONUP, 0, at(end));
            Settle();
        });
    });
    if (block.GetX() == x) {
        std::printf("actionbench: %s did not move\n", block.GetName());
        return false;
    }
    times.push_back(t);
    if (pDrops != nullptr)
        pDrops->push_back(drop);
    return true;
}

// The floor of a block's drag as the frame makes it: the capture, and an
// image of an icon's size dragged over the desktop as far as the move's,
// with nothing laid out or painted on a page.
bool ActionPass::BareDrag(Samples& s)
{
    const HWND h = m_editor->GetHandle();
    // The page's icons at its zoom, which the block's image is copied from.
    int cx = 32;
    int cy = 32;
    if (m_pResizedIconIL != nullptr && m_pResizedIconIL->m_hImageList != nullptr)
        ::ImageList_GetIconSize(m_pResizedIconIL->m_hImageList, &cx, &cy);
    POINT start = {200, 200};
    ::ClientToScreen(h, &start);
    HIMAGELIST hImage = nullptr;
    s.times[BARE_DRAG].push_back(Timed([&] {
        ::SetCapture(h);
        hImage = ::ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, 1, 0);
        ::ImageList_SetImageCount(hImage, 1);
        ::ImageList_BeginDrag(hImage, 0, 0, 0);
        ::ImageList_DragEnter(::GetDesktopWindow(), start.x, start.y);
        ::ImageList_DragMove(start.x + 6, start.y + 2);
        ::ImageList_DragMove(start.x + 37, start.y + 20);
        ::ImageList_DragMove(start.x + 40, start.y + 20);
        ::ImageList_DragLeave(::GetDesktopWindow());
        ::ImageList_EndDrag();
        ::ImageList_Destroy(hImage);
        ::ReleaseCapture();
        Settle();
    }));
    if (hImage == nullptr) {
        std::printf("actionbench: no image list for the bare drag\n");
        return false;
    }
    return true;
}

bool ActionPass::Delete(int round, Samples& s)
{
    if (round >= static_cast<int>(m_deletable.size()))
        return true;
    PowerBlock* pBlock = Block(m_deletable[round]);
    m_editor->ScrollIntoView(pBlock, false);
    m_editor->ClearSelection();
    m_editor->ClickSelect(pBlock, false, 1);
    Settle();
    if (!m_editor->IsSelected(pBlock)) {
        std::printf("actionbench: %s was not selected\n", m_deletable[round].c_str());
        return false;
    }
    s.times[DELETE_BLOCK].push_back(Timed([&] {
        Command(CM_EDIT_DELETE);
        Settle();
    }));
    if (Block(m_deletable[round]) != nullptr) {
        std::printf("actionbench: the Delete key left %s\n", m_deletable[round].c_str());
        return false;
    }
    return true;
}

// Below the page's last row, where nothing lies.
bool ActionPass::Paste(Samples& s)
{
    PowerBlock* pBelow = Block("B290");
    m_editor->ScrollIntoView(pBelow, false);
    Settle();
    const RECT shown = m_editor->CanvasToDevice(m_editor->FindDisplay(pBelow, ID_POWERBLOCKOBJECT)->GetRect());
    RECT client = {};
    ::GetClientRect(m_editor->GetHandle(), &client);
    const POINT at = {std::max(10L, shown.left - 200), (shown.bottom + client.bottom) / 2};
    if (at.y < shown.bottom + 20) {
        std::printf("actionbench: no room below the page's last row in the window\n");
        return false;
    }
    const int before = m_page->GetBlocks().getItemsInContainer();
    m_editor->ClearSelection();
    s.times[PASTE].push_back(Timed([&] {
        Command(CM_EDIT_PASTE);
        Click(at);
        Settle();
    }));
    const int pasted = m_page->GetBlocks().getItemsInContainer() - before;
    if (pasted != 3) {
        std::printf("actionbench: %d blocks were pasted\n", pasted);
        return false;
    }
    // Away again, so that the next paste meets no names of its own.
    Command(CM_EDIT_DELETE);
    Settle();
    return m_page->GetBlocks().getItemsInContainer() == before;
}

// The model clipboard's paste of the same blocks into a program of no
// window, with its own copy made first (the designer's copy stays).
bool ActionPass::ModelPaste(Samples& s)
{
    Program scratch(m_run.app->Services(), "Scratch", 0);
    auto* pPage = new Page(&scratch, "Main", 0, 0);
    scratch.AddPage(pPage);
    m_source->Activate();
    m_source->GetMainPage()->Activate();
    // The designer's clipboard program holds its own copy; the model's
    // clipboard is copied again from the source and given back after.
    ZelEmptyClipboard();
    ZelSetClipType(1);
    ForEachIn<PowerBlock>(m_source->GetMainPage()->GetBlocks(), [&](PowerBlock& b) {
        if (std::string(b.GetName()).rfind("Pasted", 0) == 0)
            ZelCopyPowerblocks(m_source->GetMainPage()->ModelNameOf(b));
    });
    s.times[MODEL_PASTE].push_back(Timed([&] {
        scratch.Activate();
        pPage->Activate();
        ZelPastePowerblocks(0, 0);
    }));
    const bool ok = ZelFindPowerBlock("Pasted1", 1, 0) != 0;
    m_program->Activate();
    if (!ok)
        std::printf("actionbench: the model pasted nothing\n");
    return ok;
}

bool ActionPass::Sheet(Samples& s)
{
    return OpenSheet(*Block(m_moved), s.sheetOpen, s.sheetClose, s.times[SHEET]);
}

// The same block type's sheet on the small page of the blocks to paste.
bool ActionPass::SmallSheet(Samples& s)
{
    std::vector<double> open, close;
    return OnSmallPage([&] { return OpenSheet(*m_lone, open, close, s.times[SMALL_SHEET]); });
}

bool ActionPass::OpenSheet(PowerBlock& block, std::vector<double>& open, std::vector<double>& close,
                           std::vector<double>& both)
{
    m_editor->ClearSelection();
    const POINT at = Grip(&block, ID_POWERBLOCKOBJECT);
    if (!Reached(at, block.GetName()))
        return false;
    // A property sheet: its pages' tabs.
    m_answerer.Expect([](HWND h) { return ::FindWindowExA(h, nullptr, WC_TABCONTROLA, nullptr) != nullptr; },
                      [](HWND hDlg) { ::PostMessageA(hDlg, PSM_PRESSBUTTON, PSBTN_OK, 0); });
    if (!TimeDialog([&] { Click(at, true); }, open, close, both)) {
        std::printf("actionbench: a double click on %s opened no sheet (%s)\n", block.GetName(), Hit(at).c_str());
        return false;
    }
    return true;
}

// What Wine's own dialog manager costs, as the floor of the two dialogs:
// a property sheet of one empty page, and the name dialog's template run by
// a procedure that does nothing but close it, each owned by the frame and
// answered as the designer's are.
bool ActionPass::BareSheet(Samples& s)
{
    struct {
        DLGTEMPLATE head;
        WORD menu, cls, title;
    } page = {};
    page.head.style = WS_CHILD | WS_CAPTION;
    page.head.cx = 200;
    page.head.cy = 100;
    PROPSHEETPAGEA sheetPage = {};
    sheetPage.dwSize = sizeof sheetPage;
    sheetPage.dwFlags = PSP_DLGINDIRECT;
    sheetPage.pResource = &page.head;
    sheetPage.pfnDlgProc = [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; };
    PROPSHEETHEADERA header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    header.hwndParent = m_frame.GetHandle();
    header.pszCaption = "Bare";
    header.nPages = 1;
    header.ppsp = &sheetPage;
    m_answerer.Expect([](HWND h) { return ::FindWindowExA(h, nullptr, WC_TABCONTROLA, nullptr) != nullptr; },
                      [](HWND hDlg) { ::PostMessageA(hDlg, PSM_PRESSBUTTON, PSBTN_OK, 0); });
    std::vector<double> open, close;
    if (!TimeDialog([&] { ::PropertySheetA(&header); }, open, close, s.times[BARE_SHEET])) {
        std::printf("actionbench: the bare property sheet was not shown\n");
        return false;
    }
    return true;
}

bool ActionPass::BareDialog(Samples& s)
{
    m_answerer.Expect([](HWND h) { return ::GetDlgItem(h, IDC_NAMEPB_NAME) != nullptr; },
                      [](HWND hDlg) {
                          ::SetDlgItemTextA(hDlg, IDC_NAMEPB_NAME, "Bare");
                          ::SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
                      });
    auto proc = [](HWND hDlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK)
            ::EndDialog(hDlg, IDOK);
        return msg == WM_INITDIALOG || msg == WM_COMMAND;
    };
    std::vector<double> open, close;
    if (!TimeDialog([&] { ::DialogBoxParamA(::GetModuleHandleA(nullptr), IDD_NAMEPB, m_frame.GetHandle(), proc, 0); },
                    open, close, s.times[BARE_DIALOG])) {
        std::printf("actionbench: the bare name dialog was not shown\n");
        return false;
    }
    return true;
}

bool ActionPass::Rename(int round, Samples& s)
{
    const std::string name = round % 2 == 0 ? "Renamed" : "B152";
    if (!RenameBlock(*Block(m_renamed), name, s.renameOpen, s.renameClose, s.times[RENAME]))
        return false;
    m_renamed = name;
    return true;
}

// The same on the small page of the blocks to paste.
bool ActionPass::SmallRename(int round, Samples& s)
{
    std::vector<double> open, close;
    const char* name = round % 2 == 0 ? "LoneRenamed" : "Lone";
    return OnSmallPage([&] { return RenameBlock(*m_lone, name, open, close, s.times[SMALL_RENAME]); });
}

bool ActionPass::OnSmallPage(const std::function<bool()>& action)
{
    EditChild* pDense = m_editor;
    m_editor = m_sourceEditor;
    m_frame.ActivatePageWindow(m_sourceWindow);
    Settle();
    const bool ok = action();
    m_editor = pDense;
    m_frame.ActivatePageWindow(m_window);
    Settle();
    return ok;
}

// The opening of a dialog that the action opens and the answerer answers,
// until it is painted, and what follows the answer; false when none came.
bool ActionPass::TimeDialog(const std::function<void()>& action, std::vector<double>& open, std::vector<double>& close,
                            std::vector<double>& both)
{
    const double start = Now();
    action();
    Settle();
    const double end = Now();
    if (m_answerer.shown == 0)
        return false;
    open.push_back(m_answerer.shown - start);
    close.push_back(end - m_answerer.answered);
    both.push_back(open.back() + close.back());
    return true;
}

bool ActionPass::RenameBlock(PowerBlock& block, const std::string& name, std::vector<double>& open,
                             std::vector<double>& close, std::vector<double>& both)
{
    const std::string before = block.GetName();
    m_editor->ScrollIntoView(&block, false);
    m_editor->ClearSelection();
    m_editor->ClickSelect(&block, false, 1);
    Settle();
    m_answerer.Expect([](HWND h) { return ::GetDlgItem(h, IDC_NAMEPB_NAME) != nullptr; },
                      [name](HWND hDlg) {
                          ::SetDlgItemTextA(hDlg, IDC_NAMEPB_NAME, name.c_str());
                          ::SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
                      });
    if (!TimeDialog([&] { Command(CM_RENAME); }, open, close, both) || name != block.GetName()) {
        std::printf("actionbench: %s was not renamed %s\n", before.c_str(), name.c_str());
        return false;
    }
    return true;
}

bool ActionPass::Round(int round, Samples& s)
{
    m_frame.ActivatePageWindow(m_window);
    Settle();
    const HWND h = m_editor->GetHandle();
    MarkEveryLineForRouting(*m_page);
    s.times[REBUILD].push_back(Timed([&] {
        m_editor->Rebuild();
        ::InvalidateRect(h, nullptr, TRUE);
        ::UpdateWindow(h);
    }));
    if (Runs("connect"))
        for (int a : {CONNECT_OLDEST, CONNECT_MIDDLE, CONNECT_NEWEST})
            if (!Connect(a, s))
                return false;
    if ((Runs("move") && (!Move(round, s) || !SmallMove(round, s) || !BareDrag(s))) ||
        (Runs("delete") && !Delete(round, s)) || (Runs("paste") && (!ModelPaste(s) || !Paste(s))))
        return false;
    for (UINT id : {CM_ZOOM_OUT, CM_ZOOM_IN}) {
        if (!Runs("zoom"))
            break;
        const int before = m_editor->GetZoom();
        s.times[ZOOM].push_back(Timed([&] {
            Command(id);
            Settle();
        }));
        if (m_editor->GetZoom() == before) {
            std::printf("actionbench: the zoom stayed at %d\n", before);
            return false;
        }
    }
    return (!Runs("sheet") || (Sheet(s) && SmallSheet(s) && BareSheet(s))) &&
           (!Runs("rename") || (Rename(round, s) && SmallRename(round, s) && BareDialog(s)));
}

void ActionPass::Close()
{
    for (Program* pProgram : {m_program, m_source}) {
        if (pProgram == nullptr)
            continue;
        pProgram->ClearModified();
        for (EditMDI* pWindow : std::vector<EditMDI*>(m_frame.GetPageWindows()))
            if (pWindow->GetProgram() == pProgram)
                ::SendMessageA(pWindow->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        m_run.Pump();
    }
    m_frame.GetClipboardProgram()->Empty();
}

bool IsReference(int action)
{
    return action == REBUILD || action == MODEL_PASTE || action == SMALL_MOVE || action == BARE_DRAG ||
           action == SMALL_SHEET || action == SMALL_RENAME || action == BARE_SHEET || action == BARE_DIALOG;
}

const char* Goal(int action)
{
    return IsReference(action)                                   ? ""
           : action == ZOOM                                      ? "1.1x"
           : action == PASTE                                     ? "see below"
           : action == MOVE || action == SHEET || action == RENAME ? "0.1x, the page's share"
                                                                 : "0.1x";
}

void Report(const Samples (&passes)[2], int rounds)
{
    std::printf("\nbest (median) of %d rounds, ms; x: the best against the best full rebuild of the pass\n", rounds);
    std::printf("%-36s %23s %23s   %s\n", "", "Smart Routing on", "Smart Routing off", "goal");
    for (int a = 0; a < ACTIONS; ++a) {
        if (passes[0].times[a].empty() && passes[1].times[a].empty())
            continue;
        std::printf("%-36s", kActionNames[a]);
        for (const Samples& s : passes) {
            const double best = benchtime::Best(s.times[a]);
            const double rebuild = benchtime::Best(s.times[REBUILD]);
            if (IsReference(a) && a != REBUILD)
                std::printf(" %9.2f (%9.2f)      ", best * 1e3, Median(s.times[a]) * 1e3);
            else
                std::printf(" %9.2f (%9.2f) %4.2fx", best * 1e3, Median(s.times[a]) * 1e3, best / rebuild);
        }
        std::printf("   %s\n", Goal(a));
    }
    std::printf("\nparts, best ms (on / off):\n");
    auto part = [](const char* what, const std::vector<double>& on, const std::vector<double>& off) {
        if (on.empty() && off.empty())
            return;
        std::printf("  %-34s %9.2f  %9.2f\n", what, benchtime::Best(on) * 1e3, benchtime::Best(off) * 1e3);
    };
    part("move: the drop alone", passes[0].drop, passes[1].drop);
    part("sheet: opened and painted", passes[0].sheetOpen, passes[1].sheetOpen);
    part("sheet: closed after OK", passes[0].sheetClose, passes[1].sheetClose);
    part("rename: the dialog opened", passes[0].renameOpen, passes[1].renameOpen);
    part("rename: done after OK", passes[0].renameClose, passes[1].renameClose);
    // A dialog's or a drag's own cost is the same on any page, and Wine's
    // dialog manager and image drag alone cost about a tenth of a rebuild
    // with Smart Routing off or more: the goal applies to what this page
    // adds, the median here less the median on the small page, against the
    // median rebuild. Medians, since a best of either page may be a lucky
    // one. The share is shown as measured, below zero too, with its noise:
    // the larger spread of its two pages' rounds. It meets the goal only
    // when it does with its noise added, misses it only when it does with
    // its noise taken away, and is not told apart from the goal otherwise;
    // with fewer than 5 rounds it is not judged. The floor is Wine's own
    // drag or dialog alone, beside it.
    auto share = [&](const char* what, int action, int small, int floor) {
        if (passes[0].times[action].empty() && passes[1].times[action].empty())
            return;
        std::printf("%-14s", what);
        std::string verdict;
        for (const Samples& s : passes) {
            const double rebuild = Median(s.times[REBUILD]);
            const double added = Median(s.times[action]) - Median(s.times[small]);
            const double noise = std::max(Spread(s.times[action]), Spread(s.times[small]));
            std::printf(" %+8.2f %+5.2fx +-%6.2f floor %6.2f %4.2fx |", added * 1e3, added / rebuild, noise * 1e3,
                        Median(s.times[floor]) * 1e3, Median(s.times[floor]) / rebuild);
            verdict += verdict.empty() ? " (on " : ", off ";
            if (rounds < kJudgedRounds)
                verdict += "not judged";
            else if ((added + noise) / rebuild <= 0.1)
                verdict += "met";
            else if ((added - noise) / rebuild > 0.1)
                verdict += "missed";
            else
                verdict += "within its noise of it";
        }
        std::printf("   0.1x%s)\n", verdict.c_str());
    };
    std::printf("\nwhat this page adds to the same on the page of 8 blocks, median less median of %d rounds,"
                "\nms and x of the median full rebuild, +- the larger interquartile range of the two pages'"
                " rounds, ms,\nthe floor (Wine's drag or dialog alone) beside it%s:\n"
                "%-14s %-47s %-47s goal\n",
                rounds, rounds < kJudgedRounds ? "; not judged: 5 rounds or more give verdicts" : "", "",
                "Smart Routing on", "Smart Routing off");
    share("  the move", MOVE, SMALL_MOVE, BARE_DRAG);
    share("  the sheet", SHEET, SMALL_SHEET, BARE_SHEET);
    share("  the rename", RENAME, SMALL_RENAME, BARE_DIALOG);
    if (passes[0].times[PASTE].empty())
        return;
    std::printf("\npaste against the model's paste and the routed rebuild (goal 2x):");
    for (const Samples& s : passes) {
        const double base = benchtime::Best(s.times[MODEL_PASTE]) + benchtime::Best(s.times[REBUILD]);
        std::printf("  %.2fx", benchtime::Best(s.times[PASTE]) / base);
    }
    std::printf(" (on, off)\n");
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    int rounds = kJudgedRounds;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else
            rounds = std::max(1, std::atoi(arg.c_str()));
    }
    static const std::set<std::string> kKinds = {"connect", "move", "delete", "paste", "zoom", "sheet", "rename"};
    if (!only.empty() && kKinds.count(only) == 0) {
        std::printf("actionbench: --only takes connect, move, delete, paste, zoom, sheet or rename, not %s\n",
                    only.c_str());
        return 2;
    }
    TempFolderScope folder;
    OptionsFileScope options;
    // Any box no action expects is answered, so that nothing waits.
    qvtest::DialogDriver driver;
    ShellRun run;
    if (run.Frame() == nullptr) {
        std::printf("actionbench: the designer did not start\n");
        return 1;
    }
    ::MoveWindow(run.Frame()->GetHandle(), 0, 0, 1280, 1024, TRUE);
    std::printf("the router's dense page (300 blocks, 400 lines); load average at the start %s\n",
                LoadAverage().c_str());
    Samples passes[2];
    bool ok = true;
    for (int p = 0; p < 2 && ok; ++p) {
        const bool smart = p == 0;
        ActionPass pass(run, smart, only);
        ok = pass.Prepare();
        for (int r = 0; r < rounds && ok; ++r) {
            std::fprintf(stderr, "Smart Routing %s, round %d\n", smart ? "on" : "off", r + 1);
            ok = pass.Round(r, passes[p]);
        }
        pass.Close();
    }
    if (ok) {
        Report(passes, rounds);
        std::printf("load average at the end %s\n", LoadAverage().c_str());
    }
    if (!driver.Records().empty()) {
        std::printf("boxes no action expected:\n");
        for (const auto& box : driver.Records())
            std::printf("  \"%s\": %s\n", box.caption.c_str(), box.text.c_str());
    }
    run.Exit();
    return ok ? 0 : 1;
}
