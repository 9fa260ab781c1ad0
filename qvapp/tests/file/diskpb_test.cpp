// The block section of the program file: the lines each block is written
// as, a program's blocks read back field by field into a fresh program with
// the symbols the symbol section would have made, the conversion of blocks
// of older files, and damaged input read to a clean result every time.
#include <qvtest/designfile.h>
#include <qvtest/dialogdriver.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "blocktest.h"
#include "catalogue/vertab2.h"
#include "dialogs/lsmsgids.h"
#include "file/disk.h"
#include "model/cvtype.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/handles.h"
#include "record/qvvlstyp.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

std::string Repeat(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

// A block-table line of zeros.
std::string ZeroTable(int count)
{
    std::string line = "(";
    for (int i = 0; i < count; ++i)
        line += "0,";
    return line + ")";
}

const char kEmptyField[] = "<2,0,0,0,0,0,,>";

// An older type of the library layout whose table the editor library does
// not serve and whose blocks no change entry converts.
int OlderType()
{
    for (int type = 0; type < BLOCK_TYPE_COUNT; ++type) {
        const PowerBlockDef& entry = BlockTypeTable[type];
        if (entry.CodeName != nullptr && entry.FieldTableId != 0 && GetTypeVerifyTable(type) == nullptr &&
            entry.ChangeList == nullptr && entry.DataLayout == LibraryLayout)
            return type;
    }
    return -1;
}

// A type whose blocks in a file of the version are converted to a type that
// has no field table; its blocks were written in the library layout, their
// values taken as they stand.
int TypeConvertedWithoutTable(float version)
{
    for (int type = 0; type < BLOCK_TYPE_COUNT; ++type) {
        const BlockChange* entry = FindBlockChangeFrom(BlockTypeTable[type].ChangeList, version);
        if (entry != nullptr && entry->OldTable == UnknownOldTable && entry->OldLayout == LibraryLayout &&
            GetTypeVerifyTable(entry->NewType) == nullptr)
            return type;
    }
    return -1;
}

class BlockFileTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        m_pWasStream = GetRecordStream();
        GetCurrentDirectoryA(MAX_PATH, m_was);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "qvpb" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_folder.c_str(), nullptr);
        SetCurrentDirectoryA(m_folder.c_str());
        m_mode = REPORT_GO_ON;
    }
    void TearDown() override
    {
        m_fresh.reset();
        SetRecordStream(m_pWasStream);
        SetCurrentDirectoryA(m_was);
        DeleteFileA((m_folder + LOAD_SAVE_LOG).c_str());
        RemoveDirectoryA(m_folder.c_str());
        SetCurrentProgram(m_pProgram);
        BlockTest::TearDown();
    }

    static Symbol* AddTo(TProgram* p, const char* name, int type, int scope = 3)
    {
        TProgram::DisableSymbolPageCheck off(p);
        Symbol record;
        InitSymbol(&record, name, 1, type, 1, 0, scope, 0, 0);
        SetSymbolStructFlag(&record, type);
        return AddSymbolNode(&record, type, 1, p, nullptr);
    }

    // What the symbol section gives both programs: variables, a user
    // structure, the page with its parameter, and every block symbol.
    static void AddSymbols(TProgram* p)
    {
        ASSERT_NE(AddTo(p, "Count", 3), nullptr);
        Symbol* arr = AddTo(p, "Arr", 3);
        ASSERT_NE(arr, nullptr);
        arr->ArraySize = 5;
        ASSERT_NE(AddTo(p, "Hello", TYPE_VOICE_SENTENCE), nullptr);
        StructType* acc = NewStructureType("Account", 0, 0, p, 0);
        ASSERT_NE(acc, nullptr);
        ASSERT_EQ(InsertMemberAt(0, &acc->FstMem, NewStructMember("Total", 3, 1, acc)), 0);
        ASSERT_NE(AddTo(p, "Acc", acc->TypeNum), nullptr);
        Symbol* page = AddTo(p, "Sub", TYPE_PAGE, 0);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(CreatePageRecord(page, PAGE_ORDINARY, p));
        ASSERT_NE(AddTo(p, "Sub$P1", 3, 2), nullptr);
        PageParmEdit edit;
        InitPageParmEdit(&edit, page);
        ASSERT_EQ(AddPageParameter(&edit, "P1", 3, 0, 2, p), 0);
        TProgram::DisableSymbolPageCheck off(p);
        for (const char* name : {"T1", "M1", "Call1", "Cust1", "Old1", "Sub$Out"})
            ASSERT_NE(AddBlockSymbol(name, p), nullptr) << name;
    }

    void SetText(PowerBlockData* b, int i, const char* text)
    {
        EntryControl c = Bind(b);
        EXPECT_EQ(SetEntryText(&c, i, text), 1) << b->Name << " field " << i << " " << text;
    }

    // Blocks of every kind on the fixture's program.
    void BuildSource()
    {
        AddSymbols(m_pProgram);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        // Thru-Dial: a voice sentence, constants, exits, a check box, a radio group.
        PowerBlockData* t1 = Attach("T1", 405);
        t1->X = 10;
        t1->Y = 20;
        t1->Finished = 1;
        t1->Selected = 1;
        t1->LineMask = 5;
        SetText(t1, 0, "Hello");
        SetText(t1, 1, "'6");
        SetText(t1, 2, "'0");
        SetText(t1, 3, "M1");
        SetText(t1, 4, "Call1");
        SetText(t1, 8, "1");
        SetText(t1, 9, "3");
        // Menu with some exits, a voice sentence and constants from its defaults.
        PowerBlockData* m1 = Attach("M1", 402);
        SetText(m1, 0, "T1");
        SetText(m1, 12, "Cust1");
        SetText(m1, 14, "Hello");
        SetText(m1, 19, "0");
        // A call of page Sub: its parameter gets a constant, its exit a block.
        PowerBlockData* call = Attach("Call1", SUPERBLOCK_TYPE, "Sub");
        // End Block of Sub: the page's exit "Out".
        PowerBlockData* out = Attach("Sub$Out", 181, "Out");
        ASSERT_NE(out, nullptr);
        PageParmEdit edit;
        InitPageParmEdit(&edit, FindSymbol("Sub", TYPE_PAGE, m_pProgram));
        ASSERT_EQ(AddPageParameter(&edit, "Out", -1, 0, 2, m_pProgram), 0);
        SetText(call, 0, "'5");
        SetText(call, 1, "M1");
        // A custom PowerBlock call with its exit.
        PowerBlockData* cust = Attach("Cust1", CUSTOM_BLOCK_TYPE, "MyCustom");
        cust->X = 7;
        SetText(cust, 0, "T1");
        // An older type whose table the editor library does not serve: the
        // generic table its values were read with.
        PowerBlockData* old = Attach("Old1", OlderType());
        old->Tab = MakeGenericVerifyTable(4, 80);
        ASSERT_NE(old->Tab, nullptr);
        SetText(old, 0, "Acc.Total");
        QvCPtr<void> hello(std::calloc(20, 1));
        std::strcpy(static_cast<char*>(hello.get()), "hello, world~");
        ASSERT_TRUE(SetSlotConstant(SlotAt(old, 98), std::move(hello), TYPE_STRING, m_pProgram));
        SetText(old, 3, "Arr[2]");
        for (int i = 0; i < 40; ++i)
            old->Data[i] = static_cast<uint8_t>(i * 7);
        ForEachBlock(m_pProgram, [&](PowerBlockData* b) { CheckBlockComplete(b, m_pProgram); });
    }

    PowerBlockData* Attach(const char* name, int type, const char* second = nullptr)
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol* s = FindSymbol(name, TYPE_POWERBLOCK, m_pProgram);
        EXPECT_NE(s, nullptr) << name;
        if (s == nullptr)
            return nullptr;
        PowerBlockData* b = AttachBlockData(s, type, m_pProgram);
        if (second != nullptr) {
            EXPECT_TRUE(SetBlockComment(b, second, BLOCK_COMMENT_SIZE, m_pProgram));
        }
        ++m_pProgram->m_nBlockCount;
        return b;
    }

    template <class F>
    static void ForEachBlock(TProgram* p, F f)
    {
        ForEachSymbolNode(*p->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* s) {
            if (!s->Deleted && s->Variable != nullptr)
                f(static_cast<PowerBlockData*>(s->Variable));
        });
    }

    std::string Write(TProgram* p)
    {
        std::stringstream out;
        SetRecordStream(&out);
        ModelFileContext context(p, m_mode, &out);
        EXPECT_EQ(WritePowerBlocksSection(context), 0);
        SetRecordStream(m_pWasStream);
        return out.str();
    }

    // A new program with the symbols, made current, as the reader finds it.
    TProgram* Fresh(bool withSymbols = true)
    {
        m_fresh.reset();
        m_fresh.reset(new TProgram(nullptr, nullptr, g_Model.pModelModule));
        if (withSymbols)
            AddSymbols(m_fresh.get());
        return m_fresh.get();
    }

    int Read(TProgram* p, const std::string& text, double version = 8.03)
    {
        std::stringstream in(text);
        SetRecordStream(&in);
        ModelFileContext context(p, m_mode, &in);
        p->m_fFileVersion = version;
        SetLayoutSwitches(context, version);
        const int result = ReadPowerBlocksSection(context);
        m_rest.clear();
        for (std::string line; std::getline(in, line);)
            m_rest.push_back(line);
        SetRecordStream(m_pWasStream);
        return result;
    }

    static PowerBlockData* BlockOf(TProgram* p, const char* name)
    {
        TProgram::DisableSymbolPageCheck off(p);
        Symbol* s = FindSymbol(name, TYPE_POWERBLOCK, p);
        return s != nullptr ? static_cast<PowerBlockData*>(s->Variable) : nullptr;
    }

    static std::vector<std::string> FieldTexts(TProgram* p, PowerBlockData* b)
    {
        std::vector<std::string> texts;
        EntryControl c;
        InitEntryControl(&c, b, 0, nullptr, 0, p);
        for (int i = 0; c.table != nullptr && c.table[i].Name[0] != '\0'; ++i) {
            char text[300] = "";
            GetEntryText(&c, i, text, sizeof text);
            texts.push_back(text);
        }
        return texts;
    }

    // Every live block symbol carries its block.
    static void ExpectEveryBlockSymbolHasData(TProgram* p)
    {
        ForEachSymbolNode(*p->GetTypeRoot(TYPE_POWERBLOCK), [&](Symbol* s) {
            if (!s->Deleted) {
                EXPECT_NE(s->Variable, nullptr) << s->Name;
            }
        });
    }

    std::unique_ptr<TProgram> m_fresh;
    std::vector<std::string> m_rest;  // the lines the reader left
    std::string m_folder;
    int16_t m_mode = REPORT_GO_ON;  // of the next write or read

