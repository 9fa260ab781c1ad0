// The SuperBlock and Verification Block page dialogs.
#include "dialogs/pages.h"

#include <bwcc/bwcc.h>
#include <owl/listimp.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "canvas/canvasshell.h"
#include "controls/qvitmsrv.h"
#include "dialogs/pagesids.h"
#include "editor/clipprog.h"
#include "editor/editorshell.h"
#include "editor/mdiedit.h"
#include "editor/mdipalette.h"
#include "objects/page.h"
#include "objects/pblock.h"
#include "objects/program.h"
#include "objects/uishell.h"
#include "qvmsgbox.h"
#include "zelapi.h"

namespace {

// The page kind is compared with this value alone: whatever differs from it gets the Verification
// Block captions, prompts and one-column lines.
constexpr int kSuperBlock = 1;
// The update code that takes an object's displays away; on a page, its
// windows close.
constexpr int kUpdateRemove = 3;

// The edit's text, at most 15 characters, into a 16-byte buffer.
void ReadName(TEdit& edit, char* pBuffer)
{
    // The array is zeroed and copied whole, so all 16 bytes of the target are written even for a
    // short name. A smaller target would be overrun.
    char typed[NAMEPAGE_NAME_LIMIT + 1] = {};
    edit.GetText(typed, sizeof typed);
    std::memcpy(pBuffer, typed, sizeof typed);
}

// Whether a block of the program calls the page. The model counts only a
// library's callers as a page's uses; a SuperBlock call left on a deleted
// page would call nothing.
bool IsPageCalled(Program& program, const Page& page)
{
    // The page itself is among the pages searched, so a page that calls itself counts as called.
    // The names are compared with case.
    bool bCalled = false;
    ForEachIn<Page>(program.GetPages(), [&](Page& on) {
        ForEachIn<PowerBlock>(on.GetBlocks(), [&](PowerBlock& block) {
            if (block.GetType() == PBT_PAGE_LINK && block.GetCustomName() != nullptr &&
                std::strcmp(block.GetCustomName(), page.GetName()) == 0)
                bCalled = true;
        });
    });
    return bCalled;
}

}  // namespace

// The kind decides the layout. A SuperBlock's name is padded or cut to 16 characters before the
// tab, so "Pump" becomes "Pump", 12 spaces, a tab and "Internal" or "Export". The longest such
// line is 16 + 1 + 8 = 25 characters, well within the buffer.
std::string FormatPageLine(Page& page)
{
    char line[64];
    if (page.GetKind() == kSuperBlock) {
        // A page without a program cannot be asked for its type and is shown as "Internal".
        const Program* pProgram = page.getProgram();
        const bool bExported =
            pProgram != nullptr && ZelGetPageType(pProgram->GetHandle(), page.GetName()) == 1;
        std::snprintf(line, sizeof line, "%-16.16s\t%s", page.GetName(), bExported ? "Export" : "Internal");
        return line;
    }
    return page.GetName();
}

// An existing window is looked for first, so that showing a page twice does not open a second
// window on it.
void ShowPageWindow(ShellServices& shell, Page* pPage)
{
    if (TWindow* pWindow = shell.Get<PageWindowServices>().FindPageWindow(pPage))
        shell.Get<PageWindowServices>().ActivatePageWindow(pWindow);
    else
        shell.Get<PageWindowServices>().OpenPageWindow(pPage);
}

// ---- the name of a new page ----

TNamePageDialog::TNamePageDialog(TWindow* parent, char* pName, int nKind)
    : TBaseDialog(parent, IDD_NAMEPAGE),
      m_pEdit(new TEdit(this, IDC_NAMEPAGE_NAME, NAMEPAGE_NAME_LIMIT + 1)),
      m_pPrompt(new TStatic(this, IDC_NAMEPAGE_PROMPT, NAMEPAGE_PROMPT_LIMIT + 1)),
      m_pName(pName),
      m_nKind(nKind)
{
    // Both controls are left out of OWL's automatic transfer, because TransferData below moves the
    // text itself and the base transfer has no buffer for them.
    m_pEdit->DisableTransfer();
    m_pPrompt->DisableTransfer();
}

