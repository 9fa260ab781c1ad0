// Dialogs over templates: modal and modeless runs, the dialog procedure, OK,
// Cancel and the data transfer.
#include <owl/dialog.h>

#include <owl/control.h>
#include <owl/module.h>

#include <cstring>

// Runs a dialog template under a window object, modal or modeless. DoExecute and DoCreate leave
// the object in the Creating slot, and StdDlgProc binds it to the window at the first message.
// From then on messages go through DialogFunction to ReceiveMessage; those that end in
// DefWindowProc set m_defaulted, which hands them back to the dialog manager. OK closes by way of
// CanClose and the transfer out, while Cancel goes straight to Destroy.
DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

TDialog::TDialog(TWindow* parent, const char* resId, TModule* module)
    : TWindow(static_cast<TWindow*>(nullptr), nullptr, module ? module : (parent ? parent->GetModule() : nullptr)),
      m_resId(nullptr)
{
    // Owned by its caller, not by the parent, and not created with it.
    Parent = parent;
    // A numeric id is a small number held in a pointer: MAKEINTRESOURCE(100) is the value 100, so
    // it must be neither copied here nor freed in the destructor.
    if (IS_INTRESOURCE(resId)) {
        m_resId = const_cast<char*>(resId);
    } else {
        m_resId = new char[std::strlen(resId) + 1];
        std::strcpy(m_resId, resId);
    }
    Attr.Style = 0;
}

TDialog::~TDialog()
{
    if (!IS_INTRESOURCE(m_resId))
        delete[] m_resId;
}

HINSTANCE TDialog::TemplateModule() const
{
    return Module && Module->GetHandle() ? Module->GetHandle() : ::GetModuleHandleA(nullptr);
}

const char* TDialog::GetClassName() { return "#32770"; }

// The template names the dialog's class; this is what a dialog asks for its
// own class record, so that callers may inspect or change the style.
void TDialog::GetWindowClass(WNDCLASSA& wndClass)
{
    TWindow::GetWindowClass(wndClass);
    WNDCLASSA dialog;
    if (::GetClassInfoA(nullptr, MAKEINTRESOURCEA(0x8002), &dialog)) {
        wndClass = dialog;
        wndClass.lpszClassName = GetClassName();
    }
}

int TDialog::Execute() { return DoExecute(); }

int TDialog::DoExecute()
{
    HINSTANCE hInst = TemplateModule();
    if (::FindResourceA(hInst, m_resId, MAKEINTRESOURCEA(5)) == nullptr)
        return -1;
    // Set before the window exists, since a failure during set-up already calls Destroy, which
    // picks EndDialog or DestroyWindow by this flag.
    m_modal = true;
    TWindow*& creating = Creating();
    // Another window's creation may be under way, so the slot's earlier content is put back
    // afterwards.
    TWindow* outer = creating;
    creating = this;
    INT_PTR result = ::DialogBoxParamA(hInst, m_resId, Parent ? Parent->HWindow : nullptr, StdDlgProc,
                                       reinterpret_cast<LPARAM>(this));
    creating = outer;
    m_modal = false;
    return static_cast<int>(result);
}

bool TDialog::Create() { return HWindow != nullptr || DoCreate(); }

bool TDialog::DoCreate()
{
    HINSTANCE hInst = TemplateModule();
    if (::FindResourceA(hInst, m_resId, MAKEINTRESOURCEA(5)) == nullptr)
        return false;
    m_modal = false;
    TWindow*& creating = Creating();
    TWindow* outer = creating;
    creating = this;
    HWND hWnd = ::CreateDialogParamA(hInst, m_resId, Parent ? Parent->HWindow : nullptr, StdDlgProc,
                                     reinterpret_cast<LPARAM>(this));
    creating = outer;
    return hWnd != nullptr;
}

