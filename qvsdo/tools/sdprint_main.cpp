// sdprint KIND ID: prints a definition of the designer's resources in the
// catalogue's notation. KIND is rec, dlg or sheet.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include "definitions/qvsdodef.h"
#include "definitions/qvsoftobj.h"
#include "qvx.h"
#include "sdprint.h"
#include "toolservices.h"

// The exit code is 2 for a wrong call, 1 when a QvException stops the loading or printing, and 0
// once the text is out.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sdprint rec|dlg|sheet ID\n");
        return 2;
    }
    // Registered before the load, as the definition is read from the resources of the module these
    // services name.
    ToolServices services;
    services.Register();
    // Text that does not start with a number gives id 0, which goes to the loader like any other.
    const WORD wId = static_cast<WORD>(std::atoi(argv[2]));
    try {
        QvSoftObjDef* pDef;
        if (std::strcmp(argv[1], "rec") == 0)
            pDef = QvSoftRecDef::GetDef(wId);
        else if (std::strcmp(argv[1], "dlg") == 0)
            pDef = QvSoftDlgDef::LoadDef(wId);
        else if (std::strcmp(argv[1], "sheet") == 0)
            pDef = QvSoftPropSheetDef::LoadDef(wId);
        else {
            std::fprintf(stderr, "unknown kind %s: rec, dlg or sheet\n", argv[1]);
            return 2;
        }
        std::fputs(QvPrintDefinition(*pDef).c_str(), stdout);
        // Release gives back the count of references left and does not delete; whoever brings it
        // to 0 must do so.
        if (pDef->Release() == 0)
            delete pDef;
    } catch (const QvException& x) {
        std::fprintf(stderr, "definition %u: error %u\n", static_cast<unsigned>(wId), x.m_nDescr);
        return 1;
    }
    return 0;
}
