// Soft dialogs and property sheets driven as a user drives them: text typed
// into edits, boxes clicked, entries chosen, pages switched, OK, Cancel and
// Help pressed; and what reaches the record.
#include <gtest/gtest.h>
#include <qvtest/screenshot.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <owl/diag.h>

#include "controls/qvsoftctl.h"
#include "definitions/qvsdodef.h"
#include "dialogs/qvsoftdlg.h"
#include "dialogs/qvsoftpsh.h"
#include "listfit.h"
#include "notifier/qvnotify.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "sdtestid.h"
#include "softfixture.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// No language row has this key (they have 7 and 12), so the key combo box cannot find it. The
// tests use it to see whether merely showing the box overwrites the field.
const long kUnknownKey = 9999;

// CB_GETCURSEL answers CB_ERR, which is -1, when no entry is selected; the tests compare with that
// value.
int Selection(HWND hDlg, int id) { return static_cast<int>(SendDlgItemMessageA(hDlg, id, CB_GETCURSEL, 0, 0)); }
int Checked(HWND hDlg, int id) { return static_cast<int>(SendDlgItemMessageA(hDlg, id, BM_GETCHECK, 0, 0)); }

// What a user's choice in a drop-down list sends.
void Choose(HWND hDlg, int id, int index)
{
    // CB_SETCURSEL does not notify the parent window, so the selection change has to be sent
    // separately below. Without it the box would show the new entry and the dialog would not learn
    // of it.
    SendDlgItemMessageA(hDlg, id, CB_SETCURSEL, index, 0);
    // Sent rather than posted: the dialog has handled the change when this returns, and callers
    // check the record straight away.
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
}

// Makes one element for a record set. The assigned values are only pending until VerifyAndApply
// stores them, so it runs before the row is handed out; 1 is its answer for success.
QvSoftRec* Row(const char* name, short visible, long key)
{
    auto* p = new QvSoftRecMem(SDT_ROWREC);
    QvFieldValue(SDT_F_NAME, p).AssignText(name);
    QvFieldValue(SDT_F_VISIBLE, p).AssignInt16(visible);
    QvFieldValue(SDT_F_KEY, p).AssignInt32(key);
    EXPECT_EQ(p->VerifyAndApply(), 1);
    return p;
}

// Fixture with two records: rec is the one the dialogs edit, and lists supplies the entries of the
// combo boxes through the listData hook. RunDialog and RunSheet play the user through a callback,
// while Stored and Pending tell the applied values from those still waiting for OK.
class SoftDialogTest : public SoftRecordTest {
protected:
    void SetUp() override
    {
        SoftRecordTest::SetUp();
        lists.reset(new QvSoftRecMem(SDT_LISTREC));
        auto* pPrompts = static_cast<QvObArray*>(lists->GetFieldData(SDT_F_PROMPTS));
        // The prompts all have key 0 because their combo box works by index. The languages below
        // need distinct keys, since the key combo box stores the key of the chosen row.
        for (const char* name : {"Welcome", "Goodbye", "Please hold"})
            pPrompts->Add(Row(name, 0, 0));
        auto* pLanguages = static_cast<QvObArray*>(lists->GetFieldData(SDT_F_LANGS));
        pLanguages->Add(Row("English", 0, 7));
        pLanguages->Add(Row("French", 0, 12));
        // Answers a combo box's request for its list by pointing the value at a record set field
        // of lists. Code 2311 gets the three prompts, and every other code gets the two languages.
        // The hook reads lists at the time of the call, so lists has to exist while a dialog runs.
        services.listData = [this](WORD wCode, QvFieldValue& rValue) {
            rValue.SetSoftRec(lists.get());
            rValue.SetFieldID(wCode == 2311 ? SDT_F_PROMPTS : SDT_F_LANGS);
            return TRUE;
        };

        rec.reset(new QvSoftRecMem(SDT_SOFTREC));
        QvFieldValue(SDT_F_NAME, rec.get()).AssignText("Menu");
        QvFieldValue(SDT_F_DATE, rec.get()).AssignText("3/4");
        // With -1 the index combo box shows no selection, which differs from the first entry,
        // index 0.
        QvFieldValue(SDT_F_INDEX, rec.get()).AssignInt16(-1);
        QvFieldValue(SDT_F_KEYSEL, rec.get()).AssignInt32(kUnknownKey);
        // Applied here so that the tests start with stored values and no pending change. A failure
        // stops the set-up, because the expectations on the first display would mean nothing.
        ASSERT_EQ(rec->VerifyAndApply(), 1);
        // The rows go straight into the stored record set, not through a pending value. Their
        // order matters: the linked check box belongs to "b", which is row 1, and the tests use
        // row 0 to see that its neighbour stays as it was.
        auto* pRows = static_cast<QvObArray*>(rec->GetFieldData(SDT_F_RECSET));
        pRows->Add(Row("a", 0, 1));
        pRows->Add(Row("b", 0, 2));
    }
    void TearDown() override
    {
        // The records go before the base class takes down its own set-up, the reverse of the order
        // in SetUp.
        rec.reset();
        lists.reset();
        SoftRecordTest::TearDown();
    }

    // Runs the dialog; act is called once with its window when it shows and
    // answers the button to press (-1 when it closed the dialog itself).
    // Message boxes get their planned answer or their default button.
    int RunDialog(QvSoftDlg& rDlg, std::function<int(HWND)> act)
    {
        // The first window reported is taken to be the dialog itself; whatever shows later gets
        // the answer 0. The handler refers to locals of this function, which works because Run
        // returns only when the dialog has closed. Another dialog needs a new handler first.
        HWND hSoft = nullptr;
        driver.OnDialog([&](HWND h, const BoxRecord&) -> int {
            if (hSoft == nullptr) {
                hSoft = h;
                return act(h);
            }
            return 0;
        });
        return rDlg.Run(1);
    }
    // Same scheme as RunDialog. The callback gets the sheet's frame window; the controls are on
    // the page, which Page(h) finds.
    int RunSheet(QvSoftPropSheet& rSheet, std::function<int(HWND)> act)
    {
        HWND hSheet = nullptr;
        driver.OnDialog([&](HWND h, const BoxRecord&) -> int {
            if (hSheet == nullptr) {
                hSheet = h;
                return act(h);
            }
            return 0;
        });
        return rSheet.Run(1);
    }

