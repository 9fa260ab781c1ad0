// The message playback forms.
#include "forms/mailforms.h"

#include <qvedit/fieldrow.h>

#include <cstring>
#include <memory>

#include "dialogs/formfld.h"
#include "model/errors.h"

namespace {

using fieldrow::Field;
using fieldrow::Types;

// The type has to match the width of the record member at the offset: 2 goes with the int16_t
// members and 3 with the int32_t ones. The offset counts bytes in the packed record, so moving a
// member means changing its row here too.
constexpr Field Amount(const char* name, int type, int offset, double min)
{
    return Field(name, 3, 1, type, offset).Accepts(Types(1, 5)).InRange(min, 2147483647.0);
}

// Row order is also control order: row i is bound to the edit IDC_RMAIL_AMOUNT + i. The offsets
// are those of LargeFwd, LargeBkwd, SmallFwd and SmallBkwd. The unit at 40 lies between the pairs
// and is left to the radio buttons. The empty row ends the table.
const VerifyField kPlaybackTable[] = {
    Amount("Skip Forward Amount", 3, 32, 0),  Amount("Skip Backward Amount", 3, 36, 0),
    Amount("Skip Forward Amount", 3, 42, 0),  Amount("Skip Backward Amount", 3, 46, 0),
    VerifyField{},
};

// These rows cover only the limits and the wait time, and each accepts -1 as its lowest value. The
// skip amounts of the same record are edited through the m_play copy instead.
const VerifyField kReadMailTable[] = {
    Amount("Max Times To Play Menu", 2, 86, -1), Amount("Max No Answer", 2, 88, -1),
    Amount("Max Wrong Answer", 2, 90, -1),       Amount("Time to Wait (mSeconds)", 3, 92, -1),
    VerifyField{},
};

// Every column bit also carries 0x10000, so the test looks at the low 16 bits only. Columns 0 and
// 1 are 0x10002 and 0x10004: their plain AND is 0x10000, which would make one key pass for the
// other, while the masked result is 0.
bool HasKey(uint32_t mask, uint32_t bit) { return (mask & bit & 0xFFFFu) != 0; }

// The set-up both forms share: Done disabled for a read-only record, then the
// record's fields shown. False when there is no record to show.
bool LoadRecordFields(TFixedForm& form, void* pRecord, bool readOnly)
{
    // This comes before the record test, so Done is disabled for a read-only form even when there
    // is no record.
    if (readOnly)
        ::EnableWindow(::GetDlgItem(form.HWindow, IDOK), FALSE);
    if (pRecord == nullptr || form.Table() == nullptr)
        return false;
    LoadFormFields(form.Table(), pRecord, form.Program());
    return true;
}

// On Done: the fields checked, then stored before anything else, so that a
// store that ran out of memory (it has told the user and written nothing)
// leaves the record whole. False when the form stays open.
bool StoreRecordFields(TFixedForm& form, void* pRecord)
{
    // Both results are required by the check but go no further, as these records have no member to
    // keep them in.
    int missing = 0, complete = 1;
    if (!VerifyFormFields(form.Table(), &missing, &complete, form.HWindow, form.Program()))
        return false;
    return StoreFormFields(form.Table(), pRecord, form.Program()) == 0;
}

}  // namespace

uint32_t KeyColumnBit(int column)
{
    // Column 0 gives 0x10002 and column 14 gives 0x18000. For column 15 the shift would reach
    // 0x10000, the bit every column already has, so that key takes the free bit 0 instead and
    // gives 0x10001.
    return column == 15 ? 0x10001u : 0x10000u | (2u << column);
}

// ---- TRMailForm ----

DEFINE_RESPONSE_TABLE1(TRMailForm, TGenericForm)
    EV_BN_CLICKED(IDC_RMAIL_ALL_KEYS, AllKeysClicked),
END_RESPONSE_TABLE;

    TRMailForm::TRMailForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
        : TFixedForm(program, parent, name, kPlaybackTable),
          m_pRecord(static_cast<PlaybackKeyRecord*>(pRecord)),
          m_bReadOnly(readOnly)
    {
        // A single run of ids covers the 7 x 16 grid buttons, in the order RadioId computes, and
        // goes on to the unit buttons. The ids must stay consecutive.
        for (int id = IDC_RMAIL_GRID; id <= IDC_RMAIL_SMALL_MS; ++id) {
            if (Make<TRadioButton>(id) == nullptr)
                return;
        }
        for (int i = 0; i < 4; ++i) {
            if (MakeEdit(i, IDC_RMAIL_AMOUNT + i) == nullptr)
                return;
        }
        for (int id = IDC_RMAIL_ALL_KEYS; id <= IDC_RMAIL_IGNORE_ERRORS; ++id) {
            if (Make<TCheckBox>(id) == nullptr)
                return;
        }
        Make<TButton>(IDOK);
}

