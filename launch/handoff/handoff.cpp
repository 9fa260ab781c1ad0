/*
 * Hands two secrets to a new process through an anonymous pipe. StartWithHandOff lets SecretBuffer
 * lay the bytes out, writes them and closes the writing end, then has InheritList name the reading
 * end as the one handle to pass on. Only then does makeLine get the pipe's value and the process
 * start. A step that fails returns false at once, so nothing after it runs.
 */
#include "handoff/handoff.h"

#include <cstring>
#include <vector>

#include "qvhandle.h"

namespace handoff {

namespace {

// The secrets' buffer, wiped however the hand-off ends.
class SecretBuffer {
public:
    SecretBuffer(const char* password, const char* contextId)
    {
        const size_t p = std::strlen(password), c = std::strlen(contextId);
        // Sized once to its final length, so no reallocation leaves an unwiped copy behind. "ab"
        // and "xyz" need 2 + 3 + 2 = 7 bytes, without a terminating null.
        m_bytes.resize(p + c + 2);
        std::memcpy(m_bytes.data(), password, p);
        m_bytes[p] = '\n';
        std::memcpy(m_bytes.data() + p + 1, contextId, c);
        m_bytes[p + c + 1] = '\n';
    }
    // A plain memset just before the memory is freed could be optimized away; SecureZeroMemory is
    // not.
    ~SecretBuffer() { SecureZeroMemory(m_bytes.data(), m_bytes.size()); }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    const char* Data() const { return m_bytes.data(); }
    DWORD Size() const { return static_cast<DWORD>(m_bytes.size()); }

private:
    std::vector<char> m_bytes;
};

// The attribute list that names the only handle the child inherits.
class InheritList {
public:
    explicit InheritList(HANDLE* handle)
    {
        SIZE_T size = 0;
        // This call is expected to fail: with a null list it only reports the size the buffer
        // needs.
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_buffer.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_buffer.data());
        if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        // Kept apart from m_ok, because an initialized list must be deleted even when the update
        // below fails.
        m_initialized = true;
        m_ok = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handle, sizeof *handle, nullptr,
                                         nullptr) != 0;
    }
    ~InheritList()
    {
        if (m_initialized)
            DeleteProcThreadAttributeList(List());
    }
    InheritList(const InheritList&) = delete;
    InheritList& operator=(const InheritList&) = delete;
    bool Ok() const { return m_ok; }
    LPPROC_THREAD_ATTRIBUTE_LIST List() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_buffer.data()); }

private:
    std::vector<char> m_buffer;
    bool m_initialized = false;
    bool m_ok = false;
};

}  // namespace

bool BreaksLaunchLine(const char* value)
{
    // "a : b" and "ab :" are refused, "a:b" passes. The length test keeps the two index reads
    // inside the text.
    const size_t n = std::strlen(value);
    return std::strstr(value, " : ") != nullptr || (n >= 2 && value[n - 2] == ' ' && value[n - 1] == ':');
}

std::string PipeValue(HANDLE pipe)
{
    // An inherited handle has the same number in the child, so handle 420 becomes "@420" and can
    // be used there as it is.
    return "@" + std::to_string(static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(pipe)));
}

bool StartWithHandOff(const std::string& program, const char* password, const char* contextId,
                      const std::function<std::string(const std::string& pipeValue)>& makeLine,
                      PROCESS_INFORMATION* started, DWORD* error)
{
    *error = 0;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    QvKernelHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) {
        *error = GetLastError();
        return false;
    }
    // A child that held the writing end would keep the pipe open and never read to its end.
    SetHandleInformation(writeEnd.get(), HANDLE_FLAG_INHERIT, 0);
    {
        // The pipe is filled and closed before the start, so the designer
        // reads it to its end.
        const SecretBuffer secrets(password, contextId);
        DWORD written = 0;
        // Nobody reads yet, so a write larger than the pipe's buffer would block here.
        // LaunchDesigner admits 64 characters for each secret, at most 130 bytes with the line
        // ends.
        if (!WriteFile(writeEnd.get(), secrets.Data(), secrets.Size(), &written, nullptr) ||
            written != secrets.Size()) {
            *error = GetLastError();
            return false;
        }
    }
    writeEnd.reset();

    // The list keeps the address it is given until the process has started.
    HANDLE inherited = readEnd.get();
    InheritList only(&inherited);
    if (!only.Ok()) {
        *error = GetLastError();
        return false;
    }
    std::string line = makeLine(PipeValue(inherited));
    STARTUPINFOEXA startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = only.List();
    // Inheritance must be TRUE for the handle list to work, and the extended flag makes the system
    // read the list behind the plain startup data.
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT, nullptr,
                        nullptr, &startup.StartupInfo, started)) {
        *error = GetLastError();
        return false;
    }
    return true;
}

}  // namespace handoff
