// The program's group of imported applications, kept in line with the
// libraries the model program imports, and the blocks made from it.
#include <gmock/gmock.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "objects/icons.h"
#include "objfixture.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// The names of a group's icons, in list order.
std::vector<std::string> IconNames(GroupIcon& group)
{
    std::vector<std::string> names;
    for (ListIterator it(group.GetIcons()); it;)
        names.push_back(static_cast<PowerBlockIcon&>(it++).GetInfo()->Name);
    return names;
}

void ExpectSameExits(const PowerBlockInfo& actual, const PowerBlockInfo& expected)
{
    ASSERT_EQ(actual.ExitCount, expected.ExitCount);
    for (int i = 0; i < expected.ExitCount; ++i) {
        SCOPED_TRACE(expected.Exits[i].Label);
        EXPECT_STREQ(actual.Exits[i].Label, expected.Exits[i].Label);
        EXPECT_EQ(actual.Exits[i].Flags, expected.Exits[i].Flags);
        EXPECT_EQ(actual.Exits[i].Number, expected.Exits[i].Number);
        EXPECT_EQ(actual.Exits[i].Class, expected.Exits[i].Class);
    }
}

}  // namespace

class ImportedTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        if (OffersImportedType())
            OfferImportedType();
        NewProgram();
        main = program->GetMainPage();
        main->Activate();
    }
    virtual bool OffersImportedType() const { return true; }
    // The block palette as the group expects it, with a group that offers
    // the Imported Application. The model's palette leaves the type out,
    // since a block of it needs its library's page: its definition is read
    // here from a block of a scratch program that imports a library.
    void OfferImportedType()
    {
        const ZelHandleType hScratch = ZelAddProgram(m_hFrame, 0);
        ASSERT_NE(hScratch, 0u);
        ZelActivateProgram(hScratch);
        const char* page = ZelImportRLL(hScratch, "scratch", nullptr);
        ASSERT_NE(page, nullptr);
        int error = 0;
        const ZelHandleType hBlock = ZelCreatePowerBlock(PBT_IMPORTED, "Probe", &error, page);
        ASSERT_NE(hBlock, 0u) << error;
        PowerBlockInfo& info = m_offered.Items[0];
        ASSERT_NE(ZelGetPowerBlockInfo(hBlock, &info), nullptr);
        // The texts are the scratch program's: kept here before it goes.
        info.BlockType = PBT_IMPORTED;
        info.Name = Keep(ZelGetPowerBlockName(PBT_IMPORTED));
        info.Label = Keep(info.Label);
        info.Bitmap = Keep(info.Bitmap);
        for (int i = 0; i < info.ExitCount; ++i)
            info.Exits[i].Label = Keep(info.Exits[i].Label);
        ZelRemoveProgram(hScratch);
        m_offered.Name = m_offered.Title = "Imported type";
        m_offered.Bitmap = "RLL";
        shell->GetBlockPalette().GetGroups().add(*new GroupIcon(&m_offered));
    }
    const char* Keep(const char* text) { return m_texts.emplace_back(text != nullptr ? text : "").c_str(); }
    // The library recorded in the model program under its upper-cased name.
    void Import(const char* name) { ASSERT_NE(ZelImportRLL(program->GetHandle(), name, nullptr), nullptr) << name; }
    void Remove(const char* name) { ASSERT_EQ(ZelRemoveRLL(program->GetHandle(), name), 0) << name; }
    GroupIcon* Group() const
    {
        return program->GetImportedGroups().isEmpty()
                   ? nullptr
                   : static_cast<GroupIcon*>(program->GetImportedGroups().peekHead());
    }
    // A block made from the group's icon of the application, in designer
    // and model.
    PowerBlock* AddImportedBlock(const char* application, const char* name)
    {
        PowerBlockIcon* pIcon = Group() != nullptr ? Group()->FindPowerBlockIcon(application) : nullptr;
        EXPECT_NE(pIcon, nullptr) << application;
        if (pIcon == nullptr)
            return nullptr;
        int error = 0;
        auto* pBlock = new PowerBlock(main, name, pIcon->GetInfo(), pIcon, 100, 100, &error, 0, 0, nullptr);
        EXPECT_NE(pBlock->GetHandle(), 0u) << name << " refused: " << error;
        main->AddPowerBlock(pBlock);
        return pBlock;
    }

    Page* main = nullptr;

private:
    IconInfoTable m_offered = {};
    std::deque<std::string> m_texts;
};

