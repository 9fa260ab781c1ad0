// The rule-driven block form and its radio groups' invisible group boxes.
#include "forms/grayform.h"

#include <bwcc/bwcc.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "dialogs/formfld.h"
#include "model/alloc.h"
#include "model/cvtype.h"
#include "model/define.h"
#include "model/errors.h"
#include "model/handles.h"
#include "model/notify.h"
#include "model/pbdef.h"
#include "model/sscntrl.h"
#include "model/state.h"

namespace {

enum { ELEMENT_RADIO = 2 };

// The id ranges the templates give each kind of control; a table whose rows
// need more does not get a form.
enum {
    // The last pick id belongs to the range, hence the + 1: 440 - 401 + 1 = 40 entries. The other
    // differences subtract a range's first id from the next range's, such as 501 - 441 = 60 check
    // boxes.
    MAX_ENTRIES = TGenForm::LAST_PICK - TGenForm::FIRST_PICK + 1,   // pick buttons 401-440
    MAX_CHECKS = TGenForm::FIRST_LABEL - TGenForm::FIRST_CHECK,      // 441-500
    MAX_LABELS = TGenForm::FIRST_EDIT - TGenForm::FIRST_LABEL,       // 501-600: entries and lists
    MAX_LISTS = TGrayForm::FIRST_GROUP_BOX - TGrayForm::FIRST_COMBO,  // 851-899
    MAX_BUTTONS = TGrayForm::FIRST_COMBO - TGrayForm::FIRST_RADIO,    // 701-850
    MAX_GROUPS = 100,                                                 // 900-999
    // Bounds the nesting of entry rules: a rule that sets another entry's text makes that edit
    // send EN_UPDATE, which runs the other entry's rules inside the first.
    MAX_RULE_DEPTH = 8,
};

void ShowOutOfMemory(HWND hOwner)
{
    BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
}

// A rule's number: its text read as a 16-bit number.
int RuleNumber(const char* text)
{
    // The cast keeps the low 16 bits, so "65535" reads as -1. A null text and one that does not
    // begin with a number both give 0.
    return text != nullptr ? static_cast<int16_t>(std::atoi(text)) : 0;
}

// "^" (or a text beginning with it) leaves the value or label alone.
bool Sets(const char* text)
{
    // An empty text does count as a setting and clears the value or label; a null one, like "^",
    // changes nothing.
    return text != nullptr && text[0] != '^';
}

// Enabling and showing are separate: a hidden control that gets GRAY_ENABLE stays hidden. Another
// state value, or a null window, changes nothing, so callers may pass the result of a failed
// lookup.
void SetState(HWND hWnd, int state)
{
    if (hWnd == nullptr)
        return;
    switch (state) {
        case GRAY_ENABLE:
            ::EnableWindow(hWnd, TRUE);
            break;
        case GRAY_DISABLE:
            ::EnableWindow(hWnd, FALSE);
            break;
        case GRAY_HIDE:
            ::ShowWindow(hWnd, SW_HIDE);
            break;
        case GRAY_SHOW:
            ::ShowWindow(hWnd, SW_SHOW);
            break;
    }
}

// The rule runners ask this of the control that fired, so a disabled control's rules do not act. A
// control that is hidden but not disabled still counts as enabled.
bool Enabled(HWND hWnd)
{
    return hWnd != nullptr && ::IsWindowEnabled(hWnd);
}

}  // namespace

// ---- TGrayForm::FormTarget ----

// A rule's exit label goes into a buffer the form owns until OK hands the
// table over; OK reports a changed exit to the designer.
class TGrayForm::FormTarget final : public GrayTarget {
public:
    FormTarget(TGrayForm& form, int row) : m_form(form), m_row(row) {}

    // May be null when memory runs out, as FormLabelBuffer reports no error itself.
    char* LabelBuffer() override { return m_form.FormLabelBuffer(m_row); }
    // The flag has two readers: HandTableToBlock, which then copies labels into the block's table,
    // and CanClose, which then notifies the designer.
    void ExitsChanged() override { m_form.ExitsChanged = true; }

private:
    TGrayForm& m_form;
    int m_row;
};

// ---- TGrayGroupBox ----

TGrayGroupBox::TGrayGroupBox(TWindow* parent, int group)
    : TGroupBox(parent, TGrayForm::FIRST_GROUP_BOX + group, "", 0, 0, 0, 0), Group(group)
{
}

// The button's number k is its place among all the form's buttons: id 705 gives 4. A box whose
// parent is not a TGrayForm does nothing.
void TGrayGroupBox::SelectionChanged(int controlId)
{
    if (auto* pForm = dynamic_cast<TGrayForm*>(Parent))
        pForm->RadioChanged(Group, controlId, controlId - TGrayForm::FIRST_RADIO);
}

// ---- TGrayForm ----

