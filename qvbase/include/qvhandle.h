// Owners of what the C runtime and Windows hand out: C heap blocks, C files,
// kernel, search, registry, GDI and module handles. Each closes what it holds
// when it goes, so that no exit path repeats the clean-up; and the text of a
// Windows error for reports. Header-only and needing nothing of ours, so that
// every folder, the platform's too, may use it (target qvbase).
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

// A block of the C heap (malloc, calloc, realloc, strdup).
struct QvFreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
template <class T>
using QvCPtr = std::unique_ptr<T, QvFreeDeleter>;

struct QvFileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using QvFile = std::unique_ptr<std::FILE, QvFileCloser>;

// A handle of type H that Traits closes; Traits::Invalid() is the value that
// holds nothing (null for most handles, INVALID_HANDLE_VALUE for files and
// searches).
template <class H, class Traits>
class QvScopedHandle {
public:
    QvScopedHandle() noexcept = default;
    explicit QvScopedHandle(H h) noexcept : m_h(h) {}
    QvScopedHandle(QvScopedHandle&& o) noexcept : m_h(o.release()) {}
    QvScopedHandle& operator=(QvScopedHandle&& o) noexcept
    {
        reset(o.release());
        return *this;
    }
    QvScopedHandle(const QvScopedHandle&) = delete;
    QvScopedHandle& operator=(const QvScopedHandle&) = delete;
    ~QvScopedHandle() { reset(); }

    H get() const noexcept { return m_h; }
    explicit operator bool() const noexcept { return m_h != Traits::Invalid(); }
    H release() noexcept { return std::exchange(m_h, Traits::Invalid()); }
    void reset(H h = Traits::Invalid()) noexcept
    {
        H old = std::exchange(m_h, h);
        if (old != Traits::Invalid())
            Traits::Close(old);
    }
    // For the functions that hand out a handle through an argument.
    H* put() noexcept
    {
        reset();
        return &m_h;
    }

private:
    H m_h = Traits::Invalid();
};

struct QvKernelHandleTraits {
    static HANDLE Invalid() noexcept { return nullptr; }
    static void Close(HANDLE h) noexcept { CloseHandle(h); }
};
struct QvFileHandleTraits {
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { CloseHandle(h); }
};
struct QvFindHandleTraits {
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { FindClose(h); }
};
struct QvRegKeyTraits {
    static HKEY Invalid() noexcept { return nullptr; }
    static void Close(HKEY h) noexcept { RegCloseKey(h); }
};
struct QvGdiObjectTraits {
    static HGDIOBJ Invalid() noexcept { return nullptr; }
    static void Close(HGDIOBJ h) noexcept { DeleteObject(h); }
};
struct QvLibraryTraits {
    static HMODULE Invalid() noexcept { return nullptr; }
    static void Close(HMODULE h) noexcept { FreeLibrary(h); }
};

using QvKernelHandle = QvScopedHandle<HANDLE, QvKernelHandleTraits>;  // events, processes, threads
using QvFileHandle = QvScopedHandle<HANDLE, QvFileHandleTraits>;      // CreateFileA
using QvFindHandle = QvScopedHandle<HANDLE, QvFindHandleTraits>;      // FindFirstFileA
using QvRegKey = QvScopedHandle<HKEY, QvRegKeyTraits>;
using QvGdiObject = QvScopedHandle<HGDIOBJ, QvGdiObjectTraits>;  // fonts, brushes, pens, bitmaps
using QvLibrary = QvScopedHandle<HMODULE, QvLibraryTraits>;

// "<system text> (<number>)" for a Windows error code, by default the
// calling thread's last error; "Error <number>" when the system has no text.
inline std::string QvLastErrorText(DWORD error = GetLastError())
{
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result;
    if (n != 0 && text != nullptr) {
        result.assign(text, n);
        // The system's texts end with a line break and often a full stop.
        while (!result.empty() && (result.back() == '\r' || result.back() == '\n' || result.back() == ' ' ||
                                   result.back() == '.'))
            result.pop_back();
    }
    LocalFree(text);
    if (result.empty())
        return "Error " + std::to_string(error);
    return result + " (" + std::to_string(error) + ")";
}