private:
    std::iostream* m_pWasStream = nullptr;
    char m_was[MAX_PATH] = {};
};

TEST_F(BlockFileTest, CustomCallLinesAsWritten)
{
    BuildSource();
    const std::vector<std::string> lines = Lines(Write(m_pProgram));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "{PowerBlocks}");
    EXPECT_EQ(lines.back(), "{EndofPowerBlocks}");
    size_t at = 0;
    while (at < lines.size() && lines[at].rfind("[Cust1,", 0) != 0)
        ++at;
    ASSERT_LT(at + 28, lines.size());
    std::vector<std::string> expected = {"[Cust1,-100,0,7,0,0,0,0,0,MyCustom,0,0,0,0,]", ZeroTable(12),
                                         "<1,0,0,0,0,34,T1,>"};
    for (int i = 1; i < 25; ++i)
        expected.push_back(kEmptyField);
    expected.push_back(ZeroTable(6));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + at, lines.begin() + at + expected.size()), expected);
}

TEST_F(BlockFileTest, SuperBlockCallAndConstantLines)
{
    BuildSource();
    const std::vector<std::string> lines = Lines(Write(m_pProgram));
    size_t at = 0;
    while (at < lines.size() && lines[at].rfind("[Call1,", 0) != 0)
        ++at;
    ASSERT_LT(at + 44, lines.size());
    EXPECT_EQ(lines[at], "[Call1,-101,0,0,0,0,0,0,0,Sub,0,0,0,0,]");
    EXPECT_EQ(lines[at + 1], ZeroTable(40));
    // Parameter P1 holds the constant 5 (a whole number of its type 3), the
    // exit Out refers to M1, the other 38 slots are empty.
    EXPECT_EQ(lines[at + 2], "<2,0,1,3,0,0,,>");
    EXPECT_EQ(lines[at + 3], "<5,>");
    EXPECT_EQ(lines[at + 4], "<1,0,0,0,0,34,M1,>");
    for (int i = 5; i < 43; ++i)
        EXPECT_EQ(lines[at + i], kEmptyField) << i;
    EXPECT_EQ(lines[at + 43], ZeroTable(20));
    // The older block's text constant keeps its comma and its final "~".
    bool found = false;
    for (const std::string& line : lines)
        found = found || line == "<hello~, world~~,,>";
    EXPECT_TRUE(found);
}

