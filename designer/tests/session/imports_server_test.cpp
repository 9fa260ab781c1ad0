// An application's imported applications and used restriction/permission
// lists against a server of the program's own: rebuilt from the design file
// at open and sent to the server as its saved state, the Thru-Dial and
// Language Select blocks checked against the server's lists and languages,
// and the list uses counted and sent as blocks take them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <owl/listimp.h>
#include <qvtest/screenshot.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "openfixture.h"
#include "session/resperm.h"
#include "session/svrrec.h"
#include "zelapi.h"

namespace {

const int kThruDial = 405;
const int kLanguageSelect = 403;
const WORD kThruDialList = 28026;
const WORD kSystemLanguage = 28121;
// The application dialogs' name edit and list.
const int kFileName = 102;
const int kAppList = 2008;
// The Thru-Dial page's choice of a restriction/permission list.
const int kListChoice = 313;

using sessionserver::Newest;

std::vector<std::vector<std::string>> StoredUses(long nId)
{
    return Newest("(&(objectclass=APPRPL)(customerid=1)(apprplid=" + std::to_string(nId) + "))", {"rplid", "count"});
}

std::vector<std::vector<std::string>> StoredImports(long nId)
{
    return Newest("(&(objectclass=APPIMP)(customerid=1)(appimpid=" + std::to_string(nId) + "))", {"impedappid"});
}

// The open tests' fixture, with the dialogs of these tests driven too: the
// Import and Remove Import dialogs and a block's property sheet.
class ImportsServerTest : public openserver::OpenServerTest {
protected:
    void SetUp() override
    {
        OpenServerTest::SetUp();
        if (HasFatalFailure())
            return;
        driver.OnDialog([this](HWND h, const qvtest::BoxRecord& record) -> int {
            if (record.caption == "Import" || record.caption == "Undo Import") {
                if (dialogs.empty())
                    return IDCANCEL;
                auto action = dialogs.front();
                dialogs.pop_front();
                return action(h);
            }
            if (record.icon == 0 && sheet) {
                hSheet = h;
                auto action = std::move(sheet);
                sheet = nullptr;
                return action(h);
            }
            std::string text;
            for (char c : record.text)
                if (c != '\r')
                    text += c;
            boxes.push_back(text);
            // A sheet that refuses its OK is left with Cancel.
            if (hSheet != nullptr && ::IsWindow(hSheet))
                PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return record.buttons.empty() ? IDOK : record.buttons.front();
        });
    }

