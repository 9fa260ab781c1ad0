// A whole program through a save and a reload: built through the model's
// exports with every kind of symbol, sentence, structure, page, call and
// field form, written, read back into the cleared program and compared; the
// written text against a small golden file; and damaged files read cleanly.
#include <qvtest/designfile.h>
#include <qvtest/dialogdriver.h>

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

#include "blocktest.h"
#include "callersentence.h"
#include "file/disk.h"
#include "model/alloc.h"
#include "model/custom.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/vsent.h"
#include "qvtest/dialogdriver.h"
#include "record/qvvlstyp.h"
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

// A disk with room for so many bytes: what goes past it is refused when the
// buffer goes out, at a flush or when the buffer is full.
class FullDiskBuffer : public std::streambuf {
public:
    FullDiskBuffer(size_t room, size_t bufferSize) : m_buffer(bufferSize), m_room(room)
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    const std::string& Written() const { return m_written; }

protected:
    int overflow(int c) override
    {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        const size_t n = static_cast<size_t>(pptr() - pbase());
        if (m_written.size() + n > m_room)
            return false;
        m_written.append(pbase(), n);
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return true;
    }

    std::vector<char> m_buffer;
    size_t m_room;
    std::string m_written;
};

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
        StructType* st = NewStructureType("Caller", 0, 0, m_pProgram, 0);
        ASSERT_NE(st, nullptr);
        InsertMemberAt(0, &st->FstMem, NewStructMember("Number", 3, 1, st));
        InsertMemberAt(1, &st->FstMem, NewStructMember("Name", 6, 20, st));
        ASSERT_EQ(ZelAddVariable("Who", st->TypeNum, 1, 3, 1, 0), 0);
        // A voice sentence with components and items.
        modeltest::CallerSentence caller;
        caller.Segment(0, 0, "welcome");
        caller.Item("hello.vox");
        caller.Segment(3, 0);
        caller.Item("Count", true);
        ZelHandleType greeting = 0;
        ASSERT_TRUE(ZelAddSymbol(greeting, "Greeting", TYPE_VOICE_SENTENCE, 1, 3, 1, 0, caller.First()));
        caller.Free();
        // A custom PowerBlock with a text, and the DLL prototypes.
        ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Billing", m_pProgram, nullptr), 0);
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
        FILE* file = qvtest::DesignFile();
        EXPECT_EQ(WriteProgramModel(m_pProgram, file, &stream, REPORT_STOP), 0);
        SetRecordStream(nullptr);
        return stream.str();
    }

    // The reader alone on the cleared program, as the read export calls it,
    // going on at every problem: the reader's own result.
    int ReadModel(const std::string& text)
    {
        ClearProgram(m_pProgram);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        std::stringstream stream(text);
        FILE* file = qvtest::DesignFile();
        const int result = ReadProgramModel(m_pProgram, file, &stream, REPORT_GO_ON);
        SetRecordStream(nullptr);
        return result;
    }

    // Read problems are logged, never shown: a load here asks nobody.
    int Load(const std::string& text, int mode = REPORT_STOP)
    {
        std::stringstream stream(text);
        std::ostringstream log;
        FILE* file = qvtest::DesignFile();
        const int result = ReadProgramInto(m_pProgram, file, &stream, mode, &log);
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

// A voice or fax item is added as the designer adds it: a segment record of
// its own memory with the description as comment, freed right after the
// call. The model keeps its own copy, through a save and a reload.
TEST_F(RoundTripTest, AVoiceItemAddedWithItsSegmentSurvivesAReload)
{
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    {
        modeltest::CallerSentence voice;
        voice.Segment(0, 0, "Welcome, caller");
        ZelHandleType h = 0;
        ASSERT_TRUE(ZelAddSymbol(h, "Welcome", TYPE_VOICE_SENTENCE, 1, 17, 1, 0, voice.First()));
        voice.Free();
        modeltest::CallerSentence fax;
        fax.Segment(0, 3, "Price list");
        fax.Segment(0, 3, "Your fax is on its way");
        ASSERT_TRUE(ZelAddSymbol(h, "Prices", TYPE_VOICE_SENTENCE, 1, 18, 1, 0, fax.First()));
        fax.Free();
    }
    auto check = [](const char* name, int id, std::vector<std::pair<int, std::string>> segments) {
        SCOPED_TRACE(name);
        const ZelHandleType h = ZelFindSymbol(name);
        ASSERT_NE(h, 0u);
        const Symbol* p = static_cast<const Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Type, TYPE_VOICE_SENTENCE);
        EXPECT_EQ(p->Scope, id);
        ASSERT_EQ(ZelGetVoiceSegmentCount(h), static_cast<int>(segments.size()));
        for (size_t i = 0; i < segments.size(); ++i) {
            ZelVoiceSegmentInfo info;
            ASSERT_EQ(ZelGetVoiceSegment(h, static_cast<int>(i), &info), 0);
            EXPECT_EQ(info.Media, segments[i].first);
            EXPECT_EQ(info.ItemCount, 0);
            EXPECT_EQ(info.Comment, segments[i].second);
        }
    };
    check("Welcome", 17, {{0, "Welcome, caller"}});
    check("Prices", 18, {{3, "Price list"}, {3, "Your fax is on its way"}});
    ASSERT_EQ(Load(Save()), 0);
    check("Welcome", 17, {{0, "Welcome, caller"}});
    check("Prices", 18, {{3, "Price list"}, {3, "Your fax is on its way"}});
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

// A save to a full disk answered 0: the failure showed only when the caller
// closed the stream.
TEST_F(RoundTripTest, ASaveThatDoesNotReachTheDiskIsReported)
{
    Build();
    const std::string text = Save();
    struct Row {
        const char* what;
        size_t room;
        size_t buffer;
        bool throws;  // the caller's stream throws on failure
        int result;
    } rows[] = {
        {"room for all", text.size(), 1 << 16, false, 0},
        {"full at the flush", text.size() - 1, 1 << 16, false, -10},
        {"full half-way", text.size() / 2, 512, false, -10},
        {"full from the start", 0, 512, false, -10},
        {"full half-way, throwing", text.size() / 2, 512, true, -10},
        {"full at the flush, throwing", text.size() - 1, 1 << 16, true, -10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FullDiskBuffer disk(row.room, row.buffer);
        std::fstream stream;
        static_cast<std::ios&>(stream).rdbuf(&disk);
        if (row.throws)
            stream.exceptions(std::ios::badbit);
        FILE* file = qvtest::DesignFile();
        qvtest::DialogDriver driver;
        driver.Answer(IDOK);
        EXPECT_EQ(ZelWriteProgram(file, &stream, REPORT_STOP), row.result);
        SetRecordStream(nullptr);
        if (row.result == 0) {
            EXPECT_TRUE(driver.Records().empty());
            EXPECT_EQ(disk.Written(), text);
            continue;
        }
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "Error writing file, check to see if disk is full or busy");
        EXPECT_EQ(driver.Records()[0].caption, "");
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
        EXPECT_LE(disk.Written().size(), row.room);
    }
}

TEST_F(RoundTripTest, DamagedFilesReadCleanly)
{
    Build();
    const std::string text = Save();
    ASSERT_EQ(text.back(), '\n');
    ClearProgram(m_pProgram);
    const size_t handles = LiveHandleCount();
    // Every read ends in one of the reader's own results, and what it read
    // goes with the clear, handles and all.
    auto readAndClear = [&](const std::string& damaged) {
        const int result = ReadModel(damaged);
        ClearProgram(m_pProgram);
        EXPECT_EQ(LiveHandleCount(), handles);
        return result;
    };
    // A file cut anywhere never reads as whole; without its last line end
    // it is whole.
    for (size_t n = 0; n + 1 < text.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "cut to " << n << " of " << text.size());
        const int result = readAndClear(text.substr(0, n));
        EXPECT_TRUE(result == ZEL_E_BAD_FILE || result == ZEL_E_BAD_VERSION) << result;
    }
    EXPECT_EQ(readAndClear(text.substr(0, text.size() - 1)), 0);
    // Every fifth byte replaced by characters that matter to the layout.
    const char flips[] = {'\0', ',', '~', ']', '\n', '9'};
    for (size_t i = 0; i < text.size(); i += 5) {
        for (char c : flips) {
            SCOPED_TRACE(testing::Message() << "byte " << i << " = " << int(c));
            std::string damaged = text;
            damaged[i] = c;
            const int result = readAndClear(damaged);
            EXPECT_TRUE(result == 0 || result == ZEL_E_BAD_FILE || result == ZEL_E_BAD_VERSION) << result;
        }
    }
    // The program is still usable afterwards.
    ASSERT_EQ(Load(text), 0);
    _appErrorExists = _clbFailure = 0;
}

