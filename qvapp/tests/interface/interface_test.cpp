// The model library as the designer meets it: qvmodel.dll linked through its
// import library and driven only through its exports, with notifications
// arriving at a window of the test.
#include <gtest/gtest.h>
#include <owl/listimp.h>
#include <qvtest/designfile.h>
#include <qvtest/dialogdriver.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "zelapi.h"

namespace {

using qvtest::DialogDriver;

// SetUp hands this number to the library, and the window procedure below recognises notifications
// by it; the two must agree.
const UINT kNotify = WM_USER + 2025;

// The designer window: records the notifications and message 2029.
class DesignerWindow {
public:
    DesignerWindow()
    {
        // The class stays registered after the first test, so later calls to RegisterClassA fail
        // harmlessly and the window is created from the existing class.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "InterfaceTestDesigner";
        RegisterClassA(&wc);
        m_hWnd = CreateWindowA(wc.lpszClassName, "Designer", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               wc.hInstance, nullptr);
        // Set after creation, so messages sent while the window is being created find no object
        // and go to the default procedure.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // The window is destroyed before the members go, so a message arriving during DestroyWindow
    // can still be recorded.
    ~DesignerWindow() { DestroyWindow(m_hWnd); }

    // The event is filled for the three notification codes that Proc lists and stays zeroed for
    // the rest.
    struct Message {
        UINT msg;
        WPARAM code;
        ZelEventRecord event;
    };
    HWND Handle() const { return m_hWnd; }
    std::vector<Message> messages;

    int Count(UINT msg, WPARAM code) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.msg == msg && m.code == code ? 1 : 0;
        return n;
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<DesignerWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        // For the three codes listed, lParam is the address of an event record. It is copied
        // during the message, so tests can look at it after the library call has returned. With
        // other codes lParam is not followed.
        if (self != nullptr && (msg == kNotify || msg == ZEL_MSG_BLOCK_DONE)) {
            Message m{msg, wParam, {}};
            if (msg == kNotify && lParam != 0 &&
                (wParam == ZEL_NOTIFY_BLOCK_CHANGED || wParam == ZEL_NOTIFY_PAGES_CHANGED ||
                 wParam == ZEL_NOTIFY_BLOCK_FIELDS_CHANGED))
                std::memcpy(&m.event, reinterpret_cast<const void*>(lParam), sizeof m.event);
            self->messages.push_back(m);
            return 0;
        }
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }

    HWND m_hWnd;
};

// Every test starts with one program and its page "Main". The exports work on a current program
// and a current page, so the order of the creating and activating calls decides where a new block
// lands.
class InterfaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The message number is set before the program is added, so notifications about the
        // program and its first page already carry it.
        ZelSetNotificationMessage(kNotify);
        m_program = ZelAddProgram(m_designer.Handle(), 0);
        ASSERT_NE(m_program, 0u);
        m_main = ZelCreatePage("Main", 1, 0);
        ASSERT_NE(m_main, 0u);
    }
    void TearDown() override { ZelRemoveProgram(m_program); }

    ZelHandleType Block(int type, const char* name, const char* second = nullptr)
    {
        // The error starts at -1, so a library that does not report success fails the check.
        // Callers still test the handle, because a failed EXPECT does not stop the test.
        int error = -1;
        ZelHandleType h = ZelCreatePowerBlock(type, name, &error, second);
        EXPECT_EQ(error, 0) << name;
        return h;
    }

    // Saves the current program through a file of its own, as the designer
    // does, and reads it into a new program, which becomes the current one:
    // its handle, or 0 when it could not be made.
    ZelHandleType SaveAndReadIntoNewProgram()
    {
        char folder[MAX_PATH], path[MAX_PATH];
        // GetTempFileNameA with 0 picks an unused name and creates the file, which the stream
        // below then truncates.
        GetTempPathA(sizeof folder, folder);
        GetTempFileNameA(folder, "qvi", 0, path);
        {
            // The caller hands over the open file as well as its stream.
            std::fstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
            // The stream's scope ends right after the write, so the data is flushed and the file
            // closed before it is opened for reading.
            EXPECT_EQ(ZelWriteProgram(qvtest::DesignFile(), &out, 0), 0);
        }
        ZelHandleType second = ZelAddProgram(m_designer.Handle(), 0);
        if (second != 0) {
            std::fstream in(path, std::ios::in | std::ios::binary);
            // The log is never opened: the call gets a valid stream, and what is written to it
            // goes nowhere.
            std::ofstream log;
            EXPECT_EQ(ZelReadProgram(qvtest::DesignFile(), &in, 0, &log), 0);
        }
        // Both streams are closed by now, and the file is removed even when no program could be
        // added.
        DeleteFileA(path);
        return second;
    }

    // The window exists before SetUp and outlives TearDown, so notifications sent while the
    // program is removed still have a live receiver.
    DesignerWindow m_designer;
    ZelHandleType m_program = 0;
    ZelHandleType m_main = 0;
};

