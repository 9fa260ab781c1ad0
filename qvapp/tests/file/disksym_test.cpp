// The symbol section of the program file: the exact lines of a variable, a
// voice sentence and a restriction/permission list; a program's symbols
// written and read back into a cleared program, symbol by symbol; the legacy
// renames both ways; duplicate names and missing structure types refused; and
// damaged sections (cut at every line, garbage lines) read cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "blocktest.h"
#include "file/disk.h"
#include "model/cvtype.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/vsent.h"
#include "record/qvvlstyp.h"

namespace {

// Gives the position of the first line equal to the text, or npos when there is none. Since npos
// is larger than any index, a test that compares positions must rule it out first, or a missing
// line would pass as one that comes late.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line)
            return i;
    }
    return std::string::npos;
}

// Turns a reference into text, so that references held by two different programs can be compared
// by what they name and not by pointers, which always differ between programs.
std::string RefName(SymbolRef* pRef, TProgram* p)
{
    // One byte more than the limit, for the terminating zero.
    char text[REF_TEXT_LIMIT + 1];
    FormatSymbolRef(text, sizeof text, pRef, p);
    return text;
}

// Everything the symbol section keeps of one symbol, as text.
std::string Describe(Symbol* s, TProgram* p)
{
    // The name and the Deleted flag are left out: DescribeAll() uses the name as the key and skips
    // deleted symbols. A field added to the saved record has to be added here too, or the round
    // trip test will not notice its loss.
    std::ostringstream d;
    d << s->Type << " size " << s->Size << " struct " << s->IsStructType << " inv " << s->Invisible << " del "
      << s->CanDelete << " refs " << s->RefCnt << " notincode " << s->NotInCode << " scope " << s->Scope
      << " array " << s->ArraySize << " const " << s->IsConst;
    // Only sentences and lists carry their data in this section.
    if (s->Type == TYPE_VOICE_SENTENCE || s->Type == 21)
        d << " data " << (s->Variable != nullptr);
    // Each PathVar, ItemVar, OffVar and LenVar flag decides which member is read, the reference or
    // the plain text or number. A flag lost on reading therefore shows up as a different
    // description. A sentence without components adds nothing after its data flag.
    if (s->Type == TYPE_VOICE_SENTENCE) {
        for (VoiceComponent* c = FirstVoiceComponent(s); c != nullptr; c = NextVoiceComponent(c)) {
            const char* comment = VoiceComponentComment(c);
            d << " [" << c->Type << "/" << c->Media << " "
              << (c->PathVar ? "var " + RefName(&c->Path.Ref, p) : std::string(c->Path.Text)) << " '"
              << (comment != nullptr ? comment : "") << "':";
            for (VoiceItem* i = FirstVoiceItem(c); i != nullptr; i = NextVoiceItem(i)) {
                d << " {" << (i->ItemVar ? "var " + RefName(&i->Item.Ref, p) : std::string(i->Item.Text)) << " off "
                  << (i->OffVar ? RefName(&i->Off.Ref, p) : std::to_string(i->Off.Number)) << " len "
                  << (i->LenVar ? RefName(&i->Len.Ref, p) : std::to_string(i->Len.Number)) << "}";
            }
            d << "]";
        }
    } else if (s->Type == 21 && s->Variable != nullptr) {
        // The list data is two 32-bit values, the id and then the count, as AddList() lays them
        // out.
        const auto* v = static_cast<const int32_t*>(s->Variable);
        d << " list " << v[0] << "/" << v[1];
    }
    return d.str();
}

// Gathers the symbols of a program as name and description. The key is the name alone, so two
// symbols of the same name in different trees would leave one entry, that of the last one visited.
std::map<std::string, std::string> DescribeAll(TProgram* p)
{
    std::map<std::string, std::string> all;
    std::vector<Symbol*> list;
    CollectSymbolsWithPrefix(list, "", p);
    // The library and header trees are walked in addition to the collected symbols; a symbol met
    // twice simply overwrites its own entry.
    ForEachSymbolNode(p->m_pLibraryRoot, [&](Symbol* s) { list.push_back(s); });
    ForEachSymbolNode(p->m_pHeaderRoot, [&](Symbol* s) { list.push_back(s); });
    for (Symbol* s : list) {
        if (!s->Deleted)
            all[s->Name] = Describe(s, p);
    }
    return all;
}

