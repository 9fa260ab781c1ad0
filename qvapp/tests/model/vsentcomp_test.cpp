// Voice-sentence components: the conversion of the sentences of files older
// than 2.0 with its log and the offer to view it, the list operations with
// their reference counts, and the texts of components and their types.
#include "model/vsentcomp.h"

#include <qvtest/dialogdriver.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "model/alloc.h"
#include "model/cvtype.h"
#include "model/errors.h"
#include "model/prompts.h"
#include "model/sysvar.h"
#include "model/userdef.h"
#include "model/vsent.h"
#include "modeltest.h"
#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// A file that cannot be opened gives "", the same as an empty one, so the tests can expect ""
// where no log is written. The stream is in text mode, so line ends arrive as a single \n.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program with its system variables, worked on in a folder of its own,
// where the conversion writes its log.
class SentenceConversionTest : public modeltest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        SetCurrentProgram(m_pProgram);
        ASSERT_EQ(CreateSystemVariables(m_pProgram), 0);
        char temp[MAX_PATH], folder[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        GetTempFileNameA(temp, "vsc", 0, folder);
        // With 0 as its number GetTempFileNameA creates an empty file to reserve the name. That
        // file has to go before the same name can serve as a folder.
        DeleteFileA(folder);
        ASSERT_TRUE(m_current.Enter(folder));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the folder is left first, then the base class takes down the
        // program.
        m_current.Leave();
        ProgramTest::TearDown();
    }

    // Adds a sentence symbol without components. The local record only carries the values in; the
    // tests go on with the returned symbol.
    Symbol* Sentence(const char* name)
    {
        Symbol record;
        InitSymbol(&record, name, 1, TYPE_VOICE_SENTENCE, 1, 0, 0, 1, 0);
        return AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 0, m_pProgram, nullptr);
    }

    // A component with a folder (or, with a leading "@", a variable) and items.
    VoiceComponent* Component(Symbol* s, int type, const std::string& path, std::vector<std::string> items)
    {
        VoiceComponent* c = NewVoiceComponent(type, 0, m_pProgram);
        EXPECT_NE(c, nullptr);
        // The "@" is only this fixture's mark and is skipped by the + 1: "@MyDir" refers to the
        // variable MyDir, while "C:\N\" is stored as a literal path.
        if (!path.empty() && path[0] == '@')
            EXPECT_TRUE(SetVoiceComponentPathVariable(c, path.c_str() + 1, m_pProgram));
        else
            EXPECT_TRUE(SetVoiceComponentPath(c, path.c_str(), m_pProgram));
        // One item per string, in the given order. An empty list leaves the component without
        // items, as a Full Path of an old file has none.
        for (const std::string& text : items) {
            VoiceItem* i = NewVoiceItem(m_pProgram);
            SetVoiceItemText(i, text.c_str(), m_pProgram);
            AppendVoiceItem(c, i);
        }
        AppendVoiceComponent(s, c);
        return c;
    }

    // Gives the path in the notation Component takes, so that one string comparison checks both
    // the kind of path and its value: "@_PR_USER" for a reference, "C:\A.VOX" for a literal.
    std::string PathOf(VoiceComponent* c)
    {
        if (!c->PathVar)
            return c->Path.Text;
        char text[REF_TEXT_LIMIT + 1];
        FormatSymbolRef(text, sizeof text, &c->Path.Ref, m_pProgram);
        return "@" + std::string(text);
    }

    // The name must exist as a string variable, because the symbol found is used unchecked.
    // Variables of other types need their own FindSymbol call.
    int Refs(const char* name) { return FindSymbol(name, TYPE_STRING, m_pProgram)->RefCnt; }

    // Points at the variable's own storage, so a caller that needs the value after ClearProgram
    // has to copy it first.
    const char* Value(const char* name)
    {
        return static_cast<const char*>(FindSymbol(name, TYPE_STRING, m_pProgram)->Variable);
    }

    // Converts with the question answered; the log's text, "" without one.
    std::string Convert(int answer = IDNO, std::vector<qvtest::BoxRecord>* pBoxes = nullptr)
    {
        // The driver must exist and hold its answer before the conversion starts, because the
        // question comes up inside ConvertVoiceSentences.
        DialogDriver driver;
        driver.Answer(answer);
        EXPECT_EQ(ConvertVoiceSentences(m_pProgram, nullptr), 0);
        if (pBoxes != nullptr)
            *pBoxes = driver.Records();
        // Reads the first choice of log name in the current folder. A test in which that name is
        // already taken has to read the other file itself.
        return ReadAll("VS_CVT.LOG");
    }

    modeltest::ScratchCurrentFolder m_current;
};

