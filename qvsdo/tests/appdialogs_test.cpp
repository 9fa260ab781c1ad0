// The application dialogs run on the designer's own definitions and
// templates over a scripted session: the file dialogs' application chooser,
// the auto-save interval's spin edit, the security page's password switch,
// and the templates themselves.
#include <gtest/gtest.h>
#include <qvtest/screenshot.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/qvsoftgrp.h"
#include "dialogs/qvsoftdlg.h"
#include "dialogs/qvsoftpsh.h"
#include "notifier/qvnotify.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "records/qvsoftrec.h"
#include "softfixture.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

const WORD kAppList = 25350;
const WORD kVolumes = 25287;
const WORD kAppFieldName = 25256;
const WORD kAppId = 25255;
const WORD kVolume = 25281;
const WORD kLocker = 25259;
const WORD kDescr = 25257;
const int kList = 2008;
const int kFileName = 102;
const int kIdEdit = 2009;
const int kVolumeBox = 105;


QvSoftRec* App(const char* name, long id, long volume, const char* locker, const char* descr)
{
    QvSoftRec* p = QvSoftRec::CreateRecord(22004, FALSE).release();
    QvFieldValue(kAppFieldName, p).AssignText(name);
    QvFieldValue(kAppId, p).AssignInt32(id);
    QvFieldValue(kVolume, p).AssignInt32(volume);
    QvFieldValue(kLocker, p).AssignText(locker);
    QvFieldValue(kDescr, p).AssignText(descr);
    EXPECT_EQ(p->VerifyAndApply(), 1);
    return p;
}

std::string ItemText(HWND hList, int nItem, int nColumn)
{
    char text[128] = "";
    ListView_GetItemText(hList, nItem, nColumn, text, sizeof text);
    return text;
}

std::vector<std::string> Column(HWND hList, int nColumn)
{
    std::vector<std::string> texts;
    for (int i = 0; i < ListView_GetItemCount(hList); ++i)
        texts.push_back(ItemText(hList, i, nColumn));
    return texts;
}

void Select(HWND hList, int nItem)
{
    ListView_SetItemState(hList, nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// What a click on a column's header sends.
void ClickColumn(HWND hDlg, int nColumn)
{
    NMLISTVIEW nm = {};
    nm.hdr.hwndFrom = GetDlgItem(hDlg, kList);
    nm.hdr.idFrom = kList;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = nColumn;
    SendMessageA(hDlg, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&nm));
}

void DoubleClick(HWND hDlg)
{
    NMITEMACTIVATE nm = {};
    nm.hdr.hwndFrom = GetDlgItem(hDlg, kList);
    nm.hdr.idFrom = kList;
    nm.hdr.code = NM_DBLCLK;
    nm.iItem = 0;
    SendMessageA(hDlg, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&nm));
}

// The application record the session makes for a list's commit.
class TestApp : public QvSoftRecDataLink {
public:
    TestApp() : QvSoftRecDataLink(22004) {}
    int CommitAdd() override { return VerifyAndApply(); }
    int CommitRemove() override { return 1; }
};

// The session's record of the file dialogs: like the session's data
// records, it commits the chosen application's list when it applies.
class SessionRec : public QvSoftRecMem {
public:
    SessionRec() : QvSoftRecMem(22803) {}
    void ApplyField(WORD wFieldId) override
    {
        if (wFieldId == kAppList) {
            QvRecArray layer(&QvFieldValue(wFieldId, this).AsRecArray());
            EXPECT_EQ(layer.Commit(), 0);
            return;
        }
        QvSoftRecMem::ApplyField(wFieldId);
    }
};

class AppDialogTest : public SoftRecordTest {
protected:
    void SetUp() override
    {
        SoftRecordTest::SetUp();
        server.reset(new QvSoftRecMem(22803));
        auto* pApps = Apps();
        pApps->Add(App("Main menu", 12, 1, "", "The main menu"));
        pApps->Add(App("Billing", 7, 2, "joe", "Billing line"));
        pApps->Add(App("Attendant", 100, 1, "", "After hours"));
        auto* pVolumes = static_cast<QvObArray*>(server->GetFieldData(kVolumes));
        for (long v : {1, 2}) {
            QvSoftRec* p = QvSoftRec::CreateRecord(22808, FALSE).release();
            QvFieldValue(25400, p).AssignInt32(v);
            EXPECT_EQ(p->VerifyAndApply(), 1);
            pVolumes->Add(p);
        }
        services.listData = [this](WORD wCode, QvFieldValue& rValue) {
            rValue.SetSoftRec(server.get());
            rValue.SetFieldID(wCode == 2316 ? kVolumes : kAppList);
            return TRUE;
        };
        services.makeRecord = [](WORD wId) -> QvSoftRecDataLink* {
            EXPECT_EQ(wId, 22004);
            return new TestApp;
        };
        rec.reset(new SessionRec);
    }
    void TearDown() override
    {
        rec.reset();
        server.reset();
        SoftRecordTest::TearDown();
    }

    QvObArray* Apps() { return static_cast<QvObArray*>(server->GetFieldData(kAppList)); }

    // Runs the dialog definition on the record; act gets the window once
    // it shows and answers the button to press (-1: it closes itself).
    int Run(WORD wDlg, QvSoftRec* pRecord, std::function<int(HWND)> act)
    {
        HWND hSoft = nullptr;
        driver.OnDialog([&](HWND h, const BoxRecord&) -> int {
            if (hSoft == nullptr) {
                hSoft = h;
                return act(h);
            }
            return 0;
        });
        QvSoftDlg dlg(wDlg, pRecord, 0);
        return dlg.Run(1);
    }

