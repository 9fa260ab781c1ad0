// Record arrays: the list of records of a RECORDSET field, as a layer of
// pending changes (working copies, added records, removed entries) over a
// base list, which is either an object array of real records or a parent
// layer. A layer's changes are merged into its parent (Assign) or committed
// to the real records (Commit).
#pragma once

#include <windows.h>

#include <memory>

#include "qvafx.h"
#include "qvobject.h"
#include "reader/qvsdonew.h"
#include "values/qvvalue.h"

class QvSoftRec;
class QvRecArray;
class QvFieldValue;

class QvRecArrayBase {
protected:
    QvRecArrayBase() = default;
    ~QvRecArrayBase() = default;

    QvRecArray* m_pParent = nullptr;
    QvObArray* m_pObArray = nullptr;  // of QvSoftRec, not owned
    // Underlying index -> working copy or added record, in insertion order.
    std::unique_ptr<QvOwnedMap<QvSoftRec>> m_pMap;
    std::unique_ptr<QvWordArray> m_pRemoved;  // ascending underlying indices
    int m_nRemoved = 0;
    int m_nAdded = 0;
    int m_nEdited = 0;
};

class QvRecArray : public QvObject, public QvRecArrayBase {
public:
    QvRecArray() = default;
    explicit QvRecArray(QvRecArray* pParent);
    explicit QvRecArray(QvObArray* pObArray);
    ~QvRecArray() override;

    int GetSize() const;
    // A record this layer owns: an added record or a working copy of the
    // base record (made on first access).
    QvSoftRec* GetAt(int nIndex);
    // The record presented at an index, to read only: no working copy is made.
    QvSoftRec* PeekAt(int nIndex) const { return Present(nIndex); }
    // Takes ownership; gives the record's index.
    int Add(std::unique_ptr<QvSoftRec> pRecord);
    int Add(QvSoftRec* pRecord) { return Add(std::unique_ptr<QvSoftRec>(pRecord)); }
    void RemoveAt(int nIndex);
    // Merges the changes of a child layer, or attaches to another layer's
    // object array.
    void Assign(QvRecArray& rOther);
    // Applies the parent's changes to the real records; gives the number of
    // entries that could not be applied (each refusal told the user why).
    int Commit();

    QvRecArray* GetParent() const { return m_pParent; }
    QvObArray* GetObArray() const { return m_pObArray; }
    int GetNbRemoved() const { return m_nRemoved; }
    int GetNbAdded() const { return m_nAdded; }
    int GetNbEdited() const { return m_nEdited; }
    BOOL HasChanges() const { return m_nRemoved != 0 || m_nAdded != 0 || m_nEdited != 0; }

protected:
    int GetBaseSize() const;
    int GetUnderlyingIndex(int nIndex) const;
    // What this layer presents at an index, making no working copy.
    QvSoftRec* Present(int nIndex) const;

private:
    QvSoftRec* Lookup(int nUnderlying) const;
    QvOwnedMap<QvSoftRec>& Map();
};

// A record array with an order by one field for list displays.
class QvSortRecArray : public QvRecArray {
public:
    QvSortRecArray() = default;
    explicit QvSortRecArray(QvRecArray* pParent) : QvRecArray(pParent) {}
    explicit QvSortRecArray(QvObArray* pObArray) : QvRecArray(pObArray) {}
    ~QvSortRecArray() override;

    // The record at a sorted position.
    QvSoftRec* GetAt(int nIndex);
    // Orders by the field (INT16, INT32 or TEXT); a second sort starts from
    // the order of the first.
    void Sort(WORD wFieldId, BOOL bAscending);

private:
    std::unique_ptr<QvWordArray> m_pSortIndex;
};

// The value of a RECORDSET field: a record array it owns.
class QvSoftRecSet : public QvValue {
public:
    QvSoftRecSet();
    QvSoftRecSet(void* pCell, WORD wMemRep);
    ~QvSoftRecSet() override;

    int GetType() const override { return QVSOFTTYPE_RECORDSET; }
    int QueryFlag() override { return 0; }
    QvRecArray& RecArrayRef() override;
    QvValue& AssignFrom(QvValue& rOther) override;
    QvValue& AssignRecArray(QvRecArray& rArray) override;

private:
    std::unique_ptr<QvRecArray> m_pRecordArray;
};

// Searches: the index of the first matching record, -1 when none matches.
int FindRecordByValue(WORD wFieldId, const QvFieldValue& rValue, QvRecArray& rArray);
int FindSortedRecordByValue(WORD wFieldId, const QvFieldValue& rValue, QvSortRecArray& rArray);
int FindRecordByInt32(WORD wFieldId, long nValue, QvRecArray& rArray);
int FindRecordByText(WORD wFieldId, const char* lpszText, QvRecArray& rArray);
int FindRecordByKey(WORD wFieldId, UINT nStringId, QvRecArray& rArray);
