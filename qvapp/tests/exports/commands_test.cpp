// The command and clipboard exports: what they do on their own, and that the
// parts they hand over to and that are missing say so instead of succeeding.
#include <qvtest/dialogdriver.h>

#include <string>
#include <vector>

#include "blocktest.h"
#include "clipboard/cutpaste.h"
#include "model/handles.h"
#include "model/userdef.h"
#include "zelapi.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Only ModifyingABlockOpensItsForm sets and reads this handle. Nothing resets it, so another test
// must make its own handle first.
ZelHandleType g_block;

class ClipboardExportTest : public modeltest::BlockTest {
protected:
    // The clipboard hangs off g_Model and not off the test's program, so pages or a clip type left
    // here would show up in the next test.
    void TearDown() override
    {
        ZelEmptyClipboard();
        BlockTest::TearDown();
    }
};

TEST_F(ClipboardExportTest, ClipTypesAndWhatCanBePasted)
{
    // ZelSetClipType returns the type it replaces. The result of this first call is ignored
    // because the earlier type is unknown; from here on each returned value is known.
    ZelSetClipType(CLIP_EMPTY);
    EXPECT_EQ(ZelSetClipType(CLIP_PAGE), CLIP_EMPTY);
    // The argument must match the clip type: 1 goes with CLIP_PAGE and 0 with CLIP_POWERBLOCKS,
    // while 5 matches neither here.
    EXPECT_EQ(ZelCanIPaste(1), 1);
    EXPECT_EQ(ZelCanIPaste(0), 0);
    EXPECT_EQ(ZelCanIPaste(5), 0);
    EXPECT_EQ(ZelSetClipType(CLIP_POWERBLOCKS), CLIP_PAGE);
    EXPECT_EQ(ZelCanIPaste(0), 1);
    EXPECT_EQ(ZelEmptyClipboard(), 0);
    EXPECT_EQ(ZelCanIPaste(0), 0);

    // With 0 the page name is only noted in m_szPageName; with 1 the page also joins the list.
    // That is why the count below is 1 after two different names.
    EXPECT_EQ(ZelPageToCopy("Sub", 0), 0);
    EXPECT_STREQ(g_Model.pClipboard->m_szPageName, "Sub");
    EXPECT_EQ(ZelPageToCopy("Other", 1), 0);
    ASSERT_EQ(g_Model.pClipboard->Pages().GetItemsInContainer(), 1);
    EXPECT_STREQ(g_Model.pClipboard->FindPage("Other")->NewName, "Other");
    EXPECT_EQ(ZelPageToCopy("Other", 1), 0);
    EXPECT_EQ(g_Model.pClipboard->Pages().GetItemsInContainer(), 1) << "a page is listed once";
}

