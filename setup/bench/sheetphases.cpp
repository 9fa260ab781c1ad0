// Where the time of the sheet benchmark goes: the same three sheets as
// qvsetup_sheetbench (the wizard's tabbed sheet through CSystemWizard::Edit,
// four empty pages, the wizard's four templates in plain pages), each opened
// and closed with OK, with the moments between seen through window hooks:
// the sheet's window made, the first page's WM_INITDIALOG, the sheet shown,
// the first page painted, the driver's timer, OK and the window's end.
// Run by hand under Wine: qvsetup_sheetphases.exe [rounds].
#include <qvsetup/systemwizard.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchsheets.h"

namespace {

CWinApp g_phasesHost("Flowsmith");

double PhaseNow() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

enum Phase { kStart, kMade, kInitIn, kInitOut, kShown, kPainted, kTimer, kOk, kGone, kEnd, kPhases };
const char* const kPhaseNames[kPhases] = {"start",      "window made", "page init in", "page init out",
                                          "sheet shown", "page painted", "driver timer", "OK",
                                          "window gone", "returned"};

// One round's moments; the hooks fill it. Only the first of each counts.
struct Round {
    double at[kPhases];
    HWND sheet;
    void Reset() {
        std::fill(at, at + kPhases, 0.0);
        sheet = nullptr;
    }
    void Mark(Phase p) {
        if (at[p] == 0.0)
            at[p] = PhaseNow();
    }
};

Round* t_round = nullptr;

bool IsPage(HWND hWnd) {
    return t_round && t_round->sheet && ::GetParent(hWnd) == t_round->sheet &&
           (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) && ::GetClassLongPtrA(hWnd, GCL_CBWNDEXTRA) >= DLGWINDOWEXTRA;
}

LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (t_round && code == HCBT_CREATEWND && !t_round->sheet) {
        const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if (!(cs->style & WS_CHILD)) {
            t_round->sheet = reinterpret_cast<HWND>(wParam);
            t_round->Mark(kMade);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* m = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (t_round && code == HC_ACTION) {
        if (m->message == WM_INITDIALOG && IsPage(m->hwnd))
            t_round->Mark(kInitIn);
        else if (m->message == WM_SHOWWINDOW && m->wParam && m->hwnd == t_round->sheet)
            t_round->Mark(kShown);
        else if (m->message == WM_COMMAND && LOWORD(m->wParam) == IDOK && m->hwnd == t_round->sheet)
            t_round->Mark(kOk);
        else if (m->message == WM_DESTROY && m->hwnd == t_round->sheet)
            t_round->Mark(kGone);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ReturnHook(int code, WPARAM wParam, LPARAM lParam) {
    const CWPRETSTRUCT* m = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    if (t_round && code == HC_ACTION && m->message == WM_INITDIALOG && IsPage(m->hwnd))
        t_round->Mark(kInitOut);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Messages as the loop takes them: once the sheet is shown, the painting
// ends when the loop takes anything but WM_PAINT (a timer comes only when
// nothing is left to paint); the driver's timer is a thread timer.
LRESULT CALLBACK TakenHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* m = reinterpret_cast<MSG*>(lParam);
    if (t_round && code == HC_ACTION && wParam == PM_REMOVE) {
        if (t_round->at[kShown] != 0.0 && m->message != WM_PAINT)
            t_round->Mark(kPainted);
        if (m->message == WM_TIMER && !m->hwnd)
            t_round->Mark(kTimer);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

struct Series {
    const char* name;
    std::vector<Round> rounds;
};

void Report(const Series& s) {
    std::printf("%s\n", s.name);
    for (int p = kMade; p < kPhases; ++p) {
        std::vector<double> step, total;
        for (const Round& r : s.rounds) {
            if (r.at[p] == 0.0)
                continue;
            int q = p - 1;
            while (q > kStart && r.at[q] == 0.0)
                --q;
            step.push_back(r.at[p] - r.at[q]);
            total.push_back(r.at[p] - r.at[kStart]);
        }
        if (step.empty()) {
            std::printf("  %-14s  (not seen)\n", kPhaseNames[p]);
            continue;
        }
        std::printf("  %-14s  +%7.2f ms  at %7.2f ms\n", kPhaseNames[p], BenchMedian(step), BenchMedian(total));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    qvtest::DialogDriver driver;
    BenchCloseWithOk(driver);
    const DWORD thread = GetCurrentThreadId();
    HHOOK hooks[] = {SetWindowsHookExA(WH_CBT, CbtHook, nullptr, thread),
                     SetWindowsHookExA(WH_CALLWNDPROC, SentHook, nullptr, thread),
                     SetWindowsHookExA(WH_CALLWNDPROCRET, ReturnHook, nullptr, thread),
                     SetWindowsHookExA(WH_GETMESSAGE, TakenHook, nullptr, thread)};

    const CSystemInfo stored = BenchStoredSystem();
    CSystemWizard wizard;
    Series wizardSeries{"stored system's tabbed sheet", {}};
    Series emptySeries{"four empty pages", {}};
    Series templateSeries{"the wizard's templates in plain pages", {}};
    const auto runPlain = [](Series& series, const UINT (&ids)[4]) {
        CPlainSheet sheet(ids);
        Round r;
        r.Reset();
        t_round = &r;
        r.Mark(kStart);
        sheet.DoModal();
        r.Mark(kEnd);
        t_round = nullptr;
        series.rounds.push_back(r);
    };
    for (int round = 0; round < rounds; ++round) {
        CSystemInfo system = stored;
        Round r;
        r.Reset();
        t_round = &r;
        r.Mark(kStart);
        wizard.Edit(system, nullptr, nullptr);
        r.Mark(kEnd);
        t_round = nullptr;
        wizardSeries.rounds.push_back(r);
        runPlain(emptySeries, kEmptyPageIds);
        runPlain(templateSeries, kWizardTemplateIds);
    }
    for (HHOOK h : hooks)
        UnhookWindowsHookEx(h);
    std::printf("medians over %d rounds: each step from the one before it, and from the start\n", rounds);
    Report(wizardSeries);
    Report(emptySeries);
    Report(templateSeries);
    return 0;
}
