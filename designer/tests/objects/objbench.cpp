// Measures the object tree against the bare model calls it makes: 5,000
// blocks on 50 pages with 5,000 gotos, UpdateGotos check-only over every
// block (the frame runs it on each model notification), and destroying the
// program. The bare calls are replayed twice: the making calls alone, and
// with the calls by which a new block's finished state is reported (each
// exit asked whether it applies and is connected, which gives the model
// block its own exit table, and the state stored). Run by hand:
// objbench [rounds] [designer|bare|state], the last to run the designer's side,
// or the bare calls alone (for a profiler).
#include <windows.h>

#include <qvtest/appservices.h>
#include <qvtest/shellservices.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchtime.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"

namespace {

constexpr int kPages = 50;
constexpr int kBlocksPerPage = 100;
constexpr int kType = 393;  // Announcement: its first exit "Done"

using benchtime::Now;

std::string BlockName(int page, int i)
{
    return "B" + std::to_string(page) + "_" + std::to_string(i);
}

// The first page is the main page, "Main", as in every program.
std::string PageName(int page)
{
    return page == 0 ? "Main" : "P" + std::to_string(page);
}

struct Times {
    double make = 0, check = 0, destroy = 0;
};

// The designer's objects: pages, blocks and connected gotos.
Times Designer(qvtest::RecordingShellServices& shell)
{
    Times t;
    double t0 = Now();
    auto* pProgram = new Program(shell, "Untitled", 0);
    PowerBlockIcon* pIcon = shell.GetBlockPalette().FindPowerBlockIcon(kType);
    std::vector<PowerBlock*> blocks;
    for (int p = 0; p < kPages; ++p) {
        Page* pPage = new Page(pProgram, PageName(p).c_str(), p == 0 ? 0 : 1, 0);
        pProgram->AddPage(pPage);
        blocks.clear();
        for (int i = 0; i < kBlocksPerPage; ++i) {
            int error = 0;
            auto* pBlock = new PowerBlock(pPage, BlockName(p, i).c_str(), pIcon->GetInfo(), pIcon, 34 * i, 17 * p,
                                          &error, 0, 0, nullptr);
            pPage->AddPowerBlock(pBlock);
            blocks.push_back(pBlock);
        }
        for (int i = 0; i < kBlocksPerPage; ++i)
            blocks[i]->Connect(blocks[(i + 1) % kBlocksPerPage], "Done", false);
    }
    t.make = Now() - t0;
    t0 = Now();
    int differ = 0;
    for (ListIterator pages(pProgram->GetPages()); pages;) {
        Page& page = static_cast<Page&>(pages++);
        page.Activate();
        for (ListIterator it(page.GetBlocks()); it;)
            differ += static_cast<PowerBlock&>(it++).UpdateGotos(true, true, false) ? 1 : 0;
    }
    t.check = Now() - t0;
    if (differ != 0)
        std::printf("unexpected: %d blocks differ from the model\n", differ);
    t0 = Now();
    delete pProgram;
    t.destroy = Now() - t0;
    return t;
}

// The same model calls without designer objects; with a definition, also
// the finished-state calls of each new block of its type.
Times Bare(HWND hFrame, const PowerBlockInfo* pFinished)
{
    Times t;
    double t0 = Now();
    ZelHandleType hProgram = ZelAddProgram(hFrame, 0);
    std::vector<ZelHandleType> pageBlocks;
    std::vector<std::vector<ZelHandleType>> all;
    for (int p = 0; p < kPages; ++p) {
        const ZelHandleType hPage = ZelCreatePage(PageName(p).c_str(), 1, 0);
        ZelActivatePage(hPage);
        pageBlocks.clear();
        for (int i = 0; i < kBlocksPerPage; ++i) {
            int error = 0;
            const ZelHandleType hBlock = ZelCreatePowerBlock(kType, BlockName(p, i).c_str(), &error, nullptr);
            pageBlocks.push_back(hBlock);
            if (pFinished == nullptr)
                continue;
            int finished = 1;
            for (int e = 0; ZelSDOGetOutputDataName(kType, e, hBlock) != nullptr; ++e) {
                const int bits = ZelSDOIsOutputOptionalApplicable(kType, hBlock, pFinished->Exits[e].Label);
                if (!(bits & ZEL_SDO_EXIT_MAY_BE_BLANK) && (bits & ZEL_SDO_EXIT_APPLIES) &&
                    !(bits & ZEL_SDO_EXIT_CONNECTED))
                    finished = 0;
            }
            ZelSDOSetIconFinished(hBlock, finished);
        }
        for (int i = 0; i < kBlocksPerPage; ++i) {
            const int next = (i + 1) % kBlocksPerPage;
            const std::string target = p == 0 ? BlockName(p, next) : PageName(p) + "$" + BlockName(p, next);
            ZelCreateGoto(pageBlocks[i], target.c_str(), 0);
        }
        all.push_back(pageBlocks);
    }
    t.make = Now() - t0;
    t0 = Now();
    ZelHandleType sum = 0;
    for (const auto& blocks : all)
        for (ZelHandleType h : blocks)
            for (int e = 0; e < 5; ++e)
                sum += ZelGetGotoConnection(h, e);
    t.check = Now() - t0;
    t0 = Now();
    ZelRemoveProgram(hProgram);
    t.destroy = Now() - t0;
    (void)sum;
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const bool designerOnly = argc > 2 && std::strcmp(argv[2], "designer") == 0;
    const bool bareOnly = argc > 2 && std::strcmp(argv[2], "bare") == 0;
    const bool stateOnly = argc > 2 && std::strcmp(argv[2], "state") == 0;
    qvtest::ScriptedServices services;
    services.Register();
    qvtest::RecordingShellServices shell(nullptr);
    std::printf("%-10s %10s %10s %10s   (seconds; best of %d)\n", "", "make", "check", "destroy", rounds);
    const PowerBlockInfo* pInfo = shell.GetBlockPalette().FindPowerBlockIcon(kType)->GetInfo();
    auto best = [](const Times& a, const Times& b) {
        return Times{std::min(a.make, b.make), std::min(a.check, b.check), std::min(a.destroy, b.destroy)};
    };
    Times bestD{1e9, 1e9, 1e9}, bestB{1e9, 1e9, 1e9}, bestF{1e9, 1e9, 1e9};
    for (int r = 0; r < rounds; ++r) {
        if (stateOnly) {
            bestF = best(bestF, Bare(nullptr, pInfo));
            continue;
        }
        if (!bareOnly)
            bestD = best(bestD, Designer(shell));
        if (designerOnly)
            continue;
        bestB = best(bestB, Bare(nullptr, nullptr));
        if (!bareOnly)
            bestF = best(bestF, Bare(nullptr, pInfo));
    }
    auto row = [](const char* name, const Times& t) {
        std::printf("%-10s %10.4f %10.4f %10.4f\n", name, t.make, t.check, t.destroy);
    };
    auto ratio = [](const char* name, const Times& d, const Times& b) {
        std::printf("%-10s %10.2f %10.2f %10.2f\n", name, d.make / b.make, d.check / b.check, d.destroy / b.destroy);
    };
    row("designer", bestD);
    row("bare", bestB);
    row("bare+state", bestF);
    ratio("ratio", bestD, bestB);
    ratio("ratio+st", bestD, bestF);
    services.Unregister();
    return 0;
}
