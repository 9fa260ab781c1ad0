// Every block type's property sheet run end to end over its real block of the
// model library: the pages show every control their definitions bind, Cancel
// changes nothing, OK writes what was changed and nothing else, and the
// pages react as their definitions say.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>
#include <owl/diag.h>
#include <qvtest/designfile.h>
#include <qvtest/screenshot.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "blockrecord/qvsoftpbv.h"
#include "definitions/qvsdodef.h"
#include "listfit.h"
#include "pbvfixture.h"
#include "reader/qvstmt.h"
#include "reader/sdtokens.h"
#include "records/qvfield.h"
#include "records/qvrecarr.h"
#include "softfixture.h"
#include "zelapi.h"

namespace {

using namespace pbvtest;
using qvtest::BoxRecord;

const WORD kModelBound = 0x0010;

// Definitions are counted: the last reference deletes.
struct DefRelease {
    void operator()(QvSoftObjDef* p) const
    {
        if (p->Release() == 0)
            delete p;
    }
};
template <class T>
using DefPtr = std::unique_ptr<T, DefRelease>;

// The dialog definition of each page of a block record's sheet, in order.
std::vector<WORD> SheetPages(WORD wRecDef)
{
    QvSoftRecDef* pRec = QvSoftRecDef::GetDef(wRecDef);
    const WORD wSheet = pRec->GetPropSheetID();
    if (pRec->Release() == 0)
        delete pRec;
    DefPtr<QvSoftPropSheetDef> pSheet(QvSoftPropSheetDef::LoadDef(wSheet));
    QvWordArray pages;
    pSheet->GetPages(pages);
    std::vector<WORD> ids;
    for (int i = 0; i < pages.GetSize(); ++i)
        ids.push_back(pages.GetAt(i));
    return ids;
}

// The member names of a block record's fields that live in the block's data.
std::vector<std::string> Members(WORD wRecDef)
{
    QvSoftRecDef* pRec = QvSoftRecDef::GetDef(wRecDef);
    std::vector<std::string> names;
    QvSection* pData = pRec->GetDataSection();
    for (int i = 0; i < pData->GetNbStatements(QV_LIST_BODY); ++i) {
        QvStatement* pField = pData->GetStatement(QV_LIST_BODY, i);
        if (!pField->HasStyle(kModelBound))
            continue;
        char name[128] = "";
        LoadStringA(GetModuleHandleA(nullptr), pField->GetOptParamByStyle(kModelBound), name, sizeof name);
        names.push_back(name);
    }
    if (pRec->Release() == 0)
        delete pRec;
    return names;
}

// What a page's definition binds: the window control of every SOFTCONTROL
// and DATALINK statement (a group's members stand for the group).
struct PageBinding {
    std::vector<WORD> controls;
    std::vector<WORD> linked;
    std::vector<WORD> pickers;  // the members of item pickers, which open dialogs
};

void AddWindows(const QvSoftDlgDef& def, WORD wId, std::vector<WORD>& rIds, std::vector<WORD>* pPickers = nullptr)
{
    QvSection* pCtrls = def.GetSoftControlSection();
    for (int i = 0; pCtrls != nullptr && i < pCtrls->GetNbStatements(QV_LIST_BODY); ++i) {
        QvStatement* s = pCtrls->GetStatement(QV_LIST_BODY, i);
        if (s->GetParam(0) != wId || s->GetType() != SD_GROUPCTRL)
            continue;
        auto* pGroup = static_cast<QvMultiLineStatement*>(s);
        for (int n = 0; n < pGroup->GetNbStatements(QV_LIST_BODY); ++n) {
            rIds.push_back(pGroup->GetStatement(QV_LIST_BODY, n)->GetParam(0));
            if (pPickers != nullptr && s->GetParam(1) == SD_ITEMPICKER)
                pPickers->push_back(rIds.back());
        }
        return;
    }
    rIds.push_back(wId);
}

PageBinding Binding(WORD wDlgDef)
{
    DefPtr<QvSoftDlgDef> pDef(QvSoftDlgDef::LoadDef(wDlgDef));
    PageBinding b;
    if (QvSection* pCtrls = pDef->GetSoftControlSection())
        for (int i = 0; i < pCtrls->GetNbStatements(QV_LIST_BODY); ++i)
            AddWindows(*pDef, pCtrls->GetStatement(QV_LIST_BODY, i)->GetParam(0), b.controls, &b.pickers);
    if (QvSection* pLinks = pDef->GetDlgDataLinkSection())
        for (int i = 0; i < pLinks->GetNbStatements(QV_LIST_BODY); ++i)
            AddWindows(*pDef, pLinks->GetStatement(QV_LIST_BODY, i)->GetParam(0), b.linked);
    return b;
}

std::string ClassOf(HWND h)
{
    char name[64] = "";
    GetClassNameA(h, name, sizeof name);
    return name;
}

// A user's change of one control: typed text, a click, or a choice.
enum class Act { Type, Click, Choose };

void Change(HWND hPage, WORD wCtrl, Act act, const char* text)
{
    HWND h = GetDlgItem(hPage, wCtrl);
    ASSERT_NE(h, nullptr) << wCtrl;
    switch (act) {
        case Act::Type:
            SetWindowTextA(h, text);
            break;
        case Act::Click:
            SendMessageA(h, BM_CLICK, 0, 0);
            break;
        case Act::Choose:
            SendMessageA(h, CB_SETCURSEL, std::atoi(text), 0);
            SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(wCtrl, CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
            break;
    }
}

// A memory row of a list, its fields set and applied.
QvSoftRec* Row(WORD wDef, std::initializer_list<std::pair<WORD, const char*>> values)
{
    auto* p = new QvSoftRecMem(wDef);
    for (const auto& v : values)
        QvFieldValue(v.first, p).AssignText(v.second);
    EXPECT_EQ(p->VerifyAndApply(), 1);
    return p;
}

const WORD kVoiceList = 25251, kFaxList = 25252;
const WORD kPrompts = 25351, kResPermLists = 25352, kLanguages = 25353;

class BlockSheetTest : public PbvTest {
protected:
    // The session: an active application with voice items 3 and 5 and fax
    // item 1, and the server's prompts, lists 5 and 7 and languages 4 and 6.
    void SetUp() override
    {
        PbvTest::SetUp();
        app.reset(new QvSoftRecMem(22004));
        auto* pVoice = static_cast<QvObArray*>(app->GetFieldData(kVoiceList));
        pVoice->Add(Row(22801, {{25300, "Welcome"}, {25301, "3"}}));
        pVoice->Add(Row(22801, {{25300, "Goodbye"}, {25301, "5"}}));
        static_cast<QvObArray*>(app->GetFieldData(kFaxList))->Add(Row(22802, {{25320, "Price list"}, {25321, "1"}}));
        server.reset(new QvSoftRecMem(22803));
        auto* pPrompts = static_cast<QvObArray*>(server->GetFieldData(kPrompts));
        pPrompts->Add(Row(22804, {{25370, "Please hold"}}));
        pPrompts->Add(Row(22804, {{25370, "Goodbye"}}));
        auto* pLists = static_cast<QvObArray*>(server->GetFieldData(kResPermLists));
        pLists->Add(Row(22805, {{25371, "5"}, {25372, "Staff"}}));
        pLists->Add(Row(22805, {{25371, "7"}, {25372, "Guests"}}));
        auto* pLanguages = static_cast<QvObArray*>(server->GetFieldData(kLanguages));
        pLanguages->Add(Row(22806, {{25374, "4"}, {25376, "English"}}));
        pLanguages->Add(Row(22806, {{25374, "6"}, {25376, "French"}}));
        services.activeApp = app.get();
        services.serverRec = server.get();
        services.serverLists = {5, 7};
        services.serverLanguages = {4, 6};
        services.listData = [this](WORD wCode, QvFieldValue& rValue) {
            const bool bApp = wCode == 2302 || wCode == 2303;
            rValue.SetSoftRec(bApp ? app.get() : server.get());
            switch (wCode) {
                case 2302:
                    rValue.SetFieldID(kVoiceList);
                    break;
                case 2303:
                    rValue.SetFieldID(kFaxList);
                    break;
                case 2311:
                    rValue.SetFieldID(kPrompts);
                    break;
                case 2312:
                    rValue.SetFieldID(kResPermLists);
                    break;
                case 2313:
                    rValue.SetFieldID(kLanguages);
                    break;
                default:
                    ADD_FAILURE() << "list " << wCode;
                    return FALSE;
            }
            return TRUE;
        };
    }
    void TearDown() override
    {
        services.activeApp = nullptr;
        services.serverRec = nullptr;
        PbvTest::TearDown();
        server.reset();
        app.reset();
    }

    std::map<std::string, std::string> Entries(TestBlock& b, WORD wRecDef)
    {
        std::map<std::string, std::string> values;
        for (const std::string& m : Members(wRecDef))
            values[m] = Entry(b, m.c_str());
        return values;
    }

    // The model part of the program as its file holds it.
    std::string ProgramText()
    {
        char folder[MAX_PATH], path[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        GetTempFileNameA(folder, "qvs", 0, path);
        {
            std::fstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
            EXPECT_EQ(ZelWriteProgram(qvtest::DesignFile(), &out, 0), 0);
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        DeleteFileA(path);
        return text.str();
    }

    // What the references of the block calls add up to, by kind and id.
    std::map<std::string, int> References() const
    {
        std::map<std::string, int> counts;
        for (const std::string& call : services.blockCalls) {
            const size_t space = call.find(' ');
            if (space == std::string::npos)
                continue;
            const std::string what = call.substr(0, space), id = call.substr(space);
            if (what == "AddVoiceItemRef" || what == "AddFaxItemRef" || what == "AddResPermList")
                ++counts[what.substr(3) + id];
            else if (what == "ReleaseVoiceItemRef" || what == "ReleaseFaxItemRef")
                --counts[what.substr(7) + id];
            else if (what == "RemoveResPermList")
                --counts["ResPermList" + id];
        }
        for (auto it = counts.begin(); it != counts.end();)
            it = it->second == 0 ? counts.erase(it) : std::next(it);
        return counts;
    }

    // Runs the block's sheet; act is called once on each page in turn (its
    // index and window) and the sheet is closed with the answer. A box shown
    // after that answer (a refused OK) gets its default button, and the
    // sheet, still open, is cancelled.
    int RunSheet(TestBlock& b, int answer, const std::function<void(int, HWND)>& act)
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        return RunSheet(*r, answer, act);
    }
    int RunSheet(QvSoftRecPBV& r, int answer, const std::function<void(int, HWND)>& act)
    {
        HWND hSheet = nullptr;
        driver.OnDialog([&](HWND h, const BoxRecord& rec) -> int {
            if (rec.icon != 0) {
                if (hSheet != nullptr) {
                    if (onRefusal)
                        onRefusal(hSheet);
                    PostMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                }
                return 0;
            }
            if (hSheet != nullptr) {
                ADD_FAILURE() << "unexpected dialog " << rec.caption;
                return IDCANCEL;
            }
            hSheet = h;
            const int n = static_cast<int>(SendMessageA(PropSheet_GetTabControl(h), TCM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                SendMessageA(h, PSM_SETCURSEL, i, 0);
                act(i, PropSheet_GetCurrentPageHwnd(h));
            }
            return answer;
        });
        return r.EditInPropertySheet();
    }

    // Points every item field of the block at an item the application has
    // (voice item 3, fax item 1) and every list field at list 5, as a block
    // in use does.
    void UseItems(TestBlock& b)
    {
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        r->PrepareField(0);
        for (int i = 0; i < r->GetNbVoiceFaxFields(); ++i) {
            const WORD wField = r->GetVoiceFaxField(i);
            QvFieldValue(wField, r.get()).AssignInt16(b.type == 413 ? 1 : 3);
            r->ApplyField(wField);
        }
        for (int i = 0; i < r->GetNbResPermFields(); ++i) {
            const WORD wField = r->GetResPermField(i);
            QvFieldValue(wField, r.get()).AssignInt32(5);
            r->ApplyField(wField);
        }
    }

    // The texts of the message boxes shown so far.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& r : driver.Records())
            if (r.icon != 0)
                texts.push_back(r.text);
        return texts;
    }

    std::unique_ptr<QvSoftRecMem> app;
    std::unique_ptr<QvSoftRecMem> server;
    // Called with the sheet, still open, when a box answers its OK.
    std::function<void(HWND)> onRefusal;
};

// Each page shows, visible, every control its definition binds, and Cancel
// after changes on every page leaves the block, its notes and the session's
// references exactly as they were.
TEST_F(BlockSheetTest, EveryPageShowsItsBoundControlsAndCancelChangesNothing)
{
    struct Type {
        int type;
        WORD def;
    };
    std::vector<Type> types;
    for (const auto& t : kTypes)
        types.push_back({t.type, t.def});
    types.push_back({289, 23026});
    for (const Type& t : types) {
        SCOPED_TRACE(t.type);
        TestBlock& b = Block(t.type, ("B" + std::to_string(t.type)).c_str());
        std::snprintf(b.notes, sizeof b.notes, "%s", "Kept");
        const std::vector<WORD> pages = SheetPages(t.def);
        const std::map<std::string, std::string> before = Entries(b, t.def);
        const std::string text = ProgramText();
        services.blockCalls.clear();
        std::vector<WORD> seen;
        EXPECT_EQ(
            RunSheet(b, IDCANCEL,
                     [&](int i, HWND hPage) {
                         ASSERT_LT(static_cast<size_t>(i), pages.size());
                         seen.push_back(pages[i]);
                         SCOPED_TRACE(pages[i]);
                         const PageBinding binding = Binding(pages[i]);
                         for (const auto* ids : {&binding.controls, &binding.linked}) {
                             for (WORD id : *ids) {
                                 HWND h = GetDlgItem(hPage, id);
                                 EXPECT_NE(h, nullptr) << "control " << id;
                                 EXPECT_TRUE(h != nullptr && IsWindowVisible(h)) << "control " << id;
                             }
                         }
                         // Change everything a user can change here.
                         for (WORD id : binding.linked) {
                             HWND h = GetDlgItem(hPage, id);
                             if (h == nullptr || !IsWindowEnabled(h) ||
                                 std::find(binding.pickers.begin(), binding.pickers.end(), id) != binding.pickers.end())
                                 continue;
                             const std::string cls = ClassOf(h);
                             const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE) & BS_TYPEMASK;
                             if (cls == "Edit")
                                 Change(hPage, id, Act::Type, "3");
                             else if (cls == "Button" && style != BS_PUSHBUTTON && style != BS_DEFPUSHBUTTON)
                                 Change(hPage, id, Act::Click, nullptr);
                             else if (cls == "ComboBox")
                                 Change(hPage, id, Act::Choose, "0");
                         }
                     }),
            IDCANCEL);
        EXPECT_EQ(seen, pages);
        EXPECT_EQ(Entries(b, t.def), before);
        EXPECT_EQ(ProgramText(), text);
        EXPECT_STREQ(b.notes, "Kept");
        EXPECT_TRUE(b.descriptions.empty());
        EXPECT_TRUE(References().empty());
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        driver.Clear();
    }
}

}  // namespace

namespace {

// One control changed on the Parameters page (two where a value needs its
// pair) and the notes typed on Outputs/Notes, then OK: exactly those members
// change in the block, with the values stored as the model keeps them.
// Every combo box of every page shows each of its entries whole, dropped
// down and, once chosen, in its closed field ("<default system prompt>" was
// wider than a picker).
TEST_F(BlockSheetTest, EveryComboBoxShowsItsEntriesWhole)
{
    bool shot = false;
    for (const auto& t : kTypes) {
        SCOPED_TRACE(t.type);
        TestBlock& b = Block(t.type, ("C" + std::to_string(t.type)).c_str());
        UseItems(b);
        const std::vector<WORD> pages = SheetPages(t.def);
        EXPECT_EQ(RunSheet(b, IDCANCEL,
                           [&](int i, HWND hPage) {
                               SCOPED_TRACE(i < static_cast<int>(pages.size()) ? pages[i] : 0);
                               for (HWND h = GetWindow(hPage, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
                                   if (ClassOf(h) == "ComboBox" && IsWindowVisible(h)) {
                                       EXPECT_EQ(CutComboEntries(h), std::vector<std::string>{})
                                           << "combo box " << GetDlgCtrlID(h);
                                       EXPECT_EQ(CutClosedEntries(h), std::vector<std::string>{})
                                           << "combo box " << GetDlgCtrlID(h) << ", closed";
                                       const LRESULT nDefault =
                                           SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>("<default system prompt>"));
                                       if (!shot && !qvtest::ScreenshotDir().empty() && nDefault >= 0) {
                                           SendMessageA(h, CB_SETCURSEL, nDefault, 0);
                                           SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), CBN_SELCHANGE),
                                                        reinterpret_cast<LPARAM>(h));
                                           RedrawWindow(GetAncestor(hPage, GA_ROOT), nullptr, nullptr,
                                                        RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                                           qvtest::SaveScreenshot("qvsdo_picker_closed");
                                           SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
                                           COMBOBOXINFO info = {};
                                           info.cbSize = sizeof info;
                                           GetComboBoxInfo(h, &info);
                                           UpdateWindow(GetAncestor(hPage, GA_ROOT));
                                           RedrawWindow(info.hwndList, nullptr, nullptr,
                                                        RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
                                           qvtest::SaveScreenshot("qvsdo_picker_dropped");
                                           SendMessageA(h, CB_SHOWDROPDOWN, FALSE, 0);
                                           shot = true;
                                       }
                                   }
                               }
                           }),
                  IDCANCEL);
        driver.Clear();
    }
}

TEST_F(BlockSheetTest, OkWritesWhatOneChangePerPageChangedAndNothingElse)
{
    struct Step {
        WORD ctrl;
        Act act;
        const char* text;
    };
    struct Case {
        int type;
        std::vector<Step> steps;
        std::map<std::string, std::string> changed;  // member: value after OK
    };
    // Radio groups and choices show their word plus 1, numbers and texts a
    // leading quote. The express messaging blocks' mailbox is a text field
    // over a number of the model.
    const Case cases[] = {
        {393, {{316, Act::Click, nullptr}}, {{"Keep standard pause", "0"}}},
        {394, {{307, Act::Type, "4000"}}, {{"Extension number for transfer", "'4000"}}},
        {395, {{301, Act::Click, nullptr}}, {{"Check for holidays", "1"}}},
        {396, {}, {}},
        {397, {{303, Act::Type, "4000"}}, {{"Mailbox number", "'4000"}}},
        {398, {}, {}},
        {399, {}, {}},
        {400, {}, {}},
        {401, {}, {}},
        {402, {{304, Act::Click, nullptr}}, {{"Max no responses", "0"}}},
        {403, {{301, Act::Choose, "1"}}, {{"System prompt", "7"}}},
        {404, {}, {}},
        {405, {{313, Act::Choose, "1"}}, {{"Restriction/permission list", "'7"}}},
        {406,
         {{3001, Act::Type, "9 5"}, {3002, Act::Type, "17:30"}},
         {{"Time period 1 - From", "'9:05"}, {"Time period 1 - To", "'17:30"}}},
        {407, {}, {}},
        {408, {}, {}},
        {142, {}, {}},
        {409, {}, {}},
        {410,
         {{3001, Act::Type, "12/24"}, {3002, Act::Type, "12/31"}},
         {{"Date period 1 - From", "'12/24"}, {"Date period 1 - To", "'12/31"}}},
        {411, {{319, Act::Type, "4"}}, {{"Maximum Password Entries", "'4"}}},
        {412, {{303, Act::Type, "41234"}}, {{"Mailbox number", "'41234"}}},
        {413, {{304, Act::Click, nullptr}}, {{"Allow transfer to an attendant", "0"}}},
        {414, {{301, Act::Click, nullptr}}, {{"Use paced speech recognition", "1"}}},
        {415, {}, {}},
        {289, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TestBlock& b = Block(c.type, ("B" + std::to_string(c.type)).c_str());
        UseItems(b);
        const WORD wDef = DefOf(c.type);
        std::map<std::string, std::string> expected = Entries(b, wDef);
        for (const auto& m : c.changed) {
            ASSERT_EQ(expected.count(m.first), 1u) << m.first;
            EXPECT_NE(expected[m.first], m.second) << m.first << " is changed";
            expected[m.first] = m.second;
        }
        bool bNotes = false;
        EXPECT_EQ(RunSheet(b, IDOK,
                           [&](int i, HWND hPage) {
                               if (i == 0) {
                                   for (const Step& s : c.steps)
                                       Change(hPage, s.ctrl, s.act, s.text);
                                   return;
                               }
                               bNotes = true;
                               SendDlgItemMessageA(hPage, 304, EM_SETSEL, 0, -1);
                               SendDlgItemMessageA(hPage, 304, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Typed"));
                           }),
                  IDOK);
        EXPECT_EQ(Entries(b, wDef), expected);
        if (bNotes) {
            EXPECT_EQ(b.descriptions, std::vector<std::string>{"Typed"});
        }
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        driver.Clear();
    }
}

}  // namespace

namespace {

// The pending "Visible" of the Outputs row with that name; -1 when none.
short RowVisible(QvSoftRec& r, const char* name)
{
    QvRecArray& rows = QvFieldValue(28115, &r).AsRecArray();
    for (int i = 0; i < rows.GetSize(); ++i)
        if (lstrcmpA(QvFieldValue(28111, rows.PeekAt(i)).AsText(), name) == 0)
            return QvFieldValue(28114, rows.PeekAt(i)).AsInt16();
    return -1;
}

bool Enabled(HWND hPage, int id)
{
    return IsWindowEnabled(GetDlgItem(hPage, id)) != FALSE;
}

// Ticking "Accept menu keys (1-9)" found no output of that name and stopped
// the designer: every key box of the Announcement page now shows its output,
// which OK keeps and Cancel drops with the box.
TEST_F(BlockSheetTest, TickingAcceptMenuKeysShowsTheMenuKeyOutput)
{
    const struct {
        WORD box;
        const char* output;
        const char* member;
    } keys[] = {
        {310, "1-9 (Menu key)", "Accept menu keys (1-9)"},
        {311, "0 (Attendant)", "Accept attendant key (0)"},
        {312, "* (Help)", "Accept help key (*)"},
        {313, "# (Cancel)", "Accept cancel key (#)"},
    };
    int n = 0;
    for (int answer : {IDOK, IDCANCEL}) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(k.output) + (answer == IDOK ? " OK" : " Cancel"));
            TestBlock& b = Block(393, ("Hello" + std::to_string(n++)).c_str());
            UseItems(b);
            std::unique_ptr<QvSoftRecPBV> r(Record(b));
            EXPECT_EQ(RunSheet(*r, answer,
                               [&](int i, HWND hPage) {
                                   if (i != 0)
                                       return;
                                   EXPECT_EQ(RowVisible(*r, k.output), 0);
                                   EXPECT_EQ(Enabled(hPage, 317), false);
                                   Change(hPage, k.box, Act::Click, nullptr);
                                   EXPECT_EQ(RowVisible(*r, k.output), 1);
                                   // Only the menu keys can be kept for the next block.
                                   EXPECT_EQ(Enabled(hPage, 317), k.box == 310);
                               }),
                      answer);
            EXPECT_EQ(Entry(b, k.member), answer == IDOK ? "1" : "0");
            std::unique_ptr<QvSoftRecPBV> after(Record(b));
            EXPECT_EQ(RowVisible(*after, k.output), answer == IDOK ? 1 : 0);
            EXPECT_EQ(Boxes(), std::vector<std::string>{});
            driver.Clear();
        }
    }
}