TGrayForm::TGrayForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                     const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount,
                     char* caption, TModule* module)
    : TGenForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, caption, 0, module),
      m_pTypeTable(pTable)
{
    if (!m_bComplete)
        return;
    VerifyField* table = Table();
    // The empty end row is not counted, so m_rowCount is both the number of fields and the index
    // of that end row.
    while (table[m_rowCount].Name[0] != '\0')
        ++m_rowCount;
    const int free = m_rowCount - m_entryCount - m_checkCount;
    // The list count is held to the rows left after entries and checks: 10 rows with 4 entries and
    // 3 checks leave 3, so a count of 5 becomes 3 and a negative one 0.
    m_listCount = listCount < 0 ? 0 : (listCount > free ? free : listCount);
    const int firstRadioRow = m_entryCount + m_checkCount + m_listCount;

    int buttons = 0;
    int groups = 0;
    for (int r = firstRadioRow; r < m_rowCount; ++r) {
        if (table[r].UIElement != ELEMENT_RADIO)
            continue;
        ++groups;
        // The count is negative, so subtracting it adds: -3 raises the total by three.
        if (table[r].NumRadioInArray < 0)
            buttons -= table[r].NumRadioInArray;
    }
    // Checked before a control is made, because a larger table would run one kind's ids into the
    // next kind's range and EvCommand tells the kinds apart by their ids.
    if (m_entryCount > MAX_ENTRIES || m_checkCount > MAX_CHECKS || m_listCount > MAX_LISTS ||
        m_entryCount + m_listCount > MAX_LABELS || buttons > MAX_BUTTONS || groups > MAX_GROUPS) {
        m_bComplete = false;
        ReportNotAvailable("A block form with more fields than its controls' numbers allow");
        return;
    }

    // Each kind counts its controls from 0; a radio group starts at its
    // first button among all the form's buttons.
    int button = 0;
    for (int r = 0; r < m_rowCount; ++r) {
        VerifyField& row = table[r];
        if (r < m_entryCount)
            row.ControlIndex = static_cast<int16_t>(r);
        else if (r < m_entryCount + m_checkCount)
            row.ControlIndex = static_cast<int16_t>(r - m_entryCount);
        else if (r < firstRadioRow)
            row.ControlIndex = static_cast<int16_t>(r - m_entryCount - m_checkCount);
        else if (row.UIElement == ELEMENT_RADIO) {
            // The first group starts at 0. After a group of -3 the next one starts at 3, so its
            // first button has id 701 + 3 = 704, the same id CreateSelectionControls gives it.
            row.ControlIndex = static_cast<int16_t>(button);
            if (row.NumRadioInArray < 0)
                button -= row.NumRadioInArray;
        }
    }

    HWND hOwner = parent != nullptr ? parent->HWindow : nullptr;
    // Reserved up front so that the push_back calls below do not throw.
    try {
        m_combos.reserve(static_cast<size_t>(m_listCount));
    } catch (const std::bad_alloc&) {
        m_bComplete = false;
        ShowOutOfMemory(hOwner);
        return;
    }
    for (int i = 0; i < m_listCount; ++i) {
        TComboBox* pBox = new (std::nothrow) TComboBox(this, FIRST_COMBO + i);
        TStatic* pLabel =
            pBox != nullptr ? new (std::nothrow) TStatic(this, FIRST_LABEL + m_entryCount + i, LABEL_LIMIT) : nullptr;
        if (pLabel == nullptr) {
            m_bComplete = false;
            ShowOutOfMemory(hOwner);
            return;
        }
        // Binds the box to its list row, which follows the entries and checks. m_combos holds it
        // at the list's own index, which SetupWindow relies on.
        table[m_entryCount + m_checkCount + i].ControlPtr = reinterpret_cast<uintptr_t>(pBox);
        m_combos.push_back(pBox);
    }
    // The pick buttons exist as objects so that rules can change them.
    for (int r = 0; r < m_entryCount; ++r) {
        // The pointer is not kept: the button becomes a child of the dialog, and the rules reach
        // its window by id.
        if (new (std::nothrow) TButton(this, FIRST_PICK + IdOffset(r)) == nullptr) {
            m_bComplete = false;
            ShowOutOfMemory(hOwner);
            return;
        }
    }
}

// Position decides for entries, checks and lists, in that order; the rows after them are told
// apart by their element, and only radio rows have a kind. A row number outside the table gives
// KIND_NONE.
TGrayForm::Kind TGrayForm::KindOfRow(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return KIND_NONE;
    if (row < m_entryCount)
        return KIND_ENTRY;
    if (row < m_entryCount + m_checkCount)
        return KIND_CHECK;
    if (row < m_entryCount + m_checkCount + m_listCount)
        return KIND_LIST;
    return const_cast<TGrayForm*>(this)->Table()[row].UIElement == ELEMENT_RADIO ? KIND_RADIO : KIND_NONE;
}

// The pointer goes into m_groups, so it holds until CreateSelectionControls rebuilds the list.
const TGrayForm::RadioGroup* TGrayForm::GroupOfRow(int row) const
{
    for (const RadioGroup& g : m_groups) {
        if (g.row == row)
            return &g;
    }
    return nullptr;
}

