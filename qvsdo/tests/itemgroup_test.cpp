// The voice and fax item picker and editor driven as a user drives them,
// over a scripted session whose active application holds voice and fax
// items; the item dialogs they open are the designer's own.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/qvsoftgrp.h"
#include "dialogs/qvsoftdlg.h"
#include "itemtestid.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "softfixture.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// Fields of the application record 22004 that hold the two item lists.
const WORD kVoiceList = 25251, kFaxList = 25252;
// Fields of a voice item, definition 22801.
const WORD kVoiceName = 25300, kVoiceId = 25301, kVoiceInUse = 25303;
// Fields of a fax item, definition 22802. An item's definition decides which of the two sets the
// helpers below use.
const WORD kFaxName = 25320, kFaxId = 25321;


// Gives the text of the entry selected in the combo box, or an empty text when nothing is
// selected, as for an ID that no item has.
std::string Chosen(HWND hDlg)
{
    const LRESULT n = SendDlgItemMessageA(hDlg, ITM_C_COMBO, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when there is no selection.
    if (n < 0)
        return "";
    // CB_GETLBTEXT is not told the size of the buffer, so the test entries have to stay shorter
    // than 64 characters.
    char text[64] = "";
    SendDlgItemMessageA(hDlg, ITM_C_COMBO, CB_GETLBTEXT, n, reinterpret_cast<LPARAM>(text));
    return text;
}

// Selects an entry by its text as a user would. The entry has to exist, and a missing one ends
// this helper but not the caller's act.
void Choose(HWND hDlg, const char* text)
{
    // Starting from -1 searches the whole list from its first entry.
    const LRESULT n = SendDlgItemMessageA(hDlg, ITM_C_COMBO, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(text));
    ASSERT_GE(n, 0) << text;
    SendDlgItemMessageA(hDlg, ITM_C_COMBO, CB_SETCURSEL, n, 0);
    // CB_SETCURSEL sends no notification to the dialog, so the CBN_SELCHANGE that a user's choice
    // causes is sent by hand. Without it the picker would not learn of the new entry.
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(ITM_C_COMBO, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(hDlg, ITM_C_COMBO)));
}

// An item as the session keeps it: an added item stores what it was given.
class GroupTestItem : public QvSoftRecDataLink {
public:
    explicit GroupTestItem(WORD wDefId) : QvSoftRecDataLink(wDefId) {}
    // Applying moves the pending values into the stored ones, where Find and StoredNames look for
    // them.
    int CommitAdd() override { return VerifyAndApply(); }
    // Reports success and does nothing more, since the test item keeps nothing outside its list.
    int CommitRemove() override { return 1; }
};

// The active application: it commits its item lists when it applies.
class SessionApp : public QvSoftRecMem {
public:
    SessionApp() : QvSoftRecMem(22004) {}
    void ApplyField(WORD wFieldId) override
    {
        // The two item lists are committed through a QvRecArray laid over the field's own array,
        // and the commit has to answer 0. They do not reach the base class, which applies the
        // other fields.
        if (wFieldId == kVoiceList || wFieldId == kFaxList) {
            QvRecArray layer(&QvFieldValue(wFieldId, this).AsRecArray());
            EXPECT_EQ(layer.Commit(), 0);
            return;
        }
        QvSoftRecMem::ApplyField(wFieldId);
    }
};

// A paste's resolver with scripted conflicts and answer.
class TestResolver : public QvConflictResolver {
public:
    // The counter is the test's own and is reached by pointer, because a new resolver is made for
    // each request and the count is read after the dialog has closed.
    TestResolver(int nConflicts, int nAnswer, int* pResolves)
        : m_nConflicts(nConflicts), m_nAnswer(nAnswer), m_pResolves(pResolves)
    {
    }
    int GetCount() const override { return m_nConflicts; }
    // The editor counts the conflicts and never shows them.
    TClipInfo* GetAt(int) const override { return nullptr; }
    int Resolve() override
    {
        // Counts the calls, so that a test can tell a paste without conflicts, which must not ask,
        // from one that was asked and agreed.
        ++*m_pResolves;
        return m_nAnswer;
    }

private:
    int m_nConflicts, m_nAnswer;
    int* m_pResolves;
};

// Presses a button of a dialog as a posted click, so that the dialogs it
// opens are driven as the first was; once the dialog is active again, the
// check runs and the dialog is cancelled.
std::function<void()> g_then;
// The dialog that PressThen acts on. There is one such dialog and one pending check at a time, as
// the next PressThen overwrites both.
HWND g_hThen = nullptr;
// The script's progress: the check waits until every dialog the script
// plans has been shown, as well as closed.
const size_t* g_pScriptNext = nullptr;
// The number of acts in the running script; RunScript sets it together with the pointer above.
size_t g_nScriptActs = 0;

// Looks for a visible window of this thread other than the pressed dialog and reports it through
// the flag behind lParam.
BOOL CALLBACK FindOtherShown(HWND hWnd, LPARAM lParam)
{
    if (hWnd == g_hThen || !IsWindowVisible(hWnd))
        return TRUE;
    *reinterpret_cast<bool*>(lParam) = true;
    // One such window is enough, so FALSE ends the enumeration.
    return FALSE;
}