TEST_F(ClipboardExportTest, CallsOfVerificationBlockPages)
{
    MakePage("Verify", TYPE_VERIFY_PAGE);
    PowerBlockData* call = MakeBlock("Check", SUPERBLOCK_TYPE, "Verify");
    (void)call;
    // A slot of the block that refers to the page.
    PageParmEdit edit{};
    Symbol* page = FindSymbol("Verify", TYPE_VERIFY_PAGE, m_pProgram);
    InitPageParmEdit(&edit, page);
    // Type -1 makes "Done" an exit of the page and not a value parameter.
    ASSERT_EQ(AddPageParameter(&edit, "Done", -1, 0, 0, m_pProgram), 0);
    SymbolRef* slot = SlotAt(call, 80);
    slot->SymbolPtr = HandleOfSymbol(page, m_pProgram);

    char buffer[8];
    // "Verify" needs seven bytes with its terminator, so it fits into eight. With the four bytes
    // of tiny, three letters and the terminator remain, and the answer is still 1.
    EXPECT_EQ(ZelCheckForSuperVerInCopy("Check", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Verify");
    char tiny[4];
    EXPECT_EQ(ZelCheckForSuperVerInCopy("Check", tiny, sizeof tiny), 1);
    EXPECT_STREQ(tiny, "Ver") << "never more than the buffer holds";
    EXPECT_EQ(ZelCheckForSuperVerInCopy("Nobody", buffer, sizeof buffer), 0);
    // The handle was put into the slot by hand, so it is taken out again before TearDown runs.
    slot->SymbolPtr = 0;
}

// The block-property export opens the block's own form, named after the
// block's type and the block.
TEST_F(ClipboardExportTest, ModifyingABlockOpensItsForm)
{
    g_block = MakeHandle(MakeBlock("Record1", 3), ZelHandleKind::BlockData, m_pProgram);
    DialogDriver driver;
    std::vector<std::string> forms;
    // Dialogs of other classes get 0 and are not listed. The form's caption is noted before
    // IDCANCEL ends it, so the comparison below also proves that exactly one form opened.
    driver.OnDialog([&](HWND, const BoxRecord& box) {
        if (box.className != "BORDLG")
            return 0;
        forms.push_back(box.caption);
        return IDCANCEL;
    });
    ZelModifyPowerBlock(g_block);
    EXPECT_EQ(forms, std::vector<std::string>{"VRecord / Record1"});
}

TEST_F(ClipboardExportTest, CustomPowerBlockEditorRefusals)
{
    EXPECT_EQ(ZelOpenCustomPB("Unknown"), 0);
    // The flag is set by hand and no editor window exists, which shows that the command refuses on
    // the flag alone. It is cleared at the end so that teardown does not meet an editor that was
    // never opened.
    m_pProgram->m_bCustomEditorOpen = 1;
    DialogDriver driver;
    driver.Answer(IDOK);
    ZelCustomPowerBlockCommand();
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text,
              "You must first close the outstanding edit window before performing this operation");
    m_pProgram->m_bCustomEditorOpen = 0;
}

TEST_F(ClipboardExportTest, OneDllPrototypeEditorAtATime)
{
    ZelDefineDLLProtoCommand();
    ASSERT_EQ(m_pProgram->m_bDllEditorOpen, 1);
    HWND editor = static_cast<HWND>(m_pProgram->m_pDllEditor);
    ASSERT_TRUE(IsWindow(editor));
    ZelDefineDLLProtoCommand();
    EXPECT_EQ(m_pProgram->m_pDllEditor, editor) << "the open editor is only brought forward";
    // GW_CHILD gives the first child window of the editor. Filling it gives the closing editor
    // something to write back; if that happened after the program's text was cleared, m_pDllProto
    // would not be null below.
    SetWindowTextA(GetWindow(editor, GW_CHILD), "int F(int)");
    // Clearing the program closes the editor, which writes the text back
    // before the text goes.
    ClearProgram(m_pProgram);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(m_pProgram->m_bDllEditorOpen, 0);
    EXPECT_EQ(m_pProgram->m_pDllProto, nullptr);
}

TEST_F(ClipboardExportTest, EditingACustomPowerBlock)
{
    // The name has to be registered first, since ZelOpenCustomPB returns 0 for a name it does not
    // know.
    ASSERT_EQ(AddCustomBlockName(&m_pProgram->m_pCustomNames, "Billing", m_pProgram, nullptr), 0);
    ASSERT_EQ(ZelOpenCustomPB("Billing"), 1);
    EXPECT_EQ(m_pProgram->m_bCustomEditorOpen, 1);
    // The window is kept in g_Model, while the flag that blocks a second editor belongs to the
    // program.
    HWND editor = static_cast<HWND>(g_Model.pCustomBlockEditor);
    char caption[64];
    GetWindowTextA(editor, caption, sizeof caption);
    EXPECT_STREQ(caption, "Custom PowerBlock / Billing");
    DialogDriver driver;
    driver.Answer(IDOK);
    EXPECT_EQ(ZelOpenCustomPB("Billing"), 0) << "one editor at a time";
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONHAND));
    // SendMessageA returns only after the window has handled WM_CLOSE, so the flag can be checked
    // at once.
    SendMessageA(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_pProgram->m_bCustomEditorOpen, 0);
}

TEST(UserDefinedTypesTest, CountWithoutOtherKeys)
{
    const char section[] = "User Defined Multimedia Sentence Types";
    // A null key deletes the whole section, so entries left by an earlier run cannot change the
    // counts. The last line of the test does the same.
    WritePrivateProfileStringA(section, nullptr, nullptr, "TAMBERIX.INI");
    EXPECT_EQ(ZelLoadUserDefINI(), 0) << "no section: no types";
    WritePrivateProfileStringA(section, "Number of User Defined Types", "2", "TAMBERIX.INI");
    // Only the second type has a media key, and its value VOICE gives Media 0, the same as the
    // missing key of the first. Name and LanguageTable have no keys at all and show their
    // defaults.
    WritePrivateProfileStringA(section, "User Defined Media 2", "VOICE", "TAMBERIX.INI");
    ASSERT_EQ(ZelLoadUserDefINI(), 2);
    const UserSentenceType* t = UserSentenceTypes();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t[i].Media, 0);
        EXPECT_STREQ(t[i].Name, "User Defined");
        EXPECT_EQ(t[i].LanguageTable, 1);
    }
    // Keys count from 1 and the array from 0, so "Media 1" lands in element 0. Fax gives Media 1,
    // and the change is seen only after loading again.
    WritePrivateProfileStringA(section, "User Defined Media 1", "Fax", "TAMBERIX.INI");
    ZelLoadUserDefINI();
    EXPECT_EQ(UserSentenceTypes()[0].Media, 1);
    ZelFreeUserDefINI();
    EXPECT_EQ(UserSentenceTypeCount(), 0);
    WritePrivateProfileStringA(section, nullptr, nullptr, "TAMBERIX.INI");
}

}  // namespace