    // The chosen application in the dialog's record, as applied.
    QvSoftRec* Chosen()
    {
        auto* pArray = static_cast<QvObArray*>(rec->GetFieldData(kAppList));
        return pArray->GetSize() > 0 ? static_cast<QvSoftRec*>(pArray->GetAt(0)) : nullptr;
    }
    QvSoftRec* PendingChosen()
    {
        QvRecArray& r = QvFieldValue(kAppList, rec.get()).AsRecArray();
        return r.GetSize() > 0 ? r.PeekAt(0) : nullptr;
    }

    std::unique_ptr<QvSoftRecMem> server;
    std::unique_ptr<SessionRec> rec;
};

// ------------------------------------------------------------ file dialogs

TEST_F(AppDialogTest, TheFileDialogsNameThemselvesAndTheirOkButton)
{
    const struct {
        WORD dlg;
        const char* caption;
        const char* ok;
        WORD list;
    } cases[] = {
        {14509, "Save As", "Save As", 2307}, {14510, "Import", "Import", 2309},
        {14511, "New", "New", 2305},         {14512, "Open", "Open", 2306},
        {14513, "Undo Import", "Undo Import", 2314}, {14514, "Delete", "Delete", 2308},
        {14515, "Locks", "OK", 2310},
        // Their notifications are keyed to other dialogs: they never react.
        {14516, "New", "OK", 2305},          {14517, "Open", "OK", 2306},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dlg);
        services.refreshCodes.clear();
        services.listCodes.clear();
        Run(c.dlg, rec.get(), [&](HWND h) {
            EXPECT_EQ(DialogDriver::WindowText(h), c.caption);
            EXPECT_EQ(Text(h, IDOK), c.ok);
            EXPECT_EQ(ListView_GetItemCount(GetDlgItem(h, kList)), 3);
            EXPECT_EQ(Column(GetDlgItem(h, kList), 0), (std::vector<std::string>{"Main menu", "Billing", "Attendant"}));
            return IDCANCEL;
        });
        // The undo list of the application is no server list.
        EXPECT_EQ(services.refreshCodes, c.list == 2314 ? std::vector<WORD>{} : std::vector<WORD>{c.list});
        EXPECT_NE(std::find(services.listCodes.begin(), services.listCodes.end(), c.list), services.listCodes.end());
    }
    // Only the dialogs themselves were shown.
    EXPECT_EQ(Texts(), std::vector<std::string>(9, "File &name"));
}

TEST_F(AppDialogTest, TheChooserShowsThePairsItsModeAsksFor)
{
    const struct {
        WORD dlg;
        bool name, id;
        bool singleSel;
    } cases[] = {
        {14509, true, true, true},    // Save As: bits 1 and 4
        {14512, true, false, false},  // Open: bits 2 and 4
        {14515, false, false, true},  // Locks: neither
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dlg);
        Run(c.dlg, rec.get(), [&](HWND h) {
            EXPECT_EQ(IsWindowVisible(GetDlgItem(h, kFileName)) != 0, c.name);
            EXPECT_EQ(IsWindowVisible(GetDlgItem(h, 101)) != 0, c.name);
            for (int id : {kIdEdit, 103, kVolumeBox, 104})
                EXPECT_EQ(IsWindowVisible(GetDlgItem(h, id)) != 0, c.id) << id;
            HWND hList = GetDlgItem(h, kList);
            EXPECT_EQ((GetWindowLongPtrA(hList, GWL_STYLE) & LVS_SINGLESEL) != 0, c.singleSel);
            EXPECT_NE(GetWindowLongPtrA(hList, GWL_STYLE) & LVS_SHOWSELALWAYS, 0);
            HWND hHeader = ListView_GetHeader(hList);
            EXPECT_EQ(Header_GetItemCount(hHeader), 5);
            const char* titles[] = {"Name", "ID", "Volume ID", "Locking user", "Description"};
            for (int i = 0; i < 5; ++i) {
                char text[32] = "";
                LVCOLUMNA column = {};
                column.mask = LVCF_TEXT | LVCF_FMT;
                column.pszText = text;
                column.cchTextMax = sizeof text;
                SendMessageA(hList, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
                EXPECT_STREQ(text, titles[i]);
                EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, (i == 1 || i == 2) ? LVCFMT_RIGHT : LVCFMT_LEFT);
            }
            EXPECT_EQ(ItemText(hList, 1, 1), "7") << "the other columns are asked for";
            EXPECT_EQ(ItemText(hList, 1, 3), "joe");
            EXPECT_EQ(ItemText(hList, 2, 4), "After hours");
            EXPECT_NE(ListView_GetImageList(hList, LVSIL_SMALL), nullptr);
            return IDCANCEL;
        });
    }
}

TEST_F(AppDialogTest, OpenWithThreeSelectedQuotesTheNamesAndStoresThemWithoutIdOrVolume)
{
    EXPECT_EQ(Run(14512, rec.get(),
                  [&](HWND h) {
                      HWND hList = GetDlgItem(h, kList);
                      for (int i = 0; i < 3; ++i)
                          Select(hList, i);
                      EXPECT_EQ(Text(h, kFileName), "\"Main menu\" \"Billing\" \"Attendant\" ");
                      return IDOK;
                  }),
              IDOK);
    QvSoftRec* p = Chosen();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(QvFieldValue(kAppFieldName, p).AsText(), "\"Main menu\" \"Billing\" \"Attendant\" ");
    EXPECT_EQ(QvFieldValue(kAppId, p).AsInt32(), -1);
    EXPECT_EQ(QvFieldValue(kVolume, p).AsInt32(), -1);
    EXPECT_EQ(static_cast<QvObArray*>(rec->GetFieldData(kAppList))->GetSize(), 1);
}

