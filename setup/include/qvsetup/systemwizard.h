// The connection wizard qvsetup.dll: edits one server system, as a wizard
// for a new system and as a tabbed sheet for a stored one.
#pragma once

#include <mfc/afx.h>
#include <qvinfo/qvinfo.h>

#ifdef QVSETUP_BUILD
#define QVSETUP_API __declspec(dllexport)
#else
#define QVSETUP_API __declspec(dllimport)
#endif

class QVSETUP_API CSystemWizard : public CObject {
    DECLARE_DYNCREATE(CSystemWizard)
public:
    // The caller's accept callback: nonzero lets the sheet close with the
    // edited system; zero keeps it open (the callback says why itself).
    typedef int (*TAcceptCallback)(void* pUser, CSystemInfo* pSystem);

    CSystemWizard();
    ~CSystemWizard() override;

    // 1 when the user accepted: the caller's system then holds the edited
    // values; 0 when the user cancelled, the caller's system untouched.
    int Edit(CSystemInfo& system, TAcceptCallback pfnAccept, void* pUser);
    void GetHelpPath(CString& strPath) const;

protected:
    // The help file in the folder of the "HelpDir" setting.
    void SetHelpPath();

private:
    CString m_strHelpPath;
};
