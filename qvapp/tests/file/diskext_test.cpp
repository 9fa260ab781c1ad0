// The sections before the version record: structure types, custom
// PowerBlocks, the DLL text, page types and variable values written and read
// back into a cleared program; the exact lines of a small program; page tables
// rebuilt from page-local parameters; the catalogue's layouts and typed value
// lines; and damaged sections read cleanly.
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <windows.h>

#include <psapi.h>

#include "blocktest.h"
#include "catalogue/qvvlsvar.h"
#include "file/disk.h"
#include "file/typedval.h"
#include "model/custom.h"
#include "model/dttype.h"
#include "model/errors.h"
#include "model/sysvar.h"
#include "record/qvvlstyp.h"

namespace {

using modeltest::BlockTest;

// What the symbol section would bring back: each live symbol without its value.
struct SymbolShape {
    // The field order matters because the tests fill this type with bare braces. {"Sub$A", 6, 30,
    // 2, 0, 0, 1} means type 6, size 30, scope 2, no array, visible and deletable.
    std::string name;
    int type, size, scope, arraySize, invisible, canDelete;
};

// Shared fixture for the round trips. A test fills m_pProgram, takes Shapes() and text snapshots,
// calls Write(), then Read() clears the same program and fills it again from the text. Pointers to
// symbols or structures taken before Read() must not be used after it, which is why the tests
// compare strings and look symbols up again.
class DiskExtTest : public BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // The load and save log goes to a folder of the test's own.
        char temp[MAX_PATH], folder[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        GetTempFileNameA(temp, "dx", 0, folder);
        // GetTempFileNameA with 0 as its number creates an empty file to reserve the name. That
        // file has to go before a directory can take the same name.
        DeleteFileA(folder);
        CreateDirectoryA(folder, nullptr);
        m_folder = folder;
        // The old working directory is read before the change and kept in m_was, because TearDown
        // needs it to leave the folder. The temp buffer is reused, as the path in it is no longer
        // needed.
        GetCurrentDirectoryA(MAX_PATH, temp);
        m_was = temp;
        SetCurrentDirectoryA(folder);
        m_mode = REPORT_STOP;
    }
    // The order counts. The record stream is cleared first because a test may leave it pointing at
    // a local stream that is already gone. Windows does not remove a folder that is the process's
    // current directory, nor one that still holds files, so the directory change and the deletion
    // of the log come before RemoveDirectoryA.
    void TearDown() override
    {
        SetRecordStream(nullptr);
        SetCurrentDirectoryA(m_was.c_str());
        DeleteFileA((m_folder + "\\zellslog.txt").c_str());
        RemoveDirectoryA(m_folder.c_str());
        BlockTest::TearDown();
    }

    // Returns the sections as text, for the fixture's program unless another is passed. The same
    // local stream serves as the module's record stream and as the context's stream, and the
    // module's pointer is cleared before that stream goes out of scope. A failing write is
    // recorded but does not end the test, so the text may then be partial.
    std::string Write(TProgram* pProgram = nullptr)
    {
        std::stringstream out;
        SetRecordStream(&out);
        ModelFileContext context(pProgram ? pProgram : m_pProgram, m_mode, &out);
        EXPECT_EQ(WriteExtensionSections(context), 0);
        SetRecordStream(nullptr);
        return out.str();
    }

    // Gathers symbols from the three places that hold them: the tree of each type number, the
    // library tree, and the trees of the program's own structure types.
    std::vector<SymbolShape> Shapes()
    {
        std::vector<SymbolShape> list;
        // Deleted symbols and PowerBlocks are left out, so Read() brings neither back.
        // CustomPowerBlockCountsFollowTheBlocks and the test after it make their blocks directly
        // instead.
        auto take = [&](Symbol* p) {
            if (!p->Deleted && p->Type != TYPE_POWERBLOCK)
                list.push_back({p->Name, p->Type, p->Size, p->Scope, p->ArraySize, p->Invisible, p->CanDelete});
        };
        for (int t = 0; t < SYMBOL_TREE_COUNT; ++t)
            ForEachSymbolNode(*m_pProgram->GetTypeRoot(t), take);
        ForEachSymbolNode(m_pProgram->m_pLibraryRoot, take);
        // Structure types from 100 up keep their variables in a tree of their own under s->root.
        // Without this loop a variable such as Acct of type 100 would be missing after Read(), and
        // its value would have no symbol to go to.
        for (StructType* s = m_pProgram->GetStructList()->First; s != nullptr; s = s->NextDef)
            if (s->TypeNum >= 100)
                ForEachSymbolNode(s->root, take);
        return list;
    }

    // The driver's steps on a cleared program: the lines before the end go
    // through the section reader, the symbols come back without values, then
    // the values and page records are applied. The first failing result.
    int Read(const std::string& text, const std::vector<SymbolShape>& shapes)
    {
        // Clearing first makes each call independent of the one before, so
        // DamagedSectionsReadCleanly can read hundreds of texts into one program.
        ClearProgram(m_pProgram);
        std::stringstream in(text);
        ModelFileContext context(m_pProgram, m_mode, &in);
        std::string line;
        int result = 0;
        // The result is tested before getline, so no further line is taken once a section has
        // failed or stopped the load. The line passed in is the one just read, while the context
        // holds the stream itself, so a section can take its following lines from there.
        while (result >= 0 && result != LOAD_STOPPED && std::getline(in, line))
            result = ReadExtensionSection(context, line.c_str());
        if (result < 0 || result == LOAD_STOPPED)
            return result;
        {
            // The guard sits in a block of its own so that the page check is off only while
            // symbols are added, and its effect ends before the values are applied.
            TProgram::DisableSymbolPageCheck off(m_pProgram);
            for (const SymbolShape& s : shapes) {
                Symbol record;
                // InitSymbol takes size before type and canDelete before invisible, the reverse of
                // SymbolShape in both cases. Passing the fields in struct order would compile, as
                // they are all int, and give wrong symbols.
                InitSymbol(&record, s.name.c_str(), s.size, s.type, s.canDelete, s.invisible, s.scope, s.arraySize,
                           0);
                SetSymbolStructFlag(&record, s.type);
                // The third argument is 0 here and 1 in Var(): symbols brought back this way are
                // not counted in their structure type, so its count has to come from the file.
                AddSymbolNode(&record, s.type, 0, m_pProgram, nullptr);
            }
        }
        // Runs last because a value can only be attached to a symbol that exists. The symbols were
        // added above without values.
        return ApplyExtensionsAfterSymbols(context);
    }