TEST_F(AppDialogTest, SaveAsFillsTheEditsFromASelectionAndTakesATypedNameWhenTheFocusLeaves)
{
    EXPECT_EQ(Run(14509, rec.get(),
                  [&](HWND h) {
                      HWND hList = GetDlgItem(h, kList);
                      Select(hList, 1);
                      EXPECT_EQ(Text(h, kFileName), "Billing");
                      EXPECT_EQ(Text(h, kIdEdit), "7");
                      EXPECT_EQ(Text(h, kVolumeBox), "2");
                      QvSoftRec* p = PendingChosen();
                      EXPECT_NE(p, nullptr);
                      if (p != nullptr) {
                          EXPECT_STREQ(QvFieldValue(kAppFieldName, p).AsText(), "Billing");
                          EXPECT_EQ(QvFieldValue(kAppId, p).AsInt32(), 7);
                          EXPECT_EQ(QvFieldValue(kVolume, p).AsInt32(), 2);
                      }
                      SetFocus(GetDlgItem(h, kFileName));
                      EXPECT_EQ(ListView_GetSelectedCount(hList), 0u) << "focusing the name deselects";
                      EXPECT_EQ(ListView_GetNextItem(hList, -1, LVNI_FOCUSED), -1);
                      SetWindowTextA(GetDlgItem(h, kFileName), "New name");
                      EXPECT_STREQ(QvFieldValue(kAppFieldName, PendingChosen()).AsText(), "Billing") << "typing tells nothing";
                      SetFocus(GetDlgItem(h, IDOK));
                      EXPECT_STREQ(QvFieldValue(kAppFieldName, PendingChosen()).AsText(), "New name");
                      return IDOK;
                  }),
              IDOK);
    QvSoftRec* p = Chosen();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(QvFieldValue(kAppFieldName, p).AsText(), "New name");
    EXPECT_EQ(QvFieldValue(kAppId, p).AsInt32(), 7);
    EXPECT_EQ(QvFieldValue(kVolume, p).AsInt32(), 2);
}

TEST_F(AppDialogTest, AChosenApplicationIsShownWhenTheDialogOpens)
{
    auto* pChosen = static_cast<QvObArray*>(rec->GetFieldData(kAppList));
    pChosen->Add(App("Attendant", 100, 2, "", ""));
    Run(14509, rec.get(), [&](HWND h) {
        EXPECT_EQ(Text(h, kFileName), "Attendant");
        EXPECT_EQ(Text(h, kIdEdit), "100");
        EXPECT_EQ(Text(h, kVolumeBox), "2");
        return IDCANCEL;
    });
    // A name chosen in Open carries no ID or volume: none is shown.
    QvFieldValue(kAppId, static_cast<QvSoftRec*>(pChosen->GetAt(0))).AssignInt32(-1);
    QvFieldValue(kVolume, static_cast<QvSoftRec*>(pChosen->GetAt(0))).AssignInt32(-1);
    ASSERT_EQ(static_cast<QvSoftRec*>(pChosen->GetAt(0))->VerifyAndApply(), 1);
    Run(14509, rec.get(), [&](HWND h) {
        EXPECT_EQ(Text(h, kFileName), "Attendant");
        EXPECT_EQ(Text(h, kIdEdit), "");
        EXPECT_EQ(SendDlgItemMessageA(h, kVolumeBox, CB_GETCURSEL, 0, 0), CB_ERR);
        return IDCANCEL;
    });
}

TEST_F(AppDialogTest, ColumnClicksSortTheIdByNumberAndTheOthersByTextAndASecondClickReverses)
{
    Run(14512, rec.get(), [&](HWND h) {
        HWND hList = GetDlgItem(h, kList);
        const struct {
            int column;
            int nameColumnOrder[3];  // indexes into the names below
        } steps[] = {
            {1, {1, 0, 2}},  // ID ascending: 7, 12, 100 (not "100" < "12" < "7")
            {1, {2, 0, 1}},  // again: descending
            {0, {2, 1, 0}},  // Name ascending
            {0, {0, 1, 2}},  // descending
            {3, {0, 2, 1}},  // Locking user ascending: "", "", "joe" (ties keep no order)
        };
        const char* names[] = {"Main menu", "Billing", "Attendant"};
        for (const auto& s : steps) {
            SCOPED_TRACE(s.column);
            ClickColumn(h, s.column);
            if (s.column == 3) {
                EXPECT_EQ(ItemText(hList, 2, 0), "Billing");
                continue;
            }
            EXPECT_EQ(Column(hList, 0), (std::vector<std::string>{names[s.nameColumnOrder[0]],
                                                                  names[s.nameColumnOrder[1]],
                                                                  names[s.nameColumnOrder[2]]}));
        }
        return IDCANCEL;
    });
}