// Works with two programs: m_pProgram is built and written by the tests, m_pFresh is cleared and
// read into. Between helper calls m_pProgram is the current program, and Write() and Read() both
// set it back before they return.
class DiskSymTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // Kept for TearDown(), because Write() and Read() install streams that exist for the
        // length of one call.
        m_pWasStream = GetRecordStream();
        m_pFresh = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
        ASSERT_TRUE(m_pFresh->IsValid());
        // Comes after the second program is made, so the tests start with m_pProgram current
        // whatever the constructor left.
        SetCurrentProgram(m_pProgram);
    }
    void TearDown() override
    {
        // The current program must not be m_pFresh when that is deleted on the next line.
        SetCurrentProgram(m_pProgram);
        delete m_pFresh;
        SetRecordStream(m_pWasStream);
        BlockTest::TearDown();
    }

    // The defaults give an ordinary variable: size 1, scope 3, array size 1, not constant. The
    // returned symbol is the node in the program, not the local record, so a test can go on
    // changing its fields.
    Symbol* AddVar(const char* name, int type, int size = 1, int scope = 3, int arraySize = 1, int isConst = 0,
                   TProgram* p = nullptr)
    {
        p = p != nullptr ? p : m_pProgram;
        // The guard object lives until the function returns, so it also covers the AddSymbolNode()
        // call.
        TProgram::DisableSymbolPageCheck off(p);
        Symbol record;
        InitSymbol(&record, name, size, type, 1, 0, scope, arraySize, isConst);
        // The flag follows from the type and not from an argument: types 21, 55 and 100 are
        // written with a 1 as their fifth value, types 3 and 6 with a 0.
        SetSymbolStructFlag(&record, type);
        return AddSymbolNode(&record, type, 1, p, nullptr);
    }

    // A sentence of two components: a text path with a comment and two
    // items (a text with a number offset and length, then a variable), and a
    // variable path without items.
    Symbol* AddSentence(const char* name, const char* variable)
    {
        // A sentence has array size 0, and the unusual scope 1200 makes its value easy to
        // recognise in the written line.
        Symbol* s = AddVar(name, TYPE_VOICE_SENTENCE, 1, 1200, 0);
        VoiceComponent* c = NewVoiceComponent(0, 0, m_pProgram);
        EXPECT_TRUE(SetVoiceComponentPath(c, "hello.vox", m_pProgram));
        // The comma is deliberate: it is also the separator of the values, so the text has to be
        // written as "first~, part" to come back as one value.
        EXPECT_TRUE(SetVoiceComponentComment(c, "first, part", m_pProgram));
        AppendVoiceComponent(s, c);
        VoiceItem* i = NewVoiceItem(m_pProgram);
        EXPECT_TRUE(SetVoiceItemText(i, "abc", m_pProgram));
        i->Off.Number = 5;
        i->Len.Number = 10;
        AppendVoiceItem(c, i);
        i = NewVoiceItem(m_pProgram);
        // The first of two references to the variable; the path of the second component is the
        // other. With "Greeting" as the variable, its RefCnt becomes 2, which the expected line
        // checks.
        EXPECT_TRUE(SetVoiceItemVariable(i, variable, m_pProgram));
        AppendVoiceItem(c, i);
        VoiceComponent* c2 = NewVoiceComponent(3, 3, m_pProgram);
        EXPECT_TRUE(SetVoiceComponentPathVariable(c2, variable, m_pProgram));
        AppendVoiceComponent(s, c2);
        return s;
    }

    Symbol* AddList(const char* name, int32_t id, int32_t count)
    {
        Symbol* s = AddVar(name, 21, 1, 3, 0);
        // Eight bytes hold the two 32-bit values. The block is handed over to the symbol, and the
        // tests do not free it themselves.
        auto* v = static_cast<int32_t*>(std::malloc(8));
        v[0] = id;
        v[1] = count;
        s->Variable = v;
        return s;
    }

    // Returns the section as text. Writing is not free of side effects: the legacy conversions
    // change the symbols in the program itself, so a test that compares symbols afterwards must
    // take this into account.
    std::string Write(TProgram* p = nullptr, int* pResult = nullptr)
    {
        p = p != nullptr ? p : m_pProgram;
        std::stringstream out;
        SetRecordStream(&out);
        SetCurrentProgram(p);
        ModelFileContext context(p, REPORT_GO_ON, &out);
        const int result = WriteSymbolsSection(context);
        SetCurrentProgram(m_pProgram);
        // A caller that does not ask for the result gets it checked here, so a failed write is not
        // mistaken for a wrong text later.
        if (pResult != nullptr)
            *pResult = result;
        else
            EXPECT_EQ(result, 0);
        return out.str();
    }

    // Reads the section into the cleared fresh program as a file of the
    // version; what follows the section stays in *pRest.
    int Read(const std::string& text, int16_t mode = REPORT_GO_ON, double version = 8.03, std::string* pRest = nullptr)
    {
        // The program is cleared on every call, so results of an earlier read cannot leak into the
        // next. It also means that anything a test puts into m_pFresh beforehand is gone. The
        // version is set after clearing, so that clearing cannot undo it.
        ClearProgram(m_pFresh);
        m_pFresh->m_fFileVersion = version;
        std::stringstream in(text);
        SetRecordStream(&in);
        ModelFileContext context(m_pFresh, mode, &in);
        // The layout depends on the file version, so this has to happen before the first record is
        // read: a 3.07 symbol line has thirteen values, a 3.08 line fourteen.
        SetLayoutSwitches(context, version);
        SetCurrentProgram(m_pFresh);
        // The check is off just for the read itself and is switched on again whatever the result,
        // failed reads included.
        m_pFresh->m_bPageCheck = 0;
        const int result = ReadSymbolsSection(context);
        m_pFresh->m_bPageCheck = 1;
        SetCurrentProgram(m_pProgram);
        if (pRest != nullptr) {
            std::string line;
            pRest->clear();
            // Drains what the section reader left in the stream. Each line gets its newline back,
            // so the text can be compared with the tail of the input.
            while (std::getline(in, line))
                *pRest += line + "\n";
        }
        return result;
    }

    // The type picks the tree and the name is compared exactly, so a test whose symbol changes
    // type on reading must ask with the new type.
    Symbol* FreshSymbol(const char* name, int type)
    {
        return FindSymbolNode(*LocateSymbolTree(type, m_pFresh), name, lstrcmpA);
    }

    TProgram* m_pFresh = nullptr;