TEST_F(SentenceConversionTest, OldSentencesAreConvertedAsEachCaseSays)
{
    // Copied into a string because each case below clears the program. The copy in small letters
    // shows that a folder is matched to SYSTEM's value without regard to case.
    const std::string system = Value("_PR_SYSTEM");
    std::string lower = system;
    CharLowerA(&lower[0]);
    struct Case {
        const char* name;
        int type;
        std::string path;
        std::vector<std::string> items;
        // What it becomes: one row per component.
        std::vector<std::pair<int, std::string>> components;
        const char* comment;
        const char* log;
    };
    // A log line is expected only where a type changes or a variable is replaced; moving a folder
    // into a database or splitting a component adds none. In the row of three items, the one
    // component becomes three of type 2, each with one item and all on _PR_USER, since they share
    // the folder.
    const std::vector<Case> cases = {
        {"old Full Path without items", 32, "C:\\A.VOX", {}, {{32, "C:\\A.VOX"}}, nullptr, ""},
        {"IndexTime",
         31,
         "C:\\OLD\\",
         {"5"},
         {{16, "@_PR_USER"}},
         "<Conversion warning:  the original type (IndexTime) is no longer supported.>",
         "Voice Sentence S:  Component of type IndexTime converted to type Time.\n"},
        {"a folder equal to SYSTEM's value", 0, lower, {"7"}, {{0, "@_PR_SYSTEM"}}, nullptr, ""},
        {"one component of three items",
         2,
         "c:\\num\\",
         {"1", "2", "3"},
         {{2, "@_PR_USER"}, {2, "@_PR_USER"}, {2, "@_PR_USER"}},
         nullptr,
         ""},
        {"a variable path",
         0,
         "@MyDir",
         {"9"},
         {{0, "@_PR_USER"}},
         "<Warning:  reference to variable MyDir changed to prompt database _PR_USER.> ",
         "Voice Sentence S:  Variable MyDir converted to prompt database variable _PR_USER.\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with fresh system variables. Otherwise the folder of an earlier case
        // would still fill _PR_USER and the next one would land in a later database.
        ClearProgram(m_pProgram);
        ASSERT_EQ(CreateSystemVariables(m_pProgram), 0);
        Symbol record;
        InitSymbol(&record, "MyDir", 48, TYPE_STRING, 1, 0, 0, 1, 0);
        AddSymbolNode(&record, TYPE_STRING, 0, m_pProgram, nullptr);
        // A log left by the previous case would push the new one to a numbered name, and Convert
        // would read the old text.
        DeleteFileA("VS_CVT.LOG");
        Symbol* s = Sentence("S");
        Component(s, c.type, c.path, c.items);
        // Taken after the component is built, so the count of MyDir already includes the
        // component's own reference. That is the one expected to be gone after the conversion.
        const int userRefs = Refs("_PR_USER"), systemRefs = Refs("_PR_SYSTEM"), dirRefs = Refs("MyDir");
        EXPECT_EQ(Convert(), c.log);
        // Fatal on a mismatch, because the loop below fetches one component for each expected row
        // and uses it unchecked.
        ASSERT_EQ(CountVoiceComponents(s), static_cast<int>(c.components.size()));
        int users = 0, systems = 0;
        for (size_t k = 0; k < c.components.size(); ++k) {
            VoiceComponent* p = VoiceComponentAt(s, static_cast<int>(k));
            EXPECT_EQ(p->Type, c.components[k].first);
            EXPECT_EQ(PathOf(p), c.components[k].second);
            users += PathOf(p) == "@_PR_USER";
            systems += PathOf(p) == "@_PR_SYSTEM";
            ASSERT_EQ(CountVoiceItems(p), 1);
            // A component without a comment may give null; both sides are turned into "" so that
            // null and an empty comment compare equal.
            const char* comment = VoiceComponentComment(p);
            EXPECT_STREQ(comment != nullptr ? comment : "", c.comment != nullptr ? c.comment : "");
            // Component k holds item k of the original list. A Full Path had no items, so its one
            // item is the path itself, "C:\A.VOX".
            const std::string item = c.items.empty() ? c.path : c.items[k];
            EXPECT_EQ(FirstVoiceItem(p)->Item.Text, item);
        }
        // Each stored reference counts once; the old variable's is given back.
        EXPECT_EQ(Refs("_PR_USER"), userRefs + users);
        EXPECT_EQ(Refs("_PR_SYSTEM"), systemRefs + systems);
        EXPECT_EQ(Refs("MyDir"), dirRefs - (c.path == "@MyDir" ? 1 : 0));
        // The folder is stored in capitals: "c:\num\" makes the value of _PR_USER "C:\NUM\". The
        // case with a variable path is left out because its path text is a name, not a folder.
        if (users > 0 && c.path[0] != '@') {
            std::string upper = c.path;
            CharUpperA(&upper[0]);
            EXPECT_STREQ(Value("_PR_USER"), upper.c_str());
        }
    }
}

TEST_F(SentenceConversionTest, ElevenFoldersFillTenDatabasesInOrderAndTheEleventhGoesToSystem)
{
    // F0 takes _PR_USER and F1 to F9 take DATABASE1 to DATABASE9, so F10 finds no free row and
    // falls back to SYSTEM with a line in the log. The twelfth component, "c:\f3\", matches F3 in
    // spite of its small letters and goes to DATABASE3.
    Symbol* s = Sentence("Many");
    for (int i = 0; i < 11; ++i)
        Component(s, 0, "C:\\F" + std::to_string(i) + "\\", {"1"});
    // A folder met again takes the row it took first.
    Component(s, 0, "c:\\f3\\", {"1"});
    std::vector<qvtest::BoxRecord> boxes;
    EXPECT_EQ(Convert(IDNO, &boxes), "Voice Sentence Many:  Path C:\\F10\\ replace by SYSTEM prompt database.\n");
    const char* const expected[] = {"_PR_USER",      "_PR_DATABASE1", "_PR_DATABASE2", "_PR_DATABASE3",
                                    "_PR_DATABASE4", "_PR_DATABASE5", "_PR_DATABASE6", "_PR_DATABASE7",
                                    "_PR_DATABASE8", "_PR_DATABASE9", "_PR_SYSTEM",    "_PR_DATABASE3"};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PathOf(VoiceComponentAt(s, i)), std::string("@") + expected[i]);
        // Only the first ten rows received a folder of this test. Row 10 is SYSTEM, which keeps
        // its own value, and row 11 repeats DATABASE3.
        if (i < 10) {
            EXPECT_EQ(std::string(Value(expected[i])), "C:\\F" + std::to_string(i) + "\\");
        }
    }
    // The question comes once for the whole conversion, not once per sentence or log line.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Log file VS_CVT.LOG contains voice sentence conversion infomation.  Would you like to view this file "
              "now?");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONQUESTION));
}