TEST_F(AppDialogTest, CompareItemsComparesIdsAsNumbersAndFollowsTheOrder)
{
    std::unique_ptr<QvSoftRec> a(App("b", 100, 1, "", "")), b(App("a", 12, 1, "", ""));
    const LPARAM pa = reinterpret_cast<LPARAM>(a.get()), pb = reinterpret_cast<LPARAM>(b.get());
    EXPECT_EQ(QvSoftGroupApplFileCombo::CompareItems(pa, pb, MAKELPARAM(kAppId, 1)), 1);
    EXPECT_EQ(QvSoftGroupApplFileCombo::CompareItems(pa, pb, MAKELPARAM(kAppId, 0)), -1);
    EXPECT_EQ(QvSoftGroupApplFileCombo::CompareItems(pa, pb, MAKELPARAM(kAppFieldName, 1)), 1);
    EXPECT_EQ(QvSoftGroupApplFileCombo::CompareItems(pa, pa, MAKELPARAM(kAppFieldName, 0)), 0);
    EXPECT_EQ(QvSoftGroupApplFileCombo::CompareItems(pb, pa, MAKELPARAM(kAppFieldName, 0)), 1);
}

TEST_F(AppDialogTest, ADoubleClickActsAsOkExceptInLocks)
{
    EXPECT_EQ(Run(14509, rec.get(),
                  [&](HWND h) {
                      Select(GetDlgItem(h, kList), 2);
                      DoubleClick(h);
                      return -1;
                  }),
              IDOK);
    ASSERT_NE(Chosen(), nullptr);
    EXPECT_STREQ(QvFieldValue(kAppFieldName, Chosen()).AsText(), "Attendant");

    EXPECT_EQ(Run(14515, rec.get(),
                  [&](HWND h) {
                      Select(GetDlgItem(h, kList), 2);
                      DoubleClick(h);
                      MSG msg;
                      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                          TranslateMessage(&msg);
                          DispatchMessageA(&msg);
                      }
                      EXPECT_TRUE(IsWindowVisible(h));
                      return IDCANCEL;
                  }),
              IDCANCEL);
    // Open with two selected: a double click is no choice.
    EXPECT_EQ(Run(14512, rec.get(),
                  [&](HWND h) {
                      Select(GetDlgItem(h, kList), 0);
                      Select(GetDlgItem(h, kList), 1);
                      DoubleClick(h);
                      MSG msg;
                      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                          TranslateMessage(&msg);
                          DispatchMessageA(&msg);
                      }
                      EXPECT_TRUE(IsWindowVisible(h));
                      return IDCANCEL;
                  }),
              IDCANCEL);
}

TEST_F(AppDialogTest, MoreOfTheServerListArrivesAsARawNotificationWhileTheViewIsAttached)
{
    services.pumpList = [this](WORD, void*) {
        Apps()->Add(App("Zoo", 300, 1, "", ""));
        Apps()->Add(App("Yard", 301, 2, "", ""));
    };
    Run(14512, rec.get(), [&](HWND h) {
        HWND hList = GetDlgItem(h, kList);
        EXPECT_TRUE(services.HasAttachedView());
        SendMessageA(h, QV_WM_VIEWRAW, 0, 3);
        EXPECT_EQ(services.pumpCalls.size(), 1u);
        if (!services.pumpCalls.empty()) {
            EXPECT_EQ(services.pumpCalls[0].first, 2306);
            EXPECT_EQ(services.pumpCalls[0].second, reinterpret_cast<void*>(3));
        }
        EXPECT_EQ(Column(hList, 0),
                  (std::vector<std::string>{"Main menu", "Billing", "Attendant", "Zoo", "Yard"}));
        EXPECT_EQ(ItemText(hList, 4, 1), "301");
        // Without a view attached the message means nothing.
        services.DetachView(h);
        SendMessageA(h, QV_WM_VIEWRAW, 0, 5);
        EXPECT_EQ(services.pumpCalls.size(), 1u);
        EXPECT_EQ(ListView_GetItemCount(hList), 5);
        return IDCANCEL;
    });
}

// ---------------------------------------------------------- auto-save

class AutoSaveTest : public SoftRecordTest {};

TEST_F(AutoSaveTest, AGroupNamesItsMembersAndLetsThemDecideButACancelledSelection)
{
    QvSoftRecMem options(22809);
    QvSoftDlg dlg(14520, &options, 0);
    auto* pGroup = dynamic_cast<QvSoftGroupEditUpDown*>(dlg.GetCtrl(1002));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetSubCtrlCount(), 2);
    EXPECT_EQ(pGroup->GetSubCtrlID(0), 102);
    EXPECT_EQ(pGroup->GetSubCtrlID(1), 103);
    EXPECT_EQ(pGroup->Accept(103, CBN_SELENDCANCEL, nullptr), 1);
    EXPECT_EQ(pGroup->Accept(103, EN_CHANGE, nullptr), 2);
    EXPECT_EQ(pGroup->Accept(102, BN_CLICKED, nullptr), 2);
}

