// Saves that settle: whatever was read, the save of it read back and saved
// again is the same text byte for byte, from the first save on, whatever
// else the session did, and after each edit through the exports.
#include <qvtest/designfile.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/importhook.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "blocktest.h"
#include "clipboard/cutpaste.h"
#include "dialogs/lsmsgids.h"
#include "file/disk.h"
#include "file/invariants.h"
#include "model/app.h"
#include "model/custom.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/sysvar.h"
#include "oldfile.h"
#include "record/qvvlstyp.h"
#include "zelapi.h"
#include "catalogue/vertab2.h"

namespace {

using qvtest::DialogDriver;

std::string GoldenText()
{
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/roundtrip_golden.txt", std::ios::binary);
    std::stringstream golden;
    golden << in.rdbuf();
    std::string text = golden.str();
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The text with the first `was` replaced; empty when it holds none.
std::string Replaced(const std::string& text, const std::string& was, const std::string& is)
{
    const size_t at = text.find(was);
    if (at == std::string::npos)
        return "";
    return text.substr(0, at) + is + text.substr(at + was.size());
}

// The text with every `was` replaced.
std::string ReplacedAll(std::string text, const std::string& was, const std::string& is)
{
    for (size_t at = text.find(was); at != std::string::npos; at = text.find(was, at + is.size()))
        text.replace(at, was.size(), is);
    return text;
}

// The text without the line that begins with `from` and the lines up to the
// next that begins with `to`.
std::string Without(const std::string& text, const std::string& from, const std::string& to)
{
    // The first line is a line too.
    const std::string whole = "\n" + text;
    const size_t begin = whole.find("\n" + from);
    const size_t end = whole.find("\n" + to, begin + 1);
    if (begin == std::string::npos || end == std::string::npos)
        return "";
    return (whole.substr(0, begin) + whole.substr(end)).substr(1);
}

// Where two texts part, for a failure that can be read.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool moreA = static_cast<bool>(std::getline(ia, la));
        const bool moreB = static_cast<bool>(std::getline(ib, lb));
        if (!moreA && !moreB)
            return "the same";
        if (!moreA || !moreB || la != lb)
            return "line " + std::to_string(n) + ":\n  was " + (moreA ? la : "(end)") + "\n  is  " + (moreB ? lb : "(end)");
    }
}

class SettleTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        SetCurrentProgram(m_pProgram);
    }

    std::string Save(TProgram* pProgram = nullptr)
    {
        std::stringstream stream;
        EXPECT_EQ(WriteProgramModel(pProgram != nullptr ? pProgram : m_pProgram, qvtest::DesignFile(), &stream,
                                    REPORT_STOP),
                  0);
        SetRecordStream(nullptr);
        return stream.str();
    }

    // As the read export reads, going on at every problem.
    int Load(const std::string& text, TProgram* pProgram = nullptr, int mode = REPORT_GO_ON)
    {
        std::stringstream stream(text);
        std::ostringstream log;
        const int result = ReadProgramInto(pProgram != nullptr ? pProgram : m_pProgram, qvtest::DesignFile(), &stream,
                                           mode, &log);
        SetRecordStream(nullptr);
        return result;
    }

    // An older release's binary file, read as the designer reads it.
    int LoadBinary(const std::string& bytes, int mode = REPORT_GO_ON, std::string* pLog = nullptr)
    {
        FILE* file = qvtest::DesignFile();
        std::rewind(file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
        std::rewind(file);
        std::ostringstream log;
        const int result = ReadProgramInto(m_pProgram, file, nullptr, mode, &log);
        if (pLog != nullptr)
            *pLog = log.str();
        // What the next text read leaves in the file is not looked at.
        return result;
    }

    // The program saved, read back and saved again: the same text.
    void ExpectSettled()
    {
        const std::string once = Save();
        ASSERT_EQ(Load(once), 0);
        const std::string twice = Save();
        EXPECT_TRUE(twice == once) << FirstDifference(once, twice);
    }

    // After an edit: the program keeps its invariants, and settles.
    void ExpectWholeAndSettled()
    {
        EXPECT_EQ(ProgramInvariantFault(m_pProgram), "");
        ExpectSettled();
    }

    static ZelHandleType Block(const char* name) { return ZelFindPowerBlock(name, 1, 0); }

    static void OnPage(const char* page) { ZelActivatePage(ZelFindPage(page)); }
    static std::string CurrentPage()
    {
        const char* page = GetCurrentProgram()->m_pszCurrentPage;
        return page != nullptr ? page : "Main";
    }
};

TEST_F(SettleTest, EveryFixtureSettlesFromTheFirstSave)
{
    const std::string golden = GoldenText();
    const struct Row {
        const char* what;
        std::string text;
    } rows[] = {
        {"the whole program", golden},
        {"a file of 4.01, whose block types move", Replaced(golden, "[ZELV8.03,]", "[ZELV4.01,]")},
        {"a file of 4.08, whose blocks are converted", Replaced(golden, "[ZELV8.03,]", "[ZELV4.08,]")},
        {"a file of 3.07, without constants' marks", Replaced(golden, "[ZELV8.03,]", "[ZELV3.07,]")},
        {"a file of 3.10, one value per slot", Replaced(golden, "[ZELV8.03,]", "[ZELV3.10,]")},
        {"a file of 2.50", Replaced(golden, "[ZELV8.03,]", "[ZELV2.50,]")},
        {"a block others go to left out", Without(golden, "[Hello,393,", "[Sub$Done,")},
        {"a block of an unknown type", Replaced(golden, "[Hello,393,", "[Hello,30000,")},
        {"a block record line damaged", Replaced(golden, "[Hello,393,", "[Hello,x393,")},
        {"the page of blocks and of a call left out", Without(golden, "[0,Sub,1,41,", "[0,DefPlayParm,")},
        {"an End Block without its exit's name",
         Replaced(golden, "[Sub$Failed,181,0,0,0,0,0,0,0,Failed,", "[Sub$Failed,181,0,0,0,0,0,0,0,,")},
        {"two End Blocks of one exit",
         Replaced(golden, "[Sub$Failed,181,0,0,0,0,0,0,0,Failed,", "[Sub$Failed,181,0,0,0,0,0,0,0,Done,")},
        {"a value section left out", Without(golden, "{DiskDefaults}", "{VERSION}")},
        {"the structures left out", Without(golden, "{Structures}", "{CustomPowerblocks}")},
        {"a custom PowerBlock's entry left out", Without(golden, "{CustomPowerblocks}", "{DLLs}")},
        {"a voice item naming a block symbol whose block never comes",
         Replaced(Replaced(golden, "<1,0,0,0,0,3,Count,>", "<1,0,0,0,0,34,Ghost,>"), "[0,Bill,1,34,",
                  "[0,Ghost,1,34,0,0,0,0,0,0,1,0,0,0,]\n[0,Bill,1,34,")},
        {"a voice item naming a block", Replaced(golden, "<1,0,0,0,0,3,Count,>", "<1,0,0,0,0,34,Bill,>")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_FALSE(row.text.empty());
        ASSERT_EQ(Load(row.text), 0);
        ExpectSettled();
    }
    for (const char* tag : {"ZELV1.40", "ZELV1.50", "ZELV2.01", "ZELV2.50", "ZELV2.90", "ZELV3.00"}) {
        SCOPED_TRACE(tag);
        DialogDriver driver;  // the conversion of sentences before 2.0 offers its log
        ASSERT_EQ(LoadBinary(oldfile::BuildProgram(tag, "Done")), 0);
        ExpectSettled();
        ASSERT_EQ(LoadBinary(oldfile::BuildSuperBlockProgram(tag)), 0);
        ExpectSettled();
    }
}

// Another program made, filled and removed, a damaged file read, symbols
// made and deleted again: none of it shows in the save.
TEST_F(SettleTest, ASaveIsTheSameWhateverTheSessionDidBesides)
{
    ASSERT_EQ(Load(GoldenText()), 0);
    const std::string first = Save();
    const std::vector<std::pair<const char*, std::function<void()>>> histories = {
        {"another program made, filled and removed",
         [&] {
             const ZelHandleType other = ZelAddProgram(nullptr, 0);
             ASSERT_NE(other, 0u);
             ZelActivateProgram(other);
             ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
             for (const char* name : {"Aa", "Zz", "Mm", "Count"})
                 ASSERT_EQ(ZelAddVariable(name, 3, 1, 3, 1, 0), 0) << name;
             int error = 0;
             for (const char* name : {"Menu", "Hello", "Bye"})
                 ASSERT_NE(ZelCreatePowerBlock(408, name, &error, nullptr), 0u) << name;
             ZelRemoveProgram(other);
             SetCurrentProgram(m_pProgram);
         }},
        {"a damaged file read into another program",
         [&] {
             TProgram other(nullptr, nullptr, g_Model.pModelModule);
             ASSERT_TRUE(other.IsValid());
             Load(Replaced(GoldenText(), "[Hello,393,", "[Hello,x393,"), &other);
             SetCurrentProgram(m_pProgram);
         }},
        {"symbols made and deleted again",
         [&] {
             OnPage("Main");
             for (const char* name : {"A1", "Zz9", "M5", "Count2"})
                 ASSERT_EQ(ZelAddVariable(name, 3, 1, 3, 1, 0), 0) << name;
             for (const char* name : {"Zz9", "A1", "Count2", "M5"})
                 ASSERT_EQ(ZelDeleteVariable(name, 0), 0) << name;
             int error = 0;
             const ZelHandleType h = ZelCreatePowerBlock(408, "Aaaa", &error, nullptr);
             ASSERT_NE(h, 0u);
             ASSERT_EQ(ZelDeletePowerBlock(h, 0), 0);
         }},
        {"the program read again", [&] { ASSERT_EQ(Load(first), 0); }},
    };
    for (const auto& history : histories) {
        SCOPED_TRACE(history.first);
        history.second();
        const std::string now = Save();
        EXPECT_TRUE(now == first) << FirstDifference(first, now);
        // A program of its own that reads the save after all that saves it
        // as it was.
        TProgram fresh(nullptr, nullptr, g_Model.pModelModule);
        ASSERT_EQ(Load(first, &fresh), 0);
        const std::string again = Save(&fresh);
        EXPECT_TRUE(again == first) << FirstDifference(first, again);
        SetCurrentProgram(m_pProgram);
    }
}

// Each edit, made with each page current in turn on a program read anew:
// the save after it settles at once.
TEST_F(SettleTest, EveryEditSettles)
{
    const std::string golden = GoldenText();
    const std::vector<const char*> blocks = {"Attendant", "Bill", "Hello", "CallSub", "Sub$Done", "Sub$Menu1",
                                             "Sub$Failed"};
    struct Edit {
        std::string what;
        std::function<void()> apply;
    };
    std::vector<Edit> edits;
    for (const char* name : blocks) {
        const std::string full = name;
        const std::string bare = full.substr(full.find('$') + 1);
        edits.push_back({"rename " + full, [full, bare] {
                             int error = 0;
                             EXPECT_EQ(ZelRenamePowerBlock(Block(full.c_str()), (bare + "2").c_str(), &error), 0);
                         }});
        edits.push_back({"delete " + full, [full] { EXPECT_EQ(ZelDeletePowerBlock(Block(full.c_str()), 0), 0); }});
        if (bare != "Done" && bare != "Failed") {
            // Copied from its page, pasted on the current one.
            const std::string page = full == bare ? "Main" : full.substr(0, full.find('$'));
            edits.push_back({"move " + full + " to the current page", [full, bare, page] {
                                 const std::string current = CurrentPage();
                                 OnPage(page.c_str());
                                 ZelEmptyClipboard();
                                 ZelSetClipType(CLIP_POWERBLOCKS);
                                 ASSERT_EQ(ZelCopyPowerblocks(bare.c_str()), 0);
                                 ASSERT_EQ(ZelDeletePowerBlock(Block(full.c_str()), 0), 0);
                                 OnPage(current.c_str());
                                 ASSERT_EQ(ZelPastePowerblocks(0, 0), 0);
                                 ZelEmptyClipboard();
                             }});
        }
    }
    edits.push_back({"add a block and a goto to it", [] {
                         int error = 0;
                         const ZelHandleType h = ZelCreatePowerBlock(408, "Added", &error, nullptr);
                         ASSERT_NE(h, 0u);
                         EXPECT_EQ(ZelCreateGoto(h, "Hello", 0), 0);
                     }});
    edits.push_back({"add and delete variables", [] {
                         EXPECT_EQ(ZelAddVariable("Zeta", 3, 1, 3, 1, 0), 0);
                         EXPECT_EQ(ZelAddVariable("Alpha", 6, 20, 3, 1, 0), 0);
                         EXPECT_EQ(ZelSetupVariable("Alpha", "'first"), 1);
                         EXPECT_EQ(ZelDeleteVariable("Ratio", 0), 0);
                     }});
    for (const char* page : {"Main", "Sub"}) {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(std::string(page) + " current: " + edit.what);
            DialogDriver driver;
            ASSERT_EQ(Load(golden), 0);
            OnPage(page);
            edit.apply();
            ExpectWholeAndSettled();
            for (const auto& box : driver.Records())
                ADD_FAILURE() << "a box: " << box.text;
        }
    }
}

