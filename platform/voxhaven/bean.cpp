// "Voxhaven.LDAPBean": reads the directory itself, as the reader identity of
// the server's mapping, and hands logins, writes and locks to the server's
// daemon, which alone writes. Every call but GetNext, GetLastError and SetSSL
// checks that its context id is this bean's session; an anonymous login has
// none and searches with context none only.
#include "comobject.h"
#include "daemon.h"
#include "errors.h"
#include "netwait.h"
#include "qvhandle.h"
#include "sessionhash.h"
#include "settings.h"
#include "tlsrelay.h"

#include <windows.h>
#include <winldap.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace vx {

namespace {

// Codes of the bean's own refusals; the directory's and the server's codes
// pass as they are.
constexpr long kRefused = 1;
constexpr long kPasswordExpired = 54734;

const wchar_t kValueSeparator[] = L"~{value}~";

// A directory connection, unbound when its owner goes.
struct LdapConnectionTraits {
    static LDAP* Invalid() noexcept { return nullptr; }
    static void Close(LDAP* ld) noexcept { ldap_unbind(ld); }
};
using LdapConnection = QvScopedHandle<LDAP*, LdapConnectionTraits>;

const wchar_t kMultiSeparator[] = L"~{mv}~";

// A context id is letters, digits, ".", "_" and "-", at most 64: it travels
// on launch lines that are split at blanks and colons.
bool PlainContextId(const std::string& id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}

std::wstring WideOf(const std::string& ansi) {
    BSTR b = NewBstr(ansi);
    std::wstring w = Wide(b);
    SysFreeString(b);
    return w;
}

std::string AnsiOf(const std::wstring& wide) {
    BSTR b = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    std::string s = Ansi(b);
    SysFreeString(b);
    return s;
}

// The attribute names of a list "a~{value}~v~{attrib}~b~{value}~w", for the
// trace: values may be secrets.
std::string ListNames(const std::string& list) {
    std::string names;
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find("~{attrib}~", at);
        const std::string item = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t v = item.find("~{value}~");
        if (!names.empty())
            names += ",";
        names += item.substr(0, v);
        if (end == std::string::npos)
            break;
        at = end + 10;
    }
    return names;
}

// The directory gives an alias under the attribute's first name.
const wchar_t* AliasOf(const std::wstring& name) {
    return _wcsicmp(name.c_str(), L"userid") == 0 ? L"uid" : nullptr;
}

// What BindWithin gives when the relay could not learn the LDAP client's
// socket, so carries nothing: no code of the directory's.
constexpr ULONG kUncheckedClient = 0x10000;

// The socket of the LDAP client's connection, once it has connected (which
// Wine's client does with the first request); INVALID_SOCKET without one.
// Some clients fill only the low 32 bits of the answer.
SOCKET ClientSocket(LDAP* ld) {
    SOCKET s = 0;
    if (ldap_get_optionW(ld, LDAP_OPT_DESC, &s) != LDAP_SUCCESS || s == 0 || s == INVALID_SOCKET ||
        s == static_cast<SOCKET>(0xffffffffu))
        return INVALID_SOCKET;
    return s;
}

// Wine's synchronous bind waits for its answer without a limit: the bind is
// sent, its answer waited for within the limit, and abandoned after it. The
// LDAP client's limit does not hold for every answer that stops part of the
// way, so the relay holds it for the whole answer. Once the bind is sent the
// client is connected: the relay learns its socket and carries that
// connection only.
ULONG BindWithin(LDAP* ld, TlsRelay& relay, PWCHAR dn, PWCHAR secret, int seconds) {
    relay.Arm(seconds);
    struct Disarm {
        TlsRelay& relay;
        ~Disarm() { relay.Disarm(); }
    } disarm{relay};
    const ULONG id = ldap_simple_bindW(ld, dn, secret);
    if (id == static_cast<ULONG>(-1)) {
        // What is left is a system error (no connection) or the directory's
        // code; a bind that cannot be sent has no server to go to.
        const ULONG rc = LdapGetLastError();
        return rc != LDAP_SUCCESS && rc < 0x100 ? rc : static_cast<ULONG>(LDAP_SERVER_DOWN);
    }
    if (!relay.Admit(ClientSocket(ld))) {
        ldap_abandon(ld, id);
        return kUncheckedClient;
    }
    l_timeval limit = {seconds, 0};
    LDAPMessage* answer = nullptr;
    const ULONG got = ldap_result(ld, id, LDAP_MSG_ALL, &limit, &answer);
    if (got == 0) {
        ldap_abandon(ld, id);
        return LDAP_TIMEOUT;
    }
    if (relay.Expired()) {
        if (answer)
            ldap_msgfree(answer);
        return LDAP_TIMEOUT;
    }
    if (got == static_cast<ULONG>(-1) || !answer) {
        const ULONG rc = LdapGetLastError();
        return rc != LDAP_SUCCESS && rc < 0x100 ? rc : static_cast<ULONG>(LDAP_SERVER_DOWN);
    }
    return ldap_result2error(ld, answer, TRUE);
}