private:
    std::iostream* m_pWasStream = nullptr;
};

TEST_F(DiskSymTest, WritesTheLinesOfAVariableASentenceAndAList)
{
    AddVar("Greeting", TYPE_STRING, 20);
    AddSentence("Hello", "Greeting");
    AddList("Allow", 7, 3);
    const std::vector<std::string> lines = Lines(Write());

    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "{Symbols}");
    EXPECT_EQ(lines.back(), "{EndofSymbols}");
    // The sentence's item and path take two references on the variable.
    const size_t var = IndexOf(lines, "[0,Greeting,20,6,0,0,1,2,0,0,0,3,1,0,]");
    const size_t sentence = IndexOf(lines, "[0,Hello,1,35,0,0,1,0,0,0,1,1200,0,0,]");
    const size_t list = IndexOf(lines, "[0,Allow,1,21,1,0,1,0,0,0,1,3,0,0,]");
    // These checks come before the order checks, where npos would count as a very late position.
    ASSERT_NE(var, std::string::npos);
    ASSERT_NE(sentence, std::string::npos);
    ASSERT_NE(list, std::string::npos) << Join(lines, lines.size());
    // A sentence refers to variables by name, and a name that is not found while reading is
    // reported or replaced, so the variable has to stand before the sentence.
    EXPECT_LT(var, sentence);
    EXPECT_LT(sentence, list);
    // Takes the five lines after the sentence record: a component, its two items, the reference
    // line of the second item, and the second component. In a component the fourth value says that
    // another component follows and the fifth that items follow; in an item the fourth says that
    // another item follows. Hence "(0,0,0,1,1," for the first component and "(3,1,3,0,0," for the
    // last.
    const std::vector<std::string> data(lines.begin() + static_cast<std::ptrdiff_t>(sentence) + 1,
                                        lines.begin() + static_cast<std::ptrdiff_t>(sentence) + 6);
    EXPECT_EQ(data, (std::vector<std::string>{
                        "(0,0,0,1,1,hello.vox,first~, part,)",
                        "<0,0,0,1,abc,5,,10,,>",
                        "<1,0,0,0,,0,,0,,>",
                        "<1,0,0,0,0,6,Greeting,>",
                        "(3,1,3,0,0,Greeting,,)",
                    }));
    EXPECT_EQ(lines[list + 1], "(7,3,)");
}