// Each fault that kept a save from settling, or moved or lost a block, on
// the smallest program that shows it: the edit or the read, what it leaves,
// and a save that settles at once.
TEST_F(SettleTest, EachFaultOnTheSmallestProgramThatShowsIt)
{
    auto create = [](int type, const char* name, const char* second = nullptr) {
        int error = 0;
        const ZelHandleType h = ZelCreatePowerBlock(type, name, &error, second);
        EXPECT_NE(h, 0u) << name;
        return h;
    };
    // Main with Hello; Sub with an End Block Done, and Menu1 going to it.
    auto twoPages = [&] {
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
        ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
        create(181, "Done");
        const ZelHandleType menu = create(408, "Menu1");
        ASSERT_EQ(ZelCreateGoto(menu, "Sub$Done", 0), 0);
        OnPage("Main");
        create(393, "Hello");
    };
    auto target = [](const char* block, int exit) -> std::string {
        auto* b = static_cast<PowerBlockData*>(
            ResolveHandle(ZelGetGotoConnection(Block(block), exit), ZelHandleKind::BlockData));
        return b != nullptr ? b->Name : "(none)";
    };
    struct Row {
        const char* what;
        std::function<void()> make;   // the program, current page left as the edit wants it
        std::function<void()> check;  // after the edit, and again after a save and a read
    };
    const Row rows[] = {
        {"a block of another page renamed stays on its page",
         [&] {
             twoPages();
             int error = 0;
             ASSERT_EQ(ZelRenamePowerBlock(Block("Sub$Menu1"), "Menu2", &error), 0);
         },
         [&] {
             EXPECT_NE(Block("Sub$Menu2"), 0u);
             EXPECT_EQ(Block("Menu2"), 0u);
             EXPECT_EQ(target("Sub$Menu2", 0), "Sub$Done");
         }},
        {"an End Block of another page renamed renames its own page's exit",
         [&] {
             twoPages();
             int error = 0;
             ASSERT_EQ(ZelRenamePowerBlock(Block("Sub$Done"), "Finished", &error), 0);
         },
         [&] {
             EXPECT_NE(Block("Sub$Finished"), 0u);
             EXPECT_EQ(Block("Finished"), 0u);
             EXPECT_EQ(PageExitNames("Sub"), std::vector<std::string>{"Finished"});
             EXPECT_EQ(target("Sub$Menu1", 0), "Sub$Finished");
         }},
        {"a deleted block is cleared from a call's slot past its page's table",
         [&] {
             twoPages();
             const ZelHandleType call = create(-101, "CallSub", "Sub");
             ASSERT_EQ(ZelCreateGoto(call, "Hello", 0), 0);
             // The page loses its exit, the call keeps the slot.
             std::string text = Save();
             text = Without(text, "[0,Sub$Done,", "[0,Sub$Menu1,");
             text = Without(text, "[Sub$Done,181,", "[Sub$Menu1,");
             ASSERT_FALSE(text.empty());
             ASSERT_EQ(Load(text), 0);
             ASSERT_TRUE(PageExitNames("Sub").empty());
             ASSERT_NE(Save().find("34,Hello,"), std::string::npos) << "the slot names Hello";
             ASSERT_EQ(ZelDeletePowerBlock(Block("Hello"), 0), 0);
         },
         [&] { EXPECT_EQ(Save().find("34,Hello,"), std::string::npos); }},
        {"a removed page's blocks are cleared from the gotos into them",
         [&] {
             twoPages();
             const ZelHandleType call = create(-101, "CallSub", "Sub");
             ASSERT_EQ(ZelCreateGoto(call, "Sub$Done", 0), 0);
             const ZelHandleType menu = create(408, "Menu");
             ASSERT_EQ(ZelCreateGoto(menu, "Sub$Menu1", 0), 0);
             ASSERT_NE(Save().find(",34,Sub$Done,"), std::string::npos);
             ZelRemovePage(ZelFindPage("Sub"), 0);
             ASSERT_EQ(ZelFindPage("Sub"), 0u);
         },
         [&] {
             const std::string text = Save();
             EXPECT_EQ(text.find(",34,Sub$"), std::string::npos) << text;
             EXPECT_EQ(target("Menu", 0), "(none)");
         }},
        {"a page removed and made again with blocks of the same names",
         [&] {
             twoPages();
             ASSERT_EQ(ZelSetPowerBlockEntry(Block("Hello"), "Number of repetitions", "'3"), 0);
             OnPage("Main");
             ZelRemovePage(ZelFindPage("Sub"), 0);
             ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
             create(181, "Done");
             const ZelHandleType menu = create(408, "Menu1");
             ASSERT_EQ(ZelCreateGoto(menu, "Sub$Done", 0), 0);
             OnPage("Main");
         },
         [&] {
             EXPECT_EQ(PageExitNames("Sub"), std::vector<std::string>{"Done"});
             EXPECT_EQ(target("Sub$Menu1", 0), "Sub$Done");
         }},
        {"an End Block of an exit name too long for its page's table is deleted with its exit",
         [&] {
             twoPages();
             std::string text = Save();
             const size_t block = text.find("[Sub$Done,181,");
             ASSERT_NE(block, std::string::npos);
             const size_t name = text.find(",Done,", block);
             ASSERT_NE(name, std::string::npos);
             text.replace(name, 6, ",DoneAndAnExitNameOfMoreThanThirtyTwoCharacters,");
             ASSERT_EQ(Load(text), 0);
             ASSERT_EQ(PageExitNames("Sub").size(), 1u);
             ASSERT_EQ(ZelDeletePowerBlock(Block("Sub$Done"), 0), 0);
         },
         [&] {
             EXPECT_EQ(Block("Sub$Done"), 0u);
             EXPECT_TRUE(PageExitNames("Sub").empty());
             EXPECT_EQ(target("Sub$Menu1", 0), "(none)");
         }},
        {"an index on a variable that is no array is refused where it is entered",
         [&] {
             twoPages();
             ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
             // Taken, at most, as the field's text: no reference.
             ZelSetPowerBlockEntry(Block("Hello"), "Number of repetitions", "Count[Count]");
         },
         [&] {
             const std::string text = Save();
             EXPECT_EQ(text.find(",3,Count[Count],>"), std::string::npos) << text;
             EXPECT_EQ(text.find(",3,Count,>"), std::string::npos) << "an index flag without its index";
         }},
        {"an index on a variable that is no array is dropped where it is read",
         [&] {
             twoPages();
             ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
             ASSERT_EQ(ZelSetPowerBlockEntry(Block("Hello"), "Number of repetitions", "Count"), 0);
             const std::string text = Replaced(Save(), "<1,0,0,0,0,3,Count,>", "<1,0,0,0,1,3,Count[Count],>");
             ASSERT_FALSE(text.empty());
             ASSERT_EQ(Load(text), 0);
         },
         [&] {
             char value[64] = "x";
             ZelGetPowerBlockEntry(Block("Hello"), "Number of repetitions", value, sizeof value);
             EXPECT_STREQ(value, "");
         }},
        {"a number constant its field cannot hold is dropped where it is read",
         [&] {
             twoPages();
             ASSERT_EQ(ZelSetPowerBlockEntry(Block("Hello"), "Number of repetitions", "'3"), 0);
             const std::string text = Save();
             const std::string field = "<2,0,1,3,0,0,,>\n<3,>";
             ASSERT_NE(text.find(field), std::string::npos) << text;
             ASSERT_EQ(Load(Replaced(text, field, "<2,0,1,4,0,0,,>\n<1e308,>")), 0);
             ASSERT_EQ(Save().find("<1e308"), std::string::npos);
         },
         [&] {
             const std::string text = Save();
             EXPECT_EQ(text.find("inf"), std::string::npos);
             EXPECT_EQ(text.find("1e308"), std::string::npos);
         }},
        {"a block and a page are not deleted as symbols, whatever their symbols allow",
         [&] {
             twoPages();
             TProgram::DisableSymbolPageCheck off(m_pProgram);
             for (const char* name : {"Hello", "Sub$Done"})
                 FindSymbol(name, TYPE_POWERBLOCK, m_pProgram)->CanDelete = 1;
             FindSymbol("Sub", TYPE_PAGE, m_pProgram)->CanDelete = 1;
             EXPECT_FALSE(ZelDeleteSymbol("Hello", TYPE_POWERBLOCK));
             EXPECT_FALSE(ZelDeleteSymbol("Sub$Done", TYPE_POWERBLOCK));
             EXPECT_FALSE(ZelDeleteSymbol("Sub", TYPE_PAGE));
         },
         [&] {
             EXPECT_NE(Block("Hello"), 0u);
             EXPECT_NE(ZelFindPage("Sub"), 0u);
             EXPECT_EQ(target("Sub$Menu1", 0), "Sub$Done");
             EXPECT_EQ(PageExitNames("Sub"), std::vector<std::string>{"Done"});
         }},
        {"a library removed takes the symbols of its pages",
         [&] {
             twoPages();
             ASSERT_NE(ZelImportRLL(m_pProgram->GetHandle(), "LIBX", nullptr), nullptr);
             Symbol record;
             InitSymbol(&record, "LIBX$Count", 1, TYPE_INTEGER, 1, 0, 2, 0, 0);
             ASSERT_NE(AddSymbolNode(&record, TYPE_INTEGER, 1, m_pProgram, nullptr), nullptr);
             ASSERT_EQ(ZelRemoveRLL(m_pProgram->GetHandle(), "LIBX"), 0);
         },
         [&] {
             TProgram::DisableSymbolPageCheck off(m_pProgram);
             EXPECT_EQ(FindSymbol("LIBX", TYPE_PAGE, m_pProgram), nullptr);
             EXPECT_EQ(FindSymbol("LIBX$Count", TYPE_INTEGER, m_pProgram), nullptr);
         }},
        {"a number constant its variable cannot hold is refused where it is entered",
         [&] {
             twoPages();
             ASSERT_EQ(ZelAddVariable("Small", 4, 1, 3, 1, 0), 0);
             EXPECT_EQ(ZelSetupVariable("Small", "'1e308"), 0);
         },
         [&] { EXPECT_EQ(Save().find("inf"), std::string::npos); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A program as a read leaves it: empty but for its system variables.
        ASSERT_EQ(Load("{VERSION}\n[ZELV8.03,]\n{EndofVersion}\n{Symbols}\n{EndofSymbols}\n{PowerBlocks}\n"
                       "{EndofPowerBlocks}\n"),
                  0);
        {
            DialogDriver driver;  // a refusal may show its box: it is answered
            row.make();
        }
        if (HasFatalFailure())
            return;
        row.check();
        ExpectWholeAndSettled();
        row.check();
    }
}

// A page removed takes what its blocks and symbols hold with it: made again
// under the same names, it leaves nothing registered of the first, and a
// program that goes leaves no address of its memory registered, where a
// later object would find it taken (an "Out of memory" on the next read).
TEST_F(SettleTest, APageRemovedAndMadeAgainLeavesNothingRegistered)
{
    const size_t before = LiveHandleCount();
    const ZelHandleType other = ZelAddProgram(nullptr, 0);
    ASSERT_NE(other, 0u);
    ZelActivateProgram(other);
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
    int error = 0;
    const auto makeSub = [&] {
        ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
        ASSERT_NE(ZelCreatePowerBlock(181, "Done", &error, nullptr), 0u);
        const ZelHandleType hello = ZelCreatePowerBlock(393, "Hello", &error, nullptr);
        ASSERT_NE(hello, 0u);
        ASSERT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "Count"), 0);
        ASSERT_EQ(ZelCreateGoto(hello, "Sub$Done", 0), 0);
        ZelActivatePage(ZelFindPage("Main"));
    };
    makeSub();
    const size_t made = LiveHandleCount();
    TProgram* pOther = ProgramOfHandle(other);
    ASSERT_NE(pOther, nullptr);
    Symbol* pCount = FindSymbol("Count", TYPE_INTEGER, pOther);
    ASSERT_NE(pCount, nullptr);
    EXPECT_EQ(pCount->RefCnt, 1);
    ZelRemovePage(ZelFindPage("Sub"), 0);
    EXPECT_EQ(pCount->RefCnt, 0) << "the removed page's block gave its reference back";
    makeSub();
    EXPECT_EQ(LiveHandleCount(), made);
    EXPECT_EQ(pCount->RefCnt, 1);
    const std::string text = Save(pOther);
    ZelRemoveProgram(other);
    SetCurrentProgram(m_pProgram);
    EXPECT_EQ(LiveHandleCount(), before);
    ASSERT_EQ(Load(text), 0);
    EXPECT_TRUE(Save() == text) << FirstDifference(text, Save());
}

