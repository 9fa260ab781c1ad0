// Opening a block's property form: which form (or none) each block gets,
// its caption and help, what OK tells the designer, and the templates of the
// forms over the library's own tables.
#include <gtest/gtest.h>
#include <owl/module.h>
#include <qvedit/fieldrow.h>
#include <qvedit/qvedit.h>
#include <qvtest/screenshot.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "blocktest.h"
#include "dialogs/basedlg.h"
#include "dialogs/vardlgs_test.h"
#include "forms/blockform.h"
#include "forms/endpage.h"
#include "forms/entryform.h"
#include "forms/formids.h"
#include "forms/genformplus.h"
#include "forms/grayform.h"
#include "forms/msgform.h"
#include "forms/operandforms.h"
#include "forms/recform.h"
#include "forms/wholetab.h"
#include "model/custom.h"
#include "model/pbdef.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;
using vardlgtest::Enabled;

// The message number by which the designer window learns that a block was changed.
enum { WM_BLOCK_MODIFIED = 2029 };

// Opens blocks through ModifyPowerBlock, with m_sink standing in for the designer window and
// m_driver working whatever dialog appears. What was seen of the form is kept in members for the
// tests to check.
class ModifyBlockTest : public modeltest::BlockTest {
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // Set before the program is made: the new program must come up with a dialog module, which
        // the assertion below checks.
        g_Model.pszDialogModule = "qvdlg.dll";
        // The base class's program is replaced by one whose window is m_sink, so that its messages
        // can be counted.
        delete m_pProgram;
        m_pProgram = new TProgram(nullptr, m_sink.Handle(), g_Model.pModelModule, false);
        ASSERT_NE(m_pProgram->m_pDialogModule, nullptr);
        SetCurrentProgram(m_pProgram);
    }

    // The 2029 messages the designer window got.
    int Modified() const
    {
        // Counts a message only with wParam 0 and lParam 1, so one sent with other arguments is
        // reported as missing.
        int n = 0;
        for (const auto& m : m_sink.Messages())
            n += m.msg == WM_BLOCK_MODIFIED && m.wParam == 0 && m.lParam == 1 ? 1 : 0;
        return n;
    }

    // Opens the block's form; the handler acts on the form and returns the
    // button to press. Boxes are answered with their default.
    bool Modify(PowerBlockData* pBlock, const std::function<int(HWND)>& onForm)
    {
        // Records and counters start afresh, so Modified() and m_forms speak of this call alone.
        // m_caption and m_help are not reset: without a form they still hold the last one's
        // values.
        m_sink.Clear();
        m_driver.Clear();
        m_forms = 0;
        m_driver.OnDialog([&](HWND hDlg, const BoxRecord& box) {
            if (box.className != "BORDLG")
                return 0;
            ++m_forms;
            m_caption = box.caption;
            // The cast gives null for a window that is not a TBaseDialog, and m_help then becomes
            // -1 instead of a stale id.
            auto* pForm = dynamic_cast<TBaseDialog*>(TWindow::GetWindowPtr(hDlg));
            m_help = pForm != nullptr ? pForm->HelpContext : -1;
            // Without a handler the form is cancelled, so a form that opens unexpectedly is
            // counted in m_forms and does not block the test.
            return onForm ? onForm(hDlg) : IDCANCEL;
        });
        return m_pProgram->ModifyPowerBlock(pBlock);
    }

    modeltest::MessageSink m_sink;
    DialogDriver m_driver;
    int m_forms = 0;
    std::string m_caption;
    int m_help = 0;
};

