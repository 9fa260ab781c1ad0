// The login sequence: directory suffix, anonymous login, location id, user
// and administrator check, certificate, real login, context id, special
// users. Values typed by the user reach the directory only escaped, and no
// password or context id is ever written to the log.
#include "connection/serverconnection.h"

#include <ldaptext/ldapescape.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "connection/comtext.h"
#include "connection/pwdchgdlg.h"
#include "connection/resource.h"

namespace {

// The anonymous login uses both of these ports; the real login takes the same plain port but the
// system's own m_nSSLPort for SSL.
const long kDirectoryPlainPort = 389;
const long kAnonymousSslPort = 636;
// One value serves two ends: GetLdapSuffix sends it as text when it connects, and
// IsSpecialAdministrator looks for the same text among the user's values, so a change here alters
// both.
const long kClientCode = 32;
// These codes are compared with the entries that LogLdapError kept, so they mean something only
// after it has run for the failed call.
const long kCodeWrongCredentials = 49;
const long kCodeDisabled = 54732;
const long kCodePasswordExpired = 54734;
const long kCodeTimedOut = 85;  // a server that did not answer within the component's limit
const size_t kLocationIdLimit = 31;  // the login's wide buffer holds 32 with its terminator

// The secure connection's refusals and what the user is told of each.
struct SslRefusalText {
    long code;
    const char* text;
};
// SetSslRefusal scans the rows from the top and puts the text after "SSL connection could not be
// established: ", which is why each one begins in lower case and ends with its own full stop.
const SslRefusalText kSslRefusals[] = {
    {60811, "the server's certificate is not the one installed for it."},
    {60812, "the server's certificate has expired or is not yet valid."},
    {60813, "the server's certificate names another server."},
    {60814, "the secure connection failed."},
    {60815, "no certificate folder is set up."},
};

// strncpy writes no terminator when the text fills the space, so the last byte is set by hand. A
// width of 8 keeps at most 7 characters; width must be at least 1, or width - 1 wraps round.
void CopyCut(char* to, size_t width, const CString& text)
{
    std::strncpy(to, text, width - 1);
    to[width - 1] = '\0';
}

}  // namespace

// An id that is not in the resources gives an empty string, which ReadDataKey takes as "no key". A
// text longer than 1023 characters is cut to fit the buffer.
CString CLauncherState::GetString(UINT id) const
{
    char text[1024] = "";
    if (!LoadStringA(m_hResources, id, text, sizeof text))
        return CString();
    return CString(text);
}

// Nothing of COM, Winsock or the network is started here; the flags stay false until Initialize
// succeeds with each part, so the destructor undoes only what was really started.
CServerConnection::CServerConnection(const CSystemInfo& system, const CLoginData& login, CLauncherState& launcher)
    : m_pRas(new CRAS),
      m_pBean(nullptr),
      m_hrError(0),
      m_bDialed(0),
      m_bLoggedIn(0),
      m_bInitialized(0),
      m_system(system),
      m_login(login),
      m_bstrContextID(nullptr),
      m_bstrSuffix(nullptr),
      m_bstrClientCode(nullptr),
      m_errors(),
      m_nErrors(0),
      m_launcher(launcher),
      m_bComStarted(false),
      m_bWinsockStarted(false),
      m_bCertificateVerdict(false)
{
}

// The order matters: the worker ends first, so that it has left COM before the bean goes, and the
// bean is released before CoUninitialize. A worker abandoned during a call was already detached
// and is not waited for.
CServerConnection::~CServerConnection()
{
    m_pumped.End();
    // The pending paths name files that must not outlive the object; an empty path means there is
    // nothing to delete.
    if (!m_strPendingCert.IsEmpty())
        DeleteFileA(m_strPendingCert);
    if (!m_strPendingStamp.IsEmpty())
        DeleteFileA(m_strPendingStamp);
    if (m_pBean)
        m_pBean->Release();
    delete m_pRas;
    SysFreeString(m_bstrContextID);
    SysFreeString(m_bstrSuffix);
    SysFreeString(m_bstrClientCode);
    if (m_bWinsockStarted)
        WSACleanup();
    if (m_bComStarted)
        CoUninitialize();
}

// Keeps the text for the user and logs it as well. Places that assign m_strErrorText directly do
// so when the log has its own, more detailed line or needs none.
void CServerConnection::SetError(LPCSTR text)
{
    m_strErrorText = text;
    m_launcher.LogText(m_strErrorText);
}

// The arguments go through a C variable argument list, so each must match its format exactly:
// callers cast a CString to LPCSTR and an HRESULT to unsigned long for %lx.
void CServerConnection::SetErrorF(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    m_strErrorText.FormatV(format, args);
    va_end(args);
    m_launcher.LogText(m_strErrorText);
}

