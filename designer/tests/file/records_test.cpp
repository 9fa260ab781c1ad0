// Records the reader refuses or binds differently: the questions asked, what
// Continue and Abort do, a log stream's one line, and how each file version
// is read.
#include <gmock/gmock.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "filefixture.h"
#include "objects/filestate.h"
#include "objects/textnote.h"
#include "uirsrc.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Saves a rich program, edits the saved text by line prefix and loads it again, to pin how the
// reader treats damaged, foreign and older records. The fixture answers the load's question boxes
// and keeps their texts, and LoadText forgets those of earlier loads before it starts a new one.
// The edits depend on the exact records that RichProgram saves. Other tests call the type shift
// and the id index directly, or save under several server versions.
const char kConnect[] = "Load and Save Error!!\n\nCould not connect two blocks properly. \n Continue Loading?";

// The file's text with the first line that starts with `from` replaced
// (an empty replacement removes the line).
std::string ReplaceLine(const std::string& text, const std::string& from, const std::string& to)
{
    // The prefix must follow a line end, so the file's first line can't be matched. When no line
    // fits, the text comes back unchanged and a test would load the undamaged file.
    const size_t at = text.find("\n" + from);
    if (at == std::string::npos)
        return text;
    const size_t end = text.find("\r\n", at + 1);
    const std::string replacement = to.empty() ? std::string() : "\n" + to;
    return text.substr(0, at) + replacement + text.substr(end);
}

// The text between two lines (the first line included, the second not).
std::string RemoveLines(const std::string& text, const std::string& from, const std::string& until)
{
    // Both positions are the "\n" before a line, so the "\r" ahead of `from` meets the "\n" ahead
    // of `until` and the line ends stay whole.
    const size_t at = text.find("\n" + from);
    const size_t end = text.find("\n" + until, at + 1);
    if (at == std::string::npos || end == std::string::npos)
        return text;
    return text.substr(0, at) + text.substr(end);
}

}  // namespace

class RecordsTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        driver.OnDialog([this](HWND hDlg, const qvtest::BoxRecord& record) {
            if (record.caption != "LOAD AND SAVE ERROR")
                return 0;
            questions.push_back(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, 501)));
            // The question is already in the list, so the list's size is its number: abortAt 1
            // aborts at the first. With abortAt 0 the answer is IDOK, which is Continue, to the
            // end.
            return abortAt != 0 && static_cast<int>(questions.size()) == abortAt ? IDCANCEL : IDOK;
        });
    }
    // The rich program's file, as text.
    std::string SavedText()
    {
        RichProgram();
        const std::string path = PathOf("rich.ed");
        EXPECT_EQ(Save(path), 1);
        return ReadFileBytes(path);
    }
    std::unique_ptr<Program> LoadText(const std::string& text, std::ofstream* log = nullptr)
    {
        WriteFileBytes(PathOf("edited.ed"), text);
        driver.Clear();
        questions.clear();
        return Load(PathOf("edited.ed"), log);
    }

    std::vector<std::string> questions;
    int abortAt = 0;  // the question answered with Abort, from 1
};

