// The table-driven block form and the edit of its rows.
#include "forms/tgenform.h"

#include <bwcc/bwcc.h>

#include <cstring>
#include <new>

#include "dialogs/formfld.h"
#include "model/errors.h"
#include "model/pbdata.h"

// ---- TGenEdit ----

DEFINE_RESPONSE_TABLE1(TGenEdit, TEdit)
    EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

TGenEdit::TGenEdit(TWindow* parent, int resourceId) : TEdit(parent, resourceId) {}

void TGenEdit::EvKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // GetKeyState reports a key that is held down in its high bit, hence the mask; the low bit is
    // only the toggle state.
    if (key == 'I' && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        // Holds at most 255 characters and the NUL; a longer entry is sent cut.
        char text[256] = "";
        GetText(text, sizeof text);
        // The form's owner; with none the text goes nowhere.
        TWindow* pForm = Parent;
        TWindow* pOwner = pForm != nullptr ? pForm->Parent : nullptr;
        // SendMessageA returns only after the receiver has handled the message, so the local
        // buffer stays valid for the call. A receiver that wants the text later must copy it.
        if (pOwner != nullptr && pOwner->HWindow != nullptr)
            ::SendMessageA(pOwner->HWindow, WM_QV_ENTRY_TEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    TEdit::EvKeyDown(key, repeatCount, flags);
}

// ---- TGenForm ----

DEFINE_RESPONSE_TABLE1(TGenForm, TGenericForm)
    EV_COMMAND_RANGE(TGenForm::FIRST_PICK, TGenForm::LAST_PICK, PickClicked),
END_RESPONSE_TABLE;

    // Copies the table first, then makes the edits, check boxes and labels that refer to its rows.
    // Running out of memory at any step clears m_bComplete and leaves the rest unmade, and Execute
    // then refuses to run the form.
    TGenForm::TGenForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                       const VerifyField* pTable, int tableSize, int entryCount, int checkCount, char*,
                       int firstExitOffset, TModule* module)
        : TGenericForm(program, parent, name, module),
          m_pBlock(pBlock),
          m_entryCount(0),
          m_checkCount(0),
          m_firstExitOffset(firstExitOffset)
    {
        const VerifyField* pSource = pBlock != nullptr && pBlock->Tab != nullptr ? pBlock->Tab : pTable;
        // The copy holds the rows the table has, never more than its size says.
        int rows = 0;
        // Turns the byte size into a number of records, rounding down. The loop stops at that
        // number or at the first empty name, so the end row is not counted.
        const int room = tableSize > 0 ? tableSize / static_cast<int>(sizeof(VerifyField)) : 0;
        while (pSource != nullptr && rows < room && pSource[rows].Name[0] != '\0')
            ++rows;
        // Entry rows come first and check boxes take what is left. With 12 rows, an entryCount of
        // 10 and a checkCount of 5 give 10 entries and 2 check boxes.
        m_entryCount = entryCount < 0 ? 0 : (entryCount > rows ? rows : entryCount);
        m_checkCount = checkCount < 0 ? 0 : (checkCount > rows - m_entryCount ? rows - m_entryCount : checkCount);
        HWND hOwner = parent != nullptr ? parent->HWindow : nullptr;
        try {
            m_table.assign(pSource, pSource + rows);
            // A zeroed record ends the copy even when the size cut the source short; loops that
            // run to an empty name, as in TWholeTab, depend on it.
            m_table.push_back(VerifyField{});
            // The loops below add at most one item per entry row to these vectors, so after
            // reserving here their push_back calls cannot throw.
            m_offsets.reserve(static_cast<size_t>(m_entryCount));
            m_exitLabels.reserve(static_cast<size_t>(m_entryCount));
            m_labels.reserve(static_cast<size_t>(m_entryCount));
        } catch (const std::bad_alloc&) {
            m_table.clear();
            m_bComplete = false;
            BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
            m_entryCount = m_checkCount = 0;
            return;
        }
        // The base keeps this raw pointer and the rows are also handed out through Table(), so
        // m_table must not grow or be reassigned from here on.
        pFieldTable = m_table.data();
        // Drops whatever the source rows held; 0 marks a row without a control, which later code
        // tests before using the pointer.
        for (VerifyField& f : m_table)
            f.ControlPtr = 0;
        auto outOfMemory = [&] {
            m_bComplete = false;
            BWCCMessageBox(hOwner, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
        };
        int k = 0;
        for (int r = 0; r < m_entryCount; ++r) {
            VerifyField& row = m_table[static_cast<size_t>(r)];
            // The first exit row jumps to the exit offset, and later rows count on from there.
            // With offset 10 and three plain rows, k runs 0, 1, 2, then 10, 11, and m_firstExitRow
            // is 3. After the jump k is above the offset, so the branch is not taken again.
            if (row.GotoStrs != nullptr && k <= m_firstExitOffset) {
                k = m_firstExitOffset;
                m_firstExitRow = r;
            }
            m_offsets.push_back(k);
            TGenEdit* pEdit = new (std::nothrow) TGenEdit(this, FIRST_EDIT + k);
            if (pEdit == nullptr) {
                outOfMemory();
                return;
            }
            row.ControlPtr = reinterpret_cast<uintptr_t>(pEdit);
            if (row.GotoStrs != nullptr) {
                // The row gets its own copy of the exit label, cut to 139 characters, instead of
                // pointing into the source table. Moving the unique_ptr into m_exitLabels does not
                // move the characters, so GotoStrs stays valid.
                std::unique_ptr<char[]> label(new (std::nothrow) char[EXIT_LABEL_SIZE]);
                if (label == nullptr) {
                    outOfMemory();
                    return;
                }
                lstrcpynA(label.get(), row.GotoStrs, EXIT_LABEL_SIZE);
                row.GotoStrs = label.get();
                m_exitLabels.push_back(std::move(label));
            }
            ++k;
        }
        // Check boxes are numbered by c alone, without regard to k. With 10 entry rows, box 0 has
        // the id FIRST_CHECK and belongs to row 10.
        for (int c = 0; c < m_checkCount; ++c) {
            TCheckBox* pBox = new (std::nothrow) TCheckBox(this, FIRST_CHECK + c);
            if (pBox == nullptr) {
                outOfMemory();
                return;
            }
            m_table[static_cast<size_t>(m_entryCount + c)].ControlPtr = reinterpret_cast<uintptr_t>(pBox);
        }
        for (int r = 0; r < m_entryCount; ++r) {
            TStatic* pLabel =
                new (std::nothrow) TStatic(this, FIRST_LABEL + m_offsets[static_cast<size_t>(r)], LABEL_LIMIT);
            if (pLabel == nullptr) {
                outOfMemory();
                return;
            }
            m_labels.push_back(pLabel);
        }
}

// The controls go with the dialog, which deletes its children; the table
// copy and the exit labels go with the form.
TGenForm::~TGenForm() { pFieldTable = nullptr; }

// To the caller, a form that could not be built looks the same as one the user cancelled.
int TGenForm::Execute() { return m_bComplete ? TGenericForm::Execute() : IDCANCEL; }

int TGenForm::IdOffset(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_offsets.size() ? m_offsets[static_cast<size_t>(row)] : -1;
}

// Undoes the exit jump, then confirms the guess against m_offsets. With offset 10 and first exit
// row 3, button 11 gives row 4, whose k is 11. Button 5 lies in the gap: row 5, if there is one,
// has k 12, so the answer is -1.
int TGenForm::RowOfPick(int j) const
{
    const int row = j < m_firstExitOffset ? j : j - m_firstExitOffset + m_firstExitRow;
    // A button that leads to no entry row of this table does nothing.
    if (row < 0 || static_cast<size_t>(row) >= m_offsets.size() || m_offsets[static_cast<size_t>(row)] != j)
        return -1;
    return row;
}

void TGenForm::SetupWindow()
{
    // The window handles tested below exist only once the base set-up has created the children.
    TGenericForm::SetupWindow();
    for (size_t r = 0; r < m_offsets.size(); ++r) {
        VerifyField& row = m_table[r];
        if (row.Name[0] == '\0')
            continue;
        if (r < m_labels.size() && m_labels[r]->HWindow != nullptr)
            m_labels[r]->SetText(row.Name);
        if (TWindow* pEdit = reinterpret_cast<TWindow*>(row.ControlPtr); pEdit != nullptr && pEdit->HWindow != nullptr)
            ::EnableWindow(pEdit->HWindow, TRUE);
        // The form has no object for the pick button, so it is found by its id. Template controls
        // that belong to no row keep the state the template gave them.
        if (HWND hPick = ::GetDlgItem(HWindow, FIRST_PICK + m_offsets[r]))
            ::EnableWindow(hPick, TRUE);
    }
    for (int c = 0; c < m_checkCount; ++c) {
        const VerifyField& row = m_table[static_cast<size_t>(m_entryCount + c)];
        if (TWindow* pBox = reinterpret_cast<TWindow*>(row.ControlPtr); pBox != nullptr && pBox->HWindow != nullptr)
            ::SetWindowTextA(pBox->HWindow, row.Name);
    }
    // Loading comes last, when the controls are in place; derived forms may read the loaded values
    // once this method returns.
    if (m_pBlock != nullptr && !m_table.empty())
        LoadFormFields(m_table.data(), m_pBlock->Data, Program());
}

void TGenForm::PickClicked(UINT id)
{
    const int row = RowOfPick(static_cast<int>(id) - FIRST_PICK);
    if (row < 0)
        return;
    VerifyField& field = m_table[static_cast<size_t>(row)];
    TEdit* pEdit = reinterpret_cast<TGenEdit*>(field.ControlPtr);
    PickForControl(&field, pEdit, field.NumRadioInArray == 0);
}

// Verifies all rows before storing any, so a refused entry leaves the block as it was and the form
// open. Derived forms adjust the row flags before calling this and write their own values after it
// succeeds.
bool TGenForm::CanClose()
{
    if (m_pBlock == nullptr || m_table.empty())
        return true;
    int missing = 0, complete = 1;
    if (!VerifyFormFields(m_table.data(), &missing, &complete, HWindow, Program()))
        return false;
    // A store that ran out of memory has told the user and written nothing:
    // the form stays open rather than end as if the block had changed.
    if (StoreFormFields(m_table.data(), m_pBlock->Data, Program()) != 0)
        return false;
    // Reached only after a successful store. The value is what VerifyFormFields left in complete,
    // which starts at 1.
    m_pBlock->JustGotosLeft = static_cast<int16_t>(complete);
    return true;
}