// A deletion a part of which failed says so: an End Block whose exit its
// page's table no longer holds goes, with the reason shown, and the export
// does not answer 0.
TEST_F(SettleTest, ADeletionThatFailedInPartIsNotAnsweredAsDone)
{
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
    int error = 0;
    const ZelHandleType done = ZelCreatePowerBlock(181, "Done", &error, nullptr);
    ASSERT_NE(done, 0u);
    PageParmEdit edit{};
    InitPageParmEdit(&edit, FindSymbol("Sub", TYPE_PAGE, m_pProgram));
    ASSERT_EQ(RemovePageParameter(&edit, "Done", m_pProgram), 0);
    DialogDriver driver;
    EXPECT_EQ(ZelDeletePowerBlock(done, 0), RESULT_NOT_FOUND);
    EXPECT_EQ(Block("Sub$Done"), 0u);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_NE(driver.Records()[0].text.find("Internal Error #2"), std::string::npos) << driver.Records()[0].text;
}

// Each file our fuzzing left, with the edit that kept its save from
// settling or lost a symbol: what the read and the edit leave, and a save
// that settles at once.
TEST_F(SettleTest, EachFuzzedFileSettlesAfterItsEdit)
{
    auto fixture = [](const char* name) {
        std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/settle/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    auto renamePage = [](const char* from, const char* to) {
        return [from, to] {
            ASSERT_NE(ZelFindPage(from), 0u) << from;
            ZelRenamePage(ZelFindPage(from), to, 1, 0);
            ASSERT_NE(ZelFindPage(to), 0u) << to;
        };
    };
    auto removePage = [](const char* page) {
        return [page] {
            ASSERT_NE(ZelFindPage(page), 0u) << page;
            ZelRemovePage(ZelFindPage(page), 0);
            ASSERT_EQ(ZelFindPage(page), 0u) << page;
        };
    };
    // The live symbols of that name, in every tree.
    auto symbolsNamed = [this](const char* name) {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        int count = 0;
        for (int type = 0; type < SYMBOL_TREE_COUNT; ++type)
            count += FindSymbol(name, type, m_pProgram) != nullptr ? 1 : 0;
        return count;
    };
    // The exports in the designer's order: the page made current as its
    // window is activated, then the edit.
    auto onPageThen = [](const char* page, std::function<void()> edit) {
        return [page, edit] {
            ASSERT_NE(ZelFindPage(page), 0u) << page;
            ZelActivatePage(ZelFindPage(page));
            edit();
        };
    };
    struct Row {
        const char* file;
        const char* refusal;         // what the read says of the file, if anything
        std::function<void()> edit;  // through the exports, after the read
        std::function<void()> check; // after the edit, and again after a save and a read
        std::pair<const char*, const char*> change{};  // made to the file's text first, if any
    };
    const Row rows[] = {
        {"record_block_flag_after_repairs.txt", nullptr, [] {},
         [this] {
             // Its values are repaired or cleared by the read: entries
             // are missing, the flag says so from the first read.
             const PowerBlockData* b = BlockOfSymbol(FindSymbol("B0", TYPE_POWERBLOCK, m_pProgram));
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->JustGotosLeft, 0);
         }},
        {"goto_with_constant_type.txt", nullptr, [] { ASSERT_EQ(ZelDeletePowerBlock(Block("Beep1"), 0), 0); },
         [this] {
             EXPECT_EQ(Block("Beep1"), 0u);
             EXPECT_EQ(Save().find(",34,Beep1,"), std::string::npos);
         }},
        {"variable_named_as_end_block.txt", "Sub$Done.  ", renamePage("Sub", "Sub2"),
         [&] {
             EXPECT_EQ(symbolsNamed("Sub2$Done"), 1);
             EXPECT_EQ(symbolsNamed("Sub$Done"), 0);
         }},
        {"page_and_block_of_one_name_V2.01.bin", "A symbol's name is in the file twice.", [] {}, [] {}},
        {"page_named_as_system_variable.txt", "_PR_DATABASE5.  ", [] {},
         [this] {
             EXPECT_EQ(ZelFindPage("_PR_DATABASE5"), 0u);
             EXPECT_NE(FindSymbol("_PR_DATABASE5", TYPE_STRING, m_pProgram), nullptr);
         }},
        {"field_names_page.txt", nullptr, removePage("Sub"),
         [this] { EXPECT_EQ(Save().find(",41,Sub,"), std::string::npos); }},
        {"custom_call_named_as_page.txt", nullptr, removePage("Sub"),
         [this] { EXPECT_EQ(Save().find("[Sub,"), std::string::npos); }},
        {"page_named_as_main_block.mdl", nullptr, onPageThen("Sub", [] {
             ZelRenamePage(ZelFindPage("Sub"), "Beep1", 1, 0);
             EXPECT_EQ(ZelCreatePage("Beep1", 1, 0), 0u);
             EXPECT_EQ(ZelCreatePage("Beep1", 2, 0), 0u);
             EXPECT_EQ(ZelAddVariable("Beep1", 3, 1, 3, 1, 0), RESULT_NAME_TAKEN);
         }),
         [&] {
             EXPECT_NE(ZelFindPage("Sub"), 0u);
             EXPECT_EQ(ZelFindPage("Beep1"), 0u);
             EXPECT_EQ(symbolsNamed("Beep1"), 1);
             EXPECT_NE(Block("Beep1"), 0u);
             EXPECT_EQ(symbolsNamed("Sub$Out1"), 1);
         }},
        {"main_block_named_as_system_variable.txt", "Done.  ", [] {},
         [&] {
             EXPECT_EQ(Block("Done"), 0u);
             EXPECT_EQ(symbolsNamed("Done"), 1);
             EXPECT_NE(FindSymbol("Done", TYPE_SMALLINTEGER, m_pProgram), nullptr);
         }},
        {"main_block_named_as_system_variable.txt", "CurAddress.  ", [] {},
         [&] {
             EXPECT_EQ(Block("CurAddress"), 0u);
             EXPECT_EQ(symbolsNamed("CurAddress"), 1);
         },
         {"[0,Done,1,34,", "[0,CurAddress,1,34,"}},
        {"variable_refcount_below_uses.txt", nullptr,
         [] { EXPECT_EQ(ZelDeleteVariable("Count", 0), RESULT_REFERENCED); },
         [&] {
             EXPECT_EQ(symbolsNamed("Count"), 1);
             const std::string text = Save();
             EXPECT_EQ(text.find(BAD_SYMBOL), std::string::npos);
             EXPECT_NE(text.find("<1,0,0,0,0,3,Count,>"), std::string::npos);
         }},
        {"variable_named_as_custom_block.txt", "Billing.  ", [] {},
         [&] {
             EXPECT_EQ(symbolsNamed("Billing"), 0);
             EXPECT_NE(FindCustomBlockName(m_pProgram->m_pCustomNames, "Billing"), nullptr);
         }},
        {"variable_named_as_custom_block.txt", "Caller.  ", [] {},
         [&] {
             EXPECT_EQ(symbolsNamed("Caller"), 0);
             EXPECT_NE(FindStructTypeByName("Caller", m_pProgram), nullptr);
         },
         {"[0,Billing,1,3,", "[0,Caller,1,3,"}},
        // A library or a header keeps no value of an older file: the text
        // layout carries none.
        {"variable_typed_header_V2.02.bin", nullptr, [] {},
         [this] {
             const Symbol* p = FindSymbol("V0", TYPE_HEADER, m_pProgram);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->Variable, nullptr);
         }},
        {"library_named_Main_V1.50.bin", nullptr, [] {},
         [this] {
             const Symbol* p = FindSymbol("Main", TYPE_LIBRARY, m_pProgram);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->Variable, nullptr);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        std::string bytes = fixture(row.file);
        ASSERT_FALSE(bytes.empty());
        if (row.change.first != nullptr) {
            bytes = Replaced(bytes, row.change.first, row.change.second);
            ASSERT_FALSE(bytes.empty()) << row.change.first;
        }
        std::vector<std::string> said;
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
            said.push_back(DialogDriver::WindowText(GetDlgItem(hDlg, IDC_LS_MESSAGE)));
            return IDOK;
        });
        const bool binary = std::string(row.file).find(".bin") != std::string::npos;
        if (binary) {
            // What the older layout refuses, it refuses whole, saying why.
            std::string log;
            const int read = LoadBinary(bytes, REPORT_ASK, &log);
            if (row.refusal != nullptr) {
                EXPECT_EQ(read, RESULT_FILE_FAILED);
                EXPECT_EQ(ZelFindPage("P0"), 0u);
                EXPECT_NE(log.find(row.refusal), std::string::npos) << log;
                continue;
            }
            ASSERT_EQ(read, 0) << log;
        } else {
            ASSERT_EQ(Load(bytes, nullptr, REPORT_ASK), 0);
        }
        if (row.refusal != nullptr) {
            bool named = false;
            for (const std::string& text : said)
                named = named || text.find(row.refusal) != std::string::npos;
            EXPECT_TRUE(named) << "no word of " << row.refusal;
        }
        row.edit();
        row.check();
        ExpectSettled();
        row.check();
    }
}