TEST_F(BlockFileTest, BlocksReadBackFieldByField)
{
    BuildSource();
    const std::string text = Write(m_pProgram);
    TProgram* fresh = Fresh();
    ASSERT_EQ(Read(fresh, text), 0);
    EXPECT_TRUE(m_rest.empty());
    EXPECT_EQ(fresh->m_nBlockCount, 6);
    ExpectEveryBlockSymbolHasData(fresh);
    for (const char* name : {"T1", "M1", "Call1", "Cust1", "Old1", "Sub$Out"}) {
        SCOPED_TRACE(name);
        PowerBlockData* a = BlockOf(m_pProgram, name);
        PowerBlockData* b = BlockOf(fresh, name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->FuncType, a->FuncType);
        EXPECT_EQ(b->X, a->X);
        EXPECT_EQ(b->Y, a->Y);
        EXPECT_EQ(b->Finished, a->Finished);
        EXPECT_EQ(b->Selected, 0);
        EXPECT_EQ(b->LineMask, a->LineMask);
        EXPECT_EQ(b->JustGotosLeft, a->JustGotosLeft);
        const char* ca = GetBlockComment(a);
        const char* cb = GetBlockComment(b);
        EXPECT_STREQ(cb != nullptr ? cb : "", ca != nullptr ? ca : "");
        EXPECT_EQ(FieldTexts(fresh, b), FieldTexts(m_pProgram, a));
        // The raw bytes before the first slot of every layout here.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(b->Data), 24), std::string(reinterpret_cast<char*>(a->Data), 24));
    }
    // The older block has its generic table again, with its four values.
    PowerBlockData* old = BlockOf(fresh, "Old1");
    ASSERT_NE(old->Tab, nullptr);
    EXPECT_EQ(CountVerifyFields(old->Tab), 4);
    EXPECT_EQ(FieldTexts(fresh, old)[0], "Acc.Total");
    // The End Block gave its page the exit again: the call's table is P1, Out.
    const VerifyField* table = GetBlockVerifyTable(SUPERBLOCK_TYPE, BlockOf(fresh, "Call1"), fresh);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(CountVerifyFields(table), 2);
    EXPECT_STREQ(table[0].Name, "P1");
    EXPECT_STREQ(table[1].Name, "Out");
    EXPECT_EQ(FieldTexts(fresh, BlockOf(fresh, "Call1")), (std::vector<std::string>{"'5", "M1"}));
    // Reading counts no references: the counts are the symbol records'.
    TProgram::DisableSymbolPageCheck off(fresh);
    EXPECT_EQ(FindSymbol("M1", TYPE_POWERBLOCK, fresh)->RefCnt, 0);
    EXPECT_EQ(FindSymbol("Hello", TYPE_VOICE_SENTENCE, fresh)->RefCnt, 0);
    // A resave writes back exactly what was read.
    EXPECT_EQ(Write(fresh), text);
}

