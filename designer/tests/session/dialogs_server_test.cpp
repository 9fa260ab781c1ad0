// The application dialogs driven for real over the server's list: the
// proposed ID, the checks of a typed ID and name, names resolved ignoring
// case, and the Locks dialog's locking users.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/importhook.h>
#include <qvtest/screenshot.h>
#include <qvtest/sessionservices.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/qvfield.h"
#include "serverenv.h"
#include "session/qvwinapp.h"
#include "session/svrrec.h"
#include "session/userapp.h"

namespace {

// Each test queues actions that play the user, one for each time an application dialog opens, then
// calls RunApplicationDialog and checks the result, the message boxes and the chosen application.
// The fixture's dialog handler takes the actions in order and keeps message boxes apart, so a
// refused entry shows as one more box and one more round. These are the control IDs the actions
// work on.
const int kList = 2008;
const int kFileName = 102;
const int kIdEdit = 2009;

std::string Text(HWND hDlg, int id)
{
    char text[512] = {};
    GetDlgItemTextA(hDlg, id, text, sizeof text);
    return text;
}

// The row travels in the message's wParam, while the column must be set in iSubItem. Text beyond
// 255 characters is cut off.
std::string ItemText(HWND hList, int item, int column)
{
    char text[256] = {};
    LVITEMA lvi = {};
    lvi.iSubItem = column;
    lvi.pszText = text;
    lvi.cchTextMax = sizeof text;
    SendMessageA(hList, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&lvi));
    return text;
}

class DialogServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session holds on to the shell, which is declared before it and so is destroyed after
        // it. Registering comes before the session starts, and TearDown undoes the two in reverse.
        session = std::make_unique<QvWinApp>(GetModuleHandleA(nullptr), shell);
        session->Register();
        session->StartSession(sessionserver::LaunchLine(sessionserver::kServer).c_str());
        driver.OnDialog([this](HWND h, const qvtest::BoxRecord& record) -> int {
            // Message boxes are told from the application dialogs by this caption. They are
            // recorded and answered with 0 without using up an action or counting as a round.
            if (record.caption == "Flowsmith") {
                boxes.push_back(record.text);
                return 0;
            }
            ++rounds;
            // With no action left the dialog is cancelled, so an unexpected reopening ends in a
            // failed check instead of a test that hangs.
            if (actions.empty())
                return IDCANCEL;
            // Copied out before the pop, since pop_front destroys the queued function.
            auto action = actions.front();
            actions.pop_front();
            return action(h);
        });
    }
    void TearDown() override
    {
        session->EndSession();
        session->Unregister();
    }

    // Types into the soft dialog as a user does: the typed text is taken
    // when the focus leaves, the OK button is pressed.
    static int Type(HWND h, const char* name, const char* id)
    {
        SetFocus(GetDlgItem(h, kFileName));
        SetWindowTextA(GetDlgItem(h, kFileName), name);
        // A null id leaves the ID box alone, as the Open tests need, while an empty string clears
        // it, which the New tests use to provoke the range message.
        if (id != nullptr) {
            SetFocus(GetDlgItem(h, kIdEdit));
            SetWindowTextA(GetDlgItem(h, kIdEdit), id);
        }
        // Moving the focus to OK makes the last edited box lose it, so its text is taken before
        // the button is pressed.
        SetFocus(GetDlgItem(h, IDOK));
        return IDOK;
    }

    qvtest::DialogDriver driver;
    qvtest::RecordingSessionServices shell;
    std::unique_ptr<QvWinApp> session;
    std::deque<std::function<int(HWND)>> actions;
    std::vector<std::string> boxes;
    // Counts how often an application dialog came up, including reopenings after a refused entry.
    int rounds = 0;
};

