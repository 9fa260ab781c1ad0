// Program files of older releases, in the binary layout: hand-built files of
// each version read through the read export with no text stream and checked
// field by field, and the same files cut at every length and with bytes
// flipped, each read ending cleanly.
#include <io.h>
#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/vertab2.h"
#include "dialogs/lsmsgids.h"
#include "file/disk.h"
#include "model/alloc.h"
#include "model/app.h"
#include "model/cvtype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/palette.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/prompts.h"
#include "model/symtree.h"
#include "model/vsent.h"
#include "modeltest.h"
#include "oldfile.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

using namespace oldfile;

class BinaryFileTest : public modeltest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        SetCurrentProgram(m_pProgram);
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        ASSERT_NE(GetTempFileNameA(folder, "qvb", 0, m_path), 0u);
        m_logPath = std::string(m_path) + ".log";
        // Sentences converted on the way write their log in the current folder.
        ASSERT_TRUE(m_current.Enter(std::string(m_path) + ".d"));
    }
    void TearDown() override
    {
        m_current.Leave();
        DeleteFileA(m_path);
        DeleteFileA(m_logPath.c_str());
        ProgramTest::TearDown();
    }

    void WriteFile(const std::string& bytes)
    {
        FILE* f = std::fopen(m_path, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    // Through the read export, as the designer reads such a file: no text
    // stream, problems in the log.
    int ReadExport(const std::string& bytes, std::string* pLog = nullptr)
    {
        WriteFile(bytes);
        FILE* f = std::fopen(m_path, "rb");
        std::ofstream log(m_logPath);
        const int result = ZelReadProgram(f, nullptr, 0, &log);
        std::fclose(f);
        log.close();
        if (pLog != nullptr) {
            std::ifstream in(m_logPath);
            pLog->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return result;
    }

    // The reader alone on the cleared program: its own result.
    int ReadModel(FILE* f)
    {
        ClearProgram(m_pProgram);
        std::rewind(f);
        return ReadProgramModel(m_pProgram, f, nullptr, REPORT_STOP);
    }

    Symbol* Find(const char* name, int type) { return FindSymbol(name, type, m_pProgram); }

    char m_path[MAX_PATH] = {};
    std::string m_logPath;
    modeltest::ScratchCurrentFolder m_current;
};

std::string RefText(SymbolRef* pRef, TProgram* pProgram)
{
    char text[REF_TEXT_LIMIT + 1];
    FormatSymbolRef(text, sizeof text, pRef, pProgram);
    return text;
}

TEST_F(BinaryFileTest, EveryVersionOpensWithItsContentIntact)
{
    struct Case {
        const char* tag;
        int scope;  // what a symbol image of the version gives
        const char* endName;
    };
    const Case cases[] = {
        {"ZELV2.01", 3, "Done"},
        {"ZELV2.50", 3, "Done"},
        {"ZELV2.90", 3, "The second name: 29 chars ..."},
        {"ZELV3.00", 3, "The second name far longer than the thirty bytes that files before 3.0 gave it"},
        {"ZELV1.40", 0, "Done"},
        {"ZELV1.50", 0, "Done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::string log;
        ASSERT_EQ(ReadExport(BuildProgram(c.tag, c.endName), &log), 0) << log;
        EXPECT_NEAR(m_pProgram->m_fFileVersion, std::atof(c.tag + 4), 1e-9);

        Symbol* count = Find("Count", 3);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->Scope, c.scope);
        EXPECT_EQ(count->ArraySize, 1);
        EXPECT_EQ(count->IsConst, 0);
        ASSERT_NE(count->Variable, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(count->Variable), 42);
        Symbol* greeting = Find("Greeting", 6);
        ASSERT_NE(greeting, nullptr);
        EXPECT_EQ(greeting->Size, 20);
        EXPECT_STREQ(static_cast<const char*>(greeting->Variable), "Hello");

        // The page's table: its entries widened, each on its own slot, the
        // exit's label its own name, no stale address left; the End Block's
        // exit, which the file's table does not hold, joins it.
        Symbol* sub = Find("Sub", TYPE_PAGE);
        ASSERT_NE(sub, nullptr);
        const VerifyField* t = GetPageTable(sub);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(CountVerifyFields(t), 3);
        EXPECT_STREQ(t[0].Name, "Amount");
        EXPECT_EQ(t[0].FieldOffset, 80);
        EXPECT_EQ(t[0].UIElement, 3);
        EXPECT_EQ(t[0].ScalarType, 3);
        EXPECT_EQ(t[0].Allowed1, 8u);
        EXPECT_EQ(t[0].StrSize, 12);
        EXPECT_EQ(t[0].MinValRange, 1.5);
        EXPECT_EQ(t[0].MaxValRange, 99.25);
        EXPECT_EQ(t[0].CanFieldBeBlank, 1);
        EXPECT_EQ(t[0].GotoStrs, nullptr);
        EXPECT_STREQ(t[1].Name, "Back");
        EXPECT_EQ(t[1].FieldOffset, 98);
        EXPECT_EQ(t[1].FieldRepresentation, 2);
        EXPECT_EQ(t[1].GotoStrs, t[1].Name);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(t[i].ControlPtr, 0u);
            EXPECT_EQ(t[i].GrayTab, nullptr);
            EXPECT_EQ(t[i].InitValue, nullptr);
            EXPECT_EQ(t[i].RadioNames, nullptr);
        }
        EXPECT_NE(t[2].Name[0], '\0');
        EXPECT_EQ(std::string(c.endName).compare(0, std::strlen(t[2].Name), t[2].Name), 0);
        EXPECT_EQ(t[2].GotoStrs, t[2].Name);
        EXPECT_EQ(t[3].Name[0], '\0');

        // The sentence: the component's two items in their order. Files
        // before 2.0 have one item per component after their conversion.
        Symbol* welcome = Find("Welcome", TYPE_VOICE_SENTENCE);
        ASSERT_NE(welcome, nullptr);
        std::vector<VoiceItem*> items;
        for (VoiceComponent* p = FirstVoiceComponent(welcome); p != nullptr; p = NextVoiceComponent(p)) {
            EXPECT_EQ(p->Type, 0);
            EXPECT_EQ(p->Media, 0);
            for (VoiceItem* i = FirstVoiceItem(p); i != nullptr; i = NextVoiceItem(i))
                items.push_back(i);
        }
        const VoiceComponent* first = FirstVoiceComponent(welcome);
        ASSERT_NE(first, nullptr);
        if (m_pProgram->m_fFileVersion < 2.0) {
            EXPECT_EQ(CountVoiceComponents(welcome), 2);
            EXPECT_EQ(first->PathVar, 1);
            EXPECT_EQ(RefText(const_cast<SymbolRef*>(&first->Path.Ref), m_pProgram), "_PR_USER");
        } else {
            EXPECT_EQ(CountVoiceComponents(welcome), 1);
            EXPECT_EQ(first->PathVar, 0);
            EXPECT_STREQ(first->Path.Text, "C:\\VOICE\\");
            ASSERT_NE(VoiceComponentComment(first), nullptr);
            EXPECT_STREQ(VoiceComponentComment(first), "Say hello");
        }
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0]->ItemVar, 0);
        EXPECT_STREQ(items[0]->Item.Text, "100");
        EXPECT_EQ(items[0]->OffVar, 0);
        EXPECT_EQ(items[0]->Off.Number, 0);
        EXPECT_EQ(items[0]->LenVar, 1);
        EXPECT_EQ(RefText(&items[0]->Len.Ref, m_pProgram), "Count");
        EXPECT_EQ(items[1]->ItemVar, 1);
        EXPECT_EQ(RefText(&items[1]->Item.Ref, m_pProgram), "Count");
        EXPECT_EQ(items[1]->Off.Number, 5);
        EXPECT_EQ(items[1]->Len.Number, 7);

        // The blocks: header fields, raw runs, slots, second names; the End
        // Block after the skip count is read from the right place.
        PowerBlockData* bill = BlockOfSymbol(Find("Bill", TYPE_POWERBLOCK));
        ASSERT_NE(bill, nullptr);
        EXPECT_EQ(bill->FuncType, -100);
        EXPECT_EQ(bill->X, 10);
        EXPECT_EQ(bill->Y, 20);
        EXPECT_EQ(bill->Next, 0u);
        EXPECT_STREQ(GetBlockComment(bill), "Billing");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bill->Data), 24), kRaw24);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(bill->Data + 474), 12), kRaw12);
        SymbolRef* exit = SlotAt(bill, 24);
        EXPECT_EQ(RefText(exit, m_pProgram), "Sub$Bye");
        SymbolRef* seven = SlotAt(bill, 42);
        ASSERT_NE(SlotConstant(seven), nullptr);
        EXPECT_EQ(seven->ConstType, 3);
        EXPECT_EQ(*static_cast<int32_t*>(SlotConstant(seven)), 7);
        // A page-local name, found whatever page is current.
        Symbol* byeSym = FindSymbolNode(*m_pProgram->GetTypeRoot(TYPE_POWERBLOCK), "Sub$Bye", lstrcmpA);
        PowerBlockData* bye = BlockOfSymbol(byeSym);
        ASSERT_NE(bye, nullptr);
        EXPECT_EQ(bye->FuncType, 181);
        EXPECT_EQ(bye->X, 30);
        EXPECT_STREQ(GetBlockComment(bye), c.endName);
        EXPECT_EQ(m_pProgram->m_nBlockCount, 2);
    }
}