    // These three read the record's own storage, so they do not see a change before OK. The cast
    // is unchecked: the caller has to pick the function that fits the field's type.
    CString Stored(WORD wFieldId) { return *static_cast<CString*>(rec->GetFieldData(wFieldId)); }
    short StoredInt16(WORD wFieldId) { return *static_cast<short*>(rec->GetFieldData(wFieldId)); }
    long StoredInt32(WORD wFieldId) { return *static_cast<long*>(rec->GetFieldData(wFieldId)); }
    // Reads the value as the dialog sees it: the waiting change if there is one, otherwise the
    // stored value. After Cancel it therefore gives "Menu" again.
    QvFieldValue Pending(WORD wFieldId) { return QvFieldValue(wFieldId, rec.get()); }
    // Goes through the pending record set, so a change that a linked check box made to a row shows
    // before OK.
    short RowVisible(int nRow)
    {
        return QvFieldValue(SDT_F_VISIBLE, Pending(SDT_F_RECSET).AsRecArray().PeekAt(nRow)).AsInt16();
    }
    // Counts how often an extension with this number was called, as recorded by the test services.
    int Calls(int nCode) const
    {
        return static_cast<int>(std::count(services.virtualCalls.begin(), services.virtualCalls.end(), nCode));
    }
    // The recorded calls are C strings, so they are compared as std::string; comparing the
    // pointers would not compare the text.
    int Attaches() const
    {
        return static_cast<int>(std::count_if(services.viewCalls.begin(), services.viewCalls.end(),
                                              [](const char* s) { return std::string(s) == "attach"; }));
    }
    // A cached field is not yet a change: showing a value may put it in the cache unmodified. So
    // each entry is asked for IsModified instead of testing the cache for being empty.
    bool NoPendingChange() const
    {
        const QvMapWordToOb& cache = rec->GetFieldCache();
        for (int i = 0; i < cache.GetSize(); ++i) {
            auto* pPair = static_cast<QvMapWordToOb::ImplPair*>(cache.GetAt(i));
            if (static_cast<QvVirtualField*>(pPair->value)->IsModified())
                return false;
        }
        return true;
    }

    // The test owns both records. The dialogs and the listData hook get plain pointers to them, so
    // they have to outlive each run.
    std::unique_ptr<QvSoftRecMem> lists;
    std::unique_ptr<QvSoftRecMem> rec;
};

// ------------------------------------------------------------------ queue

TEST_F(SoftDialogTest, ANotificationEqualToAPendingOneIsQueuedOnce)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    // Only the address matters, as a payload that differs from null.
    int payload = 0;
    dlg.PostNotification(std::make_unique<QvNotification>(SDT_C_NAME, SDN_CHANGED));
    dlg.PostNotification(std::make_unique<QvNotification>(SDT_C_NAME, SDN_CHANGED));
    EXPECT_EQ(dlg.GetQueueSize(), 1);
    // Control, code and payload all count in the comparison. The same control and code with
    // another payload makes the second entry, and another code for the same control makes the
    // third.
    dlg.PostNotification(std::make_unique<QvNotification>(SDT_C_NAME, SDN_CHANGED, &payload));
    dlg.PostNotification(std::make_unique<QvNotification>(SDT_C_NAME, SDN_SETFOCUS));
    EXPECT_EQ(dlg.GetQueueSize(), 3);
    // Before the first initialisation nothing is processed.
    dlg.ProcessQueue();
    EXPECT_EQ(dlg.GetQueueSize(), 0);
    EXPECT_FALSE(dlg.IsInitialised());
    // The queue was emptied without running a reaction: no extension was called for the dropped
    // entries.
    EXPECT_TRUE(services.virtualCalls.empty());
    // The queue ran empty, so an equal notification is new again.
    dlg.PostNotification(std::make_unique<QvNotification>(SDT_C_NAME, SDN_CHANGED));
    EXPECT_EQ(dlg.GetQueueSize(), 1);
}

