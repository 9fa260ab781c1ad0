// Blocks pasted through the page editor from one application into another
// against the program's own server, with what they use (voice and fax
// items, a restriction/permission list, an imported application) and the
// real conflict dialogs; then back into their own application; and the
// server dropping an item's transfer part way.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "dialogs/conflictids.h"
#include "itemfixture.h"
#include "objects/icons.h"
#include "session/itemrec.h"
#include "session/resperm.h"

namespace {

const int kAnnouncement = 393;
const int kFaxSelect = 413;
const int kThruDial = 405;
const WORD kVoiceItemField = 28011;
const WORD kFaxItemField = 28031;
const WORD kThruDialList = 28026;

using Rows = std::vector<std::vector<std::string>>;

Rows StoredUses(long nId)
{
    return sessionserver::Newest("(&(objectclass=APPRPL)(customerid=1)(apprplid=" + std::to_string(nId) + "))",
                                 {"rplid", "count"});
}

Rows StoredImports(long nId)
{
    return sessionserver::Newest("(&(objectclass=APPIMP)(customerid=1)(appimpid=" + std::to_string(nId) + "))",
                                 {"impedappid"});
}

long ListCount(QvUserApp& rApp, long nList)
{
    QvResPermItem* pUse = rApp.FindResPermUse(nList);
    return pUse != nullptr ? pUse->GetCount() : 0;
}

// A block of the type placed on the page with the field set, its items and
// list counted as its property sheet's OK counts them.
PowerBlock* PlaceBlock(PowerBlockIcon* pIcon, Page& rPage, const char* lpszName, int y, WORD wField = 0,
                       long nValue = 0, bool bShort = true)
{
    if (pIcon == nullptr)
        return nullptr;
    rPage.Activate();
    int error = 0;
    auto* pBlock = new PowerBlock(&rPage, lpszName, pIcon->GetInfo(), pIcon, 100, y, &error, 0, 0, nullptr);
    rPage.AddPowerBlock(pBlock);
    if (wField == 0)
        return pBlock;
    QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), pBlock->GetType());
    if (bShort)
        QvFieldValue(wField, &record).AssignInt16(static_cast<short>(nValue));
    else
        QvFieldValue(wField, &record).AssignInt32(nValue);
    record.SetModified();
    record.VerifyAndApply();
    record.AddItemRefs();
    record.AddPermissionRefs();
    return pBlock;
}

// The number a pasted block's field holds, or -1 without the block.
long FieldOf(Page& rPage, const char* lpszBlock, WORD wField)
{
    PowerBlock* pBlock = rPage.FindPowerBlock(lpszBlock);
    if (pBlock == nullptr)
        return -1;
    QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), pBlock->GetType());
    return QvFieldValue(wField, &record).AsInt32();
}

using ClipPasteServerTest = itemtest::ClipItemServerTest;
using itemtest::CopyBlocks;

