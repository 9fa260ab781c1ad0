// The Find dialog, its name matching and its search state.
#include "dialogs/find.h"

#include <bwcc/bwcc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/findids.h"
#include "zelapi.h"

namespace {

// Letters a to z compare as A to Z; every other character as it is.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Neither text's terminator is looked at, so the caller must know that both hold at least n
// characters.
bool SameFolded(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

// Whether the needle (n characters) occurs in the text.
bool ContainsFolded(const char* pText, const char* pNeedle, size_t n)
{
    const size_t length = std::strlen(pText);
    // The bound keeps the n characters inside the text; a needle of length 0 matches at once, even
    // in an empty text.
    for (size_t at = 0; at + n <= length; ++at)
        if (SameFolded(pText + at, pNeedle, n))
            return true;
    return false;
}

void CopyText(char* pTo, size_t size, const char* pFrom)
{
    std::snprintf(pTo, size, "%s", pFrom != nullptr ? pFrom : "");
}

// The catalogue index whose display name equals the text; -1 when none.
int32_t FindBlockTypeIndex(const char* pText)
{
    // An empty text means that no type is chosen and must not match a catalogue entry with an
    // empty name.
    if (pText[0] == '\0')
        return -1;
    const int count = ZelMaxPowerBlockType();
    for (int i = 0; i < count; ++i) {
        const char* pName = ZelGetPowerBlockName(i);
        if (pName != nullptr && std::strcmp(pName, pText) == 0)
            return i;
    }
    return -1;
}

}  // namespace

// Compares the pattern with the part of the symbol name behind its first $, without regard to the
// case of a to z. The first star splits the pattern: what stands before it must begin the name,
// and what follows must end it, or merely occur after the beginning if the pattern closes with
// another star. For Main$Menu1 the patterns menu1, me*, me*1 and me*nu* match. Stars other than
// these two are compared as plain characters.
bool MatchBlockName(const char* pPattern, const char* pSymbolName)
{
    const char* pDollar = std::strchr(pSymbolName, '$');
    const char* pName = pDollar != nullptr ? pDollar + 1 : pSymbolName;
    const size_t nameLength = std::strlen(pName);
    const char* pStar = std::strchr(pPattern, '*');
    const size_t prefix = pStar != nullptr ? static_cast<size_t>(pStar - pPattern) : std::strlen(pPattern);
    if (nameLength < prefix || !SameFolded(pName, pPattern, prefix))
        return false;
    // Without a star the pattern must cover the whole name, so an empty pattern matches only an
    // empty name.
    if (pStar == nullptr)
        return nameLength == prefix;
    const char* pRest = pStar + 1;
    size_t restLength = std::strlen(pRest);
    if (restLength == 0)
        return true;
    // The pattern ** leaves a needle of length 0 here and so matches any name.
    if (pRest[restLength - 1] == '*')
        return ContainsFolded(pName + prefix, pRest, restLength - 1);
    // The beginning and the end may not share characters: ab*ba does not match aba, since 3 - 2 =
    // 1 is less than 2.
    return nameLength - prefix >= restLength && SameFolded(pName + nameLength - restLength, pRest, restLength);
}

// Puts a new text in front of the history and tells whether it did. A text already there keeps its
// place and gives false, so CmSearch does not insert it into the combo a second time.
bool AddHistory(TPBSearchInfo& info, const char* pText)
{
    for (int i = 0; i < info.HistoryCount; ++i)
        if (std::strcmp(info.History[i], pText) == 0)
            return false;
    // Moves from the last slot down, so that no entry is overwritten before it is copied; in a
    // full history the oldest falls off.
    for (int i = FIND_HISTORY - 1; i > 0; --i)
        std::memcpy(info.History[i], info.History[i - 1], FIND_TEXT_SIZE);
    CopyText(info.History[0], FIND_TEXT_SIZE, pText);
    if (info.HistoryCount < FIND_HISTORY)
        ++info.HistoryCount;
    return true;
}

DEFINE_RESPONSE_TABLE1(TFindPBDialog, TBaseDialog)
    EV_BN_CLICKED(IDC_FIND_SEARCH, CmSearch),
    EV_BN_CLICKED(IDC_FIND_ALL, CmSearchForClicked),
    EV_BN_CLICKED(IDC_FIND_INCOMPLETE, CmSearchForClicked),
    EV_BN_CLICKED(IDC_FIND_CALLING, CmSearchForClicked),
    EV_BN_CLICKED(IDC_FIND_OFTYPE, CmSearchForClicked),
    EV_BN_CLICKED(IDC_FIND_USESVAR, CmSearchForClicked),
    EV_BN_CLICKED(IDC_FIND_USESVS, CmSearchForClicked),
    EV_BN_CLICKED(IDC_FIND_ALLPAGES, CmScopeClicked),
    EV_BN_CLICKED(IDC_FIND_ONEPAGE, CmScopeClicked),
    EV_BN_CLICKED(IDC_FIND_PICKVAR, CmPickVariable),
    EV_BN_CLICKED(IDC_FIND_PICKVS, CmPickVoiceSentence),
    EV_LBN_DBLCLK(IDC_FIND_RESULTS, ShowFoundBlock),
    EV_EN_CHANGE(IDC_FIND_VARIABLE, EnVariableChange),
    EV_EN_CHANGE(IDC_FIND_VSENTENCE, EnVSentenceChange),
END_RESPONSE_TABLE;

// The search settings live in the caller's info, not in the dialog. They outlast the window, and
// info must outlive this object, which keeps a reference to it.
TFindPBDialog::TFindPBDialog(TWindow* parent, FindPBHost& host, TPBSearchInfo& info, Program* pProgram)
    : TBaseDialog(parent, IDD_FINDPOWERBLOCK), m_host(host), m_info(info), m_pProgram(pProgram)
{
    SetCaptionFor(pProgram);
    SetHelpTopic("Find PowerBlock");
}

void TFindPBDialog::SetCaptionFor(Program* pProgram)
{
    char caption[300];
    std::snprintf(caption, sizeof caption, "Find Power Block : %s",
                  pProgram != nullptr ? m_host.GetProgramFileName(pProgram) : "");
    SetCaption(caption);
}

// The limits are one below the size constants, which leaves room for the terminator.
bool TFindPBDialog::EvInitDialog(HWND hWndFocus)
{
    ::SendDlgItemMessageA(HWindow, IDC_FIND_TEXT, CB_LIMITTEXT, FIND_TEXT_SIZE - 1, 0);
    ::SendDlgItemMessageA(HWindow, IDC_FIND_VARIABLE, EM_LIMITTEXT, FIND_NAME_SIZE - 1, 0);
    ::SendDlgItemMessageA(HWindow, IDC_FIND_VSENTENCE, EM_LIMITTEXT, FIND_NAME_SIZE - 1, 0);
    return TBaseDialog::EvInitDialog(hWndFocus);
}

void TFindPBDialog::TransferData(TTransferDirection direction)
{
    if (direction == tdGetData) {
        // Done keeps the search text and the type.
        char text[FIND_TEXT_SIZE] = {};
        ::GetDlgItemTextA(HWindow, IDC_FIND_TEXT, text, sizeof text);
        CopyText(m_info.Pattern, sizeof m_info.Pattern, text);
        AddHistory(m_info, text);
        ::GetDlgItemTextA(HWindow, IDC_FIND_TYPE, text, sizeof text);
        // The index is looked up by name, since a position in the combo need not be the
        // catalogue's: entries without a name are left out of it.
        m_info.BlockTypeIndex = FindBlockTypeIndex(text);
        return;
    }
    if (direction != tdSetData)
        return;
    m_shownPages.clear();  // a new window's combos are empty
    // FillResults searches from m_info, so the fields need not be filled yet. CmSearch would not
    // do here: it would read the still empty controls into m_info and lose the stored search.
    FillResults();
    ::SetDlgItemTextA(HWindow, IDC_FIND_VARIABLE, m_info.VariableName);
    ::SetDlgItemTextA(HWindow, IDC_FIND_VSENTENCE, m_info.VSentenceName);

    const HWND hTypes = ::GetDlgItem(HWindow, IDC_FIND_TYPE);
    ::SendMessageA(hTypes, CB_RESETCONTENT, 0, 0);
    const int count = ZelMaxPowerBlockType();
    for (int i = 0; i < count; ++i) {
        const char* pName = ZelGetPowerBlockName(i);
        if (pName != nullptr && pName[0] != '\0')
            ::SendMessageA(hTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pName));
    }
    if (m_info.BlockTypeIndex >= 0 && m_info.BlockTypeIndex < count)
        if (const char* pName = ZelGetPowerBlockName(m_info.BlockTypeIndex)) {
            const LRESULT index = ::SendMessageA(hTypes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(pName));
            ::SendMessageA(hTypes, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        }

    const HWND hText = ::GetDlgItem(HWindow, IDC_FIND_TEXT);
    ::SendMessageA(hText, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < m_info.HistoryCount; ++i)
        ::SendMessageA(hText, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_info.History[i]));
    ::SetWindowTextA(hText, m_info.Pattern);

