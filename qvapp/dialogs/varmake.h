// The picker's small dialogs: "Create Variable" (TVarMake), the name dialog
// (TStructName for structures, its sister TSymName for variables) and
// "Resize Variable" (TResizeDialog); and the default value of a new
// parameter-record variable.
#pragma once

#include "dialogs/basedlg.h"
#include "model/symbol.h"

class TProgram;
class TListBox;
class TEdit;
class TStatic;
class TRadioButton;
struct VariableSelection;
struct StructMember;

// The size box follows the type chosen in a list of type names: a string's
// size is asked for (64 offered), any other type has size 1. Answers whether
// the type now chosen is a string, the state the next change starts from.
int FollowTypeWithSize(TListBox& types, TEdit& size, int wasString);

class TVarMake : public TBaseDialog {
public:
    TVarMake(TProgram* program, TWindow* parent, const char* name, VariableSelection* selection);

    void SetupWindow() override;
    bool CanClose() override;

    void TypeChanged();
    void ScopeChanged();

    // The variable made by Done; null before.
    Symbol* Created() const { return m_pCreated; }

private:
    int Refuse(const char* text);
    // Gives the new variable its value; false when out of memory.
    bool GiveValue(Symbol* pSymbol);

    VariableSelection* m_pSel;
    Symbol* m_pCreated = nullptr;
    int m_bString = 0;
    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pTypes = nullptr;
    TEdit* m_pName = nullptr;
    TEdit* m_pSize = nullptr;
    TEdit* m_pCount = nullptr;
    TRadioButton* m_pGlobal = nullptr;
    TRadioButton* m_pLocal = nullptr;
    TRadioButton* m_pParameter = nullptr;
    TRadioButton* m_pSystem = nullptr;

    DECLARE_RESPONSE_TABLE(TVarMake);
};

// "Enter Structure Name": the result buffer receives the name on Done.
class TStructName : public TBaseDialog {
public:
    TStructName(TProgram* program, TWindow* parent, const char* name, char* result, int size, const char* caption, const char* oldName);

    void SetupWindow() override;
    bool CanClose() override;

protected:
    // The name's check: 0 or a model code.
    virtual int CheckName(const char* name);

    char* m_pResult;
    int m_nSize;
    char m_szCaption[80];
    // Children of this dialog: TWindow deletes them with it.
    TEdit* m_pName = nullptr;
};

// The same dialog for a variable's new name.
class TSymName : public TStructName {
public:
    TSymName(TProgram* program, TWindow* parent, const char* name, char* result, int size, const char* caption, const char* oldName)
        : TStructName(program, parent, name, result, size, caption, oldName)
    {
    }

protected:
    int CheckName(const char* name) override;
};

class TResizeDialog : public TBaseDialog {
public:
    // Exactly one of the variable and the member is given.
    TResizeDialog(TProgram* program, TWindow* parent, Symbol* pSymbol, StructMember* pMember);

    void SetupWindow() override;
    bool CanClose() override;

private:
    int Refuse(const char* text, TEdit* focus);
    // The value block brought to count x element size, keeping what fits.
    bool Reshape(int oldCount, int oldElement, int newCount, int newElement);

    Symbol* m_pSymbol;
    StructMember* m_pMember;
    // Children of this dialog: TWindow deletes them with it.
    TStatic* m_pTexts[8] = {};
    TEdit* m_pNewSize = nullptr;
    TEdit* m_pNewCount = nullptr;
};

// Gives a parameter-record variable the value of its type's default variable
// (zeroed when there is none): allocated when it has no value, else written
// into the block it has (blockSize bytes of room; -1 the type's full size).
// 1 done, 0 out of memory (after the message over the owner).
int InitParmRecordValue(Symbol* pSymbol, TWindow* pOwner, TProgram* pProgram, int blockSize = -1);
// The bytes of a new value of the type, 0 for a type not initialised here.
int ParmRecordValueBytes(int type);