// Blocks using voice items 12 and 13, fax item 3, list 6 and an imported
// application copied from A into B, whose Greeting has another ID and whose
// ID 13 is another item's: the first conflict dialog proposes Greeting1
// under the lowest free ID and its "Change All" decides the rest.
// B then holds the items in model and server, the pasted blocks name their
// new IDs, B imports the application and counts list 6 once more. Pasted
// back into A, only the block names are asked about: no item is copied, no
// import added, list 6 is counted again, and the blocks name A's own items
// (not the IDs the paste into B gave them).
TEST_F(ClipPasteServerTest, BlocksWithTheirItemsListAndImportGoToAnotherApplicationAndBack)
{
    QvUserApp* pA = Open("Round Source|2016|1");
    ASSERT_NE(pA, nullptr);
    EditMDI* pWindowA = frame->windows.back();
    ASSERT_EQ(AddItem(*pA, false, "Greeting", 12, "Hello"), 0);
    ASSERT_EQ(AddItem(*pA, false, "Menu", 13), 0);
    ASSERT_EQ(AddItem(*pA, true, "Form", 3, "The form", "Thanks"), 0);
    QvUserApp library(frame, "");
    library.SetIdentity("Library", 1750, 2);
    ASSERT_EQ(pA->AddImport(library), 0);
    Program* pProgramA = pA->GetProgram();
    Page& mainA = *pProgramA->GetMainPage();
    ASSERT_FALSE(pProgramA->GetImportedGroups().isEmpty());
    auto& group = static_cast<GroupIcon&>(*pProgramA->GetImportedGroups().peekHead());
    Icons& palette = frame->GetBlockPalette();
    const std::vector<PowerBlock*> blocks = {
        PlaceBlock(palette.FindPowerBlockIcon(kAnnouncement), mainA, "SayMenu", 150, kVoiceItemField, 13),
        PlaceBlock(palette.FindPowerBlockIcon(kAnnouncement), mainA, "SayHi", 100, kVoiceItemField, 12),
        PlaceBlock(palette.FindPowerBlockIcon(kFaxSelect), mainA, "SendForm", 200, kFaxItemField, 3),
        PlaceBlock(palette.FindPowerBlockIcon(kThruDial), mainA, "Dial", 300, kThruDialList, 6, false),
        PlaceBlock(group.FindPowerBlockIcon("LIBRARY.1750"), mainA, "FromLibrary", 400),
    };
    for (PowerBlock* pBlock : blocks)
        ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(ListCount(*pA, 6), 1);
    ASSERT_EQ(CopyBlocks(*clip, *session, mainA, blocks), 0);

    QvUserApp* pB = Open("Round Target|2017|1");
    ASSERT_NE(pB, nullptr);
    ASSERT_EQ(AddItem(*pB, false, "Greeting", 1), 0);
    ASSERT_EQ(AddItem(*pB, false, "Other", 12), 0);
    ASSERT_EQ(AddItem(*pB, false, "Welcome", 13), 0);
    Page& mainB = *pB->GetProgram()->GetMainPage();
    ASSERT_NE(PlaceBlock(palette.FindPowerBlockIcon(kThruDial), mainB, "Before", 500, kThruDialList, 6, false),
              nullptr);
    ASSERT_EQ(ListCount(*pB, 6), 1);
    EditChild* pEditorB = frame->windows.back()->FindPane<EditChild>();
    ASSERT_NE(pEditorB, nullptr);
    std::vector<std::string> shown;
    onWindow = [&](HWND h, const qvtest::BoxRecord& record) -> int {
        if (record.caption.find("conflict (") == std::string::npos)
            return 0;
        shown.push_back(record.caption + " " + qvtest::DialogDriver::WindowText(GetDlgItem(h, IDC_CONFLICT_PROPOSED_NAME)) +
                        " " + qvtest::DialogDriver::WindowText(GetDlgItem(h, IDC_CONFLICT_PROPOSED_ID)));
        return IDC_CONFLICT_ALL;
    };
    boxes.clear();
    EXPECT_EQ(pEditorB->PasteAt({300, 300}, 1), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"Voice item conflict (1 of 3) Greeting1 2"});
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Listed(*pB, false), "1 Greeting ();2 Greeting1 (Hello);3 Menu ();12 Other ();13 Welcome ();");
    EXPECT_EQ(Listed(*pB, true), "3 Form (The form) [Thanks];");
    for (int nRecord : {2, 3, 10003, 20003})
        EXPECT_TRUE(Stored(*pB, nRecord)) << nRecord;
    EXPECT_EQ(FieldOf(mainB, "SayHi", kVoiceItemField), 2);
    EXPECT_EQ(FieldOf(mainB, "SayMenu", kVoiceItemField), 3);
    EXPECT_EQ(FieldOf(mainB, "SendForm", kFaxItemField), 3);
    EXPECT_EQ(FieldOf(mainB, "Dial", kThruDialList), 6);
    EXPECT_NE(mainB.FindPowerBlock("FromLibrary"), nullptr);
    EXPECT_EQ(pB->FindImport(1750), 0);
    EXPECT_EQ(StoredImports(2017), Rows{{"1750"}});
    EXPECT_EQ(ListCount(*pB, 6), 2);
    EXPECT_EQ(StoredUses(2017), (Rows{{"6", "2"}}));

    // Back into A.
    ::SendMessageA(frame->GetClientWindow()->GetHandle(), WM_MDIACTIVATE,
                   reinterpret_cast<WPARAM>(pWindowA->GetHandle()), 0);
    ASSERT_EQ(session->GetActiveUserApp(), pA);
    EXPECT_TRUE(session->IsClipFromActiveApp());
    EditChild* pEditorA = pWindowA->FindPane<EditChild>();
    ASSERT_NE(pEditorA, nullptr);
    shown.clear();
    boxes.clear();
    EXPECT_EQ(pEditorA->PasteAt({500, 300}, 1), 0);
    ASSERT_FALSE(shown.empty());
    for (const std::string& caption : shown)
        EXPECT_EQ(caption.find("item conflict"), std::string::npos) << caption;
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Listed(*pA, false), "12 Greeting (Hello);13 Menu ();");
    EXPECT_EQ(Listed(*pA, true), "3 Form (The form) [Thanks];");
    EXPECT_EQ(pA->GetImportCount(), 1);
    EXPECT_EQ(StoredImports(2016), Rows{{"1750"}});
    EXPECT_EQ(ListCount(*pA, 6), 2);
    EXPECT_EQ(StoredUses(2016), (Rows{{"6", "2"}}));
    EXPECT_EQ(FieldOf(mainA, "SayHi1", kVoiceItemField), 12);
    EXPECT_EQ(FieldOf(mainA, "SayMenu1", kVoiceItemField), 13);
    EXPECT_EQ(FieldOf(mainA, "SendForm1", kFaxItemField), 3);
}