class LDAPBean : public ComObject<IVxLDAPBean> {
public:
    LDAPBean() : ComObject(IID_IVxLDAPBean) {}
    ~LDAPBean() override {
        EndSearch();
        Disconnect();
    }

    HRESULT STDMETHODCALLTYPE Login(long flag, BSTR server, long port, long sslPort, BSTR certFolder, BSTR suffix,
                                    BSTR userId, BSTR locationId, BSTR password, BSTR contextId) override;
    HRESULT STDMETHODCALLTYPE Add(BSTR contextId, BSTR dn, BSTR attrValList, BSTR* pReturned) override;
    HRESULT STDMETHODCALLTYPE Search(BSTR base, long scope, BSTR filter, BSTR attrList, short flag, BSTR orderBy,
                                     long reserved, BSTR contextId) override;
    HRESULT STDMETHODCALLTYPE GetNext(BSTR* pLine) override;
    HRESULT STDMETHODCALLTYPE Modify(BSTR dn, BSTR attrValList, BSTR contextId) override;
    HRESULT STDMETHODCALLTYPE Delete(BSTR dn, BSTR contextId) override;
    HRESULT STDMETHODCALLTYPE GetContextID(BSTR* pContextId) override;
    HRESULT STDMETHODCALLTYPE Logout(BSTR contextId) override;
    HRESULT STDMETHODCALLTYPE GetLastError(IVxErrorCollection** ppErrors) override;
    HRESULT STDMETHODCALLTYPE Lock(BSTR suffix, long kind, long customerId, long applicationId, BSTR lockText,
                                   long unlock, BSTR contextId) override;
    HRESULT STDMETHODCALLTYPE SetSSL(long on) override;
    HRESULT STDMETHODCALLTYPE SetCertificateName(BSTR name) override;
    HRESULT STDMETHODCALLTYPE CheckServerCertificate(BSTR server, BSTR certificatePath) override;
    VX_NOTIMPL(18)

private:
    HRESULT Fail(const std::string& name, const std::string& text, long code = kRefused);
    HRESULT DirectoryFail(ULONG rc, const std::string& what);
    // A daemon that did not answer within its limit is a timeout (85), as
    // the directory's is; one that cannot be reached or broke off is not.
    HRESULT DaemonFail(const DaemonLink& link);
    // A directory call that ended with rc: a limit that ran out says that the
    // directory did not answer waitedFor within seconds; anything else is
    // DirectoryFail with otherwise.
    HRESULT DirectoryWaitFail(ULONG rc, const std::string& waitedFor, int seconds, const std::string& otherwise);
    HRESULT Done(const std::string& call, HRESULT hr) {
        Trace("LDAPBean::" + call + " -> " + Hr(hr));
        return hr;
    }
    // anonymousToo: a search, which an anonymous login may make with
    // context none.
    bool CheckSession(BSTR contextId, HRESULT* hr, bool anonymousToo = false);
    // The reader's connection to the mapping's directory and the relay that
    // carries it; with SSL on, over the checked secure connection to the
    // mapping's ldaps host at sslPort. The relay outlives the connection.
    HRESULT ConnectReader(const std::string& server, int sslPort, const std::string& certFolder, LDAP** ld,
                          std::unique_ptr<TlsRelay>* relay);
    // A reader's connection whose relay has ended (its limit ran out, or the
    // directory closed it) carries nothing more: the next search makes a new
    // one as the login made it. When that fails, the call fails saying why,
    // and the one after tries again.
    HRESULT UsableReader();
    // The daemon checks the password and makes the session; the reader's
    // connection is made meanwhile, or with SSL first.
    HRESULT PasswordLogin(const std::string& server, int sslPort, const std::string& certFolder,
                          const std::string& user, const std::string& location, const std::string& password);
    HRESULT Resume(LDAP* ld, const std::string& user, const std::string& location, const std::string& context);
    // Sends one request to the daemon in this session; the reply's failure
    // becomes the error collection.
    HRESULT Forward(const std::vector<std::string>& fields, bool valuesAreSuccess);
    // The logout over the login's connection; the reader's connection is
    // closed while the daemon ends the session.
    bool KeptLogout(DaemonReply* reply);
    // Closes the reader's connection of a session that is ending; a logout
    // that fails afterwards opens it again, so that the session goes on.
    void CloseReader();
    void ReopenReader();
    void EndSearch();
    void Disconnect();

