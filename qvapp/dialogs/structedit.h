// The structure editor: "Edit Structures" (TStructEdit) lists the program's
// own structure types and adds, edits, deletes, renames, copies and pastes
// them; "Edit Structure Fields" (TStruct) edits the fields of one.
#pragma once

#include "dialogs/basedlg.h"

class TProgram;
class TListBox;
class TEdit;
struct StructType;

class TStructEdit : public TBaseDialog {
public:
    TStructEdit(TProgram* program, TWindow* parent, const char* name);

    void SetupWindow() override;

    void CmAdd();
    void CmDelete();
    void CmEdit();
    void CmRename();
    void CmCopy();
    void CmPaste();

    // The structure being added, edited or renamed.
    char m_szName[64] = "";
    // Written by TStruct: 0 when the structure is to go.
    int m_nKeep = 0;

private:
    void Rebuild();
    // Runs the field editor on m_szName; removes the structure when it is
    // not to be kept.
    void EditFields(int listIndex);
    bool SelectedName(char* buffer, int size, int* pIndex = nullptr) const;
    int Refuse(const char* text);

    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pList = nullptr;

    DECLARE_RESPONSE_TABLE(TStructEdit);
};

class TStruct : public TBaseDialog {
public:
    TStruct(TProgram* program, TWindow* parent, const char* name, int flag = 0);

    void SetupWindow() override;
    bool CanClose() override;

    void CmAddAfter() { AddMember(true); }
    void CmAddBefore() { AddMember(false); }
    void CmDelete();
    void CmResize();
    void TypeChanged();

private:
    void AddMember(bool after);
    // Asks once before the first edit of a structure with fields; false
    // cancels the command.
    bool Confirm();
    void Rebuild(int select);
    int Refuse(const char* text);

    TStructEdit* m_pEditor;
    StructType* m_pStruct = nullptr;
    int m_bEditsAllowed = 0;
    int m_bString = 0;
    // Children of this dialog: TWindow deletes them with it.
    TEdit* m_pName = nullptr;
    TListBox* m_pTypes = nullptr;
    TEdit* m_pSize = nullptr;
    TListBox* m_pFields = nullptr;

    DECLARE_RESPONSE_TABLE(TStruct);
};

// Runs "Edit Structures" for the program over its window; its result.
int RunStructureEditor(TProgram* pProgram, TWindow* pParent);
