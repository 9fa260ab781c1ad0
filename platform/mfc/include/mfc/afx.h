// The MFC stand-in's core classes, as far as the server link uses them: the
// root class with run-time classes and dynamic creation, the object list and
// the framework's own string. Every member that allocates lives in mfc.dll,
// so memory is freed by the module that took it.
#pragma once

#include <windows.h>

#include <mfc/afxdefs.h>

class CObject;
class CArchive;      // never defined: serialization is not part of this subset
class CDumpContext;  // never defined: dumps are not part of this subset

// A class's run-time record. The base is reached through a function, so that
// a class of one module can name a base class living in another.
struct MFC_API CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                              // 0xFFFF for dynamically created classes
    CObject*(PASCAL* m_pfnCreateObject)();       // null unless dynamically creatable
    CRuntimeClass*(PASCAL* m_pfnGetBaseClass)();  // null for the root
    CRuntimeClass* m_pNextClass;                 // the process's list of registered classes

    // A new object of the class, or null when it cannot be created that way
    // or memory runs out.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // The registered class of that name (exact spelling), or null.
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
};

// Registers a run-time class for look-up by name while its module is loaded.
struct MFC_API AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
    ~AFX_CLASSINIT();
    AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
    AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;

private:
    CRuntimeClass* m_pClass;
};

#define RUNTIME_CLASS(class_name) (class_name::_GetThisClass())

#define DECLARE_DYNAMIC(class_name)                   \
public:                                               \
    static CRuntimeClass class##class_name;           \
    static CRuntimeClass* PASCAL _GetThisClass();     \
    static CRuntimeClass* PASCAL _GetBaseClass();     \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* PASCAL CreateObject();

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                                   \
    CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class class_name), wSchema, pfnNew,     \
                                                   &class_name::_GetBaseClass, nullptr};                     \
    static AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);                                  \
    CRuntimeClass* PASCAL class_name::_GetThisClass() { return &class_name::class##class_name; }              \
    CRuntimeClass* PASCAL class_name::_GetBaseClass() { return RUNTIME_CLASS(base_class_name); }              \
    CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)              \
    CObject* PASCAL class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

class MFC_API CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;
    static CRuntimeClass* PASCAL _GetThisClass();

protected:
    CObject() = default;

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

// A position in a list: opaque to callers.
struct __POSITION {};
typedef __POSITION* POSITION;

// A doubly linked list of object pointers. It never deletes the objects.
class MFC_API CObList : public CObject {
    DECLARE_DYNAMIC(CObList)
public:
    CObList();
    ~CObList() override;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    CObject*& GetHead();
    CObject*& GetTail();
    CObject* RemoveHead();
    CObject* RemoveTail();
    POSITION AddHead(CObject* newElement);
    POSITION AddTail(CObject* newElement);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // The element at pos; pos moves on to the next (null after the last).
    CObject*& GetNext(POSITION& rPosition);
    CObject*& GetPrev(POSITION& rPosition);
    CObject*& GetAt(POSITION position);
    void SetAt(POSITION pos, CObject* newElement);
    void RemoveAt(POSITION position);

    // The first position holding this pointer after startAfter (from the
    // head when null), or null.
    POSITION Find(CObject* searchValue, POSITION startAfter = nullptr) const;

private:
    struct CNode;
    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    int m_nCount;
};

// The framework's string: a text owned by the object.
class MFC_API CString {
public:
    CString();
    CString(const CString& stringSrc);
    CString(LPCSTR lpsz);  // null gives the empty string
    ~CString();

    const CString& operator=(const CString& stringSrc);
    const CString& operator=(LPCSTR lpsz);
    const CString& operator+=(LPCSTR lpsz);

    int GetLength() const { return m_nLength; }
    BOOL IsEmpty() const { return m_nLength == 0; }
    void Empty();
    operator LPCSTR() const { return m_pchData; }

    // printf-style; the text replaces the string's.
    void Format(LPCSTR lpszFormat, ...) __attribute__((format(gnu_printf, 2, 3)));
    void FormatV(LPCSTR lpszFormat, va_list argList);

private:
    void Assign(LPCSTR lpsz, int nLength);
    char* m_pchData;
    int m_nLength;
};

MFC_API bool operator==(const CString& s1, LPCSTR s2);
MFC_API bool operator==(const CString& s1, const CString& s2);
