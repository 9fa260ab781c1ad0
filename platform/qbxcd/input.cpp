/*
 * Loads a whole file into memory, reads integers out of it with bounds checks, and writes finished
 * block files. Load places the bytes right before a no-access page; U16 and U32 read from that
 * buffer and return false until a load has succeeded. The Put functions append to a string, which
 * WriteBlockFile stores in full or not at all. An Input keeps its memory until it is destroyed.
 */
#include "input.h"

#include <windows.h>

#include <array>

#include "qvhandle.h"

namespace qbxcd {

Input::~Input()
{
    if (m_base != nullptr)
        VirtualFree(m_base, 0, MEM_RELEASE);
}

Input::Status Input::Load(const char* lpszPath, size_t limit)
{
    QvFileHandle file(CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return Unreadable;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size))
        return Unreadable;
    if (static_cast<uint64_t>(size.QuadPart) > limit)
        return TooLarge;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    const size_t n = static_cast<size_t>(size.QuadPart);
    // Rounds the size up to whole pages so that the data can end exactly at the guard page: 5000
    // bytes with 4096-byte pages give a body of 8192 and data at offset 3192. An empty file gives
    // a body of 0, and the guard page alone is allocated.
    const size_t body = (n + page - 1) / page * page;
    m_base = VirtualAlloc(nullptr, body + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    if (m_base == nullptr || !VirtualProtect(static_cast<uint8_t*>(m_base) + body, page, PAGE_NOACCESS, &old))
        return Unreadable;
    uint8_t* data = static_cast<uint8_t*>(m_base) + (body - n);
    size_t got = 0;
    while (got < n) {
        DWORD chunk = 0;
        const DWORD want = static_cast<DWORD>(n - got > 0x1000000 ? 0x1000000 : n - got);
        // A read of no bytes before n means that the file ended early; without this test the loop
        // would not end.
        if (!ReadFile(file.get(), data + got, want, &chunk, nullptr) || chunk == 0)
            return Unreadable;
        got += chunk;
    }
    // Set last, so a first load that fails leaves the size at 0 and U16 and U32 keep returning
    // false.
    m_data = data;
    m_size = n;
    return Read;
}

bool Input::U16(uint64_t offset, bool bigEndian, uint16_t* value) const
{
    if (!Has(offset, 2))
        return false;
    const uint8_t* p = m_data + offset;
    *value = bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
    return true;
}

bool Input::U32(uint64_t offset, bool bigEndian, uint32_t* value) const
{
    if (!Has(offset, 4))
        return false;
    const uint8_t* p = m_data + offset;
    *value = bigEndian ? uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]
                       : uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    return true;
}

void PutU16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

void PutU32(std::string& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

uint32_t Crc32(const uint8_t* data, size_t size)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ c >> 1 : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ crc >> 8;
    return crc ^ 0xFFFFFFFFu;
}

bool WriteBlockFile(const char* lpszPath, const std::string& bytes)
{
    HANDLE file = CreateFileA(lpszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        const DWORD want = static_cast<DWORD>(bytes.size() - done > 0x1000000 ? 0x1000000 : bytes.size() - done);
        ok = WriteFile(file, bytes.data() + done, want, &written, nullptr) && written == want;
        done += written;
    }
    // CloseHandle stands first so that it also runs after a failed write. The delete needs the
    // handle closed, because the file was opened without sharing.
    ok = CloseHandle(file) && ok;
    if (!ok)
        DeleteFileA(lpszPath);
    return ok;
}

}  // namespace qbxcd
