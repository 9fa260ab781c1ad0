// Editing from the frame on a new local program of the real model in a page
// window of the offline designer: Delete, Cut, Copy and Paste with their
// refusals, Esc, the outputs pop-up, Rename, Stub/Restore Line, text notes,
// comments and the named fonts, each reached through its command id.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/keys.h>
#include <qvtest/screenshot.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "pageend.h"
#include "canvas/displays.h"
#include "canvas/dispobj.h"
#include "canvas/statline.h"
#include "canvas/updcodes.h"
#include "dialogs/namepbids.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "editor/palettepanes.h"
#include "file/designfile.h"
#include "objects/goto.h"
#include "objects/icons.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/textnote.h"
#include "session/qvmenu.h"
#include "shell/options.h"
#include "shell/shellids.h"
#include "shell/uiapp.h"
#include "shell/uiframe.h"
#include "placeblock.h"
#include "qvimglst.h"
#include "qvintabw.h"
#include "shelltest.h"
#include "uirsrc.h"
#include "zelapi.h"

namespace {

// An ordinary block type with outputs, as the editor's tests use.
constexpr int kPlain = 393;

// The fixture starts the whole designer, opens one new local program and keeps pointers to its
// page window, editor, program and Main page. Tests drive it through command ids or mouse and key
// messages, queue the dialog answers beforehand, and afterwards compare the recorded boxes with
// the state of page, clipboard and menus. A command carries no page, so the page window in front
// decides what it acts on.
class EditCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp, and the test body is then skipped while TearDown
        // still runs. That is one reason why the pointers below start as null.
        ASSERT_NE(run.Frame(), nullptr);
        Frame().NewLocalProgram();
        ASSERT_EQ(Frame().GetPageWindows().size(), 1u);
        window = Frame().GetPageWindows()[0];
        editor = window->FindPane<EditChild>();
        ASSERT_NE(editor, nullptr);
        program = window->GetProgram();
        page = window->GetPage();
        // Messages posted while the program was opened are delivered here, so a test begins with
        // the window settled and not halfway through its first updates.
        run.Pump();
    }
    void TearDown() override
    {
        // A modified program would make the designer ask whether to save changes when it ends, so
        // the mark is taken off before the exit. The pointer is null when SetUp stopped early or
        // when a test has closed the program's last window itself.
        if (program != nullptr)
            program->ClearModified();
        // The clipboard program is reached through the frame, so it has to be emptied before the
        // exit below.
        Frame().GetClipboardProgram()->Empty();
        run.Exit();
    }

    UIMDIFrame& Frame() { return *run.Frame(); }
    // The message is sent and not posted, so the call returns after the command has finished,
    // including any modal dialog it opened. Answers and dialog handlers must therefore be set
    // before the call. The high word of the id is zero, as for a command from a menu.
    void Command(UINT id) { ::SendMessageA(Frame().GetHandle(), WM_COMMAND, id, 0); }
    void SetOption(unsigned bit, bool on) { run.app->SetOption(bit, on); }

    // Without a page the block goes to Main. Tests that place blocks on a SuperBlock or
    // Verification Block page have to name that page.
    PowerBlock* Block(int type, const char* name, int x, int y, Page* pOn = nullptr)
    {
        return PlaceBlock(run, pOn != nullptr ? pOn : page, type, name, x, y);
    }
    PowerBlock* OfType(int type, Page* pOn = nullptr)
    {
        // The visit has no early end, so the null check in the visitor is what keeps the first
        // match when the page holds several blocks of the type. A page without such a block gives
        // null, which the callers assert against.
        PowerBlock* pFound = nullptr;
        ForEachIn<PowerBlock>((pOn != nullptr ? pOn : page)->GetBlocks(), [&](PowerBlock& block) {
            if (pFound == nullptr && block.GetType() == type)
                pFound = &block;
        });
        return pFound;
    }
    // Left and top are given with a size, and the right and bottom edges are computed. For
    // example, a note at 40, 30 with width 160 and height 60 has the edges 40, 200, 30 and 90 in
    // the order that RectOf returns.
    QvTextUI* Note(long left, long top, const char* text, Page* pOn = nullptr, long width = 120, long height = 40)
    {
        Page* pPage = pOn != nullptr ? pOn : page;
        // The note gets its own copy of the named default font, or no font when the name is not
        // found. The font tests rely on this: replacing the default later must leave the font
        // object of an existing note as it was.
        const FontObject* pDefault = run.app->GetFonts().Find("default_textnotes");
        auto* pNote = new QvTextUI(pPage, left, left + width, top, top + height,
                                   pDefault != nullptr ? new FontObject("", *pDefault) : nullptr);
        pNote->GetTextBase().SetText(text);
        pPage->AddTextNote(pNote);
        // Adding the note to the page changes the page's list. The broadcast afterwards tells the
        // open windows about it, and must follow the text so that they lay out the finished note.
        Frame().BroadcastUpdate(pNote, 4, 0);
        return pNote;
    }
    // The editor's selection made of exactly these objects.
    void Select(std::initializer_list<UIObject*> objects, EditChild* pOn = nullptr)
    {
        // The editor must be the one that shows the objects, so tests on a second page pass that
        // window's pane. The selection is cleared first, because the objects are then added one
        // after another and earlier ones would otherwise stay in it.
        EditChild* pEditor = pOn != nullptr ? pOn : editor;
        pEditor->ClearSelection();
        for (UIObject* pObject : objects)
            pEditor->ClickSelect(pObject, false, 1);
    }
    // The palette list with its second block chosen, or null.
    HWND ChooseSecondPaletteBlock()
    {
        // The cast gives null when the palette's inner window is not a tab window, and the list
        // handle then stays null too. The caller sees the same null as for a list with fewer than
        // two entries.
        auto* pTabs = dynamic_cast<QvInTabWnd*>(Frame().GetPaletteManager().GetInnerWnd());
        const HWND hList = pTabs != nullptr ? pTabs->m_pListCtrl->m_hWnd : nullptr;
        if (hList == nullptr || ::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0) < 2)
            return nullptr;
        // The list view changes just the state bits named in the mask, so the selected bit has to
        // be set in both fields. The item index sent with it is 1, which is the second entry
        // because the list counts from zero.
        LVITEMA chosen = {};
        chosen.stateMask = LVIS_SELECTED;
        chosen.state = LVIS_SELECTED;
        ::SendMessageA(hList, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&chosen));
        return hList;
    }
    // An End block of a SuperBlock page.
    PowerBlock* End(Page* pPage, const char* name, int x, int y)
    {
        // A nonzero handle shows that the block exists in the model as well as on the page. The
        // check does not end the test, and the block is returned either way.
        PowerBlock* pBlock = AddPageEndBlock(*program, pPage, name, x, y);
        EXPECT_NE(pBlock->GetHandle(), 0u) << name;
        return pBlock;
    }
    Page* NewPage(const char* name, int kind)
    {
        // The program is made the active one before the page is built and its begin blocks are
        // added. The tests here pass kind 1 for a SuperBlock page and 2 for a Verification Block
        // page, and a result of 1 from AddBeginBlocks counts as success.
        program->Activate();
        auto* pPage = new Page(program, name, kind, 0);
        program->AddPage(pPage);
        EXPECT_EQ(pPage->AddBeginBlocks(kind), 1);
        return pPage;
    }
    // The blocks that came with the page, such as Start and End on Main, are counted too. Tests
    // therefore take a count before an edit and compare the difference instead of expecting a
    // fixed number.
    static int Count(Page* pPage) { return pPage->GetBlocks().getItemsInContainer(); }
    // The note opened by a double click on its middle, through the pump;
    // its edit control, or null.
    HWND OpenNoteByMouse(QvTextUI* pNote)
    {
        // The click position comes from the note's display and not from its model rectangle. The
        // conversion to device units takes in zoom and scrolling, so the same helper hits the note
        // at each zoom step.
        DisplayObject* pDisplay = editor->FindDisplay(pNote, ID_TEXTDOBJ);
        EXPECT_NE(pDisplay, nullptr);
        if (pDisplay == nullptr)
            return nullptr;
        const RECT r = editor->CanvasToDevice(pDisplay->GetRect());
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Windows reports a double click as press, release, double click and release, and the
        // editor gets the same four messages. The releases carry no button flag, because the
        // button is already up by then.
        for (const UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
            ::PostMessageA(editor->GetHandle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        run.Pump();
        return editor->GetNoteEditControl();
    }
    void TypeInto(HWND hWnd, const std::string& text)
    {
        // The cast keeps a character above 127 from being sign-extended into a wrong code. The
        // characters go in at the caret, so callers first place it with EM_SETSEL; the last
        // parameter is a repeat count of one.
        for (const char c : text)
            ::PostMessageA(hWnd, WM_CHAR, static_cast<unsigned char>(c), 1);
        run.Pump();
    }
    // A press and release on the page's empty lower right corner.
    void ClickAway()
    {
        RECT client = {};
        ::GetClientRect(editor->GetHandle(), &client);
        // The point lies 8 pixels inside the corner of the client area, so the click still belongs
        // to the editor. The test must leave that corner empty, or the click would land on an
        // object instead of just ending the note's edit.
        const LPARAM at = MAKELPARAM(client.right - 8, client.bottom - 8);
        ::PostMessageA(editor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(editor->GetHandle(), WM_LBUTTONUP, 0, at);
        run.Pump();
    }
    static std::vector<long> RectOf(const QvTextUI* pNote)
    {
        // The result is ordered left, right, top, bottom, which differs from a Windows RECT.
        // Expected values written by hand must follow the same order.
        long left = 0, right = 0, top = 0, bottom = 0;
        pNote->GetRect(left, right, top, bottom);
        return {left, right, top, bottom};
    }
    // The texts come in the order in which the boxes appeared, so a comparison checks the order as
    // well as the wording. Records pile up until the driver is cleared; a test clears it before
    // the step whose boxes it wants to see.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& r : driver.Records())
            texts.push_back(r.text);
        return texts;
    }
    static std::string Text(UINT id) { return StringText(id); }

    // Members are built in this order and destroyed in reverse. The options scope and the dialog
    // driver therefore exist before the designer run starts and are still there when it is
    // destroyed.
    OptionsFileScope options;
    qvtest::DialogDriver driver;
    ShellRun run;
    // These four pointers are borrowed from the frame and the program, and the fixture deletes
    // none of them. They stay on the first program even when a test opens further windows, so such
    // a test keeps its own pointers to those.
    EditMDI* window = nullptr;
    EditChild* editor = nullptr;
    Program* program = nullptr;
    Page* page = nullptr;
};

TEST_F(EditCommands, TheRefusalsAndQuestionsHaveTheirTexts)
{
    // The last two rows look up a string under a command id, as the menu hints share the numbers
    // of their commands. Index 35 is taken from the range of output commands to show that a high
    // output number has its text too.
    const struct {
        UINT id;
        const char* text;
    } rows[] = {
        {IDS_DELETE_START, "You cannot delete the Start Block."},
        {IDS_CUT_START, "You cannot cut the Start Block."},
        {IDS_COPY_CONTINUE, "You cannot copy the Continue Block."},
        {IDS_RENAME_START, "You can not rename the Start Block."},
        {IDS_RENAME_CONTINUE, "You cannot rename the Continue Block."},
        {IDS_EDIT_CONFIRM_DELETE, "Are you sure you want to remove the selected objects?"},
        {IDS_CLIP_NOT_BLOCKS, "The last cut/copy operation was not a powerblock!"},
        {IDS_SELECT_GOTO, "Select a goto line before using this command."},
        {CM_OUTPUT_FIRST + 35, "Show the output if checked, hide if unchecked."},
        {CM_BLOCK_FONT, "Change Powerblock display font."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Text(row.id), row.text) << row.id;
}

// The protected blocks' edge cases of Delete, Cut and Copy.
TEST_F(EditCommands, ProtectedBlocksAreRefusedOneByOneAndTheRestIsHandled)
{
    PowerBlock* begin = OfType(PBT_BEGIN);
    PowerBlock* end = OfType(PBT_END);
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    {
        SCOPED_TRACE("Delete of the Start block alone, confirming: the question, then the refusal");
        // With the option on, the question comes before the check for protected blocks, so a Yes
        // is still followed by the refusal. The option is switched off at the end of this part,
        // and the later parts then see refusals alone.
        SetOption(UIOPT_CONFIRM_DELETES, true);
        driver.Clear();
        driver.Answer(IDYES);
        Select({begin});
        Command(CM_EDIT_DELETE);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(IDS_EDIT_CONFIRM_DELETE), Text(IDS_DELETE_START)}));
        EXPECT_EQ(OfType(PBT_BEGIN), begin);
        SetOption(UIOPT_CONFIRM_DELETES, false);
    }
    {
        SCOPED_TRACE("Cut of the Start block and another: the other copied and deleted");
        PowerBlock* other = Block(kPlain, "Other", 300, 200);
        // The count is taken after the second block was placed. If it is n here, the cut must
        // leave n - 1: the other block is gone and the Start block is still on the page.
        const int before = Count(page);
        driver.Clear();
        Select({begin, other});
        Command(CM_EDIT_CUT);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(IDS_CUT_START)}));
        EXPECT_EQ(Count(page), before - 1);
        EXPECT_EQ(page->FindPowerBlock("Other"), nullptr);
        EXPECT_EQ(OfType(PBT_BEGIN), begin);
        // A refused block is dropped from the selection by Cut. Copy treats it differently, as the
        // Rotary Dial part further down expects the refused block to remain selected.
        EXPECT_FALSE(editor->IsSelected(begin));
        ClipboardProgram& clip = *Frame().GetClipboardProgram();
        ASSERT_FALSE(clip.IsEmpty());
        // Just blocks of the ordinary type are counted on the clipboard page, so the result says
        // that the other block arrived exactly once, whatever else that page may hold.
        int copied = 0;
        ForEachIn<PowerBlock>(clip.GetClipboardPage()->GetBlocks(),
                              [&](PowerBlock& block) { copied += block.GetType() == kPlain ? 1 : 0; });
        EXPECT_EQ(copied, 1);
    }
    {
        SCOPED_TRACE("Cut of the End block alone: its refusal only, nothing copied");
        // The part before left a block on the clipboard. Unless it is emptied here, the check at
        // the end could not tell whether the refused cut had copied something.
        Frame().GetClipboardProgram()->Empty();
        const int before = Count(page);
        driver.Clear();
        Select({end});
        Command(CM_EDIT_CUT);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(IDS_CUT_END)}));
        EXPECT_FALSE(editor->IsSelected(end));
        EXPECT_EQ(Count(page), before);
        EXPECT_TRUE(Frame().GetClipboardProgram()->IsEmpty());
    }
    {
        SCOPED_TRACE("Copy of the Rotary Dial block: refused, still selected");
        PowerBlock* rotary = OfType(PBT_ROTARY);
        ASSERT_NE(rotary, nullptr);
        driver.Clear();
        Select({rotary});
        Command(CM_EDIT_COPY);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(IDS_COPY_ROTARY)}));
        EXPECT_TRUE(editor->IsSelected(rotary));
    }
    {
        SCOPED_TRACE("Nothing to cut or copy");
        driver.Clear();
        // With nothing selected, Cut and Copy each answer with their own wording. The order of the
        // two texts below follows the order of the two commands.
        editor->ClearSelection();
        Command(CM_EDIT_CUT);
        Command(CM_EDIT_COPY);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"You must select the blocks you wish to cut.",
                                                     "You must select the powerblocks you wish to copy!"}));
    }
}