TEST_F(SoftDialogTest, TheFirstInitialisationShowsTheRecordAndChangesNothing)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    EXPECT_EQ(RunDialog(dlg,
                        [&](HWND h) {
                            EXPECT_TRUE(dlg.IsLive());
                            // Filling the controls makes them send change messages of their own.
                            // If those were taken for input, merely opening the dialog would leave
                            // changes in the record.
                            EXPECT_TRUE(NoPendingChange());
                            EXPECT_EQ(Text(h, SDT_C_NAME), "Menu");
                            EXPECT_EQ(Text(h, SDT_C_DATE), "3/4");
                            EXPECT_EQ(Text(h, SDT_C_ID), "") << "0 is shown empty";
                            EXPECT_EQ(Checked(h, SDT_C_FLAG), BST_UNCHECKED);
                            EXPECT_EQ(Selection(h, SDT_C_INDEX), -1);
                            EXPECT_EQ(Selection(h, SDT_C_KEY), 0) << "an unknown key shows the first entry";
                            EXPECT_EQ(Text(h, SDT_C_STATIC), "Ready");
                            HWND hRows = GetDlgItem(h, SDT_C_ROWS);
                            EXPECT_EQ(ListView_GetItemCount(hRows), 2);
                            char text[32] = "";
                            ListView_GetItemText(hRows, 1, 0, text, sizeof text);
                            EXPECT_STREQ(text, "b");
                            ListView_GetItemText(hRows, 1, 1, text, sizeof text);
                            // Row "b" has visible 0 and key 2, so "0" shows that the second column
                            // here holds SDT_F_VISIBLE. In the button dialog the second column
                            // holds the key.
                            EXPECT_STREQ(text, "0");
                            // State images count from 1, and 0 means none, so 2 is the second
                            // image of the list.
                            EXPECT_EQ(ListView_GetItemState(hRows, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
                            EXPECT_EQ(Attaches(), 1);
                            EXPECT_TRUE(services.HasAttachedView());
                            RECT desk, rect;
                            GetWindowRect(GetDesktopWindow(), &desk);
                            GetWindowRect(h, &rect);
                            // The allowance of 1 covers the integer division: edges 10 and 21 give
                            // 15, not 15.5.
                            EXPECT_NEAR((rect.left + rect.right) / 2, (desk.left + desk.right) / 2, 1) << "centred";
                            EXPECT_NEAR((rect.top + rect.bottom) / 2, (desk.top + desk.bottom) / 2, 1);
                            return IDCANCEL;
                        }),
              IDCANCEL);
    // The view was attached while the dialog showed and has to be released once Run is over.
    EXPECT_FALSE(services.HasAttachedView());
}

TEST_F(SoftDialogTest, OkWithARefusedDateKeepsTheDialogOpenWithTheInput)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    EXPECT_EQ(RunDialog(dlg,
                        [&](HWND h) {
                            Type(h, SDT_C_NAME, "Main");
                            Type(h, SDT_C_DATE, "2/30");
                            EXPECT_STREQ(Pending(SDT_F_DATE).AsText(), "") << "a refused text waits as empty text";
                            // Remembered so that the check after the click proves new calls were
                            // recorded, not just that an old "detach" is last in the list.
                            const size_t nBefore = services.viewCalls.size();
                            // OK is pressed here instead of being returned, because the checks
                            // below need the dialog after the refusal. The click comes back when
                            // the message box has been answered.
                            Click(h, IDOK);
                            EXPECT_TRUE(IsWindow(h) && IsWindowVisible(h));
                            EXPECT_EQ(Texts(), std::vector<std::string>{"Days must be between 1 and 29 for month number 2."});
                            EXPECT_EQ(Text(h, SDT_C_DATE), "2/30");
                            // The good field keeps its pending value although the date was
                            // refused, so the user loses no input.
                            EXPECT_STREQ(Pending(SDT_F_NAME).AsText(), "Main");
                            EXPECT_GT(services.viewCalls.size(), nBefore);
                            // A refused OK has to leave the view detached, just as a successful
                            // one does.
                            EXPECT_STREQ(services.viewCalls.back(), "detach");
                            EXPECT_FALSE(services.HasAttachedView());
                            // Corrects the date so that the IDOK returned next is accepted and
                            // ends the run.
                            Type(h, SDT_C_DATE, "2/28");
                            return IDOK;
                        }),
              IDOK);
    EXPECT_STREQ(Stored(SDT_F_NAME), "Main");
    EXPECT_STREQ(Stored(SDT_F_DATE), "2/28");
}

TEST_F(SoftDialogTest, CancelDropsEveryChangeLinkedRecordSetsIncluded)
{
    struct Case {
        const char* how;
        // Either answers the button to press, or starts the closing itself and answers -1. The
        // messages are posted, so the dialog closes after the callback has returned. Escape has to
        // come through the message queue, as the dialog's message loop is what turns the key into
        // Cancel.
        int (*close)(HWND h);
    };
    const Case cases[] = {
        {"Cancel button", [](HWND) { return IDCANCEL; }},
        {"caption close", [](HWND h) { PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); return -1; }},
        {"Escape", [](HWND h) { PostMessageA(GetDlgItem(h, SDT_C_NAME), WM_KEYDOWN, VK_ESCAPE, 0); return -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
        EXPECT_EQ(RunDialog(dlg,
                            [&](HWND h) {
                                Type(h, SDT_C_NAME, "Changed");
                                // This tick changes two places: the field SDT_F_LINKED and the row
                                // "b" in the record set. Cancel has to take back both, which the
                                // checks after the run confirm.
                                Click(h, SDT_C_LINKED);
                                Choose(h, SDT_C_INDEX, 1);
                                EXPECT_STREQ(Pending(SDT_F_NAME).AsText(), "Changed");
                                EXPECT_EQ(Pending(SDT_F_LINKED).AsInt16(), 1);
                                EXPECT_EQ(RowVisible(1), 1) << "the linked record changes with the box";
                                EXPECT_EQ(RowVisible(0), 0);
                                EXPECT_EQ(Pending(SDT_F_INDEX).AsInt16(), 1);
                                return c.close(h);
                            }),
                  IDCANCEL);
        // Checked before the reads through Pending below, so it shows what Cancel itself left
        // behind.
        EXPECT_EQ(rec->GetFieldCache().GetCount(), 0);
        EXPECT_STREQ(Pending(SDT_F_NAME).AsText(), "Menu");
        EXPECT_EQ(Pending(SDT_F_LINKED).AsInt16(), 0);
        EXPECT_EQ(RowVisible(1), 0);
        EXPECT_EQ(Pending(SDT_F_INDEX).AsInt16(), -1);
        // The cases share one record; this starts the next one from the stored values, whatever
        // the reads above left in the cache.
        rec->DiscardChanges();
    }
}

// A linked check box whose record set has no element with its key (a list
// made outside the definition) refuses the tick: the box, its field and the
// set stay as they were, and the user and the trace are told once.
TEST_F(SoftDialogTest, ALinkedBoxWithoutItsElementRefusesTheTickAndSaysSoOnce)
{
    // Renames the stored row "b" to "c", so the check box finds no element with the name it is
    // linked to.
    QvFieldValue(SDT_F_NAME, static_cast<QvSoftRec*>(static_cast<QvObArray*>(rec->GetFieldData(SDT_F_RECSET))->GetAt(1)))
        .AssignText("c");
    // The new name has to be applied, or it would be only a pending value of the row.
    static_cast<QvSoftRec*>(static_cast<QvObArray*>(rec->GetFieldData(SDT_F_RECSET))->GetAt(1))->VerifyAndApply();
    std::vector<std::string> traced;
    // The recorder is a plain function without captures, so the vector reaches it through the
    // context pointer.
    OwlSetTraceRecorder(
        [](void* context, const char*, const char* text) {
            static_cast<std::vector<std::string>*>(context)->push_back(text);
        },
        &traced);
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    EXPECT_EQ(RunDialog(dlg,
                        [&](HWND h) {
                            // Clicking twice tests the "once": the refusal happens both times,
                            // while one message box and one trace line are expected in total.
                            for (int i = 0; i < 2; ++i) {
                                Click(h, SDT_C_LINKED);
                                EXPECT_EQ(SendDlgItemMessageA(h, SDT_C_LINKED, BM_GETCHECK, 0, 0), BST_UNCHECKED);
                                EXPECT_EQ(Pending(SDT_F_LINKED).AsInt16(), 0);
                                EXPECT_EQ(RowVisible(0), 0);
                                EXPECT_EQ(RowVisible(1), 0);
                                // 5 is a marker: a failed lookup answers false and leaves the
                                // caller's variable untouched.
                                long value = 5;
                                EXPECT_FALSE(dlg.GetLinkedRecValue(SDT_C_LINKED, 1, value));
                                EXPECT_EQ(value, 5);
                            }
                            return IDOK;
                        }),
              IDOK);
    // Removed before traced goes out of scope, as the recorder holds its address.
    OwlSetTraceRecorder(nullptr, nullptr);
    std::vector<std::string> boxes;
    // The driver records the dialog itself as well. Only entries with an icon are taken, which
    // leaves the message boxes.
    for (const BoxRecord& r : driver.Records())
        if (r.icon != 0)
            boxes.push_back(r.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "The output 'b' is not in this block's list of outputs, so this setting cannot be changed."}));
    // An assertion, because the next line reads the first element.
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find("\"b\""), std::string::npos) << traced[0];
    EXPECT_EQ(StoredInt16(SDT_F_LINKED), 0);
}

