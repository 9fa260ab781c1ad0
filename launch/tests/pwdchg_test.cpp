// The password change: the dialog's checks, and the change of an expired
// password in the login dialog against the server's rules.
#include <qvtest/dialogdriver.h>

#include "connection/pwdchgdlg.h"
#include "connection/resource.h"
#include "programtest.h"

namespace launchtest {
namespace {

// The dialog with the control it last moved the focus to. The move is
// seen as it is asked for: whether the focus then lands there depends on
// which window of the machine is active, which other tests running beside
// this one change.
class RecordingPwdChgDialog : public CPwdChgDialog {
public:
    using CPwdChgDialog::CPwdChgDialog;
    int m_nFocusAtCancel = 0;

protected:
    INT_PTR HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NEXTDLGCTL && LOWORD(lParam))
            m_nFocusAtCancel = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
        return CPwdChgDialog::HandleDialogMessage(message, wParam, lParam);
    }
};

struct CheckRow {
    const char* current;
    const char* fresh;
    const char* repeat;
    const char* text;  // null: accepted
    int focus;
};

TEST(PasswordChangeDialog, ChecksInOrderBeforeAnythingIsSent)
{
    const CheckRow rows[] = {
        {"", "5820", "5820", "The current password must be entered before the account password can be changed.",
         IDC_PWD_CURRENT},
        {"1111", "5820", "5820", "The old password is not correct.", IDC_PWD_CURRENT},
        {"4711", "", "5820", "The new password must be entered twice before it can be changed.", IDC_PWD_REPEAT},
        {"4711", "5820", "", "The new password must be entered twice before it can be changed.", IDC_PWD_REPEAT},
        {"4711", "5820", "5821", "The two instances of the new password do not match.", IDC_PWD_REPEAT},
        {"4711", "4711", "4711", "The new and old passwords are the same.", IDC_PWD_NEW},
        // A pasted text is not held to digits by the edit.
        {"4711", "58~{mv}~20", "58~{mv}~20", "The new password may contain only digits.", IDC_PWD_NEW},
        {"4711", "58 20", "58 20", "The new password may contain only digits.", IDC_PWD_NEW},
        {"4711", "5820", "5820", nullptr, 0},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.text ? row.text : "accepted");
        std::vector<qvtest::BoxRecord> boxes;
        HWND dialogWnd = nullptr;
        qvtest::DialogDriver driver;
        driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& record) {
            if (GetDlgItem(hDlg, IDC_PWD_NEW)) {
                dialogWnd = hDlg;
                EXPECT_EQ(record.caption, "Password Change");
                // The edits take digits only and hide them.
                for (int id : {IDC_PWD_CURRENT, IDC_PWD_NEW, IDC_PWD_REPEAT}) {
                    const LONG_PTR style = GetWindowLongPtrA(GetDlgItem(hDlg, id), GWL_STYLE);
                    EXPECT_TRUE(style & ES_NUMBER);
                    EXPECT_TRUE(style & ES_PASSWORD);
                }
                SetDlgItemTextA(hDlg, IDC_PWD_CURRENT, row.current);
                SetDlgItemTextA(hDlg, IDC_PWD_NEW, row.fresh);
                SetDlgItemTextA(hDlg, IDC_PWD_REPEAT, row.repeat);
                return IDOK;
            }
            boxes.push_back(record);
            PostMessageA(dialogWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        });
        RecordingPwdChgDialog dialog("4711", nullptr);
        const INT_PTR result = dialog.DoModal();
        if (!row.text) {
            EXPECT_EQ(result, IDOK);
            EXPECT_STREQ(dialog.GetNewPassword(), row.fresh);
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.text);
        EXPECT_EQ(boxes[0].caption, "Password Change");
        EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(dialog.m_nFocusAtCancel, row.focus);
    }
}

}  // namespace
}  // namespace launchtest
