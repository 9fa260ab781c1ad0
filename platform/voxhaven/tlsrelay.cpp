/*
 * Carries an LDAP client's loopback connection to a directory server, either through a Schannel
 * TLS session or as plain bytes. Open and OpenPlain connect to the server and, for TLS, finish the
 * handshake and the certificate checks; only then does Listen open a local port and start the
 * thread that runs Relay. That thread holds incoming connections until Admit names the client's
 * own address, passes that one connection to Carry and resets the others. The calling side and the
 * thread share the stop flag, the time limit, two events and the client address, which a mutex
 * guards. The destructor ends the thread before it releases what the thread uses.
 */
#include "tlsrelay.h"

#include "netwait.h"

#include <wincrypt.h>
#include <ws2tcpip.h>

#include <fstream>
#include <vector>

namespace vx {

namespace {

constexpr long kServerDown = 81;

// A file that cannot be opened reads as an empty string. Der passes that on, so a missing file
// never equals a presented certificate.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The DER bytes of a certificate file, PEM or DER.
std::string Der(const std::string& bytes) {
    // Bytes without a PEM marker are taken as DER unchanged; whether they are a certificate at all
    // shows only when they are compared or parsed.
    if (bytes.find("-----BEGIN") == std::string::npos)
        return bytes;
    DWORD size = 0;
    // The first call only asks for the size, the second decodes into the string. A failure of
    // either gives an empty result, which callers treat as no certificate.
    if (!CryptStringToBinaryA(bytes.c_str(), static_cast<DWORD>(bytes.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                              &size, nullptr, nullptr))
        return std::string();
    std::string der(size, '\0');
    if (!CryptStringToBinaryA(bytes.c_str(), static_cast<DWORD>(bytes.size()), CRYPT_STRING_BASE64HEADER,
                              reinterpret_cast<BYTE*>(&der[0]), &size, nullptr, nullptr))
        return std::string();
    // The second call writes back how many bytes it produced. The string is cut to that, because
    // Installed compares it byte for byte, length included.
    der.resize(size);
    return der;
}

// A name that can only name a file in the certificate database: 1-64
// letters, digits, blanks, ".", "-", "_", no blank or "." first or last, no
// "..", as the install helper takes it.
bool UsableCertificateName(const std::string& name) {
    // The name becomes part of a path, so it is tested before any file is opened. "srv-1.local"
    // passes; "..\x" already fails on its first character.
    if (name.empty() || name.size() > 64 || name.front() == ' ' || name.front() == '.' || name.back() == ' ' ||
        name.back() == '.' || name.find("..") != std::string::npos)
        return false;
    // Backslash, slash and colon are outside these ranges, so the path built from the name stays
    // within its folder.
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '.' ||
              c == '-' || c == '_'))
            return false;
    return true;
}

// A certificate trusted for one server opens no other: only the
// certificate installed under the server's name counts.
bool Installed(PCCERT_CONTEXT cert, const std::string& certFolder, const std::string& certName) {
    // The whole encoded certificate is compared, not its subject or serial number, so a renewed
    // certificate under the same name does not match until its file is replaced.
    const std::string presented(reinterpret_cast<const char*>(cert->pbCertEncoded), cert->cbCertEncoded);
    const std::string folder = certFolder + "\\certdb\\";
    // The name test stands first so that && keeps an unusable name from reaching ReadAll.
    return UsableCertificateName(certName) && Der(ReadAll(folder + certName + ".cer")) == presented;
}

// The subject alternative names when there are any, else the common name.
bool Names(PCCERT_CONTEXT cert, const std::string& host) {
    in_addr ip;
    // Only a dotted IPv4 address counts as an address here; any other host text is compared as a
    // DNS name.
    const bool isIp = inet_pton(AF_INET, host.c_str(), &ip) == 1;
    PCERT_EXTENSION ext =
        CertFindExtension(szOID_SUBJECT_ALT_NAME2, cert->pCertInfo->cExtension, cert->pCertInfo->rgExtension);
    // Once the extension is present its result is final: the common name is not consulted, even if
    // no entry matches.
    if (ext) {
        CERT_ALT_NAME_INFO* info = nullptr;
        DWORD size = 0;
        // With the alloc flag the call allocates the decoded structure itself, so LocalFree has to
        // release it below. An extension that cannot be decoded counts as no match.
        if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, ext->Value.pbData, ext->Value.cbData,
                                 CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &size))
            return false;
        bool match = false;
        for (DWORD i = 0; i < info->cAltEntry && !match; ++i) {
            const CERT_ALT_NAME_ENTRY& e = info->rgAltEntry[i];
            if (e.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && isIp)
                match = e.IPAddress.cbData == 4 && memcmp(e.IPAddress.pbData, &ip, 4) == 0;
            else if (e.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME && !isIp) {
                char name[256] = "";
                WideCharToMultiByte(CP_ACP, 0, e.pwszDNSName, -1, name, sizeof name, nullptr, nullptr);
                // The whole name must be equal apart from case. An entry such as "*.example" is
                // compared as literal text and is not expanded.
                match = lstrcmpiA(name, host.c_str()) == 0;
            }
        }
        LocalFree(info);
        return match;
    }
    // Without a common name the buffer stays empty and so does not match a host that is given.
    char cn[256] = "";
    CertGetNameStringA(cert, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME), cn, sizeof cn);
    return lstrcmpiA(cn, host.c_str()) == 0;
}

}  // namespace