// Continue lets the load run on without the goto. The round trip test finds three segments on
// Hello's goto, so four equal questions fit one for the goto and one for each segment left without
// it.
TEST_F(RecordsTest, AGotoToABlockNotInTheFileIsDroppedWithItsSegments)
{
    const std::string text = SavedText();
    // Hello's goto (id 18) leads to block 999.
    std::unique_ptr<Program> loaded = LoadText(ReplaceLine(text, "[18,", "[18,5,3,4,9,999,]"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_THAT(questions, ElementsAre(kConnect, kConnect, kConnect, kConnect));
    PowerBlock* pHello = loaded->FindPowerBlock("Hello");
    ASSERT_NE(pHello, nullptr);
    EXPECT_TRUE(pHello->GetGotos().isEmpty());
    EXPECT_NE(loaded->FindPowerBlock("Attendant"), nullptr);
}

// Each row spoils one good line, and the load must still give a program because the questions are
// answered with Continue. A sound segment here has five fields, the last being its goto's id, 18.
// The note's weight is stored times 256: 5000 * 256 = 1280000.
TEST_F(RecordsTest, MalformedRecordsAreAskedAbout)
{
    const std::string text = SavedText();
    struct Row {
        const char* name;
        const char* from;
        const char* to;
        const char* question;
    } rows[] = {
        {"a segment without its closing bracket", "[230,120,", "[230,120,300,120,18,", kConnect},
        {"a segment with a field too many", "[230,120,", "[230,120,300,120,18,7,]", kConnect},
        {"a segment with a field too few", "[230,120,", "[230,120,300,18,]", kConnect},
        {"a segment beyond the coordinates' range", "[230,120,", "[230,120,3000000,120,18,]", kConnect},
        {"a connector of bit 41", "[9,0,9,]", "[41,0,9,]",
         "Load and Save Error!!\n\nCould not connect two blocks properly. \n Continue Loading?"},
        {"a page of kind 3", "[3,SubPage,", "[3,SubPage,3,]", "Load and Save Error!!\n\nLoad Error.\nContinue?"},
        {"a note of weight 5000", "[2,10,210,", "[2,10,210,300,340,Arial,-13,700,Note,1280000,]",
         "Load and Save Error!!\n\nError Loading Text Note.\n Continue?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Program> loaded = LoadText(ReplaceLine(text, row.from, row.to));
        EXPECT_NE(loaded, nullptr);
        ASSERT_FALSE(questions.empty());
        // Just the first question is compared, since a dropped record can bring more about the
        // records that refer to it.
        EXPECT_EQ(questions[0], row.question);
    }
}

TEST_F(RecordsTest, AbortEndsTheLoadWithTheReadError)
{
    const std::string text = SavedText();
    abortAt = 1;
    // The replacement is the bare prefix, so the segment's line is cut off after its second field.
    // No second question may follow the Abort.
    EXPECT_EQ(LoadText(ReplaceLine(text, "[230,120,", "[230,120,")), nullptr);
    EXPECT_EQ(questions.size(), 1u);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(),
              "Error reading file or unexpected end of file: the segment record is malformed ({Segments}, record 1).");
}

TEST_F(RecordsTest, WithALogTheFirstProblemEndsTheLoadWithOneLine)
{
    const std::string text = SavedText();
    {
        // The inner block closes the log, so that its buffered text is in the file before it is
        // read back.
        std::ofstream log(PathOf("load.log"));
        EXPECT_EQ(LoadText(ReplaceLine(text, "[230,120,", "[230,120,"), &log), nullptr);
    }
    EXPECT_THAT(questions, IsEmpty());
    EXPECT_THAT(Texts(), IsEmpty());
    std::ifstream in(PathOf("load.log"));
    std::stringstream logged;
    logged << in.rdbuf();
    EXPECT_EQ(logged.str(),
              "ERROR: Error reading file or unexpected end of file: the segment record is malformed ({Segments}, "
              "record 1).\n");
}

TEST_F(RecordsTest, TheCounterIsNeverBelowAnIdRead)
{
    const std::string text = SavedText();
    const size_t end = text.find("{EndOfTextNotes}\r\n") + std::strlen("{EndOfTextNotes}\r\n");
    // The highest id in the file is 18, Hello's goto. Counters of 0 and 5 lie below it and the
    // other two are no numbers, so the load must raise the counter to 18, or new objects would get
    // ids already in use.
    for (const char* counter : {"0", "", "x12", "5"}) {
        SCOPED_TRACE(counter);
        std::unique_ptr<Program> loaded = LoadText(text.substr(0, end) + counter + "\r\n");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetIDCounter(), 18);
    }
}

TEST_F(RecordsTest, UnknownTypesAndNegativePlacesLoadAsObsoletedBlocksAtZero)
{
    const std::string text = SavedText();
    // The fourth and fifth fields are the place, -40 and -7, and the last filled one is the type,
    // 9999.
    std::unique_ptr<Program> loaded =
        LoadText(ReplaceLine(text, "[10,ABlockName", "[10,ABlockNameOfThirtyCharacters12,,-40,-7,0,0,0,0,0,2,9999,,]"));
    ASSERT_NE(loaded, nullptr);
    PowerBlock* pBlock = loaded->FindPowerBlock("ABlockNameOfThirtyCharacters12");
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock->GetX(), 0);
    EXPECT_EQ(pBlock->GetY(), 0);
    // The model's own type stands: the designer follows it.
    EXPECT_EQ(pBlock->GetType(), 401);
}