TEST_F(DiskSymTest, AStringVariableIsWrittenWithItsFourteenValues)
{
    AddVar("Name20", TYPE_STRING, 20);
    const std::vector<std::string> lines = Lines(Write());
    EXPECT_NE(IndexOf(lines, "[0,Name20,20,6,0,0,1,0,0,0,0,3,1,0,]"), std::string::npos);
}

TEST_F(DiskSymTest, ReadsBackEverySymbolWithItsCountsAndChains)
{
    AddVar("Greeting", TYPE_STRING, 20);
    AddVar("Counter", 3, 1, 3, 5);
    AddVar("Offset", 3);
    AddSentence("Hello", "Greeting");
    Symbol* plain = AddVar("Plain", TYPE_VOICE_SENTENCE, 1, 7, 0);
    VoiceComponent* c = NewVoiceComponent(2, 0, m_pProgram);
    ASSERT_TRUE(SetVoiceComponentPath(c, "only", m_pProgram));
    AppendVoiceComponent(plain, c);
    VoiceItem* i = NewVoiceItem(m_pProgram);
    // An element of the array of five, so the index has to survive the round trip as well as the
    // name.
    ASSERT_TRUE(SetVoiceItemVariable(i, "Counter[2]", m_pProgram));
    // The offset reference is put together by hand, without a setter. The use count must therefore
    // be raised here and OffVar set, or the count would not match the reference and the offset
    // would be taken as a number.
    ParseSymbolRef("Offset", &i->Off.Ref, AllTypesFilter(), nullptr, m_pProgram);
    ASSERT_NE(i->Off.Ref.SymbolPtr, 0u);
    AdjustSymbolRefCount(&i->Off.Ref, 1, m_pProgram);
    i->OffVar = 1;
    i->Len.Number = 4;
    AppendVoiceItem(c, i);
    AddVar("Sentence0", TYPE_VOICE_SENTENCE, 1, 9, 0);  // no components
    AddList("Allow", 7, 3);
    // A list without data, unlike "Allow": it must come back with a null Variable and not with two
    // zeros.
    AddVar("EmptyList", 21, 1, 3, 0);
    MakePage("Sub");
    AddVar("Sub$local", 3, 1, 1, 1);
    MakeBlock("Start", 1);
    AddVar("Lib", TYPE_LIBRARY, 1, 0, 0);

    const std::string text = Write();
    // Taken after Write(), because writing may change symbols, for example IsConst from 1 to 2.
    // What is read back must match the state that was written.
    const auto before = DescribeAll(m_pProgram);
    ASSERT_EQ(Read(text), 0);
    const auto after = DescribeAll(m_pFresh);

    for (const auto& [name, description] : before) {
        SCOPED_TRACE(name);
        auto found = after.find(name);
        ASSERT_NE(found, after.end());
        EXPECT_EQ(found->second, description);
    }
    // The loop shows that nothing is missing; the equal counts show that nothing was added.
    EXPECT_EQ(after.size(), before.size());
    // Blocks and pages come back without data: their records follow later.
    EXPECT_EQ(FreshSymbol("Start", TYPE_POWERBLOCK)->Variable, nullptr);
    EXPECT_EQ(FreshSymbol("Sub", TYPE_PAGE)->Variable, nullptr);
}

TEST_F(DiskSymTest, StructureVariablesNeedTheirStructureType)
{
    StructType* st = NewStructureType("Account", 0, 0, m_pProgram, 0);
    ASSERT_NE(st, nullptr);
    // The line stores the type number, here 100, and not the name "Account", so reading depends on
    // a structure type with that number being present.
    AddVar("Acc", st->TypeNum);
    const std::string text = Write();
    EXPECT_NE(text.find("[0,Acc,1,100,1,"), std::string::npos) << text;

    // Without the structure type: reported, and the variable is left out.
    EXPECT_EQ(Read(text, REPORT_STOP), LOAD_STOPPED);
    // Going on gives result 0 although the variable is dropped, and no structure type is made up
    // for it.
    EXPECT_EQ(Read(text, REPORT_GO_ON), 0);
    EXPECT_EQ(FindStructTypeById(100, m_pFresh), nullptr);

    // With it (as the structures section makes it before this section).
    ClearProgram(m_pFresh);
    StructType* again = NewStructureType("Account", 0, 0, m_pFresh, 0);
    ASSERT_NE(again, nullptr);
    // The number must come out the same as in the text, or the variable would not find its type.
    ASSERT_EQ(again->TypeNum, 100);
    const int16_t uses = again->RefCnt;
    m_pFresh->m_fFileVersion = 8.03;
    // Read() cannot be used here: it would clear the program again, and with it the structure type
    // just made.
    std::stringstream in(text);
    SetRecordStream(&in);
    ModelFileContext context(m_pFresh, REPORT_STOP, &in);
    ASSERT_EQ(ReadSymbolsSection(context), 0);
    Symbol* acc = FindSymbolNode(again->root, "Acc", lstrcmpA);
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->IsStructType, 1);
    EXPECT_EQ(again->RefCnt, uses) << "the use count comes from the structures section";
}

