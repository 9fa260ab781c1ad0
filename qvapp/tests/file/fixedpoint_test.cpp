// Damaged program files that read with 0: what the read keeps saves to a text
// that reads back to itself, and leaves nothing that a later edit cannot
// handle.
#include <qvtest/designfile.h>
#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blocktest.h"
#include "dialogs/lsmsgids.h"
#include "file/disk.h"
#include "model/errors.h"
#include "model/handles.h"
#include "record/qvvlstyp.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

class FixedPointTest : public modeltest::BlockTest {
protected:
    ZelHandleType Create(int type, const char* name, const char* second = nullptr)
    {
        int error = 0;
        ZelHandleType h = ZelCreatePowerBlock(type, name, &error, second);
        EXPECT_NE(h, 0u) << name;
        return h;
    }

    // Main with a menu going to an announcement and a call of Sub; Sub with
    // two End Blocks and a block going to one; a structure and a variable of
    // it that a block field names.
    void Build()
    {
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
        StructType* st = NewStructureType("Account", 0, 0, m_pProgram, 0);
        ASSERT_NE(st, nullptr);
        InsertMemberAt(0, &st->FstMem, NewStructMember("Total", 3, 1, st));
        ASSERT_EQ(ZelAddVariable("Acc", st->TypeNum, 1, 3, 1, 0), 0);
        ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
        ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
        Create(181, "Done");
        Create(181, "Failed");
        ZelHandleType inner = Create(408, "Inner");
        ASSERT_EQ(ZelCreateGoto(inner, "Sub$Done", 0), 0);
        ZelActivatePage(ZelFindPage("Main"));
        ZelHandleType menu = Create(408, "Menu");
        ZelHandleType hello = Create(393, "Hello");
        ZelHandleType call = Create(-101, "CallSub", "Sub");
        Create(409, "Imported", "Sub");
        ASSERT_EQ(ZelCreateGoto(menu, "Hello", 0), 0);
        ASSERT_EQ(ZelCreateGoto(call, "Hello", 0), 0);
        ASSERT_EQ(ZelCreateGoto(call, "Menu", 1), 0);
        ASSERT_EQ(ZelSetPowerBlockEntry(hello, "Number of repetitions", "Acc.Total"), 0);
    }

    std::string Save()
    {
        std::stringstream stream;
        FILE* file = qvtest::DesignFile();
        EXPECT_EQ(WriteProgramModel(m_pProgram, file, &stream, REPORT_STOP), 0);
        SetRecordStream(nullptr);
        return stream.str();
    }

    // As the read export reads, going on at every problem unless asked.
    int Load(const std::string& text, int mode = REPORT_GO_ON)
    {
        std::stringstream stream(text);
        std::ostringstream log;
        FILE* file = qvtest::DesignFile();
        const int result = ReadProgramInto(m_pProgram, file, &stream, mode, &log);
        SetRecordStream(nullptr);
        return result;
    }
};

// The text with the line groups of each section in one order: the trees a
// read fills grow in another order than they were written in, so a save
// after a read may write the same groups in another order. A group is a
// record line ("[...]") with the lines that belong to it.
std::string Canonical(const std::string& text)
{
    std::string out;
    std::vector<std::string> groups;
    auto flush = [&]() {
        std::sort(groups.begin(), groups.end());
        for (const std::string& g : groups)
            out += g;
        groups.clear();
    };
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '{') {
            flush();
            out += line + "\n";
        } else if (!line.empty() && line[0] == '[' ) {
            groups.push_back(line + "\n");
        } else if (!groups.empty()) {
            groups.back() += line + "\n";
        } else {
            out += line + "\n";
        }
    }
    flush();
    return out;
}

// The lines of the text from the one that begins with `from` up to the
// next that begins with `to`, left out.
std::string Without(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t begin = text.find("\n" + from);
    const size_t end = text.find("\n" + to, begin + 1);
    if (begin == std::string::npos || end == std::string::npos)
        return "";
    return text.substr(0, begin) + text.substr(end);
}

std::string Replaced(const std::string& text, const std::string& was, const std::string& is)
{
    const size_t at = text.find(was);
    if (at == std::string::npos)
        return "";
    return text.substr(0, at) + is + text.substr(at + was.size());
}

