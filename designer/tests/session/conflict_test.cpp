// The paste-conflict resolution on programs of the real model: the rules
// that propose a free name and ID, and the two conflict dialogs driven by
// messages (their choices, the "All" buttons, the checks of typed names and
// IDs, Cancel and Help).
#include <gtest/gtest.h>
#include <owl/listimp.h>
#include <qvedit/qvedit.h>
#include <qvtest/screenshot.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/conflictids.h"
#include "editorfixture.h"
#include "objects/program.h"
#include "session/conflict.h"
#include "winhelp/helplog.h"
#include "qvtest/helprecorder.h"
#include "zelapi.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Entry picks between these by media: -1 gives a block, anything else a sentence. A page has a
// Kind of its own, which its test sets afterwards.
enum { KIND_BLOCK = 1, KIND_SENTENCE = 3 };

// The session's answers about the active application and the clip
// application, as a test sets them.
class TestContext : public QvConflictContext {
public:
    // IDs are kept per media, so voice 12 and fax 12 do not collide.
    bool IsItemIdInUse(int nMedia, int nId) override { return usedIds.count({nMedia, nId}) != 0; }
    // Media -1 asks by name and ignores the ID; any other media asks by ID and ignores the name. A
    // null name is never found.
    bool FindClipItem(int nMedia, int nId, const char* lpszName) override
    {
        if (nMedia == -1)
            return lpszName != nullptr && clipNames.count(lpszName) != 0;
        return clipIds.count({nMedia, nId}) != 0;
    }
    bool IsClipFromActiveApp() override { return fromActiveApp; }

    // Both ends are included. A last ID below the first adds nothing, which is how the rows with
    // usedUpTo 0 leave every ID free.
    void UseIds(int nMedia, int nFirst, int nLast)
    {
        for (int n = nFirst; n <= nLast; ++n)
            usedIds.insert({nMedia, n});
    }

    // Separate from the program's symbols: AddItem does not fill this set, so a test that needs an
    // item's ID to count as used must enter it here as well.
    std::set<std::pair<int, int>> usedIds;
    std::set<std::string> clipNames;
    std::set<std::pair<int, int>> clipIds;
    bool fromActiveApp = false;
};

// Builds an entry that nothing has been decided about: an empty NewName and a Reserved1 of -1 mean
// no new name and no new ID. The zeroed record provides the first, but -1 has to be set by hand.
// Blocks have no ID and keep the default.
TClipInfo Entry(const char* name, int media, int id = -1)
{
    TClipInfo entry{};
    lstrcpynA(entry.Name, name, sizeof entry.Name);
    entry.Kind = static_cast<int16_t>(media == -1 ? KIND_BLOCK : KIND_SENTENCE);
    entry.SentenceNumber = id;
    entry.Reserved1 = -1;
    entry.SentenceMedia = media;
    return entry;
}

std::string Text(HWND hDlg, int nId)
{
    return DialogDriver::WindowText(GetDlgItem(hDlg, nId));
}

bool Checked(HWND hDlg, int nId)
{
    return IsDlgButtonChecked(hDlg, nId) == BST_CHECKED;
}

bool Enabled(HWND hDlg, int nId)
{
    return IsWindowEnabled(GetDlgItem(hDlg, nId)) != FALSE;
}

// SendMessage returns only after the dialog has handled the click, so a test can check the
// controls on the next line. If the click opens a message box, the call returns only once that box
// is closed.
void Click(HWND hDlg, int nId)
{
    SendMessageA(GetDlgItem(hDlg, nId), BM_CLICK, 0, 0);
}

