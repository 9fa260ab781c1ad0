// The set-up of a variable's initial value: TSetup and TSetupBoolean on
// their templates, alone and from the picker and the member chooser.
#include <gtest/gtest.h>

#include <qvtest/screenshot.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "dialogs/genform.h"
#include "dialogs/setupdlg.h"
#include "dialogs/setupdlgids.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varpickdlg.h"
#include "model/alloc.h"
#include "model/cvtype.h"
#include "model/errors.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Fixture shared by the dialog tests. A handler returns -1 when its own Done call has already
// ended the dialog, a button id such as IDCANCEL when the dialog is still open and must be closed,
// and 0 for a box it doesn't handle.
class SetupDialogTest : public VarDialogTest {
protected:
    // Runs TSetup (or TSetupBoolean) over the variable; the handler acts on
    // the open dialog and returns the button to press. The caption seen.
    std::string Run(Symbol* p, const char* member, DialogDriver& driver, const std::function<int(HWND)>& handler,
                    bool boolean = false)
    {
        // Filled in while Execute runs, so an empty result means that no set-up dialog appeared.
        // The lambda holds references to this local and to the handler argument, so it must not be
        // run after Run returns; a reused driver gets a new handler from the next Run.
        std::string caption;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            // rfind with position 0 is a prefix test, because the variable's name follows these
            // words. Other boxes, such as a refusal message, get 0 here, and the tests look for
            // them through BoxTexts.
            if (box.caption.rfind("Setup variable", 0) != 0)
                return 0;
            caption = box.caption;
            return handler(hDlg);
        });
        // The dialog class is not derived from the symbol's type, so a test on a boolean variable
        // has to pass true itself.
        if (boolean)
            TSetupBoolean(m_pProgram, nullptr, "DIALOG_SETUP_BOOLEAN", p, member).Execute();
        else
            TSetup(m_pProgram, nullptr, "DIALOG_SETUP", p, member).Execute();
        return caption;
    }
    // Types the text and presses Done; whether the dialog ended.
    static bool Done(HWND hDlg, const char* text)
    {
        // A refused text leaves the dialog open and makes this false. The handler must then return
        // IDCANCEL to close it.
        SetText(hDlg, IDC_SETUP_VALUE, text);
        Press(hDlg, IDOK);
        return Ended(hDlg);
    }
    static bool IsZero(const void* p, int size)
    {
        // Reads size bytes straight from p, so callers assert that Variable is not null first.
        const char* b = static_cast<const char*>(p);
        return std::all_of(b, b + size, [](char c) { return c == 0; });
    }
};

