// QvUserApp: one application as the designer sees it, the soft record 22004
// "File properties" with the application's server properties, bound to the
// designer's program of its local design file. Also the record of a server
// list entry, an imported application and an application dialog's choice.
#pragma once

#include <windows.h>

#include <string>

#include "session/itemrec.h"
#include "session/linkapi.h"
#include "records/qvsoftrec.h"

class Program;
class ShellServices;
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
class QvServerRec;

// What an application's workflow asks of its session; its item records ask
// the rest.
class QvAppSession : public QvItemRecordSession {
public:
    virtual bool IsOffline() = 0;
    // The program diagnostics before a build; they only report.
    virtual int RunDiagnostics(QvUserApp& rApp) = 0;
    // The session's cached server record, made on first use with the filter;
    // released, the next use fetches the server's lists again.
    virtual QvServerRec* GetServerRec(int nFilter) = 0;
    virtual void ReleaseServerRec() = 0;
    // The cached server record as it is, or null: nothing is fetched.
    virtual QvServerRec* GetCachedServerRec() = 0;
    // A local design file was opened: the auto-save timer runs.
    virtual void StartAutoSaveTimer() = 0;
    // The user of another session who holds the application's lock on the
    // server now, "" when none does or the server cannot say.
    virtual std::string OtherLockHolder(long nId) = 0;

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
    QvUserApp(ShellServices* pShell, const char* lpszNameOrPath);
    // The record of one server list entry.
    explicit QvUserApp(const QvAppListEntry& rEntry);
    ~QvUserApp() override;

    void ApplyField(WORD wFieldId) override;
    void* GetFieldData(WORD wFieldId) override;
    int CommitAdd() override { return 1; }
    int CommitRemove() override { return 1; }

    // The server's application record into the fields, and back.
    void FromAppRecord(const QvAppRecord& rRecord);
    // After a server save: its answered record taken and the local copy
    // saved again; the program stays modified when that write fails.
    void TakeAnsweredRecord(const QvAppRecord& rRecord, QvAppSession& rSession);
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
    // The local file opened in a page window; false not (the load's message
    // shown).
    bool LoadLocal();
    // The fields into the program, the active program written and, with
    // build and a complete application, diagnosed and built (the .run over
    // the .rll when exported). True written (and built); false not: the
    // writer's or the build's own message was shown.
    bool SaveLocal(int nBuild, QvAppSession& rSession);
    // To server 1: the local save with the build, then QvFileSave; 0: the
    // local file only. 0 done, 1 failed (the program stays modified).
    int Save(int nToServer, QvAppSession& rSession);
    // Save as onto the target's "Name", "ID" and "Volume ID": written and
    // built under the new name, then QvFileSaveAs. 0 done (the old name's
    // local files deleted); 1 failed: the old identity back, the files
    // written under the new name deleted, the local copy saved again.
    int SaveAs(QvUserApp& rTarget, QvAppSession& rSession);
    // Export: "Exported" set and a "Continue" block on the active page,
    // then the local save with the build and QvFileSave 12. Undo export:
    // the flag cleared and the "Continue" block taken from the page that
    // holds it, then QvFileSave 13. 0 done; 1 failed: flag and block back,
    // the local copy saved again, the program modified.
    int Export(QvAppSession& rSession);
    int UndoExport(QvAppSession& rSession);
    // "Complete" refreshed; interactive 1 runs the property sheet first.
    // 0 sent, 1 refused (message shown), -1 the sheet cancelled.
    int EditProperties(int nInteractive);
    // The first text field that the protocol cannot carry ("~{"), 0 none.
    WORD FindUnsendableText();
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
    // A recovered copy of an application the server does not have: a local
    // program of which nothing goes to the server until Save As puts it
    // there, and whose local file is the only copy of its work.
    void SetLocalOnly(bool bLocalOnly) { m_bLocalOnly = bLocalOnly; }
    bool IsLocalOnly() const { return m_bLocalOnly; }
    // Save As of a local program: the target made new on the server, then
    // saved with this program's work. 0 done, 1 failed (message shown).
    int PutOnServer(QvUserApp& rTarget, QvAppSession& rSession);

