// The record and multi-mail forms: table-driven forms whose rows depend on
// one another. The record form's menu-supervision box (442) switches the
// menu rows on and off; in both forms a voice-sentence row decides whether
// the parameters row that goes with it may stay empty.
#pragma once

#include <vector>

#include "forms/tgenform.h"

class TButton;
class TProgram;
struct PowerBlockDef;

class TRecForm : public TGenForm {
public:
    enum {
        ROW_MESSAGE_PARMS = 2,
        ROW_MESSAGE_SENTENCE = 3,
        IDC_MENU_SUPERVISION = IDC_FORM_CHECK + 1,
    };

    TRecForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
             int tableSize, int entryCount, int checkCount, TModule* module = nullptr);

    // Empties (when off), enables or disables the rows that follow the
    // switch, and leaves them out of the checks and the store while off.
    void ApplyMenuSupervision();
    void MenuSupervisionClicked();

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    bool m_bMenuSupervision = false;
    std::vector<TButton*> m_picks;  // pick button of each entry row

    DECLARE_RESPONSE_TABLE(TRecForm);
};

class TMultiForm : public TGenForm {
public:
    enum { ROW_INTRO_SENTENCE = 5, ROW_INTRO_PARMS = 6 };

    TMultiForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
               int tableSize, int entryCount, int checkCount, TModule* module = nullptr);

protected:
    bool CanClose() override;
};

// The block-type table's factories of the two forms.
TDialog* CreateRecForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
TDialog* CreateMultiForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