TEST_F(SoftDialogTest, ACaptionReactionPostsTheDialogsChangeAndOnlyTheFirstSectionRuns)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    RunDialog(dlg, [&](HWND h) {
        EXPECT_EQ(DialogDriver::WindowText(h), "Soft dialog");
        // One click sets off a chain: its reaction changes the caption, that posts a change for
        // the dialog itself, and the reaction to that sets the static text. The whole chain has
        // run when Click returns.
        Click(h, SDT_C_RENAME);
        EXPECT_EQ(DialogDriver::WindowText(h), "Renamed dialog");
        EXPECT_EQ(Text(h, SDT_C_STATIC), "Caption changed") << "the (dialog, 1037) reaction ran, not the second section";
        return IDCANCEL;
    });
}

TEST_F(SoftDialogTest, ReactionsAndExtensionsFollowTheRecordsValues)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    RunDialog(dlg, [&](HWND h) {
        // The same button is pressed before and after the flag is ticked, so the only difference
        // is the condition. The first click must do nothing, and the second must call extension
        // 32000 once.
        Click(h, SDT_C_RECORD);
        EXPECT_EQ(Calls(32000), 0) << "the condition does not hold yet";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, SDT_C_ID)));
        Click(h, SDT_C_FLAG);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, SDT_C_ID)));
        Click(h, SDT_C_RECORD);
        EXPECT_EQ(Calls(32000), 1);
        // The extension gets the record being edited, not a copy of it.
        EXPECT_EQ(services.virtualRecords.back(), rec.get());
        // Clearing the flag enables the edit again, so the reaction works in both directions.
        Click(h, SDT_C_FLAG);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, SDT_C_ID)));
        return IDCANCEL;
    });
}

TEST_F(SoftDialogTest, GetCtrlMakesControlsByKindAndPlainOnesForOtherWindows)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    RunDialog(dlg, [&](HWND) -> int {
        struct Case {
            WORD id;
            const std::type_info* type;  // null: no control
        };
        // The dialog's own id gives a plain control for the dialog window. The ids 999 and 0
        // belong to no window here and give null.
        const Case cases[] = {
            {SDT_C_NAME, &typeid(QvSoftEdit)},      {SDT_C_INDEX, &typeid(QvSoftComboBox)},
            {SDT_C_ROWS, &typeid(QvSoftListView)},  {SDT_C_STATIC, &typeid(QvSoftPlainCtrl)},
            {SDT_C_RENAME, &typeid(QvSoftPlainCtrl)}, {IDOK, &typeid(QvSoftPlainCtrl)},
            {SDT_SOFTDLG, &typeid(QvSoftPlainCtrl)}, {999, nullptr},
            {0, nullptr},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            QvSoftCtrl* p = dlg.GetCtrl(c.id);
            if (c.type == nullptr) {
                EXPECT_EQ(p, nullptr);
            } else if (p == nullptr) {
                ADD_FAILURE() << "no control";
            } else {
                // typeid on the object gives its actual class, whereas the pointer's type would
                // always be QvSoftCtrl. It throws for a null pointer, which is why null is handled
                // in the branch before.
                EXPECT_EQ(typeid(*p), *c.type);
                // A second request has to return the same object, as the dialog keeps the controls
                // it made.
                EXPECT_EQ(dlg.GetCtrl(c.id), p) << "made once";
            }
        }
        return IDCANCEL;
    });
}

TEST_F(SoftDialogTest, TheActiveWindowOwnsTheDialog)
{
    HWND hOwner = CreateWindowA("Static", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hOwner, nullptr);
    // The dialog is never told its owner. It takes the window that is active when it runs, so this
    // one is activated first and checked.
    SetActiveWindow(hOwner);
    ASSERT_EQ(GetActiveWindow(), hOwner);
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    HWND hFound = nullptr;
    RunDialog(dlg, [&](HWND h) {
        // Read while the dialog exists; after Run its window is gone, so the comparison waits in
        // hFound.
        hFound = GetWindow(h, GW_OWNER);
        return IDCANCEL;
    });
    EXPECT_EQ(hFound, hOwner);
    DestroyWindow(hOwner);
}

