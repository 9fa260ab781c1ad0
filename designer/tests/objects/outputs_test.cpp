// A block's gotos brought in line with the model, its groups, its
// definition and the palette's automatic names.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <string>

#include "objects/icons.h"
#include "objfixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A definition with a group: Done, group output G (group 3) and its
// members A and B, over an Announcement block whose model exits 0, 1 and 2
// they are, under the model's labels.
const char kA[] = "1-9 (Menu key)";
const char kB[] = "0 (Attendant)";
PowerBlockInfo GroupDefinition()
{
    PowerBlockInfo info = {};
    info.Name = "Grouped";
    info.Label = "Grouped";
    info.Bitmap = "ANNOUNCE";
    info.BlockType = 393;
    info.ExitCount = 4;
    // The third value is the exit number by which shownOutputs and expandedGroups are tested: 6
    // for G, 7 for A, 8 for B. The fourth, 3, ties the members to their group and is what
    // ExpandGroup and CollapseGroup take. G has no exit in the model, so A is model exit 1 though
    // it stands at index 2 here.
    info.Exits[0] = {"Done", 8, 5, 0};
    info.Exits[1] = {"G", ZEL_EXIT_CLASS, 6, 3};
    info.Exits[2] = {kA, 8, 7, 3};
    info.Exits[3] = {kB, 8, 8, 3};
    return info;
}

}  // namespace

class OutputsTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        NewProgram();
        main = program->GetMainPage();
        // These two come from the default blocks that NewProgram adds, and serve as goto targets
        // throughout.
        end = main->FindPowerBlock("End");
        attendant = main->FindPowerBlock("Attendant");
    }
    // An Announcement block over the group definition.
    PowerBlock* GroupedBlock()
    {
        int error = 0;
        // The model block is made first and its handle passed to the constructor, so the designer
        // block wraps it under a definition other than the palette's. The block points at
        // groupInfo itself, so a test that edits groupInfo changes what the block sees.
        const ZelHandleType h = ZelCreatePowerBlock(393, "Grouped", &error, nullptr);
        EXPECT_NE(h, 0u);
        auto* pBlock = new PowerBlock(main, "Grouped", &groupInfo, nullptr, 300, 100, &error, h, 0, nullptr);
        main->AddPowerBlock(pBlock);
        return pBlock;
    }

    Page* main = nullptr;
    PowerBlock* end = nullptr;
    PowerBlock* attendant = nullptr;
    // Kept in the fixture because blocks point into it until TearDown deletes the program; a local
    // of GroupedBlock would be gone too early.
    PowerBlockInfo groupInfo = GroupDefinition();
};

TEST_F(OutputsTest, UpdateGotosFollowsTheModel)
{
    const struct Row {
        const char* name;
        const char* designerTarget;  // the designer's goto of "Done" first, or null
        // Changes the model directly through its own calls, so the designer's gotos fall out of
        // line until UpdateGotos runs.
        std::function<void(PowerBlock&)> change;
        bool differs;
        std::vector<std::string> after;
    } rows[] = {
        {"in line", "End", [](PowerBlock&) {}, false, {"Done->End|0"}},
        {"added", nullptr, [](PowerBlock& b) { ZelCreateGoto(b.GetHandle(), "End", 0); }, true, {"Done->End|0"}},
        {"removed", "End", [](PowerBlock& b) { ZelDeleteGoto(b.GetHandle(), "Done"); }, true, {}},
        {"retargeted", "End", [](PowerBlock& b) { ZelCreateGoto(b.GetHandle(), "Attendant", 0); }, true,
         {"Done->Attendant|0"}},
    };
    // Blocks of earlier rows stay on the page, so each row needs a name of its own.
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = "Hello" + std::to_string(++n);
        PowerBlock* pBlock = AddBlock(*main, 393, name.c_str());
        if (row.designerTarget != nullptr) {
            ASSERT_NE(pBlock->Connect(main->FindPowerBlock(row.designerTarget), "Done", false), nullptr);
        }
        row.change(*pBlock);
        const std::vector<std::string> before = GotosOf(*pBlock);
        // Connecting and adding above may have marked the program, so the mark is cleared to show
        // only what UpdateGotos does.
        program->ClearModified();
        // With the first argument true the call only reports a difference: gotos and the modified
        // mark must stay as they were. With false it gives the same answer and also applies the
        // change, after which a further check finds nothing.
        EXPECT_EQ(pBlock->UpdateGotos(true, true, false), row.differs);
        EXPECT_EQ(GotosOf(*pBlock), before);
        EXPECT_FALSE(program->IsModified());
        EXPECT_EQ(pBlock->UpdateGotos(false, true, false), row.differs);
        EXPECT_EQ(GotosOf(*pBlock), row.after);
        EXPECT_EQ(program->IsModified(), row.differs);
        EXPECT_FALSE(pBlock->UpdateGotos(true, true, false));
    }
    EXPECT_THAT(Texts(), IsEmpty());
}

