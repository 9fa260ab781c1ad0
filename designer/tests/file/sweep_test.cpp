// Damaged design files through the load, in process: the records a damaged
// file repeats or breaks, each refused with its reason, and every cut and
// every flipped byte of a small file. No load stops the process or gives a
// whole program from a cut file, the file read is never written, and every
// program that loads saves a file that loads back to the same program.
#include <gmock/gmock.h>
#include <qvtest/slice.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "filefixture.h"
#include "objects/filestate.h"
#include "objects/textnote.h"

using ::testing::HasSubstr;

namespace {

const char kSweepReadError[] = "ERROR: Error reading file or unexpected end of file: ";

std::string SweepLogText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with the first `from` of the designer's part (or, when that has
// none, of the whole text) replaced; empty when there is none.
std::string SweepReplaced(const std::string& text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from, text.find("{Program}"));
    if (at == std::string::npos)
        at = text.find(from);
    if (at == std::string::npos)
        return std::string();
    std::string changed = text;
    changed.replace(at, from.size(), to);
    return changed;
}

// The whole line (with its line end) after the line `after` of the
// designer's part.
std::string SweepLineAfter(const std::string& text, const std::string& after)
{
    const size_t at = text.find(after + "\r\n", text.find("{Program}"));
    if (at == std::string::npos)
        return std::string();
    const size_t begin = at + after.size() + 2;
    const size_t end = text.find("\r\n", begin);
    return end == std::string::npos ? std::string() : text.substr(begin, end + 2 - begin);
}

// The text with the line after `after` written twice.
std::string SweepRepeated(const std::string& text, const std::string& after)
{
    const std::string line = SweepLineAfter(text, after);
    if (line.empty())
        return std::string();
    std::string changed = text;
    const size_t at = text.find(after + "\r\n" + line, text.find("{Program}"));
    changed.insert(at + after.size() + 2, line);
    return changed;
}

// The names of a binary model part, each in its fixed field, with "Sub" at
// their start renamed "Main".
std::string SweepRenamedSub(std::string bytes)
{
    for (size_t at = bytes.find("Sub"); at != std::string::npos; at = bytes.find("Sub", at + 4)) {
        const size_t end = bytes.find('\0', at);
        if (end == std::string::npos || end + 1 >= bytes.size() || bytes[end + 1] != '\0')
            continue;
        const std::string name = "Main" + bytes.substr(at + 3, end - at - 3);
        bytes.replace(at, name.size(), name);
    }
    return bytes;
}

}  // namespace

class SweepTest : public FileTest {
protected:
    // A small program: the main page's blocks, a goto drawn by hand, a note
    // and a comment.
    std::string SmallBytes()
    {
        NewProgram();
        Page* pMain = program->GetMainPage();
        PowerBlock* pHello = AddBlock(*pMain, 393, "Hello", 200, 100);
        PowerBlock* pEnd = pMain->FindPowerBlock("End");
        if (pHello != nullptr && pEnd != nullptr) {
            if (Goto* pGoto = pHello->Connect(pEnd, pHello->GetInfo()->Exits[0].Label, false)) {
                pGoto->ClearFlags(GF_REROUTE);
                pGoto->SetFlags(GF_MANUAL);
                pGoto->AddSegment(230, 120, 300, 120);
                pGoto->AddSegment(300, 120, 300, 408);
            }
        }
        auto* pNote = new QvTextUI(pMain, 10, 210, 300, 340, new FontObject("", "Arial", -13, 400, FALSE));
        pNote->GetTextBase().SetText("A note");
        pMain->AddTextNote(pNote);
        program->SetComment("Why");
        EXPECT_EQ(Save(PathOf("small.ed")), 1);
        program.reset();
        return ReadFileBytes(PathOf("small.ed"));
    }

