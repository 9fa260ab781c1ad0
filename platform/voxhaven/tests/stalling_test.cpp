// Peers that stall part of the way: a directory that sends half of its
// bind's answer or of a search's, or sends it a byte at a time; a secure
// port whose handshake stops half-way or trickles; a file store whose reply
// trickles or that never answers a login. The server's mapping sets each
// limit to 2 s: every call ends within its limit, however the answer
// arrives, and says which server did not answer in how long. The LDAP
// client's own limit ends a wait on a silent or trickling directory too;
// only the relay's ends one on an answer that stops after its first bytes.
// A limit that ran out costs its call, not the bean: the next search
// connects again.
#include "stallingpeer.h"
#include "vxtest.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace vxtest {
namespace {

constexpr DWORD kStallLimitSeconds = 2;
// What a call may take besides its limit, on a loaded machine.
constexpr DWORD kStallSlackMs = 8000;
// A call still waiting then would wait for good: the peer gives up.
constexpr DWORD kStallGiveUpMs = 30000;

bool ShortenWaits(const std::string& server) {
    HKEY key;
    const std::string path = std::string("SOFTWARE\\Quorvane\\Voxhaven\\StandIn\\Servers\\") + server;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    const DWORD seconds = kStallLimitSeconds;
    bool ok = true;
    for (const char* name : {"DirectoryWait", "DaemonWait"})
        ok = ok && RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seconds),
                                  sizeof seconds) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// Where the peer stands in the server's mapping.
enum class Place { kDirectory, kSecurePort, kDaemon };

struct StallRow {
    const char* what;
    Stall how;
    Place place;
    // The call that waits on the peer: its result, and the failure's text
    // (the error collection's second text, or the error information).
    std::function<HRESULT(const std::string& server, int port, std::string* text)> call;
    std::string expected;  // with "PORT" for the peer's port
};

std::string Replaced(std::string text, int port) {
    const size_t at = text.find("PORT");
    if (at != std::string::npos)
        text.replace(at, 4, std::to_string(port));
    return text;
}

// The anonymous login: the reader's bind is all it waits for.
HRESULT AnonymousLogin(IVxLDAPBean* bean, const std::string& server, int sslPort) {
    Bstr srv(server), empty(""), sfx(Server().Setting("suffix")), two("2"), folder("C:\\certs");
    return bean->Login(1, srv, 389, sslPort, sslPort ? folder : empty, sfx, empty, two, empty, empty);
}

HRESULT BeanCall(const std::function<HRESULT(IVxLDAPBean*)>& call, std::string* text) {
    IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
    if (!bean)
        return E_NOINTERFACE;
    const HRESULT hr = call(bean);
    const std::vector<Error> errors = LastErrors(bean);
    if (errors.size() == 1 && errors[0].code == 85 && errors[0].text1 == "Timeout")
        *text = errors[0].text2;
    else
        for (const Error& e : errors)
            *text += std::to_string(e.code) + " " + e.text1 + ": " + e.text2 + "; ";
    bean->Release();
    return hr;
}

HRESULT LoginCall(const std::string& server, int, std::string* text) {
    return BeanCall([&](IVxLDAPBean* bean) { return AnonymousLogin(bean, server, 0); }, text);
}

HRESULT SecureLoginCall(const std::string& server, int port, std::string* text) {
    return BeanCall(
        [&](IVxLDAPBean* bean) {
            Bstr name("stalled");
            bean->SetCertificateName(name);
            bean->SetSSL(1);
            return AnonymousLogin(bean, server, port);
        },
        text);
}

HRESULT SearchCall(const std::string& server, int, std::string* text) {
    return BeanCall(
        [&](IVxLDAPBean* bean) {
            const HRESULT login = AnonymousLogin(bean, server, 0);
            if (FAILED(login))
                return S_OK;  // the row fails on the text: the login was to succeed
            Bstr base(Server().Setting("suffix")), filter("(objectclass=*)"), attrs("cn"), empty("");
            return bean->Search(base, 2, filter, attrs, 0, empty, 0, empty);
        },
        text);
}