void TNamePageDialog::TransferData(TTransferDirection direction)
{
    if (m_pName == nullptr)
        return;
    if (direction == tdSetData) {
        char shown[NAMEPAGE_NAME_LIMIT + 1] = {};
        // At most 15 characters go into 16 zeroed bytes, so the text stays terminated even when
        // the caller's name is longer.
        std::strncpy(shown, m_pName, NAMEPAGE_NAME_LIMIT);
        m_pEdit->SetText(shown);
        const bool bSuper = m_nKind == kSuperBlock;
        m_pPrompt->SetText(bSuper ? "Enter new SuperBlock name:" : "Enter new Verification Block name:");
        SetCaption(bSuper ? "Add New SuperBlock" : "Add New Verification Block");
        CenterDialog(HWindow);
    } else if (direction == tdGetData) {
        ReadName(*m_pEdit, m_pName);
    }
}

// ---- a page's new name ----

TRenamePageDialog::TRenamePageDialog(TWindow* parent, char* pCurrentName, const char* pCaption, char* pNewName)
    : TNamePageDialog(parent, pCurrentName, 0), m_pCaption(pCaption), m_pNewName(pNewName)
{
}

// The empty TransferData of this class means that the base set-up writes neither the current name
// nor a prompt or caption of its own. The caption is set after it, once the window exists.
void TRenamePageDialog::SetupWindow()
{
    TNamePageDialog::SetupWindow();
    if (m_pCaption != nullptr && m_pCaption[0] != '\0')
        SetCaption(m_pCaption);
    SetHelpTopic("Rename");
}

bool TRenamePageDialog::CanClose()
{
    char name[NAMEPAGE_NAME_LIMIT + 1] = {};
    // The new name is handed over before it is checked, so the caller's buffer can hold a refused
    // name. CmRename uses it only when the dialog has ended with IDOK.
    ReadName(*m_pEdit, name);
    if (m_pNewName != nullptr)
        std::memcpy(m_pNewName, name, sizeof name);
    if (ZelIsNameInUse(name) != 0) {
        UIMessageBoxWnd(this, "A Symbol with this name already exists.", nullptr, MB_OK | MB_ICONHAND);
        return false;
    }
    return true;
}

// ---- the page to show ----

DEFINE_RESPONSE_TABLE1(TViewPagesDialog, TBaseDialog)
    EV_LBN_DBLCLK(IDC_VIEWPAGES_LIST, LbnDblClk),
END_RESPONSE_TABLE;

// The result pointer is written in TransferData on acceptance and is not touched here, so a caller
// that sees a cancel must not rely on it.
TViewPagesDialog::TViewPagesDialog(TWindow* parent, Program& program, Page** ppResult, int nKind)
    : TBaseDialog(parent, IDD_VIEWPAGES),
      m_program(program),
      m_ppResult(ppResult),
      m_nKind(nKind),
      m_pList(new TListBox(this, IDC_VIEWPAGES_LIST))
{
    m_pList->DisableTransfer();
    const char* pTitle = nKind == kSuperBlock ? "View SuperBlock" : "View Verification Block";
    SetCaption(pTitle);
    SetHelpTopic(pTitle);
}

namespace {

// Every page of the kind, one line each, with the page as item data.
void FillPageList(TListBox& list, Program& program, int nKind)
{
    ForEachIn<Page>(program.GetPages(), [&](Page& page) {
        if (page.GetKind() != nKind)
            return;
        // AddString returns the place the line really got, or a negative value on failure. The
        // page must be attached at that index, not at a running count, or a sorted list would pair
        // lines with the wrong pages.
        const int index = list.AddString(FormatPageLine(page).c_str());
        if (index >= 0)
            list.SetItemData(index, reinterpret_cast<LPARAM>(&page));
    });
}

}  // namespace

