// TListenForm: the Listen block's rule-driven form ("DIALOG_LISTEN"): 21
// entry rows and 8 check boxes, and the button 399 ("Set") that fills in the
// usual sound and silence settings and runs their rules as a user's changes
// would.
#pragma once

#include "forms/grayform.h"

struct PowerBlockDef;

class TListenForm : public TGrayForm {
public:
    enum { ENTRY_COUNT = 21, CHECK_COUNT = 8, SET_BUTTON = 399 };

    // tableSize counts bytes, end row included.
    TListenForm(TProgram* program, TWindow* parent, PowerBlockData* pBlock, const VerifyField* pTable, int tableSize);

    void SetDefaults();

protected:
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
};

// The form factory of the Listen block type. The Listen table comes from
// outside the library: a table of any other shape than 21 entry rows and 8
// check boxes gets no form, and says so.
TDialog* CreateListenForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
