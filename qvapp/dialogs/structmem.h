// TStructMem ("DIALOG_MEM"): lists the members of the structure type of the
// variable whose "@" entry was opened in the variable picker, lets the user
// choose one for the picker's selection, and sets up a member's value. A
// member whose type has members opens a second chooser one level deeper.
#pragma once

#include "dialogs/basedlg.h"

class TProgram;
class TVarPick;
class TListBox;
class TButton;
struct Symbol;
struct StructType;

// The refusal of a structure member's "@" entry as a selection, which the
// variable picker and the structure list both give.
inline constexpr char MEMBER_ENTRY[] =
    "You can not select a structure member reference (@Variable); Double-click on it to see the structure members";

class TStructMem : public TBaseDialog {
public:
    // Level 1 over the picker; level 2 over a level-1 chooser (upper).
    TStructMem(TProgram* program, TWindow* parent, const char* name, TVarPick* picker, int level, TStructMem* upper = nullptr);

    void SetupWindow() override;
    bool CanClose() override;

    void CmSetup();
    void SelectionChanged();
    void DoubleClick();

    int Level() const { return m_nLevel; }
    const char* MemberName() const { return m_szMember; }

private:
    // The selected entry's text; empty for none.
    bool SelectedEntry(char* buffer, int size) const;
    void MemberSetup();
    int Refuse(const char* text);

    int m_nLevel;
    TVarPick* m_pPicker;
    TStructMem* m_pUpper;
    char m_szMember[128] = "";
    Symbol* m_pVariable = nullptr;
    StructType* m_pStruct = nullptr;
    int m_nMemberType = -1;
    int m_bNestedChoice = 0;
    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pList = nullptr;
    TButton* m_pSetup = nullptr;

    DECLARE_RESPONSE_TABLE(TStructMem);
};
