// The prompt database set-up and the folder chooser.
#include "dialogs/promptdlg.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstdio>
#include <cstring>

#include "dialogs/promptids.h"
#include "model/app.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/state.h"

// Lets the user set a folder for each prompt database and keeps the result both in g_PromptPaths
// and in the program's string variables. TPromptDialog::SetupWindow fills the fields from the
// variables, or from g_PromptPaths where a variable cannot be used. Its CanClose ends each folder
// with a backslash, stores it in g_PromptPaths and then copies it to the variables. ChooseFolder
// runs TPathDialog, which walks folders with DlgDirListA and writes the folder it shows into the
// caller's buffer. The paths below serve as defaults until a variable or the dialog replaces them.
PromptPaths g_PromptPaths = {{"\\ZEL\\VOICE\\", "\\ZEL\\UVOICE\\", "\\ZEL\\PRMT\\", "\\ZEL\\PRMT\\", "\\ZEL\\PRMT\\",
                              "\\ZEL\\PRMT\\", "\\ZEL\\PRMT\\", "\\ZEL\\PRMT\\", "\\ZEL\\PRMT\\", "\\ZEL\\PRMT\\",
                              "\\ZEL\\PRMT\\"}};

namespace {

const int kPathSize = PROMPT_PATH_SIZE;
const int kPathTextLimit = kPathSize - 1;

// Returns the string variable of a row only if it has storage to read or write, so callers need a
// single null test. Null also stands for a missing program or symbol; the row then lives in
// g_PromptPaths alone.
Symbol* DatabaseVariable(int row, TProgram* pProgram)
{
    if (pProgram == nullptr)
        return nullptr;
    TProgram::DisableSymbolPageCheck off(pProgram);
    Symbol* p = FindSymbol(PromptDatabaseVariables[row], TYPE_STRING, pProgram);
    return p != nullptr && p->Variable != nullptr && p->Size > 0 ? p : nullptr;
}

std::string RowText(HWND hDlg, int row)
{
    char text[PROMPT_PATH_SIZE] = "";
    GetDlgItemTextA(hDlg, IDC_PRDBS_FIRST_EDIT + 2 * row, text, sizeof text);
    return text;
}

}  // namespace

// ---- TPromptDialog ----

TPromptDialog::TPromptDialog(TProgram* program, TWindow* parent, const char* name) : TGenericForm(program, parent, name)
{
    SetDialogHelpId(this, "Setup Prompt Databases");
}

void TPromptDialog::SetupWindow()
{
    TGenericForm::SetupWindow();
    for (int row = 0; row < PROMPT_DATABASE_ROWS; ++row) {
        if (Symbol* p = DatabaseVariable(row, Program())) {
            // The smaller of the two capacities counts, terminator included: a variable of 20
            // bytes takes part with at most 19 characters.
            const int size = p->Size < kPathSize ? p->Size : kPathSize;
            lstrcpynA(g_PromptPaths.Path[row], static_cast<const char*>(p->Variable), size);
        }
        const int id = IDC_PRDBS_FIRST_EDIT + 2 * row;
        SendDlgItemMessageA(HWindow, id, EM_LIMITTEXT, kPathTextLimit, 0);
        SetDlgItemTextA(HWindow, id, g_PromptPaths.Path[row]);
    }
}

LRESULT TPromptDialog::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    const int first = IDC_PRDBS_FIRST_BUTTON;
    const int offset = static_cast<int>(id) - first;
    // Buttons and edits alternate in the ids, so only even offsets are buttons: id 406 has offset
    // 2 and opens row 1, while 407 is that row's edit and goes to the base class.
    if (notifyCode == BN_CLICKED && offset >= 0 && offset < 2 * PROMPT_DATABASE_ROWS && offset % 2 == 0) {
        ChooseFolder(offset / 2);
        return 0;
    }
    return TGenericForm::EvCommand(id, hWndCtl, notifyCode);
}

void TPromptDialog::ChooseFolder(int row)
{
    std::string start = RowText(HWindow, row);
    if (!start.empty() && start.back() == '\\')
        start.pop_back();
    start += "\\*.*";
    char path[PROMPT_PATH_SIZE];
    lstrcpynA(path, start.c_str(), sizeof path);
    TPathDialog chooser(Program(), this, "DIALOG_PATH", path, sizeof path);
    // Only the field changes here; g_PromptPaths and the variable follow when CanClose accepts the
    // dialog.
    if (chooser.Execute() == IDOK)
        SetDlgItemTextA(HWindow, IDC_PRDBS_FIRST_EDIT + 2 * row, path);
}

