// TPromptDialog: the folders of the eleven prompt databases ("DIALOG_PRDBS"),
// typed or chosen with TPathDialog ("DIALOG_PATH"), the folder chooser that
// walks drives and folders in a list.
#pragma once

#include <string>

#include "dialogs/genform.h"
#include "model/vsentcomp.h"

class TProgram;
class TEdit;
class TListBox;

// What the last run of the set-up showed, one field per database; kept for
// the whole process.
struct PromptPaths {
    char Path[PROMPT_DATABASE_ROWS][PROMPT_PATH_SIZE];
};
extern PromptPaths g_PromptPaths;

class TPromptDialog : public TGenericForm {
public:
    TPromptDialog(TProgram* program, TWindow* parent, const char* name);
    void SetupWindow() override;
    bool CanClose() override;
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
    // The "L" button of a row: the chooser on the row's folder.
    void ChooseFolder(int row);
};

class TPathDialog : public TGenericForm {
public:
    // path: the start path in, the chosen folder out (OK only); size: its capacity.
    TPathDialog(TProgram* program, TWindow* parent, const char* name, char* path, int size);
    // The process's current folder is what it was before, after OK and Cancel.
    int Execute() override;
    void SetupWindow() override;
    bool CanClose() override;
    LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;

private:
    void ListFrom(const std::string& pattern);
    char* m_pPath;
    int m_nSize;
    std::string m_Working;
};