TEST_F(DiskSymTest, LegacyConversionsOnWriting)
{
    Symbol* constant = AddVar("Limit", 3, 1, 3, 1, 1);
    // This symbol is already in the program without the test adding it.
    Symbol* entry = FindSymbol("DefOEntryParm", 11, m_pProgram);
    ASSERT_NE(entry, nullptr);
    entry->NotInCode = 1;
    Symbol* addr = AddVar("DefAddrParm", 55);
    // Values that the conversion must reset: the renamed variable ends up deletable, unused and
    // with NotInCode 0.
    addr->RefCnt = 4;
    addr->CanDelete = 0;
    addr->NotInCode = 1;
    StructType* st = NewStructureType("DefAddrParm", 0, 0, m_pProgram, 0);
    ASSERT_NE(st, nullptr);

    const std::vector<std::string> lines = Lines(Write());
    // The conversion is made in the symbol, not just in the text: a constant marked 1 is marked 2
    // from then on, and the last value of its line is 2.
    EXPECT_EQ(constant->IsConst, 2);
    EXPECT_NE(IndexOf(lines, "[0,Limit,1,3,0,0,1,0,0,0,0,3,1,2,]"), std::string::npos);
    EXPECT_EQ(entry->NotInCode, 0);
    EXPECT_NE(IndexOf(lines, "[0,DefOEntryParm,1,11,0,0,0,0,0,0,0,0,0,0,]"), std::string::npos)
        << Join(lines, lines.size());
    EXPECT_STREQ(addr->Name, "NewAddress");
    EXPECT_EQ(addr->CanDelete, 1);
    EXPECT_EQ(addr->RefCnt, 0);
    EXPECT_EQ(addr->NotInCode, 0);
    // The symbol must no longer be found under its old name, so the rename has to reach the tree
    // and not just the Name field.
    EXPECT_EQ(FindSymbol("DefAddrParm", 55, m_pProgram), nullptr);
    EXPECT_NE(IndexOf(lines, "[0,NewAddress,1,55,1,0,1,0,0,0,0,3,1,0,]"), std::string::npos);
    EXPECT_STREQ(st->Name, "CurAddress");

    // Read back: the saved "DefAddrParm" is "NewAddress".
    ASSERT_EQ(Read(Join(lines, lines.size())), 0);
    Symbol* back = FreshSymbol("NewAddress", 55);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->CanDelete, 1);
    EXPECT_EQ(back->RefCnt, 0);
    EXPECT_EQ(FreshSymbol("DefAddrParm", 55), nullptr);
}

TEST_F(DiskSymTest, ARenameThatWouldDuplicateANameIsNotMade)
{
    AddVar("NewAddress", 55);
    Symbol* addr = AddVar("DefAddrParm", 55);
    // "NewAddress" is taken by a symbol of the same type, so both keep their names.
    const std::vector<std::string> lines = Lines(Write());
    EXPECT_STREQ(addr->Name, "DefAddrParm");
    EXPECT_NE(IndexOf(lines, "[0,DefAddrParm,1,55,1,0,1,0,0,0,0,3,1,0,]"), std::string::npos);
    // Stopping on any report and still getting 0 shows that the written text holds no duplicate.
    EXPECT_EQ(Read(Join(lines, lines.size()), REPORT_STOP), 0);
}