// Runs from the message loop every 50 ms until the pressed dialog is alone again, then makes the
// check and closes the dialog.
void CALLBACK ThenProc(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    // The dialogs the press opened must be gone. While another program's
    // window is in front, this thread has no active window, so they are
    // owned by no dialog and do not disable it: look for them as well.
    bool otherShown = false;
    EnumThreadWindows(GetCurrentThreadId(), FindOtherShown, reinterpret_cast<LPARAM>(&otherShown));
    // Returning leaves the timer running, so the test is repeated at the next tick. The comparison
    // with the act count covers the gap between two dialogs: when the add dialog has closed and
    // the content dialog is not yet shown, no other window is visible, but 2 of 3 acts have run,
    // so the check still waits.
    if (!IsWindowEnabled(g_hThen) || otherShown || (g_pScriptNext != nullptr && *g_pScriptNext < g_nScriptActs))
        return;
    // The timer is stopped before the check runs, because a check that handles messages could
    // otherwise be entered a second time.
    KillTimer(nullptr, idEvent);
    // The check is moved out and the global cleared, so that no function holding references to a
    // test's locals stays behind.
    std::function<void()> then = std::move(g_then);
    g_then = nullptr;
    if (then)
        then();
    // Posted rather than sent, so that this callback returns before the dialog closes. A dialog
    // left through PressThen thus ends with Cancel, and what the tests find stored afterwards was
    // stored without its OK.
    PostMessageA(g_hThen, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

// Used as the last step of an act. The check may be null, in which case the dialog is just
// cancelled once the others are gone.
int PressThen(HWND hDlg, int id, std::function<void()> then)
{
    g_then = std::move(then);
    g_hThen = hDlg;
    // A posted click is handled after the act has returned, so the dialogs it opens are not nested
    // inside the act.
    PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
    // Without a window the timer gets an ID of its own, which ThenProc receives as idEvent and
    // uses to stop it.
    SetTimer(nullptr, 0, 50, ThenProc);
    // Tells the driver to press no button, since the posted click is still to come.
    return -1;
}

class ItemGroupTest : public SoftRecordTest {
protected:
    void SetUp() override
    {
        SoftRecordTest::SetUp();
        app.reset(new SessionApp);
        // The items are stored in neither name nor ID order, so a sorted display cannot come about
        // by chance. The IDs 1 to 3 are taken, which makes 4 the lowest free voice ID; for fax
        // items it is 2.
        AddItem(kVoiceList, 22801, "Welcome", 3, false);
        AddItem(kVoiceList, 22801, "Goodbye", 1, false);
        AddItem(kVoiceList, 22801, "Hold", 2, true);
        AddItem(kFaxList, 22802, "Fax one", 1, false);
        // The services get a plain pointer; the fixture remains the owner.
        services.activeApp = app.get();
        // Answers the request for a list by pointing the value at the application's own field:
        // code 2302 stands for the voice items and 2303 for the fax items. Any other code fails
        // the test.
        services.listData = [this](WORD wCode, QvFieldValue& rValue) {
            EXPECT_TRUE(wCode == 2302 || wCode == 2303) << wCode;
            rValue.SetSoftRec(app.get());
            rValue.SetFieldID(wCode == 2302 ? kVoiceList : kFaxList);
            return TRUE;
        };
        services.makeRecord = [](WORD wId) -> QvSoftRecDataLink* { return new GroupTestItem(wId); };
        // Makes a new item with the lowest free ID. For voice items the loop finds 1, 2 and 3
        // taken and stops at 4.
        services.createItem = [this](WORD wDef) -> QvSoftRec* {
            auto* p = new QvSoftRecMem(wDef);
            const bool bVoice = wDef == 22801;
            int nId = 1;
            while (Find(bVoice, nullptr, nId) != nullptr)
                ++nId;
            QvFieldValue(bVoice ? kVoiceId : kFaxId, p).AssignInt16(static_cast<short>(nId));
            // Applying makes the ID a stored value of the new item, not just a pending change.
            EXPECT_EQ(p->VerifyAndApply(), 1);
            return p;
        };
        // Name and ID are looked up separately and reported in separate flags, so the caller can
        // tell which one is taken. For "Hold" with ID 4 the name is taken and the ID is free, and
        // the result is 0.
        services.itemFree = [this](WORD wDef, const char* name, int nId, BOOL& rNameFree, BOOL& rIdFree) {
            rNameFree = Find(wDef == 22801, name, 0) == nullptr;
            rIdFree = Find(wDef == 22801, nullptr, nId) == nullptr;
            return rNameFree && rIdFree ? 1 : 0;
        };
        // Takes the name and ID from the record's pending values, which hold what was typed, and
        // leaves the decision to itemFree.
        services.itemRecordFree = [this](WORD wDef, QvSoftRec* p, BOOL& rNameFree, BOOL& rIdFree) {
            const bool bVoice = wDef == 22801;
            return services.itemFree(wDef, QvFieldValue(bVoice ? kVoiceName : kFaxName, p).AsText(),
                                     QvFieldValue(bVoice ? kVoiceId : kFaxId, p).AsInt16(), rNameFree, rIdFree);
        };
        rec.reset(new QvSoftRecMem(ITM_PICKREC));
    }
    void TearDown() override
    {
        // The records are destroyed before the base fixture is torn down, the reverse of their
        // creation in SetUp.
        rec.reset();
        app.reset();
        SoftRecordTest::TearDown();
    }

    void AddItem(WORD wList, WORD wDef, const char* name, short nId, bool bInUse)
    {
        auto* p = new GroupTestItem(wDef);
        QvFieldValue(wDef == 22801 ? kVoiceName : kFaxName, p).AssignText(name);
        QvFieldValue(wDef == 22801 ? kVoiceId : kFaxId, p).AssignInt16(nId);
        // The in-use field belongs to the voice definition, so the flag may be set for voice items
        // only.
        if (bInUse)
            QvFieldValue(kVoiceInUse, p).AssignInt32(1);
        // The item has to be applied before it joins the list, because the lookups read stored
        // values.
        EXPECT_EQ(p->VerifyAndApply(), 1);
        static_cast<QvObArray*>(app->GetFieldData(wList))->Add(p);
    }
    QvObArray* Items(bool bVoice) { return static_cast<QvObArray*>(app->GetFieldData(bVoice ? kVoiceList : kFaxList)); }
    // The stored item with the name (when given) or the ID.
    QvSoftRec* Find(bool bVoice, const char* name, int nId)
    {
        QvObArray* pItems = Items(bVoice);
        for (int i = 0; i < pItems->GetSize(); ++i) {
            auto* p = static_cast<QvSoftRec*>(pItems->GetAt(i));
            // A given name decides alone and the ID is then ignored, which is why itemFree asks
            // twice. lstrcmpA tells upper from lower case, so "hold" would not match "Hold".
            if (name != nullptr
                    ? lstrcmpA(*static_cast<CString*>(p->GetFieldData(bVoice ? kVoiceName : kFaxName)), name) == 0
                    : *static_cast<short*>(p->GetFieldData(bVoice ? kVoiceId : kFaxId)) == nId)
                return p;
        }
        // No match means that the name or ID is free.
        return nullptr;
    }
    // Gives the names in the order of the list, not sorted as the dialogs show them, so an added
    // item appears last.
    std::vector<std::string> StoredNames(bool bVoice)
    {
        std::vector<std::string> names;
        QvObArray* pItems = Items(bVoice);
        for (int i = 0; i < pItems->GetSize(); ++i)
            names.push_back(static_cast<const char*>(*static_cast<CString*>(
                static_cast<QvSoftRec*>(pItems->GetAt(i))->GetFieldData(bVoice ? kVoiceName : kFaxName))));
        return names;
    }

    // Runs the dialog; each soft dialog that shows, the first included, gets
    // the next act, which answers the button to press. Message boxes get
    // their planned answer or their default button.
    int RunScript(QvSoftDlg& rDlg, std::vector<std::function<int(HWND)>> acts)
    {
        // Counts the acts begun. The dialog callback and, through g_pScriptNext, ThenProc both
        // read it while the dialog runs.
        size_t next = 0;
        // A message box is recognised by its icon and takes no act; 0 leaves it to its planned
        // answer or default button.
        driver.OnDialog([&](HWND h, const BoxRecord& r) -> int {
            // The messages come with an icon.
            if (r.icon != 0)
                return 0;
            // A dialog beyond the script is reported and cancelled, so that the modal loop ends
            // instead of waiting for input that will not come.
            if (next >= acts.size()) {
                ADD_FAILURE() << "unexpected dialog " << DialogDriver::WindowText(h);
                return IDCANCEL;
            }
            // The count is raised before the act runs, so that a dialog shown while it is still
            // running gets the act after it.
            const size_t n = next++;
            return acts[n](h);
        });
        g_pScriptNext = &next;
        g_nScriptActs = acts.size();
        const int nResult = rDlg.Run(1);
        // The pointer refers to a local of this call and must not outlive it.
        g_pScriptNext = nullptr;
        // Catches the opposite mistake, a planned dialog that did not open.
        EXPECT_EQ(next, acts.size()) << "dialogs shown";
        return nResult;
    }
    // The texts of the message boxes shown so far.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& r : driver.Records())
            if (r.icon != 0)
                texts.push_back(r.text);
        return texts;
    }
    // Reads the pending value, which changes while the dialog is open; the stored one is read
    // through GetFieldData and changes with OK.
    short PickedValue() { return QvFieldValue(ITM_F_ITEM, rec.get()).AsInt16(); }
    void SetStored(short nValue)
    {
        *static_cast<short*>(rec->GetFieldData(ITM_F_ITEM)) = nValue;
        // The line above writes the stored value directly, so pending changes from an earlier
        // dialog are dropped, or they would hide it.
        rec->DiscardChanges();
    }

    std::unique_ptr<SessionApp> app;
    std::unique_ptr<QvSoftRecMem> rec;
};

// ------------------------------------------------------------------ picker

TEST_F(ItemGroupTest, ThePickerShowsTheFieldWithEachSetOfSpecialEntries)
{
    // The value 0 stands for none, 5000 for the default system prompt, and other numbers are item
    // IDs. An ID without an item, such as 77, selects nothing. The button reads "&New..." on the
    // new-item entry and is disabled on the other special entries, as there is nothing to edit.
    const struct {
        WORD def;
        short value;
        const char* shown;
        const char* id;
        const char* button;
        bool buttonEnabled;
    } cases[] = {
        {ITM_PICK_ALL, 0, "<none>", "", "&Edit...", false},
        {ITM_PICK_ALL, 5000, "<default system prompt>", "", "&Edit...", false},
        {ITM_PICK_ALL, 2, "Hold", "2", "&Edit...", true},
        {ITM_PICK_ALL, 77, "", "", "&Edit...", false},
        {ITM_PICK_DEFNEW, 0, "<default system prompt>", "", "&Edit...", false},
        {ITM_PICK_DEFNEW, 5000, "<default system prompt>", "", "&Edit...", false},
        {ITM_PICK_DEFNEW, 3, "Welcome", "3", "&Edit...", true},
        {ITM_PICK_NONENEW, 0, "<none>", "", "&Edit...", false},
        // Without its own entry the default system prompt shows as none, not
        // as the new-item entry that stands second.
        {ITM_PICK_NONENEW, 5000, "<none>", "", "&Edit...", false},
        {ITM_PICK_NONENEW, 3, "Welcome", "3", "&Edit...", true},
        // Alone, the new-item entry shows for none, so that OK can say why
        // it refuses the empty item.
        {ITM_PICK_NEW, 5000, "<new voice item>", "", "&New...", true},
        {ITM_PICK_NEW, 0, "<new voice item>", "", "&New...", true},
        {ITM_PICK_NEW, 1, "Goodbye", "1", "&Edit...", true},
        {ITM_PICK_FAX, 1, "Fax one", "1", "&Edit...", true},
        {ITM_PICK_FAX, 0, "<new fax item>", "", "&New...", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.def) + " value " + std::to_string(c.value));
        // Each case starts from a stored value, as if the record had been loaded with it.
        SetStored(c.value);
        QvSoftDlg dlg(c.def, rec.get(), 0);
        RunScript(dlg, {[&](HWND h) {
                      EXPECT_EQ(Chosen(h), c.shown);
                      EXPECT_EQ(Text(h, ITM_C_ID), c.id);
                      EXPECT_EQ(Text(h, ITM_C_BUTTON), c.button);
                      EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, ITM_C_BUTTON)) != 0, c.buttonEnabled);
                      return IDCANCEL;
                  }});
    }
    // The items stand sorted by name after the special entries.
    SetStored(0);
    QvSoftDlg dlg(ITM_PICK_ALL, rec.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                  std::vector<std::string> entries;
                  // Reads the entries in display order. The stored order is Welcome, Goodbye,
                  // Hold, so the expected order proves the sorting.
                  for (int i = 0; i < SendDlgItemMessageA(h, ITM_C_COMBO, CB_GETCOUNT, 0, 0); ++i) {
                      char text[64] = "";
                      SendDlgItemMessageA(h, ITM_C_COMBO, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                      entries.push_back(text);
                  }
                  EXPECT_EQ(entries, (std::vector<std::string>{"<none>", "<default system prompt>", "<new voice item>",
                                                               "Goodbye", "Hold", "Welcome"}));
                  return IDCANCEL;
              }});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ItemGroupTest, ChoosingAnEntryStoresItsValue)
{
    const struct {
        WORD def;
        const char* entry;
        short stored;
        const char* id;
    } cases[] = {
        {ITM_PICK_ALL, "<default system prompt>", 5000, ""},
        {ITM_PICK_ALL, "<none>", 0, ""},
        {ITM_PICK_ALL, "Welcome", 3, "3"},
        {ITM_PICK_DEFNEW, "<default system prompt>", 5000, ""},
        {ITM_PICK_NONENEW, "<none>", 0, ""},
        {ITM_PICK_FAX, "Fax one", 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Starting from Hold, which none of the cases chooses, makes every expected value a real
        // change.
        SetStored(2);
        QvSoftDlg dlg(c.def, rec.get(), 0);
        EXPECT_EQ(RunScript(dlg, {[&](HWND h) {
                                Choose(h, c.entry);
                                // The pending value follows the choice at once, before OK; the
                                // stored one is checked after the dialog has closed.
                                EXPECT_EQ(PickedValue(), c.stored);
                                EXPECT_EQ(Text(h, ITM_C_ID), c.id);
                                return IDOK;
                            }}),
                  IDOK);
        EXPECT_EQ(*static_cast<short*>(rec->GetFieldData(ITM_F_ITEM)), c.stored);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ItemGroupTest, ANewItemCancelledLeavesTheFieldNone)
{
    // The field starts on Hold to show that it does not return to the old item: choosing the
    // new-item entry gives it up, and after the cancelled dialog the field holds 0.
    SetStored(2);
    QvSoftDlg dlg(ITM_PICK_ALL, rec.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                        Choose(h, "<new voice item>");
                        EXPECT_EQ(Text(h, ITM_C_BUTTON), "&New...");
                        return PressThen(h, ITM_C_BUTTON, [&, h] {
                            EXPECT_EQ(PickedValue(), 0);
                            EXPECT_EQ(Chosen(h), "<none>");
                        });
                    },
                    [&](HWND h) {
                        EXPECT_EQ(DialogDriver::WindowText(h), "Add voice item");
                        // Control 2001 holds the ID that createItem assigned, which is 4 because 1
                        // to 3 are taken.
                        EXPECT_EQ(Text(h, 2001), "4") << "the lowest free ID";
                        return IDCANCEL;
                    }});
    EXPECT_EQ(StoredNames(true), (std::vector<std::string>{"Welcome", "Goodbye", "Hold"}));
    EXPECT_EQ(services.helpIds, std::vector<WORD>{});
}

