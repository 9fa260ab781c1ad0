// Timing of an application's way through the session, run by hand:
//   QV_BENCH=1 ctest -R designer_session_appbench -V
// A 1,000-block application on a server of its own, on loopback: open, one
// edit, save and close through the session, phase by phase, with the time
// spent inside the link's calls, the design file's load and save and the
// build (timed through the test program's import table and the frame), and
// the same calls made bare on the same files; then an auto-save tick beside
// SaveProgramFile alone on the same program.
#include <gtest/gtest.h>
#include <qvtest/appservices.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/importhook.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "benchtime.h"
#include "bigapp.h"
#include "editor/mdiedit.h"
#include "file/designfile.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "qvimglst.h"
#include "qvservice.h"
#include "qvvif.h"
#include "serverenv.h"
#include "session/linkapi.h"
#include "session/qvwinapp.h"
#include "session/userapp.h"
#include "sessionframe.h"
#include "zelapi.h"

namespace {

using benchtime::Now;

// Where the time inside the session's work went.
struct Inside {
    double link = 0;
    double load = 0;
    double save = 0;
    double build = 0;
    double Sum() const { return link + load + save + build; }
};
Inside* g_inside = nullptr;

// One export of a DLL timed into a bucket while the redirection lives.
template <int Tag, class R, class... A>
struct TimedImport {
    static inline R(__cdecl* real)(A...) = nullptr;
    static inline double Inside::*bucket = nullptr;
    static R __cdecl Stub(A... args)
    {
        const double t0 = Now();
        R result = real(args...);
        if (g_inside != nullptr)
            g_inside->*bucket += Now() - t0;
        return result;
    }
};

template <int Tag, class R, class... A>
std::unique_ptr<qvtest::ImportRedirect> TimeImport(const char* dll, const char* name, R(__cdecl*)(A...),
                                                   double Inside::*bucket)
{
    using T = TimedImport<Tag, R, A...>;
    auto redirect = std::make_unique<qvtest::ImportRedirect>(dll, name, reinterpret_cast<void*>(&T::Stub));
    T::real = reinterpret_cast<R(__cdecl*)(A...)>(redirect->Original());
    T::bucket = bucket;
    return redirect;
}

// The frame whose design-file loads and saves are timed.
class TimedFrame : public SessionFrame {
public:
    // SessionFrame's, with the load timed apart from the page window.
    bool OpenProgramFile(const char* lpszPath) override
    {
        const double t0 = Now();
        Program* pProgram = LoadProgramFile(*this, lpszPath, nullptr);
        if (g_inside != nullptr)
            g_inside->load += Now() - t0;
        if (pProgram == nullptr)
            return false;
        if (OpenPage(pProgram, pProgram->GetMainPage()) == nullptr) {
            delete pProgram;
            return false;
        }
        activeProgram = pProgram;
        return true;
    }
    bool SaveActiveProgram() override
    {
        Program* pProgram = GetActiveProgram();
        if (pProgram == nullptr)
            return false;
        const double t0 = Now();
        const bool saved = SaveProgramFile(pProgram->GetFileName(), *pProgram, nullptr) == 1;
        if (g_inside != nullptr)
            g_inside->save += Now() - t0;
        return saved;
    }
};

std::string LaunchLine()
{
    return std::string("Flowsmith Designer :  : Srv : 0 : ") + sessionserver::kServer +
           " : 0 : 0 : 0 : 7301 : 0 : 1 : 1 : token-secret : 2 : session-open-7301 : 636 : 0 : 10000001";
}

long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return static_cast<long>(data.nFileSizeLow);
}

class AppBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No copy of an earlier run.
        DeleteApplicationFiles("Big");
        frame = new TimedFrame;
        ASSERT_TRUE(ShowSessionFrame(services, frame));
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), *frame);
        session->Register();
        session->StartSession(LaunchLine().c_str());
        // "Diag Level" None: the pages but the main one are reached from
        // nowhere, and no diagnostics box is answered inside a timed save.
        frame->diagLevel = 1;
    }
    void TearDown() override
    {
        EndSessionAndFrame(services, session, frame);
    }
    bool CloseWindow() { return CloseActiveProgramWindow(*frame); }

    qvtest::ScriptedServices services;
    qvtest::DialogDriver driver;
    TimedFrame* frame = nullptr;
    std::unique_ptr<QvWinApp> session;
};

