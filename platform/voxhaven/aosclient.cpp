// "Voxhaven.AOSClient_ConfigWizard" and "Voxhaven.AOSClient_FileTransfer":
// thin clients of the server's daemon. Connect finds the server's daemon and
// checks the context there; every later call opens a connection of its own,
// opens the session with its context id and makes its one request. A failure
// leaves the daemon's "code#text" as the thread's error information, or a
// plain text when the daemon was not reached ("85#Timeout: ..." when it did
// not answer within its limit).
#include "comobject.h"
#include "daemon.h"
#include "errors.h"
#include "settings.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace vx {

namespace {

// How a failure of the connection itself reads in the error information:
// a wait that ran out as the directory's timeout, "85#Timeout: ...", since it
// names the server and the limit; any other as its plain text.
std::string LinkFailure(const DaemonLink& link) {
    return link.TimedOut() ? std::to_string(kTimedOut) + "#Timeout: " + link.Error() : link.Error();
}

// What both clients share: the server found at Connect and the error
// information of a failure.
class DaemonClient {
public:
    // The IID is kept by reference and the two names as bare pointers, so all three must outlive
    // the client.
    DaemonClient(const IID& iid, const char* progId, const char* name) : m_iid(iid), m_progId(progId), m_name(name) {}

    // Always returns E_FAIL, so callers can report and return in one statement. The ClearComError
    // at the start of ConnectTo and Open removes what an earlier failure left.
    HRESULT Fail(const std::string& description) {
        Trace(std::string(m_name) + " error: " + description);
        SetComError(m_iid, m_progId, description);
        return E_FAIL;
    }
    HRESULT Done(const std::string& call, HRESULT hr) {
        Trace(std::string(m_name) + "::" + call + " -> " + Hr(hr));
        return hr;
    }

    // Reads the server's mapping, then tries the request on a link used for this call alone.
    // Either the link fails to carry it, which LinkFailure words, or the daemon answers with a
    // code other than 0 and its own description is reported.
    HRESULT ConnectTo(const std::string& server, const std::vector<std::string>& connect) {
        ClearComError();
        // Cleared before anything can fail, so an unsuccessful second Connect leaves the client
        // disconnected instead of on the earlier server.
        m_connected = false;
        std::string why;
        if (!ReadMapping(server, &m_mapping, &why))
            return Fail(why);
        DaemonLink link(m_mapping.daemonPort, m_mapping.daemonSeconds);
        DaemonReply reply;
        if (!link.Ok() || !link.Request(connect, &reply))
            return Fail(LinkFailure(link));
        if (reply.code != 0)
            return Fail(reply.Description());
        // Set only after the daemon has accepted. The request is kept whole because Open sends it
        // again on each new connection.
        m_connected = true;
        m_connect = connect;
        return S_OK;
    }

    // Opens a connection in the call's session, connected as Connect was;
    // a failure is reported.
    HRESULT Open(DaemonLink& link, const std::string& context) {
        ClearComError();
        // This check also protects connect[1] below: m_connect is empty until a Connect has
        // succeeded.
        if (!m_connected)
            return Fail("Connect comes first");
        DaemonReply reply;
        // The call's own context replaces field 1 in a copy; the other fields stay as Connect sent
        // them. With a stored {"CONNECT", "A", "code"} and context "B" the daemon receives
        // {"CONNECT", "B", "code"}.
        std::vector<std::string> connect = m_connect;
        connect[1] = context;
        if (!link.Ok() || !link.Request(connect, &reply))
            return Fail(LinkFailure(link));
        if (reply.code != 0)
            return Fail(reply.Description());
        return S_OK;
    }

    // One request in the call's session.
    HRESULT Call(const std::string& context, const std::vector<std::string>& fields, DaemonReply* reply) {
        // The link serves this one request. Open has already reported its own failure, so hr goes
        // back as it is.
        DaemonLink link(m_mapping.daemonPort, m_mapping.daemonSeconds);
        const HRESULT hr = Open(link, context);
        if (FAILED(hr))
            return hr;
        if (!link.Request(fields, reply))
            return Fail(LinkFailure(link));
        if (reply->code != 0)
            return Fail(reply->Description());
        return S_OK;
    }

