// Voice and fax items copied through the session's clip application from
// one application into another against the program's own server: the
// resolver's names and IDs taken, the target's multimedia file given the
// copied records, nothing pasted back into the source, and a transfer
// refused by the server stopping the paste.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "dialogs/conflictids.h"
#include "editor/clipprog.h"
#include "editor/editchild.h"
#include "itemfixture.h"
#include "objects/icons.h"
#include "session/conflict.h"
#include "session/itemrec.h"

namespace {

// A resolution already decided: the entries as the conflict dialogs leave
// them.
class DecidedResolver : public QvConflictResolver {
public:
    int GetCount() const override { return static_cast<int>(entries.size()); }
    TClipInfo* GetAt(int nIndex) const override { return const_cast<TClipInfo*>(&entries[nIndex]); }
    int Resolve() override { return 1; }

    TClipInfo& Add(const char* lpszName, int nMedia, int nId)
    {
        TClipInfo entry{};
        lstrcpynA(entry.Name, lpszName, sizeof entry.Name);
        entry.Kind = 3;
        entry.SentenceNumber = nId;
        entry.SentenceMedia = nMedia;
        entry.Reserved1 = -1;
        entries.push_back(entry);
        return entries.back();
    }
    void Rename(const char* lpszName, int nMedia, int nId, const char* lpszNewName, int nNewId)
    {
        TClipInfo& entry = Add(lpszName, nMedia, nId);
        lstrcpynA(entry.NewName, lpszNewName, sizeof entry.NewName);
        entry.Reserved1 = nNewId;
    }

    std::vector<TClipInfo> entries;
};

using ClipItemsServerTest = itemtest::ItemServerTest;

TEST_F(ClipItemsServerTest, ItemsArePastedUnderTheResolversNamesAndIds)
{
    QvUserApp* pSource = Open("Copy Source|2010|1");
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(AddItem(*pSource, false, "Greeting", 12, "Hello"), 0);
    ASSERT_EQ(AddItem(*pSource, false, "Menu", 13), 0);
    ASSERT_EQ(AddItem(*pSource, true, "Form", 3, "The form", "Thanks"), 0);
    EXPECT_EQ(session->CopyVoiceItemById(12, 1, 0), 0);
    EXPECT_EQ(session->CopyVoiceItemById(13, 0, 0), 0);
    EXPECT_EQ(session->CopyFaxItemById(3, 0, 0), 0);
    EXPECT_EQ(session->CopyVoiceItemById(99, 0, 0), 0) << "an ID without an item copies nothing";
    EXPECT_FALSE(session->IsVoiceClipEmpty());
    EXPECT_FALSE(session->IsFaxClipEmpty());
    EXPECT_TRUE(session->FindClipItem(0, 12, nullptr));
    EXPECT_TRUE(session->FindClipItem(0, 0, "Menu"));
    EXPECT_TRUE(session->FindClipItem(-1, 0, "Form"));
    EXPECT_FALSE(session->FindClipItem(3, 12, nullptr)) << "fax IDs apart";
    EXPECT_FALSE(session->FindClipItem(0, 0, ""));

    // Back into their own application nothing is pasted.
    EXPECT_TRUE(session->IsClipFromActiveApp());
    EXPECT_EQ(session->PasteVoiceItems(nullptr), 0);
    EXPECT_EQ(Listed(*pSource, false), "12 Greeting (Hello);13 Menu ();");

    QvUserApp* pTarget = Open("Copy Target|2011|1");
    ASSERT_NE(pTarget, nullptr);
    ASSERT_EQ(AddItem(*pTarget, false, "Greeting", 12), 0);
    EXPECT_FALSE(session->IsClipFromActiveApp());
    DecidedResolver resolver;
    resolver.Rename("Greeting", 0, 12, "Greeting1", 15);
    boxes.clear();
    EXPECT_EQ(session->PasteVoiceItems(&resolver), 0);
    EXPECT_EQ(session->PasteFaxItems(&resolver), 0);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Listed(*pTarget, false), "12 Greeting ();13 Menu ();15 Greeting1 (Hello);");
    EXPECT_NE(ZelFindSymbol("Greeting1"), 0u);
    EXPECT_NE(pTarget->FindItem(true, 3), nullptr);
    for (int nRecord : {13, 15})
        EXPECT_TRUE(Stored(*pTarget, nRecord)) << nRecord;

