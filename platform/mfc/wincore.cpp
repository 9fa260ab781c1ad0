// Windows, their message maps, the control wrappers and dialog data
// exchange.
#include <mfc/afxwin.h>

#include <cstdio>
#include <vector>

IMPLEMENT_DYNAMIC(CWnd, CObject)

const AFX_MSGMAP* PASCAL CWnd::GetThisMessageMap() {
    // An entry with message 0 ends a table, and the null base function below ends the chain of
    // maps; the loops in OnWndMsg stop on these two.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

CWnd::CWnd() : m_hWnd(nullptr), m_hWndToolTip(nullptr), m_szTipText() {}

// Leaves the window alone, so a wrapper attached to a control may simply go out of scope.
CWnd::~CWnd() = default;

// Refuses a null handle and refuses to replace a handle already held: Detach must come first.
BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd || m_hWnd)
        return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    return hWnd;
}

// Searches the maps from the most derived class to CWnd and runs the first entry that fits, so a
// derived class's entry hides one of its base for the same message. Handlers are called without
// arguments and their result is reported as 0. FALSE means that no entry fitted.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // For MAKEWPARAM(IDOK, BN_CLICKED) this gives code 0 and id 1. Other messages are matched by
    // number alone.
    const UINT code = message == WM_COMMAND ? HIWORD(wParam) : 0;
    const UINT id = message == WM_COMMAND ? LOWORD(wParam) : 0;
    (void)lParam;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e) {
            if (e->nMessage != message)
                continue;
            // A command needs the same notification code and an id from nID to nLastID, both ends
            // included, so an EN_CHANGE entry does not run for a click.
            if (message == WM_COMMAND && (e->nCode != code || id < e->nID || id > e->nLastID))
                continue;
            (this->*(e->pfn))();
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    return OnWndMsg(WM_COMMAND, wParam, lParam, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) {
    return FALSE;
}

// One DoDataExchange serves both directions: TRUE reads the controls into the members, FALSE fills
// the controls. CDataExchange::Fail ends the exchange by throwing CUserException, which becomes
// FALSE here; other exceptions pass on. Nothing is rolled back: members read before the failure,
// the refused one included, keep their new values.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
    *phWnd = ::GetDlgItem(m_hWnd, nID);
}

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) {
    ::SetDlgItemTextA(m_hWnd, nID, lpszString);
}

namespace {

// The buffer starts zeroed and has room for the terminator, so "abc" takes 4 bytes, and a window
// without text or a null handle gives an empty string. The result's length comes from the text
// itself, so a reported length that is too large does no harm.
CString MfcWindowText(HWND hWnd) {
    const int n = ::GetWindowTextLengthA(hWnd);
    std::vector<char> text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    ::GetWindowTextA(hWnd, text.data(), static_cast<int>(text.size()));
    return CString(text.data());
}

}  // namespace

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString = MfcWindowText(::GetDlgItem(m_hWnd, nID));
    return rString.GetLength();
}

void CWnd::CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) {
    ::CheckRadioButton(m_hWnd, nIDFirst, nIDLast, nIDCheck);
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowTextA(m_hWnd, lpszString);
}

void CWnd::GetWindowText(CString& rString) const {
    rString = MfcWindowText(m_hWnd);
}

HWND CWnd::SetFocus() {
    return ::SetFocus(m_hWnd);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}

// A RECT is laid out as two POINTs, the corners, which is why 2 points are converted.
void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}

