// The Address/Contact page: the server's name or address, checked through
// WinSock on request, and the contact's name and location.
#include <winsock2.h>

#include <cstdlib>
#include <string>

#include "wizardsheet.h"

// One look-up of a name or dotted address, made on a thread of its own: the
// name server may take long or never answer, and the page answers its user
// meanwhile. The thread and the page share it; the thread fills it in and
// then sets done.
struct CPage2::Lookup {
    ~Lookup() {
        if (done)
            CloseHandle(done);
    }
    std::string name;
    bool dotted = false;
    HANDLE done = nullptr;
    bool started = false;  // WinSock started
    bool found = false;
    std::string resolved;
};

namespace {

// Posted to the page when a look-up of "Verify address" has its answer.
constexpr UINT kLookupAnswered = WM_APP + 20;

// A dotted address is what WinSock's inet_addr accepts (255.255.255.255 is
// not: it is inet_addr's failure value).
bool IsDottedAddress(LPCSTR text) {
    return ::inet_addr(text) != INADDR_NONE;
}

// WinSock 2.0 for one look-up.
class AddressLookupSockets {
public:
    AddressLookupSockets() {
        WSADATA data;
        m_bStarted = ::WSAStartup(MAKEWORD(2, 0), &data) == 0;
    }
    ~AddressLookupSockets() {
        if (m_bStarted)
            ::WSACleanup();
    }
    AddressLookupSockets(const AddressLookupSockets&) = delete;
    AddressLookupSockets& operator=(const AddressLookupSockets&) = delete;
    bool Started() const { return m_bStarted; }

private:
    bool m_bStarted;
};

// A test switch: QV_SETUP_LOOKUP_DELAY_MS holds each look-up back that long,
// as a slow name server would.
void HoldBackForTests() {
    char text[16] = "";
    if (GetEnvironmentVariableA("QV_SETUP_LOOKUP_DELAY_MS", text, sizeof text) > 0) {
        const long ms = std::atol(text);
        if (ms > 0 && ms <= 600000)
            Sleep(static_cast<DWORD>(ms));
    }
}

void Resolve(CPage2::Lookup& lookup) {
    AddressLookupSockets sockets;
    lookup.started = sockets.Started();
    if (!lookup.started)
        return;
    HoldBackForTests();
    const hostent* host = nullptr;
    if (lookup.dotted) {
        const unsigned long address = ::inet_addr(lookup.name.c_str());
        host = ::gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
    } else {
        host = ::gethostbyname(lookup.name.c_str());
    }
    if (host && lookup.dotted && host->h_name) {
        lookup.resolved = host->h_name;
        lookup.found = true;
    } else if (host && !lookup.dotted && host->h_addr_list && host->h_addr_list[0] && host->h_length >= 4) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(host->h_addr_list[0]);
        char text[32];
        wsprintfA(text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
        lookup.resolved = text;
        lookup.found = true;
    }
}

struct LookupStart {
    std::shared_ptr<CPage2::Lookup> lookup;
    HWND page;
    HMODULE module;  // held while the thread runs this library's code
};

DWORD WINAPI LookupThread(void* parameter) {
    LookupStart* start = static_cast<LookupStart*>(parameter);
    Resolve(*start->lookup);
    SetEvent(start->lookup->done);
    PostMessageA(start->page, kLookupAnswered, 0, 0);
    const HMODULE module = start->module;
    delete start;
    FreeLibraryAndExitThread(module, 0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPage2, CPropertyPage)
ON_EN_CHANGE(IDC_ADDRESS, OnAddressChange)
ON_BN_CLICKED(IDC_VERIFY_ADDRESS, OnVerifyAddress)
ON_COMMAND(ID_HELP, OnHelp)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPage2::CPage2(const CPage1& page1) : CPropertyPage(IDD_PAGE2), m_page1(page1), m_bWriting(FALSE) {}

void CPage2::Load(const CSystemInfo& system) {
    m_strAddress = system.m_strServerAddress;
    m_strContact = system.m_strContactName;
    m_strLocation = system.m_strLocation;
    m_strResolved.Empty();
}

void CPage2::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
    DDV_MaxChars(pDX, m_strAddress, 64);
    DDX_Text(pDX, IDC_RESOLVED, m_strResolved);
    DDX_Text(pDX, IDC_CONTACT, m_strContact);
    DDV_MaxChars(pDX, m_strContact, 32);
    DDX_Text(pDX, IDC_LOCATION, m_strLocation);
    DDV_MaxChars(pDX, m_strLocation, 32);
}

void CPage2::WriteControls() {
    m_bWriting = TRUE;
    UpdateData(FALSE);
    m_bWriting = FALSE;
}

void CPage2::FocusAddress() {
    GotoDlgCtrl(GetDlgItemHwnd(IDC_ADDRESS));
}

BOOL CPage2::OnInitDialog() {
    m_bWriting = TRUE;
    CPropertyPage::OnInitDialog();
    m_bWriting = FALSE;
    ::EnableWindow(GetDlgItemHwnd(IDC_VERIFY_ADDRESS), FALSE);
    ::EnableWindow(GetDlgItemHwnd(IDC_RESOLVED), FALSE);
    return TRUE;
}

BOOL CPage2::OnSetActive() {
    Activated(*this, PSWIZB_BACK | PSWIZB_NEXT);
    m_bWriting = TRUE;
    const BOOL result = CPropertyPage::OnSetActive();
    m_bWriting = FALSE;
    UpdateVerify();
    return result;
}

void CPage2::UpdateVerify() {
    CString address;
    GetDlgItemText(IDC_ADDRESS, address);
    const BOOL bEnable = !address.IsEmpty() && !m_page1.IsDialup();
    // One look-up at a time: the button comes back with its answer.
    ::EnableWindow(GetDlgItemHwnd(IDC_VERIFY_ADDRESS), bEnable && !m_pLookup);
    ::EnableWindow(GetDlgItemHwnd(IDC_RESOLVED), bEnable);
}

// A change the user made to the address: the resolved form no longer holds.
void CPage2::OnAddressChange() {
    if (m_bWriting)
        return;
    m_pLookup.reset();  // its answer is for another address
    m_strResolved.Empty();
    SetDlgItemText(IDC_RESOLVED, "");
    UpdateVerify();
}

std::shared_ptr<CPage2::Lookup> CPage2::StartLookup(const CString& address) {
    std::shared_ptr<Lookup> lookup = std::make_shared<Lookup>();
    lookup->name = static_cast<LPCSTR>(address);
    lookup->dotted = IsDottedAddress(address);
    lookup->done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HMODULE module = nullptr;
    if (!lookup->done || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                             reinterpret_cast<LPCSTR>(&LookupThread), &module))
        return nullptr;
    LookupStart* start = new LookupStart{lookup, m_hWnd, module};
    const HANDLE thread = CreateThread(nullptr, 0, LookupThread, start, 0, nullptr);
    if (!thread) {
        delete start;
        FreeLibrary(module);
        return nullptr;
    }
    CloseHandle(thread);
    return lookup;
}

