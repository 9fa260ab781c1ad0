// Counting and failing calls through the test program's import table, with
// the real model library's exports and a system export.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <qvtest/importhook.h>
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "zelapi.h"

namespace {

using qvtest::CountedImport;

// A window for the model to notify; the model needs one per program.
class OwnerWindow {
public:
    OwnerWindow()
        : m_hWnd(::CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr))
    {
    }
    // Each test declares its owner before its counters, so by reverse destruction the window goes
    // last, after the redirections have ended.
    ~OwnerWindow() { ::DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// The test's own calls of the exports, each from a function of its own, so
// that no call reuses an entry loaded before a redirection began.
[[gnu::noinline]] const char* ProductName()
{
    return ZelGetProductName();
}
[[gnu::noinline]] ZelHandleType AddProgram(HWND hOwner)
{
    return ZelAddProgram(hOwner, 0);
}
[[gnu::noinline]] int RemoveProgram(ZelHandleType hProgram)
{
    return ZelRemoveProgram(hProgram);
}
[[gnu::noinline]] DWORD ProcessId()
{
    return ::GetCurrentProcessId();
}
[[gnu::noinline]] void SetError(DWORD error)
{
    ::SetLastError(error);
}

// The result is the address of the slot in the executable's own import table, not the function's
// address: reading through it shows where calls go at that moment.
void** Entry(const char* dll, const char* function)
{
    return qvtest::FindImportEntry(::GetModuleHandleA(nullptr), dll, function);
}

TEST(ImportHookTest, CountedExportsStillDoTheirWork)
{
    OwnerWindow owner;
    CountedImport<decltype(ZelAddProgram)> adds("qvmodel.dll", "ZelAddProgram");
    // The name in capitals still has to find the entry. The two functions differ in type, so both
    // counters can exist at once.
    CountedImport<decltype(ZelRemoveProgram)> removes("QVMODEL.DLL", "ZelRemoveProgram");
    ZelHandleType program = AddProgram(owner.Handle());
    ASSERT_NE(program, 0u);
    // The program is real: it is current and takes a page.
    ZelHandleType page = ZelCreatePage("Main", 1, 0);
    EXPECT_NE(page, 0u);
    EXPECT_EQ(ZelFindPage("Main"), page);
    RemoveProgram(program);
    EXPECT_EQ(adds.Calls(), 1);
    EXPECT_EQ(removes.Calls(), 1);

    // A system export in the system's calling convention.
    const DWORD id = ::GetCurrentProcessId();
    {
        // The id to compare with was read before this redirection began, so it can't come from the
        // stub.
        CountedImport<decltype(GetCurrentProcessId)> ids("kernel32.dll", "GetCurrentProcessId");
        EXPECT_EQ(ProcessId(), id);
        EXPECT_EQ(ProcessId(), id);
        EXPECT_EQ(ids.Calls(), 2);
    }
}

TEST(ImportHookTest, AFailingStubFailsExactlyTheNthCall)
{
    OwnerWindow owner;
    // The first, a middle and the last of the four calls made below.
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        std::vector<ZelHandleType> programs;
        {
            // A new counter for each n starts again from zero, and its scope closes before the
            // programs are removed.
            CountedImport<decltype(ZelAddProgram)> adds("qvmodel.dll", "ZelAddProgram");
            adds.FailCall(n, 0u);
            for (int call = 1; call <= 4; ++call)
                programs.push_back(AddProgram(owner.Handle()));
            EXPECT_EQ(adds.Calls(), 4);
        }
        for (int call = 1; call <= 4; ++call) {
            SCOPED_TRACE(call);
            // With n = 2, programs[1] must be 0, while programs[0], [2] and [3] are real and have
            // to be removed before the next round.
            if (call == n) {
                EXPECT_EQ(programs[call - 1], 0u);
            } else {
                EXPECT_NE(programs[call - 1], 0u);
                RemoveProgram(programs[call - 1]);
            }
        }
    }
}

TEST(ImportHookTest, AFailedCallOfAFunctionWithoutResultIsSkipped)
{
    CountedImport<decltype(SetLastError)> sets("kernel32.dll", "SetLastError");
    // The number counts from the counter's start, so calls already counted are added: if 3 had
    // been made, call 5 is to fail, which is the second SetError below. There is no result to
    // give, as the function returns void.
    sets.FailCall(sets.Calls() + 2);
    const int start = sets.Calls();
    SetError(11);
    // Read at once, before another call can change the thread's last error.
    const DWORD first = ::GetLastError();
    SetError(12);
    const DWORD second = ::GetLastError();
    EXPECT_EQ(sets.Calls(), start + 2);
    EXPECT_EQ(first, 11u);
    // The error is still 11 because the skipped call never set 12.
    EXPECT_EQ(second, 11u) << "the second call must not reach the system";
}

// Each leaves a test body while a redirection is in place.
void FailWhileCounting()
{
    // FAIL() returns from this function, so the counter's destructor has to put the entry back.
    CountedImport<decltype(ZelGetProductName)> names("qvmodel.dll", "ZelGetProductName");
    ProductName();
    FAIL() << "deliberate";
}
void ThrowWhileCounting()
{
    CountedImport<decltype(ZelGetProductName)> names("qvmodel.dll", "ZelGetProductName");
    ProductName();
    // Here the destructor runs while the stack unwinds.
    throw std::runtime_error("deliberate");
}
void FailWhileCountingTwice()
{
    CountedImport<decltype(ZelGetProductName)> names("qvmodel.dll", "ZelGetProductName");
    // The tag Second makes this a different type, as two counters of one type are refused. A call
    // goes from this stub to that of names and then to the export. This counter is destroyed first
    // and puts back the stub of names, which then puts back the export.
    CountedImport<decltype(ZelGetProductName), struct Second> again("qvmodel.dll", "ZelGetProductName");
    ProductName();
    EXPECT_EQ(names.Calls(), 1) << "the second stub calls through the first";
    FAIL() << "deliberate";
}

TEST(ImportHookTest, EntriesAreRestoredWhenATestFails)
{
    void** entry = Entry("qvmodel.dll", "ZelGetProductName");
    ASSERT_NE(entry, nullptr);
    // Taken before any redirection, as the value each case must restore.
    void* const original = *entry;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        // EXPECT_FATAL_FAILURE can't use local variables of the test, so the bodies are free
        // functions.
        void (*leave)();
    };
    const Case cases[] = {
        {"failed assertion", [] { EXPECT_FATAL_FAILURE(FailWhileCounting(), "deliberate"); }},
        {"exception", [] { EXPECT_THROW(ThrowWhileCounting(), std::runtime_error); }},
        {"two redirections", [] { EXPECT_FATAL_FAILURE(FailWhileCountingTwice(), "deliberate"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        EXPECT_EQ(*entry, original);
        EXPECT_STREQ(ProductName(), "Flowsmith");
        // The counter was given up too: the function can be counted again.
        CountedImport<decltype(ZelGetProductName)> names("qvmodel.dll", "ZelGetProductName");
        ProductName();
        EXPECT_EQ(names.Calls(), 1);
    }
}

TEST(ImportHookTest, AMissingImportOrASecondCounterOfOneTypeIsRefused)
{
    void** entry = Entry("qvmodel.dll", "ZelGetProductName");
    void* const original = *entry;
    using Names = CountedImport<decltype(ZelGetProductName)>;
    EXPECT_THROW(Names("qvmodel.dll", "NoSuchExport"), std::runtime_error);
    EXPECT_THROW(Names("nosuch.dll", "ZelGetProductName"), std::runtime_error);
    // Neither refused counter may have touched the entry.
    EXPECT_EQ(*entry, original);
    Names names("qvmodel.dll", "ZelGetProductName");
    // The type alone decides: another export is named, yet names already holds this type's place.
    EXPECT_THROW(Names("qvmodel.dll", "ZelGetVoiceType"), std::logic_error);
    // The refusal must leave the first counter working, so this call still reaches the export and
    // is counted once.
    EXPECT_STREQ(ProductName(), "Flowsmith");
    EXPECT_EQ(names.Calls(), 1);
}

}  // namespace