TEST_F(DialogServerTest, NewChecksTheTypedIdAndNameAndProposesAnUnusedId)
{
    std::string proposed;
    // Five rounds: 999 lies just below the range and 50000 just above it, the third has a valid ID
    // but no name, the fourth a name but no ID, and 49999 is the highest ID accepted.
    actions = {
        [&](HWND h) {
            // Read before Type overwrites the box, so this is the dialog's own proposal.
            proposed = Text(h, kIdEdit);
            return Type(h, "Fresh", "999");
        },
        [](HWND h) { return Type(h, "Fresh", "50000"); },
        [](HWND h) { return Type(h, "", "1000"); },
        [](HWND h) { return Type(h, "Fresh", ""); },
        [](HWND h) { return Type(h, "Fresh", "49999"); },
    };
    QvUserApp chosen(nullptr, "");
    EXPECT_EQ(session->RunApplicationDialog(14511, 11112, true, true, true, &chosen, nullptr), 1);
    EXPECT_EQ(proposed, "1000");
    const std::string badId = "The application ID must be in the range 1000-49999 (inclusive).";
    // Four refusals in the order of the rounds; an empty ID gets the same message as one out of
    // range. The fifth entry brings no box.
    EXPECT_EQ(boxes, (std::vector<std::string>{badId, badId,
                                               "Please enter the application name or select an application from "
                                               "the list.",
                                               badId}));
    EXPECT_EQ(rounds, 5);
    EXPECT_STREQ(chosen.GetText(UA_NAME), "Fresh");
    EXPECT_EQ(chosen.GetInt(UA_ID), 49999);
}

// Takes the place of QvGetUnusedID, so its signature and calling convention have to match that
// import.
int __cdecl UnusedIdFails(int32_t* pId)
{
    *pId = -1;
    return 0;
}

// The service's -1 proposes nothing; the typed ID is checked as usual.
TEST_F(DialogServerTest, NewWithoutAnUnusedIdProposesNothing)
{
    qvtest::ImportRedirect unused("qvlink.dll", "QvGetUnusedID", reinterpret_cast<void*>(&UnusedIdFails));
    // Starts as a mark that is not empty, so the later check for an empty proposal also proves
    // that the first action ran.
    std::string proposed = "?";
    actions = {
        [&](HWND h) {
            proposed = Text(h, kIdEdit);
            return Type(h, "Fresh", "");
        },
        [](HWND h) { return Type(h, "Fresh", "2000"); },
    };
    QvUserApp chosen(nullptr, "");
    EXPECT_EQ(session->RunApplicationDialog(14511, 11112, true, true, true, &chosen, nullptr), 1);
    EXPECT_EQ(proposed, "");
    EXPECT_EQ(boxes, (std::vector<std::string>{"The application ID must be in the range 1000-49999 (inclusive)."}));
    EXPECT_EQ(chosen.GetInt(UA_ID), 2000);
}

TEST_F(DialogServerTest, NewAcceptsTheLowestId)
{
    actions = {[](HWND h) { return Type(h, "Lowest", "1000"); }};
    QvUserApp chosen(nullptr, "");
    EXPECT_EQ(session->RunApplicationDialog(14511, 11112, true, true, true, &chosen, nullptr), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(chosen.GetInt(UA_ID), 1000);
    // The volume was not typed; the dialog filled it in.
    EXPECT_EQ(chosen.GetInt(UA_VOLUME), 1);
}

TEST_F(DialogServerTest, OpenResolvesQuotedNamesIgnoringCase)
{
    // Two quoted names in one box make two records, in the order typed. The ID argument is null
    // because just names are entered here.
    actions = {[](HWND h) { return Type(h, "\"alpha\" \"Beta\"", nullptr); }};
    QvServerRec result(2300);
    EXPECT_EQ(session->RunApplicationDialog(14512, 11120, false, false, true, nullptr, &result), 1);
    EXPECT_TRUE(boxes.empty());
    QvObArray& apps = result.Array(SR_APPLICATIONS);
    ASSERT_EQ(apps.GetSize(), 2);
    auto* p0 = static_cast<QvSoftRec*>(apps.GetAt(0));
    auto* p1 = static_cast<QvSoftRec*>(apps.GetAt(1));
    // The record carries the name as it was typed, in lower case, while ID and volume come from
    // the application it was matched with.
    EXPECT_STREQ(QvFieldValue(UA_NAME, p0).AsText(), "alpha");
    EXPECT_EQ(QvFieldValue(UA_ID, p0).AsInt32(), 3001);
    EXPECT_EQ(QvFieldValue(UA_VOLUME, p0).AsInt32(), 1);
    EXPECT_STREQ(QvFieldValue(UA_NAME, p1).AsText(), "Beta");
    EXPECT_EQ(QvFieldValue(UA_ID, p1).AsInt32(), 3002);
}

TEST_F(DialogServerTest, OpenOfAnUnknownNameAsksAgainAndABlankNameReopensSilently)
{
    // Round one fails on its second name, round two is blank, round three is accepted. Three
    // rounds against one box show that the blank name reopened the dialog without a message.
    actions = {
        [](HWND h) { return Type(h, "\"Alpha\" \"Nowhere\"", nullptr); },
        [](HWND h) { return Type(h, "   ", nullptr); },
        [](HWND h) { return Type(h, "Gamma", nullptr); },
    };
    QvServerRec result(2300);
    EXPECT_EQ(session->RunApplicationDialog(14512, 11120, false, false, true, nullptr, &result), 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The application with the name 'Nowhere' could not be found.\r\nPlease "
                                               "enter a different name or select an application from the list."}));
    EXPECT_EQ(rounds, 3);
    QvObArray& apps = result.Array(SR_APPLICATIONS);
    // Alpha was entered beside the unknown name in round one, but nothing of that round is kept:
    // the result holds Gamma alone.
    ASSERT_EQ(apps.GetSize(), 1);
    EXPECT_EQ(QvFieldValue(UA_ID, static_cast<QvSoftRec*>(apps.GetAt(0))).AsInt32(), 3003);
}

