// Programs, pages and blocks with their model twins.
#include "qvtest/importhook.h"
#include <gmock/gmock.h>

#include <string>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include "objects/textnote.h"
#include "objfixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The model exit number of the block's output (outputs that are no group
// outputs, counted in definition order).
int ExitOf(const PowerBlock& block, const char* output)
{
    // Holds the number of plain outputs passed so far, which is the number the model gives the
    // next plain one. With a plain, a group and a plain exit in the table, the plain ones get 0
    // and 1.
    int n = 0;
    for (int i = 0; i < block.GetInfo()->ExitCount; ++i) {
        // The label is compared before the entry itself is counted, so the very first exit answers
        // 0.
        if (std::string(block.GetInfo()->Exits[i].Label) == output)
            return n;
        if ((block.GetInfo()->Exits[i].Flags & ZEL_EXIT_CLASS) == 0)
            ++n;
    }
    // No exit carries that label. As -1 is no exit number, a mistyped label does not end up
    // pointing at the first exit.
    return -1;
}

}  // namespace

TEST_F(ObjectsTest, NewProgramHoldsTheDefaultBlocksAndGoto)
{
    // Replaces nothing by hand: the fixture fills program, and the tests reach the objects through
    // it from here on.
    NewProgram();
    Page* pMain = program->GetMainPage();
    ASSERT_NE(pMain, nullptr);
    // Newest first, each at its default position snapped to the grid.
    EXPECT_THAT(BlocksOf(*pMain), ElementsAre("Rotary(34,408)", "Attendant(170,408)", "End(34,493)", "Begin(34,34)"));
    PowerBlock* pRotary = pMain->FindPowerBlock("Rotary");
    PowerBlock* pAttendant = pMain->FindPowerBlock("Attendant");
    ASSERT_NE(pRotary, nullptr);
    ASSERT_NE(pAttendant, nullptr);
    EXPECT_THAT(GotosOf(*pRotary), ElementsAre("Done->Attendant|0"));
    // The same connection is read back from the model. The object names its output by label while
    // the model numbers it, so ExitOf translates between the two.
    EXPECT_EQ(ZelGetGotoConnection(pRotary->GetHandle(), ExitOf(*pRotary, "Done")), pAttendant->GetHandle());
    // What the model already held for the new Attendant: labelled default stubs.
    EXPECT_THAT(GotosOf(*pAttendant), ElementsAre("Success->End|48"));
    EXPECT_THAT(Texts(), IsEmpty());
}

// Changed options must be in place before NewProgram, because the default blocks take their
// positions while the program is being made.
TEST_F(ObjectsTest, DefaultPositionsComeFromTheOptions)
{
    shell->positions["Start X"] = 100;
    shell->positions["Start Y"] = 60;
    NewProgram();
    PowerBlock* pBegin = program->FindPowerBlock("Begin");
    ASSERT_NE(pBegin, nullptr);
    // Both values come out at or below the option: 100 becomes 68 although 102 would be nearer,
    // and 60 becomes 51. That fits steps of 34 across and 17 down, rounded down.
    EXPECT_EQ(pBegin->GetX(), 68);
    EXPECT_EQ(pBegin->GetY(), 51);
}

// The page type, the last argument of NewPage, decides the starting blocks: type 2 gets the two
// ends besides Begin, type 1 gets Begin alone. Neither may raise a message.
TEST_F(ObjectsTest, VerificationPageHoldsBeginSuccessAndFailure)
{
    NewProgram();
    Page* pVerify = NewPage(*program, "Check", 2);
    EXPECT_THAT(BlocksOf(*pVerify), ElementsAre("Failure(476,136)", "Success(476,34)", "Begin(34,34)"));
    Page* pSuper = NewPage(*program, "Sub", 1);
    EXPECT_THAT(BlocksOf(*pSuper), ElementsAre("Begin(34,34)"));
    EXPECT_THAT(Texts(), IsEmpty());
}

