// Measures the Find dialog's search (FillResults) over 5,000 blocks on 250
// pages with the pattern "A*X*", beside the model's list of every block
// (ZelGetAllPBSymbols) alone, in the same run, and the parts of the search:
// the names, the matching and the list's own filling. Run by hand:
// findbench [rounds].
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchtime.h"
#include "dialogs/find.h"
#include "dialogs/findids.h"
#include "editor/mdiedit.h"
#include "objects/program.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "shelltest.h"
#include "zelapi.h"

namespace {

constexpr int kPages = 250;  // "Main" and 249 more
// With 250 pages this makes 5,000 blocks. Numbers 0, 4, 8, 12 and 16 on each page get the "A", so
// 5 x 250 = 1,250 names fit the pattern.
constexpr int kPageBlocks = 20;
constexpr int kPlain = 393;

using benchtime::Best;
using benchtime::Timed;

}  // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, and max raises that to 1, so every vector of times
    // holds at least one entry when Best reads it.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // Both scopes are declared before the run, so they are destroyed after it and still hold while
    // the shell goes down.
    TempFolderScope folder;
    OptionsFileScope options;
    ShellRun run;
    UIMDIFrame& frame = *run.Frame();
    frame.NewLocalProgram();
    run.Pump();
    // Every fourth block matches: "A", its page, "X", its number.
    int error = 0;
    for (int p = 0; p < kPages; ++p) {
        char page[16];
        std::snprintf(page, sizeof page, "S%03d", p);
        if (p > 0 && ZelCreatePage(page, 1, 0) == 0) {
            std::printf("page %s refused\n", page);
            return 1;
        }
        for (int b = 0; b < kPageBlocks; ++b) {
            char name[32];
            // Page 7 gets "A007X04" for b = 4, which matches "A*X*", and "B007X05" for b = 5,
            // which does not.
            std::snprintf(name, sizeof name, "%c%03dX%02d", b % 4 == 0 ? 'A' : 'B', p, b);
            if (ZelCreatePowerBlock(kPlain, name, &error, nullptr) == 0) {
                std::printf("block %s refused\n", name);
                return 1;
            }
        }
    }
    frame.GetPageWindows()[0]->GetProgram()->Activate();
    ::SendMessageA(frame.GetHandle(), WM_COMMAND, CM_FIND, 0);
    // SendMessage returns only after the command was handled, so the dialog's pointer can be read
    // at once.
    TFindPBDialog* pDialog = frame.GetSearchInfo().pFindDialog;
    if (pDialog == nullptr || pDialog->GetHandle() == nullptr) {
        std::printf("no Find dialog\n");
        return 1;
    }
    ::SetDlgItemTextA(pDialog->GetHandle(), IDC_FIND_TEXT, "A*X*");
    // The pattern must be in the edit field before this call. The resulting line count is what
    // each round's own matching is checked against.
    pDialog->CmSearch();
    const LRESULT listed = ::SendDlgItemMessageA(pDialog->GetHandle(), IDC_FIND_RESULTS, LB_GETCOUNT, 0, 0);

    // The list's own filling: the same lines again into the same list.
    const HWND hList = ::GetDlgItem(pDialog->GetHandle(), IDC_FIND_RESULTS);
    std::vector<std::string> lines(static_cast<size_t>(listed));
    for (LRESULT i = 0; i < listed; ++i) {
        // LB_GETTEXT is told no buffer size, so a line and its terminator must fit in these 64
        // bytes.
        char line[64] = {};
        ::SendMessageA(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        lines[static_cast<size_t>(i)] = line;
    }
    std::vector<double> all, fill, names, match, list;
    std::vector<ZelHandleType> blocks;
    int count = 0;
    for (int r = 0; r < rounds; ++r) {
        // The handle vector keeps its capacity between rounds, so only the first round pays for
        // its allocation.
        all.push_back(Timed([&] {
            blocks.assign(static_cast<size_t>(ZelGetNumPBs()), 0);
            count = ZelGetAllPBSymbols(blocks.data(), static_cast<int>(blocks.size()));
        }));
        fill.push_back(Timed([&] { pDialog->FillResults(); }));
        // Allocated outside the timed part, so that the names' time holds only the lookups. The
        // pointers are used again by the matching below.
        std::vector<const char*> texts(static_cast<size_t>(count));
        names.push_back(Timed([&] {
            for (int i = 0; i < count; ++i)
                texts[static_cast<size_t>(i)] = ZelGetSymbolName(blocks[static_cast<size_t>(i)]);
        }));
        int matched = 0;
        match.push_back(Timed([&] {
            for (const char* pName : texts)
                matched += MatchBlockName("A*X*", pName) ? 1 : 0;
        }));
        // The reset keeps the lines from piling up round after round, and with redraw off the
        // adding is measured without repainting.
        list.push_back(Timed([&] {
            ::SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
            ::SendMessageA(hList, LB_RESETCONTENT, 0, 0);
            for (const std::string& line : lines)
                ::SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
            ::SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
        }));
        if (matched != listed)
            std::printf("%d matched\n", matched);
    }
    std::printf("%d blocks on %d pages, %ld listed for \"A*X*\"; best of %d\n", count, kPages,
                static_cast<long>(listed), rounds);
    // The ratio is the search over the bare list: 0.00200 s against 0.00050 s prints 4.00x.
    std::printf("ZelGetAllPBSymbols %.5f s, FillResults %.5f s (%.2fx)\n", Best(all), Best(fill),
                Best(fill) / Best(all));
    std::printf("of which: every name %.5f s, every match %.5f s, the list's lines alone %.5f s\n", Best(names),
                Best(match), Best(list));
    frame.GetPageWindows()[0]->GetProgram()->ClearModified();
    run.Exit();
    return 0;
}