bool TPromptDialog::CanClose()
{
    if (!TGenericForm::CanClose())
        return false;
    for (int row = 0; row < PROMPT_DATABASE_ROWS; ++row) {
        std::string text = RowText(HWindow, row);
        // An empty field is stored as a lone backslash.
        if (text.empty() || text.back() != '\\') {
            // A full field has no room for the backslash: its last character gives way.
            if (static_cast<int>(text.size()) >= kPathTextLimit)
                text.resize(kPathTextLimit - 1);
            text += '\\';
            SetDlgItemTextA(HWindow, IDC_PRDBS_FIRST_EDIT + 2 * row, text.c_str());
        }
        lstrcpynA(g_PromptPaths.Path[row], text.c_str(), PROMPT_PATH_SIZE);
    }
    // The variables are written after the first loop has put all rows in their final form. A
    // variable shorter than the path gets a cut copy, while g_PromptPaths keeps the longer one.
    for (int row = 0; row < PROMPT_DATABASE_ROWS; ++row) {
        if (Symbol* p = DatabaseVariable(row, Program())) {
            const int size = p->Size < kPathSize ? p->Size : kPathSize;
            lstrcpynA(static_cast<char*>(p->Variable), g_PromptPaths.Path[row], size);
        }
    }
    return true;
}

// ---- TPathDialog ----

TPathDialog::TPathDialog(TProgram* program, TWindow* parent, const char*, char* path, int size)
    : TGenericForm(program, parent, "DIALOG_PATH"), m_pPath(path), m_nSize(size)
{
}

int TPathDialog::Execute()
{
    char was[MAX_PATH] = "";
    // DlgDirListA changes the process's current folder while the user browses, so it is noted
    // before the dialog runs.
    const DWORD length = GetCurrentDirectoryA(sizeof was, was);
    const int answer = TGenericForm::Execute();
    // Zero means the call failed, and a length of the buffer size or more means the path did not
    // fit. In both cases there is nothing valid to go back to.
    if (length > 0 && length < sizeof was)
        SetCurrentDirectoryA(was);
    return answer;
}

void TPathDialog::ListFrom(const std::string& pattern)
{
    // DlgDirListA writes to the path it is given, so it gets a local copy and not the string's own
    // buffer.
    char path[MAX_PATH] = "";
    lstrcpynA(path, pattern.c_str(), sizeof path);
    DlgDirListA(HWindow, path, IDC_PATH_LIST, IDC_PATH_CURRENT, DDL_DRIVES | DDL_DIRECTORY | DDL_EXCLUSIVE);
}

void TPathDialog::SetupWindow()
{
    TGenericForm::SetupWindow();
    m_Working = m_pPath != nullptr ? std::string(m_pPath).substr(0, MAX_PATH - 1) : "";
    // A start path that names no folder leaves the list on the current one.
    ListFrom(m_Working + "*.*");
    m_Working = "*.*";
    ListFrom(m_Working);
}

LRESULT TPathDialog::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    if (id != IDC_PATH_LIST)
        return TGenericForm::EvCommand(id, hWndCtl, notifyCode);
    if (notifyCode == LBN_SELCHANGE || notifyCode == LBN_DBLCLK) {
        char entry[MAX_PATH] = "";
        // The entry comes back without its list brackets: a folder ends in a backslash and a drive
        // in a colon, so a pattern can be appended directly, as in "sub\*.*" or "c:*.*".
        DlgDirSelectExA(HWindow, entry, sizeof entry, IDC_PATH_LIST);
        m_Working = entry;
        if (notifyCode == LBN_DBLCLK)
            ListFrom(m_Working + "*.*");
    } else if (notifyCode == LBN_KILLFOCUS) {
        SendDlgItemMessageA(HWindow, IDC_PATH_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    }
    return 0;
}

bool TPathDialog::CanClose()
{
    if (!TGenericForm::CanClose())
        return false;
    // DlgDirListA keeps this control on the folder being listed, so its text is the choice; a line
    // merely selected in the list does not count.
    char shown[MAX_PATH] = "";
    GetDlgItemTextA(HWindow, IDC_PATH_CURRENT, shown, sizeof shown);
    if (m_pPath == nullptr || m_nSize <= 0)
        return true;
    // A folder cut short would name another folder: it is refused instead.
    if (static_cast<int>(std::strlen(shown)) > m_nSize - 1) {
        // With m_nSize 80, a path of 79 characters is accepted and one of 80 is refused, since the
        // terminator needs a place too.
        char text[128];
        std::snprintf(text, sizeof text, "The folder's path is too long: at most %d characters can be kept.",
                      m_nSize - 1);
        BWCCMessageBox(HWindow, text, "", MB_OK | MB_ICONSTOP);
        return false;
    }
    lstrcpynA(m_pPath, shown, m_nSize);
    return true;
}
