// The maker's connection-settings library qvinfo.dll: the settings of one
// server system, the stored list of systems, and the data of one login.
#pragma once

#include <mfc/afx.h>

#ifdef QVINFO_BUILD
#define QVINFO_API __declspec(dllexport)
#else
#define QVINFO_API __declspec(dllimport)
#endif

// One server system. The wizard and the launcher read and write the values
// directly.
class QVINFO_API CSystemInfo {
public:
    // Which program's systems a repository holds: only the launcher's.
    enum TApps { appLauncher = 1 };

    CSystemInfo();
    CSystemInfo(const CSystemInfo& other);
    virtual ~CSystemInfo();
    CSystemInfo& operator=(const CSystemInfo& other);
    // Nonzero when any value differs.
    int operator!=(const CSystemInfo& other) const;
    // Nonzero for a system not set up yet: no name and no address.
    int IsEmpty() const;

    CString m_strName;           // key in the store, compared without case
    CString m_strServerAddress;  // host name or dotted address
    int m_nConnectionType;       // 1 local network, 2 dial-up
    CString m_strContactName;
    CString m_strLocation;
    CString m_strComments;
    CString m_strPhonebookEntry;  // dial-up networking entry
    CString m_strDialupPassword;  // stored protected, never in clear
    CString m_strDialupUserName;
    int m_nSSLLevel;  // 0 never, 1 the entire session, 2 only login and password changes
    int m_nSSLPort;
};

// The data of one login: mailbox number, its password, location name.
class QVINFO_API CLoginData {
public:
    CLoginData();
    CLoginData(LPCSTR lpszUserId, LPCSTR lpszPassword, LPCSTR lpszLocation);
    CLoginData(const CLoginData& other);
    CLoginData& operator=(const CLoginData& other);
    ~CLoginData();

    CString m_strUserId;
    CString m_strPassword;
    CString m_strLocation;
};

// The stored systems of the user, one registry key each under
// HKCU\SOFTWARE\Quorvane\Voxhaven\Flowsmith\Systems.
class QVINFO_API CSystemsRepository {
public:
    typedef void (*TForEachCallback)(void* context, CSystemInfo* system, void* user);

    explicit CSystemsRepository(CSystemInfo::TApps apps);
    ~CSystemsRepository();
    CSystemsRepository(const CSystemsRepository&) = delete;
    CSystemsRepository& operator=(const CSystemsRepository&) = delete;

    // Calls the callback once per stored system, in the order of their names.
    void ForEach(void* context, TForEachCallback callback, void* user);
    int GetByName(LPCSTR lpszName, CSystemInfo& system);
    // Stores the system under its name, added or replaced; on failure
    // GetLastErrorText says why.
    int Set(const CSystemInfo& system);
    LPCSTR GetLastErrorText() const;
    int DeleteByName(LPCSTR lpszName);
    // Makes the changes lasting.
    int Write();

    // The wizard's accept callback (user: the repository): nonzero for a name
    // not stored, or the name of the system last found by GetByName on that
    // repository (an edit that keeps its name); otherwise says so in a box.
    static int IsNotExist(void* repository, CSystemInfo* system);

private:
    bool Open();
    void Fail(LPCSTR text, LONG rc);

    CSystemInfo::TApps m_apps;
    HKEY m_hKey;  // the Systems key, or null when it cannot be opened
    CString m_strLastError;
    CString m_strLastFound;  // the name of the last system GetByName found
};