TEST_F(EditCommands, CopyOfNotesAloneSetsTheSourceAndDeleteKeepsADefaultGoto)
{
    QvTextUI* a = Note(400, 300, "first");
    QvTextUI* b = Note(400, 400, "second");
    Select({a, b});
    Command(CM_EDIT_COPY);
    ClipboardProgram& clip = *Frame().GetClipboardProgram();
    // The source program must be recorded even when the copy holds notes and no block, because a
    // later paste can find no block to take that information from.
    EXPECT_EQ(clip.GetSourceID(), program->GetID());
    EXPECT_EQ(clip.GetClipboardPage()->GetTextNotes().getItemsInContainer(), 2);
    EXPECT_EQ(page->GetTextNotes().getItemsInContainer(), 2) << "Copy deletes nothing";
    {
        SCOPED_TRACE("notes alone are placed; a page clip is not blocks");
        driver.Clear();
        Command(CM_EDIT_PASTE);
        EXPECT_EQ(editor->GetMode(), MODE_PASTE);
        Command(CM_PASTE_CANCEL);
        // The model's clip type is set directly to the value for a page, so that the second paste
        // meets a clip that does not hold blocks. The program is activated before the model call.
        // The box list has one entry, which also proves that the first paste, of notes alone,
        // raised no message.
        program->Activate();
        ZelSetClipType(2);
        Command(CM_EDIT_PASTE);
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"The last cut/copy operation was not a powerblock!"}));
        // The clip type goes back to the value for blocks, so that nothing later in the test works
        // with the altered one.
        ZelSetClipType(1);
    }

    // The new program's Rotary Dial line is the model's default goto.
    PowerBlock* rotary = OfType(PBT_ROTARY);
    ASSERT_NE(rotary, nullptr);
    ASSERT_EQ(rotary->GetGotos().getItemsInContainer(), 1);
    auto* line = static_cast<Goto*>(rotary->GetGotos().peekHead());
    line->SetFlags(GF_DEFAULT);
    driver.Clear();
    // The selection mixes a line that must stay with a note that may go. Delete has to pass over
    // the default goto without a message and still remove the note: one goto remains, and the two
    // notes become one.
    Select({line, a});
    Command(CM_EDIT_DELETE);
    EXPECT_TRUE(driver.Records().empty());
    EXPECT_EQ(rotary->GetGotos().getItemsInContainer(), 1);
    EXPECT_EQ(page->GetTextNotes().getItemsInContainer(), 1);
}

TEST_F(EditCommands, PasteRefusesAnEmptyClipboardAndAnEndBlockOnMainAndAsksFirst)
{
    // The fixture has copied nothing so far, so the first paste meets an empty clipboard and must
    // end with a message instead of entering placement.
    driver.Clear();
    Command(CM_EDIT_PASTE);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"The clipboard is empty!"}));

    // A Verification Block page's blocks, an End block among them.
    auto* verify = new Page(program, "Check", 2, 0);
    program->AddPage(verify);
    ASSERT_EQ(verify->AddBeginBlocks(2), 1);
    // Opening the page's window also brings it to the front. The Copy and Paste commands that
    // follow go to the frame and act on this page for that reason.
    EditMDI* verifyWindow = Frame().OpenPageWindow(program, verify);
    ASSERT_NE(verifyWindow, nullptr);
    PowerBlock* success = OfType(PBT_VERIFY_END, verify);
    ASSERT_NE(success, nullptr);
    PowerBlock* work = Block(kPlain, "Work", 300, 200, verify);
    Select({success, work}, verifyWindow->FindPane<EditChild>());
    Command(CM_EDIT_COPY);
    // The rest of the test depends on the End block having been copied along with the ordinary
    // one. Without it the refusals below would have no cause, so the test stops here if it is
    // missing.
    ASSERT_TRUE(Frame().GetClipboardProgram()->HoldsEndBlock());
    {
        SCOPED_TRACE("on the Verification Block page: refused");
        driver.Clear();
        Command(CM_EDIT_PASTE);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{
                               "The clipboard contains an End Block, which cannot be added to verification blocks."}));
    }
    auto* sub = new Page(program, "Sub", 1, 0);
    program->AddPage(sub);
    ASSERT_EQ(sub->AddBeginBlocks(1), 1);
    EditMDI* subWindow = Frame().OpenPageWindow(program, sub);
    ASSERT_NE(subWindow, nullptr);
    auto* subEditor = subWindow->FindPane<EditChild>();
    run.Pump();

    {
        SCOPED_TRACE("on the SuperBlock page: placement");
        // The same clipboard that was refused on the Verification Block page is accepted here,
        // since a SuperBlock page may have further End blocks. The placement is cancelled at once,
        // so the page stays unchanged for the last part.
        Command(CM_EDIT_PASTE);
        EXPECT_EQ(subEditor->GetMode(), MODE_PASTE);
        Command(CM_PASTE_CANCEL);
        EXPECT_EQ(subEditor->GetMode(), MODE_IDLE);
    }
    Frame().ActivatePageWindow(window);
    run.Pump();
    {
        SCOPED_TRACE("on Main: refused, naming Main");
        driver.Clear();
        Command(CM_EDIT_PASTE);
        // The count is asserted before the first record is read. With no box shown, the index
        // below would reach past the end of the list.
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].text, "The clipboard contains an End Block, which cannot be added to Main.");
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    }
    {
        SCOPED_TRACE("confirming, answered No: no placement");
        // The No is tried on the SuperBlock page, where this clipboard would otherwise be placed.
        // The missing placement can then come from the answer alone and not from the End block
        // rule.
        Frame().ActivatePageWindow(subWindow);
        run.Pump();
        SetOption(UIOPT_CONFIRM_DELETES, true);
        driver.Clear();
        driver.Answer(IDNO);
        Command(CM_EDIT_PASTE);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(IDS_EDIT_CONFIRM_PASTE)}));
        EXPECT_EQ(subEditor->GetMode(), MODE_IDLE);
        SetOption(UIOPT_CONFIRM_DELETES, false);
    }
}