// May be called again: COM and Winsock are started once per object, while the bean is made anew
// each time. The result is that of the bean; a failed Winsock start only leaves its flag false, so
// that WSACleanup is not called for it.
int CServerConnection::Initialize()
{
    m_bInitialized = 0;
    m_strErrorText.Empty();
    if (!m_bComStarted) {
        // S_FALSE, given when the thread already has COM, also counts as success and also needs
        // its CoUninitialize, so the flag is set for both.
        const HRESULT hr = CoInitialize(nullptr);
        if (FAILED(hr)) {
            SetErrorF("Could not initialize COM libraries, hr= %lx", static_cast<unsigned long>(hr));
            return 0;
        }
        m_bComStarted = true;
    }
    // No DCOM is used; a process whose security is set already (a second
    // connection) keeps it.
    const HRESULT hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_NONE,
                                            RPC_C_IMP_LEVEL_ANONYMOUS, nullptr, EOAC_NONE, nullptr);
    if (FAILED(hr) && hr != RPC_E_TOO_LATE) {
        SetErrorF("Could not set COM security level, hr= %lx", static_cast<unsigned long>(hr));
        return 0;
    }
    if (!m_bWinsockStarted) {
        WSADATA wsa;
        m_bWinsockStarted = WSAStartup(MAKEWORD(1, 1), &wsa) == 0;
    }
    if (CreateLDAPBean())
        m_bInitialized = 1;
    return m_bInitialized;
}

// Used twice on the way to a secure login: by Initialize, and by Login to replace the bean that
// served the anonymous session. The old bean goes first, so whatever was set on it is lost and
// after a failure there is none at all.
int CServerConnection::CreateLDAPBean()
{
    m_launcher.LogText("Creating LDAP Bean object");
    if (m_pBean) {
        m_pBean->Release();
        m_pBean = nullptr;
    }
    bool classFound = false;
    HRESULT hr;
    try {
        hr =
            conn::CreateComponent(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean, reinterpret_cast<void**>(&m_pBean), &classFound);
    } catch (...) {
        m_launcher.LogText("Exception occurred while creating LDAP Bean object");
        return 0;
    }
    // classFound tells a component that is not registered from one that is registered but could
    // not be created; it is tested before hr so that the user gets the more exact text.
    if (!classFound) {
        SetError("Could not retrieve LDAP COM class ID");
        return 0;
    }
    // The pointer is cleared even after a failed creation, because LogLdapError and the destructor
    // take a non-null m_pBean as one they may use.
    if (FAILED(hr) || !m_pBean) {
        m_pBean = nullptr;
        SetError("Could not create LDAP COM object. Please re-install Flowsmith.");
        return 0;
    }
    m_launcher.LogText("Created LDAP Bean object");
    return 1;
}

// Only connection type 2 dials; any other type counts as connected at once. Login and Logout both
// ask for m_bDialed, so this must have succeeded before them whatever the type.
int CServerConnection::DialUp()
{
    m_hrError = 0;
    m_strErrorText.Empty();
    if (m_bDialed)
        return 1;
    if (m_system.m_nConnectionType == 2) {
        m_launcher.LogText("Starting PPP connection...");
        if (!m_pRas->Initialize() ||
            !m_pRas->Dial(m_system.m_strPhonebookEntry, m_system.m_strDialupUserName, m_system.m_strDialupPassword)) {
            CString text;
            text.Format(m_launcher.GetString(IDS_ERROR_FORMAT), m_pRas->GetLatestErrorText());
            SetError(text);
            const DWORD code = m_pRas->GetRetCode();
            // A RAS code becomes a Win32 HRESULT from its low 16 bits: 691 is 0x2B3 and gives
            // 0x800702B3. A code of 0 stays 0, so callers learn of the failure from the return
            // value and not from m_hrError.
            m_hrError = code > 0 ? static_cast<HRESULT>(0x80070000u | (code & 0xFFFFu)) : static_cast<HRESULT>(code);
            return 0;
        }
    }
    m_bDialed = 1;
    return 1;
}

// Encodes in place and replaces text only on success; every failure leaves it as it was. The
// encoder is called directly on this thread, not through m_pumped.
int CServerConnection::EncodePassword(CString& text)
{
    conn::ComRef<IVxPwdEncoder> encoder;
    bool classFound = false;
    HRESULT hr;
    try {
        hr = conn::CreateComponent(VX_PROGID_PWDENCODER, IID_IVxPwdEncoder, encoder.Out(), &classFound);
    } catch (...) {
        m_launcher.LogText("COM threw exception creating Password COM object");
        return 0;
    }
    if (!classFound) {
        SetError("Could not retrieve Password COM class ID. Please re-install Flowsmith.");
        return 0;
    }
    if (FAILED(hr) || !encoder.Get()) {
        SetError("Could not create Password COM object. Please re-install Flowsmith.");
        return 0;
    }
    conn::Bstr plain(text), encoded;
    hr = encoder->Encode(plain, encoded.Out());
    if (FAILED(hr)) {
        SetErrorF("Password encoding failed, hr = %lx.", static_cast<unsigned long>(hr));
        return 0;
    }
    text = conn::Narrow(encoded);
    m_launcher.LogText("Password successfully encoded!");
    return 1;
}