// A block of an older type whose table is not known keeps every value it was
// read with under a generic table, in a file of one value per slot as in a
// file of one value per field, and a save gives every value back.
TEST_F(BlockFileTest, AnOldTypeWithoutATableKeepsEveryValueAtEveryVersion)
{
    const int type = OlderType();
    ASSERT_GE(type, 0);
    for (const double version : {2.50, 3.10, 4.03}) {
        SCOPED_TRACE(version);
        std::string body = "{PowerBlocks}\n[Old1," + std::to_string(type) + ",0,0,0,0,0,0,0,,0,0,0,0,]\n";
        int slots = 0;
        for (const LayoutRun* run = BlockLayout(type); run->Kind != RUN_END; ++run) {
            if (run->Kind == RUN_BYTES) {
                body += ZeroTable(run->Length / 2) + "\n";
            } else if (run->Kind == RUN_SLOTS) {
                // One value per slot before 3.12; from then on the values
                // written, here the first two.
                slots = version < 3.12 ? run->Length : 2;
                body += "<2,0,1,3,0,0,,>\n<77,>\n";
                for (int k = 1; k < slots; ++k)
                    body += std::string(kEmptyField) + "\n";
            }
        }
        body += "{EndofPowerBlocks}\n";
        TProgram* p = Fresh(false);
        ASSERT_NE(AddBlockSymbol("Old1", p), nullptr);
        ASSERT_EQ(Read(p, body, version), 0);
        PowerBlockData* b = BlockOf(p, "Old1");
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->Tab, nullptr) << "a generic table of the values read";
        EXPECT_EQ(CountVerifyFields(b->Tab), std::min<int>(slots, MAX_GENERIC_FIELDS));
        const std::string text = Write(p);
        EXPECT_NE(text.find("<2,0,1,3,0,0,,>\n<77,>\n"), std::string::npos) << text;
    }
}

