// The test process starts its own copy of the model as the library does on
// load; the message sink window.
#include "modeltest.h"

#include <malloc.h>

#include "zelapi.h"

namespace modeltest {

namespace {

class ModelEnvironment : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(StartModelLibrary(GetModuleHandleA(nullptr))); }
};

// The initializer registers the environment before main runs, and the variable exists only for
// that call. The test framework takes ownership and deletes the object.
testing::Environment* const s_environment = testing::AddGlobalTestEnvironment(new ModelEnvironment);

const char kSinkClass[] = "QvModelTestSink";

}  // namespace

MessageSink::MessageSink()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kSinkClass;
    RegisterClassA(&wc);  // once per process; later calls fail harmlessly
    // The last argument hands this object to WndProc, which receives it with WM_NCCREATE.
    m_hWnd = CreateWindowA(kSinkClass, "sink", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), this);
    EXPECT_NE(m_hWnd, nullptr);
}

MessageSink::~MessageSink() { DestroyWindow(m_hWnd); }

LRESULT CALLBACK MessageSink::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    // Null for messages that arrive before WM_NCCREATE; those get the default handling. So does
    // WM_NCCREATE itself, whose default result lets the creation go on.
    auto* self = reinterpret_cast<MessageSink*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    if (self != nullptr && msg >= WM_USER) {
        SinkMessage m{msg, wParam, lParam, std::string()};
        // lParam is read as a pointer into the sender's memory, so the contents are copied while
        // the message is handled. Records are copied by size, since they may contain zero bytes;
        // status text ends at its zero. Other codes leave the record empty.
        if (msg == self->m_notify && lParam != 0) {
            const char* p = reinterpret_cast<const char*>(lParam);
            switch (wParam) {
            case ZEL_NOTIFY_BLOCK_CHANGED:
            case ZEL_NOTIFY_PAGES_CHANGED:
            case ZEL_NOTIFY_BLOCK_FIELDS_CHANGED: m.record.assign(p, sizeof(ZelEventRecord)); break;
            case ZEL_NOTIFY_SHOW_PAGE: m.record.assign(p, sizeof(ZelPageRecord)); break;
            case ZEL_NOTIFY_STATUS_TEXT: m.record = p; break;
            }
        }
        self->m_messages.push_back(m);
        return 0;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

size_t HeapBytesInUse(size_t below)
{
    _HEAPINFO entry = {};
    size_t total = 0;
    // Starts at the first heap entry because entry is zeroed, and stops at any status but _HEAPOK.
    // The limit is exclusive: with below = 1000, a used block of 999 bytes counts and one of 1000
    // does not.
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY && entry._size < below)
            total += entry._size;
    }
    return total;
}

}  // namespace modeltest
