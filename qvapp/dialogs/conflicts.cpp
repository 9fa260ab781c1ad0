// The clipboard's two dialogs: "Name Conflicts" and "Clipboard Contents".
#include "dialogs/conflicts.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstring>

#include "clipboard/cutpaste.h"
#include "dialogs/conflictids.h"
#include "dialogs/dlgsvc.h"
#include "model/app.h"
#include "model/define.h"
#include "model/dttype.h"
#include "model/page.h"
#include "model/state.h"

namespace {

// List tab stops in dialog units: the columns lie under their headings.
const int kConflictTabs[] = {154, 302};
// Two stops make three columns: name with type, dependence, and reference count.
const int kContentsTabs[] = {167, 233};

TZelClipboard* Clip() { return g_Model.pClipboard; }

// Finds a symbol of whatever type by name; a null program simply has none.
Symbol* FindAny(const char* name, TProgram* pProgram)
{
    if (pProgram == nullptr)
        return nullptr;
    // The page check is off only while this object lives, so the look-up is not held to the
    // current page.
    TProgram::DisableSymbolPageCheck off(pProgram);
    return FindSymbolOfTypes(name, AllTypesFilter(), pProgram);
}

// Types below SYMBOL_TREE_COUNT are built in and have fixed names; a higher value is the id of a
// structure type defined in the program.
std::string TypeText(const Symbol* p, TProgram* pProgram)
{
    if (p->Type < SYMBOL_TREE_COUNT)
        return GetTypeName(p->Type);
    const StructType* s = FindStructTypeById(p->Type, pProgram);
    return s != nullptr ? s->Name : "User Defined";
}

// Drops the page prefix: "P1$Total" gives "Total", and a name without a dollar comes back whole.
// The result points into the argument.
const char* AfterDollar(const char* name)
{
    const char* dollar = std::strchr(name, '$');
    return dollar != nullptr ? dollar + 1 : name;
}

}  // namespace

std::string ClipObjectText(TProgram* pProgram, const char* name)
{
    // A symbol is tried before a structure definition, so a name that is both is shown as the
    // symbol.
    if (Symbol* p = FindAny(name, pProgram))
        return std::string(p->Name) + "(" + TypeText(p, pProgram) + ")";
    if (pProgram != nullptr && FindStructTypeByName(name, pProgram) != nullptr)
        return std::string(name) + "(Structure Defn)";
    return std::string();
}

// ---- Name Conflicts ----

DEFINE_RESPONSE_TABLE1(TNameConflicts, TBaseDialog)
    EV_LBN_SELCHANGE(IDC_CONFLICT_LIST, ShowSelection),
    EV_BN_CLICKED(IDC_CONFLICT_DONT_COPY, ChooseDontCopy),
    EV_BN_CLICKED(IDC_CONFLICT_USE_EXISTING, ChooseUseExisting),
    EV_BN_CLICKED(IDC_CONFLICT_RENAME, ChooseRename),
END_RESPONSE_TABLE;

    TNameConflicts::TNameConflicts(TWindow* parent, TProgram* program, TModule* module, int mode, char* name, int size)
        : TBaseDialog(program, parent, "DIALOG_CONFLICTS", module),
          m_pProgram(program),
          m_nMode(mode),
          m_pCallerName(name),
          m_nCallerSize(size)
    {
        m_pList = new TListBox(this, IDC_CONFLICT_LIST);
        m_pNewName = new TEdit(this, IDC_CONFLICT_NEW_NAME, 31);
        m_pDontCopy = new TButton(this, IDC_CONFLICT_DONT_COPY);
        m_pUseExisting = new TButton(this, IDC_CONFLICT_USE_EXISTING);
        // Only mode 1 starts from a caller's name. It is copied, and the caller's buffer stays
        // untouched until CmOk.
        if (m_nMode == 1 && name != nullptr)
            lstrcpynA(m_szName, name, sizeof m_szName);
        SetDialogHelpId(this, "Name Conflicts");
}