    // The reply to a SEND or SENDRECORD head: ready, then the bytes, then
    // the daemon's verdict.
    HRESULT Upload(const std::string& context, std::vector<std::string> head, const std::string& localPath) {
        std::ifstream in(localPath, std::ios::binary);
        if (!in)
            return Fail("the local file " + localPath + " cannot be read");
        // Read whole, since the daemon is told the size before it gets the bytes: for a 5-byte
        // file the head {"SEND", path} becomes {"SEND", path, "5"}.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        head.push_back(std::to_string(bytes.size()));
        DaemonLink link(m_mapping.daemonPort, m_mapping.daemonSeconds);
        HRESULT hr = Open(link, context);
        if (FAILED(hr))
            return hr;
        DaemonReply reply;
        // The bytes may follow only once the daemon has answered the head with code 0.
        if (!link.Request(head, &reply))
            return Fail(LinkFailure(link));
        if (reply.code != 0)
            return Fail(reply.Description());
        std::vector<std::string> f;
        if (!link.SendData(bytes) || !link.ReadFields(&f))
            return Fail(LinkFailure(link));
        // The verdict arrives as plain fields and is put into the "code#text" form here: {"5",
        // "Denied", "disk"} gives "5#Denied: disk", and an empty verdict gives "?#". Only "0"
        // counts as success.
        if (f.empty() || f[0] != "0")
            return Fail((f.empty() ? std::string("?") : f[0]) + "#" + (f.size() > 1 ? f[1] : "") +
                        (f.size() > 2 && !f[2].empty() ? ": " + f[2] : ""));
        return S_OK;
    }

    ServerMapping m_mapping;
    bool m_connected = false;
    std::vector<std::string> m_connect;  // the CONNECT request of Connect

private:
    const IID& m_iid;
    const char* m_progId;
    const char* m_name;
};

// The implemented methods each turn one COM call into one daemon command. Arguments left unnamed
// in a method are not sent.
class ConfigWizard : public ComObject<IVxConfigWizard>, private DaemonClient {
public:
    ConfigWizard() : ComObject(IID_IVxConfigWizard), DaemonClient(IID_IVxConfigWizard, VX_PROGID_CONFIGWIZARD, "ConfigWizard") {}

