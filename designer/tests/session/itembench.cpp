// Timing of voice items added through the session, run by hand:
//   QV_BENCH=1 ctest -R designer_session_item_bench -V
// 100 items added to an application of 1,000 blocks as the item editor adds
// them (the record's commit, the server's add, the local save), beside 100
// bare QvManipulateItem calls and 100 saves of the same design file, in the
// same run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchtime.h"
#include "itemfixture.h"
#include "objects/icons.h"

using namespace itemtest;

namespace {

const int kBlocks = 1000;
const int kItems = 100;

TEST_F(ItemServerTest, HundredItemsThroughTheSessionAgainstTheBareCalls)
{
    QvUserApp* pApp = Open("Voices|2001|1");
    ASSERT_NE(pApp, nullptr);
    Page* pMain = pApp->GetProgram()->GetMainPage();
    PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(393);  // Announcement
    ASSERT_NE(pIcon, nullptr);
    for (int i = 0; i < kBlocks; ++i) {
        int error = 0;
        const std::string name = "B" + std::to_string(i);
        auto* pBlock = new PowerBlock(pMain, name.c_str(), pIcon->GetInfo(), pIcon, 40 * (i % 40), 40 * (i / 40),
                                      &error, 0, 0, nullptr);
        pMain->AddPowerBlock(pBlock);
    }
    ASSERT_TRUE(pApp->SaveLocal(0, *session));
    const std::string path = Local("Voices");
    std::printf("design file: %zu bytes, %d blocks\n", Read(path).size(), kBlocks);

    // Ten at a time, in turn, so that a slower moment of the machine falls
    // on both.
    double session = 0, bare = 0;
    for (int round = 0; round < kItems / 10; ++round) {
        session += benchtime::Timed([&] {
            for (int i = round * 10 + 1; i <= round * 10 + 10; ++i)
                ASSERT_EQ(AddItem(*pApp, false, ("V" + std::to_string(i)).c_str(), i, "Benchmark item"), 0);
        });
        bare += benchtime::Timed([&] {
            for (int i = kItems + round * 10 + 1; i <= kItems + round * 10 + 10; ++i) {
                const qvl::QvItemRecord record = MakeItemRecord(i, 14, ("W" + std::to_string(i)).c_str(), "Bare item");
                ASSERT_EQ(qvl::QvManipulateItem(1, pApp->GetInt(UA_ID), 21, &record), 0);
                ASSERT_TRUE(frame->SaveActiveProgram());
            }
        });
    }
    std::printf("%d items through the session: %.3f s\n", kItems, session);
    std::printf("%d QvManipulateItem calls and saves: %.3f s\n", kItems, bare);
    std::printf("ratio: %.2fx (goal 1.2x)\n", session / bare);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

}  // namespace

// Measures only when QV_BENCH=1: its server is started only then.
int main(int argc, char** argv)
{
    const char* bench = std::getenv("QV_BENCH");
    if (bench == nullptr || std::string(bench) != "1") {
        std::printf("designer_session_item_bench: set QV_BENCH=1 to measure\n");
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
