// TWholeTab: the block form that also shows each radio-group field of the
// block's table as plain radio buttons (701, 702, ... over all groups in
// table order) and keeps each group's chosen button as an index in the
// group's own field word.
#pragma once

#include <vector>

#include "forms/tgenform.h"

class TRadioButton;

class TWholeTab : public TGenForm {
public:
    enum { FIRST_RADIO = IDC_FORM_RADIO };

    TWholeTab(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
              int tableSize, int entryCount, int checkCount, char* caption, int firstExitOffset,
              TModule* module = nullptr);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // One radio-group row: its place in the table and its buttons.
    struct Group {
        size_t row;
        std::vector<TRadioButton*> buttons;
    };
    std::vector<Group> m_groups;
};