TEST_F(EditCommands, CutAndPasteBetweenTwoProgramsByAClick)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    PowerBlock* b = Block(kPlain, "Bravo", 300, 300);
    PowerBlock* c = Block(kPlain, "Charlie", 500, 300);
    // The label is read from the block type's first exit and not written out. After the paste it
    // finds the same line again, as the pasted block has the same type.
    const char* out = a->GetInfo()->Exits[0].Label;
    ASSERT_NE(a->Connect(b, out, false), nullptr);
    ASSERT_NE(b->Connect(c, b->GetInfo()->Exits[0].Label, false), nullptr);
    QvTextUI* note = Note(500, 150, "moved along");
    // The three blocks are already in this count, so the cut must bring it down by three. The note
    // is counted separately in the page's list of notes.
    const int before = Count(page);
    Select({a, b, c, note});
    Command(CM_EDIT_CUT);
    EXPECT_TRUE(driver.Records().empty());
    EXPECT_EQ(Count(page), before - 3);
    EXPECT_EQ(page->GetTextNotes().getItemsInContainer(), 0);

    Frame().NewLocalProgram();
    ASSERT_EQ(Frame().GetPageWindows().size(), 2u);
    EditMDI* second = Frame().GetPageWindows()[1];
    auto* target = second->FindPane<EditChild>();
    Page* targetPage = second->GetPage();
    run.Pump();
    // A new program already has blocks of its own. The paste is measured against this number:
    // unchanged after the cancelled placement, three more after the click.
    const int targetBefore = Count(targetPage);

    {
        SCOPED_TRACE("Esc ends placement without a paste");
        Command(CM_EDIT_PASTE);
        ASSERT_EQ(target->GetMode(), MODE_PASTE);
        Command(CM_PASTE_CANCEL);
        EXPECT_EQ(target->GetMode(), MODE_IDLE);
        EXPECT_EQ(Count(targetPage), targetBefore);
    }
    // The second paste works from the same clipboard, so this also shows that cancelling a
    // placement leaves the cut objects available.
    Command(CM_EDIT_PASTE);
    ASSERT_EQ(target->GetMode(), MODE_PASTE);
    // The two messages are sent directly to the target's editor, so the paste is complete when the
    // second call returns and can be checked without pumping. The selection then holds three
    // blocks and one note, four in all.
    target->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 200));
    target->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    EXPECT_EQ(target->GetMode(), MODE_IDLE);
    EXPECT_EQ(Count(targetPage), targetBefore + 3);
    EXPECT_EQ(target->GetSelection().getItemsInContainer(), 4) << "the pasted blocks and note selected";
    // The model pasted the lines; its block notifications bring them to the
    // designer's blocks.
    run.Pump();
    // The blocks are looked up by name, because the pasted ones are new objects on another page.
    // From there the chain is followed: Alpha's line must end at the new Bravo, and Bravo's single
    // line at the new Charlie.
    PowerBlock* pa = targetPage->FindPowerBlock("Alpha");
    PowerBlock* pb = targetPage->FindPowerBlock("Bravo");
    PowerBlock* pc = targetPage->FindPowerBlock("Charlie");
    ASSERT_TRUE(pa != nullptr && pb != nullptr && pc != nullptr);
    ASSERT_NE(pa->FindGoto(out), nullptr);
    EXPECT_EQ(pa->FindGoto(out)->GetTarget(), pb);
    ASSERT_EQ(pb->GetGotos().getItemsInContainer(), 1);
    EXPECT_EQ(static_cast<Goto*>(pb->GetGotos().peekHead())->GetTarget(), pc);
    ASSERT_EQ(targetPage->GetTextNotes().getItemsInContainer(), 1);
    EXPECT_STREQ(static_cast<const char*>(
                     static_cast<QvTextUI*>(targetPage->GetTextNotes().peekHead())->GetTextBase().GetText()),
                 "moved along");
    // TearDown takes the mark off the first program alone. The second was changed by the paste and
    // would make the designer ask about saving when it ends.
    second->GetProgram()->ClearModified();
}


// The Edit menu's outputs pop-up as it opens: the Edit pop-up is the one
// that holds Cut.
HMENU EditPopup(HWND hFrame)
{
    // The pop-up is searched for and not taken by position, because Windows puts the system menu
    // of a maximized MDI child at the front of the menu bar and shifts the others by one.
    // GetMenuState gives -1 when a pop-up does not hold the command.
    HMENU hBar = ::GetMenu(hFrame);
    for (int i = 0; i < ::GetMenuItemCount(hBar); ++i)
        if (HMENU hPopup = ::GetSubMenu(hBar, i); hPopup != nullptr && ::GetMenuState(hPopup, CM_EDIT_CUT, MF_BYCOMMAND) != static_cast<UINT>(-1))
            return hPopup;
    return nullptr;
}

std::vector<std::string> ItemsOf(HMENU hMenu)
{
    // An entry becomes its text followed by its marks, such as "(No block selected) (grayed)", so
    // one comparison covers wording, order and state. A separator has no text and gives an empty
    // string; a text longer than 63 characters would be cut off.
    std::vector<std::string> items;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        char text[64] = {};
        ::GetMenuStringA(hMenu, i, text, sizeof text, MF_BYPOSITION);
        const UINT state = ::GetMenuState(hMenu, i, MF_BYPOSITION);
        items.push_back(std::string(text) + ((state & MF_GRAYED) ? " (grayed)" : "") +
                        ((state & MF_CHECKED) ? " (checked)" : ""));
    }
    return items;
}

TEST_F(EditCommands, TheOutputsPopUpIsFilledForExactlyOneBlock)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    PowerBlock* b = Block(kPlain, "Bravo", 300, 300);
    HMENU hEdit = EditPopup(Frame().GetHandle());
    ASSERT_NE(hEdit, nullptr);
    HMENU hOutputs = nullptr;
    // The outputs pop-up is the first entry of the Edit menu that opens a submenu. Its position is
    // kept because such an entry has no command id, and its grayed state can be read by position
    // alone.
    int position = -1;
    for (int i = 0; i < ::GetMenuItemCount(hEdit) && hOutputs == nullptr; ++i)
        if ((hOutputs = ::GetSubMenu(hEdit, i)) != nullptr)
            position = i;
    ASSERT_NE(hOutputs, nullptr);

    // The menu is never opened on the screen in this test. The frame fills the pop-up when it is
    // told that the Edit menu is about to open, so that message is sent by hand after each change
    // of the selection.
    Select({a, b});
    ::SendMessageA(Frame().GetHandle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hEdit), 1);
    EXPECT_EQ(ItemsOf(hOutputs), (std::vector<std::string>{"(No block selected) (grayed)"}));
    EXPECT_NE(::GetMenuState(hEdit, position, MF_BYPOSITION) & MF_GRAYED, 0u);

    Select({a});
    ::SendMessageA(Frame().GetHandle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hEdit), 1);
    EXPECT_EQ(::GetMenuState(hEdit, position, MF_BYPOSITION) & MF_GRAYED, 0u);
    // The same entries as the block's own menu.
    QvGotoMenu expected(a);
    // The block's own menu is built separately and serves as the expected result, so the test need
    // not list the outputs of this block type. The check for at least three entries keeps two
    // empty menus from passing as equal.
    expected.CreatePopup();
    expected.Build();
    EXPECT_EQ(ItemsOf(hOutputs), ItemsOf(expected.GetHandle()));
    EXPECT_GE(ItemsOf(hOutputs).size(), 3u);
}

TEST_F(EditCommands, HidingAndShowingAnOutputTakesAndGivesBackItsRoutedLine)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    PowerBlock* b = Block(kPlain, "Bravo", 300, 400);
    // The first output whose menu entry exists: an optional one.
    int n = -1;
    // The exit's index is kept and not just its label, because the menu command is the first
    // output id plus this index. The search accepts an exit that is optional and shown at the
    // start, so the first command must hide it.
    for (int i = 0; i < a->GetInfo()->ExitCount && n < 0; ++i)
        if (a->IsOptionalOutputShown(a->GetInfo()->Exits[i].Label))
            n = i;
    ASSERT_GE(n, 0);
    const char* label = a->GetInfo()->Exits[n].Label;
    Goto* line = a->Connect(b, label, false);
    ASSERT_NE(line, nullptr);
    // Connect makes the line, and the broadcast makes the windows lay it out. The test needs a
    // routed line here, or the loss of its segments on hiding would prove nothing.
    Frame().BroadcastUpdate(line, UPDATE_ADD, 0);
    ASSERT_GT(line->Segments().getItemsInContainer(), 0);
    program->ClearModified();

    Select({a});
    // One command both hides and shows, depending on the output's current state. Hiding removes
    // the line's segments but keeps the goto itself, so after the second command the label must
    // lead to the very same object, routed again.
    Command(CM_OUTPUT_FIRST + n);
    EXPECT_FALSE(a->IsOptionalOutputShown(label));
    EXPECT_EQ(line->Segments().getItemsInContainer(), 0);
    EXPECT_TRUE(program->IsModified());
    EXPECT_TRUE(editor->IsSelected(a)) << "the block stays selected for the next output";

    Command(CM_OUTPUT_FIRST + n);
    EXPECT_TRUE(a->IsOptionalOutputShown(label));
    EXPECT_EQ(a->FindGoto(label), line);
    EXPECT_GT(line->Segments().getItemsInContainer(), 0);
    EXPECT_FALSE(line->NeedsRouting());

    Command(CM_OUTPUTS_HIDE_ALL);
    EXPECT_EQ(a->CountShownOptionalOutputs(), 0);
    Command(CM_OUTPUTS_SHOW_ALL);
    EXPECT_GT(a->CountShownOptionalOutputs(), 0);
    EXPECT_TRUE(driver.Records().empty());

    {
        SCOPED_TRACE("a block without outputs is still redrawn and marked");
        PowerBlock* end = OfType(PBT_END);
        ASSERT_NE(end, nullptr);
        // The End block has no outputs to hide, which is the case wanted here. The command must
        // still run through without a message and mark the program, so the mark is cleared just
        // before it.
        ASSERT_EQ(end->GetGotoBlocks().getItemsInContainer(), 0);
        program->ClearModified();
        driver.Clear();
        Select({end});
        Command(CM_OUTPUTS_HIDE_ALL);
        EXPECT_TRUE(driver.Records().empty());
        EXPECT_TRUE(program->IsModified());
    }
    {
        SCOPED_TRACE("output 35 of a call of a SuperBlock with forty exits");
        Page* forty = NewPage("Forty", 1);
        // Forty End blocks give the SuperBlock forty exits, numbered from 0 and placed 30 units
        // apart. Output 35 is then well inside the range while 34 is a neighbour that must not
        // change with it.
        for (int i = 0; i < 40; ++i)
            End(forty, ("Exit" + std::to_string(i)).c_str(), 500, 40 + 30 * i);
        // The new page can be called after the palette groups have been brought up to date, which
        // gives it an icon. The call block takes both its type information and its icon from
        // there.
        program->UpdatePaletteGroups();
        ASSERT_NE(program->GetSuperBlockGroup(), nullptr);
        PowerBlockIcon* pIcon = program->GetSuperBlockGroup()->FindPowerBlockIcon("Forty");
        ASSERT_NE(pIcon, nullptr);
        // Building the SuperBlock page worked on another page, so the program and Main are made
        // active again before the calling block is constructed on Main.
        program->Activate();
        page->Activate();
        int error = 0;
        auto* call = new PowerBlock(page, "Call", pIcon->GetInfo(), pIcon, 600, 150, &error, 0, 0, nullptr);
        page->AddPowerBlock(call);
        Frame().BroadcastUpdate(call, UPDATE_ADD, 0);
        ASSERT_EQ(call->GetGotoBlocks().getItemsInContainer(), 40);
        // The starting state is recorded and not assumed. The first command must turn it into its
        // opposite and the second must bring it back, whichever state it was. Comparing with zero
        // makes both sides plain truth values.
        const bool shown = call->IsOutputShown(35) != 0;
        driver.Clear();
        Select({call});
        Command(CM_OUTPUT_FIRST + 35);
        EXPECT_TRUE(driver.Records().empty());
        EXPECT_NE(call->IsOutputShown(35) != 0, shown);
        EXPECT_EQ(call->IsOutputShown(34) != 0, true);
        Command(CM_OUTPUT_FIRST + 35);
        EXPECT_EQ(call->IsOutputShown(35) != 0, shown);
    }
}

