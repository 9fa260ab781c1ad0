// The SuperBlock (kind 1) and Verification Block (kind 2) page dialogs: the
// name of a new page, the new name of a page, the choice of a page to show,
// and the list of a program's pages of one kind with everything done to
// them. Each line of a list carries its page as item data; the dialogs find
// pages through it, never through the text.
#pragma once

#include <owl/control.h>

#include <string>

#include "dialogs/basedlg.h"

class Page;
class Program;
class ShellServices;

// A page's line: "%-16.16s\t%s" with "Export" or "Internal" for a
// SuperBlock page, the name alone for a Verification Block page.
std::string FormatPageLine(Page& page);

// The page's window brought to the top, or a window opened on it.
void ShowPageWindow(ShellServices& shell, Page* pPage);

class TNamePageDialog : public TBaseDialog {
public:
    // The buffer (16 bytes at least) is shown at start and takes the typed
    // name, at most 15 characters, on OK. Kind 1 asks for a SuperBlock, any
    // other for a Verification Block.
    TNamePageDialog(TWindow* parent, char* pName, int nKind);

    void TransferData(TTransferDirection direction) override;

protected:
    TEdit* m_pEdit;      // owned by the dialog's children
    TStatic* m_pPrompt;  // owned by the dialog's children

private:
    char* m_pName;  // the caller's
    int m_nKind;
};

// Asks for a page's new name: the field starts empty, and a name that a
// symbol bears already (or no valid name, the empty one too) is refused
// with the dialog kept open.
class TRenamePageDialog : public TNamePageDialog {
public:
    // The current name is never written; the new-name buffer holds 16 bytes
    // at least. An empty caption keeps the template's.
    TRenamePageDialog(TWindow* parent, char* pCurrentName, const char* pCaption, char* pNewName);

    void SetupWindow() override;
    void TransferData(TTransferDirection) override {}
    bool CanClose() override;

private:
    const char* m_pCaption;  // the caller's
    char* m_pNewName;        // the caller's
};

// The pages of one kind; OK (or a double click) gives the chosen one.
class TViewPagesDialog : public TBaseDialog {
public:
    TViewPagesDialog(TWindow* parent, Program& program, Page** ppResult, int nKind);

    void TransferData(TTransferDirection direction) override;
    // Without a chosen line the dialog says so and stays open.
    bool CanClose() override;

private:
    void LbnDblClk();

    Program& m_program;
    Page** m_ppResult;  // the caller's
    int m_nKind;
    TListBox* m_pList;

    DECLARE_RESPONSE_TABLE(TViewPagesDialog);
};

// The pages of one kind, added, opened, deleted, renamed, copied, pasted and,
// for SuperBlocks, exported at once: Done and Cancel undo nothing. The
// parent is the main frame; the program's shell services reach its windows.
class TDefinePagesDialog : public TBaseDialog {
public:
    TDefinePagesDialog(TWindow* parent, Program& program, int nKind);

    void TransferData(TTransferDirection direction) override;
    bool CanClose() override { return true; }
    // Whether a button changed the program's pages (each acts at once, so
    // whatever the dialog ends with).
    bool Changed() const { return m_bChanged; }

private:
    void DblClk();
    void SelChanged();
    void CmAdd();
    void CmEdit();
    void CmDelete();
    void CmRename();
    void CmCopy();
    void CmPaste();
    void CmExport();

    // The chosen line's page, and its index in *pIndex; null without one.
    Page* Selected(int* pIndex = nullptr) const;
    // The same, or null after the message that asks for a line.
    Page* SelectedOrTell(UINT nMessage, int* pIndex = nullptr);
    // The page's line put in place of the one at the index and chosen.
    void ReplaceLine(int nIndex, Page& page);
    void FillList();
    // The page that the frame's active page window shows, or null.
    Page* ActivePage() const;
    bool ParentIsFrame() const;
    void ClearExport();
    // A page whose windows would not all close stays; the user is told.
    void TellPageKept(Page& page);

    Program& m_program;
    int m_nKind;
    TListBox* m_pList;
    TStatic* m_pTitle;
    TCheckBox* m_pExport;
    bool m_bChanged = false;

    DECLARE_RESPONSE_TABLE(TDefinePagesDialog);
};
