// A whole program through a save and a reload: built through the model's
// exports with every kind of symbol, sentence, structure, page, call and
// field form, written, read back into the cleared program and compared; the
// written text against a small golden file; and damaged files read cleanly.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "blocktest.h"
#include "callersentence.h"
#include "custom.h"
#include "disk.h"
#include "dttype.h"
#include "handles.h"
#include "qvvlstyp.h"
#include "vsent.h"
#include "zelapi.h"

namespace {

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
        modeltest::CallerSentence caller;
        caller.Segment(0, 0, "welcome");
        caller.Item("hello.vox");
        caller.Segment(3, 0);
        caller.Item("Count", true);
        ZelHandleType greeting = 0;
        ASSERT_TRUE(ZelAddSymbol(greeting, "Greeting", TYPE_VOICE_SENTENCE, 1, 3, 1, 0, caller.First()));
        caller.Free();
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

}  // namespace
