// TGrayForm: the rule-driven block form. Besides the entry rows and check
// boxes of the table-driven form it shows list rows as combo boxes (851 + i,
// labels 501 + entry count + i) and radio groups as buttons (701 onwards over
// all groups) held by invisible group boxes (900 + j). Each field's rule
// table (GrayTab) runs when the form opens and whenever the field changes:
// its actions enable, disable, hide or show other fields' controls, set their
// values and labels, and change their descriptors in the form's table copy,
// which OK hands to the block as its own table.
#pragma once

#include <owl/control.h>

#include <map>
#include <memory>
#include <vector>

#include "forms/tgenform.h"
#include "model/graytab.h"

class TProgram;
class TGrayForm;

// The invisible group box of one radio group; it reports its buttons' clicks
// to the form.
class TGrayGroupBox : public TGroupBox {
public:
    TGrayGroupBox(TWindow* parent, int group);

    void SelectionChanged(int controlId) override;

    int Group;
};

class TGrayForm : public TGenForm {
public:
    enum {
        FIRST_COMBO = 851,
        FIRST_GROUP_BOX = 900,
        FIRST_RADIO = IDC_FORM_RADIO,
        LIST_TEXT_LIMIT = 512,
        ENTRY_TEXT_LIMIT = 128,
    };

    // The counts are those of the table's leading rows: entries, check
    // boxes, lists; the radio groups follow. The caption buffer is not used.
    // A table whose rows need more control ids than the templates' ranges
    // hold makes a form that is not complete and does not run.
    TGrayForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
              int tableSize, int entryCount, int checkCount, int listCount, char* caption, TModule* module = nullptr);

    // n counts from 1 within the kind.
    void EntryChanged(int n);
    void CheckChanged(int n);
    void ListChanged(int n);
    // The group j, the clicked button's id and its index k among all the
    // form's radio buttons.
    void RadioChanged(int group, int id, int k);
    // Action row `index` of `actions` on target field `target`; `firing` is
    // the index of the firing control within its kind, `fromEntry` whether
    // an entry's rule fired (only those read an entry's text).
    void ApplyGrayAction(int target, int index, int firing, const GrayTabAction* actions, bool fromEntry = false);

    int ListCount() const { return m_listCount; }

    // A rule changed a descriptor (or a blank flag) of the form's table.
    bool TableChanged = false;
    // A rule changed an exit's label or its icon flags.
    bool ExitsChanged = false;

protected:
    void SetupWindow() override;
    bool CanClose() override;
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;

private:
    enum Kind { KIND_NONE, KIND_ENTRY, KIND_CHECK, KIND_LIST, KIND_RADIO };

    struct RadioGroup {
        int row;  // its row in the table
        TGrayGroupBox* pBox;
        std::vector<TRadioButton*> buttons;
    };

    int RowCount() const { return m_rowCount; }
    Kind KindOfRow(int row) const;
    HWND Item(int id) const { return HWindow != nullptr ? ::GetDlgItem(HWindow, id) : nullptr; }
    HWND ButtonOfGroup(const RadioGroup& g, int b) const;
    const RadioGroup* GroupOfRow(int row) const;
    void CreateSelectionControls();
    void FillList(TComboBox* pBox, const VerifyField& row);
    const VerifyField* GoverningTable() const;
    void LoadRadioGroups();
    // An action's target row in the form's table (model/graytab.h).
    class FormTarget;

    void RunActions(const GrayTabCondition& condition, int firing, bool fromEntry);
    char* FormLabelBuffer(int row);
    void TakeBackModelLabels(const std::vector<const char*>& before);
    bool HandTableToBlock(VerifyField* pOwn);

    const VerifyField* m_pTypeTable;
    int m_listCount = 0;
    int m_rowCount = 0;
    int m_depth = 0;     // rules that fire rules, through an entry's new text
    bool m_bReady = false;  // set-up done: changes run the rules
    std::vector<TComboBox*> m_combos;
    std::vector<RadioGroup> m_groups;
    // Exit-label buffers that rules gave rows the base form gave none.
    std::map<int, std::unique_ptr<char[]>> m_ownLabels;
};

// Runs the rule-driven form of a block modally with the caption and help
// context given: true when it ended with OK (the block then holds the form's
// values and table). A form that could not be made completely is not run.
bool RunGrayForm(TWindow* pParent, TProgram* pProgram, PowerBlockData* pBlock, const char* dialogName,
                 const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount,
                 const char* caption, int helpContext);