// Without a caption the name of the current module state's application is used, so the box depends
// on which state is active at the call.
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
    return ::MessageBoxA(m_hWnd, lpszText ? lpszText : "", lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        ::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

// The tooltip window is made on the first call that enables it; later calls only switch it on or
// off. It needs the window to exist, and it covers the children present at that first call:
// controls added later get no tip.
BOOL CWnd::EnableToolTips(BOOL bEnable) {
    if (!m_hWnd)
        return FALSE;
    // Switching off tooltips that were never made counts as success.
    if (!bEnable) {
        if (m_hWndToolTip)
            ::SendMessageA(m_hWndToolTip, TTM_ACTIVATE, FALSE, 0);
        return TRUE;
    }
    if (!m_hWndToolTip) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        // Owned by this window, the tooltip goes with it.
        m_hWndToolTip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                          ::GetModuleHandleA(nullptr), nullptr);
        if (!m_hWndToolTip)
            return FALSE;
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            TTTOOLINFOA tool = {};
            // The size without the structure's last field, which older versions of the common
            // controls would reject.
            tool.cbSize = TTTOOLINFOA_V1_SIZE;
            // uId holds a window handle rather than a number, and the tooltip watches the
            // control's mouse messages by itself, so nothing has to be relayed to it.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = m_hWnd;
            tool.uId = reinterpret_cast<UINT_PTR>(child);
            // No text is stored: the tooltip asks m_hWnd for it through TTN_NEEDTEXTA, which
            // OnToolTipNeedText answers.
            tool.lpszText = LPSTR_TEXTCALLBACKA;
            ::SendMessageA(m_hWndToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    ::SendMessageA(m_hWndToolTip, TTM_ACTIVATE, TRUE, 0);
    return TRUE;
}

// Supplies a tip from the string resource that has the same number as the control. FALSE means the
// notification was something else, or that no tooltip was made.
BOOL CWnd::OnToolTipNeedText(LPARAM lParam, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    if (!m_hWndToolTip || !info || info->hdr.code != TTN_NEEDTEXTA)
        return FALSE;
    UINT_PTR id = info->hdr.idFrom;
    // With this flag idFrom is the control's window handle and has to be turned into its id first.
    if (info->uFlags & TTF_IDISHWND)
        id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
    CString text;
    // The tooltip reads the text after this function has returned, so it must lie in a member and
    // not in the local string. Clearing it first gives an empty tip, not the previous control's,
    // when there is no string; longer strings are cut to fit.
    m_szTipText[0] = '\0';
    if (id != 0 && AfxLoadString(static_cast<UINT>(id), text))
        lstrcpynA(m_szTipText, text, sizeof m_szTipText);
    info->lpszText = m_szTipText;
    // Marks lpszText as a real string and not a resource to load.
    info->hinst = nullptr;
    if (pResult)
        *pResult = 0;
    return TRUE;
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    const LRESULT n = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex));
    // An index outside the list gives an empty string.
    if (n == CB_ERR) {
        rString.Empty();
        return;
    }
    std::vector<char> text(static_cast<size_t>(n) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(text.data()));
    rString = text.data();
}

// ---------------------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr), m_bEditLastControl(FALSE) {}

// Remembers the control as the last one handled; DDV_MaxChars and Fail act on it, so a check must
// come right after the exchange of its own field.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    m_hWndLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_bEditLastControl = FALSE;
    return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = TRUE;
    return m_hWndLastControl;
}

// Never returns. It puts the user back at the faulty control, with an edit's whole text selected
// for retyping, and the exception ends the exchange in UpdateData.
void CDataExchange::Fail() {
    if (m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw CUserException();
}

// Attaches on the first exchange and does nothing while that window lives. A handle left from a
// destroyed window is cleared first, since Attach refuses to replace one.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (!rControl.m_hWnd || !::IsWindow(rControl.m_hWnd)) {
        rControl.m_hWnd = nullptr;
        rControl.Attach(pDX->PrepareCtrl(nIDC));
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = MfcWindowText(hWnd);
    else
        ::SetWindowTextA(hWnd, value);
}

