// The library's one framework application object, "Flowsmith": the
// framework runs it when the library is loaded and unloaded. Its only duty of
// its own is to close the log at unload.
#include <mfc/afxwin.h>

#include "linklog.h"

namespace {

class CLinkApp : public CWinApp {
public:
    CLinkApp() : CWinApp("Flowsmith") {}
    BOOL InitInstance() override { return TRUE; }
    int ExitInstance() override
    {
        CloseLog();
        return 0;
    }
};

CLinkApp theApp;

}  // namespace