// Asks the AOS server for the directory suffix that the logins, the searches and the entry name of
// a password change are built on. Both server calls are pumped, so either may throw CallAbandoned.
int CServerConnection::GetLdapSuffix()
{
    conn::ComRef<IVxConfigWizard> client;
    bool classFound = false;
    HRESULT hr = conn::CreateComponent(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard, client.Out(), &classFound);
    if (FAILED(hr) || !client.Get()) {
        SetErrorF("CAOS::GetLdapSuffix - config wiz client could not be instantiated, hr=%lx\n",
                  static_cast<unsigned long>(hr));
        return 0;
    }
    // Made once as the text "32" and kept until the destructor; later calls reuse it.
    if (!m_bstrClientCode) {
        CString code;
        code.Format("%d", static_cast<int>(kClientCode));
        m_bstrClientCode = conn::Bstr(code).Detach();
    }
    conn::Bstr empty(""), address(m_system.m_strServerAddress), clientCode = conn::Bstr::Copy(m_bstrClientCode);
    conn::ComRef<IVxConfigWizard> c(client.Get());
    hr = m_pumped([c, empty, clientCode, address] { return c->Connect(empty, clientCode, address); });
    if (FAILED(hr)) {
        LogAosError("CAOS::GetLdapSuffix");
        m_strErrorText = WithAosWait("Could not connect to AOS server.");
        m_launcher.LogText("CAOS::GetLdapSuffix - config wiz client failed to connect to server");
        return 0;
    }
    // Freed and set to null before the pumped call: should that call throw CallAbandoned, the
    // destructor finds null and does not free the old string twice.
    SysFreeString(m_bstrSuffix);
    m_bstrSuffix = nullptr;
    // The worker writes its answer into a holder that the call shares, not into a local or a
    // member, because an abandoned call may still write after this function has gone. Detach then
    // hands the string to the member.
    auto suffix = std::make_shared<conn::Bstr>();
    hr = m_pumped([c, suffix] { return c->GetLdapSuffix(suffix->Out()); });
    m_bstrSuffix = suffix->Detach();
    // A call that succeeds but brings no suffix counts as a failure, since nothing after it can
    // work without one.
    if (FAILED(hr) || !m_bstrSuffix) {
        LogAosError("CAOS::GetLdapSuffix");
        SetError(WithAosWait("Failed to retrieve LDAP suffix.  Check log file."));
        return 0;
    }
    return 1;
}

// The call captures copies of all its strings, so it can outlive this object's members when
// abandoned. Results stay in the bean and are fetched with NextLine, before another search
// replaces them. A null context is used while only the anonymous session exists.
int CServerConnection::Search(const CString& filter, LPCSTR attributes, BSTR context)
{
    conn::Bstr f(filter), a(attributes), suffix = conn::Bstr::Copy(m_bstrSuffix), ctx = conn::Bstr::Copy(context);
    conn::ComRef<IVxLDAPBean> bean(m_pBean);
    return SUCCEEDED(
        m_pumped([bean, suffix, f, a, ctx] { return bean->Search(suffix, 2, f, a, 0, nullptr, 0, ctx); }));
}

// Returns -1 on failure, 0 when there are no more lines and 1 with a line; *line is written only
// for 1. It runs on the calling thread, which is allowed because Search returns only after the
// worker has finished with the bean.
int CServerConnection::NextLine(CString* line)
{
    conn::Bstr got;
    if (FAILED(m_pBean->GetNext(got.Out())))
        return -1;
    // A null string marks the end. An empty one that is not null is still a line, so callers that
    // need content test for it themselves.
    if (!static_cast<BSTR>(got))
        return 0;
    *line = conn::Narrow(got);
    return 1;
}

// Takes the first line found and ignores others. A location "Main" is searched as
// (&(locationname=Main)(objectclass=NETWLOCATION)). Failures are only logged here; Login words the
// message for the user, adding the time-out text if there was one.
int CServerConnection::QueryLocationID()
{
    m_launcher.LogText("CServerConnection::QueryLocationID");
    CString filter;
    filter.Format("(&(%s=%s)(objectclass=%s))", "locationname",
                  ldaptext::EscapeFilterValue(static_cast<LPCSTR>(m_login.m_strLocation)).c_str(), "NETWLOCATION");
    if (!Search(filter, "locationid", nullptr)) {
        LogLdapError(nullptr);
        return 0;
    }
    CString line;
    const int next = NextLine(&line);
    if (next < 0) {
        LogLdapError(nullptr);
        m_launcher.LogText("Could not getNext for location IDs.");
        return 0;
    }
    if (next == 0) {
        m_launcher.LogText("No location ID returned from LDAP search");
        return 0;
    }
    // The limit leaves room for the terminator: 31 characters pass, 32 are refused rather than
    // cut, as a cut id would name another location.
    if (line.IsEmpty() || static_cast<size_t>(line.GetLength()) > kLocationIdLimit) {
        m_launcher.LogText("The location ID returned from LDAP search is empty or too long");
        return 0;
    }
    m_strLocationID = line;
    return 1;
}