    // ---- the voice and fax items (items.cpp) ----
    // The voice (0) or fax (3) item list from the program's item symbols.
    void BuildItemList(int nKind, QvItemRecordSession& rSession);
    // The lowest ID no listed item of the kind has.
    int GetFreeVoiceItemId() { return GetFreeItemId(false); }
    int GetFreeFaxItemId() { return GetFreeItemId(true); }
    // A new unbound record with that ID; the caller owns it.
    QvSoftRec* CreateVoiceItemRecord(QvItemRecordSession& rSession);
    QvSoftRec* CreateFaxItemRecord(QvItemRecordSession& rSession);
    bool IsVoiceItemIdInUse(int nId) { return FindItem(false, nId) != nullptr; }
    bool IsFaxItemIdInUse(int nId) { return FindItem(true, nId) != nullptr; }
    // The server's item operations (21 add, 23 delete, 25 the fax
    // confirmation's clear); after a success the local design file is saved
    // and the program marked modified, a failure is reported. The server's
    // result code.
    int AddVoiceItemOnServer(const char* lpszName, int nId, const char* lpszDescription, QvAppSession& rSession);
    int DeleteVoiceItemOnServer(const char* lpszName, int nId, const char* lpszDescription, QvAppSession& rSession);
    int AddFaxItemOnServer(const char* lpszName, int nId, const char* lpszDescription, QvAppSession& rSession);
    int DeleteFaxItemOnServer(const char* lpszName, int nId, const char* lpszDescription, QvAppSession& rSession);
    int ClearFaxConfirmationVoice(QvSoftRec& rFaxItem, QvAppSession& rSession);
    // One block more or less uses the listed item of that ID (none: nothing).
    void AddVoiceItemRef(int nId) { AdjustItemRef(false, nId, TRUE); }
    void ReleaseVoiceItemRef(int nId) { AdjustItemRef(false, nId, FALSE); }
    void AddFaxItemRef(int nId) { AdjustItemRef(true, nId, TRUE); }
    void ReleaseFaxItemRef(int nId) { AdjustItemRef(true, nId, FALSE); }
    // How many item fields of the program's blocks play the item, whatever
    // its count says.
    int CountItemUses(bool bFax, int nId) const;
    bool IsSpokenNameRecorded();
    // Item 9999 added on the server and named in the record. The server's
    // result code.
    int CreateSpokenNameItem(QvAppSession& rSession);
    // The listed item of that ID, or null.
    QvServerItem* FindItem(bool bFax, int nId);
    QvObArray& ItemList(bool bFax);

    Program* GetProgram() const { return m_pProgram; }
    void SetProgram(Program* pProgram) { m_pProgram = pProgram; }
    const unsigned char* GetStoredPassword() const { return m_storedPassword; }