TEST_F(SentenceConversionTest, TheLogTakesTheFirstFreeName)
{
    struct Case {
        int taken;  // VS_CVT.LOG and this many numbered names exist
        const char* name;
    };
    // The cases must go upward, because the numbered files stay in the folder: after the case with
    // 100 names taken, VS_CVT00.LOG would no longer be free for the first one.
    for (const Case& c : {Case{0, "VS_CVT00.LOG"}, Case{3, "VS_CVT03.LOG"}, Case{100, "VSCVT100.LOG"}}) {
        SCOPED_TRACE(c.name);
        std::ofstream("VS_CVT.LOG") << "kept";
        for (int i = 0; i < c.taken; ++i) {
            char name[32];
            // Both patterns give eight characters before the extension, which is why the
            // underscore gives way to a third digit: VS_CVT99.LOG is followed by VSCVT100.LOG.
            // With at most 100 names taken, i ends at 99 and only the first pattern is used here.
            std::snprintf(name, sizeof name, i < 100 ? "VS_CVT%.2d.LOG" : "VSCVT%.3d.LOG", i);
            std::ofstream(name) << "kept";
        }
        ClearProgram(m_pProgram);
        ASSERT_EQ(CreateSystemVariables(m_pProgram), 0);
        // Type 17 is one whose conversion is logged, so each case is certain to need a log name.
        Component(Sentence("S"), 17, "C:\\N\\", {"1"});
        std::vector<qvtest::BoxRecord> boxes;
        // The returned text is ignored, since it comes from VS_CVT.LOG, which holds only "kept"
        // here. The real log is read by its expected name below.
        Convert(IDNO, &boxes);
        EXPECT_EQ(ReadAll("VS_CVT.LOG"), "kept");
        EXPECT_EQ(ReadAll(c.name),
                  "Voice Sentence S:  Component of type IndexNumber converted to type Decimal Number.\n");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.name), std::string::npos);
        DeleteFileA(c.name);
    }
}