    // Adds a counted, visible, deletable symbol without a value. The default scope 3 is used for
    // plain variables; the page tests pass 2 for a page's parameter and 1 for a variable that must
    // stay out of the page table. The page check is off so that names such as Sub$Amount can be
    // added directly.
    Symbol* Var(const char* name, int type, int size = 1, int arraySize = 0, int scope = 3)
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol record;
        InitSymbol(&record, name, size, type, 1, 0, scope, arraySize, 0);
        SetSymbolStructFlag(&record, type);
        Symbol* p = AddSymbolNode(&record, type, 1, m_pProgram, nullptr);
        EXPECT_NE(p, nullptr) << name;
        return p;
    }

    // Gives the symbol a heap copy of exactly the given number of bytes. The exact size matters
    // because Bytes() takes the length from the heap block. Meant for a symbol without a value,
    // since the old pointer is overwritten.
    template <typename T>
    void SetValue(Symbol* p, const T* data, size_t bytes)
    {
        p->Variable = std::calloc(bytes, 1);
        std::memcpy(p->Variable, data, bytes);
    }

    std::string Bytes(const char* name, int type)
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol* p = FindSymbol(name, type, m_pProgram);
        if (p == nullptr || p->Variable == nullptr)
            return "<none>";
        return std::string(static_cast<const char*>(p->Variable), _msize(p->Variable));
    }

    // Renders the program's own structure types and their members as one string, so that a single
    // comparison covers numbers, counts, flags, masks, order and comments.
    std::string Structures()
    {
        std::ostringstream d;
        StructList* pList = m_pProgram->GetStructList();
        d << "next " << pList->NextStructNum;
        // The loop ends at the first type numbered below 100, so it relies on the program's own
        // types standing before the built-in ones in the list.
        for (StructType* s = pList->First; s != nullptr && s->TypeNum >= 100; s = s->NextDef) {
            d << " | " << s->Name << " " << s->TypeNum << " next " << s->NextStructMemNum << " inv "
              << s->MembersAreInvisible << " refs " << s->RefCnt << " hdr " << s->FromHeader << " mask " << s->Allowed1
              << "/" << s->Allowed2 << ":";
            for (StructMember* m = s->FstMem; m != nullptr; m = m->Next)
                d << " " << m->Name << "#" << m->ElemNum << " t" << m->Type << " s" << m->Size << " r" << m->RefCnt
                  << " c[" << (m->Comment ? m->Comment : "") << "]";
        }
        return d.str();
    }

    // Lists name, text and use count in list order. A null text is shown as "(null)", which keeps
    // an entry without text distinct from one with an empty text.
    std::string Customs()
    {
        std::ostringstream d;
        for (CustomBlockName* p = m_pProgram->m_pCustomNames; p != nullptr; p = p->Next)
            d << p->Name << "=" << (p->Text ? p->Text : "(null)") << "#" << p->UseCount << ";";
        return d.str();
    }

    // Gives the page type, a colon, and name/type for each table entry, for example "1: Amount/3
    // Greet/35 Name/6". The table ends at an entry with an empty name; a page without entries
    // gives just "0:".
    std::string PageOf(const char* name, int type = TYPE_PAGE)
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol* p = FindSymbol(name, type, m_pProgram);
        if (p == nullptr || p->Variable == nullptr)
            return "<none>";
        std::ostringstream d;
        d << static_cast<PageRecord*>(p->Variable)->PageType << ":";
        const VerifyField* t = GetPageTable(p);
        for (int i = 0; t != nullptr && t[i].Name[0] != '\0'; ++i)
            d << " " << t[i].Name << "/" << t[i].ScalarType;
        return d.str();
    }

    std::string m_folder, m_was;
    int16_t m_mode = REPORT_STOP;  // of the next write or read
};

// Builds a structure from tuples of name, type and size. The members are numbered from 1 as they
// are made, so {"Left", "Right"} become 1 and 2.
StructType* MakeStructure(const char* name, TProgram* pProgram,
                          const std::vector<std::tuple<const char*, int, int>>& members)
{
    StructType* s = NewStructureType(name, 0, 0, pProgram, 0);
    for (const auto& m : members) {
        StructMember* p = NewStructMember(std::get<0>(m), std::get<1>(m), std::get<2>(m), s);
        // InsertMemberAt takes a position counted from 0, so the current length of the list is the
        // position after its last member. This keeps the members in the order of the tuples.
        int count = 0;
        for (StructMember* q = s->FstMem; q != nullptr; q = q->Next)
            ++count;
        InsertMemberAt(count, &s->FstMem, p);
    }
    return s;
}

