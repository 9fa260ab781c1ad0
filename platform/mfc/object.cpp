// The root class, run-time classes and the process's list of them.
#include <mfc/afx.h>

#include <new>

namespace {

// Classes register while their module's statics are built, possibly on
// several threads: the list has a lock of its own.
// A slim lock needs no set-up, so it works before any static is built.
SRWLOCK g_classLock = SRWLOCK_INIT;

CRuntimeClass* g_pFirstClass = nullptr;

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static AFX_CLASSINIT _init_CObject(&CObject::classCObject);

CRuntimeClass* PASCAL CObject::_GetThisClass() {
    return &CObject::classCObject;
}

CRuntimeClass* CObject::GetRuntimeClass() const {
    return &CObject::classCObject;
}

CObject::~CObject() = default;

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext&) const {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* CRuntimeClass::CreateObject() {
    if (!m_pfnCreateObject)
        return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
        if (c == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* PASCAL CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName)
        return nullptr;
    AcquireSRWLockExclusive(&g_classLock);
    CRuntimeClass* found = nullptr;
    for (CRuntimeClass* c = g_pFirstClass; c && !found; c = c->m_pNextClass)
        if (lstrcmpA(c->m_lpszClassName, lpszClassName) == 0)
            found = c;
    ReleaseSRWLockExclusive(&g_classLock);
    return found;
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) {
    AcquireSRWLockExclusive(&g_classLock);
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
    ReleaseSRWLockExclusive(&g_classLock);
}

// A module that unloads takes its classes off the list.
AFX_CLASSINIT::~AFX_CLASSINIT() {
    AcquireSRWLockExclusive(&g_classLock);
    for (CRuntimeClass** p = &g_pFirstClass; *p; p = &(*p)->m_pNextClass) {
        if (*p == m_pClass) {
            *p = m_pClass->m_pNextClass;
            break;
        }
    }
    ReleaseSRWLockExclusive(&g_classLock);
}
