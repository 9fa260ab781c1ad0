// The administration-service client. Every operation creates its own
// component, connects it, makes its one call and releases it.
#include "caos.h"

#include <voxhaven/vxcom.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "cldap.h"
#include "linkbstr.h"
#include "linklog.h"
#include "qvlink.h"
#include "qvlocnam.h"
#include "qvregkey.h"

// Turns administration requests and file transfers into calls on in-process COM components and
// reduces their HRESULTs to QV codes, with the details going to the log. The singleton keeps the
// server, context and user texts that Init copies in, and the later calls pass them on, so Init
// comes first. GetLdapSuffix is the exception: it runs without a context and takes the server from
// CLDAP when none is stored. The two program-folder transfers settle the local path before they
// connect. The calling thread must already have COM initialised, since nothing here does that.
CAOS* CAOS::s_pInstance = nullptr;

namespace {

// Resolves the ProgID to a class id, then asks that class for the interface. iid must be the id of
// I, because the cast hides a mismatch from the compiler. The out pointer is cleared first, so an
// unknown ProgID leaves a null that ComponentRef's destructor passes over. On success the caller
// owns one reference.
template <class I>
HRESULT CreateComponent(const wchar_t* lpszProgId, const IID& iid, I** ppObject)
{
    *ppObject = nullptr;
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(lpszProgId, &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(ppObject));
}

// Releases a component on every way out of an operation.
template <class I>
class ComponentRef {
public:
    // The null test covers a creation that failed. A ComponentRef must not be copied, because both
    // copies would release the one reference CreateComponent handed over.
    ~ComponentRef()
    {
        if (p != nullptr)
            p->Release();
    }
    I* p = nullptr;
};

// A doubled backslash of a directory path becomes a single one.
std::string CleanServerPath(const char* lpszPath)
{
    // A null path cannot be turned into a std::string; both callers reject null and empty paths
    // before they come here.
    std::string path = lpszPath;
    size_t at;
    // Each round drops one backslash and searches again from the start, so longer runs shrink too:
    // four in a row become three, then two, then one. A pair at the very start of the path is
    // reduced in the same way.
    while ((at = path.find("\\\\")) != std::string::npos)
        path.erase(at, 1);
    return path;
}

}  // namespace

// The object is made on first use and starts with null texts, so asking for the instance does not
// replace a call to Init.
CAOS* CAOS::GetInstance()
{
    if (s_pInstance == nullptr)
        s_pInstance = new CAOS;
    return s_pInstance;
}

// Pointers obtained earlier from GetInstance are dead after this. A later GetInstance builds a new
// object that has lost the identity, and Init must run again.
void CAOS::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CAOS::~CAOS()
{
    // SysFreeString accepts null, so texts that were never set need no test.
    SysFreeString(m_bstrServer);
    SysFreeString(m_bstrContextID);
    SysFreeString(m_bstrUserID);
    SysFreeString(m_bstrConnectCode);
}

// The texts are replaced one after another, so an exception part-way leaves the earlier ones new
// and the later ones as they were. The caller should treat QV_ERR_EXCEPTION as an identity that is
// not settled.
int CAOS::Init(const wchar_t* lpszServer, const wchar_t* lpszContextId, const wchar_t* lpszUserId)
{
    try {
        ReplaceBstr(&m_bstrServer, lpszServer);
        ReplaceBstr(&m_bstrContextID, lpszContextId);
        ReplaceBstr(&m_bstrUserID, lpszUserId);
    } catch (...) {
        return QV_ERR_EXCEPTION;
    }
    return QV_OK;
}

// Builds the text "32" once and hands out the same BSTR to each Connect. It stays owned by this
// object and is freed in the destructor, so callers must not free it.
BSTR CAOS::ConnectCode()
{
    if (m_bstrConnectCode == nullptr) {
        wchar_t code[16];
        wsprintfW(code, L"%d", 32);
        m_bstrConnectCode = SysAllocString(code);
    }
    return m_bstrConnectCode;
}

