// What the readers accept and why they refuse: the binary reader's values at
// the edges of the ranges the text reader takes (what one reader keeps, a
// save and a read by the other give back), the heap after many reads of each
// binary file, and the named reason of every kind of failure.
#include <io.h>
#include <malloc.h>
#include <qvtest/designfile.h>
#include <qvtest/dialogdriver.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/vertab2.h"
#include "file/disk.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/vsent.h"
#include "modeltest.h"
#include "oldfile.h"
#include "record/qvvlstyp.h"
#include "zelapi.h"

namespace {

using namespace oldfile;
using qvtest::DialogDriver;

// Both read helpers end in ReadProgramModel: ReadBinary puts the bytes in the design file and
// passes no stream, while ReadText passes a stringstream. With the fixture's own program each
// clears it first, so the rows of a table can follow one another without the symbols of an earlier
// row counting as duplicates.
class ReadCheckTest : public modeltest::ProgramTest {
protected:
    void SetUp() override
    {
        // The base goes first because the next line hands m_pProgram on as the current program.
        ProgramTest::SetUp();
        SetCurrentProgram(m_pProgram);
        // A folder of this process's own: the shards of the test program
        // run side by side.
        ASSERT_TRUE(m_current.Enter(std::string(TempFolder()) + "readcheck" +
                                    std::to_string(GetCurrentProcessId()) + ".d"));
    }
    void TearDown() override
    {
        // The folder is left before the base's TearDown, the reverse of the order in SetUp.
        m_current.Leave();
        ProgramTest::TearDown();
    }

    static std::string TempFolder()
    {
        char folder[MAX_PATH];
        // GetTempPathA ends the path with a backslash, so SetUp can append the folder's name
        // without a separator: process 1234 gets "readcheck1234.d" inside the temporary folder.
        GetTempPathA(sizeof folder, folder);
        return folder;
    }

