// Figures of the wizard's sheet: a stored system's tabbed sheet opened and
// closed with OK through CSystemWizard::Edit, beside a sheet of the MFC
// stand-in with four empty pages opened and closed the same way, in one run,
// rounds interleaved. Goal: the wizard within 1.5 times the empty sheet.
// Run by hand under Wine: qvsetup_sheetbench.exe [rounds] [wizard|empty|templates].
// Naming one sheet runs only that one, for instruction counts under
// callgrind, which stay the same however busy the machine is.
#include <qvsetup/systemwizard.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "benchsheets.h"

namespace {

CWinApp g_benchHost("Flowsmith");

double BenchNow() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const char* only = argc > 2 ? argv[2] : "";
    if (*only && std::strcmp(only, "wizard") != 0 && std::strcmp(only, "empty") != 0 &&
        std::strcmp(only, "templates") != 0) {
        std::fprintf(stderr, "the sheet to run alone is wizard, empty or templates, not %s\n", only);
        return 2;
    }
    const auto runs = [only](const char* sheet) { return !*only || std::strcmp(only, sheet) == 0; };
    qvtest::DialogDriver driver;
    BenchCloseWithOk(driver);
    const CSystemInfo stored = BenchStoredSystem();
    CSystemWizard wizard;
    const auto plainSheet = [](const UINT (&ids)[4]) {
        CPlainSheet sheet(ids);
        return sheet.DoModal() == IDOK;
    };
    std::vector<double> wizardTimes, emptyTimes, templateTimes;
    for (int round = 0; round < rounds; ++round) {
        bool closed = true;
        if (runs("wizard")) {
            CSystemInfo system = stored;
            const double start = BenchNow();
            closed = wizard.Edit(system, nullptr, nullptr) == 1 && closed;
            wizardTimes.push_back(BenchNow() - start);
        }
        if (runs("empty")) {
            const double start = BenchNow();
            closed = plainSheet(kEmptyPageIds) && closed;
            emptyTimes.push_back(BenchNow() - start);
        }
        // The wizard's own templates in plain pages: what the controls cost
        // apart from the wizard's work.
        if (runs("templates")) {
            const double start = BenchNow();
            closed = plainSheet(kWizardTemplateIds) && closed;
            templateTimes.push_back(BenchNow() - start);
        }
        if (!closed) {
            std::fprintf(stderr, "a sheet did not close with OK in round %d\n", round + 1);
            return 1;
        }
    }
    if (!wizardTimes.empty())
        std::printf("stored system's tabbed sheet, open and OK: median %.2f ms over %d rounds\n",
                    BenchMedian(wizardTimes) * 1000, rounds);
    if (!emptyTimes.empty())
        std::printf("MFC sheet of four empty pages, open and OK: median %.2f ms\n", BenchMedian(emptyTimes) * 1000);
    if (!templateTimes.empty())
        std::printf("the same sheet of the wizard's four templates without its pages' work: median %.2f ms\n",
                    BenchMedian(templateTimes) * 1000);
    if (!wizardTimes.empty() && !emptyTimes.empty())
        std::printf("ratio %.2f (goal 1.5 or less)\n", BenchMedian(wizardTimes) / BenchMedian(emptyTimes));
    return 0;
}