// What the program is saved as afterwards is the current text layout, with
// everything read kept.
TEST_F(BinaryFileTest, AProgramReadFromAnOldFileSavesAndReadsBackAsText)
{
    ASSERT_EQ(ReadExport(BuildProgram("ZELV2.50", "Done")), 0);
    std::stringstream stream;
    FILE* file = std::fopen(m_path, "w+b");
    ASSERT_EQ(WriteProgramModel(m_pProgram, file, &stream, REPORT_STOP), 0);
    ClearProgram(m_pProgram);
    stream.seekg(0);
    std::ofstream log(m_logPath);
    EXPECT_EQ(ReadProgramInto(m_pProgram, file, &stream, REPORT_STOP, &log), 0);
    std::fclose(file);
    SetRecordStream(nullptr);
    Symbol* welcome = Find("Welcome", TYPE_VOICE_SENTENCE);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(CountVoiceItems(FirstVoiceComponent(welcome)), 2);
    PowerBlockData* bill = BlockOfSymbol(Find("Bill", TYPE_POWERBLOCK));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(RefText(SlotAt(bill, 24), m_pProgram), "Sub$Bye");
}

// A SuperBlock page whose stored table holds the exit of its own End Block
// reads whole in every version: the End Block stands for that exit, which
// the table keeps once; the call's goto through it and its parameter stay
// in their slots through a text save, which reads back to itself.
TEST_F(BinaryFileTest, ASuperBlockPageWithItsEndBlockReadsWholeInEveryVersion)
{
    auto names = [](const VerifyField* t) {
        std::vector<std::string> out;
        for (int i = 0; t != nullptr && t[i].Name[0] != '\0'; ++i)
            out.push_back(std::string(t[i].Name) + (t[i].GotoStrs == t[i].Name ? ">" : ""));
        return out;
    };
    const std::vector<std::string> table = {"Amount", "Done>"};
    for (const char* tag : {"ZELV1.40", "ZELV1.50", "ZELV2.01", "ZELV2.50", "ZELV2.90", "ZELV3.00"}) {
        SCOPED_TRACE(tag);
        DialogDriver driver;
        std::string log;
        ASSERT_EQ(ReadExport(BuildSuperBlockProgram(tag), &log), 0) << log;
        auto check = [&] {
            EXPECT_EQ(names(GetPageTable(Find("Sub", TYPE_PAGE))), table);
            const ZelHandleType call = ZelFindPowerBlock("CallSub", 1, 0);
            ASSERT_NE(call, 0u);
            auto* pCall = static_cast<PowerBlockData*>(ResolveHandle(call, ZelHandleKind::BlockData));
            ASSERT_NE(pCall, nullptr);
            EXPECT_EQ(RefText(SlotAt(pCall, 80), m_pProgram), "Count");
            auto* pTarget =
                static_cast<PowerBlockData*>(ResolveHandle(ZelGetGotoConnection(call, 0), ZelHandleKind::BlockData));
            ASSERT_NE(pTarget, nullptr);
            EXPECT_STREQ(pTarget->Name, "Hang");
            PowerBlockData* pDone = BlockOfSymbol(
                FindSymbolNode(*m_pProgram->GetTypeRoot(TYPE_POWERBLOCK), "Sub$Done", lstrcmpA));
            ASSERT_NE(pDone, nullptr);
            EXPECT_STREQ(GetBlockComment(pDone), "Done");
            EXPECT_EQ(m_pProgram->m_nBlockCount, 3);
        };
        check();
        // Saved as text, read back: the same program, the same text.
        std::stringstream once;
        FILE* file = std::fopen(m_path, "w+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(WriteProgramModel(m_pProgram, file, &once, REPORT_STOP), 0);
        std::stringstream in(once.str());
        std::ofstream readLog(m_logPath);
        ASSERT_EQ(ReadProgramInto(m_pProgram, file, &in, REPORT_STOP, &readLog), 0);
        check();
        std::stringstream twice;
        ASSERT_EQ(WriteProgramModel(m_pProgram, file, &twice, REPORT_STOP), 0);
        std::fclose(file);
        SetRecordStream(nullptr);
        EXPECT_EQ(twice.str(), once.str());
        // The End Block goes with its exit.
        EXPECT_EQ(ZelDeletePowerBlock(ZelFindPowerBlock("Sub$Done", 1, 0), 0), 0);
        EXPECT_EQ(names(GetPageTable(Find("Sub", TYPE_PAGE))), std::vector<std::string>{"Amount"});
        for (const auto& box : driver.Records())
            ADD_FAILURE() << "a box: " << box.text;
    }
}

TEST_F(BinaryFileTest, ANewerVersionOrAnotherMagicIsRefused)
{
    for (const char* tag : {"ZELV9.00", "ZELV8.04", "ABCD8.03"}) {
        SCOPED_TRACE(tag);
        WriteFile(BuildProgram(tag, "Done"));
        FILE* f = std::fopen(m_path, "rb");
        EXPECT_EQ(ReadModel(f), ZEL_E_BAD_VERSION);
        std::fclose(f);
    }
}

// A tag whose text ends within the magic has no version text, as in the
// text layout: the bytes after its end are not read as one.
TEST_F(BinaryFileTest, ATagCutShortNamesNoVersion)
{
    std::string bytes = BuildProgram("ZELV8.03", "Done");
    bytes[2] = '\0';
    bytes[3] = '\0';
    WriteFile(bytes);
    FILE* f = std::fopen(m_path, "rb");
    EXPECT_EQ(ReadModel(f), ZEL_E_BAD_VERSION);
    EXPECT_EQ(m_pProgram->m_fFileVersion, 0.0);
    std::fclose(f);
}

// Counts over their bounds and texts without their end are refused before
// anything is read past a buffer.
TEST_F(BinaryFileTest, CountsOverTheirBoundsAreRefused)
{
    auto read = [&](const OldFile& f) {
        WriteFile(f.Bytes());
        FILE* file = std::fopen(m_path, "rb");
        const int result = ReadModel(file);
        std::fclose(file);
        return result;
    };
    auto blockWithValue = [](const char* tag, const std::function<void(OldFile&)>& value) {
        OldFile f(tag);
        f.Symbol("Bill", 34);
        f.Data("");
        f.EndSymbols();
        f.Block("Bill", -100, 0, 0, "Billing");
        f.Raw(kRaw24);
        value(f);
        for (int i = 1; i < 25; ++i)
            f.NoValue();
        f.Raw(kRaw12);
        f.SkipCount("");
        f.EndBlocks();
        return f;
    };
    {
        SCOPED_TRACE("a counted reference text of 257 bytes");
        OldFile f = blockWithValue("ZELV2.50", [](OldFile& o) {
            o.I16(1);
            o.Raw(std::string(18, '\0'));
            o.I16(257);
            o.Raw(std::string(256, 'a') + '\0');
        });
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("a reference text of 256 bytes without its end");
        OldFile f = blockWithValue("ZELV2.50", [](OldFile& o) {
            o.I16(1);
            o.Raw(std::string(18, '\0'));
            o.I16(256);
            o.Raw(std::string(256, 'a'));
        });
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("an integer constant of 5 bytes");
        OldFile f = blockWithValue("ZELV2.50", [](OldFile& o) { o.Constant(3, "12345"); });
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("a text constant of 257 bytes");
        OldFile f = blockWithValue("ZELV2.50", [](OldFile& o) { o.Constant(6, std::string(256, 'b') + '\0'); });
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("a text constant without its end");
        OldFile f = blockWithValue("ZELV2.50", [](OldFile& o) { o.Constant(0, "abc"); });
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("a symbol name of 32 characters");
        OldFile f("ZELV2.50");
        f.Symbol(std::string(32, 'n'), 3);
        f.Data("");
        f.EndSymbols();
        f.EndBlocks();
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("a string value without its end");
        OldFile f("ZELV2.50");
        f.Symbol("Name", 6, 4);
        f.Data("abcd");
        f.EndSymbols();
        f.EndBlocks();
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("a fax document text without its end");
        OldFile f("ZELV2.50");
        f.Symbol("Doc", 30, 1, 2);
        f.Data(std::string(8, '\0') + std::string(260, 'x'));
        f.EndSymbols();
        f.EndBlocks();
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("a negative data count");
        OldFile f("ZELV2.50");
        f.Symbol("Count", 3);
        f.I16(-4);
        f.EndSymbols();
        f.EndBlocks();
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    {
        SCOPED_TRACE("a comment of 513 bytes");
        OldFile f("ZELV2.50");
        f.Symbol("Welcome", 35, 1, 0);
        f.Component(32, 0, "C:\\A.VOX", std::string(512, 'c'));
        f.EndItems();
        f.EndSentence();
        f.EndSymbols();
        f.EndBlocks();
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
        // The sentence that failed is not left behind.
        EXPECT_EQ(Find("Welcome", TYPE_VOICE_SENTENCE), nullptr);
    }
    {
        SCOPED_TRACE("a block whose symbol is missing");
        OldFile f("ZELV2.50");
        f.EndSymbols();
        f.Block("Bye", 181, 0, 0, "Done");
        f.SkipCount("");
        f.EndBlocks();
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
    // A block that could not stand where the file puts it would be dropped
    // by the next read of the saved text, and a later edit would fail on it.
    struct Placement {
        const char* what;
        const char* name;
        const char* exitName;
    };
    const Placement placements[] = {
        {"an End Block on Main", "Bye", "Done"},
        {"an End Block on a page the file does not hold", "Other$Bye", "Done"},
        {"an End Block without the name of its exit", "Sub$Bye", ""},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.what);
        OldFile f("ZELV2.50");
        f.Symbol("Sub", 41, 1, 0);
        f.Data(std::string(6, '\0'));
        f.PageTable({});
        f.Symbol(p.name, 34);
        f.Data("");
        f.EndSymbols();
        f.Block(p.name, 181, 0, 0, p.exitName);
        f.SkipCount("");
        f.EndBlocks();
        EXPECT_EQ(read(f), ZEL_E_BAD_FILE);
    }
}

// A path or item that names no variable of the program is kept as the text
// "'Bad_Symbol", in both forms of variable items.
TEST_F(BinaryFileTest, ReferencesThatNameNothingBecomeBadSymbol)
{
    for (const char* tag : {"ZELV2.01", "ZELV2.50"}) {
        SCOPED_TRACE(tag);
        OldFile f(tag);
        f.Symbol("Say", 35, 1, 0);
        f.Component(0, 1, "Nowhere", "");
        f.VariableItem("Missing", 0, 0);
        f.EndItems();
        f.EndSentence();
        f.EndSymbols();
        f.EndBlocks();
        WriteFile(f.Bytes());
        FILE* file = std::fopen(m_path, "rb");
        EXPECT_EQ(ReadModel(file), 0);
        std::fclose(file);
        VoiceComponent* c = FirstVoiceComponent(Find("Say", TYPE_VOICE_SENTENCE));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->PathVar, 0);
        EXPECT_STREQ(c->Path.Text, "'Bad_Symbol");
        ASSERT_NE(FirstVoiceItem(c), nullptr);
        EXPECT_EQ(FirstVoiceItem(c)->ItemVar, 0);
        EXPECT_STREQ(FirstVoiceItem(c)->Item.Text, "'Bad_Symbol");
    }
}

// A value of a type whose layout changed after the file's version is laid
// out anew: menu parameters of 1.40 get their timeout in milliseconds.
TEST_F(BinaryFileTest, ValuesOfChangedTypesAreLaidOutAnew)
{
    OldFile f("ZELV1.40");
    f.Symbol("Menu", 12);
    std::string old = "ABCDEF";
    old += std::string("\x03\x00", 2);
    old += "0123456789ab";
    f.Data(old);
    f.EndSymbols();
    f.EndBlocks();
    WriteFile(f.Bytes());
    FILE* file = std::fopen(m_path, "rb");
    EXPECT_EQ(ReadModel(file), 0);
    std::fclose(file);
    Symbol* menu = Find("Menu", 12);
    ASSERT_NE(menu, nullptr);
    const auto* value = static_cast<const uint8_t*>(menu->Variable);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value), 6), "ABCDEF");
    int32_t timeout = 0;
    std::memcpy(&timeout, value + 6, 4);
    EXPECT_EQ(timeout, 3000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value) + 10, 12), "0123456789ab");
}