// Each file the fuzzing of names left, with its edit through the exports in
// the order the designer's dialogs make it: the edit is refused, saying why
// before anything changes, or made whole; nothing is lost at the next read
// and the save settles.
TEST_F(SettleTest, ANameEditIsRefusedOrMadeWhole)
{
    auto fixture = [](const char* name) {
        std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/settle/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    const std::string longBlock = "Sub$Abcdefghijklmnopqrstuvwxyz1";
    auto live = [this](const char* name, int type) {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        return FindSymbol(name, type, m_pProgram) != nullptr;
    };
    auto library = [this] { return m_pProgram->GetHandle(); };
    auto copyToMain = [](const char* page, const char* block) {
        return [page, block] {
            OnPage(page);
            ZelEmptyClipboard();
            ZelSetClipType(CLIP_POWERBLOCKS);
            ASSERT_EQ(ZelCopyPowerblocks(block), 0);
            OnPage("Main");
            EXPECT_NE(ZelPastePowerblocks(0, 0), 0);
            ZelEmptyClipboard();
        };
    };
    auto doneDeleted = [] { ASSERT_EQ(ZelDeleteVariable("Done", 1), 0); };
    const std::string reserved = GetModelMessage(ZEL_E_RESERVED_NAME);
    struct Row {
        const char* what;
        const char* file;
        std::function<void()> edit;
        std::string said;  // the refusal's text, or "" for an edit made whole
        std::function<void()> check;  // after the edit, and again after a save and a read
        std::function<void()> prepare = [] {};  // before the edit, not part of it
        bool settles = true;  // false: what `prepare` did is undone by the next read
    };
    const Row rows[] = {
        {"a page rename that would make its block's name too long", "long_block_name_on_page.txt",
         [] { ZelRenamePage(ZelFindPage("Sub"), "Subb", 1, 0); },
         "The page can not be renamed Subb: the name Subb$Abcdefghijklmnopqrstuvwxyz1 of one of its PowerBlocks or "
         "variables would be too long; <= 31",
         [&] {
             EXPECT_NE(ZelFindPage("Sub"), 0u);
             EXPECT_EQ(ZelFindPage("Subb"), 0u);
             EXPECT_NE(Block(longBlock.c_str()), 0u);
             EXPECT_NE(Block("Sub$Done"), 0u);
             EXPECT_EQ(Save().find("Subb"), std::string::npos);
         }},
        {"a page rename that keeps its names whole", "long_block_name_on_page.txt",
         [] { ZelRenamePage(ZelFindPage("Sub"), "Sb", 1, 0); }, "",
         [&] {
             EXPECT_NE(ZelFindPage("Sb"), 0u);
             EXPECT_NE(Block("Sb$Abcdefghijklmnopqrstuvwxyz1"), 0u);
             EXPECT_NE(Block("Sb$Done"), 0u);
         }},
        {"a library removed beside a page of its name in another case", "library_SUB_beside_page_Sub.txt",
         [&] {
             EXPECT_EQ(ZelRLLInUse(library(), "SUB"), 0);
             EXPECT_EQ(ZelRemoveRLL(library(), "SUB"), 0);
         },
         "",
         [&] {
             EXPECT_FALSE(live("SUB", TYPE_LIBRARY));
             EXPECT_FALSE(live("SUB", TYPE_PAGE));
             EXPECT_NE(ZelFindPage("Sub"), 0u);
             for (const char* name : {"Sub$Done", "Sub$Failed", "Sub$Menu1", "CallSub"})
                 EXPECT_NE(Block(name), 0u) << name;
             EXPECT_TRUE(live("Sub$Amount", TYPE_INTEGER));
         }},
        {"a library imported of a page's name in another case", "golden_reordered.txt",
         [&] { EXPECT_EQ(ZelImportRLL(library(), "sub", nullptr), nullptr); },
         "The application SUB can not be imported: the page Sub has its name.",
         [&] {
             EXPECT_FALSE(live("SUB", TYPE_LIBRARY));
             EXPECT_FALSE(live("SUB", TYPE_PAGE));
             EXPECT_NE(ZelFindPage("Sub"), 0u);
         }},
        {"an item renamed with an empty page current, then the page removed", "with_empty_page_Spare.txt",
         [] {
             OnPage("Spare");
             EXPECT_EQ(ZelRenameVoiceFaxItem(ZelFindSymbol("Greeting"), "G2"), 0);
             ZelRemovePage(ZelFindPage("Spare"), 0);
         },
         "",
         [&] {
             EXPECT_TRUE(live("G2", TYPE_VOICE_SENTENCE));
             EXPECT_FALSE(live("Spare$G2", TYPE_VOICE_SENTENCE));
             EXPECT_NE(Save().find("<1,0,0,0,0,35,G2,>"), std::string::npos);
         }},
        {"an End Block pasted onto Main", "golden_reordered.txt", copyToMain("Sub", "Failed"),
         GetModelMessage(ZEL_E_EXIT_ON_MAIN),
         [&] {
             EXPECT_EQ(Block("Failed"), 0u);
             EXPECT_NE(Block("Sub$Failed"), 0u);
         }},
        {"a block of Main renamed as a deleted system variable", "golden_reordered.txt",
         [&] {
             int error = 0;
             EXPECT_NE(ZelRenamePowerBlock(Block("Attendant"), "Done", &error), 0);
         },
         reserved, [&] { EXPECT_NE(Block("Attendant"), 0u); }, doneDeleted, false},
        {"a block of Main made of a deleted system variable's name", "golden_reordered.txt",
         [&] {
             OnPage("Main");
             int error = 0;
             EXPECT_EQ(ZelCreatePowerBlock(408, "Done", &error, nullptr), 0u);
         },
         reserved, [&] { EXPECT_EQ(Block("Done"), 0u); }, doneDeleted, false},
        {"a page made of a deleted system variable's name", "golden_reordered.txt",
         [&] { EXPECT_EQ(ZelCreatePage("Done", 1, 0), 0u); }, reserved,
         [&] { EXPECT_EQ(ZelFindPage("Done"), 0u); }, doneDeleted, false},
        {"a page renamed as a deleted system variable", "golden_reordered.txt",
         [&] { ZelRenamePage(ZelFindPage("Sub"), "Done", 1, 0); }, reserved,
         [&] {
             EXPECT_NE(ZelFindPage("Sub"), 0u);
             EXPECT_NE(Block("Sub$Menu1"), 0u);
         },
         doneDeleted, false},
        {"a system variable renamed", "golden_reordered.txt",
         [] { EXPECT_EQ(ZelRenameVoiceFaxItem(ZelFindSymbol("_PR_USER"), "PrUser"), -1); },
         SYSTEM_VARIABLE_RENAME_TEXT,
         [&] {
             EXPECT_TRUE(live("_PR_USER", TYPE_STRING));
             EXPECT_FALSE(live("PrUser", TYPE_STRING));
         }},
        {"a system variable stored with another type renamed", "variable_Done_typed_int.txt",
         [] { EXPECT_EQ(ZelRenameVoiceFaxItem(ZelFindSymbol("Done"), "Done2"), -1); }, SYSTEM_VARIABLE_RENAME_TEXT,
         [&] {
             EXPECT_TRUE(live("Done", TYPE_INTEGER));
             EXPECT_FALSE(live("Done", TYPE_SMALLINTEGER));
         }},
        // Its only call names the custom PowerBlock B0, which the page's
        // block P0$B0 keeps from being made: the call is left out with the
        // gotos to it, as a text file's read of the same leaves it.
        {"an older file's call of a custom PowerBlock named as a page's block",
         "page_block_named_as_custom_block_V2.0A.bin", [] {}, "",
         [&] {
             EXPECT_NE(Block("P0$B0"), 0u);
             EXPECT_EQ(Block("P0$B3"), 0u);
             EXPECT_EQ(FindCustomBlockName(m_pProgram->m_pCustomNames, "B0"), nullptr);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string bytes = fixture(row.file);
        ASSERT_FALSE(bytes.empty());
        DialogDriver driver;
        if (std::string(row.file).find(".bin") != std::string::npos)
            ASSERT_EQ(LoadBinary(bytes), 0);
        else
            ASSERT_EQ(Load(bytes), 0);
        row.prepare();
        const std::string before = Save();
        driver.Clear();
        row.edit();
        std::vector<std::string> boxes;
        for (const auto& box : driver.Records())
            boxes.push_back(box.text);
        if (row.said.empty()) {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{row.said});
            // Refused before anything changed.
            const std::string after = Save();
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
        }
        row.check();
        if (row.settles) {
            ExpectWholeAndSettled();
        } else {
            // The system variable a forced delete took comes back; what the
            // refused edit left is all there.
            ASSERT_EQ(Load(Save()), 0);
        }
        row.check();
    }
}

// A page rename renames every name the page owns, as the file spelled it
// (an older file's block names hold characters the makers refuse now), or,
// refused, changes nothing; whichever page is current.
TEST_F(SettleTest, APageRenameIsWholeOrChangesNothing)
{
    const std::string golden = GoldenText();
    const std::string invalid = GetModelMessage(ZEL_E_INVALID_NAME);
    const struct Row {
        const char* what;
        const char* block;    // the page's block Menu1 as the file names it
        const char* newName;  // of the page
        std::string said;     // the refusal, or "" for a rename made whole
    } rows[] = {
        {"a block name above 127", "Sub$M\xe9nu1", "Subb", ""},
        {"a block name with a soft hyphen", "Sub$Me\xadnu1", "Subb", ""},
        {"a block name with a hyphen", "Sub$Me-nu1", "Subb", ""},
        {"a block name with a space", "Sub$Me nu1", "Subb", ""},
        {"a page name at its limit", "Sub$M\xe9nu1", "Abcdefghijklmno", ""},
        {"a page name past its limit", "Sub$Menu1", "Abcdefghijklmnop", PAGE_NAME_TOO_LONG_TEXT},
        {"a page name with the page's own $", "Sub$Menu1", "Sub$MeNu1", invalid},
        {"a page name with $", "Sub$Menu1", "Other$x", invalid},
        {"a page name above 127", "Sub$Menu1", "S\xfc" "bb", invalid},
        {"a page name with a soft hyphen", "Sub$Menu1", "Su\xad" "bb", invalid},
        {"a page name with a hyphen", "Sub$Menu1", "Su-bb", invalid},
        {"a page name with a space", "Sub$Menu1", "Su bb", invalid},
    };
    for (const Row& row : rows) {
        for (const char* current : {"Main", "Sub"}) {
            SCOPED_TRACE(std::string(row.what) + ", " + current + " current");
            ASSERT_EQ(Load(ReplacedAll(golden, "Sub$Menu1", row.block)), 0);
            ASSERT_NE(Block(row.block), 0u) << "the read keeps the name";
            OnPage(current);
            int exit = 0;
            while (exit < 40 && ZelGetGotoConnection(Block(row.block), exit) != Block("Sub$Done"))
                ++exit;
            ASSERT_LT(exit, 40) << "the block's goto to the page's exit";
            const std::string before = Save();
            DialogDriver driver;
            ZelRenamePage(ZelFindPage("Sub"), row.newName, 1, 0);
            std::vector<std::string> boxes;
            for (const auto& box : driver.Records())
                boxes.push_back(box.text);
            EXPECT_EQ(ProgramInvariantFault(m_pProgram), "");
            EXPECT_EQ(CurrentPage(), current == std::string("Sub") && row.said.empty() ? row.newName : current);
            if (!row.said.empty()) {
                EXPECT_EQ(boxes, std::vector<std::string>{row.said});
                const std::string after = Save();
                EXPECT_TRUE(after == before) << FirstDifference(before, after);
                continue;
            }
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            const std::string own = std::string(row.block).substr(4);
            const std::string page = row.newName;
            for (const std::string& name : {own, std::string("Done"), std::string("Failed")})
                EXPECT_NE(Block((page + "$" + name).c_str()), 0u) << name;
            EXPECT_EQ(ZelGetGotoConnection(Block((page + "$" + own).c_str()), exit), Block((page + "$Done").c_str()));
            if (Load(Save()) != 0) {
                ADD_FAILURE() << "the save does not read back";
                continue;
            }
            EXPECT_NE(Block((page + "$" + own).c_str()), 0u) << "read again";
            EXPECT_EQ(Save().find("Sub$"), std::string::npos);
        }
    }
    // A new page is refused the names a renamed one is refused, either kind.
    ASSERT_EQ(Load(golden), 0);
    OnPage("Sub");
    for (const Row& row : rows) {
        for (int kind : {1, 2}) {
            if (row.said != invalid)
                continue;
            SCOPED_TRACE(std::string("made: ") + row.what + ", kind " + std::to_string(kind));
            DialogDriver driver;
            EXPECT_EQ(ZelCreatePage(row.newName, kind, 0), 0u);
            ASSERT_EQ(driver.Records().size(), 1u);
            EXPECT_EQ(driver.Records()[0].text, invalid);
            EXPECT_EQ(CurrentPage(), "Sub");
        }
    }
}

// Names of punctuation (an escaped separator) are one name exactly when
// their bytes are, in any two trees: a second of one name is left out, names
// that differ are all kept, and the save settles.
TEST_F(SettleTest, NamesOfPunctuationAreOneNameWhenTheirBytesAre)
{
    const std::string golden = GoldenText();
    const std::string symbols = "[0,A~,B,1,3,0,0,1,0,0,0,0,3,0,0,]\n[0,A;B,1,3,0,0,1,0,0,0,0,3,0,0,]\n"
                                "[0,A-B,1,3,0,0,1,0,0,0,0,3,0,0,]\n[0,A~,B,1,2,0,0,1,0,0,0,0,3,0,0,]\n"
                                "[0,A~,~,B,1,2,0,0,1,0,0,0,0,3,0,0,]\n";
    const std::string text = Replaced(golden, "{EndofSymbols}", symbols + "{EndofSymbols}");
    ASSERT_FALSE(text.empty());
    DialogDriver driver;  // the name read twice is named in the load's report
    ASSERT_EQ(Load(text), 0);
    TProgram::DisableSymbolPageCheck off(m_pProgram);
    EXPECT_NE(FindSymbol("A,B", TYPE_INTEGER, m_pProgram), nullptr);
    EXPECT_EQ(FindSymbol("A,B", TYPE_SMALLINTEGER, m_pProgram), nullptr);
    for (const char* kept : {"A;B", "A-B"})
        EXPECT_NE(FindSymbol(kept, TYPE_INTEGER, m_pProgram), nullptr) << kept;
    EXPECT_NE(FindSymbol("A,,B", TYPE_SMALLINTEGER, m_pProgram), nullptr);
    ExpectSettled();
}

// Names of letters above 127 are one name exactly when the platform's
// comparison takes them for one, as names of other characters are: an
// accented letter is told from its plain letter and its other case, a
// ligature is the two letters it stands for, and a soft hyphen is passed
// over, whichever of the two names comes first.
TEST_F(SettleTest, NamesAbove127AreOneNameWhenTheComparisonSaysSo)
{
    const std::string golden = GoldenText();
    const struct {
        const char* first;
        const char* second;
        bool one;
    } pairs[] = {
        {"Caf\xE9", "Cafe", false},
        {"Caf\xE9", "Caf\xC9", false},
        {"Caf\xE9", "Caf\xE8", false},
        {"Gr\xFC\xDF", "Gr\xFCss", true},
        {"Gr\xFCss", "Gr\xFC\xDF", true},
        {"\xC6on", "AEon", true},
        {"A\xAD\xE9", "A\xE9", true},
        {"A\xE9", "A\xAD\xE9", true},
        {"Caf\xE9", "Caf\xE9", true},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.first) + " then " + pair.second);
        const std::string symbols = std::string("[0,") + pair.first + ",1,3,0,0,1,0,0,0,0,3,0,0,]\n[0," +
                                    pair.second + ",1,2,0,0,1,0,0,0,0,3,0,0,]\n";
        const std::string text = Replaced(golden, "{EndofSymbols}", symbols + "{EndofSymbols}");
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(lstrcmpA(pair.first, pair.second) == 0, pair.one) << "the platform's comparison";
        DialogDriver driver;  // a name read twice is named in the load's report
        ASSERT_EQ(Load(text), 0);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        EXPECT_NE(FindSymbol(pair.first, TYPE_INTEGER, m_pProgram), nullptr);
        EXPECT_EQ(FindSymbol(pair.second, TYPE_SMALLINTEGER, m_pProgram) != nullptr, !pair.one);
        ExpectSettled();
    }
}

