// TVarPick: the variable picker ("DIALOG_VAR"; "DIALOG_INDEX" picks the
// variable that indexes an array). It lists the variables the caller's
// filter accepts, with an "@" entry for each variable whose type has
// members, writes the choice into the caller's selection, and manages
// variables: Add, Delete, Rename, Resize, Copy, Paste and Setup.
#pragma once

#include <string>

#include "dialogs/basedlg.h"
#include "model/symbol.h"

class TProgram;
class TGenericForm;
class TListBox;
class TStatic;
class TEdit;
class TCheckBox;
class TButton;
struct StructType;

class TVarPick : public TBaseDialog {
public:
    // representation: the field's FieldRepresentation (2 hides constants).
    TVarPick(TProgram* program, TWindow* parent, const char* name, TGenericForm* selection, int closeItself, int representation);

    void SetupWindow() override;
    bool CanClose() override;

    void CmAdd();
    void SelectionChanged();
    void DoubleClick();
    void CmDelete();
    void CmSetup();
    void CmIndex();
    void CmRename();
    void CmResize();
    void CmCopy();
    void CmPaste();
    void CmWholeArray();
    void CmIndexEdit() {}

    // Over the designer's main window the picker manages variables.
    bool ManagementMode() const;
    TGenericForm* Selection() const { return m_pSel; }
    Symbol* Current() const { return m_pCurrent; }
    Symbol* Working() const { return m_pWorking; }
    int ElementIndex() const { return m_nElement; }

    int MemberMode = 0;  // 1 after the member chooser closed with OK

private:
    void Refresh();
    void Fill();
    void AddVariables(Symbol* root, bool members);
    bool Listed(const Symbol* p, bool members) const;
    int AddEntry(Symbol* p, bool member);
    void SelectFor(Symbol* p, bool member);
    void Describe();
    void ClearTexts();
    void ShowArrayControls(const Symbol* p, bool setUp);
    // The selected entry's variable (null for none) and whether it is an "@" entry.
    Symbol* Selected(bool* pMember = nullptr, int* pIndex = nullptr) const;
    // An index text of an array of that size: 1 valid, 0 invalid; the
    // element (0-based) for a number, -1 for a variable.
    bool IndexTextValid(const Symbol* pArray, int* pElement) const;
    // The selection's index for the variable: 0 none needed, 1 built, -1 failed.
    int BuildIndex(Symbol* p);
    int Refuse(const char* text);

    TGenericForm* m_pSel;
    int m_bCloseItself;
    int m_nRepresentation;
    int m_bIndexMode;
    Symbol* m_pCurrent = nullptr;
    Symbol* m_pWorking = nullptr;
    Symbol m_Scratch{};
    int m_nElement = -1;

    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pList = nullptr;
    TStatic* m_pName = nullptr;
    TStatic* m_pType = nullptr;
    TStatic* m_pSize = nullptr;
    TStatic* m_pScope = nullptr;
    TCheckBox* m_pWholeArray = nullptr;
    TEdit* m_pIndexEdit = nullptr;
    TButton* m_pIndexButton = nullptr;
    TButton* m_pResize = nullptr;

    DECLARE_RESPONSE_TABLE(TVarPick);
};

// The text of a variable's entry: name, "[n]" for an array, a blank and a
// tab, "[Constant]", a tab, "[Parameter]".
std::string VariableEntryText(const Symbol* p, bool member);
// Whether the type's name begins with "b" and it has members: offered only
// with the old types switched on.
bool IsOldType(int type);