TEST_F(FixedPointTest, ADamagedFileThatReadsSavesToATextThatReadsBackToItself)
{
    Build();
    const std::string text = Save();
    const struct Row {
        const char* what;
        std::string damaged;
    } rows[] = {
        {"undamaged", text},
        {"a block others go to left out", Without(text, "[Hello,393,", "[Imported,")},
        {"a block record line others go to damaged", Replaced(text, "[Hello,393,", "[Hello,x393,")},
        {"a block of an unknown type", Replaced(text, "[Hello,393,", "[Hello,30000,")},
        {"the page of blocks and of a call left out", Without(text, "[0,Sub,1,41,", "[0,DefPlayParm,")},
        {"an End Block on Main",
         Replaced(Replaced(text, "[Sub$Failed,181,", "[Ending,181,"), "[0,Sub$Failed,", "[0,Ending,")},
        {"an End Block without its exit's name", Replaced(text, "[Sub$Failed,181,0,0,0,0,0,0,0,Failed,", "[Sub$Failed,181,0,0,0,0,0,0,0,,")},
        {"two End Blocks of one exit", Replaced(text, "[Sub$Failed,181,0,0,0,0,0,0,0,Failed,", "[Sub$Failed,181,0,0,0,0,0,0,0,Done,")},
        {"an imported application whose page is not there", Replaced(text, "[Imported,409,0,0,0,0,0,0,0,Sub,", "[Imported,409,0,0,0,0,0,0,0,Nowhere,")},
        {"a structure head far beyond the file", Replaced(text, "{Structures}\n[101,]", "{Structures}\n[32767,]")},
        {"a structure refused with its members", Replaced(text, "[Account,100,", "[Account,99,")},
        {"a structure numbered at the end of the numbers", Replaced(Replaced(text, "[Account,100,", "[Account,32767,"), "[0,Acc,1,100,", "[0,Acc,1,32767,")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_FALSE(row.damaged.empty());
        DialogDriver driver;
        ASSERT_EQ(Load(row.damaged), 0);
        const std::string once = Save();
        ASSERT_EQ(Load(once), 0);
        EXPECT_EQ(Canonical(Save()), Canonical(once));
        // Every block the read kept can be deleted again.
        std::vector<ZelHandleType> symbols(ZelGetNumPBs() + 1);
        symbols.resize(ZelGetAllPBSymbols(symbols.data(), static_cast<int>(symbols.size())));
        std::vector<std::string> names;
        for (ZelHandleType h : symbols)
            names.push_back(static_cast<Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol))->Name);
        for (const std::string& name : names)
            EXPECT_EQ(ZelDeletePowerBlock(ZelFindPowerBlock(name.c_str(), 1, 0), 0), 0) << name;
        EXPECT_EQ(ZelGetNumPBs(), 0);
        for (const auto& box : driver.Records())
            ADD_FAILURE() << "a box: " << box.text;
        // The next structure number follows the highest the file held, and
        // structures made afterwards get numbers of their own.
        int highest = TYPE_FIRST_USER_STRUCT - 1;
        for (StructType* p = m_pProgram->GetStructList()->First; p != nullptr; p = p->NextDef)
            highest = std::max<int>(highest, p->TypeNum);
        EXPECT_EQ(m_pProgram->GetStructList()->NextStructNum, highest + 1);
        for (const char* name : {"Later", "Latest"}) {
            StructType* made = NewStructureType(name, 0, 0, m_pProgram, 0);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(FindStructTypeById(made->TypeNum, m_pProgram), made);
            EXPECT_GE(made->TypeNum, TYPE_FIRST_USER_STRUCT);
        }
    }
}

