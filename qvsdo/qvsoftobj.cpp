/*
 * Keeps one session object for all soft objects and asks it for the module handle, so SetWinApp
 * must run first.
 */
#include "qvsoftobj.h"

#include <commctrl.h>

#include "qvappsrv.h"
#include "qvcheck.h"

QvAppServices* QvSoftObj::m_pWinApp = nullptr;

void QvSoftObj::SetWinApp(QvAppServices* pWinApp)
{
    m_pWinApp = pWinApp;
    ::InitCommonControls();
}

HINSTANCE QvSoftObj::GetInstance()
{
    QV_CHECK(m_pWinApp!=nullptr);
    HINSTANCE hInstance = m_pWinApp->GetInstance();
    QV_CHECK(hInstance!=0);
    return hInstance;
}