TEST_F(ModifyBlockTest, KindOneFormNamesTypeAndBlockAndOnlyOkTellsTheDesigner)
{
    // One block serves both rows; Modify clears the messages between them, so the Cancel row must
    // find none.
    PowerBlockData* pBlock = MakeBlock("B1", 5);
    const struct {
        int button;
        bool result;
        int messages;
    } rows[] = {{IDOK, true, 1}, {IDCANCEL, false, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        std::string label;
        EXPECT_EQ(Modify(pBlock,
                         [&](HWND hDlg) {
                             label = vardlgtest::Text(hDlg, IDC_FORM_LABEL);
                             return row.button;
                         }),
                  row.result);
        EXPECT_EQ(m_forms, 1);
        EXPECT_EQ(m_caption, "Answer Call / B1");
        EXPECT_EQ(m_help, FindHelpID("Answer Call"));
        // Guards the comparison above, which would also hold if the form and the lookup both had
        // no help id.
        EXPECT_GT(m_help, 0);
        EXPECT_EQ(label, BlockTypeTable[5].VerifyTable[0].Name);
        EXPECT_EQ(Modified(), row.messages);
    }
}

TEST_F(ModifyBlockTest, SuperBlockCallShowsThePagesParametersAndLeavesItsTable)
{
    Symbol* page = MakePage("Sub");
    PageParmEdit edit{};
    InitPageParmEdit(&edit, page);
    // Three parameters of type 3 and then two of type -1, the exits. The page's table so gets five
    // rows, of which the form is to show the first three.
    for (const char* name : {"A", "B", "C"})
        ASSERT_EQ(AddPageParameter(&edit, name, 3, 0, 0, m_pProgram), 0);
    for (const char* name : {"Done", "Failed"})
        ASSERT_EQ(AddPageParameter(&edit, name, -1, 0, 0, m_pProgram), 0);
    PowerBlockData* call = MakeBlock("Call", SUPERBLOCK_TYPE, "Sub");
    std::vector<std::string> labels;
    std::vector<bool> enabled;
    EXPECT_TRUE(Modify(call, [&](HWND hDlg) {
        for (int k : {0, 1, 2})
            labels.push_back(vardlgtest::Text(hDlg, IDC_FORM_LABEL + k));
        // The edits of A, B and C are 601 to 603; 604 would be the next row, had the exit "Done"
        // been shown.
        for (int id : {601, 602, 603, 604, 625, 626})
            enabled.push_back(Enabled(hDlg, id));
        // Edit 1 belongs to B, the second parameter; it is read back from the block as entry 1
        // below.
        vardlgtest::SetText(hDlg, IDC_FORM_EDIT + 1, "12");
        return IDOK;
    }));
    // For a call the caption begins with the page's name, not with the name of the block type.
    EXPECT_EQ(m_caption, "Sub / Call");
    EXPECT_EQ(m_help, FindHelpID("SuperBlock"));
    EXPECT_EQ(labels, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, false})) << "the exits are left out";
    const VerifyField* table = FindPageParameterTable("Sub", m_pProgram);
    ASSERT_NE(table, nullptr);
    // The form shows no exits, yet it must not mark them in the page's own table, which has to
    // come out with all five rows unskipped.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table[i].SkipMe, 0) << table[i].Name;
    // Binds the block anew to read what OK stored, independently of the form. The typed 12 comes
    // back as '12, with the quote in front.
    EntryControl c = Bind(call);
    char text[32] = "";
    ASSERT_TRUE(GetEntryText(&c, 1, text, sizeof text));
    EXPECT_STREQ(text, "'12");
    EXPECT_EQ(Modified(), 1);
}

TEST_F(ModifyBlockTest, CustomCallOpensOnItsOwnTemplate)
{
    // The custom name has to be registered before a block can be made that calls it.
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Billing", m_pProgram, nullptr), 0);
    PowerBlockData* call = MakeBlock("Bill", CUSTOM_BLOCK_TYPE, "Billing");
    std::string label, save;
    EXPECT_FALSE(Modify(call, [&](HWND hDlg) {
        label = vardlgtest::Text(hDlg, IDC_FORM_LABEL);
        // The IDOK button's own text is read, because this template names it differently while its
        // id stays the same.
        save = vardlgtest::Text(hDlg, IDOK);
        return IDCANCEL;
    }));
    EXPECT_EQ(m_caption, "Billing / Bill");
    EXPECT_EQ(m_help, FindHelpID("SuperBlock"));
    EXPECT_EQ(label, "Goto");
    EXPECT_EQ(save, "Save") << "\"DIALOG_0_1\" saves";
}