// Holds what a resolver works on: the active program, the session's answers and the list of
// entries. They are members so that they outlive the call to Resolver that connects them.
class ConflictTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the program would be created on a half-prepared editor.
        if (HasFatalFailure())
            return;
        NewTarget();
    }
    void TearDown() override
    {
        target.reset();
        EditorTest::TearDown();
    }

    // A fresh program, current in the model.
    void NewTarget()
    {
        // Released first because the argument of the next reset is evaluated before the old
        // pointer is dropped; otherwise two programs would exist at the same time.
        target.reset();
        target.reset(NewProgram());
        target->Activate();
    }
    // A voice (0) or fax (3) item of the target program.
    void AddItem(const char* name, int media, int id)
    {
        ZelVoiceSegmentRecord segment = {};
        segment.Media = static_cast<int16_t>(media);
        ZelHandleType hSymbol = 0;
        // ASSERT_TRUE leaves only AddItem. The test itself runs on, and the name in the message
        // tells which symbol failed.
        ASSERT_TRUE(ZelAddSymbol(hSymbol, name, 35, 1, id, 1, 0, &segment)) << name;
    }
    // The resolver over the entries, which the test keeps.
    std::unique_ptr<TConflictResolveObj> Resolver(std::vector<TClipInfo>& entries)
    {
        list = std::make_unique<TIListImp<TClipInfo>>();
        // The elements are addresses inside the caller's vector, so the list must not delete them.
        // The vector must not grow or go away while the resolver is in use.
        list->OwnsElements(false);
        for (TClipInfo& entry : entries)
            list->Add(&entry);
        return std::make_unique<TConflictResolveObj>(*list, context, frame->GetHandle());
    }
    // The texts of the message boxes the driver saw, in order.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        // Message boxes share the window class #32770 with ordinary dialogs, so the caption tells
        // them apart: whatever mentions a conflict is one of the dialogs under test.
        for (const BoxRecord& r : driver.Records())
            if (r.className == "#32770" && r.caption.find("conflict") == std::string::npos)
                texts.push_back(r.text);
        return texts;
    }
    // Counts by the start of the position in the caption, as in "Voice item conflict (2 of 3)".
    size_t DialogCount() const
    {
        size_t n = 0;
        for (const BoxRecord& r : driver.Records())
            n += r.caption.find("conflict (") != std::string::npos ? 1 : 0;
        return n;
    }

    TestContext context;
    std::unique_ptr<Program> target;
    std::unique_ptr<TIListImp<TClipInfo>> list;
};

// The new-name and new-ID rules, with the target's symbols, its used IDs
// and the clip application's items.
TEST_F(ConflictTest, ProposalsTakeTheFirstFreeNameAndId)
{
    // Thirty characters, the longest item name tried here. Its proposal may not grow, so the last
    // character gives way to the digit.
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD";
    // A trailing number is counted up and loses its leading zeros: Voice007 becomes Voice8.
    // Without one, counting starts at 1. 123456789012 does not fit 32 bits and still has to become
    // 123456789013. A candidate must be free in both the target and the clip: with IDs 1 and 2
    // used and 3 and 4 in the clip, the first free one is 5. With 1 to 3000 used no ID is left,
    // yet a name is still proposed.
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::string> taken;  // symbols of the target
        std::vector<std::string> clip;   // item names of the clip application
        int usedUpTo;                    // voice IDs 1..usedUpTo used in the target
        std::vector<int> clipIds;        // voice IDs of the clip application
        std::string expectedName;        // "" none proposed
        int expectedId;                  // -1 none proposed
    } cases[] = {
        {"plain name", "Greeting", {"Greeting"}, {}, 0, {}, "Greeting1", 1},
        {"trailing digit", "Greeting1", {"Greeting1"}, {}, 0, {}, "Greeting2", 1},
        {"leading zeros", "Voice007", {"Voice007"}, {}, 0, {}, "Voice8", 1},
        {"next taken", "Greeting", {"Greeting", "Greeting1"}, {}, 0, {}, "Greeting2", 1},
        {"taken in the clip", "Greeting", {"Greeting"}, {"Greeting1"}, 0, {}, "Greeting2", 1},
        {"twelve digits", "Ab123456789012", {"Ab123456789012"}, {}, 0, {}, "Ab123456789013", 1},
        {"nine nines", "Menu999999999", {"Menu999999999"}, {}, 0, {}, "Menu1000000000", 1},
        {"thirty characters", thirty, {thirty}, {}, 0, {}, thirty.substr(0, 29) + "1", 1},
        {"IDs 1-5 used", "Greeting", {"Greeting"}, {}, 5, {}, "Greeting1", 6},
        {"ID in the clip", "Greeting", {"Greeting"}, {}, 2, {3, 4}, "Greeting1", 5},
        {"all IDs used", "Greeting", {"Greeting"}, {}, 3000, {}, "Greeting1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewTarget();
        context = TestContext();
        // The symbols' own ID 900 lies far from the expected ones; the IDs in use are set through
        // the context below.
        for (const std::string& name : c.taken)
            AddItem(name.c_str(), 0, 900);
        for (const std::string& name : c.clip)
            context.clipNames.insert(name);
        context.UseIds(0, 1, c.usedUpTo);
        for (int id : c.clipIds)
            context.clipIds.insert({0, id});
        std::vector<TClipInfo> entries = {Entry(c.name.c_str(), 0, 1)};
        auto pResolver = Resolver(entries);
        // Resolve is not run here, so the test itself says which entry is current before asking
        // for its proposals.
        pResolver->SetCurrentIndex(0);
        pResolver->ProposeName(entries[0]);
        pResolver->ProposeId(entries[0]);
        EXPECT_EQ(entries[0].NewName, c.expectedName);
        EXPECT_EQ(entries[0].Reserved1, c.expectedId);
    }
}