// Three blocks whose items the target holds already under the same names
// and IDs: each is asked about in the identical-item dialog. Skip keeps the
// target's, Replace puts the clipped one over it, Change pastes it under a
// new name and ID the block then names; in another target "Replace All" on
// the first dialog decides the other two.
TEST_F(ClipPasteServerTest, IdenticalItemsAreSkippedReplacedOrChangedThroughTheirDialog)
{
    QvUserApp* pSource = Open("Same Source|2018|1");
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(AddItem(*pSource, false, "Greeting", 12, "From A"), 0);
    ASSERT_EQ(AddItem(*pSource, false, "Menu", 13, "From A"), 0);
    ASSERT_EQ(AddItem(*pSource, false, "Goodbye", 14, "From A"), 0);
    Page& main = *pSource->GetProgram()->GetMainPage();
    PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(kAnnouncement);
    // The model asks about the last copied first.
    const std::vector<PowerBlock*> blocks = {
        PlaceBlock(pIcon, main, "SayBye", 300, kVoiceItemField, 14),
        PlaceBlock(pIcon, main, "SayMenu", 200, kVoiceItemField, 13),
        PlaceBlock(pIcon, main, "SayHi", 100, kVoiceItemField, 12),
    };
    for (PowerBlock* pBlock : blocks)
        ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(CopyBlocks(*clip, *session, main, blocks), 0);

    struct Answer {
        int choice;
        int button;
    };
    std::deque<Answer> answers;
    std::vector<std::string> shown;
    onWindow = [&](HWND h, const qvtest::BoxRecord& record) -> int {
        if (record.caption.find("conflict (") == std::string::npos)
            return 0;
        shown.push_back(record.caption + " " + qvtest::DialogDriver::WindowText(GetDlgItem(h, IDC_CONFLICT_MESSAGE)));
        if (answers.empty())
            return IDCANCEL;
        const Answer answer = answers.front();
        answers.pop_front();
        SendMessageA(GetDlgItem(h, answer.choice), BM_CLICK, 0, 0);
        return answer.button;
    };
    const std::string kAsked = "The application already contains a voice item called '";
    for (const char* entry : {"Same Target|2019|1", "Same Again|2020|1"}) {
        SCOPED_TRACE(entry);
        const bool bAll = std::string(entry).find("Again") != std::string::npos;
        QvUserApp* pTarget = Open(entry);
        ASSERT_NE(pTarget, nullptr);
        ASSERT_EQ(AddItem(*pTarget, false, "Greeting", 12, "Own"), 0);
        ASSERT_EQ(AddItem(*pTarget, false, "Menu", 13, "Own"), 0);
        ASSERT_EQ(AddItem(*pTarget, false, "Goodbye", 14, "Own"), 0);
        EditChild* pEditor = frame->windows.back()->FindPane<EditChild>();
        ASSERT_NE(pEditor, nullptr);
        if (bAll)
            answers = {{IDC_CONFLICT_REPLACE, IDC_CONFLICT_ALL}};
        else
            answers = {{IDC_CONFLICT_SKIP, IDOK}, {IDC_CONFLICT_REPLACE, IDOK}, {IDC_CONFLICT_CHANGE, IDOK}};
        shown.clear();
        boxes.clear();
        EXPECT_EQ(pEditor->PasteAt({500, 300}, 1), 0);
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        Page& pasted = *pTarget->GetProgram()->GetMainPage();
        if (bAll) {
            EXPECT_EQ(shown, std::vector<std::string>{"Voice item conflict (1 of 4) " + kAsked + "Greeting' or with ID '12'"});
            EXPECT_EQ(Listed(*pTarget, false), "12 Greeting (From A);13 Menu (From A);14 Goodbye (From A);");
            EXPECT_EQ(FieldOf(pasted, "SayBye", kVoiceItemField), 14);
        } else {
            EXPECT_EQ(shown, (std::vector<std::string>{
                                 "Voice item conflict (1 of 4) " + kAsked + "Greeting' or with ID '12'",
                                 "Voice item conflict (2 of 4) " + kAsked + "Menu' or with ID '13'",
                                 "Voice item conflict (3 of 4) " + kAsked + "Goodbye' or with ID '14'",
                             }));
            EXPECT_EQ(Listed(*pTarget, false), "1 Goodbye1 (From A);12 Greeting (Own);13 Menu (From A);14 Goodbye (Own);");
            EXPECT_TRUE(Stored(*pTarget, 1));
            EXPECT_EQ(FieldOf(pasted, "SayBye", kVoiceItemField), 1);
        }
        EXPECT_EQ(FieldOf(pasted, "SayHi", kVoiceItemField), 12);
        EXPECT_EQ(FieldOf(pasted, "SayMenu", kVoiceItemField), 13);
    }
}

