// The block description dialog: a block's outputs shown or hidden, its
// output groups expanded or collapsed, and its description text. The block
// changes only when the dialog closes with OK.
#pragma once

#include <owl/control.h>

#include <vector>

#include "dialogs/basedlg.h"
#include "dialogs/configpbids.h"
#include "zelapi.h"

class PowerBlock;

// The bits of an output's working state.
enum {
    OUTPUT_GROUP = 1,
    OUTPUT_HIDDEN = 2,
    OUTPUT_COLLAPSED = 4,  // group outputs only
    OUTPUT_EXCLUDED = 8,   // neither listed nor changed
};

class TConfigurePBDialog : public TBaseDialog {
public:
    TConfigurePBDialog(TWindow* parent, PowerBlock* pBlock);

    void TransferData(TTransferDirection direction) override;

    // The list's double click: the caret's line joins the selection, and
    // its output's state chooses the action for every selected line.
    void ToggleLine();
    // The buttons, on every selected line; each refused kind of line gives
    // its message once per click, and the list is filled again.
    void CmShow();
    void CmHide();
    void CmCollapse();
    void CmExpand();

private:
    void ReadStates();
    void FillLines();
    void ApplyStates();
    // The definition's indexes of the selected lines, in list order.
    std::vector<int> SelectedOutputs() const;
    // The line of one output: its name and its view.
    void AddLine(int nIndex, const char* pView);
    // The group output of the group number, or -1.
    int GroupOutputOf(int nGroup) const;

    PowerBlock* m_pBlock;
    const PowerBlockInfo* m_pInfo;  // the block's, read only
    int m_states[ZEL_MAX_EXITS] = {};
    TListBox* m_pList;  // owned by the dialog's children
    TEdit* m_pDescription;

    DECLARE_RESPONSE_TABLE(TConfigurePBDialog);
};