TEST_F(OutputsTest, AGotoOfAVanishedOutputGoesAndTheModelKeepsItsGoto)
{
    PowerBlock* pBlock = GroupedBlock();
    ASSERT_NE(pBlock->Connect(end, "Done", false), nullptr);
    // The definition loses all its exits while the model block keeps them, so the designer's goto
    // has no output left to start from.
    groupInfo.ExitCount = 0;
    EXPECT_TRUE(pBlock->UpdateGotos(true, true, false));
    EXPECT_TRUE(pBlock->UpdateGotos(false, true, false));
    EXPECT_THAT(GotosOf(*pBlock), IsEmpty());
    // Only the designer's goto was dropped; the model's connection from exit 0 to End must
    // survive.
    EXPECT_EQ(ZelGetGotoConnection(pBlock->GetHandle(), 0), end->GetHandle());
}

TEST_F(OutputsTest, DisagreeingGroupMembersExpandTheGroup)
{
    PowerBlock* pBlock = GroupedBlock();
    // Collapsed at first: the group shown, its members hidden.
    EXPECT_TRUE(pBlock->shownOutputs.Test(6));
    EXPECT_FALSE(pBlock->shownOutputs.Test(7));
    // The members lead to different blocks while the group is collapsed. One group output cannot
    // show two targets, so the update has to expand it.
    ASSERT_NE(pBlock->Connect(end, kA, false), nullptr);
    ASSERT_NE(pBlock->Connect(attendant, kB, false), nullptr);
    EXPECT_TRUE(pBlock->UpdateGotos(true, true, false));
    // The check above reported the difference but must not have expanded the group itself.
    EXPECT_FALSE(pBlock->expandedGroups.Test(6));
    EXPECT_TRUE(pBlock->UpdateGotos(false, true, false));
    EXPECT_TRUE(pBlock->expandedGroups.Test(6));
    EXPECT_FALSE(pBlock->shownOutputs.Test(6));
    EXPECT_TRUE(pBlock->shownOutputs.Test(7));
    EXPECT_TRUE(pBlock->shownOutputs.Test(8));
    EXPECT_FALSE(pBlock->UpdateGotos(true, true, false));
}