// Each voice item copy is one record modify, one directory write of its
// own: the second such operation of the paste is the second item's
// transfer, dropped with no answer after the record was written. The paste
// happens whole or not at all: the item before it goes from model and
// server again, the record without an item goes, and the blocks stay out.
TEST_F(ClipPasteServerTest, ATransferDroppedOnTheSecondOfThreeItemsStopsThePaste)
{
    QvUserApp* pSource = Open("Drop Source|2014|1");
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(AddItem(*pSource, false, "Greeting", 12, "Hello"), 0);
    ASSERT_EQ(AddItem(*pSource, false, "Menu", 13), 0);
    ASSERT_EQ(AddItem(*pSource, false, "Goodbye", 14), 0);
    Page* pSourceMain = pSource->GetProgram()->GetMainPage();
    PowerBlock* pBlock = PlaceBlock(frame->GetBlockPalette().FindPowerBlockIcon(kAnnouncement), *pSourceMain, "SayHi",
                                    100, kVoiceItemField, 12);
    ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(CopyBlocks(*clip, *session, *pSourceMain, {pBlock}), 0);
    ASSERT_EQ(session->CopyVoiceItemById(13, 0, 0), 0);
    ASSERT_EQ(session->CopyVoiceItemById(14, 0, 0), 0);

    QvUserApp* pTarget = Open("Drop Target|2015|1");
    ASSERT_NE(pTarget, nullptr);
    EditChild* pEditor = frame->windows.back()->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    ASSERT_TRUE(sessionserver::Control({"ARM", "WRITE", "2", "drop", "0"}));
    boxes.clear();
    EXPECT_EQ(pEditor->PasteAt({300, 300}, 1), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"The system could not add the voice item on the server.\nPlease check the "
                                              "connection to the server and try again."});
    EXPECT_EQ(Listed(*pTarget, false), "");
    EXPECT_FALSE(Stored(*pTarget, 12)) << "pasted before the failure, then taken out";
    pTarget->GetProgram()->Activate();
    EXPECT_EQ(ZelFindSymbol("Greeting"), 0u);
    EXPECT_FALSE(Stored(*pTarget, 13)) << "written before the answer was cut, then removed";
    EXPECT_FALSE(Stored(*pTarget, 14));
    EXPECT_EQ(pTarget->GetProgram()->GetMainPage()->FindPowerBlock("SayHi"), nullptr);
}