    // Opens the application from the server: its active record.
    QvUserApp* Open(const char* lpszEntry)
    {
        EXPECT_EQ(session->FileOpen(lpszEntry), 0) << Trace();
        return session->GetActiveUserApp();
    }
    // A block of the type on the active program's main page with an INT32
    // (or INT16) field set, as its property sheet leaves it.
    PowerBlock* AddBlock(int nType, const char* lpszName, int y, WORD wFieldId, long nValue, bool bShort = false)
    {
        Page* pPage = frame->GetActiveProgram()->GetMainPage();
        PowerBlockIcon* pIcon = frame->GetBlockPalette().FindPowerBlockIcon(nType);
        EXPECT_NE(pIcon, nullptr) << nType;
        if (pIcon == nullptr)
            return nullptr;
        pPage->Activate();
        int error = 0;
        auto* pBlock = new PowerBlock(pPage, lpszName, pIcon->GetInfo(), pIcon, 600, y, &error, 0, 0, nullptr);
        EXPECT_NE(pBlock->GetHandle(), 0u) << lpszName;
        pPage->AddPowerBlock(pBlock);
        QvSoftRecPBV record(pBlock->RecordID(), pBlock, pBlock->GetHandle(), pBlock->GetType());
        if (bShort)
            QvFieldValue(wFieldId, &record).AssignInt16(static_cast<short>(nValue));
        else
            QvFieldValue(wFieldId, &record).AssignInt32(nValue);
        record.ApplyField(wFieldId);
        return pBlock;
    }
    // The used lists of the application: (list id, count) each, and the
    // reference count of its list symbol.
    static std::vector<std::vector<long>> Uses(QvUserApp& rApp)
    {
        std::vector<std::vector<long>> uses;
        auto& array = *static_cast<QvObArray*>(rApp.GetFieldData(UA_RESPERM_LISTS));
        for (int i = 0; i < array.GetSize(); ++i) {
            auto* pUse = dynamic_cast<QvResPermItem*>(static_cast<QvSoftRec*>(array.GetAt(i)));
            ZelResPermInfo info{};
            ZelGetResPermSymbol(pUse->GetSymbol(), &info);
            uses.push_back({pUse->GetListId(), pUse->GetCount(), info.RefCnt});
        }
        return uses;
    }
    // Types a name into an application dialog as a user does (the text is
    // taken when the focus leaves) and presses OK.
    static int Choose(HWND h, const char* lpszName)
    {
        SetFocus(GetDlgItem(h, kFileName));
        SetWindowTextA(GetDlgItem(h, kFileName), lpszName);
        SetFocus(GetDlgItem(h, IDOK));
        return IDOK;
    }
    // The names an application dialog lists.
    static std::vector<std::string> Listed(HWND h)
    {
        const HWND hList = GetDlgItem(h, kAppList);
        std::vector<std::string> names;
        const int n = static_cast<int>(SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[256] = {};
            LVITEMA item = {};
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(hList, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
            names.push_back(text);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The model's library names of the active program.
    std::vector<std::string> Libraries()
    {
        TIListImp<char> names;
        names.OwnsElements(false);
        ZelGetRLList(frame->GetActiveProgram()->GetHandle(), &names);
        std::vector<std::string> found;
        for (TIListIteratorImp<char> it(names); it; it++)
            found.push_back(it.Current());
        return found;
    }

    std::deque<std::function<int(HWND)>> dialogs;
    // What the next property sheet is given.
    std::function<int(HWND)> sheet;
    HWND hSheet = nullptr;

    // The block's property sheet run as the user does: the list chosen at
    // that position of the Thru-Dial page's choices (-1: none touched), OK.
    void ChooseList(PowerBlock* pBlock, int nChoice, int nButton = IDOK)
    {
        sheet = [nChoice, nButton](HWND h) {
            SendMessageA(h, PSM_SETCURSEL, 0, 0);
            const HWND hPage = PropSheet_GetCurrentPageHwnd(h);
            if (nChoice >= 0) {
                const HWND hCombo = GetDlgItem(hPage, kListChoice);
                SendMessageA(hCombo, CB_SETCURSEL, nChoice, 0);
                SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(kListChoice, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(hCombo));
            }
            return nButton;
        };
        hSheet = nullptr;
        pBlock->EditProperties(nullptr);
        EXPECT_FALSE(sheet) << "no sheet ran";
        sheet = nullptr;
    }
};

const char kUnknownLists[] =
    "The following blocks reference restriction/permission lists that are not available on this system.\n\n%1\nPlease "
    "verify the restriction/permission list selected for each ThruDial block.";
const char kUnknownLanguages[] =
    "The following blocks reference a language that is not available on this system.\n\n%1\nPlease verify the "
    "language selected for each SetLanguage block. ";

const char kBlankList[] = "The field 'Restriction/permission list' cannot be left blank.";

std::string WithNames(const char* lpszFormat, const std::string& names)
{
    std::string text(lpszFormat);
    text.replace(text.find("%1"), 2, names);
    return text;
}

// The server offers lists 6 and 4 and languages 3, 5 and 7.
TEST_F(ImportsServerTest, AnOpenChecksTheBlocksAndSendsTheImportsAndTheKnownListUses)
{
    QvUserApp* pApp = Open("Lists|1700|1");
    ASSERT_NE(pApp, nullptr);
    EXPECT_TRUE(boxes.empty()) << Trace();
    EXPECT_EQ(pApp->GetImportCount(), 0);
    EXPECT_TRUE(Uses(*pApp).empty());
    AddBlock(kThruDial, "Known", 100, kThruDialList, 6);
    AddBlock(kThruDial, "Unknown", 200, kThruDialList, 99);
    AddBlock(kThruDial, "NoList", 300, kThruDialList, 0);
    AddBlock(kLanguageSelect, "Speak", 400, kSystemLanguage, 9, true);
    AddBlock(kLanguageSelect, "Default", 500, kSystemLanguage, -1, true);
    ASSERT_EQ(pApp->AddResPermUse(6), 0);
    ASSERT_EQ(pApp->AddResPermUse(99), 0);
    ASSERT_NE(ZelImportRLL(pApp->GetProgram()->GetHandle(), "Fetch.1710", nullptr), nullptr);
    ASSERT_NE(ZelImportRLL(pApp->GetProgram()->GetHandle(), "Gone.3999", nullptr), nullptr);
    ASSERT_TRUE(session->FileSave()) << Trace();
    ASSERT_TRUE(CloseWindow());

    // As the Open dialog leaves it, the cached server record names the
    // applications.
    session->RefreshListData(LS_APPS_OPEN);
    boxes.clear();
    pApp = Open("Lists|1700|1");
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(boxes, (std::vector<std::string>{WithNames(kUnknownLists, "Unknown\n"),
                                               WithNames(kUnknownLanguages, "Speak\n")}))
        << Trace();
    EXPECT_EQ(Uses(*pApp), (std::vector<std::vector<long>>{{6, 1, 1}}));
    EXPECT_EQ(ZelFindSymbol("RP99"), 0u);
    EXPECT_NE(ZelFindSymbol("RP6"), 0u);
    EXPECT_EQ(StoredUses(1700), (std::vector<std::vector<std::string>>{{"6", "1"}}));

    // The model keeps library names upper-cased: an import the server's
    // list does not name shows that name.
    ASSERT_EQ(pApp->GetImportCount(), 2);
    auto& imports = *static_cast<QvObArray*>(pApp->GetFieldData(UA_IMPORTS));
    std::vector<std::string> names;
    for (int i = 0; i < imports.GetSize(); ++i) {
        auto* pImport = dynamic_cast<QvUserApp*>(static_cast<QvSoftRec*>(imports.GetAt(i)));
        names.push_back(std::string(pImport->GetText(UA_NAME)) + "|" + std::to_string(pImport->GetInt(UA_ID)));
    }
    // In the order of the model's library list.
    EXPECT_EQ(names, (std::vector<std::string>{"GONE|3999", "Fetch|1710"}));
    EXPECT_EQ(pApp->FindImport(3999), 0);
    EXPECT_EQ(pApp->FindImport(1720), -1);
    EXPECT_EQ(StoredImports(1700), (std::vector<std::vector<std::string>>{{"1710"}, {"3999"}}));
    EXPECT_FALSE(pApp->IsModified());
}

// An imported application whose name holds a dot keeps its ID through
// every reopen: the library name splits at its last dot. A Remove Import
// of an ID that is not imported says so.
TEST_F(ImportsServerTest, AnImportOfADottedNameKeepsItsIdThroughReopens)
{
    QvUserApp* pApp = Open("Reopener|1740|1");
    ASSERT_NE(pApp, nullptr);
    QvUserApp dotted(frame, "");
    dotted.SetIdentity("Sales.EU", 1745, 1);
    boxes.clear();
    ASSERT_EQ(pApp->AddImport(dotted), 0) << Trace();
    EXPECT_EQ(Libraries(), (std::vector<std::string>{"SALES.EU.1745"}));
    ASSERT_TRUE(session->FileSave()) << Trace();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(CloseWindow());
        session->RefreshListData(LS_APPS_OPEN);
        boxes.clear();
        pApp = Open("Reopener|1740|1");
        ASSERT_NE(pApp, nullptr);
        EXPECT_TRUE(boxes.empty()) << Trace();
        ASSERT_EQ(pApp->GetImportCount(), 1);
        EXPECT_EQ(pApp->FindImport(1745), 0);
        auto& imports = *static_cast<QvObArray*>(pApp->GetFieldData(UA_IMPORTS));
        auto* pImport = dynamic_cast<QvUserApp*>(static_cast<QvSoftRec*>(imports.GetAt(0)));
        ASSERT_NE(pImport, nullptr);
        EXPECT_EQ(pImport->GetText(UA_NAME), CString("Sales.EU"));
        EXPECT_EQ(StoredImports(1740), (std::vector<std::vector<std::string>>{{"1745"}}));
        EXPECT_FALSE(pApp->IsModified());
    }
    QvUserApp other(frame, "");
    other.SetIdentity("Sales", 4321, 1);
    boxes.clear();
    EXPECT_EQ(pApp->RemoveImport(other), 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The application 'Sales.4321' is not imported by this application; "
                                               "nothing was removed."}));
    EXPECT_EQ(StoredImports(1740), (std::vector<std::vector<std::string>>{{"1745"}}));
    boxes.clear();
    EXPECT_EQ(pApp->RemoveImport(dotted), 0);
    EXPECT_TRUE(boxes.empty()) << Trace();
    EXPECT_EQ(pApp->FindImport(1745), -1);
    EXPECT_TRUE(Libraries().empty());
}

// Counting uses: one record and one list symbol per list, whose count and
// reference count follow; the record and its symbol go with the last use.
// Ids below 1 are no lists.
TEST_F(ImportsServerTest, ListUsesAreCountedInTheRecordAndItsSymbol)
{
    QvUserApp* pApp = Open("Counts|1720|1");
    ASSERT_NE(pApp, nullptr);
    struct Step {
        const char* what;
        long id;
        int result;
        std::vector<std::vector<long>> uses;
    } steps[] = {
        {"add", 6, 0, {{6, 1, 1}}},
        {"add", 6, 0, {{6, 2, 2}}},
        {"add", 4, 0, {{6, 2, 2}, {4, 1, 1}}},
        {"add", 0, 0, {{6, 2, 2}, {4, 1, 1}}},
        {"add", -2, 0, {{6, 2, 2}, {4, 1, 1}}},
        {"remove", 6, 0, {{6, 1, 1}, {4, 1, 1}}},
        {"remove", 7, 1, {{6, 1, 1}, {4, 1, 1}}},
        {"remove", -2, 0, {{6, 1, 1}, {4, 1, 1}}},
        {"remove", 6, 0, {{4, 1, 1}}},
        {"add", 4, 0, {{4, 2, 2}}},
        {"force", 4, 0, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.what) + " " + std::to_string(step.id));
        const std::string what(step.what);
        const int result = what == "add" ? pApp->AddResPermUse(step.id)
                                         : pApp->RemoveResPermUse(step.id, what == "force");
        EXPECT_EQ(result, step.result);
        EXPECT_EQ(Uses(*pApp), step.uses);
    }
    EXPECT_EQ(ZelFindSymbol("RP6"), 0u);
    EXPECT_EQ(ZelFindSymbol("RP4"), 0u);
    EXPECT_TRUE(pApp->IsModified());