TEST_F(ObjectsTest, CanDelete)
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    Page* pVerify = NewPage(*program, "Check", 2);
    AddBlock(*pMain, 401, "Go");
    AddBlock(*pMain, 393, "Hello");
    const std::string kRefused = "You cannot delete the End PowerBlock from a Verification Block.";
    // The order of the rows matters. The last one adds a third end to the Check page and nothing
    // takes it off again, so the rows that expect a refusal there have to run before it.
    struct Row {
        const char* name;
        Page* page;
        int extraEnds;  // more blocks of type 181 added to the page first
        bool expected;
        bool message;
    } rows[] = {
        {"Begin", pMain, 0, false, false},     {"End", pMain, 0, false, false},
        {"Rotary", pMain, 0, false, false},    {"Go", pMain, 0, false, false},
        {"Attendant", pMain, 0, true, false},  {"Hello", pMain, 0, true, false},
        {"Success", pVerify, 0, false, true},  {"Failure", pVerify, 0, false, true},
        {"Success", pVerify, 1, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.extraEnds ? " with a third end" : ""));
        for (int i = 0; i < row.extraEnds; ++i) {
            // Made over the definition of an end block already there.
            int error = 0;
            pVerify->Activate();
            // Constructing the block and adding it to the page are separate steps. The nonzero
            // handle shows that the model accepted the block before AddPowerBlock puts it among
            // the page's own.
            auto* pThird = new PowerBlock(pVerify, "Third", pVerify->FindPowerBlock("Failure")->GetInfo(), nullptr,
                                          600, 300, &error, 0, 0, nullptr);
            ASSERT_NE(pThird->GetHandle(), 0u);
            pVerify->AddPowerBlock(pThird);
        }
        // Forgets whatever was shown while the blocks were made, so that Texts() below holds only
        // what CanDelete itself says.
        driver.Clear();
        PowerBlock* pBlock = row.page->FindPowerBlock(row.name);
        ASSERT_NE(pBlock, nullptr);
        EXPECT_EQ(pBlock->CanDelete(), row.expected);
        // A refusal on the main page is silent. Only the two ends of the verification page explain
        // themselves, and with a third end present Success may go without a message.
        EXPECT_EQ(Texts(), row.message ? std::vector<std::string>{kRefused} : std::vector<std::string>{});
    }
}

// PeekID only looks and answers 0 while an object has no id; GetID hands one out on first use.
// Blocks, pages and the program draw from one counter, so the order of the calls decides the
// numbers: End 1, Main 2, program 3.
TEST_F(ObjectsTest, IdsAreGivenOnlyWhenAsked)
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    PowerBlock* pEnd = pMain->FindPowerBlock("End");
    EXPECT_EQ(pEnd->PeekID(), 0);
    EXPECT_EQ(pMain->PeekID(), 0);
    EXPECT_EQ(program->PeekID(), 0);
    EXPECT_EQ(pEnd->GetID(), 1);
    EXPECT_EQ(pMain->GetID(), 2);
    // Asking again returns the id already held and does not move the counter, which is why the
    // program gets 3 and not 4 next.
    EXPECT_EQ(pEnd->GetID(), 1);
    EXPECT_EQ(program->GetID(), 3);
    EXPECT_EQ(program->GetIDCounter(), 3);
}

TEST_F(ObjectsTest, IsCompleteScopes)
{
    NewProgram();
    EXPECT_TRUE(program->IsComplete(2));
    EXPECT_TRUE(program->IsComplete(7));
    NewPage(*program, "Sub", 1);
    // The added page alone turns the answer for scope 2 from true to false; the default main page
    // passed just before.
    EXPECT_FALSE(program->IsComplete(2));
}

// The connection exists twice, as a goto of the Rotary object and as a link in the model. Both
// have to go with the target, or the Rotary would keep leading to a block that is gone.
TEST_F(ObjectsTest, DeletingABlockRemovesTheGotosThatLeadToIt)
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    PowerBlock* pRotary = pMain->FindPowerBlock("Rotary");
    pMain->DeletePowerBlock(pMain->FindPowerBlock("Attendant"));
    EXPECT_THAT(GotosOf(*pRotary), IsEmpty());
    // Handle 0 is the model's answer for an output that leads nowhere.
    EXPECT_EQ(ZelGetGotoConnection(pRotary->GetHandle(), ExitOf(*pRotary, "Done")), 0u);
    EXPECT_EQ(ZelFindPowerBlock("Attendant", 1, 0), 0u);
    EXPECT_EQ(pMain->FindPowerBlock("Attendant"), nullptr);
    EXPECT_TRUE(program->IsModified());
}

