// The MFC stand-in's application object, module states and message box.
//
// Each module that uses the framework links the module part (the object
// library mfc_dllmodule): it holds that module's own state, returned by
// AfxGetStaticModuleState(), and the DLL entry routine that calls the
// module's application object: InitInstance at load, ExitInstance at unload.
#pragma once

#include <mfc/afx.h>

#include <commctrl.h>

class CWinApp;
class CWnd;

// What "the current module" means for resources, the application and its name.
struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    LPCSTR m_lpszCurrentAppName;
    CWinApp* m_pCurrentWinApp;
};

// The calling thread's current module state: the program's own until an
// AFX_MANAGE_STATE switches it.
MFC_API AFX_MODULE_STATE* AfxGetModuleState();
// This module's state (defined in each module by mfc_dllmodule).
AFX_MODULE_STATE* AfxGetStaticModuleState();

MFC_API CWinApp* AfxGetApp();
MFC_API LPCSTR AfxGetAppName();
MFC_API HINSTANCE AfxGetInstanceHandle();
MFC_API HINSTANCE AfxGetResourceHandle();

// Switches the thread to a module state for its scope and puts the previous
// one back on every way out, a throw included.
class MFC_API AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevModuleState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

// The application object: one static object per module.
class MFC_API CWinApp : public CObject {
    DECLARE_DYNAMIC(CWinApp)
public:
    // A null name takes the module's file name without its extension.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // A library's object: called when the module is loaded; FALSE refuses
    // the load. A program's object: called by AfxWinMain; FALSE ends the
    // process without a message loop.
    virtual BOOL InitInstance();
    // Called when the module is unloaded or the program ends; the result is
    // the program's exit code.
    virtual int ExitInstance();
    // The program's message loop, until WM_QUIT; its result is ExitInstance's.
    virtual int Run();

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;
    // A program's command line after its own name (empty when none), and
    // how its first window is to be shown; a library's are null and 0.
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    // The program's main window while it has one; not owned.
    CWnd* m_pMainWnd;

    // The application object that lives in that module, or null.
    static CWinApp* PASCAL FromModule(HMODULE hModule);
};

// The body of a program's WinMain (the object library mfc_program holds the
// WinMain that calls it): runs the program's application object and answers
// the exit code; -1 when the program has no application object or an
// exception leaves it.
MFC_API int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// A modal message box captioned with the current module's application name,
// owned by the thread's active window; the answer (IDOK, IDYES ...).
MFC_API int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of a string resource of the current module.
MFC_API int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// ---------------------------------------------------------------------------
// Resource search across the program and the extension libraries.

// An extension library registers its module here at load, so that the
// program's resource search also finds the library's templates, strings and
// bitmaps; it ends the registration at unload.
struct AFX_EXTENSION_MODULE {
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
};

MFC_API BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
MFC_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state);

// One registered extension library in the process's resource chain.
class MFC_API CDynLinkLibrary : public CObject {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
};

// The module that holds the resource: the current resource module first,
// then the program, then each registered extension library in the order of
// registration; null when none has it.
MFC_API HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
// The text of a string resource found by the search; FALSE when there is none.
MFC_API BOOL AfxLoadString(UINT nID, CString& rString);

// ---------------------------------------------------------------------------
// Windows, message maps and dialog data exchange.

class CWnd;
class CDataExchange;

// One handler of a message map. Every handler takes no arguments: the
// message's values are read from the window when a handler needs them.
typedef void (CWnd::*AFX_PMSG)();

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_ message; 0 ends the map
    UINT nCode;     // notification code of WM_COMMAND
    UINT nID;       // first control or command id
    UINT nLastID;   // last id of the range
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                              \
protected:                                                 \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();   \
    const AFX_MSGMAP* GetMessageMap() const override;

// The entries live in the class's GetThisMessageMap, where ThisClass names
// the class for the entry macros.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                           \
        typedef theClass ThisClass;                                                    \
        typedef baseClass TheBaseClass;                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                          \
    {0, 0, 0, 0, nullptr}                                                                          \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                            \
    }

#define ON_COMMAND(id, memberFxn) {WM_COMMAND, 0, (id), (id), static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_CONTROL(code, id, memberFxn) {WM_COMMAND, (code), (id), (id), static_cast<AFX_PMSG>(&ThisClass::memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, static_cast<AFX_PMSG>(&ThisClass::OnPaint)},