// The Outputs/Notes page lists every output's "Visible" as a flag: "Yes" or
// "No", for the rows the block keeps as for a row its key box just changed.
TEST_F(BlockSheetTest, TheOutputsListShowsVisibleAsYesOrNo)
{
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "menu keys ticked" : "as kept");
        TestBlock& b = Block(393, tick ? "Ticked" : "Kept");
        UseItems(b);
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        std::vector<std::string> shown, flags;
        EXPECT_EQ(RunSheet(*r, IDCANCEL,
                           [&](int i, HWND hPage) {
                               if (i == 0 && tick)
                                   Change(hPage, 310, Act::Click, nullptr);
                               HWND hList = GetDlgItem(hPage, 301);
                               if (i != 1 || hList == nullptr || ClassOf(hList) != "SysListView32")
                                   return;
                               QvRecArray& rows = QvFieldValue(28115, r.get()).AsRecArray();
                               EXPECT_EQ(ListView_GetItemCount(hList), rows.GetSize());
                               for (int n = 0; n < ListView_GetItemCount(hList); ++n) {
                                   char text[64] = "";
                                   ListView_GetItemText(hList, n, 2, text, sizeof text);
                                   shown.push_back(text);
                                   flags.push_back(QvFieldValue(28114, rows.PeekAt(n)).AsInt16() != 0 ? "Yes" : "No");
                               }
                           }),
                  IDCANCEL);
        EXPECT_EQ(shown, flags);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Yes"), shown.end());
        EXPECT_NE(std::find(shown.begin(), shown.end(), "No"), shown.end());
        driver.Clear();
    }
}