TEST_F(ObjectsTest, RenameKeepsTheOldNameWhenTheModelRefuses)
{
    NewProgram();
    PowerBlock* pAttendant = program->FindPowerBlock("Attendant");
    // Starts at a value that is neither result, so the 1 expected after the refusal must have been
    // written by Rename.
    int failure = -1;
    EXPECT_EQ(pAttendant->Rename("Operator", &failure), 1);
    EXPECT_STREQ(pAttendant->GetName(), "Operator");
    EXPECT_EQ(ZelFindPowerBlock("Operator", 1, 0), pAttendant->GetHandle());
    driver.Clear();
    // End is already taken by a default block, so the model refuses. The object must then keep
    // Operator, or its name and its twin's would differ.
    EXPECT_EQ(pAttendant->Rename("End", &failure), 0);
    EXPECT_EQ(failure, 1);
    EXPECT_STREQ(pAttendant->GetName(), "Operator");
    EXPECT_EQ(Texts().size(), 1u);  // the model's own message
}

// Short names are kept inside the objects and long ones on the heap: every
// length, and a switch either way, keeps the text.
TEST_F(ObjectsTest, NamesOfEveryLengthAreKept)
{
    NewProgram();
    PowerBlock* pAttendant = program->FindPowerBlock("Attendant");
    Page* pMain = program->GetMainPage();
    auto& connector = static_cast<GotoBlock&>(pAttendant->GetGotoBlocks()[0]);
    // Copied into a string of its own, because the connector's text is overwritten in the loop and
    // is needed again at the end.
    const std::string output = connector.GetOutputName();
    // A copy of the Rotary's goto, so the long names go into the copy and the goto in the program
    // keeps its output name.
    Goto line(*pMain->FindPowerBlock("Rotary")->FindGoto("Done"));
    // The same four objects take the names one after another, so each length follows another: 24
    // comes right after 23, 80 is followed by 1, and 1 by 200. This covers growing as well as
    // shrinking.
    for (const std::string& name : {std::string(), std::string("A"), std::string(23, 'b'), std::string(24, 'c'),
                                    std::string(80, 'd'), std::string("E"), std::string(200, 'f')}) {
        SCOPED_TRACE(name.size());
        pAttendant->SetName(name.c_str());
        pMain->SetName(name.c_str());
        connector.SetOutputName(name.c_str());
        line.SetOutputName(name.c_str());
        EXPECT_EQ(pAttendant->GetName(), name);
        EXPECT_EQ(pMain->GetName(), name);
        EXPECT_EQ(connector.GetOutputName(), name);
        EXPECT_EQ(line.GetOutputName(), name);
    }
    // A null name counts as the empty one, and GetName still returns a string that can be read.
    pAttendant->SetName(nullptr);
    EXPECT_STREQ(pAttendant->GetName(), "");
    // The argument here is the object's own text, so SetName must cope with a source that is the
    // buffer it is about to replace.
    pAttendant->SetName(pAttendant->GetName());
    EXPECT_STREQ(pAttendant->GetName(), "");
    pAttendant->SetName("Attendant");
    pMain->SetName("Main");
    connector.SetOutputName(output.c_str());
}

