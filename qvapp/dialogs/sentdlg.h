// TSent: the voice sentence list ("VS_VS1"). It lists the sentences the
// current page sees, shows the comments of the selected one, adds, edits,
// renames, deletes, copies, pastes and searches them, and is the picker a
// block form or the designer chooses a sentence with. TSentName asks for the
// name and scope of a new sentence, or a new name.
#pragma once

#include <string>

#include "dialogs/basedlg.h"
#include "model/symbol.h"

class TProgram;
class TGenericForm;
class TListBox;
class TEdit;
class TButton;
class TRadioButton;

// The sentence editor over a sentence; it sets *pResult to 1 when the
// sentence holds components when it closes, else 0. The editor of
// sentedit.h; tests put a stand-in here.
extern void (*g_pRunSentenceEditor)(TProgram* pProgram, TWindow* pParent, Symbol* pSentence, int* pResult);

class TSentName : public TBaseDialog {
public:
    // scope: 0 global, 1 local, 2 parameter (in and out). name: the full
    // name out (up to 62 characters). oldName: the short name when renaming.
    TSentName(TProgram* program, TWindow* parent, const char* name, int* scope, bool rename, char* result, int size,
               const char* caption = nullptr, const char* oldName = nullptr);
    void SetupWindow() override;
    bool CanClose() override;

private:
    int* m_pScope;
    bool m_bRename;
    char* m_pResult;
    int m_nSize;
    std::string m_Caption;
    std::string m_OldName;
    // Children of this dialog: TWindow deletes them with it.
    TEdit* m_pName = nullptr;
    TRadioButton* m_pGlobal = nullptr;
    TRadioButton* m_pLocal = nullptr;
    TRadioButton* m_pParameter = nullptr;
};

class TSent : public TBaseDialog {
public:
    TSent(TProgram* program, TWindow* parent, const char* name, TGenericForm* form);
    void SetupWindow() override;
    bool CanClose() override;
    void CmAdd();
    void CmEdit();
    void CmDelete();
    void CmRename();
    void CmCopy();
    void CmPaste();
    void CmSearch();
    void SelectionChanged();
    void DoubleClick();
    // Over the designer's main window a double click edits.
    bool ManagementMode() const;
    int EditResult = 0;  // set by the editor: the sentence holds components

private:
    void Fill();
    void ShowComments();
    void EnableButtons(bool enable);
    // Runs the editor; false when the sentence was left empty (and is gone).
    bool RunEditor(Symbol* pSentence);
    // The selected line's name (up to the tab); empty for none.
    std::string SelectedName(int* pIndex = nullptr) const;
    int Refuse(const char* text);

    TGenericForm* m_pForm;
    // Children of this dialog: TWindow deletes them with it.
    TListBox* m_pList = nullptr;
    TEdit* m_pComments = nullptr;
    TEdit* m_pSearch = nullptr;
    TButton* m_pDelete = nullptr;
    TButton* m_pRename = nullptr;
    TButton* m_pEdit = nullptr;
    DECLARE_RESPONSE_TABLE(TSent);
};

// The list line of a sentence: its name, "\t[Parameter]" for a parameter.
std::string SentenceLineText(const Symbol* p);
// The text of the comments box for a sentence: every component's comment
// and a line break; "Comment is Too Large to Display" past the box's room.
std::string SentenceCommentsText(const Symbol* pSentence);
