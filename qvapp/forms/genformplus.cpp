// The form with list rows and radio groups.
#include "forms/genformplus.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <new>

#include "dialogs/formfld.h"
#include "model/errors.h"
#include "model/pbdata.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"

namespace {

// True for a row whose name begins with "^": the caption written in the dialog template then
// stays.
bool KeepsTemplateText(const VerifyField& row)
{
    return row.Name[0] == '^';
}

// The form makes buttons for a count of 0 or less: -3 means three buttons, 0 a group with none. A
// group with a positive count is left alone here.
bool IsFormRadioGroup(const VerifyField& row)
{
    return row.UIElement == UI_RADIO_GROUP && row.NumRadioInArray <= 0;
}

void SetControlText(uintptr_t control, const char* text)
{
    if (TWindow* p = reinterpret_cast<TWindow*>(control); p != nullptr && p->HWindow != nullptr)
        ::SetWindowTextA(p->HWindow, text);
}

}  // namespace

TGenFormPlus::TGenFormPlus(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                           const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount,
                           char* caption, TModule* module)
    : TGenForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, caption, 0, module)
{
    if (!m_bComplete)
        return;
    // The list rows follow the check boxes; as many as the table holds.
    VerifyField* table = Table();
    const int first = m_entryCount + m_checkCount;
    int lists = 0;
    // The scan stops at the end row or at the first row that is not a list, so a listCount larger
    // than the table supports does no harm to the indexing below.
    while (lists < listCount && table[first + lists].Name[0] != '\0' && table[first + lists].UIElement == UI_LIST_FIELD)
        ++lists;
    HWND hOwner = parent != nullptr ? parent->HWindow : nullptr;
    try {
        // With the room reserved, the push_back calls below cannot throw, and each box that gets a
        // label is recorded together with it at the same index.
        m_combos.reserve(static_cast<size_t>(lists));
        m_listLabels.reserve(static_cast<size_t>(lists));
    } catch (const std::bad_alloc&) {
        lists = 0;
        m_bComplete = false;
    }
    for (int i = 0; i < lists && m_bComplete; ++i) {
        TComboBox* pBox = new (std::nothrow) TComboBox(this, FIRST_COMBO + i);
        // List labels go on after the entry labels: with 3 entries, list 1 gets label 501 + 3 + 1
        // = 505 beside combo box 852.
        TStatic* pLabel =
            pBox != nullptr ? new (std::nothrow) TStatic(this, FIRST_LABEL + m_entryCount + i, LABEL_LIMIT) : nullptr;
        if (pLabel == nullptr) {
            m_bComplete = false;
            break;
        }
        table[first + i].ControlPtr = reinterpret_cast<uintptr_t>(pBox);
        m_combos.push_back(pBox);
        m_listLabels.push_back(pLabel);
    }
    if (!m_bComplete)
        BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

int TGenFormPlus::RadioCount() const
{
    int count = 0;
    for (const Group& g : m_groups)
        count += static_cast<int>(g.buttons.size());
    return count;
}

// Called at the start of SetupWindow, since the button objects must exist before the base binds
// the dialog's children. Clearing the groups first keeps a repeated call from listing them twice.
void TGenFormPlus::CreateSelectionControls()
{
    m_groups.clear();
    if (!m_bComplete)
        return;
    int id = FIRST_RADIO;
    VerifyField* table = Table();
    for (int r = 0; table[r].Name[0] != '\0'; ++r) {
        if (!IsFormRadioGroup(table[r]))
            continue;
        Group group{r, {}};
        const int count = -static_cast<int>(table[r].NumRadioInArray);
        for (int n = 0; n < count; ++n) {
            // A button that could not be made stays null: never checked,
            // never read.
            group.buttons.push_back(new (std::nothrow) TRadioButton(this, id));
            // Ids run on across the groups, also past a button that could not be made, so that
            // later ones still match the template. Counts of -3 and -2 give 701-703 and 704-705.
            ++id;
        }
        m_groups.push_back(std::move(group));
    }
}

void TGenFormPlus::SetupWindow()
{
    CreateSelectionControls();
    // Not the generic form's set-up: the edits and pick buttons keep the
    // template's state, and "^" rows keep its texts.
    TGenericForm::SetupWindow();
    if (!m_bComplete)
        return;
    VerifyField* table = Table();
    for (int r = 0; r < m_entryCount; ++r) {
        if (table[r].Name[0] == '\0' || KeepsTemplateText(table[r]))
            continue;
        if (HWND hLabel = ::GetDlgItem(HWindow, FIRST_LABEL + IdOffset(r)))
            ::SetWindowTextA(hLabel, table[r].Name);
    }
    for (int c = 0; c < m_checkCount; ++c) {
        const VerifyField& row = table[m_entryCount + c];
        if (!KeepsTemplateText(row))
            SetControlText(row.ControlPtr, row.Name);
    }
    const int first = m_entryCount + m_checkCount;
    for (size_t i = 0; i < m_combos.size(); ++i) {
        const VerifyField& row = table[first + static_cast<int>(i)];
        if (!KeepsTemplateText(row) && m_listLabels[i]->HWindow != nullptr)
            m_listLabels[i]->SetText(row.Name);
    }
    // The lists are filled before RefreshControls loads the fields, so that a stored choice finds
    // its text in the box and replaces the default selection.
    for (size_t i = 0; i < m_combos.size(); ++i)
        FillList(m_combos[i], table[first + static_cast<int>(i)]);
    RefreshControls();
}

void TGenFormPlus::FillList(TComboBox* pBox, const VerifyField& row)
{
    if (pBox == nullptr || pBox->HWindow == nullptr)
        return;
    const int set = row.NumRadioInArray;
    if (set < 0 || set >= PARAMETER_SET_COUNT)
        return;
    const char* const* texts = ParameterSets[set].DisplayNames;
    if (texts == nullptr)
        return;
    for (int i = 0; texts[i] != nullptr && texts[i][0] != '\0'; ++i)
        pBox->AddString(texts[i]);
    // A sorted combo box may place the set's first text elsewhere than at index 0, hence the
    // search by text; index 0 is the fallback.
    if (pBox->GetCount() > 0)
        pBox->SetSelIndex(pBox->FindExactString(texts[0]) >= 0 ? pBox->FindExactString(texts[0]) : 0);
}

void TGenFormPlus::RefreshControls()
{
    if (m_pBlock == nullptr || !m_bComplete)
        return;
    LoadFormFields(Table(), m_pBlock->Data, Program());
    LoadRadioGroups();
}

// The stored number counts from 1, so a value of 2 checks the button at index 1 and unchecks the
// others. A group whose value cannot be read keeps its buttons as they are.
void TGenFormPlus::LoadRadioGroups()
{
    if (m_pBlock == nullptr)
        return;
    EntryControl control;
    InitEntryControl(&control, m_pBlock, 1, nullptr, 1, Program());
    for (const Group& g : m_groups) {
        int value = 0;
        if (GetEntryValue(&control, g.row, &value) == nullptr)
            continue;
        // A value outside the group checks no button.
        for (size_t n = 0; n < g.buttons.size(); ++n) {
            TRadioButton* pButton = g.buttons[n];
            if (pButton != nullptr && pButton->HWindow != nullptr)
                pButton->SetCheck(static_cast<int>(n) + 1 == value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// The radio choices are written after the base has accepted the fields, so a refused close stores
// none of them. Without a block the base alone decides.
bool TGenFormPlus::CanClose()
{
    if (m_pBlock == nullptr)
        return TGenForm::CanClose();
    EntryControl control;
    InitEntryControl(&control, m_pBlock, 1, nullptr, 1, Program());
    if (!TGenForm::CanClose())
        return false;
    for (const Group& g : m_groups) {
        for (size_t n = 0; n < g.buttons.size(); ++n) {
            TRadioButton* pButton = g.buttons[n];
            if (pButton != nullptr && pButton->HWindow != nullptr && pButton->GetCheck() == BST_CHECKED) {
                // The index counts from 0 and the stored value from 1. A group with no checked
                // button is not written, and its earlier value stays.
                SetEntryValue(&control, g.row, EntryValue{static_cast<int>(n) + 1, nullptr});
                break;
            }
        }
    }
    return true;
}