    LDAP* m_ld = nullptr;
    std::unique_ptr<TlsRelay> m_relay;  // carries m_ld's bytes and holds the limit of each answer
    // The password login's connection to the daemon, which serves the
    // session it made: the logout goes over it while it lasts.
    std::unique_ptr<DaemonLink> m_link;
    ServerMapping m_mapping;
    std::string m_directory;  // "the directory at host:port", for the texts of its limits
    // What the reader's connection was made with, to make it again.
    std::string m_server;
    int m_sslPort = 0;
    std::string m_certFolder;
    std::string m_certName;  // the installed certificate to be presented; empty: any installed one
    std::string m_context;  // the session; empty before a login and after an anonymous one
    bool m_ssl = false;
    std::vector<ErrorRecord> m_errors;

    LDAPMessage* m_result = nullptr;
    LDAPMessage* m_next = nullptr;
    std::vector<std::wstring> m_attributes;
    bool m_searching = false;
    std::wstring m_firstOrderedFilter;
};

HRESULT LDAPBean::Fail(const std::string& name, const std::string& text, long code) {
    ErrorRecord r;
    r.code = code;
    r.text1 = name;
    r.text2 = text;
    m_errors.assign(1, r);
    Trace("LDAPBean error: " + std::to_string(code) + " " + name + ": " + text);
    return E_FAIL;
}

HRESULT LDAPBean::DirectoryFail(ULONG rc, const std::string& what) {
    const PWCHAR text = ldap_err2stringW(rc);
    return Fail(text ? AnsiOf(text) : "directory error", what, static_cast<long>(rc));
}

HRESULT LDAPBean::DaemonFail(const DaemonLink& link) {
    return link.TimedOut() ? Fail("Timeout", link.Error(), kTimedOut) : Fail("ServerUnreachable", link.Error());
}

HRESULT LDAPBean::DirectoryWaitFail(ULONG rc, const std::string& waitedFor, int seconds,
                                    const std::string& otherwise) {
    if (rc == LDAP_TIMEOUT)
        return Fail("Timeout", NoAnswer(m_directory, waitedFor, seconds), kTimedOut);
    if (rc == LDAP_SERVER_DOWN)
        return DirectoryFail(rc, m_directory + " ended the connection during " + waitedFor);
    return DirectoryFail(rc, otherwise);
}

void LDAPBean::EndSearch() {
    if (m_result)
        ldap_msgfree(m_result);
    m_result = m_next = nullptr;
    m_searching = false;
}

void LDAPBean::Disconnect() {
    if (m_ld)
        ldap_unbind(m_ld);
    m_ld = nullptr;
    m_relay.reset();
    m_link.reset();
    m_context.clear();
}

bool LDAPBean::CheckSession(BSTR contextId, HRESULT* hr, bool anonymousToo) {
    if (anonymousToo && m_ld && m_context.empty() && Ansi(contextId).empty())
        return true;
    if (m_context.empty() || !m_ld) {
        *hr = Fail("NoSession", "Login comes first");
        return false;
    }
    if (Ansi(contextId) != m_context) {
        *hr = Fail("UnknownContext", "the context id is not this session's");
        return false;
    }
    return true;
}

HRESULT LDAPBean::Login(long, BSTR server, long, long sslPort, BSTR certFolder, BSTR, BSTR userId, BSTR locationId,
                        BSTR password, BSTR contextId) {
    const std::string srv = Ansi(server), user = Ansi(userId), location = Ansi(locationId), pwd = Ansi(password),
                      ctx = Ansi(contextId);
    Trace("LDAPBean::Login server=" + srv + " user=" + user + " location=" + location + " password=" + Shown(pwd) +
          " context=" + Shown(ctx) + " ssl=" + (m_ssl ? "1" : "0"));
    EndSearch();
    Disconnect();
    if (ctx.empty() && pwd == " ")
        return Done("Login", Fail("UnknownContext", "no context id to resume"));
    std::string why;
    if (!ReadMapping(srv, &m_mapping, &why))
        return Done("Login", Fail("UnknownServer", why));
    m_server = srv;
    m_sslPort = static_cast<int>(sslPort);
    m_certFolder = Ansi(certFolder);
    if (ctx.empty() && !(user.empty() && pwd.empty()))
        return Done("Login", PasswordLogin(srv, static_cast<int>(sslPort), Ansi(certFolder), user, location, pwd));
    std::unique_ptr<TlsRelay> relay;
    LDAP* ld = nullptr;
    const HRESULT hr = ConnectReader(srv, static_cast<int>(sslPort), Ansi(certFolder), &ld, &relay);
    if (FAILED(hr))
        return Done("Login", hr);
    m_relay = std::move(relay);
    if (ctx.empty()) {
        m_ld = ld;  // anonymous: the reader's connection without a session
        return Done("Login", S_OK);
    }
    const HRESULT resumed = Resume(ld, user, location, ctx);
    if (FAILED(resumed))
        m_relay.reset();
    return Done("Login", resumed);
}