TEST_F(InterfaceTest, PagesBlocksAndGotos)
{
    ZelHandleType sub = ZelCreatePage("Sub", 1, 0);
    ASSERT_NE(sub, 0u);
    ASSERT_GE(m_designer.Count(kNotify, ZEL_NOTIFY_PAGES_CHANGED), 1);
    // The last message is examined because SetUp has already created a program and a page, whose
    // messages may come earlier in the list.
    EXPECT_EQ(m_designer.messages.back().event.Program, m_program);
    EXPECT_EQ(m_designer.messages.back().event.Value, 1);

    const size_t before = m_designer.messages.size();
    ZelHandleType menu = Block(408, "Menu1");
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(m_designer.Count(ZEL_MSG_BLOCK_DONE, 0), 1) << "a new block is announced";
    EXPECT_GT(m_designer.messages.size(), before);
    // The block landed on "Sub", the page created last. Throughout these tests a name written as
    // page$block is looked up with 1 as the second argument and a bare name with 0.
    EXPECT_EQ(ZelFindPowerBlock("Sub$Menu1", 1, 0), menu);

    // Without this the next block would be created on "Sub" as well, and the goto would not cross
    // from one page to another.
    ZelActivatePage(m_main);
    ZelHandleType attendant = Block(394, "Attendant");
    ASSERT_NE(attendant, 0u);
    EXPECT_EQ(ZelCreateGoto(attendant, "Sub$Menu1", 0), 0);
    EXPECT_EQ(ZelGetGotoConnection(attendant, 0), menu);

    // Renaming the page renames its blocks and keeps the goto.
    ZelRenamePage(sub, "Other", 1, 0);
    EXPECT_EQ(ZelFindPowerBlock("Other$Menu1", 1, 0), menu);
    EXPECT_EQ(ZelFindPowerBlock("Sub$Menu1", 1, 0), 0u);
    EXPECT_EQ(ZelGetGotoConnection(attendant, 0), menu);

    std::set<ZelHandleType> blocks;
    // Repeated calls with the same program handle step through its blocks until null comes back.
    // The library keeps the position, so the loop has to run to the end.
    for (const ZelBlockIterRecord* r = ZelGetPowerBlockInfo(m_program); r != nullptr;
         r = ZelGetPowerBlockInfo(m_program))
        blocks.insert(r->Block);
    EXPECT_EQ(blocks, (std::set<ZelHandleType>{menu, attendant}));
    // The set would hide a block reported twice, so the number of blocks is checked separately.
    EXPECT_EQ(ZelGetNumPBs(), 2);

    int error = 0;
    EXPECT_EQ(ZelRenamePowerBlock(attendant, "Operator", &error), 0);
    EXPECT_EQ(ZelFindPowerBlock("Operator", 0, 0), attendant);
    EXPECT_EQ(ZelDeletePowerBlock(menu, 0), 0);
    EXPECT_EQ(ZelGetGotoConnection(attendant, 0), 0u) << "the goto to a deleted block goes with it";
    EXPECT_EQ(ZelGetNumPBs(), 1);
}