TEST_F(DiskExtTest, EverySectionComesBackIntoAClearedProgram)
{
    // Structure types, one nested in the other, with a gap in the member numbers.
    StructType* account = MakeStructure("Account", m_pProgram, {{"Id", 3, 1}, {"Gone", 2, 1}, {"Owner", 6, 20}});
    // Leaves Id with number 1 and Owner with number 3. Number 2 must stay unused through the file,
    // and the next member must still get 4.
    RemoveMemberAt(1, &account->FstMem);
    StructMember* owner = GetMemberAt(1, account);
    owner->Comment = new char[32];
    // The comment holds a line break, a comma and a tilde, which would split or end a field if
    // they were written as they stand.
    std::strcpy(owner->Comment, "who\r\nowns, it~");
    owner->RefCnt = 3;
    account->Allowed1 = 0x48u;
    account->FromHeader = 1;
    StructType* order = MakeStructure("Order", m_pProgram, {{"Acc", account->TypeNum, 1}, {"Qty", 2, 1}});
    order->MembersAreInvisible = 1;
    ASSERT_EQ(order->TypeNum, 101);

    // Custom PowerBlocks, with and without text, and the DLL text.
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Second", m_pProgram, nullptr), 0);
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "CalcTax", m_pProgram, nullptr), 0);
    // The newest name stands at the head of the list, so this text goes to CalcTax, and Second
    // keeps a null text.
    m_pProgram->m_pCustomNames->Text = static_cast<char*>(std::malloc(64));
    std::strcpy(m_pProgram->m_pCustomNames->Text, "a = 1;\r\nb = a, 2;\r\n~");
    m_pProgram->m_pDllProto = static_cast<char*>(std::malloc(64));
    std::strcpy(m_pProgram->m_pDllProto, "int f(int, int);\r\nvoid g();");

    // Pages: an exported one with parameters, a library's hidden page.
    Symbol* sub = MakePage("Sub");
    static_cast<PageRecord*>(sub->Variable)->PageType = PAGE_EXPORTED;
    MakePage("Check", TYPE_VERIFY_PAGE);
    Var("Sub$Amount", 3, 1, 0, 2);
    Var("Sub$Name", 6, 20, 0, 2);
    Var("Sub$Local", 3, 1, 0, 1);
    Var("Sub$Greet", TYPE_VOICE_SENTENCE, 1, 0, 2);
    Var("LIBA", TYPE_LIBRARY);
    {
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol record;
        // This page shares the library's name and gets no page record here. Reading must make one
        // for it, of type 2, as PageOf("LIBA") checks below.
        InitSymbol(&record, "LIBA", 1, TYPE_PAGE, 1, 1, 0, 0, 0);
        AddSymbolNode(&record, TYPE_PAGE, 0, m_pProgram, nullptr);
    }

    // Values of every form.
    const int32_t count = 12345;
    SetValue(Var("Count", 3), &count, 4);
    const double rate = 0.123456789;
    SetValue(Var("Rate", 5), &rate, 8);
    const char title[20] = "a, b ~";
    SetValue(Var("Title", 6, 20), title, 20);
    // 599 characters and the terminator fill the 600 bytes exactly. The comma at position 10 makes
    // the text one that a plain field could not hold unchanged.
    std::string longText(599, 'x');
    longText[10] = ',';
    SetValue(Var("Long", 6, 600), longText.c_str(), 600);
    const int32_t menuK = 1;
    SetValue(Var("MenuK", 23), &menuK, 4);
    const int32_t list[3] = {7, -8, 9};
    SetValue(Var("List", 3, 1, 3), list, 12);
    // 24 bytes is the size of Account once Gone is removed: 4 for Id and 20 for Owner. The values
    // 200 to 223 differ from one another, so a shifted or swapped byte would show.
    uint8_t acct[24];
    for (int i = 0; i < 24; ++i)
        acct[i] = static_cast<uint8_t>(200 + i);
    SetValue(Var("Acct", account->TypeNum), acct, 24);
    Symbol* play = FindSymbol("DefPlayParm", 42, m_pProgram);
    ASSERT_NE(play, nullptr);
    const int32_t skip = 777;
    // DefPlayParm already has a value, so only its first four bytes change. The expected line
    // <777,10000,2000,2000,0,> therefore also shows the defaults in the other fields.
    std::memcpy(play->Variable, &skip, 4);

    // The snapshots are taken before writing because Read() clears the program, after which
    // account, order, sub and play point to nothing usable.
    const std::string structures = Structures();
    const std::string customs = Customs();
    std::vector<std::string> values;
    const std::vector<std::pair<const char*, int>> valueNames = {
        {"Count", 3}, {"Rate", 5}, {"Title", 6}, {"Long", 6}, {"MenuK", 23}, {"List", 3}, {"Acct", 100},
        {"DefPlayParm", 42}, {"_PR_USER", 6}, {"CurBody", 59}};
    for (const auto& v : valueNames)
        values.push_back(Bytes(v.first, v.second));
    const std::vector<SymbolShape> shapes = Shapes();

    const std::string text = Write();
    // The forms chosen: catalogue lines where they keep the value, words elsewhere.
    EXPECT_NE(text.find("[Count,3,1,1,]\n<12345,>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Rate,5,1,2,]\n("), std::string::npos);
    // A value's head line holds name, type, number of elements and form: 1 for typed lines in
    // angle brackets, 2 for words in round ones. A comma inside a text is written as "~,", so that
    // it does not end the field.
    EXPECT_NE(text.find("[Title,6,1,1,]\n<a~, b ~~,,>\n"), std::string::npos);
    EXPECT_NE(text.find("[Long,6,1,2,]\n"), std::string::npos);
    // Form 2 writes 16-bit words, low word first, so the 32-bit value 1 becomes (1,0,).
    EXPECT_NE(text.find("[MenuK,23,1,2,]\n(1,0,)\n"), std::string::npos);
    EXPECT_NE(text.find("[List,3,3,1,]\n<7,>\n<-8,>\n<9,>\n"), std::string::npos);
    EXPECT_NE(text.find("[Acct,100,1,2,]\n"), std::string::npos);
    EXPECT_NE(text.find("[DefPlayParm,42,1,1,]\n<777,10000,2000,2000,0,>\n"), std::string::npos);
    EXPECT_EQ(text.find("Sub$Greet"), std::string::npos);

    ASSERT_EQ(Read(text, shapes), 0);
    // A header's structure comes back as one of an earlier session.
    std::string expected = structures;
    expected.replace(expected.find("hdr 1"), 5, "hdr 2");
    EXPECT_EQ(Structures(), expected);
    EXPECT_EQ(GetMemberAt(1, FindStructTypeById(100, m_pProgram))->ElemNum, 3);
    // Member numbers come from a counter in the structure, not from its length. With two members
    // left, a counter rebuilt by counting would give 3, which Owner already has. The new member
    // was never linked into the list, so the test deletes it itself.
    StructMember* added = NewStructMember("Later", 3, 1, FindStructTypeById(100, m_pProgram));
    EXPECT_EQ(added->ElemNum, 4);
    delete added;
    EXPECT_EQ(Customs(), customs);
    EXPECT_STREQ(m_pProgram->m_pDllProto, "int f(int, int);\r\nvoid g();");
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(Bytes(valueNames[i].first, valueNames[i].second), values[i]) << valueNames[i].first;
    // The entries come out in name order although Name was added before Greet. Sub$Local has scope
    // 1 and is absent.
    EXPECT_EQ(PageOf("Sub"), "1: Amount/3 Greet/35 Name/6");
    EXPECT_EQ(PageOf("Check", TYPE_VERIFY_PAGE), "0:");
    EXPECT_EQ(PageOf("LIBA"), "2:");
    // A structure keeps its variables' count even when the symbols came
    // back uncounted.
    EXPECT_EQ(FindStructTypeById(100, m_pProgram)->RefCnt, 1);
}

