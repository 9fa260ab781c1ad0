// The designer's editing windows to try by hand: a frame with the docked
// block palette, the palette window and a page window of a new program on
// the real model. Run under Wine on a display, it stays open until its
// frame is closed. With --script it goes through its steps by itself,
// saving a screenshot of the frame after each, and ends with 0 when every
// step did what it should.
#include <qvtest/appservices.h>
#include <qvtest/screenshot.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editorframe.h"
#include "file/designfile.h"
#include "qvflthnd.h"
#include "qvimglst.h"
#include "qvintabw.h"

namespace {

// Lets the windows settle: every pending message handled.
void PumpDemoMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

class DemoScript {
public:
    explicit DemoScript(EditorFrame& frame) : m_frame(frame) {}

    // A screenshot of the frame after a step, and the step's verdict.
    void Step(const char* name, bool ok)
    {
        PumpDemoMessages();
        ::RedrawWindow(m_frame.GetHandle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::string path = qvtest::SaveScreenshot(std::string("editor_demo_") + name, m_frame.GetHandle());
        std::printf("%s: %s%s%s\n", name, ok ? "ok" : "FAILED", path.empty() ? "" : ", ", path.c_str());
        m_failed = m_failed || !ok;
    }
    bool Failed() const { return m_failed; }

private:
    EditorFrame& m_frame;
    bool m_failed = false;
};

// A left click at the middle of a pane's display of the object.
bool ClickDisplayOf(ObjectChild& pane, UIObject* pObject, int displayClass)
{
    DisplayObject* pDisplay = pane.FindDisplay(pObject, displayClass);
    if (pDisplay == nullptr)
        return false;
    ::RedrawWindow(pane.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const RECT r = static_cast<IconObject*>(pDisplay)->GetBitmapRect();
    const POINT at = pane.CanvasToDevice(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    return true;
}

GroupIcon* GroupOfPalette(EditorFrame& frame, const char* pName)
{
    for (ListIterator it(frame.GetBlockPalette().GetGroups()); it;) {
        auto& group = static_cast<GroupIcon&>(it++);
        if (std::strcmp(group.GetName(), pName) == 0)
            return &group;
    }
    return nullptr;
}

int RunDemoScript(EditorFrame& frame, Program* pProgram)
{
    DemoScript script(frame);
    PaletteMDI* pPalette = frame.palette;
    script.Step("start", pPalette != nullptr && frame.windows.size() == 1 && frame.mainFrame.GetPaletteWnd() != nullptr);

    // A group chosen in the palette window lists its blocks.
    GroupIcon* pSystem = GroupOfPalette(frame, "System ");
    const bool clicked = pPalette != nullptr && pSystem != nullptr &&
                         ClickDisplayOf(*pPalette->GetGroupPane(), pSystem, ID_POWERBLOCKGROUPICONOBJECT);
    auto* pTabs = static_cast<QvInTabWnd*>(frame.mainFrame.GetPaletteWnd());
    const int listed = static_cast<int>(::SendMessageA(pTabs->m_pListCtrl->m_hWnd, LVM_GETITEMCOUNT, 0, 0));
    script.Step("group_chosen", clicked && pPalette->GetGroupPane()->GetCurrentGroup() == pSystem &&
                                    listed == pSystem->GetIcons().getItemsInContainer());

    // Saved, and the file opened again in a second window.
    char folder[MAX_PATH] = {};
    ::GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "EditorDemo.ed";
    pProgram->SetFileName(path.c_str());
    const bool saved = SaveProgramFile(path.c_str(), *pProgram, nullptr) == 1;
    Program* pReopened = saved ? LoadProgramFile(frame, path.c_str(), nullptr) : nullptr;
    EditMDI* pSecond = pReopened != nullptr ? frame.OpenPage(pReopened, pReopened->GetMainPage()) : nullptr;
    if (pSecond != nullptr)
        ::MoveWindow(pSecond->GetHandle(), 260, 60, 560, 420, TRUE);
    script.Step("reopened", pSecond != nullptr && frame.windows.size() == 2);
    ::DeleteFileA(path.c_str());
    std::string backup = path.substr(0, path.size() - 3) + ".BAK";
    ::DeleteFileA(backup.c_str());
    return script.Failed() ? 1 : 0;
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

    auto* pFrame = new EditorFrame;
    int result = 1;
    if (pFrame->Create()) {
        pFrame->Show(SW_SHOWNORMAL);
        pFrame->paletteManager.CreatePalette();
        auto* pProgram = new Program(*pFrame, "Untitled", 0);
        auto* pPage = new Page(pProgram, "Main", 0, 0);
        pProgram->AddPage(pPage);
        pPage->AddDefaultBlocks();
        EditMDI* pWindow = pFrame->OpenPage(pProgram, pPage);
        if (pWindow != nullptr)
            ::MoveWindow(pWindow->GetHandle(), 210, 0, 600, 450, TRUE);
        pFrame->OpenPalette();
        if (scripted) {
            result = RunDemoScript(*pFrame, pProgram);
        } else {
            const HWND hFrame = pFrame->GetHandle();
            MSG msg;
            while (::IsWindow(hFrame) && ::GetMessageA(&msg, nullptr, 0, 0) > 0) {
                if (!pFrame->PreProcessMsg(msg)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                }
            }
            result = 0;
        }
        pFrame->paletteManager.DestroyPalette();
    }
    delete pFrame;
    SetFaultHandler(nullptr);
    services.Unregister();
    return result;
}
