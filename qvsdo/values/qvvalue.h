// Soft values: one field's value in its native type, converting from the
// others and from the field's storage cell.
#pragma once

#include <windows.h>

#include "qvafx.h"
#include "qvobject.h"

class QvRecArray;

// Native types of soft fields.
enum QVSOFTTYPE {
    QVSOFTTYPE_NONE = 0,
    QVSOFTTYPE_INT16 = 1,
    QVSOFTTYPE_INT32 = 2,
    QVSOFTTYPE_TEXT = 3,
    QVSOFTTYPE_BOOL = 4,
    QVSOFTTYPE_MONTHANDDAY = 5,
    QVSOFTTYPE_TIME = 6,
    QVSOFTTYPE_RECORDSET = 7
};

// How a field's storage cell is laid out.
enum QVMEMREP : WORD {
    QVMEMREP_CHAR = 0x8020,              // NUL-terminated characters
    QVMEMREP_MEMSTRINGTABLEID = 0x8040,  // 32-bit string id
    QVMEMREP_INT32 = 0x8080,
    QVMEMREP_INT16 = 0x8100,
    QVMEMREP_BOOL = 0x8200,              // 32-bit, non-zero is true
    QVMEMREP_STRING = 0x8400,            // a CString
    QVMEMREP_OBARRAY = 0x8800
};

// A decimal text read as atol reads it; beyond 32 bits it saturates.
long QvReadDecimal(const char* lpsz);

class QvValue : public QvObject {
public:
    virtual int GetType() const { return QVSOFTTYPE_NONE; }
    virtual int QueryFlag();
    virtual long& Int32Ref();
    virtual short& Int16Ref();
    virtual CString& TextRef();
    virtual QvRecArray& RecArrayRef();
    virtual void* TimeRef();
    virtual void* MonthAndDayRef();
    virtual void* RecSetRef();
    virtual QvValue& AssignFrom(QvValue& rOther);
    virtual QvValue& AssignInt32(const long& rValue);
    virtual QvValue& AssignInt16(const short& rValue);
    virtual QvValue& AssignText(const CString& rText);
    virtual QvValue& AssignRecArray(QvRecArray& rArray);
};

class QvBool : public QvValue {
public:
    QvBool() = default;
    QvBool(void* pCell, WORD wMemRep);

    int GetType() const override { return QVSOFTTYPE_BOOL; }
    int QueryFlag() override { return 0; }
    long& Int32Ref() override { return m_nValue; }
    QvValue& AssignFrom(QvValue& rOther) override;
    QvValue& AssignInt32(const long& rValue) override;
    QvValue& AssignInt16(const short& rValue) override;
    QvValue& AssignText(const CString& rText) override;

private:
    long m_nValue = 0;
};

class QvInt16 : public QvValue {
public:
    QvInt16() = default;
    QvInt16(void* pCell, WORD wMemRep);

    int GetType() const override { return QVSOFTTYPE_INT16; }
    int QueryFlag() override { return 0; }
    short& Int16Ref() override { return m_nValue; }
    QvValue& AssignFrom(QvValue& rOther) override;
    QvValue& AssignInt32(const long& rValue) override;
    QvValue& AssignInt16(const short& rValue) override;
    QvValue& AssignText(const CString& rText) override;

private:
    short m_nValue = 0;
};

class QvInt32 : public QvValue {
public:
    QvInt32() = default;
    QvInt32(void* pCell, WORD wMemRep);

    int GetType() const override { return QVSOFTTYPE_INT32; }
    int QueryFlag() override { return 0; }
    long& Int32Ref() override { return m_nValue; }
    QvValue& AssignFrom(QvValue& rOther) override;
    QvValue& AssignInt32(const long& rValue) override;
    QvValue& AssignInt16(const short& rValue) override;
    QvValue& AssignText(const CString& rText) override;

private:
    long m_nValue = 0;
};

class QvText : public QvValue {
public:
    QvText() = default;
    QvText(void* pCell, WORD wMemRep);

    int GetType() const override { return QVSOFTTYPE_TEXT; }
    int QueryFlag() override { return 0; }
    CString& TextRef() override { return m_Text; }
    QvValue& AssignFrom(QvValue& rOther) override;
    QvValue& AssignInt32(const long& rValue) override;
    QvValue& AssignInt16(const short& rValue) override;
    QvValue& AssignText(const CString& rText) override;

private:
    CString m_Text;
};

// A time of day, read and written through its text; 25:60 is no time.
class QvTime : public QvValue {
public:
    QvTime() = default;

    int GetType() const override { return QVSOFTTYPE_TIME; }
    int QueryFlag() override { return 0; }
    // Only from a TEXT value.
    QvValue& AssignFrom(QvValue& rOther) override;

    short GetHour() const { return m_nHour; }
    short GetMinute() const { return m_nMinute; }

private:
    short m_nHour = 25;
    short m_nMinute = 60;
};

// A date without a year, read and written through its text; 0/0 is no date.
class QvMonthAndDay : public QvValue {
public:
    QvMonthAndDay() = default;

    int GetType() const override { return QVSOFTTYPE_MONTHANDDAY; }
    int QueryFlag() override { return 0; }
    // Only from a TEXT value.
    QvValue& AssignFrom(QvValue& rOther) override;

    short GetMonth() const { return m_nMonth; }
    short GetDay() const { return m_nDay; }

private:
    short m_nMonth = 0;
    short m_nDay = 0;
};