// Two entries of one name get different proposals, and "Change All" in the
// first dialog decides the rest without dialogs.
TEST_F(ConflictTest, ChangeAllGivesTheOthersTheirProposals)
{
    AddItem("Greeting", 0, 40);
    AddItem("Hello", 0, 41);
    // The three entries' own IDs are in use, and so is 1, which makes 2 the first free ID. Each
    // proposal then counts as taken for the next entry, giving 2, 3 and 4, and Greeting1 followed
    // by Greeting2.
    context.usedIds = {{0, 12}, {0, 14}, {0, 20}, {0, 1}};
    std::vector<TClipInfo> entries = {Entry("Greeting", 0, 12), Entry("Greeting", 0, 14), Entry("Hello", 0, 20)};
    auto pResolver = Resolver(entries);
    ASSERT_EQ(pResolver->GetCount(), 3);
    // The handler runs while the dialog is open, and the control ID it returns is the button that
    // ends the dialog.
    driver.OnDialog([](HWND hDlg, const BoxRecord& record) {
        EXPECT_EQ(record.caption, "Voice item conflict (1 of 3)");
        EXPECT_EQ(Text(hDlg, IDC_CONFLICT_MESSAGE),
                  "The application already contains a voice item called 'Greeting' or with ID '12'");
        EXPECT_EQ(Text(hDlg, IDC_CONFLICT_QUESTION),
                  "Would you like to change the name and/or ID of the item being pasted?");
        EXPECT_EQ(Text(hDlg, IDC_CONFLICT_PROPOSED_NAME), "Greeting1");
        EXPECT_EQ(Text(hDlg, IDC_CONFLICT_PROPOSED_ID), "2");
        EXPECT_TRUE(Checked(hDlg, IDC_CONFLICT_DEFAULT));
        EXPECT_FALSE(Enabled(hDlg, IDC_CONFLICT_NEW_NAME));
        EXPECT_EQ(Text(hDlg, IDC_CONFLICT_ALL), "Change All");
        // "New name" takes "Change All" away; "Default name" gives it back.
        Click(hDlg, IDC_CONFLICT_NEW);
        EXPECT_TRUE(Enabled(hDlg, IDC_CONFLICT_NEW_NAME));
        EXPECT_FALSE(Enabled(hDlg, IDC_CONFLICT_ALL));
        Click(hDlg, IDC_CONFLICT_DEFAULT);
        EXPECT_TRUE(Enabled(hDlg, IDC_CONFLICT_ALL));
        return IDC_CONFLICT_ALL;
    });
    // 1 reports a run that went through all entries; a cancelled one gives 2.
    EXPECT_EQ(pResolver->Resolve(), 1);
    EXPECT_EQ(DialogCount(), 1u);
    EXPECT_STREQ(entries[0].NewName, "Greeting1");
    EXPECT_EQ(entries[0].Reserved1, 2);
    EXPECT_STREQ(entries[1].NewName, "Greeting2");
    EXPECT_EQ(entries[1].Reserved1, 3);
    EXPECT_STREQ(entries[2].NewName, "Hello1");
    EXPECT_EQ(entries[2].Reserved1, 4);
}