TEST_F(DiskSymTest, LegacyConversionsOnReading)
{
    // One symbol line, the version it is read as, and the values expected afterwards. The fields
    // after the name are the expected ones, so they may differ from those in the line.
    struct Case {
        double version;
        const char* line;
        const char* name;
        int type, scope, isConst, notInCode, isStruct;
    } cases[] = {
        {4.07, "[0,CallState,1,2,0,0,0,0,1,0,0,0,0,0,]", "CallState", 3, 0, 0, 1, 0},
        {4.08, "[0,CallState,1,2,0,0,0,0,1,0,0,0,0,0,]", "CallState", 2, 0, 0, 1, 0},
        {3.07, "[0,Old,1,3,0,0,1,0,0,0,0,1,1,]", "Old", 3, 1, 0, 0, 0},
        {3.08, "[0,Named,1,3,0,0,1,0,0,0,0,1,1,2,]", "Named", 3, 3, 2, 0, 0},
        {8.03, "[0,DefFaxSessInf,1,26,1,0,0,0,1,0,0,0,0,0,]", "DefFaxSessInf", 26, 0, 0, 0, 1},
        {8.03, "[0,DefSRResult,1,27,1,0,0,0,1,0,0,0,0,0,]", "DefSRResult", 27, 0, 0, 0, 1},
        {8.03, "[0,DefKMenuParm,1,23,1,0,0,0,1,0,0,0,0,0,]", "DefKMenuParm", 23, 0, 0, 0, 1},
        {8.03, "[0,Fax,1,56,0,0,0,0,1,0,0,0,0,0,]", "Fax", 56, 0, 0, 1, 1},
    };
    // Neighbouring versions show where a conversion ends: "CallState" of type 2 becomes type 3 in
    // a 4.07 file and stays 2 in a 4.08 file. "Old" has no IsConst value and gets 0. "Named", a
    // constant with stored scope 1, comes back with scope 3. "DefFaxSessInf" loses its NotInCode
    // 1, while "Fax" keeps it and gains the struct flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The stopping mode makes a conversion that is reported as an error fail the test.
        ASSERT_EQ(Read(std::string("{Symbols}\n") + c.line + "\n{EndofSymbols}\n", REPORT_STOP, c.version), 0);
        Symbol* s = FreshSymbol(c.name, c.type);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Type, c.type);
        EXPECT_EQ(s->Scope, c.scope);
        EXPECT_EQ(s->IsConst, c.isConst);
        EXPECT_EQ(s->NotInCode, c.notInCode);
        EXPECT_EQ(s->IsStructType, c.isStruct);
    }
}

TEST_F(DiskSymTest, ADuplicateNameIsRefusedAndReported)
{
    const std::string text = "{Symbols}\n"
                             "[0,Twice,1,3,0,0,1,2,0,0,0,3,1,0,]\n"
                             "[0,Twice,1,3,0,0,1,5,0,0,0,3,7,0,]\n"
                             "[0,After,1,3,0,0,1,0,0,0,0,3,1,0,]\n"
                             "{EndofSymbols}\n";
    // The read ends at the second "Twice", so "After" is not reached.
    EXPECT_EQ(Read(text, REPORT_STOP), LOAD_STOPPED);
    EXPECT_EQ(FreshSymbol("After", 3), nullptr);

    ASSERT_EQ(Read(text, REPORT_GO_ON), 0);
    // The first record wins: RefCnt 2 and array size 1 are its values, 5 and 7 those of the
    // refused one.
    Symbol* kept = FreshSymbol("Twice", 3);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->RefCnt, 2);
    EXPECT_EQ(kept->ArraySize, 1);
    EXPECT_NE(FreshSymbol("After", 3), nullptr);

    // A second sentence of a name gives back the data it was read with.
    const std::string sentences = "{Symbols}\n"
                                  "[0,Say,1,35,0,0,1,0,0,0,1,5,0,0,]\n"
                                  "(0,0,0,0,0,one,,)\n"
                                  "[0,Say,1,35,0,0,1,0,0,0,1,6,0,0,]\n"
                                  "(0,0,0,0,0,two,,)\n"
                                  "{EndofSymbols}\n";
    // The component line of the refused sentence must be consumed with it. Scope 5 and path "one"
    // show that neither its record nor its data replaced the first.
    ASSERT_EQ(Read(sentences, REPORT_GO_ON), 0);
    Symbol* say = FreshSymbol("Say", TYPE_VOICE_SENTENCE);
    ASSERT_NE(say, nullptr);
    EXPECT_EQ(say->Scope, 5);
    EXPECT_STREQ(FirstVoiceComponent(say)->Path.Text, "one");
}

