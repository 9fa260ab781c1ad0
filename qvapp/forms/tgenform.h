// TGenForm: the table-driven property form of a block, the base of every
// block form. One row per entry field of the block's table (label 501 + k,
// pick button 401 + k, edit 601 + k) and one check box per check-box field
// (441 + c); Done checks every entry and writes the values into the block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <owl/control.h>

#include "dialogs/genform.h"
#include "forms/formids.h"

struct PowerBlockData;

// Sent by an entry on Ctrl+I to the window that owns its form, with the
// entry's text.
enum { WM_QV_ENTRY_TEXT = 2030 };

// The edit of an entry row.
class TGenEdit : public TEdit {
public:
    TGenEdit(TWindow* parent, int resourceId);

    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);

    DECLARE_RESPONSE_TABLE(TGenEdit);
};

class TGenForm : public TGenericForm {
public:
    enum {
        FIRST_PICK = IDC_FORM_PICK,
        LAST_PICK = IDC_FORM_CHECK - 1,  // the check boxes follow
        FIRST_LABEL = IDC_FORM_LABEL,
        FIRST_EDIT = IDC_FORM_EDIT,
        FIRST_CHECK = IDC_FORM_CHECK,
        LABEL_LIMIT = 80,
        EXIT_LABEL_SIZE = 140,
    };

    // The table is the block type's; a block with its own table is edited
    // through that one. tableSize counts bytes, end row included. The
    // caption buffer is not used. The template is looked up in the module
    // given (null: the library's own), then in qvdlg.
    TGenForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock, const VerifyField* pTable,
             int tableSize, int entryCount, int checkCount, char* caption, int firstExitOffset,
             TModule* module = nullptr);
    ~TGenForm() override;

    // Whether the table copy and every control object were made. A form
    // that is not complete does not run: it would store empty values for
    // the rows that have no controls.
    bool Complete() const { return m_bComplete; }
    int Execute() override;
    // The id offset k of an entry row; -1 for a row that is not one.
    int IdOffset(int row) const;
    // The entry row whose pick button is 401 + j; -1 for none.
    int RowOfPick(int j) const;
    VerifyField* Table() { return m_table.data(); }

    void PickClicked(UINT id);

protected:
    void SetupWindow() override;
    bool CanClose() override;

    PowerBlockData* m_pBlock;
    int m_entryCount;
    int m_checkCount;
    int m_firstExitOffset;
    int m_firstExitRow = 0;
    bool m_bComplete = true;

private:
    std::vector<VerifyField> m_table;
    std::vector<int> m_offsets;  // k of each entry row
    std::vector<std::unique_ptr<char[]>> m_exitLabels;
    std::vector<TStatic*> m_labels;

    DECLARE_RESPONSE_TABLE(TGenForm);
};
