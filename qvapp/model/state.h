// The module-wide state of the model library (one instance per loaded
// library, nothing per thread) and its start-up sequence.
#pragma once

#include <windows.h>

class TModule;
class TWindow;
class TProgram;
class TZelClipboard;
class QvFaultHandlerObj;
struct CustomBlockName;

struct ZelModuleState {
    TProgram* pCurrentProgram = nullptr;  // the program nearly every export works on
    int nDisplayNames = 1;                // block types are shown by display name; never changed
    unsigned nProgramSerial = 1;          // serial of the next TProgram
    TModule* pModelModule = nullptr;      // "zelDLL", owner of the model's dialog resources
    HWND hDesignerWindow = nullptr;       // the window last passed to ZelAddProgram (the designer's, not ours)
    UINT nNotifyMessage = 0;              // notification message number; 0: not set, nothing is sent
    TZelClipboard* pClipboard = nullptr;  // the one model clipboard with its hidden program
    TProgram* pClipProgram = nullptr;     // that hidden program
    // Makes the clipboard at the start (false: the load fails); installed at
    // load by the clipboard's unit, which lies above the model.
    bool (*pfnStartClipboard)(TModule* pModule) = nullptr;
    // Ends the designer's walk over the program's blocks, if one is open,
    // before the nodes it stands on go; installed at load by the exports,
    // which keep the walk.
    void (*pfnEndBlockWalk)(TProgram* pProgram) = nullptr;
    QvFaultHandlerObj* pFaultHandler = nullptr;       // the library's error channel
    CustomBlockName** ppActiveCustomList = nullptr;   // custom PowerBlock list of the current program
    CustomBlockName* pEditedCustomBlock = nullptr;    // the custom PowerBlock open in the outside editor
    void* pCustomBlockEditor = nullptr;               // that editor's window record
    // The build options word and stub flag: set at the start of every build and
    // by the build options dialog, kept afterwards; each build's generation
    // works from its own copy.
    int nBuildFlags = 0;
    int nStubFlag = 0;
    int nGlobalSegments = 0;  // global segments written by every build since the load
    const char* pszDialogModule = "qvdlg.dll";        // file of the dialog resource module
    bool bStarting = false;  // inside the entry routine: load no library, show no window
};

extern ZelModuleState g_Model;

TProgram* GetCurrentProgram();
// Makes the program current (null: none) and its custom PowerBlock list the active one.
void SetCurrentProgram(TProgram* pProgram);
// A program that dies is no longer current: none is left behind, never a
// freed one. Any other current program stays.
void ForgetProgram(TProgram* pProgram);

// The library's start-up on process attach; FALSE makes the load fail.
BOOL StartModelLibrary(HINSTANCE hInstance);
