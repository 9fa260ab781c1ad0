// The generated source: whole files against golden texts (the date, the
// folder and the seconds of segment names masked), the header variants, the
// declarations and initial values, the page functions and their event
// dispatcher, and the failures that stop a build.
#include <qvbuf/qvbuf.h>
#include <qvtest/dialogdriver.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "blocktest.h"
#include "build/codegen.h"
#include "model/custom.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/palette.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// Dropping each carriage return lets a golden file checked out with either kind of line ending
// compare equal. A file that cannot be opened gives an empty string rather than an error, so a
// caller that needs the file has to check for it separately.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// Fixture for the tests that write a source file. A test sets up pages, blocks and variables in
// m_pProgram, generates into m_source, and then asks Written, LinesStarting or HasLine about the
// result. These read the file afresh at each call, so they answer for the latest generation.
class CodeGenTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        char folder[MAX_PATH];
        ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
        // GetTempPathA returns a path that ends in a backslash, so the name is appended directly.
        // The process id keeps test processes running at the same time apart, but the tests of one
        // process share the folder, which is why TearDown has to empty it.
        m_folder = std::string(folder) + "qvgen" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
        m_source = m_folder + "\\app.tsl";
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
        // The segment counter outlives a generation, so without this reset the number of a test's
        // first segment would depend on which tests ran before it.
        ResetGlobalSegmentCounter();
    }
    void TearDown() override
    {
        // RemoveDirectoryA removes an empty folder only, so a test that leaves a file of another
        // name has to extend this list. Deleting a name that was never written merely fails, which
        // is harmless here.
        for (const char* name : {"app.tsl", "Brochure.ftl", "Order.ftl"})
            DeleteFileA((m_folder + "\\" + name).c_str());
        RemoveDirectoryA(m_folder.c_str());
        // The flags live in the library and not in the fixture, so a test that turned tracing on
        // would otherwise pass it on to the next one.
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
        BlockTest::TearDown();
    }

    // Creates the block on the current page, so its full name depends on the page made or chosen
    // last: "Check" created while Sub is current is found later as "Sub$Check". A failure is
    // recorded without ending the test, and the caller then gets handle 0.
    ZelHandleType Create(int type, const char* name, const char* second = nullptr)
    {
        int error = 0;
        ZelHandleType h = ZelCreatePowerBlock(type, name, &error, second);
        EXPECT_NE(h, 0u) << name;
        return h;
    }

    // A page with its Begin block leading to its End block, and a Continue block.
    void MakeFlowPage(const char* page, int kind = 1)
    {
        // The new page becomes the current one, so the three blocks below land on it. An ASSERT in
        // a helper like this leaves the helper alone; the calling test carries on.
        ASSERT_NE(ZelCreatePage(page, kind, 0), 0u);
        const bool main = std::strcmp(page, "Main") == 0;
        ZelHandleType begin = Create(142, "Begin");
        Create(396, "End");
        Create(401, "Continue");
        // A jump target is given by its full name. Blocks of Main carry no prefix, so the target
        // is "End" there but "Sub$End" on a page named Sub.
        ASSERT_EQ(ZelCreateGoto(begin, main ? "End" : (std::string(page) + "$End").c_str(), 0), 0);
    }

    // The customer and application ids are fixed, so the golden texts can contain them unmasked.
    int Generate(int library = 0) { return GenerateAt(m_source, 12, 34, library); }

    // A generation as a build starts it, from the library's build options.
    int GenerateAt(const std::string& path, long customerId, long applicationId, int library)
    {
        // The flags are read at the moment of the call, so a SetBuildFlags made by a test takes
        // effect from its next generation.
        SourceGeneration gen(m_pProgram, GetBuildFlags(), GetStubFlag());
        const int result = GenerateProgramSource(path.c_str(), customerId, applicationId, library, nullptr, gen);
        // The text is copied because gen is destroyed on return, while tests ask for the failure
        // afterwards. A successful run overwrites the text of an earlier failure.
        m_failure = gen.FailureText();
        return result;
    }
    // What the last generation failed with.
    const char* GenerationFailureText() const { return m_failure.c_str(); }

    // The file written, with what changes from run to run masked.
    std::string Written()
    {
        std::string text = ReadText(m_source);
        text = std::regex_replace(text, std::regex("#\tDate: [^\n]*"), "#\tDate: <date>");
        // Just the digits directly after Lapp are masked, so the segment's own number stays
        // visible: "globalseg Lapp1234_1:" becomes "globalseg Lapp<seconds>_1:", which the segment
        // test relies on.
        text = std::regex_replace(text, std::regex("globalseg Lapp[0-9]+"), "globalseg Lapp<seconds>");
        size_t at;
        // The search starts from the beginning each time and still ends, because the replacement
        // does not contain the folder's path.
        while ((at = text.find(m_folder)) != std::string::npos)
            text.replace(at, m_folder.size(), "<folder>");
        return text;
    }

    // Compares line for line with the golden file; QV_UPDATE_GOLDEN=1 rewrites it.
    void ExpectGolden(const std::string& text, const char* name)
    {
        const std::string path = std::string(QV_TEST_DATA_DIR) + "/" + name;
        // In this mode the comparison below reads back what was just written, so a run that
        // rewrites the files proves nothing about the text. The temporary stream is closed at the
        // end of the statement, before the file is opened for reading.
        if (getenv("QV_UPDATE_GOLDEN"))
            std::ofstream(path, std::ios::binary) << text;
        std::ifstream in(path, std::ios::binary);
        // This open is there to tell a missing file from an empty one, which ReadText cannot do.
        // The failure prints the whole text, so a new golden file can be made from the message.
        if (!in) {
            ADD_FAILURE() << "no golden file at " << path << "; the text written:\n" << text;
            return;
        }
        const std::vector<std::string> expected = Lines(ReadText(path));
        const std::vector<std::string> actual = Lines(text);
        // Runs to the end of the longer text, so missing or surplus lines at the end are found
        // too; the shorter side shows as "<no line>".
        for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
            const std::string e = i < expected.size() ? expected[i] : "<no line>";
            const std::string a = i < actual.size() ? actual[i] : "<no line>";
            if (e != a) {
                // Stops at the first difference, since one inserted line would make the lines
                // after it differ as well.
                ADD_FAILURE() << name << " line " << i + 1 << ":\n  expected: " << e << "\n  written:  " << a;
                return;
            }
        }
    }

    // A global (scope 3) variable of a type, string size and array size,
    // with a zeroed value of valueSize bytes when that is not 0.
    Symbol* Variable(const char* name, int type, int size = 1, int arraySize = 0, size_t valueSize = 0)
    {
        Symbol record;
        // size is the length of a text type and stays 1 for others, while arraySize 0 means no
        // array: ("Counts", 3, 1, 5) is five integers, ("Title", 6, 20) one text of 20.
        InitSymbol(&record, name, size, type, 1, 0, 3, arraySize, 0);
        SetSymbolStructFlag(&record, type);
        Symbol* s = AddSymbolNode(&record, type, 1, m_pProgram, nullptr);
        EXPECT_NE(s, nullptr) << name;
        // With valueSize 0 the value stays as AddSymbolNode left it, which is how a test declares
        // a variable without an initial value. Zeroed memory means a test may fill in part of the
        // value and find the rest, such as a text's terminator, already 0.
        if (s != nullptr && valueSize > 0)
            s->Variable = std::calloc(1, valueSize);
        return s;
    }

    // The lines of the written file that begin with the text.
    std::vector<std::string> LinesStarting(const std::string& begin)
    {
        // The matches keep their order in the file, so tests can compare the result with an
        // ordered list. A line shorter than the text does not match.
        std::vector<std::string> found;
        for (const std::string& line : Lines(Written()))
            if (line.compare(0, begin.size(), begin) == 0)
                found.push_back(line);
        return found;
    }

    // The whole line has to match, including leading tabs and trailing blanks. A false answer also
    // comes from a file that was not written, so a test for absence needs a check that the
    // generation got far enough.
    bool HasLine(const std::string& line)
    {
        const std::vector<std::string> lines = Lines(Written());
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Kept without a trailing backslash, because paths are built as m_folder plus a backslash and
    // a name, and Written masks exactly this text.
    std::string m_folder;
    std::string m_source;
    // Failure text of the latest GenerateAt. Tests that go through Build or ZelBuildProgram do not
    // set it.
    std::string m_failure;
};