// A block of an older type whose field table is not known keeps one value
// per slot of its runs under a table of generic fields, and a save in the
// text layout gives every value back.
TEST_F(BinaryFileTest, AnOldTypeWithoutATableKeepsEveryValue)
{
    int type = -1;
    const LayoutRun* layout = nullptr;
    for (int t = 0; t < BLOCK_TYPE_COUNT && type < 0; ++t) {
        if (BlockTypeTable[t].ChangeList != nullptr || GetTypeVerifyTable(t) != nullptr)
            continue;
        for (const LayoutRun* run = BlockTypeTable[t].DataLayout; run != nullptr && run->Kind != RUN_END; ++run) {
            if (run->Kind == RUN_SLOTS) {
                type = t;
                layout = BlockTypeTable[t].DataLayout;
                break;
            }
        }
    }
    ASSERT_GE(type, 0) << "no older type without a table";
    SCOPED_TRACE(type);
    OldFile f("ZELV2.50");
    f.Symbol("Count", 3);
    f.Data(Int32Bytes(1));
    f.Symbol("Old", 34);
    f.Data("");
    f.EndSymbols();
    f.Block("Old", type, 1, 2);
    int slots = 0, firstSlot = -1;
    for (const LayoutRun* run = layout; run->Kind != RUN_END; ++run) {
        if (run->Kind == RUN_BYTES) {
            f.Raw(std::string(static_cast<size_t>(run->Length), '\x01'));
        } else if (run->Kind == RUN_SLOTS) {
            if (firstSlot < 0) {
                firstSlot = run->Offset;
                slots = run->Length;
            }
            f.Reference("Count");
            f.Constant(3, Int32Bytes(77));
            for (int k = 2; k < run->Length; ++k)
                f.NoValue();
        }
    }
    f.SkipCount("");
    f.EndBlocks();
    WriteFile(f.Bytes());
    FILE* file = std::fopen(m_path, "rb");
    ASSERT_EQ(ReadModel(file), 0);
    std::fclose(file);
    auto check = [&] {
        PowerBlockData* pBlock = BlockOfSymbol(Find("Old", TYPE_POWERBLOCK));
        ASSERT_NE(pBlock, nullptr);
        ASSERT_NE(pBlock->Tab, nullptr);
        EXPECT_EQ(CountVerifyFields(pBlock->Tab), std::min(slots, static_cast<int>(MAX_GENERIC_FIELDS)));
        EXPECT_EQ(RefText(SlotAt(pBlock, firstSlot), m_pProgram), "Count");
        ASSERT_NE(SlotConstant(SlotAt(pBlock, firstSlot + 18)), nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(SlotConstant(SlotAt(pBlock, firstSlot + 18))), 77);
    };
    check();
    std::stringstream stream;
    file = std::fopen(m_path, "w+b");
    ASSERT_EQ(WriteProgramModel(m_pProgram, file, &stream, REPORT_STOP), 0);
    ClearProgram(m_pProgram);
    stream.seekg(0);
    EXPECT_EQ(ReadProgramModel(m_pProgram, file, &stream, REPORT_STOP), 0);
    std::fclose(file);
    SetRecordStream(nullptr);
    check();
}

