// Figures of the wizard's sheet: a stored system's tabbed sheet opened and
// closed with OK through CSystemWizard::Edit, beside a sheet of the MFC
// stand-in with four empty pages opened and closed the same way, in one run,
// rounds interleaved. Goal: the wizard within 1.5 times the empty sheet.
// Run by hand under Wine: qvsetup_sheetbench.exe [rounds].
#include <mfc/afxdlgs.h>
#include <qvinfo/qvinfo.h>
#include <qvsetup/systemwizard.h>

#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

CWinApp g_benchHost("Flowsmith");

double BenchNow() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

class CEmptyPage : public CPropertyPage {
public:
    explicit CEmptyPage(UINT id) : CPropertyPage(id) {}
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    qvtest::DialogDriver driver;
    driver.OnDialog([](HWND hSheet, const qvtest::BoxRecord&) {
        SendMessageA(hSheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return -1;
    });
    CSystemInfo stored;
    stored.m_strName = "Bench system";
    stored.m_strServerAddress = "127.0.0.1";
    stored.m_nConnectionType = 1;
    stored.m_strContactName = "Bench";
    CSystemWizard wizard;

    std::vector<double> wizardTimes, emptyTimes, templateTimes;
    for (int round = 0; round < rounds; ++round) {
        CSystemInfo system = stored;
        double start = BenchNow();
        const int edited = wizard.Edit(system, nullptr, nullptr);
        wizardTimes.push_back(BenchNow() - start);

        CPropertySheet sheet("Empty");
        CEmptyPage one(30301), two(30302), three(30303), four(30304);
        sheet.AddPage(&one);
        sheet.AddPage(&two);
        sheet.AddPage(&three);
        sheet.AddPage(&four);
        start = BenchNow();
        const INT_PTR result = sheet.DoModal();
        emptyTimes.push_back(BenchNow() - start);
        // The wizard's own templates in plain pages: what the controls cost
        // apart from the wizard's work.
        CPropertySheet plain("Templates");
        CEmptyPage p1(20129), p2(20130), p3(20131), p4(20012);
        plain.AddPage(&p1);
        plain.AddPage(&p2);
        plain.AddPage(&p3);
        plain.AddPage(&p4);
        start = BenchNow();
        plain.DoModal();
        templateTimes.push_back(BenchNow() - start);
        if (edited != 1 || result != IDOK) {
            std::fprintf(stderr, "a sheet did not close with OK (wizard %d, empty %d)\n", edited, static_cast<int>(result));
            return 1;
        }
    }
    const double w = Median(wizardTimes), e = Median(emptyTimes);
    std::printf("stored system's tabbed sheet, open and OK: median %.2f ms over %d rounds\n", w * 1000, rounds);
    std::printf("MFC sheet of four empty pages, open and OK: median %.2f ms\n", e * 1000);
    std::printf("the same sheet of the wizard's four templates without its pages' work: median %.2f ms\n",
                Median(templateTimes) * 1000);
    std::printf("ratio %.2f (goal 1.5 or less)\n", w / e);
    return 0;
}
