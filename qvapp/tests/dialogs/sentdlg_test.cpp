// The voice sentence list and its name dialog, driven by messages: the
// lines each page sees, the comments box, Add and Edit with the editor,
// parameters and their limit, Search, Rename, Copy and Paste, the picker,
// and screenshots of both templates.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>

#include <memory>
#include <string>
#include <vector>

#include "clipboard/cutpaste.h"
#include "dialogs/genform.h"
#include "dialogs/sentdlg.h"
#include "dialogs/sentedit.h"
#include "dialogs/sentids.h"
#include "dialogs/vardlgids.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/page.h"
#include "model/varpick.h"
#include "model/vsent.h"
#include "vardlgs_test.h"
#include "zelapi.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;
using Lines_t = std::vector<std::string>;

const char LIST_CAPTION[] = "Voice Sentence Select";
const char NAME_CAPTION[] = "Create Voice Sentence";

// The list's captions; the editor's is "Voice Sentence / " and the name.
bool IsList(const BoxRecord& box)
{
    // The prefix is 18 characters long, up to and including the bracket. A shorter caption simply
    // doesn't match.
    return box.caption == LIST_CAPTION || box.caption.compare(0, 18, "Voice Sentence / (") == 0;
}
// "Voice Sentence / ( Alpha )" also begins with the editor's 17 characters, so the list has to be
// ruled out first.
bool IsEditor(const BoxRecord& box) { return !IsList(box) && box.caption.compare(0, 17, "Voice Sentence / ") == 0; }

// The editor's stand-in: it fills the sentence with one component, or leaves
// it empty, and tells the list which.
bool s_fill = false;
int s_edits = 0;
void FakeEditor(TProgram* pProgram, TWindow*, Symbol* pSentence, int* pResult)
{
    ++s_edits;
    // Filling appends, so a sentence that already had a component ends up with two. The other
    // branch drops whatever the sentence held, which is how an edit empties an existing one.
    if (s_fill) {
        VoiceComponent* c = NewVoiceComponent(0, 0, pProgram);
        SetVoiceComponentComment(c, "filled", pProgram);
        AppendVoiceComponent(pSentence, c);
    } else {
        FreeVoiceSentenceData(pSentence, pProgram);
    }
    *pResult = FirstVoiceComponent(pSentence) != nullptr ? 1 : 0;
}