// Fixes the exact text, so a change of layout that the reader would accept as well still fails
// here.
TEST_F(DiskExtTest, ASmallProgramIsWrittenInTheseLines)
{
    TProgram* pSmall = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
    StructType* s = MakeStructure("Pair", pSmall, {{"Left", 3, 1}, {"Right", 6, 8}});
    (void)s;
    AddCustomBlockName(&pSmall->m_pCustomNames, "Tax", pSmall, nullptr);
    Symbol record;
    InitSymbol(&record, "Limit", 1, 2, 1, 0, 3, 0, 0);
    Symbol* limit = AddSymbolNode(&record, 2, 1, pSmall, nullptr);
    limit->Variable = std::calloc(2, 1);
    *static_cast<int16_t*>(limit->Variable) = -5;
    InitSymbol(&record, "Main", 1, TYPE_PAGE, 0, 0, 0, 0, 0);
    Symbol* main = AddSymbolNode(&record, TYPE_PAGE, 0, pSmall, nullptr);
    CreatePageRecord(main, PAGE_EXPORTED, pSmall);

    const std::string text = Write(pSmall);
    delete pSmall;
    // The fixture's program is made current again once pSmall is gone, so that what follows does
    // not work on a deleted program.
    SetCurrentProgram(m_pProgram);
    // [101,] is the next structure number, as Pair took 100. The 3 in Pair's line is its next
    // member number after 1 and 2. A member line holds name, number, type, size, use count and
    // comment, so <Right,2,6,8,0,,> is member 2 of type 6 and size 8, unused and without a
    // comment. (Main,1,) is a page and its type, and [Limit,2,1,1,] announces one element of type
    // 2 as a typed line.
    EXPECT_EQ(text,
              "{Structures}\n"
              "[101,]\n"
              "[Pair,100,0,0,3,0,0,0,0,0,0,0,0,0,0,]\n"
              "{Members}\n"
              "<Left,1,3,1,0,,>\n"
              "<Right,2,6,8,0,,>\n"
              "{LastMember}\n"
              "{EndofStructures}\n"
              "{CustomPowerblocks}\n"
              "[Tax,,]\n"
              "{EndOfCustomPowerblocks}\n"
              "{VerifyTables}\n"
              "(Main,1,)\n"
              "{EndofVerifyTables}\n"
              "{DiskDefaults}\n"
              "[Limit,2,1,1,]\n"
              "<-5,>\n"
              "{EndofDiskDefaults}\n");
}

// The sections write and read the stream of their own write or read, not the
// module's current record stream, also where a value is checked or applied
// through a line of its own (Read reads its own stream too).
TEST_F(DiskExtTest, TheSectionsKeepToTheStreamOfTheirWriteOrRead)
{
    const int32_t count = 12345;
    SetValue(Var("Count", 3), &count, 4);
    const char title[20] = "a, b ~";
    SetValue(Var("Title", 6, 20), title, 20);
    const double rate = 0.5;
    SetValue(Var("Rate", 5), &rate, 8);
    const std::vector<SymbolShape> shapes = Shapes();
    std::stringstream other;
    SetRecordStream(&other);
    std::stringstream written;
    {
        ModelFileContext context(m_pProgram, m_mode, &written, true);
        ASSERT_EQ(WriteExtensionSections(context), 0);
    }
    // The module must end up with the same stream object it had, and that stream must still be
    // empty. A section that wrote to the wrong stream, or switched streams and did not switch
    // back, would fail one of the two checks.
    EXPECT_EQ(GetRecordStream(), &other);
    EXPECT_EQ(other.str(), "");
    const std::string text = written.str();
    EXPECT_NE(text.find("[Count,3,1,1,]\n<12345,>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Title,6,1,1,]\n<a~, b ~~,,>\n"), std::string::npos);

    ASSERT_EQ(Read(text, shapes), 0);
    EXPECT_EQ(*static_cast<const int32_t*>(FindSymbol("Count", 3, m_pProgram)->Variable), count);
    EXPECT_STREQ(static_cast<const char*>(FindSymbol("Title", 6, m_pProgram)->Variable), title);
    EXPECT_EQ(other.str(), "");
    EXPECT_EQ(GetRecordStream(), &other);
}

TEST_F(DiskExtTest, AProgramWithNothingToKeepWritesNoLines)
{
    TProgram* pEmpty = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
    EXPECT_EQ(Write(pEmpty), "");
    delete pEmpty;
    SetCurrentProgram(m_pProgram);
}

TEST_F(DiskExtTest, SystemVariablesWithoutAValueGetTheirs)
{
    const std::vector<SymbolShape> shapes = Shapes();
    const std::string curBody = Bytes("CurBody", 59);
    const std::string user = Bytes("_PR_USER", 6);
    // A file written without the value section.
    ASSERT_EQ(Read("{VERSION}\n", shapes), 0);
    EXPECT_EQ(Bytes("CurBody", 59), curBody);
    EXPECT_EQ(Bytes("_PR_USER", 6), user);
    EXPECT_EQ(Bytes("DefKMenuParm", 23), "<none>");
}

