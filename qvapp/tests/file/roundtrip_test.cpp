// A whole program through a save and a reload: built through the model's
// exports with every kind of symbol, sentence, structure, page, call and
// field form, written, read back into the cleared program and compared; the
// written text against a small golden file; and damaged files read cleanly.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "alloc.h"
#include "blocktest.h"
#include "custom.h"
#include "disk.h"
#include "dttype.h"
#include "handles.h"
#include "qvvlstyp.h"
#include "vsent.h"
#include "qvtest/dialogdriver.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// Everything a program holds that a save must keep, as text.
std::string Describe(TProgram* p)
{
    std::ostringstream out;
    std::map<std::string, std::string> symbols;
    auto describeSymbol = [&](Symbol* s) {
        if (s->Deleted)
            return;
        std::ostringstream d;
        d << s->Type << " size " << s->Size << " struct " << s->IsStructType << " inv " << s->Invisible << " del "
          << s->CanDelete << " refs " << s->RefCnt << " scope " << s->Scope << " array " << s->ArraySize
          << " const " << s->IsConst << " notincode " << s->NotInCode;
        if (s->Type == TYPE_VOICE_SENTENCE) {
            for (VoiceComponent* c = FirstVoiceComponent(s); c != nullptr; c = NextVoiceComponent(c)) {
                d << " [" << c->Type << "/" << c->Media << " " << (VoiceComponentComment(c) ? VoiceComponentComment(c) : "")
                  << ":";
                for (VoiceItem* i = FirstVoiceItem(c); i != nullptr; i = NextVoiceItem(i))
                    d << " " << (i->ItemVar ? SlotSymbol(&i->Item.Ref) ? SlotSymbol(&i->Item.Ref)->Name : "?" : i->Item.Text);
                d << "]";
            }
        } else if (s->Type == TYPE_PAGE || s->Type == TYPE_VERIFY_PAGE) {
            const VerifyField* t = GetPageTable(s);
            d << " page " << (s->Variable ? static_cast<PageRecord*>(s->Variable)->PageType : -1) << " (";
            for (int i = 0; t != nullptr && t[i].Name[0] != '\0'; ++i)
                d << t[i].Name << (t[i].GotoStrs ? "!" : "") << " ";
            d << ")";
        } else if (s->Type == TYPE_POWERBLOCK) {
            PowerBlockData* b = BlockOfSymbol(s);
            if (b != nullptr) {
                d << " block " << b->FuncType << " " << (GetBlockComment(b) ? GetBlockComment(b) : "") << " at "
                  << b->X << "," << b->Y << " fin " << b->Finished << " mask " << b->LineMask;
                EntryControl c;
                InitEntryControl(&c, b, 0, nullptr, 0, p);
                for (int i = 0; c.table != nullptr && c.table[i].Name[0] != '\0'; ++i) {
                    char text[200];
                    GetEntryText(&c, i, text, sizeof text);
                    d << " {" << c.table[i].Name << "=" << text << "}";
                }
            }
        } else if (s->Variable != nullptr) {
            const int size = GetSymbolValueSize(s, p) * (s->ArraySize > 1 ? s->ArraySize : 1);
            d << " value";
            const uint8_t* v = static_cast<const uint8_t*>(s->Variable);
            for (int i = 0; i < size && i < 64; ++i)
                d << " " << int(v[i]);
        }
        symbols[std::to_string(s->Type) + ":" + s->Name] = d.str();
    };
    for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
        ForEachSymbolNode(*p->GetTypeRoot(t), describeSymbol);
    for (StructType* st = p->GetStructList()->First; st != nullptr; st = st->NextDef) {
        if (st->TypeNum < TYPE_FIRST_USER_STRUCT)
            continue;
        out << "struct " << st->Name << " " << st->TypeNum << " next " << st->NextStructMemNum << ":";
        for (StructMember* m = st->FstMem; m != nullptr; m = m->Next)
            out << " " << m->Name << "#" << m->ElemNum << "/" << m->Type << "/" << m->Size;
        out << "\n";
        ForEachSymbolNode(st->root, describeSymbol);
    }
    ForEachSymbolNode(p->m_pLibraryRoot, describeSymbol);
    ForEachSymbolNode(p->m_pHeaderRoot, describeSymbol);
    for (const auto& s : symbols)
        out << s.first << " = " << s.second << "\n";
    std::vector<std::string> customs;
    for (CustomBlockName* c = p->m_pCustomNames; c != nullptr; c = c->Next)
        customs.push_back(std::string(c->Name) + " uses " + std::to_string(c->UseCount) + " text " +
                          (c->Text ? c->Text : "(none)"));
    std::sort(customs.begin(), customs.end());
    for (const auto& c : customs)
        out << "custom " << c << "\n";
    out << "dll " << (p->m_pDllProto ? p->m_pDllProto : "(none)") << "\n";
    out << "blocks " << p->m_nBlockCount << "\n";
    return out.str();
}