// A password login without SSL: the daemon has the LOGIN before the
// directory is connected, and its answer is waited for last.
HRESULT PasswordLoginCall(const std::string& server, int, std::string* text) {
    return BeanCall(
        [&](IVxLDAPBean* bean) {
            Bstr srv(server), empty(""), sfx(Server().Setting("suffix")), user("7001"), two("2"), password("secret");
            return bean->Login(1, srv, 389, 0, empty, sfx, user, two, password, empty);
        },
        text);
}

HRESULT DaemonCall(const std::string& server, int, std::string* text) {
    IVxConfigWizard* wizard = Create<IVxConfigWizard>(VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard);
    if (!wizard)
        return E_NOINTERFACE;
    Bstr empty(""), code("32"), srv(server);
    const HRESULT hr = wizard->Connect(empty, code, srv);
    *text = ComErrorText();
    wizard->Release();
    return hr;
}

// The call, with the peer closed when it is still waiting after
// kStallGiveUpMs (then *gaveUp), so that a call that would wait for good ends.
HRESULT UnlessItWaitsForGood(StallingPeer& peer, const std::function<HRESULT()>& call, bool* gaveUp) {
    HANDLE ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    *gaveUp = false;
    std::thread watchdog([&] {
        if (WaitForSingleObject(ended, kStallGiveUpMs) == WAIT_TIMEOUT) {
            *gaveUp = true;
            peer.Close();
        }
    });
    const HRESULT hr = call();
    SetEvent(ended);
    watchdog.join();
    CloseHandle(ended);
    return hr;
}

class StallingPeers : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
    }
    void TearDown() override { WSACleanup(); }
};

TEST_F(StallingPeers, EachCallEndsWithinItsLimitHoweverTheAnswerStalls) {
    const std::string bind = "the directory at 127.0.0.1:PORT did not answer the reader's bind within 2 s";
    const std::string handshake = "the server's secure port 127.0.0.1:PORT did not answer the handshake within 2 s";
    const StallRow rows[] = {
        {"a silent directory (the LDAP client's own limit ends it too)", Stall::kSilent, Place::kDirectory, LoginCall,
         bind},
        {"half of the bind's answer", Stall::kHalfBind, Place::kDirectory, LoginCall, bind},
        {"the bind's answer a byte at a time (the LDAP client's own limit ends it too)", Stall::kTrickleBind,
         Place::kDirectory, LoginCall, bind},
        {"half of a search's answer", Stall::kHalfSearch, Place::kDirectory, SearchCall,
         "the directory at 127.0.0.1:PORT did not answer the search within 2 s"},
        {"a handshake stopped half-way", Stall::kHalfHandshake, Place::kSecurePort, SecureLoginCall, handshake},
        {"a handshake a byte at a time", Stall::kTrickleHandshake, Place::kSecurePort, SecureLoginCall, handshake},
        {"a file store's reply a byte at a time", Stall::kTrickleFrame, Place::kDaemon, DaemonCall,
         "85#Timeout: the server's daemon at 127.0.0.1:PORT did not answer within 2 s"},
        {"a file store that never answers a password login", Stall::kSilent, Place::kDaemon, PasswordLoginCall,
         "the server's daemon at 127.0.0.1:PORT did not answer within 2 s"},
    };
    const int daemon = std::atoi(Server().Setting("filestore_port").c_str());
    int n = 0;
    for (const StallRow& row : rows) {
        SCOPED_TRACE(row.what);
        StallingPeer peer(row.how);
        ASSERT_GT(peer.Port(), 0) << "no loopback listener";
        const std::string server = "vxtest-stalling-" + std::to_string(++n);
        const int port = peer.Port();
        ASSERT_TRUE(qvserver_test::WriteServerMapping(
            Server(), server.c_str(), row.place == Place::kDirectory ? port : Server().LdapPort(),
            row.place == Place::kDaemon ? port : daemon,
            row.place == Place::kSecurePort ? "ldaps://127.0.0.1:" + std::to_string(port) : std::string()));
        ASSERT_TRUE(ShortenWaits(server));
        bool gaveUp = false;
        std::string text;
        const DWORD start = GetTickCount();
        const HRESULT hr = UnlessItWaitsForGood(peer, [&] { return row.call(server, port, &text); }, &gaveUp);
        const DWORD took = GetTickCount() - start;
        EXPECT_LT(hr, 0);
        EXPECT_FALSE(gaveUp) << "the call waited for the stalling peer until it gave up";
        EXPECT_LT(took, kStallLimitSeconds * 1000 + kStallSlackMs);
        EXPECT_EQ(text, Replaced(row.expected, port));
    }
}