TEST_F(DiskSymTest, ARecordMarkedDeletedIsNotCreated)
{
    // Result 0 in the stopping mode shows that the record is skipped without a report. The mark is
    // the tenth value.
    ASSERT_EQ(Read("{Symbols}\n[0,Gone,1,3,0,0,1,0,0,1,0,3,1,0,]\n{EndofSymbols}\n", REPORT_STOP), 0);
    EXPECT_EQ(FreshSymbol("Gone", 3), nullptr);
}

TEST_F(DiskSymTest, AnOffsetVariableThatNamesNothingIsAskedAbout)
{
    const std::string text = "{Symbols}\n"
                             "[0,Count,1,3,0,0,1,1,0,0,0,3,1,0,]\n"
                             "[0,Say,1,35,0,0,1,0,0,0,1,5,0,0,]\n"
                             "(0,0,0,0,1,p,,)\n"
                             "<0,1,1,0,x,0,Count,0,Missing,>\n"
                             "{EndofSymbols}\n";
    EXPECT_EQ(Read(text, REPORT_STOP), LOAD_STOPPED);
    // The item has both an offset and a length variable. "Count" exists and is kept as a
    // reference; "Missing" does not, so LenVar falls back to 0 and the length becomes the number
    // 0.
    ASSERT_EQ(Read(text, REPORT_GO_ON), 0);
    VoiceItem* i = FirstVoiceItem(FirstVoiceComponent(FreshSymbol("Say", TYPE_VOICE_SENTENCE)));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->OffVar, 1);
    EXPECT_STREQ(RefName(&i->Off.Ref, m_pFresh).c_str(), "Count");
    EXPECT_EQ(i->LenVar, 0);
    EXPECT_EQ(i->Len.Number, 0);
    // The stored count of 1 already includes this reference; counting again while reading would
    // give 2.
    EXPECT_EQ(FreshSymbol("Count", 3)->RefCnt, 1) << "reading counts nothing";
}

TEST_F(DiskSymTest, AVariablePathThatNamesNothingBecomesBadSymbol)
{
    const std::string text = "{Symbols}\n"
                             "[0,Say,1,35,0,0,1,0,0,0,1,5,0,0,]\n"
                             "(0,1,0,0,1,Gone,,)\n"
                             "<1,0,0,0,,0,,0,,>\n"
                             "<1,0,0,0,0,6,Gone,>\n"
                             "{EndofSymbols}\n";
    ASSERT_EQ(Read(text, REPORT_GO_ON), 0);
    Symbol* say = FreshSymbol("Say", TYPE_VOICE_SENTENCE);
    ASSERT_NE(say, nullptr);
    VoiceComponent* c = FirstVoiceComponent(say);
    ASSERT_NE(c, nullptr);
    // The flag has to be cleared together with the replacement, because it decides whether Path is
    // read as a reference or as text. The same holds for the item below.
    EXPECT_EQ(c->PathVar, 0);
    EXPECT_STREQ(c->Path.Text, "'Bad_Symbol");
    VoiceItem* i = FirstVoiceItem(c);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->ItemVar, 0);
    EXPECT_STREQ(i->Item.Text, "'Bad_Symbol");
    // The reference that names nothing is asked about.
    EXPECT_EQ(Read(text, REPORT_STOP), LOAD_STOPPED);
}

TEST_F(DiskSymTest, ASentenceCutShortByTheEndLineLeavesTheRestUnread)
{
    const std::string text = "{Symbols}\n"
                             "[0,Say,1,35,0,0,1,0,0,0,1,5,0,0,]\n"
                             "(0,0,0,1,0,one,,)\n"
                             "{EndofSymbols}\n"
                             "{PowerBlocks}\n";
    std::string rest;
    // The fourth value of the component promises another one, but the end line comes instead. It
    // must still end the section, so that the next section's heading stays in the stream.
    ASSERT_EQ(Read(text, REPORT_GO_ON, 8.03, &rest), 0);
    EXPECT_EQ(rest, "{PowerBlocks}\n");
    Symbol* say = FreshSymbol("Say", TYPE_VOICE_SENTENCE);
    ASSERT_NE(say, nullptr);
    // The whole chain is given up, including the component that was read; the sentence itself
    // stays.
    EXPECT_EQ(say->Variable, nullptr);
    EXPECT_EQ(Read(text, REPORT_STOP), LOAD_STOPPED);
}

