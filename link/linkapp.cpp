// The library's one framework application object, "Flowsmith": the
// framework runs it when the library is loaded and unloaded. At load it
// builds the application state table, so that it stands before any export
// runs; at unload it deletes the table and closes the log.
#include <mfc/afxwin.h>

#include "linklog.h"
#include "statetable.h"

namespace {

class CLinkApp : public CWinApp {
public:
    CLinkApp() : CWinApp("Flowsmith") {}
    BOOL InitInstance() override
    {
        try {
            QvStateBehaviour::GetInstance();
        } catch (...) {
            return FALSE;
        }
        return TRUE;
    }
    int ExitInstance() override
    {
        QvStateBehaviour::DestroyInstance();
        CloseLog();
        return 0;
    }
};

CLinkApp theApp;

}  // namespace
