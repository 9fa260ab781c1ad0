// The server's certificate on the workstation: kept in "datadir" + the
// server's name, fetched from the server into temporary files, installed
// only after the user has seen its fingerprint and said Yes, and put into
// the directory component's database by install_cer.bat. The files in the
// server's folder are those of the installed certificate: a fetched one
// takes their place only for the script and keeps it only when the script
// succeeded, so a failed install can be retried by logging in again.
#include <cstring>
#include <memory>
#include <string>

#include "certfile/certfile.h"
#include "connection/certquestion.h"
#include "connection/comtext.h"
#include "connection/resource.h"
#include "connection/serverconnection.h"

namespace {

const char kServerCertificatePath[] = "d:\\quorvane\\ssl\\Voxhaven.cer";
const char kCertificateFile[] = "Voxhaven.cer";
const char kFetchedSuffix[] = ".fetched";
const char kPreviousSuffix[] = ".previous";

// A folder of that name counts as no file.
bool CertFileExists(const CString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Gives the time stamp file that belongs to a certificate: "...\srv1\Voxhaven.cer" becomes
// "...\srv1\Voxhaven.ts". The search runs from the end, so a ".cer" inside the server's folder
// name stays as it is.
CString StampPathOf(const CString& certPath)
{
    std::string path = static_cast<LPCSTR>(certPath);
    const size_t dot = path.rfind(".cer");
    if (dot != std::string::npos)
        path.replace(dot, 4, ".ts");
    return CString(path.c_str());
}

// A file moved aside, or back; a missing file is no failure.
bool MoveIfPresent(const CString& from, const CString& to)
{
    // On a first install there is no certificate or stamp to set aside, and the install must still
    // go on.
    if (!CertFileExists(from))
        return true;
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

// Sets the text and marks that a certificate failure has been given its message, which
// ConfirmAndInstall checks before it sets a general one. The result is always 0, so a caller can
// fail and return in one statement.
int CServerConnection::CertificateFailed(LPCSTR text)
{
    SetError(text);
    m_bCertificateVerdict = true;
    return 0;
}

// Builds the server's folder under "datadir" and creates it when it is missing. CreateDirectoryA
// makes only the last level, so the data folder itself must already exist. Of the failures here,
// only an unusable name is marked as a certificate verdict; the others just return 0.
int CServerConnection::GenerateCertificatePath(LPCSTR lpszServer, CString& folder)
{
    SetErrorF("CServerConnection::GenerateCertificatePath -> creating cert path for %s", lpszServer);
    // The name is checked before it is joined to the data folder, so a refused name never reaches
    // CreateDirectoryA.
    if (!certfile::IsUsableServerName(lpszServer)) {
        CString text;
        text.Format("The name '%s' cannot be used for a certificate folder.", lpszServer);
        return CertificateFailed(text);
    }
    CString dataDir;
    const int read = ReadDataKey("datadir", &dataDir);
    if (read < 0)
        return 0;
    if (read == 0) {
        m_launcher.LogText("CServerConnection::GenerateCertificatePath DataDir registry entry not found!");
        return 0;
    }
    folder = certfile::JoinPath(static_cast<LPCSTR>(dataDir), lpszServer).c_str();
    if (!CreateDirectoryA(folder, nullptr)) {
        const DWORD rc = GetLastError();
        // The folder is normally there from an earlier login, so this one error counts as success.
        if (rc != ERROR_ALREADY_EXISTS) {
            SetErrorF("CServerConnection::GenerateCertificatePath -> Could not create directory: %s, rc = %d",
                      static_cast<LPCSTR>(folder), static_cast<int>(rc));
            return 0;
        }
    }
    return 1;
}

// Success means that the folder exists, not the file: the path is also used as the place for a
// certificate still to be fetched. Each call may create the folder through
// GenerateCertificatePath.
int CServerConnection::GetCertificatePath(LPCSTR lpszServer, CString& path)
{
    m_launcher.LogText("Retrieving SSL certificate path");
    CString folder;
    if (!GenerateCertificatePath(lpszServer, folder))
        return 0;
    path.Format("%s\\%s", static_cast<LPCSTR>(folder), kCertificateFile);
    return 1;
}

// Reads "bindir" for callers that differ in what they report. With lpszMissingTell a missing entry
// becomes a certificate verdict; with null it is only logged, and the caller chooses the message.
int CServerConnection::ReadBinDir(CString* binDir, LPCSTR lpszMissingLog, LPCSTR lpszMissingTell)
{
    const int read = ReadDataKey("bindir", binDir);
    if (read < 0) {
        m_launcher.LogText("Failed to load IDS_DATA_KEY string");
        return 0;
    }
    if (read == 0) {
        m_launcher.LogText(lpszMissingLog);
        return lpszMissingTell != nullptr ? CertificateFailed(lpszMissingTell) : 0;
    }
    return 1;
}

// Names the copy in the database folder that the fetched certificate is compared with: for a
// bindir of "C:\app" and the server "srv1" it is "C:\app\certdb\srv1.cer". Nothing is created or
// checked for existence here.
int CServerConnection::InstalledCertificatePath(LPCSTR lpszServer, CString& path)
{
    CString binDir;
    if (!ReadBinDir(&binDir, "CServerConnection::Login bindir registry entry not found!",
                    "The certificate folder (bindir) is not set up."))
        return 0;
    const std::string folder = certfile::JoinPath(static_cast<LPCSTR>(binDir), "certdb");
    path = certfile::JoinPath(folder, std::string(lpszServer) + ".cer").c_str();
    return 1;
}

// Decides whether the login can go on with the certificate at hand. It returns 1 at once when the
// server's folder and the database hold the same certificate and no newer one is wanted or found.
// Otherwise it fetches the server's certificate and returns what ConfirmAndInstall makes of it.
int CServerConnection::CheckSSLCertificate(LPCSTR lpszServer, BOOL bCheckNewer)
{
    // Cleared for each check, since ConfirmAndInstall reads the flag to learn whether this run has
    // already set a message.
    m_bCertificateVerdict = false;
    m_launcher.LogText("Checking for SSL certificate");
    CString path, installedPath;
    if (!GetCertificatePath(lpszServer, path) || !InstalledCertificatePath(lpszServer, installedPath))
        return 0;
    if (!CertFileExists(path)) {
        SetErrorF("Certificate does not exist at %s.", static_cast<LPCSTR>(path));
    } else if (!IsInstalled(path, installedPath)) {
        // Left by an install that did not end, or removed from the
        // database since: fetched and offered again.
        SetErrorF("Certificate at %s is not installed.", static_cast<LPCSTR>(path));
    } else {
        SetErrorF("Certificate exists at %s.", static_cast<LPCSTR>(path));
        // The server is asked only when bCheckNewer is set; without it an installed certificate is
        // accepted with no connection made here.
        if (!bCheckNewer || !IsNewerCertificate(lpszServer))
            return 1;
    }
    if (!RetrieveSSLCertificate(lpszServer))
        return 0;
    return ConfirmAndInstall(lpszServer, installedPath);
}

// Compares the decoded certificates byte by byte, so a difference in file format alone does not
// count. If either file is missing or cannot be parsed, the answer is false and the certificate is
// fetched again.
bool CServerConnection::IsInstalled(const CString& path, const CString& installedPath)
{
    certfile::Certificate local, installed;
    std::string why;
    if (!certfile::ReadCertificate(static_cast<LPCSTR>(installedPath), &installed, &why))
        return false;
    return certfile::ReadCertificate(static_cast<LPCSTR>(path), &local, &why) && local.der == installed.der;
}

// Asks the server whether the local stamp file still matches its certificate. The answer is 1 only
// when the comparison itself succeeded and reported a difference; each failure on the way leads to
// 0.
int CServerConnection::IsNewerCertificate(LPCSTR lpszServer)
{
    CString path;
    if (!GetCertificatePath(lpszServer, path))
        return 0;
    const CString stampPath = StampPathOf(path);
    conn::ComRef<IVxFileTransfer> client;
    bool classFound = false;
    HRESULT hr = conn::CreateComponent(VX_PROGID_FILETRANSFER, IID_IVxFileTransfer, client.Out(), &classFound);
    bool compared = false;
    long same = 0;
    if (FAILED(hr) || !client.Get()) {
        SetErrorF("IsNewerCertificate, Failed to created file transfer object hr = 0x%lx\n",
                  static_cast<unsigned long>(hr));
    } else {
        conn::Bstr empty(""), service1("vxfilexfer"), service2("_VXAOSFile_"), address(m_system.m_strServerAddress);
        conn::ComRef<IVxFileTransfer> c(client.Get());
        // The lambda captures by value, so the call holds its own reference to the component and
        // its own copies of the texts.
        hr = m_pumped([c, empty, service1, service2, address] {
            return c->Connect(empty, empty, service1, service2, address);
        });
        if (FAILED(hr)) {
            LogAosError("IsNewerCertificate");
            SetErrorF("IsNewerCertificate - file transfer client failed to connect to %s, hr=%lx\n",
                      static_cast<LPCSTR>(m_system.m_strServerAddress), static_cast<unsigned long>(hr));
        } else {
            conn::Bstr local(stampPath), server(kServerCertificatePath);
            // The result lives on the heap and is shared with the lambda, so the pointer passed to
            // the component stays valid for as long as the call's copy exists.
            auto answer = std::make_shared<long>(0);
            hr = m_pumped([c, empty, local, server, answer] {
                return c->CompareTimeStamps(empty, empty, local, server, answer.get());
            });
            same = *answer;
            if (FAILED(hr)) {
                LogAosError("CServerConnection::IsNewerCertificate");
            } else {
                compared = true;
                SetErrorF("IsNewerCertificate, bSameTimeStamp = %d", static_cast<int>(same));
            }
        }
    }
    // What cannot be compared is no reason to fetch: the installed
    // certificate stays.
    if (!compared)
        m_launcher.LogText("IsNewerCertificate, the time stamps could not be compared: no newer certificate assumed");
    // Both parts are needed because same starts at 0: a failed connection leaves it 0 too, and
    // would otherwise look like a newer certificate. Compared with same = 0 gives 1; compared with
    // same = 1, or not compared, gives 0.
    return compared && same == 0;
}

// Fetches the certificate and its time stamp under names ending in ".fetched" and notes those
// names in the pending members for ConfirmAndInstall. It returns 1 only when both have arrived;
// nothing is parsed or installed here.
int CServerConnection::RetrieveSSLCertificate(LPCSTR lpszServer)
{
    m_launcher.LogText("Retrieving SSL certificate.");
    CString path;
    if (!GetCertificatePath(lpszServer, path))
        return 0;
    conn::ComRef<IVxFileTransfer> client;
    bool classFound = false;
    HRESULT hr = conn::CreateComponent(VX_PROGID_FILETRANSFER, IID_IVxFileTransfer, client.Out(), &classFound);
    if (FAILED(hr) || !client.Get()) {
        SetErrorF("RetrieveSSLCertificate, Failed to created file transfer object hr = 0x%lx\n",
                  static_cast<unsigned long>(hr));
        return 0;
    }
    conn::Bstr empty(""), service1("vxfilexfer"), service2("_VXAOSFile_"), address(m_system.m_strServerAddress);
    conn::ComRef<IVxFileTransfer> c(client.Get());
    hr = m_pumped([c, empty, service1, service2, address] {
        return c->Connect(empty, empty, service1, service2, address);
    });
    if (FAILED(hr)) {
        LogAosError("RetrieveSSLCertificate");
        SetErrorF("RetrieveSSLCertificate - file transfer client failed to connect to %s, hr=%lx\n",
                  static_cast<LPCSTR>(m_system.m_strServerAddress), static_cast<unsigned long>(hr));
        return 0;
    }
    // Both files arrive beside their places; the installed ones stay until
    // the user has accepted what came.
    const CString certTemp = (std::string(path) + kFetchedSuffix).c_str();
    const CString stampTemp = (std::string(StampPathOf(path)) + kFetchedSuffix).c_str();
    // Leftovers of an earlier fetch go first, so that an old file cannot be taken for the one
    // about to arrive.
    DeleteFileA(certTemp);
    DeleteFileA(stampTemp);
    // Noted before the transfer starts, so the names are on record even if only one of the two
    // files arrives.
    m_strPendingCert = certTemp;
    m_strPendingStamp = stampTemp;
    conn::Bstr server(kServerCertificatePath), localCert(certTemp), localStamp(stampTemp);
    hr = m_pumped([c, empty, server, localCert] { return c->ReceiveFile(empty, empty, server, localCert); });
    if (FAILED(hr)) {
        LogAosError("CServerConnection::RetrieveSSLCertificate");
        return 0;
    }
    SetErrorF("RetrieveSSLCertificate, \n\t>> Sent: %s \n\t>> To: %s", kServerCertificatePath,
              static_cast<LPCSTR>(certTemp));
    // The order of the paths differs between the two calls: ReceiveFile takes the server's path
    // first, ReceiveTimeStamp the local one.
    hr = m_pumped([c, empty, localStamp, server] { return c->ReceiveTimeStamp(empty, empty, localStamp, server); });
    if (FAILED(hr)) {
        LogAosError("CServerConnection::RetrieveSSLCertificate");
        return 0;
    }
    SetErrorF("Retrieved Time Stamp File, \n\t>> Sent time stamp for: %s \n\t>> To: %s", kServerCertificatePath,
              static_cast<LPCSTR>(stampTemp));
    return 1;
}

// Takes the pending files through the checks, the question and the install. Parsing, dates and the
// fit to the server come before the user is asked, so the question is only put for a certificate
// that passed them. Up to the swap, a failure deletes just the fetched files; from the swap on,
// restore is needed as well.
int CServerConnection::ConfirmAndInstall(LPCSTR lpszServer, const CString& installedPath)
{
    CString path;
    if (!GetCertificatePath(lpszServer, path))
        return 0;
    const CString stampPath = StampPathOf(path);
    // Local copies, because the members are emptied along the way while the moves and dropFetched
    // still need the names.
    const CString certTemp = m_strPendingCert, stampTemp = m_strPendingStamp;
    auto dropFetched = [&]() {
        DeleteFileA(certTemp);
        DeleteFileA(stampTemp);
        m_strPendingCert.Empty();
        m_strPendingStamp.Empty();
    };
    certfile::Certificate fetched, installed;
    std::string why;
    if (!certfile::ReadCertificate(static_cast<LPCSTR>(certTemp), &fetched, &why)) {
        m_launcher.LogText(why.c_str());
        dropFetched();
        return CertificateFailed("The server's certificate could not be installed.");
    }
    if (!fetched.timeValid) {
        dropFetched();
        return CertificateFailed(
            "SSL connection could not be established: the server's certificate has expired or is not yet valid.");
    }
    // One that names another server would be refused at every login: it is
    // neither offered nor installed.
    if (!FitsServer(certTemp)) {
        // FitsServer has already set the message and the verdict, so the result is a plain 0 here.
        dropFetched();
        return 0;
    }
    // What the directory component checks against, not what lies in the
    // server's folder.
    const bool haveInstalled = certfile::ReadCertificate(static_cast<LPCSTR>(installedPath), &installed, &why);
    // With no readable installed certificate the question gets a null pointer and asks for first
    // trust; with a different one it shows both fingerprints. An identical one is not asked about,
    // but the script still runs, which repairs a server's folder that is out of step.
    if (!haveInstalled || installed.der != fetched.der) {
        const int answer = AskToInstallCertificate(lpszServer, fetched, haveInstalled ? &installed : nullptr);
        if (answer != IDYES) {
            dropFetched();
            return CertificateFailed("The server's certificate was not accepted.");
        }
        m_launcher.LogText("The user accepted the server's certificate.");
    } else {
        m_launcher.LogText("The server's certificate is the one installed.");
    }
    // The script reads the certificate from the server's folder: the
    // fetched files go there for it, the installed ones aside until it has
    // succeeded.
    const CString certPrevious = (std::string(path) + kPreviousSuffix).c_str();
    const CString stampPrevious = (std::string(stampPath) + kPreviousSuffix).c_str();
    // MoveIfPresent succeeds without moving anything when there is no current file. An old
    // ".previous" file left in place would then be brought back by restore as if it had just been
    // set aside.
    DeleteFileA(certPrevious);
    DeleteFileA(stampPrevious);
    // Removes what the swap put in place and moves the files set aside back. After a failed first
    // install there are none, so the folder ends up without a certificate and the next check
    // fetches again.
    auto restore = [&]() {
        DeleteFileA(path);
        DeleteFileA(stampPath);
        if (!MoveIfPresent(certPrevious, path) || !MoveIfPresent(stampPrevious, stampPath)) {
            CString text;
            text.Format("The installed certificate could not be put back at %s, error %lu",
                        static_cast<LPCSTR>(path), GetLastError());
            m_launcher.LogText(text);
            // A certificate and a stamp that may not belong together are worse than none: with
            // both gone, the next check fetches them anew.
            DeleteFileA(path);
            DeleteFileA(stampPath);
        }
    };
    // The current files are moved aside before the fetched ones take their names. The chain stops
    // at the first move that fails, so a fetched file may still lie under its temporary name; that
    // is why both restore and dropFetched follow.
    if (!MoveIfPresent(path, certPrevious) || !MoveIfPresent(stampPath, stampPrevious) ||
        !MoveFileExA(certTemp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
        !MoveFileExA(stampTemp, stampPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        CString text;
        text.Format("The fetched certificate could not replace %s, error %lu", static_cast<LPCSTR>(path),
                    GetLastError());
        m_launcher.LogText(text);
        restore();
        dropFetched();
        return CertificateFailed("The server's certificate could not be installed.");
    }
    // The fetched files now lie under their final names, so nothing is pending; from here restore
    // is what removes them.
    m_strPendingCert.Empty();
    m_strPendingStamp.Empty();
    if (!InitSSL(lpszServer)) {
        restore();
        // InitSSL may have set a more exact message; the general one is only for failures it left
        // unmarked, such as a missing bindir.
        if (!m_bCertificateVerdict)
            CertificateFailed("The server's certificate could not be installed.");
        return 0;
    }
    // The files set aside are given up only now that the script has succeeded, since until then
    // restore depends on them.
    DeleteFileA(certPrevious);
    DeleteFileA(stampPrevious);
    return 1;
}

// Lets the directory component judge the certificate file against the server's address, creating
// the component first if there is none yet. On refusal it sets the message and the verdict itself,
// so callers need only return.
int CServerConnection::FitsServer(const CString& certPath)
{
    if (!m_pBean && !CreateLDAPBean())
        return CertificateFailed("SSL connection could not be established.");
    conn::Bstr address(m_system.m_strServerAddress), file(certPath);
    if (SUCCEEDED(m_pBean->CheckServerCertificate(address, file)))
        return 1;
    LogLdapError(nullptr);
    // Set directly because the text comes from SetSslRefusal and not through CertificateFailed;
    // the general text is used when that call returns false.
    m_bCertificateVerdict = true;
    if (!SetSslRefusal())
        SetError("SSL connection could not be established.");
    return 0;
}

// Runs install_cer.bat for the server and waits for it; only exit code 0 counts as success. The
// certificate must already lie in the server's folder under its final name, because the script is
// given the folder, not the file.
int CServerConnection::InitSSL(LPCSTR lpszServer)
{
    // A missing folder is not told here: the certificate check that asked
    // for the install tells that the certificate could not be installed.
    CString binDir;
    if (!ReadBinDir(&binDir, "CServerConnection::InitSSL BinDir registry entry not found!", nullptr))
        return 0;
    // Checked again at this point because the name is about to become part of a line that cmd.exe
    // parses.
    if (!certfile::IsUsableServerName(lpszServer)) {
        CString text;
        text.Format("The name '%s' cannot be used for a certificate folder.", lpszServer);
        return CertificateFailed(text);
    }
    const std::string script = certfile::JoinPath(static_cast<LPCSTR>(binDir), "install_cer.bat");
    CString serverArg, certArg;
    serverArg.Format("\"%s\"", lpszServer);
    certArg.Format("\"..\\data\\%s\"", lpszServer);
    SetErrorF("Adding server: %s to certificate dB (DB=%s, Cert = %s).", static_cast<LPCSTR>(serverArg),
              static_cast<LPCSTR>(binDir), static_cast<LPCSTR>(certArg));
    // The script runs in the program folder, where "." is the database and
    // "..\data\<server>" the fetched certificate's folder.
    char comspec[MAX_PATH] = "cmd.exe";
    GetEnvironmentVariableA("ComSpec", comspec, sizeof comspec);
    CString command;
    // The outer pair of quotes is for cmd.exe, which strips the first and last quote after /c and
    // leaves the quoted script path and arguments whole. For "srv1" the part that remains is
    // "C:\app\install_cer.bat" "srv1" . "..\data\srv1".
    command.Format("\"%s\" /c \"\"%s\" %s . %s\"", comspec, script.c_str(), static_cast<LPCSTR>(serverArg),
                   static_cast<LPCSTR>(certArg));
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessA takes the command line as a writable buffer, so the text is copied into a
    // string of its own.
    std::string line = static_cast<LPCSTR>(command);
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, binDir, &si, &pi)) {
        CString text;
        text.Format("install_cer.bat could not be started, error %lu", GetLastError());
        m_launcher.LogText(text);
        return CertificateFailed("The server's certificate could not be installed.");
    }
    // The caller deletes or restores files by the result, so the script must have finished with
    // them before this returns.
    WaitForSingleObject(pi.hProcess, INFINITE);
    // Starts as a failure, so that an exit code that cannot be read is not taken for success.
    DWORD exitCode = 1;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (exitCode != 0) {
        CString text;
        text.Format("install_cer.bat ended with exit code %lu", exitCode);
        m_launcher.LogText(text);
        return CertificateFailed("The server's certificate could not be installed.");
    }
    return 1;
}
