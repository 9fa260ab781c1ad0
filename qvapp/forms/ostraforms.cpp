// The current block set's forms with voice-item and fax-item rows.
#include "forms/ostraforms.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>
#include <qvvif.h>

#include <cstring>
#include <memory>
#include <new>

#include "dialogs/vflist.h"
#include "model/errors.h"

namespace {

// Gives form rows that hold a numbered voice or fax item two texts: the stored name, such as
// "v12", and the bare "12" seen by the user, with the item's description beside it. ShowItem
// strips the letter and AddPrefix puts it back; set-up, closing and picking are built from these
// two calls. The letter must be back before the base class checks or stores the row, and off again
// whenever the form stays open. The derived forms supply only their row lists, except the last,
// which also ties a check box to its radio buttons.
const char VOICE_LIST[] = "OSTRA_VOICE_FILE";
const char FAX_LIST[] = "OSTRA_FAX_FILE";

// Texts read from an item row: the display form and the stored form.
enum { SHOWN_TEXT_SIZE = 64, STORED_TEXT_SIZE = 63 };

bool AllDigits(const char* text)
{
    // Empty text does not count as digits, so a lone "v" is not taken for an item and an empty row
    // gets no letter.
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

}  // namespace

// ---- TOstraItemForm ----

TOstraItemForm::TOstraItemForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                               const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount,
                               std::vector<ItemRow> rows)
    : TGrayForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, listCount, nullptr),
      m_items(std::move(rows))
{
    if (!m_bComplete)
        return;
    // Rows the table does not have as entries get no item behaviour.
    std::vector<ItemRow> usable;
    for (const ItemRow& r : m_items) {
        if (IdOffset(r.row) >= 0)
            usable.push_back(r);
    }
    // From here on m_items holds only usable rows, and m_descriptions gets one edit for each, in
    // the same order; SetupWindow pairs the two by index.
    m_items.swap(usable);
    for (const ItemRow& r : m_items) {
        // The objects are the form's children: the form deletes them.
        TEdit* pEdit = new (std::nothrow) TEdit(this, r.descriptionId);
        if (pEdit == nullptr) {
            // Clearing m_bComplete makes SetupWindow return before it indexes m_descriptions,
            // which is shorter than m_items in this case.
            m_bComplete = false;
            BWCCMessageBox(parent != nullptr ? parent->HWindow : nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "",
                           MB_OK | MB_ICONSTOP);
            return;
        }
        m_descriptions.push_back(pEdit);
    }
}

// Turns "v12" into "12" on screen and looks up the description by the full "v12", which the local
// buffer still holds. A text already without its letter is left alone, so a repeated call does no
// harm.
void TOstraItemForm::ShowItem(const ItemRow& r)
{
    HWND hEdit = ::GetDlgItem(HWindow, FIRST_EDIT + IdOffset(r.row));
    if (hEdit == nullptr)
        return;
    char text[SHOWN_TEXT_SIZE] = "";
    ::GetWindowTextA(hEdit, text, sizeof text);
    // Only an item's name loses its letter: any other text (a variable,
    // say) is shown and stored as it is.
    if (text[0] != r.prefix || !AllDigits(text + 1))
        return;
    ::SetWindowTextA(hEdit, text + 1);
    char description[QV_DESCRIPTION_SIZE] = "";
    // An item without a description file shows none rather than the last
    // item's.
    if (!ReadItemDescription(text, description))
        description[0] = '\0';
    // Cuts the description to 65 characters, the same limit the edit is given for typing;
    // EM_LIMITTEXT does not restrict text set by the program.
    description[DESCRIPTION_LIMIT] = '\0';
    ::SetDlgItemTextA(HWindow, r.descriptionId, description);
}

void TOstraItemForm::AddPrefix(const ItemRow& r)
{
    HWND hEdit = ::GetDlgItem(HWindow, FIRST_EDIT + IdOffset(r.row));
    if (hEdit == nullptr)
        return;
    char text[STORED_TEXT_SIZE] = "";
    ::GetWindowTextA(hEdit, text, sizeof text);
    // A variable's name, an empty row or an item that already has its letter is left unchanged, so
    // calling this twice does not give "vv12".
    if (!AllDigits(text))
        return;
    // The buffer holds the letter, up to 62 characters read above and the terminator, 64 bytes in
    // all.
    char stored[STORED_TEXT_SIZE + 1];
    stored[0] = r.prefix;
    std::strcpy(stored + 1, text);
    ::SetWindowTextA(hEdit, stored);
}

void TOstraItemForm::SetupWindow()
{
    // The base set-up comes first, because it gives the edits their windows and the stored texts
    // that ShowItem converts.
    TGrayForm::SetupWindow();
    if (!m_bComplete)
        return;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (HWND h = m_descriptions[i]->HWindow)
            ::SendMessageA(h, EM_LIMITTEXT, DESCRIPTION_LIMIT, 0);
        ShowItem(m_items[i]);
        // Disabling the edit keeps the user from typing in it, while ShowItem can still set its
        // text.
        if (HWND h = m_descriptions[i]->HWindow)
            ::EnableWindow(h, FALSE);
    }
}

