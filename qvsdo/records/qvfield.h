// Field handles and the field cache. A QvFieldValue names one field of one
// record; its reads and writes go to the record's cache entry for the field,
// a QvVirtualField holding typed views of the value. Views are built lazily:
// the first from the record's storage, the others by converting the first.
// Changes stay in the cache until the record applies them.
#pragma once

#include <windows.h>

#include <memory>

#include "qvafx.h"
#include "qvobject.h"
#include "reader/qvsdonew.h"
#include "values/qvvalue.h"

class QvSoftRec;
class QvSoftRecSet;
class QvRecArray;

class QvVirtualField : public QvObject {
public:
    QvVirtualField(QvSoftRec* pRecord, WORD wFieldId);
    ~QvVirtualField() override;

    WORD GetFieldID() const { return m_wFieldId; }

    QvInt16& GetInt16();
    QvInt32& GetInt32();
    QvText& GetText();
    QvBool& GetBool();
    QvSoftRecSet& GetRecSet();
    QvTime& GetTime();
    QvMonthAndDay& GetMonthAndDay();

    // Every view receives the assignment, so all of them agree.
    void AssignInt32(long nValue);
    void AssignInt16(short nValue);
    void AssignText(const CString& rText);
    void AssignRecArray(QvRecArray& rArray);
    // The source's value (its first view, or its storage) into every view.
    void AssignValue(QvVirtualField& rSource);

    BOOL HasValues() const { return !m_pValueMap->IsEmpty(); }
    BOOL IsModified() const { return m_bModified; }
    // Marks the record modified too.
    void SetModified();

    // The views in the order they were made: 0 when there is none.
    int GetStartPosition() const { return m_pValueMap->GetStartPosition(); }
    QvValue* GetNextValue(int& rPosition, int& rType) const;

private:
    QvValue* GetView(int nType);
    QvValue* FirstValue() const;
    QvValue* Store(int nType, std::unique_ptr<QvValue> pValue);
    // A flag kept in a 16-bit cell (an output row's "Visible"): its views
    // are made through a flag view, so its text is "Yes" or "No".
    bool IsFlagInInt16Cell() const;
    // The type of the first view an assignment of that type starts with.
    int StartType(int nAssignType) const;

    WORD m_wFieldId;
    QvSoftRec* m_pSoftRec;
    BOOL m_bModified = FALSE;
    std::unique_ptr<QvOwnedMap<QvValue>> m_pValueMap;
};

// A view of the field's type made from a record's storage cell; TIME and
// MONTHANDDAY, which have no storage form, convert from the cell's text.
std::unique_ptr<QvValue> QvMakeValueFromStorage(QvSoftRec* pRecord, WORD wFieldId, int nType);
// An empty value of the type.
std::unique_ptr<QvValue> QvMakeEmptyValue(int nType);

class QvFieldValue : public QvObject {
public:
    QvFieldValue() = default;
    QvFieldValue(WORD wFieldId, QvSoftRec* pRecord) : m_pSoftRec(pRecord), m_wFieldId(wFieldId) {}
    QvFieldValue(const QvFieldValue& rOther) : QvObject(), m_pSoftRec(rOther.m_pSoftRec), m_wFieldId(rOther.m_wFieldId) {}
    QvFieldValue& operator=(const QvFieldValue& rOther)
    {
        m_pSoftRec = rOther.m_pSoftRec;
        m_wFieldId = rOther.m_wFieldId;
        return *this;
    }

    void SetFieldID(WORD wFieldId) { m_wFieldId = wFieldId; }
    void SetSoftRec(QvSoftRec* pRecord) { m_pSoftRec = pRecord; }
    WORD GetFieldID() const { return m_wFieldId; }
    QvSoftRec* GetSoftRec() const { return m_pSoftRec; }

    // References into the cache: valid until the record drops its cache.
    long& AsInt32();
    CString& AsText();
    short& AsInt16();
    QvRecArray& AsRecArray();

    QvFieldValue AssignText(const CString& rText);
    QvFieldValue AssignInt32(long nValue);
    QvFieldValue AssignInt16(short nValue);
    QvFieldValue AssignRecArray(QvRecArray& rArray);
    QvFieldValue AssignValue(const QvFieldValue& rOther);

    // INT16 and INT32 fields only.
    BOOL IsEqual(const QvFieldValue& rOther);
    // INT16 and INT32 as numbers, TEXT as lstrcmpA orders it.
    BOOL IsLess(const QvFieldValue& rOther);
    // Dates and times are checked and rewritten in their stored form; other
    // types pass. 0 after a message (none when silent).
    BOOL ValidateText(CString& rText, BOOL bSilent);

private:
    QvVirtualField& Entry() const;

    QvSoftRec* m_pSoftRec = nullptr;
    WORD m_wFieldId = 0;
};