    HRESULT STDMETHODCALLTYPE Connect(BSTR contextId, BSTR connectCode, BSTR server) override {
        const std::string ctx = Ansi(contextId);
        Trace("ConfigWizard::Connect server=" + Ansi(server) + " context=" + Shown(ctx));
        // The context has to be the second field, because Open replaces connect[1] for the later
        // calls.
        return Done("Connect", ConnectTo(Ansi(server), {"CONNECT", ctx, Ansi(connectCode)}));
    }
    HRESULT STDMETHODCALLTYPE GetUnusedAppID(BSTR contextId, BSTR, long flag, long* pId) override {
        Trace("ConfigWizard::GetUnusedAppID flag=" + std::to_string(flag) + " context=" + Shown(Ansi(contextId)));
        if (!pId)
            return E_POINTER;
        DaemonReply reply;
        HRESULT hr = Call(Ansi(contextId), {"UNUSEDID"}, &reply);
        // flag is traced but not sent. *pId is written only when an id came back, so on failure
        // the caller's value stays. An answer with code 0 but no value is turned into a failure.
        if (SUCCEEDED(hr)) {
            if (reply.values.empty())
                hr = Fail("the server answered no id");
            else
                *pId = std::atol(reply.values[0].c_str());
        }
        return Done("GetUnusedAppID", hr);
    }
    HRESULT STDMETHODCALLTYPE StartVersionManager(BSTR contextId, BSTR, long, long) override {
        Trace(std::string("ConfigWizard::StartVersionManager context=") + Shown(Ansi(contextId)));
        DaemonReply reply;
        return Done("StartVersionManager", Call(Ansi(contextId), {"STARTVM"}, &reply));
    }
    HRESULT STDMETHODCALLTYPE CleanUpDeleted(BSTR contextId, BSTR, long) override {
        Trace(std::string("ConfigWizard::CleanUpDeleted context=") + Shown(Ansi(contextId)));
        DaemonReply reply;
        return Done("CleanUpDeleted", Call(Ansi(contextId), {"CLEANUP"}, &reply));
    }
    // The suffix needs no session: it is asked for before the login.
    HRESULT STDMETHODCALLTYPE GetLdapSuffix(BSTR* pSuffix) override {
        Trace("ConfigWizard::GetLdapSuffix");
        if (!pSuffix)
            return E_POINTER;
        *pSuffix = nullptr;
        DaemonReply reply;
        // The empty context takes the place of the one given to Connect. Connect must still have
        // succeeded, since Open refuses the call otherwise.
        HRESULT hr = Call("", {"GETSUFFIX"}, &reply);
        // *pSuffix was set to null beforehand and stays so on failure; on success the string
        // belongs to the caller, as COM has it for output strings.
        if (SUCCEEDED(hr)) {
            if (reply.values.empty())
                hr = Fail("the server answered no suffix");
            else
                *pSuffix = NewBstr(reply.values[0]);
        }
        return Done("GetLdapSuffix", hr);
    }
    VX_NOTIMPL(7) VX_NOTIMPL(8) VX_NOTIMPL(9) VX_NOTIMPL(10) VX_NOTIMPL(11) VX_NOTIMPL(12) VX_NOTIMPL(13)
    VX_NOTIMPL(14) VX_NOTIMPL(15) VX_NOTIMPL(16) VX_NOTIMPL(17) VX_NOTIMPL(18) VX_NOTIMPL(19) VX_NOTIMPL(20)
    VX_NOTIMPL(21) VX_NOTIMPL(22) VX_NOTIMPL(23) VX_NOTIMPL(24) VX_NOTIMPL(25) VX_NOTIMPL(26) VX_NOTIMPL(27)
    VX_NOTIMPL(29) VX_NOTIMPL(30) VX_NOTIMPL(31) VX_NOTIMPL(32) VX_NOTIMPL(34) VX_NOTIMPL(35) VX_NOTIMPL(36)
    VX_NOTIMPL(37) VX_NOTIMPL(38) VX_NOTIMPL(39) VX_NOTIMPL(42) VX_NOTIMPL(43) VX_NOTIMPL(44)
};

// The send methods share Upload; received data goes to a temporary file that is moved over the
// target. Both stamp methods get the server's line through Stamp: one stores it, the other
// compares it with a stored one.
class FileTransfer : public ComObject<IVxFileTransfer>, private DaemonClient {
public:
    FileTransfer() : ComObject(IID_IVxFileTransfer), DaemonClient(IID_IVxFileTransfer, VX_PROGID_FILETRANSFER, "FileTransfer") {}

