// "Custom PowerBlocks" (TAddPB): lists a program's custom
// PowerBlock names, adds and deletes names, and picks the one whose text the
// user wants to edit ("Setup"), which the caller then opens in the editor.
#pragma once

#include "dialogs/basedlg.h"

class TProgram;
class TListBox;
class TEdit;
struct CustomBlockName;

class TAddPB : public TBaseDialog {
public:
    // Empties the picked slot (g_Model.pEditedCustomBlock).
    TAddPB(TWindow* parent, TProgram* program, TModule* module = nullptr);

    void SetupWindow() override;
    void CmAdd();
    void CmDelete();
    void CmSetup();

private:
    void Stop(const char* text);
    CustomBlockName* Selected(int* pIndex);

    TProgram* m_pProgram;
    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pList;
    TEdit* m_pName;

    DECLARE_RESPONSE_TABLE(TAddPB);
};

// Runs the dialog over the program; its result (1 after Setup).
int RunCustomBlockListDialog(TProgram* pProgram);