// Every cut of a written section, and every line replaced by garbage, reads
// to a clean end: the section's result, the end of the stream, or a stop.
TEST_F(DiskSymTest, DamagedSectionsReadCleanly)
{
    AddVar("Greeting", TYPE_STRING, 20);
    AddVar("Counter", 3, 1, 3, 5);
    AddSentence("Hello", "Greeting");
    AddList("Allow", 7, 3);
    const std::vector<std::string> lines = Lines(Write());
    // One entry is a complete sentence record that announces data, so the lines after it are tried
    // as its components.
    const char* const garbage[] = {"", "[", "]", "(", "<>", "[0,]", "(1,1,1,1,1,", "<1,1,1,1,x,1,y,1,z,>",
                                   "[0,X,1,35,0,0,1,0,0,0,1,0,0,0,]", "{EndOfVoiceSegment}", "\x01\xff,,,,"};

    // The last round, with cut equal to the number of lines, reads the undamaged section and is
    // exempt from the check that the result is not 0.
    for (size_t cut = 0; cut <= lines.size(); ++cut) {
        SCOPED_TRACE("cut after line " + std::to_string(cut));
        const std::string text = Join(lines, cut);
        for (int16_t mode : {REPORT_GO_ON, REPORT_STOP}) {
            const int result = Read(text, mode);
            EXPECT_TRUE(result == 0 || result == ZEL_E_BAD_FILE || result == LOAD_STOPPED) << result;
            if (cut < lines.size()) {
                EXPECT_NE(result, 0) << "a cut section never reads as whole";
            }
        }
        // The line cut in half.
        if (cut < lines.size()) {
            // The first half of the line after the cut, with a newline, gives a record that breaks
            // off in the middle of its values.
            const std::string half = Join(lines, cut) + lines[cut].substr(0, lines[cut].size() / 2) + "\n";
            const int result = Read(half, REPORT_GO_ON);
            EXPECT_TRUE(result == ZEL_E_BAD_FILE || result == 0) << result;
        }
    }
    // The first and last lines stay as they are, so the damage is always inside a section that
    // opens and closes properly.
    for (size_t at = 1; at + 1 < lines.size(); ++at) {
        for (const char* g : garbage) {
            SCOPED_TRACE("line " + std::to_string(at) + " replaced by " + g);
            std::vector<std::string> damaged = lines;
            damaged[at] = g;
            for (int16_t mode : {REPORT_GO_ON, REPORT_STOP}) {
                const int result = Read(Join(damaged, damaged.size()), mode);
                EXPECT_TRUE(result == 0 || result == ZEL_E_BAD_FILE || result == LOAD_STOPPED) << result;
            }
        }
    }
}

TEST_F(DiskSymTest, LongValuesAreCutToTheirFields)
{
    const std::string longName(200, 'N');
    const std::string longText(2000, 't');
    const std::string text = "{Symbols}\n[0," + longName + ",1,3,0,0,1,0,0,0,0,3,1,0,]\n" +
                             "[0,Say,1,35,0,0,1,0,0,0,1,5,0,0,]\n(0,0,0,0,1," + longText + "," + longText + ",)\n" +
                             "<0,0,0,0," + longText + ",0,,0,,>\n{EndofSymbols}\n";
    // Cutting is not an error: the stopping mode still gives 0. The component line is over 4000
    // characters long and must be consumed whole, or its remainder would be taken for the next
    // record.
    ASSERT_EQ(Read(text, REPORT_STOP), 0);
    // The name is stored with 31 of its 200 characters, so it is found under the shortened form.
    EXPECT_NE(FreshSymbol(longName.substr(0, 31).c_str(), 3), nullptr);
    Symbol* say = FreshSymbol("Say", TYPE_VOICE_SENTENCE);
    ASSERT_NE(say, nullptr);
    VoiceComponent* c = FirstVoiceComponent(say);
    ASSERT_NE(c, nullptr);
    // Path and item text keep 127 characters and the comment 511, each leaving room for the
    // terminating zero in a field of 128 or 512.
    EXPECT_EQ(std::strlen(c->Path.Text), 127u);
    EXPECT_EQ(std::strlen(VoiceComponentComment(c)), 511u);
    EXPECT_EQ(std::strlen(FirstVoiceItem(c)->Item.Text), 127u);
}

}  // namespace
