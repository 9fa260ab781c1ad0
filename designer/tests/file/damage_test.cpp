// Damaged design files: the file cut at every length and bytes flipped at
// seeded places, each load ending in a whole program or in one "ERROR: "
// line, and a failed load leaving nothing behind: no model program, no open
// file, no heap or handle growth. In the dialog mode, Continue and Abort on
// a dropped page, block and goto.
#include <gmock/gmock.h>
#include <qvtest/importhook.h>
#include <qvtest/slice.h>

#include <windows.h>
#include <malloc.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "filefixture.h"

using ::testing::ElementsAre;

namespace {

// The read error's line, which goes on with the reason and its place.
const char kReadErrorLine[] = "ERROR: Error reading file or unexpected end of file: ";

size_t DesignHeapInUse()
{
    _HEAPINFO info{};
    size_t used = 0;
    while (_heapwalk(&info) == _HEAPOK) {
        if (info._useflag == _USEDENTRY)
            used += info._size;
    }
    return used;
}

std::string LogText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

class DamageTest : public FileTest {
protected:
    // Loads the bytes with a log stream; checks the one-line rule and that
    // nothing is left behind when the load fails. True when a program came.
    bool LoadDamaged(const std::string& bytes)
    {
        const std::string path = PathOf("damaged.ed");
        const std::string logPath = PathOf("damaged.log");
        WriteFileBytes(path, bytes);
        qvtest::CountedImport<decltype(ZelAddProgram)> adds("qvmodel.dll", "ZelAddProgram");
        qvtest::CountedImport<decltype(ZelRemoveProgram)> removes("qvmodel.dll", "ZelRemoveProgram");
        std::unique_ptr<Program> loaded;
        {
            std::ofstream log(logPath);
            loaded = Load(path, &log);
        }
        const std::string logged = LogText(logPath);
        if (loaded != nullptr) {
            EXPECT_EQ(CountOf(logged, "ERROR: Error"), 0) << logged;
        } else {
            EXPECT_EQ(CountOf(logged, "ERROR: Error"), 1) << logged;
            // The last line, with a reason after the Part's text.
            const size_t last = logged.rfind("ERROR: ");
            EXPECT_TRUE(last != std::string::npos && logged.compare(last, std::strlen(kReadErrorLine), kReadErrorLine) == 0 &&
                        logged.size() > last + std::strlen(kReadErrorLine) + 2 &&
                        logged.compare(logged.size() - 2, 2, ".\n") == 0)
                << logged;
            EXPECT_EQ(adds.Calls(), removes.Calls());
        }
        const bool whole = loaded != nullptr;
        loaded.reset();
        EXPECT_EQ(adds.Calls(), removes.Calls());
        EXPECT_TRUE(DeleteFileA(path.c_str()));
        return whole;
    }
    std::string RichBytes()
    {
        RichProgram();
        EXPECT_EQ(Save(PathOf("rich.ed")), 1);
        program.reset();
        return ReadFileBytes(PathOf("rich.ed"));
    }
};

TEST_F(DamageTest, TheFileCutAtEveryLength)
{
    const std::string bytes = RichBytes();
    // Spread over processes by CTest: each takes a run of the lengths.
    const qvtest::TestSlice slice = qvtest::TestSlice::OfProcess();
    int whole = 0;
    for (size_t length = slice.Begin(bytes.size()); length < slice.End(bytes.size()); ++length) {
        SCOPED_TRACE(length);
        whole += LoadDamaged(bytes.substr(0, length)) ? 1 : 0;
        if (HasFailure())
            break;
    }
    // Only cuts in the last lines leave a whole program: all of them fall
    // in the last slice, which counts them as the whole test would.
    if (slice.IsLast()) {
        EXPECT_GT(whole, 0);
        EXPECT_LT(whole, 200);
    } else {
        EXPECT_EQ(whole, 0);
    }
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(DamageTest, SeededByteFlips)
{
    const std::string bytes = RichBytes();
    const char replacements[] = {',', '~', ']', '\r', '\n', '0', '9', '-', '\0', '['};
    std::mt19937 random(20261215);
    // Flips inside the designer's part, where the records are.
    const size_t start = bytes.find("{Program}");
    ASSERT_NE(start, std::string::npos);
    std::uniform_int_distribution<size_t> place(start, bytes.size() - 1);
    std::uniform_int_distribution<size_t> pick(0, sizeof replacements - 1);
    std::uniform_int_distribution<int> count(1, 3);
    // Spread over processes by CTest: each draws every round's flips, and
    // loads those of its own run of rounds.
    const qvtest::TestSlice slice = qvtest::TestSlice::OfProcess();
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        std::string damaged = bytes;
        for (int i = count(random); i > 0; --i)
            damaged[place(random)] = replacements[pick(random)];
        if (!slice.Holds(round, 2000))
            continue;
        LoadDamaged(damaged);
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(driver.Records().empty());
}

TEST_F(DamageTest, FailedLoadsKeepNoMemoryAndNoHandles)
{
    const std::string bytes = RichBytes();
    const std::string cut = bytes.substr(0, bytes.find("{Segments}") + 20);
    // The first loads settle what stays for good (palettes, tables).
    for (int i = 0; i < 100; ++i)
        LoadDamaged(cut);
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    // The model's handle table doubles now and then as programs come and
    // go; a load that kept anything would grow the heap in every round.
    int still = 0;
    for (int round = 0; round < 10; ++round) {
        const size_t heap = DesignHeapInUse();
        for (int i = 0; i < 50; ++i)
            LoadDamaged(cut);
        still += DesignHeapInUse() == heap ? 1 : 0;
    }
    EXPECT_GE(still, 7);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user);
}

TEST_F(DamageTest, ContinueAndAbortOnDroppedObjects)
{
    const std::string bytes = RichBytes();
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = bytes;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const std::string kLoadQuestion = "Load and Save Error!!\n\n";
    struct Row {
        const char* name;
        std::string text;
        const char* firstQuestion;
        const char* gone;  // the object the load goes on without
    } rows[] = {
        {"a page the model lacks", replace("[3,SubPage,1,]", "[3,NoSuchPage,1,]"), "NoSuchPage Load Error.\nContinue?",
         "Inner"},
        {"a block the model lacks", replace("[9,Hello,", "[9,Nobody,"),
         "Nobody. Could not load this PowerBlock.  It may be dropped.\n Continue Loading?", "Nobody"},
        {"a goto whose block is gone", replace("[18,5,3,4,9,7,]", "[18,5,3,4,9,77,]"),
         "Could not connect two blocks properly. \n Continue Loading?", nullptr},
    };
    for (const Row& row : rows) {
        for (int abort = 0; abort <= 1; ++abort) {
            SCOPED_TRACE(std::string(row.name) + (abort ? ", Abort" : ", Continue"));
            std::vector<std::string> questions;
            driver.Clear();
            driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
                if (record.caption != "LOAD AND SAVE ERROR")
                    return 0;
                questions.push_back(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, 501)));
                return abort ? IDCANCEL : IDOK;
            });
            WriteFileBytes(PathOf("dropped.ed"), row.text);
            qvtest::CountedImport<decltype(ZelAddProgram)> adds("qvmodel.dll", "ZelAddProgram");
            qvtest::CountedImport<decltype(ZelRemoveProgram)> removes("qvmodel.dll", "ZelRemoveProgram");
            std::unique_ptr<Program> loaded = Load(PathOf("dropped.ed"));
            ASSERT_FALSE(questions.empty());
            EXPECT_EQ(questions[0], kLoadQuestion + row.firstQuestion);
            if (abort) {
                EXPECT_EQ(loaded, nullptr);
                EXPECT_EQ(questions.size(), 1u);
                EXPECT_EQ(adds.Calls(), removes.Calls());
            } else {
                ASSERT_NE(loaded, nullptr);
                if (row.gone != nullptr) {
                    EXPECT_EQ(loaded->FindPowerBlock(row.gone), nullptr);
                }
                EXPECT_NE(loaded->FindPowerBlock("Attendant"), nullptr);
            }
            loaded.reset();
            EXPECT_EQ(adds.Calls(), removes.Calls());
            EXPECT_TRUE(DeleteFileA(PathOf("dropped.ed").c_str()));
        }
    }
}
