// Windows of the MFC stand-in driven as a user would: a modal dialog with
// data exchange, property sheets in tabs and as a wizard, and resources lent
// by an extension library.
#include <mfc/afxdlgs.h>

#include <gtest/gtest.h>
#include <qvtest/dialogdriver.h>

#include <string>
#include <vector>

#include "testext.h"

namespace {

// Loads the extension library for the test's length.
class ExtensionLibrary {
public:
    ExtensionLibrary() : m_module(LoadLibraryA("mfc_testext.dll")) {}
    ~ExtensionLibrary() { Unload(); }
    // Safe to repeat, as the handle is cleared: a test may unload early and the destructor then
    // has nothing to free.
    void Unload() {
        if (m_module)
            FreeLibrary(m_module);
        m_module = nullptr;
    }
    HMODULE m_module;
};

class CTextDialog : public CDialog {
public:
    CTextDialog() : CDialog(IDD_TESTEXT_DIALOG) {}
    CString m_strText;

protected:
    // DDV_MaxChars works on the control that the exchange handled last, so it must directly follow
    // the DDX_Text of its field.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_TESTEXT_TEXT, m_strText);
        DDV_MaxChars(pDX, m_strText, 5);
    }
};

// The first page: a text, a radio pair and a sorted drop-down list; it sets
// the wizard's buttons when it becomes active.
class CFirstPage : public CPropertyPage {
public:
    CFirstPage() : CPropertyPage(IDD_TESTEXT_FIRST) {}
    CString m_strText = "abc";
    // Zero-based index within the radio group: 1 is the second button.
    int m_nChoice = 1;
    CString m_strItem = "Beta";
    // Counts activations, the one at opening included, so a test can tell whether the sheet came
    // back to this page.
    int m_nActivations = 0;
    int m_nHelp = 0;

protected:
    // The list is filled before the base class runs, because the first data exchange selects
    // m_strItem by looking it up: with an empty drop-down list, "Beta" would not be found and
    // nothing would be selected.
    BOOL OnInitDialog() override {
        CComboBox combo;
        combo.Attach(GetDlgItemHwnd(IDC_TESTEXT_COMBO));
        combo.AddString("Gamma");
        combo.AddString("Beta");
        combo.AddString("Alpha");
        return CPropertyPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, IDC_TESTEXT_TEXT, m_strText);
        DDV_MaxChars(pDX, m_strText, 10);
        DDX_Radio(pDX, IDC_TESTEXT_RADIO1, m_nChoice);
        DDX_CBString(pDX, IDC_TESTEXT_COMBO, m_strItem);
    }
    // The buttons belong to the sheet, not to the page, so each page sets them again whenever it
    // becomes active. Leaving out PSWIZB_BACK here disables Back.
    BOOL OnSetActive() override {
        ++m_nActivations;
        GetSheet()->SetWizardButtons(PSWIZB_NEXT);
        return CPropertyPage::OnSetActive();
    }
    void OnHelp() { ++m_nHelp; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFirstPage, CPropertyPage)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

class CSecondPage : public CPropertyPage {
public:
    CSecondPage() : CPropertyPage(IDD_TESTEXT_SECOND) {}
    CString m_strOther;
    // Also counts changes made by the program, since setting an edit control's text sends
    // EN_CHANGE as typing does.
    int m_nChanges = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TESTEXT_OTHER, m_strOther); }
    BOOL OnSetActive() override {
        GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return CPropertyPage::OnSetActive();
    }
    void OnOtherChange() { ++m_nChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSecondPage, CPropertyPage)
ON_EN_CHANGE(IDC_TESTEXT_OTHER, OnOtherChange)
END_MESSAGE_MAP()

// A sheet that refuses OK and Finish while m_refuse is set, making the
// first page active, as a sheet that checks its pages does.
class CCheckingSheet : public CPropertySheet {
public:
    // The order of the calls fixes the page numbers: m_first is 0 and m_second is 1.
    CCheckingSheet() : CPropertySheet("Checking") {
        AddPage(&m_first);
        AddPage(&m_second);
    }
    CFirstPage m_first;
    CSecondPage m_second;
    bool m_refuse = false;
    // The OK and Finish commands received, in order, refused ones included.
    std::vector<int> m_commands;

protected:
    // Sees the buttons before the framework does. Returning TRUE without calling the base class
    // swallows the click, so the sheet stays open; other commands, Cancel among them, pass through
    // unrecorded.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        if (id == IDOK || id == ID_WIZFINISH) {
            m_commands.push_back(id);
            if (m_refuse) {
                SetActivePage(&m_first);
                return TRUE;
            }
        }
        return CPropertySheet::OnCommand(wParam, lParam);
    }
};

// Sends the sheet the message a clicked button would send. SendMessageA returns only after it is
// handled, so a test can check the outcome on the next line. The button's own state is bypassed:
// the command arrives even if the button is disabled or hidden.
void SheetClick(HWND hSheet, int id) {
    SendMessageA(hSheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hSheet, id)));
}

