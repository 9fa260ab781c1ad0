// What the modify-block operation needs of the block forms: the checks made
// before a form is built, and the makers of the forms that live elsewhere.
#pragma once

#include <qvedit/verifyfield.h>

class TDialog;
class TWindow;
struct PowerBlockData;

// Whether a template of that name is in the library or in qvdlg.
bool BlockFormTemplateExists(const char* name);

// Whether the table's rows come as the form engine binds them: entries,
// then check boxes, then lists, then radio groups.
bool IsInFormRowOrder(const VerifyField* pTable);

// The rule-driven form of a block (form kind 4), built with the same
// arguments as the form with lists and radio groups; null when there is
// none, and the user has been told why.
TDialog* CreateGrayForm(TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
                        int tableSize, int entryCount, int checkCount, int listCount);