TEST_F(BlockFileTest, MemberFoundByNameAndDroppedMembers)
{
    const std::string body = "{PowerBlocks}\n[Old1," + std::to_string(OlderType()) + ",0,0,0,0,0,0,0,,0,0,0,0,]\n" + ZeroTable(40) +
                             "\n<1,1,0,0,0,100,Acc.Total,>\n<1,3,0,0,0,55,Addr.PrimaryDN,>\n" + ZeroTable(20) +
                             "\n{EndofPowerBlocks}\n";
    struct Row {
        double version;
        bool kept;
    } rows[] = {{4.02, false}, {4.03, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        TProgram* p = Fresh(false);
        // Total is the second member here, so its number differs from the line's.
        StructType* s = NewStructureType("Ledger", 0, 0, p, 0);
        ASSERT_EQ(InsertMemberAt(0, &s->FstMem, NewStructMember("Other", 3, 1, s)), 0);
        ASSERT_EQ(InsertMemberAt(1, &s->FstMem, NewStructMember("Total", 3, 1, s)), 0);
        ASSERT_EQ(s->TypeNum, 100);
        ASSERT_NE(AddTo(p, "Acc", s->TypeNum), nullptr);
        ASSERT_NE(AddTo(p, "Addr", 55), nullptr);
        ASSERT_NE(AddBlockSymbol("Old1", p), nullptr);
        ASSERT_EQ(Read(p, body, row.version), 0);
        PowerBlockData* b = BlockOf(p, "Old1");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(SlotAt(b, 80)->StructMemNum, FindMemberNumber(100, "Total", p));
        ASSERT_EQ(FieldTexts(p, b).size(), 2u) << "a generic table of the two values read";
        EXPECT_EQ(FieldTexts(p, b)[0], "Acc.Total");
        const SymbolRef* addr = SlotAt(b, 98);
        EXPECT_EQ(addr->SymbolPtr != 0, row.kept);
        EXPECT_EQ(addr->StructMemNum, row.kept ? 3 : 0);
    }
}

TEST_F(BlockFileTest, TypeIdsOfOldFilesAreShifted)
{
    struct Row {
        double version;
        int written;
        int read;
    } rows[] = {{4.01, 370, 381}, {4.01, 391, 404}, {5.01, 392, 393}, {5.01, 391, 391}, {8.03, 391, 391}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.version << " " << row.written);
        TProgram* p = Fresh(false);
        ASSERT_NE(AddBlockSymbol("B", p), nullptr);
        // Whatever its layout asks for, each line is taken and passed over.
        const std::string text = "{PowerBlocks}\n[B," + std::to_string(row.written) +
                                 ",0,0,0,0,0,0,0,,0,0,0,0,]\n" + Repeat("x", 100) + "{EndofPowerBlocks}\n";
        ASSERT_EQ(Read(p, text, row.version), 0);
        EXPECT_TRUE(m_rest.empty());
        PowerBlockData* b = BlockOf(p, "B");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->FuncType, row.read);
    }
}