class RoundTripTest : public modeltest::BlockTest {
protected:
    ZelHandleType Create(int type, const char* name, const char* second = nullptr)
    {
        int error = 0;
        ZelHandleType h = ZelCreatePowerBlock(type, name, &error, second);
        EXPECT_NE(h, 0u) << name;
        return h;
    }

    void Build()
    {
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
        // Variables of several kinds, with values; a named constant and an array.
        ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
        ASSERT_EQ(ZelSetupVariable("Count", "'42"), 1);
        ASSERT_EQ(ZelAddVariable("Title", 6, 40, 3, 1, 0), 0);
        ASSERT_EQ(ZelSetupVariable("Title", "'Hello, world~"), 1);
        ASSERT_EQ(ZelAddVariable("Ratio", 5, 1, 3, 1, 0), 0);
        ASSERT_EQ(ZelSetupVariable("Ratio", "'2.5"), 1);
        // A structure type of the program's own, and a variable of it.
        StructType* st = NewStructureType("Caller", 0, 0, m_pProgram);
        ASSERT_NE(st, nullptr);
        InsertMemberAt(0, &st->FstMem, NewStructMember("Number", 3, 1, st));
        InsertMemberAt(1, &st->FstMem, NewStructMember("Name", 6, 20, st));
        ASSERT_EQ(ZelAddVariable("Who", st->TypeNum, 1, 3, 1, 0), 0);
        // A voice sentence with components and items.
        ZelHandleType greeting = 0;
        ASSERT_TRUE(ZelAddSymbol(greeting, "Greeting", TYPE_VOICE_SENTENCE, 1, 3, 1, 0, nullptr));
        ASSERT_EQ(ZelAddVoiceSegment(greeting, 0, 0, "welcome"), 0) << "the first component";
        ASSERT_EQ(ZelAddVoiceSegmentItem(greeting, 0, "hello.vox", 0), 0);
        ASSERT_EQ(ZelAddVoiceSegment(greeting, 3, 0, nullptr), 1);
        ASSERT_EQ(ZelAddVoiceSegmentItem(greeting, 1, "Count", 1), 0);
        // A custom PowerBlock with a text, and the DLL prototypes.
        ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Billing", m_pProgram), 0);
        m_pProgram->m_pCustomNames->Text = static_cast<char*>(std::malloc(32));
        // Line breaks are kept as CR LF, whatever they were typed as.
        std::strcpy(m_pProgram->m_pCustomNames->Text, "Bill(1)\r\nLog(2)");
        m_pProgram->m_pDllProto = static_cast<char*>(std::malloc(32));
        std::strcpy(m_pProgram->m_pDllProto, "int F(int)");

        // A SuperBlock page with a parameter and two exits, and its blocks.
        ZelHandleType sub = ZelCreatePage("Sub", 1, 0);
        ASSERT_NE(sub, 0u);
        // A page parameter: its page-local variable and its place in the table.
        {
            TProgram::DisableSymbolPageCheck off(m_pProgram);
            ASSERT_NE(Add("Sub$Amount", 3, 1, 2), nullptr);
            PageParmEdit edit{};
            InitPageParmEdit(&edit, FindSymbol("Sub", TYPE_PAGE, m_pProgram));
            ASSERT_EQ(AddPageParameter(&edit, "Amount", 3, 0, 0, m_pProgram), 0);
        }
        ZelHandleType menu = Create(408, "Menu1");
        Create(181, "Done");
        Create(181, "Failed");
        ASSERT_EQ(ZelCreateGoto(menu, "Sub$Done", 0), 0);

        // Main: a call of the page, a custom call, and blocks of every field form.
        ZelActivatePage(ZelFindPage("Main"));
        ZelHandleType call = Create(-101, "CallSub", "Sub");
        ZelHandleType custom = Create(-100, "Bill", "Billing");
        ZelHandleType transfer = Create(394, "Attendant");
        ZelHandleType announce = Create(393, "Hello");
        ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "'4000"), 0);
        ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Prompt to play before transfer", "Greeting"), 0);
        ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Transfer to", "1"), 0);
        ASSERT_EQ(ZelCreateGoto(transfer, "CallSub", 0), 0);
        ASSERT_EQ(ZelSetPowerBlockEntry(announce, "Number of repetitions", "Count"), 0);
        ASSERT_EQ(ZelSetPowerBlockEntry(announce, "Accept help key (*)", "1"), 0);
        ASSERT_EQ(ZelSetPowerBlockEntry(announce, "Prompt Type Selected", "2"), 0);
        ASSERT_EQ(ZelCreateGoto(custom, "Hello", 0), 0);
        (void)call;
    }

    // Writes the current program's model part; the text.
    std::string Save()
    {
        std::stringstream stream;
        FILE* file = std::tmpfile();
        EXPECT_EQ(WriteProgramModel(file, &stream, REPORT_STOP), 0);
        std::fclose(file);
        SetRecordStream(nullptr);
        return stream.str();
    }

    // Read problems are logged, never shown: a load here asks nobody.
    int Load(const std::string& text, int mode = REPORT_STOP)
    {
        std::stringstream stream(text);
        std::ostringstream log;
        FILE* file = std::tmpfile();
        const int result = ReadProgramInto(m_pProgram, file, &stream, mode, &log);
        std::fclose(file);
        SetRecordStream(nullptr);
        return result;
    }
};