// Needs the context id of the real login, so it can run only after that has succeeded. A failed
// search, no entry and no matching value all return 0, so that any doubt ends in access denied.
int CServerConnection::IsSpecialAdministrator(const CString& mailboxId)
{
    // The log line keeps the spelling that readers of existing logs search for.
    m_launcher.LogText("CServerConnection::IsSpecialAdminstrator");
    CString filter;
    filter.Format("(&(objectclass=%s)(%s=%s))", "VXMSPECIALUSER", "specialuserid",
                  ldaptext::EscapeFilterValue(static_cast<LPCSTR>(mailboxId)).c_str());
    if (!Search(filter, "vxmappid", m_bstrContextID)) {
        LogLdapError(nullptr);
        return 0;
    }
    CString line;
    const int next = NextLine(&line);
    if (next < 0) {
        LogLdapError(nullptr);
        m_launcher.LogText("Could not getNext for special user data.");
        return 0;
    }
    if (next == 0) {
        CString text;
        text.Format("The mailbox: %s does not have special admin priviledges",
                    static_cast<LPCSTR>(m_login.m_strUserId));
        m_launcher.LogText(text);
        return 0;
    }
    // Whole values are compared, not parts. In "3~{mv}~32" the first value "3" does not match,
    // start moves from 0 to 7 and "32" does; a value "132" would not match.
    const std::string values = static_cast<LPCSTR>(line), separator = "~{mv}~";
    const std::string code = std::to_string(kClientCode);
    for (size_t start = 0;;) {
        const size_t end = values.find(separator, start);
        if (values.substr(start, end == std::string::npos ? std::string::npos : end - start) == code)
            return 1;
        if (end == std::string::npos)
            return 0;
        start = end + separator.size();
    }
}

// Runs in the anonymous session, after m_strLocationID is set, because a mailbox number is looked
// up together with its location. Both outputs are written only when 1 is returned; a user without
// an entry is told that access is denied.
int CServerConnection::CheckUser(int* isAdministrator, CString* mailboxId)
{
    CString filter;
    filter.Format("(&(%s=%s)(%s=%s)(objectclass=%s))", "usermailboxnum",
                  ldaptext::EscapeFilterValue(static_cast<LPCSTR>(m_login.m_strUserId)).c_str(), "locationid",
                  ldaptext::EscapeFilterValue(static_cast<LPCSTR>(m_strLocationID)).c_str(), "VOXHAVENUSER");
    CString attributes;
    attributes.Format("%s,%s", "isadministrator", "mailboxid");
    if (!Search(filter, attributes, nullptr)) {
        LogLdapError(nullptr);
        SetError(WithWait("Could not check user's administration priviledges."));
        return 0;
    }
    CString line;
    const int next = NextLine(&line);
    if (next < 0) {
        m_launcher.LogText("UserMailbox search could not getNext results.");
        SetError("Could not check user's administration priviledges.");
        return 0;
    }
    if (next == 0) {
        SetErrorF("Access Denied for User: %s", static_cast<LPCSTR>(m_login.m_strUserId));
        return 0;
    }
    // The values come in the order the attributes were asked for. "1~{value}~4711" gives 1 and
    // "4711". Without the separator the whole line is the flag and the mailbox id is empty; a flag
    // that is not a number reads as 0, not an administrator.
    const std::string text = static_cast<LPCSTR>(line), separator = "~{value}~";
    const size_t at = text.find(separator);
    *isAdministrator = std::atoi(text.substr(0, at).c_str());
    *mailboxId = at == std::string::npos ? "" : text.substr(at + separator.size()).c_str();
    return 1;
}

// Returns 1 when the value was read, 0 when the registry has none and -1 when the resources name
// no key. Login stops only on 0; with -1 the text keeps what the caller put in it.
int CServerConnection::ReadDataKey(LPCSTR value, CString* text)
{
    const CString key = m_launcher.GetString(IDS_DATA_KEY);
    if (key.IsEmpty())
        return -1;
    CRegistryKey registry(HKEY_LOCAL_MACHINE, key, KEY_READ);
    return registry.getStringValue(value, *text) ? 1 : 0;
}