TEST_F(ItemGroupTest, ATakenNameOrIdIsToldAndTheAddDialogReopensWithTheInput)
{
    SetStored(0);
    QvSoftDlg dlg(ITM_PICK_NEW, rec.get(), 0);
    // Four dialogs are planned: the picker, and the add dialog three times, as it reopens after
    // each of the two refusals.
    RunScript(dlg, {[&](HWND h) {
                        Choose(h, "<new voice item>");
                        return PressThen(h, ITM_C_BUTTON, nullptr);
                    },
                    [&](HWND h) {
                        // The name belongs to a stored item while the proposed ID 4 is free, so
                        // the first refusal speaks of the name alone.
                        Type(h, 2002, "Hold");
                        // A multi-line edit tells of typed text only.
                        Type(h, 2003, "on hold");
                        SendMessageA(h, WM_COMMAND, MAKEWPARAM(2003, EN_CHANGE),
                                     reinterpret_cast<LPARAM>(GetDlgItem(h, 2003)));
                        return IDOK;
                    },
                    [&](HWND h) {
                        EXPECT_EQ(Text(h, 2002), "Hold");
                        EXPECT_EQ(Text(h, 2003), "on hold");
                        EXPECT_EQ(Text(h, 2001), "4");
                        // Now the name is free, but 2 is the ID of Hold, so the second refusal
                        // speaks of the ID.
                        Type(h, 2002, "Music");
                        Type(h, 2001, "2");
                        return IDOK;
                    },
                    [&](HWND h) {
                        EXPECT_EQ(Text(h, 2001), "2");
                        return IDCANCEL;
                    }});
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The specified voice item name is either invalid or currently in use.",
                                        "The specified voice item ID is either invalid or currently in use."}));
    EXPECT_EQ(PickedValue(), 0);
    // Neither refused attempt nor the final cancel may leave an item behind.
    EXPECT_EQ(Items(true)->GetSize(), 3);
}