TEST_F(DiskExtTest, PageRecordsAreRebuiltFromPageLocalParameters)
{
    // As a file of the specified layout holds it: pages without records.
    const std::vector<SymbolShape> shapes = {
        {"Sub", TYPE_PAGE, 1, 0, 0, 0, 0},          {"Sub$B", 3, 1, 2, 0, 0, 1},
        {"Sub$A", 6, 30, 2, 0, 0, 1},               {"Sub$Note", 3, 1, 1, 0, 0, 1},
        {"Subway$X", 3, 1, 2, 0, 0, 1},             {"V", TYPE_VERIFY_PAGE, 1, 0, 0, 0, 0},
        {"V$Flag", 53, 1, 2, 0, 0, 1},              {"LIBB", TYPE_LIBRARY, 1, 0, 0, 0, 1},
        {"LIBB", TYPE_PAGE, 1, 0, 0, 1, 1},         {"LIBB.Pg", TYPE_PAGE, 1, 0, 0, 1, 1},
    };
    // The text names V alone, so V gets type 1 from the file and the other page records are made
    // from the symbols.
    ASSERT_EQ(Read("{VerifyTables}\n(V,1,)\n{EndofVerifyTables}\n", shapes), 0);
    // Only Sub$A and Sub$B qualify. Sub$Note has scope 1, and Subway$X belongs to another page
    // although its name also begins with Sub, so the match has to include the dollar sign.
    EXPECT_EQ(PageOf("Sub"), "0: A/6 B/3");
    EXPECT_EQ(PageOf("V", TYPE_VERIFY_PAGE), "1: Flag/53");
    // A page named like its library gets type 2, while a page inside the library, LIBB.Pg, gets 0.
    EXPECT_EQ(PageOf("LIBB"), "2:");
    EXPECT_EQ(PageOf("LIBB.Pg"), "0:");
}

TEST_F(DiskExtTest, CustomPowerBlockCountsFollowTheBlocks)
{
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Tax", m_pProgram, nullptr), 0);
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Unused", m_pProgram, nullptr), 0);
    // A wrong count on purpose, set on Unused at the head of the list. The blocks are counted
    // afresh, so it must end at 0, with 2 for Tax. Lost has no entry, so one is added with a count
    // of 1.
    m_pProgram->m_pCustomNames->UseCount = 5;
    MakeBlock("C1", CUSTOM_BLOCK_TYPE, "Tax");
    MakeBlock("C2", CUSTOM_BLOCK_TYPE, "Tax");
    MakeBlock("C3", CUSTOM_BLOCK_TYPE, "Lost");
    ModelFileContext context(m_pProgram, m_mode, nullptr);
    ASSERT_EQ(ApplyExtensionsAfterBlocks(context), 0);
    EXPECT_EQ(Customs(), "Unused=(null)#0;Tax=(null)#2;Lost=(null)#1;");
}

// A name that blocks call without its entry, and a name of the custom
// section, are refused exactly where a custom PowerBlock made by hand would
// be: whatever structure type, symbol or entry has it, and in either order of
// the sections.
TEST_F(DiskExtTest, ReadCustomNamesAreCheckedAsNewNamesAre)
{
    const char* const names[] = {"Fresh", "Point", "point", "Where", "Count", "Tax", "Wherever", "Pointer", "Line"};
    auto setUp = [&] {
        StructType* point = NewStructureType("Point", 0, 0, m_pProgram, 0);
        ASSERT_NE(point, nullptr);
        Var("Where", point->TypeNum);
        Var("Count", 3);
        ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Tax", m_pProgram, nullptr), 0);
    };
    m_mode = REPORT_GO_ON;
    // Blocks calling each name.
    setUp();
    std::vector<bool> allowed;
    for (const char* name : names) {
        CustomBlockName* made = nullptr;
        // The name is added to a separate empty list and freed again at once, so the program is
        // unchanged and earlier names cannot affect later ones. Tax is refused because of the
        // program's own entry.
        allowed.push_back(AddCustomBlockName(&made, name, m_pProgram, nullptr) == 0);
        FreeCustomBlockNames(&made);
    }
    // A structure type, a variable of one, a plain variable and an entry
    // stand in the way; another case or a longer name does not.
    EXPECT_EQ(allowed, std::vector<bool>({true, false, true, false, false, false, true, true, allowed.back()}));
    for (size_t i = 0; i < std::size(names); ++i)
        MakeBlock(("C" + std::to_string(i)).c_str(), CUSTOM_BLOCK_TYPE, names[i]);
    ModelFileContext context(m_pProgram, m_mode, nullptr);
    ASSERT_EQ(ApplyExtensionsAfterBlocks(context), 0);
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        const CustomBlockName* p = FindCustomBlockName(m_pProgram->m_pCustomNames, names[i]);
        // Tax is refused as a new name but already has its entry, so it is found as well. One
        // block calls each name, hence the use count of 1 wherever an entry exists.
        EXPECT_EQ(p != nullptr, allowed[i] || std::strcmp(names[i], "Tax") == 0);
        if (p != nullptr) {
            EXPECT_EQ(p->UseCount, 1);
        }
    }

    // The custom section, after and before the structure types.
    std::string customs = "{CustomPowerblocks}\n";
    for (const char* name : names)
        customs += std::string("[") + name + ",,]\n";
    customs += "{EndOfCustomPowerblocks}\n";
    const std::string structures = "{Structures}\n[101,]\n[Point,100,0,0,2,1,0,0,0,0,0,0,0,0,0,]\n{Members}\n"
                                   "<X,1,3,1,0,,>\n{LastMember}\n{EndofStructures}\n";
    // When the custom section comes first, its Point entry is made before the structure type is
    // read, so it must exist. text[1] is 'S' only in the order that starts with {Structures}.
    for (const std::string& text : {structures + customs, customs + structures}) {
        SCOPED_TRACE(text.substr(0, 12));
        ASSERT_EQ(Read(text, {}), 0);
        for (const char* name : names) {
            SCOPED_TRACE(name);
            // Only the structure type stands in the way here: the symbols come after.
            const bool taken = std::strcmp(name, "Point") == 0 && text[1] == 'S';
            EXPECT_EQ(FindCustomBlockName(m_pProgram->m_pCustomNames, name) != nullptr, !taken);
        }
    }
}