    static const struct {
        int id;
        int16_t mode;
    } kModes[] = {{IDC_FIND_ALL, FIND_ALL},         {IDC_FIND_INCOMPLETE, FIND_INCOMPLETE},
                  {IDC_FIND_CALLING, FIND_CALLING}, {IDC_FIND_OFTYPE, FIND_OFTYPE},
                  {IDC_FIND_USESVAR, FIND_USESVAR}, {IDC_FIND_USESVS, FIND_USESVS}};
    for (const auto& row : kModes)
        ::CheckDlgButton(HWindow, row.id, m_info.SearchMode == row.mode ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(HWindow, IDC_FIND_ALLPAGES, m_info.Scope == 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(HWindow, IDC_FIND_ONEPAGE, m_info.Scope == 1 ? BST_CHECKED : BST_UNCHECKED);
    EnableModeControls();
    CenterDialog(HWindow);
}

// Enables the fields that belong to the current mode and scope and greys the others; callers set
// m_info first.
void TFindPBDialog::EnableModeControls()
{
    const int16_t mode = m_info.SearchMode;
    const auto enable = [this](int id, bool bOn) { ::EnableWindow(::GetDlgItem(HWindow, id), bOn); };
    enable(IDC_FIND_CALLED, mode == FIND_CALLING);
    enable(IDC_FIND_TYPE, mode == FIND_OFTYPE);
    enable(IDC_FIND_PICKVAR, mode == FIND_USESVAR);
    enable(IDC_FIND_VARIABLE, mode == FIND_USESVAR);
    enable(IDC_FIND_PICKVS, mode == FIND_USESVS);
    enable(IDC_FIND_VSENTENCE, mode == FIND_USESVS);
    enable(IDC_FIND_PAGE, m_info.Scope == 1);
}

void TFindPBDialog::ReadSearchFor()
{
    static const int kRadios[] = {IDC_FIND_ALL,    IDC_FIND_INCOMPLETE, IDC_FIND_CALLING,
                                  IDC_FIND_OFTYPE, IDC_FIND_USESVAR,    IDC_FIND_USESVS};
    // The position in kRadios becomes the mode, so the array must keep the order of the mode
    // values. With no button checked the mode stays as it was.
    for (int16_t mode = 0; mode < 6; ++mode)
        if (::IsDlgButtonChecked(HWindow, kRadios[mode]) == BST_CHECKED)
            m_info.SearchMode = mode;
    EnableModeControls();
}

void TFindPBDialog::ReadScope()
{
    if (::IsDlgButtonChecked(HWindow, IDC_FIND_ALLPAGES) == BST_CHECKED)
        m_info.Scope = 0;
    if (::IsDlgButtonChecked(HWindow, IDC_FIND_ONEPAGE) == BST_CHECKED)
        m_info.Scope = 1;
    EnableModeControls();
}

void TFindPBDialog::CmSearchForClicked()
{
    ReadSearchFor();
    CmSearch();
}

void TFindPBDialog::CmScopeClicked()
{
    ReadScope();
    CmSearch();
}

// Stores the text at each change, because CmSearch does not read this field itself.
void TFindPBDialog::EnVariableChange()
{
    ::GetDlgItemTextA(HWindow, IDC_FIND_VARIABLE, m_info.VariableName, sizeof m_info.VariableName);
}

void TFindPBDialog::EnVSentenceChange()
{
    ::GetDlgItemTextA(HWindow, IDC_FIND_VSENTENCE, m_info.VSentenceName, sizeof m_info.VSentenceName);
}

// Tells whether a page window is active. If none is, it beeps and destroys the dialog, so a caller
// that gets false must return without touching the controls.
bool TFindPBDialog::PageWindowOrClose()
{
    if (m_host.GetActivePageProgram() != nullptr)
        return true;
    ::MessageBeep(MB_ICONEXCLAMATION);
    Destroy(IDCANCEL);
    return false;
}

void TFindPBDialog::UpdateCaption()
{
    if (!PageWindowOrClose())
        return;
    m_pProgram = m_host.GetActivePageProgram();
    SetCaptionFor(m_pProgram);
}

void TFindPBDialog::SetProgram(Program* pProgram)
{
    m_pProgram = pProgram;
    SetCaptionFor(pProgram);
}

// Brings m_info up to date from the page, called, type and text fields, then lets FillResults
// search. The program is compared each time because another page window may have become active
// since the last search.
void TFindPBDialog::CmSearch()
{
    if (!PageWindowOrClose())
        return;
    if (Program* pActive = m_host.GetActivePageProgram(); pActive != m_pProgram) {
        m_pProgram = pActive;
        SetCaptionFor(pActive);
    }
    ::GetDlgItemTextA(HWindow, IDC_FIND_PAGE, m_info.ScopePageName, sizeof m_info.ScopePageName);
    ::GetDlgItemTextA(HWindow, IDC_FIND_CALLED, m_info.CalledSBName, sizeof m_info.CalledSBName);
    char text[FIND_TEXT_SIZE] = {};
    ::GetDlgItemTextA(HWindow, IDC_FIND_TYPE, text, sizeof text);
    m_info.BlockTypeIndex = FindBlockTypeIndex(text);
    ::GetDlgItemTextA(HWindow, IDC_FIND_TEXT, text, sizeof text);
    CopyText(m_info.Pattern, sizeof m_info.Pattern, text);
    if (AddHistory(m_info, text))
        ::SendDlgItemMessageA(HWindow, IDC_FIND_TEXT, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text));
    FillResults();
}

// Lists the blocks that pass the scope, the name pattern and the mode's test, then brings the page
// combos up to date.
void TFindPBDialog::FillResults()
{
    const int16_t mode = m_info.SearchMode;
    const bool bOnePage = m_info.Scope == 1;
    const char* pPageFilter = std::strcmp(m_info.ScopePageName, "Main") == 0 ? nullptr : m_info.ScopePageName;
    std::vector<ZelHandleType> blocks(static_cast<size_t>(std::max(ZelGetNumPBs(), 0)));
    const int count = ZelGetAllPBSymbols(blocks.data(), static_cast<int>(blocks.size()));
    // Only the stored count is capped for its 16 bits: with 40000 blocks it says 32767, while the
    // loop below still visits all 40000.
    m_info.BlockCount = static_cast<int16_t>(std::min(count, 32767));

    const HWND hList = ::GetDlgItem(HWindow, IDC_FIND_RESULTS);
    ::SendMessageA(hList, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(hList, LB_RESETCONTENT, 0, 0);
    ::SendMessageA(hList, LB_INITSTORAGE, static_cast<WPARAM>(count), static_cast<LPARAM>(count) * 16);
    for (int i = 0; i < count; ++i) {
        const ZelHandleType hBlock = blocks[static_cast<size_t>(i)];
        // The cheap tests first: every test only drops blocks.
        if (bOnePage && !ZelIsPBInPage(hBlock, pPageFilter))
            continue;
        const char* pName = ZelGetSymbolName(hBlock);
        if (pName == nullptr || !MatchBlockName(m_info.Pattern, pName))
            continue;
        bool bKeep = true;
        switch (mode) {
        case FIND_INCOMPLETE:
            bKeep = !ZelIsPBComplete(hBlock);
            break;
        case FIND_CALLING: {
            // With no name to look for, no block is kept; a block that yields no called name is
            // dropped too.
            const char* pCalled = m_info.CalledSBName[0] != '\0' ? ZelGetSBName(hBlock) : nullptr;
            bKeep = pCalled != nullptr && std::strcmp(pCalled, m_info.CalledSBName) == 0;
            break;
        }
        case FIND_OFTYPE:
            bKeep = ZelGetPBType(hBlock) == m_info.BlockTypeIndex;
            break;
        case FIND_USESVAR:
            bKeep = ZelIsPBUseVariable(hBlock, m_info.VariableName) != 0;
            break;
        case FIND_USESVS:
            bKeep = ZelIsPBUseVSentence(hBlock, m_info.VSentenceName) != 0;
            break;
        default:
            break;
        }
        if (!bKeep)
            continue;
        // On one page the prefix is left out, so Main$Menu1 is listed as Menu1; ShowFoundBlock
        // puts the page back in front.
        const char* pDollar = bOnePage ? std::strchr(pName, '$') : nullptr;
        ::SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pDollar != nullptr ? pDollar + 1 : pName));
    }
    ::SendMessageA(hList, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(hList, nullptr, TRUE);

    // One name more than is shown tells that some are left out.
    const char* names[FIND_MAX_PAGES + 1] = {};
    const int pages = ZelGetAllPageNames(names, FIND_MAX_PAGES + 1);
    m_info.PageCount = static_cast<int16_t>(std::min(pages, static_cast<int>(FIND_MAX_PAGES)));
    std::copy(names, names + FIND_MAX_PAGES, m_info.PageNames);
    if (pages > FIND_MAX_PAGES)
        BWCCMessageBox(HWindow, "More than 250 Super Blocks exist only 250 will be displayed", "Error",
                       MB_OK | MB_ICONEXCLAMATION);
    // The page combos are filled again only when the pages changed: the
    // search runs each time a page window is activated.
    std::vector<std::string> shown(m_info.PageNames, m_info.PageNames + m_info.PageCount);
    // Copies of the names are compared, since the pointers in PageNames are cleared at the end of
    // each search.
    if (shown != m_shownPages) {
        FillPageCombo(IDC_FIND_PAGE, true);
        FillPageCombo(IDC_FIND_CALLED, false);
        m_shownPages.swap(shown);
    }
    // Selected after each search, even if the combos were not refilled, because the names in
    // m_info may have changed.
    SelectPage(IDC_FIND_PAGE, m_info.ScopePageName);
    SelectPage(IDC_FIND_CALLED, m_info.CalledSBName);
    // The pointers are not kept past the search, so FillPageCombo has to run before this line.
    std::fill(m_info.PageNames, m_info.PageNames + FIND_MAX_PAGES, nullptr);
}

// Refills one combo from PageNames with drawing off meanwhile. Main is left out of the combo for
// the called page.
void TFindPBDialog::FillPageCombo(int nId, bool bWithMain)
{
    const HWND hCombo = ::GetDlgItem(HWindow, nId);
    ::SendMessageA(hCombo, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(hCombo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < m_info.PageCount; ++i)
        if (bWithMain || std::strcmp(m_info.PageNames[i], "Main") != 0)
            ::SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_info.PageNames[i]));
    ::SendMessageA(hCombo, WM_SETREDRAW, TRUE, 0);
}