INT_PTR CALLBACK TDialog::StdDlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* dialog = dynamic_cast<TDialog*>(GetWindowPtr(hWnd));
    const bool bind = dialog == nullptr;
    // Windows sends messages such as WM_SETFONT before WM_INITDIALOG, when no lParam carries the
    // object yet; the slot serves those.
    if (bind) {
        TWindow*& creating = Creating();
        dialog = dynamic_cast<TDialog*>(creating);
        if (dialog == nullptr && msg == WM_INITDIALOG)
            dialog = reinterpret_cast<TDialog*>(lParam);
        if (dialog == nullptr)
            return FALSE;
        // Emptied at once, so that a window made inside the handler does not pick up this dialog
        // as its object.
        creating = nullptr;
    }
    // An override of DialogFunction runs outside ReceiveMessage's guard.
    try {
        if (bind)
            dialog->Bind(hWnd);
        return dialog->DialogFunction(msg, wParam, lParam);
    } catch (...) {
        return static_cast<INT_PTR>(dialog->MessageFailed(msg));
    }
}

LRESULT TDialog::MessageFailed(UINT msg)
{
    ReportException();
    if (msg == WM_INITDIALOG)
        Destroy(IDCANCEL);
    return FALSE;
}

INT_PTR TDialog::DialogFunction(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_INITDIALOG passes through WindowProc too (an override sees it
    // first); its default processing is the dialog's set-up.
    if (msg == WM_INITDIALOG)
        return static_cast<INT_PTR>(ReceiveMessage(msg, wParam, lParam));
    // A handler may send further messages that come back here. Without the save, a nested message
    // left to the default would mark the outer one unhandled too.
    bool outer = m_defaulted;
    m_defaulted = false;
    LRESULT result = ReceiveMessage(msg, wParam, lParam);
    bool defaulted = m_defaulted;
    m_defaulted = outer;
    if (defaulted)
        return FALSE;
    switch (msg) {
    // These answer through the procedure's own result.
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_COMPAREITEM:
    case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_QUERYDRAGICON:
        return static_cast<INT_PTR>(result);
    }
    // The procedure's own result only says handled or not; the message's result goes into the
    // window's slot, unless the handler has destroyed the window.
    if (HWindow != nullptr)
        ::SetWindowLongPtrA(HWindow, DWLP_MSGRESULT, result);
    return TRUE;
}

// Not handled by a table: the dialog manager's own handling applies.
LRESULT TDialog::DefWindowProc(UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_INITDIALOG)
        return EvInitDialog(reinterpret_cast<HWND>(wParam)) ? TRUE : FALSE;
    m_defaulted = true;
    return 0;
}

bool TDialog::EvInitDialog(HWND)
{
    if (Title != nullptr)
        ::SetWindowTextA(HWindow, Title);
    SetupWindow();
    return true;
}

void TDialog::SetupWindow()
{
    TWindow::SetupWindow();
    TransferData(tdSetData);
}

void TDialog::TransferData(TTransferDirection direction)
{
    if (TransferBuffer == nullptr)
        return;
    // Controls that answer 20, 0 and 2 bytes get offsets 0, 20 and 20, and the next one 22, so the
    // buffer's layout must follow the order of Children.
    char* p = static_cast<char*>(TransferBuffer);
    for (TWindow* child : Children)
        if (auto* control = dynamic_cast<TControl*>(child))
            p += control->Transfer(p, direction);
}

void TDialog::CloseWindow(int retVal)
{
    if (!CanClose())
        return;
    TransferData(tdGetData);
    Destroy(retVal);
}

void TDialog::Destroy(int retVal)
{
    if (HWindow == nullptr)
        return;
    // EndDialog only marks the end: the window lives until the current message returns and
    // DialogBoxParam's loop stops.
    if (m_modal)
        ::EndDialog(HWindow, retVal);
    else
        ::DestroyWindow(HWindow);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() { Destroy(IDCANCEL); }

// True means IsDialogMessage has already processed the message, so it must not be dispatched
// again.
bool TDialog::PreProcessMsg(MSG& msg) { return HWindow != nullptr && ::IsDialogMessageA(HWindow, &msg); }