    // Loads the bytes with a log stream and checks what every load must
    // keep; true when a program came, with the log in `logged`.
    bool LoadChecked(const std::string& bytes, std::string& logged)
    {
        const std::string path = PathOf("damaged.ed");
        WriteFileBytes(path, bytes);
        std::unique_ptr<Program> loaded;
        {
            std::ofstream log(PathOf("damaged.log"));
            loaded = Load(path, &log);
        }
        logged = SweepLogText(PathOf("damaged.log"));
        EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file read was written";
        EXPECT_FALSE(FileExists(PathOf("damaged.BAK")));
        EXPECT_FALSE(FileExists(PathOf("damaged.new")));
        if (loaded == nullptr) {
            EXPECT_EQ(logged.find(kSweepReadError), logged.rfind("ERROR: ")) << logged;
            return false;
        }
        EXPECT_EQ(logged.find(kSweepReadError), std::string::npos) << logged;
        // What loaded saves, and that loads back and saves the same text.
        const std::string again = PathOf("again.ed");
        EXPECT_EQ(SaveProgramFile(again.c_str(), *loaded, nullptr), 1);
        loaded.reset();
        const std::string first = ReadFileBytes(again);
        std::unique_ptr<Program> reloaded = Load(again);
        EXPECT_NE(reloaded, nullptr) << "a save that does not load back";
        if (reloaded != nullptr) {
            EXPECT_EQ(SaveProgramFile(again.c_str(), *reloaded, nullptr), 1);
            EXPECT_TRUE(ReadFileBytes(again) == first) << "the save loads back to another program";
        }
        reloaded.reset();
        DeleteFileA(again.c_str());
        DeleteFileA(PathOf("again.BAK").c_str());
        return true;
    }
};