// Each form kind opens its own class of form over the type's table.
TEST_F(ModifyBlockTest, FormKindChoosesTheFormClass)
{
    // The rows stand in the order the form binds them: entries, check box, lists, radio groups.
    // The two groups of 3 and 2 buttons give the five radios expected below.
    static VerifyField lists[] = {
        fieldrow::Field("Count", 3, 3, 3, 24).Accepts(fieldrow::Type(3)).MayBeBlank(),
        fieldrow::Field("Amount", 3, 3, 3, 42).Accepts(fieldrow::Type(3)).MayBeBlank(),
        fieldrow::Field("Urgent", 1, 1, 2, 0).Base(1),
        fieldrow::Field("Greeting", 5, 2, 6, 60).Set(5),
        fieldrow::Field("Colour", 5, 2, 6, 78).Set(5),
        fieldrow::Field("Speed", 2, 1, 2, 474).Choices(-3),
        fieldrow::Field("Size", 2, 1, 2, 476).Choices(-2),
        VerifyField{},
    };
    const int fixtureType = 164;
    // The type table is global, so the whole entry is copied here and put back at the end; later
    // tests would otherwise find the fixture in it.
    const PowerBlockDef saved = BlockTypeTable[fixtureType];
    BlockTypeTable[fixtureType].VerifyTable = lists;
    BlockTypeTable[fixtureType].FieldTableId = 0;
    BlockTypeTable[fixtureType].FormKind = FORM_GEN_PLUS;
    BlockTypeTable[fixtureType].DialogName = "TEST_GENFORMPLUS";
    const struct {
        int type;
        const char* caption;
        const char* form;
        int radios;  // 701 on
    } rows[] = {
        {16, "Clear Variable / K1", "TGenForm", 0},
        {fixtureType, "Define Query / K2", "TGenFormPlus", 5},
        {87, "Lock Current / K3", "TWholeTab", 4},
        {273, "Event Continue / K4", "TGrayForm", 0},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        // The blocks are named K1 to K4 in row order, which the expected captions rely on: a row
        // put in between needs the later captions renumbered.
        PowerBlockData* pBlock = MakeBlock(("K" + std::to_string(++n)).c_str(), row.type);
        std::string form;
        int radios = 0;
        EXPECT_FALSE(Modify(pBlock, [&](HWND hDlg) {
            TWindow* p = TWindow::GetWindowPtr(hDlg);
            // TGenForm is tried last, since a class derived from it would pass that cast as well
            // and be reported under the wrong name.
            form = dynamic_cast<TWholeTab*>(p)      ? "TWholeTab"
                   : dynamic_cast<TGrayForm*>(p)    ? "TGrayForm"
                   : dynamic_cast<TGenFormPlus*>(p) ? "TGenFormPlus"
                   : dynamic_cast<TGenForm*>(p)     ? "TGenForm"
                                                    : "other";
            // Radio ids run on without gaps from IDC_FORM_RADIO, across the groups, so counting
            // stops at the first id that has no control.
            while (GetDlgItem(hDlg, IDC_FORM_RADIO + radios) != nullptr)
                ++radios;
            return IDCANCEL;
        }));
        EXPECT_EQ(m_forms, 1);
        EXPECT_EQ(m_caption, row.caption);
        EXPECT_EQ(form, row.form);
        EXPECT_EQ(radios, row.radios);
    }
    // Reached even when a check fails, because the checks above are EXPECTs, which let the test go
    // on.
    BlockTypeTable[fixtureType] = saved;
}

// The types with factories open the forms their factories make, and Cancel
// tells the designer nothing.
TEST_F(ModifyBlockTest, FactoryTypesOpenTheirOwnForms)
{
    // Each type number is paired with the class its form must have; "other" in the result means
    // that a form opened, but of none of these classes.
    const struct {
        int type;
        const char* form;
    } rows[] = {{1, "TMsgForm"},         {2, "TEntryForm"}, {3, "TRecForm"},  {21, "TMultiForm"},
                {26, "TCompare"},        {27, "TAssign"},   {137, "TAdd"},     {138, "TSubtract"},
                {181, "TEndPageDialog"}};
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        const std::string name = "F" + std::to_string(++n);
        PowerBlockData* pBlock = MakeBlock(name.c_str(), row.type);
        std::string form;
        EXPECT_FALSE(Modify(pBlock, [&](HWND hDlg) {
            TWindow* p = TWindow::GetWindowPtr(hDlg);
            form = dynamic_cast<TMsgForm*>(p)         ? "TMsgForm"
                   : dynamic_cast<TEntryForm*>(p)     ? "TEntryForm"
                   : dynamic_cast<TRecForm*>(p)       ? "TRecForm"
                   : dynamic_cast<TMultiForm*>(p)     ? "TMultiForm"
                   : dynamic_cast<TCompare*>(p)       ? "TCompare"
                   : dynamic_cast<TAssign*>(p)        ? "TAssign"
                   : dynamic_cast<TAdd*>(p)           ? "TAdd"
                   : dynamic_cast<TSubtract*>(p)      ? "TSubtract"
                   : dynamic_cast<TEndPageDialog*>(p) ? "TEndPageDialog"
                                                      : "other";
            return IDCANCEL;
        }));
        EXPECT_EQ(m_forms, 1);
        EXPECT_EQ(form, row.form);
        // The names F1 to F9 differ from row to row, so a caption kept from the form before would
        // not match.
        EXPECT_NE(m_caption.find(" / " + name), std::string::npos) << m_caption;
        EXPECT_EQ(Modified(), 0);
    }
}