TEST_F(BlockFileTest, MenuOf607IsConverted)
{
    TProgram* p = Fresh(false);
    TProgram::DisableSymbolPageCheck off(p);
    for (const char* name : {"M", "B1", "B2", "R"})
        ASSERT_NE(AddBlockSymbol(name, p), nullptr);
    FindSymbol("R", TYPE_POWERBLOCK, p)->RefCnt = 1;
    ASSERT_NE(AddTo(p, "Hello", TYPE_VOICE_SENTENCE), nullptr);
    // The 6.07 Menu wrote 22 values: its 21 fields and the Rotary exit (slot 19).
    std::string text = "{PowerBlocks}\n[M,402,0,3,4,1,0,0,0,,0,0,0,0,]\n(1,1,";
    for (int i = 2; i < 40; ++i)
        text += "0,";
    text += ")\n<1,0,0,0,0,34,B1,>\n" + Repeat(kEmptyField, 13) + "<1,0,0,0,0,35,Hello,>\n" +
            Repeat(kEmptyField, 4) + "<1,0,0,0,0,34,R,>\n" + Repeat(kEmptyField, 2) + ZeroTable(20) + "\n";
    for (const char* name : {"B1", "B2", "R"})
        text += std::string("[") + name + ",408,0,0,0,0,0,0,0,,0,0,0,0,]\n" + ZeroTable(40) + "\n" + kEmptyField +
                "\n" + ZeroTable(20) + "\n";
    text += "{EndofPowerBlocks}\n";
    ASSERT_EQ(Read(p, text, 6.07), 0);
    PowerBlockData* m = BlockOf(p, "M");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->FuncType, 402);
    EXPECT_EQ(m->X, 3);
    const std::vector<std::string> fields = FieldTexts(p, m);
    ASSERT_EQ(fields.size(), 24u);
    EXPECT_EQ(fields[0], "B1");
    EXPECT_EQ(fields[14], "Hello");
    EXPECT_EQ(fields[19], "1");
    EXPECT_EQ(fields[21], "0") << "a new check box keeps its default";
    EXPECT_EQ(fields[23], "R") << "the Rotary exit";
    // The count the symbol record gave stays: the converted block holds the
    // reference the old one held.
    EXPECT_EQ(FindSymbol("R", TYPE_POWERBLOCK, p)->RefCnt, 1);
    EXPECT_EQ(Lines(Write(p)).size(), Lines(text).size() + 2) << "written back as the current 24 values";
}

TEST_F(BlockFileTest, RefusedConversionIsReported)
{
    const std::string text = "{PowerBlocks}\n[Old,302,0,0,0,0,0,0,0,,0,0,0,0,]\n" + ZeroTable(40) +
                             "\n<2,0,1,3,0,0,,>\n<7,>\n" + kEmptyField + "\n" + ZeroTable(20) +
                             "\n{EndofPowerBlocks}\n";
    struct Row {
        int button;
        int result;
    } rows[] = {{IDOK, 0}, {IDCANCEL, LOAD_STOPPED}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        TProgram* p = Fresh(false);
        ASSERT_NE(AddBlockSymbol("Old", p), nullptr);
        DialogDriver driver;
        std::vector<std::string> messages;
        driver.OnDialog([&](HWND hDlg, const BoxRecord&) {
            messages.push_back(DialogDriver::WindowText(GetDlgItem(hDlg, IDC_LS_MESSAGE)));
            return row.button;
        });
        m_mode = REPORT_ASK;
        EXPECT_EQ(Read(p, text, 8.02), row.result);
        m_mode = REPORT_GO_ON;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("Old.  This block has encountered an error."), std::string::npos) << messages[0];
        if (row.result == 0) {
            PowerBlockData* b = BlockOf(p, "Old");
            ASSERT_NE(b, nullptr) << "kept with its new type's defaults";
            EXPECT_EQ(b->FuncType, 302);
            EXPECT_TRUE(m_rest.empty());
        }
    }
}