TEST_F(RecordsTest, StoredTypesOfOlderFilesAreShiftedStepByStep)
{
    struct Row {
        double version;
        int stored;
        int expected;
    } rows[] = {
        {8.03, 392, 393}, {8.03, 391, 391}, {7.0, 362, 393}, {8.04, 392, 392}, {8.01, 391, 393},
        {7.01, 362, 362},  {9.01, 400, 400}, {5.0, 361, 361},  {7.0, 373, 404},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.version) + " " + std::to_string(row.stored));
        EXPECT_EQ(ShiftStoredBlockType(row.stored, row.version), row.expected);
    }
}

TEST_F(RecordsTest, EachVersionIsReadWithItsOwnFields)
{
    const std::string text = SavedText();
    const size_t program = text.find("{Program}\r\n") + std::strlen("{Program}\r\n");
    const std::string record = text.substr(program, text.find("\r\n", program) - program);
    // The record cut after n fields.
    auto cut = [&](int n) {
        // Starts past the opening bracket and steps over one comma per field, so cut(1) keeps the
        // first field and its comma. A comma after "~" belongs to a field's text and isn't
        // counted. The record must have at least n fields.
        size_t at = 1;
        for (int i = 0; i < n; ++i) {
            at = record.find(',', at);
            while (at != std::string::npos && record[at - 1] == '~')
                at = record.find(',', at + 1);
            ++at;
        }
        return record.substr(0, at) + "]";
    };
    auto withVersion = [&](const char* version, int fields, bool notes, bool italic) {
        std::string t = text;
        const size_t v = t.find("V9.01");
        t.replace(v, 5, version);
        t = ReplaceLine(t, record.substr(0, 3), cut(fields));
        // Without notes, the section is cut out up to the counter line, which is 18 in this file.
        // The older note form has a plain 700 as its weight and must load as not italic.
        if (!notes)
            t = RemoveLines(t, "{TextNotes}", std::to_string(18));
        else if (!italic)
            t = ReplaceLine(t, "[2,10,210,", "[2,10,210,300,340,Arial,-13,700,Note~, with^Enter^two lines~~,,]");
        return t;
    };
    // A field the version lacks must leave the program's default: appID 0, zoom 100, Visible 0.
    // The rows for 9.00 and 9.01 differ by the 38th field, which brings the zoom of 70.
    struct Row {
        const char* version;
        int fields;
        bool notes;
        bool italic;
        long appID;  // read from 7.0 on
        long zoom;   // read from 9.01 on
        long visible;  // read from 8.02 on
    } rows[] = {
        {"V5.10", 1, false, false, 0, 100, 0},   {"V6.00", 1, true, false, 0, 100, 0},
        {"V7.00", 29, true, false, 42, 100, 0},  {"V8.02", 37, true, false, 42, 100, 1},
        {"V9.00", 37, true, true, 42, 100, 1},   {"V9.01", 38, true, true, 42, 70, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        std::unique_ptr<Program> loaded = LoadText(withVersion(row.version, row.fields, row.notes, row.italic));
        ASSERT_NE(loaded, nullptr);
        EXPECT_THAT(questions, IsEmpty());
        EXPECT_EQ(loaded->properties.appID, row.appID);
        EXPECT_EQ(loaded->properties.Visible, row.visible);
        EXPECT_EQ(loaded->zoom, row.zoom);
        Page* pMain = loaded->GetMainPage();
        ASSERT_EQ(pMain->GetTextNotes().getItemsInContainer(), row.notes ? 1 : 0);
        if (row.notes) {
            auto& note = static_cast<QvTextUI&>(*pMain->GetTextNotes().peekHead());
            EXPECT_EQ(note.GetFontObject()->IsItalic() != FALSE, row.italic);
            EXPECT_EQ(note.GetFontObject()->GetWeight(), 700);
        }
    }
}

// Servers 1.06 and 1.07.2 get the 9.00 form, with one program field less. Server 11.0 gets 9.01,
// so a leading digit 1 doesn't decide it alone. What is written must also load again without a
// question.
TEST_F(RecordsTest, TheVersionWrittenFollowsTheServer)
{
    struct Row {
        const char* server;  // empty: offline
        const char* version;
        int programFields;
    } rows[] = {
        {"", "V9.01", 38}, {"Voxhaven 2.0", "V9.01", 38}, {"1.06", "V9.00", 37},
        {"1.07.2", "V9.00", 37}, {"11.0", "V9.01", 38},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.server);
        serverVersion = row.server;
        char buffer[16];
        GetFileVersionText(*shell, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, row.version);
        NewProgram();
        ASSERT_EQ(Save(PathOf("v.ed")), 1);
        const std::string text = ReadFileBytes(PathOf("v.ed"));
        EXPECT_NE(text.find(std::string(",") + row.version + ",]"), std::string::npos);
        const size_t at = text.find("{Program}\r\n") + std::strlen("{Program}\r\n");
        const std::string record = text.substr(at, text.find("\r\n", at) - at);
        // A field ends with a comma, so the commas count the fields, provided no text in this new
        // program holds one.
        EXPECT_EQ(std::count(record.begin(), record.end(), ','), row.programFields);
        std::unique_ptr<Program> loaded = Load(PathOf("v.ed"));
        EXPECT_NE(loaded, nullptr);
        EXPECT_THAT(questions, IsEmpty());
    }
}