TEST_F(ModifyBlockTest, BlocksThatGetNoForm)
{
    // A type whose rows come in another order than the form binds them, on
    // a template that exists.
    static VerifyField mixed[] = {
        fieldrow::Field("Choice", 2, 1, 2, 474).Choices(-2),
        fieldrow::Field("Count", 3, 3, 3, 24).Accepts(fieldrow::Type(3)),
        VerifyField{},
    };
    const int fixtureType = 163;
    const PowerBlockDef saved = BlockTypeTable[fixtureType];
    BlockTypeTable[fixtureType].VerifyTable = mixed;
    BlockTypeTable[fixtureType].FieldTableId = 0;
    BlockTypeTable[fixtureType].FormKind = FORM_GEN;
    // An existing template, so that no form can only be due to the order of the rows.
    BlockTypeTable[fixtureType].DialogName = "DIALOG_1_1";
    // Rows with a null box must fail silently: the test compares the complete list of boxes, so an
    // extra message fails it too.
    const struct {
        const char* what;
        int type;
        const char* box;  // the one box shown, or null
    } rows[] = {
        {"no table of its type", 0, nullptr},
        {"Day Control", 395, "Unable to load dialog."},
        {"Menu", 402, "Unable to load dialog."},
        {"rows out of order", fixtureType, nullptr},
        {"no factory, no form", 164, nullptr},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        PowerBlockData* pBlock = MakeBlock(("N" + std::to_string(++n)).c_str(), row.type);
        // No handler is needed, as no form should open; m_forms would count one that did.
        EXPECT_FALSE(Modify(pBlock, nullptr));
        EXPECT_EQ(m_forms, 0);
        EXPECT_EQ(Modified(), 0);
        std::vector<std::string> boxes;
        for (const BoxRecord& r : m_driver.Records())
            boxes.push_back(r.text);
        // Builds the expected list, with one text or empty, so that the number of boxes and their
        // wording are checked together.
        EXPECT_EQ(boxes, row.box ? std::vector<std::string>{row.box} : std::vector<std::string>{});
    }
    // Type 163 gets its library entry back, for the tests that go through the whole table.
    BlockTypeTable[fixtureType] = saved;
}

// The ids a form binds for each row of its table, from the template's
// controls.
struct Bound {
    int id;
    const char* className;
};

// Works out the controls from the table by the forms' numbering, so that a template can be checked
// without opening its form. Entry k has a label, an edit and a pick button at the same distance k
// from their first ids.
std::vector<Bound> IdsOfForm(const PowerBlockDef& e)
{
    std::vector<Bound> ids = {{IDOK, "BorBtn"}, {IDCANCEL, "BorBtn"}, {9, "BorBtn"}};
    int size = 0, entries = 0, checks = 0, lists = 0;
    CountFieldKinds(e.VerifyTable, &size, &entries, &checks, &lists);
    for (int k = 0; k < entries; ++k) {
        ids.push_back({IDC_FORM_LABEL + k, "BorStatic"});
        ids.push_back({IDC_FORM_EDIT + k, "Edit"});
        ids.push_back({IDC_FORM_PICK + k, "BorBtn"});
    }
    for (int c = 0; c < checks; ++c)
        ids.push_back({IDC_FORM_CHECK + c, "BorCheck"});
    // A list's label follows those of the entries: with two entries, the first list is labelled at
    // IDC_FORM_LABEL + 2.
    for (int i = 0; i < lists; ++i) {
        ids.push_back({IDC_FORM_COMBO + i, "ComboBox"});
        ids.push_back({IDC_FORM_LABEL + entries + i, "BorStatic"});
    }
    // One counter runs through the radio groups: groups of -3 and -2 take the distances 0 to 2 and
    // 3 to 4.
    int radio = 0;
    for (const VerifyField* f = e.VerifyTable; f->Name[0] != '\0'; ++f) {
        // A negative count is a group bound for each kind of form; a positive one is bound by the
        // whole-tab form alone, and other kinds get no ids for it.
        if (f->UIElement != UI_RADIO_GROUP || (e.FormKind != FORM_WHOLE_TAB && f->NumRadioInArray > 0))
            continue;
        for (int b = 0; b < std::abs(f->NumRadioInArray); ++b)
            ids.push_back({IDC_FORM_RADIO + radio++, "BorRadio"});
    }
    return ids;
}