    HRESULT STDMETHODCALLTYPE Connect(BSTR contextId, BSTR connectCode, BSTR service1, BSTR service2,
                                      BSTR server) override {
        const std::string ctx = Ansi(contextId);
        Trace("FileTransfer::Connect server=" + Ansi(server) + " context=" + Shown(ctx));
        return Done("Connect",
                    ConnectTo(Ansi(server), {"CONNECT", ctx, Ansi(connectCode), Ansi(service1), Ansi(service2)}));
    }
    HRESULT STDMETHODCALLTYPE ReceiveFile(BSTR contextId, BSTR, BSTR serverPath, BSTR localPath) override;
    HRESULT STDMETHODCALLTYPE SendFile(BSTR contextId, BSTR, BSTR localPath, BSTR serverPath) override {
        Trace("FileTransfer::SendFile local=" + Ansi(localPath) + " server=" + Ansi(serverPath) +
              " context=" + std::string(Shown(Ansi(contextId))));
        return Done("SendFile", Upload(Ansi(contextId), {"SEND", Ansi(serverPath)}, Ansi(localPath)));
    }
    HRESULT STDMETHODCALLTYPE SendRecord(BSTR contextId, BSTR, BSTR localPath, BSTR misaPath, long recordId,
                                         long kind, long) override {
        Trace("FileTransfer::SendRecord local=" + Ansi(localPath) + " misa=" + Ansi(misaPath) + " record=" +
              std::to_string(recordId) + " kind=" + std::to_string(kind) + " context=" + std::string(Shown(Ansi(contextId))));
        // Numbers travel as decimal text: record 7 of kind 3 gives {"SENDRECORD", path, "7", "3"},
        // to which Upload adds the size. The final long argument is not sent.
        return Done("SendRecord", Upload(Ansi(contextId), {"SENDRECORD", Ansi(misaPath), std::to_string(recordId),
                                                           std::to_string(kind)},
                                         Ansi(localPath)));
    }
    HRESULT STDMETHODCALLTYPE ReceiveTimeStamp(BSTR contextId, BSTR, BSTR localStampPath, BSTR serverPath) override;
    HRESULT STDMETHODCALLTYPE CompareTimeStamps(BSTR contextId, BSTR, BSTR localStampPath, BSTR serverPath,
                                                long* pSame) override;

private:
    // The server file's stamp line.
    HRESULT Stamp(const std::string& context, const std::string& serverPath, std::string* line) {
        DaemonReply reply;
        // Call has already recorded its error, so callers of Stamp pass hr on without reporting it
        // again; *line is set only on success.
        const HRESULT hr = Call(context, {"STAMP", serverPath}, &reply);
        if (FAILED(hr))
            return hr;
        if (reply.values.empty())
            return Fail("the server answered no time stamp");
        *line = reply.values[0];
        return S_OK;
    }

public:
    VX_NOTIMPL(11) VX_NOTIMPL(12) VX_NOTIMPL(13) VX_NOTIMPL(14) VX_NOTIMPL(15) VX_NOTIMPL(16)
};

// The bytes go to a file of their own beside the local path, which replaces
// the local file only once whole: a broken transfer leaves it as it was.
HRESULT FileTransfer::ReceiveFile(BSTR contextId, BSTR, BSTR serverPath, BSTR localPath) {
    const std::string local = Ansi(localPath);
    Trace("FileTransfer::ReceiveFile server=" + Ansi(serverPath) + " local=" + local +
          " context=" + Shown(Ansi(contextId)));
    if (local.empty())
        return Done("ReceiveFile", Fail("no local path"));
    // Call does not fit here, because the file's bytes follow the reply on the same connection, so
    // this method has to hold the link itself.
    DaemonLink link(m_mapping.daemonPort, m_mapping.daemonSeconds);
    HRESULT hr = Open(link, Ansi(contextId));
    if (FAILED(hr))
        return Done("ReceiveFile", hr);
    DaemonReply reply;
    if (!link.Request({"RECEIVE", Ansi(serverPath)}, &reply))
        return Done("ReceiveFile", Fail(LinkFailure(link)));
    if (reply.code != 0)
        return Done("ReceiveFile", Fail(reply.Description()));
    if (reply.values.empty())
        return Done("ReceiveFile", Fail("the server named no size"));
    const unsigned long long size = std::strtoull(reply.values[0].c_str(), nullptr, 10);

    std::string folder = local;
    const size_t slash = folder.find_last_of("\\/");
    // The separator is kept: "C:\data\a.txt" gives "C:\data\", and a bare "a.txt" gives ".". The
    // target's own folder keeps both files on one volume, which MoveFileExA needs here as it is
    // not given MOVEFILE_COPY_ALLOWED.
    folder = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
    char temp[MAX_PATH];
    // With 0 as the number the call also creates the file, so each later failure path has to
    // delete it.
    if (!GetTempFileNameA(folder.c_str(), "vxr", 0, temp))
        return Done("ReceiveFile", Fail("no temporary file can be made beside " + local));
    unsigned long long got = 0;
    bool ok = true;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        std::vector<std::string> f;
        while (ok && got < size) {
            // A piece is one non-empty field no longer than what is left. Refusing empty ones
            // makes each round advance, and the upper bound keeps got from passing size: with 8 of
            // 10 bytes received, a 3-byte piece breaks the transfer.
            if (!link.ReadFields(&f) || f.size() != 1 || f[0].empty() || f[0].size() > size - got) {
                ok = false;
                break;
            }
            out.write(f[0].data(), static_cast<std::streamsize>(f[0].size()));
            got += f[0].size();
        }
        // Closing flushes the last bytes, so fail() is read after it; the stream also remembers an
        // earlier failed write. The file has to be closed before it is moved or deleted.
        out.close();
        ok = ok && !out.fail();
    }
    if (!ok) {
        DeleteFileA(temp);
        return Done("ReceiveFile", Fail("the transfer broke after " + std::to_string(got) + " of " +
                                        std::to_string(size) + " bytes; " + local + " is unchanged"));
    }
    if (!MoveFileExA(temp, local.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temp);
        return Done("ReceiveFile", Fail(local + " cannot be replaced"));
    }
    return Done("ReceiveFile", S_OK);
}

