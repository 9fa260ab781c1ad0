// Timing of the Open dialog's list through the session, run by hand:
//   QV_BENCH=1 ctest -R designer_session_bench -V
// against a server of 2,000 applications: the session's refresh of list
// source 2306 (a new server record with its lists and the applications as
// records), its application list alone, and QvFilesToDisplay alone, in the
// same run.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/sessionservices.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>

#include "serverenv.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/svrrec.h"

namespace {

double Seconds(const LARGE_INTEGER& a, const LARGE_INTEGER& b)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

template <class F>
double Best(int runs, F f)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        f();
        QueryPerformanceCounter(&b);
        best = std::min(best, Seconds(a, b));
    }
    return best;
}

TEST(SessionBench, OpenDialogListAgainstTheLinkAlone)
{
    qvtest::DialogDriver driver;
    qvtest::RecordingSessionServices shell;
    QvWinApp session(GetModuleHandleA(nullptr), shell);
    session.Register();
    session.StartSession(sessionserver::LaunchLine(sessionserver::kServer).c_str());
    int count = 0;
    const double link = Best(10, [&] {
        QvAppListEntry* pList = nullptr;
        ASSERT_EQ(QvFilesToDisplay(&pList, 1, 1, 0), 0);
        for (count = 0; pList[count].customerId != 0; ++count) {
        }
        QvFreeAllocatedMemory(pList);
    });
    const double fill = Best(10, [&] {
        QvServerRec rec(1);
        rec.FillApplications(0);
    });
    const double refresh = Best(10, [&] { session.RefreshListData(LS_APPS_OPEN); });
    std::printf("applications: %d\n", count);
    std::printf("QvFilesToDisplay alone: %.1f ms\n", link * 1000);
    std::printf("server record with its application list: %.1f ms (%.2fx)\n", fill * 1000, fill / link);
    std::printf("RefreshListData(2306), the Open dialog's: %.1f ms (%.2fx)\n", refresh * 1000, refresh / link);
    EXPECT_TRUE(driver.Records().empty());
    session.EndSession();
    session.Unregister();
}

}  // namespace

// Measures only when QV_BENCH=1: the server of 2,000 applications is
// started only then.
int main(int argc, char** argv)
{
    const char* bench = std::getenv("QV_BENCH");
    if (bench == nullptr || std::string(bench) != "1") {
        std::printf("designer_session_bench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