int CAOS::GetLdapSuffix(BSTR* pSuffix)
{
    try {
        // CLDAP::Init calls this during the login, possibly before CAOS::Init has run. The name
        // borrowed from CLDAP is stored, so it serves later operations as well until Init replaces
        // it.
        if (m_bstrServer == nullptr)
            ReplaceBstr(&m_bstrServer, CLDAP::GetInstance()->GetServer());
        ComponentRef<IVxConfigWizard> wizard;
        HRESULT hr = CreateComponent(L"" VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard, &wizard.p);
        if (FAILED(hr)) {
            LogMessage(LOG_ERRORS, "CAOS::GetLdapSuffix - config wiz client could not be instantiated, hr=%x\n",
                       static_cast<unsigned>(hr));
            return QV_ERR_EXCEPTION;
        }
        // The login has not happened yet, so there is no context.
        CLinkBstr noContext(std::string(""));
        hr = wizard.p->Connect(noContext, ConnectCode(), m_bstrServer);
        if (FAILED(hr)) {
            LogComError("CAOS::GetLdapSuffix");
            LogMessage(LOG_ERRORS, "CAOS::GetLdapSuffix - config wiz client failed to connect to %s, hr=%x\n",
                       CLinkBstr::ToAnsi(m_bstrServer).c_str(), static_cast<unsigned>(hr));
            return QV_ERR_EXCEPTION;
        }
        // The caller's old suffix is freed only once the connection stands, so a failure to create
        // or connect leaves it untouched. The out parameter must be null before the call, since a
        // callee overwrites it without freeing. pSuffix therefore has to point at null or at a
        // BSTR the caller owns.
        SysFreeString(*pSuffix);
        *pSuffix = nullptr;
        hr = wizard.p->GetLdapSuffix(pSuffix);
        if (FAILED(hr)) {
            LogComError("CAOS::GetLdapSuffix");
            return QV_ERR_EXCEPTION;
        }
        return QV_OK;
    } catch (...) {
        LogMessage(LOG_ERRORS, "CAOS::GetLdapSuffix - threw exception\n");
        return QV_ERR_EXCEPTION;
    }
}

