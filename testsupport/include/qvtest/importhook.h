// Counting and failing the calls that the test program makes to a DLL's
// exports, through the test program's own import table: the entry of one
// imported function is pointed at a stub that counts each call and calls
// through to the real function, or answers a chosen value in place of one
// call. The real DLL keeps doing the work, and product code needs no seam.
// Code linked statically into the test program (the designer's folders, the
// test framework itself) calls through the same entries.
//
// The compiler takes the import table for read-only: within one function it
// may load an entry once and call what it loaded again. So a redirection
// counts the calls of functions entered after it began (the code under
// test); a test body that calls an export itself both before and after a
// redirection does so through a function of its own, not inlined.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace qvtest {

// The import-table entry of `function` imported by name from `dll` (the
// DLL's file name, any case) in the module; null when it imports no such
// function.
void** FindImportEntry(HMODULE module, const char* dll, const char* function);

// One entry of the test program's import table pointed at a replacement
// for as long as this object lives. The destructor puts the earlier value
// back, so the entry is restored however the test ends (a failed assertion
// returns from the test body, an exception unwinds it). Redirections of one
// entry end in the reverse order of their start.
class ImportRedirect {
public:
    // Throws std::runtime_error when the test program does not import the
    // function (the test fails with that message).
    ImportRedirect(const char* dll, const char* function, void* replacement);
    ~ImportRedirect();
    ImportRedirect(const ImportRedirect&) = delete;
    ImportRedirect& operator=(const ImportRedirect&) = delete;

    // What the entry held before: the function to call through to.
    void* Original() const { return m_original; }

private:
    static bool Write(void** entry, void* value);

    void** m_entry;
    void* m_original;
};

// The counting state of a counted import, apart from its signature.
class ImportCounter {
public:
    // Calls made through the entry since the redirection began, failed
    // ones included.
    int Calls() const { return m_calls; }
    // The n-th call (counted as Calls counts, from 1) does not reach the
    // function; it answers the value given to FailCall. 0 fails none.
    int FailingCall() const { return m_failAt; }

protected:
    // Counts a call; true when this is the call that fails.
    bool Count() { return ++m_calls == m_failAt; }

    int m_calls = 0;
    int m_failAt = 0;
};

namespace importhook {

// One counted import of the function type R(A...) in calling convention CC
// (the i686 build has two). A stub is a plain function, so it finds its
// counter through the one active counter of its instantiation; Tag tells
// apart two functions of one type counted at the same time.
template <class Self, class Fn, class R, class... A>
class Counted : public ImportCounter {
public:
    Counted(const char* dll, const char* function)
        : m_claim(static_cast<Self*>(this)), m_redirect(dll, function, reinterpret_cast<void*>(&Self::Stub))
    {
    }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    // The n-th call answers `answer` without calling the function.
    template <class V = R, class = std::enable_if_t<!std::is_void_v<V>>>
    void FailCall(int n, V answer)
    {
        m_failAt = n;
        m_answer = answer;
    }
    // The n-th call of a function without a result is skipped.
    template <class V = R, class = std::enable_if_t<std::is_void_v<V>>>
    void FailCall(int n)
    {
        m_failAt = n;
    }

protected:
    // A stub is a plain function without context: it finds its counter
    // here, one per instantiation.
    static Self*& Active()
    {
        static Self* active = nullptr;
        return active;
    }
    R Call(A... args)
    {
        if (Count()) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return m_answer;
        }
        return reinterpret_cast<Fn*>(m_redirect.Original())(args...);
    }

private:
    // The stub's way to this counter, from before the entry is redirected
    // until after it is restored.
    class Claim {
    public:
        explicit Claim(Self* self)
        {
            if (Active() != nullptr)
                throw std::logic_error("a function of this type is already counted: give one of them its own tag");
            Active() = self;
        }
        ~Claim() { Active() = nullptr; }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
    };

    struct Nothing {};
    std::conditional_t<std::is_void_v<R>, Nothing, R> m_answer{};
    Claim m_claim;
    ImportRedirect m_redirect;
};

}  // namespace importhook

// CountedImport<decltype(ZelRemoveProgram)> removes("qvmodel.dll",
// "ZelRemoveProgram"): while it lives, the test program's calls of
// ZelRemoveProgram are counted and go on to the model.
template <class Fn, class Tag = void>
class CountedImport;

template <class R, class... A, class Tag>
class CountedImport<R(A...), Tag> : public importhook::Counted<CountedImport<R(A...), Tag>, R(A...), R, A...> {
public:
    using importhook::Counted<CountedImport, R(A...), R, A...>::Counted;
    static R Stub(A... args) { return CountedImport::Active()->Call(args...); }
};

#if !defined(_WIN64)
// The system's exports are __stdcall in the 32-bit build.
template <class R, class... A, class Tag>
class CountedImport<R __stdcall(A...), Tag>
    : public importhook::Counted<CountedImport<R __stdcall(A...), Tag>, R __stdcall(A...), R, A...> {
public:
    using importhook::Counted<CountedImport, R __stdcall(A...), R, A...>::Counted;
    static R __stdcall Stub(A... args) { return CountedImport::Active()->Call(args...); }
};
#endif

}  // namespace qvtest