    // Through the session, as a Thru-Dial block's sheet calls it: sent.
    session->AddResPermList(6);
    session->AddResPermList(6);
    session->UpdateResPermUsed();
    EXPECT_EQ(StoredUses(1720), (std::vector<std::vector<std::string>>{{"6", "2"}}));
    session->RemoveResPermList(6);
    session->UpdateResPermUsed();
    EXPECT_EQ(StoredUses(1720), (std::vector<std::vector<std::string>>{{"6", "1"}}));
    EXPECT_TRUE(boxes.empty()) << Trace();
}

// Twelve blocks with unknown lists: ten named, then "<more blocks>".
TEST_F(ImportsServerTest, TwelveUnknownListsNameTenBlocks)
{
    QvUserApp* pApp = Open("Counts|1720|1");
    ASSERT_NE(pApp, nullptr);
    for (int i = 0; i < 12; ++i)
        AddBlock(kThruDial, ("Far" + std::to_string(i + 10)).c_str(), 100 + 60 * i, kThruDialList, 50 + i);
    // A page holds its newest block first.
    std::string names;
    for (int i = 21; i > 11; --i)
        names += "Far" + std::to_string(i) + "\n";
    // One block's sheet shows no choice for its unknown list, refuses OK
    // and is cancelled: the uses are sent all the same.
    boxes.clear();
    PowerBlock* pFirst = frame->GetActiveProgram()->GetMainPage()->FindPowerBlock("Far10");
    ASSERT_NE(pFirst, nullptr);
    ChooseList(pFirst, -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{kBlankList, WithNames(kUnknownLists, names + "<more blocks>\n")}));
    EXPECT_TRUE(Uses(*pApp).empty());
}

