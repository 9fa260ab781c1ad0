// What the frame does with the model's notifications (2025), the go-to
// message (2027) and the open-by-path message (2028), and the run and
// debugger commands, which check and then start nothing.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/statline.h"
#include "canvas/updcodes.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "shell/shellids.h"
#include "shell/uiframe.h"
#include "zelapi.h"

namespace {

// Goto-line bits of a block's updates: those of the block's own outputs.
constexpr int kOwnGotos = 2;

// The codes the model does not send itself; others may.
enum {
    NOTIFY_REFRESH = 7,           // lParam the program's handle
    NOTIFY_SHOW_MAIN = 9,         // lParam the program's handle
    NOTIFY_IMPORTS_CHANGED = 11,  // an event record; only its program is read
};

// The text of a field that holds at most `size` bytes, or null when it is
// not terminated within them.
const char* TextWithin(const char* pField, size_t size)
{
    return pField != nullptr && ::strnlen(pField, size) < size ? pField : nullptr;
}

// The block whose outputs or fields the model changed, taken out of the
// displays and put back around the work on its connectors and lines.
template <class Work>
void RebuildBlock(UIMDIFrame& frame, PowerBlock& block, Work work)
{
    frame.BroadcastUpdate(&block, UPDATE_REMOVE, kOwnGotos);
    work();
    frame.BroadcastUpdate(&block, UPDATE_ADD, kOwnGotos);
}

}  // namespace

// ---- 2025 ----

namespace {

// The program of a page window whose model program is the handle; null when
// no page window shows one of its pages.
Program* ProgramWithWindow(const std::vector<EditMDI*>& windows, ZelHandleType hProgram)
{
    for (EditMDI* pWindow : windows)
        if (Program* pProgram = pWindow->GetProgram(); pProgram != nullptr && pProgram->GetHandle() == hProgram)
            return pProgram;
    return nullptr;
}

}  // namespace

LRESULT UIMDIFrame::EvModelNotify(WPARAM nCode, LPARAM lParam)
{
    // Each code names one program, so each program is handled once.
    const auto* pEvent = reinterpret_cast<const ZelEventRecord*>(lParam);
    switch (nCode) {
    case ZEL_NOTIFY_BLOCK_CHANGED:
    case ZEL_NOTIFY_BLOCK_FIELDS_CHANGED: {
        Program* pProgram = pEvent != nullptr ? ProgramWithWindow(m_pageWindows, pEvent->Program) : nullptr;
        PowerBlock* pBlock = pProgram != nullptr ? pProgram->FindPowerBlockByHandle(pEvent->Block) : nullptr;
        if (pBlock == nullptr)
            break;
        if (nCode == ZEL_NOTIFY_BLOCK_FIELDS_CHANGED) {
            RebuildBlock(*this, *pBlock, [pBlock] {
                pBlock->RefreshInfo(true);
                if (pBlock->OutputsChanged())
                    pBlock->BuildGotoBlocks();
                pBlock->UpdateGotos(false, true, false);
            });
            break;
        }
        const bool bOutputsChanged = pBlock->OutputsChanged();
        if (!bOutputsChanged && !pBlock->UpdateGotos(true, false, false))
            break;
        RebuildBlock(*this, *pBlock, [pBlock, bOutputsChanged] {
            if (bOutputsChanged) {
                pBlock->BuildGotoBlocks();
                pBlock->ResetOutputVisibility();
            }
            pBlock->UpdateGotos(false, true, false);
        });
        break;
    }
    case ZEL_NOTIFY_STATUS_TEXT:
        // The status line keeps an error that still shows.
        if (m_pStatusLine != nullptr && m_pStatusLine->GetHandle() != nullptr)
            m_pStatusLine->SetText(0, reinterpret_cast<const char*>(lParam), true);
        break;
    case ZEL_NOTIFY_PAGES_CHANGED: {
        Program* pProgram = pEvent != nullptr ? ProgramWithWindow(m_pageWindows, pEvent->Program) : nullptr;
        if (pProgram == nullptr)
            break;
        RemakePaletteGroups(pProgram, [pProgram] { pProgram->UpdatePaletteGroups(); });
        break;
    }
    case NOTIFY_REFRESH: {
        const auto hProgram = static_cast<ZelHandleType>(lParam);
        for (EditMDI* pWindow : m_pageWindows)
            if (pWindow->GetProgram() != nullptr && pWindow->GetProgram()->GetHandle() == hProgram)
                for (ChildWindow* pPane : pWindow->GetPanes()) {
                    pPane->Resized();
                    ::InvalidateRect(pPane->GetHandle(), nullptr, TRUE);
                }
        break;
    }
    case NOTIFY_SHOW_MAIN:
    case ZEL_NOTIFY_SHOW_PAGE: {
        ZelHandleType hProgram = static_cast<ZelHandleType>(lParam);
        const char* pName = "Main";
        if (nCode == ZEL_NOTIFY_SHOW_PAGE) {
            const auto* pRecord = reinterpret_cast<const ZelPageRecord*>(lParam);
            hProgram = pRecord != nullptr ? pRecord->Program : 0;
            pName = pRecord != nullptr ? TextWithin(pRecord->PageName, sizeof pRecord->PageName) : nullptr;
        }
        Program* pProgram = pName != nullptr ? ProgramWithWindow(m_pageWindows, hProgram) : nullptr;
        if (pProgram == nullptr)
            break;
        SetActiveProgram(pProgram);
        if (Page* pPage = pProgram->FindPage(pName)) {
            if (EditMDI* pWindow = FindPageWindow(pPage))
                ActivatePageWindow(pWindow);
            else
                OpenPageWindow(pProgram, pPage);
        }
        break;
    }
    case NOTIFY_IMPORTS_CHANGED: {
        if (pEvent == nullptr)
            break;
        Program* pClipboard = GetClipboardProgram();
        Program* pProgram = pClipboard != nullptr && pClipboard->GetHandle() == pEvent->Program
                                ? pClipboard
                                : ProgramWithWindow(m_pageWindows, pEvent->Program);
        if (pProgram != nullptr)
            RemakePaletteGroups(pProgram, [pProgram] { pProgram->LoadImportedApplications(); });
        break;
    }
    default:
        break;
    }
    return 0;
}

