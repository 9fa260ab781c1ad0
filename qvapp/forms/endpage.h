// TEndPageDialog: the End Block's form. It edits the label of the block's
// exit on the icon of every SuperBlock call of its page; a changed label
// renames that exit of the page.
#pragma once

#include "dialogs/basedlg.h"
#include "forms/endpageids.h"

class TEdit;
class TProgram;
struct PowerBlockData;
struct PowerBlockDef;


class TEndPageDialog : public TBaseDialog {
public:
    enum { LABEL_SIZE = 55 };

    TEndPageDialog(TProgram* program, TWindow* parent, PowerBlockData* pBlock);

    void TransferData(TTransferDirection direction) override;

protected:
    bool CanClose() override;

private:
    PowerBlockData* m_pBlock;
    TEdit* m_pEdit;
    char m_openingLabel[LABEL_SIZE];
};

// The block-type table's factory of the End Block.
TDialog* CreateEndPageDialog(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry);
