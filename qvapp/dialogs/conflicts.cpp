// The clipboard's two dialogs: "Name Conflicts" and "Clipboard Contents".
#include "dlgsvc.h"

#include "errors.h"

int RunNameConflictsDialog(TWindow*, TProgram*, int, char*, int)
{
    ReportNotAvailable("The Name Conflicts dialog");
    return IDCANCEL;
}

int RunClipContentsDialog(TWindow*)
{
    ReportNotAvailable("The clipboard viewer");
    return IDCANCEL;
}