// Null covers an index outside the group, a button that could not be made and one without a
// window. The callers test for it or pass it to SetState, which ignores it.
HWND TGrayForm::ButtonOfGroup(const RadioGroup& g, int b) const
{
    if (b < 0 || static_cast<size_t>(b) >= g.buttons.size() || g.buttons[static_cast<size_t>(b)] == nullptr)
        return nullptr;
    return g.buttons[static_cast<size_t>(b)]->HWindow;
}

// Walks the radio rows in the same order as the constructor, so that each button's id is 701 plus
// its row's ControlIndex plus its place in the group.
void TGrayForm::CreateSelectionControls()
{
    m_groups.clear();
    if (!m_bComplete)
        return;
    VerifyField* table = Table();
    int id = FIRST_RADIO;
    for (int r = m_entryCount + m_checkCount + m_listCount; r < m_rowCount; ++r) {
        if (table[r].UIElement != ELEMENT_RADIO)
            continue;
        const int j = static_cast<int>(m_groups.size());
        // The box is what reports clicks: a radio button tells its group box, whose
        // SelectionChanged calls RadioChanged. A row with a count of 0 or more still gets a box
        // and an entry in m_groups, but no buttons.
        RadioGroup group{r, new (std::nothrow) TGrayGroupBox(this, j), {}};
        const int count = table[r].NumRadioInArray < 0 ? -table[r].NumRadioInArray : 0;
        for (int b = 0; b < count; ++b) {
            // A button that could not be made stays null: it shows no state
            // and never fires.
            group.buttons.push_back(group.pBox != nullptr ? new (std::nothrow) TRadioButton(this, id, group.pBox)
                                                          : nullptr);
            // Counted even when the button is null, so that the ids of the later buttons stay in
            // step with the template.
            ++id;
        }
        m_groups.push_back(std::move(group));
    }
}

void TGrayForm::FillList(TComboBox* pBox, const VerifyField& row)
{
    if (pBox == nullptr || pBox->HWindow == nullptr)
        return;
    const int set = row.NumRadioInArray;
    if (set < 0 || set >= PARAMETER_SET_COUNT || ParameterSets[set].DisplayNames == nullptr)
        return;
    const char* const* names = ParameterSets[set].DisplayNames;
    for (int i = 0; names[i] != nullptr && names[i][0] != '\0'; ++i)
        pBox->AddString(names[i]);
    // Found by text because a sorted box need not hold it at index 0.
    if (names[0] != nullptr && names[0][0] != '\0')
        pBox->SetSelIndex(pBox->FindExactString(names[0]));
}

// The block's own table when it has one (or the form's, while OK stores
// through it), else the table the form was given for its type.
const VerifyField* TGrayForm::GoverningTable() const
{
    return m_pBlock->Tab != nullptr ? nullptr : m_pTypeTable;
}

