// The voice sentence editor and its file chooser, driven by messages over a
// temporary prompt folder: Insert, Replace and Delete on the working copy,
// the prompt checks, the counters and description files, the enabling by
// type, "L", "Generate Comment", "Files", "Next Number", Done and Cancel,
// the editor behind the sentence list, and screenshots of both templates.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/genform.h"
#include "dialogs/promptids.h"
#include "dialogs/sentdlg.h"
#include "dialogs/sentedit.h"
#include "dialogs/senteditids.h"
#include "dialogs/sentids.h"
#include "dialogs/vardlgids.h"
#include "dialogs/viewdesc.h"
#include "file/disk.h"
#include "model/alloc.h"
#include "model/cvtype.h"
#include "model/errors.h"
#include "model/pbdata.h"
#include "model/prompts.h"
#include "model/userdef.h"
#include "model/vsent.h"
#include "model/vsentcomp.h"
#include "qvtest/designfile.h"
#include "record/qvvlstyp.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;
using Lines_t = std::vector<std::string>;

// Matches the first 14 characters only, since the sentence's name follows them. The caption "Voice
// Sentence Select" of the sentence list passes too, so a test that runs both dialogs must compare
// whole captions.
bool IsSentenceEditor(const BoxRecord& box) { return box.caption.compare(0, 14, "Voice Sentence") == 0; }
bool IsFiles(const BoxRecord& box) { return box.caption.compare(0, 17, "File Descriptions") == 0; }

// CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE that a
// user's choice would cause is sent by hand. Without it the editor would keep the database, prompt
// and enabled controls of the former type.
void SelectType(HWND hDlg, const char* name)
{
    HWND box = GetDlgItem(hDlg, IDC_VS2_TYPE);
    SendMessageA(box, CB_SETCURSEL, SendMessageA(box, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(name)), 0);
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_VS2_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

// Unlike SelectType, this sends no notification: the tests only need the box to show the database
// when Insert is pressed. Call it after SelectType, because choosing a type also chooses the
// database that goes with it.
void SelectDatabase(HWND hDlg, const char* name)
{
    HWND box = GetDlgItem(hDlg, IDC_VS2_DATABASE);
    SendMessageA(box, CB_SETCURSEL, SendMessageA(box, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(name)), 0);
}

// With nothing selected CB_GETCURSEL gives -1 and the result is an empty string, which no expected
// type or database name equals.
std::string ComboText(HWND hDlg, int id)
{
    HWND box = GetDlgItem(hDlg, id);
    const int index = static_cast<int>(SendMessageA(box, CB_GETCURSEL, 0, 0));
    char text[256] = "";
    if (index >= 0)
        SendMessageA(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

// Selects a line by its index, as a click does.
void SelectLine(HWND hDlg, int index)
{
    // A negative index stands for the last line, the blank one after the components. With two
    // components the list has 3 lines, so -1 becomes 2. LB_SETCURSEL does not notify the parent
    // either, so LBN_SELCHANGE follows by hand.
    HWND list = GetDlgItem(hDlg, IDC_VS2_LIST);
    if (index < 0)
        index = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_VS2_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<none>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The item texts (or "@" and the reference) of a sentence's components.
Lines_t Prompts(VoiceComponent* c)
{
    // Only the first item of each component is read, and one entry is added per component, so the
    // result also shows their number and order. The "@" keeps a variable Count apart from a
    // constant text "Count".
    Lines_t prompts;
    for (; c != nullptr; c = NextVoiceComponent(c)) {
        VoiceItem* i = FirstVoiceItem(c);
        if (i == nullptr) {
            prompts.push_back("<no item>");
        } else if (i->ItemVar) {
            char text[160] = "";
            FormatSymbolRef(text, sizeof text, &i->Item.Ref, GetCurrentProgram());
            prompts.push_back(std::string("@") + text);
        } else {
            prompts.push_back(i->Item.Text);
        }
    }
    return prompts;
}

// Gives each test its own prompt folder behind the USER database, prompt counters at a known start
// and the real editor behind g_pRunSentenceEditor. The tests reach the dialogs through RunEditor,
// whose handler plays the user while the modal dialog is open.
class SentEditTest : public VarDialogTest {
protected:
    // Set in the constructor because it must already hold when the base fixture's SetUp runs.
    SentEditTest() { m_bSystemVariables = true; }

    void SetUp() override
    {
        VarDialogTest::SetUp();
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        char shortPath[MAX_PATH] = "";
        // The short form of the temporary path leaves room under the length limit checked below.
        // Where no short form can be had, the long path is used and the assertion decides whether
        // it fits.
        if (GetShortPathNameA(temp, shortPath, sizeof shortPath) == 0)
            lstrcpynA(shortPath, temp, sizeof shortPath);
        // The process id keeps test processes that run side by side out of each other's folders.
        // The name has no trailing backslash; SetDatabase adds it, which makes at most 45 + 1
        // characters.
        m_Folder = std::string(shortPath) + "qvvs" + std::to_string(GetCurrentProcessId());
        // A database's folder holds 47 characters.
        ASSERT_LT(m_Folder.size(), 46u);
        CreateDirectoryA(m_Folder.c_str(), nullptr);
        // Row 1 is the database the dialogs show as USER, and its counter is the one the tests
        // read and set with index 1.
        SetDatabase(1, m_Folder + "\\");
        for (int i = 0; i < PROMPT_DATABASE_COUNT; ++i)
            SetNextPromptNumber(i, FIRST_PROMPT_NUMBER);
        // The hook is global, so the former value is kept and TearDown puts it back; otherwise
        // later tests would run with this editor.
        m_pWasEditor = g_pRunSentenceEditor;
        g_pRunSentenceEditor = &RunVoiceSentenceEditor;
    }
    void TearDown() override
    {
        g_pRunSentenceEditor = m_pWasEditor;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((m_Folder + "\\*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            // The search also finds "." and "..", on which DeleteFileA merely fails. The folder
            // must be empty and the search handle closed before RemoveDirectoryA can remove it.
            do {
                DeleteFileA((m_Folder + "\\" + found.cFileName).c_str());
            } while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(m_Folder.c_str());
        ResetPromptNumbers();
        VarDialogTest::TearDown();
    }

    // A failed ASSERT leaves only this helper, not the test that called it. lstrcpynA copies at
    // most Size - 1 characters and ends the string, so a longer value is cut to what the variable
    // holds.
    void SetDatabase(int row, const std::string& value)
    {
        Symbol* p = Find(PromptDatabaseVariables[row], TYPE_STRING);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->Variable, nullptr);
        lstrcpynA(static_cast<char*>(p->Variable), value.c_str(), p->Size);
    }

    // A sentence of Recording components on USER, one per prompt text.
    Symbol* Sentence(const char* name, const Lines_t& prompts, int scope = 0)
    {
        // The check below is an EXPECT because an ASSERT can't be used in a function that returns
        // a value. Each component is filled with its path and item before it is appended. An empty
        // prompt list gives a sentence without components, as several tests need.
        Symbol* p = Var(name, TYPE_VOICE_SENTENCE, 0, 1, scope);
        EXPECT_NE(p, nullptr);
        for (const std::string& prompt : prompts) {
            VoiceComponent* c = NewVoiceComponent(0, 0, m_pProgram);
            SetVoiceComponentPathVariable(c, "_PR_USER", m_pProgram);
            VoiceItem* i = NewVoiceItem(m_pProgram);
            SetVoiceItemText(i, prompt.c_str(), m_pProgram);
            AppendVoiceItem(c, i);
            AppendVoiceComponent(p, c);
        }
        return p;
    }

    // Runs the editor over the sentence; onEditor acts on it, onOther
    // answers the rest. The result flag comes back.
    int RunEditor(Symbol* pSentence, DialogDriver& driver, const std::function<int(HWND)>& onEditor,
                  const DialogDriver::Handler& onOther = nullptr)
    {
        // One handler serves all dialogs and message boxes that open during the run. The editor is
        // told by its caption, the rest goes to onOther, and 0 is returned for a box that nobody
        // answers.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (IsSentenceEditor(box))
                return onEditor(hDlg);
            return onOther ? onOther(hDlg, box) : 0;
        });
        // The start value -1 shows whether the editor wrote the flag at all. The tests expect 1
        // when the sentence keeps components, after Done as well as after Cancel, and 0 when Done
        // emptied it.
        int result = -1;
        RunVoiceSentenceEditor(m_pProgram, nullptr, pSentence, &result);
        return result;
    }

    // Types a prompt (null: the one the type gives) and a comment for a type
    // and presses a button.
    static void Enter(HWND hDlg, const char* type, const char* prompt, int button, const char* comment = "")
    {
        // The type comes first because choosing it can change the prompt: "Text to Speech Comment"
        // sets "'Use Comment" itself. A prompt typed before the type could be lost, and a null
        // prompt leaves what the type put there.
        SelectType(hDlg, type);
        if (prompt != nullptr)
            SetText(hDlg, IDC_VS2_PROMPT, prompt);
        SetText(hDlg, IDC_VS2_COMMENT, comment);
        Press(hDlg, button);
    }

    std::string m_Folder;
    void (*m_pWasEditor)(TProgram*, TWindow*, Symbol*, int*) = nullptr;
};

TEST_F(SentEditTest, InsertAndReplaceAtTheSelectedLine)
{
    const struct {
        const char* what;
        int line;  // -1: the end line
        int button;
        Lines_t prompts;
    } rows[] = {
        {"Replace on the end line inserts at the end", -1, IDC_VS2_REPLACE, {"1", "2", "3"}},
        {"Insert on the end line", -1, IDC_VS2_INSERT, {"1", "2", "3"}},
        {"Replace on the first line", 0, IDC_VS2_REPLACE, {"3", "2"}},
        {"Insert on the second line", 1, IDC_VS2_INSERT, {"1", "3", "2"}},
        {"Delete of the first line", 0, IDC_VS2_DELETE, {"2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Symbol* p = Sentence("Greeting", {"1", "2"});
        DialogDriver driver;
        Lines_t lines;
        std::string selected;
        // Starts as true so that the EXPECT_FALSE below fails if the handler didn't run.
        bool deleteEnabled = true;
        const int result = RunEditor(p, driver, [&](HWND hDlg) {
            SelectLine(hDlg, row.line);
            SetText(hDlg, IDC_VS2_PROMPT, "3");
            Press(hDlg, row.button);
            lines = Lines(hDlg, IDC_VS2_LIST);
            selected = SelectedText(hDlg, IDC_VS2_LIST);
            deleteEnabled = Enabled(hDlg, IDC_VS2_DELETE);
            return IDOK;
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Prompts(FirstVoiceComponent(p)), row.prompts);
        // The list has one line more than the sentence has components: the blank end line. After
        // each of the three buttons the selection moves there, and Delete is disabled because no
        // component is selected.
        ASSERT_EQ(lines.size(), row.prompts.size() + 1);
        EXPECT_EQ(lines.back(), " ");
        EXPECT_EQ(selected, " ");
        EXPECT_FALSE(deleteEnabled);
        // No prompt file is there: no size and date.
        for (size_t i = 0; i < row.prompts.size(); ++i)
            EXPECT_EQ(lines[i], "Recording\tUSER\t\"" + row.prompts[i] + "\"\t    ");
        EXPECT_TRUE(BoxTexts(driver).empty());
        // The rows reuse the name Greeting, so the sentence is removed at the end of each pass.
        // Its components go first, which gives back their references, and then the symbol itself.
        // The page check stays off until the end of the loop body and so covers the deletion.
        FreeVoiceSentenceData(p, m_pProgram);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        DeleteSymbolByName("Greeting", TYPE_VOICE_SENTENCE, m_pProgram);
    }
}

TEST_F(SentEditTest, ConstantPromptsAndTheCounter)
{
    // An unquoted number above the counter raises it to that number: 1200 over 999 gives 1200,
    // while 57 leaves 999. The leading apostrophe marks a constant; it is taken off before the
    // text is stored.
    const struct {
        const char* prompt;
        int before;
        int after;
        const char* stored;
    } rows[] = {
        {"'1200", 999, 999, "1200"},  // a quoted prompt never raises the counter
        {"1200", 999, 1200, "1200"},
        {"57", 999, 999, "57"},
        {"'hello", 999, 999, "hello"},
        {"4000000000", 999, 999, "4000000000"},  // past what the counter holds
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.prompt);
        Symbol* p = Sentence("Greeting", {});
        SetNextPromptNumber(1, row.before);
        Symbol* user = Find("_PR_USER", TYPE_STRING);
        // Taken after the empty sentence is made, so a later difference can only come from the
        // component that Insert adds.
        const int refs = user->RefCnt;
        DialogDriver driver;
        // The text "<unread>" can't pass for the empty prompt expected after Insert, so a handler
        // that didn't run is noticed.
        std::string prompt = "<unread>";
        const int result = RunEditor(p, driver, [&](HWND hDlg) {
            Enter(hDlg, "Recording", row.prompt, IDC_VS2_INSERT);
            prompt = Text(hDlg, IDC_VS2_PROMPT);
            return IDOK;
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(prompt, "");
        EXPECT_EQ(GetNextPromptNumber(1), row.after);
        EXPECT_EQ(Prompts(FirstVoiceComponent(p)), Lines_t{row.stored});
        VoiceComponent* c = FirstVoiceComponent(p);
        ASSERT_NE(c, nullptr);
        // Recording is type 0. PathVar 1 says the path refers to a database variable, while
        // ItemVar 0 says the item holds its text itself.
        EXPECT_EQ(c->Type, 0);
        EXPECT_EQ(c->PathVar, 1);
        EXPECT_EQ(FirstVoiceItem(c)->ItemVar, 0);
        // The stored component holds one reference to its database.
        EXPECT_EQ(user->RefCnt, refs + 1);
        FreeVoiceSentenceData(p, m_pProgram);
        // Freeing the sentence's data must give back the reference to the database, or the count
        // would creep up with each sentence deleted.
        EXPECT_EQ(user->RefCnt, refs);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        DeleteSymbolByName("Greeting", TYPE_VOICE_SENTENCE, m_pProgram);
    }
}

TEST_F(SentEditTest, VariablePromptsAreCountedAndCheckedByType)
{
    Var("Count", TYPE_INTEGER);
    Var("Words", TYPE_STRING, 0, 20);
    Var("When", TYPE_DATENUMBER);
    const char* const BAD = GetModelMessage(ZEL_E_BAD_PROMPT);
    // Declared before the table because a row keeps only the pointer from c_str(); the string must
    // outlive the loop.
    const std::string LONG_NUMBER(128, '1');
    const char* const INCOMPLETE =
        "You must completely specify the voice sentence phrase before inserting or updating";
    // A prompt without an apostrophe that isn't a number is taken as a variable name. It must
    // exist, which Nobody does not, and its type must suit the sentence type: Weekday takes the
    // date number When but refuses the integer Count.
    const struct {
        const char* type;
        const char* prompt;
        const char* box;  // null: stored
        const char* stored;
    } rows[] = {
        {"Integer", "Count", nullptr, "@Count"},
        {"Text to Speech", "Words", nullptr, "@Words"},
        {"Text to Speech", "Count", BAD, nullptr},  // a text kind needs a string
        {"Integer", "When", BAD, nullptr},          // not a number kind
        {"Weekday", "When", nullptr, "@When"},
        {"Weekday", "Count", BAD, nullptr},
        {"Recording", "Nobody", BAD, nullptr},
        {"Recording", "", INCOMPLETE, nullptr},
        {"Recording", "   ", INCOMPLETE, nullptr},
        {"Recording", "'a/b", BAD, nullptr},
        {"Digits", "'12x", GetModelMessage(ZEL_E_NOT_DIGITS), nullptr},
        // A number as long as the edit holds is one more than a prompt keeps.
        {"Recording", LONG_NUMBER.c_str(), BAD, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.prompt);
        // The sentence starts with one component so that a refusal can be shown to leave existing
        // content alone, not just to add nothing.
        Symbol* p = Sentence("Greeting", {"1"});
        Symbol* count = Find("Count", TYPE_INTEGER);
        const int refs = count->RefCnt;
        DialogDriver driver;
        Lines_t lines;
        RunEditor(p, driver, [&](HWND hDlg) {
            Enter(hDlg, row.type, row.prompt, IDC_VS2_INSERT);
            lines = Lines(hDlg, IDC_VS2_LIST);
            return IDOK;
        });
        if (row.box != nullptr) {
            EXPECT_EQ(BoxTexts(driver), Lines_t{row.box});
            // The records also cover the editor dialog itself, so the icon is checked only on the
            // box whose text is the expected message.
            for (const BoxRecord& r : driver.Records()) {
                if (r.text == row.box) {
                    EXPECT_EQ(r.icon, static_cast<UINT>(MB_ICONHAND));
                }
            }
            // Two lines are the component "1" and the blank end line: the refused prompt left no
            // line behind.
            EXPECT_EQ(lines.size(), 2u);
            EXPECT_EQ(Prompts(FirstVoiceComponent(p)), Lines_t{"1"});
        } else {
            EXPECT_TRUE(BoxTexts(driver).empty());
            EXPECT_EQ(Prompts(FirstVoiceComponent(p)), (Lines_t{"1", row.stored}));
            // Only the row that stores Count may raise its count. After the data is freed it must
            // be back at the start for all rows, the refused ones included.
            if (std::string(row.stored) == "@Count") {
                EXPECT_EQ(count->RefCnt, refs + 1);
            }
        }
        FreeVoiceSentenceData(p, m_pProgram);
        EXPECT_EQ(count->RefCnt, refs);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        DeleteSymbolByName("Greeting", TYPE_VOICE_SENTENCE, m_pProgram);
    }
}

TEST_F(SentEditTest, PathKindsStoreThePromptAsPath)
{
    Var("Words", TYPE_STRING, 0, 20);
    Symbol* p = Sentence("Greeting", {});
    DialogDriver driver;
    // Collects the prompt field after each Insert, to show which types leave it filled for the
    // next phrase and which empty it.
    Lines_t promptsAfter;
    RunEditor(p, driver, [&](HWND hDlg) {
        Enter(hDlg, "Text to Speech", "'Hello there", IDC_VS2_INSERT);
        promptsAfter.push_back(Text(hDlg, IDC_VS2_PROMPT));
        Enter(hDlg, "Full Path", "'C:\\VOICE\\A.VOX", IDC_VS2_INSERT);
        promptsAfter.push_back(Text(hDlg, IDC_VS2_PROMPT));
        Enter(hDlg, "Text to Speech", "Words", IDC_VS2_INSERT);
        promptsAfter.push_back(Text(hDlg, IDC_VS2_PROMPT));
        Enter(hDlg, "Text to Speech Comment", nullptr, IDC_VS2_INSERT, "Say this");
        promptsAfter.push_back(Text(hDlg, IDC_VS2_PROMPT));
        return IDOK;
    });
    EXPECT_TRUE(BoxTexts(driver).empty());
    // Text to Speech keeps the prompt; the other kinds clear it.
    EXPECT_EQ(promptsAfter, (Lines_t{"'Hello there", "", "Words", "'Use Comment"}));
    EXPECT_EQ(Prompts(FirstVoiceComponent(p)), (Lines_t{"Hello there", "C:\\VOICE\\A.VOX", "@Words", "Use Comment"}));
    VoiceComponent* c = FirstVoiceComponent(p);
    // PathVar tells which form the path has: 0 means text in Path.Text, 1 a symbol in Path.Ref.
    // For these types the path repeats the prompt instead of naming a database, with the
    // apostrophe already removed.
    EXPECT_EQ(c->PathVar, 0);
    EXPECT_STREQ(c->Path.Text, "Hello there");
    // Two steps from the first component lead to the third, the one spoken from the variable
    // Words.
    c = NextVoiceComponent(NextVoiceComponent(c));
    EXPECT_EQ(c->PathVar, 1);
    EXPECT_EQ(SlotSymbol(&c->Path.Ref), Find("Words", TYPE_STRING));
    // The path and the item each hold a reference.
    EXPECT_EQ(Find("Words", TYPE_STRING)->RefCnt, 2);
    c = NextVoiceComponent(c);
    EXPECT_STREQ(VoiceComponentComment(c), "Say this");
    FreeVoiceSentenceData(p, m_pProgram);
    EXPECT_EQ(Find("Words", TYPE_STRING)->RefCnt, 0);
}

TEST_F(SentEditTest, EnablingFollowsTheType)
{
    // Three groups of controls follow the type: the database ones, the prompt ones, and those that
    // work with numbered files. Integer has a database but no files to choose; Full Path needs no
    // database since its prompt is the whole path.
    const struct {
        const char* type;
        bool database;
        bool prompt;
        bool files;
    } rows[] = {
        {"Recording", true, true, true},
        {"Text to Speech File", true, true, true},
        {"Integer", true, true, false},
        {"Full Path", false, true, false},
        {"Text to Speech", false, true, false},
        {"Text to Speech Comment", false, false, false},
    };
    Symbol* p = Sentence("Greeting", {});
    DialogDriver driver;
    RunEditor(p, driver, [&](HWND hDlg) {
        EXPECT_EQ(DialogDriver::WindowText(hDlg), "Voice Sentence / Greeting");
        EXPECT_EQ(ComboText(hDlg, IDC_VS2_TYPE), "Recording");
        EXPECT_EQ(ComboText(hDlg, IDC_VS2_DATABASE), "USER");
        EXPECT_FALSE(Enabled(hDlg, IDC_VS2_DELETE));
        // The type box holds 20 built-in entries plus the user-defined types whose Media is 0.
        // These are counted from the table, so the test holds whatever number is defined.
        int userTypes = 0;
        for (int i = 0; i < UserSentenceTypeCount(); ++i)
            userTypes += UserSentenceTypes()[i].Media == 0 ? 1 : 0;
        EXPECT_EQ(SendDlgItemMessageA(hDlg, IDC_VS2_TYPE, CB_GETCOUNT, 0, 0), 20 + userTypes);
        EXPECT_EQ(SendDlgItemMessageA(hDlg, IDC_VS2_DATABASE, CB_GETCOUNT, 0, 0), 11);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.type);
            SelectType(hDlg, row.type);
            for (int id : {IDC_VS2_DATABASE, IDC_VS2_DATABASE_LABEL, IDC_VS2_SETUP})
                EXPECT_EQ(Enabled(hDlg, id), row.database) << id;
            for (int id : {IDC_VS2_PICK, IDC_VS2_GENERATE, IDC_VS2_PROMPT_LABEL, IDC_VS2_PROMPT})
                EXPECT_EQ(Enabled(hDlg, id), row.prompt) << id;
            for (int id : {IDC_VS2_FILES, IDC_VS2_NEXT})
                EXPECT_EQ(Enabled(hDlg, id), row.files) << id;
            // The only row without a prompt is the type that speaks the comment. Its prompt field
            // is disabled but filled with a fixed constant, so Insert still finds a complete
            // phrase.
            if (!row.prompt) {
                EXPECT_EQ(Text(hDlg, IDC_VS2_PROMPT), "'Use Comment");
            }
        }
        return IDCANCEL;
    });
}

TEST_F(SentEditTest, SelectingAComponentShowsItAndTheDatabasesAreRemembered)
{
    Var("Count", TYPE_INTEGER);
    Symbol* p = Sentence("Greeting", {"12", "hello", "IncompleteSent"});
    SetVoiceComponentComment(FirstVoiceComponent(p), "First words", m_pProgram);
    DialogDriver driver;
    RunEditor(p, driver, [&](HWND hDlg) {
        // A spoken value on DATABASE2 makes it the value database.
        SelectType(hDlg, "Integer");
        // Recordings and spoken values each have a remembered database. Integer starts on SYSTEM;
        // inserting it on DATABASE2 changes the one for values, which Money then shows, while
        // Recording stays on USER.
        EXPECT_EQ(ComboText(hDlg, IDC_VS2_DATABASE), "SYSTEM");
        SelectDatabase(hDlg, "DATABASE2");
        SetText(hDlg, IDC_VS2_PROMPT, "Count");
        Press(hDlg, IDC_VS2_INSERT);
        SelectType(hDlg, "Recording");
        EXPECT_EQ(ComboText(hDlg, IDC_VS2_DATABASE), "USER");
        SelectType(hDlg, "Money");
        EXPECT_EQ(ComboText(hDlg, IDC_VS2_DATABASE), "DATABASE2");

        // A stored number is shown bare and other constant text gets its apostrophe back, so
        // showing a component and pressing Replace reads it as the same constant. The end line
        // clears prompt and comment but keeps the type and database last shown, ready for the next
        // entry.
        const struct {
            int line;
            const char* type;
            const char* database;
            const char* prompt;
            const char* comment;
            bool deletable;
        } rows[] = {
            {0, "Recording", "USER", "12", "First words", true},
            {1, "Recording", "USER", "'hello", "", true},
            {2, "Recording", "USER", " ", "", true},  // left incomplete by a conversion
            {3, "Integer", "DATABASE2", "Count", "", true},
            {-1, "Integer", "DATABASE2", "", "", false},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.line);
            SelectLine(hDlg, row.line);
            EXPECT_EQ(ComboText(hDlg, IDC_VS2_TYPE), row.type);
            EXPECT_EQ(ComboText(hDlg, IDC_VS2_DATABASE), row.database);
            EXPECT_EQ(Text(hDlg, IDC_VS2_PROMPT), row.prompt);
            EXPECT_EQ(Text(hDlg, IDC_VS2_COMMENT), row.comment);
            EXPECT_EQ(Enabled(hDlg, IDC_VS2_DELETE), row.deletable);
        }
        return IDCANCEL;
    });
    // Cancel kept the stored components; the remembered databases stay.
    EXPECT_EQ(Prompts(FirstVoiceComponent(p)), (Lines_t{"12", "hello", "IncompleteSent"}));
    // The two remembered databases are kept in the program, not in the editor's working copy,
    // which is why Cancel does not take them back.
    EXPECT_EQ(SlotSymbol(&m_pProgram->m_VoicePaths[VOICE_PATH_VOICE]), Find("_PR_DATABASE2", TYPE_STRING));
    EXPECT_EQ(SlotSymbol(&m_pProgram->m_VoicePaths[VOICE_PATH_PROMPT]), Find("_PR_USER", TYPE_STRING));
}

TEST_F(SentEditTest, DoneOnAnEmptySentence)
{
    const struct {
        const char* what;
        int refs;
        int answer;  // to the question; 0 none is asked
        bool closed;
        Lines_t boxes;
    } rows[] = {
        {"referenced: stays open, Cancel keeps it", 1, 0, false,
         {"Can not exit from an empty Voice Sentence; also, the Voice Sentence can not be deleted because it is "
          "being referenced"}},
        {"not referenced, No: stays open", 0, IDNO, false,
         {"You must have at least one prompt; Do you wish to delete it?"}},
        {"not referenced, Yes: emptied", 0, IDYES, true,
         {"You must have at least one prompt; Do you wish to delete it?"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Symbol* p = Sentence("Greeting", {"1"});
        // The count is set by hand to play a sentence that is in use; no real reference stands
        // behind it. It goes back to 0 before the sentence is deleted.
        p->RefCnt = static_cast<int16_t>(row.refs);
        DialogDriver driver;
        bool ended = false;
        const int result = RunEditor(p, driver, [&](HWND hDlg) {
            SelectLine(hDlg, 0);
            Press(hDlg, IDC_VS2_DELETE);
            EXPECT_EQ(Lines(hDlg, IDC_VS2_LIST), Lines_t{" "});
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            // If Done closed the editor, there is nothing left to press and -1 is returned.
            // Otherwise the editor still runs and must be cancelled for RunEditor to come back.
            return ended ? -1 : IDCANCEL;
        }, [&](HWND, const BoxRecord&) { return row.answer != 0 ? row.answer : IDOK; });
        EXPECT_EQ(ended, row.closed);
        EXPECT_EQ(BoxTexts(driver), row.boxes);
        // Result 0 tells the caller that the sentence is now empty. The editor doesn't delete the
        // symbol itself: p is still read on the next line and deleted below.
        EXPECT_EQ(result, row.closed ? 0 : 1);
        EXPECT_EQ(Prompts(FirstVoiceComponent(p)), row.closed ? Lines_t{} : Lines_t{"1"});
        p->RefCnt = 0;
        FreeVoiceSentenceData(p, m_pProgram);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        DeleteSymbolByName("Greeting", TYPE_VOICE_SENTENCE, m_pProgram);
    }
}

TEST_F(SentEditTest, NextNumberLooksForAFreeFileBelow30000)
{
    // The search starts one above the counter and passes over numbers that have a file. With 999
    // and files 1000 and 1001 it proposes 1002. From 29999 the first candidate would be 30000, so
    // the prompt stays empty.
    const struct {
        int counter;
        Lines_t files;
        const char* proposed;
    } rows[] = {
        {999, {}, "1000"},
        {999, {"1000", "1001"}, "1002"},
        {29998, {}, "29999"},
        {29999, {}, ""},  // nothing below 30000
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.counter);
        for (const std::string& f : row.files)
            WriteFile(m_Folder + "\\" + f, "x");
        SetNextPromptNumber(1, row.counter);
        Symbol* p = Sentence("Greeting", {});
        DialogDriver driver;
        std::string proposed;
        RunEditor(p, driver, [&](HWND hDlg) {
            Press(hDlg, IDC_VS2_NEXT);
            proposed = Text(hDlg, IDC_VS2_PROMPT);
            return IDCANCEL;
        });
        EXPECT_EQ(proposed, row.proposed);
        // Asking for a number only proposes it. The counter moves when a prompt is inserted, so a
        // cancelled proposal uses up no number.
        EXPECT_EQ(GetNextPromptNumber(1), row.counter);
        // The files go before the next row, so each row finds only the files it names itself.
        for (const std::string& f : row.files)
            DeleteFileA((m_Folder + "\\" + f).c_str());
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        DeleteSymbolByName("Greeting", TYPE_VOICE_SENTENCE, m_pProgram);
    }
}

TEST_F(SentEditTest, DescriptionFilesAndGeneratedComments)
{
    Var("Count", TYPE_INTEGER);
    WriteFile(m_Folder + "\\12.DSC", "Welcome\r\nto the service");
    Symbol* p = Sentence("Greeting", {});
    const char* const INCOMPLETE =
        "You must completely specify the voice sentence phrase before inserting or updating";
    WriteFile(m_Folder + "\\a.DSC", "A full path's own");
    // A description file wins over a generated text. Recording looks for it in the database's
    // folder, Full Path beside the named file with the extension changed: a.vox leads to a.DSC.
    // Without one, the text is built from the type and the prompt just as typed, apostrophe
    // included.
    const struct {
        const char* type;
        std::string prompt;
        std::string comment;  // empty: refused
    } rows[] = {
        {"Full Path", "'" + m_Folder + "\\a.vox", "A full path's own"},
        {"Full Path", "'" + m_Folder + "\\b.vox", "<Play speech from File \"'" + m_Folder + "\\b.vox\">"},
        {"Recording", "12", "Welcome\r\nto the service"},
        {"Recording", "'12", "Welcome\r\nto the service"},
        {"Recording", "77", "<Play speech from Database \"USER\" in File \"77\">"},
        {"Text to Speech File", "'13", "<Speak text from Database \"USER\" in File \"'13\">"},
        {"Integer", "Count", "<Play \"Count\" as an Integer Number>"},
        {"Time", "'20040101120000", "<Play the Time from \"'20040101120000\">"},
        {"Text to Speech", "'Hi", "<Speak text from \"'Hi\">"},
        {"Integer", "", ""},
    };
    DialogDriver driver;
    RunEditor(p, driver, [&](HWND hDlg) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.type) + " " + row.prompt);
            // The records of the previous row are dropped, so the box check below sees only what
            // this Generate caused. The comment is blanked for the same reason.
            driver.Clear();
            SelectType(hDlg, row.type);
            SetText(hDlg, IDC_VS2_PROMPT, row.prompt.c_str());
            SetText(hDlg, IDC_VS2_COMMENT, "");
            Press(hDlg, IDC_VS2_GENERATE);
            if (!row.comment.empty()) {
                EXPECT_EQ(Text(hDlg, IDC_VS2_COMMENT), row.comment);
                EXPECT_TRUE(BoxTexts(driver).empty());
            } else {
                EXPECT_EQ(BoxTexts(driver), Lines_t{std::string("Unable to generate Comment: ") + INCOMPLETE});
            }
        }
        // A comment inserted with a recording goes to its description file,
        // exactly as typed.
        Enter(hDlg, "Recording", "1500", IDC_VS2_INSERT, "Our hours\r\nare nine to five");
        Enter(hDlg, "Recording", "1501", IDC_VS2_INSERT);
        return IDOK;
    });
    // The first Insert had a comment and wrote a file; the second had none, so no file may appear,
    // not even an empty one. File names on Windows ignore case, so .dsc and .DSC are the same
    // extension here.
    EXPECT_EQ(ReadFile(m_Folder + "\\1500.dsc"), "Our hours\r\nare nine to five");
    EXPECT_EQ(ReadFile(m_Folder + "\\1501.dsc"), "<none>");
    EXPECT_EQ(GetNextPromptNumber(1), 1501);
    VoiceComponent* c = FirstVoiceComponent(p);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(VoiceComponentComment(c), "Our hours\r\nare nine to five");
    // A component inserted without a comment has none at all: the pointer is null, not an empty
    // string.
    EXPECT_EQ(VoiceComponentComment(NextVoiceComponent(c)), nullptr);
}

TEST_F(SentEditTest, FilesListsThePromptsWithTheirDescriptions)
{
    // The recording 12 and its description 12.DSC must share one line in the chooser. The line
    // shows only the first line of the description, while the text field and the editor's comment
    // get all of it.
    WriteFile(m_Folder + "\\12", "voice");
    WriteFile(m_Folder + "\\12.DSC", "Welcome\r\nsecond line");
    Symbol* p = Sentence("Greeting", {});
    DialogDriver driver;
    Lines_t lines;
    std::string caption, shown, prompt, comment;
    // The current directory belongs to the whole process and choosing files can move it. It is
    // noted before the run so that the last check can show the chooser left it where it was.
    const std::string was = [] {
        char path[MAX_PATH] = "";
        GetCurrentDirectoryA(sizeof path, path);
        return std::string(path);
    }();
    RunEditor(p, driver, [&](HWND hDlg) {
        Press(hDlg, IDC_VS2_FILES);
        prompt = Text(hDlg, IDC_VS2_PROMPT);
        comment = Text(hDlg, IDC_VS2_COMMENT);
        return IDCANCEL;
    }, [&](HWND hDlg, const BoxRecord& box) {
        if (!IsFiles(box))
            return 0;
        caption = box.caption;
        lines = Lines(hDlg, IDC_VIEWDESC_LIST);
        shown = Text(hDlg, IDC_VIEWDESC_TEXT);
        return IDOK;
    });
    EXPECT_EQ(caption, "File Descriptions / " + m_Folder);
    EXPECT_EQ(lines, Lines_t{"12\tWelcome"});
    EXPECT_EQ(shown, "Welcome\r\nsecond line");
    EXPECT_EQ(prompt, "12");
    EXPECT_EQ(comment, "Welcome\r\nsecond line");
    char now[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof now, now);
    EXPECT_EQ(now, was);
}

TEST_F(SentEditTest, FilesGivesThePromptAndTheComment)
{
    const std::string longText(300, 'x');
    WriteFile(m_Folder + "\\12", "voice");
    WriteFile(m_Folder + "\\12.DSC", "Welcome");
    WriteFile(m_Folder + "\\greeting.vox", "voice");
    WriteFile(m_Folder + "\\30", "voice");
    WriteFile(m_Folder + "\\30.DSC", longText);
    // A file named by a number comes back as a bare prompt, any other name as a quoted constant:
    // greeting.vox gives 'greeting.vox. The 300 characters of file 30 are cut to 255 in the list
    // line only; the comment receives them whole.
    const struct {
        const char* line;
        std::string listed;  // the line: the first 255 characters of the description
        const char* prompt;
        std::string comment;  // an empty description leaves the comment as it was
    } rows[] = {
        {"12", "12\tWelcome", "12", "Welcome"},
        {"30", "30\t" + longText.substr(0, 255), "30", longText},
        {"greeting", "greeting.vox\t", "'greeting.vox", "typed before"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        Symbol* p = Sentence("Greeting", {});
        DialogDriver driver;
        std::string listed, prompt, comment;
        RunEditor(p, driver, [&](HWND hDlg) {
            SetText(hDlg, IDC_VS2_COMMENT, "typed before");
            Press(hDlg, IDC_VS2_FILES);
            prompt = Text(hDlg, IDC_VS2_PROMPT);
            comment = Text(hDlg, IDC_VS2_COMMENT);
            return IDCANCEL;
        }, [&](HWND hDlg, const BoxRecord& box) {
            if (!IsFiles(box))
                return 0;
            // The choice is made by the start of the line, so "30" finds the line with the long
            // description. The line is then read back in full to compare what the list shows.
            Select(hDlg, IDC_VIEWDESC_LIST, row.line);
            listed = SelectedText(hDlg, IDC_VIEWDESC_LIST);
            return IDOK;
        });
        EXPECT_EQ(listed, row.listed);
        EXPECT_EQ(prompt, row.prompt);
        EXPECT_EQ(comment, row.comment);
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        DeleteSymbolByName("Greeting", TYPE_VOICE_SENTENCE, m_pProgram);
    }
}

TEST_F(SentEditTest, FileChooserWritesDescriptionsBackWhenTheTextIsLeft)
{
    WriteFile(m_Folder + "\\12", "voice");
    WriteFile(m_Folder + "\\greeting.vox", "voice");
    WriteFile(m_Folder + "\\40.DSC", "Only a description");
    // The rows share one folder and build on each other. The first writes 12.DSC, which the others
    // still list. The second empties 40.DSC, which removes the file; its line stays while that
    // chooser is open, but the third chooser no longer lists 40, as there was nothing but a
    // description.
    const struct {
        const char* what;
        const char* line;
        const char* text;  // null: not changed
        Lines_t lines;
        const char* file;
        const char* descriptionFile;
    } rows[] = {
        {"typed", "12", "Main menu\r\nintro", {"12\tMain menu", "40\tOnly a description", "greeting.vox\t"},
         "Main menu\r\nintro", "12.DSC"},
        {"emptied", "40", "", {"12\tMain menu", "40\t", "greeting.vox\t"}, "<none>", "40.DSC"},
        {"unchanged", "greeting", nullptr, {"12\tMain menu", "greeting.vox\t"}, "<none>", "greeting.DSC"},
        {"a name with an extension", "greeting", "Hello", {"12\tMain menu", "greeting.vox\tHello"}, "Hello",
         "greeting.DSC"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        char result[502] = "";
        DialogDriver driver;
        Lines_t lines;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (!IsFiles(box))
                return 0;
            Select(hDlg, IDC_VIEWDESC_LIST, row.line);
            if (row.text != nullptr) {
                SetText(hDlg, IDC_VIEWDESC_TEXT, row.text);
                // Setting the text by a message doesn't count as typing, so the field's modified
                // flag is set by hand. The chooser writes a description only for changed text, as
                // the row "unchanged" shows.
                SendDlgItemMessageA(hDlg, IDC_VIEWDESC_TEXT, EM_SETMODIFY, TRUE, 0);
            }
            // Leaving the field is what saves the text. The focus doesn't really move in the test,
            // so the notification is sent by hand.
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_VIEWDESC_TEXT, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDC_VIEWDESC_TEXT)));
            lines = Lines(hDlg, IDC_VIEWDESC_LIST);
            EXPECT_EQ(SelectedText(hDlg, IDC_VIEWDESC_LIST).substr(0, 2), std::string(row.line).substr(0, 2));
            return IDOK;
        });
        ViewDesc chooser(nullptr, "DIALOG_VIEWDESC", m_Folder.c_str(), ".DSC", result, sizeof result);
        EXPECT_EQ(chooser.Execute(), IDOK);
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(ReadFile(m_Folder + "\\" + row.descriptionFile), row.file);
        // The result is the chosen name, a tab and the description. The part after the tab must be
        // the text just typed, in full, and not only its first line as in the list.
        if (row.text != nullptr) {
            EXPECT_EQ(std::string(result).substr(std::string(result).find('\t') + 1), row.text);
        }
    }
}