// Repeats the login until it succeeds or an error leaves nothing to try. Two things earn another
// turn: a password changed after it expired, and one fresh check of the certificate. The known
// answers about the account and the time-out are tested before the certificate, so that they cause
// no needless retry.
int CServerConnection::RealLogin(const CString& certPath)
{
    m_launcher.LogText("Start actual login.");
    // Cleared only by the certificate retry. A turn after a password change leaves it set, so the
    // login with the new password still has its one certificate check.
    bool firstAttempt = true;
    for (;;) {
        // Built anew on each turn, because ChangePassword replaces m_login.m_strPassword and the
        // next attempt must send the new one.
        conn::Bstr address(m_system.m_strServerAddress), cert(certPath), user(m_login.m_strUserId),
            location(m_strLocationID), password(m_login.m_strPassword);
        conn::ComRef<IVxLDAPBean> bean(m_pBean);
        const conn::Bstr suffix = conn::Bstr::Copy(m_bstrSuffix);
        const long sslPort = m_system.m_nSSLPort;
        const HRESULT hr = m_pumped([bean, address, sslPort, cert, suffix, user, location, password] {
            return bean->Login(1, address, kDirectoryPlainPort, sslPort, cert, suffix, user, location, password,
                               nullptr);
        });
        if (SUCCEEDED(hr))
            return 1;
        LogLdapError(nullptr);
        if (IsLastError(kCodePasswordExpired)) {
            SysFreeString(m_bstrContextID);
            m_bstrContextID = nullptr;
            // The refused login still leaves a session, and ChangePassword needs its context id to
            // find and modify the user's entry. The old id is freed first because the call
            // overwrites the pointer.
            m_pBean->GetContextID(&m_bstrContextID);
            if (!ChangePassword()) {
                // The session of the refused login serves only a password
                // change: it ends with the change.
                if (m_bstrContextID)
                    PumpedLogout();
                SysFreeString(m_bstrContextID);
                m_bstrContextID = nullptr;
                return 0;
            }
            // The change ends with SSL off below level 1; the login with the
            // new password is as secure as the refused one was.
            if (m_system.m_nSSLLevel > 0)
                m_pBean->SetSSL(1);
            m_launcher.LogText("Re-encoding password.");
            // The launcher keeps the encoded form, while m_login keeps the one that is sent here.
            // The new password is copied first and then encoded in place, and a failure to encode
            // ends the login although the password has already changed.
            m_launcher.m_strPassword = m_login.m_strPassword;
            if (!EncodePassword(m_launcher.m_strPassword))
                return 0;
            continue;
        }
        if (IsLastError(kCodeDisabled)) {
            SetError("Login Failed.  Please contact your administrator.");
            return 0;
        }
        if (IsLastError(kCodeWrongCredentials)) {
            SetError("Login Failed.  The user ID, password or location is not correct.");
            return 0;
        }
        // A server that did not answer in time refused no certificate: its
        // limit is not waited for a second time.
        if (IsLastError(kCodeTimedOut)) {
            SetError(WithWait(m_system.m_nSSLLevel > 0 ? "SSL connection could not be established."
                                                        : "Login Failed."));
            return 0;
        }
        // An error not explained so far may come from an outdated certificate, so it is checked
        // once more with TRUE. Only a failed check that reached a verdict stops here, leaving its
        // own text; otherwise the login is tried a second time.
        if (m_system.m_nSSLLevel > 0 && firstAttempt) {
            firstAttempt = false;
            if (!CheckSSLCertificate(m_system.m_strName, TRUE) && m_bCertificateVerdict)
                return 0;
            continue;
        }
        // No retry is left: a known refusal of the secure connection gets its own sentence,
        // anything else the general one.
        if (!SetSslRefusal())
            SetError("Login Failed.  Please check log file and try again.");
        return 0;
    }
}

// Joins the time-out entry's text2 to the message: "Login Failed." with a text2 of "no answer"
// becomes "Login Failed: no answer." Without such an entry the text comes back unchanged. It reads
// what the latest LogLdapError kept, so that must have run for the failure being reported.
CString CServerConnection::WithWait(LPCSTR text) const
{
    for (int i = 0; i < m_nErrors; ++i) {
        if (m_errors[i].code != kCodeTimedOut)
            continue;
        std::string full = text;
        if (!full.empty() && full.back() == '.')
            full.pop_back();
        full += std::string(": ") + m_errors[i].text2 + ".";
        return CString(full.c_str());
    }
    return CString(text);
}

// The order of the table decides when several of its codes were kept, not the order of the errors.
// Returns 0 and leaves the error text alone when none matches.
int CServerConnection::SetSslRefusal()
{
    for (const SslRefusalText& refusal : kSslRefusals) {
        if (IsLastError(refusal.code)) {
            SetErrorF("SSL connection could not be established: %s", refusal.text);
            return 1;
        }
    }
    return 0;
}