// The play choice: the custom item's picker or the system prompt's group.
TEST_F(BlockSheetTest, AnnouncementRadiosEnableThePickerOrTheSystemPrompt)
{
    TestBlock& b = Block(393, "Hello");
    UseItems(b);
    std::vector<std::string> seen;
    EXPECT_EQ(RunSheet(b, IDCANCEL,
                       [&](int i, HWND hPage) {
                           if (i != 0)
                               return;
                           for (WORD radio : {302, 301, 302}) {
                               Change(hPage, radio, Act::Click, nullptr);
                               std::string state = std::to_string(radio) + ":";
                               // The picker's combo box and button, the prompt's label and combo box.
                               for (int id : {305, 307, 308, 309})
                                   state += Enabled(hPage, id) ? " +" : " -";
                               seen.push_back(state);
                           }
                       }),
              IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::string>{"302: - - + +", "301: + + - -", "302: - - + +"}));
    EXPECT_EQ(Entry(b, "Prompt Type Selected"), "1");
}

// A voice item chosen in the picker: on OK the block names it and the
// reference moves from the old item to the new one; Cancel keeps both.
TEST_F(BlockSheetTest, AChangedVoiceItemMovesItsReferenceOnOk)
{
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        TestBlock& b = Block(393, answer == IDOK ? "Hello" : "Hello2");
        UseItems(b);
        services.blockCalls.clear();
        EXPECT_EQ(RunSheet(b, answer,
                           [&](int i, HWND hPage) {
                               if (i != 0)
                                   return;
                               HWND hCombo = GetDlgItem(hPage, 305);
                               const LRESULT n = SendMessageA(hCombo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                              reinterpret_cast<LPARAM>("Goodbye"));
                               ASSERT_GE(n, 0);
                               Change(hPage, 305, Act::Choose, std::to_string(n).c_str());
                               EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(hPage, 306)), "5");
                           }),
                  answer);
        EXPECT_EQ(ItemId(b, 28011), answer == IDOK ? 5 : 3);
        const std::string added = answer == IDOK ? "AddVoiceItemRef 5" : "AddVoiceItemRef 3";
        EXPECT_EQ(services.blockCalls, (std::vector<std::string>{"ReleaseVoiceItemRef 3", added, "UpdateResPermUsed"}));
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        driver.Clear();
    }
}

}  // namespace

