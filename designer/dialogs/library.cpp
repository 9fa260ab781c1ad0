// The library dialog and the library file chooser.
#include "dialogs/library.h"

#include <windows.h>
#include <commdlg.h>
#include <owl/listimp.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "objects/objstr.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvlocnam.h"
#include "qvmsgbox.h"
#include "qvvif.h"
#include "zelapi.h"

namespace {

// A name the list may offer: a cut or foreign name would import another
// library, or reach a file outside the program folder.
bool IsLibraryName(const char* lpszName)
{
    // The length limit is inclusive: 31 characters pass, 32 do not. Both the filling of the list
    // and the reading of a selected line go through this test.
    return lpszName[0] != '\0' && std::strlen(lpszName) <= LIBRARY_NAME_LIMIT && QvIsValidLocalName(lpszName) != 0;
}

// Whether the program's library list names the library (upper-cased, as
// the model records it).
bool ProgramHasLibrary(ZelHandleType hProgram, const char* lpszName)
{
    TIListImp<char> names;
    names.OwnsElements(false);  // the model's texts
    ZelGetRLList(hProgram, &names);
    for (TIListIteratorImp<char> it(names); it; it++)
        if (lstrcmpiA(it.Current(), lpszName) == 0)
            return true;
    return false;
}

// The path buffer of the chooser, with its terminator.
constexpr DWORD kLibraryPathSize = 128;

}  // namespace

DEFINE_RESPONSE_TABLE1(TLibraryDialog, TBaseDialog)
    EV_BN_CLICKED(IDC_LIBRARY_IMPORT, ImportSelected),
    EV_BN_CLICKED(IDC_LIBRARY_REMOVE, RemoveSelected),
END_RESPONSE_TABLE;

TLibraryDialog::TLibraryDialog(TWindow* parent, Program* pProgram)
    : TBaseDialog(parent, IDD_LIBRARY), m_pProgram(pProgram), m_pList(new TListBox(this, IDC_LIBRARY_LIST))
{
    SetHelpTopic("Libraries");
}

void TLibraryDialog::TransferData(TTransferDirection direction)
{
    // Data moves only towards the list here. The selection is read by SelectedName when a button
    // or OK needs it, so the other directions have nothing to do.
    if (direction != tdSetData)
        return;
    const int tab = LIBRARY_TAB_STOP;
    m_pList->SetTabStops(1, &tab);
    char name[QV_PATH_SIZE], description[QV_PATH_SIZE];
    QvFileSearch search;
    for (BOOL found = FindFirstExportFile(search, name, description); found;
         found = FindNextExportFile(search, name, description)) {
        if (!IsLibraryName(name))
            continue;
        // Cutting the description bounds the line: at most 31 characters of name, the tab,
        // QV_DESCRIPTION_SIZE - 1 of description and the terminator, which leaves one byte of the
        // buffer spare.
        description[QV_DESCRIPTION_SIZE - 1] = '\0';
        char line[LIBRARY_NAME_LIMIT + QV_DESCRIPTION_SIZE + 2];
        std::snprintf(line, sizeof line, "%s\t%s", name, description);
        m_pList->AddString(line);
    }
}

bool TLibraryDialog::CanClose()
{
    // The outcome is not looked at, so the dialog also closes after a refused name or a failed
    // import.
    ImportSelected();
    return true;
}

std::string TLibraryDialog::SelectedName(int* pLine)
{
    const int index = m_pList->GetSelIndex();
    // The index is handed out before any check, so the caller gets it even when the returned name
    // is empty.
    if (pLine != nullptr)
        *pLine = index;
    // A length of -1 stands for no selection, and a list box error is negative too, so one test
    // covers both.
    const int length = index >= 0 ? m_pList->GetStringLen(index) : -1;
    if (length < 0)
        return std::string();
    // The extra character is room for the terminator that the list box writes after the text.
    std::string line(static_cast<size_t>(length) + 1, '\0');
    m_pList->GetString(&line[0], index);
    // The earliest of the three positions ends the name. For "TOOLS" and "Helpers" joined by a
    // tab, the tab is at 5 and the terminator at 13, so "TOOLS" remains. Without a tab, find gives
    // npos, the largest value, and drops out of the minimum.
    line.resize(std::min({line.find('\t'), line.find('\0'), static_cast<size_t>(LIBRARY_LINE_LIMIT)}));
    if (!IsLibraryName(line.c_str())) {
        UIMessageBoxWnd(this, "Invalid filename.", nullptr, MB_OK | MB_ICONHAND);
        return std::string();
    }
    return line;
}

void TLibraryDialog::ImportSelected()
{
    const std::string name = SelectedName(nullptr);
    if (name.empty() || m_pProgram == nullptr)
        return;
    // The model reports a failure itself.
    if (ZelImportRLL(m_pProgram->GetHandle(), name.c_str(), nullptr) == nullptr)
        return;
    Program* pProgram = m_pProgram;
    // The callable holds the name by reference, so it must run before this method returns; storing
    // it for later would leave it with a dead string.
    RemakePaletteGroups(pProgram->Shell(), pProgram,
                        [pProgram, &name] { pProgram->AddImportedApplication(name.c_str()); });
    m_pProgram->SetModified();
}

void TLibraryDialog::RemoveSelected()
{
    // SelectedName is silent about a missing selection, which suits the import; removal tells the
    // user, so it tests for this first.
    if (m_pList->GetSelIndex() < 0) {
        UIMessageBoxResWnd(this, IDS_LIB_SELECT_REMOVE, nullptr, MB_OK | MB_ICONHAND);
        return;
    }
    int line = -1;
    std::string name = SelectedName(&line);
    if (name.empty() || m_pProgram == nullptr)
        return;
    // The program records its libraries in capitals, whatever the file's case.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const ZelHandleType hProgram = m_pProgram->GetHandle();
    if (ZelRLLInUse(hProgram, name.c_str())) {
        UIMessageBoxResWnd(this, IDS_LIB_IN_USE, nullptr, MB_OK | MB_ICONHAND);
        return;
    }
    // The model's removal answers 0 whatever it found: a library the
    // program never imported is refused here, and nothing changes.
    if (!ProgramHasLibrary(hProgram, name.c_str())) {
        UIMessageBoxResWnd(this, IDS_LIB_NOT_IMPORTED, nullptr, MB_OK | MB_ICONHAND);
        return;
    }
    // Nothing has been changed up to here, so each refusal above leaves the model, the palette,
    // the modified mark and the list as they were.
    ZelRemoveRLL(hProgram, name.c_str());
    Program* pProgram = m_pProgram;
    RemakePaletteGroups(pProgram->Shell(), pProgram, [pProgram] { pProgram->RemoveImportedApplication(); });
    m_pProgram->SetModified();
    m_pList->DeleteString(line);
}

int ChooseLibraryFile(HWND hOwner, char* lpszPath)
{
    // The chooser takes the buffer's content as the initial file name, so it must hold a valid
    // string beforehand.
    lpszPath[0] = '\0';
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hOwner;
    // The filter list must end with two terminators: the written one and the one the literal adds
    // itself.
    ofn.lpstrFilter = "ZEL SuperBlock Library (*.RLL)\0*.RLL\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = lpszPath;
    ofn.nMaxFile = kLibraryPathSize;
    ofn.lpstrTitle = "Open Program";
    ofn.lpstrDefExt = "RLL";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameA(&ofn))
        return 1;
    // A path too long for the buffer also fails, and the chooser then leaves the needed size in it
    // instead of text. Clearing keeps the promise of an empty path, and the caller sees the same 0
    // as for a cancel.
    lpszPath[0] = '\0';
    return 0;
}