// Collapsing is refused with 0 when the members' gotos lead to different blocks, and the group
// stays expanded. Otherwise it returns 1 and the group output takes the members' common target:
// with both at End, a group goto to Attendant becomes "G->End|1". With no member gotos, an
// existing group goto is removed.
TEST_F(OutputsTest, CollapseGroup)
{
    const struct Row {
        const char* name;
        const char* a;  // targets of the members' gotos
        const char* b;
        const char* group;  // the group output's goto before
        int answer;
        std::vector<std::string> groupGoto;  // the group output's goto after
    } rows[] = {
        {"two targets", "End", "Attendant", nullptr, 0, {}},
        {"no member gotos", nullptr, nullptr, "End", 1, {}},
        {"one target", "End", "End", nullptr, 1, {"G->End|1"}},
        {"one target, group goto elsewhere", "End", "End", "Attendant", 1, {"G->End|1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PowerBlock* pBlock = GroupedBlock();
        pBlock->ExpandGroup(3);
        for (const char* output : {kA, kB}) {
            // Compares addresses, not texts, which works because the loop runs over the arrays kA
            // and kB themselves.
            const char* target = output == kA ? row.a : row.b;
            if (target != nullptr) {
                ASSERT_NE(pBlock->Connect(main->FindPowerBlock(target), output, false), nullptr);
            }
        }
        if (row.group != nullptr) {
            // Made by hand because Connect on "G" would also connect the members, and the row
            // without member gotos needs them unconnected.
            Goto* pGroup = new Goto(&groupInfo.Exits[1], pBlock, main->FindPowerBlock(row.group), false);
            pBlock->AddGoto(pGroup);
        }
        EXPECT_EQ(pBlock->CollapseGroup(3), row.answer);
        std::vector<std::string> group;
        // The first letter is enough to pick out the group's goto, as no other exit label of this
        // definition starts with G.
        for (const std::string& g : GotosOf(*pBlock))
            if (g[0] == 'G')
                group.push_back(g);
        if (row.answer == 1) {
            EXPECT_EQ(group, row.groupGoto);
            EXPECT_FALSE(pBlock->expandedGroups.Test(6));
            EXPECT_TRUE(pBlock->shownOutputs.Test(6));
            EXPECT_FALSE(pBlock->shownOutputs.Test(7));
        } else {
            EXPECT_TRUE(pBlock->expandedGroups.Test(6));
        }
        // The next row makes a block of the same name, so this one has to go first.
        main->DeletePowerBlock(pBlock);
    }
}

TEST_F(OutputsTest, ConnectingAGroupOutputConnectsItsMembers)
{
    PowerBlock* pBlock = GroupedBlock();
    Goto* pGoto = pBlock->Connect(end, "G", false);
    ASSERT_NE(pGoto, nullptr);
    // The group goto carries flag 1 and the members' gotos 0. The order is the block's list order,
    // so B comes before A.
    EXPECT_THAT(GotosOf(*pBlock), ElementsAre("G->End|1", std::string(kB) + "->End|0", std::string(kA) + "->End|0"));
    // Model exits 1 and 2 are A and B; the group output exists only in the designer, so its goto
    // reaches the model through its members.
    EXPECT_EQ(ZelGetGotoConnection(pBlock->GetHandle(), 1), end->GetHandle());
    EXPECT_EQ(ZelGetGotoConnection(pBlock->GetHandle(), 2), end->GetHandle());
    // Deleting the group's goto takes the members' gotos along, in the designer and in the model,
    // where an unconnected exit reads as 0.
    pBlock->DeleteGoto(pGoto);
    EXPECT_THAT(GotosOf(*pBlock), IsEmpty());
    EXPECT_EQ(ZelGetGotoConnection(pBlock->GetHandle(), 1), 0u);
    // A second goto from one output is refused.
    ASSERT_NE(pBlock->Connect(end, "Done", false), nullptr);
    // Drops earlier records, so that the texts compared below hold only the refusal.
    driver.Clear();
    EXPECT_EQ(pBlock->Connect(attendant, "Done", false), nullptr);
    EXPECT_THAT(Texts(), ElementsAre("A goto already exists from the selected starting point. Please delete the "
                                     "existing goto first."));
}

TEST_F(OutputsTest, AutomaticNames)
{
    Icons& palette = shell->GetBlockPalette();
    char name[20];
    palette.FindPowerBlockIcon(393)->MakeAutoName(name);
    EXPECT_STREQ(name, "Announcement1");
    // Once the suggested name is in use, the next suggestion moves on to 2.
    AddBlock(*main, 393, "Announcement1");
    palette.FindPowerBlockIcon(393)->MakeAutoName(name);
    EXPECT_STREQ(name, "Announcement2");
    palette.FindPowerBlockIcon(142)->MakeAutoName(name);
    EXPECT_STREQ(name, "Block1");
    PowerBlockIcon* pMultimedia = palette.FindPowerBlockIcon(404);
    int error = 0;
    // The blocks are made in the model alone, and the numbering still moves on. Each suggestion is
    // used before the next is asked for, so 99 blocks take the numbers 1 to 99.
    for (int n = 1; n <= 99; ++n) {
        if (n == 10) {
            pMultimedia->MakeAutoName(name);
            EXPECT_STREQ(name, "MultimediaMsg10");
        }
        pMultimedia->MakeAutoName(name);
        ASSERT_NE(ZelCreatePowerBlock(404, name, &error, nullptr), 0u) << name;
    }
    pMultimedia->MakeAutoName(name);
    // "MultimediaMsg10" has 15 characters. A third digit would make 16, so the base gives up its
    // last letter and the name stays at 15.
    EXPECT_STREQ(name, "MultimediaMs100");
}

TEST_F(OutputsTest, ALinkToAMissingPageIsObsoletedUntilItsPageComes)
{
    NewPage(*program, "Sub", 1);
    main->Activate();
    IconInfoTable* pGroup = ZelGetPagePowerBlocks(program->GetHandle(), 1);
    ASSERT_NE(pGroup, nullptr);
    ASSERT_STREQ(pGroup->Items[0].Name, "Sub");
    int error = 0;
    // Made from the model's own item and without an icon, as the program has no palette group yet.
    // The link's custom name is the page's name, by which a refresh looks for the definition.
    auto* pLink = new PowerBlock(main, "Call", &pGroup->Items[0], nullptr, 300, 300, &error, 0, 0, nullptr);
    ASSERT_NE(pLink->GetHandle(), 0u);
    main->AddPowerBlock(pLink);
    EXPECT_STREQ(pLink->GetCustomName(), "Sub");
    // The program's groups are not filled yet: no definition of that name.
    program->RefreshBlocksOfType(PBT_PAGE_LINK);
    EXPECT_EQ(pLink->GetInfo()->BlockType, 289);
    EXPECT_STREQ(pLink->GetInfo()->Label, "Obseleted");
    EXPECT_EQ(pLink->GetInfo()->ExitCount, 0);
    // Filling the groups also refreshes the links, with no separate call. The link finds its page
    // again because it kept "Sub" as its custom name while it was obsoleted.
    program->UpdatePaletteGroups();
    ASSERT_NE(program->GetSuperBlockGroup(), nullptr);
    EXPECT_STREQ(pLink->GetInfo()->Name, "Sub");
    EXPECT_EQ(pLink->GetIcon(), program->GetSuperBlockGroup()->FindPowerBlockIcon("Sub"));
}

TEST_F(OutputsTest, RenamingAPagePointsItsLinksAtTheNewName)
{
    NewPage(*program, "Sub", 1);
    NewPage(*program, "Other", 1);
    main->Activate();
    program->UpdatePaletteGroups();
    GroupIcon* pGroup = program->GetSuperBlockGroup();
    ASSERT_NE(pGroup, nullptr);
    // Makes a link to the named page on the main page from the group's icon. It returns a value
    // and so cannot use ASSERT; the results are asserted after both calls.
    auto link = [&](const char* page, const char* name) -> PowerBlock* {
        PowerBlockIcon* pIcon = pGroup->FindPowerBlockIcon(page);
        EXPECT_NE(pIcon, nullptr) << page;
        if (pIcon == nullptr)
            return nullptr;
        int error = 0;
        auto* pBlock = new PowerBlock(main, name, pIcon->GetInfo(), pIcon, 300, 300, &error, 0, 0, nullptr);
        EXPECT_NE(pBlock->GetHandle(), 0u) << name;
        main->AddPowerBlock(pBlock);
        return pBlock;
    };
    PowerBlock* pSub = link("Sub", "CallSub");
    PowerBlock* pOther = link("Other", "CallOther");
    ASSERT_TRUE(pSub != nullptr && pOther != nullptr);
    PowerBlock* pPlain = AddBlock(*main, 393, "Sub_Announce");
    pPlain->SetCustomName("Sub");  // not a link: left alone
    // Making the blocks may have recorded updates; clearing them lets the count below cover the
    // renaming alone.
    shell->updates.clear();

    NamePair names("Sub", "Renamed");
    // The callback runs once for each page and gets the name pair through the pointer. The pages
    // themselves keep their names here: the links, their definition and the group's icon are what
    // change.
    program->ForEachPage(RenamePageLinksOnPage, &names);
    EXPECT_STREQ(pSub->GetCustomName(), "Renamed");
    EXPECT_STREQ(pSub->GetInfo()->Name, "Renamed");
    EXPECT_EQ(pSub->GetIcon(), pGroup->FindPowerBlockIcon("Renamed")) << "the link keeps its page's icon";
    EXPECT_EQ(pSub->GetInfo()->BlockType, PBT_PAGE_LINK) << "not obsoleted";
    EXPECT_STREQ(pOther->GetCustomName(), "Other");
    EXPECT_STREQ(pOther->GetInfo()->Name, "Other");
    EXPECT_STREQ(pPlain->GetCustomName(), "Sub");
    // Only the link that changed is reported to the shell; the link to Other and the plain block
    // cause no update.
    ASSERT_EQ(shell->updates.size(), 1u);
    EXPECT_EQ(shell->updates[0].object, pSub);
    EXPECT_EQ(shell->updates[0].code, 2);
    EXPECT_EQ(shell->updates[0].flags, 0);

    // Null names are stored as empty texts, so the callback can compare them without a null check.
    const NamePair absent(nullptr, nullptr);
    EXPECT_STREQ(absent.oldName, "");
    EXPECT_STREQ(absent.newName, "");
}

// A link whose page is missing shows the process's one "Obsoleted"
// definition; renaming a page of that name leaves it alone.
TEST_F(OutputsTest, RenamingAPageNeverWritesIntoTheObsoletedDefinition)
{
    // The page deliberately bears the name of the shared definition, so a renaming that matched
    // links by definition name alone would hit the lost link too.
    NewPage(*program, "Obsoleted", 1);
    main->Activate();
    program->UpdatePaletteGroups();
    GroupIcon* pGroup = program->GetSuperBlockGroup();
    ASSERT_NE(pGroup, nullptr);
    PowerBlockIcon* pIcon = pGroup->FindPowerBlockIcon("Obsoleted");
    ASSERT_NE(pIcon, nullptr);
    int error = 0;
    auto* pLost = new PowerBlock(main, "CallLost", pIcon->GetInfo(), pIcon, 300, 300, &error, 0, 0, nullptr);
    main->AddPowerBlock(pLost);
    auto* pLinked = new PowerBlock(main, "CallIt", pIcon->GetInfo(), pIcon, 300, 400, &error, 0, 0, nullptr);
    main->AddPowerBlock(pLinked);
    // No page is called "Gone", so the refresh finds no icon and falls back to the shared one.
    // Until then both links show the same icon, and only this one leaves it.
    pLost->SetCustomName("Gone");
    pLost->RefreshInfo(false);
    ASSERT_EQ(pLost->GetIcon(), &ObsoletedIcon()) << "a link to no page";

    NamePair names("Obsoleted", "Fresh");
    program->ForEachPage(RenamePageLinksOnPage, &names);
    // Every link without a page shows this one definition, so a new name written into it would
    // appear on all of them.
    EXPECT_STREQ(ObsoletedIcon().GetInfo()->Name, "Obsoleted");
    EXPECT_STREQ(pLost->GetCustomName(), "Gone");
    EXPECT_EQ(pLost->GetIcon(), &ObsoletedIcon());
    EXPECT_STREQ(pLinked->GetInfo()->Name, "Fresh") << "the renamed page's own link follows";
}

TEST_F(OutputsTest, AnOrdinaryBlockRefreshesAPrivateDefinition)
{
    PowerBlock* pBlock = AddBlock(*main, 393, "Hello");
    // The palette's definition, which every block of this type made through AddBlock starts with.
    PowerBlockInfo* pShared = pBlock->GetInfo();
    pBlock->RefreshInfo(true);
    // The refresh gives the block a definition of its own and marks it with the flag, so later
    // changes to it do not reach the palette's. The exits are the same in number, and the outputs
    // do not count as changed.
    EXPECT_NE(pBlock->GetInfo(), pShared);
    EXPECT_EQ(pBlock->GetFlags() & PBF_PRIVATE_INFO, static_cast<unsigned long>(PBF_PRIVATE_INFO));
    EXPECT_EQ(pBlock->GetInfo()->ExitCount, pShared->ExitCount);
    EXPECT_FALSE(pBlock->OutputsChanged());
}

TEST_F(OutputsTest, ABlockWithoutConnectorArrayShowsEveryConnector)
{
    PowerBlock* pBlock = GroupedBlock();
    for (int i = 0; i < pBlock->GetGotoBlocks().getItemsInContainer(); ++i) {
        SCOPED_TRACE(i);
        // IsOutputShown takes a connector's index, while shownOutputs is tested by exit number.
        // Without a connector array the answer is true for each index, even for member A, whose
        // bit 7 is clear because the group is collapsed.
        EXPECT_TRUE(pBlock->IsOutputShown(i));
    }
    EXPECT_FALSE(pBlock->shownOutputs.Test(7));
}