void TViewPagesDialog::TransferData(TTransferDirection direction)
{
    if (direction == tdSetData) {
        FillPageList(*m_pList, m_program, m_nKind);
    } else if (direction == tdGetData && m_ppResult != nullptr) {
        // On OK, CanClose has already insisted on a chosen line; the null covers a transfer made
        // without one.
        const int index = m_pList->GetSelIndex();
        *m_ppResult = index >= 0 ? reinterpret_cast<Page*>(m_pList->GetItemData(index)) : nullptr;
    }
}

bool TViewPagesDialog::CanClose()
{
    if (m_pList->GetSelIndex() >= 0)
        return true;
    UIMessageBoxResWnd(this, IDS_PAGE_SELECT_VIEW, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void TViewPagesDialog::LbnDblClk()
{
    // Going through CmOk runs CanClose and the transfer that stores the chosen page, which
    // destroying the window directly would skip.
    CmOk();
}

// ---- the pages of one kind ----

DEFINE_RESPONSE_TABLE1(TDefinePagesDialog, TBaseDialog)
    EV_LBN_DBLCLK(IDC_DEFINEPAGES_LIST, DblClk),
    EV_LBN_SELCHANGE(IDC_DEFINEPAGES_LIST, SelChanged),
    EV_COMMAND(IDC_DEFINEPAGES_ADD, CmAdd),
    EV_COMMAND(IDC_DEFINEPAGES_EDIT, CmEdit),
    EV_COMMAND(IDC_DEFINEPAGES_DELETE, CmDelete),
    EV_COMMAND(IDC_DEFINEPAGES_RENAME, CmRename),
    EV_COMMAND(IDC_DEFINEPAGES_COPY, CmCopy),
    EV_COMMAND(IDC_DEFINEPAGES_PASTE, CmPaste),
    EV_COMMAND(IDC_DEFINEPAGES_EXPORT, CmExport),
END_RESPONSE_TABLE;

TDefinePagesDialog::TDefinePagesDialog(TWindow* parent, Program& program, int nKind)
    : TBaseDialog(parent, IDD_DEFINEPAGES),
      m_program(program),
      m_nKind(nKind),
      m_pList(new TListBox(this, IDC_DEFINEPAGES_LIST)),
      m_pTitle(new TStatic(this, IDC_DEFINEPAGES_TITLE)),
      m_pExport(new TCheckBox(this, IDC_DEFINEPAGES_EXPORT))
{
    m_pList->DisableTransfer();
    m_pTitle->DisableTransfer();
    m_pExport->DisableTransfer();
    const char* pTitle = nKind == kSuperBlock ? "Define SuperBlocks" : "Define Verification Blocks";
    SetCaption(pTitle);
    SetHelpTopic(pTitle);
}

// Only the way in is handled: the buttons act at once, so nothing is left to collect at the end.
// The export box starts disabled because no line is chosen yet, and is hidden altogether for
// Verification Blocks, which have no export state.
void TDefinePagesDialog::TransferData(TTransferDirection direction)
{
    if (direction != tdSetData)
        return;
    ::EnableWindow(m_pExport->GetHandle(), FALSE);
    if (m_nKind == kSuperBlock) {
        m_pTitle->SetText("Available SuperBlocks");
    } else {
        m_pTitle->SetText("Available Verification Blocks");
        ::ShowWindow(m_pExport->GetHandle(), SW_HIDE);
    }
    FillList();
}

void TDefinePagesDialog::FillList()
{
    // Clearing also drops the selection and the page pointers held as item data, so an index taken
    // before this call is no longer valid.
    m_pList->ClearList();
    FillPageList(*m_pList, m_program, m_nKind);
}

Page* TDefinePagesDialog::Selected(int* pIndex) const
{
    // The index is stored even when it is negative, so a caller that passes one gets -1 along with
    // the null page.
    const int index = m_pList->GetSelIndex();
    if (pIndex != nullptr)
        *pIndex = index;
    return index >= 0 ? reinterpret_cast<Page*>(m_pList->GetItemData(index)) : nullptr;
}

Page* TDefinePagesDialog::SelectedOrTell(UINT nMessage, int* pIndex)
{
    Page* pPage = Selected(pIndex);
    if (pPage == nullptr)
        UIMessageBoxResWnd(this, nMessage, nullptr, MB_OK | MB_ICONHAND);
    return pPage;
}

// The list has no call to change a line's text, so it is deleted and inserted again. InsertString
// keeps the given position even in a sorted list, and the new line starts without item data, so
// the page has to be attached again before the line is selected.
void TDefinePagesDialog::ReplaceLine(int nIndex, Page& page)
{
    m_pList->DeleteString(nIndex);
    const int index = m_pList->InsertString(FormatPageLine(page).c_str(), nIndex);
    if (index < 0)
        return;
    m_pList->SetItemData(index, reinterpret_cast<LPARAM>(&page));
    m_pList->SetSelIndex(index);
}

Page* TDefinePagesDialog::ActivePage() const
{
    // The checked cast gives null both when there is no active window and when that window is of
    // another class, so callers have a single case to test.
    auto* pWindow = dynamic_cast<EditMDI*>(m_program.Shell().Get<ProgramWindowServices>().GetActivePageWindow());
    return pWindow != nullptr ? pWindow->GetPage() : nullptr;
}

bool TDefinePagesDialog::ParentIsFrame() const
{
    return Parent != nullptr && Parent->GetHandle() == m_program.Shell().Get<HelperShellServices>().GetFrameWindow();
}

void TDefinePagesDialog::ClearExport()
{
    // Setting a list selection from code sends no LBN_SELCHANGE, so SelChanged does not run by
    // itself after a rename or delete; the box is reset by hand.
    m_pExport->Uncheck();
    ::EnableWindow(m_pExport->GetHandle(), FALSE);
}

void TDefinePagesDialog::SelChanged()
{
    // The box follows the chosen line: disabled without one, and for a SuperBlock enabled and
    // checked when the model gives page type 1, the same test that FormatPageLine uses for
    // "Export".
    Page* pPage = Selected();
    if (pPage == nullptr) {
        ::EnableWindow(m_pExport->GetHandle(), FALSE);
        return;
    }
    if (pPage->GetKind() != kSuperBlock)
        return;
    ::EnableWindow(m_pExport->GetHandle(), TRUE);
    m_pExport->SetCheck(ZelGetPageType(m_program.GetHandle(), pPage->GetName()) == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// The command is posted, not called, so the list finishes handling the double click before CmEdit
// closes the dialog and destroys the list.
void TDefinePagesDialog::DblClk()
{
    if (Selected() != nullptr)
        ::PostMessageA(HWindow, WM_COMMAND, IDC_DEFINEPAGES_EDIT, 0);
}

void TDefinePagesDialog::CmExport()
{
    int index = -1;
    Page* pPage = Selected(&index);
    if (pPage == nullptr || pPage->GetKind() != kSuperBlock)
        return;
    m_program.Activate();
    // The box has already changed state when this runs, so its new state is what gets stored:
    // checked gives type 1, unchecked type 0.
    ZelSetPageType(m_program.GetHandle(), pPage->GetName(), m_pExport->GetCheck() == BST_CHECKED ? 1 : 0);
    m_bChanged = true;
    // The line's text contains the export state, so it is rebuilt: "Internal" becomes "Export"
    // after a check.
    ReplaceLine(index, *pPage);
}

// Asks for a name until the model accepts a page under it or the user cancels, then adds the page
// with its begin blocks to the program and the list. The page that was active at the start is made
// active again on each way out.
void TDefinePagesDialog::CmAdd()
{
    Page* pRemembered = ActivePage();
    auto restore = [pRemembered] {
        if (pRemembered != nullptr)
            pRemembered->Activate();
    };
    char name[NAMEPAGE_NAME_LIMIT + 1];
    Page* pPage = nullptr;
    // Each round starts with an empty field. A null pPage means that no page has been accepted so
    // far; the loop is left with a valid one or through a return.
    while (pPage == nullptr) {
        name[0] = '\0';
        TNamePageDialog dialog(this, name, m_nKind);
        if (dialog.Execute() != IDOK) {
            restore();
            return;
        }
        m_program.Activate();
        pPage = new (std::nothrow) Page(&m_program, name, m_nKind, 0);
        if (pPage == nullptr) {
            UIMessageBoxResWnd(this, IDS_PAGE_NO_MEMORY, nullptr, MB_OK | MB_ICONHAND);
            restore();
            return;
        }
        // The model refused the name and has said why: ask again.
        if (pPage->GetHandle() == 0) {
            // The refused page has not been added to the program, so it is deleted here directly.
            // After AddPage below, a page is taken out through RemovePage instead.
            delete pPage;
            pPage = nullptr;
        }
    }
    m_program.AddPage(pPage);
    m_bChanged = true;
    // A page without its begin blocks is not kept. The former page is activated before the new one
    // is removed, so the removed page is not left as the active one.
    if (pPage->AddBeginBlocks(m_nKind) == 0) {
        restore();
        m_program.RemovePage(pPage);
        return;
    }
    const int index = m_pList->AddString(FormatPageLine(*pPage).c_str());
    if (index >= 0) {
        m_pList->SetItemData(index, reinterpret_cast<LPARAM>(pPage));
        m_pList->SetSelIndex(index);
    }
    // Selecting the new line from code does not trigger SelChanged, so the box is set here:
    // unchecked and ready for use. For a Verification Block it stays hidden.
    m_pExport->Uncheck();
    ::EnableWindow(m_pExport->GetHandle(), TRUE);
    restore();
}

void TDefinePagesDialog::TellPageKept(Page& page)
{
    UIMessageBoxWnd(this, "The window of %s could not be closed; the page is kept.", nullptr, MB_OK | MB_ICONHAND,
                    page.GetName());
}

// Refuses a page still in use, asks the user, closes the page's windows and only then removes the
// page. The page is kept if any step before the removal fails, since a window left open would go
// on showing a page that the program no longer has.
void TDefinePagesDialog::CmDelete()
{
    int index = -1;
    Page* pPage = SelectedOrTell(IDS_PAGE_SELECT_DELETE, &index);
    if (pPage == nullptr)
        return;
    // Both tests are needed: the first asks the model, the second searches the program's own
    // blocks for calls by name.
    if (ZelPageInUse(pPage->GetHandle()) != 0 || IsPageCalled(m_program, *pPage)) {
        UIMessageBoxResWnd(this, IDS_PAGE_IN_USE, nullptr, MB_OK | MB_ICONHAND);
        return;
    }
    char question[160];
    std::snprintf(question, sizeof question, "Are you sure you want to delete %s?", pPage->GetName());
    // No and Cancel mean the same here: only an explicit Yes goes on.
    if (BWCCMessageBox(HWindow, question, "Warning", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;

    // The page's windows close through their own path. When they are all the
    // program's windows, "Main" gets one first: the last window to close
    // would take the program with it.
    ShellServices& shell = m_program.Shell();
    // A page without a window skips this whole step, as closing nothing cannot end the program.
    if (shell.Get<PageWindowServices>().FindPageWindow(pPage) != nullptr) {
        bool bOtherWindow = false;
        ForEachIn<Page>(m_program.GetPages(), [&](Page& other) {
            if (&other != pPage && shell.Get<PageWindowServices>().FindPageWindow(&other) != nullptr)
                bOtherWindow = true;
        });
        Page* pMain = m_program.FindPage("Main");
        if (!bOtherWindow && pMain != nullptr)
            shell.Get<PageWindowServices>().OpenPageWindow(pMain);
        // If "Main" still has no window after the attempt, the delete stops here, before any
        // window of the page has been told to close.
        if (!bOtherWindow && shell.Get<PageWindowServices>().FindPageWindow(pMain) == nullptr) {
            TellPageKept(*pPage);
            return;
        }
    }
    shell.Get<UpdateServices>().BroadcastUpdate(pPage, kUpdateRemove, 0);
    // A window may not have closed after the broadcast, so the result is looked up again instead
    // of being assumed.
    if (shell.Get<PageWindowServices>().FindPageWindow(pPage) != nullptr) {
        TellPageKept(*pPage);
        return;
    }
    m_program.RemovePage(pPage);
    m_bChanged = true;
    // The line still carries the removed page as item data, so it goes before anything can read it
    // through Selected. The index is still right because the list has not changed since it was
    // taken.
    m_pList->DeleteString(index);
    ClearExport();
}

// Takes a new name, lets the model decide on it, and only then carries it over to the calling
// blocks, the page object, the list line and the window titles. Each of these holds the name for
// itself, so leaving one out would make them disagree.
void TDefinePagesDialog::CmRename()
{
    int index = -1;
    Page* pPage = SelectedOrTell(IDS_PAGE_SELECT_RENAME, &index);
    if (pPage == nullptr)
        return;
    char current[128] = {};
    // A copy is taken because the old name is still needed for the callers after the model has
    // been renamed.
    std::strncpy(current, pPage->GetName(), sizeof current - 1);
    char caption[160];
    std::snprintf(caption, sizeof caption, "Renaming %s.", current);
    char newName[NAMEPAGE_NAME_LIMIT + 1] = {};
    m_program.Activate();
    TRenamePageDialog dialog(this, current, caption, newName);
    if (dialog.Execute() != IDOK)
        return;

    m_program.Activate();
    ZelRenamePage(pPage->GetHandle(), newName, m_nKind, 0);
    // The model may refuse the name (it has said why); then the page, its
    // callers and the windows keep the old one.
    const char* pTaken = ZelGetSymbolName(pPage->GetHandle());
    if (pTaken == nullptr || std::strcmp(pTaken, newName) != 0)
        return;
    m_bChanged = true;
    NamePair names(current, newName);
    // Blocks refer to a page by its name, so each page is visited with the old and new names.
    // Calls left with the old one would no longer match the page, and IsPageCalled would miss
    // them.
    m_program.ForEachPage(RenamePageLinksOnPage, &names);
    pPage->SetName(newName);
    ReplaceLine(index, *pPage);
    ClearExport();
    m_program.Shell().Get<UpdateServices>().UpdateWindowTitles();
}

void TDefinePagesDialog::CmEdit()
{
    Page* pPage = SelectedOrTell(IDS_PAGE_SELECT_EDIT);
    if (pPage == nullptr)
        return;
    // The page's window is shown first; CmOk then ends this dialog, which CanClose does not hold
    // back.
    ShowPageWindow(m_program.Shell(), pPage);
    CmOk();
}

void TDefinePagesDialog::CmCopy()
{
    Page* pPage = Selected();
    if (pPage == nullptr) {
        UIMessageBoxWnd(this, "Please select a block to copy.", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The cast is unchecked: the service must return a ClipboardProgram or null.
    auto* pClip = static_cast<ClipboardProgram*>(m_program.Shell().Get<ProgramWindowServices>().GetClipboardProgram());
    Page* pCommandPage = ActivePage();
    if (!ParentIsFrame() || pClip == nullptr || pCommandPage == nullptr)
        return;
    // The clipboard is emptied only after the frame, the clipboard and the active page have been
    // found, so a copy that cannot start leaves the earlier contents alone.
    pClip->Empty();
    // CmPaste accepts the clipboard only with this same kind and with a copied page set.
    pClip->SetClipKind(2);
    // Named before the copy, the source becomes the clipboard's own copy of
    // the page, which outlives a delete of the page itself.
    pClip->SetCopiedPage(pPage);
    pClip->CopyPage(pPage, pCommandPage);
    pClip->CopyGotos(pCommandPage);
    ZelPageToCopy(pPage->GetName(), 0);
}

// Settles name conflicts first, then checks that the page's final name is free, and only then
// pastes. The paste set-up is switched on with 1 and must be switched off with 0 on every return
// after that, as each branch below does.
void TDefinePagesDialog::CmPaste()
{
    auto* pClip = static_cast<ClipboardProgram*>(m_program.Shell().Get<ProgramWindowServices>().GetClipboardProgram());
    if (pClip == nullptr || pClip->GetClipKind() != 2 || pClip->GetCopiedPage() == nullptr || ZelCanIPaste(1) == 0) {
        UIMessageBoxWnd(this, "You must first select a superblock or verification block to copy.", nullptr,
                        MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    auto* pWindow = dynamic_cast<EditMDI*>(m_program.Shell().Get<ProgramWindowServices>().GetActivePageWindow());
    if (!ParentIsFrame() || pWindow == nullptr || pWindow->GetPage() == nullptr)
        return;
    // A page the application has already is never changed by a paste; nor
    // does a page take the name of another symbol: a name in use is asked
    // about, as a block's is.
    Program& into = *pWindow->GetPage()->getProgram();
    // The Zel calls that follow are not handed a program or page, so the target of the paste is
    // made active before them.
    into.Activate();
    pWindow->GetPage()->Activate();
    ZelSetupPasteSuperVerBlock(1);
    TIListImp<TClipInfo> conflicts;
    const int nConflicts = ZelGetAllNameConflicts(&conflicts);
    ClipServices* pSession = m_program.Shell().Find<ClipServices>();
    // A resolver is made only when there are conflicts and the session service exists. Conflicts
    // without a resolver, or any result but 1 from it, abandon the paste.
    std::unique_ptr<QvConflictResolver> pResolver(nConflicts > 0 && pSession != nullptr ? pSession->MakeConflictResolver()
                                                                                        : nullptr);
    if (nConflicts > 0 && (pResolver == nullptr || pResolver->Resolve() != 1)) {
        ZelSetupPasteSuperVerBlock(0);
        ::SetFocus(HWindow);
        return;
    }
    // The resolver may have run in between, so the target is made active again before the names
    // are looked up and pasted.
    into.Activate();
    pWindow->GetPage()->Activate();
    char name[128] = {};
    ZelWhatIsNewName(pClip->GetCopiedPage()->GetName(), name, sizeof name);
    // An empty answer means that the page got no new name, so its own is used. With "Pump" renamed
    // to "Pump2" the check below looks for "Pump2"; without a rename it looks for "Pump".
    if (name[0] == '\0')
        lstrcpynA(name, pClip->GetCopiedPage()->GetName(), sizeof name);
    // The name must be free in three places: among the program's pages, among the symbols and
    // among the PowerBlocks.
    if (into.FindPage(name) != nullptr || ZelFindSymbol(name) != 0 || ZelFindPowerBlock(name, 1, 0) != 0) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "The application already has a page or a PowerBlock called %s: the page was not pasted.", name);
        UIMessageBoxWnd(this, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
        ZelSetupPasteSuperVerBlock(0);
        return;
    }
    // The flag is remembered so that a failed paste, shown by a nonzero result, can clear a mark
    // that it made itself. A program that was modified before keeps its mark, or its unsaved
    // changes would look saved.
    const bool bWasModified = into.IsModified();
    if (pClip->Paste(pWindow->GetPage(), nullptr, 1) != 0) {
        ZelSetupPasteSuperVerBlock(0);
        if (!bWasModified && into.IsModified())
            into.ClearModified();
        ::SetFocus(HWindow);
        return;
    }
    m_bChanged = true;
    // The palette's SuperBlock and Verification Block groups show the new
    // pages once it is bound again.
    if (auto* pPalette = dynamic_cast<PaletteMDI*>(m_program.Shell().Get<PaletteWindowServices>().GetPaletteWindow())) {
        pPalette->SetProgram(nullptr);
        pPalette->SetProgram(pWindow->GetProgram());
    }
    ZelSetupPasteSuperVerBlock(0);
    ::SetFocus(HWindow);
    // The list is built anew from the program's pages instead of getting one added line, so
    // whatever pages the paste brought in appear. No line is selected afterwards.
    FillList();
}