// Yes starts the viewer on the log's full path in quotes (the recorder
// beside the tests stands in for it); No starts nothing.
TEST_F(SentenceConversionTest, TheLogIsShownOnlyWhenTheAnswerIsYes)
{
    Component(Sentence("S"), 1, "C:\\N\\", {"1"});
    Convert(IDNO);
    EXPECT_EQ(GetFileAttributesA("notepad.rec"), INVALID_FILE_ATTRIBUTES);

    // Frees the first log name, so that the second conversion writes VS_CVT.LOG again and the path
    // checked below is the right one.
    DeleteFileA("VS_CVT.LOG");
    ClearProgram(m_pProgram);
    ASSERT_EQ(CreateSystemVariables(m_pProgram), 0);
    Component(Sentence("S"), 1, "C:\\N\\", {"1"});
    // Created before the viewer starts, so its signal cannot be missed, and given a name so that
    // another process can reach it. It is a manual-reset event and stays set until it is closed.
    HANDLE hRecorded = CreateEventA(nullptr, TRUE, FALSE, "QvNotepadRecorded");
    ASSERT_NE(hRecorded, nullptr);
    Convert(IDYES);
    // The viewer is a process of its own and finishes some time after Convert returns, so its
    // record may be read only after this wait.
    EXPECT_EQ(WaitForSingleObject(hRecorded, 20000), WAIT_OBJECT_0);
    CloseHandle(hRecorded);
    const std::string record = ReadAll("notepad.rec");
    char full[MAX_PATH];
    // Resolves the name against the current folder, where the log was written. The quotes expected
    // around it keep a path with spaces together as one argument.
    GetFullPathNameA("VS_CVT.LOG", sizeof full, full, nullptr);
    EXPECT_NE(record.find(std::string("\"") + full + "\""), std::string::npos) << record;
}