HRESULT LDAPBean::ConnectReader(const std::string& srv, int sslPort, const std::string& certFolder, LDAP** out,
                                std::unique_ptr<TlsRelay>* relayOut) {
    std::string host = m_mapping.ldapHost;
    int ldapPort = m_mapping.ldapPort;
    std::string readerPassword;
    if (m_ssl && m_mapping.ldapsHost.empty())
        return Fail("NoLdapsUri", "the server " + srv + " has no ldaps URI; no plain login is made instead");
    if (!ReadFirstLine(m_mapping.readerPasswordFile, &readerPassword))
        return Fail("NoCredentials", "the reader's credential file cannot be read");
    const int limit = m_mapping.directoryConnectSeconds;
    m_directory = "the directory at " + (m_ssl ? m_mapping.ldapsHost + ":" + std::to_string(sslPort)
                                               : host + ":" + std::to_string(ldapPort));
    // Both kinds of connection go through a relay of the bean's, which
    // holds the limit of each answer whole.
    std::unique_ptr<TlsRelay> relay(new TlsRelay);
    if (m_ssl) {
        // Never a plain connection instead: a refusal ends the login.
        long code = 0;
        std::string why;
        if (!relay->Open(m_mapping.ldapsHost, sslPort, certFolder, m_certName, limit, &code, &why))
            return Fail(code == 81 ? "ServerDown" : code == kTimedOut ? "Timeout" : "SecureConnectionRefused", why,
                        code);
    } else {
        long code = 0;
        std::string why;
        if (!relay->OpenPlain(host, ldapPort, limit, &code, &why)) {
            if (code == kTimedOut)
                return Fail("Timeout", NoAnswer(m_directory, "the connection", limit), kTimedOut);
            return DirectoryFail(LDAP_SERVER_DOWN, m_directory + " cannot be reached");
        }
    }
    host = "127.0.0.1";
    ldapPort = relay->LocalPort();
    Trace("LDAPBean: the directory connection goes through 127.0.0.1:" + std::to_string(ldapPort));

    const std::wstring wideHost = WideOf(host);
    LdapConnection ld(ldap_initW(const_cast<PWCHAR>(wideHost.c_str()), static_cast<ULONG>(ldapPort)));
    if (!ld)
        return DirectoryFail(LdapGetLastError(), m_directory + " cannot be reached");
    ULONG version = LDAP_VERSION3;
    ldap_set_optionW(ld.get(), LDAP_OPT_PROTOCOL_VERSION, &version);
    // A lost connection is made again by the bean, through a new relay,
    // never by the client to the old relay's port.
    ldap_set_optionW(ld.get(), LDAP_OPT_AUTO_RECONNECT, LDAP_OPT_OFF);
    // A directory that does not answer fails the call instead of holding it.
    l_timeval connectTimeout = {limit, 0};
    const ULONG connected = ldap_connect(ld.get(), &connectTimeout);
    if (connected != LDAP_SUCCESS)
        return connected == LDAP_TIMEOUT ? DirectoryWaitFail(connected, "the connection", limit, std::string())
                                         : DirectoryFail(connected, m_directory + " cannot be reached");
    const std::wstring dn = WideOf(m_mapping.readerDn), secret = WideOf(readerPassword);
    const ULONG rc =
        BindWithin(ld.get(), *relay, const_cast<PWCHAR>(dn.c_str()), const_cast<PWCHAR>(secret.c_str()), limit);
    if (rc == kUncheckedClient)
        return Fail("UncheckedConnection",
                    "the directory connection's own client cannot be told from another program's, so it is not used",
                    LDAP_LOCAL_ERROR);
    if (rc != LDAP_SUCCESS)
        return DirectoryWaitFail(rc, "the reader's bind", limit, "the reader's bind");
    *out = ld.release();
    *relayOut = std::move(relay);
    return S_OK;
}

// A session that the daemon made for a login that failed afterwards ends at
// once, on the connection that serves it; the login's own error stays the
// one reported.
void EndUnusedSession(DaemonLink& link) {
    DaemonReply reply, ended;
    if (!link.ReadReply(&reply) || (reply.code != 0 && reply.code != kPasswordExpired) || reply.values.empty() ||
        !PlainContextId(reply.values[0]))
        return;
    link.Request({"LOGOUT"}, &ended);
}