// A typed name or ID that fails keeps the dialog open with its message; the
// first that passes becomes the entry's.
TEST_F(ConflictTest, TypedNamesAndIdsAreChecked)
{
    // One attempt in the open dialog; refused says whether the dialog must still be there after
    // OK.
    struct Typed {
        const char* name;
        const char* id;
        bool refused;
    };
    // The name is checked before the ID, and each refusal brings one message. For voice, 0 and
    // 3001 fall outside 1 to 3000, 7 is in use and x is no number, so 8 is the first to pass.
    // Taken is added as a voice item but is refused for the fax and the block too, because names
    // are shared between kinds. HUNGUP is refused for a block although the test adds no such
    // symbol.
    struct Case {
        const char* what;
        int media;
        std::vector<Typed> typed;
        std::vector<std::string> messages;
        const char* newName;
        int newId;
    } cases[] = {
        {"voice",
         0,
         {{"Taken", "30", true}, {"", "30", true}, {"Welcome", "0", true}, {"Welcome", "7", true},
          {"Welcome", "3001", true}, {"Welcome", "x", true}, {"Welcome", "8", false}},
         {"The specified voice item name is either invalid or currently in use.",
          "The specified voice item name is either invalid or currently in use.",
          "The specified voice item ID is either invalid or currently in use.",
          "The specified voice item ID is either invalid or currently in use.",
          "The specified voice item ID is either invalid or currently in use.",
          "The specified voice item ID is either invalid or currently in use."},
         "Welcome",
         8},
        {"fax",
         3,
         {{"Taken", "30", true}, {"Cover", "7", true}, {"Cover", "3000", false}},
         {"The specified fax item name is either invalid or currently in use.",
          "The specified fax item ID is either invalid or currently in use."},
         "Cover",
         3000},
        {"block",
         -1,
         {{"Taken", "", true}, {"HUNGUP", "", true}, {"Menu2", "", false}},
         {"The specified Block Name is either invalid or currently in use.",
          "The specified Block Name is either invalid or currently in use."},
         "Menu2",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewTarget();
        driver.Clear();
        context = TestContext();
        AddItem("Greeting", 0, 40);
        AddItem("Taken", 0, 41);
        // 7 is the used ID that gets typed, and 12 is the entry's own. Both are entered under the
        // row's media, since the fax row would not see voice IDs.
        context.UseIds(c.media, 7, 7);
        context.UseIds(c.media, 12, 12);
        // A block can conflict by name only, so it takes the name of an existing symbol. An item
        // brings an existing name and a used ID.
        std::vector<TClipInfo> entries = {Entry(c.media == -1 ? "Taken" : "Greeting", c.media, c.media == -1 ? -1 : 12)};
        auto pResolver = Resolver(entries);
        // Also called for the message boxes, which open while the click on OK below is still being
        // handled. They have to be closed here or that click would never return.
        driver.OnDialog([&c](HWND hDlg, const BoxRecord& record) {
            if (record.caption.find("conflict (") == std::string::npos)
                return IDOK;
            // Blocks show no ID controls.
            EXPECT_EQ(IsWindowVisible(GetDlgItem(hDlg, IDC_CONFLICT_NEW_ID)) != FALSE, c.media != -1);
            Click(hDlg, IDC_CONFLICT_NEW);
            EXPECT_TRUE(Checked(hDlg, IDC_CONFLICT_NEW));
            EXPECT_FALSE(Checked(hDlg, IDC_CONFLICT_DEFAULT));
            for (const Typed& t : c.typed) {
                SetDlgItemTextA(hDlg, IDC_CONFLICT_NEW_NAME, t.name);
                SetDlgItemTextA(hDlg, IDC_CONFLICT_NEW_ID, t.id);
                Click(hDlg, IDOK);
                // A closed dialog may be destroyed or merely hidden at this point, so both are
                // tested.
                EXPECT_EQ(IsWindow(hDlg) != FALSE && IsWindowVisible(hDlg) != FALSE, t.refused) << t.name << " " << t.id;
            }
            // The last pair typed has already closed the dialog, so no button is left to press.
            return -1;
        });
        EXPECT_EQ(pResolver->Resolve(), 1);
        ASSERT_EQ(DialogCount(), 1u);
        // The message boxes came and went while the conflict dialog's handler was still running,
        // so the dialog's own record is expected last.
        const std::string caption = driver.Records().back().caption;
        EXPECT_EQ(caption, c.media == 0   ? "Voice item conflict (1 of 1)"
                           : c.media == 3 ? "Fax item conflict (1 of 1)"
                                          : "Block Name conflict (1 of 1)");
        EXPECT_EQ(BoxTexts(), c.messages);
        EXPECT_STREQ(entries[0].NewName, c.newName);
        EXPECT_EQ(entries[0].Reserved1, c.newId);
    }
}

// A page's name holds 15 characters: the proposal for a page fits, and a
// longer name typed is refused in the dialog with one message.
TEST_F(ConflictTest, APagesNameFitsAPage)
{
    AddItem("Abcdefghijklmno", 0, 40);
    TClipInfo page = Entry("Abcdefghijklmno", -1);
    // Entry has made this a block. The page kind is what brings the limit of 15 characters, so the
    // 15-character name keeps 14 of them and gains a 1.
    page.Kind = CONFLICT_KIND_PAGE;
    std::vector<TClipInfo> entries = {page};
    auto pResolver = Resolver(entries);
    pResolver->SetCurrentIndex(0);
    pResolver->ProposeName(entries[0]);
    EXPECT_STREQ(entries[0].NewName, "Abcdefghijklmn1");
    driver.OnDialog([](HWND hDlg, const BoxRecord& record) {
        if (record.caption.find("conflict (") == std::string::npos)
            return IDOK;
        Click(hDlg, IDC_CONFLICT_NEW);
        // Sixteen characters, one too many. The next attempt has fifteen and differs from the
        // existing name in its last letter, so it passes on both length and use.
        SetDlgItemTextA(hDlg, IDC_CONFLICT_NEW_NAME, "Abcdefghijklmnop");
        Click(hDlg, IDOK);
        EXPECT_TRUE(IsWindow(hDlg) != FALSE && IsWindowVisible(hDlg) != FALSE) << "sixteen characters";
        SetDlgItemTextA(hDlg, IDC_CONFLICT_NEW_NAME, "Abcdefghijklmnp");
        Click(hDlg, IDOK);
        return -1;
    });
    EXPECT_EQ(pResolver->Resolve(), 1);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The specified Block Name is either invalid or currently in use."});
    EXPECT_STREQ(entries[0].NewName, "Abcdefghijklmnp");
}

// Items the target holds already: Skip, Replace and Change with and without
// their "All" buttons, a remembered Replace, and Skip after a bad name.
TEST_F(ConflictTest, IdenticalItemsFollowTheChoices)
{
    // The last three columns are the marks expected on each entry: UseExisting for Skip,
    // FromOtherPage for Replace, and a new name and ID for Change. An "All" button settles the
    // three entries in one dialog, while OK settles one entry and leads to three dialogs.
    struct Case {
        const char* what;
        int choice;                     // the radio button of the first dialog
        int button;                     // how the first dialog ends
        size_t dialogs;                 // how many dialogs the run shows
        int16_t useExisting;            // every entry's marks afterwards
        uint8_t replace;
        bool renamed;
    } cases[] = {
        {"Skip All", IDC_CONFLICT_SKIP, IDC_CONFLICT_ALL, 1, 1, 0, false},
        {"Replace All", IDC_CONFLICT_REPLACE, IDC_CONFLICT_ALL, 1, 0, 1, false},
        {"Change All", IDC_CONFLICT_CHANGE, IDC_CONFLICT_ALL, 1, 0, 0, true},
        {"Skip", IDC_CONFLICT_SKIP, IDOK, 3, 1, 0, false},
        {"Replace", IDC_CONFLICT_REPLACE, IDOK, 3, 0, 1, false},
        {"Change", IDC_CONFLICT_CHANGE, IDOK, 3, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewTarget();
        driver.Clear();
        AddItem("Greeting", 0, 12);
        AddItem("Hello", 0, 13);
        AddItem("Cover", 3, 14);
        context = TestContext();
        // Matches the symbols just added, so each entry meets an item with both its name and its
        // ID. That is what brings up the dialog with Skip, Replace and Change.
        context.usedIds = {{0, 12}, {0, 13}, {3, 14}};
        std::vector<TClipInfo> entries = {Entry("Greeting", 0, 12), Entry("Hello", 0, 13), Entry("Cover", 3, 14)};
        auto pResolver = Resolver(entries);
        int shown = 0;
        // Runs once per dialog. The first call makes the row's choice; later ones only confirm
        // what they find, so they also show that the choice was carried over.
        driver.OnDialog([&](HWND hDlg, const BoxRecord& record) {
            ++shown;
            if (shown == 1) {
                EXPECT_EQ(record.caption, "Voice item conflict (1 of 3)");
                EXPECT_EQ(Text(hDlg, IDC_CONFLICT_MESSAGE),
                          "The application already contains a voice item called 'Greeting' or with ID '12'");
                EXPECT_TRUE(Checked(hDlg, IDC_CONFLICT_CHANGE));
                EXPECT_EQ(Text(hDlg, IDC_CONFLICT_PROPOSED_NAME), "Greeting1");
                // Only 12 and 13 are used for voice, so 1 is free.
                EXPECT_EQ(Text(hDlg, IDC_CONFLICT_PROPOSED_ID), "1");
                Click(hDlg, c.choice);
                const char* all = c.choice == IDC_CONFLICT_SKIP      ? "Skip All"
                                  : c.choice == IDC_CONFLICT_REPLACE ? "Replace All"
                                                                     : "Change All";
                EXPECT_EQ(Text(hDlg, IDC_CONFLICT_ALL), all);
                // The proposals matter only to Change, so their controls are disabled for the
                // other two choices.
                EXPECT_EQ(Enabled(hDlg, IDC_CONFLICT_PROPOSED_NAME), c.choice == IDC_CONFLICT_CHANGE);
                return c.button;
            }
            // A later dialog opens with the choice the run remembers.
            EXPECT_TRUE(Checked(hDlg, c.choice)) << record.caption;
            return IDOK;
        });
        EXPECT_EQ(pResolver->Resolve(), 1);
        EXPECT_EQ(DialogCount(), c.dialogs);
        for (const TClipInfo& e : entries) {
            SCOPED_TRACE(e.Name);
            EXPECT_EQ(e.UseExisting, c.useExisting);
            EXPECT_EQ(e.FromOtherPage, c.replace);
            EXPECT_EQ(e.NewName[0] != '\0', c.renamed);
            EXPECT_EQ(e.Reserved1 != -1, c.renamed);
        }
        if (c.renamed) {
            EXPECT_STREQ(entries[1].NewName, "Hello1");
            EXPECT_EQ(entries[1].Reserved1, 2) << "the first entry's new ID is not free";
            EXPECT_EQ(entries[2].Reserved1, 1) << "fax IDs are counted apart";
        }
    }

    // Skip after an invalid typed name closes without a message.
    NewTarget();
    driver.Clear();
    // The context still holds the last row's used IDs, so 12 counts as in use here and the entry
    // is again an identical item.
    AddItem("Greeting", 0, 12);
    AddItem("Taken", 0, 13);
    std::vector<TClipInfo> entries = {Entry("Greeting", 0, 12)};
    auto pResolver = Resolver(entries);
    driver.OnDialog([](HWND hDlg, const BoxRecord&) {
        Click(hDlg, IDC_CONFLICT_NEW);
        SetDlgItemTextA(hDlg, IDC_CONFLICT_NEW_NAME, "Taken");
        // Skip makes the typed name irrelevant, so OK must close the dialog without checking it.
        Click(hDlg, IDC_CONFLICT_SKIP);
        return IDOK;
    });
    EXPECT_EQ(pResolver->Resolve(), 1);
    // The records include message boxes, so a single one means that only the conflict dialog
    // appeared.
    EXPECT_EQ(driver.Records().size(), 1u) << "no message box";
    EXPECT_EQ(entries[0].UseExisting, 1);
}

// An End block is never pasted and never asked about; Cancel ends the run
// with 2; items pasted back into their own application are not resolved.
TEST_F(ConflictTest, EndBlocksCancelAndOwnItems)
{
    AddItem("Greeting", 0, 40);
    // End takes a place in the count though no dialog asks about it, which is why the first
    // caption reads 2 of 3. Greeting would conflict as well, but the run is cancelled before
    // reaching it.
    std::vector<TClipInfo> entries = {Entry("End", -1), Entry("Main", -1), Entry("Greeting", 0, 12)};
    auto pResolver = Resolver(entries);
    ASSERT_EQ(pResolver->GetCount(), 3);
    driver.OnDialog([](HWND, const BoxRecord& record) {
        EXPECT_EQ(record.caption, "Block Name conflict (2 of 3)");
        return IDCANCEL;
    });
    EXPECT_EQ(pResolver->Resolve(), 2);
    EXPECT_EQ(DialogCount(), 1u);
    EXPECT_EQ(entries[0].DontCopy, 1);
    EXPECT_EQ(entries[2].NewName[0], '\0') << "the entry after Cancel is not looked at";

    context.fromActiveApp = true;
    // Set beforehand so that the check below can see it cleared. Building the resolver is enough
    // for that: the voice item leaves the list, the two blocks stay, and Resolve is not called.
    entries[2].FromOtherPage = 1;
    auto pOwn = Resolver(entries);
    ASSERT_EQ(pOwn->GetCount(), 2);
    EXPECT_STREQ(pOwn->GetAt(1)->Name, "Main");
    EXPECT_EQ(entries[2].FromOtherPage, 0) << "Replace is cleared";
}

// Help asks for the dialog's topic through WinHelp.
TEST_F(ConflictTest, HelpAsksForTheTopic)
{
    char logPath[MAX_PATH];
    GetTempPathA(MAX_PATH, logPath);
    lstrcatA(logPath, "qvconflict_help.log");
    // A log left by an earlier run would add its requests to the three expected below.
    DeleteFileA(logPath);
    // Set before the handler starts the recorder, so that its requests go to the file read back
    // after Resolve.
    SetEnvironmentVariableA(winhelp::kLogVariable, logPath);
    AddItem("Greeting", 0, 12);
    AddItem("Hello", 0, 41);
    // One entry for each topic: Greeting matches an item in name and ID, Hello matches in name but
    // has ID 20 instead of 41, and Main is a block.
    std::vector<TClipInfo> entries = {Entry("Greeting", 0, 12), Entry("Hello", 0, 20), Entry("Main", -1)};
    auto pResolver = Resolver(entries);
    driver.OnDialog([](HWND hDlg, const BoxRecord&) {
        EXPECT_TRUE(qvtest::StartHelpRecorder());
        Click(hDlg, IDC_CONFLICT_HELP);
        return IDOK;
    });
    EXPECT_EQ(pResolver->Resolve(), 1);
    const std::vector<winhelp::HelpRequest> requests = winhelp::ReadHelpLog(logPath);
    // Fatal because the loop below indexes three requests.
    ASSERT_EQ(requests.size(), 3u);
    // Keys for FindHelpID rather than text on the screen, so they must stay letter for letter as
    // they are.
    const char* topics[] = {"Idential Item Conflict", "Item Conflict", "Block Conflict"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].window, "proc4");
        EXPECT_EQ(requests[i].command, "HELP_CONTEXT");
        EXPECT_EQ(requests[i].data, std::to_string(FindHelpID(topics[i])));
    }
    // A null value removes the variable, so later tests do not inherit this log path.
    SetEnvironmentVariableA(winhelp::kLogVariable, nullptr);
    DeleteFileA(logPath);
}