// d.191: lists that could not be fetched are not taken for unknown ones.
TEST_F(ImportsServerTest, AFailedListFetchDropsAndSendsNothing)
{
    QvUserApp* pApp = Open("Fetch|1710|1");
    ASSERT_NE(pApp, nullptr);
    session->AddResPermList(6);
    session->UpdateResPermUsed();
    ASSERT_EQ(StoredUses(1710), (std::vector<std::vector<std::string>>{{"6", "1"}}));
    AddBlock(kThruDial, "Unknown", 200, kThruDialList, 99);
    session->AddResPermList(6);
    session->AddResPermList(99);

    boxes.clear();
    ASSERT_TRUE(sessionserver::Control({"STOPDIR"}));
    EXPECT_NE(pApp->SendResPermUses(0, *session), 0);
    session->VerifyLanguageBlocks();
    ASSERT_TRUE(sessionserver::Control({"STARTDIR"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"List of Restriction/Permission not available on the server",
                                               "List of Languages not available on the server"}));
    EXPECT_EQ(Uses(*pApp), (std::vector<std::vector<long>>{{6, 2, 2}, {99, 1, 1}}));
    EXPECT_EQ(StoredUses(1710), (std::vector<std::vector<std::string>>{{"6", "1"}}));

    // Back: the unknown list is named and dropped, the rest sent.
    boxes.clear();
    session->UpdateResPermUsed();
    EXPECT_EQ(boxes, (std::vector<std::string>{WithNames(kUnknownLists, "Unknown\n")})) << Trace();
    EXPECT_EQ(Uses(*pApp), (std::vector<std::vector<long>>{{6, 2, 2}}));
    EXPECT_EQ(StoredUses(1710), (std::vector<std::vector<std::string>>{{"6", "2"}}));
}