TEST_F(AutoSaveTest, TheIntervalIsBroughtIntoItsRange)
{
    const struct {
        long stored;
        const char* shown;
        long pending;
    } cases[] = {{0, "1", 1}, {75, "60", 60}, {-1, "1", 1}, {30, "30", 30}, {60, "60", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QvSoftRecMem options(22809);
        // Stored as it is, verification aside.
        *static_cast<long*>(options.GetFieldData(25403)) = c.stored;
        driver.OnDialog([&](HWND h, const BoxRecord&) -> int {
            EXPECT_EQ(Text(h, 103), c.shown);
            EXPECT_EQ(QvFieldValue(25403, &options).AsInt32(), c.pending);
            return IDCANCEL;
        });
        QvSoftDlg dlg(14520, &options, 0);
        EXPECT_EQ(dlg.Run(1), IDCANCEL);
    }
}

TEST_F(AutoSaveTest, TypedTextReachesTheRecordAndOkChecksIt)
{
    QvSoftRecMem options(22809);
    QvFieldValue(25402, &options).AssignInt32(1);
    QvFieldValue(25403, &options).AssignInt32(10);
    ASSERT_EQ(options.VerifyAndApply(), 1);
    HWND hSoft = nullptr;
    driver.OnDialog([&](HWND h, const BoxRecord&) -> int {
        if (hSoft != nullptr)
            return 0;
        hSoft = h;
        SetWindowTextA(GetDlgItem(h, 103), "ab");
        EXPECT_EQ(QvFieldValue(25403, &options).AsInt32(), 0) << "no number is 0";
        SetWindowTextA(GetDlgItem(h, 103), "61");
        EXPECT_EQ(QvFieldValue(25403, &options).AsInt32(), 61);
        Click(h, IDOK);
        EXPECT_TRUE(IsWindowVisible(h));
        EXPECT_EQ(Texts(), std::vector<std::string>{"The save interval must be between 1 and 60 minutes."});
        // The spin button reaches the record too.
        SendDlgItemMessageA(h, 102, UDM_SETPOS, 0, MAKELONG(45, 0));
        SendMessageA(h, WM_COMMAND, MAKEWPARAM(103, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(h, 103)));
        EXPECT_EQ(QvFieldValue(25403, &options).AsInt32(), 45);
        return IDOK;
    });
    QvSoftDlg dlg(14520, &options, 0);
    EXPECT_EQ(dlg.Run(1), IDOK);
    EXPECT_EQ(*static_cast<long*>(options.GetFieldData(25403)), 45);
}

TEST_F(AutoSaveTest, TheSwitchEnablesAndDisablesTheIntervalGroup)
{
    QvSoftRecMem options(22809);
    driver.OnDialog([&](HWND h, const BoxRecord&) -> int {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 102))) << "unticked at the start";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 103)));
        Click(h, 101);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 102)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 103)));
        Click(h, 101);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 102)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 103)));
        return IDCANCEL;
    });
    QvSoftDlg dlg(14520, &options, 0);
    EXPECT_EQ(dlg.Run(1), IDCANCEL);
}

// ---------------------------------------------------------- security page

TEST_F(AutoSaveTest, TheTelsetPasswordSwitchEnablesItsEditsAndLabels)
{
    QvSoftRecMem app(22004);
    HWND hSheet = nullptr;
    driver.OnDialog([&](HWND h, const BoxRecord&) -> int {
        if (hSheet != nullptr)
            return 0;
        hSheet = h;
        SendMessageA(h, PSM_SETCURSEL, 1, 0);
        HWND hPage = PropSheet_GetCurrentPageHwnd(h);
        EXPECT_EQ(DialogDriver::WindowText(GetDlgItem(hPage, 101)), "Telset maintenance password");
        for (int id : {102, 103, 104, 105})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hPage, id))) << id;
        Click(hPage, 101);
        for (int id : {102, 103, 104, 105})
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hPage, id))) << id;
        Click(hPage, 101);
        for (int id : {102, 103, 104, 105})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hPage, id))) << id;
        return IDCANCEL;
    });
    QvSoftPropSheet sheet(18002, &app);
    EXPECT_EQ(sheet.Run(1), IDCANCEL);
}

// ---------------------------------------------------------- templates

INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A template made as a window of its own; a page's template is placed in a
// host window of its size.
class Template {
public:
    explicit Template(int nId)
    {
        m_hHost = CreateWindowExA(0, "STATIC", "Host", WS_POPUP | WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        m_hWnd = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nId), m_hHost, NoDialogProc, 0);
        if (m_hWnd != nullptr && (GetWindowLongPtrA(m_hWnd, GWL_STYLE) & WS_CHILD) != 0) {
            RECT r;
            GetWindowRect(m_hWnd, &r);
            SetWindowPos(m_hHost, nullptr, 0, 0, r.right - r.left + 8, r.bottom - r.top + 30,
                         SWP_NOZORDER | SWP_NOMOVE);
            EnableWindow(m_hWnd, TRUE);
            m_bPage = true;
        }
    }
    ~Template()
    {
        DestroyWindow(m_hWnd);
        DestroyWindow(m_hHost);
    }
    HWND Get() const { return m_hWnd; }
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
    // What a screenshot shows: the dialog, or the page in its host.
    HWND Show() const
    {
        ShowWindow(m_bPage ? m_hHost : m_hWnd, SW_SHOW);
        ShowWindow(m_hWnd, SW_SHOW);
        UpdateWindow(m_bPage ? m_hHost : m_hWnd);
        return m_bPage ? m_hHost : m_hWnd;
    }

private:
    HWND m_hHost = nullptr;
    HWND m_hWnd = nullptr;
    bool m_bPage = false;
};

std::string ClassOf(HWND hWnd)
{
    char name[64] = "";
    GetClassNameA(hWnd, name, sizeof name);
    return name;
}

LONG_PTR StyleOf(HWND hWnd) { return GetWindowLongPtrA(hWnd, GWL_STYLE); }