TEST_F(ConflictTest, Screenshot)
{
    AddItem("Greeting", 0, 12);
    AddItem("Hello", 0, 41);
    context.usedIds = {{0, 12}, {0, 20}};
    // The first entry has the same name and ID as an item of the target, the second only the same
    // name, so both kinds of dialog are shown.
    std::vector<TClipInfo> entries = {Entry("Greeting", 0, 12), Entry("Hello", 0, 20)};
    auto pResolver = Resolver(entries);
    int shown = 0;
    driver.OnDialog([&shown](HWND hDlg, const BoxRecord&) {
        ++shown;
        if (shown == 2) {
            Click(hDlg, IDC_CONFLICT_NEW);
            SetDlgItemTextA(hDlg, IDC_CONFLICT_NEW_NAME, "Welcome");
            // Welcome is no symbol and 21 is not in use, so OK accepts them and the run ends
            // without a message box.
            SetDlgItemTextA(hDlg, IDC_CONFLICT_NEW_ID, "21");
        }
        // Paints what is still pending, so that the picture shows the values just typed.
        UpdateWindow(hDlg);
        qvtest::SaveScreenshot(shown == 1 ? "conflict_identical" : "conflict_item", hDlg);
        return IDOK;
    });
    EXPECT_EQ(pResolver->Resolve(), 1);
    EXPECT_EQ(shown, 2);
}

}  // namespace
