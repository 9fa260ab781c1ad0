// TDialog: a window object over a dialog template of a chosen module, run
// modally (Execute) or modeless (Create). The caller owns the object: neither
// Execute nor TModule::ExecDialog deletes it, so its data can be read after
// it has closed.
#pragma once

#include <owl/window.h>

enum TTransferDirection { tdGetData, tdSetData, tdSizeData };

class OWL_API TDialog : public TWindow {
public:
    // resId: a template name, or a numeric id made with MAKEINTRESOURCE.
    TDialog(TWindow* parent, const char* resId, TModule* module = nullptr);
    ~TDialog() override;

    const char* GetResId() const { return m_resId; }
    bool IsModal() const { return m_modal; }

    virtual INT_PTR DialogFunction(UINT msg, WPARAM wParam, LPARAM lParam);
    // WM_INITDIALOG: the set-up of the window and its controls; true lets
    // the dialog manager set the focus.
    virtual bool EvInitDialog(HWND hWndFocus);
    // Modeless: makes the window; its keys go through the application's loop.
    bool Create() override;
    virtual bool DoCreate();
    // Modal: runs the dialog and returns its end code; -1 when the template
    // cannot be found or the window cannot be made (nothing is shown).
    virtual int Execute();
    virtual int DoExecute();
    bool PreProcessMsg(MSG& msg) override;
    // CanClose, then the transfer out, then the end with retVal.
    void CloseWindow(int retVal = IDCANCEL) override;
    // Ends a modal dialog with retVal; destroys a modeless one.
    void Destroy(int retVal = IDCANCEL) override;
    // Creates the controls bound to the template, then transfers data in.
    void SetupWindow() override;
    const char* GetClassName() override;
    void GetWindowClass(WNDCLASSA& wndClass) override;

    virtual void CmOk();
    virtual void CmCancel();
    // Moves data between the transfer buffer and the controls that take
    // part, in the order they were constructed.
    virtual void TransferData(TTransferDirection direction);
    void SetTransferBuffer(void* buffer) { TransferBuffer = buffer; }

    void* TransferBuffer = nullptr;

protected:
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A dialog whose set-up failed is not shown half made: it ends.
    LRESULT MessageFailed(UINT msg) override;

private:
    static INT_PTR CALLBACK StdDlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HINSTANCE TemplateModule() const;

    char* m_resId;  // copy of a name; a numeric id is kept as it is
    bool m_modal = false;
    bool m_defaulted = false;

    DECLARE_RESPONSE_TABLE(TDialog);
};