TEST_F(DialogServerTest, CancelChoosesNothing)
{
    actions = {[](HWND) { return IDCANCEL; }};
    QvServerRec result(2300);
    // A cancelled dialog returns 0, an accepted one 1, and the result's list stays empty.
    EXPECT_EQ(session->RunApplicationDialog(14512, 11120, false, false, true, nullptr, &result), 0);
    EXPECT_EQ(result.Array(SR_APPLICATIONS).GetSize(), 0);
}

TEST_F(DialogServerTest, LocksShowsTheLockingUsers)
{
    std::string lockedBy;
    int items = 0;
    actions = {[&](HWND h) {
        HWND hList = GetDlgItem(h, kList);
        items = ListView_GetItemCount(hList);
        // The row is looked up by the name in column 0, so the test does not depend on sort order.
        // If no row matches, lockedBy stays empty and the check below fails.
        for (int i = 0; i < items; ++i)
            if (ItemText(hList, i, 0) == "Export One")
                lockedBy = ItemText(hList, i, 3);
        return IDOK;
    }};
    // Both result pointers are null, since this dialog is opened to look at locks and not to
    // choose an application.
    EXPECT_EQ(session->RunApplicationDialog(14515, 11135, false, false, false, nullptr, nullptr), 1);
    EXPECT_EQ(items, 12);
    EXPECT_EQ(lockedBy, "7002");
}

}  // namespace

namespace {

TEST_F(DialogServerTest, NewAndOpenDialogsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    std::string newShot, openShot;
    actions = {[&](HWND h) {
        // Forces the dialog and its child controls to paint at once; otherwise the picture could
        // be taken while paint messages are still waiting.
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        newShot = qvtest::SaveScreenshot("session_new_dialog", h);
        return IDCANCEL;
    }};
    QvUserApp chosen(nullptr, "");
    EXPECT_EQ(session->RunApplicationDialog(14511, 11112, true, true, true, &chosen, nullptr), 0);
    // The first action was used up by the New dialog, so the queue is filled again for Open. Both
    // actions cancel, which is why both calls are expected to return 0.
    actions = {[&](HWND h) {
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        openShot = qvtest::SaveScreenshot("session_open_dialog", h);
        return IDCANCEL;
    }};
    QvServerRec result(2300);
    EXPECT_EQ(session->RunApplicationDialog(14512, 11120, false, false, true, nullptr, &result), 0);
    EXPECT_FALSE(newShot.empty());
    EXPECT_FALSE(openShot.empty());
}

}  // namespace
