// Property sheets run modally through COMCTL32, driven like a user: pages
// that refuse OK, the Cancel path of the sheet's destruction, pages made
// only when shown, and the sheet's ownership of its pages.
#include <gtest/gtest.h>

#include <owl/control.h>
#include <owl/mdi.h>
#include <owl/propsht.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qvtest/dialogdriver.h"
#include "qvtest/screenshot.h"

namespace {

using qvtest::BoxRecord;
using qvtest::DialogDriver;

// The sheet and its pages share this log, so one comparison checks the order between them as well
// as within each.
std::vector<std::string> g_sheetLog;
int g_pagesDeleted = 0;

// Codes outside this list give an empty string, which Page takes as a sign not to log. The exact
// comparisons of the log therefore cover these six notifications only.
std::string CodeName(UINT code)
{
    switch (code) {
    case PSN_SETACTIVE: return "SETACTIVE";
    case PSN_KILLACTIVE: return "KILLACTIVE";
    case PSN_APPLY: return "APPLY";
    case PSN_RESET: return "RESET";
    case PSN_HELP: return "HELP";
    case PSN_QUERYCANCEL: return "QUERYCANCEL";
    }
    return "";
}

// Logs what its WindowProc sees and answers one notification with a refusal.
class Page : public TPropertyPage {
public:
    Page(TPropertySheet* sheet, int resId, const char* name) : TPropertyPage(sheet, resId), name(name)
    {
        // A page must carry this flag for its Help button to be enabled. It is set in the
        // constructor, before the sheet is built from its pages' flags.
        SetFlags(GetFlags() | PSP_HASHELP);
    }
    ~Page() override { ++g_pagesDeleted; }

    void SetupWindow() override
    {
        TPropertyPage::SetupWindow();
        g_sheetLog.push_back(name + " SetupWindow");
    }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_INITDIALOG) {
            // The base class runs first, and SetupWindow is called from inside it. That is why the
            // expected logs have "General SetupWindow" before "General INITDIALOG".
            LRESULT result = TPropertyPage::WindowProc(msg, wParam, lParam);
            g_sheetLog.push_back(name + " INITDIALOG");
            return result;
        }
        if (msg == WM_NOTIFY) {
            // Every WM_NOTIFY structure starts with an NMHDR, so the code can be read before the
            // kind of notification is known.
            UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
            std::string text = CodeName(code);
            if (!text.empty()) {
                // The default refuse of 0 equals none of the named codes, so a page refuses
                // nothing until a test sets it. A refused notification returns at once and does
                // not reach the base class.
                if (code == refuse) {
                    g_sheetLog.push_back(name + " " + text + " refused");
                    // PSN_APPLY expects one of the PSNRET values, here the one that keeps the
                    // current page in front; for the other notifications TRUE means no.
                    return code == PSN_APPLY ? PSNRET_INVALID_NOCHANGEPAGE : TRUE;
                }
                g_sheetLog.push_back(name + " " + text);
            }
        }
        return TPropertyPage::WindowProc(msg, wParam, lParam);
    }

    std::string name;
    UINT refuse = 0;  // the notification this page refuses
};

// Closes the way the program's sheets do: OK and Cancel pass a check first,
// and the window's destruction runs the Cancel path once more, without the
// default processing.
class Sheet : public TPropertySheet {
public:
    Sheet() : TPropertySheet(nullptr, nullptr, 0, false, PSH_HASHELP)
    {
        SetCaption("Menu");
        // The pages attach themselves to the sheet, which deletes them with itself. These raw
        // pointers are for the tests to reach the pages and must not be used after the sheet is
        // gone.
        general = new Page(this, 301, "General");
        outputs = new Page(this, 302, "Outputs");
    }
    void SetupWindow() override
    {
        TPropertySheet::SetupWindow();
        // The question-mark button is removed from the caption here because the styles can be
        // changed only once the window exists, which is after the base set-up.
        SetWindowLongPtrA(HWindow, GWL_EXSTYLE, GetWindowLongPtrA(HWindow, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
        SetWindowLongPtrA(HWindow, GWL_STYLE, GetWindowLongPtrA(HWindow, GWL_STYLE) & ~DS_CONTEXTHELP);
        g_sheetLog.push_back("sheet SetupWindow");
    }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // A zero high word is a button click, as BN_CLICKED is 0. A refused OK returns before the
        // base class sees the click, so the sheet stays open; an accepted OK or Cancel is logged
        // and falls through to the base.
        if (msg == WM_COMMAND && HIWORD(wParam) == 0 && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            bool ok = LOWORD(wParam) == IDOK;
            g_sheetLog.push_back(ok ? "sheet OK" : "sheet Cancel");
            if (ok && refuseOk)
                return 0;
        }
        if (msg == WM_DESTROY) {
            // This count is separate from the "sheet Cancel" entries: it rises however the sheet
            // was closed, by OK too.
            ++cancelRuns;
            g_sheetLog.push_back("sheet destroyed: Cancel");
            return 0;
        }
        return TPropertySheet::WindowProc(msg, wParam, lParam);
    }

    Page* general;
    Page* outputs;
    bool refuseOk = false;
    int cancelRuns = 0;
};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sheetLog.clear();
        g_pagesDeleted = 0;
    }
};