TEST_F(EditCommands, RenameRefusesByTypeAndAsksAgainWithTheTypedText)
{
    Page* verify = NewPage("Check", 2);
    Page* sub = NewPage("Sub", 1);
    End(sub, "Done", 500, 300);
    // A row without a page runs on Main in the first window. The same block type is refused on a
    // Verification Block page but may be renamed on a SuperBlock page; there the expected text is
    // the start of the dialog's caption instead of a refusal.
    const struct {
        const char* what;
        int type;
        Page* on;
        std::string message;
    } rows[] = {
        {"Start", PBT_BEGIN, nullptr, Text(IDS_RENAME_START)},
        {"End", PBT_END, nullptr, Text(IDS_RENAME_END)},
        {"Rotary Dial", PBT_ROTARY, nullptr, Text(IDS_RENAME_ROTARY)},
        {"End of a Verification Block", PBT_VERIFY_END, verify, Text(IDS_RENAME_VERIFY_END)},
        {"End of a SuperBlock", PBT_VERIFY_END, sub, "Rename Block"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EditMDI* pWindow = row.on != nullptr ? Frame().OpenPageWindow(program, row.on) : window;
        Frame().ActivatePageWindow(pWindow);
        run.Pump();
        PowerBlock* block = OfType(row.type, row.on);
        ASSERT_NE(block, nullptr);
        Select({block}, pWindow->FindPane<EditChild>());
        driver.Clear();
        // Cancel closes the name dialog without a change, and it also ends a refusal box, so one
        // queued answer serves every row.
        driver.Answer(IDCANCEL);
        Command(CM_RENAME);
        ASSERT_EQ(driver.Records().size(), 1u);
        const auto& box = driver.Records()[0];
        // The dialog's caption goes on with the block's name, as in "Rename Block Alpha". Just its
        // first 12 characters, the length of "Rename Block", are compared; a refusal is compared
        // by its whole text.
        EXPECT_EQ(row.message == "Rename Block" ? box.caption.substr(0, 12) : box.text, row.message);
    }
    Frame().ActivatePageWindow(window);
    run.Pump();

    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    Block(kPlain, "Bravo", 300, 300);
    Select({a});
    {
        SCOPED_TRACE("Cancel changes nothing");
        driver.Clear();
        program->ClearModified();
        driver.Answer(IDCANCEL);
        Command(CM_RENAME);
        ASSERT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(driver.Records()[0].caption, "Rename Block Alpha");
        EXPECT_STREQ(a->GetName(), "Alpha");
        EXPECT_FALSE(program->IsModified());
    }
    {
        SCOPED_TRACE("a taken name: asked again with the typed text");
        std::vector<std::string> shown;
        std::vector<std::string> typed = {"Bravo", "Delta"};
        driver.Clear();
        // The handler sees the name dialogs and the refusal box between them. The first dialog
        // shows Alpha and gets Bravo, which is taken; the box has no name field and gets 0; the
        // second dialog shows Bravo and gets Delta, which is accepted. If the dialog came a third
        // time, the empty list would lead to Cancel and end the repetition.
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
            HWND hEdit = ::GetDlgItem(hDlg, IDC_NAMEPB_NAME);
            if (hEdit == nullptr)
                return 0;  // the model's refusal
            shown.push_back(qvtest::DialogDriver::WindowText(hEdit));
            if (typed.empty())
                return IDCANCEL;
            ::SetWindowTextA(hEdit, typed.front().c_str());
            typed.erase(typed.begin());
            (void)record;
            return IDOK;
        });
        Command(CM_RENAME);
        // The handler holds references to the two local lists, so it is removed before they go out
        // of scope.
        driver.OnDialog(nullptr);
        EXPECT_EQ(shown, (std::vector<std::string>{"Alpha", "Bravo"}));
        EXPECT_STREQ(a->GetName(), "Delta");
        EXPECT_TRUE(program->IsModified());
    }
}

// A new name is laid out in every window of the page: the block, the lines
// into it and the label of a stub that names it; the page's other lines
// keep the routes the user sees (no rebuild of the whole page).
TEST_F(EditCommands, OkOnTheRenameDialogWithTheNameUnchangedClosesItAndMarksNothing)
{
    // The block's own name is in use, by the block itself. The test makes sure that OK on it is
    // not taken for a clash with another block, which would ask again, nor for a change that marks
    // the program.
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    program->ClearModified();
    Select({a});
    driver.Clear();
    int shown = 0;
    // The first dialog gets OK, and any later one would get Cancel. A dialog that kept asking
    // would thus end and show up in the count, instead of holding the test in a loop.
    driver.OnDialog([&shown](HWND, const qvtest::BoxRecord&) {
        // A second showing would be the dialog asked again.
        return ++shown == 1 ? IDOK : IDCANCEL;
    });
    Command(CM_RENAME);
    driver.OnDialog(nullptr);
    run.Pump();
    EXPECT_STREQ(a->GetName(), "Alpha");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(driver.Records().size(), 1u) << "the name dialog only, no box";
    EXPECT_FALSE(program->IsModified());
}

// Each edit paints only what it changed: the screen it leaves equals the
// screen after the whole window is drawn again, on a page where lines run
// past and across the blocks that change.
TEST_F(EditCommands, ScreenshotAfterEachEditEqualsTheWholeWindowDrawnAgain)
{
    // The comparison needs real pixels from the screen. Without a screenshot folder the test is
    // skipped, so it does not report a pass for something that was never drawn.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "nothing is drawn without a display";
    SetOption(UIOPT_CONFIRM_DELETES, false);
    ::ShowWindow(window->GetHandle(), SW_MAXIMIZE);
    std::vector<PowerBlock*> blocks;
    // Twelve blocks are laid out in rows of four, and index and place follow from each other.
    // Block 6, for instance, is row 1, column 2, and stands at 150 + 2 * 260 = 670 across and 120
    // + 230 = 350 down.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            blocks.push_back(Block(kPlain, ("Grid" + std::to_string(row * 4 + column)).c_str(), 150 + column * 260,
                                   120 + row * 230));
    const char* label = blocks[0]->GetInfo()->Exits[0].Label;
    // Long lines across the grid, each bent.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 11}, {3, 8}, {4, 7}, {9, 2}, {10, 1}})
        ASSERT_NE(blocks[from]->Connect(blocks[to], label, false), nullptr);
    // The lines were connected without a broadcast, so the editor is rebuilt once to route and
    // show them. The edits below must then manage without such a rebuild.
    editor->Rebuild();
    run.Pump();
    const HWND h = editor->GetHandle();
    // The centre is worked out at the moment of use, because an earlier edit may have moved or
    // resized the object. A block is aimed at by its outline, other objects by their whole display
    // rectangle.
    auto centre = [&](UIObject* pObject, int displayClass) {
        DisplayObject* pDisplay = editor->FindDisplay(pObject, displayClass);
        EXPECT_NE(pDisplay, nullptr);
        const RECT r = editor->CanvasToDevice(displayClass == ID_POWERBLOCKOBJECT ? pDisplay->outlineRect()
                                                                                  : pDisplay->GetRect());
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    auto click = [&](LPARAM at) {
        ::PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(h, WM_LBUTTONUP, 0, at);
        run.Pump();
    };
    // The edits run one after another on the same page, so each starts from what the ones before
    // it left. The connect uses block 5, whose first exit is not taken by any of the lines drawn
    // above.
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"a connect by two clicks",
         [&] {
             editor->ClearSelection();
             click(centre(blocks[5]->FindGotoBlock(label), ID_GOTOBLOCKOBJECT));
             click(centre(blocks[3], ID_POWERBLOCKOBJECT));
         }},
        {"a block dragged and let go",
         [&] {
             editor->ClearSelection();
             const LPARAM at = centre(blocks[6], ID_POWERBLOCKOBJECT);
             // The packed position is taken apart as signed 16-bit values, the way mouse messages
             // carry them. The drag then makes a small move of 6 by 2 and a long one of 60 by 40,
             // and lets go where the long one ended.
             const POINT p = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
             ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
             ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 6, p.y + 2));
             ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 60, p.y + 40));
             ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(p.x + 60, p.y + 40));
         }},
        {"a block renamed",
         [&] {
             Select({blocks[7]});
             driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord&) {
                 ::SetDlgItemTextA(hDlg, IDC_NAMEPB_NAME, "A_much_longer_name_than_before");
                 return IDOK;
             });
             Command(CM_RENAME);
             driver.OnDialog(nullptr);
         }},
        {"a block's sheet confirmed",
         [&] {
             // No sheet is opened here. Taking the block out of the windows and adding it again
             // with the same argument stands in for the update that follows a confirmed sheet,
             // which must repaint the block and its lines.
             Frame().BroadcastUpdate(blocks[8], UPDATE_REMOVE, 2);
             Frame().BroadcastUpdate(blocks[8], UPDATE_ADD, 2);
         }},
        {"a block deleted",
         [&] {
             Select({blocks[9]});
             Command(CM_EDIT_DELETE);
         }},
    };
    // The pixels are read from the screen, so the client rectangle is converted to screen
    // coordinates. It is taken once, as the window stays in place during the edits.
    RECT screen;
    ::GetClientRect(h, &screen);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&screen), 2);
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        e.edit();
        run.Pump();
        ::UpdateWindow(h);
        // The first picture shows what the edit itself repainted, after its pending paint was
        // carried out. Then the whole window is erased and drawn again and must look the same. An
        // area that the edit changed but did not invalidate would differ here.
        const std::vector<unsigned long> left = qvtest::ScreenPixels(screen);
        ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        run.Pump();
        // The two pictures are compared inside EXPECT_TRUE, so a mismatch prints the message and
        // not two long lists of pixel values.
        EXPECT_TRUE(left == qvtest::ScreenPixels(screen)) << "the edit left a part of the window unpainted or stale";
    }
    qvtest::SaveScreenshot("shell_edits_painted", Frame().GetHandle());
    EXPECT_STREQ(blocks[7]->GetName(), "A_much_longer_name_than_before");
    EXPECT_EQ(page->FindPowerBlock("Grid9"), nullptr);
}

