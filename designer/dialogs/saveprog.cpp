// The Save Application dialog and its name check.
#include "dialogs/saveprog.h"

#include <bwcc/bwcc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qvlocnam.h"
#include "qvmsgbox.h"
#include "qvvif.h"

namespace {

// A program of that name: any of its own files, which the save would
// otherwise replace unasked.
bool ProgramExists(const char* lpszName)
{
    return ApplicationFilesExist(lpszName) != FALSE;
}

}  // namespace

bool IsValidProgramName(const char* lpszName)
{
    // Null and empty are tested first, as strpbrk needs a string. The dot is among the refused
    // characters, so "pump.ed" is rejected: the name is wanted bare, and the callers append ".ed"
    // themselves.
    return lpszName != nullptr && lpszName[0] != '\0' && std::strpbrk(lpszName, "\"*+,./:;<=>?\\|") == nullptr &&
           QvIsValidLocalName(lpszName) != 0;
}

void FillProgramList(TListBox& list)
{
    // Names are gathered until the search has ended, and the description files are read only
    // afterwards.
    std::vector<std::string> names;
    char path[QV_PATH_SIZE];
    QvFileSearch search;
    for (BOOL found = FindFirstProgramFile(search, path); found; found = FindNextProgramFile(search, path)) {
        const char* file = path;
        // Leaves file just after the last separator: "C:\QV\PUMP.ED" gives "PUMP.ED", and a path
        // without a separator is used whole.
        for (const char* p = path; *p != '\0'; ++p)
            if (*p == '\\' || *p == '/' || *p == ':')
                file = p + 1;
        char name[QV_PATH_SIZE];
        if (ApplicationOfFile(file, name))
            names.push_back(name);
    }
    for (const std::string& name : names) {
        char description[QV_DESCRIPTION_SIZE];
        ReadProgramDescription(name.c_str(), description);
        description[SAVEAS_DESCRIPTION_LIMIT] = '\0';
        // The tab moves the description to its column and also marks the end of the name for
        // ProgramNameOfLine.
        const std::string line = name + "\t" + description;
        list.AddString(line.c_str());
    }
}

// Gives the name part of a line made by FillProgramList, or an empty string for a negative index
// or a failed length query.
std::string ProgramNameOfLine(const TListBox& list, int index)
{
    const int length = index >= 0 ? list.GetStringLen(index) : -1;
    if (length < 0)
        return std::string();
    // One character more than the length leaves room for the terminator that GetString writes.
    std::string line(static_cast<size_t>(length) + 1, '\0');
    list.GetString(&line[0], index);
    // The nearest of three ends wins. For "PUMP\tCooling" the tab is at 4 and the terminator at
    // 12, so 4 characters remain, unless the limit is lower. A missing tab gives npos, which is
    // too large to win.
    line.resize(std::min({line.find('\t'), line.find('\0'), static_cast<size_t>(SAVEAS_NAME_LIMIT)}));
    return line;
}

DEFINE_RESPONSE_TABLE1(TSaveProgramDialog, TBaseDialog)
    EV_LBN_DBLCLK(IDC_SAVEAS_LIST, LbnDblClk),
END_RESPONSE_TABLE;

TSaveProgramDialog::TSaveProgramDialog(TWindow* parent, char* pName)
    : TBaseDialog(parent, IDD_SAVEAS),
      m_pName(pName),
      m_pNameEdit(new TEdit(this, IDC_SAVEAS_NAME, SAVEAS_NAME_LIMIT + 1)),
      m_pDescriptionEdit(new TEdit(this, IDC_SAVEAS_DESCRIPTION)),
      m_pList(new TListBox(this, IDC_SAVEAS_LIST))
{
    m_pNameEdit->DisableTransfer();
    m_pDescriptionEdit->DisableTransfer();
    if (m_pName != nullptr)
        m_pName[0] = '\0';
    SetHelpTopic("Save Application");
}

bool TSaveProgramDialog::EvInitDialog(HWND hWndFocus)
{
    const bool result = TBaseDialog::EvInitDialog(hWndFocus);
    CenterDialog(HWindow);
    return result;
}

void TSaveProgramDialog::TransferData(TTransferDirection direction)
{
    if (direction != tdSetData)
        return;
    const int tab = SAVEAS_TAB_STOP;
    m_pList->SetTabStops(1, &tab);
    FillProgramList(*m_pList);
}

// Only the name is filled in and the dialog stays open, so the user can still type a description
// or change the name before OK.
void TSaveProgramDialog::LbnDblClk()
{
    const int index = m_pList->GetSelIndex();
    if (index >= 0)
        m_pNameEdit->SetText(ProgramNameOfLine(*m_pList, index).c_str());
}

// Does the file work as well as the checks: once the user agrees, the old files are deleted and
// the new description file is created before the dialog closes. The caller's buffer must hold
// SAVEAS_NAME_LIMIT + 1 bytes.
bool TSaveProgramDialog::CanClose()
{
    char name[SAVEAS_NAME_LIMIT + 1] = {};
    m_pNameEdit->GetText(name, sizeof name);
    if (m_pName != nullptr)
        std::strcpy(m_pName, name);
    m_pDescriptionEdit->GetText(m_description, sizeof m_description);

    if (!IsValidProgramName(name)) {
        UIMessageBoxWnd(this, "Invalid filename.", nullptr, MB_OK | MB_ICONHAND);
        return false;
    }
    if (ProgramExists(name)) {
        switch (BWCCMessageBox(HWindow, "That file already exists. Do you wish to overwrite it?", "Warning",
                               MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDYES:
            DeleteApplicationFiles(name);
            break;
        case IDCANCEL:
            // Nothing is replaced: the dialog ends as cancelled.
            Destroy(IDCANCEL);
            return false;
        // No keeps the dialog open for another name.
        default:
            return false;
        }
    }
    // This file is what the Open dialog later looks for when it checks that a program exists.
    if (!CreateProgramDescription(name, m_description)) {
        UIMessageBoxWnd(this, "Could not create the file.", nullptr, MB_OK | MB_ICONHAND);
        return false;
    }
    return true;
}

int AskSaveProgramName(TWindow* pOwner, char* lpszName, char* lpszPath)
{
    lpszName[0] = '\0';
    if (lpszPath != nullptr)
        lpszPath[0] = '\0';
    char name[SAVEAS_NAME_LIMIT + 1] = {};
    TSaveProgramDialog dialog(pOwner, name);
    if (dialog.Execute() != IDOK || name[0] == '\0')
        return 0;
    if (lpszPath != nullptr) {
        char folder[QV_PATH_SIZE];
        GetProgramFolder(folder);
        // lpszName is written last, so a path that cannot be built returns 0 with the name still
        // empty.
        if (!QvLocalPath(folder, name, ".ed", lpszPath, QV_PATH_SIZE)) {
            UIMessageBoxWnd(pOwner, "Invalid filename.", nullptr, MB_OK | MB_ICONHAND);
            return 0;
        }
    }
    // The bound requires lpszName to have room for 128 bytes.
    std::snprintf(lpszName, 128, "%s.ed", name);
    return 1;
}
