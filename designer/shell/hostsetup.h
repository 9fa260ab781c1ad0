// What a designer process sets up below its windows before it reads, saves
// or builds a design file, and takes down at its end: the module the
// resources are loaded from, the session object (the module's fault
// handler, and every service the records, block records and dialogs below
// the shell ask for) and the model's user-defined sentence types.
// qvdesk.exe and qvbatch.exe both set up through it, so that a design file
// meets the same services in either.
#pragma once

#include <windows.h>

#include <memory>

class QvModuleServices;
class QvWinApp;
class ShellServices;

class DesignerHostSetup {
public:
    DesignerHostSetup();
    // Takes down whatever is still set up.
    ~DesignerHostSetup();
    DesignerHostSetup(const DesignerHostSetup&) = delete;
    DesignerHostSetup& operator=(const DesignerHostSetup&) = delete;

    // Registers the module's services; the caller keeps the object, which
    // stays registered until UnregisterModule.
    void RegisterModule(QvModuleServices& module);
    void UnregisterModule();
    // Reads the user-defined sentence types and makes the session over the
    // shell, registered for its services and as the fault handler. Nothing
    // is started with the server.
    QvWinApp& StartSession(HINSTANCE hInstance, ShellServices& shell);
    // Ends the session with the server (QvTermFlowsmith), takes its
    // services back and frees the user-defined types.
    void EndSession();
    QvWinApp* GetSession() const { return m_pSession.get(); }

private:
    QvModuleServices* m_pModule = nullptr;
    std::unique_ptr<QvWinApp> m_pSession;
};

// The name of the first service that reading, saving or building a design
// file asks for and that is not registered, of the module's and the
// session's or among the shell's; null when every one is.
const char* MissingDesignFileService(const ShellServices& shell);
