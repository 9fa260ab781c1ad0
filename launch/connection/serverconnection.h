// The launcher's connection to one server system for one login attempt: COM
// and WinSock, the directory component, dial-up, the password encoder, the
// login sequence, and the server's certificate before a secure login.
// Every operation answers 1 for success and 0 for failure, leaving the
// reason for the user in GetErrorText.
#pragma once

#include <qvinfo/qvinfo.h>
#include <qvtoolkit/qvtoolkit.h>
#include <voxhaven/vxcom.h>
#include <windows.h>
#include <winsock2.h>

#include "connection/launcherstate.h"
#include "connection/pumpedcall.h"

// One entry of the directory component's last error list, texts cut to
// their widths.
struct LdapErrorEntry {
    long code;
    long level;
    char attribute[64];
    char text1[256];
    char text2[256];
};

class CServerConnection {
public:
    CServerConnection(const CSystemInfo& system, const CLoginData& login, CLauncherState& launcher);
    ~CServerConnection();
    CServerConnection(const CServerConnection&) = delete;
    CServerConnection& operator=(const CServerConnection&) = delete;

    int Initialize();
    int DialUp();
    // Replaces the text by its encoded form.
    int EncodePassword(CString& text);
    int Login();
    int Logout();
    // Logs the session of the login out at the directory: for a login whose
    // session nobody takes over.
    int EndSession();
    int ChangePassword();
    // The user gives the login up: the wait in progress and every later one
    // end at once with conn::CallAbandoned, and what the server answers
    // afterwards is discarded. From the thread that runs the login, while it
    // waits (a message it dispatches).
    void Abandon();

    LPCSTR GetErrorText() const { return m_strErrorText; }
    HRESULT GetErrorCode() const { return m_hrError; }
    // None (null) before a successful login.
    BSTR GetContextID() const { return m_bstrContextID; }
    LPCSTR GetLocationID() const { return m_strLocationID; }

    // The server's certificate (before a secure login).
    int CheckSSLCertificate(LPCSTR lpszServer, BOOL bCheckNewer);
    int GenerateCertificatePath(LPCSTR lpszServer, CString& folder);
    int GetCertificatePath(LPCSTR lpszServer, CString& path);
    int IsNewerCertificate(LPCSTR lpszServer);
    int RetrieveSSLCertificate(LPCSTR lpszServer);
    int InitSSL(LPCSTR lpszServer);

    void LogLdapError(LPCSTR lpszModule);
    void LogAosError(LPCSTR lpszModule);
    int IsLastError(long code) const;

private:
    int CreateLDAPBean();
    int GetLdapSuffix();
    int QueryLocationID();
    int IsSpecialAdministrator(const CString& mailboxId);
    int CheckUser(int* isAdministrator, CString* mailboxId);
    int RealLogin(const CString& certPath);
    // The logout of the session's context id, pumped.
    HRESULT PumpedLogout();
    // Sets the error text and logs it.
    void SetError(LPCSTR text);
    void SetErrorF(LPCSTR format, ...) __attribute__((format(gnu_printf, 2, 3)));
    int Search(const CString& filter, LPCSTR attributes, BSTR context);
    // The next line of the last search: 1 with a line, 0 at the end, -1 on failure.
    int NextLine(CString* line);
    int ReadDataKey(LPCSTR value, CString* text);
    // The program folder ("bindir"): 1 when read; 0 when it cannot be, with
    // a log line (the caller's text when the value is missing) and, when the
    // caller gives a text to tell, the certificate's verdict.
    int ReadBinDir(CString* binDir, LPCSTR lpszMissingLog, LPCSTR lpszMissingTell);
    int CertificateFailed(LPCSTR text);
    // A kept refusal of the secure connection (60811-60815) as the error
    // text "SSL connection could not be established: ..."; 0 when none is
    // kept.
    int SetSslRefusal();
    // The text with the reason of a kept wait that ran out (which server did
    // not answer in how long) after it; the text alone when none is kept.
    CString WithWait(LPCSTR text) const;
    // The same for the server's file store, after LogAosError.
    CString WithAosWait(LPCSTR text) const;
    // Whether the secure connection to the system's address would take the
    // fetched certificate by its dates and its name; a refusal is the
    // certificate's verdict.
    int FitsServer(const CString& certPath);
    // The fetched certificate, asked for, becomes the installed one only
    // when install_cer.bat succeeds; otherwise what was installed stays.
    int ConfirmAndInstall(LPCSTR lpszServer, const CString& installedPath);
    // The directory component's copy of a server's certificate:
    // bindir\certdb\<server>.cer.
    int InstalledCertificatePath(LPCSTR lpszServer, CString& path);
    // The server's folder holds the certificate that is installed for it.
    static bool IsInstalled(const CString& path, const CString& installedPath);

    CRAS* m_pRas;
    IVxLDAPBean* m_pBean;
    CString m_strErrorText;
    HRESULT m_hrError;
    int m_bDialed;
    int m_bLoggedIn;
    int m_bInitialized;
    CSystemInfo m_system;
    CLoginData m_login;
    BSTR m_bstrContextID;
    BSTR m_bstrSuffix;
    BSTR m_bstrClientCode;
    CString m_strLocationID;
    enum { kMaxErrors = 16 };
    LdapErrorEntry m_errors[kMaxErrors];
    int m_nErrors;

    CLauncherState& m_launcher;
    bool m_bComStarted;
    bool m_bWinsockStarted;
    // The certificate check's text is its own verdict (refused, not
    // accepted, not installed): the login shows it instead of its own.
    bool m_bCertificateVerdict;
    CString m_strPendingCert;  // fetched files waiting for the user's answer
    CString m_strPendingStamp;
    // Which file-store server did not answer in how long, as the last
    // LogAosError read it; empty for any other failure.
    CString m_strAosTimeout;
    // Runs the components' calls that wait on the network while this
    // thread dispatches its messages.
    conn::PumpedCaller m_pumped;
};