TEST_F(SoftDialogTest, DefinitionErrorsAreAssertions)
{
    struct Case {
        WORD def;
        const char* check;
    };
    const Case cases[] = {
        {SDT_WRONGCOMBO, "WinCtrlHasStyle"},  // a combo box that is not a drop-down list
        {SDT_WRONGLINK, "IsCheckBox"},        // a DATALINK on a static text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def);
        // The statement runs in a child process, so the failed assertion does not end the test
        // program and leaves this process's record alone. The second argument is searched for in
        // the error output, so these names have to match the asserted expressions.
        EXPECT_DEATH(
            {
                QvSoftDlg dlg(c.def, rec.get(), 1);
                dlg.Run(1);
            },
            c.check);
    }
}

TEST_F(SoftDialogTest, HelpShowsTheDialogsHelp)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    RunDialog(dlg, [&](HWND h) {
        // Help must not close the dialog: the run goes on until Cancel is returned.
        Click(h, IDHELP);
        return IDCANCEL;
    });
    EXPECT_EQ(services.helpIds, std::vector<WORD>{SDT_H_DIALOG});
}

TEST_F(SoftDialogTest, CreateSoftDlgTakesTheDefinitionsOwnIdsOrGivenOnes)
{
    // With dialog id 0 the record's definition supplies both the dialog and its help, and the 77
    // passed here is ignored. The caller owns the returned object.
    std::unique_ptr<QvSoftDlg> own(QvSoftDlg::ForRecord(rec.get(), 0, 77));
    EXPECT_EQ(own->GetID(), SDT_SOFTDLG);
    EXPECT_EQ(own->GetHelpID(), SDT_H_DIALOG);
    EXPECT_EQ(own->GetDialogResID(), SDT_DLGTEMPLATE);
    // With a dialog id given, the help id given beside it is used as it is.
    std::unique_ptr<QvSoftDlg> given(QvSoftDlg::ForRecord(rec.get(), SDT_BUTTONDLG, 5));
    EXPECT_EQ(given->GetID(), SDT_BUTTONDLG);
    EXPECT_EQ(given->GetHelpID(), 5);
    // A dialog named by its caller needs its help.
    EXPECT_DEATH(QvSoftDlg::ForRecord(rec.get(), SDT_BUTTONDLG, 0), "wHelpId");
}

TEST_F(SoftDialogTest, EditInDialogRunsTheRecordsOwnDialog)
{
    // EditInDialog makes its own dialog object, so RunDialog cannot be used. This handler answers
    // every window, which is enough because no message box is expected.
    driver.OnDialog([&](HWND h, const BoxRecord&) {
        Type(h, SDT_C_NAME, "Edited");
        return IDOK;
    });
    // Two zeros select the dialog and the help of the record's own definition; the second call
    // below names the same ones explicitly.
    EXPECT_EQ(rec->EditInDialog(0, 0), IDOK);
    // OK stores the value and still leaves the record marked as modified.
    EXPECT_TRUE(rec->IsModified());
    EXPECT_STREQ(Stored(SDT_F_NAME), "Edited");
    driver.OnDialog([&](HWND h, const BoxRecord&) {
        Type(h, SDT_C_NAME, "Dropped");
        return IDCANCEL;
    });
    EXPECT_EQ(rec->EditInDialog(SDT_SOFTDLG, SDT_H_DIALOG), IDCANCEL);
    EXPECT_STREQ(Stored(SDT_F_NAME), "Edited");
}

// ---------------------------------------------------------------- notifier

TEST_F(SoftDialogTest, AnEditChangeCausedByTheDialogsOwnTransferIsRefused)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    RunDialog(dlg, [&](HWND h) {
        // The change the transfer posts ran once; the edit's own EN_CHANGE did not.
        EXPECT_EQ(Calls(32001), 1);
        Type(h, SDT_C_NAME, "Typed");
        // Exactly one more: the refusal lasts only as long as the transfer, and real typing is
        // accepted again.
        EXPECT_EQ(Calls(32001), 2);
        return IDCANCEL;
    });
}

TEST_F(SoftDialogTest, TranslateGivesTheSoftCodes)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    // The dialog is never run; Translate works from the message alone and needs no window.
    QvNotifier notifier(&dlg);
    NMLISTVIEW item = {};
    item.hdr.idFrom = SDT_C_ROWS;
    item.hdr.code = LVN_ITEMCHANGED;
    // The LVN and NM codes are negative while the structure's member is unsigned, and a brace
    // initialiser does not allow that narrowing without a cast.
    NMHDR column = {nullptr, SDT_C_ROWS, static_cast<UINT>(LVN_COLUMNCLICK)};
    NMHDR dblclk = {nullptr, SDT_C_ROWS, static_cast<UINT>(NM_DBLCLK)};
    // For WM_NOTIFY the payload points to the message's structure. In the other rows m is itself
    // the control's notification code, and there is no payload. A code without a translation, such
    // as 7, passes through unchanged.
    struct Case {
        const char* what;
        UINT m;
        void* payload;
        UINT changed;  // of the list view item
        WORD code;
        bool keepsPayload;
    };
    const Case cases[] = {
        {"item text changed", WM_NOTIFY, &item, LVIF_TEXT, 0, false},
        {"item state changed", WM_NOTIFY, &item, LVIF_STATE, SDN_ITEMCHANGED, false},
        {"column click", WM_NOTIFY, &column, 0, SDN_COLUMNCLICK, true},
        {"double click", WM_NOTIFY, &dblclk, 0, SDN_DBLCLK, false},
        {"combo box code 7", 7, nullptr, 0, 7, false},
        {"selection change", CBN_SELCHANGE, nullptr, 0, SDN_CHANGED, false},
        {"edit change", EN_CHANGE, nullptr, 0, SDN_CHANGED, false},
        {"focus in", EN_SETFOCUS, nullptr, 0, SDN_SETFOCUS, false},
        {"focus out", EN_KILLFOCUS, nullptr, 0, SDN_KILLFOCUS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases share this structure and differ only here. A changed state is translated,
        // while a changed text gives code 0.
        item.uChanged = c.changed;
        QvNotification n;
        n.SetCtrlID(SDT_C_ROWS);
        notifier.Translate(c.m, n, c.payload);
        EXPECT_EQ(n.GetCode(), c.code);
        // Only the column click carries its structure on. For the others the payload stays null,
        // and as the queue compares payloads too, repeated ones can be recognised as equal.
        EXPECT_EQ(n.GetPayload(), c.keepsPayload ? c.payload : nullptr);
    }
}