// A voice item and a fax item pasted with their blocks, the server dropping
// the fax item's transfer after the voice item was pasted: the paste ends
// with the fax item's message, and the voice item goes again, from model
// and server, with the blocks left out.
TEST_F(ClipPasteServerTest, AFaxItemDroppedAfterTheVoiceItemLeavesNeitherInTheTarget)
{
    QvUserApp* pSource = Open("Table Fax Source|2038|1");
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(AddItem(*pSource, false, "Hello", 5, "Source's"), 0);
    ASSERT_EQ(AddItem(*pSource, true, "Leaflet", 4, "Source's", "Sent"), 0);
    Page& sourceMain = *pSource->GetProgram()->GetMainPage();
    Icons& palette = frame->GetBlockPalette();
    const std::vector<PowerBlock*> blocks = {
        PlaceBlock(palette.FindPowerBlockIcon(kAnnouncement), sourceMain, "SayHello", 100, kVoiceItemField, 5),
        PlaceBlock(palette.FindPowerBlockIcon(kFaxSelect), sourceMain, "SendLeaflet", 200, kFaxItemField, 4),
    };
    for (PowerBlock* pBlock : blocks)
        ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(CopyBlocks(*clip, *session, sourceMain, blocks), 0);

    QvUserApp* pTarget = Open("Table Fax Drop|2037|1");
    ASSERT_NE(pTarget, nullptr);
    EditChild* pEditor = frame->windows.back()->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    Page& main = *pTarget->GetProgram()->GetMainPage();
    const int nBlocks = main.GetBlocks().getItemsInContainer();
    // The voice item's transfer is the first such operation, the fax
    // item's the second.
    ASSERT_TRUE(sessionserver::Control({"ARM", "WRITE", "2", "drop", "0"}));
    boxes.clear();
    EXPECT_EQ(pEditor->PasteAt({300, 300}, 1), 1);
    sessionserver::Control({"RELEASE"});
    EXPECT_EQ(boxes, std::vector<std::string>{"The system could not add the fax item on the server.\nPlease check the "
                                              "connection to the server and try again."});
    EXPECT_EQ(Listed(*pTarget, false), "");
    EXPECT_EQ(Listed(*pTarget, true), "");
    for (int nRecord : {5, 10004, 20004})
        EXPECT_FALSE(Stored(*pTarget, nRecord)) << nRecord;
    pTarget->GetProgram()->Activate();
    EXPECT_EQ(ZelFindSymbol("Hello"), 0u);
    EXPECT_EQ(ZelFindSymbol("Leaflet"), 0u);
    EXPECT_EQ(main.GetBlocks().getItemsInContainer(), nBlocks);

    // Pasted again, whole.
    boxes.clear();
    EXPECT_EQ(pEditor->PasteAt({300, 300}, 1), 0);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Listed(*pTarget, false), "5 Hello (Source's);");
    EXPECT_EQ(Listed(*pTarget, true), "4 Leaflet (Source's) [Sent];");
    EXPECT_EQ(FieldOf(main, "SayHello", kVoiceItemField), 5);
    EXPECT_EQ(FieldOf(main, "SendLeaflet", kFaxItemField), 4);
}