TNameConflicts::~TNameConflicts()
{
    // Mode 0 lists the clipboard's own items; mode 1 its own one.
    m_Items.Flush();
}

// An item is resolved when one of the three answers is set. The Choose methods set one and clear
// the other two, and m_nUnresolved counts on this test being made before they do.
bool TNameConflicts::HasChoice(const TClipInfo* item)
{
    return item->DontCopy || item->UseExisting || item->NewName[0] != '\0';
}

bool TNameConflicts::EvInitDialog(HWND hWndFocus)
{
    TBaseDialog::EvInitDialog(hWndFocus);
    m_pList->SetTabStops(2, kConflictTabs);
    TZelClipboard* pClip = Clip();
    if (pClip != nullptr && m_nMode == 0) {
        m_nUnresolved = pClip->CollectNameConflicts(&m_Items, m_pProgram);
    } else if (pClip != nullptr && m_nMode == 1) {
        // In mode 1 the item is made for this list alone, so the list must delete it. In mode 0
        // the items belong to the clipboard, and owning them here would destroy its contents.
        m_Items.OwnsElements(true);
        pClip->AddConflictIfExists(&m_Items, m_pProgram, m_szName);
        m_nUnresolved = 1;
    }
    for (TIListIteratorImp<TClipInfo> i(m_Items); i; ++i) {
        const int index = m_pList->AddString(LineOf(i.Current()).c_str());
        // Each line carries its item's pointer, so a selection leads back to the item without
        // parsing the text.
        m_pList->SetItemData(index, reinterpret_cast<LPARAM>(i.Current()));
    }
    if (m_pList->GetCount() > 0) {
        m_pList->SetSelIndex(0);
        ShowSelection();
        m_pNewName->SetFocus();
        // False tells Windows that the focus has been set here; true would let it move the focus
        // to the default control.
        return false;
    }
    return true;
}

// Builds the clipboard's object, the program's object and the choice made, separated by tabs.
// NewName is blanked for the middle column and put back before the third is built, so the item is
// unchanged on return.
std::string TNameConflicts::LineOf(TClipInfo* item)
{
    TZelClipboard* pClip = Clip();
    TProgram* pClipProgram = pClip != nullptr ? pClip->GetClipProgram() : nullptr;
    std::string line = ClipObjectText(pClipProgram, item->Name);
    if (line.empty())
        line = item->Name;
    // The target's side is the object the name would take without a new name.
    char chosen[sizeof item->NewName];
    std::memcpy(chosen, item->NewName, sizeof chosen);
    item->NewName[0] = '\0';
    char name[128];
    if (pClip != nullptr)
        pClip->GetNewName(item->Name, name, sizeof name, m_pProgram);
    else
        lstrcpynA(name, item->Name, sizeof name);
    std::memcpy(item->NewName, chosen, sizeof chosen);
    line += "\t" + ClipObjectText(m_pProgram, name) + "\t";
    if (item->DontCopy) {
        line += "Don't Copy";
    } else if (item->UseExisting) {
        line += "Use Existing Symbol";
    } else if (item->NewName[0] == '\0') {
        line += "Unresolved Conflict";
    } else if (m_nMode == 0 && pClip != nullptr) {
        // With the choice back in place, this call gives the name the object will get at the
        // paste, where the call above gave the one in conflict.
        pClip->GetNewName(item->Name, name, sizeof name, m_pProgram);
        line += std::string("Rename object to ") + name;
    } else {
        line += std::string("Rename object to ") + m_szName;
    }
    return line;
}

TClipInfo* TNameConflicts::Selected(int* pIndex)
{
    const int index = m_pList->GetSelIndex();
    if (pIndex != nullptr)
        *pIndex = index;
    return index >= 0 ? reinterpret_cast<TClipInfo*>(m_pList->GetItemData(index)) : nullptr;
}