// Returns 0 for a certificate that passes, and fills why only on a refusal. Dates are tested
// first, so a certificate that is both expired and made out to another host is reported as out of
// date.
long CheckNameAndDates(PCCERT_CONTEXT cert, const std::string& host, std::string* why) {
    if (CertVerifyTimeValidity(nullptr, cert->pCertInfo) != 0) {
        *why = "the server's certificate has expired or is not yet valid";
        return kCertificateOutOfDate;
    }
    if (!Names(cert, host)) {
        *why = "the server's certificate names another server";
        return kCertificateOtherName;
    }
    return 0;
}

// Applies the same date and name tests to a file, without a connection. It does not look at the
// installed certificates.
long CheckCertificateFile(const std::string& path, const std::string& host, std::string* why) {
    const std::string der = Der(ReadAll(path));
    // An empty string here covers both a file that could not be read and PEM text that could not
    // be decoded.
    PCCERT_CONTEXT cert = der.empty() ? nullptr
                                      : CertCreateCertificateContext(X509_ASN_ENCODING,
                                                                     reinterpret_cast<const BYTE*>(der.data()),
                                                                     static_cast<DWORD>(der.size()));
    if (!cert) {
        *why = "the file " + path + " holds no certificate";
        return kSecureConnectionFailed;
    }
    const long code = CheckNameAndDates(cert, host, why);
    CertFreeCertificateContext(cert);
    return code;
}

TlsRelay::~TlsRelay() {
    // The flag is set before the event, so a thread woken by the event already sees it. A thread
    // inside Carry does not wait on the event and finds the flag at its next 200 ms tick.
    m_stop = true;
    if (m_wake)
        SetEvent(m_wake);
    // The join must come before the sockets, handles and TLS context are released, since the
    // thread uses them until it returns. Each is tested because opening may have failed at any
    // step.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener != INVALID_SOCKET)
        closesocket(m_listener);
    if (m_remote != INVALID_SOCKET)
        closesocket(m_remote);
    if (m_wake)
        CloseHandle(m_wake);
    if (m_accepting)
        CloseHandle(m_accepting);
    if (m_haveContext)
        DeleteSecurityContext(&m_context);
    if (m_haveCred)
        FreeCredentialsHandle(&m_cred);
}

// Serves the handshake's blocking socket and the non-blocking ones of Carry. On false part of the
// data may already be sent, so the connection cannot be used further.
bool TlsRelay::SendAll(SOCKET s, const char* data, size_t n) {
    while (n > 0) {
        const int r = send(s, data, static_cast<int>(n), 0);
        if (r > 0) {
            data += r;
            n -= static_cast<size_t>(r);
            continue;
        }
        // Only a full send buffer is worth another try. Any other error ends the call at once with
        // the socket error still set, which Handshake reads to recognise a timeout.
        if (r == 0 || WSAGetLastError() != WSAEWOULDBLOCK || m_stop || RanOut())
            return false;
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(s, &writable);
        // The short wait lets a stop or an expired limit be noticed while the peer is not reading.
        // A tick that passes without room simply leads to another send.
        timeval tick = {0, 200 * 1000};
        if (select(0, nullptr, &writable, nullptr, &tick) < 0)
            return false;
    }
    return true;
}

