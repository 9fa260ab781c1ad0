// The older binary design file and the model-only file, built here around
// model parts of the older binary layout kept beside the tests.
#include <gmock/gmock.h>
#include <qvtest/slice.h>

#include <cstdint>
#include <cstring>
#include <sstream>

#include "binaryfile.h"
#include "filefixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds the bytes of an older file in memory, writes them to older.ed and loads that. The tests
// pass a log to check its lines, or none to check the boxes through Texts().
class OlderFileTest : public FileTest {
protected:
    // The version carries its "V", as in "V2.04", which picks model_V2.04.bin. A model file that
    // is absent reads as empty bytes.
    std::string Model(const char* version)
    {
        return WithMainPage(ReadFileBytes(std::string(QV_TEST_DATA_DIR "/model_") + version + ".bin"));
    }
    // A whole binary file of the version with the two blocks of the model.
    std::string BinaryFile(const char* version, int alphaType, int endWord = 0xFFFF)
    {
        // Skips the "V", so "V2.03" gives 2.03 for the block records, whose layout helper takes
        // the version as a number.
        const double v = std::atof(version + 1);
        BinaryRecords r;
        // The program record holds the id counter. The page records that follow hold id, name and
        // kind: Main is page 3 of kind 0, Sub is page 1 of kind 1.
        r.Word(356).Long(3);
        r.Word(357).Long(3).Text("Main").Word(0);
        r.Word(357).Long(1).Text("Sub").Word(1);
        // Ids 2 and 7 are what goto records refer to. The x of -5 is deliberate input: the load is
        // expected to place Alpha at 0.
        AddBinaryBlock(r, v, 2, "Alpha", -5, 40, alphaType);
        AddBinaryBlock(r, v, 7, "Beta", 300, 80, 181);
        // The end record carries a counter too. Its 4 lies below Beta's id 7, so a load has to
        // look at the ids as well.
        r.Word(endWord).Long(4);
        return BinaryHeader(version) + Model(version) + r.Bytes();
    }
    std::unique_ptr<Program> LoadBytes(const std::string& bytes, std::string* logged = nullptr)
    {
        WriteFileBytes(PathOf("older.ed"), bytes);
        // Drops the messages of earlier loads, so that Texts() afterwards shows those of this
        // load.
        driver.Clear();
        if (logged == nullptr)
            return Load(PathOf("older.ed"));
        std::unique_ptr<Program> loaded;
        {
            // The inner scope closes the log and flushes its lines to disk before the file is read
            // back.
            std::ofstream log(PathOf("older.log"));
            loaded = Load(PathOf("older.ed"), &log);
        }
        std::ifstream in(PathOf("older.log"));
        std::stringstream text;
        text << in.rdbuf();
        *logged = text.str();
        return loaded;
    }
};

TEST_F(OlderFileTest, ABinaryFileLoadsItsPagesAndBlocks)
{
    for (const char* version : {"V2.03", "V2.04"}) {
        SCOPED_TRACE(version);
        // Both values have the same low 16 bits, so either must be taken as the end of the
        // records.
        for (int endWord : {0xFFFF, -1}) {
            std::unique_ptr<Program> loaded = LoadBytes(BinaryFile(version, 181, endWord));
            ASSERT_NE(loaded, nullptr) << (Texts().empty() ? "" : Texts().back());
            EXPECT_THAT(Texts(), IsEmpty());
            Page* pSub = loaded->FindPage("Sub");
            ASSERT_NE(pSub, nullptr);
            EXPECT_EQ(pSub->GetKind(), 1);
            // Beta is listed first although Alpha was written first, and Alpha's stored x of -5
            // has become 0.
            EXPECT_THAT(BlocksOf(*pSub), ElementsAre("Beta(300,80)", "Alpha(0,40)"));
            // The highest number wins: 3 in the program record, 4 in the end record, 7 as Beta's
            // id.
            EXPECT_EQ(loaded->GetIDCounter(), 7);
            EXPECT_FALSE(loaded->IsModified());
        }
    }
}