bool TOstraItemForm::CanClose()
{
    // The base class must see the stored form "v12", not the number on screen. If it refuses to
    // close, the rows go back to bare numbers.
    for (const ItemRow& r : m_items)
        AddPrefix(r);
    if (TGrayForm::CanClose())
        return true;
    for (const ItemRow& r : m_items)
        ShowItem(r);
    return false;
}

void TOstraItemForm::PickItem(int pickId)
{
    const ItemRow* pRow = nullptr;
    for (const ItemRow& r : m_items) {
        if (r.pickId == pickId)
            pRow = &r;
    }
    if (pRow == nullptr || HWindow == nullptr)
        return;
    // The row's filter is copied to the form's own members before the list is made, as the list is
    // handed the form itself.
    const VerifyField& field = Table()[pRow->row];
    Allowed1 = field.Allowed1;
    Allowed2 = field.Allowed2;
    AddStructs = field.AddStructs;
    StructNum = field.StructNum;
    WholeArray = field.WholeArray;
    MinNumber = field.MinNumber;
    auto* pEdit = reinterpret_cast<TEdit*>(field.ControlPtr);
    ReadSlotText(pEdit, Filter());
    std::unique_ptr<TVFList> list(new (std::nothrow) TVFList(Program(), this, pRow->listName, this));
    if (list == nullptr) {
        BWCCMessageBox(HWindow, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
        return;
    }
    // The row holds its stored name while the list is open. The memory failure above returns
    // before this step, so it has nothing to undo.
    AddPrefix(*pRow);
    if (list->Execute() == IDOK && pSymbol != nullptr && pEdit != nullptr && pEdit->HWindow != nullptr) {
        char text[SHOWN_TEXT_SIZE * 2] = "";
        FormatChoice(text, sizeof text);
        pEdit->SetText(text);
    }
    list.reset();
    // Runs after OK and Cancel alike: a new choice loses its letter and gets its description, and
    // an unchanged row returns to its bare number.
    ShowItem(*pRow);
}

LRESULT TOstraItemForm::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // A null control handle means a menu or accelerator command, not a button. A matching pick
    // returns here, so the base class does not handle the same click as well.
    if (hWndCtl != nullptr && notifyCode == BN_CLICKED) {
        for (const ItemRow& r : m_items) {
            if (static_cast<int>(id) == r.pickId) {
                PickItem(r.pickId);
                return 0;
            }
        }
    }
    return TGrayForm::EvCommand(id, hWndCtl, notifyCode);
}

// ---- The four forms ----

TOstraMenuForm::TOstraMenuForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                               const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount)
    : TOstraItemForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, listCount,
                     {{9, 410, 545, 'v', VOICE_LIST}, {10, 411, 546, 'v', VOICE_LIST}, {11, 412, 547, 'v', VOICE_LIST}})
{
}

// Each row entry gives the table row, pick button, description edit, letter and list. In these
// forms the button's id is 401 plus the row: row 0 has 401 and row 9 has 410.
TFaxForm::TFaxForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                   const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount)
    : TOstraItemForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, listCount,
                     {{0, 401, 545, 'f', FAX_LIST}})
{
}

TAnnounceForm::TAnnounceForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                             const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount)
    : TOstraItemForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, listCount,
                     {{0, 401, 545, 'v', VOICE_LIST}})
{
}

TThruDialForm::TThruDialForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                             const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount)
    : TOstraItemForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, listCount,
                     {{0, 401, 545, 'v', VOICE_LIST}})
{
}

void TThruDialForm::SetupWindow()
{
    // The radio buttons can be read only after the base set-up. The box's stored tick is left as
    // it is; only its enabled state follows the option.
    TOstraItemForm::SetupWindow();
    if (HWindow != nullptr)
        ::EnableWindow(::GetDlgItem(HWindow, FIXED_LENGTH), ::IsDlgButtonChecked(HWindow, BY_NUMBER) == BST_CHECKED);
}

void TThruDialForm::DialingOptionChanged(int radioId)
{
    if (HWindow == nullptr)
        return;
    ::CheckDlgButton(HWindow, FIXED_LENGTH, BST_UNCHECKED);
    // CheckDlgButton sends no click notification, so the form has to be told of the change, and
    // only after the box is cleared.
    CheckChanged(1);
    ::EnableWindow(::GetDlgItem(HWindow, FIXED_LENGTH), radioId == BY_NUMBER);
}

LRESULT TThruDialForm::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    // The base class handles the click first, then the box is adjusted. The range test relies on
    // the three radio ids being consecutive, 704 to 706.
    const LRESULT result = TOstraItemForm::EvCommand(id, hWndCtl, notifyCode);
    if (hWndCtl != nullptr && notifyCode == BN_CLICKED && id >= BY_NUMBER && id <= BY_EITHER)
        DialingOptionChanged(static_cast<int>(id));
    return result;
}