// A window object over a Win32 window. The object does not own a window it
// is attached to; a dialog or page object owns the one it makes.
class MFC_API CWnd : public CObject {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;

    HWND m_hWnd;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    BOOL Attach(HWND hWnd);
    HWND Detach();

    // Routes a message through the object's message map; FALSE when no
    // entry handles it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A WM_COMMAND: the message map; FALSE leaves it to the default handling.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A WM_NOTIFY; FALSE leaves it to the default handling.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // Dialog data exchange: reads the controls into the members (TRUE,
    // validating) or writes the members to the controls (FALSE).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    HWND GetDlgItemHwnd(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCSTR lpszString);
    void GetWindowText(CString& rString) const;
    HWND SetFocus();
    HWND GetParentHwnd() const { return ::GetParent(m_hWnd); }
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ScreenToClient(LPRECT lpRect) const;
    void Invalidate(BOOL bErase = TRUE);
    BOOL ShowWindow(int nCmdShow);
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);

    // Tooltips for the window's child controls: the tip of a control is the
    // string resource whose id is the control's id (none when there is no
    // such string). The tooltip window lives as long as this window.
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    HWND GetToolTipHwnd() const { return m_hWndToolTip; }

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // A tooltip asks for the text of one of this window's controls: TRUE
    // when the notification was a tooltip's and is answered.
    BOOL OnToolTipNeedText(LPARAM lParam, LRESULT* pResult);

private:
    HWND m_hWndToolTip;
    char m_szTipText[256];  // the text of the tip being shown

private:
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
};

// Thin wrappers over the standard controls: attach one to a control with
// DDX_Control or Attach.
class MFC_API CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
};

class MFC_API CEdit : public CWnd {
public:
    void LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
    void SetSel(int nStart, int nEnd) { SendMessage(EM_SETSEL, static_cast<WPARAM>(nStart), nEnd); }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
};

class MFC_API CComboBox : public CWnd {
public:
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
    int AddString(LPCSTR lpszString) {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
    }
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
        return static_cast<int>(
            SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
    }
    void GetLBText(int nIndex, CString& rString) const;
};

// The exchange between a dialog's members and its controls. A failed
// validation puts the focus on the control and ends the exchange (Fail).
// Thrown by a failed exchange and caught by UpdateData.
class MFC_API CUserException {};

class MFC_API CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl;

    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus on the last control and ends the exchange.
    [[noreturn]] void Fail();
};

MFC_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
MFC_API void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// The index of the checked radio of the group that starts at nIDC, -1 for none.
MFC_API void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// A combo box's current text (the list's selection for a drop-down list).
MFC_API void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Limits the last edit to nChars; a longer text read back fails with a box.
MFC_API void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

// A dialog made from a template found by the resource search.
class MFC_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or the value given to EndDialog; -1 when the dialog
    // could not be made (its template is missing).
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    void GotoDlgCtrl(HWND hWndCtrl);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDHelp;
    LPCSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The dialog procedure of a modal CDialog (the object comes with
    // WM_INITDIALOG).
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Routes one message to the dialog object that owns the window, null
    // before it is known; no exception leaves it.
    static INT_PTR RouteDialogMessage(CDialog* pDialog, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The object's part of DialogProc once the object is known.
    virtual INT_PTR HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam);
};

// ---------------------------------------------------------------------------
// Drawing.

class MFC_API CGdiObject : public CObject {
public:
    CGdiObject() : m_hObject(nullptr) {}
    ~CGdiObject() override;
    BOOL DeleteObject();
    HGDIOBJ m_hObject;
};

class MFC_API CBitmap : public CGdiObject {
public:
    // The bitmap resource found by the resource search, its colours mapped
    // to the current system colours (CreateMappedBitmap).
    BOOL LoadMappedBitmap(UINT nIDBitmap, UINT nFlags = 0, LPCOLORMAP lpColorMap = nullptr, int nMapSize = 0);
    int GetBitmap(BITMAP* pBitMap) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class MFC_API CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC;
    operator HDC() const { return m_hDC; }

    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    // Selects the bitmap; the previous one is put back when the DC goes.
    HGDIOBJ SelectObject(CBitmap* pBitmap);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);

private:
    HGDIOBJ m_hOriginalBitmap;
};

// The DC of one WM_PAINT of a window.
class MFC_API CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

// The wait cursor for its scope.
class MFC_API CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Puts the arrow back early; the scope's end then does nothing more.
    void Restore();

private:
    HCURSOR m_hPrevious;
    bool m_bActive;
};
