// QvUserApp: one application as the designer sees it, the soft record 22004
// "File properties" with the application's server properties, bound to the
// designer's program of its local design file. Also the record of a server
// list entry, an imported application and an application dialog's choice.
#pragma once

#include <windows.h>

#include "session/linkapi.h"
#include "records/qvsoftrec.h"

class Program;
class UIShellServices;
struct ApplicationProperties;

// The fields of record 22004 (string ids of their names).
enum {
    UA_FUNCTIONS = 25250,
    UA_VOICE_ITEMS = 25251,
    UA_FAX_ITEMS = 25252,
    UA_IMPORTS = 25253,
    UA_CUSTOMER = 25254,
    UA_ID = 25255,
    UA_NAME = 25256,
    UA_DESCRIPTION = 25257,
    UA_LOCKING_PC = 25258,
    UA_LOCKING_USER = 25259,
    UA_LOCKING_TIME = 25260,
    UA_MEDIA_TYPE = 25261,
    UA_SPOKEN_RECORDED = 25262,
    UA_SPOKEN_NAME = 25263,
    UA_VERF_FAX = 25264,
    UA_VERF_FAX_MODIFIABLE = 25265,
    UA_VERF_CONTACT = 25266,
    UA_PASSWORD_NEEDED = 25267,
    UA_PASSWORD = 25268,
    UA_PASSWORD_CONFIRM = 25269,
    UA_MONITOR_THRU_DIAL = 25270,
    UA_EXPANSION_DIGITS = 25271,
    UA_ENFORCE_DIAL = 25272,
    UA_EXPORTED = 25273,
    UA_COMPLETE = 25274,
    UA_FAX_CONFIRM_MODIFIABLE = 25275,
    UA_MODIFICATION = 25276,
    UA_LOCKED = 25277,
    UA_VISIBLE = 25278,
    UA_VERSION = 25279,
    UA_PREVIOUS_VERSION = 25280,
    UA_VOLUME = 25281,
    UA_RLL_PATH = 25282,
    UA_RUN_PATH = 25283,
    UA_MISA_PATH = 25284,
    UA_ED_PATH = 25285,
    UA_RESPERM_LISTS = 25286,
};

class QvUserApp;

// What an application's workflow asks of its session.
class QvAppSession {
public:
    virtual bool IsOffline() = 0;
    // The program diagnostics before a build; they only report.
    virtual int RunDiagnostics(QvUserApp& rApp) = 0;
    // A local design file was opened: the auto-save timer runs.
    virtual void StartAutoSaveTimer() = 0;

protected:
    ~QvAppSession() = default;
};

// What the two password fields hold until a password is typed: 18
// characters that the digits-only edits cannot produce.
extern const char kPasswordPlaceholder[];

class QvUserApp : public QvSoftRecDataLink {
public:
    // "Name" is the file-name part of the argument, without folder and
    // extension; every other field its default. The shell, when given, is
    // the frame whose page windows the application's queries read.
    QvUserApp(UIShellServices* pShell, const char* lpszNameOrPath);
    // The record of one server list entry.
    explicit QvUserApp(const QvAppListEntry& rEntry);
    ~QvUserApp() override;

    void ApplyField(WORD wFieldId) override;
    void* GetFieldData(WORD wFieldId) override;
    int CommitAdd() override { return 1; }
    int CommitRemove() override { return 1; }

    // The server's application record into the fields, and back.
    void FromAppRecord(const QvAppRecord& rRecord);
    void ToAppRecord(QvAppRecord& rRecord);
    // The fields into the program's copy of the application record, and
    // back (recovery).
    void StoreInProgram();
    void LoadFromProgram();
    // The program folder, the name and ".ed"; empty when the folder is not
    // named or the name is no local name.
    void GetLocalPath(char* lpszPath, size_t size);

    // ---- the workflow with the server; offline the local files are the
    // application ----
    // Mode 0 open, 1 new, 2 recover (from the local file of "Name"). 0 done;
    // 1 failed (the message shown, or silent for the link's 29); -1 already
    // open in the workspace (8114 shown).
    int Open(int nMode, QvAppSession& rSession);
    // 0 opened in a page window, 1 not (the load's message shown).
    int LoadLocal();
    // The fields into the program, the active program written and, with
    // build and a complete application, diagnosed and built (the .run over
    // the .rll when exported). 1 written (and built), 0 not: the writer's
    // or the build's own message was shown.
    int SaveLocal(int nBuild, QvAppSession& rSession);
    // To server 1: the local save with the build, then QvFileSave; 0: the
    // local file only. 0 done, 1 failed (the program stays modified).
    int Save(int nToServer, QvAppSession& rSession);
    // A tick of auto-save: the restored-description check, the fields into
    // the program and the active program written, the program left
    // modified. 0, or 1 when the check failed (its message shown).
    int AutoSave(QvAppSession& rSession);
    // The local files deleted (with a server), then the unlock. 0 closed on
    // the server, 1 the server refused.
    int Close(QvAppSession& rSession);
    // Deletes every file "<name>.*" of the program folder (empty: "Name").
    void DeleteLocalFiles(const char* lpszName = nullptr);
    // Customer 1, "ID", "Name", "Volume ID".
    void FillRequest(QvAppRequest& rRequest);
    // An empty description where the server marked the application restored,
    // sent at once. 0 goes on; 1 refused (message shown).
    int CheckRestoredDescription();
    // The name, ID and volume an open or new works on, applied.
    void SetIdentity(const char* lpszName, long nId, long nVolume);

    Program* GetProgram() const { return m_pProgram; }
    void SetProgram(Program* pProgram) { m_pProgram = pProgram; }
    const unsigned char* GetStoredPassword() const { return m_storedPassword; }

    bool IsComplete() const;
    bool IsExported();
    void SetExported(bool bExported);
    int GetImportCount();
    bool IsModified() const;
    void MarkModified();
    // The active page window's selection: kind 1 block, 2 text note, 3 goto
    // line (the object selected last), 0 none; and the number selected.
    int GetSelectionKind() const;
    int GetSelectionCount() const;
    bool IsEditingTextNote() const;
    void SetZoomLevel(int nPercent);
    int GetZoomLevel() const;

    // Reads of the fields, for the session and the tests.
    CString GetText(WORD wFieldId);
    long GetInt(WORD wFieldId);
    bool IsYes(WORD wFieldId);

private:
    void SetDefaults(const char* lpszName);
    void SetText(WORD wFieldId, const char* lpszText, size_t nMax);
    void SetInt(WORD wFieldId, long nValue);
    void SetYes(WORD wFieldId, bool bYes);
    class ObjectChild* ActiveCanvas() const;

    UIShellServices* m_pShell = nullptr;
    Program* m_pProgram = nullptr;  // not owned: its page windows own it
    unsigned char m_storedPassword[8] = {};
};

// 1000 <= ID <= 49999.
bool IsValidApplicationID(long nId);