// Whatever a damaged copy of a whole program reads to, a save of it reads
// back to itself: bytes replaced by characters that matter to the layout,
// and lines left out, doubled or swapped with the next. After the read of a
// copy with a line damaged, every block it kept can be asked about, checked,
// renamed and deleted without a box.
TEST_F(FixedPointTest, EveryDamagedFileThatReadsSavesToAFixedPoint)
{
    std::string text;
    {
        std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/roundtrip_golden.txt", std::ios::binary);
        std::stringstream golden;
        golden << in.rdbuf();
        text = golden.str();
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    }
    ASSERT_EQ(Load(text), 0);
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    std::vector<std::pair<std::string, std::string>> damaged;
    const char flips[] = {'\0', ',', '~', ']', '\n', '9', '-', '$'};
    for (size_t i = 0; i < text.size(); i += 7) {
        for (char c : flips) {
            std::string d = text;
            d[i] = c;
            damaged.emplace_back("byte " + std::to_string(i) + " = " + std::to_string(c), d);
        }
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        std::string without, doubled, swapped;
        for (size_t j = 0; j < lines.size(); ++j) {
            if (j != k)
                without += lines[j] + "\n";
            doubled += lines[j] + "\n" + (j == k ? lines[j] + "\n" : "");
            if (j == k + 1)
                swapped += lines[j] + "\n" + lines[k] + "\n";
            else if (j != k || j + 1 == lines.size())
                swapped += lines[j] + "\n";
        }
        const std::string at = "line " + std::to_string(k) + " " + lines[k];
        damaged.emplace_back(at + " left out", without);
        damaged.emplace_back(at + " doubled", doubled);
        damaged.emplace_back(at + " swapped with the next", swapped);
    }
    int read = 0;
    for (const auto& d : damaged) {
        if (Load(d.second) != 0)
            continue;
        ++read;
        SCOPED_TRACE(d.first);
        const std::string once = Save();
        ASSERT_EQ(Load(once), 0);
        ASSERT_EQ(Canonical(Save()), Canonical(once));
        if (d.first.compare(0, 5, "line ") != 0)
            continue;
        ASSERT_EQ(Load(d.second), 0);
        DialogDriver driver;
        std::vector<ZelHandleType> symbols(ZelGetNumPBs() + 1);
        symbols.resize(ZelGetAllPBSymbols(symbols.data(), static_cast<int>(symbols.size())));
        std::vector<std::string> names;
        for (ZelHandleType h : symbols)
            names.push_back(static_cast<Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol))->Name);
        // Asked about, checked, renamed on its page, then deleted.
        for (const std::string& name : names) {
            const ZelHandleType h = ZelFindPowerBlock(name.c_str(), 1, 0);
            PowerBlockInfo info{};
            ZelGetPowerBlockInfo(h, &info);
            for (int exit = 0; exit < ZEL_MAX_EXITS; ++exit)
                ZelGetGotoConnection(h, exit);
            ZelUpdatePBInfo(h);
            ZelVerifyPBEntries(h);
            const size_t dollar = name.find('$');
            ZelActivatePage(ZelFindPage(dollar == std::string::npos ? "Main" : name.substr(0, dollar).c_str()));
            int error = 0;
            ZelRenamePowerBlock(h, (name.substr(dollar + 1) + "Z").c_str(), &error);
        }
        for (const std::string& name : names)
            ZelDeletePowerBlock(ZelFindPowerBlock((name + "Z").c_str(), 1, 0), 0);
        EXPECT_EQ(ZelGetNumPBs(), 0);
        for (const auto& box : driver.Records())
            ADD_FAILURE() << "a box: " << box.text;
    }
    EXPECT_GT(read, 0);
}

// A counter at the last 16-bit number would wrap to a negative one.
TEST_F(FixedPointTest, TheLastStructureNumberIsNeverGiven)
{
    m_pProgram->GetStructList()->NextStructNum = INT16_MAX - 1;
    StructType* last = NewStructureType("Last", 0, 0, m_pProgram, 0);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->TypeNum, INT16_MAX - 1);
    EXPECT_EQ(NewStructureType("Wrapped", 0, 0, m_pProgram, 0), nullptr);
    EXPECT_EQ(m_pProgram->GetStructList()->NextStructNum, INT16_MAX);
}

// Each block dropped is reported once, with its own reason, and the exits
// cleared because of them once, with their count.
TEST_F(FixedPointTest, WhatAReadDropsIsReportedOnce)
{
    Build();
    const std::string text = Save();
    const struct Row {
        const char* what;
        std::string damaged;
        std::vector<std::string> messages;
    } rows[] = {
        {"the page of blocks left out",
         Without(text, "[0,Sub,1,41,", "[0,DefPlayParm,"),
         {"Sub$Done.  Its page is not in the file.", "Sub$Failed.  Its page is not in the file.",
          "Sub$Inner.  Its page is not in the file.", "Imported.  The application it imports is not in the file."}},
        {"a block others go to left out",
         Without(text, "[Hello,393,", "[Imported,"),
         {"Hello.  This block has encountered an error.", "2 references to PowerBlocks that could not be read were cleared."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_FALSE(row.damaged.empty());
        DialogDriver driver;
        std::vector<std::string> messages;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
            std::string message = DialogDriver::WindowText(GetDlgItem(hDlg, IDC_LS_MESSAGE));
            const size_t end = message.find("\nContinue Loading?");
            const size_t begin = message.find("\n\n");
            message = message.substr(begin == std::string::npos ? 0 : begin + 2, end - (begin + 2));
            messages.push_back(message);
            return IDOK;
        });
        ASSERT_EQ(Load(row.damaged, REPORT_ASK), 0);
        std::vector<std::string> expected = row.messages;
        std::sort(messages.begin(), messages.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(messages, expected);
    }
}

}  // namespace