// A table of more than 50 entries would pass the data area of a call: the
// file is refused, and says why in the report's log, not in a box of its own.
TEST_F(BinaryFileTest, APageTableOfMoreThanFiftyEntriesIsRefusedWithItsReason)
{
    OldFile f("ZELV1.40");
    f.Symbol("Main", 41, 1, 0);
    f.Data(std::string(6, '\0'));
    std::vector<TableEntry> entries(51);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].name = "P" + std::to_string(i);
    f.PageTable(entries);
    f.EndSymbols();
    f.EndBlocks();
    WriteFile(f.Bytes());
    DialogDriver driver;
    FILE* file = std::fopen(m_path, "rb");
    ReadReason reason = ReadReason::None;
    EXPECT_EQ(ReadProgramModel(m_pProgram, file, nullptr, REPORT_ASK, &reason), ZEL_E_BAD_FILE);
    std::fclose(file);
    EXPECT_EQ(reason, ReadReason::PageTableTooLong);
    EXPECT_TRUE(driver.Records().empty());
}

// Sentences of a file before 2.0 converted with a log: read with a log stream,
// as a batch build reads, the offer to view the conversion log is a line of
// that stream and no box waits for an answer, nor is a viewer started; read
// without one, as the designer reads, it is the question box.
TEST_F(BinaryFileTest, ABatchReadTellsOfTheConversionLogInItsLogAndShowsNoBox)
{
    OldFile f("ZELV1.40");
    f.Symbol("Say", 35, 1, 0);
    // An old kind that the conversion changes and logs.
    f.Component(17, 0, "C:\\VOICE\\", "");
    f.TextItem("100", 0, "");
    f.EndItems();
    f.EndSentence();
    f.EndSymbols();
    f.EndBlocks();
    const std::string question =
        "Log file VS_CVT.LOG contains voice sentence conversion infomation.  Would you like to view this file now?";
    {
        DialogDriver driver;
        driver.Answer(IDYES);
        std::string log;
        EXPECT_EQ(ReadExport(f.Bytes(), &log), 0);
        EXPECT_EQ(driver.Records().size(), 0u);
        EXPECT_EQ(log, question + "\n");
        EXPECT_EQ(GetFileAttributesA("notepad.rec"), INVALID_FILE_ATTRIBUTES);
        std::ifstream in("VS_CVT.LOG");
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "Voice Sentence Say:  Component of type IndexNumber converted to type Decimal Number.");
    }
    DeleteFileA("VS_CVT.LOG");
    {
        DialogDriver driver;
        driver.Answer(IDNO);
        WriteFile(f.Bytes());
        FILE* file = std::fopen(m_path, "rb");
        EXPECT_EQ(ZelReadProgram(file, nullptr, 0, nullptr), 0);
        std::fclose(file);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, question);
        EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONQUESTION));
    }
    DeleteFileA("VS_CVT.LOG");
}

