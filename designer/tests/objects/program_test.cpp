// Programs, pages and blocks with their model twins.
#include <gmock/gmock.h>

#include "objfixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(ObjectsTest, NewProgramHoldsTheDefaultBlocksAndGoto)
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    ASSERT_NE(pMain, nullptr);
    // Newest first.
    EXPECT_THAT(BlocksOf(*pMain), ElementsAre("Rotary(34,408)", "Attendant(170,408)", "End(34,493)", "Begin(34,34)"));
    PowerBlock* pRotary = pMain->FindPowerBlock("Rotary");
    PowerBlock* pAttendant = pMain->FindPowerBlock("Attendant");
    ASSERT_NE(pRotary, nullptr);
    ASSERT_NE(pAttendant, nullptr);
    EXPECT_THAT(GotosOf(*pRotary), ElementsAre("Done->Attendant|0"));
    EXPECT_THAT(Texts(), IsEmpty());
}