BOOL CPage2::ShowLookup(const Lookup& lookup, bool writeAll) {
    if (!lookup.started) {
        AfxMessageBox(IDS_NO_SOCKETS, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (lookup.found)
        m_strResolved = lookup.resolved.c_str();
    else
        m_strResolved.Empty();
    if (writeAll) {
        WriteControls();
    } else {
        // What the user typed meanwhile in the other fields stays.
        m_bWriting = TRUE;
        SetDlgItemText(IDC_RESOLVED, m_strResolved);
        m_bWriting = FALSE;
    }
    if (!lookup.found)
        AfxMessageBox(lookup.dotted ? IDS_ADDRESS_UNRESOLVED : IDS_NAME_UNRESOLVED, MB_OK | MB_ICONEXCLAMATION);
    FocusAddress();
    return lookup.found ? TRUE : FALSE;
}

// The button starts the look-up and returns: the page goes on taking input,
// and the answer shows when it comes, if the address is still the one looked
// up.
void CPage2::OnVerifyAddress() {
    CString address;
    GetDlgItemText(IDC_ADDRESS, address);
    m_pLookup = StartLookup(address);
    if (!m_pLookup) {
        AfxMessageBox(IDS_NO_SOCKETS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Typing goes on in the address field while the button waits.
    FocusAddress();
    UpdateVerify();
}

INT_PTR CPage2::HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kLookupAnswered)
        return CPropertyPage::HandleDialogMessage(message, wParam, lParam);
    if (m_pLookup && WaitForSingleObject(m_pLookup->done, 0) == WAIT_OBJECT_0) {
        std::shared_ptr<Lookup> lookup;
        lookup.swap(m_pLookup);
        CString address;
        GetDlgItemText(IDC_ADDRESS, address);
        UpdateVerify();
        if (address == lookup->name.c_str()) {
            m_strAddress = address;
            ShowLookup(*lookup, false);
        }
    }
    return TRUE;
}

BOOL CPage2::VerifyAddress() {
    CWaitCursor wait;
    UpdateData(TRUE);
    m_pLookup.reset();
    UpdateVerify();
    std::shared_ptr<Lookup> lookup = StartLookup(m_strAddress);
    if (!lookup) {
        wait.Restore();
        AfxMessageBox(IDS_NO_SOCKETS, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The sheet repaints and moves while the name server is waited for, and
    // takes no input, as its owner does under a modal box: Next or Finish
    // waits for this answer.
    const HWND sheet = ::GetParent(m_hWnd);
    const bool disabled = sheet && ::IsWindowEnabled(sheet);
    if (disabled)
        ::EnableWindow(sheet, FALSE);
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &lookup->done, FALSE, INFINITE, QS_ALLINPUT);
        if (woke != WAIT_OBJECT_0 + 1) {
            if (woke != WAIT_OBJECT_0)
                WaitForSingleObject(lookup->done, INFINITE);
            break;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (disabled)
        ::EnableWindow(sheet, TRUE);
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    if (!lookup->found)
        wait.Restore();
    return ShowLookup(*lookup, true);
}

BOOL CPage2::Validate() {
    if (!m_bActivated)
        return TRUE;
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_strAddress.IsEmpty()) {
        AfxMessageBox(IDS_ENTER_ADDRESS, MB_OK | MB_ICONEXCLAMATION);
        FocusAddress();
        return FALSE;
    }
    if (m_page1.IsDialup() && !IsDottedAddress(m_strAddress)) {
        AfxMessageBox(IDS_DIALUP_NEEDS_IP, MB_OK | MB_ICONEXCLAMATION);
        FocusAddress();
        return FALSE;
    }
    return TRUE;
}

int CPage2::Save(CSystemInfo& system) {
    if (!m_bActivated)
        return 1;
    if (!Validate())
        return 0;
    if (m_page1.IsDialup()) {
        system.m_strServerAddress = m_strAddress;
    } else {
        // The outcome of the look-up does not stop the save.
        if (m_strResolved.IsEmpty() && !m_strAddress.IsEmpty())
            VerifyAddress();
        if (IsDottedAddress(m_strAddress))
            system.m_strServerAddress = m_strAddress;
        else if (!m_strResolved.IsEmpty())
            system.m_strServerAddress = m_strResolved;
        else
            system.m_strServerAddress = m_strAddress;
    }
    system.m_strContactName = m_strContact;
    system.m_strLocation = m_strLocation;
    return 1;
}

LRESULT CPage2::OnWizardNext() {
    UpdateData(TRUE);
    if (!m_page1.IsDialup() && !m_strAddress.IsEmpty())
        VerifyAddress();
    if (!Validate())
        return -1;
    return CPropertyPage::OnWizardNext();
}

void CPage2::OnHelp() {
    ShowHelp(IDH_PAGE2);
}

void CPage2::OnPaint() {
    PaintPicture(*this, IDC_PICTURE_2);
}