TEST_F(ItemGroupTest, ANewItemReachesTheApplicationAtOnceAndThePickerShowsIt)
{
    SetStored(0);
    QvSoftDlg dlg(ITM_PICK_NEW, rec.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                        Choose(h, "<new voice item>");
                        return PressThen(h, ITM_C_BUTTON, [&, h] {
                            // This runs after both item dialogs have closed: the picker has taken
                            // over the new ID, and its button has changed from New to Edit.
                            EXPECT_EQ(PickedValue(), 4);
                            EXPECT_EQ(Chosen(h), "Music");
                            EXPECT_EQ(Text(h, ITM_C_ID), "4");
                            EXPECT_EQ(Text(h, ITM_C_BUTTON), "&Edit...");
                        });
                    },
                    [&](HWND h) {
                        Type(h, 2002, "Music");
                        return IDOK;
                    },
                    [&](HWND h) {
                        // After the add dialog's OK a second dialog opens for the item's content.
                        // Cancelling it does not undo the item, which is in the list by then.
                        EXPECT_EQ(DialogDriver::WindowText(h), "Edit voice item content");
                        EXPECT_EQ(Text(h, 2002), "Music");
                        return IDCANCEL;
                    }});
    // The surrounding dialog's Cancel does not take the item back.
    EXPECT_EQ(StoredNames(true), (std::vector<std::string>{"Welcome", "Goodbye", "Hold", "Music"}));
    EXPECT_NE(Find(true, "Music", 0), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ItemGroupTest, EditingAnItemRefusesANameTakenByAnother)
{
    SetStored(2);
    QvSoftDlg dlg(ITM_PICK_ALL, rec.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                        return PressThen(h, ITM_C_BUTTON, [&, h] {
                            // The picker shows the new name, while the ID and so the field's value
                            // are unchanged.
                            EXPECT_EQ(Chosen(h), "Held");
                            EXPECT_EQ(PickedValue(), 2);
                        });
                    },
                    [&](HWND h) {
                        EXPECT_EQ(DialogDriver::WindowText(h), "Edit voice item");
                        EXPECT_EQ(Text(h, 2002), "Hold");
                        // Goodbye is the name of the item with ID 1, so the change is refused and
                        // the dialog reopens with the refused text.
                        Type(h, 2002, "Goodbye");
                        return IDOK;
                    },
                    [&](HWND h) {
                        EXPECT_EQ(Text(h, 2002), "Goodbye");
                        Type(h, 2002, "Held");
                        return IDOK;
                    }});
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"The specified voice item name is either invalid or currently in use."});
    // The new name stands in the item's old place and is kept although the picker itself was
    // cancelled.
    EXPECT_EQ(StoredNames(true), (std::vector<std::string>{"Welcome", "Goodbye", "Held"}));
}