HRESULT LDAPBean::PasswordLogin(const std::string& srv, int sslPort, const std::string& certFolder,
                                const std::string& user, const std::string& location, const std::string& password) {
    // The hash of the password token that the launcher makes of the
    // password and its designer hands the voice player, which presents it
    // to the server as the session's.
    std::vector<std::string> login = {"LOGIN", user, location, password};
    std::string token, why;
    const std::string tokenHash = PasswordToken(password, &token, &why) ? filestore::ContextIdHash(token) : "";
    if (!tokenHash.empty())
        login.push_back(tokenHash);
    else
        Trace("LDAPBean::Login, the session is not found by a password token: " + why);
    // Without SSL the daemon checks the password while the reader's
    // connection is made. With SSL the password goes nowhere before the
    // server's certificate has been checked, and the daemon is not even
    // connected before then: it ends a connection that stays silent, and the
    // directory's handshake may take longer than it waits.
    std::unique_ptr<DaemonLink> kept;
    const auto connectDaemon = [&] {
        kept.reset(new (std::nothrow) DaemonLink(m_mapping.daemonPort, m_mapping.daemonSeconds));
        return kept != nullptr;
    };
    bool sent = false;
    if (!m_ssl) {
        if (!connectDaemon())
            return E_OUTOFMEMORY;
        sent = kept->Ok() && kept->Send(login);
    }
    std::unique_ptr<TlsRelay> relay;
    LDAP* ld = nullptr;
    const HRESULT connected = ConnectReader(srv, sslPort, certFolder, &ld, &relay);
    if (FAILED(connected)) {
        if (sent)
            EndUnusedSession(*kept);
        return connected;
    }
    LdapConnection reader(ld);
    if (!kept && !connectDaemon())
        return E_OUTOFMEMORY;
    DaemonLink& link = *kept;
    if (!sent)
        sent = link.Ok() && link.Send(login);
    DaemonReply reply;
    if (!sent || !link.ReadReply(&reply))
        return DaemonFail(link);
    const bool session = (reply.code == 0 || reply.code == kPasswordExpired) && !reply.values.empty() &&
                         PlainContextId(reply.values[0]);
    if (!session) {
        if (reply.code == 0)
            return Fail("NoContext", "the server answered a login without its context id");
        return Fail(reply.name, reply.text, reply.code);
    }
    // An expired password's session is kept too: the caller reads its
    // context id to change the password.
    m_ld = reader.release();
    m_relay = std::move(relay);
    m_context = reply.values[0];
    m_link = std::move(kept);
    if (reply.code != 0)
        return Fail(reply.name, reply.text, reply.code);
    m_errors.clear();
    return S_OK;
}

HRESULT LDAPBean::Resume(LDAP* ld, const std::string& user, const std::string& location, const std::string& ctx) {
    LdapConnection reader(ld);
    if (!PlainContextId(ctx))
        return Fail("UnknownContext", "the context id is not known");
    // The directory keeps only the id's hash.
    const std::string hash = filestore::ContextIdHash(ctx);
    if (hash.empty())
        return Fail("NoHash", "the context id cannot be hashed");
    const std::wstring filter = L"(&(objectclass=VXSESSION)(contextidhash=" + WideOf(hash) + L"))";
    const std::wstring base = WideOf(m_mapping.suffix);
    PWCHAR attrs[] = {const_cast<PWCHAR>(L"usermailboxnum"), const_cast<PWCHAR>(L"locationid"),
                      const_cast<PWCHAR>(L"sessionkind"), nullptr};
    LDAPMessage* res = nullptr;
    l_timeval searchTimeout = {m_mapping.directorySearchSeconds, 0};
    if (m_relay)
        m_relay->Arm(m_mapping.directorySearchSeconds);
    ULONG rc = ldap_search_ext_sW(ld, const_cast<PWCHAR>(base.c_str()), LDAP_SCOPE_SUBTREE,
                                  const_cast<PWCHAR>(filter.c_str()), attrs, 0, nullptr, nullptr, &searchTimeout, 2,
                                  &res);
    if (m_relay) {
        m_relay->Disarm();
        if (m_relay->Expired())
            rc = LDAP_TIMEOUT;
    }
    LDAPMessage* entry = res ? ldap_first_entry(ld, res) : nullptr;
    std::string values[3];
    if (entry) {
        for (int i = 0; i < 3; ++i) {
            if (PWCHAR* v = ldap_get_valuesW(ld, entry, attrs[i])) {
                values[i] = v[0] ? AnsiOf(v[0]) : std::string();
                ldap_value_freeW(v);
            }
        }
    }
    const bool one = entry && !ldap_next_entry(ld, entry);
    if (res)
        ldap_msgfree(res);
    HRESULT hr = S_OK;
    if (rc != LDAP_SUCCESS)
        hr = DirectoryWaitFail(rc, "the session's look-up", m_mapping.directorySearchSeconds, "the session's look-up");
    else if (!one)
        hr = Fail("UnknownContext", "the context id is not known");
    else if (values[0] != user || values[1] != location)
        hr = Fail("ForeignContext", "the context id is another user's or another location's");
    else if (!values[2].empty() && values[2] != "full")
        hr = Fail("RestrictedSession", "the context id is for a password change only; it cannot be resumed");
    if (FAILED(hr))
        return hr;
    m_ld = reader.release();
    m_context = ctx;
    return S_OK;
}

