// QvObject, the root of the maker's classes, and the small containers of
// object pointers, 16-bit values and key/pointer pairs. No container here
// ever deletes the objects whose pointers it holds.
#pragma once

#include <windows.h>

#include <owl/vectimp.h>

class QvObject {
public:
    QvObject() = default;
    virtual ~QvObject() = default;
    // Refresh hook; the designer's context menus enable and check commands here.
    virtual void Update() {}

    // Objects are never copied or compared.
    QvObject(const QvObject&) = delete;
    QvObject& operator=(const QvObject&) = delete;
    bool operator==(const QvObject&) const = delete;
};

class QvObArray : public QvObject {
public:
    QvObArray();
    ~QvObArray() override;

    int GetSize() const;
    QvObject* GetAt(int nIndex) const;
    void SetAt(int nIndex, QvObject* pOb);
    void Add(QvObject* pOb);
    void InsertAt(int nIndex, QvObject* pOb);
    void InsertAt(int nIndex, QvObject* pOb, int nCount);
    void RemoveAt(int nIndex, int nCount = 1);

protected:
    TIVectorArray<QvObject>* m_pArray;
};

class QvObQueue : public QvObArray {
public:
    QvObQueue() = default;

    void Put(QvObject* pOb);
    QvObject* Get();
    bool IsEmpty() const { return m_nTail < 0; }

protected:
    int m_nTail = -1;  // index of the last element
};

class QvWordArray : public QvObject {
public:
    QvWordArray();
    ~QvWordArray() override;

    int GetSize() const;
    WORD GetAt(int nIndex) const;
    void SetAt(int nIndex, WORD w);
    void Add(WORD w);
    void InsertAt(int nIndex, WORD w);
    void InsertAt(int nIndex, WORD w, int nCount);
    void RemoveAt(int nIndex, int nCount = 1);

protected:
    TVectorArray<WORD>* m_pArray;
};

// Map from a 16-bit key to an untyped pointer, kept as pairs in insertion
// order. Positions are 1-based; position 0 means there is none.
class QvMapWordToOb : public QvObArray {
public:
    class ImplPair : public QvObject {
    public:
        ImplPair(WORD k, void* v) : key(k), value(v) {}
        WORD key;
        void* value;
    };

    // The growth hint of the callers is accepted for their sake; the pairs
    // live in the array's own fixed growth.
    explicit QvMapWordToOb(int nBlockSize = 10);
    ~QvMapWordToOb() override;

    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return GetSize() == 0; }
    BOOL Lookup(WORD key, void*& rValue) const;
    void SetAt(WORD key, void* newValue);
    void RemoveKey(WORD key);
    void RemoveAll();
    int GetStartPosition() const { return GetCount() > 0 ? 1 : 0; }
    void GetNextAssoc(int& rNextPosition, WORD& rKey, void*& rValue) const;

private:
    ImplPair* PairAt(int nIndex) const;
    int IndexOf(WORD key) const;
};
