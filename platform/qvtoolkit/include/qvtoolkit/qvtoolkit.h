// The maker's toolkit qvtoolkit.dll: dial-up networking (CRAS), registry
// values (CRegistryKey) and the launcher's log (CLog, CLogEntry). Every call
// answers nonzero for success unless said otherwise.
#pragma once

#include <mfc/afx.h>

#ifdef QVTOOLKIT_BUILD
#define QVTOOLKIT_API __declspec(dllexport)
#else
#define QVTOOLKIT_API __declspec(dllimport)
#endif

// One record of CRAS::EnumEntries: the entry name at byte 4.
const DWORD kRasEntryRecordSize = 264;
const DWORD kRasEntryNameOffset = 4;

// Dial-up networking. The system's own is not there on the machines this
// runs on: the phonebook is kept in the user's registry
// (SOFTWARE\Quorvane\Voxhaven\StandIn\Phonebook\<entry>, value DialResult:
// 0 a dial succeeds, else the result code it gives).
class QVTOOLKIT_API CRAS {
public:
    CRAS();
    virtual ~CRAS();
    CRAS(const CRAS&) = delete;
    CRAS& operator=(const CRAS&) = delete;

    // Fails when QV_RAS_ABSENT=1 is set in the process.
    int Initialize();
    // count records of kRasEntryRecordSize bytes in a buffer that the caller
    // frees with free().
    int EnumEntries(void** ppBuffer, DWORD* pcbSize, DWORD* pcEntries);
    int CreatePhonebookEntry(HWND hOwner);
    int EditPhonebookEntry(HWND hOwner, LPCSTR lpszEntry);
    // Succeeds only for an existing entry; when ppProperties is not null it
    // receives the entry's record (freed with free()).
    int GetEntryProperties(LPCSTR lpszEntry, void** ppProperties);
    int Dial(LPCSTR lpszEntry, LPCSTR lpszUser, LPCSTR lpszPassword);
    // The result code of the last call (0 for success).
    DWORD GetRetCode() const { return m_dwRetCode; }
    LPCSTR GetLatestErrorText() const { return m_strError; }

private:
    int Fail(DWORD code, LPCSTR text);
    int EntryDialog(HWND hOwner, LPCSTR lpszEntry);

    bool m_bInitialized;
    DWORD m_dwRetCode;
    CString m_strError;
};

// A registry key opened for its life.
class QVTOOLKIT_API CRegistryKey {
public:
    CRegistryKey(HKEY hRoot, LPCSTR lpszSubKey, REGSAM access);
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    int IsOpen() const { return m_hKey != nullptr; }
    // Nonzero when the text value exists; names match without case.
    int getStringValue(LPCSTR lpszName, CString& value) const;

private:
    HKEY m_hKey;
};

// One text to append to a log.
class QVTOOLKIT_API CLogEntry {
public:
    explicit CLogEntry(LPCSTR lpszText);
    LPCSTR Text() const { return m_strText; }

private:
    CString m_strText;
};

// A log file in the user's temp folder: the given name, or "qvlaunch.log"
// for an empty one. Each entry is one line behind its local time stamp.
class QVTOOLKIT_API CLog {
public:
    explicit CLog(LPCSTR lpszName);
    ~CLog();
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    CLog& operator<<(const CLogEntry& entry);
    LPCSTR GetPath() const { return m_strPath; }

private:
    CString m_strPath;
    CRITICAL_SECTION m_lock;
};