namespace {

// The Password Check page: its ten entries are password edits; a
// confirmation that differs is refused with 8054 and the sheet stays open
// with the input; offline, no minimum length applies.
TEST_F(BlockSheetTest, PasswordCheckPageHidesEntriesAndRefusesAMismatch)
{
    const char kMismatch[] = "The password entered does not match the confirmation for 'Password Entry 1'.";
    const char kTooShort[] =
        "The password in field 'Password Entry 1' is less than the minimum accepted length.  "
        "\r\nPlease refer to Security Administration for the correct value.";
    const struct {
        const char* name;
        bool offline;
        const char* password;
        const char* confirmation;
        const char* message;  // null: accepted
    } cases[] = {
        {"differing", true, "secret1", "secret2", kMismatch},
        {"short online", false, "abc", "abc", kTooShort},
        {"short offline", true, "abc", "abc", nullptr},
        {"long enough online", false, "secret12", "secret12", nullptr},
    };
    services.minPasswordLength = 8;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.offline = c.offline;
        TestBlock& b = Block(411, ("Pwd" + std::to_string(n++)).c_str());
        UseItems(b);
        const std::map<std::string, std::string> before = Entries(b, 23010);
        std::string kept;
        onRefusal = [&](HWND hSheet) {
            kept = qvtest::DialogDriver::WindowText(GetDlgItem(PropSheet_IndexToHwnd(hSheet, 0), 302));
        };
        const int result = RunSheet(b, IDOK, [&](int i, HWND hPage) {
            if (i != 0)
                return;
            for (int id : {302, 303, 305, 306, 308, 309, 311, 312, 314, 315}) {
                const LONG_PTR style = GetWindowLongPtrA(GetDlgItem(hPage, id), GWL_STYLE);
                EXPECT_TRUE(style & ES_PASSWORD) << id;
            }
            if (SendDlgItemMessageA(hPage, 301, BM_GETCHECK, 0, 0) != BST_CHECKED)
                Change(hPage, 301, Act::Click, nullptr);
            EXPECT_TRUE(Enabled(hPage, 302) && Enabled(hPage, 303));
            Change(hPage, 302, Act::Type, c.password);
            Change(hPage, 303, Act::Type, c.confirmation);
        });
        onRefusal = nullptr;
        if (c.message == nullptr) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(Boxes(), std::vector<std::string>{});
            EXPECT_EQ(Entry(b, "Password Entry 1"), std::string("'") + c.password);
        } else {
            // Refused: the sheet stayed open until it was cancelled.
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
            EXPECT_EQ(kept, c.password) << "the input stays in the sheet";
            EXPECT_EQ(Entries(b, 23010), before);
        }
        driver.Clear();
    }
    services.offline = true;
}

