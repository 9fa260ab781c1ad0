// The set-up of a variable's initial value: TSetup edits a scalar value as
// text, TSetupBoolean a Boolean as True/False. Both write straight into the
// variable's value buffer (made zero-filled when there is none), or into one
// member of a structure variable's buffer when given a member path.
#pragma once

#include "dialogs/basedlg.h"

class TProgram;
struct Symbol;
class TEdit;
class TButton;

class TSetupBase : public TBaseDialog {
public:
    // The member path is null for a plain variable.
    TSetupBase(TProgram* program, TWindow* parent, const char* name, Symbol* pSymbol, const char* member);

protected:
    void SetupWindow() override;
    // The value's place, type and declared size; false when the member is
    // not found.
    bool Locate(int* pOffset, int* pType, int* pSize) const;
    // The value's bytes, making the zero-filled buffer first; null without
    // memory (the user has been told).
    char* Destination(int offset);

    Symbol* m_pSymbol;
    char m_szMember[140];
};

class TSetup : public TSetupBase {
public:
    TSetup(TProgram* program, TWindow* parent, const char* name, Symbol* pSymbol, const char* member);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // Children of this dialog: TWindow deletes them with it.
    TEdit* m_pEdit;
    TButton* m_pDone;
};

class TSetupBoolean : public TSetupBase {
public:
    TSetupBoolean(TProgram* program, TWindow* parent, const char* name, Symbol* pSymbol, const char* member);

protected:
    void SetupWindow() override;
    bool CanClose() override;

private:
    // Children of this dialog: TWindow deletes them with it.
    TButton* m_pDone;
};
