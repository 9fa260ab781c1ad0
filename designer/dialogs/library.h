// The library dialog: the exported libraries of the program folder, one of
// which is imported into a program or removed from it; and the file chooser
// for one library file.
#pragma once

#include <owl/control.h>

#include <string>

#include "dialogs/basedlg.h"
#include "dialogs/libraryids.h"

class Program;

class TLibraryDialog : public TBaseDialog {
public:
    TLibraryDialog(TWindow* parent, Program* pProgram);

    void TransferData(TTransferDirection direction) override;
    // OK imports the selected library, if any, and closes in any case.
    bool CanClose() override;
    // Imports the selected library; without a selected line nothing happens.
    void ImportSelected();
    // Removes the selected library from the program unless a block still
    // uses it, and its line from the list.
    void RemoveSelected();

private:
    // The selected line's library name, or empty when no line is selected;
    // a name that is no valid library name says so and gives empty too.
    std::string SelectedName(int* pLine);

    Program* m_pProgram;
    TListBox* m_pList;  // owned by the dialog's children

    DECLARE_RESPONSE_TABLE(TLibraryDialog);
};

// The system's open-file dialog over the owner for one library file
// ("*.RLL", which must exist). Non-zero when one was chosen: lpszPath (at
// least 128 bytes) holds its full path; 0 when cancelled, lpszPath empty.
int ChooseLibraryFile(HWND hOwner, char* lpszPath);
