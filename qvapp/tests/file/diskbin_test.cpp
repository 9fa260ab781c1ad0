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
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// The switches of a file version, written out again from the layout's own
// description so that the builder does not lean on the reader.
struct Revs {
    int symbol, value, page, voice;
    bool skip;
};

Revs RevsOf(double v)
{
    if (v < 2.0)
        return {1, 1, 1, 1, v >= 1.5};
    if (v <= 2.001)
        return {2, 1, 1, 2, true};
    if (v <= 2.01)
        return {2, 2, 2, 2, true};
    if (v <= 2.02)
        return {3, 3, 3, 2, true};
    if (v <= 2.5)
        return {3, 3, 3, 3, true};
    if (v < 3.08)
        return {3, 3, 3, 4, true};
    return {4, 3, 3, 4, true};
}

// One parameter-table entry as the current descriptor lays it out.
struct TableEntry {
    std::string name;
    int ui = 3, repr = 3, scalar = 3;
    bool exit = false;
    int strSize = 0;
    double minValue = 0, maxValue = 0;
    int blank = 0;
};

// Writes a binary model part as the releases of a version wrote it.
class OldFile {
public:
    explicit OldFile(const char* tag) : m_version(std::atof(tag + 4)), m_revs(RevsOf(m_version))
    {
        Text(tag, 8);
        I16(100);
    }

    const std::string& Bytes() const { return m_bytes; }
    const Revs& Switches() const { return m_revs; }
    double Version() const { return m_version; }