// Swaps the global editor hook for FakeEditor during each test, so Add and Edit finish without the
// real editor's window. A test may point the hook elsewhere, since TearDown restores the saved
// one.
class SentDialogTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        VarDialogTest::SetUp();
        s_fill = false;
        s_edits = 0;
        m_pWasEditor = g_pRunSentenceEditor;
        g_pRunSentenceEditor = &FakeEditor;
    }
    void TearDown() override
    {
        g_pRunSentenceEditor = m_pWasEditor;
        VarDialogTest::TearDown();
    }

    // A sentence with one component per comment (null: a component without one).
    Symbol* Sentence(const char* name, int scope, const std::vector<const char*>& comments)
    {
        Symbol record;
        // Scope 0 is listed on whatever page is current, 1 only on the page named before the "$",
        // and 2 likewise but marked as a parameter.
        InitSymbol(&record, name, 1, TYPE_VOICE_SENTENCE, 1, 0, scope, 0, 0);
        // Lasts to the end of the helper. Tests add sentences of Menu and Other whichever page is
        // current, so the page check is off for the whole build.
        TProgram::DisableSymbolPageCheck off(m_pProgram);
        Symbol* p = AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 1, m_pProgram, nullptr);
        // A gtest ASSERT needs a function returning void, so this helper uses EXPECT.
        EXPECT_NE(p, nullptr);
        for (const char* comment : comments) {
            VoiceComponent* c = NewVoiceComponent(0, 0, m_pProgram);
            if (comment != nullptr)
                SetVoiceComponentComment(c, comment, m_pProgram);
            AppendVoiceComponent(p, c);
        }
        return p;
    }

    Symbol* FindSentence(const char* name) { return Find(name, TYPE_VOICE_SENTENCE); }

    // Runs the list over the form; onList acts on it, onOther answers the
    // rest.
    int RunList(TWindow* parent, TGenericForm& form, DialogDriver& driver, const std::function<int(HWND)>& onList,
                const DialogDriver::Handler& onOther = nullptr)
    {
        // Boxes that the list opens while onList is pressing buttons arrive here too, nested
        // inside that call. A test can therefore press Add in onList and look at the result on its
        // next line.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (IsList(box))
                return onList(hDlg);
            return onOther ? onOther(hDlg, box) : 0;
        });
        // The form carries the sentence to preselect in pSymbol and brings the choice back there.
        // Its Optional field decides whether Done works without a selection.
        TSent dialog(m_pProgram, parent, "VS_VS1", &form);
        return dialog.Execute();
    }

    // Answers the name dialog with a name and a scope button (0: as it is):
    // Done, and Cancel when it refused and stayed open.
    static DialogDriver::Handler NameAnswer(const char* name, int scopeButton = 0,
                                            std::vector<std::string>* pCaptions = nullptr)
    {
        // Captures by value because the handler outlives this call. The name and the captions list
        // are held as pointers, so what they point to has to last until the dialogs are over.
        return [=](HWND hDlg, const BoxRecord& box) {
            // The name dialog is known by its name field and not by its caption, because a rename
            // shows a caption of its own, such as "Renaming Hello."
            if (box.caption == "" || box.caption == "Error" || GetDlgItem(hDlg, IDC_SENTNAME_NAME) == nullptr)
                return 0;
            if (pCaptions != nullptr)
                pCaptions->push_back(box.caption);
            SetText(hDlg, IDC_SENTNAME_NAME, name);
            if (scopeButton != 0) {
                // BM_SETCHECK changes one button and doesn't clear the rest of its group, so all
                // three are set explicitly to leave exactly one checked.
                for (int id : {IDC_SENTNAME_GLOBAL, IDC_SENTNAME_LOCAL, IDC_SENTNAME_PARAMETER})
                    SendDlgItemMessageA(hDlg, id, BM_SETCHECK, id == scopeButton ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            Press(hDlg, IDOK);
            // An accepted name has already ended the dialog and needs no button. A refused one
            // leaves it open, and without the Cancel it would stay so.
            return Ended(hDlg) ? -1 : IDCANCEL;
        };
    }

    void (*m_pWasEditor)(TProgram*, TWindow*, Symbol*, int*) = nullptr;
};

TEST_F(SentDialogTest, LinesFollowThePage)
{
    Sentence("Hello", 0, {"hi"});
    Sentence("Menu$Loc", 1, {"local"});
    Sentence("Menu$Par", 2, {});
    Sentence("Other$X", 1, {"x"});
    // No sentence belongs to Main, so it lists just the global one, and its name dialog offers
    // only the global scope. Menu adds its local and its parameter but not Other$X.
    const struct {
        const char* page;
        Lines_t lines;
        bool localChoices;
    } rows[] = {
        {"Main", {"Hello"}, false},
        {"Menu", {"Hello", "Menu$Loc", "Menu$Par\t[Parameter]"}, true},
        {"Other", {"Hello", "Other$X"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        GoToPage(row.page);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        DialogDriver driver;
        Lines_t lines;
        // Both start as true, so Main's expected false can come only from the name dialog's
        // handler having run.
        bool local = true, parameter = true;
        RunList(nullptr, form, driver, [&](HWND hDlg) {
            // The lines are taken before Add opens the name dialog, which the second handler
            // inspects and cancels.
            lines = Lines(hDlg, IDC_VS1_LIST);
            Press(hDlg, IDC_VS1_ADD);
            return IDCANCEL;
        }, [&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != NAME_CAPTION)
                return 0;
            local = Enabled(hDlg, IDC_SENTNAME_LOCAL);
            parameter = Enabled(hDlg, IDC_SENTNAME_PARAMETER);
            EXPECT_EQ(IsDlgButtonChecked(hDlg, IDC_SENTNAME_GLOBAL), BST_CHECKED);
            return IDCANCEL;
        });
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(local, row.localChoices);
        EXPECT_EQ(parameter, row.localChoices);
    }
}

TEST_F(SentDialogTest, DoubleClickPicksFromAFormAndEditsFromTheDesigner)
{
    Symbol* a = Sentence("Alpha", 0, {"a"});
    Symbol* b = Sentence("Beta", 0, {"b"});
    s_fill = true;
    {
        // From a block form: the double-clicked sentence is chosen and the list closes.
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        // The form's sentence must appear both in the caption and as the selected line when the
        // list opens.
        form.pSymbol = a;
        DialogDriver driver;
        std::string caption, selected;
        const int answer = RunList(nullptr, form, driver, [&](HWND hDlg) {
            caption = DialogDriver::WindowText(hDlg);
            selected = SelectedText(hDlg, IDC_VS1_LIST);
            Select(hDlg, IDC_VS1_LIST, "Beta");
            DoubleClick(hDlg, IDC_VS1_LIST);
            EXPECT_TRUE(Ended(hDlg));
            return -1;
        });
        EXPECT_EQ(answer, IDOK);
        EXPECT_EQ(caption, "Voice Sentence / ( Alpha )");
        EXPECT_EQ(selected, "Alpha");
        EXPECT_EQ(form.pSymbol, b);
        // Choosing for a form never calls the editor, although the same double click does so in
        // the second half.
        EXPECT_EQ(s_edits, 0);
    }
    // From the designer's window it opens the editor and stays.
    HWND hMain = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The program's window and the list's parent are now the same handle. The first half had no
    // parent at all.
    m_pProgram->m_hWnd = hMain;
    {
        std::unique_ptr<TWindow> main(new TWindow(hMain));
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        DialogDriver driver;
        bool open = false;
        RunList(main.get(), form, driver, [&](HWND hDlg) {
            Select(hDlg, IDC_VS1_LIST, "Beta");
            DoubleClick(hDlg, IDC_VS1_LIST);
            open = !Ended(hDlg);
            return IDCANCEL;
        });
        // The double click edits Beta and leaves both the list open and form.pSymbol untouched.
        EXPECT_TRUE(open);
        EXPECT_EQ(s_edits, 1);
        EXPECT_EQ(form.pSymbol, nullptr);
    }
    // Cleared before the window is destroyed, so the program doesn't keep a dead handle.
    m_pProgram->m_hWnd = nullptr;
    DestroyWindow(hMain);
}

TEST_F(SentDialogTest, SentenceLeftEmptyByTheEditorDisappears)
{
    // A sentence survives if it has a component when the editor is done. Cancelling the real
    // editor therefore keeps an edited "Greeting" with its old component but drops one just added.
    // None of the cases shows a message box.
    const struct {
        const char* what;
        bool add;
        bool fill;
        bool standIn;
        bool kept;
        Lines_t boxes;
    } rows[] = {
        {"Add, left empty", true, false, true, false, {}},
        {"Add, filled", true, true, true, true, {}},
        {"Edit, emptied", false, false, true, false, {}},
        {"Edit, filled", false, true, true, true, {}},
        {"Add, the editor cancelled", true, false, false, false, {}},
        {"Edit, the editor cancelled", false, false, false, true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.add)
            Sentence("Greeting", 0, {"old"});
        s_fill = row.fill;
        g_pRunSentenceEditor = row.standIn ? &FakeEditor : &RunVoiceSentenceEditor;
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        // Lets the OK below close the list in the rows where nothing is left to select.
        form.Optional = 1;
        DialogDriver driver;
        Lines_t lines;
        int editorRuns = 0;
        RunList(nullptr, form, driver, [&](HWND hDlg) {
            if (row.add) {
                Press(hDlg, IDC_VS1_ADD);
            } else {
                Select(hDlg, IDC_VS1_LIST, "Greeting");
                Press(hDlg, IDC_VS1_EDIT);
            }
            lines = Lines(hDlg, IDC_VS1_LIST);
            return IDOK;
        }, [&](HWND hDlg, const BoxRecord& box) {
            // Tested before the name dialog's answer, and counted so that the check below can tell
            // which editor ran.
            if (IsEditor(box)) {
                editorRuns += 1;
                return IDCANCEL;
            }
            return NameAnswer("Greeting")(hDlg, box);
        });
        EXPECT_EQ(editorRuns, row.standIn ? 0 : 1);
        EXPECT_EQ(lines, row.kept ? Lines_t{"Greeting"} : Lines_t{});
        EXPECT_EQ(FindSentence("Greeting") != nullptr, row.kept);
        EXPECT_EQ(BoxTexts(driver), row.boxes);
        // The rows share one program, so a surviving "Greeting" would clash with the next row's
        // Add or set-up.
        if (FindSentence("Greeting") != nullptr) {
            TProgram::DisableSymbolPageCheck off(m_pProgram);
            DeleteSymbolByName("Greeting", TYPE_VOICE_SENTENCE, m_pProgram);
        }
    }
}

TEST_F(SentDialogTest, ParameterAddedToThePageAndTheEleventhRefused)
{
    ASSERT_NE(ZelCreatePage("Menu", 1, 0), 0u);
    ZelActivatePage(ZelFindPage("Menu"));
    Symbol* page = Find("Menu", TYPE_PAGE);
    // Nine variables, Menu$p0 to Menu$p8, fill the page to one below its limit of ten. The first
    // Add then just fits and the second doesn't.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "Menu$p" + std::to_string(i);
        Symbol* p = Var(name.c_str(), 3, 0, 1, 2);
        ASSERT_EQ(AddParameterSymbol(p, m_pProgram), 0);
    }
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    // Confirms the starting count, without which the tenth and eleventh would not fall on either
    // side of the limit.
    ASSERT_EQ(CountPageParameters(&edit), 9);
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    form.Optional = 1;
    DialogDriver driver;
    Lines_t lines;
    int nameDialogs = 0;
    RunList(nullptr, form, driver, [&](HWND hDlg) {
        Press(hDlg, IDC_VS1_ADD);  // the tenth
        Press(hDlg, IDC_VS1_ADD);  // the eleventh: refused, then cancelled
        lines = Lines(hDlg, IDC_VS1_LIST);
        return IDOK;
    }, [&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != NAME_CAPTION)
            return 0;
        // The counter goes up only for the name dialog, so the refusal's message box doesn't shift
        // the names. The refused dialog stays open and is then cancelled by NameAnswer.
        return NameAnswer(++nameDialogs == 1 ? "Tenth" : "Eleventh", IDC_SENTNAME_PARAMETER)(hDlg, box);
    });
    // The nine variables share the page's parameter table but are not sentences, so the list shows
    // the tenth alone.
    EXPECT_EQ(lines, Lines_t{"Menu$Tenth\t[Parameter]"});
    EXPECT_EQ(s_edits, 0);  // a parameter is not edited
    // Filled again from the page, because the first count was taken before the dialog ran.
    InitPageParmEdit(&edit, page);
    EXPECT_EQ(CountPageParameters(&edit), 10);
    EXPECT_EQ(BoxTexts(driver), Lines_t{GetModelMessage(ZEL_E_TOO_MANY_PARAMETERS)});
    // The refusal must not leave a sentence that exists without being in the page's table.
    EXPECT_EQ(FindSentence("Menu$Eleventh"), nullptr);
}