// ---------------------------------------------------------------- controls

TEST_F(SoftDialogTest, AKeyModeComboLeftUntouchedLeavesAnUnknownKey)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    EXPECT_EQ(RunDialog(dlg,
                        [&](HWND h) {
                            // Entry 0 is only what the box displays. Were it copied back on OK,
                            // the stored 9999 would become 7, the key of "English".
                            EXPECT_EQ(Selection(h, SDT_C_KEY), 0);
                            EXPECT_EQ(Text(h, SDT_C_KEY), "English");
                            return IDOK;
                        }),
              IDOK);
    EXPECT_EQ(StoredInt32(SDT_F_KEYSEL), kUnknownKey);
    // A choice stores the chosen record's key.
    QvSoftDlg again(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    EXPECT_EQ(RunDialog(again,
                        [&](HWND h) {
                            Choose(h, SDT_C_KEY, 1);
                            // Entry 1 is "French", whose key is 12; the index itself is not
                            // stored.
                            EXPECT_EQ(Pending(SDT_F_KEYSEL).AsInt32(), 12);
                            return IDOK;
                        }),
              IDOK);
    EXPECT_EQ(StoredInt32(SDT_F_KEYSEL), 12);
}

TEST_F(SoftDialogTest, AnIndexModeComboStoresAChoiceAtOnce)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    EXPECT_EQ(RunDialog(dlg,
                        [&](HWND h) {
                            EXPECT_EQ(Selection(h, SDT_C_INDEX), -1);
                            // The three prompts are there although none is selected.
                            EXPECT_EQ(SendDlgItemMessageA(h, SDT_C_INDEX, CB_GETCOUNT, 0, 0), 3);
                            Choose(h, SDT_C_INDEX, 2);
                            // Checked before OK: the choice reaches the pending value at once, and
                            // the stored one follows when the dialog closes.
                            EXPECT_EQ(Pending(SDT_F_INDEX).AsInt16(), 2);
                            return IDOK;
                        }),
              IDOK);
    EXPECT_EQ(StoredInt16(SDT_F_INDEX), 2);
}

TEST_F(SoftDialogTest, AnIdEditShowsZeroEmptyAndStoresAClearedTextAsEmpty)
{
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    EXPECT_EQ(RunDialog(dlg,
                        [&](HWND h) {
                            EXPECT_EQ(Text(h, SDT_C_ID), "");
                            // The edit limits typing to four characters.
                            EXPECT_EQ(SendDlgItemMessageA(h, SDT_C_ID, EM_GETLIMITTEXT, 0, 0), 4);
                            Type(h, SDT_C_ID, "57");
                            EXPECT_EQ(Pending(SDT_F_ID).AsInt16(), 57);
                            Type(h, SDT_C_ID, "");
                            // Clearing the edit leaves an empty text waiting, not "0". Applying it
                            // on OK turns it into the number 0, which is shown as empty again next
                            // time.
                            EXPECT_STREQ(Pending(SDT_F_ID).AsText(), "");
                            return IDOK;
                        }),
              IDOK);
    EXPECT_EQ(StoredInt16(SDT_F_ID), 0);
}

TEST_F(SoftDialogTest, ABitmapButtonShowsItsIconAndAListViewItsImages)
{
    QvSoftDlg dlg(SDT_BUTTONDLG, rec.get(), 1);
    RunDialog(dlg, [&](HWND h) {
        EXPECT_NE(SendDlgItemMessageA(h, SDT_C_ICONBTN, BM_GETIMAGE, IMAGE_ICON, 0), 0);
        Click(h, SDT_C_ICONBTN);
        // Compares the whole list, so the click must call 32002 once and nothing else may have
        // been called since the dialog opened.
        EXPECT_EQ(services.virtualCalls, std::vector<int>{32002});
        HWND hList = GetDlgItem(h, SDT_C_IMAGES);
        // The list view uses two separate image lists, one beside the text and one for the state;
        // both have to be filled.
        for (int nList : {LVSIL_SMALL, LVSIL_STATE}) {
            SCOPED_TRACE(nList);
            HIMAGELIST hImages = ListView_GetImageList(hList, nList);
            EXPECT_EQ(ImageList_GetImageCount(hImages), 2) << "bitmap 123: the empty and the ticked box";
            int cx = 0, cy = 0;
            ImageList_GetIconSize(hImages, &cx, &cy);
            EXPECT_EQ(cx, 16);
            EXPECT_EQ(cy, 16);
        }
        LVITEMA item = {};
        item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
        item.iItem = 1;
        // The list view returns only the state bits named in this mask; without it the state image
        // would read as 0.
        item.stateMask = LVIS_STATEIMAGEMASK;
        EXPECT_TRUE(ListView_GetItem(hList, &item));
        // Item images count from 0 and state images from 1, so 0 here is the first image and 2
        // below is the second.
        EXPECT_EQ(item.iImage, 0);
        EXPECT_EQ(item.state, INDEXTOSTATEIMAGEMASK(2));
        // Each item carries the pointer of its row's record, which links a line in the list to the
        // element of the record set.
        EXPECT_EQ(reinterpret_cast<QvSoftRec*>(item.lParam), Pending(SDT_F_RECSET).AsRecArray().PeekAt(1));
        char text[32] = "";
        ListView_GetItemText(hList, 1, 1, text, sizeof text);
        // Row "b" has key 2 and visible 0, so the second column of this dialog shows the key.
        EXPECT_STREQ(text, "2");
        EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(hList)), 2);
        return IDCANCEL;
    });
}