HRESULT LDAPBean::Forward(const std::vector<std::string>& fields, bool valuesAreSuccess) {
    DaemonLink link(m_mapping.daemonPort, m_mapping.daemonSeconds);
    DaemonReply reply;
    if (!link.Ok() || !link.Connect(m_context, "32", &reply))
        return DaemonFail(link);
    if (reply.code == 0 && !link.Request(fields, &reply))
        return DaemonFail(link);
    if (reply.code == 0 && !valuesAreSuccess)
        return S_OK;
    std::vector<ErrorRecord> errors;
    for (size_t i = 0; i + 5 <= reply.values.size(); i += 5) {
        ErrorRecord r;
        r.code = std::atol(reply.values[i].c_str());
        r.level = std::atol(reply.values[i + 1].c_str());
        r.attribute = reply.values[i + 2];
        r.text1 = reply.values[i + 3];
        r.text2 = reply.values[i + 4];
        errors.push_back(r);
    }
    if (errors.empty()) {
        if (reply.code == 0)
            return Fail("NoValues", "the server answered a lock without its values");
        return Fail(reply.name, reply.text, reply.code);
    }
    m_errors = errors;
    Trace("LDAPBean answer: " + std::to_string(reply.code) + " " + reply.name + " with " +
          std::to_string(errors.size()) + " entries");
    return E_FAIL;
}

HRESULT LDAPBean::Add(BSTR contextId, BSTR dn, BSTR attrValList, BSTR* pReturned) {
    const std::string list = Ansi(attrValList);
    Trace("LDAPBean::Add dn=" + Ansi(dn) + " attributes=" + ListNames(list) + " context=" + Shown(Ansi(contextId)));
    if (pReturned)
        *pReturned = nullptr;
    HRESULT hr;
    if (!CheckSession(contextId, &hr))
        return Done("Add", hr);
    return Done("Add", Forward({"WRITE", "add", Ansi(dn), list}, false));
}

HRESULT LDAPBean::Modify(BSTR dn, BSTR attrValList, BSTR contextId) {
    const std::string list = Ansi(attrValList);
    Trace("LDAPBean::Modify dn=" + Ansi(dn) + " attributes=" + ListNames(list) + " context=" + Shown(Ansi(contextId)));
    HRESULT hr;
    if (!CheckSession(contextId, &hr))
        return Done("Modify", hr);
    return Done("Modify", Forward({"WRITE", "modify", Ansi(dn), list}, false));
}

HRESULT LDAPBean::Delete(BSTR dn, BSTR contextId) {
    Trace("LDAPBean::Delete dn=" + Ansi(dn) + " context=" + Shown(Ansi(contextId)));
    HRESULT hr;
    if (!CheckSession(contextId, &hr))
        return Done("Delete", hr);
    return Done("Delete", Forward({"WRITE", "delete", Ansi(dn), ""}, false));
}

HRESULT LDAPBean::Lock(BSTR, long, long customerId, long applicationId, BSTR lockText, long unlock,
                       BSTR contextId) {
    Trace("LDAPBean::Lock customer=" + std::to_string(customerId) + " application=" + std::to_string(applicationId) +
          " text=" + Ansi(lockText) + " unlock=" + std::to_string(unlock) + " context=" + Shown(Ansi(contextId)));
    // A lock answers with its values, never with a line.
    EndSearch();
    HRESULT hr;
    if (!CheckSession(contextId, &hr))
        return Done("Lock", hr);
    if (unlock != 0 && unlock != 1)
        return Done("Lock", Fail("BadArgument", "the flag is 0 to lock or 1 to unlock"));
    return Done("Lock", Forward({unlock ? "UNLOCK" : "LOCK", std::to_string(customerId), std::to_string(applicationId),
                                 Ansi(lockText)},
                                unlock == 0));
}

