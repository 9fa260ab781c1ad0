// The field-table helpers of every table-driven form: they show a record's
// values in the form's controls, check the entry texts, and write the
// controls back into the record. A row's ControlPtr holds the TWindow of its
// control while the form is open; a radio group's holds an array of
// FormRadioButton records, one per button in button order.
#pragma once

#include <windows.h>

#include <qvedit/verifyfield.h>

class TProgram;
class TWindow;

// The upper ends of the number rows' ranges: a 16-bit and a 32-bit field.
constexpr double kSmallMax = 32767.0;
constexpr double kIntMax = 2147483647.0;

// One button of a radio group row.
struct FormRadioButton {
    char Name[32];
    TWindow* pControl;
};

// Checks the entry rows from pFirst to the end of the table. 0 when all pass,
// else the code of the first failing row, which *ppFailed then names. Sets
// the missing flag to 1 and the complete flag to 0 only; the caller starts
// them.
int CheckFormEntries(VerifyField* pFirst, VerifyField** ppFailed, int* pMissing, int* pComplete, TProgram* pProgram);

// Checks every entry and answers the user: true when the form may close. A
// name that names nothing yet on an exit row is asked about (Yes goes on with
// the next row); any other refusal is shown and the focus moves to its
// control.
bool VerifyFormFields(VerifyField* pTable, int* pMissing, int* pComplete, HWND hOwner, TProgram* pProgram);

// Writes the controls into the data area: 0, or -102 when a buffer could not
// be had; then the user has been told and the data area is as it was.
int StoreFormFields(VerifyField* pTable, void* pData, TProgram* pProgram);

// Shows the data area's values in the controls.
void LoadFormFields(VerifyField* pTable, const void* pData, TProgram* pProgram);