// A stored 336 is read as 337 from a V2.03 file and stays 336 from a V2.04 file. The model says
// 181 in both cases, so the block ends with 181 and the log line shows the stored type after any
// raising.
TEST_F(OlderFileTest, StoredTypesOfVersion203AreRaisedFrom336)
{
    struct Row {
        const char* version;
        const char* line;
    } rows[] = {
        {"V2.03", "PowerBlock Alpha: the file's type 337 follows the model's type 181.\n"},
        {"V2.04", "PowerBlock Alpha: the file's type 336 follows the model's type 181.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        std::string logged;
        std::unique_ptr<Program> loaded = LoadBytes(BinaryFile(row.version, 336), &logged);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(logged, row.line);
        EXPECT_EQ(loaded->FindPowerBlock("Alpha")->GetType(), 181);
    }
}

TEST_F(OlderFileTest, BadBinaryFilesEndWithTheirMessage)
{
    BinaryRecords unknown;
    // 999 stands where a record's class is read, right after a valid program record.
    unknown.Word(356).Long(3).Word(999);
    BinaryRecords noBlock;
    noBlock.Word(356).Long(3).Word(357).Long(1).Text("Sub").Word(1);
    AddBinaryBlock(noBlock, 2.04, 2, "Alpha", 0, 0, 181);
    // The goto leaves block 2, which exists, for block 77, which does not. Program, page and block
    // come before it, so the message counts it as record 4.
    noBlock.Word(359).Long(9).Word(5).Word(0).Word(0).Long(2).Long(77);
    // The texts are compared whole and in order, so an extra box fails the row too. The rows load
    // without a log, which is why the messages arrive as boxes.
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> texts;
    } rows[] = {
        {"an unknown record", BinaryHeader("V2.04") + Model("V2.04") + unknown.Bytes(),
         {"Unknown record type in file.  Can not load program."}},
        {"a goto to a block not in the file", BinaryHeader("V2.04") + Model("V2.04") + noBlock.Bytes(),
         {"Input file is inconsistant and can not be read.",
          "Error reading file or unexpected end of file: the goto's target block 77 is not in the file (designer "
          "record 4, class 359)."}},
        {"a file shorter than the header", "short",
         {"Error reading file or unexpected end of file: the file is shorter than a binary header and is not the "
          "text layout."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoadBytes(row.bytes), nullptr);
        EXPECT_EQ(Texts(), row.texts);
    }
}

// Cuts run from zero bytes to one short of the whole file, so even a file that lacks just its last
// byte has to be refused.
TEST_F(OlderFileTest, ABinaryFileCutAtEveryLength)
{
    // Spread over processes by CTest: each takes a run of each file's lengths.
    const qvtest::TestSlice slice = qvtest::TestSlice::OfProcess();
    for (const char* version : {"V2.01", "V2.04"}) {
        const std::string whole = BinaryFile(version, 181);
        for (size_t length = slice.Begin(whole.size()); length < slice.End(whole.size()); ++length) {
            SCOPED_TRACE(std::string(version) + " cut at " + std::to_string(length));
            std::string logged;
            EXPECT_EQ(LoadBytes(whole.substr(0, length), &logged), nullptr);
            // Earlier lines may precede the load's own error, so the last "ERROR: " in the log is
            // the one checked.
            const std::string line = logged.substr(logged.rfind("ERROR: "));
            // 53 is the length of the expected prefix, including its final space; the reason after
            // it varies with the cut.
            EXPECT_EQ(line.compare(0, 53, "ERROR: Error reading file or unexpected end of file: "), 0) << line;
            // The first line break is also the last character: the reason stays on one line and
            // nothing follows it.
            EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
            // Stops at the first bad length, as the lengths after it would probably repeat the
            // same failure.
            if (HasFailure())
                return;
        }
    }
}

// Without designer records there is no page layout to restore: the block that a binary file puts
// on page Sub as "Alpha" lands on Main as "Sub$Alpha". The load has to invent positions, and the
// program counts as modified, unlike one from a binary file.
TEST_F(OlderFileTest, AModelOnlyFileBecomesOneMainPage)
{
    std::unique_ptr<Program> loaded = LoadBytes(Model("V2.04"));
    ASSERT_NE(loaded, nullptr) << (Texts().empty() ? "" : Texts().back());
    EXPECT_THAT(Texts(), IsEmpty());
    EXPECT_EQ(loaded->GetPages().getItemsInContainer(), 1);
    Page* pMain = loaded->GetMainPage();
    ASSERT_NE(pMain, nullptr);
    EXPECT_STREQ(pMain->GetName(), "Main");
    PowerBlock* pAlpha = pMain->FindPowerBlock("Sub$Alpha");
    ASSERT_NE(pAlpha, nullptr);
    EXPECT_EQ(pAlpha->GetX(), 562);
    EXPECT_EQ(pAlpha->GetY(), 386);
    EXPECT_TRUE(loaded->IsModified());
    EXPECT_EQ(loaded->GetIDCounter(), 0);
}

// Connectors, a goto and its segments of the binary layout, over a model
// part of two Announcement blocks: the goto binds to "Done" (bit 5; files
// before 2.02 count exits from 1), the model gets the
// connection, the segments keep their places, the counter takes the highest
// id, and the program saves to the text layout and back unchanged.
TEST_F(OlderFileTest, BinaryGotosAndSegmentsBindToTheirBlocks)
{
    struct Row {
        const char* version;
        int bit;
        int type;  // 393 as these versions number it
    } rows[] = {{"V2.04", 5, 393}, {"V2.03", 5, 392}, {"V2.01", 1, 392}};
    // The type column follows the raising tested above: 392 in a file before V2.04 is read as 393,
    // the type V2.04 stores directly.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        const double v = std::atof(row.version + 1);
        BinaryRecords r;
        r.Word(356).Long(3);
        r.Word(357).Long(3).Text("Main").Word(0);
        r.Word(357).Long(1).Text("Sub").Word(1);
        AddBinaryBlock(r, v, 2, "Alpha", 10, 40, row.type);
        AddBinaryBlock(r, v, 7, "Beta", 300, 80, row.type);
        // The connector record names its exit by the row's bit and ends with the id of its block,
        // here Alpha's 2.
        if (v > 2.0)
            r.Word(363).Word(row.bit).Word(12).Long(2);
        else
            r.Word(363).Text("Done").Word(12).Long(2);
        // The goto record holds its id 9, the exit's bit, colour 3, a zero, then the ids of the
        // source block 2 and the target block 7.
        r.Word(359).Long(9).Word(row.bit).Word(3).Word(0).Long(2).Long(7);
        // A segment gives its from point, its to point and the id of its goto. The second starts
        // at (30,20), where the first ends.
        r.Word(360).Word(10).Word(20).Word(30).Word(20).Long(9);
        r.Word(360).Word(30).Word(20).Word(30).Word(50).Long(9);
        r.Word(0xFFFF).Long(4);
        std::string logged;
        std::unique_ptr<Program> loaded = LoadBytes(
            BinaryHeader(row.version) + WithMainPage(ReadFileBytes(QV_TEST_DATA_DIR "/model_gotos_V2.04.bin")) +
                r.Bytes(),
            &logged);
        ASSERT_NE(loaded, nullptr) << logged;
        // An empty log also shows that the block types agreed with the model's, since a difference
        // would have left a line.
        EXPECT_EQ(logged, "");
        PowerBlock* pAlpha = loaded->FindPowerBlock("Alpha");
        PowerBlock* pBeta = loaded->FindPowerBlock("Beta");
        ASSERT_NE(pAlpha, nullptr);
        ASSERT_NE(pBeta, nullptr);
        EXPECT_THAT(GotosOf(*pAlpha), ElementsAre("Done->Beta|0"));
        auto& line = static_cast<Goto&>(*pAlpha->GetGotos().peekHead());
        EXPECT_EQ(line.PeekID(), 9);
        EXPECT_EQ(line.color, 3);
        ASSERT_EQ(line.Segments().getItemsInContainer(), 2);
        const auto& first = static_cast<Segment&>(line.Segments()[0]);
        const auto& second = static_cast<Segment&>(line.Segments()[1]);
        EXPECT_EQ(std::vector<long>({first.From_X, first.From_Y, first.To_X, first.To_Y}),
                  std::vector<long>({10, 20, 30, 20}));
        EXPECT_EQ(std::vector<long>({second.From_X, second.From_Y, second.To_X, second.To_Y}),
                  std::vector<long>({30, 20, 30, 50}));
        // The goto must exist in the model too, not just in the drawing: exit 0 of Alpha leads to
        // Beta's handle.
        EXPECT_EQ(ZelGetGotoConnection(pAlpha->GetHandle(), 0), pBeta->GetHandle());
        ASSERT_NE(pAlpha->FindGotoBlock("Done"), nullptr);
        // The goto's id 9 is the highest number in the file, above block 7 and the stored counters
        // 3 and 4.
        EXPECT_EQ(loaded->GetIDCounter(), 9);

        const std::string text = PathOf("older-as-text.ed");
        ASSERT_EQ(SaveProgramFile(text.c_str(), *loaded, nullptr), 1);
        std::unique_ptr<Program> again = Load(text);
        ASSERT_NE(again, nullptr);
        EXPECT_THAT(GotosOf(*again->FindPowerBlock("Alpha")), ElementsAre("Done->Beta|0"));
        const std::string textAgain = PathOf("older-as-text-again.ed");
        // Comparing two saves with a load between them catches anything the text layout writes but
        // does not read back the same.
        ASSERT_EQ(SaveProgramFile(textAgain.c_str(), *again, nullptr), 1);
        EXPECT_EQ(ReadFileBytes(textAgain), ReadFileBytes(text));
    }
}