bool TlsRelay::ConnectRemote(const std::string& host, int port, int waitSeconds, long* code, std::string* why) {
    m_waitSeconds = waitSeconds;
    // A port where nothing answers is an unreachable server, as for a plain
    // connection.
    *code = kServerDown;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        *why = "the server's address cannot be resolved";
        return false;
    }
    // The socket is not closed on the failures below; it stays in m_remote and the destructor
    // closes it.
    m_remote = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const int unconnected = m_remote == INVALID_SOCKET ? WSAGetLastError()
                                                       : ConnectWithin(m_remote, found->ai_addr,
                                                                       static_cast<int>(found->ai_addrlen), waitSeconds);
    // The address list is freed only after the connect, which still reads the address from it.
    freeaddrinfo(found);
    if (unconnected == WSAETIMEDOUT) {
        *code = kTimedOut;
        *why = NoAnswer(m_where, "the connection", waitSeconds);
        return false;
    }
    if (unconnected != 0) {
        *why = "the server's " + std::string(m_plain ? "port" : "secure port") + " does not answer (" +
               std::to_string(unconnected) + ")";
        return false;
    }
    // Requests and answers are small records: none waits for more to send.
    const BOOL noDelay = TRUE;
    setsockopt(m_remote, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    LimitSocketWaits(m_remote, waitSeconds);
    return true;
}

bool TlsRelay::Listen(std::string* why) {
    // Both events reset themselves after one wait and stay signalled until then, so a signal sent
    // while the thread is busy is not lost.
    m_wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_accepting = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // No other program may listen on the port beside the relay.
    const BOOL exclusive = TRUE;
    if (m_listener != INVALID_SOCKET)
        setsockopt(m_listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                   sizeof exclusive);
    // The port is left at zero, so the system picks a free one; getsockname reads it back for
    // m_localPort.
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof addr;
    // WSAEventSelect also makes the listener non-blocking. AcceptWaiting depends on that: its
    // accept must return, not wait, when the queue is empty.
    if (!m_wake || !m_accepting || m_listener == INVALID_SOCKET ||
        bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        WSAEventSelect(m_listener, m_accepting, FD_ACCEPT) != 0) {
        *why = "no loopback listener can be made";
        return false;
    }
    m_localPort = ntohs(addr.sin_port);
    // The thread starts last because it uses the events, the listener and the connection state
    // without further checks.
    m_thread = std::thread([this] { Relay(); });
    return true;
}

bool TlsRelay::Admit(SOCKET client) {
    sockaddr_in own = {};
    int len = sizeof own;
    if (client == INVALID_SOCKET || getsockname(client, reinterpret_cast<sockaddr*>(&own), &len) != 0 ||
        own.sin_family != AF_INET)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        m_client = own;
        m_clientKnown = true;
    }
    // Signalled after the address is stored, so the woken thread finds m_clientKnown set.
    SetEvent(m_wake);
    return true;
}

bool TlsRelay::OpenPlain(const std::string& host, int port, int waitSeconds, long* code, std::string* why) {
    // Set before connecting, because the error text depends on it, and before the thread starts,
    // because Carry chooses its path by it.
    m_plain = true;
    m_where = "the directory at " + host + ":" + std::to_string(port);
    if (!ConnectRemote(host, port, waitSeconds, code, why))
        return false;
    return Listen(why);
}

