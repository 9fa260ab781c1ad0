// The parameter-record editors.
#include "dialogs/parmforms.h"

#include <bwcc/bwcc.h>
#include <owl/control.h>

#include <cstring>
#include <new>

#include "dialogs/formfld.h"
#include "dialogs/parmformids.h"
#include "model/errors.h"

namespace {

// Shows the fields of packed parameter records as dialog controls and writes them back on Done.
// Static tables pair controls with byte offsets; TParmForm turns their rows into its own
// VerifyField table, while key grids and check rows map buttons to bits of 32-bit masks.
// SetupWindow fills the window through LoadFormFields and FillGrid; CanClose verifies, then stores
// fields, grid and extras in that order, so a StoreExtras override can replace what the grid
// wrote. TVCRForm holds copies of its menu and play keys, which Parm1Form and Parm2Form edit and
// its StoreExtras merges into the record.
const ParmFieldRow kMenuRows[] = {
    {"No Ans Repeat", IDC_MENUPARM_NOANSWERS, 3, 2, 2, -1, kSmallMax},
    {"Time Between Prompt", IDC_MENUPARM_TIMEBETWEEN, 3, 3, 6, -1, kIntMax},
    {"Wrong Ans Repeat", IDC_MENUPARM_WRONGANSWERS, 3, 2, 4, -1, kSmallMax},
    {"Wrong Ans Resets No Ans", IDC_MENUPARM_WRONGRESETS, 1, 2, 10, 0, 0},
    {"Ignore Previous Type-Ahead", IDC_MENUPARM_TOSSTYPEAHEAD, 1, 2, 20, 0, 0},
    {"Ignore File Errors", IDC_MENUPARM_IGNOREFILEERROR, 1, 2, 12, 0, 0},
    {"Interrupt Main Prompt", IDC_MENUPARM_INTERRUPTMAIN, 1, 2, 16, 0, 0},
    {"Interrupt Err Msgs", IDC_MENUPARM_INTERRUPTERRORS, 1, 2, 14, 0, 0},
    {"Don't Repeat Prompt on Error", IDC_MENUPARM_NOREPPROMPT, 1, 2, 22, 0, 0},
};

const ParmFieldRow kToneRows[] = {
    {"Ignore Previous Type-Ahead", IDC_TONEPARM_TOSSTYPEAHEAD, 1, 2, 0, 0, 0},
};
// The accept row has order 0 and also a mask: filling never tests that mask but gives the row the
// keys no other mask holds, and Done then writes those keys into the mask at 2.
const KeyGridRow kToneGridRows[] = {
    {IDC_TONEPARM_ACCEPT, 2, 0},
    {IDC_TONEPARM_IGNORE, 6, 1},
    {IDC_TONEPARM_TERMINATE, 10, 2},
    {IDC_TONEPARM_TERMKEEP, 14, 3},
};
const KeyGrid kToneGrid = {kToneGridRows, 4, 16, true};

// IntroPause at 0 has no row here, so Done leaves it as it was. The masks at 2, 6, 10 and 24
// belong to the grid rows below.
const ParmFieldRow kFileRows[] = {
    {"Bytes to Skip Forward", IDC_FILEPARM_SKIPFWD, 3, 3, 14, 0, kIntMax},
    {"Bytes to Skip Backward", IDC_FILEPARM_SKIPBKWD, 3, 3, 18, 0, kIntMax},
    {"Clear Previous Type Ahead", IDC_FILEPARM_TOSSTYPEAHEAD, 1, 2, 22, 0, 0},
};
// The ignore row has no mask. A key shown there is simply one that is missing from the four masks,
// and moving a key there clears its bit in them.
const KeyGridRow kFileGridRows[] = {
    {IDC_FILEPARM_IGNORE, -1, 0},
    {IDC_FILEPARM_TOP, 2, 1},
    {IDC_FILEPARM_SKIPFWDKEYS, 6, 2},
    {IDC_FILEPARM_SKIPBKWDKEYS, 10, 3},
    {IDC_FILEPARM_TERMINATE, 24, 4},
};
const KeyGrid kFileGrid = {kFileGridRows, 5, 12, false};

// PlayMail at 44 is missing because it is a radio group rather than a number or a flag;
// TMulParmForm shows and stores it itself.
const ParmFieldRow kMulRows[] = {
    {"Number of Msgs to Play", IDC_MULPARM_PLAYNUMBER, 3, 2, 46, -1, kIntMax},
    {"Clear Previous Type-Ahead", IDC_MULPARM_TOSSTYPEAHEAD, 1, 2, 2, 0, 0},
    {"Go back to Beginning After End", IDC_MULPARM_CIRCULAR, 1, 2, 48, 0, 0},
};
// Ids step by 12 and mask offsets by 4. The third row, for instance, starts at 601 + 24 = 625 and
// uses the mask at 4 + 2 * 4 = 12, so its key 5 is button 630.
const KeyGridRow kMulGridRows[] = {
    {IDC_MULPARM_FIRSTKEY + 0, 4, 1},   {IDC_MULPARM_FIRSTKEY + 12, 8, 2},   {IDC_MULPARM_FIRSTKEY + 24, 12, 3},
    {IDC_MULPARM_FIRSTKEY + 36, 16, 4}, {IDC_MULPARM_FIRSTKEY + 48, 20, 5},  {IDC_MULPARM_FIRSTKEY + 60, 24, 6},
    {IDC_MULPARM_FIRSTKEY + 72, 28, 7}, {IDC_MULPARM_FIRSTKEY + 84, 32, 8},  {IDC_MULPARM_FIRSTKEY + 96, 36, 9},
    {IDC_MULPARM_FIRSTKEY + 108, 40, 10}, {IDC_MULPARM_IGNORE, -1, 0},
};
const KeyGrid kMulGrid = {kMulGridRows, 11, 12, false};
enum { MUL_PLAYMAIL_OFFSET = 44, MUL_ORDER_COUNT = 7 };

const ParmFieldRow kRecRows[] = {
    {"Min Record Length to Keep:", IDC_RECPARM_KEEPBYTES, 3, 3, 10, 0, kIntMax},
    {"Times to Play Menu; -1=Infinite", IDC_RECPARM_PLAYMENU, 3, 2, 34, -1, kIntMax},
    {"Clear Previous Type-Ahead", IDC_RECPARM_TOSSTYPEAHEAD, 1, 2, 2, 0, 0},
    {"Play Tone Before Record", IDC_RECPARM_TONEBEFORE, 1, 2, 8, 0, 0},
};
// The rows are not in test order. A key held by both the mask at 18 (order 4) and the one at 14
// (order 1) is first matched to the listen row, then moved to the accept row by its lower order.
const KeyGridRow kRecGridRows[] = {
    {IDC_RECPARM_LISTEN, 18, 4}, {IDC_RECPARM_ACCEPT, 14, 1}, {IDC_RECPARM_RERECORD, 22, 2},
    {IDC_RECPARM_APPEND, 26, 3}, {IDC_RECPARM_ABORT, 30, 5},  {IDC_RECPARM_IGNORE, -1, 0},
};
const KeyGrid kRecGrid = {kRecGridRows, 6, 12, false};
// These boxes are apart from the grid: a key can be ticked here and hold any role there, since the
// mask at 4 belongs to no grid row.
const KeyCheckRow kRecTerminate = {IDC_RECPARM_TERMINATE, 4, 12, false};

// OnlyOne at 30 and the two fields at 48 and 50 have no row, so they pass through an edit
// unchanged.
const ParmFieldRow kEntRows[] = {
    {"Num Times to Repeat Menu", IDC_ENTPARM_NOANSWERS, 3, 2, 14, -1, kSmallMax},
    {"Time to Wait (mSeconds)", IDC_ENTPARM_TIMEBETWEEN, 3, 3, 18, -1, kIntMax},
    {"Num Wrong Ans Allowed", IDC_ENTPARM_WRONGANSWERS, 3, 2, 16, -1, kSmallMax},
    {"Wrong Ans Resets No Ans", IDC_ENTPARM_WRONGRESETS, 1, 2, 22, 0, 0},
    {"Ignore Previous Type-Ahead", IDC_ENTPARM_TOSSTYPEAHEAD, 1, 2, 32, 0, 0},
    {"Ignore File Not Found Errors", IDC_ENTPARM_IGNOREFILEERROR, 1, 2, 24, 0, 0},
    {"Allow Interrupt of Main Prompt", IDC_ENTPARM_INTERRUPTMAIN, 1, 2, 28, 0, 0},
    {"Allow Interrupt of Err Msgs", IDC_ENTPARM_INTERRUPTERRORS, 1, 2, 26, 0, 0},
    {"Verify on TimeOut", IDC_ENTPARM_VERIFYTIMEOUT, 1, 2, 34, 0, 0},
    {"Verify on Each Key Press", IDC_ENTPARM_VERIFYEACHKEY, 1, 2, 40, 0, 0},
    {"Don't Repeat Prompt on Error", IDC_ENTPARM_NOREPPROMPT, 1, 2, 42, 0, 0},
};
const KeyGridRow kEntGridRows[] = {
    {IDC_ENTPARM_ACCEPT, -1, 0},    {IDC_ENTPARM_IGNORE, 10, 1}, {IDC_ENTPARM_TERMINATE, 2, 2},
    {IDC_ENTPARM_TERMKEEP, 52, 3}, {IDC_ENTPARM_ABORT, 6, 4},   {IDC_ENTPARM_DECIMAL, 44, 5},
};
const KeyGrid kEntGrid = {kEntGridRows, 6, 16, false};
const KeyCheckRow kEntAbortFirst = {IDC_ENTPARM_ABORTFIRST, 36, 16, false};
const char* const kTextDisplayModes[] = {"Display As Is", "Display As 'X'", "Display As Alphabetic Characters",
                                         "No Echo"};

// Offsets count from the start of PlayKeyBlock, not of the record-edit record: the seven masks
// fill bytes 0 to 27. The skip types at 36 and 46 are radio pairs, which Parm2Form handles itself.
const ParmFieldRow kParm2Rows[] = {
    {"Skip Forward Amount", IDC_PARM2_SKIPFWD1, 3, 3, 28, 0, kIntMax},
    {"Skip Backward Amount", IDC_PARM2_SKIPBKWD1, 3, 3, 32, 0, kIntMax},
    {"Skip Forward Amount", IDC_PARM2_SKIPFWD2, 3, 3, 38, 0, kIntMax},
    {"Skip Backward Amount", IDC_PARM2_SKIPBKWD2, 3, 3, 42, 0, kIntMax},
};
// The button rows follow the order of PlayKeyBlock::Masks, so the terminating keys are the last
// row, index 6.
enum { KEY_COUNT = 16, PLAY_ROWS = 7, TERMINATE_ROW = 6 };

// MinRecordType at 126 has no row because it is a radio pair; StoreExtras writes it. These offsets
// must move with RecordEditParmsRecord, as nothing ties a row to its member by name.
const ParmFieldRow kVcrRows[] = {
    {"Max Times To Play Menu", 545, 3, 2, 106, -1, kIntMax},
    {"Max No Answer", 546, 3, 2, 108, -1, kIntMax},
    {"Max Wrong Answer", 547, 3, 2, 110, -1, kIntMax},
    {"Time to Wait (mSeconds)", 548, 3, 3, 112, -1, kIntMax},
    {"Terminate on Silence Timeout ", 549, 3, 3, 88, 0, kIntMax},
    {"Silence Supression Timeout", 550, 3, 3, 94, 0, kIntMax},
    {"Wait for Sound Timeout", 551, 3, 3, 100, 0, kIntMax},
    {"Minimum Record Time/Bytes", 552, 3, 3, 122, 0, kIntMax},
    {"Warning Tone Lag Time", 553, 3, 3, 140, 0, kIntMax},
    {"Ignore File Errors", 578, 1, 2, 104, 0, 0},
    {"Clear Previous Type Ahead", 579, 1, 2, 82, 0, 0},
    {"Allow Interrupt on Prompts", 580, 1, 2, 118, 0, 0},
    {"Wrong Answer Resets No Answer Count", 581, 1, 2, 116, 0, 0},
    {"Allow Interrupt on Errors", 582, 1, 2, 120, 0, 0},
    {"Terminate on Silence", 583, 1, 2, 86, 0, 0},
    {"Silence Supression", 584, 1, 2, 92, 0, 0},
    {"Wait For Sound", 585, 1, 2, 98, 0, 0},
    {"Use Talk Down Tone", 586, 1, 2, 128, 0, 0},
    {"Use Automatic Gain Control", 587, 1, 2, 84, 0, 0},
    {"Play Tone Before Record", 588, 1, 2, 80, 0, 0},
    {"Warning Tone", 606, 1, 2, 138, 0, 0},
    {"Don't Repeat Main Prompt On Errors", 607, 1, 2, 144, 0, 0},
};
// Built from the buttons on Done; the grid is shown from worked-out values.
const KeyGridRow kVcrGridRows[] = {
    {IDC_VCR_IGNORE, 130, 1},
    {IDC_VCR_TERMINATE, 56, 2},
    {IDC_VCR_TERMKEEP, 134, 3},
};
// No row has order 0, so FillGrid alone would leave a key that no mask holds without a checked
// button. TVCRForm::SetupWindow repaints the three rows afterwards.
const KeyGrid kVcrGrid = {kVcrGridRows, 3, 16, false};
// The marker 0x10000 plus the sixteen key bits 0x0FFFF, which is the largest mask that keypad key
// values can build.
enum : uint32_t { ALL_KEYS = 0x1FFFF };

// The marker is stripped before the test because it is part of every keypad value; with it left
// in, a mask of 0x10000, which holds no key, would match all sixteen.
bool MaskHolds(uint32_t mask, int key)
{
    return (mask & KeyValue(key, false) & ~static_cast<uint32_t>(KEYPAD_MARKER)) != 0;
}

// Rows lie sixteen ids apart, one id per key, so row 2, key 3 is the first id plus 35.
int KeyRowId(int row, int key) { return IDC_KEYROWS_FIRST + 16 * row + key; }

// Copies the bytes instead of casting the pointer, because the records are packed and a mask can
// start at an offset such as 2 or 6, which is not aligned for a 32-bit read.
uint32_t ReadMask(const void* pRecord, int offset)
{
    uint32_t v;
    std::memcpy(&v, static_cast<const char*>(pRecord) + offset, sizeof v);
    return v;
}

void WriteMask(void* pRecord, int offset, uint32_t v)
{
    std::memcpy(static_cast<char*>(pRecord) + offset, &v, sizeof v);
}

// Builds the VerifyField for one table row, leaving ControlPtr for the constructor to set. A name
// longer than the Name field is cut and still terminated. Only entries get a range; a check box
// gets a base of 1 and its low and high are not used.
VerifyField FieldOf(const ParmFieldRow& row)
{
    VerifyField f{};
    lstrcpynA(f.Name, row.name, sizeof f.Name);
    f.UIElement = static_cast<uint8_t>(row.element);
    f.ScalarType = static_cast<int16_t>(row.type);
    f.FieldOffset = static_cast<int16_t>(row.offset);
    if (row.element == 3) {
        f.FieldRepresentation = 1;
        f.MinValRange = row.low;
        f.MaxValRange = row.high;
        f.NeedItBeInRange = 1;
    } else {
        f.RadioCheckBase = 1;
    }
    return f;
}

}  // namespace