// Memory running out at any step of a conversion ends it with "out of
// memory" or is got over; every reference the sentences hold is still
// counted once, and no item is lost.
TEST_F(SentenceConversionTest, AllocationFailuresAtEveryStepKeepTheCountsTrue)
{
    // Round n lets the n-th allocation fail. The first round in which none fails means that n has
    // passed the last allocation of a conversion, and the loop ends there.
    for (unsigned n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ClearProgram(m_pProgram);
        ASSERT_EQ(CreateSystemVariables(m_pProgram), 0);
        Symbol record;
        InitSymbol(&record, "MyDir", 48, TYPE_STRING, 1, 0, 0, 1, 0);
        AddSymbolNode(&record, TYPE_STRING, 0, m_pProgram, nullptr);
        Symbol* s = Sentence("S");
        // The three components take different ways through the conversion: a variable path with
        // three items to split, a Full Path that must gain an item, and a folder that needs a
        // database.
        Component(s, 19, "@MyDir", {"1", "2", "3"});
        Component(s, 32, "C:\\A.VOX", {});
        Component(s, 0, "C:\\X\\", {"4"});
        const int user = Refs("_PR_USER"), dir = Refs("MyDir"), db1 = Refs("_PR_DATABASE1");
        // Without a log there is no question, whose box would take the
        // failing allocation from the test's own driver.
        SentenceConversion conversion;
        GetPromptDatabaseTable(&conversion, m_pProgram);
        conversion.LogRefused = true;
        // Armed last, so that only allocations of the conversion are counted and not those that
        // build the sentence or the database table.
        FailNthAllocation(n);
        int result;
        // Running out of memory may show as an exception or as a returned code; both are brought
        // to the same result for the checks below.
        try {
            result = ConvertVoiceSentences(&conversion);
        } catch (const std::bad_alloc&) {
            result = ZEL_E_NO_MEMORY;
        }
        // Asked before the plan is reset in the next line. The reset itself must come before the
        // checks, which allocate strings of their own.
        const bool failed = PlannedAllocationFailed();
        FailNthAllocation(0);
        // A failed allocation with result 0 is allowed, as it was got over. An error without a
        // failed allocation is not.
        if (result != 0) {
            EXPECT_TRUE(failed);
            EXPECT_EQ(result, ZEL_E_NO_MEMORY);
        }
        int items = 0, toUser = 0, toDir = 0, toDb1 = 0;
        for (VoiceComponent* c = FirstVoiceComponent(s); c != nullptr; c = NextVoiceComponent(c)) {
            // The full path gains its one item only once it is converted.
            if (c->Type == 32)
                EXPECT_LE(CountVoiceItems(c), 1);
            else
                items += CountVoiceItems(c);
            const std::string path = PathOf(c);
            toUser += path == "@_PR_USER";
            toDir += path == "@MyDir";
            toDb1 += path == "@_PR_DATABASE1";
        }
        // Three items of the first component and one of the third. The sum holds whether the split
        // was finished, broken off or never begun.
        EXPECT_EQ(items, 4);
        EXPECT_EQ(Refs("_PR_USER"), user + toUser);
        // dir includes the reference of the unconverted component, so it is taken off and the
        // references still found are added: dir if the component kept MyDir, dir - 1 if it was
        // moved to a database.
        EXPECT_EQ(Refs("MyDir"), dir - 1 + toDir);
        EXPECT_EQ(Refs("_PR_DATABASE1"), db1 + toDb1);
        if (!failed || HasFailure())
            break;
        ASSERT_LT(n, 10000u);
    }
}

// The list operations keep every reference counted once.
TEST_F(SentenceConversionTest, ListOperationsCountEveryReferenceOnce)
{
    Symbol record;
    InitSymbol(&record, "Amount", 1, 3, 1, 0, 0, 1, 0);
    AddSymbolNode(&record, 3, 0, m_pProgram, nullptr);
    Symbol* s = Sentence("S");
    VoiceComponent* a = Component(s, 0, "@_PR_USER", {"1"});
    // Replaces the literal "1" with a reference to Amount, so that the copy below has an item
    // reference to count as well as path references.
    SetVoiceItemVariable(FirstVoiceItem(a), "Amount", m_pProgram);
    Component(s, 2, "@_PR_SYSTEM", {"2"});
    const int user = Refs("_PR_USER"), amount = FindSymbol("Amount", 3, m_pProgram)->RefCnt;

    VoiceComponent* copy = nullptr;
    // The copy is a list of its own and adds one reference for each one it repeats: one to
    // _PR_USER through a path and one to Amount through an item.
    CopySentenceComponents(FirstVoiceComponent(s), &copy, m_pProgram);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ComponentAt(1, copy)->Type, 2);
    EXPECT_EQ(ComponentAt(2, copy), nullptr);
    EXPECT_EQ(Refs("_PR_USER"), user + 1);
    EXPECT_EQ(FindSymbol("Amount", 3, m_pProgram)->RefCnt, amount + 1);

    VoiceComponent* fresh = NewComponent(m_pProgram);
    fresh->Type = 7;
    InsertComponentAt(5, &copy, fresh);  // past the end: not linked
    EXPECT_EQ(ComponentAt(2, copy), nullptr);
    // The same component can be used again because the call above did not link it. It goes between
    // the two copied ones, and from here on the list frees it.
    InsertComponentAt(1, &copy, fresh);
    EXPECT_EQ(ComponentAt(1, copy)->Type, 7);
    VoiceItem* item = NewItem(m_pProgram);
    InsertItemAt(0, fresh, item);
    EXPECT_EQ(FirstVoiceItem(fresh), item);

    FreeComponentAt(9, &copy, m_pProgram);  // none there: nothing happens
    // Each call removes the head and moves copy on to the next component, until it is null. The
    // counts return to their start values while the sentence keeps its own references.
    while (copy != nullptr)
        FreeComponentAt(0, &copy, m_pProgram);
    EXPECT_EQ(Refs("_PR_USER"), user);
    EXPECT_EQ(FindSymbol("Amount", 3, m_pProgram)->RefCnt, amount);
}