TEST_F(ImportedTest, TheGroupFollowsTheLibrariesOfTheModel)
{
    program->AddImportedApplication(nullptr);
    EXPECT_TRUE(program->GetImportedGroups().isEmpty());

    Import("mylib");
    program->AddImportedApplication("MYLIB");
    ASSERT_EQ(program->GetImportedGroups().getItemsInContainer(), 1);
    GroupIcon* pGroup = Group();
    EXPECT_STREQ(pGroup->GetName(), "Imported Applications");
    EXPECT_STREQ(pGroup->GetLabel(), "Imported Applications");
    EXPECT_STREQ(pGroup->GetBitmapName(), "RLL");
    EXPECT_THAT(IconNames(*pGroup), ElementsAre("MYLIB"));
    EXPECT_EQ(program->FindImportedApplication("Imported Applications"), pGroup);
    EXPECT_EQ(program->FindImportedApplication("MYLIB"), nullptr) << "groups are found by their own name";
    EXPECT_EQ(program->FindImportedApplication(nullptr), nullptr);

    // Each icon's definition is the palette's imported application under
    // the library's name.
    const PowerBlockInfo& model = *shell->GetBlockPalette().FindPowerBlockIcon(PBT_IMPORTED)->GetInfo();
    const PowerBlockInfo& info = *pGroup->FindPowerBlockIcon("MYLIB")->GetInfo();
    EXPECT_EQ(info.BlockType, PBT_IMPORTED);
    EXPECT_STREQ(info.Label, model.Label);
    EXPECT_STREQ(info.Bitmap, model.Bitmap);
    ASSERT_EQ(info.ExitCount, model.ExitCount);
    EXPECT_EQ(std::memcmp(info.Exits, model.Exits, sizeof info.Exits), 0);

    Import("other");
    program->AddImportedApplication("OTHER");
    ASSERT_EQ(program->GetImportedGroups().getItemsInContainer(), 1) << "one group for every application";
    EXPECT_EQ(Group(), pGroup);
    EXPECT_THAT(IconNames(*pGroup), UnorderedElementsAre("MYLIB", "OTHER"));

    Remove("MYLIB");
    program->RemoveImportedApplication();
    ASSERT_EQ(Group(), pGroup);
    EXPECT_THAT(IconNames(*pGroup), ElementsAre("OTHER"));

    Remove("OTHER");
    program->RemoveImportedApplication();
    EXPECT_TRUE(program->GetImportedGroups().isEmpty()) << "the group goes with the last application";
    program->RemoveImportedApplication();
    EXPECT_TRUE(program->GetImportedGroups().isEmpty());
}

TEST_F(ImportedTest, LoadingRebuildsTheGroupFromTheModel)
{
    program->LoadImportedApplications();
    EXPECT_TRUE(program->GetImportedGroups().isEmpty());
    Import("mylib");
    Import("other");
    program->LoadImportedApplications();
    ASSERT_EQ(program->GetImportedGroups().getItemsInContainer(), 1);
    EXPECT_THAT(IconNames(*Group()), UnorderedElementsAre("MYLIB", "OTHER"));
    program->LoadImportedApplications();
    ASSERT_EQ(program->GetImportedGroups().getItemsInContainer(), 1) << "loading again replaces the group";
    EXPECT_THAT(IconNames(*Group()), UnorderedElementsAre("MYLIB", "OTHER"));
}

TEST_F(ImportedTest, AnImportedApplicationBlockTakesItsIconAgainAfterTheGroupIsRebuilt)
{
    Import("mylib");
    program->LoadImportedApplications();
    PowerBlock* pBlock = AddImportedBlock("MYLIB", "Library");
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock->GetType(), PBT_IMPORTED);
    EXPECT_STREQ(pBlock->GetCustomName(), "MYLIB");
    char name[20];
    Group()->FindPowerBlockIcon("MYLIB")->MakeAutoName(name);
    EXPECT_STREQ(name, "ImportedPB1");

    // The group is made again: the block's icon and definition stay
    // readable until the block is refreshed, which finds the new icon.
    Import("other");
    program->LoadImportedApplications();
    ASSERT_NE(pBlock->GetIcon(), nullptr);
    EXPECT_STREQ(pBlock->GetIcon()->GetInfo()->Name, "MYLIB");
    EXPECT_STREQ(pBlock->GetInfo()->Name, "MYLIB");
    program->RefreshBlocksOfType(PBT_IMPORTED);
    EXPECT_EQ(pBlock->GetIcon(), Group()->FindPowerBlockIcon("MYLIB"));
    EXPECT_EQ(pBlock->GetInfo(), Group()->FindPowerBlockIcon("MYLIB")->GetInfo());

    // An application the group no longer lists leaves the block as it is.
    PowerBlock* pOther = AddImportedBlock("OTHER", "Other");
    ASSERT_NE(pOther, nullptr);
    PowerBlockIcon* pOldIcon = pOther->GetIcon();
    PowerBlockInfo* pOldInfo = pOther->GetInfo();
    pOther->SetCustomName("ELSEWHERE");
    pOther->RefreshInfo(false);
    EXPECT_EQ(pOther->GetIcon(), pOldIcon);
    EXPECT_EQ(pOther->GetInfo(), pOldInfo);
}