TEST_F(RoundTripTest, ASaveAndAReloadLoseNothing)
{
    Build();
    const std::string before = Describe(m_pProgram);
    const std::string text = Save();
    ASSERT_EQ(Load(text), 0);
    EXPECT_EQ(Describe(m_pProgram), before);
    // And once more from what was read (the trees grow in another order, so
    // the lines may come in another order too).
    ASSERT_EQ(Load(Save()), 0);
    EXPECT_EQ(Describe(m_pProgram), before);
}

TEST_F(RoundTripTest, TheWrittenTextIsTheGoldenOne)
{
    Build();
    const std::string text = Save();
    const std::string path = std::string(QV_TEST_DATA_DIR) + "/roundtrip_golden.txt";
    // After a deliberate change of the layout, QV_UPDATE_GOLDEN=1 rewrites
    // the file; the diff then shows what changed.
    if (getenv("QV_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no golden file at " << path << "; the text written:\n" << text;
        return;
    }
    std::stringstream golden;
    golden << in.rdbuf();
    std::string expected = golden.str();
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    std::string actual = text;
    actual.erase(std::remove(actual.begin(), actual.end(), '\r'), actual.end());
    EXPECT_EQ(actual, expected);
}

TEST_F(RoundTripTest, DamagedFilesReadCleanly)
{
    Build();
    const std::string text = Save();
    // Cut at every length, then every byte replaced by characters that
    // matter to the layout.
    for (size_t n = 0; n < text.size(); n += 1) {
        const int result = Load(text.substr(0, n), REPORT_GO_ON);
        EXPECT_NE(result, 0x7fff) << n;  // any result, but a result
    }
    const char flips[] = {'\0', ',', '~', ']', '\n', '9'};
    for (size_t i = 0; i < text.size(); i += 5) {
        for (char c : flips) {
            std::string damaged = text;
            damaged[i] = c;
            Load(damaged, REPORT_GO_ON);
        }
    }
    // The program is still usable afterwards.
    ClearProgram(m_pProgram);
    ASSERT_EQ(Load(text), 0);
    _appErrorExists = _clbFailure = 0;
}

// An allocation that fails at any step of a save, a read or a block
// creation: the export ends with a clean code and says why, nothing stays
// registered that nothing holds, and the program still saves and reads back
// whole.
class AllocationFailureTest : public RoundTripTest {
protected:
    struct Attempt {
        int result;
        bool failed;                  // the planned allocation failed
        std::vector<std::string> boxes;  // texts shown
    };

    // Runs the operation with its first, second, third ... allocation
    // failing (or every stride-th), until it runs through without reaching
    // the planned one; the check sees every attempt.
    template <typename Op, typename Check>
    void EveryStep(Op op, Check check, unsigned stride = 1)
    {
        DialogDriver driver;
        for (unsigned n = 1;; n += stride) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            Attempt attempt{};
            driver.Clear();
            FailNthAllocation(n);
            attempt.result = op();
            attempt.failed = PlannedAllocationFailed();
            FailNthAllocation(0);
            for (const auto& box : driver.Records())
                attempt.boxes.push_back(box.text);
            check(attempt);
            // The first step that goes wrong is the one to mend.
            if (!attempt.failed || HasFailure())
                break;
            ASSERT_LT(n, 100000u) << "the operation never ends";
        }
    }

    // The program file through the exports; the model part's text.
    std::string FileText(const char* path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The text layout only asks that there is a file; one serves every call.
    void SetUp() override
    {
        RoundTripTest::SetUp();
        m_file = std::tmpfile();
        ASSERT_NE(m_file, nullptr);
    }
    void TearDown() override
    {
        std::fclose(m_file);
        RoundTripTest::TearDown();
    }
    int WriteFile(const char* path)
    {
        std::fstream stream(path, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
        return ZelWriteProgram(m_file, &stream, REPORT_STOP);
    }
    int ReadFile(const char* path, std::ofstream* log)
    {
        std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
        return ZelReadProgram(m_file, &stream, REPORT_STOP, log);
    }

    FILE* m_file = nullptr;

    // Saved and read back, the program is what it was.
    void ExpectSavesAndReadsBackWhole()
    {
        const std::string before = Describe(m_pProgram);
        ASSERT_EQ(Load(Save()), 0);
        EXPECT_EQ(Changes(before, Describe(m_pProgram)), "");
    }

    // A program of each kind of content, small enough that a save repeated
    // once for each of its allocations stays quick.
    void BuildSmall()
    {
        ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
        ASSERT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
        ASSERT_EQ(ZelSetupVariable("Count", "'42"), 1);
        ZelHandleType greeting = 0;
        ASSERT_TRUE(ZelAddSymbol(greeting, "Greeting", TYPE_VOICE_SENTENCE, 1, 3, 1, 0, nullptr));
        ASSERT_EQ(ZelAddVoiceSegment(greeting, 0, 0, "welcome"), 0);
        ASSERT_EQ(ZelAddVoiceSegmentItem(greeting, 0, "Count", 1), 0);
        ZelHandleType transfer = Create(394, "Attendant");
        Create(393, "Hello");
        ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Prompt to play before transfer", "Greeting"), 0);
        ASSERT_EQ(ZelCreateGoto(transfer, "Hello", 0), 0);
    }

    static std::vector<std::string> OutOfMemory() { return {"Out of memory"}; }

    // The lines of one description that the other lacks, for a readable failure.
    static std::string Changes(const std::string& was, const std::string& is)
    {
        auto lines = [](const std::string& text) {
            std::vector<std::string> v;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                v.push_back(line);
            std::sort(v.begin(), v.end());
            return v;
        };
        const std::vector<std::string> a = lines(was), b = lines(is);
        std::vector<std::string> gone, added;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
        std::string out;
        for (const auto& line : gone)
            out += "- " + line + "\n";
        for (const auto& line : added)
            out += "+ " + line + "\n";
        return out;
    }
};

// A save without a log shows its failure in a box, and a box takes a real
// dialog's time: the save's several thousand allocations are walked every
// 25th, which reaches every part of the writer. (Walked one by one they pass
// as well, in some minutes.)
TEST_F(AllocationFailureTest, SaveAtEveryStep)
{
    BuildSmall();
    const std::string before = Describe(m_pProgram);
    const size_t handles = LiveHandleCount();
    const std::string written = Save();
    // The save goes into memory: the writer sees the stream the designer
    // passes, over a string buffer.
    std::stringbuf buffer;
    std::fstream stream;
    static_cast<std::iostream&>(stream).rdbuf(&buffer);
    EveryStep(
        [&] {
            buffer.str("");
            return ZelWriteProgram(m_file, &stream, REPORT_STOP);
        },
        [&](const Attempt& a) {
            if (a.result != 0) {
                EXPECT_TRUE(a.failed);
                EXPECT_EQ(a.result, -10);
                EXPECT_EQ(a.boxes, OutOfMemory());
            } else {
                EXPECT_TRUE(a.boxes.empty());
            }
            EXPECT_EQ(LiveHandleCount(), handles);
        },
        25);
    EXPECT_EQ(buffer.str(), written);
    // A save changes nothing of the program, whatever stopped it.
    EXPECT_EQ(Changes(before, Describe(m_pProgram)), "");
    ExpectSavesAndReadsBackWhole();
}

TEST_F(AllocationFailureTest, ReadAtEveryStep)
{
    Build();
    const char* path = "allocation_read.ed";
    ASSERT_EQ(WriteFile(path), 0);
    ASSERT_EQ(ReadFile(path, nullptr), 0);
    const std::string before = Describe(m_pProgram);
    const size_t handles = LiveHandleCount();
    const char* logPath = "allocation_read.log";
    EveryStep(
        [&] {
            std::ofstream log(logPath);
            return ReadFile(path, &log);
        },
        [&](const Attempt& a) {
            EXPECT_TRUE(a.boxes.empty()) << "a read with a log asks nobody";
            const std::string logged = FileText(logPath);
            if (a.result != 0) {
                EXPECT_TRUE(a.failed);
                EXPECT_TRUE(a.result == -10 || a.result == -2) << a.result;
                EXPECT_EQ(logged, "ERROR: Out of memory\n");
            } else {
                EXPECT_EQ(logged, "");
            }
            // Whatever the read left, the next read clears it and gives the
            // program back whole, with nothing left over.
            ASSERT_EQ(ReadFile(path, nullptr), 0);
            EXPECT_EQ(Changes(before, Describe(m_pProgram)), "");
            EXPECT_EQ(LiveHandleCount(), handles);
        });
    _appErrorExists = _clbFailure = 0;
    std::remove(logPath);
    std::remove(path);
    ExpectSavesAndReadsBackWhole();
}

TEST_F(AllocationFailureTest, BlockCreationAtEveryStep)
{
    Build();
    const struct {
        int type;
        const char* second;
    } rows[] = {{394, nullptr}, {-101, "Sub"}, {-100, "Billing"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        std::string before = Describe(m_pProgram);
        size_t handles = LiveHandleCount();
        ZelHandleType made = 0;
        EveryStep(
            [&] {
                int error = 0;
                made = ZelCreatePowerBlock(row.type, "Added", &error, row.second);
                return static_cast<int>(made != 0);
            },
            [&](const Attempt& a) {
                if (a.result == 0) {
                    EXPECT_TRUE(a.failed);
                    EXPECT_EQ(a.boxes, OutOfMemory());
                    EXPECT_EQ(Changes(before, Describe(m_pProgram)), "") << "nothing half made";
                    EXPECT_EQ(LiveHandleCount(), handles);
                } else if (a.failed) {
                    // The failure was got over: the block is whole; take it
                    // away for the next step (the reload makes the program
                    // anew, with handles only for what was asked for).
                    ExpectSavesAndReadsBackWhole();
                    ZelDeletePowerBlock(ZelFindPowerBlock("Added", 0, 0), 0);
                    before = Describe(m_pProgram);
                    handles = LiveHandleCount();
                }
            });
        ASSERT_NE(made, 0u);
        EXPECT_FALSE(Describe(m_pProgram) == before);
        ExpectSavesAndReadsBackWhole();
        ZelDeletePowerBlock(ZelFindPowerBlock("Added", 0, 0), 0);
    }
}

}  // namespace