    // Replace puts the clipped item over the target's own of that ID; Use
    // Existing leaves the target's.
    DecidedResolver decided;
    decided.Add("Greeting", 0, 12).FromOtherPage = 1;
    decided.Add("Menu", 0, 13).UseExisting = 1;
    EXPECT_EQ(session->PasteVoiceItems(&decided), 0);
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Listed(*pTarget, false), "12 Greeting (Hello);13 Menu ();15 Greeting1 (Hello);");

    // A transfer the server refuses stops the paste with its message.
    DecidedResolver again;
    again.Rename("Greeting", 0, 12, "Greeting2", 16);
    again.Rename("Menu", 0, 13, "Menu1", 17);
    ASSERT_TRUE(sessionserver::Control({"ARM", "WRITE", "1", "code", "60657"}));
    EXPECT_EQ(session->PasteVoiceItems(&again), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Server disk is full. Server will not perform any operation"});
    EXPECT_EQ(Listed(*pTarget, false), "12 Greeting (Hello);13 Menu ();15 Greeting1 (Hello);");
    EXPECT_EQ(ZelFindSymbol("Greeting2"), 0u);

    // A name the target has under another ID, which the program would
    // refuse: the paste stops with the message that says so, and the server
    // is given no record without an item.
    DecidedResolver taken;
    taken.Rename("Greeting", 0, 12, "Menu", 18);
    boxes.clear();
    EXPECT_EQ(session->PasteVoiceItems(&taken), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"The specified voice item name is either invalid or currently in use."});
    EXPECT_EQ(Listed(*pTarget, false), "12 Greeting (Hello);13 Menu ();15 Greeting1 (Hello);");
    EXPECT_FALSE(Stored(*pTarget, 18));
}

// A block that plays a voice item, copied and pasted from one application
// into another whose item of that name has another ID and whose item of
// that ID has another name: the conflict dialog proposes the next free name
// and ID (the End block that came along is not asked about), and the pasted block names the item
// under its new ID in the target, which holds the item in model and server.
TEST_F(ClipItemsServerTest, ABlockAndItsItemArePastedThroughTheConflictDialog)
{
    const int kAnnouncement = 393;
    const WORD kVoiceItemField = 28011;
    ClipboardProgram clip(*frame);
    frame->clipboardProgram = &clip;
    QvUserApp* pSource = Open("Paste Source|2012|1");
    ASSERT_NE(pSource, nullptr);
    ASSERT_EQ(AddItem(*pSource, false, "Greeting", 12, "Hello"), 0);
    Page* pSourceMain = pSource->GetProgram()->GetMainPage();
    PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(kAnnouncement);
    ASSERT_NE(pIcon, nullptr);
    int error = 0;
    auto* pBlock = new PowerBlock(pSourceMain, "SayHi", pIcon->GetInfo(), pIcon, 100, 100, &error, 0, 0, nullptr);
    pSourceMain->AddPowerBlock(pBlock);
    {
        QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), kAnnouncement);
        QvFieldValue(kVoiceItemField, &record).AssignInt16(12);
        record.SetModified();
        record.VerifyAndApply();
        record.AddItemRefs();
    }
    // The frame's Copy: the clipboard emptied, the session told, the block
    // copied with its item.
    List selection;
    selection.ownsElements(false);
    selection.add(*pBlock);
    clip.Empty();
    session->SetBlockClip();
    ASSERT_EQ(clip.CopyPowerBlocks(selection, pSourceMain), 0);
    EXPECT_TRUE(session->FindClipItem(0, 12, nullptr));

    QvUserApp* pTarget = Open("Paste Target|2013|1");
    ASSERT_NE(pTarget, nullptr);
    ASSERT_EQ(AddItem(*pTarget, false, "Greeting", 1), 0);
    ASSERT_EQ(AddItem(*pTarget, false, "Other", 12), 0);
    EditChild* pEditor = frame->windows.back()->FindPane<EditChild>();
    ASSERT_NE(pEditor, nullptr);
    std::vector<std::string> proposed;
    onWindow = [&](HWND h, const qvtest::BoxRecord& record) -> int {
        if (record.caption.find("conflict (") == std::string::npos)
            return 0;
        proposed.push_back(record.caption + " " + qvtest::DialogDriver::WindowText(GetDlgItem(h, IDC_CONFLICT_PROPOSED_NAME)) +
                           " " + qvtest::DialogDriver::WindowText(GetDlgItem(h, IDC_CONFLICT_PROPOSED_ID)));
        return IDOK;
    };
    boxes.clear();
    EXPECT_EQ(pEditor->PasteAt({300, 300}, 1), 0);
    EXPECT_EQ(proposed, std::vector<std::string>{"Voice item conflict (1 of 2) Greeting1 2"});
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Listed(*pTarget, false), "1 Greeting ();2 Greeting1 (Hello);12 Other ();");
    EXPECT_TRUE(Stored(*pTarget, 2));
    PowerBlock* pPasted = pTarget->GetProgram()->GetMainPage()->FindPowerBlock("SayHi");
    ASSERT_NE(pPasted, nullptr);
    QvSoftRecPBV pasted(pPasted->RecordID(), pPasted, pPasted->GetHandle(), kAnnouncement);
    EXPECT_EQ(QvFieldValue(kVoiceItemField, &pasted).AsInt32(), 2);
    frame->clipboardProgram = nullptr;
    clip.Empty();
}

}  // namespace