HRESULT LDAPBean::Search(BSTR base, long scope, BSTR filter, BSTR attrList, short, BSTR orderBy, long,
                         BSTR contextId) {
    const std::string order = Ansi(orderBy), attrs = Ansi(attrList);
    Trace("LDAPBean::Search base=" + Ansi(base) + " scope=" + std::to_string(scope) + " filter=" + Ansi(filter) +
          " attributes=" + attrs + " order=" + order + " context=" + Shown(Ansi(contextId)));
    EndSearch();
    HRESULT hr;
    if (!CheckSession(contextId, &hr, true))
        return Done("Search", hr);
    if (scope < 0 || scope > 2)
        return Done("Search", Fail("BadArgument", "scope 0, 1 or 2"));
    hr = UsableReader();
    if (FAILED(hr))
        return Done("Search", hr);
    m_attributes.clear();
    const std::wstring list = Wide(attrList);
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = list.find(L',', at);
        const std::wstring name = list.substr(at, comma == std::wstring::npos ? std::wstring::npos : comma - at);
        if (name.empty())
            return Done("Search", Fail("BadArgument", "an empty attribute name in the list"));
        m_attributes.push_back(name);
        if (comma == std::wstring::npos)
            break;
        at = comma + 1;
    }
    std::wstring f = Wide(filter);
    PLDAPControlW sort = nullptr;
    ULONG sizeLimit = 0;
    if (!order.empty()) {
        if (RepeatFirstPage()) {
            if (m_firstOrderedFilter.empty())
                m_firstOrderedFilter = f;
            f = m_firstOrderedFilter;
        }
        std::wstring key = Wide(orderBy);
        LDAPSortKeyW sortKey = {const_cast<PWCHAR>(key.c_str()), nullptr, FALSE};
        PLDAPSortKeyW keys[] = {&sortKey, nullptr};
        const ULONG rc = ldap_create_sort_controlW(m_ld, keys, TRUE, &sort);
        if (rc != LDAP_SUCCESS)
            return Done("Search", DirectoryFail(rc, "the sort control"));
        sizeLimit = static_cast<ULONG>(m_mapping.pageSize);
    }
    std::vector<PWCHAR> names;
    for (std::wstring& n : m_attributes)
        names.push_back(const_cast<PWCHAR>(n.c_str()));
    names.push_back(const_cast<PWCHAR>(L"uid"));  // what an alias comes back as
    names.push_back(nullptr);
    PLDAPControlW controls[] = {sort, nullptr};
    const std::wstring b = Wide(base);
    LDAPMessage* res = nullptr;
    l_timeval timeout = {m_mapping.directorySearchSeconds, 0};
    if (m_relay)
        m_relay->Arm(m_mapping.directorySearchSeconds);
    ULONG rc = ldap_search_ext_sW(m_ld, const_cast<PWCHAR>(b.c_str()), static_cast<ULONG>(scope),
                                 const_cast<PWCHAR>(f.c_str()), names.data(), 0, sort ? controls : nullptr, nullptr,
                                 &timeout, sizeLimit, &res);
    if (m_relay) {
        m_relay->Disarm();
        // What came of an answer the relay ended is not an answer.
        if (m_relay->Expired()) {
            rc = LDAP_TIMEOUT;
            if (res)
                ldap_msgfree(res);
            res = nullptr;
        }
    }
    if (sort)
        ldap_control_freeW(sort);
    m_result = res;
    m_next = res ? ldap_first_entry(m_ld, res) : nullptr;
    m_searching = true;
    if (rc != LDAP_SUCCESS)
        return Done("Search", DirectoryWaitFail(rc, "the search", m_mapping.directorySearchSeconds,
                                                rc == LDAP_SIZELIMIT_EXCEEDED ? "the page is full" : "the search"));
    return Done("Search", S_OK);
}

HRESULT LDAPBean::GetNext(BSTR* pLine) {
    if (!pLine)
        return E_POINTER;
    *pLine = nullptr;
    if (!m_next)
        return S_OK;
    LDAPMessage* entry = m_next;
    m_next = ldap_next_entry(m_ld, entry);
    std::wstring line;
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        if (i > 0)
            line += kValueSeparator;
        PWCHAR* values = ldap_get_valuesW(m_ld, entry, const_cast<PWCHAR>(m_attributes[i].c_str()));
        if (!values) {
            if (const wchar_t* alias = AliasOf(m_attributes[i]))
                values = ldap_get_valuesW(m_ld, entry, const_cast<PWCHAR>(alias));
        }
        if (!values)
            continue;  // an absent attribute gives an empty value
        for (PWCHAR* v = values; *v; ++v) {
            if (wcsstr(*v, L"~{")) {
                const std::string name = AnsiOf(m_attributes[i]);
                ldap_value_freeW(values);
                return Fail("ValueNotCarried", "a stored value of " + name + " holds \"~{\", which a line cannot carry");
            }
            if (v != values)
                line += kMultiSeparator;
            line += *v;
        }
        ldap_value_freeW(values);
    }
    *pLine = SysAllocStringLen(line.data(), static_cast<UINT>(line.size()));
    return *pLine ? S_OK : E_OUTOFMEMORY;
}

HRESULT LDAPBean::GetContextID(BSTR* pContextId) {
    if (!pContextId)
        return E_POINTER;
    *pContextId = nullptr;
    if (m_context.empty())
        return Done("GetContextID", Fail("NoSession", "Login comes first"));
    *pContextId = NewBstr(m_context);
    return Done("GetContextID", *pContextId ? S_OK : E_OUTOFMEMORY);
}

void LDAPBean::CloseReader() {
    EndSearch();
    if (m_ld)
        ldap_unbind(m_ld);
    m_ld = nullptr;
    m_relay.reset();
}

