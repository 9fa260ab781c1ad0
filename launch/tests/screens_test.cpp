// The launcher's dialogs on the display: the login dialog with a stored
// system, the password change and the customer dialog. The customer
// dialog, which nothing in the launcher shows, is also driven here.
#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>
#include <qvtest/screenshot.h>

#include "connection/pwdchgdlg.h"
#include "connection/resource.h"
#include "program/custdlg.h"
#include "program/logindlg.h"
#include "program/resource.h"

namespace {

// Runs the customer dialog once for each way out, with a fresh dialog and driver each time. The
// checks in the callback see its opening state: one entry, already selected, and OK as the default
// button.
TEST(CustomerDialog, OffersCustomerOneAndKeepsTheChoiceOnOk)
{
    for (int button : {IDOK, IDCANCEL}) {
        qvtest::DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
            EXPECT_EQ(record.caption, "Flowsmith");
            EXPECT_EQ(SendDlgItemMessageA(hDlg, IDC_CUSTOMER, CB_GETCOUNT, 0, 0), 1);
            EXPECT_EQ(SendDlgItemMessageA(hDlg, IDC_CUSTOMER, CB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(record.defaultButton, IDOK);
            // The id returned here is the one DoModal must give back below.
            return button;
        });
        CCustDlg dialog(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_LAUNCHER)));
        EXPECT_EQ(dialog.DoModal(), button);
        // Only OK takes the choice over: IDOK leaves "1" in m_strCustomer, IDCANCEL leaves it
        // empty although the same entry was selected.
        EXPECT_STREQ(dialog.m_strCustomer, button == IDOK ? "1" : "");
    }
}

// Two operations of the login dialog that nothing in the launcher calls.
TEST(LoginDialogParts, ClearPasswordAndDrawBitmap)
{
    CLog log("vxlaunch-screens.log");
    CLauncherState launcher(log, GetModuleHandleA(nullptr));
    CLoginDlg login(launcher);
    qvtest::DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        // Three different texts, so that the checks after ClearPassword can tell the emptied
        // password from the two fields that must stay.
        SetDlgItemTextA(hDlg, IDC_USER_ID, "7101");
        SetDlgItemTextA(hDlg, IDC_PASSWORD, "4711");
        SetDlgItemTextA(hDlg, IDC_LOCATION, "Branch");
        EXPECT_TRUE(login.UpdateData(TRUE));
        login.ClearPassword();
        EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, IDC_PASSWORD)), "");
        EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, IDC_USER_ID)), "7101");
        EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, IDC_LOCATION)), "Branch");

        // The banner's top left corner lands at the control's, unchanged.
        RECT client, item;
        GetClientRect(hDlg, &client);
        GetWindowRect(GetDlgItem(hDlg, IDC_SECURITY), &item);
        // GetWindowRect gives screen coordinates. Mapping both corners to the dialog's client area
        // makes them usable on the canvas, which has the client area's size.
        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&item), 2);
        HDC screen = GetDC(hDlg);
        HDC memory = CreateCompatibleDC(screen);
        // The bitmap is made from the dialog's DC, not from the memory DC: a new memory DC holds a
        // monochrome bitmap, and a canvas compatible with it would lose the colours checked below.
        HBITMAP canvas = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(memory, canvas);
        // A white ground lets the checks tell painted pixels from untouched ones.
        PatBlt(memory, 0, 0, client.right, client.bottom, WHITENESS);
        login.DrawBitmap(memory, IDB_BANNER, IDC_SECURITY);
        EXPECT_EQ(GetPixel(memory, item.left, item.top), RGB(20, 50, 120));
        // The right and bottom edges of a RECT lie outside it: for a control from 10 to 110 the
        // last pixel inside is 109. So the pixel left of the control and the one at right, bottom
        // must still be white, while the one at right - 1, bottom - 1 must be painted.
        EXPECT_EQ(GetPixel(memory, item.left - 1, item.top), RGB(255, 255, 255));
        EXPECT_NE(GetPixel(memory, item.right - 1, item.bottom - 1), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(memory, item.right, item.bottom), RGB(255, 255, 255));
        // A bitmap can't be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(memory, old);
        DeleteObject(canvas);
        DeleteDC(memory);
        ReleaseDC(hDlg, screen);
        return IDC_LOGIN_CANCEL;
    });
    // The dialog's own cancel button must come out of DoModal as the standard IDCANCEL.
    EXPECT_EQ(login.DoModal(), IDCANCEL);
    DeleteFileA(log.GetPath());
}

// Shows the three dialogs one after the other and saves a picture of each. A system is stored
// first for the login dialog to select, and is deleted again at the end.
TEST(LauncherDialogs, Screenshot)
{
    // Skipped before anything is stored, so a run without a display has nothing to clean up.
    if (qvtest::ScreenshotDir().empty())
        GTEST_SKIP() << "no display";
    CLog log("vxlaunch-screens.log");
    CLauncherState launcher(log, GetModuleHandleA(nullptr));
    {
        CSystemInfo system;
        system.m_strName = "Headquarters";
        system.m_strServerAddress = "vx1.example.com";
        system.m_nSSLLevel = 2;
        system.m_nSSLPort = 636;
        CSystemsRepository repository(CSystemInfo::appLauncher);
        ASSERT_TRUE(repository.Set(system));
        repository.Write();
    }
    qvtest::DialogDriver driver;
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord&) {
        // One callback serves all three dialogs and tells them apart by their controls:
        // IDC_LOGIN_OK marks the login, IDC_PWD_NEW the password change, and what has neither is
        // the customer dialog.
        if (GetDlgItem(hDlg, IDC_LOGIN_OK)) {
            SetDlgItemTextA(hDlg, IDC_USER_ID, "7101");
            SetDlgItemTextA(hDlg, IDC_PASSWORD, "4711");
            const HWND list = GetDlgItem(hDlg, IDC_SYSTEM);
            // The start index -1 searches the whole list. A name that isn't found gives CB_ERR,
            // also -1, which clears the selection.
            SendMessageA(list, CB_SETCURSEL,
                         static_cast<WPARAM>(SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                          reinterpret_cast<LPARAM>("Headquarters"))),
                         0);
            // CB_SETCURSEL sends no notification, so the change is reported by hand, as a user's
            // selection would be.
            SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_SYSTEM, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            // Paints what is still pending now, so that the picture shows the fields just set.
            UpdateWindow(hDlg);
            EXPECT_FALSE(qvtest::SaveScreenshot("launch_login", hDlg).empty());
            return IDC_LOGIN_CANCEL;
        }
        UpdateWindow(hDlg);
        EXPECT_FALSE(qvtest::SaveScreenshot(GetDlgItem(hDlg, IDC_PWD_NEW) ? "launch_password" : "launch_customer", hDlg)
                         .empty());
        return IDCANCEL;
    });
    CLoginDlg login(launcher);
    login.DoModal();
    const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_LAUNCHER));
    CPwdChgDialog password("4711", icon);
    password.DoModal();
    CCustDlg customer(icon);
    customer.DoModal();
    CSystemsRepository repository(CSystemInfo::appLauncher);
    repository.DeleteByName("Headquarters");
    repository.Write();
    DeleteFileA(log.GetPath());
}

}  // namespace