// Sets the buttons and the name field to suit the selected item. It runs on each selection change
// and is called directly after the code moves the selection itself.
void TNameConflicts::ShowSelection()
{
    m_pSelected = Selected(nullptr);
    TClipInfo* item = m_pSelected;
    if (item == nullptr)
        return;
    TZelClipboard* pClip = Clip();
    Symbol* pClipSymbol = pClip != nullptr ? FindAny(item->Name, pClip->GetClipProgram()) : nullptr;
    Symbol* pThere = FindAny(item->Name, m_pProgram);
    // Being a page on either side is enough to rule out using the existing object.
    const bool isPage = (pClipSymbol != nullptr && (pClipSymbol->Type == TYPE_PAGE || pClipSymbol->Type == TYPE_VERIFY_PAGE)) ||
                        (pThere != nullptr && (pThere->Type == TYPE_PAGE || pThere->Type == TYPE_VERIFY_PAGE));
    // The existing object can stand in for the copied one only if both are found and have the same
    // type.
    const bool sameType = pClipSymbol != nullptr && pThere != nullptr && pClipSymbol->Type == pThere->Type;
    ::EnableWindow(m_pUseExisting->HWindow, sameType && item->Dependent && !isPage);
    ::EnableWindow(m_pDontCopy->HWindow, !item->Dependent);
    // The field offers the name without its page prefix, because ChooseRename puts the current
    // page in front again where one is needed.
    if (!item->DontCopy && !item->UseExisting)
        m_pNewName->SetText(AfterDollar(item->NewName[0] != '\0' ? item->NewName : item->Name));
}

// A list box line cannot be changed in place, so it is deleted and inserted again, which also
// means setting its item pointer again.
void TNameConflicts::Rewrite(int index, TClipInfo* item)
{
    m_pList->DeleteString(index);
    m_pList->InsertString(LineOf(item).c_str(), index);
    m_pList->SetItemData(index, reinterpret_cast<LPARAM>(item));
    // The count includes the line just put back. Of three lines, rewriting index 1 selects 2,
    // while rewriting index 2 stays there.
    m_pList->SetSelIndex(index + 1 < m_pList->GetCount() ? index + 1 : index);
    ShowSelection();
}

void TNameConflicts::ChooseDontCopy()
{
    int index = -1;
    TClipInfo* item = Selected(&index);
    if (item == nullptr)
        return;
    // Only the first answer for an item lowers the count. With two open conflicts it drops to 1,
    // and changing that same answer later leaves it at 1.
    if (!HasChoice(item))
        --m_nUnresolved;
    item->DontCopy = 1;
    item->UseExisting = 0;
    item->NewName[0] = '\0';
    Rewrite(index, item);
    m_pList->SetFocus();
    TZelClipboard* pClip = Clip();
    // A page's choice also concerns the names that belong to the page, so it is handed to the
    // clipboard once the item holds its final state.
    if (pClip != nullptr && FindSymbol(item->Name, TYPE_PAGE, pClip->GetClipProgram()) != nullptr)
        pClip->ApplyPageRename(item);
}

void TNameConflicts::ChooseUseExisting()
{
    int index = -1;
    TClipInfo* item = Selected(&index);
    if (item == nullptr)
        return;
    // The count is lowered before the flags change, since afterwards HasChoice would be true for
    // every item.
    if (!HasChoice(item))
        --m_nUnresolved;
    item->UseExisting = 1;
    item->DontCopy = 0;
    // The existing object keeps its own name.
    item->NewName[0] = '\0';
    Rewrite(index, item);
    m_pList->SetFocus();
    TZelClipboard* pClip = Clip();
    if (pClip != nullptr && FindSymbol(item->Name, TYPE_PAGE, pClip->GetClipProgram()) != nullptr)
        pClip->ApplyPageRename(item);
}

