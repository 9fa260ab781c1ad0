// The message block's form and the older voice menu's form, driven on their
// templates: the picker each pick button opens, what Done stores, the
// finished and complete flags, and the warning of a menu without key exits.
#include <qvtest/screenshot.h>

#include "dialogs/vardlgids.h"
#include "fixedform_test.h"
#include "forms/msgform.h"
#include "model/errors.h"
#include "model/pbdef.h"

namespace {

using namespace fixedformtest;

// Adds the four variables the tests put into rows to the base fixture's program. A test opens a
// form on m_block through Run, whose handler acts on the live dialog and returns the button to
// press, or -1 when it has already pressed one itself. What the form stored is then read back from
// m_block by byte offset.
class MsgFormTest : public FixedFormTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the variables are added to what it prepares.
        // The second argument is the type number, which decides the row a variable fits: 35 for
        // the sentence, 13 and 12 for the two parameter rows, 34 for the exits.
        FixedFormTest::SetUp();
        Var("Hello", 35);
        Var("Parms", 13);
        Var("MenuParms", 12);
        Var("NextBlock", 34);
    }
};

TEST_F(MsgFormTest, FactoryOfTypeOneMakesTheMessageFormOnItsTemplate)
{
    EXPECT_EQ(BlockTypeTable[1].FormFactory, &CreateMsgForm);
    // The factory hands back an owning pointer, so it goes straight into a unique_ptr. The cast
    // below then proves the concrete form class, which the TDialog pointer alone would not show.
    std::unique_ptr<TDialog> form(CreateMsgForm(m_pProgram, m_block.get(), &BlockTypeTable[1]));
    ASSERT_NE(form, nullptr);
    TMsgForm* pForm = dynamic_cast<TMsgForm*>(form.get());
    ASSERT_NE(pForm, nullptr);
    std::string edit;
    Run(*pForm, "VMessage", [&](HWND hDlg) {
        // The three outcomes stay apart: "found", "missing", and an empty string if the handler
        // never ran because no dialog opened.
        edit = GetDlgItem(hDlg, IDC_MSG_SENTENCE) != nullptr ? "found" : "missing";
        return IDCANCEL;
    });
    EXPECT_EQ(edit, "found");
}

// Exit rows may stay unconnected: an empty one leaves the block unfinished
// but its gotos complete.
TEST_F(MsgFormTest, DoneStoresTheRowsAndTheFlags)
{
    const struct {
        const char* terminates;
        int16_t finished;
    } cases[] = {{"", 0}, {"NextBlock", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminates);
        // Both flags start at the opposite of what is expected, so a form that leaves them alone
        // fails the test. With the exit empty, Finished goes from 1 to 0; with it filled, from 0
        // to 1.
        m_block->JustGotosLeft = 0;
        m_block->Finished = 1 - c.finished;
        TMsgForm form(m_pProgram, nullptr, "DIALOG_MSG", m_block.get());
        bool ended = false;
        Run(form, "VMessage", [&](HWND hDlg) {
            Fill(hDlg, {{IDC_MSG_SENTENCE, "Hello"}, {IDC_MSG_PARMS, "Parms"}, {IDC_MSG_END, "NextBlock"},
                        {IDC_MSG_TERMINATES, c.terminates}});
            Press(hDlg, IDOK);
            // Whether OK closed the form has to be asked here, while the handler still has the
            // dialog's handle. The -1 keeps Run from pressing a second button.
            ended = Ended(hDlg);
            return -1;
        });
        EXPECT_TRUE(ended);
        EXPECT_TRUE(BoxTexts(m_driver).empty());
        EXPECT_EQ(m_block->JustGotosLeft, 1);
        EXPECT_EQ(m_block->Finished, c.finished);
        // The rows' slots lie 18 bytes apart from offset 4: 4, 22, 40 and 58.
        EXPECT_EQ(At(4), Find("Hello", 35));
        EXPECT_EQ(At(22), Find("Parms", 13));
        EXPECT_EQ(At(40), Find("NextBlock", 34));
        // The exit left blank must give a null slot. That is the one row that differs between the
        // two cases, and it alone turns Finished to 0.
        EXPECT_EQ(At(58), c.finished ? Find("NextBlock", 34) : nullptr);
    }
}