// A parameter sentence deleted from the list leaves its page's table too.
TEST_F(SentDialogTest, DeletedParameterLeavesThePage)
{
    ASSERT_NE(ZelCreatePage("Menu", 1, 0), 0u);
    ZelActivatePage(ZelFindPage("Menu"));
    Symbol* page = Find("Menu", TYPE_PAGE);
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    form.Optional = 1;
    DialogDriver driver;
    Lines_t lines;
    // Starts at a value no count can have, so the 1 expected later also proves that the handler
    // got this far.
    int added = -1;
    RunList(nullptr, form, driver, [&](HWND hDlg) {
        Press(hDlg, IDC_VS1_ADD);
        PageParmEdit edit{};
        // Counted while the list is still open: Add puts the parameter into the page at once and
        // not when the list closes.
        InitPageParmEdit(&edit, page);
        added = CountPageParameters(&edit);
        Select(hDlg, IDC_VS1_LIST, "Menu$Said");
        Press(hDlg, IDC_VS1_DELETE);
        lines = Lines(hDlg, IDC_VS1_LIST);
        // The list is left with Cancel, yet the sentence stays deleted. Deleting takes effect at
        // once and Cancel doesn't undo it.
        return IDCANCEL;
    }, [&](HWND hDlg, const BoxRecord& box) {
        if (box.text == "Delete Menu$Said ?")
            return IDOK;
        if (box.caption != NAME_CAPTION)
            return 0;
        return NameAnswer("Said", IDC_SENTNAME_PARAMETER)(hDlg, box);
    });
    EXPECT_EQ(added, 1);
    EXPECT_EQ(lines, Lines_t{});
    EXPECT_EQ(BoxTexts(driver), Lines_t{"Delete Menu$Said ?"});
    EXPECT_EQ(FindSentence("Menu$Said"), nullptr);
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    EXPECT_EQ(CountPageParameters(&edit), 0);
}