TEST_F(CodeGenTest, AMainOnlyProgramIsTheGoldenOne)
{
    MakeFlowPage("Main");
    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    ExpectGolden(Written(), "codegen_main.tsl");
    // Each page function opens with this same line whatever its page is called, so counting it
    // counts the functions written.
    EXPECT_EQ(LinesStarting("UserApp {").size(), 1u);
    // With trace calls the dispatcher traces the event.
    SetBuildFlags(BUILD_FLAG_BLOCK_NAMES | BUILD_FLAG_TRACE, 0);
    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    ExpectGolden(Written(), "codegen_main_trace.tsl");
}

// The third line by target version and stub flag.
TEST_F(CodeGenTest, TheHeaderNamesTheTargetVersion)
{
    MakeFlowPage("Main");
    struct Row {
        const char* what;
        const char* server;  // the server's version text; null: none announced
        int stub;
        const char* line;
    } rows[] = {
        {"stub, current version", "8.03", 1, "#\tVersion 8.03 - (STUB) - Jul 18 2003\t10:39:09"},
        {"6.07", "1.07", 0, "#\tVersion 6.07 Build 1 - Jul 18 2003\t10:39:09"},
        {"5.06", "1.06", 0, "#\tVersion 5.06 Build 1 - Jul 18 2003\t10:39:09"},
        {"no server yet", nullptr, 0, "#\tVersion 8.03 - Jul 18 2003\t10:39:09"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The announced version is kept between rows and generations, so the row without a server
        // has to reset it explicitly or it would inherit 5.06 from the row before.
        if (row.server != nullptr)
            UpdateBlockDefinitions(row.server);
        else
            ResetTargetVersion();
        SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, row.stub);
        ASSERT_EQ(Generate(), 0) << GenerationFailureText();
        const std::vector<std::string> lines = Lines(Written());
        // A fatal check, because the three lines are indexed directly below.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "#\tFile: <folder>\\app.tsl");
        EXPECT_EQ(lines[1], "#\tDate: <date>");
        EXPECT_EQ(lines[2], row.line);
    }
    // The target version belongs to the library and SetUp does not reset it, so it is put back
    // here for the tests that follow.
    ResetTargetVersion();
}

// Checks the exact limit with three variables: 40,000 + 19,999 = 59,999 bytes still share a
// segment, and the byte that would bring it to 60,000 goes into a new one.
TEST_F(CodeGenTest, SegmentsAreCutAtTheirLimitAndNumberedForTheLibrarysLife)
{
    MakeFlowPage("Main");
    StructType* tiny = NewStructureType("Tiny", 0, 0, m_pProgram, 0);
    ASSERT_NE(tiny, nullptr);
    // The single member of type 1 makes the structure one byte long, the smallest step past the
    // 59,999 bytes used by the other two variables.
    InsertMemberAt(0, &tiny->FstMem, NewStructMember("C", 1, 1, tiny));
    Variable("Big", 3, 1, 10000);      // 40,000 bytes
    Variable("Text", 6, 19999);        // 19,999 bytes: the segment holds 59,999
    Variable("One", tiny->TypeNum);    // 1 byte more opens a numbered one
    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    ExpectGolden(Written(), "codegen_segments.tsl");
    // The first segment after the counter's reset has no number and the second gets _1.
    EXPECT_EQ(LinesStarting("globalseg"),
              (std::vector<std::string>{"globalseg Lapp<seconds>:", "globalseg Lapp<seconds>_1:"}));
    // The counter goes on in the next build: no segment is unnumbered again.
    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    EXPECT_EQ(LinesStarting("globalseg"),
              (std::vector<std::string>{"globalseg Lapp<seconds>_2:", "globalseg Lapp<seconds>_3:"}));
}