// A picker with only the new-item entry shows it for none, and OK on it
// says why the dialog stays: the item is to be picked or made first.
TEST_F(ItemGroupTest, APickerLeftOnItsNewItemEntryForNoneSaysWhyOkIsRefused)
{
    const struct {
        WORD def;
        const char* entry;
        const char* message;
    } cases[] = {
        {ITM_PICK_NEW, "<new voice item>", "A voice item cannot be left as '<new voice item>'"},
        {ITM_PICK_FAX, "<new fax item>", "A fax item cannot be left as '<new fax item>'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def);
        SetStored(0);
        QvSoftDlg dlg(c.def, rec.get(), 0);
        EXPECT_EQ(RunScript(dlg, {[&](HWND h) {
                                EXPECT_EQ(Chosen(h), c.entry);
                                // OK is clicked within the act rather than returned from it, so
                                // that the refusal can be checked while the dialog is still open.
                                Click(h, IDOK);
                                // A refusal leaves the dialog open.
                                EXPECT_TRUE(IsWindowVisible(h));
                                // Had the dialog closed, there would be no button left to press,
                                // hence -1.
                                return IsWindowVisible(h) ? IDCANCEL : -1;
                            }}),
                  IDCANCEL);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        // Messages() covers all boxes since the last clearing, so the next case needs an empty
        // record.
        driver.Clear();
    }
}

TEST_F(ItemGroupTest, OkIsRefusedOnTheNewItemEntryUnlessThePickerIsDisabled)
{
    SetStored(0);
    QvSoftDlg dlg(ITM_PICK_DISABLE, rec.get(), 0);
    EXPECT_EQ(RunScript(dlg, {[&](HWND h) {
                            Choose(h, "<new voice item>");
                            EXPECT_EQ(Chosen(h), "<new voice item>");
                            Click(h, IDOK);
                            EXPECT_TRUE(IsWindowVisible(h));
                            EXPECT_EQ(Messages(),
                                      std::vector<std::string>{"A voice item cannot be left as '<new voice item>'"});
                            // The box toggles. The first click disables the picker, the second
                            // enables it again, and the third leaves it disabled, so that the OK
                            // returned below is accepted with the same entry still chosen.
                            Click(h, ITM_C_DISABLE);
                            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, ITM_C_COMBO)));
                            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, ITM_C_BUTTON)));
                            Click(h, ITM_C_DISABLE);
                            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, ITM_C_COMBO)));
                            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, ITM_C_BUTTON))) << "the new-item entry is chosen";
                            Click(h, ITM_C_DISABLE);
                            return IDOK;
                        }}),
              IDOK);
    // The new-item entry stands for no item, so 0 is stored.
    EXPECT_EQ(*static_cast<short*>(rec->GetFieldData(ITM_F_ITEM)), 0);
    // One message in all: the second OK was not refused.
    EXPECT_EQ(Messages().size(), 1u);
}