// Each damage a record can carry is refused, and the log line names what
// and where.
TEST_F(SweepTest, DamagedRecordsAreRefusedWithTheirReason)
{
    const std::string bytes = SmallBytes();
    ASSERT_FALSE(bytes.empty());
    const size_t hello = bytes.rfind("\r\n[", bytes.find(",Hello,", bytes.find("{Program}"))) + 2;
    const std::string helloLine = bytes.substr(hello, bytes.find("\r\n", hello) + 2 - hello);
    ASSERT_EQ(helloLine.compare(helloLine.size() - 3, 3, "]\r\n"), 0);
    const std::string counterLine = SweepLineAfter(bytes, "{EndOfTextNotes}");
    ASSERT_FALSE(counterLine.empty());
    const std::string pageLine = SweepLineAfter(bytes, "{Pages}");
    const std::string pageID = pageLine.substr(1, pageLine.find(',') - 1);
    const std::string gotoLine = SweepLineAfter(bytes, "{Gotos}");
    ASSERT_FALSE(gotoLine.empty());
    const size_t lastField = gotoLine.rfind(',', gotoLine.size() - 5) + 1;
    const std::string gotoToNowhere = gotoLine.substr(0, lastField) + "77777,]\r\n";
    const std::string blockAgain = "[9999" + helloLine.substr(helloLine.find(','));
    const std::string pageAgain = "[9998" + pageLine.substr(pageLine.find(','));
    struct Row {
        const char* name;
        std::string text;
        std::string reason;
    } rows[] = {
        {"a block record twice", SweepRepeated(bytes, "{PowerBlocks}"),
         "is used by another record ({PowerBlocks}, record 2)"},
        {"a block record twice under another id", SweepReplaced(bytes, helloLine, helloLine + blockAgain),
         "the block Hello is in the file twice ({PowerBlocks}"},
        {"a page record twice", SweepRepeated(bytes, "{Pages}"), "is used by another record ({Pages}, record 2)"},
        {"a page record twice under another id", SweepReplaced(bytes, "{Pages}\r\n", "{Pages}\r\n" + pageAgain),
         "is in the file twice ({Pages}, record 2)"},
        {"a goto record twice", SweepRepeated(bytes, "{Gotos}"), "is used by another record ({Gotos}, record 2)"},
        {"a segment record twice", SweepRepeated(bytes, "{Segments}"),
         "is in the file twice ({Segments}, record 2)"},
        {"a text note record twice", SweepRepeated(bytes, "{TextNotes}"),
         "a text note is in the file twice ({TextNotes}, record 2)"},
        {"a block with its page's id",
         SweepReplaced(bytes, helloLine, "[" + pageID + helloLine.substr(helloLine.find(','))),
         "the block's id " + pageID + " is used by another record ({PowerBlocks}"},
        {"an id counter at the top of a long",
         SweepReplaced(bytes, "{EndOfTextNotes}\r\n" + counterLine, "{EndOfTextNotes}\r\n2147483647\r\n"),
         "the id counter 2147483647 is above 1073741824"},
        {"a version that is no number", SweepReplaced(bytes, "V9.01", "VNAN"), "the version \"VNAN\" is not a version number"},
        {"a damaged comments tag", SweepReplaced(bytes, "{Comments}", "{Commxnts}"),
         "the file goes on after its id counter without {Comments}"},
        {"text after the comments", bytes + "more\r\n", "the file goes on after {EndofComments}"},
        {"two records on one line", SweepReplaced(bytes, helloLine, helloLine.substr(0, helloLine.size() - 2) + helloLine),
         "the block record is malformed ({PowerBlocks}, record "},
        {"a missing start tag", SweepReplaced(bytes, "{Gotos}\r\n", ""), "the line {Gotos} is missing"},
        {"a missing end tag", SweepReplaced(bytes, "{EndofProgram}\r\n", ""), "the line {EndofProgram} is missing"},
        {"a block far below the page",
         SweepReplaced(bytes, helloLine, helloLine.substr(0, helloLine.find(",200,100,")) + ",200,300000," +
                                             helloLine.substr(helloLine.find(",200,100,") + 9)),
         "the block Hello lies outside the page ({PowerBlocks}, record "},
        {"a note larger than the page", SweepReplaced(bytes, ",10,210,300,340,", ",0,340000,0,190000,"),
         "a text note's font or place is out of range ({TextNotes}, record 1)"},
        {"a goto to a block not in the file", SweepReplaced(bytes, gotoLine, gotoToNowhere),
         "the goto's target block 77777 is not in the file ({Gotos}, record 1)"},
        {"a comment record twice", SweepRepeated(bytes, "{Comments}"),
         "a comment's owner is in the file twice ({Comments}, record 2)"},
        {"two comments of one page", ReadFileBytes(QV_TEST_DATA_DIR "/comment_owner_twice.ed"),
         "a comment's owner is in the file twice ({Comments}, record 2)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.text.empty());
        std::string logged;
        EXPECT_FALSE(LoadChecked(row.text, logged));
        EXPECT_THAT(logged, HasSubstr(kSweepReadError));
        EXPECT_THAT(logged, HasSubstr(row.reason));
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(driver.Records().empty());
}

// A file without a page of the main kind would leave the designer no page
// to open.
TEST_F(SweepTest, AFileWithoutAMainPageIsRefused)
{
    NewProgram();
    Page* pMain = program->GetMainPage();
    while (!pMain->GetBlocks().isEmpty())
        pMain->DeletePowerBlock(static_cast<PowerBlock*>(&*pMain->GetBlocks().peekHead()));
    NewPage(*program, "Other", 1);
    ASSERT_EQ(Save(PathOf("main.ed")), 1);
    program.reset();
    const std::string bytes = ReadFileBytes(PathOf("main.ed"));
    std::string logged;
    ASSERT_TRUE(LoadChecked(bytes, logged)) << logged;
    const std::string mainLine = "," + std::string("Main") + ",0,]";
    ASSERT_NE(bytes.find(mainLine), std::string::npos);
    EXPECT_FALSE(LoadChecked(SweepReplaced(bytes, mainLine, ",Main,1,]"), logged));
    EXPECT_THAT(logged, HasSubstr("the file has no main page."));
}

// A goto whose output left the definition keeps its bit, so that it and
// its segments save and load again.
TEST_F(SweepTest, AnObsoleteGotoSavesWithItsSegments)
{
    const std::string bytes = SmallBytes();
    // Hello's goto: the line of the section whose leaving block is Hello.
    const size_t designer = bytes.find("{Program}");
    const size_t hello = bytes.rfind("\r\n[", bytes.find(",Hello,", designer)) + 3;
    const std::string helloID = bytes.substr(hello, bytes.find(',', hello) - hello);
    std::string gotoLine;
    std::istringstream lines(bytes.substr(bytes.find("{Gotos}", designer)));
    for (std::string line; gotoLine.empty() && std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ',');)
            fields.push_back(field);
        if (fields.size() == 7 && fields[4] == helloID)
            gotoLine = line + "\n";
    }
    ASSERT_FALSE(gotoLine.empty());
    const size_t bit = gotoLine.find(',') + 1;
    std::string obsolete = gotoLine;
    obsolete.replace(bit, gotoLine.find(',', bit) - bit, "39");
    std::string logged;
    ASSERT_TRUE(LoadChecked(SweepReplaced(bytes, gotoLine, obsolete), logged));
    EXPECT_THAT(logged, HasSubstr("ERROR: Unknown or obsolete goto encountered in PowerBlock Hello"));
    std::unique_ptr<Program> loaded = Load(PathOf("damaged.ed"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(SaveProgramFile(PathOf("again.ed").c_str(), *loaded, nullptr), 1);
    EXPECT_THAT(ReadFileBytes(PathOf("again.ed")), HasSubstr(obsolete));
    std::unique_ptr<Program> again = Load(PathOf("again.ed"));
    ASSERT_NE(again, nullptr);
    PowerBlock* pHello = again->FindPowerBlock("Hello");
    ASSERT_NE(pHello, nullptr);
    ASSERT_FALSE(pHello->GetGotos().isEmpty());
    auto& line = static_cast<Goto&>(*pHello->GetGotos().peekHead());
    EXPECT_STREQ(line.GetOutputName(), "Obsolete");
    EXPECT_EQ(line.Segments().Count(), 2);
}

// Each way a load fails says its own reason.
TEST_F(SweepTest, EachFailureNamesItsReason)
{
    const std::string bytes = SmallBytes();
    struct Row {
        const char* name;
        std::string text;
        const char* reason;
    } rows[] = {
        {"an empty file", "", "the file is shorter than a binary header and is not the text layout."},
        {"a wrong first line", SweepReplaced(bytes, "{FileHeader}", "{FileHeadr}"),
         "the file is neither a design file nor a program file"},
        {"a damaged header record", SweepReplaced(bytes, "V9.01,]", "V9.01,"), "the header record is malformed"},
        {"a file cut in its pages", bytes.substr(0, bytes.find("{EndofPages}")), "the file ends before {EndofPages}"},
        {"a file cut before its counter", bytes.substr(0, bytes.find("{EndOfTextNotes}") + 18),
         "the file ends before its id counter"},
        {"a damaged model part", SweepReplaced(bytes, "{VERSION}\r\n[ZELV", "{VERSION}\r\n[QELV"),
         "the model part could not be read"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(!row.text.empty() || std::strcmp(row.name, "an empty file") == 0);
        std::string logged;
        EXPECT_FALSE(LoadChecked(row.text, logged));
        EXPECT_THAT(logged, HasSubstr(std::string(kSweepReadError) + row.reason));
    }
    // In a box as well, without a log stream.
    WriteFileBytes(PathOf("damaged.ed"), bytes.substr(0, bytes.find("{EndofPages}")));
    driver.Clear();
    EXPECT_EQ(Load(PathOf("damaged.ed")), nullptr);
    ASSERT_FALSE(Texts().empty());
    EXPECT_THAT(Texts().back(), HasSubstr("Error reading file or unexpected end of file: the file ends before {EndofPages}"));
}

// Every cut and every flipped byte of the small file's designer part, and
// of its model part (which the model's own sweep covers byte by byte) every
// line end and every 97th byte: whatever loads saves and loads back, and a
// cut loads as whole only where the rest is optional or carries nothing (the
// comments, a last line end, the counter's last digits: below the highest id
// it counts from that).
TEST_F(SweepTest, EveryCutAndEveryFlippedByte)
{
    const std::string bytes = SmallBytes();
    const size_t designer = bytes.find("{Program}");
    const size_t counter = bytes.find("{EndOfTextNotes}\r\n") + 18;
    const size_t comments = bytes.find("{Comments}");
    ASSERT_NE(designer, std::string::npos);
    ASSERT_NE(comments, std::string::npos);
    auto inSweep = [&](size_t i) { return i >= designer || bytes[i] == '\n' || i % 97 == 0; };
    // The flips, then the cuts: spread over processes by CTest, each takes a
    // run of them, and the last one the cuts that may load.
    std::vector<size_t> flipsAt, cutsAt;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (inSweep(i)) {
            flipsAt.push_back(i);
            cutsAt.push_back(i);
        }
    }
    const size_t total = flipsAt.size() + cutsAt.size();
    const qvtest::TestSlice slice = qvtest::TestSlice::OfProcess();
    const char flips[] = {',', '~', ']', '\n', '0', '9', '-', '\0', '[', 'x'};
    for (size_t k = 0; k < flipsAt.size(); ++k) {
        if (!slice.Holds(k, total))
            continue;
        const size_t i = flipsAt[k];
        std::string damaged = bytes;
        damaged[i] = flips[i % sizeof flips];
        if (damaged == bytes)
            damaged[i] = flips[(i + 1) % sizeof flips];
        SCOPED_TRACE("byte " + std::to_string(i) + " = " + std::to_string(damaged[i]));
        std::string logged;
        LoadChecked(damaged, logged);
        if (HasFailure())
            return;
    }
    int whole = 0;
    for (size_t k = 0; k < cutsAt.size(); ++k) {
        if (!slice.Holds(flipsAt.size() + k, total))
            continue;
        const size_t length = cutsAt[k];
        SCOPED_TRACE("cut at " + std::to_string(length));
        std::string logged;
        const bool loaded = LoadChecked(bytes.substr(0, length), logged);
        EXPECT_TRUE(!loaded || (length > counter && length <= comments) || length + 2 >= bytes.size()) << logged;
        whole += loaded ? 1 : 0;
        if (HasFailure())
            return;
    }
    if (slice.IsLast()) {
        EXPECT_GT(whole, 0);
    }
}

// A model-only file whose model has its page "Main" already (the model part
// of a design file): the main page binds to it. A block whose grid place
// lies beyond the page comes to its edge, and the log says so.
TEST_F(SweepTest, AModelOnlyFileWithItsMainPageLoads)
{
    std::string model = SweepRenamedSub(ReadFileBytes(QV_TEST_DATA_DIR "/model_V2.04.bin"));
    ASSERT_NE(model.find("Main$Alpha"), std::string::npos);
    // The second "Main$Alpha" heads the block: its column is 200.
    const size_t header = model.find("Main$Alpha", model.find("Main$Alpha") + 1);
    ASSERT_NE(header, std::string::npos);
    model[header + 36] = static_cast<char>(200);
    WriteFileBytes(PathOf("model.ed"), model);
    std::unique_ptr<Program> loaded;
    {
        std::ofstream log(PathOf("model.log"));
        loaded = Load(PathOf("model.ed"), &log);
    }
    const std::string logged = SweepLogText(PathOf("model.log"));
    ASSERT_NE(loaded, nullptr) << logged;
    Page* pMain = loaded->GetMainPage();
    ASSERT_NE(pMain, nullptr);
    EXPECT_STREQ(pMain->GetName(), "Main");
    EXPECT_EQ(pMain->GetHandle(), ZelFindPage("Main"));
    PowerBlock* pFar = pMain->FindPowerBlock("Main$Alpha");
    ASSERT_NE(pFar, nullptr);
    EXPECT_EQ(pFar->GetX(), kDesignCoordLimit);
    EXPECT_EQ(pFar->GetY(), 3 * 112 + 50);
    EXPECT_EQ(logged, "PowerBlock Main$Alpha: its place 51250, 386 lies beyond the page and is moved to its edge.\n");
    // It saves and loads back.
    ASSERT_EQ(SaveProgramFile(PathOf("saved.ed").c_str(), *loaded, nullptr), 1);
    std::string again;
    EXPECT_TRUE(LoadChecked(ReadFileBytes(PathOf("saved.ed")), again)) << again;
}

// A place beyond the bound (a page edited at a tiny font) is saved at the
// page's edge, so that the file loads again.
TEST_F(SweepTest, PlacesBeyondThePageAreSavedAtItsEdge)
{
    NewProgram();
    PowerBlock* pFar = AddBlock(*program->GetMainPage(), 393, "Far", 200, 100);
    ASSERT_NE(pFar, nullptr);
    pFar->MoveTo(40000, 50);
    ASSERT_EQ(Save(PathOf("far.ed")), 1);
    program.reset();
    std::unique_ptr<Program> loaded = Load(PathOf("far.ed"));
    ASSERT_NE(loaded, nullptr) << (Texts().empty() ? "" : Texts().back());
    ASSERT_NE(loaded->FindPowerBlock("Far"), nullptr);
    EXPECT_EQ(loaded->FindPowerBlock("Far")->GetX(), kDesignCoordLimit);
    EXPECT_EQ(loaded->FindPowerBlock("Far")->GetY(), 50);
}