// Page parameters made and ended through the exports keep the page's table
// as a reload rebuilds it, so that the calls keep their targets.
class PageParameterRoundTripTest : public modeltest::BlockTest {
protected:
    // Saved with ZelWriteProgram and read back with ZelReadProgram.
    void SaveAndReload()
    {
        const std::string path = "roundtrip_test_parameters.txt";
        {
            std::fstream stream(path, std::ios::in | std::ios::out | std::ios::trunc);
            // A file of its own: temporary files of test programs that run
            // side by side may meet.
            FILE* file = std::fopen((path + ".file").c_str(), "w+b");
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(ZelWriteProgram(file, &stream, 0), 0);
            stream.seekg(0);
            std::ofstream log(path + ".log");
            EXPECT_EQ(ZelReadProgram(file, &stream, 0, &log), 0);
            SetRecordStream(nullptr);
        }
        for (const char* suffix : {"", ".file", ".log"})
            std::remove((path + suffix).c_str());
    }


    // The names of the blocks the call's exits lead to, in exit order.
    std::vector<std::string> Targets(const char* call)
    {
        std::vector<std::string> names;
        ZelHandleType h = ZelFindPowerBlock(call, 1, 0);
        EXPECT_NE(h, 0u);
        for (int i = 0; i < 3; ++i) {
            PowerBlockData* b = static_cast<PowerBlockData*>(ResolveHandle(ZelGetGotoConnection(h, i), ZelHandleKind::BlockData));
            names.push_back(b != nullptr ? b->Name : "(none)");
        }
        return names;
    }