// Gives the mask bit of a key by its column index. Both FillGrid and StoreGrid go through it, so a
// change here alters how stored records are read as well as written.
uint32_t KeyValue(int key, bool tone)
{
    if (tone) {
        if (key == 9)
            return 0x400;  // "0"
        // The bits of columns 9 and 10 are swapped against their indexes: 9 gives 0x400 and 10
        // gives 0x200, while column 11 is back in step with 0x800.
        if (key == 10)
            return 0x200;  // "*"
        return 1u << key;
    }
    // The keypad bits sit one place higher than the index, and the last key wraps round to bit 0:
    // key 0 gives 0x10002, key 9 gives 0x10400 and key 15 gives 0x10001.
    return KEYPAD_MARKER | (key < 15 ? 1u << (key + 1) : 1u);
}

// Makes one control per row and records it in this form's own table, so the static rows stay
// untouched and can serve several forms. If a control cannot be made, the user is told and
// Complete() turns false; callers have to check that before running the dialog.
TParmForm::TParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly,
                     const ParmFieldRow* pRows, size_t count, const KeyGrid* pGrid, const KeyCheckRow* pCheckRow,
                     TModule* module)
    : TGenericForm(program, parent, name, module),
      m_pRecord(pRecord),
      m_bReadOnly(readOnly),
      m_pGrid(pGrid),
      m_pCheckRow(pCheckRow)
{
    m_table.reserve(count + 1);
    for (size_t i = 0; i < count; ++i) {
        VerifyField f = FieldOf(pRows[i]);
        // Made with this form as parent, which deletes it with itself.
        TWindow* control = nullptr;
        if (pRows[i].element == 3)
            control = new (std::nothrow) TEdit(this, pRows[i].controlId);
        else
            control = new (std::nothrow) TCheckBox(this, pRows[i].controlId);
        if (control == nullptr) {
            BWCCMessageBox(nullptr, GetModelMessage(ZEL_E_NO_MEMORY), "", MB_OK | MB_ICONSTOP);
            m_bComplete = false;
            break;
        }
        f.ControlPtr = reinterpret_cast<uintptr_t>(control);
        m_table.push_back(f);
    }
    // An all-zero row closes the table even when the loop stopped early or count is 0, as it is
    // for Parm1Form.
    m_table.push_back(VerifyField{});
    // Taken after the last push_back, since growing the vector could move its rows and leave this
    // pointer dangling.
    pFieldTable = m_table.data();
}