// A block whose conversion its change entry refuses stays in the program
// with its new type's defaults once the load and save report lets the read
// go on; stopped there, the read ends.
TEST_F(BinaryFileTest, ARefusedConversionIsReportedAndKeepsTheBlock)
{
    int type = -1;
    const BlockChange* pEntry = nullptr;
    char tag[16] = {};
    for (int t = 0; t < BLOCK_TYPE_COUNT && pEntry == nullptr; ++t) {
        for (BlockChange* e = BlockTypeTable[t].ChangeList; e != nullptr; e = e->Next) {
            std::snprintf(tag, sizeof tag, "ZELV%.2f", e->Version);
            const double version = std::atof(tag + 4);
            const BlockChange* found = FindBlockChangeFrom(BlockTypeTable[t].ChangeList, static_cast<float>(version));
            if (found == e && (e->Flags & CHANGE_REFUSED) && version < 3.12 && std::strlen(tag) == 8) {
                type = t;
                pEntry = e;
                break;
            }
        }
    }
    ASSERT_NE(pEntry, nullptr) << "no refused entry of an old version";
    SCOPED_TRACE(tag);
    OldFile f(tag);
    f.Symbol("Old", 34);
    f.Data("");
    f.EndSymbols();
    f.Block("Old", type, 5, 6);
    f.EmptyData(pEntry->OldLayout);
    f.SkipCount("");
    f.EndBlocks();
    WriteFile(f.Bytes());
    FILE* file = std::fopen(m_path, "rb");
    EXPECT_EQ(ReadModel(file), LOAD_STOPPED) << "stopped at the report";
    DialogDriver driver;
    std::vector<std::string> messages;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        messages.push_back(DialogDriver::WindowText(GetDlgItem(hDlg, IDC_LS_MESSAGE)));
        return IDOK;
    });
    ClearProgram(m_pProgram);
    std::rewind(file);
    EXPECT_EQ(ReadProgramModel(m_pProgram, file, nullptr, REPORT_ASK), 0);
    std::fclose(file);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("PowerBlock Old can not be automatically converted to this version of the product."),
              std::string::npos)
        << messages[0];
    PowerBlockData* pBlock = BlockOfSymbol(Find("Old", TYPE_POWERBLOCK));
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock->FuncType, pEntry->NewType);
    EXPECT_EQ(pBlock->X, 5);
}