    // ---- imported applications and used restriction/permission lists
    // (imports.cpp) ----
    // The imports from the model's libraries, named from the cached server
    // record's application list when it holds them.
    void LoadImports(QvAppSession& rSession);
    // The used lists from the model's list symbols.
    void LoadResPermUses();
    // The imports as the server's array (all-zero end), made afresh; freed
    // by FreeImportArray.
    QvImportEntry* BuildImportArray();
    void FreeImportArray();
    // Mode 1 the saved state at open (QvGetDataFromFS), 0 a change
    // (QvFileImport); the server's result (its message shown).
    int SendImports(int nMode);
    // One use more or less of a list (ids below 1 do nothing). Add: 0, 1
    // without program. Remove: 0, 1 not found or without program. Quiet:
    // a block's own bookkeeping (a property sheet gives its uses back
    // before it runs and takes them again after), which marks nothing:
    // the edit that changed the block (the sheet's OK, a deletion) marks
    // the program itself.
    int AddResPermUse(long nListId, bool bQuiet = false);
    int RemoveResPermUse(long nListId, bool bForce, bool bQuiet = false);
    // The record applied after uses counted quietly.
    void ApplyCountedUses();
    // The Thru-Dial blocks checked against the server's lists (8102), the
    // unknown lists dropped and the array made. 0 ready to send; otherwise
    // the server's lists could not be fetched (8070 shown) and nothing is
    // dropped or to be sent.
    int PrepareResPermUses(QvAppSession& rSession);
    void FreeResPermArray();
    // Mode 1 the saved state at open (QvGetResPermDataFromFS), 0 a change
    // (QvResPermUsed); the server's result (its message shown), or the
    // fetch's failure.
    int SendResPermUses(int nMode, QvAppSession& rSession);
    // The Language Select blocks checked against the server's languages
    // (8103); nothing changes.
    void VerifyLanguageBlocks(QvAppSession& rSession);
    int FindImport(long nId);
    // The model's library name of an import: "Name.ID", the name cut so
    // that the whole holds at most 31 characters (30 when cut).
    static std::string MakeLibraryName(const char* lpszName, long nId);
    // A library name "Name.ID" split at its last "." (the name may hold
    // dots); false, with ID 0 and the whole text as the name, when no
    // number follows a dot.
    static bool SplitLibraryName(const char* lpszLibrary, std::string& rName, long& rId);
    // An application chosen in the Import dialog (or pasted) imported into
    // the model and told to the server; a refusal undoes both. 0 added, 1
    // failed (the message shown), -1 its own ID (8119) or already imported.
    int AddImport(QvUserApp& rImport);
    // An import removed from the model and the server; a refusal puts it
    // back. 0 removed, 1 failed, -1 its blocks still placed (8042).
    int RemoveImport(QvUserApp& rImport);
    // The used list of the id, or null.
    class QvResPermItem* FindResPermUse(long nListId);
    int GetResPermUseCount();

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
    // "Incomplete applications cannot be put into service." unless the
    // diagnostics are None.
    void NoteIfIncomplete(bool bComplete);
    // Export's two directions; bExport true for export.
    int ChangeExport(bool bExport, QvAppSession& rSession);
    int GetFreeItemId(bool bFax);
    void AdjustItemRef(bool bFax, int nId, BOOL bMore);
    // One item operation on the server with its follow-up; nFailed is the
    // message of a code that is no space code.
    int ItemOnServer(int nOperation, int nMedia, const char* lpszName, int nId, const char* lpszDescription,
                     UINT nFailed, QvAppSession& rSession);
    void SetDefaults(const char* lpszName);
    void SetText(WORD wFieldId, const char* lpszText, size_t nMax);
    void SetInt(WORD wFieldId, long nValue);
    void SetYes(WORD wFieldId, bool bYes);
    class ObjectChild* ActiveCanvas() const;

    ShellServices* m_pShell = nullptr;
    Program* m_pProgram = nullptr;  // not owned: its page windows own it
    // The arrays handed to the server, made just before one call and freed
    // right after it.
    QvImportEntry* m_pAppArray = nullptr;
    QvResPermEntry* m_pResPermArray = nullptr;
    unsigned char m_storedPassword[8] = {};
    bool m_bCountingUses = false;  // inside ApplyCountedUses
    bool m_bLocalOnly = false;
};

// The item operations of the server's QvManipulateItem.
enum { ITEM_ADD = 21, ITEM_DELETE = 23, ITEM_CLEAR_CONFIRMATION = 25 };

// The server's item record: the name cut to 30, the description to 100
// characters.
qvl::QvItemRecord MakeItemRecord(int nId, int nMedia, const char* lpszName, const char* lpszDescription);

// 1000 <= ID <= 49999.
bool IsValidApplicationID(long nId);
// The messages of the server's space codes 62-64, 0 for any other code.
UINT SpaceMessage(int nResult);