const char kEntry[] = "Big|1800|1";

TEST_F(AppBench, OpenEditSaveCloseAndAutoSaveOfAThousandBlocks)
{
    const int rounds = std::getenv("QV_BENCH_ROUNDS") != nullptr ? std::atoi(std::getenv("QV_BENCH_ROUNDS")) : 5;
    // The application becomes 1,000 blocks in chains, complete, and goes to
    // the server.
    ASSERT_EQ(session->FileOpen(kEntry), 0);
    ASSERT_EQ(AddBenchBlocks(*frame->GetActiveProgram(), *frame, 1000, 100), 1000);
    const bool saved = session->FileSave();
    for (const qvtest::BoxRecord& box : driver.Records())
        std::printf("box: %s\n", box.text.c_str());
    ASSERT_TRUE(saved);
    const bool complete = session->GetActiveUserApp()->IsComplete();
    const std::string path = sessionserver::ProgramFolder() + "Big.ed";
    const long size = FileSize(path);
    frame->GetActiveProgram()->ClearModified();
    ASSERT_TRUE(CloseWindow());
    ASSERT_EQ(session->GetUserAppCount(), 0);

    std::vector<std::unique_ptr<qvtest::ImportRedirect>> timed;
    timed.push_back(TimeImport<1>("qvlink.dll", "QvFileOpen", &QvFileOpen, &Inside::link));
    timed.push_back(TimeImport<2>("qvlink.dll", "QvFileSave", &QvFileSave, &Inside::link));
    timed.push_back(TimeImport<3>("qvlink.dll", "QvFileClose", &QvFileClose, &Inside::link));
    timed.push_back(TimeImport<4>("qvlink.dll", "QvFileProperties", &QvFileProperties, &Inside::link));
    timed.push_back(TimeImport<5>("qvmodel.dll", "ZelBuildProgram", &ZelBuildProgram, &Inside::build));

    const char* names[4] = {"open", "edit", "save", "close"};
    double bestTotal[4] = {1e9, 1e9, 1e9, 1e9};
    Inside bestInside[4];
    double bestRound = 1e9, bestRoundInside = 0;
    for (int r = 0; r < rounds; ++r) {
        Inside inside[4];
        double total[4];
        g_inside = &inside[0];
        // The load alone: the frame's OpenProgramFile, timed around its
        // LoadProgramFile through the page window it makes.
        double t0 = Now();
        ASSERT_EQ(session->FileOpen(kEntry), 0);
        total[0] = Now() - t0;
        g_inside = &inside[1];
        t0 = Now();
        // The edit: the program marked modified, as any change marks it.
        frame->GetActiveProgram()->SetModified();
        total[1] = Now() - t0;
        g_inside = &inside[2];
        t0 = Now();
        ASSERT_TRUE(session->FileSave());
        total[2] = Now() - t0;
        g_inside = &inside[3];
        t0 = Now();
        ASSERT_TRUE(CloseWindow());
        total[3] = Now() - t0;
        g_inside = nullptr;
        double round = 0, roundInside = 0;
        for (int p = 0; p < 4; ++p) {
            round += total[p];
            roundInside += inside[p].Sum();
            if (total[p] < bestTotal[p]) {
                bestTotal[p] = total[p];
                bestInside[p] = inside[p];
            }
        }
        if (round < bestRound) {
            bestRound = round;
            bestRoundInside = roundInside;
        }
    }
    timed.clear();

    // The same calls bare on the same files: the server's open, the load,
    // the local save, the build, the server's save and its close.
    double bare = 1e9;
    double bareOpen = 1e9, bareLoad = 1e9, bareSave = 1e9, bareBuild = 1e9, bareSend = 1e9, bareClose = 1e9;
    for (int r = 0; r < rounds; ++r) {
        QvAppRequest request = {};
        request.customerId = 1;
        request.applicationId = 1800;
        std::strcpy(request.name, "Big");
        request.volumeId = 1;
        QvAppRecord record = {};
        double t0 = Now();
        ASSERT_EQ(QvFileOpen(&request, &record), 0);
        const double open = Now() - t0;
        t0 = Now();
        std::unique_ptr<Program> pProgram(LoadProgramFile(*frame, path.c_str(), nullptr));
        const double load = Now() - t0;
        ASSERT_NE(pProgram, nullptr);
        t0 = Now();
        ASSERT_EQ(SaveProgramFile(path.c_str(), *pProgram, nullptr), 1);
        const double save = Now() - t0;
        double build = 0;
        if (complete) {
            t0 = Now();
            ZelBuildProgram(path.c_str(), 1, 1800, 0, nullptr, 0, 0, 0);
            build = Now() - t0;
        }
        t0 = Now();
        ASSERT_EQ(QvFileSave(1, 1800, complete ? 1 : 0, 11, &record), 0);
        const double send = Now() - t0;
        pProgram.reset();
        t0 = Now();
        ASSERT_EQ(QvFileClose(1, 1800), 0);
        const double close = Now() - t0;
        DeleteApplicationFiles("Big");
        const double sum = open + load + save + build + send + close;
        if (sum < bare) {
            bare = sum;
            bareOpen = open, bareLoad = load, bareSave = save, bareBuild = build, bareSend = send, bareClose = close;
        }
    }

    std::printf("application: %d blocks on 10 pages, design file %ld bytes, %s\n", 1000, size,
                complete ? "complete (the save builds)" : "incomplete (the save does not build)");
    std::printf("best of %d rounds, ms: phase total / inside link, load, save, build / the session's own\n", rounds);
    for (int p = 0; p < 4; ++p) {
        const Inside& in = bestInside[p];
        std::printf("  %-5s %8.1f / %7.1f %7.1f %7.1f %7.1f / %7.1f (%.1f %%)\n", names[p], bestTotal[p] * 1000,
                    in.link * 1000, in.load * 1000, in.save * 1000, in.build * 1000,
                    (bestTotal[p] - in.Sum()) * 1000, 100.0 * (bestTotal[p] - in.Sum()) / bestTotal[p]);
    }
    std::printf("  round %8.1f, inside the calls %.1f, the session's own %.1f (%.1f %%; goal under 10 %%)\n",
                bestRound * 1000, bestRoundInside * 1000, (bestRound - bestRoundInside) * 1000,
                100.0 * (bestRound - bestRoundInside) / bestRound);
    std::printf("bare calls, ms: QvFileOpen %.1f, load %.1f, save %.1f, build %.1f, QvFileSave %.1f, QvFileClose "
                "%.1f; together %.1f (the session's round %.2fx)\n",
                bareOpen * 1000, bareLoad * 1000, bareSave * 1000, bareBuild * 1000, bareSend * 1000,
                bareClose * 1000, bare * 1000, bestRound / bare);

    // An auto-save tick beside SaveProgramFile alone, on the open program.
    ASSERT_EQ(session->FileOpen(kEntry), 0);
    QvUserApp* pApp = session->GetActiveUserApp();
    ASSERT_NE(pApp, nullptr);
    Program* pProgram = pApp->GetProgram();
    double tick = 1e9, alone = 1e9, own = 1e9;
    for (int r = 0; r < rounds * 2; ++r) {
        pProgram->SetModified();
        Inside inside;
        g_inside = &inside;
        double t0 = Now();
        ASSERT_EQ(session->AutoSave(), 0);
        const double t = Now() - t0;
        g_inside = nullptr;
        tick = std::min(tick, t);
        own = std::min(own, t - inside.Sum());
        t0 = Now();
        ASSERT_EQ(SaveProgramFile(pProgram->GetFileName(), *pProgram, nullptr), 1);
        alone = std::min(alone, Now() - t0);
    }
    std::printf("auto-save tick %.2f ms (outside its SaveProgramFile %.3f ms), SaveProgramFile alone %.2f ms: %.2fx "
                "(goal 1.1x)\n",
                tick * 1000, own * 1000, alone * 1000, tick / alone);
    pProgram->ClearModified();
    ASSERT_TRUE(CloseWindow());
    EXPECT_TRUE(driver.Records().empty()) << driver.Records().front().text;
}

}  // namespace

// Measures only when QV_BENCH=1: the server is started only then.
int main(int argc, char** argv)
{
    const char* bench = std::getenv("QV_BENCH");
    if (bench == nullptr || std::string(bench) != "1") {
        std::printf("designer_session_appbench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