TEST(AppDialogTemplateTest, EveryTemplateHoldsTheControlsItsDefinitionNames)
{
    struct Ctrl {
        int id;
        const char* cls;
        const char* text;  // null: not checked
    };
    const std::vector<Ctrl> file = {{2008, "SysListView32", "ListView1"}, {102, "Edit", ""},
                                    {101, "Static", "File &name"},       {2009, "Edit", ""},
                                    {103, "Static", "Application &ID"},  {105, "ComboBox", nullptr},
                                    {104, "Static", "&Volume ID"},       {IDOK, "Button", "OK"},
                                    {IDCANCEL, "Button", "Cancel"},      {IDHELP, "Button", "&Help"}};
    const std::vector<Ctrl> voice = {{2001, "Edit", nullptr}, {2002, "Edit", nullptr}, {2003, "Edit", ""}};
    const std::vector<Ctrl> fax = {{2001, "Edit", ""}, {2002, "Edit", ""}, {2003, "Edit", ""}, {2004, "Edit", ""}};
    const struct {
        int id;
        const char* caption;
        std::vector<Ctrl> ctrls;
    } templates[] = {
        {10001, "File :-) Change me :-)", file},
        {10003, "File :-) Change me :-)", file},
        {10007, "New", file},
        {10008, "Open", file},
        {10004,
         "<Change me>",
         {{101, "SysListView32", "ListView1"},
          {102, "Static", nullptr},
          {103, "Button", "&Add..."},
          {104, "Button", "&Edit..."},
          {105, "Button", "De&lete"},
          {106, "Button", "&Copy"},
          {107, "Button", "&Paste"}}},
        {10009, "Add voice item", voice},
        {10010,
         "Edit voice item content",
         {{2001, "Edit", "1000"},
          {2002, "Edit", "Voice1"},
          {2003, "Edit", ""},
          {2010, "Button", nullptr},
          {2005, "Button", nullptr}}},
        {10011,
         "Edit voice item",
         {{2001, "Edit", "1000"},
          {2002, "Edit", "Voice1"},
          {2003, "Edit", ""},
          {2010, "Button", nullptr},
          {2005, "Button", nullptr}}},
        {10012, "Add fax item", fax},
        {10013,
         "Edit fax item content",
         {{2001, "Edit", ""},
          {2004, "Edit", ""},
          {2007, "Button", nullptr},
          {2011, "Button", nullptr},
          {2006, "Button", nullptr}}},
        {10014,
         "Edit fax item",
         {{2001, "Edit", ""},
          {2004, "Edit", ""},
          {2007, "Button", nullptr},
          {2011, "Button", nullptr},
          {2006, "Button", nullptr},
          {2012, "Button", nullptr}}},
        {10005,
         "General",
         {{2003, "Edit", ""},
          {102, "Edit", ""},
          {2009, "Edit", ""},
          {108, "Edit", ""},
          {103, "Edit", ""},
          {104, "Edit", ""},
          {2011, "Button", nullptr},
          {2006, "Button", nullptr}}},
        {10006,
         "Security",
         {{106, "Edit", ""},
          {107, "Edit", ""},
          {102, "Edit", ""},
          {104, "Edit", ""},
          {108, "Button", "Allow modification of fax verification number from telset"},
          {109, "Button", "Allow modification of fax confirmation prompt from telset"},
          {101, "Button", "Telset maintenance password"},
          {103, "Static", nullptr},
          {105, "Static", nullptr}}},
        {10015,
         "Application Auto Save",
         {{101, "Button", "Save application every :"}, {103, "Edit", ""}, {102, "msctls_updown32", nullptr}}},
    };
    for (const auto& t : templates) {
        SCOPED_TRACE(t.id);
        Template dlg(t.id);
        ASSERT_NE(dlg.Get(), nullptr);
        EXPECT_EQ(DialogDriver::WindowText(dlg.Get()), t.caption);
        for (const Ctrl& c : t.ctrls) {
            SCOPED_TRACE(c.id);
            HWND h = dlg.Item(c.id);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ClassOf(h).c_str(), -1, c.cls, -1), CSTR_EQUAL)
                << ClassOf(h);
            if (c.text != nullptr) {
                EXPECT_EQ(DialogDriver::WindowText(h), c.text);
            }
            if (std::string(c.cls) == "SysListView32") {
                EXPECT_EQ(StyleOf(h) & LVS_TYPEMASK, LVS_REPORT);
            }
        }
    }
}

TEST(AppDialogTemplateTest, TheControlsHaveTheStylesTheirSoftControlsAssert)
{
    for (int id : {10001, 10003, 10007, 10008}) {
        SCOPED_TRACE(id);
        Template dlg(id);
        EXPECT_EQ(StyleOf(dlg.Item(105)) & 3, CBS_DROPDOWNLIST);
        EXPECT_EQ(StyleOf(dlg.Item(105)) & CBS_SORT, 0);
    }
    {
        Template dlg(10015);
        HWND hUpDown = dlg.Item(102);
        EXPECT_EQ(StyleOf(hUpDown) & (UDS_SETBUDDYINT | UDS_AUTOBUDDY), UDS_SETBUDDYINT | UDS_AUTOBUDDY);
        EXPECT_EQ(GetWindow(hUpDown, GW_HWNDPREV), dlg.Item(103)) << "the up-down follows its edit";
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(hUpDown, UDM_GETBUDDY, 0, 0)), dlg.Item(103));
        EXPECT_EQ(StyleOf(dlg.Item(101)) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    }
    {
        Template dlg(10006);
        for (int id : {102, 104})
            EXPECT_NE(StyleOf(dlg.Item(id)) & ES_PASSWORD, 0) << id;
        for (int id : {106, 107})
            EXPECT_EQ(StyleOf(dlg.Item(id)) & ES_PASSWORD, 0) << id;
        for (int id : {101, 108, 109})
            EXPECT_EQ(StyleOf(dlg.Item(id)) & BS_TYPEMASK, BS_AUTOCHECKBOX) << id;
    }
    // The IDs of items and applications that exist are shown, not edited.
    const struct {
        int tpl, id;
        bool readOnly;
    } edits[] = {{10009, 2001, false}, {10012, 2001, false}, {10010, 2001, true}, {10011, 2001, true},
                 {10013, 2001, true},  {10014, 2001, true},  {10005, 2009, true}, {10005, 2003, false}};
    for (const auto& e : edits) {
        SCOPED_TRACE(e.tpl);
        Template dlg(e.tpl);
        EXPECT_EQ((StyleOf(dlg.Item(e.id)) & ES_READONLY) != 0, e.readOnly);
    }
}