// The stamp goes to a file of its own beside the local path first, as a
// received file does.
HRESULT FileTransfer::ReceiveTimeStamp(BSTR contextId, BSTR, BSTR localStampPath, BSTR serverPath) {
    const std::string local = Ansi(localStampPath);
    Trace("FileTransfer::ReceiveTimeStamp local=" + local + " server=" + Ansi(serverPath) +
          " context=" + Shown(Ansi(contextId)));
    if (local.empty())
        return Done("ReceiveTimeStamp", Fail("no local path"));
    std::string line;
    const HRESULT hr = Stamp(Ansi(contextId), Ansi(serverPath), &line);
    if (FAILED(hr))
        return Done("ReceiveTimeStamp", hr);
    const std::string temp = local + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << line << "\r\n";
        // Closed before the test so that a failed flush counts, and before the file is deleted or
        // moved.
        out.close();
        if (out.fail()) {
            DeleteFileA(temp.c_str());
            return Done("ReceiveTimeStamp", Fail("the time stamp cannot be written beside " + local));
        }
    }
    // The old stamp stays in place until the new one is complete, and remains when the move fails.
    if (!MoveFileExA(temp.c_str(), local.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temp.c_str());
        return Done("ReceiveTimeStamp", Fail(local + " cannot be replaced"));
    }
    return Done("ReceiveTimeStamp", S_OK);
}

// A missing local stamp is "not the same", which is no failure.
HRESULT FileTransfer::CompareTimeStamps(BSTR contextId, BSTR, BSTR localStampPath, BSTR serverPath, long* pSame) {
    const std::string local = Ansi(localStampPath);
    Trace("FileTransfer::CompareTimeStamps local=" + local + " server=" + Ansi(serverPath) +
          " context=" + Shown(Ansi(contextId)));
    if (!pSame)
        return E_POINTER;
    *pSame = 0;
    std::string line;
    const HRESULT hr = Stamp(Ansi(contextId), Ansi(serverPath), &line);
    if (FAILED(hr))
        return Done("CompareTimeStamps", hr);
    std::string kept;
    // The lines have to match exactly. S_OK with 0 therefore means a different stamp or no
    // readable local one, while a daemon failure returns an error, also with 0.
    if (ReadFirstLine(local, &kept))
        *pSame = kept == line ? 1 : 0;
    return Done("CompareTimeStamps", S_OK);
}

template <class T, class I>
HRESULT Create(const IID& iid, REFIID riid, void** ppv) {
    (void)iid;
    T* object = new (std::nothrow) T;
    if (!object)
        return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

}  // namespace

// Each call makes a new object, so two clients do not share a connection state.
HRESULT CreateConfigWizard(REFIID riid, void** ppv) {
    return Create<ConfigWizard, IVxConfigWizard>(IID_IVxConfigWizard, riid, ppv);
}

HRESULT CreateFileTransfer(REFIID riid, void** ppv) {
    return Create<FileTransfer, IVxFileTransfer>(IID_IVxFileTransfer, riid, ppv);
}

}  // namespace vx