void LDAPBean::ReopenReader() {
    if (m_ld)
        return;
    std::unique_ptr<TlsRelay> relay;
    LDAP* ld = nullptr;
    if (SUCCEEDED(ConnectReader(m_server, m_sslPort, m_certFolder, &ld, &relay))) {
        m_ld = ld;
        m_relay = std::move(relay);
    }
}

HRESULT LDAPBean::UsableReader() {
    if (!m_ld || !m_relay || !m_relay->Ended())
        return S_OK;
    Trace("LDAPBean: the directory connection has ended; it is made again");
    std::unique_ptr<TlsRelay> relay;
    LDAP* ld = nullptr;
    const HRESULT hr = ConnectReader(m_server, m_sslPort, m_certFolder, &ld, &relay);
    if (FAILED(hr))
        return hr;
    EndSearch();
    ldap_unbind(m_ld);
    m_ld = ld;
    m_relay = std::move(relay);
    return S_OK;
}

// The logout over the login's connection, while the daemon still serves it:
// false when it ended it (an idle one is told so and closed), and a new
// connection then asks again, since the daemon read no request on it. An
// unbind takes about as long as the daemon's delete, so the two overlap.
bool LDAPBean::KeptLogout(DaemonReply* reply) {
    std::unique_ptr<DaemonLink> link = std::move(m_link);
    if (!link || !link->Ok() || !link->Send({"LOGOUT"}))
        return false;
    CloseReader();
    return link->ReadReply(reply) && !(reply->code != 0 && reply->name == "IdleTimeout");
}

// The daemon ends the session of the context given; when it is this bean's,
// the bean has no session afterwards.
HRESULT LDAPBean::Logout(BSTR contextId) {
    const std::string ctx = Ansi(contextId);
    Trace("LDAPBean::Logout context=" + std::string(Shown(ctx)));
    if (!m_ld)
        return Done("Logout", Fail("NoSession", "Login comes first"));
    if (!PlainContextId(ctx))
        return Done("Logout", Fail("UnknownContext", "the context id is not known"));
    const bool own = ctx == m_context;
    DaemonReply reply;
    if (!(own && KeptLogout(&reply))) {
        DaemonLink link(m_mapping.daemonPort, m_mapping.daemonSeconds);
        if (!link.Ok() || !link.Connect(ctx, "32", &reply) || (reply.code == 0 && !link.Request({"LOGOUT"}, &reply))) {
            if (own)
                ReopenReader();
            return Done("Logout", DaemonFail(link));
        }
    }
    if (reply.code != 0) {
        if (own)
            ReopenReader();
        return Done("Logout", Fail(reply.name, reply.text, reply.code));
    }
    if (own) {
        EndSearch();
        Disconnect();
    }
    return Done("Logout", S_OK);
}

HRESULT LDAPBean::GetLastError(IVxErrorCollection** ppErrors) {
    if (!ppErrors)
        return E_POINTER;
    *ppErrors = NewErrorCollection(m_errors);
    return *ppErrors ? S_OK : E_OUTOFMEMORY;
}

HRESULT LDAPBean::SetCertificateName(BSTR name) {
    m_certName = Ansi(name);
    Trace("LDAPBean::SetCertificateName " + m_certName);
    return S_OK;
}

// What a secure connection would check of the certificate besides its being
// installed, which it is not yet: its dates, and its name for the host the
// server's secure connection reaches.
HRESULT LDAPBean::CheckServerCertificate(BSTR server, BSTR certificatePath) {
    const std::string srv = Ansi(server), path = Ansi(certificatePath);
    Trace("LDAPBean::CheckServerCertificate server=" + srv + " file=" + path);
    ServerMapping mapping;
    std::string why;
    if (!ReadMapping(srv, &mapping, &why))
        return Done("CheckServerCertificate", Fail("UnknownServer", why));
    if (mapping.ldapsHost.empty())
        return Done("CheckServerCertificate",
                    Fail("NoLdapsUri", "the server " + srv + " has no ldaps URI", kSecureConnectionFailed));
    const long code = CheckCertificateFile(path, mapping.ldapsHost, &why);
    if (code != 0)
        return Done("CheckServerCertificate", Fail("CertificateRefused", why, code));
    m_errors.clear();
    return Done("CheckServerCertificate", S_OK);
}

HRESULT LDAPBean::SetSSL(long on) {
    Trace("LDAPBean::SetSSL " + std::to_string(on));
    m_ssl = on != 0;
    return S_OK;
}

}  // namespace

HRESULT CreateBean(REFIID riid, void** ppv) {
    LDAPBean* bean = new (std::nothrow) LDAPBean;
    if (!bean)
        return E_OUTOFMEMORY;
    const HRESULT hr = bean->QueryInterface(riid, ppv);
    bean->Release();
    return hr;
}

}  // namespace vx