// Needs Initialize and DialUp first; a second call after success returns 1 at once. m_bLoggedIn is
// set only when every step has passed. Any pumped step may also leave by CallAbandoned, so the
// members must be fit for the destructor at each of those points.
int CServerConnection::Login()
{
    m_launcher.LogText("CServerConnection::Login");
    m_hrError = 0;
    m_strErrorText.Empty();
    if (!m_bInitialized) {
        m_strErrorText = "Initialization is incomplete.";
        return 0;
    }
    if (m_bLoggedIn)
        return 1;
    if (!m_bDialed) {
        m_strErrorText = m_launcher.GetString(IDS_NOT_CONNECTED);
        m_hrError = E_FAIL;
        return 0;
    }
    // Checked before anything is sent, so that a mistyped user ID costs no wait for the servers.
    if (!conn::IsMailboxNumber(m_login.m_strUserId)) {
        SetError("The user ID must be a mailbox number.");
        return 0;
    }
    m_launcher.LogText("Get LDAP suffix");
    if (!GetLdapSuffix())
        return 0;

    m_launcher.LogText("Start anonymous login.");
    {
        // This session carries no user, password or certificate and serves only to look up the
        // location and the user's entry.
        conn::Bstr address(m_system.m_strServerAddress), empty(""), two("2");
        conn::ComRef<IVxLDAPBean> bean(m_pBean);
        const conn::Bstr suffix = conn::Bstr::Copy(m_bstrSuffix);
        if (FAILED(m_pumped([bean, address, empty, suffix, two] {
                return bean->Login(1, address, kDirectoryPlainPort, kAnonymousSslPort, empty, suffix, empty, two,
                                   empty, nullptr);
            }))) {
            LogLdapError(nullptr);
            CString text;
            text.Format("Could not connect to  LDAP server %s at %s", static_cast<LPCSTR>(m_system.m_strName),
                        static_cast<LPCSTR>(m_system.m_strServerAddress));
            SetError(WithWait(text));
            return 0;
        }
    }

    if (m_login.m_strLocation.IsEmpty()) {
        // No location typed means the same id "2" that the anonymous login was given, and no
        // search is made.
        m_strLocationID = "2";
    } else {
        m_launcher.LogText("Retrieve location ID.");
        if (!QueryLocationID()) {
            CString text;
            text.Format("Could not determine a location ID from Location: %s.",
                        static_cast<LPCSTR>(m_login.m_strLocation));
            SetError(WithWait(text));
            return 0;
        }
    }

    int isAdministrator = 0;
    CString mailboxId;
    if (!CheckUser(&isAdministrator, &mailboxId))
        return 0;

    CString certPath;
    if (m_system.m_nSSLLevel > 0) {
        m_launcher.LogText("Checking for SSL Certificate.");
        // A check that reached a verdict has set its own text, which is kept; without one the user
        // gets the general sentence below.
        if (!CheckSSLCertificate(m_system.m_strName, FALSE)) {
            if (!m_bCertificateVerdict)
                m_strErrorText = "SSL connection could not be established.";
            return 0;
        }
        if (ReadDataKey("bindir", &certPath) == 0) {
            m_launcher.LogText("CServerConnection::Login bindir registry entry not found!");
            m_strErrorText = "The certificate folder (bindir) is not set up.";
            return 0;
        }
        // The secure login starts on a new bean. The certificate's name and SSL must be set after
        // this line, as settings made on the old bean would go with it.
        if (!CreateLDAPBean())
            return 0;
        // The certificate installed for this system is the one the server
        // must present; another installed for another system does not do.
        conn::Bstr certName(m_system.m_strName);
        const HRESULT named = m_pBean->SetCertificateName(certName);
        if (FAILED(named)) {
            SetErrorF("The directory component does not take the certificate's name, hr=%lx",
                      static_cast<unsigned long>(named));
            // The line above put the exact result into the log; the user is shown this plainer
            // sentence in its place.
            m_strErrorText = "SSL connection could not be established.";
            return 0;
        }
        m_pBean->SetSSL(1);
    }

    if (!RealLogin(certPath))
        return 0;

    // Only level 1 leaves SSL on for the rest of the session. At level 2, for example, the login
    // itself ran with SSL and it is turned off here.
    if (m_system.m_nSSLLevel != 1)
        m_pBean->SetSSL(0);

    m_launcher.LogText("Successful login for user.");
    // An id may still be here from the session of an expired password; it is freed before
    // GetContextID overwrites the pointer.
    SysFreeString(m_bstrContextID);
    m_bstrContextID = nullptr;
    const HRESULT hr = m_pBean->GetContextID(&m_bstrContextID);
    if (FAILED(hr) || !m_bstrContextID) {
        LogLdapError(nullptr);
        SetErrorF("Could not retrieve LDAP context ID, hr=%lx", static_cast<unsigned long>(hr));
        return 0;
    }
    m_launcher.LogText("Retrieved context ID.");

    // The special user search is skipped for an administrator. It comes this late because it needs
    // the context id, so a user refused here already has a session, which is ended before
    // returning.
    if (isAdministrator == 0 && !IsSpecialAdministrator(mailboxId)) {
        SetErrorF("Access Denied for User: %s", static_cast<LPCSTR>(m_login.m_strUserId));
        PumpedLogout();
        SysFreeString(m_bstrContextID);
        m_bstrContextID = nullptr;
        return 0;
    }
    m_bLoggedIn = 1;
    return 1;
}

// Clears the flag only; the directory is not told and the context id stays. EndSession is what
// ends the session at the server, and it does nothing once this flag is cleared.
int CServerConnection::Logout()
{
    m_launcher.LogText("CServerConnection::Logout");
    m_strErrorText.Empty();
    m_hrError = 0;
    if (!m_bLoggedIn)
        return 1;
    if (!m_bDialed) {
        m_strErrorText = m_launcher.GetString(IDS_NOT_CONNECTED);
        m_hrError = E_FAIL;
        return 0;
    }
    m_bLoggedIn = 0;
    return 1;
}

// The call gets its own copy of the context id, because callers free the member right afterwards
// and an abandoned worker may still be using it. Like every pumped call it may throw
// CallAbandoned.
HRESULT CServerConnection::PumpedLogout()
{
    conn::ComRef<IVxLDAPBean> bean(m_pBean);
    const conn::Bstr ctx = conn::Bstr::Copy(m_bstrContextID);
    return m_pumped([bean, ctx] { return bean->Logout(ctx); });
}

// The check keeps the log to one line however often the user asks. This only sets the mark: the
// pumped call that is waiting sees it and throws CallAbandoned from its own place in the sequence.
void CServerConnection::Abandon()
{
    if (m_pumped.Abandoned())
        return;
    m_launcher.LogText("The login was abandoned by the user.");
    m_pumped.Abandon();
}