TEST_F(DiskExtTest, TheCatalogueLayoutsAddUp)
{
    int fields = 0;
    for (int i = 0; i < CatalogueLayoutCount(); ++i) {
        const CatalogueLayout& layout = CatalogueLayoutAt(i);
        SCOPED_TRACE(layout.className);
        Qvvls_Variable record(layout);
        // The record is built from the layout's fields, so this compares the sum of the field
        // sizes with the size the layout states.
        EXPECT_EQ(record.Size(), layout.size);
        EXPECT_EQ(record.GetFieldCount(), layout.count);
        fields += layout.count;
    }
    EXPECT_EQ(CatalogueLayoutCount(), 83);
    EXPECT_EQ(fields, 1046);
    EXPECT_STREQ(FindCatalogueLayout(59)->className, "Qvvls_MsgBdyType5");
    // A type can have several layouts. Without a revision the lookup gives the newest, and with
    // revision 5 it gives the one used by files of that age.
    EXPECT_STREQ(FindCatalogueLayout(59, 5)->className, "Qvvls_MsgBdyType2");
    EXPECT_STREQ(FindCatalogueLayout(21)->className, "Qvvls_LONG");
    EXPECT_EQ(FindCatalogueLayout(60, 0), nullptr);
}

TEST_F(DiskExtTest, TypedValuesAreOneLineEach)
{
    std::stringstream s;
    SetRecordStream(&s);
    ModelFileContext context(m_pProgram, m_mode, &s);
    const int16_t shortValue = -1;
    EXPECT_EQ(WriteTypedValue(context, 2, &shortValue, 2, "x"), 0);
    const PageRecord page = {0, 41};
    EXPECT_EQ(WriteTypedValue(context, 41, &page, 6, "x"), 0);
    const char text[8] = "abc";
    EXPECT_EQ(WriteTypedValue(context, 6, text, 8, "x"), 0);
    EXPECT_EQ(s.str(), "<-1,>\n<0,41,>\n<abc,>\n");
    // A layout of the wrong size and a refused type write nothing.
    bool failed = false;
    // The buffer has 8 bytes while 260 and then 408 are claimed, so the refusal has to come before
    // the value is read. The stream is compared again afterwards to show that no part of a line
    // was written.
    EXPECT_EQ(WriteTypedValue(context, 7, text, 260, "x", &failed), LOAD_STOPPED);
    EXPECT_TRUE(failed);
    EXPECT_EQ(WriteTypedValue(context, 17, text, 408, "x", &failed), LOAD_STOPPED);
    EXPECT_EQ(s.str(), "<-1,>\n<0,41,>\n<abc,>\n");

    // An older layout carries over into the newest by field name.
    std::stringstream older("<1,2,300,>\nNoMatch\n<" + std::string(300, 'y') + ",>\n");
    SetRecordStream(&older);
    ModelFileContext reading(m_pProgram, m_mode, &older);
    // Makes the reader take <1,2,300,> in the layout of revision 5, although the buffer is the 22
    // bytes of the newest one.
    reading.structLayoutRevision = 5;
    uint8_t body[22];
    // The 0xEE filling shows which bytes the read sets. Byte 21, beyond the three values given,
    // must come back as 0, so fields the older layout lacks are cleared and not left as they were.
    std::memset(body, 0xEE, sizeof body);
    EXPECT_EQ(ReadTypedValue(reading, 59, body, 22, "x", &failed), 0);
    EXPECT_FALSE(failed);
    int32_t size;
    std::memcpy(&size, body + 4, 4);
    EXPECT_EQ(size, 300);
    EXPECT_EQ(body[0], 1);
    EXPECT_EQ(body[2], 2);
    EXPECT_EQ(body[21], 0);
    reading.structLayoutRevision = NEWEST_LAYOUT_REVISION;
    // The end marker reads as zeros; a long string is cut to its buffer.
    int32_t number = 99;
    // Takes the NoMatch line. The starting value 99 shows that the zero is written by the read.
    EXPECT_EQ(ReadTypedValue(reading, 3, &number, 4, "x", &failed), 0);
    EXPECT_EQ(number, 0);
    char small[10];
    // Of the 300 characters in the line, 9 fit in the 10-byte buffer beside the terminator.
    EXPECT_EQ(ReadTypedValue(reading, 6, small, 10, "x", &failed), 0);
    EXPECT_STREQ(small, "yyyyyyyyy");
}

// Types whose registered size differs from their catalogue layout (17, 23,
// 40) go as words, so that nothing is cut or padded; an address fits its
// layout and goes as one typed line; a page's value never goes at all.
TEST_F(DiskExtTest, ValuesComeBackByteForByteInTheFormThatKeepsThem)
{
    std::vector<uint8_t> program(408), sql(356);
    // The pattern wraps at 256 and gives 11, 48, 85 and so on, so neighbouring bytes differ and a
    // lost or doubled word would be noticed.
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<uint8_t>(i * 37 + 11);
    for (size_t i = 0; i < sql.size(); ++i)
        sql[i] = static_cast<uint8_t>(255 - i);
    const uint8_t menuK[4] = {0x34, 0x12, 0x78, 0x56};
    Qvvls_Variable address(*FindCatalogueLayoutByName("Qvvls_AddrType5"));
    address.FindField("AddressType")->FromString("7");
    address.FindField("Mailbox")->SetValue("box,1");
    address.FindField("Location")->SetValue(std::string(512, 'L').c_str());
    address.FindField("CustID")->FromString("-42");
    std::vector<uint8_t> addr(address.Size());
    address.ToBuffer(addr.data());
    SetValue(Var("Prog", 17), program.data(), program.size());
    SetValue(Var("Sql", 40), sql.data(), sql.size());
    SetValue(Var("MenuK", 23), menuK, 4);
    SetValue(Var("Addr", 55), addr.data(), addr.size());
    // A page has a record as its value, yet no [Pg, line may appear among the values.
    MakePage("Pg");

    struct Value {
        const char* name;
        int type;
        size_t size;
    } const names[] = {{"Prog", 17, 408}, {"Sql", 40, 356}, {"MenuK", 23, 4}, {"Addr", 55, 1519}};
    std::vector<std::string> values;
    for (const Value& v : names) {
        values.push_back(Bytes(v.name, v.type));
        // Confirms the sizes before the round trip, so that the comparison at the end covers all
        // the bytes and not a short block on both sides.
        EXPECT_EQ(values.back().size(), v.size) << v.name;
    }
    const std::vector<SymbolShape> shapes = Shapes();
    const std::string text = Write();
    EXPECT_NE(text.find("[Prog,17,1,2,]\n("), std::string::npos) << text;
    EXPECT_NE(text.find("[Sql,40,1,2,]\n("), std::string::npos);
    // Each pair of bytes is read low byte first: 0x34, 0x12 is 0x1234 or 4660, and 0x78, 0x56 is
    // 0x5678 or 22136.
    EXPECT_NE(text.find("[MenuK,23,1,2,]\n(4660,22136,)\n"), std::string::npos);
    EXPECT_NE(text.find("[Addr,55,1,1,]\n<7,box~,1," + std::string(512, 'L') + ","), std::string::npos);
    EXPECT_EQ(text.find("[Pg,"), std::string::npos);

    ASSERT_EQ(Read(text, shapes), 0);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(Bytes(names[i].name, names[i].type), values[i]) << names[i].name;
}