// The up-down edits of the block pages show a stored number outside their
// range as the nearest bound (compared as signed numbers), and OK keeps it.
TEST_F(BlockSheetTest, UpDownEditsClampAStoredNumberToTheirRange)
{
    const struct {
        int type;
        WORD field;
        const char* member;
        int edit;
        long lower, upper;
    } groups[] = {
        {393, 28018, "Number of repetitions", 314, 1, 10},        {402, 28003, "Max number of no responses", 306, 1, 5},
        {402, 28006, "Max number of invalid choices", 315, 1, 5}, {405, 28024, "Number length", 309, 1, 13},
        {411, 28146, "Maximum Password Entries", 319, 1, 5},
    };
    int n = 0;
    for (const auto& g : groups) {
        for (long stored : {-1L, 0L, 99L, 40000L}) {
            const long expected = stored < g.lower ? g.lower : g.upper;
            SCOPED_TRACE(std::string(g.member) + " " + std::to_string(stored));
            TestBlock& b = Block(g.type, ("U" + std::to_string(n++)).c_str());
            UseItems(b);
            {
                std::unique_ptr<QvSoftRecPBV> r(Record(b));
                QvFieldValue(g.field, r.get()).AssignInt32(stored);
                r->ApplyField(g.field);
            }
            std::string shown;
            EXPECT_EQ(RunSheet(b, IDOK,
                               [&](int i, HWND hPage) {
                                   if (i == 0)
                                       shown = qvtest::DialogDriver::WindowText(GetDlgItem(hPage, g.edit));
                               }),
                      IDOK);
            EXPECT_EQ(shown, std::to_string(expected));
            EXPECT_EQ(Entry(b, g.member), "'" + std::to_string(expected));
            EXPECT_EQ(Boxes(), std::vector<std::string>{});
            driver.Clear();
        }
    }
}