    void I16(int v)
    {
        m_bytes.push_back(static_cast<char>(v & 0xFF));
        m_bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    void I32(int32_t v)
    {
        I16(v & 0xFFFF);
        I16((v >> 16) & 0xFFFF);
    }
    void Text(const std::string& text, size_t size)
    {
        std::string field(size, '\0');
        std::memcpy(&field[0], text.data(), std::min(text.size(), size));
        m_bytes += field;
    }
    void Raw(const std::string& bytes) { m_bytes += bytes; }

    // A symbol image in the length of the version; the links and the data
    // pointer hold stale addresses, as the old writers left them.
    void Symbol(const std::string& name, int type, int size = 1, int scope = 3, int refCnt = 0)
    {
        std::string image(70, '\0');
        auto put16 = [&](size_t at, int v) {
            image[at] = static_cast<char>(v & 0xFF);
            image[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        for (size_t i = 0; i < 10; ++i)
            image[i] = static_cast<char>(0xA0 + i);
        std::memcpy(&image[10], name.data(), std::min<size_t>(name.size(), 32));
        put16(42, size);
        put16(44, type);
        put16(46, 0);
        put16(48, 0);
        put16(50, 1);
        put16(52, refCnt);
        put16(58, 0);
        put16(60, 0x1234);
        put16(62, 0x5678);
        put16(64, scope);
        put16(66, 1);
        put16(68, 0);
        static const size_t sizes[] = {0, 64, 66, 68, 70};
        m_bytes += image.substr(0, sizes[m_revs.symbol]);
    }
    void EndSymbols() { Symbol("", 0); }

    void Data(const std::string& bytes)
    {
        I16(static_cast<int>(bytes.size()));
        Raw(bytes);
    }

    // A page's table in the entry size of the version, ended by an empty entry.
    void PageTable(const std::vector<TableEntry>& entries)
    {
        std::string table;
        for (size_t i = 0; i <= entries.size(); ++i) {
            std::string e(102, '\0');
            if (i < entries.size()) {
                const TableEntry& t = entries[i];
                std::memcpy(&e[0], t.name.data(), t.name.size());
                e[32] = static_cast<char>(t.ui);
                e[33] = static_cast<char>(t.repr);
                e[34] = static_cast<char>(t.scalar);
                e[36] = '\x11';  // a form control's address
                e[42] = '\x77';  // an offset the reader sets anew
                e[44] = '\x08';
                e[60] = static_cast<char>(t.strSize);
                std::memcpy(&e[62], &t.minValue, 8);
                std::memcpy(&e[70], &t.maxValue, 8);
                e[80] = static_cast<char>(t.blank);
                if (t.exit)
                    e[83] = '\x44';
                e[88] = '\x55';  // a change table's address
                e[94] = '\x66';  // a default's address
                e[98] = '\x67';
            }
            if (m_revs.page >= 3) {
                table += e;
            } else {
                // Without the two words at 56: the rest four bytes earlier.
                std::string old = e.substr(0, 56) + e.substr(60, 38);
                if (m_revs.page == 2)
                    old += e.substr(98, 4);
                table += old;
            }
        }
        Data(table);
    }

    void Component(int type, int pathVar, const std::string& path, const std::string& comment, int media = 0)
    {
        I16(type);
        I16(pathVar);
        if (m_revs.voice >= 4)
            I16(media);
        Text(path, m_revs.voice >= 3 ? 128 : 48);
        if (m_revs.voice >= 2) {
            if (comment.empty()) {
                I16(0);
            } else {
                I16(static_cast<int>(comment.size() + 1));
                Text(comment, comment.size() + 1);
            }
        }
    }
    // An item; a variable's name for a variable offset or length.
    void TextItem(const std::string& text, int32_t offset, const std::string& lengthVariable)
    {
        I16(0);
        Text(text, m_revs.voice >= 3 ? 128 : 48);
        NumberOrName(offset, "");
        NumberOrName(0, lengthVariable);
    }
    void VariableItem(const std::string& reference, int32_t offset, int32_t length)
    {
        I16(1);
        if (m_revs.voice >= 3)
            Reference(reference);
        else
            Text(reference, 48);
        NumberOrName(offset, "");
        NumberOrName(length, "");
    }
    void EndItems() { I16(-555); }
    void EndSentence()
    {
        I16(-555);
        I16(0);
    }

    // Field values: a reference, a constant, or nothing.
    void Reference(const std::string& text)
    {
        I16(1);
        SlotImage(0);
        if (m_revs.value == 1) {
            Text(text, 32);
        } else {
            I16(static_cast<int>(text.size() + 1));
            Text(text, text.size() + 1);
        }
    }
    void Constant(int type, const std::string& bytes)
    {
        I16(2);
        SlotImage(type);
        Data(bytes);
    }
    void NoValue() { Constant(0, ""); }

    // The header of a block and, for its kinds, its second name.
    void Block(const std::string& name, int type, int x, int y, const std::string& secondName = "")
    {
        std::string h(134, '\0');
        std::memcpy(&h[0], name.data(), name.size());
        auto put16 = [&](size_t at, int v) {
            h[at] = static_cast<char>(v & 0xFF);
            h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
        };
        put16(32, type);
        put16(34, 1);
        put16(36, x);
        put16(38, y);
        put16(48, 0x4321);  // stale pointers
        put16(52, 0x8765);
        put16(58, 1);
        Raw(h);
        if (type == -100 || type == 181 || type == -101)
            Text(secondName, m_version >= 3.0 ? 86 : 30);
    }
    void SkipCount(const std::string& junk)
    {
        if (!m_revs.skip)
            return;
        I16(static_cast<int>(junk.size()));
        Raw(junk);
    }
    void EndBlocks() { Raw(std::string(134, '\0')); }

private:
    void SlotImage(int constType)
    {
        I32(0x0BADF00D);  // the symbol's address then
        I16(0);
        I32(0x0BADF00D);
        I16(constType);
        if (m_revs.value >= 3) {
            I32(0x0BADF00D);
            I16(0);
        }
    }
    void NumberOrName(int32_t number, const std::string& name)
    {
        if (name.empty()) {
            I16(0);
            I32(number);
        } else {
            I16(1);
            Text(name, 32);
        }
    }

    double m_version;
    Revs m_revs;
    std::string m_bytes;
};

const std::string kRaw24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
const std::string kRaw12 = "abcdefghijkl";

std::string Int32Bytes(int32_t v)
{
    std::string b(4, '\0');
    std::memcpy(&b[0], &v, 4);
    return b;
}

// A program of each kind of content the binary layout has: variables with
// values, a page with its table, a sentence whose component has two items,
// a custom PowerBlock call with its exit, a value and a skip count, and an End Block
// with its second name.
std::string BuildProgram(const char* tag, const std::string& endName)
{
    OldFile f(tag);
    f.Symbol("Count", 3);
    f.Data(Int32Bytes(42));
    f.Symbol("Greeting", 6, 20);
    f.Data(std::string("Hello") + std::string(15, '\0'));
    f.Symbol("Sub", 41, 1, 0);
    f.Data(std::string("\x10\x20\x30\x40\x00\x00", 6));
    TableEntry amount;
    amount.name = "Amount";
    amount.strSize = 12;
    amount.minValue = 1.5;
    amount.maxValue = 99.25;
    amount.blank = 1;
    TableEntry back;
    back.name = "Back";
    back.exit = true;
    back.repr = 2;
    f.PageTable({amount, back});
    f.Symbol("Bill", 34);
    f.Data("");
    f.Symbol("Sub$Bye", 34);
    f.Data("");
    f.Symbol("Welcome", 35, 1, 0);
    f.Component(0, 0, "C:\\VOICE\\", "Say hello");
    f.TextItem("100", 0, "Count");
    f.VariableItem("Count", 5, 7);
    f.EndItems();
    f.EndSentence();
    f.EndSymbols();

    f.Block("Bill", -100, 10, 20, "Billing");
    f.Raw(kRaw24);
    f.Reference("Sub$Bye");
    f.Constant(3, Int32Bytes(7));
    for (int i = 2; i < 25; ++i)
        f.NoValue();
    f.Raw(kRaw12);
    f.SkipCount("xyz");
    f.Block("Sub$Bye", 181, 30, 40, endName);
    f.SkipCount("");
    f.EndBlocks();
    return f.Bytes();
}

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
// box of the older releases is shown, and the file is refused.
TEST_F(BinaryFileTest, APageTableOfMoreThanFiftyEntriesIsRefusedAfterItsBox)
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
    EXPECT_EQ(ReadModel(file), ZEL_E_BAD_FILE);
    std::fclose(file);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Internal Error:  num_entries incorrect");
    EXPECT_EQ(driver.Records()[0].caption, "Error!");
}

// A block whose conversion its change entry refuses stays in the program
// with its new type's defaults; the binary reader says so in a warning.
TEST_F(BinaryFileTest, ARefusedConversionKeepsTheBlockAfterAWarning)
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
    for (const LayoutRun* run = pEntry->OldLayout; run != nullptr && run->Kind != RUN_END; ++run) {
        if (run->Kind == RUN_BYTES)
            f.Raw(std::string(static_cast<size_t>(run->Length), '\0'));
        else if (run->Kind == RUN_SLOTS)
            for (int k = 0; k < run->Length; ++k)
                f.NoValue();
    }
    f.SkipCount("");
    f.EndBlocks();
    WriteFile(f.Bytes());
    DialogDriver driver;
    FILE* file = std::fopen(m_path, "rb");
    EXPECT_EQ(ReadModel(file), 0);
    std::fclose(file);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].caption, "Warning!");
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(driver.Records()[0].text,
              "PowerBlock Old can not be automatically converted to this version of the product.");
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
            ASSERT_TRUE(result == 0 || result == ZEL_E_BAD_FILE || result == ZEL_E_NO_MEMORY)
                << "flipped at " << at << ": " << result;
        }
    }
}

}  // namespace