// Puts many kinds of variable into one program and compares the whole file. It then raises two
// reference counts and generates again, to show that a constant and a Def variable appear when
// something refers to them.
TEST_F(CodeGenTest, DeclarationsAreTheGoldenOnes)
{
    MakeFlowPage("Main");
    StructType* point = NewStructureType("Point", 0, 0, m_pProgram, 0);
    ASSERT_NE(point, nullptr);
    InsertMemberAt(0, &point->FstMem, NewStructMember("X", 2, 1, point));
    InsertMemberAt(1, &point->FstMem, NewStructMember("Y", 2, 1, point));
    StructType* caller = NewStructureType("Caller", 0, 0, m_pProgram, 0);
    ASSERT_NE(caller, nullptr);
    InsertMemberAt(0, &caller->FstMem, NewStructMember("Number", 3, 1, caller));
    InsertMemberAt(1, &caller->FstMem, NewStructMember("Name", 6, 20, caller));
    InsertMemberAt(2, &caller->FstMem, NewStructMember("Where", point->TypeNum, 1, caller));

    std::strcpy(static_cast<char*>(Variable("Title", 6, 20, 0, 20)->Variable), "Hello");
    // The value is laid out by hand as the members follow one another: Number in bytes 0 to 3,
    // Name in 4 to 23, and Where, two 16-bit integers, in 24 to 27. The last two of the 30 bytes
    // stay 0.
    Symbol* who = Variable("Who", caller->TypeNum, 1, 0, 30);
    uint8_t* v = static_cast<uint8_t*>(who->Variable);
    const int32_t number = 42;
    std::memcpy(v, &number, 4);
    std::strcpy(reinterpret_cast<char*>(v + 4), "Ann");
    const int16_t xy[2] = {3, -4};
    std::memcpy(v + 24, xy, 4);
    // Twelve bytes: four 16-bit words followed by one 32-bit value. InitialValuesByType formats
    // the same bytes as {1,2,3,4,0xFF}, with the last one in hexadecimal.
    Symbol* flags = Variable("Flags", 13, 1, 0, 12);
    const int16_t words[4] = {1, 2, 3, 4};
    const int32_t last = 255;
    std::memcpy(flags->Variable, words, 8);
    std::memcpy(static_cast<uint8_t*>(flags->Variable) + 8, &last, 4);
    Symbol* pi = Variable("Pi", 5, 1, 0, 8);
    pi->IsConst = 1;
    const double piValue = 3.25;
    std::memcpy(pi->Variable, &piValue, 8);
    // This variable is already in the program without the test adding it, so it is looked up by
    // name and type and changed in place.
    Symbol* defPlay = FindSymbol("DefPlayParm", 42, m_pProgram);
    ASSERT_NE(defPlay, nullptr);
    defPlay->Scope = 3;  // as a global of the program's own
    Symbol* file = Variable("Log", 22, 1, 0, 12);
    // Counts has a value of 20 bytes, four for each of its five elements, whereas Slots is an
    // array without any value, so both cases of an array declaration are covered.
    Variable("Counts", 3, 1, 5, 20);
    Variable("Slots", 3, 1, 3);
    Variable("Prompt", 46);
    Variable("Amount", 11);
    Variable("Gone", 3)->Deleted = 1;
    Variable("Outside", 3)->NotInCode = 1;
    Symbol* brochure = Variable("Brochure", 30);
    // Gives the variable a document, which the generation writes as Brochure.ftl beside the
    // source. Order below gets none, and the test checks that no Order.ftl appears.
    ASSERT_TRUE(m_pProgram->EditFaxDocument(brochure));
    Variable("Order", 30);  // no document: not declared
    m_pProgram->m_pDllProto = static_cast<char*>(std::malloc(32));
    std::strcpy(m_pProgram->m_pDllProto, "int F(int)\r\nint G(void)");

    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    ExpectGolden(Written(), "codegen_declarations.tsl");
    // Generating changes the program here and does not just read it: the symbol survives but its
    // value pointer is null afterwards.
    EXPECT_EQ(file->Variable, nullptr) << "a file handle's value is gone";
    EXPECT_NE(GetFileAttributesA((m_folder + "\\Brochure.ftl").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA((m_folder + "\\Order.ftl").c_str()), INVALID_FILE_ATTRIBUTES);

    // Referenced, the constant and the Def variable are declared.
    EXPECT_FALSE(HasLine("\tnumber Pi := 3.250000"));
    // The counts are set by hand because no block of this program uses the two variables. The
    // program is otherwise unchanged between the two generations.
    pi->RefCnt = 1;
    defPlay->RefCnt = 1;
    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    EXPECT_TRUE(HasLine("\tnumber Pi := 3.250000"));
    // The first four fields are written in hexadecimal, 0x2710 being 10000 and 0x7D0 being 2000,
    // and the last in decimal.
    EXPECT_TRUE(HasLine("\tstructure PlayParms DefPlayParm := {0x2710,0x2710,0x7D0,0x7D0,0}")) << ::testing::PrintToString(LinesStarting("\tstructure PlayParms"));
}

// Calls the formatter directly, without a file. The bytes are in little-endian order, so 0x34,
// 0x12 is 0x1234, written as 4660. Signed types keep their sign: the single byte 0xFF gives -1 and
// FE FF FF FF gives -2.
TEST_F(CodeGenTest, InitialValuesByType)
{
    struct Row {
        const char* what;
        int type;
        // May be shorter than the type needs, or empty; the missing bytes then count as 0. Four
        // bytes of type 13 supply its first two words, and the other fields come out as 0,0,0x0.
        std::vector<uint8_t> bytes;
        const char* text;
    } rows[] = {
        {"type 13", 13, {1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0, 0, 0}, "{1,2,3,4,0xFF}"},
        {"type 13, short value", 13, {1, 0, 2, 0}, "{1,2,0,0,0x0}"},
        {"type 15 literal zeros", 15, {}, "{0,0,0x0,0,0,0x0,0x0,0x0,0x0,0x0,0,0,0,0,0,0,0,0,0,0}"},
        {"type 26 text field", 26, {'F', 'a', 'x'}, "{\"Fax\",0x0,0x0,0x0,0x0,0x0}"},
        {"character", 1, {0xFF}, "-1"},
        {"small integer", 2, {0x34, 0x12}, "4660"},
        {"integer", 3, {0xFE, 0xFF, 0xFF, 0xFF}, "-2"},
        {"date string", 20, {'2', '0', '0', '3'}, "\"2003\""},
        {"a type without a form", 7, {1, 2}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string out;
        // True is expected even for the type that has no form. Such a type is not a failure; the
        // caller recognises it by the empty text.
        EXPECT_TRUE(FormatInitialValue(nullptr, row.type, row.bytes.data(), row.bytes.size(), out,
                                       GetTypeLayout(row.type), true, m_pProgram));
        EXPECT_EQ(out, row.text);
    }
}

TEST_F(CodeGenTest, DeclaredTypeNames)
{
    StructType* caller = NewStructureType("Caller", 0, 0, m_pProgram, 0);
    ASSERT_NE(caller, nullptr);
    struct Row {
        int type;
        int size;
        // Decides the length written for a text: a variable of size 20 is declared as string(21),
        // one more than its size, while a structure member of the same size is string(20).
        bool member;
        std::string name;
    } rows[] = {
        {6, 20, false, "string(21)"}, {6, 20, true, "string(20)"}, {5, 1, false, "number"},
        {11, 1, false, "integer "},   {19, 1, false, "datenumber"}, {46, 1, false, "vsentence"},
        {53, 1, false, "boolean"},    {42, 1, false, "structure PlayParms"}, {3, 1, false, "integer"},
        {caller->TypeNum, 1, false, "structure Caller"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // Compared exactly, so the blank at the end of "integer " for type 11 is part of the
        // expected name, unlike the plain "integer" of type 3.
        EXPECT_EQ(GetTypeDeclName(row.type, row.size, row.member, m_pProgram), row.name);
    }
}

// A text the run-time language cannot hold stops the build naming the
// variable, instead of writing broken source.
TEST_F(CodeGenTest, AValueWithAQuoteOrALineBreakIsRefused)
{
    MakeFlowPage("Main");
    Symbol* title = Variable("Title", 6, 20, 0, 20);
    for (const char* value : {"say \"hi\"", "two\r\nlines", "one\nline"}) {
        SCOPED_TRACE(value);
        // The longest value has 10 characters and its terminator, well within the 20 bytes
        // allocated. A longer row would need a larger valueSize above.
        std::strcpy(static_cast<char*>(title->Variable), value);
        EXPECT_EQ(Generate(), ZEL_E_FIRST);
        EXPECT_STREQ(GenerationFailureText(),
                     "The value of Title holds a double quote or a line break, which the generated program cannot "
                     "hold. Change the value and build again.");
        // The refusal comes while the variables are being written, before the file reaches its
        // functions section.
        EXPECT_FALSE(HasLine("functions:"));
    }
}

// The Begin block's first field as a reference, a kept text, nothing, or a
// text the source cannot hold. Every jump goes to the block's label with its
// "UserApp$" prefix, as the labels are written: a bare name would match no
// label, and the compiler checks labels strictly.
TEST_F(CodeGenTest, TheEntryJumpFollowsTheBeginBlocksFirstField)
{
    MakeFlowPage("Main");
    PowerBlockData* begin = m_pProgram->FindPowerBlock("Begin", true);
    ASSERT_NE(begin, nullptr);
    // The verify table describes the block type's fields in order, so table[0] with FieldSlot
    // leads to the slot of the first one. The same slot pointer is then used for each of the cases
    // below.
    const VerifyField* table = GetBlockVerifyTable(begin->FuncType, begin, m_pProgram);
    ASSERT_NE(table, nullptr);
    SymbolRef* slot = FieldSlot(begin, table[0]);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    EXPECT_TRUE(HasLine("    goto UserApp$End"));

    // An empty slot is no error: the jump is written with the placeholder !VALUE! as its target.
    EmptySlot(slot, true, m_pProgram);
    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    EXPECT_TRUE(HasLine("    goto UserApp$!VALUE!"));

    // Keeps the name as plain text, since the program has no block called Later for the slot to
    // refer to.
    ASSERT_TRUE(KeepSlotText(slot, "Later", m_pProgram));
    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    EXPECT_TRUE(HasLine("    goto UserApp$Later")) << "the label of the block the name will name";

    EmptySlot(slot, true, m_pProgram);
    ASSERT_TRUE(KeepSlotText(slot, "a\"b", m_pProgram));
    EXPECT_EQ(Generate(), ZEL_E_FIRST);
    EXPECT_STREQ(GenerationFailureText(), "The first field of Begin holds a double quote or a line break, which the "
                                          "generated program cannot hold. Change the field and build again.");
    EmptySlot(slot, true, m_pProgram);
}

TEST_F(CodeGenTest, AFileThatCannotBeCreatedIsAWriteFailure)
{
    MakeFlowPage("Main");
    // Set to a value other than 0 first, so the check at the end can tell a restored setting from
    // one that was left cleared. The restore has to happen on this early way out as well.
    m_pProgram->m_bPageCheck = 1;
    // The folder named missing was never created, so opening the source file fails before anything
    // is written.
    EXPECT_EQ(GenerateAt(m_folder + "\\missing\\app.tsl", 1, 2, 0), ZEL_E_WRITE_FILE);
    EXPECT_STREQ(GenerationFailureText(), "Error writing file, check to see if disk is full or busy");
    EXPECT_EQ(m_pProgram->m_bPageCheck, 1) << "the page check is back";
}

// A library build leaves Main out and writes a body for every SuperBlock and
// Verification Block page, each with its own prefix.
TEST_F(CodeGenTest, ALibraryIsTheGoldenOne)
{
    MakeFlowPage("Main");
    MakeFlowPage("Sub");
    MakeFlowPage("Check", 2);
    m_pProgram->m_bPageCheck = 1;
    ASSERT_EQ(Generate(1), 0) << GenerationFailureText();
    EXPECT_EQ(m_pProgram->m_bPageCheck, 1) << "the page check is back";
    ExpectGolden(Written(), "codegen_library.tsl");
    // One function each for Sub and Check. Main's absence also shows in the missing
    // UserApp$HUNGUP$$ label, because Main's labels take the prefix UserApp$ where a page uses its
    // own name.
    EXPECT_EQ(LinesStarting("UserApp {").size(), 2u);
    EXPECT_FALSE(HasLine("UserApp$HUNGUP$$:"));
    EXPECT_TRUE(HasLine("Sub$HUNGUP$$:"));
    EXPECT_TRUE(HasLine("Check$ERROR$$:"));
    EXPECT_TRUE(HasLine("    goto UserApp$End")) << "a page's End block is its function's own end";
    EXPECT_FALSE(HasLine("    goto UserApp$Sub$End"));

    // A program build writes Main's body too.
    ASSERT_EQ(Generate(0), 0) << GenerationFailureText();
    EXPECT_EQ(LinesStarting("UserApp {").size(), 3u);
    EXPECT_TRUE(HasLine("UserApp$HUNGUP$$:"));
}

// Any block whose statements are not generated stops the build with its name,
// after its label lines; the events of its page were registered before.
TEST_F(CodeGenTest, ABlockWithoutStatementsStopsTheBuild)
{
    // MakeFlowPage is not used because its Begin block would lead to End; here Begin has to lead
    // to the block that cannot be generated.
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    ZelHandleType begin = Create(142, "Begin");
    MakeBlock("Menu1", 28);  // a type of the older catalogue without generated statements
    MakeBlock("TONE", 393);  // an event block, named as the designer names it
    ASSERT_EQ(ZelCreateGoto(begin, "Menu1", 0), 0);
    struct Row {
        int flags;
        std::vector<std::string> labels;
    } rows[] = {
        {BUILD_FLAG_BLOCK_NAMES | BUILD_FLAG_TRACE,
         {"UserApp$Menu1:", "    __PBNAME__ := \"UserApp$Menu1\"", "    if (__TRACE__ = 1) OTrace(__PBNAME__)"}},
        {BUILD_FLAG_BLOCK_NAMES, {"UserApp$Menu1:", "    __PBNAME__ := \"UserApp$Menu1\""}},
        {0, {"UserApp$Menu1:"}},
    };
    // The flags decide how much is written before the stop: the label alone, the label with the
    // block's name, or both with the trace call.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        SetBuildFlags(row.flags, 0);
        EXPECT_EQ(Generate(), ZEL_E_CANNOT_CONVERT);
        EXPECT_STREQ(GenerationFailureText(),
                     "PowerBlock Menu1 can not be automatically converted to this version of the product.");
        const std::vector<std::string> lines = Lines(Written());
        auto at = std::find(lines.begin(), lines.end(), "UserApp$Menu1:");
        ASSERT_NE(at, lines.end());
        // Comparing up to the end of the file shows that nothing follows the label lines once the
        // block is refused.
        EXPECT_EQ(std::vector<std::string>(at, lines.end()), row.labels);
        EXPECT_TRUE(HasLine("    goto UserApp$Menu1"));
        // The single block named TONE is registered for three events, whatever the flags.
        EXPECT_EQ(LinesStarting("    Error := TOnEvent"),
                  (std::vector<std::string>{"    Error := TOnEvent(SysInfo, EVENT_TONE, 0, 0, TONE)",
                                            "    Error := TOnEvent(SysInfo, EVENT_PATTERN, 0, 0, TONE)",
                                            "    Error := TOnEvent(SysInfo, EVENT_PCPM, 0, 0, TONE)"}));
    }
}

TEST_F(CodeGenTest, TheEndErrorBlockClearsTheLastBlockName)
{
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    Create(144, "Finish");
    SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
    EXPECT_EQ(Generate(), 0) << GenerationFailureText();
    const std::vector<std::string> lines = Lines(Written());
    auto at = std::find(lines.begin(), lines.end(), "UserApp$Finish:");
    ASSERT_NE(at, lines.end());
    // Guards the range at + 7 below, which would otherwise run past the end of a file that was cut
    // short.
    ASSERT_GE(lines.end() - at, 7);
    // The block's jump target was not filled in, so it too becomes !VALUE!. The dispatcher's label
    // follows after one empty line, because this is the page's last block.
    EXPECT_EQ(std::vector<std::string>(at, at + 7),
              (std::vector<std::string>{"UserApp$Finish:", "    __LASTPBNAME__ := \"\" ",
                                        "    __PBNAME__ := \"UserApp$Finish\"", "    HandleErr := 1",
                                        "    goto UserApp$!VALUE!", "", "UserApp$EVENT$$:"}));
}

// The exact length catches any edit to the template, even a changed blank at the end of a line.
// The searches after it pin down the places that are easily damaged: section marks, trailing
// blanks and the lines indented with tabs.
TEST(EventTemplateTest, TheTemplateIsKeptCharacterForCharacter)
{
    const std::string text = EVENT_TEMPLATE;
    EXPECT_EQ(text.size(), 2085u);
    EXPECT_EQ(text.compare(0, 16, "&<PAGE>EVENT$$:\n"), 0);
    EXPECT_EQ(text.compare(text.size() - 3, 3, ">+\n"), 0);
    EXPECT_NE(text.find("+<&<IS_PAGE>                if (LastEvent != EVENT_HUNGUP) \n                    return 0 \n>+"),
              std::string::npos);
    EXPECT_NE(text.find("\n\t\tError := SaveEvent\n"), std::string::npos);
    EXPECT_NE(text.find("\n\t\tError := SaveErr\n"), std::string::npos);
    EXPECT_NE(text.find(">++<&<IS_PAGE>&<PAGE>HUNGUP$$:\n"), std::string::npos);
}

TEST(EventTemplateTest, TheDispatcherByPrefixAndTrace)
{
    struct Row {
        const char* prefix;
        int flags;
    } rows[] = {{"UserApp$", 0}, {"UserApp$", BUILD_FLAG_TRACE}, {"Sub$", BUILD_FLAG_BLOCK_NAMES}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.prefix) + std::to_string(row.flags));
        // No program is needed here, as the expansion is given its prefix directly and takes the
        // trace setting from the flags.
        SourceGeneration gen(nullptr, row.flags, 0);
        std::vector<char> buffer(STATEMENT_BUFFER_SIZE);
        ASSERT_EQ(ExpandEventHandler(buffer.data(), STATEMENT_BUFFER_SIZE, row.prefix, gen), 0);
        const std::vector<std::string> lines = Lines(buffer.data());
        const std::string p = row.prefix;
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], p + "EVENT$$:");
        // Expected in each row, including the one with flags 0. The dispatcher sets its block name
        // regardless of BUILD_FLAG_BLOCK_NAMES, whereas an ordinary block's label lines leave it
        // out without that flag.
        EXPECT_EQ(lines[2], "    __PBNAME__ := \"" + p + "EVENT$$\"");
        if (row.flags & BUILD_FLAG_TRACE) {
            EXPECT_EQ(lines[3], "    if (__TRACE__ = 1)");
            EXPECT_EQ(lines[4], "        OTrace(__PBNAME__)");
        } else {
            EXPECT_EQ(lines[3], "    if (Error != 0) {");
        }
        // The page sections stay, the main ones go, whatever the prefix.
        auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
        EXPECT_TRUE(has("                if (LastEvent != EVENT_HUNGUP) "));
        EXPECT_TRUE(has(p + "HUNGUP$$:"));
        EXPECT_TRUE(has("    return Done"));
        EXPECT_FALSE(has("    PChainByID(0,0)"));
        EXPECT_NE(std::string(buffer.data()).find("&<"), 0u);
        // No section mark may survive the expansion. A leftover opening or closing mark would end
        // up as text in the generated program.
        EXPECT_EQ(std::string(buffer.data()).find("&<"), std::string::npos);
        EXPECT_EQ(std::string(buffer.data()).find(">+"), std::string::npos);
    }
    SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
}