bool TlsRelay::Open(const std::string& host, int port, const std::string& certFolder, const std::string& certName,
                    int waitSeconds, long* code, std::string* why) {
    m_where = "the server's secure port " + host + ":" + std::to_string(port);
    // The connection is tried before the certificate settings are looked at, so an unreachable
    // server is reported as such even when the folder or name is missing as well.
    if (!ConnectRemote(host, port, waitSeconds, code, why))
        return false;
    if (certFolder.empty()) {
        *code = kNoCertificateFolder;
        *why = "no certificate folder is given";
        return false;
    }
    // Without the server's name any installed certificate would do.
    if (certName.empty()) {
        *code = kCertificateNotInstalled;
        *why = "no server name is given, so no installed certificate is known to be its own";
        return false;
    }
    *code = kSecureConnectionFailed;
    // Tells a limit that ran out apart from the other handshake failures, which keep the general
    // code set above.
    bool timedOut = false;
    if (!Handshake(host, &timedOut, why)) {
        if (timedOut)
            *code = kTimedOut;
        return false;
    }
    // The check comes before Listen, so no byte of the client can reach a server whose certificate
    // was refused.
    const long refused = CheckCertificate(host, certFolder, certName, why);
    if (refused != 0) {
        *code = refused;
        return false;
    }
    // Carry needs these sizes to lay out its records and to limit how much it reads for one of
    // them.
    if (QueryContextAttributesA(&m_context, SECPKG_ATTR_STREAM_SIZES, &m_sizes) != SEC_E_OK) {
        *why = "the secure connection's sizes cannot be read";
        return false;
    }
    return Listen(why);
}

void TlsRelay::Arm(int seconds) {
    // The deadline is stored before m_armed, so the thread does not see an armed limit with no
    // deadline behind it.
    m_deadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    m_armed = true;
}

bool TlsRelay::RanOut() {
    // The signed difference stays right when the tick counter wraps. With a deadline of 0x100 and
    // a present count of 0xFFFFFF00 it is -512, so the limit has not run out. Once passed, the
    // result is kept in m_expired.
    if (m_armed && static_cast<LONG>(GetTickCount() - m_deadline.load()) >= 0)
        m_expired = true;
    return m_expired;
}