int CAOS::GetUnusedAppID(int32_t flag, int32_t* pId)
{
    // A negative flag is refused before anything is written. Past this test *pId is set to -1 and
    // keeps that value on each failure, so a caller can tell it from an id that was delivered.
    if (flag < 0 || pId == nullptr)
        return QV_ERR_EXCEPTION;
    *pId = -1;
    ComponentRef<IVxConfigWizard> wizard;
    HRESULT hr = CreateComponent(L"" VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard, &wizard.p);
    if (FAILED(hr)) {
        LogMessage(LOG_ERRORS, "CAOS::GetUnusedAppID - config wiz client could not be instantiated, hr=%x\n",
                   static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    hr = wizard.p->Connect(m_bstrContextID, ConnectCode(), m_bstrServer);
    if (FAILED(hr)) {
        LogComError("CAOS::GetUnusedAppID");
        LogMessage(LOG_ERRORS, "CAOS::GetUnusedAppID - config wiz client failed to connect to %s, hr=%x\n",
                   CLinkBstr::ToAnsi(m_bstrServer).c_str(), static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    // The interface writes through a long pointer, which is a different type from int32_t even
    // though both have 32 bits on Windows. The local bridges the two, and the cast loses nothing.
    long id = -1;
    hr = wizard.p->GetUnusedAppID(m_bstrContextID, m_bstrUserID, flag, &id);
    if (FAILED(hr)) {
        LogComError("CAOS::GetUnusedAppID");
        return QV_ERR_EXCEPTION;
    }
    *pId = static_cast<int32_t>(id);
    return QV_OK;
}

// The stored context goes to the component twice, once to Connect and once to the request itself.
// QV_OK says that the call returned success, and nothing more about the state of the server.
int CAOS::StartVersionManager()
{
    ComponentRef<IVxConfigWizard> wizard;
    HRESULT hr = CreateComponent(L"" VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard, &wizard.p);
    if (FAILED(hr)) {
        LogMessage(LOG_ERRORS, "CAOS::StartVersionManager - config wiz client could not be instantiated, hr=%x\n",
                   static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    hr = wizard.p->Connect(m_bstrContextID, ConnectCode(), m_bstrServer);
    if (FAILED(hr)) {
        LogComError("CAOS::StartVersionManager");
        LogMessage(LOG_ERRORS, "CAOS::StartVersionManager - config wiz client failed to connect to %s, hr=%x\n",
                   CLinkBstr::ToAnsi(m_bstrServer).c_str(), static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    hr = wizard.p->StartVersionManager(m_bstrContextID, m_bstrUserID, 0, 0);
    if (FAILED(hr)) {
        LogComError("CAOS::StartVersionManager");
        return QV_ERR_EXCEPTION;
    }
    return QV_OK;
}

// Runs through the same steps as StartVersionManager. LogComError comes directly after a failed
// call, because the error information belongs to the thread and another COM call could replace it.
int CAOS::CleanUpDeleted()
{
    ComponentRef<IVxConfigWizard> wizard;
    HRESULT hr = CreateComponent(L"" VX_PROGID_CONFIGWIZARD, IID_IVxConfigWizard, &wizard.p);
    if (FAILED(hr)) {
        LogMessage(LOG_ERRORS, "CAOS::CleanUpDeleted - config wiz client could not be instantiated, hr=%x\n",
                   static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    hr = wizard.p->Connect(m_bstrContextID, ConnectCode(), m_bstrServer);
    if (FAILED(hr)) {
        LogComError("CAOS::CleanUpDeleted");
        LogMessage(LOG_ERRORS, "CAOS::CleanUpDeleted - config wiz client failed to connect to %s, hr=%x\n",
                   CLinkBstr::ToAnsi(m_bstrServer).c_str(), static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    hr = wizard.p->CleanUpDeleted(m_bstrContextID, m_bstrUserID, 0);
    if (FAILED(hr)) {
        LogComError("CAOS::CleanUpDeleted");
        return QV_ERR_EXCEPTION;
    }
    return QV_OK;
}

int CAOS::SendFileToServer(const char* lpszRegKey, const char* lpszAppName, const char* lpszServerPath,
                           const char* lpszExtension)
{
    LogMessage(LOG_OPERATIONS, "CAOS::SendFileToServer, App: %s\n", lpszAppName ? lpszAppName : "");
    if (lpszAppName == nullptr || lpszAppName[0] == '\0' || lpszServerPath == nullptr || lpszServerPath[0] == '\0')
        return QV_ERR_EXCEPTION;
    // QueryProgDir passes on a fixed length of 260, so this buffer must not be made smaller.
    char folder[260];
    if (QueryProgDir(folder, lpszRegKey) != QV_OK) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToServer, ProgDir is not named\n");
        return QV_ERR_NO_PROG_DIR;
    }
    char local[MAX_PATH];
    // Builds the local path from the folder, name and extension. A false result means that the
    // path was refused, and local must not be used then.
    if (!QvLocalPath(folder, lpszAppName, lpszExtension, local, sizeof(local))) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToServer, refused the local name %s\n", lpszAppName);
        return QV_ERR_EXCEPTION;
    }
    std::string serverPath = CleanServerPath(lpszServerPath);
    if (m_bstrServer == nullptr) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToServer, Server name is NULL!\n");
        return QV_ERR_EXCEPTION;
    }
    ComponentRef<IVxFileTransfer> transfer;
    HRESULT hr = CreateComponent(L"" VX_PROGID_FILETRANSFER, IID_IVxFileTransfer, &transfer.p);
    if (FAILED(hr)) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToServer, Failed to created file transfer object hr = 0x%x\n",
                   static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    CLinkBstr service1(std::string("vxfilexfer")), service2(std::string("_VXAOSFile_"));
    hr = transfer.p->Connect(m_bstrContextID, ConnectCode(), service1, service2, m_bstrServer);
    if (FAILED(hr)) {
        LogComError("CAOS::SendFileToServer");
        LogMessage(LOG_ERRORS, "CAOS::SendFileToServer - file transfer client failed to connect to %s, hr=%x\n",
                   CLinkBstr::ToAnsi(m_bstrServer).c_str(), static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    // The braces matter: with parentheses, localPath(std::string(local)) would declare a function
    // taking a parameter named local instead of creating the string.
    CLinkBstr localPath{std::string(local)}, remotePath(serverPath);
    hr = transfer.p->SendFile(m_bstrContextID, m_bstrUserID, localPath, remotePath);
    if (FAILED(hr)) {
        LogComError("CAOS::SendFileToServer");
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_DETAILS, "CAOS::SendFileToServer, \n\t>> Sent: %s \n\t>> To: %s\n", local, lpszServerPath);
    return QV_OK;
}

// The file arrives under a temporary name in the program folder and replaces
// the local file only once whole, so a failed receive keeps the old one.
int CAOS::SendFileToClient(const char* lpszRegKey, const char* lpszAppName, const char* lpszServerPath,
                           const char* lpszExtension)
{
    // Receives a file from the server; the client in the name is this machine. The argument,
    // folder and name checks come before any component is created, so a bad request never reaches
    // the server.
    LogMessage(LOG_OPERATIONS, "CAOS::SendFileToClient, AppName %s\n", lpszAppName ? lpszAppName : "");
    if (lpszAppName == nullptr || lpszAppName[0] == '\0' || lpszServerPath == nullptr || lpszServerPath[0] == '\0') {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToClient, sourceServerName %s, ClientAppName %s\n",
                   lpszServerPath ? lpszServerPath : "", lpszAppName ? lpszAppName : "");
        return QV_ERR_EXCEPTION;
    }
    char folder[260];
    if (QueryProgDir(folder, lpszRegKey) != QV_OK) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToClient, ProgDir is not named\n");
        return QV_ERR_NO_PROG_DIR;
    }
    char local[MAX_PATH];
    if (!QvLocalPath(folder, lpszAppName, lpszExtension, local, sizeof(local))) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToClient, refused the local name %s\n", lpszAppName);
        return QV_ERR_EXCEPTION;
    }
    std::string serverPath = CleanServerPath(lpszServerPath);
    if (m_bstrServer == nullptr) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToClient, Server name is NULL!\n");
        return QV_ERR_EXCEPTION;
    }
    ComponentRef<IVxFileTransfer> transfer;
    HRESULT hr = CreateComponent(L"" VX_PROGID_FILETRANSFER, IID_IVxFileTransfer, &transfer.p);
    if (FAILED(hr)) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToClient, failed to created file transfer object, hr=%x\n",
                   static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    CLinkBstr service1(std::string("vxfilexfer")), service2(std::string("_VXAOSFile_"));
    hr = transfer.p->Connect(m_bstrContextID, ConnectCode(), service1, service2, m_bstrServer);
    if (FAILED(hr)) {
        LogComError("CAOS::SendFileToClient");
        LogMessage(LOG_ERRORS, "CAOS::SendFileToClient - file transfer client failed to connect to %s, hr=%x\n",
                   CLinkBstr::ToAnsi(m_bstrServer).c_str(), static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    char temp[MAX_PATH];
    // A unique number of 0 makes Windows create the file as well as choose its name, so each
    // failure from here on has to delete it. It is made after Connect, so a refused connection
    // leaves no stray file. Being in the program folder also matters for the final move, which has
    // no permission to copy between volumes.
    if (!GetTempFileNameA(folder, "qvr", 0, temp)) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToClient, no temporary file in %s, error %lu\n", folder,
                   GetLastError());
        return QV_ERR_EXCEPTION;
    }
    CLinkBstr tempPath{std::string(temp)}, remotePath(serverPath);
    hr = transfer.p->ReceiveFile(m_bstrContextID, m_bstrUserID, remotePath, tempPath);
    if (FAILED(hr)) {
        LogComError("CAOS::SendFileToClient");
        DeleteFileA(temp);
        return QV_ERR_EXCEPTION;
    }
    // Without the replace flag the move would fail whenever an older local file exists. The error
    // number is read while the log call is prepared, before DeleteFileA can overwrite it.
    if (!MoveFileExA(temp, local, MOVEFILE_REPLACE_EXISTING)) {
        LogMessage(LOG_ERRORS, "CAOS::SendFileToClient, could not replace %s, error %lu\n", local, GetLastError());
        DeleteFileA(temp);
        return QV_ERR_EXCEPTION;
    }
    LogMessage(LOG_DETAILS, "CAOS::SendFileToClient, \n\t>> Received: %s \n\t>> At: %s\n", lpszServerPath, local);
    return QV_OK;
}

// Unlike the two transfers above, this takes a complete local path and does not consult ProgDir or
// build a name.
int CAOS::SendMMFSRecord(const char* lpszLocalPath, const char* lpszMisaPath, int32_t mediaType, int32_t recordId)
{
    if (lpszLocalPath == nullptr || lpszLocalPath[0] == '\0' || lpszMisaPath == nullptr || lpszMisaPath[0] == '\0') {
        LogMessage(LOG_ERRORS, "CAOS::SendMMFSRecord, invalid source or destination path");
        return QV_ERR_EXCEPTION;
    }
    ComponentRef<IVxFileTransfer> transfer;
    HRESULT hr = CreateComponent(L"" VX_PROGID_FILETRANSFER, IID_IVxFileTransfer, &transfer.p);
    if (FAILED(hr)) {
        LogMessage(LOG_ERRORS, "CAOS::SendMMFSRecord, Failed to transfer MMFS file hr = 0x%x\n",
                   static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    CLinkBstr service1(std::string("vxfilexfer")), service2(std::string("_VXAOSFile_"));
    hr = transfer.p->Connect(m_bstrContextID, ConnectCode(), service1, service2, m_bstrServer);
    if (FAILED(hr)) {
        LogComError("CAOS::SendMMFSRecord");
        LogMessage(LOG_ERRORS, "CAOS::SendMMFSRecord - file transfer client failed to connect to %s, hr=%x\n",
                   CLinkBstr::ToAnsi(m_bstrServer).c_str(), static_cast<unsigned>(hr));
        return QV_ERR_EXCEPTION;
    }
    CLinkBstr localPath{std::string(lpszLocalPath)}, misaPath{std::string(lpszMisaPath)};
    // The media type is reduced to two cases: 15 is sent as 2, and any other value, such as 14, is
    // sent as 1.
    hr = transfer.p->SendRecord(m_bstrContextID, m_bstrUserID, localPath, misaPath, recordId, mediaType == 15 ? 2 : 1,
                                2);
    if (FAILED(hr)) {
        LogComError("CAOS::SendMMFSRecord");
        return QV_ERR_EXCEPTION;
    }
    // The record suffix exists only in this log line, where record 7 shows as \R7 after the path.
    // The component received path and record id as separate arguments.
    LogMessage(LOG_DETAILS, "CAOS::SendMMFSRecord, \n\t>> Sent: %s \n\t>> To: %s\\R%d.\n", lpszLocalPath,
               lpszMisaPath, recordId);
    return QV_OK;
}

// Must follow the failed call at once on the same thread, since GetErrorInfo takes the error
// object away and a second call would find none. When there is no object or no description,
// nothing is logged.
void CAOS::LogComError(const char* lpszModule)
{
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr)
        return;
    CLinkBstr description;
    info->GetDescription(description.Out());
    info->Release();
    std::string text = description.Ansi();
    if (text.empty())
        return;
    // Splits at the first '#': "17#no access" gives code "17" and text "no access", and a later
    // '#' stays in the text. Without any '#', the whole description is used for both parts.
    size_t hash = text.find('#');
    std::string code = hash == std::string::npos ? text : text.substr(0, hash);
    std::string rest = hash == std::string::npos ? text : text.substr(hash + 1);
    char line[256];
    if (lpszModule != nullptr)
        _snprintf(line, sizeof(line), "Module: %s Code: %s, Text:%s\n", lpszModule, code.c_str(), rest.c_str());
    else
        _snprintf(line, sizeof(line), "AOS COM Error: Code: %s, Text:%s\n", code.c_str(), rest.c_str());
    // _snprintf writes no terminator when the text fills the buffer, so a long description would
    // otherwise run on past its end.
    line[sizeof(line) - 1] = '\0';
    // The line goes through "%s" because a percent sign in the server's description would
    // otherwise be read as a format.
    LogMessage(LOG_ERRORS, "%s", line);
}

int QueryProgDir(char* lpszFolder, const char* lpszRegKey)
{
    return QvReadRegistryFolder(lpszRegKey, "ProgDir", lpszFolder, 260) ? QV_OK : QV_ERR_NO_PROG_DIR;
}
