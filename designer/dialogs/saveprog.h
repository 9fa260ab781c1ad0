// The Save Application dialog: the name and description under which a
// program that is still "Untitled" is saved in the program folder.
#pragma once

#include <owl/control.h>

#include <string>

#include "dialogs/basedlg.h"
#include "dialogs/saveprogids.h"

// A name the program folder can take: not empty, none of the characters
// " * + , . / : ; < = > ? \ |, and a valid local name (no device name).
bool IsValidProgramName(const char* lpszName);

// Fills the list with the program folder's design files as
// "NAME<tab>description", the description cut to SAVEAS_DESCRIPTION_LIMIT.
void FillProgramList(TListBox& list);
// A line's text up to its first tab, at most SAVEAS_NAME_LIMIT characters;
// empty for no line.
std::string ProgramNameOfLine(const TListBox& list, int index);

class TSaveProgramDialog : public TBaseDialog {
public:
    // The name buffer (at least SAVEAS_NAME_LIMIT + 1 bytes) is emptied; on
    // acceptance it holds the name without extension.
    TSaveProgramDialog(TWindow* parent, char* pName);

    bool EvInitDialog(HWND hWndFocus) override;
    void TransferData(TTransferDirection direction) override;
    // OK: checks the name, asks before replacing a program of that name and
    // makes its description file; false keeps the dialog open.
    bool CanClose() override;
    void LbnDblClk();

    const char* GetDescription() const { return m_description; }

private:
    char* m_pName;  // the caller's
    char m_description[SAVEAS_DESCRIPTION_LIMIT + 1] = {};
    TEdit* m_pNameEdit;  // owned by the dialog's children
    TEdit* m_pDescriptionEdit;
    TListBox* m_pList;

    DECLARE_RESPONSE_TABLE(TSaveProgramDialog);
};

// Runs the dialog modally over the owner. 1 when it was accepted: lpszName
// (at least 128 bytes) holds "NAME.ed", and lpszPath, when given (260
// bytes), the full path "<program folder>NAME.ed" beside the description
// file "NAME.dsc" that the dialog made. 0 when it was cancelled, with
// nothing written.
int AskSaveProgramName(TWindow* pOwner, char* lpszName, char* lpszPath = nullptr);
