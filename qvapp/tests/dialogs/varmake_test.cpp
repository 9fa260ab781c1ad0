// Variable creation, renaming and resizing, driven by messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dialogs/genform.h"
#include "dialogs/vardlgids.h"
#include "dialogs/varmake.h"
#include "model/alloc.h"
#include "model/errors.h"
#include "model/page.h"
#include "model/varpick.h"
#include "vardlgs_test.h"

namespace {

using namespace vardlgtest;
using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Runs the creation dialog by messages and checks the variable it leaves in the program, or the
// message and the absence of a variable when it refuses. A test hands Make a callback that fills
// the fields, mostly through Choose and Radio; Make presses OK itself and returns the new symbol.
// Any refusal text is then read from the driver, which the test owns for that reason.
class VarMakeTest : public VarDialogTest {
protected:
    // Runs "Create Variable" over a form accepting every built-in type.
    Symbol* Make(const std::function<void(HWND)>& fill, DialogDriver& driver, int16_t minNumber = 0)
    {
        TGenericForm form(m_pProgram, nullptr, "FAKE");
        form.Allowed1 = 0xFFFFFFFEu;
        form.Allowed2 = 0xFFFFFFFFu;
        form.AddStructs = -1;
        form.MinNumber = minNumber;
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Create Variable")
                return 0;
            fill(hDlg);
            Press(hDlg, IDOK);
            // A refused OK leaves the dialog open, so it is cancelled here and Make returns null.
            // After an accepted OK it has ended by itself and needs no answer.
            return Ended(hDlg) ? -1 : IDCANCEL;
        });
        TVarMake make(m_pProgram, nullptr, "DIALOG_MAKEVAR", &form);
        return make.Execute() == IDOK ? make.Created() : nullptr;
    }

    // The type is matched by prefix and the first hit is taken. Select also notifies the dialog,
    // so fields that depend on the type are up to date when the caller goes on.
    static void Choose(HWND hDlg, const char* type, const char* name)
    {
        EXPECT_TRUE(Select(hDlg, IDC_MAKE_TYPES, type)) << type;
        SetText(hDlg, IDC_MAKE_NAME, name);
    }
    // Press sends the command without changing the buttons, so the four checks are set by hand
    // first; otherwise the dialog would still find the former scope checked.
    static void Radio(HWND hDlg, int id)
    {
        for (int r : {IDC_MAKE_GLOBAL, IDC_MAKE_LOCAL, IDC_MAKE_PARAMETER, IDC_MAKE_SYSTEM})
            SendDlgItemMessageA(hDlg, r, BM_SETCHECK, r == id ? BST_CHECKED : BST_UNCHECKED, 0);
        Press(hDlg, id);
    }
};

// The largest element count depends on the string size: the rows fit 64000 divided by the size.
// Size 1000 gives 64, so 64 is made and 65 refused, and size 10 gives the 6400 named in the last
// message. The size itself is tried on both sides of 2 and 1000.
TEST_F(VarMakeTest, StringSizesAndElementCounts)
{
    const char* range = "Size is not within the acceptable range (2 - 1000)";
    const struct {
        const char* size;
        const char* count;
        const char* refusal;  // null: made
    } rows[] = {
        {"1", "1", range},     {"1001", "1", range}, {"2", "1", nullptr}, {"1000", "1", nullptr},
        {"1000", "64", nullptr}, {"1000", "65", "The index is not within the acceptable range (1 - 64)."},
        {"10", "0", "The index is not within the acceptable range (1 - 6400)."},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.size) + " x " + row.count);
        // A fresh name for each row, since variables made by earlier rows stay in the program and
        // would clash.
        const std::string name = "S" + std::to_string(n++);
        DialogDriver driver;
        Symbol* made = Make([&](HWND hDlg) {
            Choose(hDlg, "*STRING", name.c_str());
            EXPECT_TRUE(Enabled(hDlg, IDC_MAKE_SIZE));
            // The size offered before anything is typed.
            EXPECT_EQ(Text(hDlg, IDC_MAKE_SIZE), "64");
            SetText(hDlg, IDC_MAKE_SIZE, row.size);
            SetText(hDlg, IDC_MAKE_COUNT, row.count);
        }, driver);
        if (row.refusal != nullptr) {
            EXPECT_EQ(made, nullptr);
            EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{row.refusal});
            // A refusal must not leave a half-made variable behind.
            EXPECT_EQ(Find(name.c_str(), TYPE_STRING), nullptr);
        } else {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->Size, std::atoi(row.size));
            EXPECT_EQ(made->ArraySize, std::atoi(row.count));
            EXPECT_EQ(made->Scope, 0);
        }
    }
}

