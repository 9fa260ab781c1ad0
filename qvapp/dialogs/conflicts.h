// The clipboard's dialogs: "Name Conflicts" (TNameConflicts), where the user
// chooses for each name that a paste would take whether to leave the object
// out, to use the program's own, or to give it another name; and "Clipboard
// Contents" (TClipContents), which lists what the clipboard holds.
#pragma once

#include <owl/listimp.h>

#include <string>

#include "dialogs/basedlg.h"
#include "zelapi.h"

class TProgram;
class TListBox;
class TEdit;
class TButton;

class TNameConflicts : public TBaseDialog {
public:
    // Mode 0: every conflict of the clipboard with the program; mode 1: the
    // one name in the caller's buffer (size bytes), which receives the name
    // chosen when the dialog ends with "Done".
    TNameConflicts(TWindow* parent, TProgram* program, TModule* module, int mode, char* name, int size);
    ~TNameConflicts() override;

    bool EvInitDialog(HWND hWndFocus) override;
    void CmOk() override;
    void ShowSelection();
    void ChooseDontCopy();
    void ChooseUseExisting();
    void ChooseRename();

    int Unresolved() const { return m_nUnresolved; }

private:
    // The three columns of an item's line.
    std::string LineOf(TClipInfo* item);
    // Writes the selected item's line again, selects the next line and shows it.
    void Rewrite(int index, TClipInfo* item);
    TClipInfo* Selected(int* pIndex);
    static bool HasChoice(const TClipInfo* item);

    TProgram* m_pProgram;
    int m_nMode;
    int m_nUnresolved = 0;
    TClipInfo* m_pSelected = nullptr;
    char* m_pCallerName;
    int m_nCallerSize;
    char m_szName[128] = "";
    TIListImp<TClipInfo> m_Items;
    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pList;
    TEdit* m_pNewName;
    TButton* m_pDontCopy;
    TButton* m_pUseExisting;

    DECLARE_RESPONSE_TABLE(TNameConflicts);
};

class TClipContents : public TBaseDialog {
public:
    TClipContents(TWindow* parent, TModule* module);

    void SetupWindow() override;

private:
    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pList;
};

// How the dialogs name an object: "name(type)", a structure definition
// "name(Structure Defn)"; empty when the program has neither.
std::string ClipObjectText(TProgram* pProgram, const char* name);