TEST_F(EditCommands, ARenameLaysOutTheBlockInEveryWindowAndKeepsTheOtherLines)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    PowerBlock* b = Block(kPlain, "Bravo", 700, 150);
    PowerBlock* c = Block(kPlain, "Charlie", 300, 450);
    PowerBlock* d = Block(kPlain, "Delta", 700, 450);
    const char* label = a->GetInfo()->Exits[0].Label;
    // Three lines cover the three cases of the rename: one enters Bravo directly, one is a stub
    // whose label names Bravo, and one runs from Charlie to Delta and has nothing to do with it.
    Goto* into = a->Connect(b, label, false);
    Goto* stub = d->Connect(b, label, false);
    Goto* elsewhere = c->Connect(d, label, false);
    ASSERT_TRUE(into != nullptr && stub != nullptr && elsewhere != nullptr);
    // The flag is set before the broadcast, so the line is laid out as a labelled stub from the
    // start and has a label display to compare later.
    stub->SetFlags(GF_LABELLED);
    for (Goto* line : {into, stub, elsewhere})
        Frame().BroadcastUpdate(line, UPDATE_ADD, 0);
    EditMDI* second = Frame().OpenPageWindow(program, page);
    ASSERT_NE(second, nullptr);
    EditChild* other = second->FindPane<EditChild>();
    // The rename must come from the first window, so it is brought forward again after the second
    // one was opened. The second window then learns of the new name through the update alone.
    Frame().ActivatePageWindow(window);
    run.Pump();
    // The addresses of the segments are kept, not their positions. Laying out a line anew could
    // end in the same place, but the list of the same objects in the same order shows that it was
    // left alone.
    std::vector<const Segment*> kept;
    for (int i = 0; i < elsewhere->Segments().Count(); ++i)
        kept.push_back(&static_cast<Segment&>(elsewhere->Segments()[i]));
    ASSERT_FALSE(kept.empty());

    Select({b});
    driver.Clear();
    driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord&) {
        ::SetDlgItemTextA(hDlg, IDC_NAMEPB_NAME, "A_much_longer_name_for_Bravo");
        return IDOK;
    });
    Command(CM_RENAME);
    driver.OnDialog(nullptr);
    run.Pump();
    ASSERT_STREQ(b->GetName(), "A_much_longer_name_for_Bravo");
    EXPECT_EQ(driver.Records().size(), 1u) << "the name dialog only";

    std::vector<const Segment*> now;
    for (int i = 0; i < elsewhere->Segments().Count(); ++i)
        now.push_back(&static_cast<Segment&>(elsewhere->Segments()[i]));
    EXPECT_EQ(now, kept) << "a line that neither leaves nor enters the block is not laid out again";
    // Both windows show the block, the stub's label and the line into the
    // block alike, as laid out for the new name.
    for (const auto& shown : {std::make_pair(b, ID_POWERBLOCKOBJECT), std::make_pair(b, ID_BRANCHOBJECT)}) {
        // Each kind of display is looked up in both editors and its rectangle compared. A window
        // that missed the update would still have the rectangle made for the short name.
        DisplayObject* mine = editor->FindDisplay(shown.first, shown.second);
        DisplayObject* theirs = other->FindDisplay(shown.first, shown.second);
        ASSERT_TRUE(mine != nullptr && theirs != nullptr) << shown.second;
        EXPECT_TRUE(::EqualRect(&mine->GetRect(), &theirs->GetRect())) << shown.second;
    }
    DisplayObject* mineLabel = editor->FindDisplay(stub, ID_LINELABELOBJECT);
    DisplayObject* theirLabel = other->FindDisplay(stub, ID_LINELABELOBJECT);
    ASSERT_TRUE(mineLabel != nullptr && theirLabel != nullptr);
    EXPECT_TRUE(::EqualRect(&mineLabel->GetRect(), &theirLabel->GetRect()));
    auto& lead = static_cast<Segment&>(into->Segments()[0]);
    for (EditChild* pane : {editor, other}) {
        DisplayObject* shown = pane->FindDisplay(&lead, ID_LINESEGMENTOBJECT);
        ASSERT_NE(shown, nullptr) << "the lead-in into the block is shown in each window";
    }
    ::SendMessageA(second->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    run.Pump();
}

TEST_F(EditCommands, StubRestoreTogglesEachLineAndTheLabelOptionChoosesTheKind)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    PowerBlock* b = Block(kPlain, "Bravo", 300, 400);
    PowerBlock* c = Block(kPlain, "Charlie", 600, 400);
    Goto* ab = a->Connect(b, a->GetInfo()->Exits[0].Label, false);
    Goto* bc = b->Connect(c, b->GetInfo()->Exits[0].Label, false);
    ASSERT_TRUE(ab != nullptr && bc != nullptr);
    editor->RouteMarkedGotos();
    // The two lines start out differently: one is a stub, the other is a full line routed by hand.
    // With both selected, the command must decide for each line by its own state and not treat the
    // selection as a whole.
    bc->SetFlags(GF_STUB);
    ab->SetFlags(GF_MANUAL);

    SetOption(UIOPT_LABEL_STUB_GOTOS, true);
    Select({ab, bc});
    Command(CM_STUB_LINE);
    // With the label option on, the full line becomes a labelled stub and loses its manual flag,
    // while the old stub becomes a full line again. With the option off, the next command restores
    // the first line and makes the second a plain stub.
    EXPECT_TRUE(ab->TestFlags(GF_LABELLED));
    EXPECT_FALSE(ab->TestFlags(GF_STUB | GF_MANUAL));
    EXPECT_FALSE(bc->TestFlags(GF_STUB | GF_LABELLED));
    EXPECT_TRUE(program->IsModified());

    SetOption(UIOPT_LABEL_STUB_GOTOS, false);
    Select({ab, bc});
    Command(CM_STUB_LINE);
    EXPECT_FALSE(ab->TestFlags(GF_STUB | GF_LABELLED));
    EXPECT_TRUE(bc->TestFlags(GF_STUB));
    EXPECT_FALSE(bc->TestFlags(GF_LABELLED));

    driver.Clear();
    Select({a});
    Command(CM_STUB_LINE);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(IDS_SELECT_GOTO)}));
    driver.Clear();
    // Configure works on exactly one block. Two selected blocks and an empty selection are told
    // apart by different messages, which the list below expects in this order.
    Select({a, b});
    Command(CM_CONFIGURE);
    editor->ClearSelection();
    Command(CM_CONFIGURE);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(IDS_ONLY_ONE_BLOCK), Text(IDS_SELECT_POWERBLOCK)}));
}

TEST_F(EditCommands, NotesTheirEditTheirFontAndTheDefaultFont)
{
    QvTextUI* first = Note(400, 300, "abc");
    QvTextUI* second = Note(400, 420, "second");
    PowerBlock* a = Block(kPlain, "Alpha", 100, 150);
    {
        SCOPED_TRACE("Edit Text Note with a block, or two notes: nothing");
        Select({a});
        Command(CM_EDIT_NOTE);
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
        Select({first, second});
        Command(CM_EDIT_NOTE);
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    }
    {
        SCOPED_TRACE("Delete while the note is edited deletes one character");
        Select({first});
        Command(CM_EDIT_NOTE);
        ASSERT_EQ(editor->GetMode(), MODE_NOTE_EDIT);
        HWND hEdit = editor->GetNoteEditControl();
        ASSERT_NE(hEdit, nullptr);
        ::SendMessageA(hEdit, EM_SETSEL, 0, 0);
        // The caret was put before the first character, so Delete takes the "a" of "abc" and
        // leaves "bc". While a note is being edited the command belongs to its text; the page must
        // still hold both notes.
        Command(CM_EDIT_DELETE);
        EXPECT_EQ(qvtest::DialogDriver::WindowText(hEdit), "bc");
        EXPECT_EQ(page->GetTextNotes().getItemsInContainer(), 2);
        // Ending the edit copies the text from the edit control into the note. The note's own text
        // is therefore checked after this call.
        editor->EndTextEdit();
        EXPECT_STREQ(static_cast<const char*>(first->GetTextBase().GetText()), "bc");
    }
    {
        SCOPED_TRACE("Change Text Note Font: none selected beeps; cancelled still marks");
        driver.Clear();
        Select({a});
        Command(CM_NOTE_FONT);
        EXPECT_TRUE(driver.Records().empty());
        program->ClearModified();
        FontObject* before = first->GetFontObject();
        // One dialog serves both notes, so a single answer and a single record are expected.
        // Cancel leaves the font object alone and yet the program is marked, which is the
        // behaviour this check holds on to.
        Select({first, second});
        driver.Answer(IDCANCEL);
        Command(CM_NOTE_FONT);
        EXPECT_EQ(driver.Records().size(), 1u);
        EXPECT_EQ(first->GetFontObject(), before);
        EXPECT_TRUE(program->IsModified());
        driver.Answer(IDOK);
        Command(CM_NOTE_FONT);
        EXPECT_NE(first->GetFontObject(), before);
        ASSERT_NE(second->GetFontObject(), nullptr);
        EXPECT_NE(first->GetFontObject(), second->GetFontObject()) << "each its own copy";
        EXPECT_STREQ(first->GetFontObject()->GetTypeface(), second->GetFontObject()->GetTypeface());
    }
    {
        SCOPED_TRACE("the default note font leaves the notes alone");
        // The note's font object is remembered to show that a new default font replaces the named
        // entry and does not reach the notes that were made with a copy of the old one.
        FontObject* mine = first->GetFontObject();
        FontObject* oldDefault = run.app->GetFonts().Find("default_textnotes");
        driver.Answer(IDOK);
        Command(CM_DEFAULT_NOTE_FONT);
        EXPECT_NE(run.app->GetFonts().Find("default_textnotes"), oldDefault);
        EXPECT_EQ(first->GetFontObject(), mine);
    }
    {
        SCOPED_TRACE("a new palette font: the palette window's panes drawn again");
        PalettePane* pane = Frame().GetPaletteWindow()->GetBlockPane();
        ASSERT_NE(pane, nullptr);
        // Pending paints are carried out and the pane is then declared up to date. The update
        // region found at the end must therefore come from the font command. There is no pump
        // between the command and the check, since painting would clear that region again.
        run.Pump();
        ::ValidateRect(pane->GetHandle(), nullptr);
        FontObject* before = run.app->GetFonts().Find("icon_label");
        driver.Answer(IDOK);
        Command(CM_PALETTE_FONT);
        EXPECT_NE(run.app->GetFonts().Find("icon_label"), before);
        EXPECT_TRUE(::GetUpdateRect(pane->GetHandle(), nullptr, FALSE));
    }
    {
        SCOPED_TRACE("the block and palette label fonts are replaced; Cancel keeps them");
        // Both fonts go through the same two steps: Cancel must leave the named entry in place,
        // and OK must put another object under the name. After OK the cached print page size has a
        // width of 0, so it is no longer the size worked out before.
        for (UINT id : {CM_BLOCK_FONT, CM_PALETTE_FONT}) {
            const char* name = id == CM_BLOCK_FONT ? "powerblock_label" : "icon_label";
            FontObject* old = run.app->GetFonts().Find(name);
            driver.Answer(IDCANCEL);
            Command(id);
            EXPECT_EQ(run.app->GetFonts().Find(name), old);
            driver.Answer(IDOK);
            Command(id);
            EXPECT_NE(run.app->GetFonts().Find(name), old);
            EXPECT_EQ(Frame().PrintPageCache().cx, 0);
        }
    }
}