TEST_F(MsgFormTest, OpeningShowsTheStoredRows)
{
    // Two form objects share one block. The second never sees the first's edits, so the text it
    // shows can only come from what OK stored. IDC_MSG_END is left out on purpose and has to come
    // back as an empty string.
    TMsgForm first(m_pProgram, nullptr, "DIALOG_MSG", m_block.get());
    Run(first, "VMessage", [&](HWND hDlg) {
        Fill(hDlg, {{IDC_MSG_SENTENCE, "Hello"}, {IDC_MSG_PARMS, "Parms"}, {IDC_MSG_TERMINATES, "NextBlock"}});
        return IDOK;
    });
    std::vector<std::string> shown;
    TMsgForm second(m_pProgram, nullptr, "DIALOG_MSG", m_block.get());
    Run(second, "VMessage", [&](HWND hDlg) {
        for (int id : {IDC_MSG_SENTENCE, IDC_MSG_PARMS, IDC_MSG_END, IDC_MSG_TERMINATES})
            shown.push_back(Text(hDlg, id));
        return IDCANCEL;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Hello", "Parms", "", "NextBlock"}));
}

// The sentence row picks through the sentence list, the others through the
// variable picker limited to the row's type; a pick fills only the edit.
TEST_F(MsgFormTest, EachPickButtonOpensItsPickerAndCancelLeavesTheBlock)
{
    // A type's number is its bit: types 0 to 31 lie in allowed1, types 32 to 63 in allowed2 with
    // 32 taken off. Sentence type 35 is therefore bit 3 of allowed2, block type 34 is bit 2 of
    // allowed2, and type 13 is bit 13 of allowed1.
    const struct {
        int pick, edit;
        const char* picker;
        uint32_t allowed1, allowed2;
        const char* chosen;
    } cases[] = {
        {IDC_MSG_SENTENCE_PICK, IDC_MSG_SENTENCE, "Voice Sentence Select", 0, 1u << (35 - 32), "Hello"},
        {IDC_MSG_PARMS_PICK, IDC_MSG_PARMS, "Select Next Block", 1u << 13, 0, "Parms"},
        {IDC_MSG_TERMINATES_PICK, IDC_MSG_TERMINATES, "Select Next Block", 0, 1u << (34 - 32), "NextBlock"},
        {IDC_MSG_END_PICK, IDC_MSG_END, "Select Next Block", 0, 1u << (34 - 32), "NextBlock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        // OK stores only 0 or 1 in these flags, so a 5 that survives shows that neither the pick
        // nor Cancel wrote to them.
        m_block->JustGotosLeft = 5;
        m_block->Finished = 5;
        std::vector<std::string> pickers;
        // No case expects 99, so the mask checks fail if the picker never opened.
        uint32_t allowed1 = 99, allowed2 = 99;
        std::string written;
        TMsgForm form(m_pProgram, nullptr, "DIALOG_MSG", m_block.get());
        Run(form, "VMessage",
            [&](HWND hDlg) {
                // The picker runs inside this call and is answered by the second handler below, so
                // the edit already holds the chosen name on the next line.
                Press(hDlg, c.pick);
                written = Text(hDlg, c.edit);
                return IDCANCEL;
            },
            [&](HWND hDlg, const BoxRecord& box) {
                pickers.push_back(box.caption);
                // The masks are read from the form while its picker is open, which is when they
                // limit the list.
                allowed1 = form.Allowed1;
                allowed2 = form.Allowed2;
                // The two pickers keep their lists under different control ids, so the caption
                // decides which one to select in.
                const int list = box.caption == "Select Next Block" ? IDC_VAR_LIST : 400;
                EXPECT_TRUE(Select(hDlg, list, c.chosen));
                return IDOK;
            });
        EXPECT_EQ(pickers, std::vector<std::string>{c.picker});
        EXPECT_EQ(allowed1, c.allowed1);
        EXPECT_EQ(allowed2, c.allowed2);
        EXPECT_EQ(written, c.chosen);
        for (int offset : {4, 22, 40, 58})
            EXPECT_EQ(At(offset), nullptr) << offset;
        EXPECT_EQ(m_block->JustGotosLeft, 5);
        EXPECT_EQ(m_block->Finished, 5);
    }
}

class MenuFormTest : public MsgFormTest {
protected:
    // Every row but the key exits filled.
    static void FillAllButKeys(HWND hDlg)
    {
        // Both exits outside the key rows get the same block, so only the key rows can decide
        // whether the menu counts as finished.
        Fill(hDlg, {{IDC_MENU_PARMS, "MenuParms"}, {IDC_MENU_SENTENCE, "Hello"}, {IDC_MENU_NOANSWER, "NextBlock"},
                    {IDC_MENU_WRONG, "NextBlock"}});
    }
};

// Twelve empty key exits: one warning, the block is stored but unfinished;
// one key is enough. The check box stores 1 or 0.
TEST_F(MenuFormTest, KeyExitsAndLogBox)
{
    // No key, the last of the twelve and the first: the two ends show that the check covers the
    // whole range of key rows.
    const struct {
        int key;  // 0 for none, else the key row's edit
        bool log;
        size_t warnings;
        int16_t finished, logWord;
    } cases[] = {
        {0, true, 1, 0, 1},
        {IDC_MENU_KEY + 11, false, 0, 1, 0},
        {IDC_MENU_KEY, true, 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The cases share m_block, and FillAllButKeys does not touch the key edits. A key stored
        // by one case would otherwise still be there in the next and break the check of the twelve
        // slots.
        EmptySlots();
        std::memset(m_block->Data, 0, 4);
        // The log word at offset 2 starts at the opposite of the expected value, so the check
        // below passes only if OK wrote it.
        m_block->Data[2] = c.log ? 0 : 1;
        m_block->Finished = 7;
        TMenuForm form(m_pProgram, nullptr, "DIALOG_MENUFORM", m_block.get());
        bool ended = false;
        Run(form, "VMenu", [&](HWND hDlg) {
            FillAllButKeys(hDlg);
            if (c.key != 0)
                SetText(hDlg, c.key, "NextBlock");
            CheckDlgButton(hDlg, IDC_MENU_LOG, c.log ? BST_CHECKED : BST_UNCHECKED);
            Press(hDlg, IDOK);
            ended = Ended(hDlg);
            return -1;
        });
        // The warning does not hold the form open: it closes and stores its rows even in the case
        // without a key.
        EXPECT_TRUE(ended);
        const std::vector<std::string> boxes = BoxTexts(m_driver);
        EXPECT_EQ(boxes.size(), c.warnings);
        for (const std::string& text : boxes)
            EXPECT_EQ(text, "Warning: VMenu should have at least one goto-on-key");
        EXPECT_EQ(m_block->Finished, c.finished);
        EXPECT_EQ(m_block->JustGotosLeft, 1);
        EXPECT_EQ(Word(2), c.logWord);
        EXPECT_EQ(At(4), Find("MenuParms", 12));
        EXPECT_EQ(At(22), Find("Hello", 35));
        EXPECT_EQ(At(328), Find("NextBlock", 34));
        EXPECT_EQ(At(346), Find("NextBlock", 34));
        // The key slots start at 112, again 18 bytes apart: key row 11 lies at 112 + 18 * 11 =
        // 310, just before the slot at 328. The -1 for no key equals none of the offsets, so all
        // twelve must then be null.
        const int keyOffset = c.key == 0 ? -1 : 112 + 18 * (c.key - IDC_MENU_KEY);
        for (int k = 0; k < 12; ++k) {
            const int offset = 112 + 18 * k;
            EXPECT_EQ(At(offset), offset == keyOffset ? Find("NextBlock", 34) : nullptr) << offset;
        }
    }
}

// Sentence rows pick sentences; key rows pick blocks; Cancel changes nothing.
TEST_F(MenuFormTest, PicksAndCancel)
{
    const struct {
        int pick, edit;
        const char* picker;
    } cases[] = {
        {IDC_MENU_PARMS_PICK, IDC_MENU_PARMS, "Select Next Block"},
        {411, 412, "Voice Sentence Select"},
        {IDC_MENU_KEY_PICK + 11, IDC_MENU_KEY + 11, "Select Next Block"},
        {IDC_MENU_WRONG_PICK, IDC_MENU_WRONG, "Select Next Block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        std::vector<std::string> pickers;
        TMenuForm form(m_pProgram, nullptr, "DIALOG_MENUFORM", m_block.get());
        // The first handler presses the pick button and the second cancels the picker that opens.
        // The form must survive that and then be cancelled itself, which the returned answer
        // confirms.
        const int answer = Run(form, "VMenu",
            [&](HWND hDlg) {
                Press(hDlg, c.pick);
                return IDCANCEL;
            },
            [&](HWND, const BoxRecord& box) {
                pickers.push_back(box.caption);
                return IDCANCEL;
            });
        EXPECT_EQ(answer, IDCANCEL);
        // Comparing the whole list also catches a picker that opens twice or a second box after
        // it.
        EXPECT_EQ(pickers, std::vector<std::string>{c.picker});
        EXPECT_EQ(At(4), nullptr);
    }
}

// Adds nothing to the menu fixture, but gives the screenshot test a suite name of its own by which
// it can be filtered.
class MsgFormScreenshotTest : public MenuFormTest {};

TEST_F(MsgFormScreenshotTest, MessageAndMenuFormsScreenshot)
{
    // Without a screenshot directory there is nowhere to save, so the test is skipped instead of
    // failing.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    TMsgForm msg(m_pProgram, nullptr, "DIALOG_MSG", m_block.get());
    Run(msg, "VMessage", [&](HWND hDlg) {
        Fill(hDlg, {{IDC_MSG_SENTENCE, "Hello"}, {IDC_MSG_PARMS, "Parms"}, {IDC_MSG_END, "NextBlock"}});
        // SaveScreenshot returns an empty string on failure, so the result doubles as the check.
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_MSG", hDlg).empty());
        return IDCANCEL;
    });
    // The menu form opens on the same block. That works because the message form was cancelled and
    // left none of its rows in it.
    TMenuForm menu(m_pProgram, nullptr, "DIALOG_MENUFORM", m_block.get());
    Run(menu, "VMenu", [&](HWND hDlg) {
        FillAllButKeys(hDlg);
        SetText(hDlg, IDC_MENU_KEY, "NextBlock");
        EXPECT_FALSE(qvtest::SaveScreenshot("DIALOG_MENUFORM", hDlg).empty());
        return IDCANCEL;
    });
}

}  // namespace