// The designer as it runs: the model's palette offers no imported
// application, so the program makes the group's definitions itself.
class ImportedOwnDefinitionTest : public ImportedTest {
protected:
    bool OffersImportedType() const override { return false; }
};

TEST_F(ImportedOwnDefinitionTest, TheGroupListsEveryLibraryWithoutThePalettesType)
{
    ASSERT_EQ(shell->GetBlockPalette().FindPowerBlockIcon(PBT_IMPORTED), nullptr);
    Import("mylib");
    Import("other");
    program->LoadImportedApplications();
    ASSERT_NE(Group(), nullptr);
    EXPECT_THAT(IconNames(*Group()), UnorderedElementsAre("MYLIB", "OTHER"));
    for (const char* name : {"MYLIB", "OTHER"}) {
        SCOPED_TRACE(name);
        const PowerBlockInfo& info = *Group()->FindPowerBlockIcon(name)->GetInfo();
        EXPECT_EQ(info.BlockType, PBT_IMPORTED);
        EXPECT_STREQ(info.Label, ZelGetPowerBlockName(PBT_IMPORTED));
        EXPECT_STREQ(info.Bitmap, "RLL");
    }
    Remove("MYLIB");
    program->RemoveImportedApplication();
    EXPECT_THAT(IconNames(*Group()), ElementsAre("OTHER"));
}

TEST_F(ImportedOwnDefinitionTest, ABlockFromTheGroupHasTheExitsTheModelGivesIt)
{
    Import("mylib");
    Import("other");
    program->LoadImportedApplications();
    PowerBlock* pBlock = AddImportedBlock("MYLIB", "Library");
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock->GetType(), PBT_IMPORTED);
    EXPECT_STREQ(pBlock->GetCustomName(), "MYLIB");
    PowerBlockInfo model = {};
    ASSERT_NE(ZelGetPowerBlockInfo(pBlock->GetHandle(), &model), nullptr);
    ASSERT_GT(model.ExitCount, 0);
    ExpectSameExits(*pBlock->GetInfo(), model);
    EXPECT_EQ(pBlock->GetGotoBlocks().getItemsInContainer(), model.ExitCount) << "a connector for every exit";

    // The other library's icon, one made after, and a block refreshed onto
    // the rebuilt group all show the same exits.
    ExpectSameExits(*Group()->FindPowerBlockIcon("OTHER")->GetInfo(), model);
    Import("third");
    program->LoadImportedApplications();
    ExpectSameExits(*Group()->FindPowerBlockIcon("THIRD")->GetInfo(), model);
    program->RefreshBlocksOfType(PBT_IMPORTED);
    EXPECT_EQ(pBlock->GetInfo(), Group()->FindPowerBlockIcon("MYLIB")->GetInfo());
    ExpectSameExits(*pBlock->GetInfo(), model);
    PowerBlock* pThird = AddImportedBlock("THIRD", "Third");
    ASSERT_NE(pThird, nullptr);
    ExpectSameExits(*pThird->GetInfo(), model);
    EXPECT_EQ(pThird->GetGotoBlocks().getItemsInContainer(), model.ExitCount);

    // The exits outlive the block they were read from.
    std::vector<std::string> labels;
    for (int i = 0; i < model.ExitCount; ++i)
        labels.emplace_back(model.Exits[i].Label);
    main->DeletePowerBlock(pBlock);
    const PowerBlockInfo& other = *Group()->FindPowerBlockIcon("OTHER")->GetInfo();
    ASSERT_EQ(other.ExitCount, labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(other.Exits[i].Label, labels[i]);
}