// Every list view of every block sheet (the Outputs list, the lists of the
// parameters pages) has columns as wide as their headers and their widest
// texts.
TEST_F(BlockSheetTest, ListColumnsHoldTheirHeadersAndTexts)
{
    int lists = 0;
    for (const auto& t : kTypes) {
        SCOPED_TRACE(t.type);
        TestBlock& b = Block(t.type, ("L" + std::to_string(t.type)).c_str());
        UseItems(b);
        EXPECT_EQ(RunSheet(b, IDCANCEL,
                           [&](int i, HWND hPage) {
                               SCOPED_TRACE(i);
                               for (HWND h = GetWindow(hPage, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
                                   if (ClassOf(h) != "SysListView32")
                                       continue;
                                   ++lists;
                                   EXPECT_EQ(CutColumns(h), std::vector<std::string>{}) << GetDlgCtrlID(h);
                               }
                           }),
                  IDCANCEL);
        driver.Clear();
    }
    EXPECT_GT(lists, 0);
}

// A radio group whose stored value is outside its buttons (from a design file
// or an export) opens with no button checked and keeps the value until the
// user picks one: Cancel and an untouched OK keep it, a pick stores the pick.
TEST_F(BlockSheetTest, RadiosLeaveAStoredValueOutsideTheirButtonsUntilAPick)
{
    const struct {
        int type;
        WORD field;
        const char* member;
        std::vector<int> buttons;  // in value order
        int pick;                  // the button the user picks
    } groups[] = {
        {405, 28022, "Dialing options", {304, 305, 306}, 1},
        {393, 28012, "Prompt Type Selected", {301, 302}, 0},
        {394, 28052, "Transfer to", {305, 304}, 1},
    };
    int n = 0;
    for (const auto& g : groups) {
        for (int answer : {IDCANCEL, IDOK}) {
            for (bool pick : {false, true}) {
                if (pick && answer == IDCANCEL)
                    continue;
                SCOPED_TRACE(std::string(g.member) + (answer == IDOK ? " OK" : " Cancel") +
                             (pick ? " after a pick" : ""));
                TestBlock& b = Block(g.type, ("R" + std::to_string(n++)).c_str());
                UseItems(b);
                ASSERT_EQ(ZelSetPowerBlockEntry(b.handle, g.member, "7"), 0);
                ASSERT_EQ(Entry(b, g.member), "7");
                std::vector<int> checked;
                EXPECT_EQ(RunSheet(b, answer,
                                   [&](int i, HWND hPage) {
                                       if (i != 0)
                                           return;
                                       for (int id : g.buttons)
                                           if (SendDlgItemMessageA(hPage, id, BM_GETCHECK, 0, 0) == BST_CHECKED)
                                               checked.push_back(id);
                                       if (pick)
                                           Change(hPage, static_cast<WORD>(g.buttons[static_cast<size_t>(g.pick)]),
                                                  Act::Click, nullptr);
                                   }),
                          answer);
                EXPECT_EQ(checked, std::vector<int>{});
                if (pick)
                    EXPECT_EQ(ItemId(b, g.field), g.pick);
                else
                    EXPECT_EQ(Entry(b, g.member), "7");
                EXPECT_EQ(Boxes(), std::vector<std::string>{});
                driver.Clear();
            }
        }
    }
}

// Time and Date Control: a text the field refuses is told on OK with its
// reason, the sheet stays open and the block keeps its periods; a text it
// accepts is stored in its normal form.
TEST_F(BlockSheetTest, TimeAndDatePagesRefuseInvalidTextsOnOk)
{
    const struct {
        int type;
        const char* from;
        const char* message;
        const char* stored = nullptr;
    } cases[] = {
        {406, "9a", "Alphabetical characters are not allowed in times."},
        {406, "25:00", "Times must be entered in the format HH:MM\r\n(hours 0-23, minutes 0-59)."},
        {406, "9:75", "Times must be entered in the format HH:MM\r\n(hours 0-23, minutes 0-59)."},
        {410, "1a/2", "Alphabetical characters are not allowed in dates."},
        {410, "13/1", "Months must be between 1 and 12."},
        {410, "4/31", "Days must be between 1 and 30 for month number 4."},
        {410, "1/2/3", "'/' is not a valid month/day separator."},
        {410, "4/", "Incomplete date."},
        // Accepted texts are stored in their normal form.
        {406, "9 5", nullptr, "'9:05"},
        {406, " 23:59", nullptr, "'23:59"},
        {410, "1-5", nullptr, "'1/5"},
        {410, "  3 . 7", nullptr, "'3/7"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        TestBlock& b = Block(c.type, ("P" + std::to_string(n++)).c_str());
        const WORD wDef = DefOf(c.type);
        const std::map<std::string, std::string> before = Entries(b, wDef);
        EXPECT_EQ(RunSheet(b, IDOK,
                           [&](int i, HWND hPage) {
                               if (i != 0)
                                   return;
                               Change(hPage, 3001, Act::Type, c.from);
                               Change(hPage, 3002, Act::Type, c.type == 406 ? "17:00" : "12/31");
                           }),
                  c.message ? IDCANCEL : IDOK);
        if (c.message) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
            EXPECT_EQ(Entries(b, wDef), before);
        } else {
            EXPECT_EQ(Boxes(), std::vector<std::string>{});
            EXPECT_EQ(Entry(b, c.type == 406 ? "Time period 1 - From" : "Date period 1 - From"), c.stored);
        }
        driver.Clear();
    }
}

// Thru-Dial: "Allow dial by number" enables the fixed-length group when
// fixed-length numbers are in use and only their check box otherwise; the
// check box enables length and pad; a list the server no longer offers
// shows no choice.
TEST_F(BlockSheetTest, ThruDialEnablesByTheFixedLengthChoiceAndShowsNoUnofferedList)
{
    for (short fixed : {1, 0}) {
        SCOPED_TRACE(fixed);
        TestBlock& b = Block(405, fixed ? "Fixed" : "Free");
        UseItems(b);
        {
            std::unique_ptr<QvSoftRecPBV> r(Record(b));
            QvFieldValue(28023, r.get()).AssignInt16(fixed);
            QvFieldValue(28026, r.get()).AssignInt32(9);
            r->ApplyField(28023);
            r->ApplyField(28026);
        }
        std::vector<std::string> seen;
        auto state = [&](HWND hPage, const char* when) {
            std::string s = when;
            for (int id : {307, 308, 309, 310, 311, 312})
                s += Enabled(hPage, id) ? " +" : " -";
            seen.push_back(s);
        };
        LRESULT selected = 0;
        EXPECT_EQ(RunSheet(b, IDCANCEL,
                           [&](int i, HWND hPage) {
                               if (i != 0)
                                   return;
                               selected = SendDlgItemMessageA(hPage, 313, CB_GETCURSEL, 0, 0);
                               Change(hPage, 305, Act::Click, nullptr);
                               state(hPage, "305");
                               Change(hPage, 304, Act::Click, nullptr);
                               state(hPage, "304");
                               Change(hPage, 307, Act::Click, nullptr);
                               state(hPage, "307");
                           }),
                  IDCANCEL);
        EXPECT_EQ(selected, CB_ERR);
        if (fixed)
            EXPECT_EQ(seen, (std::vector<std::string>{"305 - - - - - -", "304 + + + + + +", "307 + - - - - -"}));
        else
            EXPECT_EQ(seen, (std::vector<std::string>{"305 - - - - - -", "304 + - - - - -", "307 + + + + + +"}));
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        driver.Clear();
    }
}

}  // namespace

