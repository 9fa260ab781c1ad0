// The administration-service client: the directory suffix, free application
// ids, the server's version manager and clean-up, and files between the
// program folder and the server. It keeps only the session's identity; each
// operation creates, connects, uses and releases a component of its own.
#pragma once

#include <oaidl.h>

#include <cstdint>

class CAOS {
public:
    static CAOS* GetInstance();
    static void DestroyInstance();

    // 0, or 60 when the texts could not be copied.
    int Init(const wchar_t* lpszServer, const wchar_t* lpszContextId, const wchar_t* lpszUserId);
    // Each answers 0 or 60 (49 when ProgDir is not named).
    int GetLdapSuffix(BSTR* pSuffix);
    int GetUnusedAppID(int32_t flag, int32_t* pId);
    int StartVersionManager();
    int CleanUpDeleted();
    int SendFileToServer(const char* lpszRegKey, const char* lpszAppName, const char* lpszServerPath,
                         const char* lpszExtension);
    int SendFileToClient(const char* lpszRegKey, const char* lpszAppName, const char* lpszServerPath,
                         const char* lpszExtension);
    int SendMMFSRecord(const char* lpszLocalPath, const char* lpszMisaPath, int32_t mediaType, int32_t recordId);
    // Logs the thread's COM error information, "code#text", of a failed call.
    static void LogComError(const char* lpszModule);

private:
    CAOS() = default;
    ~CAOS();
    CAOS(const CAOS&) = delete;
    CAOS& operator=(const CAOS&) = delete;

    BSTR ConnectCode();

    BSTR m_bstrServer = nullptr;
    BSTR m_bstrContextID = nullptr;
    BSTR m_bstrUserID = nullptr;
    BSTR m_bstrConnectCode = nullptr;
    static CAOS* s_pInstance;
};

// The value "ProgDir" of HKLM\<lpszRegKey> into a 260-byte folder: 0, or 49
// when the key or the value is missing (the folder then emptied).
int QueryProgDir(char* lpszFolder, const char* lpszRegKey);
