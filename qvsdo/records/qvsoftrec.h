// Soft records: one instance of a record definition. Fields are read and
// written through QvFieldValue handles; every change waits in the record's
// field cache until VerifyAndApply checks the record against its definition
// and writes the changes into the storage that a subclass supplies.
#pragma once

#include <windows.h>

#include <memory>

#include "definitions/qvsoftobj.h"
#include "qvafx.h"
#include "qvobject.h"
#include "reader/qvstmt.h"
#include "reader/qvsdonew.h"

class QvSoftRecDef;
class QvVirtualField;
class QvMsgBoxStatement;
class QvStatement;
class QvStatementPos;
class QvSection;

class QvSoftRec : public QvSoftObj, public QvCondSubject {
public:
    explicit QvSoftRec(WORD wDefId);
    ~QvSoftRec() override;

    // Makes or finds the storage of a field (0xFFFF: every field).
    virtual void PrepareField(WORD wFieldId);
    // The record's property sheet; 1 when confirmed with OK.
    virtual int EditInPropertySheet();
    // 1 when the record passed and its changes are in storage; 0 when it was
    // refused after telling the user why, its changes kept.
    virtual int VerifyAndApply();
    // The other record's values into this one's cache (same definition).
    virtual void Assign(QvSoftRec& rOther);
    virtual int GetFieldType(WORD wFieldId);
    virtual WORD GetMemRepresentation(WORD wFieldId);
    // The field's cached value into its storage cell.
    virtual void ApplyField(WORD wFieldId);
    virtual void* GetFieldData(WORD wFieldId);
    virtual void EnsurePrepared(WORD wFieldId);

    WORD GetID() const;
    QvSoftRecDef* GetDef() const { return m_pSoftRecDef.get(); }
    // A memory record of the definition, or with bDataLink the session's
    // data-linked record for it (22004, 22801, 22802, 22807); owned by the
    // caller; null when the session could make none.
    static std::unique_ptr<QvSoftRec> CreateRecord(WORD wDefId, BOOL bDataLink);

    // The field's cache entry, made empty on first access.
    QvVirtualField* GetVirtualField(WORD wFieldId);
    // Forgets every pending change: the next read comes from storage.
    void DiscardChanges();
    void WriteBackField(WORD wFieldId);
    // The record's soft dialog; 1 for OK, 2 for Cancel.
    int EditInDialog(WORD wDlgDefId, WORD wHelpId);
    // 1 when every verification section passes (or nothing was changed).
    int Verify(BOOL bSilent);
    int ShowVerifyMessage(QvMsgBoxStatement& rMsgBox, QvStatementPos& rPos, QvSection& rSection);
    // The record's fields and cached values, line by line, to the trace.
    void DumpToTrace();
    // A COND statement of the definition against the values the record
    // presents now: 1 or 0 (the cursor walk asks).
    int Evaluate(QvCondStatement& rCond) override;

    // The most characters the field keeps; 0 when it keeps any text.
    virtual int GetTextLimit(WORD wFieldId);

    BOOL IsModified() const { return m_bModified; }
    void SetModified() { m_bModified = TRUE; }
    // The field cache, in the order of first access.
    const QvMapWordToOb& GetFieldCache() const { return *m_pFieldCache; }

protected:
    // The size of a CHAR cell (NUL included); storage with CHAR cells says.
    virtual int GetCharCellSize(WORD wFieldId);

private:
    CString VerifyText(QvStatement& rCond);

    QvDefRef<QvSoftRecDef> m_pSoftRecDef;
    std::unique_ptr<QvOwnedMap<QvVirtualField>> m_pFieldCache;
    BOOL m_bModified = FALSE;
};

// A record whose storage is one memory cell per field, in the order of the
// definition's FIELD statements. It owns its cells and the records held in
// its record-set cells.
class QvSoftRecMem : public QvSoftRec {
public:
    explicit QvSoftRecMem(WORD wDefId);
    ~QvSoftRecMem() override;

    void PrepareField(WORD wFieldId) override;
    void Assign(QvSoftRec& rOther) override;
    void ApplyField(WORD wFieldId) override;
    void* GetFieldData(WORD wFieldId) override;

private:
    // Deletes a cell as the type its memory representation names.
    struct CellDelete {
        WORD wMemRep;
        void operator()(void* pCell) const;
    };
    using Cell = std::unique_ptr<void, CellDelete>;

    static Cell MakeCell(WORD wMemRep);

    int m_nFields = 0;
    std::unique_ptr<WORD[]> m_pFieldIds;
    std::unique_ptr<Cell[]> m_pCells;
    std::unique_ptr<WORD[]> m_pMemReps;
};

// Base of the session's data records: a record array's commit calls these
// on the records it adds and removes; each answers 1 on success and tells
// the user itself why it failed.
class QvSoftRecDataLink : public QvSoftRecMem {
public:
    explicit QvSoftRecDataLink(WORD wDefId) : QvSoftRecMem(wDefId) {}

    virtual int CommitAdd() = 0;
    virtual int CommitRemove() = 0;
};