// A block converted while reading to a type without a field table kept its
// second name and that name's handle after the program was cleared.
TEST_F(BlockFileTest, ABlockConvertedToATypeWithoutATableIsFreedWhole)
{
    const int type = TypeConvertedWithoutTable(4.09f);
    ASSERT_GE(type, 0);
    const std::string text =
        "{VERSION}\n[ZELV4.09,]\n{EndofVersion}\n{Symbols}\n[0,Old,1,34,0,0,0,0,0,0,1,0,0,0,]\n"
        "{EndofSymbols}\n{PowerBlocks}\n[Old," +
        std::to_string(type) + ",0,0,0,0,0,0,0,Second name,0,0,0,0,]\n" + ZeroTable(40) + "\n" + kEmptyField + "\n" +
        ZeroTable(20) + "\n{EndofPowerBlocks}\n";
    auto readAndClear = [&](bool check) {
        std::stringstream stream(text);
        FILE* file = qvtest::DesignFile();
        EXPECT_EQ(ReadProgramInto(m_pProgram, file, &stream, REPORT_GO_ON, nullptr), 0);
        SetRecordStream(nullptr);
        if (check) {
            PowerBlockData* b = BlockOf(m_pProgram, "Old");
            ASSERT_NE(b, nullptr) << "kept, reported as not converted";
            EXPECT_EQ(GetBlockVerifyTable(b->FuncType, b, m_pProgram), nullptr);
            EXPECT_STREQ(GetBlockComment(b), "Second name");
        }
        ClearProgram(m_pProgram);
    };
    readAndClear(true);
    for (int i = 0; i < 20; ++i)
        readAndClear(false);
    const size_t handles = LiveHandleCount();
    const size_t bytes = modeltest::HeapBytesInUse();
    const int reads = 1000;
    for (int i = 0; i < reads; ++i)
        readAndClear(false);
    EXPECT_EQ(LiveHandleCount(), handles);
    const long long grown = static_cast<long long>(modeltest::HeapBytesInUse()) - static_cast<long long>(bytes);
    EXPECT_LT(grown, 8LL * reads) << "bytes left behind by " << reads << " reads";
}

// A call of a page that the file does not have kept its second name and the
// constants of its slots after the program was cleared.
TEST_F(BlockFileTest, ACallOfAMissingPageIsFreedWhole)
{
    const std::string text = "{PowerBlocks}\n[Call,-101,0,0,0,0,0,0,0,Nowhere,0,0,0,0,]\n" + ZeroTable(40) +
                             "\n<2,0,1,3,0,0,,>\n<7,>\n" + Repeat(kEmptyField, SUPERBLOCK_FILE_SLOTS - 1) +
                             ZeroTable(20) + "\n{EndofPowerBlocks}\n";
    TProgram* p = Fresh(false);
    ClearProgram(p);
    const size_t handles = LiveHandleCount();
    ASSERT_NE(AddBlockSymbol("Call", p), nullptr);
    ASSERT_EQ(Read(p, text), 0);
    PowerBlockData* b = BlockOf(p, "Call");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetBlockVerifyTable(b->FuncType, b, p), nullptr) << "no page, no table";
    EXPECT_NE(SlotConstant(SlotAt(b, FIRST_LIBRARY_SLOT)), nullptr);
    ClearProgram(p);
    EXPECT_EQ(LiveHandleCount(), handles);
}