// A local is stored under its page's name, a "$" and the name typed, so count on page Menu becomes
// Menu$count, with scope 1.
TEST_F(VarMakeTest, LocalVariableTakesThePageName)
{
    GoToPage("Menu");
    DialogDriver driver;
    Symbol* made = Make([&](HWND hDlg) {
        EXPECT_TRUE(Enabled(hDlg, IDC_MAKE_LOCAL));
        Choose(hDlg, "integer", "count");
        Radio(hDlg, IDC_MAKE_LOCAL);
    }, driver);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->Name, "Menu$count");
    EXPECT_EQ(made->Scope, 1);
}

// On page Main the local and parameter buttons are disabled and global is checked from the start,
// while system stays available.
TEST_F(VarMakeTest, LocalAndParameterDisabledOnMain)
{
    GoToPage("Main");
    DialogDriver driver;
    Make([&](HWND hDlg) {
        EXPECT_FALSE(Enabled(hDlg, IDC_MAKE_LOCAL));
        EXPECT_FALSE(Enabled(hDlg, IDC_MAKE_PARAMETER));
        EXPECT_TRUE(Enabled(hDlg, IDC_MAKE_SYSTEM));
        EXPECT_EQ(SendDlgItemMessageA(hDlg, IDC_MAKE_GLOBAL, BM_GETCHECK, 0, 0), BST_CHECKED);
        Choose(hDlg, "integer", "g");
    }, driver);
}

// Fills a page with the ten parameters it can hold, p0 to p9, and tries p10. The refusal has to
// leave neither a symbol nor an entry in the page's parameter list.
TEST_F(VarMakeTest, EleventhParameterRefusedLeavingNoVariable)
{
    ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
    ZelActivatePage(ZelFindPage("Sub"));
    for (int i = 0; i < 10; ++i) {
        DialogDriver driver;
        const std::string name = "p" + std::to_string(i);
        Symbol* made = Make([&](HWND hDlg) {
            Choose(hDlg, "integer", name.c_str());
            Radio(hDlg, IDC_MAKE_PARAMETER);
            // Checked after Radio, because it is the choice of parameter scope that disables the
            // count.
            EXPECT_FALSE(Enabled(hDlg, IDC_MAKE_COUNT)) << "parameters are scalars";
        }, driver);
        ASSERT_NE(made, nullptr) << i;
        EXPECT_EQ(made->Scope, 2);
    }
    DialogDriver driver;
    EXPECT_EQ(Make([&](HWND hDlg) {
        Choose(hDlg, "integer", "p10");
        Radio(hDlg, IDC_MAKE_PARAMETER);
    }, driver), nullptr);
    EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{GetModelMessage(ZEL_E_TOO_MANY_PARAMETERS)});
    // Searched by the qualified name, as the typed name p10 alone would not find a parameter of
    // the page.
    EXPECT_EQ(Find("Sub$p10", 3), nullptr);
    PageParmEdit edit{};
    InitPageParmEdit(&edit, Find("Sub", TYPE_PAGE));
    EXPECT_EQ(CountPageParameters(&edit), 10);
}

TEST_F(VarMakeTest, NewMenuParmsValueIsZeroed)
{
    // The type is listed only while this switch is on. It is set back straight after Make and
    // before the first ASSERT, which would leave the test early and keep the switch on for later
    // tests.
    g_bOfferOldTypes = 1;
    DialogDriver driver;
    Symbol* made = Make([&](HWND hDlg) { Choose(hDlg, "bMenuParms", "mp"); }, driver);
    g_bOfferOldTypes = 0;
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->Variable, nullptr);
    const int size = GetDataTypeSize(12, m_pProgram);
    // With size 0 the comparison below would hold for two empty strings and prove nothing.
    ASSERT_GT(size, 0);
    const std::string zeros(static_cast<size_t>(size), '\0');
    // Both strings are built with a length, so zero bytes are compared too instead of ending the
    // text.
    EXPECT_EQ(std::string(static_cast<const char*>(made->Variable), static_cast<size_t>(size)), zeros);
}

