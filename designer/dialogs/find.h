// The modeless Find dialog: the blocks of the current program that match a
// name pattern, a kind of search and a scope, listed so that the user can go
// to one. Its settings live in one search state that the frame keeps for its
// whole life, so the dialog opens again with the last search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/basedlg.h"

class Program;
class TFindPBDialog;

// What the Find dialog asks of the frame that owns it.
class FindPBHost {
public:
    virtual ~FindPBHost() = default;
    // The program of the frame's active MDI child when that is a page
    // window (the model's current program then), else null.
    virtual Program* GetActivePageProgram() = 0;
    // The program's file name, which the caption shows.
    virtual const char* GetProgramFileName(Program* pProgram) = 0;
    // The frame's message 2027 that shows and selects the block ("page$name",
    // or a bare name for the page "Main").
    virtual void ShowBlock(const char* pName) = 0;
};

enum {
    FIND_MAX_PAGES = 250,
    FIND_HISTORY = 10,
    FIND_TEXT_SIZE = 128,  // a search text: 127 characters
    FIND_NAME_SIZE = 40,   // the names of the state: 39 characters
};

// The search modes.
enum {
    FIND_ALL = 0,
    FIND_INCOMPLETE = 1,
    FIND_CALLING = 2,
    FIND_OFTYPE = 3,
    FIND_USESVAR = 4,
    FIND_USESVS = 5,
};

// The Find dialog's settings, kept between its uses.
struct TPBSearchInfo {
    // The page names of the last search, as the model gave them; valid
    // only while that search runs.
    const char* PageNames[FIND_MAX_PAGES] = {};
    int32_t BlockTypeIndex = -1;  // catalogue index of the type search, -1 none
    char Pattern[FIND_TEXT_SIZE] = "*";
    char History[FIND_HISTORY][FIND_TEXT_SIZE] = {};  // newest first
    char VariableName[FIND_NAME_SIZE] = {};
    char VSentenceName[FIND_NAME_SIZE] = {};
    char ScopePageName[FIND_NAME_SIZE] = "Main";
    char CalledSBName[FIND_NAME_SIZE] = {};
    int16_t SearchMode = FIND_ALL;
    int16_t Scope = 0;  // 0 all pages, 1 the scope page
    int16_t PageCount = 0;
    int16_t HistoryCount = 0;
    int16_t BlockCount = 0;  // blocks that the last search examined
    // Made by the first Find and kept; its window comes and goes.
    TFindPBDialog* pFindDialog = nullptr;
};

// Whether the block's symbol name (the part after its first "$") matches the
// pattern: a prefix, then at most one "*" followed by a suffix, or by a
// middle and a closing "*". Letters compare without case; "?" and a further
// "*" are ordinary characters.
bool MatchBlockName(const char* pPattern, const char* pSymbolName);

// Puts the text at the top of the history unless an equal text is there;
// true when it was added.
bool AddHistory(TPBSearchInfo& info, const char* pText);

class TFindPBDialog : public TBaseDialog {
public:
    TFindPBDialog(TWindow* parent, FindPBHost& host, TPBSearchInfo& info, Program* pProgram);

    bool EvInitDialog(HWND hWndFocus) override;
    void TransferData(TTransferDirection direction) override;

    // The search: on the active page window's program, with the settings of
    // the controls; without a page window the dialog beeps and closes.
    void CmSearch();
    void ReadSearchFor();
    void ReadScope();
    // The list and the two page combos made anew from the model.
    void FillResults();
    void CmPickVariable();
    void CmPickVoiceSentence();
    // The block of the selected line shown by the frame.
    void ShowFoundBlock();
    // The active page window's program taken and shown in the caption.
    void UpdateCaption();
    // The program that a new window of the dialog is made for.
    void SetProgram(Program* pProgram);

    Program* GetProgram() const { return m_pProgram; }
    const char* GetSelectedResult() const { return m_selected; }

private:
    // Checks the active page window; false after the beep and the close.
    bool PageWindowOrClose();
    void SetCaptionFor(Program* pProgram);
    void CmSearchForClicked();
    void CmScopeClicked();
    void EnVariableChange();
    void EnVSentenceChange();
    // The search-for controls enabled by the mode.
    void EnableModeControls();
    // A page combo filled from the search state's page names.
    void FillPageCombo(int nId, bool bWithMain);
    // The entry of the name, or else the first that begins with it.
    void SelectPage(int nId, const char* pName);

    FindPBHost& m_host;
    TPBSearchInfo& m_info;
    Program* m_pProgram;
    char m_selected[512] = {};
    std::vector<std::string> m_shownPages;  // in the page combos

    DECLARE_RESPONSE_TABLE(TFindPBDialog);
};

// The Find command: makes the dialog on first use, or shows it again, and
// searches.
void ShowFindDialog(TWindow& frame, FindPBHost& host, TPBSearchInfo& info, Program* pProgram);
// Searches again when the dialog is open.
void RefreshFindDialog(TPBSearchInfo& info);
// Takes the active page window's program into the open dialog's caption.
void RetitleFindDialog(TPBSearchInfo& info);