TEST_F(SentEditTest, FileChooserRefusals)
{
    const struct {
        const char* what;
        std::string folder;
        Lines_t boxes;
    } rows[] = {
        {"a folder that is not there", m_Folder + "\\none",
         {"The specified directory or file is invalid", "No File Selected"}},
        {"an empty folder", m_Folder, {"No File Selected"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The buffer starts with a known text, so the last check can prove that a cancelled
        // chooser leaves the caller's buffer alone.
        char result[502] = "unchanged";
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (!IsFiles(box))
                return 0;
            EXPECT_TRUE(Lines(hDlg, IDC_VIEWDESC_LIST).empty());
            // With no line to choose, OK answers with a box and keeps the dialog open. For the
            // folder that doesn't exist this is the second box; the first appeared as the chooser
            // tried to fill its list.
            Press(hDlg, IDOK);
            EXPECT_FALSE(Ended(hDlg));
            return IDCANCEL;
        });
        ViewDesc chooser(nullptr, "DIALOG_VIEWDESC", row.folder.c_str(), ".DSC", result, sizeof result);
        EXPECT_EQ(chooser.Execute(), IDCANCEL);
        EXPECT_EQ(BoxTexts(driver), row.boxes);
        EXPECT_STREQ(result, "unchanged");
    }
}