// Saved for a 6.07 server, a program differs from its current save in the
// version tag only: no block type has a definition of its own for 6.07.
TEST_F(BinaryFileTest, ASaveForASixPointZeroSevenServerChangesOnlyTheVersionTag)
{
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    int error = 0;
    for (int t : {393, 394, 402, 405, 411, 413})
        ASSERT_NE(ZelCreatePowerBlock(t, ("B" + std::to_string(t)).c_str(), &error, nullptr), 0u) << t;
    auto save = [&] {
        std::stringstream stream;
        FILE* file = std::fopen(m_path, "w+b");
        EXPECT_EQ(WriteProgramModel(m_pProgram, file, &stream, REPORT_STOP), 0);
        std::fclose(file);
        SetRecordStream(nullptr);
        return stream.str();
    };
    const std::string current = save();
    ASSERT_NE(current.find("[B405,405,"), std::string::npos) << current;
    ZelUpdatePowerblockDefinitions("1.07");
    const std::string older = save();
    ResetTargetVersion();
    std::string expected = current;
    const size_t at = expected.find("[ZELV8.03,]");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, 11, "[ZELV6.07,]");
    EXPECT_EQ(older, expected);
}

// An allocation that fails at any step of a read of each version ends the
// read with "out of memory" or gets over it; the next read gives the program
// back whole, with nothing left registered.
TEST_F(BinaryFileTest, AllocationFailuresAtEveryStepEndCleanly)
{
    for (const char* tag : {"ZELV1.40", "ZELV2.01", "ZELV3.00"}) {
        SCOPED_TRACE(tag);
        const std::string bytes = BuildProgram(tag, "Done");
        ASSERT_EQ(ReadExport(bytes), 0);
        const size_t handles = LiveHandleCount();
        for (unsigned n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            std::string log;
            FailNthAllocation(n);
            const int result = ReadExport(bytes, &log);
            const bool failed = PlannedAllocationFailed();
            FailNthAllocation(0);
            if (result != 0) {
                EXPECT_TRUE(failed);
                EXPECT_TRUE(result == -10 || result == -2) << result;
                EXPECT_EQ(log, "ERROR: Out of memory\n");
            }
            ASSERT_EQ(ReadExport(bytes), 0);
            EXPECT_EQ(LiveHandleCount(), handles);
            if (!failed || HasFailure())
                break;
            ASSERT_LT(n, 100000u);
        }
    }
}