// A model-only file with a custom block ("Bill", of the custom type
// "Billing") and an End Block on a page: each becomes a block of the one
// Main page under its model name, the custom block with its type's name,
// the End Block, which no palette holds, with the model's type.
TEST_F(OlderFileTest, AModelOnlyFileKeepsItsCustomBlock)
{
    // These bytes go to the loader as they are kept, without the WithMainPage step that the other
    // model parts take.
    std::unique_ptr<Program> loaded = LoadBytes(ReadFileBytes(QV_TEST_DATA_DIR "/model_custom_V2.50.bin"));
    ASSERT_NE(loaded, nullptr) << (Texts().empty() ? "" : Texts().back());
    EXPECT_THAT(Texts(), IsEmpty());
    ASSERT_EQ(loaded->GetPages().getItemsInContainer(), 1);
    Page* pMain = loaded->GetMainPage();
    ASSERT_NE(pMain, nullptr);
    PowerBlock* pBill = pMain->FindPowerBlock("Bill");
    ASSERT_NE(pBill, nullptr);
    EXPECT_EQ(pBill->GetType(), PBT_CUSTOM);
    EXPECT_STREQ(pBill->GetCustomName(), "Billing");
    // A nonzero handle shows that the block is tied to one in the model.
    EXPECT_NE(pBill->GetHandle(), 0u);
    // Its exit, connected in the model part, is a goto to the End Block.
    ASSERT_EQ(pBill->GetGotos().getItemsInContainer(), 1);
    EXPECT_STREQ(static_cast<Goto&>(*pBill->GetGotos().peekHead()).GetTarget()->GetName(), "Sub$Bye");
    PowerBlock* pBye = pMain->FindPowerBlock("Sub$Bye");
    ASSERT_NE(pBye, nullptr);
    EXPECT_EQ(pBye->GetType(), PBT_VERIFY_END);
    EXPECT_TRUE(loaded->IsModified());

    // Saved in the text layout and read back: the same blocks and bytes.
    const std::string text = PathOf("model-only.ed");
    ASSERT_EQ(SaveProgramFile(text.c_str(), *loaded, nullptr), 1);
    std::unique_ptr<Program> again = Load(text);
    ASSERT_NE(again, nullptr) << (Texts().empty() ? "" : Texts().back());
    // The custom type and its name are checked on the reloaded program as well, because equal
    // bytes alone would not show that the type survived.
    PowerBlock* pBillAgain = again->GetMainPage()->FindPowerBlock("Bill");
    ASSERT_NE(pBillAgain, nullptr);
    EXPECT_EQ(pBillAgain->GetType(), PBT_CUSTOM);
    EXPECT_STREQ(pBillAgain->GetCustomName(), "Billing");
    const std::string textAgain = PathOf("model-only-again.ed");
    ASSERT_EQ(SaveProgramFile(textAgain.c_str(), *again, nullptr), 1);
    EXPECT_EQ(ReadFileBytes(textAgain), ReadFileBytes(text));
}