// The Import dialog offers the exported applications; an import reaches
// the model, its palette group and the server, and a refusal undoes it; an
// import whose block is placed stays until the block goes.
TEST_F(ImportsServerTest, ImportAndRemoveImportThroughTheirDialogs)
{
    // Exported itself, the active application is not offered.
    ASSERT_TRUE(sessionserver::Replace("appprofid=1730+customerid=1+appvernum=50100", "importable", "1"));
    QvUserApp* pApp = Open("Importer|1730|1");
    ASSERT_NE(pApp, nullptr);
    Program* pProgram = pApp->GetProgram();
    std::vector<std::string> listed;
    dialogs = {[&](HWND h) {
        listed = Listed(h);
        return Choose(h, "Library");
    }};
    boxes.clear();
    EXPECT_EQ(session->FileImport(), 0);
    EXPECT_EQ(listed, (std::vector<std::string>{"Export One", "Export Three", "Export Two", "Library", "Tools"}));
    {
        QvServerRec exported(4);
        exported.FillApplications(0);
        QvObArray& apps = exported.Array(SR_APPLICATIONS);
        bool bListed = false;
        for (int i = 0; i < apps.GetSize(); ++i)
            bListed = bListed || static_cast<QvUserApp*>(apps.GetAt(i))->GetText(UA_NAME) == CString("Importer");
        EXPECT_TRUE(bListed) << "the server offers it to the others";
    }
    EXPECT_TRUE(boxes.empty()) << Trace();
    EXPECT_EQ(pApp->FindImport(1750), 0);
    EXPECT_EQ(Libraries(), (std::vector<std::string>{"LIBRARY.1750"}));
    ASSERT_FALSE(pProgram->GetImportedGroups().isEmpty());
    auto& group = static_cast<GroupIcon&>(*pProgram->GetImportedGroups().peekHead());
    PowerBlockIcon* pIcon = group.FindPowerBlockIcon("LIBRARY.1750");
    ASSERT_NE(pIcon, nullptr);
    EXPECT_EQ(StoredImports(1730), (std::vector<std::vector<std::string>>{{"1750"}}));
    EXPECT_TRUE(pApp->IsModified());

    // Imported already: nothing; its own ID: 8119.
    QvUserApp again(frame, "");
    again.SetIdentity("Library", 1750, 2);
    EXPECT_EQ(pApp->AddImport(again), -1);
    EXPECT_TRUE(boxes.empty());
    QvUserApp self(frame, "");
    self.SetIdentity("Importer", 1730, 1);
    EXPECT_EQ(pApp->AddImport(self), -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The import (Imported Application ID = 1730) could not be completed "
                                               "because \nthe ID matches the current application."}));

    // The server refuses: the model keeps no library, nothing is modified.
    pProgram->ClearModified();
    boxes.clear();
    ASSERT_TRUE(sessionserver::Control({"ARM", "WRITE", "1", "code", "53"}));
    QvUserApp tools(frame, "");
    tools.SetIdentity("Tools", 1760, 2);
    EXPECT_EQ(pApp->AddImport(tools), 1);
    ASSERT_TRUE(sessionserver::Control({"RELEASE"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"The system could not update the list of imported applications on the "
                                               "server.\nPlease check the connection to the server and try again."}));
    EXPECT_EQ(pApp->FindImport(1760), -1);
    EXPECT_EQ(Libraries(), (std::vector<std::string>{"LIBRARY.1750"}));
    EXPECT_FALSE(pApp->IsModified());
    EXPECT_EQ(StoredImports(1730), (std::vector<std::vector<std::string>>{{"1750"}}));

    // A block of it placed: 8042 and the import stays.
    Page* pMain = pProgram->GetMainPage();
    pMain->Activate();
    int error = 0;
    auto* pBlock = new PowerBlock(pMain, "FromLibrary", pIcon->GetInfo(), pIcon, 600, 100, &error, 0, 0, nullptr);
    ASSERT_NE(pBlock->GetHandle(), 0u) << error;
    pMain->AddPowerBlock(pBlock);
    boxes.clear();
    dialogs = {[](HWND h) { return Choose(h, "Library"); }};
    EXPECT_EQ(session->FileRemoveImport(), 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"The imported application: LIBRARY.1750\ncannot be removed because it "
                                               "is currently in use."}));
    EXPECT_EQ(pApp->FindImport(1750), 0);

    // The block deleted, the import goes from the model, the palette and
    // the server.
    pMain->DeletePowerBlock(pBlock);
    boxes.clear();
    dialogs = {[](HWND h) { return Choose(h, "Library"); }};
    EXPECT_EQ(session->FileRemoveImport(), 0);
    EXPECT_TRUE(boxes.empty()) << Trace();
    EXPECT_EQ(pApp->FindImport(1750), -1);
    EXPECT_TRUE(Libraries().empty());
    EXPECT_TRUE(pProgram->GetImportedGroups().isEmpty());
    EXPECT_TRUE(StoredImports(1730).empty());
    EXPECT_TRUE(pApp->IsModified());
}