HWND SheetCurrentPage(HWND hSheet) {
    return reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// False as well for a button that does not exist.
bool SheetUsable(HWND hSheet, int id) {
    HWND h = GetDlgItem(hSheet, id);
    return h && IsWindowVisible(h) && IsWindowEnabled(h);
}

// The wizard's Back, Next and Finish buttons.
const int kBackButton = 0x3023, kNextButton = 0x3024;

}  // namespace

TEST(MfcExtension, ResourcesAreFoundThroughTheProgramWhileTheLibraryIsLoaded) {
    CString text;
    // Checked before the load, so that the later success can come only from the library.
    EXPECT_FALSE(AfxLoadString(IDS_TESTEXT_HELLO, text));
    ExtensionLibrary library;
    ASSERT_NE(library.m_module, nullptr);
    ASSERT_TRUE(AfxLoadString(IDS_TESTEXT_HELLO, text));
    EXPECT_STREQ(text, "Text from the extension library.");
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(IDD_TESTEXT_FIRST), RT_DIALOG), library.m_module);

    qvtest::DialogDriver driver;
    // Set beforehand, because AfxMessageBox does not return until the box is answered.
    driver.Answer(IDOK);
    EXPECT_EQ(AfxMessageBox(IDS_TESTEXT_HELLO, MB_OK | MB_ICONINFORMATION), IDOK);
    ASSERT_EQ(driver.Records().size(), 1u);
    EXPECT_EQ(driver.Records()[0].text, "Text from the extension library.");
    // MB_ICONASTERISK and MB_ICONINFORMATION are the same value.
    EXPECT_EQ(driver.Records()[0].icon, static_cast<UINT>(MB_ICONASTERISK));

    library.Unload();
    EXPECT_FALSE(AfxLoadString(IDS_TESTEXT_HELLO, text));
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(IDD_TESTEXT_FIRST), RT_DIALOG), nullptr);
}