TEST_F(InterfaceTest, EndBlocksLimitsAndRefusals)
{
    DialogDriver driver;
    // The refusal is a modal message box. The answer is set up beforehand so the call can return,
    // and the driver keeps the text for the checks.
    driver.Answer(IDOK);
    int error = 0;
    // Main was created with 1 as its second argument and refuses type 181. "Verify" below is
    // created with 2 and takes it.
    EXPECT_EQ(ZelCreatePowerBlock(181, "Out", &error, nullptr), 0u);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "End Block PowerBlocks may not be added to Main");
    EXPECT_EQ(driver.Records()[0].caption, "Flowsmith");

    ZelHandleType verify = ZelCreatePage("Verify", 2, 0);
    ASSERT_NE(verify, 0u);
    // Three of these blocks fit on the page; the fourth, tried below, is refused with a box and a
    // handle of 0.
    for (const char* name : {"Success", "Failure", "Maybe"})
        ASSERT_NE(Block(181, name), 0u);
    // The record of the first refusal is dropped, so the count of 1 below belongs to the second
    // alone, and the answer is given anew.
    driver.Clear();
    driver.Answer(IDOK);
    EXPECT_EQ(ZelCreatePowerBlock(181, "More", &error, nullptr), 0u);
    EXPECT_EQ(driver.Records().size(), 1u);

    // A block calling the page takes its exits as its own.
    ZelActivatePage(m_main);
    // The extra name ties the block to the page "Verify". Its exit count of 3 below comes from
    // "Success", "Failure" and "Maybe".
    ZelHandleType call = Block(-101, "CallVerify", "Verify");
    ASSERT_NE(call, 0u);
    EXPECT_STREQ(ZelGetSBName(ZelFindSymbol("CallVerify")), "Verify");
    PowerBlockInfo info{};
    ASSERT_NE(ZelGetPowerBlockInfo(call, &info), nullptr);
    EXPECT_EQ(info.ExitCount, 3);
    EXPECT_EQ(ZelItsAReservedPB("Main$ERROR"), -1);
    EXPECT_EQ(ZelItsAReservedPB("Menu"), 0);
}

TEST_F(InterfaceTest, PaletteAndBlockNames)
{
    // The array starts out all null. A null group ends the list, and an item without a name ends
    // each group.
    IconInfoTable* groups[ZEL_PALETTE_GROUP_SLOTS] = {};
    ASSERT_EQ(ZelGetPowerBlockList(groups, 0), 0);
    int items = 0;
    for (int g = 0; groups[g] != nullptr; ++g) {
        for (int i = 0; groups[g]->Items[i].Name != nullptr; ++i)
            ++items;
    }
    // A lower bound, so the palette can grow without breaking the test.
    EXPECT_GT(items, 20);
    EXPECT_STREQ(ZelGetPowerBlockName(394), "Call Transfer");

    ZelHandleType transfer = Block(394, "Attendant");
    PowerBlockInfo info{};
    ASSERT_NE(ZelGetPowerBlockInfo(transfer, &info), nullptr);
    EXPECT_GE(info.ExitCount, 3);
}

TEST_F(InterfaceTest, VariablesAndBlockEntries)
{
    ASSERT_EQ(ZelAddVariable("Extension", 6, 20, 3, 1, 0), 0);
    EXPECT_NE(ZelIsNameInUse("Extension"), 0);
    ZelHandleType transfer = Block(394, "Attendant");
    // The entry is addressed by its label, which has to match the block's field text. Storing the
    // variable's name there is what raises its reference count to 1.
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "Extension"), 0);
    char text[64];
    ASSERT_NE(ZelGetPowerBlockEntry(transfer, "Extension number for transfer", text, sizeof text), nullptr);
    EXPECT_STREQ(text, "Extension");
    const ZelVariableInfo* info = ZelGetVariableInfo("Extension", 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Type, 6);
    EXPECT_EQ(info->RefCnt, 1) << "referenced by the block";
    EXPECT_NE(ZelDeleteVariable("Extension", 0), 0) << "a variable in use stays";
    EXPECT_EQ(ZelIsPBUseVariable(ZelFindSymbol("Attendant"), "Extension"), 1);

    // The leading apostrophe marks a constant. Replacing the variable with it drops the count from
    // 1 to 0, and the deletion refused above then succeeds.
    EXPECT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "'4000"), 0);
    EXPECT_EQ(ZelGetVariableInfo("Extension", 0)->RefCnt, 0);
    EXPECT_EQ(ZelDeleteVariable("Extension", 0), 0);
}

