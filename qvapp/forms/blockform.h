// What the modify-block operation needs of the block forms: the checks made
// before a form is built.
#pragma once

#include <qvedit/verifyfield.h>

class TProgram;

// Whether a template of that name is in the library or in the program's qvdlg.
bool BlockFormTemplateExists(const char* name, TProgram* pProgram);

// Whether the table's rows come as the form engine binds them: entries,
// then check boxes, then lists, then radio groups.
bool IsInFormRowOrder(const VerifyField* pTable);
