/*
 * Starts one test server for the whole program and gives the tests their common helpers for it. A
 * global test environment sets up sockets and COM, creates the server and writes three server
 * mappings before the first test runs. The helpers then take ports, suffix and secrets from that
 * shared server: they log beans in, collect search lines and errors as plain strings, and hold an
 * application's lock for the length of a scope.
 */
#include "vxtest.h"

#include <gtest/gtest.h>

#include "storeclient.h"

namespace vxtest {

// Programs that run side by side share the prefix's registry: each names
// its mappings its own way.
#ifndef VXTEST_SERVER_NAME
#define VXTEST_SERVER_NAME "vxtest-components"
#endif
const char kServer[] = VXTEST_SERVER_NAME;
const char kDeadServer[] = VXTEST_SERVER_NAME "-dead";
const char kNoDaemonServer[] = VXTEST_SERVER_NAME "-nodaemon";
const char kOtherContext[] = "other-session-7002";

namespace {

// Null until Environment::SetUp runs, so Server(), ContextId() and what builds on them must not be
// used from static initialisers.
qvserver_test::TestServer* g_server = nullptr;

// An ldapsPort of 0 writes an empty ldaps address. A failed ASSERT leaves only this function, so
// SetUp goes on to its next mapping.
void WriteMapping(const char* server, int ldapPort, int daemonPort, int ldapsPort = 0) {
    ASSERT_TRUE(qvserver_test::WriteServerMapping(
        *g_server, server, ldapPort, daemonPort,
        ldapsPort ? "ldaps://127.0.0.1:" + std::to_string(ldapsPort) : std::string(), 2));
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        // A multithreaded apartment has no window: a window would start Wine's
        // desktop process, which inherits this program's output and outlives it
        // while the server's daemon keeps the desktop open, so CTest would wait for
        // it until the server stops, which it does only after this program.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        g_server = new qvserver_test::TestServer;
        // Must come before the mappings, which take their ports from the running server.
        ASSERT_TRUE(g_server->Ok()) << g_server->Error();
        WriteMapping(kServer, g_server->LdapPort(), std::atoi(g_server->Setting("filestore_port").c_str()));
        WriteMapping(kDeadServer, qvserver_test::DeadLoopbackPort(), qvserver_test::DeadLoopbackPort());
        // The directory's plain port is the live one here, so a login can work while the file
        // store cannot be reached.
        WriteMapping(kNoDaemonServer, g_server->LdapPort(), qvserver_test::DeadLoopbackPort(), qvserver_test::DeadLoopbackPort());
    }
    void TearDown() override { CoUninitialize(); }
};

// The variable exists so that the registration runs during static initialisation, before the tests
// start; gtest owns and deletes the object.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

const qvserver_test::TestServer& Server() {
    return *g_server;
}

std::string ContextId() {
    return g_server->Secret("context_id_file");
}

// The first conversion only counts, the second fills. The length is passed explicitly, so n leaves
// out the terminator, which SysAllocStringLen adds: "7002" gives 4. Empty text gives an empty
// string, not a null one.
Bstr::Bstr(const std::string& text) {
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    m_b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), m_b, n);
}

// Null and empty both come back as "". The length comes from the BSTR itself, so embedded zeros
// survive.
std::string Text(BSTR b) {
    if (!b)
        return std::string();
    const int n = WideCharToMultiByte(CP_ACP, 0, b, static_cast<int>(SysStringLen(b)), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, b, static_cast<int>(SysStringLen(b)), &s[0], n, nullptr, nullptr);
    return s;
}

std::string Bstr::Text() const {
    return vxtest::Text(m_b);
}

// An empty result means either no errors or that the collection could not be had. Items count from
// 0, and a failing one ends the list with those read so far.
std::vector<Error> LastErrors(IVxLDAPBean* bean) {
    std::vector<Error> errors;
    IVxErrorCollection* c = nullptr;
    if (FAILED(bean->GetLastError(&c)) || !c)
        return errors;
    long n = 0;
    c->get_Count(&n);
    for (long i = 0; i < n; ++i) {
        IVxErrorEntry* e = nullptr;
        if (FAILED(c->Item(i, &e)))
            break;
        Error r = {};
        Bstr a, t1, t2;
        e->get_Code(&r.code);
        e->get_Level(&r.level);
        e->get_Attribute(a.Out());
        e->get_Text1(t1.Out());
        e->get_Text2(t2.Out());
        r.attribute = a.Text();
        r.text1 = t1.Text();
        r.text2 = t2.Text();
        errors.push_back(r);
        e->Release();
    }
    c->Release();
    return errors;
}

