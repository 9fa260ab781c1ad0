// The message block's form (TMsgForm, block type 1) and the older voice
// menu's form (TMenuForm), each over its own field table and template.
#pragma once

#include "forms/fixedform.h"
#include "forms/fixedids.h"

class TProgram;
struct PowerBlockData;
struct PowerBlockDef;

class TMsgForm : public TFixedForm {
public:
    enum { ROWS = 4 };
    TMsgForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void PickParms();
    void PickSentence();
    void PickTerminates();
    void PickEnd();

    PowerBlockData* m_pBlock;
    TEdit* m_pEdits[ROWS] = {};

    DECLARE_RESPONSE_TABLE(TMsgForm);
};

class TMenuForm : public TFixedForm {
public:
    enum { ROWS = 21, FIRST_KEY_ROW = 7, KEY_ROWS = 12 };
    TMenuForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock);

    // Ends the form as its Cancel button does.
    virtual void CmMenuCancel();

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    void PickClicked(UINT id);

    PowerBlockData* m_pBlock;
    TEdit* m_pEdits[ROWS] = {};

    DECLARE_RESPONSE_TABLE(TMenuForm);
};

// The form of a message block (type 1), on the type's template.
TDialog* CreateMsgForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