// How many calls of the platform's comparison and of its sort keys a read
// of the text makes (the tables the first read of a process builds once
// are built before).
int ComparisonCallsOfARead(const std::function<int(const std::string&)>& load, const std::string& text)
{
    load(text);
    qvtest::CountedImport<decltype(lstrcmpA)> compares("kernel32.dll", "lstrcmpA");
    qvtest::CountedImport<decltype(LCMapStringA)> keys("kernel32.dll", "LCMapStringA");
    EXPECT_EQ(load(text), 0);
    return compares.Calls() + keys.Calls();
}

// Names of accented letters above 127 read as plain names do: each looked
// for with one probe of the read's hashed names, and placed in its tree by
// the ranks of its letters, neither of which asks the platform's comparison
// or its sort keys. A name looked for in the trees, or placed by lstrcmpA,
// costs the read a call or more each; so a read of many such names makes no
// more of those calls than the read of as many plain names. Not timed: the
// calls are counted.
TEST_F(SettleTest, NamesAbove127CostTheReadNoCallOfTheComparisonThatPlainNamesDoNot)
{
    const std::string golden = GoldenText();
    const int kNames = 300;
    const auto text = [&](const char* format) {
        std::string symbols;
        for (int i = 0; i < kNames; ++i) {
            char line[80];
            std::snprintf(line, sizeof line, format, i);
            symbols += line;
        }
        return Replaced(golden, "{EndofSymbols}", symbols + "{EndofSymbols}");
    };
    const auto load = [&](const std::string& t) { return Load(t); };
    const int plain = ComparisonCallsOfARead(load, text("[0,Var%05dex,1,3,0,0,1,0,0,0,0,3,0,0,]\n"));
    const struct {
        const char* what;
        const char* format;
    } rows[] = {
        {"e acute", "[0,Var%05d\xE9x,1,3,0,0,1,0,0,0,0,3,0,0,]\n"},
        {"capital E acute and u umlaut", "[0,\xC9t\xFC%05d,1,3,0,0,1,0,0,0,0,3,0,0,]\n"},
        {"e grave, a grave and c cedilla", "[0,Pr\xE8t\xE0%05d\xE7,1,3,0,0,1,0,0,0,0,3,0,0,]\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string t = text(row.format);
        ASSERT_FALSE(t.empty());
        EXPECT_LE(ComparisonCallsOfARead(load, t), plain)
            << "a read of " << kNames << " names above 127 called lstrcmpA or LCMapStringA more often than one of "
            << kNames << " plain names (" << plain << " calls)";
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        char name[40];
        std::snprintf(name, sizeof name, "Var%05d\xE9x", kNames - 1);
        if (std::string(row.format).find("Var%05d\xE9x") != std::string::npos) {
            EXPECT_NE(FindSymbol(name, TYPE_INTEGER, m_pProgram), nullptr);
        }
    }
}

// A name that lives on no page is one name whichever page is current: each
// kind of name, with Main, a SuperBlock page and a Verification Block page
// current in turn, is refused to a new variable, a new page of either kind
// and a page renamed, each refusal saying what the name is (in use, a
// structure's, a custom PowerBlock's, reserved, too long, invalid), and
// nothing of the program changes; a name free on every page is still given.
TEST_F(SettleTest, ANameIsTakenWhicheverPageIsCurrent)
{
    const std::string golden = GoldenText();
    const std::string inUse = GetModelMessage(ZEL_E_NAME_IN_USE);
    const std::string reserved = GetModelMessage(ZEL_E_RESERVED_NAME);
    const std::string tooLong = GetModelMessage(ZEL_E_NAME_TOO_LONG);
    const std::string invalid = GetModelMessage(ZEL_E_INVALID_NAME);
    const std::string structure = GetModelMessage(ZEL_E_STRUCT_EXISTS);
    const std::string custom = GetModelMessage(ZEL_E_CUSTOM_EXISTS);
    const std::string pageTooLong = PAGE_NAME_TOO_LONG_TEXT;
    const std::string none;  // no refusal
    const std::string any = "(refused, in the words of the page current)";
    const struct {
        const char* kind;
        const char* name;
        int variable;  // what the variable export answers
        // What the boxes say to a new SuperBlock page (null: such a page
        // takes any name that no symbol, structure or custom PowerBlock
        // has), a new Verification Block page, a page renamed, and a block
        // made and renamed with Main current (null: not asked).
        const std::string* page;
        const std::string* verifyPage;
        const std::string* renamedPage;
        const std::string* blockOfMain;
        bool forceDeleted = false;  // the system variable deleted first
    } names[] = {
        {"a SuperBlock page", "Sub", RESULT_NAME_TAKEN, &inUse, &inUse, &inUse, &inUse},
        {"a Verification Block page", "Check", RESULT_NAME_TAKEN, &inUse, &inUse, &inUse, &inUse},
        {"a global variable", "Count", RESULT_NAME_TAKEN, &inUse, &inUse, &inUse, &inUse},
        {"a system variable", "Done", RESULT_NAME_TAKEN, &inUse, &inUse, &inUse, &inUse},
        {"a system variable of the run-time system", "Error", RESULT_NAME_TAKEN, &inUse, &inUse, &inUse, &inUse},
        {"a block of Main", "Hello", RESULT_NAME_TAKEN, &inUse, &inUse, &inUse, &inUse},
        {"a block of a page, given whole", "Sub$Menu1", 0, &any, &any, &any, &any},
        {"a custom PowerBlock", "Billing", RESULT_NAME_TAKEN, &custom, &custom, &custom, &custom},
        {"a structure", "Caller", RESULT_NAME_TAKEN, &structure, &structure, &structure, &structure},
        {"a system variable a forced delete took", "Done", RESULT_RESERVED, &reserved, &reserved, &reserved,
         &reserved, true},
        {"a reserved word", "string", RESULT_RESERVED, nullptr, &reserved, &reserved, &reserved},
        {"a name of two underscores first", "__Spare", RESULT_RESERVED, nullptr, &reserved, &reserved, &reserved},
        {"a name of 31 characters", "Name_of_thirty_one_characters_x", RESULT_REFUSED, &pageTooLong, &pageTooLong,
         &pageTooLong, &tooLong},
        {"a name beginning with a digit", "1Spare", RESULT_REFUSED, nullptr, &invalid, &invalid, &invalid},
        {"a block of a page's own name, free elsewhere", "Menu1", 0, &none, &none, &none, &none},
    };
    auto boxes = [](DialogDriver& driver) {
        std::vector<std::string> texts;
        for (const auto& box : driver.Records())
            texts.push_back(box.text);
        driver.Clear();
        return texts;
    };
    // One box of the text, none for no refusal; `any`: one box.
    auto said = [&](const std::string* text, const std::vector<std::string>& boxes) {
        if (text == &any)
            return boxes.size() == 1 ? boxes : std::vector<std::string>{any};
        return text->empty() ? std::vector<std::string>{} : std::vector<std::string>{*text};
    };
    for (const char* current : {"Main", "Sub", "Check"}) {
        for (const auto& n : names) {
            SCOPED_TRACE(std::string(current) + " current: " + n.kind + " " + n.name);
            DialogDriver driver;  // a refused page says why in a box
            ASSERT_EQ(Load(golden), 0);
            if (n.forceDeleted) {
                ASSERT_EQ(ZelDeleteVariable(n.name, 1), 0);
            }
            ASSERT_NE(ZelCreatePage("Check", 2, 0), 0u);
            ASSERT_NE(ZelCreatePage("Spare", 1, 0), 0u);
            OnPage(current);
            ASSERT_EQ(CurrentPage(), current);
            const std::string before = Save();
            driver.Clear();
            const int added = ZelAddVariable(n.name, 3, 1, 3, 1, 0);
            EXPECT_TRUE(boxes(driver).empty()) << "the variable export shows nothing";
            if (n.variable == 0 && n.page == &none) {
                EXPECT_EQ(added, 0);
                continue;
            }
            EXPECT_NE(added, 0);
            if (n.variable != 0) {
                EXPECT_EQ(added, n.variable);
            }
            if (n.page != nullptr) {
                EXPECT_EQ(ZelCreatePage(n.name, 1, 0), 0u);
                const auto page = boxes(driver);
                EXPECT_EQ(page, said(n.page, page)) << "a new SuperBlock page";
            }
            EXPECT_EQ(ZelCreatePage(n.name, 2, 0), 0u);
            const auto verifyPage = boxes(driver);
            if (n.verifyPage != nullptr) {
                EXPECT_EQ(verifyPage, said(n.verifyPage, verifyPage)) << "a new Verification Block page";
            }
            ZelRenamePage(ZelFindPage("Spare"), n.name, 1, 0);
            const auto renamedPage = boxes(driver);
            if (n.renamedPage != nullptr) {
                EXPECT_EQ(renamedPage, said(n.renamedPage, renamedPage)) << "a page renamed";
            }
            EXPECT_NE(ZelFindPage("Spare"), 0u);
            EXPECT_EQ(CurrentPage(), current);
            if (n.blockOfMain != nullptr && std::string(current) == "Main") {
                int error = 0;
                EXPECT_EQ(ZelCreatePowerBlock(408, n.name, &error, nullptr), 0u);
                const auto made = boxes(driver);
                EXPECT_EQ(made, said(n.blockOfMain, made)) << "a new block of Main";
                EXPECT_NE(ZelRenamePowerBlock(Block("Attendant"), n.name, &error), 0);
                const auto renamed = boxes(driver);
                EXPECT_EQ(renamed, said(n.blockOfMain, renamed)) << "a block of Main renamed";
                EXPECT_NE(Block("Attendant"), 0u);
            }
            const std::string after = Save();
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
            if (n.forceDeleted) {
                // The next read makes the system variable again.
                ASSERT_EQ(Load(after), 0);
            } else {
                ExpectSettled();
            }
        }
    }
}

// The same with each page current in turn: a page rename is taken exactly
// when every name of the page's own still fits, whatever its kind and
// length; a library of a page's name in another case is never imported and
// its removal never takes the page; a global symbol renamed stays global.
TEST_F(SettleTest, ANameFitsAndKeepsItsScopeWhicheverPageIsCurrent)
{
    const std::string golden = GoldenText();
    auto live = [this](const std::string& name, int type) {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        return FindSymbol(name.c_str(), type, m_pProgram) != nullptr;
    };
    auto fresh = [&](const char* current) {
        ASSERT_EQ(Load(golden), 0);
        ASSERT_NE(ZelCreatePage("Check", 2, 0), 0u);
        ASSERT_NE(ZelCreatePage("Pq", 1, 0), 0u);
        OnPage(current);
    };
    // Each kind of a page's own name, made on the page "Pq" with its own part.
    const struct Kind {
        const char* what;
        int type;
        std::function<bool(const std::string&)> make;
    } kinds[] = {
        {"a block", TYPE_POWERBLOCK,
         [](const std::string& own) {
             int error = 0;
             return ZelCreatePowerBlock(408, own.c_str(), &error, nullptr) != 0u;
         }},
        {"an End Block", TYPE_POWERBLOCK,
         [](const std::string& own) {
             int error = 0;
             return ZelCreatePowerBlock(181, own.c_str(), &error, nullptr) != 0u;
         }},
        {"a parameter", TYPE_INTEGER,
         [](const std::string& own) { return ZelAddVariable(("Pq$" + own).c_str(), 3, 1, 2, 1, 0) == 0; }},
        {"a local variable", TYPE_INTEGER,
         [](const std::string& own) { return ZelAddVariable(("Pq$" + own).c_str(), 3, 1, 1, 1, 0) == 0; }},
    };
    for (const char* current : {"Main", "Sub", "Check"}) {
        for (const Kind& kind : kinds) {
            // "Pq$" and the own part hold at most 31 characters; "Pqr$" one
            // more than the own part and "Pq$".
            for (size_t length = 1; length <= SYMBOL_NAME_SIZE - 4; ++length) {
                SCOPED_TRACE(std::string(current) + " current: " + kind.what + " of " + std::to_string(length));
                DialogDriver driver;
                fresh("Pq");
                const std::string own = "X" + std::string(length - 1, 'y');
                ASSERT_TRUE(kind.make(own));
                OnPage(current);
                const std::string before = Save();
                ZelRenamePage(ZelFindPage("Pq"), "Pqr", 1, 0);
                const bool fits = length + 4 <= SYMBOL_NAME_SIZE - 1;
                EXPECT_EQ(ZelFindPage("Pqr") != 0u, fits);
                EXPECT_EQ(ZelFindPage("Pq") != 0u, !fits);
                EXPECT_TRUE(live((fits ? "Pqr$" : "Pq$") + own, kind.type));
                EXPECT_EQ(driver.Records().size(), fits ? 0u : 1u);
                if (!fits) {
                    const std::string after = Save();
                    EXPECT_TRUE(after == before) << FirstDifference(before, after);
                }
                ExpectSettled();
                EXPECT_TRUE(live((fits ? "Pqr$" : "Pq$") + own, kind.type));
            }
        }
        {
            SCOPED_TRACE(std::string(current) + " current: a library of a page's name in another case");
            DialogDriver driver;
            fresh(current);
            const ZelHandleType me = m_pProgram->GetHandle();
            EXPECT_EQ(ZelImportRLL(me, "pq", nullptr), nullptr);
            EXPECT_EQ(driver.Records().size(), 1u);
            EXPECT_FALSE(live("PQ", TYPE_LIBRARY));
            // A page made after its library, in another case.
            ASSERT_NE(ZelImportRLL(me, "SPARE", nullptr), nullptr);
            ASSERT_NE(ZelCreatePage("Spare", 1, 0), 0u);
            int error = 0;
            ASSERT_NE(ZelCreatePowerBlock(408, "Menu", &error, nullptr), 0u);
            OnPage(current);
            for (const char* name : {"SPARE", "spare", "Spare"}) {
                SCOPED_TRACE(name);
                EXPECT_EQ(ZelRLLInUse(me, name), 0);
            }
            EXPECT_EQ(ZelRemoveRLL(me, "spare"), 0);
            EXPECT_FALSE(live("SPARE", TYPE_LIBRARY));
            EXPECT_FALSE(live("SPARE", TYPE_PAGE));
            EXPECT_TRUE(live("Spare", TYPE_PAGE));
            EXPECT_TRUE(live("Spare$Menu", TYPE_POWERBLOCK));
            ExpectSettled();
            EXPECT_TRUE(live("Spare$Menu", TYPE_POWERBLOCK));
        }
        // Every rename of a global symbol keeps it global.
        const struct {
            const char* what;
            std::function<void()> rename;
            const char* name;
            int type;
        } renames[] = {
            {"a variable", [] { EXPECT_EQ(ZelRenameVoiceFaxItem(ZelFindSymbol("Count"), "Count2"), 0); }, "Count2",
             TYPE_INTEGER},
            {"a voice sentence", [] { EXPECT_EQ(ZelRenameVoiceFaxItem(ZelFindSymbol("Greeting"), "G2"), 0); }, "G2",
             TYPE_VOICE_SENTENCE},
            {"a block of Main",
             [] {
                 int error = 0;
                 EXPECT_EQ(ZelRenamePowerBlock(Block("Hello"), "Hello2", &error), 0);
             },
             "Hello2", TYPE_POWERBLOCK},
            {"a page", [] { ZelRenamePage(ZelFindPage("Pq"), "Pq2", 1, 0); }, "Pq2", TYPE_PAGE},
        };
        for (const auto& r : renames) {
            SCOPED_TRACE(std::string(current) + " current: " + r.what + " renamed");
            DialogDriver driver;
            fresh(current);
            r.rename();
            EXPECT_TRUE(driver.Records().empty());
            EXPECT_TRUE(live(r.name, r.type));
            EXPECT_FALSE(live(std::string(current) + "$" + r.name, r.type));
            if (std::string(current) != "Main") {
                ZelRemovePage(ZelFindPage(current), 0);
                EXPECT_TRUE(live(r.name, r.type));
            }
            ExpectSettled();
            EXPECT_TRUE(live(r.name, r.type));
        }
    }
}

// A read that fails leaves nothing of what it read: nothing is found and
// nothing a later edit meets half made.
TEST_F(SettleTest, AFailedReadLeavesNothingToFind)
{
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/settle/failed_read_with_end_blocks.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    DialogDriver driver;
    ASSERT_EQ(Load(text.str()), RESULT_FILE_FAILED);
    for (const char* name : {"Sub$Done", "Sub$Failed", "Hello", "CallSub"})
        EXPECT_EQ(Block(name), 0u) << name;
    EXPECT_EQ(ZelFindPage("Sub"), 0u);
    EXPECT_EQ(ZelGetNumPBs(), 0);
    ZelDeletePowerBlock(Block("Sub$Done"), 0);
    for (const auto& box : driver.Records())
        ADD_FAILURE() << "a box: " << box.text;
}

}  // namespace

