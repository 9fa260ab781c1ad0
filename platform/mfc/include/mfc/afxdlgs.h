// Property sheets and their pages, in tabs or as a wizard, over the common
// controls' property sheet.
#pragma once

#include <mfc/afxres.h>
#include <mfc/afxwin.h>

#include <commctrl.h>
#include <prsht.h>

#include <vector>

class CPropertySheet;

// One page: a child dialog made from a template found by the resource
// search. The sheet makes the page's window when it first shows the page.
class MFC_API CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    PROPSHEETPAGEA m_psp;

    // The page became the active one; FALSE refuses the activation. The
    // default writes the members to the controls once the page exists.
    virtual BOOL OnSetActive();
    // The page stops being the active one; the default reads the controls
    // and refuses when they do not validate.
    virtual BOOL OnKillActive();
    // Next and Back of a wizard: 0 goes on, -1 stays on the page, a
    // template id goes to that page.
    virtual LRESULT OnWizardNext();
    virtual LRESULT OnWizardBack();
    // Finish of a wizard: FALSE keeps the sheet open.
    virtual BOOL OnWizardFinish();
    // OK or Apply of a tabbed sheet: FALSE keeps the sheet open.
    virtual BOOL OnApply();
    virtual void OnReset();

    // The sheet this page is in while the sheet runs.
    CPropertySheet* GetSheet() const { return m_pSheet; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    INT_PTR HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet;
};

// A sheet of pages run modally: tabs with OK, Cancel (and Help when a page
// has it), or a wizard with Back, Next and Finish (PSH_WIZARD in m_psh).
class MFC_API CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    PROPSHEETHEADERA m_psh;

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const { return m_pages[static_cast<size_t>(nPage)]; }
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    // PSWIZB_ flags of the wizard's buttons.
    void SetWizardButtons(DWORD dwFlags);
    void SetTitle(LPCSTR lpszText);

    // IDOK when the user accepted, IDCANCEL when not; -1 when the sheet
    // could not be made.
    virtual INT_PTR DoModal();

protected:
    // The sheet's window procedure while it runs; no exception leaves it.
    static LRESULT CALLBACK SheetWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static int CALLBACK SheetCallback(HWND hWnd, UINT message, LPARAM lParam);

    CString m_strCaption;  // the title

private:
    std::vector<CPropertyPage*> m_pages;  // not owned
    WNDPROC m_pfnSuper;
};