// The Parameters pages of the block types: every control their definitions
// name, with the class and text the pages show.
TEST(BlockPageTemplateTest, EveryPageHoldsTheControlsItsDefinitionNames)
{
    struct Ctrl {
        int id;
        const char* cls;
        const char* text;  // null: not checked
    };
    std::vector<Ctrl> periods;
    for (int id = 3001; id <= 3010; ++id)
        periods.push_back({id, "Edit", ""});
    const struct {
        int id;
        std::vector<Ctrl> ctrls;
    } pages[] = {
        {11003,
         {{301, "Button", "Play custom voice item"},
          {302, "Button", "Play system prompt"},
          {303, "Static", "Custom Voice Item"},
          {304, "Static", "ID"},
          {305, "ComboBox", nullptr},
          {306, "Edit", "1021"},
          {307, "Button", "Edit..."},
          {308, "Static", "System prompt"},
          {309, "ComboBox", nullptr},
          {310, "Button", "Accept menu keys (1-9)"},
          {311, "Button", "Accept attendant key (0)"},
          {312, "Button", "Accept help key (*)"},
          {313, "Button", "Accept cancel key (#)"},
          {314, "Edit", nullptr},
          {315, "msctls_updown32", "Spin1"},
          {316, "Button", "Pause before exiting"},
          {317, "Button", "Save key for next block"}}},
        {11009,
         {{301, "ComboBox", nullptr},
          {302, "Edit", nullptr},
          {303, "Button", "Edit..."},
          {304, "Button", "Transfer to default attendant"},
          {305, "Button", "Transfer to specific extension"},
          {306, "Static", "Extension to transfer to"},
          {307, "Edit", nullptr}}},
        {11012,
         {{301, "Button", "Password 1"}, {302, "Edit", nullptr}, {303, "Edit", nullptr},
          {304, "Button", "Password 2"}, {305, "Edit", nullptr}, {306, "Edit", nullptr},
          {307, "Button", "Password 3"}, {308, "Edit", nullptr}, {309, "Edit", nullptr},
          {310, "Button", "Password 4"}, {311, "Edit", nullptr}, {312, "Edit", nullptr},
          {313, "Button", "Password 5"}, {314, "Edit", nullptr}, {315, "Edit", nullptr},
          {316, "ComboBox", nullptr},    {317, "Edit", "1021"},  {318, "Button", "Edit..."},
          {319, "Edit", nullptr},        {320, "msctls_updown32", "UpDown1"}}},
        {11014, {{301, "Button", "Check for holidays"}}},
        {11011,
         {{301, "Button", "Allow caller to specify mailbox number"},
          {302, "Button", "Use specific mailbox"},
          {303, "Edit", nullptr},
          {304, "Static", "Mailbox"}}},
        {11006,
         {{301, "ComboBox", nullptr},
          {302, "Edit", nullptr},
          {303, "Button", "Edit..."},
          {304, "Button", "Allow caller to transfer to an attendant (when 0 key is pressed)"}}},
        {11007, {{301, "ComboBox", nullptr}}},
        {11004,
         {{301, "ComboBox", nullptr},
          {302, "Edit", nullptr},
          {303, "Button", "Edit..."},
          {304, "Button", "Allow dial by number"},
          {305, "Button", "Allow dial by name"},
          {306, "Button", "Allow dial by number or name"},
          {307, "Button", "Use fixed length numbers"},
          {308, "Static", "Length"},
          {309, "Edit", nullptr},
          {310, "msctls_updown32", "Spin1"},
          {311, "Static", "Left pad"},
          {312, "Edit", nullptr},
          {313, "ComboBox", nullptr}}},
        {11015, {{301, "Button", "Use paced speech recognition"}}},
        {11001,
         {{301, "ComboBox", nullptr},
          {302, "Edit", nullptr},
          {303, "Button", "Edit..."},
          {304, "Button", "Allow retries after no response"},
          {305, "Static", nullptr},
          {306, "Edit", nullptr},
          {307, "msctls_updown32", "Spin1"},
          {308, "Static", "No response prompt"},
          {309, "Static", "ID"},
          {310, "ComboBox", nullptr},
          {311, "Edit", nullptr},
          {312, "Button", "Edit..."},
          {313, "Button", "Allow retries after invalid response"},
          {314, "Static", nullptr},
          {315, "Edit", nullptr},
          {316, "msctls_updown32", "Spin1"},
          {317, "Static", "Invalid response prompt"},
          {318, "Static", "ID"},
          {319, "ComboBox", nullptr},
          {320, "Edit", nullptr},
          {321, "Button", "Edit..."},
          {322, "Button", "Replay menu choices greeting after no response"},
          {323, "Button", "Replay menu choices greeting after invalid response"}}},
        {11008, periods},
        {11010, periods},
    };
    for (const auto& t : pages) {
        SCOPED_TRACE(t.id);
        Template dlg(t.id);
        ASSERT_NE(dlg.Get(), nullptr);
        EXPECT_EQ(DialogDriver::WindowText(dlg.Get()), "Parameters");
        for (const Ctrl& c : t.ctrls) {
            SCOPED_TRACE(c.id);
            HWND h = dlg.Item(c.id);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ClassOf(h).c_str(), -1, c.cls, -1), CSTR_EQUAL)
                << ClassOf(h);
            if (c.text != nullptr) {
                EXPECT_EQ(DialogDriver::WindowText(h), c.text);
            }
            const std::string cls = ClassOf(h);
            if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, cls.c_str(), -1, "ComboBox", -1) == CSTR_EQUAL) {
                EXPECT_EQ(StyleOf(h) & 3, CBS_DROPDOWNLIST);
                EXPECT_EQ(StyleOf(h) & CBS_SORT, 0);
            }
        }
    }
}