void TRMailForm::SetupWindow()
{
    TFixedForm::SetupWindow();
    if (!LoadRecordFields(*this, m_pRecord, m_bReadOnly))
        return;
    // Only the exact value counts as "all keys". Sixteen columns selected one by one add up to
    // 0x1FFFF, not 0xFFFFF, so such a record opens with an editable grid.
    if (m_pRecord->Masks[TERMINATE_ROW] == ALL_KEYS_MASK) {
        EnterAllKeys();
    } else {
        for (int r = 0; r < GRID_ROWS; ++r) {
            for (int c = 0; c < KEY_COLUMNS; ++c) {
                if (HasKey(m_pRecord->Masks[r], KeyColumnBit(c)))
                    ::CheckDlgButton(HWindow, RadioId(r, c), BST_CHECKED);
            }
        }
    }
    ::CheckDlgButton(HWindow, m_pRecord->LargeUnit != 0 ? IDC_RMAIL_LARGE_MS : IDC_RMAIL_LARGE_BYTES, BST_CHECKED);
    ::CheckDlgButton(HWindow, m_pRecord->SmallUnit != 0 ? IDC_RMAIL_SMALL_MS : IDC_RMAIL_SMALL_BYTES, BST_CHECKED);
    ::CheckDlgButton(HWindow, IDC_RMAIL_CLEAR, m_pRecord->ClearTypeAhead != 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(HWindow, IDC_RMAIL_IGNORE_ERRORS, m_pRecord->IgnoreNotFound != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// Every key ends the playback: terminate is selected in every column and the
// grid cannot be changed.
void TRMailForm::EnterAllKeys()
{
    // The flag, not the check box, decides what the next click does, and the box is set from code
    // each time so that the two agree.
    m_bAllKeys = true;
    ::CheckDlgButton(HWindow, IDC_RMAIL_ALL_KEYS, BST_CHECKED);
    // CheckDlgButton changes just the button it names, so the other six rows are cleared one by
    // one; otherwise a column could show two choices.
    for (int c = 0; c < KEY_COLUMNS; ++c) {
        for (int r = 0; r < GRID_ROWS; ++r) {
            ::CheckDlgButton(HWindow, RadioId(r, c), r == TERMINATE_ROW ? BST_CHECKED : BST_UNCHECKED);
            ::EnableWindow(::GetDlgItem(HWindow, RadioId(r, c)), FALSE);
        }
    }
}

void TRMailForm::AllKeysClicked()
{
    if (!m_bAllKeys) {
        EnterAllKeys();
        return;
    }
    // Only the lock is lifted. Terminate stays selected in every column, and the choices made
    // before "all keys" was entered do not come back.
    m_bAllKeys = false;
    ::CheckDlgButton(HWindow, IDC_RMAIL_ALL_KEYS, BST_UNCHECKED);
    for (int id = IDC_RMAIL_GRID; id < IDC_RMAIL_GRID + GRID_ROWS * KEY_COLUMNS; ++id)
        ::EnableWindow(::GetDlgItem(HWindow, id), TRUE);
}

bool TRMailForm::CanClose()
{
    // A read-only record is never written, however the form was confirmed.
    if (m_bReadOnly || m_pRecord == nullptr || Table() == nullptr)
        return true;
    // This step can still refuse to close the form, so it precedes every direct write to the
    // record below.
    if (!StoreRecordFields(*this, m_pRecord))
        return false;
    m_pRecord->ClearTypeAhead = static_cast<int16_t>(Checked(IDC_RMAIL_CLEAR) ? 1 : 0);
    m_pRecord->IgnoreNotFound = static_cast<int16_t>(Checked(IDC_RMAIL_IGNORE_ERRORS) ? 1 : 0);
    // The masks are built from zero, so a key the user moved to another row loses its old bit.
    // With "all keys" the other six masks are stored as 0.
    uint32_t masks[GRID_ROWS] = {};
    if (Checked(IDC_RMAIL_ALL_KEYS)) {
        masks[TERMINATE_ROW] = ALL_KEYS_MASK;
    } else {
        for (int c = 0; c < KEY_COLUMNS; ++c) {
            for (int r = 0; r < GRID_ROWS; ++r) {
                if (Checked(RadioId(r, c)))
                    masks[r] |= KeyColumnBit(c);
            }
        }
    }
    std::memcpy(m_pRecord->Masks, masks, sizeof masks);
    // Milliseconds is the fallback: if neither button of a pair is checked, 1 is stored.
    m_pRecord->LargeUnit = static_cast<int16_t>(Checked(IDC_RMAIL_LARGE_BYTES) ? 0 : 1);
    m_pRecord->SmallUnit = static_cast<int16_t>(Checked(IDC_RMAIL_SMALL_BYTES) ? 0 : 1);
    return true;
}

// ---- TRAMailForm ----

DEFINE_RESPONSE_TABLE1(TRAMailForm, TGenericForm)
    EV_COMMAND(IDC_RAMAIL_MENU, CmMenuKeys),
    EV_COMMAND(IDC_RAMAIL_PLAY, CmPlayKeys),
END_RESPONSE_TABLE;

    TRAMailForm::TRAMailForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
        : TFixedForm(program, parent, name, kReadMailTable),
          m_pRecord(static_cast<ReadMailRecord*>(pRecord)),
          m_bReadOnly(readOnly)
    {
        // The key dialogs work on m_between and m_play, so the record's values are copied there
        // first. Without a record both keep the zeros they were initialized with.
        if (m_pRecord != nullptr) {
            std::memcpy(m_between, m_pRecord->Between, sizeof m_between);
            // The two layouts differ: the record keeps the ignore mask after the six others, the
            // dialog's block keeps it first. Playing[0] therefore goes to Masks[1], and
            // Playing[5], terminate, to Masks[6]. CanClose must reverse exactly this mapping.
            m_play.Masks[0] = m_pRecord->PlayIgnore;
            for (int i = 0; i < 6; ++i)
                m_play.Masks[1 + i] = m_pRecord->Playing[i];
            m_play.SkipFwd1 = m_pRecord->LargeFwd;
            m_play.SkipBkwd1 = m_pRecord->LargeBkwd;
            m_play.SkipType1 = m_pRecord->LargeUnit;
            m_play.SkipFwd2 = m_pRecord->SmallFwd;
            m_play.SkipBkwd2 = m_pRecord->SmallBkwd;
            m_play.SkipType2 = m_pRecord->SmallUnit;
        }
        for (int i = 0; i < 4; ++i) {
            if (MakeEdit(i, IDC_RAMAIL_LIMIT + i) == nullptr)
                return;
        }
        for (int i = 0; i < 5; ++i) {
            if (Make<TCheckBox>(IDC_RAMAIL_OPTION + i) == nullptr)
                return;
        }
        if (Make<TButton>(IDC_RAMAIL_MENU) == nullptr || Make<TButton>(IDC_RAMAIL_PLAY) == nullptr)
            return;
        Make<TButton>(IDOK);
}

void TRAMailForm::SetupWindow()
{
    TFixedForm::SetupWindow();
    if (!LoadRecordFields(*this, m_pRecord, m_bReadOnly))
        return;
    // Box i stands for Options[i]. Any nonzero value shows as checked and is stored back as 1.
    for (int i = 0; i < 5; ++i)
        ::CheckDlgButton(HWindow, IDC_RAMAIL_OPTION + i, m_pRecord->Options[i] != 0 ? BST_CHECKED : BST_UNCHECKED);
}

template <class KeyForm, class... Args>
void TRAMailForm::RunKeyDialog(const char* caption, Args... args)
{
    // The extra arguments follow the program and the parent in the key form's constructor. The
    // form is freed when this method returns, after Execute has ended.
    std::unique_ptr<KeyForm> pKeys(new (std::nothrow) KeyForm(Program(), this, args...));
    if (pKeys == nullptr) {
        ShowModelMessage(ZEL_E_NO_MEMORY);
        return;
    }
    // A key form that lacks some of its controls is not run, and the working copy stays as it was.
    if (pKeys->Complete()) {
        pKeys->SetCaption(caption);
        pKeys->Execute();
    }
}

void TRAMailForm::CmMenuKeys()
{
    // The array is passed as a pointer to its first element, so the dialog edits m_between itself
    // and a later opening starts from the earlier changes.
    RunKeyDialog<Parm1Form>("Key Definitions For Use Between Messages", "DIALOG_RAMAILPARM1", m_between, true);
}

void TRAMailForm::CmPlayKeys()
{
    RunKeyDialog<Parm2Form>("Key Definitions For Use While Playing Messages", "DIALOG_PARM2", &m_play);
}

bool TRAMailForm::CanClose()
{
    // A read-only record is never written, however the form was confirmed.
    if (m_bReadOnly || m_pRecord == nullptr || Table() == nullptr)
        return true;
    if (!StoreRecordFields(*this, m_pRecord))
        return false;
    // The key definitions reach the record only here, after the fields have been checked and
    // stored. Until then, edits made in the key dialogs exist only in the working copies.
    std::memcpy(m_pRecord->Between, m_between, sizeof m_between);
    m_pRecord->PlayIgnore = m_play.Masks[0];
    for (int i = 0; i < 6; ++i)
        m_pRecord->Playing[i] = m_play.Masks[1 + i];
    m_pRecord->LargeFwd = m_play.SkipFwd1;
    m_pRecord->LargeBkwd = m_play.SkipBkwd1;
    m_pRecord->LargeUnit = m_play.SkipType1;
    m_pRecord->SmallFwd = m_play.SkipFwd2;
    m_pRecord->SmallBkwd = m_play.SkipBkwd2;
    m_pRecord->SmallUnit = m_play.SkipType2;
    for (int i = 0; i < 5; ++i)
        m_pRecord->Options[i] = static_cast<int16_t>(Checked(IDC_RAMAIL_OPTION + i) ? 1 : 0);
    return true;
}
