// The program diagnostics before a build: blocks whose output leads back to
// themselves, and blocks that no goto line of their page reaches. They only
// report, in boxes shown directly over the active window.
#include <cstdio>
#include <cstring>
#include <string>

#include "objects/goto.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvcheck.h"
#include "session/qvwinapp.h"
#include "session/sessionshell.h"
#include "session/sessstr.h"
#include "session/userapp.h"
#include "zelapi.h"

namespace {

// Bits of the diagnostics level, tested with &. DIAG_NONE wins over the others: a level of 5 (1 |
// 4) ends the run before any check. A level with none of these bits still gets the loop check.
enum { DIAG_NONE = 1, DIAG_MEDIUM = 4, DIAG_HIGH = 8 };
enum { MENU_BLOCK_TYPE = 402 };

std::string Text(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return std::string(static_cast<const char*>(text));
}

// Formats in two passes: the first, without a buffer, only measures, the second writes. The
// arguments go on to a variadic call, so pass plain values such as int or const char*, matching
// the conversions in the string resource. An empty or failed result gives an empty string.
template <class... Args>
std::string Format(UINT nId, Args... args)
{
    const std::string format = Text(nId);
    const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (n <= 0)
        return std::string();
    // One byte more than the text for the terminator, which the resize below cuts off again.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&out[0], out.size(), format.c_str(), args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

bool Applicable(PowerBlock& rBlock, const char* lpszOutput)
{
    return (ZelSDOIsOutputOptionalApplicable(rBlock.GetType(), rBlock.GetHandle(), lpszOutput) & 0x1000) != 0;
}

const char* OutputOf(Goto& rGoto)
{
    return rGoto.GetOutputName() != nullptr ? rGoto.GetOutputName() : "";
}

struct Findings {
    std::string major, minor, unreachable;
    int nMajor = 0, nMinor = 0;
};

// Finds only lines that lead straight back to their own block, compared by name. A loop through a
// second block (A to B to A) is not reported.
void CheckLoops(Page& rPage, Findings& f)
{
    for (ListIterator blocks(rPage.GetBlocks()); blocks;) {
        auto& block = static_cast<PowerBlock&>(blocks++);
        PowerBlockInfo* pInfo = block.GetInfo();
        if (pInfo != nullptr && pInfo->BlockType == MENU_BLOCK_TYPE)
            continue;
        // Counting stops at two, since the test below only asks whether there is more than one.
        int nApplicable = 0;
        for (ListIterator gotos(block.GetGotos()); gotos && nApplicable < 2;) {
            auto& line = static_cast<Goto&>(gotos++);
            if (Applicable(block, OutputOf(line)))
                ++nApplicable;
        }
        for (ListIterator gotos(block.GetGotos()); gotos;) {
            auto& line = static_cast<Goto&>(gotos++);
            PowerBlock* pTarget = line.GetTarget();
            if (pTarget == nullptr || !Applicable(block, OutputOf(line)) ||
                std::strcmp(pTarget->GetName(), block.GetName()) != 0)
                continue;
            const int nOutputs = pInfo != nullptr ? pInfo->ExitCount : 0;
            // Major when the block has no second way out. With three exits and one applicable
            // line, the one to itself, it is major; a second applicable line makes it minor. A
            // block without info counts as zero exits, so major.
            if (nOutputs <= 1 || nApplicable <= 1) {
                f.major += Format(IDS_DIAG_MAJOR, block.GetName());
                ++f.nMajor;
            } else {
                f.minor += Format(IDS_DIAG_MINOR, block.GetName(), OutputOf(line));
                ++f.nMinor;
            }
        }
    }
}

// One line from any other block of the page is enough; nothing is traced from "Begin". Two blocks
// that lead only to each other therefore both count as reached.
void CheckReachable(Page& rPage, Findings& f)
{
    for (ListIterator blocks(rPage.GetBlocks()); blocks;) {
        auto& block = static_cast<PowerBlock&>(blocks++);
        const char* name = block.GetName();
        if (std::strcmp(name, "Begin") == 0 || std::strcmp(name, "Rotary") == 0 || std::strcmp(name, "Continue") == 0)
            continue;
        bool reached = false;
        for (ListIterator others(rPage.GetBlocks()); others && !reached;) {
            auto& other = static_cast<PowerBlock&>(others++);
            // A block's line to itself must not make it count as reached.
            if (std::strcmp(other.GetName(), name) == 0)
                continue;
            for (ListIterator gotos(other.GetGotos()); gotos && !reached;) {
                PowerBlock* pTarget = static_cast<Goto&>(gotos++).GetTarget();
                reached = pTarget != nullptr && std::strcmp(pTarget->GetName(), name) == 0;
            }
        }
        if (!reached)
            f.unreachable += std::string(name) + "\n";
    }
}

}  // namespace

// Returns 0 only when there is no program; findings do not change the 1.
int QvWinApp::RunDiagnostics(QvUserApp& rApp)
{
    Program* pProgram = rApp.GetProgram();
    QV_CHECK(pProgram!=nullptr);
    if (pProgram == nullptr)
        return 0;
    const int nLevel = m_shell.Get<SessionOptionServices>().GetDiagLevel();
    if (nLevel & DIAG_NONE)
        return 1;
    // Shared by all pages, so each kind of finding gets one box at the end.
    Findings f;
    for (ListIterator pages(pProgram->GetPages()); pages;) {
        auto& page = static_cast<Page&>(pages++);
        CheckLoops(page, f);
        if (nLevel & (DIAG_MEDIUM | DIAG_HIGH))
            CheckReachable(page, f);
    }
    if (f.nMajor + f.nMinor > 0) {
        std::string text = Text(IDS_DIAG_WARNING);
        if (f.nMinor == 0)
            text += Format(IDS_DIAG_SUMMARY_MAJOR, f.nMajor);
        else if (f.nMajor == 0)
            text += Format(IDS_DIAG_SUMMARY_MINOR, f.nMinor);
        else
            text += Format(IDS_DIAG_SUMMARY_BOTH, f.nMajor, f.nMinor);
        text += Text(IDS_DIAG_DESCRIPTION) + f.major + f.minor + Text(IDS_DIAG_DISABLE);
        MessageBoxA(GetActiveWindow(), text.c_str(), Text(IDS_DIAG_LOOP_CAPTION).c_str(), MB_ICONEXCLAMATION | MB_OK);
    }
    if (!f.unreachable.empty()) {
        const std::string text = Text(IDS_DIAG_UNREACHABLE) + f.unreachable;
        MessageBoxA(GetActiveWindow(), text.c_str(), Text(IDS_DIAG_UNREACHABLE_CAPTION).c_str(), MB_OK);
    }
    return 1;
}
