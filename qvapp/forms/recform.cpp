// The record and multi-mail forms and their factories.
#include "forms/recform.h"

#include <bwcc/bwcc.h>

#include <new>

#include "forms/formfactory.h"
#include "model/errors.h"

namespace {

// The record form's rows that follow the menu-supervision switch, and those
// of them that must be filled while it is on.
const int kSupervisedRows[] = {4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// A subset of the switched rows. Rows 4 and 12 to 16 are switched too, but CanClose leaves their
// CanFieldBeBlank as the table has it.
const int kRequiredWhenSupervised[] = {5, 10, 11, 17, 18, 19};

// Counts a row without a control or window as empty, so the parameters row that depends on it may
// then stay blank. The test is on text length alone: a single space makes the row filled.
bool EditIsEmpty(const VerifyField& row)
{
    const TWindow* pEdit = reinterpret_cast<const TWindow*>(row.ControlPtr);
    return pEdit == nullptr || pEdit->HWindow == nullptr || ::GetWindowTextLengthA(pEdit->HWindow) == 0;
}

}  // namespace

// ---- TRecForm ----

DEFINE_RESPONSE_TABLE1(TRecForm, TGenForm)
    EV_BN_CLICKED(TRecForm::IDC_MENU_SUPERVISION, MenuSupervisionClicked),
END_RESPONSE_TABLE;

    // Adds a button object for the pick button of every entry row to the controls the base makes,
    // so that ApplyMenuSupervision can reach them by row. The exit offset passed to the base is 0,
    // which makes the id offset k equal to the row number.
    TRecForm::TRecForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                       const VerifyField* pTable, int tableSize, int entryCount, int checkCount, TModule* module)
        : TGenForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, nullptr, 0, module)
    {
        // The base has already shown its message, and m_offsets may be shorter than m_entryCount,
        // so IdOffset could give -1 below.
        if (!m_bComplete)
            return;
        auto outOfMemory = [&] {
            m_bComplete = false;
            BWCCMessageBox(parent != nullptr ? parent->HWindow : nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "",
                           MB_OK | MB_ICONSTOP);
        };
        // With the room reserved here, the push_back calls below cannot reallocate and so cannot
        // throw.
        try {
            m_picks.reserve(static_cast<size_t>(m_entryCount));
        } catch (const std::bad_alloc&) {
            outOfMemory();
            return;
        }
        for (int r = 0; r < m_entryCount; ++r) {
            // The dialog owns the button as its child; m_picks only borrows the pointer and must
            // not delete it.
            TButton* pPick = new (std::nothrow) TButton(this, FIRST_PICK + IdOffset(r));
            if (pPick == nullptr) {
                outOfMemory();
                return;
            }
            m_picks.push_back(pPick);
        }
}

void TRecForm::SetupWindow()
{
    // The base set-up has to come first: it loads the block's values into the controls, and the
    // box is read from the screen right after.
    TGenForm::SetupWindow();
    m_bMenuSupervision = ::IsDlgButtonChecked(HWindow, IDC_MENU_SUPERVISION) == BST_CHECKED;
    ApplyMenuSupervision();
}

void TRecForm::MenuSupervisionClicked()
{
    // The box's own state, which a click has already changed, is the switch.
    m_bMenuSupervision = ::IsDlgButtonChecked(HWindow, IDC_MENU_SUPERVISION) == BST_CHECKED;
    ApplyMenuSupervision();
}

void TRecForm::ApplyMenuSupervision()
{
    const BOOL enable = m_bMenuSupervision ? TRUE : FALSE;
    for (int r : kSupervisedRows) {
        // Past the entry rows the table holds check-box rows and the end row, which must not be
        // touched. With 12 entry rows only 4, 5, 10 and 11 are handled.
        if (r >= m_entryCount)
            continue;
        VerifyField& row = Table()[r];
        const int k = IdOffset(r);
        TWindow* pEdit = reinterpret_cast<TWindow*>(row.ControlPtr);
        // Switching off erases the text for good: switching on again gives empty, enabled edits,
        // not the former values.
        if (pEdit != nullptr && pEdit->HWindow != nullptr) {
            if (!m_bMenuSupervision)
                ::SetWindowTextA(pEdit->HWindow, "");
            ::EnableWindow(pEdit->HWindow, enable);
        }
        if (HWND hLabel = ::GetDlgItem(HWindow, FIRST_LABEL + k))
            ::EnableWindow(hLabel, enable);
        // m_picks is indexed by row, while the label's id above is built from k. The size test
        // covers a constructor that stopped early.
        if (static_cast<size_t>(r) < m_picks.size() && m_picks[static_cast<size_t>(r)]->HWindow != nullptr)
            ::EnableWindow(m_picks[static_cast<size_t>(r)]->HWindow, enable);
        // The flag is set in this form's own table copy, the one the base CanClose hands to the
        // check and the store; the block type's table stays unchanged.
        row.SkipMe = m_bMenuSupervision ? 0 : 1;
    }
}

// Works out afresh on every attempt to close which rows may be blank, because the texts and the
// switch may have changed since the last one. This must precede the base call, which verifies with
// these flags.
bool TRecForm::CanClose()
{
    // Rows 2 and 3 must both be entry rows. Returning early skips no supervised row, since the
    // lowest required one is 5.
    if (Table() == nullptr || m_entryCount <= ROW_MESSAGE_SENTENCE)
        return TGenForm::CanClose();
    // Any text in row 3 sets the flag of row 2 to 0, so the parameters must be given; an empty row
    // 3 sets it to 1.
    Table()[ROW_MESSAGE_PARMS].CanFieldBeBlank = EditIsEmpty(Table()[ROW_MESSAGE_SENTENCE]) ? 1 : 0;
    for (int r : kRequiredWhenSupervised) {
        if (r < m_entryCount)
            Table()[r].CanFieldBeBlank = m_bMenuSupervision ? 0 : 1;
    }
    return TGenForm::CanClose();
}

// ---- TMultiForm ----

TMultiForm::TMultiForm(TProgram* program, TWindow* parent, const char* name, PowerBlockData* pBlock,
                       const VerifyField* pTable, int tableSize, int entryCount, int checkCount, TModule* module)
    : TGenForm(program, parent, name, pBlock, pTable, tableSize, entryCount, checkCount, nullptr, 0, module)
{
}

// Applies the same rule to rows 5 and 6. Testing the count against 6, the higher row, covers both:
// with six entry rows (0 to 5) the flag is left alone.
bool TMultiForm::CanClose()
{
    if (Table() != nullptr && m_entryCount > ROW_INTRO_PARMS)
        Table()[ROW_INTRO_PARMS].CanFieldBeBlank = EditIsEmpty(Table()[ROW_INTRO_SENTENCE]) ? 1 : 0;
    return TGenForm::CanClose();
}

// ---- Factories ----

TDialog* CreateRecForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    return CreateTableForm<TRecForm>(pProgram, pBlock, pEntry);
}

TDialog* CreateMultiForm(TProgram* pProgram, PowerBlockData* pBlock, PowerBlockDef* pEntry)
{
    return CreateTableForm<TMultiForm>(pProgram, pBlock, pEntry);
}

namespace {

// The constructor of the static object below attaches both factories during static initialisation.
// The order relative to static objects of other source files is not fixed, so nothing here may
// depend on one of them being constructed already.
struct RecFormRegistration {
    RecFormRegistration()
    {
        AttachFormFactory(3, CreateRecForm);
        AttachFormFactory(21, CreateMultiForm);
    }
} s_recFormRegistration;

}  // namespace