// A load finds its objects by id: small ids by place, any other (negative,
// far beyond the counter) as well; an id is held once, and a removed one is
// gone.
TEST_F(RecordsTest, TheIdIndexHoldsEveryIdOnce)
{
    Program* pProgram = RichProgram();
    Page* pPage = nullptr;
    PowerBlock* pBlock = nullptr;
    ForEachIn<Page>(pProgram->GetPages(), [&](Page& page) {
        pPage = &page;
        ForEachIn<PowerBlock>(page.GetBlocks(), [&](PowerBlock& block) { pBlock = &block; });
    });
    ASSERT_NE(pBlock, nullptr);
    IDIndex ids;
    // Ids on both sides of 1024 and 262144, and both ends of a 32-bit long. The lowest is a
    // subtraction because 2147483648 doesn't fit that type.
    const long cases[] = {0, 2, 1023, 1024, 262143, 262144, 2147483647L, -1, -2147483647L - 1};
    for (long id : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ids.Find(id), nullptr);
        EXPECT_EQ(ids.Add(id, pBlock), 1);
        EXPECT_EQ(ids.Add(id, pPage), 0) << "held once";
        EXPECT_EQ(ids.Find(id), pBlock);
        EXPECT_EQ(ids.FindOf(id, ID_POWERBLOCK), pBlock);
        EXPECT_EQ(ids.FindOf(id, ID_PAGE), nullptr);
        // id ^ 1 is a neighbour that no case adds: 1023 gives 1022, -1 gives -2. A hit would mean
        // that two ids share a place.
        EXPECT_EQ(ids.Find(id ^ 1), nullptr);
    }
    EXPECT_EQ(ids.Count(), 9);
    for (long id : cases) {
        ids.Remove(id);
        EXPECT_EQ(ids.Find(id), nullptr);
        ids.Remove(id);
    }
    EXPECT_EQ(ids.Count(), 0);
    EXPECT_EQ(ids.Add(7, pPage), 1);
    ids.Flush();
    EXPECT_EQ(ids.Count(), 0);
    EXPECT_EQ(ids.Find(7), nullptr);
}
