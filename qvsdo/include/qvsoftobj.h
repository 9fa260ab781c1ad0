// QvSoftObj: the soft framework's services, reached by records, dialogs and
// definitions: the session object and the module definitions load from.
#pragma once

#include <windows.h>

#include "qvobject.h"

class QvAppServices;

class QvSoftObj : public QvObject {
public:
    // Stores the session object and makes the common controls ready.
    static void SetWinApp(QvAppServices* pWinApp);
    static QvAppServices* GetWinApp() { return m_pWinApp; }
    // The module definitions, strings and templates are loaded from.
    static HINSTANCE GetInstance();
    // Bit 15 of both words is ignored.
    static BOOL IsStyle(WORD wStyle, WORD wFlag) { return (wFlag & 0x0FFF & wStyle) != 0; }

private:
    static QvAppServices* m_pWinApp;
};