bool TlsRelay::Handshake(const std::string& host, bool* timedOut, std::string* why) {
    SCHANNEL_CRED cred = {};
    cred.dwVersion = SCHANNEL_CRED_VERSION;
    // The certificate is checked below, against the installed one.
    cred.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    TimeStamp expiry;
    if (AcquireCredentialsHandleA(nullptr, const_cast<char*>(UNISP_NAME_A), SECPKG_CRED_OUTBOUND, nullptr, &cred,
                                  nullptr, nullptr, &m_cred, &expiry) != SEC_E_OK) {
        *why = "no TLS credentials can be made";
        return false;
    }
    m_haveCred = true;
    const ULONG flags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                        ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION;
    // Holds the server's bytes that Schannel has not yet consumed, across rounds of the loop.
    std::string in;
    bool first = true;
    // The limit covers the whole handshake, however its bytes arrive.
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(m_waitSeconds) * 1000;
    for (;;) {
        // The empty second buffer is where Schannel reports bytes beyond the message it consumed,
        // by changing its type to SECBUFFER_EXTRA.
        SecBuffer inBuffers[2] = {{static_cast<ULONG>(in.size()), SECBUFFER_TOKEN, in.empty() ? nullptr : &in[0]},
                                  {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inDesc = {SECBUFFER_VERSION, 2, inBuffers};
        SecBuffer outBuffer = {0, SECBUFFER_TOKEN, nullptr};
        SecBufferDesc outDesc = {SECBUFFER_VERSION, 1, &outBuffer};
        ULONG attrs = 0;
        const SECURITY_STATUS status =
            InitializeSecurityContextA(&m_cred, first ? nullptr : &m_context, const_cast<char*>(host.c_str()), flags, 0,
                                       0, first ? nullptr : &inDesc, 0, first ? &m_context : nullptr, &outDesc,
                                       &attrs, &expiry);
        // Only these results of the first call leave a context behind, and the destructor may
        // delete it only then.
        if (first && (status == SEC_I_CONTINUE_NEEDED || status == SEC_E_OK))
            m_haveContext = true;
        first = false;
        // The token goes out before the status is judged, because even a finished handshake can
        // leave a last token that the server needs.
        if (outBuffer.pvBuffer) {
            const bool sent = SendAll(m_remote, static_cast<const char*>(outBuffer.pvBuffer), outBuffer.cbBuffer);
            // Read before the buffer is freed, since that call could change the thread's last
            // error.
            const int sendError = sent ? 0 : WSAGetLastError();
            FreeContextBuffer(outBuffer.pvBuffer);
            if (!sent) {
                *timedOut = sendError == WSAETIMEDOUT;
                *why = *timedOut ? m_where + " took no handshake within " + std::to_string(m_waitSeconds) + " s"
                                 : "the handshake could not be sent";
                return false;
            }
        }
        if (status == SEC_E_OK) {
            // Bytes after the handshake are already application records. With 300 bytes in hand
            // and 40 left over, the last 40 are kept for Carry to decrypt first.
            m_extra = inBuffers[1].BufferType == SECBUFFER_EXTRA ? in.substr(in.size() - inBuffers[1].cbBuffer)
                                                                 : std::string();
            return true;
        }
        if (status == SEC_I_CONTINUE_NEEDED) {
            in = inBuffers[1].BufferType == SECBUFFER_EXTRA ? in.substr(in.size() - inBuffers[1].cbBuffer)
                                                            : std::string();
            // What is left may be a complete next message. Waiting for the socket first could use
            // up the limit although nothing more is due.
            if (!in.empty())
                continue;
        } else if (status != SEC_E_INCOMPLETE_MESSAGE) {
            char text[64];
            wsprintfA(text, "the TLS handshake failed (0x%08lx)", static_cast<unsigned long>(status));
            *why = text;
            return false;
        }
        // Computed anew each round and signed, so a deadline already passed gives a negative value
        // and select is skipped as timed out. 2500 ms left becomes 2 s and 500000 microseconds.
        const LONG left = static_cast<LONG>(deadline - GetTickCount());
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_remote, &readable);
        timeval wait = {left > 0 ? left / 1000 : 0, left > 0 ? (left % 1000) * 1000 : 0};
        const int ready = left > 0 ? select(0, &readable, nullptr, nullptr, &wait) : 0;
        char chunk[16384];
        // Stays negative when select itself fails, so that case ends below like a closed
        // connection.
        int r = -1;
        if (ready > 0)
            r = recv(m_remote, chunk, sizeof chunk, 0);
        else if (ready == 0)
            WSASetLastError(WSAETIMEDOUT);
        // A limit that ran out is not a close: the user is told which.
        if (r < 0 && WSAGetLastError() == WSAETIMEDOUT) {
            *timedOut = true;
            *why = NoAnswer(m_where, "the handshake", m_waitSeconds);
            return false;
        }
        if (r <= 0) {
            *why = "the server ended the connection during the handshake";
            return false;
        }
        in.append(chunk, static_cast<size_t>(r));
    }
}

long TlsRelay::CheckCertificate(const std::string& host, const std::string& certFolder, const std::string& certName,
                                std::string* why) {
    // The query hands over a reference of its own, which must be freed on the way out.
    PCCERT_CONTEXT cert = nullptr;
    if (QueryContextAttributesA(&m_context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &cert) != SEC_E_OK || !cert) {
        *why = "the server presented no certificate";
        return kSecureConnectionFailed;
    }
    long code = 0;
    // The installed certificate is compared first, so an unknown one is reported as not installed
    // whatever its dates and name.
    if (!Installed(cert, certFolder, certName)) {
        *why = "the server's certificate is not the one installed for it";
        code = kCertificateNotInstalled;
    } else {
        code = CheckNameAndDates(cert, host, why);
    }
    CertFreeCertificateContext(cert);
    return code;
}

namespace {

// Ends a connection at once, with a reset rather than a close: nothing it
// sent is read, nothing is sent to it.
void Refuse(SOCKET s) {
    // Linger switched on with zero seconds makes closesocket drop the connection with a reset.
    const linger hard = {1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
    closesocket(s);
}

// A peer that connects before the LDAP client's address is known waits
// unread; more than this many at once are refused.
constexpr size_t kMostHeld = 64;

}  // namespace

void TlsRelay::Relay() {
    const SOCKET local = AcceptClient();
    if (local != INVALID_SOCKET) {
        Carry(local);
        shutdown(local, SD_BOTH);
        closesocket(local);
        // The remote socket is only shut down here; its handle stays open until the destructor has
        // joined the thread.
        shutdown(m_remote, SD_BOTH);
    }
    // Set both when no client was found in time and when a carried connection has ended.
    m_ended = true;
    // The port stays open until the destructor runs, so late connections are reset and do not sit
    // unanswered in the queue.
    RefuseUntilStopped();
}

bool TlsRelay::IsClient(SOCKET s) {
    sockaddr_in peer = {};
    int len = sizeof peer;
    // A held peer that has already gone may fail here; it is then no match and gets refused.
    if (getpeername(s, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET)
        return false;
    std::lock_guard<std::mutex> lock(m_clientMutex);
    return m_clientKnown && peer.sin_addr.s_addr == m_client.sin_addr.s_addr && peer.sin_port == m_client.sin_port;
}

// Takes everything that is queued, because one signal can stand for several connections. With no
// list given, each one is refused.
void TlsRelay::AcceptWaiting(std::vector<SOCKET>* held) {
    for (;;) {
        const SOCKET s = accept(m_listener, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        // An accepted socket takes the listener's event; its own waits are
        // the relay's selects.
        WSAEventSelect(s, nullptr, 0);
        if (held && held->size() < kMostHeld)
            held->push_back(s);
        else
            Refuse(s);
    }
}

SOCKET TlsRelay::AcceptClient() {
    std::vector<SOCKET> held;
    SOCKET client = INVALID_SOCKET;
    while (client == INVALID_SOCKET && !m_stop && !RanOut()) {
        AcceptWaiting(&held);
        bool known;
        {
            std::lock_guard<std::mutex> lock(m_clientMutex);
            known = m_clientKnown;
        }
        if (known) {
            // The first match becomes the client and the rest are reset. If none matches, the loop
            // goes on waiting for later connections.
            for (SOCKET& s : held) {
                if (client == INVALID_SOCKET && IsClient(s))
                    client = s;
                else
                    Refuse(s);
            }
            // Must be emptied before the break, or the loop at the end would reset the client just
            // chosen.
            held.clear();
            if (client != INVALID_SOCKET)
                break;
        }
        const HANDLE events[] = {m_wake, m_accepting};
        // The 200 ms limit is there for RanOut, which no event announces.
        WaitForMultipleObjects(2, events, FALSE, 200);
    }
    // Connections remain here only when a stop or the limit ended the wait before a client was
    // known.
    for (SOCKET s : held)
        Refuse(s);
    return client;
}

void TlsRelay::RefuseUntilStopped() {
    while (!m_stop) {
        AcceptWaiting(nullptr);
        const HANDLE events[] = {m_wake, m_accepting};
        // No limit is needed: a new connection or the destructor's signal wakes it, and the flag
        // is set before that signal.
        WaitForMultipleObjects(2, events, FALSE, INFINITE);
    }
}

// Plain bytes of the LDAP client go out encrypted; what the server sends
// comes back decrypted. Either side closing ends both.
void TlsRelay::Carry(SOCKET local) {
    const BOOL noDelay = TRUE;
    setsockopt(local, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    // Neither side's sends wait beyond a tick: a peer that does not read
    // holds the relay only until its limit or its end.
    u_long nonBlocking = 1;
    ioctlsocket(local, FIONBIO, &nonBlocking);
    ioctlsocket(m_remote, FIONBIO, &nonBlocking);
    // These records arrived along with the end of the handshake and will not show up on the socket
    // again.
    std::string received = m_extra;
    // Room for one largest record with its header and trailer; plain mode sends straight from the
    // read buffer and needs none.
    std::vector<char> buffer(m_plain ? 0 : m_sizes.cbHeader + m_sizes.cbMaximumMessage + m_sizes.cbTrailer);
    bool open = true;
    // Every record that has come whole is decrypted, and what they hold goes
    // to the LDAP client in one send (an answer is often two records).
    std::string plain;
    // Returns true also when there is nothing to pass on yet; false ends the relay.
    auto decrypt = [&]() -> bool {
        plain.clear();
        if (m_plain) {
            // The swap moves the bytes out and leaves received empty for the next read.
            plain.swap(received);
            return plain.empty() || SendAll(local, plain.data(), plain.size());
        }
        while (!received.empty()) {
            SecBuffer b[4] = {{static_cast<ULONG>(received.size()), SECBUFFER_DATA, &received[0]},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr},
                              {0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc desc = {SECBUFFER_VERSION, 4, b};
            const SECURITY_STATUS status = DecryptMessage(&m_context, &desc, 0, nullptr);
            // The rest is only part of a record. It stays in received until the next read
            // completes it.
            if (status == SEC_E_INCOMPLETE_MESSAGE)
                break;
            if (status != SEC_E_OK)
                return false;
            // The buffers point into received, so the plain text and the leftover are copied out
            // before received is replaced.
            std::string extra;
            for (SecBuffer& x : b) {
                if (x.BufferType == SECBUFFER_DATA && x.cbBuffer)
                    plain.append(static_cast<char*>(x.pvBuffer), x.cbBuffer);
                // The leftover lies at the end: with 500 bytes held and a first record of 300, the
                // last 200 are kept and decrypted in the next round.
                if (x.BufferType == SECBUFFER_EXTRA)
                    extra.assign(received.end() - x.cbBuffer, received.end());
            }
            received.swap(extra);
        }
        return plain.empty() || SendAll(local, plain.data(), plain.size());
    };
    // Run once before the first select, which would not report bytes that have already been read.
    open = decrypt();
    while (open && !m_stop && !RanOut()) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(local, &readable);
        FD_SET(m_remote, &readable);
        FD_SET(m_listener, &readable);
        timeval tick = {0, 200 * 1000};
        const int ready = select(0, &readable, nullptr, nullptr, &tick);
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        // While a client is being carried, other connections are reset at once and not held.
        if (FD_ISSET(m_listener, &readable))
            AcceptWaiting(nullptr);
        char chunk[16384];
        if (FD_ISSET(local, &readable)) {
            // A read never exceeds one record's payload, so the encryption buffer cannot overflow.
            const size_t most = m_plain ? sizeof chunk : std::min<size_t>(sizeof chunk, m_sizes.cbMaximumMessage);
            const int n = recv(local, chunk, static_cast<int>(most), 0);
            // Nothing was there after all. The server's side, if ready too, is reported again by
            // the next select.
            if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                continue;
            if (n <= 0)
                break;
            if (m_plain) {
                if (!SendAll(m_remote, chunk, static_cast<size_t>(n)))
                    break;
            } else {
                // The payload goes behind the space for the header because encryption works in
                // place. With a header of 13 and 100 bytes read, the trailer starts at 113.
                memcpy(buffer.data() + m_sizes.cbHeader, chunk, static_cast<size_t>(n));
                SecBuffer b[4] = {{m_sizes.cbHeader, SECBUFFER_STREAM_HEADER, buffer.data()},
                                  {static_cast<ULONG>(n), SECBUFFER_DATA, buffer.data() + m_sizes.cbHeader},
                                  {m_sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, buffer.data() + m_sizes.cbHeader + n},
                                  {0, SECBUFFER_EMPTY, nullptr}};
                SecBufferDesc desc = {SECBUFFER_VERSION, 4, b};
                // EncryptMessage updates the buffer sizes, so their sum is sent and not the space
                // reserved.
                if (EncryptMessage(&m_context, 0, &desc, 0) != SEC_E_OK ||
                    !SendAll(m_remote, buffer.data(), b[0].cbBuffer + b[1].cbBuffer + b[2].cbBuffer))
                    break;
            }
        }
        if (FD_ISSET(m_remote, &readable)) {
            const int n = recv(m_remote, chunk, sizeof chunk, 0);
            if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                continue;
            if (n <= 0)
                break;
            received.append(chunk, static_cast<size_t>(n));
            // A failed decryption or send clears the flag and so ends the loop; Relay then shuts
            // down both sides.
            open = decrypt();
        }
    }
}

}  // namespace vx