// Ids and the counter of a binary file that a session could not go on
// from, and records that repeat an id: refused with the reason named.
TEST_F(OlderFileTest, BinaryIDsThatCannotHoldAreRefused)
{
    // Builds a file that is valid except for the arguments. A pageID2 of 0 leaves out the second
    // Sub record; otherwise that record is the fourth, after the program and two pages, which is
    // the number the messages give.
    auto file = [&](int32_t programCounter, int32_t endCounter, int pageID2) {
        BinaryRecords r;
        r.Word(356).Long(programCounter);
        r.Word(357).Long(3).Text("Main").Word(0);
        r.Word(357).Long(1).Text("Sub").Word(1);
        if (pageID2 != 0)
            r.Word(357).Long(pageID2).Text("Sub").Word(1);
        AddBinaryBlock(r, 2.04, 2, "Alpha", 0, 40, 181);
        r.Word(0xFFFF).Long(endCounter);
        return BinaryHeader("V2.04") + Model("V2.04") + r.Bytes();
    };
    // 2147483647 is the largest 32-bit signed value, so no id could follow it. In the last two
    // rows, page id 1 repeats Sub's own id, while 6 is unused and leaves the repeated name as the
    // reason.
    struct Row {
        const char* name;
        std::string bytes;
        const char* reason;
    } rows[] = {
        {"a counter at the top of a long", file(3, 2147483647, 0),
         "the id counter 2147483647 is out of range"},
        {"a program record at the top of a long", file(2147483647, 4, 0),
         "the id counter 2147483647 is out of range (designer record 1, class 356)"},
        {"a page id twice", file(3, 4, 1), "the page's id 1 is used by another record (designer record 4, class 357)"},
        {"the same page twice", file(3, 4, 6), "the page Sub is in the file twice (designer record 4, class 357)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string logged;
        EXPECT_EQ(LoadBytes(row.bytes, &logged), nullptr);
        // A substring match lets the log hold other lines around the reason.
        EXPECT_THAT(logged, ::testing::HasSubstr(std::string("ERROR: Error reading file or unexpected end of file: ") +
                                                 row.reason));
    }
    // The file as it should be loads, with its counter.
    std::unique_ptr<Program> loaded = LoadBytes(file(3, 4, 0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetIDCounter(), 4);
}