TEST_F(SentEditTest, RecordListenChecksTheNumber)
{
    // The prompt must be a number above 0, quoted or not: '1200 passes although it is a constant,
    // while 0, a word and an empty prompt are refused.
    const struct {
        const char* prompt;
        const char* box;
    } rows[] = {
        {"", "Please choose a valid number for this prompt."},
        {"'abc", "Please choose a valid number for this prompt."},
        {"0", "Please choose a valid number for this prompt."},
        {"'1200", "Recording and playing prompts is not available in this version."},
        {"57", "Recording and playing prompts is not available in this version."},
    };
    // One sentence serves all rows, because each run only presses the button and cancels, which
    // stores nothing.
    Symbol* p = Sentence("Greeting", {});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.prompt);
        DialogDriver driver;
        RunEditor(p, driver, [&](HWND hDlg) {
            SetText(hDlg, IDC_VS2_PROMPT, row.prompt);
            Press(hDlg, IDC_VS2_RECORD);
            return IDCANCEL;
        });
        EXPECT_EQ(BoxTexts(driver), Lines_t{row.box});
    }
    // The file chooser's button says the same.
    WriteFile(m_Folder + "\\1000", "voice");
    // This chooser is run on its own, without the editor. The file 1000 gives it a line to work
    // on, and a valid number, so the answer is the one about availability and not the one about
    // the number.
    char result[502] = "";
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (!IsFiles(box))
            return 0;
        Press(hDlg, IDC_VIEWDESC_RECORD);
        return IDCANCEL;
    });
    ViewDesc chooser(nullptr, "DIALOG_VIEWDESC", m_Folder.c_str(), ".DSC", result, sizeof result);
    chooser.Execute();
    EXPECT_EQ(BoxTexts(driver), Lines_t{"Recording and playing prompts is not available in this version."});
}

