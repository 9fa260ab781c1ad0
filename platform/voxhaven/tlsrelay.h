// The bean's directory connection. Wine's LDAP client takes any
// certificate over ldaps, so the bean makes the TLS connection itself
// through Schannel, checks the server's certificate before any LDAP byte,
// and carries the LDAP client's plain bytes over it from a loopback
// listener that takes one connection. A plain connection goes the same way,
// without TLS: the LDAP client's limits cover only the wait for an answer's
// first bytes, and it reads the rest without one, so the relay holds the
// limit of the whole answer and ends the connection when it runs out.
#pragma once

#include <winsock2.h>
#include <windows.h>
#define SECURITY_WIN32
#include <security.h>
#include <schannel.h>

#include <atomic>
#include <string>
#include <thread>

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
    // 127.0.0.1 for the one connection of the LDAP client. False with the
    // refusal's code and why.
    bool Open(const std::string& host, int port, const std::string& certFolder, const std::string& certName,
              int waitSeconds, long* code, std::string* why);
    // The same without TLS: the connect lasts at most waitSeconds (85 when
    // it ran out, 81 when nothing answers there).
    bool OpenPlain(const std::string& host, int port, int waitSeconds, long* code, std::string* why);
    // Where the LDAP client connects.
    int LocalPort() const { return m_localPort; }

    // A limit on the answer the LDAP client now waits for, however it
    // arrives: when it runs out before Disarm, both connections are ended,
    // which ends the client's wait, and Expired says so from then on.
    void Arm(int seconds);
    void Disarm() { m_armed = false; }
    bool Expired() const { return m_expired; }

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
    std::thread m_thread;
};

}  // namespace vx
