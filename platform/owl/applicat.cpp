// The application object and its message loop.
#include <owl/applicat.h>

#include <bwcc/bwcc.h>
#include <owl/window.h>

#include <cstring>

namespace {
TApplication* s_application = nullptr;
}

TApplication* GetApplicationObject() { return s_application; }

TApplication::TApplication(const char* name, HINSTANCE hInstance, HINSTANCE, const char* cmdLine, int cmdShow)
    : TModule(name, hInstance ? hInstance : ::GetModuleHandleA(nullptr)),
      HAccTable(nullptr),
      MainWindow(nullptr),
      m_cmdShow(cmdShow)
{
    const char* line = cmdLine ? cmdLine : "";
    m_cmdLine = new char[std::strlen(line) + 1];
    std::strcpy(m_cmdLine, line);
    s_application = this;
}

TApplication::~TApplication()
{
    // No longer the main window, so its destruction posts no WM_QUIT that
    // would end a later loop.
    TWindow* window = MainWindow;
    MainWindow = nullptr;
    delete window;
    delete[] m_cmdLine;
    if (s_application == this)
        s_application = nullptr;
}

TWindow* TApplication::SetMainWindow(TWindow* window)
{
    TWindow* old = MainWindow;
    MainWindow = window;
    return old;
}

void TApplication::EnableBWCC(bool enable)
{
    if (enable)
        BWCCRegister(GetHandle());
}

void TApplication::InitMainWindow() {}

void TApplication::InitInstance()
{
    InitMainWindow();
    if (MainWindow == nullptr)
        return;
    if (MainWindow->Create())
        MainWindow->Show(m_cmdShow);
}

int TApplication::Run()
{
    InitInstance();
    if (MainWindow == nullptr || MainWindow->GetHandle() == nullptr) {
        Status = InvalidMainWindow;
        return Status;
    }
    Status = MessageLoop();
    return Status;
}

bool TApplication::IdleAction(long idleCount) { return MainWindow != nullptr && MainWindow->IdleAction(idleCount); }

bool TApplication::ProcessAppMsg(MSG& msg)
{
    // The windows first: a modeless dialog keeps the keys typed into it
    // (its edits' Delete, arrows and Ctrl+X/C/V, Esc to close it), which
    // the main window's table would otherwise turn into its commands.
    for (HWND h = msg.hwnd; h != nullptr; h = ::GetParent(h)) {
        TWindow* window = TWindow::GetWindowPtr(h);
        if (window != nullptr && window->PreProcessMsg(msg))
            return true;
    }
    return HAccTable != nullptr && MainWindow != nullptr && MainWindow->GetHandle() != nullptr &&
           ::TranslateAcceleratorA(MainWindow->GetHandle(), HAccTable, &msg);
}

bool TApplication::PumpWaitingMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            m_quit = true;
            Status = static_cast<int>(msg.wParam);
            return false;
        }
        const MSG* pOuter = m_pDispatched;
        m_pDispatched = &msg;
        if (!ProcessAppMsg(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        m_pDispatched = pOuter;
    }
    return true;
}

int TApplication::MessageLoop()
{
    m_quit = false;
    long idleCount = 0;
    for (;;) {
        if (!PumpWaitingMessages())
            return Status;
        // Idle work until it wants no more, then sleep until a message comes.
        if (IdleAction(idleCount++))
            continue;
        idleCount = 0;
        MSG peek;
        if (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE))
            ::WaitMessage();
    }
}