namespace {

// The Parameters page of every block type that has one, inside its running
// sheet over a block in use.
TEST_F(BlockSheetTest, ParametersPagesScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    for (const auto& t : kTypes) {
        const std::vector<WORD> pages = SheetPages(t.def);
        if (pages.empty() || pages[0] < 15101)
            continue;
        SCOPED_TRACE(t.type);
        TestBlock& b = Block(t.type, ("S" + std::to_string(t.type)).c_str());
        UseItems(b);
        driver.OnDialog([&](HWND h, const BoxRecord& rec) -> int {
            if (rec.icon != 0)
                return 0;
            UpdateWindow(h);
            EXPECT_FALSE(
                qvtest::SaveScreenshot("qvsdo_page" + std::to_string(pages[0]) + "_" + std::to_string(t.type), h)
                    .empty());
            return IDCANCEL;
        });
        std::unique_ptr<QvSoftRecPBV> r(Record(b));
        EXPECT_EQ(r->EditInPropertySheet(), IDCANCEL);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        driver.Clear();
    }
}

// The Outputs/Notes page of an Announcement with its menu keys ticked: the
// Visible column reads "Yes" and "No".
TEST_F(BlockSheetTest, OutputsListScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    TestBlock& b = Block(393, "Shown");
    UseItems(b);
    EXPECT_EQ(RunSheet(b, IDCANCEL,
                       [&](int i, HWND hPage) {
                           if (i == 0)
                               Change(hPage, 310, Act::Click, nullptr);
                           if (i != 1)
                               return;
                           HWND hSheet = GetParent(hPage);
                           UpdateWindow(hSheet);
                           EXPECT_FALSE(qvtest::SaveScreenshot("qvsdo_outputs_visible", hSheet).empty());
                       }),
              IDCANCEL);
}

}  // namespace