HWND Button(HWND hSheet, int id) { return GetDlgItem(hSheet, id); }

TEST_F(SheetTest, PageRefusingOkKeepsTheSheetOpen)
{
    struct Case {
        UINT refuse;
        std::vector<std::string> refused;  // after "sheet OK"
    };
    // On OK the active page first gets KILLACTIVE, and APPLY follows only if it agreed. Refusing
    // the first leaves one entry, and refusing the second leaves the accepted KILLACTIVE before
    // it.
    const Case cases[] = {
        {PSN_KILLACTIVE, {"General KILLACTIVE refused"}},
        {PSN_APPLY, {"General KILLACTIVE", "General APPLY refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CodeName(c.refuse));
        g_sheetLog.clear();
        Sheet sheet;
        sheet.general->refuse = c.refuse;
        DialogDriver driver;
        bool stillOpen = false;
        // The handle starts as a non-null dummy, so finding null below proves that the callback
        // ran and read the page's real handle.
        HWND outputsWindow = reinterpret_cast<HWND>(1);
        driver.OnDialog([&](HWND hSheet, const BoxRecord&) {
            // SendMessage returns only after the click has been dealt with, so the next lines see
            // the sheet as the refusal left it.
            SendMessageA(Button(hSheet, IDOK), BM_CLICK, 0, 0);
            stillOpen = IsWindowVisible(hSheet) && TWindow::GetWindowPtr(hSheet) == &sheet;
            outputsWindow = sheet.outputs->GetHandle();
            // With the refusal lifted, the returned IDOK has the driver press OK again, this time
            // with success. The "again" entry separates the two attempts in the log.
            sheet.general->refuse = 0;
            g_sheetLog.push_back("again");
            return IDOK;
        });
        EXPECT_EQ(sheet.Execute(), IDOK);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(outputsWindow, nullptr) << "a page never shown has no window";
        // The expected log is built from a common start, the refusals of this case and a common
        // end. Outputs does not appear in it: a page that was not shown gets no notifications.
        std::vector<std::string> expected = {"sheet SetupWindow", "General SetupWindow", "General INITDIALOG",
                                             "General SETACTIVE", "sheet OK"};
        expected.insert(expected.end(), c.refused.begin(), c.refused.end());
        for (const char* s : {"again", "sheet OK", "General KILLACTIVE", "General APPLY", "sheet destroyed: Cancel"})
            expected.push_back(s);
        EXPECT_EQ(g_sheetLog, expected);
        EXPECT_EQ(sheet.cancelRuns, 1);
    }
}

TEST_F(SheetTest, DestructionRunsTheCancelPathOnce)
{
    struct Case {
        const char* how;
        int result;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*close)(HWND hSheet);
    };
    const Case cases[] = {
        {"OK button", IDOK, [](HWND h) { SendMessageA(Button(h, IDOK), BM_CLICK, 0, 0); }},
        {"Cancel button", IDCANCEL, [](HWND h) { SendMessageA(Button(h, IDCANCEL), BM_CLICK, 0, 0); }},
        {"caption close", IDCANCEL, [](HWND h) { SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Cancel pressed by message", IDCANCEL, [](HWND h) { SendMessageA(h, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        g_sheetLog.clear();
        g_pagesDeleted = 0;
        // The sheet comes from new so that it can be deleted inside the loop, before the deleted
        // pages are counted.
        auto* sheet = new Sheet;
        DialogDriver driver;
        driver.OnDialog([&](HWND hSheet, const BoxRecord&) {
            c.close(hSheet);
            // The sheet has already been closed by the case's own action, so no button id is
            // returned.
            return -1;
        });
        EXPECT_EQ(sheet->Execute(), c.result);
        EXPECT_EQ(sheet->cancelRuns, 1);
        // The handle is cleared even though Sheet keeps WM_DESTROY from its base class, so the
        // clearing does not depend on TPropertySheet::WindowProc seeing that message.
        EXPECT_EQ(sheet->GetHandle(), nullptr);
        EXPECT_EQ(sheet->general->GetHandle(), nullptr);
        delete sheet;
        EXPECT_EQ(g_pagesDeleted, 2) << "the sheet owns its pages";
        EXPECT_EQ(std::count(g_sheetLog.begin(), g_sheetLog.end(), "sheet destroyed: Cancel"), 1);
    }
}

TEST_F(SheetTest, PagesAreMadeWhenFirstShownAndSeeTheirNotifications)
{
    Sheet sheet;
    DialogDriver driver;
    driver.OnDialog([&](HWND hSheet, const BoxRecord&) {
        EXPECT_EQ(sheet.outputs->GetHandle(), nullptr);
        SendMessageA(hSheet, PSM_SETCURSEL, 1, 0);
        EXPECT_NE(sheet.outputs->GetHandle(), nullptr);
        EXPECT_EQ(GetParent(sheet.outputs->GetHandle()), hSheet);
        // General comes back without a second SetupWindow or INITDIALOG in the log: a page's
        // window is made once and then kept.
        SendMessageA(hSheet, PSM_SETCURSEL, 0, 0);
        SendMessageA(Button(hSheet, IDHELP), BM_CLICK, 0, 0);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.Execute(), IDCANCEL);
    // Cancel asks only the page in front, General, with QUERYCANCEL, while RESET goes to both
    // pages because both have been shown by now.
    EXPECT_EQ(g_sheetLog, (std::vector<std::string>{"sheet SetupWindow", "General SetupWindow", "General INITDIALOG",
                                               "General SETACTIVE", "General KILLACTIVE", "Outputs SetupWindow",
                                               "Outputs INITDIALOG", "Outputs SETACTIVE", "Outputs KILLACTIVE",
                                               "General SETACTIVE", "General HELP", "sheet Cancel", "General QUERYCANCEL",
                                               "General RESET", "Outputs RESET", "sheet destroyed: Cancel"}));
}

TEST_F(SheetTest, PageDeletedBeforeTheSheetLeavesIt)
{
    auto* sheet = new Sheet;
    // The deleted page takes itself off the sheet's list; otherwise the sheet's destructor would
    // delete it a second time. The total below is therefore 2, one for each page.
    delete sheet->outputs;
    EXPECT_EQ(sheet->GetPageCount(), 1);
    delete sheet;
    EXPECT_EQ(g_pagesDeleted, 2);
}

TEST_F(SheetTest, ParentSetBeforeTheRunOwnsTheSheet)
{
    auto* client = new TMDIClient;
    TMDIFrame frame("Flowsmith", nullptr, *client);
    ASSERT_TRUE(frame.Create());
    Sheet sheet;
    EXPECT_EQ(sheet.GetParentO(), nullptr);
    // The sheet was constructed without a parent, so this has to happen before Execute, which
    // creates the window with its owner.
    sheet.SetParent(frame.GetClientWindow());
    DialogDriver driver;
    HWND owner = nullptr;
    std::string caption;
    driver.OnDialog([&](HWND hSheet, const BoxRecord& box) {
        owner = GetWindow(hSheet, GW_OWNER);
        caption = box.caption;
        return IDCANCEL;
    });
    sheet.Execute();
    // The parent given is the MDI client, but a child window cannot own a top-level window, so the
    // owner is the frame around it.
    EXPECT_EQ(owner, frame.GetHandle());
    EXPECT_EQ(caption, "Menu");
}

TEST_F(SheetTest, TwoPageSheetScreenshot)
{
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    Sheet sheet;
    DialogDriver driver;
    std::string path;
    driver.OnDialog([&](HWND hSheet, const BoxRecord&) {
        // General is the page in front, so its window exists here, and its controls are filled by
        // id to give the picture some content.
        HWND page = sheet.general->GetHandle();
        SetDlgItemTextA(page, 101, "Main menu");
        CheckDlgButton(page, 102, BST_CHECKED);
        SetDlgItemTextA(page, 103, "5");
        path = qvtest::SaveScreenshot("owl_property_sheet", hSheet);
        return IDCANCEL;
    });
    sheet.Execute();
    EXPECT_FALSE(path.empty());
}

}  // namespace