// A list view with item and state images: each column holds its header and
// its widest text beside the images.
TEST_F(SoftDialogTest, AListViewsColumnsHoldTheirHeadersAndTexts)
{
    QvSoftDlg dlg(SDT_BUTTONDLG, rec.get(), 1);
    RunDialog(dlg, [&](HWND h) {
        HWND hList = GetDlgItem(h, SDT_C_IMAGES);
        // Checked first, so that the empty result below cannot come from a list without columns.
        EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(hList)), 2);
        EXPECT_EQ(CutColumns(hList), std::vector<std::string>{});
        return IDCANCEL;
    });
}

TEST_F(SoftDialogTest, ClassNamesAreComparedIgnoringCase)
{
    HWND hEdit = CreateWindowA("Edit", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hEdit, nullptr);
    for (const char* name : {"Edit", "EDIT", "edit"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QvSoftCtrl::CompareClassName(hEdit, name), 0);
    }
    // A different class has to give something other than 0; a comparison that always answered 0
    // would pass the loop above.
    EXPECT_NE(QvSoftCtrl::CompareClassName(hEdit, "button"), 0);
    DestroyWindow(hEdit);
}

// The session's own answers until the designer's session provides them.
TEST_F(SoftDialogTest, TheSessionsDefaultsRememberTheViewAndSayWhatIsMissing)
{
    QvSessionlessServices bare;
    // Made-up handles: they are only remembered and compared here, so no windows are needed.
    HWND hOne = reinterpret_cast<HWND>(1), hTwo = reinterpret_cast<HWND>(2);
    EXPECT_FALSE(bare.HasAttachedView());
    bare.AttachView(hOne);
    bare.AttachView(hTwo);
    EXPECT_TRUE(bare.HasAttachedView());
    // The second attach replaced the first, so detaching hTwo leaves nothing attached. Were the
    // views stacked, hOne would still be there.
    bare.DetachView(hTwo);
    EXPECT_FALSE(bare.HasAttachedView());
    bare.ShowHelp(12);
    QvFieldValue value;
    // Without a session there is no list: the call answers false, and the value stays without a
    // record. The user is told, as after ShowHelp, which makes the two texts below in this order.
    EXPECT_FALSE(bare.GetListData(2311, value));
    EXPECT_EQ(value.GetSoftRec(), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"The help is not available in this version.",
                                                 "Reading the session's lists is not available in this version."}));
}

// ------------------------------------------------------------------ sheet

HWND Page(HWND hSheet) { return PropSheet_GetCurrentPageHwnd(hSheet); }

TEST_F(SoftDialogTest, SheetOkWithoutVisitingThePage2ValidatesPage1Only)
{
    QvSoftPropSheet sheet(SDT_TESTSHEET, rec.get());
    EXPECT_EQ(RunSheet(sheet,
                       [&](HWND h) {
                           Type(Page(h), SDT_C_P1NAME, "Sheet");
                           // The window of a page is made when the page is first shown, so page 2
                           // has none here and OK has nothing to validate on it.
                           EXPECT_FALSE(sheet.GetPage(1)->HasWindow());
                           return IDOK;
                       }),
              IDOK);
    EXPECT_STREQ(Stored(SDT_F_NAME), "Sheet");
    EXPECT_EQ(StoredInt32(SDT_F_KEYSEL), kUnknownKey) << "the unseen page copied nothing back";
}

TEST_F(SoftDialogTest, SheetValuesFlowBetweenPagesAndShownPagesAreValidated)
{
    QvSoftPropSheet sheet(SDT_TESTSHEET, rec.get());
    EXPECT_EQ(RunSheet(sheet,
                       [&](HWND h) {
                           Type(Page(h), SDT_C_P1NAME, "Changed");
                           SendMessageA(h, PSM_SETCURSEL, 1, 0);
                           // Fetched after the switch, because Page gives whichever page is
                           // current at that moment.
                           HWND hPage2 = Page(h);
                           EXPECT_EQ(Text(hPage2, SDT_C_P2NAME), "Changed");
                           EXPECT_EQ(Selection(hPage2, SDT_C_P2KEY), 0);
                           EXPECT_EQ(Pending(SDT_F_KEYSEL).AsInt32(), kUnknownKey) << "first showing: nothing copied back";
                           // Page 2 is left with a good name and a refused date. Going back to
                           // page 1 shows both effects: the name arrives, and the date arrives
                           // empty.
                           Type(hPage2, SDT_C_P2NAME, "Again");
                           Type(hPage2, SDT_C_P2DATE, "13/1");
                           SendMessageA(h, PSM_SETCURSEL, 0, 0);
                           EXPECT_EQ(Text(Page(h), SDT_C_P1NAME), "Again");
                           EXPECT_EQ(Text(Page(h), SDT_C_P1DATE), "") << "the refused date waits as empty text";
                           EXPECT_EQ(SendDlgItemMessageA(Page(h), SDT_C_P1INDEX, CB_GETCOUNT, 0, 0), 3);
                           // The refused text is still on page 2, which is validated too.
                           Click(h, IDOK);
                           // The refusal has to leave the sheet open, even though the faulty text
                           // is on the page that is not showing.
                           EXPECT_TRUE(IsWindowVisible(h));
                           EXPECT_EQ(Texts(), std::vector<std::string>{"Months must be between 1 and 12."});
                           // Shown again, page 2 copies its shown choice back.
                           SendMessageA(h, PSM_SETCURSEL, 1, 0);
                           // Unlike the first showing, this one copies the displayed entry back,
                           // so 9999 gives way to 7, the key of "English".
                           EXPECT_EQ(Pending(SDT_F_KEYSEL).AsInt32(), 7);
                           Type(Page(h), SDT_C_P2DATE, "12/25");
                           return IDOK;
                       }),
              IDOK);
    EXPECT_STREQ(Stored(SDT_F_NAME), "Again");
    EXPECT_STREQ(Stored(SDT_F_DATE), "12/25");
    EXPECT_EQ(StoredInt32(SDT_F_KEYSEL), 7);
    // Page 1 was shown twice, so a box that asked for its list at each showing would count 2.
    EXPECT_EQ(std::count(services.listCodes.begin(), services.listCodes.end(), 2311), 1)
        << "the prompts combo box is filled once";
}