TEST_F(SentEditTest, PickerSeesThePageLocalsOfTheSentenceAndTheTypesOfItsKind)
{
    GoToPage("Menu");
    Var("Menu$Local", TYPE_INTEGER, 0, 1, 1);
    Var("Total", TYPE_INTEGER);
    Var("Words", TYPE_STRING, 0, 20);
    // Locals of the current page are offered only to a sentence that is itself local to a page, as
    // one used everywhere could not rely on them. Text to Speech narrows the list to strings, so
    // the integers Total and Menu$Local are missing there.
    const struct {
        const char* sentence;
        int scope;
        const char* type;
        const char* pick;
        int mode;
        bool localListed;
        bool totalListed;
    } rows[] = {
        {"Hello", 0, "Integer", "Total", 0, false, true},
        {"Menu$Bye", 1, "Integer", "Total", 2, true, true},
        {"Hello", 0, "Text to Speech", "Words", 0, false, false},  // texts only
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.sentence) + " " + row.type);
        // The first and third rows use the same sentence, so it is made only when it isn't there
        // yet.
        Symbol* p = Find(row.sentence, TYPE_VOICE_SENTENCE);
        if (p == nullptr)
            p = Sentence(row.sentence, {}, row.scope);
        DialogDriver driver;
        int mode = -1;
        Lines_t entries;
        std::string prompt;
        RunEditor(p, driver, [&](HWND hDlg) {
            SelectType(hDlg, row.type);
            Press(hDlg, IDC_VS2_PICK);
            prompt = Text(hDlg, IDC_VS2_PROMPT);
            return IDCANCEL;
        }, [&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != PICKER)
                return 0;
            // The mode must be read while the picker is open: the editor sets it for the picker
            // only, and it is expected back at 1 after the run.
            mode = m_pProgram->m_nPageLocalMode;
            entries = Lines(hDlg, IDC_VAR_LIST);
            Select(hDlg, IDC_VAR_LIST, row.pick);
            return IDOK;
        });
        EXPECT_EQ(mode, row.mode);
        EXPECT_EQ(m_pProgram->m_nPageLocalMode, 1);
        EXPECT_EQ(prompt, row.pick);
        // Compares the name together with the blank after it, so an entry whose longer name merely
        // begins with the same letters isn't taken for it.
        auto listed = [&](const std::string& name) {
            return std::find_if(entries.begin(), entries.end(), [&](const std::string& e) {
                       return e.compare(0, name.size() + 1, name + " ") == 0;
                   }) != entries.end();
        };
        EXPECT_TRUE(listed("Words"));
        EXPECT_EQ(listed("Total"), row.totalListed);
        EXPECT_EQ(listed("Menu$Local"), row.localListed);
    }
}