// Every fixture cut at every length, and with single bytes flipped at
// random: each read ends, with a clean code, and nothing is read or written
// out of bounds (the reads run to their end without a fault).
TEST_F(BinaryFileTest, CutAndFlippedFilesEndCleanly)
{
    DialogDriver driver;  // a flipped file may show a box: it is answered
    std::mt19937 random(16);
    for (const char* tag : {"ZELV1.40", "ZELV1.50", "ZELV2.01", "ZELV2.50", "ZELV2.90", "ZELV3.00"}) {
        SCOPED_TRACE(tag);
        const std::string bytes = BuildProgram(tag, "Done");
        FILE* file = std::fopen(m_path, "w+b");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
        for (size_t length = bytes.size(); length-- > 0;) {
            ASSERT_EQ(_chsize(_fileno(file), static_cast<long>(length)), 0);
            const int result = ReadModel(file);
            ASSERT_TRUE(result == ZEL_E_BAD_FILE || result == ZEL_E_NO_MEMORY) << "cut at " << length << ": " << result;
        }
        std::fclose(file);
        for (int round = 0; round < 400; ++round) {
            std::string damaged = bytes;
            const size_t at = 8 + random() % (damaged.size() - 8);
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
            WriteFile(damaged);
            file = std::fopen(m_path, "rb");
            const int result = ReadModel(file);
            std::fclose(file);
            // A block whose type a flip changed may meet a refused
            // conversion, which the report (told to stop) ends the read at.
            ASSERT_TRUE(result == 0 || result == ZEL_E_BAD_FILE || result == ZEL_E_NO_MEMORY || result == LOAD_STOPPED)
                << "flipped at " << at << ": " << result;
        }
    }
}

}  // namespace