TEST_F(SentDialogTest, SearchLooksAtCommentsOfEveryPage)
{
    Sentence("Hello", 0, {"Say HELLO"});
    // The match is in the second component, after one without a comment, so the search has to go
    // past the first.
    Sentence("Menu$Loc", 1, {nullptr, "hello there"});
    Sentence("Menu$Par", 2, {"hello parameter"});
    // A prompt's text is not a comment.
    Symbol* bye = Sentence("Bye", 0, {"goodbye"});
    VoiceItem* item = NewVoiceItem(m_pProgram);
    ASSERT_TRUE(SetVoiceItemText(item, "hello", m_pProgram));
    AppendVoiceItem(FirstVoiceComponent(bye), item);
    // Has no comment at all, so even the empty search text, which matches the other four, leaves
    // it out.
    Sentence("Quiet", 0, {nullptr});
    // "hello" also finds "Say HELLO", so case doesn't count, but not "Bye", whose prompt text
    // alone has the word. The results include Menu's local and parameter sentences without going
    // to that page.
    const struct {
        const char* text;
        Lines_t lines;
        bool buttons;
    } rows[] = {
        {"hello", {"Hello", "Menu$Loc", "Menu$Par"}, true},
        {"", {"Bye", "Hello", "Menu$Loc", "Menu$Par"}, true},
        {"nowhere", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        DialogDriver driver;
        Lines_t lines;
        bool buttons = false;
        std::string comments;
        RunList(nullptr, form, driver, [&](HWND hDlg) {
            SetText(hDlg, IDC_VS1_SEARCH_TEXT, row.text);
            Press(hDlg, IDC_VS1_SEARCH);
            lines = Lines(hDlg, IDC_VS1_LIST);
            // After a search with no hits there is no line for these buttons to act on.
            buttons = Enabled(hDlg, IDC_VS1_EDIT) && Enabled(hDlg, IDC_VS1_DELETE) && Enabled(hDlg, IDC_VS1_RENAME);
            comments = Text(hDlg, IDC_VS1_COMMENTS);
            return IDCANCEL;
        });
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(buttons, row.buttons);
    }
}

TEST_F(SentDialogTest, CommentsBoxShowsEveryComponentsLine)
{
    Sentence("Three", 0, {"first", nullptr, "third"});
    Sentence("None", 0, {nullptr, nullptr});
    // A component without a comment still gives an empty line, so the lines keep their places
    // among the components. When none has a comment the box stays empty instead of showing two
    // blank lines.
    const struct {
        const char* line;
        const char* text;
    } rows[] = {
        {"Three", "first\r\n\r\nthird\r\n"},
        {"None", ""},
    };
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    DialogDriver driver;
    RunList(nullptr, form, driver, [&](HWND hDlg) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.line);
            EXPECT_TRUE(Select(hDlg, IDC_VS1_LIST, row.line));
            EXPECT_EQ(Text(hDlg, IDC_VS1_COMMENTS), row.text);
        }
        return IDCANCEL;
    });
    // Past the box's room the comments are not shown.
    Symbol* big = Sentence("Big", 0, {});
    const std::string comment(500, 'c');
    // 130 comments of 500 characters, each with a two-character line end, make 65,260 characters.
    // The text is asked for directly, without opening the list.
    for (int i = 0; i < 130; ++i) {
        VoiceComponent* c = NewVoiceComponent(0, 0, m_pProgram);
        SetVoiceComponentComment(c, comment.c_str(), m_pProgram);
        AppendVoiceComponent(big, c);
    }
    EXPECT_EQ(SentenceCommentsText(big), "Comment is Too Large to Display");
}