    std::string Entry(const char* call, const char* field)
    {
        char text[200] = "";
        ZelGetPowerBlockEntry(ZelFindPowerBlock(call, 1, 0), field, text, sizeof text);
        return text;
    }

    // Main with three targets, a variable and a call of Sub whose exits
    // lead to them; Sub with three End Blocks.
    ZelHandleType BuildCall()
    {
        int error = 0;
        EXPECT_NE(ZelCreatePage("Main", 1, 0), 0u);
        EXPECT_NE(ZelCreatePage("Sub", 1, 0), 0u);
        for (const char* name : {"Done", "Failed", "Retry"})
            EXPECT_NE(ZelCreatePowerBlock(181, name, &error, nullptr), 0u) << name;
        ZelActivatePage(ZelFindPage("Main"));
        EXPECT_EQ(ZelAddVariable("Count", 3, 1, 3, 1, 0), 0);
        for (const char* name : {"A", "B", "C"})
            EXPECT_NE(ZelCreatePowerBlock(408, name, &error, nullptr), 0u) << name;
        ZelHandleType call = ZelCreatePowerBlock(SUPERBLOCK_TYPE, "CallSub", &error, "Sub");
        EXPECT_NE(call, 0u);
        EXPECT_EQ(ZelCreateGoto(call, "A", 0), 0);
        EXPECT_EQ(ZelCreateGoto(call, "B", 1), 0);
        EXPECT_EQ(ZelCreateGoto(call, "C", 2), 0);
        return call;
    }
};

