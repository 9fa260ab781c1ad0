// Timing of items pasted between two open applications through the clip
// application, run by hand with the item benchmark:
//   QV_BENCH=1 ctest -R designer_session_item_bench -V
// 100 voice and 100 fax items copied from one application and pasted into
// another (each record made, the server's copy, the record committed into
// the target), beside the bare QvCutCopyPasteItem calls for the same items
// before and after it in the same run.
#include <cstdio>
#include <string>

#include "benchtime.h"
#include "itemfixture.h"
#include "session/itemrec.h"

using namespace itemtest;

namespace {

const int kEach = 100;

TEST_F(ItemServerTest, ItemsPastedBetweenApplicationsAgainstTheBareCalls)
{
    QvUserApp* pSource = Open("Copy Source|2010|1");
    ASSERT_NE(pSource, nullptr);
    for (int i = 1; i <= kEach; ++i) {
        ASSERT_EQ(AddItem(*pSource, false, ("V" + std::to_string(i)).c_str(), i, "Voice"), 0);
        ASSERT_EQ(AddItem(*pSource, true, ("F" + std::to_string(i)).c_str(), i, "Fax", "Sent"), 0);
    }
    for (int i = 1; i <= kEach; ++i) {
        ASSERT_EQ(session->CopyVoiceItemById(i, i == 1, 0), 0);
        ASSERT_EQ(session->CopyFaxItemById(i, 0, 0), 0);
    }
    QvUserApp* pTarget = Open("Copy Target|2011|1");
    ASSERT_NE(pTarget, nullptr);
    const long nFrom = pSource->GetInt(UA_ID);
    const long nTo = pTarget->GetInt(UA_ID);
    // The same items under IDs the session's paste does not take.
    const auto bareCalls = [&](int nOffset) {
        for (int i = 1; i <= kEach; ++i) {
            for (int nMedia : {MEDIA_VOICE_RECORD, MEDIA_FAX_RECORD}) {
                const std::string name = (nMedia == MEDIA_VOICE_RECORD ? "V" : "F") + std::to_string(i);
                const qvl::QvItemRecord source = MakeItemRecord(i, nMedia, name.c_str(), "");
                const qvl::QvItemRecord target = MakeItemRecord(nOffset + i, nMedia, name.c_str(), "");
                ASSERT_EQ(qvl::QvCutCopyPasteItem(0, 1, nFrom, &source, 1, nTo, &target), 0);
            }
        }
    };
    const double bareBefore = benchtime::Timed([&] { bareCalls(1000); });
    const double through = benchtime::Timed([&] {
        ASSERT_EQ(session->PasteVoiceItems(nullptr), 0);
        ASSERT_EQ(session->PasteFaxItems(nullptr), 0);
    });
    const double bareAfter = benchtime::Timed([&] { bareCalls(2000); });
    EXPECT_EQ(pTarget->ItemList(false).GetSize(), kEach);
    EXPECT_EQ(pTarget->ItemList(true).GetSize(), kEach);
    const double bare = bareBefore < bareAfter ? bareBefore : bareAfter;
    std::printf("%d voice and %d fax items pasted through the session: %.3f s\n", kEach, kEach, through);
    std::printf("the same QvCutCopyPasteItem calls: %.3f s before, %.3f s after\n", bareBefore, bareAfter);
    std::printf("ratio: %.2fx against the faster (goal 1.3x)\n", through / bare);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

}  // namespace