TEST_F(SentenceConversionTest, TextsOfComponentsAndTheirTypes)
{
    char text[256];
    struct Case {
        int code;
        const char* name;
    };
    // Codes above 100 belong to user-defined types; one without a loaded name shows as its number
    // less 100, so 105 gives "5". This relies on no user-defined types being loaded when the test
    // runs.
    for (const Case& c : {Case{0, "Recording"}, Case{17, "."}, Case{32, "Full Path"},
                          Case{35, "Text to Speech Comment"}, Case{40, ""}, Case{105, "5"}}) {
        SCOPED_TRACE(c.code);
        ComponentTypeName(c.code, text, sizeof text);
        EXPECT_STREQ(text, c.name);
    }
    // Only the text before the first tab is compared, so a whole component line can be passed in.
    // An unknown name gives -1.
    EXPECT_EQ(ComponentTypeCode("Money\tanything"), 11);
    EXPECT_EQ(ComponentTypeCode("Nothing"), -1);
    // The name is searched in the first array and the entry at the same position of the second is
    // returned. The search heeds case, so "user" finds nothing.
    EXPECT_STREQ(LookupParallelName("_PR_DATABASE4", PromptDatabaseVariables, PromptDatabaseNames), "DATABASE4");
    EXPECT_STREQ(LookupParallelName("USER", PromptDatabaseNames, PromptDatabaseVariables), "_PR_USER");
    EXPECT_EQ(LookupParallelName("user", PromptDatabaseNames, PromptDatabaseVariables), nullptr);

    // A file of 2004-03-09 15:07: the year in two digits.
    const uint16_t date = static_cast<uint16_t>(((2004 - 1980) << 9) | (3 << 5) | 9);
    // A DOS time has the hour in the top five bits and the minute in the next six. The cases below
    // cover both edges of the twelve-hour clock: hour 15 becomes 03 pm and hour 0 becomes 12 am.
    const uint16_t time = static_cast<uint16_t>((15 << 11) | (7 << 5));
    FormatDosDate(date, text, sizeof text);
    EXPECT_STREQ(text, "03/09/04");
    FormatDosTime(time, text, sizeof text);
    EXPECT_STREQ(text, "03:07 pm");
    FormatDosTime(static_cast<uint16_t>(5 << 5), text, sizeof text);
    EXPECT_STREQ(text, "12:05 am");

    Symbol* s = Sentence("S");
    VoiceComponent* c = Component(s, 0, "@_PR_USER", {"1001"});
    FormatComponentLine(c, text, sizeof text, m_pProgram);
    // The columns are separated by tabs: type, database, item. A literal item stands in quotes and
    // a variable, as in the Money line below, without them.
    EXPECT_STREQ(text, "Recording\tUSER\t\"1001\"\t    ");
    FormatSpokenForm(c, text, sizeof text, m_pProgram);
    EXPECT_STREQ(text, "<Play speech from Database \"USER\" in File \"1001\">");
    // Built without items because Component can only add literal texts, and this item has to refer
    // to a variable.
    VoiceComponent* money = Component(s, 11, "@_PR_SYSTEM", {});
    VoiceItem* i = NewVoiceItem(m_pProgram);
    SetVoiceItemVariable(i, "_PR_USER", m_pProgram);
    AppendVoiceItem(money, i);
    FormatComponentLine(money, text, sizeof text, m_pProgram);
    EXPECT_STREQ(text, "Money\tSYSTEM\t_PR_USER\t       ");
    FormatSpokenForm(money, text, sizeof text, m_pProgram);
    EXPECT_STREQ(text, "<Play \"_PR_USER\" as Money>");
    VoiceComponent* full = Component(s, 32, "C:\\NO\\SUCH.VOX", {});
    FormatComponentLine(full, text, sizeof text, m_pProgram);
    // A Full Path has no database, so that column stays empty and two tabs follow each other.
    EXPECT_STREQ(text, "Full Path\t\t\"C:\\NO\\SUCH.VOX\"\t    ");
    VoiceComponent* user = Component(s, 105, "@_PR_SYSTEM", {"x"});
    FormatSpokenForm(user, text, sizeof text, m_pProgram);
    EXPECT_STREQ(text, "<Play \"x\" as user defined type 5>");
}