TEST_F(BlockFileTest, MissingSymbolsAndMissingBlocks)
{
    BuildSource();
    const std::string text = Write(m_pProgram);
    TProgram* p = Fresh(false);
    TProgram::DisableSymbolPageCheck off(p);
    AddSymbols(p);
    FindSymbol("Cust1", TYPE_POWERBLOCK, p)->Deleted = 1;  // its record missing from the symbol section
    ASSERT_NE(AddBlockSymbol("Ghost", p), nullptr);
    ASSERT_EQ(Read(p, text), 0);
    EXPECT_TRUE(m_rest.empty());
    EXPECT_EQ(BlockOf(p, "Cust1"), nullptr) << "dropped: its symbol is missing";
    EXPECT_EQ(FindSymbol("Ghost", TYPE_POWERBLOCK, p), nullptr) << "no block arrived for it";
    ExpectEveryBlockSymbolHasData(p);
    EXPECT_EQ(p->m_nBlockCount, 5);
}

TEST_F(BlockFileTest, LongTextConstantIsCutAndReported)
{
    AddSymbols(m_pProgram);
    PowerBlockData* old = Attach("Old1", 314);
    old->Tab = MakeGenericVerifyTable(2, 80);
    for (int length : {255, 256}) {
        SCOPED_TRACE(length);
        EmptySlot(SlotAt(old, 80), false, m_pProgram);
        ASSERT_TRUE(KeepSlotText(SlotAt(old, 80), std::string(length, 'x').c_str(), m_pProgram));
        for (int16_t mode : {REPORT_GO_ON, REPORT_STOP}) {
            m_mode = mode;
            std::stringstream out;
            SetRecordStream(&out);
            ModelFileContext context(m_pProgram, m_mode, &out);
            const int result = WritePowerBlocksSection(context);
            EXPECT_EQ(result, length > 255 && mode == REPORT_STOP ? LOAD_STOPPED : 0);
            if (result == 0) {
                const std::vector<std::string> lines = Lines(out.str());
                ASSERT_GE(lines.size(), 5u);
                EXPECT_EQ(lines[3], "<2,0,1,0,0,0,,>");
                EXPECT_EQ(lines[4], "<" + std::string(255, 'x') + ",>");
            }
        }
    }
}

// Every prefix of a file, and every line replaced by garbage, reads to a
// clean result; no live block symbol is left without its block.
TEST_F(BlockFileTest, DamagedInputGivesCleanResults)
{
    BuildSource();
    const std::vector<std::string> lines = Lines(Write(m_pProgram));
    for (int16_t mode : {REPORT_GO_ON, REPORT_STOP}) {
        for (size_t n = 0; n <= lines.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " first " << n << " lines");
            TProgram* p = Fresh();
            m_mode = mode;
            const int result = Read(p, Join(lines, n));
            if (n == lines.size()) {
                EXPECT_EQ(result, 0);
            } else if (mode == REPORT_GO_ON) {
                EXPECT_EQ(result, ZEL_E_BAD_FILE);
            } else {
                EXPECT_TRUE(result == ZEL_E_BAD_FILE || result == LOAD_STOPPED) << result;
            }
            if (result == 0)
                ExpectEveryBlockSymbolHasData(p);
        }
    }
    const char* garbage[] = {"garbage", "", "<", "[", "(", "<1,0,0,0,0,34,NoSuchBlock,>", "[X,999,0,,]", "[X,999,0,0,0,0,0,0,0,,0,0,0,0,]",
                             "<2,0,1,20,0,0,,>", "{EndofPowerBlocks}"};
    for (int16_t mode : {REPORT_GO_ON, REPORT_STOP}) {
        for (size_t i = 1; i + 1 < lines.size(); ++i) {
            for (const char* bad : garbage) {
                // A stop ends the read at the first report whatever the line.
                if (mode == REPORT_STOP && bad != garbage[0])
                    continue;
                SCOPED_TRACE(testing::Message() << "mode " << mode << " line " << i << " = " << bad);
                std::vector<std::string> damaged = lines;
                damaged[i] = bad;
                TProgram* p = Fresh();
                m_mode = mode;
                const int result = Read(p, Join(damaged, damaged.size()));
                EXPECT_TRUE(result == 0 || result == LOAD_STOPPED || result == ZEL_E_BAD_FILE) << result;
                if (result == 0) {
                    ExpectEveryBlockSymbolHasData(p);
                    EXPECT_TRUE(m_rest.empty() || std::string(bad) == "{EndofPowerBlocks}");
                }
            }
        }
    }
}

}  // namespace