TEST_F(SentEditTest, TheSentenceListRunsTheEditor)
{
    const struct {
        const char* what;
        bool insert;
        bool kept;
    } rows[] = {
        {"Add, cancelled: the empty sentence goes", false, false},
        {"Add, a prompt inserted: kept", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        form.Optional = 1;
        DialogDriver driver;
        Lines_t lines;
        // Add on the list opens the name dialog and then the editor, all answered by this one
        // handler. Captions are compared whole because the list's and the editor's both begin with
        // "Voice Sentence".
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == "Voice Sentence Select") {
                // Press returns only after the name dialog and the editor have closed, so the
                // lines read next already show whether the new sentence was kept.
                Press(hDlg, IDC_VS1_ADD);
                lines = Lines(hDlg, IDC_VS1_LIST);
                return IDOK;
            }
            if (box.caption == "Create Voice Sentence") {
                SetText(hDlg, IDC_SENTNAME_NAME, "Greeting");
                return IDOK;
            }
            if (box.caption == "Voice Sentence / Greeting") {
                if (!row.insert)
                    return IDCANCEL;
                Enter(hDlg, "Recording", "1200", IDC_VS2_INSERT);
                return IDOK;
            }
            return 0;
        });
        TSent list(m_pProgram, nullptr, "VS_VS1", &form);
        list.Execute();
        EXPECT_EQ(lines, row.kept ? Lines_t{"Greeting"} : Lines_t{});
        Symbol* p = Find("Greeting", TYPE_VOICE_SENTENCE);
        // After a cancelled Add the symbol itself must be gone, not just its line in the list. The
        // clean-up below is therefore needed only for the kept sentence.
        ASSERT_EQ(p != nullptr, row.kept);
        if (p != nullptr) {
            EXPECT_EQ(Prompts(FirstVoiceComponent(p)), Lines_t{"1200"});
            FreeVoiceSentenceData(p, m_pProgram);
            TProgram::DisableSymbolPageCheck off(m_pProgram);
            DeleteSymbolByName("Greeting", TYPE_VOICE_SENTENCE, m_pProgram);
        }
    }
}