TEST_F(EditCommands, TheCommentsMarkTheProgramOnlyAfterAChangeAndSurviveASave)
{
    // Text and button are captured by value, because the handler runs after this helper has
    // returned. A null text leaves the dialog's text as it is, which gives the case of confirming
    // without a change.
    auto answer = [this](const char* text, int button) {
        driver.OnDialog([text, button](HWND hDlg, const qvtest::BoxRecord&) {
            if (text != nullptr)
                ::SetDlgItemTextA(hDlg, IDC_SBCOMMENT_TEXT, text);
            return button;
        });
    };
    // The order of the four dialogs matters. Cancel with a new text and OK with the old one come
    // first, while the program is unmarked, so each can be shown to leave it so. The two real
    // changes follow and supply the comments that are saved.
    program->ClearModified();
    answer("never kept", IDCANCEL);
    Command(CM_PROGRAM_COMMENT);
    EXPECT_FALSE(program->IsModified());
    answer(nullptr, IDOK);
    Command(CM_SUPERBLOCK_COMMENT);
    EXPECT_FALSE(program->IsModified()) << "Done on the same text";
    answer("The program's purpose", IDOK);
    Command(CM_PROGRAM_COMMENT);
    EXPECT_TRUE(program->IsModified());
    answer("Main's own", IDOK);
    Command(CM_SUPERBLOCK_COMMENT);
    driver.OnDialog(nullptr);
    EXPECT_EQ(driver.Records().size(), 4u);

    char folder[MAX_PATH] = {};
    ::GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "edit68_comment.ed";
    ASSERT_EQ(SaveProgramFile(path.c_str(), *program, nullptr), 1);
    // The file is loaded into a second program, so the comments compared below come from the file
    // and not from the program still in memory.
    Program* loaded = LoadProgramFile(run.app->Services(), path.c_str(), nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(static_cast<const char*>(loaded->GetComment()), "The program's purpose");
    EXPECT_STREQ(static_cast<const char*>(loaded->GetMainPage()->GetComment()), "Main's own");
    // The loaded program belongs to the test and is deleted by it. The fixture's program is then
    // made active again for the rest of the run.
    delete loaded;
    program->Activate();
    ::DeleteFileA(path.c_str());
}


TEST_F(EditCommands, BlockPropertiesBringTheBlocksLinesInLineWithTheModel)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    PowerBlock* b = Block(kPlain, "Bravo", 300, 400);
    {
        SCOPED_TRACE("the one-block rule");
        driver.Clear();
        editor->ClearSelection();
        Command(CM_BLOCK_PROPERTIES);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{Text(IDS_SELECT_POWERBLOCK)}));
    }
    // A connection the model holds and the page does not show yet.
    program->Activate();
    page->Activate();
    // The line is made through the model's own function, which returns 0 on success, and not
    // through the designer's block. The designer's block does not know of it yet, as the next
    // check shows.
    ASSERT_EQ(ZelCreateGoto(a->GetHandle(), static_cast<const char*>(page->ModelNameOf(*b)), 0), 0);
    ASSERT_EQ(a->GetGotos().getItemsInContainer(), 0);
    driver.Clear();
    // The sheet is cancelled on purpose: the lines are brought in line with the model after the
    // sheet has closed, whatever its answer was.
    driver.Answer(IDCANCEL);
    Select({a});
    Command(CM_BLOCK_PROPERTIES);
    ASSERT_GE(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].caption, "Announcement") << "the block's property sheet";
    ASSERT_EQ(a->GetGotos().getItemsInContainer(), 1);
    auto* line = static_cast<Goto*>(a->GetGotos().peekHead());
    EXPECT_EQ(line->GetTarget(), b);
    EXPECT_GT(line->Segments().getItemsInContainer(), 0) << "shown in the window, routed";
}

// A sheet that sends an exit to another block: the page keeps one display
// per live segment, none of the line the sheet took away, through the
// frame's command and through a double click on the block alike.
TEST_F(EditCommands, ASheetThatRetargetsAnExitLeavesNoDisplayOfTheOldLine)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    PowerBlock* b = Block(kPlain, "Bravo", 700, 150);
    PowerBlock* c = Block(kPlain, "Charlie", 700, 450);
    const char* label = a->GetInfo()->Exits[0].Label;
    Goto* first = a->Connect(b, label, false);
    ASSERT_NE(first, nullptr);
    Frame().BroadcastUpdate(first, UPDATE_ADD, 0);
    run.Pump();
    // The line displays of the page against its live segments, and the
    // goto displays whose segment is gone.
    auto count = [&](int& displays, int& live, int& stale) {
        // Segments are gathered by address in a set, and every display layer is then searched. A
        // segment has a line display and may have a joint display; the line displays are counted
        // against the live segments, while both kinds count as stale when their segment is no
        // longer in the set.
        std::set<const UIObject*> segments;
        live = 0;
        ForEachIn<PowerBlock>(page->GetBlocks(), [&](PowerBlock& block) {
            ForEachIn<Goto>(block.GetGotos(), [&](Goto& line) {
                for (int i = 0; i < line.Segments().Count(); ++i)
                    segments.insert(&static_cast<Segment&>(line.Segments()[i]));
            });
        });
        live = static_cast<int>(segments.size());
        displays = stale = 0;
        for (int layer = 0; layer < DISPLAY_LAYERS; ++layer) {
            InsertArray& shown = editor->GetLayers().Layer(layer);
            for (int i = 0; i < shown.Count(); ++i) {
                auto& display = static_cast<DisplayObject&>(shown[i]);
                // A segment's line and its joint.
                if (display.isA() != ID_LINESEGMENTOBJECT && display.isA() != ID_LINEBLOCKOBJECT)
                    continue;
                if (display.isA() == ID_LINESEGMENTOBJECT)
                    ++displays;
                if (segments.count(display.GetObject()) == 0)
                    ++stale;
            }
        }
    };
    // The first row sends the exit from Bravo to Charlie and the second sends it back to Bravo.
    // Each row thus changes the target and leaves an old line whose displays have to go.
    const struct {
        const char* how;
        PowerBlock* to;
    } rows[] = {{"Block Properties", c}, {"a double click", b}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        // A record with an icon is a message box and is not handled here. For the sheet, the exit
        // is changed in the model while the sheet is open, and the press on its OK button is
        // posted, so it arrives after this handler has returned.
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
            if (record.icon != 0)
                return 0;
            // What the sheet does to the model: the exit leads elsewhere.
            program->Activate();
            page->Activate();
            // The exit's present line is deleted before the new one is created. The designer still
            // holds its old goto at this point and finds the difference when the sheet closes.
            ZelDeleteGoto(a->GetHandle(), label);
            ZelCreateGoto(a->GetHandle(), static_cast<const char*>(page->ModelNameOf(*row.to)), 0);
            ::PostMessageA(hDlg, PSM_PRESSBUTTON, PSBTN_OK, 0);
            return -1;
        });
        // The row's address tells the first row from the second: the first uses the frame's
        // command, the second calls the block display's own double click action.
        if (&row == rows) {
            Select({a});
            Command(CM_BLOCK_PROPERTIES);
        } else {
            DisplayObject* pShown = editor->FindDisplay(a, ID_POWERBLOCKOBJECT);
            ASSERT_NE(pShown, nullptr);
            pShown->action(0, 0, ACT_LEFT_DBLCLK);
        }
        driver.OnDialog(nullptr);
        run.Pump();
        // The sheet of a block of a local program asks nothing of an
        // application it does not have.
        std::vector<std::string> boxes;
        // The sheet itself is recorded as well, so the records are filtered by their icon. What
        // remains are message boxes, and none may have appeared.
        for (const auto& r : driver.Records())
            if (r.icon != 0)
                boxes.push_back(r.text);
        EXPECT_EQ(boxes, std::vector<std::string>{});
        driver.Clear();
        Goto* now = a->FindGoto(label);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetTarget(), row.to);
        int displays = 0, live = 0, stale = 0;
        count(displays, live, stale);
        EXPECT_GT(live, 0);
        // A surplus here would mean that a line was shown twice, a shortage that the new one was
        // not shown. The stale count catches the remaining case, a display that still points to a
        // segment of the old line.
        EXPECT_EQ(displays, live);
        EXPECT_EQ(stale, 0);
    }
}