// The counterpart with the switch off: the old type is missing, and *STRING is listed exactly
// once.
TEST_F(VarMakeTest, OldTypesOfferedOnlyWhenSwitchedOn)
{
    DialogDriver driver;
    std::vector<std::string> types;
    Make([&](HWND hDlg) {
        types = Lines(hDlg, IDC_MAKE_TYPES);
        Choose(hDlg, "integer", "x");
    }, driver);
    EXPECT_EQ(std::count(types.begin(), types.end(), "bMenuParms"), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), "*STRING"), 1);
}

// The type can be selected in the list and is turned down on OK, so the test checks both the
// listing and the message.
TEST_F(VarMakeTest, VoiceSentenceTypesRefused)
{
    const struct {
        const char* type;
        const char* text;
    } rows[] = {
        {"VSentenceVar", "VSentenceVar variables are not yet supported!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        DialogDriver driver;
        bool listed = false;
        Make([&](HWND hDlg) {
            listed = Select(hDlg, IDC_MAKE_TYPES, row.type);
            SetText(hDlg, IDC_MAKE_NAME, "v");
        }, driver);
        EXPECT_TRUE(listed);
        EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{row.text});
    }
}

// Keeps the program that has the system variables, since the default values compared here, such as
// DefPlayParm, are among them.
class DefaultValueTest : public VarDialogTest {
protected:
    void SetUp() override
    {
        // Set before the base runs, because its SetUp reads the flag to decide whether to replace
        // the program by one without system variables.
        m_bSystemVariables = true;
        VarDialogTest::SetUp();
    }
};

// Fills a bare record by type and tells a copied default from a blank value by its bytes: rows
// marked true must have some byte other than zero, the others none.
TEST_F(DefaultValueTest, NewParameterRecordsTakeTheDefaultOfTheirType)
{
    const struct {
        int type;
        bool fromDefault;
    } rows[] = {{42, true}, {57, true}, {9, true}, {23, false}, {15, false}, {12, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        Symbol scratch{};
        scratch.Type = static_cast<int16_t>(row.type);
        EXPECT_EQ(InitParmRecordValue(&scratch, nullptr, m_pProgram), 1);
        const int bytes = ParmRecordValueBytes(row.type);
        // A type without value bytes must leave the pointer null, and there is nothing further to
        // compare for it.
        if (bytes == 0) {
            EXPECT_EQ(scratch.Variable, nullptr);
            continue;
        }
        ASSERT_NE(scratch.Variable, nullptr);
        const char* value = static_cast<const char*>(scratch.Variable);
        bool allZero = std::all_of(value, value + bytes, [](char c) { return c == 0; });
        EXPECT_EQ(allZero, !row.fromDefault);
        // The record is a local that was never added to the program, so its value is freed here.
        FreeSymbolValue(&scratch, m_pProgram);
    }
    EXPECT_EQ(ParmRecordValueBytes(23), 4) << "a MenuKParm value is 4 bytes";
}

class ResizeTest : public VarDialogTest {
protected:
    // A null size or count leaves that field as the dialog filled it. IDOK comes back when the
    // dialog accepted the values and closed; after a refusal it is cancelled.
    int Resize(Symbol* p, const char* size, const char* count, DialogDriver& driver)
    {
        driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.caption != "Resize Variable")
                return 0;
            if (size != nullptr)
                SetText(hDlg, IDC_RESIZE_NEW_STR, size);
            if (count != nullptr)
                SetText(hDlg, IDC_RESIZE_NEW_ARR, count);
            Press(hDlg, IDOK);
            return Ended(hDlg) ? -1 : IDCANCEL;
        });
        TResizeDialog dialog(m_pProgram, nullptr, p, nullptr);
        return dialog.Execute();
    }
};

