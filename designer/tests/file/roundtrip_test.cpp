// A program through a save and a reload: every record kind, the ids and the
// counter, and the file written again byte for byte.
#include <gmock/gmock.h>

#include <cstring>

#include "filefixture.h"
#include "objects/icons.h"
#include "objects/textnote.h"
#include "uirsrc.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Saves a program, loads the file into a second one and compares the two, then saves the loaded
// one and expects the same bytes. The field checks show what was lost, while the byte comparison
// also catches what they don't look at. The later tests do the same for a block of an imported
// library, once as saved and once with its record edited to name a library the group doesn't list.
TEST_F(FileTest, EveryRecordKindSurvivesASaveAndReload)
{
    RichProgram();
    const std::string first = PathOf("rich.ed");
    ASSERT_EQ(Save(first), 1);
    EXPECT_THAT(Texts(), IsEmpty());
    EXPECT_FALSE(program->IsModified());
    const long counter = program->GetIDCounter();

    std::unique_ptr<Program> loaded = Load(first);
    ASSERT_NE(loaded, nullptr) << (Texts().empty() ? "" : Texts()[0]);
    EXPECT_THAT(Texts(), IsEmpty());
    EXPECT_FALSE(loaded->IsModified());
    EXPECT_EQ(loaded->GetIDCounter(), counter);
    EXPECT_EQ(loaded->GetID(), program->GetID());
    EXPECT_EQ(loaded->zoom, 70);
    EXPECT_STREQ(loaded->properties.name, "Demo, app");
    EXPECT_EQ(loaded->properties.appID, 42);
    // The cast keeps 200 from reading as -56 where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(loaded->properties.telsetMaintPsswd3), 200);
    EXPECT_STREQ(loaded->GetComment(), "What the program does,\r\nin two lines");

    Page* pMain = loaded->GetMainPage();
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(BlocksOf(*pMain), BlocksOf(*program->GetMainPage()));
    PowerBlock* pHello = pMain->FindPowerBlock("Hello");
    ASSERT_NE(pHello, nullptr);
    EXPECT_STREQ(pHello->GetDescription(), "one, two\r\nthree~");
    EXPECT_EQ(pHello->GetID(), program->FindPowerBlock("Hello")->GetID());
    EXPECT_NE(pHello->GetHandle(), 0u);
    // Thirty characters is the longest block name a save accepts, so it must come back uncut.
    EXPECT_NE(pMain->FindPowerBlock("ABlockNameOfThirtyCharacters12"), nullptr);
    EXPECT_EQ(GotosOf(*pHello), GotosOf(*program->FindPowerBlock("Hello")));
    ASSERT_FALSE(pHello->GetGotos().isEmpty());
    // The cast and the access to the head need a goto in the list, which is why an empty list ends
    // the test just above.
    auto& line = static_cast<Goto&>(*pHello->GetGotos().peekHead());
    EXPECT_EQ(line.Segments().Count(), 3);
    EXPECT_EQ(line.color, 3);
    Page* pSub = loaded->FindPage("SubPage");
    ASSERT_NE(pSub, nullptr);
    EXPECT_EQ(pSub->GetKind(), 1);
    EXPECT_STREQ(pSub->GetComment(), "The sub page, explained");
    EXPECT_STREQ(pSub->FindPowerBlock("Inner")->GetDescription(), "a,b,,c");
    ASSERT_EQ(pMain->GetTextNotes().getItemsInContainer(), 1);
    auto& note = static_cast<QvTextUI&>(*pMain->GetTextNotes().peekHead());
    ASSERT_NE(note.GetFontObject(), nullptr);
    EXPECT_EQ(note.GetFontObject()->GetWeight(), 700);
    EXPECT_TRUE(note.GetFontObject()->IsItalic());
    // Comma, line end and tilde are the characters the file has to escape. In the file this text
    // has the form "Note~, with^Enter^two lines~~".
    EXPECT_STREQ(note.GetTextBase().GetText(), "Note, with\r\ntwo lines~");

    // Saved again from the loaded program: the same bytes.
    const std::string second = PathOf("again.ed");
    // SaveProgramFile is called directly because the fixture's Save writes its own program, not
    // the loaded one.
    ASSERT_EQ(SaveProgramFile(second.c_str(), *loaded, nullptr), 1);
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));

    // A block made after the load gets an id above the stored counter.
    PowerBlock* pNew = AddBlock(*pMain, 393, "Later", 500, 500);
    // With the rich program's counter of 18 this is 19. The block is added after the byte
    // comparison, as it would change the file.
    EXPECT_EQ(pNew->GetID(), counter + 1);
}