// Pins the callback's answers. With flag 1 it copies a key's value and returns its length; with
// flag 0 it says whether a section is kept, 0 for yes and -1 for no. An unknown key gives -2.
TEST(EventTemplateTest, TheKeyCallbackAnswersByKeyAndFlag)
{
    EventTemplateArgument page{"Pg$", true};
    EventTemplateArgument* prefix = &page;
    EventTemplateArgument none{"", true};
    char out[8] = "";
    EXPECT_EQ(EventTemplateKey(prefix, "PAGE", 1, out, sizeof out), 3);
    EXPECT_STREQ(out, "Pg$");
    // A size of 3 leaves room for two characters and the terminator. Returning the full length of
    // 3 all the same lets the caller notice that the text was cut.
    EXPECT_EQ(EventTemplateKey(prefix, "PAGE", 1, out, 3), 3) << "the whole length, cut text";
    EXPECT_STREQ(out, "Pg");
    EXPECT_EQ(EventTemplateKey(prefix, "IS_PAGE", 0, out, sizeof out), 0);
    EXPECT_EQ(EventTemplateKey(prefix, "IS_PAGE", 1, out, sizeof out), -1);
    // An empty prefix means the main case, so IS_PAGE and IS_MAIN swap their answers compared with
    // the argument that has a prefix.
    EXPECT_EQ(EventTemplateKey(&none, "IS_PAGE", 0, out, sizeof out), -1);
    EXPECT_EQ(EventTemplateKey(prefix, "IS_MAIN", 0, out, sizeof out), -1);
    EXPECT_EQ(EventTemplateKey(&none, "IS_MAIN", 0, out, sizeof out), 0);
    EXPECT_EQ(EventTemplateKey(prefix, "TRACE", 0, out, sizeof out), 0);
    EXPECT_EQ(EventTemplateKey(prefix, "TRACE", 1, out, sizeof out), -1);
    EXPECT_EQ(EventTemplateKey(prefix, "TRACE_VALUE", 1, out, sizeof out), 1);
    EXPECT_STREQ(out, "1");
    // prefix points at this same object, so the change is seen by the calls below. The section is
    // now dropped, but TRACE_VALUE still yields a text, "0".
    page.trace = false;
    EXPECT_EQ(EventTemplateKey(prefix, "TRACE", 0, out, sizeof out), -1);
    EXPECT_EQ(EventTemplateKey(prefix, "TRACE_VALUE", 1, out, sizeof out), 1);
    EXPECT_STREQ(out, "0");
    EXPECT_EQ(EventTemplateKey(prefix, "OTHER", 1, out, sizeof out), -2);
}