// Bytes that survive every step must stay and the rest must be zero. The 4 elements of 4 bytes
// hold 1 to 16 and the count goes to 6, 2 and 3.
TEST_F(ResizeTest, ArrayResizedUpAndDownKeepsItsLeadingBytes)
{
    Symbol* a = Var("A", 3, 4);
    a->Variable = ModelCalloc(4, 4);
    for (int i = 0; i < 16; ++i)
        static_cast<char*>(a->Variable)[i] = static_cast<char>(i + 1);
    const struct {
        const char* count;
        int expect;
    } rows[] = {{"6", 6}, {"2", 2}, {"3", 3}};
    int kept = 4;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        DialogDriver driver;
        EXPECT_EQ(Resize(a, nullptr, row.count, driver), IDOK);
        EXPECT_EQ(a->ArraySize, row.expect);
        // The smallest count so far limits what is left. It runs 4, 2, 2: at 3 elements bytes 0 to
        // 7 are still 1 to 8, but bytes 8 to 11 are zero, as shrinking to 2 dropped them.
        kept = std::min(kept, row.expect);
        const char* v = static_cast<const char*>(a->Variable);
        for (int i = 0; i < row.expect * 4; ++i)
            EXPECT_EQ(v[i], i < kept * 4 ? static_cast<char>(i + 1) : 0) << i;
    }
    DialogDriver driver;
    EXPECT_EQ(Resize(a, nullptr, "1", driver), IDCANCEL);
    EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{"Invalid Array Size:  Value must be between 2 and 16000"});
}

// Size counts characters without the terminator: 10 needs the 11 bytes allocated here, and cutting
// "hello" to 4 leaves "hell", still terminated.
TEST_F(ResizeTest, StringKeepsWhatFits)
{
    Symbol* s = Var("Str", TYPE_STRING, 0, 10);
    s->Variable = ModelCalloc(1, 11);
    std::strcpy(static_cast<char*>(s->Variable), "hello");
    DialogDriver driver;
    EXPECT_EQ(Resize(s, "1", nullptr, driver), IDCANCEL);
    EXPECT_EQ(BoxTexts(driver), std::vector<std::string>{"Size is not within the acceptable range (2 - 1000)"});
    // A second driver, so the refusal stays the only box recorded by the first.
    DialogDriver again;
    EXPECT_EQ(Resize(s, "4", nullptr, again), IDOK);
    EXPECT_EQ(s->Size, 4);
    EXPECT_STREQ(static_cast<const char*>(s->Variable), "hell");
}

}  // namespace

namespace {

// Each member of a new structure variable takes the default of its type.
TEST_F(DefaultValueTest, StructureMembersTakeTheirDefaults)
{
    StructType* s = MakeStruct("WithPlay", {{"k", 3}, {"play", 42}});
    TGenericForm form(m_pProgram, nullptr, "FAKE");
    // No built-in type is accepted and structures are added, so the type list holds WithPlay
    // alone.
    form.Allowed1 = 0;
    form.Allowed2 = 0;
    form.AddStructs = -1;
    DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
        if (box.caption != "Create Variable")
            return 0;
        EXPECT_EQ(Lines(hDlg, IDC_MAKE_TYPES), std::vector<std::string>{"WithPlay"});
        // No type is selected here; the dialog goes by its only line.
        SetText(hDlg, IDC_MAKE_NAME, "wp");
        SetText(hDlg, IDC_MAKE_COUNT, "2");
        return IDOK;
    });
    TVarMake make(m_pProgram, nullptr, "DIALOG_MAKEVAR", &form);
    ASSERT_EQ(make.Execute(), IDOK);
    Symbol* wp = make.Created();
    ASSERT_NE(wp, nullptr);
    ASSERT_NE(wp->Variable, nullptr);
    Symbol* def = Find("DefPlayParm", 42);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->Variable, nullptr);
    const int size = GetStructureSize(s, m_pProgram);
    const int offset = GetMemberOffset(s, "play", nullptr, m_pProgram);
    // The member k lies before play, so offset 0 would mean a wrong lookup and leave the check of
    // the leading bytes empty.
    ASSERT_GT(offset, 0);
    const int bytes = GetDataTypeSize(42, m_pProgram);
    for (int element = 0; element < 2; ++element) {
        SCOPED_TRACE(element);
        // Elements lie one structure size apart, so the second starts at byte size. Both are
        // checked, as filling the first alone would not be enough.
        const char* v = static_cast<const char*>(wp->Variable) + size * element;
        EXPECT_EQ(std::memcmp(v + offset, def->Variable, static_cast<size_t>(bytes)), 0);
        // Everything before play, which is k and any padding, is zero.
        EXPECT_EQ(std::string(v, static_cast<size_t>(offset)), std::string(static_cast<size_t>(offset), '\0'));
    }
}

}  // namespace
