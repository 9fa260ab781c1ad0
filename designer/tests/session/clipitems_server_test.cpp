// Voice and fax items copied through the session's clip application from
// one application into another against the program's own server: the
// resolver's names and IDs taken, the target's multimedia file given the
// copied records, nothing pasted back into the source, and a transfer
// refused by the server stopping the paste.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "itemfixture.h"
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

    void Rename(const char* lpszName, int nMedia, int nId, const char* lpszNewName, int nNewId)
    {
        TClipInfo entry{};
        lstrcpynA(entry.Name, lpszName, sizeof entry.Name);
        entry.Kind = 3;
        entry.SentenceNumber = nId;
        entry.SentenceMedia = nMedia;
        lstrcpynA(entry.NewName, lpszNewName, sizeof entry.NewName);
        entry.Reserved1 = nNewId;
        entries.push_back(entry);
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

    // A transfer the server refuses stops the paste with its message.
    DecidedResolver again;
    again.Rename("Greeting", 0, 12, "Greeting2", 16);
    again.Rename("Menu", 0, 13, "Menu1", 17);
    ASSERT_TRUE(sessionserver::Control({"ARM", "WRITE", "1", "code", "60657"}));
    EXPECT_EQ(session->PasteVoiceItems(&again), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Server disk is full. Server will not perform any operation"});
    EXPECT_EQ(Listed(*pTarget, false), "12 Greeting ();13 Menu ();15 Greeting1 (Hello);");
    EXPECT_EQ(ZelFindSymbol("Greeting2"), 0u);
}

}  // namespace
