// Blocks and their voice items pasted through the page editor from one
// application into another against the program's own server, with the
// server dropping a transfer part way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "itemfixture.h"
#include "objects/icons.h"
#include "session/itemrec.h"

namespace {

const int kAnnouncement = 393;
const WORD kVoiceItemField = 28011;

using ClipPasteServerTest = itemtest::ItemServerTest;

// An Announcement block on the page that plays voice item nItem.
PowerBlock* AddAnnouncement(EditorFrame& rFrame, Page& rPage, const char* lpszName, int nItem)
{
    PowerBlockIcon* pIcon = rFrame.GetBlockPalette().FindPowerBlockIcon(kAnnouncement);
    if (pIcon == nullptr)
        return nullptr;
    int error = 0;
    auto* pBlock = new PowerBlock(&rPage, lpszName, pIcon->GetInfo(), pIcon, 100, 100, &error, 0, 0, nullptr);
    rPage.AddPowerBlock(pBlock);
    QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), kAnnouncement);
    QvFieldValue(kVoiceItemField, &record).AssignInt16(static_cast<short>(nItem));
    record.SetModified();
    record.VerifyAndApply();
    record.AddItemRefs();
    return pBlock;
}

// Each voice item copy is one record modify, one directory write of its
// own: the second such operation of the paste is the second item's
// transfer, dropped with no answer. The item before it stays pasted in
// model and server, and the blocks stay out.
TEST_F(ClipPasteServerTest, ATransferDroppedOnTheSecondOfThreeItemsStopsThePaste)
{
    ClipboardProgram clip(*frame);
    frame->clipboardProgram = &clip;
    QvUserApp* pSource = Open("Drop Source|2014|1");
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(AddItem(*pSource, false, "Greeting", 12, "Hello"), 0);
    ASSERT_EQ(AddItem(*pSource, false, "Menu", 13), 0);
    ASSERT_EQ(AddItem(*pSource, false, "Goodbye", 14), 0);
    Page* pSourceMain = pSource->GetProgram()->GetMainPage();
    PowerBlock* pBlock = AddAnnouncement(*frame, *pSourceMain, "SayHi", 12);
    ASSERT_NE(pBlock, nullptr);
    List selection;
    selection.ownsElements(false);
    selection.add(*pBlock);
    clip.Empty();
    session->SetBlockClip();
    ASSERT_EQ(clip.CopyPowerBlocks(selection, pSourceMain), 0);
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
    EXPECT_EQ(Listed(*pTarget, false), "12 Greeting (Hello);");
    EXPECT_TRUE(Stored(*pTarget, 12));
    EXPECT_FALSE(Stored(*pTarget, 14));
    EXPECT_EQ(pTarget->GetProgram()->GetMainPage()->FindPowerBlock("SayHi"), nullptr);
    frame->clipboardProgram = nullptr;
    clip.Empty();
}

}  // namespace