// ------------------------------------------------------------------ editor

const int kGroupList = 101, kAdd = 103, kEdit = 104, kDelete = 105, kCopy = 106, kPaste = 107;

// Replaces the selection. The numbers are rows as displayed, so they depend on the current
// sorting.
void SelectOnly(HWND hDlg, std::vector<int> items)
{
    HWND hList = GetDlgItem(hDlg, kGroupList);
    // Item -1 addresses all rows, which clears the old selection first. The list reports such
    // changes to the dialog as it does for a user's click, and the buttons follow.
    ListView_SetItemState(hList, -1, 0, LVIS_SELECTED);
    for (int i : items)
        ListView_SetItemState(hList, i, LVIS_SELECTED, LVIS_SELECTED);
}

// Reads the first column from top to bottom, which shows the sort order as well as the content.
std::vector<std::string> ListNames(HWND hDlg)
{
    HWND hList = GetDlgItem(hDlg, kGroupList);
    std::vector<std::string> names;
    for (int i = 0; i < ListView_GetItemCount(hList); ++i) {
        char text[64] = "";
        ListView_GetItemText(hList, i, 0, text, sizeof text);
        names.push_back(text);
    }
    return names;
}

bool Enabled(HWND hDlg, int id) { return IsWindowEnabled(GetDlgItem(hDlg, id)) != 0; }

TEST_F(ItemGroupTest, TheEditorListsTheItemsAndEnablesItsButtonsByTheSelection)
{
    QvSoftDlg dlg(14501, app.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                  EXPECT_EQ(DialogDriver::WindowText(h), "Define voice items");
                  EXPECT_EQ(Text(h, 102), "Voice items");
                  EXPECT_EQ(ListNames(h), (std::vector<std::string>{"Goodbye", "Hold", "Welcome"}));
                  HWND hList = GetDlgItem(h, kGroupList);
                  char text[16] = "";
                  // Row 1 is Hold; column 1 holds its ID and column 2 tells whether it is in use.
                  ListView_GetItemText(hList, 1, 1, text, sizeof text);
                  EXPECT_STREQ(text, "2");
                  ListView_GetItemText(hList, 1, 2, text, sizeof text);
                  EXPECT_STREQ(text, "Yes");
                  EXPECT_TRUE(Enabled(h, kAdd));
                  // Without a selection the first three have nothing to work on, and Paste has
                  // nothing to paste.
                  for (int id : {kEdit, kDelete, kCopy, kPaste})
                      EXPECT_FALSE(Enabled(h, id)) << id;
                  SelectOnly(h, {1});  // Hold, in use
                  EXPECT_TRUE(Enabled(h, kEdit));
                  EXPECT_FALSE(Enabled(h, kDelete)) << "an item in use";
                  EXPECT_TRUE(Enabled(h, kCopy));
                  // Goodbye and Welcome are not in use, so both may be deleted, but Edit needs
                  // exactly one item.
                  SelectOnly(h, {0, 2});
                  EXPECT_FALSE(Enabled(h, kEdit)) << "two selected";
                  EXPECT_TRUE(Enabled(h, kDelete));
                  EXPECT_TRUE(Enabled(h, kCopy));
                  // The first click on Name sorts descending.
                  NMLISTVIEW nm = {};
                  nm.hdr.hwndFrom = hList;
                  nm.hdr.idFrom = kGroupList;
                  nm.hdr.code = LVN_COLUMNCLICK;
                  nm.iSubItem = 0;
                  // The column click is imitated by its notification, so the dialog's handler runs
                  // without any mouse input.
                  SendMessageA(h, WM_NOTIFY, kGroupList, reinterpret_cast<LPARAM>(&nm));
                  EXPECT_EQ(ListNames(h), (std::vector<std::string>{"Welcome", "Hold", "Goodbye"}));
                  nm.iSubItem = 1;
                  SendMessageA(h, WM_NOTIFY, kGroupList, reinterpret_cast<LPARAM>(&nm));
                  // Another column starts ascending again, here by ID: 1, 2, 3.
                  EXPECT_EQ(ListNames(h), (std::vector<std::string>{"Goodbye", "Hold", "Welcome"}));
                  return IDCANCEL;
              }});
}

