// A DLL with an application object, as the server link has one: it tells the
// test program what happens to it through the program's MfcTestRecord.
#include <mfc/afxwin.h>

#include <stdexcept>
#include <string>

namespace {

void Record(const std::string& event) {
    using RecordFn = void (*)(const char*);
    auto record = reinterpret_cast<RecordFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "MfcTestRecord")));
    if (record)
        record(event.c_str());
}

std::string CurrentState() {
    return AfxGetModuleState() == AfxGetStaticModuleState() ? "own" : "other";
}

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("MfcTest") { Record("construct"); }
    ~CTestApp() override { Record("destruct"); }
    BOOL InitInstance() override {
        Record(std::string("InitInstance state=") + CurrentState() + " app=" + AfxGetAppName() +
               (AfxGetApp() == this ? " current" : " not current"));
        return TRUE;
    }
    int ExitInstance() override {
        Record(std::string("ExitInstance state=") + CurrentState());
        return 0;
    }
};

CTestApp theApp;

}  // namespace

extern "C" {

// Asks a Yes/No question in this module's state.
__declspec(dllexport) int MfcTestAsk(const char* text) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION);
}

// This module's state, for comparing with the caller's.
__declspec(dllexport) AFX_MODULE_STATE* MfcTestState() {
    return AfxGetStaticModuleState();
}

// Throws inside a managed scope and catches the exception here, as an
// export must; records the state seen inside and after.
__declspec(dllexport) void MfcTestThrow() {
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        Record(std::string("inside state=") + CurrentState() + " app=" + AfxGetAppName());
        throw std::runtime_error("thrown");
    } catch (const std::exception&) {
        Record(std::string("after throw state=") + CurrentState());
    }
}
}