// The id and the flag are dropped even when the logout fails, so a second call finds nothing to
// end and returns 1 without asking the server again.
int CServerConnection::EndSession()
{
    if (!m_bLoggedIn || !m_bstrContextID)
        return 1;
    const HRESULT hr = PumpedLogout();
    SysFreeString(m_bstrContextID);
    m_bstrContextID = nullptr;
    m_bLoggedIn = 0;
    if (FAILED(hr)) {
        LogLdapError(nullptr);
        m_launcher.LogText("The unused session could not be ended.");
        return 0;
    }
    m_launcher.LogText("The unused session was ended.");
    return 1;
}

// Each turn shows the dialog, finds the user's entry and tries to modify it; only a refusal the
// user can mend by choosing another password leads to a new turn. It works in the session whose
// context id RealLogin fetched, and returns 1 with m_login holding the new password.
int CServerConnection::ChangePassword()
{
    CString userName;
    const CString oldPassword = m_login.m_strPassword;
    // A shared icon, which must not be destroyed; if it cannot be loaded, the dialog takes null
    // and shows none.
    const HICON icon = LoadIconA(m_launcher.Resources(), MAKEINTRESOURCEA(IDI_LAUNCHER));
    bool attempted = false;
    for (;;) {
        CPwdChgDialog dialog(oldPassword, icon);
        if (dialog.DoModal() != IDOK) {
            // A refused attempt leaves its own text; a cancel before any
            // attempt says that nothing changed.
            if (!attempted)
                SetError("The password was not changed.");
            break;
        }
        const CString fresh = dialog.GetNewPassword();
        CString filter;
        filter.Format("(&(%s=%s)(%s=%s)(objectclass=%s))", "locationid",
                      ldaptext::EscapeFilterValue(static_cast<LPCSTR>(m_strLocationID)).c_str(), "usermailboxnum",
                      ldaptext::EscapeFilterValue(static_cast<LPCSTR>(m_login.m_strUserId)).c_str(), "VOXHAVENUSER");
        // Without the user's entry there is nothing to change: the change
        // stops rather than write to an entry named by nothing.
        if (!Search(filter, "userid", m_bstrContextID)) {
            LogLdapError(nullptr);
            SetError("The password could not be changed.");
            m_launcher.LogText("Could not search for the User ID.");
            break;
        }
        CString line;
        const int next = NextLine(&line);
        if (next < 0) {
            m_launcher.LogText("Could not getNext for User ID search.");
            SetError("The password could not be changed.");
            return 0;
        }
        // When no line comes, userName keeps its value: empty on the first turn, which stops
        // below, or the name found on an earlier turn.
        if (next > 0)
            userName = line;
        if (userName.IsEmpty()) {
            m_launcher.LogText("No User ID returned from LDAP search");
            SetError("The password could not be changed.");
            break;
        }
        CString values, entry;
        // The new password comes first and the old one second: new 1234 and old 9876 give
        // "usermailboxpsswd~{value}~1234~{mv}~9876". The dialog lets only digits through for the
        // new one, so it cannot contain a separator.
        values.Format("%s~{value}~%s~{mv}~%s", "usermailboxpsswd", static_cast<LPCSTR>(fresh),
                      static_cast<LPCSTR>(oldPassword));
        // Only the user's name is escaped, by the rules for names and not those for filters; the
        // suffix is already a name of several parts, whose commas must stay as they are.
        entry.Format("%s=%s,%s", "userid", ldaptext::EscapeDnValue(static_cast<LPCSTR>(userName)).c_str(),
                     static_cast<LPCSTR>(conn::Narrow(m_bstrSuffix)));
        // The modify carries both passwords, so with SSL set up it is switched on just before.
        if (m_system.m_nSSLLevel > 0)
            m_pBean->SetSSL(1);
        attempted = true;
        conn::Bstr dn(entry), list(values);
        conn::ComRef<IVxLDAPBean> bean(m_pBean);
        const conn::Bstr ctx = conn::Bstr::Copy(m_bstrContextID);
        if (SUCCEEDED(m_pumped([bean, dn, list, ctx] { return bean->Modify(dn, list, ctx); }))) {
            if (m_system.m_nSSLLevel != 1)
                m_pBean->SetSSL(0);
            m_login.m_strPassword = fresh;
            m_launcher.LogText("The user password was changed.");
            return 1;
        }
        SetError("The password could not be changed.");
        m_launcher.LogText("Could not modify user password..");
        // Refills the kept errors from the modify; the tests below would otherwise still see those
        // of the refused login. The text set above stays, as this call does not touch it.
        LogLdapError("Change Password");
        // Stays null for every code not named here, which ends the loop. Three codes share the
        // text about trivial passwords, and if several were kept the first test that matches
        // decides.
        LPCSTR retry = nullptr;
        if (IsLastError(54742))
            retry = "A previous password cannot be re-used.  Please try again.";
        else if (IsLastError(54740))
            retry = "The new password was not long enough for this server.  Please try again.";
        else if (IsLastError(54736) || IsLastError(54737) || IsLastError(54738))
            retry = "A trivial password was entered.  Please try again.";
        if (!retry)
            break;
        MessageBoxA(nullptr, retry, "Password Change", MB_OK | MB_ICONWARNING);
    }
    if (m_system.m_nSSLLevel != 1)
        m_pBean->SetSSL(0);
    return 0;
}