TEST_F(ItemGroupTest, AfterCopyPasteStaysDisabledInTheSameApplication)
{
    QvSoftDlg dlg(14501, app.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                  SelectOnly(h, {0, 2});
                  Click(h, kCopy);
                  EXPECT_FALSE(Enabled(h, kPaste));
                  return IDCANCEL;
              }});
    // One copy is made for each selected item, and the checks below expect only the first to be
    // marked as such.
    ASSERT_EQ(services.copies.size(), 2u);
    EXPECT_TRUE(services.copies[0].first);
    EXPECT_FALSE(services.copies[1].first);
    EXPECT_TRUE(services.copies[0].resetInUse);
    // In the same application it stays disabled when the dialog opens again.
    QvSoftDlg again(14501, app.get(), 0);
    RunScript(again, {[&](HWND h) {
                  EXPECT_FALSE(Enabled(h, kPaste));
                  return IDCANCEL;
              }});
    // In another application it is enabled, unless PowerBlocks are clipped too.
    for (bool blocks : {false, true}) {
        SCOPED_TRACE(blocks);
        // The clip now counts as coming from another application, so what is left to decide is
        // whether blocks are clipped as well.
        services.clipFromActiveApp = false;
        services.blockClipEmpty = !blocks;
        // The button is checked in a newly opened dialog, after the services have been changed.
        QvSoftDlg other(14501, app.get(), 0);
        RunScript(other, {[&](HWND h) {
                      EXPECT_EQ(Enabled(h, kPaste), !blocks);
                      return IDCANCEL;
                  }});
    }
}

TEST_F(ItemGroupTest, APasteWhoseConflictsAreCancelledPastesNothing)
{
    // Paste is enabled only with something in the clip, and the click below needs the button
    // enabled.
    services.voiceClipEmpty = false;
    int nResolves = 0;
    std::vector<QvConflictResolver*> pasted;
    // Records the request instead of pasting; the number of entries is what the test checks.
    services.paste = [&](WORD, QvConflictResolver* p) {
        pasted.push_back(p);
        return 0;
    };
    // With one conflict the user is asked once: answer 2 stops the paste and answer 1 lets it go
    // on. Without conflicts Resolve must not be called, so the paste takes place although the
    // scripted answer is 2.
    const struct {
        int conflicts, answer, resolves;
        size_t pastes;
    } cases[] = {{1, 2, 1, 0}, {1, 1, 1, 1}, {0, 2, 0, 1}};
    for (const auto& c : cases) {
        // Gives each case its own number in the trace: 12, 11 and 2.
        SCOPED_TRACE(c.conflicts * 10 + c.answer);
        nResolves = 0;
        pasted.clear();
        // A fresh resolver for each request; the counter stays with the test and is reset above.
        services.makeResolver = [&] { return new TestResolver(c.conflicts, c.answer, &nResolves); };
        QvSoftDlg dlg(14501, app.get(), 0);
        RunScript(dlg, {[&](HWND h) {
                      EXPECT_TRUE(Enabled(h, kPaste));
                      Click(h, kPaste);
                      return IDCANCEL;
                  }});
        EXPECT_EQ(nResolves, c.resolves);
        EXPECT_EQ(pasted.size(), c.pastes);
    }
}

TEST_F(ItemGroupTest, DeleteAsksFirstAndNoKeepsTheItems)
{
    QvSoftDlg dlg(14501, app.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                  SelectOnly(h, {0, 2});
                  // The answer has to be planned before the click, because the question is shown
                  // and closed within it.
                  driver.Answer(IDNO);
                  Click(h, kDelete);
                  EXPECT_EQ(ListNames(h).size(), 3u);
                  driver.Answer(IDYES);
                  // The rows are not selected again, so this also shows that answering No kept the
                  // selection.
                  Click(h, kDelete);
                  EXPECT_EQ(ListNames(h), std::vector<std::string>{"Hold"});
                  return IDCANCEL;
              }});
    const char kQuestion[] = "Delete the selected items? They are removed from the application at once.";
    EXPECT_EQ(Messages(), (std::vector<std::string>{kQuestion, kQuestion}));
    for (const auto& r : driver.Records()) {
        // The records include the editor dialog itself, which has no icon and is not a question.
        if (r.icon == 0)
            continue;
        // With No as the default button, a hasty Enter deletes nothing.
        EXPECT_EQ(r.defaultButton, IDNO);
        EXPECT_EQ(r.icon, static_cast<UINT>(MB_ICONQUESTION));
    }
    // Removed from the application at once: the dialog's Cancel keeps it so.
    EXPECT_EQ(StoredNames(true), std::vector<std::string>{"Hold"});
}