// Takes the name typed for the selected item. All checks come before the first change, so a
// refused name leaves the item's earlier answer and the unresolved count as they were.
void TNameConflicts::ChooseRename()
{
    int index = -1;
    TClipInfo* item = Selected(&index);
    if (item == nullptr)
        return;
    char text[64] = "";
    m_pNewName->GetText(text, sizeof text);
    TZelClipboard* pClip = Clip();
    TProgram* pClipProgram = pClip != nullptr ? pClip->GetClipProgram() : nullptr;
    const bool isPage = pClipProgram != nullptr && (FindSymbol(item->Name, TYPE_PAGE, pClipProgram) != nullptr ||
                                                    FindSymbol(item->Name, TYPE_VERIFY_PAGE, pClipProgram) != nullptr);
    // A page's name is its own, whatever page is current; another item
    // lands on the current page.
    std::string name = text;
    // With "P1" as the current page, typing "Total" gives "P1$Total". On the main program or in
    // page paste mode the text is used as typed.
    if (!isPage && m_pProgram != nullptr && !m_pProgram->m_bOnMain && !m_pProgram->m_nPastePageMode &&
        m_pProgram->m_pszCurrentPage != nullptr)
        name = std::string(m_pProgram->m_pszCurrentPage) + "$" + text;
    const auto refuse = [this](const char* why) {
        MessageBoxA(HWindow, why, "Error", MB_OK | MB_ICONSTOP);
        m_pNewName->SetFocus();
    };
    if (isPage && !PageNameFits(name.c_str())) {
        refuse(PAGE_NAME_TOO_LONG_TEXT);
        return;
    }
    // A symbol's whole name holds 30 characters: a longer one could never
    // be given at the paste.
    if (name.size() >= sizeof item->NewName || text[0] == '\0' ||
        CheckNewSymbolName(name.c_str(), SYMBOL_NAME_SIZE - 2, '_', m_pProgram, nullptr) != 0 ||
        (isPage && (std::strchr(name.c_str(), '$') != nullptr ||
                    CheckSystemVariableName(name.c_str(), TYPE_PAGE, m_pProgram) != 0)) ||
        (pClip != nullptr && pClip->NameUsedInClipboard(name.c_str()))) {
        refuse("Name is in use or invalid!");
        return;
    }
    // Every name of the page's own takes the new page name: one that would
    // no longer fit could not be pasted.
    if (isPage) {
        // pClip needs no test here, because isPage is true only when a clipboard program was
        // found. The length checked is that of the longest name the page's own items would get,
        // not of the page name alone.
        const std::string longest = pClip->LongestOwnNameUnder(item->Name, name.c_str());
        if (longest.size() >= SYMBOL_NAME_SIZE) {
            refuse(PageLocalNameTooLongText(name.c_str(), longest.c_str()).c_str());
            return;
        }
    }
    if (!HasChoice(item))
        --m_nUnresolved;
    lstrcpynA(item->NewName, name.c_str(), sizeof item->NewName);
    // Mode 1 hands this copy to the caller in CmOk, and LineOf shows it in that mode.
    lstrcpynA(m_szName, name.c_str(), sizeof m_szName);
    item->DontCopy = 0;
    item->UseExisting = 0;
    Rewrite(index, item);
    m_pNewName->SetFocus();
    if (isPage)
        pClip->ApplyPageRename(item);
}

// The dialog cannot end with OK while an item has no answer. The caller's buffer is written only
// past that test, so Cancel leaves it alone.
void TNameConflicts::CmOk()
{
    if (m_nUnresolved > 0) {
        MessageBoxA(HWindow, "There are still unresolved conflicts.", "Warning!", MB_OK | MB_ICONSTOP);
        return;
    }
    // The copy is cut to the caller's size and ends with a null.
    if (m_nMode == 1 && m_pCallerName != nullptr && m_nCallerSize > 0)
        lstrcpynA(m_pCallerName, m_szName, m_nCallerSize);
    TBaseDialog::CmOk();
}

// ---- Clipboard Contents ----

TClipContents::TClipContents(TWindow* parent, TModule* module)
    : TBaseDialog(nullptr, parent, "DIALOG_CLIPBOARD", module)
{
    m_pList = new TListBox(this, IDC_CONFLICT_LIST);
}

