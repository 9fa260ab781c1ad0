// The array registry. Handles count up and are never handed out again, so a
// record that still holds a released handle resolves to nothing instead of
// to another caller's array.
#include "arrayreg.h"

#include <windows.h>

#include <map>

namespace {

// The exports run on the designer's thread; the lock only keeps a second
// caller from corrupting the table.
SRWLOCK g_Lock = SRWLOCK_INIT;
std::map<QvArrayHandle, const void*>* g_Arrays = nullptr;
QvArrayHandle g_LastHandle = 0;

class Locked {
public:
    Locked() { AcquireSRWLockExclusive(&g_Lock); }
    ~Locked() { ReleaseSRWLockExclusive(&g_Lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

}  // namespace

const void* ResolveArray(QvArrayHandle handle)
{
    Locked lock;
    if (handle == 0 || g_Arrays == nullptr)
        return nullptr;
    auto it = g_Arrays->find(handle);
    return it == g_Arrays->end() ? nullptr : it->second;
}

size_t RegisteredArrayCount()
{
    Locked lock;
    return g_Arrays == nullptr ? 0 : g_Arrays->size();
}

extern "C" {

QvArrayHandle __cdecl QvRegisterArray(const void* pArray)
{
    if (pArray == nullptr)
        return 0;
    try {
        Locked lock;
        if (g_LastHandle == UINT32_MAX)
            return 0;
        if (g_Arrays == nullptr)
            g_Arrays = new std::map<QvArrayHandle, const void*>;
        QvArrayHandle handle = g_LastHandle + 1;
        g_Arrays->emplace(handle, pArray);
        g_LastHandle = handle;
        return handle;
    } catch (...) {
        return 0;
    }
}

void __cdecl QvReleaseArray(QvArrayHandle handle)
{
    Locked lock;
    if (g_Arrays != nullptr)
        g_Arrays->erase(handle);
}
}