// ---- 2027 ----

LRESULT UIMDIFrame::EvShowBlock(WPARAM wParam, LPARAM lParam)
{
    if (wParam == static_cast<WPARAM>(-1)) {
        m_pMarkedBlock = nullptr;
        return 0;
    }
    const auto* pRecord = reinterpret_cast<const ShowBlockRecord*>(lParam);
    const char* pTarget = pRecord != nullptr ? TextWithin(pRecord->name, sizeof pRecord->name) : nullptr;
    if (pTarget == nullptr || m_pActiveProgram == nullptr)
        return 0;
    // "page$block"; a bare name, or one with nothing before "$", is on "Main".
    std::string pageName = "Main";
    const char* pBlockName = pTarget;
    if (const char* pDollar = std::strchr(pTarget, '$')) {
        if (pDollar != pTarget)
            pageName.assign(pTarget, pDollar);
        pBlockName = pDollar + 1;
    }
    Program* pProgram = m_pActiveProgram;
    Page* pPage = pProgram->FindPage(pageName.c_str());
    if (pPage == nullptr)
        return 0;
    const uint16_t mode = pRecord->mode;
    EditMDI* pWindow = FindPageWindow(pPage);
    if (pWindow == nullptr)
        pWindow = OpenPageWindow(pProgram, pPage);
    else if (mode != SHOWBLOCK_TOGGLE && mode != SHOWBLOCK_HIGHLIGHT && mode != SHOWBLOCK_UNHIGHLIGHT)
        ActivatePageWindow(pWindow);
    PowerBlock* pBlock = pPage->FindPowerBlock(pBlockName);
    if (pBlock == nullptr)
        return 0;
    auto setFlag = [this](PowerBlock& block, unsigned long nFlag, bool bOn) {
        block.SetFlags(bOn ? block.GetFlags() | nFlag : block.GetFlags() & ~nFlag);
        BroadcastUpdate(&block, UPDATE_REDRAW, 0);
    };
    switch (mode) {
    case SHOWBLOCK_TOGGLE:
        setFlag(*pBlock, PBF_BREAKPOINT, (pBlock->GetFlags() & PBF_BREAKPOINT) == 0);
        break;
    case SHOWBLOCK_HIGHLIGHT:
    case SHOWBLOCK_UNHIGHLIGHT:
        setFlag(*pBlock, PBF_BREAKPOINT, mode == SHOWBLOCK_HIGHLIGHT);
        break;
    case SHOWBLOCK_MARK:
    case SHOWBLOCK_UNMARK:
        if (m_pMarkedBlock != nullptr)
            setFlag(*m_pMarkedBlock, PBF_CURRENT, false);
        m_pMarkedBlock = nullptr;
        if (mode == SHOWBLOCK_UNMARK)
            break;
        m_pMarkedBlock = pBlock;
        pBlock->SetFlags(pBlock->GetFlags() | PBF_CURRENT);
        if (pWindow != nullptr)
            pWindow->ScrollIntoView(pBlock, false);
        BroadcastUpdate(pBlock, UPDATE_REDRAW, 0);
        break;
    default:
        if (pWindow != nullptr)
            pWindow->ScrollIntoView(pBlock, true);
        break;
    }
    return 0;
}