namespace {

// A page's edit takes no more characters than the block's field keeps, where
// that is fewer than the page's own limit.
TEST_F(BlockSheetTest, EditsTakeNoMoreThanTheBlockKeeps)
{
    const struct {
        int type;
        int edit;
        LRESULT limit;
    } edits[] = {
        {394, 307, 17},                  // "Extension number for transfer" keeps 17 of the page's 18
        {405, 312, 4},                   // "Left pad for fixed length nums" keeps 4 of 6
        {411, 302, 16},                  // the password entries keep the page's 16
        {411, 315, 16}, {397, 303, 18},  // the mailbox is a number: the page's limit stands
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(std::to_string(e.type) + " " + std::to_string(e.edit));
        TestBlock& b = Block(e.type, ("L" + std::to_string(e.type) + "_" + std::to_string(e.edit)).c_str());
        UseItems(b);
        LRESULT limit = 0;
        EXPECT_EQ(RunSheet(b, IDCANCEL,
                           [&](int i, HWND hPage) {
                               if (i == 0)
                                   limit = SendDlgItemMessageA(hPage, e.edit, EM_GETLIMITTEXT, 0, 0);
                           }),
                  IDCANCEL);
        EXPECT_EQ(limit, e.limit);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        driver.Clear();
    }
}

}  // namespace

namespace {

// The tab order of every Parameters page reads as the page does: each tab
// stop lies on the row of the one before it, to its right, or below it.
TEST_F(BlockSheetTest, TabStopsFollowTheReadingOrder)
{
    for (const auto& t : kTypes) {
        const std::vector<WORD> pages = SheetPages(t.def);
        if (pages.empty() || pages[0] < 15101)
            continue;
        SCOPED_TRACE(pages[0]);
        TestBlock& b = Block(t.type, ("T" + std::to_string(t.type)).c_str());
        UseItems(b);
        std::vector<std::string> outOfOrder;
        int stops = 0;
        EXPECT_EQ(RunSheet(b, IDCANCEL,
                           [&](int i, HWND hPage) {
                               if (i != 0)
                                   return;
                               RECT before = {};
                               int beforeId = 0;
                               for (HWND h = GetWindow(hPage, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
                                   if (!(GetWindowLongPtrA(h, GWL_STYLE) & WS_TABSTOP))
                                       continue;
                                   RECT r;
                                   GetWindowRect(h, &r);
                                   ++stops;
                                   const int id = GetDlgCtrlID(h);
                                   const bool sameRow = std::abs(r.top - before.top) <= 6;
                                   if (beforeId != 0 && (sameRow ? r.left < before.left : r.top < before.top))
                                       outOfOrder.push_back(std::to_string(beforeId) + " -> " + std::to_string(id));
                                   before = r;
                                   beforeId = id;
                               }
                           }),
                  IDCANCEL);
        EXPECT_EQ(outOfOrder, std::vector<std::string>{});
        EXPECT_GT(stops, 0);
        driver.Clear();
    }
}

}  // namespace

namespace {

// The ranges of the up-down groups: the block pages' as their messages say,
// the test pages' as they were written; the test pages load, but no block
// record's sheet opens them.
TEST_F(BlockSheetTest, UpDownRangesOfTheBlockAndTestPages)
{
    const struct {
        WORD page;
        WORD group;
        int lower, upper;
    } groups[] = {
        {15101, 1303, 1, 10}, {15103, 1302, 1, 5},  {15110, 1302, 1, 5},
        {15110, 1304, 1, 5},  {15111, 1303, 1, 13}, {16001, 1604, 500, 2000},
        {16005, 1601, 0, 50}, {16005, 1602, 1, 50}, {16005, 1603, 1, 50},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(std::to_string(g.page) + " " + std::to_string(g.group));
        DefPtr<QvSoftDlgDef> pDef(QvSoftDlgDef::LoadDef(g.page));
        QvSection* pCtrls = pDef->GetSoftControlSection();
        ASSERT_NE(pCtrls, nullptr);
        QvStatement* pGroup = nullptr;
        for (int i = 0; i < pCtrls->GetNbStatements(QV_LIST_BODY); ++i)
            if (pCtrls->GetStatement(QV_LIST_BODY, i)->GetParam(0) == g.group)
                pGroup = pCtrls->GetStatement(QV_LIST_BODY, i);
        ASSERT_NE(pGroup, nullptr);
        EXPECT_EQ(pGroup->GetParam(1), SD_UPDOWNEDIT);
        EXPECT_EQ(static_cast<short>(pGroup->GetOptParam(0)), g.lower);
        EXPECT_EQ(static_cast<short>(pGroup->GetOptParam(1)), g.upper);
    }
    for (WORD wRec = 23001; wRec <= 23026; ++wRec) {
        if (wRec == 23024)
            continue;  // the Outputs rows: no sheet
        SCOPED_TRACE(wRec);
        for (WORD wPage : SheetPages(wRec)) {
            EXPECT_TRUE(wPage < 16001 || wPage > 16005) << wPage;
        }
    }
}

}  // namespace