TEST_F(SetupDialogTest, EmptyDoneStoresZero)
{
    // size is the length given to Var, bytes is how much of the stored value is checked, and a
    // null shown skips the check of the text on reopening.
    const struct {
        int type, size, bytes;
        const char* shown;
    } rows[] = {
        {TYPE_SMALLINTEGER, 1, 2, "0"},  {TYPE_INTEGER, 1, 4, "0"},      {TYPE_NUMBER, 1, 8, nullptr},
        {TYPE_STRING, 10, 10, ""},       {TYPE_DATENUMBER, 1, 4, "19800101000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        char name[16];
        std::snprintf(name, sizeof name, "V%d", row.type);
        Symbol* p = Var(name, row.type, 0, row.size);
        DialogDriver driver;
        const std::string caption = Run(p, nullptr, driver, [&](HWND hDlg) {
            // A variable without a value opens with an empty field, whereas a stored value is
            // shown with a leading quote.
            EXPECT_EQ(Text(hDlg, IDC_SETUP_VALUE), "");
            return Done(hDlg, "") ? -1 : IDCANCEL;
        });
        EXPECT_EQ(caption, std::string("Setup variable ") + name);
        ASSERT_NE(p->Variable, nullptr);
        EXPECT_TRUE(IsZero(p->Variable, row.bytes));
        std::string shown;
        // Opens the dialog a second time to see how the stored zero is displayed. An integer gives
        // '0, an empty string gives the quote alone, and a zero date number gives '19800101000000.
        Run(p, nullptr, driver, [&](HWND hDlg) {
            shown = Text(hDlg, IDC_SETUP_VALUE);
            return IDCANCEL;
        });
        if (row.shown != nullptr) {
            EXPECT_EQ(shown, std::string("'") + row.shown);
        }
        EXPECT_TRUE(BoxTexts(driver).empty());
    }
}

TEST_F(SetupDialogTest, TextsAcceptedAndRefused)
{
    Symbol* small = Var("Small", TYPE_SMALLINTEGER);
    Symbol* text = Var("Text", TYPE_STRING, 0, 10);
    Symbol* whole = Var("Whole", TYPE_INTEGER);
    // The rows sit on both sides of each limit: 32767 fits the small integer and 32768 does not; a
    // string of size 10 takes nine characters, leaving one byte for the terminator, and refuses
    // ten. A quote typed by the user is not doubled, so '43 is shown again as '43.
    const struct {
        Symbol* p;
        const char* typed;
        int code;  // 0: stored
        const char* shownAfter;
    } rows[] = {
        {small, "32767", 0, "'32767"},
        {small, "32768", ZEL_E_OUT_OF_RANGE, nullptr},
        {text, "123456789", 0, "'123456789"},
        {text, "1234567890", ZEL_E_STRING_TOO_LONG, nullptr},
        {whole, "42", 0, "'42"},
        {whole, "'43", 0, "'43"},
        {whole, "abc", ZEL_E_NUMBER_FORMAT, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // A new driver for each row keeps an earlier row's message boxes out of this row's
        // BoxTexts.
        DialogDriver driver;
        bool ended = false;
        Run(row.p, nullptr, driver, [&](HWND hDlg) {
            ended = Done(hDlg, row.typed);
            return ended ? -1 : IDCANCEL;
        });
        EXPECT_EQ(ended, row.code == 0);
        // A refusal must show exactly one box, with the model's text for that code. The row ends
        // here because its shownAfter is null and can't be compared with a string.
        if (row.code != 0) {
            EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{GetModelMessage(row.code)});
            continue;
        }
        EXPECT_TRUE(BoxTexts(driver).empty());
        std::string shown;
        Run(row.p, nullptr, driver, [&](HWND hDlg) {
            shown = Text(hDlg, IDC_SETUP_VALUE);
            return IDCANCEL;
        });
        EXPECT_EQ(shown, row.shownAfter);
    }
}

TEST_F(SetupDialogTest, CancelChangesNothing)
{
    Symbol* fresh = Var("Fresh", TYPE_INTEGER);
    Symbol* kept = Var("Kept", TYPE_INTEGER);
    DialogDriver driver;
    // Gives Kept a value first, so the loop covers cancelling both with and without an existing
    // value.
    Run(kept, nullptr, driver, [&](HWND hDlg) { return Done(hDlg, "5") ? -1 : IDCANCEL; });
    for (Symbol* p : {fresh, kept}) {
        SCOPED_TRACE(p->Name);
        Run(p, nullptr, driver, [&](HWND hDlg) {
            SetText(hDlg, IDC_SETUP_VALUE, "77");
            return IDCANCEL;
        });
    }
    // Opening and cancelling must not even allocate the value; Done is what creates it.
    EXPECT_EQ(fresh->Variable, nullptr);
    int32_t value = 0;
    std::memcpy(&value, kept->Variable, 4);
    EXPECT_EQ(value, 5);
}

TEST_F(SetupDialogTest, RefusedFirstDoneLeavesTheZeroedBuffer)
{
    Symbol* p = Var("Small", TYPE_SMALLINTEGER);
    DialogDriver driver;
    Run(p, nullptr, driver, [&](HWND hDlg) {
        // 99999 is above the limit of 32767. The buffer is expected although the text is refused
        // and the dialog then cancelled, so allocation comes before the check of the text.
        EXPECT_FALSE(Done(hDlg, "99999"));
        return IDCANCEL;
    });
    ASSERT_NE(p->Variable, nullptr);
    EXPECT_TRUE(IsZero(p->Variable, 2));
}

TEST_F(SetupDialogTest, MemberOfAStructureWithoutValue)
{
    StructType* s = MakeStruct("Rec", {{"a", 3}, {"b", 2}, {"s", 6}});
    Symbol* p = Var("Rv", s->TypeNum);
    DialogDriver driver;
    const std::string caption = Run(p, "b", driver, [&](HWND hDlg) { return Done(hDlg, "-7") ? -1 : IDCANCEL; });
    EXPECT_EQ(caption, "Setup variable Rv.b");
    ASSERT_NE(p->Variable, nullptr);
    // The offsets below rest on this size. Member b takes bytes 4 and 5 of 16, so bytes 0 to 3 and
    // the ten bytes from 6 on must still be zero.
    const int size = GetStructureSize(s, m_pProgram);
    ASSERT_EQ(size, 16);
    const char* v = static_cast<const char*>(p->Variable);
    int16_t b = 0;
    std::memcpy(&b, v + 4, 2);
    EXPECT_EQ(b, -7);
    EXPECT_TRUE(IsZero(v, 4));
    EXPECT_TRUE(IsZero(v + 6, size - 6));
}

// The picker hands an element's members over as a copy of the variable
// whose value lies inside the array's block.
TEST_F(SetupDialogTest, MemberOfAnArrayElementIsWrittenInsideThatElement)
{
    StructType* s = MakeStruct("Rec", {{"a", 3}, {"b", 2}});
    Symbol* p = Var("Arr", s->TypeNum, 4);
    const int size = GetStructureSize(s, m_pProgram);
    p->Variable = ModelCalloc(4, static_cast<size_t>(size));
    // The copy stands for the third element: one item whose value starts two element sizes into
    // the block. The write has to go through this pointer; a newly allocated value would leave the
    // array unchanged and fail the check for 9.
    Symbol element = *p;
    element.ArraySize = 1;
    element.Variable = static_cast<char*>(p->Variable) + size * 2;
    DialogDriver driver;
    Run(&element, "b", driver, [&](HWND hDlg) { return Done(hDlg, "9") ? -1 : IDCANCEL; });
    const char* v = static_cast<const char*>(p->Variable);
    int16_t b = 0;
    std::memcpy(&b, v + size * 2 + 4, 2);
    EXPECT_EQ(b, 9);
    // Everything before b in the third element, and everything after its two bytes to the end of
    // the fourth, must stay zero. This catches a write to the wrong element or one that is too
    // wide.
    EXPECT_TRUE(IsZero(v, size * 2 + 4));
    EXPECT_TRUE(IsZero(v + size * 2 + 6, size * 4 - (size * 2 + 6)));
}

TEST_F(SetupDialogTest, BooleanOpensOnFalseAndStoresTheChoice)
{
    Symbol* p = Var("Flag", TYPE_BOOLEAN);
    DialogDriver driver;
    bool falseChecked = false;
    Run(p, nullptr, driver, [&](HWND hDlg) {
        falseChecked = IsDlgButtonChecked(hDlg, IDC_SETUP_FALSE) == BST_CHECKED &&
                       IsDlgButtonChecked(hDlg, IDC_SETUP_TRUE) != BST_CHECKED;
        // CheckRadioButton clears every button in the id range before checking one, so the True id
        // must not be above the False id.
        CheckRadioButton(hDlg, IDC_SETUP_TRUE, IDC_SETUP_FALSE, IDC_SETUP_TRUE);
        return IDOK;
    }, true);
    EXPECT_TRUE(falseChecked);
    ASSERT_NE(p->Variable, nullptr);
    // A boolean is stored in two bytes, 1 for true and 0 for false.
    int16_t value = 0;
    std::memcpy(&value, p->Variable, 2);
    EXPECT_EQ(value, 1);
    bool trueChecked = false;
    // The second opening must start from the stored true, and then stores false to show that an
    // existing value is overwritten.
    Run(p, nullptr, driver, [&](HWND hDlg) {
        trueChecked = IsDlgButtonChecked(hDlg, IDC_SETUP_TRUE) == BST_CHECKED;
        CheckRadioButton(hDlg, IDC_SETUP_TRUE, IDC_SETUP_FALSE, IDC_SETUP_FALSE);
        return IDOK;
    }, true);
    EXPECT_TRUE(trueChecked);
    std::memcpy(&value, p->Variable, 2);
    EXPECT_EQ(value, 0);
}

// The picker's Setup opens the dialog of the variable's type.
TEST_F(SetupDialogTest, PickerSetupOpensTheValueDialogs)
{
    Symbol* number = Var("Number", TYPE_INTEGER);
    Symbol* flag = Var("Flag", TYPE_BOOLEAN);
    for (Symbol* p : {number, flag}) {
        SCOPED_TRACE(p->Name);
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        // The allowed types are bit masks: types below 32 use their own number as the bit in
        // Allowed1, and later ones use the number less 32 in Allowed2.
        form.Allowed1 = 1u << TYPE_INTEGER;
        form.Allowed2 = 1u << (TYPE_BOOLEAN - 32);
        form.AddStructs = 0;
        form.WholeArray = -1;
        DialogDriver driver;
        std::string caption;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == "Select Next Block") {
                // Pressing Setup brings up the second dialog, which reaches this same handler
                // under its own caption. The picker itself is then cancelled, and the value set
                // must remain.
                EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, p->Name));
                Press(hDlg, IDC_VAR_SETUP);
                return IDCANCEL;
            }
            if (box.caption.rfind("Setup variable", 0) == 0) {
                caption = box.caption;
                if (p == number)
                    SetText(hDlg, IDC_SETUP_VALUE, "12");
                else
                    CheckRadioButton(hDlg, IDC_SETUP_TRUE, IDC_SETUP_FALSE, IDC_SETUP_TRUE);
                return IDOK;
            }
            return 0;
        });
        TVarPick picker(m_pProgram, nullptr, "DIALOG_VAR", &form, 1, 0);
        picker.Execute();
        EXPECT_EQ(caption, std::string("Setup variable ") + p->Name);
        ASSERT_NE(p->Variable, nullptr);
        // Starts at zero because only two of the four bytes are copied for the boolean; the low
        // half then holds the value on little-endian Windows.
        int32_t value = 0;
        std::memcpy(&value, p->Variable, p == number ? 4 : 2);
        EXPECT_EQ(value, p == number ? 12 : 1);
    }
}