// OK on a block's sheet keeps the block selected, as Cancel does, whether
// the sheet came from the command or from a double click on the block;
// each Edit command enabled then does its work on it. Whenever the
// selection changes, even by an update that takes the block away, the
// Edit commands follow it.
TEST_F(EditCommands, AfterTheSheetsOkTheBlockStaysSelectedAndEachEditCommandActsOnIt)
{
    // The program is an application's, whose Edit commands the selection
    // enables; the application goes before the designer's end, which would
    // close it on the server.
    LocalApplicationScope application(*run.app, program);
    // The application scope is a local of the test body, so it ends before TearDown closes the
    // designer.
    ASSERT_NE(application.Get(), nullptr);
    SetOption(UIOPT_CONFIRM_DELETES, false);
    ::SendMessageA(Frame().GetClientWindow()->GetHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window->GetHandle()),
                   0);
    run.Pump();
    const UINT kEditCommands[] = {CM_EDIT_CUT, CM_EDIT_COPY, CM_EDIT_DELETE, CM_RENAME, CM_BLOCK_PROPERTIES};
    // A command that the menu bar does not hold gives -1 and counts as disabled. Testing the flags
    // alone would misread that value.
    auto enabled = [&](UINT id) {
        const UINT state = ::GetMenuState(::GetMenu(Frame().GetHandle()), id, MF_BYCOMMAND);
        return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
    };
    // The states are joined into one string in the order of the command list. "11111" means that
    // all five are enabled; if Copy alone were enabled the string would be "01000", so a failure
    // shows at once which command is wrong.
    auto states = [&] {
        std::string text;
        for (const UINT id : kEditCommands)
            text += enabled(id) ? '1' : '0';
        return text;
    };
    // The sheet opened and left with its OK button.
    auto pressOk = [&](HWND hDlg, const qvtest::BoxRecord& record) -> int {
        if (record.icon != 0 || record.caption != "Announcement")
            return 0;
        ::PostMessageA(hDlg, PSM_PRESSBUTTON, PSBTN_OK, 0);
        return -1;
    };
    // The rows pair the five commands with the two ways of opening the sheet, taking turns. The
    // third column is the command carried out after the sheet's OK, without selecting the block
    // again.
    const struct {
        const char* how;
        bool byCommand;  // else a double click on the block
        UINT then;
    } rows[] = {
        {"Delete", true, CM_EDIT_DELETE},   {"Cut", false, CM_EDIT_CUT},
        {"Copy", true, CM_EDIT_COPY},       {"Rename", false, CM_RENAME},
        {"Properties", true, CM_BLOCK_PROPERTIES},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        // Copy, Rename and Properties leave their block on the page, so each row needs a name of
        // its own.
        const std::string name = std::string("Sheet") + std::to_string(++n);
        PowerBlock* a = Block(kPlain, name.c_str(), 300, 150);
        ASSERT_NE(a, nullptr);
        run.Pump();
        Frame().GetClipboardProgram()->Empty();
        DisplayObject* pShown = editor->FindDisplay(a, ID_POWERBLOCKOBJECT);
        ASSERT_NE(pShown, nullptr);
        const RECT r = editor->CanvasToDevice(static_cast<PowerBlockObject*>(pShown)->GetIconRect());
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        driver.Clear();
        driver.OnDialog(pressOk);
        // On the command way the block is first selected by a real click, and the command is
        // posted after that click was handled. On the other way the click that selects and the
        // double click that opens the sheet come in one sequence.
        if (row.byCommand) {
            ::PostMessageA(editor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::PostMessageA(editor->GetHandle(), WM_LBUTTONUP, 0, at);
            run.Pump();
            ::PostMessageA(Frame().GetHandle(), WM_COMMAND, CM_BLOCK_PROPERTIES, 0);
        } else {
            for (const UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
                ::PostMessageA(editor->GetHandle(), msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        }
        run.Pump();
        driver.OnDialog(nullptr);
        // The record of the sheet is the single one allowed. A second record would be a message
        // that the sheet or the update after it had raised.
        ASSERT_EQ(driver.Records().size(), 1u) << "the sheet, and nothing said";
        EXPECT_TRUE(editor->IsSelected(a)) << "kept selected after OK";
        EXPECT_EQ(states(), "11111");
        // The command chosen next acts on the block.
        driver.Clear();
        // The count is taken after the sheet has closed, so the difference below belongs to the
        // chosen command alone.
        const int before = Count(page);
        if (row.then == CM_RENAME) {
            driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord&) {
                ::SetDlgItemTextA(hDlg, IDC_NAMEPB_NAME, "Renamed");
                return IDOK;
            });
        } else if (row.then == CM_BLOCK_PROPERTIES) {
            driver.Answer(IDCANCEL);
        }
        ::PostMessageA(Frame().GetHandle(), WM_COMMAND, row.then, 0);
        run.Pump();
        driver.OnDialog(nullptr);
        switch (row.then) {
        case CM_EDIT_DELETE:
        case CM_EDIT_CUT:
            EXPECT_EQ(Count(page), before - 1);
            // The block was the whole selection, so deleting it leaves nothing to act on, and all
            // five commands must be disabled. This checks that the menu follows a selection
            // emptied by the command itself.
            EXPECT_EQ(states(), "00000") << "nothing left selected";
            break;
        case CM_EDIT_COPY:
            EXPECT_FALSE(Frame().GetClipboardProgram()->IsEmpty());
            break;
        case CM_RENAME:
            EXPECT_STREQ(a->GetName(), "Renamed");
            break;
        default:
            ASSERT_EQ(driver.Records().size(), 1u);
            EXPECT_EQ(driver.Records()[0].caption, "Announcement");
            break;
        }
        editor->ClearSelection();
        if (row.then == CM_EDIT_CUT)
            Frame().GetClipboardProgram()->Empty();
    }
    // A selected block taken off the page by an update, not by a command:
    // the commands that need it are off once the update is through.
    PowerBlock* b = Block(kPlain, "Taken", 300, 400);
    Select({b});
    ASSERT_EQ(states(), "11111");
    // This update takes the block out of the windows but does not delete it from the page. The
    // editor must drop it from the selection on its own, and the menu must follow without a click
    // or command. The same update in reverse puts it back at the end.
    Frame().BroadcastUpdate(b, UPDATE_REMOVE, 2);
    run.Pump();
    EXPECT_FALSE(editor->IsSelected(b));
    EXPECT_EQ(states(), "00000");
    Frame().BroadcastUpdate(b, UPDATE_ADD, 2);
}

// The outputs pop-up is shot while it is open: a timer of the menu's own
// loop takes the picture and closes the menu.
void CALLBACK ShootAndCloseMenu(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hWnd, id);
    // The timer was stopped just before, so the picture is taken once even if saving it takes
    // longer than the interval. Closing the menu afterwards lets the blocked TrackPopupMenu call
    // return.
    qvtest::SaveScreenshot("edit_outputs_popup", hWnd);
    ::EndMenu();
}

TEST_F(EditCommands, NotesAStubbedLineTheOutputsPopUpAndRenameScreenshot)
{
    PowerBlock* a = Block(kPlain, "Greeting", 120, 120);
    PowerBlock* b = Block(kPlain, "Goodbye", 120, 360);
    PowerBlock* c = Block(kPlain, "Transfer", 420, 360);
    Goto* ab = a->Connect(b, a->GetInfo()->Exits[0].Label, false);
    Goto* bc = b->Connect(c, b->GetInfo()->Exits[0].Label, false);
    ASSERT_TRUE(ab != nullptr && bc != nullptr);
    Frame().BroadcastUpdate(ab, UPDATE_ADD, 0);
    Frame().BroadcastUpdate(bc, UPDATE_ADD, 0);
    Note(420, 100, "Callers hear the greeting first.");
    Note(420, 200, "A stub: Transfer.");
    SetOption(UIOPT_LABEL_STUB_GOTOS, true);
    Select({bc});
    Command(CM_STUB_LINE);
    editor->ClearSelection();
    ::ShowWindow(window->GetHandle(), SW_MAXIMIZE);
    run.Pump();
    ::RedrawWindow(Frame().GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    qvtest::SaveScreenshot("edit_notes_stub", Frame().GetHandle());

    Select({a});
    run.Pump();
    // The page window is maximized by now, which changes the positions in the menu bar. The search
    // by the Cut command still finds the Edit pop-up.
    HMENU hEdit = EditPopup(Frame().GetHandle());
    ASSERT_NE(hEdit, nullptr);
    ::SendMessageA(Frame().GetHandle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hEdit), 1);
    HMENU hOutputs = nullptr;
    for (int i = 0; i < ::GetMenuItemCount(hEdit) && hOutputs == nullptr; ++i)
        hOutputs = ::GetSubMenu(hEdit, i);
    ASSERT_NE(hOutputs, nullptr);
    // TrackPopupMenu takes screen coordinates, so the place is measured from the frame's corner.
    // The timer is set before the menu is shown, because that call does not return until the menu
    // has closed.
    RECT frame = {};
    ::GetWindowRect(Frame().GetHandle(), &frame);
    ::SetTimer(Frame().GetHandle(), 0x6801, 300, ShootAndCloseMenu);
    ::TrackPopupMenu(hOutputs, TPM_LEFTALIGN, frame.left + 300, frame.top + 200, 0, Frame().GetHandle(), nullptr);

    // The handler takes its picture while the rename dialog is open and then cancels it, so the
    // block keeps its name.
    driver.OnDialog([](HWND hDlg, const qvtest::BoxRecord&) {
        qvtest::SaveScreenshot("edit_rename_dialog", hDlg);
        return IDCANCEL;
    });
    Command(CM_RENAME);
    driver.OnDialog(nullptr);
    EXPECT_EQ(driver.Records().size(), 1u);
}

// Opening a note and leaving it by a click beside it changes nothing at
// any zoom: its model rectangle stays exactly and the program stays
// unmarked; typed text marks it and still keeps the place.
TEST_F(EditCommands, ANoteOpenedAndLeftAtEveryZoomStepKeepsItsRectangleAndMarksNothing)
{
    QvTextUI* note = Note(40, 30, "abc", nullptr, 160, 60);
    // The values follow from the note above in RectOf's order: the left edge 40 with width 160
    // gives 200, the top edge 30 with height 60 gives 90.
    const std::vector<long> placed = {40, 200, 30, 90};
    run.Pump();
    program->ClearModified();
    std::vector<int> zooms;
    // The loop leaves at zoom 35. The assertion that the zoom has really become smaller guards its
    // end: if Zoom Out stopped having an effect earlier, the test would fail instead of running
    // forever.
    for (;;) {
        const int zoom = editor->GetZoom();
        SCOPED_TRACE(zoom);
        zooms.push_back(zoom);
        ASSERT_NE(OpenNoteByMouse(note), nullptr);
        ClickAway();
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
        // The expected rectangle is the original one at each step, so a rounding error of even one
        // unit from converting to device units and back would show, and could not be hidden by
        // comparing with the step before.
        EXPECT_EQ(RectOf(note), placed);
        EXPECT_FALSE(program->IsModified());
        if (zoom == 35)
            break;
        Command(CM_ZOOM_OUT);
        ASSERT_LT(editor->GetZoom(), zoom);
    }
    EXPECT_EQ(zooms.size(), 11u) << "every step from 100 to 35";
    const HWND hEdit = OpenNoteByMouse(note);
    ASSERT_NE(hEdit, nullptr);
    ::SendMessageA(hEdit, EM_SETSEL, 3, 3);
    // The caret stands after the third character, so the typed text is added to "abc". The zoom is
    // still 35 here, the smallest step, and the rectangle must hold even when the note's text has
    // changed.
    TypeInto(hEdit, " XYZ");
    ClickAway();
    EXPECT_STREQ(static_cast<const char*>(note->GetTextBase().GetText()), "abc XYZ");
    EXPECT_TRUE(program->IsModified());
    EXPECT_EQ(RectOf(note), placed);
}