// Every field of every component, for comparing a sentence before and
// after a save.
std::string DescribeSentence(const Symbol* p)
{
    // Each component gives one entry: type and media, path, comment, number of items and first
    // prompt. References are written as names, since the symbols may lie elsewhere in memory after
    // a read.
    std::ostringstream out;
    for (VoiceComponent* c = FirstVoiceComponent(p); c != nullptr; c = NextVoiceComponent(c)) {
        out << c->Type << "/" << c->Media << " path ";
        if (c->PathVar) {
            char text[160] = "";
            FormatSymbolRef(text, sizeof text, &c->Path.Ref, GetCurrentProgram());
            out << "@" << text;
        } else {
            out << c->Path.Text;
        }
        out << " comment " << (VoiceComponentComment(c) != nullptr ? VoiceComponentComment(c) : "<none>");
        // Prompts walks from c to the end of the sentence, so its front is the entry of c itself.
        // It has at least one entry, because the loop runs only while c isn't null.
        out << " items " << CountVoiceItems(c) << ": " << Prompts(c).front() << "\n";
    }
    return out.str();
}

TEST_F(SentEditTest, WhatTheEditorStoresSavesAndReadsBack)
{
    Var("Count", TYPE_INTEGER);
    Var("Words", TYPE_STRING, 0, 20);
    Symbol* p = Sentence("Greeting", {});
    DialogDriver driver;
    RunEditor(p, driver, [&](HWND hDlg) {
        Enter(hDlg, "Recording", "1200", IDC_VS2_INSERT, "Welcome\r\nto the service");
        // Entered step by step instead of with Enter, because the database has to be chosen
        // between the type, which resets it, and the button.
        SelectType(hDlg, "Integer");
        SelectDatabase(hDlg, "DATABASE3");
        SetText(hDlg, IDC_VS2_PROMPT, "Count");
        SetText(hDlg, IDC_VS2_COMMENT, "The count");
        Press(hDlg, IDC_VS2_INSERT);
        Enter(hDlg, "Text to Speech", "Words", IDC_VS2_INSERT);
        Enter(hDlg, "Full Path", "'C:\\VOICE\\A.VOX", IDC_VS2_INSERT);
        Enter(hDlg, "Text to Speech Comment", nullptr, IDC_VS2_INSERT, "Say this");
        return IDOK;
    });
    ASSERT_TRUE(BoxTexts(driver).empty());
    const std::string before = DescribeSentence(p);
    EXPECT_EQ(before,
              "0/0 path @_PR_USER comment Welcome\r\nto the service items 1: 1200\n"
              "9/0 path @_PR_DATABASE3 comment The count items 1: @Count\n"
              "33/0 path @Words comment <none> items 1: @Words\n"
              "32/0 path C:\\VOICE\\A.VOX comment <none> items 1: C:\\VOICE\\A.VOX\n"
              "35/0 path Use Comment comment Say this items 1: Use Comment\n");
    // Counts before the save: one reference to Count by its item, and two to Words, by the path
    // and the item of the spoken text. The read must arrive at the same numbers.
    const int countRefs = Find("Count", TYPE_INTEGER)->RefCnt;
    const int wordsRefs = Find("Words", TYPE_STRING)->RefCnt;

    std::stringstream saved;
    ASSERT_EQ(WriteProgramModel(m_pProgram, qvtest::DesignFile(), &saved, REPORT_STOP), 0);
    // The streams are local to this test, so the record stream is cleared after the write and
    // again after the read, leaving no pointer to them behind.
    SetRecordStream(nullptr);
    std::stringstream text(saved.str());
    std::ostringstream log;
    ASSERT_EQ(ReadProgramInto(m_pProgram, qvtest::DesignFile(), &text, REPORT_STOP, &log), 0) << log.str();
    SetRecordStream(nullptr);
    // The read replaces what the program holds, so the old pointer may no longer be used and the
    // sentence is looked up again by name.
    p = Find("Greeting", TYPE_VOICE_SENTENCE);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(DescribeSentence(p), before);
    EXPECT_EQ(Find("Count", TYPE_INTEGER)->RefCnt, countRefs);
    EXPECT_EQ(Find("Words", TYPE_STRING)->RefCnt, wordsRefs);
}