// Copies the bean's errors into m_errors, where IsLastError, WithWait and SetSslRefusal read them.
// It belongs directly after the failed call, before the bean is used again. The count is reset
// first, so that when nothing can be read no code of an earlier failure matches.
void CServerConnection::LogLdapError(LPCSTR lpszModule)
{
    m_nErrors = 0;
    conn::ComRef<IVxErrorCollection> errors;
    if (!m_pBean || FAILED(m_pBean->GetLastError(reinterpret_cast<IVxErrorCollection**>(errors.Out()))) ||
        !errors.Get())
        return;
    long count = 0;
    if (FAILED(errors->get_Count(&count)))
        return;
    // At most kMaxErrors entries are kept, and those beyond are not logged either. An entry that
    // cannot be fetched is skipped without using up a place.
    for (long i = 0; i < count && m_nErrors < kMaxErrors; ++i) {
        conn::ComRef<IVxErrorEntry> entry;
        if (FAILED(errors->Item(i, reinterpret_cast<IVxErrorEntry**>(entry.Out()))) || !entry.Get())
            continue;
        LdapErrorEntry& kept = m_errors[m_nErrors++];
        // The results of the getters are not tested, so both numbers start from 0 rather than from
        // what an earlier error left in this place.
        kept.code = 0;
        kept.level = 0;
        entry->get_Code(&kept.code);
        entry->get_Level(&kept.level);
        conn::Bstr attribute, text1, text2;
        entry->get_Attribute(attribute.Out());
        entry->get_Text1(text1.Out());
        entry->get_Text2(text2.Out());
        CopyCut(kept.attribute, sizeof kept.attribute, conn::Narrow(attribute));
        CopyCut(kept.text1, sizeof kept.text1, conn::Narrow(text1));
        CopyCut(kept.text2, sizeof kept.text2, conn::Narrow(text2));
        CString line;
        if (lpszModule)
            line.Format("Module: %s Code: %ld, Level:%ld, Attribute:%s, Text1:%s, Text2:%s.", lpszModule, kept.code,
                        kept.level, kept.attribute, kept.text1, kept.text2);
        else
            line.Format("LDAP COM Error: Code: %ld, Level:%ld, Attribute:%s, Text1:%s, Text2:%s.", kept.code,
                        kept.level, kept.attribute, kept.text1, kept.text2);
        m_launcher.LogText(line);
    }
}

// Does for the AOS server what WithWait does for the directory, from the text LogAosError kept:
// with "no answer" the message becomes "Could not connect to AOS server: no answer."
CString CServerConnection::WithAosWait(LPCSTR text) const
{
    if (m_strAosTimeout.IsEmpty())
        return CString(text);
    std::string full = text;
    if (!full.empty() && full.back() == '.')
        full.pop_back();
    return CString((full + ": " + static_cast<LPCSTR>(m_strAosTimeout) + ".").c_str());
}

// Reads the COM error information that m_pumped brought back from the worker to this thread.
// GetErrorInfo also clears it, so it can be read once per failure, right after the failed call.
// The old time-out text goes first, so that an early return leaves none.
void CServerConnection::LogAosError(LPCSTR lpszModule)
{
    m_strAosTimeout.Empty();
    conn::ComRef<IErrorInfo> info;
    if (GetErrorInfo(0, reinterpret_cast<IErrorInfo**>(info.Out())) != S_OK || !info.Get())
        return;
    conn::Bstr description;
    if (FAILED(info->GetDescription(description.Out())) || !static_cast<BSTR>(description))
        return;
    const std::string text = static_cast<LPCSTR>(conn::Narrow(description));
    // The description is split at the first '#': "85#Timeout: no answer" gives code "85" and rest
    // "Timeout: no answer", of which "no answer" is kept below. Without a '#' the whole text
    // serves as both, and no time-out is recognized.
    const size_t hash = text.find('#');
    const std::string code = hash == std::string::npos ? text : text.substr(0, hash);
    const std::string rest = hash == std::string::npos ? text : text.substr(hash + 1);
    CString line;
    line.Format("Module: %s Code: %s, Text:%s\n", lpszModule, code.c_str(), rest.c_str());
    m_launcher.LogText(line);
    const std::string timeout = "Timeout: ";
    if (code == std::to_string(kCodeTimedOut) && rest.compare(0, timeout.size(), timeout) == 0)
        m_strAosTimeout = rest.substr(timeout.size()).c_str();
}

// Looks through all the kept entries, not just the final one. Several codes can therefore be true
// at once, and the order in which a caller asks decides which one it acts on.
int CServerConnection::IsLastError(long code) const
{
    for (int i = 0; i < m_nErrors; ++i)
        if (m_errors[i].code == code)
            return 1;
    return 0;
}
