// QvSoftObj: the soft framework's services, reached by records, dialogs and
// definitions: the module definitions load from, and the session's virtual
// values (both from the services the application registered).
#pragma once

#include <windows.h>

#include "qvobject.h"

class QvSoftRec;

class QvSoftObj : public QvObject {
public:
    // The module definitions, strings and templates are loaded from.
    static HINSTANCE GetInstance();
    // Bit 15 of both words is ignored.
    static BOOL IsStyle(WORD wStyle, WORD wFlag) { return (wFlag & 0x0FFF & wStyle) != 0; }
    // Asks the session for virtual value 32000-32007 with the dialog's record
    // and stores the answer in *pResult when given; for 32001, 32004, 32006
    // and 32007 a cancel (-1) leaves the result as it was. Gives the answer.
    static int GetVirtualValue(WORD wValueId, QvSoftRec* pContext, short* pResult);
    // The type's name padded to 11 characters, and the representation's name.
    static const char* GetTypeName(int nType);
    static const char* GetMemRepName(WORD wMemRep);
};