TEST_F(SoftDialogTest, SheetCaptionHelpAndActivation)
{
    QvSoftPropSheet sheet(SDT_TESTSHEET, rec.get());
    RunSheet(sheet, [&](HWND h) {
        EXPECT_EQ(DialogDriver::WindowText(h), "Soft test");
        // Neither the extended nor the plain style may ask for the caption's question mark button;
        // help comes from the Help button checked next.
        EXPECT_EQ(GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
        EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & DS_CONTEXTHELP, 0);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, IDHELP)));
        Click(h, IDHELP);
        // An active page is not initialised again; one activated anew is.
        const int nAttaches = Attaches();
        // Sends the notification of a page becoming active by hand, twice, to a page that is
        // active already. An initialisation would attach the view again, so the number of attaches
        // shows whether one happened.
        NMHDR active = {h, 0, static_cast<UINT>(PSN_SETACTIVE)};
        SendMessageA(Page(h), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
        SendMessageA(Page(h), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
        EXPECT_EQ(Attaches(), nAttaches);
        SendMessageA(h, PSM_SETCURSEL, 1, 0);
        // Really switching to page 2 initialises it, which attaches the view exactly once more.
        EXPECT_EQ(Attaches(), nAttaches + 1);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, IDHELP)));
        Click(h, IDHELP);
        // The notification a Help button causes, sent straight to page 2. With the two clicks this
        // makes the three recorded ids: 501 for page 1, then 502 twice.
        NMHDR help = {h, 0, static_cast<UINT>(PSN_HELP)};
        SendMessageA(Page(h), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
        return IDCANCEL;
    });
    EXPECT_EQ(services.helpIds, (std::vector<WORD>{SDT_H_PAGE1, SDT_H_PAGE2, SDT_H_PAGE2}));
}

TEST_F(SoftDialogTest, SheetClosedByItsCaptionDropsEveryChange)
{
    struct Case {
        const char* how;
        int (*close)(HWND h);
    };
    const Case cases[] = {
        {"Cancel button", [](HWND) { return IDCANCEL; }},
        {"caption close", [](HWND h) { PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); return -1; }},
        {"Escape", [](HWND h) { PostMessageA(GetDlgItem(Page(h), SDT_C_P1NAME), WM_KEYDOWN, VK_ESCAPE, 0); return -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QvSoftPropSheet sheet(SDT_TESTSHEET, rec.get());
        EXPECT_EQ(RunSheet(sheet,
                           [&](HWND h) {
                               Type(Page(h), SDT_C_P1NAME, "Dropped");
                               Choose(Page(h), SDT_C_P1INDEX, 1);
                               return c.close(h);
                           }),
                  IDCANCEL);
        // Nothing may be left waiting in the record, or the next case would start with "Dropped"
        // on page 1.
        EXPECT_EQ(rec->GetFieldCache().GetCount(), 0);
        EXPECT_STREQ(Stored(SDT_F_NAME), "Menu");
        EXPECT_EQ(StoredInt16(SDT_F_INDEX), -1);
    }
    // The driver records every window it sees, so three runs give three entries. A question before
    // dropping the changes would add one.
    EXPECT_EQ(driver.Records().size(), 3u) << "no box but the sheets";
}

TEST_F(SoftDialogTest, EditInPropertySheetRunsTheRecordsSheet)
{
    // EditInPropertySheet makes its own sheet object, so the handler is set directly instead of
    // through RunSheet.
    driver.OnDialog([&](HWND h, const BoxRecord&) {
        Type(Page(h), SDT_C_P1NAME, "From the sheet");
        return IDOK;
    });
    EXPECT_EQ(rec->EditInPropertySheet(), IDOK);
    EXPECT_TRUE(rec->IsModified());
    EXPECT_STREQ(Stored(SDT_F_NAME), "From the sheet");
}

// -------------------------------------------------------------- pictures

TEST_F(SoftDialogTest, Screenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    QvSoftDlg dlg(SDT_SOFTDLG, rec.get(), SDT_H_DIALOG);
    RunDialog(dlg, [&](HWND h) {
        Click(h, SDT_C_FLAG);
        Choose(h, SDT_C_INDEX, 1);
        // Paints at once what the clicks above made out of date; otherwise the picture could show
        // the window as it was before them.
        UpdateWindow(h);
        // An empty answer means that no picture was saved.
        EXPECT_FALSE(qvtest::SaveScreenshot("qvsdo_softdlg", h).empty());
        return IDCANCEL;
    });
    QvSoftPropSheet sheet(SDT_TESTSHEET, rec.get());
    RunSheet(sheet, [&](HWND h) {
        // Switches to page 2 so that the picture shows the page with the key combo box.
        SendMessageA(h, PSM_SETCURSEL, 1, 0);
        UpdateWindow(h);
        EXPECT_FALSE(qvtest::SaveScreenshot("qvsdo_softsheet", h).empty());
        return IDCANCEL;
    });
    QvSoftDlg images(SDT_BUTTONDLG, rec.get(), 1);
    RunDialog(images, [&](HWND h) {
        UpdateWindow(h);
        EXPECT_FALSE(qvtest::SaveScreenshot("qvsdo_softimages", h).empty());
        return IDCANCEL;
    });
}

}  // namespace