TEST_F(SentDialogTest, RenameShowsTheOldNameAndAFailureSaysWhy)
{
    Sentence("Hello", 0, {"hi"});
    Sentence("Taken", 0, {"t"});
    // The refused name has to come first. It leaves "Hello" as it was, and the second row then
    // renames that same sentence.
    const struct {
        const char* newName;
        Lines_t lines;
        Lines_t boxes;
    } rows[] = {
        {"Taken", {"Hello", "Taken"}, {GetModelMessage(ZEL_E_NAME_IN_USE)}},
        {"Greeting", {"Greeting", "Taken"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.newName);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        DialogDriver driver;
        Lines_t lines, captions;
        std::string selected;
        RunList(nullptr, form, driver, [&](HWND hDlg) {
            Select(hDlg, IDC_VS1_LIST, "Hello");
            Press(hDlg, IDC_VS1_RENAME);
            lines = Lines(hDlg, IDC_VS1_LIST);
            selected = SelectedText(hDlg, IDC_VS1_LIST);
            return IDCANCEL;
        }, NameAnswer(row.newName, 0, &captions));
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(captions, Lines_t{"Renaming Hello."});
        EXPECT_EQ(BoxTexts(driver), row.boxes);
        if (row.boxes.empty()) {
            // After a successful rename the selection follows the sentence to its new name.
            EXPECT_EQ(selected, "Greeting");
        }
    }
}

TEST_F(SentDialogTest, RenameNeverMovesALocalSentenceToAnotherPage)
{
    Sentence("Other$Old", 1, {"found by search"});
    GoToPage("Menu");
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    DialogDriver driver;
    RunList(nullptr, form, driver, [&](HWND hDlg) {
        // Other$Old isn't listed while Menu is current, so the search is what brings it into the
        // list.
        SetText(hDlg, IDC_VS1_SEARCH_TEXT, "search");
        Press(hDlg, IDC_VS1_SEARCH);
        EXPECT_TRUE(Select(hDlg, IDC_VS1_LIST, "Other$Old"));
        Press(hDlg, IDC_VS1_RENAME);
        return IDCANCEL;
    }, NameAnswer("New"));
    // The model renames page-local names only on their own page: the
    // refusal says why, and the sentence never moves to this page.
    EXPECT_EQ(BoxTexts(driver), Lines_t{GetModelMessage(ZEL_E_INVALID_NAME)});
    EXPECT_NE(FindSentence("Other$Old"), nullptr);
    EXPECT_EQ(FindSentence("Menu$New"), nullptr);
}

TEST_F(SentDialogTest, DeleteAsksAndKeepsASentenceInUse)
{
    Sentence("Gone", 0, {"g"});
    Symbol* used = Sentence("Used", 0, {"u"});
    // Stands for a use elsewhere in the program, without building one. It is set back to 0 before
    // the fixture tears down.
    used->RefCnt = 1;
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    DialogDriver driver;
    Lines_t lines;
    RunList(nullptr, form, driver, [&](HWND hDlg) {
        Select(hDlg, IDC_VS1_LIST, "Used");
        Press(hDlg, IDC_VS1_DELETE);
        Select(hDlg, IDC_VS1_LIST, "Gone");
        Press(hDlg, IDC_VS1_DELETE);
        lines = Lines(hDlg, IDC_VS1_LIST);
        // Only the question about "Gone" gets an OK. "Used" is refused before any question is
        // asked, as the two box texts further down show.
        return IDCANCEL;
    }, [](HWND, const BoxRecord& box) { return box.text == "Delete Gone ?" ? IDOK : 0; });
    EXPECT_EQ(lines, Lines_t{"Used"});
    EXPECT_EQ(BoxTexts(driver), (Lines_t{"Can not delete this Voice Sentence because it is in use", "Delete Gone ?"}));
    EXPECT_EQ(FindSentence("Gone"), nullptr);
    used->RefCnt = 0;
}

TEST_F(SentDialogTest, DoneNeedsASelectionUnlessOptional)
{
    // Optional isn't set and the program has no sentences, so Done has nothing to return. It must
    // show the message and stay open.
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    DialogDriver driver;
    bool open = false;
    RunList(nullptr, form, driver, [&](HWND hDlg) {
        Press(hDlg, IDOK);
        open = !Ended(hDlg);
        return IDCANCEL;
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(BoxTexts(driver), Lines_t{"No Voice Sentence selected"});
}

// Adds a second program, so that a copy can be pasted while a different program is current. The
// clipboard is shared through g_Model and is emptied before and after each test.
class SentClipboardTest : public SentDialogTest {
protected:
    void SetUp() override
    {
        SentDialogTest::SetUp();
        m_pOther = new TProgram(nullptr, nullptr, g_Model.pModelModule, false);
        // Puts the fixture's program back as the current one once the second has been built.
        SetCurrentProgram(m_pProgram);
        ZelEmptyClipboard();
    }
    void TearDown() override
    {
        ZelEmptyClipboard();
        // A test may end with the second program current, so the first is made current again
        // before the second is deleted.
        SetCurrentProgram(m_pProgram);
        delete m_pOther;
        SentDialogTest::TearDown();
    }
    TProgram* m_pOther = nullptr;
};

TEST_F(SentClipboardTest, SentenceCopiedAndPastedUnderANewName)
{
    Sentence("Hello", 0, {"first", "second"});
    {
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        DialogDriver driver;
        RunList(nullptr, form, driver, [&](HWND hDlg) {
            Select(hDlg, IDC_VS1_LIST, "Hello");
            Press(hDlg, IDC_VS1_COPY);
            return IDCANCEL;
        });
        EXPECT_EQ(BoxTexts(driver), Lines_t{});
    }
    // The copied sentence is still on the clipboard after the list has closed.
    EXPECT_EQ(g_Model.pClipboard->m_nClipType, CLIP_SENTENCE);
    SetCurrentProgram(m_pOther);
    Symbol record;
    InitSymbol(&record, "Hello", 1, TYPE_VOICE_SENTENCE, 1, 0, 0, 0, 0);
    // A sentence of the same name in the second program makes the paste ask for another one. It
    // has no components, so the comments checked at the end can only be the copied ones.
    ASSERT_NE(AddSymbolNode(&record, TYPE_VOICE_SENTENCE, 1, m_pOther, nullptr), nullptr);
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    DialogDriver driver;
    Lines_t lines;
    std::string comments;
    RunList(nullptr, form, driver, [&](HWND hDlg) {
        Press(hDlg, IDC_VS1_PASTE);
        lines = Lines(hDlg, IDC_VS1_LIST);
        Select(hDlg, IDC_VS1_LIST, "Hello2");
        comments = Text(hDlg, IDC_VS1_COMMENTS);
        return IDCANCEL;
    }, [](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Name Conflicts")
            return 0;
        // The new name has to be in its field before the button is pressed. "Hello2" is then the
        // line the list shows after the paste.
        SetDlgItemTextA(hDlg, 103, "Hello2");
        Press(hDlg, 301);
        return IDOK;
    });
    EXPECT_EQ(lines, (Lines_t{"Hello", "Hello2"}));
    // Both components came across with their comments, in order.
    EXPECT_EQ(comments, "first\r\nsecond\r\n");
}

TEST_F(SentClipboardTest, PasteRefusesAnEmptyClipboardAndOtherContent)
{
    const struct {
        int clipType;
        const char* text;
    } rows[] = {
        {CLIP_EMPTY, "The Clipboard Is Empty!"},
        {CLIP_VARIABLE, "The Last Cut/Copy Operation Was Not A Voice Sentence!"},
    };
    Symbol* v = Var("Count", 3);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TZelClipboard* clip = g_Model.pClipboard;
        clip->Empty();
        if (row.clipType != CLIP_EMPTY) {
            // The type is set by hand before the copy, so the clipboard really holds a variable
            // and Paste refuses it for its kind, not for being empty.
            clip->m_nClipType = row.clipType;
            ASSERT_EQ(clip->CopySymbol(v, v->Name, m_pProgram, nullptr, 0), 0);
        }
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        DialogDriver driver;
        RunList(nullptr, form, driver, [&](HWND hDlg) {
            Press(hDlg, IDC_VS1_PASTE);
            return IDCANCEL;
        });
        EXPECT_EQ(BoxTexts(driver), Lines_t{row.text});
    }
}

TEST_F(SentDialogTest, PickVoiceSentenceRunsTheList)
{
    Symbol* given = Sentence("Given", 0, {"g"});
    Symbol* other = Sentence("Other", 0, {"o"});
    const ZelHandleType hGiven = ZelFindSymbol("Given");
    ASSERT_NE(hGiven, 0u);
    // Both rows select "Other", so the button alone decides. OK returns the selected sentence,
    // while Cancel returns the given one and not a null handle.
    const struct {
        const char* pick;
        int button;
        Symbol* expected;
    } rows[] = {
        {"Other", IDOK, other},
        {"Other", IDCANCEL, given},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (!IsList(box))
                return 0;
            EXPECT_EQ(box.caption, "Voice Sentence / ( Given )");
            Select(hDlg, IDC_VS1_LIST, row.pick);
            return row.button;
        });
        const ZelHandleType h = ZelPickVoiceSentence(nullptr, "Given");
        // The picker returns a handle, which is resolved to its symbol before comparing. A handle
        // of 0 counts as null.
        EXPECT_EQ(h != 0 ? static_cast<Symbol*>(ResolveHandle(h, ZelHandleKind::Symbol)) : nullptr, row.expected);
    }
}