// The bean's searches after one that failed on the directory: a limit that
// ran out or a connection the directory closed costs that search; the next
// one connects again, as the login did.
TEST_F(StallingPeers, TheSearchAfterALimitRanOutConnectsAgain) {
    struct Row {
        const char* what;
        Stall how;
        std::string first;   // the first search's failure, with "PORT" for the peer's port
        std::string second;  // the next one's; empty: it succeeds
    } rows[] = {
        {"a search's answer stopped half-way, then a directory that answers", Stall::kHalfSearchOnce,
         "85 Timeout: the directory at 127.0.0.1:PORT did not answer the search within 2 s", ""},
        {"a directory that closes the connection after the bind", Stall::kCloseAfterBind,
         "81 Server Down: the directory at 127.0.0.1:PORT ended the connection during the search",
         "81 Server Down: the directory at 127.0.0.1:PORT ended the connection during the search"},
    };
    const int daemon = std::atoi(Server().Setting("filestore_port").c_str());
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StallingPeer peer(row.how);
        ASSERT_GT(peer.Port(), 0) << "no loopback listener";
        const std::string server = "vxtest-stalling-again-" + std::to_string(++n);
        ASSERT_TRUE(qvserver_test::WriteServerMapping(Server(), server.c_str(), peer.Port(), daemon));
        ASSERT_TRUE(ShortenWaits(server));
        IVxLDAPBean* bean = Create<IVxLDAPBean>(VX_PROGID_LDAPBEAN, IID_IVxLDAPBean);
        ASSERT_NE(bean, nullptr);
        ASSERT_EQ(AnonymousLogin(bean, server, 0), S_OK);
        Bstr base(Server().Setting("suffix")), filter("(objectclass=*)"), attrs("cn"), empty("");
        const auto search = [&](std::string* failure) {
            const HRESULT hr = bean->Search(base, 2, filter, attrs, 0, empty, 0, empty);
            if (FAILED(hr))
                for (const Error& e : LastErrors(bean))
                    *failure += std::to_string(e.code) + " " + e.text1 + ": " + e.text2;
            return hr;
        };
        std::string first, second;
        bool gaveUp = false;
        EXPECT_LT(UnlessItWaitsForGood(peer, [&] { return search(&first); }, &gaveUp), 0);
        ASSERT_FALSE(gaveUp) << "the search waited for the stalling peer until it gave up";
        EXPECT_EQ(first, Replaced(row.first, peer.Port()));
        const DWORD start = GetTickCount();
        const HRESULT again = UnlessItWaitsForGood(peer, [&] { return search(&second); }, &gaveUp);
        EXPECT_FALSE(gaveUp) << "the search waited for the stalling peer until it gave up";
        EXPECT_EQ(second, Replaced(row.second, peer.Port()));
        EXPECT_EQ(SUCCEEDED(again), row.second.empty());
        EXPECT_LT(GetTickCount() - start, kStallLimitSeconds * 1000 + kStallSlackMs);
        if (SUCCEEDED(again)) {
            Bstr line;
            EXPECT_EQ(bean->GetNext(line.Out()), S_OK);
            EXPECT_FALSE(line.IsNull()) << "the answering directory's entry is not among the lines";
        }
        EXPECT_EQ(peer.Connections(), 2) << "the second search did not connect again";
        bean->Release();
    }
}

}  // namespace
}  // namespace vxtest