// Returning FALSE leaves each message to the dialog's default handling, so a template can be
// created just to look at its controls.
INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

TEST_F(ModifyBlockTest, EveryFormOverTheLibrarysTablesHasItsTemplateWithTheIdsItBinds)
{
    HMODULE hModule = g_Model.pModelModule->GetHandle();
    std::map<std::string, HWND> dialogs;
    int checked = 0;
    for (int id = 0; id < BLOCK_TYPE_COUNT; ++id) {
        const PowerBlockDef& e = BlockTypeTable[id];
        // Leaves out types with a field table id and those whose kind lies outside the range from
        // FORM_GEN to FORM_GRAY, which relies on the order of these constants.
        if (e.FieldTableId != 0 || e.FormKind < FORM_GEN || e.FormKind > FORM_GRAY)
            continue;
        SCOPED_TRACE(std::to_string(id) + " " + e.DialogName);
        ASSERT_NE(e.VerifyTable, nullptr);
        EXPECT_TRUE(IsInFormRowOrder(e.VerifyTable));
        // Types that share a template share its shape: it is made once.
        HWND& hDlg = dialogs[e.DialogName];
        if (hDlg == nullptr)
            hDlg = CreateDialogParamA(hModule, e.DialogName, nullptr, Quiet, 0);
        ASSERT_NE(hDlg, nullptr) << "the library holds the template";
        const std::vector<Bound> ids = IdsOfForm(e);
        for (const Bound& b : ids) {
            HWND h = GetDlgItem(hDlg, b.id);
            // Not an ASSERT, so that one run lists each missing id; the class is compared only
            // where there is a control to ask.
            EXPECT_NE(h, nullptr) << b.id;
            if (h != nullptr) {
                EXPECT_EQ(DialogDriver::ClassName(h), b.className) << b.id;
            }
        }
        // No row beyond the table's.
        int size = 0, entries = 0;
        CountFieldKinds(e.VerifyTable, &size, &entries, nullptr, nullptr);
        // Edits count from 0, so the id at `entries` is the first one past the table and must not
        // exist.
        EXPECT_EQ(GetDlgItem(hDlg, IDC_FORM_EDIT + entries), nullptr);
        ++checked;
    }
    // Destroyed only after the loop, because several types look at the same dialog.
    for (auto& d : dialogs)
        DestroyWindow(d.second);
    // Pins how many types were looked at, 130 in all, so a filter that skips too much can't pass
    // unnoticed. A type added to or taken from the table changes this sum.
    EXPECT_EQ(checked, 125 + 4 + 1);
}

class ModifyBlockScreenshotTest : public ModifyBlockTest {};

// One form of each shape: no rows, one row and a "Save" button, one column,
// check boxes, radio groups, two columns.
TEST_F(ModifyBlockScreenshotTest, GenericTemplatesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    // Needed by the custom row below, whose block refers to this name.
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Billing", m_pProgram, nullptr), 0);
    const struct {
        int type;
        const char* second;
    } rows[] = {{126, nullptr}, {CUSTOM_BLOCK_TYPE, "Billing"}, {41, nullptr}, {9, nullptr}, {130, nullptr},
                {135, nullptr}};
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        PowerBlockData* pBlock = MakeBlock(("Shot" + std::to_string(++n)).c_str(), row.type, row.second);
        // A type below 0 has no entry in BlockTypeTable and must not index it; its template's name
        // is given directly.
        const std::string name = row.type < 0 ? "DIALOG_0_1" : BlockTypeTable[row.type].DialogName;
        Modify(pBlock, [&](HWND hDlg) {
            EXPECT_FALSE(qvtest::SaveScreenshot(name, hDlg).empty());
            return IDCANCEL;
        });
        // The picture is taken inside the handler, so without this check a form that never opened
        // would pass.
        EXPECT_EQ(m_forms, 1);
    }
}

}  // namespace
