// TGenFormPlus: the table-driven form with list rows and radio groups. A
// list row is a combo box (851 + i) filled from the row's parameter set,
// with its label after the entry labels (501 + entry count + i); a radio
// group with a count of 0 or less gets buttons made by the form (701 + k
// over all such groups) and keeps the 1-based number of its checked button
// through the block's entry control. A row whose name begins with "^" keeps
// the template's text.
#pragma once

#include <vector>

#include "forms/tgenform.h"

class TComboBox;
class TRadioButton;

class TGenFormPlus : public TGenForm {
public:
    enum { FIRST_COMBO = IDC_FORM_COMBO, FIRST_RADIO = IDC_FORM_RADIO };

    TGenFormPlus(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                 const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount, char* caption,
                 TModule* module = nullptr);

    // Shows the block's values: the fields, then the radio groups.
    virtual void RefreshControls();
    // The radio buttons of the groups the form makes; before the window's
    // children are bound.
    virtual void CreateSelectionControls();
    void LoadRadioGroups();
    // The row's parameter set into the box, its first text selected.
    void FillList(TComboBox* pBox, const VerifyField& row);

    int ListCount() const { return static_cast<int>(m_combos.size()); }
    // The radio-button ids of the groups the form makes, in table order.
    int RadioCount() const;

protected:
    void SetupWindow() override;
    bool CanClose() override;

    // One radio group the form makes: its row and its buttons.
    struct Group {
        int row;
        std::vector<TRadioButton*> buttons;
    };
    std::vector<Group> m_groups;

private:
    std::vector<TComboBox*> m_combos;
    std::vector<TStatic*> m_listLabels;
};