TEST_F(ItemGroupTest, TheEditorAddsAndEditsThroughTheItemDialogs)
{
    QvSoftDlg dlg(14505, app.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                        EXPECT_EQ(DialogDriver::WindowText(h), "Define fax items");
                        // Adding passes through three more dialogs: the add dialog, the same again
                        // after the refused name, and the content dialog. The list is checked when
                        // all of them are gone.
                        return PressThen(h, kAdd, [&, h] {
                            EXPECT_EQ(ListNames(h), (std::vector<std::string>{"Fax one", "Fax two"}));
                        });
                    },
                    [&](HWND h) {
                        EXPECT_EQ(DialogDriver::WindowText(h), "Add fax item");
                        // "Fax one" holds ID 1, so 2 is the lowest free one.
                        EXPECT_EQ(Text(h, 2001), "2");
                        Type(h, 2002, "Fax one");
                        return IDOK;
                    },
                    [&](HWND h) {
                        Type(h, 2002, "Fax two");
                        return IDOK;
                    },
                    [&](HWND h) {
                        EXPECT_EQ(DialogDriver::WindowText(h), "Edit fax item content");
                        return IDCANCEL;
                    }});
    // The editor's text speaks of "the specified name", unlike the picker's, which names the kind
    // of item.
    EXPECT_EQ(Messages(), std::vector<std::string>{"The specified name is either invalid or currently in use."});
    QvSoftDlg again(14505, app.get(), 0);
    RunScript(again, {[&](HWND h) {
                          // Row 1 is "Fax two" in the order sorted by name.
                          SelectOnly(h, {1});
                          EXPECT_TRUE(Enabled(h, kEdit));
                          return PressThen(h, kEdit, [&, h] {
                              EXPECT_EQ(ListNames(h), (std::vector<std::string>{"Fax one", "Fax three"}));
                          });
                      },
                      [&](HWND h) {
                          EXPECT_EQ(DialogDriver::WindowText(h), "Edit fax item");
                          EXPECT_EQ(Text(h, 2002), "Fax two");
                          Type(h, 2002, "Fax three");
                          return IDOK;
                      }});
    // Both dialogs ended with Cancel, yet the added item and its new name are stored.
    EXPECT_EQ(StoredNames(false), (std::vector<std::string>{"Fax one", "Fax three"}));
}

// ------------------------------------------------------------------ radio and plain groups

TEST_F(ItemGroupTest, ARadioGroupChecksTheFieldsButtonAndRunsItsReactions)
{
    *static_cast<short*>(rec->GetFieldData(ITM_F_CHOICE)) = 1;
    // The field holds the position of the button counted from 0, so the stored 1 stands for the
    // second button.
    QvSoftDlg dlg(ITM_RADIO, rec.get(), 0);
    EXPECT_EQ(RunScript(dlg, {[&](HWND h) {
                            EXPECT_EQ(SendDlgItemMessageA(h, ITM_C_RADIO2, BM_GETCHECK, 0, 0), BST_CHECKED);
                            EXPECT_EQ(SendDlgItemMessageA(h, ITM_C_RADIO1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
                            // The status text is there without a click, so opening the dialog runs
                            // the reactions of the checked button.
                            EXPECT_EQ(Text(h, ITM_C_STATUS), "Second chosen") << "the button's reactions ran";
                            return IDOK;
                        }}),
              IDOK);
    EXPECT_EQ(*static_cast<short*>(rec->GetFieldData(ITM_F_CHOICE)), 1) << "OK without a click keeps the value";

    QvSoftDlg again(ITM_RADIO, rec.get(), 0);
    EXPECT_EQ(RunScript(again, {[&](HWND h) {
                            // The third button gives 2 and the first gives 0, and the pending
                            // value changes with each click.
                            Click(h, ITM_C_RADIO3);
                            EXPECT_EQ(QvFieldValue(ITM_F_CHOICE, rec.get()).AsInt16(), 2);
                            Click(h, ITM_C_RADIO1);
                            EXPECT_EQ(QvFieldValue(ITM_F_CHOICE, rec.get()).AsInt16(), 0);
                            return IDOK;
                        }}),
              IDOK);
    // Only the last choice is stored by OK; the 2 in between leaves no trace.
    EXPECT_EQ(*static_cast<short*>(rec->GetFieldData(ITM_F_CHOICE)), 0);
}

TEST_F(ItemGroupTest, APlainGroupEnablesAndDisablesAllItsMembers)
{
    QvSoftDlg dlg(ITM_RADIO, rec.get(), 0);
    RunScript(dlg, {[&](HWND h) {
                  EXPECT_TRUE(Enabled(h, ITM_C_EDIT1));
                  // One click acts on both edits through their group, and the second click below
                  // gives them back.
                  Click(h, ITM_C_LOCK);
                  EXPECT_FALSE(Enabled(h, ITM_C_EDIT1));
                  EXPECT_FALSE(Enabled(h, ITM_C_EDIT2));
                  Click(h, ITM_C_LOCK);
                  EXPECT_TRUE(Enabled(h, ITM_C_EDIT1));
                  EXPECT_TRUE(Enabled(h, ITM_C_EDIT2));
                  return IDCANCEL;
              }});
}

}  // namespace
