// The test program's import table: finding one entry by DLL and function
// name, and writing it through a writable window of its page.
#include "qvtest/importhook.h"

#include <cstring>

namespace qvtest {

void** FindImportEntry(HMODULE module, const char* dll, const char* function)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name != 0; ++d) {
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0)
            continue;
        // The names stay in the lookup table; the entries the loader filled
        // in are the address table.
        if (d->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++entries) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&entries->u1.Function);
        }
    }
    return nullptr;
}

ImportRedirect::ImportRedirect(const char* dll, const char* function, void* replacement)
    : m_entry(FindImportEntry(::GetModuleHandleA(nullptr), dll, function)), m_original(nullptr)
{
    if (m_entry == nullptr)
        throw std::runtime_error(std::string("the test program does not import ") + function + " from " + dll);
    m_original = *m_entry;
    if (!Write(m_entry, replacement))
        throw std::runtime_error(std::string("the import entry of ") + function + " cannot be made writable");
}

ImportRedirect::~ImportRedirect()
{
    // The page was writable a moment ago; this cannot fail.
    Write(m_entry, m_original);
}

bool ImportRedirect::Write(void** entry, void* value)
{
    // The address table may lie in a read-only section.
    DWORD old = 0;
    if (!::VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &old))
        return false;
    *entry = value;
    DWORD ignored = 0;
    ::VirtualProtect(entry, sizeof *entry, old, &ignored);
    return true;
}

}  // namespace qvtest