// m_table is destroyed before the base class destructor runs, so the base's pointer into it is
// cleared first.
TParmForm::~TParmForm()
{
    pFieldTable = nullptr;
}

// The base call comes first because the rest needs the window and its controls. With a null record
// the controls are left unfilled, and derived forms make the same check before they read the
// record.
void TParmForm::SetupWindow()
{
    TGenericForm::SetupWindow();
    if (m_bReadOnly)
        ::EnableWindow(::GetDlgItem(HWindow, IDOK), FALSE);
    if (m_pRecord != nullptr) {
        LoadFormFields(m_table.data(), m_pRecord, Program());
        FillGrid();
    }
}

// Sets the check row and the radio grid from the record's masks. For each key it checks one button
// at most, in the row with the lowest positive order whose mask holds the key, so a key stored in
// several masks is shown once.
void TParmForm::FillGrid()
{
    if (const KeyCheckRow* c = m_pCheckRow) {
        const uint32_t mask = ReadMask(m_pRecord, c->maskOffset);
        for (int key = 0; key < c->keys; ++key) {
            const uint32_t bits = KeyValue(key, c->tone) & ~static_cast<uint32_t>(c->tone ? 0 : KEYPAD_MARKER);
            ::CheckDlgButton(HWindow, c->firstId + key, (mask & bits) != 0 ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    if (m_pGrid == nullptr)
        return;
    const KeyGrid& g = *m_pGrid;
    for (int key = 0; key < g.keys; ++key) {
        // The keypad marker is removed so that the test below looks at the key's own bit;
        // otherwise any mask with the marker would match every key. Tone values have none to
        // remove.
        const uint32_t bits = KeyValue(key, g.tone) & ~static_cast<uint32_t>(g.tone ? 0 : KEYPAD_MARKER);
        const KeyGridRow* pShown = nullptr;
        int bestOrder = 0;
        for (int r = 0; r < g.rowCount; ++r) {
            const KeyGridRow& row = g.rows[r];
            // Passes over the order 0 row, rows without a mask, and rows that could not beat the
            // match already found.
            if (row.order <= 0 || row.maskOffset < 0 || (pShown != nullptr && row.order >= bestOrder))
                continue;
            if ((ReadMask(m_pRecord, row.maskOffset) & bits) != 0) {
                pShown = &row;
                bestOrder = row.order;
            }
        }
        // No mask claimed the key, so it goes to the order 0 row. If the grid has no such row,
        // pShown stays null and the loop below unchecks the key in every row.
        for (int r = 0; r < g.rowCount && pShown == nullptr; ++r) {
            if (g.rows[r].order == 0)
                pShown = &g.rows[r];
        }
        for (int r = 0; r < g.rowCount; ++r) {
            const KeyGridRow& row = g.rows[r];
            ::CheckDlgButton(HWindow, row.firstId + key, &row == pShown ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

// Rebuilds the masks from the buttons alone, so bits in the old masks that match no button are
// dropped. A row with nothing checked is stored as plain 0, without the marker; keypad keys 0 and
// 2 together give 0x1000A.
void TParmForm::StoreGrid()
{
    if (const KeyCheckRow* c = m_pCheckRow) {
        uint32_t mask = 0;
        for (int key = 0; key < c->keys; ++key) {
            if (::IsDlgButtonChecked(HWindow, c->firstId + key) == BST_CHECKED)
                mask |= KeyValue(key, c->tone);
        }
        WriteMask(m_pRecord, c->maskOffset, mask);
    }
    if (m_pGrid == nullptr)
        return;
    const KeyGrid& g = *m_pGrid;
    for (int r = 0; r < g.rowCount; ++r) {
        const KeyGridRow& row = g.rows[r];
        // This row has nowhere to be stored; its keys are recorded by being left out of the other
        // masks.
        if (row.maskOffset < 0)
            continue;
        uint32_t mask = 0;
        for (int key = 0; key < g.keys; ++key) {
            if (::IsDlgButtonChecked(HWindow, row.firstId + key) == BST_CHECKED)
                mask |= KeyValue(key, g.tone);
        }
        WriteMask(m_pRecord, row.maskOffset, mask);
    }
}

// Returning false keeps the dialog open, which happens when a field fails verification. A
// read-only, recordless or incomplete form closes without storing anything.
bool TParmForm::CanClose()
{
    if (m_bReadOnly || m_pRecord == nullptr || !m_bComplete)
        return true;
    int missing = 0, complete = 1;
    if (!VerifyFormFields(m_table.data(), &missing, &complete, HWindow, Program()))
        return false;
    // A failed store has told the user and left the record as it was.
    if (StoreFormFields(m_table.data(), m_pRecord, Program()) == 0) {
        // The grid and extras are written just after the fields have gone in, so a failed field
        // store cannot leave the record half updated. StoreExtras comes last because some
        // overrides replace masks that StoreGrid has just written.
        StoreGrid();
        StoreExtras();
    }
    return true;
}

TMenuParmForm::TMenuParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
    : TParmForm(program, parent, name, pRecord, readOnly, kMenuRows, sizeof kMenuRows / sizeof kMenuRows[0])
{
}

TToneParmForm::TToneParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
    : TParmForm(program, parent, name, pRecord, readOnly, kToneRows, sizeof kToneRows / sizeof kToneRows[0], &kToneGrid)
{
}

void TToneParmForm::SetupWindow()
{
    TParmForm::SetupWindow();
    SetDialogHelpId(this, "ToneParms");
}

DEFINE_RESPONSE_TABLE1(TFileParmForm, TParmForm)
    EV_BN_CLICKED(IDC_FILEPARM_TERMALL, TerminateAllClicked),
END_RESPONSE_TABLE;

    TFileParmForm::TFileParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
        : TParmForm(program, parent, name, pRecord, readOnly, kFileRows, sizeof kFileRows / sizeof kFileRows[0],
                    &kFileGrid)
    {
}

// Opens with the terminate-on-all state when the mask at 24 equals FILE_TERMINATE_ALL exactly.
void TFileParmForm::SetupWindow()
{
    TParmForm::SetupWindow();
    const bool all = m_pRecord != nullptr && ReadMask(m_pRecord, 24) == FILE_TERMINATE_ALL;
    ::CheckDlgButton(HWindow, IDC_FILEPARM_TERMALL, all ? BST_CHECKED : BST_UNCHECKED);
    // FillGrid cannot show this state: bit 0 of 0x10001 stands for key 15, and this grid has just
    // twelve keys. The keys are therefore moved to the terminate row here.
    if (all)
        ShowTerminateAll(true, true);
}

// Ticking the box moves every key to the terminate row. Clearing it enables the other rows again
// but leaves the keys where they are, as the earlier choices are not kept.
void TFileParmForm::TerminateAllClicked()
{
    const bool on = ::IsDlgButtonChecked(HWindow, IDC_FILEPARM_TERMALL) == BST_CHECKED;
    ShowTerminateAll(on, on);
}

void TFileParmForm::ShowTerminateAll(bool on, bool moveKeys)
{
    for (int key = 0; key < kFileGrid.keys; ++key) {
        for (const KeyGridRow& row : kFileGridRows) {
            HWND h = ::GetDlgItem(HWindow, row.firstId + key);
            const bool terminate = row.firstId == IDC_FILEPARM_TERMINATE;
            if (moveKeys)
                ::SendMessageA(h, BM_SETCHECK, terminate ? BST_CHECKED : BST_UNCHECKED, 0);
            // The terminate row stays enabled; it is the rows a key could be moved to that are
            // locked.
            if (!terminate)
                ::EnableWindow(h, on ? FALSE : TRUE);
        }
    }
}

// Runs after StoreGrid, which has by then written the twelve terminate buttons as 0x11FFE. With
// the box ticked, that is replaced by 0x10001 and the other three masks are cleared; with it
// clear, the grid's masks stand.
void TFileParmForm::StoreExtras()
{
    if (::IsDlgButtonChecked(HWindow, IDC_FILEPARM_TERMALL) != BST_CHECKED)
        return;
    WriteMask(m_pRecord, 2, 0);
    WriteMask(m_pRecord, 6, 0);
    WriteMask(m_pRecord, 10, 0);
    WriteMask(m_pRecord, 24, FILE_TERMINATE_ALL);
}

TMulParmForm::TMulParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
    : TParmForm(program, parent, name, pRecord, readOnly, kMulRows, sizeof kMulRows / sizeof kMulRows[0], &kMulGrid)
{
}

// PlayMail counts from 1 while the buttons count from 0, so a stored 3 checks the button with
// index 2.
void TMulParmForm::SetupWindow()
{
    TParmForm::SetupWindow();
    if (m_pRecord == nullptr)
        return;
    int16_t order;
    std::memcpy(&order, static_cast<const char*>(m_pRecord) + MUL_PLAYMAIL_OFFSET, sizeof order);
    // A value outside the seven orders checks none.
    for (int i = 0; i < MUL_ORDER_COUNT; ++i)
        ::CheckDlgButton(HWindow, IDC_MULPARM_FIRSTORDER + i, i + 1 == order ? BST_CHECKED : BST_UNCHECKED);
}

// When no button is checked the function ends without writing, so a PlayMail value outside 1 to 7
// survives Done unchanged.
void TMulParmForm::StoreExtras()
{
    for (int i = 0; i < MUL_ORDER_COUNT; ++i) {
        if (::IsDlgButtonChecked(HWindow, IDC_MULPARM_FIRSTORDER + i) == BST_CHECKED) {
            const int16_t order = static_cast<int16_t>(i + 1);
            std::memcpy(static_cast<char*>(m_pRecord) + MUL_PLAYMAIL_OFFSET, &order, sizeof order);
            return;
        }
    }
}

TRecParmForm::TRecParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
    : TParmForm(program, parent, name, pRecord, readOnly, kRecRows, sizeof kRecRows / sizeof kRecRows[0], &kRecGrid,
                &kRecTerminate)
{
}

TEntParmForm::TEntParmForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
    : TParmForm(program, parent, name, pRecord, readOnly, kEntRows, sizeof kEntRows / sizeof kEntRows[0], &kEntGrid,
                &kEntAbortFirst)
{
}

// The list is filled before the null check, so its choices are there even without a record. There
// is no StoreExtras here, which is why changes to the display mode and the two texts are not
// saved.
void TEntParmForm::SetupWindow()
{
    TParmForm::SetupWindow();
    for (int id : {IDC_ENTPARM_NOANSWERS, IDC_ENTPARM_TIMEBETWEEN, IDC_ENTPARM_WRONGANSWERS})
        ::SendDlgItemMessageA(HWindow, id, EM_LIMITTEXT, 30, 0);
    HWND hCombo = ::GetDlgItem(HWindow, IDC_ENTPARM_TEXTDISPLAY);
    for (const char* mode : kTextDisplayModes)
        ::SendMessageA(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
    if (m_pRecord == nullptr)
        return;
    EntryParmsRecord r;
    std::memcpy(&r, m_pRecord, sizeof r);
    // A mode outside the four selects none.
    ::SendMessageA(hCombo, CB_SETCURSEL, r.TextDisplay >= 0 && r.TextDisplay <= 3 ? r.TextDisplay : -1, 0);
    char text[sizeof r.MessagePrefix + 1];
    // The limit is one more than the field, leaving room for the terminator: a CharDisplay that
    // uses all 16 bytes has no zero of its own and is still shown whole. The buffer is sized for
    // MessagePrefix, the longer of the two.
    lstrcpynA(text, r.CharDisplay, sizeof r.CharDisplay + 1);
    ::SetDlgItemTextA(HWindow, IDC_ENTPARM_CHARDISPLAY, text);
    lstrcpynA(text, r.MessagePrefix, sizeof r.MessagePrefix + 1);
    ::SetDlgItemTextA(HWindow, IDC_ENTPARM_PREFIX, text);
}

// ---- The record-edit key dialogs ----

Parm1Form::Parm1Form(TProgram* program, TWindow* parent, const char* name, uint32_t* pMasks, bool extended)
    : TParmForm(program, parent, name, pMasks, false, nullptr, 0), m_nRows(extended ? 9 : 6)
{
}

// There are no table rows and no grid, so all buttons are set here. Each row is tested by itself,
// and a key that is in several masks is checked in each of those rows.
void Parm1Form::SetupWindow()
{
    TParmForm::SetupWindow();
    if (m_pRecord == nullptr)
        return;
    for (int row = 0; row < m_nRows; ++row) {
        const uint32_t mask = ReadMask(m_pRecord, 4 * row);
        for (int key = 0; key < KEY_COUNT; ++key)
            ::CheckDlgButton(HWindow, KeyRowId(row, key), MaskHolds(mask, key) ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Clears nine masks whatever the number of rows shown, so the caller's block must have room for
// nine, 36 bytes, even when extended is false.
void Parm1Form::StoreExtras()
{
    for (int row = 0; row < 9; ++row)
        WriteMask(m_pRecord, 4 * row, 0);
    for (int row = 0; row < m_nRows; ++row) {
        uint32_t mask = 0;
        for (int key = 0; key < KEY_COUNT; ++key) {
            if (::IsDlgButtonChecked(HWindow, KeyRowId(row, key)) == BST_CHECKED)
                mask |= KeyValue(key, false);
        }
        WriteMask(m_pRecord, 4 * row, mask);
    }
}

DEFINE_RESPONSE_TABLE1(Parm2Form, TParmForm)
    EV_BN_CLICKED(IDC_PARM2_TERMALL, TerminateAllClicked),
END_RESPONSE_TABLE;

    Parm2Form::Parm2Form(TProgram* program, TWindow* parent, const char* name, PlayKeyBlock* pBlock)
        : TParmForm(program, parent, name, pBlock, false, kParm2Rows, sizeof kParm2Rows / sizeof kParm2Rows[0])
    {
}

// The table has already filled the four skip amounts; the masks and skip types are shown here. Any
// nonzero skip type is shown as milliseconds.
void Parm2Form::SetupWindow()
{
    TParmForm::SetupWindow();
    if (m_pRecord == nullptr)
        return;
    PlayKeyBlock b;
    std::memcpy(&b, m_pRecord, sizeof b);
    // KEYS_TERMINATE_ALL has bits above the marker, so no choice of keys can build it; the most
    // they give is 0x1FFFF. The value 0x10001 would not do here, because with sixteen keys it is
    // key 15 alone.
    const bool all = b.Masks[TERMINATE_ROW] == KEYS_TERMINATE_ALL;
    ::CheckDlgButton(HWindow, IDC_PARM2_TERMALL, all ? BST_CHECKED : BST_UNCHECKED);
    if (all) {
        ShowTerminateAll(true, true);
    } else {
        for (int row = 0; row < PLAY_ROWS; ++row) {
            for (int key = 0; key < KEY_COUNT; ++key)
                ::CheckDlgButton(HWindow, KeyRowId(row, key), MaskHolds(b.Masks[row], key) ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    ::CheckRadioButton(HWindow, IDC_PARM2_BYTES1, IDC_PARM2_MSECONDS1,
                       b.SkipType1 != 0 ? IDC_PARM2_MSECONDS1 : IDC_PARM2_BYTES1);
    ::CheckRadioButton(HWindow, IDC_PARM2_BYTES2, IDC_PARM2_MSECONDS2,
                       b.SkipType2 != 0 ? IDC_PARM2_MSECONDS2 : IDC_PARM2_BYTES2);
}

void Parm2Form::TerminateAllClicked()
{
    const bool on = ::IsDlgButtonChecked(HWindow, IDC_PARM2_TERMALL) == BST_CHECKED;
    ShowTerminateAll(on, on);
}

// Unlike the file form, this disables the terminate row too, so the keys cannot be changed until
// the box is cleared. As there, clearing the box moves no keys back.
void Parm2Form::ShowTerminateAll(bool on, bool moveKeys)
{
    for (int row = 0; row < PLAY_ROWS; ++row) {
        for (int key = 0; key < KEY_COUNT; ++key) {
            HWND h = ::GetDlgItem(HWindow, KeyRowId(row, key));
            if (moveKeys)
                ::SendMessageA(h, BM_SETCHECK, row == TERMINATE_ROW ? BST_CHECKED : BST_UNCHECKED, 0);
            ::EnableWindow(h, on ? FALSE : TRUE);
        }
    }
}

void Parm2Form::StoreExtras()
{
    // Starts from the record because the skip amounts typed in the fields were stored there a
    // moment ago; a blank block would wipe them when it is copied back.
    PlayKeyBlock b;
    std::memcpy(&b, m_pRecord, sizeof b);
    const bool all = ::IsDlgButtonChecked(HWindow, IDC_PARM2_TERMALL) == BST_CHECKED;
    for (int row = 0; row < PLAY_ROWS; ++row) {
        uint32_t mask = 0;
        // With terminate-on-all ticked the buttons are not read: the first six masks become 0 and
        // the terminate mask is set to the special value below.
        for (int key = 0; key < KEY_COUNT && !all; ++key) {
            if (::IsDlgButtonChecked(HWindow, KeyRowId(row, key)) == BST_CHECKED)
                mask |= KeyValue(key, false);
        }
        b.Masks[row] = mask;
    }
    if (all)
        b.Masks[TERMINATE_ROW] = KEYS_TERMINATE_ALL;
    // Each type is written as 0 for bytes or 1 for milliseconds, so another nonzero value in the
    // record becomes 1 on Done.
    b.SkipType1 = ::IsDlgButtonChecked(HWindow, IDC_PARM2_BYTES1) == BST_CHECKED ? 0 : 1;
    b.SkipType2 = ::IsDlgButtonChecked(HWindow, IDC_PARM2_BYTES2) == BST_CHECKED ? 0 : 1;
    std::memcpy(m_pRecord, &b, sizeof b);
}

// ---- The record-edit editor ----

DEFINE_RESPONSE_TABLE1(TVCRForm, TParmForm)
    EV_BN_CLICKED(IDC_VCR_TERMONSILENCE, TermOnSilenceClicked),
    EV_BN_CLICKED(IDC_VCR_SUPSILENCE, SupSilenceClicked),
    EV_BN_CLICKED(IDC_VCR_WAITSOUND, WaitSoundClicked),
    EV_BN_CLICKED(IDC_VCR_TALKDOWN, TalkDownClicked),
    EV_BN_CLICKED(IDC_VCR_WARNINGTONE, WarningToneClicked),
    EV_BN_CLICKED(IDC_VCR_MENUKEYS, CmMenuKeys),
    EV_BN_CLICKED(IDC_VCR_PLAYKEYS, CmPlayKeys),
END_RESPONSE_TABLE;

    // Copies the key settings out of the record so that the two key dialogs can change them
    // without touching it. With a null record the copies stay zero.
    TVCRForm::TVCRForm(TProgram* program, TWindow* parent, const char* name, void* pRecord, bool readOnly)
        : TParmForm(program, parent, name, pRecord, readOnly, kVcrRows, sizeof kVcrRows / sizeof kVcrRows[0], &kVcrGrid)
    {
        if (pRecord == nullptr)
            return;
        RecordEditParmsRecord r;
        std::memcpy(&r, pRecord, sizeof r);
        // The record has six menu masks and m_MenuMasks nine; the last three stay zero and exist
        // because Parm1Form clears nine.
        std::memcpy(m_MenuMasks, r.MenuMasks, sizeof r.MenuMasks);
        // The order is that of PlayKeyBlock::Masks. MaskIgnoreRec comes first here although it is
        // the last of the seven in the record.
        const uint32_t play[PLAY_ROWS] = {r.MaskIgnoreRec, r.MaskTop,   r.MaskFwd1, r.MaskBkwd1,
                                          r.MaskFwd2,      r.MaskBkwd2, r.MaskTerm};
        std::memcpy(m_Play.Masks, play, sizeof play);
        m_Play.SkipFwd1 = r.SkipFwd1;
        m_Play.SkipBkwd1 = r.SkipBkwd1;
        m_Play.SkipType1 = r.SkipType1;
        m_Play.SkipFwd2 = r.SkipFwd2;
        m_Play.SkipBkwd2 = r.SkipBkwd2;
        m_Play.SkipType2 = r.SkipType2;
}

bool TVCRForm::Checked(int id) const { return ::IsDlgButtonChecked(HWindow, id) == BST_CHECKED; }
void TVCRForm::Enable(int id, bool on) { ::EnableWindow(::GetDlgItem(HWindow, id), on ? TRUE : FALSE); }
void TVCRForm::Check(int id, bool on) { ::CheckDlgButton(HWindow, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Repaints the grid that TParmForm filled from the raw masks, then brings the silence and sound
// controls into a consistent state. This changes controls only, but Done stores whatever they
// show.
void TVCRForm::SetupWindow()
{
    TParmForm::SetupWindow();
    if (m_pRecord == nullptr)
        return;
    RecordEditParmsRecord r;
    std::memcpy(&r, m_pRecord, sizeof r);
    // The grid's values are worked out here; the record keeps its own until
    // Done.
    uint32_t accept, term = r.TermMask, keep = r.TermKeepMask;
    // Terminate-on-all is shown as every key in the terminate-and-keep row. Done then saves that
    // view: TermMask becomes 0 and TermKeepMask 0x1FFFF.
    if (term == KEYS_TERMINATE_ALL) {
        accept = 0;
        term = 0;
        keep = ALL_KEYS;
    } else {
        // Accepted keys are those left over. With term 0x10002 and keep 0x10000 the result is
        // 0x1FFFD, every key but key 0. A key held in both masks flips twice and comes out as
        // accepted. The marker is put back because the exclusive-ors can cancel it.
        accept = (term ^ ALL_KEYS ^ keep) | KEYPAD_MARKER;
    }
    for (int key = 0; key < KEY_COUNT; ++key) {
        int row = -1;
        if (MaskHolds(accept, key))
            row = IDC_VCR_IGNORE;
        else if (MaskHolds(term, key))
            row = IDC_VCR_TERMINATE;
        else if (MaskHolds(keep, key))
            row = IDC_VCR_TERMKEEP;
        for (int first : {IDC_VCR_IGNORE, IDC_VCR_TERMINATE, IDC_VCR_TERMKEEP})
            Check(first + key, first == row);
        // These boxes show the TermMask the record had on opening, not the worked-out grid, and
        // StoreExtras does not read them.
        Check(IDC_VCR_MIRRORFIRST + key, r.TermMask == KEYS_TERMINATE_ALL || MaskHolds(r.TermMask, key));
    }
    Check(IDC_VCR_MIRRORALL, r.TermMask == KEYS_TERMINATE_ALL);
    ::CheckRadioButton(HWindow, IDC_VCR_MINBYTES, IDC_VCR_MINMSECONDS,
                       r.MinRecordType != 0 ? IDC_VCR_MINMSECONDS : IDC_VCR_MINBYTES);
    // Terminate on silence and the talk down tone exclude each other. If a record has both set,
    // terminate on silence wins and the tone is unchecked.
    if (r.TermOnSilence != 0) {
        Check(IDC_VCR_TALKDOWN, false);
        Enable(IDC_VCR_TALKDOWN, false);
    } else {
        Enable(IDC_VCR_TERMSILENCETIME, false);
        if (r.TalkDownTone != 0) {
            Check(IDC_VCR_TERMONSILENCE, false);
            Enable(IDC_VCR_TERMONSILENCE, false);
            // The talk down tone requires waiting for sound, so that box is forced on and locked.
            Check(IDC_VCR_WAITSOUND, true);
            Enable(IDC_VCR_WAITSOUND, false);
            Enable(IDC_VCR_WAITSOUNDTIME, false);
        }
    }
    if (r.SupSilence == 0)
        Enable(IDC_VCR_SUPSILENCETIME, false);
    if (r.WaitSound == 0)
        Enable(IDC_VCR_WAITSOUNDTIME, false);
    if (r.WarningTone == 0)
        Enable(IDC_VCR_WARNINGLAG, false);
}

// Turning the option off sets its time to 0, which is within the range of its table row, and frees
// the talk down box. Turning it on unchecks and locks that box.
void TVCRForm::TermOnSilenceClicked()
{
    const bool on = Checked(IDC_VCR_TERMONSILENCE);
    if (!on)
        ::SetDlgItemTextA(HWindow, IDC_VCR_TERMSILENCETIME, "0");
    Enable(IDC_VCR_TERMSILENCETIME, on);
    if (on)
        Check(IDC_VCR_TALKDOWN, false);
    Enable(IDC_VCR_TALKDOWN, !on);
}

void TVCRForm::SupSilenceClicked()
{
    const bool on = Checked(IDC_VCR_SUPSILENCE);
    if (!on)
        ::SetDlgItemTextA(HWindow, IDC_VCR_SUPSILENCETIME, "0");
    Enable(IDC_VCR_SUPSILENCETIME, on);
}

void TVCRForm::WaitSoundClicked()
{
    const bool on = Checked(IDC_VCR_WAITSOUND);
    if (!on)
        ::SetDlgItemTextA(HWindow, IDC_VCR_WAITSOUNDTIME, "0");
    Enable(IDC_VCR_WAITSOUNDTIME, on);
}

// Turning the tone on forces wait for sound and rules out terminate on silence, whose time is set
// to 0; the wait time keeps its text. Turning it off unlocks both boxes, but wait for sound stays
// checked until the user clears it.
void TVCRForm::TalkDownClicked()
{
    const bool on = Checked(IDC_VCR_TALKDOWN);
    if (on) {
        Check(IDC_VCR_WAITSOUND, true);
        Enable(IDC_VCR_WAITSOUND, false);
        Enable(IDC_VCR_WAITSOUNDTIME, false);
        Check(IDC_VCR_TERMONSILENCE, false);
        Enable(IDC_VCR_TERMONSILENCE, false);
        ::SetDlgItemTextA(HWindow, IDC_VCR_TERMSILENCETIME, "0");
        Enable(IDC_VCR_TERMSILENCETIME, false);
    } else {
        Enable(IDC_VCR_WAITSOUND, true);
        Enable(IDC_VCR_WAITSOUNDTIME, Checked(IDC_VCR_WAITSOUND));
        Enable(IDC_VCR_TERMONSILENCE, true);
    }
}

// Unlike the silence times, the lag time keeps its text when the tone is turned off.
void TVCRForm::WarningToneClicked() { Enable(IDC_VCR_WARNINGLAG, Checked(IDC_VCR_WARNINGTONE)); }

// The dialog works on m_MenuMasks, so its Done changes just the copy. The record follows when this
// editor is itself closed with Done, and a read-only editor's CanClose returns before that step.
void TVCRForm::CmMenuKeys()
{
    Parm1Form keys(Program(), this, "DIALOG_VCRPARM1", m_MenuMasks, false);
    if (!keys.Complete())
        return;
    keys.SetCaption("Key Definitions for Use in Record Menu");
    keys.Execute();
}

// Parm2Form edits m_Play in place, on the same terms as the menu keys: reopening the dialog shows
// the earlier changes even though the record does not have them yet.
void TVCRForm::CmPlayKeys()
{
    Parm2Form keys(Program(), this, "DIALOG_PARM2", &m_Play);
    if (!keys.Complete())
        return;
    keys.SetCaption("Key Definitions for Use While Playing");
    keys.Execute();
}

// Reads the record back after the fields and the grid have been stored, lays the key copies over
// it and writes it whole. Starting from a copy made earlier would undo those two steps.
void TVCRForm::StoreExtras()
{
    RecordEditParmsRecord r;
    std::memcpy(&r, m_pRecord, sizeof r);
    // The size is that of the record's array, so six of the nine masks are copied and nothing
    // after MenuMasks is overwritten.
    std::memcpy(r.MenuMasks, m_MenuMasks, sizeof r.MenuMasks);
    r.MaskIgnoreRec = m_Play.Masks[0];
    r.MaskTop = m_Play.Masks[1];
    r.MaskFwd1 = m_Play.Masks[2];
    r.MaskBkwd1 = m_Play.Masks[3];
    r.MaskFwd2 = m_Play.Masks[4];
    r.MaskBkwd2 = m_Play.Masks[5];
    r.MaskTerm = m_Play.Masks[6];
    r.SkipFwd1 = m_Play.SkipFwd1;
    r.SkipBkwd1 = m_Play.SkipBkwd1;
    r.SkipType1 = m_Play.SkipType1;
    r.SkipFwd2 = m_Play.SkipFwd2;
    r.SkipBkwd2 = m_Play.SkipBkwd2;
    r.SkipType2 = m_Play.SkipType2;
    r.MinRecordType = Checked(IDC_VCR_MINBYTES) ? 0 : 1;
    std::memcpy(m_pRecord, &r, sizeof r);
}