TEST_F(SentDialogTest, DialogsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // With Menu current, the picture shows global, local and parameter lines together.
    GoToPage("Menu");
    Sentence("Welcome", 0, {"Welcome to the service.", nullptr, "Please choose an option."});
    Sentence("Goodbye", 0, {"Thank you for calling."});
    Sentence("Menu$Options", 1, {"The options of this menu."});
    Sentence("Menu$Prompt", 2, {});
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    DialogDriver driver;
    int shots = 0;
    RunList(nullptr, form, driver, [&](HWND hDlg) {
        Select(hDlg, IDC_VS1_LIST, "Welcome");
        // The text is typed for the picture but Search isn't pressed, so the list stays complete.
        SetText(hDlg, IDC_VS1_SEARCH_TEXT, "welcome");
        EXPECT_FALSE(qvtest::SaveScreenshot("sent_list", hDlg).empty());
        ++shots;
        Press(hDlg, IDC_VS1_ADD);
        return IDCANCEL;
    }, [&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != NAME_CAPTION)
            return 0;
        SetText(hDlg, IDC_SENTNAME_NAME, "Greeting");
        EXPECT_FALSE(qvtest::SaveScreenshot("sent_name", hDlg).empty());
        ++shots;
        return IDCANCEL;
    });
    // The name dialog opens from the Add pressed in the list's handler, so 2 means that both
    // templates were shown.
    EXPECT_EQ(shots, 2);
}

}  // namespace