// A fax document is saved as the document alone: the program that holds it
// is not part of it, so two programs of the same content save the same
// text, and a read gives the document to the program it is read into.
TEST_F(DiskExtTest, AFaxDocumentIsSavedWithoutItsProgram)
{
    FaxDocument document{};
    document.Value1 = 3;
    document.Value2 = -4;
    std::strcpy(document.Text1, "Cover");
    std::strcpy(document.Text2, "C:\\FAX\\PAGE.TIF");
    document.Owner = m_pProgram->GetHandle();
    Symbol* doc = Var("Doc", TYPE_FAX_DOCUMENT, static_cast<int>(sizeof document));
    SetValue(doc, &document, sizeof document);
    const std::vector<SymbolShape> shapes = Shapes();
    const std::string text = Write();
    // As another program would hold it.
    static_cast<FaxDocument*>(doc->Variable)->Owner = m_pProgram->GetHandle() + 1;
    // Only Owner differs between the two writes, so equal texts show that it leaves no trace in
    // the file.
    EXPECT_EQ(Write(), text);

    ASSERT_EQ(Read(text, shapes), 0);
    TProgram::DisableSymbolPageCheck off(m_pProgram);
    Symbol* back = FindSymbol("Doc", TYPE_FAX_DOCUMENT, m_pProgram);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Variable, nullptr);
    const auto* read = static_cast<const FaxDocument*>(back->Variable);
    EXPECT_EQ(read->Value1, 3);
    EXPECT_EQ(read->Value2, -4);
    EXPECT_STREQ(read->Text1, "Cover");
    EXPECT_STREQ(read->Text2, "C:\\FAX\\PAGE.TIF");
    // The text carries no owner, so this handle has to be filled in while reading.
    EXPECT_EQ(read->Owner, m_pProgram->GetHandle());
}

TEST_F(DiskExtTest, DamagedSectionsReadCleanly)
{
    StructType* s = MakeStructure("Rec", m_pProgram, {{"A", 3, 1}, {"B", 6, 12}});
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Tax", m_pProgram, nullptr), 0);
    m_pProgram->m_pDllProto = static_cast<char*>(std::malloc(8));
    std::strcpy(m_pProgram->m_pDllProto, "int f;");
    Symbol* page = MakePage("P");
    static_cast<PageRecord*>(page->Variable)->PageType = PAGE_EXPORTED;
    const int32_t list[2] = {1, 2};
    SetValue(Var("L", 3, 1, 2), list, 8);
    uint8_t rec[16] = {1, 2, 3};
    SetValue(Var("R", s->TypeNum), rec, 16);
    const std::vector<SymbolShape> shapes = Shapes();
    // The extra line stands for the record that follows the sections in a file, so damage to a
    // section's end can also run into it.
    const std::string text = Write() + "{VERSION}\n";

    std::vector<std::string> lines;
    // Each line of the text ends with a line break, so find always succeeds here and the loop ends
    // exactly at the end of the text.
    for (size_t at = 0, next; at < text.size(); at = next + 1) {
        next = text.find('\n', at);
        lines.push_back(text.substr(at, next - at));
    }
    std::vector<std::string> damaged;
    // Cut after every line, and every line replaced by garbage or dropped.
    std::string prefix;
    for (const std::string& line : lines) {
        damaged.push_back(prefix);
        prefix += line + "\n";
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // The replacements cover a blank line, plain text, unfinished heads and values, a number
        // too large for 16 bits, a valid heading in the wrong place, and a value head that
        // promises 30000 elements that do not follow.
        for (const char* garbage : {"", "garbage", "[,,,", "<1,", "(99999,x,)", "{Members}", "[Z,3,30000,2,]"}) {
            std::string t;
            for (size_t j = 0; j < lines.size(); ++j)
                t += (j == i ? std::string(garbage) : lines[j]) + "\n";
            damaged.push_back(t);
        }
    }
    // Each line gives one cut and seven replacements, eight texts in all, so more than 300 needs
    // at least 38 lines. This fails if the sample ever shrinks to almost nothing.
    ASSERT_GT(damaged.size(), 300u);
    for (int16_t mode : {REPORT_GO_ON, REPORT_STOP}) {
        for (const std::string& t : damaged) {
            SCOPED_TRACE(t);
            m_mode = mode;
            const int result = Read(t, shapes);
            EXPECT_TRUE(result == 0 || result == ZEL_E_BAD_FILE || result == LOAD_STOPPED) << result;
            if (mode == REPORT_GO_ON) {
                // In this mode damage is reported and the load carries on, so a stop is not
                // accepted. REPORT_STOP allows any of the three results.
                EXPECT_NE(result, LOAD_STOPPED);
            }
            // Whatever was read, the program's lists are whole.
            int n = 0;
            // The limit of 1000 ends the loop even if damage had linked the list into a ring, and
            // the count below then fails.
            for (StructType* p = m_pProgram->GetStructList()->First; p != nullptr && n < 1000; p = p->NextDef)
                ++n;
            // 40 built-in types are always there. Rec adds one only if its head line was read as
            // type 100.
            EXPECT_EQ(n, 40 + (FindStructTypeById(100, m_pProgram) ? 1 : 0));
        }
    }
}