TEST_F(PageParameterRoundTripTest, SuperBlockCallsKeepTheirTargetsThroughSaves)
{
    ZelHandleType call = BuildCall();
    ZelActivatePage(ZelFindPage("Sub"));
    ASSERT_EQ(ZelAddVariable("Sub$Amount", 3, 1, 2, 1, 0), 0);
    ASSERT_EQ(ZelAddVariable("Sub$Title", 6, 20, 2, 1, 0), 0);
    ASSERT_EQ(ZelAddVariable("Sub$Scratch", 3, 1, 1, 1, 0), 0) << "scope 1: a local, no parameter";
    ZelHandleType prompt = 0, item = 0;
    ASSERT_TRUE(ZelAddSymbol(prompt, "Sub$Prompt", TYPE_VOICE_SENTENCE, 1, 2, 1, 0, nullptr));
    ASSERT_TRUE(ZelAddSymbol(item, "Sub$Zone", 3, 1, 2, 1, 0, nullptr));
    ASSERT_EQ(ZelSetPowerBlockEntry(call, "Amount", "Count"), 0);
    EXPECT_EQ(ZelDeleteVariable("Sub$Title", 0), 0);
    EXPECT_TRUE(ZelDeleteSymbol("Sub$Zone", 3));
    ASSERT_EQ(ZelRenameVoiceFaxItem(prompt, "Greeting"), 0);

    const std::vector<std::string> table = {"Amount", "Greeting", "Done", "Failed", "Retry"};
    const std::vector<std::string> targets = {"A", "B", "C"};
    EXPECT_EQ(PageExitNames("Sub"), table);
    EXPECT_EQ(Targets("CallSub"), targets);
    EXPECT_EQ(Entry("CallSub", "Amount"), "Count");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        SaveAndReload();
        EXPECT_EQ(PageExitNames("Sub"), table);
        EXPECT_EQ(Targets("CallSub"), targets);
        EXPECT_EQ(Entry("CallSub", "Amount"), "Count");
    }
}

TEST_F(PageParameterRoundTripTest, APageTakesTenParametersAndFortySlots)
{
    BuildCall();
    ZelActivatePage(ZelFindPage("Sub"));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(ZelAddVariable(("Sub$P" + std::to_string(i)).c_str(), 3, 1, 2, 1, 0), 0) << i;
    EXPECT_EQ(ZelAddVariable("Sub$P10", 3, 1, 2, 1, 0), -6);
    ZelHandleType none = 0;
    EXPECT_FALSE(ZelAddSymbol(none, "Sub$S10", TYPE_VOICE_SENTENCE, 1, 2, 1, 0, nullptr));
    EXPECT_EQ(ZelFindSymbol("Sub$P10"), 0u) << "a refused parameter leaves no symbol";
    EXPECT_EQ(ZelFindSymbol("Sub$S10"), 0u);
    EXPECT_EQ(PageExitNames("Sub").size(), 13u);

    // With 3 + 32 exits a page has room for 5 parameters only.
    for (int i = 5; i < 10; ++i)
        ASSERT_EQ(ZelDeleteVariable(("Sub$P" + std::to_string(i)).c_str(), 0), 0) << i;
    int error = 0;
    for (int i = 0; i < 32; ++i)
        ASSERT_NE(ZelCreatePowerBlock(181, ("X" + std::to_string(i)).c_str(), &error, nullptr), 0u) << i;
    EXPECT_EQ(ZelAddVariable("Sub$P5", 3, 1, 2, 1, 0), -6);
    EXPECT_EQ(PageExitNames("Sub").size(), 40u);
    SaveAndReload();
    EXPECT_EQ(PageExitNames("Sub").size(), 40u);
    EXPECT_EQ(Targets("CallSub"), (std::vector<std::string>{"A", "B", "C"}));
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
        m_file = qvtest::DesignFile();
        ASSERT_NE(m_file, nullptr);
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
        modeltest::CallerSentence sentence;
        sentence.Segment(0, 0, "welcome");
        sentence.Item("Count", true);
        ASSERT_TRUE(ZelAddSymbol(greeting, "Greeting", TYPE_VOICE_SENTENCE, 1, 3, 1, 0, sentence.First()));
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