// The installation's own types from the options file: their names and codes
// as the components use them, in every case the file can give.
TEST_F(SentenceConversionTest, UserDefinedTypesNameTheirComponents)
{
    const char section[] = "User Defined Multimedia Sentence Types";
    // A name without a folder makes the profile functions use the Windows folder, not the test's
    // own. The section therefore has to be removed at the start and again at the end.
    const char file[] = "TAMBERIX.INI";
    char text[256];
    WritePrivateProfileStringA(section, nullptr, nullptr, file);
    EXPECT_EQ(LoadUserDefinedSentenceTypes(), 0) << "no section";
    WritePrivateProfileStringA(section, "User Defined Name 1", "Stock", file);
    EXPECT_EQ(LoadUserDefinedSentenceTypes(), 0) << "no count";

    // A count without other keys: two types of the defaults, one code.
    WritePrivateProfileStringA(section, nullptr, nullptr, file);
    WritePrivateProfileStringA(section, "Number of User Defined Types", "2", file);
    ASSERT_EQ(LoadUserDefinedSentenceTypes(), 2);
    // The code is 100 plus the language table. Both default types have table 1, so they share code
    // 101.
    EXPECT_EQ(ComponentTypeCode("User Defined"), 101);
    ComponentTypeName(101, text, sizeof text);
    EXPECT_STREQ(text, "User Defined");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(UserSentenceTypes()[i].Media, 0);
        EXPECT_EQ(UserSentenceTypes()[i].LanguageTable, 1);
    }

    // Loaded again: the new table replaces the old one; the media text in
    // capitals is voice, any other is not; the last of a language table names it.
    WritePrivateProfileStringA(section, "Number of User Defined Types", "3", file);
    WritePrivateProfileStringA(section, "User Defined Media 1", "VOICE", file);
    WritePrivateProfileStringA(section, "User Defined Name 1", "Stock", file);
    WritePrivateProfileStringA(section, "User Defined Language Table 1", "7", file);
    WritePrivateProfileStringA(section, "User Defined Media 2", "Fax", file);
    WritePrivateProfileStringA(section, "User Defined Name 2", "Price", file);
    WritePrivateProfileStringA(section, "User Defined Language Table 2", "7", file);
    // A name is cut to 127 characters, so the 200 written here must not all arrive.
    WritePrivateProfileStringA(section, "User Defined Name 3", std::string(200, 'n').c_str(), file);
    ASSERT_EQ(LoadUserDefinedSentenceTypes(), 3);
    EXPECT_EQ(UserSentenceTypes()[0].Media, 0);
    EXPECT_EQ(UserSentenceTypes()[1].Media, 1);
    EXPECT_EQ(std::strlen(UserSentenceTypes()[2].Name), 127u);
    // Stock and Price share language table 7, so both names lead to 107, but 107 leads back only
    // to Price, the later of the two.
    EXPECT_EQ(ComponentTypeCode("Stock"), 107);
    EXPECT_EQ(ComponentTypeCode("Price\tmore"), 107);
    ComponentTypeName(107, text, sizeof text);
    EXPECT_STREQ(text, "Price");
    // No loaded type has language table 5, so the number stands in for the name even while other
    // types are loaded.
    ComponentTypeName(105, text, sizeof text);
    EXPECT_STREQ(text, "5");

    // Leaves no types behind for other tests, such as the one that expects code 105 to show as a
    // bare number.
    FreeUserDefinedSentenceTypes();
    EXPECT_EQ(UserSentenceTypeCount(), 0);
    EXPECT_EQ(ComponentTypeCode("Stock"), -1);
    WritePrivateProfileStringA(section, nullptr, nullptr, file);
}

}  // namespace