TEST(MfcDialog, TooLongTextIsRefusedWithABoxAndTheDialogStaysOpen) {
    ExtensionLibrary library;
    CTextDialog dialog;
    dialog.m_strText = "ab";
    qvtest::DialogDriver driver;
    std::vector<std::string> boxes;
    // Called for the dialog and again, nested inside the SendMessageA below, for the box that the
    // validation raises. The caption tells them apart: anything but "Modal" is noted and answered
    // with OK.
    driver.OnDialog([&](HWND hDlg, const qvtest::BoxRecord& box) {
        if (box.caption != "Modal") {
            boxes.push_back(box.text);
            return IDOK;
        }
        EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(hDlg, IDC_TESTEXT_TEXT)), "ab");
        // The limit was set by DDV_MaxChars when the dialog was filled.
        EXPECT_EQ(SendDlgItemMessageA(hDlg, IDC_TESTEXT_TEXT, EM_GETLIMITTEXT, 0, 0), 5);
        // The edit limit holds back typing only, so a text set by the program can be 8 characters
        // long and reach the validation.
        SetDlgItemTextA(hDlg, IDC_TESTEXT_TEXT, "abcdefgh");
        // A high word of 0 equals BN_CLICKED, so this counts as a click on OK. The box has come
        // and gone when the call returns.
        SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(hDlg));
        EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_TESTEXT_TEXT));
        // Exactly at the limit, which is allowed; the OK returned next therefore closes the
        // dialog.
        SetDlgItemTextA(hDlg, IDC_TESTEXT_TEXT, "abcde");
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxes, std::vector<std::string>{"Enter no more than 5 characters."});
    EXPECT_STREQ(dialog.m_strText, "abcde");
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(MfcDialog, MissingTemplateGivesMinusOne) {
    CTextDialog dialog;  // the extension library is not loaded
    // No loaded module has the template, so DoModal gives up before making a window.
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(MfcPropertySheet, WizardButtonsDataExchangeAndARefusedFinishStayingOnThePageMadeActive) {
    ExtensionLibrary library;
    CCheckingSheet sheet;
    sheet.SetWizardMode();
    sheet.m_refuse = true;
    qvtest::DialogDriver driver;
    driver.OnDialog([&](HWND hSheet, const qvtest::BoxRecord& box) {
        // A wizard's title bar shows the active page's caption.
        EXPECT_EQ(box.caption, "First");
        HWND first = SheetCurrentPage(hSheet);
        EXPECT_EQ(first, sheet.m_first.m_hWnd);
        EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(first, IDC_TESTEXT_TEXT)), "abc");
        // m_nChoice starts at 1, hence the second radio.
        EXPECT_EQ(SendDlgItemMessageA(first, IDC_TESTEXT_RADIO2, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(qvtest::DialogDriver::WindowText(GetDlgItem(first, IDC_TESTEXT_COMBO)), "Beta");
        EXPECT_FALSE(SheetUsable(hSheet, kBackButton));
        EXPECT_TRUE(SheetUsable(hSheet, kNextButton));

        SetDlgItemTextA(first, IDC_TESTEXT_TEXT, "typed");
        CheckRadioButton(first, IDC_TESTEXT_RADIO1, IDC_TESTEXT_RADIO2, IDC_TESTEXT_RADIO1);
        SendDlgItemMessageA(first, IDC_TESTEXT_COMBO, CB_SETCURSEL, 0, 0);  // "Alpha", sorted first
        SheetClick(hSheet, kNextButton);
        EXPECT_EQ(SheetCurrentPage(hSheet), sheet.m_second.m_hWnd);
        EXPECT_TRUE(SheetUsable(hSheet, kBackButton));
        EXPECT_TRUE(SheetUsable(hSheet, ID_WIZFINISH));
        SetDlgItemTextA(sheet.m_second.m_hWnd, IDC_TESTEXT_OTHER, "second");

        // Refused: OnCommand makes the first page active and swallows the click, so the sheet
        // remains.
        SheetClick(hSheet, ID_WIZFINISH);
        EXPECT_TRUE(IsWindow(hSheet));
        EXPECT_EQ(SheetCurrentPage(hSheet), sheet.m_first.m_hWnd);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        sheet.m_refuse = false;
        // The first page offers only Next, but SheetClick sends the command regardless, and this
        // time it reaches the base class.
        SheetClick(hSheet, ID_WIZFINISH);
        // No button is named here, as the accepted Finish has already ended the sheet.
        return -1;
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // One entry for the refused Finish and one for the accepted one.
    EXPECT_EQ(sheet.m_commands, (std::vector<int>{ID_WIZFINISH, ID_WIZFINISH}));
    EXPECT_STREQ(sheet.m_first.m_strText, "typed");
    EXPECT_EQ(sheet.m_first.m_nChoice, 0);
    EXPECT_STREQ(sheet.m_first.m_strItem, "Alpha");
    // Once at opening and once through the refused Finish.
    EXPECT_EQ(sheet.m_first.m_nActivations, 2);
    // Only a lower bound, since the number of notifications depends on how often the text is set,
    // the filling of the page included.
    EXPECT_GE(sheet.m_second.m_nChanges, 1);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

TEST(MfcPropertySheet, TabbedSheetRoutesOkHelpAndCancel) {
    ExtensionLibrary library;
    CCheckingSheet sheet;
    sheet.m_refuse = true;
    qvtest::DialogDriver driver;
    driver.OnDialog([&](HWND hSheet, const qvtest::BoxRecord& box) {
        EXPECT_EQ(box.caption, "Checking");
        EXPECT_TRUE(SheetUsable(hSheet, IDOK));
        EXPECT_TRUE(SheetUsable(hSheet, IDCANCEL));
        EXPECT_TRUE(SheetUsable(hSheet, IDHELP));
        SheetClick(hSheet, IDHELP);
        EXPECT_EQ(sheet.m_first.m_nHelp, 1);
        // Moves to the second page first; otherwise the refused OK could not be seen to switch
        // back to the first.
        sheet.SetActivePage(1);
        SheetClick(hSheet, IDOK);
        EXPECT_TRUE(IsWindow(hSheet));
        EXPECT_EQ(SheetCurrentPage(hSheet), sheet.m_first.m_hWnd);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Only the refused OK is listed, because OnCommand does not record Cancel.
    EXPECT_EQ(sheet.m_commands, std::vector<int>{IDOK});
}

TEST(MfcBitmap, MappedBitmapFromTheExtensionLibraryDrawnWithBitBlt) {
    ExtensionLibrary library;
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadMappedBitmap(IDB_TESTEXT_PICTURE));
    BITMAP info = {};
    ASSERT_TRUE(bitmap.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);

    HDC screen = GetDC(nullptr);
    CDC target;
    target.m_hDC = CreateCompatibleDC(screen);
    // Made from the screen's DC: a new memory DC holds a one-by-one monochrome bitmap, and a
    // bitmap compatible with that would lose the colours.
    HBITMAP canvas = CreateCompatibleBitmap(screen, 4, 2);
    ReleaseDC(nullptr, screen);
    // Kept so that the canvas can be selected out again; GDI does not delete a bitmap that is
    // still selected into a DC.
    HGDIOBJ old = SelectObject(target.m_hDC, canvas);
    {
        // The inner block ends the source DC before the bitmap it has selected goes out of scope.
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(&target));
        memory.SelectObject(&bitmap);
        ASSERT_TRUE(target.BitBlt(0, 0, 4, 2, &memory, 0, 0, SRCCOPY));
    }
    // One pixel from each of the four columns, taken from the upper and lower row in turn.
    EXPECT_EQ(GetPixel(target.m_hDC, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(target.m_hDC, 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(target.m_hDC, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(target.m_hDC, 3, 1), RGB(128, 128, 128));
    SelectObject(target.m_hDC, old);
    DeleteObject(canvas);
}