TEST_F(ObjectsTest, ABlockTheModelRefusesIsDestroyedWithoutModelCalls)
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    PowerBlockIcon* pIcon = shell->GetBlockPalette().FindPowerBlockIcon(393);
    const ZelHandleType hEnd = ZelFindPowerBlock("End", 1, 0);
    driver.Clear();
    int error = 0;
    // The name End is taken, so the object comes into being without a model twin: handle 0 and
    // error 1. It is never added to the page, which leaves the test to delete it.
    auto* pBlock = new PowerBlock(pMain, "End", pIcon->GetInfo(), pIcon, 0, 0, &error, 0, 0, nullptr);
    EXPECT_EQ(pBlock->GetHandle(), 0u);
    EXPECT_EQ(error, 1);
    {
        // Calls are counted while this object lives, so the block encloses just the delete. A
        // block with handle 0 has nothing to remove from the model.
        qvtest::CountedImport<decltype(ZelDeletePowerBlock)> deletes("qvmodel.dll", "ZelDeletePowerBlock");
        delete pBlock;
        EXPECT_EQ(deletes.Calls(), 0);
    }
    // The block of that name the model holds is untouched.
    EXPECT_EQ(ZelFindPowerBlock("End", 1, 0), hEnd);
    // The one message comes from the refused construction; destroying the object adds none.
    EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(ObjectsTest, PropertyRecordByBlockType)
{
    // Pairs each block type with the number expected for it. Several types may share one: 289,
    // 181, 220 and the negative -101 all give 23026.
    const struct {
        int type;
        WORD record;
    } rows[] = {{393, 23002}, {142, 23013}, {408, 23014}, {415, 23025}, {409, 23015},
                {289, 23026}, {181, 23026}, {220, 23026}, {-101, 23026}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(GetPowerBlockTypeID(row.type), row.record);
    }
}

TEST_F(ObjectsTest, ObjectsAnswerTheirClassCodesAndOwners)
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    PowerBlock* pRotary = pMain->FindPowerBlock("Rotary");
    auto& line = static_cast<Goto&>(*pRotary->GetGotos().peekHead());
    auto& connector = static_cast<GotoBlock&>(pRotary->GetGotoBlocks()[0]);
    auto* pNote = new QvTextUI(pMain, 10, 200, 20, 80, nullptr);
    pMain->AddTextNote(pNote);
    // A page answers itself as its page, and the things on it answer the page that holds them, a
    // connector inside a block included. Only the program has none.
    const struct {
        ProgramObject* object;
        int code;
        Page* page;
    } rows[] = {{program.get(), 356, nullptr}, {pMain, 357, pMain},      {pRotary, 358, pMain},
                {&line, 359, pMain},           {&connector, 363, pMain}, {pNote, 368, pMain}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(row.object->isA(), row.code);
        EXPECT_STREQ(row.object->nameOf(), "ZELOBJECT");
        EXPECT_TRUE(row.object->isProgramObject());
        EXPECT_EQ(row.object->getProgram(), program.get());
        EXPECT_EQ(row.object->getPage(), row.page);
    }
    long l, r, t, b;
    // The order is left, right, top, bottom, unlike a Windows RECT. The note made with 10, 200,
    // 20, 80 therefore spans 10 to 200 across and 20 to 80 down.
    pNote->GetRect(l, r, t, b);
    EXPECT_EQ(std::vector<long>({l, r, t, b}), std::vector<long>({10, 200, 20, 80}));
    // The flag is cleared first, since adding the note may have set it already; afterwards only
    // SetRect can raise it.
    program->ClearModified();
    pNote->SetRect(1, 2, 3, 4);
    EXPECT_TRUE(program->IsModified());
    pNote->GetTextBase().GetRect(l, r, t, b);
    EXPECT_EQ(std::vector<long>({l, r, t, b}), std::vector<long>({1, 2, 3, 4}));
}