namespace {

// A block of a 4.08 file that its change entry converts (or refuses to, the
// block staying with its new type's defaults), entries complete: the flag
// and the whole text settle from the first save, in either layout.
TEST_F(SettleTest, AConvertedBlockOfA408FileKeepsItsCompleteFlag)
{
    const double version = 4.08;
    for (int type = 0; type < BLOCK_TYPE_COUNT; ++type) {
        const BlockChange* e = FindBlockChangeFrom(BlockTypeTable[type].ChangeList, static_cast<float>(version));
        if (e == nullptr)
            continue;
        const bool generic = e->OldTable == nullptr || e->OldTable == UnknownOldTable;
        // The text layout: the type as 4.08 numbered it, a value per field
        // of the old table (or none for a table not known).
        int written = type;
        if (written > 391)
            written -= 2;
        std::string text = "{VERSION}\n[ZELV4.08,]\n{EndofVersion}\n{Symbols}\n[0,Blk,1,34,0,0,1,0,0,0,0,3,1,0,]\n"
                           "{EndofSymbols}\n{PowerBlocks}\n[Blk," +
                           std::to_string(written) + ",0,0,0,0,0,1,0,,0,0,0,0,]\n";
        // The binary layout: the type as it stands, a value per field or slot.
        oldfile::OldFile f("ZELV4.08");
        f.Symbol("Blk", 34);
        f.Data("");
        f.EndSymbols();
        std::string header(134, '\0');
        std::memcpy(&header[0], "Blk", 3);
        header[32] = static_cast<char>(type & 0xFF);
        header[33] = static_cast<char>((type >> 8) & 0xFF);
        header[44] = 1;  // JustGotosLeft
        f.Raw(header);
        for (const LayoutRun* run = e->OldLayout; run != nullptr && run->Kind != RUN_END; ++run) {
            if (run->Kind == RUN_BYTES) {
                text += "(";
                for (int k = 0; k < run->Length / 2; ++k)
                    text += "0,";
                text += ")\n";
                f.Raw(std::string(static_cast<size_t>(run->Length), '\0'));
            } else if (run->Kind == RUN_SLOTS) {
                for (int k = 0; !generic && k < CountVerifyFields(e->OldTable); ++k)
                    text += "<2,0,0,0,0,0,,>\n";
                for (int k = 0; k < (generic ? run->Length : CountVerifyFields(e->OldTable)); ++k)
                    f.NoValue();
            }
        }
        text += "{EndofPowerBlocks}\n";
        f.SkipCount("");
        f.EndBlocks();
        for (const bool binary : {false, true}) {
            if (!binary && (type == 391 || type == 392))
                continue;  // no 4.08 number reads as these
            SCOPED_TRACE(testing::Message() << "type " << type << (binary ? " binary" : " text"));
            DialogDriver driver;  // a refused conversion says so
            ASSERT_EQ(binary ? LoadBinary(f.Bytes()) : Load(text), 0);
            const PowerBlockData* b = BlockOfSymbol(FindSymbol("Blk", TYPE_POWERBLOCK, m_pProgram));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->FuncType, e->NewType);
            EXPECT_EQ(b->JustGotosLeft, 1);
            const std::string once = Save();
            ASSERT_EQ(Load(once), 0);
            b = BlockOfSymbol(FindSymbol("Blk", TYPE_POWERBLOCK, m_pProgram));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->JustGotosLeft, 1);
            const std::string twice = Save();
            EXPECT_TRUE(twice == once) << FirstDifference(once, twice);
        }
    }
}

}  // namespace