// The Import dialog over the server's exported applications, and Remove
// Import over the active application's imports.
TEST_F(ImportsServerTest, ImportDialogsScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    QvUserApp* pApp = Open("Importer|1730|1");
    ASSERT_NE(pApp, nullptr);
    std::string importShot, removeShot;
    auto shoot = [](std::string& shot, const char* name) {
        return [&shot, name](HWND h) {
            RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            shot = qvtest::SaveScreenshot(name, h);
            return Choose(h, "Tools");
        };
    };
    dialogs = {shoot(importShot, "session_import_dialog")};
    EXPECT_EQ(session->FileImport(), 0);
    dialogs = {shoot(removeShot, "session_remove_import_dialog")};
    EXPECT_EQ(session->FileRemoveImport(), 0);
    EXPECT_FALSE(importShot.empty());
    EXPECT_FALSE(removeShot.empty());
    EXPECT_EQ(pApp->GetImportCount(), 0) << Trace();
}

// The library name holds at most 31 characters, 30 when the name is cut.
TEST(LibraryNameTest, TheNameIsCutToFitTheSuffix)
{
    const struct {
        const char* name;
        long id;
        const char* library;
    } rows[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabc", 12345, "ABCDEFGHIJKLMNOPQRSTUVWX.12345"},
        {"ABCDEFGHIJKLMNOPQRST", 12345, "ABCDEFGHIJKLMNOPQRST.12345"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 12345, "ABCDEFGHIJKLMNOPQRSTUVWXY.12345"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 12345, "ABCDEFGHIJKLMNOPQRSTUVWX.12345"},
        {"Sales", 1234, "Sales.1234"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(QvUserApp::MakeLibraryName(row.name, row.id), row.library) << row.name;
}

// Uses counted through the real Thru-Dial sheet, as a user chooses lists:
// the server's list 6 is the first choice, list 4 the second.
TEST_F(ImportsServerTest, ListUsesThroughTheThruDialSheet)
{
    QvUserApp* pApp = Open("Counts|1720|1");
    ASSERT_NE(pApp, nullptr);
    PowerBlock* pFirst = AddBlock(kThruDial, "First", 100, kThruDialList, 0);
    PowerBlock* pSecond = AddBlock(kThruDial, "Second", 200, kThruDialList, 0);
    boxes.clear();
    using Rows = std::vector<std::vector<std::string>>;
    const struct {
        PowerBlock* block;
        int choice;
        std::vector<std::vector<long>> uses;
        Rows stored;
    } steps[] = {
        {pFirst, 0, {{6, 1, 1}}, {{"6", "1"}}},
        {pSecond, 0, {{6, 2, 2}}, {{"6", "2"}}},
        {pFirst, 1, {{6, 1, 1}, {4, 1, 1}}, {{"4", "1"}, {"6", "1"}}},
        {pSecond, 1, {{4, 2, 2}}, {{"4", "2"}}},
        {pSecond, -1, {{4, 2, 2}}, {{"4", "2"}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.block->GetName()) + " " + std::to_string(step.choice));
        ChooseList(step.block, step.choice);
        EXPECT_TRUE(boxes.empty()) << Trace();
        EXPECT_EQ(Uses(*pApp), step.uses);
        EXPECT_EQ(StoredUses(1720), step.stored);
    }
    {
        SCOPED_TRACE("another choice cancelled");
        pApp->GetProgram()->ClearModified();
        ChooseList(pFirst, 0, IDCANCEL);
        EXPECT_TRUE(boxes.empty()) << Trace();
        EXPECT_FALSE(pApp->IsModified()) << "nothing to save";
        EXPECT_EQ(Uses(*pApp), (std::vector<std::vector<long>>{{4, 2, 2}}));
        EXPECT_EQ(StoredUses(1720), (Rows{{"4", "2"}}));
    }

    // A block whose list the server does not have: its sheet shows no
    // choice and refuses OK; cancelled, the block is named and the list
    // dropped.
    PowerBlock* pFar = AddBlock(kThruDial, "Far", 300, kThruDialList, 99);
    ChooseList(pFar, -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{kBlankList, WithNames(kUnknownLists, "Far\n")}));
    EXPECT_EQ(Uses(*pApp), (std::vector<std::vector<long>>{{4, 2, 2}}));
    EXPECT_EQ(StoredUses(1720), (Rows{{"4", "2"}}));
}

// The clip application carries an import and a used list from one
// application to another: pasted back into their own application only the
// list is counted again; in another one the import is added and the list
// counted, on the server as well; a block copy resets the clip.
TEST_F(ImportsServerTest, ImportsAndListsAreCopiedBetweenApplications)
{
    QvUserApp* pSource = Open("Importer|1730|1");
    ASSERT_NE(pSource, nullptr);
    QvUserApp library(frame, "");
    library.SetIdentity("Library", 1750, 2);
    ASSERT_EQ(pSource->AddImport(library), 0) << Trace();
    ASSERT_EQ(pSource->AddResPermUse(6), 0);
    EXPECT_FALSE(session->IsClipFromActiveApp()) << "nothing clipped";

    EXPECT_EQ(session->CopyResPermListById(6, 1), 0);
    EXPECT_EQ(session->CopyResPermListById(7, 0), 0) << "a list it does not use copies nothing";
    EXPECT_EQ(session->CopyImportedApp("LIBRARY.1750"), 0);
    EXPECT_EQ(session->CopyImportedApp("LIBRARY.1750"), -1) << "registered once";
    ASSERT_NE(session->GetClipUserApp(), nullptr);
    EXPECT_EQ(session->GetClipUserApp()->GetInt(UA_ID), 1730);
    EXPECT_EQ(session->GetClipUserApp()->FindImport(1750), 0);
    EXPECT_EQ(Uses(*session->GetClipUserApp()), (std::vector<std::vector<long>>{{6, 1, 0}}))
        << "the clip's copy makes no list symbol";
    EXPECT_TRUE(session->IsClipFromActiveApp());

    // Back into its own application: no import, one use more.
    EXPECT_EQ(session->PasteImportedApps(), 0);
    EXPECT_EQ(session->PasteResPermLists(), 0);
    EXPECT_EQ(pSource->GetImportCount(), 1);
    EXPECT_EQ(Uses(*pSource), (std::vector<std::vector<long>>{{6, 2, 2}}));
    EXPECT_EQ(StoredUses(1730), (std::vector<std::vector<std::string>>{{"6", "2"}}));

    // Into another application.
    QvUserApp* pTarget = Open("Counts|1720|1");
    ASSERT_NE(pTarget, nullptr);
    ASSERT_NE(pTarget, pSource);
    EXPECT_FALSE(session->IsClipFromActiveApp());
    EXPECT_EQ(session->PasteImportedApps(), 0);
    EXPECT_EQ(session->PasteResPermLists(), 0);
    EXPECT_EQ(pTarget->FindImport(1750), 0);
    EXPECT_EQ(StoredImports(1720), (std::vector<std::vector<std::string>>{{"1750"}}));
    EXPECT_EQ(Uses(*pTarget), (std::vector<std::vector<long>>{{6, 1, 1}}));
    EXPECT_EQ(StoredUses(1720), (std::vector<std::vector<std::string>>{{"6", "1"}}));
    EXPECT_TRUE(boxes.empty()) << Trace();

    // A block copy resets the clip: nothing is left to paste.
    session->SetBlockClip();
    EXPECT_EQ(session->GetClipUserApp(), nullptr);
    EXPECT_FALSE(session->IsBlockClipEmpty());
    EXPECT_FALSE(session->IsClipFromActiveApp());
    EXPECT_EQ(session->PasteImportedApps(), -1);
    EXPECT_EQ(session->PasteResPermLists(), -1);
    EXPECT_FALSE(session->FindClipItem(-1, 0, "Greeting"));
}

}  // namespace