TEST_F(InterfaceTest, FilesAndBuildsReportWhatTheyCannotDo)
{
    DialogDriver driver;
    driver.Answer(IDOK);
    // With neither file nor stream the call must come back with an error code and one message box
    // instead of failing silently.
    EXPECT_EQ(ZelWriteProgram(nullptr, nullptr, 0), -10);
    EXPECT_EQ(driver.Records().size(), 1u);
    driver.Clear();
    driver.Answer(IDOK);
    EXPECT_EQ(ZelBuildProgram("C:\\app", 1, 1, 0, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(driver.Records().size(), 1u);
}

// A page copied from one program and pasted into another under a new name,
// as the designer does it: the conflict list crosses into the caller's
// module and the choice made on it lands in the clipboard.
TEST_F(InterfaceTest, APageCopiedIntoAnotherProgram)
{
    ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
    ZelHandleType attendant = Block(394, "Attendant");
    Block(408, "Menu1");
    ASSERT_EQ(ZelCreateGoto(attendant, "Sub$Menu1", 0), 0);
    // The clipboard belongs to the library, not to a program, so it is emptied before the copy
    // starts. The type and the page name are set before any block is added.
    ZelEmptyClipboard();
    ZelSetClipType(2);
    ZelPageToCopy("Sub", 0);
    // "Sub" already exists in this program, yet the call must succeed: the 1 as third argument, 0
    // in the other page creations here, sets it apart.
    ASSERT_NE(ZelCreatePage("Sub", 1, 1), 0u);
    EXPECT_EQ(ZelCopyPowerblocks("Sub$Attendant"), 0);
    // One block is named with its page and the other without; both forms have to be accepted.
    EXPECT_EQ(ZelCopyPowerblocks("Menu1"), 0);
    EXPECT_EQ(ZelAddSymToClipboard("Sub"), 0);
    EXPECT_EQ(ZelCanIPaste(1), 1);
    EXPECT_EQ(ZelCanIPaste(0), 0);

    ZelHandleType target = ZelAddProgram(m_designer.Handle(), 0);
    ASSERT_NE(target, 0u);
    // The new program is current now. It gets its own "Sub" on purpose, so that the copied page
    // meets a name already taken.
    ASSERT_NE(ZelCreatePage("Main", 1, 0), 0u);
    ASSERT_NE(ZelCreatePage("Sub", 1, 0), 0u);
    {
        TIListImp<TClipInfo> conflicts;
        ASSERT_EQ(ZelGetAllNameConflicts(&conflicts), 1);
        TIListIteratorImp<TClipInfo> i(conflicts);
        ASSERT_STREQ(i.Current()->Name, "Sub");
        // Current() returns a pointer to the list's item, so the new name is written into the item
        // itself. The list is gone before the name is asked for below, which shows that the
        // library has kept the choice.
        std::strcpy(i.Current()->NewName, "Sub2");
    }
    char name[32];
    EXPECT_EQ(ZelWhatIsNewName("Sub", name, sizeof name), 0);
    EXPECT_STREQ(name, "Sub2");
    EXPECT_EQ(ZelIsSuperBeingPasted("Sub"), 1);
    // The page must stand under its new name before the paste, which puts the blocks on it.
    ASSERT_NE(ZelCreatePage("Sub2", 1, 0), 0u);
    EXPECT_EQ(ZelPastePowerblocks(0, 0), 0);
    ZelHandleType pasted = ZelFindPowerBlock("Sub2$Attendant", 1, 0);
    ASSERT_NE(pasted, 0u);
    // The goto between the two copied blocks must lead to the pasted "Menu1" on the new page, not
    // back to the block it was copied from.
    EXPECT_EQ(ZelGetGotoConnection(pasted, 0), ZelFindPowerBlock("Sub2$Menu1", 1, 0));
    EXPECT_EQ(ZelGetNumPBs(), 2);
    ZelRemoveProgram(target);
    // Removing the target takes away the current program, so the first is activated again before
    // the clipboard is cleared and checked.
    ZelActivateProgram(m_program);
    EXPECT_EQ(ZelEmptyClipboard(), 0);
    EXPECT_EQ(ZelCanIPaste(1), 0);
}

}  // namespace

TEST_F(InterfaceTest, AProgramSavedAndReadBackThroughTheExports)
{
    ZelHandleType sub = ZelCreatePage("Sub", 1, 0);
    ASSERT_NE(sub, 0u);
    ZelHandleType menu = Block(408, "Menu1");
    ZelActivatePage(m_main);
    ZelHandleType transfer = Block(394, "Attendant");
    ASSERT_EQ(ZelAddVariable("Extension", 6, 10, 3, 1, 0), 0);
    ASSERT_EQ(ZelSetPowerBlockEntry(transfer, "Extension number for transfer", "Extension"), 0);
    // The target is on another page, so the saved file has to carry a goto across pages.
    ASSERT_EQ(ZelCreateGoto(transfer, "Sub$Menu1", 0), 0);
    (void)menu;

    ZelHandleType second = SaveAndReadIntoNewProgram();
    ASSERT_NE(second, 0u);
    EXPECT_EQ(ZelGetNumPBs(), 2);
    ZelHandleType read = ZelFindPowerBlock("Attendant", 0, 0);
    ASSERT_NE(read, 0u);
    // The connection is compared with a lookup in the program just read, since handles from the
    // first program say nothing about the second.
    EXPECT_EQ(ZelGetGotoConnection(read, 0), ZelFindPowerBlock("Sub$Menu1", 1, 0));
    char text[64] = {};
    ASSERT_NE(ZelGetPowerBlockEntry(read, "Extension number for transfer", text, sizeof text), nullptr);
    EXPECT_STREQ(text, "Extension");
    ASSERT_NE(ZelGetVariableInfo("Extension", 0), nullptr);
    // The reference from the block's entry has to be counted again on reading, giving 1 and
    // neither 0 nor 2.
    EXPECT_EQ(ZelGetVariableInfo("Extension", 0)->RefCnt, 1);
    ZelRemoveProgram(second);
}

// The designer adds a voice item with a zeroed segment record of its own heap
// whose comment is the description, and frees both right after the call: the
// library keeps its own copy, also through a save and a read.
TEST_F(InterfaceTest, AVoiceItemAddedWithTheDesignersSegment)
{
    auto* segment = static_cast<ZelVoiceSegmentRecord*>(std::calloc(1, sizeof(ZelVoiceSegmentRecord)));
    ASSERT_NE(segment, nullptr);
    segment->Comment = _strdup("Opening hours, in full~");
    ZelHandleType item = 0;
    // The handle comes back through the first argument, as the lookup after the frees confirms.
    ASSERT_TRUE(ZelAddSymbol(item, "Hours", 35, 1, 42, 1, 0, segment));
    std::free(const_cast<char*>(segment->Comment));
    std::free(segment);
    EXPECT_EQ(ZelFindSymbol("Hours"), item);

    ZelHandleType second = SaveAndReadIntoNewProgram();
    ASSERT_NE(second, 0u);
    for (ZelHandleType program : {m_program, second}) {
        SCOPED_TRACE(program == m_program ? "added" : "read back");
        // Symbols are looked up by name in the current program, so each program is activated
        // before its turn.
        ZelActivateProgram(program);
        ZelHandleType found = ZelFindSymbol("Hours");
        ASSERT_NE(found, 0u);
        ASSERT_EQ(ZelGetVoiceSegmentCount(found), 1);
        ZelVoiceSegmentInfo info;
        ASSERT_EQ(ZelGetVoiceSegment(found, 0, &info), 0);
        // The zeroed record carried nothing but the comment, so the other fields must still be 0
        // after the copy and after the read.
        EXPECT_EQ(info.Media, 0);
        EXPECT_EQ(info.ItemCount, 0);
        EXPECT_STREQ(info.Comment, "Opening hours, in full~");
    }
    ZelRemoveProgram(second);
}

// The designer's item records keep a symbol's number and reference count in
// step with the item: both are read and set, the number survives a save and
// a read, and a count is never set below 0.
TEST_F(InterfaceTest, AnItemSymbolsNumberAndCountAreReadAndSet)
{
    ZelVoiceSegmentRecord segment = {};
    ZelHandleType item = 0;
    ASSERT_TRUE(ZelAddSymbol(item, "Menu", 35, 1, 7, 1, 0, &segment));
    ZelSymbolState state{};
    ASSERT_EQ(ZelGetSymbolState(item, &state), 0);
    EXPECT_EQ(state.Type, 35);
    EXPECT_EQ(state.Number, 7);
    EXPECT_EQ(state.NotInCode, 0);
    EXPECT_EQ(ZelSetSymbolNumber(item, 3000), 0);
    EXPECT_EQ(ZelSetSymbolRefCount(item, 3), 0);
    ASSERT_EQ(ZelGetSymbolState(item, &state), 0);
    EXPECT_EQ(state.Number, 3000);
    EXPECT_EQ(state.RefCnt, 3);
    // The call reports success and stores 0: a negative count is raised to the limit, not refused.
    EXPECT_EQ(ZelSetSymbolRefCount(item, -1), 0);
    ASSERT_EQ(ZelGetSymbolState(item, &state), 0);
    EXPECT_EQ(state.RefCnt, 0);

    ZelHandleType second = SaveAndReadIntoNewProgram();
    ASSERT_NE(second, 0u);
    ZelActivateProgram(second);
    // The symbol is looked up again by name because the program that was read has its own handles.
    ASSERT_EQ(ZelGetSymbolState(ZelFindSymbol("Menu"), &state), 0);
    EXPECT_EQ(state.Number, 3000);
    // The first program is made current before the second goes, so the deletion by name below acts
    // on the symbol behind item.
    ZelActivateProgram(m_program);
    ZelRemoveProgram(second);

    // A deleted symbol, or no handle, is no symbol.
    ASSERT_TRUE(ZelDeleteSymbol("Menu", 35));
    // The handle was valid until the deletion; afterwards it must be recognised as stale and give
    // the same -9 as a handle of 0.
    EXPECT_EQ(ZelGetSymbolState(item, &state), -9);
    EXPECT_EQ(ZelSetSymbolNumber(0, 1), -9);
    EXPECT_EQ(ZelSetSymbolRefCount(0, 1), -9);
}

// A used restriction/permission list: its data block, number and reference
// count read and written through the designer's two exports, kept through a
// save and a read; other symbols and deleted ones are not lists.
TEST_F(InterfaceTest, AUsedListSymbolIsReadAndWrittenThroughItsExports)
{
    // The first number comes back as ListId and the second as Count. The 7 among the arguments
    // below is the symbol's own number, which is returned separately.
    const int32_t data[2] = {7, 1};
    ZelHandleType list = 0;
    ASSERT_TRUE(ZelAddSymbol(list, "RP7", 21, 1, 7, 1, 0, data));
    ZelResPermInfo info{};
    ASSERT_EQ(ZelGetResPermSymbol(list, &info), 0);
    EXPECT_EQ(info.ListId, 7);
    EXPECT_EQ(info.Count, 1);
    EXPECT_EQ(info.Number, 7);
    EXPECT_EQ(info.RefCnt, 0);
    EXPECT_EQ(info.HasData, 1);
    // The record just read is changed and written back whole, so the fields left alone return with
    // the values they had.
    info.Count = 3;
    info.RefCnt = 3;
    ASSERT_EQ(ZelSetResPermSymbol(list, &info), 0);

    ZelHandleType second = SaveAndReadIntoNewProgram();
    ASSERT_NE(second, 0u);
    for (ZelHandleType program : {m_program, second}) {
        SCOPED_TRACE(program == m_program ? "written" : "read back");
        ZelActivateProgram(program);
        ZelHandleType found = ZelFindSymbol("RP7");
        ASSERT_NE(found, 0u);
        ZelResPermInfo back{};
        ASSERT_EQ(ZelGetResPermSymbol(found, &back), 0);
        EXPECT_EQ(back.ListId, 7);
        EXPECT_EQ(back.Count, 3);
        EXPECT_EQ(back.Number, 7);
        EXPECT_EQ(back.HasData, 1);
    }
    ZelRemoveProgram(second);
    // The loop ended on the second program, which is now removed; the calls below need the first
    // one as current.
    ZelActivateProgram(m_program);

    ZelHandleType other = 0;
    // A symbol of type 35 is found but is no list, so the list export must refuse it with -9 just
    // as it refuses a missing handle.
    ASSERT_TRUE(ZelAddSymbol(other, "Hours", 35, 1, 42, 1, 0, nullptr));
    EXPECT_EQ(ZelGetResPermSymbol(other, &info), -9);
    EXPECT_EQ(ZelSetResPermSymbol(0, &info), -9);
    // The count was raised to 3 above and goes back to 0 before the symbol is deleted.
    info.RefCnt = 0;
    ASSERT_EQ(ZelSetResPermSymbol(list, &info), 0);
    ASSERT_TRUE(ZelDeleteSymbol("RP7", 21));
    EXPECT_EQ(ZelFindSymbol("RP7"), 0u);
    EXPECT_EQ(ZelGetResPermSymbol(list, &info), -9);
}

namespace {

// The control ids of an extended dialog template.
std::set<int> TemplateControlIds(const unsigned char* p)
{
    // Words are put together from bytes, low byte first, so reading does not depend on alignment.
    auto word = [&](size_t at) { return static_cast<unsigned>(p[at] | (p[at + 1] << 8)); };
    // A name or an ordinal: its length in bytes.
    auto skipNameOrOrdinal = [&](size_t at) {
        // Returns the offset just past the field. An ordinal is 0xFFFF and one more word, 4 bytes
        // in all; a name is 16-bit characters up to a zero word, so an empty one takes 2 bytes.
        if (word(at) == 0xFFFF)
            return at + 4;
        while (word(at) != 0)
            at += 2;
        return at + 2;
    };
    std::set<int> ids;
    // Version 1 followed by 0xFFFF marks the extended format. For any other template the set stays
    // empty, and the caller's check then fails for each id.
    if (word(0) != 1 || word(2) != 0xFFFF)
        return ids;
    // The top byte is widened before the shift, since shifting it as an int could run into the
    // sign bit.
    const DWORD style = p[12] | (p[13] << 8) | (p[14] << 16) | (static_cast<DWORD>(p[15]) << 24);
    const unsigned count = word(16);
    // The fixed header is 26 bytes: two words, three double words, the control count and four
    // words of position and size.
    size_t at = 26;
    at = skipNameOrOrdinal(at);  // menu
    at = skipNameOrOrdinal(at);  // class
    at = skipNameOrOrdinal(at);  // title
    // The font part is there only with this style bit. Point size, weight, italic and character
    // set take 6 bytes and the typeface name follows.
    if ((style & DS_SETFONT) != 0)
        at = skipNameOrOrdinal(at + 6);
    for (unsigned i = 0; i < count; ++i) {
        // Each control record starts on a multiple of 4 from the start of the template: 27 moves
        // up to 28, and 28 stays.
        at = (at + 3) & ~static_cast<size_t>(3);
        // The id follows three double words and four words, 12 + 8 = 20 bytes, and the class field
        // begins at 24.
        const int id = static_cast<int>(p[at + 20] | (p[at + 21] << 8) | (p[at + 22] << 16) | (p[at + 23] << 24));
        ids.insert(id);
        at = skipNameOrOrdinal(at + 24);  // class
        at = skipNameOrOrdinal(at);       // title
        at += 2 + word(at);               // creation data
    }
    return ids;
}

std::set<int> Ids(std::initializer_list<std::pair<int, int>> ranges)
{
    // Both ends of a range count: {401, 406} gives six ids and {9, 9} gives one.
    std::set<int> ids;
    for (const auto& r : ranges)
        for (int id = r.first; id <= r.second; ++id)
            ids.insert(id);
    return ids;
}

}  // namespace

// The library holds the fixed-layout forms' templates with every control id
// their code binds.
TEST(InterfaceTemplateTest, FixedLayoutFormsHaveTheirTemplatesAndIds)
{
    // The test links against the library, so it is already loaded. GetModuleHandleA adds no
    // reference, and there is nothing to free.
    HMODULE model = GetModuleHandleA("qvmodel.dll");
    ASSERT_NE(model, nullptr);
    const struct {
        const char* name;
        std::set<int> ids;
    } cases[] = {
        {"DIALOG_MSG", Ids({{1, 2}, {9, 9}, {156, 163}})},
        {"DIALOG_MENUFORM", Ids({{1, 2}, {9, 9}, {401, 441}})},
        {"DIALOG_ENTRY", Ids({{1, 2}, {9, 9}, {401, 438}})},
        {"DIALOG_RMAILPARMS", Ids({{1, 2}, {401, 516}, {545, 548}, {578, 580}})},
        {"DIALOG_RAMAILPARM", Ids({{1, 2}, {545, 548}, {578, 582}, {608, 609}})},
        {"DIALOG_DELAYSEQUENCE", Ids({{1, 2}, {401, 406}, {601, 613}})},
        {"DIALOG_ERRDELAYSEQUENCE", Ids({{1, 2}, {401, 406}, {601, 607}})},
        {"DIALOG_BUILD_OPTS", Ids({{1, 2}, {441, 443}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resource type 5 is RT_DIALOG. The locked data stays valid for as long as the module is
        // loaded.
        HRSRC found = FindResourceA(model, c.name, MAKEINTRESOURCEA(5));
        ASSERT_NE(found, nullptr);
        const auto* p = static_cast<const unsigned char*>(LockResource(LoadResource(model, found)));
        ASSERT_NE(p, nullptr);
        const std::set<int> ids = TemplateControlIds(p);
        // The check runs one way: each listed id must be in the template, while extra controls in
        // the template are allowed.
        for (int id : c.ids)
            EXPECT_EQ(ids.count(id), 1u) << id;
    }
}