// The caller must release the bean; null means that creation or login failed. The user follows the
// context: kOtherContext logs in 7002, anything else 7001, and an empty context stands for
// ContextId().
IVxLDAPBean* LoggedInBean(const std::string& context) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    if (!bean)
        return nullptr;
    const bool other = context == kOtherContext;
    Bstr server(kServer), cert(""), suffix(Server().Setting("suffix")), user(other ? "7002" : "7001"),
        location("2"), password(" "), ctx(context.empty() ? ContextId() : context);
    if (FAILED(bean->Login(1, server, 389, 636, cert, suffix, user, location, password, ctx))) {
        bean->Release();
        return nullptr;
    }
    return bean;
}

// An empty context is replaced by ContextId(), so a search with a null context has to go through
// SearchLinesIn.
HRESULT SearchLines(IVxLDAPBean* bean, const std::string& filter, const std::string& attributes,
                    std::vector<std::string>* lines, const std::string& order, const std::string& context) {
    Bstr ctx(context.empty() ? ContextId() : context);
    return SearchLinesIn(bean, filter, attributes, order, ctx, lines);
}

HRESULT SearchLinesIn(IVxLDAPBean* bean, const std::string& filter, const std::string& attributes,
                      const std::string& order, BSTR context, std::vector<std::string>* lines) {
    lines->clear();
    Bstr base(Server().Setting("suffix")), f(filter), a(attributes), o(order);
    const HRESULT hr = bean->Search(base, 2, f, a, 0, o, 0, context);
    // Runs even after a failed Search; the caller gets Search's own result, while a failing
    // GetNext just ends the lines.
    for (;;) {
        Bstr line;
        if (FAILED(bean->GetNext(line.Out())) || line.IsNull())
            break;
        lines->push_back(line.Text());
    }
    return hr;
}

// GetErrorInfo hands over the calling thread's error object and clears it, so ask on the thread of
// the failed call, and only once.
std::string ComErrorText() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info)
        return "(none)";
    Bstr d;
    info->GetDescription(d.Out());
    info->Release();
    return d.Text();
}

// Each call opens its own connection; true needs both a connection and a reply code of 0.
bool Control(const std::vector<std::string>& fields) {
    qvserver_test::StoreClient client(std::atoi(Server().Setting("filestore_port").c_str()));
    return client.Connected() && client.Request(fields).code == 0;
}

HeldLock::HeldLock(long applicationId, long current)
    : m_bean(LoggedInBean()), m_id(applicationId), m_current(current) {
    Bstr base(Server().Setting("suffix")), ctx(ContextId()),
        lockText("(&(objectclass=APPLICATION)(volumeid=1)(lockingpc=127.0.0.1)(lockinguser=designer))");
    // A lock answers its values as a failure with 60775.
    EXPECT_LT(m_bean->Lock(base, 2, 1, m_id, lockText, 0, ctx), 0);
    // The failure result alone cannot tell a lock gained from one refused; the first error's code
    // does.
    const std::vector<Error> errors = LastErrors(m_bean);
    EXPECT_TRUE(!errors.empty() && errors[0].code == 60775) << "the lock of " << m_id;
}

// Unlocks through the bean that took the lock, with 1 in place of 0 as the sixth argument. The
// filter carries m_current, so 12 gives (apppreviousvernum=12).
HeldLock::~HeldLock() {
    Bstr base(Server().Setting("suffix")), ctx(ContextId()),
        unlockText("(&(objectclass=APPLICATION)(apppreviousvernum=" + std::to_string(m_current) + "))");
    EXPECT_EQ(m_bean->Lock(base, 2, 1, m_id, unlockText, 1, ctx), S_OK);
    m_bean->Release();
}

}  // namespace vxtest