void TFindPBDialog::SelectPage(int nId, const char* pName)
{
    // A name that is the beginning of another must not select the other,
    // and an empty one selects nothing.
    const HWND hCombo = ::GetDlgItem(HWindow, nId);
    LRESULT index = CB_ERR;
    if (pName[0] != '\0') {
        const LPARAM text = reinterpret_cast<LPARAM>(pName);
        index = ::SendMessageA(hCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
        if (index == CB_ERR)
            index = ::SendMessageA(hCombo, CB_FINDSTRING, static_cast<WPARAM>(-1), text);
    }
    ::SendMessageA(hCombo, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(index), 0);
}

void TFindPBDialog::CmPickVariable()
{
    const ZelHandleType hChosen = ZelSelectVariable(nullptr, -1, -1, -1, HWindow);
    // A handle of 0 means that nothing was chosen, and the field keeps its text.
    if (hChosen == 0)
        return;
    const ZelVariableInfo* pInfo = ZelGetVariableInfo(hChosen);
    if (pInfo == nullptr || pInfo->Text == nullptr)
        return;
    // The name is stored and shown, but no search runs until the user asks for one.
    CopyText(m_info.VariableName, sizeof m_info.VariableName, pInfo->Text);
    ::SetDlgItemTextA(HWindow, IDC_FIND_VARIABLE, m_info.VariableName);
}

void TFindPBDialog::CmPickVoiceSentence()
{
    const ZelHandleType hChosen = ZelPickVoiceSentence(this, "");
    if (hChosen == 0)
        return;
    CopyText(m_info.VSentenceName, sizeof m_info.VSentenceName, ZelGetSymbolName(hChosen));
    ::SetDlgItemTextA(HWindow, IDC_FIND_VSENTENCE, m_info.VSentenceName);
}

void TFindPBDialog::ShowFoundBlock()
{
    if (!PageWindowOrClose())
        return;
    const HWND hList = ::GetDlgItem(HWindow, IDC_FIND_RESULTS);
    const LRESULT index = ::SendMessageA(hList, LB_GETCURSEL, 0, 0);
    m_selected[0] = '\0';
    // The length leaves out the terminator, so it must be below the buffer's size. A line that is
    // too long, or no line at all, leaves m_selected empty and ends the method.
    if (index != LB_ERR && ::SendMessageA(hList, LB_GETTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof m_selected))
        ::SendMessageA(hList, LB_GETTEXT, index, reinterpret_cast<LPARAM>(m_selected));
    if (m_selected[0] == '\0')
        return;
    char target[FIND_TEXT_SIZE] = {};
    if (::IsDlgButtonChecked(HWindow, IDC_FIND_ONEPAGE) == BST_CHECKED) {
        char page[FIND_NAME_SIZE] = {};
        ::GetDlgItemTextA(HWindow, IDC_FIND_PAGE, page, sizeof page);
        // On one page the list shows Menu1, and the page Main makes it Main$Menu1 again; with all
        // pages the line already holds the full name.
        std::snprintf(target, sizeof target, "%s$%s", page, m_selected);
    } else {
        CopyText(target, sizeof target, m_selected);
    }
    m_host.ShowBlock(target);
}

// Keeps one dialog object in info and makes its window again when needed. There are three cases:
// no object yet, a window that is open and gets the focus, and an object whose window was closed.
void ShowFindDialog(TWindow& frame, FindPBHost& host, TPBSearchInfo& info, Program* pProgram)
{
    TFindPBDialog* pDialog = info.pFindDialog;
    if (pDialog == nullptr) {
        info.pFindDialog = new TFindPBDialog(&frame, host, info, pProgram);
        if (info.pFindDialog->Create())
            info.pFindDialog->Show(SW_SHOW);
        // TransferData fills the results as the window is made, so the first opening needs no
        // further search.
        return;
    }
    if (pDialog->GetHandle() != nullptr) {
        ::SetFocus(pDialog->GetHandle());
    } else {
        // The program of the last window may be gone, and a new one may
        // stand at its address: the new window is made for this one.
        pDialog->SetProgram(pProgram);
        if (pDialog->Create())
            pDialog->Show(SW_SHOW);
    }
    // A failed Create leaves no handle, and CmSearch needs the controls.
    if (pDialog->GetHandle() != nullptr)
        pDialog->CmSearch();
}

// Searches again in an open dialog and does nothing without one. CmSearch closes the dialog if no
// page window is active.
void RefreshFindDialog(TPBSearchInfo& info)
{
    if (info.pFindDialog != nullptr && info.pFindDialog->GetHandle() != nullptr)
        info.pFindDialog->CmSearch();
}

// Brings the caption and the dialog's program in line with the active page window, without a new
// search.
void RetitleFindDialog(TPBSearchInfo& info)
{
    if (info.pFindDialog != nullptr && info.pFindDialog->GetHandle() != nullptr)
        info.pFindDialog->UpdateCaption();
}