// The value is a zero-based index among the group's radios, or -1 when none is checked. With two
// radios and the second checked, saving gives 1; loading -1 clears both.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group runs from the first radio to the next control that starts a
    // group; only its radios count.
    int index = 0;
    for (HWND h = hWnd; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The first radio normally starts a group itself, so it is exempt from the test.
        if (h != hWnd && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP))
            break;
        // The control is asked what it is; labels and other controls between the radios are passed
        // over without using up an index.
        if (!(::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = MfcWindowText(hWnd);
        return;
    }
    // Starting at -1 searches the whole list, for the complete text but without regard to case.
    const LRESULT found = ::SendMessageA(hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    // A value missing from the list is written as text only where the combo has an edit field. A
    // pure drop-down list cannot show it, so its selection stays as it was.
    if (found != CB_ERR)
        ::SendMessageA(hWnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    else if ((::GetWindowLongPtrA(hWnd, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST)
        ::SetWindowTextA(hWnd, value);
}

// Loading sets the control's typing limit; saving checks the length, since text set by a program
// ignores that limit. nChars itself is allowed: with 5, "abcde" passes and six characters fail.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        if (pDX->m_hWndLastControl)
            ::SendMessageA(pDX->m_hWndLastControl, pDX->m_bEditLastControl ? EM_LIMITTEXT : CB_LIMITTEXT,
                           static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (value.GetLength() > nChars) {
        char text[128];
        std::snprintf(text, sizeof text, "Enter no more than %d characters.", nChars);
        // Shown before Fail, so that the focus is set once the box has closed.
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    // A dialog object owns its window: the window must not outlive it.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtrA(m_hWnd, DWLP_USER, 0);
        m_hWnd = nullptr;
    }
}

// Gives the value passed to EndDialog, or -1 when no module has the template or the dialog cannot
// be made. Without a parent object the active window becomes the owner.
INT_PTR CDialog::DoModal() {
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, MAKEINTRESOURCEA(5));
    if (!hInst)
        return -1;
    HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
    // The object travels as the parameter of WM_INITDIALOG, where DialogProc ties it to the
    // window.
    const INT_PTR result = ::DialogBoxParamA(hInst, m_lpszTemplateName, hParent, &CDialog::DialogProc,
                                             reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int nResult) {
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::GotoDlgCtrl(HWND hWndCtrl) {
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hWndCtrl), TRUE);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A refused exchange has already told the user, so the dialog just stays open.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The message map comes first, so a class with its own entry for IDOK or IDCANCEL replaces the
    // default handling below.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        // Set before the message is routed, because OnInitDialog already fills controls through
        // m_hWnd. Messages that arrive before WM_INITDIALOG find no object and are left to the
        // system.
        dialog->m_hWnd = hWnd;
        ::SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
    }
    return RouteDialogMessage(reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hWnd, DWLP_USER)), hWnd, message,
                              wParam, lParam);
}

// pDialog is used again after its handler returns, so a handler must not delete the dialog object.
INT_PTR CDialog::RouteDialogMessage(CDialog* pDialog, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!pDialog)
        return FALSE;
    INT_PTR result = FALSE;
    try {
        result = pDialog->HandleDialogMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing may leave a window procedure; the message counts as not handled.
        result = FALSE;
    }
    // The window's last message. The link is cut only after the handler has run, which can
    // therefore still use m_hWnd.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hWnd, DWLP_USER, 0);
        pDialog->m_hWnd = nullptr;
    }
    return result;
}

INT_PTR CDialog::HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_COMMAND:
            return OnCommand(wParam, lParam);
        case WM_NOTIFY: {
            LRESULT result = 0;
            // OnNotify has the first say; tooltip texts are only the fallback. A dialog
            // procedure's return value says just whether the message was handled, so the result
            // itself goes through DWLP_MSGRESULT.
            if (!OnNotify(wParam, lParam, &result) && !OnToolTipNeedText(lParam, &result))
                return FALSE;
            ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
            return TRUE;
        }
        default: {
            LRESULT result = 0;
            return OnWndMsg(message, wParam, lParam, &result);
        }
    }
}
