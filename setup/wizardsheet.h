// The wizard's property sheet and its four pages. Each page keeps its own
// values while the user moves between pages; Save writes them into a system
// only when the page was shown at least once.
#pragma once

#include <mfc/afxdlgs.h>
#include <qvinfo/qvinfo.h>
#include <qvsetup/systemwizard.h>

#include "resource.h"

#include <memory>

// The wizard's part of every page.
class CWizardPage {
public:
    CWizardPage();
    virtual ~CWizardPage();

    virtual void Load(const CSystemInfo& system) = 0;
    // Validates first: 0 when the page refuses, 1 otherwise.
    virtual int Save(CSystemInfo& system) = 0;
    // Copies the bitmap, its colours mapped to the system's, to the picture
    // control's place on the page.
    void DrawBitmap(CDC* pDC, UINT nIDBitmap, CWnd* pPicture);

protected:
    // The page became active: the flag, and the wizard's buttons.
    void Activated(CPropertyPage& page, DWORD dwWizardButtons);
    // The page's help topic, in the help window "proc4".
    static void ShowHelp(UINT nTopic);
    // WM_PAINT: the picture at its control.
    void PaintPicture(CPropertyPage& page, int nPictureId);

    BOOL m_bActivated;  // set each time the page becomes the active page
};

class CPage1 : public CPropertyPage, public CWizardPage {
public:
    CPage1();
    void Load(const CSystemInfo& system) override;
    int Save(CSystemInfo& system) override;
    BOOL IsDialup() const { return m_nConnection == 1; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnConnection();
    void OnEntryChange();
    void OnNewEntry();
    void OnEntryProperties();
    void OnHelp();
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();
    BOOL FillEntryList();
    BOOL Validate();

    int m_nConnection;  // 0 local network, 1 dial-up
    CString m_strEntry;
    CString m_strUser;
    CString m_strPassword;
    CComboBox m_cbEntries;
};

class CPage2 : public CPropertyPage, public CWizardPage {
public:
    explicit CPage2(const CPage1& page1);
    void Load(const CSystemInfo& system) override;
    int Save(CSystemInfo& system) override;
    // The address as last read from the page's controls.
    const CString& Address() const { return m_strAddress; }
    // Looks the address up and waits for the answer: the sheet repaints
    // and moves meanwhile but takes no input, as under a modal box.
    BOOL VerifyAddress();

    struct Lookup;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    void DoDataExchange(CDataExchange* pDX) override;
    INT_PTR HandleDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnAddressChange();
    void OnVerifyAddress();
    void OnHelp();
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateVerify();
    BOOL Validate();
    void WriteControls();
    void FocusAddress();
    // Starts a look-up of the address on a thread of its own, which posts
    // its answer to the page.
    std::shared_ptr<Lookup> StartLookup(const CString& address);
    // The answer of a look-up: the resolved field, or the box that says it
    // failed. FALSE when it failed.
    BOOL ShowLookup(const Lookup& lookup, bool writeAll);

    // The look-up that "Verify address" started, answered while the page
    // goes on taking input; its answer counts only for the address it was
    // made for.
    std::shared_ptr<Lookup> m_pLookup;
    const CPage1& m_page1;
    CString m_strAddress;
    CString m_strResolved;
    CString m_strContact;
    CString m_strLocation;
    BOOL m_bWriting;  // the page is writing its controls: no user change
};

class CPage4;

class CPage3 : public CPropertyPage, public CWizardPage {
public:
    // page4 is asked only once the sheet runs.
    CPage3(const CPage2& page2, const CPage4& page4);
    void Load(const CSystemInfo& system) override;
    int Save(CSystemInfo& system) override;

protected:
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnHelp();
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // The name against the level being saved: a refusal says so and keeps
    // the sheet on the name.
    BOOL SuitsLevel();

    const CPage2& m_page2;
    const CPage4& m_page4;
    CString m_strName;
    CString m_strComments;
    BOOL m_bFocusName = FALSE;  // refused before the page was first shown
};

class CPage4 : public CPropertyPage, public CWizardPage {
public:
    CPage4();
    void Load(const CSystemInfo& system) override;
    int Save(CSystemInfo& system) override;
    // The level chosen on the page now: its radios once it has been shown,
    // else the loaded one.
    int Level() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnLevel();
    void OnHelp();
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void UpdatePort();
    BOOL Validate();

    int m_nLevel;  // 0 never, 1 the entire session, 2 only login and password changes
    CString m_strPort;
};

class CWizardSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CWizardSheet)
public:
    explicit CWizardSheet(LPCSTR pszTitle);
    ~CWizardSheet() override;

    // Loads the pages from the caller's system, adds them in order, keeps
    // the callback and takes a copy of the system.
    void AddPages(const CSystemInfo& system, CSystemWizard::TAcceptCallback pfnAccept, void* pUser);
    // As a wizard every page carries the sheet's title, which the title bar
    // shows on each page; in tabs the pages' captions label the tabs.
    INT_PTR DoModal() override;

    CSystemInfo m_system;  // the copy being edited
    CPage1 m_page1;
    CPage2 m_page2;
    CPage3 m_page3;
    CPage4 m_page4;
    CSystemWizard::TAcceptCallback m_pfnAccept;
    void* m_pUser;

protected:
    // OK and Finish: every page saves into the copy, then the callback.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The help file: the "HelpDir" setting followed by "qvdesk.hlp".
CString QvSetupHelpPath();