    // The binary reader alone on the cleared program, going on at every
    // problem: its result and reason.
    int ReadBinary(const std::string& bytes, ReadReason* pReason = nullptr)
    {
        FILE* file = qvtest::DesignFile();
        std::rewind(file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // The bytes may still be in the stdio buffer, and _chsize works on the descriptor below
        // it, so they are flushed before the size is set.
        std::fflush(file);
        // Cuts off what a longer image may have left behind. Without this a short file would run
        // on into old bytes, and the rows that expect CutShort would not see an end.
        _chsize(_fileno(file), static_cast<long>(bytes.size()));
        // A stream opened for update must be repositioned between writing and reading, and the
        // reader has to begin at the version tag.
        std::rewind(file);
        ClearProgram(m_pProgram);
        // The guard object has to stay alive through the read on the next line, so it is a named
        // local and not a temporary.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        return ReadProgramModel(m_pProgram, file, nullptr, REPORT_GO_ON, pReason);
    }

    // A null pProgram means the fixture's program, which is cleared first; a program passed in is
    // read into as it stands. A null can therefore not be used to test a read without a program,
    // and that case calls ReadProgramModel itself.
    int ReadText(const std::string& text, ReadReason* pReason = nullptr, TProgram* pProgram = nullptr)
    {
        std::stringstream stream(text);
        if (pProgram == nullptr) {
            pProgram = m_pProgram;
            ClearProgram(pProgram);
        }
        const int result = ReadProgramModel(pProgram, qvtest::DesignFile(), &stream, REPORT_GO_ON, pReason);
        // The stream is a local of this function, so the record stream is reset before it is
        // destroyed.
        SetRecordStream(nullptr);
        return result;
    }

    std::string Save()
    {
        std::stringstream stream;
        EXPECT_EQ(WriteProgramModel(m_pProgram, qvtest::DesignFile(), &stream, REPORT_STOP), 0);
        SetRecordStream(nullptr);
        return stream.str();
    }

    // What the binary reader kept, saved, reads back through the text reader
    // to the same save.
    void ExpectTextReaderKeepsIt()
    {
        // ReadText clears the program before it reads, so the second save can hold only what the
        // text carried. The two are compared byte for byte, order of the records included, unlike
        // the sorted comparison in the fixed point tests.
        const std::string once = Save();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next row.
        ASSERT_EQ(ReadText(once), 0);
        EXPECT_EQ(Save(), once);
    }

    modeltest::ScratchCurrentFolder m_current;

public:
    // Public because the checks in the row tables are lambdas inside a derived test class that
    // reach the fixture through a ReadCheckTest pointer, and protected members cannot be used
    // through a pointer to the base.
    Symbol* Find(const char* name, int type) { return FindSymbol(name, type, m_pProgram); }
};

// One variable of a 2.50 file with its data bytes.
std::string Variable(int type, int arraySize, const std::string& data)
{
    // The file is put together from two builders, since OldFile::Symbol has no argument for the
    // array size. The first ends with the symbol image, which is patched, and the second supplies
    // everything after it.
    OldFile f("ZELV2.90");
    f.Symbol("Value", type, 1);
    // The image's array size and constant mark, as 3.08 writes them.
    std::string bytes = f.Bytes();
    // A symbol image of 2.90 is 68 bytes long and is the last thing written so far, so this is
    // where it starts. Its last two bytes, at 66 and 67, hold the array size with the low byte
    // first: 22134 is stored as 0x76, 0x56. Another version in the tag can change the image's
    // length and with it this offset.
    const size_t image = bytes.size() - 68;
    bytes[image + 66] = static_cast<char>(arraySize & 0xFF);
    bytes[image + 67] = static_cast<char>((arraySize >> 8) & 0xFF);
    OldFile rest("ZELV2.90");
    rest.Data(data);
    rest.EndSymbols();
    rest.EndBlocks();
    // The second builder wrote a header of its own, an 8-byte tag and a 2-byte number, which is
    // dropped here.
    return bytes + rest.Bytes().substr(10);
}

// A page of a 2.50 file whose value holds the page type.
std::string PageOfType(int pageType)
{
    OldFile f("ZELV2.50");
    f.Symbol("Sub", 41, 1, 0);
    std::string value(6, '\0');
    // The page type is the last word of the six-byte value, low byte first. 24064 becomes 0x00,
    // 0x5E, and -1 becomes two bytes of 0xFF.
    value[4] = static_cast<char>(pageType & 0xFF);
    value[5] = static_cast<char>((pageType >> 8) & 0xFF);
    f.Data(value);
    // A page's value is followed by its table. The empty list still writes one zeroed entry of 102
    // bytes, the one that ends a table.
    f.PageTable({});
    f.EndSymbols();
    f.EndBlocks();
    return f.Bytes();
}

// A custom PowerBlock call whose first slot holds a constant.
std::string CallWithConstant(int constType, const std::string& bytes)
{
    OldFile f("ZELV2.50");
    f.Symbol("Bill", 34);
    f.Data("");
    f.EndSymbols();
    f.Block("Bill", -100, 0, 0, "Billing");
    f.Raw(kRaw24);
    f.Constant(constType, bytes);
    // The layout of this call has 25 slots between its two raw runs. The constant took the first,
    // and the other 24 must be written as empty ones or the bytes after them would be read at the
    // wrong place.
    for (int i = 1; i < 25; ++i)
        f.NoValue();
    f.Raw(kRaw12);
    f.SkipCount("");
    f.EndBlocks();
    return f.Bytes();
}

// A block of the type on Main, its runs empty, as a file of 2.50 holds it
// (in the layout its change entry gives, if any); its symbol only when asked.
std::string BlockOfType(int type, const char* name = "Old", bool withSymbol = true)
{
    OldFile f("ZELV2.50");
    if (withSymbol) {
        f.Symbol(name, 34);
        f.Data("");
    }
    f.EndSymbols();
    f.Block(name, type, 1, 2);
    // The type is checked against the table's size before the table is used. For a type outside it
    // the layout stays null and EmptyData writes nothing, so such a file holds only the header and
    // the skip count.
    const LayoutRun* layout = type >= 0 && type < BLOCK_TYPE_COUNT ? BlockLayout(type) : nullptr;
    if (type >= 0 && type < BLOCK_TYPE_COUNT && BlockTypeTable[type].ChangeList != nullptr) {
        // Where the type's layout has changed since 2.50, the data must be laid out in the old
        // form, as the tag says 2.50; the current layout could have another length.
        if (const BlockChange* e = FindBlockChangeFrom(BlockTypeTable[type].ChangeList, 2.5f))
            layout = e->OldLayout;
    }
    f.EmptyData(layout);
    f.SkipCount("");
    f.EndBlocks();
    return f.Bytes();
}

// A sentence whose variable item, and another item's length, name a voice
// sentence read before it.
std::string ItemsNamingASentence()
{
    OldFile f("ZELV2.50");
    f.Symbol("Count", 3);
    f.Data(Int32Bytes(1));
    // Hello comes before Welcome so that the name is already known when Welcome's items are read.
    f.Symbol("Hello", 35, 1, 0);
    f.Component(0, 0, "C:\\VOICE\\", "");
    f.TextItem("hello", 0, "");
    f.EndItems();
    f.EndSentence();
    f.Symbol("Welcome", 35, 1, 0);
    f.Component(0, 0, "C:\\VOICE\\", "");
    f.VariableItem("Hello", 5, 7);
    f.TextItem("100", 0, "Hello");
    f.VariableItem("Count", 1, 2);
    f.EndItems();
    f.EndSentence();
    f.EndSymbols();
    f.EndBlocks();
    return f.Bytes();
}

// A variable whose name holds a carriage return.
std::string NameWithACarriageReturn()
{
    OldFile f("ZELV2.50");
    f.Symbol("Cr\rLf", 3);
    f.Data(Int32Bytes(1));
    f.EndSymbols();
    f.EndBlocks();
    return f.Bytes();
}

std::string Bytes(const void* p, size_t n)
{
    // Copies the value as it lies in memory. On Windows that is low byte first, the order in which
    // OldFile writes its words.
    return std::string(static_cast<const char*>(p), n);
}

TEST_F(ReadCheckTest, TheBinaryReaderKeepsExactlyWhatTheTextReaderKeeps)
{
    // The infinite value and the one that is no number have the right length for their types, 4
    // and 8 bytes, so these rows are refused for the value and not for the count.
    const float infinite = HUGE_VALF;
    const double notANumber = std::nan("");
    const float small = 2.5f;
    // Twelve bytes, exactly three 4-byte elements. The same data with an array size of 4 would
    // need 16, and the row with 22134 gets only the first element's 4 bytes.
    const int32_t three[] = {1, 2, 3};
    const struct Row {
        const char* what;
        std::string bytes;
        ReadReason reason;  // None: read and kept
        std::function<void(ReadCheckTest*)> check;
    } rows[] = {
        {"an ordinary page", PageOfType(PAGE_ORDINARY), ReadReason::None, nullptr},
        {"an imported library's page", PageOfType(PAGE_IMPORTED), ReadReason::None,
         [](ReadCheckTest* t) {
             EXPECT_EQ(static_cast<PageRecord*>(t->Find("Sub", TYPE_PAGE)->Variable)->PageType, PAGE_IMPORTED);
         }},
        {"a page type below the first", PageOfType(-1), ReadReason::ValueOutOfRange, nullptr},
        {"a page type past the last", PageOfType(PAGE_IMPORTED + 1), ReadReason::ValueOutOfRange, nullptr},
        {"a page type of a damaged file", PageOfType(24064), ReadReason::ValueOutOfRange, nullptr},
        {"an array of three with its three elements", Variable(3, 3, Bytes(three, 12)), ReadReason::None,
         [](ReadCheckTest* t) {
             Symbol* p = t->Find("Value", 3);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->ArraySize, 3);
             EXPECT_EQ(static_cast<int32_t*>(p->Variable)[2], 3);
         }},
        {"an array of four with three elements' bytes", Variable(3, 4, Bytes(three, 12)),
         ReadReason::CountOutOfRange, nullptr},
        {"an array far larger than its bytes", Variable(3, 22134, Bytes(three, 4)), ReadReason::CountOutOfRange,
         nullptr},
        {"a 4-byte number constant", CallWithConstant(4, Bytes(&small, 4)), ReadReason::None, nullptr},
        {"a 4-byte number constant that is infinite", CallWithConstant(4, Bytes(&infinite, 4)),
         ReadReason::ValueOutOfRange, nullptr},
        {"an 8-byte number constant that is no number", CallWithConstant(5, Bytes(&notANumber, 8)),
         ReadReason::ValueOutOfRange, nullptr},
        {"an imported application, whose page a binary file cannot name", BlockOfType(409),
         ReadReason::BlockOutOfPlace, nullptr},
        {"an End Block on Main", BlockOfType(181, "Bye"), ReadReason::BlockOutOfPlace, nullptr},
        {"an End Block of an exit its page's table holds", BuildSuperBlockProgram("ZELV2.50"), ReadReason::None,
         nullptr},
        {"two End Blocks of one exit its page's table holds", BuildSuperBlockProgram("ZELV2.50", true),
         ReadReason::BlockOutOfPlace, nullptr},
        {"a block of a type past the catalogue", BlockOfType(416), ReadReason::UnknownBlockType, nullptr},
        {"a name holding a carriage return", NameWithACarriageReturn(), ReadReason::ControlInName, nullptr},
        {"an End Block whose exit's name holds a carriage return", BuildProgram("ZELV3.00", "Do\rne"),
         ReadReason::BlockOutOfPlace, nullptr},
        {"a voice item and an item's length naming a voice sentence", ItemsNamingASentence(), ReadReason::None,
         [](ReadCheckTest* t) {
             Symbol* welcome = t->Find("Welcome", TYPE_VOICE_SENTENCE);
             ASSERT_NE(welcome, nullptr);
             std::vector<VoiceItem*> items;
             for (VoiceItem* i = FirstVoiceItem(FirstVoiceComponent(welcome)); i != nullptr; i = NextVoiceItem(i))
                 items.push_back(i);
             ASSERT_EQ(items.size(), 3u);
             // The name was found but belongs to a sentence, so the item is kept as a text item
             // with a marker text and the file is not refused.
             EXPECT_EQ(items[0]->ItemVar, 0);
             EXPECT_STREQ(items[0]->Item.Text, "'Bad_Symbol");
             // A length that names a sentence becomes the plain number 0.
             EXPECT_EQ(items[1]->LenVar, 0);
             EXPECT_EQ(items[1]->Len.Number, 0);
             // This item follows the two replaced ones in the file. That it still names a variable
             // shows that the reader stayed in step with the bytes after them.
             EXPECT_EQ(items[2]->ItemVar, 1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts at a reason that no row expects, so a reader that left it untouched would fail
        // every row, those that expect None included.
        ReadReason reason = ReadReason::Stopped;
        const int result = ReadBinary(row.bytes, &reason);
        EXPECT_EQ(reason, row.reason) << ReadReasonText(reason);
        if (row.reason != ReadReason::None) {
            EXPECT_EQ(result, ZEL_E_BAD_FILE);
            continue;
        }
        ASSERT_EQ(result, 0);
        // The check has to look at the program before ExpectTextReaderKeepsIt, which clears it and
        // fills it again from the text.
        if (row.check)
            row.check(this);
        ExpectTextReaderKeepsIt();
    }
}

// A constant of 3.08 and later is of scope 3 in both readers, whatever
// scope its image gives.
TEST_F(ReadCheckTest, AConstantOfAnyScopeIsOfScopeThree)
{
    // None of these is 3, so the result cannot come from the image; 4660 is 0x1234 and fills both
    // bytes of the word.
    for (int scope : {0, 2, 20, 4660}) {
        SCOPED_TRACE(scope);
        OldFile f("ZELV3.08");
        f.Symbol("Limit", 3, 1, scope);
        std::string bytes = f.Bytes();
        // A 3.08 image is 70 bytes, two more than one of 2.90, and its last word is the constant
        // mark. The low byte of that word is the second byte from the end.
        bytes[bytes.size() - 2] = 1;  // IsConst
        const int32_t value = 7;
        OldFile rest("ZELV3.08");
        rest.Data(Bytes(&value, 4));
        rest.EndSymbols();
        rest.EndBlocks();
        ASSERT_EQ(ReadBinary(bytes + rest.Bytes().substr(10)), 0);
        Symbol* p = Find("Limit", 3);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Scope, 3);
        ExpectTextReaderKeepsIt();
    }
}

// The sum of the heap's blocks in use.
size_t HeapInUse()
{
    // The zeroed record makes _heapwalk start at the first block. The loop ends at the first
    // status other than _HEAPOK, which is the end of the heap or an error.
    _HEAPINFO info{};
    size_t used = 0;
    while (_heapwalk(&info) == _HEAPOK) {
        if (info._useflag == _USEDENTRY)
            used += info._size;
    }
    return used;
}

// A read of each binary fixture, a thousand times over: what each read takes
// the next gives back, to the byte.
TEST_F(ReadCheckTest, ReadsOfEveryBinaryFileKeepNoMemory)
{
    DialogDriver driver;  // sentences before 2.0 offer their conversion log
    // Each tag selects a different layout in the builder: 1.40 has no skip counts, 1.50 adds them,
    // 2.01 has longer symbol images and table entries, 2.50 longer paths, 2.90 the media word, and
    // 3.00 second names of 86 bytes instead of 30.
    for (const char* tag : {"ZELV1.40", "ZELV1.50", "ZELV2.01", "ZELV2.50", "ZELV2.90", "ZELV3.00"}) {
        SCOPED_TRACE(tag);
        const std::string bytes = BuildProgram(tag, "Done");
        // The first reads settle what the library keeps for good (tables,
        // handle room).
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(ReadBinary(bytes), 0);
        // At this point the program holds the content of one read. ReadBinary clears it before
        // each further read, so after a thousand more it again holds one read's content and both
        // figures can be compared exactly.
        const size_t before = HeapInUse();
        const size_t handles = LiveHandleCount();
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(ReadBinary(bytes), 0);
        EXPECT_EQ(HeapInUse(), before);
        // Handles are counted on their own, since one lost in room already taken need not change
        // the heap's sum.
        EXPECT_EQ(LiveHandleCount(), handles);
    }
}

// Every kind of failure keeps its code and names its reason.
TEST_F(ReadCheckTest, EveryFailureNamesItsReason)
{
    const std::string program = BuildProgram("ZELV2.50", "Done");
    const std::string symbolsOnly = [] {
        OldFile f("ZELV2.50");
        f.Symbol("Count", 3);
        f.Data(std::string(4, '\0'));
        f.Symbol("Count", 3);
        f.Data(std::string(4, '\0'));
        f.EndSymbols();
        f.EndBlocks();
        return f.Bytes();
    }();
    // Supplies the header and the two end marks, so a body writes only the symbol records that are
    // to fail.
    auto withImage = [](const std::function<void(OldFile&)>& body) {
        OldFile f("ZELV2.50");
        body(f);
        f.EndSymbols();
        f.EndBlocks();
        return f.Bytes();
    };
    // The names run from P0 to P50. PageTable adds its closing empty entry, so the data is 52
    // entries of 102 bytes, 5304 in all.
    std::vector<TableEntry> tooMany(51);
    for (size_t i = 0; i < tooMany.size(); ++i)
        tooMany[i].name = "P" + std::to_string(i);
    struct Row {
        const char* what;
        std::string bytes;
        int result;
        ReadReason reason;
    };
    // The cut at 40 bytes leaves the 10-byte header and 30 of the first image's 68 bytes. The two
    // rows with another tag replace only the first 8 bytes and keep the rest of the program whole.
    const Row binary[] = {
        {"a file cut inside a symbol image", program.substr(0, 40), ZEL_E_BAD_FILE, ReadReason::CutShort},
        {"another magic", "QQQQ2.50" + program.substr(8), ZEL_E_BAD_VERSION, ReadReason::AnotherMagic},
        {"a newer version", "ZELV9.00" + program.substr(8), ZEL_E_BAD_VERSION, ReadReason::NewerVersion},
        {"a symbol name without its end",
         withImage([](OldFile& f) {
             // Thirty-two characters fill the name field to its last byte and leave no room for
             // the closing zero.
             f.Symbol(std::string(32, 'n'), 3);
             f.Data("");
         }),
         ZEL_E_BAD_FILE, ReadReason::TextWithoutEnd},
        {"a negative data count",
         withImage([](OldFile& f) {
             f.Symbol("Count", 3);
             f.I16(-4);
         }),
         ZEL_E_BAD_FILE, ReadReason::CountOutOfRange},
        {"a name twice", symbolsOnly, ZEL_E_BAD_FILE, ReadReason::DuplicateSymbol},
        {"a variable of a structure type the program does not have",
         withImage([](OldFile& f) {
             f.Symbol("Who", 120);
             f.Data("");
         }),
         ZEL_E_BAD_FILE, ReadReason::UnknownType},
        {"a page table of 51 entries",
         withImage([&](OldFile& f) {
             f.Symbol("Main", 41, 1, 0);
             f.Data(std::string(6, '\0'));
             f.PageTable(tooMany);
         }),
         ZEL_E_BAD_FILE, ReadReason::PageTableTooLong},
        {"a block without its symbol", BlockOfType(393, "Old", false), ZEL_E_BAD_FILE,
         ReadReason::BlockWithoutSymbol},
    };
    for (const Row& row : binary) {
        SCOPED_TRACE(row.what);
        // Starts at None, which no row here expects, so a failure that sets no reason is noticed.
        ReadReason reason = ReadReason::None;
        EXPECT_EQ(ReadBinary(row.bytes, &reason), row.result);
        EXPECT_EQ(reason, row.reason) << ReadReasonText(reason);
    }

    const std::string minimal = "{VERSION}\n[ZELV8.03,]\n{EndofVersion}\n{Symbols}\n{EndofSymbols}\n"
                                "{PowerBlocks}\n{EndofPowerBlocks}\n";
    // The uncut text has to read with 0 first; only then does the row cut from it show that the
    // cut causes the failure.
    ASSERT_EQ(ReadText(minimal), 0);
    const Row texts[] = {
        {"no version record", "{Symbols}\n", ZEL_E_BAD_FILE, ReadReason::NoVersion},
        {"another magic", "{VERSION}\n[QQQQ8.03,]\n{EndofVersion}\n", ZEL_E_BAD_VERSION, ReadReason::AnotherMagic},
        {"a newer version", "{VERSION}\n[ZELV9.00,]\n{EndofVersion}\n", ZEL_E_BAD_VERSION, ReadReason::NewerVersion},
        {"a file cut inside its symbols", minimal.substr(0, minimal.find("{EndofSymbols}")), ZEL_E_BAD_FILE,
         ReadReason::EndOfStream},
    };
    for (const Row& row : texts) {
        SCOPED_TRACE(row.what);
        ReadReason reason = ReadReason::None;
        EXPECT_EQ(ReadText(row.bytes, &reason), row.result);
        EXPECT_EQ(reason, row.reason) << ReadReasonText(reason);
    }
    {
        SCOPED_TRACE("no program");
        std::stringstream stream(minimal);
        ReadReason reason = ReadReason::None;
        // Called without ReadText, which would put the fixture's program in place of the null.
        EXPECT_EQ(ReadProgramModel(nullptr, qvtest::DesignFile(), &stream, REPORT_GO_ON, &reason), READ_NO_PROGRAM);
        EXPECT_EQ(reason, ReadReason::NoProgram);
        SetRecordStream(nullptr);
    }
    {
        SCOPED_TRACE("no file");
        ReadReason reason = ReadReason::None;
        EXPECT_EQ(ReadProgramModel(m_pProgram, nullptr, nullptr, REPORT_GO_ON, &reason), ZEL_E_BAD_FILE);
        EXPECT_EQ(reason, ReadReason::NoFile);
    }
    {
        SCOPED_TRACE("stopped at a prompt");
        ReadReason reason = ReadReason::None;
        // The symbol record has an empty name, which is a problem to report. With REPORT_STOP the
        // read ends there with LOAD_STOPPED; the helpers pass REPORT_GO_ON, so this case makes its
        // own call and clears the program itself.
        std::stringstream stream("{VERSION}\n[ZELV8.03,]\n{EndofVersion}\n{Symbols}\n[0,,x,]\n{EndofSymbols}\n");
        ClearProgram(m_pProgram);
        EXPECT_EQ(ReadProgramModel(m_pProgram, qvtest::DesignFile(), &stream, REPORT_STOP, &reason), LOAD_STOPPED);
        EXPECT_EQ(reason, ReadReason::Stopped);
        SetRecordStream(nullptr);
    }
}

// Every place where the text reader gives up names its own reason, logged
// with the failure; the code stays the damaged file's.
TEST_F(ReadCheckTest, EachTextReaderFailureNamesWhereItStopped)
{
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/roundtrip_golden.txt", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    const std::string golden = file.str();
    ASSERT_FALSE(golden.empty());
    ASSERT_EQ(ReadText(golden), 0);
    // The text up to the line that is the tag, and that many lines more.
    auto upTo = [&](const char* tag, int more) {
        // Takes the first place where the tag is directly followed by a newline, so the data file
        // must have bare newlines at these tags.
        size_t at = golden.find(std::string(tag) + "\n");
        EXPECT_NE(at, std::string::npos) << tag;
        at = golden.find('\n', at);
        for (int i = 0; i < more && at != std::string::npos; ++i)
            at = golden.find('\n', at + 1);
        // The newline of the last line is kept, so a cut falls between lines: with more at 0 the
        // text ends right after the tag's line. If the tag is not found or the lines run out, the
        // position is npos, adding 1 gives 0, and the result is an empty text.
        return golden.substr(0, at + 1);
    };
    // The line counts follow the layout of the data file. A value in {DiskDefaults} has a head
    // line and one line after it, so 1 cuts inside a value and 2 between two. A change to the
    // first records of a section there can move these cuts.
    const struct {
        const char* what;
        std::string text;
        ReadReason reason;
    } rows[] = {
        {"cut inside a structure's members", upTo("{Members}", 1), ReadReason::EndInStructures},
        {"cut inside the custom PowerBlocks", upTo("{CustomPowerblocks}", 1), ReadReason::EndInCustomBlocks},
        {"cut inside the DLL names", upTo("{DLLs}", 1), ReadReason::EndInDlls},
        {"cut after a value's head line", upTo("{DiskDefaults}", 1), ReadReason::EndInValues},
        {"cut between two values", upTo("{DiskDefaults}", 2), ReadReason::EndInValues},
        {"cut inside the page types", "{VerifyTables}\n", ReadReason::EndInPageTypes},
        {"cut inside the symbols", upTo("{Symbols}", 2), ReadReason::EndOfStream},
        {"cut before the PowerBlocks", upTo("{EndofSymbols}", 0), ReadReason::EndInBlocks},
        {"cut after a block's record", upTo("{PowerBlocks}", 1), ReadReason::EndInBlocks},
        {"cut after a block's first field value", upTo("{PowerBlocks}", 3), ReadReason::EndInFieldValues},
        {"cut before a field's constant", upTo("{PowerBlocks}", 4), ReadReason::EndInFieldValues},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ReadReason reason = ReadReason::None;
        EXPECT_EQ(ReadText(row.text, &reason), ZEL_E_BAD_FILE);
        EXPECT_EQ(reason, row.reason) << ReadReasonText(reason);
        // Also requires that each reason in the table has a text of its own to log, not an empty
        // one.
        EXPECT_STRNE(ReadReasonText(reason), "");
    }
}

}  // namespace