void TClipContents::SetupWindow()
{
    TBaseDialog::SetupWindow();
    m_pList->SetTabStops(2, kContentsTabs);
    TZelClipboard* pClip = Clip();
    if (pClip == nullptr)
        return;
    TProgram* pClipProgram = pClip->GetClipProgram();
    // This walks the clipboard's own item list, while the type and count of each item come from
    // the hidden program.
    for (TIListIteratorImp<TClipInfo> i(pClip->Items()); i; ++i) {
        const TClipInfo* item = i.Current();
        Symbol* p = FindAny(item->Name, pClipProgram);
        // Symbols marked invisible are left out, so the list can be shorter than the item count.
        if (p != nullptr && p->Invisible)
            continue;
        // A structure definition is looked up only when no symbol has the name, in the same order
        // as ClipObjectText, so the count belongs to the object named in the line.
        const StructType* definition = p == nullptr ? FindStructTypeByName(item->Name, pClipProgram) : nullptr;
        const int references = p != nullptr ? p->RefCnt : definition != nullptr ? definition->RefCnt : 0;
        const std::string line = ClipObjectText(pClipProgram, item->Name) + "\t" +
                                 (item->Dependent == 1 ? "Dependent" : "Not Dependent") + "\t" +
                                 std::to_string(references);
        m_pList->AddString(line.c_str());
    }
}

// ---- Running them ----

int RunNameConflictsDialog(TWindow* pParent, TProgram* pProgram, int mode, char* names, int size)
{
    TNameConflicts dialog(pParent, pProgram, g_Model.pModelModule, mode, names, size);
    return dialog.Execute();
}

// pOwner must not be null, as its window handle is read for the message boxes. The tests run from
// cheapest to the user's part: clipboard present, not empty, right kind, conflicts answered, and
// only then the paste.
bool PasteClipboardKind(TWindow* pOwner, TProgram* pProgram, int clipType, const char* wrongKind, const char* failed,
                        int (*paste)(TZelClipboard* pClip, TProgram* pProgram))
{
    TZelClipboard* pClip = g_Model.pClipboard;
    if (pClip == nullptr || pClip->GetClipProgram() == nullptr || pProgram == nullptr)
        return false;
    const HWND hOwner = pOwner->HWindow;
    if (pClip->m_nClipType == CLIP_EMPTY || pClip->GetItemCount() == 0) {
        BWCCMessageBox(hOwner, "The Clipboard Is Empty!", "Error", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (pClip->m_nClipType != clipType) {
        BWCCMessageBox(hOwner, wrongKind, "Error", MB_OK | MB_ICONSTOP);
        return false;
    }
    // This object lives to the end of the function, so it covers both the conflict dialog and the
    // paste.
    TProgram::DisableSymbolPageCheck off(pProgram);
    pClip->GetClipProgram()->m_bPageCheck = 0;
    {
        TIListImp<TClipInfo> conflicts;
        // The list here only serves to learn whether conflicts remain. The dialog collects its
        // own, and the answers reach the paste because they are stored in the clipboard's items.
        if (pClip->CollectNameConflicts(&conflicts, pProgram) != 0 &&
            RunNameConflictsDialog(pOwner, pProgram, 0, nullptr, 0) != IDOK)
            return false;
    }
    if (paste(pClip, pProgram) != 0)
        BWCCMessageBox(hOwner, failed, "Error", MB_OK | MB_ICONSTOP);
    // True means that a paste was tried, even if it failed and the user was told so.
    return true;
}

// The symbols go in first, then the page parameters, and the blocks are checked last, when both
// are in the program. The value returned is that of the symbol paste.
int PasteClipboardSymbols(TZelClipboard* pClip, TProgram* pProgram)
{
    const int result = pClip->Paste(pProgram, 0);
    pClip->PasteParameters(pProgram, 0);
    RecheckBlocksAfterPaste(*pProgram->GetTypeRoot(TYPE_POWERBLOCK), pProgram);
    return result;
}

int RunClipContentsDialog(TWindow* pParent)
{
    TClipContents dialog(pParent, g_Model.pModelModule);
    return dialog.Execute();
}
