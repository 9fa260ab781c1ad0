// The bean's directory connection. Wine's LDAP client takes any
// certificate over ldaps, so the bean makes the TLS connection itself
// through Schannel, checks the server's certificate before any LDAP byte,
// and carries the LDAP client's plain bytes over it from a loopback
// listener. A plain connection goes the same way, without TLS: the LDAP
// client's limits do not hold for every answer that stops part of the way,
// so the relay holds the limit of the whole answer and ends the connection
// when it runs out.
//
// Any local program may connect to a loopback port. The relay carries only
// the connection whose peer is the LDAP client's own socket (Admit), holds
// every connection unread until it knows that socket, and refuses every
// other one without a byte; it keeps its port for its whole life, so no
// other program can listen there while the LDAP client may still connect.
#pragma once

#include <winsock2.h>
#include <windows.h>
#define SECURITY_WIN32
#include <security.h>
#include <schannel.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vx {

// Refusals of a secure connection, as the error collection carries them.
constexpr long kCertificateNotInstalled = 60811;
constexpr long kCertificateOutOfDate = 60812;
constexpr long kCertificateOtherName = 60813;
constexpr long kSecureConnectionFailed = 60814;
constexpr long kNoCertificateFolder = 60815;

// A certificate's dates and its name for host (the subject alternative
// names, else the common name): 0, or the refusal's code and why.
long CheckNameAndDates(PCCERT_CONTEXT cert, const std::string& host, std::string* why);
// The same for a certificate file, PEM or DER.
long CheckCertificateFile(const std::string& path, const std::string& host, std::string* why);

class TlsRelay {
public:
    TlsRelay() = default;
    ~TlsRelay();
    TlsRelay(const TlsRelay&) = delete;
    TlsRelay& operator=(const TlsRelay&) = delete;

    // Connects to host:port, makes the TLS handshake and checks the
    // certificate: equal to the one installed as certFolder\certdb\<certName>.cer
    // (refused without a name), within its dates, naming host (81 when
    // nothing answers there). The connect and each wait of the handshake
    // last at most waitSeconds (85 when one ran out). Then listens on
    // 127.0.0.1 for the LDAP client. False with the refusal's code and why.
    bool Open(const std::string& host, int port, const std::string& certFolder, const std::string& certName,
              int waitSeconds, long* code, std::string* why);
    // The same without TLS: the connect lasts at most waitSeconds (85 when
    // it ran out, 81 when nothing answers there).
    bool OpenPlain(const std::string& host, int port, int waitSeconds, long* code, std::string* why);
    // Where the LDAP client connects.
    int LocalPort() const { return m_localPort; }
    // The LDAP client's own socket, once it has connected: the one
    // connection the relay carries is the one whose peer is that socket's
    // address. False when the socket has no address.
    bool Admit(SOCKET client);

    // A limit on the answer the LDAP client now waits for, however it
    // arrives: when it runs out before Disarm, both connections are ended,
    // which ends the client's wait, and Expired says so from then on.
    void Arm(int seconds);
    void Disarm() { m_armed = false; }
    bool Expired() const { return m_expired; }
    // Whether the relay carries nothing more: its limit ran out, either side
    // closed, or the LDAP client never came. Its port stays its own until
    // it goes.
    bool Ended() const { return m_ended; }

private:
    // Connects m_remote to host:port within waitSeconds.
    bool ConnectRemote(const std::string& host, int port, int waitSeconds, long* code, std::string* why);
    // The loopback listener for the LDAP client and the relay's thread.
    bool Listen(std::string* why);
    // Whether an armed limit has run out; the relay ends then.
    bool RanOut();
    // False with why; *timedOut when the server did not answer in time.
    bool Handshake(const std::string& host, bool* timedOut, std::string* why);
    long CheckCertificate(const std::string& host, const std::string& certFolder, const std::string& certName,
                          std::string* why);
    void Relay();
    // The LDAP client's connection, accepted and checked; INVALID_SOCKET
    // when the relay stopped or its limit ran out first.
    SOCKET AcceptClient();
    // Carries bytes between the LDAP client and the server until either
    // closes, the limit runs out or the relay stops.
    void Carry(SOCKET local);
    // Accepts the connections waiting on the listener: into *held (the
    // LDAP client's is among them, or comes later), or refused when held
    // is null or full.
    void AcceptWaiting(std::vector<SOCKET>* held);
    bool IsClient(SOCKET s);
    // Every connection made to the port from now on is refused, until the
    // relay stops.
    void RefuseUntilStopped();
    // Sends n bytes whole; a peer that does not take them holds it only
    // until the relay stops or an armed limit runs out.
    bool SendAll(SOCKET s, const char* data, size_t n);

    SOCKET m_remote = INVALID_SOCKET;
    SOCKET m_listener = INVALID_SOCKET;
    int m_localPort = 0;
    std::string m_where;  // "the server's secure port host:port"
    int m_waitSeconds = 0;
    CredHandle m_cred = {};
    CtxtHandle m_context = {};
    bool m_haveCred = false;
    bool m_haveContext = false;
    SecPkgContext_StreamSizes m_sizes = {};
    std::string m_extra;  // received bytes not yet decrypted
    bool m_plain = false;  // bytes pass unchanged
    std::atomic<bool> m_armed{false};
    std::atomic<DWORD> m_deadline{0};  // GetTickCount() value at which an armed limit runs out
    std::atomic<bool> m_expired{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    HANDLE m_wake = nullptr;      // set on stop and when the client's address is known
    HANDLE m_accepting = nullptr; // set while a connection waits on the listener
    std::mutex m_clientMutex;
    bool m_clientKnown = false;
    sockaddr_in m_client = {};    // the LDAP client's own address
    std::thread m_thread;
};

}  // namespace vx