// Every allocation of an Insert failing in turn: the list and the working
// copy stay in step and every reference taken is one a component holds.
TEST_F(SentEditTest, InsertWithoutMemoryKeepsTheListAndTheCopyInStep)
{
    Symbol* count = Var("Count", TYPE_INTEGER);
    Sentence("Greeting", {"1"});
    int result = -1;
    // The editor is built directly instead of through RunEditor, because the checks need its
    // working copy by way of Working().
    VS2 editor(m_pProgram, nullptr, "VS_VS2", &result, "Greeting");
    DialogDriver driver;
    int failures = 0;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (!IsSentenceEditor(box))
            return 0;
        // The nth allocation fails in round n, until a round ends with the planned failure not
        // reached: then the whole Insert has been covered. The limit of 200 stops the loop if that
        // does not happen.
        for (unsigned n = 1; n < 200; ++n) {
            SCOPED_TRACE(n);
            SelectType(hDlg, "Integer");
            SetText(hDlg, IDC_VS2_PROMPT, "Count");
            SetText(hDlg, IDC_VS2_COMMENT, "The count");
            // Read anew in each round, since an Insert that got round its failure has left one
            // more component for the rounds that follow.
            const size_t lines = Lines(hDlg, IDC_VS2_LIST).size();
            const size_t boxes = driver.Records().size();
            FailNthAllocation(n);
            Press(hDlg, IDC_VS2_INSERT);
            // The outcome is read before the plan is cleared, and the plan is cleared before the
            // test reads the list, so that the test's own allocations can't be the ones to fail.
            const bool failed = PlannedAllocationFailed();
            FailNthAllocation(0);
            const Lines_t after = Lines(hDlg, IDC_VS2_LIST);
            int holding = 0;
            size_t components = 0;
            for (VoiceComponent* c = editor.Working(); c != nullptr; c = NextVoiceComponent(c)) {
                ++components;
                // Only components whose item is a variable count here. The constant "1" holds no
                // reference to Count, so it adds to the number of components but not to this sum.
                holding += FirstVoiceItem(c) != nullptr && FirstVoiceItem(c)->ItemVar ? 1 : 0;
            }
            EXPECT_EQ(after.size(), components + 1);
            EXPECT_EQ(count->RefCnt, holding);
            if (!failed) {
                EXPECT_EQ(after.size(), lines + 1);
                break;
            }
            ++failures;
            // Refused with a box, or stored whole.
            EXPECT_TRUE(after.size() == lines + 1 || driver.Records().size() > boxes);
        }
        return IDCANCEL;
    });
    editor.Execute();
    // Guards the test itself: had no allocation failed, the loop would have ended at once without
    // testing anything.
    EXPECT_GT(failures, 0);
    EXPECT_EQ(result, 1);
    // Cancel frees the working copy with all components added in the rounds, which must give back
    // each reference to Count.
    EXPECT_EQ(count->RefCnt, 0);
    EXPECT_EQ(Prompts(FirstVoiceComponent(Find("Greeting", TYPE_VOICE_SENTENCE))), Lines_t{"1"});
}

// The working copy failing part-way: the editor ends and the sentence keeps
// what it holds (an empty copy would offer to delete it on Done).
TEST_F(SentEditTest, ACopyWithoutMemoryEndsTheEditorAndKeepsTheSentence)
{
    const Lines_t prompts(50, "7");
    Symbol* p = Sentence("Greeting", prompts);
    Symbol* user = Find("_PR_USER", TYPE_STRING);
    // Includes the 50 references of the stored sentence. A copy that fails part-way must give back
    // those it had taken, so the count has to return to this value.
    const int refs = user->RefCnt;
    DialogDriver driver;
    int opened = 0;
    size_t shownLines = 0;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (!IsSentenceEditor(box))
            return 0;
        ++opened;
        shownLines = Lines(hDlg, IDC_VS2_LIST).size();
        return IDCANCEL;
    });
    {
        // A first run readies the driver's own records.
        int result = -1;
        VS2 editor(m_pProgram, nullptr, "VS_VS2", &result, "Greeting");
        editor.Execute();
        ASSERT_EQ(opened, 1);
    }
    // Copying 50 components takes more than 100 allocations: every failure
    // below falls before the editor shows.
    int told = 0;
    for (unsigned n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        // Boxes and line count of the previous round are cleared, or an old "Out of memory" or an
        // old list could pass for the outcome of this one.
        driver.Clear();
        shownLines = 0;
        int result = -1;
        VS2 editor(m_pProgram, nullptr, "VS_VS2", &result, "Greeting");
        FailNthAllocation(n);
        // A failed allocation may also leave Execute as an exception. That is accepted here; what
        // matters are the checks that follow, on the flag, the stored prompts and the reference
        // count.
        try {
            editor.Execute();
        } catch (const std::bad_alloc&) {
        }
        EXPECT_TRUE(PlannedAllocationFailed());
        FailNthAllocation(0);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Prompts(FirstVoiceComponent(p)), prompts);
        EXPECT_EQ(user->RefCnt, refs);
        // Told, or what failed had a way round it and the editor showed
        // the whole sentence.
        const bool wasTold = BoxTexts(driver) == Lines_t{"Out of memory"};
        EXPECT_TRUE(wasTold || shownLines == prompts.size() + 1);
        told += wasTold ? 1 : 0;
    }
    // At least one round must have ended with the message, otherwise the way out for a failed copy
    // would not have been tried.
    EXPECT_GT(told, 0);
}

TEST_F(SentEditTest, SetupDatabasesOpensTheSetUp)
{
    Symbol* p = Sentence("Greeting", {});
    DialogDriver driver;
    std::string shown;
    RunEditor(p, driver, [&](HWND hDlg) {
        Press(hDlg, IDC_VS2_SETUP);
        return IDCANCEL;
    }, [&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Setup Prompt Databases")
            return 0;
        // The User row: its folder as the variable holds it.
        shown = Text(hDlg, IDC_PRDBS_FIRST_EDIT + 2);
        return IDCANCEL;
    });
    // The field shows the variable's value with its closing backslash, unlike the caption of the
    // file chooser, which leaves it off.
    EXPECT_EQ(shown, m_Folder + "\\");
}

TEST_F(SentEditTest, DialogsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    Var("Balance", TYPE_NUMBER);
    WriteFile(m_Folder + "\\1000", "voice");
    WriteFile(m_Folder + "\\1000.dsc", "Welcome to the bank.");
    WriteFile(m_Folder + "\\1001.dsc", "Your balance is");
    Symbol* p = Sentence("Welcome", {"1000", "1001"});
    SetVoiceComponentComment(FirstVoiceComponent(p), "Welcome to the bank.", m_pProgram);
    // Counts the pictures taken, because a dialog that doesn't open would otherwise go unnoticed:
    // its checks stand inside the handlers.
    int shots = 0;
    DialogDriver driver;
    RunEditor(p, driver, [&](HWND hDlg) {
        Enter(hDlg, "Money", "Balance", IDC_VS2_INSERT, "The balance");
        // Insert leaves the blank end line selected; going back to the first line fills prompt and
        // comment for the picture.
        SelectLine(hDlg, 0);
        EXPECT_FALSE(qvtest::SaveScreenshot("sent_editor", hDlg).empty());
        ++shots;
        Press(hDlg, IDC_VS2_FILES);
        return IDCANCEL;
    }, [&](HWND hDlg, const BoxRecord& box) {
        if (!IsFiles(box))
            return 0;
        EXPECT_FALSE(qvtest::SaveScreenshot("sent_files", hDlg).empty());
        ++shots;
        return IDCANCEL;
    });
    EXPECT_EQ(shots, 2);
}

}  // namespace