// An unreadable value counts as 0, which unchecks the whole group, since the stored choices start
// at 1. BM_SETCHECK sends no click, so loading starts no rules.
void TGrayForm::LoadRadioGroups()
{
    if (m_pBlock == nullptr)
        return;
    ::EntryControl control;
    InitEntryControl(&control, m_pBlock, 1, GoverningTable(), 1, Program());
    for (const RadioGroup& g : m_groups) {
        int value = 0;
        if (GetEntryValue(&control, g.row, &value) == nullptr)
            value = 0;
        // A stored choice outside the group checks no button.
        for (size_t b = 0; b < g.buttons.size(); ++b) {
            if (HWND h = ButtonOfGroup(g, static_cast<int>(b)))
                ::SendMessageA(h, BM_SETCHECK, static_cast<int>(b) + 1 == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void TGrayForm::SetupWindow()
{
    // The buttons must exist before the children are bound. The edits and
    // pick buttons keep the state the template gives them.
    CreateSelectionControls();
    // Binds the windows to the control objects. The captions, lists and stored values below all
    // need those windows.
    TGenericForm::SetupWindow();
    if (!m_bComplete)
        return;
    VerifyField* table = Table();
    for (int r = 0; r < m_entryCount; ++r) {
        if (table[r].Name[0] != '\0' && table[r].Name[0] != '^')
            ::SetWindowTextA(Item(FIRST_LABEL + IdOffset(r)), table[r].Name);
    }
    for (int c = 0; c < m_checkCount; ++c) {
        const VerifyField& row = table[m_entryCount + c];
        if (row.Name[0] != '^')
            ::SetWindowTextA(Item(FIRST_CHECK + c), row.Name);
    }
    for (int i = 0; i < m_listCount; ++i) {
        const VerifyField& row = table[m_entryCount + m_checkCount + i];
        if (row.Name[0] != '^')
            ::SetWindowTextA(Item(FIRST_LABEL + m_entryCount + i), row.Name);
        // Filled before LoadFormFields, so that the stored choice can be found among the items and
        // overrides the default.
        FillList(m_combos[static_cast<size_t>(i)], row);
    }
    if (m_pBlock != nullptr)
        LoadFormFields(table, m_pBlock->Data, Program());
    LoadRadioGroups();

    // The rules run once in the opened state; from now on every change runs
    // its control's rules.
    m_bReady = true;
    // The order decides when rules of different kinds touch the same target: entries come first,
    // then checks, lists and radio groups, so a later rule's setting stands. The handlers count
    // from 1.
    for (int n = 1; n <= m_entryCount; ++n)
        EntryChanged(n);
    for (int n = 1; n <= m_checkCount; ++n)
        CheckChanged(n);
    for (int n = 1; n <= m_listCount; ++n)
        ListChanged(n);
    for (size_t j = 0; j < m_groups.size(); ++j) {
        const int first = table[m_groups[j].row].ControlIndex;
        for (size_t b = 0; b < m_groups[j].buttons.size(); ++b) {
            HWND h = ButtonOfGroup(m_groups[j], static_cast<int>(b));
            // The state is read at this moment, so a radio choice already changed by an entry's,
            // check's or list's rule is the one whose rules run.
            if (h != nullptr && ::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                const int k = first + static_cast<int>(b);
                RadioChanged(static_cast<int>(j), FIRST_RADIO + k, k);
            }
        }
    }
}

// The base handles the message first. A command without a control window, as from a menu, runs no
// rules. Radio clicks are not looked for here, as they arrive through the group box.
LRESULT TGrayForm::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
    const LRESULT result = TGenForm::EvCommand(id, hWndCtl, notifyCode);
    if (hWndCtl == nullptr)
        return result;
    const int n = static_cast<int>(id);
    // The handlers take a number counted from 1: an update from edit 601 becomes EntryChanged(1),
    // which works on row 0.
    if (notifyCode == EN_UPDATE && n >= FIRST_EDIT && n < FIRST_EDIT + m_entryCount)
        EntryChanged(n - FIRST_EDIT + 1);
    else if (notifyCode == BN_CLICKED && n >= FIRST_CHECK && n < FIRST_CHECK + m_checkCount)
        CheckChanged(n - FIRST_CHECK + 1);
    else if (notifyCode == CBN_SELCHANGE && n >= FIRST_COMBO && n < FIRST_COMBO + m_listCount)
        ListChanged(n - FIRST_COMBO + 1);
    return result;
}

// Runs the condition's actions in order up to the one with target -1; a null list does nothing.
// The firing number counts only with fromEntry, where it names the row whose text an action may
// take.
void TGrayForm::RunActions(const GrayTabCondition& condition, int firing, bool fromEntry)
{
    for (int i = 0; condition.Actions != nullptr && condition.Actions[i].Target != -1; ++i)
        ApplyGrayAction(condition.Actions[i].Target, i, firing, condition.Actions, fromEntry);
}

// Ordinary rules ask just whether the edit is empty; a rule with a symbol type asks whether the
// text names such a symbol. Re-entry is possible while actions run, as they may set this or
// another edit's text, and m_depth stops it at eight levels.
void TGrayForm::EntryChanged(int n)
{
    const int row = n - 1;
    if (!m_bReady || row < 0 || row >= m_entryCount || m_depth >= MAX_RULE_DEPTH)
        return;
    const auto* rows = static_cast<const GrayTabCondition*>(Table()[row].GrayTab);
    if (rows == nullptr)
        return;
    ++m_depth;
    HWND hEdit = Item(FIRST_EDIT + IdOffset(row));
    char text[ENTRY_TEXT_LIMIT] = "";
    if (hEdit != nullptr)
        ::GetWindowTextA(hEdit, text, sizeof text);
    const bool empty = text[0] == '\0';
    for (const GrayTabCondition* p = rows; p->Op != CHANGE_END; ++p) {
        if ((p->Op & 0xFF) == CHANGE_OTHERWISE) {
            // The text names a symbol of the type in the high byte: this
            // row's actions; otherwise the first row's, and the scan goes on.
            const int type = static_cast<int8_t>((p->Op >> 8) & 0xFF);
            if (!empty && FindSymbol(text, type, Program()) != nullptr) {
                RunActions(*p, row, true);
                break;
            }
            // The first row's actions serve as the "no such symbol" case. The scan then goes on,
            // so a later row for another type can still match and apply its actions on top.
            RunActions(rows[0], row, true);
            continue;
        }
        int v = RuleNumber(p->Value);
        if (p->Op == CHANGE_DIFFERENT)
            v = v == 0 ? 1 : 0;
        // A nonzero value stands for an empty edit and 0 for a filled one. With "1" and no text
        // both sides are true and the row matches; CHANGE_DIFFERENT swaps the two cases.
        if ((v != 0) == empty) {
            // The match ends the scan even when the edit is disabled; the actions are then just
            // left out, and no later row gets a turn.
            if (Enabled(hEdit))
                RunActions(*p, row, true);
            break;
        }
    }
    // The early returns all come before the increment and the loop is left by break, so each
    // increment is undone here.
    --m_depth;
}

// Here a nonzero value stands for a checked box. CHANGE_DIFFERENT turns "0" into 1, so that row
// matches the checked state as well. The first match ends the scan, and a box in the third,
// indeterminate state matches no row.
void TGrayForm::CheckChanged(int n)
{
    const int c = n - 1;
    if (!m_bReady || c < 0 || c >= m_checkCount)
        return;
    const auto* rows = static_cast<const GrayTabCondition*>(Table()[m_entryCount + c].GrayTab);
    if (rows == nullptr)
        return;
    HWND hBox = Item(FIRST_CHECK + c);
    // A missing box reads as unchecked, but Enabled is false for it, so no actions follow.
    const LRESULT state = hBox != nullptr ? ::SendMessageA(hBox, BM_GETCHECK, 0, 0) : BST_UNCHECKED;
    for (const GrayTabCondition* p = rows; p->Op != CHANGE_END; ++p) {
        int v = RuleNumber(p->Value);
        if (p->Op == CHANGE_DIFFERENT)
            v = v == 0 ? 1 : 0;
        if ((state == BST_CHECKED && v != 0) || (state == BST_UNCHECKED && v == 0)) {
            if (Enabled(hBox))
                RunActions(*p, c, false);
            break;
        }
    }
}

void TGrayForm::ListChanged(int n)
{
    const int i = n - 1;
    if (!m_bReady || i < 0 || i >= m_listCount)
        return;
    const auto* rows = static_cast<const GrayTabCondition*>(Table()[m_entryCount + m_checkCount + i].GrayTab);
    if (rows == nullptr)
        return;
    HWND hBox = Item(FIRST_COMBO + i);
    char text[LIST_TEXT_LIMIT] = "";
    if (hBox != nullptr) {
        // At a selection change the list's item is the new text.
        const int sel = static_cast<int>(::SendMessageA(hBox, CB_GETCURSEL, 0, 0));
        const int length = sel >= 0 ? static_cast<int>(::SendMessageA(hBox, CB_GETLBTEXTLEN, sel, 0)) : -1;
        // CB_GETLBTEXT takes no buffer size, so the length is asked for first and must leave room
        // for the terminator. A longer item, or no selection, falls back to the window's text,
        // which is cut to the buffer.
        if (length >= 0 && length < LIST_TEXT_LIMIT)
            ::SendMessageA(hBox, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
        else
            ::GetWindowTextA(hBox, text, sizeof text);
    }
    // The first matching row wins and returns. The scan also stops at a CHANGE_OTHERWISE row,
    // which acts below when no row before it matched, so rows placed after it are not reached.
    const GrayTabCondition* p = rows;
    for (; p->Op != CHANGE_END && p->Op != CHANGE_OTHERWISE; ++p) {
        // A null value equals no text, so a CHANGE_DIFFERENT row without a value matches whatever
        // is selected.
        const bool equal = p->Value != nullptr && std::strcmp(text, p->Value) == 0;
        if (p->Op == CHANGE_DIFFERENT ? !equal : equal) {
            if (Enabled(hBox))
                RunActions(*p, i, false);
            return;
        }
    }
    if (p->Op == CHANGE_OTHERWISE && Enabled(hBox))
        RunActions(*p, i, false);
}

void TGrayForm::RadioChanged(int group, int id, int k)
{
    if (!m_bReady || group < 0 || static_cast<size_t>(group) >= m_groups.size())
        return;
    const RadioGroup& g = m_groups[static_cast<size_t>(group)];
    const VerifyField& row = Table()[g.row];
    // The button's place in its group, counted from 1: in a group whose ControlIndex is 3, id 705
    // gives 705 - 704 + 1 = 2. An id outside the group, or a k that does not fit the id, is
    // dropped below.
    const int c = id - (FIRST_RADIO + row.ControlIndex) + 1;
    if (c < 1 || static_cast<size_t>(c) > g.buttons.size() || k != id - FIRST_RADIO)
        return;
    const auto* rows = static_cast<const GrayTabCondition*>(row.GrayTab);
    if (rows == nullptr)
        return;
    // The rule's value is compared with that place: "2" matches the second button, and
    // CHANGE_DIFFERENT with "2" matches all the others. The first match ends the scan.
    for (const GrayTabCondition* p = rows; p->Op != CHANGE_END; ++p) {
        const int v = RuleNumber(p->Value);
        if ((p->Op != CHANGE_DIFFERENT && v == c) || (p->Op == CHANGE_DIFFERENT && v != c)) {
            if (Enabled(ButtonOfGroup(g, c - 1)))
                RunActions(*p, k - 1, false);
            break;
        }
    }
}

// Works in two stages: it first changes the target's controls on screen, then its properties in
// the form's table. When the rule's kind does not fit the target the first stage is skipped, but
// the second still runs. A target outside the table does nothing.
void TGrayForm::ApplyGrayAction(int target, int index, int firing, const GrayTabAction* actions, bool fromEntry)
{
    if (actions == nullptr || index < 0 || target < 0 || target >= m_rowCount)
        return;
    const GrayTabAction& a = actions[index];
    VerifyField& t = Table()[target];
    const Kind kind = KindOfRow(target);

    // The controls change only when the rule names the target's own kind.
    if (a.Kind == 1 && kind == KIND_CHECK) {
        HWND hBox = Item(FIRST_CHECK + t.ControlIndex);
        // BM_SETCHECK sends no BN_CLICKED, so setting a box from a rule does not run that box's
        // own rules.
        if (Sets(a.Value) && hBox != nullptr)
            ::SendMessageA(hBox, BM_SETCHECK, RuleNumber(a.Value) != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        if (Sets(a.Label) && hBox != nullptr)
            ::SetWindowTextA(hBox, a.Label);
        SetState(hBox, a.ControlState);
    } else if (a.Kind == 2 && kind == KIND_RADIO) {
        if (const RadioGroup* g = GroupOfRow(target)) {
            const int count = static_cast<int>(g->buttons.size());
            // This value counts buttons from 0, unlike the condition values in RadioChanged: "1"
            // checks the second button. -1 stands for leaving the choice alone, and a number
            // beyond the group does the same.
            const int choice = Sets(a.Value) ? RuleNumber(a.Value) : -1;
            if (choice >= 0 && choice < count) {
                for (int b = 0; b < count; ++b) {
                    if (HWND h = ButtonOfGroup(*g, b))
                        ::SendMessageA(h, BM_SETCHECK, b == choice ? BST_CHECKED : BST_UNCHECKED, 0);
                }
            }
            // For a radio target SubState picks the button to change: -1 means the whole group,
            // another number the one button at that index, counted from 0.
            if (a.SubState == -1) {
                for (int b = 0; b < count; ++b)
                    SetState(ButtonOfGroup(*g, b), a.ControlState);
            } else {
                SetState(ButtonOfGroup(*g, a.SubState), a.ControlState);
            }
            // The group's title: the first child, in z-order, titled as
            // the field.
            for (HWND h = ::GetWindow(HWindow, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
                char title[256] = "";
                ::GetWindowTextA(h, title, sizeof title);
                // The title is found by its text, so it must read exactly as the field's name. The
                // search ends at the first match, even if another child carries the same text.
                if (std::strcmp(title, t.Name) == 0) {
                    SetState(h, a.LabelState);
                    break;
                }
            }
        }
    } else if (a.Kind == 3 && kind == KIND_ENTRY) {
        const int k = IdOffset(t.ControlIndex);
        HWND hEdit = Item(FIRST_EDIT + k);
        HWND hLabel = Item(FIRST_LABEL + k);
        // Setting the text makes the edit send EN_UPDATE, so the target's own rules run here,
        // before the states below are applied.
        if (Sets(a.Value) && hEdit != nullptr)
            ::SetWindowTextA(hEdit, a.Value);
        if (Sets(a.Label) && hLabel != nullptr)
            ::SetWindowTextA(hLabel, a.Label);
        SetState(hEdit, a.ControlState);
        // For an entry SubState is the state of its pick button, not an index as it is for a radio
        // group.
        SetState(Item(FIRST_PICK + k), a.SubState);
        SetState(hLabel, a.LabelState);
    } else if (a.Kind == 5 && kind == KIND_LIST) {
        HWND hBox = Item(FIRST_COMBO + t.ControlIndex);
        if (Sets(a.Value) && hBox != nullptr) {
            // Starting at -1 searches the whole list. CB_SETCURSEL sends no CBN_SELCHANGE, so the
            // target list's own rules do not run. A value that is not among the items is tried as
            // the box's window text.
            const LRESULT item = ::SendMessageA(hBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(a.Value));
            if (item != CB_ERR)
                ::SendMessageA(hBox, CB_SETCURSEL, item, 0);
            else
                ::SetWindowTextA(hBox, a.Value);
        }
        SetState(hBox, a.ControlState);
        SetState(Item(FIRST_LABEL + m_entryCount + t.ControlIndex), a.LabelState);
    }

    // Only an entry's rule has an entry text to take.
    char text[REF_TEXT_LIMIT + 1] = "";
    // Stays empty for checks, lists and radio groups. For an entry it points at the local text
    // buffer, which lasts until this method returns.
    GrayFiring source{nullptr, nullptr};
    if (fromEntry && firing >= 0 && firing < m_entryCount) {
        if (HWND hEdit = Item(FIRST_EDIT + IdOffset(firing)))
            ::GetWindowTextA(hEdit, text, sizeof text);
        source = GrayFiring{&Table()[firing], text};
    }
    FormTarget site(*this, target);
    // TableChanged makes CanClose store the radio choices through the form's table instead of the
    // one the block had.
    if (ApplyGrayProperties(t, a, source, Program(), site).changed)
        TableChanged = true;
}

// Gives the row a writable label that the form owns. An entry's existing buffer is used as it is;
// another row gets one on first need, starting with a copy of its present label, and finds the
// same one again later.
char* TGrayForm::FormLabelBuffer(int row)
{
    VerifyField& t = Table()[row];
    // The base form gave every exit among the entry rows a buffer of its own.
    if (row < m_entryCount && t.GotoStrs != nullptr)
        return const_cast<char*>(t.GotoStrs);
    auto it = m_ownLabels.find(row);
    if (it != m_ownLabels.end())
        return it->second.get();
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[EXIT_LABEL_SIZE]);
    if (buffer == nullptr)
        return nullptr;
    lstrcpynA(buffer.get(), t.GotoStrs != nullptr ? t.GotoStrs : "", EXIT_LABEL_SIZE);
    // Taken before the move empties the unique_ptr. The row is pointed at the buffer once the map
    // owns it, so a failure leaves the row with its old label.
    char* p = buffer.get();
    try {
        m_ownLabels.emplace(row, std::move(buffer));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    t.GotoStrs = p;
    return p;
}

void TGrayForm::TakeBackModelLabels(const std::vector<const char*>& before)
{
    VerifyField* table = Table();
    for (int r = 0; r < m_rowCount && static_cast<size_t>(r) < before.size(); ++r) {
        const char* now = table[r].GotoStrs;
        // Passed over are rows whose pointer is the same as before the store, rows without a label
        // and labels that are not registered handles. What remains was put there during the store.
        if (now == before[static_cast<size_t>(r)] || now == nullptr || FindHandle(now) == 0)
            continue;
        // The model gave the row a label buffer of a block's table while it
        // stored a radio choice through the form's table: the text comes
        // back into the form's own buffer.
        table[r].GotoStrs = before[static_cast<size_t>(r)];
        // The old pointer had to be back in the row first, because FormLabelBuffer returns or
        // copies what the row points at, and that would otherwise be the buffer about to be freed.
        if (char* own = FormLabelBuffer(r)) {
            if (std::strcmp(own, now) != 0) {
                lstrcpynA(own, now, EXIT_LABEL_SIZE);
                ExitsChanged = true;
                TableChanged = true;
            }
        }
        // The text has been copied by now. The handle is released before the memory, so that it
        // does not outlive the buffer it names.
        ReleaseHandle(now);
        std::free(const_cast<char*>(now));
    }
}

// Every accepted close with a block ends here, whether or not a rule changed something. A block
// with its own table gets the form's rows copied into it; one without gets a newly allocated
// table. On failure the user has been told and the close is refused.
bool TGrayForm::HandTableToBlock(VerifyField* pOwn)
{
    VerifyField* copy = Table();
    const int n = m_rowCount;
    auto wanted = [&](int r) { return copy[r].GotoStrs != nullptr ? copy[r].GotoStrs : ""; };
    // A row without a label differs from a copy that has one, even an empty one. Otherwise the
    // texts are compared, with a missing label in the copy read as empty.
    auto differs = [&](const VerifyField& row, int r) {
        if (row.GotoStrs == nullptr)
            return copy[r].GotoStrs != nullptr;
        return std::strcmp(row.GotoStrs, wanted(r)) != 0;
    };
    if (pOwn != nullptr) {
        // The block keeps its own label buffers; only labels a rule changed
        // take the form's text, into buffers of the block's table.
        std::vector<bool> update(static_cast<size_t>(n), false);
        // All the buffers are obtained before a row is overwritten, so running out of memory
        // leaves the block's other field settings untouched. When no exit changed, the loop ends
        // at once and no label is updated.
        for (int r = 0; r < n && ExitsChanged; ++r) {
            if (!differs(pOwn[r], r))
                continue;
            if (OwnExitLabelBuffer(pOwn[r], Program()) == nullptr) {
                ShowOutOfMemory(HWindow);
                return false;
            }
            update[static_cast<size_t>(r)] = true;
        }
        for (int r = 0; r < n; ++r) {
            const char* label = pOwn[r].GotoStrs;
            const uintptr_t control = pOwn[r].ControlPtr;
            // The whole row is copied, then its two pointers are put back: the form's label
            // buffers and controls go away with the form, while the block's table lives on.
            pOwn[r] = copy[r];
            pOwn[r].GotoStrs = label;
            pOwn[r].ControlPtr = control;
            if (update[static_cast<size_t>(r)])
                lstrcpynA(const_cast<char*>(label), wanted(r), EXIT_LABEL_SIZE);
        }
        return true;
    }
    // The block takes the form's table as its own, with the type's labels and
    // control marks; labels a rule changed get buffers of their own.
    auto* table = static_cast<VerifyField*>(ModelMalloc((static_cast<size_t>(n) + 1) * sizeof(VerifyField)));
    if (table == nullptr) {
        ShowOutOfMemory(HWindow);
        return false;
    }
    // The extra row is the empty end row, without which a scan of the block's table would not
    // stop.
    std::memcpy(table, copy, (static_cast<size_t>(n) + 1) * sizeof(VerifyField));
    for (int r = 0; r < n; ++r) {
        const VerifyField& source = m_pTypeTable[r];
        table[r].ControlPtr = source.ControlPtr;
        // A type label that is the row's own name must become the copied row's name, not a pointer
        // into the type's table. Other labels are shared with the type until a changed one gets
        // its own buffer below.
        table[r].GotoStrs = source.GotoStrs == source.Name ? table[r].Name : source.GotoStrs;
    }
    // Attached before the labels are made, so that FreeOwnVerifyTable, which is given just the
    // block, can free the new table if one of them fails.
    m_pBlock->Tab = table;
    for (int r = 0; r < n; ++r) {
        if (!differs(table[r], r))
            continue;
        char* label = OwnExitLabelBuffer(table[r], Program());
        if (label == nullptr) {
            FreeOwnVerifyTable(m_pBlock);
            ShowOutOfMemory(HWindow);
            return false;
        }
        lstrcpynA(label, wanted(r), EXIT_LABEL_SIZE);
    }
    return true;
}

// Stores in a fixed order: lend the form's table to the block if rules changed it, let the base
// check and store the fields, store the radio choices, give the block its old table back, and last
// hand over the changed rows. Without a block, or with an incomplete form, the base alone decides.
bool TGrayForm::CanClose()
{
    if (m_pBlock == nullptr || !m_bComplete)
        return TGenForm::CanClose();
    VerifyField* pOwn = m_pBlock->Tab;
    VerifyField* copy = Table();
    std::vector<const char*> labels;
    try {
        // Notes each label pointer before the store, so that TakeBackModelLabels can tell which
        // ones were replaced meanwhile.
        for (int r = 0; r < m_rowCount; ++r)
            labels.push_back(copy[r].GotoStrs);
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory(HWindow);
        return false;
    }
    // The radio choices are stored through the form's table when rules
    // changed it.
    if (TableChanged)
        m_pBlock->Tab = copy;
    bool accepted = TGenForm::CanClose();
    if (accepted) {
        ::EntryControl control;
        // Set up after the table was lent, so that with changed rules GoverningTable returns null
        // and the block's present Tab governs.
        InitEntryControl(&control, m_pBlock, 1, GoverningTable(), 1, Program());
        for (const RadioGroup& g : m_groups) {
            for (size_t b = 0; b < g.buttons.size(); ++b) {
                HWND h = ButtonOfGroup(g, static_cast<int>(b));
                if (h != nullptr && ::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                    // Stored counting from 1: the third button, index 2, is stored as 3. A group
                    // with nothing checked is not written and keeps its stored value.
                    SetEntryValue(&control, g.row, {static_cast<int>(b) + 1, nullptr});
                    break;
                }
            }
        }
    }
    // A table the model made for the block while storing gives way to the
    // form's, which holds the same rules' changes.
    if (m_pBlock->Tab != pOwn && m_pBlock->Tab != copy)
        FreeOwnVerifyTable(m_pBlock);
    // Done for a refused close as well: the form owns its table, and the block must not be left
    // pointing at it.
    m_pBlock->Tab = pOwn;
    TakeBackModelLabels(labels);
    // The labels are taken back before this test because the form stays open after a refusal and
    // goes on using its table.
    if (!accepted || !HandTableToBlock(pOwn))
        return false;
    // The designer is told once the block's table holds the new labels, and just when an exit
    // changed.
    if (ExitsChanged) {
        NotifyBlockFieldsChanged(Program(), MakeHandle(m_pBlock, ZelHandleKind::BlockData, Program()));
    }
    return true;
}

// Builds the form, runs it and deletes it on return. The result is true for OK alone; Cancel, too
// little memory and a form that could not be completed all give false.
bool RunGrayForm(TWindow* pParent, TProgram* pProgram, PowerBlockData* pBlock, const char* dialogName,
                 const VerifyField* pTable, int tableSize, int entryCount, int checkCount, int listCount,
                 const char* caption, int helpContext)
{
    std::unique_ptr<TGrayForm> form(new (std::nothrow) TGrayForm(
        pProgram, pParent, dialogName, pBlock, pTable, tableSize, entryCount, checkCount, listCount, nullptr));
    if (form == nullptr) {
        ShowOutOfMemory(pParent != nullptr ? pParent->HWindow : nullptr);
        return false;
    }
    // A form that could not make all its controls has said so and is not run.
    if (!form->Complete())
        return false;
    form->HelpContext = helpContext;
    // With a null caption the template's own title stays.
    if (caption != nullptr)
        form->SetCaption(caption);
    return form->Execute() == IDOK;
}