// AddLibraryBlock makes a new program whose main page holds "Library", a
// block of the imported library "mylib".
class ImportedFileTest : public FileTest {
protected:
    // Hands the block back through a pointer because the ASSERT macros return from the function
    // without a value, so it has to be void. A failed step leaves *ppBlock as it was, so callers
    // start with null and check it afterwards.
    void AddLibraryBlock(PowerBlock** ppBlock)
    {
        NewProgram();
        program->GetMainPage()->Activate();
        ASSERT_NE(ZelImportRLL(program->GetHandle(), "mylib", nullptr), nullptr);
        // The group and its icon are looked up after this call, which follows the import: the
        // library has to be known to the program before its applications can be listed.
        program->LoadImportedApplications();
        ASSERT_FALSE(program->GetImportedGroups().isEmpty());
        auto& group = static_cast<GroupIcon&>(*program->GetImportedGroups().peekHead());
        PowerBlockIcon* pIcon = group.FindPowerBlockIcon("MYLIB");
        ASSERT_NE(pIcon, nullptr);
        Page* pMain = program->GetMainPage();
        int error = 0;
        auto* pBlock = new PowerBlock(pMain, "Library", pIcon->GetInfo(), pIcon, 100, 100, &error, 0, 0, nullptr);
        // A block without a handle has no counterpart in the model, so it is checked before the
        // page gets it.
        ASSERT_NE(pBlock->GetHandle(), 0u) << error;
        pMain->AddPowerBlock(pBlock);
        *ppBlock = pBlock;
    }
};

// The type number 409 alone doesn't say which application the block stands for, so the custom name
// and the exits from the library's definition must come back with it.
TEST_F(ImportedFileTest, AnImportedApplicationBlockSurvivesASaveAndReload)
{
    PowerBlock* pBlock = nullptr;
    AddLibraryBlock(&pBlock);
    ASSERT_NE(pBlock, nullptr);
    const std::string first = PathOf("imported.ed");
    ASSERT_EQ(Save(first), 1);

    std::unique_ptr<Program> loaded = Load(first);
    ASSERT_NE(loaded, nullptr) << (Texts().empty() ? "" : Texts()[0]);
    EXPECT_THAT(Texts(), IsEmpty());
    PowerBlock* pLoaded = loaded->GetMainPage()->FindPowerBlock("Library");
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetType(), 409);
    EXPECT_STREQ(pLoaded->GetCustomName(), "MYLIB");
    ASSERT_NE(pLoaded->GetInfo(), nullptr);
    EXPECT_STREQ(pLoaded->GetInfo()->Name, "MYLIB");
    // The counts must agree before the loop, which uses one block's count to index the exits of
    // both.
    ASSERT_EQ(pLoaded->GetInfo()->ExitCount, pBlock->GetInfo()->ExitCount);
    for (int i = 0; i < pBlock->GetInfo()->ExitCount; ++i)
        EXPECT_STREQ(pLoaded->GetInfo()->Exits[i].Label, pBlock->GetInfo()->Exits[i].Label) << i;
    EXPECT_EQ(pLoaded->GetGotoBlocks().getItemsInContainer(), pBlock->GetGotoBlocks().getItemsInContainer());

    const std::string second = PathOf("imported-again.ed");
    ASSERT_EQ(SaveProgramFile(second.c_str(), *loaded, nullptr), 1);
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
}

// A library the program's group does not list (the designer's record names
// another than the model's block): the block stays an imported application
// with the model's definition of its exits, and saves as it was read.
TEST_F(ImportedFileTest, AnImportedBlockOfALibraryTheGroupDoesNotListKeepsTheModelsDefinition)
{
    PowerBlock* pBlock = nullptr;
    AddLibraryBlock(&pBlock);
    ASSERT_NE(pBlock, nullptr);
    const std::string saved = PathOf("imported.ed");
    ASSERT_EQ(Save(saved), 1);
    std::string bytes = ReadFileBytes(saved);
    // This is the whole record as saved, with the id, name, place, type and library name in it. If
    // a default or the order of ids changes, the search fails and the message shows the file.
    const std::string record = "[7,Library,,100,100,0,48,0,0,0,2,409,MYLIB,]";
    const size_t at = bytes.find(record);
    ASSERT_NE(at, std::string::npos) << bytes;
    bytes.replace(at, record.size(), "[7,Library,,100,100,0,48,0,0,0,2,409,OTHER,]");
    const std::string other = PathOf("other.ed");
    WriteFileBytes(other, bytes);

    std::unique_ptr<Program> loaded = Load(other);
    ASSERT_NE(loaded, nullptr) << (Texts().empty() ? "" : Texts()[0]);
    EXPECT_THAT(Texts(), IsEmpty());
    PowerBlock* pLoaded = loaded->GetMainPage()->FindPowerBlock("Library");
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetType(), 409);
    EXPECT_STREQ(pLoaded->GetCustomName(), "OTHER");
    ASSERT_NE(pLoaded->GetInfo(), nullptr);
    // The flag marks a definition the block holds for itself, since no icon of the group supplies
    // one.
    EXPECT_NE(pLoaded->GetFlags() & PBF_PRIVATE_INFO, 0u);
    ASSERT_EQ(pLoaded->GetInfo()->ExitCount, pBlock->GetInfo()->ExitCount);
    for (int i = 0; i < pBlock->GetInfo()->ExitCount; ++i)
        EXPECT_STREQ(pLoaded->GetInfo()->Exits[i].Label, pBlock->GetInfo()->Exits[i].Label) << i;
    EXPECT_EQ(pLoaded->GetGotoBlocks().getItemsInContainer(), pBlock->GetGotoBlocks().getItemsInContainer());

    const std::string again = PathOf("other-again.ed");
    ASSERT_EQ(SaveProgramFile(again.c_str(), *loaded, nullptr), 1);
    // Compared with the edited bytes, so OTHER must be written again and not be replaced by the
    // model's MYLIB.
    EXPECT_EQ(ReadFileBytes(again), bytes);
}