// The member chooser's Setup opens TSetup on the chosen member.
TEST_F(SetupDialogTest, MemberChooserSetupWritesTheMember)
{
    StructType* s = MakeStruct("Rec", {{"a", 3}, {"b", 2}});
    Symbol* p = Var("Rv", s->TypeNum);
    HWND hMain = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_pProgram->m_hWnd = hMain;
    std::string caption;
    {
        // The inner scope destroys the picker and this window object before the native window is
        // destroyed below.
        std::unique_ptr<TWindow> main(new TWindow(hMain));
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        form.Allowed1 = 0xFFFFFFFFu;
        form.Allowed2 = 0xFFFFFFFFu;
        form.AddStructs = -1;
        form.WholeArray = 2;
        DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption == "Select Next Block") {
                // The picker lists a structure with a leading @, and a double click on it leads to
                // the member chooser.
                EXPECT_TRUE(Select(hDlg, IDC_VAR_LIST, "@Rv"));
                DoubleClick(hDlg, IDC_VAR_LIST);
                return IDCANCEL;
            }
            if (box.caption == "Choose StructMember / Rv") {
                EXPECT_TRUE(Select(hDlg, IDC_MEM_LIST, "b"));
                Press(hDlg, IDC_VAR_SETUP);
                return IDCANCEL;
            }
            if (box.caption.rfind("Setup variable", 0) == 0) {
                caption = box.caption;
                return Done(hDlg, "5") ? -1 : IDCANCEL;
            }
            return 0;
        });
        TVarPick picker(m_pProgram, main.get(), "DIALOG_VAR", &form, 1, 0);
        picker.Execute();
        EXPECT_TRUE(BoxTexts(driver).empty());
    }
    // Cleared so that the program doesn't keep the handle of a destroyed window.
    m_pProgram->m_hWnd = nullptr;
    DestroyWindow(hMain);
    EXPECT_EQ(caption, "Setup variable Rv.b");
    ASSERT_NE(p->Variable, nullptr);
    int16_t b = 0;
    std::memcpy(&b, static_cast<const char*>(p->Variable) + 4, 2);
    EXPECT_EQ(b, 5);
    EXPECT_TRUE(IsZero(p->Variable, 4));
}

// A fixture name of its own lets the screenshots be selected or left out with a test filter.
class SetupDialogsScreenshotTest : public SetupDialogTest {};

TEST_F(SetupDialogsScreenshotTest, TemplatesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    Symbol* count = Var("Count", TYPE_INTEGER);
    Symbol* flag = Var("Flag", TYPE_BOOLEAN);
    DialogDriver driver;
    Run(count, nullptr, driver, [&](HWND hDlg) {
        // The text is there only for the picture; cancelling afterwards stores nothing.
        SetText(hDlg, IDC_SETUP_VALUE, "1234");
        EXPECT_FALSE(qvtest::SaveScreenshot("setup_value", hDlg).empty());
        return IDCANCEL;
    });
    Run(flag, nullptr, driver, [&](HWND hDlg) {
        EXPECT_FALSE(qvtest::SaveScreenshot("setup_boolean", hDlg).empty());
        return IDCANCEL;
    }, true);
}

}  // namespace