// The build driver: mode 1 writes the source and succeeds; a compile without
// its include files fails naming one; a path without an extension names no
// source.
TEST_F(CodeGenTest, TheBuildDriverGeneratesAndReports)
{
    MakeFlowPage("Main");
    // The source is named after the program with the extension replaced, so app.ed gives app.tsl
    // in the same folder. That is m_source, and HasLine therefore reads what the driver wrote.
    const std::string program = m_folder + "\\app.ed";
    std::ostringstream log;
    // These are globals that a failing build sets, so they are cleared before the test and again
    // after the failure it provokes.
    _appErrorExists = _clbFailure = 0;
    EXPECT_EQ(m_pProgram->Build(program.c_str(), 5, 6, 0, 1, &log, 1, 0, 0), 0);
    EXPECT_EQ(log.str(), "");
    EXPECT_TRUE(HasLine("\tinteger    __CustID__ := 5"));
    // A build stores its options in the library, where they remain after it returns. This is why
    // the test sets the flags back at its end.
    EXPECT_EQ(GetBuildFlags(), BUILD_FLAG_BLOCK_NAMES | BUILD_FLAG_TRACE);
    EXPECT_EQ(m_pProgram->Build(program.c_str(), 0, 0, 1, 1, &log, 0, 0, 1), 0);
    EXPECT_EQ(LinesStarting("UserApp {").size(), 0u) << "Main is left out of a library";
    EXPECT_EQ(GetStubFlag(), 1);
    // Without the include folder the compiler names the include it cannot open.
    SetEnvironmentVariableA("PELLOR_INCLUDE", m_folder.c_str());
    EXPECT_EQ(m_pProgram->Build(program.c_str(), 0, 0, 1, 0, &log, 0, 0, 0), 1);
    SetEnvironmentVariableA("PELLOR_INCLUDE", nullptr);
    // The same log served all three builds, so this equality also shows that the second one, like
    // the first, wrote nothing to it.
    EXPECT_EQ(log.str(), "ERROR: Error @ 0 in the .TSL file: Cannot open source file " + m_folder + "\\sysinc.tsl\n");
    EXPECT_EQ(_appErrorExists, 1);
    _appErrorExists = _clbFailure = 0;

    // Created after the direct builds, so its records hold just the messages shown by the two
    // ZelBuildProgram calls, in their order.
    DialogDriver driver;
    EXPECT_EQ(ZelBuildProgram((m_folder + "\\app").c_str(), 5, 6, 1, nullptr, 0, 0, 0), 1);
    MakeBlock("Menu1", 28);
    EXPECT_EQ(ZelBuildProgram(program.c_str(), 5, 6, 1, nullptr, 0, 0, 0), 1);
    ASSERT_EQ(driver.Records().size(), 2u);
    EXPECT_EQ(driver.Records()[0].text, "The program file \"" + m_folder +
                                            "\\app\" has no extension, so no source file can be named for the build.");
    EXPECT_EQ(driver.Records()[1].text,
              "PowerBlock Menu1 can not be automatically converted to this version of the product.");
    EXPECT_EQ(driver.Records()[1].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
    SetBuildFlags(BUILD_FLAG_BLOCK_NAMES, 0);
}

// Mail blocks and mailbox-range blocks get their scratch variables, numbered
// in the order of the name tree with children first; their statements are not generated yet, so the build then stops.
TEST_F(CodeGenTest, ScratchVariablesFollowTheBlocks)
{
    MakeFlowPage("Main");
    MakeBlock("Mail1", 45);
    MakeBlock("Range1", 49);
    MakeBlock("Range2", 51);
    MakeBlock("Mail2", 45);
    // The declarations come before the functions, so they are in the file even though the build
    // then stops at a block.
    EXPECT_EQ(Generate(), ZEL_E_CANNOT_CONVERT);
    // The prefix also matches bMailBoxKey0, so both kinds are checked in one ordered list. Mail
    // blocks and range blocks are counted separately: Mail2 gets number 2 although two range
    // blocks lie between it and Mail1.
    EXPECT_EQ(LinesStarting("\tstructure bMail"),
              (std::vector<std::string>{"\tstructure bMail __ScrapMail1__", "\tstructure bMailBoxKey0 __ScrapMBMin1__",
                                        "\tstructure bMailBoxKey0 __ScrapMBMax1__",
                                        "\tstructure bMailBoxKey0 __ScrapMBMin2__",
                                        "\tstructure bMailBoxKey0 __ScrapMBMax2__", "\tstructure bMail __ScrapMail2__"}));
}

TEST(EventTemplateTest, ADispatcherThatDoesNotFitIsAnInternalError)
{
    // Far smaller than the 2085 characters of the template, so the expanded text cannot fit. The
    // caller gets an error code instead of a dispatcher cut off in the middle.
    std::vector<char> buffer(1000);
    SourceGeneration gen(nullptr, BUILD_FLAG_BLOCK_NAMES, 0);
    EXPECT_EQ(ExpandEventHandler(buffer.data(), static_cast<int>(buffer.size()), "UserApp$", gen), ZEL_E_INTERNAL1);
}

// A write the file refuses is remembered, and every later write is refused too.
TEST_F(CodeGenTest, AFailedWriteIsKept)
{
    { std::ofstream(m_source) << "x"; }
    // A stream opened for reading refuses writes at once, which imitates a failing disk. The file
    // has to exist for this mode, hence the one written just before.
    FILE* file = std::fopen(m_source.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    SourceWriter out(file);
    EXPECT_FALSE(out.Put("text"));
    EXPECT_TRUE(out.Failed());
    EXPECT_FALSE(out.Printf("%d", 1));
    // Even an empty text, which would need no write at all, is refused once the writer has failed.
    EXPECT_FALSE(out.Put(""));
    // The test closes the file itself while the writer still exists, so the writer must not close
    // it in turn.
    std::fclose(file);
}

// A fax document whose file cannot be made keeps its declaration.
TEST_F(CodeGenTest, AFaxDocumentThatCannotBeMadeIsStillDeclared)
{
    MakeFlowPage("Main");
    Symbol* brochure = Variable("Brochure", 30);
    ASSERT_TRUE(m_pProgram->EditFaxDocument(brochure));
    const std::string blocked = m_folder + "\\Brochure.ftl";
    // A folder that already has the document's name makes it impossible to create a file there.
    ASSERT_TRUE(CreateDirectoryA(blocked.c_str(), nullptr));
    EXPECT_EQ(Generate(), 0) << GenerationFailureText();
    EXPECT_TRUE(HasLine("\tBrochure := \"<folder>\\Brochure.ftl\""));
    // TearDown deletes with DeleteFileA, which does not remove folders, so this one has to go here
    // or the test folder would stay behind.
    RemoveDirectoryA(blocked.c_str());
}

// The text typed in an open DLL prototype editor is what the build writes.
TEST_F(CodeGenTest, ABuildTakesTheTextOfAnOpenEditor)
{
    MakeFlowPage("Main");
    m_pProgram->m_pDllProto = static_cast<char*>(std::malloc(16));
    std::strcpy(m_pProgram->m_pDllProto, "int Old(int)");
    ASSERT_TRUE(m_pProgram->OpenDllProtoEditor(1));
    HWND editor = static_cast<HWND>(m_pProgram->m_pDllEditor);
    HWND edit = FindWindowExA(editor, nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    // Changes the text in the window alone; m_pDllProto still holds the old prototype until the
    // build fetches the new one.
    SetWindowTextA(edit, "int New(int)\r\nint More(void)");
    std::ostringstream log;
    // Uses Build where most tests use Generate, because taking over the text of an open editor is
    // part of what is checked here.
    EXPECT_EQ(m_pProgram->Build((m_folder + "\\app.ed").c_str(), 1, 2, 0, 1, &log, 0, 0, 0), 0);
    EXPECT_TRUE(HasLine("int New(int)"));
    EXPECT_TRUE(HasLine("int More(void)"));
    EXPECT_FALSE(HasLine("int Old(int)"));
    // SendMessageA returns after the window has handled the message, so the flag can be read
    // straight away.
    SendMessageA(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_pProgram->m_bDllEditorOpen, 0);
}

// One whole program: two pages, a SuperBlock call with a parameter and
// exits, a custom PowerBlock, event blocks and trace calls.
TEST_F(CodeGenTest, AWholeProgramIsTheGoldenOne)
{
    SetBuildFlags(BUILD_FLAG_BLOCK_NAMES | BUILD_FLAG_TRACE, 0);
    Variable("Count", 3);
    // The custom name and its text have to exist before the block Counter is created below with
    // "Tally" as its second name.
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Tally", m_pProgram, nullptr), 0);
    CustomBlockName* tally = FindCustomBlockName(m_pProgram->m_pCustomNames, "Tally");
    ASSERT_NE(tally, nullptr);
    tally->Text = static_cast<char*>(std::malloc(64));
    std::strcpy(tally->Text, "Count := Count + 1\r\n    OTrace(\"counted\")");

    MakeFlowPage("Main");
    // The SuperBlock page: a parameter and two exits, left by End Blocks.
    MakeFlowPage("Sub");
    Symbol* sub = FindSymbol("Sub", TYPE_PAGE, m_pProgram);
    ASSERT_NE(sub, nullptr);
    PageParmEdit edit;
    InitPageParmEdit(&edit, sub);
    // Type 3 adds an ordinary integer parameter, while -1 adds an exit. Their order matters:
    // CallSub's fields 0, 1 and 2 are later filled with Count for Tries, Counter for Passed and
    // Operator for Refused.
    ASSERT_EQ(AddPageParameter(&edit, "Tries", 3, 0, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "Passed", -1, 0, 0, m_pProgram), 0);
    ASSERT_EQ(AddPageParameter(&edit, "Refused", -1, 0, 0, m_pProgram), 0);
    MakeBlock("Sub$Passed", 181);
    MakeBlock("Sub$Refused", 181);
    // Sub is still the current page, so this becomes Sub$Check. Main has to be chosen again with
    // GoToPage before its own blocks are created.
    ZelHandleType check = Create(411, "Check");
    ASSERT_NE(check, 0u);
    // Fills a block's fields by number through the entry control, as text. The ASSERT leaves just
    // this lambda, so a block that is not found is reported and the test goes on.
    auto set = [&](const char* block, std::vector<std::pair<int, const char*>> values) {
        PowerBlockData* b = m_pProgram->FindPowerBlock(block, true);
        ASSERT_NE(b, nullptr) << block;
        EntryControl c = Bind(b);
        for (const auto& v : values)
            EXPECT_EQ(SetEntryText(&c, v.first, v.second), 1) << block << " field " << v.first;
    };
    set("Sub$Check", {{11, "Sub$Passed"}, {22, "Sub$Refused"}, {23, "Sub$Refused"}, {24, "Sub$Refused"},
                      {25, "Sub$Refused"}, {26, "Sub$Refused"}});
    PowerBlockData* subBegin = m_pProgram->FindPowerBlock("Sub$Begin", true);
    ASSERT_NE(subBegin, nullptr);
    // Redirects the jump that MakeFlowPage had set from Begin to End, so that the page now starts
    // with Check. Main's Begin is led to Greeting in the same way.
    EXPECT_EQ(ConnectExit("Sub$Check", 0, subBegin, m_pProgram), 0);

    // Main: a greeting, a menu, the call, the custom block and the events.
    GoToPage("Main");
    Create(393, "Greeting");
    Create(402, "Choice");
    Create(-101, "CallSub", "Sub");
    Create(-100, "Counter", "Tally");
    Create(394, "Operator");
    // Event blocks, named as the designer names them.
    MakeBlock("TONE", 393);
    MakeBlock("HUNGUP", 126);
    PowerBlockData* begin = m_pProgram->FindPowerBlock("Begin", true);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(ConnectExit("Greeting", 0, begin, m_pProgram), 0);
    set("Greeting", {{0, "1"}, {3, "Choice"}});
    set("Choice", {{0, "CallSub"}, {1, "Operator"}, {12, "End"}, {13, "Choice"}, {23, "Choice"}});
    set("CallSub", {{0, "Count"}, {1, "Counter"}, {2, "Operator"}});
    set("Counter", {{0, "Continue"}});
    set("Operator", {{1, "'100"}, {2, "End"}, {3, "Choice"}, {5, "Choice"}});
    set("TONE", {{0, "2"}, {1, "'1"}, {3, "Continue"}});

    ASSERT_EQ(Generate(), 0) << GenerationFailureText();
    ExpectGolden(Written(), "codegen_program.tsl");
    // The page with the block named TONE registers it for three events.
    const std::vector<std::string> lines = Lines(Written());
    auto at = std::find(lines.begin(), lines.end(), "    Error := TOnEvent(SysInfo, EVENT_TONE, 0, 0, TONE)");
    ASSERT_NE(at, lines.end());
    ASSERT_GE(lines.end() - at, 4);
    // Starts one line earlier to show the order: HUNGUP is registered before TONE although its
    // block was created after it. The empty line at the end shows that no further event follows.
    EXPECT_EQ(std::vector<std::string>(at - 1, at + 4),
              (std::vector<std::string>{"    Error := TOnEvent(SysInfo, EVENT_HUNGUP, 0, 0, HUNGUP)",
                                        "    Error := TOnEvent(SysInfo, EVENT_TONE, 0, 0, TONE)",
                                        "    Error := TOnEvent(SysInfo, EVENT_PATTERN, 0, 0, TONE)",
                                        "    Error := TOnEvent(SysInfo, EVENT_PCPM, 0, 0, TONE)", ""}));
}

}  // namespace
