// Property sheets over COMCTL32's PropertySheetA. The sheet window and the
// page windows are bound to their objects, so that a derived class's
// SetupWindow and WindowProc see their messages: the sheet's OK and Cancel
// commands and its WM_DESTROY, the pages' WM_INITDIALOG and WM_NOTIFY (PSN_*).
#pragma once

#include <owl/dialog.h>

#include <commctrl.h>

#include <vector>

class TPropertyPage;

class OWL_API TPropertySheet : public TWindow {
public:
    // flags: PSH_* header flags, for example PSH_HASHELP.
    TPropertySheet(TWindow* parent, const char* title, UINT startPage = 0, bool isWizard = false,
                   DWORD flags = PSH_DEFAULT, TModule* module = nullptr);
    // The sheet owns its pages: they are deleted with it.
    ~TPropertySheet() override;

    // The window that owns the sheet while it runs; set before Execute.
    void SetParent(TWindow* parent) { Parent = parent; }
    // Runs the sheet modally: IDOK when the pages applied, IDCANCEL when it
    // was cancelled, -1 when it could not be shown. Windows creates each
    // page's window when the page is first shown.
    virtual int Execute();
    // Presses the sheet's Cancel button; the sheet ends as Cancel ends it.
    void Destroy(int retVal = IDCANCEL) override;

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    TPropertyPage* GetPage(int index) const { return m_pages[index]; }

    // The sheet's own close handling: Cancel, through its pages.
    void EvClose();

private:
    friend class TPropertyPage;
    static int CALLBACK SheetCallback(HWND hWnd, UINT msg, LPARAM lParam);

    std::vector<TPropertyPage*> m_pages;
    UINT m_startPage;
    bool m_wizard;
    DWORD m_flags;

    DECLARE_RESPONSE_TABLE(TPropertySheet);
};

class OWL_API TPropertyPage : public TDialog {
public:
    // resId: the page's DIALOG template; the title and icon replace the
    // template's caption and give the tab an icon.
    TPropertyPage(TPropertySheet* sheet, int resId, const char* title = nullptr, const char* icon = nullptr,
                  TModule* module = nullptr);
    ~TPropertyPage() override;

    TPropertySheet* GetSheet() const { return m_sheet; }
    // PSP_* page flags, for example PSP_HASHELP.
    DWORD GetFlags() const { return m_flags; }
    void SetFlags(DWORD flags) { m_flags = flags; }

    // Unlike a plain dialog's, a page's WM_INITDIALOG goes through WindowProc;
    // its default processing sets the page up.
    INT_PTR DialogFunction(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // OK and Cancel of a page are the sheet's buttons.
    void CmOk() override;
    void CmCancel() override;

protected:
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A page belongs to the sheet: a failed message is reported and the
    // sheet is left to the user.
    LRESULT MessageFailed(UINT msg) override;

private:
    friend class TPropertySheet;
    static INT_PTR CALLBACK PageDlgProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HPROPSHEETPAGE CreatePageHandle();

    TPropertySheet* m_sheet;
    const char* m_icon;  // a numeric resource id, or a name the caller keeps
    DWORD m_flags = PSP_DEFAULT;
};