// Each way of closing a page window or the designer takes the text typed
// into a note first: the unmodified program is then asked about, and
// Cancel keeps the window with the text in its note. No closes it, and the
// note's hint goes with the window.
TEST_F(EditCommands, EveryCloseTakesTheTextTypedIntoANoteBeforeItAsks)
{
    QvTextUI* note = Note(400, 300, "abc");
    run.Pump();
    auto ctrlF4 = [&](HWND hFocus) { qvtest::PressKey(hFocus, VK_F4, true, [this] { run.Pump(); }); };
    const struct {
        const char* way;
        bool frame;  // sent to the frame, else to the page window
        UINT msg;    // WM_KEYDOWN: Ctrl+F4 typed into the note
        WPARAM wParam;
    } rows[] = {
        {"the page window's close box", false, WM_SYSCOMMAND, SC_CLOSE},
        {"WM_CLOSE to the page window", false, WM_CLOSE, 0},
        {"Ctrl+F4", false, WM_KEYDOWN, VK_F4},
        {"the frame's close box and Alt+F4", true, WM_SYSCOMMAND, SC_CLOSE},
        {"WM_CLOSE to the frame", true, WM_CLOSE, 0},
        {"the end of the Windows session", true, WM_QUERYENDSESSION, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        // Each row starts again with the old text and an unmarked program. The question about
        // saving can then have one cause: the typed text was taken into the note before the
        // program was asked whether it had changed.
        note->GetTextBase().SetText("abc");
        program->ClearModified();
        driver.Clear();
        const HWND hEdit = OpenNoteByMouse(note);
        ASSERT_NE(hEdit, nullptr);
        ::SendMessageA(hEdit, EM_SETSEL, 3, 3);
        TypeInto(hEdit, " XYZ");
        driver.Answer(IDCANCEL);
        // Ctrl+F4 is typed into the note's edit control, which has the focus, to show that the key
        // gets from there to the page window. The other ways are messages posted to the page
        // window or the frame.
        if (row.msg == WM_KEYDOWN)
            ctrlF4(hEdit);
        else
            ::PostMessageA(row.frame ? Frame().GetHandle() : window->GetHandle(), row.msg, row.wParam, 0);
        run.Pump();
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Save changes to Untitled?"});
        // The window is checked with an assertion because the note and editor read below depend on
        // it. If the close had gone through in spite of Cancel, these pointers could not be used
        // any more.
        ASSERT_TRUE(::IsWindow(window->GetHandle()));
        EXPECT_STREQ(static_cast<const char*>(note->GetTextBase().GetText()), "abc XYZ");
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
    }
    driver.Clear();
    // Nothing is typed this time. The program is still marked by the text of the last row, so the
    // question comes again, and now it is answered with No.
    ASSERT_NE(OpenNoteByMouse(note), nullptr);
    // The hint must be on the status line before the window closes. Otherwise an empty line at the
    // end would not show that the closing removed it.
    ASSERT_STREQ(Frame().GetStatusLine()->GetText(), "Drag Text Note to new location or double click to modify text.");
    driver.Answer(IDNO);
    ::PostMessageA(window->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    run.Pump();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Save changes to Untitled?"});
    ASSERT_TRUE(Frame().GetPageWindows().empty());
    // The program's last window is closed, and the program with it. The null tells TearDown to
    // leave it alone.
    program = nullptr;
    EXPECT_STREQ(Frame().GetStatusLine()->GetText(), "") << "no hint of a window that is gone";
}

// Every end of a paste that places nothing says so on the status line, and
// the words stay there while the mouse moves on over the page: a click
// outside any page window (here on the status line, which the captured
// click reaches through the page's editor), a right click, Esc, and a
// click on the page after the clipboard was emptied.
TEST_F(EditCommands, APasteThatPlacesNothingSaysSoOnTheStatusLine)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    Select({a});
    Command(CM_EDIT_COPY);
    const int before = Count(page);
    // The clicks are posted to the editor whatever their position, because the editor has captured
    // the mouse during placement and gets clicks outside its own area as well.
    auto click = [&](UINT down, UINT up, POINT at) {
        ::PostMessageA(editor->GetHandle(), down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON,
                       MAKELPARAM(at.x, at.y));
        ::PostMessageA(editor->GetHandle(), up, 0, MAKELPARAM(at.x, at.y));
        run.Pump();
    };
    RECT status = {};
    ::GetWindowRect(Frame().GetStatusLine()->GetHandle(), &status);
    // The middle of the status line is found in screen coordinates and converted to the editor's
    // client coordinates. The result lies outside the editor's client area, which is what the
    // captured click would carry.
    POINT outside = {(status.left + status.right) / 2, (status.top + status.bottom) / 2};
    ::ScreenToClient(editor->GetHandle(), &outside);
    const POINT onPage = {60, 400};
    // The row that empties the clipboard has to come last. The rows before it all paste the same
    // copied block, and with an empty clipboard the Paste command would be refused before it
    // reached placement.
    const struct {
        const char* way;
        std::function<void()> end;
        const char* said;
    } rows[] = {
        {"a click outside a page window", [&] { click(WM_LBUTTONDOWN, WM_LBUTTONUP, outside); },
         "Nothing was pasted: click inside a page window to place the paste."},
        {"a right click on the page", [&] { click(WM_RBUTTONDOWN, WM_RBUTTONUP, onPage); },
         "Paste cancelled: nothing was pasted."},
        {"Esc", [&] { qvtest::PressKey(editor->GetHandle(), VK_ESCAPE, false, [&] { run.Pump(); }); },
         "Paste cancelled: nothing was pasted."},
        {"a click on the page with the clipboard emptied",
         [&] {
             // The clipboard is emptied after the command has entered placement and before the
             // click, so the click itself has to notice that there is nothing left to paste.
             Frame().GetClipboardProgram()->Empty();
             click(WM_LBUTTONDOWN, WM_LBUTTONUP, onPage);
         },
         "Nothing was pasted."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        // The status line is blanked before each row. The right click and Esc leave the same
        // words, so without this the Esc row could pass on what the row before it had left.
        Frame().SetStatusText("", true);
        driver.Clear();
        Command(CM_EDIT_PASTE);
        ASSERT_EQ(editor->GetMode(), MODE_PASTE);
        row.end();
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
        EXPECT_EQ(Count(page), before);
        EXPECT_TRUE(driver.Records().empty());
        EXPECT_STREQ(Frame().GetStatusLine()->GetText(), row.said);
        ::PostMessageA(editor->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(onPage.x + 5, onPage.y + 5));
        // The page normally puts hints on the status line as the mouse moves over it. The move is
        // handled here, and the message must still be there afterwards.
        run.Pump();
        EXPECT_STREQ(Frame().GetStatusLine()->GetText(), row.said) << "the words outlast a hover";
    }
}

// While a paste waits for its click the status line says what the click
// does, over the words an earlier paste's end left there and over a blank
// line alike, and keeps saying it while the mouse moves over the page.
TEST_F(EditCommands, APasteWaitingForItsClickSaysWhatTheClickDoes)
{
    PowerBlock* a = Block(kPlain, "Alpha", 300, 150);
    Select({a});
    Command(CM_EDIT_COPY);
    const char* kPrompt = "Click in a page window to place the paste; a right click or Esc cancels it.";
    // The prompt must replace a blank line and an older message alike. The second value is the
    // very text that a cancelled paste leaves, so it is the case of pasting again straight after
    // Esc.
    for (const char* before : {"", "Paste cancelled: nothing was pasted."}) {
        SCOPED_TRACE(before);
        Frame().SetStatusText(before, true);
        Command(CM_EDIT_PASTE);
        ASSERT_EQ(editor->GetMode(), MODE_PASTE);
        EXPECT_STREQ(Frame().GetStatusLine()->GetText(), kPrompt);
        ::PostMessageA(editor->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(65, 405));
        run.Pump();
        EXPECT_STREQ(Frame().GetStatusLine()->GetText(), kPrompt) << "while the mouse moves";
        qvtest::PressKey(editor->GetHandle(), VK_ESCAPE, false, [&] { run.Pump(); });
        EXPECT_EQ(editor->GetMode(), MODE_IDLE);
        EXPECT_STREQ(Frame().GetStatusLine()->GetText(), "Paste cancelled: nothing was pasted.");
    }
}

// A paste click into the page window in front, at the zoom its drag images
// were made for, keeps the images and the palette's list as they are: the
// block chosen in the list stays chosen.
TEST_F(EditCommands, APasteClickIntoTheWindowInFrontKeepsTheDragImagesAndThePalettesList)
{
    QvTextUI* note = Note(400, 300, "copied");
    Frame().ActivatePageWindow(window);
    run.Pump();
    const HWND hList = ChooseSecondPaletteBlock();
    ASSERT_NE(hList, nullptr);
    // The search starts before the first item and returns the first selected one, which must be
    // index 1. This confirms the choice in the list before the paste, so the same check afterwards
    // has a meaning.
    ASSERT_EQ(::SendMessageA(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    const int size = m_pResizedIconIL->GetImageSize().cx;
    // The paste uses a note and no block, and the result is easy to count: one note before, two
    // after. The chosen palette entry is the real subject, since filling the list again would lose
    // the selection.
    Select({note});
    Command(CM_EDIT_COPY);
    Command(CM_EDIT_PASTE);
    ASSERT_EQ(editor->GetMode(), MODE_PASTE);
    ::PostMessageA(editor->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
    ::PostMessageA(editor->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
    run.Pump();
    EXPECT_EQ(page->GetTextNotes().getItemsInContainer(), 2) << "the note pasted";
    EXPECT_EQ(::SendMessageA(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1)
        << "the palette's list was not filled again";
    EXPECT_EQ(m_pResizedIconIL->GetImageSize().cx, size);
}

}  // namespace

// The drag images depend on the zoom alone: a paste click into another
// program's window, brought forward as the Window menu does, at the zoom the
// images were made at, keeps them and leaves the palette's list as the
// program's binding filled it.
TEST_F(EditCommands, APasteClickIntoAnotherWindowAtTheSameZoomKeepsTheDragImagesAndThePalettesList)
{
    QvTextUI* note = Note(400, 300, "copied");
    Frame().ActivatePageWindow(window);
    run.Pump();
    Select({note});
    Command(CM_EDIT_COPY);
    Frame().NewLocalProgram();
    ASSERT_EQ(Frame().GetPageWindows().size(), 2u);
    EditMDI* second = Frame().GetPageWindows()[1];
    auto* other = second->FindPane<EditChild>();
    ASSERT_NE(other, nullptr);
    ::SendMessageA(Frame().GetClientWindow()->GetHandle(), WM_MDIACTIVATE,
                   reinterpret_cast<WPARAM>(second->GetHandle()), 0);
    run.Pump();
    // Equal zoom in both editors is the condition of this test. With different zooms the drag
    // images would have to be made again for the second window, and the check on the list would
    // not apply.
    ASSERT_EQ(other->GetZoom(), editor->GetZoom());
    // The entry is chosen after the second window was activated, because the change of program
    // fills the palette list. A choice made earlier would be lost for a reason that has nothing to
    // do with the paste.
    const HWND hList = ChooseSecondPaletteBlock();
    ASSERT_NE(hList, nullptr);
    Command(CM_EDIT_PASTE);
    ASSERT_EQ(other->GetMode(), MODE_PASTE);
    ::PostMessageA(other->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
    ::PostMessageA(other->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
    run.Pump();
    EXPECT_EQ(second->GetPage()->GetTextNotes().getItemsInContainer(), 1) << "the note pasted";
    EXPECT_EQ(::SendMessageA(hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1)
        << "the palette's list was not filled again";
    // The pasted note has changed the second program, which TearDown does not know, so its mark is
    // removed here to keep the designer from asking at its end.
    second->GetProgram()->ClearModified();
}