// ---- 2028 ----

LRESULT UIMDIFrame::EvOpenByPath(WPARAM, LPARAM lParam)
{
    const char* pPath = TextWithin(reinterpret_cast<const char*>(lParam), MAX_PATH);
    if (pPath == nullptr || *pPath == '\0')
        return 0;
    char wanted[MAX_PATH];
    GetProgramBaseName(pPath, wanted, sizeof wanted);
    for (EditMDI* pWindow : m_pageWindows) {
        Program* pProgram = pWindow->GetProgram();
        char name[MAX_PATH];
        GetProgramBaseName(pProgram != nullptr ? pProgram->GetFileName() : "", name, sizeof name);
        if (pProgram == nullptr || ::lstrcmpiA(name, wanted) != 0)
            continue;
        SetActiveProgram(pProgram);
        ActivateMainPageWindow(*pProgram);
        return 0;
    }
    OpenProgramFile(pPath);
    return 0;
}

// ---- Run, 4189 and the debugger ----

namespace {

// The file's last write time; false when it cannot be read.
bool WriteTimeOf(const char* lpszPath, FILETIME& rTime)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(lpszPath, GetFileExInfoStandard, &data))
        return false;
    rTime = data.ftLastWriteTime;
    return true;
}

// The design file's path with the extension ".run".
std::string RunPathOf(const char* lpszDesignPath)
{
    std::string path = lpszDesignPath;
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path + ".run";
}

}  // namespace

void UIMDIFrame::CmRun()
{
    EditMDI* pWindow = PageWindowOrTell();
    Program* pProgram = pWindow != nullptr ? pWindow->GetProgram() : nullptr;
    if (pProgram == nullptr)
        return;
    bool bRebuild = false;
    if (std::strcmp(pProgram->GetFileName(), "Untitled") == 0) {
        UIMessageBox("You need to save and build the program before you run it.", nullptr,
                     MB_ICONEXCLAMATION | MB_OK);
        if (!SaveActiveProgram())
            return;
        bRebuild = true;
    }
    // A time that cannot be read counts as older, so the question is asked.
    const std::string designPath = pProgram->GetFileName();
    const std::string runPath = RunPathOf(designPath.c_str());
    FILETIME runTime = {}, designTime = {};
    const bool bOlder = !WriteTimeOf(runPath.c_str(), runTime) || !WriteTimeOf(designPath.c_str(), designTime) ||
                        ::CompareFileTime(&runTime, &designTime) < 0;
    if (bOlder) {
        const std::string text = "The Run File You Requested To Run, " + runPath +
                                 ", Is Older Than Its Coresponding Ed File, " + designPath +
                                 ".Would You Like To Rebuild The Program?";
        if (::MessageBoxA(HWindow, text.c_str(), "Warning!", MB_YESNO) == IDYES)
            bRebuild = true;
    }
    if (bRebuild && !pProgram->IsComplete(0))
        UIMessageBoxRes(IDS_BUILD_INCOMPLETE, nullptr, MB_ICONEXCLAMATION | MB_YESNO);
    // Nothing is built and nothing is started, whatever the answers.
}

void UIMDIFrame::CmSelectedNames()
{
    EditMDI* pWindow = nullptr;
    EditChild* pEditor = EditorOrTell(&pWindow);
    if (pEditor == nullptr)
        return;
    // The names as a debugger would take them, each followed by the byte 4;
    // nothing takes them yet.
    char names[1024] = {};
    size_t used = 0;
    Page* pPage = pEditor->GetPage();
    const bool bMain = pPage == nullptr || std::strcmp(pPage->GetName(), "Main") == 0;
    for (ListIterator it(pEditor->GetSelection()); it;) {
        auto& object = static_cast<UIObject&>(it++);
        if (object.isA() != ID_POWERBLOCK)
            continue;
        const int n = std::snprintf(names + used, sizeof names - used, "%s%s%s\x04", bMain ? "" : pPage->GetName(),
                                    bMain ? "" : "$", static_cast<PowerBlock&>(object).GetName());
        if (n < 0 || used + static_cast<size_t>(n) >= sizeof names)
            break;
        used += static_cast<size_t>(n);
    }
}

void UIMDIFrame::CmDebugger(UINT) {}

void UIMDIFrame::CeDebugger(TCommandEnabler&) {}
