// The application state table: what a save, a save as onto an existing
// application, an export and an undo export do in each state that an
// application can be in on the server. One row per state, one action per
// operation; the actions save through the application, refuse with a code,
// or ask the user first.
#pragma once

#include <mfc/afx.h>

#include <cstdint>

class QvAppState;

// Result codes that the table gives of its own.
enum {
    QV_ERR_NOT_LOCKED_SAVE_INCOMPLETE = 2,   // save incomplete: not locked by this user
    QV_ERR_NOT_LOCKED_SAVE_COMPLETE = 4,     // save complete: not locked by this user
    QV_ERR_TARGET_MINE_INCOMPLETE = 5,       // save as incomplete onto one this user holds elsewhere
    QV_ERR_TARGET_MINE_COMPLETE = 7,         // save as complete onto one this user holds elsewhere
    QV_ERR_NOT_LOCKED_EXPORT = 10,           // export: not locked by this user
    QV_ERR_NOT_LOCKED_UNDO_INCOMPLETE = 12,  // undo export incomplete: not locked by this user
    QV_ERR_NOT_LOCKED_UNDO_COMPLETE = 14,    // undo export complete: not locked by this user
    QV_ERR_TARGET_LOCKED = 20,               // save as onto one that another user holds
    QV_ERR_UNDO_INCOMPLETE_IN_USE = 22,      // undo export incomplete of one in use
    QV_ERR_UNDO_COMPLETE_IN_USE = 23,        // undo export complete of one in use
    QV_ERR_NO_STATE_ROW = 30,                // no row for the application's state
    QV_ERR_DECLINED = 59,                    // the user answered No
    QV_ERR_TARGET_IMPORTED = 67,             // save as incomplete onto one that is only imported
    QV_ERR_IN_USE = 68,                      // save incomplete of one in use; save as onto one assigned
};

// The modes of a complete save: which flags of the profile it sets besides
// complete.
enum {
    QV_SAVE_PLAIN = 0,
    QV_SAVE_COMPLETING = 1,            // compiledok 1
    QV_SAVE_EXPORTING = 2,             // importable 1
    QV_SAVE_EXPORTING_COMPLETING = 3,  // compiledok 1 and importable 1
    QV_SAVE_UNEXPORTING = 4,           // importable 0
};

// The open application as the table's actions see it: its state key, its
// two savers and its copy onto another application. The session's open
// application object provides them.
class QvSavableApp {
public:
    virtual QvAppState* getStateKey() = 0;
    // clear 1 makes a complete application incomplete.
    virtual int realFileSaveIncomplete(int32_t clear) = 0;
    virtual int realFileSaveComplete(int32_t mode) = 0;
    virtual int copy(int32_t newEntry, int32_t customerId, int32_t applicationId, int32_t version, const char* lpszName,
                     int32_t volumeId, int32_t complete, int32_t second) = 0;

protected:
    ~QvSavableApp() = default;
};

class QvStateBehaviour;

// Slots 0, 1, 4, 5 and 6 act on the application alone; slots 2 and 3 also
// name the existing target of a save as.
typedef int (*QvStateAction)(QvStateBehaviour* pTable, QvSavableApp* pApp);
typedef int (*QvReplaceAction)(QvStateBehaviour* pTable, QvSavableApp* pApp, int32_t customerId, int32_t applicationId,
                               const char* lpszName, int32_t volumeId, int32_t passed);

// One state and its seven actions. The table owns the key and the name.
struct QvStateRow {
    QvAppState* m_pKey;
    char* m_pszName;
    QvStateAction m_pfnSaveIncomplete;        // slot 0
    QvStateAction m_pfnSaveComplete;          // slot 1
    QvReplaceAction m_pfnReplaceIncomplete;   // slot 2
    QvReplaceAction m_pfnReplaceComplete;     // slot 3
    QvStateAction m_pfnExport;                // slot 4
    QvStateAction m_pfnUndoExportIncomplete;  // slot 5
    QvStateAction m_pfnUndoExportComplete;    // slot 6
};

class QvStateBehaviour : public CObject {
    DECLARE_DYNCREATE(QvStateBehaviour)
public:
    enum { ROW_COUNT = 16 };

    // The one object with its rows, made at first use; a lack of memory
    // throws std::bad_alloc.
    static QvStateBehaviour* GetInstance();
    // Deletes the object and its rows; the next GetInstance builds them anew.
    static void DestroyInstance();

    ~QvStateBehaviour() override;

    // The first row whose key matches becomes the current row; null, and no
    // current row, when none does.
    const QvStateRow* FindRow(const QvAppState& key);
    const QvStateRow* GetCurrentRow() const { return m_pCurrentRow; }
    // The rows in lookup order, ended by a row without a key.
    const QvStateRow* GetRows() const { return m_rows; }

    // The current row's actions; 30 without a current row.
    int SaveIncomplete(QvSavableApp* pApp);
    int SaveComplete(QvSavableApp* pApp);
    int ReplaceIncomplete(QvSavableApp* pApp, int32_t customerId, int32_t applicationId, const char* lpszName,
                          int32_t volumeId, int32_t passed);
    int ReplaceComplete(QvSavableApp* pApp, int32_t customerId, int32_t applicationId, const char* lpszName,
                        int32_t volumeId, int32_t passed);
    int Export(QvSavableApp* pApp);
    int UndoExportIncomplete(QvSavableApp* pApp);
    int UndoExportComplete(QvSavableApp* pApp);

private:
    QvStateBehaviour();
    void BuildRows();
    void FreeRows();

    QvStateRow m_rows[ROW_COUNT + 1];
    const QvStateRow* m_pCurrentRow = nullptr;
    static QvStateBehaviour* s_pInstance;
};