TEST_F(ObjectsTest, DestroyingAProgramLeavesNothingInTheModel)
{
    NewProgram();
    NewPage(*program, "Check", 2);
    // Saved now, because the object that knows the handle is destroyed below.
    const ZelHandleType hProgram = program->GetHandle();
    {
        // The model frees the program's pages, blocks and gotos with it: one
        // call, none for its parts.
        qvtest::CountedImport<decltype(ZelRemoveProgram)> removes("qvmodel.dll", "ZelRemoveProgram");
        qvtest::CountedImport<decltype(ZelRemovePage)> pages("qvmodel.dll", "ZelRemovePage");
        qvtest::CountedImport<decltype(ZelDeletePowerBlock)> blocks("qvmodel.dll", "ZelDeletePowerBlock");
        qvtest::CountedImport<decltype(ZelDeleteGoto)> gotos("qvmodel.dll", "ZelDeleteGoto");
        // Must happen while the four counters are alive, as they see only the calls made during
        // their lifetime.
        program.reset();
        EXPECT_EQ(removes.Calls(), 1);
        EXPECT_EQ(pages.Calls(), 0);
        EXPECT_EQ(blocks.Calls(), 0);
        EXPECT_EQ(gotos.Calls(), 0);
    }
    // Made current again, the handle names no program: none of its blocks
    // is found (a program still there would answer with its Rotary).
    ZelActivateProgram(hProgram);
    EXPECT_EQ(ZelFindPowerBlock("Rotary", 1, 0), 0u);
    EXPECT_EQ(ZelGetNumPBs(), 0);
}

TEST_F(ObjectsTest, SettingModifiedRefreshesTitlesAndCommands)
{
    NewProgram();
    const int before = shell->titleUpdates;
    program->ClearModified();
    EXPECT_FALSE(program->IsModified());
    program->GetMainPage()->FindPowerBlock("End")->MoveTo(68, 510);
    EXPECT_TRUE(program->IsModified());
    // One refresh for clearing the flag and one for the move that sets it again. The count is
    // taken after NewProgram, so the refreshes made while building do not matter.
    EXPECT_EQ(shell->titleUpdates, before + 2);
}

TEST_F(ObjectsTest, EditPropertiesRunsTheBlockSheetAndFollowsTheModel)
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    const struct Row {
        const char* name;
        WPARAM button;
        bool connectInSheet;  // the model changes while the sheet is open
        bool modified;
        bool changed;
    } rows[] = {
        {"cancelled", PSBTN_CANCEL, false, false, false},
        {"confirmed", PSBTN_OK, false, true, false},
        {"cancelled, the model connected meanwhile", PSBTN_CANCEL, true, true, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh block under a new name, Dial1 to Dial3. Reusing one name would be
        // refused by the model, and a connection made in an earlier row would spoil the later
        // ones.
        PowerBlock* pBlock = AddBlock(*pMain, 408, ("Dial" + std::to_string(++n)).c_str());
        program->ClearModified();
        shell->updates.clear();
        driver.OnDialog([&](HWND h, const qvtest::BoxRecord& rec) -> int {
            if (rec.icon != 0)
                return 0;  // a box of the sheet's checks: its default answer
            // Connects the block in the model directly, behind the object's back, so
            // EditProperties has to notice the difference once the sheet closes.
            if (row.connectInSheet)
                ZelCreateGoto(pBlock->GetHandle(), "End", 0);
            // Posted and not sent, so the button is pressed only after this handler has returned
            // and the sheet takes its next message.
            PostMessageA(h, PSM_PRESSBUTTON, row.button, 0);
            return -1;
        });
        // Starts as the opposite of the expected value, so the check fails if EditProperties
        // leaves it untouched.
        bool changed = !row.changed;
        EXPECT_EQ(pBlock->EditProperties(&changed), row.changed);
        EXPECT_EQ(changed, row.changed);
        EXPECT_EQ(program->IsModified(), row.modified);
        // Either reason is enough for the two updates, code 3 and then code 4. A plain cancel
        // sends none.
        if (row.button == PSBTN_OK || row.changed) {
            ASSERT_EQ(shell->updates.size(), 2u);
            EXPECT_EQ(shell->updates[0].code, 3);
            EXPECT_EQ(shell->updates[1].code, 4);
            EXPECT_EQ(shell->updates[1].flags, 2);
        } else {
            EXPECT_TRUE(shell->updates.empty());
        }
        // The goto made in the model must show up in the object too, even though that sheet was
        // cancelled.
        EXPECT_EQ(GotosOf(*pBlock), row.connectInSheet ? std::vector<std::string>{"Done->End|0"}
                                                       : std::vector<std::string>{});
    }
}