TEST(BlockPageTemplateTest, TheControlsHaveTheStylesTheirSoftControlsAssert)
{
    // Radio groups: the first button starts the group, the others follow it.
    const struct {
        int tpl;
        std::vector<int> radios;
    } groups[] = {{11003, {301, 302}}, {11009, {305, 304}}, {11011, {301, 302}}, {11004, {304, 305, 306}}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.tpl);
        Template dlg(g.tpl);
        for (size_t i = 0; i < g.radios.size(); ++i) {
            HWND h = dlg.Item(g.radios[i]);
            EXPECT_EQ(StyleOf(h) & BS_TYPEMASK, BS_AUTORADIOBUTTON) << g.radios[i];
            EXPECT_EQ((StyleOf(h) & WS_GROUP) != 0, i == 0) << g.radios[i];
            if (i > 0) {
                EXPECT_EQ(GetWindow(h, GW_HWNDPREV), dlg.Item(g.radios[i - 1])) << "one group, in order";
            }
        }
        HWND hAfter = GetWindow(dlg.Item(g.radios.back()), GW_HWNDNEXT);
        ASSERT_NE(hAfter, nullptr);
        EXPECT_NE(StyleOf(hAfter) & WS_GROUP, 0) << "the control after the group starts a new one";
    }
    // Up-down edits: the up-down follows its edit and takes it as its buddy.
    const struct {
        int tpl, edit, spin;
    } counts[] = {{11003, 314, 315}, {11012, 319, 320}, {11004, 309, 310}, {11001, 306, 307}, {11001, 315, 316}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.tpl);
        Template dlg(c.tpl);
        HWND hUpDown = dlg.Item(c.spin);
        EXPECT_EQ(StyleOf(hUpDown) & (UDS_SETBUDDYINT | UDS_AUTOBUDDY), UDS_SETBUDDYINT | UDS_AUTOBUDDY);
        EXPECT_EQ(GetWindow(hUpDown, GW_HWNDPREV), dlg.Item(c.edit));
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(hUpDown, UDM_GETBUDDY, 0, 0)), dlg.Item(c.edit));
    }
    // The pickers show the item's ID; they do not edit it.
    const struct {
        int tpl, id;
    } ids[] = {{11003, 306}, {11009, 302}, {11012, 317}, {11006, 302}, {11004, 302},
               {11001, 302}, {11001, 311}, {11001, 320}};
    for (const auto& i : ids) {
        SCOPED_TRACE(i.tpl);
        Template dlg(i.tpl);
        EXPECT_NE(StyleOf(dlg.Item(i.id)) & ES_READONLY, 0);
    }
    {
        Template dlg(11012);
        for (int id : {302, 303, 305, 306, 308, 309, 311, 312, 314, 315})
            EXPECT_NE(StyleOf(dlg.Item(id)) & ES_PASSWORD, 0) << id;
        EXPECT_EQ(StyleOf(dlg.Item(319)) & ES_PASSWORD, 0);
    }
    // Check boxes of the pages.
    const struct {
        int tpl;
        std::vector<int> boxes;
    } checks[] = {{11003, {310, 311, 312, 313, 316, 317}}, {11012, {301, 304, 307, 310, 313}},
                  {11014, {301}}, {11015, {301}}, {11006, {304}}, {11004, {307}},
                  {11001, {304, 313, 322, 323}}};
    for (const auto& c : checks) {
        SCOPED_TRACE(c.tpl);
        Template dlg(c.tpl);
        for (int id : c.boxes)
            EXPECT_EQ(StyleOf(dlg.Item(id)) & BS_TYPEMASK, BS_AUTOCHECKBOX) << id;
    }
}

TEST(AppDialogTemplateTest, TheChooserImagesAreOneSixteenPixelImage)
{
    HIMAGELIST h = ImageList_LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(28603), 16, 0, RGB(255, 0, 255),
                                        IMAGE_BITMAP, LR_DEFAULTCOLOR);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(h), 1);
    ImageList_Destroy(h);
}

TEST_F(AppDialogTest, Screenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no screenshot display";
    for (int id : {10001, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012, 10013, 10014, 10015,
                   11001, 11003, 11004, 11006, 11007, 11008, 11009, 11010, 11011, 11012, 11014, 11015,
                   12001, 12005, 12006}) {
        Template dlg(id);
        HWND hShown = dlg.Show();
        EXPECT_FALSE(qvtest::SaveScreenshot("qvsdo_template" + std::to_string(id), hShown).empty());
    }
    Run(14509, rec.get(), [&](HWND h) {
        Select(GetDlgItem(h, kList), 1);
        UpdateWindow(h);
        EXPECT_FALSE(qvtest::SaveScreenshot("qvsdo_saveas", h).empty());
        return IDCANCEL;
    });
}

}  // namespace