// The paste of a Menu block from one application into another, whose voice
// item Prompt the target holds in three ways: under the same name and ID,
// under the same name and another ID, or with another item at its ID; each
// with the conflict dialog's choices. The block plays Prompt as its
// greeting and as its no-response prompt, and Extra, which the target
// lacks, after an invalid response. First the server drops the last item
// the paste adds: the paste says so and leaves the target as it was, in its
// items, on the server and on its page. Pasted again, the target's blocks
// and items agree.
TEST_F(ClipPasteServerTest, AMenuBlocksItemsPasteWholeOrNotAtAllWhateverTheConflict)
{
    const int kMenu = 402;
    QvUserApp* pSource = Open("Table Source|2022|1");
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(AddItem(*pSource, false, "Prompt", 2, "Source's"), 0);
    ASSERT_EQ(AddItem(*pSource, false, "Extra", 20, "Source's"), 0);
    Page& sourceMain = *pSource->GetProgram()->GetMainPage();
    PowerBlock* pMenu = PlaceBlock(frame->GetBlockPalette().FindPowerBlockIcon(kMenu), sourceMain, "Ask", 100);
    ASSERT_NE(pMenu, nullptr);
    {
        QvSoftRecPBV record(pMenu->RecordID(), pMenu, pMenu->GetHandle(), pMenu->GetType());
        QvFieldValue(28001, &record).AssignInt16(2);
        QvFieldValue(28004, &record).AssignInt16(2);
        QvFieldValue(28007, &record).AssignInt16(20);
        record.SetModified();
        ASSERT_EQ(record.VerifyAndApply(), 1);
        record.AddItemRefs();
    }
    ASSERT_EQ(CopyBlocks(*clip, *session, sourceMain, {pMenu}), 0);

    enum Choice { Skip, Replace, Change, Typed };
    const struct {
        const char* target;
        const char* holds;  // the target's own Prompt-like item: name and ID
        int id;
        Choice choice;
        const char* asked;   // the conflict dialog's proposal: name and ID
        const char* listed;  // the target's voice items after the paste
        int played;          // the ID the pasted block plays as greeting and no-response prompt
        int adds;            // the items the paste adds (the last one dropped)
    } kRows[] = {
        {"Table Same Skip|2030|1", "Prompt", 2, Skip, "Prompt1 1",
         "2 Prompt (Own);20 Extra (Source's);", 2, 1},
        {"Table Same Replace|2031|1", "Prompt", 2, Replace, "Prompt1 1",
         "2 Prompt (Source's);20 Extra (Source's);", 2, 1},
        {"Table Same Change|2032|1", "Prompt", 2, Change, "Prompt1 1",
         "1 Prompt1 (Source's);2 Prompt (Own);20 Extra (Source's);", 1, 2},
        {"Table Name Change|2033|1", "Prompt", 7, Change, "Prompt1 2",
         "2 Prompt1 (Source's);7 Prompt (Own);20 Extra (Source's);", 2, 2},
        {"Table Name Typed|2034|1", "Prompt", 7, Typed, "Prompt1 2",
         "7 Prompt (Own);9 Mine (Source's);20 Extra (Source's);", 9, 2},
        {"Table Id Change|2035|1", "Other", 2, Change, "Prompt 1",
         "1 Prompt (Source's);2 Other (Own);20 Extra (Source's);", 1, 2},
        {"Table Id Typed|2036|1", "Other", 2, Typed, "Prompt 1",
         "2 Other (Own);9 Mine (Source's);20 Extra (Source's);", 9, 2},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.target);
        QvUserApp* pTarget = Open(row.target);
        ASSERT_NE(pTarget, nullptr);
        ASSERT_EQ(AddItem(*pTarget, false, row.holds, row.id, "Own"), 0);
        Page& main = *pTarget->GetProgram()->GetMainPage();
        EditChild* pEditor = frame->windows.back()->FindPane<EditChild>();
        ASSERT_NE(pEditor, nullptr);
        const std::string own = std::to_string(row.id) + " " + row.holds + " (Own);";
        const int nBlocks = main.GetBlocks().getItemsInContainer();
        std::vector<std::string> shown;
        onWindow = [&](HWND h, const qvtest::BoxRecord& record) -> int {
            if (record.caption.find("conflict (") == std::string::npos)
                return 0;
            if (record.caption.find("Voice item") == std::string::npos)
                return IDOK;
            shown.push_back(record.caption + " " +
                            qvtest::DialogDriver::WindowText(GetDlgItem(h, IDC_CONFLICT_PROPOSED_NAME)) + " " +
                            qvtest::DialogDriver::WindowText(GetDlgItem(h, IDC_CONFLICT_PROPOSED_ID)));
            const int choice = row.choice == Skip      ? IDC_CONFLICT_SKIP
                               : row.choice == Replace ? IDC_CONFLICT_REPLACE
                                                       : IDC_CONFLICT_CHANGE;
            if (GetDlgItem(h, choice) != nullptr)
                SendMessageA(GetDlgItem(h, choice), BM_CLICK, 0, 0);
            if (row.choice == Typed) {
                SendMessageA(GetDlgItem(h, IDC_CONFLICT_NEW), BM_CLICK, 0, 0);
                SetDlgItemTextA(h, IDC_CONFLICT_NEW_NAME, "Mine");
                SetDlgItemTextA(h, IDC_CONFLICT_NEW_ID, "9");
            }
            return IDOK;
        };

        // The server drops the last item the paste adds.
        ASSERT_TRUE(sessionserver::Control({"ARM", "WRITE", std::to_string(row.adds), "drop", "0"}));
        boxes.clear();
        EXPECT_EQ(pEditor->PasteAt({300, 300}, 1), 1);
        sessionserver::Control({"RELEASE"});
        EXPECT_EQ(boxes, std::vector<std::string>{"The system could not add the voice item on the server.\nPlease "
                                                  "check the connection to the server and try again."});
        EXPECT_EQ(Listed(*pTarget, false), own) << "nothing pasted stays";
        for (int nRecord : {1, 9, 20})
            EXPECT_FALSE(Stored(*pTarget, nRecord)) << nRecord;
        EXPECT_TRUE(Stored(*pTarget, row.id));
        EXPECT_EQ(main.GetBlocks().getItemsInContainer(), nBlocks);
        EXPECT_EQ(main.FindPowerBlock("Ask"), nullptr);
        pTarget->GetProgram()->Activate();
        EXPECT_EQ(ZelFindSymbol("Extra"), 0u);
        EXPECT_EQ(QvFieldValue(VI_IN_USE, pTarget->FindItem(false, row.id)).AsText(), CString("No"));

        // Pasted again, whole.
        shown.clear();
        boxes.clear();
        EXPECT_EQ(pEditor->PasteAt({300, 300}, 1), 0);
        EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
        // One dialog for Prompt, which the block names twice.
        ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0].substr(shown[0].find(") ") + 2), row.asked);
        EXPECT_EQ(Listed(*pTarget, false), row.listed);
        EXPECT_EQ(FieldOf(main, "Ask", 28001), row.played);
        EXPECT_EQ(FieldOf(main, "Ask", 28004), row.played);
        EXPECT_EQ(FieldOf(main, "Ask", 28007), 20);
        EXPECT_TRUE(Stored(*pTarget, row.played));
        EXPECT_TRUE(Stored(*pTarget, 20));
        EXPECT_EQ(QvFieldValue(VI_IN_USE, pTarget->FindItem(false, row.played)).AsText(), CString("Yes"));
        pTarget->GetProgram()->ClearModified();
    }
}

}  // namespace
