// The components' tests: a server of the program's own (CTest starts it),
// the mapping that leads its address there, and helpers to call by slot.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <voxhaven/vxcom.h>

#include <string>
#include <vector>

#include "testserver.h"

namespace vxtest {

// The server addresses the tests use: the program's server (no ldaps URI),
// and one whose directory and daemon do not answer.
extern const char kServer[];
extern const char kDeadServer[];
// The program's directory with a daemon that does not answer, and an ldaps
// URI where nothing listens.
extern const char kNoDaemonServer[];

const qvserver_test::TestServer& Server();
// The session context id that the fixtures made for the user "7001" at
// location "2".
std::string ContextId();
// Another user's session (the fixture of these tests).
extern const char kOtherContext[];

// A BSTR owned for a scope; converted from ANSI text.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const std::string& text);
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return m_b; }
    BSTR* Out() {
        SysFreeString(m_b);
        m_b = nullptr;
        return &m_b;
    }
    bool IsNull() const { return m_b == nullptr; }
    std::string Text() const;

private:
    BSTR m_b = nullptr;
};

std::string Text(BSTR b);

template <class I>
I* Create(const char* progId, const IID& iid, HRESULT* hr = nullptr) {
    CLSID clsid;
    wchar_t wide[64];
    MultiByteToWideChar(CP_ACP, 0, progId, -1, wide, 64);
    I* p = nullptr;
    HRESULT r = CLSIDFromProgID(wide, &clsid);
    if (SUCCEEDED(r))
        r = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&p));
    if (hr)
        *hr = r;
    return p;
}

// Calls the method at a slot of an interface, by position.
template <class... A>
HRESULT CallSlot(void* p, int slot, A... args) {
    using F = HRESULT(STDMETHODCALLTYPE*)(void*, A...);
    return reinterpret_cast<F>((*reinterpret_cast<void***>(p))[slot])(p, args...);
}

struct Error {
    long code;
    long level;
    std::string attribute, text1, text2;
};
std::vector<Error> LastErrors(IVxLDAPBean* bean);

// A bean logged in to the program's server in the fixtures' session.
IVxLDAPBean* LoggedInBean(const std::string& context = std::string());
// All lines of a search.
HRESULT SearchLines(IVxLDAPBean* bean, const std::string& filter, const std::string& attributes,
                    std::vector<std::string>* lines, const std::string& order = std::string(),
                    const std::string& context = std::string());
// All lines of a search in the context given as it is (null: none).
HRESULT SearchLinesIn(IVxLDAPBean* bean, const std::string& filter, const std::string& attributes,
                      const std::string& order, BSTR context, std::vector<std::string>* lines);

// The description of the thread's error information, or "(none)".
std::string ComErrorText();

// An application of customer 1 locked in the fixtures' session for the
// helper's life: the server takes changes of an application's entries and
// files only from the session that holds its lock. The lock is given back
// with the current version named (50100 for the fixtures' applications).
class HeldLock {
public:
    explicit HeldLock(long applicationId, long current = 50100);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    IVxLDAPBean* m_bean;
    long m_id, m_current;
};

// The daemon's test control of the program's server.
bool Control(const std::vector<std::string>& fields);

}  // namespace vxtest