TEST_F(DiskExtTest, AMemberWhoseNumberOrNameIsTakenIsReported)
{
    const std::string text =
        "{Structures}\n[101,]\n[Pair,100,0,0,4,0,0,0,0,0,0,0,0,0,0,]\n{Members}\n"
        "<Left,1,3,1,0,,>\n"
        "<Other,1,3,1,0,,>\n"  // the number is taken
        "<Left,2,3,1,0,,>\n"   // the name is taken
        "<Right,3,6,8,0,,>\n"
        "{LastMember}\n{EndofStructures}\n";
    m_mode = REPORT_GO_ON;
    EXPECT_EQ(Read(text, {}), 0);
    const StructType* pair = FindStructTypeById(100, m_pProgram);
    ASSERT_NE(pair, nullptr);
    std::string members;
    for (const StructMember* m = pair->FstMem; m != nullptr; m = m->Next)
        members += std::string(m->Name) + "#" + std::to_string(m->ElemNum) + " ";
    // Other is refused for number 1 and the second Left for its name. Right, which comes after
    // both, is still read, so one refused member does not end the section.
    EXPECT_EQ(members, "Left#1 Right#3 ");
    // The 4 comes from the structure's own line and is kept although only two members were
    // accepted.
    EXPECT_EQ(pair->NextStructMemNum, 4);
}

// The reader looks names and numbers up instead of walking the lists: what
// it refuses must be what the lists refuse.
TEST_F(DiskExtTest, AStructureOrCustomPowerBlockWhoseNumberOrNameIsTakenIsReported)
{
    const std::string text =
        "{CustomPowerblocks}\n[Billing,one,]\n[Billing,two,]\n[Tax,three,]\n[Rec,four,]\n[Fee_1,five,]\n"
        "{EndOfCustomPowerblocks}\n"
        "{Structures}\n[104,]\n"
        "[Pair,100,0,0,2,0,0,0,0,0,0,0,0,0,0,]\n{Members}\n<A,1,3,1,0,,>\n{LastMember}\n"
        "[Other,100,0,0,2,0,0,0,0,0,0,0,0,0,0,]\n"       // the number is taken
        "[Pair,101,0,0,2,0,0,0,0,0,0,0,0,0,0,]\n"        // the name is taken
        "[pair,102,0,0,2,0,0,0,0,0,0,0,0,0,0,]\n"        // another name
        "[Billing,103,0,0,2,0,0,0,0,0,0,0,0,0,0,]\n"     // a custom PowerBlock's
        "[Tax,103,0,0,2,0,0,0,0,0,0,0,0,0,0,]\n"         // another
        "[CallInfoStruct,103,0,0,2,0,0,0,0,0,0,0,0,0,0,]\n"  // a built-in type's
        "[Rec_2,103,0,0,2,0,0,0,0,0,0,0,0,0,0,]\n"
        "{EndofStructures}\n";
    m_mode = REPORT_GO_ON;
    EXPECT_EQ(Read(text, {}), 0);
    std::string structures;
    for (const StructType* p = m_pProgram->GetStructList()->First; p != nullptr && p->TypeNum >= 100; p = p->NextDef)
        structures += std::string(p->Name) + "#" + std::to_string(p->TypeNum) + " ";
    // Number 103 is offered to Billing, Tax and CallInfoStruct in turn and refused for their
    // names, so it is still free for Rec_2. The names pair and Rec_2 pass because a clash needs
    // the same case and the whole name.
    EXPECT_EQ(structures, "Pair#100 pair#102 Rec_2#103 ");
    std::string customs;
    for (const CustomBlockName* p = m_pProgram->m_pCustomNames; p != nullptr; p = p->Next)
        customs += std::string(p->Name) + "=" + (p->Text != nullptr ? p->Text : "") + " ";
    // The first Billing keeps its text "one"; the refused second entry must not replace it.
    EXPECT_EQ(customs, "Billing=one Tax=three Rec=four Fee_1=five ");
}

// The bytes of memory the process has touched at its peak.
size_t PeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    // The peak never goes down during the life of the process, so a difference of two calls shows
    // how far a new high rose above the old one, even if the memory was freed again in between.
    return counters.PeakWorkingSetSize;
}

TEST_F(DiskExtTest, AValueHeadDoesNotMakeTheReaderAllocateWhatTheFileDoesNotHold)
{
    // Sizes and counts in range for their fields: a string of 32767 bytes and
    // a structure of three such strings, each in an array of 32767, with
    // lines that hold next to nothing.
    StructType* s = MakeStructure("Big", m_pProgram, {{"A", 6, 32767}, {"B", 6, 32767}, {"C", 6, 32767}});
    // The number is copied because Read() clears the program and the structure type with it.
    const int big = s->TypeNum;
    const std::string structures = Write();
    struct Case {
        const char* name;
        int type, size;
        const char* line;
    } cases[] = {
        {"Text", 6, 32767, "()"},
        {"Text", 6, 32767, "(1,2,3,)"},
        {"Recs", big, 1, "()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.line);
        std::string text = structures + "{DiskDefaults}\n[" + std::string(c.name) + "," + std::to_string(c.type) + ",32767,2,]\n";
        // One short line for each of the 32767 elements, so the count in the head is honoured and
        // only the contents are missing.
        for (int i = 0; i < 32767; ++i)
            text += std::string(c.line) + "\n";
        text += "{EndofDiskDefaults}\n";
        const std::vector<SymbolShape> shapes = {{c.name, c.type, c.size, 3, 32767, 0, 1}};
        m_mode = REPORT_GO_ON;
        const size_t before = PeakMemory();
        EXPECT_EQ(Read(text, shapes), 0);
        // Taking the heads at their word would need 32767 * 32767 = 1073676289 bytes for Text,
        // about 1 GB, and three times that for Recs. The limit is 64 MB, which leaves room for the
        // text itself and the symbols.
        EXPECT_LT(PeakMemory() - before, size_t{64} << 20);
        // Lines that hold too little must leave the symbol without a value, not with a partly
        // filled one.
        EXPECT_EQ(Bytes(c.name, c.type), "<none>");
    }
}

}  // namespace
